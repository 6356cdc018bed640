#include "console/Prompts.h"

#include <sys/stat.h>

#include "console/Frames.h"

namespace alg {

bool FileExists(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

bool ConfirmOverwrite(Console& c, int left, int top, int right, int bottom, int textColumn,
                      std::string_view name) {
  Screen& s = c.screen;
  SetWindow(s, left, top, right, bottom);
  DrawFrame(s, "", FrameStyles[0], 0x1F, 0x1F);
  s.attr = 0x1F;
  ClearWindow(s);
  GotoXY(s, textColumn, 1);
  Write(s, "OVERWRITE ");
  Write(s, name);
  Write(s, " ? (S/N)");
  s.attr = 0x11;
  ClearToEol(s);
  uint8_t key = 0;
  do {
    key = UpCase(ReadKey(c));
  } while (key != 13 && key != 'N' && key != 'S');
  return key == 'S';
}

}  // namespace alg
