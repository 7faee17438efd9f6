// Neurons of the object engine: the abstract TNeuron and the conductance-based
// TCondBasedNrn with its thirteen channel slots, resting-state solver, calcium
// dynamics and the membrane update for one compartment or soma plus dendrite.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/inputs.h"
#include "core/model.h"
#include "core/neuron_properties.h"
#include "core/neuron_state.h"
#include "core/threshold_tables.h"
#include "engine/kinetics/reversals.h"
#include "engine/object/channel.h"

namespace hhlab {

// Integration scheme, resolved from HH_order when the neuron takes its
// record (the compartments of the Model's dispatch, shared by both engines).
using Order = Compartments;

// Where a neuron reads its clock (t and dt, s) and the threshold tables, and
// leaves the interval of a spike its threshold detector registers: the
// NeuronRun and Inputs of a trial (NeuronRun's t, dt and meas.ISI), or a
// session's own (CreateNrn in factory.h makes either).
struct NeuronBinding {
  const double* t = nullptr;
  const double* dt = nullptr;
  double* ISI = nullptr;
  const ThresholdTables* thr = nullptr;
  std::shared_ptr<const Inputs> owner;  // keeps a session's inputs alive for the neuron's life
};

class TNeuron {
 public:
  virtual ~TNeuron() = default;
  TNeuron(const TNeuron&) = delete;
  TNeuron& operator=(const TNeuron&) = delete;

  // Brings the neuron to its resting state.
  virtual void Init() = 0;
  // Advances the neuron by dt. uDen, sDen: input current (mA/cm^2) and
  // conductance (mS/cm^2, reversal -0.07 V), on the dendrite in "2-points";
  // uSom, sSom: the same pair on the soma; tt: coefficient of -tt (V - Vrest)^2;
  // Iinj: injected current density; Vcmd: clamp command (V).
  virtual void Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                    double Vcmd) = 0;
  // Step with every synaptic-type input +0.0: the injected current and the
  // clamp command only. The conductance-based families leave out the input
  // terms, which are then +0.0 (or NaN where V is not finite) by construction.
  virtual void StepInjected(double Iinj, double Vcmd) { Step(0, 0, 0, 0, 0, Iinj, Vcmd); }

  // Takes a copy of the parameter record; the neuron then ignores later edits.
  void SetProperties(const NeuronProperties& p);

  NeuronProperties P;
  NeuronState S;

  double t() const { return *binding_.t; }
  double dt() const { return *binding_.dt; }
  const ThresholdTables& thresholds() const { return *binding_.thr; }
  double& ISI() const { return *binding_.ISI; }

 protected:
  explicit TNeuron(const NeuronBinding& binding) : binding_(binding) {}
  virtual void PropertiesChanged() {}

 private:
  NeuronBinding binding_;
};

// Channel slots of a conductance-based neuron.
enum Slot : int {
  kSlotNa = 0,
  kSlotK = 1,
  kSlotKA = 2,
  kSlotKM = 3,
  kSlotKD = 4,
  kSlotH = 5,
  kSlotNaR = 6,
  kSlotAHP = 7,
  kSlotCaH = 8,
  kSlotCaT = 9,
  kSlotKCa = 10,
  kSlotNaP = 11,
  kSlotBst = 12,
  kSlotCount = 13,
};

// A channel class in its slot, and a family's list of them: the slots a
// family fills and their final classes, known when the neuron is compiled.
template <int k, class C>
struct InSlot {
  static constexpr int kSlot = k;
  using Channel = C;
};
template <class... Placed>
struct SlotList {};

// Ca influx (mM/s) into the shell of depth dCa by a Ca current density ICa
// (mA/cm^2, inward negative): valence 2; 1e6 turns mA/cm^2 / (C/mol cm)
// into mM/s.
inline double CaInflux(double ICa, const NeuronProperties& P) { return -ICa / 2.0 / P.Faraday / P.dCa * 1e6; }

