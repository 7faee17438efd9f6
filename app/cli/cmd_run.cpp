// hhlab run: one run (or every sample's run) of a configuration, with its
// summary and the files it writes.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "core/error.h"
#include "core/number_text.h"
#include "io/run_output.h"
#include "io/selected_value.h"
#include "runs/run_clamp.h"
#include "runs/run_summary.h"

namespace hhlab::cli {

namespace {

// Filled by CLI11 through the shared_ptr in AddRunCommand; writeMode 0 means no column file is
// written, and output and var stay empty unless given.
struct RunOptions {
  LoadOptions load;
  int writeMode = 0;
  std::string output;
  std::string var;
  bool perStep = false;
  bool allSamples = false;
  bool json = false;
  bool log = false;
};

// The random numbers of the run, in the parameter files' comment form.
std::string RandomLine(const Session& s) {
  return "// seed " + std::to_string(s.seed()) + ", noise " + NoiseName(s.settings.noise);
}

// k is the sample number as in Smpl, and RmsDev is the deviation RunClamp returned for that
// sample.
struct SampleResult {
  int k;
  double RmsDev;
  double scale;  // sc_Simplex of the sample
};

// Lists paths without checking them: the --output file only when a writing mode is set, and the
// per-step file only with --per-step-output.
std::vector<std::string> WrittenFiles(const Session& s, const RunOptions& o) {
  std::vector<std::string> files;
  if (o.writeMode != 0) files.push_back(s.PathInWorkDir(o.output));
  if (o.perStep) files.push_back(OutFilePath(s));
  return files;
}

// The summary lines are built from the session as the last run left it, together with the last
// result's deviation; with --all-samples that is sample NSmpls.
void PrintText(const Session& s, const std::vector<SampleResult>& results, double total,
               const std::vector<std::string>& files, bool log) {
  if (log) {
    for (const std::string& line : s.logs.ParamsMemo) std::cout << line << "\n";
    std::cout << RandomLine(s) << "\n";
  }
  std::cout << "model     " << s.NP.HH_type << " " << s.NP.HH_order << (s.NP.ThrModel ? " (threshold model)" : "")
            << (s.NP.LIF_model ? " (LIF)" : "") << "\n";
  for (const SampleResult& r : results)
    std::cout << "sample " << FormatInt(r.k, 2) << " RmsDev = " << FormatExp(r.RmsDev, 13) << "\n";
  // With one sample the total is just RmsDev/sc_Simplex, so it is printed only when several
  // samples were summed.
  if (results.size() > 1) std::cout << "sum of RmsDev/sc_Simplex = " << FormatExp(total, 13) << "\n";
  for (const std::string& line : RunSummaryLines(s, results.back().RmsDev)) std::cout << line << "\n";
  for (const std::string& f : files) std::cout << "wrote   " << f << "\n";
  // The column message is shown only when a writing mode was in force.
  if (!s.logs.ColumnsMsg.empty() && s.run.WriteMode != 0) std::cout << s.logs.ColumnsMsg << "\n";
}

void PrintJson(const Session& s, const std::vector<SampleResult>& results, double total,
               const std::vector<std::string>& files, bool log) {
  const Measurement& m = s.meas;
  std::cout << "{\"model\":" << JsonString(s.NP.HH_type) << ",\"order\":" << JsonString(s.NP.HH_order)
            << ",\"samples\":[";
  for (size_t i = 0; i < results.size(); ++i)
    std::cout << (i ? "," : "") << "{\"sample\":" << results[i].k << ",\"RmsDev\":" << JsonNumber(results[i].RmsDev)
              << ",\"sc_Simplex\":" << JsonNumber(results[i].scale) << "}";
  std::cout << "],\"deviation\":" << JsonNumber(total) << ",\"RmsDev\":" << JsonNumber(results.back().RmsDev)
            << ",\"nSpikes\":" << m.nSpikes << ",\"Freq\":" << JsonNumber(m.Freq) << ",\"ISI\":" << JsonNumber(m.ISI)
            << ",\"Vpeak\":" << JsonNumber(m.Vpeak) << ",\"WidthAP\":" << JsonNumber(m.WidthAP)
            << ",\"Vrest\":" << JsonNumber(s.NP.Vrest) << ",\"seed\":" << s.seed()
            << ",\"noise\":" << JsonString(NoiseName(s.settings.noise))
            << ",\"units\":{\"Freq\":\"Hz\",\"ISI\":\"s\",\"Vpeak\":\"V\",\"WidthAP\":\"s\",\"Vrest\":\"V\"}"
            << ",\"files\":[";
  for (size_t i = 0; i < files.size(); ++i) std::cout << (i ? "," : "") << JsonString(files[i]);
  // An empty string stands for no column file.
  std::cout << "],\"columns\":" << JsonString(s.run.WriteMode ? s.logs.ColumnsMsg : "");
  if (log) {
    std::cout << ",\"log\":[";
    for (size_t i = 0; i < s.logs.ParamsMemo.size(); ++i) std::cout << (i ? "," : "") << JsonString(s.logs.ParamsMemo[i]);
    std::cout << "]";
  }
  std::cout << "}\n";
}

// Configure runs first so that the options below override the loaded configuration's write mode,
// output file and variable, not the other way round.
int Run(const RunOptions& o) {
  Session s;
  Configure(s, o.load);
  if (o.writeMode != 0) {
    // These checks throw before any run starts, so bad options cost no simulation time.
    if (o.output.empty()) throw InputError("--write-mode needs --output FILE");
    s.run.WriteMode = o.writeMode;
    s.run.DlgFile = o.output;
  }
  if (!o.var.empty()) {
    // A negative index marks an unknown name; the error lists every accepted name, each preceded
    // by a space.
    s.settings.VarToWrite = VarToWriteIndex(o.var);
    if (s.settings.VarToWrite < 0) {
      std::string names;
      for (std::string_view n : VarToWriteNames()) names += " " + std::string(n);
      throw InputError("--var: no variable \"" + o.var + "\"; one of:" + names);
    }
  } else if (o.writeMode == 4) {
    throw InputError("--write-mode 4 writes the variable chosen with --var NAME");
  }
  if (o.perStep) s.run.IfWrite = 1;

  std::vector<SampleResult> results;
  double total = 0;
  // Example: three samples cut at the same t_end give three identical notes, and find keeps only
  // the first.
  std::vector<std::string> notes;  // runs the step limit cut, each note once
  auto noteCut = [&] {
    const std::string n = StepLimitNote(s.run);  // t_end as the sample's settings left it
    if (!n.empty() && std::find(notes.begin(), notes.end(), n) == notes.end()) notes.push_back(n);
  };
  {
    // The console lives only in this block; the observer is cleared before the block ends, so the
    // session is not left pointing at a destroyed console, and the progress line is finished
    // before any note goes to stderr.
    ConsoleObserver console(s, "run");
    s.SetObserver(&console);
    if (o.allSamples) {
      // Checked before the first sample runs, since one output file cannot hold several samples.
      if (o.writeMode != 0) throw InputError("--all-samples runs several samples; write one with --sample K");
      for (int k = 1; k <= s.inputs().samples.NSmpls; ++k) {
        // Setting Smpl chooses the sample RunClamp runs; after the loop Smpl is left at NSmpls.
        s.inputs().samples.Smpl = k;
        const double R = RunClamp(s);
        noteCut();
        results.push_back({k, R, s.inputs().samples.sc_Simplex});
        // Each deviation is divided by its sample's scale before summing: R 0.2 with scale 2 and R
        // 0.3 with scale 1 give 0.1 + 0.3 = 0.4.
        total += R / s.inputs().samples.sc_Simplex;
      }
    } else {
      const double R = RunClamp(s);
      noteCut();
      results.push_back({s.inputs().samples.Smpl, R, s.inputs().samples.sc_Simplex});
      total = R / s.inputs().samples.sc_Simplex;
    }
    s.SetObserver(nullptr);
  }  // the progress line is ended before the notes
  // Notes go to stderr so that stdout holds only the summary or the JSON object.
  for (const std::string& n : notes) std::cerr << "note: " << n << "\n";
  const std::vector<std::string> files = WrittenFiles(s, o);
  if (o.json)
    PrintJson(s, results, total, files, o.log);
  else
    PrintText(s, results, total, files, o.log);
  return 0;
}

}  // namespace

void AddRunCommand(CLI::App& app, std::function<int()>& action) {
  auto o = std::make_shared<RunOptions>();
  CLI::App* cmd = app.add_subcommand("run", "Run the configuration once and report the deviation and the spikes");
  AddLoadOptions(*cmd, o->load);
  cmd->add_option("--write-mode", o->writeMode,
                  "Write a column file during the run: 1 t,V; 2 t, sample, model; 3 t, mmR, hhR; "
                  "4 t and the variable of --var")
      ->check(CLI::Range(1, 4));
  cmd->add_option("--output", o->output, "File the writing mode writes (in the working directory)");
  cmd->add_option("--var", o->var, "Variable written by mode 4 (a \"Var to write\" item: V, PSC, mm, INA...)");
  cmd->add_flag("--per-step-output", o->perStep,
                "Also write the per-step file beside the sample: its name + \"at\" (t, sample, model)");
  cmd->add_flag("--all-samples", o->allSamples,
                "Run every sample of the configuration and report the summed deviation the fit minimises");
  cmd->add_flag("--json", o->json, "Print the summary as one JSON object");
  cmd->add_flag("--log", o->log, "Also print the parameter log: every assignment the files applied, in order");
  cmd->callback([o, &action] { action = [o] { return Run(*o); }; });
}

}  // namespace hhlab::cli
