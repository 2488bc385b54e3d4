// Menu items and popup menus built at run time.
#pragma once
#include <string>
#include <vector>

#include "vcl/Classes.h"

// One menu entry; a caption of "-" is a separator. An item may hold sub-items; freeing an
// item frees its sub-items.
class TMenuItem : public TComponent {
  VCL_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}
  ~TMenuItem() override;

  std::string Caption;
  std::string Hint;
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
  TNotifyEvent OnClick;

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  TMenuItem* Parent() const { return parent_; }
  int IndexOf(const TMenuItem* item) const;
  // Appends an item (taking it out of the item it was in).
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  // Takes the item at index out without freeing it.
  void Delete(int index);
  void Remove(TMenuItem* item);
  // Frees every sub-item, the last first.
  void Clear();
  bool IsLine() const { return Caption == "-"; }
  // Raises OnClick when the item is enabled.
  virtual void Click();

  void GetTextProperties(std::vector<TTextProperty>& properties) override;

 private:
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TPopupMenu : public TComponent {
  VCL_CLASS(TPopupMenu, TComponent)
 public:
  explicit TPopupMenu(TComponent* AOwner);

  // The menu's top-level items.
  TMenuItem* Items() const { return items_; }
  // Whether a right click on a control that names this menu opens it by itself.
  bool AutoPopup = true;
  TNotifyEvent OnPopup;
  // The control the menu last opened for (set when it opens automatically).
  TComponent* PopupComponent = nullptr;
  TPoint PopupPoint() const { return popup_point_; }

  // Raises OnPopup, then shows the menu at a screen point. The chosen item's click comes
  // from the backend.
  virtual void Popup(int X, int Y);

  // Whether a person can choose the item in this menu: an item of its own below the top one,
  // enabled, visible and no line.
  bool can_choose(const TMenuItem& item) const;

 private:
  TMenuItem* items_;
  TPoint popup_point_;
};
