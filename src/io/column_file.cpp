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

// A temporary name beside the target that no other writer picks: random
// suffixes, created exclusively ("x"), a few attempts.
std::FILE* CreateTemporary(const std::string& path, std::string& tmpPath) {
  std::random_device entropy;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string suffix = ".tmp";
    for (unsigned v = entropy(), i = 0; i < 8; ++i, v >>= 4) suffix.push_back(kHex[v & 15u]);
    tmpPath = path + suffix;
    if (std::FILE* f = std::fopen(tmpPath.c_str(), "wbx")) return f;
    if (errno != EEXIST) break;
  }
  tmpPath.clear();
  return nullptr;
}

}  // namespace

ColumnFile::ColumnFile(std::string path) : path_(std::move(path)) {
  if (path_.empty()) throw IOError("No output file name given");
  std::error_code ec;
  if (std::filesystem::is_directory(path_, ec)) throw IOError("Is a folder, not a file", path_);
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

void ColumnFile::Commit() {
  if (!file_) throw IOError("Output file is not open", path_);
  const bool written = std::ferror(file_) == 0;
  const bool closed = std::fclose(std::exchange(file_, nullptr)) == 0;
  std::error_code ec;
  if (written && closed) std::filesystem::rename(tmpPath_, path_, ec);
  if (!written || !closed || ec) {
    std::filesystem::remove(tmpPath_, ec);
    tmpPath_.clear();
    throw IOError("Cannot write file", path_);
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
