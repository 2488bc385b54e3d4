// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. The wide-character message box: it reaches the person as asked, told apart from the
// ANSI box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/Dialogs.h"

namespace {

TEST_P(Controls, AWideMessageBoxIsShownAsAskedAndToldApartFromTheAnsiBox) {
  // The host's window: a window of the layer's own stands in for it.
  auto* host = new TForm(Application);
  const WindowHandle host_window = host->Handle();
  platform::set_application_window(host_window);
  std::vector<bool> wide_seen;
  input().set_message_box_responder([&](const platform::MessageBoxRequest& box) {
    wide_seen.push_back(box.wide);
    return box.wide ? platform::id_ok : platform::id_cancel;
  });
  // "ä" is the ANSI byte 0xE4.
  EXPECT_EQ(message_box_wide(Application->Handle(), "Zuerst m\xE4ssen", "Info", platform::mb_ok), platform::id_ok);
  EXPECT_EQ(message_box_owned(Application->Handle(), "narrow", "Info", platform::mb_ok), platform::id_cancel);
  EXPECT_EQ(Application->MessageBox("narrow too", "Info"), platform::id_cancel);

  const std::vector<platform::MessageBoxRequest> boxes = input().message_boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_TRUE(boxes[0].wide);
  EXPECT_EQ(boxes[0].owner, host_window);
  EXPECT_EQ(boxes[0].text, "Zuerst m\xE4ssen");
  EXPECT_EQ(boxes[0].caption, "Info");
  EXPECT_EQ(boxes[0].flags, platform::mb_ok);
  EXPECT_FALSE(boxes[1].wide);
  EXPECT_FALSE(boxes[2].wide);
  EXPECT_EQ(wide_seen, (std::vector<bool>{true, false, false}));
  platform::set_application_window(0);
}

}  // namespace
