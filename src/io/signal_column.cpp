/*
 * Pulls one numeric column out of text. ParseSignalColumn walks the text line by line, Field picks
 * the requested field and FiniteNumber turns it into a finite double. Lines before the first
 * number in that column count as a header, while a bad field after it throws with the line number.
 * ReadSignalColumn loads the file through ReadTextFile and hands its text to the parser.
 */
#include "io/signal_column.h"

#include <cmath>
#include <optional>

#include "core/error.h"
#include "core/number_text.h"
#include "io/text_file.h"

namespace hhlab {

namespace {

constexpr std::string_view kSeparators = " \t\r\v\f,;";

// Field `column` (1-based) of a line; empty when the line has fewer.
std::string_view Field(std::string_view line, int column) {
  // Walks field starts: for "1, 2;3" and column 2, the first field ends at 1, the next starts at
  // 3, and "2" is returned. The last field runs to the line's end.
  size_t pos = line.find_first_not_of(kSeparators);
  for (int k = 1; pos != std::string_view::npos; ++k) {
    const size_t end = line.find_first_of(kSeparators, pos);
    if (k == column) return line.substr(pos, end == std::string_view::npos ? end : end - pos);
    pos = end == std::string_view::npos ? end : line.find_first_not_of(kSeparators, end);
  }
  return {};
}

std::optional<double> FiniteNumber(std::string_view field) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  const std::optional<double> v = ParseDouble(field);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

}  // namespace

std::vector<double> ParseSignalColumn(std::string_view text, int column, const std::string& file) {
  if (column < 1) throw InputError("columns are counted from 1; column " + std::to_string(column) + " does not exist");
  std::vector<double> values;
  int lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // A final line without a newline sets pos to size + 1, ending the loop, and a trailing newline
    // adds no empty line.
    pos = end + 1;
    ++lineNo;
    const size_t first = line.find_first_not_of(kSeparators);
    if (first == std::string_view::npos || line[first] == '#' || line.substr(first, 2) == "//") continue;
    const std::string_view field = Field(line, column);
    const std::optional<double> v = FiniteNumber(field);
    if (v) {
      values.push_back(*v);
    } else if (!values.empty()) {
      throw InputError(field.empty() ? "expected a number in column " + std::to_string(column) + ", the line has fewer"
                                     : "expected a finite number in column " + std::to_string(column) + ", found \"" +
                                           std::string(field.substr(0, 40)) + "\"",
                       file, lineNo);
    }
  }
  if (values.empty()) throw InputError("no line holds a number in column " + std::to_string(column), file);
  return values;
}

std::vector<double> ReadSignalColumn(const std::string& path, int column) {
  return ParseSignalColumn(ReadTextFile(path), column, path);
}

}  // namespace hhlab
