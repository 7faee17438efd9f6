// Where the built-in data set (the "Torvan" voltage-clamp conductance curves)
// lives. Folder names use forward slashes and end with one.
#pragma once

#include <optional>
#include <string>

namespace hhlab {

// The rules, in order:
// 1. the environment variable HHLAB_DATA_DIR, if set and not empty: its
//    "Torvan" subfolder when it has one, else the folder itself;
// 2. a "data/Torvan" folder next to the executable, or one level up;
// 3. the source tree's data/Torvan (fixed when the library is compiled).
std::string FindDataDir();

// The same rules on given inputs (for tests): the variable's value, the
// executable's folder (empty when unknown) and the source tree's data folder.
std::string ChooseDataDir(const std::optional<std::string>& envDataDir, const std::string& exeDir,
                          const std::string& sourceDataDir);

// The shipped data folder that holds the data set folder `dataDir` (its
// parent when dataDir is a "Torvan" folder, else dataDir itself), where the
// shipped threshold tables are; empty for an empty dataDir.
std::string ShippedDataRoot(const std::string& dataDir);

// Folder of the running executable, empty when the platform does not say.
std::string ExecutableDir();

}  // namespace hhlab
