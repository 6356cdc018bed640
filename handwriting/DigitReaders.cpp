/*
 * Reads handwritten digits and pictures of them from text, IDX, PNG and Netpbm bytes into pictures
 * of ink levels, where 0 is paper. FindDigitFormat tells the format from the content, and the
 * caller then picks the reader that fits. PNG and Netpbm pictures are first turned into darkness
 * and pass through InkFromDarkness, which settles which side is the paper; the UCI and IDX readers
 * store their levels directly. Bad input ends in a run-time error that names the file and, where
 * it can, the place.
 */
#include "handwriting/DigitReaders.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/Messages.h"
#include "base/RunError.h"
#include "graphics/Libpng.h"

namespace alg {

namespace {

// Indexed by the number of the DigitFormat, in both directions, so the order here must follow that
// of the enumerators.
constexpr std::array<std::string_view, 6> kFormatNames = {"uci-8x8", "uci-32x32", "idx", "png", "pgm", "pbm"};

constexpr int kUciCounts = 64;    // 8x8 blocks
constexpr int kUciMaxCount = 16;  // pixels of a 4x4 block
constexpr int kBitmapSide = 32;
// How far into a text its first bitmap row is looked for: the UCI files'
// header has 21 lines.
constexpr int kHeaderLines = 40;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// For content that is there but wrong. The bitmap, Netpbm and IDX readers throw kReadPastEnd
// instead where their data run out partway.
[[noreturn]] void Damaged(const std::string& message) { ThrowRunError(kInvalidNumber, message); }

std::string TooLarge(const std::string& name) {
  return TrFill("{file}: a picture larger than 4096x4096 pixels", {{"file", name}});
}

std::string PixelBytesShort(const std::string& name, std::size_t need, std::size_t there) {
  return TrFill("{file}: {need} bytes of pixels needed, {there} there",
                {{"file", name}, {"need", std::to_string(need)}, {"there", std::to_string(there)}});
}

std::string OnLine(const char* msgid, const std::string& name, std::size_t index, std::string_view text = {}) {
  return TrFill(msgid, {{"file", name}, {"line", std::to_string(index + 1)}, {"text", text}});
}

// The text's lines without their ends (nor a carriage return before one).
std::vector<std::string_view> Lines(std::string_view text) {
  // The lines are views into text, which must outlive them. A newline at the very end starts no
  // further line: "a\r\nb\n" gives "a" and "b", and an empty text gives none.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole number of at most four digits, or -1.
int SmallNumber(std::string_view s) {
  // The limit of four digits keeps n below 10000, so it cannot overflow. " 16 " gives 16, while
  // "", "-1" and "12345" give -1, which callers can tell from a number because no sign is
  // accepted.
  s = Trim(s);
  if (s.empty() || s.size() > 4) return -1;
  int n = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return -1;
    n = 10 * n + (c - '0');
  }
  return n;
}

// The length must be exact: a row with a blank after it does not count.
bool IsBitmapRow(std::string_view line) {
  return line.size() == kBitmapSide && line.find_first_not_of("01") == std::string_view::npos;
}

// The comma-separated fields of a line.
std::vector<std::string_view> Fields(std::string_view line) {
  // There is one field more than there are commas, so "1,,2" gives three, the middle one empty,
  // and an empty line gives one empty field.
  std::vector<std::string_view> fields;
  for (;;) {
    const auto comma = line.find(',');
    fields.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  return fields;
}

// Checks only the shape, 64 counts and the digit after them; ReadUci8x8 checks the ranges, so that
// a value out of range is reported with its place rather than as an unknown format.
bool IsUciLine(std::string_view line) {
  const auto fields = Fields(line);
  return fields.size() == kUciCounts + 1 &&
         std::all_of(fields.begin(), fields.end(), [](std::string_view f) { return SmallNumber(f) >= 0; });
}

// The caller must have checked that four bytes are there from at on. They go through unsigned char
// because a negative char would set the higher bits too. The bytes 00 00 27 10 (hex) give 10000.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
  return v;
}

// Darkness (0 paper white .. 255 black) to ink: a picture whose border is
// mostly dark is light ink on dark paper and is turned round. Levels of
// the lightest eighth are paper: a scanner's grain, not a stroke.
Picture InkFromDarkness(int width, int height, std::vector<std::uint8_t> dark) {
  // Only the outermost pixels vote, each counted once, since a stroke seldom fills the edge. The
  // paper is taken as dark when their mean is above half of kFullInk; an exact half leaves the
  // picture as it is.
  long border = 0, count = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (y == 0 || x == 0 || y == height - 1 || x == width - 1) {
        border += dark[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        ++count;
      }
  const bool darkPaper = count > 0 && 2 * border > long(kFullInk) * count;
  constexpr int kGrain = kFullInk / 8;
  // The turning has to come before the grain is cut, because the grain of dark paper lies near
  // kFullInk until then. With kFullInk at 255, kGrain is 31: on dark paper a level of 230 becomes
  // 25 and so 0, while 200 becomes 55 and stays.
  for (std::uint8_t& v : dark) {
    const int ink = darkPaper ? kFullInk - v : v;
    v = std::uint8_t(ink <= kGrain ? 0 : ink);
  }
  return Picture{width, height, std::move(dark)};
}

// The Netpbm header: the magic, then width, height and (but for a PBM)
// the largest value, blanks and "#" comments between; at is left on the
// one blank after the last.
struct NetpbmHeader {
  char kind = 0;  // '1'..'5'
  int width = 0, height = 0, maxValue = 1;
  std::size_t at = 0;
};

NetpbmHeader ReadNetpbmHeader(const std::string& name, std::string_view bytes) {
  NetpbmHeader h;
  // ReadPicture has already checked the magic and that there are at least three bytes, so this
  // read is in range.
  h.kind = bytes[1];
  std::size_t at = 2;
  const bool bitmap = h.kind == '1' || h.kind == '4';
  // The third value stays 1 for a bitmap, whose header has no largest value.
  int values[3] = {0, 0, 1};
  for (int k = 0; k < (bitmap ? 2 : 3); ++k) {
    for (;;) {
      while (at < bytes.size() && IsBlank(bytes[at])) ++at;
      if (at < bytes.size() && bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
        // After a comment more blanks or another comment may follow, so both are tried again.
        continue;
      }
      break;
    }
    if (at >= bytes.size()) ThrowRunError(kReadPastEnd, TrFill("{file}: the header ends too soon", {{"file", name}}));
    // Digits are no longer taken once v reaches 1000000, so v stays below 10000000 however long
    // the run is, and the check after the loop refuses it.
    long v = 0;
    const std::size_t start = at;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && v < 1000000) v = 10 * v + (bytes[at++] - '0');
    if (at == start || v == 0 || v > 65535)
      Damaged(TrFill(k == 2   ? TrMark("{file}: the largest value at byte {byte} is no number from 1 to 65535")
                     : k == 0 ? TrMark("{file}: the width at byte {byte} is no number from 1 to 65535")
                              : TrMark("{file}: the height at byte {byte} is no number from 1 to 65535"),
                     {{"file", name}, {"byte", std::to_string(start)}}));
    values[k] = int(v);
  }
  h.width = values[0];
  h.height = values[1];
  h.maxValue = values[2];
  // The limit is on the area, not on each side: 65535x256 passes, 4097x4096 does not. It is
  // checked here, before ReadNetpbm makes a buffer of that size.
  if (long(h.width) * h.height > 4096L * 4096L) Damaged(TooLarge(name));
  h.at = at;
  return h;
}

Picture ReadNetpbm(const std::string& name, std::string_view bytes) {
  const NetpbmHeader h = ReadNetpbmHeader(name, bytes);
  const std::size_t pixels = std::size_t(h.width) * std::size_t(h.height);
  std::vector<std::uint8_t> dark(pixels);
  std::size_t at = h.at;
  const bool ascii = h.kind == '1' || h.kind == '2';
  if (!ascii) {
    // One blank ends the header of a binary file.
    if (at >= bytes.size()) ThrowRunError(kReadPastEnd, TrFill("{file}: no pixels after the header", {{"file", name}}));
    // Just one byte is passed over. A pixel byte of 10 or 32 looks like a blank too, so skipping a
    // run of them would eat pixels and shift the picture.
    ++at;
  }
  // Netpbm's grey levels grow towards white, so the scale is reversed. With kFullInk at 255 and a
  // largest value of 15, a 5 becomes 10 * 255 / 15 = 170. v must not exceed maxValue, or the
  // result would be negative before the cast; both callers check that first.
  const auto scale = [&](long v) { return std::uint8_t((h.maxValue - v) * kFullInk / h.maxValue); };
  if (h.kind == '4') {
    // Each row starts on a new byte, so a width of 10 takes 2 bytes and the last 6 bits are
    // padding.
    const std::size_t rowBytes = (std::size_t(h.width) + 7) / 8;
    // at is no greater than the size after the check above, so the subtraction cannot wrap round.
    if (bytes.size() - at < rowBytes * std::size_t(h.height))
      ThrowRunError(kReadPastEnd, PixelBytesShort(name, rowBytes * std::size_t(h.height), bytes.size() - at));
    for (int y = 0; y < h.height; ++y)
      for (int x = 0; x < h.width; ++x) {
        // The leftmost pixel is the highest bit: x = 9 is found in the row's second byte, shifted
        // down by 7 - 1 = 6. A set bit is black.
        const auto byte = static_cast<unsigned char>(bytes[at + std::size_t(y) * rowBytes + std::size_t(x) / 8]);
        dark[std::size_t(y) * std::size_t(h.width) + std::size_t(x)] = (byte >> (7 - x % 8) & 1) ? kFullInk : 0;
      }
  } else if (h.kind == '5') {
    // Above 255 a pixel takes two bytes, the high one first, so 01 2C (hex) is 300.
    const std::size_t size = h.maxValue > 255 ? 2 : 1;
    if (bytes.size() - at < pixels * size)
      ThrowRunError(kReadPastEnd, PixelBytesShort(name, pixels * size, bytes.size() - at));
    for (std::size_t k = 0; k < pixels; ++k) {
      long v = static_cast<unsigned char>(bytes[at + k * size]);
      if (size == 2) v = v << 8 | static_cast<unsigned char>(bytes[at + k * size + 1]);
      if (v > h.maxValue)
        Damaged(TrFill("{file}: pixel {pixel} is above the largest value",
                       {{"file", name}, {"pixel", std::to_string(k + 1)}}));
      dark[k] = scale(v);
    }
  } else {
    for (std::size_t k = 0; k < pixels; ++k) {
      // Comments are skipped between pixels as well, up to but not including their newline, which
      // the next round takes as a blank.
      while (at < bytes.size() && (IsBlank(bytes[at]) || bytes[at] == '#')) {
        if (bytes[at] == '#')
          while (at < bytes.size() && bytes[at] != '\n') ++at;
        else
          ++at;
      }
      if (at >= bytes.size())
        ThrowRunError(kReadPastEnd,
                      TrFill("{file}: {count} of {pixels} pixels there",
                             {{"file", name}, {"count", std::to_string(k)}, {"pixels", std::to_string(pixels)}}));
      long v = 0;
      // The start is kept to limit the digits taken and to notice when there were none. "0110" in
      // a P1 file is four pixels; a P2 value takes at most six digits, which keeps v below a
      // million.
      const std::size_t start = at;
      // A PBM's pixels may be written without blanks between them.
      const std::size_t most = h.kind == '1' ? 1 : 6;
      while (at < bytes.size() && at - start < most && bytes[at] >= '0' && bytes[at] <= '9')
        v = 10 * v + (bytes[at++] - '0');
      if (at == start || v > h.maxValue)
        Damaged(TrFill("{file}: pixel {pixel} at byte {byte} is no value from 0 to {largest}",
                       {{"file", name},
                        {"pixel", std::to_string(k + 1)},
                        {"byte", std::to_string(start)},
                        {"largest", std::to_string(h.maxValue)}}));
      // In a P1 file 1 is black already, so it is not reversed as grey levels are.
      dark[k] = h.kind == '1' ? (v != 0 ? kFullInk : 0) : scale(v);
    }
  }
  return InkFromDarkness(h.width, h.height, std::move(dark));
}

Picture ReadPng(const std::string& name, std::string_view bytes) {
  // libpng's simplified reader wants the structure zeroed and its version set before the first
  // call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    Damaged(TrFill("{file}: not a PNG libpng reads ({why})", {{"file", name}, {"why", image.message}}));
  if (long(image.width) * long(image.height) > 4096L * 4096L) {
    // Damaged throws, so the image must be freed before it: png_image has no destructor to do so.
    // The size is checked before the pixel buffer is made.
    png_image_free(&image);
    Damaged(TooLarge(name));
  }
  // Grey and its opacity: a transparent pixel is the paper.
  image.format = PNG_FORMAT_GA;
  // PNG_IMAGE_SIZE works from image.format, which is why that is set first. With grey and opacity
  // there are two bytes a pixel, 128 for an 8x8 picture.
  std::vector<std::uint8_t> ga(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, ga.data(), 0, nullptr)) {
    const std::string why = image.message;
    png_image_free(&image);
    Damaged(TrFill("{file}: damaged PNG ({why})", {{"file", name}, {"why", why}}));
  }
  const int width = int(image.width), height = int(image.height);
  std::vector<std::uint8_t> dark(std::size_t(width) * std::size_t(height));
  // The darkness is weakened by the opacity. With kFullInk at 255, grey 55 at opacity 51 gives 200
  // * 51 / 255 = 40, and opacity 0 gives 0 whatever the grey.
  for (std::size_t k = 0; k < dark.size(); ++k) {
    const int grey = ga[2 * k], alpha = ga[2 * k + 1];
    dark[k] = std::uint8_t((kFullInk - grey) * alpha / kFullInk);
  }
  return InkFromDarkness(width, height, std::move(dark));
}

}  // namespace

