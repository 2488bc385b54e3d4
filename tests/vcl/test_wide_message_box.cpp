// Contract test of the wide-character message box, for every backend the build can test:
// the box reaches the person as asked, told apart from the ANSI box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/UserInput.h"

namespace {

class WideMessageBox : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { session_ = vcl::make_test_session(GetParam()); }
  void TearDown() override {
    platform::set_application_window(0);
    session_.reset();
  }
  vcl::UserInput& input() { return session_->input(); }

 private:
  std::unique_ptr<vcl::TestSession> session_;
};

INSTANTIATE_TEST_SUITE_P(Backends, WideMessageBox, ::testing::ValuesIn(vcl::test_backends()));

TEST_P(WideMessageBox, IsShownAsAskedAndAnsweredByThePerson) {
  platform::set_application_window(0x4242);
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
  EXPECT_EQ(boxes[0].owner, 0x4242u);
  EXPECT_EQ(boxes[0].text, "Zuerst m\xE4ssen");
  EXPECT_EQ(boxes[0].caption, "Info");
  EXPECT_EQ(boxes[0].flags, platform::mb_ok);
  EXPECT_FALSE(boxes[1].wide);
  EXPECT_FALSE(boxes[2].wide);
  EXPECT_EQ(wide_seen, (std::vector<bool>{true, false, false}));
}

}  // namespace
