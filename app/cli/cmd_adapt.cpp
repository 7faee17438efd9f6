// hhlab adapt: the reciprocals of the first five interspike intervals versus
// the injected current, written to "adaptation(I).dat".
#include <iostream>
#include <memory>

#include "analyses/adaptation_curve.h"
#include "commands.h"
#include "core/number_text.h"
#include "sweep_console.h"

namespace hhlab::cli {

namespace {

// One row per current: the current with three decimals, each value of invISI with five, then the
// spike count.
void PrintText(const AdaptationCurve& c) {
  std::cout << "  Iind, pA   1/ISI, Hz: first     second      third      forth      fifth  spikes\n";
  for (const AdaptationPoint& p : c.points) {
    std::cout << FormatFixed(p.Iind, 10, 3) << "          ";
    for (double f : p.invISI) std::cout << FormatFixed(f, 11, 5);
    std::cout << FormatInt(p.nSpikes, 8) << "\n";
  }
  std::cout << "seed    " << c.seed << "\nthreads " << c.threads << "\nwrote   " << c.file << "\n";
}

// Iind and invISI go through JsonNumber, so a rate that is not finite becomes null.
void PrintJson(const Session& s, const AdaptationCurve& c) {
  std::cout << "{\"seed\":" << c.seed << ",\"threads\":" << c.threads << ",\"t_end\":" << JsonNumber(s.run.t_end)
            << ",\"file\":" << JsonString(c.file) << ",\"points\":[";
  for (size_t i = 0; i < c.points.size(); ++i) {
    const AdaptationPoint& p = c.points[i];
    std::cout << (i ? "," : "") << "{\"Iind\":" << JsonNumber(p.Iind) << ",\"invISI\":[";
    for (size_t k = 0; k < p.invISI.size(); ++k) std::cout << (k ? "," : "") << JsonNumber(p.invISI[k]);
    std::cout << "],\"nSpikes\":" << p.nSpikes << "}";
  }
  std::cout << "],\"units\":{\"Iind\":\"pA\",\"invISI\":\"Hz\",\"t_end\":\"s\"}}\n";
}

int Run(const SweepCommandOptions& o) {
  Session s;
  ConfigureSweep(s, o);
  // The command's --max and --step set the current range of this curve: 0, step, and so on up to
  // max.
  s.settings.Ad_Iind_max = o.max;
  s.settings.Ad_Iind_step = o.step;
  SweepConsole console("adapt");
  // The observer is attached only while the curve runs, so progress display and Ctrl+C apply to
  // the sweep alone.
  s.SetObserver(&console);
  const AdaptationCurve c = RunAdaptationCurve(s, {.threads = o.threads});
  s.SetObserver(nullptr);
  if (o.json)
    PrintJson(s, c);
  else
    PrintText(c);
  return 0;
}

}  // namespace

void AddAdaptCommand(CLI::App& app, std::function<int()>& action) {
  auto o = std::make_shared<SweepCommandOptions>();
  CLI::App* cmd = app.add_subcommand(
      "adapt",
      "Adaptation curves: 1/ISI of the first five intervals per current 0, step, ... up to --max; writes adaptation(I).dat");
  AddSweepOptions(*cmd, *o, 8);
  cmd->callback([o, &action] { action = [o] { return Run(*o); }; });
}

}  // namespace hhlab::cli
