#include "console/KeyDecoder.h"

#include <optional>
#include <string_view>
#include <vector>

namespace alg {
namespace {

// Longest parameter text of a sequence that names a key; a longer one is
// no key and is dropped.
constexpr std::size_t kMaxParams = 32;

// The keyboard protocol's modifier bits, one less than the number sent.
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4;
// Super, Hyper and Meta: the PC had none of them, such a key is dropped.
constexpr int kModOthers = 8 | 16 | 32;

// xterm's form of a modified key, CSI 27 ; modifiers ; code ~.
constexpr int kModifyOtherKeys = 27;

// The keyboard protocol's numbers for the keypad's keys.
constexpr int kKeypadFirst = 57399, kKeypadLast = 57427;
// Unicode's private use area, where the protocol numbers the keys that
// have no character (F13 and up, media keys, the modifier keys alone).
constexpr int kPrivateKeysFirst = 0xE000, kPrivateKeysLast = 0xF8FF;

struct Modifiers {
  bool shift = false, alt = false, ctrl = false, other = false;
};

Modifiers ModifiersOf(int sent) {
  const int bits = sent > 0 ? sent - 1 : 0;
  return {(bits & kModShift) != 0, (bits & kModAlt) != 0, (bits & kModCtrl) != 0, (bits & kModOthers) != 0};
}

// The numbers of a sequence's parameters, each field's first number
// ("120;3" gives 120, 3; "97:65;2" gives 97, 2); 0 for an empty field.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> out{0};
  bool inSubfield = false;
  for (char c : params) {
    if (c == ';') {
      out.push_back(0);
      inSubfield = false;
    } else if (c == ':') {
      inSubfield = true;
    } else if (c >= '0' && c <= '9' && !inSubfield && out.back() < 10000000) {
      out.back() = out.back() * 10 + (c - '0');
    }
  }
  return out;
}

int NumberAt(const std::vector<int>& n, std::size_t i, int otherwise) {
  return i < n.size() && n[i] != 0 ? n[i] : otherwise;
}

// The key of a named key sent with modifiers: Alt gives the PC's Alt
// code; Ctrl gives a code no screen takes on the PC, so nothing; Shift
// leaves the key as it is.
std::string NamedWith(NamedKey k, Modifiers m) {
  if (m.other) return {};
  if (m.alt) return AltKeyBytesOf(k);
  if (m.ctrl) return {};
  return KeyBytesOf(k);
}

// The control byte Ctrl gives with a character, as a PC keyboard gives
// it; nothing where there is none.
std::string ControlOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return std::string(1, char(c - U'a' + 1));
  if (c >= U'A' && c <= U'Z') return std::string(1, char(c - U'A' + 1));
  switch (c) {
    case U' ':
    case U'@':
    case U'2':
      return KeyBytesOfChar(0);
    case U'[':
      return std::string(1, char(kEsc));
    case U'\\':
      return "\x1c";
    case U']':
      return "\x1d";
    case U'^':
    case U'6':
      return "\x1e";
    case U'_':
    case U'-':
      return "\x1f";
    default:
      return {};
  }
}

// A keypad key of the keyboard protocol: its character, or the key it is
// without NumLock.
std::string KeypadKey(int code) {
  constexpr std::string_view kKeypadChars = "0123456789./*-+\r=,";
  const int i = code - kKeypadFirst;
  if (i < int(kKeypadChars.size())) return std::string(1, kKeypadChars[std::size_t(i)]);
  constexpr NamedKey kKeypadKeys[] = {NamedKey::Left,   NamedKey::Right,    NamedKey::Up,    NamedKey::Down,
                                      NamedKey::PageUp, NamedKey::PageDown, NamedKey::Home,  NamedKey::End,
                                      NamedKey::Insert, NamedKey::Delete,   NamedKey::Centre};
  return KeyBytesOf(kKeypadKeys[std::size_t(i) - kKeypadChars.size()]);
}

