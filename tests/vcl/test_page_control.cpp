// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. Page controls: the tabs, the pages' area and a refused change.
#include <gtest/gtest.h>

#include "tests/vcl/controls_fixture.h"
#include "vcl/ComCtrls.h"

namespace {

TEST_P(Controls, PagesFillTheAreaTheTabsLeaveAndARefusedChangeKeepsThePage) {
  auto* pages = add<TPageControl>();
  pages->SetBounds(2, 2, 417, 425);
  auto* general = new TTabSheet(form);
  general->SetCaption("General properties");
  general->SetPageControl(pages);
  auto* channels = new TTabSheet(form);
  channels->SetCaption("Channels of the PLC");
  channels->SetPageControl(pages);
  bool allow = false;
  int changes = 0;
  pages->OnChanging = [&](TObject*, bool& allow_change) { allow_change = allow; };
  pages->OnChange = [&](TObject*) { ++changes; };
  form->Show();
  // Below the tabs, inside the frame.
  const TRect area = general->BoundsRect();
  EXPECT_GT(area.Top, 10);
  EXPECT_GT(area.Left, 0);
  EXPECT_LT(area.Right, pages->Width());
  EXPECT_LT(area.Bottom, pages->Height());
  EXPECT_EQ(channels->BoundsRect(), area);

  EXPECT_FALSE(input().choose_page(*pages, 1));
  EXPECT_EQ(pages->ActivePage(), general);
  allow = true;
  EXPECT_TRUE(input().choose_page(*pages, 1));
  EXPECT_EQ(pages->ActivePage(), channels);
  EXPECT_TRUE(channels->Showing());
  EXPECT_FALSE(general->Showing());
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(input().choose_page(*pages, 1));  // already shown
}

// A page that is not the one shown leaves its control, freed or given to another: the tabs
// are those of the pages that stay.
TEST_P(Controls, AnUnshownPageThatLeavesTakesItsTabAlong) {
  for (const bool freed : {true, false}) {
    SCOPED_TRACE(freed ? "freed" : "moved");
    auto* pages = add<TPageControl>();
    auto* other = add<TPageControl>();
    other->SetLeft(200);
    TTabSheet* sheets[3];
    for (TTabSheet*& sheet : sheets) {
      sheet = new TTabSheet(form);
      sheet->SetCaption("Page");
      sheet->SetPageControl(pages);
    }
    form->Show();
    if (freed) {
      delete sheets[1];
    } else {
      sheets[1]->SetPageControl(other);
    }
    EXPECT_TRUE(input().choose_page(*pages, 1));
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    delete pages;
    delete other;
  }
}

}  // namespace
