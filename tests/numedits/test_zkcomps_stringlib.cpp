// The numeric edits while the family's string library is loaded: its numbered texts replace
// the built-in ones.
#include <gtest/gtest.h>

#include "common/ZKString.h"
#include "edit_fixture.h"
#include "edit_texts.h"

namespace {

constexpr platform::WindowHandle host_window = 0x4321;

class EditsWithLibrary : public EditFixture {
 protected:
  void SetUp() override {
    EditFixture::SetUp();
    LoadStringLibrary();
    ASSERT_NE(StringLibHandle, nullptr) << "the edits' test string library ZKSTRING7.DLL was not found";
    platform::set_application_window(host_window);
  }
  void TearDown() override {
    platform::set_application_window(0);
    FreeStringLibrary();
    EditFixture::TearDown();
  }
};

// The rejection goes through ResMessageBox: text 1552 + code under caption 1002, owned by
// the application's window; a missing text gives that box's own fallback.
TEST_F(EditsWithLibrary, RejectionsShowTheLibraryTexts) {
  struct Case {
    const char* text;
    bool zero_allowed;
    const char* message;
    const char* caption;
  } cases[] = {
      {"abc", true, edit_texts::no_number, edit_texts::error_caption},
      {"70000", true, edit_texts::too_large, edit_texts::error_caption},
      {"0", true, edit_texts::too_small, edit_texts::error_caption},
      {"0", false, "String-Resource nicht gefunden!", "Fehler"},
  };
  for (const Case& c : cases) {
    auto* edit = make_edit<TIntegerEdit>(c.zero_allowed ? 1 : 0, c.zero_allowed ? 65535 : 0);
    edit->IsZeroAllowed = c.zero_allowed;
    paste_over(*edit, c.text);
    EXPECT_FALSE(leave()) << c.text;
    ASSERT_FALSE(boxes().empty());
    const platform::MessageBoxRequest box = boxes().back();
    EXPECT_EQ(box.text, c.message) << c.text;
    EXPECT_EQ(box.caption, c.caption) << c.text;
    EXPECT_EQ(box.flags, platform::mb_iconwarning) << c.text;
    EXPECT_EQ(box.owner, host_window) << c.text;
    delete edit;
  }
}

// The range box: heading 1011 with ":" (also the caption), labels 1316 and 1317, 1551 for
// no range (missing here: empty), 1552 for the zero rule; owned by the edit's parent.
TEST_F(EditsWithLibrary, RangeBoxShowsTheLibraryTexts) {
  auto* mpi = make_edit<TIntegerEdit>(0, 100000);
  input().right_click(*mpi, {5, 5});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Bereich:\n\rab 0\n\rbis 100000");
  EXPECT_EQ(boxes()[0].caption, "Bereich");
  EXPECT_EQ(boxes()[0].flags, platform::mb_iconwarning);
  EXPECT_EQ(boxes()[0].owner, form->Handle());

  auto* real = make_edit<TRealEdit>(0, 0);
  real->IsZeroAllowed = false;
  input().right_click(*real, {5, 5});
  ASSERT_NE(input().open_popup(), nullptr);
  input().choose_menu_item(*input().open_popup()->Items()->Items(0));
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].text, std::string("Bereich:\n\r") + "\r\n" + edit_texts::zero_rule);
  EXPECT_EQ(boxes()[1].owner, form->Handle());
}

}  // namespace
