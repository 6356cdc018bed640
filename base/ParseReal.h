// Decimal text to a real, the same under every locale: leading blanks are
// skipped and the rest must be a number, whole:
//   [+|-] digits [. [digits]] [(e|E) [+|-] digits]
//   [+|-] . digits [(e|E) [+|-] digits]
// So "1", " 10", "0.3", ".5", "5.", "-2" and "1e3" are numbers; "", " ",
// "1x", "1.2.3", "0,5", "1 ", "e3", "inf" and "0x10" are not, nor is a value
// beyond the range of long double.
#pragma once

#include <optional>
#include <string_view>

namespace alg {

std::optional<long double> ParseReal(std::string_view text);

// A number typed on a screen: the same, and a comma read as the decimal
// point, as a user of a Portuguese screen types it ("0,3" is 0.3). A text
// with both a comma and a point, or two commas, is no number.
std::optional<long double> ParseTypedReal(std::string_view text);

}  // namespace alg
