// The file picker: the current directory's files of one extension in a
// framed list at the top of the screen ("Arquivos Disponiveis"), one of
// them chosen with the arrow keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Device.h"

namespace alg {

// A listed name has at most this many characters on the screen (eight, a
// dot and three), and the list box shows at most this many names at a
// time (more scroll through it).
constexpr int kPickerSlot = 12;
constexpr int kPickerMaxFiles = 20;

// One file found by the directory search.
struct FoundFile {
  std::string name;   // the name as the file system has it, for opening
  std::string shown;  // the same name in code page 437, as the list shows it
};

// The name as text of the screen's code page (437 unless its language
// asks for another) when it can be shown whole in a slot: valid UTF-8,
// every character with a glyph in the page, at most 12 of them.
// Otherwise none.
std::optional<std::string> ShownName(std::string_view fileSystemName, CodePage page = CodePage::Cp437);

// The directory search: the ordinary files of the current directory (no
// directories, no hidden dot-files) whose extension is ext without regard
// to letter case, all of them, their names in byte order. The extension
// is the text after the last dot, as for every file's kind
// (DataKindOfName), so "A.B.RED" is listed for ".RED"; a name ShownName
// cannot show is left out. An error of the search ends the list.
std::vector<FoundFile> FindFiles(std::string_view ext, CodePage page = CodePage::Cp437);

// Clears the screen, lists the files FindFiles(ext) reports and lets the
// user pick one: Up and Down (or H and P) move the red bar, wrapping at
// either end; Enter returns the highlighted file's name as the file system
// has it; ESC returns the empty text. With more than 20 files the box
// keeps 20 rows and scrolls: past its first or last row the arrows bring
// the next name in, PgUp and PgDn (or I and Q) move by 20, and a ↑ or ↓ on
// its right edge shows where more names lie. With no file, the box says
// "Nenhum" and only Enter leaves it, with the empty text. The picker stays
// on the screen.
std::string PickFile(Console& c, std::string_view ext);

}  // namespace alg