std::string_view DigitFormatName(DigitFormat format) { return kFormatNames[std::size_t(format)]; }

// The match is exact, case included; DigitFormatNames gives the accepted names for a message.
std::optional<DigitFormat> ParseDigitFormat(std::string_view name) {
  for (std::size_t k = 0; k < kFormatNames.size(); ++k)
    if (kFormatNames[k] == name) return DigitFormat(k);
  return std::nullopt;
}

// Gives "uci-8x8, uci-32x32, idx, png, pgm or pbm": the last name is joined with "or", the others
// with commas.
std::string DigitFormatNames() {
  std::string names;
  for (std::size_t k = 0; k < kFormatNames.size(); ++k) {
    if (k > 0) names += k + 1 == kFormatNames.size() ? " or " : ", ";
    names += kFormatNames[k];
  }
  return names;
}

std::optional<DigitFormat> FindDigitFormat(std::string_view bytes) {
  // substr stops at the end of shorter input, which then simply does not match. The signatures of
  // the binary formats are tried before the bytes are split as text.
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return DigitFormat::Png;
  if (bytes.size() >= 3 && bytes[0] == 'P' && IsBlank(bytes[2])) {
    if (bytes[1] == '1' || bytes[1] == '4') return DigitFormat::Pbm;
    if (bytes[1] == '2' || bytes[1] == '5') return DigitFormat::Pgm;
  }
  // The fourth byte is the number of dimensions: 1 for a list of digits, 3 for pictures.
  if (bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 8 && (bytes[3] == 1 || bytes[3] == 3))
    return DigitFormat::Idx;
  // Only the start is split, so that a large file is not cut into lines just to find its format.
  const auto lines = Lines(bytes.substr(0, 64 * 1024));
  // Lines that fit neither form are passed over, since a header may come first; blank ones count
  // towards the limit too. The order of the two tests does not matter: 65 fields need 64 commas,
  // and a bitmap row has none.
  for (std::size_t k = 0; k < lines.size() && k < std::size_t(kHeaderLines); ++k) {
    if (Trim(lines[k]).empty()) continue;
    if (IsUciLine(lines[k])) return DigitFormat::Uci8x8;
    if (IsBitmapRow(lines[k])) return DigitFormat::Uci32x32;
  }
  return std::nullopt;
}

