#include "console/TooSmallNotice.h"

#include <cstddef>
#include <sstream>

namespace alg {

std::vector<std::string> TooSmallNotice(int cols, int rows) {
  std::ostringstream text;
  // Plain ASCII, as the program's other unaccented texts: the lines are
  // wrapped and centred by their length in bytes.
  text << "algarismos precisa de um terminal de pelo menos 80x25; este tem " << cols << 'x' << rows
       << ". Aumente a janela do terminal. Ctrl+C encerra o programa.";
  std::vector<std::string> lines;
  std::istringstream words(text.str());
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
