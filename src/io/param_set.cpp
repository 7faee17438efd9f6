#include "io/param_set.h"

#include <charconv>
#include <cmath>

#include "core/error.h"
#include "core/family.h"
#include "io/value_text.h"

namespace hhlab {

namespace {

std::string Quoted(std::string_view text) {
  std::string q(1, '"');
  q.append(text).push_back('"');
  return q;
}

std::string Must(const ParamInfo& p, std::string_view what) {
  return std::string(p.name) + " must be " + std::string(what);
}

// ro divides the dendritic update of "2-points"; both names guard the pair.
std::string TwoPointsProblem(double ro, std::string_view order) {
  if (order == "2-points" && !(ro > 0))
    return "\"2-points\" needs ro=gd/gs > 0 (the dendritic update divides by gd = ro gs)";
  return {};
}

}  // namespace

std::string RangeProblem(const ParamInfo& p, const Session& s, double value) {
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
  if (p.name == "ro") return TwoPointsProblem(value, s.NP.HH_order);
  return {};
}

std::string RangeProblem(const ParamInfo& p, const Session& s, int32_t value) {
  (void)s;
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

std::string RangeProblem(const ParamInfo& p, const Session& s, std::string_view value) {
  switch (p.check) {
    case ParamCheck::Family:
      if (FamilyOf(value) == Family::Unknown)
        return Must(p, "one of Calmar, Destexhe, Migliore, Cummins, Chow, Lyle, Passive");
      break;
    case ParamCheck::Order:
      if (value != "1-point" && value != "2-points") return Must(p, "\"1-point\" or \"2-points\"");
      return TwoPointsProblem(s.NP.ro, value);
    case ParamCheck::NaRType:
      if (value != "Cummins" && value != "Zastek") return Must(p, "\"Cummins\" or \"Zastek\"");
      break;
    default: break;
  }
  return {};
}

void SetParameter(Session& s, std::string_view name, std::string_view value) {
  const ParamInfo* p = FindParam(name);
  if (!p) {
    std::string message = "Unknown parameter " + Quoted(name);
    const auto near = ClosestParamNames(name);
    for (size_t i = 0; i < near.size(); ++i) message += (i == 0 ? "; did you mean " : ", ") + near[i];
    if (!near.empty()) message += "?";
    throw InputError(message);
  }
  std::string problem;
  switch (p->kind) {
    case ParamKind::Number: {
      const auto v = ParseDouble(value);
      if (!v) throw InputError(Quoted(value) + " is not a number (parameter " + std::string(name) + ")");
      problem = RangeProblem(*p, s, *v);
      if (problem.empty()) p->access.setNumber(s, *v);
      break;
    }
    case ParamKind::Integer: {
      const auto v = ParseInt32(value);
      if (!v) throw InputError(Quoted(value) + " is not an integer (parameter " + std::string(name) + ")");
      problem = RangeProblem(*p, s, *v);
      if (problem.empty()) p->access.setInteger(s, *v);
      break;
    }
    case ParamKind::Text:
      problem = RangeProblem(*p, s, value);
      if (problem.empty()) p->access.setText(s, value);
      break;
    case ParamKind::Action: p->access.run(s); break;
  }
  if (!problem.empty()) throw InputError(problem);
}

void SetParameterAssignment(Session& s, std::string_view assignment) {
  const size_t eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0)
    throw InputError("Expected NAME=VALUE, got " + Quoted(assignment));
  SetParameter(s, assignment.substr(0, eq), assignment.substr(eq + 1));
}

}  // namespace hhlab
