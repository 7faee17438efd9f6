// The settings backup: the whole working state in two files of the working
// directory, the text file "settings.bak" and the block file "safeArrs.bak".
// One backup slot; each save overwrites it. Byte layout: docs/settings-backup.md.
#pragma once

#include <string>
#include <string_view>

#include "core/session.h"

namespace hhlab {

inline constexpr const char* kSettingsFile = "settings.bak";
inline constexpr const char* kArraysFile = "safeArrs.bak";

// Writes both files, marked as one pair: both temporaries are written in
// full, then renamed into place. Throws an IO Error when a file cannot be
// written (no temporary is left behind; the old backup stays, or, when only
// the second rename fails, a pair that a restore refuses), an Input Error
// when a name is taken by something other than a regular file.
void SaveSettings(Session& s);

// Reads both files back into the variables they hold. All or nothing: a
// missing, oversized, truncated or malformed file, two files from different
// saves, or one holding a value that breaks its rule (restored_values.h),
// throws an Error naming the file and what was
// expected, and the session is left exactly as it was.
void RestoreSettings(Session& s);

// What RestoreSettings does once both files are read: their bytes, and the
// names the messages give them.
void RestoreSettingsFrom(Session& s, std::string_view text, std::string bin, const std::string& textName,
                         const std::string& binName);

}  // namespace hhlab
