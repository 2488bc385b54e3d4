// Translation through the catalogue beside the program. Built twice: a run in German
// (ZK_EXPECT_GERMAN 1) and a run in a language without a catalogue (0), where every text
// stays English. The program asks for its language through the environment (ZK_TEST_LANG
// for LANG, ZK_TEST_LANGUAGE for LANGUAGE), as a user's session would.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>

#include "platform/files.h"
#include "tests/common/session_language.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/Translation.h"
#include "vcl/UserInput.h"

namespace {

// Fixed when the program is built, so one binary checks one language only.
constexpr bool german = ZK_EXPECT_GERMAN;

// Each check names both texts, and the build picks the one that must appear.
std::string expect(const char* english, const char* in_german) { return german ? in_german : english; }

// The language and the binding are set up once for the suite, while each test gets its own
// headless session and starts with an empty list of exclusions.
class Translation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The language is chosen before the domain is bound. Both act on the whole process, which is
    // why they are not repeated for each test.
    use_session_language(ZK_TEST_LANG, ZK_TEST_LANGUAGE);
    BindTranslation();
  }
  void SetUp() override {
    session_ = vcl::make_test_session("headless");
    // Exclusions are global and outlast the form they were made for. Left in place, the one for
    // TButton captions would keep "Cancel" in English in another test.
    TP_ClearGlobalIgnores();
  }
  void TearDown() override {
    TP_ClearGlobalIgnores();
    // The tests delete their forms themselves, so these are gone before the session ends.
    session_.reset();
  }

 private:
  std::unique_ptr<vcl::TestSession> session_;
};

TEST_F(Translation, TheDomainIsBoundToTheLocaleFolderBesideTheModule) {
  // The address of a function inside the module tells which module's file name is wanted.
  const std::string module = platform::module_file_name(reinterpret_cast<const void*>(&BindTranslation));
  // Cutting off only the file name keeps the separator: "/opt/app/tests" has 14 characters and
  // "tests" has 5, so the first 9, "/opt/app/", are kept and "locale" is appended.
  const std::string folder = module.substr(0, module.size() - platform::file_name_part(module).size()) + "locale";
  EXPECT_EQ(translation_folder(), folder);
  const char sep = platform::path_separator;
  // This is the usual gettext layout of language, category and domain. The German file must be
  // there in the English run too.
  std::ifstream catalogue(folder + sep + "de" + sep + "LC_MESSAGES" + sep + "default.mo");
  EXPECT_TRUE(catalogue.good()) << "the build places the German catalogue beside the program";
}

// Texts come back in the ANSI code page: "ä" is the byte 0xE4.
TEST_F(Translation, SingleTextsAreTranslatedWhenShown) {
  // Some German literals are split after an escape because a hex escape takes in every hex digit
  // that follows: in "ge\xF6ffnet" the two letters f would become part of the number. "Kan\xE4le"
  // needs no split, as l is not a hex digit.
  struct Case {
    const char* english;
    const char* in_german;
  } cases[] = {
      {"Cancel", "Abbrechen"},
      {"Channels of the PLC", "Kan\xE4le der SPS"},
      {"Error:", "Fehler:"},
      {"Could not open the serial interface \"COM%d\"",
       "Die serielle Schnittstelle \"COM%d\" konnte nicht ge\xF6"
       "ffnet werden"},
      {"Channel %s: error trying to convert \\n %f as %s.",
       "Kanal %s: Fehler beim Versuch, \\n %f als %s darzustellen."},
      {"First you must stop the process by pressing the \"Stopp\" button!",
       "Zuerst m\xFCssen Sie den Vorgang mit der Schaltfl\xE4"
       "che \"Stopp\" anhalten!"},
      {"A text the catalogue does not hold", "A text the catalogue does not hold"},
  };
  // A text without an entry comes back unchanged, as the last case shows.
  for (const Case& c : cases) EXPECT_EQ(_(c.english), expect(c.english, c.in_german)) << c.english;
  EXPECT_EQ(_(""), "");
  EXPECT_EQ(_(std::string("Properties")), expect("Properties", "Eigenschaften"));
}

