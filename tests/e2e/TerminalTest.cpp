// The real binary in tmux: what a user sees and what the terminal is left
// in on every way out.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "e2e/TmuxSession.h"

namespace alg::e2e {
namespace {

// Terminal colour numbers (not the PC's).
constexpr int kBlack = 0, kRed = 1, kBrown = 3, kBlue = 4, kCyan = 6, kGrey = 7, kWhite = 15;

const std::string kTitle = " Trabalho Pråtico de Redes Neurais ";

bool ShowsPresentation(const Capture& c) { return c.Text(22, 5, 35) == kTitle; }
bool ShowsMenu(const Capture& c) { return c.Text(36, 10, 8) == " Opçòes "; }

// The highlighted item of the menu (red bar), 0 when none or several.
int Highlighted(const Capture& c) {
  int found = 0;
  for (int n = 1; n <= 3; ++n) {
    if (c.At(30, 2 * n + 10).bg != kRed) continue;
    if (found != 0) return 0;
    found = n;
  }
  return found;
}

// Whether stty -a shows a terminal in its usual line mode.
bool Sane(const std::string& stty) {
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost"}) {
    if (!std::regex_search(stty, std::regex(std::string("(^|\\s)") + flag + "(\\s|$)"))) return false;
  }
  return true;
}

void ExpectRestored(TmuxSession& t) {
  EXPECT_TRUE(Sane(t.SettingsAfterExit())) << t.SettingsAfterExit();
  EXPECT_EQ(t.PaneFormat("#{alternate_on}"), "0");
  EXPECT_EQ(t.PaneFormat("#{cursor_flag}"), "1");
}

void StartAtMenu(TmuxSession& t) {
  t.Start();
  ASSERT_TRUE(t.WaitFor(ShowsPresentation, "the presentation screen"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return ShowsMenu(c) && Highlighted(c) == 1; },
                        "the menu with item 1 highlighted"));
}

TEST(PresentationInTmux, TextsAndColoursAtTheirPlaces) {
  TmuxSession t;
  t.Start();
  ASSERT_TRUE(t.WaitFor(ShowsPresentation, "the presentation screen"));
  const Capture c = t.Screen();
  EXPECT_EQ(c.Text(6, 5, 16), "┌───────────────") << c.Dump();
  EXPECT_EQ(c.Text(72, 5, 1), "┐");
  EXPECT_EQ(c.Text(9, 7, 59), "Reconhecimento de Algarismos pelo Método de Backpropagation");
  EXPECT_EQ(c.Text(7, 8, 39), "            e Backpropagation + Kohonen");
  EXPECT_EQ(c.Text(9, 10, 31), "Nome dos Componentes do Grupo :");
  EXPECT_EQ(c.Text(9, 16, 30), "Nome do Professor Orientador :");
  for (int row : {12, 14, 18}) EXPECT_EQ(c.Text(21, row, 1), "→") << "row " << row;
  EXPECT_EQ(c.Text(55, 18, 8), "Versao 2");
  EXPECT_EQ(c.Text(6, 20, 1), "└");

  const struct {
    int col, row, fg, bg;
  } colours[] = {
      {6, 5, kWhite, kBlue},   {22, 5, kWhite, kBlue},   {9, 7, kWhite, kBlue},   {55, 18, kWhite, kBlue},
      {72, 20, kWhite, kBlue}, {73, 6, kCyan, kCyan},    {74, 20, kCyan, kCyan},  {8, 21, kCyan, kCyan},
      {74, 21, kCyan, kCyan},  {1, 1, kWhite, kBlack},   {7, 21, kWhite, kBlack}, {75, 6, kWhite, kBlack},
      {73, 5, kWhite, kBlack}, {80, 25, kWhite, kBlack},
  };
  for (const auto& k : colours) {
    EXPECT_EQ(c.At(k.col, k.row).fg, k.fg) << "column " << k.col << ", row " << k.row;
    EXPECT_EQ(c.At(k.col, k.row).bg, k.bg) << "column " << k.col << ", row " << k.row;
    EXPECT_FALSE(c.At(k.col, k.row).bold);
  }
  // Waiting on blue on blue: the cursor stands there, hidden.
  EXPECT_EQ(t.PaneFormat("#{cursor_x},#{cursor_y},#{cursor_flag}"), "6,18,0");
}

