// Every benchmark's report names the build it measured: the build type and
// whether the code was compiled for the building machine's CPU only.
#include <benchmark/benchmark.h>

namespace {

const bool kContextAdded = [] {
  benchmark::AddCustomContext("hhlab -march", HHLAB_NATIVE_BUILD ? "native (HHLAB_NATIVE=ON)" : "x86-64 default");
#ifdef NDEBUG
  benchmark::AddCustomContext("hhlab build", "optimised (NDEBUG)");
#else
  benchmark::AddCustomContext("hhlab build", "with assertions");
#endif
  return true;
}();

}  // namespace
