// Key D of the operation screen: the sample count and the names of the
// two statistics files asked on the message row, then 40 thresholds
// Uref = m / 20 - 1 (m = 1..40), each with that many noisy samples of
// random digits, one beep after each, and one line per threshold in each
// file (KH: the competitive stage, BP: the network), CR LF ended.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/Program.h"
#include "net/Recognition.h"

namespace alg {

// The largest sample count: the tallies and the sample counter are 16-bit
// signed, so a step could never reach a larger one (nor 0).
constexpr int kMaxSampleCount = 32767;

// The count typed at "total digitos amostra?": blanks before it skipped,
// then an optional sign and decimal digits up to the next blank or the end,
// the rest ignored. None for a blank line, for anything else in the number
// ("12abc") and for a count outside 1..32767; the prompt then asks again.
std::optional<int> SampleCountOf(std::string_view line);

// Whether a statistics file of this name would replace the user's drawn
// digits or trained network: the name has the pattern or network files'
// extension (PAD or RED after its first dot, any letter case) and a file of
// that name exists, in any letter case, in its folder.
bool WouldReplaceDataFile(const std::string& name);

// The sweep on the operation screen's state. Uref is left at 1.00 and the
// tallies at the last step's counts. A statistics file that cannot be
// created or written stops the program with the run-time error and its
// code; the lines written before stay in the files.
void PerformanceSweep(Program& p, OperationState& op);

}  // namespace alg
