// Contract tests of in-place editing in tree views, beyond asking permission and reporting
// the edit: what the native control does around an edit, for every backend the build can
// test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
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
  }
  void TearDown() override { session_.reset(); }

  vcl::UserInput& input() { return session_->input(); }
  TTreeNode* node(int index) { return tree->Items.Item(index); }

  TForm* form = nullptr;
  TTreeView* tree = nullptr;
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

}  // namespace
