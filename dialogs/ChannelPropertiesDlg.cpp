/*
 * Builds a form that is used only as a store of group boxes, and lends the box matching a
 * channel's kind to a host panel. SetChannel drives it: store writes the controls into the old
 * channel, ShowBox swaps the boxes, and show loads the new channel's settings. Edits therefore
 * reach a channel only at the next SetChannel call, and the channel held in Channel must stay
 * alive until then. The constructor fills boxes_, the table from kind to box and home page that
 * the switching relies on.
 */
#include "dialogs/ChannelPropertiesDlg.h"

#include "dialogs/FormBuilding.h"
#include "driver/HW_Channels.h"
#include "driver/HW_DataTypes.h"

namespace {

// Bit 0 of the options' byte 0: the channel is set to its fixed value when a run ends.
constexpr std::uint32_t EndValueBit = 1;

// Changes bit 0 only; the other option bits keep their values.
void set_end_value_bit(TChannel& channel, bool on) {
  channel.Options = on ? channel.Options | EndValueBit : channel.Options & ~EndValueBit;
}

// The item of a list of items 0 and 1 that a value names: the nearest integer, halves to
// the even one; -1 (no item) for any other value.
int nearest_item(long double value) {
  // 0.5 rounds to 0 and selects item 0, while 1.5 rounds to 2 and selects none.
  const long double rounded = round_half_even(value);
  return rounded == 0 ? 0 : rounded == 1 ? 1 : -1;
}

}  // namespace

TChPropDlg::TChPropDlg(TPanel* HostPanel, TCard* Card) : TChannelPropForm(HostPanel, Card) {
  Name = "ChPropDlg";
  SetBorderStyle(bsToolWindow);
  SetClientWidth(427);
  SetClientHeight(135);
  SetCaption("Input Output configuration of the block");

  PGControl = create_control<TPageControl>(*this, this, "PGControl", 0, 0, 427, 135);
  PGControl->SetAlign(alClient);
  PGControl->SetVisible(false);

  // Counts up with each label, so the component names Label1, Label2 and so on follow the order of
  // the calls below.
  int labels = 0;
  auto label = [&](TWinControl* parent, int left, int top, const char* caption) {
    return create_label(*this, parent, "Label" + std::to_string(++labels), left, top, caption);
  };
  // A page with one group box that fills it.
  auto page = [&](const char* sheet_name, const char* box_name, const char* caption, TTabSheet*& sheet) {
    sheet = new TTabSheet(this);
    sheet->Name = sheet_name;
    sheet->SetPageControl(PGControl);
    auto* box = create_control<TGroupBox>(*this, sheet, box_name, 0, 0, 419, 107);
    box->SetAlign(alClient);
    box->SetCaption(caption);
    return box;
  };
  auto radio = [&](TWinControl* parent, const char* name, int left, int top, int width, const char* caption) {
    auto* r = create_control<TRadioButton>(*this, parent, name, left, top, width, 17);
    r->SetCaption(caption);
    return r;
  };
  auto real_edit = [&](TWinControl* parent, const char* name, int left, int top, int width) {
    auto* e = create_control<TRealEdit>(*this, parent, name, left, top, width, 21);
    e->SetText("0.00");
    e->IsZeroAllowed = true;
    e->Format = "%16.10g";
    e->NoBlanks = true;
    e->Beep = true;
    return e;
  };

  ADbox = page("ADSheet", "ADbox", "AD channel properties", ADSheet);
  label(ADbox, 132, 44, "No further parameter");

  DAbox = page("DASheet", "DAbox", "DA channel properties", DASheet);
  label(DAbox, 8, 20, "Output after simulation:");
  FixedValueBtn = radio(DAbox, "FixedValueBtn", 16, 40, 129, "Set to &fixed value:");
  DAOutValue = real_edit(DAbox, "DAOutValue", 148, 36, 61);
  LastValueBtn = radio(DAbox, "LastValueBtn", 16, 60, 129, "Keep last value");

  DObox = page("DOSheet", "DObox", "DO channel properties", DOSheet);
  label(DObox, 8, 20, "Output level after simulation:");
  DOFixedValueBtn = radio(DObox, "DOFixedValueBtn", 16, 40, 137, "Set to &fixed Level:");
  DOOutValue = create_list(*this, DObox, "DOOutValue", 156, 36, 81, 21);
  // The order matters: store and show treat item 0 as the value 0 and item 1 as the value 1.
  DOOutValue->Items.Add("Low level");
  DOOutValue->Items.Add("High level");
  DOLastValueBtn = radio(DObox, "DOLastValueBtn", 16, 60, 137, "&Keep the last level");

  DIBox = page("DISheet", "DIBox", "DI channel properties", DISheet);
  label(DIBox, 132, 44, "No further properties");

  DXBox = page("DXSheet", "DXBox", "DX channel properties", DXSheet);
  label(DXBox, 10, 24, "&Data type:");
  Convertbox = create_list(*this, DXBox, "Convertbox", 12, 42, 167, 21);
  // Added in table order, because store and show use the item index directly as option byte 1.
  for (const TDataTypeInfo& type : DataTypes) Convertbox->Items.Add(type.Name);
  SimEndBox = create_control<TGroupBox>(*this, DXBox, "SimEndBox", 190, 14, 219, 79);
  SimEndBox->SetCaption("Value after simulation:");
  // These two buttons sit in their own group box, which makes them one exclusive pair.
  LastVBtn = radio(SimEndBox, "LastVBtn", 10, 20, 150, "&Keep the last value");
  FixVBtn = radio(SimEndBox, "FixVBtn", 10, 44, 105, "Set to &fixed value:");
  VEdit = real_edit(SimEndBox, "VEdit", 116, 40, 81);

  CTbox = page("CTSheet", "CTbox", "Counter channel properties", CTSheet);
  label(CTbox, 132, 44, "No further properties");
  DecoderBox = page("DecoderSheet", "DecoderBox", "Decoder channel properties", DecoderSheet);
  label(DecoderBox, 132, 44, "No further properties");
  SignBox = page("SignSheet", "SignBox", "Signal generator channel properties", SignSheet);
  label(SignBox, 132, 44, "No further properties");
  finish_loading(*this);

  // Entry kind - 1 belongs to a kind, so this order must follow the kind numbers and not the order
  // in which the pages were built. Kind 3, for example, finds DXBox.
  boxes_ = {{{ADbox, ADSheet},
             {DAbox, DASheet},
             {DXBox, DXSheet},
             {DIBox, DISheet},
             {DObox, DOSheet},
             {CTbox, CTSheet},
             {DecoderBox, DecoderSheet},
             {SignBox, SignSheet}}};
  ShownBox = nullptr;
}

