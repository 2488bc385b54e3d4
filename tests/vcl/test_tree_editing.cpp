// Contract tests of in-place editing in tree views, beyond asking permission and reporting
// the edit: what the native control does around an edit, for every backend the build can
// test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"

namespace {

// A tree with two addresses, opened up, that reports every confirmed edit, and an edit
// to take the focus.
class TreeEditing : public Controls {
 protected:
  void SetUp() override {
    Controls::SetUp();
    tree = add<TTreeView>();
    tree->SetBounds(0, 0, 200, 200);
    tree->LoadFromText("SPS\n\tE\n\t\t7\n\t\t8\n");
    tree->FullExpand();
    tree->OnEdited = [this](TObject*, TTreeNode* node, std::string& s) { edited.push_back(node->Text() + ">" + s); };
    other = add<TEdit>();
    other->SetBounds(210, 0, 100, 21);
  }

  TTreeNode* node(int index) { return tree->Items.Item(index); }

  TTreeView* tree = nullptr;
  TEdit* other = nullptr;
  std::vector<std::string> edited;
};

INSTANTIATE_TEST_SUITE_P(Backends, TreeEditing, ::testing::ValuesIn(contract_backends()));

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

// A right click in the tree takes the focus as its button goes down, as the native control
// does: an open edit ends with the typed text before the tree hears of the press.
TEST_P(TreeEditing, ARightClickInTheTreeConfirmsTheEditFirst) {
  std::vector<std::string> presses;
  tree->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int, int) {
    if (button == mbRight) presses.push_back(tree->IsEditing() ? "editing" : "edited");
  };
  form->Show();
  ASSERT_TRUE(input().edit_node(*tree, *node(2)));
  input().type(*tree, "9");
  EXPECT_TRUE(input().right_click(*tree, node(3)->DisplayRect(true).Center()));
  EXPECT_EQ(presses, (std::vector<std::string>{"edited"}));
  EXPECT_EQ(edited, (std::vector<std::string>{"7>9"}));
  EXPECT_EQ(node(2)->Text(), "9");
}

// Editing started in code takes the focus into the tree, as the native editor takes it:
// the control that had it hears that it left, and one that keeps it prevents the edit.
TEST_P(TreeEditing, EditingInCodeTakesTheFocus) {
  int exits = 0;
  other->OnExit = [&](TObject*) { ++exits; };
  form->Show();
  ASSERT_TRUE(input().focus(*other));
  ASSERT_TRUE(node(3)->EditText());
  EXPECT_TRUE(tree->Focused());
  EXPECT_EQ(exits, 1);
  input().type(*tree, "5");
  input().press_key(*tree, vkReturn);
  EXPECT_EQ(edited, (std::vector<std::string>{"8>5"}));

  ASSERT_TRUE(input().focus(*other));
  other->OnExit = [&](TObject*) { other->SetFocus(); };
  EXPECT_FALSE(node(2)->EditText());
  EXPECT_FALSE(tree->IsEditing());
  EXPECT_TRUE(other->Focused());
}

}  // namespace
