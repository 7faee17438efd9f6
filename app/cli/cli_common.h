// Pieces shared by the subcommands of the command line: the options that put
// a configuration into a session, the progress line, and the summaries.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/session.h"
#include "stop_signals.h"

namespace hhlab::cli {

// Options that build the configuration a command works on.
struct LoadOptions {
  std::string paramFile;             // -p FILE.id; empty = the built-in configuration
  std::vector<std::string> sets;     // --set NAME=VALUE, applied after loading
  int sample = -1;                   // --sample K; -1 = the configuration's own choice
  std::string dir;                   // --dir DIR: working directory
  unsigned long long seed = 1;       // --seed N
  std::string noise = "conductance"; // --noise KIND: which input carries the noise
};

// "conductance" or "current", the command line's names of the noise list.
const char* NoiseName(NoiseKind kind);

// noiseKind: whether the command takes --noise KIND (the sweeps use --noise
// for a noise of their own).
void AddLoadOptions(CLI::App& cmd, LoadOptions& o, bool noiseKind = true);

// Program start, then the file, the --set assignments and the sample choice.
// Format problems of the file are errors here, before anything runs.
void Configure(Session& s, const LoadOptions& o);

// Writes "progress" on stderr once an operation has taken about a second,
// and relays the fit log to stdout while a fit runs. While it observes,
// SIGINT and SIGTERM ask the operation to stop (stop_signals.h).
class ConsoleObserver : public RunObserver {
 public:
  // echoFitLog: where the fit log's lines go as they come (nullptr: nowhere).
  ConsoleObserver(const Session& s, std::string what, std::ostream* echoFitLog = nullptr);
  ~ConsoleObserver() override;
  bool Poll() override;
  // A run of 256 steps takes well under a millisecond on every family, so
  // Ctrl+C still ends it at once.
  int32_t StepsPerPoll() const override { return 256; }
  bool StopRequested() const override;
  void MemoLine(Memo memo, std::string_view line) override;
  void Progress(double fraction, std::string_view what) override;

 private:
  void Show(const std::string& text);
  StopOnSignals stopOnSignals_;
  const Session& s_;
  std::string what_;
  std::ostream* echoFitLog_;
  long long polls_ = 0;
  double start_;
  double lastShown_ = -1;
  bool shown_ = false;
};

// A number for JSON: null when not finite.
std::string JsonNumber(double v);
// A JSON string. Text that is not UTF-8 (a file name in another encoding)
// keeps the JSON valid: each byte that is not part of a well-formed UTF-8
// sequence becomes U+FFFD, the replacement character ("\ufffd").
std::string JsonString(const std::string& v);

}  // namespace hhlab::cli
