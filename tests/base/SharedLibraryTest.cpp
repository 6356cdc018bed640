// A library opened on first use: what the user is told when it or one of
// its functions cannot be found.
#include <gtest/gtest.h>

#include <string>

#include "base/RunError.h"
#include "base/SharedLibrary.h"

namespace alg {
namespace {

// The message names the library and its package, and keeps what the
// system's loader said.
TEST(SharedLibrary, WhatCannotBeLoadedIsSaidWithTheLoadersWords) {
  try {
    const SharedLibrary missing("libalgarismos-nowhere.so.7", "Nowhere", "libnowhere7");
    ADD_FAILURE() << "no run-time error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, 1);
    const std::string start = "Nowhere cannot be loaded (Debian package libnowhere7): ";
    EXPECT_EQ(e.detail.substr(0, start.size()), start) << e.detail;
    // glibc's own words: the file, and why it was not opened.
    EXPECT_NE(e.detail.find("libalgarismos-nowhere.so.7: cannot open shared object file"), std::string::npos)
        << e.detail;
  }
  const SharedLibrary c("libc.so.6", "the C library", "libc6");
  int (*function)(int) = nullptr;
  c.Find(function, "abs");
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function(-3), 3);
  try {
    c.Find(function, "algarismos_nothing");
    ADD_FAILURE() << "no run-time error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.detail, "the C library cannot be loaded (Debian package libc6): libc.so.6 has no algarismos_nothing");
  }
}

}  // namespace
}  // namespace alg
