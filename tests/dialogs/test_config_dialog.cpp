// The hardware configuration dialog as a person uses it: opened for a card as the host
// opens it, driven by clicks, keys and choices, then the card's settings, channels and
// configuration file are checked. The PLC is the simulator, in-process and as a program of
// its own, over the real communication layer.
#include <chrono>
#include <csignal>
#include <optional>

#include "s7sim/s7sim.h"
#include "tests/dialogs/config_fixture.h"
#include "tests/support/closed_port.h"

#if defined(ZK_POSIX)
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/spawn_posix.h"
#endif

namespace {

const std::vector<std::string> two_addresses = {"SPS", "\tE", "\t\t0", "\t\t1", "\tDB", "\t\t10", "\t\t\t4"};

class ConfigDialog : public ConfigFixture {
 protected:
  static TRect bounds(const TControl& c) { return {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()}; }
  static TRect rect(int l, int t, int w, int h) { return {l, t, l + w, t + h}; }

  std::vector<std::string> settings_lines(const TConfigInfo& info) {
    std::vector<std::string> lines;
    info.SaveTo(lines);
    return lines;
  }
};

struct Shown {
  const char* name;
  const char* caption;
  TRect bounds;  // left, top, right, bottom
  const char* parent;
};

TEST_F(ConfigDialog, TheFormAsBuilt) {
  write_config(keys(), two_addresses);
  open_card();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    EXPECT_EQ(d.Name, "ConfigDlg");
    EXPECT_EQ(d.Caption(), "Configuration of the PLC driver");
    EXPECT_EQ(d.ClientWidth(), 513);
    EXPECT_EQ(d.ClientHeight(), 429);
    EXPECT_EQ(d.BorderStyle(), bsDialog);
    EXPECT_EQ(d.BorderIcons, static_cast<TBorderIcons>(biSystemMenu));
    EXPECT_EQ(d.Position, poScreenCenter);
    EXPECT_EQ(d.Font.Name, "MS Sans Serif");
    EXPECT_EQ(d.Font.Size, 8);

    const Shown shown[] = {
        {"OKBtn", "OK", rect(431, 28, 75, 23), "ConfigDlg"},
        {"CancelBtn", "Cancel", rect(431, 58, 75, 23), "ConfigDlg"},
        {"PageControl1", "", rect(2, 2, 417, 425), "ConfigDlg"},
        {"Label5", "Connection to PLC:", rect(47, 18, 94, 13), "TabSheet1"},
        {"ConnectionTypeBox", "ISO over TCP (S7 300/400)", rect(147, 15, 220, 21), "TabSheet1"},
        {"MPIFrame1", "", rect(8, 40, 367, 179), "TabSheet1"},
        {"PPIFrame1", "", rect(46, 42, 330, 136), "TabSheet1"},
        {"TCPFrame1", "", rect(48, 40, 330, 128), "TabSheet1"},
        {"S7OnlineFrame1", "", rect(4, 40, 367, 152), "TabSheet1"},
        {"InfoLesenBtn", "Readout Info ", rect(224, 219, 143, 23), "TabSheet1"},
        {"Memo1", "", rect(18, 245, 349, 54), "TabSheet1"},
        {"GroupBox4", "Simulation protocol", rect(16, 309, 355, 79), "TabSheet1"},
        {"ErrorProtokol", "log errors in:", rect(10, 20, 129, 17), "GroupBox4"},
        {"ErrorMsgEdit", "log.TXT", rect(8, 42, 279, 21), "GroupBox4"},
        {"Button2", "&search", rect(286, 42, 55, 23), "GroupBox4"},
        {"TreeView1", "", rect(6, 6, 247, 355), "TabSheet3"},
        {"Label4",
         "Add or rather delete addresses that are mapped to channels by clicking the right mouse button within the "
         "tree.",
         rect(266, 12, 114, 65), "TabSheet3"},
        {"Label9",
         "By pressing the Enter key you can edit channels directly. The key Insert adds new channels and Delete "
         "erases all selected.",
         rect(264, 116, 140, 65), "TabSheet3"},
        {"Label3",
         "Channels that are used by a hardware block are not allowed to be modified. These adresses are shown with "
         "an exclamation mark!",
         rect(265, 220, 135, 65), "TabSheet3"},
    };
    for (const Shown& s : shown) {
      auto* c = dynamic_cast<TControl*>(d.FindComponent(s.name));
      ASSERT_NE(c, nullptr) << s.name;
      EXPECT_EQ(c->Caption(), s.caption) << s.name;
      EXPECT_EQ(bounds(*c), s.bounds) << s.name;
      EXPECT_EQ(c->Parent()->Name, s.parent) << s.name;
    }
    EXPECT_EQ(d.OKBtn->ModalResult, mrOk);
    EXPECT_FALSE(d.OKBtn->Default);
    EXPECT_EQ(d.CancelBtn->ModalResult, mrCancel);
    EXPECT_TRUE(d.PageControl1->MultiLine);
    ASSERT_EQ(d.PageControl1->PageCount(), 2);
    EXPECT_EQ(d.PageControl1->Pages(0)->Caption(), "General properties");
    EXPECT_EQ(d.PageControl1->Pages(1)->Caption(), "Channels of the PLC");
    EXPECT_EQ(d.PageControl1->ActivePage(), d.TabSheet1);
    EXPECT_EQ(d.Label5->Alignment, taRightJustify);
    EXPECT_EQ(d.ConnectionTypeBox->Style(), csDropDownList);
    EXPECT_EQ(d.ConnectionTypeBox->Items.Items(),
              (std::vector<std::string>{"MPI (S7 300/400)", "MPI (S7 300/400) Andrew's version",
                                        "MPI (S7 300/400) Andrew's version + STX", "PPI (S7 200)",
                                        "ISO over TCP (S7 300/400)", "S7ONLINE"}));
    EXPECT_TRUE(d.Label4->WordWrap && d.Label9->WordWrap && d.Label3->WordWrap);
    EXPECT_EQ(d.Label3->Font.Color, clMaroon);

    EXPECT_EQ(d.TreeView1->Indent, 19);
    EXPECT_EQ(d.TreeView1->Images(), d.ImageList1);
    EXPECT_EQ(d.TreeView1->PopupMenu(), d.PopupMenu1);
    EXPECT_TRUE(d.TreeView1->RightClickSelect);
    EXPECT_FALSE(d.TreeView1->ReadOnly);
    EXPECT_FALSE(d.PopupMenu1->AutoPopup);
    ASSERT_EQ(d.PopupMenu1->Items()->Count(), 2);
    EXPECT_EQ(d.PopupMenu1->Items()->Items(0), d.NeuerEintrag1);
    EXPECT_EQ(d.NeuerEintrag1->Caption, "&add address (channel)");
    EXPECT_EQ(d.Eintraglschen1->Name, "Eintraglschen1");
    EXPECT_EQ(d.Eintraglschen1->Caption, "&delete address (channel)");
    EXPECT_EQ(d.ImageList1->Count(), 3);
    EXPECT_EQ(d.ImageList1->Width, 16);
    EXPECT_EQ(d.ImageList1->Height, 16);
    EXPECT_EQ(d.OpenDialog2->DefaultExt, "TXT");
    EXPECT_EQ(d.OpenDialog2->FileName, "ErrorProtokollProdaveS7.txt");
    EXPECT_EQ(d.OpenDialog2->Filter, "Textdateien(*.txt)|*.txt");
    EXPECT_EQ(d.OpenDialog2->Options & ofFileMustExist, 0u);

    // The tree is shown fully collapsed; the memo is empty.
    EXPECT_FALSE(d.TreeView1->Items.GetFirstNode()->Expanded());
    EXPECT_EQ(d.Memo1->Lines.Count(), 0);
  }));
}

