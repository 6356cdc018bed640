/*
 * Checks frame drawing, the direct stores PutChars and PutString, and saving a rectangle of the
 * screen. They all work on the current window, so each test sets one with SetWindow before the
 * call. The expected text is then read back in absolute screen columns and rows.
 */
#include <gtest/gtest.h>

#include "console/Frames.h"
#include "support/ScreenProbe.h"

namespace alg {
namespace {

using test::FreshScreen;
using test::RunHasAttr;
using test::TextAt;
using test::WindowOf;

// The top rows of a frame on window (l,t)-(r,b), and the window it leaves.
struct FrameCase {
  const char* name;
  int l, t, r, b;
  std::string title;
  std::string topRow;     // row t from column l, r-l+1 cells
  std::string bottomRow;  // row b
  int titleColumn;        // absolute column of the title's first cell, 0 if none
  std::string window;     // after DrawFrame
};

// The title is centred between the corners, with an odd spare cell going to the right: " Ruido "
// in 38 cells leaves 31, so 15 go before it and it starts in column 17. The window shrinks by one
// cell on every side, so a frame of two rows or two columns leaves one whose end lies before its
// start, such as (2,2)-(4,1).
TEST(DrawFrame, EdgesTitlesAndTheWindowItLeaves) {
  const FrameCase cases[] = {
      {"picker", 22, 1, 45, 5, " Arquivos Disponiveis ", "┌ Arquivos Disponiveis ┐", "└──────────────────────┘", 23,
       "(23,2)-(44,4)"},
      {"ruido on 40 columns", 1, 1, 40, 3, " Ruido ", "┌─────────────── Ruido ────────────────┐",
       "└──────────────────────────────────────┘", 17, "(2,2)-(39,2)"},
      {"long title is cut", 1, 1, 10, 3, "0123456789ABC", "┌01234567┐", "└────────┘", 2, "(2,2)-(9,2)"},
      {"empty title", 1, 1, 6, 3, "", "┌────┐", "└────┘", 0, "(2,2)-(5,2)"},
      {"two rows: no sides", 1, 1, 5, 2, "", "┌───┐", "└───┘", 0, "(2,2)-(4,1)"},
      {"two columns: corners only", 1, 1, 2, 4, "ab", "┌┐", "└┘", 0, "(2,2)-(1,3)"},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s = FreshScreen();
    SetWindow(s, c.l, c.t, c.r, c.b);
    GotoXY(s, 2, 2);
    s.attr = 0x4E;
    DrawFrame(s, c.title, FrameStyles[0], 0x74, 0x50);
    const int w = c.r - c.l + 1;
    EXPECT_EQ(TextAt(s, c.l, c.t, w), c.topRow);
    EXPECT_EQ(TextAt(s, c.l, c.b, w), c.bottomRow);
    EXPECT_EQ(WindowOf(s), c.window);
    // Cursor and CurrentAttr untouched (the cursor is absolute (l+1, t+1)).
    EXPECT_EQ(s.cursorX, c.l);
    EXPECT_EQ(s.cursorY, c.t);
    EXPECT_EQ(s.attr, 0x4E);
    if (c.titleColumn) {
      const int len = int(std::min<std::size_t>(c.title.size(), std::size_t(w - 2)));
      EXPECT_TRUE(RunHasAttr(s, c.titleColumn, c.t, len, 0x74));
      // At counts from 0 and titleColumn from 1, so these are the cells just before and just after
      // the title, which must have the frame's attribute.
      EXPECT_EQ(s.At(c.titleColumn - 2, c.t - 1).attr, 0x50);
      EXPECT_EQ(s.At(c.titleColumn - 1 + len, c.t - 1).attr, 0x50);
    } else {
      EXPECT_TRUE(RunHasAttr(s, c.l, c.t, w, 0x50));
    }
  }
}

TEST(DrawFrame, SidesLeaveTheInteriorAlone) {
  Screen s = FreshScreen();
  // The tenth-column run of x shows that the frame overwrites its own six columns and leaves
  // column 7 alone.
  Write(s, "xxxxxxxxxx");
  SetWindow(s, 1, 1, 6, 4);
  DrawFrame(s, "", FrameStyles[1], 0x1F, 0x1F);
  EXPECT_EQ(TextAt(s, 1, 1, 7), "╔════╗x");
  EXPECT_EQ(TextAt(s, 1, 2, 6), "║    ║");
  EXPECT_EQ(TextAt(s, 1, 4, 6), "╚════╝");
}

// Positions are relative to the window and start at 1. A run that begins inside is cut at the
// right edge: x 4 in six columns leaves room for 3 of 10. A run that begins outside draws nothing,
// so x 0 with count 3 does not show its last two cells.
TEST(DirectStores, ClipToTheWindowAndNeverWrap) {
  struct Case {
    int x, y, count;
    std::string row3, row4;  // columns 4..9 of rows 3 and 4
  } cases[] = {
      {1, 1, 3, "***   ", "      "}, {4, 1, 10, "   ***", "      "},  {0, 1, 3, "      ", "      "},
      {1, 0, 3, "      ", "      "}, {7, 1, 1, "      ", "      "},   {1, 3, 1, "      ", "      "},
      {2, 2, 0, "      ", "      "}, {255, 1, 1, "      ", "      "},
  };
  for (const Case& c : cases) {
    Screen s = FreshScreen();
    SetWindow(s, 4, 3, 9, 4);
    PutChars(s, c.x, c.y, c.count, '*', 0x1F);
    EXPECT_EQ(TextAt(s, 4, 3, 6), c.row3) << c.x << "," << c.y << "," << c.count;
    EXPECT_EQ(TextAt(s, 4, 4, 6), c.row4) << c.x << "," << c.y << "," << c.count;
    EXPECT_EQ(TextAt(s, 10, 3, 1), " ");
  }
  Screen s = FreshScreen();
  SetWindow(s, 4, 3, 9, 4);
  PutString(s, 3, 2, "abcdefgh", 0x4E);
  EXPECT_EQ(TextAt(s, 4, 4, 7), "  abcd ");
  EXPECT_EQ(test::AttrAt(s, 9, 4), 0x4E);
  EXPECT_EQ(s.cursorX, 3);  // nothing moved the cursor
}

TEST(SavedRectangles, RoundTripTheWindowsCells) {
  Screen s = FreshScreen();
  // The character repeats every 256 cells and the attribute every 2048, so no two of the 2000
  // cells are alike and a misplaced one shows up.
  for (int i = 0; i < 80 * 25; ++i) s.cells[std::size_t(i)] = Cell{uint8_t(i), uint8_t(i >> 3)};
  const Screen before = s;
  SetWindow(s, 79, 24, 80, 25);
  EXPECT_EQ(RectBytes(s), 8);
  SetWindow(s, 3, 4, 12, 9);
  EXPECT_EQ(RectBytes(s), 10 * 6 * 2);
  // Ten columns of character and attribute make 20 bytes a row, which is why the second row begins
  // at saved[20].
  const std::vector<uint8_t> saved = SaveRect(s);
  ASSERT_EQ(saved.size(), 120u);
  EXPECT_EQ(saved[0], s.At(2, 3).ch);
  EXPECT_EQ(saved[1], s.At(2, 3).attr);
  EXPECT_EQ(saved[20], s.At(2, 4).ch);  // the second row follows the first
  s.attr = 0x00;
  ClearWindow(s);
  RestoreRect(s, saved);
  // The whole screen is compared, so a restore that wrote outside the window would fail too.
  EXPECT_EQ(s.cells, before.cells);
}

}  // namespace
}  // namespace alg