std::vector<WrittenDigit> ReadUci8x8(const std::string& name, std::string_view text) {
  std::vector<WrittenDigit> digits;
  const auto lines = Lines(text);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (Trim(lines[k]).empty()) continue;
    const auto fields = Fields(lines[k]);
    if (fields.size() != kUciCounts + 1)
      Damaged(TrFill("{file} line {line}: {count} numbers, not {expected}",
                     {{"file", name},
                      {"line", std::to_string(k + 1)},
                      {"count", std::to_string(fields.size())},
                      {"expected", std::to_string(kUciCounts + 1)}}));
    WrittenDigit d;
    d.picture = Picture{8, 8, std::vector<std::uint8_t>(kUciCounts)};
    // Field f is the block in row f / 8 and column f % 8. With kFullInk at 255, a count of 8
    // becomes (2040 + 8) / 16 = 128, and 16 becomes 255.
    for (int f = 0; f < kUciCounts; ++f) {
      const int count = SmallNumber(fields[std::size_t(f)]);
      // The test below 0 also catches what is no number, for which SmallNumber gives -1.
      if (count < 0 || count > kUciMaxCount)
        Damaged(TrFill("{file} line {line}: number {number} '{text}' is no count from 0 to 16",
                       {{"file", name},
                        {"line", std::to_string(k + 1)},
                        {"number", std::to_string(f + 1)},
                        {"text", Trim(fields[std::size_t(f)])}}));
      // A block's share of inked pixels, rounded to the nearest level.
      d.picture.ink[std::size_t(f)] = std::uint8_t((count * kFullInk + kUciMaxCount / 2) / kUciMaxCount);
    }
    d.digit = SmallNumber(fields.back());
    if (d.digit < 0 || d.digit > 9)
      Damaged(
          OnLine(TrMark("{file} line {line}: the digit '{text}' is no digit 0 to 9"), name, k, Trim(fields.back())));
    digits.push_back(std::move(d));
  }
  return digits;
}

