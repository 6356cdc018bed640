// The save layer where data is lost when it slips: streams that lead to
// regular files, hard links written in place, links planted in shared
// folders, full disks, bind mounts, folders deeper than PATH_MAX, other
// users' files, and the lookup's own rules (letter case, links followed
// from their own folder, as many links as the system follows). Every file
// is made by the test in its own folder; mounts and other users only in
// child processes (support/PrivateMounts.h, support/Unprivileged.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/FileNames.h"
#include "base/Files.h"
#include "base/RunError.h"
#include "support/PrivateMounts.h"
#include "support/SaveFolder.h"
#include "support/TempDirectory.h"
#include "support/Unprivileged.h"

namespace alg {
namespace {

namespace fs = std::filesystem;

class SaveLayerTest : public test::SaveFolderTest {
 protected:
  int SaveCode(const std::string& name, const std::string& bytes) {
    return CodeOf([&] { SaveFileBytes(name, bytes); });
  }
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
};

// A stream is the descriptor it names, at its offset and with its flags:
// an appending descriptor keeps the old lines, a positioned one writes
// after what is there; the file is the same file afterwards, never a new
// one renamed over it. So for every way a name can lead to the process's
// own descriptor, and for a link to one.
TEST_F(SaveLayerTest, AStreamIsWrittenAtItsOffsetNeverReplaced) {
  Link("/dev/fd/" + std::to_string(100), "to-stream");
  Link("/proc/self/fd", "fds");
  const std::string pid = std::to_string(::getpid());
  for (const std::string& prefix : std::vector<std::string>{
           "/dev/fd/", "/proc/self/fd/", "/dev/fd//", "/dev/fd/./", "/proc/self/fd/./", "/proc/thread-self/fd/",
           "/proc/" + pid + "/fd/", "/proc/self/../self/fd/", Path("fds/"), "link"}) {
    for (const bool append : {true, false}) {
      SCOPED_TRACE(prefix + (append ? " appending" : " positioned"));
      WriteBytes(Path("log.txt"), "old lines\n");
      const ino_t before = Inode(Path("log.txt"));
      const int fd = ::open(Path("log.txt").c_str(), O_WRONLY | (append ? O_APPEND : 0));
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::dup2(fd, 100), 100);
      ::close(fd);
      if (!append) {
        ASSERT_EQ(::lseek(100, 4, SEEK_SET), 4);
      }
      const std::string name = prefix == "link" ? Path("to-stream") : prefix + "100";
      EXPECT_EQ(SaveCode(name, "NEW\n"), 0);
      EXPECT_EQ(SaveCode(name, "MORE\n"), 0);  // where the first left off
      ::close(100);
      EXPECT_EQ(ReadBytes(Path("log.txt")), append ? "old lines\nNEW\nMORE\n" : "old NEW\nMORE\n");
      EXPECT_EQ(Inode(Path("log.txt")), before);
    }
  }
  // A stream opened only to read cannot take a save; one not open is not there.
  const int fd = ::open(Path("log.txt").c_str(), O_RDONLY);
  ASSERT_EQ(::dup2(fd, 100), 100);
  ::close(fd);
  EXPECT_EQ(SaveCode("/dev/fd/100", "x"), kAccessDenied);
  ::close(100);
  EXPECT_EQ(SaveCode("/dev/fd/100", "x"), kFileNotFound);
  EXPECT_EQ(SaveCode("/dev/fd//100", "x"), kFileNotFound);

  // A pipe is a stream in every spelling too.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  for (const std::string& name :
       std::vector<std::string>{"/dev/fd/./", "/proc/thread-self/fd/", "/proc/" + pid + "/fd/"})
    EXPECT_EQ(SaveCode(name + std::to_string(fds[1]), "p"), 0) << name;
  ::close(fds[1]);
  EXPECT_EQ(LoadFileBytes("/proc/self/fd/./" + std::to_string(fds[0])), "ppp");
  ::close(fds[0]);
}

