// The performance sweep on the headless device: the prompts and what they
// ask again, the two statistics files, and what the sweep leaves behind.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "base/RunError.h"
#include "console/Frames.h"
#include "console/HeadlessDevice.h"
#include "net/DataFiles.h"
#include "operation/HandNetworks.h"
#include "operation/OperationMode.h"
#include "operation/PerformanceSweep.h"
#include "support/HeadlessProgram.h"
#include "support/ScreenProbe.h"
#include "support/TempDirectory.h"

namespace alg {
namespace {

using test::HandNetwork;
using test::ReadWholeFile;
using test::RunHasAttr;
using test::TextAt;

TEST(SampleCountOf, WholeNumbersFromOneTo32767) {
  const struct {
    const char* line;
    int count;  // 0: asked again
  } cases[] = {
      {"50", 50},
      {"  7", 7},
      {"\t12 and more", 12},
      {"+3", 3},
      {"32767", 32767},
      {"1", 1},
      {"", 0},
      {"   ", 0},
      {"12abc", 0},
      {"0", 0},
      {"32768", 0},
      {"65537", 0},
      {"-5", 0},
      {"+", 0},
      {"1.5", 0},
      {"99999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SampleCountOf(c.line).value_or(0), c.count) << c.line;
}

// A sweep on the hand-made network that always decides correctly.
struct Sweep {
  explicit Sweep(std::string_view keys) : hp(keys) {
    MakeHandNetwork(hp.net, HandNetwork::Correct);
    DrawOperationScreen(hp.screen());
  }
  test::TempDirectory folder;
  test::HeadlessProgram hp;
  OperationState op;
  void Run() { PerformanceSweep(hp.program, op); }
};

// The 40 lines a sweep writes when every sample gets the same answer:
// decided at every threshold but the last for KH (its winner's net input
// is just below 1), always for BP.
std::string ExpectedLines(int count, bool kh) {
  std::string out;
  for (int m = 1; m <= 40; ++m) {
    out += FormatReal(static_cast<long double>(m) / 20.0L - 1.0L, 5, 3);
    const bool undecided = kh && m == 40;
    out += undecided ? " 0 " + std::to_string(count) + " 0\r\n" : " " + std::to_string(count) + " 0 0\r\n";
  }
  return out;
}

TEST(PerformanceSweep, AsksAgainForBadCountsAndNamesThenWritesBothFiles) {
  // Count: a blank line, 12abc, 0 and 40000 are asked again; then 1.
  // KH: an empty name, the network and the pattern file of the folder are
  // asked again. BP: the KH file, under its own name and another, is
  // asked again.
  Sweep t(
      "\r12abc\r0\r40000\r  1 extra\r"
      "\rNET.RED\rNET.PAD\rkh.txt\r"
      "kh.txt\r./kh.txt\rbp.txt\r");
  test::SaveHandNetwork(HandNetwork::Correct, "NET");
  test::WriteFile("bp.txt", "an older sweep, replaced without a question");
  t.Run();
  EXPECT_EQ(t.hp.device.KeysLeft(), 0u);
  EXPECT_EQ(ReadWholeFile("kh.txt"), ExpectedLines(1, true));
  EXPECT_EQ(ReadWholeFile("bp.txt"), ExpectedLines(1, false));
  EXPECT_EQ(ReadWholeFile("kh.txt").substr(0, 14), "-0.950 1 0 0\r\n");
  EXPECT_EQ(ReadWholeFile("NET.RED").size(), 3960u);  // untouched
  EXPECT_EQ(ReadWholeFile("NET.PAD").size(), 540u);

  // One beep of 100 ms after each step; "Fim" at the end.
  std::vector<unsigned> tones;
  for (int m = 0; m < 40; ++m) tones.insert(tones.end(), {1000u, 0u});
  EXPECT_EQ(t.hp.device.tones, tones);
  EXPECT_EQ(t.hp.device.delayed, 4000u);
  const Screen& s = t.hp.screen();
  EXPECT_EQ(TextAt(s, 25, 24, 9), "    Fim  ");
  EXPECT_TRUE(RunHasAttr(s, 25, 24, 9, 0x0F));
  EXPECT_EQ(TextAt(s, 4, 24, 21), std::string(21, ' '));  // what the header left
  EXPECT_TRUE(RunHasAttr(s, 4, 24, 21, 0x1F));

  // Uref stays at the last step's 1.00, which its status line shows, and
  // the tallies at the last step's counts.
  EXPECT_EQ(t.op.Uref.Value(), 1.0);
  EXPECT_EQ(TextAt(s, 33, 21, 14), "Uref  :  1.00 ");
  EXPECT_TRUE(RunHasAttr(s, 33, 21, 14, 0x0F));
  EXPECT_EQ(t.op.tot, 1);
  EXPECT_EQ(t.op.acer_bp + t.op.duvi_kh, 2);
}

// Names that lead to the loaded network or its patterns, or to the other
// statistics file, are asked again however they lead there: a symbolic
// link, a hard link, a link to the network named like a text file.
TEST(PerformanceSweep, AsksAgainForLinksToFilesItMustNotTouch) {
  Sweep t("1\rkh.txt\rhard.txt\rnet.txt\rkh2.txt\rklink\rbp.txt\r");
  test::SaveHandNetwork(HandNetwork::Correct, "NET");
  const std::string net = ReadWholeFile("NET.RED"), pad = ReadWholeFile("NET.PAD");
  std::filesystem::create_symlink("NET.PAD", "kh.txt");
  std::filesystem::create_hard_link("NET.PAD", "hard.txt");
  std::filesystem::create_symlink("NET.RED", "net.txt");
  std::filesystem::create_symlink("kh2.txt", "klink");  // to the KH file, not there yet
  PerformanceSweep(t.hp.program, t.op, "NET.RED");
  EXPECT_EQ(t.hp.device.KeysLeft(), 0u);
  EXPECT_EQ(ReadWholeFile("kh2.txt"), ExpectedLines(1, true));
  EXPECT_EQ(ReadWholeFile("bp.txt"), ExpectedLines(1, false));
  EXPECT_EQ(ReadWholeFile("NET.RED"), net);
  EXPECT_EQ(ReadWholeFile("NET.PAD"), pad);
}

// A hard link to another network, named as a statistics file: the sweep's
// lines take the name, the network keeps every byte.
TEST(PerformanceSweep, AHardLinkToAnotherNetworkKeepsIt) {
  Sweep t("1\rk.txt\rbp.txt\r");
  std::filesystem::create_directory("other");
  const std::string network(3960, 'n');
  test::WriteFile("other/OTHER.RED", network);
  std::filesystem::create_hard_link("other/OTHER.RED", "k.txt");
  t.Run();
  EXPECT_EQ(ReadWholeFile("k.txt"), ExpectedLines(1, true));
  EXPECT_EQ(ReadWholeFile("other/OTHER.RED"), network);
}

// The KH file is the file its name led to when it was typed: a link
// changed while the BP name is typed does not let BP name that same file.
TEST(PerformanceSweep, TheKhFileStaysWhatItsNameLedTo) {
  struct ChangingDevice : HeadlessDevice {
    using HeadlessDevice::HeadlessDevice;
    int keys = 0;
    uint8_t ReadKey(const Screen& s) override {
      // After "1\r" and "A.TXT\r": the link now leads elsewhere.
      if (++keys == 9) {
        std::filesystem::remove("A.TXT");
        std::filesystem::create_symlink("Y.TXT", "A.TXT");
      }
      return HeadlessDevice::ReadKey(s);
    }
  };
  test::TempDirectory folder;
  ChangingDevice device("1\rA.TXT\rX.TXT\rbp.txt\r");
  Console console{device};
  ResetScreen(console.screen);
  PopupStack popups;
  NetworkState net;
  MakeHandNetwork(net, HandNetwork::Correct);
  Random rng = Random::Fixed(1);
  Program program{console, popups, net, rng};
  DrawOperationScreen(console.screen);
  std::filesystem::create_symlink("X.TXT", "A.TXT");
  OperationState op;
  PerformanceSweep(program, op);
  EXPECT_EQ(device.KeysLeft(), 0u);
  EXPECT_EQ(ReadWholeFile("X.TXT"), ExpectedLines(1, true));
  EXPECT_EQ(ReadWholeFile("bp.txt"), ExpectedLines(1, false));
  EXPECT_FALSE(std::filesystem::exists("Y.TXT"));
}

// A FIFO nobody reads, named at a prompt: said in the answer's place, and
// after a key the name is asked again; the FIFO stays.
TEST(PerformanceSweep, AFifoWithoutAReaderIsSaidAndAskedAgain) {
  {
    Sweep t("1\rfifo\r");
    ASSERT_EQ(::mkfifo("fifo", 0666), 0);
    EXPECT_THROW(t.Run(), ScriptExhausted);
    EXPECT_EQ(TextAt(t.hp.screen(), 37, 24, 15), "FIFO sem leitor");
  }
  Sweep t("1\rfifo\r kh.txt\rfifo\r bp.txt\r");
  ASSERT_EQ(::mkfifo("fifo", 0666), 0);
  t.Run();
  EXPECT_EQ(t.hp.device.KeysLeft(), 0u);
  EXPECT_EQ(ReadWholeFile("kh.txt"), ExpectedLines(1, true));
  EXPECT_EQ(ReadWholeFile("bp.txt"), ExpectedLines(1, false));
  EXPECT_EQ(std::filesystem::status("fifo").type(), std::filesystem::file_type::fifo);
}

// The screen reads a FIFO without waiting for a writer: a pattern file
// that is a FIFO nobody writes stops as a file too short, not for ever.
TEST(PerformanceSweep, TheScreenReadsAFifoWithoutWaiting) {
  test::TempDirectory folder;
  test::SaveHandNetwork(HandNetwork::Correct, "NET");
  std::filesystem::remove("NET.PAD");
  ASSERT_EQ(::mkfifo("NET.PAD", 0666), 0);
  NetworkState net;
  try {
    LoadPatternFile(net, "NET.PAD", FifoWait::Refuse);  // as the screen loads it
    ADD_FAILURE() << "no run-time error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kReadPastEnd);
    EXPECT_EQ(e.detail, "NET.PAD");
  }
}

TEST(PerformanceSweep, ThePromptsOnTheMessageRow) {
  const struct {
    const char* keys;  // typed before the script runs out
    std::string row;   // row 24 from column 15 then
    int cursor;        // the cursor's column
  } cases[] = {
      {"", "total digitos amostra?     ", 37},           {"12abc", "total digitos amostra?12abc", 42},
      {"12abc\r", "total digitos amostra?     ", 37},    {"1000\r", "nome do arq. saida KH?     ", 37},
      {"1000\rkh\r", "nome do arq. saida BP?     ", 37}, {"1000\rkh\rkh\r", "nome do arq. saida BP?     ", 37},
  };
  for (const auto& c : cases) {
    Sweep t(c.keys);
    EXPECT_THROW(t.Run(), ScriptExhausted) << c.keys;
    const Screen& s = t.hp.screen();
    EXPECT_EQ(TextAt(s, 15, 24, int(c.row.size())), c.row) << c.keys;
    EXPECT_TRUE(RunHasAttr(s, 15, 24, 22, 0x0F)) << c.keys;
    EXPECT_EQ(CursorColumn(s), c.cursor) << c.keys;
    EXPECT_EQ(CursorRow(s), 24) << c.keys;
    EXPECT_FALSE(std::filesystem::exists("kh")) << c.keys;
  }
}

// A name that cannot be written, a folder or one in a folder not there,
// is said in the error box over the grids; after a key the grids are back
// and the name is asked again.
TEST(PerformanceSweep, ANameThatCannotBeWrittenIsSaidAndAskedAgain) {
  const struct {
    const char* name;
    const char* box;
  } cases[] = {
      {".", "Erro ao gravar . (codigo 5: acesso negado)"},
      {"dir", "Erro ao gravar dir (codigo 5: acesso negado)"},
      {"nodir/kh", "Erro ao gravar nodir/kh (codigo 3: caminho nao encontrado)"},
  };
  for (const auto& c : cases) {
    for (const char* prompt : {"KH", "BP"}) {
      SCOPED_TRACE(std::string(c.name) + " at " + prompt);
      const bool atKh = prompt == std::string("KH");
      const std::string before = std::string("3\r") + (atKh ? "" : "kh\r") + c.name + "\r";
      {
        Sweep t(before);
        std::filesystem::create_directory("dir");
        const std::vector<uint8_t> grids = [&] {
          SetWindow(t.hp.screen(), 1, 12, 80, 14);
          return SaveRect(t.hp.screen());
        }();
        EXPECT_THROW(t.Run(), ScriptExhausted);
        const std::string row = TextAt(t.hp.screen(), 1, 13, 80);
        EXPECT_NE(row.find(c.box), std::string::npos) << row;
        Sweep again(before + " " + (atKh ? "kh\rbp\r" : "bp\r"));
        std::filesystem::create_directory("dir");
        again.Run();
        EXPECT_EQ(again.hp.device.KeysLeft(), 0u);
        SetWindow(again.hp.screen(), 1, 12, 80, 14);
        EXPECT_EQ(SaveRect(again.hp.screen()), grids);
        EXPECT_EQ(ReadWholeFile("kh"), ExpectedLines(3, true));
        EXPECT_EQ(ReadWholeFile("bp"), ExpectedLines(3, false));
        EXPECT_TRUE(std::filesystem::is_directory("dir"));
      }
    }
  }
}

// The lines go to NAME.partial until the end: a BP name whose partial
// file is the KH file is asked again.
TEST(PerformanceSweep, ABpNameWhosePartialFileIsTheKhFileIsAskedAgain) {
  Sweep t("1\rx.partial\rx\rbp\r");
  t.Run();
  EXPECT_EQ(t.hp.device.KeysLeft(), 0u);
  EXPECT_EQ(ReadWholeFile("x.partial"), ExpectedLines(1, true));
  EXPECT_EQ(ReadWholeFile("bp"), ExpectedLines(1, false));
  EXPECT_FALSE(std::filesystem::exists("x"));
}

// What was written before a failed write is kept in the partial file.
TEST(PerformanceSweep, AFileThatCannotBeWrittenStopsAndKeepsWhatWasWritten) {
  {
    Sweep t("3\rkh\r/dev/full\r");
    try {
      t.Run();
      FAIL() << "no run-time error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, 101);
      EXPECT_EQ(e.detail, "/dev/full");
    }
    EXPECT_FALSE(std::filesystem::exists("kh"));
    EXPECT_EQ(ReadWholeFile("kh.partial"), "-0.950 3 0 0\r\n");
  }
}

// Both statistics files replaced by another program while the sweep ran:
// the newer files are kept, the lines go beside them, a box says where
// for each, and the sweep ends as it does after a save.
TEST(PerformanceSweep, FilesReplacedMeanwhileAreKeptAndTheScreenGoesOn) {
  test::TempDirectory folder;
  test::WriteFile("kh.txt", "old");
  test::WriteFile("bp.txt", "old");
  struct Replacing : HeadlessDevice {
    using HeadlessDevice::HeadlessDevice;
    std::vector<std::string> boxes;  // row 13 whenever a key was read under a box of a kept file
    bool KeyPressed(const Screen& s) override {
      if (std::filesystem::exists("kh.txt.partial") && !std::filesystem::exists("newer")) {
        for (const char* name : {"kh.txt", "bp.txt"}) {
          test::WriteFile("newer", std::string("newer ") + name);
          std::filesystem::copy_file("newer", "copy");
          std::filesystem::rename("copy", name);
        }
      }
      return HeadlessDevice::KeyPressed(s);
    }
    uint8_t ReadKey(const Screen& s) override {
      if (const std::string row = TextAt(s, 1, 13, 80); row.find("mudou") != std::string::npos) boxes.push_back(row);
      return HeadlessDevice::ReadKey(s);
    }
  } d("1\rkh.txt\rbp.txt\rxy");
  test::HeadlessProgram hp;
  MakeHandNetwork(hp.net, HandNetwork::Correct);
  Console c(d);
  ResetScreen(c.screen);
  DrawOperationScreen(c.screen);
  Program p{c, hp.popups, hp.net, hp.rng};
  OperationState op;
  PerformanceSweep(p, op);
  EXPECT_EQ(d.KeysLeft(), 0u);
  EXPECT_EQ(ReadWholeFile("kh.txt"), "newer kh.txt");
  EXPECT_EQ(ReadWholeFile("bp.txt"), "newer bp.txt");
  EXPECT_EQ(ReadWholeFile("kh.txt.1"), ExpectedLines(1, true));
  EXPECT_EQ(ReadWholeFile("bp.txt.1"), ExpectedLines(1, false));
  ASSERT_EQ(d.boxes.size(), 2u);
  EXPECT_NE(d.boxes[0].find("kh.txt mudou; gravado em kh.txt.1"), std::string::npos) << d.boxes[0];
  EXPECT_NE(d.boxes[1].find("bp.txt mudou; gravado em bp.txt.1"), std::string::npos) << d.boxes[1];
  EXPECT_EQ(TextAt(c.screen, 25, 24, 9), "    Fim  ");
}

TEST(PerformanceSweep, NamesAreCutToTwelveCharacters) {
  Sweep t("2\rABCDEFGHIJKLMNOP\rB\r");
  t.Run();
  EXPECT_EQ(ReadWholeFile("ABCDEFGHIJKL"), ExpectedLines(2, true));
}

TEST(PerformanceSweep, AnInteractiveTestAfterItGoesOnFromTheLastStep) {
  // At Uref 1.00 the competitive stage does not decide: the sweep's last
  // step counted one undecided sample, the test one more.
  Sweep t("1\rkh\rbp\r3\x1bx");
  t.Run();
  InteractiveTest(t.hp.program, t.op);
  EXPECT_EQ(TextAt(t.hp.screen(), 15, 24, 50), "acer=2 duvi=0 errobp=0 acer=0 duvi=2 errok=0 tot=2");
}

}  // namespace
}  // namespace alg
