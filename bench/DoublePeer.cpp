// The work of `algarismos train` and `algarismos sweep` in plain double, as
// a user would write it for speed (the yardsticks of bench/Yardsticks.h),
// as a program of its own, for the whole-process timings of
// bench_processes:
//   double_peer train PATTERNS OUT      20000 iterations of a 54-10-10
//                                       network, the rate falling from 0.5
//                                       to 0, its weights saved as doubles
//   double_peer sweep PATTERNS NET OUT  40 thresholds x 1000 noisy samples
//                                       (11 pixels inverted) of the network
//                                       file NET, both decisions, the
//                                       tallies one line per threshold
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/Yardsticks.h"

namespace {

using namespace alg::yardstick;

bool ReadPatterns(const char* name, std::int8_t (&patterns)[kDigits][kInputs]) {
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return false;
  const bool whole = std::fread(patterns, 1, sizeof patterns, f) == sizeof patterns;
  std::fclose(f);
  return whole;
}

// A 6-byte real of the network file (docs/file-formats.md).
double RealOf(const unsigned char* b) {
  if (b[0] == 0) return 0.0;
  std::uint64_t field = 0;
  for (int k = 0; k < 5; ++k) field |= std::uint64_t{b[1 + k]} << (8 * k);
  const double magnitude =
      std::ldexp(1.0 + static_cast<double>(field & ((std::uint64_t{1} << 39) - 1)) / 0x1p39, b[0] - 129);
  return field >> 39 ? -magnitude : magnitude;
}

bool ReadNetwork(const char* name, Recognizer& r) {
  unsigned char bytes[3960];
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return false;
  const bool whole = std::fread(bytes, 1, sizeof bytes, f) == sizeof bytes;
  std::fclose(f);
  const unsigned char* b = bytes;
  for (auto& row : r.W_ih)
    for (double& w : row) w = RealOf(b), b += 6;
  for (auto& row : r.W_ho)
    for (double& w : row) w = RealOf(b), b += 6;
  for (double& v : r.bias_h) v = RealOf(b), b += 6;
  for (double& v : r.bias_o) v = RealOf(b), b += 6;
  return whole;
}

int Train(const std::int8_t (&patterns)[kDigits][kInputs], const char* out) {
  auto n = std::make_unique<Network<double>>();
  Draws rng(1);
  auto weight = [&] { return (rng.Uniform<1001>() - 500) * 0.001; };
  for (auto& row : n->W_ih)
    for (double& w : row) w = weight();
  for (auto& row : n->W_ho)
    for (double& w : row) w = weight();
  for (double& v : n->bias_h) v = weight();
  for (double& v : n->bias_o) v = weight();
  for (int d = 0; d < kDigits; ++d)
    for (int i = 0; i < kInputs; ++i) n->x[d][i] = patterns[d][i];
  constexpr double kFall = 0.5 / 20001.0;  // the rate's fall an iteration
  for (int iteration = 1; iteration <= 20000; ++iteration) {
    Iteration(*n, rng.Uniform<kDigits>());
    n->alfa = 0.5 - (iteration + 1) * kFall;
  }
  std::FILE* f = std::fopen(out, "wb");
  if (!f) return 1;
  bool written = std::fwrite(n->W_ih, sizeof n->W_ih, 1, f) == 1 && std::fwrite(n->W_ho, sizeof n->W_ho, 1, f) == 1 &&
                 std::fwrite(n->bias_h, sizeof n->bias_h, 1, f) == 1 &&
                 std::fwrite(n->bias_o, sizeof n->bias_o, 1, f) == 1;
  written = std::fclose(f) == 0 && written;
  std::printf("%d hits\n", n->hits);
  return written ? 0 : 1;
}

int Sweep(const std::int8_t (&patterns)[kDigits][kInputs], const char* net, const char* out) {
  auto r = std::make_unique<Recognizer>();
  if (!ReadNetwork(net, *r)) return 1;
  std::memcpy(r->patterns, patterns, sizeof r->patterns);
  Normalise(*r);
  Draws rng(1);
  Tallies lines[40];
  Sweep(*r, rng, 11, 1000, lines);
  std::FILE* f = std::fopen(out, "wb");
  if (!f) return 1;
  for (int m = 1; m <= 40; ++m) {
    const Tallies& t = lines[m - 1];
    std::fprintf(f, "%5.3f %d %d %d %d %d %d\r\n", m / 20.0 - 1.0, t.kh[0], t.kh[1], t.kh[2], t.bp[0], t.bp[1],
                 t.bp[2]);
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::int8_t patterns[kDigits][kInputs];
  if (argc >= 4 && std::strcmp(argv[1], "train") == 0 && ReadPatterns(argv[2], patterns))
    return Train(patterns, argv[3]);
  if (argc >= 5 && std::strcmp(argv[1], "sweep") == 0 && ReadPatterns(argv[2], patterns))
    return Sweep(patterns, argv[3], argv[4]);
  std::fprintf(stderr, "usage: double_peer train PATTERNS OUT | sweep PATTERNS NET OUT\n");
  return 2;
}
