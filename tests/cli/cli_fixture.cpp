/*
 * Runs the built hhlab for the end-to-end tests. SetUp gives each test an empty folder. Hhlab puts
 * any environment assignments before the quoted executable. Shell runs that line in the folder,
 * sends stdout and stderr to out.txt and err.txt, and reads both back with Slurp. TearDown deletes
 * the folder.
 */
#include "cli_fixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace hhlab::test {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

int CrLfLines(const std::string& text) {
  int n = 0;
  // Advancing past both bytes counts "\r\n\r\n" as two lines, and a lone \n is never counted.
  for (size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++n;
  return n;
}

double JsonNumber(const std::string& json, const std::string& key) {
  std::smatch m;
  const std::regex re("\"" + key + "\":(-?[0-9.eE+-]+|null)");
  if (!std::regex_search(json, m, re)) return NAN;
  // For "best":0.25 the capture is 0.25, and a null value gives NaN just as a missing key does.
  return m[1] == "null" ? NAN : std::stod(m[1]);
}

std::string SourceFile(const std::string& path) {
  // Appended piece by piece: GCC 12 warns (-Wrestrict) falsely on "'" + std::string(...).
  std::string quoted = "'";
  quoted.append(HHLAB_SOURCE_DIR).append("/").append(path).append("'");
  return quoted;
}

void CliTest::SetUp() {
  dir = fs::temp_directory_path() / ("hhlab_cli_" + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                                     "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Clears anything left under the same name before the folder is made.
  fs::remove_all(dir);
  fs::create_directories(dir);
}

void CliTest::TearDown() { fs::remove_all(dir); }

std::string CliTest::Exe() {
  const char* other = std::getenv("HHLAB_EXE");
  // An empty HHLAB_EXE counts as unset.
  return other && *other ? other : HHLAB_EXE;
}

CliResult CliTest::Shell(const std::string& line) {
  // Only dir is quoted here, so callers quote the paths in line themselves.
  const std::string cmd = "cd '" + dir.string() + "' && " + line + " > out.txt 2> err.txt";
  const int status = std::system(cmd.c_str());
  return {WEXITSTATUS(status), Slurp(dir / "out.txt"), Slurp(dir / "err.txt")};
}

CliResult CliTest::Hhlab(const std::string& args, const std::string& env) {
  return Shell(env + "'" + Exe() + "' " + args);
}

void CliTest::Write(const std::string& name, const std::string& text) {
  std::ofstream(dir / name, std::ios::binary) << text;
}

}  // namespace hhlab::test
