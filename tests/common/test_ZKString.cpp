/*
 * Reads texts by number from the test string library and checks what ResText, ResTextBuf and
 * ResMessageBox make of them. The fixture loads the library before each test and frees it
 * afterwards, and a backend that records requests and answers OK stands in for real message boxes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/ZKString.h"
#include "platform/message_box.h"
#include "test_stringlib_texts.h"

namespace {

class StringLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadStringLibrary();
    ASSERT_NE(StringLibHandle, nullptr) << "the test string library ZKSTRING7.DLL was not found";
    platform::set_message_box_backend([this](const platform::MessageBoxRequest& r) {
      boxes.push_back(r);
      return platform::id_ok;
    });
  }
  void TearDown() override {
    // The backend captures this fixture, so it must be taken out before the fixture is gone.
    platform::set_message_box_backend(nullptr);
    FreeStringLibrary();
  }
  std::vector<platform::MessageBoxRequest> boxes;
};

TEST_F(StringLibrary, ResTextGivesAtMost254Characters) {
  EXPECT_EQ(ResText(test_strings::hello), "Hello");
  std::string text = ResText(test_strings::long_text);
  EXPECT_EQ(text.size(), 254u);
  EXPECT_EQ(text.substr(0, 12), "012345678901");
  EXPECT_EQ(ResText(test_strings::empty_text), "");
  EXPECT_EQ(ResText(test_strings::missing), "");
}

TEST_F(StringLibrary, ResTextBufLeavesTheLastByteUntouched) {
  char buf[10];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(ResTextBuf(test_strings::long_text, buf, 10), buf);
  // Of the stated size 10, eight characters and the terminator at index 8 are used.
  EXPECT_STREQ(buf, "01234567");
  EXPECT_EQ(buf[9], '#');

  std::memset(buf, '#', sizeof buf);
  ResTextBuf(test_strings::missing, buf, 10);
  EXPECT_EQ(buf[0], '\0');
}

TEST_F(StringLibrary, ResMessageBoxShowsTextAndCaptionOrTheFallback) {
  platform::set_application_window(0x1234);
  EXPECT_EQ(ResMessageBox(test_strings::text, test_strings::caption, platform::mb_okcancel), platform::id_ok);
  // Text 20 exists but 21 does not, so the caption is what fails here; in the next call it is the
  // empty text.
  ResMessageBox(test_strings::text_without_caption, test_strings::text_without_caption + 1, platform::mb_yesno);
  ResMessageBox(test_strings::empty_text, test_strings::caption, platform::mb_iconerror);
  // The window is set for the whole process, so it is put back for later tests.
  platform::set_application_window(0);

  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Text ten");
  EXPECT_EQ(boxes[0].caption, "Caption eleven");
  EXPECT_EQ(boxes[0].flags, platform::mb_okcancel);
  EXPECT_EQ(boxes[0].owner, 0x1234u);
  // One missing half replaces both text and caption, while the caller's flags are kept.
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(boxes[i].text, "String-Resource nicht gefunden!");
    EXPECT_EQ(boxes[i].caption, "Fehler");
  }
  EXPECT_EQ(boxes[1].flags, platform::mb_yesno);
  EXPECT_EQ(boxes[2].flags, platform::mb_iconerror);
}

}  // namespace
