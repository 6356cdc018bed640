// Menu item 3 in a real terminal, on a network trained in the set-up from
// the bundled digits: the noise setting, a few digits and their tallies,
// then a sweep of 50 samples a threshold into two files.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>

#include "e2e/TmuxSession.h"
#include "net/DataFiles.h"
#include "net/Training.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kRed = 1, kGrey = 7;

// A whole training run on the bundled digits, saved beside them in folder.
NetworkState TrainedNetwork(const std::string& folder) {
  NetworkState net;
  LoadDataFile(net, ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.pad");
  Random rng = Random::Fixed(11);
  TrainingState t = StartTraining(net, rng, 10);
  while (!TrainingDone(t)) {
    TrainIteration(net, rng, t);
    AdvanceIteration(t);
  }
  SaveDataFile(net, folder + "/DIGITOS.RED");
  SaveDataFile(net, folder + "/DIGITOS.PAD");
  return net;
}

bool ShowsOperation(const Capture& c) { return c.Text(26, 1, 27) == "****  MODO DE OPERACAO ****"; }

// The statistics file's 40 lines: thresholds -0.950 .. 1.000, CR LF ended,
// the three counts adding up to count.
void ExpectStatistics(const std::string& bytes, int count, const std::string& what) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << what << ": something after the last line end";
  ASSERT_EQ(lines.size(), 40u) << what;
  for (int m = 1; m <= 40; ++m) {
    std::istringstream in(lines[std::size_t(m - 1)]);
    std::string uref;
    int correct = -1, undecided = -1, wrong = -1;
    in >> uref >> correct >> undecided >> wrong;
    char want[16];
    std::snprintf(want, sizeof want, "%.3f", (m - 20) * 0.05);
    EXPECT_EQ(uref, want) << what << " line " << m;
    EXPECT_EQ(correct + undecided + wrong, count) << what << " line " << m;
    EXPECT_TRUE(correct >= 0 && undecided >= 0 && wrong >= 0) << what << " line " << m;
  }
  EXPECT_EQ(lines.front().substr(0, 7), "-0.950 ") << what;
  EXPECT_EQ(lines[19].substr(0, 6), "0.000 ") << what;
  EXPECT_EQ(lines.back().substr(0, 6), "1.000 ") << what;
}

TEST(OperationInTmux, NoisyDigitsThenASweepIntoTwoFiles) {
  TmuxSession t;
  const NetworkState net = TrainedNetwork(t.folder());
  t.Start();
  ASSERT_TRUE(t.WaitForText(22, 5, " Trabalho Pråtico de Redes Neurais "));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
  t.Keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(t.WaitForText(29, 3, "DIGITOS.RED"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsOperation, "the operation screen"));

  t.Keys({"r", "20", "Enter"});
  ASSERT_TRUE(t.WaitForText(33, 20, "Ruido : 20%"));
  t.Keys({"o", "3", "7", "x", "1"});
  ASSERT_TRUE(t.WaitFor(
      [&](const Capture& c) {
        // Grid 1 shows the clean 1.
        for (int k = 0; k < 54; ++k) {
          const int x = 13 + 2 * (k % 6) + 1, y = k / 6 + 9;
          if (c.At(x, y).bg != (net.patterns[1][k] == kInk ? kGrey : kRed)) return false;
        }
        return c.Text(32, 24, 16) == "MODO DE OPERACAO";
      },
      "the clean 1 on grid 1 under the test's header"));
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor(
      [](const Capture& c) {
        static const std::regex tallies("acer=\\d duvi=\\d errobp=\\d acer=\\d duvi=\\d errok=\\d tot=3 *");
        return std::regex_match(c.Text(15, 24, 60), tallies);
      },
      "the tallies of three digits"));

  t.Keys({"d"});
  ASSERT_TRUE(t.WaitForText(15, 24, "total digitos amostra?"));
  t.Keys({"50", "Enter"});
  ASSERT_TRUE(t.WaitForText(15, 24, "nome do arq. saida KH?  "));
  t.Keys({"kh.txt", "Enter"});
  ASSERT_TRUE(t.WaitForText(15, 24, "nome do arq. saida BP?  "));
  t.Keys({"bp.txt", "Enter"});
  ASSERT_TRUE(t.WaitForText(31, 24, "MODO DE DESEMPENHO"));
  // 40 steps of a beep and 100 ms: the row is clear again at the end.
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Text(1, 24, 80) == std::string(80, ' '); },
                        "the end of the sweep", std::chrono::seconds(30)));
  ExpectStatistics(test::ReadWholeFile(t.folder() + "/kh.txt"), 50, "kh.txt");
  ExpectStatistics(test::ReadWholeFile(t.folder() + "/bp.txt"), 50, "bp.txt");
  EXPECT_FALSE(fs::exists(t.folder() + "/kh.txt.partial") || fs::exists(t.folder() + "/bp.txt.partial"));

  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

