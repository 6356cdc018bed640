// The arithmetic of training: the weights' starting values and one
// on-line backpropagation iteration, with no screen in it. The training
// screen and `algarismos train` run these very functions, so the same
// seed gives the same network, byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/Random.h"
#include "net/NetworkState.h"

namespace alg {

inline constexpr int kTrainingIterations = 20000;  // a full training run
inline constexpr int kHitWindow = 100;             // iterations per hit-rate figure
// The base of the learning-rate schedule a run starts from unless told
// another (the training screen always starts from it).
inline constexpr long double kDefaultAlfaBase = 0.5L;

// The loop's own values, local to one training run.
struct TrainingState {
  int HiddenCount = 10;               // hidden neurons in use, 1..10
  Real6 AlfaBase = kDefaultAlfaBase;  // the base of the learning-rate schedule (the A dialog sets it)
  Real6 ALFA = kDefaultAlfaBase;      // the learning rate of the next iteration
  uint16_t Iteration = 1;             // the number of the next iteration; 20001 when all are done
  int16_t HitCount = 0;               // hits since the last multiple of 100 iterations
  int TrainDigit = 0;                 // the digit of the last iteration
  Real6 QuadError = 0.0L;             // the quadratic error of the last iteration (no factor 1/2)
  bool Hit = false;                   // whether the last iteration was a hit
};

// Two draws per element, r = 0..1000 then a sign 0..1, giving +-r / 2000;
// the draws are made for every element, also those of hidden neurons above
// hidden, which get 0.0. Reseeds rng from the time of day first.
void InitWeights(NetworkState& net, Random& rng, int hidden);

// A fresh run: InitWeights, the base rate alfaBase (the screen's is always
// the default), rng reseeded a second time, iteration 1, no hits.
TrainingState StartTraining(NetworkState& net, Random& rng, int hidden, Real6 alfaBase = kDefaultAlfaBase);

// A run that goes on from the weights already in net (a loaded network):
// all ten hidden neurons take part, so a neuron that was never in use (all
// its weights and its bias 0.0) gives 0 and stays 0.0, as it would with
// the hidden count it was trained with. Iteration 1, ALFA = alfaBase.
TrainingState ContinueTraining(Real6 alfaBase);

// One iteration's arithmetic, up to the hit test: a random digit, the
// forward pass, the output and hidden updates, the quadratic error of the
// outputs before the updates, and the hit test (exactly one output strictly
// above 0, and it is the digit's). Sets TrainDigit, QuadError and Hit, adds
// a hit to HitCount. Leaves Iteration and ALFA for AdvanceIteration.
void TrainIteration(NetworkState& net, Random& rng, TrainingState& t);

// TrainIteration, or where it would leave the range of the reals (a run
// error 205), none: the weights and biases then as they were before it,
// and false (the digit drawn, t and the working fields as the overflow
// left them). Any other error goes on.
bool TrainIterationOrNone(NetworkState& net, Random& rng, TrainingState& t);

// The error terms of an iteration, as its updates used them.
struct ErrorTerms {
  std::array<Real6, kOutputs> delta_o{};  // ((1 - y^2) x 0.5) x (target - y)
  std::array<Real6, kHidden> delta_h{};   // from the updated W_ho; 0 for a neuron not in use
};

// TrainIteration's arithmetic on a pattern of the caller's toward digit
// (the workbench's step on the grid as drawn): the same updates in the same
// order, TrainDigit = digit. Returns the error terms it used.
ErrorTerms TrainOnPattern(NetworkState& net, const Pattern& x, int digit, TrainingState& t);

// The quadratic error of outputs y for digit's target, as an iteration
// sums it: (target - y)^2 over the ten outputs, stored after every term.
Real6 QuadraticError(const std::array<Real6, kOutputs>& y, int digit);

// The input weights' step of an iteration: W_ih[i][h] += (ALFA x
// delta_h[h]) x x[i] for the hidden neurons in use, each term as the long
// double formula gives it, in row and neuron order. weightsInWindow is
// what ForwardPass returned for these weights (true only when it saw them
// all inside the input layer's window).
void UpdateInputWeights(NetworkState& net, const Pattern& x, const std::array<Real6, kHidden>& delta_h, Real6 alfa,
                        int hidden, bool weightsInWindow);

// The counters after an iteration's display: the next iteration number,
// its ALFA = AlfaBase x (1 - Iteration / 20001), and at a multiple of 100
// iterations the hit count of the window just closed (HitCount then
// starts again at 0).
std::optional<int16_t> AdvanceIteration(TrainingState& t);

// The most iterations of one run of the command line; a run longer than
// the screen's stretches the rate's decay over its whole length.
inline constexpr long kMaxTrainingIterations = 10000000;

// ALFA of iteration n (from 2 on) of a run of total iterations, total
// above 20000: AlfaBase x (1 - n / (total + 1)), what AdvanceIteration
// gives a run of 20000 with total in place of 20000.
Real6 StretchedAlfa(Real6 alfaBase, long n, long total);

// Whether all 20000 iterations are done.
inline bool TrainingDone(const TrainingState& t) { return t.Iteration == kTrainingIterations + 1; }

}  // namespace alg
