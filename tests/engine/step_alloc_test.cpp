// Once a neuron is created and initialised, its steps allocate nothing. This
// file replaces the global operator new of the test program with one that
// counts calls (it still allocates with malloc), so that any allocation in a
// step shows up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/object/presets.h"
#include "support/sessions.h"

namespace {
std::atomic<long> gNewCalls{0};
}  // namespace

void* operator new(std::size_t size) {
  gNewCalls.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The nothrow forms are replaced too: the library's own ones would allocate
// with its operator new, which the sanitizers then see freed by our free()
// (std::stable_sort takes its buffer with the nothrow form).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  gNewCalls.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
// g++ 12 takes the free() of a pointer from a replaced operator new for a
// mismatched pair; the pair here is malloc/free on both sides.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace hhlab {
namespace {

struct Model {
  const char* family;
  int ThrModel, LIF_model;
};

TEST(StepAllocation, NoNeuronAllocatesWhileStepping) {
  // The counter sees this test's own allocations.
  const long before = gNewCalls.load();
  { std::string probe(100, 'x'); }
  ASSERT_GT(gNewCalls.load(), before);

  const Model models[] = {{"Calmar", 0, 0},   {"Destexhe", 0, 0}, {"Migliore", 0, 0}, {"Cummins", 0, 0},
                          {"Chow", 0, 0},     {"Lyle", 0, 0},     {"Passive", 0, 0},  {"Lyle", 1, 0},
                          {"Chow", 1, 0},     {"Cummins", 1, 0},  {"Calmar", 0, 1}};
  for (const Model& m : models) {
    for (const char* order : {"1-point", "2-points"}) {
      SCOPED_TRACE(std::string(m.family) + " " + order + " ThrModel " + std::to_string(m.ThrModel) +
                   " LIF_model " + std::to_string(m.LIF_model));
      auto s = test::PresetSession(m.family, order);
      s->NP.ThrModel = m.ThrModel;
      s->NP.LIF_model = m.LIF_model;
      SetNrnPars(s->NP);
      s->NP.FixThr = 0.01;
      s->NP.VL = s->NP.Vrest;
      auto nrn = test::RestingNeuron(*s);
      const long start = gNewCalls.load();
      for (int i = 1; i <= 1000; ++i) {
        s->run.iStep = i;
        s->run.t = i * s->dt();
        nrn->Step(0.001, 0.01, 0, 0, 0.1, 0.005, -0.03);
      }
      EXPECT_EQ(gNewCalls.load() - start, 0);
    }
  }
}

}  // namespace
}  // namespace hhlab
