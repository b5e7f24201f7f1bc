#pragma once
// The Configuration screen: colours, printer page size and the form-feed character.

namespace zv {

struct Workbench;

void configurationModule(Workbench& wb);

}  // namespace zv
