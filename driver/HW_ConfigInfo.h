// The connection settings of one card, the tables that give their index fields a meaning,
// and the key lines in which the settings are kept in the card's configuration file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/AsciiText.h"
#include "common/ZKList.h"
#include "common/ZKUtils.h"

// A row of ConnectionTypes and ProfibusSpeeds: the text shown to the user and the number
// passed to the communication layer.
struct ProtoStringValue {
  const char* Text;
  std::int32_t Value;
};

inline constexpr int ConnectionTypeCount = 6;
inline constexpr int ProfibusSpeedCount = 7;

// Index = TConfigInfo::Connectiontype; Value = the layer's protocol number.
extern const ProtoStringValue ConnectionTypes[ConnectionTypeCount];
// The indices of ConnectionTypes: the values of TConfigInfo::Connectiontype.
enum : std::int32_t { ctMPI = 0, ctMPI2 = 1, ctMPI3 = 2, ctPPI = 3, ctISOTCP = 4, ctS7Online = 5 };
// Index = TConfigInfo::ProfibusSpeedIndex; Value = the layer's speed number. Not in
// ascending order of speed.
extern const ProtoStringValue ProfibusSpeeds[ProfibusSpeedCount];

// The row for an index, or nullptr outside the table. Settings are stored as loaded, so an
// index from a configuration file may lie outside; nobody indexes the tables unchecked.
const ProtoStringValue* connection_type(std::int32_t index);
const ProtoStringValue* profibus_speed(std::int32_t index);

// The default PLC address of a new card: a private LAN address.
inline constexpr const char* DefaultIPAddress = "192.168.0.10";

class TConfigInfo : public TObject {
 public:
  // Stores FileName (may be empty, as for the dialogs' copies) and sets the defaults.
  explicit TConfigInfo(std::string FileName = {});
  // Copies go through Assign, which leaves FileName alone.
  TConfigInfo(const TConfigInfo&) = delete;
  TConfigInfo& operator=(const TConfigInfo&) = delete;

  // Copies the fourteen persisted fields from Source; FileName keeps its own value.
  void Assign(const TConfigInfo& Source);
  // The fourteen persisted fields to their defaults; FileName stays and is the base of the
  // default ProtokollFileName.
  void SetDefaults();
  // Reads the fourteen settings from key lines (see key_line_value). A numeric key that is
  // missing, empty or not an integer stops the reading and sets all fourteen to their
  // defaults: the answer is then false. Raises nothing. Values are not range-checked.
  bool LoadFrom(const TStringList& Lines);
  // Appends the fourteen key lines "Key=value" in file order; Lines' own lines stay first.
  void SaveTo(TStringList& Lines) const;

  // The persisted settings, in declaration order (the file order is another, see SaveTo).
  std::int32_t Connectiontype = 0;      // index into ConnectionTypes
  std::int32_t Comport = 2;             // serial port "COM<n>"
  std::int32_t Baudrate = 0;            // index into BaudRates (Hw_Card.h)
  std::int32_t LocalMPI = 0;            // own MPI address
  std::int32_t LocalPPI = 0;            // own PPI address
  std::int32_t RemoteMPI = 2;           // the PLC's bus address (all types but PPI)
  std::int32_t RemotePPI = 2;           // the PLC's PPI address
  std::int32_t ProfibusSpeedIndex = 2;  // index into ProfibusSpeeds ("187k")
  std::string IPAddress;                // dotted decimal (ISO over TCP)
  std::int32_t IPPort = 102;
  std::int32_t Rack = 0;
  std::int32_t Slot = 2;
  std::string ProtokollFileName;   // path of the error log
  std::int32_t WriteProtocol = 0;  // nonzero: errors during a simulation go to the log
  // Path of the card's configuration file: not persisted, not assigned, not defaulted.
  std::string FileName;
};

// The value of Key in key lines "Key=value": everything after the first "=" of the first
// line whose text before its first "=" equals Key, letter case ignored (ASCII); untrimmed.
// Empty when no line has the key (lines without "=" have no key).
std::string key_line_value(const TStringList& Lines, std::string_view Key);

// The path with the extension of its file-name part (from its last "." on) replaced by
// Ext; a file-name part without "." gets Ext appended.
std::string change_file_ext(std::string_view Path, std::string_view Ext);

// The folder part of a path (everything before its file-name part) without a trailing
// path separator; empty when the path has none.
std::string folder_part(std::string_view Path);

// The default error log for a configuration file: the folder part, a path separator, and
// the file-name part with its extension replaced by "ErrorLog.TXT". An empty FileName
// gives a separator followed by "ErrorLog.TXT".
std::string default_protokoll_file_name(std::string_view FileName);
