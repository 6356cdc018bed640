// The readers of the public sets' files and of pictures: each format found
// from its content and read to the picture it holds, and every damaged
// file stopped with its error saying where.
#include <gtest/gtest.h>

#include <functional>

#include "base/RunError.h"
#include "handwriting/DigitFixtures.h"
#include "handwriting/DigitReaders.h"
#include "handwriting/Gzip.h"
#include "handwriting/Resampling.h"

namespace alg {
namespace {

using test::Drawing;

// A seven, 6 by 9 pixels: on the grid it is itself.
const Drawing kSeven = {"######", ".....#", "....#.", "...#..", "..#...", "..#...", ".#....", ".#....", ".#...."};

// The grid is stored row by row, six cells to a row, so k / 6 is the row and k % 6 the column: k =
// 11 is row 1, column 5, the last '#' of ".....#". The drawing must have at least nine rows of six
// characters, as nothing checks its size.
Pattern PatternOf(const Drawing& d) {
  Pattern p;
  for (std::size_t k = 0; k < p.size(); ++k) p[k] = d[k / 6][k % 6] == '#' ? kInk : kBackground;
  return p;
}

// Whatever is read, gz or not: the pictures and their digits.
std::vector<WrittenDigit> ReadAny(const std::string& name, std::string bytes) {
  // Unpacking has to come first: the format is looked for in the plain bytes, which a gzip wrapper
  // hides.
  if (IsGzip(bytes)) bytes = Gunzip(name, bytes);
  const auto format = FindDigitFormat(bytes);
  // An unrecognised format ends here, before the empty optional could be dereferenced.
  if (!format) ThrowRunError(kInvalidNumber, name + ": no format");
  switch (*format) {
    case DigitFormat::Uci8x8:
      return ReadUci8x8(name, bytes);
    case DigitFormat::Uci32x32:
      return ReadUci32x32(name, bytes);
    case DigitFormat::Idx: {
      std::vector<WrittenDigit> out;
      // A pictures file carries no digits, so each gets the 7 that the test's drawing shows. The
      // range is a member of the returned IdxFile, which lives until the loop ends, so its
      // pictures can be moved out.
      for (Picture& p : ReadIdx(name, bytes).pictures) out.push_back({std::move(p), 7});
      return out;
    }
    default:
      // The picture formats hold one picture and no digit, so the result is a single entry, again
      // marked 7.
      return {{ReadPicture(name, bytes, *format), 7}};
  }
}

// Every case is made from kSeven, whose ink touches all four edges of its 6x9 frame. Cropping to
// the ink therefore gives the same seven back, even from a bitmap padded to 32x32 or a PGM with
// light ink, and one expected pattern serves all cases.
TEST(DigitReadersTest, EachFormatIsFoundAndReadToItsPicture) {
  const struct {
    const char* what;
    std::string bytes;
    DigitFormat format;
  } cases[] = {
      {"32x32 bitmaps after a header",
       "a header line\nPIXEL 32\n\n" + test::UciBitmap(kSeven, 7) + test::UciBitmap(kSeven, 7), DigitFormat::Uci32x32},
      {"IDX pictures", test::IdxPictures({test::IdxBytes(kSeven)}, 9, 6), DigitFormat::Idx},
      {"PGM", test::Pgm(kSeven), DigitFormat::Pgm},
      {"PGM, light ink on dark paper", test::Pgm(kSeven, true), DigitFormat::Pgm},
      {"PBM", test::Pbm(kSeven), DigitFormat::Pbm},
      {"PNG", test::Png(kSeven), DigitFormat::Png},
      {"PNG in gzip", test::Gzipped(test::Png(kSeven)), DigitFormat::Png},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string plain = IsGzip(c.bytes) ? Gunzip("x", c.bytes) : c.bytes;
    EXPECT_EQ(FindDigitFormat(plain), c.format);
    const auto digits = ReadAny("x", c.bytes);
    // Without this an empty result would pass, since the loop below would check nothing.
    ASSERT_FALSE(digits.empty());
    for (const WrittenDigit& d : digits) {
      EXPECT_EQ(d.digit, 7);
      EXPECT_EQ(ResampleDigit(d.picture), PatternOf(kSeven));
    }
  }
}

TEST(DigitReadersTest, UciCountsAreSharesOfFullInkAndGzipUnpacksWhole) {
  std::array<int, 64> counts{};
  // k % 17 runs through every count from 0 to 16, so cell 8 (column 0, row 1) holds 8 and cell 16
  // (column 0, row 2) holds 16.
  for (int k = 0; k < 64; ++k) counts[std::size_t(k)] = k % 17;
  // Three members one after the other, as cat a.gz b.gz makes; a stored
  // block holds at most 65535 bytes, so the long text takes several.
  std::string text;
  for (int n = 0; n < 1200; ++n) text += test::UciLine(counts, n % 10);
  // The cut after 100 bytes falls inside the first 154-byte line, so the members must be joined
  // with nothing between them. The second holds 184700 bytes, which takes three stored blocks; the
  // last is empty and must add nothing.
  const std::string packed = test::Gzipped(text.substr(0, 100)) + test::Gzipped(text.substr(100)) + test::Gzipped("");
  ASSERT_EQ(Gunzip("x.gz", packed), text);
  // The blank lines before and between the two records must not count as digits.
  const auto digits = ReadUci8x8("x", "\r\n" + test::UciLine(counts, 3) + "\n" + test::UciLine(counts, 9));
  ASSERT_EQ(digits.size(), 2u);
  EXPECT_EQ(digits[0].digit, 3);
  EXPECT_EQ(digits[1].digit, 9);
  EXPECT_EQ(digits[0].picture.width, 8);
  EXPECT_EQ(digits[0].picture.At(0, 0), 0);
  EXPECT_EQ(digits[0].picture.At(1, 0), 16);   // 1 of 16 pixels: 255 / 16, rounded
  EXPECT_EQ(digits[0].picture.At(0, 1), 128);  // 8 of 16
  EXPECT_EQ(digits[0].picture.At(0, 2), 255);  // 16 of 16
  EXPECT_EQ(FindDigitFormat(text), DigitFormat::Uci8x8);
  EXPECT_EQ(FindDigitFormat("hello\nworld\n"), std::nullopt);
}

TEST(DigitReadersTest, IdxPicturesAndDigitsAreReadInOrder) {
  Drawing blank(9, std::string(6, '.'));
  const IdxFile pictures = ReadIdx("p", test::IdxPictures({test::IdxBytes(kSeven), test::IdxBytes(blank)}, 9, 6));
  EXPECT_FALSE(pictures.isLabels);
  ASSERT_EQ(pictures.pictures.size(), 2u);
  EXPECT_EQ(pictures.pictures[1].ink, std::vector<std::uint8_t>(54, 0));
  const IdxFile digits = ReadIdx("l", test::IdxDigits({4, 0, 9}));
  EXPECT_TRUE(digits.isLabels);
  EXPECT_EQ(digits.digits, (std::vector<int>{4, 0, 9}));
}

TEST(DigitReadersTest, ADamagedFileIsStoppedSayingWhere) {
  std::array<int, 64> counts{};
  const std::string line = test::UciLine(counts, 1);
  std::string badCount = line;
  // All counts are 0, so the match is at the start of the line and the fifth number becomes 17,
  // one above the limit.
  badCount.replace(badCount.find("0,0,0,0,0"), 9, "0,0,0,0,17");
  std::string bitmap = test::UciBitmap(kSeven, 7);
  std::string shortRow = bitmap;
  shortRow.erase(33 * 3, 1);  // the fourth row loses a character
  std::string pictures = test::IdxPictures({test::IdxBytes(kSeven), test::IdxBytes(kSeven)}, 9, 6);
  std::string png = test::Png(kSeven);
  std::string damagedPng = png;
  // Counted from the end, this lies before the 12-byte IEND chunk and the 4-byte check of the
  // chunk ahead of it.
  damagedPng[damagedPng.size() - 20] ^= 0x55;  // inside the compressed pixels
  std::string gz = test::Gzipped(line);
  std::string badCrc = gz;
  // The member ends with four bytes of CRC and four of length, so this flips one bit of the CRC
  // and leaves the data whole.
  badCrc[badCrc.size() - 6] ^= 1;

  using Read = std::function<void()>;
  // Files cut short expect kReadPastEnd, wrong content kInvalidNumber. The lambdas refer to the
  // strings above and run only in the loop below, while those still exist.
  const struct {
    const char* what;
    Read read;
    int code;
    const char* says;
  } cases[] = {
      {"a short UCI line", [&] { ReadUci8x8("u.csv", line + "1,2,3\n"); }, kInvalidNumber,
       "u.csv line 2: 3 numbers, not 65"},
      {"a count above 16", [&] { ReadUci8x8("u.csv", badCount); }, kInvalidNumber,
       "u.csv line 1: number 5 '17' is no count"},
      {"a digit above 9", [&] { ReadUci8x8("u.csv", line.substr(0, line.size() - 2) + "12\n"); }, kInvalidNumber,
       "u.csv line 1: the digit '12' is no digit"},
      {"a bitmap row too short", [&] { ReadUci32x32("b.txt", bitmap + shortRow); }, kInvalidNumber,
       "b.txt line 37: not a row of 32"},
      {"a bitmap cut short", [&] { ReadUci32x32("b.txt", bitmap + bitmap.substr(0, 33 * 10)); }, kReadPastEnd,
       "b.txt: the bitmap of line 34 ends after 10 rows"},
      {"IDX pictures cut short", [&] { ReadIdx("i", pictures.substr(0, pictures.size() - 1)); }, kReadPastEnd,
       "i: 2 pictures need 124 bytes, it has 123"},
      {"an IDX digit of 10",
       [&] {
         // The header takes 8 bytes, so the second digit is at byte 9, counted from 0.
         ReadIdx("l", test::IdxDigits({1, 10}));
       },
       kInvalidNumber, "l: digit 2 at byte 9 is 10, not 0 to 9"},
      {"a PGM cut short", [&] { ReadPicture("p.pgm", test::Pgm(kSeven).substr(0, 40), DigitFormat::Pgm); },
       kReadPastEnd, "p.pgm: 54 bytes of pixels needed"},
      {"a damaged PNG", [&] { ReadPicture("p.png", damagedPng, DigitFormat::Png); }, kInvalidNumber,
       "p.png: damaged PNG"},
      {"a PNG named as a PGM", [&] { ReadPicture("p.pgm", png, DigitFormat::Pgm); }, kInvalidNumber,
       "p.pgm: not a PGM picture"},
      {"a gzip file cut short", [&] { Gunzip("g.gz", gz.substr(0, gz.size() - 12)); }, kReadPastEnd,
       "g.gz: compressed data cut short"},
      {"a gzip file whose check fails", [&] { Gunzip("g.gz", badCrc); }, kInvalidNumber,
       "g.gz: damaged compressed data after"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.read();
      ADD_FAILURE() << "read without an error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, c.code);
      // Only a part of the message is compared, so a reader may add more around it.
      EXPECT_NE(e.detail.find(c.says), std::string::npos) << e.detail;
    }
  }
}

// A folder named by a single digit wins over the file's name. In the last path the folder 2024 is
// not one digit and the name has none, so no digit is found.
TEST(DigitReadersTest, APicturesDigitComesFromItsFolderOrItsName) {
  EXPECT_EQ(DigitFromPath("scans/3/anna-7.png"), 3);
  EXPECT_EQ(DigitFromPath("scans/anna-7.png"), 7);
  EXPECT_EQ(DigitFromPath("7.png"), 7);
  EXPECT_EQ(DigitFromPath("2024/scan.png"), std::nullopt);
}

}  // namespace
}  // namespace alg
