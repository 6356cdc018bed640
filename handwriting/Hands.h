// Written digits grouped into hands: pattern files of ten digits, one of
// each, as every command reads them. Hand k holds the k-th digit of each
// class in the order read, so the same files give the same hands; a class
// with more digits than the rarest leaves the rest over, counted.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "handwriting/Picture.h"
#include "net/NetworkState.h"

namespace alg {

struct Hands {
  std::vector<PatternSet> hands;
  std::array<int, kDigits> read{};      // digits read of each class
  std::array<int, kDigits> blank{};     // of them pictures without ink, dropped
  std::array<int, kDigits> leftOver{};  // of them in no hand: their class had more than the rarest
                                        // (or more than the hands the limit lets be)
};

// At most limit hands (0: no limit), each digit resampled at threshold.
Hands GroupIntoHands(std::span<const WrittenDigit> digits, double threshold, int limit = 0);

// The digit of the known pattern nearest to pattern by Hamming distance
// (cells that differ), the first in the order of known, its hands and
// then digit 0 to 9, when several are as near.
int NearestDigit(std::span<const PatternSet> known, const Pattern& pattern);

}  // namespace alg
