#include "vcl/Menus.h"

#include <algorithm>

#include "vcl/Backend.h"

TMenuItem::~TMenuItem() {
  if (parent_) parent_->Remove(this);
  while (!items_.empty()) {
    TMenuItem* last = items_.back();
    items_.pop_back();
    last->parent_ = nullptr;
    delete last;
  }
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this) return;
  if (item->parent_) item->parent_->Remove(item);
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Delete(int index) {
  TMenuItem* item = Items(index);
  items_.erase(items_.begin() + index);
  item->parent_ = nullptr;
}

void TMenuItem::Remove(TMenuItem* item) {
  int index = IndexOf(item);
  if (index >= 0) Delete(index);
}

void TMenuItem::Clear() {
  while (!items_.empty()) {
    TMenuItem* last = items_.back();
    items_.pop_back();
    last->parent_ = nullptr;
    delete last;
  }
}

void TMenuItem::Click() {
  if (Enabled && OnClick) OnClick(this);
}

void TMenuItem::GetTextProperties(std::vector<TTextProperty>& properties) {
  properties.push_back({"Caption", [this] { return std::vector<std::string>{Caption}; },
                        [this](const std::vector<std::string>& v) { Caption = v.empty() ? std::string() : v[0]; }});
  properties.push_back({"Hint", [this] { return std::vector<std::string>{Hint}; },
                        [this](const std::vector<std::string>& v) { Hint = v.empty() ? std::string() : v[0]; }});
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(this)) {}

void TPopupMenu::Popup(int X, int Y) {
  popup_point_ = {X, Y};
  if (OnPopup) OnPopup(this);
  vcl::backend().popup_menu(*this, {X, Y});
}

bool TPopupMenu::can_choose(const TMenuItem& item) const {
  const TMenuItem* top = &item;
  while (top->Parent()) top = top->Parent();
  return top == items_ && &item != items_ && item.Enabled && item.Visible && !item.IsLine();
}
