// What every end-to-end test of the command line needs: a fresh folder per
// test, the built hhlab run in it with its output captured, and readers of
// what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace hhlab::test {

struct CliResult {
  int code;
  std::string out, err;
};

// The whole file, bytes as they are ("" when it cannot be read).
std::string Slurp(const std::filesystem::path& p);
// Lines ended by CR LF, as hhlab's column files end them.
int CrLfLines(const std::string& text);
// A number field of a one-line JSON object; NaN when absent or null.
double JsonNumber(const std::string& json, const std::string& key);
// A file of the source tree, quoted for the shell.
std::string SourceFile(const std::string& path);

class CliTest : public ::testing::Test {
 protected:
  // The folder: below the temporary directory, named with the process id
  // and the test, so that two test runs at once (two build folders) stay
  // apart; removed after the test.
  void SetUp() override;
  void TearDown() override;

  // The program under test: the one built with the tests, or HHLAB_EXE from
  // the environment (to run these tests against another build).
  static std::string Exe();
  // A shell line run in the folder; its output goes to out.txt and err.txt.
  CliResult Shell(const std::string& line);
  // hhlab with the arguments (env: assignments "NAME=VALUE " put before it).
  CliResult Hhlab(const std::string& args, const std::string& env = "");
  void Write(const std::string& name, const std::string& text);

  std::filesystem::path dir;
};

}  // namespace hhlab::test
