// algarismos samples, run as a user runs it: the bundled files copied into
// a folder, a file already there kept, and the program moved away from its
// installation.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/TmuxSession.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::TempDirectory;

struct Outcome {
  int status;
  std::string out, err;
};

// program samples args..., in the folder cwd.
Outcome RunSamples(const std::string& program, const fs::path& cwd, const std::vector<std::string>& args) {
  const std::string errFile = (fs::temp_directory_path() / ("alg-e2e-samples-" + std::to_string(getpid()))).string();
  std::vector<std::string> argv = {"env", "-C", cwd.string(), program, "samples"};
  argv.insert(argv.end(), args.begin(), args.end());
  const CommandResult r = RunCommand(argv, "/dev/null", errFile);
  std::stringstream err;
  err << std::ifstream(errFile).rdbuf();
  fs::remove(errFile);
  return {r.status, r.out, err.str()};
}

const std::string kSamples = std::string(ALGARISMOS_SOURCE_DIR) + "/samples/";

// The names in a folder, sorted, "name -> target" for a link.
std::string Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    if (e.is_symlink()) name += " -> " + fs::read_symlink(e.path()).string();
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += n + "\n";
  return out;
}

// What is in the folder before, what the output says, and what is there
// after: a name already there in any case, or as a link that leads
// nowhere, is kept and left as it was.
TEST(SamplesCommand, CopiesWhatIsNotThereAndKeepsTheRest) {
  const std::string pad = ReadWholeFile(kSamples + "DIGITOS.pad"), red = ReadWholeFile(kSamples + "DIGITOS.RED");
  ASSERT_EQ(pad.size(), 540u);
  ASSERT_EQ(red.size(), 3960u);
  const struct {
    const char* what;
    std::vector<std::string> mine;  // files made first, with the bytes "mine"
    const char* link;               // a link DIGITOS.pad -> this, when not null
    std::vector<std::string> said;  // lines of the output
    std::string after;              // the folder's listing afterwards
  } cases[] = {
      {"an empty folder",
       {},
       nullptr,
       {"copied DIGITOS.pad (the ten digits, a pattern file)\n", "copied DIGITOS.RED (a network trained on them)\n",
        "copied ANA.pad (the ten digits in a second hand, a pattern file)\n",
        "copied RUI.pad (the ten digits in a third hand, a pattern file)\n"},
       "ANA.pad\nDIGITOS.RED\nDIGITOS.pad\nRUI.pad\n"},
      {"both there",
       {"DIGITOS.pad", "DIGITOS.RED"},
       nullptr,
       {"kept DIGITOS.pad (already there)\n", "kept DIGITOS.RED (already there)\n"},
       "ANA.pad\nDIGITOS.RED\nDIGITOS.pad\nRUI.pad\n"},
      {"one in another case",
       {"digitos.red"},
       nullptr,
       {"copied DIGITOS.pad", "kept digitos.red (it stands for DIGITOS.RED)\n"},
       "ANA.pad\nDIGITOS.pad\nRUI.pad\ndigitos.red\n"},
      {"two in other cases",
       {"digitos.red", "Digitos.Red"},
       nullptr,
       {"copied DIGITOS.pad", "kept DIGITOS.RED out: names differing from it only in case are already there\n"},
       "ANA.pad\nDIGITOS.pad\nDigitos.Red\nRUI.pad\ndigitos.red\n"},
      {"a link that leads nowhere",
       {},
       "gone/x.pad",
       {"kept DIGITOS.pad (already there)\n", "copied DIGITOS.RED"},
       "ANA.pad\nDIGITOS.RED\nDIGITOS.pad -> gone/x.pad\nRUI.pad\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory dir;
    for (const std::string& name : c.mine) test::WriteFile(name, "mine");
    if (c.link) fs::create_symlink(c.link, "DIGITOS.pad");
    const Outcome o = RunSamples(ALGARISMOS_BINARY, dir.path(), {});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    for (const std::string& line : c.said) EXPECT_NE(o.out.find(line), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("next:\n  algarismos "), std::string::npos) << o.out;
    EXPECT_EQ(Listing(dir.path()), c.after);
    for (const std::string& name : c.mine) EXPECT_EQ(ReadWholeFile(name), "mine") << name;
    // What was copied is the bundled file's bytes.
    for (const auto& [name, bytes] : {std::pair{"DIGITOS.pad", pad}, std::pair{"DIGITOS.RED", red},
                                      std::pair{"ANA.pad", ReadWholeFile(kSamples + "ANA.pad")},
                                      std::pair{"RUI.pad", ReadWholeFile(kSamples + "RUI.pad")}}) {
      const bool copied = o.out.find(std::string("copied ") + name) != std::string::npos;
      if (copied) {
        EXPECT_EQ(ReadWholeFile(name), bytes) << name;
      }
    }
  }
}

// DIR: made when it is not there (its parent must be), refused when it
// is a file; it then appears in the output and in the next step's cd.
TEST(SamplesCommand, IntoAFolder) {
  TempDirectory dir;
  test::WriteFile("notes.txt", "mine");
  std::filesystem::create_symlink("nowhere", "gone");
  const Outcome made = RunSamples(ALGARISMOS_BINARY, dir.path(), {"my lab"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.out.find("made the folder my lab\ncopied my lab/DIGITOS.pad"), std::string::npos) << made.out;
  EXPECT_NE(made.out.find("next:\n  cd 'my lab'\n"), std::string::npos) << made.out;
  EXPECT_EQ(Listing("my lab"), "ANA.pad\nDIGITOS.RED\nDIGITOS.pad\nRUI.pad\n");
  // An option after the folder as before it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--lang", "pt", "lab pt"}, std::vector<std::string>{"lab pt", "--lang", "pt"}}) {
    const Outcome pt = RunSamples(ALGARISMOS_BINARY, dir.path(), args);
    EXPECT_EQ(pt.status, 0) << args[0] << ": " << pt.err;
    EXPECT_NE(pt.out.find("lab pt/DIGITOS.pad"), std::string::npos) << pt.out;
    EXPECT_EQ(pt.out.find("made the folder"), std::string::npos) << pt.out;
    fs::remove_all("lab pt");
  }

  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } refused[] = {
      {{"notes.txt"}, 3, "Runtime error 3: notes.txt: a file, not a folder: path not found\n"},
      {{"gone"}, 3, "Runtime error 3: gone: a link to nowhere, which is not there: path not found\n"},
      {{"no/such"}, 3, "Runtime error 3: no/such: path not found\n"},
      {{"a", "b"}, 2, "algarismos samples: unexpected argument 'b'\nusage:\n       algarismos samples [DIR]\n"},
      {{"--into=x"}, 2, "algarismos samples: unknown option --into\n"},
  };
  for (const auto& r : refused) {
    const Outcome o = RunSamples(ALGARISMOS_BINARY, dir.path(), r.args);
    EXPECT_EQ(o.status, r.status) << r.args[0];
    EXPECT_EQ(o.err.rfind(r.err, 0), 0u) << o.err;
    EXPECT_EQ(o.out, "");
  }
  EXPECT_EQ(Listing(dir.path()), "gone -> nowhere\nmy lab\nnotes.txt\n");
  EXPECT_EQ(ReadWholeFile("notes.txt"), "mine");
}

