// Hershey fonts in the .jhf format of hershey-fonts-data: one glyph per character 32..127.
#pragma once

#include "glyph_shapes.h"

#include <array>
#include <optional>
#include <string>

namespace glyphs {

// A .jhf file as glyph shapes in the tables' orientation: y flipped so that it grows upwards
// from the base line (Hershey's y = 9), and x moved so that the left bearing is at 0.
struct HersheyFont {
    std::array<Shape, 96> glyphs; // characters 32..127
};

// Reads a .jhf file: each glyph is a 5-character number, a 3-digit vertex count, then that many
// pairs of characters (continued on following lines when a line ends early); a pair is a point
// (each character minus 'R'), " R" lifts the pen, and the first pair is the left and right
// bearing. Returns nothing and sets error when the file cannot be read or is malformed.
std::optional<HersheyFont> readHersheyFont(const std::string& path, std::string& error);

} // namespace glyphs