// A form as the dialogs build it: TranslateComponent reaches every text property of the
// form and of what it owns, frames and their controls included, and leaves the excluded
// properties and the texts added afterwards.
TEST_F(Translation, TranslateComponentWalksTheFormAndWhatItOwns) {
  // The constructor argument is the owner and SetParent sets the control it is shown in. The two
  // differ here: the label belongs to the form but sits on the sheet.
  auto* form = new TForm(Application);
  form->SetCaption("Configuration of the PLC driver");
  auto* pages = new TPageControl(form);
  pages->SetParent(form);
  auto* sheet = new TTabSheet(form);
  sheet->SetPageControl(pages);
  sheet->SetCaption("General properties");
  auto* label = new TLabel(form);
  label->SetParent(sheet);
  label->SetCaption("Connection to PLC:");
  auto* cancel = new TButton(form);
  cancel->SetParent(form);
  cancel->SetCaption("Cancel");
  // The same word stands in Caption and HelpKeyword, so in the German run only the exclusion below
  // keeps this one in English.
  cancel->HelpKeyword = "Cancel";
  cancel->Hint = "Properties";
  auto* group = new TGroupBox(form);
  group->SetParent(sheet);
  group->SetCaption("Simulation protocol");
  auto* check = new TCheckBox(form);
  check->SetParent(group);
  check->SetCaption("log errors in:");
  auto* frame = new TFrame(form);
  frame->SetParent(sheet);
  // Owned by the frame and not by the form, so the walk has to go on into what the frame owns.
  auto* frame_label = new TLabel(frame);
  frame_label->SetParent(frame);
  frame_label->SetCaption("Local MPI address:");
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetCaption("Select input or output channel!");
  auto* list = new TListView(form);
  list->SetParent(form);
  list->Columns.Add()->Caption = "Channel";
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(form);
  item->Caption = "&add address (channel)";
  menu->Items()->Add(item);
  auto* box = new TComboBox(form);
  box->SetParent(sheet);
  box->Items.Add("Transfer rate:");
  auto* dialog = new TOpenDialog(form);
  dialog->Filter = "Textdateien(*.txt)|*.txt";

  // Must come before TranslateComponent, which replaces the texts in place. Naming TControl covers
  // the button as well.
  TP_GlobalIgnoreClassProperty("TControl", "HelpKeyword");
  TP_GlobalIgnoreClassProperty("TNotebook", "Pages");
  TranslateComponent(form);
  // Added after the walk, so it stays as it is.
  box->Items.Add("Error");

  EXPECT_EQ(form->Caption(), expect("Configuration of the PLC driver", "Konfiguration des SPS-Treibers"));
  EXPECT_EQ(sheet->Caption(), expect("General properties", "Allgemeine Eigenschaften"));
  EXPECT_EQ(label->Caption(), expect("Connection to PLC:", "Verbindung zur SPS:"));
  EXPECT_EQ(cancel->Caption(), expect("Cancel", "Abbrechen"));
  EXPECT_EQ(cancel->HelpKeyword, "Cancel");
  EXPECT_EQ(cancel->Hint, expect("Properties", "Eigenschaften"));
  EXPECT_EQ(group->Caption(), expect("Simulation protocol", "Simulationsprotokoll"));
  EXPECT_EQ(check->Caption(), expect("log errors in:", "Fehler protokollieren in:"));
  EXPECT_EQ(frame_label->Caption(), expect("Local MPI address:", "Lokale MPI-Adresse:"));
  EXPECT_EQ(panel->Caption(),
            expect("Select input or output channel!", "W\xE4hlen Sie einen Ein- oder Ausgangskanal!"));
  EXPECT_EQ(list->Columns.Items(0)->Caption, expect("Channel", "Kanal"));
  // The & marking the access key is part of the text, so the translation can put it before another
  // word.
  EXPECT_EQ(item->Caption, expect("&add address (channel)", "Adresse (Kanal) &hinzuf\xFCgen"));
  EXPECT_EQ(box->Items[0], expect("Transfer rate:",
                                  "\xDC"
                                  "bertragungsrate:"));
  EXPECT_EQ(box->Items[1], "Error");
  EXPECT_EQ(dialog->Filter, "Textdateien(*.txt)|*.txt");
  // Deleting the form also deletes the components it owns, the frame and its label included.
  delete form;
}

// An exclusion names a class and holds for every class derived from it.
TEST_F(Translation, ExclusionsHoldForDerivedClasses) {
  auto* form = new TForm(Application);
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetCaption("Cancel");
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetText("Port:");
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetCaption("Port:");
  TP_GlobalIgnoreClassProperty("TButton", "Caption");
  TP_GlobalIgnoreClassProperty("TCustomEdit", "text");
  TranslateComponent(form);
  EXPECT_EQ(button->Caption(), "Cancel");
  EXPECT_EQ(edit->Text(), "Port:");
  EXPECT_EQ(label->Caption(), expect("Port:", "Port:"));
  // The walk can also start at a single control. Neither exclusion covers a TLabel, so the new
  // caption is translated.
  label->SetCaption("Slot:");
  TranslateComponent(label);
  EXPECT_EQ(label->Caption(), expect("Slot:", "Steckplatz:"));
  delete form;
}

}  // namespace
