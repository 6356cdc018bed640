// Random key bytes through the whole program: presentation, menu, the
// pattern editor, training (text and graph display, full pace), the
// operation screen with its dialogs, the interactive test and a short
// sweep, and back, in a folder of its own with a pattern file and a
// network file. The keys are drawn screen by screen, mostly from what that
// screen takes, so that every screen is reached often; once a session's
// budget is spent the keys lead back to the menu and ESC ends it.
//
// Checked at every key: the window and the cursor on the screen; the
// pop-up stack empty while the menu shows; no temporary file in the
// folder; the folder's pattern and network files whole; the files that
// were there before changed only after S to their overwrite question.
//
// ALGARISMOS_TORTURE_KEYS sets the bytes in all (10^5 by default, 10^4
// under the address sanitizer),
// ALGARISMOS_TORTURE_SEED runs one session of that seed alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>

#include "app/Shell.h"
#include "base/FileNames.h"
#include "base/RunError.h"
#include "console/Popups.h"
#include "graphics/GraphicsScreen.h"
#include "net/DataFiles.h"
#include "support/HeadlessProgram.h"
#include "support/TempDirectory.h"

namespace alg::test {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kEsc = 27, kEnter = 13, kBackspace = 8;
// Under the address sanitizer the program runs about ten times slower:
// fewer keys keep the default run to seconds there too.
#ifdef __SANITIZE_ADDRESS__
constexpr long kDefaultKeys = 10'000;
#else
constexpr long kDefaultKeys = 100'000;
#endif
constexpr long kSessionKeys = 20'000;
// Keys allowed for the way back to the menu before the test gives up.
constexpr long kDrainLimit = 200'000;

// The screens and dialogs the keys are drawn for, told apart by their texts.
enum class Where {
  Presentation,
  Menu,
  Picker,
  HiddenCount,
  Editor,
  SaveName,
  YesNo,
  SaveError,
  Training,
  Graph,
  AlfaDialog,
  Operation,
  SettingDialog,
  Interactive,
  SweepCount,
  SweepName,
  Other,
};

const std::map<Where, std::string> kWhereNames = {
    {Where::Presentation, "presentation"},
    {Where::Menu, "menu"},
    {Where::Picker, "file list"},
    {Where::HiddenCount, "hidden count"},
    {Where::Editor, "pattern editor"},
    {Where::SaveName, "save dialog"},
    {Where::YesNo, "yes/no question"},
    {Where::SaveError, "save error"},
    {Where::Training, "training text"},
    {Where::Graph, "training graph"},
    {Where::AlfaDialog, "ALFA dialog"},
    {Where::Operation, "operation"},
    {Where::SettingDialog, "setting dialog"},
    {Where::Interactive, "interactive test"},
    {Where::SweepCount, "sweep count"},
    {Where::SweepName, "sweep file name"},
    {Where::Other, "other"},
};

// The screen's character bytes, row after row.
std::string ScreenChars(const Screen& s) {
  std::string chars(s.cells.size(), ' ');
  for (std::size_t i = 0; i < s.cells.size(); ++i) chars[i] = char(s.cells[i].ch);
  return chars;
}

bool Has(const std::string& chars, std::string_view text) { return chars.find(text) != std::string::npos; }

// The menu as it shows with each item highlighted.
std::array<Screen, 3> MenuScreens() {
  std::array<Screen, 3> menus;
  for (int item = 1; item <= 3; ++item) {
    Screen& s = menus[std::size_t(item - 1)];
    ResetScreen(s);
    DrawMenu(s);
    HighlightMenuItem(s, item, item == 1 ? 3 : item - 1);
  }
  return menus;
}

struct Failure {
  std::string what;
};

// Key bytes drawn on demand, screen by screen. A key "arrives" at a look at
// the keyboard with a small chance, so that training runs some iterations
// between keys; a screen that waits for a key always gets one.
class TortureDevice : public Device {
 public:
  TortureDevice(uint64_t seed, long budget) : rng_(seed), budget_(budget) {}

