// `algarismos draw` in a real terminal: digits drawn by keys and by the
// terminal's SGR mouse reports typed into the pane, saved, and every value
// the screen shows for each digit compared with what `algarismos eval`
// prints for the saved file; the terminal's mouse reporting on while the
// workbench runs and off on every way out; the notice of a small terminal;
// a training step taken with T and saved with G, byte for byte what
// `algarismos train` makes of the drawing in one iteration, and Z.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "console/Screen.h"
#include "e2e/TmuxSession.h"
#include "net/DataFiles.h"
#include "net/PatternEvaluation.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

namespace fs = std::filesystem;

bool ShowsWorkbench(const Capture& c) { return c.Text(25, 1, 34) == "****  BANCADA DOS ALGARISMOS  ****"; }

void CopySamples(const std::string& folder) {
  for (const char* name : {"DIGITOS.pad", "DIGITOS.RED"})
    fs::copy_file(std::string(ALGARISMOS_SOURCE_DIR "/samples/") + name, folder + "/" + name);
}

// The pane's terminal reports the mouse: presses (1000), moves with a
// button held (1002), in the SGR encoding (1006).
bool MouseReportingOn(const TmuxSession& t) {
  return t.PaneFormat("#{mouse_standard_flag}#{mouse_button_flag}#{mouse_sgr_flag}") != "000" &&
         t.PaneFormat("#{mouse_sgr_flag}") == "1" && t.PaneFormat("#{mouse_button_flag}") == "1";
}
bool MouseReportingOff(const TmuxSession& t) {
  return t.PaneFormat("#{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag}#{mouse_sgr_flag}") == "0000";
}

// An SGR mouse report for the grid's cell (row 1..9, column 1..6): b the
// button code (32 added for a move), M a press or a move, m a release.
std::string Mouse(int b, int row, int column, char final = 'M') {
  return "\x1b[<" + std::to_string(b) + ";" + std::to_string(2 + 2 * (column - 1)) + ";" + std::to_string(4 + row) +
         final;
}

// What eval --json printed for one digit.
struct EvalDigit {
  std::string bp, kh;
  std::vector<double> hidden_out, bp_out, kh_net;
};

std::vector<double> Numbers(const std::string& list) {
  std::vector<double> out;
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ',');) out.push_back(std::stod(item));
  return out;
}

std::vector<EvalDigit> ParseEval(const std::string& json) {
  static const std::regex digit(
      "\\{\"digit\": (\\d), \"bp\": (\\w+), \"kh\": (\\w+), \"kh_decided\": \\w+,\\s*"
      "\"hidden_out\": \\[([^\\]]*)\\],\\s*\"bp_out\": \\[([^\\]]*)\\],\\s*\"kh_net\": \\[([^\\]]*)\\]");
  std::vector<EvalDigit> out;
  for (std::sregex_iterator m(json.begin(), json.end(), digit), end; m != end; ++m)
    out.push_back({(*m)[2], (*m)[3], Numbers((*m)[4]), Numbers((*m)[5]), Numbers((*m)[6])});
  return out;
}

std::string DecisionShown(const std::string& eval) { return eval == "null" ? "nenhum" : eval; }

// Every value of the screen for digit d against eval's, and the distance
// of the digit to each stored (just saved) digit; the first difference.
std::string Mismatch(const Capture& c, int d, const EvalDigit& e, const PatternSet& saved) {
  const auto differs = [](const std::string& what, const std::string& seen, const std::string& want) {
    return seen == want ? std::string() : what + ": '" + seen + "' instead of '" + want + "'";
  };
  std::string m = differs("label", c.Text(2, 4, 11), "Algarismo " + std::to_string(d));
  for (int o = 0; o < kOutputs && m.empty(); ++o) {
    m = differs("bp_out[" + std::to_string(o) + "]", c.Text(39, 5 + o, 7),
                FormatReal(static_cast<long double>(e.bp_out[o]), 7, 4));
    if (m.empty())
      m = differs("kh_net[" + std::to_string(o) + "]", c.Text(70, 5 + o, 7),
                  FormatReal(static_cast<long double>(e.kh_net[o]), 7, 4));
    if (m.empty())
      m = differs("distance to " + std::to_string(o), c.Text(78, 5 + o, 3),
                  FormatInt(HammingDistance(saved[std::size_t(d)], saved[std::size_t(o)]), 3));
  }
  for (int h = 0; h < kHidden && m.empty(); ++h)
    m = differs("hidden_out[" + std::to_string(h) + "]", c.Text(21 + 6 * h, 17, 5),
                FormatReal(static_cast<long double>(e.hidden_out[h]), 5, 2));
  if (m.empty())
    m = differs("BP decision", c.Text(18, 19, 6),
                DecisionShown(e.bp) + std::string(6 - DecisionShown(e.bp).size(), ' '));
  if (m.empty())
    m = differs("KH decision", c.Text(18, 20, 6),
                DecisionShown(e.kh) + std::string(6 - DecisionShown(e.kh).size(), ' '));
  return m;
}

