// hhlab approx: the reverse problem of the Hodgkin-Huxley approximation, the
// simplex fit of the sodium (m^3 h) or potassium (n^4) rate coefficients to
// the built-in conductance curves of the squid axon.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "core/stopped.h"
#include "fit/approximation.h"
#include "fit_report.h"
#include "io/param_set.h"

namespace hhlab::cli {

namespace {

struct ApproxOptions {
  std::string ion = "Na";
  bool fromSquid = false;
  std::vector<std::string> sets;
  std::string dir;
  double tolerance = 0;
  int maxEvals = 5000;
  std::string save;
  bool json = false;
};

int Approx(const ApproxOptions& o) {
  Session s;
  // Only --dir is taken from the command, so Configure starts from the built-in configuration with
  // seed 1 and conductance noise.
  LoadOptions load;
  load.dir = o.dir;
  Configure(s, load);
  const ApproxIon ion = o.ion == "K" ? ApproxIon::K : ApproxIon::Na;
  // This runs before the --set assignments, so a starting value given with --set replaces the
  // squid value.
  if (o.fromSquid) SetHHApproxFromSquid(s);
  // Starting values before the choice of ion, which reads VNaR or VK for the
  // conductance read-out.
  for (const std::string& a : o.sets) SetParameterAssignment(s, a);
  s.setOverrides = o.sets;
  // Both the ion choice and its checks come after the assignments.
  SelectApproxIon(s, ion);
  ApplyApproxChecks(s, ApproxChecksFor(ion));
  s.settings.Tolerance = o.tolerance;
  s.fit.NMAX = o.maxEvals;

  // With --json the fit log goes to stderr, leaving stdout to the JSON object; otherwise it is
  // echoed on stdout.
  ConsoleObserver console(s, "approx", o.json ? &std::cerr : &std::cout);
  s.SetObserver(&console);
  const SimplexOutcome outcome = SolveReverseProblem(s);
  // The observer is detached before the stop check and the report, so neither draws progress.
  s.SetObserver(nullptr);
  // Ended by SIGINT or SIGTERM: nothing is saved.
  if (StopSignal() != 0) throw Stopped(s.run.t);
  // ReportFit receives the same evaluation limit that was given to NMAX above.
  return ReportFit(s, outcome, {"approx", o.save, o.json, o.maxEvals});
}

}  // namespace

void AddApproxCommand(CLI::App& app, std::function<int()>& action) {
  auto o = std::make_shared<ApproxOptions>();
  CLI::App* cmd = app.add_subcommand(
      "approx",
      "Fit Hodgkin-Huxley rate coefficients to the built-in squid-axon conductance curves: Na (gNaR m^3 h; "
      "a1-3NaR, b1NaR, b3NaR, c1NaR, c3NaR, d1-3NaR, VNaR, gNaR; 10 curves) or K (gK n^4; a1-3K, b1K, b3K, VK, "
      "gK; 7 curves)");
  cmd->add_option("--ion", o->ion, "Which conductance to approximate")->check(CLI::IsMember({"Na", "K"}));
  cmd->add_flag("--from-squid", o->fromSquid,
                "Start from the squid axon's own kinetics (Hodgkin & Huxley 1952) instead of the built-in "
                "coefficients; the fit then compares the first curve only");
  cmd->add_option("--set", o->sets,
                  "NAME=VALUE, a starting value in engine units (s, V, mS/cm^2), applied before the fit; repeatable")
      ->type_name("NAME=VALUE");
  cmd->add_option("--dir", o->dir, "Working directory: --save writes here (default: the current directory)");
  cmd->add_option("--tolerance", o->tolerance,
                  "Relative spread of the vertex values at which the search stops (0: 1e-4)")
      ->check(ToleranceValidator());
  cmd->add_option("--max-evals", o->maxEvals, "Evaluations after which an unconverged search is abandoned")
      ->check(CLI::PositiveNumber);
  cmd->add_option("--save", o->save, "Write the fitted configuration as a parameter file (for hhlab run -p)");
  cmd->add_flag("--json", o->json, "Print the result as one JSON object (progress lines go to stderr)");
  cmd->callback([o, &action] { action = [o] { return Approx(*o); }; });
}

}  // namespace hhlab::cli
