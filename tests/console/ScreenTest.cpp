#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "support/ScreenProbe.h"

namespace alg {
namespace {

using test::FreshScreen;
using test::TextAt;
using test::WindowOf;

TEST(Screen, WriteWrapsAtTheRightEdgeAndScrollsTheWindowOnly) {
  Screen s = FreshScreen();
  Write(s, "outside");
  SetWindow(s, 3, 2, 6, 3);
  s.attr = 0x1F;
  Write(s, "abcdefghij");
  // Rows 2 and 3 held abcd/efgh, then ij scrolled them up one row.
  EXPECT_EQ(TextAt(s, 3, 2, 4), "efgh");
  EXPECT_EQ(TextAt(s, 3, 3, 4), "ij  ");
  EXPECT_EQ(s.At(5, 2).attr, 0x1F);  // the new row is blank in CurrentAttr
  EXPECT_EQ(TextAt(s, 1, 1, 7), "outside");
  EXPECT_EQ(TextAt(s, 7, 2, 1), " ");
  EXPECT_EQ(CursorColumn(s), 3);
  EXPECT_EQ(CursorRow(s), 2);
}

TEST(Screen, TextEndingJustLeftOfTheEdgeStaysOnItsRowAndTheNextWraps) {
  Screen s = FreshScreen();
  SetWindow(s, 3, 2, 6, 3);
  Write(s, "abc");
  EXPECT_EQ(CursorColumn(s), 4);
  EXPECT_EQ(CursorRow(s), 1);
  Write(s, "d");
  EXPECT_EQ(CursorColumn(s), 1);
  EXPECT_EQ(CursorRow(s), 2);
  // A cursor the corners left behind is taken into the window first.
  s.left = 9;
  s.right = 14;
  Write(s, "xy");
  EXPECT_EQ(TextAt(s, 10, 3, 3), "xy ");
  EXPECT_EQ(TextAt(s, 3, 2, 4), "abcd");
  EXPECT_EQ(CursorColumn(s), 3);
}

TEST(Screen, TextFillingAOneRowWindowExactlyScrollsItAway) {
  Screen s = FreshScreen();
  SetWindow(s, 28, 13, 52, 13);
  Write(s, "0123456789012345678901234");  // 25 characters on 25 columns
  EXPECT_EQ(TextAt(s, 28, 13, 25), std::string(25, ' '));
  EXPECT_EQ(CursorColumn(s), 1);
}

TEST(Screen, EveryByteIsAGlyph) {
  Screen s = FreshScreen();
  Write(s, std::string_view("\x1A\x0D\x0A\x08\x07\x00\xDB", 7));
  EXPECT_EQ(TextAt(s, 1, 1, 7), "→♪◙◘• █");
  EXPECT_EQ(CursorColumn(s), 8);
}

TEST(Screen, WindowRules) {
  struct Case {
    int l, t, r, b;
    std::string window;
  } cases[] = {
      {1, 1, 80, 25, "(1,1)-(80,25)"}, {10, 5, 20, 6, "(10,5)-(20,6)"}, {0, 1, 80, 25, "(5,5)-(6,6)"},
      {1, 1, 81, 25, "(5,5)-(6,6)"},   {1, 1, 80, 26, "(5,5)-(6,6)"},   {7, 5, 6, 6, "(5,5)-(6,6)"},
      {5, 7, 6, 6, "(5,5)-(6,6)"},     {3, 3, 3, 3, "(3,3)-(3,3)"},
  };
  for (const Case& c : cases) {
    Screen s = FreshScreen();
    SetWindow(s, 5, 5, 6, 6);
    GotoXY(s, 2, 2);
    SetWindow(s, c.l, c.t, c.r, c.b);
    EXPECT_EQ(WindowOf(s), c.window) << c.l << "," << c.t << "," << c.r << "," << c.b;
    if (c.window == "(5,5)-(6,6)") {
      EXPECT_EQ(CursorColumn(s), 2);  // an ignored SetWindow leaves the cursor too
    } else {
      EXPECT_EQ(CursorColumn(s), 1);
      EXPECT_EQ(CursorRow(s), 1);
    }
  }
}

TEST(Screen, GotoXYOutsideTheWindowIsIgnored) {
  Screen s = FreshScreen();
  SetWindow(s, 10, 10, 19, 12);
  GotoXY(s, 4, 2);
  for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {11, 1}, {1, 4}}) {
    GotoXY(s, x, y);
    EXPECT_EQ(CursorColumn(s), 4);
    EXPECT_EQ(CursorRow(s), 2);
  }
  GotoXY(s, 10, 3);
  EXPECT_EQ(CursorColumn(s), 10);
  EXPECT_EQ(CursorRow(s), 3);
}

