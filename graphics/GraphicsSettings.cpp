/*
 * Maps adapter names to enum values and back through one table, and fills the settings from
 * environment variables. The variable lookup is passed in as a function, so the same rules can run
 * on other values than the process environment; the shorter overload supplies std::getenv. An
 * unset variable leaves its setting untouched.
 */
#include "graphics/GraphicsSettings.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace alg {
namespace {

constexpr std::array<std::pair<const char*, AdapterChoice>, 6> kChoices = {{
    {"auto", AdapterChoice::Auto},
    {"kitty", AdapterChoice::Kitty},
    {"sixel", AdapterChoice::Sixel},
    {"cells", AdapterChoice::Cells},
    {"blocks", AdapterChoice::Blocks},
    {"none", AdapterChoice::None},
}};

}  // namespace

std::optional<AdapterChoice> ParseAdapterChoice(std::string_view name) {
  for (const auto& [text, choice] : kChoices)
    if (name == text) return choice;
  return std::nullopt;
}

const char* AdapterChoiceName(AdapterChoice choice) {
  for (const auto& [text, c] : kChoices)
    if (c == choice) return text;
  // Reached only by a value outside the table, such as one cast from an integer.
  return "auto";
}

std::string ReadGraphicsEnvironment(GraphicsSettings& settings, const GetEnvironment& getenv) {
  std::string message;
  if (const char* dir = getenv(kGraphicsDirVariable); dir && *dir) settings.driverDir = dir;
  if (const char* name = getenv(kGraphicsVariable); name && *name) {
    if (auto choice = ParseAdapterChoice(name))
      settings.adapter = *choice;
    else
      message = std::string(kGraphicsVariable) + "=" + name + " is not one of auto, kitty, sixel, cells, blocks, none";
  }
  // Unlike the two above, an empty TERM is taken too and replaces the term already held.
  if (const char* term = getenv("TERM")) settings.term = term;
  return message;
}

std::string ReadGraphicsEnvironment(GraphicsSettings& settings) {
  return ReadGraphicsEnvironment(settings, [](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace alg
