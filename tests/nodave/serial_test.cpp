// Serial ports on a pseudo-terminal: opened for real with the asked settings, and the
// adapter protocols answering that they are not built.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "nodave/nodave.h"

namespace {

class Pty {
 public:
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
  }
  ~Pty() {
    if (master >= 0) close(master);
  }
  int master = -1;
  std::string slave;
};

TEST(Serial, OpensTheMappedDeviceWithBaudAndParity) {
  Pty pty;
  ASSERT_FALSE(pty.slave.empty());
  setenv("NODAVE_COM7", pty.slave.c_str(), 1);
  struct Case {
    const char* baud;
    char parity;
    speed_t speed;
  } cases[] = {{"9600", 'O', B9600}, {"19200", 'E', B19200}, {"115200", 'N', B115200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    const daveHandle h = setPort("COM7", c.baud, c.parity);
    ASSERT_NE(h, -1);
    termios t{};
    ASSERT_EQ(tcgetattr(static_cast<int>(h), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
    // A pseudo-terminal drops the parity bits: serial_line_test checks them.
    // The port works: a byte written reaches the other end.
    ASSERT_EQ(write(static_cast<int>(h), "x", 1), 1);
    char got = 0;
    EXPECT_EQ(read(pty.master, &got, 1), 1);
    EXPECT_EQ(got, 'x');

    daveInterface* di = daveNewInterface(daveOSserialType{h, h}, "IF1", 0, daveProtoMPI, daveSpeed187k);
    const int r = daveInitAdapter(di);
    EXPECT_EQ(r, daveErrAdapterUnavailable);
    EXPECT_NE(std::string(daveStrerror(r)).find("not available in this build"), std::string::npos);
    daveDisconnectAdapter(di);
    daveFree(di);
    EXPECT_EQ(close(static_cast<int>(h)), 0);  // the handle stayed the caller's
  }
  unsetenv("NODAVE_COM7");
}

TEST(Serial, PortsThatCannotBeOpened) {
  Pty pty;
  setenv("NODAVE_COM8", pty.slave.c_str(), 1);
  EXPECT_EQ(setPort("COM8", "12345", 'O'), -1);  // no such baud rate
  EXPECT_EQ(setPort("COM8", "9600", 'X'), -1);   // no such parity
  EXPECT_EQ(setPort("COM8", nullptr, 'O'), -1);
  EXPECT_EQ(setPort("LPT1", "9600", 'O'), -1);
  setenv("NODAVE_COM8", "/nonexistent/tty", 1);
  EXPECT_EQ(setPort("COM8", "9600", 'O'), -1);
  unsetenv("NODAVE_COM8");
}

}  // namespace