// What was judged is what is written, whatever happens to the names
// meanwhile: a link flipped to the network writes the file it led to; a
// file replaced by another, or a name taken, keeps the newer file and the
// result goes under the first free name of NAME.1, NAME.2, ..., which the
// run's error says (code 1); a file removed meanwhile leaves its name free.
TEST_F(SaveLayerTest, WhatWasJudgedIsWritten) {
  WriteBytes(Path("DIGITOS.RED"), "network");
  WriteBytes(Path("a.csv"), "a");
  Link("a.csv", "link.csv");
  SaveTarget flipped = SaveTarget::Judge(Path("link.csv"));
  fs::remove(Path("link.csv"));
  Link("DIGITOS.RED", "link.csv");
  flipped.Save("table");
  EXPECT_EQ(ReadBytes(Path("a.csv")), "table");
  EXPECT_EQ(ReadBytes(Path("DIGITOS.RED")), "network");

  const auto setAside = [](SaveTarget& t, const std::string& bytes) -> std::string {
    try {
      t.Save(bytes);
    } catch (const SavedElsewhere& e) {
      EXPECT_EQ(e.code, 1);
      return e.detail;
    }
    return "";
  };
  WriteBytes(Path("out.csv"), "x");
  SaveTarget replaced = SaveTarget::Judge(Path("out.csv"));
  fs::remove(Path("out.csv"));
  WriteBytes(Path("out.csv"), "newer");  // may get the old one's inode number, were it not held
  WriteBytes(Path("out.csv.1"), "taken");
  EXPECT_EQ(setAside(replaced, "table"),
            Path("out.csv") + " changed while the command ran; the result is in " + Path("out.csv.2"));
  EXPECT_EQ(ReadBytes(Path("out.csv")), "newer");
  EXPECT_EQ(ReadBytes(Path("out.csv.1")), "taken");
  EXPECT_EQ(ReadBytes(Path("out.csv.2")), "table");

  SaveTarget fresh = SaveTarget::Judge(Path("new.csv"));
  WriteBytes(Path("new.csv"), "someone else's");
  SaveTarget steps = SaveTarget::Judge(Path("steps.csv"));
  WriteBytes(Path("steps.csv"), "someone else's");
  EXPECT_NE(setAside(fresh, "table"), "");
  EXPECT_EQ(ReadBytes(Path("new.csv")), "someone else's");
  EXPECT_EQ(ReadBytes(Path("new.csv.1")), "table");
  steps.Begin();  // a long job's file is set aside when it begins, and said when it ends
  steps.Append("line\n");
  EXPECT_EQ(CodeOf([&] { steps.End(); }), kSavedElsewhere);
  EXPECT_EQ(ReadBytes(Path("steps.csv")), "someone else's");
  EXPECT_EQ(ReadBytes(Path("steps.csv.1")), "line\n");

  WriteBytes(Path("gone.csv"), "x");
  SaveTarget gone = SaveTarget::Judge(Path("gone.csv"));
  fs::remove(Path("gone.csv"));
  EXPECT_EQ(setAside(gone, "table"), "");
  EXPECT_EQ(ReadBytes(Path("gone.csv")), "table");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 11);  // no temporary file left
}

// The lookup's own rules, each a way a slip would lose the right file:
// every ASCII letter folds to its capital and nothing else does; a
// relative link target is looked up from the link's own folder at every
// step of a chain; a chain is followed as far as the system follows one.
TEST_F(SaveLayerTest, TheLookUpFollowsItsRules) {
  for (int a = 1; a < 256; ++a)
    for (int b = 1; b < 256; ++b) {
      const bool letters = (a | 0x20) == (b | 0x20) && (a | 0x20) >= 'a' && (a | 0x20) <= 'z';
      ASSERT_EQ(SameNameIgnoringCase(std::string(1, char(a)), std::string(1, char(b))), a == b || letters)
          << a << " " << b;
    }

  // one/l1 -> ../two/l2 -> x.txt, which is two/x.txt; decoys where the
  // typed name's folder or the first link's folder would find one.
  fs::create_directories(Path("one"));
  fs::create_directories(Path("two"));
  WriteBytes(Path("two/x.txt"), "right");
  WriteBytes(Path("one/x.txt"), "decoy");
  WriteBytes(Path("x.txt"), "decoy");
  Link("../two/l2", "one/l1");
  Link("x.txt", "two/l2");
  EXPECT_EQ(SaveCode(Path("one/l1"), "saved"), 0);
  EXPECT_EQ(ReadBytes(Path("two/x.txt")), "saved");
  EXPECT_EQ(ReadBytes(Path("one/x.txt")), "decoy");
  EXPECT_EQ(ReadBytes(Path("x.txt")), "decoy");
  // The same chain to a name in another case, and to one not there yet.
  Link("../two/X.TXT", "one/cased");
  EXPECT_EQ(SaveCode(Path("one/cased"), "cased"), 0);
  EXPECT_EQ(ReadBytes(Path("two/x.txt")), "cased");
  Link("../two/new.txt", "one/fresh");
  EXPECT_EQ(SaveCode(Path("one/fresh"), "new"), 0);
  EXPECT_EQ(ReadBytes(Path("two/new.txt")), "new");

  // 40 links lead to the file; one more is a loop to the system.
  WriteBytes(Path("end.txt"), "end");
  Link("end.txt", "c0");
  for (int k = 1; k <= 40; ++k) Link("c" + std::to_string(k - 1), "c" + std::to_string(k));
  EXPECT_EQ(SaveCode(Path("c39"), "far"), 0);
  EXPECT_EQ(ReadBytes(Path("end.txt")), "far");
  EXPECT_EQ(SaveCode(Path("c40"), "too far"), kPathNotFound);
  EXPECT_EQ(ReadBytes(Path("end.txt")), "far");
  EXPECT_TRUE(fs::is_symlink(Path("c0")));
}

