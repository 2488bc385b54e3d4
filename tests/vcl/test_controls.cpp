// Contract tests of the widget layer: the behaviour the dialogs rely on, driven through
// vcl::UserInput, for every backend the build can test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/Backend.h"
#include "vcl/Clipbrd.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/UserInput.h"

namespace {

// Each test below runs once for every name in vcl::test_backends(). SetUp opens a session for that
// backend and puts a fresh form into it. The tests build controls on the form with add() and act
// as the person through input(), then check what the handlers and the controls report.
class Controls : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // The session has to exist before anything else here, because input() dereferences session_.
    session_ = vcl::make_test_session(GetParam());
    // The responder reads answer when a box is shown, not now, so a test can change the reply at
    // any point by assigning to answer.
    input().set_message_box_responder([this](const platform::MessageBoxRequest&) { return answer; });
    // Application owns the form, so the fixture never deletes it. A test that deletes it itself
    // has to clear the pointer.
    form = new TForm(Application);
    form->SetBounds(10, 10, 400, 300);
  }
  void TearDown() override { session_.reset(); }

  vcl::UserInput& input() { return session_->input(); }

  // The form owns every control made here, whatever parent is passed; the parent only decides
  // where the control is shown. All of them start at the same 150 by 150 square in their parent's
  // corner, so siblings overlap until a test moves them, as the drag tests do with SetLeft(200).
  template <class T>
  T* add(TWinControl* parent = nullptr) {
    auto* c = new T(form);
    c->SetParent(parent ? parent : form);
    c->SetBounds(0, 0, 150, 150);
    return c;
  }

  TForm* form = nullptr;
  int answer = platform::id_ok;

 private:
  std::unique_ptr<vcl::TestSession> session_;
};

INSTANTIATE_TEST_SUITE_P(Backends, Controls, ::testing::ValuesIn(vcl::test_backends()));

// Walks forward from the given node through its siblings. Neither children nor earlier siblings
// are included, and a null node gives an empty list.
std::vector<std::string> texts(TTreeNode* first) {
  std::vector<std::string> out;
  for (TTreeNode* n = first; n; n = n->GetNextSibling()) out.push_back(n->Text());
  return out;
}

std::vector<std::string> captions(const TListView& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Items.Count(); ++i) out.push_back(list.Items.Item(i)->Caption());
  return out;
}

// ---- components and ownership

TEST_P(Controls, AComponentFreesWhatItOwnsAndReferencesToThemAreDropped) {
  auto* panel = add<TPanel>();
  auto* edit = add<TEdit>(panel);
  auto* menu = new TPopupMenu(form);
  edit->SetPopupMenu(menu);
  auto* up_down = add<TUpDown>(panel);
  up_down->SetAssociate(edit);
  auto* timer = new TTimer(form);
  EXPECT_EQ(form->FindComponent(""), nullptr);
  edit->Name = "PortEdit";
  // The name was set as "PortEdit", so the lookup ignores case.
  EXPECT_EQ(form->FindComponent("portedit"), edit);

  // The edit and the up-down each hold a pointer to a component they do not own. Deleting that
  // component has to reset the pointer, or the next use would reach freed memory.
  delete menu;
  EXPECT_EQ(edit->PopupMenu(), nullptr);
  delete edit;
  EXPECT_EQ(up_down->Associate(), nullptr);
  // The panel held the edit and the up-down, so one child is left once the edit is gone.
  EXPECT_EQ(panel->ControlCount(), 1);

  delete form;
  // The tests share the fixture's pointer, so it must not keep the address of a deleted form.
  form = nullptr;
  // Only components that were still alive before the form was deleted are listed; the menu and the
  // edit had gone already. The casts give the braced list one common element type.
  for (const TComponent* c :
       {static_cast<TComponent*>(panel), static_cast<TComponent*>(up_down), static_cast<TComponent*>(timer)}) {
    EXPECT_FALSE(component_alive(c));
  }
}

TEST_P(Controls, ClassNamesAndAncestry) {
  auto* edit = add<TEdit>();
  EXPECT_EQ(edit->ClassName(), "TEdit");
  // Ancestors are matched by name along the whole chain and, as the lower-case "tcustomedit"
  // shows, without regard to case.
  EXPECT_TRUE(edit->InheritsFrom("TControl"));
  EXPECT_TRUE(edit->InheritsFrom("tcustomedit"));
  EXPECT_FALSE(edit->InheritsFrom("TButton"));
  EXPECT_FALSE(form->InheritsFrom("TNotebook"));
}

// ---- forms and modal results

TEST_P(Controls, WithoutAScriptAModalFormEndsWithCancelAtOnce) {
  int shown = 0;
  form->OnShow = [&](TObject*) { ++shown; };
  // No modal script was pushed, so nothing can end the loop from inside. ShowModal still raises
  // OnShow once, then returns with the form hidden again.
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(form->Visible());
}

