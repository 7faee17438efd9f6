#include "engine/procedural/dispatch.h"

namespace hhlab {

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

void ResolveDispatch(Session& s) { s.proc.dispatch = DispatchOf(s.NP); }

}  // namespace hhlab
