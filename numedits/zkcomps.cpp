/*
 * Edit controls for whole and real numbers that check their text when the focus leaves. The exit
 * message leads to ValidateOnExit: good text goes to StoreTextValue, while bad text posts
 * WM_VALUEERROR to the control, brings back the stored number and asks for the focus again; the
 * message box opens when the posted message arrives. A right click shows the permitted range, in
 * the real edit through a menu that also offers unit conversions. These come from the global lists
 * ConvNames and ConvFactors, which InitNumericEdits creates and DoneNumericEdits frees.
 */
#include "numedits/zkcomps.h"

#include <clocale>
#include <cmath>
#include <cstdlib>

#include "common/IntText.h"
#include "common/ZKString.h"
#include "platform/message_box.h"
#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

// The two lists run in parallel: the name at index i belongs to the factor at index i. Both are
// null outside InitNumericEdits and DoneNumericEdits, and the menu code tests for that.
TStringList* ConvNames = nullptr;
TExtendedList* ConvFactors = nullptr;

// Frees earlier lists first, so a repeated call starts with empty ones and leaks nothing.
// DecimalSeparator is set to the point because read_edit_number accepts no other sign.
void InitNumericEdits() {
  DecimalSeparator = '.';
  DoneNumericEdits();
  ConvNames = new TStringList;
  ConvFactors = new TExtendedList;
}

// Resetting the pointers makes a second call harmless, as deleting null does nothing.
void DoneNumericEdits() {
  delete ConvNames;
  ConvNames = nullptr;
  delete ConvFactors;
  ConvFactors = nullptr;
}