std::vector<WrittenDigit> ReadUci32x32(const std::string& name, std::string_view text) {
  std::vector<WrittenDigit> digits;
  const auto lines = Lines(text);
  std::size_t k = 0;
  while (k < lines.size() && k < std::size_t(kHeaderLines) && !IsBitmapRow(lines[k])) ++k;
  // The search may have stopped at the end of the text, so k is compared with the size before
  // lines[k] is read.
  if (k == lines.size() || !IsBitmapRow(lines[k]))
    Damaged(TrFill("{file}: no row of 32 0s and 1s in its first lines", {{"file", name}}));
  // Each round takes one digit: 32 rows and the line with its value, 33 lines in all. Blank lines
  // are skipped only between digits, not inside one.
  while (k < lines.size()) {
    if (Trim(lines[k]).empty()) {
      ++k;
      continue;
    }
    WrittenDigit d;
    d.picture = Picture{kBitmapSide, kBitmapSide, std::vector<std::uint8_t>(kBitmapSide * kBitmapSide)};
    for (int row = 0; row < kBitmapSide; ++row, ++k) {
      if (k == lines.size())
        ThrowRunError(kReadPastEnd, TrFill("{file}: the bitmap of line {line} ends after {rows} rows",
                                           {{"file", name},
                                            {"line", std::to_string(k - std::size_t(row) + 1)},
                                            {"rows", std::to_string(row)}}));
      if (!IsBitmapRow(lines[k])) Damaged(OnLine(TrMark("{file} line {line}: not a row of 32 0s and 1s"), name, k));
      for (int x = 0; x < kBitmapSide; ++x)
        d.picture.ink[std::size_t(row) * kBitmapSide + std::size_t(x)] = lines[k][std::size_t(x)] == '1' ? kFullInk : 0;
    }
    if (k == lines.size())
      ThrowRunError(kReadPastEnd, TrFill("{file}: the last bitmap has no digit after it", {{"file", name}}));
    // SmallNumber trims, so a digit line may be indented: " 7" is read as 7.
    d.digit = SmallNumber(lines[k]);
    if (d.digit < 0 || d.digit > 9)
      Damaged(OnLine(TrMark("{file} line {line}: '{text}' is no digit 0 to 9"), name, k, lines[k]));
    ++k;
    digits.push_back(std::move(d));
  }
  return digits;
}

