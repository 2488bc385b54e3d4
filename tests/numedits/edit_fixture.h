// A shown form with a numeric edit beside a plain edit to move the focus to, on the headless
// backend; message boxes are answered with OK and recorded.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "numedits/zkcomps.h"
#include "vcl/Clipbrd.h"
#include "vcl/Forms.h"
#include "vcl/UserInput.h"

class EditFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = vcl::make_test_session("headless");
    InitNumericEdits();
    input().set_message_box_responder([](const platform::MessageBoxRequest&) { return platform::id_ok; });
    form = new TForm(Application);
    form->SetBounds(100, 50, 300, 200);
    other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(8, 40, 100, 21);
    form->Show();
  }
  void TearDown() override {
    DoneNumericEdits();
    session_.reset();
  }

  vcl::UserInput& input() { return session_->input(); }

  template <class Edit>
  Edit* make_edit(int min, int max) {
    auto* edit = new Edit(form);
    edit->SetParent(form);
    edit->SetBounds(8, 8, 100, 21);
    edit->MinValue = min;
    edit->MaxValue = max;
    finish_loading(*edit);
    return edit;
  }

  // What a person does to replace the text: click into the field, select all, type.
  void type_over(TWinControl& edit, const std::string& keys) {
    ASSERT_TRUE(input().focus(edit));
    dynamic_cast<TCustomEdit&>(edit).SelectAll();
    input().type(edit, keys);
  }
  // Puts a text on the clipboard and pastes it over the field's text with Shift+Insert,
  // which the key filter does not see.
  void paste_over(TWinControl& edit, const std::string& text) {
    ASSERT_TRUE(input().focus(edit));
    Clipboard()->SetAsText(text);
    dynamic_cast<TCustomEdit&>(edit).SelectAll();
    input().press_key(edit, vkInsert, ssShift);
  }
  // Moves the focus to the other edit; false when the numeric edit kept it.
  bool leave() { return input().focus(*other); }

  std::vector<platform::MessageBoxRequest> boxes() { return input().message_boxes(); }

  TForm* form = nullptr;
  TEdit* other = nullptr;

 private:
  std::unique_ptr<vcl::TestSession> session_;
};
