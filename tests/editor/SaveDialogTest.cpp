#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "console/FilePicker.h"
#include "console/Frames.h"
#include "console/Prompts.h"
#include "console/ScreenTexts.h"
#include "net/DataFiles.h"
#include "support/HeadlessProgram.h"
#include "support/ScreenProbe.h"
#include "support/TempDirectory.h"
#include "support/Unprivileged.h"

namespace alg {
namespace {

using namespace std::string_literals;
using test::AttrAt;
using test::HeadlessProgram;

// The dialog saving the patterns, as the pattern editor has it do.
SaveJob SavingPatternsOf(HeadlessProgram& p) {
  return {"pattern", {}, [&p] { return PatternFileBytes(p.net); }};
}
using test::ReadWholeFile;
using test::RunHasAttr;
using test::TempDirectory;
using test::TextAt;
using test::WriteFile;

std::string Repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// Digit d's pattern has ink in its first d + 1 elements, so that every
// record of the file is different.
void DrawStairs(NetworkState& net) {
  for (std::size_t d = 0; d < 10; ++d)
    for (std::size_t k = 0; k < 54; ++k) net.patterns[d][k] = k <= d ? kInk : kBackground;
}

// A screen of distinct cells, to see what a box covers and gives back.
void FillScreen(Screen& s) {
  for (int i = 0; i < 80 * 25; ++i) s.cells[std::size_t(i)] = Cell{uint8_t('a' + i % 26), 0x07};
}

std::vector<std::string> FilesHere() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SavePatternsDialog, InvalidBasesOnlyClearTheLine) {
  const struct {
    const char* name;
    std::string keys;
  } cases[] = {
      {"empty line", "\r"},
      {"ESC on an empty line", "\x1b"},
      {"a dot", "A.B\r"},
      {"only a dot", ".\r"},
      {"nine characters", "NOVELETRA\r"},
      {"ten characters", "DEZLETRAS1\r"},
      {"eleven typed, ten kept", "ONZELETRAS12\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory dir;
    HeadlessProgram p(c.keys + "OK\r");
    DrawStairs(p.net);
    SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p));
    EXPECT_EQ(FilesHere(), std::vector<std::string>{"OK.pad"});
    EXPECT_EQ(ReadWholeFile("OK.pad"), PatternFileBytes(p.net));
    EXPECT_EQ(TextAt(p.screen(), 28, 13, 25), "OK" + std::string(23, ' '));
    EXPECT_TRUE(RunHasAttr(p.screen(), 28, 13, 25, 0x1F));
    EXPECT_EQ(p.device.KeysLeft(), 0u);
  }
}

// The file goes to the current folder: a name with a slash is no base
// name, even where the folder it names is there.
TEST(SavePatternsDialog, ASlashOnlyClearsTheLine) {
  TempDirectory dir;
  std::filesystem::create_directory("sub");
  HeadlessProgram p("sub/X\rOK\r");
  SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p));
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"OK.pad", "sub"}));
  EXPECT_TRUE(std::filesystem::is_empty("sub"));
}

TEST(SavePatternsDialog, AcceptedBasesGetTheExtension) {
  const struct {
    const char* name;
    std::string keys;
    std::string file;  // as the file system has it
  } cases[] = {
      {"eight characters", "OITOCHAR\r", "OITOCHAR.pad"},
      {"ESC keeps what was typed", "NUMEROS\x1b", "NUMEROS.pad"},
      {"backspace mends a typo", "NUMX\bEROS\r", "NUMEROS.pad"},
      {"code page 437 name stored as UTF-8", "d\x82\r", "d\xC3\xA9.pad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory dir;
    HeadlessProgram p(c.keys);
    DrawStairs(p.net);
    SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p));
    EXPECT_EQ(FilesHere(), std::vector<std::string>{c.file});
    EXPECT_EQ(ReadWholeFile(c.file), PatternFileBytes(p.net));
  }
  // The picker lists that name again as it was typed.
  TempDirectory dir;
  HeadlessProgram p("d\x82\r");
  SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p));
  ASSERT_EQ(FindFiles("PAD").size(), 1u);
  EXPECT_EQ(FindFiles("PAD")[0].shown, "d\x82.pad");
}

