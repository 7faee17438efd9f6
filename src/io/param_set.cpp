/*
 * Applies one named parameter from text: SetParameter finds the table row, converts the text by
 * the row's kind, asks RangeProblem about the value and calls the setter only when the answer is
 * empty, so a rejected value leaves the session as it was. SetParameterAssignment splits at the
 * first "=", so "VL=a=b" passes "a=b" as the value.
 */
#include "io/param_set.h"

#include "core/error.h"
#include "io/value_text.h"

namespace hhlab {

namespace {

std::string Quoted(std::string_view text) {
  std::string q(1, '"');
  q.append(text).push_back('"');
  return q;
}

}  // namespace

void SetParameter(Session& s, std::string_view name, std::string_view value) {
  const ParamInfo* p = FindParam(name);
  if (!p) {
    std::string message = "Unknown parameter " + Quoted(name);
    const auto near = ClosestParamNames(name);
    // Gives for example "Unknown parameter "Vrestt"; did you mean Vrest?"; with no near names the
    // message stops after the quoted name.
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
    // An action runs whatever the value says; the text is never read.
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
