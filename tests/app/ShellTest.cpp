#include <gtest/gtest.h>

#include "app/Shell.h"
#include "console/HeadlessDevice.h"
#include "support/HeadlessTraining.h"
#include "support/ScreenProbe.h"
#include "support/TempDirectory.h"

namespace alg {
namespace {

using test::AttrAt;
using test::RunHasAttr;
using test::TextAt;

std::string Line(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "─";
  return out;
}

TEST(Presentation, TextsAndColoursAtTheirPlaces) {
  HeadlessDevice device("\r");
  Console c(device);
  ResetScreen(c.screen);
  ShowPresentation(c);
  const Screen& s = c.screen;

  // The title on columns 22..56, fifteen border cells on either side.
  EXPECT_EQ(TextAt(s, 6, 5, 67), "┌" + Line(15) + " Trabalho Pråtico de Redes Neurais " + Line(15) + "┐");
  EXPECT_EQ(TextAt(s, 22, 5, 1), " ");
  EXPECT_EQ(TextAt(s, 9, 7, 59), "Reconhecimento de Algarismos pelo Método de Backpropagation");
  EXPECT_EQ(TextAt(s, 7, 8, 39), "            e Backpropagation + Kohonen");
  EXPECT_EQ(TextAt(s, 9, 10, 31), "Nome dos Componentes do Grupo :");
  EXPECT_EQ(TextAt(s, 21, 12, 1), "→");
  EXPECT_EQ(TextAt(s, 21, 14, 1), "→");
  EXPECT_EQ(TextAt(s, 9, 16, 30), "Nome do Professor Orientador :");
  EXPECT_EQ(TextAt(s, 21, 18, 2), "→ ");
  EXPECT_EQ(TextAt(s, 55, 18, 8), "Versao 2");
  EXPECT_EQ(TextAt(s, 6, 20, 1), "└");

  // The box white on blue, the shadow's visible part cyan, the rest black.
  EXPECT_TRUE(RunHasAttr(s, 6, 5, 67, 0x1F));
  EXPECT_TRUE(RunHasAttr(s, 7, 12, 65, 0x1F));
  for (int row = 6; row <= 20; ++row) EXPECT_TRUE(RunHasAttr(s, 73, row, 2, 0x33)) << row;
  EXPECT_TRUE(RunHasAttr(s, 8, 21, 67, 0x33));
  EXPECT_EQ(AttrAt(s, 7, 21), 0x0F);
  EXPECT_EQ(AttrAt(s, 75, 6), 0x0F);
  EXPECT_EQ(AttrAt(s, 73, 5), 0x0F);
  // The last inner row is blue on blue from the cursor on: cursor hidden.
  EXPECT_TRUE(RunHasAttr(s, 7, 19, 65, 0x11));
  EXPECT_EQ(CursorColumn(s), 1);
  EXPECT_EQ(CursorRow(s), 14);
}

TEST(Presentation, OnlyEnterLeavesIt) {
  HeadlessDevice device;
  device.Type("\x1b ");
  device.TypeExtended(72);
  device.TypeExtended(80);
  device.Type("\n");
  Console c(device);
  ResetScreen(c.screen);
  EXPECT_THROW(ShowPresentation(c), ScriptExhausted);

  HeadlessDevice withEnter("\x1b x\rleft over");
  Console c2(withEnter);
  ResetScreen(c2.screen);
  ShowPresentation(c2);
  EXPECT_EQ(withEnter.KeysLeft(), 9u);
}

TEST(Menu, BoxItemsAndHighlight) {
  Screen s = test::FreshScreen();
  DrawMenu(s);
  HighlightMenuItem(s, 1, 3);
  EXPECT_EQ(TextAt(s, 27, 10, 27), "┌" + Line(8) + " Opçòes " + Line(9) + "┐");
  EXPECT_EQ(TextAt(s, 27, 18, 27), "└" + Line(25) + "┘");
  EXPECT_EQ(TextAt(s, 30, 12, 21), "Entrar com o Padráo  ");
  EXPECT_EQ(TextAt(s, 30, 14, 14), "Treinar a Rede");
  EXPECT_EQ(TextAt(s, 30, 16, 8), "Operaçáo");
  EXPECT_TRUE(RunHasAttr(s, 30, 12, 19, 0x4E));
  EXPECT_TRUE(RunHasAttr(s, 49, 12, 2, 0x44));
  EXPECT_EQ(AttrAt(s, 51, 12), 0x1F);
  EXPECT_TRUE(RunHasAttr(s, 30, 16, 21, 0x1F));
  EXPECT_EQ(AttrAt(s, 1, 1), 0x0F);

  HighlightMenuItem(s, 2, 1);
  EXPECT_TRUE(RunHasAttr(s, 30, 12, 21, 0x1F));
  EXPECT_TRUE(RunHasAttr(s, 30, 14, 14, 0x4E));
  EXPECT_TRUE(RunHasAttr(s, 44, 14, 7, 0x44));
}

}  // namespace
}  // namespace alg

