// The connection parameters of S7ONLINE: the partner on the bus, with a search for the
// partners that answer.
#pragma once
#include "dialogs/HW_FrameRows.h"

class TS7OnlineFrame : public TPartnerFrame {
  VCL_CLASS(TS7OnlineFrame, TPartnerFrame)
 public:
  explicit TS7OnlineFrame(TComponent* AOwner);

  // Keeps Card and Notifier, copies Info and shows its RemoteMPI.
  void Init(TCard* Card, const TConfigInfo& Info, TDlgToConfigNotifier Notifier);
  // Writes RemoteMPI into Info (unchanged while no partner is selected); nothing else.
  void GetConfig(TConfigInfo& Info);
  // ReachablePartners and Teilnehmerbox: TPartnerFrame.
};
