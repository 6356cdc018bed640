// Every save and every statistics file against a failing file system: a
// full disk (at a write and at the flush), a read-only file system, a
// refused folder, and the folder removed under the program. A save that
// fails must leave the old file as it was and no temporary file, tell the
// user with the code, and keep the digits or the network until a later
// save succeeds; the sweep stops with its run-time error, keeping the
// lines it wrote.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "FileFaults.h"
#include "base/RunError.h"
#include "console/HeadlessDevice.h"
#include "editor/PatternEditor.h"
#include "net/DataFiles.h"
#include "operation/OperationMode.h"
#include "support/HeadlessProgram.h"
#include "support/TempDirectory.h"
#include "training/TrainingRun.h"

namespace alg::test {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* what;
  FaultAt at;
  int err;
  int code;  // the code the user is told
};

const Case kFaults[] = {
    {"no space left at a write", FaultAt::Write, ENOSPC, 101},
    {"no space left at the flush", FaultAt::Sync, ENOSPC, 101},
    {"a read-only file system", FaultAt::Create, EROFS, 5},
    {"permission denied", FaultAt::Create, EACCES, 5},
};

// A folder with a pattern file and a network file, their bytes kept.
struct Folder {
  TempDirectory dir;
  std::string pad, red;
  Folder() {
    NetworkState net;
    for (std::size_t i = 0; i < std::size_t(kInputs); ++i) net.patterns[3][i] = int8_t(i % 2 ? 1 : -1);
    net.W_ho[0][0] = Real6(0.25L);
    SaveDataFile(net, "DIGITOS.pad");
    SaveDataFile(net, "DIGITOS.RED");
    pad = ReadWholeFile("DIGITOS.pad");
    red = ReadWholeFile("DIGITOS.RED");
  }
  std::string Absolute() const { return fs::canonical(dir.path()).string(); }
};

bool NoTemporaryFile(const fs::path& folder) {
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(".algarismos-", 0) == 0) return false;
  return true;
}

// A device that, when the program shows its save error, notes the row,
// checks the folder as the user sees it then, and takes the fault away, as
// a user who frees some space would.
struct Watching : HeadlessDevice {
  std::string error;                         // the error row, as shown
  std::function<void()> atError;             // checks made while it shows
  std::function<void(const Screen&)> atKey;  // before each key
  uint8_t ReadKey(const Screen& s) override {
    if (atKey) atKey(s);
    for (int r = 0; r < kScreenRows && error.empty(); ++r)
      if (const std::string row = RowText(s, r); row.find("Erro ao gravar") != std::string::npos) {
        error = row.substr(row.find("Erro ao gravar"));
        error = error.substr(0, error.find(')') + 1);
        if (atError) atError();
        DisarmFileFault();
      }
    return HeadlessDevice::ReadKey(s);
  }
};

struct WatchedProgram {
  Watching d;
  Console c{d};
  PopupStack popups;
  NetworkState net;
  Random rng = Random::Fixed(5);
  GraphicsScreen graphics{c};
  Program p{c, popups, net, rng};
  TrainingDisplay display{graphics, TrainingPace{0, 0}};
  WatchedProgram() { ResetScreen(c.screen); }
};

// Ink in the first cell of digit 0, every other cell background.
std::string DrawnPatternBytes() {
  std::string bytes(std::size_t(kPatternFileSize), '\xFF');
  bytes[0] = '\x01';
  return bytes;
}

TEST(FaultInjection, PatternEditorSave) {
  for (const Case& f : kFaults) {
    SCOPED_TRACE(f.what);
    Folder folder;
    WatchedProgram run;
    run.d.Type("\r");  // ink in the first cell
    for (int i = 0; i < 10; ++i) run.d.Type("\t");
    run.d.Type("DIGITOS\rs");  // over the old file: fails
    run.d.Type(" ");           // after the message
    run.d.Type("DIGITOS\rs");  // again, now it works
    run.d.atError = [&] {
      EXPECT_EQ(ReadWholeFile("DIGITOS.pad"), folder.pad);
      EXPECT_TRUE(NoTemporaryFile("."));
    };
    ArmFileFault({f.at, f.err, folder.Absolute()});
    PatternEditor(run.p);
    EXPECT_GT(FaultsInjected(), 0);
    DisarmFileFault();
    EXPECT_EQ(run.d.error, "Erro ao gravar DIGITOS.pad (codigo " + std::to_string(f.code) + ": " +
                               (f.code == 101 ? "disco cheio" : "acesso negado") + ")");
    EXPECT_EQ(run.d.KeysLeft(), 0u);
    EXPECT_EQ(ReadWholeFile("DIGITOS.pad"), DrawnPatternBytes());
    EXPECT_EQ(ReadWholeFile("DIGITOS.RED"), folder.red);
    EXPECT_TRUE(NoTemporaryFile("."));
  }
}

