// Every batch command's outputs where they meet the file system: devices,
// FIFOs and /dev/fd streams written to, links followed, and the guards
// that judge files by what they are. Run through bash in a fresh folder,
// as a user types them.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/TmuxSession.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

const std::string kSamples = std::string(ALGARISMOS_SOURCE_DIR) + "/samples/";

using test::ReadWholeFile;

class OutputTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(kSamples + "DIGITOS.pad", "DIGITOS.pad");
    std::filesystem::copy_file(kSamples + "DIGITOS.RED", "DIGITOS.RED");
    std::filesystem::copy_file(kSamples + "DIGITOS.RED", "OTHER.RED");
  }
  struct Outcome {
    int status;
    std::string out, err;
  };
  // A bash command line with $A the program, in the test's folder.
  Outcome Bash(const std::string& script) {
    const CommandResult r =
        RunCommand({"env", std::string("A=") + ALGARISMOS_BINARY, "bash", "-o", "pipefail", "-c", script}, "/dev/null",
                   (folder_.path() / "stderr.txt").string());
    return {r.status, r.out, ReadWholeFile((folder_.path() / "stderr.txt").string())};
  }
  static mode_t Kind(const char* name) {
    struct stat st {};
    return ::lstat(name, &st) == 0 ? st.st_mode & S_IFMT : 0;
  }

  test::TempDirectory folder_;
  const std::string net_ = ReadWholeFile(kSamples + "DIGITOS.RED");
  const std::string pad_ = ReadWholeFile(kSamples + "DIGITOS.pad");
};

// Streams take the bytes and the command succeeds: a pipe behind
// /dev/stdout, a process substitution's /dev/fd/N, a FIFO read by cat, a
// link to /proc/self/fd/1.
TEST_F(OutputTargets, StreamsAreWrittenTo) {
  const std::string noise = "$A noise --net DIGITOS.RED --samples 1 --seed 1 --jobs 1";
  const Outcome piped = Bash(noise + " --csv /dev/stdout | wc -c");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_GT(std::stoi(piped.out), 1000) << piped.out;
  const Outcome substituted = Bash(noise + " --csv >(cat > got.csv); wait $!; wc -c < got.csv");
  EXPECT_EQ(substituted.status, 0) << substituted.err;
  EXPECT_GT(std::stoi(substituted.out), 1000);
  const Outcome fifo = Bash(
      "mkfifo f && { cat f > from-fifo & } && $A train --patterns DIGITOS.pad --out f "
      "--iterations 3 --seed 1 && wait && wc -c < from-fifo");
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  EXPECT_EQ(fifo.out, "3960\n");
  EXPECT_EQ(Kind("f"), S_IFIFO);
  const Outcome linked = Bash("ln -s /proc/self/fd/1 out && " + noise + " --csv out | head -c 1 | wc -c");
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(linked.out, "1\n");
  EXPECT_TRUE(std::filesystem::is_symlink("out"));
}

// "-" is standard output for one statistics file of the sweep, not both.
TEST_F(OutputTargets, OneSweepFileOnStandardOutput) {
  const Outcome one = Bash("$A sweep --net DIGITOS.RED --samples 2 --seed 1 --kh - --bp bp.txt | wc -l");
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "40\n");
  const std::string bp = ReadWholeFile("bp.txt");
  EXPECT_EQ(std::count(bp.begin(), bp.end(), '\n'), 40);
  // One stream twice, however it is spelt, is refused before any work.
  for (const std::string command : {"$A sweep --net DIGITOS.RED --samples 2 --kh - --bp -",
                                    "$A sweep --net DIGITOS.RED --samples 2 --kh - --bp /dev/stdout",
                                    "$A train --patterns DIGITOS.pad --out /dev/stdout --trace - | wc -c"}) {
    const Outcome both = Bash(command);
    EXPECT_EQ(both.status, 2) << command;
    EXPECT_NE(both.err.find("name the same file"), std::string::npos) << command << "\n" << both.err;
  }
  EXPECT_FALSE(std::filesystem::exists("-"));
}

