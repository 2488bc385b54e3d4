/*
 * Fills the product's settings key through the registry fixture, calls LoadOptions and looks at
 * the global ProductOptions it fills. The tests cover a missing key, texts converted for fields of
 * different kinds, and a value that is not a text. ProductOptions outlives each test, so a test
 * has to load again after setting its values.
 */
#include <gtest/gtest.h>

#include "common/ZKConfig.h"
#include "platform/files.h"
#include "registry_fixture.h"

namespace {

class ProductSettings : public ::testing::Test {
 protected:
  // Removed beforehand too, since a value left in the key would take the place of a default.
  void SetUp() override { regfix::remove_product_key(); }
  void TearDown() override { regfix::remove_product_key(); }
};

TEST_F(ProductSettings, MissingKeyIsCreatedEmptyAndEveryFieldTakesItsDefault) {
  ASSERT_FALSE(regfix::key_exists(regfix::product_path));
  LoadOptions();
  EXPECT_TRUE(regfix::key_exists(regfix::product_path));
  // Loading creates the product key alone; the settings key below it stays absent.
  EXPECT_FALSE(regfix::key_exists(regfix::settings_path));
  const TZKOptions& o = ProductOptions;
  EXPECT_FALSE(o.AutoInfoOpen);
  EXPECT_TRUE(o.AutoInfoSave);
  EXPECT_EQ(o.DefaultUser, "");
  EXPECT_EQ(o.TempPath, platform::temp_folder());
  EXPECT_FALSE(o.TempPath.empty());
  // The default folder ends in a separator, so a file name can be appended as it is.
  EXPECT_EQ(o.TempPath.back(), platform::path_separator);
  EXPECT_EQ(o.DefaultLineWidth, 2);
  EXPECT_EQ(o.DefaultGridMode, 0);
  EXPECT_EQ(o.DefaultFloatWidth, 16);
  EXPECT_EQ(o.DefaultFloatPrecision, 12);
  EXPECT_EQ(o.DefaultFloatNotation, 0);
  EXPECT_TRUE(o.TooltipHelp);
  EXPECT_FALSE(o.CreateBakFiles);
  EXPECT_EQ(o.DefaultColors[0], 0x000000u);
  EXPECT_EQ(o.DefaultColors[1], 0xFF0000u);  // (0, 0, 255): blue in the third byte
  EXPECT_EQ(o.DefaultColors[2], 0x800080u);
  EXPECT_EQ(o.DefaultColors[7], 0x008080u);  // (128, 128, 0)
  EXPECT_EQ(o.DefaultColors[14], 0xC0C0C0u);
  EXPECT_EQ(o.DefaultColors[15], 0xFFFFFFu);
}

TEST_F(ProductSettings, TextValuesAreConvertedByTheKindOfTheirField) {
  regfix::set_text("Default Float Precision", "8");
  regfix::set_text("Default Float Width", "300");
  regfix::set_text("Default Grid Mode", "-1");
  regfix::set_text("Default Float Notation", "x");
  regfix::set_text("Tooltip Help", "0");
  regfix::set_text("Auto Info Open", "2");
  regfix::set_text("Create Bak Files", "$1");
  regfix::set_text("Default User", "");
  regfix::set_text("Default Department", "Test bench");
  regfix::set_text("Temp Path", "");
  regfix::set_text("Default Line Width", "");
  regfix::set_text("Default Color 3", "$FF");
  regfix::set_text("Default Color 4", "-1");
  regfix::set_text("Default Color 5", "red");
  LoadOptions();
  const TZKOptions& o = ProductOptions;
  EXPECT_EQ(o.DefaultFloatPrecision, 8);
  // Only the low byte is kept: 300 - 256 = 44, and in the next check -1 becomes 255.
  EXPECT_EQ(o.DefaultFloatWidth, 44);
  EXPECT_EQ(o.DefaultGridMode, 255);
  EXPECT_EQ(o.DefaultFloatNotation, 0);
  EXPECT_FALSE(o.TooltipHelp);
  // Numbers other than 0 switch a flag on, here 2, and below the hex text $1.
  EXPECT_TRUE(o.AutoInfoOpen);
  EXPECT_TRUE(o.CreateBakFiles);
  EXPECT_EQ(o.DefaultUser, "");
  EXPECT_EQ(o.DefaultDepartment, "Test bench");
  EXPECT_EQ(o.TempPath, "");  // an existing empty text wins over the system's folder
  // For a number field an empty text is no number, so the default 2 stands, unlike the empty
  // TempPath above.
  EXPECT_EQ(o.DefaultLineWidth, 2);
  EXPECT_EQ(o.DefaultColors[3], 0xFFu);
  // Colours keep all 32 bits, so -1 is not cut to a byte.
  EXPECT_EQ(o.DefaultColors[4], 0xFFFFFFFFu);
  EXPECT_EQ(o.DefaultColors[5], 0x000080u);
}

TEST_F(ProductSettings, ANumberValueCountsAsMissing) {
  regfix::set_dword("Default Float Precision", 5);
  regfix::set_text("Default Float Notation", "2");
  LoadOptions();
  // The stored 5 is passed over for the default 12, while the text beside it is still read.
  EXPECT_EQ(ProductOptions.DefaultFloatPrecision, 12);
  EXPECT_EQ(ProductOptions.DefaultFloatNotation, 2);
}

}  // namespace
