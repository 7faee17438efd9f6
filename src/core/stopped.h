// What an operation throws when it ends early because the user asked it to
// stop (its observer's Poll returned false). Not an error of the input or of
// the files: the operation wrote nothing in place of an earlier file, and the
// caller tells the user it was stopped.
#pragma once

#include <exception>

namespace hhlab {

class Stopped : public std::exception {
 public:
  explicit Stopped(double t = 0) : t_(t) {}
  const char* what() const noexcept override { return "stopped on request"; }
  // Model time (s) of the last step done.
  double t() const { return t_; }

 private:
  double t_;
};

}  // namespace hhlab