TEST_P(Controls, ButtonsEndTheModalLoopWithTheirResult) {
  auto* ok = add<TButton>();
  ok->ModalResult = mrOk;
  ok->Default = true;
  auto* cancel = add<TButton>();
  cancel->ModalResult = mrCancel;
  cancel->Cancel = true;
  auto* edit = add<TEdit>();
  // While this is true the OK handler takes the result back, which lets one script try both a
  // refused and an accepted click.
  bool keep_open = true;
  int clicks = 0;
  // The handler runs after the button has set the form's result, and may take it back.
  ok->OnClick = [&](TObject*) {
    ++clicks;
    if (keep_open) form->SetModalResult(mrNone);
  };

  // The script runs inside ShowModal. The first click on OK counts 1, but the handler resets the
  // result to mrNone, so the form stays up. Enter then clicks OK again, the count becomes 2 and
  // mrOk stands.
  input().push_modal_script([&](TCustomForm& f) {
    EXPECT_TRUE(input().click(*ok));
    EXPECT_TRUE(f.Visible());
    keep_open = false;
    EXPECT_TRUE(input().press_key(*edit, vkReturn));  // Enter reaches the default button
    EXPECT_FALSE(input().click(*cancel));             // the form is closing: no more input
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(clicks, 2);

  input().push_modal_script([&](TCustomForm&) {
    // Escape clicks the button whose Cancel is true, just as Enter clicks the one whose Default is
    // true. The form is closing after that, so the click on OK is turned away.
    input().press_key(*edit, vkEscape);
    EXPECT_FALSE(input().click(*ok));
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);

  // A close refused by OnCloseQuery keeps the form open; a script that ends leaves with
  // mrCancel.
  form->OnCloseQuery = [](TObject*, bool& can_close) { can_close = false; };
  input().push_modal_script([&](TCustomForm& f) {
    input().click(*cancel);
    // The refused close also puts the result back to mrNone. The form is therefore not closing,
    // and it still takes the second click.
    EXPECT_EQ(f.ModalResult(), mrNone);
    EXPECT_TRUE(input().click(*cancel));
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_P(Controls, AModalFormBlocksTheFormsBelowIt) {
  auto* below = add<TButton>();
  int clicks = 0;
  below->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  auto* dialog = new TForm(Application);
  // Built by hand because add() would make the fixture's form the owner, and this button belongs
  // to the second dialog.
  auto* inner = new TButton(dialog);
  inner->SetParent(dialog);
  inner->SetBounds(0, 0, 50, 20);
  inner->ModalResult = mrOk;
  input().push_modal_script([&](TCustomForm&) {
    // While the dialog is modal the form below takes no input: the click reports false and the
    // handler does not run, so clicks is still 0 afterwards. Once ShowModal has returned, the same
    // click works.
    EXPECT_FALSE(input().click(*below));
    EXPECT_TRUE(input().click(*inner));
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(input().click(*below));
  EXPECT_EQ(clicks, 1);
}

TEST_P(Controls, ClientSizeLiesInsideFrameAndCaption) {
  form->SetBorderStyle(bsDialog);
  form->SetClientWidth(513);
  form->SetClientHeight(429);
  // The frame counts twice in the height, at the top and at the bottom, while the caption counts
  // once.
  const int frame = vcl::system_metric(vcl::sm_cydlgframe), caption = vcl::system_metric(vcl::sm_cycaption);
  EXPECT_EQ(form->Height(), 429 + caption + 2 * frame);
  EXPECT_EQ(form->ClientWidth(), 513);
  form->SetBorderStyle(bsToolWindow);
  // Changing the border style keeps the client size and recomputes the outer size around it. The
  // height therefore differs from the earlier one by the two caption metrics alone.
  EXPECT_EQ(form->ClientHeight(), 429);
  EXPECT_EQ(form->Height(), 429 + vcl::system_metric(vcl::sm_cysmcaption) + 2 * frame);
  // Measurement in the form's font.
  EXPECT_GT(form->Canvas().TextHeight("\xC4g"), 0);
}

TEST_P(Controls, AlignedChildrenShareTheParentsClientArea) {
  auto* panel = add<TPanel>();
  panel->SetBounds(0, 0, 400, 300);
  auto* bottom = add<TPanel>(panel);
  // An aligned control keeps one size of its own and gets the rest from its parent: the height for
  // alBottom, the width for alRight. Here the panel keeps 125 and is stretched to the width of
  // 400.
  bottom->SetHeight(125);
  bottom->SetAlign(alBottom);
  auto* right = add<TPanel>(bottom);
  right->SetWidth(87);
  right->SetAlign(alRight);
  auto* box = add<TGroupBox>(bottom);
  box->SetAlign(alClient);
  // The bottom panel starts at 300 - 125 = 175. Inside it the right panel starts at 400 - 87 =
  // 313, and the alClient box fills what is left, 0 to 313.
  EXPECT_EQ(bottom->BoundsRect(), (TRect{0, 175, 400, 300}));
  EXPECT_EQ(right->BoundsRect(), (TRect{313, 0, 400, 125}));
  EXPECT_EQ(box->BoundsRect(), (TRect{0, 0, 313, 125}));
  bottom->SetHeight(100);
  // A later change of height aligns again without a further call. The top moves to 300 - 100 =
  // 200, and the children inside follow to the new height.
  EXPECT_EQ(bottom->BoundsRect(), (TRect{0, 200, 400, 300}));
  EXPECT_EQ(box->Height(), 100);
}

// ---- focus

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
  // The returned handler captures the text pointer by value and only the log by reference, so it
  // stays valid after record() has returned.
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
  // Focus enters from the outside in: the sheet hears of it before the edit that lies on it.
  EXPECT_EQ(log, (std::vector<std::string>{"enter first", "enter a"}));

  log.clear();
  EXPECT_TRUE(input().focus(*c));
  // Both edits lie on the first sheet, so the focus never leaves that sheet and its own handlers
  // stay silent.
  EXPECT_EQ(log, (std::vector<std::string>{"exit a", "enter c"}));

  // A page change while the focus is in the page being left: the focus passes through the
  // pages, so the new page hears that the focus entered it.
  log.clear();
  EXPECT_TRUE(input().choose_page(*pages, 1));
  EXPECT_EQ(pages->ActivePage(), second);
  // There is no "enter b", so changing the page does not put the focus into an edit on the new
  // page; the test has to do that itself below. Leaving c is not logged because c has no OnExit
  // handler.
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
  // The handler runs while the focus is on its way out. Calling SetFocus there cancels the move,
  // so the control that was about to receive the focus never gets its OnEnter.
  keeper->OnExit = [&](TObject*) { keeper->SetFocus(); };
  form->SetActiveControl(keeper);
  form->Show();
  ASSERT_TRUE(keeper->Focused());

  // The call returns false because the focus did not end up where it was asked to go, although the
  // target could have taken it.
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
  // The exit handler has been removed first, so from here the refusal comes from the disabled
  // state alone.
  other->SetEnabled(false);
  EXPECT_FALSE(input().focus(*other));
  other->SetFocus();
  EXPECT_TRUE(keeper->Focused());
}

// ---- the message queue and timers

class Recorder : public TWinControl {
 public:
  using TWinControl::TWinControl;
  std::vector<std::intptr_t> received;
  // Notes the LParam of the one test message, which serves as its serial number, and passes every
  // message on to the base class so that the control goes on working normally.
  void WndProc(TMessage& m) override {
    if (m.Msg == wm_user + 1) received.push_back(m.LParam);
    TWinControl::WndProc(m);
  }
};

TEST_P(Controls, PostedMessagesWaitForTheLoopAndAreLostWithTheirWindow) {
  auto* target = add<Recorder>();
  auto* gone = add<Recorder>();
  // Read while the control is alive, because the handle is needed after the control has been
  // deleted.
  const WindowHandle gone_window = gone->Handle();
  EXPECT_TRUE(PostMessage(target->Handle(), wm_user + 1, 0, 1));
  EXPECT_TRUE(PostMessage(gone_window, wm_user + 1, 0, 9));
  EXPECT_TRUE(PostMessage(target->Handle(), wm_user + 1, 0, 2));
  // PostMessage only queues. Nothing reaches WndProc until process_messages() runs.
  EXPECT_TRUE(target->received.empty());
  // The message with 9 is still in the queue at this point. It is dropped along with its window,
  // while 1 and 2 for the other control keep their order.
  delete gone;
  // Posting to a handle whose window is gone fails and reports it, and the handle no longer leads
  // to a control.
  EXPECT_FALSE(PostMessage(gone_window, wm_user + 1, 0, 3));
  EXPECT_EQ(FindControl(gone_window), nullptr);
  input().process_messages();
  EXPECT_EQ(target->received, (std::vector<std::intptr_t>{1, 2}));
}

TEST_P(Controls, TimersTickAtTheirIntervalWhileEnabled) {
  auto* timer = new TTimer(form);
  timer->SetInterval(1000);
  std::vector<int> ticks;
  int count = 0;
  timer->SetOnTimer([&](TObject*) { ticks.push_back(++count); });
  // One millisecond short of the interval gives no tick, and the next one completes it. Waiting
  // 2000 more passes two further intervals, which makes 3 in all.
  input().wait_ms(999);
  EXPECT_TRUE(ticks.empty());
  input().wait_ms(1);
  EXPECT_EQ(ticks.size(), 1u);
  input().wait_ms(2000);
  EXPECT_EQ(ticks.size(), 3u);

  timer->SetEnabled(false);
  input().wait_ms(5000);
  EXPECT_EQ(ticks.size(), 3u);
  // Switched on again, a new interval starts from then.
  input().wait_ms(300);
  timer->SetEnabled(true);
  // The 300 ms waited while the timer was off do not count. If they did, the tick would already
  // come 700 ms after switching on.
  input().wait_ms(999);
  EXPECT_EQ(ticks.size(), 3u);
  input().wait_ms(1);
  EXPECT_EQ(ticks.size(), 4u);

  // A tick that switches the timer off and on again: the next one comes a whole interval
  // after that tick, never during it.
  int nested = 0;
  // The previous wait ended exactly on a tick, so the next tick is due a full 1000 ms from here.
  timer->SetOnTimer([&](TObject*) {
    timer->SetEnabled(false);
    ++nested;
    // This waits inside the handler for longer than the interval. Because the timer is off, the
    // handler is not entered a second time and nested stays at 1.
    input().wait_ms(1500);  // a slow cycle: the timer is off meanwhile
    timer->SetEnabled(true);
  });
  input().wait_ms(1000);
  EXPECT_EQ(nested, 1);
  delete timer;
  // Deleting the timer also ends its pending tick. Otherwise a handler could run for a freed
  // object.
  input().wait_ms(10000);
  EXPECT_EQ(nested, 1);
}

TEST_P(Controls, TimersFireInTimeOrderAndOnlyWithAHandler) {
  std::string order;
  auto* slow = new TTimer(form);
  slow->SetInterval(300);
  slow->SetOnTimer([&](TObject*) { order += 's'; });
  auto* fast = new TTimer(form);
  fast->SetInterval(200);
  fast->SetOnTimer([&](TObject*) { order += 'f'; });
  auto* silent = new TTimer(form);
  silent->SetInterval(100);
  input().wait_ms(600);
  // The fast timer is due at 200, 400 and 600 ms, the slow one at 300 and 600. In order of time
  // that gives f, s, f and then both at once, where the slow one goes first.
  EXPECT_EQ(order, "fsfsf");  // at 600 ms the timer started first comes first
  // A timer without a handler does not run at all, even though it has an interval.
  EXPECT_FALSE(silent->Running());
}

// ---- tree views

constexpr const char* channel_tree =
    "SPS\r\n\tE\r\n\t\t0\r\n\t\t1\r\n\tDB\r\n\t\t12\r\n\t\t\t40\r\n\t\t\t41\r\n\tM\r\nOther\r\n";

TEST_P(Controls, TreeTextRoundTrip) {
  auto* tree = add<TTreeView>();
  // The result -1 means that the whole text was read. Any other value is the index of the line,
  // counted from 0, at which reading stopped.
  EXPECT_EQ(tree->LoadFromText(channel_tree), -1);
  EXPECT_EQ(tree->Items.Count(), 10);
  EXPECT_EQ(tree->SaveToText(), channel_tree);

  TTreeNode* sps = tree->Items.GetFirstNode();
  EXPECT_EQ(texts(sps), (std::vector<std::string>{"SPS", "Other"}));
  EXPECT_EQ(texts(sps->GetFirstChild()), (std::vector<std::string>{"E", "DB", "M"}));
  TTreeNode* block = sps->Item(1)->GetFirstChild();
  EXPECT_EQ(block->Text(), "12");
  // Levels count from 0 at the top, so "SPS" is 0, "DB" is 1 and "12" is 2.
  EXPECT_EQ(block->Level(), 2);
  EXPECT_EQ(block->Parent()->Text(), "DB");
  EXPECT_EQ(block->GetFirstChild()->GetNextSibling()->Text(), "41");
  // Items is indexed from top to bottom with children directly after their parent: SPS, E, 0, 1,
  // DB, 12 and then 40 at index 6.
  EXPECT_EQ(tree->Items.Item(6)->Text(), "40");

  // Reading removes what was there; blanks count as levels like TABs; LF and CR end lines.
  EXPECT_EQ(tree->LoadFromText("A\n B\r  C\n\tD"), -1);
  // One blank gives level 1, two give level 2 and a TAB gives level 1. Saving writes TABs only, so
  // the blanks do not come back.
  EXPECT_EQ(tree->SaveToLines(), (std::vector<std::string>{"A", "\tB", "\t\tC", "\tD"}));
  // A line two levels deeper than the one before ends the reading there.
  EXPECT_EQ(tree->LoadFromText("A\r\n\tB\r\n\t\t\tC\r\n\tD\r\n"), 2);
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
  // Data is an untyped pointer that the tree only carries along. Here it holds the number 2
  // instead of an address, so it must never be dereferenced.
  TTreeNode* address = tree->Items.AddChildObject(area, "5", reinterpret_cast<void*>(std::intptr_t{2}));
  address->SetImageIndex(1);
  address->SetSelectedIndex(1);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(address->Data), 2);
  // Insert puts the new node before the given one, on the same level.
  tree->Items.Insert(area, "A");
  EXPECT_EQ(texts(root->GetFirstChild()), (std::vector<std::string>{"A", "E"}));
  tree->SetSelected(address);
  // Deleting a node takes its children too, so the selected address goes with its area and the
  // selection must not go on pointing to it. "SPS" and "A" remain.
  area->Delete();
  EXPECT_FALSE(tree->Items.Contains(address));
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_EQ(tree->Items.Count(), 2);
  delete images;
  EXPECT_EQ(tree->Images(), nullptr);
}

// Reads the digits at the end of the text: "SPS; E; 10" gives 10, and a text that does not end in
// a digit gives -1. The last test keeps std::stoi from being called with an empty string, which
// would throw.
int trailing_number(const std::string& s) {
  std::size_t i = s.size();
  while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
  return i == s.size() ? -1 : std::stoi(s.substr(i));
}

TEST_P(Controls, TreeCustomSortUsesTheCallbackOnEveryLevel) {
  auto* tree = add<TTreeView>();
  tree->LoadFromText("Timer\nInputs\n\tSPS; E; 10\n\tSPS; E; 2\n\tSPS; A; 1\n");
  const std::intptr_t data = 77;
  std::intptr_t seen = 0;
  tree->CustomSort(
      [&](TTreeNode* a, TTreeNode* b, std::intptr_t d) {
        seen = d;
        // Nodes without a parent are compared by their text alone; only the level below ends in
        // numbers.
        if (!a->Parent()) return a->Text().compare(b->Text());
        int na = trailing_number(a->Text()), nb = trailing_number(b->Text());
        // Compares everything before the last blank first. "SPS; E; 10" and "SPS; E; 2" agree in
        // "SPS; E;", so the numbers decide: 2 - 10 is negative and 2 comes first, where plain text
        // order would put 10 first.
        int prefix = a->Text().substr(0, a->Text().rfind(' ')).compare(b->Text().substr(0, b->Text().rfind(' ')));
        return prefix != 0 ? prefix : na - nb;
      },
      data);
  EXPECT_EQ(seen, data);
  EXPECT_EQ(tree->SaveToLines(),
            (std::vector<std::string>{"Inputs", "\tSPS; A; 1", "\tSPS; E; 2", "\tSPS; E; 10", "Timer"}));

  // OnCompare decides without a callback; a comparison that is no order does no harm.
  tree->OnCompare = [](TObject*, TTreeNode*, TTreeNode*, std::intptr_t, int& compare) { compare = 1; };
  // Both comparisons give the same answer whichever way round the nodes are passed, so no
  // particular order can be expected. What matters is that the sort ends and no node is lost.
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
  // Row heights are measured, not assumed, since they may differ between backends. The added pixel
  // in the points below puts them just inside a row.
  const int row = sps->DisplayRect(false).Height();
  ASSERT_GT(row, 0);
  EXPECT_EQ(tree->GetNodeAt(5, 1), sps);
  EXPECT_EQ(tree->GetNodeAt(5, row + 1), other);  // collapsed: the children have no rows
  EXPECT_EQ(tree->GetNodeAt(5, 2 * row + 1), nullptr);
  // A node hidden under a collapsed parent has no row, and its rectangle is empty.
  EXPECT_TRUE(sps->GetFirstChild()->DisplayRect(false).Empty());
  sps->Expand(false);
  EXPECT_EQ(tree->GetNodeAt(5, row + 1), sps->GetFirstChild());
  // Expand(false) opens this node only. The rows are now SPS, E, A and Other, so Other is the
  // fourth; the child of E stays hidden until FullExpand.
  EXPECT_EQ(tree->GetNodeAt(5, 3 * row + 1), other);
  tree->FullExpand();
  EXPECT_EQ(tree->GetNodeAt(5, 2 * row + 1)->Text(), "0");
  tree->FullCollapse();
  EXPECT_FALSE(sps->Expanded());
  EXPECT_EQ(tree->GetNodeAt(5, row + 1), other);
  EXPECT_EQ(tree->GetNodeAt(-1, 1), nullptr);
}

TEST_P(Controls, TreeInPlaceEditingAsksPermissionAndReportsTheEdit) {
  auto* tree = add<TTreeView>();
  tree->LoadFromText("SPS\n\tE\n\t\t7\n");
  tree->FullExpand();
  // Index 2 is the node "7", after "SPS" and "E".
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
  // Typing replaces the old text "7". "w4" becomes "w" with Backspace and "w5" with the 5, and
  // Enter then reports that text.
  input().type(*tree, "w4");
  input().press_key(*tree, vkBack);
  input().type(*tree, "5");
  input().press_key(*tree, vkReturn);
  EXPECT_EQ(edited, (std::vector<std::string>{"w5"}));
  // The node takes the string as the handler left it, which is why the blanks around it are kept.
  EXPECT_EQ(address->Text(), " w5 ");

  // Escape cancels: no report, the text stays.
  ASSERT_TRUE(address->EditText());
  input().type(*tree, "9");
  input().press_key(*tree, vkEscape);
  EXPECT_EQ(edited.size(), 1u);
  EXPECT_EQ(address->Text(), " w5 ");
  tree->ReadOnly = true;
  // OnEditing would still allow the edit at this point, so the refusal comes from ReadOnly alone.
  EXPECT_FALSE(address->EditText());
}

TEST_P(Controls, RightClickOnATreeOpensItsMenuWhenItOpensByItself) {
  auto* tree = add<TTreeView>();
  tree->LoadFromText("SPS\nOther\n");
  tree->RightClickSelect = true;
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(form);
  item->Caption = "&add";
  menu->Items()->Add(item);
  int popups = 0, chosen = 0;
  // Switches automatic opening off again each time the menu opens. The mouse-down handler has to
  // switch it on anew, so the menu opens only for right clicks that went through that handler.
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
    // The mouse-down event comes before the tree looks at AutoPopup. Set any later, this would not
    // open the menu for the same click.
    menu->AutoPopup = true;
  };
  form->Show();
  const int row = tree->Items.GetFirstNode()->DisplayRect(false).Height();

  input().right_click(*tree, {5, row + 2});
  EXPECT_EQ(down, (std::vector<std::string>{"Other"}));
  // RightClickSelect makes the right click select the node under the pointer, so the menu's
  // handlers can work with Selected().
  EXPECT_EQ(tree->Selected()->Text(), "Other");
  EXPECT_EQ(popups, 1);
  ASSERT_EQ(input().open_popup(), menu);
  EXPECT_EQ(menu->PopupPoint(), tree->ClientToScreen({5, row + 2}));
  // Choosing an item runs its OnClick and closes the menu. After that no popup is open, and
  // choosing the same item again is refused.
  EXPECT_TRUE(input().choose_menu_item(*item));
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(input().open_popup(), nullptr);
  EXPECT_FALSE(input().choose_menu_item(*item));
}

// ---- list views

TEST_P(Controls, ListViewAnnouncesEveryStateChangeBeforeItIsMade) {
  auto* list = add<TListView>();
  list->ViewStyle = vsReport;
  for (const char* c : {"A", "B", "C"}) list->Items.Add()->SetCaption(c);
  std::vector<std::string> changing;
  bool allow = true;
  list->OnChanging = [&](TObject*, TListItem* item, TItemChange change, bool& allow_change) {
    EXPECT_EQ(change, ctState);
    // The event comes before the change, so Selected() still gives the old state: "-" is an item
    // about to be selected and "+" one about to lose its selection.
    changing.push_back(item->Caption() + (item->Selected() ? "+" : "-"));
    allow_change = allow;
  };
  form->Show();
  input().click_at(*list, list->Items.Item(0)->DisplayRect().Center());
  EXPECT_EQ(list->Selected(), list->Items.Item(0));
  input().click_at(*list, list->Items.Item(2)->DisplayRect().Center());
  // The first click selects A, logged as "A-". The second first takes the selection from A, "A+",
  // and then gives it to C, "C-".
  EXPECT_EQ(changing, (std::vector<std::string>{"A-", "A+", "C-"}));
  EXPECT_EQ(list->Selected(), list->Items.Item(2));
  EXPECT_EQ(list->ItemFocused(), list->Items.Item(2));
  EXPECT_EQ(list->SelCount(), 1);

  // A refused change is not made.
  allow = false;
  // A selection made in code asks OnChanging just as a click does.
  list->SetSelected(list->Items.Item(1));
  EXPECT_EQ(list->Selected(), list->Items.Item(2));
  allow = true;
  list->SetSelected(nullptr);
  EXPECT_EQ(list->Selected(), nullptr);
  EXPECT_EQ(list->GetItemAt(5, list->Items.Item(2)->DisplayRect().Bottom + 1), nullptr);
}

TEST_P(Controls, ListCustomSortByDataWithAComparisonThatIsNeverZero) {
  auto* list = add<TListView>();
  const std::intptr_t positions[] = {2, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    TListItem* item = list->Items.Add();
    item->SetCaption(std::string(1, static_cast<char>('a' + i)));
    item->Data = reinterpret_cast<void*>(positions[i]);
  }
  list->OnCompare = [](TObject*, TListItem* a, TListItem* b, std::intptr_t, int& compare) {
    compare = reinterpret_cast<std::intptr_t>(a->Data) < reinterpret_cast<std::intptr_t>(b->Data) ? -1 : 1;
  };
  list->CustomSort(nullptr, 0);
  std::vector<std::string> order = captions(*list);
  // The values are a=2, b=0, c=1 and d=1, so b must come first and a last. For c and d the
  // comparison says "greater" both ways, which leaves their order open, and only the two ends are
  // checked.
  EXPECT_EQ(order.front(), "b");
  EXPECT_EQ(order.back(), "a");
  // After the sort the list keeps the order items are put in.
  list->Items.Insert(0)->SetCaption("z");
  EXPECT_EQ(captions(*list).front(), "z");
  // A callback that is passed in takes precedence over OnCompare: the result follows the captions
  // and not the data.
  list->CustomSort([](TListItem* a, TListItem* b, std::intptr_t) { return a->Caption().compare(b->Caption()); }, 0);
  EXPECT_EQ(captions(*list), (std::vector<std::string>{"a", "b", "c", "d", "z"}));
}

// ---- drag and drop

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
  // Moves the list clear of the tree, which covers 0 to 150.
  list->SetLeft(200);
  list->ViewStyle = vsReport;
  list->DragMode = dmAutomatic;
  DragLog log;
  list->OnDragOver = [&](TObject* sender, TObject* source, int, int, TDragState state, bool& accept) {
    EXPECT_EQ(sender, list);
    EXPECT_EQ(source, tree);
    // The drag carries only its source control. The dragged node is found through the tree's
    // selection, which works because starting a drag selects the node under the pointer.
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
  const int row = tree->Items.GetFirstNode()->DisplayRect(false).Height();

  // A drag starts on the node under the pointer, which becomes the selected one.
  EXPECT_FALSE(input().drag(*tree, {5, 2 * row + 2}, *list, {10, 40}, {{10, 30}}));
  EXPECT_EQ(tree->Selected()->Text(), "kind 1");
  EXPECT_TRUE(input().drag(*tree, {5, row + 2}, *list, {10, 40}));
  // The first drag enters at the way point, moves to its end and leaves because "kind 1" is not
  // accepted. The second goes straight to its end and is accepted, so it ends in a drop without a
  // leave.
  EXPECT_EQ(log.over, (std::vector<std::string>{"kind 1 enter", "kind 1 move", "kind 1 leave", "kind 3 enter"}));
  EXPECT_EQ(log.drops, (std::vector<std::string>{"kind 3"}));
  EXPECT_EQ(captions(*list), (std::vector<std::string>{"kind 3"}));

  // A control without automatic dragging starts no drag; a control without a drag-over
  // handler accepts nothing.
  auto* plain = add<TListView>();
  tree->DragMode = dmManual;
  EXPECT_FALSE(input().drag(*tree, {5, row + 2}, *list, {10, 40}));
  tree->DragMode = dmAutomatic;
  EXPECT_FALSE(input().drag(*tree, {5, row + 2}, *plain, {10, 40}));
  EXPECT_EQ(log.drops.size(), 1u);
}

// The drop target is the last item the pointer passed over while the list accepted the
// drag; it is cleared when the drag leaves the list.
TEST_P(Controls, ListDropTargetFollowsTheAcceptedPointer) {
  auto* list = add<TListView>();
  list->ViewStyle = vsReport;
  list->DragMode = dmAutomatic;
  for (const char* c : {"A", "B", "C"}) list->Items.Add()->SetCaption(c);
  TListItem* a = list->Items.Item(0);
  TListItem* c = list->Items.Item(2);
  bool accept = true;
  std::vector<std::string> targets;
  // Handing out the current value of accept lets the test switch the list from accepting to
  // refusing without a new handler.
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
  // A point below the last row, where the list itself is hit but no item is.
  const TPoint below = {on_c.X, c->DisplayRect().Bottom + 20};

  EXPECT_TRUE(input().drag(*list, on_a, *list, on_c));
  EXPECT_TRUE(input().drag(*list, on_c, *list, below, {on_a}));
  EXPECT_TRUE(input().drag(*list, on_c, *list, below));
  // Each drop adds two entries, the drop target and the item under the pointer. Ending on C gives
  // "C", "C". Passing A and ending below gives "A", "none". Going straight below gives "none"
  // twice, so the item the drag starts on does not count as passed over.
  EXPECT_EQ(targets, (std::vector<std::string>{"C", "C", "A", "none", "none", "none"}));
  EXPECT_EQ(list->Selected(), c);

  // A refused drag sets no drop target and drops nothing.
  EXPECT_FALSE(input().drag(*list, on_a, *elsewhere, {5, 5}));
  accept = false;
  EXPECT_FALSE(input().drag(*list, on_a, *list, on_c));
  EXPECT_EQ(list->DropTarget(), nullptr);
}

// ---- the other controls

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
  // Checked first, in the other group, so that the clicks on a and b would show up here if radio
  // buttons were grouped by form instead of by parent.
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
  // The box goes on and off again, and each click raises the event, so the count shows both clicks
  // although the state is back where it began.
  EXPECT_EQ(clicks, 2);
}

TEST_P(Controls, DropDownListsSelectByIndex) {
  auto* box = add<TComboBox>();
  box->Style = csDropDownList;
  for (const char* t : {"COM1", "COM2", "COM3"}) box->Items.Add(t);
  int changes = 0;
  box->OnChange = [&](TObject*) { ++changes; };
  box->SetItemIndex(2);
  EXPECT_EQ(box->Text(), "COM3");
  box->SetItemIndex(9);
  // An index outside the list is no error. It clears the selection and, with it, the text.
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(box->Text(), "");
  EXPECT_EQ(changes, 0);  // selecting in code raises no event
  form->Show();
  EXPECT_TRUE(input().choose_item(*box, 1));
  EXPECT_EQ(box->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
  box->Clear();
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(box->Items.Count(), 0);
}

TEST_P(Controls, UpDownStepsTheNumberInItsEdit) {
  auto* edit = add<TEdit>();
  edit->SetBounds(8, 8, 100, 21);
  auto* up_down = add<TUpDown>();
  up_down->SetBounds(0, 0, 17, 21);
  up_down->SetMin(0);
  up_down->SetMax(30000);
  up_down->SetAssociate(edit);
  // The up-down moves to the right end of the space the edit had, 8 + 100 = 108, and the edit
  // gives up that width. Together they cover the same area as before.
  EXPECT_EQ(up_down->Left() + up_down->Width(), 108);
  EXPECT_EQ(edit->Width(), 100 - up_down->Width());
  up_down->SetPosition(29999);
  EXPECT_EQ(edit->Text(), "29999");
  form->Show();
  // The first step goes from 29999 to 30000, and the second stays at the maximum.
  input().step_up_down(*up_down, btNext);
  input().step_up_down(*up_down, btNext);  // no wrap at the end
  EXPECT_EQ(edit->Text(), "30000");
  // The position takes the edit's text when it is a number within the range.
  struct Case {
    const char* text;
    int position;
  } cases[] = {{"20", 20}, {" 7", 7}, {"abc", 7}, {"50000", 7}, {"-1", 7}, {"12 ", 7}, {"0", 0}};
  // The cases build on each other. " 7" sets 7, and the next four leave it there: no number, above
  // the maximum, below the minimum and a trailing blank. A leading blank is accepted, and "0"
  // shows that the minimum itself is in range.
  for (const Case& c : cases) {
    edit->SetText(c.text);
    EXPECT_EQ(up_down->Position(), c.position) << c.text;
  }
  up_down->SetPosition(70000);
  // Unlike a text out of range, which is ignored, a position set in code is cut to the nearest
  // limit.
  EXPECT_EQ(up_down->Position(), 30000);
  edit->SetText("5");
  // The arrow key pressed in the edit steps its up-down, which writes the new number back.
  input().press_key(*edit, vkUp);
  EXPECT_EQ(edit->Text(), "6");
}

TEST_P(Controls, StringGridCellsCountsAndEditing) {
  auto* grid = add<TStringGrid>();
  grid->SetColCount(3);
  grid->SetFixedCols(2);
  grid->SetFixedRows(0);
  grid->SetRowCount(1);
  grid->SetRowCount(0);
  EXPECT_EQ(grid->RowCount(), 1);  // a grid keeps one row
  grid->SetRowCount(3);
  grid->SetCells(0, 2, "SPS; E; 0:");
  EXPECT_EQ(grid->Cells(0, 2), "SPS; E; 0:");
  EXPECT_EQ(grid->Cells(2, 2), "");
  // At least one column must stay free of the fixed ones, so 2 of 3 are accepted and 3 of 3 throw.
  EXPECT_THROW(grid->SetFixedCols(3), EInvalidOperation);
  form->Show();
  EXPECT_FALSE(input().edit_cell(*grid, 2, 1, "1.5"));  // editing is off
  grid->Options |= goEditing | goAlwaysShowEditor;
  EXPECT_TRUE(input().edit_cell(*grid, 2, 1, "1.5"));
  // Cells are given as column, then row. With two fixed columns only column 2 can be edited, even
  // with goEditing set.
  EXPECT_FALSE(input().edit_cell(*grid, 1, 1, "x"));  // a fixed column
  EXPECT_EQ(grid->Cells(2, 1), "1.5");
  grid->SetRowCount(2);
  // Reading a cell outside the grid gives an empty text and does not throw.
  EXPECT_EQ(grid->Cells(0, 2), "");
}

TEST_P(Controls, MessageBoxesAreOwnedAsAskedAndAnsweredByThePerson) {
  platform::set_application_window(0x777);
  // SetUp's responder picks this up, so every box in this test is answered with Cancel.
  answer = platform::id_cancel;
  EXPECT_EQ(Application->MessageBox("text", "caption", platform::mb_okcancel | platform::mb_iconerror),
            platform::id_cancel);
  EXPECT_EQ(message_box_unowned("loose", "Fehler", 0x2030), platform::id_cancel);
  auto* edit = add<TEdit>();
  message_box_owned(form->Handle(), "owned", "c", platform::mb_iconwarning);
  platform::message_beep();
  // Set back before the checks, because ASSERT_EQ leaves the test at once when it fails and would
  // skip anything after it.
  platform::set_application_window(0);
  const std::vector<platform::MessageBoxRequest> boxes = input().message_boxes();
  ASSERT_EQ(boxes.size(), 3u);
  // The three ways of asking differ in the owner: the application window, none at all, and the
  // window passed in. The edit's parent is the form, so its handle is the one passed in.
  EXPECT_EQ(boxes[0].owner, 0x777u);
  EXPECT_EQ(boxes[0].flags, platform::mb_okcancel | platform::mb_iconerror);
  EXPECT_EQ(boxes[1].owner, 0u);
  EXPECT_EQ(boxes[2].owner, edit->Parent()->Handle());
  EXPECT_EQ(input().beeps(), 1);
}

TEST_P(Controls, ClipboardAndTheFileOpenDialog) {
  Clipboard()->SetAsText("copied");
  EXPECT_EQ(Clipboard()->AsText(), "copied");
  auto* dialog = new TOpenDialog(form);
  dialog->FileName = "ErrorProtokollProdaveS7.txt";
  // Without a responder the dialog counts as cancelled, and a cancelled dialog leaves FileName as
  // it was.
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, "ErrorProtokollProdaveS7.txt");
  input().set_open_dialog_responder([](TOpenDialog& d) -> std::optional<std::string> {
    return d.FileName == "ErrorProtokollProdaveS7.txt" ? std::optional<std::string>("/tmp/log.txt") : std::nullopt;
  });
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, "/tmp/log.txt");
  // The accepted run changed FileName, so the responder no longer sees the name it looks for and
  // returns nothing. That is a cancel again, and the last chosen path stays.
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, "/tmp/log.txt");
}

}  // namespace

namespace {

TEST_P(Controls, AGroupBoxLentToAPanelOfAnotherFormShowsThere) {
  auto* pane = new TForm(Application);  // never shown
  auto* box = new TGroupBox(pane);
  box->SetParent(pane);
  box->SetBounds(0, 0, 419, 107);
  auto* edit = new TEdit(pane);
  edit->SetParent(box);
  auto* host = add<TPanel>();
  host->SetBounds(0, 0, 563, 125);
  auto* spacer = add<TPanel>(host);
  spacer->SetWidth(87);
  spacer->SetAlign(alRight);
  form->Show();
  // The edit's own form is not shown, so the edit is not showing either, although nothing has
  // hidden it.
  EXPECT_FALSE(edit->Showing());

  box->SetParent(host);
  box->SetAlign(alClient);
  EXPECT_TRUE(edit->Showing());
  // The form is found through the parents, not through the owner: pane still owns both controls.
  EXPECT_EQ(GetParentForm(edit), form);
  // The spacer takes 87 of the 563 on the right, which leaves 476 for the box.
  EXPECT_EQ(box->BoundsRect(), (TRect{0, 0, 476, 125}));
  EXPECT_TRUE(input().focus(*edit));
  box->SetParent(pane);
  EXPECT_FALSE(edit->Showing());
  // The focused edit has left this form along with its box, so the form must not keep it as its
  // active control.
  EXPECT_EQ(form->ActiveControl(), nullptr);
}

TEST_P(Controls, TheCloseBoxEndsAModalFormWithCancel) {
  int closes = 0;
  form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  // The close box goes through OnClose, and the modal loop then ends with mrCancel although no
  // button was clicked.
  input().push_modal_script([&](TCustomForm& f) { EXPECT_TRUE(input().close(f)); });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(closes, 1);
  // A form without title-bar buttons has no close box.
  form->BorderIcons = 0;
  auto* ok = add<TButton>();
  ok->ModalResult = mrOk;
  input().push_modal_script([&](TCustomForm& f) {
    // The refused close leaves the form open, so the OK button can still end it.
    EXPECT_FALSE(input().close(f));
    EXPECT_TRUE(input().click(*ok));
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
}

}  // namespace

namespace {

// Typing goes in at the caret: the Tab key selects an edit's text, a click does not.
TEST_P(Controls, EditsTakeTypedTextAtTheCaret) {
  auto* first = add<TEdit>();
  auto* edit = add<TEdit>();
  // Set before OnChange is attached, so it is not part of the count checked below.
  edit->SetText("0");
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  form->Show();
  ASSERT_TRUE(first->Focused());
  input().press_key(*first, vkTab);
  ASSERT_TRUE(edit->Focused());
  input().type(*edit, "7");
  // The Tab key had selected the "0", so the typed 7 replaces it.
  EXPECT_EQ(edit->Text(), "7");
  input().focus(*first);
  input().click(*edit);
  input().type(*edit, "5");
  // The click leaves nothing selected and the caret stands behind the 7, so the 5 is added.
  EXPECT_EQ(edit->Text(), "75");
  input().press_key(*edit, vkHome);
  input().press_key(*edit, vkDelete);
  EXPECT_EQ(edit->Text(), "5");
  Clipboard()->SetAsText("12");
  input().press_key(*edit, vkInsert, ssShift);
  // Home and Delete left the caret at the start, before the 5. Shift+Insert pastes "12" there, and
  // the caret then stands behind the 2, which Backspace removes next.
  EXPECT_EQ(edit->Text(), "125");
  input().press_key(*edit, vkBack);
  EXPECT_EQ(edit->Text(), "15");
  EXPECT_TRUE(edit->Modified);
  // One change each for typing 7, typing 5, Delete, the paste and Backspace. Moving the caret or
  // the focus raises none.
  EXPECT_EQ(changes, 5);

  edit->MaxLength = 3;
  input().type(*edit, "xyz");
  // The text "15" has room for one more character, so the x goes in behind the 1 and the y and z
  // are dropped.
  EXPECT_EQ(edit->Text(), "1x5");
  edit->ReadOnly = true;
  input().type(*edit, "q\x16");
  input().press_key(*edit, vkDelete);
  EXPECT_EQ(edit->Text(), "1x5");
}

}  // namespace

namespace {

TEST_P(Controls, FreeingAContainerTakesTheFocusWithIt) {
  auto* panel = add<TPanel>();
  auto* edit = new TEdit(form);  // owned by the form, shown on the panel
  edit->SetParent(panel);
  edit->SetBounds(0, 0, 50, 20);
  form->Show();
  ASSERT_TRUE(input().focus(*edit));
  // The panel is the edit's parent but not its owner. Deleting it only takes the edit off the
  // form, so the edit is still alive and can be asked for its parent afterwards.
  delete panel;
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(edit->Parent(), nullptr);
  auto* other = add<TEdit>();
  // The form must still be able to hand out the focus after losing its focused control this way.
  EXPECT_TRUE(input().focus(*other));
}

}  // namespace
