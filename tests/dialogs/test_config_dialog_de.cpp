// The configuration dialog in a German session: its captions are translated when it is
// created, the items put into its lists afterwards are not, the tree's markers never are,
// and its messages are translated when shown. Texts come back in the ANSI code page.
#include "platform/files.h"
#include "platform/handles.h"
#include "driver/HW_Link.h"
#include "tests/common/session_language.h"
#include "tests/dialogs/config_fixture.h"
#include "tests/fakes/fake_nodave.h"
#include "vcl/Translation.h"

namespace {

const TControl* part(const TFrame* frame, const char* name) {
  return dynamic_cast<const TControl*>(frame->FindComponent(name));
}

// For the time it lives, the catalogue of trap.po in place of the real one: it translates
// every text the dialog shows, each into "[trap] " and the text.
class TrapCatalogue {
 public:
  TrapCatalogue() : real_(translation_folder()) {
    bind_translation_folder(real_.substr(0, real_.size() - platform::file_name_part(real_).size()) + "trap_locale");
  }
  ~TrapCatalogue() { bind_translation_folder(real_); }
  TrapCatalogue(const TrapCatalogue&) = delete;
  TrapCatalogue& operator=(const TrapCatalogue&) = delete;

 private:
  std::string real_;
};

class ConfigDialogInGerman : public ConfigFixture {
 protected:
  static void SetUpTestSuite() {
    use_session_language(ZK_TEST_LANG, ZK_TEST_LANGUAGE);
    ConfigFixture::SetUpTestSuite();
  }
  void SetUp() override {
    ConfigFixture::SetUp();
    fake_nodave::reset();
    platform::set_close_handle_backend([](platform::TransportHandle) { return true; });
    set_link_close_wait([](unsigned) {});
  }
  void TearDown() override {
    ConfigFixture::TearDown();
    platform::set_close_handle_backend({});
    set_link_close_wait(nullptr);
  }
};

TEST_F(ConfigDialogInGerman, CaptionsAndMessagesAreGerman) {
  write_config(keys({"Connectiontype=0"}), {"SPS", "\tE", "\t\t5"});
  open_card();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    const struct {
      const TControl* control;
      const char* caption;
    } captions[] = {
        {&d, "Konfiguration des SPS-Treibers"},
        {d.CancelBtn, "Abbrechen"},
        {d.TabSheet1, "Allgemeine Eigenschaften"},
        {d.TabSheet3, "Kan\xE4le der SPS"},
        {d.Label5, "Verbindung zur SPS:"},
        {d.InfoLesenBtn, "Info auslesen "},
        {d.GroupBox4, "Simulationsprotokoll"},
        {d.ErrorProtokol, "Fehler protokollieren in:"},
        {d.Button2, "&Suchen"},
        {part(d.MPIFrame1, "Label2"), "Verwendete serielle Schnittstelle:"},
        {part(d.MPIFrame1, "Label4"),
         "\xDC"
         "bertragungsrate f\xFCr Profibus:"},
        {d.MPIFrame1->ReachablePartners, "Erreichbare Teilnehmer"},
        {part(d.PPIFrame1, "Label4"), "Gew\xE4hlte PPI-Adresse:"},
        {part(d.TCPFrame1, "Label1"), "IP-Adresse der SPS:"},
        {part(d.S7OnlineFrame1, "Label1"), "Gew\xE4hlter Teilnehmer:"},
        {d.Label3,
         "Kan\xE4le, die von einem Hardware-Block benutzt werden, d\xFCrfen nicht ge\xE4ndert werden. Diese Adressen "
         "sind mit einem Ausrufezeichen markiert!"},
    };
    for (const auto& c : captions) {
      ASSERT_NE(c.control, nullptr) << c.caption;
      EXPECT_EQ(c.control->Caption(), c.caption) << c.control->Name;
    }
    EXPECT_EQ(d.NeuerEintrag1->Caption, "Adresse (Kanal) &hinzuf\xFCgen");

    // The markers are German in a German session too.
    input().choose_page(*d.PageControl1, 1);
    d.TreeView1->FullExpand();
    TTreeNode* address = d.TreeView1->Items.GetFirstNode()->GetFirstChild()->GetFirstChild();
    input().click_at(*d.TreeView1, address->DisplayRect(false).Center());
    ASSERT_TRUE(input().edit_node(*d.TreeView1, *address));
    input().type(*d.TreeView1, "w4");
    input().press_key(*d.TreeView1, vkReturn);
    EXPECT_EQ(address->Text(), "W4<-- ung\xFCltig");

    // A message of the editor, translated when shown.
    input().right_click(*d.TreeView1, d.TreeView1->Items.GetFirstNode()->DisplayRect(false).Center());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Fehler");
    EXPECT_EQ(boxes[0].text, "An dieser Stelle darf kein Element hinzugef\xFCgt werden!");
    input().click(*d.OKBtn);
  }));
  EXPECT_EQ(card().TreeText, (std::vector<std::string>{"SPS", "\tE", "\t\tW4<-- ung\xFCltig"}));
}