// On a Portuguese screen the cells are code page 860: a typed ã (0x84
// there) names the file in UTF-8 as ã, and the picker shows it as typed.
TEST(SavePatternsDialog, APortugueseScreensNameIsItsCodePages) {
  TempDirectory dir;
  HeadlessProgram p("S\x84O\r");
  SetScreenLanguage(p.screen(), Language::Pt);
  SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p));
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"S\xC3\xA3O.pad"});
  ASSERT_EQ(FindFiles("PAD", CodePage::Cp860).size(), 1u);
  EXPECT_EQ(FindFiles("PAD", CodePage::Cp860)[0].shown, "S\x84O.pad");
  // The default screens' cells hold no ã: their list leaves the file out.
  EXPECT_TRUE(FindFiles("PAD").empty());
}

TEST(SavePatternsDialog, TitledBoxAroundTheLine) {
  TempDirectory dir;
  HeadlessProgram p("NUM");
  FillScreen(p.screen());
  EXPECT_THROW(SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p)), ScriptExhausted);
  const Screen& s = p.screen();
  EXPECT_EQ(TextAt(s, 26, 12, 29), "v┌ Salve padrao no arquivo ┐x");
  EXPECT_EQ(TextAt(s, 27, 13, 27), "│NUM" + std::string(22, ' ') + "│");
  EXPECT_EQ(TextAt(s, 27, 14, 27), "└" + Repeat("─", 25) + "┘");
  EXPECT_TRUE(RunHasAttr(s, 27, 12, 27, 0x1F));
  EXPECT_TRUE(RunHasAttr(s, 27, 13, 27, 0x1F));
  EXPECT_EQ(test::WindowOf(s), "(28,13)-(52,13)");
}

// The overwrite question is shown whole, in a box that keeps the dialog's
// centre and grows with the name.
TEST(SavePatternsDialog, OverwriteQuestionShownWhole) {
  const struct {
    std::string base;
    int left, right;  // absolute columns of the question's box
  } cases[] = {
      {"AB", 27, 53},
      {"VELHO", 25, 54},
      {"OITOCHAR", 24, 56},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    TempDirectory dir;
    WriteFile(c.base + ".pad", "old");
    HeadlessProgram p(c.base + "\r");
    FillScreen(p.screen());
    EXPECT_THROW(SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p)), ScriptExhausted);
    const Screen& s = p.screen();
    const int width = c.right - c.left + 1;
    const std::string question = "OVERWRITE " + c.base + ".pad ? (S/N)";
    EXPECT_EQ(TextAt(s, c.left, 12, width), "┌" + Repeat("─", width - 2) + "┐");
    EXPECT_EQ(TextAt(s, c.left, 13, width),
              "│" + question + std::string(std::size_t(width - 2) - question.size(), ' ') + "│");
    EXPECT_TRUE(RunHasAttr(s, c.left + 1, 13, int(question.size()), 0x1F));
    EXPECT_EQ(AttrAt(s, c.right - 1, 13), 0x11);
    EXPECT_EQ(AttrAt(s, c.left - 1, 13), 0x07);
    EXPECT_EQ(AttrAt(s, c.right + 1, 13), 0x07);
  }
}

