/*
 * Resampled digits queue up by class, and all ten queues are cut to one common length, so that
 * hand k takes entry k of each; the nearest-digit search compares a pattern with such hands cell
 * by cell.
 */
#include "handwriting/Hands.h"

#include <algorithm>

#include "handwriting/Resampling.h"

namespace alg {

Hands GroupIntoHands(std::span<const WrittenDigit> digits, double threshold, int limit) {
  Hands out;
  std::array<std::vector<Pattern>, kDigits> classes;
  for (const WrittenDigit& d : digits) {
    ++out.read[std::size_t(d.digit)];
    if (const auto grid = ResampleDigit(d.picture, threshold))
      classes[std::size_t(d.digit)].push_back(*grid);
    else
      ++out.blank[std::size_t(d.digit)];
  }
  std::size_t count = classes[0].size();
  for (const auto& c : classes) count = std::min(count, c.size());
  if (limit > 0) count = std::min(count, std::size_t(limit));
  out.hands.resize(count);
  for (std::size_t k = 0; k < count; ++k)
    for (std::size_t d = 0; d < kDigits; ++d) out.hands[k][d] = classes[d][k];
  // For each class, read equals blank plus count plus leftOver.
  for (std::size_t d = 0; d < kDigits; ++d) out.leftOver[d] = int(classes[d].size() - count);
  return out;
}

int NearestDigit(std::span<const PatternSet> known, const Pattern& pattern) {
  // One above the largest possible distance, so the first pattern compared is always taken; -1
  // comes back only when known is empty.
  int best = kInputs + 1, digit = -1;
  for (const PatternSet& hand : known)
    for (int d = 0; d < kDigits; ++d) {
      int distance = 0;
      for (int i = 0; i < kInputs; ++i) distance += hand[std::size_t(d)][std::size_t(i)] != pattern[std::size_t(i)];
      if (distance < best) {
        best = distance;
        digit = d;
      }
    }
  return digit;
}

}  // namespace alg