// The screen's sweep, as the first thing after entering the operation
// screen of a program started with --seed, writes what the sweep command
// writes with that seed, byte for byte.
TEST(OperationInTmux, TheScreensSweepIsTheCommandsWithTheSameSeed) {
  TmuxSession t;
  TrainedNetwork(t.folder());
  t.Start("tmux-256color", {}, "--seed 5");
  ASSERT_TRUE(t.WaitForText(22, 5, " Trabalho Pråtico de Redes Neurais "));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
  t.Keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(t.WaitForText(29, 3, "DIGITOS.RED"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsOperation, "the operation screen"));
  t.Keys({"r", "20", "Enter", "d"});
  ASSERT_TRUE(t.WaitForText(15, 24, "total digitos amostra?"));
  t.Keys({"50", "Enter"});
  ASSERT_TRUE(t.WaitForText(15, 24, "nome do arq. saida KH?  "));
  t.Keys({"kh.txt", "Enter"});
  ASSERT_TRUE(t.WaitForText(15, 24, "nome do arq. saida BP?  "));
  t.Keys({"bp.txt", "Enter"});
  ASSERT_TRUE(t.WaitForText(31, 24, "MODO DE DESEMPENHO"));
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Text(1, 24, 80) == std::string(80, ' '); },
                        "the end of the sweep", std::chrono::seconds(30)));
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();

  const std::string f = t.folder() + "/";
  const CommandResult r = RunCommand({ALGARISMOS_BINARY, "sweep", "--net", f + "DIGITOS.RED", "--noise", "20",
                                      "--samples", "50", "--seed", "5", "--kh", f + "kh2.txt", "--bp", f + "bp2.txt"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(test::ReadWholeFile(f + "kh.txt"), test::ReadWholeFile(f + "kh2.txt"));
  EXPECT_EQ(test::ReadWholeFile(f + "bp.txt"), test::ReadWholeFile(f + "bp2.txt"));
  EXPECT_GT(test::ReadWholeFile(f + "kh.txt").size(), 40u * 8);  // 40 lines, not two empty files
}

// A network without its pattern file: the run-time error's line, on a
// terminal given back in its ordinary settings.
// A network without a pattern file of its name (TRAINED.RED of a train
// run) keeps the program: the error box says why, the user picks the
// pattern file, and ESC in that list is back to the menu.
TEST(OperationInTmux, AMissingPatternFileIsSaidAndPicked) {
  TmuxSession t;
  TrainedNetwork(t.folder());
  std::rename((t.folder() + "/DIGITOS.PAD").c_str(), (t.folder() + "/OTHER.PAD").c_str());
  t.Start();
  ASSERT_TRUE(t.WaitForText(22, 5, " Trabalho Pråtico de Redes Neurais "));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
  t.Keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(t.WaitForText(29, 3, "DIGITOS.RED"));
  t.Keys({"Enter"});
  const std::string error = "Erro ao ler DIGITOS.PAD (codigo 2: arquivo nao encontrado)";
  ASSERT_TRUE(t.WaitFor([&](const Capture& c) { return c.Row(13).find(error) != std::string::npos; }, error));
  t.Keys({"Space"});
  ASSERT_TRUE(t.WaitForText(31, 3, "OTHER.PAD"));
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
  // Again, and the picked file is taken: the operation screen runs.
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForText(29, 3, "DIGITOS.RED"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor([&](const Capture& c) { return c.Row(13).find(error) != std::string::npos; }, error));
  t.Keys({"Space"});
  ASSERT_TRUE(t.WaitForText(31, 3, "OTHER.PAD"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForText(26, 1, "****  MODO DE OPERACAO ****"));
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0);
}

// A FIFO nobody reads, named at the sweep's prompt: the screen says so
// instead of waiting where no key would reach it, and SIGTERM still ends
// the program as the signal does (143).
TEST(OperationInTmux, AFifoAtThePromptNeitherHoldsTheScreenNorTheSignal) {
  TmuxSession t;
  TrainedNetwork(t.folder());
  ASSERT_EQ(::mkfifo((t.folder() + "/pipe").c_str(), 0666), 0);
  t.Start();
  ASSERT_TRUE(t.WaitForText(22, 5, " Trabalho Pråtico de Redes Neurais "));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
  t.Keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(t.WaitForText(29, 3, "DIGITOS.RED"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsOperation, "the operation screen"));
  t.Keys({"d"});
  ASSERT_TRUE(t.WaitForText(15, 24, "total digitos amostra?"));
  t.Keys({"5", "Enter"});
  ASSERT_TRUE(t.WaitForText(15, 24, "nome do arq. saida KH?  "));
  t.Keys({"pipe", "Enter"});
  ASSERT_TRUE(t.WaitForText(37, 24, "FIFO sem leitor"));
  const int pid = t.ProgramPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  EXPECT_EQ(t.WaitForExit(), 143) << t.ErrorOutput();
}

// SIGTERM or Ctrl+C part way through a sweep over the statistics files of
// an earlier one: those stay whole, the lines of the steps done are in the
// partial files beside them, and the program says where they are.
TEST(OperationInTmux, ASweepStoppedKeepsTheOldFilesAndNamesThePartialOnes) {
  for (const bool ctrlC : {false, true}) {
    SCOPED_TRACE(ctrlC ? "Ctrl+C" : "SIGTERM");
    TmuxSession t;
    TrainedNetwork(t.folder());
    const std::string f = t.folder() + "/";
    std::string old;
    for (int m = 1; m <= 40; ++m) old += "old line " + std::to_string(m) + "\r\n";
    test::WriteFile(f + "kh.txt", old);
    test::WriteFile(f + "bp.txt", old);
    t.Start();
    ASSERT_TRUE(t.WaitForText(22, 5, " Trabalho Pråtico de Redes Neurais "));
    t.Keys({"Enter"});
    ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
    t.Keys({"Down", "Down", "Enter"});
    ASSERT_TRUE(t.WaitForText(29, 3, "DIGITOS.RED"));
    t.Keys({"Enter"});
    ASSERT_TRUE(t.WaitFor(ShowsOperation, "the operation screen"));
    t.Keys({"d", "32767", "Enter", "kh.txt", "Enter", "bp.txt", "Enter"});
    const auto lines = [](const std::string& name) {
      const std::string text = test::ReadWholeFile(name);
      return std::count(text.begin(), text.end(), '\n');
    };
    ASSERT_TRUE(
        t.WaitFor([&](const Capture&) { return fs::exists(f + "bp.txt.partial") && lines(f + "bp.txt.partial") > 0; },
                  "a step's lines written"));
    if (ctrlC) {
      t.Keys({"C-c"});
    } else {
      const int pid = t.ProgramPid();
      ASSERT_GT(pid, 0);
      ASSERT_EQ(::kill(pid, SIGTERM), 0);
    }
    EXPECT_EQ(t.WaitForExit(), ctrlC ? 130 : 143);
    EXPECT_EQ(test::ReadWholeFile(f + "kh.txt"), old);
    EXPECT_EQ(test::ReadWholeFile(f + "bp.txt"), old);
    const auto kh = lines(f + "kh.txt.partial"), bp = lines(f + "bp.txt.partial");
    EXPECT_GE(kh, 1);
    EXPECT_LT(kh, 40);
    EXPECT_TRUE(bp == kh || bp == kh - 1) << kh << " " << bp;
    EXPECT_EQ(t.ErrorOutput(),
              "algarismos: the sweep stopped before its end; the lines it wrote are in kh.txt.partial and "
              "bp.txt.partial, and kh.txt and bp.txt are as they were\n");
  }
}

// A folder named at the sweep's prompt: the error box says why over the
// grids, a key brings them back and the name is asked again.
TEST(OperationInTmux, AFolderAtTheSweepsPromptIsSaidAndAskedAgain) {
  TmuxSession t;
  TrainedNetwork(t.folder());
  fs::create_directory(t.folder() + "/dir");
  t.Start();
  ASSERT_TRUE(t.WaitForText(22, 5, " Trabalho Pråtico de Redes Neurais "));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
  t.Keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(t.WaitForText(29, 3, "DIGITOS.RED"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsOperation, "the operation screen"));
  const Capture grids = t.Screen();
  t.Keys({"d", "2", "Enter", "dir", "Enter"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("Erro ao gravar dir (codigo 5: acesso negado)"); },
                        "the error box"));
  t.Keys({"Space"});
  ASSERT_TRUE(t.WaitForText(15, 24, "nome do arq. saida KH?  "));
  const Capture back = t.Screen();
  for (int row = 12; row <= 14; ++row) EXPECT_EQ(back.Row(row), grids.Row(row)) << "row " << row;
  t.Keys({"kh.txt", "Enter", "bp.txt", "Enter"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Text(1, 24, 80) == std::string(80, ' '); },
                        "the end of the sweep", std::chrono::seconds(30)));
  ExpectStatistics(test::ReadWholeFile(t.folder() + "/kh.txt"), 2, "kh.txt");
  // The threshold's status line shows the 1.00 the sweep left.
  EXPECT_EQ(t.Screen().Text(33, 21, 14), "Uref  :  1.00 ");
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

