/*
 * Ties each persisted setting's key to a member pointer in one table, which drives copying,
 * loading and saving alike. LoadFrom looks up each key with key_line_value, and SaveTo writes the
 * same keys back in table order. SetDefaults assigns the fields by hand, for the constructor and
 * for a failed load. The path helpers derive the default log path from FileName.
 */
#include "driver/HW_ConfigInfo.h"

#include <variant>

#include "common/IntText.h"
#include "platform/files.h"

// Row positions are what configuration files store, so a new row goes at the end; reordering would
// change the meaning of saved files. Position and Value differ: index 3 gives protocol number 10.
const ProtoStringValue ConnectionTypes[ConnectionTypeCount] = {
    {"MPI (S7 300/400)", 0}, {"MPI (S7 300/400) Andrew's version", 1}, {"MPI (S7 300/400) Andrew's version + STX", 2},
    {"PPI (S7 200)", 10},    {"ISO over TCP (S7 300/400)", 122},       {"S7ONLINE", 50},
};

const ProtoStringValue ProfibusSpeeds[ProfibusSpeedCount] = {
    {"9k", 0}, {"19k", 1}, {"187k", 2}, {"500k", 3}, {"1500k", 4}, {"45k", 5}, {"93k", 6},
};

const ProtoStringValue* connection_type(std::int32_t index) {
  return index >= 0 && index < ConnectionTypeCount ? &ConnectionTypes[index] : nullptr;
}

const ProtoStringValue* profibus_speed(std::int32_t index) {
  return index >= 0 && index < ProfibusSpeedCount ? &ProfibusSpeeds[index] : nullptr;
}

namespace {

using IntField = std::int32_t TConfigInfo::*;
using TextField = std::string TConfigInfo::*;

struct KeyField {
  const char* key;
  std::variant<IntField, TextField> field;
};

// The keys in the order in which they are written and read.
const KeyField key_fields[] = {
    {"WriteProtocol", &TConfigInfo::WriteProtocol},
    {"ProtokollFileName", &TConfigInfo::ProtokollFileName},
    {"Comport", &TConfigInfo::Comport},
    {"Connectiontype", &TConfigInfo::Connectiontype},
    {"Baudrate", &TConfigInfo::Baudrate},
    {"LocalMPI", &TConfigInfo::LocalMPI},
    {"LocalPPI", &TConfigInfo::LocalPPI},
    {"RemoteMPI", &TConfigInfo::RemoteMPI},
    {"RemotePPI", &TConfigInfo::RemotePPI},
    {"ProfibusSpeedIndex", &TConfigInfo::ProfibusSpeedIndex},
    {"IPAddress", &TConfigInfo::IPAddress},
    {"IPPort", &TConfigInfo::IPPort},
    {"Rack", &TConfigInfo::Rack},
    {"Slot", &TConfigInfo::Slot},
};

}  // namespace

// The member is filled before the body runs, because SetDefaults builds ProtokollFileName from it.
TConfigInfo::TConfigInfo(std::string FileName) : FileName(std::move(FileName)) { SetDefaults(); }

void TConfigInfo::Assign(const TConfigInfo& Source) {
  if (&Source == this) return;
  for (const KeyField& kf : key_fields) {
    std::visit([&](auto member) { this->*member = Source.*member; }, kf.field);
  }
}

void TConfigInfo::SetDefaults() {
  Connectiontype = 0;
  Comport = 2;
  Baudrate = 0;
  LocalMPI = 0;
  LocalPPI = 0;
  RemoteMPI = 2;
  RemotePPI = 2;
  ProfibusSpeedIndex = 2;
  IPAddress = DefaultIPAddress;
  IPPort = 102;
  Rack = 0;
  Slot = 2;
  // Computed once from the current FileName; a later change of FileName does not move the log
  // path.
  ProtokollFileName = default_protokoll_file_name(FileName);
  WriteProtocol = 0;
}

bool TConfigInfo::LoadFrom(const TStringList& Lines) {
  for (const KeyField& kf : key_fields) {
    std::string value = key_line_value(Lines, kf.key);
    if (const TextField* text = std::get_if<TextField>(&kf.field)) {
      // A missing text key is no error: the field becomes empty and does not fall back to its
      // default.
      this->*(*text) = std::move(value);
      continue;
    }
    std::optional<std::int32_t> number = parse_int(value);
    if (!number) {
      // Fields ahead of the bad key are already overwritten, so a full reset avoids a mix of
      // loaded and old settings.
      SetDefaults();
      return false;
    }
    this->*std::get<IntField>(kf.field) = *number;
  }
  return true;
}

void TConfigInfo::SaveTo(TStringList& Lines) const {
  for (const KeyField& kf : key_fields) {
    std::string value;
    if (const TextField* text = std::get_if<TextField>(&kf.field)) {
      value = this->*(*text);
    } else {
      value = std::to_string(this->*std::get<IntField>(kf.field));
    }
    // Lines is not searched for the key first; an earlier line with the same key would win when
    // read back.
    Lines.push_back(std::string(kf.key) + "=" + value);
  }
}

std::string key_line_value(const TStringList& Lines, std::string_view Key) {
  for (const std::string& line : Lines) {
    std::size_t eq = line.find('=');
    if (eq != std::string::npos && same_text(std::string_view(line).substr(0, eq), Key)) return line.substr(eq + 1);
  }
  return {};
}

std::string change_file_ext(std::string_view Path, std::string_view Ext) {
  std::size_t name_start = Path.size() - platform::file_name_part(Path).size();
  std::size_t dot = Path.find_last_of('.');
  // A dot in a folder name does not count: in "a.b/card" the dot at 1 lies before name_start 4, so
  // Ext is appended.
  std::size_t end = (dot != std::string_view::npos && dot >= name_start) ? dot : Path.size();
  return std::string(Path.substr(0, end)) + std::string(Ext);
}

std::string folder_part(std::string_view Path) {
  std::string_view folder = Path.substr(0, Path.size() - platform::file_name_part(Path).size());
  if (!folder.empty() && folder.back() == platform::path_separator) folder.remove_suffix(1);
  return std::string(folder);
}

std::string default_protokoll_file_name(std::string_view FileName) {
  // Ext has no leading dot, so it joins the stem: "plc.ini" gives "plcErrorLog.TXT".
  return folder_part(FileName) + platform::path_separator +
         change_file_ext(platform::file_name_part(FileName), "ErrorLog.TXT");
}
