#include <gtest/gtest.h>

#include "common/ZKString.h"
#include "platform/message_box.h"

// No ZKSTRING7.DLL on this program's search path: the load is tried, finds nothing, and says
// nothing. The handle is set beforehand to a value that only a load can replace.
TEST(StringLibraryAbsent, LoadsNothingAndShowsNothing) {
  int boxes = 0;
  platform::set_message_box_backend([&](const platform::MessageBoxRequest&) { return ++boxes, platform::id_ok; });
  int not_a_library = 0;
  StringLibHandle = &not_a_library;
  LoadStringLibrary();
  const bool replaced = StringLibHandle != &not_a_library;
  if (!replaced) StringLibHandle = nullptr;  // never handed to the platform to free
  EXPECT_TRUE(replaced) << "the library was not looked for";
  EXPECT_EQ(StringLibHandle, nullptr);
  FreeStringLibrary();
  EXPECT_EQ(StringLibHandle, nullptr);
  EXPECT_EQ(boxes, 0);
  platform::set_message_box_backend(nullptr);
}
