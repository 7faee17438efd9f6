#include "cli_common.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "core/error.h"
#include "core/number_text.h"
#include "workbench/session_start.h"
#include "io/load_sequence.h"
#include "io/param_set.h"

namespace hhlab::cli {

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void AddLoadOptions(CLI::App& cmd, LoadOptions& o) {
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
                 "Working directory: relative sample names are looked up here (then in the built-in data "
                 "folder) and every output is written here (default: the current directory)");
  cmd.add_option("--seed", o.seed, "Seed of the random numbers (noise)");
}

void Configure(Session& s, const LoadOptions& o) {
  const std::string cwd = std::filesystem::current_path().string();
  std::string workDir = cwd;
  if (!o.dir.empty()) {
    const std::filesystem::path d = std::filesystem::absolute(o.dir);
    if (!std::filesystem::is_directory(d)) throw InputError("--dir: no such directory: " + o.dir);
    workDir = d.string();
  }
  StartSession(s, cwd, workDir);
  s.Seed(o.seed);
  if (!o.paramFile.empty()) {
    // A command-line path is relative to where the command was started.
    s.ParamFileName = std::filesystem::absolute(o.paramFile).string();
    LoadParameterFile(s);
    // Read every sample's section once on a copy, so that a malformed section
    // is reported now and not in the middle of a run or a fit.
    Session check = s;
    for (int k = 1; k <= check.inputs().samples.NSmpls && k < 20; ++k) {
      check.inputs().samples.Smpl = k;
      LoadSampleParameters(check);
    }
    if (!check.logs.FileNotes.empty()) {
      const FileNote& n = check.logs.FileNotes.front();
      throw InputError(n.message + " (\":\" must be followed by \"=\")", n.file, n.line);
    }
  }
  for (const std::string& a : o.sets) SetParameterAssignment(s, a);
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
  if (shown_) std::fputs("\n", stderr);
}

void ConsoleObserver::Show(const std::string& text) {
  std::fprintf(stderr, "\r%-72s", text.c_str());
  std::fflush(stderr);
  shown_ = true;
}

bool ConsoleObserver::Poll() {
  // Looking at the clock every step would cost more than the step.
  if (++polls_ % 2048 != 0) return true;
  const double now = Now();
  if (now - start_ < 1.0 || now - lastShown_ < 0.25) return true;
  lastShown_ = now;
  const RunGlobals& r = s_.run;
  Show("hhlab " + what_ + ": sample " + std::to_string(s_.inputs().samples.Smpl) + ", t = " +
       FormatFixed(r.t * 1000, 0, 1) + " of " + FormatFixed(r.t_end * 1000, 0, 1) + " ms");
  return true;
}

void ConsoleObserver::Progress(double fraction, std::string_view what) {
  const double now = Now();
  if (now - start_ < 1.0 || now - lastShown_ < 0.25) return;
  lastShown_ = now;
  Show("hhlab " + what_ + ": " + std::string(what) + " " + FormatFixed(100 * fraction, 0, 0) + "%");
}

void ConsoleObserver::MemoLine(Memo memo, std::string_view line) {
  if (!echoFitLog_ || memo != Memo::Simplex) return;
  if (shown_) {
    std::fputs("\r", stderr);
    shown_ = false;
  }
  *echoFitLog_ << line << std::endl;
}

std::string JsonNumber(double v) { return std::isfinite(v) ? FormatRoundTrip(v) : "null"; }

std::string JsonString(const std::string& v) {
  std::string out = "\"";
  for (const char c : v) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace hhlab::cli