// The rows of the four frames: caption labels right-aligned before their controls.
TEST_F(ConfigDialog, TheFramesAsBuilt) {
  open_card();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    const struct {
      TFrame* frame;
      std::vector<std::string> captions;
      std::vector<std::string> controls;
    } frames[] = {
        {d.MPIFrame1,
         {"Local MPI address:", "Serial Interface used:", "Transfer rate:", "Tranfer rate for Profibus:",
          "Selected participator:"},
         {"LocalMPI", "LocalMPIUpDown", "ComPortBox", "BaudrateBox", "SpeedBox", "ReachablePartners", "Teilnehmerbox"}},
        {d.PPIFrame1,
         {"Local PPI address:", "Serial Interface used:", "Transfer rate:", "Selected PPI address:"},
         {"LocalPPI", "LocalPPIUpDown", "ComPortBox", "BaudrateBox", "RemotePPI", "RemotePPiUpDown"}},
        {d.TCPFrame1,
         {"IP address of the PLC:", "Port:", "Rack:", "Slot:"},
         {"IPAddressEdit", "PortEdit", "RackEdit", "SlotEdit"}},
        {d.S7OnlineFrame1, {"Selected participator:"}, {"ReachablePartners", "Teilnehmerbox"}},
    };
    for (const auto& f : frames) {
      std::vector<std::string> captions;
      int last_top = -1;
      for (int i = 0; i < f.frame->ControlCount(); ++i) {
        auto* label = dynamic_cast<TLabel*>(f.frame->Controls(i));
        if (!label) continue;
        captions.push_back(label->Caption());
        EXPECT_EQ(label->Alignment, taRightJustify) << label->Caption();
        EXPECT_GT(label->Top(), last_top) << label->Caption();  // top to bottom
        last_top = label->Top();
      }
      EXPECT_EQ(captions, f.captions) << f.frame->Name;
      for (const std::string& name : f.controls) {
        auto* control = dynamic_cast<TControl*>(f.frame->FindComponent(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_LE(control->Left() + control->Width(), f.frame->Width()) << name;
        EXPECT_LE(control->Top() + control->Height(), f.frame->Height()) << name;
        if (auto* box = dynamic_cast<TComboBox*>(control)) {
          EXPECT_EQ(box->Style(), csDropDownList) << name;
        }
      }
    }
    EXPECT_EQ(d.MPIFrame1->ReachablePartners->Caption(), "Reachable participants");
    EXPECT_EQ(d.S7OnlineFrame1->ReachablePartners->Caption(), "Reachable participants");
    // The S7ONLINE rows lie in the lower part of its panel.
    EXPECT_GT(d.S7OnlineFrame1->ReachablePartners->Top(), d.S7OnlineFrame1->Height() / 2);

    // The numeric edits and their up-down controls.
    const struct {
      TIntegerEdit* edit;
      std::int32_t min, max;
    } edits[] = {{d.MPIFrame1->LocalMPI, 0, 100000},  {d.PPIFrame1->LocalPPI, 0, 100000},
                 {d.PPIFrame1->RemotePPI, 0, 100000}, {d.TCPFrame1->PortEdit, 1, 65535},
                 {d.TCPFrame1->RackEdit, 0, 65535},   {d.TCPFrame1->SlotEdit, 0, 65535}};
    for (const auto& e : edits) {
      EXPECT_EQ(e.edit->MinValue, e.min) << e.edit->Name;
      EXPECT_EQ(e.edit->MaxValue, e.max) << e.edit->Name;
      EXPECT_TRUE(e.edit->IsZeroAllowed && e.edit->NoBlanks && e.edit->Beep) << e.edit->Name;
      EXPECT_EQ(e.edit->Format, "%3d") << e.edit->Name;
    }
    for (TUpDown* up_down : {d.MPIFrame1->LocalMPIUpDown, d.PPIFrame1->LocalPPIUpDown, d.PPIFrame1->RemotePPiUpDown}) {
      ASSERT_NE(up_down->Associate(), nullptr);
      EXPECT_EQ(up_down->Min(), 0);
      EXPECT_EQ(up_down->Max(), 30000);
      EXPECT_FALSE(up_down->Wrap);
      EXPECT_EQ(up_down->Left(), up_down->Associate()->Left() + up_down->Associate()->Width());
    }
    EXPECT_EQ(d.PPIFrame1->RemotePPiUpDown->Associate(), d.PPIFrame1->RemotePPI);
  }));
}

