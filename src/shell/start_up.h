#pragma once
// Opening a problem: defaults, the welcome screen and the problem identification.

namespace zv {

struct Workbench;

void startUp(Workbench& wb);

}  // namespace zv
