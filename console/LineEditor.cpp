#include "console/LineEditor.h"

#include "console/KeyBytes.h"

namespace alg {

std::string ReadLine(Console& c, uint8_t maxLen) {
  Screen& s = c.screen;
  std::string text;
  int16_t count = 0;
  // Where the next character is echoed, window-relative.
  int x = CursorColumn(s);
  const int y = CursorRow(s);
  for (;;) {
    const uint8_t key = ReadKey(c);
    if (key == kEsc || key == kEnter) break;
    if (key == kExtendedKey) {
      // An arrow or a function key, its scan code with it: no character.
      ReadKey(c);
      continue;
    }
    if (key == kBackspace) {
      if (count > 0) {
        text.pop_back();
        --count;
        --x;
        GotoXY(s, x, y);
        WriteChar(s, ' ');
        GotoXY(s, x, y);
      }
    } else if (key < 0x20 || key == kDel) {
      // A control byte would stand in the text unseen, or as a glyph no
      // key shows: it is left out.
    } else if (count < maxLen) {
      text += char(key);
      GotoXY(s, x, y);
      WriteChar(s, key);
      ++count;
      ++x;
    }
  }
  return text;
}

}  // namespace alg