// Which frame shows, and whether the order code can be read, follows the connection type.
TEST_F(ConfigDialog, TheChosenConnectionTypeShowsItsFrame) {
  write_config(keys({"Connectiontype=3"}), {});
  open_card();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    auto visible = [&] {
      std::string v;
      for (TFrame* f : std::vector<TFrame*>{d.MPIFrame1, d.PPIFrame1, d.TCPFrame1, d.S7OnlineFrame1})
        v += f->Visible() ? "1" : "0";
      return v;
    };
    EXPECT_EQ(visible(), "0100");
    EXPECT_FALSE(d.InfoLesenBtn->Enabled());
    EXPECT_FALSE(d.Memo1->Enabled());
    const struct {
      int index;
      const char* frames;
      bool readout;
    } cases[] = {{0, "1000", true},  {3, "0100", false}, {1, "1000", true}, {4, "0010", true},
                 {3, "0100", false}, {5, "0001", true},  {2, "1000", true}};
    for (const auto& c : cases) {
      ASSERT_TRUE(input().choose_item(*d.ConnectionTypeBox, c.index));
      EXPECT_EQ(visible(), c.frames) << c.index;
      EXPECT_EQ(d.InfoLesenBtn->Enabled(), c.readout) << c.index;
      EXPECT_EQ(d.Memo1->Enabled(), c.readout) << c.index;
    }
    EXPECT_FALSE(input().click(*d.PPIFrame1->ComPortBox));  // a hidden frame takes no input
  }));
}

