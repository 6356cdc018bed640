// Signals at every screen of the real program in tmux: SIGINT, SIGTERM,
// SIGHUP and a crash signal in the menu, the pattern editor, training in
// its text and its graph display, the operation screen and a sweep. Each
// must give the terminal back with the settings it had before the program
// started and leave no temporary file. And storms of window resizes
// through a training run, in both displays, must neither crash nor stop
// it: it goes on, ends and saves the network, and the program takes keys
// afterwards.
#include <signal.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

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
// two (partial while it works) and what the pane's shell writes (stderr,
// stty, exit code).
void ExpectNoStrayFile(const TmuxSession& t) {
  static const std::set<std::string> allowed = {"DIGITOS.pad", "DIGITOS.RED",    "kh.txt",
                                                "bp.txt",      "kh.txt.partial", "bp.txt.partial",
                                                "stderr.txt",  "stty.txt",       "exit.txt"};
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
    {"pattern editor",
     {},
     [](TmuxSession& t) {
       ToMenu(t);
       t.Keys({"Enter"});
       ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("ENTRAR COM OS PADROES"); }, "the editor"));
     }},
    {"training, text display", {}, ToTraining},
    {"training, graph display",
     {"ALGARISMOS_GRAPH_PACE=5"},
     [](TmuxSession& t) {
       ToTraining(t);
       t.Keys({"g"});
       ASSERT_TRUE(t.WaitFor([](const Capture& c) { return !c.Contains("Taxa de Acerto"); },
                             "the graph instead of the statistics"));
     }},
    {"operation", {}, ToOperation},
    {"sweep",
     {},
     [](TmuxSession& t) {
       ToOperation(t);
       t.Keys({"d", "32767", "Enter", "kh.txt", "Enter", "bp.txt", "Enter"});
       ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("MODO DE DESEMPENHO"); }, "the sweep at work"));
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
      if (k.code != 0)
        EXPECT_EQ(*code, k.code) << t.ErrorOutput();
      else
        EXPECT_NE(*code, 0);
      EXPECT_EQ(t.SettingsAfterExit(), before);
      EXPECT_EQ(t.PaneFormat("#{alternate_on}"), "0");
      ExpectNoStrayFile(t);
    }
  }
}

// Braille dots and half blocks: the character-cell graph's points.
bool PointsGlyph(const std::string& g) {
  return (g.size() == 3 && g[0] == '\xe2' && g[1] >= '\xa0' && g[1] <= '\xa3') || g == "▀" || g == "▄" || g == "█";
}

// The cells with points between the graph's axes (80x25 cells).
int PointCells(const Capture& c) {
  int n = 0;
  for (int row = 3; row <= 18; ++row)
    for (int col = 6; col <= 46; ++col) n += PointsGlyph(c.At(col, row).glyph);
  return n;
}

// Whether after shows the screen before showed, whole: every cell alike,
// but a value the screen keeps writing (a count, a rate) may have moved
// on, and a graph's cell that held points holds points still, more of
// them perhaps, as may a cell that was empty.
bool SameScreenGoneOn(const Capture& before, const Capture& after) {
  auto value = [](const std::string& g) {
    return g.size() == 1 && (std::isdigit(static_cast<unsigned char>(g[0])) || g[0] == '.' || g[0] == ' ');
  };
  auto points = PointsGlyph;
  if (after.rows.size() != before.rows.size()) return false;
  for (int row = 1; row <= int(before.rows.size()); ++row)
    for (int col = 1; col <= 80; ++col) {
      const SeenCell &b = before.At(col, row), &a = after.At(col, row);
      const bool colours = a.fg == b.fg && a.bg == b.bg;
      if (a.glyph == b.glyph && colours) continue;
      if (value(a.glyph) && value(b.glyph) && colours) continue;
      if (points(a.glyph) && (points(b.glyph) || b.glyph == " ")) continue;
      return false;
    }
  return true;
}

// Ctrl+Z on every screen, in a shell with job control: the shell's own
// screen comes back with the job stopped, and fg brings the program's
// screen back whole, taking keys one by one again (a terminal still in
// line mode would hold them back). A sweep stops part way, before its
// files are put in place, and goes on after fg.
TEST(SignalsInTmux, CtrlZSuspendsEveryScreenAndFgDrawsItWhole) {
  for (const Place& screen : kScreens) {
    const bool sweep = std::string(screen.name) == "sweep";
    SCOPED_TRACE(screen.name);
    TmuxSession t;
    PrepareFolder(t);
    t.StartInShell(screen.env);
    screen.reach(t);
    if (testing::Test::HasFatalFailure()) return;
    if (std::string(screen.name).find("graph") != std::string::npos) {
      ASSERT_TRUE(t.WaitFor([](const Capture& c) { return PointCells(c) >= 3; }, "a few points of the graph"));
    }
    const Capture before = t.Screen();
    t.Keys({"C-z"});
    ASSERT_TRUE(t.WaitFor(
        [](const Capture& c) {
          return c.Contains("Stopped") && c.Contains("$ ") && !c.Contains("Trabalho Pr") && !c.Contains("MODO DE");
        },
        "the shell with the program stopped"));
    EXPECT_EQ(t.PaneFormat("#{alternate_on}"), "0");
    const std::string partial = t.folder() + "/kh.txt.partial";
    std::uintmax_t written = 0;
    if (sweep) {
      ASSERT_TRUE(fs::exists(partial));
      EXPECT_FALSE(fs::exists(t.folder() + "/kh.txt")) << "the sweep ended before it stopped";
      written = fs::file_size(partial);
    }
    t.Keys({"fg", "Enter"});
    ASSERT_TRUE(t.WaitFor([&](const Capture& c) { return SameScreenGoneOn(before, c); }, "the screen whole again"));
    if (sweep) {
      ASSERT_TRUE(t.WaitFor([&](const Capture&) { return fs::file_size(partial) > written; }, "the sweep going on"));
    }
    if (std::string(screen.name) == "menu") {
      t.Keys({"Down"});
      ASSERT_TRUE(t.WaitFor([&](const Capture& c) { return c.At(36, 14).bg != before.At(36, 14).bg; },
                            "the menu's bar moved by one key"));
    }
  }
}

