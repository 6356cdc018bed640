/*
 * Checks the file picker from the name rules up to the finished screen. ShownName decides whether
 * a name can be displayed, FindFiles lists the files of an extension, and PickFile draws them in a
 * box and lets keys choose one. The picker tests send a scripted key string through Pick, then
 * examine the returned name, the final cells and the unread keys. No directory is passed to
 * FindFiles or PickFile, and the fixtures use relative names, so a TempDirectory has to be
 * constructed before files are written or listed.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "console/FilePicker.h"
#include "console/HeadlessDevice.h"
#include "support/ScreenProbe.h"
#include "support/TempDirectory.h"

namespace alg {
namespace {

using namespace std::string_literals;
using test::AttrAt;
using test::RunHasAttr;
using test::TempDirectory;
using test::TextAt;
using test::WriteFile;

// The s suffix keeps the leading zero byte; as plain C strings both would end there and come out
// empty.
const std::string kUp = "\0H"s, kDown = "\0P"s;

struct Picked {
  std::string result;
  // A copy, because the console that drew it is a local of Pick.
  Screen screen;
  // Bytes of the script still unread, which shows which key ended the picker.
  std::size_t keysLeft;
};

Picked Pick(const std::string& keys, std::string_view ext) {
  // The device is declared before the console built on it, so it is destroyed after it.
  HeadlessDevice device(keys);
  Console con(device);
  ResetScreen(con.screen);
  std::string result = PickFile(con, ext);
  return {result, con.screen, device.KeysLeft()};
}

// The limit is twelve characters counted after conversion, not twelve bytes: six two-byte letters
// plus "xx.pad" take 18 bytes but 12 columns. A name that cannot be shown whole gives nullopt
// instead of a shortened or substituted form.
TEST(ShownName, WholeNamesWithGlyphsOnly) {
  const struct {
    const char* name;
    std::string fileSystemName;
    std::optional<std::string> shown;
  } cases[] = {
      {"plain", "A.PAD", "A.PAD"},
      {"eight, dot, three", "ABCDEFGH.PAD", "ABCDEFGH.PAD"},
      {"thirteen characters", "ABCDEFGHI.PAD", std::nullopt},
      {"UTF-8 to code page 437", "p\xC3\xA9.pad", "p\x82.pad"},
      {"twelve characters in eighteen bytes", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9xx.pad",
       "\x82\x82\x82\x82\x82\x82xx.pad"},
      {"no glyph for a-tilde", "m\xC3\xA3o.pad", std::nullopt},
      {"a control character", "a\x01.pad", std::nullopt},
      {"not UTF-8", "\xFF.pad", std::nullopt},
      {"overlong dot", "a\xC0\xAEpad", std::nullopt},
      {"cut sequence", "pad\xC3", std::nullopt},
      {"a box glyph", "\xE2\x94\x80.pad", "\xC4.pad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownName(c.fileSystemName), c.shown);
  }
}

TEST(FindFiles, OrdinaryFilesOfTheExtensionInByteOrder) {
  TempDirectory dir;
  // The extension matches in any case but must be the whole last part: "x.pa", "x.pads" and "pad"
  // are out, "a.b.pad" is in. ".hidden.pad" has only eleven characters, so its leading dot is what
  // excludes it. The last two .pad names before "pad" fail ShownName.
  for (const char* name : {"two.pad", "ONE.PAD", "p\xC3\xA9.pad", "Three.Pad", "note.txt", "x.pa", "x.pads", "a.b.pad",
                           ".hidden.pad", "ABCDEFGHI.PAD", "\xFF.pad", "pad"})
    WriteFile(name);
  // A matching name is not enough: the directory and the dangling link stay out, while the link to
  // a regular file is listed under its own name.
  std::filesystem::create_directory("folder.pad");
  std::filesystem::create_symlink("ONE.PAD", "link.pad");
  std::filesystem::create_symlink("missing", "dangling.pad");

  // Capitals before small letters, a byte above 127 after them all.
  const std::vector<std::string> expected = {"ONE.PAD", "Three.Pad", "a.b.pad", "link.pad", "p\xC3\xA9.pad", "two.pad"};
  const std::vector<FoundFile> found = FindFiles("PAD");
  // Fatal on a mismatch, because the loop indexes both lists by the same counter.
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].name, expected[i]);
    // Each expected name has a shown form, so the optional dereferenced here holds a value.
    EXPECT_EQ(found[i].shown, *ShownName(expected[i]));
  }
  EXPECT_EQ(FindFiles("red").size(), 0u);
}

// With nothing to choose, ESC, Up and P are read and ignored; Enter ends the picker and leaves the
// four bytes of "left".
TEST(PickFile, NoFileShowsNenhumAndOnlyEnterLeaves) {
  TempDirectory dir;
  WriteFile("other.txt");
  const Picked p = Pick("\x1b" + kUp + "P\rleft", "PAD");
  EXPECT_EQ(p.result, "");
  EXPECT_EQ(p.keysLeft, 4u);
  const Screen& s = p.screen;
  EXPECT_EQ(TextAt(s, 22, 1, 24), "╔ Arquivos Disponiveis ╗");
  EXPECT_EQ(TextAt(s, 22, 5, 24), "╚══════════════════════╝");
  EXPECT_EQ(TextAt(s, 23, 3, 22), "        Nenhum        ");
  // Eight blanks and the six letters of the word make 14 cells, columns 23 to 36; the remaining 8
  // cells of the row have equal foreground and background.
  EXPECT_TRUE(RunHasAttr(s, 23, 3, 14, 0x1F));
  EXPECT_TRUE(RunHasAttr(s, 37, 3, 8, 0x11));
  // The box ends on row 5, so this row shows that nothing was drawn below it.
  EXPECT_TRUE(RunHasAttr(s, 1, 6, 80, 0x0F));
  EXPECT_EQ(test::WindowOf(s), "(23,2)-(44,4)");
}

TEST(PickFile, ListBoxNamesRightAlignedAndTheFirstBarHighlighted) {
  TempDirectory dir;
  WriteFile("ABCDEFGH.PAD");
  WriteFile("A.PAD");
  WriteFile("p\xC3\xA9.pad");
  const Picked p = Pick("\x1b", "pad");
  EXPECT_EQ(p.result, "");
  const Screen& s = p.screen;
  const std::vector<FoundFile> found = FindFiles("pad");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(TextAt(s, 22, 1, 24), "╔ Arquivos Disponiveis ╗");
  EXPECT_EQ(TextAt(s, 22, 2, 24), "║                      ║");
  EXPECT_EQ(TextAt(s, 22, 6, 24), "║                      ║");
  EXPECT_EQ(TextAt(s, 22, 7, 24), "╚══════════════════════╝");
  // Names start on row 3, below the top edge and a blank row. A.PAD comes first, since a dot sorts
  // before B.
  for (int i = 1; i <= 3; ++i) {
    const std::string& shown = found[std::size_t(i - 1)].shown;
    // The last character in column 39: a twelve-character name from 28, A.PAD from 35.
    const int first = 40 - int(shown.size());
    EXPECT_EQ(TextAt(s, 23, i + 2, 22),
              std::string(std::size_t(first - 23), ' ') + Cp437ToUtf8(shown) + std::string(std::size_t(44 - 39), ' '));
  }
  // The first bar: yellow on red up to the name's end, red on red after it.
  EXPECT_TRUE(RunHasAttr(s, 24, 3, 16, 0x4E));
  EXPECT_TRUE(RunHasAttr(s, 40, 3, 4, 0x44));
  // The bar spans columns 24 to 43, leaving one cell of box colour on either side.
  EXPECT_EQ(AttrAt(s, 23, 3), 0x1F);
  EXPECT_EQ(AttrAt(s, 44, 3), 0x1F);
  EXPECT_TRUE(RunHasAttr(s, 23, 4, 22, 0x1F));
  EXPECT_EQ(test::WindowOf(s), "(24,3)-(43,3)");
  EXPECT_EQ(s.attr, 0x44);
}

// The sorted order is DOIS, TRES, UM, so three Downs go 1, 2, 3 and back to 1. The plain letters H
// and P move the bar as the arrows do, but only as capitals.
TEST(PickFile, MovingTheBarWrapsBothWays) {
  TempDirectory dir;
  WriteFile("UM.PAD");
  WriteFile("DOIS.PAD");
  WriteFile("TRES.PAD");
  const std::vector<FoundFile> found = FindFiles("PAD");
  ASSERT_EQ(found.size(), 3u);
  const struct {
    const char* name;
    std::string keys;
    int picked;  // 1..3, 0 for ESC
  } cases[] = {
      {"Enter at once", "\r", 1},
      {"Up on the first wraps to the last", kUp + "\r", 3},
      {"Down past the last wraps to the first", kDown + kDown + kDown + "\r", 1},
      {"Down then Up", kDown + kDown + kUp + "\r", 2},
      {"P acts as Down", "P\r", 2},
      {"H acts as Up", "H\r", 3},
      {"lower case and other keys do nothing", "hpKM \x01\r", 1},
      {"ESC after moving", kDown + "\x1b", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picked p = Pick(c.keys, "PAD");
    EXPECT_EQ(p.result, c.picked ? found[std::size_t(c.picked - 1)].name : "");
    // The ESC case returns no name, but its single Down has left the bar on the second.
    const int bar = c.picked ? c.picked : 2;
    for (int i = 1; i <= 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(AttrAt(p.screen, 24, i + 2), i == bar ? 0x4E : 0x1F);
      EXPECT_EQ(AttrAt(p.screen, 43, i + 2), i == bar ? 0x44 : 0x1F);
      // Columns 36 to 39 hold the last four characters, so moving the bar must leave the text in
      // place. Cutting the UTF-8 text by the shown size works because these names are ASCII.
      EXPECT_EQ(TextAt(p.screen, 36, i + 2, 4),
                Cp437ToUtf8(found[std::size_t(i - 1)].shown).substr(found[std::size_t(i - 1)].shown.size() - 4));
    }
  }
}

// With a single name, wrapping either way lands on the same row.
TEST(PickFile, OneFileStaysHighlighted) {
  TempDirectory dir;
  WriteFile("SO.PAD");
  const Picked p = Pick(kUp + kDown + kDown + "\r", "PAD");
  EXPECT_EQ(p.result, "SO.PAD");
  EXPECT_TRUE(RunHasAttr(p.screen, 24, 3, 16, 0x4E));
  EXPECT_EQ(TextAt(p.screen, 22, 5, 1), "╚");
}

std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

// A class's files: ALUNO01.pad, ALUNO02.pad, ... (made last first).
std::string Student(int i) { return "ALUNO" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".pad"; }

// Twenty files or fewer: the box as it always was, its names sorted and no
// arrow on its edge. More: the box keeps its 20 rows and scrolls, the
// arrows beside its first and last rows where more names lie.
TEST(PickFile, AClassFolderScrollsThroughTheBox) {
  const std::string kPgUp = "\0I"s, kPgDn = "\0Q"s;
  const struct {
    const char* name;
    int files;
    std::string keys;
    int picked;      // the student
    int top;         // the first name shown
    const char* up;  // beside the first row and the last: "║", "↑" or "↓"
    const char* down;
  } cases[] = {
      {"twenty: the old box", 20, kUp + "\r", 20, 1, "║", "║"},
      {"more: the first twenty, more below", 25, "\r", 1, 1, "║", "↓"},
      {"Down past the last row brings the next name in", 25, Repeat(kDown, 20) + "\r", 21, 2, "↑", "↓"},
      {"Up on the first wraps to the last", 25, kUp + "\r", 25, 6, "↑", "║"},
      {"Down on the last wraps to the first", 25, kUp + kDown + "\r", 1, 1, "║", "↓"},
      {"Up past the first row", 25, kUp + Repeat(kUp, 20) + "\r", 5, 5, "↑", "↓"},
      {"PgDn moves by twenty, within the list", 25, kPgDn + "\r", 21, 6, "↑", "║"},
      {"PgDn at the end stays there", 25, kPgDn + kPgDn + "\r", 25, 6, "↑", "║"},
      {"PgUp back", 25, kPgDn + kDown + kPgUp + "\r", 2, 1, "║", "↓"},
      {"Q and I as PgDn and PgUp, the bar on its row", 45, "QQI\r", 21, 6, "↑", "↓"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, because the number of files differs.
    TempDirectory dir;
    for (int i = c.files; i >= 1; --i) WriteFile(Student(i));
    const Picked p = Pick(c.keys, "PAD");
    EXPECT_EQ(p.result, Student(c.picked));
    const Screen& s = p.screen;
    // The box grows with the list up to 20 rows; its bottom edge is four rows below the count of
    // rows shown.
    const int shown = std::min(c.files, 20);
    EXPECT_EQ(TextAt(s, 22, shown + 4, 24), "╚══════════════════════╝");
    for (int row = 1; row <= shown; ++row)
      EXPECT_EQ(TextAt(s, 29, row + 2, 11), Student(c.top + row - 1)) << "row " << row;
    // Column 45 is the right edge of the box, where an arrow replaces the frame character.
    EXPECT_EQ(TextAt(s, 45, 3, 1), c.up);
    EXPECT_EQ(TextAt(s, 45, shown + 2, 1), c.down);
    EXPECT_EQ(AttrAt(s, 45, 3), 0x1F);
    // Turns a student number into a screen row: student 21 with 6 on top is on row 18.
    const int bar = c.picked - c.top + 3;
    EXPECT_TRUE(RunHasAttr(s, 24, bar, 16, 0x4E)) << "the bar on row " << bar;
    for (int row = 3; row <= shown + 2; ++row) {
      EXPECT_EQ(AttrAt(s, 24, row), row == bar ? 0x4E : 0x1F) << "row " << row;
    }
    // The tallest box ends on row 24, so the last screen row must keep its attribute.
    EXPECT_TRUE(RunHasAttr(s, 1, 25, 80, 0x0F));
  }
}

// The screen shows the converted name, while the caller gets the original UTF-8 bytes. Were the
// fourteen-character name listed, it would sort first and Enter would return it.
TEST(PickFile, ReturnsTheFileSystemNameOfAShownName) {
  TempDirectory dir;
  WriteFile("ABCDEFGHIJ.PAD");  // too long for the slot: left out
  WriteFile("d\xC3\xADgito.pad");
  const Picked p = Pick("\r", "PAD");
  EXPECT_EQ(p.result, "d\xC3\xADgito.pad");
  EXPECT_EQ(TextAt(p.screen, 30, 3, 10), "dígito.pad");
  EXPECT_EQ(TextAt(p.screen, 22, 5, 1), "╚");
}

}  // namespace
}  // namespace alg
