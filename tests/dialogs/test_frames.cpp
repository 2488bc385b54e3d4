// The connection parameter frames in the configuration dialog, against the recording fake
// of the communication layer: what the partner search asks the layer and shows, and what
// the frames make of values outside their lists and ranges.
#include <gmock/gmock.h>

#include "platform/handles.h"
#include "driver/HW_Link.h"
#include "tests/dialogs/config_fixture.h"
#include "tests/fakes/fake_nodave.h"

namespace {

using testing::ElementsAre;

class Frames : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    fake_nodave::reset();
    platform::set_close_handle_backend([](platform::TransportHandle h) {
      fake_nodave::note("CloseHandle(" + std::to_string(h) + ")");
      return true;
    });
    set_link_close_wait([](unsigned) {});
  }
  void TearDown() override {
    ConfigFixture::TearDown();
    platform::set_close_handle_backend({});
    set_link_close_wait(nullptr);
  }

  std::vector<std::string> settings() const {
    std::vector<std::string> lines;
    const_cast<Frames*>(this)->card().ConfigInfo.SaveTo(lines);
    return lines;
  }

  // Status bytes with "0" at the addresses that answer.
  static std::string answering(std::initializer_list<int> addresses) {
    std::string status(8, '1');
    for (int a : addresses) status[static_cast<std::size_t>(a)] = '0';
    return status;
  }
};

// Both frames with a partner search share it: the found addresses replace the box's items,
// and the selected number stays selected when it answered, also at a search after a search.
TEST_F(Frames, APartnerSearchShowsTheAnsweringAddressesAndKeepsTheChoiceWhenItAnswered) {
  const struct {
    int stored;
    const char* type;
    const char* selected_after;  // "" : none
    int stored_after;
  } cases[] = {{5, "0", "5", 5},    {7, "0", "", 7},  {0, "0", "", 0},
               {126, "0", "", 126}, {5, "5", "5", 5}, {7, "5", "", 7}};
  for (const auto& c : cases) {
    write_config(keys({"RemoteMPI=" + std::to_string(c.stored), std::string("Connectiontype=") + c.type}), {"SPS"});
    open_card();
    fake_nodave::script().partners = answering({0, 2, 5});
    ASSERT_TRUE(configure([&](TConfigDlg& d) {
      TButton* search = c.type[0] == '0' ? d.MPIFrame1->ReachablePartners : d.S7OnlineFrame1->ReachablePartners;
      TComboBox* box = c.type[0] == '0' ? d.MPIFrame1->Teilnehmerbox : d.S7OnlineFrame1->Teilnehmerbox;
      EXPECT_EQ(box->Text(), c.stored >= 1 && c.stored <= 100 ? std::to_string(c.stored) : "");
      ASSERT_TRUE(input().click(*search));
      EXPECT_EQ(box->Items.Items(), (std::vector<std::string>{"0", "2", "5"}));
      EXPECT_EQ(box->Text(), c.selected_after);
      fake_nodave::script().partners = answering({1, 5});
      ASSERT_TRUE(input().click(*search));
      EXPECT_EQ(box->Items.Items(), (std::vector<std::string>{"1", "5"}));
      EXPECT_EQ(box->Text(), c.selected_after);
      input().click(*d.OKBtn);
    }));
    EXPECT_EQ(card().ConfigInfo.RemoteMPI, c.stored_after) << c.stored << " " << c.type;
  }

  // An address outside 1 to 100 that answered can be chosen and is stored.
  fake_nodave::script().partners = answering({0, 2, 5});
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    input().click(*d.S7OnlineFrame1->ReachablePartners);
    ASSERT_TRUE(input().choose_item(*d.S7OnlineFrame1->Teilnehmerbox, 0));
    input().click(*d.OKBtn);
  }));
  EXPECT_EQ(card().ConfigInfo.RemoteMPI, 0);

  // A search that finds nobody empties the box; RemoteMPI then stays.
  fake_nodave::script().partners = "";
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    input().click(*d.S7OnlineFrame1->ReachablePartners);
    EXPECT_EQ(d.S7OnlineFrame1->Teilnehmerbox->Items.Count(), 0);
    input().click(*d.OKBtn);
  }));
  EXPECT_EQ(card().ConfigInfo.RemoteMPI, 0);
  EXPECT_TRUE(boxes.empty());
}

