#include "net/TrainingSets.h"

namespace alg {

int DrawTrainingSet(NetworkState& net, Random& rng, std::span<const PatternSet> sets) {
  // A single set draws nothing: the generator's sequence stays that of a
  // run on the set alone.
  const int set = sets.size() > 1 ? rng.Uniform(static_cast<int>(sets.size())) : 0;
  net.patterns = sets[static_cast<std::size_t>(set)];
  return set;
}

void TrainOnSets(NetworkState& net, Random& rng, int hidden, int iterations, std::span<const PatternSet> sets) {
  TrainingState t = StartTraining(net, rng, hidden);
  for (int n = 0; n < iterations; ++n) {
    DrawTrainingSet(net, rng, sets);
    TrainIteration(net, rng, t);
    AdvanceIteration(t);
  }
}

}  // namespace alg
