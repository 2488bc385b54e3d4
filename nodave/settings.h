// The layer's settings from the environment.
#pragma once

namespace nodave {

inline constexpr int default_timeout_ms = 3000;

// A timeout in milliseconds from text: a whole number from 1 to 600000, else `fallback`.
int parse_timeout_ms(const char* text, int fallback);

// NODAVE_CONNECT_TIMEOUT_MS and NODAVE_JOB_TIMEOUT_MS, read now; where one is unset,
// NODAVE_TIMEOUT_MS, else the default.
int connect_timeout_ms();
int job_timeout_ms();

}  // namespace nodave
