/*
 * Builds and throws the numbered runtime errors and formats the line that reports one, where the
 * detail follows the code after a colon only if it is not empty.
 */
#include "net/RunError.h"

namespace alg {

RunError::RunError(int c, std::string d)
    : std::runtime_error("Runtime error " + std::to_string(c)), code(c), detail(std::move(d)) {}

void ThrowRunError(int code, std::string detail) { throw RunError(code, std::move(detail)); }

std::string RunErrorLine(const RunError& e) {
  std::string line = "Runtime error " + std::to_string(e.code);
  if (!e.detail.empty()) line += ": " + e.detail;
  return line;
}

ProgramAbort::ProgramAbort(int c, std::string text)
    : std::runtime_error("program aborted"), code(c), lines(std::move(text)) {}

}  // namespace alg
