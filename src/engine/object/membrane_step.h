// The conductance-based membrane step of TCondBasedNrn as a template over the
// channel classes of the slots. A family knows its classes when it is built,
// so its step calls each channel directly (the classes are final) instead of
// through the channel interface; the threshold neuron, whose slots follow its
// record, steps through the interface (AnyChannels). Both instantiations run
// the same operations in the same order, so V and every value are the same.
// Included only where a step is instantiated (neuron.cpp, model_neurons.cpp).
#pragma once

#include <type_traits>

#include "engine/object/channels_calmar.h"
#include "engine/object/channels_cummins.h"
#include "engine/object/neuron.h"

namespace hhlab {

// Every slot may hold any channel: calls go through the interface.
struct AnyChannels {};

namespace membrane_detail {

// The class in slot k of a list: void when the family leaves the slot empty.
template <int k, class List>
struct ChannelAt;
template <int k>
struct ChannelAt<k, AnyChannels> {
  using type = TChannel;
};
template <int k>
struct ChannelAt<k, SlotList<>> {
  using type = void;
};
template <int k, class First, class... Rest>
struct ChannelAt<k, SlotList<First, Rest...>> {
  using type = std::conditional_t<First::kSlot == k, typename First::Channel,
                                  typename ChannelAt<k, SlotList<Rest...>>::type>;
};

template <class List, class Placed>
struct Append;
template <class... Ps, class Placed>
struct Append<SlotList<Ps...>, Placed> {
  using type = SlotList<Ps..., Placed>;
};

}  // namespace membrane_detail

template <int slot, class Channels>
double TCondBasedNrn::SlotCurrent() {
  using C = typename membrane_detail::ChannelAt<slot, Channels>::type;
  if constexpr (std::is_void_v<C>) {
    return 0.0;
  } else {
    return stepped_[slot] ? current_[slot] = static_cast<C&>(*slots_[slot]).Current() : 0.0;
  }
}

template <int slot, class Channels>
double TCondBasedNrn::SlotFraction(double first, double second, double third) const {
  using C = typename membrane_detail::ChannelAt<slot, Channels>::type;
  if constexpr (std::is_void_v<C>) {
    return 0.0;
  } else {
    return stepped_[slot] ? static_cast<const C&>(*slots_[slot]).Fraction(first, second, third) : 0.0;
  }
}

template <class Channels>
void TCondBasedNrn::GSumOf() {
  const NeuronState& s = S;
  // The H slot is left out of the total conductance.
  S.gSum = SlotFraction<kSlotNa, Channels>(s.mm, s.hh, s.ii) * P.gNa +
           SlotFraction<kSlotK, Channels>(s.nn, s.yK, 0) * P.gK +
           SlotFraction<kSlotKA, Channels>(s.nA, s.lA, 0) * P.gKA +
           SlotFraction<kSlotKM, Channels>(s.nM, 0, 0) * P.gKM +
           SlotFraction<kSlotKD, Channels>(s.xD, s.yD, 0) * P.gKD +
           SlotFraction<kSlotNaR, Channels>(s.mmR, s.hhR, 0) * P.gNaR +
           SlotFraction<kSlotAHP, Channels>(s.wAHP, 0, 0) * P.gAHP +
           SlotFraction<kSlotCaH, Channels>(s.mCaH, s.hCaH, s.kCaH) * P.gCaH +
           SlotFraction<kSlotCaT, Channels>(s.mCaT, s.hCaT, 0) * P.gCaT +
           SlotFraction<kSlotKCa, Channels>(s.nKCa, 0, 0) * P.gKCa +
           SlotFraction<kSlotNaP, Channels>(s.mNaP, 0, 0) * P.gNaP +
           SlotFraction<kSlotBst, Channels>(s.mBst, 0, 0) * P.gBst;
}

template <class Channels>
void TCondBasedNrn::MembraneStep(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                                 double Vcmd) {
  const double h = dt();
  S.Vold = S.V;
  const double dVdtOld = S.dVdt;

  // Channel currents; the order matters: KCa sees the Ca updated by CaH and CaT.
  // Each slot's current density is kept for the charts and the written variables.
  double I = SlotCurrent<kSlotNaR, Channels>();
  I += SlotCurrent<kSlotNa, Channels>();
  I += SlotCurrent<kSlotK, Channels>();
  I += SlotCurrent<kSlotKM, Channels>();
  I += SlotCurrent<kSlotKA, Channels>();
  I += SlotCurrent<kSlotKD, Channels>();
  const double ICaH = SlotCurrent<kSlotCaH, Channels>();
  const double ICaT = SlotCurrent<kSlotCaT, Channels>();
  CaStep(ICaT + ICaH);
  I += ICaH + ICaT;
  I += SlotCurrent<kSlotKCa, Channels>();
  I += SlotCurrent<kSlotH, Channels>();
  I += SlotCurrent<kSlotAHP, Channels>();
  I += SlotCurrent<kSlotBst, Channels>();
  I += SlotCurrent<kSlotNaP, Channels>();

  const double IL = (S.V - P.VL) * P.gL * Unblocked(P.IfBlockPass);
  S.Isum = -I - IL + Iinj;
  // Synaptic-type input: current, conductance reversing at -0.07 V, and the
  // NMDA-like quadratic term.
  const double dV = S.V - P.Vrest;
  const double Iext = uDen + uSom - (sDen + sSom) * (S.V + 0.07) - tt * dV * dV;

  switch (order_) {
    case Order::OnePoint:
      S.dVdt = (S.Isum + Iext) / P.Cm;
      S.V += h * S.dVdt;
      break;
    case Order::TwoPoints: {
      // Soma V and dendrite VatE coupled by gd = ro gs; the dendritic input
      // enters with its rate of change (Q) as a distributed cable would.
      const double gs = P.Cm / P.tau_m;
      const double gd = P.ro * gs;
      S.Iden_old = S.Iden;
      S.Isom_old = S.Isom;
      S.Iden = uDen - sDen * (S.V + 0.07);
      S.Isom = uSom - sSom * (S.V + 0.07);
      const double Q = 0.5 * P.tau_m * (S.Iden - S.Iden_old) / h + 1.5 * S.Iden;
      const double Vd = S.VatE;
      S.VatE = Vd + (h / P.tau_m) * (-(Vd - P.Vrest) - (P.ro + 2) * (Vd - S.V) + 2 * Q / gd);
      S.V += (h / P.tau_m) * (P.ro * (Vd - S.V) + S.Isum / gs + S.Isom / gs);
      break;
    }
    case Order::None:
      break;
  }

  S.dVdt = (S.V - S.Vold) / h;
  S.d2Vdt2 = (S.dVdt - dVdtOld) / h;
  if (P.If_I_V_or_g == 1 || P.If_I_V_or_g == 3) S.V = Vcmd;
  S.PSC = (Iext + S.Isum) * P.Square * 1e9;
  GSumOf<Channels>();
}

template <class Channels>
void TCondBasedNrn::MembraneStepWithNaR(double uDen, double sDen, double uSom, double sSom, double tt,
                                        double Iinj, double Vcmd) {
  // One branch per step on a value fixed when the neuron was built.
  switch (naR_) {
    case NaRKind::None:
      MembraneStep<Channels>(uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
      break;
    case NaRKind::Zastek:
      MembraneStep<typename membrane_detail::Append<Channels, InSlot<kSlotNaR, TCalmarNaR>>::type>(
          uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
      break;
    case NaRKind::Cummins:
      MembraneStep<typename membrane_detail::Append<Channels, InSlot<kSlotNaR, TCumNaR>>::type>(
          uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
      break;
  }
}

}  // namespace hhlab
