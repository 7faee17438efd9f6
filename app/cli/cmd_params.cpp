// hhlab params: the parameter names --set and parameter files accept.
#include <iostream>
#include <memory>

#include "cli_common.h"
#include "commands.h"
#include "core/number_text.h"
#include "workbench/session_start.h"
#include "io/param_table.h"

namespace hhlab::cli {

// Registers the "params" subcommand only; the listing runs later, when main() calls the action
// this callback stores.
void AddParamsCommand(CLI::App& app, std::function<int()>& action) {
  // The flag sits in a shared_ptr so that the callback and the action, which both outlive this
  // function, read the value CLI11 parsed into it.
  auto filesOnly = std::make_shared<bool>(false);
  CLI::App* cmd = app.add_subcommand("params", "List the parameters: name, unit, value at start, meaning");
  cmd->add_flag("--files", *filesOnly, "Only the keys a parameter file may set");
  cmd->callback([filesOnly, &action] {
    action = [filesOnly] {
      Session s;
      // Start values come from a fresh session started in the current directory, so ParamValueText
      // shows what a run begun there would use.
      StartSession(s, ".");
      std::cout << "NAME                       UNIT        START VALUE          FILE  MEANING\n";
      for (const ParamInfo& p : ParamTable()) {
        if (*filesOnly && !p.inFiles) continue;
        std::string name(p.name), unit(p.unit), value = p.kind == ParamKind::Action ? "(action)" : ParamValueText(p, s);
        name.resize(26, ' ');
        unit.resize(11, ' ');
        // Names and units are cut or padded to exactly 26 and 11 characters, but a value longer
        // than 20 is kept whole and pushes the later columns right.
        if (value.size() < 20) value.resize(20, ' ');
        std::cout << name << " " << unit << " " << value << " " << (p.inFiles ? "yes " : "    ") << "  "
                  << p.description << "\n";
      }
      return 0;
    };
  });
}

}  // namespace hhlab::cli