namespace {

// Texts in the Windows ANSI code page.
constexpr const char* caption_error = "Fehler";
// A hex escape takes in every hex digit that follows it; here an "s" ends it. A text that goes on
// with 0-9 or a-f would have to be split into two literals.
constexpr const char* caption_range = "Zul\xE4ssiger Wertebereich";
constexpr const char* range_heading = "Zul\xE4ssiger Wertebereich:\n\r";
constexpr const char* range_from = "von: ";
constexpr const char* range_to = "bis: ";
constexpr const char* range_none = "keine Einschr\xE4nkungen";
constexpr const char* range_zero = "\r\n(Wert 0 nicht erlaubt)";

// String-library text numbers.
constexpr int text_error_caption = 1002;
constexpr int text_range_heading = 1011;
constexpr int text_range_from = 1316;
constexpr int text_range_to = 1317;
constexpr int text_range_none = 1551;
constexpr int text_zero_rule = 1552;  // the check messages are 1552 + code

const char* check_text(int code) {
  switch (code) {
    case 1:
      return "Falsches Zahlenformat";
    case 2:
      return "Zahlenwert zu gro\xDF";
    case 3:
      return "Zahlenwert zu klein";
    default:
      return "Zahlenwert 0 nicht erlaubt";
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Returns 0 for a good text, 1 for no number, 2 for too large, 3 for too small and 4 for a
// forbidden zero. Bounds of 0 and 0 mean no range at all.
template <class T>
int check(const std::string& text, T min, T max, bool zero_allowed) {
  std::optional<long double> v = read_edit_number(text);
  if (!v) return 1;
  int code = 0;
  if (!(min == 0 && max == 0)) {
    if (*v > static_cast<long double>(max)) code = 2;
    if (*v < static_cast<long double>(min)) code = 3;
  }
  // The range goes first: with bounds 5 and 10 a forbidden 0 is reported as 3, not 4.
  if (code == 0 && !zero_allowed && *v == 0) code = 4;
  return code;
}

// Shows the rejection of a posted WM_VALUEERROR.
void show_check_message(std::intptr_t code) {
  // The code arrives as a message parameter, so values outside 1 to 4 are ignored; check_text
  // relies on this, as its default stands for 4.
  if (code < 1 || code > 4) return;
  if (StringLibHandle) {
    ResMessageBox(text_zero_rule + static_cast<int>(code), text_error_caption, platform::mb_iconwarning);
  } else {
    message_box_unowned(check_text(static_cast<int>(code)), caption_error,
                        platform::mb_taskmodal | platform::mb_iconwarning);
  }
}

// The range box of either control, with the bounds already written as text. The texts are
// composed whole, however long the string library's texts or the numbers are.
void show_range_box(TWinControl& edit, bool has_range, const std::string& low, const std::string& high,
                    bool zero_allowed) {
  // Without the string library the built-in German texts are used and the box has no owner; with
  // it, the texts come by number and the edit's parent owns the box.
  if (!StringLibHandle) {
    std::string text = range_heading;
    text += has_range ? range_from + low + "\n\r" + range_to + high : std::string(range_none);
    if (!zero_allowed) text += range_zero;
    message_box_unowned(text, caption_range, platform::mb_taskmodal | platform::mb_iconwarning);
    return;
  }
  std::string text = ResText(text_range_heading) + ":" + "\n\r";
  text +=
      has_range ? ResText(text_range_from) + low + "\n\r" + ResText(text_range_to) + high : ResText(text_range_none);
  const std::string caption = ResText(text_range_heading);
  if (!zero_allowed) text += "\r\n" + ResText(text_zero_rule);
  const WindowHandle owner = edit.Parent() ? edit.Parent()->Handle() : 0;
  message_box_owned(owner, text, caption, platform::mb_iconwarning);
}

}  // namespace

// Accepts leading blanks, one sign, digits with at most one point, and an exponent with at least
// one digit. Anything left over, even a trailing blank, makes the whole text invalid.
std::optional<long double> read_edit_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  std::string whole, fraction, exponent;
  bool point = false;
  while (i < text.size() && (is_digit(text[i]) || (text[i] == '.' && !point))) {
    if (text[i] == '.') {
      point = true;
    } else {
      (point ? fraction : whole) += text[i];
    }
    ++i;
  }
  bool has_exponent = false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    has_exponent = true;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
    const std::size_t digits = i;
    while (i < text.size() && is_digit(text[i])) exponent += text[i++];
    if (i == digits) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  const bool has_digits = !whole.empty() || !fraction.empty();
  // An empty text or a lone sign is no number, but "." and "E5" count as zero.
  if (!has_digits && !point && !has_exponent) return std::nullopt;
  // At this point number holds the minus sign or nothing.
  if (!has_digits) return number.empty() ? 0.0L : -0.0L;
  // strtold rounds correctly on both builds (the mingw from_chars goes through double); it
  // takes the C library's decimal point, so the text is handed over with that one.
  const std::lconv* conv = std::localeconv();
  const char point_char = conv && conv->decimal_point && conv->decimal_point[0] ? conv->decimal_point[0] : '.';
  // Missing parts are filled with 0: "-.5E3" is handed over as "-0.5e3" when the C library's point
  // is ".".
  number += (whole.empty() ? "0" : whole) + point_char + (fraction.empty() ? "0" : fraction);
  if (has_exponent) number += "e" + exponent;
  // Too large or too small for the format: infinity or zero, with the sign.
  return std::strtold(number.c_str(), nullptr);
}

// ---- TNumericEdit

bool TNumericEdit::ValidateOnExit() {
  // The user cannot correct a read-only text, so it is not checked.
  if (ReadOnly) return true;
  const int code = CheckValue();
  if (code > 0) {
    // Posted, not sent, so the box opens after this exit has been handled. The code travels along
    // because ShowStoredValue replaces the rejected text right away.
    PostMessage(Handle(), WM_VALUEERROR, 0, code);
    ShowStoredValue();
    // A control hidden or disabled meanwhile cannot take the focus back; it keeps the
    // restored number.
    if (CanFocus()) SetFocus();
    return false;
  }
  StoreTextValue();
  return true;
}

// A key that cannot belong to the number is dropped (with the default beep).
void TNumericEdit::KeyPress(char& Key) {
  // Judges single characters only: "1-2" can be typed and is caught by CheckValue on exit.
  if (!IsValidChar(Key)) {
    Key = 0;
    if (Beep) platform::message_beep();
    return;
  }
  TEdit::KeyPress(Key);
}

void TNumericEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case cm_exit:
      CMExit(Message);
      return;
    case WM_VALUEERROR:
      WMValueError(Message);
      return;
    default:
      TEdit::WndProc(Message);
  }
}

