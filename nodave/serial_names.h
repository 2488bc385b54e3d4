// Which device a serial port name opens on POSIX. Pure, so that it can be tested.
#pragma once
#include <functional>
#include <string>

namespace nodave {

// "COMn" (any letter case, n >= 1): the device the environment variable NODAVE_COMn names,
// else /dev/ttyS(n-1). A name holding "/" is a device path already. Anything else: empty.
std::string serial_device_path(const char* name, const std::function<const char*(const char*)>& getenv);

}  // namespace nodave