namespace alg {
namespace {

// The item whose bar is highlighted (yellow on red), 0 when none is.
int HighlightedItem(const Screen& s) {
  int found = 0;
  for (int n = 1; n <= 3; ++n)
    if (test::AttrAt(s, 30, 2 * n + 10) == 0x4E) found = found ? -1 : n;
  return found;
}

TEST(MainMenu, KeysMoveTheBarAndWrap) {
  struct Case {
    const char* keys;  // 'u'/'d' stand for the Up/Down extended keys
    int item;
  } cases[] = {
      {"", 1},  {"d", 2}, {"dd", 3},  {"ddd", 1}, {"u", 3},    {"uu", 2},
      {"P", 2}, {"H", 3}, {"HHP", 3}, {"hp", 1},  {"x5 	", 1},
  };
  for (const Case& c : cases) {
    test::HeadlessTraining hp;
    for (const char* k = c.keys; *k; ++k) {
      if (*k == 'u')
        hp.device.TypeExtended(72);
      else if (*k == 'd')
        hp.device.TypeExtended(80);
      else
        hp.device.Type(std::string_view(k, 1));
    }
    MenuState menu;
    EXPECT_THROW(MainMenu(hp.program, hp.display, menu), ScriptExhausted) << c.keys;
    EXPECT_EQ(menu.CurrentItem, c.item) << c.keys;
    EXPECT_EQ(HighlightedItem(hp.screen()), c.item) << c.keys;
  }
}

TEST(MainMenu, AnActivityLeavesNothingBehindAndEscEndsOnABlankScreen) {
  // Enter on the presentation; Enter on item 1 starts the editor, whose ESC
  // abandons it at once; then ESC in the menu.
  test::HeadlessTraining hp("\r\r\x1b");
  MenuState menu;
  ShowPresentation(hp.console);
  ASSERT_EQ(hp.device.KeysLeft(), 2u);
  EXPECT_THROW(MainMenu(hp.program, hp.display, menu), ScriptExhausted);
  const Screen& s = hp.screen();
  EXPECT_EQ(TextAt(s, 30, 12, 19), "Entrar com o Padráo");
  EXPECT_EQ(HighlightedItem(s), 1);
  EXPECT_TRUE(RunHasAttr(s, 1, 4, 26, 0x0F));  // the editor's grids are gone
  EXPECT_TRUE(RunHasAttr(s, 1, 1, 80, 0x0F));

  // Item 2 in an empty folder: its picker shows "Nenhum", Enter leaves it.
  test::TempDirectory empty;
  test::HeadlessTraining end("\r");
  end.device.TypeExtended(80);
  end.device.Type("\r\r\x1b");
  RunShell(end.program, end.display);
  EXPECT_EQ(end.device.KeysLeft(), 0u);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(TextAt(end.screen(), 1, row, 80), std::string(80, ' ')) << row;
    EXPECT_TRUE(RunHasAttr(end.screen(), 1, row, 80, 0x0F)) << row;
  }
  EXPECT_EQ(CursorColumn(end.screen()), 1);
  EXPECT_EQ(CursorRow(end.screen()), 1);
}

TEST(MainMenu, ItemThreeOpensTheNetworkPickerAndComesBack) {
  // A folder without networks: the picker says "Nenhum", Enter leaves it
  // with nothing chosen, and the menu is back with item 3 highlighted.
  test::TempDirectory folder;
  for (const bool leave : {false, true}) {
    test::HeadlessTraining hp;
    hp.device.TypeExtended(80);
    hp.device.TypeExtended(80);
    hp.device.Type(leave ? "\r\r" : "\r");
    MenuState menu;
    EXPECT_THROW(MainMenu(hp.program, hp.display, menu), ScriptExhausted);
    const bool picker = ScreenText(hp.screen()).find("Nenhum") != std::string::npos;
    EXPECT_EQ(picker, !leave);
    EXPECT_EQ(HighlightedItem(hp.screen()), leave ? 3 : 0);
  }
}

TEST(PatternEditor, MenuItemOneStartsIt) {
  // Enter on item 1 starts the editor and ESC leaves it; Down and Up come
  // back to item 1, whose Enter starts it again.
  using namespace std::string_literals;
  test::HeadlessTraining p("\r\x1b\0P\0H\r"s);
  MenuState menu;
  EXPECT_THROW(MainMenu(p.program, p.display, menu), ScriptExhausted);
  EXPECT_EQ(TextAt(p.screen(), 18, 1, 39), "***   ENTRAR COM OS PADROES DOS NUMEROS");
}

}  // namespace
}  // namespace alg
