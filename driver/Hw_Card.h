// A card: one hardware instance, the handle DR_OpenHw hands to the host. It owns its
// settings (TCardIF::ConfigInfo), its channels, the channel tree text and the work list
// in which its configuration file and the lines for the host are built.
//
// Where the files lie: the card for a host file path keeps its configuration file in the
// folder "Zenkaro-Driver-Files" below the user's local application-data folder (created on
// first use), named as the host file with the extension ".CFG"; without that folder the
// file lies beside the host's file.
//
// Where TCard is defined: each part in the file its section below names, the constructor and
// destructor with the configuration file (Hw_Card.cpp). The base part (TCardIF) is defined in
// HW_CardIF.cpp, its ReportError in HW_ErrorLog.cpp; the channels' requests in HW_Requests.cpp.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/ZKList.h"
#include "common/ZKUtils.h"
#include "driver/HW_CardIF.h"
#include "driver/HW_Channels.h"
#include "driver/HW_ConfigInfo.h"
#include "driver/HW_Requests.h"
#include "driver/zks7drv.h"

// The owner of the driver's dialogs (the module's application object of the widget layer).
class TComponent;

inline constexpr int BaudRateCount = 5;
// Index = TConfigInfo::Baudrate; the text itself is what opening a serial port is given.
extern const char* const BaudRates[BaudRateCount];
// The text for an index, or nullptr outside the table.
const char* baud_rate(std::int32_t index);

// The per-user folder name below the local application-data folder.
inline constexpr const char* DriverFilesFolder = "Zenkaro-Driver-Files";

// The path for the card of a host file (what TCard is created with): the per-user folder,
// a path separator and the file-name part of HostPath. The folder is created (one level)
// when it does not exist; when the local application-data folder is unknown or the folder
// cannot be created, HostPath unchanged.
std::string card_file_path(std::string_view HostPath);
// The same with the local application-data folder given (empty: unknown).
std::string card_file_path(std::string_view HostPath, const std::string& LocalAppData);
// The configuration file of a card created with CardPath: its extension replaced by ".CFG".
std::string config_file_path(std::string_view CardPath);

// The lines that open and close the channel tree in a configuration file.
inline constexpr const char* ConfigTreeStart = ">ChT<";
inline constexpr const char* ConfigTreeEnd = ">EOT<";
// The lines of a configuration file: the key lines of Settings, ConfigTreeStart, the tree
// lines, an empty line and ConfigTreeEnd.
TStringList config_file_lines(const TConfigInfo& Settings, const TStringList& Tree);
// The tree lines of a configuration file's lines: those after the first ConfigTreeStart line
// (letter case ignored) up to the first ConfigTreeEnd line or the end, the empty line before
// ConfigTreeEnd included; none without a ConfigTreeStart line.
TStringList config_tree_lines(const TStringList& Lines);

class TCard : public TCardIF {
 public:
  // A card for Path (see card_file_path): settings and tree from the configuration file
  // config_file_path(Path) when it can be read, else the defaults and an empty tree; the
  // channels built from the tree.
  explicit TCard(const std::string& Path);
  // Frees what the card owns; neither disconnects nor closes a link.
  ~TCard() override;

  // --- Configuration file (Hw_Card.cpp) ---
  // Reads the configuration file when it exists; one that exists but cannot be read gives
  // the defaults and an empty tree. Called only while the card is created.
  void LoadConfig();
  // Writes the configuration file (settings, ">ChT<", tree lines, an empty line, ">EOT<";
  // CR LF). When it cannot be written the user is told in an error message box, the file
  // that was there stays as it was, and the card goes on with its settings and tree in
  // memory: the answer is then false.
  bool SaveConfig();

  // --- PLC link (HW_Link.cpp) ---
  bool Connect(const TConfigInfo& Info);
  void Disconnect();
  bool OpenInterface(const TConfigInfo& Info, daveInterface*& Interface);
  void CloseInterface(daveInterface* Interface);
  void ListReachablePartners(const TConfigInfo& Info, TIntegerList& List);
  void GetOrderCode(const TConfigInfo& Info, std::string& Text);

  // --- Simulation cycle (HW_Simulation.cpp) ---
  std::int32_t CanSim(std::int32_t Block);
  void InitSim(std::int32_t Block, ZKPinValues* Inputs, ZKPinValues* Outputs);
  void Sim(std::int32_t Block, ZKPinValues* Inputs, ZKPinValues* Outputs);
  void Exchange(std::int32_t Block);
  void EndSim(std::int32_t Block);

  // --- Host file sections (HW_HostFiles.cpp) ---
  std::int32_t WriteToSysFile(std::int32_t Block, std::int32_t LineNo, char* Buf, std::int32_t BufLen);
  std::int32_t ReadFromSysFile(std::int32_t Block, std::int32_t LineNo, const char* Line);
  std::int32_t WriteToDocFile(std::int32_t Block, std::int32_t LineNo, char* Buf, std::int32_t BufLen);
  std::int32_t WriteCFct(std::int32_t Block, std::int32_t LineNo, char* Buf, std::int32_t BufLen);

  // --- Block information and host settings (HW_BlockInfo.cpp) ---
  void GetBlConfig(std::int32_t Block, ZKBlockPins* Pins);
  void GetHintStr(std::int32_t Block, std::int32_t IsInput, std::int32_t Pin, char* Text);
  void BlockClosed(std::int32_t Block);
  void SetSimStepSize(long double Step);
  void SetDigLevels(long double A, long double B, long double C);
  void SetCCodeParams(std::int32_t Params);

  // --- Dialog launchers (Owner: the module's application object) ---
  // Defined beside the dialogs, in dialogs/, so that the core never includes them. Each shows
  // its dialog modally and frees it.
  // The hardware configuration (dialogs/NoDave_ConfigDlg.cpp): after OK the settings, the
  // tree and the rebuilt channels are taken and the configuration file written. Refused with
  // an error box while the card holds a connection, whose groups refer to the channels.
  void ConfigHw(TComponent* Owner);
  // The block's channel assignment (dialogs/SimpleBlockConfigDlg.cpp).
  void ConfigBl(TComponent* Owner, std::int32_t Block);
  // The live test of the block's channels (dialogs/HW_Testdlg.cpp).
  void TestHw(TComponent* Owner, std::int32_t Block);

  long double StepSize = 0.1L;
  long double DigLowLevel = 0.0L;
  long double DigThreshold = 2.5L;
  long double DigHighLevel = 5.0L;
  TStringList Lines;                       // the one work list: configuration file and the host's line exchanges
  std::int32_t UseCount = 0;               // successful connects not yet matched by a disconnect
  std::int32_t ReadBlock = 0;              // block key; 0 = none
  std::int32_t WriteBlock = 0;             // block key; 0 = none
  std::unique_ptr<TLstChannels> Channels;  // never null
  TStringList TreeText;                    // the channel tree, one node per line
  TRequestRecords Requests{};              // the records of the card's requests, reused by every one
};
