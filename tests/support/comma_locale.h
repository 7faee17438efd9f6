// A C locale with a decimal comma for the length of a test, as the GUI takes
// the user's: functions that follow the locale (strtod, printf) then read and
// write "1,5". scripts/test creates de_DE.UTF-8 when it is missing.
#pragma once

#include <string>

namespace hhlab::test {

class CommaLocale {
 public:
  CommaLocale();
  ~CommaLocale();
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // False when no such locale is installed (the test should skip).
  bool active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

}  // namespace hhlab::test