// A stored type outside the table selects nothing: the MPI frame shows, and OK stores -1.
TEST_F(ConfigDialog, AStoredConnectionTypeOutsideTheTableIsShownAsNoneAndStoredAsMinusOne) {
  for (const char* stored : {"Connectiontype=9", "Connectiontype=-1", "Connectiontype=-2147483648"}) {
    write_config(keys({stored}), {"SPS"});
    open_card();
    ASSERT_TRUE(configure([&](TConfigDlg& d) {
      EXPECT_EQ(d.ConnectionTypeBox->ItemIndex(), -1);
      EXPECT_TRUE(d.MPIFrame1->Visible());
      EXPECT_FALSE(d.PPIFrame1->Visible() || d.TCPFrame1->Visible() || d.S7OnlineFrame1->Visible());
      EXPECT_TRUE(d.InfoLesenBtn->Enabled());
      input().click(*d.OKBtn);
    }));
    EXPECT_EQ(card().ConfigInfo.Connectiontype, -1) << stored;
    EXPECT_EQ(config_bytes(), file_text(keys({"Connectiontype=-1"}), {"SPS"})) << stored;
  }
}

TEST_F(ConfigDialog, CancelLeavesTheCardAndItsFileAsTheyWere) {
  // A tree that opening normalizes (a root without used addresses goes, "SPS" comes).
  const std::vector<std::string> tree = {"Other", "\tE", "\t\t3"};
  write_config(keys({"WriteProtocol=1", "Slot=3"}), tree);
  const std::string before = config_bytes();
  open_card();
  assign("Other; E; 3", 7, 0, true);
  TChannel* channel = card().Channels->GetChannel(0);
  const std::vector<std::string> settings = settings_lines(card().ConfigInfo);

  auto edit_everything = [&](TConfigDlg& d) {
    input().choose_item(*d.ConnectionTypeBox, 0);
    input().type(*d.MPIFrame1->LocalMPI, "12");
    input().click(*d.ErrorProtokol);
    input().choose_page(*d.PageControl1, 1);
    TTreeNode* root = d.TreeView1->Items.GetFirstNode();
    ASSERT_NE(root, nullptr);
    d.TreeView1->FullExpand();
    input().click_at(*d.TreeView1, root->GetFirstChild()->DisplayRect(false).Center());
    input().press_key(*d.TreeView1, vkInsert);
  };
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    edit_everything(d);
    EXPECT_TRUE(input().click(*d.CancelBtn));
  }));
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    edit_everything(d);
    EXPECT_TRUE(input().close(d));  // the close box
  }));
  EXPECT_EQ(settings_lines(card().ConfigInfo), settings);
  std::vector<std::string> read_back = tree;
  read_back.push_back("");  // the empty line that ends the file's tree
  EXPECT_EQ(card().TreeText, read_back);
  ASSERT_EQ(card().Channels->Count(), 1);
  EXPECT_EQ(card().Channels->GetChannel(0), channel);
  EXPECT_EQ(channel->Block, 7);
  EXPECT_EQ(config_bytes(), before);
}

