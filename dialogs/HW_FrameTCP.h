// The connection parameters of ISO over TCP: the PLC's IP address, the TCP port, rack and
// slot.
#pragma once
#include "dialogs/HW_FrameRows.h"

class TTCPFrame : public TConnectionFrame {
  VCL_CLASS(TTCPFrame, TConnectionFrame)
 public:
  explicit TTCPFrame(TComponent* AOwner);

  // Keeps Card and Notifier, copies Info and shows its IPAddress, IPPort, Rack and Slot.
  void Init(TCard* Card, const TConfigInfo& Info, TDlgToConfigNotifier Notifier);
  // Writes the four settings shown into Info; nothing else. The address is taken as typed;
  // a port, rack or slot text that is no whole number within its edit's range gives the
  // edit's last accepted number.
  void GetConfig(TConfigInfo& Info);

  TEdit* IPAddressEdit;
  TIntegerEdit* PortEdit;
  TIntegerEdit* RackEdit;
  TIntegerEdit* SlotEdit;
};
