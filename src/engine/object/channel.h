// The channel interface of the object engine. A channel lives in one of the
// thirteen slots of a conductance-based neuron; it keeps no state of its own
// (its gates are fields of the neuron's state record) except where a family
// says otherwise (the four-state Lyle Na).
#pragma once

#include "core/neuron_properties.h"
#include "core/neuron_state.h"
#include "core/rate_forms.h"

namespace hhlab {

class TCondBasedNrn;

class TChannel {
 public:
  explicit TChannel(TCondBasedNrn& nrn) : Nrn(nrn) {}
  virtual ~TChannel() = default;
  TChannel(const TChannel&) = delete;
  TChannel& operator=(const TChannel&) = delete;

  // Advance this channel's gates by one step dt at the present V and return the
  // current density g * Fraction * (V - E), mA/cm^2.
  virtual double Current() = 0;
  // Open fraction from gate values, including the block factor.
  virtual double Fraction(double first, double second, double third) const = 0;
  // Gates to their steady state at the present V.
  virtual void SteadyState() = 0;

 protected:
  // Accessors of the owner's parameter copy, state and time step.
  const NeuronProperties& P() const;
  NeuronState& S() const;
  double dt() const;
  double V_mV() const;  // membrane potential in mV, the argument of the rate functions

  TCondBasedNrn& Nrn;
};

// Fills an empty slot: no current, no conductance.
class TNullChannel final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override { return 0.0; }
  double Fraction(double, double, double) const override { return 0.0; }
  void SteadyState() override {}
};

// Block factor (1 - flag) of a block flag.
inline double Unblocked(int32_t flag) { return 1.0 - flag; }

}  // namespace hhlab
