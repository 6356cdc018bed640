#include <gtest/gtest.h>

#include "console/Popups.h"
#include "support/ScreenProbe.h"

namespace alg {
namespace {

using test::AttrAt;
using test::FreshScreen;
using test::TextAt;
using test::WindowOf;

// A screen full of distinct cells, a window other than the whole screen,
// a cursor inside it and an unusual CurrentAttr.
Screen BusyScreen() {
  Screen s = FreshScreen();
  for (int i = 0; i < 80 * 25; ++i) s.cells[std::size_t(i)] = Cell{uint8_t('A' + i % 26), uint8_t(i % 128)};
  SetWindow(s, 5, 3, 70, 22);
  GotoXY(s, 7, 4);
  s.attr = 0x5A;
  return s;
}

TEST(Popups, CloseGivesBackCellsWindowCursorAndAttr) {
  Screen s = BusyScreen();
  const Screen before = s;
  PopupStack stack;
  OpenPopup(s, stack, 19, 11, 40, 3, " Camada Escondida ", 0x1F, 0x1F);
  EXPECT_EQ(WindowOf(s), "(20,12)-(57,12)");
  EXPECT_EQ(s.attr, 0x1F);
  EXPECT_EQ(CursorColumn(s), 1);
  EXPECT_EQ(TextAt(s, 19, 11, 40), "┌────────── Camada Escondida ──────────┐");
  EXPECT_EQ(TextAt(s, 20, 12, 38), std::string(38, ' '));
  EXPECT_EQ(stack.PopupCount, 1);

  Write(s, "whatever is typed in here wraps and scrolls the line away");
  s.attr = 0x44;
  ClearToEol(s);
  ClosePopup(s, stack);
  EXPECT_EQ(s.cells, before.cells);
  EXPECT_EQ(WindowOf(s), WindowOf(before));
  EXPECT_EQ(CursorColumn(s), 7);
  EXPECT_EQ(CursorRow(s), 4);
  EXPECT_EQ(s.attr, 0x5A);
  EXPECT_EQ(stack.PopupCount, 0);
  EXPECT_EQ(stack.PopupTop, nullptr);
}

TEST(Popups, CloseWithNoneOpenChangesNothing) {
  Screen s = BusyScreen();
  const Screen before = s;
  PopupStack stack;
  ClosePopup(s, stack);
  EXPECT_EQ(s.cells, before.cells);
  EXPECT_EQ(WindowOf(s), WindowOf(before));
  EXPECT_EQ(s.attr, before.attr);
  EXPECT_EQ(stack.PopupCount, 0);
}

TEST(Popups, CoveredAndActiveLooks) {
  Screen s = FreshScreen();
  PopupStack stack;
  OpenPopup(s, stack, 10, 5, 20, 6, " A ", 0x4E, 0x1F);
  Write(s, "inside A");
  // Just opened: single line, title in its own colour.
  EXPECT_EQ(TextAt(s, 10, 5, 20), "┌─────── A ────────┐");
  EXPECT_EQ(AttrAt(s, 19, 5), 0x4E);

  OpenPopup(s, stack, 20, 8, 20, 5, " B ", 0x4E, 0x30);
  EXPECT_EQ(stack.PopupCount, 2);
  // A covered: single line, title in A's frame colour.
  EXPECT_EQ(TextAt(s, 10, 5, 20), "┌─────── A ────────┐");
  EXPECT_EQ(AttrAt(s, 19, 5), 0x1F);
  EXPECT_EQ(TextAt(s, 20, 8, 10), "┌─────── B");

  ClosePopup(s, stack);
  // Cells under B come back (A's covered frame where B overlapped it), then
  // A is redrawn double-line with its title colour; A's interior stays.
  EXPECT_EQ(TextAt(s, 10, 5, 20), "╔═══════ A ════════╗");
  EXPECT_EQ(AttrAt(s, 19, 5), 0x4E);
  EXPECT_EQ(TextAt(s, 29, 8, 1), "║");
  EXPECT_EQ(TextAt(s, 20, 10, 11), "═════════╝ ");
  EXPECT_EQ(TextAt(s, 11, 6, 8), "inside A");
  EXPECT_EQ(TextAt(s, 20, 12, 20), std::string(20, ' '));
  EXPECT_EQ(WindowOf(s), "(11,6)-(28,9)");
  EXPECT_EQ(s.attr, 0x1F);
  EXPECT_EQ(stack.PopupCount, 1);

  ClosePopup(s, stack);
  EXPECT_EQ(s.cells, FreshScreen().cells);
  EXPECT_EQ(WindowOf(s), "(1,1)-(80,25)");
}

}  // namespace
}  // namespace alg
