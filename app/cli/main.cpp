// hhlab: the command line of the workbench.
#include <functional>
#include <iostream>
#include <string_view>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/stopped.h"
#include "stop_signals.h"

namespace {

using AddCommand = void (*)(CLI::App&, std::function<int()>&);

struct Command {
  std::string_view name;
  AddCommand add;
};

// Every subcommand by name (map adds "map" and "map-merge").
constexpr Command kCommands[] = {
    {"run", hhlab::cli::AddRunCommand},           {"fit", hhlab::cli::AddFitCommand},
    {"settings", hhlab::cli::AddSettingsCommand}, {"params", hhlab::cli::AddParamsCommand},
    {"fi", hhlab::cli::AddFiCommand},             {"adapt", hhlab::cli::AddAdaptCommand},
    {"approx", hhlab::cli::AddApproxCommand},     {"actinact", hhlab::cli::AddActInactCommand},
    {"threshold", hhlab::cli::AddThresholdCommand}, {"stats", hhlab::cli::AddStatsCommand},
    {"map", hhlab::cli::AddMapCommand},           {"map-merge", hhlab::cli::AddMapCommand},
};

// Only the subcommand named first on the command line, when it is one: the
// options of all of them take longer to set up than a short run's
// preparation. Anything else (--help, a misspelt name, nothing) gets all
// of them, for the listing or the error.
void AddCommands(CLI::App& app, std::function<int()>& action, std::string_view first) {
  for (const Command& c : kCommands) {
    if (c.name == first) return c.add(app, action);
  }
  AddCommand added = nullptr;
  for (const Command& c : kCommands) {
    if (c.add != added) c.add(app, action);
    added = c.add;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"hhlab: Hodgkin-Huxley neurons, virtual experiments and fits"};
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 done; 1 an I/O failure; 2 bad input (a malformed file, an unknown name, a value out of "
      "range); 3 a fit that did not converge; 4 a computation that became NaN or infinite.");
  std::function<int()> action;
  AddCommands(app, action, argc > 1 ? std::string_view(argv[1]) : std::string_view());
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  try {
    return action();
  } catch (const hhlab::Stopped& e) {
    // The run ended early on SIGINT or SIGTERM and committed no file.
    std::cerr << "hhlab: stopped at t = " << hhlab::FormatFixed(e.t() * 1000, 0, 3)
              << " ms; no output was written\n";
    return hhlab::cli::StopExitCode();
  } catch (const hhlab::Error& e) {
    std::cerr << "hhlab: " << e.what() << "\n";
    switch (e.kind()) {
      case hhlab::ErrorKind::Input: return 2;
      case hhlab::ErrorKind::IO: return 1;
      case hhlab::ErrorKind::Numeric: return 4;
    }
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "hhlab: internal error: " << e.what() << "\n";
    return 1;
  }
}
