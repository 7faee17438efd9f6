/*
 * Seeds the engine and draws deviates; normal deviates come in pairs from one point inside the
 * unit disc.
 */
#include "core/random_stream.h"

#include <cmath>

namespace hhlab {

void RandomStream::Seed(uint64_t seed) {
  engine_.seed(seed);
  // Drops any kept normal deviate, so a reseeded stream repeats exactly from its seed.
  hasSpare_ = false;
}

double RandomStream::Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

double RandomStream::StandardNormal() {
  if (hasSpare_) {
    hasSpare_ = false;
    return spare_;
  }
  double v1, v2, r;
  do {
    v1 = 2.0 * Uniform() - 1.0;
    v2 = 2.0 * Uniform() - 1.0;
    r = v1 * v1 + v2 * v2;
  } while (r >= 1.0 || r == 0.0);
  const double f = std::sqrt(-2.0 * std::log(r) / r);
  spare_ = v1 * f;
  hasSpare_ = true;
  return v2 * f;
}

}  // namespace hhlab
