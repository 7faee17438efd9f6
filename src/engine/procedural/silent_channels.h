// Channels that carry no current while the resting state is solved.
//
// A channel whose maximal conductance is 0 adds g x (gates) x (V - E) = +-0 to
// the current sum and +-0 to the conductance sum whenever its gates and
// reversal are finite. Added to a nonzero partial sum, +-0 leaves it bit for
// bit as it was, and once a sum is nonzero it stays what it would be without
// the zero terms; only the sign of a sum that ends at zero can depend on
// them. So the relaxation of Vrest may leave such channels out of its
// iterations, provided that (a) their gates are finite at every V it visits,
// (b) the sums of the channels it keeps are finite and nonzero. (a) holds for
// the fixed (parameter-free) kinetics of the channels in SilentChannels at
// any |V| <= 1e6 V: each steady state is a Boltzmann term or
// alpha / (alpha + beta) with finite alpha, beta >= 0 and alpha + beta > 0
// (ExpClamp keeps every exponential in [0, e^20]), and each time constant
// is finite and positive; the Ca shell
// stays exactly at Ca_rest when no Ca current flows. (b) is checked in every
// iteration; an iteration that fails it computes every channel.
#pragma once

#include "core/run_context.h"

namespace hhlab {

// Which channels may be left out of the rest iterations: the fixed-kinetics
// ones, and the slow Na in its four-coefficient form when its coefficients
// keep every rate finite and of one sign (SlowNaRatesStayFinite). Never the
// fast Na or the delayed rectifier: they carry the resting conductance.
struct SilentChannels {
  bool slowNa = false;
  bool KM = false, KA = false, KD = false;
  bool calcium = false;  // CaH, CaT, the Ca shell and the Ca-activated K, together
  bool H = false, AHP = false, Bst = false, NaP = false;

  bool Any() const { return slowNa || KM || KA || KD || calcium || H || AHP || Bst || NaP; }
  // Every gate that SetOtherGatesToSteadyState sets belongs to a silent channel.
  bool AllOthers() const { return KM && KA && KD && calcium && H && AHP && Bst && NaP; }
};

// The channels of the run c that the relaxation of Vrest may leave out: those
// with zero conductance and finite reversal and shell parameters, for the
// families whose channels beside Na, K and the slow Na have the fixed
// kinetics above (Calmar, Destexhe, Migliore, Chow). None for any other
// family, a passive or integrate-and-fire membrane, or a non-finite dt.
SilentChannels SilentAtRest(const RunContext& c);

// True when the four-coefficient slow Na rates of P are finite, >= 0, and at
// least one of each gate's pair > 0 at every |V| <= 1e6 V, so that its steady
// state lies in [0, 1] and its time constant is positive: every coefficient,
// slope and the shift within 1e-100..1e100 in magnitude (or 0 where a rate
// may vanish), and each rate in a form whose sign does not depend on V.
bool SlowNaRatesStayFinite(const NeuronProperties& P);

// One step of the active currents at V as ActiveCurrents and ConductanceSum
// do it, without the channels in `silent`, whose gates are left as they were
// and whose current densities are set to 0. Returns false, with the state
// then to be rebuilt, when the result could differ in any bit from the full
// computation: V beyond 1e6 V, a current or conductance sum that is zero or
// not finite. Otherwise Iion = -(current sum) and gSum as IonicCurrentSum
// gives them.
bool ActiveCurrentsWithout(const RunContext& c, const SilentChannels& silent, double& Iion, double& gSum);

}  // namespace hhlab
