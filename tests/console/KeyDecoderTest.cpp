#include <gtest/gtest.h>

#include <string>

#include "console/KeyDecoder.h"

namespace alg {
namespace {

std::string Ext(int scan) { return std::string{'\0', char(scan)}; }

// Marks the place where the ESC wait passes with nothing more.
constexpr char32_t kWait = 0x110000;

// Feeds the characters (and waits) and returns every key decoded, their
// bytes one after another.
std::string Decode(KeyDecoder& d, const std::u32string& input) {
  for (char32_t c : input) c == kWait ? d.Idle() : d.Char(c);
  std::string out;
  while (d.HasKey()) out += d.TakeKey();
  return out;
}

std::string Decode(const std::u32string& input) {
  KeyDecoder d;
  return Decode(d, input);
}

std::u32string Wait() { return std::u32string(1, kWait); }

TEST(KeyDecoder, EscAloneActsOnlyAfterTheWait) {
  KeyDecoder d;
  EXPECT_EQ(Decode(d, U"\x1b"), "");
  EXPECT_TRUE(d.Waiting());
  EXPECT_EQ(Decode(d, Wait()), "\x1b");
  EXPECT_FALSE(d.Waiting());
  // Two presses, each after the wait.
  EXPECT_EQ(Decode(U"\x1b" + Wait() + U"\x1b" + Wait()), "\x1b\x1b");
}

TEST(KeyDecoder, EscFollowedAtOnceIsAnAltKey) {
  const struct {
    std::u32string input;
    std::string bytes;
  } cases[] = {
      {U"\x1bx", Ext(45)},
      {U"\x1bX", Ext(45)},  // Shift makes no difference
      {U"\x1bq", Ext(16)},
      {U"\x1bp", Ext(25)},
      {U"\x1b;", Ext(39)},
      {U"\x1b"
       U"a",
       Ext(30)},
      {U"\x1bl", Ext(38)},
      {U"\x1b`", Ext(41)},
      {U"\x1bz", Ext(44)},
      {U"\x1bm", Ext(50)},
      {U"\x1b/", Ext(53)},
      {U"\x1b"
       U"1",
       Ext(120)},
      {U"\x1b"
       U"9",
       Ext(128)},
      {U"\x1b"
       U"0",
       Ext(129)},
      {U"\x1b!", Ext(120)},
      {U"\x1b-", Ext(130)},
      {U"\x1b=", Ext(131)},
      {U"\x1b\x7f", Ext(14)},
      {U"\x1b\r", Ext(28)},
      {U"\x1b\t", Ext(165)},
      // Alt+[ and Alt+O begin control sequences: they are Alt keys once
      // nothing follows within the wait.
      {U"\x1b[" + Wait(), Ext(26)},
      {U"\x1bO" + Wait(), Ext(24)},
      // Alt+Up as terminals that double the ESC send it; else two or
      // three quick ESCs are as many presses, not Alt+ESC.
      {U"\x1b\x1b[A", Ext(152)},
      {U"\x1b\x1b" + Wait(), "\x1b\x1b"},
      {U"\x1b\x1b\x1b" + Wait(), "\x1b\x1b\x1b"},
      {U"\x1b\x1b\x1b[B", "\x1b" + Ext(160)},
      {U"\x1b\x1bx", "\x1b" + Ext(45)},
      // No Alt code on the PC: nothing, and the next key is whole.
      {U"\x1b\u00e7"
       U"a",
       "a"},
      {U"\x1b\x01"
       U"b",
       "b"},
      // Nor for Alt+], whose scan code is the byte of ESC.
      {U"\x1b]"
       U"c",
       "c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input.begin(), c.input.end())));
    EXPECT_EQ(Decode(c.input), c.bytes);
  }
}

TEST(KeyDecoder, ControlSequencesNameKeysOrAreDroppedWhole) {
  const struct {
    std::u32string input;
    std::string bytes;
  } cases[] = {
      // The keyboard protocol: ESC at once, Alt and Ctrl with letters.
      {U"\x1b[27u", "\x1b"},
      {U"\x1b[120;3u", Ext(45)},
      {U"\x1b[120;4u", Ext(45)},  // Shift+Alt+x
      {U"\x1b[120;7u", Ext(45)},  // Ctrl+Alt+x
      {U"\x1b[99;5u", "\x03"},    // Ctrl+C
      {U"\x1b[104;5u", "\b"},     // Ctrl+H
      {U"\x1b[32;5u", Ext(3)},    // Ctrl+Space
      {U"\x1b[97;69u", "\x01"},   // Ctrl+a with Caps Lock on
      {U"\x1b[97;9u", ""},        // Super+a: no PC key
      {U"\x1b[27;3u", Ext(1)},
      {U"\x1b[13;3u", Ext(28)},
      {U"\x1b[9;2u", Ext(15)},  // Shift+Tab
      {U"\x1b[57414u", "\r"},   // the keypad's Enter
      {U"\x1b[57413u", "+"},
      {U"\x1b[57419u", Ext(72)},     // the keypad's Up
      {U"\x1b[57427u", Ext(76)},     // the keypad's 5 without NumLock
      {U"\x1b[57441u", ""},          // Shift alone
      {U"\x1b[27;3;120~", Ext(45)},  // xterm's form of Alt+x
      // Keys the terminal description may lack, plain and with Alt.
      {U"\x1b[3~", Ext(83)},
      {U"\x1b[3;3~", Ext(163)},
      {U"\x1b[13~", Ext(61)},
      {U"\x1b[1;3A", Ext(152)},
      {U"\x1b[1;2B", Ext(80)},
      {U"\x1b[1;5C", ""},
      {U"\x1b[Z", Ext(15)},
      {U"\x1bOP", Ext(59)},
      {U"\x1bOR", Ext(61)},
      {U"\x1bOM", "\r"},
      {U"\x1bOq", "1"},
      {U"\x1b[14~", Ext(62)},
      {U"\x1bOS", Ext(62)},
      {U"\x1b[15~", Ext(63)},  // F4 next to F3, F5
      // Answers of the terminal that come late, and unknown sequences:
      // nothing of them acts as a key.
      {U"\x1b[?1u"
       U"a",
       "a"},
      {U"\x1b[?62;4c", ""},
      {U"\x1b[12;40R", ""},
      {U"\x1b[200~", ""},
      {U"\x1b[u", ""},
      {U"\x1bOz", ""},
      {U"\x1b[" + std::u32string(40, U'9') +
           U"u"
           U"a",
       "a"},
      // Cut short by the wait or by another key.
      {U"\x1b[12" + Wait() + U"a", "a"},
      {U"\x1b[1\r", "\r"},
      {U"\x1b[1\x1b[27u", "\x1b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input.begin(), c.input.end())));
    KeyDecoder d;
    EXPECT_EQ(Decode(d, c.input), c.bytes);
    EXPECT_FALSE(d.Waiting());
  }
}

TEST(KeyDecoder, KeysOfTheTerminalLibrary) {
  KeyDecoder d;
  d.Key(NamedKey::Up);
  EXPECT_EQ(Decode(d, U""), Ext(72));
  d.Char(0x1b);
  d.Key(NamedKey::Up);
  EXPECT_EQ(Decode(d, U""), Ext(152));  // Alt+Up
  d.Char(0x1b);
  d.Key(NamedKey::F1);
  EXPECT_EQ(Decode(d, U""), Ext(104));
  // Alt with a key the program does not know: nothing, and no ESC.
  d.Char(0x1b);
  d.OtherKey();
  EXPECT_EQ(Decode(d, Wait() + U"a"), "a");
  // A key cuts a control sequence short.
  EXPECT_EQ(Decode(d, U"\x1b[1"), "");
  d.Key(NamedKey::Down);
  EXPECT_EQ(Decode(d, U""), Ext(80));
}

TEST(KeyDecoder, PlainCharactersPassThrough) { EXPECT_EQ(Decode(U"aH\r\t\x7f\u00e7"), "aH\r\t\b\x87"); }

// Typed letters become bytes of the screen's code page: a Portuguese
// screen's 860 has the a and o with a tilde and lacks the a with two dots.
TEST(KeyDecoder, LettersInTheScreensCodePage) {
  EXPECT_EQ(Decode(U"\u00e3\u00f5\u00e4"), "\x84");
  KeyDecoder d;
  d.SetCodePage(CodePage::Cp860);
  EXPECT_EQ(Decode(d, U"\u00e3\u00f5\u00e4\u00e7"), "\x84\x94\x87");
  EXPECT_EQ(Decode(d, U"\x1b[227u"), "\x84");  // the keyboard protocol's ã
}

}  // namespace
}  // namespace alg
