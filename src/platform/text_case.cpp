/*
 * Compares two texts byte by byte, lengths first, so std::equal never reads past b.
 */
#include "platform/text_case.h"

#include <algorithm>
#include <cctype>

namespace zv {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // toupper is undefined for a negative char, hence the casts.
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace zv
