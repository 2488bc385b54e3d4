/*
 * Builds the rows of the MPI connection settings and moves their values between a TConfigInfo and
 * the controls. Init must run before the controls mean anything; GetConfig later reads them back
 * into a structure the caller supplies.
 */
#include "dialogs/HW_FrameMPI.h"

using namespace frame_rows;

TMPIFrame::TMPIFrame(TComponent* AOwner) : TPartnerFrame(AOwner) {
  Name = "MPIFrame";
  SetBounds(0, 0, 367, 179);
  serial_ = add_serial_rows(*this, "Local MPI address:", "LocalMPI", "LocalMPIUpDown", 0);
  // The public pointers name the same controls as serial_, which the show and read helpers work
  // on.
  LocalMPI = serial_.address.edit;
  LocalMPIUpDown = serial_.address.up_down;
  ComPortBox = serial_.port;
  BaudrateBox = serial_.baud;
  add_label(*this, "Label4", "Tranfer rate for Profibus:", 8 + 3 * row_height);
  SpeedBox = add_list(*this, "SpeedBox", 8 + 3 * row_height, list_width);
  add_partner_rows("Label5", 8 + 4 * row_height);
}

void TMPIFrame::Init(TCard* Card, const TConfigInfo& Info, TDlgToConfigNotifier Notifier) {
  // Comes first, because the lines below read the settings from WorkInfo.
  keep(Card, Info, std::move(Notifier));
  show_address(serial_.address, WorkInfo->LocalMPI);
  show_serial(serial_, *WorkInfo);
  show_profibus_speed(*SpeedBox, WorkInfo->ProfibusSpeedIndex);
  show_partners(*Teilnehmerbox, WorkInfo->RemoteMPI);
}

void TMPIFrame::GetConfig(TConfigInfo& Info) {
  read_address(serial_.address, Info.LocalMPI);
  read_serial(serial_, Info);
  read_profibus_speed(*SpeedBox, Info.ProfibusSpeedIndex);
  read_partner(*Teilnehmerbox, Info.RemoteMPI);
}
