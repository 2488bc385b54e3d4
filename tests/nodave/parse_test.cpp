// The layer's byte work: the frames it sends, the answers it accepts or refuses, and how it
// cuts requests into jobs. Frames are those of the protocol notes, verified on the wire.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nodave/iso_frame.h"
#include "nodave/nodave.h"
#include "nodave/s7_pdu.h"
#include "nodave/serial_names.h"
#include "nodave/settings.h"
#include "tests/support/bytes.h"

using namespace nodave;
using test_support::hex;

namespace {

Item item(uint8_t area, uint16_t db, uint32_t start, uint32_t bytes) { return Item{area, db, start, bytes}; }

// Plans the items as a read with a 960-byte PDU and at most 20 items per job, roomy enough for the
// short lists used here to stay in one job. If planning fails, it returns an empty job instead of
// indexing an empty list.
Job whole(const std::vector<Item>& items) {
  std::vector<int> all;
  for (size_t i = 0; i < items.size(); ++i) all.push_back(static_cast<int>(i));
  auto jobs = plan_jobs(items, all, false, 960, 20);
  EXPECT_EQ(jobs.size(), 1u);
  return jobs.empty() ? Job{} : jobs[0];
}

// Drops the four-byte TPKT header and the three-byte COTP header 02 F0 80, so frames can be
// written out whole while the S7 functions see only their own part. The 41-byte (0x29) answer
// below becomes 34 bytes.
std::vector<uint8_t> s7_part(const std::vector<uint8_t>& frame) { return {frame.begin() + 7, frame.end()}; }

const std::vector<Item> example_read = {item(area_db, 1, 40, 1), item(area_db, 1, 43, 2), item(area_db, 1, 47, 4)};
// Each value is preceded by a return code, a type and a length in bits: 00 08, 00 10 and 00 20 for
// 1, 2 and 4 bytes. The one-byte value 23 has a fill byte after it, so the data take 6 + 6 + 8 =
// 20 bytes, the 00 14 in the header.
const std::vector<uint8_t> example_read_answer =
    s7_part(hex("03 00 00 29 02 F0 80 32 03 00 00 00 05 00 02 00 14 00 00 04 03 FF 04 00 08 23 00 FF 04 00 10 38 3F "
                "FF 04 00 20 54 5B 62 69"));

TEST(Encode, ConnectionRequest) {
  EXPECT_EQ(encode_cr(1, connection_type_pg, 0, 2, 0x0A),
            hex("03 00 00 16 11 E0 00 00 00 01 00 C0 01 0A C1 02 01 00 C2 02 01 02"));
  // The last byte holds the rack in its upper three bits and the slot in the lower five: 1 * 32 +
  // 3 = 0x23, and 7 * 32 + 31 = 0xFF, the largest pair that fits.
  EXPECT_EQ(encode_cr(1, connection_type_pg, 1, 3, 0x0A).back(), 0x23);
  EXPECT_EQ(encode_cr(1, connection_type_pg, 7, 31, 0x0A).back(), 0xFF);
}

TEST(Encode, SetupAndOrderNumberJobs) {
  // The PDU size asked for is in the last two bytes, high byte first: 240 is 00 F0.
  EXPECT_EQ(encode_setup(1, 240), hex("32 01 00 00 00 01 00 08 00 00 F0 00 00 01 00 01 00 F0"));
  // A reference with two different bytes shows their order, which the references below 256 in the
  // other tests cannot.
  EXPECT_EQ(encode_szl_read(0x1234, 0x0011, 0),
            hex("32 07 00 00 12 34 00 08 00 08 00 01 12 04 11 44 01 00 FF 09 00 04 00 11 00 00"));
}

TEST(Encode, ReadAndWriteJobsOfTheNotes) {
  // Addresses count bits: byte 40 is 320 = 0x140, byte 43 is 344 = 0x158 and byte 47 is 376 =
  // 0x178. The parameter length is 2 + 3 * 12 = 38 = 0x26.
  EXPECT_EQ(encode_read(5, whole(example_read), example_read),
            s7_part(hex("03 00 00 37 02 F0 80 32 01 00 00 00 05 00 26 00 00 04 03 "
                        "12 0A 10 02 00 01 00 01 84 00 01 40 12 0A 10 02 00 02 00 01 84 00 01 58 "
                        "12 0A 10 02 00 04 00 01 84 00 01 78")));
  const std::vector<Item> w = {item(area_db, 1, 50, 1), item(area_db, 1, 53, 2), item(area_db, 1, 57, 4)};
  const std::vector<uint8_t> a = {0xA1}, b = {0xB2, 0xB3}, c = {0xC4, 0xC5, 0xC6, 0xC7};
  std::vector<int> all = {0, 1, 2};
  const auto jobs = plan_jobs(w, all, true, 960, 20);
  ASSERT_EQ(jobs.size(), 1u);
  // The data follow the three item addresses in the same order. The single byte A1 gets a fill
  // byte because another item follows, which gives 6 + 6 + 8 = 20 = 0x14 bytes of data.
  EXPECT_EQ(encode_write(8, jobs[0], w, {a.data(), b.data(), c.data()}),
            s7_part(hex("03 00 00 4B 02 F0 80 32 01 00 00 00 08 00 26 00 14 05 03 "
                        "12 0A 10 02 00 01 00 01 84 00 01 90 12 0A 10 02 00 02 00 01 84 00 01 A8 "
                        "12 0A 10 02 00 04 00 01 84 00 01 C8 00 04 00 08 A1 00 00 04 00 10 B2 B3 "
                        "00 04 00 20 C4 C5 C6 C7")));
}

TEST(Encode, TimersAndCountersTravelAsWholeElements) {
  // Timer 7 asked for 3 bytes: two timers; counter 9 written with 2 bytes: one counter, dts 09.
  const std::vector<Item> items = {item(area_timer, 0, 7, 3), item(area_counter, 0, 9, 2)};
  const Job job = whole(items);
  // wire is what travels and bytes is what the caller gets. Three bytes are rounded up to two
  // elements of two bytes, and the fourth byte received is surplus.
  EXPECT_EQ(job[0].wire, 4u);
  EXPECT_EQ(job[0].bytes, 3u);
  const std::vector<uint8_t> req = encode_read(1, job, items);
  // The first item starts at byte 12, after the ten-byte header, the function and the item count,
  // and takes twelve bytes. Its count is 2 elements, and its address is the timer's number 7
  // itself, not a bit position.
  EXPECT_EQ(std::vector<uint8_t>(req.begin() + 12, req.begin() + 24), hex("12 0A 10 1D 00 02 00 00 1D 00 00 07"));
  EXPECT_EQ(std::vector<uint8_t>(req.begin() + 24, req.end()), hex("12 0A 10 1C 00 01 00 00 1C 00 00 09"));
  const std::vector<Item> w = {item(area_counter, 0, 9, 2)};
  const uint8_t v[] = {0x01, 0x23};
  const std::vector<uint8_t> wr = encode_write(1, whole(w), w, {v});
  // The last six bytes are the item's four-byte data header and its value. With type 09 the length
  // 00 02 counts bytes, where type 04 would give 00 10 for the same two bytes.
  EXPECT_EQ(std::vector<uint8_t>(wr.end() - 6, wr.end()), hex("00 09 00 02 01 23"));
}

TEST(Validate, ItemFields) {
  // The limits follow from the fields on the wire. A byte address is sent as 24 bits of bit
  // address, so 2097151 is the last byte: 2097151 * 8 + 7 = 16777215. At that start one byte
  // passes and two do not. Timer 65535 is likewise the last element, so two bytes fit and four
  // would reach past it. Three bytes of a counter may be read, with the surplus dropped, but not
  // written.
  struct Case {
    int area, db, start, bytes;
    bool write;
    int expected;
  } cases[] = {
      {area_db, 1, 0, 1, false, 0},
      {area_db, 65535, 2097151, 1, false, 0},
      {area_db, 65536, 0, 1, false, daveErrBadAddress},
      {area_db, -1, 0, 1, false, daveErrBadAddress},
      {area_flags, 99999, 0, 1, false, 0},  // the number is ignored outside data blocks
      {area_inputs, 0, 2097151, 2, false, daveErrBadAddress},
      {area_inputs, 0, -1, 1, false, daveErrBadAddress},
      {area_inputs, 0, 0, 0, false, daveErrBadAddress},
      {area_inputs, 0, 0, DAVE_MAX_BYTES + 1, false, daveErrBadAddress},
      {area_timer, 0, 65535, 2, false, 0},
      {area_timer, 0, 65535, 4, false, daveErrBadAddress},
      {area_counter, 0, 0, 3, false, 0},
      {area_counter, 0, 0, 3, true, daveErrBadAddress},
      {0, 0, 0, 1, false, daveErrBadArea},
      {0x85, 0, 0, 1, false, daveErrBadArea},
  };
  for (const Case& c : cases) {
    Item out;
    EXPECT_EQ(validate_item(c.area, c.db, c.start, c.bytes, c.write, out), c.expected)
        << c.area << " " << c.db << " " << c.start << " " << c.bytes;
  }
}

// Job cuts: the counts of segments per job, for n equal items.
struct PlanCase {
  bool write;
  int pdu;
  uint32_t size;
  int items;
  // The expected number of segments in each job, in the order the jobs are sent. An empty list
  // means that no job is planned.
  std::vector<size_t> per_job;
};

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, CutsWhereThePduEnds) {
  const PlanCase& pc = GetParam();
  std::vector<Item> items;
  std::vector<int> send;
  // Each item is smaller than one job can carry, so a segment is a whole item and the counts below
  // are counts of items.
  for (int i = 0; i < pc.items; ++i) {
    items.push_back(item(area_db, 1, static_cast<uint32_t>(i) * 8, pc.size));
    send.push_back(i);
  }
  const auto jobs = plan_jobs(items, send, pc.write, pc.pdu, 20);
  std::vector<size_t> per_job;
  for (const Job& j : jobs) {
    per_job.push_back(j.size());
    // Both directions must fit: a job with a short request may have an answer too long for the
    // PDU, and the other way round. Whichever is larger decides where the cut falls.
    EXPECT_LE(pc.write ? write_request_size(j) : read_request_size(j), static_cast<size_t>(pc.pdu));
    EXPECT_LE(pc.write ? write_answer_size(j) : read_answer_size(j), static_cast<size_t>(pc.pdu));
  }
  EXPECT_EQ(per_job, pc.per_job);
}

