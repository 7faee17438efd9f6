// A fresh folder for a test's files, removed with everything in it when the
// test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hhlab::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Full name of a file in the folder.
  std::string File(std::string_view name) const { return (path_ / name).string(); }
  // Writes text (bytes as given) to a file in the folder; returns its full name.
  std::string Write(std::string_view name, std::string_view text) const;
  // Names of the files in the folder, sorted.
  std::vector<std::string> Listing() const;

 private:
  std::filesystem::path path_;
};

// The whole content of a file.
std::string ReadAll(const std::string& path);

// The lines of a file's text, each ended by CR LF as the project writes
// them; a test failure when the text does not end with one.
std::vector<std::string> SplitCrLfLines(const std::string& text);

}  // namespace hhlab::test
