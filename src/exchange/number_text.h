#pragma once
// Values as the text formats of today's numeric programs and spreadsheets write them: the
// shortest text that reads back to the same double, and the reading of such a text.

#include <string>
#include <string_view>

namespace zv {

// Appends the shortest text that reads back to exactly `value`: "0.1", "1e-300", "-0". An
// infinity is "inf" or "-inf" and every NaN is "nan", as numpy writes them.
void appendShortest(std::string& out, double value);

// Reads the whole text as one number: an optional sign, digits with an optional point and
// exponent, or inf, infinity or nan in any case. A value beyond the range of a double is an
// infinity, one below it zero, as a correctly rounded reading gives them. False, and `value`
// unchanged, for anything else (blanks around the number included).
bool readNumberText(std::string_view text, double& value);

}  // namespace zv
