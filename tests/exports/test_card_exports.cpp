// Opening and closing cards through the exports of the built module, with the real
// local application-data folder of the platform (natively pointed at a fresh folder).
#include <gtest/gtest.h>
#if defined(ZK_POSIX)
#include <sys/stat.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "host/DriverModule.h"
#include "platform/files.h"
#include "tests/common/test_local_appdata.h"

namespace {

namespace fs = std::filesystem;
const std::string sep(1, platform::path_separator);
constexpr std::int32_t block = 9;

DriverModule& driver() {
  static DriverModule module(DriverModule::default_path());
  return module;
}

std::string unique_name(const char* what) {
  std::random_device random;
  return std::string("zkexp_") + what + "_" + std::to_string(random() % 1000000000u);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A configuration file whose tree has the one channel "<root>; E; 0".
std::string config_with_root(const std::string& root) {
  return "Connectiontype=4\r\n>ChT<\r\n" + root + "\r\n\tE\r\n\t\t0\r\n\r\n>EOT<\r\n";
}

// Whether the card has the channel "<root>; E; 0": it is assigned to a block through the
// host's system-file lines and must then show up as the block's input pin.
bool card_has_channel(ZKCardHandle card, const std::string& root) {
  const std::string name = root + "; E; 0";
  const char* lines[] = {"Inputs=0", "Outputs=1", name.c_str(), "256", "0", "END_OF_HARDWARE_PARAMS"};
  driver().DR_ReadFromSysFile(card, block, 0, "", 0);
  int k = 1;
  for (const char* line : lines) driver().DR_ReadFromSysFile(card, block, k++, line, 0);
  ZKBlockPins pins{};
  driver().DR_GetBlConfig(card, block, &pins);
  return pins.InCount == 1 && name == pins.InNames[0];
}

class CardExports : public testing::Test {
 protected:
  void SetUp() override {
    scratch = platform::temp_folder() + unique_name("scratch");
    ASSERT_TRUE(platform::create_directory(scratch));
    // The driver asks for the folder at every open: natively a fresh one per test.
    appdata = use_test_local_appdata(scratch);
    ASSERT_FALSE(appdata.empty());
    folder = appdata + sep + "Zenkaro-Driver-Files";
  }
  void TearDown() override {
    for (ZKCardHandle card : cards) driver().DR_CloseHw(card);
    std::error_code ignored;
    for (const std::string& file : shared_files) fs::remove_all(file, ignored);
    fs::remove_all(scratch, ignored);
  }

  ZKCardHandle open(const std::string& host_path) {
    ZKCardHandle card = reinterpret_cast<ZKCardHandle>(1);  // the export must overwrite it
    driver().DR_OpenHw(&card, host_path.c_str());
    if (card) cards.push_back(card);
    return card;
  }
  // A file in the per-user folder, which under wine other test programs share.
  std::string in_folder(const std::string& name) {
    if (!platform::directory_exists(folder)) platform::create_directory(folder);
    shared_files.push_back(folder + sep + name);
    return shared_files.back();
  }

  std::string scratch, appdata, folder;
  std::vector<ZKCardHandle> cards;
  std::vector<std::string> shared_files;
};

TEST(Exports, DisplayNameNamesTheLoadedFile) {
  const std::string expected = "S7-driver [" ZK_DRIVER_FILE_NAME "]";
  for (int call = 0; call < 2; ++call) {
    char name[300];
    std::memset(name, 'x', sizeof name);
    driver().DR_DLL(0, name);
    EXPECT_EQ(std::string(name), expected);
  }
}

TEST_F(CardExports, ConfigurationFileLiesInThePerUserFolder) {
#if defined(ZK_POSIX)
  ASSERT_FALSE(platform::directory_exists(folder));
  ASSERT_NE(open(scratch + sep + "first.mdl"), nullptr);
  EXPECT_TRUE(platform::directory_exists(folder));  // created on first use
#endif
  const std::string name = unique_name("line");
  write_file(in_folder(name + ".CFG"), config_with_root(name));
  // Two host files of one name in different folders share one configuration file.
  for (const std::string& dir : {scratch + sep + "A", scratch + sep + "B"}) {
    ZKCardHandle card = open(dir + sep + name + ".mdl");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card_has_channel(card, name)) << dir;
  }
}

TEST_F(CardExports, HostPathWithoutExtensionGetsTheExtensionAppended) {
  const std::string name = unique_name("noext");
  write_file(in_folder(name + ".CFG"), config_with_root(name));
  ZKCardHandle card = open(scratch + sep + "models" + sep + name);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card_has_channel(card, name));
}

TEST_F(CardExports, EmptyHostPathUsesTheFileNamedOnlyByTheExtension) {
  const std::string root = unique_name("empty");
  write_file(in_folder(".CFG"), config_with_root(root));
  ZKCardHandle card = open("");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card_has_channel(card, root));
}

TEST_F(CardExports, FolderThatCannotBeCreatedPutsTheFileBesideTheHostFile) {
#if defined(ZK_POSIX)
  const std::string absent = scratch + sep + "absent";
  setenv("XDG_DATA_HOME", absent.c_str(), 1);
  const std::string name = unique_name("beside");
  write_file(scratch + sep + name + ".CFG", config_with_root(name));
  ZKCardHandle card = open(scratch + sep + name + ".mdl");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card_has_channel(card, name));
  EXPECT_FALSE(fs::exists(absent));
#else
  GTEST_SKIP() << "the prefix's local application-data folder is shared by every test program; "
                  "the card-level tests cover this rule with the real CreateDirectoryA";
#endif
}

TEST_F(CardExports, UnreadableConfigurationFileOpensTheCardWithoutChannels) {
  const std::string name = unique_name("unreadable");
  ASSERT_TRUE(platform::create_directory(in_folder(name + ".CFG")));
  ZKCardHandle card = open(scratch + sep + name + ".mdl");
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card_has_channel(card, name));
}

#if defined(ZK_POSIX)
// A FIFO in the configuration file's place is never opened to wait for a writer: the card
// opens at once with the defaults.
TEST_F(CardExports, ConfigurationPathThatIsAFifoOpensTheCardAtOnce) {
  const std::string name = unique_name("fifo");
  ASSERT_EQ(::mkfifo(in_folder(name + ".CFG").c_str(), 0600), 0);
  ZKCardHandle card = open(scratch + sep + name + ".mdl");
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card_has_channel(card, name));
}
#endif

TEST_F(CardExports, NullArgumentsNeverFailTheHost) {
  driver().DR_DLL(0, nullptr);
  driver().DR_CloseHw(nullptr);
  driver().DR_OpenHw(nullptr, "x.mdl");
  ZKCardHandle card = reinterpret_cast<ZKCardHandle>(1);
  driver().DR_OpenHw(&card, nullptr);  // taken as the empty path
  ASSERT_NE(card, nullptr);
  driver().DR_CloseHw(card);
}

}  // namespace
