// The card's own messages in a German session: they are translated when shown.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <vector>

#include "driver/Hw_Card.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "vcl/Translation.h"

namespace {

// Switches the whole process to German once, before the first test of the suite; nothing switches
// it back.
class CardInGerman : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // putenv keeps the pointer instead of a copy, so the strings are static and writable. LC_ALL
    // is emptied because a value there would outrank LANG.
    static char lc_all[] = "LC_ALL=", lang[] = "LANG=" ZK_TEST_LANG, language[] = "LANGUAGE=de";
    for (char* setting : {lc_all, lang, language}) putenv(setting);
    // The empty name takes the locale from the environment, so this must follow the putenv calls.
    std::setlocale(LC_ALL, "");
    BindTranslation();
  }
};

TEST_F(CardInGerman, UnwritableConfigurationFileIsReportedInTheUsersLanguage) {
  std::vector<platform::MessageBoxRequest> boxes;
  platform::set_message_box_backend([&](const platform::MessageBoxRequest& box) {
    boxes.push_back(box);
    return platform::id_ok;
  });
  const char sep = platform::path_separator;
  TCard card(platform::temp_folder() + "zk_no_such_folder_" + std::to_string(std::rand()) + sep + "Line1.mdl");
  EXPECT_FALSE(card.SaveConfig());
  // This fixture has no TearDown, and the backend refers to the local boxes. It is removed before
  // the ASSERT, which may leave the test early.
  platform::set_message_box_backend({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Fehler");
  EXPECT_NE(boxes[0].text.find(card.ConfigInfo.FileName), std::string::npos);
  // Position 0 means that the text begins with the German words.
  EXPECT_EQ(boxes[0].text.find("Die Konfigurationsdatei"), 0u) << boxes[0].text;
}

TEST_F(CardInGerman, ErrorReportsAreTranslatedWhenShown) {
  std::vector<platform::MessageBoxRequest> boxes;
  platform::set_message_box_backend([&](const platform::MessageBoxRequest& box) {
    boxes.push_back(box);
    return platform::id_ok;
  });
  TCard card(platform::temp_folder() + "zk_german_report.mdl");
  card.ReportError("", 12345);  // a code the layer has no text for
  platform::set_message_box_backend({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Fehler: Mit diesen Parametern konnte keine Verbindung aufgebaut werden.");
}

}  // namespace