// The search runs over the link the screen shows at that moment, with a transport of its
// own that it closes again; the card's settings and use count stay as they were.
TEST_F(Frames, ThePartnerSearchUsesTheSettingsOnTheScreen) {
  write_config(keys({"Connectiontype=0"}), {"SPS"});
  open_card();
  const std::vector<std::string> stored = settings();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    input().choose_item(*d.ConnectionTypeBox, 1);
    input().focus(*d.MPIFrame1->LocalMPI);
    input().type(*d.MPIFrame1->LocalMPI, "20");
    input().choose_item(*d.MPIFrame1->ComPortBox, 2);
    input().choose_item(*d.MPIFrame1->BaudrateBox, 1);
    input().choose_item(*d.MPIFrame1->SpeedBox, 3);
    fake_nodave::clear_calls();
    input().click(*d.MPIFrame1->ReachablePartners);
    EXPECT_THAT(fake_nodave::calls(),
                ElementsAre("setPort(COM3, 19200, O)", "daveNewInterface(11, 11, IF1, 20, 1, 3)",
                            "daveInitAdapter(interface#1)", "daveListReachablePartners(interface#1)",
                            "daveDisconnectAdapter(interface#1)", "CloseHandle(11)", "daveFree(interface#1)"));
    EXPECT_EQ(card().UseCount, 0);

    input().choose_item(*d.ConnectionTypeBox, 5);
    fake_nodave::clear_calls();
    input().click(*d.S7OnlineFrame1->ReachablePartners);
    EXPECT_THAT(fake_nodave::calls_named({"openS7online", "daveNewInterface", "closeS7online"}),
                ElementsAre("openS7online(S7ONLINE, " + std::to_string(host_window) + ")",
                            "daveNewInterface(13, 13, IF1, 0, 50, 1)", "closeS7online(13)"));
  }));
  EXPECT_EQ(settings(), stored);
}

// A stored serial port, baud rate or Profibus speed outside its list shows no selection;
// without a choice the stored value stays, and the link indexes no table with it.
TEST_F(Frames, AStoredValueOutsideItsListIsKeptUntilTheUserChoosesOne) {
  const struct {
    std::string stored;
    const char* box;
  } cases[] = {{"Comport=0", "ComPortBox"},
               {"Comport=10", "ComPortBox"},
               {"Comport=-2147483648", "ComPortBox"},
               {"Baudrate=5", "BaudrateBox"},
               {"Baudrate=-1", "BaudrateBox"},
               {"ProfibusSpeedIndex=7", "SpeedBox"},
               {"ProfibusSpeedIndex=-2147483648", "SpeedBox"}};
  for (const auto& c : cases) {
    write_config(keys({"Connectiontype=0", c.stored}), {"SPS"});
    open_card();
    const std::vector<std::string> stored = settings();
    ASSERT_TRUE(configure([&](TConfigDlg& d) {
      auto* box = static_cast<TComboBox*>(d.MPIFrame1->FindComponent(c.box));
      EXPECT_EQ(box->ItemIndex(), -1) << c.stored;
      if (c.stored.rfind("Comport", 0) != 0) {
        fake_nodave::clear_calls();
        input().click(*d.MPIFrame1->ReachablePartners);
        EXPECT_THAT(fake_nodave::calls(), testing::IsEmpty()) << c.stored;
      }
      input().click(*d.OKBtn);
    }));
    EXPECT_EQ(settings(), stored) << c.stored;
  }
  // A choice replaces it; the port is stored as its index + 1.
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    input().choose_item(*d.MPIFrame1->SpeedBox, 6);
    input().choose_item(*d.MPIFrame1->ComPortBox, 2);
    input().click(*d.OKBtn);
  }));
  EXPECT_EQ(card().ConfigInfo.ProfibusSpeedIndex, 6);
  EXPECT_EQ(card().ConfigInfo.Comport, 3);
}

