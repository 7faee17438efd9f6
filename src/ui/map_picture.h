// The bubble chart of a computed map as a picture file, drawn by the map
// window's own chart, for front ends without a window (hhlab map --png).
#pragma once

#include <string>

#include "analyses/us_map.h"

namespace hhlab::ui {

// Draws the points of `map` (computed with the settings m) at 800 x 600
// pixels into path, its format by the suffix (".png"). Needs a
// QApplication. Throws an IO Error when the file cannot be written.
void WriteMapPicture(const USMapSettings& m, const USMap& map, const std::string& path);

}  // namespace hhlab::ui
