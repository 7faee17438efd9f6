/*
 * Checks parameter values against the rules of the parameter table. Each ValueProblem overload
 * switches on the entry's ParamCheck and returns a sentence naming the parameter, or an empty
 * string. The rules that tie two values read a Coupled snapshot of ro, HH_order, t_end and dt.
 * RangeProblem first applies the single-value rule, then puts the candidate value into that
 * snapshot. It reports a coupled problem only when that problem names the parameter being set.
 * SessionValueProblem checks the whole session in this order: the table, the coupled rules, the
 * sample index, then the step count. It stops at the first break it finds.
 */
#include "io/param_check.h"

#include <cmath>

#include "core/family.h"
#include "core/number_text.h"
#include "core/run_globals.h"
#include "core/sample_set.h"

namespace hhlab {

namespace {

// Builds the sentence every single-value rule returns, e.g. "dt must be greater than 0".
std::string Must(const ParamInfo& p, std::string_view what) {
  return std::string(p.name) + " must be " + std::string(what);
}

// The values the coupled rules read, so that a rule can be evaluated with one
// of them replaced by a value about to be set.
struct Coupled {
  double ro;
  // A view into the session's HH_order text or into the candidate value, so a snapshot must not
  // outlive either.
  std::string_view HH_order;
  double t_end;
  double dt;
};

Coupled CoupledOf(const Session& s) { return {s.NP.ro, s.NP.HH_order, s.run.t_end, s.run.dt}; }

std::optional<CoupledProblem> FirstCoupledProblem(const Coupled& c) {
  // !(c.ro > 0) is also true for a NaN ro, so NaN is refused here as well as 0 and negatives.
  if (c.HH_order == "2-points" && !(c.ro > 0))
    return CoupledProblem{"\"2-points\" needs ro=gd/gs > 0 (the dendritic update divides by gd = ro gs)",
                          {"ro", "HH_order"}};
  // Only when both are valid on their own: their own rules say what is wrong otherwise.
  if (c.t_end > 0 && c.dt > 0 && std::isfinite(c.t_end) && std::isfinite(c.dt) && StepsFor(c.t_end, c.dt) < 1)
    return CoupledProblem{"t_end must hold at least one time step: t_end = " + FormatRoundTrip(c.t_end) +
                              " s, dt = " + FormatRoundTrip(c.dt) + " s",
                          {"t_end", "dt"}};
  return std::nullopt;
}

// The coupled rules with p's value in place; only a rule that names p counts,
// so that setting one value is never refused for a fault of another.
template <class T>
std::string CoupledWith(const ParamInfo& p, const Session& s, T value) {
  // Only ro, t_end and dt among numbers, and HH_order among texts, are replaced; any other name,
  // and an int32_t value, leaves the snapshot as the session has it.
  Coupled c = CoupledOf(s);
  if constexpr (std::is_same_v<T, double>) {
    if (p.name == "ro") c.ro = value;
    if (p.name == "t_end") c.t_end = value;
    if (p.name == "dt") c.dt = value;
  } else if constexpr (std::is_same_v<T, std::string_view>) {
    if (p.name == "HH_order") c.HH_order = value;
  }
  const std::optional<CoupledProblem> problem = FirstCoupledProblem(c);
  // Example: with t_end = 0.02, setting dt = 0.03 gives trunc(0.667) = 0 steps. The problem names
  // t_end and dt, so it refuses the dt value, but setting ro at that moment would not be refused
  // for it.
  if (problem && (problem->names[0] == p.name || problem->names[1] == p.name)) return problem->message;
  return {};
}

}  // namespace

std::string ValueProblem(const ParamInfo& p, double value) {
  // This check comes before the switch because a NaN fails every comparison below, so NonNegative
  // and NonZero would otherwise let it through.
  if (!std::isfinite(value)) return Must(p, "a finite number");
  switch (p.check) {
    case ParamCheck::Positive:
      if (!(value > 0)) return Must(p, "greater than 0");
      break;
    case ParamCheck::NonNegative:
      if (value < 0) return Must(p, "0 or more");
      break;
    case ParamCheck::NonZero:
      if (value == 0) return Must(p, "nonzero (it divides)");
      break;
    default: break;
  }
  return {};
}

std::string ValueProblem(const ParamInfo& p, int32_t value) {
  switch (p.check) {
    case ParamCheck::Flag:
      if (value != 0 && value != 1) return Must(p, "0 or 1");
      break;
    case ParamCheck::OneOrTwo:
      if (value != 1 && value != 2) return Must(p, "1 or 2");
      break;
    case ParamCheck::ClampMode:
      if (value < 1 || value > 3) return Must(p, "1 (voltage clamp), 2 (current clamp) or 3 (conductance)");
      break;
    case ParamCheck::AtLeastOne:
      if (value < 1) return Must(p, "1 or more");
      break;
    case ParamCheck::SampleCount:
      if (value < 1 || value > 20) return Must(p, "between 1 and 20");
      break;
    default: break;
  }
  return {};
}

std::string ValueProblem(const ParamInfo& p, std::string_view value) {
  switch (p.check) {
    case ParamCheck::Family:
      if (FamilyOf(value) == Family::Unknown)
        return Must(p, "one of Calmar, Destexhe, Migliore, Cummins, Chow, Lyle, Passive");
      break;
    case ParamCheck::Order:
      if (value != "1-point" && value != "2-points") return Must(p, "\"1-point\" or \"2-points\"");
      break;
    case ParamCheck::NaRType:
      if (value != "Cummins" && value != "Zastek") return Must(p, "\"Cummins\" or \"Zastek\"");
      break;
    default: break;
  }
  return {};
}

std::optional<CoupledProblem> FindCoupledProblem(const Session& s) { return FirstCoupledProblem(CoupledOf(s)); }

std::string RangeProblem(const ParamInfo& p, const Session& s, double value) {
  std::string problem = ValueProblem(p, value);
  // A single-value fault is reported first, so the coupled rules only ever see a value that
  // already keeps its own rule.
  return problem.empty() ? CoupledWith(p, s, value) : problem;
}

std::string RangeProblem(const ParamInfo& p, const Session& s, int32_t value) {
  std::string problem = ValueProblem(p, value);
  return problem.empty() ? CoupledWith(p, s, value) : problem;
}

std::string RangeProblem(const ParamInfo& p, const Session& s, std::string_view value) {
  std::string problem = ValueProblem(p, value);
  return problem.empty() ? CoupledWith(p, s, value) : problem;
}

std::string ToleranceProblem(double value) {
  // An infinite tolerance is met before the first iteration: "converged" after no search.
  if (!std::isfinite(value) || value < 0)
    return "Tolerance must be a finite number, 0 or more (0: the default); it is " + FormatRoundTrip(value);
  return {};
}

std::string SessionValueProblem(const Session& s) {
  // Entries are visited in table order, so the report names the first broken entry in that order.
  // Action entries hold no value and are skipped.
  for (const ParamInfo& p : ParamTable()) {
    std::string problem;
    switch (p.kind) {
      case ParamKind::Number: problem = ValueProblem(p, p.access.getNumber(s)); break;
      case ParamKind::Integer: problem = ValueProblem(p, p.access.getInteger(s)); break;
      case ParamKind::Text: problem = ValueProblem(p, p.access.getText(s)); break;
      case ParamKind::Action: break;
    }
    // The current value is appended as ParamValueText prints it, so the user sees both the rule
    // and what the session holds.
    if (!problem.empty()) return problem + " (it is " + ParamValueText(p, s) + ")";
  }
  if (const auto coupled = FindCoupledProblem(s)) return coupled->message;
  // A run reads the sample column Smpl and its file name: an index outside the
  // columns would read past them.
  const int32_t k = s.inputs().samples.Smpl;
  if (k < 0 || k >= kSampleCols)
    return "Smpl must be a sample between 0 and " + std::to_string(kSampleCols - 1) + " (it is " +
           std::to_string(k) + ")";
  // NSteps is stored beside t_end and dt. A stored count that differs from the one recomputed from
  // them is reported rather than used by a run.
  const int32_t steps = StepsFor(s.run.t_end, s.run.dt);
  if (s.run.NSteps != steps)
    return "NSteps must be min(trunc(t_end/dt), " + std::to_string(kMaxSteps) + ") = " + std::to_string(steps) +
           " (it is " + std::to_string(s.run.NSteps) + ")";
  return {};
}

}  // namespace hhlab