TEST(WorkbenchInTmux, DrawnByKeysAndMouseShowsWhatEvalComputes) {
  TmuxSession t;
  CopySamples(t.folder());
  t.Start("tmux-256color", {}, "draw --patterns DIGITOS.pad --net DIGITOS.RED --uref 0.5 --seed 3");
  ASSERT_TRUE(t.WaitFor(ShowsWorkbench, "the workbench"));
  EXPECT_TRUE(MouseReportingOn(t));

  // Digit 3: a cell by the keys, a stroke by the mouse (a press on row 7,
  // a drag over two more cells, the release), four cells of background
  // inked.
  t.Keys({"Tab", "Tab", "Tab", "Enter"});
  t.Keys({"-l", Mouse(0, 7, 2) + Mouse(32, 7, 3) + Mouse(32, 8, 4) + Mouse(0, 8, 4, 'm')});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Text(2, 4, 11) == "Algarismo 3" && c.At(8, 12).bg == 7; },
                        "the stroke on digit 3"));
  // Digit 4 inverted, digit 5 with 20% noise; Shift+TAB back to 4.
  t.Keys({"Tab", "i", "Tab", "n", "20", "Enter", "r", "BTab"});
  ASSERT_TRUE(t.WaitForText(2, 4, "Algarismo 4"));
  t.Keys({"s"});
  ASSERT_TRUE(t.WaitForText(28, 12, " Salve padrao no arquivo "));
  t.Keys({"desenho", "Enter"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Text(2, 22, 29) == std::string(29, ' ') && ShowsWorkbench(c); },
                        "the digits saved"));

  const CommandResult eval = RunCommand({ALGARISMOS_BINARY, "eval", "--net", t.folder() + "/DIGITOS.RED", "--patterns",
                                         t.folder() + "/desenho.pad", "--uref", "0.5", "--json"});
  ASSERT_EQ(eval.status, 0) << eval.out;
  const std::vector<EvalDigit> digits = ParseEval(eval.out);
  ASSERT_EQ(digits.size(), 10u) << eval.out;
  NetworkState saved;
  LoadPatternFile(saved, t.folder() + "/desenho.pad");
  NetworkState original;
  LoadPatternFile(original, t.folder() + "/DIGITOS.pad");
  EXPECT_EQ(HammingDistance(saved.patterns[3], original.patterns[3]), 4);
  EXPECT_EQ(HammingDistance(saved.patterns[4], original.patterns[4]), 54);
  EXPECT_EQ(HammingDistance(saved.patterns[5], original.patterns[5]), 11);

  // Digit 4 is on the screen; TAB goes on round to 3.
  for (int i = 0; i < 10; ++i) {
    const int d = (4 + i) % 10;
    if (i > 0) t.Keys({"Tab"});
    std::string last;
    ASSERT_TRUE(t.WaitFor(
        [&](const Capture& c) {
          last = Mismatch(c, d, digits[std::size_t(d)], saved.patterns);
          return last.empty();
        },
        "digit " + std::to_string(d) + " as eval computes it"))
        << last;
  }

  // A change, then ESC: the question; S leaves, the mouse reporting off.
  t.Keys({"Enter", "Escape"});
  ASSERT_TRUE(t.WaitForText(20, 13, "Padroes nao salvos. Sair sem salvar? (S/N)"));
  t.Keys({"s"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
  EXPECT_TRUE(MouseReportingOff(t));
  EXPECT_EQ(t.PaneFormat("#{alternate_on}"), "0");
}

TEST(WorkbenchInTmux, StepSavedWithGIsOneTrainIterationOnTheDrawingAndZUndoesIt) {
  TmuxSession t;
  CopySamples(t.folder());
  const std::string folder = t.folder() + "/";
  // The drawing, cells (1,1), (1,2), (2,2) and (3,2), as every digit of
  // a pattern file, so that train's one iteration takes it whichever
  // digit it draws; the trace names that digit.
  std::string drawing(kInputs, '\xFF');
  for (const int k : {0, 1, 7, 13}) drawing[std::size_t(k)] = '\x01';
  std::string patterns;
  for (int d = 0; d < kDigits; ++d) patterns += drawing;
  {
    std::ofstream out(folder + "DESENHO.pad", std::ios::binary);
    out << patterns;
  }
  const CommandResult train = RunCommand({ALGARISMOS_BINARY, "train", "--patterns", folder + "DESENHO.pad", "--from",
                                          folder + "DIGITOS.RED", "--out", folder + "TREINO.RED", "--iterations", "1",
                                          "--seed", "5", "--alfa", "0.3", "--trace", "-", "--quiet"});
  ASSERT_EQ(train.status, 0) << train.out;
  // The row of the iteration: 1, the digit, the rate, the quadratic error.
  const std::regex row("\n1,(\\d),[^,]*,([^,]*),");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(train.out, m, row)) << train.out;
  const int digit = std::stoi(m[1]);
  const std::string error = FormatReal(std::stold(m[2]), 0, 4);

  t.Start("tmux-256color", {}, "draw --net DIGITOS.RED --alfa 0.3");
  ASSERT_TRUE(t.WaitFor(ShowsWorkbench, "the workbench"));
  for (int i = 0; i < digit; ++i) t.Keys({"Tab"});
  t.Keys({"Enter", "Right", "Enter", "Down", "Enter", "Down", "Enter", "t"});
  // The step's error before it is the trace's.
  const std::string line = "Passo 1, alvo " + std::to_string(digit) + "  Erro quadratico " + error + " -> ";
  ASSERT_TRUE(t.WaitForText(2, 15, line));
  t.Keys({"g"});
  ASSERT_TRUE(t.WaitForText(28, 12, " Salve a rede no arquivo "));
  t.Keys({"PASSO", "Enter"});
  ASSERT_TRUE(t.WaitFor(
      [&](const Capture& c) {
        return c.Text(2, 3, 14) == std::string(14, ' ') && c.Text(2, 15, int(line.size())) == line;
      },
      "the step saved"));
  EXPECT_EQ(test::ReadWholeFile(folder + "PASSO.RED"), test::ReadWholeFile(folder + "TREINO.RED"));
  EXPECT_NE(test::ReadWholeFile(folder + "PASSO.RED"), test::ReadWholeFile(folder + "DIGITOS.RED"));

  // Z: the loaded network again, which now differs from the saved one;
  // saved again, it is the loaded file's bytes.
  t.Keys({"z"});
  ASSERT_TRUE(t.WaitForText(40, 22, "Rede alterada, nao salva"));
  t.Keys({"g"});
  ASSERT_TRUE(t.WaitForText(28, 12, " Salve a rede no arquivo "));
  t.Keys({"VOLTA", "Enter"});
  ASSERT_TRUE(
      t.WaitFor([](const Capture& c) { return c.Text(40, 22, 24) == std::string(24, ' ') && ShowsWorkbench(c); },
                "the network saved again"));
  EXPECT_EQ(test::ReadWholeFile(folder + "VOLTA.RED"), test::ReadWholeFile(folder + "DIGITOS.RED"));

  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitForText(20, 13, "Padroes nao salvos. Sair sem salvar? (S/N)"));
  t.Keys({"s"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

// The step's panel at 80x25 on a network of four hidden neurons: no
// cursor over a value, the neurons named over their maps, a swatch in
// each colour of the maps, each row labelled and in one number format,
// the outputs' terms on their digits' rows, and under the six neurons
// out of use nothing but their marks.
TEST(WorkbenchInTmux, StepPanelNamesItsNeuronsRowsAndColours) {
  TmuxSession t;
  CopySamples(t.folder());
  const CommandResult train =
      RunCommand({ALGARISMOS_BINARY, "train", "--patterns", t.folder() + "/DIGITOS.pad", "--hidden", "4",
                  "--iterations", "300", "--seed", "2", "--out", t.folder() + "/QUATRO.RED", "--quiet"});
  ASSERT_EQ(train.status, 0) << train.out;
  t.Start("tmux-256color", {}, "draw --net QUATRO.RED --patterns DIGITOS.pad");
  ASSERT_TRUE(t.WaitFor(ShowsWorkbench, "the workbench"));
  t.Keys({"t"});
  ASSERT_TRUE(t.WaitForText(2, 15, "Passo 1, alvo 0"));
  EXPECT_EQ(t.PaneFormat("#{cursor_flag}"), "0") << "at " << t.PaneFormat("#{cursor_x},#{cursor_y}");
  const Capture c = t.Screen();
  EXPECT_EQ(c.Text(2, 16, 79), "Pesos:      h1     h2     h3     h4     h5     h6     h7     h8     h9     h10 ")
      << c.Dump();
  const struct {
    int colour;
    const char* words;
  } legend[] = {{6, "\u2191 muito"}, {4, "\u2191 pouco"}, {5, "\u2193 pouco"}, {1, "\u2193 muito"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c.At(2, 17 + i).glyph, "\u2588") << i;
    EXPECT_EQ(c.At(2, 17 + i).fg, legend[i].colour) << i;
    EXPECT_EQ(c.Text(4, 17 + i, 7), legend[i].words) << i;
  }
  EXPECT_EQ(c.Text(2, 21, 8), "preto: 0");
  EXPECT_EQ(c.Text(2, 22, 10), "saida     ");
  EXPECT_EQ(c.Text(2, 23, 10), "\u03b4 oculto  ");
  EXPECT_EQ(c.Text(70, 4, 7), "\u03b4 saida");
  // Four values a row under h1..h4, each row in its own format; the
  // outputs' ten terms in the table.
  const std::regex output(" *-?\\d\\.\\d\\d"), term(" *-?\\d*\\.\\d{4}"), digitTerm(" *-?\\d\\.\\d{4}");
  EXPECT_EQ(c.Text(40, 22, 41) + c.Text(40, 23, 41), std::string(3, ' ') + "-      -      -      -      -      -  " +
                                                         std::string(3, ' ') + "-      -      -      -      -      -  ")
      << c.Dump();
  for (int n = 0; n < 4; ++n) {
    EXPECT_TRUE(std::regex_match(c.Text(12 + 7 * n, 22, 6), output)) << c.Dump();
    EXPECT_TRUE(std::regex_match(c.Text(12 + 7 * n, 23, 6), term)) << c.Dump();
  }
  for (int d = 0; d < kOutputs; ++d) EXPECT_TRUE(std::regex_match(c.Text(70, 5 + d, 7), digitTerm)) << c.Dump();
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor([](const Capture& seen) { return seen.Contains("Rede nao salva. Sair sem salvar? (S/N)"); },
                        "the question"));
  t.Keys({"s"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

// Without colours the step panel's legend shows its four moves as four
// shades, and the maps are drawn in them (or in a half block where the
// two weights of a cell went different ways), all in normal video: the
// zero's ink and its blank cells moved apart, so each map shows both.
TEST(WorkbenchInTmux, WithoutColoursTheStepPanelsMovesShowAsShades) {
  TmuxSession t;
  CopySamples(t.folder());
  t.Start("vt100", {}, "draw --net DIGITOS.RED --patterns DIGITOS.pad");
  ASSERT_TRUE(t.WaitFor(ShowsWorkbench, "the workbench"));
  t.Keys({"t"});
  ASSERT_TRUE(t.WaitForText(2, 15, "Passo 1, alvo 0"));
  const Capture c = t.Screen();
  const char* const shades[] = {"\u2588", "\u2593", "\u2592", "\u2591"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c.At(2, 17 + i).glyph, shades[i]) << c.Dump();
    EXPECT_FALSE(c.At(2, 17 + i).reverse) << i;
  }
  const std::set<std::string> drawn = {shades[0], shades[1], shades[2], shades[3], "\u2580", "\u2584"};
  for (int h = 0; h < kHidden; ++h) {
    std::set<std::string> seen;
    for (int row = 17; row <= 21; ++row)
      for (int col = 12 + 7 * h; col < 18 + 7 * h; ++col) {
        EXPECT_TRUE(drawn.count(c.At(col, row).glyph) == 1) << "h" << h + 1 << " at " << col << "," << row << "\n"
                                                            << c.Dump();
        EXPECT_FALSE(c.At(col, row).reverse) << col << "," << row;
        seen.insert(c.At(col, row).glyph);
      }
    EXPECT_GE(seen.size(), 2U) << "h" << h + 1 << "\n" << c.Dump();
  }
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor([](const Capture& seen) { return seen.Contains("Rede nao salva. Sair sem salvar? (S/N)"); },
                        "the question"));
  t.Keys({"s"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

TEST(WorkbenchInTmux, SmallTerminalNoticeIgnoresClicksAndSignalsTurnTheMouseOff) {
  const struct {
    int sig, code;  // code 0: any but 0
  } signals[] = {{SIGTERM, 143}, {SIGSEGV, 0}};
  for (const auto& k : signals) {
    SCOPED_TRACE("signal " + std::to_string(k.sig));
    TmuxSession t;
    t.Start("tmux-256color", {}, "draw");
    ASSERT_TRUE(t.WaitFor(ShowsWorkbench, "the workbench"));
    EXPECT_TRUE(MouseReportingOn(t));
    ASSERT_TRUE(t.Resize(70, 20));
    t.Keys({"-l", Mouse(0, 1, 1) + Mouse(0, 1, 1, 'm')});
    t.Keys({"Enter"});
    ASSERT_TRUE(t.Resize(90, 30));
    ASSERT_TRUE(t.WaitFor(ShowsWorkbench, "the workbench again"));
    // Nothing typed behind the notice reached the grid; a click now does.
    EXPECT_EQ(t.Screen().At(2, 5).bg, 1) << t.Screen().Dump();
    t.Keys({"-l", Mouse(0, 1, 2) + Mouse(0, 1, 2, 'm')});
    ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.At(4, 5).bg == 7; }, "the click on (1,2)"));
    const int pid = t.ProgramPid();
    ASSERT_GT(pid, 0);
    ::kill(pid, k.sig);
    const std::optional<int> code = t.WaitForExit();
    ASSERT_TRUE(code.has_value());
    if (k.code != 0)
      EXPECT_EQ(*code, k.code);
    else
      EXPECT_NE(*code, 0);
    EXPECT_TRUE(MouseReportingOff(t));
  }
}

TEST(WorkbenchInTmux, BadFilesAndOptionsAreReportedBeforeTheScreen) {
  test::TempDirectory dir;
  test::WriteFile("curto.pad", std::string(100, '\x01'));
  test::WriteFile("rede.RED", std::string(3960, '\0'));
  const struct {
    std::vector<std::string> args;
    int code;
    std::string says;
  } cases[] = {
      {{"--net", "nada.red"}, 2, "Runtime error 2"},
      {{"--patterns", "curto.pad"}, 100, "Runtime error 100"},
      {{"--uref", "x"}, 2, "--uref needs a number from -1 to 1, not 'x'"},
      {{"--uref", "5"}, 2, "--uref needs a number from -1 to 1, not '5'"},
      // A network given as the digits: read, and said once the screen is left.
      {{"--patterns", "rede.RED"}, 1, "algarismos: warning: rede.RED is 3960 bytes long, a network file's size"},
      {{"--seed", "-1"}, 2, "--seed needs a whole number"},
      {{"extra"}, 2, "unexpected argument 'extra'"},
      {{}, 1, "needs a terminal"},
      {{"--alfa", "fast"}, 2, "--alfa needs a number, not 'fast'"},
      {{"--alfa", "1e40"}, 2, "--alfa 1e40 is beyond the range"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {ALGARISMOS_BINARY, "draw"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const CommandResult r = RunCommand(argv, "/dev/null", "stderr.txt");
    EXPECT_EQ(r.status, c.code) << c.says;
    EXPECT_NE(test::ReadWholeFile("stderr.txt").find(c.says), std::string::npos)
        << c.says << ": " << test::ReadWholeFile("stderr.txt");
  }
}

}  // namespace
}  // namespace alg::e2e
