// A block's pin names as a test compares them: the input pins (the hardware's outputs), then
// "|", then the output pins, each in pin order.
#pragma once
#include <string>
#include <vector>

#include "driver/zks7drv.h"

inline std::vector<std::string> pin_names(const ZKBlockPins& record) {
  std::vector<std::string> names;
  for (int i = 0; i < record.InCount && i < 50; ++i) names.push_back(record.InNames[i]);
  names.push_back("|");
  for (int i = 0; i < record.OutCount && i < 50; ++i) names.push_back(record.OutNames[i]);
  return names;
}
