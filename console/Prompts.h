// The yes/no question before a file is replaced, and the dialog that saves
// the patterns. Both draw their boxes straight on the screen and leave
// them there; the caller repaints.
#pragma once

#include <string>
#include <string_view>

#include "console/Device.h"

namespace alg {

// Whether a file of that name exists, whatever its permissions: a save
// replaces even a read-only file, so the user is asked about every
// existing one. Opens nothing.
bool FileExists(const std::string& name);

// The framed question "OVERWRITE <name> ? (S/N)": a single-line box on
// the absolute corners (left, top)-(right, bottom), the question from
// column textColumn of its first interior row, name shown as the code
// page 437 text it is. Waits for S or N in either case, or Enter; true
// for S, Enter and N mean no. Other keys are ignored.
bool ConfirmOverwrite(Console& c, int left, int top, int right, int bottom, int textColumn,
                      std::string_view name);

}  // namespace alg
