// Ctrl-C (SIGINT) and SIGTERM while a run or a fit works: the first one asks
// the operation to stop through the console observer (the run then ends at
// its next poll, within 256 steps, and commits no file, so no temporary is
// left behind); a second one acts as the signal always does and ends the
// program at once.
#pragma once

namespace hhlab::cli {

// While it lives, SIGINT and SIGTERM are caught as above; the previous
// handlers come back when it ends.
class StopOnSignals {
 public:
  StopOnSignals();
  ~StopOnSignals();
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;
};

// The signal that asked for a stop (SIGINT or SIGTERM), or 0.
int StopSignal();

// The exit status of a program ended by a stop: 128 + the signal's number,
// as a shell reports a program killed by it (130 for SIGINT, 143 for SIGTERM).
int StopExitCode();

}  // namespace hhlab::cli
