#include "io/param_writer.h"

#include <filesystem>
#include <string_view>

#include "core/error.h"
#include "engine/procedural/prepare_run.h"
#include "io/column_file.h"
#include "io/defaults.h"
#include "io/load_sequence.h"
#include "io/param_scanner.h"
#include "io/param_table.h"

namespace hhlab {

namespace {

// Keys that must come before the model preset of the load.
constexpr std::string_view kCommonKeys[] = {"HH_type", "HH_order", "NaR_type", "NSmpls", "IfDataIn1column",
                                            "If_I_V_or_g"};
constexpr std::string_view kSampleFileKey = "SmplFile[Smpl]";
constexpr std::string_view kKeepParamsKey = "KeepParams";

bool IsCommonKey(std::string_view name) {
  for (std::string_view k : kCommonKeys)
    if (k == name) return true;
  return false;
}

// A value the reader takes back as one token.
bool IsOneToken(std::string_view value) {
  if (value.empty()) return false;
  for (unsigned char c : value)
    if (!IsTokenChar(c)) return false;
  return true;
}

// "key:=value;" with text quoted, or nothing when the value cannot be written.
std::string Assignment(const ParamInfo& p, const Session& s) {
  const std::string value = ParamValueText(p, s);
  if (!IsOneToken(value)) return {};
  if (p.kind == ParamKind::Text) return std::string(p.name) + ":='" + value + "';";
  return std::string(p.name) + ":=" + value + ";";
}

bool SameValue(const ParamInfo& p, const Session& a, const Session& b) {
  return ParamValueText(p, a) == ParamValueText(p, b);
}

// The name a file can give for a sample: bare (file values hold no folder),
// found in the working directory or in the built-in data folder.
std::string SampleName(const std::string& file) { return std::filesystem::path(file).filename().string(); }

// Recomputed from other parameters whenever a neuron starts.
bool Derived(const ParamInfo& p) { return p.name == "FoverRT"; }

bool Writable(const ParamInfo& p) {
  return p.inFiles && p.kind != ParamKind::Action && p.name != kSampleFileKey && p.name != kKeepParamsKey;
}

}  // namespace

std::vector<std::string> SaveParameterFile(const Session& s, const std::string& path) {
  std::vector<std::string> lines;
  std::vector<std::string> body;

  body.push_back(std::string(kCommonSection));
  for (std::string_view name : kCommonKeys)
    if (std::string a = Assignment(*FindParam(name), s); !a.empty()) body.push_back("  " + a);
  body.push_back(std::string(kPhysSection));
  for (const ParamInfo& p : ParamTable())
    if (Writable(p) && !IsCommonKey(p.name))
      if (std::string a = Assignment(p, s); !a.empty()) body.push_back("  " + a);
  body.push_back(std::string(kAfterPhysSection));
  body.push_back("  " + Assignment(*FindParam(kKeepParamsKey), s));

  // Each sample's section stands alone: it sets every key that any sample's
  // settings move away from the configuration the common sections give, so
  // that a sample run by itself (--sample K) and the same sample run after
  // the others both start from the values it had in the session. The
  // settings themselves are replayed in order from the configuration as it
  // stands, as a run of every sample applies them.
  const int samples = s.inputs().samples.NSmpls < kMaxFileSamples ? s.inputs().samples.NSmpls : kMaxFileSamples;
  std::vector<Session> perSample;
  perSample.reserve(samples > 0 ? static_cast<size_t>(samples) : 0);
  {
    Session replay = s;
    for (int k = 1; k <= samples; ++k) {
      replay.inputs().samples.Smpl = k;
      LoadSampleParameters(replay);
      perSample.push_back(replay);
    }
  }
  std::vector<const ParamInfo*> sampleKeys;
  for (const ParamInfo& p : ParamTable()) {
    if (!Writable(p)) continue;
    for (const Session& next : perSample)
      if (!SameValue(p, next, s)) {
        sampleKeys.push_back(&p);
        break;
      }
  }
  for (int k = 1; k <= samples; ++k) {
    const Session& next = perSample[static_cast<size_t>(k - 1)];
    body.push_back(SampleSectionMarkers(k).first);
    body.push_back("  " + std::string(kSampleFileKey) + ":='" + SampleName(next.inputs().samples.SmplFile[k]) + "';");
    for (const ParamInfo* p : sampleKeys)
      if (std::string a = Assignment(*p, next); !a.empty()) body.push_back("  " + a);
  }
  body.push_back(std::string(kEndOfFile));

  // What the file cannot say: load it as the program would and compare the
  // settings that files cannot hold.
  std::vector<std::string> missing;
  {
    // The probe is the output's own temporary, closed but not yet renamed:
    // it takes no name of its own beside the file asked for, and a failure
    // to write it (a full disk) names that file.
    ColumnFile probe(path);
    for (const std::string& line : body) {
      probe.Text(line);
      probe.EndLine();
    }
    probe.Close();
    Session loaded;
    loaded.HomeDir = s.HomeDir;
    loaded.workDir = s.workDir;
    SetDefaultParameters(loaded);
    SetDefaultConfiguration(loaded);
    loaded.ParamFileName = probe.temporaryPath();
    LoadParameterFile(loaded);
    // Settings a run rewrites as it starts (the burst gate's default target) are
    // compared as a run sees them.
    Session ran = s;
    try {
      PrepareRun(loaded);
      PrepareRun(ran);
    } catch (const Error&) {
      // A configuration that cannot run is compared as loaded.
    }
    probe.Abandon();
    for (const ParamInfo& p : ParamTable())
      if (!p.inFiles && p.kind != ParamKind::Action && !Derived(p) && !SameValue(p, ran, loaded))
        missing.push_back(std::string(p.name) + "=" + ParamValueText(p, s));
  }

  lines.push_back("// Written by hhlab: the configuration of a fit, to be opened with -p.");
  lines.push_back(std::string("// Random numbers: seed ") + std::to_string(s.seed()) + ", noise of the injected current " +
                  (s.settings.noise == NoiseKind::Current ? "on (--noise current --seed " + std::to_string(s.seed()) + ")"
                                                          : "off"));
  if (!missing.empty()) {
    std::string set = "// Settings a parameter file cannot hold; add them on the command line:";
    for (const std::string& m : missing) set += " --set " + m;
    lines.push_back(set);
  }
  lines.insert(lines.end(), body.begin(), body.end());
  WriteTextLines(path, lines);
  return missing;
}

}  // namespace hhlab
