// A C library locale whose decimal point is "," for LC_NUMERIC, for the tests of the
// module's own "." reading (scripts/setup.sh makes de_DE.UTF-8 on Linux; Windows has German
// built in). The "C" locale comes back when the object goes.
#pragma once
#include <clocale>

namespace test_support {

class CommaLocale {
 public:
  CommaLocale() {
    for (const char* name : {"German_Germany.1252", "de_DE.UTF-8", "de_DE"}) {
      if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') {
        name_ = name;
        return;
      }
    }
    std::setlocale(LC_NUMERIC, "C");
  }
  ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // The locale set, or nullptr when the machine has none with a decimal comma.
  const char* name() const { return name_; }

 private:
  const char* name_ = nullptr;
};

}  // namespace test_support
