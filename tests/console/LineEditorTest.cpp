#include <gtest/gtest.h>

#include "console/HeadlessDevice.h"
#include "console/LineEditor.h"
#include "support/ScreenProbe.h"

namespace alg {
namespace {

using namespace std::string_literals;
using test::RunHasAttr;
using test::TextAt;

struct LineCase {
  const char* name;
  std::string keys;  // key bytes; "\0H"s is the Up arrow
  int maxLen;
  std::string result;    // bytes returned
  std::string echoed;    // columns 30.. of row 13 afterwards, as UTF-8
  std::size_t keysLeft;  // bytes after the one that ended the line
};

// The editor echoes from wherever the cursor stands: here column 3 of a
// one-row window starting at column 28.
TEST(ReadLine, EchoBackspaceFullLineAndEndKeys) {
  const LineCase cases[] = {
      {"backspace on empty does nothing", "\b\bAB\r", 10, "AB", "AB  ", 0},
      {"backspace blanks the last character", "ABC\b\bD\rZ", 10, "AD", "AD  ", 1},
      {"full line ignores bytes, backspace still works", "ABCDE\bXY\r", 3, "ABX", "ABX ", 0},
      {"full line, ESC still ends it", "123\x1b", 2, "12", "12  ", 0},
      {"ESC returns what was typed", "12\x1b\r", 12, "12", "12  ", 1},
      {"ESC on an empty line", "\x1b", 12, "", "    ", 0},
      {"control bytes are left out",
       "\x01\t\n\x7f"
       "5\r",
       10, "5", "5   ", 0},
      {"an arrow adds nothing, its scan code no letter", "A\0H\0PB\r"s, 10, "AB", "AB  ", 0},
      {"backspace after an arrow takes back a character", "AB\0K\b\r"s, 10, "A", "A   ", 0},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDevice device(c.keys);
    Console con(device);
    Screen& s = con.screen;
    ResetScreen(s);
    SetWindow(s, 28, 13, 52, 13);
    s.attr = 0x1F;
    ClearWindow(s);
    GotoXY(s, 3, 1);
    s.attr = 0x4E;
    EXPECT_EQ(ReadLine(con, uint8_t(c.maxLen)), c.result);
    EXPECT_EQ(TextAt(s, 30, 13, 4), c.echoed);
    EXPECT_TRUE(RunHasAttr(s, 30, 13, int(c.result.size()), 0x4E));
    EXPECT_EQ(device.KeysLeft(), c.keysLeft);
  }
}

TEST(ReadLine, BackspaceLeavesTheCursorWhereTheNextCharacterGoes) {
  HeadlessDevice device("ABC\b\b\r");
  Console con(device);
  ResetScreen(con.screen);
  SetWindow(con.screen, 10, 5, 40, 5);
  GotoXY(con.screen, 4, 1);
  ReadLine(con, 10);
  EXPECT_EQ(CursorColumn(con.screen), 5);
  EXPECT_EQ(CursorRow(con.screen), 1);
  EXPECT_EQ(TextAt(con.screen, 13, 5, 3), "A  ");
}

}  // namespace
}  // namespace alg
