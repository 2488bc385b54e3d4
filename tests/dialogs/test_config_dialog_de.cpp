// The configuration dialog in a German session: its captions are translated when it is
// created, the items put into its lists afterwards are not, the tree's markers never are,
// and its messages are translated when shown. Texts come back in the ANSI code page.
#include "platform/handles.h"
#include "driver/HW_Link.h"
#include "tests/common/session_language.h"
#include "tests/dialogs/config_fixture.h"
#include "tests/fakes/fake_nodave.h"

namespace {

const TControl* part(const TFrame* frame, const char* name) {
  return dynamic_cast<const TControl*>(frame->FindComponent(name));
}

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

TEST_F(ConfigDialogInGerman, CaptionsAreTranslatedListItemsAndMarkersAreNot) {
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
    EXPECT_EQ(d.ConnectionTypeBox->Items[0], "MPI (S7 300/400)");
    EXPECT_EQ(d.ConnectionTypeBox->Items[4], "ISO over TCP (S7 300/400)");
    EXPECT_EQ(d.MPIFrame1->ComPortBox->Items[0], "COM1");
    EXPECT_EQ(d.MPIFrame1->SpeedBox->Items[2], "187k");

    // The markers stay German and as they are.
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
