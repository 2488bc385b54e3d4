// Asks for a language through the environment, as a user's session would: LC_ALL and
// LC_MESSAGES cleared, LANG and LANGUAGE set, then the C library's locale taken from the
// environment. glibc takes LANGUAGE once the locale is not "C"; the Windows build's libintl
// takes LANG.
#pragma once
#include <clocale>
#include <cstdlib>
#include <string>

inline void use_session_language(const char* lang, const char* language) {
  // putenv keeps the texts themselves, so they live as long as the program.
  static std::string settings[4];
  settings[0] = "LC_ALL=";
  settings[1] = "LC_MESSAGES=";
  settings[2] = std::string("LANG=") + lang;
  settings[3] = std::string("LANGUAGE=") + language;
  for (std::string& setting : settings) putenv(setting.data());
  std::setlocale(LC_ALL, "");
}
