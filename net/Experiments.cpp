/*
 * Measures how well networks recognise noisy digits, trains networks for such measurements, and
 * summarises weights and patterns. The measurements share one scheme: the work is split into
 * numbered runs, RunParallel hands the numbers to threads, and each run writes only its own slot
 * of the result, so the results need no lock. Each run works on its own network and seeds its own
 * generator through DeriveSeed, which keeps the random draws independent of the number of threads
 * and of the order in which runs finish. The summary and distance functions at the end are plain
 * single-threaded calculations.
 */
#include "net/Experiments.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

#include "net/CompetitiveStage.h"
#include "net/ForwardPass.h"
#include "net/Recognition.h"
#include "net/Training.h"
#include "net/TrainingSets.h"

namespace alg {

// The numbers are mixed in one after another, so their order counts: swapping a and b in general
// gives another seed. The unsigned arithmetic wraps around, as the mixing needs.
std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t a, std::uint64_t b) {
  // splitmix64's finaliser over the three numbers, one after another.
  auto mix = [](std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  };
  return mix(mix(mix(seed) ^ a) ^ b);
}

// Workers draw the next run number from a shared counter, so a slow run does not hold up the
// others. Runs may finish in any order, and run must be able to work on different numbers at the
// same time. With a count of 0 no worker starts.
void RunParallel(int count, int jobs, const std::function<void(int)>& run, const ProgressHook& progress) {
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
  if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  jobs = std::min(jobs, count);
  std::atomic<int> next{0};
  std::mutex lock;  // guards done, failure and the progress hook
  int done = 0;
  std::exception_ptr failure;
  auto worker = [&] {
    for (int i; (i = next.fetch_add(1)) < count;) {
      try {
        run(i);
      } catch (...) {
        std::lock_guard g(lock);
        // Only the first failure is kept for the caller; runs already under way on other threads
        // still finish.
        if (!failure) failure = std::current_exception();
        next = count;  // no new runs once one has failed
        return;
      }
      std::lock_guard g(lock);
      ++done;
      if (progress) progress(done, count);
    }
  };
  std::vector<std::thread> threads;
  // The calling thread is a worker too, so jobs = 3 starts two threads here.
  for (int t = 1; t < jobs; ++t) threads.emplace_back(worker);
  if (jobs >= 1) worker();
  for (auto& t : threads) t.join();
  // Rethrown only after the joins: no thread then still uses the locals captured by reference, and
  // failure can be read without the lock.
  if (failure) std::rethrow_exception(failure);
}

namespace {

// samples noisy copies of digit with k pixels flipped, on a copy of the
// network (each thread needs its own working fields).
Tallies MeasureDigit(NetworkState net, int digit, int k, Real6 Uref, int samples, std::uint64_t seed) {
  Random rng = Random::Fixed(seed);
  Tallies t;
  for (int s = 0; s < samples; ++s) {
    const StageDecisions d = DecideSample(net, NoisyPattern(net.patterns[digit], rng, k), Uref);
    t.bp.Add(d.bp, digit);
    t.kh.Add(d.kh, digit);
  }
  return t;
}

}  // namespace

Tallies NoiseCurve::Overall(int k) const {
  Tallies all;
  for (const Tallies& t : cells[k]) all.Add(t);
  return all;
}

NoiseCurve MeasureNoiseCurve(const NetworkState& net, Real6 Uref, int samples, std::uint64_t seed, int jobs,
                             const ProgressHook& progress) {
  NoiseCurve curve;
  constexpr int kRuns = (kMaxFlippedPixels + 1) * kDigits;
  RunParallel(
      kRuns, jobs,
      [&](int i) {
        // Unfolds the run number into level and digit: run 37 is k = 3, digit = 7.
        const int k = i / kDigits, digit = i % kDigits;
        curve.cells[k][digit] = MeasureDigit(net, digit, k, Uref, samples, DeriveSeed(seed, k, digit));
      },
      progress);
  return curve;
}

