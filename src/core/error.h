// The one error type of the project for input, I/O and numeric failures. It
// carries what a user needs to act on it (file, line, what was expected); the
// CLI and the GUI turn it into words. The numeric kernels never throw: the run
// driver and the fit look at their results and throw.
#pragma once

#include <stdexcept>
#include <string>

namespace hhlab {

enum class ErrorKind {
  Input,  // bad input: a malformed file, a value out of range, an unknown name (CLI exit 2)
  IO,     // the file system failed: cannot open, read or write (CLI exit 1)
  Numeric,  // a computation left the numbers: V, a gate or a fit's objective became NaN or infinite (CLI exit 4)
};

class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, std::string message, std::string file = {}, int line = 0)
      : std::runtime_error(Compose(message, file, line)),
        kind_(kind), message_(std::move(message)), file_(std::move(file)), line_(line) {}

  ErrorKind kind() const { return kind_; }
  const std::string& message() const { return message_; }  // without file and line
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  static std::string Compose(const std::string& message, const std::string& file, int line) {
    if (file.empty()) return message;
    std::string where = file;
    if (line > 0) where.append(":").append(std::to_string(line));
    return where.append(": ").append(message);
  }
  ErrorKind kind_;
  std::string message_;
  std::string file_;
  int line_;
};

inline Error InputError(std::string message, std::string file = {}, int line = 0) {
  return Error(ErrorKind::Input, std::move(message), std::move(file), line);
}
inline Error IOError(std::string message, std::string file = {}, int line = 0) {
  return Error(ErrorKind::IO, std::move(message), std::move(file), line);
}

inline Error NumericError(std::string message) { return Error(ErrorKind::Numeric, std::move(message)); }

}  // namespace hhlab
