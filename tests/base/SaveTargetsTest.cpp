// Saves at the edges of the file system: symbolic links, hard links,
// FIFOs and devices. Every file here is made by the test in its own
// folder; the machine's own devices are only ever written as streams.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "base/FileNames.h"
#include "base/Files.h"
#include "base/RunError.h"
#include "support/SaveFolder.h"

namespace alg {
namespace {

namespace fs = std::filesystem;

class SaveTargetsTest : public test::SaveFolderTest {
 protected:
  bool IsLink(const std::string& name) { return fs::is_symlink(Path(name)); }
  // A device node like the machine's own, made here; only root may.
  bool MakeDevice(const std::string& name, unsigned minor) {
    return ::mknod(Path(name).c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0;
  }
  mode_t Kind(const std::string& name) {
    struct stat st {};
    return ::lstat(Path(name).c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
  }
  // The run-time error code a save of bytes to name stops with, 0 when it succeeds.
  int SaveCode(const std::string& name, const std::string& bytes) {
    return CodeOf([&] { SaveFileBytes(Path(name), bytes); });
  }
  // Only the file names this test made, no temporary file left behind.
  std::size_t Entries() { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {})); }
};

// A FIFO gets the bytes through its reader and stays a FIFO; so does a
// link to it, which stays a link.
TEST_F(SaveTargetsTest, AFifoIsWrittenToNeverReplaced) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
  Link("pipe", "to-pipe");
  for (const char* name : {"pipe", "to-pipe"}) {
    std::string got;
    std::thread reader([&] { got = ReadBytes(Path("pipe")); });
    EXPECT_EQ(SaveCode(name, "sweep text\n"), 0) << name;
    reader.join();
    EXPECT_EQ(got, "sweep text\n") << name;
    EXPECT_EQ(Kind("pipe"), S_IFIFO) << name;
  }
  EXPECT_TRUE(IsLink("to-pipe"));
  EXPECT_EQ(Entries(), 2u);
}

// A stream such as /dev/stdout or /dev/fd/N is a name that only opens as
// itself: the bytes go down it.
TEST_F(SaveTargetsTest, AFileDescriptorStreamTakesTheBytes) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string stream = "/dev/fd/" + std::to_string(fds[1]);
  Link(stream, "out.csv");
  EXPECT_EQ(SaveCode("out.csv", "a,b\n"), 0);
  ::close(fds[1]);
  char got[16] = {};
  EXPECT_EQ(::read(fds[0], got, sizeof got), 4);
  EXPECT_STREQ(got, "a,b\n");
  ::close(fds[0]);
  EXPECT_TRUE(IsLink("out.csv"));
}

// Devices made like null and full: null takes everything, full says the
// disk is full; both stay devices, directly and through a link.
TEST_F(SaveTargetsTest, DevicesAreWrittenToAndStay) {
  if (!MakeDevice("null", 3) || !MakeDevice("full", 7)) GTEST_SKIP() << "mknod needs root";
  Link("full", "to-full");
  EXPECT_EQ(SaveCode("null", std::string(3960, 'x')), 0);
  EXPECT_EQ(SaveCode("full", "x"), kShortWrite);
  EXPECT_EQ(SaveCode("to-full", "x"), kShortWrite);
  EXPECT_EQ(Kind("null"), S_IFCHR);
  EXPECT_EQ(Kind("full"), S_IFCHR);
  EXPECT_TRUE(IsLink("to-full"));
  EXPECT_EQ(Entries(), 3u);
}

// The kernel's own files are no outputs, however the name reaches them:
// refused when judged, before anything is written (as root a write there
// would change the system's settings).
TEST_F(SaveTargetsTest, SystemFilesAreRefused) {
  Link("/proc/sys/kernel/hostname", "host.txt");
  Link("/proc/sys/kernel", "kernel");
  for (const std::string& name : std::vector<std::string>{
           "/proc/sys/kernel/hostname", "/proc/self/../sys/kernel/hostname", Path("host.txt"), Path("kernel/hostname"),
           "/proc/new.csv", "/sys/new.csv", "/sys/kernel/uevent_seqnum"}) {
    std::string said;
    try {
      SaveTarget::Judge(name);
    } catch (const RunError& e) {
      said = RunErrorLine(e);
    }
    EXPECT_NE(said.find(": on the system's "), std::string::npos) << name << ": " << said;
    EXPECT_EQ(said.rfind("Runtime error 5: ", 0), 0u) << said;
  }
}

// A link to a regular file writes that file, whole; a link to nothing
// yet creates what it points at; a folder and a loop of links are
// refused. The link stays a link every time.
TEST_F(SaveTargetsTest, LinksAreFollowedAndStayLinks) {
  fs::create_directories(Path("sub"));
  WriteBytes(Path("sub/old.txt"), "old");
  Link("sub/old.txt", "to-old");
  Link("sub/new.txt", "to-new");
  Link("sub", "to-sub");
  Link("loop-b", "loop-a");
  Link("loop-a", "loop-b");
  EXPECT_EQ(SaveCode("to-old", "new bytes"), 0);
  EXPECT_EQ(SaveCode("to-new", "made"), 0);
  EXPECT_EQ(SaveCode("to-sub", "x"), kAccessDenied);
  EXPECT_EQ(SaveCode("loop-a", "x"), kPathNotFound);  // a loop of links stays as it is
  EXPECT_EQ(ReadBytes(Path("sub/old.txt")), "new bytes");
  EXPECT_EQ(ReadBytes(Path("sub/new.txt")), "made");
  for (const char* link : {"to-old", "to-new", "to-sub", "loop-a", "loop-b"}) EXPECT_TRUE(IsLink(link)) << link;
}

