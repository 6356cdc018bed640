#include "console/FilePicker.h"

#include <algorithm>
#include <limits>

#include "base/FileNames.h"
#include "base/Files.h"
#include "console/Cp437.h"
#include "console/Frames.h"
#include "console/KeyBytes.h"
#include "console/ScreenTexts.h"

namespace alg {
namespace {

// Decodes one UTF-8 character at text[i], moving i past it; none for a
// malformed, overlong or surrogate sequence.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return uint8_t(text[k]); };
  const uint8_t lead = byte(i);
  int extra = 0;
  char32_t u = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    u = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    u = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    u = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (i + std::size_t(extra) >= text.size()) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const uint8_t b = byte(i + std::size_t(k));
    if ((b & 0xC0) != 0x80) return std::nullopt;
    u = (u << 6) | (b & 0x3F);
  }
  // Indexed by extra: the lowest value that needs that length. C0 80 decodes to 0 with extra = 1,
  // below 0x80, so it is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (u < kSmallest[extra] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return std::nullopt;
  i += std::size_t(extra) + 1;
  return u;
}

// "*." + ext: the name's last extension is ext, letters in any case (the
// one rule of DataFileExtension).
bool ExtensionMatches(std::string_view name, std::string_view ext) {
  return name.find('.') != 0 && SameNameIgnoringCase(DataFileExtension(name), ext);
}

// The list box's right edge, and the arrows that take its place beside
// the first and last rows where more names lie above or below.
constexpr uint8_t kFrameRight = FrameStyles[1][4];
constexpr uint8_t kArrowUpGlyph = 0x18, kArrowDownGlyph = 0x19;

// The bar of name i: one row inside the list box, columns 24..43.
void SetBar(Screen& s, int i) { SetWindow(s, 24, i + 2, 43, i + 2); }

// The names of a list longer than the box, from name top (1-based) on,
// with the frame's arrows where more lie above or below.
void DrawScrolledNames(Screen& s, const std::vector<FoundFile>& files, int top) {
  const int n = int(files.size());
  SetWindow(s, 23, 3, 44, kPickerMaxFiles + 2);
  s.attr = kWhiteOnBlue;
  ClearWindow(s);
  for (int i = 0; i < kPickerMaxFiles; ++i) {
    const int index = top - 1 + i;
    const FoundFile& file = files[std::size_t(index)];
    GotoXY(s, 1, i + 1);
    Write(s, std::string(std::size_t(17 - int(file.shown.size())), ' '));
    Write(s, file.shown);
  }
  SetWindow(s, 1, 1, 80, 25);
  GotoXY(s, 45, 3);
  WriteChar(s, top > 1 ? kArrowUpGlyph : kFrameRight);
  GotoXY(s, 45, kPickerMaxFiles + 2);
  WriteChar(s, top + kPickerMaxFiles - 1 < n ? kArrowDownGlyph : kFrameRight);
}

void DrawBar(Screen& s, const FoundFile& file, int i, bool highlighted) {
  SetBar(s, i);
  s.attr = highlighted ? 0x4E : kWhiteOnBlue;
  ClearWindow(s);
  // Right-aligned: the name's last character in column 39.
  Write(s, std::string(std::size_t(16 - int(file.shown.size())), ' '));
  Write(s, file.shown);
  if (highlighted) {
    s.attr = 0x44;
    ClearToEol(s);
  }
}

