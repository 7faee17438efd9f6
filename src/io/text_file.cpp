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
  if (path.empty()) throw IOError("No file name given");
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw IOError("Is a folder, not a file", path);
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) throw IOError("Cannot open file", path);
  std::string text;
  char buffer[1 << 14];
  for (;;) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
    text.append(buffer, n);
    if (n < sizeof buffer) break;
  }
  if (std::ferror(f.get())) throw IOError("Cannot read file", path);
  return text;
}

}  // namespace hhlab
