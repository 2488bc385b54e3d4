/*
 * Implements the string list that reports its changes and the ownership tree of components. List
 * mutators edit first and then call the holder's callback, which therefore sees the new contents.
 * Components are linked by ownership and by mutual notify_ lists, and the destructor undoes both:
 * notices first, then the owned components, then its place in its owner. A set of live addresses
 * lets it skip pointers whose objects are gone.
 */
#include "vcl/Classes.h"

#include <algorithm>
#include <unordered_set>

#include "common/AsciiText.h"
#include "common/TreeText.h"

namespace {

// Never destroyed: components may still be freed while the module unloads, after the
// static objects are gone.
std::unordered_set<const TComponent*>& alive() {
  static auto* set = new std::unordered_set<const TComponent*>;
  return *set;
}

void erase_one(std::vector<TComponent*>& v, const TComponent* c) {
  auto it = std::find(v.begin(), v.end(), c);
  if (it != v.end()) v.erase(it);
}

}  // namespace

// ---- TStrings

const std::string& TStrings::Get(int index) const {
  if (index < 0 || index >= Count()) throw EListError("list index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

void TStrings::Put(int index, std::string text) {
  // Called only for its range check, which throws before anything is changed.
  Get(index);
  items_[static_cast<std::size_t>(index)] = std::move(text);
  changed();
}

int TStrings::Add(std::string text) {
  items_.push_back(std::move(text));
  changed();
  return Count() - 1;
}

void TStrings::Insert(int index, std::string text) {
  // Count itself is allowed here: with 3 items, index 3 appends.
  if (index < 0 || index > Count()) throw EListError("list index out of bounds (" + std::to_string(index) + ")");
  items_.insert(items_.begin() + index, std::move(text));
  changed();
}

void TStrings::Delete(int index) {
  Get(index);
  items_.erase(items_.begin() + index);
  changed();
}

void TStrings::Clear() {
  items_.clear();
  changed();
}

int TStrings::IndexOf(std::string_view text) const {
  for (int i = 0; i < Count(); ++i) {
    if (same_text(items_[static_cast<std::size_t>(i)], text)) return i;
  }
  return -1;
}

void TStrings::Assign(std::vector<std::string> texts) {
  items_ = std::move(texts);
  changed();
}

std::string TStrings::Text() const { return join_lines_crlf(items_); }

void TStrings::SetText(std::string_view text) { Assign(split_text_lines(text)); }

// ---- TComponent

const TClassInfo& TComponent::StaticClass() {
  static const TClassInfo info{"TComponent", nullptr};
  return info;
}

TComponent::TComponent(TComponent* AOwner) {
  alive().insert(this);
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  // Those that asked to hear of this one's end, and those this one asked about.
  std::vector<TComponent*> notify = std::move(notify_);
  // The list was moved out because a handler may change notify_, and each entry is tested because
  // an earlier handler may have freed it. The derived parts of this object are already destroyed,
  // so receivers can use the pointer only as a TComponent.
  for (TComponent* other : notify) {
    if (!component_alive(other)) continue;
    erase_one(other->notify_, this);
    if (!other->destroying_) other->Notification(this, opRemove);
  }
  while (!components_.empty()) {
    // Unlinking before the delete keeps the child's destructor from calling back into this list,
    // which is read afresh each round because one deletion may remove others.
    TComponent* last = components_.back();
    components_.pop_back();
    last->owner_ = nullptr;
    delete last;
  }
  if (owner_) owner_->RemoveComponent(this);
  alive().erase(this);
}

bool TComponent::InheritsFrom(std::string_view class_name) const {
  for (const TClassInfo* info = &ClassType(); info; info = info->Parent) {
    if (same_text(info->Name, class_name)) return true;
  }
  return false;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_) {
    if (same_text(c->Name, name)) return c;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  // A component already owned here is removed and appended again, which moves it to the front of
  // the freeing order.
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* component) {
  erase_one(components_, component);
  component->owner_ = nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(notify_.begin(), notify_.end(), component) == notify_.end()) notify_.push_back(component);
  // The link is kept on both sides so that whichever dies first can erase itself from the other's
  // list.
  if (std::find(component->notify_.begin(), component->notify_.end(), this) == component->notify_.end()) {
    component->notify_.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  erase_one(notify_, component);
  erase_one(component->notify_, this);
}

void finish_loading(TComponent& root) {
  root.Loaded();
  // The count is read on each pass, so components that a Loaded call appends are visited too.
  for (int i = 0; i < root.ComponentCount(); ++i) finish_loading(*root.Components(i));
}

bool component_alive(const TComponent* component) { return component && alive().count(component) != 0; }