// A key of the keyboard protocol (`CSI code ; modifiers u`, and the same
// key in xterm's `CSI 27 ; modifiers ; code ~`): the Unicode code of its
// unshifted character, or of ESC, Enter, Tab, Backspace.
std::string ProtocolKey(int code, Modifiers m, CodePage page) {
  if (m.other) return {};
  if (code >= kKeypadFirst && code <= kKeypadLast) return KeypadKey(code);
  if (code <= 0 || (code >= kPrivateKeysFirst && code <= kPrivateKeysLast)) return {};
  const char32_t c = char32_t(code);
  switch (code) {
    case kEsc:
      return m.alt ? AltKeyBytesOfChar(c) : std::string(1, char(kEsc));
    case kTab:
      if (m.alt) return AltKeyBytesOfChar(c);
      return m.shift ? KeyBytesOf(NamedKey::BackTab) : "\t";
    case kEnter:
    case kBackspace:
    case kDel:
      return m.alt ? AltKeyBytesOfChar(c) : KeyBytesOfChar(c, page);
    default:
      break;
  }
  if (m.alt) return AltKeyBytesOfChar(c);
  if (m.ctrl) return ControlOf(c);
  if (m.shift && c >= U'a' && c <= U'z') return std::string(1, char(c - U'a' + U'A'));
  return KeyBytesOfChar(c, page);
}

// The key a `CSI number ~` names.
std::optional<NamedKey> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return NamedKey::Home;
    case 2:
      return NamedKey::Insert;
    case 3:
      return NamedKey::Delete;
    case 4:
    case 8:
      return NamedKey::End;
    case 5:
      return NamedKey::PageUp;
    case 6:
      return NamedKey::PageDown;
    case 11:
      return NamedKey::F1;
    case 12:
      return NamedKey::F2;
    case 13:
      return NamedKey::F3;
    case 14:
      return NamedKey::F4;
    case 15:
      return NamedKey::F5;
    case 17:
      return NamedKey::F6;
    case 18:
      return NamedKey::F7;
    case 19:
      return NamedKey::F8;
    case 20:
      return NamedKey::F9;
    case 21:
      return NamedKey::F10;
    case 23:
      return NamedKey::F11;
    case 24:
      return NamedKey::F12;
    default:
      return std::nullopt;
  }
}

// The key a sequence's final letter names (`CSI 1;3 A` is Alt+Up). R is
// left out: `CSI row;col R` is the terminal's report of the cursor.
std::optional<NamedKey> LetterKey(char final) {
  switch (final) {
    case 'A':
      return NamedKey::Up;
    case 'B':
      return NamedKey::Down;
    case 'C':
      return NamedKey::Right;
    case 'D':
      return NamedKey::Left;
    case 'E':
      return NamedKey::Centre;
    case 'H':
      return NamedKey::Home;
    case 'F':
      return NamedKey::End;
    case 'P':
      return NamedKey::F1;
    case 'Q':
      return NamedKey::F2;
    case 'S':
      return NamedKey::F4;
    case 'Z':
      return NamedKey::BackTab;
    default:
      return std::nullopt;
  }
}

