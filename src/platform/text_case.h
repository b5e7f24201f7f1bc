#pragma once
// Letters compared without regard to case, for names the user types against names other programs
// wrote (file names, matrix names in exchange files).

#include <string_view>

namespace zv {

// Whether the two texts have the same length and the same characters once letters are taken
// without regard to case.
bool sameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace zv
