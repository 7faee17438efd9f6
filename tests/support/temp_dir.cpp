/*
 * Gives each TempDir a newly created, randomly named folder under the system temporary directory.
 * Tests write and list files there, and the destructor removes the folder with everything in it.
 * ReadAll and SplitCrLfLines read back and split what was written.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace hhlab::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device entropy;
  // create_directory returns false when the name already exists, so a collision draws a new random
  // name. After 16 collisions construction throws.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path p = fs::temp_directory_path() / ("hhlab-test-" + std::to_string(entropy()));
    if (fs::create_directory(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  // The error_code overload keeps remove_all from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::Write(std::string_view name, std::string_view text) const {
  const std::string file = File(name);
  std::ofstream out(file, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return file;
}

std::vector<std::string> TempDir::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> SplitCrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  // from stops just after the last CR LF, so any remaining text is an unterminated last line. That
  // line is reported as a failure and left out of the result.
  EXPECT_EQ(from, text.size()) << "every line ends with CR LF";
  return lines;
}

}  // namespace hhlab::test