TGroupBox* TChPropDlg::box_of(int kind) const {
  return kind >= 1 && kind <= 8 ? boxes_[static_cast<std::size_t>(kind - 1)].first : nullptr;
}

void TChPropDlg::SetChannel(bool AsOutput, bool AsInput, TChannel* NewChannel) {
  // Must come before Channel changes, since the controls still hold the old channel's edits.
  // Passing nullptr thus also serves to write back the last edits.
  if (Channel) store(*Channel);
  Channel = NewChannel;
  if (Channel) {
    // An unknown kind yields no box, so the panel stays empty, and show then does nothing either.
    ShowBox(box_of(Channel->Kind), Channel->Name);
    show(*Channel);
  } else {
    ShowBox(nullptr, "");
  }
}

// The kind decides which controls are read, and it must be the kind that show filled them for.
// Kinds without settings leave the channel as it is.
void TChPropDlg::store(TChannel& channel) {
  switch (channel.Kind) {
    case ckDA:
      channel.FixedValue = DAOutValue->Value();
      set_end_value_bit(channel, FixedValueBtn->Checked());
      break;
    case ckDX:
      // No type chosen (a stored code outside the table shows none): the code stays.
      if (Convertbox->ItemIndex() >= 0) channel.SetOption(1, static_cast<std::uint8_t>(Convertbox->ItemIndex()));
      // Writes the option as plain 1 or 0, whereas DA and DO channels go through
      // set_end_value_bit.
      channel.SetOption(0, FixVBtn->Checked() ? 1 : 0);
      channel.FixedValue = VEdit->Value();
      break;
    case ckDO:
      // Only the second item stores 1; the first item and an empty selection both store 0.
      channel.FixedValue = DOOutValue->ItemIndex() == 1 ? 1.0L : 0.0L;
      set_end_value_bit(channel, DOFixedValueBtn->Checked());
      break;
    default:
      break;  // nothing to set
  }
}

void TChPropDlg::show(TChannel& channel) {
  switch (channel.Kind) {
    case ckDA:
      DAOutValue->SetValue(channel.FixedValue);
      (channel.Options & EndValueBit ? FixedValueBtn : LastValueBtn)->SetChecked(true);
      break;
    case ckDX:
      Convertbox->SetItemIndex(channel.GetOption(1));
      // Any nonzero option selects the fixed value; the other button is then set to the opposite.
      FixVBtn->SetChecked(channel.GetOption(0) != 0);
      LastVBtn->SetChecked(!FixVBtn->Checked());
      VEdit->SetValue(channel.FixedValue);
      break;
    case ckDO:
      DOOutValue->SetItemIndex(nearest_item(channel.FixedValue));
      (channel.Options & EndValueBit ? DOFixedValueBtn : DOLastValueBtn)->SetChecked(true);
      break;
    default:
      break;  // the box only
  }
}

void TChPropDlg::ShowBox(TGroupBox* Box, const std::string& Name) {
  // Sends the boxes home first, so the host panel never holds the previous box beside the new one.
  for (auto& [box, sheet] : boxes_) box->SetParent(sheet);
  if (ShownBox) {
    const std::string caption = ShownBox->Caption();
    // Cuts "DA channel properties [Out1]" back to "DA channel properties". This has to happen
    // before the new name is added, or showing the same box twice would pile up names. It takes
    // the first " [", so a designed caption must not contain one, while a channel name may.
    const std::size_t cut = caption.find(" [");
    if (cut != std::string::npos) ShownBox->SetCaption(caption.substr(0, cut));
  }
  if (Box) {
    Box->SetCaption(Box->Caption() + " [" + Name + "]");
    Box->SetParent(HostPanel);
  }
  ShownBox = Box;
}