// A read request takes 12 + 12n bytes, so 19 items fill 240 exactly and the twentieth starts a new
// job. With 60-byte items the answer decides: 14 + 3 * 64 = 206 fits, while a fourth makes 270.
// Writes of four bytes take 12 + 20n, so 11 items give 232 and 12 would give 252. In the case of
// 45 items at 960 the limit is the 20 items per job, not the size.
INSTANTIATE_TEST_SUITE_P(Chunks, PlanTest,
                         ::testing::Values(PlanCase{false, 240, 1, 20, {19, 1}}, PlanCase{false, 240, 4, 20, {19, 1}},
                                           PlanCase{false, 480, 4, 20, {20}}, PlanCase{false, 960, 4, 45, {20, 20, 5}},
                                           PlanCase{true, 240, 1, 20, {12, 8}}, PlanCase{true, 240, 2, 20, {12, 8}},
                                           PlanCase{true, 240, 4, 20, {11, 9}}, PlanCase{true, 480, 4, 20, {20}},
                                           PlanCase{false, 240, 60, 5, {3, 2}}, PlanCase{false, 100, 1, 0, {}}));

TEST(Plan, SizesOfTwentyItemChunks) {
  // The request for 20 items is 12 + 20 * 12 = 252 bytes whatever their size. An answer starts
  // with 14 bytes and adds four and the value for each item. One-byte values are filled to two
  // except the last, hence 14 + 20 * 6 - 1 = 133 against 134 for two-byte ones. A write request is
  // 252 bytes plus the same data part: 252 + 119 = 371.
  for (auto [size, read_answer, write_request] :
       {std::tuple{1u, 133u, 371u}, std::tuple{2u, 134u, 372u}, std::tuple{4u, 174u, 412u}}) {
    Job job;
    for (int i = 0; i < 20; ++i) job.push_back(Segment{i, 0, size, size});
    EXPECT_EQ(read_request_size(job), 252u);
    EXPECT_EQ(read_answer_size(job), read_answer);
    EXPECT_EQ(write_request_size(job), write_request);
  }
}

