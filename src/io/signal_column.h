// One column of a text column file (hhlab's own outputs, a recording
// exported as text): the signal that `hhlab stats` summarises.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hhlab {

// The numbers in column `column` (1-based) of the text, in line order.
// Fields are separated by blanks, tabs, commas or semicolons; the decimal
// point is "." whatever the locale. Blank lines and lines starting with '#'
// or "//" are skipped, and so are lines before the first one that holds a
// number in that column (a header). Throws an input Error with `file` and the
// line for a later line without a finite number there, for a column < 1, and
// when no line holds one.
std::vector<double> ParseSignalColumn(std::string_view text, int column, const std::string& file);

// The same on a file (ReadTextFile's errors for a file that cannot be read).
std::vector<double> ReadSignalColumn(const std::string& path, int column);

}  // namespace hhlab
