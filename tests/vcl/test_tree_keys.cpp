// Contract test of a tree view's arrow keys, for every backend the build can test: the keys
// move the selection along the shown rows and open and close nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/UserInput.h"

namespace {

class TreeKeys : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    session_ = vcl::make_test_session(GetParam());
    form = new TForm(Application);
    form->SetBounds(10, 10, 400, 300);
    tree = new TTreeView(form);
    tree->SetParent(form);
    tree->SetBounds(0, 0, 200, 200);
    tree->LoadFromText("Timer\n\tSPS; T; 3\nInputs\n\tSPS; E; 0\n\tSPS; E; 1\n");
    form->Show();
  }
  void TearDown() override { session_.reset(); }
  vcl::UserInput& input() { return session_->input(); }

  std::string key(Word k) {
    input().press_key(*tree, k);
    return tree->Selected() ? tree->Selected()->Text() : "-";
  }

  TForm* form = nullptr;
  TTreeView* tree = nullptr;

 private:
  std::unique_ptr<vcl::TestSession> session_;
};

INSTANTIATE_TEST_SUITE_P(Backends, TreeKeys, ::testing::ValuesIn(vcl::test_backends()));

TEST_P(TreeKeys, ArrowsMoveAlongTheRowsAndOpenAndCloseNodes) {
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
