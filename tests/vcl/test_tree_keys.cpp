// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. A tree view's arrow keys: they move the selection along the shown rows and open and
// close nodes.
#include <gtest/gtest.h>

#include <string>

#include "tests/vcl/controls_fixture.h"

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

}  // namespace
