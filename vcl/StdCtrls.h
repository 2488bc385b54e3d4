// Labels, edits, memos, buttons, check boxes, radio buttons, group boxes, combo boxes.
#pragma once
#include <string>

#include "vcl/Controls.h"

// A caption painted on its parent. "&" marks the access key, which moves the focus to
// FocusControl. With AutoSize the label takes the size of its caption in its font whenever
// the caption changes once the label is loaded (finish_loading; the bounds a form is built
// with are the designed ones): without WordWrap its width and height (a right-aligned label
// keeps its right edge), with WordWrap its height at its width.
class TLabel : public TGraphicControl {
  VCL_CLASS(TLabel, TGraphicControl)
 public:
  explicit TLabel(TComponent* AOwner);
  TAlignment Alignment = taLeftJustify;
  bool AutoSize = true;
  bool WordWrap = false;
  bool Transparent = false;
  TWinControl* FocusControl = nullptr;

  void SetText(const std::string& text) override;
  void Loaded() override;
  // Applies AutoSize.
  void AdjustBounds();

 protected:
  const char* TextPropertyName() const override { return "Caption"; }

 private:
  bool loaded_ = false;
};

// A single-line edit. The text, selection and clipboard operations are the portable state;
// typed characters arrive through notify_char and, when not swallowed, the backend inserts
// them.
class TCustomEdit : public TWinControl {
  VCL_CLASS(TCustomEdit, TWinControl)
 public:
  explicit TCustomEdit(TComponent* AOwner);

  bool ReadOnly = false;
  int MaxLength = 0;  // 0: no limit
  // Selects the whole text when the focus enters other than by a mouse click.
  bool AutoSelect = true;
  bool Modified = false;
  TNotifyEvent OnChange;

  // Raises OnChange when the text changes; the caret goes to the start.
  void SetText(const std::string& text) override;
  int SelStart() const { return sel_start_; }
  void SetSelStart(int start);
  int SelLength() const { return sel_length_; }
  void SetSelLength(int length);
  std::string SelText() const;
  // Replaces the selection by text (whatever a key filter would say) and puts the caret
  // after it.
  void SetSelText(const std::string& text);
  void SelectAll();
  void ClearSelection() { SetSelText(""); }
  void CopyToClipboard();
  void CutToClipboard();
  // Replaces the selection by the clipboard's text; nothing when read-only.
  void PasteFromClipboard();

  bool TakesFocusOnClick() const override { return true; }

  // ---- What a backend reports: the native editor's text changed (the user typed, pasted
  // or deleted), with the caret or selection where the editor has it; OnChange follows.
  void notify_text_changed(const std::string& text, int sel_start, int sel_length);
  // The native editor moved its caret or selection.
  void notify_selection(int sel_start, int sel_length);

 protected:
  const char* TextPropertyName() const override { return "Text"; }
  void DoEnter() override;
  // Raises OnChange.
  virtual void Change();
  // Takes a text the native editor shows, without writing it back.
  virtual void take_native_text(const std::string& text);

 private:
  void clamp_selection();
  void selection_changed();
  int sel_start_ = 0;
  int sel_length_ = 0;
};

class TEdit : public TCustomEdit {
  VCL_CLASS(TEdit, TCustomEdit)
 public:
  using TCustomEdit::TCustomEdit;
};

// A multi-line edit; its text is its lines joined by CR LF.
class TMemo : public TCustomEdit {
  VCL_CLASS(TMemo, TCustomEdit)
 public:
  explicit TMemo(TComponent* AOwner);
  TStrings Lines;
  std::string GetText() const override;
  void SetText(const std::string& text) override;
  void Clear() { Lines.Clear(); }
  bool WantsReturns() const override { return true; }
  void GetTextProperties(std::vector<TTextProperty>& properties) override;

 protected:
  const char* TextPropertyName() const override { return nullptr; }
  void take_native_text(const std::string& text) override;
};

class TButton : public TWinControl {
  VCL_CLASS(TButton, TWinControl)
 public:
  explicit TButton(TComponent* AOwner);
  TModalResult ModalResult = mrNone;
  // Enter clicks the default button unless another button has the focus; Escape clicks
  // the cancel button.
  bool Default = false;
  bool Cancel = false;
  // Sets the form's modal result to this button's, then raises OnClick (which may set it
  // back).
  void Click() override;

 protected:
  const char* TextPropertyName() const override { return "Caption"; }
};

class TCheckBox : public TWinControl {
  VCL_CLASS(TCheckBox, TWinControl)
 public:
  explicit TCheckBox(TComponent* AOwner);
  TAlignment Alignment = taRightJustify;
  bool Checked() const { return checked_; }
  // A change raises OnClick.
  void SetChecked(bool checked);

 protected:
  const char* TextPropertyName() const override { return "Caption"; }

 private:
  bool checked_ = false;
};

// Radio buttons with the same parent form one group: checking one unchecks the others.
class TRadioButton : public TWinControl {
  VCL_CLASS(TRadioButton, TWinControl)
 public:
  explicit TRadioButton(TComponent* AOwner);
  bool Checked() const { return checked_; }
  // Checking raises OnClick and unchecks the group's other buttons.
  void SetChecked(bool checked);

 protected:
  const char* TextPropertyName() const override { return "Caption"; }

 private:
  bool checked_ = false;
};

class TGroupBox : public TWinControl {
  VCL_CLASS(TGroupBox, TWinControl)
 public:
  using TWinControl::TWinControl;

 protected:
  const char* TextPropertyName() const override { return "Caption"; }
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TComboBox : public TWinControl {
  VCL_CLASS(TComboBox, TWinControl)
 public:
  explicit TComboBox(TComponent* AOwner);

  TStrings Items;
  int DropDownCount = 8;
  TComboBoxStyle Style() const { return style_; }
  // A native window takes its kind of list only when it is made: a backend makes it anew.
  void SetStyle(TComboBoxStyle style);
  TNotifyEvent OnChange;

  int ItemIndex() const { return item_index_; }
  // An index that names no item leaves no item selected. Does not raise OnChange.
  void SetItemIndex(int index);
  void Clear();
  // The selected item's text in a drop-down list; the edited text otherwise.
  std::string GetText() const override;
  void SetText(const std::string& text) override;

  bool TakesFocusOnClick() const override { return true; }
  void GetTextProperties(std::vector<TTextProperty>& properties) override;

  // ---- What a backend reports: the user chose an item.
  void notify_select(int index);

 protected:
  virtual void Change();

 private:
  int item_index_ = -1;
  TComboBoxStyle style_ = csDropDown;
};
