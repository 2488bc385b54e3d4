// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. Tree views: tree text, nodes, sorting, positions, editing in place, the popup menu.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/ComCtrls.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"

namespace {

// Follows the sibling chain only, so children are not listed; a null start gives an empty list.
std::vector<std::string> texts(TTreeNode* first) {
  std::vector<std::string> out;
  for (TTreeNode* n = first; n; n = n->GetNextSibling()) out.push_back(n->Text());
  return out;
}

// One line for each node, with one TAB for each level below the root. Ten lines give ten nodes.
constexpr const char* channel_tree =
    "SPS\r\n\tE\r\n\t\t0\r\n\t\t1\r\n\tDB\r\n\t\t12\r\n\t\t\t40\r\n\t\t\t41\r\n\tM\r\nOther\r\n";

// LoadFromText returns -1 when every line was read, otherwise the zero-based index of the line
// that stopped it. SaveToText writes the same format back, so a well-formed text survives the trip
// unchanged.
TEST_P(Controls, TreeTextRoundTrip) {
  auto* tree = add<TTreeView>();
  EXPECT_EQ(tree->LoadFromText(channel_tree), -1);
  EXPECT_EQ(tree->Items.Count(), 10);
  EXPECT_EQ(tree->SaveToText(), channel_tree);

  TTreeNode* sps = tree->Items.GetFirstNode();
  EXPECT_EQ(texts(sps), (std::vector<std::string>{"SPS", "Other"}));
  EXPECT_EQ(texts(sps->GetFirstChild()), (std::vector<std::string>{"E", "DB", "M"}));
  // Item(1) is the second child of SPS, the node "DB".
  TTreeNode* block = sps->Item(1)->GetFirstChild();
  EXPECT_EQ(block->Text(), "12");
  EXPECT_EQ(block->Level(), 2);
  EXPECT_EQ(block->Parent()->Text(), "DB");
  EXPECT_EQ(block->GetFirstChild()->GetNextSibling()->Text(), "41");
  // Items counts all nodes in the order of their lines, whatever their level: SPS is 0, E 1, its
  // children 2 and 3, DB 4, "12" 5 and "40" 6.
  EXPECT_EQ(tree->Items.Item(6)->Text(), "40");

  // Reading removes what was there; blanks count as levels like TABs; LF and CR end lines.
  EXPECT_EQ(tree->LoadFromText("A\n B\r  C\n\tD"), -1);
  // The levels read are 0, 1, 2 and 1. Blanks are not kept as such: saving writes TABs.
  EXPECT_EQ(tree->SaveToLines(), (std::vector<std::string>{"A", "\tB", "\t\tC", "\tD"}));
  // A line two levels deeper than the one before ends the reading there.
  EXPECT_EQ(tree->LoadFromText("A\r\n\tB\r\n\t\t\tC\r\n\tD\r\n"), 2);
  // B is on level 1 and C would be on level 3, so reading stops at index 2. A and B stay, and D is
  // not read although its own level would fit.
  EXPECT_EQ(tree->SaveToText(), "A\r\n\tB\r\n");
  EXPECT_EQ(tree->LoadFromText(""), -1);
  EXPECT_EQ(tree->Items.Count(), 0);
  EXPECT_EQ(tree->SaveToText(), "");
}

TEST_P(Controls, TreeNodesHoldDataAndImagesAndGoWithTheirSubtree) {
  auto* tree = add<TTreeView>();
  auto* images = new TImageList(form);
  images->Add("prohibition");
  images->Add("exclamation");
  tree->SetImages(images);
  TTreeNode* root = tree->Items.Add(nullptr, "SPS");
  TTreeNode* area = tree->Items.AddChild(root, "E");
  // The number 2 is kept in the pointer itself, so Data refers to no object that would have to be
  // freed.
  TTreeNode* address = tree->Items.AddChildObject(area, "5", reinterpret_cast<void*>(std::intptr_t{2}));
  address->SetImageIndex(1);
  address->SetSelectedIndex(1);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(address->Data), 2);
  // Insert puts the new node before the given sibling, so A comes ahead of E.
  tree->Items.Insert(area, "A");
  EXPECT_EQ(texts(root->GetFirstChild()), (std::vector<std::string>{"A", "E"}));
  tree->SetSelected(address);
  // This frees "5" along with its parent E. The pointers area and address dangle from here on, so
  // the test must not read through them. SPS and A remain, and the selection, which was on "5", is
  // cleared.
  area->Delete();
  EXPECT_FALSE(tree->Items.Contains(address));
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_EQ(tree->Items.Count(), 2);
  delete images;
  // The tree must not keep a pointer to a list that was deleted before it.
  EXPECT_EQ(tree->Images(), nullptr);
}

