// The base part of a card: the simulating flag, the link to the PLC (transport handles,
// interface, connection), the card's connection settings and its error reporting.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/ZKList.h"
#include "driver/HW_ConfigInfo.h"
#include "nodave/nodave.h"

class TCardIF : public TObject {
 public:
  // Simulating 0, no connection and no interface, both link handles 0, ConfigInfo with
  // CfgPath (the card's configuration file) and the default settings.
  explicit TCardIF(const std::string& CfgPath);
  ~TCardIF() override;
  TCardIF(const TCardIF&) = delete;
  TCardIF& operator=(const TCardIF&) = delete;

  // Reports a failure: Text (may be empty) and a communication-layer code (0: none).
  // Outside a simulation shown at once, during one logged when WriteProtocol is set.
  // Defined with the error log.
  void ReportError(std::string_view Text, std::int32_t Code);

  std::uint8_t Simulating = 0;  // 1 from TCard::InitSim to TCard::EndSim
  daveConnection* Connection = nullptr;
  daveInterface* Interface = nullptr;
  daveOSserialType Link{0, 0};  // read handle, write handle: always the same transport
  std::int32_t LinkType = -1;   // the connection type whose transport Link holds (how to close it); -1: none
  TConfigInfo ConfigInfo;       // owned
};

// Shows text in a modal error box owned by the application's window (the host's), under
// the translation of "Error", with an OK button: the failures that are shown at once,
// during a simulation as well, apart from the card's error reports.
void show_error_box(const std::string& text);
