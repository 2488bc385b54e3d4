/*
 * Hands the configuration path to the card's settings and shows failures in a modal error box over
 * the window registered through DR_DLL.
 */
#include "driver/HW_CardIF.h"

#include "platform/message_box.h"
#include "vcl/Translation.h"

TCardIF::TCardIF(const std::string& CfgPath) : ConfigInfo(CfgPath) {}

TCardIF::~TCardIF() = default;

void show_error_box(const std::string& text) {
  platform::MessageBoxRequest box;
  box.owner = platform::application_window();
  box.text = text;
  box.caption = _("Error");
  box.flags = platform::mb_ok | platform::mb_iconerror;
  platform::message_box(box);
}
