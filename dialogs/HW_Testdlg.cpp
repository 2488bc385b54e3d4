#include "dialogs/HW_Testdlg.h"

#include <cmath>
#include <memory>
#include <optional>

#include "common/FloatText.h"
#include "dialogs/FormBuilding.h"
#include "driver/Hw_Card.h"
#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"
#include "vcl/Translation.h"

namespace {

// Calls f for each channel of the block in the order of the card's channel list, with its
// index among the block's channels of its direction (its grid row or list item).
template <class F>
void for_each_block_channel(const TCard& card, std::int32_t block, F&& f) {
  int outputs = 0, inputs = 0;
  for (int i = 0; i < card.Channels->Count(); ++i) {
    TChannel* channel = card.Channels->GetChannel(i);
    if (channel->Block != block) continue;
    f(*channel, channel->IsInput ? inputs++ : outputs++);
  }
}

}  // namespace

// The rows and items are made for the block's channels as the dialog opens, row k for the
// k-th written channel. Should the host assign further channels to the block while the
// dialog is open, a channel's row is the one that names it, and one without a row is left
// alone: no value typed for one channel goes to another.
int THWTestDlg::row_of(const TChannel& channel, int k) const {
  const std::string name = channel.Name + ":";
  if (StrGrd_Outputs->Cells(0, k) == name) return k;
  for (int row = 0; row < StrGrd_Outputs->RowCount(); ++row) {
    if (StrGrd_Outputs->Cells(0, row) == name) return row;
  }
  return -1;
}

bool THWTestDlg::has_item(int k) const { return k < LstV_Inputs->Items.Count(); }

THWTestDlg::THWTestDlg(TComponent* AOwner, TCard* Card, std::int32_t Block) : TForm(AOwner) {
  Name = "HWTestDlg";
  SetBorderStyle(bsDialog);
  BorderIcons = 0;
  Position = poScreenCenter;
  SetClientWidth(559);
  SetClientHeight(309);
  SetCaption("Test dialog");
  OnClose = bind_method(this, &THWTestDlg::FormClose);

  Label1 = create_label(*this, this, "Label1", 4, 40, "Outputs of the hardware:");
  StrGrd_Outputs = create_control<TStringGrid>(*this, this, "StrGrd_Outputs", 4, 56, 243, 245);
  StrGrd_Outputs->SetColCount(3);
  StrGrd_Outputs->DefaultColWidth = 80;
  StrGrd_Outputs->SetFixedCols(2);
  StrGrd_Outputs->SetFixedRows(0);
  StrGrd_Outputs->Options =
      goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goEditing | goAlwaysShowEditor;

  Label2 = create_label(*this, this, "Label2", 254, 40, "Inputs of the hardware:");
  LstV_Inputs = create_control<TListView>(*this, this, "LstV_Inputs", 250, 56, 225, 245);
  LstV_Inputs->ViewStyle = vsReport;
  LstV_Inputs->ShowColumnHeaders = false;
  LstV_Inputs->ReadOnly = true;

  auto button = [this](const char* name, int top, const char* caption, void (THWTestDlg::*click)(TObject*)) {
    auto* b = create_control<TButton>(*this, this, name, 480, top, 75, 23);
    b->SetCaption(caption);
    b->OnClick = bind_method(this, click);
    return b;
  };
  Btn_Ok = button("Btn_Ok", 54, "OK", &THWTestDlg::Btn_OkClick);
  Btn_Ok->ModalResult = mrOk;
  Btn_Start = button("Btn_Start", 150, "Start", &THWTestDlg::Btn_StartClick);
  Btn_Stopp = button("Btn_Stopp", 178, "Stop", &THWTestDlg::Btn_StoppClick);

  Timer1 = new TTimer(this);
  Timer1->Name = "Timer1";
  Timer1->SetEnabled(false);
  Timer1->SetInterval(1000);
  Timer1->SetOnTimer(bind_method(this, &THWTestDlg::Timer1Timer));
  finish_loading(*this);

  this->Card = Card;
  this->Block = Block;
  StrGrd_Outputs->SetRowCount(1);
  LstV_Inputs->Items.Clear();
  LstV_Inputs->Columns.Clear();
  StrGrd_Outputs->DefaultRowHeight = Canvas().TextHeight("\xC4g") + 4;  // "Äg"
  int rows = 0;
  for_each_block_channel(*Card, Block, [&](const TChannel& channel, int) {
    if (channel.IsInput == 0) {
      StrGrd_Outputs->SetRowCount(StrGrd_Outputs->RowCount() + 1);
      StrGrd_Outputs->SetCells(0, rows++, channel.Name + ":");
    } else {
      LstV_Inputs->Items.Add()->SetCaption("");
    }
  });
  // One row too many, except for a block without outputs: a grid keeps one row.
  StrGrd_Outputs->SetRowCount(StrGrd_Outputs->RowCount() - 1);
  TListColumn* column = LstV_Inputs->Columns.Add();
  column->Caption = "Test";
  column->Width = LstV_Inputs->Width() - 4;
}

