/*
 * Maps a port name to a device path, with the environment lookup passed in as a function so the
 * result depends on the arguments alone.
 */
#include "nodave/serial_names.h"

#include <cctype>
#include <cstring>

namespace nodave {

std::string serial_device_path(const char* name, const std::function<const char*(const char*)>& getenv) {
  if (name == nullptr) return {};
  if (std::strchr(name, '/') != nullptr) return name;
  if (std::strlen(name) < 4 || std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
      std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
      std::toupper(static_cast<unsigned char>(name[2])) != 'M')
    return {};
  long n = 0;
  for (const char* p = name + 3; *p != '\0'; ++p) {
    // Testing n before the multiplication caps it at 99999, so a long digit string cannot
    // overflow.
    if (!std::isdigit(static_cast<unsigned char>(*p)) || n > 9999) return {};
    n = n * 10 + (*p - '0');
  }
  if (n < 1) return {};
  const std::string var = "NODAVE_COM" + std::to_string(n);
  if (const char* v = getenv(var.c_str()); v != nullptr && *v != '\0') return v;
  return "/dev/ttyS" + std::to_string(n - 1);
}

}  // namespace nodave
