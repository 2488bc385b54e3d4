// The live test dialog: exercises the channels of one block against the PLC outside a
// simulation. The values typed into the grid go out once a second and what the PLC gives
// back is shown, until the user stops. It drives the card as the host's simulation does: the
// connection test, the start of a run, one exchange per timer tick and the end of the run.
// The block under test is then both the card's read block and its write block, so each tick
// exchanges every assigned channel of the card. Its captions are not translated.
#pragma once
#include <cstdint>

#include "driver/zks7drv.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/StdCtrls.h"

class TCard;
class TChannel;

class THWTestDlg : public TForm {
  VCL_CLASS(THWTestDlg, TForm)
 public:
  // The dialog for Block's channels of Card: one grid row per channel written to the PLC
  // (name, raw value, the value to send), one list item per channel read from it, in the
  // order of the card's channel list. Created idle.
  THWTestDlg(TComponent* AOwner, TCard* Card, std::int32_t Block);
  // A test still running is stopped first, so the card never stays in simulating mode with
  // its link open.
  ~THWTestDlg() override;

  TLabel* Label1;
  TStringGrid* StrGrd_Outputs;
  TLabel* Label2;
  TListView* LstV_Inputs;
  TButton* Btn_Ok;
  TButton* Btn_Start;
  TButton* Btn_Stopp;
  TTimer* Timer1;  // enabled while the test runs

  TCard* Card;  // borrowed
  std::int32_t Block;
  // The block's input-pin values for the start of the run (all 0), and room for its
  // output-pin values.
  ZKPinValues InValues[50 * 10] = {};
  ZKPinValues OutValues[50 * 10] = {};

  // Writes the raw values of the block's output channels into the grid and the readouts of
  // its input channels into the list.
  void UpdateDisplay();

  void Btn_StartClick(TObject* Sender);
  void Btn_StoppClick(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void Btn_OkClick(TObject* Sender);
  // Any other close of the dialog while the test runs stops it first.
  void FormClose(TObject* Sender, TCloseAction& Action);

 private:
  // The grid row of the k-th written channel (-1: none), and whether list item k exists.
  int row_of(const TChannel& channel, int k) const;
  bool has_item(int k) const;
};
