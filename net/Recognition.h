// Recognising noisy digits: a noisy copy of a digit, both decision stages
// on it, the tallies, and one step of the threshold sweep, with no screen
// in them. The operation screen and `algarismos sweep` run these very
// functions, so the same seed gives the same files.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "net/Decisions.h"
#include "net/NetworkState.h"
#include "net/Random.h"

namespace alg {

inline constexpr int kSweepSteps = 40;  // thresholds -0.95, -0.90, ..., 1.00

// The operation screen's settings, tallies and working samples, created
// when the screen is entered.
struct OperationState {
  Real6 NoiseLevel = 0.0L;  // per cent of the 54 pixels inverted in a sample, 0..30
  Real6 Uref = 0.0L;        // the competitive stage's threshold, -1..1
  int16_t ShowPattern = 1;  // 1: the "Padrao" grid shows the clean digit
  // Tallies: correct, no decision, wrong, for each stage; and the samples counted.
  int16_t acer_bp = 0, duvi_bp = 0, erro_bp = 0;
  int16_t acer_kh = 0, duvi_kh = 0, erro_kh = 0;
  int16_t tot = 0;
  Pattern BlankPattern = BlankPatternValue();  // all background: a stage's "no decision"
  PatternSet samples{};                        // the last noisy sample of each digit

  static constexpr Pattern BlankPatternValue() {
    Pattern p{};
    p.fill(kBackground);
    return p;
  }
};

inline constexpr int kMaxSweepSamples = 32767;  // what the 16-bit sample counter can reach

// k = NoiseLevel x 0.54 in long double, rounded to the nearest integer, a
// half to the even one: the number of pixels a sample inverts.
int NoisyPixelCount(Real6 NoiseLevel);

// A copy of clean with k distinct pixels inverted (all 54 when k is
// larger), the positions 1..54 drawn one after another, a repeat drawn
// again: the noise of every sample, on the screen and in the experiments.
Pattern NoisyPattern(const Pattern& clean, Random& rng, int k);

// The digit's clean pattern with k distinct pixels inverted, positions
// drawn one after another (a repeat is drawn again), into op.samples[digit];
// the other nine samples are left as they are. A k above 54 (a noise level
// above 100, which no dialog accepts) inverts all 54 rather than drawing
// for ever.
void NoisySample(const NetworkState& net, Random& rng, OperationState& op, int digit);

// The two decisions on one sample.
struct Recognition {
  Decision bp, kh;
};

// A noisy sample of digit, ForwardPass, BpDecision, CompetitiveStage with
// op.Uref, KhDecision, then the tallies of both stages and tot. The
// tallies are 16-bit: once tot is 32767 they stand still (the sample is
// still recognised) rather than wrap to negative counts, which an
// interactive test held long enough would otherwise reach; a sweep's step
// never gets there, as its count is at most 32767.
Recognition RecognizeSample(NetworkState& net, Random& rng, OperationState& op, int digit);

// Step m (1..40) of the sweep: Uref = m / 20 - 1, the tallies at 0, then
// samples of random digits until tot equals count (1..32767; the counter
// could never stop at any other count).
void SweepStep(NetworkState& net, Random& rng, OperationState& op, int m, int count);

// The statistics files' line for the step just done, CR LF at the end:
// Uref with width 5 and 3 decimals, then correct, no decision, wrong.
std::string KhSweepLine(const OperationState& op);
std::string BpSweepLine(const OperationState& op);

// How the two statistics files reach the disk.
enum class SweepWriting {
  // Both created (emptied) at the start, KH first, and a line appended to
  // each as every step finishes: when the program stops half way, what
  // was written stays. The operation screen's way.
  AsStepsFinish,
  // Kept in memory and saved whole after the last step, each through a
  // temporary file renamed over it: a file is complete or left as it was.
  // Whether both can be saved is checked at the start, so that a wrong
  // folder stops the sweep before its work. The sweep command's way.
  WholeAtEnd,
};

// The KH and BP statistics files of one sweep. Every failure throws the
// run-time error of the file: its opening code when it cannot be created,
// 101 when a write or the close fails.
class SweepFiles {
 public:
  SweepFiles(std::string kh_name, std::string bp_name, SweepWriting writing);
  ~SweepFiles();  // closes what is open; unfinished WholeAtEnd files are not written
  SweepFiles(const SweepFiles&) = delete;
  SweepFiles& operator=(const SweepFiles&) = delete;

  // The lines of the step just done: KH, then BP.
  void Append(const OperationState& op);
  // Closes KH, then BP (AsStepsFinish), or saves KH, then BP (WholeAtEnd).
  void Finish();

 private:
  std::string kh_name_, bp_name_;
  SweepWriting writing_;
  int kh_fd_ = -1, bp_fd_ = -1;   // AsStepsFinish
  std::string kh_text_, bp_text_;  // WholeAtEnd
};

// What runs around each step m (1..40); either may be empty. The screen
// shows its header before a step and beeps and waits 100 ms after it; the
// command moves its progress bar. Neither may draw random numbers, or the
// files would no longer follow from the seed.
struct SweepHooks {
  std::function<void(int m)> beforeStep;
  std::function<void(int m)> afterStep;  // after the samples, before the step's lines are written
};

// The whole sweep: the 40 steps of count samples each, each step's lines
// appended to files when it finishes, then files finished. Leaves Uref at
// 1.00 and the tallies of the last step in op.
void PerformanceSweepSteps(NetworkState& net, Random& rng, OperationState& op, int count, SweepFiles& files,
                           const SweepHooks& hooks = {});

// The pattern file that goes with a network file: its name up to and
// including the first "." of the file's own name, then "PAD" (NET1.RED
// gives NET1.PAD, nets/a.red gives nets/a.PAD); a name without a "." gets
// ".PAD" added.
std::string PatternFileNameFor(std::string_view network_name);

}  // namespace alg
