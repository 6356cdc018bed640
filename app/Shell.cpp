#include "app/Shell.h"

#include "console/Frames.h"
#include "console/KeyBytes.h"
#include "console/Popups.h"
#include "editor/PatternEditor.h"
#include "operation/OperationMode.h"
#include "training/TrainingRun.h"

namespace alg {

const std::array<std::string_view, 3> MenuItemText = {
    "Entrar com o Padr\xA0o",
    "Treinar a Rede",
    "Opera\x87\xA0o",
};

namespace {

constexpr uint8_t kRightArrow = 0x1A;

// The credit lines: the program's makers by role. Each starts with a blank;
// the third is padded so that the version mark starts at inner column 49.
constexpr std::string_view kCredit1 = " Equipe do projeto algarismos";
constexpr std::string_view kCredit2 = " Colaboradores e revisores";
constexpr std::string_view kCredit3 = " Professor(a) da disciplina      ";
constexpr std::string_view kVersionMark = "Versao 2";

// The bar of item n: one row at 2n + 10, columns 30..50.
void SetItemBar(Screen& s, int n) { SetWindow(s, 30, 2 * n + 10, 50, 2 * n + 10); }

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
  DrawFrame(s, " Trabalho Pr\x86tico de Redes Neurais ", FrameStyles[0], 0x1F, 0x1F);
  ClearWindow(s);

  GotoXY(s, 3, 2);
  Write(s, "Reconhecimento de Algarismos pelo M\x82todo de Backpropagation");
  WriteLn(s);
  Write(s, "            e Backpropagation + Kohonen");
  WriteLn(s);
  GotoXY(s, 3, 5);
  Write(s, "Nome dos Componentes do Grupo :");
  GotoXY(s, 15, 7);
  WriteChar(s, kRightArrow);
  Write(s, kCredit1);
  WriteLn(s);
  GotoXY(s, 15, 9);
  WriteChar(s, kRightArrow);
  Write(s, kCredit2);
  WriteLn(s);
  GotoXY(s, 3, 11);
  Write(s, "Nome do Professor Orientador :");
  GotoXY(s, 15, 13);
  WriteChar(s, kRightArrow);
  Write(s, kCredit3);
  Write(s, kVersionMark);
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
  SetWindow(s, 27, 10, 53, 18);
  DrawFrame(s,
            " Op\x87\x95"
            "es ",
            FrameStyles[0], 0x1F, 0x1F);
  s.attr = 0x1F;
  ClearWindow(s);
  for (int i = 1; i <= 3; ++i) {
    GotoXY(s, 3, 2 * i);
    Write(s, MenuItemText[std::size_t(i - 1)]);
    WriteLn(s);
  }
}

void HighlightMenuItem(Screen& s, int current, int previous) {
  SetItemBar(s, previous);
  s.attr = 0x1F;
  ClearWindow(s);
  GotoXY(s, 1, 1);
  Write(s, MenuItemText[std::size_t(previous - 1)]);

  SetItemBar(s, current);
  s.attr = 0x4E;
  ClearWindow(s);
  GotoXY(s, 1, 1);
  Write(s, MenuItemText[std::size_t(current - 1)]);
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
