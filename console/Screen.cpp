#include "console/Screen.h"

#include <bit>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "console/Cp437.h"

namespace alg {
namespace {

void FillRow(Screen& s, int row, int from, int to, uint8_t attr) {
  // Four cells a store.
  const Cell blank{' ', attr};
  static_assert(sizeof(Cell) == 2);
  std::uint16_t one;
  std::memcpy(&one, &blank, sizeof one);
  const std::uint64_t four = one * 0x0001000100010001u;
  Cell* cell = &s.At(from, row);
  int n = to - from + 1;
  for (; n >= 4; n -= 4, cell += 4) std::memcpy(static_cast<void*>(cell), &four, sizeof four);
  for (; n > 0; --n) *cell++ = blank;
}

// Scrolls the window up one row; the new bottom row is blank in CurrentAttr.
void ScrollUp(Screen& s) {
  for (int r = s.top; r < s.bottom; ++r)
    for (int c = s.left; c <= s.right; ++c) s.At(c, r) = s.At(c, r + 1);
  FillRow(s, s.bottom, s.left, s.right, s.attr);
}

void NextLine(Screen& s) {
  s.cursorX = s.left;
  if (s.cursorY >= s.bottom) {
    s.cursorY = s.bottom;
    ScrollUp(s);
  } else {
    ++s.cursorY;
  }
}

// A cursor left outside the window by a direct change of the corners is
// taken back into it before anything is written, as the PC console does.
void ClampCursor(Screen& s) {
  if (s.cursorX < s.left || s.cursorX > s.right) s.cursorX = s.left;
  if (s.cursorY < s.top) s.cursorY = s.top;
  if (s.cursorY > s.bottom) s.cursorY = s.bottom;
}

}  // namespace

void ResetScreen(Screen& s) {
  s.left = 0;
  s.top = 0;
  s.right = kScreenCols - 1;
  s.bottom = kScreenRows - 1;
  s.attr = 0x07;
  s.cells.fill(Cell{' ', 0x07});
  s.cursorX = 0;
  s.cursorY = 0;
  ++s.version;
}

void SetWindow(Screen& s, int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenCols || bottom > kScreenRows) return;
  if (left > right || top > bottom) return;
  s.left = uint8_t(left - 1);
  s.top = uint8_t(top - 1);
  s.right = uint8_t(right - 1);
  s.bottom = uint8_t(bottom - 1);
  s.cursorX = s.left;
  s.cursorY = s.top;
  ++s.version;
}

void ClearWindow(Screen& s) {
  for (int r = s.top; r <= s.bottom; ++r) FillRow(s, r, s.left, s.right, s.attr);
  s.cursorX = s.left;
  s.cursorY = s.top;
  ++s.version;
}

void ClearToEol(Screen& s) {
  ClampCursor(s);
  FillRow(s, s.cursorY, s.cursorX, s.right, s.attr);
  ++s.version;
}

void GotoXY(Screen& s, int column, int row) {
  const int c = s.left + column - 1;
  const int r = s.top + row - 1;
  if (column < 1 || row < 1 || c > s.right || r > s.bottom) return;
  s.cursorX = uint8_t(c);
  s.cursorY = uint8_t(r);
  ++s.version;
}

int CursorColumn(const Screen& s) { return s.cursorX - s.left + 1; }
int CursorRow(const Screen& s) { return s.cursorY - s.top + 1; }

void WriteChar(Screen& s, uint8_t ch) {
  ClampCursor(s);
  s.At(s.cursorX, s.cursorY) = Cell{ch, s.attr};
  if (s.cursorX >= s.right) {
    NextLine(s);
  } else {
    ++s.cursorX;
  }
  ++s.version;
}

void Write(Screen& s, std::string_view text) {
  if (text.empty()) return;
  ClampCursor(s);
  // Text that ends left of the window's right edge neither wraps nor
  // scrolls: its cells in one go.
  if (s.cursorX + text.size() <= s.right) {
    Cell* cell = &s.At(s.cursorX, s.cursorY);
    for (unsigned char ch : text) *cell++ = Cell{ch, s.attr};
    s.cursorX = uint8_t(s.cursorX + text.size());
    ++s.version;
    return;
  }
  for (unsigned char ch : text) WriteChar(s, ch);
}

void WriteLn(Screen& s) {
  ClampCursor(s);
  NextLine(s);
  ++s.version;
}

namespace {

// The texts of numbers are made from their last character back, into the
// end of a buffer, so that the blanks of a width go in front of them in
// the same buffer.

// The decimal digits of an integer, as std::to_string gives them, written
// to end just before `end`; returns where they start.
// The hundred pairs of digits "00" to "99".
constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = char('0' + i / 10);
    pairs[2 * i + 1] = char('0' + i % 10);
  }
  return pairs;
}();

