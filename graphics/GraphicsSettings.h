// The graphics screen's settings: where its font files live and which way
// of showing pictures to use. Both come from the environment and the
// command line (--graphics-dir DIR, --graphics=NAME).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace alg {

constexpr char kDefaultGraphicsDir[] = "/usr/share/hershey-fonts";  // Debian's hershey-fonts-data
constexpr char kGraphicsDirVariable[] = "ALGARISMOS_GRAPHICS_DIR";
constexpr char kGraphicsVariable[] = "ALGARISMOS_GRAPHICS";

// auto: the best the terminal offers; kitty, sixel: those protocols;
// cells: braille characters; blocks: half blocks; none: no graphics.
enum class AdapterChoice { Auto, Kitty, Sixel, Cells, Blocks, None };

struct GraphicsSettings {
  std::string driverDir = kDefaultGraphicsDir;  // the font files' folder
  AdapterChoice adapter = AdapterChoice::Auto;
  std::string term;  // the terminal's type (TERM): "dumb" cannot, "linux" gets blocks
};

// "auto", "kitty", "sixel", "cells", "blocks", "none"; nothing else.
std::optional<AdapterChoice> ParseAdapterChoice(std::string_view name);
const char* AdapterChoiceName(AdapterChoice choice);

using GetEnvironment = std::function<const char*(const char*)>;

// Takes ALGARISMOS_GRAPHICS_DIR, ALGARISMOS_GRAPHICS and TERM into the
// settings. A value that is not understood leaves its setting as it was
// and is named in the returned message (empty when all is well).
std::string ReadGraphicsEnvironment(GraphicsSettings& settings, const GetEnvironment& getenv);
std::string ReadGraphicsEnvironment(GraphicsSettings& settings);

}  // namespace alg
