// A Session is the front end's workbench: the current model (NP), run values
// and settings, the inputs (samples, threshold tables), fit state, logs, the
// random generator and the observer, and the state of the last run (NV, proc,
// meas, run.t ...) where the windows and tests read it. Every front-end
// operation takes the session it works on; nothing in the library is a
// mutable global. The engines and the trial driver do not see the Session:
// they step a NeuronRun with a Model, a Protocol and the Inputs
// (core/session_run.h builds them from a session). A copy of a session starts
// an independent computation; it shares the inputs until either side edits
// them, and the observer, which a copy made for a worker usually replaces.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/fit_state.h"
#include "core/inputs.h"
#include "core/neuron_properties.h"
#include "core/neuron_state.h"
#include "core/observer.h"
#include "core/procedural_state.h"
#include "core/random_stream.h"
#include "core/run_globals.h"
#include "core/settings.h"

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
  static constexpr uint64_t kDefaultSeed = RandomStream::kDefaultSeed;

  Session();

  NeuronProperties NP;
  NeuronState NV;
  RunGlobals run;
  Measurement meas;
  ProceduralState proc;
  ProceduralDispatch dispatch;  // resolved from NP by the last run preparation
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

  // Samples and threshold tables. The const access reads the shared copy;
  // the other one first makes the copy this session's own when a trial, a
  // sweep or a copied session still holds it.
  const Inputs& inputs() const { return *inputs_; }
  Inputs& inputs();
  std::shared_ptr<const Inputs> SharedInputs() const { return inputs_; }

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

  // Random numbers: a seeded stream per session; a run takes it over and
  // leaves it where it ended.
  RandomStream random;
  void Seed(uint64_t seed) {
    seed_ = seed;
    random.Seed(seed);
  }
  uint64_t seed() const { return seed_; }  // the last seed given
  double Uniform() { return random.Uniform(); }
  double StandardNormal() { return random.StandardNormal(); }

 private:
  RunObserver* observer_;
  std::shared_ptr<Inputs> inputs_;
  uint64_t seed_ = kDefaultSeed;
};

}  // namespace hhlab