TEST(Plan, ItemLargerThanOneJobIsCut) {
  const std::vector<Item> items = {item(area_db, 1, 0, 500)};
  auto pieces = [&](bool write) {
    std::vector<uint32_t> out;
    // Collects the wire length of each segment across the jobs, which shows where the item was
    // cut.
    for (const Job& j : plan_jobs(items, {0}, write, 240, 20))
      for (const Segment& s : j) out.push_back(s.wire);
    return out;
  };
  // A read answer spends 14 bytes on headers and 4 on the item, leaving 240 - 18 = 222 for data:
  // 222 + 222 + 56 = 500. A write request spends 12 + 12 + 4 = 28, leaving 212: 212 + 212 + 76 =
  // 500.
  EXPECT_EQ(pieces(false), (std::vector<uint32_t>{222, 222, 56}));
  EXPECT_EQ(pieces(true), (std::vector<uint32_t>{212, 212, 76}));
  // A read request for one item already takes 24 bytes, so a PDU of 20 gives an empty plan.
  // Callers must treat that as a failure and not as nothing left to do.
  EXPECT_TRUE(plan_jobs(items, {0}, false, 20, 20).empty());  // no room at all
}

TEST(Parse, ReadAnswerOfTheNotes) {
  Header h;
  ASSERT_EQ(parse_header(example_read_answer.data(), example_read_answer.size(), h), 0);
  // An answer belongs to a job only if both the reference and the function agree. The two lines
  // below change one of them at a time.
  EXPECT_TRUE(answer_matches(example_read_answer.data(), h, 5, fn_read));
  EXPECT_FALSE(answer_matches(example_read_answer.data(), h, 6, fn_read));
  EXPECT_FALSE(answer_matches(example_read_answer.data(), h, 5, fn_write));
  std::vector<SegmentResult> r;
  ASSERT_EQ(parse_read_answer(example_read_answer.data(), h, whole(example_read), r), 0);
  // data points into the PDU buffer, not to a copy, so the buffer must outlive the results.
  EXPECT_EQ(std::vector<uint8_t>(r[0].data, r[0].data + 1), hex("23"));
  EXPECT_EQ(std::vector<uint8_t>(r[1].data, r[1].data + 2), hex("38 3F"));
  EXPECT_EQ(std::vector<uint8_t>(r[2].data, r[2].data + 4), hex("54 5B 62 69"));
}

