// The conductance-based model neurons: each family is a TCondBasedNrn whose
// constructor puts its channel classes into the slots and whose Step calls
// them directly (membrane_step.h). The constructors read nothing but NaR_type
// from the record they are given.
#pragma once

#include "engine/object/neuron.h"

namespace hhlab {

// Squid axon: Na, K, resurgent Na by NaR_type, AHP.
class TCalmarNrn final : public TCondBasedNrn {
 public:
  TCalmarNrn(const NeuronBinding& b, const NeuronProperties& p);
  void Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
            double Vcmd) override;
  void StepInjected(double Iinj, double Vcmd) override;
};

// Traub-type Na (TCalmarNa, Destexhe coefficients), K, KM, resurgent Na by
// NaR_type, AHP, T-type Ca, Ca-activated K.
class TDestNrn final : public TCondBasedNrn {
 public:
  TDestNrn(const NeuronBinding& b, const NeuronProperties& p);
  void Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
            double Vcmd) override;
  void StepInjected(double Iinj, double Vcmd) override;
};

// Na with slow inactivation, K, resurgent Na by NaR_type.
class TMigliNrn final : public TCondBasedNrn {
 public:
  TMigliNrn(const NeuronBinding& b, const NeuronProperties& p);
  void Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
            double Vcmd) override;
  void StepInjected(double Iinj, double Vcmd) override;
};

// Na with instantaneous activation, K.
class TChowNrn final : public TCondBasedNrn {
 public:
  TChowNrn(const NeuronBinding& b, const NeuronProperties& p);
  void Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
            double Vcmd) override;
  void StepInjected(double Iinj, double Vcmd) override;
};

// Four-state Na, K, KA, KM, KD, H, persistent Na, AHP.
class TLyleNrn final : public TCondBasedNrn {
 public:
  TLyleNrn(const NeuronBinding& b, const NeuronProperties& p);
  void Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
            double Vcmd) override;
  void StepInjected(double Iinj, double Vcmd) override;
};

// Na, K, KA, KD, resurgent Na by NaR_type, AHP, high-threshold and T-type Ca.
class TCumNrn final : public TCondBasedNrn {
 public:
  TCumNrn(const NeuronBinding& b, const NeuronProperties& p);
  void Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
            double Vcmd) override;
  void StepInjected(double Iinj, double Vcmd) override;
};

// Leak only.
class TPassiveNrn final : public TCondBasedNrn {
 public:
  TPassiveNrn(const NeuronBinding& b, const NeuronProperties& p);
  void Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
            double Vcmd) override;
  void StepInjected(double Iinj, double Vcmd) override;
};

}  // namespace hhlab