// Only the visible frame is asked at OK: MPI entries made before switching to ISO over TCP
// are lost, and the card's MPI fields keep their values.
TEST_F(ConfigDialog, OkStoresTheSettingsOfTheFrameShownAtOk) {
  write_config(keys({"Connectiontype=0", "LocalMPI=1", "Comport=1"}), two_addresses);
  open_card();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    ASSERT_TRUE(input().focus(*d.MPIFrame1->LocalMPI));
    input().type(*d.MPIFrame1->LocalMPI, "20");
    input().choose_item(*d.MPIFrame1->ComPortBox, 4);
    input().choose_item(*d.MPIFrame1->BaudrateBox, 3);
    input().choose_item(*d.MPIFrame1->SpeedBox, 6);
    input().choose_item(*d.MPIFrame1->Teilnehmerbox, 6);
    input().choose_item(*d.ConnectionTypeBox, 4);
    ASSERT_TRUE(input().focus(*d.TCPFrame1->IPAddressEdit));
    input().type(*d.TCPFrame1->IPAddressEdit, " plc.example ");  // taken as typed
    input().focus(*d.TCPFrame1->PortEdit);
    input().type(*d.TCPFrame1->PortEdit, "1102");
    input().focus(*d.TCPFrame1->RackEdit);
    input().type(*d.TCPFrame1->RackEdit, "1");
    input().focus(*d.TCPFrame1->SlotEdit);
    input().type(*d.TCPFrame1->SlotEdit, "3");
    input().focus(*d.ErrorMsgEdit);
    input().press_key(*d.ErrorMsgEdit, vkDelete);  // an empty log name is stored as it is
    EXPECT_TRUE(input().click(*d.OKBtn));
  }));
  const std::vector<std::string> expected =
      keys({"Connectiontype=4", "LocalMPI=1", "Comport=1", "ProtokollFileName=", "IPAddress= plc.example ",
            "IPPort=1102", "Rack=1", "Slot=3"});
  EXPECT_EQ(settings_lines(card().ConfigInfo), expected);
  EXPECT_EQ(config_bytes(), file_text(expected, two_addresses));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ConfigDialog, OkWithTheMpiFrameStoresItsFiveSettings) {
  write_config(keys({"Connectiontype=0"}), {"SPS"});
  open_card();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    EXPECT_EQ(d.MPIFrame1->ComPortBox->Text(), "COM2");
    EXPECT_EQ(d.MPIFrame1->Teilnehmerbox->Text(), "2");
    EXPECT_EQ(d.MPIFrame1->Teilnehmerbox->Items.Count(), 100);
    EXPECT_EQ(d.MPIFrame1->SpeedBox->Items.Items(),
              (std::vector<std::string>{"9k", "19k", "187k", "500k", "1500k", "45k", "93k"}));
    EXPECT_EQ(d.MPIFrame1->BaudrateBox->Items.Items(),
              (std::vector<std::string>{"9600", "19200", "38400", "57600", "115200"}));
    input().focus(*d.MPIFrame1->LocalMPI);
    input().type(*d.MPIFrame1->LocalMPI, "20");
    input().step_up_down(*d.MPIFrame1->LocalMPIUpDown, btNext);
    input().choose_item(*d.MPIFrame1->ComPortBox, 8);
    input().choose_item(*d.MPIFrame1->BaudrateBox, 4);
    input().choose_item(*d.MPIFrame1->SpeedBox, 0);
    input().choose_item(*d.MPIFrame1->Teilnehmerbox, 99);
    input().choose_item(*d.ConnectionTypeBox, 2);
    input().click(*d.OKBtn);
  }));
  EXPECT_EQ(settings_lines(card().ConfigInfo), keys({"Connectiontype=2", "LocalMPI=21", "Comport=9", "Baudrate=4",
                                                     "ProfibusSpeedIndex=0", "RemoteMPI=100"}));
}

// A confirmed configuration rebuilds the channels: every channel whose path is still in the
// tree keeps its block, position, direction and data type; an added address comes back free.
TEST_F(ConfigDialog, OkRebuildsTheChannelsAndCarriesTheirAssignmentsOver) {
  write_config(keys(), two_addresses);
  open_card();
  assign("SPS; E; 1", 5, 2, true);
  card().Channels->FindByName("SPS; E; 1")->SetOption(1, 3);
  assign("SPS; DB; 10; 4", 5, 0, false);
  const TChannel* before = card().Channels->FindByName("SPS; E; 1");

  // Without any change: new channel objects with the same names and states.
  ASSERT_TRUE(configure([&](TConfigDlg& d) { input().click(*d.OKBtn); }));
  EXPECT_EQ(config_bytes(), file_text(keys(), two_addresses));
  EXPECT_EQ(channel_names(), (std::vector<std::string>{"SPS; E; 0", "SPS; E; 1", "SPS; DB; 10; 4"}));
  const TChannel* after = card().Channels->FindByName("SPS; E; 1");
  EXPECT_NE(after, before);

  // An address added under "E" after 1.
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    input().choose_page(*d.PageControl1, 1);
    TTreeNode* e = d.TreeView1->Items.GetFirstNode()->GetFirstChild();
    e->MakeVisible();
    d.TreeView1->Items.GetFirstNode()->Expand(false);
    input().right_click(*d.TreeView1, e->DisplayRect(false).Center());
    ASSERT_EQ(input().open_popup(), d.PopupMenu1);
    input().choose_menu_item(*d.NeuerEintrag1);
    input().press_key(*d.TreeView1, vkReturn);  // keeps the proposed number
    input().click(*d.OKBtn);
  }));
  const std::vector<std::string> tree = {"SPS", "\tE", "\t\t0", "\t\t1", "\t\t2", "\tDB", "\t\t10", "\t\t\t4"};
  EXPECT_EQ(card().TreeText, tree);
  EXPECT_EQ(config_bytes(), file_text(keys(), tree));
  EXPECT_EQ(channel_names(), (std::vector<std::string>{"SPS; E; 0", "SPS; E; 1", "SPS; E; 2", "SPS; DB; 10; 4"}));
  const TChannel* kept = card().Channels->FindByName("SPS; E; 1");
  EXPECT_EQ(kept->Block, 5);
  EXPECT_EQ(kept->Position, 2);
  EXPECT_EQ(kept->IsInput, 1);
  EXPECT_EQ(kept->IsFree, 0);
  EXPECT_EQ(kept->GetOption(1), 3);
  EXPECT_EQ(card().Channels->FindByName("SPS; DB; 10; 4")->Block, 5);
  const TChannel* added = card().Channels->FindByName("SPS; E; 2");
  EXPECT_EQ(added->IsFree, 1);
  EXPECT_EQ(added->Block, 0);
}

