/*
 * Implements the session's members and the step-count helpers. NSteps follows t_end and dt through
 * SetDt and SetTEnd; log lines reach the observer and the session's own lists; shared inputs are
 * copied before an edit.
 */
#include "core/session.h"

#include <cmath>
#include <filesystem>

#include "core/number_text.h"

namespace hhlab {

RunObserver& NullObserver() {
  static RunObserver none;  // stateless: every method is a no-op
  return none;
}

int32_t StepsFor(double t_end, double dt) {
  // The negated comparisons also send a NaN dt or t_end to 0 steps.
  if (!(dt > 0) || !(t_end > 0)) return 0;
  const double q = std::trunc(t_end / dt);
  // Also catches an infinite quotient; t_end = 1 s with dt = 1e-7 s gives 1e7, capped to 1000000.
  if (!(q < kMaxSteps)) return kMaxSteps;
  return static_cast<int32_t>(q);
}

bool StepLimitCuts(const RunGlobals& r) {
  // NSteps at the cap is not enough: a quotient of exactly 1000000 reaches it uncut.
  return r.NSteps == kMaxSteps && r.dt > 0 && std::trunc(r.t_end / r.dt) > kMaxSteps;
}

double RunEndTime(const RunGlobals& r) { return StepLimitCuts(r) ? r.NSteps * r.dt : r.t_end; }

std::string StepLimitNote(const RunGlobals& r) {
  if (!StepLimitCuts(r)) return {};
  const double needed = std::trunc(r.t_end / r.dt);
  const std::string steps = needed < 1e15 ? FormatFixed(needed, 0, 0) : FormatRoundTrip(needed);
  return "t_end = " + FormatFixed(r.t_end * 1000, 0, 2) + " ms needs " + steps + " steps of dt = " +
         FormatRoundTrip(r.dt) + " s; a run makes at most " + std::to_string(kMaxSteps) + " steps and ends at t = " +
         FormatFixed(RunEndTime(r) * 1000, 0, 2) + " ms";
}

Session::Session() : observer_(&NullObserver()), inputs_(std::make_shared<Inputs>()) {}

Inputs& Session::inputs() {
  // A trial, sweep or copied session holding the pointer keeps the old values while this session
  // edits its own copy.
  if (inputs_.use_count() > 1) inputs_ = std::make_shared<Inputs>(*inputs_);
  return *inputs_;
}

void Session::SetDt(double dt) {
  run.dt = dt;
  RecomputeSteps();
}

void Session::SetTEnd(double t_end) {
  run.t_end = t_end;
  RecomputeSteps();
}

void Session::RecomputeSteps() { run.NSteps = StepsFor(run.t_end, run.dt); }

std::string Session::PathInWorkDir(std::string_view name) const {
  std::filesystem::path p{std::string(name)};
  if (p.is_absolute() || workDir.empty()) return p.string();
  return (std::filesystem::path(workDir) / p).string();
}

std::vector<std::string>& Session::MemoLines(Memo memo) {
  switch (memo) {
    case Memo::Params: return logs.ParamsMemo;
    case Memo::Simplex: return logs.SimplexMemo;
    case Memo::Coe: return logs.CoeMemo;
    case Memo::Messages: break;
  }
  return logs.Messages;
}

void Session::Log(Memo memo, std::string line) {
  // The observer sees the line before it is moved into the list, which leaves line empty.
  observer_->MemoLine(memo, line);
  MemoLines(memo).push_back(std::move(line));
}

void Session::ClearMemo(Memo memo) {
  MemoLines(memo).clear();
  observer_->MemoCleared(memo);
}

void Session::SetMemoColour(Memo memo, MemoColour colour) { observer_->MemoColourChanged(memo, colour); }

}  // namespace hhlab