// One file, whatever leads to it: its names in other cases, symbolic and
// hard links, links to a name not there yet; two files stay two.
TEST_F(SaveTargetsTest, FilesAreComparedByWhatTheyAre) {
  WriteBytes(Path("DIGITOS.pad"), "x");
  WriteBytes(Path("other.txt"), "y");
  ASSERT_EQ(::link(Path("DIGITOS.pad").c_str(), Path("hard.txt").c_str()), 0);
  Link("DIGITOS.pad", "soft.txt");
  Link("k.txt", "klink");        // neither there yet
  Link("digitos.PAD", "cased");  // found in its case at the end of the link
  const struct {
    const char *a, *b;
    bool same;
  } kCases[] = {
      {"hard.txt", "DIGITOS.pad", true}, {"soft.txt", "digitos.pad", true}, {"klink", "k.txt", true},
      {"klink", "K.TXT", true},          {"Same.X", "same.x", true},        {"cased", "hard.txt", true},
      {"soft.txt", "other.txt", false},  {"klink", "other.txt", false},     {"new.a", "new.b", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(SameFile(Path(c.a), Path(c.b)), c.same) << c.a << " " << c.b;
}

// Whether a save would destroy a pattern or network file is judged by the
// file that would be written: a link named like a picture to a network
// file would, a link named like a network file to a text would not; a
// data file may replace one of its own kind only. The kind is the last
// extension's, in any case.
TEST_F(SaveTargetsTest, AnExistingDataFileIsJudgedAfterItsLinks) {
  for (const char* name :
       {"N.RED", "n.red", "D.pad", "Mixed.Pad", "x.txt", "redes", "notes", "A.B.RED", "a.b.Pad", "N.RED.txt", "N.REDX"})
    WriteBytes(Path(name), "x");
  ASSERT_EQ(::mkdir(Path("folder.red").c_str(), 0777), 0);
  Link("N.RED", "chart.png");
  Link("N.RED", "Q.pad");
  Link("x.txt", "link.red");
  const struct {
    const char* name;
    std::string_view writes;
    std::optional<std::string> kind;
  } kCases[] = {
      {"N.RED", "", "network"},
      {"n.red", "", "network"},
      {"D.pad", "", "pattern"},
      {"MIXED.PAD", "", "pattern"},
      {"redes", "", {}},
      {"A.B.RED", "", "network"},
      {"a.b.Pad", "", "pattern"},
      {"N.RED.txt", "", {}},
      {"N.REDX", "", {}},
      {"chart.png", "", "network"},
      {"x.txt", "", {}},
      {"notes", "", {}},
      {"missing.red", "", {}},
      {"link.red", "", {}},
      {"N.RED", "network", {}},
      {"D.pad", "pattern", {}},
      {"Q.pad", "pattern", "network"},
      {"D.pad", "network", "pattern"},
  };
  for (const auto& c : kCases) {
    const RunFile out[] = {{"--x", Path(c.name), c.writes}};
    const auto complaint = Complaint(out);
    EXPECT_EQ(complaint.has_value(), c.kind.has_value()) << c.name << " " << complaint.value_or("");
    if (complaint && c.kind) {
      EXPECT_NE(complaint->find("would replace an existing " + *c.kind + " file"), std::string::npos) << *complaint;
    }
  }
  const RunFile folder[] = {{"--x", Path("folder.red")}};
  EXPECT_THROW(Complaint(folder), RunError);
}

// The one guard of a run's outputs, with the complaint it gives.
TEST_F(SaveTargetsTest, TheGuardNamesTheRoleOfWhatItRefuses) {
  WriteBytes(Path("DIGITOS.pad"), "p");
  WriteBytes(Path("OTHER.RED"), "n");
  WriteBytes(Path("k.txt"), "k");
  ASSERT_EQ(::link(Path("DIGITOS.pad").c_str(), Path("hard.txt").c_str()), 0);
  Link("OTHER.RED", "o.png");
  Link("k.txt", "klink");
  const std::string pad = Path("DIGITOS.pad"), kh = Path("k.txt");
  const struct {
    std::string out1, out2;
    std::optional<std::string> complaint;
  } kCases[] = {
      {Path("a.txt"), Path("b.txt"), {}},
      {Path("hard.txt"), Path("b.txt"), "--csv " + Path("hard.txt") + " is the pattern file"},
      {Path("a.txt"), kh, "--plot " + kh + " is the --kh file"},
      {Path("a.txt"), Path("klink"), "--plot " + Path("klink") + " is the --kh file"},
      {Path("Same.X"), Path("same.x"),
       "--csv and --plot name the same file (" + Path("Same.X") + ", " + Path("same.x") + ")"},
      {Path("a.txt"), Path("o.png"),
       "--plot " + Path("o.png") + " would replace an existing network file " + Path("OTHER.RED")},
      {Path("other.red"), "", "--csv " + Path("other.red") + " would replace an existing network file"},
      // Standard output is one stream, however it is spelt.
      {"-", "/dev/stdout", "--csv and --plot name the same file (-, /dev/stdout)"},
      {"/proc/self/fd/1", "-", "--csv and --plot name the same file (/proc/self/fd/1, -)"},
  };
  for (const auto& c : kCases) {
    const RunFile outputs[] = {{"--csv", c.out1}, {"--plot", c.out2}};
    const RunFile inputs[] = {{"pattern", pad}, {"--kh", kh}};
    EXPECT_EQ(Complaint(outputs, inputs), c.complaint) << c.out1 << " " << c.out2;
  }
  // An output that is a network file itself may replace one.
  const RunFile network[] = {{"--out", Path("OTHER.RED"), "network"}};
  EXPECT_EQ(Complaint(network), std::nullopt);
}

}  // namespace
}  // namespace alg
