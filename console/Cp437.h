// Code page 437: the glyph of every byte, the control range and 0x7F
// included (the arrows 0x18-0x1B, the smileys, the house), as Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace alg {

// The glyph of byte b; 0x00 is a blank and 0xFF a no-break space.
char32_t Cp437ToUnicode(uint8_t b);
// The byte whose glyph is u, if code page 437 has one. Printable ASCII
// maps to itself.
std::optional<uint8_t> UnicodeToCp437(char32_t u);
// Appends u as UTF-8.
void AppendUtf8(std::string& out, char32_t u);
// A string of code page 437 bytes as UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);

// The code page of a screen's cells: 437, or 860 for a language whose
// letters 437 lacks (the Portuguese a and o with a tilde). The two share
// every byte but sixteen accented letters of 0x84..0xA9: the frames, the
// blocks, the arrows and the control range's glyphs are the same.
enum class CodePage : uint8_t { Cp437, Cp860 };
// The glyph of byte b in the page.
char32_t GlyphOf(CodePage page, uint8_t b);
// The byte whose glyph is u in the page, if it has one.
std::optional<uint8_t> ByteOf(CodePage page, char32_t u);
// A string of the page's bytes as UTF-8.
std::string PageToUtf8(CodePage page, std::string_view bytes);

}  // namespace alg
