// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. A tree view's keys: the arrows move the selection along the shown rows and open and
// close nodes; Enter reaches the tree before the default button.
#include <gtest/gtest.h>

#include <string>

#include "tests/vcl/controls_fixture.h"
#include "vcl/StdCtrls.h"

namespace {

TEST_P(Controls, TreeArrowKeysMoveAlongTheRowsAndOpenAndCloseNodes) {
  auto* tree = add<TTreeView>();
  tree->LoadFromText("Timer\n\tSPS; T; 3\nInputs\n\tSPS; E; 0\n\tSPS; E; 1\n");
  form->Show();
  auto key = [&](Word k) {
    input().press_key(*tree, k);
    return tree->Selected() ? tree->Selected()->Text() : std::string("-");
  };
  TTreeNode* timer = tree->Items.GetFirstNode();
  TTreeNode* inputs = timer->GetNextSibling();
  EXPECT_EQ(key(vkDown), "Timer");   // no selection: the first row
  EXPECT_EQ(key(vkDown), "Inputs");  // closed groups: their children have no row
  EXPECT_EQ(key(vkRight), "Inputs");
  EXPECT_TRUE(inputs->Expanded());
  EXPECT_FALSE(timer->Expanded());
  EXPECT_EQ(key(vkRight), "SPS; E; 0");
  EXPECT_EQ(key(vkDown), "SPS; E; 1");
  EXPECT_EQ(key(vkDown), "SPS; E; 1");   // the last row
  EXPECT_EQ(key(vkRight), "SPS; E; 1");  // a node without children
  EXPECT_EQ(key(vkLeft), "Inputs");
  EXPECT_EQ(key(vkLeft), "Inputs");
  EXPECT_FALSE(inputs->Expanded());
  EXPECT_EQ(key(vkLeft), "Inputs");  // a closed root stays
  EXPECT_EQ(key(vkUp), "Timer");
}

// Enter in a tree view reaches the tree's key handler before the form's default button: a
// handler that consumes it keeps the button from being clicked.
TEST_P(Controls, ATreeSeesEnterBeforeTheDefaultButton) {
  auto* tree = add<TTreeView>();
  tree->LoadFromText("SPS\n\tE\n");
  auto* ok = add<TButton>();
  ok->SetLeft(200);
  ok->Default = true;
  int clicks = 0, enters = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  bool consume = true;
  tree->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    if (key != vkReturn) return;
    ++enters;
    if (consume) key = 0;
  };
  form->Show();
  input().press_key(*tree, vkReturn);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(clicks, 0);
  consume = false;
  input().press_key(*tree, vkReturn);
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
