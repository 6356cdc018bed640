// Small helpers shared by the network core's tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "net/Real6.h"

namespace alg::test {

// "81 00 00 00 00 80": a Real6's file bytes in hex, as failures print them.
inline std::string Hex(const Real6Bytes& b) {
  std::string out;
  // Room for the longest piece, a space and two digits such as " 80", plus the terminating null.
  char two[4];
  for (std::size_t k = 0; k < b.size(); ++k) {
    std::snprintf(two, sizeof two, k ? " %02X" : "%02X", b[k]);
    out += two;
  }
  return out;
}

inline std::string Hex(Real6 r) { return Hex(r.Bytes()); }

// Undoes Hex: byte k sits at character 3 * k, so byte 2 of "81 00 FA ..." is read from character
// 6. Text that is too short or not hex makes substr or stoul throw.
inline Real6Bytes BytesFromHex(const std::string& hex) {
  Real6Bytes b{};
  for (std::size_t k = 0; k < b.size(); ++k)
    b[k] = static_cast<std::uint8_t>(std::stoul(hex.substr(3 * k, 2), nullptr, 16));
  return b;
}

// A fresh folder for a test's files, removed afterwards.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "algarismos-test-XXXXXX").string();
    // mkdtemp overwrites the X's in pattern itself, so the folder's real name is known only after
    // this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // A folder left without owner rights could not be listed or emptied, so they are added back
    // before the removal.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so a following ReadBytes sees all
    // the bytes.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string folder_;
};

}  // namespace alg::test