class TCondBasedNrn : public TNeuron {
 public:
  void Init() override;
  void Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
            double Vcmd) override;

  // Ca concentration update by the Ca current density ICa (mA/cm^2): influx
  // into a shell of depth dCa, removal toward Ca_rest with tau_Ca. Defined in
  // membrane_step.h, which every step includes.
  void CaStep(double ICa);
  // CaStep with the influx term given (mM/s).
  void CaRelax(double influx);
  void ComputeGSum();
  // With defer, Step leaves S.gSum as it was: a run driver that reads the
  // state at some steps only forms it with ComputeGSum then, from the gates
  // the step left, bit for bit the sum Step would have formed.
  void DeferGSum(bool defer) { deferGSum_ = defer; }
  void AllSteady();
  void InitCa();
  // Sum of the channel currents (inward positive, leak and inputs excluded)
  // and the active conductance, each channel advanced by one step.
  void IonicCurrents(double& Iion, double& gSum);
  // Resting state and the leak parameters that make it consistent.
  void SolveRest();

  // Channels of conductance 0 that no one reads (read[slot] false) are no
  // longer advanced by Step: their current is 0 whatever their gates, so V
  // and every other value stay as they are; their gates keep the values they
  // had. The rest solver and Init still use every channel. Called again
  // with a slot read that was held, the channel is advanced from then on,
  // its gates starting from their steady state at the present V (the state
  // it relaxes toward; its history while held was not computed).
  void LeaveUnread(const std::array<bool, kSlotCount>& read);
  // The slots whose channel Step does not advance (empty slots excluded).
  std::array<bool, kSlotCount> Held() const;

  // Current density of a slot in the last step, mA/cm^2 (outward positive).
  double LastCurrent(int slot) const { return current_[slot]; }

  TChannel& Channel(int slot) { return *slots_[slot]; }
  const TChannel& Channel(int slot) const { return *slots_[slot]; }
  Order order() const { return order_; }

 protected:
  explicit TCondBasedNrn(const NeuronBinding& binding);
  // Installs a channel in a slot (constructors of the families).
  template <class C>
  void Fill(int slot) {
    slots_[slot] = std::make_unique<C>(*this);
    stepped_[slot] = true;
    filled_[slot] = true;
    plusZeroTerms_ &= ~(1u << slot);
  }
  // Installs every channel of a family's list (see membrane_step.h).
  template <class... Placed>
  void FillAll(SlotList<Placed...>) {
    (Fill<typename Placed::Channel>(Placed::kSlot), ...);
  }
  // Resurgent Na slot by NaR_type: "Zastek" -> TCalmarNaR, "Cummins" ->
  // TCumNaR, anything else leaves the slot empty.
  void FillNaR(const std::string& NaR_type);
  void PropertiesChanged() override;
  // The conductance-based membrane step shared with the threshold neuron,
  // reaching the channels through the channel interface.
  void CondBasedStep(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                     double Vcmd);
  // The same step with the channel classes of each slot known at compile time
  // (Channels: a SlotList), so that every channel call is direct; a family's
  // own Step. Defined in membrane_step.h.
  // With kInputs false the synaptic-type inputs are +0.0 (StepInjected).
  template <class Channels, bool kInputs = true>
  void MembraneStep(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                    double Vcmd);
  // MembraneStep of Channels plus the resurgent Na class that FillNaR chose.
  template <class Channels, bool kInputs = true>
  void MembraneStepWithNaR(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                           double Vcmd);

 private:
  // The current and open fraction of a slot in a step, with the slot's class
  // from Channels (TChannel: any, called through the interface; none: empty).
  // An empty or unread silent slot contributes the +0.0 of TNullChannel
  // without a call (most families fill four to eight of the thirteen slots; a
  // silent channel's fraction times its conductance 0 is 0 as well).
  template <int slot, class Channels>
  double SlotCurrent();
  template <int slot, class Channels>
  double SlotFraction(double first, double second, double third) const;
  template <int slot, class Channels>
  double GTerm() const;
  template <class Channels>
  void GSumOf();
  double Conductance(int slot) const;
  // Bit k set when 0 * (the conductance of slot k) is not +0.0 (a negative
  // or -0.0 conductance, NaN or an infinite one): the sum of the active
  // conductances may then leave out an empty slot's term only when its bit is
  // clear. Kept by PropertiesChanged; all set until then.
  uint32_t gTermNotPlusZero_ = (1u << kSlotCount) - 1;
  void NoteZeroConductanceTerms();
  // Bit k set when the term of slot k in the sum of the active conductances
  // is +0.0 at every step: a slot that Step does not advance (empty or held)
  // with its bit of gTermNotPlusZero_ clear. Kept with stepped_ and
  // gTermNotPlusZero_.
  uint32_t plusZeroTerms_ = 0;
  void NotePlusZeroTerms();
  bool deferGSum_ = false;
  // The influx term of CaStep for a Ca current of +0.0 (a family without Ca
  // channels), formed as CaStep forms it, when the properties change.
  double caInfluxOfNoCurrent_ = 0;

  // Which resurgent Na class FillNaR put into its slot.
  enum class NaRKind { None, Zastek, Cummins };
  NaRKind naR_ = NaRKind::None;

  std::array<std::unique_ptr<TChannel>, kSlotCount> slots_;
  std::array<bool, kSlotCount> stepped_{};  // a channel other than TNullChannel, advanced every step
  std::array<bool, kSlotCount> filled_{};   // a channel other than TNullChannel
  std::array<double, kSlotCount> current_{};
  Order order_ = Order::None;
};

inline const NeuronProperties& TChannel::P() const { return Nrn.P; }
inline NeuronState& TChannel::S() const { return Nrn.S; }
inline double TChannel::dt() const { return Nrn.dt(); }
inline double TChannel::V_mV() const { return Nrn.S.V * 1000.0; }

}  // namespace hhlab
