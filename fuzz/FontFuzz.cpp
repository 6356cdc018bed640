// Any text as the error graph's font file: the reader either refuses it or
// fills every glyph; a glyph's strokes never hold an empty polyline.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "graphics/HersheyFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  alg::HersheyFont font;
  const bool ok = alg::ParseHersheyFont(std::string_view(reinterpret_cast<const char*>(data), size), font);
  if (ok != font.loaded) std::abort();
  for (int ch = 0; ch < 256; ++ch) {
    const alg::HersheyGlyph& g = font.Glyph(static_cast<unsigned char>(ch));
    for (const auto& stroke : g.strokes)
      if (stroke.empty()) std::abort();
  }
  return 0;
}
