#include "base/ParseReal.h"

#include <charconv>
#include <string>

namespace alg {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits; returns how many there were.
std::size_t SkipDigits(std::string_view s, std::size_t& k) {
  const std::size_t start = k;
  while (k < s.size() && IsDigit(s[k])) ++k;
  return k - start;
}
}  // namespace

std::optional<long double> ParseReal(std::string_view text) {
  std::size_t k = 0;
  while (k < text.size() && text[k] == ' ') ++k;
  text.remove_prefix(k);

  // Check the whole syntax here; the conversion itself (correctly rounded,
  // independent of the locale) is std::from_chars's.
  k = 0;
  bool negative = false;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  const std::size_t numberStart = k;
  std::size_t digits = SkipDigits(text, k);
  if (k < text.size() && text[k] == '.') {
    ++k;
    digits += SkipDigits(text, k);
  }
  if (digits == 0) return std::nullopt;
  if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
    ++k;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (SkipDigits(text, k) == 0) return std::nullopt;
  }
  if (k != text.size()) return std::nullopt;

  // from_chars takes no leading sign: give it the unsigned number.
  const std::string_view number = text.substr(numberStart);
  long double value = 0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return negative ? -value : value;
}

std::optional<long double> ParseTypedReal(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return ParseReal(text);
  if (text.find(',', comma + 1) != std::string_view::npos || text.find('.') != std::string_view::npos)
    return std::nullopt;
  std::string pointed(text);
  pointed[comma] = '.';
  return ParseReal(pointed);
}

}  // namespace alg
