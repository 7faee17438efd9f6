// hhlab map: the firing-rate map of a configuration on the (u, s) plane,
// written to "v(u_s).dat"; hhlab map-merge: slices of one map, computed
// apart, joined into the whole file.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analyses/us_map.h"
#include "commands.h"
#include "map_picture_writer.h"
#include "core/error.h"
#include "core/number_text.h"
#include "sweep_console.h"

namespace hhlab::cli {

namespace {

// Fields given on the command line; unset ones take the family's defaults.
struct MapOptions {
  LoadOptions load;
  std::string mode = "us";
  // Grid intervals along u and s; the option checks keep each within 1..100000.
  int32_t nue = 50, nse = 25;
  // Empty unless given, so SettingsOf keeps the family default for each one.
  std::optional<double> u_min, u_max, s_min, s_max, maxFreq;
  double t_end_ms = 400;
  int32_t maxSpikes = 2;
  // Validated in SettingsOf rather than by a CLI check.
  std::string noise = "none";
  // Looked up by name in kMapFItems and kMapGItems through ItemIndex.
  std::string F = "Frequency", G = "Potential rate, dV/dt";
  double tt = 0;
  // Given in ms and converted to seconds in Run.
  std::optional<double> tau_Noise_ms;
  int threads = 0;
  std::string points;  // "I:J"
  std::string output;
  std::string png;
  bool json = false;
};

// Returns the position of name in items. If nothing matches, the error names the option and lists
// every item in quotes.
int32_t ItemIndex(const std::array<std::string_view, kMapFunctions>& items, const std::string& name,
                  const char* option) {
  for (size_t k = 0; k < items.size(); ++k)
    if (items[k] == name) return static_cast<int32_t>(k);
  std::string list;
  for (std::string_view item : items) list += (list.empty() ? "\"" : ", \"") + std::string(item) + "\"";
  throw InputError(std::string(option) + " \"" + name + "\" is none of " + list);
}

// "I:J" of --points: points I to J - 1 of the grid.
MapSlice ParseSlice(const std::string& text) {
  // Example: "10:20" gives first 10 and end 20, so points 10 to 19 run. "20:10", "5:5", "-1:4" and
  // any text without a colon are rejected.
  const size_t colon = text.find(':');
  const std::optional<int32_t> first = colon == std::string::npos ? std::nullopt : ParseInt32(text.substr(0, colon));
  const std::optional<int32_t> end = colon == std::string::npos ? std::nullopt : ParseInt32(text.substr(colon + 1));
  if (!first || !end || *first < 0 || *end <= *first)
    throw InputError("--points must be I:J with 0 <= I < J (points I to J - 1 of the grid); it is \"" + text + "\"");
  return {static_cast<size_t>(*first), static_cast<size_t>(*end)};
}

USMapSettings SettingsOf(const Session& s, const MapOptions& o) {
  // Starts from the defaults of the loaded model family, then overwrites them. The optional fields
  // fall back to these defaults through value_or.
  USMapSettings m = MapDefaultsFor(s.NP.HH_type);
  if (o.mode == "us")
    m.mode = MapMode::US;
  else if (o.mode == "gegi")
    m.mode = MapMode::GeGi;
  else
    throw InputError("--mode must be us or gegi; it is \"" + o.mode + "\"");
  if (o.noise == "none")
    m.noise = MapNoise::None;
  else if (o.noise == "current")
    m.noise = MapNoise::Current;
  else if (o.noise == "conductances")
    m.noise = MapNoise::Conductances;
  else
    throw InputError("--noise must be none, current or conductances; it is \"" + o.noise + "\"");
  m.nue = o.nue;
  m.nse = o.nse;
  m.u_min = o.u_min.value_or(m.u_min);
  m.u_max = o.u_max.value_or(m.u_max);
  m.s_min = o.s_min.value_or(m.s_min);
  m.s_max = o.s_max.value_or(m.s_max);
  m.MaxFreq = o.maxFreq.value_or(m.MaxFreq);
  m.t_end_ms = o.t_end_ms;
  m.maxSpikes = o.maxSpikes;
  m.tt = o.tt;
  m.F = ItemIndex(kMapFItems, o.F, "--function-f");
  m.G = ItemIndex(kMapGItems, o.G, "--function-g");
  m.show = false;
  return m;
}

void PrintText(const USMapSettings& m, const USMap& map) {
  std::cout << "u, muA/cm^2 s, mS/cm^2    Freq, Hz           F           G\n";
  // Counts grid points with a positive frequency for the summary.
  size_t firing = 0;
  for (const USMapRow& r : map.rows) {
    if (r.Freq > 0) ++firing;
    // u is multiplied by 1000 to print in muA/cm^2, matching the header. F and G are computed for
    // each row from the chosen function indices.
    std::cout << FormatFixed(r.uu * 1000, 11, 3) << FormatFixed(r.ss, 12, 5) << FormatFixed(r.Freq, 12, 5)
              << FormatExp(MapFunctionF(m.F, r), 12) << FormatExp(MapFunctionG(m.G, r), 12) << "\n";
  }
  // A stopped map prints fewer rows than planned and is marked as stopped.
  std::cout << "points  " << map.rows.size() << " of " << map.planned << (map.stopped ? " (stopped)" : "")
            << "\nfiring  " << firing << "\nseed    " << map.seed << "\nthreads " << map.threads
            << "\nwrote   " << map.file << "\n";
}

void PrintJson(const USMapSettings& m, const USMap& map) {
  std::cout << "{\"seed\":" << map.seed << ",\"threads\":" << map.threads << ",\"file\":" << JsonString(map.file)
            << ",\"nue\":" << m.nue << ",\"nse\":" << m.nse << ",\"first\":" << map.first
            << ",\"planned\":" << map.planned << ",\"stopped\":" << (map.stopped ? "true" : "false")
            << ",\"points\":[";
  for (size_t k = 0; k < map.rows.size(); ++k) {
    const USMapRow& r = map.rows[k];
    std::cout << (k ? "," : "") << "{\"u\":" << JsonNumber(r.uu * 1000) << ",\"s\":" << JsonNumber(r.ss)
              << ",\"Freq\":" << JsonNumber(r.Freq) << ",\"F\":" << JsonNumber(MapFunctionF(m.F, r))
              << ",\"G\":" << JsonNumber(MapFunctionG(m.G, r)) << "}";
  }
  std::cout << "],\"units\":{\"u\":\"muA/cm^2\",\"s\":\"mS/cm^2\",\"Freq\":\"Hz\"}}\n";
}

int Run(const MapOptions& o) {
  Session s;
  Configure(s, o.load);
  s.settings.seed = o.load.seed;
  if (o.tau_Noise_ms) {
    // The negated comparison also rejects NaN, which fails every ordered comparison.
    if (!(*o.tau_Noise_ms >= 0)) throw InputError("--tau-noise must be a number of ms, at least 0");
    // Converts ms to seconds: 5 ms becomes 0.005.
    s.run.tau_Noise = *o.tau_Noise_ms / 1000;
  }
  // Built after Configure because the defaults depend on the loaded family, s.NP.HH_type.
  const USMapSettings m = SettingsOf(s, o);
  USMapOptions run;
  run.threads = o.threads;
  if (!o.points.empty()) run.slice = ParseSlice(o.points);
  std::string file = o.output;
  // A slice without --output gets a name of its own: for example, --points 0:100 writes
  // v(u_s).0-100.part. Without --points, the name stays empty when passed on.
  if (file.empty() && !o.points.empty())
    file = "v(u_s)." + std::to_string(run.slice.first) + "-" + std::to_string(run.slice.end) + ".part";
  SweepConsole console("map");
  s.SetObserver(&console);
  const USMap map = RunUSMap(s, m, run, file);
  s.SetObserver(nullptr);
  // The PNG is drawn from the rows held in memory, after the observer is detached, into the
  // working directory.
  if (!o.png.empty()) WriteMapPng(m, map, s.PathInWorkDir(o.png));
  if (o.json)
    PrintJson(m, map);
  else
    PrintText(m, map);
  return 0;
}

struct MergeOptions {
  std::vector<std::string> slices;
  std::string output = std::string(kMapFile);
};

int Merge(const MergeOptions& o) {
  // The output and slice names are used as given, not resolved through a session's working
  // directory.
  JoinMapSlices(o.slices, o.output);
  std::cout << "wrote   " << o.output << "\n";
  return 0;
}

}  // namespace

void AddMapCommand(CLI::App& app, std::function<int()>& action) {
  auto o = std::make_shared<MapOptions>();
  CLI::App* cmd = app.add_subcommand(
      "map", "Firing-rate map on the (u, s) plane: one neuron per grid point; writes v(u_s).dat");
  // The map command registers its own --noise option with the values none, current and
  // conductances, in place of the shared one.
  AddLoadOptions(*cmd, o->load, /*noiseKind=*/false);
  cmd->add_option("--mode", o->mode, "us: a grid of (u, s); gegi: a grid of the conductances (gE, gI) (default us)");
  cmd->add_option("--nu", o->nue, "Intervals along u, nue (default 50)")->check(CLI::Range(1, 100000));
  cmd->add_option("--ns", o->nse, "Intervals along s, nse (default 25)")->check(CLI::Range(1, 100000));
  cmd->add_option("--u-min", o->u_min, "Smallest u, muA/cm^2 (default 0)");
  cmd->add_option("--u-max", o->u_max, "Largest u, muA/cm^2 (default 10; 200 for Calmar)");
  cmd->add_option("--s-min", o->s_min, "Smallest s, mS/cm^2 (default 0)");
  cmd->add_option("--s-max", o->s_max, "Largest s, mS/cm^2 (default 0.5; 2.5 for Calmar)");
  cmd->add_option("--t-end", o->t_end_ms, "Run length of each point, ms (default 400)");
  cmd->add_option("--max-spikes", o->maxSpikes, "A point ends after this many spikes (default 2)")
      ->check(CLI::PositiveNumber);
  cmd->add_option("--noise", o->noise,
                  "none, current (u fluctuates) or conductances (gE and gI fluctuate); amplitude NoiseToSignal, "
                  "correlation time tau_Noise (0: white), from the configuration, --set NoiseToSignal=X and --tau-noise "
                  "(default none)");
  cmd->add_option("--tau-noise", o->tau_Noise_ms, "Correlation time of the noise tau_Noise, ms; 0: white noise");
  cmd->add_option("--function-f", o->F, "Function F: Frequency, VxZ, \"Width of AP\", MinVoltage, Vmax-Vmin, VT_1ms, Th");
  cmd->add_option("--function-g", o->G,
                  "Function G: \"Potential rate, dV/dt\", \"Average voltage\", MinVoltage, MaxVoltage, Convolution, "
                  "VxZ, IxZ");
  cmd->add_option("--tt", o->tt, "tt = d(gNMDA)/dV, mS/(cm^2 V) (default 0)");
  cmd->add_option("--threads", o->threads, "Threads the points run on (default: every core)")
      ->check(CLI::NonNegativeNumber);
  cmd->add_option("--points", o->points,
                  "I:J computes points I to J - 1 of the grid only (u fastest), into v(u_s).I-J.part; "
                  "`hhlab map-merge` joins the slices");
  cmd->add_option("--output", o->output, "File to write, in --dir (default v(u_s).dat)");
  cmd->add_option("--png", o->png, "Also draw the bubble chart of the points to this PNG file, in --dir (no display needed)");
  cmd->add_flag("--json", o->json, "Print the points, the seed and the file as one JSON object");
  cmd->callback([o, &action] { action = [o] { return Run(*o); }; });

  // map-merge has a separate options object, so the two subcommands share no state.
  auto mo = std::make_shared<MergeOptions>();
  CLI::App* merge = app.add_subcommand(
      "map-merge", "Joins the slices of one map (hhlab map --points) into the file a whole run writes");
  // Positional arguments; at least one slice file is required.
  merge->add_option("slices", mo->slices, "Slice files, in any order")->required();
  merge->add_option("-o,--output", mo->output, "File to write (default v(u_s).dat)");
  merge->callback([mo, &action] { action = [mo] { return Merge(*mo); }; });
}

}  // namespace hhlab::cli
