// The card's link to the PLC: a transport (serial port, TCP socket or S7ONLINE access
// point), an interface on it and a connection to the CPU, opened by connection type and
// shared by use count.
#include "driver/HW_Link.h"

#include <string>

#include "driver/HW_ErrorLog.h"
#include "driver/Hw_Card.h"
#include "nodave/nodave.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/message_box.h"

namespace {

void real_close_wait(unsigned milliseconds) { platform::sleep_ms(milliseconds); }
LinkCloseWait close_wait = real_close_wait;

std::string com_port_name(const TConfigInfo& Info) { return "COM" + std::to_string(Info.Comport); }

}  // namespace

void set_link_close_wait(LinkCloseWait wait) { close_wait = wait ? wait : real_close_wait; }

bool TCard::OpenInterface(const TConfigInfo& Info, daveInterface*& Interface) {
  // An index outside its table (a hand-edited configuration file) opens nothing.
  const ProtoStringValue* type = connection_type(Info.Connectiontype);
  if (!type) return false;
  const bool serial = Info.Connectiontype <= ctPPI;
  const char* baud = serial ? baud_rate(Info.Baudrate) : nullptr;
  if (serial && !baud) return false;
  const ProtoStringValue* speed_row = nullptr;
  if (Info.Connectiontype <= ctMPI3) {
    speed_row = profibus_speed(Info.ProfibusSpeedIndex);
    if (!speed_row) return false;
  }

  daveHandle handle = -1;
  int local_address = 0;
  int speed = 1;
  switch (Info.Connectiontype) {
    case ctMPI:
    case ctMPI2:
    case ctMPI3:
      // Not examined: a port that does not open shows as the adapter's failure below.
      handle = setPort(com_port_name(Info).c_str(), baud, 'O');
      local_address = Info.LocalMPI;
      speed = speed_row->Value;
      break;
    case ctPPI:
      // The transports' own boxes are shown also during a simulation, and wait for the user.
      handle = setPort(com_port_name(Info).c_str(), baud, 'E');
      if (handle == -1) {
        show_error_box(
            fill_format(translate("Could not open the serial interface \"COM%d\""), {std::to_string(Info.Comport)}));
        return false;
      }
      local_address = Info.LocalPPI;
      break;
    case ctISOTCP:
      handle = openSocket(Info.IPPort, Info.IPAddress.c_str());
      if (handle == -1) {
        show_error_box(fill_format(translate("Could not open the port %d"), {std::to_string(Info.IPPort)}));
        return false;
      }
      break;
    case ctS7Online:
      handle = openS7online("S7ONLINE", reinterpret_cast<void*>(platform::application_window()));
      if (handle == -1) {
        show_error_box(translate("Could not open the virtual connection to \"S7ONLINE\""));
        return false;
      }
      break;
  }
  Link.rfd = handle;
  Link.wfd = handle;
  LinkType = Info.Connectiontype;

  Interface = daveNewInterface(Link, "IF1", local_address, type->Value, speed);
  const int r = daveInitAdapter(Interface);
  if (r != 0) {
    ReportError({}, r);
    daveFree(Interface);
    Interface = nullptr;
    if (LinkType == ctS7Online)
      closeS7online(Link.rfd);
    else
      platform::close_handle(Link.rfd);
    return false;
  }
  return true;
}

void TCard::CloseInterface(daveInterface* Interface) {
  daveDisconnectAdapter(Interface);
  // Closed the way the transport was opened, whatever the settings say now.
  if (LinkType == ctS7Online)
    closeS7online(Link.rfd);
  else
    platform::close_handle(Link.rfd);
  daveFree(Interface);
}

bool TCard::Connect(const TConfigInfo& Info) {
  if (UseCount > 0) {
    // The open link is shared, whatever settings this use was given.
    ++UseCount;
    return true;
  }
  if (!OpenInterface(Info, this->Interface)) return false;
  const bool ppi = Info.Connectiontype == ctPPI;
  Connection = daveNewConnection(this->Interface, ppi ? Info.RemotePPI : Info.RemoteMPI, ppi ? 0 : Info.Rack,
                                 ppi ? 0 : Info.Slot);
  const int r = daveConnectPLC(Connection);
  if (r != 0) {
    ReportError({}, r);
    daveFree(Connection);
    Connection = nullptr;
    CloseInterface(this->Interface);
    this->Interface = nullptr;
    return false;
  }
  Channels->BuildGroups();
  UseCount = 1;
  return true;
}

void TCard::Disconnect() {
  if (UseCount == 1) {
    daveDisconnectPLC(Connection);
    daveFree(Connection);
    Connection = nullptr;
    CloseInterface(this->Interface);
    this->Interface = nullptr;
    Channels->ReleaseGroups();
    close_wait(LinkCloseWaitMs);
  }
  if (UseCount > 0) --UseCount;
}

void TCard::ListReachablePartners(const TConfigInfo& Info, TIntegerList& List) {
  // The scan's own transport passes through the link fields; an open link of the card
  // gets its own handles back afterwards, so that its close later closes the right one.
  const daveOSserialType saved_link = Link;
  const std::int32_t saved_type = LinkType;
  daveInterface* own = nullptr;
  if (OpenInterface(Info, own)) {
    char status[126] = {};
    const int n = daveListReachablePartners(own, status);
    List.FreeAll();
    for (int i = 0; i < n && i < static_cast<int>(sizeof status); ++i) {
      if (status[i] == '0') List.Add(new TInteger(i));
    }
    CloseInterface(own);
  }
  Link = saved_link;
  LinkType = saved_type;
}

void TCard::GetOrderCode(const TConfigInfo& Info, std::string& Text) {
  Text.clear();
  char buffer[22] = {};
  if (!Connect(Info)) return;
  daveGetOrderCode(Connection, buffer);
  buffer[sizeof buffer - 1] = '\0';
  Text = std::string("Order Code:") + buffer;
  Disconnect();
}
