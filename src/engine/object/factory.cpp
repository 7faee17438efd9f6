#include "engine/object/factory.h"

#include <array>
#include <utility>

#include "core/error.h"
#include "core/family.h"
#include "core/number_text.h"
#include "engine/object/lif_neuron.h"
#include "engine/object/model_neurons.h"
#include "engine/object/thresh_neuron.h"

namespace hhlab {

namespace {

// A slope coefficient that a rate function divides by, with its name.
using NamedSlope = std::pair<const char*, double>;

std::string ZeroSlopeIn(std::initializer_list<NamedSlope> slopes) {
  for (const auto& [name, value] : slopes)
    if (value == 0) return name;
  return {};
}

}  // namespace

std::string CheckRunnable(const NeuronProperties& P) {
  const Family family = FamilyOf(P.HH_type);
  const bool conductanceBased = P.LIF_model != 1 || P.ThrModel == 1;
  if (conductanceBased && family == Family::Unknown)
    return "Unknown model family: " + P.HH_type;
  if (P.HH_order == "2-points" && !(P.ro > 0))
    return "\"2-points\" needs ro=gd/gs > 0 (the dendritic update divides by gd = ro gs); ro = " +
           FormatRoundTrip(P.ro);

  // Zero slopes of the kinetics the family evaluates (both engines).
  std::string zero;
  if (family == Family::Calmar || family == Family::Destexhe)
    zero = ZeroSlopeIn({{"a3Na", P.a3Na}, {"b3Na", P.b3Na}, {"c3Na", P.c3Na}, {"d3Na", P.d3Na}});
  if (zero.empty() && family == Family::Calmar)
    zero = ZeroSlopeIn({{"a3K", P.a3K}, {"b3K", P.b3K}});
  const bool usesNaR = family != Family::Passive && family != Family::Unknown &&
                       (family != Family::Lyle || P.NaR_type == "Cummins");
  if (zero.empty() && usesNaR)
    zero = ZeroSlopeIn({{"a3NaR", P.a3NaR}, {"b3NaR", P.b3NaR}, {"c3NaR", P.c3NaR}, {"d3NaR", P.d3NaR}});
  if (!zero.empty())
    return "Rate coefficient " + zero + " is 0: the rate functions divide by it; give it a nonzero slope";
  return {};
}

std::unique_ptr<TNeuron> CreateNrn(const NeuronProperties& P, Session& s) {
  if (std::string why = CheckRunnable(P); !why.empty()) throw InputError(std::move(why));
  std::unique_ptr<TNeuron> nrn;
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
  nrn->SetProperties(P);
  return nrn;
}

}  // namespace hhlab
