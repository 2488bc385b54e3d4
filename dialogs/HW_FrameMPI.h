// The connection parameters of the three MPI connection types: the local MPI address, the
// serial port, the baud rate, the Profibus speed and the partner on the bus, with a search
// for the partners that answer.
#pragma once
#include "dialogs/HW_FrameRows.h"

class TMPIFrame : public TPartnerFrame {
  VCL_CLASS(TMPIFrame, TPartnerFrame)
 public:
  explicit TMPIFrame(TComponent* AOwner);

  // Keeps Card and Notifier, copies Info and shows its LocalMPI, Comport, Baudrate,
  // ProfibusSpeedIndex and RemoteMPI. The list items are not translated.
  void Init(TCard* Card, const TConfigInfo& Info, TDlgToConfigNotifier Notifier);
  // Writes the five settings shown into Info; nothing else.
  void GetConfig(TConfigInfo& Info);

  TIntegerEdit* LocalMPI;
  TUpDown* LocalMPIUpDown;
  TComboBox* ComPortBox;
  TComboBox* BaudrateBox;
  TComboBox* SpeedBox;
  // ReachablePartners and Teilnehmerbox: TPartnerFrame.

 private:
  frame_rows::SerialRows serial_;
};
