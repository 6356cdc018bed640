// Any 3960 bytes as a network's weights and any pattern: the forward pass,
// the competitive stage with any threshold and a training iteration with
// any learning rate. The only way out allowed is run-time error 205, a
// value too large for the 6-byte real; the hidden neurons above the count
// in training keep their zero weights.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/RunError.h"
#include "net/CompetitiveStage.h"
#include "net/DataFiles.h"
#include "net/ForwardPass.h"
#include "net/Training.h"

namespace {

// A Real6 from six of the input's bytes.
alg::Real6 RealAt(const uint8_t* p) {
  alg::Real6Bytes b;
  for (int k = 0; k < 6; ++k) b[k] = p[k];
  return alg::Real6::FromBytes(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace alg;
  // The weights, a pattern's 54 signs, a threshold, a rate, a count, a seed.
  constexpr size_t kNeeded = kNetworkFileSize + kInputs + 6 + 6 + 1 + 1;
  if (size < kNeeded) return 0;
  NetworkState net;
  ReadNetworkBytes(net, std::string_view(reinterpret_cast<const char*>(data), kNetworkFileSize));
  const uint8_t* p = data + kNetworkFileSize;
  for (int i = 0; i < kInputs; ++i) net.patterns[i % kDigits][i] = (p[i] & 1) ? kInk : kBackground;
  p += kInputs;
  const Real6 Uref = RealAt(p), alfa = RealAt(p + 6);
  const int hidden = 1 + p[12] % 10;
  try {
    ForwardPass(net, net.patterns[p[13] % kDigits]);
    CompetitiveStage(net, Uref);
    for (int o = 0; o < kOutputs; ++o)
      if (net.bp_out[o] < -1.0L || net.bp_out[o] > 1.0L) std::abort();
    // Training with fewer hidden neurons than stored: the ones above the
    // count start at zero, as InitWeights leaves them, and stay there.
    for (int h = hidden; h < kHidden; ++h) {
      for (int i = 0; i < kInputs; ++i) net.W_ih[i][h] = 0.0L;
      for (int o = 0; o < kOutputs; ++o) net.W_ho[h][o] = 0.0L;
      net.bias_h[h] = 0.0L;
    }
    Random rng = Random::Fixed(p[13]);
    TrainingState t;
    t.HiddenCount = hidden;
    t.ALFA = alfa;
    TrainIteration(net, rng, t);
    for (int h = hidden; h < kHidden; ++h)
      if (net.bias_h[h] != 0.0L || net.W_ho[h][0] != 0.0L || net.W_ih[0][h] != 0.0L) std::abort();
  } catch (const RunError& e) {
    if (e.code != kRealOverflow) {
      std::fprintf(stderr, "unexpected run-time error %d: %s\n", e.code, e.detail.c_str());
      std::abort();
    }
  }
  return 0;
}