TEST(Screen, ClearsUseCurrentAttrAndKeepOrHomeTheCursor) {
  Screen s = FreshScreen();
  Write(s, "abcdef");
  SetWindow(s, 2, 1, 5, 2);
  GotoXY(s, 2, 1);
  s.attr = 0x44;
  ClearToEol(s);
  EXPECT_EQ(TextAt(s, 1, 1, 6), "ab   f");
  EXPECT_EQ(s.At(4, 0).attr, 0x44);
  EXPECT_EQ(s.At(5, 0).attr, 0x07);
  EXPECT_EQ(CursorColumn(s), 2);
  GotoXY(s, 3, 2);
  s.attr = 0x30;
  ClearWindow(s);
  EXPECT_EQ(TextAt(s, 1, 1, 6), "a    f");
  EXPECT_EQ(s.At(1, 1).attr, 0x30);
  EXPECT_EQ(CursorColumn(s), 1);
  EXPECT_EQ(CursorRow(s), 1);
}

TEST(Screen, LineEndGoesToColumnOneAndScrollsAtTheBottom) {
  Screen s = FreshScreen();
  SetWindow(s, 1, 1, 80, 2);
  Write(s, "one");
  WriteLn(s);
  Write(s, "two");
  WriteLn(s);
  Write(s, "three");
  EXPECT_EQ(TextAt(s, 1, 1, 5), "two  ");
  EXPECT_EQ(TextAt(s, 1, 2, 5), "three");
}

TEST(Screen, NumberFormats) {
  struct Case {
    long double value;
    int width, decimals;
    const char* text;
  } reals[] = {
      {0.0L, 4, 2, "0.00"},       {0.5L, 6, 4, "0.5000"},         {0.49995L, 6, 4, "0.5000"},
      {-0.25L, 8, 3, "  -0.250"}, {12345.678L, 4, 2, "12345.68"}, {7.0L, 0, 0, "7"},
      {2.5L, 3, 0, "  2"},        {99.996L, 4, 2, "100.00"},      {1e-9L, 0, 2, "0.00"},
  };
  for (const Case& c : reals) EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.text) << double(c.value);

  EXPECT_EQ(FormatInt(42, 0), "42");
  EXPECT_EQ(FormatInt(7, 2), " 7");
  EXPECT_EQ(FormatInt(-12, 5), "  -12");
  EXPECT_EQ(FormatInt(20000, 2), "20000");
}

// The C library's own text, the one FormatReal must give for every value.
std::string LibraryText(long double value, int decimals) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*Lf", decimals, value);
  return buf;
}

