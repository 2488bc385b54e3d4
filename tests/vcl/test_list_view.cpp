// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. List views: state changes and sorting.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/ComCtrls.h"

namespace {

// The sign records whether the item was selected when OnChanging ran, so it shows the state before
// the change. The first click selects A and gives "A-". The second click makes two changes,
// deselecting A ("A+") and then selecting C ("C-").
TEST_P(Controls, ListViewAnnouncesEveryStateChangeBeforeItIsMade) {
  auto* list = add<TListView>();
  list->ViewStyle = vsReport;
  for (const char* c : {"A", "B", "C"}) list->Items.Add()->SetCaption(c);
  std::vector<std::string> changing;
  bool allow = true;
  list->OnChanging = [&](TObject*, TListItem* item, TItemChange change, bool& allow_change) {
    EXPECT_EQ(change, ctState);
    changing.push_back(item->Caption() + (item->Selected() ? "+" : "-"));
    allow_change = allow;
  };
  form->Show();
  input().click_at(*list, list->Items.Item(0)->DisplayRect().Center());
  EXPECT_EQ(list->Selected(), list->Items.Item(0));
  input().click_at(*list, list->Items.Item(2)->DisplayRect().Center());
  EXPECT_EQ(changing, (std::vector<std::string>{"A-", "A+", "C-"}));
  EXPECT_EQ(list->Selected(), list->Items.Item(2));
  EXPECT_EQ(list->ItemFocused(), list->Items.Item(2));
  EXPECT_EQ(list->SelCount(), 1);

  // A refused change is not made.
  allow = false;
  // Selecting from code asks OnChanging just as a click does.
  list->SetSelected(list->Items.Item(1));
  EXPECT_EQ(list->Selected(), list->Items.Item(2));
  allow = true;
  list->SetSelected(nullptr);
  EXPECT_EQ(list->Selected(), nullptr);
  // One pixel below the last row no item is hit, and the result is null.
  EXPECT_EQ(list->GetItemAt(5, list->Items.Item(2)->DisplayRect().Bottom + 1), nullptr);
}

// Sorting by Data puts b (0) first and a (2) last. The items c and d both hold 1, and the
// comparison answers 1 for them whichever comes first, so only the two ends of the result are
// checked.
TEST_P(Controls, ListCustomSortByDataWithAComparisonThatIsNeverZero) {
  auto* list = add<TListView>();
  const std::intptr_t positions[] = {2, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    TListItem* item = list->Items.Add();
    item->SetCaption(std::string(1, static_cast<char>('a' + i)));
    // The number itself is stored in the pointer field; it is cast back for comparing and must not
    // be dereferenced.
    item->Data = reinterpret_cast<void*>(positions[i]);
  }
  list->OnCompare = [](TObject*, TListItem* a, TListItem* b, std::intptr_t, int& compare) {
    compare = reinterpret_cast<std::intptr_t>(a->Data) < reinterpret_cast<std::intptr_t>(b->Data) ? -1 : 1;
  };
  // Without a callback the sort asks OnCompare.
  list->CustomSort(nullptr, 0);
  std::vector<std::string> order = captions(*list);
  EXPECT_EQ(order.front(), "b");
  EXPECT_EQ(order.back(), "a");
  // After the sort the list keeps the order items are put in.
  list->Items.Insert(0)->SetCaption("z");
  EXPECT_EQ(captions(*list).front(), "z");
  // A callback given here decides even though OnCompare is still set: the result follows the
  // captions, not Data.
  list->CustomSort([](TListItem* a, TListItem* b, std::intptr_t) { return a->Caption().compare(b->Caption()); }, 0);
  EXPECT_EQ(captions(*list), (std::vector<std::string>{"a", "b", "c", "d", "z"}));
}

// A state change the list's OnChanging refuses is not made when the user clicks either.
TEST_P(Controls, AListKeepsTheItemWhenTheChangeIsRefused) {
  auto* list = add<TListView>();
  list->ViewStyle = vsReport;
  list->ShowColumnHeaders = false;
  for (const char* c : {"A", "B"}) list->Items.Add()->SetCaption(c);
  bool allow = true;
  list->OnChanging = [&](TObject*, TListItem*, TItemChange, bool& allow_change) { allow_change = allow; };
  form->Show();
  input().click_at(*list, list->Items.Item(0)->DisplayRect().Center());
  ASSERT_EQ(list->Selected(), list->Items.Item(0));
  // The first click was allowed, so there is a selection to keep when the second is refused.
  allow = false;
  input().click_at(*list, list->Items.Item(1)->DisplayRect().Center());
  EXPECT_EQ(list->Selected(), list->Items.Item(0));
  EXPECT_FALSE(list->Items.Item(1)->Selected());
}

}  // namespace
