// The notice both terminal layers, the text one and the graphics one,
// show instead of the screen while the terminal is too small for it.
#pragma once

#include <string>
#include <vector>

#include "base/Language.h"

namespace alg {

// The notice shown instead of the screen while the terminal has fewer
// than 80 columns or 25 rows: word-wrapped lines of at most cols
// characters (at most rows lines), in the screens' language.
std::vector<std::string> TooSmallNotice(int cols, int rows, Language language = Language::Classic);

}  // namespace alg
