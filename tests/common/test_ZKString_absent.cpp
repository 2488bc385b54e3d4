#include <gtest/gtest.h>

#include "common/ZKString.h"
#include "platform/message_box.h"

TEST(StringLibraryAbsent, LoadsNothingAndShowsNothing) {
  int boxes = 0;
  platform::set_message_box_backend([&](const platform::MessageBoxRequest&) { return ++boxes, platform::id_ok; });
  LoadStringLibrary();
  EXPECT_EQ(StringLibHandle, nullptr);
  FreeStringLibrary();
  EXPECT_EQ(boxes, 0);
  platform::set_message_box_backend(nullptr);
}
