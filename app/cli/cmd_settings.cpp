// hhlab settings save|restore: the settings backup in the working directory.
#include <iostream>
#include <memory>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "core/error.h"
#include "core/number_text.h"
#include "io/settings_backup.h"

namespace hhlab::cli {

namespace {

// action is "save" or "restore"; the IsMember check in AddSettingsCommand rejects anything else
// before Settings runs.
struct SettingsOptions {
  std::string action;
  LoadOptions load;
};

int Settings(const SettingsOptions& o) {
  Session s;
  // Save configures with every load option, so the backup holds the state those options produce.
  if (o.action == "save") {
    Configure(s, o.load);
    SaveSettings(s);
    std::cout << "saved " << s.PathInWorkDir(kSettingsFile) << " and " << s.PathInWorkDir(kArraysFile) << "\n";
    return 0;
  }
  // Restore keeps only the directory from the load options, so any other load option given is
  // ignored; the backup then supplies the state.
  LoadOptions plain;
  plain.dir = o.load.dir;
  Configure(s, plain);
  RestoreSettings(s);
  // Everything printed is read from the session after the restore; an empty ParamFileName is shown
  // as the built-in configuration.
  std::cout << "restored " << s.PathInWorkDir(kSettingsFile) << " and " << s.PathInWorkDir(kArraysFile) << "\n"
            << "model      " << s.NP.HH_type << " " << s.NP.HH_order << "\n"
            << "file       " << (s.ParamFileName.empty() ? "(built-in configuration)" : s.ParamFileName) << "\n"
            << "samples    " << s.inputs().samples.NSmpls << ", selected " << s.inputs().samples.Smpl << "\n"
            << "fit        " << s.fit.NFit << " parameter(s), best " << FormatRoundTrip(s.fit.BestF) << "\n";
  return 0;
}

}  // namespace

void AddSettingsCommand(CLI::App& app, std::function<int()>& action) {
  auto o = std::make_shared<SettingsOptions>();
  CLI::App* cmd = app.add_subcommand(
      "settings", "Save the working state to settings.bak and safeArrs.bak, or check and show a saved one");
  cmd->add_option("action", o->action, "save or restore")->required()->check(CLI::IsMember({"save", "restore"}));
  AddLoadOptions(*cmd, o->load);
  cmd->callback([o, &action] { action = [o] { return Settings(*o); }; });
}

}  // namespace hhlab::cli