// More files than the box has rows: the box keeps its 20 rows (down to
// row 24) and the names scroll through it, the bar on a row of the box.
std::string PickFromScrolledList(Console& c, const std::vector<FoundFile>& files) {
  Screen& s = c.screen;
  const int n = int(files.size());
  const int rows = kPickerMaxFiles;
  SetWindow(s, 22, 1, 45, rows + 4);
  DrawFrame(s, Tr(s, TextId::PickerTitle), FrameStyles[1], kWhiteOnBlue, kWhiteOnBlue);
  s.attr = kWhiteOnBlue;
  ClearWindow(s);
  int top = 1, current = 1;  // the first name shown, the highlighted one
  DrawScrolledNames(s, files, top);
  DrawBar(s, files[0], 1, true);
  for (;;) {
    uint8_t key = 0;
    do {
      key = ReadKey(c);
    } while (key != kEnter && key != kEsc && key != kScanUp && key != kScanDown && key != kScanPageUp &&
             key != kScanPageDown);
    if (key == kEnter) return files[std::size_t(current - 1)].name;
    if (key == kEsc) return {};
    const int oldTop = top;
    DrawBar(s, files[std::size_t(current - 1)], current - top + 1, false);
    if (key == kScanUp) {
      current = current == 1 ? n : current - 1;
    } else if (key == kScanDown) {
      current = current == n ? 1 : current + 1;
    } else if (key == kScanPageUp) {
      current = std::max(1, current - rows);
      top = std::max(1, top - rows);
    } else {
      current = std::min(n, current + rows);
      top = std::min(n - rows + 1, top + rows);
    }
    top = std::clamp(top, std::max(1, current - rows + 1), current);
    if (top != oldTop) DrawScrolledNames(s, files, top);
    DrawBar(s, files[std::size_t(current - 1)], current - top + 1, true);
  }
}

}  // namespace

std::optional<std::string> ShownName(std::string_view fileSystemName, CodePage page) {
  std::string shown;
  std::size_t i = 0;
  while (i < fileSystemName.size()) {
    const std::optional<char32_t> u = NextUtf8(fileSystemName, i);
    if (!u) return std::nullopt;
    const std::optional<uint8_t> glyph = ByteOf(page, *u);
    if (!glyph) return std::nullopt;
    shown += char(*glyph);
    if (int(shown.size()) > kPickerSlot) return std::nullopt;
  }
  return shown;
}

std::vector<FoundFile> FindFiles(std::string_view ext, CodePage page) {
  const auto listed = [&](std::string_view name) {
    return !name.empty() && name[0] != '.' && ExtensionMatches(name, ext) && ShownName(name, page).has_value();
  };
  std::vector<std::string> names = RegularFilesIn(".", std::numeric_limits<std::size_t>::max(), listed);
  // std::string compares its bytes as unsigned: byte order.
  std::sort(names.begin(), names.end());
  std::vector<FoundFile> found;
  for (std::string& name : names) {
    std::string shown = *ShownName(name, page);
    found.push_back(FoundFile{std::move(name), std::move(shown)});
  }
  return found;
}

std::string PickFile(Console& c, std::string_view ext) {
  Screen& s = c.screen;
  s.attr = 0x0F;
  SetWindow(s, 1, 1, 80, 25);
  ClearWindow(s);

  const std::vector<FoundFile> files = FindFiles(ext, s.codePage);
  const int n = int(files.size());

  if (n == 0) {
    SetWindow(s, 22, 1, 45, 5);
    DrawFrame(s, Tr(s, TextId::PickerTitle), FrameStyles[1], kWhiteOnBlue, kWhiteOnBlue);
    s.attr = kWhiteOnBlue;
    ClearWindow(s);
    WriteLn(s);
    Write(s, Tr(s, TextId::PickerNone));
    s.attr = 0x11;
    ClearToEol(s);
    while (ReadKey(c) != kEnter) {
    }
    return {};
  }

  if (n > kPickerMaxFiles) return PickFromScrolledList(c, files);

  SetWindow(s, 22, 1, 45, n + 4);
  DrawFrame(s, Tr(s, TextId::PickerTitle), FrameStyles[1], kWhiteOnBlue, kWhiteOnBlue);
  s.attr = kWhiteOnBlue;
  ClearWindow(s);
  WriteLn(s);
  for (const FoundFile& file : files) {
    Write(s, std::string(std::size_t(17 - int(file.shown.size())), ' '));
    Write(s, file.shown);
    WriteLn(s);
  }

  int16_t current = 1;
  DrawBar(s, files[0], current, true);
  for (;;) {
    uint8_t key = 0;
    do {
      key = ReadKey(c);
    } while (key != kEnter && key != kEsc && key != kScanUp && key != kScanDown);
    if (key == kEnter) return files[std::size_t(current - 1)].name;
    if (key == kEsc) return {};
    DrawBar(s, files[std::size_t(current - 1)], current, false);
    if (key == kScanUp)
      current = current == 1 ? int16_t(n) : int16_t(current - 1);
    else
      current = current == n ? int16_t(1) : int16_t(current + 1);
    DrawBar(s, files[std::size_t(current - 1)], current, true);
  }
}

}  // namespace alg
