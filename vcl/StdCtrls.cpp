#include "vcl/StdCtrls.h"

#include <algorithm>

#include "vcl/Backend.h"
#include "vcl/Clipbrd.h"
#include "vcl/Forms.h"
#include "vcl/detail.h"

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {}

void TLabel::SetText(const std::string& text) {
  if (text == GetText()) return;
  TGraphicControl::SetText(text);
  if (loaded_) AdjustBounds();
}

void TLabel::Loaded() {
  TGraphicControl::Loaded();
  loaded_ = true;
}

void TLabel::AdjustBounds() {
  if (!AutoSize) return;
  const TPoint size = vcl::backend().caption_extent(Font, GetText(), WordWrap ? Width() : 0);
  const int width = WordWrap ? Width() : size.X;
  const int left = Alignment == taRightJustify && !WordWrap ? Left() + Width() - width : Left();
  SetBounds(left, Top(), width, size.Y);
}

// ---- TCustomEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  TabStop = true;
  Color = clWindow;
}

void TCustomEdit::SetText(const std::string& text) {
  if (text == GetText()) return;
  TWinControl::SetText(text);
  sel_start_ = 0;
  sel_length_ = 0;
  Change();
}

void TCustomEdit::take_native_text(const std::string& text) {
  TWinControl::SetText(text);
  Change();
}

void TCustomEdit::notify_text_changed(const std::string& text, int sel_start, int sel_length) {
  Modified = true;
  sel_start_ = sel_start;
  sel_length_ = sel_length;
  if (text != GetText()) {
    take_native_text(text);
    if (!component_alive(this)) return;  // freed by its OnChange
  }
  clamp_selection();
}

void TCustomEdit::notify_selection(int sel_start, int sel_length) {
  sel_start_ = sel_start;
  sel_length_ = sel_length;
  clamp_selection();
}

void TCustomEdit::selection_changed() {
  if (vcl::Backend* b = vcl::detail::installed_backend()) b->edit_selection_changed(*this);
}

void TCustomEdit::DoEnter() {
  if (AutoSelect && !vcl::focusing_by_mouse() && !WantsReturns()) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::clamp_selection() {
  const int size = static_cast<int>(GetText().size());
  sel_start_ = std::clamp(sel_start_, 0, size);
  sel_length_ = std::clamp(sel_length_, 0, size - sel_start_);
}

void TCustomEdit::SetSelStart(int start) {
  sel_start_ = start;
  sel_length_ = 0;
  clamp_selection();
  selection_changed();
}

void TCustomEdit::SetSelLength(int length) {
  sel_length_ = length;
  clamp_selection();
  selection_changed();
}

std::string TCustomEdit::SelText() const {
  std::string text = GetText();
  return text.substr(static_cast<std::size_t>(sel_start_), static_cast<std::size_t>(sel_length_));
}

void TCustomEdit::SetSelText(const std::string& text) {
  clamp_selection();
  std::string whole = GetText();
  whole.replace(static_cast<std::size_t>(sel_start_), static_cast<std::size_t>(sel_length_), text);
  const int caret = sel_start_ + static_cast<int>(text.size());
  if (whole != GetText()) {
    TWinControl::SetText(whole);
    Change();
  }
  sel_start_ = caret;
  sel_length_ = 0;
  clamp_selection();
  selection_changed();
}

void TCustomEdit::SelectAll() {
  sel_start_ = 0;
  sel_length_ = static_cast<int>(GetText().size());
  selection_changed();
}

void TCustomEdit::CopyToClipboard() {
  if (sel_length_ > 0) Clipboard()->SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
  CopyToClipboard();
  if (!ReadOnly) ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (ReadOnly) return;
  SetSelText(Clipboard()->AsText());
}

// ---- TMemo

TMemo::TMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), Lines([this] {
        changed();
        Change();
      }) {}

std::string TMemo::GetText() const {
  std::string text;
  for (int i = 0; i < Lines.Count(); ++i) {
    if (i) text += "\r\n";
    text += Lines[i];
  }
  return text;
}

void TMemo::SetText(const std::string& text) {
  if (text == GetText()) return;
  Lines.SetText(text);
}

void TMemo::take_native_text(const std::string& text) { Lines.SetText(text); }

void TMemo::GetTextProperties(std::vector<TTextProperty>& properties) {
  TCustomEdit::GetTextProperties(properties);
  properties.push_back(
      {"Lines", [this] { return Lines.Items(); }, [this](const std::vector<std::string>& v) { Lines.Assign(v); }});
}

// ---- buttons

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) { TabStop = true; }

void TButton::Click() {
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
  TWinControl::Click();
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) { TabStop = true; }

void TCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  changed();
  Click();
}

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) { TabStop = true; }

void TRadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  changed();
  if (!checked) return;
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i));
      if (other && other != this) other->SetChecked(false);
    }
  }
  Click();
}

// ---- TComboBox

TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner), Items([this] {
        if (item_index_ >= Items.Count()) item_index_ = -1;
        changed();
      }) {
  TabStop = true;
  Color = clWindow;
}

void TComboBox::SetItemIndex(int index) {
  if (index < 0 || index >= Items.Count()) index = -1;
  if (index == item_index_) return;
  item_index_ = index;
  if (index >= 0) text_ = Items[index];
  changed();
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  changed();
}

void TComboBox::Clear() {
  Items.Clear();
  item_index_ = -1;
  text_.clear();
  changed();
}

std::string TComboBox::GetText() const {
  if (style_ == csDropDownList) return item_index_ >= 0 ? Items[item_index_] : std::string();
  return text_;
}

void TComboBox::SetText(const std::string& text) {
  if (style_ == csDropDownList) {
    SetItemIndex(Items.IndexOf(text));
  } else {
    TWinControl::SetText(text);
  }
}

void TComboBox::GetTextProperties(std::vector<TTextProperty>& properties) {
  TWinControl::GetTextProperties(properties);
  properties.push_back({"Items", [this] { return Items.Items(); },
                        [this](const std::vector<std::string>& v) {
                          const int index = item_index_;
                          Items.Assign(v);
                          SetItemIndex(index);
                        }});
}

void TComboBox::notify_select(int index) {
  SetItemIndex(index);
  Change();
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}
