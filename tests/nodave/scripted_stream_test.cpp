// The client core and the ISO-over-TCP transport against a scripted peer: answers cut into
// pieces, stale and foreign answers, broken framing, a peer that leaves.
#include <gtest/gtest.h>

#include <deque>

#include "nodave/iso_frame.h"
#include "nodave/nodave.h"
#include "nodave/s7_client.h"
#include "tests/nodave/bytes.h"

using namespace nodave;
using nodave_test::hex;

namespace {

// Each send is answered by the next scripted reply (possibly nothing); receives hand out at
// most `chunk` bytes at a time and time out at once when nothing is waiting.
class ScriptedStream final : public Stream {
public:
    std::deque<std::vector<uint8_t>> replies;
    std::vector<std::vector<uint8_t>> sent;
    std::vector<uint8_t> inbox;
    size_t chunk = 1 << 20;
    bool closed = false;
    bool hang_up_after_reply = false;

    int send_all(const uint8_t* data, size_t n, Deadline) override {
        if (closed) return daveErrReset;
        sent.emplace_back(data, data + n);
        if (!replies.empty()) {
            inbox.insert(inbox.end(), replies.front().begin(), replies.front().end());
            replies.pop_front();
        }
        if (hang_up_after_reply) closed = true;
        return 0;
    }
    int recv_some(uint8_t* buf, size_t cap, Deadline, size_t& got) override {
        if (inbox.empty()) return closed ? daveErrClosed : daveErrTimeout;
        got = std::min({cap, chunk, inbox.size()});
        std::copy(inbox.begin(), inbox.begin() + static_cast<long>(got), buf);
        inbox.erase(inbox.begin(), inbox.begin() + static_cast<long>(got));
        return 0;
    }
    void shutdown() override { closed = true; }
};

std::vector<uint8_t> dt(const std::vector<uint8_t>& pdu, bool eot = true) {
    std::vector<uint8_t> f(7 + pdu.size());
    const uint8_t head[7] = {0x03, 0x00, static_cast<uint8_t>(f.size() >> 8), static_cast<uint8_t>(f.size()),
                             0x02, 0xF0, static_cast<uint8_t>(eot ? 0x80 : 0)};
    std::copy(head, head + 7, f.begin());
    std::copy(pdu.begin(), pdu.end(), f.begin() + 7);
    return f;
}

std::vector<uint8_t> cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<uint8_t> cc = hex("03 00 00 16 11 D0 00 01 00 01 00 C0 01 0A C1 02 01 00 C2 02 01 02");
std::vector<uint8_t> setup_ack(uint16_t pdu) {
    std::vector<uint8_t> a = hex("32 03 00 00 00 01 00 08 00 00 00 00 F0 00 00 01 00 01");
    a.push_back(static_cast<uint8_t>(pdu >> 8));
    a.push_back(static_cast<uint8_t>(pdu));
    return a;
}
// The answer to a 2-byte read of ref `ref`.
std::vector<uint8_t> read_ack(uint16_t ref, uint8_t b0 = 0x12, uint8_t b1 = 0x34) {
    return {0x32, 0x03, 0x00, 0x00, static_cast<uint8_t>(ref >> 8), static_cast<uint8_t>(ref), 0x00, 0x02, 0x00, 0x06,
            0x00, 0x00, 0x04, 0x01, 0xFF, 0x04, 0x00, 0x10, b0, b1};
}

class Scripted : public ::testing::Test {
protected:
    ScriptedStream* peer = nullptr;
    std::unique_ptr<Transport> transport;
    std::unique_ptr<S7Client> client;

