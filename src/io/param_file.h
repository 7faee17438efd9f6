// Parameter files ("*.id"): assignments "key := value;" grouped into
// sections by marker tokens. Values are in engine units (s, V, mS/cm^2, cm^2;
// Iind in pA). Every applied assignment is echoed in the parameter log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"

namespace hhlab {

// Start marker that applies assignments from the beginning of the file.
inline constexpr std::string_view kAnyMarker = "Any";

// The message a ":" without "=" leaves in the fit log.
inline constexpr std::string_view kBadFormatMessage = "Bad format of input file";

// Scans the file fileName (resolved against s.workDir) from its start to its
// end or to the first token equal to `end`, applying every assignment after
// the first token equal to `start` (from the start when `start` is "Any").
// Throws an IO Error when the file cannot be read, and an input Error with
// file and line when a value does not convert or breaks its rule
// (param_check.h), or when the section leaves two values that break a rule
// tying them (the line of the last one set); assignments made before stay.
void ReadSection(Session& s, std::string_view fileName, std::string_view start, std::string_view end);

// The parameter file fileName (in the session's work folder) read whole, for
// reading several sections of one load from the same contents; the same
// errors as ReadSection.
struct ParamFileText {
  std::string path, text;
};
ParamFileText ReadParamFileText(const Session& s, std::string_view fileName);

// The same on text already in memory; `file` names it in errors.
void ReadSectionText(Session& s, std::string_view text, const std::string& file, std::string_view start,
                     std::string_view end);

// A value is numeric when it holds no letter other than a lowercase "e"
// ("-0.06", "5e-5", "100"; not "5E-5", "Lyle", "NoFile").
bool IsNumericValue(std::string_view value);

// Name of the file that keeps the typed parameters.
inline constexpr std::string_view kTypedParamsFile = "Memo.id";

// Parameters typed into the parameter log: the lines are saved as "Memo.id"
// in s.workDir and read from start to end ("Any" to "Any"). Words not
// followed by ":=" (the hint line, earlier echoes' comments) do nothing, and
// re-applying echoed assignments is harmless.
void ApplyTypedParameters(Session& s, const std::vector<std::string>& lines);

}  // namespace hhlab
