/*
 * Turns command-line options into a configured Session, shows progress and notes on the terminal
 * while an operation runs, and formats numbers and strings for JSON output. Configure works in a
 * fixed order, so each step sees the results of the one before: start the session, seed it, load
 * the file, apply the --set assignments and record them as overrides, pick the noise input and
 * check it, then choose the sample. A ConsoleObserver is attached to a session as its observer.
 * Poll and Progress redraw a single status line on stderr, and MemoLine moves off that line before
 * it writes notes or fit-log lines. JsonString relies on Utf8SequenceLength and passes only
 * well-formed UTF-8 through.
 */
#include "cli_common.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "core/error.h"
#include "core/number_text.h"
#include "io/configuration_file.h"
#include "io/load_sequence.h"
#include "io/param_set.h"
#include "workbench/session_start.h"

namespace hhlab::cli {

namespace {

// Length of the well-formed UTF-8 sequence that starts at byte i (a lead
// byte >= 0x80), or 0: no overlong forms, no surrogates, nothing past U+10FFFF.
size_t Utf8SequenceLength(const std::string& v, size_t i) {
  // Positions past the end read as 0. That is outside every continuation range, so a sequence cut
  // short by the end of the string returns 0 instead of reading out of bounds.
  const auto byte = [&](size_t k) { return k < v.size() ? static_cast<unsigned char>(v[k]) : 0u; };
  const unsigned c = byte(i);
  size_t n = 0;
  unsigned low = 0x80, high = 0xbf;  // range of the second byte
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    // E0 must be followed by A0..BF, which excludes overlong three-byte forms. ED must be followed
    // by 80..9F, which excludes surrogates. In the same way, F0 needs 90..BF and F4 needs 80..8F
    // to stay at or below U+10FFFF.
    if (c == 0xe0) low = 0xa0;
    if (c == 0xed) high = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) low = 0x90;
    if (c == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  // Example: E2 82 AC passes, because 82 and AC both lie in 80..BF, and the result is 3. E0 80 80
  // fails here, because 80 is below the raised low bound A0.
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < n; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return 0;
  return n;
}

// Seconds on the steady clock, which never goes backwards, so the elapsed-time checks in Poll and
// Progress stay non-negative even if the system time changes.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// NoiseToSignal > 0 in the configuration or in any sample's own settings.
bool NoisyAnywhere(const Session& s) {
  if (s.run.NoiseToSignal > 0) return true;
  // Works on a copy, because choosing a sample and loading its settings rewrites the run fields.
  // The caller's session keeps its own sample and its own NoiseToSignal.
  Session c = s;
  // Samples are numbered from 1. The loop stops at NSmpls, or earlier if it reaches kSampleCols.
  for (int k = 1; k <= c.inputs().samples.NSmpls && k < kSampleCols; ++k) {
    c.inputs().samples.Smpl = k;
    LoadSampleParameters(c);
    if (c.run.NoiseToSignal > 0) return true;
  }
  return false;
}

}  // namespace

void AddLoadOptions(CLI::App& cmd, LoadOptions& o, bool noiseKind) {
  cmd.add_option("-p,--params", o.paramFile,
                 "Parameter file (*.id) to load; without it the built-in configuration is used");
  cmd.add_option("--set", o.sets,
                 "NAME=VALUE, applied after loading, in engine units (s, V, mS/cm^2, pA for Iind); "
                 "any file key, any field of the parameter record and the run settings (dt, n_Draw...); "
                 "repeatable. `hhlab params` lists the names")
      ->type_name("NAME=VALUE");
  cmd.add_option("--sample", o.sample, "Sample to run and compare with (0..20; 0 = none)")
      ->check(CLI::Range(0, 20));
  cmd.add_option("--dir", o.dir,
                 "Working directory: every output is written here, and without -p relative sample names are "
                 "looked up here (default: the current directory)");
  // Without the check a negative seed would wrap around into a large unsigned one.
  cmd.add_option("--seed", o.seed, "Seed of the random numbers (noise), 0 or more; recorded in --json, --log and saved files")
      ->check(CLI::NonNegativeNumber);
  // Commands that pass false keep o.noise at its default "conductance", so Configure still sets
  // NoiseKind::Conductance for them.
  if (!noiseKind) return;
  cmd.add_option("--noise", o.noise,
                 "Which input carries the noise: \"current\" adds noise of NoiseToSignal x |Iind| to the injected "
                 "current (give NoiseToSignal with --set or in the file); \"conductance\" (the default) leaves the "
                 "injected current without noise")
      ->check(CLI::IsMember({"conductance", "current"}));
}

const char* NoiseName(NoiseKind kind) { return kind == NoiseKind::Current ? "current" : "conductance"; }

void Configure(Session& s, const LoadOptions& o) {
  // The starting directory is read first so that StartSession receives it. Without --dir it also
  // serves as the working directory.
  const std::string cwd = std::filesystem::current_path().string();
  std::string workDir = cwd;
  if (!o.dir.empty()) {
    const std::filesystem::path d = std::filesystem::absolute(o.dir);
    // A relative --dir is resolved against the current directory. A missing path, or one that is
    // not a directory, stops here before the session is started.
    if (!std::filesystem::is_directory(d)) throw InputError("--dir: no such directory: " + o.dir);
    workDir = d.string();
  }
  StartSession(s, cwd, workDir);
  s.Seed(o.seed);
  // A command-line path is relative to where the command was started.
  if (!o.paramFile.empty()) LoadConfigurationFile(s, std::filesystem::absolute(o.paramFile).string(), s.workDir);
  for (const std::string& a : o.sets) SetParameterAssignment(s, a);
  // They hold for every sample, over each sample's own settings.
  s.setOverrides = o.sets;
  s.settings.noise = o.noise == "current" ? NoiseKind::Current : NoiseKind::Conductance;
  // The check runs only after the file and the --set assignments. A NoiseToSignal given in either
  // place, or in any sample's own settings, therefore satisfies it.
  if (s.settings.noise == NoiseKind::Current && !NoisyAnywhere(s))
    throw InputError("--noise current: NoiseToSignal is 0, so the injected current would carry no noise; "
                     "give it with --set NoiseToSignal=VALUE (relative to |Iind|)");
  // The default -1 keeps the configuration's own sample, and 0 is accepted. Example: --sample 3
  // with NSmpls = 2 throws, while --sample 2 sets Smpl = 2.
  if (o.sample >= 0) {
    if (o.sample > s.inputs().samples.NSmpls)
      throw InputError("--sample " + std::to_string(o.sample) + ": the configuration has " +
                       std::to_string(s.inputs().samples.NSmpls) + " sample(s)");
    s.inputs().samples.Smpl = o.sample;
  }
}

ConsoleObserver::ConsoleObserver(const Session& s, std::string what, std::ostream* echoFitLog)
    : s_(s), what_(std::move(what)), echoFitLog_(echoFitLog), start_(Now()) {}

ConsoleObserver::~ConsoleObserver() {
  // Show leaves its line without a newline, so the destructor ends it here and later output starts
  // on a fresh line.
  if (shown_) std::fputs("\n", stderr);
}

void ConsoleObserver::Show(const std::string& text) {
  // The \r returns to the start of the line, and padding to 72 columns lets a shorter text fully
  // cover a longer one shown before. The flush makes the line appear even though it has no
  // newline.
  std::fprintf(stderr, "\r%-72s", text.c_str());
  std::fflush(stderr);
  shown_ = true;
}

bool ConsoleObserver::Poll() {
  // Returning false tells the run to stop. The signal is checked before the counter, so a stop is
  // noticed at every poll, not only at every 2048th.
  if (StopSignal() != 0) return false;
  // Looking at the clock every step would cost more than the step.
  if (++polls_ % 2048 != 0) return true;
  const double now = Now();
  // Nothing is shown during the first second, and after that at most four times a second.
  // lastShown_ starts at -1, so the first check after one second passes.
  if (now - start_ < 1.0 || now - lastShown_ < 0.25) return true;
  lastShown_ = now;
  const RunGlobals& r = s_.run;
  Show("hhlab " + what_ + ": sample " + std::to_string(s_.inputs().samples.Smpl) + ", t = " +
       FormatFixed(r.t * 1000, 0, 1) + " of " + FormatFixed(r.t_end * 1000, 0, 1) + " ms");
  return true;
}

bool ConsoleObserver::StopRequested() const { return StopSignal() != 0; }

void ConsoleObserver::Progress(double fraction, std::string_view what) {
  const double now = Now();
  if (now - start_ < 1.0 || now - lastShown_ < 0.25) return;
  lastShown_ = now;
  Show("hhlab " + what_ + ": " + std::string(what) + " " + FormatFixed(100 * fraction, 0, 0) + "%");
}

void ConsoleObserver::MemoLine(Memo memo, std::string_view line) {
  // Messages (a shipped recording standing in for a missing sample...) are
  // notes on stderr; the fit log goes where the command wants it.
  std::ostream* to = memo == Memo::Messages ? &std::cerr : memo == Memo::Simplex ? echoFitLog_ : nullptr;
  if (!to) return;
  // Returns to the start of the progress line so the note begins at column 0. Clearing shown_
  // keeps the destructor from adding a second newline.
  if (shown_) {
    std::fputs("\r", stderr);
    shown_ = false;
  }
  *to << (memo == Memo::Messages ? "hhlab: note: " : "") << line << std::endl;
}

// JSON has no literal for NaN or infinity, so those values become null.
std::string JsonNumber(double v) { return std::isfinite(v) ? FormatRoundTrip(v) : "null"; }

std::string JsonString(const std::string& v) {
  std::string out = "\"";
  for (size_t i = 0; i < v.size();) {
    const unsigned char c = static_cast<unsigned char>(v[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (const size_t n = Utf8SequenceLength(v, i)) {
      out.append(v, i, n);
      i += n;
    } else {
      // Only the single offending byte is replaced, and the next byte is examined afresh. A broken
      // lead byte therefore never swallows a following ASCII character.
      out += "\\ufffd";
      ++i;
    }
  }
  return out + "\"";
}

}  // namespace hhlab::cli