    void SetUp() override {
        auto s = std::make_unique<ScriptedStream>();
        peer = s.get();
        transport = make_iso_tcp_transport(std::move(s));
        client = std::make_unique<S7Client>(*transport, Timeouts{50, 50});
    }
    int connect(uint16_t pdu = 480) {
        peer->replies = {cc, dt(setup_ack(pdu))};
        return client->connect(2, 0, 2);
    }
    // A 2-byte read of DB1.0; the bytes land in out.
    int read(uint8_t out[2]) {
        std::vector<ItemIo> items(1);
        items[0].item = Item{0x84, 1, 0, 2};
        items[0].dst = out;
        const int e = client->execute(false, items);
        return e != 0 ? e : items[0].error;
    }
};

TEST_F(Scripted, TakesTheGrantedPduButNeverMoreThanAsked) {
    ASSERT_EQ(connect(240), 0);
    EXPECT_EQ(client->pdu(), 240);
    EXPECT_EQ(peer->sent[0], encode_cr(1, connection_type_pg, 0, 2, 0x0A));
    SetUp();
    ASSERT_EQ(connect(4096), 0);
    EXPECT_EQ(client->pdu(), 960);
    SetUp();
    EXPECT_EQ(connect(16), daveErrSetupPDU);
}

TEST_F(Scripted, ConnectFailures) {
    struct Case {
        const char* name;
        std::deque<std::vector<uint8_t>> replies;
        bool close;
        int expected;
    } cases[] = {
        {"dr", {hex("03 00 00 0B 06 80 00 01 00 01 88")}, false, daveErrIsoRefused},
        {"closed", {}, true, daveErrIsoRefused},
        {"silent", {}, false, daveErrTimeout},
        {"cc_wrong_reference", {hex("03 00 00 16 11 D0 00 02 00 01 00 C0 01 0A C1 02 01 00 C2 02 01 02")}, false,
         daveErrIsoBadConfirm},
        {"not_a_tpkt", {hex("04 00 00 16 11 D0 00 01 00 01 00")}, false, daveErrIsoBadConfirm},
        {"dt_instead_of_cc", {dt(setup_ack(240))}, false, daveErrIsoBadConfirm},
        {"setup_refused", {cc, dt(hex("32 03 00 00 00 01 00 00 00 00 81 04"))}, false, daveErrSetupRefused},
        {"setup_garbled", {cc, dt(hex("32 03 00 00 00 01 00 08 00 00 00 00 F0"))}, false, daveErrSetupRefused},
        {"setup_silent", {cc}, false, daveErrTimeout},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        peer->replies = c.replies;
        peer->closed = c.close;
        if (c.close) peer->replies.clear();
        EXPECT_EQ(client->connect(2, 0, 2), c.expected);
        EXPECT_FALSE(client->connected());
    }
}

TEST_F(Scripted, AnswerInPiecesIsJoined) {
    ASSERT_EQ(connect(), 0);
    uint8_t out[2] = {};
    // Two DTs, the first without EOT, delivered one byte per receive.
    const std::vector<uint8_t> a = read_ack(2);
    peer->replies = {cat(dt({a.begin(), a.begin() + 9}, false), dt({a.begin() + 9, a.end()}))};
    peer->chunk = 1;
    ASSERT_EQ(read(out), 0);
    EXPECT_EQ(out[0], 0x12);
    EXPECT_EQ(out[1], 0x34);
}

TEST_F(Scripted, StaleAndForeignAnswersAreDiscarded) {
    ASSERT_EQ(connect(), 0);
    uint8_t out[2] = {};
    std::vector<uint8_t> write_ack_same_ref = hex("32 03 00 00 00 02 00 02 00 01 00 00 05 01 FF");
    peer->replies = {cat(cat(dt(read_ack(7, 0xAA, 0xAA)), dt(write_ack_same_ref)), dt(read_ack(2)))};
    ASSERT_EQ(read(out), 0);
    EXPECT_EQ(out[0], 0x12);
    // Only a foreign answer: the job ends in the timeout, never in its data.
    peer->replies = {dt(read_ack(7, 0xAA, 0xAA))};
    out[0] = 0;
    EXPECT_EQ(read(out), daveErrTimeout);
    EXPECT_EQ(out[0], 0);
}

TEST_F(Scripted, LateAnswerKeepsTheStreamInStep) {
    ASSERT_EQ(connect(), 0);
    uint8_t out[2] = {};
    // Half of the answer to job 2 arrives within its timeout, the rest later.
    const std::vector<uint8_t> late = dt(read_ack(2, 0x55, 0x55));
    peer->replies = {{late.begin(), late.begin() + 10}};
    EXPECT_EQ(read(out), daveErrTimeout);
    peer->replies = {cat({late.begin() + 10, late.end()}, dt(read_ack(3)))};
    ASSERT_EQ(read(out), 0);
    EXPECT_EQ(out[0], 0x12);
}

TEST_F(Scripted, BrokenFramingEndsTheLink) {
    struct Case {
        const char* name;
        std::vector<uint8_t> reply;
        int expected;
    } cases[] = {
        {"tpkt_version", {0x04, 0x00, 0x00, 0x07, 0x02, 0xF0, 0x80}, daveErrMalformed},
        {"tpkt_length_below_7", {0x03, 0x00, 0x00, 0x03}, daveErrMalformed},
        {"li_past_packet", {0x03, 0x00, 0x00, 0x07, 0x09, 0xF0, 0x80}, daveErrMalformed},
        {"dr_during_job", hex("03 00 00 0B 06 80 00 01 00 01 80"), daveErrIsoDisconnect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_EQ(connect(), 0);
        uint8_t out[2];
        peer->replies = {c.reply};
        EXPECT_EQ(read(out), c.expected);
        EXPECT_EQ(read(out), daveErrNotConnected);
        EXPECT_TRUE(peer->closed);
    }
}

TEST_F(Scripted, PeerLeavingDuringAJob) {
    ASSERT_EQ(connect(), 0);
    uint8_t out[2];
    // Half an answer, then the peer closes: the job ends at once, not at the timeout.
    std::vector<uint8_t> half = dt(read_ack(2));
    half.resize(9);
    peer->replies = {half};
    peer->hang_up_after_reply = true;
    EXPECT_EQ(read(out), daveErrClosed);
    EXPECT_EQ(read(out), daveErrNotConnected);
    SetUp();
    ASSERT_EQ(connect(), 0);
    peer->closed = true;  // gone before the job is sent
    EXPECT_EQ(read(out), daveErrReset);
}

TEST_F(Scripted, AnswerOverTheNegotiatedPduIsRefusedButTheLinkStays) {
    ASSERT_EQ(connect(240), 0);
    uint8_t out[2];
    std::vector<uint8_t> big = read_ack(2);
    big.resize(300, 0);  // header lengths no longer add up either; size is judged first
    peer->replies = {dt(big)};
    EXPECT_EQ(read(out), daveErrOversized);
    peer->replies = {dt(read_ack(3))};
    EXPECT_EQ(read(out), 0);
}

TEST_F(Scripted, OtherCotpTpduDuringAJob) {
    ASSERT_EQ(connect(), 0);
    uint8_t out[2];
    peer->replies = {cc};
    EXPECT_EQ(read(out), daveErrUnexpected);
    peer->replies = {dt(read_ack(3))};
    EXPECT_EQ(read(out), 0);
}

}  // namespace
