/*
 * Mounts a 64 KiB tmpfs on a "full" subfolder of a TempDir for each FullFolder, so writes there
 * fail once the space is used. Fill appends to a hidden filler file until that happens, and
 * Listing leaves the filler out. The destructor body detaches the mount before base_ is destroyed
 * and removes the folder.
 */
#include "support/full_folder.h"

#include <sys/mount.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace hhlab::test {

namespace {
constexpr const char* kFiller = ".filler";
}  // namespace

FullFolder::FullFolder() : path_(base_.path() / "full") {
  std::filesystem::create_directory(path_);
  mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
}

FullFolder::~FullFolder() {
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

void FullFolder::Fill() const {
  std::FILE* f = std::fopen(File(kFiller).c_str(), "ab");
  if (!f) return;
  std::setvbuf(f, nullptr, _IONBF, 0);  // every write reaches the file system at once
  const std::vector<char> block(512, 'x');
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
  }
  // Single bytes after whole blocks take the space that is left when less than 512 bytes remain.
  for (char c = 'x'; std::fwrite(&c, 1, 1, f) == 1;) {
  }
  std::fclose(f);
}

std::vector<std::string> FullFolder::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    if (entry.path().filename() != kFiller) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace hhlab::test
