// The operation screen on the headless device: the screen after loading,
// the settings dialogs, the key loop and the interactive test.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/RunError.h"
#include "console/HeadlessDevice.h"
#include "operation/HandNetworks.h"
#include "operation/OperationMode.h"
#include "support/HeadlessProgram.h"
#include "support/ScreenProbe.h"
#include "support/TempDirectory.h"

namespace alg {
namespace {

using test::AttrAt;
using test::HandNetwork;
using test::RunHasAttr;
using test::TextAt;

// What grid g (1..4) shows, read back from the colours of its cells: -1
// for red, +1 for grey, 0 for anything else or two halves that differ.
Pattern GridOnScreen(const Screen& s, int g) {
  // An element starts and stays 0 unless both halves of its cell agree on a known colour, so a
  // half-drawn cell can never equal a real pattern value.
  Pattern p{};
  for (int r = 1; r <= 9; ++r)
    for (int c = 1; c <= 6; ++c) {
      // A cell is two columns wide. Grid g fills columns 13g+1 to 13g+12 and rows 9 to 17: grid 1
      // takes columns 14 to 25 and grid 2 starts at 27, which leaves column 26 as the black gap
      // checked below.
      const uint8_t a = AttrAt(s, 13 * g + 2 * c - 1, r + 8), b = AttrAt(s, 13 * g + 2 * c, r + 8);
      p[std::size_t((r - 1) * 6 + c - 1)] = a != b ? 0 : a == 0x44 ? -1 : a == 0x77 ? 1 : 0;
    }
  return p;
}

int Differences(const Pattern& a, const Pattern& b) {
  int n = 0;
  for (std::size_t k = 0; k < a.size(); ++k) n += a[k] != b[k];
  return n;
}

// The grids show this before a test has run, and grids 3 and 4 also show it when a stage reaches
// no decision.
const Pattern kBlank = OperationState::BlankPatternValue();

TEST(OperationMode, LoadsTheNetworkAndItsPatternsAndDrawsTheScreen) {
  test::TempDirectory folder;
  // The files go into the current directory, so the temporary folder has to be set up before this
  // call.
  test::SaveHandNetwork(HandNetwork::Correct, "NET1");
  test::HeadlessProgram hp("\r\x1b");  // Enter picks the only file; ESC leaves
  OperationMode(hp.program);
  EXPECT_EQ(hp.device.KeysLeft(), 0u);
  NetworkState want;
  MakeHandNetwork(want, HandNetwork::Correct);
  EXPECT_EQ(hp.net.patterns, want.patterns);
  EXPECT_EQ(NetworkFileBytes(hp.net), NetworkFileBytes(want));

  const Screen& s = hp.screen();
  EXPECT_EQ(TextAt(s, 1, 1, 80), std::string(25, ' ') + "****  MODO DE OPERACAO ****" + std::string(28, ' '));
  EXPECT_TRUE(RunHasAttr(s, 4, 1, 73, 0x30));
  // The coloured band covers columns 4 to 76; the 3 columns left of it and the 4 right of it must
  // stay black to fill the 80.
  EXPECT_TRUE(RunHasAttr(s, 1, 1, 3, 0x00) && RunHasAttr(s, 77, 1, 4, 0x00));
  EXPECT_EQ(TextAt(s, 4, 2, 73), std::string(22, ' ') + std::string(27, '-') + std::string(24, ' '));
  EXPECT_TRUE(RunHasAttr(s, 4, 2, 73, 0x30));
  EXPECT_EQ(TextAt(s, 4, 25, 73), "   <R>uido      <O>peracao      <D>esempenho      <P>adrao       <U>ref  ");
  EXPECT_TRUE(RunHasAttr(s, 4, 25, 73, 0x30));
  struct Label {
    int col, row;
    std::string text;
  } labels[] = {
      {18, 6, "Padrao"},       {29, 6, "Entrada"},        {42, 6, "Saida BP"},           {54, 6, "Saida BP+KH"},
      {33, 20, "Ruido :  0%"}, {33, 21, "Uref  :  0.00"}, {33, 22, "Padrao:  Ligado   "}};
  for (const Label& l : labels) {
    EXPECT_EQ(TextAt(s, l.col, l.row, int(l.text.size())), l.text) << l.text;
    EXPECT_TRUE(RunHasAttr(s, l.col, l.row, int(l.text.size()), 0x0F)) << l.text;
  }
  for (int g = 1; g <= 4; ++g) EXPECT_EQ(GridOnScreen(s, g), kBlank) << g;
  // Between the grids, around the labels and on the message row: black.
  EXPECT_TRUE(RunHasAttr(s, 26, 9, 1, 0x00) && RunHasAttr(s, 65, 17, 16, 0x00));
  EXPECT_TRUE(RunHasAttr(s, 1, 24, 80, 0x00));
  EXPECT_TRUE(RunHasAttr(s, 1, 6, 17, 0x00));
  EXPECT_EQ(hp.popups.PopupCount, 0);
}

TEST(OperationMode, NothingPickedLoadsNothingAndAMissingPatternFileIsPicked) {
  test::TempDirectory folder;
  test::SaveHandNetwork(HandNetwork::Correct, "NET1");
  {
    test::HeadlessProgram hp("\x1b");  // ESC in the picker
    OperationMode(hp.program);
    EXPECT_EQ(NetworkFileBytes(hp.net), NetworkFileBytes(NetworkState{}));
  }
  // No NET1.PAD: the error box says so, and after a key the folder's
  // pattern files are offered; ESC there is back to the menu.
  std::filesystem::rename("NET1.PAD", "OTHER.PAD");
  {
    // The screen whenever a key byte is read.
    struct ReadsDevice : HeadlessDevice {
      using HeadlessDevice::HeadlessDevice;
      std::vector<Screen> reads;
      uint8_t ReadKey(const Screen& s) override {
        reads.push_back(s);
        return HeadlessDevice::ReadKey(s);
      }
    } device("\r \x1b");
    Console console{device};
    ResetScreen(console.screen);
    PopupStack popups;
    NetworkState net;
    Random rng = Random::Fixed(1);
    Program program{console, popups, net, rng};
    OperationMode(program);
    EXPECT_EQ(device.KeysLeft(), 0u);
    ASSERT_EQ(device.reads.size(), 3u);
    const std::string boxRow = TextAt(device.reads[1], 1, 13, 80);
    EXPECT_NE(boxRow.find("Erro ao ler NET1.PAD (codigo 2: arquivo nao encontrado)"), std::string::npos) << boxRow;
    EXPECT_EQ(TextAt(device.reads[2], 31, 3, 9), "OTHER.PAD");
    EXPECT_EQ(net.patterns, NetworkState{}.patterns);
  }
  // Picked, the pattern file comes in and the screen runs on it.
  test::HeadlessProgram hp("\r \r\x1b");
  OperationMode(hp.program);
  EXPECT_EQ(hp.device.KeysLeft(), 0u);
  EXPECT_EQ(hp.net.patterns, test::BlockPatterns());
  EXPECT_EQ(TextAt(hp.screen(), 26, 1, 27), "****  MODO DE OPERACAO ****");
}

// A network file that cannot be read is said, and the menu is back.
TEST(OperationMode, AShortNetworkFileIsSaidAndTheMenuIsBack) {
  test::TempDirectory folder;
  test::SaveHandNetwork(HandNetwork::Correct, "NET1");
  std::filesystem::resize_file("NET1.RED", 3000);
  test::HeadlessProgram hp("\r ");
  OperationMode(hp.program);
  EXPECT_EQ(hp.device.KeysLeft(), 0u);
  const std::string row = TextAt(hp.screen(), 1, 13, 80);
  EXPECT_NE(row.find("Erro ao ler NET1.RED (codigo 100: arquivo curto demais)"), std::string::npos) << row;
  EXPECT_EQ(NetworkFileBytes(hp.net), NetworkFileBytes(NetworkState{}));
}

// NET1.PAD is a FIFO: the screen waits for its bytes with the keyboard
// read and says so; ESC gives up, the error box says it, and the picker
// offers the pattern files there are (none). A writer that comes with the
// bytes ends the wait, and the box's rows are the screen's again.
TEST(OperationMode, AFifoPatternFileIsWaitedForWithTheKeyboardRead) {
  struct Watching : HeadlessDevice {
    using HeadlessDevice::HeadlessDevice;
    std::vector<std::string> looks;  // row 13 at each look at the keyboard
    std::function<void()> atSecondLook;
    bool KeyPressed(const Screen& s) override {
      looks.push_back(TextAt(s, 1, 13, 80));
      if (looks.size() == 2 && atSecondLook) atSecondLook();
      return HeadlessDevice::KeyPressed(s);
    }
  };
  const struct {
    const char* what;
    bool writer;  // one holds the FIFO open and never writes
  } giveUps[] = {{"a writer that never writes", true}, {"no writer", false}};
  for (const auto& c : giveUps) {
    SCOPED_TRACE(c.what);
    test::TempDirectory folder;
    test::SaveHandNetwork(HandNetwork::Correct, "NET1");
    std::filesystem::remove("NET1.PAD");
    ASSERT_EQ(::mkfifo("NET1.PAD", 0666), 0);
    const int held = c.writer ? ::open("NET1.PAD", O_RDWR) : -1;
    Watching device("\r");
    device.Idle(2);
    device.Type("\x1b \r");  // give up, the box's key, "Nenhum"
    Console console{device};
    ResetScreen(console.screen);
    PopupStack popups;
    NetworkState net;
    Random rng = Random::Fixed(1);
    Program program{console, popups, net, rng};
    OperationMode(program);
    EXPECT_EQ(device.KeysLeft(), 0u);
    ASSERT_GE(device.looks.size(), 3u);
    EXPECT_NE(device.looks[1].find("Esperando NET1.PAD (ESC desiste)"), std::string::npos) << device.looks[1];
    EXPECT_EQ(net.patterns, NetworkState{}.patterns);
    if (held >= 0) ::close(held);
  }
  test::TempDirectory folder;
  test::SaveHandNetwork(HandNetwork::Correct, "NET1");
  const std::string patterns = test::ReadWholeFile("NET1.PAD");
  std::filesystem::remove("NET1.PAD");
  ASSERT_EQ(::mkfifo("NET1.PAD", 0666), 0);
  const int writer = ::open("NET1.PAD", O_RDWR);
  ASSERT_GE(writer, 0);
  Watching device("\r");
  device.Idle(5);
  device.Type("\x1b");
  device.atSecondLook = [&] { ASSERT_EQ(::write(writer, patterns.data(), patterns.size()), ssize_t(patterns.size())); };
  Console console{device};
  ResetScreen(console.screen);
  PopupStack popups;
  NetworkState net;
  Random rng = Random::Fixed(1);
  Program program{console, popups, net, rng};
  OperationMode(program);
  ::close(writer);
  EXPECT_EQ(device.KeysLeft(), 0u);
  EXPECT_EQ(net.patterns, test::BlockPatterns());
  EXPECT_NE(device.looks.back().find("Esperando NET1.PAD"), std::string::npos);
  EXPECT_EQ(TextAt(console.screen, 1, 13, 80).find("Esperando"), std::string::npos);
  EXPECT_EQ(TextAt(console.screen, 26, 1, 27), "****  MODO DE OPERACAO ****");
}

// Given up, the error box says so.
TEST(OperationMode, AFifoGivenUpIsSaidInTheErrorBox) {
  test::TempDirectory folder;
  test::SaveHandNetwork(HandNetwork::Correct, "NET1");
  std::filesystem::remove("NET1.PAD");
  ASSERT_EQ(::mkfifo("NET1.PAD", 0666), 0);
  test::HeadlessProgram hp("\r\x1b");
  EXPECT_THROW(OperationMode(hp.program), ScriptExhausted);
  const std::string row = TextAt(hp.screen(), 1, 13, 80);
  EXPECT_NE(row.find("Erro ao ler NET1.PAD (leitura interrompida)"), std::string::npos) << row;
}

// The pattern editor saves NET1.pad; the network NET1.RED brings it in as
// NET1.PAD all the same.
TEST(OperationMode, ThePatternFileInAnotherLetterCase) {
  test::TempDirectory folder;
  test::SaveHandNetwork(HandNetwork::Correct, "NET1");
  // On a case-sensitive file system only the lower-case name exists now, so an exact lookup of
  // NET1.PAD would fail here.
  std::filesystem::rename("NET1.PAD", "NET1.pad");
  test::HeadlessProgram hp("\r\x1b");
  OperationMode(hp.program);
  EXPECT_EQ(hp.net.patterns, test::BlockPatterns());
}

// ---- the settings dialogs ----

struct DialogCase {
  Setting which;
  const char* keys;    // the whole dialog, Enter or ESC ending each line
  const char* status;  // the status line after it, from column 33
  double value;        // the setting afterwards
};

double SettingValue(const OperationState& op, Setting which) {
  switch (which) {
    case Setting::Noise:
      return op.NoiseLevel.Value();
    case Setting::Uref:
      return op.Uref.Value();
    case Setting::ShowPattern:
      return op.ShowPattern;
  }
  return -99;
}

TEST(AskValue, AcceptsTheRangeAndRejectsTheRest) {
  const DialogCase cases[] = {
      {Setting::Noise, "-0.5\r30.5\r0\r", "Ruido :  0%", 0},
      {Setting::Noise, "30\r", "Ruido : 30%", 30},
      {Setting::Noise, "7\r", "Ruido :  7%", 7},
      {Setting::Noise, " 11\r", "Ruido : 11%", 11},             // leading blanks convert
      {Setting::Noise, "11 \r1x\r1e99\r\r", "Ruido :  0%", 0},  // a trailing blank does not
      {Setting::Noise, "25\x1b", "Ruido : 25%", 25},            // ESC after text acts as Enter
      {Setting::Noise, "\x1b", "Ruido :  0%", 0},
      {Setting::Uref, "-1\r", "Uref  :  -1.00", -1},
      {Setting::Uref, "1\r", "Uref  :  1.00 ", 1},
      {Setting::Uref, "1.01\r-1.5\r-0.5\r", "Uref  :  -0.50", -0.5},
      // The decimal comma of a Portuguese screen, as good as the point.
      {Setting::Uref, "-0,25\r", "Uref  :  -0.25", -0.25},
      {Setting::Noise, "0,5.1\r12,0\r", "Ruido : 12%", 12},
      {Setting::ShowPattern, "0.5\r", "Padrao:  desligado", 0},
      {Setting::ShowPattern, "0.51\r", "Padrao:  ligado   ", 1},
      {Setting::ShowPattern, "2\r-1\r0\r", "Padrao:  desligado", 0},
      {Setting::ShowPattern, "\r", "Padrao:  ligado   ", 1},
  };
  for (const DialogCase& c : cases) {
    test::HeadlessProgram hp(c.keys);
    DrawOperationScreen(hp.screen());
    OperationState op;
    AskValue(hp.program, op, c.which);
    EXPECT_EQ(hp.device.KeysLeft(), 0u) << c.keys;
    EXPECT_EQ(SettingValue(op, c.which), c.value) << c.keys;
    const std::string status = c.status;
    const int row = c.which == Setting::Noise ? 20 : c.which == Setting::Uref ? 21 : 22;
    EXPECT_EQ(TextAt(hp.screen(), 33, row, int(status.size())), status) << c.keys;
    EXPECT_TRUE(RunHasAttr(hp.screen(), 33, row, int(status.size()), 0x0F)) << c.keys;
    // The pop-up is gone and the other status lines are back.
    EXPECT_EQ(hp.popups.PopupCount, 0) << c.keys;
    EXPECT_EQ(TextAt(hp.screen(), 21, 20, 12), "            ") << c.keys;
    if (c.which != Setting::ShowPattern) {
      EXPECT_EQ(TextAt(hp.screen(), 33, 22, 18), "Padrao:  Ligado   ") << c.keys;
    }
  }
}

TEST(AskValue, APopUpOverTheStatusLinesWithThePromptAskedAgain) {
  struct {
    Setting which;
    std::string top, prompt;
  } members[] = {
      {Setting::Noise, "┌─────────────── Ruido ────────────────┐", "  Valor entre 0 e 30% : "},
      {Setting::Uref, "┌─────────────── UREF  ────────────────┐", "  Valor entre -1 e 1 : "},
      {Setting::ShowPattern, "┌─────────────── Padrao ───────────────┐", "  1-Liga 0-Desliga: "},
  };
  for (const auto& m : members) {
    // A rejected text clears the inside; the prompt waits again.
    test::HeadlessProgram hp("99\r");
    DrawOperationScreen(hp.screen());
    OperationState op;
    EXPECT_THROW(AskValue(hp.program, op, m.which), ScriptExhausted);
    const Screen& s = hp.screen();
    EXPECT_EQ(TextAt(s, 21, 20, 40), m.top);
    // The inside is 38 columns, 40 less the two borders. The padding counts bytes, which equal
    // columns only while the prompts are plain ASCII.
    EXPECT_EQ(TextAt(s, 21, 21, 40), "│" + m.prompt + std::string(38 - m.prompt.size(), ' ') + "│");
    EXPECT_TRUE(RunHasAttr(s, 21, 20, 40, 0x1F) && RunHasAttr(s, 21, 22, 40, 0x1F));
    // The column counts from the inside of the pop-up, not from the screen edge: the noise prompt
    // has 24 characters, so the cursor is at 25, which is screen column 46.
    EXPECT_EQ(CursorColumn(s), int(m.prompt.size()) + 1);
  }
}

TEST(AskValue, AShorterThresholdLeavesNothingOfALongerOne) {
  test::HeadlessProgram hp("u-0.50\ru0.25\r\x1b");
  DrawOperationScreen(hp.screen());
  OperationKeyLoop(hp.program);
  // "-0.50" reaches column 46 but "0.25" ends at 45. Without blanks written after it, the old last
  // digit would stay and the line would read 0.250.
  EXPECT_EQ(TextAt(hp.screen(), 33, 21, 16), "Uref  :  0.25   ");
}

// ---- the key loop ----

TEST(OperationKeyLoop, LowerCaseAndScanCodesActAsTheirLetters) {
  test::HeadlessProgram hp("r7\r");
  // An extended key arrives as a 0 byte and then its scan code. The loop takes the second byte as
  // a character, and 82 is the code of "R" just as 80 is that of "P".
  hp.device.TypeExtended(82);  // Insert: the noise dialog
  hp.device.Type("9\r");
  hp.device.TypeExtended(80);  // Down: the pattern dialog
  // Down opens the dialog and 0 switches the pattern off; then p opens it again and the empty line
  // keeps it off.
  hp.device.Type("0\rp\r");
  hp.device.Type("xZ5\x1b");
  DrawOperationScreen(hp.screen());
  OperationKeyLoop(hp.program);
  EXPECT_EQ(hp.device.KeysLeft(), 0u);
  EXPECT_EQ(TextAt(hp.screen(), 33, 20, 11), "Ruido :  9%");
  EXPECT_EQ(TextAt(hp.screen(), 33, 22, 18), "Padrao:  desligado");
  EXPECT_TRUE(RunHasAttr(hp.screen(), 1, 24, 76, 0x00));
}

// ---- the interactive test ----

struct TestRun {
  HandNetwork network;
  int noise;
  const char* digits;  // typed in the test, ESC after them
  const char* tallies;
};

TEST(InteractiveTest, GridsAndTalliesForKnownNetworks) {
  const TestRun runs[] = {
      {HandNetwork::Correct, 0, "37", "acer=2 duvi=0 errobp=0 acer=2 duvi=0 errok=0 tot=2"},
      {HandNetwork::Wrong, 0, "9a0", "acer=0 duvi=0 errobp=2 acer=0 duvi=0 errok=2 tot=2"},
      {HandNetwork::Never, 0, "5", "acer=0 duvi=1 errobp=0 acer=0 duvi=1 errok=0 tot=1"},
      {HandNetwork::Correct, 0, "", "acer=0 duvi=0 errobp=0 acer=0 duvi=0 errok=0 tot=0"},
  };
  for (const TestRun& r : runs) {
    // The R after ESC is the key that ends the wait on the tallies. A hex escape takes in every
    // hex digit that follows it, so the character after \x1b must not be 0 to 9 or A to F.
    test::HeadlessProgram hp(std::string(r.digits) + "\x1bR");
    MakeHandNetwork(hp.net, r.network);
    DrawOperationScreen(hp.screen());
    OperationState op;
    op.NoiseLevel = r.noise;
    InteractiveTest(hp.program, op);
    EXPECT_EQ(hp.device.KeysLeft(), 1u) << r.digits;  // the R is left for the key loop
    const Screen& s = hp.screen();
    const std::string tallies = r.tallies;
    // The tallies are written over the header from column 15. The extra blank shows that the last
    // count ends there, so tot=2 cannot be the start of a longer number.
    EXPECT_EQ(TextAt(s, 15, 24, int(tallies.size()) + 1), tallies + " ") << r.digits;
    EXPECT_TRUE(RunHasAttr(s, 15, 24, int(tallies.size()), 0x0F)) << r.digits;
    EXPECT_TRUE(RunHasAttr(s, 4, 24, 11, 0x1F)) << r.digits;  // what is left of the header

    const std::string typed = r.digits;
    // With no digit typed nothing is drawn in the grids, and back() on an empty string would be
    // undefined.
    if (typed.empty()) {
      for (int g = 1; g <= 4; ++g) EXPECT_EQ(GridOnScreen(s, g), kBlank);
      continue;
    }
    // Each digit redraws the grids, so only the last one can be checked. For "9a0" that is 0,
    // which the Wrong network answers with pattern 1; the "a" is ignored and not counted.
    const int last = typed.back() - '0';
    const Pattern& clean = hp.net.patterns[std::size_t(last)];
    EXPECT_EQ(GridOnScreen(s, 1), clean) << r.digits;
    EXPECT_EQ(GridOnScreen(s, 2), clean) << r.digits;
    const Pattern& answer = r.network == HandNetwork::Never   ? kBlank
                            : r.network == HandNetwork::Wrong ? hp.net.patterns[std::size_t((last + 1) % 10)]
                                                              : clean;
    EXPECT_EQ(GridOnScreen(s, 3), answer) << r.digits;
    EXPECT_EQ(GridOnScreen(s, 4), answer) << r.digits;
  }
}

TEST(InteractiveTest, TheHeaderAndOnlyDigitsAndEscAct) {
  test::HeadlessProgram hp("aOo ");
  hp.device.TypeExtended(79);  // End: 0 and 79, neither a digit
  hp.device.TypeExtended(52);  // a second byte "4" acts as the digit
  MakeHandNetwork(hp.net, HandNetwork::Correct);
  DrawOperationScreen(hp.screen());
  OperationState op;
  // No ESC is scripted, so the test stops while waiting for another digit. The tallies are never
  // written and the whole header can still be read on row 24.
  EXPECT_THROW(InteractiveTest(hp.program, op), ScriptExhausted);
  EXPECT_EQ(op.tot, 1);
  EXPECT_EQ(op.acer_bp, 1);
  EXPECT_EQ(GridOnScreen(hp.screen(), 1), hp.net.patterns[4]);
  EXPECT_EQ(TextAt(hp.screen(), 4, 24, 73), std::string(28, ' ') + "MODO DE OPERACAO" + std::string(29, ' '));
  EXPECT_TRUE(RunHasAttr(hp.screen(), 4, 24, 73, 0x1F));
}

TEST(InteractiveTest, NoisySamplesAndAHiddenPatternGrid) {
  test::HeadlessProgram hp("1\x1bx");
  MakeHandNetwork(hp.net, HandNetwork::Correct);
  DrawOperationScreen(hp.screen());
  OperationState op;
  // 20% of the 54 pixels is 10.8, rounded to 11. The difference count below is exactly 11 only if
  // no pixel is inverted twice.
  op.NoiseLevel = 20;  // 11 pixels
  op.ShowPattern = 0;
  InteractiveTest(hp.program, op);
  const Screen& s = hp.screen();
  EXPECT_EQ(GridOnScreen(s, 1), kBlank);  // not redrawn
  EXPECT_EQ(GridOnScreen(s, 2), op.samples[1]);
  EXPECT_EQ(Differences(op.samples[1], hp.net.patterns[1]), 11);
}

TEST(InteractiveTest, TheKeyThatDismissesTheTalliesIsTheNextCommand) {
  // ESC leaves the screen; O starts the test again, whose counts go on; R
  // opens the noise dialog.
  test::HeadlessProgram leave("o3\x1b\x1b");
  MakeHandNetwork(leave.net, HandNetwork::Correct);
  DrawOperationScreen(leave.screen());
  OperationKeyLoop(leave.program);
  EXPECT_EQ(leave.device.KeysLeft(), 0u);
  EXPECT_TRUE(RunHasAttr(leave.screen(), 1, 24, 76, 0x00));  // the tallies cleared at the end

  test::HeadlessProgram again("o3\x1bO5\x1bR");
  MakeHandNetwork(again.net, HandNetwork::Correct);
  DrawOperationScreen(again.screen());
  // R opens the noise dialog, which finds no keys left and throws, so the pop-up is still counted
  // and on the screen below.
  EXPECT_THROW(OperationKeyLoop(again.program), ScriptExhausted);
  const Screen& s = again.screen();
  EXPECT_NE(TextAt(s, 21, 20, 40).find(" Ruido "), std::string::npos);
  EXPECT_EQ(again.popups.PopupCount, 1);
  EXPECT_EQ(GridOnScreen(s, 1), again.net.patterns[5]);
  EXPECT_TRUE(RunHasAttr(s, 1, 24, 76, 0x00));  // cleared before R was read
}

TEST(InteractiveTest, ASecondRunGoesOnCounting) {
  test::HeadlessProgram hp("3\x1bO5\x1bR");
  MakeHandNetwork(hp.net, HandNetwork::Correct);
  DrawOperationScreen(hp.screen());
  OperationState op;
  InteractiveTest(hp.program, op);
  // Takes the waiting O as the key loop would, so that the second run starts at the 5. Both runs
  // share one op, and its counts go on from 1 to 2.
  EXPECT_EQ(ReadKey(hp.console), 'O');
  InteractiveTest(hp.program, op);
  EXPECT_EQ(TextAt(hp.screen(), 15, 24, 50), "acer=2 duvi=0 errobp=0 acer=2 duvi=0 errok=0 tot=2");
}

}  // namespace
}  // namespace alg