// The pattern file is a FIFO whose writer never writes: the screen says it
// waits, ESC gives up and the error box says so; after a key the picker
// offers the pattern files there are (none), and Enter is the menu.
TEST(OperationInTmux, AFifoPatternFileIsWaitedForUntilEsc) {
  TmuxSession t;
  TrainedNetwork(t.folder());
  const std::string fifo = t.folder() + "/DIGITOS.PAD";
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR);  // held open, never written
  ASSERT_GE(writer, 0);
  t.Start();
  ASSERT_TRUE(t.WaitForText(22, 5, " Trabalho Pråtico de Redes Neurais "));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
  t.Keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(t.WaitForText(29, 3, "DIGITOS.RED"));
  t.Keys({"Enter"});
  ASSERT_TRUE(
      t.WaitFor([](const Capture& c) { return c.Contains("Esperando DIGITOS.PAD (ESC desiste)"); }, "the wait said"));
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("Erro ao ler DIGITOS.PAD (leitura interrompida)"); },
                        "the error box"));
  t.Keys({"Space"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("Nenhum"); }, "the pattern files' picker"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
  ::close(writer);
}

// Two quick ESCs at a prompt are two presses of ESC, each refusing the
// line as it stands, and nothing unseen stays in it: the count typed
// after them is taken.
TEST(OperationInTmux, TwoQuickEscsAtAPromptAreTwoEscs) {
  TmuxSession t;
  for (const char* name : {"DIGITOS.RED", "DIGITOS.pad"})
    std::filesystem::copy_file(std::string(ALGARISMOS_SOURCE_DIR "/samples/") + name, t.folder() + "/" + name);
  t.Start();
  ASSERT_TRUE(t.WaitForText(22, 5, " Trabalho Pråtico de Redes Neurais "));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForText(36, 10, " Opçòes "));
  t.Keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(t.WaitForText(29, 3, "DIGITOS.RED"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsOperation, "the operation screen"));
  t.Keys({"d"});
  ASSERT_TRUE(t.WaitForText(15, 24, "total digitos amostra?"));
  // The x goes with the first ESC, once the ESC wait has told both apart.
  t.Keys({"x"});
  ASSERT_TRUE(t.WaitForText(15, 24, "total digitos amostra?x "));
  t.Keys({"Escape", "Escape"});
  ASSERT_TRUE(t.WaitForText(15, 24, "total digitos amostra?      "));
  t.Keys({"100"});
  ASSERT_TRUE(t.WaitForText(15, 24, "total digitos amostra?100  "));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForText(15, 24, "nome do arq. saida KH?  "));
}

}  // namespace
}  // namespace alg::e2e