// Reads the digits at the end of the text. For "SPS; E; 10" the index goes back from 10 to 8 and
// std::stoi gets "10". Without such digits the result is -1, and std::stoi, which throws on an
// empty string, is not called.
int trailing_number(const std::string& s) {
  std::size_t i = s.size();
  while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
  return i == s.size() ? -1 : std::stoi(s.substr(i));
}

// The callback orders the roots by text and the children by prefix, then by number. This puts 2
// before 10, which a plain text comparison would not do.
TEST_P(Controls, TreeCustomSortUsesTheCallbackOnEveryLevel) {
  auto* tree = add<TTreeView>();
  tree->LoadFromText("Timer\nInputs\n\tSPS; E; 10\n\tSPS; E; 2\n\tSPS; A; 1\n");
  const std::intptr_t data = 77;
  std::intptr_t seen = 0;
  tree->CustomSort(
      [&](TTreeNode* a, TTreeNode* b, std::intptr_t d) {
        seen = d;
        // Only siblings are compared with each other, so a node without a parent means that both
        // are roots.
        if (!a->Parent()) return a->Text().compare(b->Text());
        int na = trailing_number(a->Text()), nb = trailing_number(b->Text());
        // The prefix is everything before the last blank: "SPS; A;" sorts before "SPS; E;". When
        // the prefixes are equal the numbers decide, and 2 - 10 = -8 puts the 2 first.
        int prefix = a->Text().substr(0, a->Text().rfind(' ')).compare(b->Text().substr(0, b->Text().rfind(' ')));
        return prefix != 0 ? prefix : na - nb;
      },
      data);
  EXPECT_EQ(seen, data);
  EXPECT_EQ(tree->SaveToLines(),
            (std::vector<std::string>{"Inputs", "\tSPS; A; 1", "\tSPS; E; 2", "\tSPS; E; 10", "Timer"}));

  // OnCompare decides without a callback; a comparison that is no order does no harm.
  tree->OnCompare = [](TObject*, TTreeNode*, TTreeNode*, std::intptr_t, int& compare) { compare = 1; };
  // The handler says 1 whichever way round two nodes are given, so no particular order can be
  // expected. What must hold is that the sort ends and no node is lost.
  tree->AlphaSort();
  EXPECT_EQ(tree->Items.Count(), 5);
  tree->CustomSort([](TTreeNode*, TTreeNode*, std::intptr_t) { return -1; }, 0);
  EXPECT_EQ(tree->Items.Count(), 5);
}

TEST_P(Controls, TreeNodeAtAPointFollowsTheShownRows) {
  auto* tree = add<TTreeView>();
  tree->LoadFromText("SPS\n\tE\n\t\t0\n\tA\nOther\n");
  TTreeNode* sps = tree->Items.GetFirstNode();
  TTreeNode* other = sps->GetNextSibling();
  // The distance between rows (a native row's rectangle may leave a line between them).
  const int row = other->DisplayRect(false).Top - sps->DisplayRect(false).Top;
  ASSERT_GT(row, 0);
  // Allows for the one line that may lie between two native rows.
  EXPECT_GE(sps->DisplayRect(false).Height(), row - 1);
  EXPECT_EQ(tree->GetNodeAt(5, 1), sps);
  EXPECT_EQ(tree->GetNodeAt(5, row + 1), other);  // collapsed: the children have no rows
  // Only the two roots have rows while SPS is closed, so there is nothing in the third.
  EXPECT_EQ(tree->GetNodeAt(5, 2 * row + 1), nullptr);
  // A node below a closed parent is not shown, and its rectangle is empty.
  EXPECT_TRUE(sps->GetFirstChild()->DisplayRect(false).Empty());
  // Opens SPS alone and leaves E closed. The rows are now SPS, E, A and Other, which puts Other at
  // index 3.
  sps->Expand(false);
  EXPECT_EQ(tree->GetNodeAt(5, row + 1), sps->GetFirstChild());
  EXPECT_EQ(tree->GetNodeAt(5, 3 * row + 1), other);
  tree->FullExpand();
  // With E open as well, its child "0" takes the row at index 2.
  EXPECT_EQ(tree->GetNodeAt(5, 2 * row + 1)->Text(), "0");
  tree->FullCollapse();
  EXPECT_FALSE(sps->Expanded());
  EXPECT_EQ(tree->GetNodeAt(5, row + 1), other);
  EXPECT_EQ(tree->GetNodeAt(-1, 1), nullptr);
}

