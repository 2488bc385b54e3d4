// The line settings of a serial port on POSIX, apart from the device, so tests can check
// them (a pseudo-terminal drops the parity bits).
#pragma once
#include <termios.h>

namespace nodave {

// The speed for a baud-rate text ("9600", ...), or B0 for one not supported.
speed_t speed_of_baud_text(const char* baud);

// Raw 8-bit data, one stop bit, no flow control, receiver on, the given speed and parity
// ('O' odd, 'E' even, 'N' none). false for another parity character.
bool set_line(termios& t, speed_t speed, char parity);

}  // namespace nodave
