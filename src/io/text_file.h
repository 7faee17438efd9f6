// Whole-file reading for the readers of parameter files and samples: they
// scan the text in memory, so a reader never depends on how a stream reports
// the end of a file or a stray NUL byte.
#pragma once

#include <string>

namespace hhlab {

// The bytes of the file at path. Throws an IO Error naming the file when it
// cannot be opened or read (a missing file, a folder, an empty name).
std::string ReadTextFile(const std::string& path);

}  // namespace hhlab