  // The program whose pop-ups and graphics screen the keys look at, and
  // what to check before each key is drawn.
  void Attach(Program& p, const GraphicsScreen& graphics, std::function<void(Where)> check) {
    program_ = &p;
    graphics_ = &graphics;
    check_ = std::move(check);
  }

  void Show(const Screen&) override {}
  void Refresh(const Screen&) override {}
  uint8_t ReadKey(const Screen& s) override {
    if (pending_.empty()) Generate(s);
    const uint8_t k = pending_.front();
    pending_.pop_front();
    ++delivered;
    if (budget_ > 0) --budget_;
    return k;
  }
  bool KeyPressed(const Screen& s) override { return Arrives(s); }
  bool WaitForKey(const Screen& s, unsigned ms) override {
    if (Arrives(s)) return true;
    now_ += std::chrono::milliseconds(ms);
    return false;
  }
  std::chrono::steady_clock::time_point Now() const override { return now_; }
  void Sound(unsigned) override {}
  void NoSound() override {}
  void Delay(unsigned ms) override { now_ += std::chrono::milliseconds(ms); }
  void BeginRaw() override {}
  void WriteRaw(std::string_view) override {}
  void EndRaw() override {}
  TerminalGeometry Geometry() const override { return {}; }

  long delivered = 0;                // key bytes read by the program
  std::map<Where, long> reached;     // keys drawn at each screen
  std::array<long, 3> menuStarts{};  // Enter on each menu item
  std::set<std::string> confirmed;   // names answered S at OVERWRITE, upper case

 private:
  bool Arrives(const Screen& s) {
    if (!pending_.empty()) return true;
    if (Uniform(60) != 0) return false;
    Generate(s);
    return true;
  }

  unsigned Uniform(unsigned n) { return unsigned(rng_() % n); }
  bool Chance(unsigned percent) { return Uniform(100) < percent; }

  // Any byte but '/', so that no name typed leaves the working folder.
  uint8_t AnyByte() {
    uint8_t b;
    do b = uint8_t(Uniform(256));
    while (b == '/');
    return b;
  }

  void Push(std::string_view keys) {
    for (char k : keys) pending_.push_back(uint8_t(k));
  }
  void Push(uint8_t k) { pending_.push_back(k); }
  void PushExtended(uint8_t scan) {
    pending_.push_back(0);
    pending_.push_back(scan);
  }
  // One of keys, or now and then any byte or an extended key.
  void PushFrom(std::string_view keys, unsigned noisePercent = 15) {
    if (Chance(noisePercent)) {
      if (Chance(30)) {
        static constexpr uint8_t kScans[] = {72, 75, 77, 80, 71, 79, 73, 81, 82, 83, 59, 65, 45};
        PushExtended(kScans[Uniform(sizeof kScans)]);
      } else {
        Push(AnyByte());
      }
      return;
    }
    Push(uint8_t(keys[Uniform(unsigned(keys.size()))]));
  }
  // A line of typing for a prompt: mostly characters of chars, some
  // editing, then Enter.
  void PushLine(std::string_view chars, unsigned maxLength) {
    const unsigned n = Uniform(maxLength + 1);
    for (unsigned i = 0; i < n; ++i) {
      if (Chance(8))
        Push(kBackspace);
      else
        PushFrom(chars, 10);
    }
    Push(Chance(90) ? kEnter : kEsc);
  }