IdxFile ReadIdx(const std::string& name, std::string_view bytes) {
  if (bytes.size() < 4 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 8 || (bytes[3] != 1 && bytes[3] != 3))
    Damaged(TrFill("{file}: not an IDX file of bytes (0000 0801 or 0000 0803)", {{"file", name}}));
  const bool labels = bytes[3] == 1;
  // Four bytes of magic and four of count, then for pictures four each for the rows and the
  // columns.
  const std::size_t header = labels ? 8 : 16;
  if (bytes.size() < header) ThrowRunError(kReadPastEnd, TrFill("{file}: the header ends too soon", {{"file", name}}));
  const std::uint32_t count = BigEndian32(bytes, 4);
  // Digits are treated as pictures of one pixel, so that the size check below serves both kinds.
  const std::uint32_t rows = labels ? 1 : BigEndian32(bytes, 8), columns = labels ? 1 : BigEndian32(bytes, 12);
  if (rows == 0 || columns == 0 || rows > 4096 || columns > 4096)
    Damaged(TrFill("{file}: pictures of {rows}x{columns} pixels",
                   {{"file", name}, {"rows", std::to_string(rows)}, {"columns", std::to_string(columns)}}));
  // Worked out in 64 bits: a picture has at most 4096 * 4096 = 2^24 bytes and count is below 2^32,
  // so the product stays below 2^56. For 60000 pictures of 28x28, need is 16 + 784 * 60000 =
  // 47040016.
  const std::uint64_t each = std::uint64_t(rows) * columns, need = header + each * count;
  if (bytes.size() < need)
    ThrowRunError(kReadPastEnd, TrFill(labels ? TrMark("{file}: {count} digits need {need} bytes, it has {size}")
                                              : TrMark("{file}: {count} pictures need {need} bytes, it has {size}"),
                                       {{"file", name},
                                        {"count", std::to_string(count)},
                                        {"need", std::to_string(need)},
                                        {"size", std::to_string(bytes.size())}}));
  // The size must match exactly, so a count that is too small is refused instead of dropping the
  // rest unnoticed.
  if (bytes.size() > need)
    Damaged(TrFill(labels ? TrMark("{file}: {extra} bytes after the last of its {count} digits")
                          : TrMark("{file}: {extra} bytes after the last of its {count} pictures"),
                   {{"file", name}, {"extra", std::to_string(bytes.size() - need)}, {"count", std::to_string(count)}}));
  IdxFile file;
  file.isLabels = labels;
  for (std::uint32_t n = 0; n < count; ++n) {
    // The size check above keeps this range inside bytes for each n; a count of 0 leaves the
    // result empty.
    const std::string_view part = bytes.substr(header + n * each, each);
    if (labels) {
      const int digit = static_cast<unsigned char>(part[0]);
      if (digit > 9)
        Damaged(TrFill("{file}: digit {number} at byte {byte} is {value}, not 0 to 9",
                       {{"file", name},
                        {"number", std::to_string(n + 1)},
                        {"byte", std::to_string(header + n)},
                        {"value", std::to_string(digit)}}));
      file.digits.push_back(digit);
    } else {
      // The file gives rows before columns, while Picture takes the width first. The bytes are
      // taken as ink unchanged, with no turning round and no cut of the grain.
      file.pictures.push_back(Picture{int(columns), int(rows), std::vector<std::uint8_t>(part.begin(), part.end())});
    }
  }
  return file;
}

