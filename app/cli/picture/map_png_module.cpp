// hhlab map --png in a build with the Qt workbench: the picture module beside
// the hhlab executable is opened on the first picture and stays loaded.
#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <string>

#include "../map_picture_module.h"
#include "../map_picture_writer.h"
#include "core/error.h"

namespace hhlab::cli {

namespace {

PictureEntry OpenPictureModule() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw IOError("--png: cannot find the folder of the hhlab program: " + ec.message());
  const std::string module = (exe.parent_path() / kPictureModuleFile).string();
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    throw IOError("--png: cannot open the picture module: " + std::string(why ? why : module));
  }
  auto entry = reinterpret_cast<PictureEntry>(dlsym(handle, kPictureEntry));
  if (!entry) throw IOError("--png: the picture module has no entry " + std::string(kPictureEntry), module);
  return entry;
}

}  // namespace

void WriteMapPng(const USMapSettings& m, const USMap& map, const std::string& path) {
  static const PictureEntry draw = OpenPictureModule();
  std::array<char, 1024> message{};
  const int result = draw(&m, &map, path.c_str(), message.data(), message.size());
  if (result == kPictureDrawn) return;
  if (result == kPictureInputError) throw InputError(message.data());
  throw IOError(message.data());
}

}  // namespace hhlab::cli
