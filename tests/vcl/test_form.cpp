// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. Forms: modal results, a modal form over the others, client size and alignment, the close
// box, a group box lent to a panel of another form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

namespace {

TEST_P(Controls, WithoutAScriptAModalFormEndsWithCancelAtOnce) {
  int shown = 0;
  form->OnShow = [&](TObject*) { ++shown; };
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
  bool keep_open = true;
  int clicks = 0;
  // The handler runs after the button has set the form's result, and may take it back.
  ok->OnClick = [&](TObject*) {
    ++clicks;
    if (keep_open) form->SetModalResult(mrNone);
  };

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
    input().press_key(*edit, vkEscape);
    EXPECT_FALSE(input().click(*ok));
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);

  // A close refused by OnCloseQuery keeps the form open; a script that ends leaves with
  // mrCancel.
  form->OnCloseQuery = [](TObject*, bool& can_close) { can_close = false; };
  input().push_modal_script([&](TCustomForm& f) {
    input().click(*cancel);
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
  auto* inner = new TButton(dialog);
  inner->SetParent(dialog);
  inner->SetBounds(0, 0, 50, 20);
  inner->ModalResult = mrOk;
  input().push_modal_script([&](TCustomForm&) {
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
  const int frame = vcl::system_metric(vcl::sm_cydlgframe), caption = vcl::system_metric(vcl::sm_cycaption);
  EXPECT_EQ(form->Height(), 429 + caption + 2 * frame);
  EXPECT_EQ(form->ClientWidth(), 513);
  form->SetBorderStyle(bsToolWindow);
  EXPECT_EQ(form->ClientHeight(), 429);
  EXPECT_EQ(form->Height(), 429 + vcl::system_metric(vcl::sm_cysmcaption) + 2 * frame);
  // Measurement in the form's font.
  EXPECT_GT(form->Canvas().TextHeight("\xC4g"), 0);
}

TEST_P(Controls, AlignedChildrenShareTheParentsClientArea) {
  auto* panel = add<TPanel>();
  panel->SetBounds(0, 0, 400, 300);
  auto* bottom = add<TPanel>(panel);
  bottom->SetHeight(125);
  bottom->SetAlign(alBottom);
  auto* right = add<TPanel>(bottom);
  right->SetWidth(87);
  right->SetAlign(alRight);
  auto* box = add<TGroupBox>(bottom);
  box->SetAlign(alClient);
  EXPECT_EQ(bottom->BoundsRect(), (TRect{0, 175, 400, 300}));
  EXPECT_EQ(right->BoundsRect(), (TRect{313, 0, 400, 125}));
  EXPECT_EQ(box->BoundsRect(), (TRect{0, 0, 313, 125}));
  bottom->SetHeight(100);
  EXPECT_EQ(bottom->BoundsRect(), (TRect{0, 200, 400, 300}));
  EXPECT_EQ(box->Height(), 100);
}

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
  EXPECT_FALSE(edit->Showing());

  box->SetParent(host);
  box->SetAlign(alClient);
  EXPECT_TRUE(edit->Showing());
  EXPECT_EQ(GetParentForm(edit), form);
  EXPECT_EQ(box->BoundsRect(), (TRect{0, 0, 476, 125}));
  EXPECT_TRUE(input().focus(*edit));
  box->SetParent(pane);
  EXPECT_FALSE(edit->Showing());
  EXPECT_EQ(form->ActiveControl(), nullptr);
}

TEST_P(Controls, TheCloseBoxEndsAModalFormWithCancel) {
  int closes = 0;
  form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  input().push_modal_script([&](TCustomForm& f) { EXPECT_TRUE(input().close(f)); });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(closes, 1);
  // A form without title-bar buttons has no close box.
  form->BorderIcons = 0;
  auto* ok = add<TButton>();
  ok->ModalResult = mrOk;
  input().push_modal_script([&](TCustomForm& f) {
    EXPECT_FALSE(input().close(f));
    EXPECT_TRUE(input().click(*ok));
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
}

// A centred form is placed on the screen before OnShow runs, and centred again as it shows
// when OnShow gives it another size (the block dialog closes its pane there).
TEST_P(Controls, ACentredFormIsPlacedBeforeItsOnShowAndAsItShows) {
  form->SetBorderStyle(bsDialog);
  form->SetClientWidth(513);
  form->SetClientHeight(429);
  form->Position = poScreenCenter;
  TRect at_show, shown;
  form->OnShow = [&](TObject*) {
    at_show = form->BoundsRect();
    form->SetHeight(form->Height() - 125);
  };
  input().push_modal_script([&](TCustomForm& f) {
    shown = f.BoundsRect();
    f.SetModalResult(mrOk);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  const int sx = vcl::system_metric(vcl::sm_cxscreen), sy = vcl::system_metric(vcl::sm_cyscreen);
  EXPECT_EQ(at_show.Left, (sx - at_show.Width()) / 2);
  EXPECT_EQ(at_show.Top, (sy - at_show.Height()) / 2);
  EXPECT_EQ(shown.Height(), at_show.Height() - 125);
  EXPECT_EQ(shown.Left, (sx - shown.Width()) / 2);
  EXPECT_EQ(shown.Top, (sy - shown.Height()) / 2);
}

// A lent group box's controls take the user's input on the other form.
TEST_P(Controls, TheControlsOfALentGroupBoxTakeInput) {
  auto* pane = new TForm(Application);  // never shown
  auto* box = new TGroupBox(pane);
  box->SetParent(pane);
  box->SetBounds(0, 0, 300, 100);
  auto* last = new TRadioButton(pane);
  last->SetParent(box);
  last->SetBounds(10, 20, 150, 17);
  auto* fix = new TRadioButton(pane);
  fix->SetParent(box);
  fix->SetBounds(10, 44, 150, 17);
  last->SetChecked(true);
  int clicks = 0;
  fix->OnClick = [&](TObject*) { ++clicks; };
  auto* host = add<TPanel>();
  host->SetBounds(0, 0, 350, 125);
  form->Show();
  box->SetParent(host);
  EXPECT_TRUE(input().click(*fix));
  EXPECT_TRUE(fix->Checked());
  EXPECT_FALSE(last->Checked());
  EXPECT_EQ(clicks, 1);
  box->SetParent(pane);
  EXPECT_FALSE(input().click(*last));
}

// Labels keep the bounds they are built with, and take the size of a caption they are given
// afterwards (a translation, a text set at run time) in their font.
TEST_P(Controls, LabelsTakeTheSizeOfTheirCaption) {
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(47, 18, 120, 13);
  label->Alignment = taRightJustify;
  label->SetCaption("Connection");
  finish_loading(*form);
  EXPECT_EQ(label->BoundsRect(), (TRect{47, 18, 167, 31}));
  label->SetCaption("Connection to PLC:");
  const int width = form->Canvas().TextWidth("Connection to PLC:");
  EXPECT_EQ(label->Width(), width);
  EXPECT_EQ(label->Left() + label->Width(), 47 + 120);  // the right edge stays
  EXPECT_EQ(label->Height(), form->Canvas().TextHeight("Connection to PLC:"));
  auto* access = new TLabel(form);
  access->SetParent(form);
  access->Loaded();
  access->SetCaption("&Data type:");
  EXPECT_EQ(access->Width(), form->Canvas().TextWidth("Data type:"));
  // Word-wrapped: the width stays, the height holds the lines.
  auto* wrapped = new TLabel(form);
  wrapped->SetParent(form);
  wrapped->WordWrap = true;
  wrapped->SetBounds(266, 12, 114, 13);
  wrapped->Loaded();
  wrapped->SetCaption("Add or rather delete addresses that are mapped to channels by clicking the right mouse button.");
  EXPECT_EQ(wrapped->Width(), 114);
  EXPECT_GE(wrapped->Height(), 3 * form->Canvas().TextHeight("Ag"));
  // Without AutoSize the bounds are kept.
  auto* fixed = new TLabel(form);
  fixed->SetParent(form);
  fixed->AutoSize = false;
  fixed->SetBounds(0, 0, 10, 10);
  fixed->Loaded();
  fixed->SetCaption("a longer caption");
  EXPECT_EQ(fixed->BoundsRect(), (TRect{0, 0, 10, 10}));
}

}  // namespace
