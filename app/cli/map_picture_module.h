// The entry point of the picture module (picture/map_png.cpp), which the
// command line opens with dlopen when hhlab map --png asks for a picture.
#pragma once

#include <cstddef>

#include "analyses/us_map.h"

namespace hhlab::cli {

inline constexpr const char* kPictureModuleFile = "hhlab-map-png.so";
inline constexpr const char* kPictureEntry = "hhlab_write_map_png";

// What the entry returns: drawn, or the kind of error its message names.
inline constexpr int kPictureDrawn = 0;
inline constexpr int kPictureInputError = 1;
inline constexpr int kPictureIOError = 2;

// Draws `map` into the picture file `path`; on failure writes the error's
// message, cut to size - 1 characters, into `message`.
using PictureEntry = int (*)(const USMapSettings* m, const USMap* map, const char* path, char* message,
                             std::size_t size);

}  // namespace hhlab::cli
