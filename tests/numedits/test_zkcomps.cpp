// The numeric edits without the string library, driven as a user drives them.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "common/ZKString.h"
#include "edit_fixture.h"
#include "tests/support/comma_locale.h"
#include "vcl/SysUtils.h"

namespace {

using Edits = EditFixture;

constexpr unsigned warning_task_modal = 0x2030;

TEST(EditNumberReading, FollowsTheEditSyntax) {
  struct Case {
    const char* text;
    bool ok;
    long double value;
  } cases[] = {
      {"12", true, 12},       {"  -1.5", true, -1.5}, {"+2.5e2", true, 250},
      {"1E-3", true, 0.001L}, {".", true, 0},         {"E5", true, 0},
      {"5.", true, 5},        {".25", true, 0.25},    {"", false, 0},
      {"   ", false, 0},      {"+", false, 0},        {"-", false, 0},
      {"1 ", false, 0},       {"1.2.3", false, 0},    {"e", false, 0},
      {"1e", false, 0},       {"1e+", false, 0},      {"1,5", false, 0},
      {"\t1", false, 0},      {"0x10", false, 0},     {"1e99999", true, HUGE_VALL},
  };
  for (const Case& c : cases) {
    std::optional<long double> v = read_edit_number(c.text);
    EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
    if (v && c.ok) {
      EXPECT_EQ(*v, c.value) << '"' << c.text << '"';
    }
  }
}

// A host may have set a C library locale whose decimal point is ",": the reading still takes
// ".", and only ".".
TEST(EditNumberReading, TakesThePointWhateverTheLocale) {
  std::optional<long double> point, decimal_comma, exponent;
  {
    const test_support::CommaLocale comma;
    ASSERT_NE(comma.name(), nullptr) << "no locale with a decimal comma (scripts/setup.sh makes one)";
    point = read_edit_number("1.5");
    decimal_comma = read_edit_number("1,5");
    exponent = read_edit_number("-2.25e1");
  }
  EXPECT_EQ(point, 1.5L);
  EXPECT_EQ(decimal_comma, std::nullopt);
  EXPECT_EQ(exponent, -22.5L);
}

// Each typed key goes through the filter: refused keys never reach the field or OnKeyPress.
TEST_F(Edits, KeyFilterRefusesWhatCannotBelongToANumber) {
  auto* integer = make_edit<TIntegerEdit>(0, 0);
  auto* real = make_edit<TRealEdit>(0, 0);
  std::string seen;
  integer->OnKeyPress = real->OnKeyPress = [&](TObject*, char& key) { seen += key; };

  struct Case {
    TWinControl* edit;
    const char* keys;
    const char* text;  // after typing over "0"
    int beeps;
  } cases[] = {
      {integer, "12a3", "123", 1}, {integer, "1.5", "15", 1},    {integer, "2E3", "23", 1},
      {integer, "-4,", "-4", 1},   {integer, "+7\x16", "+7", 1}, {real, "1.5E-3", "1.5E-3", 0},
      {real, "2e3x", "2e3", 1},    {real, "1,5", "15", 1},       {real, "\x03\x16\x18", "", 3},
  };
  for (const Case& c : cases) {
    const int before = input().beeps();
    seen.clear();
    dynamic_cast<TCustomEdit*>(c.edit)->SetText("");
    type_over(*c.edit, c.keys);
    EXPECT_EQ(c.edit->Text(), c.text) << c.keys;
    EXPECT_EQ(seen, c.text) << c.keys;
    EXPECT_EQ(input().beeps() - before, c.beeps) << c.keys;
  }

  // Backspace always passes; with Beep off a refused key is silent.
  real->SetText("1");
  integer->SetText("");
  type_over(*integer, "45");
  input().press_key(*integer, vkBack);
  EXPECT_EQ(integer->Text(), "4");
  integer->Beep = false;
  const int before = input().beeps();
  input().type(*integer, "x");
  EXPECT_EQ(integer->Text(), "4");
  EXPECT_EQ(input().beeps(), before);
}

// Ctrl+V is the character 22, which the filter refuses; another way of pasting gets through
// and the check on leaving judges the text.
TEST_F(Edits, PastingPassesTheFilterAndTheCheckJudgesIt) {
  auto* port = make_edit<TIntegerEdit>(1, 65535);
  port->SetValue(102);
  Clipboard()->SetAsText("abc");
  type_over(*port, "\x16");
  EXPECT_EQ(port->Text(), "102");
  paste_over(*port, "abc");
  EXPECT_EQ(port->Text(), "abc");
  EXPECT_FALSE(leave());
  input().process_messages();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Falsches Zahlenformat");
  EXPECT_EQ(port->Text(), "102");
}

// A rejected text: the last accepted number is back at once and the focus stays; the box
// comes only when the loop delivers the posted WM_VALUEERROR, owner-less and task-modal.
TEST_F(Edits, LeavingWithARejectedTextRestoresTheNumberAndKeepsTheFocus) {
  struct Case {
    int min, max;
    bool zero_allowed;
    const char* text;
    const char* message;
  } cases[] = {
      {1, 65535, true, "", "Falsches Zahlenformat"},    {1, 65535, true, "70000", "Zahlenwert zu gro\xDF"},
      {1, 65535, true, "0", "Zahlenwert zu klein"},     {1, 65535, true, "5 ", "Falsches Zahlenformat"},
      {0, 0, false, "0", "Zahlenwert 0 nicht erlaubt"}, {10, 5, true, "12", "Zahlenwert zu gro\xDF"},
      {10, 5, true, "7", "Zahlenwert zu klein"},        {0, 100000, true, "99999999999", "Zahlenwert zu gro\xDF"},
  };
  for (const Case& c : cases) {
    auto* edit = make_edit<TIntegerEdit>(c.min, c.max);
    edit->IsZeroAllowed = c.zero_allowed;
    edit->SetValue(3);
    paste_over(*edit, c.text);
    input().set_message_box_responder([](const platform::MessageBoxRequest&) { return platform::id_ok; });
    const std::size_t before = boxes().size();

    ASSERT_TRUE(input().focus(*other) == false) << c.text;
    EXPECT_TRUE(edit->Focused()) << c.text;
    EXPECT_EQ(edit->Text(), "3") << c.text;
    EXPECT_EQ(edit->StoredValue, 3) << c.text;
    // focus() ran the loop: the box has been shown by now, once.
    ASSERT_EQ(boxes().size(), before + 1) << c.text;
    const platform::MessageBoxRequest box = boxes().back();
    EXPECT_EQ(box.text, c.message) << c.text;
    EXPECT_EQ(box.caption, "Fehler");
    EXPECT_EQ(box.flags, warning_task_modal);
    EXPECT_EQ(box.owner, 0u);
    delete edit;
  }
}

// An OnExit handler that hides or disables the field: a rejected text is still restored and
// reported, but the focus goes on, as the field can no longer take it.
TEST_F(Edits, ARejectionLetsTheFocusGoWhenTheFieldCanNoLongerTakeIt) {
  for (const bool hide : {true, false}) {
    auto* edit = make_edit<TRealEdit>(1, 10);
    edit->SetValue(4);
    edit->OnExit = [&](TObject*) { hide ? edit->SetVisible(false) : edit->SetEnabled(false); };
    paste_over(*edit, "20");
    const std::size_t before = boxes().size();
    EXPECT_TRUE(leave()) << hide;
    EXPECT_TRUE(other->Focused()) << hide;
    EXPECT_EQ(edit->Text(), "4") << hide;
    ASSERT_EQ(boxes().size(), before + 1) << hide;
    EXPECT_EQ(boxes().back().text, "Zahlenwert zu gro\xDF") << hide;
    delete edit;
  }
}

TEST_F(Edits, TheBoxWaitsForTheLoopAndIsLostWithItsWindow) {
  auto* edit = make_edit<TIntegerEdit>(1, 65535);
  edit->SetValue(5);
  paste_over(*edit, "0");
  // Leaving the field from code, outside any loop: the message waits in the queue.
  other->SetFocus();
  EXPECT_TRUE(edit->Focused());
  EXPECT_TRUE(boxes().empty());
  input().process_messages();
  EXPECT_EQ(boxes().size(), 1u);

  paste_over(*edit, "0");
  other->SetFocus();
  delete edit;
  input().process_messages();
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(Edits, AnAcceptedTextBecomesTheValue) {
  auto* mpi = make_edit<TIntegerEdit>(0, 100000);
  type_over(*mpi, "20");
  EXPECT_TRUE(leave());
  EXPECT_EQ(mpi->StoredValue, 20);
  EXPECT_EQ(mpi->GetValue(), 20);
  EXPECT_TRUE(boxes().empty());

  auto* real = make_edit<TRealEdit>(0, 0);
  real->IsZeroAllowed = false;
  for (const char* text : {"0.001", "-2.5E1"}) {
    type_over(*real, text);
    EXPECT_TRUE(leave()) << text;
  }
  EXPECT_EQ(real->StoredValue, -25);
  for (const char* text : {"0", "-0", "0.0", "."}) {
    real->SetText(text);
    EXPECT_EQ(real->CheckValue(), 4) << text;
  }
}

// The integer reading is stricter than the check: a fraction or an exponent, and a number
// beyond 32 bits without a range, pass the check but do not become the value.
TEST_F(Edits, IntegerTextsThatPassTheCheckButAreNoValue) {
  auto* edit = make_edit<TIntegerEdit>(0, 0);
  edit->SetValue(9);
  for (const char* text : {"1.5", "1e3", "99999999999"}) {
    paste_over(*edit, text);
    EXPECT_TRUE(leave()) << text;
    EXPECT_EQ(edit->Text(), text);
    EXPECT_EQ(edit->GetValue(), 9) << text;
  }
  EXPECT_TRUE(boxes().empty());
  // Hexadecimal texts are whole numbers of the module's syntax.
  edit->SetText("$10");
  EXPECT_EQ(edit->GetValue(), 16);
}

// The value and the check read the same blanks before a number: blanks, and no TAB.
TEST_F(Edits, BlanksBeforeANumberAreTheSameForTheValueAndTheCheck) {
  auto* edit = make_edit<TIntegerEdit>(0, 0);
  edit->SetValue(9);
  edit->SetText("  7");
  EXPECT_EQ(edit->CheckValue(), 0);
  EXPECT_EQ(edit->GetValue(), 7);
  edit->SetText("\t8");
  EXPECT_EQ(edit->CheckValue(), 1);
  EXPECT_EQ(edit->GetValue(), 7);
}

TEST_F(Edits, ReadOnlyAndNegativeTags) {
  auto* read_only = make_edit<TIntegerEdit>(1, 10);
  read_only->ReadOnly = true;
  read_only->SetText("99");
  ASSERT_TRUE(input().focus(*read_only));
  EXPECT_TRUE(leave());
  input().right_click(*read_only, {5, 5});

  auto* tagged = make_edit<TIntegerEdit>(1, 10);
  tagged->Tag = -1;
  input().right_click(*tagged, {5, 5});
  EXPECT_TRUE(boxes().empty());
  paste_over(*tagged, "99");
  EXPECT_FALSE(leave());
  EXPECT_EQ(boxes().size(), 1u);

  // A TRealEdit loaded read-only or with a negative tag gets no menu; its right button
  // does nothing.
  auto* real = new TRealEdit(form);
  real->SetParent(form);
  real->Tag = -1;
  finish_loading(*real);
  EXPECT_EQ(real->PopupMenu(), nullptr);
  input().right_click(*real, {5, 5});
  EXPECT_EQ(input().open_popup(), nullptr);
}

// A value set outside the range is shown as set; leaving reports it and writes it back.
TEST_F(Edits, AValueOutsideTheRangeIsShownAndReportedOnLeaving) {
  auto* edit = make_edit<TIntegerEdit>(1, 65535);
  edit->SetValue(70000);
  EXPECT_EQ(edit->Text(), "70000");
  ASSERT_TRUE(input().focus(*edit));
  EXPECT_FALSE(leave());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Zahlenwert zu gro\xDF");
  EXPECT_EQ(edit->Text(), "70000");
}

TEST_F(Edits, ValueIsWrittenInTheFormat) {
  auto* real = make_edit<TRealEdit>(0, 0);
  struct Case {
    const char* format;
    bool no_blanks;
    long double value;
    const char* text;
  } cases[] = {
      {"%16.10g", true, 0, "0"},
      {"%16.10g", true, 0.1L, "0.1"},
      {"%16.10g", true, 1.0L / 3, "0.3333333333"},
      {"%16.10g", false, 2.5, "             2.5"},
      {"default", true, 1234567890123.0L, "1.23456789012E12"},
      {"Default", true, -2.25, "-2.25"},
      {"%8.2f", false, 1.5, "    1.50"},
  };
  for (const Case& c : cases) {
    real->Format = c.format;
    real->NoBlanks = c.no_blanks;
    real->SetValue(c.value);
    EXPECT_EQ(real->Text(), c.text) << c.format;
    EXPECT_EQ(real->StoredValue, c.value);
  }

  auto* integer = make_edit<TIntegerEdit>(0, 0);
  integer->NoBlanks = false;
  integer->SetValue(5);
  EXPECT_EQ(integer->Text(), "  5");
  integer->NoBlanks = true;
  integer->SetValue(-12);
  EXPECT_EQ(integer->Text(), "-12");

  // A directive of the other type: the format error; the number is stored, the text stays.
  integer->Format = "%g";
  EXPECT_THROW(integer->SetValue(7), EConvertError);
  EXPECT_EQ(integer->StoredValue, 7);
  EXPECT_EQ(integer->Text(), "-12");
  real->Format = "%d";
  EXPECT_THROW(real->SetValue(1.5), EConvertError);
  EXPECT_EQ(real->StoredValue, 1.5);
}

// The integer edit trims before writing its text; the real edit writes the formatted text
// and then trims it in place, so a padding format changes its text twice.
TEST_F(Edits, TheTextChangesOnceOrTwiceAsTheFormatIsTrimmed) {
  std::vector<std::string> changes;
  auto record = [&](TObject* sender) { changes.push_back(dynamic_cast<TCustomEdit*>(sender)->Text()); };
  auto* integer = make_edit<TIntegerEdit>(0, 0);
  auto* real = make_edit<TRealEdit>(0, 0);
  integer->OnChange = real->OnChange = record;

  integer->SetValue(5);
  EXPECT_EQ(changes, (std::vector<std::string>{"5"}));
  changes.clear();
  real->SetValue(2.5);
  EXPECT_EQ(changes, (std::vector<std::string>{"             2.5", "2.5"}));
  changes.clear();
  real->Format = "default";
  real->SetValue(-1.25);
  EXPECT_EQ(changes, (std::vector<std::string>{"-1.25"}));
}

TEST_F(Edits, RangeBoxWithoutTheStringLibrary) {
  ASSERT_EQ(StringLibHandle, nullptr);
  auto* mpi = make_edit<TIntegerEdit>(0, 100000);
  auto* negative = make_edit<TIntegerEdit>(-5, 5);
  negative->IsZeroAllowed = false;
  auto* real = make_edit<TRealEdit>(0, 0);
  auto* real_range = make_edit<TRealEdit>(0, 0);
  real_range->MinValue = -1.5;
  real_range->MaxValue = 1e20L;

  auto range_box = [&](TWinControl& edit) {
    input().right_click(edit, {5, 5});
    if (TPopupMenu* menu = input().open_popup()) input().choose_menu_item(*menu->Items()->Items(0));
    return boxes().back();
  };
  const platform::MessageBoxRequest box = range_box(*mpi);
  EXPECT_EQ(box.text, "Zul\xE4ssiger Wertebereich:\n\rvon: 0\n\rbis: 100000");
  EXPECT_EQ(box.caption, "Zul\xE4ssiger Wertebereich");
  EXPECT_EQ(box.flags, warning_task_modal);
  EXPECT_EQ(box.owner, 0u);
  EXPECT_EQ(range_box(*negative).text, "Zul\xE4ssiger Wertebereich:\n\rvon: -5\n\rbis: 5\r\n(Wert 0 nicht erlaubt)");
  EXPECT_EQ(range_box(*real).text, "Zul\xE4ssiger Wertebereich:\n\rkeine Einschr\xE4nkungen");
  EXPECT_EQ(range_box(*real_range).text, "Zul\xE4ssiger Wertebereich:\n\rvon: -1.5\n\rbis: 1E20");
  EXPECT_EQ(boxes().size(), 4u);
}

// The range box comes when the right button goes down, from the control's own OnMouseDown,
// which a user of the control may replace.
TEST_F(Edits, TheRightButtonHandlerCanBeReplaced) {
  auto* edit = make_edit<TIntegerEdit>(0, 10);
  int mine = 0;
  edit->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mine; };
  input().right_click(*edit, {5, 5});
  EXPECT_EQ(mine, 1);
  EXPECT_TRUE(boxes().empty());
  // The left button shows nothing.
  edit->OnMouseDown = bind_method(edit, &TIntegerEdit::RangeMouseDown);
  input().click(*edit);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Edits, RealEditPopupMenu) {
  auto* edit = make_edit<TRealEdit>(0, 0);
  ASSERT_NE(edit->PopupMenu(), nullptr);
  EXPECT_FALSE(edit->PopupMenu()->AutoPopup);

  input().right_click(*edit, {7, 3});
  TPopupMenu* menu = input().open_popup();
  ASSERT_EQ(menu, edit->PopupMenu());
  const TPoint at = edit->ClientToScreen({7, 3});
  EXPECT_EQ(menu->PopupPoint(), at);
  auto captions = [&] {
    std::vector<std::string> c;
    for (int i = 0; i < menu->Items()->Count(); ++i) c.push_back(menu->Items()->Items(i)->Caption);
    return c;
  };
  EXPECT_EQ(captions(), (std::vector<std::string>{"Wertebereich...", "Kopieren", "Einf\xFCgen"}));

  // Every right click builds the items anew; the old ones go.
  const int owned = edit->ComponentCount();
  input().right_click(*edit, {7, 3});
  EXPECT_EQ(captions().size(), 3u);
  EXPECT_EQ(edit->ComponentCount(), owned);

  // "Kopieren" copies the selection; "Einfügen" pastes anything, past the filter.
  edit->SetText("12.5");
  edit->SelectAll();
  input().choose_menu_item(*menu->Items()->Items(1));
  EXPECT_EQ(Clipboard()->AsText(), "12.5");
  Clipboard()->SetAsText("x1");
  ASSERT_TRUE(input().focus(*edit));
  edit->SelectAll();
  input().right_click(*edit, {7, 3});
  input().choose_menu_item(*menu->Items()->Items(2));
  EXPECT_EQ(edit->Text(), "x1");
  EXPECT_FALSE(leave());
  EXPECT_EQ(boxes().back().text, "Falsches Zahlenformat");
}

TEST_F(Edits, UnitConversionsOfThePopupMenu) {
  ConvNames->push_back("mm");
  ConvFactors->Add(new TExtended(1000));
  ConvNames->push_back("cm");
  ConvFactors->Add(new TExtended(100));
  auto* edit = make_edit<TRealEdit>(0, 0);
  edit->SetValue(2);
  input().right_click(*edit, {5, 5});
  TMenuItem* items = input().open_popup()->Items();
  std::vector<std::pair<std::string, int>> seen;
  for (int i = 0; i < items->Count(); ++i) seen.emplace_back(items->Items(i)->Caption, items->Items(i)->Tag);
  const std::vector<std::pair<std::string, int>> expected{
      {"Wertebereich...", 0}, {"Kopieren", 0}, {"Einf\xFCgen", 0}, {"-", 0},       {"\xAB mm", 1},
      {"\xAB cm", 2},         {"-", 0},        {"\xBB mm", -1},    {"\xBB cm", -2}};
  EXPECT_EQ(seen, expected);

  // Multiplied by the factor; divided back.
  input().choose_menu_item(*items->Items(4));
  EXPECT_EQ(edit->Text(), "2000");
  input().right_click(*edit, {5, 5});
  input().choose_menu_item(*items->Items(8));
  EXPECT_EQ(edit->Text(), "20");
  // A text that fails the check: nothing happens, no message.
  edit->SetText("abc");
  input().right_click(*edit, {5, 5});
  input().choose_menu_item(*items->Items(4));
  EXPECT_EQ(edit->Text(), "abc");
  EXPECT_TRUE(boxes().empty());
}

// A TRealEdit made in code and never loaded makes its menu at the first right click.
TEST_F(Edits, AnUnloadedRealEditMakesItsMenuWhenNeeded) {
  auto* edit = new TRealEdit(form);
  edit->SetParent(form);
  edit->SetBounds(8, 8, 100, 21);
  EXPECT_EQ(edit->PopupMenu(), nullptr);
  input().right_click(*edit, {5, 5});
  ASSERT_NE(input().open_popup(), nullptr);
  EXPECT_EQ(input().open_popup(), edit->PopupMenu());
}

TEST_F(Edits, ValueErrorOutsideOneToFourShowsNothing) {
  auto* edit = make_edit<TIntegerEdit>(0, 0);
  for (std::intptr_t code : {0, 5, -1}) PostMessage(edit->Handle(), WM_VALUEERROR, 0, code);
  PostMessage(edit->Handle(), WM_VALUEERROR, 0, 2);
  input().process_messages();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Zahlenwert zu gro\xDF");
}

TEST_F(Edits, DefaultsOfTheConstructors) {
  TIntegerEdit integer(nullptr);
  EXPECT_EQ(integer.Text(), "0");
  EXPECT_EQ(integer.Format, "%3d");
  EXPECT_TRUE(integer.IsZeroAllowed && integer.NoBlanks && integer.Beep);
  EXPECT_EQ(integer.MinValue, 0);
  EXPECT_EQ(integer.MaxValue, 0);
  TRealEdit real(nullptr);
  EXPECT_EQ(real.Text(), "0.00");
  EXPECT_EQ(real.Format, "%16.10g");
  EXPECT_EQ(real.GetValue(), 0);
}

// The module's decimal separator is "." from start-up on, whatever it was before.
TEST(NumericEditsStartUp, SetsTheDecimalSeparatorAndEmptyConversionLists) {
  DecimalSeparator = ',';
  EXPECT_EQ(Format("%4.4f", {1.5L}), "1,5000");
  InitNumericEdits();
  EXPECT_EQ(DecimalSeparator, '.');
  EXPECT_EQ(Format("%4.4f", {1.5L}), "1.5000");
  ASSERT_NE(ConvNames, nullptr);
  ASSERT_NE(ConvFactors, nullptr);
  EXPECT_TRUE(ConvNames->empty());
  EXPECT_EQ(ConvFactors->Count(), 0);
  DoneNumericEdits();
  EXPECT_EQ(ConvNames, nullptr);
  EXPECT_EQ(ConvFactors, nullptr);
}

}  // namespace
