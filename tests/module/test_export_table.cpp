/*
 * Inspects the built driver DLL as a file, without loading it, and pins down its export names,
 * ordinals and imports. The relative path means the tests must run in the folder that holds the
 * DLL.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "pe_image.h"

namespace {

TEST(ExportTable, TwentyUndecoratedNamesAtTheirOrdinals) {
  const std::map<std::string, std::uint32_t> expected = {
      {"DR_DLL", 20},           {"DR_OpenHw", 19},         {"DR_ConfigHw", 18},     {"DR_ConfigBl", 17},
      {"DR_TestHw", 16},        {"DR_CloseHw", 15},        {"DR_BlockClosed", 14},  {"DR_GetBlConfig", 13},
      {"DR_GetHintStr", 12},    {"DR_SetSimStepSize", 11}, {"DR_SetDigLevels", 10}, {"DR_ReadFromSysFile", 9},
      {"DR_WriteToSysFile", 8}, {"DR_WriteToDocFile", 7},  {"DR_WriteCFct", 6},     {"DR_SetCCodeParams", 5},
      {"DR_CanSim", 4},         {"DR_InitSim", 3},         {"DR_Sim", 2},           {"DR_EndSim", 1},
  };
  PeImage image = read_pe_image("ZKS7DRV.dll");
  EXPECT_EQ(image.export_dll_name, "ZKS7DRV.dll");
  EXPECT_EQ(image.exports_by_name, expected);
  // The map holds named exports only; the table count also reveals entries without a name.
  EXPECT_EQ(image.export_count, 20u);
}

TEST(ExportTable, ImportsNoCompilerRuntime) {
  PeImage image = read_pe_image("ZKS7DRV.dll");
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(image.imported_dlls.empty());
  for (std::string dll : image.imported_dlls) {
    // DLL names ignore letter case on Windows, so a copy is lowered before the search.
    std::transform(dll.begin(), dll.end(), dll.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(dll.find("libgcc"), std::string::npos) << dll;
    EXPECT_EQ(dll.find("libstdc++"), std::string::npos) << dll;
    EXPECT_EQ(dll.find("libwinpthread"), std::string::npos) << dll;
  }
}

}  // namespace