// A hard link to a network file, named for a statistics file written as
// the steps finish: the new file takes the name, the network keeps its
// bytes. In a folder that takes no new file, writing in place would change
// the network too: refused, both as they were.
TEST_F(SaveLayerTest, AHardLinkWrittenAsStepsFinishLeavesItsOtherName) {
  fs::create_directories(Path("other"));
  const std::string network(3960, 'n');
  WriteBytes(Path("other/OTHER.RED"), network);
  ASSERT_EQ(::link(Path("other/OTHER.RED").c_str(), Path("k.txt").c_str()), 0);
  SaveTarget kh = SaveTarget::Judge(Path("k.txt"));
  kh.Begin();
  kh.Append("-0.950 10 0 0\r\n");
  kh.End();
  EXPECT_EQ(ReadBytes(Path("k.txt")), "-0.950 10 0 0\r\n");
  EXPECT_EQ(ReadBytes(Path("other/OTHER.RED")), network);

  fs::create_directories(Path("ro"));
  WriteBytes(Path("ro/NET.RED"), network);
  ASSERT_EQ(::link(Path("ro/NET.RED").c_str(), Path("ro/k.txt").c_str()), 0);
  ASSERT_EQ(::chmod(Path("ro/k.txt").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(Path("ro").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  const std::string skipped = test::RunUnprivileged(folder_, [&] {
    EXPECT_EQ(CodeOf([&] { SaveTarget::Judge(Path("ro/k.txt")); }), kAccessDenied);
    EXPECT_EQ(SaveCode(Path("ro/k.txt"), "x"), kAccessDenied);
    EXPECT_EQ(ReadBytes(Path("ro/NET.RED")), network);
  });
  ::chmod(Path("ro").c_str(), 0755);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// Written in place (a folder the user may not write, a file they may):
// the file ends as long as what was written, whether it was longer or
// shorter before, and a long job's file gets its bytes at its end.
TEST_F(SaveLayerTest, InPlaceWritesEndAtTheirLength) {
  fs::create_directories(Path("ro"));
  for (const char* name : {"long.txt", "short.txt", "steps.txt"}) {
    WriteBytes(Path(std::string("ro/") + name), name == std::string("short.txt") ? "abc" : std::string(1000, 'x'));
    ASSERT_EQ(::chmod(Path(std::string("ro/") + name).c_str(), 0666), 0);
  }
  ASSERT_EQ(::chmod(Path("ro").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  const std::string skipped = test::RunUnprivileged(folder_, [&] {
    EXPECT_EQ(SaveCode(Path("ro/long.txt"), "new"), 0);
    EXPECT_EQ(ReadBytes(Path("ro/long.txt")), "new");
    EXPECT_EQ(SaveCode(Path("ro/short.txt"), std::string(1000, 'y')), 0);
    EXPECT_EQ(ReadBytes(Path("ro/short.txt")), std::string(1000, 'y'));
    SaveTarget steps = SaveTarget::Judge(Path("ro/steps.txt"));
    steps.Begin();
    steps.Append("line\r\n");
    EXPECT_EQ(ReadBytes(Path("ro/steps.txt")), std::string(1000, 'x'));  // whole until the end
    EXPECT_EQ(steps.Partial(), "");
    steps.End();
    EXPECT_EQ(ReadBytes(Path("ro/steps.txt")), "line\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("ro")), {}), 3);
  });
  ::chmod(Path("ro").c_str(), 0755);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// A full disk under a file written in place: the whole size is reserved
// before the first byte changes, so the save fails with 101 and the old
// bytes are all there. A tiny file system of its own, as an ordinary user
// in a folder they may not write.
TEST_F(SaveLayerTest, AFullDiskInPlaceKeepsTheOldBytes) {
  const std::string disk = Path("disk");
  fs::create_directories(disk);
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  const std::string skipped = test::RunWithPrivateMounts([&] {
    ASSERT_TRUE(test::MountTinyFileSystem(disk, "64k"));
    fs::create_directories(disk + "/ro");
    const std::string old(300, 'o');
    WriteBytes(disk + "/ro/KH.TXT", old);
    ASSERT_EQ(::chown((disk + "/ro/KH.TXT").c_str(), test::kNobody, test::kNobody), 0);
    ASSERT_EQ(::chmod((disk + "/ro").c_str(), 0555), 0);
    WriteBytes(disk + "/filler", std::string(60 * 1024, 'f'));  // the disk all but full
    ASSERT_TRUE(test::BecomeNobody());
    EXPECT_EQ(SaveCode(disk + "/ro/KH.TXT", std::string(200 * 1024, 'n')), kShortWrite);
    EXPECT_EQ(ReadBytes(disk + "/ro/KH.TXT"), old);
  });
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// A file system that cannot reserve room (ext2): written in place, a
// content no longer than the old goes into the blocks the file has; a
// longer one is refused, saying why, with the old bytes all there. A
// small ext2 image of its own in a private mount, as an ordinary user in
// a folder they may not write.
TEST_F(SaveLayerTest, InPlaceWithoutReservingRoom) {
  const std::string disk = Path("disk");
  const std::string image = Path("ext2.img");
  fs::create_directories(disk);
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  if (std::system(("truncate -s 1M " + image + " && mke2fs -q -F -t ext2 " + image + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no mke2fs here (scripts/setup.sh installs e2fsprogs)";
  const std::string skipped = test::RunWithPrivateMounts([&] {
    if (std::system(("mount -o loop " + image + " " + disk + " 2>/dev/null").c_str()) != 0) {
      std::printf("cannot mount an ext2 image here: not checked\n");
      return;
    }
    fs::create_directories(disk + "/ro");
    const std::string old(3000, 'o');
    for (const char* name : {"/ro/KH.TXT", "/ro/BP.TXT"}) {
      WriteBytes(disk + name, old);
      ASSERT_EQ(::chown((disk + name).c_str(), test::kNobody, test::kNobody), 0);
    }
    ASSERT_EQ(::chmod((disk + "/ro").c_str(), 0555), 0);
    ASSERT_TRUE(test::BecomeNobody());
    EXPECT_EQ(SaveCode(disk + "/ro/KH.TXT", std::string(3000, 'n')), 0);
    EXPECT_EQ(ReadBytes(disk + "/ro/KH.TXT"), std::string(3000, 'n'));
    EXPECT_EQ(SaveCode(disk + "/ro/KH.TXT", "short"), 0);
    EXPECT_EQ(ReadBytes(disk + "/ro/KH.TXT"), "short");
    std::string said;
    try {
      SaveFileBytes(disk + "/ro/BP.TXT", std::string(5000, 'l'));
    } catch (const RunError& e) {
      said = RunErrorLine(e);
    }
    EXPECT_NE(said.find("Runtime error 5: " + disk +
                        "/ro/BP.TXT: its folder takes no new file and its file system "
                        "cannot reserve room"),
              std::string::npos)
        << said;
    EXPECT_EQ(ReadBytes(disk + "/ro/BP.TXT"), old);
  });
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// Two names of one file that no path string tells apart: a folder bound
// on another, and a folder deeper than PATH_MAX; a file mounted on its
// name cannot be replaced, which is said before any work.
TEST_F(SaveLayerTest, NamesNotThereYetAreJudgedByTheirFolder) {
  fs::create_directories(Path("a"));
  fs::create_directories(Path("b"));
  WriteBytes(Path("a/out.csv"), "old");
  WriteBytes(Path("elsewhere.csv"), "bound");
  // Two folders, one name: two files.
  const RunFile apart[] = {{"--kh", Path("a/x.txt")}, {"--bp", Path("b/X.TXT")}};
  EXPECT_EQ(Complaint(apart), std::nullopt);
  const std::string skipped = test::RunWithPrivateMounts([&] {
    ASSERT_TRUE(test::BindMount(Path("a"), Path("b")));
    const RunFile outputs[] = {{"--kh", Path("a/x.txt")}, {"--bp", Path("b/x.txt")}};
    EXPECT_EQ(Complaint(outputs),
              "--kh and --bp name the same file (" + Path("a/x.txt") + ", " + Path("b/x.txt") + ")");
    ASSERT_TRUE(test::BindMount(Path("elsewhere.csv"), Path("a/out.csv")));
    EXPECT_EQ(CodeOf([&] { SaveTarget::Judge(Path("a/out.csv")); }), kAccessDenied);
  });

  // Forty folders of a hundred characters, in a child that works there.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(folder_.c_str()) != 0) ::_exit(10);
    const std::string part(100, 'd');
    for (int depth = 0; depth < 40; ++depth)
      if (::mkdir(part.c_str(), 0755) != 0 || ::chdir(part.c_str()) != 0) ::_exit(11);
    const RunFile outputs[] = {{"--out", "x.RED", "network"}, {"--trace", "x.red"}};
    const bool refused = Complaint(outputs) == "--out and --trace name the same file (x.RED, x.red)";
    // The deep folders go one level at a time: no path names the deepest.
    for (int depth = 0; depth < 40; ++depth)
      if (::chdir("..") != 0 || ::rmdir(part.c_str()) != 0) ::_exit(13);
    ::_exit(refused ? 0 : 12);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// Another user's link in a shared sticky folder is not followed, found in
// any case, whatever the system's own setting, at the end of the name or
// in its folder part; the user's own link and
// the folder owner's are. Replacing a file keeps its owner, group and mode.
TEST_F(SaveLayerTest, OtherUsersLinksAndFiles) {
  if (::geteuid() != 0) GTEST_SKIP() << "links and files of another user need root";
  fs::create_directories(Path("shared"));
  ASSERT_EQ(::chmod(Path("shared").c_str(), 01777), 0);
  WriteBytes(Path("notes.txt"), "the victim's notes");
  Link(Path("notes.txt"), "shared/OUT.CSV");
  ASSERT_EQ(::lchown(Path("shared/OUT.CSV").c_str(), test::kNobody, test::kNobody), 0);
  EXPECT_EQ(SaveCode(Path("shared/out.csv"), "a,b\n"), kAccessDenied);
  EXPECT_EQ(SaveCode(Path("shared/OUT.CSV"), "a,b\n"), kAccessDenied);
  EXPECT_EQ(ReadBytes(Path("notes.txt")), "the victim's notes");
  EXPECT_TRUE(fs::is_symlink(Path("shared/OUT.CSV")));
  Link(Path("notes.txt"), "shared/mine.csv");
  EXPECT_EQ(SaveCode(Path("shared/mine.csv"), "mine\n"), 0);
  EXPECT_EQ(ReadBytes(Path("notes.txt")), "mine\n");
  ASSERT_EQ(::chown(Path("shared").c_str(), test::kNobody, test::kNobody), 0);  // now the owner's link
  EXPECT_EQ(SaveCode(Path("shared/OUT.CSV"), "owner\n"), 0);
  EXPECT_EQ(ReadBytes(Path("notes.txt")), "owner\n");

  // So for every link of the name, one in its folder part too, reached
  // directly or through a link of the user's own; the system's own rule
  // (protected_symlinks) plays no part, as the links are not left to it.
  ASSERT_EQ(::chown(Path("shared").c_str(), 0, 0), 0);
  fs::create_directories(Path("victim"));
  WriteBytes(Path("victim/notes.txt"), "private");
  Link(Path("victim"), "shared/dir");
  ASSERT_EQ(::lchown(Path("shared/dir").c_str(), test::kNobody, test::kNobody), 0);
  Link(Path("shared/dir"), "mine");
  for (const char* name : {"shared/dir/notes.txt", "shared/dir/new.csv", "shared//dir/./new.csv", "mine/new.csv"})
    EXPECT_EQ(SaveCode(Path(name), "x"), kAccessDenied) << name;
  EXPECT_EQ(ReadBytes(Path("victim/notes.txt")), "private");
  EXPECT_FALSE(fs::exists(Path("victim/new.csv")));
  ASSERT_EQ(::lchown(Path("shared/dir").c_str(), 0, 0), 0);  // now the user's own
  EXPECT_EQ(SaveCode(Path("mine/new.csv"), "mine"), 0);
  EXPECT_EQ(ReadBytes(Path("victim/new.csv")), "mine");

  WriteBytes(Path("DIGITOS.RED"), "old");
  ASSERT_EQ(::chown(Path("DIGITOS.RED").c_str(), test::kNobody, test::kNobody), 0);
  ASSERT_EQ(::chmod(Path("DIGITOS.RED").c_str(), 0640), 0);
  EXPECT_EQ(SaveCode(Path("DIGITOS.RED"), "new"), 0);
  struct stat st {};
  ASSERT_EQ(::stat(Path("DIGITOS.RED").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, test::kNobody);
  EXPECT_EQ(st.st_gid, test::kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(Path("DIGITOS.RED")), "new");
}

// Reads go to the end, whatever a stat says: a pipe's bytes all come,
// and a file far larger than any text is refused before it is read.
TEST_F(SaveLayerTest, ReadsGoToTheEnd) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string text(100000, 't');
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    for (std::size_t put = 0; put < text.size();) {
      const ssize_t n = ::write(fds[1], text.data() + put, std::min<std::size_t>(4096, text.size() - put));
      if (n <= 0) ::_exit(1);
      put += std::size_t(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  EXPECT_EQ(LoadFileBytes("/dev/fd/" + std::to_string(fds[0])), text);
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);

  const int fd = ::open(Path("sparse.csv").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);  // a GiB, not one byte of it on the disk
  ::close(fd);
  EXPECT_EQ(CodeOf([&] { LoadFileBytes(Path("sparse.csv")); }), kHeapExhausted);
  WriteBytes(Path("Trace.CSV"), "iteration\n");
  EXPECT_EQ(LoadFileBytes(Path("trace.csv")), "iteration\n");  // found in another case
}

// Many names read and looked up one after another, their folder looked up
// once: each gives what its own whole lookup gives, the bytes and size of
// a read, the run-time error, the kind and inode of a lookup, whatever the
// name is (a file, a link, another letter case, missing, a folder, short,
// named from the current folder); and a lookup holds nothing open.
TEST_F(SaveLayerTest, ManyNamesInOneFolderAreEachWhatTheirOwnLookUpIs) {
  fs::create_directories(Path("hands/sub"));
  WriteBytes(Path("hands/a.pad"), "0123456789");
  WriteBytes(Path("hands/Cased.pad"), "cased file");
  WriteBytes(Path("hands/short.pad"), "0123");
  WriteBytes(Path("other.pad"), "other file");
  Link("a.pad", "hands/link.pad");
  Link("../other.pad", "hands/out.pad");
  Link("nowhere", "hands/dangling.pad");
  const std::string names[] = {
      Path("hands/a.pad"),   Path("hands/cased.PAD"),    Path("hands/short.pad"), Path("hands/link.pad"),
      Path("hands/out.pad"), Path("hands/dangling.pad"), Path("hands/none.pad"),  Path("hands/sub"),
      Path("hands/"),        Path("hands/sub/../a.pad"), Path("hands//a.pad"),    Path("nofolder/a.pad"),
      Path("hands/a.pad/x"), Path("other.pad"),          Path("hands/a.pad"),
  };
  FileReads reads;
  NameLookups lookups;
  for (const std::string& name : names) {
    std::uint64_t wholeSize = 0, batchSize = 0;
    std::string whole, batch;
    const int wholeCode = CodeOf([&] { whole = ReadFileBytes(name, 10, &wholeSize); });
    const int batchCode = CodeOf([&] { batch = reads.Read(name, 10, &batchSize); });
    EXPECT_EQ(batchCode, wholeCode) << name;
    EXPECT_EQ(batch, whole) << name;
    EXPECT_EQ(batchSize, wholeSize) << name;

    std::optional<ResolvedName> own, looked;
    EXPECT_EQ(CodeOf([&] { own = ResolveName(name, NameUse::Input); }), CodeOf([&] { looked = lookups.LookUp(name); }))
        << name;
    if (!own || !looked) continue;
    EXPECT_EQ(looked->kind, own->kind) << name;
    EXPECT_EQ(looked->entry, own->entry) << name;
    EXPECT_EQ(looked->st.st_ino, own->st.st_ino) << name;
    EXPECT_EQ(looked->st.st_dev, own->st.st_dev) << name;
    EXPECT_FALSE(looked->folder || looked->file) << name;
  }
  // In the current folder, by the name alone.
  const fs::path previous = fs::current_path();
  fs::current_path(Path("hands"));
  EXPECT_EQ(reads.Read("a.pad", 10), "0123456789");
  EXPECT_EQ(CodeOf([&] { reads.Read("none.pad", 10); }), kFileNotFound);
  EXPECT_EQ(lookups.LookUp("Cased.pad").kind, ResolvedName::Kind::Regular);
  fs::current_path(previous);
}

// The first two names of a list that are one file, each name looked up
// once, are the pair the comparison of every name with each before it
// finds: a file and its link, hard link or other letter case, a name
// given twice, two spellings of one name not there yet, a name whose
// folder is missing (no file, but the same as itself).
TEST_F(SaveLayerTest, TheFirstTwoNamesOfOneFileAreThoseEveryPairFinds) {
  fs::create_directories(Path("hands"));
  WriteBytes(Path("hands/a.pad"), "a");
  WriteBytes(Path("hands/b.pad"), "b");
  WriteBytes(Path("hands/c.pad"), "c");
  Link("a.pad", "hands/to-a.pad");
  fs::create_hard_link(Path("hands/b.pad"), Path("hands/hard-b.pad"));
  const std::string a = Path("hands/a.pad"), b = Path("hands/b.pad"), c = Path("hands/c.pad");
  const std::string toA = Path("hands/to-a.pad"), hardB = Path("hands/hard-b.pad"), casedC = Path("hands/C.PAD");
  const std::string newX = Path("hands/new.pad"), newXCased = Path("hands/NEW.pad"), lost = Path("nowhere/x.pad");
  const std::vector<std::vector<std::string>> lists = {
      {a, b, c},
      {a, b, toA},
      {b, c, a, hardB},
      {c, a, casedC, toA},
      {a, b, c, b},
      {newX, a, newXCased},
      {lost, a, lost},
      {lost, Path("nowhere/X.pad")},
      {a, Path("hands//a.pad")},
      {},
  };
  for (const auto& names : lists) {
    std::optional<std::pair<std::size_t, std::size_t>> pairwise;
    for (std::size_t i = 0; i < names.size() && !pairwise; ++i)
      for (std::size_t j = 0; j < i && !pairwise; ++j)
        if (SameFile(names[j], names[i])) pairwise = std::pair{j, i};
    EXPECT_EQ(FirstSameFiles(names), pairwise) << names.size() << " names from " << (names.empty() ? "" : names[0]);
  }
}

// "-" is standard output only where a command writes: read, it is the
// name of a file like any other, which the guard does not take for the
// output stream either.
TEST(SaveLayerReads, ADashReadIsAFileOfThatName) {
  test::TempDirectory folder;
  EXPECT_EQ(SaveLayerTest::CodeOf([] { LoadFileBytes("-"); }), kFileNotFound);
  test::WriteFile("-", "iteration\n");
  EXPECT_EQ(LoadFileBytes("-"), "iteration\n");
  EXPECT_EQ(ReadFileBytes("-", 4), "iter");
  const RunFile outputs[] = {{"--out", "-"}};
  const RunFile inputs[] = {{"--trace", "-"}};
  RunOutputs judged;
  EXPECT_EQ(judged.Judge(outputs, inputs), std::nullopt);
}

}  // namespace
}  // namespace alg
