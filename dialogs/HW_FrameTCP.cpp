/*
 * Lays out the four rows of the ISO over TCP frame and copies their values from the settings on
 * Init and back on GetConfig.
 */
#include "dialogs/HW_FrameTCP.h"

#include "dialogs/FormBuilding.h"

using namespace frame_rows;

TTCPFrame::TTCPFrame(TComponent* AOwner) : TConnectionFrame(AOwner) {
  Name = "TCPFrame";
  SetBounds(0, 0, 330, 128);
  add_label(*this, "Label1", "IP address of the PLC:", 8);
  IPAddressEdit = create_control<TEdit>(*this, this, "IPAddressEdit", control_left, 8, list_width, 21);
  add_label(*this, "Label2", "Port:", 8 + row_height);
  PortEdit = add_number(*this, "PortEdit", 8 + row_height, 60, 1, 65535, 0);
  add_label(*this, "Label3", "Rack:", 8 + 2 * row_height);
  RackEdit = add_number(*this, "RackEdit", 8 + 2 * row_height, 60, 0, 65535, 0);
  add_label(*this, "Label4", "Slot:", 8 + 3 * row_height);
  // The rows start at 8, 34, 60 and 86, so this last one ends at 107, inside the frame's height of
  // 128.
  SlotEdit = add_number(*this, "SlotEdit", 8 + 3 * row_height, 60, 0, 65535, 0);
}

void TTCPFrame::Init(TCard* Card, const TConfigInfo& Info, TDlgToConfigNotifier Notifier) {
  // Must come first: it creates WorkInfo, which the lines below read.
  keep(Card, Info, std::move(Notifier));
  IPAddressEdit->SetText(WorkInfo->IPAddress);
  PortEdit->SetValue(WorkInfo->IPPort);
  RackEdit->SetValue(WorkInfo->Rack);
  SlotEdit->SetValue(WorkInfo->Slot);
}

void TTCPFrame::GetConfig(TConfigInfo& Info) {
  Info.IPAddress = IPAddressEdit->Text();
  Info.IPPort = PortEdit->Value();
  Info.Rack = RackEdit->Value();
  Info.Slot = SlotEdit->Value();
}