THWTestDlg::~THWTestDlg() {
  if (Timer1->Enabled()) Btn_StoppClick(this);
}

void THWTestDlg::UpdateDisplay() {
  for_each_block_channel(*Card, Block, [this](const TChannel& channel, int k) {
    if (channel.IsInput == 0) {
      const int row = row_of(channel, k);
      if (row >= 0) StrGrd_Outputs->SetCells(1, row, std::to_string(static_cast<std::int32_t>(channel.RawValue)));
    } else if (has_item(k)) {
      const std::string hex = Format("%.8x", {channel.RawValue});
      LstV_Inputs->Items.Item(k)->SetCaption(channel.Name + " :" + " " + Format("0x%s = %4.4f", {hex, channel.Value}));
    }
  });
}

void THWTestDlg::Btn_StartClick(TObject*) {
  // A running test holds its one use of the link already: a second start is ignored.
  if (Timer1->Enabled()) return;
  // Without a link the card has told the user why; the dialog stays idle.
  if (Card->CanSim(Block) == 0) return;
  Card->InitSim(Block, InValues, OutValues);
  Timer1->SetEnabled(true);
}

void THWTestDlg::Btn_StoppClick(TObject*) {
  Timer1->SetEnabled(false);
  Card->EndSim(Block);
}

void THWTestDlg::Timer1Timer(TObject*) {
  // The timer is off for the whole cycle, so a slow cycle never overlaps the next; it is
  // on again afterwards even when the cycle fails, so that closing the dialog still stops.
  Timer1->SetEnabled(false);
  struct Restart {
    TTimer* timer;
    ~Restart() { timer->SetEnabled(true); }
  } restart{Timer1};
  for_each_block_channel(*Card, Block, [this](TChannel& channel, int k) {
    const int row = channel.IsInput == 0 ? row_of(channel, k) : -1;
    if (row < 0) return;
    const std::optional<long double> value = parse_float(StrGrd_Outputs->Cells(2, row));
    if (value && std::isfinite(*value)) {
      channel.Value = *value;
    } else {
      channel.Value = 0;
      StrGrd_Outputs->SetCells(2, row, "0");
    }
  });
  Card->Exchange(Block);
  UpdateDisplay();
}

void THWTestDlg::Btn_OkClick(TObject*) {
  if (!Timer1->Enabled()) return;  // the button's result closes the dialog
  message_box_wide(platform::application_window(),
                   _("First you must stop the process by pressing the \"Stopp\" button!"), _("Info"), platform::mb_ok);
  SetModalResult(mrNone);
}

void THWTestDlg::FormClose(TObject*, TCloseAction&) {
  if (Timer1->Enabled()) Btn_StoppClick(this);
}

// ---- the launcher

void TCard::TestHw(TComponent* Owner, std::int32_t Block) {
  std::unique_ptr<THWTestDlg> dialog(new THWTestDlg(Owner, this, Block));
  dialog->ShowModal();
}