TEST(Screen, FixedPointTextIsTheLibrarysAtTiesSignsAndEnds) {
  const long double kInf = std::numeric_limits<long double>::infinity();
  const long double values[] = {
      // Exact ties round to even: 312.5 and 2.5 down, 0.3125 x 10 and 3.5 up.
      0.03125L, 0.09375L, 2.5L, 3.5L, 0.5L, 1.5L, -2.5L, 0.3125L, 0.0000625L,
      // One unit of the last place either side of a tie.
      std::nextafter(0.03125L, 0.0L), std::nextafter(0.03125L, 1.0L), std::nextafter(2.5L, 3.0L),
      // Signs: -0 and a negative value that rounds to zero keep the minus.
      -0.0L, -0.00001L, -1e-300L,
      // The ends: the smallest denormal and normal, just below and at 2^63,
      // the largest, infinities and NaN (these three the library's own).
      LDBL_TRUE_MIN, LDBL_MIN, std::nextafter(9223372036854775808.0L, 0.0L), 9223372036854775808.0L, 1e30L, LDBL_MAX,
      kInf, -kInf, std::numeric_limits<long double>::quiet_NaN(),
      // The training screen's values: an error of 10 or more, the last ALFA.
      12.345678L, 0.5L * (1 - 20000.0L / 20001), 99.995L, 0.99995L};
  for (long double v : values)
    for (int d : {0, 1, 2, 4, 6, 18, 19})
      EXPECT_EQ(FormatReal(v, 0, d), LibraryText(v, d)) << double(v) << " with " << d;

  // Random significands at every power of two from 2^-80 to 2^70, and
  // random values of the screen's range, all with the screen's decimals.
  std::mt19937_64 rng(22);
  for (int e = -80; e <= 70; ++e)
    for (int i = 0; i < 40; ++i) {
      const long double v = std::ldexp(static_cast<long double>(rng() | (1ULL << 63)), e - 63);
      const long double signedV = i % 2 ? -v : v;
      for (int d : {0, 2, 4, 7})
        ASSERT_EQ(FormatReal(signedV, 0, d), LibraryText(signedV, d)) << double(v) << " with " << d;
    }
  std::uniform_real_distribution<double> screen(0.0, 20.0);
  for (int i = 0; i < 20000; ++i) {
    const long double v = static_cast<long double>(screen(rng)) / 3;
    ASSERT_EQ(FormatReal(v, 0, 4), LibraryText(v, 4)) << double(v);
  }
}

// WriteInt and WriteReal write their numbers straight into the cells: the
// same cells, cursor and scrolling as writing the formatted text, at the
// edge of a window, with widths beyond a row and the library's own texts.
TEST(Screen, NumbersWriteTheCellsOfTheirFormattedText) {
  struct Case {
    long double value;
    int width, decimals;
  } reals[] = {{0.5L, 6, 4},   {-0.25L, 9, 3},   {12.345678L, 6, 4},
               {-0.0L, 3, 0},  {1e30L, 4, 2},    {std::numeric_limits<long double>::infinity(), 5, 1},
               {2.5L, 170, 1}, {0.03125L, 0, 19}};
  const long ints[] = {0, 7, -12, 20000, std::numeric_limits<long>::min(), std::numeric_limits<long>::max()};
  // Columns where the text fits, ends on the window's edge, or wraps and
  // scrolls the window.
  for (int column : {1, 14, 17}) {
    for (const Case& c : reals) {
      Screen written = FreshScreen(), formatted = FreshScreen();
      for (Screen* s : {&written, &formatted}) {
        SetWindow(*s, 3, 2, 22, 4);
        GotoXY(*s, column, 3);
      }
      WriteReal(written, c.value, c.width, c.decimals);
      Write(formatted, FormatReal(c.value, c.width, c.decimals));
      EXPECT_EQ(written.cells, formatted.cells) << double(c.value) << " at " << column;
      EXPECT_EQ(CursorColumn(written), CursorColumn(formatted));
      EXPECT_EQ(CursorRow(written), CursorRow(formatted));
    }
    for (const long v : ints)
      for (int width : {0, 3, 12, 200}) {
        Screen written = FreshScreen(), formatted = FreshScreen();
        for (Screen* s : {&written, &formatted}) {
          SetWindow(*s, 3, 2, 22, 4);
          GotoXY(*s, column, 3);
        }
        WriteInt(written, v, width);
        Write(formatted, FormatInt(v, width));
        EXPECT_EQ(written.cells, formatted.cells) << v << " at " << column;
        EXPECT_EQ(CursorColumn(written), CursorColumn(formatted));
      }
  }
  EXPECT_EQ(FormatInt(std::numeric_limits<long>::min(), 0), std::to_string(std::numeric_limits<long>::min()));
}

TEST(Screen, UpCaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(UpCase('a'), 'A');
  EXPECT_EQ(UpCase('z'), 'Z');
  EXPECT_EQ(UpCase('S'), 'S');
  EXPECT_EQ(UpCase('{'), '{');
  EXPECT_EQ(UpCase(0x87), 0x87);  // ç stays
}

}  // namespace
}  // namespace alg
