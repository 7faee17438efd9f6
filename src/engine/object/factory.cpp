/*
 * Builds a neuron from a parameter record. It checks that the record can run, picks the neuron
 * class, binds the neuron to a clock, threshold tables and ISI store, then hands it the record.
 * The session overload first loads any needed threshold table and passes the session's inputs into
 * the binding as a shared pointer.
 */
#include "engine/object/factory.h"

#include <utility>

#include "core/error.h"
#include "core/family.h"
#include "engine/object/lif_neuron.h"
#include "engine/object/model_neurons.h"
#include "engine/object/thresh_neuron.h"
#include "engine/object/threshold_o.h"

namespace hhlab {

std::unique_ptr<TNeuron> CreateNrn(const NeuronProperties& P, const NeuronBinding& s) {
  if (std::string why = CheckRunnable(P); !why.empty()) throw InputError(std::move(why));
  std::unique_ptr<TNeuron> nrn;
  // The threshold model takes precedence over LIF, and LIF over the HH family, when more than one
  // flag is set.
  if (P.ThrModel == 1) {
    nrn = std::make_unique<TThreshNrn>(s, P);
  } else if (P.LIF_model == 1) {
    nrn = std::make_unique<TLIFNrn>(s);
  } else {
    switch (FamilyOf(P.HH_type)) {
      case Family::Calmar: nrn = std::make_unique<TCalmarNrn>(s, P); break;
      case Family::Destexhe: nrn = std::make_unique<TDestNrn>(s, P); break;
      case Family::Lyle: nrn = std::make_unique<TLyleNrn>(s, P); break;
      case Family::Migliore: nrn = std::make_unique<TMigliNrn>(s, P); break;
      case Family::Cummins: nrn = std::make_unique<TCumNrn>(s, P); break;
      case Family::Chow: nrn = std::make_unique<TChowNrn>(s, P); break;
      case Family::Passive: nrn = std::make_unique<TPassiveNrn>(s, P); break;
      case Family::Unknown: throw InputError("Unknown model family: " + P.HH_type);
    }
  }
  // Properties are set after construction in every branch, including the LIF neuron, whose
  // constructor takes no record.
  nrn->SetProperties(P);
  return nrn;
}

std::unique_ptr<TNeuron> CreateNrn(const NeuronProperties& P, NeuronRun& r, const Inputs& in) {
  // No shared inputs are held here, so the caller keeps in alive.
  return CreateNrn(P, NeuronBinding{&r.t, &r.dt, &r.meas.ISI, &in.thr, nullptr});
}

void LoadNeuronTables(Session& s, const NeuronProperties& P) {
  if (P.ThrModel == 1 || P.LIF_model == 1) EnsureVThTable(s, FamilyOf(P.HH_type));
}

std::unique_ptr<TNeuron> CreateNrn(const NeuronProperties& P, Session& s) {
  if (std::string why = CheckRunnable(P); !why.empty()) throw InputError(std::move(why));
  LoadNeuronTables(s, P);
  std::shared_ptr<const Inputs> inputs = s.SharedInputs();
  // Taken before inputs is moved into the binding; the pointer stays valid because the binding
  // then owns the Inputs.
  const ThresholdTables* thr = &inputs->thr;
  return CreateNrn(P, NeuronBinding{&s.run.t, &s.run.dt, &s.meas.ISI, thr, std::move(inputs)});
}

}  // namespace hhlab
