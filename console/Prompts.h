// The yes/no question before a file is replaced, and the dialog that saves
// the patterns. Both draw their boxes straight on the screen and leave
// them there; the caller repaints.
#pragma once

#include <string>
#include <string_view>

#include "console/Device.h"
#include "console/Program.h"

namespace alg {

// Whether anything of that name exists (a file of any permissions, a
// folder, a link), so that no save goes over an existing name without the
// user being asked first. A name is found without regard to letter case,
// as loads and saves find it: "ABC.pad" exists when "abc.PAD" does (two
// or more such names and none as written: no). Opens nothing.
bool FileExists(const std::string& name);

// What a failed save's run-time error code means, in Portuguese for the
// screen, ASCII only and at most 22 characters ("acesso negado", "disco
// cheio"); empty for a code the program does not raise.
std::string_view SaveErrorWords(int code);

// The framed question "OVERWRITE <name> ? (S/N)": a single-line box on
// the absolute corners (left, top)-(right, bottom), the question from
// column textColumn of its first interior row, name shown as the code
// page 437 text it is. Waits for S or N in either case, or Enter; true
// for S, Enter and N mean no. Other keys are ignored, an extended key
// with its scan code (Delete, 0 and 83, is no S).
bool ConfirmOverwrite(Console& c, int left, int top, int right, int bottom, int textColumn,
                      std::string_view name);

// The dialog " Salve padrao no arquivo ": asks a base name of one to
// eight characters without a dot (anything else just clears the line),
// appends ext, asks before replacing an existing file and saves the
// PatternSet under that name. It returns only once the file is written: a
// refused overwrite asks for a name again, and so does a save that fails
// (its message, with the error code, waits for a key first), so the
// patterns just drawn are never thrown away: "Erro ao gravar NAME
// (codigo 5: acesso negado)", in a box wide enough for it. The typed name is code page
// 437 text; the file system gets it as UTF-8.
void SavePatternsDialog(Program& p, std::string_view ext);

}  // namespace alg
