/*
 * Prints the box to stderr and answers at once, without a user.
 */
#include <cstdio>

#include "platform/message_box.h"

namespace platform {

int native_message_box(const MessageBoxRequest& request) {
  std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
  // The low four bits select the buttons; the flags above them must not affect the answer.
  switch (request.flags & 0xF) {
    case mb_yesno:
    case mb_yesnocancel:
      return id_yes;
    default:
      return id_ok;
  }
}

void native_message_beep() {}

}  // namespace platform
