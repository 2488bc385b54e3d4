// What only the headless backend does: a product run prints message boxes to standard
// error, and modal scripts are taken in the order the forms are shown.
#include <gtest/gtest.h>

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/UserInput.h"
#include "vcl/WidgetLayer.h"
#include "vcl/headless/HeadlessBackend.h"

namespace {

// Without a responder a box is printed and answered with its first button.
TEST(HeadlessProductRun, MessageBoxesGoToStandardError) {
  // This test starts the layer directly, without a test session, so it also has to stop it at the
  // end.
  vcl::start_widget_layer();
  ASSERT_NE(vcl::headless(), nullptr);
  platform::MessageBoxRequest request;
  request.text = "Zahlenwert zu klein";
  request.caption = "Fehler";
  request.flags = platform::mb_taskmodal | platform::mb_iconwarning;
  testing::internal::CaptureStderr();
  const int answer = platform::message_box(request);
  // The assignment replaces the earlier flags as a whole. The first box named no button set and is
  // answered with OK; this one offers Yes and No, and its first button is Yes.
  request.flags = platform::mb_yesno;
  const int yes = platform::message_box(request);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, platform::id_ok);
  EXPECT_EQ(yes, platform::id_yes);
  EXPECT_NE(printed.find("Fehler"), std::string::npos);
  EXPECT_NE(printed.find("Zahlenwert zu klein"), std::string::npos);
  EXPECT_EQ(vcl::headless()->message_boxes().size(), 2u);
  vcl::stop_widget_layer();
  EXPECT_EQ(Application, nullptr);
}

// Both scripts are queued before anything is shown. The outer ShowModal takes the first one, and
// that script's click shows the inner form, which takes the second.
TEST(HeadlessModalScripts, NestedFormsTakeTheNextScript) {
  auto session = vcl::make_test_session("headless");
  vcl::HeadlessBackend& backend = *vcl::headless();
  auto* outer = new TForm(Application);
  auto* open = new TButton(outer);
  open->SetParent(outer);
  open->SetBounds(0, 0, 80, 24);
  auto* inner = new TForm(Application);
  TModalResult inner_result = mrNone;
  open->OnClick = [&](TObject*) { inner_result = inner->ShowModal(); };
  std::vector<std::string> order;
  backend.push_modal_script([&](TCustomForm& f) {
    order.push_back("outer");
    EXPECT_EQ(backend.modal_form(), &f);
    // The click handler calls inner->ShowModal(), so the whole inner script runs before this call
    // returns.
    session->input().click(*open);
    // The inner form has closed by now, and the backend names the outer one as modal again.
    EXPECT_EQ(backend.modal_form(), &f);
    f.SetModalResult(mrOk);
  });
  backend.push_modal_script([&](TCustomForm& f) {
    order.push_back("inner");
    EXPECT_EQ(&f, inner);
    f.SetModalResult(mrYes);
  });
  EXPECT_EQ(outer->ShowModal(), mrOk);
  EXPECT_EQ(inner_result, mrYes);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
  // Each form used up exactly one script.
  EXPECT_EQ(backend.pending_modal_scripts(), 0u);
  EXPECT_EQ(backend.modal_form(), nullptr);
}

}  // namespace