void TNumericEdit::CMExit(TMessage& Message) {
  // The base class handles the exit first, so that SetFocus in ValidateOnExit comes after its
  // work.
  TEdit::WndProc(Message);
  ValidateOnExit();
}

void TNumericEdit::WMValueError(TMessage& Message) { show_check_message(Message.LParam); }

// ---- TIntegerEdit

TIntegerEdit::TIntegerEdit(TComponent* AOwner) : TNumericEdit(AOwner) {
  TEdit::SetText("0");
  OnMouseDown = bind_method(this, &TIntegerEdit::RangeMouseDown);
}

// Reads the text afresh and keeps the last good number if it does not parse or is out of range:
// with 7 stored and bounds 1 to 10, the text "50" returns 7. The zero rule is left to CheckValue.
std::int32_t TIntegerEdit::GetValue() {
  if (std::optional<std::int32_t> n = parse_int(Text())) {
    if ((MinValue == 0 && MaxValue == 0) || (MinValue <= *n && *n <= MaxValue)) StoredValue = *n;
  }
  return StoredValue;
}

// Stores V without a range check. Blanks are trimmed before the text is set, so the control sees
// one change.
void TIntegerEdit::SetValue(std::int32_t V) {
  StoredValue = V;
  const std::string text = ::Format(Format, {V});
  SetText(NoBlanks ? trim_blanks(text) : text);
}

int TIntegerEdit::CheckValue() const { return check(Text(), MinValue, MaxValue, IsZeroAllowed); }

// Key 8 is backspace, which arrives as a character and has to pass for corrections to be possible.
bool TIntegerEdit::IsValidChar(char Key) const { return Key == 8 || Key == '+' || Key == '-' || is_digit(Key); }

void TIntegerEdit::RangeMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  // A negative Tag turns the right-click help off, here and in TRealEdit.
  if (Button != mbRight || ReadOnly || Tag < 0) return;
  show_range_box(*this, MinValue != 0 || MaxValue != 0, std::to_string(MinValue), std::to_string(MaxValue),
                 IsZeroAllowed);
}

// ---- TRealEdit

TRealEdit::TRealEdit(TComponent* AOwner) : TNumericEdit(AOwner) {
  TEdit::SetText("0.00");
  OnMouseDown = bind_method(this, &TRealEdit::PopupMouseDown);
}

long double TRealEdit::GetValue() {
  if (std::optional<long double> n = read_edit_number(Text())) {
    if ((MinValue == 0 && MaxValue == 0) || (MinValue <= *n && *n <= MaxValue)) StoredValue = *n;
  }
  return StoredValue;
}

// GetValue reads the text back, so digits the format cuts are lost: with two decimals, 1.239 shows
// as 1.24 and the next GetValue stores 1.24. The word "default" in any letter case selects the
// general notation.
void TRealEdit::SetValue(long double V) {
  StoredValue = V;
  std::string upper = Format;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  // The formatted text goes in first and is trimmed in place afterwards (two changes of the
  // text when the format pads it).
  SetText(upper == "DEFAULT" ? FloatToStrDefault(V) : ::Format(Format, {V}));
  if (NoBlanks) SetText(trim_blanks(Text()));
}

int TRealEdit::CheckValue() const { return check(Text(), MinValue, MaxValue, IsZeroAllowed); }

