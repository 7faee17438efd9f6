#include "engine/object/thresh_neuron.h"

#include "core/thr_detect.h"
#include "engine/object/channel_ahp.h"
#include "engine/object/channels_calmar.h"
#include "engine/object/channels_chow.h"
#include "engine/object/channels_cummins.h"
#include "engine/object/channels_destexhe.h"
#include "engine/object/channels_lyle.h"
#include "engine/object/channels_migliore.h"
#include "engine/object/threshold_o.h"

namespace hhlab {

TThreshNrn::TThreshNrn(const NeuronBinding& b, const NeuronProperties& p) : TCondBasedNrn(b) {
  switch (FamilyOf(p.HH_type)) {
    case Family::Calmar:
      Fill<TCalmarK>(kSlotK);
      Fill<TAHP>(kSlotAHP);
      break;
    case Family::Destexhe:
      Fill<TDestexheK>(kSlotK);
      Fill<TDestexheKM>(kSlotKM);
      Fill<TAHP>(kSlotAHP);
      Fill<TDestexheCaT>(kSlotCaT);
      Fill<TKepecsKCa>(kSlotKCa);
      break;
    case Family::Lyle:
      Fill<TLyleK>(kSlotK);
      Fill<TLyleKA>(kSlotKA);
      Fill<TLyleKM>(kSlotKM);
      Fill<TLyleKD>(kSlotKD);
      Fill<TLyleH>(kSlotH);
      Fill<TLyleNaR>(kSlotNaR);
      Fill<TAHP>(kSlotAHP);
      break;
    case Family::Migliore:
      Fill<TMigliK>(kSlotK);
      break;
    case Family::Cummins:
      Fill<TCumK>(kSlotK);
      Fill<TCumKA>(kSlotKA);
      Fill<TCumKD>(kSlotKD);
      // The resurgent Na follows NaR_type as in the conductance-based neuron:
      // the inverse-form TCumNaR with the "Zastek" coefficients has a pole at
      // -30 mV and negative rates above it.
      FillNaR(p.NaR_type);
      Fill<TAHP>(kSlotAHP);
      Fill<TCumCaH>(kSlotCaH);
      Fill<TCumCaT>(kSlotCaT);
      break;
    case Family::Chow:
      Fill<TChowK>(kSlotK);
      break;
    case Family::Passive:
    case Family::Unknown:
      break;
  }
}

void TThreshNrn::PropertiesChanged() {
  TCondBasedNrn::PropertiesChanged();
  family_ = FamilyOf(P.HH_type);
}

void TThreshNrn::SpikeTemplate(double l) {
  S.V = P.Vreset;
  S.VatE = P.Vrest;
  S.dVdt = 0;
  S.d2Vdt2 = 0;
  S.nn = P.n_AP;
  S.yK = P.yK_AP;
  S.nA = P.nA_AP;
  S.lA = P.lA_AP;
  S.mH = P.mH_AP;
  S.xD = P.xD_AP;
  // Once per spike, in the step whose l/dt rounds to 1 (halves to the even
  // neighbour, so the window is open on both sides): the slow AHP, KM and KD
  // gates take the increment the spike would have given them.
  const double q = l / dt();
  if (q > 0.5 && q < 1.5) {
    S.wAHP += (1 - S.wAHP) * 0.0177;
    S.nM += (1 - S.nM) * 0.175;
    S.yD -= 0.3 * S.yD;
  }
}

void TThreshNrn::Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                      double Vcmd) {
  const double l = t() - S.tSpike;
  if (l > P.dT_AP) {
    CondBasedStep(uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
  } else {
    SpikeTemplate(l);
  }
  S.VT = ThreshOfState(thresholds(), family_, P, S.dVdt, t() - S.tSpike);
  ThrDetect(t(), ISI(), P, S.tSpike, S.phase, S.V, P.Vrest + S.VT, S.d2Vdt2);
}

}  // namespace hhlab
