// Contract tests of in-place editing in tree views, beyond asking permission and reporting
// the edit: what the native control does around an edit, for every backend the build can
// test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/UserInput.h"

namespace {

class TreeEditing : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    session_ = vcl::make_test_session(GetParam());
    form = new TForm(Application);
    form->SetBounds(10, 10, 400, 300);
    tree = new TTreeView(form);
    tree->SetParent(form);
    tree->SetBounds(0, 0, 200, 200);
    tree->LoadFromText("SPS\n\tE\n\t\t7\n\t\t8\n");
    tree->FullExpand();
    tree->OnEdited = [this](TObject*, TTreeNode* node, std::string& s) { edited.push_back(node->Text() + ">" + s); };
    other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(210, 0, 100, 21);
  }
  void TearDown() override { session_.reset(); }

  vcl::UserInput& input() { return session_->input(); }
  TTreeNode* node(int index) { return tree->Items.Item(index); }

  TForm* form = nullptr;
  TTreeView* tree = nullptr;
  TEdit* other = nullptr;
  std::vector<std::string> edited;

 private:
  std::unique_ptr<vcl::TestSession> session_;
};

INSTANTIATE_TEST_SUITE_P(Backends, TreeEditing, ::testing::ValuesIn(vcl::test_backends()));

// Starting an edit in code selects the node, as the native control does, and the selection
// is announced; a refused edit leaves the selection alone.
TEST_P(TreeEditing, EditingANodeSelectsIt) {
  std::vector<std::string> changes;
  tree->OnChange = [&](TObject*, TTreeNode* n) { changes.push_back(n ? n->Text() : "-"); };
  bool allow = true;
  tree->OnEditing = [&](TObject*, TTreeNode*, bool& allow_edit) { allow_edit = allow; };
  form->Show();
  tree->SetSelected(node(2));
  changes.clear();

  allow = false;
  EXPECT_FALSE(node(3)->EditText());
  EXPECT_EQ(tree->Selected(), node(2));
  allow = true;
  ASSERT_TRUE(node(3)->EditText());
  EXPECT_EQ(tree->Selected(), node(3));
  EXPECT_EQ(tree->EditingNode(), node(3));
  EXPECT_EQ(changes, (std::vector<std::string>{"8"}));
}

// The focus leaving the tree ends an edit with the typed text, as a click elsewhere does in
// the native control.
TEST_P(TreeEditing, TheFocusLeavingTheTreeConfirmsTheEdit) {
  form->Show();
  ASSERT_TRUE(input().edit_node(*tree, *node(2)));
  input().type(*tree, "9");
  EXPECT_TRUE(input().focus(*other));
  EXPECT_FALSE(tree->IsEditing());
  EXPECT_EQ(edited, (std::vector<std::string>{"7>9"}));
  EXPECT_EQ(node(2)->Text(), "9");

  // A cancelled edit is over before the focus goes: nothing more is reported.
  ASSERT_TRUE(input().edit_node(*tree, *node(3)));
  input().type(*tree, "5");
  input().press_key(*tree, vkEscape);
  EXPECT_TRUE(input().focus(*other));
  EXPECT_EQ(edited.size(), 1u);
  EXPECT_EQ(node(3)->Text(), "8");
}

}  // namespace
