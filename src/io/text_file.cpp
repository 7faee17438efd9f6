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

std::string ReadTextFile(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) throw IOError("No file name given");
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) throw IOError("Cannot open file: it does not exist", path);
  if (fs::is_directory(status)) throw IOError("Is a folder, not a file", path);
  // A device or a pipe may never end.
  if (!fs::is_regular_file(status)) throw IOError("Not a regular file", path);
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) throw IOError("Cannot open file", path);
  std::string text;
  char buffer[1 << 14];
  for (;;) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
    text.append(buffer, n);
    if (text.size() > kMaxTextFileBytes) throw IOError("File too large to be a parameter or sample file", path);
    if (n < sizeof buffer) break;
  }
  if (std::ferror(f.get())) throw IOError("Cannot read file", path);
  return text;
}

}  // namespace hhlab
