// Whole-file reading for the readers of parameter files and samples: they
// scan the text in memory, so a reader never depends on how a stream reports
// the end of a file or a stray NUL byte.
#pragma once

#include <cstddef>
#include <string>

namespace hhlab {

// Larger files are refused: parameter files and recordings are small, and a
// mistaken name (a disk image, a log) should fail, not exhaust memory.
inline constexpr size_t kMaxTextFileBytes = size_t{256} << 20;

// The bytes of the file at path. Throws an Input Error naming the file when
// the name leads to no readable regular file (a missing file, a folder, a
// device or pipe, an empty name) or to one over maxBytes, an IO Error when
// reading the open file fails.
std::string ReadTextFile(const std::string& path, size_t maxBytes = kMaxTextFileBytes);

}  // namespace hhlab
