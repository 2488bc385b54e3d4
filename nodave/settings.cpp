/*
 * Reads timeouts from the environment on each call, falling back from the specific variable to the
 * common one and then to the default.
 */
#include "nodave/settings.h"

#include <cstdlib>

namespace nodave {

int parse_timeout_ms(const char* text, int fallback) {
  if (text == nullptr || *text == '\0') return fallback;
  long v = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return fallback;
    v = v * 10 + (*p - '0');
    // Tested after each digit, so v stays at or below 6000009 and cannot overflow.
    if (v > 600000) return fallback;
  }
  return v >= 1 ? static_cast<int>(v) : fallback;
}

namespace {
int common_timeout_ms() { return parse_timeout_ms(std::getenv("NODAVE_TIMEOUT_MS"), default_timeout_ms); }
}  // namespace

int connect_timeout_ms() { return parse_timeout_ms(std::getenv("NODAVE_CONNECT_TIMEOUT_MS"), common_timeout_ms()); }
int job_timeout_ms() { return parse_timeout_ms(std::getenv("NODAVE_JOB_TIMEOUT_MS"), common_timeout_ms()); }

}  // namespace nodave
