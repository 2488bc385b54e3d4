// Closes a transport handle the way the driver's platform does.
#pragma once
#include "nodave/nodave.h"

namespace nodave_test {
void close_handle(daveHandle h);
}
