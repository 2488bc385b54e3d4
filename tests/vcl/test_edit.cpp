// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. Edits: typed text at the caret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/Clipbrd.h"
#include "vcl/StdCtrls.h"

namespace {

// Typing goes in at the caret: the Tab key selects an edit's text, a click does not.
TEST_P(Controls, EditsTakeTypedTextAtTheCaret) {
  auto* first = add<TEdit>();
  auto* edit = add<TEdit>();
  edit->SetText("0");
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  form->Show();
  ASSERT_TRUE(first->Focused());
  input().press_key(*first, vkTab);
  ASSERT_TRUE(edit->Focused());
  input().type(*edit, "7");
  EXPECT_EQ(edit->Text(), "7");
  input().focus(*first);
  input().click(*edit);
  input().type(*edit, "5");
  EXPECT_EQ(edit->Text(), "75");
  input().press_key(*edit, vkHome);
  input().press_key(*edit, vkDelete);
  EXPECT_EQ(edit->Text(), "5");
  Clipboard()->SetAsText("12");
  input().press_key(*edit, vkInsert, ssShift);
  EXPECT_EQ(edit->Text(), "125");
  input().press_key(*edit, vkBack);
  EXPECT_EQ(edit->Text(), "15");
  EXPECT_TRUE(edit->Modified);
  EXPECT_EQ(changes, 5);

  edit->MaxLength = 3;
  input().type(*edit, "xyz");
  EXPECT_EQ(edit->Text(), "1x5");
  edit->ReadOnly = true;
  input().type(*edit, "q\x16");
  input().press_key(*edit, vkDelete);
  EXPECT_EQ(edit->Text(), "1x5");
}

}  // namespace