// Against a catalogue that translates every text the dialog shows: the captions are
// translated when the dialog is created and a message when it is shown, while what the
// dialog puts in place afterwards stays as it is: the connection types, the frames' list
// items, the settings, the tree's node texts and markers, the order code.
TEST_F(ConfigDialogInGerman, TextsPutInPlaceAfterTheTranslationStayAsTheyAre) {
  write_config(keys(), {"SPS", "\tE", "\t\t5"});
  open_card();
  TrapCatalogue trap;
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    EXPECT_EQ(d.InfoLesenBtn->Caption(), "[trap] Readout Info ");
    EXPECT_EQ(part(d.MPIFrame1, "Label1")->Caption(), "[trap] Local MPI address:");
    EXPECT_EQ(d.S7OnlineFrame1->ReachablePartners->Caption(), "[trap] Reachable participants");
    EXPECT_EQ(d.NeuerEintrag1->Caption, "[trap] &add address (channel)");

    const struct {
      std::string shown, stored;
    } kept[] = {
        {d.ConnectionTypeBox->Items[0], "MPI (S7 300/400)"},
        {d.ConnectionTypeBox->Text(), "ISO over TCP (S7 300/400)"},
        {d.ConnectionTypeBox->Items[5], "S7ONLINE"},
        {d.MPIFrame1->ComPortBox->Text(), "COM2"},
        {d.PPIFrame1->BaudrateBox->Text(), "9600"},
        {d.MPIFrame1->SpeedBox->Text(), "187k"},
        {d.S7OnlineFrame1->Teilnehmerbox->Text(), "2"},
        {d.TCPFrame1->IPAddressEdit->Text(), "127.0.0.1"},
        {d.TCPFrame1->PortEdit->Text(), "102"},
        {d.TCPFrame1->SlotEdit->Text(), "2"},
        {d.ErrorMsgEdit->Text(), "log.TXT"},
    };
    for (const auto& k : kept) EXPECT_EQ(k.shown, k.stored) << k.stored;
    input().click(*d.InfoLesenBtn);
    EXPECT_EQ(d.Memo1->Text(), "Order Code:TEST-CPU 0001");

    input().choose_page(*d.PageControl1, 1);
    TTreeView& tree = *d.TreeView1;
    tree.FullExpand();
    TTreeNode* area = tree.Items.GetFirstNode()->GetFirstChild();
    EXPECT_EQ(tree.Items.GetFirstNode()->Text(), "SPS");
    EXPECT_EQ(area->Text(), "E");
    EXPECT_EQ(area->GetFirstChild()->Text(), "5");
    input().click_at(tree, area->GetFirstChild()->DisplayRect(false).Center());
    ASSERT_TRUE(input().edit_node(tree, *area->GetFirstChild()));
    input().type(tree, "300");
    input().press_key(tree, vkReturn);
    input().press_key(tree, vkInsert);
    input().type(tree, "w");
    input().press_key(tree, vkReturn);

    input().right_click(tree, tree.Items.GetFirstNode()->DisplayRect(false).Center());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "[trap] At this position it is not allowed to add an element!");
    input().click(*d.OKBtn);
  }));
  EXPECT_EQ(card().TreeText, (std::vector<std::string>{"SPS", "\tE", "\t\t300<-- ung\xFCltig; nur innerhalb [0..255]",
                                                       "\t\tW<-- ung\xFCltig"}));
  EXPECT_EQ(card().ConfigInfo.ProtokollFileName, "log.TXT");
}

TEST_F(ConfigDialogInGerman, TheRefusalWhileConnectedIsTranslated) {
  open_card();
  unsigned char pins[500] = {};
  DR_InitSim(&card(), 1, pins, pins);
  EXPECT_FALSE(configure([](TConfigDlg&) {}));
  DR_EndSim(&card(), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Fehler");
  EXPECT_EQ(boxes[0].text,
            "Die Konfiguration kann nicht ge\xE4ndert werden, solange die Verbindung zur SPS benutzt wird.");
}

}  // namespace