// The address edits take numbers up to 100000, their up-down controls only up to 30000: a
// larger number is not taken, the last position stays; above 100000 the edit refuses.
TEST_F(Frames, AnAddressAbove30000IsNotTaken) {
  write_config(keys({"Connectiontype=3", "LocalPPI=3", "RemotePPI=40000"}), {"SPS"});
  open_card();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    EXPECT_EQ(d.PPIFrame1->RemotePPI->Text(), "30000");  // the up-down's range
    EXPECT_EQ(d.PPIFrame1->LocalPPI->Text(), "3");
    input().focus(*d.PPIFrame1->LocalPPI);
    input().type(*d.PPIFrame1->LocalPPI, "30001");
    input().focus(*d.PPIFrame1->RemotePPI);
    input().type(*d.PPIFrame1->RemotePPI, "100001");
    EXPECT_FALSE(input().click(*d.OKBtn));  // the edit keeps the focus
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Zahlenwert zu gro\xDF");
    EXPECT_EQ(d.PPIFrame1->RemotePPI->Text(), "30000");  // the number shown before
    EXPECT_TRUE(input().click(*d.OKBtn));
  }));
  EXPECT_EQ(card().ConfigInfo.LocalPPI, 3);
  EXPECT_EQ(card().ConfigInfo.RemotePPI, 30000);

  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    input().focus(*d.PPIFrame1->LocalPPI);
    input().type(*d.PPIFrame1->LocalPPI, "30000");
    input().focus(*d.PPIFrame1->RemotePPI);
    input().type(*d.PPIFrame1->RemotePPI, "126");
    input().click(*d.OKBtn);
  }));
  EXPECT_EQ(card().ConfigInfo.LocalPPI, 30000);
  EXPECT_EQ(card().ConfigInfo.RemotePPI, 126);
}

// A port outside 1 to 65535 is refused when the person leaves the edit; the port stored is
// the last one accepted.
TEST_F(Frames, APortOutsideItsRangeIsRefusedAndTheLastAcceptedOneStored) {
  write_config(keys({"IPPort=1102"}), {"SPS"});
  open_card();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    const struct {
      const char* typed;
      const char* message;
    } cases[] = {{"70000", "Zahlenwert zu gro\xDF"}, {"0", "Zahlenwert zu klein"}};
    for (const auto& c : cases) {
      boxes.clear();
      input().focus(*d.TCPFrame1->IPAddressEdit);  // Tab back into the port: its text is selected
      input().focus(*d.TCPFrame1->PortEdit);
      input().type(*d.TCPFrame1->PortEdit, c.typed);
      EXPECT_FALSE(input().click(*d.OKBtn));
      ASSERT_EQ(boxes.size(), 1u) << c.typed;
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(d.TCPFrame1->PortEdit->Text(), "1102");
    }
    EXPECT_TRUE(input().click(*d.OKBtn));
  }));
  EXPECT_EQ(card().ConfigInfo.IPPort, 1102);
}

// The PPI and TCP frames never write RemoteMPI; the S7ONLINE frame writes nothing else.
TEST_F(Frames, EachFrameWritesOnlyItsOwnSettings) {
  write_config(keys({"Connectiontype=0"}), {"SPS"});
  open_card();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    input().choose_item(*d.MPIFrame1->Teilnehmerbox, 6);
    input().choose_item(*d.ConnectionTypeBox, 3);
    input().choose_item(*d.PPIFrame1->ComPortBox, 0);
    input().click(*d.OKBtn);
  }));
  EXPECT_EQ(settings(), keys({"Connectiontype=3", "Comport=1"}));

  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    input().choose_item(*d.ConnectionTypeBox, 4);
    input().click(*d.OKBtn);
  }));
  EXPECT_EQ(settings(), keys({"Connectiontype=4", "Comport=1"}));

  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    input().focus(*d.TCPFrame1->SlotEdit);
    input().type(*d.TCPFrame1->SlotEdit, "7");
    input().choose_item(*d.ConnectionTypeBox, 5);
    input().choose_item(*d.S7OnlineFrame1->Teilnehmerbox, 8);
    input().click(*d.OKBtn);
  }));
  EXPECT_EQ(settings(), keys({"Connectiontype=5", "Comport=1", "RemoteMPI=9"}));
}

// The PPI frame shows the PLC's address before its own.
TEST_F(Frames, ThePpiFrameFillsTheRemoteAddressFirst) {
  auto* form = new TForm(Application);
  auto* frame = new TPPIFrame(form);
  frame->SetParent(form);
  std::vector<std::string> order;
  for (TIntegerEdit* edit : {frame->LocalPPI, frame->RemotePPI}) {
    edit->OnChange = [&order, edit](TObject*) { order.push_back(edit->Name); };
  }
  TConfigInfo info;
  info.LocalPPI = 4;
  info.RemotePPI = 5;
  frame->Init(nullptr, info, nullptr);
  EXPECT_EQ(order, (std::vector<std::string>{"RemotePPI", "LocalPPI"}));
  TConfigInfo written;
  frame->GetConfig(written);
  EXPECT_EQ(written.LocalPPI, 4);
  EXPECT_EQ(written.RemotePPI, 5);
}

}  // namespace
