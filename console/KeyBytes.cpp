#include "console/KeyBytes.h"

#include "console/Cp437.h"

namespace alg {
namespace {

std::string Extended(int scanCode) { return std::string{'\0', char(scanCode)}; }

}  // namespace

std::string KeyBytesOf(NamedKey k) {
  switch (k) {
    case NamedKey::Up: return Extended(72);
    case NamedKey::Down: return Extended(80);
    case NamedKey::Left: return Extended(75);
    case NamedKey::Right: return Extended(77);
    case NamedKey::Home: return Extended(71);
    case NamedKey::End: return Extended(79);
    case NamedKey::PageUp: return Extended(73);
    case NamedKey::PageDown: return Extended(81);
    case NamedKey::Insert: return Extended(82);
    case NamedKey::Delete: return Extended(83);
    case NamedKey::F1: case NamedKey::F2: case NamedKey::F3: case NamedKey::F4:
    case NamedKey::F5: case NamedKey::F6: case NamedKey::F7: case NamedKey::F8:
    case NamedKey::F9: case NamedKey::F10:
      return Extended(59 + (int(k) - int(NamedKey::F1)));
    case NamedKey::F11: return Extended(133);
    case NamedKey::F12: return Extended(134);
    case NamedKey::Enter: return "\r";
    case NamedKey::Backspace: return "\b";
    case NamedKey::BackTab: return Extended(15);
    case NamedKey::Centre: return Extended(76);
  }
  return {};
}

std::string KeyBytesOfChar(char32_t c) {
  if (c == 0) return Extended(3);
  if (c == 0x7F) return "\b";
  if (c < 0x80) return std::string(1, char(c));
  const auto b = UnicodeToCp437(c);
  if (!b || *b < 0x80) return {};
  return std::string(1, char(*b));
}

}  // namespace alg
