#include "dialogs/HW_FrameS7Online.h"

using namespace frame_rows;

TS7OnlineFrame::TS7OnlineFrame(TComponent* AOwner) : TPartnerFrame(AOwner) {
  Name = "S7OnlineFrame";
  SetBounds(0, 0, 367, 152);
  // The two rows sit in the lower part of the panel, where the MPI frame has its own.
  add_partner_rows("Label1", 92);
}

void TS7OnlineFrame::Init(TCard* Card, const TConfigInfo& Info, TDlgToConfigNotifier Notifier) {
  keep(Card, Info, std::move(Notifier));
  show_partners(*Teilnehmerbox, WorkInfo->RemoteMPI);
}

void TS7OnlineFrame::GetConfig(TConfigInfo& Info) { read_partner(*Teilnehmerbox, Info.RemoteMPI); }
