// The conductance-based membrane step of TCondBasedNrn as a template over the
// channel classes of the slots. A family knows its classes when it is built,
// so its step calls each channel directly (the classes are final) instead of
// through the channel interface; the threshold neuron, whose slots follow its
// record, steps through the interface (AnyChannels). Both instantiations run
// the same operations in the same order, so V and every value are the same.
// Included only where a step is instantiated (neuron.cpp, model_neurons.cpp).
#pragma once

#include <cstdint>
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

// The term of a slot in the sum of the active conductances.
template <int slot, class Channels>
double TCondBasedNrn::GTerm() const {
  const NeuronState& s = S;
  if constexpr (slot == kSlotNa) return SlotFraction<slot, Channels>(s.mm, s.hh, s.ii) * P.gNa;
  if constexpr (slot == kSlotK) return SlotFraction<slot, Channels>(s.nn, s.yK, 0) * P.gK;
  if constexpr (slot == kSlotKA) return SlotFraction<slot, Channels>(s.nA, s.lA, 0) * P.gKA;
  if constexpr (slot == kSlotKM) return SlotFraction<slot, Channels>(s.nM, 0, 0) * P.gKM;
  if constexpr (slot == kSlotKD) return SlotFraction<slot, Channels>(s.xD, s.yD, 0) * P.gKD;
  if constexpr (slot == kSlotNaR) return SlotFraction<slot, Channels>(s.mmR, s.hhR, 0) * P.gNaR;
  if constexpr (slot == kSlotAHP) return SlotFraction<slot, Channels>(s.wAHP, 0, 0) * P.gAHP;
  if constexpr (slot == kSlotCaH) return SlotFraction<slot, Channels>(s.mCaH, s.hCaH, s.kCaH) * P.gCaH;
  if constexpr (slot == kSlotCaT) return SlotFraction<slot, Channels>(s.mCaT, s.hCaT, 0) * P.gCaT;
  if constexpr (slot == kSlotKCa) return SlotFraction<slot, Channels>(s.nKCa, 0, 0) * P.gKCa;
  if constexpr (slot == kSlotNaP) return SlotFraction<slot, Channels>(s.mNaP, 0, 0) * P.gNaP;
  if constexpr (slot == kSlotBst) return SlotFraction<slot, Channels>(s.mBst, 0, 0) * P.gBst;
}

namespace membrane_detail {

template <int slot, class Channels>
constexpr bool kEmpty = std::is_void_v<typename ChannelAt<slot, Channels>::type>;

// Slots the conductance sum adds up, in its order (the H slot is left out).
template <int... slots>
struct SlotOrder {};
using GSumOrder = SlotOrder<kSlotNa, kSlotK, kSlotKA, kSlotKM, kSlotKD, kSlotNaR, kSlotAHP, kSlotCaH, kSlotCaT,
                            kSlotKCa, kSlotNaP, kSlotBst>;

template <class Channels, int... slots>
constexpr uint32_t EmptyMask(SlotOrder<slots...>) {
  return ((kEmpty<slots, Channels> ? 1u << slots : 0u) | ... | 0u);
}

}  // namespace membrane_detail

// Sums whose +0.0 terms (empty slots, and slots held unadvanced) are formed
// without them: x + (+0.0) is x for every x but -0.0, a sum with a +0.0 term
// anywhere is never -0.0 (a zero sum is -0.0 only when every term is), and no
// nonzero partial sum changes. So the other terms summed in the same order,
// plus one +0.0, give the same number bit for bit, NaN and infinities
// included. An empty sum starts at -0.0, since -0.0 + x is x for every x.
template <class Channels>
void TCondBasedNrn::GSumOf() {
  using membrane_detail::GSumOrder;
  constexpr uint32_t empty = membrane_detail::EmptyMask<Channels>(GSumOrder{});
  // An empty slot's fraction is 0, and 0 * g is +0.0 unless its bit says
  // otherwise; the filled slots are left out where plusZeroTerms_ says so.
  if ((empty != 0 || (plusZeroTerms_ & ~(1u << kSlotH)) != 0) && (plusZeroTerms_ & empty) == empty) {
    const uint32_t skip = plusZeroTerms_;
    S.gSum = [this, skip]<int... slots>(membrane_detail::SlotOrder<slots...>) {
      double sum = -0.0;
      ((membrane_detail::kEmpty<slots, Channels> || (skip & 1u << slots) ? void()
                                                                          : void(sum += GTerm<slots, Channels>())),
       ...);
      return sum + 0.0;
    }(GSumOrder{});
    return;
  }
  S.gSum = GTerm<kSlotNa, Channels>() + GTerm<kSlotK, Channels>() + GTerm<kSlotKA, Channels>() +
           GTerm<kSlotKM, Channels>() + GTerm<kSlotKD, Channels>() + GTerm<kSlotNaR, Channels>() +
           GTerm<kSlotAHP, Channels>() + GTerm<kSlotCaH, Channels>() + GTerm<kSlotCaT, Channels>() +
           GTerm<kSlotKCa, Channels>() + GTerm<kSlotNaP, Channels>() + GTerm<kSlotBst, Channels>();
}

