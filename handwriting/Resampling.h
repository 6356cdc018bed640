// A written digit onto the 6x9 grid. The rule, in order:
//
//   1. crop: the smallest box holding every pixel with any ink;
//   2. frame: the box's centre is the centre of a frame of 6 by 9 square
//      cells, each s pixels wide, s = max(width / 6, height / 9): the
//      frame is as small as holds the box, so the digit keeps its aspect
//      (a "1" stays a narrow bar, it is not stretched across) and touches
//      the frame on its two longer sides;
//   3. average: each cell gets the mean ink over its s x s square, a pixel
//      counted by the share of its area inside the square (outside the
//      picture there is only paper);
//   4. threshold: a cell whose mean is at least the threshold (a share of
//      full ink, 0.4 by default) is ink, any other is background.
//
// A picture without ink gives no pattern.
#pragma once

#include <optional>

#include "handwriting/Picture.h"
#include "net/NetworkState.h"

namespace alg {

// A cell is ink from this mean share of full ink on.
inline constexpr double kDefaultInkThreshold = 0.4;

std::optional<Pattern> ResampleDigit(const Picture& picture, double threshold = kDefaultInkThreshold);

}  // namespace alg
