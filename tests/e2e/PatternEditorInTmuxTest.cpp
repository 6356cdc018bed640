// Menu item 1 in a real terminal: draw, finish the ten digits, save, and
// find the pattern file on disk; then refuse an overwrite and save under
// another name.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/TmuxSession.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

// Terminal colour numbers of the cells' backgrounds.
constexpr int kRed = 1, kBlue = 4, kGrey = 7;

const std::string kEditorTitle = "***   ENTRAR COM OS PADROES DOS NUMEROS   ***";
const std::string kDialogTop = "┌ Salve padrao no arquivo ┐";

bool ShowsMenu(const Capture& c) { return c.Text(36, 10, 8) == " Opçòes "; }
bool ShowsEditor(const Capture& c) { return c.Text(18, 1, 45) == kEditorTitle; }
bool PromptsFor(const Capture& c, int digit) {
  return c.Text(23, 25, 35) == "Entre com o padrao do algarismo '" + std::to_string(digit) + "'";
}
bool ShowsDialog(const Capture& c) { return c.Text(27, 12, 27) == kDialogTop; }

// The background of cell (row, column) of digit d, both of its halves.
int CellBackground(const Capture& c, int d, int row, int column) {
  const int x = 15 * (d % 5) + 2 * column + 2, y = row + 3 + 10 * (d / 5);
  return c.At(x, y).bg == c.At(x + 1, y).bg ? c.At(x, y).bg : -2;
}

std::string FileIn(const TmuxSession& t, const std::string& name) {
  return test::ReadWholeFile(t.folder() + "/" + name);
}

// From the menu: the editor, the ten digits finished with TAB (after
// whatever `draw` does on digit 0), the dialog open.
void TenDigitsToTheDialog(TmuxSession& t, const std::vector<std::string>& draw) {
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return ShowsEditor(c) && PromptsFor(c, 0); }, "the editor on digit 0"));
  if (!draw.empty()) t.Keys(draw);
  for (int d = 0; d < 10; ++d) t.Keys({"Tab"});
  ASSERT_TRUE(t.WaitFor(ShowsDialog, "the save dialog"));
}

TEST(PatternEditorInTmux, DrawSaveThenRefuseAnOverwrite) {
  TmuxSession t;
  t.Start();
  ASSERT_TRUE(t.WaitForText(22, 5, " Trabalho Pråtico de Redes Neurais "));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu"));

  // Digit 0: ink on row 1 columns 1 and 2 and on row 2 column 2 (elements
  // 1, 2 and 8); the cursor ends on row 3 column 3 after M and P.
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsEditor, "the editor"));
  t.Keys({"Enter", "Right", "Enter", "Down", "Enter", "M", "P"});
  ASSERT_TRUE(t.WaitFor(
      [](const Capture& c) { return CellBackground(c, 0, 3, 3) == kBlue && CellBackground(c, 0, 2, 2) == kGrey; },
      "the cursor on row 3, column 3"));
  {
    const Capture c = t.Screen();
    EXPECT_EQ(CellBackground(c, 0, 1, 1), kGrey);
    EXPECT_EQ(CellBackground(c, 0, 1, 2), kGrey);
    EXPECT_EQ(CellBackground(c, 0, 2, 1), kRed);
    EXPECT_EQ(CellBackground(c, 9, 9, 6), kRed);
  }
  // Digit 1: ink on row 9 column 1 (element 49), reached by Up.
  t.Keys({"Tab"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return PromptsFor(c, 1); }, "the prompt for 1"));
  t.Keys({"Up", "Enter"});
  for (int d = 1; d < 10; ++d) t.Keys({"Tab"});
  ASSERT_TRUE(t.WaitFor(ShowsDialog, "the save dialog"));
  t.Keys({"-l", "NUMEROS"});
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu after saving"));

  std::string expected(540, '\xFF');
  for (int k : {1, 2, 8}) expected[std::size_t(k - 1)] = '\x01';
  expected[54 + 48] = '\x01';
  EXPECT_EQ(FileIn(t, "NUMEROS.pad"), expected);

  // Again, onto the same name: the question shows whole; N starts the
  // dialog again, and another name gets the ten empty digits.
  TenDigitsToTheDialog(t, {});
  t.Keys({"-l", "NUMEROS"});
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForText(25, 13, "OVERWRITE NUMEROS.pad ? (S/N)"));
  t.Keys({"n"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return ShowsDialog(c) && c.Text(28, 13, 25) == std::string(25, ' '); },
                        "the dialog with an empty line again"));
  t.Keys({"-l", "OUTRO"});
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu after the second save"));
  EXPECT_EQ(FileIn(t, "OUTRO.pad"), std::string(540, '\xFF'));
  EXPECT_EQ(FileIn(t, "NUMEROS.pad"), expected);

  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

// Alt+m (ESC and m at once) is no ESC: the editor goes on with the drawing
// and saves it.
TEST(PatternEditorInTmux, AltKeysKeepTheDrawing) {
  TmuxSession t;
  t.Start();
  ASSERT_TRUE(t.WaitForText(22, 5, " Trabalho Pråtico de Redes Neurais "));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return ShowsEditor(c) && PromptsFor(c, 0); }, "the editor on digit 0"));
  t.Keys({"Enter", "M-m", "M-x", "Right", "Enter"});
  ASSERT_TRUE(t.WaitFor(
      [](const Capture& c) {
        return ShowsEditor(c) && CellBackground(c, 0, 1, 1) == kGrey && CellBackground(c, 0, 1, 2) == kGrey;
      },
      "two ink cells on digit 0"));
  for (int d = 0; d < 10; ++d) t.Keys({"Tab"});
  ASSERT_TRUE(t.WaitFor(ShowsDialog, "the save dialog"));
  t.Keys({"-l", "ALT"});
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu after saving"));
  std::string expected(540, '\xFF');
  expected[0] = expected[1] = '\x01';
  EXPECT_EQ(FileIn(t, "ALT.pad"), expected);
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

// A save that fails keeps the digits: the message, a key, another name.
TEST(PatternEditorInTmux, FailedSaveAsksForAnotherName) {
  TmuxSession t;
  t.Start();
  ASSERT_TRUE(t.WaitForText(22, 5, " Trabalho Pråtico de Redes Neurais "));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu"));
  TenDigitsToTheDialog(t, {"Enter"});
  std::filesystem::create_symlink("nada/x.pad", t.folder() + "/PERDIDO.pad");  // into a folder not there
  t.Keys({"-l", "PERDIDO"});
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForText(9, 13, "Erro ao gravar PERDIDO.pad (codigo 3: caminho nao encontrado)"));
  t.Keys({"Up"});
  ASSERT_TRUE(t.WaitFor(ShowsDialog, "the dialog again"));
  t.Keys({"-l", "BOM"});
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu after saving"));
  std::string expected(540, '\xFF');
  expected[0] = '\x01';
  EXPECT_EQ(FileIn(t, "BOM.pad"), expected);
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

}  // namespace
}  // namespace alg::e2e