  Where Classify(const Screen& s, const std::string& chars) const {
    static const std::array<Screen, 3> menus = MenuScreens();
    for (const Screen& m : menus)
      if (m.cells == s.cells) return Where::Menu;
    if (graphics_ && graphics_->open) return Where::Graph;
    const bool popup = program_ && program_->popups.PopupCount > 0;
    if (Has(chars, "OVERWRITE ") || Has(chars, "(S/N)")) return Where::YesNo;
    if (Has(chars, "Erro ao gravar ")) return Where::SaveError;
    if (Has(chars, " Salve ")) return Where::SaveName;
    if (Has(chars, "Arquivos Disponiveis")) return Where::Picker;
    if (Has(chars, "Num. de neuronios")) return Where::HiddenCount;
    if (Has(chars, "NOVO ALFA")) return Where::AlfaDialog;
    if (Has(chars, "MODO DE TREINAMENTO")) return Where::Training;
    if (Has(chars, "ENTRAR COM OS PADROES")) return Where::Editor;
    // The operation screen's dialogs and its test ask on its message row.
    const std::string message = chars.substr(23 * kScreenCols, kScreenCols);
    if (Has(message, "total digitos amostra?")) return Where::SweepCount;
    if (Has(message, "nome do arq. saida")) return Where::SweepName;
    if (Has(message, "MODO DE OPERACAO")) return Where::Interactive;
    if (Has(chars, "Saida BP+KH")) {
      // A settings dialog is a pop-up over the screen.
      return popup ? Where::SettingDialog : Where::Operation;
    }
    if (Has(chars, "Trabalho Pr")) return Where::Presentation;
    return Where::Other;
  }

  void Generate(const Screen& s) {
    const std::string chars = ScreenChars(s);
    const Where where = Classify(s, chars);
    ++reached[where];
    if (where == Where::Menu && program_ && program_->popups.PopupCount != 0)
      throw Failure{"the menu shows with pop-ups open"};
    if (check_) check_(where);
    const bool draining = budget_ <= 0;
    if (draining && ++drained_ > kDrainLimit) throw Failure{"the keys do not lead back to the menu"};

    switch (where) {
      case Where::Presentation:
        PushFrom("\r\r\x1b a", 40);
        break;
      case Where::Menu:
        if (draining) {
          Push(kEsc);
        } else {
          static constexpr uint8_t kMenuKeys[] = {13, 13, 13, 72, 80, 'H', 'P', 'x'};
          const uint8_t k = kMenuKeys[Uniform(sizeof kMenuKeys)];
          if (k == kEnter) {
            // Which item this Enter starts.
            for (int item = 0; item < 3; ++item)
              if (s.At(30, 2 * (item + 1) + 9).attr == 0x4E) ++menuStarts[std::size_t(item)];
          }
          if (k == 72 || k == 80)
            PushExtended(k);
          else
            Push(k);
        }
        break;
      case Where::Picker:
        if (draining)
          PushFrom("\x1b\r", 5);
        else
          PushFrom("\r\r\rHP\x1b", 20);
        break;
      case Where::HiddenCount:
        PushLine("0123456789 -+.e", 4);
        break;
      case Where::Editor:
        if (draining)
          PushFrom("\x1b\t", 5);
        else if (Chance(1))
          Push(kEsc);
        else
          PushFrom("\t\t\t\t\r\r\rHKMP", 15);
        break;
      case Where::SaveName:
        if (Chance(10))
          PushLine("", 0);  // empty: asked again, or give up
        else
          PushLine("ABCDIGTOSabcdigtos0123.", draining ? 3 : 10);
        break;
      case Where::YesNo: {
        const uint8_t k = uint8_t(std::string_view("SsNn\r\x1bx")[Uniform(7)]);
        if (UpCase(k) == 'S') {
          const std::size_t at = chars.find("OVERWRITE ");
          if (at != std::string::npos) {
            const std::size_t end = chars.find(" ? (S/N)", at);
            std::string name = chars.substr(at + 10, end - at - 10);
            for (char& ch : name) ch = char(UpCase(uint8_t(ch)));
            confirmed.insert(name);
          }
        }
        if (Chance(10)) PushExtended(83);
        Push(k);
        break;
      }
      case Where::SaveError:
        PushFrom("\r a", 20);
        break;
      case Where::Training:
      case Where::Graph:
        if (draining)
          PushFrom("\x1b", 5);
        else
          PushFrom("GGGgAa\x1b\r x", 15);
        break;
      case Where::AlfaDialog:
        // Mostly a rate such as 0.3: a very large one stops the program
        // with a real overflow, as designed, and ends the session early.
        if (Chance(80))
          Push("0." + std::to_string(Uniform(10)) + "\r");
        else
          PushLine("0123456789.-+ e", 4);
        break;
      case Where::Operation:
        if (draining)
          Push(kEsc);
        else
          PushFrom("RUPOODDrupod\x1b", 15);
        break;
      case Where::SettingDialog:
        PushLine("0123456789.-+ ", 5);
        break;
      case Where::Interactive:
        if (draining)
          Push(kEsc);
        else
          PushFrom("0123456789\x1b", 15);
        break;
      case Where::SweepCount: {
        // A small count, so that a sweep takes a moment; now and then junk.
        if (Chance(20))
          PushLine("0123456789 -x", 6);
        else
          Push(std::to_string(1 + Uniform(5)) + "\r");
        break;
      }
      case Where::SweepName: {
        static constexpr std::string_view kNames[] = {"kh.txt\r", "bp.txt\r",      "KH.TXT\r",
                                                      "x\r",      "DIGITOS.RED\r", "digitos.pad\r",
                                                      "\r",       "  \r",          "abcdefghijklmnop\r"};
        // A folder that is not there stops the program (error 3): rarely,
        // or few sessions would get far.
        if (Uniform(4000) == 0)
          Push("sub/x.txt\r");
        else if (Uniform(200) == 0)
          PushLine("abkhp.tx", 12);
        else
          Push(kNames[Uniform(std::size(kNames))]);
        break;
      }
      case Where::Other:
        if (draining)
          PushFrom("\x1b\r", 10);
        else
          PushFrom("\x1b\r\tSN", 50);
        break;
    }
  }