Confusion MeasureConfusion(const NetworkState& net, int k, Real6 Uref, int samples, std::uint64_t seed, int jobs,
                           const ProgressHook& progress) {
  Confusion c;
  RunParallel(
      kDigits, jobs,
      [&](int digit) {
        NetworkState work = net;
        // The same seed derivation as in MeasureNoiseCurve, so equal seed, k and digit give the
        // same noisy samples here as in that curve's cell.
        Random rng = Random::Fixed(DeriveSeed(seed, k, digit));
        for (int s = 0; s < samples; ++s) {
          const StageDecisions d = DecideSample(work, NoisyPattern(work.patterns[digit], rng, k), Uref);
          // The row is the true digit, the column the decision, with a column of its own for no
          // decision.
          ++c.bp[digit][d.bp ? *d.bp : kNoDecisionColumn];
          ++c.kh[digit][d.kh ? *d.kh : kNoDecisionColumn];
        }
      },
      progress);
  return c;
}

void TrainFully(NetworkState& net, Random& rng, int hidden) {
  TrainingState t = StartTraining(net, rng, hidden);
  while (!TrainingDone(t)) {
    TrainIteration(net, rng, t);
    AdvanceIteration(t);
  }
}

std::vector<HiddenRun> MeasureHiddenSizes(const PatternSet& patterns, int lowHidden, int highHidden, int seeds, int k,
                                          Real6 Uref, int samples, std::uint64_t seed, int jobs,
                                          const ProgressHook& progress) {
  std::vector<HiddenRun> runs;
  // The list is complete before any thread starts; growing it later would invalidate the
  // references the runs hold. An empty range of sizes gives no runs.
  for (int h = lowHidden; h <= highHidden; ++h)
    for (int s = 0; s < seeds; ++s) runs.push_back({h, s, DeriveSeed(seed, h, s), {}});
  RunParallel(
      static_cast<int>(runs.size()), jobs,
      [&](int i) {
        HiddenRun& run = runs[i];
        NetworkState net;
        net.patterns = patterns;
        Random rng = Random::Fixed(run.seed);
        TrainFully(net, rng, run.hidden);
        // The measuring samples have a generator of their own per digit, as
        // in the noise curve, so that they do not depend on how many draws
        // the training made.
        for (int digit = 0; digit < kDigits; ++digit)
          run.tallies.Add(MeasureDigit(net, digit, k, Uref, samples, DeriveSeed(run.seed, k, digit)));
      },
      progress);
  return runs;
}

std::vector<HeldOutRun> MeasureHeldOutSets(std::span<const PatternSet> sets, int hidden, int iterations, int seeds,
                                           int k, Real6 Uref, int samples, std::uint64_t seed, int jobs,
                                           const ProgressHook& progress) {
  return MeasureHeldOutFolds(sets, 1, hidden, iterations, seeds, k, Uref, samples, seed, jobs, progress);
}

std::vector<HeldOutRun> MeasureHeldOutFolds(std::span<const PatternSet> sets, int foldSize, int hidden, int iterations,
                                            int seeds, int k, Real6 Uref, int samples, std::uint64_t seed, int jobs,
                                            const ProgressHook& progress) {
  std::vector<HeldOutRun> runs;
  // The division rounds down: 7 sets in folds of 2 make 3 folds, and the last set is never held
  // out but is in the training sets of each run. foldSize must be at least 1.
  const int count = static_cast<int>(sets.size()), folds = count / foldSize;
  for (int j = 0; j < folds; ++j)
    for (int s = 0; s < seeds; ++s) runs.push_back({j, s, DeriveSeed(seed, j, s), {}, {}});
  RunParallel(
      static_cast<int>(runs.size()), jobs,
      [&](int i) {
        HeldOutRun& run = runs[static_cast<std::size_t>(i)];
        // With heldOut = 2 and foldSize = 3, sets 6 to 8 are held out and the rest are trained on.
        const int first = run.heldOut * foldSize, end = first + foldSize;
        std::vector<PatternSet> others;
        for (int j = 0; j < count; ++j)
          if (j < first || j >= end) others.push_back(sets[static_cast<std::size_t>(j)]);
        NetworkState net;
        Random rng = Random::Fixed(run.seed);
        TrainOnSets(net, rng, hidden, iterations, others);
        for (int q = 0; q < foldSize; ++q) {
          // Swaps in a held-out set's patterns only after training, so the weights have not seen
          // them.
          net.patterns = sets[static_cast<std::size_t>(first) + static_cast<std::size_t>(q)];
          for (int digit = 0; digit < kDigits; ++digit) {
            const StageDecisions d = DecideSample(net, net.patterns[digit], Uref);
            run.clean.bp.Add(d.bp, digit);
            run.clean.kh.Add(d.kh, digit);
            // As in MeasureHiddenSizes: the samples' generators do not
            // depend on the training's draws; each set of a fold has its
            // own, the first the one a fold of one set has.
            run.noisy.Add(MeasureDigit(net, digit, k, Uref, samples,
                                       DeriveSeed(run.seed, k, digit + kDigits * std::uint64_t(q))));
          }
        }
      },
      progress);
  return runs;
}

