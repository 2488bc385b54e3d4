// The PLC link against the recording fake: the calls, their arguments and their order for
// each connection type and each failure.
#include <gmock/gmock.h>

#include <algorithm>

#include "tests/driver/card_fixture.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using Lines = std::vector<std::string>;

// The MPI pair (1 and 5) and the PPI pair (4 and 6) differ, so the recorded arguments show which
// addresses a connection type used.
void set_all(TConfigInfo& info, std::int32_t type) {
  info.Connectiontype = type;
  info.Comport = 3;
  info.Baudrate = 1;            // "19200"
  info.ProfibusSpeedIndex = 4;  // speed number 4
  info.LocalMPI = 1;
  info.LocalPPI = 4;
  info.RemoteMPI = 5;
  info.RemotePPI = 6;
  info.Rack = 1;
  info.Slot = 3;
  info.IPAddress = "10.1.2.3";
  info.IPPort = 1102;
}

// The order matters: the PLC is disconnected before its connection is freed, and the interface is
// freed last because the adapter is still disconnected through it. The wait ends a normal
// disconnect.
Lines closing(const std::string& transport_close) {
  return {"daveDisconnectPLC(connection#1)",
          "daveFree(connection#1)",
          "daveDisconnectAdapter(interface#1)",
          transport_close,
          "daveFree(interface#1)",
          "wait(100)"};
}

using LinkTest = CardFixture;