// An 8-colour terminal shows bright foregrounds as bold.
TEST(PresentationInTmux, BrightAsBoldOnEightColours) {
  TmuxSession t;
  t.Start("xterm");
  ASSERT_TRUE(t.WaitFor(ShowsPresentation, "the presentation screen"));
  const Capture box = t.Screen();
  EXPECT_EQ(box.At(22, 5).fg, kGrey);
  EXPECT_EQ(box.At(22, 5).bg, kBlue);
  EXPECT_TRUE(box.At(22, 5).bold);
  EXPECT_EQ(box.At(73, 6).bg, kCyan);
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu"));
  const Capture menu = t.Screen();
  EXPECT_EQ(menu.At(30, 12).fg, kBrown);
  EXPECT_EQ(menu.At(30, 12).bg, kRed);
  EXPECT_TRUE(menu.At(30, 12).bold);
}

// A terminal without colours: the menu's and the picker's bars in reverse
// video and the other names not, the editor's ink in reverse video, its
// blank cells in normal video and its cursor marked by a glyph of its own.
TEST(PresentationInTmux, WithoutColoursEveryGridAndBarShows) {
  for (const char* term : {"vt100", "xterm-mono"}) {
    SCOPED_TRACE(term);
    TmuxSession t;
    for (const char* name : {"DIGITOS.pad", "OUTRO.pad"})
      std::filesystem::copy_file(std::string(ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.pad"), t.folder() + "/" + name);
    t.Start(term);
    ASSERT_TRUE(t.WaitFor(ShowsPresentation, "the presentation screen"));
    t.Keys({"Enter"});
    ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu"));
    const Capture menu = t.Screen();
    for (int col = 30; col <= 50; ++col) {
      EXPECT_TRUE(menu.At(col, 12).reverse) << "menu bar, column " << col;
      EXPECT_FALSE(menu.At(col, 14).reverse) << "menu item 2, column " << col;
    }

    // Ink in the first cell of digit 0, the cursor on the second.
    t.Keys({"Enter"});
    ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("ENTRAR COM OS PADROES"); }, "the editor"));
    t.Keys({"Enter", "Right"});
    ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Text(6, 4, 2) == "▒▒"; }, "the cursor's glyph"));
    const Capture editor = t.Screen();
    for (int col : {4, 5}) {
      EXPECT_TRUE(editor.At(col, 4).reverse) << "ink, column " << col;
      EXPECT_EQ(editor.At(col, 4).glyph, " ");
    }
    EXPECT_FALSE(editor.At(6, 4).reverse);
    for (int col = 8; col <= 15; ++col) {
      EXPECT_FALSE(editor.At(col, 4).reverse) << "blank, column " << col;
      EXPECT_EQ(editor.At(col, 4).glyph, " ");
    }

    t.Keys({"Escape"});
    ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu again"));
    t.Keys({"Down", "Enter"});
    ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("OUTRO.pad"); }, "the picker"));
    const Capture picker = t.Screen();
    for (int col = 24; col <= 43; ++col) {
      EXPECT_TRUE(picker.At(col, 3).reverse) << "picker bar, column " << col;
      EXPECT_FALSE(picker.At(col, 4).reverse) << "picker name 2, column " << col;
    }
  }
}

