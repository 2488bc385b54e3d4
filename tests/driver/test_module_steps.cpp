// The module's start-up and clean-up as far as the widget layer, translation and the
// numeric edits take part in it.
#include <gtest/gtest.h>

#include <string>

#include "driver/ModuleLifecycle.h"
#include "numedits/zkcomps.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"
#include "vcl/Translation.h"

namespace {

int step_index(const char* name) {
  int count = 0;
  const ModuleStep* steps = module_steps(&count);
  for (int i = 0; i < count; ++i) {
    if (std::string(steps[i].name) == name) return i;
  }
  return -1;
}

TEST(ModuleSteps, TranslationFirstAndTheNumericEditsAfterTheStringLibrary) {
  EXPECT_EQ(step_index("translation"), 0);
  EXPECT_LT(step_index("translation"), step_index("product settings"));
  EXPECT_GT(step_index("numeric edits"), step_index("string library"));
  EXPECT_GE(step_index("widget layer"), 0);
}

TEST(ModuleSteps, StartAndStop) {
  DecimalSeparator = ',';
  module_start();
  EXPECT_EQ(DecimalSeparator, '.');
  EXPECT_NE(ConvNames, nullptr);
  ASSERT_NE(Application, nullptr);
  EXPECT_FALSE(translation_folder().empty());
  // A dialog the application owns goes with it.
  auto* dialog = new TForm(Application);
  module_stop();
  EXPECT_FALSE(component_alive(dialog));
  EXPECT_EQ(Application, nullptr);
  EXPECT_EQ(ConvNames, nullptr);
}

}  // namespace
