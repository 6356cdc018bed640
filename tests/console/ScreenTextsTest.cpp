// The screens' table of texts: every translation fits the place its row
// names and its language's code page, and the code page 860 cells show
// the Portuguese letters 437 lacks.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/ScreenTexts.h"
#include "support/ScreenProbe.h"

namespace alg {
namespace {

// The characters of UTF-8 text; none when the bytes are not UTF-8.
std::optional<std::u32string> Characters(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i++]);
    const int more = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (more < 0 || i + std::size_t(more) > utf8.size()) return std::nullopt;
    char32_t u = more == 0 ? b : b & (0x3F >> more);
    for (int k = 0; k < more; ++k) u = (u << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
    out += u;
  }
  return out;
}

std::size_t Holes(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2)) ++n;
  return n;
}

// The check a translator runs: a text too long for its place, a letter
// its screens' code page cannot show, a stroked text beyond ASCII or a
// {} lost or added fails here, named by its row.
TEST(ScreenTexts, EveryTextFitsItsPlaceInEveryLanguage) {
  for (const ScreenTextRow& row : ScreenTextRows()) {
    const std::string name = "row " + std::to_string(int(row.id)) + " \"" + std::string(row.classic) + "\"";
    EXPECT_LE(int(row.classic.size()), row.room) << name;
    for (const Language language : {Language::En, Language::Pt}) {
      const std::string_view utf8 = language == Language::En ? row.en : row.pt;
      const std::string where = name + " in " + std::string(LanguageCode(language)) + ": \"" + std::string(utf8) + "\"";
      const std::optional<std::u32string> chars = Characters(utf8);
      ASSERT_TRUE(chars) << where << " is not UTF-8";
      EXPECT_FALSE(chars->empty() && !row.classic.empty()) << where << " is empty";
      EXPECT_LE(int(chars->size()), row.room) << where << " is longer than its place";
      for (const char32_t u : *chars) {
        if (row.place != TextPlace::Cells) {
          EXPECT_TRUE(u >= 0x20 && u < 0x7F) << where << ": the stroked font and the terminal take ASCII alone";
        }
        EXPECT_TRUE(ByteOf(CodePageOf(language), u))
            << where << ": U+" << std::hex << unsigned(u) << " is not in its code page";
      }
      EXPECT_EQ(Holes(utf8), Holes(row.classic)) << where << ": its {} differ from the first text's";
      EXPECT_EQ(Tr(language, row.id).size(), chars->size()) << where << ": one cell a character";
    }
  }
}

TEST(ScreenTexts, PortugueseCellsAreCodePage860) {
  // The glyphs 437 shows the first texts' bytes with, and the letters 860
  // gives the same bytes.
  struct Case {
    uint8_t byte;
    char32_t cp437, cp860;
  } cases[] = {
      {0x84, U'ä', U'ã'}, {0x94, U'ö', U'õ'}, {0x86, U'å', U'Á'}, {0x8E, U'Ä', U'Ã'}, {0x99, U'Ö', U'Õ'},
      {0x87, U'ç', U'ç'}, {0xA0, U'á', U'á'}, {0xC4, U'─', U'─'}, {0x1A, U'→', U'→'}, {0xDB, U'█', U'█'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphOf(CodePage::Cp437, c.byte), c.cp437) << int(c.byte);
    EXPECT_EQ(GlyphOf(CodePage::Cp860, c.byte), c.cp860) << int(c.byte);
    EXPECT_EQ(ByteOf(CodePage::Cp860, c.cp860), c.byte) << int(c.byte);
  }
  int differ = 0;
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(GlyphOf(CodePage::Cp437, uint8_t(b)), Cp437ToUnicode(uint8_t(b))) << b;
    if (GlyphOf(CodePage::Cp860, uint8_t(b)) != Cp437ToUnicode(uint8_t(b))) ++differ;
  }
  EXPECT_EQ(differ, 16);

  Screen s = test::FreshScreen();
  SetScreenLanguage(s, Language::Pt);
  Write(s, Tr(s, TextId::MenuTitle));
  EXPECT_EQ(test::TextAt(s, 1, 1, 8), " Opções ");
  EXPECT_EQ(Tr(Language::Pt, TextId::MenuTitle),
            " Op\x87\x94"
            "es ");
}

TEST(ScreenTexts, YesIsSEverywhereAndYInEnglish) {
  struct Case {
    Language language;
    uint8_t key;
    bool yes;
  } cases[] = {
      {Language::Classic, 'S', true}, {Language::Classic, 'Y', false}, {Language::En, 'Y', true},
      {Language::En, 'S', true},      {Language::Pt, 'Y', false},      {Language::En, 'N', false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsYesKey(c.language, c.key), c.yes) << int(c.language) << c.key;
}

TEST(ScreenTexts, TitlesCentredAndUnderlined) {
  EXPECT_EQ(Centred("ab", 7), "  ab   ");
  EXPECT_EQ(Centred("abcdef", 4), "abcdef");
  EXPECT_EQ(UnderlineOf("  ** A B **   "), "  ---------   ");
  EXPECT_EQ(UnderlineOf("   "), "   ");
  EXPECT_EQ(PaddedTo("ab", 4), "ab  ");
}

}  // namespace
}  // namespace alg
