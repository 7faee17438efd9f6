/*
 * Holds the fixed table of the parameters that files, the command line and the windows can read or
 * set, and the lookups over it. Most rows are built by Entry, which picks the kind from the
 * member's type and stores getter and setter functions that reach the field through Home (which
 * Session record) and Field (which member); rows with side effects or an index are written out by
 * hand. FindParam matches names exactly, ClosestParamNames ranks near misses by case-blind edit
 * distance for error messages, and ParamValueText turns a current value into text.
 */
#include "io/param_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <type_traits>

#include "engine/object/presets.h"

namespace hhlab {

namespace {

// ---- Access to a field of one of the Session's records -----------------------

template <class R>
struct Home;
// Each specialisation maps a record type to its ParamHome tag and to the Session member that holds
// it, in const and non-const forms; a field of a record without a specialisation does not compile.
template <>
struct Home<NeuronProperties> {
  static constexpr ParamHome home = ParamHome::NP;
  static NeuronProperties& Of(Session& s) { return s.NP; }
  static const NeuronProperties& Of(const Session& s) { return s.NP; }
};
template <>
struct Home<RunGlobals> {
  static constexpr ParamHome home = ParamHome::Run;
  static RunGlobals& Of(Session& s) { return s.run; }
  static const RunGlobals& Of(const Session& s) { return s.run; }
};
template <>
struct Home<SampleSet> {
  static constexpr ParamHome home = ParamHome::Samples;
  // Reached through s.inputs() on every call, so a getter or setter acts on whatever sample set
  // that call returns at that moment.
  static SampleSet& Of(Session& s) { return s.inputs().samples; }
  static const SampleSet& Of(const Session& s) { return s.inputs().samples; }
};

template <auto M>
struct Field;
// Field splits a pointer-to-member into its value type T and record R. All six accessors are
// declared for every field, yet only the pair whose address Entry takes is instantiated, since
// member functions of a class template are instantiated only when used; so GetText on a double
// member is never compiled.
template <class T, class R, T R::*M>
struct Field<M> {
  using Type = T;
  static constexpr ParamHome home = Home<R>::home;
  static double GetNumber(const Session& s) { return Home<R>::Of(s).*M; }
  static void SetNumber(Session& s, double v) { Home<R>::Of(s).*M = v; }
  static int32_t GetInteger(const Session& s) { return Home<R>::Of(s).*M; }
  static void SetInteger(Session& s, int32_t v) { Home<R>::Of(s).*M = v; }
  static std::string GetText(const Session& s) { return Home<R>::Of(s).*M; }
  // Copies the view into the field, so the caller's text need not outlive the call.
  static void SetText(Session& s, std::string_view v) { Home<R>::Of(s).*M = std::string(v); }
};

// Engine unit, window factor and window unit of a quantity.
struct Unit {
  // Unit text of the value as the engine stores it.
  std::string_view unit;
  // Multiplies an engine value into the shown unit: kVolt turns -0.06 V into -60 mV, kDensity
  // turns 0.005 mA/cm^2 into 5 uA/cm^2, kArea turns 2e-5 cm^2 into 2.
  double factor;
  // Unit text of the value as a window shows it.
  std::string_view shown;
};
constexpr Unit kNone{"", 1, ""};
constexpr Unit kVolt{"V", 1000, "mV"};
constexpr Unit kMilliVolt{"mV", 1, "mV"};
constexpr Unit kSecond{"s", 1000, "ms"};
constexpr Unit kMilliSecond{"ms", 1, "ms"};
constexpr Unit kConductance{"mS/cm^2", 1, "mS/cm^2"};
constexpr Unit kSlope{"mS/(cm^2 V)", 1, "mS/(cm^2 V)"};
constexpr Unit kDensity{"mA/cm^2", 1000, "uA/cm^2"};
constexpr Unit kArea{"cm^2", 1e5, "1e-5 cm^2"};
constexpr Unit kCapacitance{"mF/cm^2", 1, "mF/cm^2"};
constexpr Unit kPicoAmp{"pA", 1, "pA"};
constexpr Unit kHertz{"Hz", 1, "Hz"};
constexpr Unit kGain{"Hz cm^2/mA", 1, "Hz cm^2/mA"};
constexpr Unit kMilliMolar{"mM", 1, "mM"};
constexpr Unit kCentimetre{"cm", 1, "cm"};
constexpr Unit kPerMilliVolt{"1/mV", 1, "1/mV"};
constexpr Unit kKelvin{"K", 1, "K"};
constexpr Unit kGasConstant{"J/(mol K)", 1, "J/(mol K)"};
constexpr Unit kFaraday{"C/mol", 1, "C/mol"};

constexpr bool kFile = true;   // parameter files may set it
constexpr bool kCli = false;   // the command line and the windows only

// Builds a row as a Number first and then, by the member's type, keeps that kind or switches to
// Integer or Text and fills only the matching getter and setter; the name, unit triple, check and
// description are copied in as given. Being constexpr and used for a constexpr table, every row is
// built at compile time.
template <auto M>
constexpr ParamInfo Entry(std::string_view name, bool inFiles, Unit u, ParamCheck check,
                          std::string_view description) {
  using F = Field<M>;
  using T = typename F::Type;
  ParamInfo p{name, ParamKind::Number, F::home, inFiles, u.unit, u.factor, u.shown, check, description, {}};
  if constexpr (std::is_same_v<T, double>) {
    p.access.getNumber = &F::GetNumber;
    p.access.setNumber = &F::SetNumber;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    p.kind = ParamKind::Integer;
    p.access.getInteger = &F::GetInteger;
    p.access.setInteger = &F::SetInteger;
  } else {
    // A member of any type other than double, int32_t or std::string stops the build here.
    static_assert(std::is_same_v<T, std::string>);
    p.kind = ParamKind::Text;
    p.access.getText = &F::GetText;
    p.access.setText = &F::SetText;
  }
  return p;
}

// A slope coefficient of a rate function: the rate forms divide by it.
template <auto M>
constexpr ParamInfo Slope(std::string_view name, bool inFiles, std::string_view description) {
  // ParamCheck::NonZero guards that division; the row carries no unit.
  return Entry<M>(name, inFiles, kNone, ParamCheck::NonZero, description);
}
template <auto M>
constexpr ParamInfo Coefficient(std::string_view name, bool inFiles, std::string_view description) {
  // Coefficients carry no unit and take ParamCheck::Any.
  return Entry<M>(name, inFiles, kNone, ParamCheck::Any, description);
}
template <auto M>
constexpr ParamInfo Block(std::string_view name, bool inFiles, std::string_view current) {
  // Block switches use ParamCheck::Flag, and the text passed as `current` becomes the row's
  // description.
  return Entry<M>(name, inFiles, kNone, ParamCheck::Flag, current);
}
template <auto M>
constexpr ParamInfo Conductance(std::string_view name, bool inFiles, std::string_view description) {
  // Conductance rows all share the mS/cm^2 unit and the NonNegative check.
  return Entry<M>(name, inFiles, kConductance, ParamCheck::NonNegative, description);
}

using NP = NeuronProperties;
using RG = RunGlobals;
using SS = SampleSet;

// Written out by hand because it has no field: as an Action it only runs SetNrnPars on s.NP, and
// the unary + turns the captureless lambda into the plain function pointer the accessor slot
// holds. The parentheses are scanner token characters, so a file can write the whole name as one
// key.
constexpr ParamInfo kModelPreset{
    "HodgkinPhysParameters(NP)", ParamKind::Action, ParamHome::NP, kFile, "", 1, "", ParamCheck::Any,
    "runs the model preset of the current HH_type (the value is ignored)",
    {.run = +[](Session& s) { SetNrnPars(s.NP); }}};

// SmplFile of the sample selected at the moment of reading; an index outside
// 0..20 names no sample and takes nothing.
constexpr ParamInfo kSampleFile{
    "SmplFile[Smpl]", ParamKind::Text, ParamHome::Samples, kFile, "", 1, "", ParamCheck::Any,
    "file of the current sample Smpl (\"NoFile\" = none)",
    {.getText = +[](const Session& s) -> std::string {
       const int32_t k = s.inputs().samples.Smpl;
       // An index outside the range reads as an empty string instead of indexing past SmplFile.
       return k >= 0 && k < kSampleCols ? s.inputs().samples.SmplFile[k] : std::string();
     },
     .setText = +[](Session& s, std::string_view v) {
       const int32_t k = s.inputs().samples.Smpl;
       // The write is dropped with no error, so setting it with no valid sample selected succeeds
       // and changes nothing.
       if (k >= 0 && k < kSampleCols) s.inputs().samples.SmplFile[k] = std::string(v);
     }}};

// The run length and the time step keep NSteps in step with them.
constexpr ParamInfo kRunLength{
    "t_end", ParamKind::Number, ParamHome::Run, kFile, "s", 1000, "ms", ParamCheck::Positive,
    "run length",
    {.getNumber = +[](const Session& s) { return s.run.t_end; },
     .setNumber = +[](Session& s, double v) { s.SetTEnd(v); }}};
// Unlike t_end this row is kCli, so parameter files cannot set the time step.
constexpr ParamInfo kTimeStep{
    "dt", ParamKind::Number, ParamHome::Run, kCli, "s", 1000, "ms", ParamCheck::Positive,
    "time step",
    {.getNumber = +[](const Session& s) { return s.run.dt; },
     .setNumber = +[](Session& s, double v) { s.SetDt(v); }}};

// Names must stay unique: FindParam returns the first exact match, so a later row with the same
// name could never be reached. Row order is also the order ParamTable() gives and breaks ties
// among ClosestParamNames suggestions. The group headings below are a layout aid, not the rule;
// each row's kFile or kCli decides, and ro, a1K to b3K and Freq_Iind are file keys outside the
// first group. scx_Smpl spells its own unit, seconds with factor 1.
constexpr auto kTable = std::to_array<ParamInfo>({
    // ---- Parameter-file keys ----------------------------------------------------
    kModelPreset,
    Entry<&SS::IfDataIn1column>("IfDataIn1column", kFile, kNone, ParamCheck::Flag,
                                "1: sample files hold one column (values); otherwise time and value"),
    Entry<&SS::NSmpls>("NSmpls", kFile, kNone, ParamCheck::SampleCount, "number of experimental samples"),
    Entry<&NP::HH_type>("HH_type", kFile, kNone, ParamCheck::Family, "model family"),
    Entry<&NP::HH_order>("HH_order", kFile, kNone, ParamCheck::Order,
                         "\"1-point\" (one compartment) or \"2-points\" (soma and dendrite)"),
    Entry<&NP::NaR_type>("NaR_type", kFile, kNone, ParamCheck::NaRType,
                         "slow (resurgent) Na kinetics: \"Cummins\" or \"Zastek\""),
    kRunLength,
    Entry<&RG::t_Iind>("t_Iind", kFile, kSecond, ParamCheck::NonNegative, "length of the stimulus window"),
    Entry<&RG::t_IindShift>("t_IindShift", kFile, kSecond, ParamCheck::NonNegative, "start of the stimulus window"),
    Entry<&RG::Iind>("Iind", kFile, kPicoAmp, ParamCheck::Any, "injected current"),
    Block<&NP::IfBlockNa>("IfBlockNa", kFile, "1 blocks the fast Na current"),
    Block<&NP::IfBlockPass>("IfBlockPass", kFile, "1 blocks the leak current"),
    Block<&NP::IfBlockK>("IfBlockK", kFile, "1 blocks the delayed-rectifier K current"),
    Block<&NP::IfBlockKM>("IfBlockKM", kFile, "1 blocks the M-type K current"),
    Block<&NP::IfBlockKA>("IfBlockKA", kFile, "1 blocks the A-type K current"),
    Block<&NP::IfBlockNaR>("IfBlockNaR", kFile, "1 blocks the slow (resurgent) Na current"),
    Entry<&NP::If_I_V_or_g>("If_I_V_or_g", kFile, kNone, ParamCheck::ClampMode,
                            "1 voltage clamp (current), 2 current clamp, 3 voltage clamp (Na conductance)"),
    Entry<&NP::IfSet_gL_or_tau>("IfSet_gL_or_tau", kFile, kNone, ParamCheck::OneOrTwo,
                                "1: gL fixed, tau_m derived; 2: tau_m fixed, gL derived"),
    Entry<&NP::IfSet_VL_or_Vrest>("IfSet_VL_or_Vrest", kFile, kNone, ParamCheck::OneOrTwo,
                                  "1: VL fixed, Vrest found; 2: Vrest fixed, VL derived"),
    Entry<&NP::Vrest>("Vrest", kFile, kVolt, ParamCheck::Any, "resting potential"),
    Entry<&SS::scx_Smpl>("scx_Smpl", kFile, {"s", 1, "s"}, ParamCheck::NonZero,
                         "seconds per time unit of the sample files"),
    Entry<&SS::scy_Smpl>("scy_Smpl", kFile, kNone, ParamCheck::Any,
                         "factor from the sample files' values to the model's unit"),
    Entry<&NP::Square>("Square", kFile, kArea, ParamCheck::Positive, "membrane area S"),
    Entry<&NP::tau_m>("tau_m", kFile, kSecond, ParamCheck::Positive, "membrane time constant"),
    Entry<&NP::n_AP>("n_AP", kFile, kNone, ParamCheck::Any, "threshold model: K activation during a spike"),
    Conductance<&NP::gNaR>("gNaR", kFile, "maximal conductance of the slow (resurgent) Na current"),
    Conductance<&NP::gNa>("gNa", kFile, "maximal conductance of the fast Na current"),
    Conductance<&NP::gK>("gK", kFile, "maximal conductance of the delayed-rectifier K current"),
    Conductance<&NP::gKM>("gKM", kFile, "maximal conductance of the M-type K current"),
    Conductance<&NP::gKA>("gKA", kFile, "maximal conductance of the A-type K current"),
    Conductance<&NP::gKD>("gKD", kFile, "maximal conductance of the D-type K current"),
    Conductance<&NP::gCaH>("gCaH", kFile, "maximal conductance of the high-threshold Ca current"),
    Conductance<&NP::gKCa>("gKCa", kFile, "maximal conductance of the Ca-activated K current"),
    Conductance<&NP::gAHP>("gAHP", kFile, "maximal conductance of the AHP current"),
    Conductance<&NP::gCaT>("gCaT", kFile, "maximal conductance of the T-type Ca current"),
    Conductance<&NP::gBst>("gBst", kFile, "maximal conductance of the burst current"),
    Conductance<&NP::gNaP>("gNaP", kFile, "maximal conductance of the persistent Na current"),
    Conductance<&NP::gL>("gL", kFile, "leak conductance"),
    Entry<&RG::uu>("uu", kFile, kDensity, ParamCheck::Any, "input current term u"),
    Entry<&RG::ss>("ss", kFile, kConductance, ParamCheck::Any, "input conductance term s"),
    Coefficient<&NP::a1NaR>("a1NaR", kFile, "slow Na activation, alpha: factor"),
    Coefficient<&NP::a2NaR>("a2NaR", kFile, "slow Na activation, alpha: half point, mV"),
    Slope<&NP::a3NaR>("a3NaR", kFile, "slow Na activation, alpha: slope, mV"),
    Coefficient<&NP::b1NaR>("b1NaR", kFile, "slow Na activation, beta: factor"),
    Coefficient<&NP::b2NaR>("b2NaR", kFile, "slow Na activation, beta: half point, mV"),
    Slope<&NP::b3NaR>("b3NaR", kFile, "slow Na activation, beta: slope, mV"),
    Coefficient<&NP::c1NaR>("c1NaR", kFile, "slow Na inactivation, alpha: factor"),
    Coefficient<&NP::c2NaR>("c2NaR", kFile, "slow Na inactivation, alpha: half point, mV"),
    Slope<&NP::c3NaR>("c3NaR", kFile, "slow Na inactivation, alpha: slope, mV"),
    Coefficient<&NP::d1NaR>("d1NaR", kFile, "slow Na inactivation, beta: factor"),
    Coefficient<&NP::d2NaR>("d2NaR", kFile, "slow Na inactivation, beta: half point, mV"),
    Slope<&NP::d3NaR>("d3NaR", kFile, "slow Na inactivation, beta: slope, mV"),
    Coefficient<&NP::d4NaR>("d4NaR", kFile, "slow Na inactivation, beta: form constant"),
    Entry<&NP::Tr_NaR>("Tr_NaR", kFile, kMilliVolt, ParamCheck::Any, "shift of the slow Na rate functions"),
    Entry<&NP::VNaR>("VNaR", kFile, kVolt, ParamCheck::Any, "reversal of the slow Na current"),
    Entry<&NP::VNa>("VNa", kFile, kVolt, ParamCheck::Any, "Na reversal"),
    Entry<&NP::VK>("VK", kFile, kVolt, ParamCheck::Any, "K reversal"),
    Entry<&NP::VL>("VL", kFile, kVolt, ParamCheck::Any, "leak reversal"),
    Entry<&RG::KeepParams>("KeepParams", kFile, kNone, ParamCheck::Flag,
                           "1: the built-in configuration keeps the current slow Na and K constants"),
    Entry<&RG::Vh>("Vh", kFile, kVolt, ParamCheck::Any, "holding (command) potential of the voltage clamp"),
    Entry<&RG::Vrev_g>("Vrev_g", kFile, kVolt, ParamCheck::Any,
                       "reversal the conductance read-out divides by (If_I_V_or_g = 3): VNaR for Na, VK for K"),
    Entry<&RG::FC_dFdu>("FC_dFdu", kFile, kGain, ParamCheck::Any, "firing clamp: frequency gain dFreq/du"),
    Entry<&RG::FC_I0>("FC_I0", kFile, kDensity, ParamCheck::Any, "firing clamp: base current"),
    Entry<&RG::FC_freq>("FC_freq", kFile, kHertz, ParamCheck::NonNegative, "firing clamp: frequency to hold"),
    Entry<&RG::File_u_s>("File_u_s", kFile, kNone, ParamCheck::Any, "file of a (u, s)-plane map"),
    Entry<&RG::NoiseToSignal>("NoiseToSignal", kFile, kNone, ParamCheck::NonNegative, "noise-to-signal ratio"),
    Entry<&RG::tau_E>("tau_E", kFile, kSecond, ParamCheck::Positive, "excitatory synaptic time constant"),
    Entry<&RG::tau_I>("tau_I", kFile, kSecond, ParamCheck::Positive, "inhibitory synaptic time constant"),
    Entry<&SS::sc_Simplex>("sc_Simplex", kFile, kNone, ParamCheck::NonZero,
                           "the fit adds residual / sc_Simplex for the current sample"),
    kSampleFile,

    // ---- Fields of the parameter record that files do not set ------------------
    Block<&NP::IfBlockKD>("IfBlockKD", kCli, "1 blocks the D-type K current"),
    Block<&NP::IfBlockH>("IfBlockH", kCli, "1 blocks the H current"),
    Block<&NP::IfBlockAHP>("IfBlockAHP", kCli, "1 blocks the AHP current"),
    Block<&NP::IfBlockCaT>("IfBlockCaT", kCli, "1 blocks the T-type Ca current"),
    Block<&NP::IfBlockCaH>("IfBlockCaH", kCli, "1 blocks the high-threshold Ca current"),
    Block<&NP::IfBlockKCa>("IfBlockKCa", kCli, "1 blocks the Ca-activated K current"),
    Entry<&NP::IfMinf>("IfMinf", kCli, kNone, ParamCheck::Flag, "1: Na activation held at its steady state"),
    Entry<&NP::ThrModel>("ThrModel", kCli, kNone, ParamCheck::Flag, "1: the threshold model replaces the Na spike"),
    Entry<&NP::LIF_model>("LIF_model", kCli, kNone, ParamCheck::Flag, "1: leaky integrate-and-fire model"),
    Entry<&NP::yK_AP>("yK_AP", kCli, kNone, ParamCheck::Any, "threshold model: yK during a spike"),
    Entry<&NP::nA_AP>("nA_AP", kCli, kNone, ParamCheck::Any, "threshold model: nA during a spike"),
    Entry<&NP::lA_AP>("lA_AP", kCli, kNone, ParamCheck::Any, "threshold model: lA during a spike"),
    Entry<&NP::dT_AP>("dT_AP", kCli, kSecond, ParamCheck::NonNegative,
                      "threshold model: duration of the stereotyped spike"),
    Entry<&NP::dwAHP>("dwAHP", kCli, kNone, ParamCheck::Any, "shown and stored; no computation reads it"),
    Entry<&NP::mH_AP>("mH_AP", kCli, kNone, ParamCheck::Any, "threshold model: H gate during a spike"),
    Entry<&NP::xD_AP>("xD_AP", kCli, kNone, ParamCheck::Any, "threshold model: xD during a spike"),
    Entry<&NP::ThrShift>("ThrShift", kCli, kVolt, ParamCheck::Any, "threshold shift of the simplified models"),
    Entry<&NP::FixThr>("FixThr", kCli, kVolt, ParamCheck::Any, "fixed threshold of the simplified models"),
    Entry<&NP::Vreset>("Vreset", kCli, kVolt, ParamCheck::Any, "reset voltage after a spike"),
    Entry<&NP::tau_abs>("tau_abs", kCli, kSecond, ParamCheck::NonNegative, "absolute refractory time"),
    Entry<&NP::ro>("ro", kFile, kNone, ParamCheck::Any,
                   "dendrite/soma conductance ratio gd/gs (> 0 for \"2-points\")"),
    Entry<&NP::Cm>("Cm", kCli, kCapacitance, ParamCheck::Positive, "specific membrane capacitance"),
    Conductance<&NP::gH>("gH", kCli, "maximal conductance of the H current"),
    Entry<&NP::VKdr>("VKdr", kCli, kVolt, ParamCheck::Any, "delayed-rectifier reversal of several families"),
    Entry<&NP::VKM>("VKM", kCli, kVolt, ParamCheck::Any, "M-type K reversal"),
    Entry<&NP::VKD>("VKD", kCli, kVolt, ParamCheck::Any, "D-type K reversal (Lyle)"),
    Entry<&NP::VH>("VH", kCli, kVolt, ParamCheck::Any, "H reversal"),
    Coefficient<&NP::a1Na>("a1Na", kCli, "Na activation, alpha: factor"),
    Coefficient<&NP::a2Na>("a2Na", kCli, "Na activation, alpha: half point, mV"),
    Slope<&NP::a3Na>("a3Na", kCli, "Na activation, alpha: slope, mV"),
    Coefficient<&NP::a4Na>("a4Na", kCli, "Na activation, alpha: form constant"),
    Coefficient<&NP::b1Na>("b1Na", kCli, "Na activation, beta: factor"),
    Coefficient<&NP::b2Na>("b2Na", kCli, "Na activation, beta: half point, mV"),
    Slope<&NP::b3Na>("b3Na", kCli, "Na activation, beta: slope, mV"),
    Coefficient<&NP::b4Na>("b4Na", kCli, "Na activation, beta: form constant"),
    Coefficient<&NP::c1Na>("c1Na", kCli, "Na inactivation, alpha: factor"),
    Coefficient<&NP::c2Na>("c2Na", kCli, "Na inactivation, alpha: half point, mV"),
    Slope<&NP::c3Na>("c3Na", kCli, "Na inactivation, alpha: slope, mV"),
    Coefficient<&NP::c4Na>("c4Na", kCli, "Na inactivation, alpha: form constant"),
    Coefficient<&NP::d1Na>("d1Na", kCli, "Na inactivation, beta: factor"),
    Coefficient<&NP::d2Na>("d2Na", kCli, "Na inactivation, beta: half point, mV"),
    Slope<&NP::d3Na>("d3Na", kCli, "Na inactivation, beta: slope, mV"),
    Coefficient<&NP::d4Na>("d4Na", kCli, "Na inactivation, beta: form constant"),
    Coefficient<&NP::a4NaR>("a4NaR", kCli, "slow Na activation, alpha: form constant"),
    Coefficient<&NP::b4NaR>("b4NaR", kCli, "slow Na activation, beta: form constant"),
    Coefficient<&NP::c4NaR>("c4NaR", kCli, "slow Na inactivation, alpha: form constant"),
    Coefficient<&NP::a1K>("a1K", kFile, "squid K activation, alpha: factor"),
    Coefficient<&NP::a2K>("a2K", kFile, "squid K activation, alpha: half point, mV"),
    Slope<&NP::a3K>("a3K", kFile, "squid K activation, alpha: slope, mV"),
    Coefficient<&NP::b1K>("b1K", kFile, "squid K activation, beta: factor"),
    Coefficient<&NP::b2K>("b2K", kFile, "squid K activation, beta: half point, mV"),
    Slope<&NP::b3K>("b3K", kFile, "squid K activation, beta: slope, mV"),
    Entry<&NP::Vshift>("Vshift", kCli, kMilliVolt, ParamCheck::Any,
                       "shift of the generic Na and squid K rate functions"),
    Entry<&NP::NaThreshShift>("NaThreshShift", kCli, kMilliVolt, ParamCheck::Any,
                              "extra shift of Na activation (mV; V for the Lyle and Chow kinetics)"),
    Entry<&NP::FoverRT>("FoverRT", kCli, kPerMilliVolt, ParamCheck::Any,
                        "F/(R T)/1000, recomputed at every initialisation"),
    Entry<&NP::Ca_rest>("Ca_rest", kCli, kMilliMolar, ParamCheck::NonNegative, "resting intracellular Ca"),
    Entry<&NP::CaOut>("CaOut", kCli, kMilliMolar, ParamCheck::Positive, "extracellular Ca"),
    Entry<&NP::dCa>("dCa", kCli, kCentimetre, ParamCheck::Positive, "depth of the sub-membrane Ca shell"),
    Entry<&NP::tau_Ca>("tau_Ca", kCli, kSecond, ParamCheck::Positive, "Ca removal time constant"),
    Entry<&NP::Rgas>("Rgas", kCli, kGasConstant, ParamCheck::Positive, "gas constant"),
    Entry<&NP::Temp>("Temp", kCli, kKelvin, ParamCheck::Positive, "temperature"),
    Entry<&NP::Faraday>("Faraday", kCli, kFaraday, ParamCheck::Positive, "Faraday constant"),

    // ---- Run settings of the parameter window ---------------------------------
    kTimeStep,
    Entry<&RG::n_Draw>("n_Draw", kCli, kNone, ParamCheck::AtLeastOne, "draw every n_Draw steps"),
    Entry<&RG::n_Write>("n_Write", kCli, kNone, ParamCheck::AtLeastOne, "write every n_Write steps"),
    Entry<&RG::tau1>("tau1", kCli, kMilliSecond, ParamCheck::Any,
                     "threshold model: target of the burst gate during a spike"),

    // ---- Stimulus settings of the main window ---------------------------------
    Entry<&RG::Freq_Iind>("Freq_Iind", kFile, kHertz, ParamCheck::NonNegative,
                          "sine frequency of the injected current, or pulse rate when t_Iind < 5 ms"),
    Entry<&RG::tt>("tt", kCli, kSlope, ParamCheck::Any,
                   "slope of the voltage-dependent input -tt (V - Vrest)^2"),
});

// Levenshtein distance, ignoring case.
size_t EditDistance(std::string_view a, std::string_view b) {
  // Keeps one row of the dynamic-programming table: before pass i, row[j] is the distance between
  // the first i-1 letters of a and the first j of b; row starts as 0..b.size(), the cost of
  // inserting j letters.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // diagonal carries the previous pass's value at j-1, which row[j-1] no longer holds once
    // overwritten.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // The cast to unsigned char keeps std::tolower defined for bytes above 127.
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      // Deleting, inserting or substituting, the last costing nothing when the letters match
      // ignoring case: "gna" against "gNa" gives 0, "gK" against "gKA" gives 1, "Vrestt" against
      // "Vrest" gives 1.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  // An empty a leaves row as 0..b.size(), so the distance is b's length.
  return row[b.size()];
}

}  // namespace

// A view of the static table, valid for the whole run of the program.
std::span<const ParamInfo> ParamTable() { return kTable; }

// Exact, case-sensitive linear search; the pointer refers into the static table. A name differing
// only in case, such as "gna", is not found, though ClosestParamNames then ranks "gNa" at distance
// 0.
const ParamInfo* FindParam(std::string_view name) {
  for (const ParamInfo& p : kTable)
    if (p.name == name) return &p;
  return nullptr;
}

// Scans every row, keeps those within the limit, and returns up to count names, nearest first. For
// "Vrestt" the limit is max(2, 6/3) = 2 and "Vrest" lies at distance 1; an empty name gives limit
// 2 and keeps every name of at most two letters.
std::vector<std::string> ClosestParamNames(std::string_view name, size_t count) {
  // Close means at most a third of the name's letters changed (at least two).
  const size_t limit = std::max<size_t>(2, name.size() / 3);
  std::vector<std::pair<size_t, std::string_view>> near;
  for (const ParamInfo& p : kTable) {
    const size_t d = EditDistance(name, p.name);
    if (d <= limit) near.emplace_back(d, p.name);
  }
  // stable_sort keeps table order among equal distances, so the same input always gives the same
  // suggestions in the same order.
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (size_t i = 0; i < near.size() && i < count; ++i) names.emplace_back(near[i].second);
  return names;
}

// Formats the current value in engine units, with no window factor applied: Vrest at -0.06 V gives
// "-0.06", not -60. Numbers use std::to_chars's shortest text that reads back to the same double,
// so 5e-5 prints as "5e-05"; 64 bytes hold any such form.
std::string ParamValueText(const ParamInfo& p, const Session& s) {
  char buffer[64];
  switch (p.kind) {
    case ParamKind::Number: {
      const auto r = std::to_chars(buffer, buffer + sizeof buffer, p.access.getNumber(s));
      // r.ptr ends the written characters; the buffer holds no terminating zero.
      return std::string(buffer, r.ptr);
    }
    // Integers print in plain decimal through std::to_string.
    case ParamKind::Integer: return std::to_string(p.access.getInteger(s));
    case ParamKind::Text: return p.access.getText(s);
    // Actions hold no value and fall through to the empty string.
    case ParamKind::Action: break;
  }
  return {};
}

}  // namespace hhlab
