// Any bytes as a parameter file, loaded as `hhlab run -p` loads it; when the
// load succeeds, the first sample's run for at most a few hundred steps. The
// load or the run may refuse the configuration (an Error), but no file may
// lead to a crash, a hang or undefined behaviour in the run.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/error.h"
#include "core/observer.h"
#include "core/session.h"
#include "core/stopped.h"
#include "workbench/session_start.h"
#include "io/load_sequence.h"
#include "runs/run_clamp.h"

using namespace hhlab;

namespace {

// Ends the run after kSteps steps through the observer's Stop.
struct StepLimit : RunObserver {
  static constexpr int kSteps = 300;
  bool Poll() override { return ++steps < kSteps; }
  int steps = 0;
};

// The working folder of this process: the file under test and anything a run
// writes (a per-step file) go there.
std::string gFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/hhlab-fuzz-run-XXXXXX";
  if (!::mkdtemp(name)) std::abort();
  gFolder = name;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = gFolder + "/fuzz.id";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  Session s;
  StartSession(s, gFolder, gFolder);
  StepLimit limit;
  try {
    s.ParamFileName = path;
    LoadParameterFile(s);
    s.inputs().samples.Smpl = s.inputs().samples.NSmpls >= 1 ? 1 : 0;
    s.SetObserver(&limit);
    RunClamp(s);
  } catch (const Error&) {
  } catch (const Stopped&) {
  }
  s.SetObserver(nullptr);
  return 0;
}
