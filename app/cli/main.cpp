// hhlab: the command line of the workbench.
#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "core/error.h"

int main(int argc, char** argv) {
  CLI::App app{"hhlab: Hodgkin-Huxley neurons, virtual experiments and fits"};
  app.require_subcommand(1);
  std::function<int()> action;
  hhlab::cli::AddRunCommand(app, action);
  hhlab::cli::AddFitCommand(app, action);
  hhlab::cli::AddSettingsCommand(app, action);
  hhlab::cli::AddParamsCommand(app, action);
  hhlab::cli::AddFiCommand(app, action);
  hhlab::cli::AddAdaptCommand(app, action);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  try {
    return action();
  } catch (const hhlab::Error& e) {
    std::cerr << "hhlab: " << e.what() << "\n";
    return e.kind() == hhlab::ErrorKind::Input ? 2 : 1;
  } catch (const std::exception& e) {
    std::cerr << "hhlab: internal error: " << e.what() << "\n";
    return 1;
  }
}
