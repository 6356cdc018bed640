/*
 * Translates between the bytes of code pages 437 and 860 and Unicode, and writes the result as
 * UTF-8. Two tables hold the 437 glyphs below 0x20 and from 0x80 up; page 860 is a short list of
 * exceptions laid over them, so GlyphOf looks there first and falls back to Cp437ToUnicode. The
 * way back has no table: ByteOf and UnicodeToCp437 try byte after byte until the forward function
 * gives the wanted character.
 */
#include "console/Cp437.h"

#include <array>

namespace alg {
namespace {

constexpr std::array<char32_t, 32> kLow = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                           0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                           0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                           0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char32_t, 128> kHigh = {0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
                                             0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
                                             0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
                                             0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
                                             0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
                                             0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
                                             0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
                                             0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
                                             0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
                                             0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
                                             0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
                                             0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
                                             0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
                                             0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
                                             0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
                                             0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The bytes where code page 860 shows another letter than 437.
struct PageLetter {
  uint8_t byte;
  char32_t glyph;
};
// Each byte stands here once and the order is free, as GlyphOf scans from the front. An entry
// changes both directions, since ByteOf asks GlyphOf.
constexpr std::array<PageLetter, 16> kCp860Letters = {{
    {0x84, 0x00E3},
    {0x86, 0x00C1},
    {0x89, 0x00CA},
    {0x8B, 0x00CD},
    {0x8C, 0x00D4},
    {0x8E, 0x00C3},
    {0x8F, 0x00C2},
    {0x91, 0x00C0},
    {0x92, 0x00C8},
    {0x94, 0x00F5},
    {0x96, 0x00DA},
    {0x98, 0x00CC},
    {0x99, 0x00D5},
    {0x9D, 0x00D9},
    {0x9F, 0x00D3},
    {0xA9, 0x00D2},
}};

}  // namespace

// 0x84 gives 0x00E3 on page 860 but 0x00E4 on 437; 0xDB is not in the list and gives 0x2588 on
// both.
char32_t GlyphOf(CodePage page, uint8_t b) {
  if (page == CodePage::Cp860)
    for (const PageLetter& letter : kCp860Letters)
      if (letter.byte == b) return letter.glyph;
  return Cp437ToUnicode(b);
}

std::optional<uint8_t> ByteOf(CodePage page, char32_t u) {
  if (u >= 0x20 && u < 0x7F) return uint8_t(u);
  // Byte 0 is no candidate: its glyph is the space, already answered with 0x20 above. A character
  // that no byte shows, such as the control code U+000A, ends as none.
  for (int b = 1; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    if (GlyphOf(page, uint8_t(b)) == u) return uint8_t(b);
  }
  return std::nullopt;
}

std::string PageToUtf8(CodePage page, std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) AppendUtf8(out, GlyphOf(page, b));
  return out;
}

char32_t Cp437ToUnicode(uint8_t b) {
  if (b < 0x20) return kLow[b];
  // Has to come before the test for 0x80, which would pass 0x7F through as a control code.
  if (b == 0x7F) return 0x2302;
  if (b < 0x80) return b;
  return kHigh[b - 0x80];
}

std::optional<uint8_t> UnicodeToCp437(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return uint8_t(u);
  for (int b = 1; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    if (Cp437ToUnicode(uint8_t(b)) == u) return uint8_t(b);
  }
  return std::nullopt;
}

// The lead byte tells the length and each byte after it carries six bits: 0x2591 becomes E2 96 91.
// The glyphs of the tables above all lie below 0x10000, so they take three bytes at most.
void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += char(u);
  } else if (u < 0x800) {
    out += char(0xC0 | (u >> 6));
    out += char(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += char(0xE0 | (u >> 12));
    out += char(0x80 | ((u >> 6) & 0x3F));
    out += char(0x80 | (u & 0x3F));
  } else {
    out += char(0xF0 | (u >> 18));
    out += char(0x80 | ((u >> 12) & 0x3F));
    out += char(0x80 | ((u >> 6) & 0x3F));
    out += char(0x80 | (u & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) AppendUtf8(out, Cp437ToUnicode(b));
  return out;
}

}  // namespace alg
