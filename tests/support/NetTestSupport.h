// Small helpers shared by the network core's tests.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "net/Real6.h"
#include "support/TempDirectory.h"

namespace alg::test {

// "81 00 00 00 00 80": a Real6's file bytes in hex, as failures print them.
inline std::string Hex(const Real6Bytes& b) {
  std::string out;
  char two[4];
  for (std::size_t k = 0; k < b.size(); ++k) {
    std::snprintf(two, sizeof two, k ? " %02X" : "%02X", b[k]);
    out += two;
  }
  return out;
}

inline std::string Hex(Real6 r) { return Hex(r.Bytes()); }

inline Real6Bytes BytesFromHex(const std::string& hex) {
  Real6Bytes b{};
  for (std::size_t k = 0; k < b.size(); ++k)
    b[k] = static_cast<std::uint8_t>(std::stoul(hex.substr(3 * k, 2), nullptr, 16));
  return b;
}

// "" when two byte strings are equal, else where they first differ: file
// contents compare without printing kilobytes.
inline std::string Difference(const std::string& got, const std::string& want) {
  if (got == want) return "";
  std::size_t k = 0;
  while (k < got.size() && k < want.size() && got[k] == want[k]) ++k;
  char text[96];
  std::snprintf(text, sizeof text, "sizes %zu and %zu, first difference at offset %zu", got.size(), want.size(), k);
  return text;
}

}  // namespace alg::test