TEST(Parse, FailedItemsAreFourBytesWhateverTheirLength) {
  std::vector<Item> items(6, item(area_db, 1, 0, 2));
  // The failed items carry a length of 4 but no value. A parser that believed that length would
  // skip into the next item. Four failed items of 4 bytes and two good ones of 6 make 28 = 0x1C,
  // the data length in the header.
  const std::vector<uint8_t> data =
      hex("0A 00 00 04 FF 04 00 10 0B 12 05 00 00 04 05 00 00 04 0A 00 00 04 FF 04 00 10 B9 C0");
  std::vector<uint8_t> pdu = hex("32 03 00 00 00 01 00 02 00 1C 00 00 04 06");
  pdu.insert(pdu.end(), data.begin(), data.end());
  Header h;
  ASSERT_EQ(parse_header(pdu.data(), pdu.size(), h), 0);
  std::vector<SegmentResult> r;
  ASSERT_EQ(parse_read_answer(pdu.data(), h, whole(items), r), 0);
  const int codes[] = {daveItemError(0x0A), 0, daveItemError(5), daveItemError(5), daveItemError(0x0A), 0};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(r[i].error, codes[i]) << i;
  // The last value is right only if the parser stayed in step across the four failed items before
  // it.
  EXPECT_EQ(r[5].data[0], 0xB9);
}

// Answers to the read of the notes, each broken in one way.
struct BrokenCase {
  const char* name;
  std::string answer;  // hex, S7 part
  int expected;        // of parse_header, else of parse_read_answer
};

class BrokenReadAnswer : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenReadAnswer, IsRefused) {
  const std::vector<uint8_t> pdu = hex(GetParam().answer);
  Header h;
  int e = parse_header(pdu.data(), pdu.size(), h);
  std::vector<SegmentResult> r;
  // The header is checked first because parse_read_answer relies on the lengths in h. A case may
  // be refused at either stage, and only the resulting code is compared.
  if (e == 0) e = parse_read_answer(pdu.data(), h, whole(example_read), r);
  EXPECT_EQ(e, GetParam().expected);
}

