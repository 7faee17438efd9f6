// hhlab: the command line of the workbench.
#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/stopped.h"
#include "stop_signals.h"

int main(int argc, char** argv) {
  CLI::App app{"hhlab: Hodgkin-Huxley neurons, virtual experiments and fits"};
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 done; 1 an I/O failure; 2 bad input (a malformed file, an unknown name, a value out of "
      "range); 3 a fit that did not converge; 4 a computation that became NaN or infinite.");
  std::function<int()> action;
  hhlab::cli::AddRunCommand(app, action);
  hhlab::cli::AddFitCommand(app, action);
  hhlab::cli::AddSettingsCommand(app, action);
  hhlab::cli::AddParamsCommand(app, action);
  hhlab::cli::AddFiCommand(app, action);
  hhlab::cli::AddAdaptCommand(app, action);
  hhlab::cli::AddApproxCommand(app, action);
  hhlab::cli::AddActInactCommand(app, action);
  hhlab::cli::AddThresholdCommand(app, action);
  hhlab::cli::AddStatsCommand(app, action);
  hhlab::cli::AddMapCommand(app, action);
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
