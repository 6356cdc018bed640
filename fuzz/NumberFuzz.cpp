// Any text as a typed number: the decimal conversion of the command line
// and of every prompt (which also reads a decimal comma) and the
// whole-number conversion of the command line. An accepted text is a
// number as the C library reads it, whole, and a whole number in range.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Options.h"
#include "base/ParseReal.h"
#include "base/RunError.h"
#include "net/Real6.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace alg;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto v = ParseReal(text)) {
    if (!std::isfinite(*v)) std::abort();
    // The same number as strtold reads it, every character used; the
    // program takes only the character type from the locale, so the C
    // library's point is a point here too.
    const std::string c = text.c_str();  // strtold stops at a NUL byte
    if (c.size() != text.size()) std::abort();
    char* end = nullptr;
    errno = 0;
    const long double w = std::strtold(c.c_str(), &end);
    if (end != c.c_str() + c.size() || w != *v) std::abort();
    try {
      const Real6 r = *v;
      if (std::fabs(r.Value()) > Real6::Largest().Value()) std::abort();
    } catch (const RunError& e) {
      if (e.code != kRealOverflow) std::abort();
    }
  }
  // What the screens read: the same, with a comma instead of the point.
  const auto typed = ParseTypedReal(text);
  if (const auto comma = text.find(','); comma == std::string::npos) {
    if (typed != ParseReal(text)) std::abort();
  } else if (typed) {
    std::string pointed = text;
    pointed[comma] = '.';
    if (text.find('.') != std::string::npos || text.find(',', comma + 1) != std::string::npos ||
        ParseReal(pointed) != typed)
      std::abort();
  }
  if (const auto n = ParseWholeNumber(text, -32768, 32767)) {
    char* end = nullptr;
    const std::string c = text.c_str();
    if (*n < -32768 || *n > 32767 || c.size() != text.size() || std::strtol(c.c_str(), &end, 10) != *n ||
        end != c.c_str() + c.size())
      std::abort();
  }
  return 0;
}