// An edit first asks OnEditing. Enter then passes the typed text to OnEdited, which may change it
// before the node takes it; Escape ends the edit without calling OnEdited.
TEST_P(Controls, TreeInPlaceEditingAsksPermissionAndReportsTheEdit) {
  auto* tree = add<TTreeView>();
  tree->LoadFromText("SPS\n\tE\n\t\t7\n");
  tree->FullExpand();
  TTreeNode* address = tree->Items.Item(2);
  bool allow = false;
  std::vector<std::string> edited;
  tree->OnEditing = [&](TObject*, TTreeNode*, bool& allow_edit) { allow_edit = allow; };
  tree->OnEdited = [&](TObject*, TTreeNode* node, std::string& s) {
    edited.push_back(s);
    s = " " + s + " ";  // the handler may change the text the node takes
  };
  form->Show();

  EXPECT_FALSE(input().edit_node(*tree, *address));
  EXPECT_FALSE(tree->IsEditing());
  allow = true;
  ASSERT_TRUE(input().edit_node(*tree, *address));
  EXPECT_EQ(tree->EditingNode(), address);
  // The first typed character replaces the old "7". Then "w4" loses its 4 to the backspace and
  // gains a 5, which leaves "w5".
  input().type(*tree, "w4");
  input().press_key(*tree, vkBack);
  input().type(*tree, "5");
  input().press_key(*tree, vkReturn);
  // The handler records the text before adding the blanks, so the report is "w5" while the node
  // ends up with " w5 ".
  EXPECT_EQ(edited, (std::vector<std::string>{"w5"}));
  EXPECT_EQ(address->Text(), " w5 ");

  // Escape cancels: no report, the text stays.
  ASSERT_TRUE(address->EditText());
  input().type(*tree, "9");
  input().press_key(*tree, vkEscape);
  EXPECT_EQ(edited.size(), 1u);
  EXPECT_EQ(address->Text(), " w5 ");
  // OnEditing would still allow the edit; ReadOnly alone prevents it.
  tree->ReadOnly = true;
  EXPECT_FALSE(address->EditText());
}

// The menu starts with AutoPopup off. The press handler turns it on and OnPopup turns it off
// again, so the menu opens only if the tree looks at AutoPopup after OnMouseDown has run.
TEST_P(Controls, RightClickOnATreeOpensItsMenuWhenItOpensByItself) {
  auto* tree = add<TTreeView>();
  tree->LoadFromText("SPS\nOther\n");
  tree->RightClickSelect = true;
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(form);
  item->Caption = "&add";
  menu->Items()->Add(item);
  int popups = 0, chosen = 0;
  menu->OnPopup = [&](TObject*) {
    ++popups;
    menu->AutoPopup = false;
  };
  item->OnClick = [&](TObject*) { ++chosen; };
  menu->AutoPopup = false;
  tree->SetPopupMenu(menu);
  std::vector<std::string> down;
  tree->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
    if (button != mbRight) return;
    down.push_back(tree->GetNodeAt(x, y) ? tree->GetNodeAt(x, y)->Text() : "-");
    menu->AutoPopup = true;
  };
  form->Show();
  const int row = tree->Items.GetFirstNode()->DisplayRect(false).Height();

  // Height may be one less than the distance between rows, so row + 2 is sure to lie in the second
  // row.
  input().right_click(*tree, {5, row + 2});
  EXPECT_EQ(down, (std::vector<std::string>{"Other"}));
  EXPECT_EQ(tree->Selected()->Text(), "Other");
  EXPECT_EQ(popups, 1);
  ASSERT_EQ(input().open_popup(), menu);
  // The menu keeps the point in screen coordinates, while the click was given in those of the
  // tree.
  EXPECT_EQ(menu->PopupPoint(), tree->ClientToScreen({5, row + 2}));
  EXPECT_TRUE(input().choose_menu_item(*item));
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(input().open_popup(), nullptr);
  // Choosing an item closed the menu, so the same item cannot be chosen again.
  EXPECT_FALSE(input().choose_menu_item(*item));
}