TEST(SavePatternsDialog, RefusedOverwriteStartsAgain) {
  TempDirectory dir;
  WriteFile("OITOCHAR.pad", "old");
  HeadlessProgram p("OITOCHAR\rxn");
  FillScreen(p.screen());
  const Screen before = p.screen();
  EXPECT_THROW(SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p)), ScriptExhausted);
  const Screen& s = p.screen();
  // The titled box with an empty line again, and what the wider question
  // box covered given back.
  EXPECT_EQ(TextAt(s, 27, 12, 27), "┌ Salve padrao no arquivo ┐");
  EXPECT_EQ(TextAt(s, 28, 13, 25), std::string(25, ' '));
  for (int row = 12; row <= 14; ++row)
    for (int col : {24, 25, 26, 54, 55, 56})
      EXPECT_EQ(s.At(col - 1, row - 1), before.At(col - 1, row - 1)) << col << "," << row;
  EXPECT_EQ(ReadWholeFile("OITOCHAR.pad"), "old");

  // Then yes replaces the file; another name after a no leaves it alone.
  {
    HeadlessProgram yes("OITOCHAR\rS");
    DrawStairs(yes.net);
    SavePatternsDialog(yes.console, ".pad", SavingPatternsOf(yes));
    EXPECT_EQ(ReadWholeFile("OITOCHAR.pad"), PatternFileBytes(yes.net));
  }
  WriteFile("VELHO.pad", "old");
  HeadlessProgram no("VELHO\r\rNOVO\r");
  SavePatternsDialog(no.console, ".pad", SavingPatternsOf(no));
  EXPECT_EQ(ReadWholeFile("VELHO.pad"), "old");
  EXPECT_EQ(ReadWholeFile("NOVO.pad").size(), 540u);
}

TEST(SavePatternsDialog, FailedSaveIsShownAndAsksAgain) {
  const struct {
    const char* name;
    std::string keys;     // up to the failure's message
    std::string message;  // shown in the interior from its first column
    int left;             // absolute column of the message box
  } cases[] = {
      {"a folder of that name, refused before any question", "PASTA\r",
       "Erro ao gravar PASTA.pad (codigo 5: acesso negado)", 14},
      {"the longest message: a link into a folder that does not exist, eight characters", "LOSTLINK\r",
       "Erro ao gravar LOSTLINK.pad (codigo 3: caminho nao encontrado)", 8},
      {"two names in other cases", "two\r", "Erro ao gravar two.pad (codigo 2: arquivo nao encontrado)", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory dir;
    std::filesystem::create_directory("PASTA.pad");
    std::filesystem::create_symlink("nada/x.pad", "LOSTLINK.pad");
    WriteFile("Two.pad");
    WriteFile("TWO.pad");
    {
      HeadlessProgram p(c.keys);
      FillScreen(p.screen());
      EXPECT_THROW(SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p)), ScriptExhausted);
      const Screen& s = p.screen();
      const std::string shown = TextAt(s, c.left + 1, 13, int(c.message.size()));
      EXPECT_EQ(shown, c.message);
      EXPECT_EQ(TextAt(s, c.left, 12, 1), "┌");
      EXPECT_EQ(TextAt(s, c.left + int(c.message.size()) + 2, 12, 1), "┐");
      EXPECT_EQ(AttrAt(s, c.left + 1 + int(c.message.size()), 13), 0x11);
    }
    // Any key, an arrow's two bytes included, brings the dialog back.
    HeadlessProgram p(c.keys + "\0H"s + "BOM\r");
    DrawStairs(p.net);
    SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p));
    EXPECT_EQ(ReadWholeFile("BOM.pad"), PatternFileBytes(p.net));
    EXPECT_TRUE(std::filesystem::is_directory("PASTA.pad"));
    EXPECT_EQ(p.device.KeysLeft(), 0u);
  }
}

// A file replaced by another program while the dialog asked is kept, the
// patterns go beside it, the box says where, and after a key the dialog
// is left as after a save.
TEST(SavePatternsDialog, AFileReplacedMeanwhileIsKeptAndTheSaveSaid) {
  TempDirectory dir;
  WriteFile("M.pad", "old");
  const auto replacingFirst = [](HeadlessProgram& p) {
    SaveJob job = SavingPatternsOf(p);
    job.bytes = [&p] {
      WriteFile("newer", "someone else's");
      std::filesystem::rename("newer", "M.pad");
      return PatternFileBytes(p.net);
    };
    return job;
  };
  {
    HeadlessProgram p("M\rS");
    EXPECT_THROW(SavePatternsDialog(p.console, ".pad", replacingFirst(p)), ScriptExhausted);
    const std::string said = "M.pad mudou; gravado em M.pad.1";
    EXPECT_EQ(TextAt(p.screen(), 24, 13, int(said.size())), said);
  }
  EXPECT_EQ(ReadWholeFile("M.pad"), "someone else's");
  HeadlessProgram p("M\rSx");
  DrawStairs(p.net);
  SavePatternsDialog(p.console, ".pad", replacingFirst(p));
  EXPECT_EQ(p.device.KeysLeft(), 0u);
  EXPECT_EQ(ReadWholeFile("M.pad.2"), PatternFileBytes(p.net));
}

