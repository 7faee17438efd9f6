// The one writer of column files: plain text, CR LF line ends, fixed and
// exponent fields from column_format.h.
//
// The text goes to a temporary file in the target's folder and replaces the
// target only on Commit, so a failed or abandoned write leaves the previous
// file untouched. Destroying an uncommitted ColumnFile removes the temporary.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace hhlab {

class ColumnFile {
 public:
  ColumnFile() = default;
  // Opens a temporary in path's folder. Throws an Input Error when path names
  // something that is not a regular file (a folder, a pipe, a device), an IO
  // Error naming path when the folder cannot take a new file.
  explicit ColumnFile(std::string path);
  ~ColumnFile();
  ColumnFile(ColumnFile&& other) noexcept;
  ColumnFile& operator=(ColumnFile&& other) noexcept;
  ColumnFile(const ColumnFile&) = delete;
  ColumnFile& operator=(const ColumnFile&) = delete;

  // Fields; a write failure throws an IO Error naming the target.
  ColumnFile& Fixed(double value, int width, int decimals);
  ColumnFile& Exp(double value, int width);
  ColumnFile& Text(std::string_view text);
  ColumnFile& Blank() { return Text(" "); }
  void EndLine() { Text("\r\n"); }

  // Closes the temporary and renames it over the target. Throws an IO Error
  // (and removes the temporary) when that fails.
  void Commit();
  // Closes the temporary without renaming it: all of it is on disk, the
  // target is untouched, and temporaryPath() can be read back. Commit or
  // Abandon follow. Throws an IO Error (and removes the temporary) when the
  // text could not all be written. Writers of several files close them all
  // before they commit any.
  void Close();
  // Closes and removes the temporary; the target keeps its previous content.
  void Abandon() noexcept;

  bool IsOpen() const { return file_ != nullptr; }
  // The target, and the temporary until Commit or Abandon.
  const std::string& path() const { return path_; }
  const std::string& temporaryPath() const { return tmpPath_; }

 private:
  std::string path_;
  std::string tmpPath_;
  std::FILE* file_ = nullptr;
};

// Writes lines (each ended by CR LF) to path through a ColumnFile.
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace hhlab