// The text display drawn whole, from its title to its key hints, and the
// iteration count it shows. A window resized while the program was
// drawing can leave the pane garbled (scrolled, cut) for a moment, until
// the program draws again at the size it has at last.
std::optional<int> IterationsShown(const Capture& c) {
  if (c.Text(20, 3, 41) != "       ****  MODO DE TREINAMENTO ****    " ||
      c.Text(20, 22, 41) != "        <ESC> - Termina Treinamento      " ||
      c.Text(23, 10, 21) != "No. de Iteracoes  :  ")
    return std::nullopt;
  const std::string value = c.Text(44, 10, 15);
  const std::size_t digits = value.find_first_not_of("0123456789");
  if (digits == 0 || value.find_first_not_of(' ', digits) != std::string::npos) return std::nullopt;
  return std::atoi(value.c_str());
}

// The graph display drawn whole: its top row and its bottom row.
bool ShowsWholeGraph(const Capture& c) {
  return c.Row(1).find("APERTE QUALQUER TECLA PARA RETONAR A TELA TEXTO!") != std::string::npos &&
         c.Row(25).find("TELA DE APRESENTACAO DO GRAFICO DO ERRO QUADRATICO") != std::string::npos;
}

// A whole training run of 20000 iterations at 10000 a second, in the text
// display or the graph's, through bursts of resizes (some below 80x25)
// until it has ended. After each burst the window comes back to 80x25 and
// the screen is read: the training still at work, or the menu, which
// shows again once the network is saved. Either display must come back
// whole, and the text display's iteration count rise through the storm.
void TrainThroughResizeStorms(bool graph) {
  SCOPED_TRACE(graph ? "graph display" : "text display");
  TmuxSession t;
  PrepareFolder(t);
  const std::string network = t.folder() + "/DIGITOS.RED";
  fs::remove(network);
  t.Start("tmux-256color", {"ALGARISMOS_TEXT_PACE=10000", "ALGARISMOS_GRAPH_PACE=10000"});
  ToMenu(t);
  if (testing::Test::HasFatalFailure()) return;
  t.Keys({"Down", "Enter"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("DIGITOS.pad"); }, "the picker"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("Num. de neuronios"); }, "the question"));
  if (graph) {
    t.Keys({"Enter", "g"});
    ASSERT_TRUE(t.WaitFor(ShowsWholeGraph, "the graph display"));
  } else {
    t.Keys({"Enter"});
  }

  int bursts = 0, duringTraining = 0, resizes = 0;
  std::vector<int> counts;  // the text display's, burst after burst
  for (bool ended = false; !ended;) {
    ASSERT_LT(bursts, 1000) << "the run never ended; the pane shows:\n" << t.Screen().Dump();
    for (int i = 0; i < 14; ++i, ++resizes) {
      if (i % 7 == 0) t.ResizeAtOnce(60, 20);  // smaller than the screen: the notice
      t.ResizeAtOnce(i % 2 ? 80 : 100, i % 3 ? 25 : 40);
    }
    ++bursts;
    ASSERT_TRUE(t.Resize(80, 25));
    std::optional<int> count;
    bool training = false;
    ASSERT_TRUE(t.WaitFor(
        [&](const Capture& c) {
          ended = ShowsMenu(c) && fs::exists(network);
          count = IterationsShown(c);
          training = graph ? ShowsWholeGraph(c) : count.has_value();
          return ended || training;
        },
        "the training or the menu after a burst"));
    if (training) ++duringTraining;
    if (count) counts.push_back(*count);
  }
  std::printf("  %s display: %d bursts of resizes (%d resizes), %d of them during the training\n",
              graph ? "graph" : "text", bursts, resizes, duringTraining);
  // The first burst began with the run, some 2 s before its end.
  EXPECT_GE(duringTraining, 1) << "the run had ended before the first burst was over";
  // The count rises from burst to burst: the run goes on through the storm.
  for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_LE(counts[i - 1], counts[i]) << "burst " << i;
  if (counts.size() >= 2) {
    EXPECT_LT(counts.front(), counts.back());
  }
  EXPECT_EQ(fs::file_size(network), 3960u);
  // Through a size the bursts never took: its notice shows once the
  // program has taken every resize before it, and ESC then finds the menu.
  ASSERT_TRUE(t.Resize(70, 20));
  ASSERT_TRUE(t.Resize(80, 25));
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

TEST(SignalsInTmux, ResizeStormsDuringTrainingNeitherCrashNorStopIt) {
  TrainThroughResizeStorms(false);
  TrainThroughResizeStorms(true);
}

}  // namespace
}  // namespace alg::e2e