TEST_F(ConfigDialog, TheFirstOkOnACardWithoutAFileCreatesIt) {
  open_card();
  ASSERT_FALSE(std::filesystem::exists(config_path));
  ASSERT_TRUE(configure([&](TConfigDlg& d) { input().click(*d.OKBtn); }));
  TConfigInfo defaults(config_path);
  EXPECT_EQ(config_bytes(), file_text(settings_lines(defaults), {"SPS", "\tE", "\tA", "\tM", "\tT", "\tZ", "\tDB"}));
}

TEST_F(ConfigDialog, TheLogSettingsAndTheFileDialog) {
  write_config(keys(), {"SPS"});
  open_card();
  std::vector<std::string> started_from;
  std::optional<std::string> choice;
  input().set_open_dialog_responder([&](TOpenDialog& dialog) {
    started_from.push_back(dialog.FileName);
    return choice;
  });
  const std::string chosen = scratch + sep + "errors.txt";
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    EXPECT_FALSE(d.ErrorProtokol->Checked());
    input().click(*d.ErrorProtokol);
    input().click(*d.Button2);  // cancelled: the edit keeps its text
    EXPECT_EQ(d.ErrorMsgEdit->Text(), "log.TXT");
    choice = chosen;
    input().click(*d.Button2);
    EXPECT_EQ(d.ErrorMsgEdit->Text(), chosen);
    choice = std::nullopt;
    input().click(*d.Button2);
    EXPECT_EQ(d.ErrorMsgEdit->Text(), chosen);
    input().click(*d.OKBtn);
  }));
  // The file dialog starts from its own file name, later from the last one chosen.
  EXPECT_EQ(started_from,
            (std::vector<std::string>{"ErrorProtokollProdaveS7.txt", "ErrorProtokollProdaveS7.txt", chosen}));
  EXPECT_EQ(card().ConfigInfo.WriteProtocol, 1);
  EXPECT_EQ(card().ConfigInfo.ProtokollFileName, chosen);

  // A typed name is stored as typed.
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    EXPECT_TRUE(d.ErrorProtokol->Checked());
    input().click(*d.ErrorProtokol);
    input().focus(*d.ErrorMsgEdit);
    input().type(*d.ErrorMsgEdit, " other log.txt ");
    input().click(*d.OKBtn);
  }));
  EXPECT_EQ(card().ConfigInfo.WriteProtocol, 0);
  EXPECT_EQ(card().ConfigInfo.ProtokollFileName, " other log.txt ");
}

// ---- against the PLC

class ConfigDialogWithPlc : public ConfigDialog {
 protected:
  void SetUp() override {
    ConfigDialog::SetUp();
    s7sim::Config config;
    config.rack = 0;
    config.slot = 2;
    sim = s7sim::Simulator::start(config);
    ASSERT_TRUE(sim);
  }
  void TearDown() override {
    ConfigDialog::TearDown();
    sim.reset();
  }

  // A port on loopback where nobody listens, for as long as the test runs.
  int closed_port() const { return closed_.port(); }
  // A port on loopback that is free now, for a program of the test's to listen on.
  static int free_port() {
    auto probe = s7sim::Simulator::start(s7sim::Config{});
    return probe ? probe->port() : 1;  // free again once the probe has stopped
  }

  // Types a number into a TCP frame's edit as a person does: the focus comes by Tab, which
  // selects the text, and the typed digits replace it.
  void type_into(TWinControl& edit, const std::string& text) {
    ASSERT_TRUE(input().focus(edit));
    input().type(edit, text);
  }

