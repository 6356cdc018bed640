// The digit patterns and the network: one record holding everything the
// program knows about its digits, its weights and its last computations.
//
// Indexing: every array is 0-based. Element k (1..54) of a pattern is
// [k - 1]; hidden neuron h (1..10) is [h - 1]; output unit o (1..10) is
// [o - 1] and stands for digit o - 1, so bp_out[d] and kh_out[d] belong to
// digit d. Two-dimensional weights keep the order of the formulas and of
// the network file: W_ih[i][h] is the weight from input element i + 1 to
// hidden neuron h + 1, W_ho[h][o] from hidden neuron h + 1 to output unit
// o + 1, kh_weights[h][o] likewise.
#pragma once

#include <array>
#include <cstdint>

#include "net/Real6.h"

namespace alg {

inline constexpr int kGridColumns = 6;
inline constexpr int kGridRows = 9;
inline constexpr int kInputs = kGridColumns * kGridRows;  // 54 pattern elements
inline constexpr int kHidden = 10;                        // hidden neurons in storage, however many are trained
inline constexpr int kOutputs = 10;                       // output units, one per digit
inline constexpr int kDigits = 10;

inline constexpr std::int8_t kBackground = -1;  // byte 0xFF
inline constexpr std::int8_t kInk = +1;         // byte 0x01

// One digit on the 6x9 grid, row by row from the top, left to right:
// element [6 * row + column], rows and columns counted from 0.
using Pattern = std::array<std::int8_t, kInputs>;

// Ten patterns, digit 0 first.
using PatternSet = std::array<Pattern, kDigits>;

struct NetworkState {
  PatternSet patterns{};  // the training and reference pattern of each digit

  // The network file's four fields, in its order.
  std::array<std::array<Real6, kHidden>, kInputs> W_ih{};   // input -> hidden
  std::array<std::array<Real6, kOutputs>, kHidden> W_ho{};  // hidden -> output
  std::array<Real6, kHidden> bias_h{};                      // bias of each hidden neuron
  std::array<Real6, kOutputs> bias_o{};                     // bias of each output unit

  std::array<Real6, kHidden> hidden_out{};                        // hidden activations of the last forward pass
  std::array<Real6, kHidden> kh_in{};                             // the competitive stage's copy of hidden_out
  std::array<Real6, kOutputs> kh_out{};                           // competitive outputs: +1/-1 or the net inputs
  std::array<Real6, kOutputs> bp_out{};                           // network outputs of the last forward pass
  std::array<std::array<Real6, kOutputs>, kHidden> kh_weights{};  // normalised W_ho
  bool kh_decided = false;  // the last competition found a winner at or above Uref
};

}  // namespace alg
