#include "core/library_exp.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace hhlab {
namespace {

uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

// Every result must be the library's to the last bit: the rate functions feed
// the gates, and one differing bit changes the trajectory of a spiking neuron.
// The rate functions see |x| <= 20; the rest of the double line is covered
// too, since Exp must be std::exp wherever it is called.
TEST(LibraryExp, EqualsStdExpBitForBit) {
  std::mt19937_64 gen(20261214);
  std::uniform_real_distribution<double> rates(-20.0, 20.0);
  std::uniform_real_distribution<double> wide(-750.0, 720.0);
  std::uniform_int_distribution<int> shrink(0, 70);
  for (int i = 0; i < 2'000'000; ++i) {
    const double x = rates(gen);
    ASSERT_EQ(Bits(Exp(x)), Bits(std::exp(x))) << "x = " << std::hexfloat << x;
  }
  for (int i = 0; i < 200'000; ++i) {
    const double x = wide(gen);
    const double tiny = std::ldexp(rates(gen), -shrink(gen));  // down through 2^-54, where the path changes
    ASSERT_EQ(Bits(Exp(x)), Bits(std::exp(x))) << "x = " << std::hexfloat << x;
    ASSERT_EQ(Bits(Exp(tiny)), Bits(std::exp(tiny))) << "x = " << std::hexfloat << tiny;
  }
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const double x : {0.0, -0.0, 0x1p-54, -0x1p-54, std::nextafter(0x1p-54, 0.0), 0x1p-1074, 512.0,
                         std::nextafter(512.0, 0.0), -512.0, 709.782712893384, 709.8, -745.2, -708.4, 1e308,
                         -1e308, kInf, -kInf}) {
    EXPECT_EQ(Bits(Exp(x)), Bits(std::exp(x))) << "x = " << std::hexfloat << x;
  }
  EXPECT_TRUE(std::isnan(Exp(std::numeric_limits<double>::quiet_NaN())));
}

// The copy must actually be in use where the library runs its FMA version:
// if the check at start rejects it (a C library with another algorithm), the
// results stay right but every run pays the library's call again, and this
// says so.
TEST(LibraryExp, CopyIsInUseWhereTheLibraryRunsItsFmaVersion) {
  const bool fma = __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2");
  EXPECT_EQ(kExpCopyInUse, fma) << "the C library's exp differs from the copy of its FMA algorithm";
}

}  // namespace
}  // namespace hhlab
