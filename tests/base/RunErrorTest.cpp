#include <gtest/gtest.h>

#include "base/RunError.h"

namespace alg {
namespace {

// The line names the code, then what failed, then what went wrong.
TEST(RunErrorLine, CodeDetailAndWords) {
  const struct {
    int code;
    const char* detail;
    const char* line;
  } kCases[] = {
      {2, "nothere.RED", "Runtime error 2: nothere.RED: file not found"},
      {3, "nofolder/x.pad", "Runtime error 3: nofolder/x.pad: path not found"},
      {5, "LOCKED.RED", "Runtime error 5: LOCKED.RED: access denied"},
      {100, "SHORT.RED", "Runtime error 100: SHORT.RED: file too short"},
      {101, "NET.RED", "Runtime error 101: NET.RED: disk full"},
      {106, "1,5", "Runtime error 106: 1,5: invalid number"},
      {203, "", "Runtime error 203: out of memory"},
      {205, "value 1.7e+39", "Runtime error 205: value 1.7e+39: real overflow"},
      {7, "x", "Runtime error 7: x"},  // a code without words
  };
  for (const auto& c : kCases) EXPECT_EQ(RunErrorLine(RunError(c.code, c.detail)), c.line);
}

}  // namespace
}  // namespace alg
