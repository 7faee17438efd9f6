// A Session holds every value a computation reads or writes: the parameter
// record NP, the state record NV, the run globals, samples, settings, fit state,
// logs and the random generator. Every operation takes the session it works
// on; nothing in the library is a mutable global. A copy of a session starts an
// independent computation (it shares only the observer, which a copy made for a
// worker usually replaces).
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/fit_state.h"
#include "core/neuron_properties.h"
#include "core/neuron_state.h"
#include "core/observer.h"
#include "core/procedural_state.h"
#include "core/run_globals.h"
#include "core/sample_set.h"
#include "core/settings.h"
#include "core/threshold_tables.h"

namespace hhlab {

// A problem found in a file that did not stop reading it.
struct FileNote {
  std::string file;
  int line = 0;
  std::string message;
};

struct Logs {
  std::vector<std::string> ParamsMemo;
  std::vector<std::string> SimplexMemo;
  std::vector<std::string> CoeMemo;
  std::vector<std::string> Messages;
  std::string ColumnsMsg;  // columns written by the last file-writing operation
  std::vector<FileNote> FileNotes;  // format problems of the files read, oldest first
  // Shipped recordings that stood in for a sample missing beside the
  // parameter file, each noted in Messages once per loaded configuration.
  std::vector<std::string> ShippedSamplesNoted;
};

// Keys of the main charts' series in an observer (see RunObserver::SeriesKey),
// resolved once per observer.
struct PlotKeys {
  const RunObserver* observer = nullptr;
  std::array<int, 16> key{};
};

class Session {
 public:
  static constexpr uint64_t kDefaultSeed = 0x5eed;

  Session();

  NeuronProperties NP;
  NeuronState NV;
  RunGlobals run;
  Measurement meas;
  ProceduralState proc;
  ThresholdTables thr;
  SampleSet samples;
  Settings settings;
  FitState fit;
  Logs logs;
  PlotKeys plotKeys;

  // Files: HomeDir is the folder the program started in, DataDir the built-in
  // data set, workDir the folder relative file names are resolved against.
  std::string HomeDir;
  std::string DataDir;
  std::string workDir;
  std::string ParamFileName;  // empty = built-in configuration

  // Assignments "NAME=VALUE" given on the command line after loading. They
  // hold for every sample: LoadSampleParameters applies them again to the
  // settings a sample's own section or built-in row has just changed.
  std::vector<std::string> setOverrides;

  // Time step and run length; both keep NSteps = min(trunc(t_end/dt), 1e6).
  void SetDt(double dt);
  void SetTEnd(double t_end);
  void RecomputeSteps();
  double t() const { return run.t; }
  double dt() const { return run.dt; }

  // A file name resolved against workDir unless it is absolute.
  std::string PathInWorkDir(std::string_view name) const;

  // Logs: appended here and reported to the observer.
  void Log(Memo memo, std::string line);
  void ClearMemo(Memo memo);
  void SetMemoColour(Memo memo, MemoColour colour);
  std::vector<std::string>& MemoLines(Memo memo);

  // Observer: never null; the default does nothing.
  RunObserver& observer() const { return *observer_; }
  void SetObserver(RunObserver* observer) {
    observer_ = observer ? observer : &NullObserver();
    plotKeys = {};  // keys belong to the observer they were asked of
  }

  // Random numbers: a seeded engine per session.
  void Seed(uint64_t seed);
  uint64_t seed() const { return seed_; }  // the last seed given
  double Uniform();         // [0, 1)
  double StandardNormal();  // polar Box-Muller

 private:
  RunObserver* observer_;
  uint64_t seed_ = kDefaultSeed;
  std::mt19937_64 rng_;
  bool hasSpareNormal_ = false;
  double spareNormal_ = 0;
};

}  // namespace hhlab