char* IntText(long value, char* end) {
  // The magnitude unsigned, so that the most negative long has one too.
  unsigned long v = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  char* at = end;
  for (; v >= 100; v /= 100) {
    at -= 2;
    std::memcpy(at, &kPairs[2 * (v % 100)], 2);
  }
  if (v >= 10) {
    at -= 2;
    std::memcpy(at, &kPairs[2 * v], 2);
  } else {
    *--at = char('0' + int(v));
  }
  if (value < 0) *--at = '-';
  return at;
}

// The most characters a number's text has: a long's 19 digits and sign;
// a fixed-point text's sign, its quotient's 38 digits at most (below
// 2^124) and the point.
constexpr int kNumberRoom = 48;

// "%.*Lf" of a finite x87 long double below 2^63 with at most 18 decimals,
// the text the C library gives, worked out on the value's exact bits: the
// 64-bit significand m and the power 2^-k with |value| = m / 2^k, so that
// |value| x 10^decimals = m x 10^decimals / 2^k, whose numerator (below
// 2^64 x 10^18 < 2^124) and quotient a 128-bit integer hold exactly. The
// quotient is rounded to nearest, a tie to even, as the library does in
// the default rounding mode, and the sign is the sign bit's (-0.0 and a
// negative value that rounds to 0 keep their "-"). The statistics of the
// training screen are written every iteration: this takes a small part of
// the library's time. The text ends just before `end`, with kNumberRoom
// characters of room before it; returns where it starts, or null for the values
// it does not take (infinities, NaNs, 2^63 and above, an unnormal).
// The value comes as its 64-bit significand m, the 15-bit biased power
// and the sign, of the long double's bytes or of a double's bits.
char* FixedExactly(std::uint64_t m, int biased, bool negative, int decimals, char* end) {
  if (decimals > 18) return nullptr;
  // Normal numbers carry the integer bit; denormals (biased 0) are m x
  // 2^(1 - 16383 - 63), as the smallest normals.
  if (biased == 0x7FFF || (biased != 0 && !(m >> 63))) return nullptr;
  const int k = 16383 + 63 - (biased == 0 ? 1 : biased);
  if (k <= 0) return nullptr;  // 2^63 and above
  static constexpr std::array<std::uint64_t, 19> kTens = [] {
    std::array<std::uint64_t, 19> tens{};
    std::uint64_t power = 1;
    for (std::uint64_t& t : tens) {
      t = power;
      power *= 10;
    }
    return tens;
  }();
  __extension__ typedef unsigned __int128 U128;
  const U128 n = U128(m) * kTens[std::size_t(decimals)];
  // Adding half of 2^k less one, and one more when the quotient cut short
  // is odd, carries into the quotient exactly when the rest is above half,
  // or half with an odd quotient (n + 2^k stays below 2^128).
  U128 q = 0;
  if (k >= 65 && k < 128) {
    // Below a half: the same in the top 64 bits, the lower ones adding
    // their carry, which comes when they are not 0 or the quotient cut
    // short is odd.
    const auto high = std::uint64_t(n >> 64), low = std::uint64_t(n);
    const int shift = k - 64;
    const std::uint64_t carry = low != 0 || ((high >> shift) & 1);
    q = (high + ((std::uint64_t{1} << (shift - 1)) - 1) + carry) >> shift;
  } else if (k < 128) {
    q = (n + ((U128(1) << (k - 1)) - 1) + ((n >> k) & 1)) >> k;
  }
  // k of 128 or more: n < 2^124 is below half of 2^k, the quotient 0.
  // The digits, last first, the point after the decimals, and at least
  // one digit before it.
  char* at = end;
  int count = 0;
  while (q > ~std::uint64_t{0}) {
    *--at = char('0' + int(q % 10));
    q /= 10;
    if (++count == decimals) *--at = '.';
  }
  if (count == 0 && q < kTens[8] && decimals < 8) {
    // The screen's numbers: eight digits, in pairs from a table, and of
    // them the decimals, the point and the digits before it, at least one.
    const auto w = std::uint32_t(q);
    const std::uint32_t high = w / 10000, low = w % 10000;
    char digits[8];
    std::memcpy(digits, &kPairs[2 * (high / 100)], 2);
    std::memcpy(digits + 2, &kPairs[2 * (high % 100)], 2);
    std::memcpy(digits + 4, &kPairs[2 * (low / 100)], 2);
    std::memcpy(digits + 6, &kPairs[2 * (low % 100)], 2);
    int whole = 1;  // digits before the point
    while (decimals + whole < 8 && w >= kTens[std::size_t(decimals) + std::size_t(whole)]) ++whole;
    at -= decimals;
    std::memcpy(at, digits + 8 - decimals, std::size_t(decimals));
    if (decimals > 0) *--at = '.';
    at -= whole;
    std::memcpy(at, digits + 8 - decimals - whole, std::size_t(whole));
  } else {
    for (std::uint64_t v = std::uint64_t(q); v != 0 || count <= decimals; v /= 10) {
      *--at = char('0' + int(v % 10));
      if (++count == decimals) *--at = '.';
    }
  }
  if (negative) *--at = '-';
  return at;
}
char* FixedExactly(long double value, int decimals, char* end) {
  static_assert(LDBL_MANT_DIG == 64 && sizeof(long double) >= 10, "x87 extended long double");
  std::uint64_t m;
  std::uint16_t signExp;
  std::memcpy(&m, &value, 8);
  std::memcpy(&signExp, reinterpret_cast<const char*>(&value) + 8, 2);
  return FixedExactly(m, signExp & 0x7FFF, signExp & 0x8000, decimals, end);
}
// A normal double's significand and power are its long double's; the
// others (0, subnormals, infinities, NaNs) go by their long double.
char* FixedExactly(double value, int decimals, char* end) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int exponent = int(bits >> 52 & 0x7FF);
  if (exponent == 0 || exponent == 0x7FF) return FixedExactly(static_cast<long double>(value), decimals, end);
  return FixedExactly(bits << 11 | std::uint64_t{1} << 63, exponent - 1023 + 16383, bits >> 63, decimals, end);
}

