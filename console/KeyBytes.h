// What a key pressed at the terminal gives the program: the PC's key
// bytes. A plain character is its code page 437 byte; an extended key is
// 0 and then its scan code. Knows nothing of the terminal library: the
// terminal device names its keys with NamedKey.
#pragma once

#include <cstdint>
#include <string>

#include "console/Cp437.h"

namespace alg {

// The keys beyond plain characters that the program knows.
enum class NamedKey {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Enter,  // the keypad's Enter
  Backspace,
  BackTab,  // Shift+Tab
  Centre,   // the keypad's 5 without NumLock
};

// The bytes of a named key: Enter 13, Backspace 8, every other key 0 and
// its scan code (Up 72, Down 80, Left 75, Right 77, Home 71, End 79,
// PgUp 73, PgDn 81, Insert 82, Delete 83, F1-F10 59-68, F11 133, F12 134,
// Shift+Tab 15, keypad 5 76).
std::string KeyBytesOf(NamedKey k);

// The bytes of a typed character. Control characters are their own byte
// (Tab 9, Enter and Ctrl+M 13, ESC 27, Ctrl+C 3), except that DEL (what
// most terminals send for Backspace) gives 8 like Backspace, and NUL
// (Ctrl+Space) gives 0 and 3 as on the PC. Any other character gives its
// byte in the screen's code page (437 unless the screens' language asks
// for another), or nothing when the page has no such letter; the glyphs
// of the control bytes (arrows, smileys) cannot be typed.
std::string KeyBytesOfChar(char32_t c, CodePage page = CodePage::Cp437);

// The bytes of a key pressed with Alt held: 0 and the PC's Alt scan code
// (Alt+Q..P 16..25, Alt+A..L 30..38, Alt+Z..M 44..50, Alt+1..9, 0
// 120..129, Alt+- 130, Alt+= 131, the punctuation keys and ESC,
// Backspace, Tab and Enter as the enhanced keyboard gives them). Shift makes no
// difference (Alt+X is Alt+x, Alt+! is Alt+1 on a US layout). Empty for a
// character that has no Alt code: the PC's keyboard gives nothing then;
// empty too for Alt+], whose scan code 27 would act as ESC.
std::string AltKeyBytesOfChar(char32_t c);
// The same for a named key (Alt+Up 152, Alt+F1 104, ...); empty where the
// PC has none.
std::string AltKeyBytesOf(NamedKey k);

// Key bytes the screens and the device know by name.
constexpr uint8_t kExtendedKey = 0;  // the first byte of an extended key
constexpr uint8_t kCtrlC = 3;        // the device ends the program on it
constexpr uint8_t kCtrlZ = 26;       // the device suspends the program on it
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kDel = 127;  // what most terminals send for Backspace
// The arrows' scan codes, the second byte of an extended key. They are
// also the bytes of the capitals H, P, K and M, which therefore act as
// the arrows wherever the screens accept them.
constexpr uint8_t kScanUp = 72;     // 'H'
constexpr uint8_t kScanLeft = 75;   // 'K'
constexpr uint8_t kScanRight = 77;  // 'M'
constexpr uint8_t kScanDown = 80;   // 'P'
constexpr uint8_t kScanShiftTab = 15;
// The other keys of the editing block and the keypad's 5 without NumLock.
constexpr uint8_t kScanHome = 71;      // 'G'
constexpr uint8_t kScanPageUp = 73;    // 'I'
constexpr uint8_t kScanCentre = 76;    // 'L'
constexpr uint8_t kScanEnd = 79;       // 'O'
constexpr uint8_t kScanPageDown = 81;  // 'Q'
constexpr uint8_t kScanInsert = 82;    // 'R'
constexpr uint8_t kScanDelete = 83;    // 'S'

}  // namespace alg
