// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. Drag and drop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"

namespace {

struct DragLog {
  std::vector<std::string> over;
  std::vector<std::string> drops;
};

TEST_P(Controls, DraggingAsksTheTargetAndDropsOnlyWhatItAccepts) {
  auto* tree = add<TTreeView>();
  tree->DragMode = dmAutomatic;
  tree->LoadFromText("Group\n\tkind 3\n\tkind 1\n");
  tree->FullExpand();
  auto* list = add<TListView>();
  list->SetLeft(200);
  list->ViewStyle = vsReport;
  list->DragMode = dmAutomatic;
  DragLog log;
  list->OnDragOver = [&](TObject* sender, TObject* source, int, int, TDragState state, bool& accept) {
    EXPECT_EQ(sender, list);
    EXPECT_EQ(source, tree);
    TTreeNode* dragged = tree->Selected();
    log.over.push_back((dragged ? dragged->Text() : "-") + (state == dsDragEnter  ? " enter"
                                                            : state == dsDragMove ? " move"
                                                                                  : " leave"));
    accept = dragged && dragged->Text() == "kind 3";
  };
  list->OnDragDrop = [&](TObject*, TObject* source, int x, int y) {
    log.drops.push_back(tree->Selected()->Text());
    list->Items.Add()->SetCaption(tree->Selected()->Text());
  };
  form->Show();
  // On the nodes' texts, where a press catches a node.
  const TPoint kind3 = tree->Items.Item(1)->DisplayRect(true).Center();
  const TPoint kind1 = tree->Items.Item(2)->DisplayRect(true).Center();

  // A drag starts on the node under the pointer, which becomes the selected one.
  EXPECT_FALSE(input().drag(*tree, kind1, *list, {10, 40}, {{10, 30}}));
  EXPECT_EQ(tree->Selected()->Text(), "kind 1");
  EXPECT_TRUE(input().drag(*tree, kind3, *list, {10, 40}));
  EXPECT_EQ(log.over, (std::vector<std::string>{"kind 1 enter", "kind 1 move", "kind 1 leave", "kind 3 enter"}));
  EXPECT_EQ(log.drops, (std::vector<std::string>{"kind 3"}));
  EXPECT_EQ(captions(*list), (std::vector<std::string>{"kind 3"}));

  // A control without automatic dragging starts no drag; a control without a drag-over
  // handler accepts nothing.
  auto* plain = add<TListView>();
  tree->DragMode = dmManual;
  EXPECT_FALSE(input().drag(*tree, kind3, *list, {10, 40}));
  tree->DragMode = dmAutomatic;
  EXPECT_FALSE(input().drag(*tree, kind3, *plain, {10, 40}));
  EXPECT_EQ(log.drops.size(), 1u);
}

// The drop target is the last item the pointer passed over while the list accepted the
// drag; it is cleared when the drag leaves the list, and after the drop.
TEST_P(Controls, ListDropTargetFollowsTheAcceptedPointer) {
  auto* list = add<TListView>();
  list->ViewStyle = vsReport;
  list->DragMode = dmAutomatic;
  for (const char* c : {"A", "B", "C"}) list->Items.Add()->SetCaption(c);
  TListItem* a = list->Items.Item(0);
  TListItem* c = list->Items.Item(2);
  bool accept = true;
  std::vector<std::string> targets;
  list->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& acc) { acc = accept; };
  list->OnDragDrop = [&](TObject*, TObject* source, int x, int y) {
    EXPECT_EQ(source, list);
    targets.push_back(list->DropTarget() ? list->DropTarget()->Caption() : "none");
    TListItem* under = list->GetItemAt(x, y);
    targets.push_back(under ? under->Caption() : "none");
  };
  auto* elsewhere = add<TPanel>();
  elsewhere->SetLeft(200);
  elsewhere->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& acc) { acc = false; };
  form->Show();
  const TPoint on_a = a->DisplayRect().Center(), on_c = c->DisplayRect().Center();
  const TPoint below = {on_c.X, c->DisplayRect().Bottom + 20};

  EXPECT_TRUE(input().drag(*list, on_a, *list, on_c));
  EXPECT_TRUE(input().drag(*list, on_c, *list, below, {on_a}));
  EXPECT_TRUE(input().drag(*list, on_c, *list, below));
  EXPECT_EQ(targets, (std::vector<std::string>{"C", "C", "A", "none", "none", "none"}));
  EXPECT_EQ(list->Selected(), c);
  // A handler that sets the target itself (as a drop from elsewhere does) sees it cleared too.
  list->OnDragDrop = [&](TObject*, TObject*, int, int) { list->SetDropTarget(a); };
  EXPECT_TRUE(input().drag(*list, on_c, *list, on_a));
  EXPECT_EQ(list->DropTarget(), nullptr);

  // A refused drag sets no drop target and drops nothing.
  EXPECT_FALSE(input().drag(*list, on_a, *elsewhere, {5, 5}));
  accept = false;
  EXPECT_FALSE(input().drag(*list, on_a, *list, on_c));
  EXPECT_EQ(list->DropTarget(), nullptr);
}

}  // namespace