// Types 0 to 2 open the serial port with odd parity and pass the local MPI address and the
// Profibus speed. Type 3 uses even parity, the PPI addresses, and 0 for rack and slot. Types 4 and
// 5 pass 0 as the local address. The handles 11, 12 and 13 tell which transport was opened, and
// type 5 has its own way to close.
TEST_F(LinkTest, OpenAndCloseForEachConnectionType) {
  const struct {
    std::int32_t type;
    Lines open;
    std::string close;
  } cases[] = {
      {0,
       {"setPort(COM3, 19200, O)", "daveNewInterface(11, 11, IF1, 1, 0, 4)", "daveInitAdapter(interface#1)",
        "daveNewConnection(interface#1, 5, 1, 3)", "daveConnectPLC(connection#1)"},
       "CloseHandle(11)"},
      {1,
       {"setPort(COM3, 19200, O)", "daveNewInterface(11, 11, IF1, 1, 1, 4)", "daveInitAdapter(interface#1)",
        "daveNewConnection(interface#1, 5, 1, 3)", "daveConnectPLC(connection#1)"},
       "CloseHandle(11)"},
      {2,
       {"setPort(COM3, 19200, O)", "daveNewInterface(11, 11, IF1, 1, 2, 4)", "daveInitAdapter(interface#1)",
        "daveNewConnection(interface#1, 5, 1, 3)", "daveConnectPLC(connection#1)"},
       "CloseHandle(11)"},
      {3,
       {"setPort(COM3, 19200, E)", "daveNewInterface(11, 11, IF1, 4, 10, 1)", "daveInitAdapter(interface#1)",
        "daveNewConnection(interface#1, 6, 0, 0)", "daveConnectPLC(connection#1)"},
       "CloseHandle(11)"},
      {4,
       {"openSocket(1102, 10.1.2.3)", "daveNewInterface(12, 12, IF1, 0, 122, 1)", "daveInitAdapter(interface#1)",
        "daveNewConnection(interface#1, 5, 1, 3)", "daveConnectPLC(connection#1)"},
       "CloseHandle(12)"},
      {5,
       {"openS7online(S7ONLINE, 18193)", "daveNewInterface(13, 13, IF1, 0, 50, 1)", "daveInitAdapter(interface#1)",
        "daveNewConnection(interface#1, 5, 1, 3)", "daveConnectPLC(connection#1)"},
       "closeS7online(13)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The expected lines name interface#1 and connection#1 in each case, so the fake must start
    // afresh every time.
    fake_nodave::reset();
    TConfigInfo info;
    set_all(info, c.type);
    ASSERT_TRUE(card->Connect(info));
    EXPECT_EQ(card->UseCount, 1);
    EXPECT_THAT(log(), ElementsAreArray(c.open));
    // Drops the opening calls, so that the next comparison sees the closing ones alone.
    fake_nodave::clear_calls();
    card->Disconnect();
    EXPECT_EQ(card->UseCount, 0);
    EXPECT_THAT(log(), ElementsAreArray(closing(c.close)));
    // Counts what was created and not freed, which also catches an object missing from the
    // expected lines.
    EXPECT_EQ(fake_nodave::live_interfaces(), 0);
    EXPECT_EQ(fake_nodave::live_connections(), 0);
  }
}

// The first Connect opens the link and later ones just raise UseCount, even with other settings,
// which are then ignored. The link closes when the count returns to 0, and a Disconnect at 0 does
// not take it below.
TEST_F(LinkTest, UseCountSharesOneOpenLink) {
  TConfigInfo tcp, other;
  set_all(tcp, 4);
  set_all(other, 0);
  card->Disconnect();  // closed: nothing happens
  EXPECT_EQ(card->UseCount, 0);
  EXPECT_TRUE(log().empty());

  ASSERT_TRUE(card->Connect(tcp));
  const std::size_t opened = log().size();
  EXPECT_TRUE(card->Connect(other));  // other settings: the open link is shared
  EXPECT_EQ(card->UseCount, 2);
  // An unchanged number of recorded calls proves that the second Connect did not touch the link.
  EXPECT_EQ(log().size(), opened);
  card->Disconnect();
  EXPECT_EQ(card->UseCount, 1);
  EXPECT_EQ(log().size(), opened);
  card->Disconnect();
  EXPECT_EQ(card->UseCount, 0);
  // The calls come back in the order they were made, not in the order of the names asked for.
  EXPECT_THAT(fake_nodave::calls_named({"wait", "CloseHandle"}), ElementsAre("CloseHandle(12)", "wait(100)"));
}

// For these types a failed transport ends the attempt before an interface is created, so there is
// nothing to free or close.
TEST_F(LinkTest, TransportsThatDoNotOpenShowTheirOwnBox) {
  const struct {
    std::int32_t type;
    Lines expected;
  } cases[] = {
      {3, {"setPort(COM3, 19200, E)", "MessageBox(Error, Could not open the serial interface \"COM3\")"}},
      {4, {"openSocket(1102, 10.1.2.3)", "MessageBox(Error, Could not open the port 1102)"}},
      {5,
       {"openS7online(S7ONLINE, 18193)", "MessageBox(Error, Could not open the virtual connection to \"S7ONLINE\")"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    fake_nodave::reset();
    // Must follow the reset, which would undo it. All three fail, and the connection type decides
    // which one is met.
    fake_nodave::script().set_port = fake_nodave::script().open_socket = fake_nodave::script().open_s7online = -1;
    boxes.clear();
    card->Simulating = 1;  // shown also during a simulation
    TConfigInfo info;
    set_all(info, c.type);
    EXPECT_FALSE(card->Connect(info));
    EXPECT_EQ(card->UseCount, 0);
    EXPECT_THAT(log(), ElementsAreArray(c.expected));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, 0x4711u);
    EXPECT_EQ(boxes[0].flags, platform::mb_ok | platform::mb_iconerror);
  }
}

// Unlike the PPI type, an MPI type goes on with the handle -1 and lets daveInitAdapter fail. Its
// code supplies the text, and the box has the title "Fehler" instead of "Error". The adapter never
// started, so it is not disconnected, but the interface is freed.
TEST_F(LinkTest, MpiPortThatDoesNotOpenShowsAsTheAdaptersFailure) {
  fake_nodave::script().set_port = -1;
  fake_nodave::script().init_adapter = -1051;
  fake_nodave::script().errors[-1051] = "the serial port is not open";
  TConfigInfo info;
  set_all(info, 0);
  EXPECT_FALSE(card->Connect(info));
  EXPECT_EQ(card->UseCount, 0);
  EXPECT_THAT(log(), ElementsAre("setPort(COM3, 19200, O)", "daveNewInterface(-1, -1, IF1, 1, 0, 4)",
                                 "daveInitAdapter(interface#1)", "daveStrerror(-1051)",
                                 "MessageBox(Fehler, Error: the serial port is not open)", "daveFree(interface#1)",
                                 "CloseHandle(-1)"));
}

// The connection was not established, so it is freed without daveDisconnectPLC and without the
// wait. The adapter had started and is disconnected. The box appears before the cleanup.
TEST_F(LinkTest, PlcThatRefusesIsReportedAndEverythingCloses) {
  fake_nodave::script().connect_plc = -1010;
  TConfigInfo info;
  set_all(info, 4);
  EXPECT_FALSE(card->Connect(info));
  EXPECT_EQ(card->UseCount, 0);
  EXPECT_THAT(log(), ElementsAre("openSocket(1102, 10.1.2.3)", "daveNewInterface(12, 12, IF1, 0, 122, 1)",
                                 "daveInitAdapter(interface#1)", "daveNewConnection(interface#1, 5, 1, 3)",
                                 "daveConnectPLC(connection#1)", "daveStrerror(-1010)",
                                 "MessageBox(Fehler, Error: Could not establish connection with these parameters.)",
                                 "daveFree(connection#1)", "daveDisconnectAdapter(interface#1)", "CloseHandle(12)",
                                 "daveFree(interface#1)"));
  // A failed Connect leaves no first read group behind.
  EXPECT_EQ(card->Channels->ReadGroups[0], nullptr);
}

// Each row has one index outside its table: the type in the first three, then the baud rate, then
// the Profibus speed. The indexes are checked before the first call, and the failure is reported
// by the result alone, without a box.
TEST_F(LinkTest, IndexesOutsideTheirTablesOpenNothing) {
  const struct {
    std::int32_t type, baud, speed;
  } cases[] = {{6, 0, 0}, {-1, 0, 0}, {0x7FFFFFFF, 0, 0}, {0, 5, 0}, {3, -1, 0}, {1, 0, 7}, {2, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.baud << " " << c.speed);
    TConfigInfo info;
    set_all(info, c.type);
    info.Baudrate = c.baud;
    info.ProfibusSpeedIndex = c.speed;
    EXPECT_FALSE(card->Connect(info));
    EXPECT_EQ(card->UseCount, 0);
    EXPECT_TRUE(log().empty());
    EXPECT_TRUE(boxes.empty());
  }
  // The Profibus speed matters to the MPI types only.
  TConfigInfo tcp;
  set_all(tcp, 4);
  tcp.ProfibusSpeedIndex = 99;
  // The baud rate is not looked up for TCP either, so a bad index there does no harm.
  tcp.Baudrate = 99;
  EXPECT_TRUE(card->Connect(tcp));
  card->Disconnect();
}

// The position in the status string is the address, and '0' marks a partner: "x10xx0.." has it at
// 2 and 5. The search needs the interface but no PLC connection, so UseCount stays 0.
TEST_F(LinkTest, ReachablePartnersAreTheZeroStatusBytes) {
  fake_nodave::script().partners = "x10xx0..";
  TConfigInfo info;
  set_all(info, 0);
  TIntegerList list;
  // An old entry, to show that a successful search replaces the list instead of adding to it.
  list.Add(new TInteger(99));
  card->ListReachablePartners(info, list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetValue(0), 2);
  EXPECT_EQ(list.GetValue(1), 5);
  EXPECT_THAT(log(), ElementsAre("setPort(COM3, 19200, O)", "daveNewInterface(11, 11, IF1, 1, 0, 4)",
                                 "daveInitAdapter(interface#1)", "daveListReachablePartners(interface#1)",
                                 "daveDisconnectAdapter(interface#1)", "CloseHandle(11)", "daveFree(interface#1)"));
  EXPECT_EQ(card->UseCount, 0);

  // A count beyond the buffer is never read past it.
  fake_nodave::script().partners = std::string(126, '0');
  // The fake reports 1000 partners for 126 status bytes, and the list must end at 126.
  fake_nodave::script().partner_count = 1000;
  card->ListReachablePartners(info, list);
  EXPECT_EQ(list.Count(), 126);

  // An interface that does not open leaves the list alone.
  fake_nodave::script().init_adapter = -1050;
  card->ListReachablePartners(info, list);
  EXPECT_EQ(list.Count(), 126);
}

// The search opens and closes a serial port of its own, handle 11. Had it overwritten the handle
// kept for the link, Disconnect would close 11 again and leave 12 open.
TEST_F(LinkTest, ReachablePartnersWhileTheLinkIsOpenLeaveTheLinkItsHandle) {
  TConfigInfo tcp, mpi;
  set_all(tcp, 4);
  set_all(mpi, 0);
  ASSERT_TRUE(card->Connect(tcp));
  TIntegerList list;
  card->ListReachablePartners(mpi, list);
  fake_nodave::clear_calls();
  card->Disconnect();
  EXPECT_THAT(fake_nodave::calls_named({"CloseHandle", "closeS7online"}), ElementsAre("CloseHandle(12)"));
}

TEST_F(LinkTest, TransportClosesTheWayItWasOpened) {
  TConfigInfo info;
  set_all(info, 5);
  daveInterface* di = nullptr;
  ASSERT_TRUE(card->OpenInterface(info, di));
  fake_nodave::clear_calls();
  // Going by the settings, the close would now call CloseHandle on a handle that came from
  // openS7online.
  info.Connectiontype = 4;  // the settings changed since: the close still fits the open
  card->CloseInterface(di);
  EXPECT_THAT(log(), ElementsAre("daveDisconnectAdapter(interface#1)", "closeS7online(13)", "daveFree(interface#1)"));
}

// Without an open link the call connects, asks and disconnects, so UseCount ends at 0. The text is
// replaced in each case: a failed query leaves the bare prefix, a failed connection an empty text.
TEST_F(LinkTest, OrderCode) {
  TConfigInfo info;
  set_all(info, 4);
  std::string text = "old";
  card->GetOrderCode(info, text);
  EXPECT_EQ(text, "Order Code:TEST-CPU 0001");
  EXPECT_EQ(card->UseCount, 0);
  EXPECT_EQ(fake_nodave::calls_named({"daveGetOrderCode"}), Lines{"daveGetOrderCode(connection#1)"});

  fake_nodave::script().order_code_result = -1001;
  card->GetOrderCode(info, text);
  EXPECT_EQ(text, "Order Code:");

  fake_nodave::script().connect_plc = -1010;
  card->GetOrderCode(info, text);
  EXPECT_EQ(text, "");
}

// The settings given here differ from those of the open link and are ignored. One query is
// recorded with no opening or closing around it, and the count is back at 1, so the first user
// keeps the link.
TEST_F(LinkTest, OrderCodeThroughAnOpenLinkKeepsTheUseCount) {
  TConfigInfo tcp, other;
  set_all(tcp, 4);
  set_all(other, 3);
  ASSERT_TRUE(card->Connect(tcp));
  fake_nodave::clear_calls();
  std::string text;
  card->GetOrderCode(other, text);
  EXPECT_EQ(text, "Order Code:TEST-CPU 0001");
  EXPECT_EQ(card->UseCount, 1);
  EXPECT_THAT(log(), ElementsAre("daveGetOrderCode(connection#1)"));
  card->Disconnect();
}

}  // namespace
