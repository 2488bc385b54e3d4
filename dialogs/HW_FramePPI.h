// The connection parameters of PPI: the local PPI address, the serial port, the baud rate
// and the PLC's PPI address.
#pragma once
#include "dialogs/HW_FrameRows.h"

class TPPIFrame : public TConnectionFrame {
  VCL_CLASS(TPPIFrame, TConnectionFrame)
 public:
  explicit TPPIFrame(TComponent* AOwner);

  // Keeps Card and Notifier, copies Info and shows its RemotePPI (first), LocalPPI,
  // Comport and Baudrate.
  void Init(TCard* Card, const TConfigInfo& Info, TDlgToConfigNotifier Notifier);
  // Writes the four settings shown into Info; nothing else.
  void GetConfig(TConfigInfo& Info);

  TIntegerEdit* LocalPPI;
  TUpDown* LocalPPIUpDown;
  TComboBox* ComPortBox;
  TComboBox* BaudrateBox;
  TIntegerEdit* RemotePPI;
  TUpDown* RemotePPiUpDown;

 private:
  frame_rows::SerialRows serial_;
  frame_rows::AddressRow remote_;
};