inline void TCondBasedNrn::CaRelax(double influx) { S.Ca += dt() * (influx - (S.Ca - P.Ca_rest) / P.tau_Ca); }

inline void TCondBasedNrn::CaStep(double ICa) { CaRelax(CaInflux(ICa, P)); }

template <class Channels, bool kInputs>
void TCondBasedNrn::MembraneStep(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                                 double Vcmd) {
  using membrane_detail::kEmpty;
  const double h = dt();
  S.Vold = S.V;
  const double dVdtOld = S.dVdt;

  // Channel currents; the order matters: KCa sees the Ca updated by CaH and CaT.
  // Each slot's current density is kept for the charts and the written
  // variables. The currents of the empty and the held slots are +0.0:
  // summed as GSumOf says.
  double I = -0.0;
  bool anyEmpty = false;
  const auto add = [&]<int slot>() {
    if constexpr (kEmpty<slot, Channels>)
      anyEmpty = true;
    else if (stepped_[slot])
      I += SlotCurrent<slot, Channels>();
    else
      anyEmpty = true;
  };
  add.template operator()<kSlotNaR>();
  add.template operator()<kSlotNa>();
  add.template operator()<kSlotK>();
  add.template operator()<kSlotKM>();
  add.template operator()<kSlotKA>();
  add.template operator()<kSlotKD>();
  const double ICaH = SlotCurrent<kSlotCaH, Channels>();
  const double ICaT = SlotCurrent<kSlotCaT, Channels>();
  // Without Ca channels the Ca current is +0.0 + +0.0: its influx term was
  // formed once.
  if constexpr (kEmpty<kSlotCaH, Channels> && kEmpty<kSlotCaT, Channels>)
    CaRelax(caInfluxOfNoCurrent_);
  else
    CaStep(ICaT + ICaH);
  if constexpr (!kEmpty<kSlotCaH, Channels> && !kEmpty<kSlotCaT, Channels>) {
    I += ICaH + ICaT;
  } else {
    anyEmpty = true;
    if constexpr (!kEmpty<kSlotCaH, Channels>) I += ICaH;
    if constexpr (!kEmpty<kSlotCaT, Channels>) I += ICaT;
  }
  add.template operator()<kSlotKCa>();
  add.template operator()<kSlotH>();
  add.template operator()<kSlotAHP>();
  add.template operator()<kSlotBst>();
  add.template operator()<kSlotNaP>();
  if (anyEmpty) I += 0.0;

  const double IL = (S.V - P.VL) * P.gL * Unblocked(P.IfBlockPass);
  S.Isum = -I - IL + Iinj;
  // Synaptic-type input: current, conductance reversing at -0.07 V, and the
  // NMDA-like quadratic term. With every input +0.0 the sum is +0.0 where
  // V - Vrest is finite and NaN where it is not, as dV - dV is.
  const double dV = S.V - P.Vrest;
  const double Iext = kInputs ? uDen + uSom - (sDen + sSom) * (S.V + 0.07) - tt * dV * dV : dV - dV;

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
  if (!deferGSum_) GSumOf<Channels>();
}

template <class Channels, bool kInputs>
void TCondBasedNrn::MembraneStepWithNaR(double uDen, double sDen, double uSom, double sSom, double tt,
                                        double Iinj, double Vcmd) {
  // One branch per step on a value fixed when the neuron was built.
  switch (naR_) {
    case NaRKind::None:
      MembraneStep<Channels, kInputs>(uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
      break;
    case NaRKind::Zastek:
      MembraneStep<typename membrane_detail::Append<Channels, InSlot<kSlotNaR, TCalmarNaR>>::type, kInputs>(
          uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
      break;
    case NaRKind::Cummins:
      MembraneStep<typename membrane_detail::Append<Channels, InSlot<kSlotNaR, TCumNaR>>::type, kInputs>(
          uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
      break;
  }
}

}  // namespace hhlab