  std::mt19937_64 rng_;
  long budget_;
  long drained_ = 0;
  std::deque<uint8_t> pending_;
  std::chrono::steady_clock::time_point now_{};
  Program* program_ = nullptr;
  const GraphicsScreen* graphics_ = nullptr;
  std::function<void(Where)> check_;
};

long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

std::string Upper(std::string name) {
  for (char& ch : name) ch = char(UpCase(uint8_t(ch)));
  return name;
}

struct FolderCheck {
  std::map<std::string, std::string> before;  // the files there at the start

  // Throws a Failure when the folder holds what it must not.
  void Check(const TortureDevice& d) const {
    for (const fs::directory_entry& e : fs::directory_iterator(".")) {
      const std::string name = e.path().filename().string();
      if (name.rfind(".algarismos-", 0) == 0) throw Failure{"temporary file left: " + name};
      if (!e.is_regular_file()) throw Failure{"not a file: " + name};
      const std::string ext = DataFileExtension(name);
      const auto size = e.file_size();
      if (ext == "RED" && size != std::uintmax_t(kNetworkFileSize))
        throw Failure{"network file of " + std::to_string(size) + " bytes: " + name};
      if (ext == "PAD" && size != std::uintmax_t(kPatternFileSize))
        throw Failure{"pattern file of " + std::to_string(size) + " bytes: " + name};
      if (const auto old = before.find(name);
          old != before.end() && ReadWholeFile(name) != old->second && !d.confirmed.count(Upper(name)))
        throw Failure{"replaced without S to its overwrite question: " + name};
    }
    for (const auto& [name, bytes] : before)
      if (!fs::exists(name)) throw Failure{"file gone: " + name};
  }
};

struct SessionResult {
  long keys = 0;
  std::string ending;  // how the session ended, when not by ESC at the menu
};

// One session of the program on its own folder; a fault fails the test
// with the seed that shows it.
SessionResult RunSession(uint64_t seed, long budget, std::map<Where, long>& reached, std::array<long, 3>& starts) {
  TempDirectory folder;
  FolderCheck check;
  {
    NetworkState net;
    for (int d = 0; d < kDigits; ++d)
      for (int i = 0; i < kInputs; ++i)
        net.patterns[std::size_t(d)][std::size_t(i)] = int8_t(((i * 7 + d * 3) % 5) < 2 ? 1 : -1);
    SaveDataFile(net, "DIGITOS.pad");
    SaveDataFile(net, "DIGITOS.RED");
    WriteFile("notas.txt", "kept\r\n");
    for (const char* name : {"DIGITOS.pad", "DIGITOS.RED", "notas.txt"}) check.before[name] = ReadWholeFile(name);
  }

  TortureDevice device(seed, budget);
  Console console{device};
  ResetScreen(console.screen);
  PopupStack popups;
  NetworkState net;
  Random rng = Random::Fixed(seed);
  GraphicsScreen graphics{console};
  Program program{console, popups, net, rng};
  const TrainingDisplay training{graphics, TrainingPace{0, 0}};
  // The screen at every key; the folder at every menu and every 64 keys
  // (reading it at each would cost more than the program's work).
  long keysSinceFolder = 0;
  const auto checkScreen = [&] {
    const Screen& s = console.screen;
    if (s.left > s.right || s.right >= kScreenCols || s.top > s.bottom || s.bottom >= kScreenRows)
      throw Failure{"window off the screen"};
    if (s.cursorX >= kScreenCols || s.cursorY >= kScreenRows) throw Failure{"cursor off the screen"};
  };
  device.Attach(program, graphics, [&](Where where) {
    checkScreen();
    if (where == Where::Menu || ++keysSinceFolder == 64) {
      keysSinceFolder = 0;
      check.Check(device);
    }
  });

  SessionResult result;
  try {
    try {
      RunShell(program, training);
    } catch (const RunError& e) {
      // A run-time error ends the program as designed (an operation
      // network without its pattern file, a sweep file that cannot be
      // written); the folder must still be clean.
      result.ending = RunErrorLine(e);
    }
    checkScreen();
    check.Check(device);
  } catch (const Failure& f) {
    ADD_FAILURE() << "seed " << seed << " after " << device.delivered << " keys: " << f.what << "\nlast screen:\n"
                  << [&] {
                       std::string rows;
                       for (int r = 0; r < kScreenRows; ++r) rows += RowText(console.screen, r) + "\n";
                       return rows;
                     }();
  }
  result.keys = device.delivered;
  for (const auto& [w, n] : device.reached) reached[w] += n;
  for (std::size_t i = 0; i < 3; ++i) starts[i] += device.menuStarts[i];
  return result;
}

TEST(KeyTorture, RandomKeysThroughEveryScreen) {
  const long total = EnvNumber("ALGARISMOS_TORTURE_KEYS", kDefaultKeys);
  const long only = EnvNumber("ALGARISMOS_TORTURE_SEED", -1);
  std::map<Where, long> reached;
  std::array<long, 3> starts{};
  std::map<std::string, int> endings;
  long keys = 0;
  int sessions = 0;
  const auto start = std::chrono::steady_clock::now();
  for (uint64_t seed = only >= 0 ? uint64_t(only) : 1; keys < total; ++seed) {
    const SessionResult r = RunSession(seed, std::min(kSessionKeys, total - keys), reached, starts);
    keys += r.keys;
    ++sessions;
    ++endings[r.ending.empty() ? "ESC at the menu" : r.ending];
    if (only >= 0 || testing::Test::HasFailure()) break;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::string figures = std::to_string(keys) + " keys in " + std::to_string(sessions) + " sessions, " +
                        std::to_string(seconds) + " s\n  menu items started: " + std::to_string(starts[0]) +
                        " editor, " + std::to_string(starts[1]) + " training, " + std::to_string(starts[2]) +
                        " operation\n  keys drawn at:";
  for (const auto& [w, n] : reached) figures += " " + kWhereNames.at(w) + " " + std::to_string(n) + ",";
  figures += "\n  endings:";
  for (const auto& [e, n] : endings) figures += " " + e + " " + std::to_string(n) + ",";
  std::printf("%s\n", figures.c_str());

  if (only < 0 && !testing::Test::HasFailure()) {
    // The keys must have reached every screen, or the test tests less than
    // it says.
    for (Where w : {Where::Editor, Where::SaveName, Where::YesNo, Where::Training, Where::Graph, Where::AlfaDialog,
                    Where::HiddenCount, Where::Operation, Where::SettingDialog, Where::Interactive, Where::SweepCount,
                    Where::SweepName, Where::Picker})
      EXPECT_GT(reached[w], 0) << kWhereNames.at(w) << " never reached";
  }
}

}  // namespace
}  // namespace alg::test
