/*
 * Keeps ordered lists of TObject pointers and builds boxed number lists with simple statistics on
 * top. TList only stores pointers and reports a bad index by throwing EListError through Error,
 * while TObjectList adds deletion over the same storage. The typed lists read their numbers
 * through GetValue, which dereferences the stored item, so they must hold no nullptr when values
 * are read.
 */
#include "common/ZKList.h"

#include <cmath>
#include <string>
#include <utility>

int TList::Add(TObject* item) {
  items_.push_back(item);
  return Count() - 1;
}

void TList::Insert(int index, TObject* item) {
  // An index equal to Count() is valid here and appends; CheckIndex would refuse it, so the range
  // is tested separately.
  if (index < 0 || index > Count()) Error(index);
  items_.insert(items_.begin() + index, item);
}

void TList::Put(int index, TObject* item) {
  CheckIndex(index);
  items_[static_cast<std::size_t>(index)] = item;
}

int TList::IndexOf(const TObject* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == item) return static_cast<int>(i);
  }
  return -1;
}

int TList::Remove(const TObject* item) {
  int index = IndexOf(item);
  if (index >= 0) items_.erase(items_.begin() + index);
  return index;
}

void TList::Delete(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
}

void TList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
}

void TList::Error(int index) const { throw EListError("List index out of bounds (" + std::to_string(index) + ")"); }

void TObjectList::FreeItem(TObject* item) {
  // Taken out before the delete, so the list does not keep a pointer to a freed object.
  Remove(item);
  delete item;
}

void TObjectList::FreeAt(int index) { FreeItem(Get(index)); }

void TObjectList::FreeAll() {
  for (int i = Count() - 1; i >= 0; --i) delete Get(i);
  Clear();
}

// Boxes a new TInteger for each value, so the lists share no items. The source must be another
// list, because FreeAll empties this one before source is read.
void TIntegerList::Assign(const TIntegerList& source) {
  FreeAll();
  for (int i = 0; i < source.Count(); ++i) Add(new TInteger(source.GetValue(i)));
}

std::int32_t TIntegerList::MinimumValue() const {
  // The start value is the largest 32-bit integer, which is also the result for an empty list.
  std::int32_t result = 2147483647;
  for (int i = 0; i < Count(); ++i) {
    if (GetValue(i) < result) result = GetValue(i);
  }
  return result;
}

std::int32_t TIntegerList::MaximumValue() const {
  std::int32_t result = -2147483647;
  for (int i = 0; i < Count(); ++i) {
    if (GetValue(i) > result) result = GetValue(i);
  }
  return result;
}

void TExtendedList::Assign(const TExtendedList& source) {
  FreeAll();
  for (int i = 0; i < source.Count(); ++i) Add(new TExtended(source.GetValue(i)));
}

long double TExtendedList::MinimumValue() const {
  long double result = 1e30L;
  for (int i = 0; i < Count(); ++i) {
    if (GetValue(i) < result) result = GetValue(i);
  }
  return result;
}

long double TExtendedList::MaximumValue() const {
  long double result = -1e30L;
  for (int i = 0; i < Count(); ++i) {
    if (GetValue(i) > result) result = GetValue(i);
  }
  return result;
}

long double TExtendedList::Average() const {
  if (Count() == 0) return 0.0L;
  long double sum = 0.0L;
  for (int i = 0; i < Count(); ++i) sum += GetValue(i);
  return sum / Count();
}

// Divides the squared deviations by Count() - 1: for 2, 4 and 6 the average is 4, the sum is 8, 8
// / 2 is 4, and the result is 2.
long double TExtendedList::Stdeviation() const {
  long double average = Average();
  if (Count() < 2) return 0.0L;
  long double sum = 0.0L;
  for (int i = 0; i < Count(); ++i) {
    long double d = GetValue(i) - average;
    sum += d * d;
  }
  return std::sqrt(sum / (Count() - 1));
}
