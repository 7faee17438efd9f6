/*
 * Switches the whole process to the first listed locale whose decimal point is a comma, for a
 * CommaLocale's lifetime, and restores the saved locale name afterwards.
 */
#include "support/comma_locale.h"

#include <clocale>
#include <cstring>

namespace hhlab::test {

CommaLocale::CommaLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
      active_ = true;
      return;
    }
  }
  // No candidate matched, so the saved locale is put back and active_ stays false.
  std::setlocale(LC_ALL, saved_.c_str());
}

CommaLocale::~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }

}  // namespace hhlab::test