// The workbench without colours: ink in reverse video, the cursor's "[]"
// in the video of the cell it stands on, and the blank cells right of it
// in normal video (a grid row that only looked inked would mislead).
TEST(WorkbenchInTmux, WithoutColoursTheCursorLeavesItsRowBlank) {
  for (const char* term : {"vt100", "xterm-mono"}) {
    SCOPED_TRACE(term);
    TmuxSession t;
    t.Start(term, {}, "draw");
    ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("BANCADA DOS ALGARISMOS"); }, "the workbench"));
    // Ink in the grid's first cell, the cursor on the blank second one.
    t.Keys({"Enter", "Right"});
    ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Text(4, 5, 2) == "[]" && c.At(2, 5).reverse; },
                          "the ink and the cursor beside it"));
    const Capture c = t.Screen();
    for (int col : {2, 3}) EXPECT_TRUE(c.At(col, 5).reverse) << "ink, column " << col;
    for (int col = 4; col <= 13; ++col) EXPECT_FALSE(c.At(col, 5).reverse) << "blank or cursor, column " << col;
    // On the ink the cursor shows it.
    t.Keys({"Left"});
    ASSERT_TRUE(t.WaitFor([](const Capture& now) { return now.Text(2, 5, 2) == "[]"; }, "the cursor on the ink"));
    EXPECT_TRUE(t.Screen().At(2, 5).reverse);
  }
}

// A class folder of 25 pattern files: the picker's 20 rows scroll, PgDn
// and the arrows bring the last names in, the frame's arrows show where
// more lie, and the last one can be picked.
TEST(PickerInTmux, AClassFolderScrolls) {
  TmuxSession t;
  auto student = [](int i) { return "ALUNO" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".pad"; };
  for (int i = 25; i >= 1; --i)
    std::filesystem::copy_file(std::string(ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.pad"),
                               t.folder() + "/" + student(i));
  t.Start();
  ASSERT_TRUE(t.WaitFor(ShowsPresentation, "the presentation screen"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu"));
  t.Keys({"Down", "Enter"});
  ASSERT_TRUE(t.WaitForText(29, 3, student(1)));
  EXPECT_EQ(t.Screen().Text(45, 22, 1), "↓");
  EXPECT_EQ(t.Screen().Text(45, 3, 1), "║");
  t.Keys({"NPage", "Down", "Down", "Down", "Down"});
  ASSERT_TRUE(t.WaitFor(
      [&](const Capture& c) {
        return c.Text(29, 3, 11) == student(6) && c.Text(29, 22, 11) == student(25) && c.Text(45, 3, 1) == "↑" &&
               c.Text(45, 22, 1) == "║" && c.At(30, 22).bg == kRed;
      },
      "the last names, the bar on the last"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("Num. de neuronios"); }, "the question"));
}

// Had any of these keys left the presentation early, the moves after it
// (P, H, Down, Up, Up) would have moved the bar before Enter arrived, by an
// amount that never brings it back to item 1: the Down at the end makes
// item 2 highlighted only if every one of them was ignored.
TEST(PresentationInTmux, OnlyEnterLeavesIt) {
  TmuxSession t;
  t.Start();
  ASSERT_TRUE(t.WaitFor(ShowsPresentation, "the presentation screen"));
  t.Keys({"Escape", "Space", "Left", "Right", "P", "H", "Down", "Up", "Up", "Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu"));
  t.Keys({"Down"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return Highlighted(c) == 2; }, "item 2 highlighted"));
}

TEST(MenuInTmux, HighlightMovesAndWrapsWithArrowsAndHP) {
  TmuxSession t;
  StartAtMenu(t);
  const struct {
    std::vector<std::string> keys;
    int item;
  } steps[] = {
      {{"Up"}, 3},
      {{"Down"}, 1},
      {{"Down"}, 2},
      {{"Down"}, 3},
      {{"Down"}, 1},
      {{"H"}, 3},
      {{"P"}, 1},
      {{"P"}, 2},
      // Ignored keys, then a move that shows they moved nothing.
      {{"h", "Left", "Space", "Tab", "5"}, 2},
      {{"Up"}, 1},
      {{"p", "Right", "Home", "End", "F1"}, 1},
      {{"Down"}, 2},
      // Item 2's file picker finds no pattern file in the fresh folder, and
      // its Enter comes back to the menu.
      {{"Enter", "Enter"}, 2},
      {{"Down"}, 3},
  };
  for (const auto& step : steps) {
    t.Keys(step.keys);
    ASSERT_TRUE(t.WaitFor([&](const Capture& c) { return ShowsMenu(c) && Highlighted(c) == step.item; },
                          "item " + std::to_string(step.item) + " highlighted after " + step.keys[0]));
  }
  // The cursor right after "Operaçáo" on the bar, hidden by red on red.
  EXPECT_EQ(t.PaneFormat("#{cursor_x},#{cursor_y},#{cursor_flag}"), "37,15,0");
}

// A terminal sends Alt+x as ESC and x at once: an Alt key, which the menu
// ignores like any extended key, not the ESC that ends the program.
TEST(MenuInTmux, AltKeysAreNoEsc) {
  TmuxSession t;
  StartAtMenu(t);
  t.Keys({"M-x", "M-q", "M-m", "M-1", "M-[", "M-]", "M-Enter", "M-Escape", "M-Up"});
  t.Keys({"Down"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return ShowsMenu(c) && Highlighted(c) == 2; },
                        "item 2 highlighted after the Alt keys"));
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
}

