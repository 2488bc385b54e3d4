/*
 * Runs TCard against real files in a temporary folder: what its constructor loads from the .CFG
 * file, what SaveConfig writes, and what a failed save leaves on disk and in memory. The
 * constructor reads the file, so a test puts the file in place before it builds the card. Settings
 * are compared as the key lines that TConfigInfo writes, files as raw bytes. Tests that expect an
 * error box install their own message box backend, which is shared by the whole process. The last
 * test covers the choice of folder for a host file's card.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "driver/Hw_Card.h"
#include "driver/zks7drv.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "tests/support/files.h"

#if defined(ZK_POSIX)
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
const std::string sep(1, platform::path_separator);

// A fresh folder of its own for each test, removed afterwards.
class CardFiles : public testing::Test {
 protected:
  void SetUp() override {
    // Two draws make a clash with a leftover folder or a parallel run unlikely.
    std::random_device random;
    dir = platform::temp_folder() + "zk_card_" + std::to_string(random()) + std::to_string(random());
    ASSERT_TRUE(platform::create_directory(dir));
  }
  void TearDown() override {
    // With an error code remove_all does not throw on a file system error, so the backend below is
    // still reset.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    // The backends installed by the tests capture locals of the test body by reference, so none
    // may stay installed once the body has ended.
    platform::set_message_box_backend({});
  }

  std::string path(const std::string& name) const { return dir + sep + name; }

  static void write(const std::string& file, const std::string& bytes) {
    // A failed ASSERT returns from this helper only; the test is marked as failed but its body
    // goes on.
    ASSERT_TRUE(test_support::write_bytes(file, bytes)) << file;
  }
  static std::string read(const std::string& file) { return test_support::read_bytes(file); }
  // Turns the settings into their key lines, so that two configurations compare as one value and a
  // mismatch prints the differing key.
  static TStringList settings(const TConfigInfo& info) {
    TStringList lines;
    info.SaveTo(lines);
    return lines;
  }

  std::string dir;
};

// The fourteen key lines a card with untouched settings saves, in file order with CR LF. Only the
// log file name is a parameter, because it follows from the card's path.
std::string default_keys(const std::string& log) {
  return "WriteProtocol=0\r\nProtokollFileName=" + log +
         "\r\nComport=2\r\nConnectiontype=0\r\nBaudrate=0\r\nLocalMPI=0\r\nLocalPPI=0\r\nRemoteMPI=2\r\n"
         "RemotePPI=2\r\nProfibusSpeedIndex=2\r\nIPAddress=" +
         DefaultIPAddress + "\r\nIPPort=102\r\nRack=0\r\nSlot=2\r\n";
}

// The host's step size and digital levels, through the exports: stored in the card in the
// order the exports take them, and without effect on anything else. The handle is the card.
TEST_F(CardFiles, HostSettingsAreTakenWithoutEffectOnTheChannels) {
  TCard card(path("Line1.mdl"));
  card.TreeText = {"SPS", "\tE", "\t\t0"};
  card.Channels->LoadFromTree(card.TreeText);
  // The L suffix matters: where long double is wider than double, 0.1 and 0.1L are different
  // values and this exact comparison would fail.
  EXPECT_EQ(card.StepSize, 0.1L);
  DR_SetSimStepSize(&card, 0.01L);
  DR_SetDigLevels(&card, 24.0L, 12.0L, 1.5L);
  // Nothing below expects the 123 anywhere; the call only has to leave the checked fields alone.
  DR_SetCCodeParams(&card, 123);
  EXPECT_EQ(card.StepSize, 0.01L);
  EXPECT_EQ(card.DigHighLevel, 24.0L);  // the first value
  EXPECT_EQ(card.DigThreshold, 12.0L);  // the second
  EXPECT_EQ(card.DigLowLevel, 1.5L);    // the third
  ASSERT_EQ(card.Channels->Count(), 1);
  const TChannel& channel = *card.Channels->GetChannel(0);
  EXPECT_EQ(channel.IsFree, 1);
  EXPECT_EQ(channel.Block, 0);
  EXPECT_EQ(channel.Value, 0.0L);
  EXPECT_EQ(card.UseCount, 0);
  EXPECT_EQ(card.ConfigInfo.FileName, path("Line1.CFG"));
}

TEST_F(CardFiles, NewCardWithoutFileHasDefaultsAndNoChannels) {
  TCard card(path("Line1.mdl"));
  // The extension is replaced, while the log name is added to the bare stem: Line1.mdl gives
  // Line1.CFG and Line1ErrorLog.TXT.
  EXPECT_EQ(card.ConfigInfo.FileName, path("Line1.CFG"));
  EXPECT_EQ(card.ConfigInfo.ProtokollFileName, path("Line1ErrorLog.TXT"));
  // The reference for the defaults needs the same path, since the log file name among the settings
  // is derived from it.
  EXPECT_EQ(settings(card.ConfigInfo), settings(TConfigInfo(path("Line1.CFG"))));
  EXPECT_TRUE(card.TreeText.empty());
  EXPECT_EQ(card.Channels->Count(), 0);
  EXPECT_EQ(card.Channels->Owner, &card);
  EXPECT_EQ(card.StepSize, 0.1L);
  EXPECT_EQ(card.DigLowLevel, 0.0L);
  EXPECT_EQ(card.DigThreshold, 2.5L);
  EXPECT_EQ(card.DigHighLevel, 5.0L);
  EXPECT_EQ(card.UseCount, 0);
  EXPECT_EQ(card.ReadBlock, 0);
  EXPECT_EQ(card.WriteBlock, 0);
  EXPECT_EQ(card.Simulating, 0);
  EXPECT_EQ(card.Connection, nullptr);
  EXPECT_EQ(card.Interface, nullptr);
  EXPECT_EQ(card.Link.rfd, 0);
  EXPECT_EQ(card.Link.wfd, 0);
}

TEST_F(CardFiles, SaveConfigWritesTheFileByteForByte) {
  TCard card(path("Line1.mdl"));
  card.TreeText = {"SPS", "\tE"};
  ASSERT_TRUE(card.SaveConfig());
  // Fourteen key lines, the tree start, two tree lines, the empty line and the tree end.
  const std::string expected = default_keys(path("Line1ErrorLog.TXT")) + ">ChT<\r\nSPS\r\n\tE\r\n\r\n>EOT<\r\n";
  EXPECT_EQ(read(path("Line1.CFG")), expected);
  // Lines holds the saved text after the call, counted as 14 + 1 + 2 + 1 + 1 = 19.
  EXPECT_EQ(card.Lines.size(), 19u);
}

TEST_F(CardFiles, SaveConfigWithEmptyTreeKeepsTheEmptyLineAndReplacesTheFile) {
  // The old content is much longer than the new one, so writing over it without cutting it off
  // would leave x characters behind >EOT< and fail the last check.
  write(path("Line1.CFG"), std::string(5000, 'x'));
  TCard card(path("Line1.mdl"));
  card.ConfigInfo.Connectiontype = 4;
  card.ConfigInfo.IPAddress = "10.0.0.9";
  card.ConfigInfo.WriteProtocol = -1;
  ASSERT_TRUE(card.SaveConfig());
  const std::string bytes = read(path("Line1.CFG"));
  // Eighteen bytes are the 16 characters of the key line plus CR LF.
  EXPECT_EQ(bytes.substr(0, 18), "WriteProtocol=-1\r\n");  // no byte-order mark
  EXPECT_NE(bytes.find("\r\nConnectiontype=4\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nIPAddress=10.0.0.9\r\n"), std::string::npos);
  EXPECT_TRUE(bytes.ends_with("\r\nSlot=2\r\n>ChT<\r\n\r\n>EOT<\r\n"));
}

TEST_F(CardFiles, WrittenFileReadsBackEqual) {
  TCard first(path("Line1.mdl"));
  first.ConfigInfo.Comport = 7;
  first.ConfigInfo.ProtokollFileName = "log.txt";
  first.TreeText = {"SPS", "\tE", "\t\t0", "\tDB", "\t\t10", "\t\t\t4"};
  ASSERT_TRUE(first.SaveConfig());

  TCard second(path("Line1.mdl"));
  EXPECT_EQ(settings(second.ConfigInfo), settings(first.ConfigInfo));
  // The empty line that the save puts before >EOT< is read back as a tree line, so six lines saved
  // become seven.
  EXPECT_EQ(second.TreeText, (TStringList{"SPS", "\tE", "\t\t0", "\tDB", "\t\t10", "\t\t\t4", ""}));
  // The leaves are the 0 under E and the 4 under DB 10; the extra empty line gives no channel.
  ASSERT_EQ(second.Channels->Count(), 2);
  EXPECT_EQ(second.Channels->GetChannel(1)->Name, "SPS; DB; 10; 4");
}

// One content of Line1.CFG and what a card opened on it holds. The tree is checked in both cases,
// because it is kept even when the settings fall back.
struct FileCase {
  const char* name;
  std::string bytes;
  bool defaults;  // true: every setting at its default; false: Comport 5
  TStringList tree;
};

// CardFiles is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class LoadConfigTable : public CardFiles, public testing::WithParamInterface<FileCase> {};

// A complete set of keys with Comport moved to the front, where a byte-order mark would hit it.
// Comport 5 differs from the default 2, so a fallback to the defaults is visible.
std::string keys_with_comport(const std::string& comport, const char* eol = "\r\n") {
  const char* lines[] = {"WriteProtocol=0",
                         "ProtokollFileName=log",
                         "Connectiontype=0",
                         "Baudrate=0",
                         "LocalMPI=0",
                         "LocalPPI=0",
                         "RemoteMPI=2",
                         "RemotePPI=2",
                         "ProfibusSpeedIndex=2",
                         "IPAddress=1.2.3.4",
                         "IPPort=102",
                         "Rack=0",
                         "Slot=2"};
  std::string out = "Comport=" + comport + eol;
  for (const char* line : lines) out += std::string(line) + eol;
  return out;
}

TEST_P(LoadConfigTable, ReadsSettingsAndTreeLines) {
  const FileCase& c = GetParam();
  write(path("Line1.CFG"), c.bytes);
  TCard card(path("Line1.mdl"));
  if (c.defaults) {
    // The fallback covers all settings, not just the bad key: with "Comport=5 " the valid
    // ProtokollFileName=log is dropped too, and the name derived from the path is expected.
    EXPECT_EQ(settings(card.ConfigInfo), settings(TConfigInfo(path("Line1.CFG"))));
  } else {
    EXPECT_EQ(card.ConfigInfo.Comport, 5);
    EXPECT_EQ(card.ConfigInfo.IPAddress, "1.2.3.4");
  }
  EXPECT_EQ(card.TreeText, c.tree);
}

// The rows fix the line rules: CR, LF and CR LF each end a line, >ChT< is found in any letter case
// but not with a trailing blank, and >EOT< must match exactly. In LoneLfAndCr no empty line stands
// before >EOT<, so the tree has two lines and no trailing empty one.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadConfigTable,
    testing::Values(
        FileCase{"CrLf", keys_with_comport("5") + ">ChT<\r\nSPS\r\n\tE\r\n\r\n>EOT<\r\n", false, {"SPS", "\tE", ""}},
        FileCase{"LoneLfAndCr", keys_with_comport("5", "\n") + ">ChT<\rSPS\n\tE\r>EOT<", false, {"SPS", "\tE"}},
        FileCase{"TreeStartInSmallLetters", keys_with_comport("5") + ">cht<\r\nSPS\r\n>EOT<\r\n", false, {"SPS"}},
        FileCase{"TreeEndInSmallLettersIsATreeLine",
                 keys_with_comport("5") + ">ChT<\r\nSPS\r\n>eot<\r\n\tE\r\n",
                 false,
                 {"SPS", ">eot<", "\tE"}},
        FileCase{"TreeStartWithBlankIsNoTreeStart", keys_with_comport("5") + ">ChT< \r\nSPS\r\n", false, {}},
        FileCase{"NoTreeStart", keys_with_comport("5") + "SPS\r\n\tE\r\n", false, {}},
        FileCase{"NoTreeEnd", keys_with_comport("5") + ">ChT<\r\nSPS\r\n\r\n\tE", false, {"SPS", "", "\tE"}},
        FileCase{
            "LinesAfterTheTreeEndAreIgnored", keys_with_comport("5") + ">ChT<\r\nA\r\n>EOT<\r\nB\r\n", false, {"A"}},
        FileCase{"BlankAfterComportGivesDefaultsButTheTree",
                 keys_with_comport("5 ") + ">ChT<\r\nSPS\r\n>EOT<\r\n",
                 true,
                 {"SPS"}},
        FileCase{"KeyFoundAmongTheTreeLines",
                 [] {
                   std::string k = keys_with_comport("5");
                   // Once the regular Slot line is cut out, the only Slot=2 stands inside the
                   // tree. The settings still load, so the keys are looked up among the tree lines
                   // too, and the line remains part of the tree.
                   k.erase(k.find("Slot=2\r\n"));
                   return k + ">ChT<\r\nSlot=2\r\n>EOT<\r\n";
                 }(),
                 false,
                 {"Slot=2"}},
        FileCase{"EmptyFile", "", true, {}},
        FileCase{"ByteOrderMarkSpoilsTheFirstKey",
                 "\xEF\xBB\xBF" + keys_with_comport("5") + ">ChT<\r\nSPS\r\n",
                 true,
                 {"SPS"}}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(CardFiles, UnreadableFileOpensTheCardWithDefaultsAndAnEmptyTree) {
  // A folder in the file's place exists but cannot be read as a file.
  ASSERT_TRUE(platform::create_directory(path("Line1.CFG")));
  TCard card(path("Line1.mdl"));
  EXPECT_EQ(settings(card.ConfigInfo), settings(TConfigInfo(path("Line1.CFG"))));
  EXPECT_TRUE(card.TreeText.empty());
  EXPECT_EQ(card.Channels->Count(), 0);
}

TEST_F(CardFiles, UnwritableFileIsReportedAndTheCardGoesOn) {
  std::vector<platform::MessageBoxRequest> boxes;
  platform::set_message_box_backend([&](const platform::MessageBoxRequest& box) {
    boxes.push_back(box);
    return platform::id_ok;
  });
  // The parent folder does not exist, which makes the save fail; the check further down shows that
  // the save does not create it.
  const std::string missing = path("missing") + sep + "Line1.mdl";
  TCard card(missing);
  card.TreeText = {"SPS", "\tE", "\t\t0"};
  card.ConfigInfo.Slot = 4;

  EXPECT_FALSE(card.SaveConfig());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  // The flags are a combination of bits, so only the icon part is compared.
  EXPECT_EQ(boxes[0].flags & platform::mb_iconerror, platform::mb_iconerror);
  EXPECT_NE(boxes[0].text.find(card.ConfigInfo.FileName), std::string::npos);
  EXPECT_FALSE(fs::exists(path("missing")));
  // The unsaved edits stay in the card after the failure; nothing is reloaded or reset.
  EXPECT_EQ(card.ConfigInfo.Slot, 4);
  EXPECT_EQ(card.TreeText.size(), 3u);
}

// A file that cannot take the configuration file's place (a folder holds its name): the
// error box, the folder as it was, and nothing left beside it.
TEST_F(CardFiles, AFileThatCannotTakeTheOldOnesPlaceIsReportedAndLeavesNothing) {
  ASSERT_TRUE(platform::create_directory(path("Line1.CFG")));
  // The file inside shows afterwards that the folder was neither emptied nor replaced.
  write(path("Line1.CFG") + sep + "inside.txt", "kept");
  int boxes = 0;
  // The comma operator counts the box and then answers it with OK.
  platform::set_message_box_backend([&](const platform::MessageBoxRequest&) { return ++boxes, platform::id_ok; });
  TCard card(path("Line1.mdl"));
  card.TreeText = {"SPS"};

  EXPECT_FALSE(card.SaveConfig());
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(platform::directory_exists(path("Line1.CFG")));
  EXPECT_EQ(read(path("Line1.CFG") + sep + "inside.txt"), "kept");
  // The iterator does not descend, so the folder counts as one entry; a temporary file left beside
  // it would make two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

#if defined(ZK_POSIX)
// A write that stops halfway (here at the process's file-size limit, as at a full disk)
// leaves the file that was there before byte for byte, and no stray file beside it.
TEST_F(CardFiles, AWriteThatFailsHalfwayKeepsTheOldFile) {
  const std::string before = default_keys(path("Line1ErrorLog.TXT")) + ">ChT<\r\nSPS\r\n\r\n>EOT<\r\n";
  write(path("Line1.CFG"), before);
  int boxes = 0;
  platform::set_message_box_backend([&](const platform::MessageBoxRequest&) { return ++boxes, platform::id_ok; });
  TCard card(path("Line1.mdl"));
  // Fifty lines of four characters plus CR LF are 300 bytes, and with the keys in front the text
  // is far beyond the 64 bytes allowed below.
  card.TreeText.assign(50, "\t\t12");

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered; a process may raise it again up to the unchanged hard limit
  // without privileges.
  small.rlim_cur = 64;
  // By default SIGXFSZ ends the process. When it is ignored, the write beyond the limit fails with
  // an error that SaveConfig can report.
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved_ok = card.SaveConfig();
  // The limit applies to files written by the whole process, so it is lifted before the first
  // check can produce output or end the test.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(read(path("Line1.CFG")), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_EQ(card.TreeText.size(), 50u);
}
#endif

#if defined(ZK_POSIX)
// Something that is no file where the new file is written first (a FIFO nobody reads, which
// an open for writing would wait on for ever): the save fails at once, the old file and the
// FIFO stay as they were.
TEST_F(CardFiles, AFifoWhereTheNewFileGoesFirstFailsTheSaveAtOnce) {
  const std::string before = default_keys(path("Line1ErrorLog.TXT")) + ">ChT<\r\nSPS\r\n\r\n>EOT<\r\n";
  write(path("Line1.CFG"), before);
  // The test depends on this exact name: if the save wrote its new file elsewhere first, it would
  // not meet the FIFO.
  ASSERT_EQ(::mkfifo(path("Line1.CFG.tmp").c_str(), 0600), 0);
  int boxes = 0;
  platform::set_message_box_backend([&](const platform::MessageBoxRequest&) { return ++boxes, platform::id_ok; });
  TCard card(path("Line1.mdl"));
  card.TreeText.assign(3, "\t12");

  EXPECT_FALSE(card.SaveConfig());
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(read(path("Line1.CFG")), before);
  EXPECT_EQ(fs::status(path("Line1.CFG.tmp")).type(), fs::file_type::fifo);
}
#endif

TEST_F(CardFiles, PathForTheCardOfAHostFile) {
  const std::string appdata = path("appdata");
  ASSERT_TRUE(platform::create_directory(appdata));
  const std::string folder = appdata + sep + "Zenkaro-Driver-Files";
  // The models folder is never created, so the host's path is used as text and need not exist.
  const std::string host = path("models") + sep + "Line1.mdl";

  EXPECT_EQ(card_file_path(host, appdata), folder + sep + "Line1.mdl");  // creates the folder
  EXPECT_TRUE(platform::directory_exists(folder));
  EXPECT_EQ(card_file_path(host, appdata), folder + sep + "Line1.mdl");  // uses it once it exists
  // Two host files of one name in different folders share one configuration file.
  EXPECT_EQ(card_file_path(path("other") + sep + "Line1.mdl", appdata), folder + sep + "Line1.mdl");
  // A host name without an extension gets .CFG appended instead of replaced.
  EXPECT_EQ(config_file_path(card_file_path(path("m") + sep + "Line1", appdata)), folder + sep + "Line1.CFG");
  // An empty host name leaves just the folder and its separator, so the file is named .CFG alone.
  EXPECT_EQ(config_file_path(card_file_path("", appdata)), folder + sep + ".CFG");
  // No local application-data folder, or one in which the folder cannot be created.
  EXPECT_EQ(card_file_path(host, ""), host);
  EXPECT_EQ(card_file_path(host, path("absent")), host);
  // Only the driver's own folder is created, not a missing application-data folder above it.
  EXPECT_FALSE(fs::exists(path("absent")));
  // A plain file in place of the application-data folder makes creating a folder in it impossible.
  write(path("blocked"), "");
  EXPECT_EQ(card_file_path(host, path("blocked")), host);
  // With the fallback the configuration file ends up beside the host file.
  EXPECT_EQ(config_file_path(card_file_path(host, "")), path("models") + sep + "Line1.CFG");
}

}  // namespace
