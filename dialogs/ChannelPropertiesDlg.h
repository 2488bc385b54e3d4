// The channel properties pane of the block assignment dialog: for the channel selected there
// it lends one group box of settings, chosen by the channel's kind, to the dialog's bottom
// panel, and writes the edits back into that channel when it is given another channel or
// none. A DX channel gets its S7 data type and its end-of-run value, DA and DO channels
// their end-of-run value; the other kinds have nothing to set. The form itself is never
// shown (its boxes live on the pages of a hidden page control), and none of its texts is
// translated.
#pragma once
#include <array>
#include <string>
#include <utility>

#include "numedits/zkcomps.h"
#include "dialogs/SimpleBlockConfigDlg.h"
#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"

class TChPropDlg : public TChannelPropForm {
  VCL_CLASS(TChPropDlg, TChannelPropForm)
 public:
  TChPropDlg(TPanel* HostPanel, TCard* Card);
  // Stores the controls of the shown channel's kind into it, then shows NewChannel's kind's
  // box with its settings (nullptr: no box). AsOutput and AsInput make no difference.
  void SetChannel(bool AsOutput, bool AsInput, TChannel* NewChannel) override;

  TPageControl* PGControl;
  TTabSheet* ADSheet;
  TGroupBox* ADbox;
  TTabSheet* DASheet;
  TGroupBox* DAbox;
  TRadioButton* FixedValueBtn;
  TRealEdit* DAOutValue;
  TRadioButton* LastValueBtn;
  TTabSheet* DOSheet;
  TGroupBox* DObox;
  TRadioButton* DOFixedValueBtn;
  TComboBox* DOOutValue;
  TRadioButton* DOLastValueBtn;
  TTabSheet* DISheet;
  TGroupBox* DIBox;
  TTabSheet* DXSheet;
  TGroupBox* DXBox;
  TComboBox* Convertbox;  // the data types, item index = data-type code
  TGroupBox* SimEndBox;
  TRadioButton* LastVBtn;
  TRadioButton* FixVBtn;
  TRealEdit* VEdit;
  TTabSheet* CTSheet;
  TGroupBox* CTbox;
  TTabSheet* DecoderSheet;
  TGroupBox* DecoderBox;
  TTabSheet* SignSheet;
  TGroupBox* SignBox;

  TChannel* Channel = nullptr;  // the channel whose settings the controls hold

 private:
  // Puts every box back on its page and the shown box's caption back as designed; then
  // lends Box (nullptr: none) to the host panel, its caption followed by " [Name]".
  void ShowBox(TGroupBox* Box, const std::string& Name);
  // The box of a kind 1..8; nullptr for another kind.
  TGroupBox* box_of(int kind) const;
  void store(TChannel& channel);
  void show(TChannel& channel);

  TGroupBox* ShownBox = nullptr;
  std::array<std::pair<TGroupBox*, TTabSheet*>, 8> boxes_{};  // by kind 1..8
};
