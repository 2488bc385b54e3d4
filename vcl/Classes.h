// The foundation of the widget layer: components that own what they create, class names
// for the translation rules, string lists, geometry, events as bound methods.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ZKList.h"

using Word = std::uint16_t;

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  TPoint Center() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
  bool operator==(const TRect&) const = default;
};

// Shift state of an input event: a set of these flags.
enum TShiftFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
using TShiftState = unsigned;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual key codes (the values of the Win32 VK_ codes).
inline constexpr Word vkBack = 8, vkTab = 9, vkReturn = 13, vkEscape = 27, vkSpace = 32, vkEnd = 35, vkHome = 36,
                      vkLeft = 37, vkUp = 38, vkRight = 39, vkDown = 40, vkInsert = 45, vkDelete = 46, vkF2 = 113;

// The result a modal form ends with.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                              mrNo = 7;

// An operation the layer cannot carry out in the current state.
class EInvalidOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Events are bound methods: a std::function holding an object's member function (or any
// callable). The user of a control may replace a handler the control installed itself.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Binds a member function to an object, for assigning it to an event.
template <class C, class R, class... A>
std::function<R(A...)> bind_method(C* object, R (C::*method)(A...)) {
  return [object, method](A... args) -> R { return (object->*method)(std::forward<A>(args)...); };
}

// A class's name and its parent's information, so that rules may name a class and apply
// to every class derived from it.
struct TClassInfo {
  const char* Name;
  const TClassInfo* Parent;
};

// Declares a class's information; put it first in the class body.
#define VCL_CLASS(Name, ParentClass)                                     \
 public:                                                                 \
  static const TClassInfo& StaticClass() {                               \
    static const TClassInfo info{#Name, &ParentClass::StaticClass()};    \
    return info;                                                         \
  }                                                                      \
  const TClassInfo& ClassType() const override { return StaticClass(); } \
                                                                         \
 private:

// An ordered list of texts that tells its holder about changes.
class TStrings {
 public:
  TStrings() = default;
  explicit TStrings(std::function<void()> on_change) : on_change_(std::move(on_change)) {}
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EListError for an index outside 0..Count-1.
  const std::string& Get(int index) const;
  const std::string& operator[](int index) const { return Get(index); }
  void Put(int index, std::string text);
  int Add(std::string text);
  void Insert(int index, std::string text);
  void Delete(int index);
  void Clear();
  int IndexOf(std::string_view text) const;
  void Assign(std::vector<std::string> texts);
  const std::vector<std::string>& Items() const { return items_; }
  // Every line followed by CR LF.
  std::string Text() const;
  // Lines end at CR LF, CR or LF.
  void SetText(std::string_view text);

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  void changed() {
    if (on_change_) on_change_();
  }
  std::vector<std::string> items_;
  std::function<void()> on_change_;
};

enum TOperation { opInsert, opRemove };

// A text property of a component as translation sees it: one text, or the lines of a list.
struct TTextProperty {
  const char* Name;
  std::function<std::vector<std::string>()> Get;
  std::function<void(const std::vector<std::string>&)> Set;
};

// The root of everything the layer builds. A component owns the components created with it
// as their owner and frees them, the last created first, when it is freed itself.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassType() const { return StaticClass(); }
  std::string ClassName() const { return ClassType().Name; }
  // Whether this object's class is class_name or derives from it.
  bool InheritsFrom(std::string_view class_name) const;

  std::string Name;
  int Tag = 0;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
  // The owned component of that name (compared case-insensitively), or nullptr.
  TComponent* FindComponent(std::string_view name) const;
  // Moves a component into this component's ownership.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  // Asks to be told (through Notification) when `component` is freed.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Called once after the component's properties have been applied as a form
  // description would apply them (see finish_loading).
  virtual void Loaded() {}
  // The component's text properties, for translation.
  virtual void GetTextProperties(std::vector<TTextProperty>& properties) {}

 protected:
  virtual void Notification(TComponent* component, TOperation operation) {}

 private:
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> notify_;  // told when this one goes, and tell this one
  bool destroying_ = false;
};

// Calls Loaded on root and then on every component it owns, directly or through owned
// components, in creation order: what the end of reading a form description does.
void finish_loading(TComponent& root);

// Whether a component still exists (for references that may outlive their target).
bool component_alive(const TComponent* component);
