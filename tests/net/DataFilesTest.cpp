#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/FileNames.h"
#include "base/RunError.h"
#include "net/DataFiles.h"
#include "support/NetTestSupport.h"
#include "support/Unprivileged.h"

namespace alg {
namespace {

using test::Difference;
using test::Hex;

TEST(DataFilesTest, TheExtensionDecidesTheFormat) {
  const struct {
    const char* name;
    bool network;
  } kCases[] = {
      {"NET.red", true},      {"NET.RED", true},    {"NET.Red", true},
      {"NET.pad", false},     {"NET.PAD", false},   {"NET.DAT", false},
      {"NET.REDX", false},    {"A.B.RED", true},    {"A.RED.PAD", false},
      {"RED", false},         {"REDE", false},      {"NET.RE", false},
      {"NET", false},         {"", false},          {"NET.", false},
      {"NET.RED.", false},    {"./NET.RED", true},  {"a.b/NET.pad", false},
      {"../x/NET.red", true}, {"a.red/NET", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsNetworkFileName(c.name), c.network) << '"' << c.name << '"';
}

// A network whose every value is different, including both extremes of
// the range, and patterns whose bytes are all different.
NetworkState Distinct() {
  NetworkState net;
  int n = 1;
  for (auto& row : net.W_ih)
    for (Real6& w : row) w = n++ * 0.001L - 0.3L;
  for (auto& row : net.W_ho)
    for (Real6& w : row) w = -(n++) * 1.5L;
  for (Real6& b : net.bias_h) b = n++ / 7.0L;
  for (Real6& b : net.bias_o) b = -(n++) / 3.0L;
  net.W_ih[0][0] = Real6::Largest();
  net.bias_o[9] = Real6::Smallest();
  int k = 0;
  for (Pattern& p : net.patterns)
    for (std::int8_t& cell : p) cell = static_cast<std::int8_t>(k++ * 7);
  return net;
}

class DataFilesFileTest : public test::TempFolder {};

TEST_F(DataFilesFileTest, NetworkFileLayout) {
  const NetworkState net = Distinct();
  SaveDataFile(net, Path("NET.RED"));
  const std::string bytes = ReadBytes(Path("NET.RED"));
  ASSERT_EQ(bytes.size(), 3960u);
  auto at = [&](std::size_t offset) {
    Real6Bytes b;
    for (std::size_t k = 0; k < 6; ++k) b[k] = static_cast<std::uint8_t>(bytes[offset + k]);
    return Hex(b);
  };
  const struct {
    std::size_t offset;
    Real6 value;
  } kPlaces[] = {
      {0, net.W_ih[0][0]},
      {6 * 1, net.W_ih[0][1]},
      {60 * 1, net.W_ih[1][0]},
      {60 * 53 + 6 * 9, net.W_ih[53][9]},
      {3240, net.W_ho[0][0]},
      {3240 + 60 * 2 + 6 * 7, net.W_ho[2][7]},
      {3240 + 60 * 9 + 6 * 9, net.W_ho[9][9]},
      {3840, net.bias_h[0]},
      {3840 + 6 * 9, net.bias_h[9]},
      {3900, net.bias_o[0]},
      {3900 + 6 * 9, net.bias_o[9]},
  };
  for (const auto& p : kPlaces) EXPECT_EQ(at(p.offset), Hex(p.value)) << "offset " << p.offset;
  EXPECT_EQ(at(0), "FF FF FF FF FF 7F");
  EXPECT_EQ(at(3954), "01 00 00 00 00 00");
}

TEST_F(DataFilesFileTest, PatternFileLayout) {
  const NetworkState net = Distinct();
  SaveDataFile(net, Path("NET.pad"));
  const std::string bytes = ReadBytes(Path("NET.pad"));
  ASSERT_EQ(bytes.size(), 540u);
  for (int d = 0; d < kDigits; ++d)
    for (int k = 0; k < kInputs; ++k)
      ASSERT_EQ(static_cast<std::int8_t>(bytes[54 * d + k]), net.patterns[d][k]) << "digit " << d << " element " << k;
}

// Whatever the name, a load fills only its own kind, and the bytes come
// back exactly as they went.
TEST_F(DataFilesFileTest, RoundTripsByteForByte) {
  const NetworkState original = Distinct();
  const struct {
    const char* name;
    bool network;
  } kNames[] = {{"NET.red", true},  {"NET.RED", true},  {"NET.REDX", false}, {"NET.pad", false},
                {"NET.PAD", false}, {"NET.DAT", false}, {"A.B.RED", true}};
  for (const auto& c : kNames) {
    SaveDataFile(original, Path(c.name));
    const std::string saved = ReadBytes(Path(c.name));
    EXPECT_EQ(saved.size(), c.network ? 3960u : 540u) << c.name;

    NetworkState loaded;  // all zero
    LoadDataFile(loaded, Path(c.name));
    EXPECT_EQ(Difference(NetworkFileBytes(loaded), c.network ? NetworkFileBytes(original) : std::string(3960, '\0')),
              "")
        << c.name;
    EXPECT_EQ(Difference(PatternFileBytes(loaded), c.network ? std::string(540, '\0') : PatternFileBytes(original)), "")
        << c.name;

    const std::string again = Path(std::string("COPY-") + c.name);
    SaveDataFile(loaded, again);
    EXPECT_EQ(Difference(ReadBytes(again), saved), "") << c.name;
    // NET.red and NET.RED are one name: each case starts in an empty folder.
    std::filesystem::remove(Path(c.name));
    std::filesystem::remove(again);
  }
}

TEST_F(DataFilesFileTest, ExponentZeroReadsAsZeroAndLongerFilesAreAccepted) {
  std::string bytes = NetworkFileBytes(Distinct());
  bytes.replace(6, 6, "\x00\x12\x34\x56\x78\x9A", 6);  // W_ih[0][1]
  WriteBytes(Path("X.RED"), bytes + "trailing bytes are not read");
  NetworkState net;
  LoadDataFile(net, Path("X.RED"));
  EXPECT_EQ(net.W_ih[0][1].Value(), 0.0);
  SaveDataFile(net, Path("X.RED"));
  EXPECT_EQ(Difference(ReadBytes(Path("X.RED")), bytes.replace(6, 6, 6, '\0')), "");
}

// A file plainly of the other kind (or text) is read all the same, as the
// formats allow, with one note that says what it looks like; a file of
// its kind gets none.
TEST_F(DataFilesFileTest, FilesOfAnotherKindAreReadWithANote) {
  NetworkState good;
  for (Pattern& p : good.patterns) p.fill(kBackground);
  good.patterns[3][5] = kInk;
  SaveDataFile(good, Path("GOOD.PAD"));
  SaveDataFile(Distinct(), Path("NET.RED"));
  std::string text;
  while (text.size() < std::size_t(kNetworkFileSize)) text += "iteration,digit,alfa\r\n1,2,0.5\t\n";
  WriteBytes(Path("trace.csv"), text);
  std::string zeros = PatternFileBytes(good);
  zeros[7] = 0;
  zeros[9] = 2;
  WriteBytes(Path("ZEROS.PAD"), zeros);
  const struct {
    const char* file;
    bool asNetwork;
    const char* note;  // a part of the note, "" for none
  } cases[] = {
      {"GOOD.PAD", false, ""},
      {"NET.RED", true, ""},
      {"NET.RED", false, "NET.RED is 3960 bytes long, a network file's size, not a pattern file's (540)"},
      {"trace.csv", true, "trace.csv looks like a text file, not a network file"},
      {"trace.csv", false, "trace.csv looks like a text file, not a pattern file"},
      {"ZEROS.PAD", false, "ZEROS.PAD has 2 cells other than 1 and -1 (of 540)"},
  };
  for (const auto& c : cases) {
    NetworkState net;
    const std::string name = Path(c.file);
    const std::string note = c.asNetwork ? LoadNetworkFile(net, name) : LoadPatternFile(net, name);
    if (*c.note == '\0') {
      EXPECT_EQ(note, "") << c.file;
    } else {
      EXPECT_NE(note.find(c.note), std::string::npos) << c.file << ": " << note;
    }
  }
  // The odd cells are read as the numbers they hold.
  NetworkState net;
  LoadPatternFile(net, Path("ZEROS.PAD"));
  EXPECT_EQ(net.patterns[0][7], 0);
  EXPECT_EQ(net.patterns[0][9], 2);
}

// A load opens the file for reading only, so a read-only file (one shared
// by another user, say) loads.
TEST_F(DataFilesFileTest, LoadsAReadOnlyFile) {
  SaveDataFile(Distinct(), Path("SHARED.PAD"));
  ASSERT_EQ(::chmod(Path("SHARED.PAD").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  const std::string skipped = test::RunUnprivileged(folder_, [&] {
    NetworkState net;
    LoadDataFile(net, Path("SHARED.PAD"));
    EXPECT_EQ(Difference(PatternFileBytes(net), PatternFileBytes(Distinct())), "");
  });
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST_F(DataFilesFileTest, FailuresStopWithTheirCodeAndTheName) {
  WriteBytes(Path("SHORT.RED"), std::string(3959, 'x'));
  WriteBytes(Path("SHORT.PAD"), std::string(539, 'x'));
  WriteBytes(Path("EMPTY.RED"), "");
  WriteBytes(Path("FILE.PAD"), std::string(540, 'x'));
  std::filesystem::create_directory(Path("FOLDER.RED"));
  const NetworkState net = Distinct();
  const struct {
    bool save;
    std::string name;
    int code;
  } kCases[] = {
      {false, "SHORT.RED", 100}, {false, "SHORT.PAD", 100},      {false, "EMPTY.RED", 100},
      {false, "MISSING.RED", 2}, {false, "nofolder/NET.RED", 3}, {false, "FILE.PAD/NET.RED", 3},
      {false, "FOLDER.RED", 5},  {true, "nofolder/NET.RED", 3},  {true, "FILE.PAD/NET.PAD", 3},
      {true, "FOLDER.RED", 5},
  };
  for (const auto& c : kCases) {
    NetworkState target;
    try {
      if (c.save)
        SaveDataFile(net, Path(c.name));
      else
        LoadDataFile(target, Path(c.name));
      ADD_FAILURE() << c.name << " went through";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, c.code) << c.name;
      EXPECT_EQ(e.detail, Path(c.name));
    }
    // A failed load changes nothing.
    EXPECT_EQ(Difference(NetworkFileBytes(target), std::string(3960, '\0')), "") << c.name;
  }
}

// The names the program spells in different cases: the pattern editor
// saves DIGITOS.pad, training writes DIGITOS.RED, and the operation screen
// loads the pattern file DIGITOS.PAD that goes with DIGITOS.RED.
TEST_F(DataFilesFileTest, NamesAreFoundWithoutRegardToCase) {
  WriteBytes(Path("DIGITOS.pad"), ReadBytes(ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.pad"));
  const NetworkState trained = Distinct();
  SaveDataFile(trained, Path("DIGITOS.RED"));
  NetworkState net;
  LoadDataFile(net, Path("DIGITOS.RED"));
  LoadDataFile(net, Path("DIGITOS.PAD"));
  EXPECT_EQ(Difference(NetworkFileBytes(net), NetworkFileBytes(trained)), "");
  EXPECT_EQ(Difference(PatternFileBytes(net), ReadBytes(Path("DIGITOS.pad"))), "");

  // A save in another case replaces the file under its own name.
  SaveDataFile(NetworkState{}, Path("digitos.red"));
  EXPECT_EQ(Difference(ReadBytes(Path("DIGITOS.RED")), std::string(3960, '\0')), "");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DIGITOS.RED", "DIGITOS.pad"}));
}

TEST_F(DataFilesFileTest, LookUpOfANameInAnotherCase) {
  for (const char* name : {"abc.PAD", "Two.pad", "TWO.pad", "\xC3\x89.pad", "sub/x.pad"}) {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    WriteBytes(Path(name), "x");
  }
  const struct {
    const char* name;
    const char* path;  // what it stands for
    bool found, ambiguous;
  } kCases[] = {
      {"abc.PAD", "abc.PAD", true, false},             // as written
      {"ABC.pad", "abc.PAD", true, false},             // the one name in another case
      {"Two.pad", "Two.pad", true, false},             // two in other cases, one as written
      {"two.pad", "two.pad", false, true},             // two, none as written
      {"ab.pad", "ab.pad", false, false},              // no such name at all
      {"\xC3\xA9.pad", "\xC3\xA9.pad", false, false},  // only ASCII letters fold: é is not É
      {"sub/X.PAD", "sub/x.pad", true, false},         // in a folder
      {"SUB/x.pad", "SUB/x.pad", false, false},        // folders are taken as written
      {"sub", "sub", true, false},
  };
  for (const auto& c : kCases) {
    const FileLookup got = LookUpFileName(Path(c.name));
    EXPECT_EQ(got.path, Path(c.path)) << c.name;
    EXPECT_EQ(got.found, c.found) << c.name;
    EXPECT_EQ(got.ambiguous, c.ambiguous) << c.name;
  }

  // Two names in other cases and none as written: neither is loaded or
  // replaced, and no third one is made.
  NetworkState net;
  for (bool save : {false, true}) {
    try {
      if (save)
        SaveDataFile(net, Path("two.pad"));
      else
        LoadDataFile(net, Path("two.pad"));
      ADD_FAILURE() << (save ? "saved" : "loaded");
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, 2);
      // Both names that stand in the way are named.
      EXPECT_EQ(e.detail.substr(0, Path("two.pad").size()), Path("two.pad"));
      EXPECT_NE(e.detail.find(Path("Two.pad")), std::string::npos) << e.detail;
      EXPECT_NE(e.detail.find(Path("TWO.pad")), std::string::npos) << e.detail;
    }
  }
  EXPECT_EQ(ReadBytes(Path("Two.pad")), "x");
  EXPECT_EQ(ReadBytes(Path("TWO.pad")), "x");
  EXPECT_FALSE(std::filesystem::exists(Path("two.pad")));
}

// Two names that lead to one file, as the sweep's two statistics files
// must not: one written already, or the first to be made finding the other.
TEST_F(DataFilesFileTest, SameFileAfterTheLookUp) {
  WriteBytes(Path("KH.TXT"), "x");
  std::filesystem::create_directories(Path("sub"));
  const struct {
    const char *a, *b;
    bool same;
  } kCases[] = {
      {"KH.TXT", "kh.txt", true},    // the existing one in another case
      {"new.txt", "NEW.TXT", true},  // neither there yet: the second would find the first
      {"kh.txt", "sub/../KH.TXT", true}, {"KH.TXT", "sub/KH.TXT", false}, {"a.txt", "b.txt", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(SameFile(Path(c.a), Path(c.b)), c.same) << c.a << " " << c.b;
}

// Permissions as they bind an ordinary user. LOCKED.RED may not be read
// or written, READONLY.RED only read; the folder SHUT may not be entered,
// and SHARED may not be written but holds MINE.RED, which may.
TEST_F(DataFilesFileTest, AccessDeniedToAnOrdinaryUser) {
  const NetworkState old_net = Distinct();
  for (const char* name : {"LOCKED.RED", "READONLY.RED", "SHUT/NET.RED", "SHARED/MINE.RED"}) {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    SaveDataFile(old_net, Path(name));
  }
  ASSERT_EQ(::chmod(Path("LOCKED.RED").c_str(), 0000), 0);
  ASSERT_EQ(::chmod(Path("READONLY.RED").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(Path("SHUT").c_str(), 0000), 0);
  ASSERT_EQ(::chmod(Path("SHARED/MINE.RED").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(Path("SHARED").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);

  const std::string skipped = test::RunUnprivileged(folder_, [&] {
    const struct {
      bool save;
      const char* name;
      int code;
    } kCases[] = {
        {false, "LOCKED.RED", 5},   {true, "LOCKED.RED", 5},   {true, "READONLY.RED", 5},
        {false, "SHUT/NET.RED", 5}, {true, "SHUT/NET.RED", 5}, {true, "SHARED/NEW.RED", 5},
    };
    for (const auto& c : kCases) {
      NetworkState net;
      if (c.save) {  // the check before a save says what the save says
        try {
          SaveTarget::Judge(Path(c.name));
          ADD_FAILURE() << "check passed " << c.name;
        } catch (const RunError& e) {
          EXPECT_EQ(e.code, c.code) << "check " << c.name;
        }
      }
      try {
        if (c.save)
          SaveDataFile(net, Path(c.name));
        else
          LoadDataFile(net, Path(c.name));
        ADD_FAILURE() << (c.save ? "saved " : "loaded ") << c.name;
      } catch (const RunError& e) {
        EXPECT_EQ(e.code, c.code) << c.name;
        EXPECT_EQ(e.detail, Path(c.name));
      }
    }
    EXPECT_EQ(Difference(ReadBytes(Path("READONLY.RED")), NetworkFileBytes(old_net)), "");

    // No temporary file can be made in SHARED: the file is written in
    // place, under its own name, found in any letter case.
    NetworkState new_net;
    new_net.bias_o[0] = 1.0L;
    EXPECT_NO_THROW(SaveTarget::Judge(Path("SHARED/mine.red")));
    SaveDataFile(new_net, Path("SHARED/mine.red"));
    EXPECT_EQ(Difference(ReadBytes(Path("SHARED/MINE.RED")), NetworkFileBytes(new_net)), "");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Path("SHARED")))
      names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"MINE.RED"});
    NetworkState loaded;
    LoadDataFile(loaded, Path("SHARED/Mine.Red"));
    EXPECT_EQ(Difference(NetworkFileBytes(loaded), NetworkFileBytes(new_net)), "");
  });
  ::chmod(Path("SHUT").c_str(), 0755);  // for the folder's removal
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// Limits the size of the files this process writes while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);  // let write() fail instead
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t old_handler_;
};

TEST_F(DataFilesFileTest, FailedSaveKeepsTheOldFile) {
  NetworkState old_net = Distinct();
  SaveDataFile(old_net, Path("NET.RED"));
  const std::string before = ReadBytes(Path("NET.RED"));

  NetworkState new_net;
  new_net.bias_o[0] = 1.0L;
  {
    const FileSizeLimit disk_full(1000);  // the write stops a quarter of the way
    try {
      SaveDataFile(new_net, Path("NET.RED"));
      ADD_FAILURE() << "saved 3960 bytes past a 1000-byte limit";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, 101);
      EXPECT_EQ(e.detail, Path("NET.RED"));
    }
  }
  EXPECT_EQ(Difference(ReadBytes(Path("NET.RED")), before), "");
  // Nothing half-written is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "NET.RED");
  }
  EXPECT_EQ(files, 1);

  SaveDataFile(new_net, Path("NET.RED"));
  EXPECT_EQ(Difference(ReadBytes(Path("NET.RED")), NetworkFileBytes(new_net)), "");
}

TEST_F(DataFilesFileTest, ReplacingKeepsTheFilesPermissions) {
  SaveDataFile(Distinct(), Path("NET.PAD"));
  ASSERT_EQ(::chmod(Path("NET.PAD").c_str(), 0640), 0);
  SaveDataFile(NetworkState{}, Path("NET.PAD"));
  struct stat st;
  ASSERT_EQ(::stat(Path("NET.PAD").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Difference(ReadBytes(Path("NET.PAD")), std::string(540, '\0')), "");
}

}  // namespace
}  // namespace alg
