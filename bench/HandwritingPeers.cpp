// The peers of the network on real handwriting, on the very grids and
// split it is measured on (docs/experiments.md, "Real handwriting"):
//   handwriting_peers TRAIN_DIR TEST_DIR ITERATIONS SEED...
// reads the hands (pattern files, *.pad, in the byte order of their
// names) of both folders and prints, one line each:
//   1nn       the nearest training grid by Hamming distance (the first of
//             the nearest when several are as near), one line;
//   fann SEED a 54-10-10 FANN network in float, symmetric sigmoids of
//             steepness 0.5 (the program's bipolar sigmoid), weights from
//             -0.5 to 0.5, trained on-line as `algarismos train` is: each
//             step a hand, then a digit, drawn at random, the rate falling
//             from 0.5 as 0.5 x (1 - n / (N + 1)); its decision is the one
//             output above 0, none when not exactly one is.
// Each line: what, correct, undecided and wrong of the test digits.
#include <fann.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kInputs = 54, kHidden = 10, kOutputs = 10, kDigits = 10;

using Grid = std::array<float, kInputs>;
using Hand = std::array<Grid, kDigits>;

std::vector<Hand> ReadHands(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".pad" || e.path().extension() == ".PAD") names.push_back(e.path().string());
  std::sort(names.begin(), names.end());
  std::vector<Hand> hands;
  for (const std::string& name : names) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    unsigned char bytes[kDigits * kInputs];
    if (!f || std::fread(bytes, 1, sizeof bytes, f) != sizeof bytes) {
      std::fprintf(stderr, "handwriting_peers: cannot read %s\n", name.c_str());
      std::exit(1);
    }
    std::fclose(f);
    Hand hand;
    for (int d = 0; d < kDigits; ++d)
      for (int i = 0; i < kInputs; ++i) hand[d][i] = bytes[d * kInputs + i] == 0x01 ? 1.0f : -1.0f;
    hands.push_back(hand);
  }
  return hands;
}

struct Tally {
  int correct = 0, undecided = 0, wrong = 0;
  void Add(int decided, int digit) { ++(decided < 0 ? undecided : decided == digit ? correct : wrong); }
  void Print(const std::string& what) const { std::printf("%s %d %d %d\n", what.c_str(), correct, undecided, wrong); }
};

void NearestNeighbour(const std::vector<Hand>& train, const std::vector<Hand>& test) {
  Tally t;
  for (const Hand& hand : test)
    for (int d = 0; d < kDigits; ++d) {
      int best = kInputs + 1, which = -1;
      for (const Hand& known : train)
        for (int k = 0; k < kDigits; ++k) {
          int distance = 0;
          for (int i = 0; i < kInputs; ++i) distance += known[k][i] != hand[d][i];
          if (distance < best) best = distance, which = k;
        }
      t.Add(which, d);
    }
  t.Print("1nn");
}

void Fann(const std::vector<Hand>& train, const std::vector<Hand>& test, long iterations, unsigned seed) {
  fann* ann = fann_create_standard(3, kInputs, kHidden, kOutputs);
  // FANN draws its starting weights with rand(), which creating the
  // network has seeded from the clock: seeded again here, so that a seed
  // gives the same network every time.
  std::srand(seed);
  fann_set_activation_function_hidden(ann, FANN_SIGMOID_SYMMETRIC);
  fann_set_activation_function_output(ann, FANN_SIGMOID_SYMMETRIC);
  fann_set_activation_steepness_hidden(ann, 0.5f);
  fann_set_activation_steepness_output(ann, 0.5f);
  fann_set_training_algorithm(ann, FANN_TRAIN_INCREMENTAL);
  fann_randomize_weights(ann, -0.5f, 0.5f);
  float targets[kDigits][kOutputs];
  for (int d = 0; d < kDigits; ++d)
    for (int o = 0; o < kOutputs; ++o) targets[d][o] = o == d ? 1.0f : -1.0f;
  std::mt19937 rng(seed);
  for (long n = 1; n <= iterations; ++n) {
    fann_set_learning_rate(ann, 0.5f * (1.0f - float(n) / float(iterations + 1)));
    Hand& hand = const_cast<Hand&>(train[rng() % train.size()]);
    const int digit = int(rng() % kDigits);
    fann_train(ann, hand[std::size_t(digit)].data(), targets[digit]);
  }
  Tally t;
  for (const Hand& hand : test)
    for (int d = 0; d < kDigits; ++d) {
      const float* y = fann_run(ann, const_cast<float*>(hand[std::size_t(d)].data()));
      int above = 0, which = -1;
      for (int o = 0; o < kOutputs; ++o)
        if (y[o] > 0.0f) ++above, which = o;
      t.Add(above == 1 ? which : -1, d);
    }
  fann_destroy(ann);
  t.Print("fann " + std::to_string(seed));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: handwriting_peers TRAIN_DIR TEST_DIR ITERATIONS SEED...\n");
    return 2;
  }
  const std::vector<Hand> train = ReadHands(argv[1]), test = ReadHands(argv[2]);
  if (train.empty() || test.empty()) {
    std::fprintf(stderr, "handwriting_peers: no hands in %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  NearestNeighbour(train, test);
  const long iterations = std::atol(argv[3]);
  for (int k = 4; k < argc; ++k) Fann(train, test, iterations, unsigned(std::atol(argv[k])));
  return 0;
}
