// Key D of the operation screen: the sample count and the names of the
// two statistics files asked on the message row, then 40 thresholds
// Uref = m / 20 - 1 (m = 1..40), each with that many noisy samples of
// random digits, one beep after each, and one line per threshold in each
// file (KH: the competitive stage, BP: the network), CR LF ended.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "operation/OperationState.h"
#include "program/Program.h"

namespace alg {

// The count typed at "total digitos amostra?": blanks before it skipped,
// then an optional sign and decimal digits up to the next blank or the end,
// the rest ignored. None for a blank line, for anything else in the number
// ("12abc") and for a count outside 1..32767 (the 16-bit sample counter
// could never stop at another); the prompt then asks again.
std::optional<int> SampleCountOf(std::string_view line);

// The sweep on the operation screen's state, through the same steps and
// files as `algarismos sweep`, the files written as the steps finish.
// Uref is left at 1.00, its status line rewritten, and the tallies at the
// last step's counts. A name that cannot be written (a folder, say) is
// said in the error box and asked again; a statistics file that cannot be
// written once the steps run stops the program with the run-time error
// and its code, the old files whole and the lines written before in the
// partial files the error's note names. netFile and patternFile are the
// files the screen loaded (the pattern file, when not given, the one of
// the network's name): a statistics file's name that leads to either is
// asked again.
void PerformanceSweep(Program& p, OperationState& op, const std::string& netFile = "",
                      const std::string& patternFile = "");

}  // namespace alg
