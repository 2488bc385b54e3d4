// A string library for the tests, loaded by the driver as ZKSTRING7.DLL.
#include <cstdint>
#include <string>

#include "test_stringlib_texts.h"

extern "C" __attribute__((visibility("default"))) const char* zk_string_lookup(std::uint32_t id) {
  // Static, because the caller gets a pointer into this string, which must stay valid after the
  // return.
  static const std::string long_text = [] {
    std::string s;
    for (int i = 0; i < 30; ++i) s += "0123456789";
    return s;
  }();
  switch (id) {
    case test_strings::hello:
      return "Hello";
    case test_strings::long_text:
      return long_text.c_str();
    case test_strings::empty_text:
      return "";
    case test_strings::text:
      return "Text ten";
    case test_strings::caption:
      return "Caption eleven";
    case test_strings::text_without_caption:
      return "Only text";
    // Null means that there is no such text, as for 21 and 999; empty_text exists and gives ""
    // instead.
    default:
      return nullptr;
  }
}
