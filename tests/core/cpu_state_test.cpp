// Clearing the vector state is safe on any processor and changes no result.
#include <gtest/gtest.h>

#include <cmath>

#include "core/cpu_state.h"

namespace hhlab {
namespace {

TEST(CpuState, ClearingTheUpperVectorStateKeepsResults) {
  volatile double x = 0.37;
  const double before = std::exp(x);
  ClearUpperVectorState();
  ClearUpperVectorState();
  EXPECT_EQ(std::exp(x), before);
}

}  // namespace
}  // namespace hhlab
