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

// What the user types lands at the caret, and the caret stays after it.
TEST_P(Controls, TypingInTheMiddleKeepsTheCaretAfterTheNewText) {
  auto* edit = add<TEdit>();
  edit->SetText("1234");
  std::vector<std::string> seen;
  edit->OnChange = [&](TObject*) { seen.push_back(edit->Text()); };
  form->Show();
  ASSERT_TRUE(input().focus(*edit));
  EXPECT_EQ(edit->SelLength(), 4);  // the Tab key's focus selects the text
  input().press_key(*edit, vkHome);
  input().press_key(*edit, vkRight);
  input().press_key(*edit, vkRight);
  input().type(*edit, "xy");
  EXPECT_EQ(edit->Text(), "12xy34");
  EXPECT_EQ(edit->SelStart(), 4);
  EXPECT_EQ(seen, (std::vector<std::string>{"12x34", "12xy34"}));
  // The portable side moves the selection: the next key replaces it.
  edit->SetSelStart(0);
  edit->SetSelLength(2);
  input().type(*edit, "9");
  EXPECT_EQ(edit->Text(), "9xy34");
}

}  // namespace