  std::unique_ptr<s7sim::Simulator> sim;
  const ClosedPort closed_;
};

// The readout uses the values shown, not the card's settings, and changes neither them nor
// the use count.
TEST_F(ConfigDialogWithPlc, TheOrderCodeIsReadWithTheValuesShown) {
  write_config(keys({"IPPort=" + std::to_string(closed_port())}), {"SPS"});
  open_card();
  const std::vector<std::string> settings = settings_lines(card().ConfigInfo);
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    type_into(*d.TCPFrame1->PortEdit, std::to_string(sim->port()));
    EXPECT_TRUE(input().click(*d.InfoLesenBtn));
    EXPECT_EQ(d.Memo1->Text(), "Order Code:ZK-S7SIM 000-0AA0");
    EXPECT_EQ(card().UseCount, 0);
    EXPECT_EQ(settings_lines(card().ConfigInfo), settings);
    // The card's stored port is not where the readout went.
    EXPECT_EQ(sim->stats().connections, 1u);
  }));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(settings_lines(card().ConfigInfo), settings);
}

TEST_F(ConfigDialogWithPlc, AnUnreachablePlcGivesTheCardsErrorBoxAndTheDialogStaysUsable) {
  write_config(keys({"IPPort=" + std::to_string(sim->port())}), {"SPS"});
  open_card();
  const int closed = closed_port();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    input().click(*d.InfoLesenBtn);
    EXPECT_NE(d.Memo1->Text(), "");
    // Refused at once: the port's own box, and the memo is emptied.
    type_into(*d.TCPFrame1->PortEdit, std::to_string(closed));
    input().click(*d.InfoLesenBtn);
    EXPECT_EQ(d.Memo1->Text(), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "Could not open the port " + std::to_string(closed));
    EXPECT_EQ(boxes[0].owner, host_window);
    EXPECT_EQ(boxes[0].flags, platform::mb_ok | platform::mb_iconerror);
    EXPECT_EQ(card().UseCount, 0);

    // The PLC answers but refuses the connection (another slot): the card's error report.
    type_into(*d.TCPFrame1->PortEdit, std::to_string(sim->port()));
    type_into(*d.TCPFrame1->SlotEdit, "5");
    input().click(*d.InfoLesenBtn);
    EXPECT_EQ(d.Memo1->Text(), "");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Fehler");
    EXPECT_EQ(boxes[1].text.rfind("Error: ", 0), 0u) << boxes[1].text;
    EXPECT_EQ(card().UseCount, 0);

    // The dialog goes on as before.
    type_into(*d.TCPFrame1->SlotEdit, "2");
    input().click(*d.InfoLesenBtn);
    EXPECT_EQ(d.Memo1->Text().rfind("Order Code:", 0), 0u);
    EXPECT_TRUE(input().click(*d.OKBtn));
  }));
  EXPECT_EQ(card().ConfigInfo.Slot, 2);
  EXPECT_EQ(card().UseCount, 0);
}

// A PLC that takes the connection but never answers ends within the layer's connect bound,
// with the card's error report; the dialog goes on.
TEST_F(ConfigDialogWithPlc, APlcThatDoesNotAnswerEndsWithinTheConnectBound) {
  write_config(keys({"IPPort=" + std::to_string(sim->port())}), {"SPS"});
  open_card();
  set_env("NODAVE_CONNECT_TIMEOUT_MS", "300");
  sim->set_fault(s7sim::Fault::no_answer);
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    const auto start = std::chrono::steady_clock::now();
    input().click(*d.InfoLesenBtn);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));  // a hang, not a speed goal
    EXPECT_EQ(d.Memo1->Text(), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Fehler");
    EXPECT_EQ(boxes[0].text.rfind("Error: ", 0), 0u) << boxes[0].text;
    EXPECT_EQ(card().UseCount, 0);
    sim->set_fault(s7sim::Fault::none);
    input().click(*d.InfoLesenBtn);
    EXPECT_EQ(d.Memo1->Text(), "Order Code:ZK-S7SIM 000-0AA0");
  }));
  set_env("NODAVE_CONNECT_TIMEOUT_MS", nullptr);
}

