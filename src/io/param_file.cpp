/*
 * Reads the assignments of a parameter file between two marker tokens into a session.
 * ReadParamFileText resolves the name against the working folder and reads the whole text.
 * ReadSectionText hands that text to a SectionReader, which scans tokens and becomes active at the
 * start marker. Each "key:=value" is applied through the parameter table, echoed to the parameter
 * log and recorded with its line, until the end marker; then the coupled rules are checked.
 * ApplyTypedParameters writes typed lines to a file and reads them back the same way.
 */
#include "io/param_file.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "core/error.h"
#include "io/column_file.h"
#include "io/param_check.h"
#include "io/param_scanner.h"
#include "io/param_table.h"
#include "io/text_file.h"
#include "io/value_text.h"

namespace hhlab {

namespace {

std::string NumericEcho(std::string_view key, std::string_view value) {
  return std::string(key).append(":=").append(value).append(";");
}

std::string TextEcho(std::string_view key, std::string_view value) {
  return std::string(key).append(":='").append(value).append("';");
}

class SectionReader {
 public:
  SectionReader(Session& s, std::string_view text, const std::string& file)
      : s_(s), scan_(text), file_(file) {}

  // A value that breaks its rule stops the reading at its line; a rule tying
  // two values is checked when the section ends (a file may set ro before
  // HH_order or after it) and names the last line that set one of them.
  void Read(std::string_view start, std::string_view end) {
    ReadAssignments(start, end);
    CheckCoupled();
  }

 private:
  void ReadAssignments(std::string_view start, std::string_view end) {
    // With kAnyMarker as start, assignments count from the first token; otherwise tokens before
    // the start marker are scanned but not applied.
    bool active = start == kAnyMarker;
    for (;;) {
      scan_.SkipSeparators();
      if (scan_.AtEnd()) return;
      const std::string_view token = scan_.Token();
      if (scan_.Peek() == ' ' || scan_.Peek() == '{') scan_.SkipBlanksAfterToken();
      if (token == start) active = true;
      // last holds the value of an assignment, else the bare token, so the section stops at the
      // end marker in either place, and only after such an assignment has been applied.
      std::string_view last = token;
      if (active && scan_.Peek() == ':') {
        scan_.Advance();
        last = Assignment(token);
      }
      if (last == end) return;
    }
  }

  void CheckCoupled() const {
    const std::optional<CoupledProblem> problem = FindCoupledProblem(s_);
    if (!problem) return;
    int line = 0;
    for (const std::string_view name : problem->names)
      if (const auto it = assignedAt_.find(name); it != assignedAt_.end()) line = std::max(line, it->second);
    // Not set by this section: the fault lies elsewhere, and the check before a run names it.
    if (line > 0) throw InputError(problem->message, file_, line);
  }

  // After "key:", returns the value token.
  std::string_view Assignment(std::string_view key) {
    if (scan_.Peek() == '=') {
      scan_.Advance();
    } else {
      // A ":" without "=" is not an error here: it is logged and noted in FileNotes, which
      // LoadConfigurationFile turns into a refusal, and the value is still applied.
      s_.Log(Memo::Simplex, std::string(kBadFormatMessage));
      s_.logs.FileNotes.push_back({file_, scan_.line(), std::string(kBadFormatMessage)});
      // The character in place of "=" is dropped unless it starts the value.
      if (!IsTokenChar(static_cast<unsigned char>(scan_.Peek()))) scan_.Advance();
    }
    scan_.SkipSeparators();
    // Taken after the separators are skipped, so it is the line of the value itself.
    const int line = scan_.line();
    const std::string_view value = scan_.Token();
    Apply(key, value, line);
    return value;
  }