TEST(FaultInjection, TrainedNetworkSave) {
  for (const Case& f : kFaults) {
    SCOPED_TRACE(f.what);
    Folder folder;
    WatchedProgram run;
    run.d.Type("\r3\r");  // DIGITOS.pad, 3 hidden neurons
    run.d.Idle(1);
    run.d.Type("\x1b");  // stops training at once
    run.d.Type("s");     // over DIGITOS.RED: fails
    run.d.Type(" ");     // after the message: another name
    run.d.Type("NOVA\r");
    run.d.atError = [&] {
      EXPECT_EQ(ReadWholeFile("DIGITOS.RED"), folder.red);
      EXPECT_TRUE(NoTemporaryFile("."));
    };
    ArmFileFault({f.at, f.err, folder.Absolute()});
    TrainingRun(run.p, run.display);
    EXPECT_GT(FaultsInjected(), 0);
    DisarmFileFault();
    EXPECT_EQ(run.d.error, "Erro ao gravar DIGITOS.RED (codigo " + std::to_string(f.code) + ": " +
                               (f.code == 101 ? "disco cheio" : "acesso negado") + ")");
    EXPECT_EQ(run.d.KeysLeft(), 0u);
    EXPECT_EQ(ReadWholeFile("DIGITOS.RED"), folder.red);
    EXPECT_EQ(ReadWholeFile("NOVA.RED"), NetworkFileBytes(run.net));
    EXPECT_EQ(ReadWholeFile("DIGITOS.pad"), folder.pad);
    EXPECT_TRUE(NoTemporaryFile("."));
  }
}

// The sweep writes its lines as the steps finish, over the files of an
// earlier one: a fault stops it with the run-time error, those files stay
// whole, and the lines written before are in the partial files beside
// them, which the error's note names.
TEST(FaultInjection, SweepStatisticsFiles) {
  const struct {
    const char* what;
    FaultAt at;
    int err;
    long passWrites;
    int code;
    const char* failing;   // the file named in the error
    int khLines, bpLines;  // in the partial files; -1 none
  } cases[] = {
      {"no space left at the third step's BP line", FaultAt::Write, ENOSPC, 5, 101, "bp.txt", 3, 2},
      {"no space left at the first line", FaultAt::Write, ENOSPC, 0, 101, "kh.txt", 0, 0},
      {"no space left at the flush after the last step", FaultAt::Sync, ENOSPC, 0, 101, "kh.txt", 40, 40},
      {"a read-only file system", FaultAt::Create, EROFS, 0, 5, "kh.txt", -1, -1},
      {"permission denied", FaultAt::Create, EACCES, 0, 5, "kh.txt", -1, -1},
  };
  const std::string old = "an older sweep\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    WriteFile("kh.txt", old);
    WriteFile("bp.txt", old);
    WatchedProgram run;
    run.d.Type("\rD1\rkh.txt\rbp.txt\r");
    ArmFileFault({c.at, c.err, folder.Absolute(), c.passWrites});
    std::string note;
    try {
      OperationMode(run.p);
      ADD_FAILURE() << "the sweep went on";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, c.code);
      EXPECT_EQ(e.detail, c.failing);
      note = e.note;
    }
    DisarmFileFault();
    const auto lines = [](const char* name) -> int {
      if (!fs::exists(name)) return -1;
      const std::string text = ReadWholeFile(name);
      int n = 0;
      for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++n;
      return n;
    };
    EXPECT_EQ(ReadWholeFile("kh.txt"), old);
    EXPECT_EQ(ReadWholeFile("bp.txt"), old);
    EXPECT_EQ(lines("kh.txt.partial"), c.khLines);
    EXPECT_EQ(lines("bp.txt.partial"), c.bpLines);
    EXPECT_EQ(note.find("kh.txt.partial and bp.txt.partial") != std::string::npos, c.khLines >= 0) << note;
    EXPECT_EQ(ReadWholeFile("DIGITOS.pad"), folder.pad);
    EXPECT_EQ(ReadWholeFile("DIGITOS.RED"), folder.red);
    EXPECT_TRUE(NoTemporaryFile("."));
  }
}

// The folder removed while the program works in it: the editor's save
// fails with the code, and the digits are saved to a folder that is there.
TEST(FaultInjection, FolderRemovedUnderThePatternEditor) {
  // Saves go to the current folder, which is gone: every one fails and
  // says so, and the dialog keeps the digits, asking again.
  Folder folder;
  WatchedProgram run;
  run.d.Type("\r");
  for (int i = 0; i < 10; ++i) run.d.Type("\t");
  run.d.Type("DIGITOS\r");
  run.d.Type(" ");
  run.d.Type("OUTRO\r");
  const fs::path path = folder.dir.path();
  bool removed = false;
  run.d.atKey = [&](const Screen& s) {
    if (!removed && RowText(s, 11).find("Salve padrao") != std::string::npos) {
      fs::remove_all(path);
      removed = true;
    }
  };
  EXPECT_THROW(PatternEditor(run.p), ScriptExhausted);
  EXPECT_TRUE(removed);
  EXPECT_EQ(run.d.error.rfind("Erro ao gravar DIGITOS.pad (codigo ", 0), 0u) << run.d.error;
  EXPECT_EQ(run.d.KeysLeft(), 0u);
}

// The same under the sweep: it stops with its run-time error.
TEST(FaultInjection, FolderRemovedUnderTheSweep) {
  Folder folder;
  WatchedProgram run;
  run.d.Type("\rD1\rkh.txt\rbp.txt");
  const fs::path path = folder.dir.path();
  bool removed = false;
  run.d.atKey = [&](const Screen& s) {
    if (!removed && RowText(s, 23).find("saida BP?") != std::string::npos && run.d.KeysLeft() == 1) {
      fs::remove_all(path);
      removed = true;
    }
  };
  run.d.Type("\r");
  try {
    OperationMode(run.p);
    ADD_FAILURE() << "the sweep went on";
  } catch (const RunError& e) {
    EXPECT_TRUE(e.code == kFileNotFound || e.code == kPathNotFound) << e.code;
    EXPECT_EQ(e.detail, "kh.txt");
  }
  EXPECT_TRUE(removed);
}

}  // namespace
}  // namespace alg::test
