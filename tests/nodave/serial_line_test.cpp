// The serial line settings for each parity and baud-rate text.
#include <gtest/gtest.h>

#include "nodave/serial_termios.h"

namespace {

// Runs set_line on a termios in memory, with no port open, and reads the flags and both speeds
// back.
TEST(SerialLine, ParityAndSpeed) {
  struct Case {
    const char* baud;
    char parity;
    speed_t speed;
    tcflag_t parity_bits;
  } cases[] = {{"9600", 'O', B9600, PARENB | PARODD},
               {"19200", 'E', B19200, PARENB},
               {"38400", 'N', B38400, 0},
               {"115200", 'E', B115200, PARENB}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    termios t{};
    // Two stop bits and flow control start out on, so the bare CS8 expected below shows that
    // set_line clears them.
    t.c_cflag = CSTOPB | CRTSCTS | CS5;
    ASSERT_TRUE(nodave::set_line(t, nodave::speed_of_baud_text(c.baud), c.parity));
    // Both bits are compared because 'E' must leave PARODD clear.
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD), c.parity_bits);
    EXPECT_EQ(t.c_cflag & (CSIZE | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
  }
  termios t{};
  EXPECT_FALSE(nodave::set_line(t, B9600, 'X'));
  EXPECT_EQ(nodave::speed_of_baud_text("12345"), B0);
  EXPECT_EQ(nodave::speed_of_baud_text(nullptr), B0);
}

}  // namespace
