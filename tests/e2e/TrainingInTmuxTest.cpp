// Menu item 2 in a real terminal: the sample pattern file trained at full
// pace and saved beside it, then trained again with 3 hidden neurons over
// the first network; and at the default pace, stopped with ESC.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/TmuxSession.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

const std::string kSamplePatterns = std::string(ALGARISMOS_SOURCE_DIR) + "/samples/DIGITOS.pad";

bool ShowsMenu(const Capture& c) { return c.Text(36, 10, 8) == " Opçòes "; }
bool ShowsPicker(const Capture& c) { return c.Contains("DIGITOS.pad"); }
bool AsksHidden(const Capture& c) { return c.Text(20, 12, 34) == " Num. de neuronios ( 1 a [10] ) : "; }
bool ShowsTraining(const Capture& c) { return c.Text(20, 3, 41) == "       ****  MODO DE TREINAMENTO ****    "; }

std::string NetworkFile(const TmuxSession& t) { return test::ReadWholeFile(t.folder() + "/DIGITOS.RED"); }

// From the presentation screen to the hidden-neuron question of item 2.
void ToHiddenQuestion(TmuxSession& t, bool fromPresentation) {
  if (fromPresentation) {
    ASSERT_TRUE(t.WaitForText(22, 5, " Trabalho Pråtico de Redes Neurais "));
    t.Keys({"Enter"});
    ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu"));
    t.Keys({"Down"});
  }
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsPicker, "the picker with the sample"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(AsksHidden, "the hidden-neuron question"));
}

TEST(TrainingInTmux, FullPaceSavesTheNetworkThenThreeHiddenOverIt) {
  TmuxSession t;
  std::filesystem::copy_file(kSamplePatterns, t.folder() + "/DIGITOS.pad");
  t.Start("tmux-256color", {"ALGARISMOS_TEXT_PACE=0", "ALGARISMOS_GRAPH_PACE=0"});
  ToHiddenQuestion(t, true);
  t.Keys({"Enter"});  // 10 hidden neurons
  ASSERT_TRUE(t.WaitFor([&](const Capture& c) { return ShowsMenu(c) && NetworkFile(t).size() == 3960; },
                        "the menu and a 3960-byte DIGITOS.RED"));

  ToHiddenQuestion(t, false);
  t.Keys({"3", "Enter"});
  ASSERT_TRUE(t.WaitFor(
      [](const Capture& c) { return ShowsTraining(c) && c.Text(25, 13, 29) == "OVERWRITE DIGITOS.RED ? (S/N)"; },
      "the overwrite question over the training screen"));
  const std::string first = NetworkFile(t);
  t.Keys({"s"});
  ASSERT_TRUE(t.WaitFor([&](const Capture& c) { return ShowsMenu(c) && NetworkFile(t) != first; },
                        "the menu and the new network"));
  const std::string bytes = NetworkFile(t);
  ASSERT_EQ(bytes.size(), 3960u);
  // W_ih input-major, ten 6-byte values an input, then W_ho, bias_h,
  // bias_o: every value of hidden neurons 4..10 is 0.0 (exponent byte 0).
  auto exponent = [&](int index) { return uint8_t(bytes[std::size_t(6 * index)]); };
  for (int i = 0; i < 54; ++i)
    for (int h = 0; h < 10; ++h) EXPECT_EQ(exponent(10 * i + h) == 0, h >= 3) << i << "," << h;
  for (int h = 0; h < 10; ++h)
    for (int o = 0; o < 10; ++o) EXPECT_EQ(exponent(540 + 10 * h + o) == 0, h >= 3) << h << "," << o;
  for (int h = 0; h < 10; ++h) {
    EXPECT_EQ(exponent(640 + h) == 0, h >= 3) << h;
    EXPECT_NE(exponent(650 + h), 0) << h;  // every output bias in use
  }
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

TEST(TrainingInTmux, DefaultPaceCountsVisiblyAndEscStops) {
  TmuxSession t;
  std::filesystem::copy_file(kSamplePatterns, t.folder() + "/DIGITOS.pad");
  t.Start();
  ToHiddenQuestion(t, true);
  t.Keys({"Enter"});
  // Some hundreds of iterations into the run, far from its end.
  std::string shown;
  ASSERT_TRUE(t.WaitFor(
      [&](const Capture& c) {
        shown = c.Text(44, 10, 5);
        return ShowsTraining(c) && shown.find_first_not_of(' ') != std::string::npos && std::stoi(shown) > 300;
      },
      "the iteration count passing 300"));
  ASSERT_LT(std::stoi(shown), 5000);
  // At 1000 a second the run itself would end 15 s or more from now, well
  // after the wait's deadline of 10 s: the menu within it is ESC's doing.
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor([&](const Capture& c) { return ShowsMenu(c) && NetworkFile(t).size() == 3960; },
                        "the menu and the network saved after ESC"));
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

// At one iteration a second, a key's redraw and the next iteration show
// at once, each in its turn: after iteration n comes n + 1, never n + 2.
TEST(TrainingInTmux, SlowPaceShowsEveryIterationAfterAKey) {
  TmuxSession t;
  std::filesystem::copy_file(kSamplePatterns, t.folder() + "/DIGITOS.pad");
  t.Start("tmux-256color", {"ALGARISMOS_TEXT_PACE=1"});
  ToHiddenQuestion(t, true);
  t.Keys({"Enter"});
  auto iteration = [](const Capture& c) {
    const std::string v = c.Text(44, 10, 5);
    return v.find_first_not_of(' ') == std::string::npos ? 0 : std::stoi(v);
  };
  int shown = 0;
  ASSERT_TRUE(t.WaitFor([&](const Capture& c) { return ShowsTraining(c) && (shown = iteration(c)) >= 1; },
                        "the first iteration"));
  t.Keys({"x"});
  int next = 0;
  ASSERT_TRUE(t.WaitFor(
      [&](const Capture& c) {
        const int v = iteration(c);
        if (v != shown && v != 0) next = v;
        return next != 0;
      },
      "the next iteration after the key"));
  EXPECT_EQ(next, shown + 1);
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu"));
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

// The ALFA dialog reads a decimal comma, and asks again a text that is
// no number instead of taking it as 0.
TEST(TrainingInTmux, AlfaTakesADecimalCommaAndAsksAgainForANumber) {
  TmuxSession t;
  std::filesystem::copy_file(kSamplePatterns, t.folder() + "/DIGITOS.pad");
  t.Start("tmux-256color", {"ALGARISMOS_TEXT_PACE=1"});
  ToHiddenQuestion(t, true);
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsTraining, "the training screen"));
  t.Keys({"a"});
  ASSERT_TRUE(t.WaitForText(22, 21, " NOVO ALFA = "));
  t.Keys({"x", "Enter"});
  // Asked again: the line is empty, the dialog still open.
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Text(22, 21, 20) == " NOVO ALFA =        "; },
                        "the question again, empty"));
  t.Keys({"0,3", "Enter"});
  ASSERT_TRUE(t.WaitForText(33, 25, "ALFA =  0.30"));
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu"));
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

