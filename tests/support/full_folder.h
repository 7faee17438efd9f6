// A folder on a file system that is full: a tiny tmpfs mounted for the
// length of a test and filled to the last block, so that writing a file
// fails as on a full disk. Mounting needs root (or CAP_SYS_ADMIN); the test
// skips without it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace hhlab::test {

class FullFolder {
 public:
  FullFolder();
  ~FullFolder();
  FullFolder(const FullFolder&) = delete;
  FullFolder& operator=(const FullFolder&) = delete;

  // False when the file system could not be mounted.
  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return path_; }
  std::string File(std::string_view name) const { return (path_ / name).string(); }
  // Takes every block that is left; files written before stay readable.
  void Fill() const;
  // Names in the folder apart from the filler, sorted.
  std::vector<std::string> Listing() const;

 private:
  TempDir base_;
  std::filesystem::path path_;
  bool mounted_ = false;
};

}  // namespace hhlab::test
