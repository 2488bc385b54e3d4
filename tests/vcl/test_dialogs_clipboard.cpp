// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. Message boxes, the file-open dialog and the clipboard.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/Clipbrd.h"
#include "vcl/Dialogs.h"
#include "vcl/StdCtrls.h"

namespace {

// Drives message boxes, the clipboard and the file-open dialog without a person present. The
// answer set beforehand is what the boxes return, and the input object keeps their requests in
// call order, so owners, texts and flags are compared afterwards. The file dialog is answered by a
// responder, and without one it ends as cancelled.
TEST_P(Controls, MessageBoxesAreOwnedAsAskedAndAnsweredByThePerson) {
  // The host's window: a window of the layer's own stands in for it.
  auto* host = new TForm(Application);
  const WindowHandle host_window = host->Handle();
  platform::set_application_window(host_window);
  answer = platform::id_cancel;
  EXPECT_EQ(Application->MessageBox("text", "caption", platform::mb_okcancel | platform::mb_iconerror),
            platform::id_cancel);
  EXPECT_EQ(message_box_unowned("loose", "Fehler", 0x2030), platform::id_cancel);
  auto* edit = add<TEdit>();
  message_box_owned(form->Handle(), "owned", "c", platform::mb_iconwarning);
  platform::message_beep();
  // The application window is state outside the form, so it is cleared again once the boxes have
  // been shown.
  platform::set_application_window(0);
  const std::vector<platform::MessageBoxRequest> boxes = input().message_boxes();
  // Asserted, not expected: the lines below index the vector and must not run on a shorter one.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].owner, host_window);
  EXPECT_EQ(boxes[0].text, "text");
  EXPECT_EQ(boxes[0].caption, "caption");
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
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, "ErrorProtokollProdaveS7.txt");
  // Answers only while the old name is still offered. The first Execute gets the path; the second
  // sees C:\log.txt, gets nullopt, returns false and leaves FileName alone.
  input().set_open_dialog_responder([](TOpenDialog& d) -> std::optional<std::string> {
    return d.FileName == "ErrorProtokollProdaveS7.txt" ? std::optional<std::string>("C:\\log.txt") : std::nullopt;
  });
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, "C:\\log.txt");
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, "C:\\log.txt");
}

}  // namespace