// As the tree editor does: a right click on a root shows an error from OnMouseDown and opens
// no menu; the root still becomes the selected node (a right click selects what it hits).
TEST_P(Controls, ARightClickWhoseHandlerShowsABoxOpensNoMenu) {
  auto* tree = add<TTreeView>();
  tree->LoadFromText("SPS\n\tE\n");
  tree->FullExpand();
  tree->RightClickSelect = true;
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(form);
  item->Caption = "&add address (channel)";
  menu->Items()->Add(item);
  menu->AutoPopup = false;
  int popups = 0;
  menu->OnPopup = [&](TObject*) {
    ++popups;
    menu->AutoPopup = false;
  };
  tree->SetPopupMenu(menu);
  tree->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
    if (button != mbRight) return;
    TTreeNode* node = tree->GetNodeAt(x, y);
    // Only a node with a parent allows the menu. A root, or a point without a node, turns it off
    // and brings up the box instead.
    menu->AutoPopup = node && node->Parent();
    if (!menu->AutoPopup) Application->MessageBox("At this position it is not allowed to add an element!", "Error");
  };
  form->Show();
  TTreeNode* root = tree->Items.Item(0);
  EXPECT_TRUE(input().right_click(*tree, root->DisplayRect(true).Center()));
  EXPECT_EQ(input().message_boxes().size(), 1u);
  EXPECT_EQ(input().open_popup(), nullptr);
  EXPECT_EQ(tree->Selected(), root);
  EXPECT_TRUE(input().right_click(*tree, tree->Items.Item(1)->DisplayRect(true).Center()));
  // Still the one box from the first click: E has a parent, so this click opens the menu instead.
  EXPECT_EQ(input().message_boxes().size(), 1u);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(input().open_popup(), menu);
  EXPECT_EQ(tree->Selected(), tree->Items.Item(1));
}

// A selection the tree's OnChanging refuses is not made, whoever asks.
TEST_P(Controls, TreeSelectionChangesAskTheTreeFirst) {
  auto* tree = add<TTreeView>();
  tree->LoadFromText("SPS\nOther\nThird\n");
  TTreeNode* sps = tree->Items.Item(0);
  TTreeNode* other = tree->Items.Item(1);
  bool allow = true;
  std::vector<std::string> changed;
  tree->OnChanging = [&](TObject*, TTreeNode*, bool& allow_change) { allow_change = allow; };
  tree->OnChange = [&](TObject*, TTreeNode* node) { changed.push_back(node ? node->Text() : "-"); };
  form->Show();
  EXPECT_TRUE(input().click_at(*tree, sps->DisplayRect(true).Center()));
  EXPECT_EQ(tree->Selected(), sps);
  allow = false;
  input().click_at(*tree, other->DisplayRect(true).Center());
  EXPECT_EQ(tree->Selected(), sps);
  // The arrow key has to pass the same question as the click.
  input().press_key(*tree, vkDown);
  EXPECT_EQ(tree->Selected(), sps);
  allow = true;
  input().press_key(*tree, vkDown);
  EXPECT_EQ(tree->Selected(), other);
  // The two refused attempts left no trace here, as OnChange follows only a selection that was
  // made.
  EXPECT_EQ(changed, (std::vector<std::string>{"SPS", "Other"}));
}

}  // namespace

namespace {

// A click on a node's text selects the node before the tree's OnClick (the native control
// reports the click before it moves its selection), after the mouse went down.
TEST_P(Controls, AClickSelectsTheNodeBeforeTheTreesOnClick) {
  auto* tree = add<TTreeView>();
  tree->LoadFromText("SPS\n\tE\n\tA\n");
  tree->FullExpand();
  std::vector<std::string> events;
  tree->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("down"); };
  // Reads the selection at the moment of the click event. If the tree moved it only afterwards,
  // the first entry would be "click -" and the second "click E".
  tree->OnClick = [&](TObject*) {
    events.push_back(std::string("click ") + (tree->Selected() ? tree->Selected()->Text() : "-"));
  };
  form->Show();
  EXPECT_TRUE(input().click_at(*tree, tree->Items.Item(1)->DisplayRect(true).Center()));
  EXPECT_TRUE(input().click_at(*tree, tree->Items.Item(2)->DisplayRect(true).Center()));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "click E", "down", "click A"}));
}

}  // namespace