// In a shared folder the user may not write, their own file there can
// still be saved over, and the dialog is left.
TEST(SavePatternsDialog, SavesOverAWritableFileInAFolderThatIsNot) {
  TempDirectory dir;
  WriteFile("MINE.pad", "old");
  std::filesystem::permissions("MINE.pad", std::filesystem::perms(0666));
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  const std::string skipped = test::RunUnprivileged(dir.path(), [] {
    HeadlessProgram p("MINE\rS");
    DrawStairs(p.net);
    SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p));
    EXPECT_EQ(FilesHere(), std::vector<std::string>{"MINE.pad"});
    EXPECT_EQ(ReadWholeFile("MINE.pad"), PatternFileBytes(p.net));
  });
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// The guard sees through links: a pattern file's name that leads to a
// network is refused as a failed save is, and the question before an
// overwrite names the file a link would really replace.
TEST(SavePatternsDialog, LinksAreJudgedByWhatTheyLeadTo) {
  TempDirectory dir;
  const std::string network(3960, 'n');
  WriteFile("DIGITOS.RED", network);
  std::filesystem::create_symlink("DIGITOS.RED", "Q.pad");
  {
    HeadlessProgram p("Q\r");
    EXPECT_THROW(SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p)), ScriptExhausted);
    EXPECT_EQ(TextAt(p.screen(), 17, 13, 46), "Erro ao gravar Q.pad (codigo 5: acesso negado)");
  }
  EXPECT_EQ(ReadWholeFile("DIGITOS.RED"), network);

  std::filesystem::create_directory("nets");
  WriteFile("nets/OLD.pad", "old");
  std::filesystem::create_symlink("nets/OLD.pad", "N.pad");
  HeadlessProgram p("N\r");
  DrawStairs(p.net);
  EXPECT_THROW(SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p)), ScriptExhausted);
  EXPECT_EQ(TextAt(p.screen(), 25, 13, 30), "OVERWRITE nets/OLD.pad ? (S/N)");
  HeadlessProgram yes("N\rs");
  DrawStairs(yes.net);
  SavePatternsDialog(yes.console, ".pad", SavingPatternsOf(yes));
  EXPECT_EQ(ReadWholeFile("nets/OLD.pad"), PatternFileBytes(yes.net));
  EXPECT_TRUE(std::filesystem::is_symlink("N.pad"));
}

// A FIFO nobody reads: waiting would hold a screen no key can leave, so
// the dialog says so and asks again.
TEST(SavePatternsDialog, AFifoWithoutAReaderIsSaidAndAskedAgain) {
  TempDirectory dir;
  ASSERT_EQ(::mkfifo("F.pad", 0666), 0);
  {
    HeadlessProgram p("F\r");
    EXPECT_THROW(SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p)), ScriptExhausted);
    EXPECT_EQ(TextAt(p.screen(), 21, 13, 38), "Erro ao gravar F.pad (FIFO sem leitor)");
  }
  HeadlessProgram p("F\r OK\r");
  DrawStairs(p.net);
  SavePatternsDialog(p.console, ".pad", SavingPatternsOf(p));
  EXPECT_EQ(ReadWholeFile("OK.pad"), PatternFileBytes(p.net));
  EXPECT_EQ(std::filesystem::status("F.pad").type(), std::filesystem::file_type::fifo);
}

}  // namespace
}  // namespace alg