TEST(ExitInTmux, EscInTheMenuEndsWithZeroAndASaneTerminal) {
  TmuxSession t;
  StartAtMenu(t);
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
  ExpectRestored(t);
  EXPECT_EQ(t.ErrorOutput(), "");
}

TEST(ExitInTmux, CtrlCEndsCleanly) {
  TmuxSession t;
  StartAtMenu(t);
  t.Keys({"C-c"});
  EXPECT_EQ(t.WaitForExit(), 130) << t.ErrorOutput();
  ExpectRestored(t);
  EXPECT_EQ(t.ErrorOutput(), "");
}

TEST(ExitInTmux, EndSignalsRestoreTheTerminal) {
  const struct { int sig, code; } cases[] = {{SIGTERM, 143}, {SIGHUP, 129}, {SIGINT, 130}};
  for (const auto& k : cases) {
    SCOPED_TRACE("signal " + std::to_string(k.sig));
    TmuxSession t;
    t.Start();
    ASSERT_TRUE(t.WaitFor(ShowsPresentation, "the presentation screen"));
    const int pid = t.ProgramPid();
    ASSERT_GT(pid, 0);
    kill(pid, k.sig);
    EXPECT_EQ(t.WaitForExit(), k.code) << t.ErrorOutput();
    ExpectRestored(t);
    EXPECT_EQ(t.ErrorOutput(), "");
  }
}

TEST(ExitInTmux, CrashSignalsRestoreTheTerminal) {
  for (int sig : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE("signal " + std::to_string(sig));
    TmuxSession t;
    t.Start();
    ASSERT_TRUE(t.WaitFor(ShowsPresentation, "the presentation screen"));
    const int pid = t.ProgramPid();
    ASSERT_GT(pid, 0);
    kill(pid, sig);
    const auto code = t.WaitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 0);
    ExpectRestored(t);
  }
}

// The screen stays whole behind the notice; keys typed while it hides the
// screen do nothing.
TEST(SmallTerminal, NoticeUntilLargeEnoughThenTheScreenAgain) {
  TmuxSession t(60, 20);
  t.Start();
  ASSERT_TRUE(
      t.WaitFor([](const Capture& c) { return c.Contains("80x25") && c.Contains("60x20"); }, "the notice for 60x20"));
  EXPECT_TRUE(t.Screen().Contains("Aumente a janela do terminal.")) << t.Screen().Dump();
  ASSERT_TRUE(t.Resize(80, 25));
  ASSERT_TRUE(t.WaitFor(ShowsPresentation, "the presentation screen after enlarging"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu"));
  t.Keys({"Down"});
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return Highlighted(c) == 2; }, "item 2 highlighted"));

  ASSERT_TRUE(t.Resize(79, 25));
  t.Keys({"Down", "Down"});
  ASSERT_TRUE(t.Resize(80, 24));
  ASSERT_TRUE(t.Resize(100, 30));
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return ShowsMenu(c) && Highlighted(c) == 2; },
                        "the menu as it was, item 2 highlighted"));
  EXPECT_EQ(t.Screen().Text(27, 18, 1), "└");
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
  ExpectRestored(t);
  EXPECT_EQ(t.ErrorOutput(), "");
}

