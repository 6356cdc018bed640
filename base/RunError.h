// The program's one way of stopping on a fatal failure: a run-time error
// with its numeric code (the process's exit code, listed in docs/commands.md)
// and a short detail (usually a file name). main() catches it, restores
// the terminal, prints
//   Runtime error N: detail: what went wrong
// (as "Runtime error 2: nothere.RED: file not found") and exits with
// code N.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace alg {

// Codes that can occur.
enum RunErrorCode : int {
  kSavedElsewhere = 1,  // the result kept under another name (base/Files.h)
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kReadPastEnd = 100,
  kShortWrite = 101,
  kInvalidNumber = 106,
  kHeapExhausted = 203,
  kRealOverflow = 205,
};

struct RunError : std::runtime_error {
  int code;            // exit code of the process, 1..255
  std::string detail;  // what failed, e.g. the file name
  std::string note;    // a line said after the error's (what a stopped job left), or empty
  RunError(int c, std::string d);
};

[[noreturn]] void ThrowRunError(int code, std::string detail);

// What a code means, in a few English words ("file not found"); empty for
// a code the program does not raise.
std::string_view RunErrorWords(int code);

// The one line main() prints for a run-time error, without line end: the
// code, the detail when there is one, and the code's words.
std::string RunErrorLine(const RunError& e);

// Runs work on the numbers of file: a real overflow it meets, which knows
// only the value, comes out naming the file whose numbers caused it too
// ("Runtime error 205: BIG.RED: value 4.4e+73: real overflow").
template <typename Work>
decltype(auto) WithNumbersOf(const std::string& file, Work&& work) {
  try {
    return work();
  } catch (const RunError& e) {
    if (e.code != kRealOverflow) throw;
    throw RunError(e.code, file + ": " + e.detail);
  }
}

// A deliberate end of the program with its own message lines and exit
// code, such as the graphics screen that cannot be opened (exit code 1).
struct ProgramAbort : std::runtime_error {
  int code;
  std::string lines;  // printed on stdout after the terminal is restored
  ProgramAbort(int c, std::string text);
};

}  // namespace alg