// The text from `text` to `end` padded on the left with blanks to at least
// width characters: as a string, or written at the cursor with the blanks
// in front of it in its own buffer, which begins at `room` (through a
// string when the width is beyond the buffer).
std::string Padded(const char* text, const char* end, int width) {
  const int length = int(end - text);
  std::string out(std::size_t(width > length ? width - length : 0), ' ');
  out.append(text, std::size_t(length));
  return out;
}
void WritePadded(Screen& s, char* room, char* text, char* end, int width) {
  const int length = int(end - text);
  const int pad = width - length;
  // Text that ends left of the window's right edge, as Write: its cells in
  // one go.
  ClampCursor(s);
  if (s.cursorX + (pad > 0 ? pad : 0) + length <= s.right) {
    Cell* cell = &s.At(s.cursorX, s.cursorY);
    for (int i = 0; i < pad; ++i) *cell++ = Cell{' ', s.attr};
    for (const char* c = text; c != end; ++c) *cell++ = Cell{static_cast<unsigned char>(*c), s.attr};
    s.cursorX = uint8_t(s.cursorX + (pad > 0 ? pad : 0) + length);
    ++s.version;
    return;
  }
  if (pad > text - room) {
    Write(s, Padded(text, end, width));
    return;
  }
  if (pad > 0) {
    text -= pad;
    std::memset(text, ' ', std::size_t(pad));
  }
  Write(s, std::string_view(text, std::size_t(end - text)));
}

// A buffer for a number's text and, in front of it, the blanks of widths
// up to two rows.
constexpr int kPaddedRoom = 2 * kScreenCols + kNumberRoom;

}  // namespace

std::string FormatInt(long value, int width) {
  char digits[kNumberRoom];
  return Padded(IntText(value, digits + kNumberRoom), digits + kNumberRoom, width);
}

std::string FormatReal(long double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  char fixed[kNumberRoom];
  if (const char* text = FixedExactly(value, decimals, fixed + kNumberRoom))
    return Padded(text, fixed + kNumberRoom, width);
  // Only LC_CTYPE is taken from the user's locale, so the point is a point.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*Lf", decimals, value);
  std::string text = buf;
  if (int(text.size()) < width) text.insert(0, std::size_t(width - int(text.size())), ' ');
  return text;
}

// Both write into the row's cells from a buffer of their own, no string
// built: the training screen writes its statistics every iteration.
void WriteInt(Screen& s, long value, int width) {
  char line[kPaddedRoom];
  char* end = line + kPaddedRoom;
  WritePadded(s, line, IntText(value, end), end, width);
}

void WriteExtendedReal(Screen& s, long double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  char line[kPaddedRoom];
  char* end = line + kPaddedRoom;
  if (char* text = FixedExactly(value, decimals, end))
    WritePadded(s, line, text, end, width);
  else
    Write(s, FormatReal(value, width, decimals));
}

void WriteDoubleReal(Screen& s, double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  char line[kPaddedRoom];
  char* end = line + kPaddedRoom;
  if (char* text = FixedExactly(value, decimals, end))
    WritePadded(s, line, text, end, width);
  else
    Write(s, FormatReal(static_cast<long double>(value), width, decimals));
}

std::string RowText(const Screen& s, int row) {
  std::string out;
  for (int c = 0; c < kScreenCols; ++c) AppendUtf8(out, GlyphOf(s.codePage, s.At(c, row).ch));
  return out;
}

std::string ScreenText(const Screen& s) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    out += RowText(s, r);
    out += '\n';
  }
  return out;
}

}  // namespace alg