Picture ReadPicture(const std::string& name, std::string_view bytes, DigitFormat format) {
  if (format == DigitFormat::Png) return ReadPng(name, bytes);
  // A format other than Png or Pbm is held to the PGM magic. This check is also what lets
  // ReadNetpbmHeader read the kind without looking at the size.
  const bool pbm = format == DigitFormat::Pbm;
  if (bytes.size() < 3 || bytes[0] != 'P' ||
      (pbm ? bytes[1] != '1' && bytes[1] != '4' : bytes[1] != '2' && bytes[1] != '5'))
    Damaged(
        TrFill(pbm ? TrMark("{file}: not a PBM picture (P1 or P4)") : TrMark("{file}: not a PGM picture (P2 or P5)"),
               {{"file", name}}));
  return ReadNetpbm(name, bytes);
}

// A folder named by a single digit wins over the file's name: "set/7/img_3.png" gives 7. Otherwise
// the first digit character in the file's name counts, so "set12/img_34.png" gives 3, as "set12"
// is longer than one character. Folders further up are not looked at.
std::optional<int> DigitFromPath(std::string_view path) {
  const auto slash = path.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (slash != std::string_view::npos) {
    const std::string_view folder = path.substr(0, slash);
    const auto before = folder.rfind('/');
    const std::string_view last = before == std::string_view::npos ? folder : folder.substr(before + 1);
    if (last.size() == 1 && last[0] >= '0' && last[0] <= '9') return last[0] - '0';
  }
  for (const char c : file)
    if (c >= '0' && c <= '9') return c - '0';
  return std::nullopt;
}

}  // namespace alg
