// A seeded stream of random numbers: uniform deviates from a 64-bit Mersenne
// twister and standard normal deviates by the polar Box-Muller method, which
// yields them in pairs (the second is kept for the next call). A session
// holds one; every neuron of a trial or of a sweep point holds its own.
#pragma once

#include <cstdint>
#include <random>

namespace hhlab {

class RandomStream {
 public:
  explicit RandomStream(uint64_t seed = kDefaultSeed) : engine_(seed) {}

  void Seed(uint64_t seed);
  double Uniform();         // [0, 1)
  double StandardNormal();  // mean 0, variance 1

  static constexpr uint64_t kDefaultSeed = 0x5eed;

 private:
  std::mt19937_64 engine_;
  bool hasSpare_ = false;
  double spare_ = 0;
};

}  // namespace hhlab
