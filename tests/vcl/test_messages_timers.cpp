// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. The message queue and timers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Messages.h"
#include "vcl/StdCtrls.h"

namespace {

class Recorder : public TWinControl {
 public:
  using TWinControl::TWinControl;
  std::vector<std::intptr_t> received;
  void WndProc(TMessage& m) override {
    if (m.Msg == wm_user + 1) received.push_back(m.LParam);
    TWinControl::WndProc(m);
  }
};

TEST_P(Controls, PostedMessagesWaitForTheLoopAndAreLostWithTheirWindow) {
  auto* target = add<Recorder>();
  auto* gone = add<Recorder>();
  const WindowHandle gone_window = gone->Handle();
  EXPECT_TRUE(PostMessage(target->Handle(), wm_user + 1, 0, 1));
  EXPECT_TRUE(PostMessage(gone_window, wm_user + 1, 0, 9));
  EXPECT_TRUE(PostMessage(target->Handle(), wm_user + 1, 0, 2));
  EXPECT_TRUE(target->received.empty());
  delete gone;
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
  input().wait_ms(999);
  EXPECT_EQ(ticks.size(), 3u);
  input().wait_ms(1);
  EXPECT_EQ(ticks.size(), 4u);

  // A tick that switches the timer off and on again: the next one comes a whole interval
  // after that tick, never during it.
  int nested = 0;
  timer->SetOnTimer([&](TObject*) {
    timer->SetEnabled(false);
    ++nested;
    input().wait_ms(1500);  // a slow cycle: the timer is off meanwhile
    timer->SetEnabled(true);
  });
  input().wait_ms(1000);
  EXPECT_EQ(nested, 1);
  delete timer;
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
  EXPECT_EQ(order, "fsfsf");  // at 600 ms the timer started first comes first
  EXPECT_FALSE(silent->Running());
}

// A timer keeps firing while a message box is open (the box's own loop delivers it).
TEST_P(Controls, TimersFireWhileAMessageBoxIsOpen) {
  auto* timer = new TTimer(form);
  timer->SetInterval(1000);
  int ticks = 0;
  timer->SetOnTimer([&](TObject*) { ++ticks; });
  int ticks_in_box = -1;
  input().set_message_box_responder([&](const platform::MessageBoxRequest& box) {
    EXPECT_EQ(box.text, "First you must stop the process");
    input().wait_ms(2000);
    ticks_in_box = ticks;
    return platform::id_ok;
  });
  form->Show();
  EXPECT_EQ(Application->MessageBox("First you must stop the process", "Info"), platform::id_ok);
  EXPECT_EQ(ticks_in_box, 2);
}

// A box that opens while another waits for its answer (from a timer tick under it) is
// answered on its own, and the first one once.
TEST_P(Controls, EachMessageBoxIsAnsweredOnceAlsoWhenOneOpensUnderAnother) {
  auto* timer = new TTimer(form);
  timer->SetInterval(1000);
  timer->SetOnTimer([&](TObject*) {
    timer->SetEnabled(false);
    Application->MessageBox("Error: no connection", "Error");
  });
  std::vector<std::string> answered;
  input().set_message_box_responder([&](const platform::MessageBoxRequest& box) {
    answered.push_back(box.text);
    if (answered.size() == 1) input().wait_ms(1000);
    return platform::id_ok;
  });
  form->Show();
  EXPECT_EQ(Application->MessageBox("First you must stop the process", "Info"), platform::id_ok);
  EXPECT_EQ(answered, (std::vector<std::string>{"First you must stop the process", "Error: no connection"}));
  EXPECT_EQ(input().message_boxes().size(), 2u);
}

// A timer tick inside a modal form's loop shows a message box, whose own loop runs inside
// the tick: the form goes on afterwards.
TEST_P(Controls, ATickInsideAModalFormShowsAMessageBox) {
  auto* timer = new TTimer(form);
  timer->SetInterval(1000);
  int ticks = 0;
  timer->SetOnTimer([&](TObject*) {
    timer->SetEnabled(false);
    ++ticks;
    Application->MessageBox("tick", "Info");
    timer->SetEnabled(true);
  });
  auto* ok = add<TButton>();
  ok->ModalResult = mrOk;
  input().push_modal_script([&](TCustomForm&) {
    input().wait_ms(2000);
    EXPECT_TRUE(input().click(*ok));
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(input().message_boxes().size(), 2u);
}

}  // namespace