namespace {

void Widen(WeightRange& r, bool& first, long double v) {
  // The first value sets both ends, so the range's initial value never counts as a weight.
  if (first) {
    r = {v, v};
    first = false;
  } else {
    r.low = std::min(r.low, v);
    r.high = std::max(r.high, v);
  }
}

}  // namespace

NetworkSummary SummariseNetwork(const NetworkState& net) {
  NetworkSummary s;
  for (int h = 0; h < kHidden; ++h) {
    // A hidden unit is in use as soon as its bias or one weight into or out of it is not exactly
    // 0. Unused units are left out of the ranges below, which their zeros would otherwise stretch.
    bool used = net.bias_h[h] != 0.0L;
    for (int i = 0; i < kInputs; ++i) used = used || net.W_ih[i][h] != 0.0L;
    for (int o = 0; o < kOutputs; ++o) used = used || net.W_ho[h][o] != 0.0L;
    s.inUse[h] = used;
    s.hiddenInUse += used ? 1 : 0;
  }
  bool firstIh = true, firstHo = true, firstBh = true, firstBo = true;
  for (int h = 0; h < kHidden; ++h) {
    if (!s.inUse[h]) continue;
    for (int i = 0; i < kInputs; ++i) Widen(s.W_ih, firstIh, net.W_ih[i][h]);
    for (int o = 0; o < kOutputs; ++o) Widen(s.W_ho, firstHo, net.W_ho[h][o]);
    Widen(s.bias_h, firstBh, net.bias_h[h]);
  }
  for (int o = 0; o < kOutputs; ++o) Widen(s.bias_o, firstBo, net.bias_o[o]);

  for (int o = 0; o < kOutputs; ++o) {
    auto& p = s.prototypes[o];
    p[0] = net.bias_o[o];
    for (int h = 0; h < kHidden; ++h) p[1 + h] = net.W_ho[h][o];
    long double sum = 0;
    for (long double v : p) sum += v * v;
    const long double length = std::sqrt(sum);
    // Scales the vector to length 1: a bias of 3 and a single weight of 4 have length 5 and become
    // 0.6 and 0.8. A zero vector stays zero instead of being divided by 0.
    for (long double& v : p) v = length > 0 ? v / length : 0.0L;
  }
  for (int a = 0; a < kOutputs; ++a)
    for (int b = 0; b < kOutputs; ++b) {
      long double dot = 0;
      // Runs to kHidden inclusive because entry 0 is the bias. The vectors have length 1, so the
      // dot product is already the cosine; a zero vector gives 0, even with itself.
      for (int j = 0; j <= kHidden; ++j) dot += s.prototypes[a][j] * s.prototypes[b][j];
      s.cosine[a][b] = dot;
    }
  return s;
}

HammingMatrix PatternDistances(const PatternSet& patterns) {
  HammingMatrix m{};
  for (int a = 0; a < kDigits; ++a)
    for (int b = 0; b < kDigits; ++b)
      for (int i = 0; i < kInputs; ++i) m[a][b] += patterns[a][i] != patterns[b][i] ? 1 : 0;
  return m;
}

int ClosestDistance(const HammingMatrix& distances) {
  // No two patterns can differ in more than kInputs places, so this start value cannot undercut a
  // real distance. The diagonal is skipped below because its zeros would always win.
  int closest = kInputs;
  for (int a = 0; a < kDigits; ++a)
    for (int b = 0; b < kDigits; ++b)
      if (a != b) closest = std::min(closest, distances[a][b]);
  return closest;
}

}  // namespace alg
