#include "io/column_file.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "core/error.h"
#include "io/column_format.h"

namespace hhlab {

namespace {

// A temporary in the target's folder (a rename never crosses file systems)
// that no other writer picks: a short fixed prefix and a random part, created
// exclusively ("x": never through a planted link, never over another file), a
// few attempts. The name does not grow with the target's, so a target whose
// name is as long as the file system allows still gets a temporary.
std::FILE* CreateTemporary(const std::string& path, std::string& tmpPath) {
  std::random_device entropy;
  static constexpr char kHex[] = "0123456789abcdef";
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name = ".hhlab-";
    for (int word = 0; word < 2; ++word)
      for (unsigned v = entropy(), i = 0; i < 8; ++i, v >>= 4) name.push_back(kHex[v & 15u]);
    name += ".tmp";
    tmpPath = (folder / name).string();
    if (std::FILE* f = std::fopen(tmpPath.c_str(), "wbx")) return f;
    if (errno != EEXIST) break;
  }
  tmpPath.clear();
  return nullptr;
}

}  // namespace

ColumnFile::ColumnFile(std::string path) : path_(std::move(path)) {
  if (path_.empty()) throw IOError("No output file name given");
  // The rename at the end would put a regular file in place of whatever the
  // name holds: a folder, a pipe another program reads, a device node. Only a
  // regular file (or a link to one) is replaced.
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path_, ec);
  if (std::filesystem::is_directory(status)) throw InputError("Is a folder, not a file", path_);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw InputError("Exists and is not a regular file (a pipe or a device?); not replaced", path_);
  file_ = CreateTemporary(path_, tmpPath_);
  if (!file_) throw IOError("Cannot create file", path_);
}

ColumnFile::~ColumnFile() { Abandon(); }

ColumnFile::ColumnFile(ColumnFile&& other) noexcept
    : path_(std::move(other.path_)), tmpPath_(std::move(other.tmpPath_)), file_(std::exchange(other.file_, nullptr)) {}

ColumnFile& ColumnFile::operator=(ColumnFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    path_ = std::move(other.path_);
    tmpPath_ = std::move(other.tmpPath_);
    file_ = std::exchange(other.file_, nullptr);
  }
  return *this;
}

ColumnFile& ColumnFile::Fixed(double value, int width, int decimals) {
  return Text(FormatFixed(value, width, decimals));
}

ColumnFile& ColumnFile::Exp(double value, int width) { return Text(FormatExp(value, width)); }

ColumnFile& ColumnFile::Text(std::string_view text) {
  if (!file_) throw IOError("Output file is not open", path_);
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    Abandon();
    throw IOError("Cannot write file", path_);
  }
  return *this;
}

void ColumnFile::Close() {
  if (!file_) {
    if (tmpPath_.empty()) throw IOError("Output file is not open", path_);
    return;  // closed before
  }
  const bool written = std::ferror(file_) == 0;
  const bool closed = std::fclose(std::exchange(file_, nullptr)) == 0;
  if (!written || !closed) {
    Abandon();
    throw IOError("Cannot write file (is the disk full?)", path_);
  }
}

void ColumnFile::Commit() {
  Close();
  std::error_code ec;
  std::filesystem::rename(tmpPath_, path_, ec);
  if (ec) {
    Abandon();
    throw IOError("Cannot write file: " + ec.message(), path_);
  }
  tmpPath_.clear();
}

void ColumnFile::Abandon() noexcept {
  if (file_) std::fclose(std::exchange(file_, nullptr));
  if (!tmpPath_.empty()) {
    std::error_code ec;
    std::filesystem::remove(tmpPath_, ec);
    tmpPath_.clear();
  }
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
  ColumnFile f(path);
  for (const std::string& line : lines) {
    f.Text(line);
    f.EndLine();
  }
  f.Commit();
}

}  // namespace hhlab
