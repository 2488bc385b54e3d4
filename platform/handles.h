// Closing the transport handles (serial ports, sockets) that the communication layer
// opens for its caller.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// A transport handle as the communication layer hands it out; -1: none.
using TransportHandle = std::intptr_t;

// Closes the handle (Windows: CloseHandle; POSIX: close). False when it was not open.
bool close_handle(TransportHandle handle);

// Test seam: replaces what close_handle does; an empty function restores the platform's.
using CloseHandleBackend = std::function<bool(TransportHandle)>;
void set_close_handle_backend(CloseHandleBackend backend);

}  // namespace platform
