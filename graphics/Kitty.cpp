/*
 * Turns the framebuffer into terminal escape sequences: EncodePng makes the picture, Base64 makes
 * it printable, and EncodeKittyFrame cuts the text into chunks. The first chunk carries the
 * picture's keys and later ones just the m flag, so they must reach the terminal in order. A
 * failed PNG gives an empty string.
 */
#include "graphics/Kitty.h"

#include "graphics/Png.h"

namespace alg {

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Through unsigned char, since a signed char of 0x80 or more would spread its sign bits over
    // the neighbouring bytes.
    const unsigned v = unsigned((unsigned char)bytes[i]) << 16 | unsigned((unsigned char)bytes[i + 1]) << 8 |
                       (unsigned char)bytes[i + 2];
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  // One or two bytes remain, padded with = to four digits: "M" (0x4D) gives 19 and 16, so TQ==.
  if (i < bytes.size()) {
    unsigned v = unsigned((unsigned char)bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= unsigned((unsigned char)bytes[i + 1]) << 8;
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::string EncodeKittyFrame(const Framebuffer& fb, int cols, int rows, int offsetX, int offsetY) {
  // Speed matters more than size here: the frames are small anyway.
  const std::string png = EncodePng(fb, 1);
  if (png.empty()) return {};
  const std::string data = Base64(png);
  // A multiple of 4, so no base64 group is split; 10000 digits go as 4096, 4096 and 1808, the last
  // with m=0.
  constexpr std::size_t kChunk = 4096;
  std::string out;
  for (std::size_t pos = 0; pos < data.size(); pos += kChunk) {
    const bool last = pos + kChunk >= data.size();
    out += "\x1b_G";
    if (pos == 0) {
      out += "a=T,f=100,i=" + std::to_string(kKittyImageId) + ",p=1,q=2,C=1,";
      if (cols > 0 && rows > 0) out += "c=" + std::to_string(cols) + ",r=" + std::to_string(rows) + ",";
      if (offsetX > 0) out += "X=" + std::to_string(offsetX) + ",";
      if (offsetY > 0) out += "Y=" + std::to_string(offsetY) + ",";
    }
    out += last ? "m=0;" : "m=1;";
    out.append(data, pos, kChunk);
    out += "\x1b\\";
  }
  return out;
}

std::string KittyDeleteImage() { return "\x1b_Ga=d,d=I,i=" + std::to_string(kKittyImageId) + ",q=2\x1b\\"; }

}  // namespace alg
