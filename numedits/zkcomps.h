// Numeric edit controls: single-line edits for a 32-bit integer (TIntegerEdit) and an
// extended number (TRealEdit) with a permitted range, a zero rule, a display format and the
// last accepted number. They refuse keys that cannot belong to a number, check the text when
// the focus leaves, report a rejected text in a message box once the posted WM_VALUEERROR
// arrives, and show the permitted range on a right click. Their own texts are German; while
// the family's string library is loaded its numbered texts are shown instead.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/ZKList.h"
#include "common/ZKUtils.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

// Posted by a numeric edit to itself when it rejects its text: WParam 0, LParam the check
// code (1 to 4).
inline constexpr unsigned WM_VALUEERROR = 32521;

// The module-wide unit conversions of the TRealEdit popup menu: entry i of ConvFactors (never
// 0) is the factor of entry i of ConvNames. Created empty at module load, freed at unload.
extern TStringList* ConvNames;
extern TExtendedList* ConvFactors;

// Module start-up: the module's decimal separator becomes "."; the conversion lists are
// created empty. Module clean-up frees them.
void InitNumericEdits();
void DoneNumericEdits();

// The floating-point reading of both controls: blanks (character 32), an optional sign, a
// mantissa of digits with at most one ".", an optional exponent ("E" or "e", an optional
// sign, at least one digit); nothing after. A mantissa without digits reads as 0 when a
// point or an exponent stands in it. nullopt when the text is no such number.
std::optional<long double> read_edit_number(std::string_view text);

// What both numeric edits do alike: the key filter, the check on leaving the field and the
// message box of a rejected text once its posted WM_VALUEERROR arrives. Each edit says which
// keys it takes, how its text is checked, and how its number is stored and shown again.
class TNumericEdit : public TEdit {
 public:
  bool IsZeroAllowed = true;
  bool NoBlanks = true;
  bool Beep = true;

  // The check code of the text: 0 accepted, 1 no number, 2 above MaxValue, 3 below
  // MinValue, 4 zero while not allowed. Changes nothing.
  virtual int CheckValue() const = 0;
  // The check on leaving the field: a rejected text posts WM_VALUEERROR, shows the last
  // accepted number again and takes the focus back. True when accepted or read-only.
  bool ValidateOnExit();
  virtual bool IsValidChar(char Key) const = 0;

 protected:
  explicit TNumericEdit(TComponent* AOwner) : TEdit(AOwner) {}
  void KeyPress(char& Key) override;
  void WndProc(TMessage& Message) override;
  void CMExit(TMessage& Message);
  void WMValueError(TMessage& Message);
  // Shows the last accepted number again.
  virtual void ShowStoredValue() = 0;
  // Takes the number of the accepted text as the last accepted one.
  virtual void StoreTextValue() = 0;
};

class TIntegerEdit : public TNumericEdit {
  VCL_CLASS(TIntegerEdit, TEdit)
 public:
  explicit TIntegerEdit(TComponent* AOwner);

  std::int32_t MinValue = 0;
  std::int32_t MaxValue = 0;  // MinValue and MaxValue both 0: no range applies
  std::int32_t StoredValue = 0;
  std::string Format = "%3d";

  // Value: the number in the text when it is a whole number within the range, else the last
  // accepted one (which it then becomes).
  std::int32_t Value() { return GetValue(); }
  std::int32_t GetValue();
  // Stores V, without range or zero test, and shows it in Format.
  void SetValue(std::int32_t V);
  int CheckValue() const override;
  // Backspace, "+", "-" and the digits.
  bool IsValidChar(char Key) const override;
  // The OnMouseDown handler the constructor installs: the right button shows the range.
  void RangeMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

 protected:
  void ShowStoredValue() override { SetValue(StoredValue); }
  void StoreTextValue() override { StoredValue = GetValue(); }
};

class TRealEdit : public TNumericEdit {
  VCL_CLASS(TRealEdit, TEdit)
 public:
  explicit TRealEdit(TComponent* AOwner);

  long double MinValue = 0;
  long double MaxValue = 0;
  long double StoredValue = 0;
  std::string Format = "%16.10g";  // "DEFAULT" (any letter case): the product's number text

  long double Value() { return GetValue(); }
  long double GetValue();
  void SetValue(long double V);
  int CheckValue() const override;
  // Backspace, "+", "-", the digits, ".", "E" and "e".
  bool IsValidChar(char Key) const override;
  // After loading, an editable control with a tag of 0 or more gets its own popup menu,
  // which opens only through PopupMouseDown.
  void Loaded() override;
  // The OnMouseDown handler the constructor installs: the right button rebuilds the menu
  // (range, copy, paste, the conversions) and opens it at the click.
  void PopupMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void RangeClick(TObject* Sender);
  void CopyClick(TObject* Sender);
  void PasteClick(TObject* Sender);
  // Multiplies (tag k > 0) or divides (tag -k) the value by conversion factor k-1.
  void ConvertClick(TObject* Sender);

 protected:
  void ShowStoredValue() override { SetValue(StoredValue); }
  void StoreTextValue() override { StoredValue = GetValue(); }

 private:
  void AddItem(const std::string& Caption, int Tag, TNotifyEvent OnClick);
  void create_menu();
  TPopupMenu* menu_ = nullptr;  // the menu this control made; it never touches another
};
