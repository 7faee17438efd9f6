// The object engine's channels of the AHP kinetics; the kinetics, their
// units and conventions are in engine/kinetics/ahp.h.
#pragma once

#include "engine/kinetics/ahp.h"
#include "engine/object/channel.h"

namespace hhlab {

class TAHP final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double w, double, double) const override;
  void SteadyState() override;
};

}  // namespace hhlab
