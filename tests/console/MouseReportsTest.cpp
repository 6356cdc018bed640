#include <gtest/gtest.h>

#include <string>

#include "console/KeyDecoder.h"
#include "console/MouseReports.h"

namespace alg {
namespace {

using Kind = MouseReport::Kind;

TEST(MouseReports, SgrReportsAndWhatIsNoReport) {
  const struct {
    const char* params;
    char final;
    std::optional<MouseReport> report;
  } cases[] = {
      {"<0;4;6", 'M', MouseReport{Kind::Press, 0, 4, 6}},
      {"<0;4;6", 'm', MouseReport{Kind::Release, 0, 4, 6}},
      {"<32;12;9", 'M', MouseReport{Kind::Drag, 0, 12, 9}},
      {"<2;80;25", 'M', MouseReport{Kind::Press, 2, 80, 25}},
      // Shift, Alt and Ctrl leave the button as it is; the wheel is 64 up.
      {"<20;1;1", 'M', MouseReport{Kind::Press, 0, 1, 1}},
      {"<64;3;3", 'M', MouseReport{Kind::Press, 64, 3, 3}},
      {"<0;9999;1", 'M', MouseReport{Kind::Press, 0, 9999, 1}},
      // Not reports: other finals, missing or extra fields, cell 0, huge
      // numbers, the legacy encoding's parameters.
      {"<0;4;6", 'u', std::nullopt},
      {"0;4;6", 'M', std::nullopt},
      {"<0;4", 'M', std::nullopt},
      {"<0;4;6;7", 'M', std::nullopt},
      {"<0;;6", 'M', std::nullopt},
      {"<0;0;6", 'M', std::nullopt},
      {"<0;4;", 'M', std::nullopt},
      {"<0;10000;6", 'M', std::nullopt},
      {"<0;99999999999999;6", 'M', std::nullopt},
      {"<0;4:1;6", 'M', std::nullopt},
      {"<", 'M', std::nullopt},
      {"", 'M', std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSgrMouse(c.params, c.final), c.report) << c.params << c.final;
}

// Feeds text and returns what came out: keys as their bytes, reports as
// "<kind button col row>".
std::string Decode(KeyDecoder& d, const std::u32string& input) {
  for (char32_t c : input) d.Char(c);
  std::string out;
  while (d.HasKey()) {
    if (d.MouseNext()) {
      const MouseReport r = d.TakeMouse();
      out += "<" + std::to_string(int(r.kind)) + " " + std::to_string(r.button) + " " + std::to_string(r.column) + " " +
             std::to_string(r.row) + ">";
    } else {
      out += d.TakeKey();
    }
  }
  return out;
}

TEST(MouseReports, TheDecoderGivesThemOnlyWhileWanted) {
  KeyDecoder d;
  // Nobody asked: dropped whole, the keys around them kept in order.
  EXPECT_EQ(Decode(d, U"a\x1b[<0;4;6Mb\x1b[<0;4;6mc"), "abc");
  d.SetMouseWanted(true);
  EXPECT_EQ(Decode(d, U"a\x1b[<0;4;6M\x1b[<32;5;6Mb\x1b[<0;5;6m\x1b[A"),
            "a<0 0 4 6><1 0 5 6>b<2 0 5 6>" + std::string(1, '\0') + "H");
  // A report the screen cannot use is still no typed text.
  EXPECT_EQ(Decode(d, U"\x1b[<0;0;0Mx"), "x");
  d.SetMouseWanted(false);
  EXPECT_EQ(Decode(d, U"\x1b[<0;4;6Mz"), "z");
}

}  // namespace
}  // namespace alg