bool TRealEdit::IsValidChar(char Key) const {
  return Key == 8 || Key == '+' || Key == '-' || is_digit(Key) || Key == '.' || Key == 'E' || Key == 'e';
}

void TRealEdit::Loaded() {
  // Tag and ReadOnly have their values from the form by now, which the constructor could not know.
  TNumericEdit::Loaded();
  if (Tag >= 0 && !ReadOnly) create_menu();
}

void TRealEdit::create_menu() {
  menu_ = new TPopupMenu(this);
  SetPopupMenu(menu_);
  // PopupMouseDown fills the menu and opens it itself, so it must not open on its own.
  menu_->AutoPopup = false;
}

// Tag tells ConvertClick what to do: its size is the 1-based place in the lists, its sign the
// direction, and 0 is left to entries that convert nothing.
void TRealEdit::AddItem(const std::string& Caption, int Tag, TNotifyEvent OnClick) {
  auto* item = new TMenuItem(this);
  item->Caption = Caption;
  item->Tag = Tag;
  item->OnClick = std::move(OnClick);
  menu_->Items()->Add(item);
}

void TRealEdit::PopupMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbRight || ReadOnly || Tag < 0) return;
  // A control that was not loaded (or was made editable later) makes its menu now.
  if (!component_alive(menu_)) create_menu();
  // The entries are rebuilt on each right click, so changes to ConvNames show up at once.
  TMenuItem* items = menu_->Items();
  // The items of the last right click go, the last first.
  while (items->Count() > 0) delete items->Items(items->Count() - 1);
  AddItem("Wertebereich...", 0, bind_method(this, &TRealEdit::RangeClick));
  AddItem("Kopieren", 0, bind_method(this, &TRealEdit::CopyClick));
  AddItem("Einf\xFCgen", 0, bind_method(this, &TRealEdit::PasteClick));
  const int n = ConvNames ? static_cast<int>(ConvNames->size()) : 0;
  if (n > 0) {
    AddItem("-", 0, nullptr);
    // The second name, for example, gets Tag 2 here and -2 in the loop below; both lead to the
    // factor at index 1.
    for (int i = 1; i <= n; ++i) AddItem("\xAB " + (*ConvNames)[i - 1], i, bind_method(this, &TRealEdit::ConvertClick));
    AddItem("-", 0, nullptr);
    for (int i = 1; i <= n; ++i)
      AddItem("\xBB " + (*ConvNames)[i - 1], -i, bind_method(this, &TRealEdit::ConvertClick));
  }
  const TPoint screen = ClientToScreen({X, Y});
  menu_->Popup(screen.X, screen.Y);
}

void TRealEdit::RangeClick(TObject*) {
  show_range_box(*this, MinValue != 0 || MaxValue != 0, FloatToStrDefault(MinValue), FloatToStrDefault(MaxValue),
                 IsZeroAllowed);
}

void TRealEdit::CopyClick(TObject*) { CopyToClipboard(); }

void TRealEdit::PasteClick(TObject*) { PasteFromClipboard(); }

void TRealEdit::ConvertClick(TObject* Sender) {
  // With a bad text GetValue would fall back to the stored number and convert that instead of what
  // the user sees.
  if (CheckValue() != 0) return;
  const auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item || item->Tag == 0 || !ConvFactors) return;
  const int k = item->Tag > 0 ? item->Tag : -item->Tag;
  // The menu is built from the names, so a name without a factor is ignored here.
  if (k > ConvFactors->Count()) return;
  const long double factor = ConvFactors->GetValue(k - 1);
  const long double value = GetValue();
  // With factor 25.4, a positive Tag turns 2 into 50.8 and a negative one turns 50.8 back into 2.
  // SetValue checks no bounds; a result outside them is rejected on exit.
  SetValue(item->Tag > 0 ? value * factor : value / factor);
}