// A rate so large that the next iteration would overflow a real: the run
// stops before it with a box that says so, the key after the box saves
// the network as ESC would, and the program goes on to the menu.
TEST(TrainingInTmux, AnOverflowingAlfaStopsTheRunAndSavesTheNetwork) {
  TmuxSession t;
  std::filesystem::copy_file(kSamplePatterns, t.folder() + "/DIGITOS.pad");
  t.Start("tmux-256color", {"ALGARISMOS_TEXT_PACE=20"});
  ToHiddenQuestion(t, true);
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsTraining, "the training screen"));
  t.Keys({"a"});
  ASSERT_TRUE(t.WaitForText(22, 21, " NOVO ALFA = "));
  t.Keys({"1e30", "Enter"});
  ASSERT_TRUE(
      t.WaitFor([](const Capture& c) { return c.Contains(" nao dada, treino parado (codigo 205: estouro de real) "); },
                "the box that names the overflow"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor([&](const Capture& c) { return ShowsMenu(c) && NetworkFile(t).size() == 3960; },
                        "the menu and DIGITOS.RED"));
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

// A stray N at the overwrite question keeps the old file and the trained
// network: the save dialog asks for another name. On the way, the graph
// and back: the cursor stays hidden on the statistics screen.
TEST(TrainingInTmux, NAtTheOverwriteAsksForAnotherNameAndTheCursorStaysHidden) {
  TmuxSession t;
  std::filesystem::copy_file(kSamplePatterns, t.folder() + "/DIGITOS.pad");
  test::WriteFile(t.folder() + "/DIGITOS.RED", "old network");
  t.Start("tmux-256color", {"ALGARISMOS_TEXT_PACE=20", "ALGARISMOS_GRAPH_PACE=20"});
  ToHiddenQuestion(t, true);
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsTraining, "the training screen"));
  EXPECT_EQ(t.PaneFormat("#{cursor_flag}"), "0");
  t.Keys({"g"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("NUMERO DE PASSOS"); }, "the graph"));
  t.Keys({"x"});
  ASSERT_TRUE(t.WaitFor(ShowsTraining, "the training screen again"));
  EXPECT_EQ(t.PaneFormat("#{cursor_flag}"), "0");
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("OVERWRITE DIGITOS.RED ? (S/N)"); },
                        "the overwrite question"));
  t.Keys({"n"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains(" Salve a rede no arquivo "); }, "the save dialog"));
  t.Keys({"OUTRA", "Enter"});
  ASSERT_TRUE(t.WaitFor(
      [&](const Capture& c) { return ShowsMenu(c) && test::ReadWholeFile(t.folder() + "/OUTRA.RED").size() == 3960; },
      "the menu and OUTRA.RED"));
  EXPECT_EQ(NetworkFile(t), "old network");
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

}  // namespace
}  // namespace alg::e2e
