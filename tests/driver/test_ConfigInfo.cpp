/*
 * Checks how the connection settings become key=value lines and are read back, how the default
 * error log name is derived, and how the lookup tables answer a bad index. Whole objects are
 * compared by saving both to lines, which covers fourteen settings in one comparison; the file
 * name is not among those lines and is checked by itself. The loading cases start from one good
 * list and replace, drop or add single lines by position, so both expected lists must keep the
 * order in which SaveTo writes.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "driver/HW_ConfigInfo.h"
#include "platform/files.h"

namespace {

// A string and not a char: with a char, "cfg" + sep would move the pointer instead of joining two
// texts.
const std::string sep(1, platform::path_separator);

// All fourteen settings as the file order's key lines, for comparing two objects at once.
TStringList saved(const TConfigInfo& info) {
  TStringList lines;
  info.SaveTo(lines);
  return lines;
}

// The log name is a parameter because it is the one default that follows from the file name given
// to the constructor.
TStringList default_lines(const std::string& log) {
  return {"WriteProtocol=0",
          "ProtokollFileName=" + log,
          "Comport=2",
          "Connectiontype=0",
          "Baudrate=0",
          "LocalMPI=0",
          "LocalPPI=0",
          "RemoteMPI=2",
          "RemotePPI=2",
          "ProfibusSpeedIndex=2",
          std::string("IPAddress=") + DefaultIPAddress,
          "IPPort=102",
          "Rack=0",
          "Slot=2"};
}

TEST(ConfigInfo, DefaultsAreWrittenInFileOrder) {
  TConfigInfo info("cfg" + sep + "Line1.CFG");
  EXPECT_EQ(saved(info), default_lines("cfg" + sep + "Line1ErrorLog.TXT"));
  EXPECT_EQ(info.FileName, "cfg" + sep + "Line1.CFG");
}

TEST(ConfigInfo, SaveToAppendsAfterTheLinesAlreadyThere) {
  TConfigInfo info;
  // -3 lies outside the table of connection types and is still written as it stands, so saving
  // does not check ranges. The blank at the end of the address is kept as well.
  info.Connectiontype = -3;
  info.IPAddress = "10.0.0.1 ";
  TStringList lines{"first"};
  info.SaveTo(lines);
  // Stops the test here on a short list, since the indexing below would read past its end. With
  // one line ahead, setting 3 is found at 4 and setting 10 at 11.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[4], "Connectiontype=-3");
  EXPECT_EQ(lines[11], "IPAddress=10.0.0.1 ");
}

struct LogCase {
  std::string file_name;
  std::string log;
};

// The name loses its extension and gains "ErrorLog.TXT". Without a folder a separator still comes
// first, so "X.CFG" gives the separator and "XErrorLog.TXT". A dot in the folder is no extension,
// and of several dots in the name just the last one counts.
TEST(ConfigInfo, DefaultErrorLogLiesBesideTheConfigurationFile) {
  const LogCase cases[] = {
      {sep + "data" + sep + "Line1.CFG", sep + "data" + sep + "Line1ErrorLog.TXT"},
      {"X.CFG", sep + "XErrorLog.TXT"},
      {"", sep + "ErrorLog.TXT"},
      {"a.b" + sep + "Line1", "a.b" + sep + "Line1ErrorLog.TXT"},
      {"dir" + sep + "v1.2.CFG", "dir" + sep + "v1.2ErrorLog.TXT"},
  };
  for (const LogCase& c : cases) {
    EXPECT_EQ(TConfigInfo(c.file_name).ProtokollFileName, c.log) << c.file_name;
  }
}

// After Assign, b logs to "log.txt" like a. SetDefaults then derives the log name again from b's
// own file name, which shows that Assign left that name alone.
TEST(ConfigInfo, AssignCopiesTheSettingsButNotTheFileName) {
  TConfigInfo a("a.CFG"), b("b.CFG");
  a.Connectiontype = 4;
  a.IPAddress = "10.1.2.3";
  a.ProtokollFileName = "log.txt";
  a.Slot = 3;
  a.WriteProtocol = 1;
  b.Assign(a);
  EXPECT_EQ(saved(b), saved(a));
  EXPECT_EQ(b.FileName, "b.CFG");
  b.SetDefaults();
  EXPECT_EQ(b.ProtokollFileName, sep + "bErrorLog.TXT");
  EXPECT_EQ(b.FileName, "b.CFG");
}

// Each number differs from its default, so a setting that was not loaded shows up in the
// comparison. The log name holds a second '=', which must stay part of the value.
TStringList good_lines() {
  return {"WriteProtocol=1",
          "ProtokollFileName=C:\\logs\\a=b.txt",
          "Comport=3",
          "Connectiontype=4",
          "Baudrate=1",
          "LocalMPI=1",
          "LocalPPI=5",
          "RemoteMPI=6",
          "RemotePPI=7",
          "ProfibusSpeedIndex=4",
          "IPAddress=10.0.0.7",
          "IPPort=1102",
          "Rack=1",
          "Slot=3"};
}

TEST(ConfigInfo, LoadFromReadsWhatSaveToWrote) {
  TConfigInfo a("a.CFG");
  ASSERT_TRUE(a.LoadFrom(good_lines()));
  EXPECT_EQ(saved(a), good_lines());
  TConfigInfo b("b.CFG");
  ASSERT_TRUE(b.LoadFrom(saved(a)));
  EXPECT_EQ(saved(b), saved(a));
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct LoadCase {
  const char* name;
  TStringList lines;
  bool ok;
  // Expected settings; empty: the defaults.
  TStringList expected;
};

class LoadFromTable : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadFromTable, ReadsOrFallsBackToAllDefaults) {
  const LoadCase& c = GetParam();
  TConfigInfo info("Line1.CFG");
  info.Comport = 99;  // a value that a failure must not leave behind
  EXPECT_EQ(info.LoadFrom(c.lines), c.ok);
  // On failure the log name also returns to the one derived from "Line1.CFG", not the one found in
  // the lines.
  EXPECT_EQ(saved(info), c.expected.empty() ? default_lines(sep + "Line1ErrorLog.TXT") : c.expected);
}

// Takes the list by value, so calls can be nested without changing the caller's list. The index
// must lie within the list.
TStringList with(TStringList lines, std::size_t index, const std::string& line) {
  lines[index] = line;
  return lines;
}

// Later lines move down by one, so nested calls drop the higher index first: 10 for the address,
// then 1 for the log name.
TStringList without(TStringList lines, std::size_t index) {
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
  return lines;
}

TStringList reversed_in_capitals() {
  const TStringList good = good_lines();
  TStringList lines;
  for (auto it = good.rbegin(); it != good.rend(); ++it) {
    std::string line = *it;
    // Stops at the first '=', so that the keys change case but the values, which are compared
    // exactly, do not.
    for (std::size_t i = 0; i < line.find('='); ++i) line[i] = static_cast<char>(std::toupper(line[i]));
    lines.push_back(line);
  }
  return lines;
}

// A missing text key is accepted as an empty text, while a missing or empty number fails the whole
// load. Numbers may have leading blanks and be hexadecimal, "$A" being 10 and "0x1F" 31, but a
// blank after the digits fails. Connectiontype=9 loads although the table has no such row;
// 2147483648 is one more than a signed 32-bit integer holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFromTable,
    testing::Values(LoadCase{"OtherOrderAndCapitalKeys", reversed_in_capitals(), true, good_lines()},
                    LoadCase{"MissingTextKeysGiveEmptyTexts", without(without(good_lines(), 10), 1), true,
                             with(with(good_lines(), 1, "ProtokollFileName="), 10, "IPAddress=")},
                    LoadCase{
                        "IntegerSyntax",
                        with(with(with(good_lines(), 2, "Comport=  $A"), 3, "Connectiontype=9"), 11, "IPPort=0x1F"),
                        true, with(with(with(good_lines(), 2, "Comport=10"), 3, "Connectiontype=9"), 11, "IPPort=31")},
                    LoadCase{"FirstLineOfAKeyWins",
                             [] {
                               // "Slot=9" goes behind "Slot=3", and the result must still be 3.
                               auto l = good_lines();
                               l.push_back("Slot=9");
                               return l;
                             }(),
                             true, good_lines()},
                    LoadCase{"BlankAfterTheDigitsFails", with(good_lines(), 2, "Comport=3 "), false, {}},
                    LoadCase{"EmptyNumberFails", with(good_lines(), 13, "Slot="), false, {}},
                    LoadCase{"MissingNumberFails", without(good_lines(), 12), false, {}},
                    LoadCase{"OutOfRangeFails", with(good_lines(), 11, "IPPort=2147483648"), false, {}},
                    LoadCase{"KeyWithBlankIsAnotherKey", with(good_lines(), 0, "WriteProtocol =1"), false, {}},
                    LoadCase{"NoLines", {}, false, {}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Keys match without regard to case and split at the first '='. A line without '=' has no key, so
// looking for "novalue" gives an empty text, while an empty key finds "=C".
TEST(ConfigInfo, KeyLineValue) {
  const TStringList lines{"novalue", "A=1", "a=2", "B==x ", "=C"};
  EXPECT_EQ(key_line_value(lines, "a"), "1");
  EXPECT_EQ(key_line_value(lines, "b"), "=x ");
  EXPECT_EQ(key_line_value(lines, "novalue"), "");
  EXPECT_EQ(key_line_value(lines, ""), "C");
}

// The argument is the row, not the Value in it: row 3 holds 10 and row 5 holds 50. A row outside
// the table gives a null pointer, which callers must test for.
TEST(ConfigInfo, TablesAreReadOnlyWithinTheirRows) {
  EXPECT_STREQ(connection_type(4)->Text, "ISO over TCP (S7 300/400)");
  EXPECT_EQ(connection_type(3)->Value, 10);
  EXPECT_EQ(connection_type(5)->Value, 50);
  EXPECT_EQ(connection_type(6), nullptr);
  EXPECT_EQ(connection_type(-1), nullptr);
  EXPECT_STREQ(profibus_speed(5)->Text, "45k");
  EXPECT_EQ(profibus_speed(7), nullptr);
}

// The extension starts at the last dot behind the last separator. A leading dot counts too, so
// ".hidden" is all extension and just ".CFG" remains.
TEST(ConfigInfo, ChangeFileExt) {
  EXPECT_EQ(change_file_ext("Line1.mdl", ".CFG"), "Line1.CFG");
  EXPECT_EQ(change_file_ext("Line1", ".CFG"), "Line1.CFG");
  EXPECT_EQ(change_file_ext("", ".CFG"), ".CFG");
  EXPECT_EQ(change_file_ext("a.b" + sep + "Line1", ".CFG"), "a.b" + sep + "Line1.CFG");
  EXPECT_EQ(change_file_ext("x.tar.gz", ".CFG"), "x.tar.CFG");
  EXPECT_EQ(change_file_ext("dir" + sep + ".hidden", ".CFG"), "dir" + sep + ".CFG");
}

}  // namespace
