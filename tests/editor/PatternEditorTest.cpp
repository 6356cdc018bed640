#include <gtest/gtest.h>

#include <filesystem>

#include "editor/PatternEditor.h"
#include "net/DataFiles.h"
#include "support/HeadlessProgram.h"
#include "support/ScreenProbe.h"
#include "support/TempDirectory.h"

namespace alg {
namespace {

using namespace std::string_literals;
using test::AttrAt;
using test::HeadlessProgram;
using test::ReadWholeFile;
using test::RunHasAttr;
using test::TempDirectory;
using test::TextAt;

// An arrow is two bytes, a zero and a letter. The s suffix keeps the length: as a plain C string
// each of these would end at its leading zero and be empty.
const std::string kUp = "\0H"s, kDown = "\0P"s, kLeft = "\0K"s, kRight = "\0M"s;
const std::string kTab = "\t", kRet = "\r", kEsc = "\x1b";

std::string Times(const std::string& keys, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += keys;
  return out;
}

// The attribute of cell (row, column) of digit d on the screen.
uint8_t CellAttr(const Screen& s, int d, int row, int column) {
  // A cell is two screen columns wide. The left one is returned, once the right one is seen to
  // have the same attribute.
  const uint8_t a = AttrAt(s, CellColumn(d, column), CellRow(d, row));
  EXPECT_EQ(a, AttrAt(s, CellColumn(d, column) + 1, CellRow(d, row))) << "half a cell";
  return a;
}

// A PatternSet no editor would draw, to see whether it was touched.
void FillOdd(NetworkState& net) {
  // 0x55 differs from both cell values, ink (byte 0x01) and background (byte 0xFF), so a single
  // cell written by the editor shows.
  for (auto& pattern : net.patterns) pattern.fill(int8_t(0x55));
}

TEST(PatternEditor, EntryScreenTextsAndTenRedGrids) {
  HeadlessProgram p(kEsc);
  // The patterns in memory are all ink, yet the grids below are expected in background red: the
  // editor starts from blank digits, not from the loaded ones.
  for (auto& pattern : p.net.patterns) pattern.fill(kInk);
  PatternEditor(p.program);
  const Screen& s = p.screen();

  EXPECT_EQ(TextAt(s, 4, 1, 72), "              ***   ENTRAR COM OS PADROES DOS NUMEROS   ***" + std::string(13, ' '));
  EXPECT_EQ(TextAt(s, 4, 2, 72), std::string(14, ' ') + std::string(45, '-') + std::string(13, ' '));
  EXPECT_EQ(TextAt(s, 4, 24, 72), "              Teclas permitidas : ESC, RET, TAB, ←, →, ↓, ↑" + std::string(13, ' '));
  EXPECT_EQ(TextAt(s, 4, 25, 72), std::string(19, ' ') + "Entre com o padrao do algarismo '0'" + std::string(18, ' '));
  // The text fills columns 4 to 75; the 3 columns before it and the 5 after it stay black, 80 in
  // all.
  for (int row : {1, 2, 24}) {
    EXPECT_TRUE(RunHasAttr(s, 4, row, 72, 0x30)) << row;
    EXPECT_TRUE(RunHasAttr(s, 1, row, 3, 0x00)) << row;
    EXPECT_TRUE(RunHasAttr(s, 76, row, 5, 0x00)) << row;
  }
  EXPECT_TRUE(RunHasAttr(s, 4, 25, 72, 0x1E));
  EXPECT_EQ(AttrAt(s, 76, 25), 0x00);

  // The grids' blocks of 12 columns by 9 rows, black around them; only
  // digit 0's first cell holds the blue cursor.
  const int firstColumn[] = {4, 19, 34, 49, 64, 4, 19, 34, 49, 64};
  for (int d = 0; d < 10; ++d) {
    SCOPED_TRACE(d);
    const int top = d < 5 ? 4 : 14;
    for (int row = top; row < top + 9; ++row) {
      // On digit 0's top row the check skips the cursor's two columns: it starts at column 6 and
      // covers 10, up to column 15.
      EXPECT_TRUE(RunHasAttr(s, firstColumn[d] + (d == 0 && row == 4 ? 2 : 0), row, d == 0 && row == 4 ? 10 : 12, 0x44))
          << row;
      EXPECT_EQ(AttrAt(s, firstColumn[d] - 1, row), 0x00);
      EXPECT_EQ(AttrAt(s, firstColumn[d] + 12, row), 0x00);
    }
    EXPECT_TRUE(RunHasAttr(s, firstColumn[d], top - 1, 12, 0x00));
    EXPECT_TRUE(RunHasAttr(s, firstColumn[d], top + 9, 12, 0x00));
  }
  EXPECT_TRUE(RunHasAttr(s, 4, 4, 2, 0x11));
  EXPECT_TRUE(RunHasAttr(s, 1, 13, 80, 0x00));

  // ESC left the patterns as they were and opened no dialog.
  for (const Pattern& pattern : p.net.patterns)
    for (int8_t v : pattern) EXPECT_EQ(v, kInk);
  // The save dialog's top left corner would be at (27, 12), as the test with ten TABs shows.
  EXPECT_EQ(TextAt(s, 27, 12, 1), " ");
  EXPECT_EQ(p.device.KeysLeft(), 0u);
}

TEST(PatternEditor, ArrowsWrapInsideTheGrid) {
  const struct {
    const char* name;
    // Traced for "HHHP": row 1 wraps to 9, then 8, 7, and P comes back down to 8. The letters move
    // the cursor without the leading zero too.
    std::string keys;
    int row, column;  // where the cursor ends, starting from (1, 1)
  } cases[] = {
      {"Right on column 6 goes to column 1", Times(kRight, 6), 1, 1},
      {"Left on column 1 goes to column 6", kLeft, 1, 6},
      {"Up on row 1 goes to row 9", kUp, 9, 1},
      {"Down on row 9 goes to row 1", Times(kDown, 9), 1, 1},
      {"Down on row 9 keeps the column", kRight + kUp + kDown, 1, 2},
      {"Right on column 6 keeps the row", kDown + kLeft + kRight, 2, 1},
      {"M and K act as Right and Left", "MMK", 1, 2},
      {"H and P act as Up and Down", "HHHP", 8, 1},
      {"lower case and other bytes do nothing", "hkmp \x01\x08"s + "\0G"s, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessProgram p(c.keys + kEsc);
    PatternEditor(p.program);
    // All 54 cells are compared, so a cursor mark left behind on the way fails as well as a wrong
    // end position.
    for (int row = 1; row <= 9; ++row)
      for (int column = 1; column <= 6; ++column)
        EXPECT_EQ(CellAttr(p.screen(), 0, row, column), row == c.row && column == c.column ? 0x11 : 0x44)
            << row << "," << column;
    EXPECT_EQ(p.device.KeysLeft(), 0u);
  }
}

TEST(PatternEditor, ReturnTogglesTheCellAndShowsItsValue) {
  const struct {
    const char* name;
    std::string keys;
    // 0xFF is ink, 0x44 background and 0x11 the cursor. RET paints the cell's value over the
    // cursor, which is not seen again until the next move.
    uint8_t first, second;  // cells (1,1) and (1,2) of digit 0
  } cases[] = {
      {"RET inks the cell, shown grey not blue", kRet, 0xFF, 0x44},
      {"RET twice is background again, red", kRet + kRet, 0x44, 0x44},
      {"moving away shows the ink", kRet + kRight, 0xFF, 0x11},
      {"coming back shows the cursor", kRet + kRet + kRight + kLeft, 0x11, 0x44},
      {"ink on the next cell", kRight + kRet + kLeft, 0x11, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessProgram p(c.keys + kEsc);
    PatternEditor(p.program);
    EXPECT_EQ(CellAttr(p.screen(), 0, 1, 1), c.first);
    EXPECT_EQ(CellAttr(p.screen(), 0, 1, 2), c.second);
  }
}

TEST(PatternEditor, TabMovesToTheNextDigitAndThePromptNamesIt) {
  // 4 and 5 lie on either side of the step from the upper row of grids to the lower; 9 is the last
  // digit, as a tenth TAB would open the save dialog.
  for (int done : {1, 4, 5, 9}) {
    SCOPED_TRACE(done);
    HeadlessProgram p(kRet + Times(kTab, done) + kEsc);
    PatternEditor(p.program);
    const Screen& s = p.screen();
    EXPECT_EQ(TextAt(s, 23, 25, 35), "Entre com o padrao do algarismo '" + std::to_string(done) + "'");
    // The finished digit's cursor cell shows its value; the new digit's
    // first cell holds the cursor.
    EXPECT_EQ(CellAttr(s, 0, 1, 1), 0xFF);
    for (int d = 1; d < done; ++d) EXPECT_EQ(CellAttr(s, d, 1, 1), 0x44) << d;
    EXPECT_EQ(CellAttr(s, done, 1, 1), 0x11);
  }
}

TEST(PatternEditor, EscOnTheLastDigitDiscardsAll) {
  TempDirectory dir;
  // Every digit gets ink on its first cell, nine of them finished with TAB, so ESC has work on all
  // ten to throw away.
  HeadlessProgram p(Times(kRet + kRight + kTab, 9) + kRet + kEsc);
  FillOdd(p.net);
  const NetworkState before = p.net;
  PatternEditor(p.program);
  EXPECT_EQ(p.net.patterns, before.patterns);
  EXPECT_TRUE(std::filesystem::is_empty("."));
  EXPECT_EQ(TextAt(p.screen(), 27, 12, 1), " ");
  // The last digit's ink is still on the screen: the edit was made, and was dropped only from the
  // result.
  EXPECT_EQ(CellAttr(p.screen(), 9, 1, 1), 0xFF);
}

TEST(PatternEditor, TenTabsSaveTenBackgroundPatterns) {
  TempDirectory dir;
  HeadlessProgram p(Times(kTab, 10) + "VAZIO" + kRet);
  FillOdd(p.net);
  PatternEditor(p.program);
  for (const Pattern& pattern : p.net.patterns)
    for (int8_t v : pattern) EXPECT_EQ(v, kBackground);
  // One byte a cell, 10 digits of 54 cells; the extension was added to the typed name.
  EXPECT_EQ(ReadWholeFile("VAZIO.pad"), std::string(540, '\xFF'));
  EXPECT_EQ(TextAt(p.screen(), 27, 12, 27), "┌ Salve padrao no arquivo ┐");
  EXPECT_EQ(p.device.KeysLeft(), 0u);
}

// Cells land in the pattern in reading order: row by row, six a row.
TEST(PatternEditor, ElementOrderIsRowByRow) {
  TempDirectory dir;
  std::string keys;
  keys += kRet;                      // digit 0 row 1 column 1: element 1
  keys += kLeft + kRet;              // row 1 column 6: element 6
  keys += kRight + kDown + kRet;     // row 2 column 1: element 7
  // From row 2 column 1, two Ups pass row 1 and wrap to row 9, and Left wraps to column 6.
  keys += kUp + kUp + kLeft + kRet;  // row 9 column 6: element 54
  keys += kTab;
  // TAB puts the cursor back on row 1 column 1, so these moves count from there.
  keys += kRight + kRight + kDown + kRet + kTab;  // digit 1 row 2 column 3: element 9
  // The TAB above led to digit 2; seven more lead to digit 9.
  keys += Times(kTab, 7);
  keys += kUp + kRet + kTab;  // digit 9 row 9 column 1: element 49
  keys += "ORDEM" + kRet;
  HeadlessProgram p(keys);
  PatternEditor(p.program);

  const std::vector<std::pair<int, int>> ink = {{0, 1}, {0, 6}, {0, 7}, {0, 54}, {1, 9}, {9, 49}};
  std::string expected(540, '\xFF');
  // Elements count from 1, as 6 * (row - 1) + column. Digit 9, row 9, column 1 is element 49, at
  // byte 54 * 9 + 48 = 534.
  for (auto [d, k] : ink) expected[std::size_t(54 * d + k - 1)] = '\x01';
  EXPECT_EQ(PatternFileBytes(p.net), expected);
  EXPECT_EQ(ReadWholeFile("ORDEM.pad"), expected);
  // And on the screen where the geometry puts them.
  EXPECT_EQ(AttrAt(p.screen(), 14, 12), 0xFF);  // digit 0, row 9, column 6
  // Column 3 of digit 1 covers screen columns 23 and 24 (19 + 2 * 2 and the next); this is the
  // right half.
  EXPECT_EQ(AttrAt(p.screen(), 24, 5), 0xFF);   // digit 1, row 2, column 3
  EXPECT_EQ(AttrAt(p.screen(), 64, 22), 0xFF);  // digit 9, row 9, column 1
}

// A name typed in another case than the file's is that file: the question
// comes first, and the file keeps its own name.
TEST(PatternEditor, SaveOverTheSameNameInAnotherCase) {
  TempDirectory dir;
  test::WriteFile("ABCDEFGH.PAD", "old");
  HeadlessProgram p(Times(kTab, 10) + "abcdefgh" + kRet);
  // No key answers the question, so the exception leaves it on the screen and the old file can be
  // examined before any answer.
  EXPECT_THROW(PatternEditor(p.program), ScriptExhausted);
  const std::string question = "OVERWRITE abcdefgh.pad ? (S/N)";
  EXPECT_EQ(TextAt(p.screen(), 25, 13, int(question.size())), question);
  EXPECT_EQ(ReadWholeFile("ABCDEFGH.PAD"), "old");

  HeadlessProgram yes(Times(kTab, 10) + "abcdefgh" + kRet + "S");
  PatternEditor(yes.program);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename());
  // A single entry proves that no second file appeared under the typed name, even where the file
  // system tells case apart.
  EXPECT_EQ(names, std::vector<std::string>{"ABCDEFGH.PAD"});
  EXPECT_EQ(ReadWholeFile("ABCDEFGH.PAD"), std::string(540, '\xFF'));
  EXPECT_EQ(yes.device.KeysLeft(), 0u);
}

}  // namespace
}  // namespace alg
