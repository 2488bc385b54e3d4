/*
 * Checks who frees the boxed items of the lists, and when, and what the integer and extended lists
 * compute from them. Tracked boxes write their value to a log as they are destroyed, so a test can
 * read off which items were freed and in what order. Lists free what they still hold when they are
 * destroyed; Clear lets go of the items first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/ZKList.h"

namespace {

// Records the order in which boxes are destroyed.
struct Tracked : TInteger {
  // The log is held by reference and must outlive every box that writes to it.
  Tracked(int v, std::vector<int>& log) : TInteger(v), log_(log) {}
  ~Tracked() override { log_.push_back(FValue); }
  std::vector<int>& log_;
};

TEST(ObjectList, DestroyFreesEveryItemLastFirst) {
  std::vector<int> freed;
  {
    TIntegerList list;
    for (int v : {1, 2, 3}) list.Add(new Tracked(v, freed));
    list.Add(nullptr);  // nil entries are skipped
  }
  // The list went out of scope at the brace above, so its items are already in the log.
  EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
}

TEST(ObjectList, FreeItemFreesAlsoAnObjectItDoesNotHold) {
  std::vector<int> freed;
  TObjectList list;
  list.Add(new Tracked(1, freed));
  list.FreeItem(new Tracked(9, freed));
  // The list never held 9, yet it is destroyed, and the held 1 stays.
  EXPECT_EQ(freed, std::vector<int>{9});
  EXPECT_EQ(list.Count(), 1);

  list.Add(nullptr);
  list.FreeItem(nullptr);  // removes the nil entry, frees nothing
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(freed, std::vector<int>{9});
}

TEST(ObjectList, FreeAtOutsideTheListRaisesAndFreesNothing) {
  std::vector<int> freed;
  TObjectList list;
  list.Add(new Tracked(1, freed));
  list.Add(new Tracked(2, freed));
  // With two items the valid indices are 0 and 1, so 2 is the first one outside.
  EXPECT_THROW(list.FreeAt(2), EListError);
  EXPECT_THROW(list.FreeAt(-1), EListError);
  EXPECT_TRUE(freed.empty());
  list.FreeAt(0);
  EXPECT_EQ(freed, std::vector<int>{1});
  EXPECT_EQ(list.Count(), 1);
}

TEST(ObjectList, ClearHandsItemsBackWhileFreeAllFreesThem) {
  std::vector<int> freed;
  // These live on the stack, so the list must not delete them. They are declared after the log,
  // which therefore still exists when they are destroyed.
  Tracked a(1, freed), b(2, freed), c(3, freed);
  {
    TObjectList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
  }
  EXPECT_TRUE(freed.empty());

  TObjectList owner;
  for (int v : {4, 5, 6}) owner.Add(new Tracked(v, freed));
  owner.FreeAll();
  EXPECT_EQ(owner.Count(), 0);
  EXPECT_EQ(freed, (std::vector<int>{6, 5, 4}));
}

TEST(IntegerList, MinimumAndMaximumStartValues) {
  TIntegerList list;
  EXPECT_EQ(list.MinimumValue(), 2147483647);
  // The maximum starts one above the smallest int, so the item -2147483648 added next does not
  // replace it.
  EXPECT_EQ(list.MaximumValue(), -2147483647);
  list.Add(new TInteger(-2147483647 - 1));
  EXPECT_EQ(list.MaximumValue(), -2147483647);
  EXPECT_EQ(list.MinimumValue(), -2147483647 - 1);
  list.Add(new TInteger(7));
  EXPECT_EQ(list.MaximumValue(), 7);
  EXPECT_EQ(list.GetValue(1), 7);
  EXPECT_THROW(list.GetValue(2), EListError);
}

TEST(ExtendedList, Statistics) {
  TExtendedList list;
  EXPECT_EQ(list.MinimumValue(), 1e30L);
  EXPECT_EQ(list.MaximumValue(), -1e30L);
  EXPECT_EQ(list.Average(), 0.0L);
  EXPECT_EQ(list.Stdeviation(), 0.0L);

  list.Add(new TExtended(2e30L));
  EXPECT_EQ(list.MinimumValue(), 1e30L);  // values above the start value never replace it
  // A single item has no spread to divide by n - 1 = 0; the result is 0.
  EXPECT_EQ(list.Stdeviation(), 0.0L);

  TExtendedList four;
  for (int v : {1, 2, 3, 4}) four.Add(new TExtended(v));
  EXPECT_EQ(four.Average(), 2.5L);
  // The mean is 2.5, the squared distances 2.25 + 0.25 + 0.25 + 2.25 = 5, and dividing by n - 1 =
  // 3 gives the variance 5/3.
  EXPECT_NEAR(static_cast<double>(four.Stdeviation()), std::sqrt(5.0 / 3.0), 1e-15);
}

TEST(TypedLists, AssignMakesADeepCopy) {
  TIntegerList source;
  source.Add(new TInteger(1));
  source.Add(new TInteger(2));
  TIntegerList copy;
  // Assign replaces the content: this 99 must be gone, leaving a count of 2, not 3.
  copy.Add(new TInteger(99));
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 2);
  copy.GetItem(0)->FValue = 42;
  EXPECT_EQ(source.GetValue(0), 1);
  EXPECT_NE(copy.GetItem(1), source.GetItem(1));

  TExtendedList ext;
  ext.Add(new TExtended(1.5L));
  ext.Assign(ext);  // frees its own boxes first, so nothing is left to copy
  EXPECT_EQ(ext.Count(), 0);
}

}  // namespace
