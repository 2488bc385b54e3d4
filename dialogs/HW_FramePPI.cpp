/*
 * Builds the rows of the PPI connection settings, with a local and a remote address, and moves
 * their values between a TConfigInfo and the controls. Init fills the controls, and GetConfig
 * reads them back.
 */
#include "dialogs/HW_FramePPI.h"

using namespace frame_rows;

TPPIFrame::TPPIFrame(TComponent* AOwner) : TConnectionFrame(AOwner) {
  Name = "PPIFrame";
  SetBounds(0, 0, 330, 136);
  serial_ = add_serial_rows(*this, "Local PPI address:", "LocalPPI", "LocalPPIUpDown", 1);
  LocalPPI = serial_.address.edit;
  LocalPPIUpDown = serial_.address.up_down;
  ComPortBox = serial_.port;
  BaudrateBox = serial_.baud;
  add_label(*this, "Label4", "Selected PPI address:", 8 + 3 * row_height);
  // The same height as Label4 puts the field on its line. remote_ is kept for Init and GetConfig,
  // which pass it to the address helpers.
  remote_ = add_address(*this, "RemotePPI", "RemotePPiUpDown", 8 + 3 * row_height, 1);
  RemotePPI = remote_.edit;
  RemotePPiUpDown = remote_.up_down;
}

void TPPIFrame::Init(TCard* Card, const TConfigInfo& Info, TDlgToConfigNotifier Notifier) {
  // Must precede the show calls, which read from WorkInfo.
  keep(Card, Info, std::move(Notifier));
  show_address(remote_, WorkInfo->RemotePPI);
  show_address(serial_.address, WorkInfo->LocalPPI);
  show_serial(serial_, *WorkInfo);
}

void TPPIFrame::GetConfig(TConfigInfo& Info) {
  read_address(serial_.address, Info.LocalPPI);
  read_serial(serial_, Info);
  read_address(remote_, Info.RemotePPI);
}
