// Messages of the error reports and the bytes of the error log.
#include <gtest/gtest.h>
#if defined(ZK_POSIX)
#include <sys/stat.h>
#endif

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/HW_ErrorLog.h"
#include "platform/files.h"
#include "tests/fakes/fake_nodave.h"

namespace {

// Binary mode keeps "\r\n" as it is on disk. A file that cannot be opened gives an empty string.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Holds for ASCII alone, where the second byte of each unit is zero.
std::string utf16le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// The texts are already formatted, so "%5.2f" is replaced as a whole and its width is not applied.
// "%%" becomes one percent sign. "%n" and "%x" use up no text, which is why "a" reaches the "%s"
// behind them.
TEST(ErrorLog, FillFormatTakesTextsInOrder) {
  const struct {
    const char* format;
    std::initializer_list<std::string_view> texts;
    const char* expected;
  } cases[] = {
      {"Could not open the port %d", {"102"}, "Could not open the port 102"},
      {"Channel %s: error trying to convert \\n %f as %s.",
       {"SPS; M; 7", "NAN", "INT"},
       "Channel SPS; M; 7: error trying to convert \\n NAN as INT."},
      {"%5.2f%%", {"1.00"}, "1.00%"},
      {"%s and %s", {"one"}, "one and %s"},  // a conversion without a text stays
      {"%n %x %s", {"a"}, "%n %x a"},        // conversions of other kinds stay
      {"trailing %", {"a"}, "trailing %"},
  };
  for (const auto& c : cases) EXPECT_EQ(fill_format(c.format, c.texts), c.expected) << c.format;
}

// The separator is put between the parts of the time and leaves the date alone. Each part has two
// digits, so 2000 becomes "00".
TEST(ErrorLog, TimeStampForm) {
  EXPECT_EQ(error_log_time_stamp(LogTime{2024, 3, 5, 14, 3, 7}, ":"), "05.03.24 14:03:07");
  EXPECT_EQ(error_log_time_stamp(LogTime{2000, 12, 31, 0, 0, 9}, "."), "31.12.00 00.00.09");
}

// Code 0 means no error and adds nothing. -7 has a text of its own in the script; 4711 has none
// and gets the general sentence. When text and code are both present, "\r\n" joins them.
TEST(ErrorLog, MessagesOfTextAndCode) {
  fake_nodave::reset();
  fake_nodave::script().errors[-7] = "the PLC is not amused";
  EXPECT_EQ(error_message("", 0), "");
  EXPECT_EQ(error_message("X", 0), "X");
  EXPECT_EQ(error_message("", -7), "Error: the PLC is not amused");
  EXPECT_EQ(error_message("", 4711), "Error: Could not establish connection with these parameters.");
  EXPECT_EQ(error_message("SPS; DB; 10; 4", -7), "SPS; DB; 10; 4\r\nError: the PLC is not amused");
}

// The path contains the name of the running test, so the tests do not write to each other's file.
class ErrorLogFile : public testing::Test {
 protected:
  void SetUp() override {
    path_ = platform::temp_folder() + "zk_errorlog_" + testing::UnitTest::GetInstance()->current_test_info()->name() +
            ".TXT";
    // A file left by an aborted run would be appended to and spoil the check of the first size.
    std::remove(path_.c_str());
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_;
};

TEST_F(ErrorLogFile, CreatedThenAppendedAsUtf16LittleEndianWithoutMark) {
  ASSERT_TRUE(append_error_log(path_, u"05.03.24 14:03:07: X\r\n"));
  const std::string first = read_bytes(path_);
  // 22 characters of two bytes each; a byte order mark would make it 46.
  EXPECT_EQ(first.size(), 44u);
  EXPECT_EQ(first, utf16le("05.03.24 14:03:07: X\r\n"));
  ASSERT_TRUE(append_error_log(path_, u"\u00DC\u20AC"));
  // The length is given because the second byte is zero and would end the text. U+00DC is stored
  // as DC 00 and U+20AC as AC 20.
  EXPECT_EQ(read_bytes(path_), first + std::string("\xDC\x00\xAC\x20", 4));
}

TEST_F(ErrorLogFile, UnwritablePathsDropTheEntry) {
  EXPECT_FALSE(append_error_log("", u"X"));
  EXPECT_FALSE(append_error_log(platform::temp_folder(), u"X"));  // a folder
  // The missing folder is not created for the log.
  EXPECT_FALSE(append_error_log(platform::temp_folder() + "no_such_folder_zk/x.txt", u"X"));
#if defined(ZK_POSIX)
  EXPECT_FALSE(append_error_log("/dev/null", u"X"));  // a device takes every write, but is no log
  // A FIFO, with no reader to wait for: the entry is dropped at once.
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  EXPECT_FALSE(append_error_log(path_, u"X"));
#endif
}

}  // namespace
