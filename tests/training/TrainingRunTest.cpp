// Menu item 2 on the headless device: the hidden-neuron question, the
// network file's name, and the save of the trained network, a failed one
// included.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "console/HeadlessDevice.h"
#include "net/DataFiles.h"
#include "support/HeadlessTraining.h"
#include "support/ScreenProbe.h"
#include "support/TempDirectory.h"
#include "training/TrainingRun.h"

namespace alg {
namespace {

using test::AttrAt;
using test::HeadlessProgram;
using test::HeadlessTraining;
using test::ReadWholeFile;
using test::TempDirectory;
using test::TextAt;

const std::string kSamplePatterns = std::string(ALGARISMOS_SOURCE_DIR) + "/samples/DIGITOS.pad";

TEST(TrainingRun, HiddenCountQuestion) {
  const struct {
    const char* keys;
    int hidden;
  } cases[] = {
      {"\r", 10},    {"1\r", 1},     {"10\r", 10},  {"0\r\r", 10}, {"11\r\r", 10}, {"4\x1b", 4},   {"\x1b", 10},
      {"0\r5\r", 5}, {".5\r\r", 10}, {"x\r\r", 10}, {" 7\r", 7},   {"3.\r", 3},    {"-1\r\r", 10},
  };
  for (const auto& c : cases) {
    HeadlessProgram hp(c.keys);
    const Screen before = hp.screen();
    EXPECT_EQ(AskHiddenCount(hp.program), c.hidden) << c.keys;
    EXPECT_EQ(hp.device.KeysLeft(), 0u) << c.keys;
    EXPECT_TRUE(hp.screen().cells == before.cells) << c.keys;  // the pop-up is gone
  }

  // The pop-up as it asks: its frame, title and prompt, the typing after it.
  HeadlessProgram hp("7");
  EXPECT_THROW(AskHiddenCount(hp.program), ScriptExhausted);
  const Screen& s = hp.screen();
  EXPECT_EQ(TextAt(s, 19, 11, 40), "┌────────── Camada Escondida ──────────┐");
  EXPECT_EQ(TextAt(s, 20, 12, 36), " Num. de neuronios ( 1 a [10] ) : 7 ");
  EXPECT_EQ(AttrAt(s, 20, 12), 0x1F);
  EXPECT_EQ(AttrAt(s, 58, 13), 0x1F);
}

TEST(TrainingRun, NetworkFileNameCutsAfterTheFirstDot) {
  EXPECT_EQ(NetworkFileNameFor("DIGITOS.pad"), "DIGITOS.RED");
  EXPECT_EQ(NetworkFileNameFor("DIGITS.PAD"), "DIGITS.RED");
  EXPECT_EQ(NetworkFileNameFor("A.B.PAD"), "A.RED");
}

// The keys of a run: the picker's Enter on the one pattern file, the
// count, and ESC after the second iteration.
void TypeRun(HeadlessDevice& d, const char* hidden) {
  d.Type("\r");
  d.Type(hidden);
  d.Idle(1);
  d.Type("\x1b");
}

TEST(TrainingRun, SavesUnderThePatternFilesNameAskingBeforeAnOverwrite) {
  TempDirectory dir;
  std::filesystem::copy_file(kSamplePatterns, "DIGITOS.pad");
  {
    HeadlessTraining hp;
    TypeRun(hp.device, "3\r");
    TrainingRun(hp.program, hp.display);
    const std::string bytes = ReadWholeFile("DIGITOS.RED");
    ASSERT_EQ(bytes.size(), 3960u);
    EXPECT_EQ(bytes, NetworkFileBytes(hp.net));
    // Hidden neurons 4..10 unused: their weights, in the file, all 0.0.
    EXPECT_EQ(hp.net.W_ih[0][3], 0.0L);
    EXPECT_EQ(hp.net.bias_h[9], 0.0L);
    EXPECT_NE(hp.net.W_ih[0][2], 0.0L);
  }
  const std::string first = ReadWholeFile("DIGITOS.RED");
  {
    HeadlessTraining hp;
    hp.rng = Random::Fixed(99);
    TypeRun(hp.device, "\r");
    hp.device.Type("s");
    TrainingRun(hp.program, hp.display);
    EXPECT_EQ(TextAt(hp.screen(), 25, 13, 30), "OVERWRITE DIGITOS.RED ? (S/N) ");
    EXPECT_NE(ReadWholeFile("DIGITOS.RED"), first);
  }
}

// N or Enter at the overwrite question keeps the old file and asks for
// another name, with the overwrite question again for an existing one;
// the network is given up only after an empty name and S.
TEST(TrainingRun, ARefusedOverwriteAsksForAnotherName) {
  TempDirectory dir;
  std::filesystem::copy_file(kSamplePatterns, "DIGITOS.pad");
  std::filesystem::copy_file(kSamplePatterns, "OLD.RED");  // any existing file
  std::ofstream("DIGITOS.RED") << "old network";
  struct Case {
    const char* answer;   // to the first question
    const char* keys;     // in the save dialog
    const char* savedAs;  // nullptr: given up
  };
  const Case cases[] = {
      {"n", "NOVA\r", "NOVA.RED"}, {"\r", "OLD\rnNOVA2\r", "NOVA2.RED"},  // OLD exists: N asks a name again
      {"N", "OLD\rs", "OLD.RED"},  {"n", "\rnOUTRA\r", "OUTRA.RED"},      // an empty name, N: asked again
      {"n", "\x1bs", nullptr},                                            // an empty name, S: given up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + c.keys);
    HeadlessTraining hp;
    TypeRun(hp.device, "\r");
    hp.device.Type(c.answer);
    hp.device.Type(c.keys);
    TrainingRun(hp.program, hp.display);
    EXPECT_EQ(hp.device.KeysLeft(), 0u);
    EXPECT_EQ(ReadWholeFile("DIGITOS.RED"), "old network");
    if (c.savedAs) {
      EXPECT_EQ(ReadWholeFile(c.savedAs), NetworkFileBytes(hp.net));
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 6);
}

TEST(TrainingRun, NoPatternFileChosenReturnsAtOnce) {
  TempDirectory dir;
  HeadlessTraining hp("\r");  // "Nenhum": Enter leaves with no name
  TrainingRun(hp.program, hp.display);
  EXPECT_EQ(hp.device.KeysLeft(), 0u);
  EXPECT_FALSE(std::filesystem::exists("DIGITOS.RED"));
}

// A pattern file that cannot be read is said, and the menu is back: the
// program goes on, nothing is trained or written.
TEST(TrainingRun, AShortPatternFileIsSaidAndTheMenuIsBack) {
  TempDirectory dir;
  std::ofstream("CURTO.PAD") << std::string(100, '\x01');
  HeadlessTraining hp("\r ");  // the only file, then a key after the error
  TrainingRun(hp.program, hp.display);
  EXPECT_EQ(hp.device.KeysLeft(), 0u);
  const std::string row = TextAt(hp.screen(), 1, 13, 80);
  EXPECT_NE(row.find("Erro ao ler CURTO.PAD (codigo 100: arquivo curto demais)"), std::string::npos) << row;
  EXPECT_FALSE(std::filesystem::exists("CURTO.RED"));
}

// The pattern file picked is a FIFO by the time it is read (it took the
// listed file's place): the screen waits for its bytes with the keyboard
// read, ESC gives up, the error box says so and the menu is back.
TEST(TrainingRun, AFifoPatternFileIsWaitedForAndGivenUpWithEsc) {
  TempDirectory dir;
  std::ofstream("FILA.PAD") << std::string(540, '\x01');
  struct Swapping : HeadlessDevice {
    using HeadlessDevice::HeadlessDevice;
    std::vector<std::string> looks;  // row 13 at each look at the keyboard
    bool swapped = false;
    uint8_t ReadKey(const Screen& s) override {
      if (!swapped) {
        std::filesystem::remove("FILA.PAD");
        swapped = ::mkfifo("FILA.PAD", 0666) == 0;
      }
      return HeadlessDevice::ReadKey(s);
    }
    bool KeyPressed(const Screen& s) override {
      looks.push_back(TextAt(s, 1, 13, 80));
      return HeadlessDevice::KeyPressed(s);
    }
  } device("\r");
  device.Idle(1);
  device.Type("\x1b ");
  Console console{device};
  ResetScreen(console.screen);
  PopupStack popups;
  NetworkState net;
  Random rng = Random::Fixed(1);
  Program program{console, popups, net, rng};
  GraphicsScreen graphics{console};
  TrainingDisplay display{graphics};
  TrainingRun(program, display);
  ASSERT_TRUE(device.swapped);
  EXPECT_EQ(device.KeysLeft(), 0u);
  ASSERT_FALSE(device.looks.empty());
  EXPECT_NE(device.looks[0].find("Esperando FILA.PAD (ESC desiste)"), std::string::npos) << device.looks[0];
  const std::string row = TextAt(console.screen, 1, 13, 80);
  EXPECT_NE(row.find("Erro ao ler FILA.PAD (leitura interrompida)"), std::string::npos) << row;
  EXPECT_FALSE(std::filesystem::exists("FILA.RED"));
}

// Menu item 2 on a device of the test's own, which sees what the run
// shows, at full speed; net gets the trained network.
void TrainOn(HeadlessDevice& d, NetworkState& net) {
  Console c(d);
  ResetScreen(c.screen);
  PopupStack popups;
  Random rng = Random::Fixed(3);
  GraphicsScreen graphics(c);
  Program p{c, popups, net, rng};
  TrainingRun(p, TrainingDisplay{graphics, TrainingPace{0, 0}});
}

TEST(TrainingRun, AFailedSaveAsksForAnotherName) {
  TempDirectory dir;
  std::filesystem::copy_file(kSamplePatterns, "DIGITOS.pad");
  std::filesystem::create_directory("DIGITOS.RED");  // in the way of the save

  struct Seen : HeadlessDevice {
    std::set<std::string> rows;  // row 13 whenever a key was waited for
    uint8_t ReadKey(const Screen& s) override {
      std::string row;
      for (int c = 0; c < 80; ++c) row += char(s.At(c, 12).ch);
      rows.insert(row);
      return HeadlessDevice::ReadKey(s);
    }
  };
  auto shows = [](const std::set<std::string>& rows, const std::string& text) {
    for (const std::string& r : rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  };

  // A folder in the way: the save fails before any question; a key; an empty name asks
  // whether to give the network up, N keeps it; then a name that works.
  {
    Seen d;
    NetworkState net;
    TypeRun(d, "\r");
    d.Type(" ");   // after the failure's message
    d.Type("\r");  // no name: give up?
    d.Type("n");   // no
    d.Type("OUTRA\r");
    TrainOn(d, net);
    EXPECT_EQ(d.KeysLeft(), 0u);
    EXPECT_TRUE(shows(d.rows, "Erro ao gravar DIGITOS.RED (codigo "));
    EXPECT_TRUE(shows(d.rows, "Descartar a rede treinada ? (S/N)"));
    EXPECT_EQ(ReadWholeFile("OUTRA.RED"), NetworkFileBytes(net));
    EXPECT_TRUE(std::filesystem::is_directory("DIGITOS.RED"));
  }
  // ESC on an empty name, then S: the network is given up, nothing written.
  {
    HeadlessTraining hp;
    TypeRun(hp.device, "\r");
    hp.device.Type(" \x1bs");
    TrainingRun(hp.program, hp.display);
    EXPECT_EQ(hp.device.KeysLeft(), 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 3);  // pad, folder, OUTRA
  }
}

// The network's file replaced by another program while the overwrite
// question waited: the newer file is kept, the network saved beside it,
// the box says where, and after a key the run is over as after a save.
TEST(TrainingRun, AFileReplacedMeanwhileIsKeptAndTheSaveSaid) {
  TempDirectory dir;
  std::filesystem::copy_file(kSamplePatterns, "DIGITOS.pad");
  test::WriteFile("DIGITOS.RED", "old");
  struct Replacing : HeadlessDevice {
    std::string row13;  // row 13 when the last key was waited for
    uint8_t ReadKey(const Screen& s) override {
      row13.clear();
      for (int c = 0; c < 80; ++c) row13 += char(s.At(c, 12).ch);
      if (row13.find("OVERWRITE") != std::string::npos && !std::filesystem::exists("DIGITOS.RED.new")) {
        test::WriteFile("DIGITOS.RED.new", "someone else's");
        std::filesystem::copy_file("DIGITOS.RED.new", "newer");
        std::filesystem::rename("newer", "DIGITOS.RED");
      }
      return HeadlessDevice::ReadKey(s);
    }
  } d;
  NetworkState net;
  TypeRun(d, "\r");
  d.Type("s ");
  TrainOn(d, net);
  EXPECT_EQ(d.KeysLeft(), 0u);
  EXPECT_NE(d.row13.find("DIGITOS.RED mudou; gravado em DIGITOS.RED.1"), std::string::npos) << d.row13;
  EXPECT_EQ(ReadWholeFile("DIGITOS.RED"), "someone else's");
  EXPECT_EQ(ReadWholeFile("DIGITOS.RED.1"), NetworkFileBytes(net));
}

// The network's file is a link to the pattern file trained on: the save
// refuses it as it refuses any failed save, and asks for another name;
// the digits stay as they were.
TEST(TrainingRun, NeverSavesOverItsOwnPatternsThroughALink) {
  TempDirectory dir;
  std::filesystem::copy_file(kSamplePatterns, "P.pad");
  std::filesystem::create_symlink("P.pad", "P.RED");
  const std::string pad = ReadWholeFile("P.pad");
  HeadlessTraining hp;
  TypeRun(hp.device, "\r");
  hp.device.Type(" ");  // after the failure's message
  hp.device.Type("OUTRA\r");
  TrainingRun(hp.program, hp.display);
  EXPECT_EQ(hp.device.KeysLeft(), 0u);
  EXPECT_EQ(ReadWholeFile("P.pad"), pad);
  EXPECT_TRUE(std::filesystem::is_symlink("P.RED"));
  EXPECT_EQ(ReadWholeFile("OUTRA.RED"), NetworkFileBytes(hp.net));
}

// Through a link to a network elsewhere, the question names the file that
// would be replaced, in a box wide enough; S replaces it, the link stays.
TEST(TrainingRun, TheQuestionNamesTheFileALinkLeadsTo) {
  TempDirectory dir;
  std::filesystem::copy_file(kSamplePatterns, "DIGITOS.pad");
  std::filesystem::create_directory("nets");
  std::ofstream("nets/OLDNETWORK.RED") << "old";
  std::filesystem::create_symlink("nets/OLDNETWORK.RED", "DIGITOS.RED");
  HeadlessTraining hp;
  TypeRun(hp.device, "\r");
  EXPECT_THROW(TrainingRun(hp.program, hp.display), ScriptExhausted);
  EXPECT_EQ(TextAt(hp.screen(), 22, 13, 37), "OVERWRITE nets/OLDNETWORK.RED ? (S/N)");
  HeadlessTraining yes;
  TypeRun(yes.device, "\r");
  yes.device.Type("s");
  TrainingRun(yes.program, yes.display);
  EXPECT_EQ(ReadWholeFile("nets/OLDNETWORK.RED"), NetworkFileBytes(yes.net));
  EXPECT_TRUE(std::filesystem::is_symlink("DIGITOS.RED"));
}

// A base rate that makes an iteration overflow stops the run, not the
// program: the network of the last good iteration is saved as after ESC.
TEST(TrainingRun, AnOverflowingRateStopsTheRunAndTheNetworkIsSaved) {
  TempDirectory dir;
  std::filesystem::copy_file(kSamplePatterns, "DIGITOS.pad");
  HeadlessTraining hp("\r\r");
  hp.device.Idle(3);
  hp.device.Type("A1e30\r");
  hp.device.Idle(100);
  hp.device.Type(" ");  // after the box that says why
  TrainingRun(hp.program, hp.display);
  EXPECT_EQ(hp.device.KeysLeft(), 0u);
  EXPECT_EQ(ReadWholeFile("DIGITOS.RED"), NetworkFileBytes(hp.net));
}

}  // namespace
}  // namespace alg
