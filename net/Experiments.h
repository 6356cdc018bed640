// The numbers behind the experiment commands: recognition against the
// number of flipped pixels, the confusion matrices of both stages, training
// every hidden size with several seeds, and a network's and a pattern set's
// summary. Plain computation on the same ForwardPass, CompetitiveStage and
// training iteration as the screens; no screen and no files.
//
// Every independent run (a digit at a pixel count, a hidden size with a
// seed) has its own generator, seeded from the run's seed and its place in
// the table, so the results are the same whatever the number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/Random.h"
#include "net/Decisions.h"
#include "net/NetworkState.h"
#include "net/Recognition.h"

namespace alg {

inline constexpr int kMaxFlippedPixels = 16;  // the most a noise level of 30 per cent flips

// Called after each finished run with the runs done and the runs in all;
// never from two threads at once.
using ProgressHook = std::function<void(int done, int total)>;

// The seed of run (a, b) of an experiment seeded with seed: distinct runs
// get unrelated seeds.
std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t a, std::uint64_t b);

// run(i) for every i in 0..count-1 on up to jobs threads (0: one per
// core); returns when all are done. An exception of a run is rethrown here.
void RunParallel(int count, int jobs, const std::function<void(int)>& run, const ProgressHook& progress = {});

// samples noisy copies of every digit with k = 0..16 pixels flipped.
struct NoiseCurve {
  std::array<std::array<Tallies, kDigits>, kMaxFlippedPixels + 1> cells{};  // [k][digit]
  Tallies Overall(int k) const;
};
NoiseCurve MeasureNoiseCurve(const NetworkState& net, Real6 Uref, int samples, std::uint64_t seed, int jobs,
                             const ProgressHook& progress = {});

// True digit x decided digit, the last column for no decision.
inline constexpr int kNoDecisionColumn = kDigits;
using ConfusionMatrix = std::array<std::array<int, kDigits + 1>, kDigits>;
struct Confusion {
  ConfusionMatrix bp{}, kh{};
};
// samples noisy copies of every digit with k pixels flipped.
Confusion MeasureConfusion(const NetworkState& net, int k, Real6 Uref, int samples, std::uint64_t seed, int jobs,
                           const ProgressHook& progress = {});

// A full training run of 20000 iterations from a fresh InitWeights, as the
// training screen runs it when no key is pressed.
void TrainFully(NetworkState& net, Random& rng, int hidden);

// One hidden size trained with one seed, then measured.
struct HiddenRun {
  int hidden = 0;          // hidden neurons in use
  int seedIndex = 0;       // 0..seeds-1
  std::uint64_t seed = 0;  // the run's own seed
  Tallies tallies;         // samples noisy copies of every digit
};
// Every size from lowHidden to highHidden with seeds seeds each, in that
// order (size by size, seed by seed).
std::vector<HiddenRun> MeasureHiddenSizes(const PatternSet& patterns, int lowHidden, int highHidden, int seeds, int k,
                                          Real6 Uref, int samples, std::uint64_t seed, int jobs,
                                          const ProgressHook& progress = {});

// One set of digits (or one fold of sets) held out with one seed: a
// network trained on all the other sets (TrainOnSets), then measured on
// the held-out ones.
struct HeldOutRun {
  int heldOut = 0;         // the set (or fold) left out of the training, 0 for the first
  int seedIndex = 0;       // 0..seeds-1
  std::uint64_t seed = 0;  // the run's own seed
  Tallies clean;           // the held-out sets' ten digits as they are, once each
  Tallies noisy;           // samples noisy copies of each of them
};
// Every set held out in turn (at least two sets), seeds seeds each, in
// that order (set by set, seed by seed).
std::vector<HeldOutRun> MeasureHeldOutSets(std::span<const PatternSet> sets, int hidden, int iterations, int seeds,
                                           int k, Real6 Uref, int samples, std::uint64_t seed, int jobs,
                                           const ProgressHook& progress = {});
// The same with the sets in folds, folds consecutive sets each (it
// divides their number): each fold held out in turn, fold by fold, seed by
// seed. With folds of one set each, MeasureHeldOutSets itself.
std::vector<HeldOutRun> MeasureHeldOutFolds(std::span<const PatternSet> sets, int foldSize, int hidden, int iterations,
                                            int seeds, int k, Real6 Uref, int samples, std::uint64_t seed, int jobs,
                                            const ProgressHook& progress = {});

// What a network file holds, in a few numbers.
struct WeightRange {
  long double low = 0, high = 0;
};
struct NetworkSummary {
  std::array<bool, kHidden> inUse{};  // a hidden neuron with any weight or bias not 0.0
  int hiddenInUse = 0;
  WeightRange W_ih, W_ho, bias_h, bias_o;  // over the neurons in use (bias_o: all ten)
  // Each competitive unit's weight vector scaled to length 1: [o][0] the
  // bias, [o][1 + h] hidden neuron h; all zero for a unit with no weights.
  std::array<std::array<long double, kHidden + 1>, kOutputs> prototypes{};
  // The cosine similarity of each pair of prototypes (their dot product).
  std::array<std::array<long double, kOutputs>, kOutputs> cosine{};
};
NetworkSummary SummariseNetwork(const NetworkState& net);

// The number of pixels in which each pair of patterns differ.
using HammingMatrix = std::array<std::array<int, kDigits>, kDigits>;
HammingMatrix PatternDistances(const PatternSet& patterns);
// The smallest distance between two different digits.
int ClosestDistance(const HammingMatrix& distances);

}  // namespace alg
