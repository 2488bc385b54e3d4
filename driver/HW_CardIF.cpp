#include "driver/HW_CardIF.h"

TCardIF::TCardIF(const std::string& CfgPath) : ConfigInfo(CfgPath) {}

TCardIF::~TCardIF() = default;
