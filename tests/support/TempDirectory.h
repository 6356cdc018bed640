// Folders of the tests' own: a scratch folder, the same as the current
// directory, and a fixture that gives each test one; and whole files in
// and out.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace alg::test {

// A fresh, empty folder under the system's temporary folder, removed with
// all it holds (its permissions opened first) when the object goes. The
// one way the tests make a folder of their own.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "algarismos") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A name inside the folder.
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A scratch folder that is the current directory while the object lives;
// the old current directory comes back before the folder is removed.
class TempDirectory {
 public:
  TempDirectory() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.path()); }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  std::filesystem::path previous_;
  ScratchFolder folder_;
};

// A fresh folder for each test's files, removed afterwards.
class TempFolder : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path(name); }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // The whole file; empty when it cannot be read.
  static std::string ReadBytes(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
      std::fclose(f);
    }
    return bytes;
  }

  ScratchFolder scratch_{"algarismos-test"};
  const std::string folder_ = scratch_.path().string();
};

// Writes a file of the given bytes in the current directory.
inline void WriteFile(const std::string& name, const std::string& bytes = "x") {
  std::ofstream out(name, std::ios::binary);
  out << bytes;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& name) {
  std::string bytes;
  if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

}  // namespace alg::test