bool IsParameterByte(char32_t c) { return c >= 0x20 && c <= 0x3F; }
bool IsFinalByte(char32_t c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

void KeyDecoder::Deliver(std::string bytes) {
  if (!bytes.empty()) keys_.push_back({std::move(bytes), std::nullopt});
}

std::string KeyDecoder::TakeKey() {
  std::string k = std::move(keys_.front().bytes);
  keys_.pop_front();
  return k;
}

MouseReport KeyDecoder::TakeMouse() {
  const MouseReport r = *keys_.front().mouse;
  keys_.pop_front();
  return r;
}

void KeyDecoder::Char(char32_t c) {
  switch (state_) {
    case State::Ground:
      if (c == kEsc) {
        state_ = State::Esc;
        alt_ = false;
      } else {
        Deliver(KeyBytesOfChar(c, page_));
      }
      return;
    case State::Esc:
      if (c == kEsc) {
        // ESC ESC: Alt with the control sequence the second ESC begins
        // (Alt+Up is ESC ESC [ A on some terminals); else two presses of
        // ESC. A third ESC makes the first one a press of its own.
        if (alt_) Deliver(std::string(1, char(kEsc)));
        alt_ = true;
      } else if (c == U'[' || c == U'O') {
        state_ = c == U'[' ? State::Csi : State::Ss3;
        params_.clear();
      } else {
        state_ = State::Ground;
        if (alt_) Deliver(std::string(1, char(kEsc)));
        Deliver(AltKeyBytesOfChar(c));
      }
      return;
    case State::Csi:
    case State::Ss3:
      if (IsParameterByte(c)) {
        if (params_.size() <= kMaxParams) params_ += char(c);
        return;
      }
      if (IsFinalByte(c)) {
        const State was = state_;
        state_ = State::Ground;
        if (params_.size() <= kMaxParams) was == State::Csi ? EndCsi(char(c)) : EndSs3(char(c));
        return;
      }
      // Anything else cuts the sequence short: it is dropped, and the
      // character counts on its own.
      state_ = State::Ground;
      Char(c);
      return;
  }
}

void KeyDecoder::EndCsi(char final) {
  if (mouseWanted_ && !alt_)
    if (const auto report = ParseSgrMouse(params_, final)) {
      keys_.push_back({{}, *report});
      return;
    }
  // A private marker (`CSI ? ... c`, `CSI ? flags u`) begins an answer of
  // the terminal, never a key.
  if (!params_.empty() && (params_[0] == '?' || params_[0] == '<' || params_[0] == '=' || params_[0] == '>')) return;
  const std::vector<int> n = Numbers(params_);
  Modifiers m = ModifiersOf(NumberAt(n, 1, 1));
  m.alt = m.alt || alt_;
  if (final == 'u') {
    Deliver(ProtocolKey(n[0], m, page_));
  } else if (final == '~') {
    if (n[0] == kModifyOtherKeys && n.size() >= 3) {
      Deliver(ProtocolKey(n[2], m, page_));
    } else if (const auto k = TildeKey(n[0])) {
      Deliver(NamedWith(*k, m));
    }
  } else if (const auto k = LetterKey(final)) {
    Deliver(NamedWith(*k, m));
  }
}

void KeyDecoder::EndSs3(char final) {
  Modifiers m = ModifiersOf(NumberAt(Numbers(params_), 0, 1));
  m.alt = m.alt || alt_;
  // The keypad in its application mode: ESC O p is 0 ... ESC O y is 9.
  constexpr std::string_view kKeypadFinals = "pqrstuvwxyjklmnoMX";
  constexpr std::string_view kKeypadChars = "0123456789*+,-./\r=";
  if (const std::size_t i = kKeypadFinals.find(final); i != std::string_view::npos) {
    Deliver(std::string(1, kKeypadChars[i]));
  } else if (final == 'R') {
    Deliver(NamedWith(NamedKey::F3, m));
  } else if (const auto k = LetterKey(final)) {
    Deliver(NamedWith(*k, m));
  }
}

void KeyDecoder::Key(NamedKey k) {
  switch (state_) {
    case State::Ground:
      Deliver(KeyBytesOf(k));
      return;
    case State::Esc:
      state_ = State::Ground;
      Deliver(AltKeyBytesOf(k));
      return;
    case State::Csi:
    case State::Ss3:
      state_ = State::Ground;
      Key(k);
      return;
  }
}

void KeyDecoder::OtherKey() { state_ = State::Ground; }

void KeyDecoder::Idle() {
  const State was = state_;
  state_ = State::Ground;
  switch (was) {
    case State::Ground:
      return;
    case State::Esc:
      // Two quick presses of ESC are two ESCs, never an Alt+ESC that
      // a prompt would take as two characters.
      if (alt_) Deliver(std::string(1, char(kEsc)));
      Deliver(std::string(1, char(kEsc)));
      return;
    case State::Csi:
    case State::Ss3:
      // ESC [ or ESC O with nothing after it: the user typed Alt+[ or
      // Alt+O (Alt+Shift+o).
      if (params_.empty()) Deliver(AltKeyBytesOfChar(was == State::Csi ? U'[' : U'o'));
      return;
  }
}

}  // namespace alg