// The program finds the samples from its own place: a copy of it in a
// folder of its own has none (and says where it looked), and a damaged
// sample there stops the copy before anything is written.
TEST(SamplesCommand, ProgramAwayFromItsSamples) {
  TempDirectory dir;
  fs::create_directories("prefix/bin");
  fs::create_directories("work");
  fs::copy_file(ALGARISMOS_BINARY, "prefix/bin/algarismos");
  const std::string program = (dir.path() / "prefix/bin/algarismos").string();
  const std::string data = (dir.path() / "prefix/share/algarismos").string();

  const Outcome none = RunSamples(program, dir.path() / "work", {});
  EXPECT_EQ(none.status, 3);
  EXPECT_EQ(none.err, "Runtime error 3: " + data + "/DIGITOS.pad: path not found\n");

  fs::create_directories(data);
  fs::copy_file(kSamples + "DIGITOS.pad", data + "/DIGITOS.pad");
  std::ofstream(data + "/DIGITOS.RED") << std::string(3959, '\0');
  const Outcome shortFile = RunSamples(program, dir.path() / "work", {});
  EXPECT_EQ(shortFile.status, 100);
  EXPECT_EQ(shortFile.err, "Runtime error 100: " + data + "/DIGITOS.RED: file too short\n");
  EXPECT_EQ(Listing(dir.path() / "work"), "");
}

// The bundled pattern files are what their script writes, and the two
// other hands are other drawings of the same digits: no digit the same
// as the first file's, none the same as another digit of its own file.
TEST(SamplesCommand, BundledHandsAreWhatTheirScriptWrites) {
  TempDirectory dir;
  const CommandResult made = RunCommand(
      {"python3", std::string(ALGARISMOS_SOURCE_DIR) + "/scripts/make-sample-patterns.py", "."}, "/dev/null");
  ASSERT_EQ(made.status, 0);
  const std::string first = ReadWholeFile(kSamples + "DIGITOS.pad");
  for (const char* name : {"DIGITOS.pad", "ANA.pad", "RUI.pad"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadWholeFile(kSamples + name);
    EXPECT_TRUE(ReadWholeFile(name) == bytes) << "run scripts/make-sample-patterns.py";
    ASSERT_EQ(bytes.size(), 540u);
    EXPECT_EQ(std::count_if(bytes.begin(), bytes.end(), [](char b) { return b != '\x01' && b != '\xFF'; }), 0);
    for (int d = 0; d < 10; ++d) {
      const std::string digit = bytes.substr(54 * d, 54);
      if (bytes != first) {
        EXPECT_NE(digit, first.substr(54 * d, 54)) << "digit " << d;
      }
      for (int e = 0; e < d; ++e) EXPECT_NE(digit, bytes.substr(54 * e, 54)) << d << " and " << e;
    }
  }
}

}  // namespace
}  // namespace alg::e2e
