/*
 * Builds the rows that the connection frames are made of and moves settings in and out of them.
 * The add functions create captions and controls in fixed columns of a frame; the show functions
 * fill them from a stored setting, and the read functions write the setting back, leaving it alone
 * when a list has no selection. The partner search refills its box with the addresses the card
 * found. TConnectionFrame holds the copy of the settings that the search works with, so keep has
 * to run before a search can do anything.
 */
#include "dialogs/HW_FrameRows.h"

#include <optional>
#include <string>

#include "common/IntText.h"
#include "common/ZKList.h"
#include "dialogs/FormBuilding.h"
#include "driver/Hw_Card.h"

namespace frame_rows {

namespace {

constexpr int label_offset = 4;  // a caption sits level with the text of its 21-pixel control
constexpr int label_height = 13;
constexpr int control_height = 21;
constexpr int address_width = 77;  // the edit and the up-down control at its right edge
constexpr int com_port_count = 9;
constexpr int partner_count = 100;
constexpr int up_down_max = 30000;

// Selects the item at index, or none when index names no item (whatever its size).
void select_index(TComboBox& box, std::int64_t index) {
  // The comparison is made in 64 bits before the cast, so a large value cannot shrink into a valid
  // index; -1 clears the selection.
  box.SetItemIndex(index >= 0 && index < box.Items.Count() ? static_cast<int>(index) : -1);
}

// The selected index, when an item is selected.
bool selected_index(const TComboBox& box, std::int32_t& index) {
  // Without a selection index stays untouched, so callers may pass the stored setting itself.
  if (box.ItemIndex() < 0) return false;
  index = box.ItemIndex();
  return true;
}

}  // namespace

TLabel* add_label(TFrame& frame, const char* name, const char* caption, int top) {
  // The caption is 172 - 2 = 170 pixels wide and, being right-aligned, ends 4 pixels before the
  // control at 176.
  auto* label = create_control<TLabel>(frame, &frame, name, label_left, top + label_offset, label_right - label_left,
                                       label_height);
  label->Alignment = taRightJustify;
  label->SetCaption(caption);
  return label;
}

TComboBox* add_list(TFrame& frame, const char* name, int top, int width) {
  return create_list(frame, &frame, name, control_left, top, width, control_height);
}

TIntegerEdit* add_number(TFrame& frame, const char* name, int top, int width, std::int32_t min_value,
                         std::int32_t max_value, std::int32_t value) {
  auto* edit = create_control<TIntegerEdit>(frame, &frame, name, control_left, top, width, control_height);
  edit->MinValue = min_value;
  edit->MaxValue = max_value;
  edit->IsZeroAllowed = true;
  edit->SetValue(value);
  edit->Format = "%3d";
  edit->NoBlanks = true;
  edit->Beep = true;
  return edit;
}

AddressRow add_address(TFrame& frame, const char* edit_name, const char* up_down_name, int top, std::int32_t value) {
  // The braces are evaluated from left to right, so the edit exists before the up-down control.
  // value goes into the edit alone; the position is set by show_address.
  AddressRow row{add_number(frame, edit_name, top, address_width, 0, 100000, value), new TUpDown(&frame)};
  row.up_down->Name = up_down_name;
  row.up_down->SetParent(&frame);
  row.up_down->SetAssociate(row.edit);
  row.up_down->SetMin(0);
  row.up_down->SetMax(up_down_max);
  row.up_down->Increment = 1;
  row.up_down->Wrap = false;
  return row;
}

void show_address(const AddressRow& row, std::int32_t value) {
  // The position is set first, and what it reads back, not value, goes into the edit, so both
  // controls hold the same number.
  row.up_down->SetPosition(value);
  // The number shown is the edit's last accepted one, which a refused text brings back.
  row.edit->SetValue(row.up_down->Position());
}

void read_address(const AddressRow& row, std::int32_t& value) { value = row.up_down->Position(); }

namespace {

void show_com_port(TComboBox& box, std::int32_t Comport) {
  box.Clear();
  for (int i = 1; i <= com_port_count; ++i) box.Items.Add("COM" + std::to_string(i));
  // COM1 is item 0, so a Comport of 3 selects index 2. Subtracting in 64 bits keeps the smallest
  // 32-bit value from overflowing.
  select_index(box, std::int64_t{Comport} - 1);
}

void show_baud_rate(TComboBox& box, std::int32_t Baudrate) {
  box.Clear();
  for (const char* rate : BaudRates) box.Items.Add(rate);
  // Baudrate is a position in BaudRates, not a rate, so the items must stay in the table's order.
  select_index(box, Baudrate);
}

}  // namespace

SerialRows add_serial_rows(TFrame& frame, const char* address_caption, const char* edit_name, const char* up_down_name,
                           std::int32_t value) {
  add_label(frame, "Label1", address_caption, 8);
  const AddressRow address = add_address(frame, edit_name, up_down_name, 8, value);
  add_label(frame, "Label2", "Serial Interface used:", 8 + row_height);
  TComboBox* port = add_list(frame, "ComPortBox", 8 + row_height, list_width);
  add_label(frame, "Label3", "Transfer rate:", 8 + 2 * row_height);
  TComboBox* baud = add_list(frame, "BaudrateBox", 8 + 2 * row_height, list_width);
  return {address, port, baud};
}

// rows.address is not touched here; it is filled through show_address.
void show_serial(const SerialRows& rows, const TConfigInfo& Info) {
  show_com_port(*rows.port, Info.Comport);
  show_baud_rate(*rows.baud, Info.Baudrate);
}

void read_serial(const SerialRows& rows, TConfigInfo& Info) {
  std::int32_t index = 0;
  if (selected_index(*rows.port, index)) Info.Comport = index + 1;
  // The result can be ignored: with nothing selected, Baudrate keeps its value.
  selected_index(*rows.baud, Info.Baudrate);
}

void show_profibus_speed(TComboBox& box, std::int32_t ProfibusSpeedIndex) {
  box.Clear();
  for (const ProtoStringValue& speed : ProfibusSpeeds) box.Items.Add(speed.Text);
  select_index(box, ProfibusSpeedIndex);
}

void read_profibus_speed(const TComboBox& box, std::int32_t& ProfibusSpeedIndex) {
  selected_index(box, ProfibusSpeedIndex);
}

void show_partners(TComboBox& box, std::int32_t RemoteMPI) {
  box.Clear();
  for (int i = 1; i <= partner_count; ++i) box.Items.Add(std::to_string(i));
  select_index(box, std::int64_t{RemoteMPI} - 1);
}

void read_partner(const TComboBox& box, std::int32_t& RemoteMPI) {
  if (box.ItemIndex() < 0) return;
  // The text is parsed because the index says nothing about the number after a search: with 2 and
  // 7 listed, index 1 means 7.
  if (std::optional<std::int32_t> number = parse_int(box.Items[box.ItemIndex()])) RemoteMPI = *number;
}

void search_partners(TComboBox& box, TCard* Card, TConfigInfo& WorkInfo, const TDlgToConfigNotifier& OnGetConfig) {
  // This comes first so that the card searches over the link set on the screen, not the one last
  // kept.
  if (OnGetConfig) OnGetConfig(WorkInfo);
  TIntegerList found;  // frees its entries however this ends
  if (Card) Card->ListReachablePartners(WorkInfo, found);
  std::optional<std::int32_t> remembered;
  // Has to be read before Clear, which drops the selection along with the items.
  if (box.ItemIndex() >= 0) remembered = parse_int(box.Items[box.ItemIndex()]);
  box.Clear();
  for (int i = 0; i < found.Count(); ++i) {
    const std::int32_t address = found.GetValue(i);
    const int index = box.Items.Add(std::to_string(address));
    // When the remembered address did not answer, nothing gets selected, and read_partner then
    // leaves RemoteMPI as it is.
    if (remembered && *remembered == address) box.SetItemIndex(index);
  }
}

}  // namespace frame_rows

