// Owning object lists and typed lists of boxed integers and extended numbers.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <vector>

// The common root of the objects that lists own.
class TObject {
 public:
  virtual ~TObject() = default;
};

// Raised for an index outside 0..Count-1.
class EListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// An ordered list of object references (nullptr allowed) that owns nothing itself.
class TList {
 public:
  TList() = default;
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;
  virtual ~TList() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  int Add(TObject* item);
  void Insert(int index, TObject* item);
  TObject* Get(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)];
  }
  void Put(int index, TObject* item);
  int IndexOf(const TObject* item) const;
  // Removes the first occurrence of item; its former index, or -1.
  int Remove(const TObject* item);
  // Removes the item at index without freeing it.
  void Delete(int index);
  void Exchange(int index1, int index2);
  // Empties the list without freeing anything.
  virtual void Clear() { items_.clear(); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 protected:
  [[noreturn]] virtual void Error(int index) const;
  void CheckIndex(int index) const {
    if (index < 0 || index >= Count()) Error(index);
  }

 private:
  std::vector<TObject*> items_;
};

// A list that owns its items: freeing the list frees them, the last one first.
class TObjectList : public TList {
 public:
  ~TObjectList() override { FreeAll(); }

  // Removes the first occurrence of item (if held) and frees item, also when not held.
  // nullptr removes the first nil entry and frees nothing.
  virtual void FreeItem(TObject* item);
  // Frees the item at index through FreeItem; an index error changes nothing.
  virtual void FreeAt(int index);
  // Frees the items from the last to the first, then empties the list.
  virtual void FreeAll();

  template <class T>
  T* ItemAs(int index) const {
    return static_cast<T*>(Get(index));
  }
};

class TInteger : public TObject {
 public:
  explicit TInteger(std::int32_t value) : FValue(value) {}
  std::int32_t FValue;
};

class TExtended : public TObject {
 public:
  explicit TExtended(long double value) : FValue(value) {}
  long double FValue;
};

class TIntegerList : public TObjectList {
 public:
  TInteger* GetItem(int index) const { return ItemAs<TInteger>(index); }
  std::int32_t GetValue(int index) const { return GetItem(index)->FValue; }
  // Makes this list a deep copy of source.
  void Assign(const TIntegerList& source);
  std::int32_t MinimumValue() const;
  std::int32_t MaximumValue() const;
};

class TExtendedList : public TObjectList {
 public:
  TExtended* GetItem(int index) const { return ItemAs<TExtended>(index); }
  long double GetValue(int index) const { return GetItem(index)->FValue; }
  void Assign(const TExtendedList& source);
  long double MinimumValue() const;
  long double MaximumValue() const;
  long double Average() const;
  // The sample standard deviation; 0 with fewer than two items.
  long double Stdeviation() const;
};
