// The module's start-up runs when it is loaded: the product settings are read from the
// registry then, so a card's system-file section writes numbers in their format.
#include <gtest/gtest.h>

#include "../common/registry_fixture.h"
#include "../host_files/card_files.h"

namespace {

TEST(ModuleStart, ReadsTheProductSettingsWhenTheModuleLoads) {
  regfix::remove_product_key();
  regfix::set_text("Default Float Notation", "2");
  regfix::set_text("Default Float Precision", "3");
  DriverModule& driver = cardfix::driver();  // loads the module now
  regfix::remove_product_key();              // read once, at load: later changes do not count

  std::string path = cardfix::host_path_with_tree("startup", {"SPS", "\tE", "\t\t0"});
  ZKCardHandle card = nullptr;
  driver.DR_OpenHw(&card, path.c_str());
  ASSERT_NE(card, nullptr);
  cardfix::feed_lines(card, 1, {"Inputs=1", "SPS; E; 0", "0", "1.5", "Outputs=0"});
  auto lines = cardfix::read_lines(card, 1, false);
  driver.DR_CloseHw(card);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], "1.500");
}

}  // namespace
