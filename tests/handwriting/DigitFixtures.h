// Small files of written digits in each format the import reads, made by
// the tests themselves: a gzip member (stored, not compressed), UCI lines
// and bitmaps, IDX files, PNG, PGM and PBM pictures.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace alg::test {

// A picture as rows of text, '#' ink and '.' paper.
using Drawing = std::vector<std::string>;

inline std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void PutLittle32(std::string& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out += char(v >> (8 * k) & 0xFF);
}

// One gzip member holding bytes in deflate's stored blocks.
inline std::string Gzipped(const std::string& bytes) {
  std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(65535, bytes.size() - at);
    const bool last = at + n == bytes.size();
    out += char(last ? 1 : 0);
    out += char(n & 0xFF);
    out += char(n >> 8);
    out += char(~n & 0xFF);
    out += char(~n >> 8 & 0xFF);
    out += bytes.substr(at, n);
    at += n;
  } while (at < bytes.size());
  PutLittle32(out, Crc32(bytes));
  PutLittle32(out, std::uint32_t(bytes.size()));
  return out;
}

// A UCI 8x8 line: the 64 counts and the digit.
inline std::string UciLine(const std::array<int, 64>& counts, int digit) {
  std::string line;
  for (const int c : counts) line += std::to_string(c) + ",";
  return line + std::to_string(digit) + "\n";
}

// A UCI 32x32 bitmap of a drawing (padded with paper to 32x32) and its digit.
inline std::string UciBitmap(const Drawing& d, int digit) {
  std::string out;
  for (std::size_t y = 0; y < 32; ++y) {
    for (std::size_t x = 0; x < 32; ++x) out += y < d.size() && x < d[y].size() && d[y][x] == '#' ? '1' : '0';
    out += "\n";
  }
  return out + " " + std::to_string(digit) + "\n";
}

inline void PutBig32(std::string& out, std::uint32_t v) {
  for (int k = 3; k >= 0; --k) out += char(v >> (8 * k) & 0xFF);
}

// An IDX file of pictures (rows x columns bytes each) and one of digits.
inline std::string IdxPictures(const std::vector<std::string>& pictures, int rows, int columns) {
  std::string out("\0\0\x08\x03", 4);
  PutBig32(out, std::uint32_t(pictures.size()));
  PutBig32(out, std::uint32_t(rows));
  PutBig32(out, std::uint32_t(columns));
  for (const std::string& p : pictures) out += p;
  return out;
}
inline std::string IdxDigits(const std::vector<int>& digits) {
  std::string out("\0\0\x08\x01", 4);
  PutBig32(out, std::uint32_t(digits.size()));
  for (const int d : digits) out += char(d);
  return out;
}

// A drawing's pixels as IDX bytes: 255 ink, 0 paper.
inline std::string IdxBytes(const Drawing& d) {
  std::string out;
  for (const std::string& row : d)
    for (const char c : row) out += char(c == '#' ? 255 : 0);
  return out;
}

// A binary PGM (P5) of a drawing: ink dark (or light, on dark paper).
inline std::string Pgm(const Drawing& d, bool darkPaper = false) {
  std::string out = "P5\n# a test\n" + std::to_string(d[0].size()) + " " + std::to_string(d.size()) + "\n255\n";
  for (const std::string& row : d)
    for (const char c : row) out += char((c == '#') != darkPaper ? 0 : 255);
  return out;
}

// A plain PBM (P1) of a drawing.
inline std::string Pbm(const Drawing& d) {
  std::string out = "P1\n" + std::to_string(d[0].size()) + " " + std::to_string(d.size()) + "\n";
  for (const std::string& row : d) {
    for (const char c : row) out += c == '#' ? "1 " : "0 ";
    out += "\n";
  }
  return out;
}

// A grey PNG of a drawing, dark ink on white.
inline std::string Png(const Drawing& d) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(d[0].size());
  image.height = png_uint_32(d.size());
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> pixels;
  for (const std::string& row : d)
    for (const char c : row) pixels.push_back(c == '#' ? 0 : 255);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

}  // namespace alg::test
