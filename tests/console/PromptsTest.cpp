/*
 * Feeds scripted keys to ConfirmOverwrite and checks the answer, how many keys it read, and the
 * box it leaves on the screen.
 */
#include <gtest/gtest.h>

#include "console/HeadlessDevice.h"
#include "console/Prompts.h"
#include "support/ScreenProbe.h"

namespace alg {
namespace {

using namespace std::string_literals;
using test::RunHasAttr;
using test::TextAt;

// Either case of S or N answers, and Enter counts as no. Anything else is skipped, ESC included,
// so the loop ends only on an answer.
TEST(ConfirmOverwrite, OnlySAnswersYes) {
  const struct {
    const char* name;
    std::string keys;
    bool yes;
    std::size_t keysLeft;
  } cases[] = {
      {"S", "S", true, 0},
      {"s", "sN", true, 1},
      {"N", "N", false, 0},
      {"n", "ns", false, 1},
      {"Enter", "\r", false, 0},
      {"other keys ignored", "xY\x1b \0H\0Ps"s, true, 0},
      {"ESC is no answer", "\x1b\x1bn"s, false, 0},
      // An extended key's scan code is no letter: Delete (0, 83) is no S,
      // the keypad's + (0, 78) no N.
      {"Delete is no yes", "\0Sn"s, false, 0},
      {"keypad + is no no", "\0Ns"s, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDevice device(c.keys);
    Console con(device);
    ResetScreen(con.screen);
    EXPECT_EQ(ConfirmOverwrite(con, 23, 12, 57, 14, 2, "NUMEROS.RED"), c.yes);
    // Catches a prompt that reads past its answer or takes a scan code for a letter: stopping at
    // the S of Delete would leave one key.
    EXPECT_EQ(device.KeysLeft(), c.keysLeft);
  }
}

TEST(ConfirmOverwrite, UntitledBoxWithTheQuestionAndTheCursorHidden) {
  HeadlessDevice device("n");
  Console con(device);
  Screen& s = con.screen;
  ResetScreen(s);
  ConfirmOverwrite(con, 23, 12, 57, 14, 2, "NUMEROS.RED");
  EXPECT_EQ(
      TextAt(s, 23, 12, 35), "┌" + [] {
        // Built in a loop because the line character takes several bytes in UTF-8, so the
        // repeating string constructor cannot make it.
        std::string line;
        for (int i = 0; i < 33; ++i) line += "─";
        return line;
      }() + "┐");
  EXPECT_EQ(TextAt(s, 23, 13, 35), "│ OVERWRITE NUMEROS.RED ? (S/N)   │");
  EXPECT_TRUE(RunHasAttr(s, 24, 13, 30, 0x1F));
  // The question fills 30 of the 33 inner cells; the last three have equal foreground and
  // background.
  EXPECT_TRUE(RunHasAttr(s, 54, 13, 3, 0x11));
  EXPECT_TRUE(RunHasAttr(s, 23, 12, 35, 0x1F));
  EXPECT_EQ(TextAt(s, 23, 14, 1), "└");
  EXPECT_EQ(s.attr, 0x11);
}

}  // namespace
}  // namespace alg
