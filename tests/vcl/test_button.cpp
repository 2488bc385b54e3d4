// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. Check boxes and radio buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/StdCtrls.h"

namespace {

TEST_P(Controls, CheckBoxesAndRadioButtonsGroupedByParent) {
  auto* group1 = add<TGroupBox>();
  auto* group2 = add<TGroupBox>();
  auto* a = add<TRadioButton>(group1);
  auto* b = add<TRadioButton>(group1);
  auto* c = add<TRadioButton>(group2);
  auto* box = add<TCheckBox>();
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  c->SetChecked(true);
  input().click(*a);
  EXPECT_TRUE(a->Checked());
  input().click(*b);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(c->Checked());
  input().click(*box);
  input().click(*box);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 2);
}

}  // namespace