// A stream that leads to a regular file is written where the shell left
// it: an appending redirection keeps the lines before, a group's output
// keeps the group's other lines, stderr keeps the summary after a trace.
TEST_F(OutputTargets, StreamsThatLeadToFilesKeepWhatIsThere) {
  const Outcome appended = Bash(
      "echo old line > log.txt && $A sweep --net DIGITOS.RED --samples 10 --seed 1 --kh /dev/stdout --bp BP.TXT "
      "--quiet >> log.txt && head -n 2 log.txt && wc -l < log.txt");
  EXPECT_EQ(appended.status, 0) << appended.err;
  EXPECT_EQ(appended.out, "old line\n-0.950 10 0 0\r\n41\n");
  const Outcome grouped = Bash(
      "{ echo HEADER; $A noise --net DIGITOS.RED --samples 1 --seed 1 --jobs 1 --csv /dev/stdout --quiet; "
      "echo FOOTER; } > out.txt && head -n 1 out.txt && tail -n 1 out.txt");
  EXPECT_EQ(grouped.status, 0) << grouped.err;
  EXPECT_EQ(grouped.out, "HEADER\nFOOTER\n");
  const Outcome traced = Bash(
      "$A train --patterns DIGITOS.pad --out N.RED --iterations 3 --seed 1 --trace /dev/stderr 2> err.log && "
      "grep -c '^[123],' err.log && tail -n 1 err.log | cut -c 1-17");
  EXPECT_EQ(traced.status, 0) << traced.err;
  EXPECT_EQ(traced.out, "3\nalgarismos train:\n");
  // However the name spells its way to the descriptor, it is the stream,
  // on a file as on a pipe.
  const Outcome spelt = Bash(
      "for s in /dev/fd//1 /dev/fd/./1 /proc/self/fd/./1 /proc/thread-self/fd/1 '/proc/$$/fd/1'; do "
      "printf 'HEADER\\n' > log.txt; sh -c \"exec $A noise --net DIGITOS.RED --samples 2 --seed 1 --jobs 1 --quiet "
      "--csv $s\" >> log.txt || echo \"$s failed\"; head -n 1 log.txt; "
      "sh -c \"exec $A noise --net DIGITOS.RED --samples 2 --seed 1 --jobs 1 --quiet --csv $s\" | head -c 1; echo; "
      "done");
  EXPECT_EQ(spelt.status, 0) << spelt.err;
  EXPECT_EQ(spelt.out, "HEADER\n#\nHEADER\n#\nHEADER\n#\nHEADER\n#\nHEADER\n#\n") << spelt.err;
  // Standard output closed is output that cannot be written.
  const Outcome closed = Bash("$A noise --net DIGITOS.RED --samples 1 --seed 1 --jobs 1 >&-");
  EXPECT_EQ(closed.status, 101);
  EXPECT_NE(closed.err.find("Runtime error 101: standard output: disk full"), std::string::npos) << closed.err;
}

// A link flipped between a harmless file and the network while the
// command runs: the name is looked up once and what was judged is
// written, so every run writes the harmless file or is refused, and the
// network is never replaced.
TEST_F(OutputTargets, ALinkFlippedDuringTheRunReplacesNothing) {
  const Outcome o = Bash(
      "ln -s safe.csv link.csv; "
      "( while :; do ln -sfn DIGITOS.RED link.csv; ln -sfn safe.csv link.csv; done ) & flipper=$!; "
      "for i in $(seq 100); do $A noise --net DIGITOS.RED --samples 1 --seed 1 --jobs 1 --csv link.csv --quiet "
      "2>/dev/null; case $? in 0|2) ;; *) echo \"exit $?\";; esac; done; kill $flipper; wait $flipper 2>/dev/null; "
      "true");
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(ReadWholeFile("DIGITOS.RED"), net_);
  EXPECT_EQ(ReadWholeFile("OTHER.RED"), net_);
  const std::string safe = ReadWholeFile("safe.csv");
  EXPECT_TRUE(safe.empty() || safe.rfind("# algarismos noise", 0) == 0) << safe.substr(0, 80);
}

// An output replaced while the command works (here while it waits for
// its patterns) is kept, the newer file; the result goes beside it under
// the first free name, which the run says, and it ends with 1.
TEST_F(OutputTargets, AnOutputReplacedMeanwhileKeepsBothFiles) {
  const Outcome o = Bash(
      "cp DIGITOS.RED N.RED; mkfifo gate; "
      "$A train --patterns <(cat gate > /dev/null; cat DIGITOS.pad) --out N.RED --iterations 3 --seed 1 & pid=$!; "
      "until ls -l /proc/$pid/fd 2>/dev/null | grep -q '/N.RED$'; do sleep 0.01; done; "
      "echo newer > tmp; mv tmp N.RED; echo go > gate; wait $pid; echo \"exit $?\"; cat N.RED; wc -c < N.RED.1; "
      "ls -a | grep -c algarismos");
  EXPECT_EQ(o.out, "exit 1\nnewer\n3960\n0\n") << o.err;
  EXPECT_NE(o.err.find("algarismos: N.RED changed while the command ran; the result is in N.RED.1\n"),
            std::string::npos)
      << o.err;
}

