#pragma once
// The help display: alt-h anywhere shows the help text of the screen's topic.

namespace zv {

struct Workbench;

// Shows the topic's help and returns when the user leaves it; the user's page, screen and
// cursor are as they were.
void showHelp(Workbench& wb, int topic);

}  // namespace zv
