// The picture of a map for hhlab map --png: drawn by the window's bubble
// chart in builds with the Qt workbench (picture/map_png.cpp), refused
// without it (picture/no_png.cpp).
#pragma once

#include <string>

#include "analyses/us_map.h"

namespace hhlab::cli {

// Throws an input Error without the workbench, an IO Error when the file
// cannot be written.
void WriteMapPng(const USMapSettings& m, const USMap& map, const std::string& path);

}  // namespace hhlab::cli
