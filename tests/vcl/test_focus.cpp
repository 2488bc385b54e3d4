// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. Focus: exit and enter through the containers (page controls and their tab sheets), an exit
// handler that keeps the focus, a freed container.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

namespace {

TEST_P(Controls, FocusChangesRaiseExitThenEnterThroughTheContainers) {
  auto* pages = add<TPageControl>();
  auto* first = new TTabSheet(form);
  first->SetPageControl(pages);
  auto* second = new TTabSheet(form);
  second->SetPageControl(pages);
  auto* a = add<TEdit>(first);
  auto* b = add<TEdit>(second);
  auto* c = add<TEdit>(first);
  std::vector<std::string> log;
  auto record = [&](const char* what) { return [&log, what](TObject*) { log.push_back(what); }; };
  a->OnEnter = record("enter a");
  a->OnExit = record("exit a");
  b->OnEnter = record("enter b");
  c->OnEnter = record("enter c");
  first->OnEnter = record("enter first");
  first->OnExit = record("exit first");
  second->OnEnter = record("enter second");
  form->SetActiveControl(a);  // else the page control, first in tab order, takes the focus
  form->Show();
  EXPECT_EQ(log, (std::vector<std::string>{"enter first", "enter a"}));

  log.clear();
  EXPECT_TRUE(input().focus(*c));
  EXPECT_EQ(log, (std::vector<std::string>{"exit a", "enter c"}));

  // A page change while the focus is in the page being left: the focus passes through the
  // pages, so the new page hears that the focus entered it.
  log.clear();
  EXPECT_TRUE(input().choose_page(*pages, 1));
  EXPECT_EQ(pages->ActivePage(), second);
  EXPECT_EQ(log, (std::vector<std::string>{"exit first", "enter second"}));
  EXPECT_FALSE(c->Showing());
  EXPECT_TRUE(input().focus(*b));
}

TEST_P(Controls, AnExitHandlerThatTakesTheFocusBackKeepsIt) {
  auto* pages = add<TPageControl>();
  auto* first = new TTabSheet(form);
  first->SetPageControl(pages);
  auto* second = new TTabSheet(form);
  second->SetPageControl(pages);
  auto* keeper = add<TEdit>(first);
  auto* other = add<TEdit>(first);
  auto* button = add<TButton>(first);
  int entered = 0, clicked = 0;
  other->OnEnter = [&](TObject*) { ++entered; };
  button->OnClick = [&](TObject*) { ++clicked; };
  keeper->OnExit = [&](TObject*) { keeper->SetFocus(); };
  form->SetActiveControl(keeper);
  form->Show();
  ASSERT_TRUE(keeper->Focused());

  EXPECT_FALSE(input().focus(*other));
  EXPECT_TRUE(keeper->Focused());
  EXPECT_EQ(entered, 0);
  // A click on a button is lost, and a page change is refused.
  EXPECT_FALSE(input().click(*button));
  EXPECT_EQ(clicked, 0);
  EXPECT_FALSE(input().choose_page(*pages, 1));
  EXPECT_EQ(pages->ActivePage(), first);
  // A hidden or disabled control cannot take the focus.
  keeper->OnExit = nullptr;
  other->SetEnabled(false);
  EXPECT_FALSE(input().focus(*other));
  other->SetFocus();
  EXPECT_TRUE(keeper->Focused());
}

TEST_P(Controls, FreeingAContainerTakesTheFocusWithIt) {
  auto* panel = add<TPanel>();
  auto* edit = new TEdit(form);  // owned by the form, shown on the panel
  edit->SetParent(panel);
  edit->SetBounds(0, 0, 50, 20);
  form->Show();
  ASSERT_TRUE(input().focus(*edit));
  delete panel;
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(edit->Parent(), nullptr);
  auto* other = add<TEdit>();
  EXPECT_TRUE(input().focus(*other));
}

// Tab and Shift+Tab go round the controls that can take the focus, in child order through
// the containers; hidden, disabled and TabStop-less controls are passed by.
TEST_P(Controls, TabAndShiftTabFollowTheTabOrder) {
  auto* a = add<TEdit>();
  auto* panel = add<TPanel>();
  auto* b = add<TEdit>(panel);
  auto* hidden = add<TEdit>(panel);
  hidden->Hide();
  auto* disabled = add<TButton>();
  disabled->SetEnabled(false);
  auto* label = new TLabel(form);
  label->SetParent(form);
  auto* c = add<TButton>();
  auto* no_stop = add<TEdit>();
  no_stop->TabStop = false;
  form->Show();
  ASSERT_TRUE(a->Focused());
  const std::vector<TWinControl*> order = form->TabOrder();
  EXPECT_EQ(order, (std::vector<TWinControl*>{a, b, c}));
  input().press_key(*a, vkTab);
  EXPECT_TRUE(b->Focused());
  input().press_key(*b, vkTab);
  EXPECT_TRUE(c->Focused());
  input().press_key(*c, vkTab);
  EXPECT_TRUE(a->Focused());
  input().press_key(*a, vkTab, ssShift);
  EXPECT_TRUE(c->Focused());
  // A key handler that consumes Tab keeps the focus.
  c->OnKeyDown = [](TObject*, Word& key, TShiftState) {
    if (key == vkTab) key = 0;
  };
  input().press_key(*c, vkTab);
  EXPECT_TRUE(c->Focused());
}

// Access keys: Alt with the letter after "&" in a caption.
TEST_P(Controls, AccessKeysActAsTheirCaptionsSay) {
  auto* edit = add<TEdit>();
  auto* search = add<TButton>();
  search->SetCaption("&search");
  int searches = 0;
  search->OnClick = [&](TObject*) { ++searches; };
  auto* fixed = add<TRadioButton>();
  fixed->SetCaption("Set to &fixed value:");
  auto* box = add<TCheckBox>();
  box->SetCaption("&log errors");
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetCaption("&Data type:");
  auto* target = add<TEdit>();
  label->FocusControl = target;
  auto* plain = add<TButton>();
  plain->SetCaption("A && B");
  form->Show();
  ASSERT_TRUE(edit->Focused());

  input().press_key(*edit, 'S', ssAlt);
  EXPECT_EQ(searches, 1);
  input().press_key(*edit, 'F', ssAlt);
  EXPECT_TRUE(fixed->Checked());
  EXPECT_TRUE(fixed->Focused());
  input().press_key(*fixed, 'L', ssAlt);
  EXPECT_TRUE(box->Checked());
  input().press_key(*box, 'D', ssAlt);
  EXPECT_TRUE(target->Focused());
  // "&&" is a plain "&": no access key.
  EXPECT_FALSE(form->notify_access_key('B'));
  EXPECT_FALSE(form->notify_access_key(' '));
}

// A right click on a tree or a list view moves the focus there before the control hears of
// the press; a list view selects the item under the pointer.
TEST_P(Controls, RightClicksOnTreeAndListViewsTakeTheFocusFirst) {
  auto* edit = add<TEdit>();
  edit->SetBounds(0, 0, 60, 21);
  auto* tree = add<TTreeView>();
  tree->SetBounds(0, 30, 100, 100);
  tree->LoadFromText("SPS\nOther\n");
  auto* list = add<TListView>();
  list->SetBounds(110, 30, 100, 100);
  list->ViewStyle = vsReport;
  list->Items.Add()->SetCaption("SPS; E; 0");
  std::vector<std::string> pressed;
  auto record = [&](TWinControl* c, const char* name) {
    c->OnMouseDown = [&pressed, c, name](TObject*, TMouseButton, TShiftState, int, int) {
      pressed.push_back(std::string(name) + (c->Focused() ? " focused" : " not focused"));
    };
  };
  record(tree, "tree");
  record(list, "list");
  form->Show();
  ASSERT_TRUE(input().focus(*edit));
  EXPECT_TRUE(input().right_click(*tree, tree->Items.Item(1)->DisplayRect(true).Center()));
  EXPECT_TRUE(tree->Focused());
  ASSERT_TRUE(input().focus(*edit));
  EXPECT_TRUE(input().right_click(*list, list->Items.Item(0)->DisplayRect().Center()));
  EXPECT_TRUE(list->Focused());
  EXPECT_TRUE(list->Items.Item(0)->Selected());
  EXPECT_EQ(pressed, (std::vector<std::string>{"tree focused", "list focused"}));
}

}  // namespace
