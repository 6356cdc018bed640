// Signals at every screen of the real program in tmux: SIGINT, SIGTERM,
// SIGHUP and a crash signal in the menu, the pattern editor, training in
// its text and its graph display, the operation screen and a sweep. Each
// must give the terminal back with the settings it had before the program
// started and leave no temporary file. And a storm of window resizes
// during training, in both displays, must neither crash nor stop it.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "e2e/TmuxSession.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kSamplePatterns = std::string(ALGARISMOS_SOURCE_DIR) + "/samples/DIGITOS.pad";

bool ShowsMenu(const Capture& c) { return c.Text(36, 10, 8) == " Opçòes "; }
bool ShowsTraining(const Capture& c) { return c.Contains("MODO DE TREINAMENTO"); }

// The settings of the pane's terminal as the shell has them, before any
// program has changed them: after a run that never takes the terminal.
std::string SettingsBefore() {
  TmuxSession t;
  t.Start("tmux-256color", {}, "--version > /dev/null");
  EXPECT_EQ(t.WaitForExit(), 0);
  return t.SettingsAfterExit();
}

// The files a session's folder may hold: the two data files, the sweep's
// two and what the pane's shell writes (stderr, stty, exit code).
void ExpectNoStrayFile(const TmuxSession& t) {
  static const std::set<std::string> allowed = {"DIGITOS.pad", "DIGITOS.RED", "kh.txt", "bp.txt",
                                                "stderr.txt",  "stty.txt",    "exit.txt"};
  for (const fs::directory_entry& e : fs::directory_iterator(t.folder()))
    EXPECT_TRUE(allowed.count(e.path().filename().string())) << "left behind: " << e.path();
}

struct Place {
  const char* name;
  std::vector<std::string> env;
  // From the presentation screen to the screen, at work.
  std::function<void(TmuxSession&)> reach;
};

void ToMenu(TmuxSession& t) {
  ASSERT_TRUE(t.WaitForText(22, 5, " Trabalho Pråtico de Redes Neurais "));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu"));
}

void ToTraining(TmuxSession& t) {
  ToMenu(t);
  t.Keys({"Down", "Enter"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("DIGITOS.pad"); }, "the picker"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("Num. de neuronios"); }, "the question"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsTraining, "the training screen"));
}

void ToOperation(TmuxSession& t) {
  ToMenu(t);
  t.Keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("DIGITOS.RED"); }, "the picker"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("MODO DE OPERACAO"); }, "operation"));
}

const Place kScreens[] = {
    {"menu", {}, ToMenu},
    {"pattern editor", {},
     [](TmuxSession& t) {
       ToMenu(t);
       t.Keys({"Enter"});
       ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("ENTRAR COM OS PADROES"); },
                             "the editor"));
     }},
    {"training, text display", {}, ToTraining},
    {"training, graph display", {"ALGARISMOS_GRAPH_PACE=5"},
     [](TmuxSession& t) {
       ToTraining(t);
       t.Keys({"g"});
       ASSERT_TRUE(t.WaitFor([](const Capture& c) { return !c.Contains("Taxa de Acerto"); },
                             "the graph instead of the statistics"));
     }},
    {"operation", {}, ToOperation},
    {"sweep", {},
     [](TmuxSession& t) {
       ToOperation(t);
       t.Keys({"d", "32767", "Enter", "kh.txt", "Enter", "bp.txt", "Enter"});
       ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("MODO DE DESEMPENHO"); },
                             "the sweep at work"));
     }},
};

void PrepareFolder(const TmuxSession& t) {
  fs::copy_file(kSamplePatterns, t.folder() + "/DIGITOS.pad");
  test::WriteFile(t.folder() + "/DIGITOS.RED", std::string(3960, '\0'));
}

