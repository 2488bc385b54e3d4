// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. Up-down controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"

namespace {

TEST_P(Controls, UpDownStepsTheNumberInItsEdit) {
  auto* edit = add<TEdit>();
  edit->SetBounds(8, 8, 100, 21);
  auto* up_down = add<TUpDown>();
  up_down->SetBounds(0, 0, 17, 21);
  up_down->SetMin(0);
  up_down->SetMax(30000);
  up_down->SetAssociate(edit);
  EXPECT_EQ(up_down->Left() + up_down->Width(), 108);
  EXPECT_EQ(edit->Width(), 100 - up_down->Width());
  up_down->SetPosition(29999);
  EXPECT_EQ(edit->Text(), "29999");
  form->Show();
  input().step_up_down(*up_down, btNext);
  input().step_up_down(*up_down, btNext);  // no wrap at the end
  EXPECT_EQ(edit->Text(), "30000");
  // The position takes the edit's text when it is a number within the range.
  struct Case {
    const char* text;
    int position;
  } cases[] = {{"20", 20}, {" 7", 7}, {"abc", 7}, {"50000", 7}, {"-1", 7}, {"12 ", 7}, {"0", 0}};
  for (const Case& c : cases) {
    edit->SetText(c.text);
    EXPECT_EQ(up_down->Position(), c.position) << c.text;
  }
  up_down->SetPosition(70000);
  EXPECT_EQ(up_down->Position(), 30000);
  edit->SetText("5");
  input().press_key(*edit, vkUp);
  EXPECT_EQ(edit->Text(), "6");
}

}  // namespace
