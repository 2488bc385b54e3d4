// What the connection parameter frames share: the callback through which a frame has its
// dialog write the settings on the screen, the state every frame keeps, the partner search
// of the MPI and S7ONLINE frames, the rows of the serial frames (an address edit with its
// up-down control, the serial port, the baud rate), and the layout of all their rows (a
// right-aligned caption with its control to the right).
//
// Drop-down lists whose stored index lies outside the list show no selection; reading back
// an empty selection leaves the setting as it was, so a value nobody chose is never
// replaced, and no table is indexed with it here.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "numedits/zkcomps.h"
#include "driver/HW_ConfigInfo.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TCard;

// Has the hosting dialog write the settings currently shown into a TConfigInfo; may be
// empty.
using TDlgToConfigNotifier = std::function<void(TConfigInfo& Info)>;

namespace frame_rows {

// The rows of a frame: captions end at label_right, controls start at control_left.
inline constexpr int label_left = 2;
inline constexpr int label_right = 172;
inline constexpr int control_left = 176;
inline constexpr int row_height = 26;
inline constexpr int list_width = 140;

// A right-aligned caption label in the row whose control starts at top.
TLabel* add_label(TFrame& frame, const char* name, const char* caption, int top);
// A drop-down list (items only, no typing) in the control column.
TComboBox* add_list(TFrame& frame, const char* name, int top, int width);
// An integer edit in the control column with the frames' settings (zero allowed, "%3d",
// blanks trimmed, beep on a refused key), given as a form description gives them.
TIntegerEdit* add_number(TFrame& frame, const char* name, int top, int width, std::int32_t min_value,
                         std::int32_t max_value, std::int32_t value);

// An MPI or PPI address: an integer edit from 0 to 100000 with an up-down control at its
// right edge that steps it by 1 from 0 to 30000 without wrapping. The stored setting is
// the up-down position, so a typed number above 30000 is not taken: the last position
// (the value shown by Init, or the last number within range that was read) stays.
struct AddressRow {
  TIntegerEdit* edit;
  TUpDown* up_down;
};
AddressRow add_address(TFrame& frame, const char* edit_name, const char* up_down_name, int top, std::int32_t value);
void show_address(const AddressRow& row, std::int32_t value);
void read_address(const AddressRow& row, std::int32_t& value);

// The first rows of the serial frames: the local address, then the serial port ("COM1" to
// "COM9", stored as index + 1) and the baud rate (the texts of BaudRates, stored as the
// index).
struct SerialRows {
  AddressRow address;
  TComboBox* port;
  TComboBox* baud;
};
SerialRows add_serial_rows(TFrame& frame, const char* address_caption, const char* edit_name, const char* up_down_name,
                           std::int32_t value);
void show_serial(const SerialRows& rows, const TConfigInfo& Info);  // port and baud rate
void read_serial(const SerialRows& rows, TConfigInfo& Info);
void show_profibus_speed(TComboBox& box, std::int32_t ProfibusSpeedIndex);
void read_profibus_speed(const TComboBox& box, std::int32_t& ProfibusSpeedIndex);

// The partner box: "1" to "100" with the item of RemoteMPI selected (none when RemoteMPI
// lies outside); reading takes the number in the selected item's text, and with none
// selected leaves RemoteMPI unchanged.
void show_partners(TComboBox& box, std::int32_t RemoteMPI);
void read_partner(const TComboBox& box, std::int32_t& RemoteMPI);

// The partner search: has the dialog write the screen's settings into WorkInfo, asks the
// card which partners answer over that link (which opens and closes a link of its own),
// and puts the answering addresses into the box in ascending order, keeping the selected
// address selected when it answered.
void search_partners(TComboBox& box, TCard* Card, TConfigInfo& WorkInfo, const TDlgToConfigNotifier& OnGetConfig);

}  // namespace frame_rows

// What every connection parameter frame keeps beside its components: its own copy of the
// settings (made by Init, without a configuration-file path), the notifier and the card.
class TConnectionFrame : public TFrame {
  VCL_CLASS(TConnectionFrame, TFrame)
 public:
  using TFrame::TFrame;
  ~TConnectionFrame() override;

  std::unique_ptr<TConfigInfo> WorkInfo;
  TDlgToConfigNotifier OnGetConfig;
  TCard* Card = nullptr;  // borrowed

 protected:
  // The first steps of every frame's Init.
  void keep(TCard* Card, const TConfigInfo& Info, TDlgToConfigNotifier Notifier);
};

// A frame with the partner search (MPI and S7ONLINE): the button "Reachable participants"
// and below it the partner box "Teilnehmerbox" with its caption.
class TPartnerFrame : public TConnectionFrame {
  VCL_CLASS(TPartnerFrame, TConnectionFrame)
 public:
  using TConnectionFrame::TConnectionFrame;

  // The partner search (frame_rows::search_partners) into Teilnehmerbox.
  void ReachablePartnersClick(TObject* Sender);

  TButton* ReachablePartners = nullptr;
  TComboBox* Teilnehmerbox = nullptr;

 protected:
  // The button's row at top, the partner row below it; caption_name names its label.
  void add_partner_rows(const char* caption_name, int top);
};
