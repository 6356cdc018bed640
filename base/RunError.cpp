/*
 * Builds the exceptions that end a run and the line that reports a RunError, its words looked up
 * through Tr when the line is made, not when the error is thrown.
 */
#include "base/RunError.h"

#include "base/Messages.h"

namespace alg {

// what() holds just the untranslated code; RunErrorLine reads code and detail instead.
RunError::RunError(int c, std::string d)
    : std::runtime_error("Runtime error " + std::to_string(c)), code(c), detail(std::move(d)) {}

void ThrowRunError(int code, std::string detail) { throw RunError(code, std::move(detail)); }

std::string_view RunErrorWords(int code) {
  switch (code) {
    case kFileNotFound:
      return Tr("file not found");
    case kPathNotFound:
      return Tr("path not found");
    case kAccessDenied:
      return Tr("access denied");
    case kReadPastEnd:
      return Tr("file too short");
    case kShortWrite:
      return Tr("disk full");
    case kInvalidNumber:
      return Tr("invalid number");
    case kHeapExhausted:
      return Tr("out of memory");
    case kRealOverflow:
      return Tr("real overflow");
    default:
      // kSavedElsewhere lands here too, its line being made from the detail alone.
      return "";
  }
}

std::string RunErrorLine(const RunError& e) {
  // Nothing was lost: the line says where the result is, as the program.
  if (e.code == kSavedElsewhere) return "algarismos: " + e.detail;
  // Empty parts drop out with their colons: code 203 without a detail gives "Runtime error 203:
  // out of memory" in English.
  std::string line = TrFill("Runtime error {code}", {{"code", std::to_string(e.code)}});
  if (!e.detail.empty()) line += ": " + e.detail;
  if (const std::string_view words = RunErrorWords(e.code); !words.empty()) {
    line += ": ";
    line += words;
  }
  return line;
}

ProgramAbort::ProgramAbort(int c, std::string text)
    : std::runtime_error("program aborted"), code(c), lines(std::move(text)) {}

}  // namespace alg