// Started small and then enlarged, the program leaves nothing of its
// screen on the shell's: tmux folds the alternate screen's lines to the old
// width when it gives the shell's screen back, and brings any cells of ours
// back with them.
TEST(SmallTerminal, EnlargedThenEndedLeavesNothingBehind) {
  const struct {
    const char* how;
    std::vector<std::string> keys;
    int code;
  } cases[] = {
      {"Ctrl+C on the presentation screen", {"C-c"}, 130},
      {"ESC in the menu", {"Enter", "Escape"}, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.how);
    TmuxSession t(60, 20);
    t.Start();
    ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("60x20"); }, "the notice for 60x20"));
    ASSERT_TRUE(t.Resize(80, 25));
    ASSERT_TRUE(t.WaitFor(ShowsPresentation, "the presentation screen after enlarging"));
    t.Keys(k.keys);
    EXPECT_EQ(t.WaitForExit(), k.code) << t.ErrorOutput();
    ExpectRestored(t);
    const Capture after = t.Screen();
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(after.Row(row).find_first_not_of(' '), std::string::npos) << "row " << row << ":\n" << after.Dump();
  }
}

TEST(NoTerminal, OneLineOnStderrAndANonZeroExit) {
  const std::string err =
      (std::filesystem::temp_directory_path() / ("alg-e2e-notty-" + std::to_string(getpid()) + ".txt")).string();
  const CommandResult r = RunCommand({ALGARISMOS_BINARY}, "/dev/null", err);
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(err);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  const std::string message = text.str();
  EXPECT_NE(message.find("terminal"), std::string::npos) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_EQ(message.back(), '\n');
}

// Started on a terminal it cannot use properly, the program says why on
// one line and ends with 1, leaving the terminal as it was.
TEST(NoTerminal, RefusesWhatItCannotShow) {
  const struct {
    std::string term;
    std::vector<std::string> env;
    std::string redirect;
    std::string says;
  } cases[] = {
      {"tmux-256color", {}, "> out.txt", "terminal"},  // standard input still a terminal
      {"tmux-256color", {"LANG=pt_BR.ISO-8859-1"}, "", "LC_CTYPE=C.UTF-8"},
      {"tmux-256color", {"LC_ALL=pt_BR.ISO-8859-1"}, "", "LC_ALL=C.UTF-8"},
      {"dumb", {}, "", "cannot place the cursor"},
      {"no-such-terminal", {}, "", "unknown terminal type 'no-such-terminal'"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.says);
    TmuxSession t;
    t.Start(k.term, k.env, k.redirect);
    EXPECT_EQ(t.WaitForExit(), 1);
    const std::string err = t.ErrorOutput();
    EXPECT_NE(err.find(k.says), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    ExpectRestored(t);
  }
}

// The interactive program's own options start it as usual (the words
// after the binary go to it).
TEST(OptionsInTmux, SeedAndPacesAreTaken) {
  TmuxSession t;
  t.Start("tmux-256color", {"ALGARISMOS_GRAPH_PACE=10"}, "--seed 42 --text-pace=0 --graphics cells");
  ASSERT_TRUE(t.WaitFor(ShowsPresentation, "the presentation screen"));
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor(ShowsMenu, "the menu"));
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0) << t.ErrorOutput();
  EXPECT_EQ(t.ErrorOutput(), "");
}

// With no locale at all the screen still shows its glyphs.
TEST(LocaleInTmux, NoLocaleStillShowsTheGlyphs) {
  TmuxSession t;
  t.Start("tmux-256color", {"LANG="});
  ASSERT_TRUE(t.WaitFor(ShowsPresentation, "the presentation screen with LANG unset"));
}

}  // namespace
}  // namespace alg::e2e
