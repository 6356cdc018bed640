#include "console/TooSmallNotice.h"

#include <cstddef>
#include <sstream>

#include "console/ScreenTexts.h"

namespace alg {

std::vector<std::string> TooSmallNotice(int cols, int rows, Language language) {
  // Plain ASCII in every language: the lines go to the terminal as they
  // are, wrapped and centred by their length in bytes.
  std::string text(Tr(language, TextId::TooSmall));
  text.replace(text.find("{}"), 2, std::to_string(cols) + "x" + std::to_string(rows));
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word, line;
  const std::size_t width = cols < 1 ? 1 : std::size_t(cols);
  while (words >> word) {
    if (word.size() > width) word.resize(width);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  if (rows >= 1 && lines.size() > std::size_t(rows)) lines.resize(std::size_t(rows));
  return lines;
}

}  // namespace alg