TEST(SignalsInTmux, EverySignalAtEveryScreenRestoresTheTerminal) {
  const std::string before = SettingsBefore();
  ASSERT_FALSE(before.empty());
  const struct {
    int sig;
    int code;  // 0: any code but 0
  } signals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGSEGV, 0}};
  for (const Place& screen : kScreens) {
    for (const auto& k : signals) {
      SCOPED_TRACE(std::string(screen.name) + ", signal " + std::to_string(k.sig));
      TmuxSession t;
      PrepareFolder(t);
      t.Start("tmux-256color", screen.env);
      screen.reach(t);
      if (testing::Test::HasFatalFailure()) return;
      const int pid = t.ProgramPid();
      ASSERT_GT(pid, 0);
      ::kill(pid, k.sig);
      const std::optional<int> code = t.WaitForExit();
      ASSERT_TRUE(code.has_value());
      if (k.code != 0) EXPECT_EQ(*code, k.code) << t.ErrorOutput();
      else EXPECT_NE(*code, 0);
      EXPECT_EQ(t.SettingsAfterExit(), before);
      EXPECT_EQ(t.PaneFormat("#{alternate_on}"), "0");
      ExpectNoStrayFile(t);
    }
  }
}

void ShowsMenuAfterResize(TmuxSession& t) {
  EXPECT_TRUE(t.WaitFor([](const Capture& c) { return ShowsMenu(c) && !c.Contains("precisa de um terminal"); },
                        "the menu at 80x25"));
}

// A whole training run at 10000 iterations a second (2 s, a pace the
// machine keeps easily), in the text display or the graph's, with or
// without a storm of resizes meanwhile: the seconds from the hidden-neuron
// answer to the menu, which shows again once the network is saved. A
// storm that held the loop up would show as a longer run.
double TrainingSeconds(bool graph, bool storm) {
  TmuxSession t;
  PrepareFolder(t);
  fs::remove(t.folder() + "/DIGITOS.RED");
  t.Start("tmux-256color", {"ALGARISMOS_TEXT_PACE=10000", "ALGARISMOS_GRAPH_PACE=10000"});
  ToMenu(t);
  t.Keys({"Down", "Enter"});
  EXPECT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("DIGITOS.pad"); }, "the picker"));
  t.Keys({"Enter"});
  EXPECT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("Num. de neuronios"); }, "the question"));
  const auto start = std::chrono::steady_clock::now();
  if (graph) t.Keys({"Enter", "g"});
  else t.Keys({"Enter"});
  std::atomic<bool> done = false;
  std::atomic<long> resizes = 0;
  std::thread resizer([&] {
    for (int i = 0; storm && !done; ++i, ++resizes) {
      t.Resize(i % 2 ? 80 : 100, i % 3 ? 25 : 40);
      if (i % 7 == 6) t.Resize(60, 20);  // smaller than the screen: the notice
    }
  });
  const bool back = t.WaitFor(
      [&](const Capture& c) { return ShowsMenu(c) && fs::exists(t.folder() + "/DIGITOS.RED"); },
      "the menu after the run", std::chrono::seconds(120));
  done = true;
  resizer.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.Resize(80, 25);
  if (storm) std::printf("  %ld resizes\n", long(resizes));
  EXPECT_TRUE(back);
  // Keys typed while the notice shows are dropped: ESC only once the
  // last resize is drawn.
  ShowsMenuAfterResize(t);
  EXPECT_EQ(fs::file_size(t.folder() + "/DIGITOS.RED"), 3960u);
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
  return seconds;
}

TEST(SignalsInTmux, ResizeStormsDuringTrainingNeitherCrashNorStopIt) {
  for (bool graph : {false, true}) {
    const double calm = TrainingSeconds(graph, false);
    const double storm = TrainingSeconds(graph, true);
    std::printf("training run of 20000 iterations at 10000 a second, %s display: %.2f s calm, %.2f s "
                "in a resize storm (%.0f and %.0f iterations a second)\n",
                graph ? "graph" : "text", calm, storm, 20000 / calm, 20000 / storm);
  }
}

}  // namespace
}  // namespace alg::e2e
