#include "console/Screen.h"

#include <cfloat>
#include <cstdio>
#include <cstring>

#include "console/Cp437.h"

namespace alg {
namespace {

void FillRow(Screen& s, int row, int from, int to, uint8_t attr) {
  for (int c = from; c <= to; ++c) s.At(c, row) = Cell{' ', attr};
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

std::string FormatInt(long value, int width) {
  std::string text = std::to_string(value);
  if (int(text.size()) < width) text.insert(0, std::size_t(width - int(text.size())), ' ');
  return text;
}

namespace {

// "%.*Lf" of a finite x87 long double below 2^63 with at most 18 decimals,
// the text the C library gives, worked out on the value's exact bits: the
// 64-bit significand m and the power 2^-k with |value| = m / 2^k, so that
// |value| x 10^decimals = m x 10^decimals / 2^k, whose numerator (below
// 2^64 x 10^18 < 2^124) and quotient a 128-bit integer hold exactly. The
// quotient is rounded to nearest, a tie to even, as the library does in
// the default rounding mode, and the sign is the sign bit's (-0.0 and a
// negative value that rounds to 0 keep their "-"). The statistics of the
// training screen are formatted every iteration: this takes about a quarter of
// the library's time. The text is padded on the left with blanks to at
// least width characters. Returns false, and leaves out empty, for the values
// it does not take (infinities, NaNs, 2^63 and above, an unnormal).
bool FormatFixedExactly(long double value, int decimals, int width, std::string& out) {
  static_assert(LDBL_MANT_DIG == 64 && sizeof(long double) >= 10, "x87 extended long double");
  if (decimals > 18) return false;
  std::uint64_t m;
  std::uint16_t signExp;
  std::memcpy(&m, &value, 8);
  std::memcpy(&signExp, reinterpret_cast<const char*>(&value) + 8, 2);
  const bool negative = signExp & 0x8000;
  const int biased = signExp & 0x7FFF;
  // Normal numbers carry the integer bit; denormals (biased 0) are m x
  // 2^(1 - 16383 - 63), as the smallest normals.
  if (biased == 0x7FFF || (biased != 0 && !(m >> 63))) return false;
  const int k = 16383 + 63 - (biased == 0 ? 1 : biased);
  if (k <= 0) return false;  // 2^63 and above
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
  U128 q = 0;
  if (k < 128) {
    q = n >> k;
    const U128 rest = n - (q << k);
    const U128 half = U128(1) << (k - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
  }
  // k of 128 or more: n < 2^124 is below half of 2^k, the quotient 0.
  // The digits, last first, at least one before the point.
  char digits[48];
  int len = 0;
  while (q > ~std::uint64_t{0}) {
    digits[len++] = char('0' + int(q % 10));
    q /= 10;
  }
  for (std::uint64_t v = std::uint64_t(q); v != 0 || len <= decimals; v /= 10) digits[len++] = char('0' + int(v % 10));
  char text[52];
  int at = 0;
  if (negative) text[at++] = '-';
  for (int i = len - 1; i >= 0; --i) {
    text[at++] = digits[i];
    if (i == decimals && decimals > 0) text[at++] = '.';
  }
  out.assign(std::size_t(width > at ? width - at : 0), ' ');
  out.append(text, std::size_t(at));
  return true;
}

}  // namespace

std::string FormatReal(long double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  std::string text;
  if (FormatFixedExactly(value, decimals, width, text)) return text;
  // Only LC_CTYPE is taken from the user's locale, so the point is a point.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*Lf", decimals, value);
  text = buf;
  if (int(text.size()) < width) text.insert(0, std::size_t(width - int(text.size())), ' ');
  return text;
}

void WriteInt(Screen& s, long value, int width) { Write(s, FormatInt(value, width)); }

void WriteReal(Screen& s, long double value, int width, int decimals) { Write(s, FormatReal(value, width, decimals)); }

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
