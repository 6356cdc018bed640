/*
 * Turns typed characters and named keys into the one or two bytes the screens read, with one pair
 * of functions for plain keys and one for keys held with Alt. KeyDecoder picks the function and
 * queues what comes back; an empty string means the key gives nothing, and its Deliver drops it.
 * The functions keep no state, so they can be called in any order.
 */
#include "console/KeyBytes.h"

#include <string_view>

#include "console/Cp437.h"

namespace alg {
namespace {

// The braces build the string from two characters, so the leading 0 is kept; a conversion from a C
// string would end at it.
std::string Extended(int scanCode) { return std::string{'\0', char(scanCode)}; }

// The keys of the main block in the PC's scan code order, a row at a
// time: with Alt, each gives its own scan code.
struct AltRow {
  std::string_view keys;
  int firstScanCode;
};
// A key's code is the row's first code plus its place in the row, so the order of the characters
// matters: x is third in the last row, 43 + 2 = 45.
constexpr AltRow kAltRows[] = {
    {"qwertyuiop[]", 16},
    {"asdfghjkl;'`", 30},
    {"\\zxcvbnm,./", 43},
};

// What Shift makes of a key on a US layout, undone: the Alt code is the
// key's, whichever character it typed.
char Unshifted(char c) {
  if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
  // The two strings pair up by position and must stay equally long: '{' is at 12 in the first, and
  // '[' at 12 in the second.
  constexpr std::string_view kShifted = "!@#$%^&*()_+{}:\"~|<>?";
  constexpr std::string_view kPlain = "1234567890-=[];'`\\,./";
  const std::size_t i = kShifted.find(c);
  return i == std::string_view::npos ? c : kPlain[i];
}

}  // namespace

std::string KeyBytesOf(NamedKey k) {
  switch (k) {
    case NamedKey::Up:
      return Extended(kScanUp);
    case NamedKey::Down:
      return Extended(kScanDown);
    case NamedKey::Left:
      return Extended(kScanLeft);
    case NamedKey::Right:
      return Extended(kScanRight);
    case NamedKey::Home:
      return Extended(kScanHome);
    case NamedKey::End:
      return Extended(kScanEnd);
    case NamedKey::PageUp:
      return Extended(kScanPageUp);
    case NamedKey::PageDown:
      return Extended(kScanPageDown);
    case NamedKey::Insert:
      return Extended(kScanInsert);
    case NamedKey::Delete:
      return Extended(kScanDelete);
    case NamedKey::F1:
    case NamedKey::F2:
    case NamedKey::F3:
    case NamedKey::F4:
    case NamedKey::F5:
    case NamedKey::F6:
    case NamedKey::F7:
    case NamedKey::F8:
    case NamedKey::F9:
    case NamedKey::F10:
      // Counts on F1 to F10 standing side by side in NamedKey: F5 gives 59 + 4 = 63. F11 and F12
      // don't continue the run and have their own cases.
      return Extended(59 + (int(k) - int(NamedKey::F1)));
    case NamedKey::F11:
      return Extended(133);
    case NamedKey::F12:
      return Extended(134);
    case NamedKey::Enter:
      return "\r";
    case NamedKey::Backspace:
      return "\b";
    case NamedKey::BackTab:
      return Extended(kScanShiftTab);
    case NamedKey::Centre:
      return Extended(kScanCentre);
  }
  return {};
}

std::string AltKeyBytesOfChar(char32_t c) {
  switch (c) {
    case 0x08:
    case 0x7F:
      return Extended(14);  // Backspace
    case U'\t':
      return Extended(165);
    case U'\r':
      return Extended(28);
    case 0x1B:
      return Extended(1);
    case U' ':
      return " ";  // the PC's Alt+Space is a plain blank
    default:
      break;
  }
  // Keeps the narrowing to char below within printable ASCII; other control characters and all
  // non-ASCII letters have no Alt code here.
  if (c < 0x20 || c >= 0x7F) return {};
  const char key = Unshifted(char(c));
  // Alt+5 gives 120 + 4 = 124; 0 follows 9 on the keyboard, so it is handled apart.
  if (key >= '1' && key <= '9') return Extended(120 + (key - '1'));
  if (key == '0') return Extended(129);
  if (key == '-') return Extended(130);
  if (key == '=') return Extended(131);
  for (const AltRow& row : kAltRows)
    if (const std::size_t i = row.keys.find(key); i != std::string_view::npos) {
      // Alt+]'s scan code is 27, the byte of ESC, on which every screen
      // acts: such an Alt key gives nothing.
      const int scanCode = row.firstScanCode + int(i);
      return scanCode == kEsc ? std::string{} : Extended(scanCode);
    }
  return {};
}

std::string AltKeyBytesOf(NamedKey k) {
  switch (k) {
    case NamedKey::Up:
      return Extended(152);
    case NamedKey::Down:
      return Extended(160);
    case NamedKey::Left:
      return Extended(155);
    case NamedKey::Right:
      return Extended(157);
    case NamedKey::Home:
      return Extended(151);
    case NamedKey::End:
      return Extended(159);
    case NamedKey::PageUp:
      return Extended(153);
    case NamedKey::PageDown:
      return Extended(161);
    case NamedKey::Insert:
      return Extended(162);
    case NamedKey::Delete:
      return Extended(163);
    case NamedKey::F1:
    case NamedKey::F2:
    case NamedKey::F3:
    case NamedKey::F4:
    case NamedKey::F5:
    case NamedKey::F6:
    case NamedKey::F7:
    case NamedKey::F8:
    case NamedKey::F9:
    case NamedKey::F10:
      return Extended(104 + (int(k) - int(NamedKey::F1)));
    case NamedKey::F11:
      return Extended(139);
    case NamedKey::F12:
      return Extended(140);
    case NamedKey::Enter:
      // The keypad's Enter; the main one arrives as a character and gets 28 from
      // AltKeyBytesOfChar.
      return Extended(166);
    case NamedKey::Backspace:
      return Extended(14);
    case NamedKey::BackTab:
    case NamedKey::Centre:
      return {};
  }
  return {};
}

std::string KeyBytesOfChar(char32_t c, CodePage page) {
  // A lone 0 byte would be read as the start of an extended key and take the next key's byte as
  // its scan code.
  if (c == 0) return Extended(3);
  if (c == 0x7F) return "\b";
  if (c < 0x80) return std::string(1, char(c));
  const auto b = ByteOf(page, c);
  // Plain ASCII has already returned, so a byte below 0x80 here could only pass a glyph off as a
  // control or ASCII key.
  if (!b || *b < 0x80) return {};
  return std::string(1, char(*b));
}

}  // namespace alg
