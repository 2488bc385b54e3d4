// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. Drop-down lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/StdCtrls.h"

namespace {

TEST_P(Controls, DropDownListsSelectByIndex) {
  auto* box = add<TComboBox>();
  box->SetStyle(csDropDownList);
  for (const char* t : {"COM1", "COM2", "COM3"}) box->Items.Add(t);
  int changes = 0;
  box->OnChange = [&](TObject*) { ++changes; };
  box->SetItemIndex(2);
  EXPECT_EQ(box->Text(), "COM3");
  box->SetItemIndex(9);
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(box->Text(), "");
  EXPECT_EQ(changes, 0);  // selecting in code raises no event
  form->Show();
  EXPECT_TRUE(input().choose_item(*box, 1));
  EXPECT_EQ(box->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
  box->Clear();
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(box->Items.Count(), 0);
}

}  // namespace