#if defined(ZK_POSIX)
// The simulator as a program of its own, with an order number of its own.
TEST_F(ConfigDialogWithPlc, TheOrderCodeOfASimulatorProgram) {
  const std::string port = std::to_string(free_port());
  const char* argv[] = {S7SIM_PROGRAM, "--port", port.c_str(), "--order-code", "6ES7 315-2EH14-0AB0", nullptr};
  const pid_t pid = test_support::spawn_quietly(argv, 1);
  ASSERT_GT(pid, 0);
  write_config(keys({"IPPort=" + port}), {"SPS"});
  open_card();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    // The program needs a moment to listen; until then the port refuses.
    for (int i = 0; i < 200 && d.Memo1->Text().empty(); ++i) {
      input().click(*d.InfoLesenBtn);
      if (d.Memo1->Text().empty()) usleep(10000);
    }
    EXPECT_EQ(d.Memo1->Text(), "Order Code:6ES7 315-2EH14-0AB0");
  }));
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(card().UseCount, 0);
}
#endif

// The partner search opens a link of its own for a moment: over MPI the adapter answers
// the layer's error, over S7ONLINE no access point opens; either way the card reports it,
// the partner box is emptied, and the use count stays.
TEST_F(ConfigDialogWithPlc, APartnerSearchWhoseLinkFailsReportsItAndEmptiesTheBox) {
  write_config(keys({"Connectiontype=0"}), {"SPS"});
  open_card();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    input().click(*d.MPIFrame1->ReachablePartners);
    EXPECT_EQ(d.MPIFrame1->Teilnehmerbox->Items.Count(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Fehler");
    EXPECT_EQ(boxes[0].text.rfind("Error: ", 0), 0u) << boxes[0].text;
    EXPECT_EQ(card().UseCount, 0);

    input().choose_item(*d.ConnectionTypeBox, 5);
    input().click(*d.S7OnlineFrame1->ReachablePartners);
    EXPECT_EQ(d.S7OnlineFrame1->Teilnehmerbox->Items.Count(), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Error");
    EXPECT_EQ(boxes[1].text, "Could not open the virtual connection to \"S7ONLINE\"");
    EXPECT_EQ(card().UseCount, 0);
    input().click(*d.OKBtn);
  }));
  // No partner was selected: RemoteMPI stays.
  EXPECT_EQ(card().ConfigInfo.RemoteMPI, 2);
  EXPECT_EQ(card().ConfigInfo.Connectiontype, 5);
}

// While a run holds the card's connection its channel list must stay: the dialog is refused
// with an error box and nothing changes; once the run has ended it opens.
TEST_F(ConfigDialogWithPlc, TheDialogIsRefusedWhileTheCardIsConnected) {
  write_config(keys({"IPPort=" + std::to_string(sim->port())}), two_addresses);
  const std::string before = config_bytes();
  open_card();
  unsigned char pins[500] = {};
  DR_InitSim(&card(), 1, pins, pins);  // a run holds the connection
  ASSERT_EQ(card().UseCount, 1);
  const TChannel* channel = card().Channels->GetChannel(0);
  EXPECT_FALSE(configure([&](TConfigDlg& d) { input().click(*d.OKBtn); }));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "The configuration cannot be changed while the connection to the PLC is in use.");
  EXPECT_EQ(boxes[0].owner, host_window);
  EXPECT_EQ(boxes[0].flags, platform::mb_ok | platform::mb_iconerror);
  EXPECT_EQ(card().Channels->GetChannel(0), channel);
  EXPECT_EQ(card().UseCount, 1);
  EXPECT_EQ(config_bytes(), before);

  DR_EndSim(&card(), 1);
  EXPECT_TRUE(configure([&](TConfigDlg& d) { input().click(*d.OKBtn); }));
  EXPECT_NE(card().Channels->GetChannel(0), channel);
}

#if defined(ZK_POSIX)
// Writing the file fails halfway after OK (the process's file-size limit, as at a full
// disk): the card's error box tells the user, the card keeps the new settings and channels,
// and the file keeps what it held before.
TEST_F(ConfigDialog, AFileWriteThatFailsAfterOkKeepsTheOldFileAndTheNewSettings) {
  write_config(keys(), two_addresses);
  const std::string before = config_bytes();
  open_card();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    input().focus(*d.TCPFrame1->SlotEdit);
    input().type(*d.TCPFrame1->SlotEdit, "4");
    rlimit small = saved;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    input().click(*d.OKBtn);
  }));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_NE(boxes[0].text.find(config_path), std::string::npos);
  EXPECT_EQ(config_bytes(), before);
  EXPECT_EQ(card().ConfigInfo.Slot, 4);
  EXPECT_EQ(channel_names(), (std::vector<std::string>{"SPS; E; 0", "SPS; E; 1", "SPS; DB; 10; 4"}));
}
#endif

}  // namespace