TConnectionFrame::~TConnectionFrame() { WorkInfo.reset(); }

void TConnectionFrame::keep(TCard* Card, const TConfigInfo& Info, TDlgToConfigNotifier Notifier) {
  this->Card = Card;
  OnGetConfig = std::move(Notifier);
  // A separate copy lets a search overwrite it without touching the caller's Info; a further call
  // replaces the earlier copy.
  WorkInfo = std::make_unique<TConfigInfo>();
  WorkInfo->Assign(Info);
}

void TPartnerFrame::add_partner_rows(const char* caption_name, int top) {
  using namespace frame_rows;
  // With top at 92 the button covers 92 to 117, and the partner row starts at 124.
  ReachablePartners = create_control<TButton>(*this, this, "ReachablePartners", control_left, top, list_width, 25);
  ReachablePartners->SetCaption("Reachable participants");
  ReachablePartners->OnClick = bind_method(this, &TPartnerFrame::ReachablePartnersClick);
  add_label(*this, caption_name, "Selected participator:", top + 32);
  Teilnehmerbox = add_list(*this, "Teilnehmerbox", top + 32, list_width);
}

void TPartnerFrame::ReachablePartnersClick(TObject* Sender) {
  // WorkInfo is null until Init has run; a click before that does nothing.
  if (WorkInfo) frame_rows::search_partners(*Teilnehmerbox, Card, *WorkInfo, OnGetConfig);
}
