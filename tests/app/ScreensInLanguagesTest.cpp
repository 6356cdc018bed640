// Every screen in English and in the corrected Portuguese, cell for cell:
// the presentation, the menu, each activity's main screen and one dialog
// of each kind, each drawn by the screen's own code on a headless device.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "base/RunError.h"
#include "console/FilePicker.h"
#include "console/Prompts.h"
#include "console/ScreenTexts.h"
#include "editor/PatternEditor.h"
#include "net/DataFiles.h"
#include "operation/OperationMode.h"
#include "support/HeadlessProgram.h"
#include "support/ScreenProbe.h"
#include "support/TempDirectory.h"
#include "training/TrainingRun.h"
#include "training/TrainingScreen.h"
#include "workbench/Workbench.h"

namespace alg {
namespace {

using test::HeadlessProgram;
using test::TextAt;

// Runs a screen until it has drawn and waits for a key the script lacks.
void UntilItWaits(const std::function<void()>& screen) {
  // Drawn builds its HeadlessProgram without keys, so a screen that asks for input ends at its
  // first request, with what it has drawn by then left on the Screen. The boxes must outlast the
  // exception too: the expected rows of the question and of the picker include them. Any other
  // exception passes through and fails the test, so a screen that broke off half drawn is not
  // taken for a finished one. A screen that returns without asking for a key is accepted as well.
  try {
    screen();
  } catch (const ScriptExhausted&) {
  }
}

using Drawing = std::function<void(HeadlessProgram&)>;

// Maps the name that an Expected entry uses to the code that draws that screen. Drawn looks it up
// with at(), so a misspelt name throws std::out_of_range instead of being passed over. A new
// screen needs an entry here and its rows, one entry for each language, in kExpected.
const std::map<std::string, Drawing>& Drawings() {
  // Built on the first call and shared by the later ones. The stored functions keep nothing of
  // their own: each works on the HeadlessProgram it is handed, so the order in which screens are
  // drawn does not matter.
  static const std::map<std::string, Drawing> drawings = {
      {"presentation", [](HeadlessProgram& h) { UntilItWaits([&] { ShowPresentation(h.console); }); }},
      {"menu",
       [](HeadlessProgram& h) {
         DrawMenu(h.screen());
         // The mark goes on a menu already drawn, so it comes second. Only text is compared
         // afterwards: the call must leave every character of the menu in its place, and a change
         // of colour does not show in the rows.
         HighlightMenuItem(h.screen(), 1, 3);
       }},
      {"editor", [](HeadlessProgram& h) { UntilItWaits([&] { PatternEditor(h.program); }); }},
      {"training", [](HeadlessProgram& h) { DrawTrainingScreen(h.screen(), 5); }},
      {"operation", [](HeadlessProgram& h) { DrawOperationScreen(h.screen()); }},
      {"workbench",
       [](HeadlessProgram& h) {
         // Blanked before the workbench opens, because it draws from the patterns at once. With
         // ten equal blank patterns the drawing differs from none of them, which is what the
         // column of 0s under Dist shows for the digits 0 to 9.
         for (Pattern& p : h.net.patterns) p.fill(kBackground);
         // With false the screen has no network to show, and the message about --net takes the
         // place of the bars in rows 9 and 10.
         OpenWorkbench(h.program, false, 0.0L);
       }},
      {"workbench with a network",
       [](HeadlessProgram& h) {
         // Patterns and network are both loaded before the workbench opens, as its first drawing
         // already shows the network's answers. The files are found through the source folder, not
         // by a bare name as in the picker's drawing, where the file is made on the spot. The
         // figures expected in row 17, from 1.00 and -1.00 on, are worked out from these two
         // samples, so a change to either file can change the rows.
         LoadPatternFile(h.net, ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.pad");
         LoadNetworkFile(h.net, ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.RED");
         OpenWorkbench(h.program, true, 0.0L);
       }},
      {"step panel",
       [](HeadlessProgram& h) {
         LoadPatternFile(h.net, ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.pad");
         LoadNetworkFile(h.net, ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.RED");
         // The state is kept in a variable because the key that follows acts on this same open
         // workbench.
         WorkbenchState w = OpenWorkbench(h.program, true, 0.0L);
         // The key is handed straight to WorkbenchInput, not through the device's script, so
         // nothing waits for input here. This one T accounts for the difference from the drawing
         // before: row 15 reports step 1 with target 0, rows 16 to 23 turn into the panel of
         // weights, and row 3 says that the network is not saved.
         WorkbenchInput(h.program, w, InputEvent{std::nullopt, 'T'});
       }},
      {"question",
       [](HeadlessProgram& h) {
         // Drawn first so that the question opens over a filled screen: rows 1, 2, 6, 20 to 22 and
         // 25 must come through unchanged around the box.
         DrawOperationScreen(h.screen());
         // The box runs from column 23 to 57 and from row 12 to 14. That matches the expected
         // rows: 22 blanks, then 35 cells made of two borders and 33 inside. The corners are fixed
         // here, so both languages have to fit the same width; the Portuguese question is one
         // letter longer and has one blank less after it.
         UntilItWaits([&] { ConfirmOverwrite(h.console, 23, 12, 57, 14, 2, "NUMEROS.RED"); });
       }},
      {"setting",
       [](HeadlessProgram& h) {
         DrawOperationScreen(h.screen());
         // A fresh state will do, since the drawing stops while the question still waits for its
         // answer.
         OperationState op;
         // The box takes rows 20 to 22, where the operation screen has its noise, Uref and pattern
         // lines, so those are gone from the expected rows while the line of keys in row 25 stays.
         // It is 42 cells wide in English and 40 in Portuguese, as the text inside is two letters
         // shorter.
         UntilItWaits([&] { AskValue(h.program, op, Setting::Noise); });
       }},
      {"hidden count", [](HeadlessProgram& h) { UntilItWaits([&] { AskHiddenCount(h.program); }); }},
      {"save",
       [](HeadlessProgram& h) {
         // The width of this box follows its title. The English one is 27 cells wide, in columns
         // 27 to 53; the longer Portuguese title makes it 29, in columns 26 to 54. Both are
         // centred on column 40, so a change to a title moves the left edge and with it the blanks
         // at the start of all three expected rows.
         UntilItWaits([&] { SavePatternsDialog(h.console, ".pad", {"pattern", {}, [] { return std::string(); }}); });
       }},
      {"error box",
       [](HeadlessProgram& h) {
         // The error is built by hand, so no file has to be missing for this box to appear. Its
         // code 2 and the words for it, given in the screen's language, come from kFileNotFound,
         // and the name of the file from the argument before it. The box grows with the message
         // and leaves one blank at its end.
         UntilItWaits([&] { ShowLoadFailure(h.console, "DIGITOS.PAD", RunError(kFileNotFound, "DIGITOS.PAD")); });
       }},
      {"picker",
       [](HeadlessProgram& h) {
         // The picker lists files that exist, so there has to be one before it opens. The unnamed
         // stream is closed at the end of this statement, which puts the whole file on disk before
         // PickFile looks. The bare name places it in the current folder, and row 3 expects it as
         // the only file in the list.
         std::ofstream("DIGITOS.PAD") << std::string(540, '\x01');
         UntilItWaits([&] { PickFile(h.console, "PAD"); });
       }},
      {"no files", [](HeadlessProgram& h) { UntilItWaits([&] { PickFile(h.console, "RED"); }); }},
  };
  return drawings;
}

// Reads the screen back from row 1 down, so that row r ends up at index r - 1. A row of nothing
// but blanks becomes an empty string, which is what the test wants of an unlisted row on a whole
// screen. Characters are all that is returned: two screens that differ in colour alone give the
// same rows.
std::vector<std::string> Rows(const Screen& s) {
  std::vector<std::string> rows;
  for (int r = 1; r <= kScreenRows; ++r) {
    // The blanks cut from the end next are single bytes, and in UTF-8 such a byte is never part of
    // a longer character, so a box line or an accented letter at the end of a row stays whole.
    std::string row = TextAt(s, 1, r, kScreenCols);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> Drawn(const std::string& name, Language language) {
  // Each drawing has a folder of its own, so the file that the picker's drawing writes is not
  // there for the next one. Declared before the program, the folder is also destroyed after it.
  test::TempDirectory folder;
  HeadlessProgram h;
  // The language has to be set before the drawing: what is read back is the text the drawing put
  // on the screen, in the language in force at that moment.
  SetScreenLanguage(h.screen(), language);
  Drawings().at(name)(h);
  // The rows are copies, so they can be compared after the program and its screen are gone.
  return Rows(h.screen());
}

// A screen's expected rows, 1-based, written without their trailing
// blanks. On a whole screen every other row is blank; the workbench's bars
// and the numbers beside them are left to its own tests.
struct Expected {
  // Has to be a key of Drawings(), letter for letter.
  std::string screen;
  Language language;
  // False for the workbench with a network and for its step panel, where rows not listed are
  // passed over; in the step panel those are rows 5 to 14.
  bool whole;
  // Row number and text. The test turns the list into a map, which keeps one text for each number,
  // so a row may be listed only once in an entry; a second text for it would not be reported.
  std::vector<std::pair<int, std::string>> rows;
};

// Every screen here stands twice, in English and in Portuguese. The blanks at the start of a row
// are part of what is checked, and they differ between the two where a box or heading is centred:
// the English menu is 26 cells wide and starts in column 28, the Portuguese one is 27 wide and
// starts in column 27. So when a text changes its length, its borders, underline and left edge may
// all have to change here with it.
const std::vector<Expected> kExpected = {
    {"editor",
     Language::En,
     true,
     {
         {1, "                 ***   ENTER THE PATTERNS OF THE DIGITS   ***"},
         {2, "                 --------------------------------------------"},
         {24, "                       Keys: ESC, RET, TAB, ←, →, ↓, ↑"},
         {25, "                      Draw the pattern of the digit '0'"},
     }},
    {"editor",
     Language::Pt,
     true,
     {
         {1, "                ***   ENTRAR COM OS PADRÕES DOS NÚMEROS   ***"},
         {2, "                ---------------------------------------------"},
         {24, "                 Teclas permitidas: ESC, RET, TAB, ←, →, ↓, ↑"},
         {25, "                     Entre com o padrão do algarismo '0'"},
     }},
    {"error box",
     Language::En,
     true,
     {
         {12, "              ┌─────────────────────────────────────────────────┐"},
         {13, "              │Cannot read DIGITOS.PAD (code 2: file not found) │"},
         {14, "              └─────────────────────────────────────────────────┘"},
     }},
    {"error box",
     Language::Pt,
     true,
     {
         {12, "         ┌───────────────────────────────────────────────────────────┐"},
         {13, "         │Erro ao ler DIGITOS.PAD (código 2: arquivo não encontrado) │"},
         {14, "         └───────────────────────────────────────────────────────────┘"},
     }},
    {"hidden count",
     Language::En,
     true,
     {
         {11, "                  ┌──────────── Hidden Layer ─────────────┐"},
         {12, "                  │ Number of neurons ( 1 to [10] ) :     │"},
         {13, "                  └───────────────────────────────────────┘"},
     }},
    {"hidden count",
     Language::Pt,
     true,
     {
         {11, "                  ┌────────── Camada Escondida ──────────┐"},
         {12, "                  │ Núm. de neurônios ( 1 a [10] ) :     │"},
         {13, "                  └──────────────────────────────────────┘"},
     }},
    {"menu",
     Language::En,
     true,
     {
         {10, "                           ┌─────── Options ────────┐"},
         {11, "                           │                        │"},
         {12, "                           │  Enter the Patterns    │"},
         {13, "                           │                        │"},
         {14, "                           │  Train the Network     │"},
         {15, "                           │                        │"},
         {16, "                           │  Operation             │"},
         {17, "                           │                        │"},
         {18, "                           └────────────────────────┘"},
     }},
    {"menu",
     Language::Pt,
     true,
     {
         {10, "                          ┌──────── Opções ─────────┐"},
         {11, "                          │                         │"},
         {12, "                          │  Entrar com o Padrão    │"},
         {13, "                          │                         │"},
         {14, "                          │  Treinar a Rede         │"},
         {15, "                          │                         │"},
         {16, "                          │  Operação               │"},
         {17, "                          │                         │"},
         {18, "                          └─────────────────────────┘"},
     }},
    {"operation",
     Language::En,
     true,
     {
         {1, "                           ****  OPERATION MODE ****"},
         {2, "                           -------------------------"},
         {6, "                 Pattern    Input        BP Output   BP+KH Output"},
         {20, "                                Noise :  0%"},
         {21, "                                Uref  :  0.00"},
         {22, "                                Pattern: On"},
         {25, "      <R> Noise    <O>perate     <D> Performance     <P>attern      <U>ref"},
     }},
    {"operation",
     Language::Pt,
     true,
     {
         {1, "                          ****  MODO DE OPERAÇÃO ****"},
         {2, "                          ---------------------------"},
         {6, "                 Padrão     Entrada      Saída BP    Saída BP+KH"},
         {20, "                                Ruído :  0%"},
         {21, "                                Uref  :  0.00"},
         {22, "                                Padrão:  Ligado"},
         {25, "      <R>uído      <O>peração      <D>esempenho      <P>adrão       <U>ref"},
     }},
    {"picker",
     Language::En,
     true,
     {
         {1, "                     ╔══ Files Available ═══╗"},
         {2, "                     ║                      ║"},
         {3, "                     ║      DIGITOS.PAD     ║"},
         {4, "                     ║                      ║"},
         {5, "                     ╚══════════════════════╝"},
     }},
    {"picker",
     Language::Pt,
     true,
     {
         {1, "                     ╔ Arquivos Disponíveis ╗"},
         {2, "                     ║                      ║"},
         {3, "                     ║      DIGITOS.PAD     ║"},
         {4, "                     ║                      ║"},
         {5, "                     ╚══════════════════════╝"},
     }},
    {"presentation",
     Language::En,
     true,
     {
         {5, "     ┌────────────────── Neural Networks Coursework ───────────────────┐"},
         {6, "     │                                                                 │"},
         {7, "     │  Recognition of Digits by the Backpropagation Method            │"},
         {8, "     │            and Backpropagation + Kohonen                        │"},
         {9, "     │                                                                 │"},
         {10, "     │  Names of the Group's Members :                                 │"},
         {11, "     │                                                                 │"},
         {12, "     │              → The algarismos project team                      │"},
         {13, "     │                                                                 │"},
         {14, "     │              → Contributors and reviewers                       │"},
         {15, "     │                                                                 │"},
         {16, "     │  Name of the Supervising Teacher :                              │"},
         {17, "     │                                                                 │"},
         {18, "     │              → Teacher of the course           Version 2        │"},
         {19, "     │                                                                 │"},
         {20, "     └─────────────────────────────────────────────────────────────────┘"},
     }},
    {"presentation",
     Language::Pt,
     true,
     {
         {5, "     ┌─────────────── Trabalho Prático de Redes Neurais ───────────────┐"},
         {6, "     │                                                                 │"},
         {7, "     │  Reconhecimento de Algarismos pelo Método de Backpropagation    │"},
         {8, "     │            e Backpropagation + Kohonen                          │"},
         {9, "     │                                                                 │"},
         {10, "     │  Nome dos Componentes do Grupo :                                │"},
         {11, "     │                                                                 │"},
         {12, "     │              → Equipe do projeto algarismos                     │"},
         {13, "     │                                                                 │"},
         {14, "     │              → Colaboradores e revisores                        │"},
         {15, "     │                                                                 │"},
         {16, "     │  Nome do Professor Orientador :                                 │"},
         {17, "     │                                                                 │"},
         {18, "     │              → Professor(a) da disciplina      Versão 2         │"},
         {19, "     │                                                                 │"},
         {20, "     └─────────────────────────────────────────────────────────────────┘"},
     }},
    {"question",
     Language::En,
     true,
     {
         {1, "                           ****  OPERATION MODE ****"},
         {2, "                           -------------------------"},
         {6, "                 Pattern    Input        BP Output   BP+KH Output"},
         {12, "                      ┌─────────────────────────────────┐"},
         {13, "                      │ OVERWRITE NUMEROS.RED ? (Y/N)   │"},
         {14, "                      └─────────────────────────────────┘"},
         {20, "                                Noise :  0%"},
         {21, "                                Uref  :  0.00"},
         {22, "                                Pattern: On"},
         {25, "      <R> Noise    <O>perate     <D> Performance     <P>attern      <U>ref"},
     }},
    {"question",
     Language::Pt,
     true,
     {
         {1, "                          ****  MODO DE OPERAÇÃO ****"},
         {2, "                          ---------------------------"},
         {6, "                 Padrão     Entrada      Saída BP    Saída BP+KH"},
         {12, "                      ┌─────────────────────────────────┐"},
         {13, "                      │ SUBSTITUIR NUMEROS.RED ? (S/N)  │"},
         {14, "                      └─────────────────────────────────┘"},
         {20, "                                Ruído :  0%"},
         {21, "                                Uref  :  0.00"},
         {22, "                                Padrão:  Ligado"},
         {25, "      <R>uído      <O>peração      <D>esempenho      <P>adrão       <U>ref"},
     }},
    {"save",
     Language::En,
     true,
     {
         {12, "                          ┌─ Save the patterns as ──┐"},
         {13, "                          │                         │"},
         {14, "                          └─────────────────────────┘"},
     }},
    {"save",
     Language::Pt,
     true,
     {
         {12, "                         ┌ Salve o padrão no arquivo ┐"},
         {13, "                         │                           │"},
         {14, "                         └───────────────────────────┘"},
     }},
    {"setting",
     Language::En,
     true,
     {
         {1, "                           ****  OPERATION MODE ****"},
         {2, "                           -------------------------"},
         {6, "                 Pattern    Input        BP Output   BP+KH Output"},
         {20, "                   ┌──────────────── Noise ─────────────────┐"},
         {21, "                   │  A value from 0 to 30% :               │"},
         {22, "                   └────────────────────────────────────────┘"},
         {25, "      <R> Noise    <O>perate     <D> Performance     <P>attern      <U>ref"},
     }},
    {"setting",
     Language::Pt,
     true,
     {
         {1, "                          ****  MODO DE OPERAÇÃO ****"},
         {2, "                          ---------------------------"},
         {6, "                 Padrão     Entrada      Saída BP    Saída BP+KH"},
         {20, "                    ┌─────────────── Ruído ────────────────┐"},
         {21, "                    │  Valor entre 0 e 30% :               │"},
         {22, "                    └──────────────────────────────────────┘"},
         {25, "      <R>uído      <O>peração      <D>esempenho      <P>adrão       <U>ref"},
     }},
    {"training",
     Language::En,
     true,
     {
         {3, "                           ****  TRAINING MODE ****"},
         {4, "                           ------------------------"},
         {6, "                   ┌───────────── Information ─────────────┐"},
         {7, "                   │                                       │"},
         {8, "                   │  Hidden Layer      :   5   Neurons    │"},
         {9, "                   │                                       │"},
         {10, "                   │  Iterations        :                  │"},
         {11, "                   │                                       │"},
         {12, "                   │  Training Rate     :                  │"},
         {13, "                   │                                       │"},
         {14, "                   │  Hit Rate          :  0.00  %         │"},
         {15, "                   │                                       │"},
         {16, "                   │  Quadratic Error   :                  │"},
         {17, "                   │                                       │"},
         {18, "                   │  Network Input     :                  │"},
         {19, "                   │                                       │"},
         {20, "                   └───────────────────────────────────────┘"},
         {22, "                           <ESC> - Ends the Training"},
         {23, "                           <A>   - Changes Alpha"},
     }},
    {"training",
     Language::Pt,
     true,
     {
         {3, "                        ****  MODO DE TREINAMENTO ****"},
         {4, "                        ------------------------------"},
         {6, "                   ┌───────────── Informações ─────────────┐"},
         {7, "                   │                                       │"},
         {8, "                   │  Camada Escondida  :   5   Neurônios  │"},
         {9, "                   │                                       │"},
         {10, "                   │  Nº de Iterações   :                  │"},
         {11, "                   │                                       │"},
         {12, "                   │  Taxa Treinamento  :                  │"},
         {13, "                   │                                       │"},
         {14, "                   │  Taxa de Acerto    :  0.00  %         │"},
         {15, "                   │                                       │"},
         {16, "                   │  Erro Quadrático   :                  │"},
         {17, "                   │                                       │"},
         {18, "                   │  Entrada da Rede   :                  │"},
         {19, "                   │                                       │"},
         {20, "                   └───────────────────────────────────────┘"},
         {22, "                           <ESC> - Termina o Treinamento"},
         {23, "                           <A>   - Altera o Valor de Alfa"},
     }},
    {"workbench",
     Language::En,
     true,
     {
         {1, "                       ****  THE DIGITS' WORKBENCH  ****"},
         {2, "                       ---------------------------------"},
         {3, "                                                                            Dist"},
         {4, " Digit 0"},
         {5, " []           0                                                                0"},
         {6, "              1                                                                0"},
         {7, "              2                                                                0"},
         {8, "              3                                                                0"},
         {9, "              4 No network: with --net FILE.RED the outputs                    0"},
         {10, "              5 of the network and of its competitive stage show here.         0"},
         {11, "              6                                                                0"},
         {12, "              7                                                                0"},
         {13, "              8                                                                0"},
         {14, "              9                                                                0"},
         {20, "                                       Noise :  0% (0 points)"},
         {24, "    ←→↓↑ move  RET marks  TAB/Shift+TAB digit  mouse: click, drag"},
         {25, "     <L> clear  <I>nvert  <R> noise  <N> level  <U>ref  <S>ave  ESC quits"},
     }},
    {"workbench",
     Language::Pt,
     true,
     {
         {1, "                      ****  BANCADA DOS ALGARISMOS  ****"},
         {2, "                      ----------------------------------"},
         {3, "                                                                            Dist"},
         {4, " Algarismo 0"},
         {5, " []           0                                                                0"},
         {6, "              1                                                                0"},
         {7, "              2                                                                0"},
         {8, "              3                                                                0"},
         {9, "              4 Sem rede: com --net ARQUIVO.RED as saídas                      0"},
         {10, "              5 da rede e do estágio competitivo aparecem aqui.                0"},
         {11, "              6                                                                0"},
         {12, "              7                                                                0"},
         {13, "              8                                                                0"},
         {14, "              9                                                                0"},
         {20, "                                       Ruído :  0% (0 pontos)"},
         {24, "    ←→↓↑ movem  RET marca  TAB/Shift+TAB algarismo  mouse: clique, arraste"},
         {25, "     <L>impa   <I>nverte   <R>uído   <N>ível   <U>ref   <S>alva   ESC sai"},
     }},
    {"workbench with a network",
     Language::En,
     false,
     {
         {1, "                       ****  THE DIGITS' WORKBENCH  ****"},
         {2, "                       ---------------------------------"},
         {3, "                Network outputs (BP)           BP+KH inputs                 Dist"},
         {4, " Digit 0        -1        0        +1          -2        0        +2"},
         {16, " Hidden             █████                   █████ █████                   █████"},
         {17, " neurons             1.00 -1.00 -0.99 -0.90  1.00  1.00 -1.00 -1.00 -1.00  1.00"},
         {19, " BP decision    : 0                    Uref  :  0.00  ║ on the bars"},
         {20, " BP+KH decision : 0                    Noise :  0% (0 points)"},
         {24, "    ←→↓↑ RET mouse: drawing  TAB/Shift+TAB digit  <T>rain  <Z> undo"},
         {25, "     <L> clear <I>nvert <R> noise <N> level <U>ref <S>ave <G> net  ESC quits"},
     }},
    {"workbench with a network",
     Language::Pt,
     false,
     {
         {1, "                      ****  BANCADA DOS ALGARISMOS  ****"},
         {2, "                      ----------------------------------"},
         {3, "                Saídas da rede (BP)            Entradas do BP+KH            Dist"},
         {4, " Algarismo 0    -1        0        +1          -2        0        +2"},
         {16, " Neurônios          █████                   █████ █████                   █████"},
         {17, " ocultos             1.00 -1.00 -0.99 -0.90  1.00  1.00 -1.00 -1.00 -1.00  1.00"},
         {19, " Decisão BP    : 0                     Uref  :  0.00  ║ nas barras"},
         {20, " Decisão BP+KH : 0                     Ruído :  0% (0 pontos)"},
         {24, "    ←→↓↑ RET mouse: desenho  TAB/Shift+TAB algarismo  <T>reina  <Z> desfaz"},
         {25, "     <L>impa <I>nverte <R>uído <N>ível <U>ref <S>alva <G>rava rede  ESC sai"},
     }},
    {"step panel",
     Language::En,
     false,
     {
         {1, "                       ****  THE DIGITS' WORKBENCH  ****"},
         {2, "                       ---------------------------------"},
         {3, " Net not saved  Network outputs (BP)           BP+KH inputs                 Dist"},
         {4, " Digit 0        -1        0        +1          -2        0        +2 δ output"},
         {15, " Step 1, target 0  Quadratic error 0.0016 -> 0.0016    BP: 0      BP+KH: 0"},
         {16, " Weights:    h1     h2     h3     h4     h5     h6     h7     h8     h9     h10"},
         {17, " █ ↑ big   ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀"},
         {18, " █ ↑ small ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀"},
         {19, " █ ↓ small ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀"},
         {20, " █ ↓ big   ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀"},
         {21, " black: 0  ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀"},
         {22, " output      1.00  -1.00  -0.99  -0.90   1.00   1.00  -1.00  -1.00  -1.00   1.00"},
         {23, " δ hidden   .0000 -.0000  .0000 -.0001  .0000  .0000 -.0000 -.0000  .0000  .0000"},
         {24, "    ←→↓↑ RET mouse: drawing  TAB/Shift+TAB digit  <T>rain  <Z> undo"},
         {25, "     <L> clear <I>nvert <R> noise <N> level <U>ref <S>ave <G> net  ESC quits"},
     }},
    {"step panel",
     Language::Pt,
     false,
     {
         {1, "                      ****  BANCADA DOS ALGARISMOS  ****"},
         {2, "                      ----------------------------------"},
         {3, " Rede não salva Saídas da rede (BP)            Entradas do BP+KH            Dist"},
         {4, " Algarismo 0    -1        0        +1          -2        0        +2 δ saída"},
         {15, " Passo 1, alvo 0  Erro quadrático 0.0016 -> 0.0016     BP: 0      BP+KH: 0"},
         {16, " Pesos:      h1     h2     h3     h4     h5     h6     h7     h8     h9     h10"},
         {17, " █ ↑ muito ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀"},
         {18, " █ ↑ pouco ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀"},
         {19, " █ ↓ pouco ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀"},
         {20, " █ ↓ muito ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀"},
         {21, " preto: 0  ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀▀▀▀▀"},
         {22, " saída       1.00  -1.00  -0.99  -0.90   1.00   1.00  -1.00  -1.00  -1.00   1.00"},
         {23, " δ oculto   .0000 -.0000  .0000 -.0001  .0000  .0000 -.0000 -.0000  .0000  .0000"},
         {24, "    ←→↓↑ RET mouse: desenho  TAB/Shift+TAB algarismo  <T>reina  <Z> desfaz"},
         {25, "     <L>impa <I>nverte <R>uído <N>ível <U>ref <S>alva <G>rava rede  ESC sai"},
     }},
};

// Draws each entry anew and walks through all the rows of the screen, not just the listed ones, so
// that stray text in a row nobody listed is found as well. The checks do not stop at the first
// difference: one run reports every wrong row with its screen, language and number.
TEST(ScreensInLanguages, EveryScreenCellForCell) {
  for (const Expected& e : kExpected) {
    const std::vector<std::string> drawn = Drawn(e.screen, e.language);
    // Gives the rows by number, so that the loop can tell a listed row from an unlisted one.
    std::map<int, std::string> want(e.rows.begin(), e.rows.end());
    for (int r = 1; r <= kScreenRows; ++r) {
      const auto it = want.find(r);
      // Passes over an unlisted row only on a screen that is not whole. For the English save box,
      // which is whole, rows 12 to 14 are compared with their text and rows 11 and 15 have to be
      // empty; for the step panel, row 5 is not looked at.
      if (it == want.end() && !e.whole) continue;
      // Rows count from 1 and the vector from 0. An unlisted row that gets this far is expected to
      // be empty, which fits Rows, where trailing blanks are already cut.
      EXPECT_EQ(drawn[std::size_t(r - 1)], it == want.end() ? "" : it->second)
          << e.screen << " in " << LanguageCode(e.language) << ", row " << r;
    }
  }
}

// The keys stay the same in every language; in English a question's Y
// answers yes as S does.
TEST(ScreensInLanguages, QuestionsTakeYInEnglishAlone) {
  // Some scripts hold two keys, to show that the first is ignored and not taken as an answer. In
  // Portuguese, y must do nothing and S then say yes. On the classic screens Y must do nothing,
  // and the return key then ends the question with no. Small and capital letters both occur, as y
  // and S in English and s in Portuguese.
  const struct {
    Language language;
    const char* keys;
    bool yes;
  } cases[] = {
      {Language::En, "y", true},  {Language::En, "S", true},         {Language::En, "n", false},
      {Language::Pt, "yS", true}, {Language::Classic, "Y\r", false}, {Language::Pt, "s", true},
  };
  for (const auto& c : cases) {
    // The script is the whole input. If the question ignored a key that should answer it, it would
    // ask for one more than there is, and the ScriptExhausted that follows, caught by nobody here,
    // would fail the test.
    HeadlessProgram h(c.keys);
    SetScreenLanguage(h.screen(), c.language);
    EXPECT_EQ(ConfirmOverwrite(h.console, 23, 12, 57, 14, 2, "A.RED"), c.yes) << c.keys;
    // The answer alone cannot tell whether the first of two keys was ignored: with yS in
    // Portuguese, a y taken as yes would give the right answer too. It would leave the S unread,
    // though, and one key left over would show here.
    EXPECT_EQ(h.device.KeysLeft(), 0u) << c.keys;
  }
}

}  // namespace
}  // namespace alg
