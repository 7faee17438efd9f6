/*
 * Checks whether a parameter record can be run, and resolves its strings into a dispatch once per
 * run. CheckRunnable returns only the first reason it finds: the family, then ro for two
 * compartments, then zero slopes in the order Na, squid K, resurgent Na. DispatchOf never rejects
 * a record: an unrecognised HH_order resolves to Compartments::None, and an unrecognised HH_type
 * resolves to Family::Unknown.
 */
#include "core/model.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace hhlab {

namespace {

// A slope coefficient that a rate function divides by, with its name.
using NamedSlope = std::pair<const char*, double>;

// The caller's list order decides which name is reported when several slopes are zero.
std::string ZeroSlopeIn(std::initializer_list<NamedSlope> slopes) {
  for (const auto& [name, value] : slopes)
    if (value == 0) return name;
  return {};
}

}  // namespace

std::string CheckRunnable(const NeuronProperties& P) {
  const Family family = FamilyOf(P.HH_type);
  // A leaky integrate-and-fire model without the threshold model needs no channel family, so an
  // unknown HH_type passes only in that case.
  const bool conductanceBased = P.LIF_model != 1 || P.ThrModel == 1;
  if (conductanceBased && family == Family::Unknown)
    return "Unknown model family: " + P.HH_type;
  // Written as !(ro > 0) so that a NaN ro is refused as well.
  if (P.HH_order == "2-points" && !(P.ro > 0))
    return "\"2-points\" needs ro=gd/gs > 0 (the dendritic update divides by gd = ro gs); ro = " +
           std::to_string(P.ro);

  // Zero slopes of the kinetics the family evaluates (both engines).
  std::string zero;
  if (family == Family::Calmar || family == Family::Destexhe)
    zero = ZeroSlopeIn({{"a3Na", P.a3Na}, {"b3Na", P.b3Na}, {"c3Na", P.c3Na}, {"d3Na", P.d3Na}});
  if (zero.empty() && family == Family::Calmar)
    zero = ZeroSlopeIn({{"a3K", P.a3K}, {"b3K", P.b3K}});
  // Lyle evaluates the resurgent Na slopes only with Cummins NaR kinetics.
  const bool usesNaR = family != Family::Passive && family != Family::Unknown &&
                       (family != Family::Lyle || P.NaR_type == "Cummins");
  if (zero.empty() && usesNaR)
    zero = ZeroSlopeIn({{"a3NaR", P.a3NaR}, {"b3NaR", P.b3NaR}, {"c3NaR", P.c3NaR}, {"d3NaR", P.d3NaR}});
  if (!zero.empty())
    return "Rate coefficient " + zero + " is 0: the rate functions divide by it; give it a nonzero slope";
  return {};
}

ProceduralDispatch DispatchOf(const NeuronProperties& P) {
  ProceduralDispatch d;
  d.family = FamilyOf(P.HH_type);
  if (P.NaR_type == "Cummins") {
    d.slowNa = SlowNaKind::Cummins;
  } else {
    d.slowNa = d.family == Family::Lyle ? SlowNaKind::Lyle : SlowNaKind::Generic;
  }
  if (P.HH_order == "1-point") {
    d.order = Compartments::OnePoint;
  } else if (P.HH_order == "2-points") {
    d.order = Compartments::TwoPoints;
  } else {
    d.order = Compartments::None;
  }
  d.resolved = true;
  return d;
}

Model ModelOf(const NeuronProperties& P) { return {P, DispatchOf(P)}; }

}  // namespace hhlab
