// The operating system's part of the layer: TCP sockets and serial ports. One
// implementation per OS in os_io_posix.cpp and os_io_win32.cpp; the build picks one.
#pragma once
#include <memory>

#include "nodave/nodave.h"
#include "nodave/stream.h"

namespace nodave {

// A connected TCP socket to host:port with TCP_NODELAY, or -1 after timeout_ms, refusal,
// or a bad host or port.
daveHandle open_tcp(const char* host, int port, int timeout_ms);

// A stream on a socket handle; the handle stays the caller's. NULL for -1.
std::unique_ptr<Stream> make_socket_stream(daveHandle handle);

// The serial port `name` opened with 8 data bits, 1 stop bit, the baud rate text and the
// parity character ('O', 'E', 'N'); -1 when it cannot be opened or set.
daveHandle open_serial(const char* name, const char* baud, char parity);

}  // namespace nodave
