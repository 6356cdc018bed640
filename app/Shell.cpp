#include "app/Shell.h"

#include <algorithm>
#include <string>

#include "console/Frames.h"
#include "console/KeyBytes.h"
#include "console/Popups.h"
#include "console/ScreenTexts.h"
#include "editor/PatternEditor.h"
#include "operation/OperationMode.h"
#include "training/TrainingRun.h"

namespace alg {

const std::array<std::string_view, 3> MenuItemText = {
    Tr(Language::Classic, TextId::MenuItem1),
    Tr(Language::Classic, TextId::MenuItem2),
    Tr(Language::Classic, TextId::MenuItem3),
};

namespace {

constexpr uint8_t kRightArrow = 0x1A;
// The version mark starts at inner column 49, after the third credit line.
constexpr int kVersionColumn = 49;

std::string_view ItemText(const Screen& s, int n) {
  constexpr TextId kItems[] = {TextId::MenuItem1, TextId::MenuItem2, TextId::MenuItem3};
  return Tr(s, kItems[n - 1]);
}

// The menu's box, centred, as wide as its longest item needs: the items
// from its third interior column, their bars three cells in from its
// sides, one blank either side of the longest item.
struct MenuBox {
  int left, right;
};
MenuBox MenuBoxOf(const Screen& s) {
  std::size_t longest = 0;
  for (int n = 1; n <= 3; ++n) longest = std::max(longest, ItemText(s, n).size());
  const int width = std::max(int(longest) + 8, int(Tr(s, TextId::MenuTitle).size()) + 4);
  const int left = (kScreenCols - width) / 2 + 1;
  return {left, left + width - 1};
}

// The bar of item n: one row at 2n + 10, within the box.
void SetItemBar(Screen& s, int n) {
  const MenuBox box = MenuBoxOf(s);
  SetWindow(s, box.left + 3, 2 * n + 10, box.right - 3, 2 * n + 10);
}

}  // namespace

void ShowPresentation(Console& c) {
  Screen& s = c.screen;
  s.attr = 0x0F;
  ClearWindow(s);

  // The cyan shadow, then the blue box over it.
  SetWindow(s, 8, 6, 74, 21);
  s.attr = 0x33;
  ClearWindow(s);

  s.attr = 0x1F;
  SetWindow(s, 6, 5, 72, 20);
  DrawFrame(s, Tr(s, TextId::PresentationTitle), FrameStyles[0], 0x1F, 0x1F);
  ClearWindow(s);

  GotoXY(s, 3, 2);
  Write(s, Tr(s, TextId::PresentationLine1));
  WriteLn(s);
  Write(s, Tr(s, TextId::PresentationLine2));
  WriteLn(s);
  GotoXY(s, 3, 5);
  Write(s, Tr(s, TextId::PresentationGroup));
  GotoXY(s, 15, 7);
  WriteChar(s, kRightArrow);
  Write(s, Tr(s, TextId::PresentationCredit1));
  WriteLn(s);
  GotoXY(s, 15, 9);
  WriteChar(s, kRightArrow);
  Write(s, Tr(s, TextId::PresentationCredit2));
  WriteLn(s);
  GotoXY(s, 3, 11);
  Write(s, Tr(s, TextId::PresentationTeacher));
  GotoXY(s, 15, 13);
  WriteChar(s, kRightArrow);
  Write(s, Tr(s, TextId::PresentationCredit3));
  Write(s, std::string(std::size_t(std::max(0, kVersionColumn - CursorColumn(s))), ' '));
  Write(s, Tr(s, TextId::PresentationVersion));
  WriteLn(s);

  // Blue on blue hides the cursor while waiting.
  s.attr = 0x11;
  ClearToEol(s);
  while (ReadKey(c) != kEnter) {
  }
}

void DrawMenu(Screen& s) {
  SetWindow(s, 1, 1, 80, 25);
  s.attr = 0x0F;
  ClearWindow(s);
  const MenuBox box = MenuBoxOf(s);
  SetWindow(s, box.left, 10, box.right, 18);
  DrawFrame(s, Tr(s, TextId::MenuTitle), FrameStyles[0], 0x1F, 0x1F);
  s.attr = 0x1F;
  ClearWindow(s);
  for (int i = 1; i <= 3; ++i) {
    GotoXY(s, 3, 2 * i);
    Write(s, ItemText(s, i));
    WriteLn(s);
  }
}

void HighlightMenuItem(Screen& s, int current, int previous) {
  SetItemBar(s, previous);
  s.attr = 0x1F;
  ClearWindow(s);
  GotoXY(s, 1, 1);
  Write(s, ItemText(s, previous));

  SetItemBar(s, current);
  s.attr = 0x4E;
  ClearWindow(s);
  GotoXY(s, 1, 1);
  Write(s, ItemText(s, current));
  // Red on red after the text hides the cursor that stands right after it.
  s.attr = 0x44;
  ClearToEol(s);
}

void MainMenu(Program& p, const TrainingDisplay& training, MenuState& menu) {
  Screen& s = p.console.screen;
  while (!menu.QuitRequested) {
    DrawMenu(s);
    HighlightMenuItem(s, menu.CurrentItem, menu.PreviousItem);
    do {
      menu.LastMenuKey = ReadKey(p.console);
    } while (menu.LastMenuKey != kEnter && menu.LastMenuKey != kEsc && menu.LastMenuKey != kScanUp &&
             menu.LastMenuKey != kScanDown);

    switch (menu.LastMenuKey) {
      case kEsc:
        menu.QuitRequested = true;
        break;
      case kScanUp:
        if (menu.CurrentItem == 1) {
          menu.CurrentItem = 3;
          menu.PreviousItem = 1;
        } else {
          menu.PreviousItem = menu.CurrentItem;
          --menu.CurrentItem;
        }
        break;
      case kScanDown:
        if (menu.CurrentItem == 3) {
          menu.CurrentItem = 1;
          menu.PreviousItem = 3;
        } else {
          menu.PreviousItem = menu.CurrentItem;
          ++menu.CurrentItem;
        }
        break;
      case kEnter:
        if (menu.CurrentItem == 1) PatternEditor(p);
        if (menu.CurrentItem == 2) TrainingRun(p, training);
        if (menu.CurrentItem == 3) OperationMode(p);
        break;
      default:
        break;
    }
  }
}

void RunShell(Program& p, const TrainingDisplay& training) {
  Screen& s = p.console.screen;
  p.popups = PopupStack{};
  ResetScreen(s);
  ShowPresentation(p.console);
  MenuState menu;
  MainMenu(p, training, menu);
  s.attr = 0x0F;
  SetWindow(s, 1, 1, 80, 25);
  ClearWindow(s);
  p.console.device.Show(s);
}

}  // namespace alg