  void Apply(std::string_view key, std::string_view value, int line) {
    const ParamInfo* p = FindParam(key);
    // Unknown keys and entries not allowed in files are passed over without an echo.
    if (!p || !p->inFiles) return;
    const bool numeric = IsNumericValue(value);
    switch (p->kind) {
      case ParamKind::Action:
        // An operation runs whatever value follows it; the value only shapes the echo.
        p->access.run(s_);
        s_.Log(Memo::Params, numeric ? NumericEcho(key, value) : TextEcho(key, value));
        return;
      case ParamKind::Text:
        // A value that looks numeric leaves a text entry unchanged and unrecorded, yet it is still
        // echoed as given.
        if (!numeric) {
          Check(ValueProblem(*p, value), line);
          p->access.setText(s_, value);
          assignedAt_[p->name] = line;
        }
        s_.Log(Memo::Params, numeric ? NumericEcho(key, value) : TextEcho(key, value));
        return;
      case ParamKind::Number: {
        // A value with letters leaves a number entry untouched, unrecorded and not echoed.
        if (!numeric) return;
        const auto v = ParseDouble(value);
        if (!v) throw Unconvertible(key, value, "a number", line);
        // The single-value rule is checked before setting, so a refused value never reaches the
        // session; coupled rules wait for CheckCoupled.
        Check(ValueProblem(*p, *v), line);
        p->access.setNumber(s_, *v);
        break;
      }
      case ParamKind::Integer: {
        if (!numeric) return;
        const auto v = ParseInt32(value);
        if (!v) throw Unconvertible(key, value, "an integer", line);
        Check(ValueProblem(*p, *v), line);
        p->access.setInteger(s_, *v);
        break;
      }
    }
    // Keys are views into the table entry's name. Text entries record their line above because
    // they return before reaching here.
    assignedAt_[p->name] = line;
    s_.Log(Memo::Params, NumericEcho(key, value));
  }

  void Check(const std::string& problem, int line) const {
    if (!problem.empty()) throw InputError(problem, file_, line);
  }

  Error Unconvertible(std::string_view key, std::string_view value, std::string_view what, int line) const {
    // The value can be empty here because IsNumericValue accepts an empty value.
    if (value.empty())
      return InputError("No value after " + std::string(key) + ":= (expected " + std::string(what) + ")", file_,
                        line);
    return InputError("'" + std::string(value) + "' is not " + std::string(what) + " (key " + std::string(key) + ")",
                      file_, line);
  }

  Session& s_;
  ParamScanner scan_;
  const std::string& file_;
  std::map<std::string_view, int> assignedAt_;  // line of the last assignment of each key
};

}  // namespace

// A value counts as numeric when its only letters, if any, are lowercase 'e': "1.5e-3" and "-0.06"
// are numeric, "Calmar" and "1E3" are not, and "" is numeric.
bool IsNumericValue(std::string_view value) {
  for (const char c : value) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter && c != 'e') return false;
  }
  return true;
}

void ReadSectionText(Session& s, std::string_view text, const std::string& file, std::string_view start,
                     std::string_view end) {
  SectionReader(s, text, file).Read(start, end);
}

ParamFileText ReadParamFileText(const Session& s, std::string_view fileName) {
  // An empty name is refused before any path is built or any file is read.
  if (fileName.empty()) throw InputError("No parameter file given");
  std::string path = s.PathInWorkDir(fileName);
  std::string text = ReadTextFile(path);
  return {std::move(path), std::move(text)};
}

void ReadSection(Session& s, std::string_view fileName, std::string_view start, std::string_view end) {
  const ParamFileText f = ReadParamFileText(s, fileName);
  ReadSectionText(s, f.text, f.path, start, end);
}

void ApplyTypedParameters(Session& s, const std::vector<std::string>& lines) {
  // The lines go to a fixed file name in the working folder and are read back with kAnyMarker at
  // both ends, through the same rules and echoes as a parameter file.
  WriteTextLines(s.PathInWorkDir(kTypedParamsFile), lines);
  ReadSection(s, kTypedParamsFile, kAnyMarker, kAnyMarker);
}

}  // namespace hhlab