// Inputs follow the rules every input follows: a name in another case,
// a pipe read to its end, and a file far larger than any trace refused
// at once, named.
TEST_F(OutputTargets, InputsAreFoundAndReadToTheEnd) {
  ASSERT_EQ(Bash("$A sweep --net DIGITOS.RED --samples 2 --seed 1 --kh KH.TXT --bp BP.TXT --quiet").status, 0);
  ASSERT_EQ(Bash("$A train --patterns DIGITOS.pad --out T.RED --iterations 50 --seed 1 --trace TR.CSV --quiet").status,
            0);
  for (const std::string command :
       {"$A plot sweep --kh kh.txt --bp bp.txt --out s1.png", "$A plot curve --trace tr.csv --out c1.png",
        "$A plot sweep --kh <(cat KH.TXT) --bp /dev/stdin --out s2.png < BP.TXT",
        "cat TR.CSV | $A plot curve --trace /dev/stdin --out c2.png"}) {
    const Outcome o = Bash(command);
    EXPECT_EQ(o.status, 0) << command << "\n" << o.err;
  }
  const Outcome huge = Bash("truncate -s 1G big.csv && $A plot curve --trace big.csv --out c3.png");
  EXPECT_EQ(huge.status, 203) << huge.err;
  EXPECT_NE(huge.err.find("Runtime error 203: big.csv: "), std::string::npos) << huge.err;
  EXPECT_FALSE(std::filesystem::exists("c3.png"));
}

// Device nodes like null and full, made here (only root may): null takes
// the network, full fails with 101; both stay devices.
TEST_F(OutputTargets, DevicesStayDevices) {
  if (::mknod("null", S_IFCHR | 0666, ::makedev(1, 3)) != 0 || ::mknod("full", S_IFCHR | 0666, ::makedev(1, 7)) != 0)
    GTEST_SKIP() << "mknod needs root";
  const std::string train = "$A train --patterns DIGITOS.pad --iterations 3 --seed 1 --out ";
  EXPECT_EQ(Bash(train + "null").status, 0);
  const Outcome full = Bash(train + "full");
  EXPECT_EQ(full.status, 101);
  EXPECT_NE(full.err.find("Runtime error 101: full: disk full"), std::string::npos) << full.err;
  EXPECT_EQ(Kind("null"), S_IFCHR);
  EXPECT_EQ(Kind("full"), S_IFCHR);
}

// Links and other spellings do not get round the guards: each is refused
// before anything is written, and every file is as it was.
TEST_F(OutputTargets, GuardsSeeThroughLinksAndSpellings) {
  const std::string trace = "iteration,digit,alfa,quadratic_error,hit\n1,3,0.5,1.5,0\n";
  std::ofstream("tr.csv") << trace;
  std::ofstream("k.txt") << "kh";
  Bash("ln -s DIGITOS.RED chart.png; ln -s OTHER.RED o.png; ln -s k.txt klink; ln DIGITOS.pad hard.txt");
  const struct {
    std::string command, complaint;
  } kCases[] = {
      {"$A plot curve --trace tr.csv --out chart.png", "--out chart.png would replace an existing network file"},
      {"$A plot sweep --kh k.txt --bp tr.csv --out klink", "--out klink is the --kh file"},
      {"$A noise --net DIGITOS.RED --plot o.png", "--plot o.png would replace an existing network file"},
      {"$A noise --net DIGITOS.RED --csv Same.X --plot same.x", "--csv and --plot name the same file"},
      {"$A noise --net DIGITOS.RED --csv hard.txt", "--csv hard.txt is the pattern file"},
      {"$A sweep --net DIGITOS.RED --samples 1 --kh k.txt --bp klink", "--kh and --bp name the same file"},
      {"$A sweep --net DIGITOS.RED --samples 1 --kh hard.txt --bp b.txt", "--kh hard.txt is the pattern file"},
      {"$A train --patterns DIGITOS.pad --out n.red --trace OTHER.RED",
       "--trace OTHER.RED would replace an existing network file"},
      {"$A train --patterns hard.txt --out DIGITOS.pad", "--out DIGITOS.pad is the pattern file"},
  };
  for (const auto& c : kCases) {
    const Outcome o = Bash(c.command);
    EXPECT_EQ(o.status, 2) << c.command << "\n" << o.err;
    EXPECT_NE(o.err.find(c.complaint), std::string::npos) << c.command << "\n" << o.err;
  }
  EXPECT_EQ(ReadWholeFile("DIGITOS.RED"), net_);
  EXPECT_EQ(ReadWholeFile("OTHER.RED"), net_);
  EXPECT_EQ(ReadWholeFile("DIGITOS.pad"), pad_);
  EXPECT_EQ(ReadWholeFile("k.txt"), "kh");
  for (const char* made : {"Same.X", "same.x", "n.red", "b.txt"}) EXPECT_FALSE(std::filesystem::exists(made)) << made;
}

