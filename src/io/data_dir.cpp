/*
 * Finds the folder of the built-in data set. FindDataDir collects the environment variable, the
 * executable's folder and the compiled-in source data folder, then hands them to ChooseDataDir,
 * which tries them in that order and returns the first that applies. Every returned name passes
 * through AsFolderName, so it is normalized, uses forward slashes and ends with one.
 * ShippedDataRoot steps back from the data set folder to the folder that holds it.
 */
#include "io/data_dir.h"

#include <cstdlib>
#include <filesystem>

namespace hhlab {

namespace fs = std::filesystem;

namespace {

#ifdef HHLAB_SOURCE_DATA_DIR
constexpr const char* kSourceDataDir = HHLAB_SOURCE_DATA_DIR;
#else
constexpr const char* kSourceDataDir = "data";
#endif

constexpr const char* kDataSet = "Torvan";

// An error, such as a missing or unreadable path, counts as "not a folder" instead of throwing.
bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::string AsFolderName(const fs::path& p) {
  std::string name = p.lexically_normal().generic_string();
  // Example: "data/./Torvan" normalizes to "data/Torvan" and becomes "data/Torvan/".
  if (name.empty() || name.back() != '/') name.push_back('/');
  return name;
}

}  // namespace

std::string ChooseDataDir(const std::optional<std::string>& envDataDir, const std::string& exeDir,
                          const std::string& sourceDataDir) {
  if (envDataDir && !envDataDir->empty()) {
    const fs::path root(*envDataDir);
    // The variable's folder is returned even when it does not exist; rules 2 and 3 are then never
    // tried.
    return AsFolderName(IsFolder(root / kDataSet) ? root / kDataSet : root);
  }
  if (!exeDir.empty()) {
    const fs::path exe(exeDir);
    for (const fs::path& candidate : {exe / "data" / kDataSet, exe.parent_path() / "data" / kDataSet})
      if (IsFolder(candidate)) return AsFolderName(candidate);
  }
  return AsFolderName(fs::path(sourceDataDir) / kDataSet);
}

std::string ShippedDataRoot(const std::string& dataDir) {
  if (dataDir.empty()) return {};
  fs::path p = fs::path(dataDir).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();  // "data/Torvan/" names the folder "Torvan"
  // Example: "data/Torvan/" gives "data/"; "data/Other" is returned as "data/Other/".
  return AsFolderName(p.filename() == kDataSet ? p.parent_path() : p);
}

std::string ExecutableDir() {
  std::error_code ec;
  // Linux names the running executable here; elsewhere the link is missing
  // and the other rules apply.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path().string();
}

std::string FindDataDir() {
  std::optional<std::string> env;
  if (const char* v = std::getenv("HHLAB_DATA_DIR")) env = v;
  return ChooseDataDir(env, ExecutableDir(), kSourceDataDir);
}

}  // namespace hhlab
