#include "io/kept_file.h"

#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "core/error.h"

namespace hhlab {

namespace fs = std::filesystem;

namespace {

// A hidden name beside `path` of fixed length (a long target name does not
// make it too long), with a random part so that two windows do not collide.
fs::path KeptName(const fs::path& path, std::random_device& entropy) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = ".hhlab-kept-";
  for (int word = 0; word < 2; ++word)
    for (unsigned v = entropy(), i = 0; i < 8; ++i, v >>= 4) name.push_back(kHex[v & 15u]);
  return path.parent_path() / name;
}

}  // namespace

KeptFile::KeptFile(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(path_, ec))) return;  // nothing of ours to keep
  std::random_device entropy;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const fs::path kept = KeptName(path_, entropy);
    // Both refuse an existing name: the kept name is created exclusively.
    fs::create_hard_link(path_, kept, ec);
    if (ec && ec != std::errc::file_exists) {
      ec.clear();
      fs::copy_file(path_, kept, fs::copy_options::none, ec);
    }
    if (!ec) {
      keptPath_ = kept.string();
      return;
    }
    if (ec != std::errc::file_exists) break;
  }
  throw IOError("Cannot keep the previous content (" + ec.message() + ")", path_);
}

KeptFile::~KeptFile() { Accept(); }

void KeptFile::Accept() noexcept {
  if (keptPath_.empty()) return;
  std::error_code ec;
  fs::remove(keptPath_, ec);
  keptPath_.clear();
}

std::string KeptFile::Refuse() {
  std::error_code ec;
  if (!keptPath_.empty()) {
    fs::rename(keptPath_, path_, ec);
    if (ec) throw IOError("Cannot put the previous content back (" + ec.message() + ")", path_);
    keptPath_.clear();
    return path_ + " keeps its previous content";
  }
  if (fs::is_regular_file(fs::symlink_status(path_, ec))) {
    fs::remove(path_, ec);
    if (ec) throw IOError("Cannot remove the refused file (" + ec.message() + ")", path_);
    return path_ + " was removed (there was no earlier file of that name)";
  }
  return path_ + " was not written";
}

}  // namespace hhlab
