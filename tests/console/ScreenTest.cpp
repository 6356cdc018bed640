#include <gtest/gtest.h>

#include "console/Screen.h"

namespace alg {
namespace {

TEST(Screen, WriteWrapsAtTheWindowEdge) {
  Screen s;
  ResetScreen(s);
  SetWindow(s, 3, 2, 6, 3);
  Write(s, "abcdef");
  EXPECT_EQ(RowText(s, 1).substr(2, 4), "abcd");
  EXPECT_EQ(RowText(s, 2).substr(2, 4), "ef  ");
}

}  // namespace
}  // namespace alg
