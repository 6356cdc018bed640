// What the folder holds while a save is under way, seen right after it
// made its new file: a private file's new bytes readable by nobody else,
// and nothing left behind when an end signal (or, with an unnamed file,
// even SIGKILL) stops the program there. Both with an unnamed temporary
// file and on a file system that makes none (FaultAt::Unnamed).
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FileFaults.h"
#include "base/Files.h"
#include "base/RunError.h"
#include "base/SaveSignals.h"
#include "support/TempDirectory.h"

namespace alg::test {
namespace {

namespace fs = std::filesystem;

// Every name of the folder but the ones given, with its mode.
std::vector<std::pair<std::string, unsigned>> Others(const fs::path& folder, const std::string& keep) {
  std::vector<std::pair<std::string, unsigned>> found;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    struct stat st {};
    if (name != keep && ::lstat(e.path().c_str(), &st) == 0) found.emplace_back(name, st.st_mode & 07777);
  }
  return found;
}

const struct {
  const char* what;
  bool unnamed;  // whether the file system makes unnamed files
} kFileSystems[] = {{"with unnamed files", true}, {"without unnamed files", false}};

void Arm(const std::string& folder, bool unnamed, std::function<void()> during) {
  FileFault f;
  f.at = FaultAt::Write;
  f.folder = folder;
  if (!unnamed) {
    f.at = FaultAt::Unnamed;
    f.err = EOPNOTSUPP;
  }
  ArmFileFault(f);
  WatchCreation(std::move(during));
}

TEST(SaveWhileWriting, APrivateFileIsNeverReadableByOthers) {
  for (const auto& fsys : kFileSystems) {
    SCOPED_TRACE(fsys.what);
    TempDirectory dir;
    const std::string folder = fs::canonical(dir.path()).string();
    WriteFile("trace.csv", "old");
    ASSERT_EQ(::chmod("trace.csv", 0600), 0);
    std::vector<std::pair<std::string, unsigned>> seen;
    bool looked = false;
    Arm(folder, fsys.unnamed, [&] {
      seen = Others(folder, "trace.csv");
      looked = true;
    });
    SaveFileBytes("trace.csv", "iteration,digit\n");
    DisarmFileFault();
    EXPECT_TRUE(looked);
    if (fsys.unnamed) {
      EXPECT_TRUE(seen.empty()) << seen.front().first;
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].first.rfind(".algarismos-", 0), 0u) << seen[0].first;
      EXPECT_EQ(seen[0].second, 0600u) << seen[0].first;
    }
    EXPECT_EQ(ReadWholeFile("trace.csv"), "iteration,digit\n");
    EXPECT_TRUE(Others(folder, "trace.csv").empty());
  }
}

// A command stopped by a signal in the middle of a save: it ends as the
// signal ends it, the old file whole and no temporary file left.
TEST(SaveWhileWriting, SignalsLeaveNoTemporaryFile) {
  struct Stop {
    int sig;
    bool unnamed;
    bool fresh = false;  // a new file (SaveNewFile) rather than KH.TXT replaced
  };
  const Stop kStops[] = {{SIGTERM, false}, {SIGHUP, false},        {SIGINT, false},      {SIGTERM, true},
                         {SIGKILL, true},  {SIGTERM, false, true}, {SIGKILL, true, true}};
  for (const Stop& stop : kStops) {
    SCOPED_TRACE(std::string(strsignal(stop.sig)) + (stop.unnamed ? ", unnamed" : ", named") +
                 (stop.fresh ? ", new file" : ""));
    TempDirectory dir;
    const std::string folder = fs::canonical(dir.path()).string();
    WriteFile("KH.TXT", "old lines");
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const EndSignalsRemoveTemporaries signals;
      Arm(folder, stop.unnamed, [&] { ::raise(stop.sig); });
      try {
        if (stop.fresh)
          SaveNewFile("NEW.TXT", std::string(100000, 'n'));
        else
          SaveFileBytes("KH.TXT", std::string(100000, 'n'));
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop.sig) << status;
    EXPECT_EQ(ReadWholeFile("KH.TXT"), "old lines");
    const auto left = Others(folder, "KH.TXT");
    EXPECT_TRUE(left.empty()) << left.front().first;
  }
}

// On older file systems (no unnamed files, no rename that refuses to
// replace, even no hard links) a new file still replaces nothing made
// meanwhile: the newer file stays and the result goes beside it.
TEST(SaveWhileWriting, OlderFileSystemsReplaceNothing) {
  const struct {
    FaultAt at;
    int err;  // what renameat2 with flags says there
  } kSystems[] = {{FaultAt::OldFileSystem, ENOSYS}, {FaultAt::OldFileSystem, EINVAL}, {FaultAt::NoLinks, EINVAL}};
  for (const auto& sys : kSystems) {
    SCOPED_TRACE(std::string(sys.at == FaultAt::NoLinks ? "no links, " : "") + strerror(sys.err));
    TempDirectory dir;
    const std::string folder = fs::canonical(dir.path()).string();
    WriteFile("old.csv", "old");
    ArmFileFault({sys.at, sys.err, folder, 0});
    SaveFileBytes("new.csv", "new");
    SaveFileBytes("old.csv", "replaced");
    SaveTarget late = SaveTarget::Judge("late.csv");
    WriteFile("late.csv", "someone else's");
    int code = 0;
    try {
      late.Save("result");
    } catch (const RunError& e) {
      code = e.code;
    }
    const long injected = FaultsInjected();
    DisarmFileFault();
    EXPECT_GT(injected, 0);
    EXPECT_EQ(code, kSavedElsewhere);
    EXPECT_EQ(ReadWholeFile("new.csv"), "new");
    EXPECT_EQ(ReadWholeFile("old.csv"), "replaced");
    EXPECT_EQ(ReadWholeFile("late.csv"), "someone else's");
    EXPECT_EQ(ReadWholeFile("late.csv.1"), "result");
    EXPECT_EQ(Others(folder, "").size(), 4u);
  }
}

// A file put in the target's place in the last moment, after the save's
// last look at it and before the rename, is kept, and the result goes
// beside it: for a save, with and without an unnamed temporary file, and
// for a long job's file put in place at its end.
TEST(SaveWhileWriting, AFileReplacedRightBeforeTheRenameIsKept) {
  const struct { bool job, unnamed; } kSaves[] = {{false, true}, {false, false}, {true, true}};
  for (const auto& save : kSaves) {
    SCOPED_TRACE(std::string(save.job ? "job" : "save") + (save.unnamed ? ", unnamed" : ", named"));
    TempDirectory dir;
    const std::string folder = fs::canonical(dir.path()).string();
    WriteFile("KH.TXT", "old lines");
    SaveTarget target = SaveTarget::Judge("KH.TXT");
    Arm(folder, save.unnamed, nullptr);
    WatchRenameOnto("KH.TXT", [] {
      WriteFile("newer", "someone else's");
      fs::rename("newer", "KH.TXT");
    });
    int code = 0;
    try {
      if (save.job) {
        target.Begin();
        target.Append("result");
        target.End();
      } else {
        target.Save("result");
      }
    } catch (const RunError& e) {
      code = e.code;
    }
    DisarmFileFault();
    EXPECT_EQ(code, kSavedElsewhere);
    EXPECT_EQ(ReadWholeFile("KH.TXT"), "someone else's");
    EXPECT_EQ(ReadWholeFile("KH.TXT.1"), "result");
    EXPECT_EQ(Others(folder, "").size(), 2u);
  }
}

}  // namespace
}  // namespace alg::test
