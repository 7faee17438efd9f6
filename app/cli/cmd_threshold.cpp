// hhlab threshold: the spike threshold of a refractory neuron against the
// time since its last spike, one pair of runs (full model, threshold model)
// per current; writes "VTh(tAP).dat", the file the threshold model reads as
// "set_VTh(dVdt)_<family>.dat".
#include <iostream>
#include <memory>

#include "analyses/threshold_analysis.h"
#include "cli_common.h"
#include "commands.h"
#include "core/number_text.h"
#include "sweep_console.h"

namespace hhlab::cli {

namespace {

// fields go unchanged to RunThresholdAnalysis; threads 0 means every core, as the --threads help
// says.
struct ThresholdOptions {
  LoadOptions load;
  ThresholdSettings fields;
  bool writeTraces = false;
  int threads = 0;
  bool json = false;
};

// A dash right-aligned in `width` characters: no value.
std::string Dash(int width) { return std::string(static_cast<size_t>(width - 1), ' ') + "-"; }

// Times and voltages are held in seconds and volts and printed times 1000, as ms and mV; the
// first-spike columns become dashes without a first spike, and ThCurv becomes one when the
// threshold was not crossed, so the widths still match the header.
void PrintText(const ThresholdResult& r) {
  std::cout << "  Iind, pA  spikes  tAP, ms   Th, mV  dV/dt, V/s  Th1, mV  dV/dt1, V/s  ThCurv, mV\n";
  for (const ThresholdPoint& p : r.points) {
    std::cout << FormatFixed(p.Iind, 10, 3) << FormatInt(p.nSpikes, 8) << FormatFixed(p.tAP * 1000, 9, 3)
              << FormatFixed(p.VTatSpike * 1000, 9, 3) << FormatFixed(p.dVdtAP, 12, 4);
    if (p.firstSpike)
      std::cout << FormatFixed(p.Th1AP * 1000, 9, 3) << FormatFixed(p.dVdt1AP, 13, 4);
    else
      std::cout << Dash(9) << Dash(13);
    std::cout << (p.crossed ? FormatFixed(p.ThCurv * 1000, 12, 3) : Dash(12)) << "\n";
  }
  // The seed and thread count printed are those the result reports, not the options as given.
  std::cout << "seed    " << r.seed << "\nthreads " << r.threads << "\nwrote   " << r.file << "\n";
  if (!r.traceFile.empty()) std::cout << "wrote   " << r.traceFile << "\n";
  // A stopped analysis returns fewer points than planned; the line tells how many currents were
  // done.
  if (r.stopped) std::cout << "stopped after " << r.points.size() << " of " << r.planned << " currents\n";
}

// Turns a value that does not hold into JSON null instead of a number.
std::string JsonOrNull(bool valid, double v) { return valid ? JsonNumber(v) : "null"; }

// Echoes the analysis settings beside the points so the object records how the table was made.
void PrintJson(const ThresholdResult& r, const ThresholdSettings& f) {
  std::cout << "{\"seed\":" << r.seed << ",\"threads\":" << r.threads << ",\"Iind_max\":" << JsonNumber(f.Iind_max)
            << ",\"Iind_step\":" << JsonNumber(f.Iind_step) << ",\"Freq_Iind\":" << JsonNumber(f.Freq_Iind)
            << ",\"sgm\":" << JsonNumber(f.sgm) << ",\"s\":" << JsonNumber(f.ss)
            << ",\"noNoiseInT\":" << (f.noNoiseInT ? "true" : "false") << ",\"criterion\":" << JsonNumber(f.criterion)
            << ",\"stopped\":" << (r.stopped ? "true" : "false") << ",\"file\":" << JsonString(r.file)
            << ",\"traceFile\":" << (r.traceFile.empty() ? "null" : JsonString(r.traceFile)) << ",\"points\":[";
  for (size_t i = 0; i < r.points.size(); ++i) {
    const ThresholdPoint& p = r.points[i];
    // tAP, Th and dVdtAP count as valid only for a positive tAP: a point with tAP 0 gets null for
    // all three.
    const bool second = p.tAP > 0;
    std::cout << (i ? "," : "") << "{\"Iind\":" << JsonNumber(p.Iind) << ",\"nSpikes\":" << p.nSpikes
              << ",\"tAP\":" << JsonOrNull(second, p.tAP * 1000) << ",\"Th\":" << JsonOrNull(second, p.VTatSpike * 1000)
              << ",\"dVdtAP\":" << JsonOrNull(second, p.dVdtAP) << ",\"Th1\":" << JsonOrNull(p.firstSpike, p.Th1AP * 1000)
              << ",\"dVdt1AP\":" << JsonOrNull(p.firstSpike, p.dVdt1AP)
              << ",\"ThCurv\":" << JsonOrNull(p.crossed, p.ThCurv * 1000)
              << ",\"dVdtCurv\":" << JsonOrNull(p.crossed, p.dVdtCurv) << "}";
  }
  std::cout << "],\"units\":{\"Iind\":\"pA\",\"tAP\":\"ms\",\"Th\":\"mV\",\"dVdtAP\":\"V/s\",\"sgm\":\"mV\","
               "\"s\":\"mS/cm^2\",\"criterion\":\"V/s\"}}\n";
}

int Run(const ThresholdOptions& o) {
  Session s;
  Configure(s, o.load);
  // The seed from the load options is copied into the session settings after Configure, so the
  // analysis uses it.
  s.settings.seed = o.load.seed;
  // IfWrite 1 makes the analysis write the trace file as well.
  s.run.IfWrite = o.writeTraces ? 1 : 0;
  SweepConsole console("threshold");
  // The observer is cleared right after the analysis, before the console is destroyed at the end
  // of Run.
  s.SetObserver(&console);
  const ThresholdResult r = RunThresholdAnalysis(s, o.fields, {.threads = o.threads});
  s.SetObserver(nullptr);
  if (o.json)
    PrintJson(r, o.fields);
  else
    PrintText(r);
  return 0;
}

}  // namespace

void AddThresholdCommand(CLI::App& app, std::function<int()>& action) {
  auto o = std::make_shared<ThresholdOptions>();
  CLI::App* cmd = app.add_subcommand(
      "threshold",
      "Threshold of a refractory neuron: the full model and its threshold model side by side for the currents "
      "step, 2 step, ... up to --max (dt 0.015 ms, 0.4 s per pass); writes VTh(tAP).dat. Adaptation must be "
      "turned off");
  // noiseKind false leaves out the noise-kind option for this command.
  AddLoadOptions(*cmd, o->load, /*noiseKind=*/false);
  ThresholdSettings& f = o->fields;
  cmd->add_option("--max", f.Iind_max, "Largest current, pA (\" Iind_max, pA \"; default 2000)");
  cmd->add_option("--step", f.Iind_step, "Step for Iind, pA (default 40)");
  cmd->add_option("--freq", f.Freq_Iind, "Oscillations of the injected current, Hz (Freq_Iind; default 0: constant)");
  // Only sgm and threads are checked here, both for being non-negative.
  cmd->add_option("--sgm", f.sgm, "Noise amplitude sgm, mV (default 0: no noise)")->check(CLI::NonNegativeNumber);
  cmd->add_option("--s", f.ss, "Input conductance s during the analysis, mS/cm^2 (default 0)");
  cmd->add_flag("--no-noise-in-t", f.noNoiseInT, "The threshold model gets no noise current");
  cmd->add_option("--criterion", f.criterion,
                  "Threshold criterion: the full model's dV/dt, mV/ms, deemed to cross threshold (default 30)");
  cmd->add_flag("--write-traces", o->writeTraces,
                "Also write V_Vlin(t).dat: both voltages every second step (the Writing option)");
  cmd->add_option("--threads", o->threads, "Threads the currents run on (default: every core)")
      ->check(CLI::NonNegativeNumber);
  cmd->add_flag("--json", o->json, "Print the table, the seed and the files as one JSON object");
  cmd->callback([o, &action] { action = [o] { return Run(*o); }; });
}

}  // namespace hhlab::cli
