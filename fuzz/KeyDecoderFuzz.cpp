// Any stream of what a terminal can send, through the key decoder: the
// characters typed, the keys the terminal library names, the ESC wait
// running out. Every key taken is one byte or an extended key (0 and a
// scan code) or a mouse report on a cell of the screen's range; after
// the wait nothing is left half-decoded; the keys waiting never outgrow
// what came in.
//
// Input bytes: 0xFB a screen asks for the mouse or leaves it, 0xFF the wait runs out, 0xFE a key the library does not
// know, 0xFD k the named key k, 0xFC a b c the character a<<16|b<<8|c,
// any other byte that character.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/KeyDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace alg;
  KeyDecoder d;
  std::size_t taken = 0;
  const auto takeAll = [&] {
    while (d.HasKey()) {
      if (d.MouseNext()) {
        const MouseReport r = d.TakeMouse();
        if (r.column < 1 || r.row < 1 || r.column > 9999 || r.row > 9999) std::abort();
        ++taken;
        continue;
      }
      const std::string k = d.TakeKey();
      const bool plain = k.size() == 1;
      const bool extended = k.size() == 2 && k[0] == '\0';
      if (!plain && !extended) std::abort();
      ++taken;
    }
  };
  bool mouse = false;
  for (std::size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (b == 0xFB) {
      mouse = !mouse;
      d.SetMouseWanted(mouse);
    } else if (b == 0xFF) {
      d.Idle();
      if (d.Waiting()) std::abort();
    } else if (b == 0xFE) {
      d.OtherKey();
    } else if (b == 0xFD && i + 1 < size) {
      d.Key(NamedKey(data[++i] % (int(NamedKey::Centre) + 1)));
    } else if (b == 0xFC && i + 3 < size) {
      d.Char(char32_t(data[i + 1]) << 16 | char32_t(data[i + 2]) << 8 | data[i + 3]);
      i += 3;
    } else {
      d.Char(b);
    }
    // Now and then the device takes what is decoded, as it does between
    // reads; the rest piles up until the end.
    if (b % 7 == 0) takeAll();
    if (taken > 2 * (i + 1)) std::abort();  // a key from nothing
  }
  d.Idle();
  if (d.Waiting()) std::abort();
  takeAll();
  return 0;
}
