// The settings backup: the whole working state in two files of the working
// directory, the text file "settings.bak" and the block file "safeArrs.bak".
// One backup slot; each save overwrites it. Byte layout: docs/settings-backup.md.
#pragma once

#include "core/session.h"

namespace hhlab {

inline constexpr const char* kSettingsFile = "settings.bak";
inline constexpr const char* kArraysFile = "safeArrs.bak";

// Writes both files (each to a temporary file first, then renamed into place).
// Throws an IO Error when a file cannot be written; the old backup then stays.
void SaveSettings(Session& s);

// Reads both files back into the variables they hold. All or nothing: a
// missing, truncated or malformed file, or one holding a value that breaks
// its rule (restored_values.h), throws an Error naming the file and what was
// expected, and the session is left exactly as it was.
void RestoreSettings(Session& s);

}  // namespace hhlab
