// Procedural-engine runs for tests: a preset session prepared to rest and a
// stepping loop that keeps the session clock as the analyses do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/session.h"

namespace hhlab::test {

// PresetSession(family, order, NaR_type) after PrepareRun.
std::unique_ptr<Session> PreparedSession(const std::string& family, const std::string& order = "1-point",
                                         const std::string& NaR_type = "Zastek");

// n procedural steps (iStep += 1, t = iStep dt before each); returns the
// times of upward crossings of 0 mV, interpolated within the step. Like the
// run driver, stops with a numeric Error at the first step whose state is not
// finite.
std::vector<double> RunProcedural(Session& s, int n);

}  // namespace hhlab::test
