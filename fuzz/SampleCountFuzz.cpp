// Any text typed at the sweep's "total digitos amostra?": a count is taken
// only when the first word after the blanks is a plain decimal number of
// 1 to 32767 (a + allowed), whatever follows it after a blank; anything
// else asks again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "operation/PerformanceSweep.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<int> count = alg::SampleCountOf(text);

  // The same reading, the slow way: the first word, its digits, its value.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t k = 0;
  while (k < text.size() && blank(text[k])) ++k;
  std::size_t end = k;
  while (end < text.size() && !blank(text[end])) ++end;
  std::string word = text.substr(k, end - k);
  if (!word.empty() && word[0] == '+') word.erase(0, 1);
  bool digits = !word.empty();
  for (char c : word) digits = digits && c >= '0' && c <= '9';
  while (word.size() > 1 && word[0] == '0') word.erase(0, 1);
  const bool inRange = digits && word.size() <= 5 && std::atol(word.c_str()) >= 1 && std::atol(word.c_str()) <= 32767;

  if (count.has_value() != inRange) std::abort();
  if (count && *count != std::atol(word.c_str())) std::abort();
  return 0;
}
