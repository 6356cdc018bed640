// The work of `algarismos train` and `algarismos sweep` done with the FANN
// library in float, as a program of its own, for the whole-process timings
// of bench_processes:
//   fann_peer train PATTERNS OUT      20000 incremental steps of a 54-10-10
//                                     network, the rate falling from 0.5 to
//                                     0, saved with fann_save
//   fann_peer sweep PATTERNS NET OUT  40 thresholds x 1000 noisy samples
//                                     (11 pixels inverted), the network's
//                                     decision and the winner-take-all one
//                                     on unit-length output weights, the
//                                     tallies one line per threshold
#include <fann.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr int kInputs = 54, kHidden = 10, kOutputs = 10, kDigits = 10;

bool ReadPatterns(const char* name, float (&inputs)[kDigits][kInputs]) {
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return false;
  unsigned char bytes[kDigits * kInputs];
  const bool whole = std::fread(bytes, 1, sizeof bytes, f) == sizeof bytes;
  std::fclose(f);
  for (int d = 0; d < kDigits; ++d)
    for (int i = 0; i < kInputs; ++i) inputs[d][i] = bytes[d * kInputs + i] == 0x01 ? 1.0f : -1.0f;
  return whole;
}

void Configure(fann* ann) {
  fann_set_activation_function_hidden(ann, FANN_SIGMOID_SYMMETRIC);  // tanh(s x)
  fann_set_activation_function_output(ann, FANN_SIGMOID_SYMMETRIC);
  fann_set_activation_steepness_hidden(ann, 0.5f);
  fann_set_activation_steepness_output(ann, 0.5f);
}

int Train(const float (&inputs)[kDigits][kInputs], const char* out) {
  fann* ann = fann_create_standard(3, kInputs, kHidden, kOutputs);
  Configure(ann);
  fann_set_training_algorithm(ann, FANN_TRAIN_INCREMENTAL);
  fann_randomize_weights(ann, -0.5f, 0.5f);
  float targets[kDigits][kOutputs];
  for (int d = 0; d < kDigits; ++d)
    for (int o = 0; o < kOutputs; ++o) targets[d][o] = o == d ? 1.0f : -1.0f;
  std::mt19937 rng(7);
  int hits = 0;
  for (int n = 1; n <= 20000; ++n) {
    fann_set_learning_rate(ann, 0.5f * (1.0f - static_cast<float>(n) / 20001.0f));
    const int digit = static_cast<int>(rng() % kDigits);
    fann_train(ann, const_cast<float*>(inputs[digit]), targets[digit]);
    // The outputs of the step's forward pass, from before its updates.
    int positive = 0, which = -1;
    for (int o = 0; o < kOutputs; ++o)
      if (ann->output[o] > 0.0f) ++positive, which = o;
    hits += positive == 1 && which == digit;
  }
  const int failed = fann_save(ann, out);
  fann_destroy(ann);
  std::printf("%d hits\n", hits);
  return failed == 0 ? 0 : 1;
}

int Sweep(const float (&inputs)[kDigits][kInputs], const char* net, const char* out) {
  fann* ann = fann_create_from_file(net);
  if (!ann) return 1;
  std::FILE* f = std::fopen(out, "wb");
  if (!f) return 1;
  // The output layer's neurons: ten weights from the hidden neurons, then
  // the one from the bias neuron.
  const fann_neuron* outputs = (ann->last_layer - 1)->first_neuron;
  const fann_neuron* hidden = (ann->first_layer + 1)->first_neuron;
  std::mt19937 rng(9);
  for (int m = 1; m <= 40; ++m) {
    const float Uref = static_cast<float>(m) / 20.0f - 1.0f;
    int tally[2][3] = {};
    for (int n = 0; n < 1000; ++n) {
      const int digit = static_cast<int>(rng() % kDigits);
      float sample[kInputs];
      std::memcpy(sample, inputs[digit], sizeof sample);
      int position[11];
      for (int k = 0; k < 11; ++k) {
        bool repeat;
        do {
          position[k] = static_cast<int>(rng() % kInputs);
          repeat = false;
          for (int j = 0; j < k; ++j) repeat = repeat || position[j] == position[k];
        } while (repeat);
      }
      for (int k = 0; k < 11; ++k) sample[position[k]] = -sample[position[k]];
      const float* y = fann_run(ann, sample);
      int positive = 0, bp = -1;
      for (int o = 0; o < kOutputs; ++o)
        if (y[o] > 0.0f) ++positive, bp = o;
      if (positive != 1) bp = -1;
      // Winner-take-all on the hidden activations, every unit's weights
      // (bias first) made unit length, as the program does per sample.
      float best = -1000.0f;
      int kh = -1;
      for (int j = 0; j < kOutputs; ++j) {
        const fann_type* w = ann->weights + outputs[j].first_con;
        float sum = w[kHidden] * w[kHidden];
        for (int i = 0; i < kHidden; ++i) sum += w[i] * w[i];
        const float length = std::sqrt(sum);
        if (length == 0.0f) continue;
        float input = w[kHidden] / length;
        for (int i = 0; i < kHidden; ++i) input += (w[i] / length) * hidden[i].value;
        if (input >= best) best = input, kh = j;
      }
      if (best < Uref) kh = -1;
      ++tally[0][bp < 0 ? 1 : bp == digit ? 0 : 2];
      ++tally[1][kh < 0 ? 1 : kh == digit ? 0 : 2];
    }
    std::fprintf(f, "%5.3f %d %d %d %d %d %d\r\n", static_cast<double>(Uref), tally[1][0], tally[1][1], tally[1][2],
                 tally[0][0], tally[0][1], tally[0][2]);
  }
  fann_destroy(ann);
  return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  float inputs[kDigits][kInputs];
  if (argc >= 4 && std::strcmp(argv[1], "train") == 0 && ReadPatterns(argv[2], inputs)) return Train(inputs, argv[3]);
  if (argc >= 5 && std::strcmp(argv[1], "sweep") == 0 && ReadPatterns(argv[2], inputs))
    return Sweep(inputs, argv[3], argv[4]);
  std::fprintf(stderr, "usage: fann_peer train PATTERNS OUT | sweep PATTERNS NET OUT\n");
  return 2;
}
