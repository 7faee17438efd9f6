#include "io/text_file.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/error.h"

namespace hhlab {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string ReadTextFile(const std::string& path, size_t maxBytes) {
  namespace fs = std::filesystem;
  // A name that leads to no readable file is a fault of the input that named
  // it; only a failure while reading an open file is the file system's.
  if (path.empty()) throw InputError("No file name given");
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) throw InputError("Cannot open file: it does not exist", path);
  if (fs::is_directory(status)) throw InputError("Is a folder, not a file", path);
  // A device or a pipe may never end.
  if (!fs::is_regular_file(status)) throw InputError("Not a regular file", path);
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) throw InputError("Cannot open file (no permission to read it?)", path);
  std::string text;
  char buffer[1 << 14];
  for (;;) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
    text.append(buffer, n);
    if (text.size() > maxBytes) throw InputError("File too large for what it should hold", path);
    if (n < sizeof buffer) break;
  }
  if (std::ferror(f.get())) throw IOError("Cannot read file", path);
  return text;
}

}  // namespace hhlab
