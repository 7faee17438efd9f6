// hhlab fi: the frequency-current curve nu(Iind) of a configuration, written
// to "v(Iind).dat".
#include <iostream>
#include <memory>

#include "analyses/fi_curve.h"
#include "commands.h"
#include "core/number_text.h"
#include "sweep_console.h"

namespace hhlab::cli {

namespace {

struct FiOptions {
  SweepCommandOptions sweep;
  bool noise = false;
  // Given in mV and stored in the settings unchanged; the JSON summary labels it mV.
  double sgm_V = 2;  // mV
};

// Columns: the current in pA with three decimals, the frequency in Hz with five, then the spike
// count.
void PrintText(const FICurve& c) {
  std::cout << "  Iind, pA     nu, Hz  spikes\n";
  for (const FIPoint& p : c.points)
    std::cout << FormatFixed(p.Iind, 10, 3) << FormatFixed(p.Freq, 11, 5) << FormatInt(p.nSpikes, 8) << "\n";
  std::cout << "seed    " << c.seed << "\nthreads " << c.threads << "\nwrote   " << c.file << "\n";
}

void PrintJson(const Session& s, const FICurve& c) {
  std::cout << "{\"seed\":" << c.seed << ",\"threads\":" << c.threads << ",\"t_end\":" << JsonNumber(s.run.t_end)
            << ",\"noise\":" << (s.settings.IfNoise ? "true" : "false")
            << ",\"sgm_V\":" << JsonNumber(s.settings.sgm_V) << ",\"file\":" << JsonString(c.file) << ",\"points\":[";
  for (size_t i = 0; i < c.points.size(); ++i) {
    const FIPoint& p = c.points[i];
    std::cout << (i ? "," : "") << "{\"Iind\":" << JsonNumber(p.Iind) << ",\"nu\":" << JsonNumber(p.Freq)
              << ",\"nSpikes\":" << p.nSpikes << "}";
  }
  std::cout << "],\"units\":{\"Iind\":\"pA\",\"nu\":\"Hz\",\"t_end\":\"s\",\"sgm_V\":\"mV\"}}\n";
}

int Run(const FiOptions& o) {
  Session s;
  ConfigureSweep(s, o.sweep);
  s.settings.FI_Iind_max = o.sweep.max;
  s.settings.FI_Iind_step = o.sweep.step;
  // These are set after ConfigureSweep, so the command-line values replace whatever the
  // configuration held.
  s.settings.IfNoise = o.noise;
  s.settings.sgm_V = o.sgm_V;
  SweepConsole console("fi");
  s.SetObserver(&console);
  // The observer is attached only for the curve and detached before the summary is printed.
  const FICurve c = RunFICurve(s, {.threads = o.sweep.threads});
  s.SetObserver(nullptr);
  if (o.sweep.json)
    PrintJson(s, c);
  else
    PrintText(c);
  return 0;
}

}  // namespace

void AddFiCommand(CLI::App& app, std::function<int()>& action) {
  auto o = std::make_shared<FiOptions>();
  CLI::App* cmd = app.add_subcommand(
      "fi", "Frequency-current curve: one trial per current 0, step, ... up to --max; writes v(Iind).dat");
  AddSweepOptions(*cmd, o->sweep, 4);
  cmd->add_flag("--noise", o->noise, "Add the white-noise current of amplitude --sgm-v to every trial (IfNoise)");
  cmd->add_option("--sgm-v", o->sgm_V, "Noise amplitude sgm_V, mV: the standard deviation of the membrane noise (default 2)")
      ->check(CLI::NonNegativeNumber);
  cmd->callback([o, &action] { action = [o] { return Run(*o); }; });
}

}  // namespace hhlab::cli
