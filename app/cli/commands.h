// The subcommands of hhlab. Each registers its options and, when chosen,
// leaves the action main() runs.
#pragma once

#include <functional>

#include <CLI/CLI.hpp>

namespace hhlab::cli {

void AddRunCommand(CLI::App& app, std::function<int()>& action);
void AddFitCommand(CLI::App& app, std::function<int()>& action);
void AddSettingsCommand(CLI::App& app, std::function<int()>& action);
void AddParamsCommand(CLI::App& app, std::function<int()>& action);
void AddFiCommand(CLI::App& app, std::function<int()>& action);
void AddAdaptCommand(CLI::App& app, std::function<int()>& action);
void AddApproxCommand(CLI::App& app, std::function<int()>& action);
void AddActInactCommand(CLI::App& app, std::function<int()>& action);
void AddThresholdCommand(CLI::App& app, std::function<int()>& action);
void AddStatsCommand(CLI::App& app, std::function<int()>& action);
void AddMapCommand(CLI::App& app, std::function<int()>& action);

}  // namespace hhlab::cli