// Two spellings of one new file that no path string tells apart: a
// folder deeper than PATH_MAX (relative names there have no absolute
// path), and, where a private mount namespace may be made, a folder bound
// on another. Both refused before any work, as is a file bound on an
// output's name.
TEST_F(OutputTargets, OneFileUnderTwoPathsIsOneFile) {
  const Outcome deep =
      Bash("here=$PWD; for i in $(seq 40); do mkdir " + std::string(100, 'd') + " && cd " + std::string(100, 'd') +
           " || exit 9; done; $A train --patterns \"$here/DIGITOS.pad\" --out x.RED --trace x.red --iterations 3; "
           "status=$?; ls | wc -l; cd \"$here\" && rm -rf " +
           std::string(100, 'd') + "; exit $status");
  EXPECT_EQ(deep.status, 2) << deep.err;
  EXPECT_NE(deep.err.find("--out and --trace name the same file (x.RED, x.red)"), std::string::npos) << deep.err;
  EXPECT_EQ(deep.out, "0\n");
  if (::geteuid() != 0 || Bash("unshare -m mount --make-rprivate /").status != 0)
    GTEST_SKIP() << "no private mount namespace here (it needs root and CAP_SYS_ADMIN)";
  const Outcome bound = Bash(
      "mkdir a b && unshare -m bash -c 'mount --make-rprivate / && mount --bind a b && "
      "$A sweep --net DIGITOS.RED --samples 1 --kh a/x.txt --bp b/x.txt'");
  EXPECT_EQ(bound.status, 2) << bound.err;
  EXPECT_NE(bound.err.find("--kh and --bp name the same file (a/x.txt, b/x.txt)"), std::string::npos) << bound.err;
  EXPECT_FALSE(std::filesystem::exists("a/x.txt"));
  // A file mounted on the output's name cannot be replaced: said before
  // anything is read (the network named is not even there), not after
  // the work.
  const Outcome mounted = Bash(
      "echo old > out.csv && echo other > elsewhere && unshare -m bash -c 'mount --make-rprivate / && "
      "mount --bind elsewhere out.csv && $A confusion --net NOTHERE.RED --samples 1000000 --csv out.csv'");
  EXPECT_EQ(mounted.status, 5) << mounted.err;
  EXPECT_NE(mounted.err.find("Runtime error 5: out.csv: access denied"), std::string::npos) << mounted.err;
  EXPECT_EQ(ReadWholeFile("out.csv"), "old\n");
}

// A network whose weights overflow the arithmetic: the error names the
// file whose numbers caused it, wherever the numbers are used.
TEST_F(OutputTargets, ARealOverflowNamesItsFile) {
  std::string huge;
  for (int k = 0; k < 660; ++k) huge += std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6);
  std::ofstream("HUGE.RED", std::ios::binary) << huge;
  std::filesystem::copy_file("DIGITOS.pad", "HUGE.PAD");
  for (const std::string command :
       {"$A eval --net HUGE.RED --patterns HUGE.PAD", "$A sweep --net HUGE.RED --samples 1 --kh k --bp b",
        "$A confusion --net HUGE.RED --samples 1 --jobs 2", "$A show HUGE.RED --patterns HUGE.PAD"}) {
    const Outcome o = Bash(command);
    EXPECT_EQ(o.status, 205) << command;
    EXPECT_NE(o.err.find("Runtime error 205: HUGE.RED: value "), std::string::npos) << command << "\n" << o.err;
  }
  // Training overflows with a huge rate, not because of a file: the
  // message names the iteration and its rate, with one pattern file or
  // two.
  const Outcome train = Bash("$A train --patterns DIGITOS.pad --out x.RED --alfa 1e30 --iterations 100 --quiet");
  EXPECT_EQ(train.status, 205);
  EXPECT_NE(train.err.find("Runtime error 205: iteration 1, ALFA 1e+30: value "), std::string::npos) << train.err;
  std::filesystem::copy_file("DIGITOS.pad", "SECOND.PAD");
  const Outcome two = Bash(
      "$A train --patterns DIGITOS.pad --patterns SECOND.PAD --out x.RED --alfa 1e30 --iterations 100 --seed 3 "
      "--quiet");
  EXPECT_EQ(two.status, 205);
  EXPECT_NE(two.err.find("Runtime error 205: iteration 1, ALFA 1e+30: value "), std::string::npos) << two.err;
}

// A save through a link writes what the link names; the link stays.
TEST_F(OutputTargets, ASaveThroughALinkWritesItsTarget) {
  const Outcome o = Bash(
      "mkdir nets && ln -s nets/new.RED link.RED && "
      "$A train --patterns DIGITOS.pad --iterations 3 --seed 1 --out link.RED");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(std::filesystem::is_symlink("link.RED"));
  EXPECT_EQ(ReadWholeFile("nets/new.RED").size(), 3960u);
}

}  // namespace
}  // namespace alg::e2e