// The valid answer has 20 bytes of data (0x14), and the length cases move away from that.
// data_length_one_more announces 21 with 20 present; trailing_bytes has 21 of both, but the three
// items use only 20. item_runs_past_data leaves 3 bytes for a value of 4. Without the fill byte
// the parser takes the FF of the second item for it and is out of step from there. A refusal by
// the PLC keeps its two error bytes in the code, so it can be told from a malformed answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, BrokenReadAnswer,
    ::testing::Values(
        BrokenCase{"short_header", "32 03 00 00 00 05 00 02 00", daveErrMalformed},
        BrokenCase{"not_s7", "33 03 00 00 00 05 00 02 00 14 00 00 04 03", daveErrMalformed},
        BrokenCase{"unknown_rosctr", "32 05 00 00 00 05 00 02 00 00 00 00 04 03", daveErrMalformed},
        BrokenCase{
            "data_length_one_more",
            "32 03 00 00 00 05 00 02 00 15 00 00 04 03 FF 04 00 08 23 00 FF 04 00 10 38 3F FF 04 00 20 54 5B 62 69",
            daveErrMalformed},
        BrokenCase{"job_refused", "32 03 00 00 00 05 00 00 00 00 85 00", daveJobError(0x85, 0x00)},
        BrokenCase{"ack_refused", "32 02 00 00 00 05 00 00 00 00 81 04", daveJobError(0x81, 0x04)},
        BrokenCase{"fewer_items", "32 03 00 00 00 05 00 02 00 06 00 00 04 02 FF 04 00 08 23 00", daveErrItemCount},
        BrokenCase{"item_runs_past_data",
                   "32 03 00 00 00 05 00 02 00 13 00 00 04 03 FF 04 00 08 23 00 FF 04 00 10 38 3F FF 04 00 20 54 5B 62",
                   daveErrMalformed},
        BrokenCase{"missing_fill_byte",
                   "32 03 00 00 00 05 00 02 00 13 00 00 04 03 FF 04 00 08 23 FF 04 00 10 38 3F FF 04 00 20 54 5B 62 69",
                   daveErrMalformed},
        BrokenCase{
            "trailing_bytes",
            "32 03 00 00 00 05 00 02 00 15 00 00 04 03 FF 04 00 08 23 00 FF 04 00 10 38 3F FF 04 00 20 54 5B 62 69 00",
            daveErrMalformed},
        BrokenCase{"write_function", "32 03 00 00 00 05 00 02 00 03 00 00 05 03 FF FF FF", daveErrUnexpected},
        BrokenCase{"no_parameter", "32 03 00 00 00 05 00 00 00 00 00 00", daveErrMalformed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Parse, ItemOfAnotherLengthFailsAlone) {
  // Item 2 answered with 1 byte instead of 2 (and its fill); the others stand.
  const std::vector<uint8_t> pdu =
      hex("32 03 00 00 00 05 00 02 00 14 00 00 04 03 FF 04 00 08 23 00 FF 04 00 08 38 00 "
          "FF 04 00 20 54 5B 62 69");
  Header h;
  ASSERT_EQ(parse_header(pdu.data(), pdu.size(), h), 0);
  std::vector<SegmentResult> r;
  ASSERT_EQ(parse_read_answer(pdu.data(), h, whole(example_read), r), 0);
  EXPECT_EQ(r[0].error, 0);
  // The item is well formed, so parsing continues and the call returns 0. Only this item fails,
  // because 8 bits is not the length asked for. Callers therefore have to look at the error of
  // each item.
  EXPECT_EQ(r[1].error, daveErrItemLength);
  EXPECT_EQ(r[2].error, 0);
  EXPECT_EQ(r[2].data[3], 0x69);
}

// Every cut and every single-byte change of a valid answer: a code or a result inside the
// buffer, never a read past it (the sanitizer build watches).
TEST(Parse, NoAnswerReadsPastItsEnd) {
  const Job job = whole(example_read);
  // Runs from the empty buffer to the complete answer, both included.
  for (size_t cut = 0; cut <= example_read_answer.size(); ++cut) {
    std::vector<uint8_t> pdu(example_read_answer.begin(), example_read_answer.begin() + static_cast<long>(cut));
    // Drops spare capacity, so that the allocation ends with the last byte and a read beyond it is
    // one the sanitizer can report.
    pdu.shrink_to_fit();
    Header h;
    std::vector<SegmentResult> r;
    if (parse_header(pdu.data(), pdu.size(), h) == 0) parse_read_answer(pdu.data(), h, job, r);
  }
  for (size_t at = 0; at < example_read_answer.size(); ++at) {
    // Five values at each of the 34 positions, so lengths, counts, codes and types are each set to
    // small and large numbers in turn.
    for (int v : {0x00, 0x01, 0x07, 0x80, 0xFF}) {
      std::vector<uint8_t> pdu = example_read_answer;
      pdu[at] = static_cast<uint8_t>(v);
      Header h;
      std::vector<SegmentResult> r;
      if (parse_header(pdu.data(), pdu.size(), h) != 0) continue;
      if (parse_read_answer(pdu.data(), h, job, r) != 0) continue;
      for (size_t i = 0; i < r.size(); ++i) {
        // A failed item promises no data, so its pointer is not examined.
        if (r[i].error != 0) continue;
        EXPECT_GE(r[i].data, pdu.data());
        // The whole value must lie inside the buffer, not just its first byte. The wire length is
        // used because it may exceed what the caller asked for.
        EXPECT_LE(r[i].data + job[i].wire, pdu.data() + pdu.size());
      }
    }
  }
}

TEST(Parse, WriteAnswer) {
  const std::vector<Item> items(3, item(area_db, 1, 0, 1));
  const Job job = whole(items);
  // A write answer holds one return code per item and no values: FF is success, and other codes
  // become item errors. The data length is therefore the item count, 3.
  std::vector<uint8_t> pdu = hex("32 03 00 00 00 08 00 02 00 03 00 00 05 03 FF 0A 05");
  Header h;
  ASSERT_EQ(parse_header(pdu.data(), pdu.size(), h), 0);
  std::vector<SegmentResult> r;
  ASSERT_EQ(parse_write_answer(pdu.data(), h, job, r), 0);
  EXPECT_EQ(r[0].error, 0);
  EXPECT_EQ(r[1].error, daveItemError(0x0A));
  EXPECT_EQ(r[2].error, daveItemError(0x05));
  // The count still says three items but only two codes follow. The answer is refused as a whole,
  // as it cannot be told which item lacks its code.
  pdu = hex("32 03 00 00 00 08 00 02 00 02 00 00 05 03 FF FF");
  ASSERT_EQ(parse_header(pdu.data(), pdu.size(), h), 0);
  EXPECT_EQ(parse_write_answer(pdu.data(), h, job, r), daveErrMalformed);
}

TEST(Parse, SetupAnswer) {
  const std::vector<uint8_t> ok = hex("32 03 00 00 00 01 00 08 00 00 00 00 F0 00 00 01 00 01 00 F0");
  Header h;
  ASSERT_EQ(parse_header(ok.data(), ok.size(), h), 0);
  int granted = 0;
  ASSERT_EQ(parse_setup_answer(ok.data(), h, granted), 0);
  // The PDU size granted is in the last two bytes of the parameter, 00 F0 = 240.
  EXPECT_EQ(granted, 240);
  const std::vector<uint8_t> refused = hex("32 03 00 00 00 01 00 00 00 00 81 04");
  ASSERT_EQ(parse_header(refused.data(), refused.size(), h), 0);
  // The header parses without complaint, since a refusal is a valid answer. The error bytes 81 04
  // become the setup's own code here, where an answer to a read turns the same bytes into
  // daveJobError(0x81, 0x04).
  EXPECT_EQ(parse_setup_answer(refused.data(), h, granted), daveErrSetupRefused);
}

// Builds an order-number answer with reference 7. The data part has a 12-byte head and 28 bytes
// per record: a two-byte index, 20 characters of text and six more bytes. The record count is set
// before the cut and the lengths after it, so a cut answer has consistent lengths and a last
// record that is too short. One record cut by 10 leaves 30 bytes of data, 18 of them for the
// record.
std::vector<uint8_t> szl_answer(const std::vector<std::pair<uint16_t, std::string>>& records, size_t cut = 0) {
  std::vector<uint8_t> data = {0xFF, 0x09, 0,    0,  0x00, 0x11,
                               0x00, 0x00, 0x00, 28, 0,    static_cast<uint8_t>(records.size())};
  for (const auto& [index, text] : records) {
    data.push_back(static_cast<uint8_t>(index >> 8));
    data.push_back(static_cast<uint8_t>(index));
    std::string t = text;
    // Shorter text is filled with blanks to the fixed width, and longer text is cut to it.
    t.resize(20, ' ');
    data.insert(data.end(), t.begin(), t.end());
    data.insert(data.end(), {0x00, 0xC0, 0x00, 0x04, 0x00, 0x01});
  }
  data.resize(data.size() - cut);
  // The length in the data head does not count its own four bytes, so one full record gives 40 - 4
  // = 36. It can be filled in only once the final size is known.
  data[2] = static_cast<uint8_t>((data.size() - 4) >> 8);
  data[3] = static_cast<uint8_t>(data.size() - 4);
  std::vector<uint8_t> pdu = {0x32,
                              0x07,
                              0x00,
                              0x00,
                              0x00,
                              0x07,
                              0x00,
                              0x0C,
                              static_cast<uint8_t>(data.size() >> 8),
                              static_cast<uint8_t>(data.size())};
  const std::vector<uint8_t> param = hex("00 01 12 08 12 84 01 00 00 00 00 00");
  pdu.insert(pdu.end(), param.begin(), param.end());
  pdu.insert(pdu.end(), data.begin(), data.end());
  return pdu;
}

int order_code_of(const std::vector<uint8_t>& pdu, char text[21]) {
  Header h;
  if (int e = parse_header(pdu.data(), pdu.size(), h)) return e;
  // -1 marks an answer that does not match reference 7, the one szl_answer writes, and keeps that
  // apart from the parser's own error codes.
  if (!userdata_answer_matches(pdu.data(), h, 7)) return -1;
  return parse_order_code(pdu.data(), h, text);
}

TEST(Parse, OrderCode) {
  char text[21];
  // The record with index 0x0001 holds the order code, and the blanks at its end are removed. The
  // next case puts it second, so it is found by its index and not by its place. Without such a
  // record the first one is used.
  ASSERT_EQ(order_code_of(szl_answer({{0x0001, "6AB1 234-5CD67-8EF9 "}, {0x0006, "x"}, {0x0081, "Boot"}}), text), 0);
  EXPECT_STREQ(text, "6AB1 234-5CD67-8EF9");
  ASSERT_EQ(order_code_of(szl_answer({{0x0007, "other"}, {0x0001, "CPU 1"}}), text), 0);
  EXPECT_STREQ(text, "CPU 1");
  ASSERT_EQ(order_code_of(szl_answer({{0x0006, "first"}}), text), 0);
  EXPECT_STREQ(text, "first");
  EXPECT_EQ(order_code_of(szl_answer({{0x0001, "CPU"}}, 10), text), daveErrMalformed);  // record cut short
  EXPECT_EQ(order_code_of(szl_answer({}), text), daveErrMalformed);
  std::vector<uint8_t> refused = szl_answer({{0x0001, "CPU"}});
  // Bytes 20 and 21 are the last two of the 12-byte parameter after the ten-byte header. They
  // carry the error of this kind of answer, whose header has no error bytes of its own.
  refused[20] = 0xD4;
  refused[21] = 0x02;
  EXPECT_EQ(order_code_of(refused, text), daveJobError(0xD4, 0x02));
}

TEST(Frames, TpktAndCotp) {
  size_t len = 0;
  const std::vector<uint8_t> cc = hex("03 00 00 16 11 D0 00 01 00 01 00 C0 01 0A C1 02 01 00 C2 02 01 02");
  // Three bytes are less than the header that holds the length, and one byte short of the frame is
  // still incomplete. Both mean that more must be received, not that the data are bad.
  EXPECT_EQ(take_tpkt(cc.data(), 3, len), FrameStatus::need_more);
  EXPECT_EQ(take_tpkt(cc.data(), cc.size() - 1, len), FrameStatus::need_more);
  ASSERT_EQ(take_tpkt(cc.data(), cc.size(), len), FrameStatus::complete);
  EXPECT_EQ(len, cc.size());
  Tpdu t;
  ASSERT_TRUE(parse_tpdu(cc.data(), len, t));
  EXPECT_EQ(t.code, cotp_cc);
  EXPECT_EQ(t.dst_ref, 1);
  // The size is sent as a power of two: parameter C0 holds 0A, and 2 to the power of 10 is 1024.
  EXPECT_EQ(t.tpdu_size, 1024u);

  const uint8_t version4[] = {0x04, 0x00, 0x00, 0x07};
  EXPECT_EQ(take_tpkt(version4, 4, len), FrameStatus::malformed);
  // A length of 6 cannot hold the four-byte header and a COTP header of three. More bytes would
  // not cure that, so the result is malformed and not need_more.
  const uint8_t too_short[] = {0x03, 0x00, 0x00, 0x06};
  EXPECT_EQ(take_tpkt(too_short, 4, len), FrameStatus::malformed);

  const std::vector<uint8_t> bare_cc = hex("03 00 00 0B 06 D0 00 01 00 01 00");
  ASSERT_TRUE(parse_tpdu(bare_cc.data(), bare_cc.size(), t));
  EXPECT_EQ(t.tpdu_size, 128u);  // absent: the class 0 default
  // Parameter C0 claims five bytes, but only one is left in the frame.
  const std::vector<uint8_t> bad_param = hex("03 00 00 0E 09 D0 00 01 00 01 00 C0 05 0A");
  EXPECT_FALSE(parse_tpdu(bad_param.data(), bad_param.size(), t));
  // The header length 0x20 claims 32 bytes in a frame of 11, so it must be checked against the
  // frame before the fields are read.
  const std::vector<uint8_t> li_past_end = hex("03 00 00 0B 20 D0 00 01 00 01 00");
  EXPECT_FALSE(parse_tpdu(li_past_end.data(), li_past_end.size(), t));
  const std::vector<uint8_t> dr = hex("03 00 00 0B 06 80 00 01 00 01 88");
  ASSERT_TRUE(parse_tpdu(dr.data(), dr.size(), t));
  EXPECT_EQ(t.code, cotp_dr);
  EXPECT_EQ(t.reason, 0x88);
}

TEST(Frames, PduLargerThanTheTpduIsSentInSeveralDts) {
  std::vector<uint8_t> pdu(300);
  for (size_t i = 0; i < pdu.size(); ++i) pdu[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> out;
  append_dt_frames(out, pdu.data(), pdu.size(), 128);
  std::vector<uint8_t> joined;
  size_t at = 0, frames = 0;
  bool eot = false;
  while (at < out.size()) {
    size_t len = 0;
    ASSERT_EQ(take_tpkt(out.data() + at, out.size() - at, len), FrameStatus::complete);
    // The limit applies to the COTP part, so the four TPKT bytes are taken off. Three of the 128
    // bytes are the header, leaving 125 for data: 300 = 125 + 125 + 50, hence three frames.
    EXPECT_LE(len - 4, 128u);
    Tpdu t;
    ASSERT_TRUE(parse_tpdu(out.data() + at, len, t));
    // Checked before eot is updated, so it fails if a frame follows the one marked as last.
    EXPECT_FALSE(eot);
    eot = t.eot;
    joined.insert(joined.end(), t.data, t.data + t.data_len);
    at += len;
    ++frames;
  }
  EXPECT_TRUE(eot);
  EXPECT_EQ(frames, 3u);
  EXPECT_EQ(joined, pdu);
}

TEST(Settings, TimeoutText) {
  EXPECT_EQ(parse_timeout_ms(nullptr, 3000), 3000);
  EXPECT_EQ(parse_timeout_ms("", 3000), 3000);
  EXPECT_EQ(parse_timeout_ms("250", 3000), 250);
  // Unusable text falls back to the default and is not an error: zero, a negative number, trailing
  // letters, a value above the limit and one too large for an int. The last must not wrap round to
  // a number that looks valid.
  EXPECT_EQ(parse_timeout_ms("0", 3000), 3000);
  EXPECT_EQ(parse_timeout_ms("-5", 3000), 3000);
  EXPECT_EQ(parse_timeout_ms("12x", 3000), 3000);
  EXPECT_EQ(parse_timeout_ms("600001", 3000), 3000);
  EXPECT_EQ(parse_timeout_ms("99999999999999999999", 3000), 3000);
}

TEST(Settings, SerialDeviceNames) {
  // Stands in for the environment and knows a single variable, so the result does not depend on
  // the machine running the test.
  auto env = [](const char* var) -> const char* { return std::string(var) == "NODAVE_COM3" ? "/dev/pts/7" : nullptr; };
  // COM ports count from 1 and ttyS devices from 0, so COM1 is ttyS0, and the letters may be in
  // either case. A variable for the port wins over this rule: COM3 would otherwise be /dev/ttyS2.
  // A device path passes through unchanged.
  EXPECT_EQ(serial_device_path("COM1", env), "/dev/ttyS0");
  EXPECT_EQ(serial_device_path("com2", env), "/dev/ttyS1");
  EXPECT_EQ(serial_device_path("COM3", env), "/dev/pts/7");
  EXPECT_EQ(serial_device_path("/dev/ttyUSB0", env), "/dev/ttyUSB0");
  // The empty string means that there is no such device. COM0 is refused because it would give a
  // device number of -1.
  for (const char* bad : {"COM0", "COM", "COMx", "LPT1", "", "COM123456"})
    EXPECT_EQ(serial_device_path(bad, env), "") << bad;
  EXPECT_EQ(serial_device_path(nullptr, env), "");
}

}  // namespace
