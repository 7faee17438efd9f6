// hhlab actinact: activation and inactivation of the slow Na current against
// the recordings (peaks, normalised curves) and the model's own gating over
// voltage (m^3 and h at rest, time constants and rates), written to a file.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "analyses/act_inact.h"
#include "analyses/gate_curves.h"
#include "commands.h"
#include "core/error.h"
#include "core/number_text.h"
#include "io/column_file.h"
#include "sweep_console.h"

namespace hhlab::cli {

namespace {

// Parsed values of the actinact subcommand. The option checks limit what and curve to their listed
// names, and threads 0 means every core.
struct ActInactOptions {
  LoadOptions load;
  std::string what;
  std::string curve = "activation";
  std::string output;
  std::string recordings;
  int threads = 0;
  bool json = false;
};

// Text table of the protocols that ran. Voltages are converted from volts to mV; the other columns
// are printed as stored.
void PrintPeaks(const ActInactTable& t) {
  std::cout << "  V, mV    I_Exp     I_Mod     g_Exp     g_Mod\n";
  // Protocols run from -kProtHalf to kProtHalf and are mapped to array slots by Index. A protocol
  // whose done flag is unset is left out of both the text and the JSON.
  for (int k = -kProtHalf; k <= kProtHalf; ++k) {
    const size_t i = ActInactTable::Index(k);
    if (!t.done[i]) continue;
    std::cout << FormatFixed(t.VProt[i] * 1000, 7, 0) << FormatFixed(t.IPeakExp[i], 10, 1)
              << FormatFixed(t.IPeakMod[i], 10, 1) << FormatFixed(t.GPeakExp[i], 10, 1)
              << FormatFixed(t.GPeakMod[i], 10, 1) << "\n";
  }
}

void PrintPeaksJson(const ActInactTable& t, const std::string& file, const std::string& columns) {
  std::cout << "{\"file\":" << JsonString(file) << ",\"columns\":" << JsonString(columns) << ",\"protocols\":[";
  bool first = true;
  for (int k = -kProtHalf; k <= kProtHalf; ++k) {
    const size_t i = ActInactTable::Index(k);
    if (!t.done[i]) continue;
    // Unlike in the text table, V stays in volts, as the units object states. The comma precedes
    // every printed entry except the first one that ran, which need not be k = -kProtHalf.
    std::cout << (first ? "" : ",") << "{\"k\":" << k << ",\"V\":" << JsonNumber(t.VProt[i])
              << ",\"IPeakExp\":" << JsonNumber(t.IPeakExp[i]) << ",\"IPeakMod\":" << JsonNumber(t.IPeakMod[i])
              << ",\"GPeakExp\":" << JsonNumber(t.GPeakExp[i]) << ",\"GPeakMod\":" << JsonNumber(t.GPeakMod[i])
              << "}";
    first = false;
  }
  std::cout << "],\"units\":{\"V\":\"V\",\"IPeakMod\":\"pA\",\"GPeakMod\":\"pA/V\"}}\n";
}

int Run(const ActInactOptions& o) {
  Session s;
  Configure(s, o.load);
  s.settings.seed = o.load.seed;
  // Configure runs first, so a bad --dir or parameter file is reported before this check.
  if (o.output.empty()) throw InputError("actinact needs --output FILE");
  const ActInactCurve curve = o.curve == "inactivation" ? ActInactCurve::Inactivation : ActInactCurve::Activation;
  if (std::optional<std::string> hint = ActInactHint(s)) std::cerr << "hhlab actinact: " << *hint << "\n";

  SweepConsole console("actinact");
  // The observer is attached before any protocol runs and detached before the summary is printed.
  s.SetObserver(&console);
  const std::string path = s.PathInWorkDir(o.output);
  ColumnFile file(path);
  std::optional<ActInactTable> table;
  if (o.what == "peaks" || o.what == "unscale") {
    PeaksOptions po{.sweep = {.threads = o.threads}, .recordingsDir = o.recordings};
    // The comma operator sets both fields only for peaks. For unscale, CalcPeaks gets neither the
    // curve nor the file; the file goes to Unscale below instead.
    if (o.what == "peaks") po.write = curve, po.file = &file;
    table = CalcPeaks(s, po);
    // A stopped sweep is an error, and the exception skips file.Commit below.
    if (table->stopped) throw InputError("the peaks were stopped before every protocol had run");
    if (o.what == "unscale" && !Unscale(s, *table, curve, &file))
      throw InputError("a peak maximum is 0: the curves cannot be normalised");
  } else if (o.what == "m3h") {
    ModelM3H(s, &file);
  } else {
    ModelTaus(s, &file);
  }
  file.Commit();
  s.SetObserver(nullptr);
  for (const std::string& line : s.logs.Messages) std::cerr << "hhlab actinact: " << line << "\n";

  // A table exists only for peaks and unscale. For m3h and taus, the JSON holds just the file and
  // the column message.
  if (o.json && table) {
    PrintPeaksJson(*table, path, s.logs.ColumnsMsg);
  } else if (o.json) {
    std::cout << "{\"file\":" << JsonString(path) << ",\"columns\":" << JsonString(s.logs.ColumnsMsg) << "}\n";
  } else {
    if (table) PrintPeaks(*table);
    std::cout << s.logs.ColumnsMsg << "\nwrote   " << path << "\n";
  }
  return 0;
}

}  // namespace

void AddActInactCommand(CLI::App& app, std::function<int()>& action) {
  // Held in a shared_ptr so the options outlive this function: CLI11 writes into them while
  // parsing, and the stored action reads them later.
  auto o = std::make_shared<ActInactOptions>();
  CLI::App* cmd = app.add_subcommand(
      "actinact",
      "Activation and inactivation of the slow Na current: peaks of 41 clamp protocols against the recordings, "
      "normalised curves, the model's m^3, h and time constants over voltage");
  AddLoadOptions(*cmd, o->load);
  cmd->add_option("--what", o->what,
                  "peaks: peak conductance (activation) or current (inactivation) of model and recording; "
                  "unscale: the same normalised to 1; m3h: m^3 and h at rest, -110..50 mV; "
                  "taus: tau, alpha and beta of m and h, -110..50 mV")
      ->required()
      ->check(CLI::IsMember({"peaks", "unscale", "m3h", "taus"}));
  cmd->add_option("--curve", o->curve, "Which peaks peaks and unscale write: activation (default) or inactivation")
      ->check(CLI::IsMember({"activation", "inactivation"}));
  cmd->add_option("--output", o->output, "File to write (in the working directory)")->required();
  cmd->add_option("--recordings", o->recordings,
                  "Folder of the recordings (default: the shipped data/Meridel)");
  cmd->add_option("--threads", o->threads, "Threads the protocols run on (default: every core)")
      ->check(CLI::NonNegativeNumber);
  cmd->add_flag("--json", o->json, "Print the peaks and the file as one JSON object");
  // The callback runs when the subcommand is parsed and only stores the action for the caller to
  // run afterwards. Because action is captured by reference, it must outlive the parse.
  cmd->callback([o, &action] { action = [o] { return Run(*o); }; });
}

}  // namespace hhlab::cli
