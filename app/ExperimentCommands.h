// algarismos noise, confusion and hidden: recognition measured over many
// noisy samples (and, for hidden, many trained networks), as CSV and as a
// PNG chart. Each returns the exit code: 0 when every output was written,
// 2 for a wrong option (the complaint and the usage on stderr); a file
// that cannot be read or written throws its run-time error.
#pragma once

#include <span>

namespace alg {

int RunNoiseCommand(std::span<char* const> args);
int RunConfusionCommand(std::span<char* const> args);
int RunHiddenCommand(std::span<char* const> args);

inline constexpr const char* kNoiseUsage =
    "       algarismos noise --net FILE [--patterns FILE] [--uref U] [--samples N]\n"
    "                        [--seed S] [--jobs J] [--csv FILE] [--plot FILE.png]\n"
    "                               recognition against 0..16 flipped pixels\n";
inline constexpr const char* kConfusionUsage =
    "       algarismos confusion --net FILE [--patterns FILE] [--noise P] [--uref U]\n"
    "                        [--samples N] [--seed S] [--jobs J] [--csv FILE]\n"
    "                        [--plot FILE.png] [--percent]\n"
    "                               the confusion matrix of each stage (--percent:\n"
    "                               each row in per cent of its digit's samples)\n";
inline constexpr const char* kHiddenUsage =
    "       algarismos hidden --patterns FILE [--hidden H or L..H] [--seeds N]\n"
    "                        [--noise P] [--uref U] [--samples N] [--seed S]\n"
    "                        [--jobs J] [--csv FILE] [--plot FILE.png]\n"
    "                               recognition against the number of hidden neurons\n";

}  // namespace alg
