// The set-up of a PER call takes a short road when the world runs the run-time's own memory
// manager and its input is octets in memory; a world whose manager is a copy of the same table
// takes the full road through the table's slots. The same calls, in the same order, give the
// same results on both roads: after a failed call, after a traced or positioned call, with a
// nested call of a contained value, with a caller's buffer too small, with input read from a
// marked file and with the report hooks on.
//
// Working (X.691, bits most significant first):
//   Byte INTEGER (0..255), ALIGNED: a range of 256 takes one octet: 200 -> C8.
//   Small INTEGER (0..4): 3 bits, 3 -> 011 -> 60; the octets after it are not read.
//   Range257 INTEGER (0..256), ALIGNED: two octets; one octet ends the input inside the field.
//   Wide INTEGER (0..65536), ALIGNED: a range above 64K, so the octet count 3 as a length of
//     1..3 in 2 bits (10), padding, then 01 00 00 -> 80 01 00 00 (four octets).
//   Flag BOOLEAN TRUE: the bit 1 -> 80.
//   Nothing NULL: no bits, the single octet 00 (padding bits 8).
//   Colour ENUMERATED of 3 roots, ALIGNED: 2 bits; 11 (index 3) is no enumerator -> row of
//     code 17.
//   Carrier {n 5, wrapped CONTAINING Inner {x 5, y TRUE}}, ALIGNED: n 101, padding, the length
//     octet 01, Inner's octet 58 (0101 1 completed with zero bits) -> A0 01 58.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/per/per_fixture.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"

namespace {

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;

// The two roads of one world: the run-time's own manager, and a copy of its table.
class roads {
public:
    explicit roads(VyrGlobal* world) : world_(world), copy_(vyr_memory_manager) {}
    ~roads() { world_->memoryManager = &vyr_memory_manager; }
    roads(const roads&) = delete;
    roads& operator=(const roads&) = delete;

    void own() { world_->memoryManager = &vyr_memory_manager; }
    void full() { world_->memoryManager = &copy_; }

    // Runs `calls` on the short road, then on the full road; each gives its results in order.
    template <class Result>
    std::pair<std::vector<Result>, std::vector<Result>> both(const std::function<std::vector<Result>()>& calls) {
        own();
        std::vector<Result> short_road = calls();
        full();
        std::vector<Result> full_road = calls();
        own();
        return {short_road, full_road};
    }

private:
    VyrGlobal* world_;
    VyrMemoryManager copy_;
};

void expect_same(const std::vector<per_result>& a, const std::vector<per_result>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(a[i].rc, b[i].rc);
        EXPECT_EQ(a[i].hex, b[i].hex);
        EXPECT_EQ(a[i].value, b[i].value);
        EXPECT_EQ(a[i].message, b[i].message);
        EXPECT_EQ(a[i].consumed, b[i].consumed);
        EXPECT_EQ(a[i].pad_bits, b[i].pad_bits);
        EXPECT_EQ(a[i].trace, b[i].trace);
    }
}

TEST(PerCallSetUp, CallsAfterFailedAndTracedCallsAgreeOnBothRoads) {
    per_world w("per_simple.asn");
    roads r(w.world());
    auto calls = [&] {
        std::vector<per_result> out;
        out.push_back(w.decode("Byte", "C8", A));
        out.push_back(w.decode("Colour", "C0", A));
        out.push_back(w.decode("Byte", "C8", A));
        out.push_back(w.decode("Range257", "01", A));
        out.push_back(w.decode("Small", "60 FF FF", A));
        out.push_back(w.decode("Flag", "80", U, DEBUGPDU));
        out.push_back(w.decode("Flag", "80", U));
        out.push_back(w.decode("Nothing", "00", U));
        out.push_back(w.decode("Nothing", "", A));
        out.push_back(w.encode("Wide", "65536", A));
        out.push_back(w.encode("Byte", "200", U, DEBUGPDU));
        out.push_back(w.encode("Small", "9", A));
        out.push_back(w.encode("Byte", "200", U));
        return out;
    };
    auto [short_road, full_road] = r.both<per_result>(calls);
    expect_same(short_road, full_road);
    ASSERT_EQ(short_road.size(), 13u);
    EXPECT_EQ(short_road[0].value, "200");
    EXPECT_EQ(short_road[0].consumed, 1);
    EXPECT_EQ(short_road[1].rc, 17);
    EXPECT_FALSE(short_road[1].message.empty());
    EXPECT_EQ(short_road[2].rc, 0) << short_road[2].message;
    EXPECT_EQ(short_road[2].value, "200");
    EXPECT_TRUE(short_road[2].message.empty()) << short_road[2].message;
    EXPECT_NE(short_road[3].rc, 0);
    EXPECT_EQ(short_road[4].value, "3");
    EXPECT_EQ(short_road[4].consumed, 1);
    EXPECT_EQ(short_road[4].pad_bits, 5);
    EXPECT_FALSE(short_road[5].trace.empty());
    EXPECT_EQ(short_road[6].value, "TRUE");
    EXPECT_TRUE(short_road[6].trace.empty()) << short_road[6].trace;
    EXPECT_EQ(short_road[7].consumed, 1);
    EXPECT_EQ(short_road[7].pad_bits, 8);
    EXPECT_EQ(short_road[8].rc, 0) << short_road[8].message;
    EXPECT_EQ(short_road[9].hex, "80 01 00 00");
    EXPECT_EQ(short_road[10].hex, "C8");
    EXPECT_FALSE(short_road[10].trace.empty());
    EXPECT_EQ(short_road[11].rc, 17);
    EXPECT_EQ(short_road[12].hex, "C8");
    EXPECT_TRUE(short_road[12].trace.empty()) << short_road[12].trace;
}

// Values whose parts get blocks of their own (the nodes of a list) and a decode that fails
// after some of them were handed out give the same results on both roads.
//   Ranged, SEQUENCE (SIZE (1..10)) OF INTEGER (0..7): the count 3 - 1 in 4 bits 0010 (a range
//     of 10 values, a bit field in both variants), then 001 010 011 -> 0010 0010 1001 1 -> 22 98.
//   Unbounded, SEQUENCE OF INTEGER (0..7): the count octet 03, then 001 010 011 -> 03 29 80.
//   Cut short: Ranged 22 (the count, one element of 3 bits in its last 4) ends inside the
//   second element; Unbounded 03 ends before the first element.
TEST(PerCallSetUp, ListNodesAndAFailedListAgreeOnBothRoads) {
    per_world w("per_structures.asn");
    roads r(w.world());
    auto calls = [&] {
        std::vector<per_result> out;
        for (int32_t rules : {A, U}) {
            out.push_back(w.decode("Ranged", "22 98", rules));
            out.push_back(w.decode("Unbounded", "03 29 80", rules));
            out.push_back(w.decode("Ranged", "22", rules));
            out.push_back(w.decode("Unbounded", "03", rules));
            out.push_back(w.decode("Ranged", "22 98", rules));
        }
        return out;
    };
    auto [short_road, full_road] = r.both<per_result>(calls);
    expect_same(short_road, full_road);
    ASSERT_EQ(short_road.size(), 10u);
    for (size_t i = 0; i < short_road.size(); i += 5) {
        SCOPED_TRACE("variant " + std::to_string(i / 5));
        EXPECT_EQ(short_road[i].rc, 0) << short_road[i].message;
        EXPECT_EQ(short_road[i].value, "{ 1, 2, 3 }");
        EXPECT_EQ(short_road[i].consumed, 2);
        EXPECT_EQ(short_road[i + 1].rc, 0) << short_road[i + 1].message;
        EXPECT_EQ(short_road[i + 1].value, "{ 1, 2, 3 }");
        EXPECT_EQ(short_road[i + 1].consumed, 3);
        EXPECT_NE(short_road[i + 2].rc, 0);
        EXPECT_FALSE(short_road[i + 2].message.empty());
        EXPECT_NE(short_road[i + 3].rc, 0);
        EXPECT_FALSE(short_road[i + 3].message.empty());
        EXPECT_EQ(short_road[i + 4].rc, 0) << short_road[i + 4].message;
        EXPECT_EQ(short_road[i + 4].value, "{ 1, 2, 3 }");
    }
}

// The input record of a decode: a PER decode reads copies of its words and leaves the caller's
// record as it was, on either road, and the octets it consumed are reported.
TEST(PerCallSetUp, InputRecordAndConsumedOctets) {
    per_world w("per_simple.asn");
    roads r(w.world());
    std::vector<unsigned char> octets = codec_hex_octets("60 FF FF");
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "own manager" : "copied table");
        own ? r.own() : r.full();
        VyrBuf in{int32_t(octets.size()), octets.data()};
        int32_t pdu = w.pdu_of("Small");
        void* value = nullptr;
        vyrSetEncodingRules(w.world(), A);
        vyrSetDecodingFlags(w.world(), 0);
        ASSERT_EQ(vyrDecode(w.world(), &pdu, &in, &value), 0) << vyrGetErrorMsg(w.world());
        EXPECT_EQ(in.value, octets.data());
        EXPECT_EQ(in.length, 3);
        EXPECT_EQ(vyrGetDecodedByteCount(w.world()), 1);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(value), 3);
        VyrFreePDU(w.world(), pdu, value);
    }
}

// A decode into the caller's buffer that is too small fails on both roads with the same code and
// message, hands back no value of its own, and the next decode into a buffer that is large
// enough fills it.
TEST(PerCallSetUp, CallersBufferTooSmallThenLargeEnough) {
    per_world w("per_simple.asn");
    roads r(w.world());
    struct outcome {
        int32_t rc;
        std::string message;
        bool outputIsBuffer;
        int32_t decoded;
    };
    std::vector<outcome> seen[2];
    for (int road = 0; road < 2; ++road) {
        road == 0 ? r.own() : r.full();
        std::vector<unsigned char> input = codec_hex_octets("02 01 36");
        int32_t pdu = w.pdu_of("SemiNegative");
        vyrSetEncodingRules(w.world(), A);
        vyrSetDecodingFlags(w.world(), 0);
        for (int32_t room : {1, 64}) {
            alignas(8) unsigned char buffer[64];
            std::memset(buffer, 0xEE, sizeof buffer);
            VyrBuf in{int32_t(input.size()), input.data()};
            void* value = buffer;
            vyrSetDecodingLength(w.world(), room);
            outcome o{};
            o.rc = vyrDecode(w.world(), &pdu, &in, &value);
            o.message = o.rc ? vyrGetErrorMsg(w.world()) : "";
            o.outputIsBuffer = value == buffer;
            if (o.rc == 0)
                std::memcpy(&o.decoded, buffer, sizeof o.decoded);
            seen[road].push_back(o);
        }
    }
    ASSERT_EQ(seen[0].size(), 2u);
    ASSERT_EQ(seen[1].size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(seen[0][i].rc, seen[1][i].rc);
        EXPECT_EQ(seen[0][i].message, seen[1][i].message);
        EXPECT_EQ(seen[0][i].outputIsBuffer, seen[1][i].outputIsBuffer);
    }
    EXPECT_NE(seen[0][0].rc, 0);
    EXPECT_FALSE(seen[0][0].message.empty());
    EXPECT_EQ(seen[0][1].rc, 0) << seen[0][1].message;
    EXPECT_TRUE(seen[0][1].outputIsBuffer);
    // SemiNegative (-10..MAX) ALIGNED: length 02, then 01 36 = 310, plus the lower bound -10.
    EXPECT_EQ(seen[0][1].decoded, 300);
    EXPECT_EQ(seen[1][1].decoded, 300);
}

// A nested decode of a contained value runs inside the outer one, which opened the input: the
// nested call's own set-up leaves the outer input and storage alone on both roads, also when
// the nested decode fails.
TEST(PerCallSetUp, NestedCallsOfContainedValues) {
    const char* module = "per_contents.asn";
    per_world w(module, naming_contained_pdus(module));
    roads r(w.world());
    const char* carried = "{ n 5, wrapped CONTAINING { x 5, y TRUE } }";
    auto calls = [&] {
        std::vector<per_result> out;
        out.push_back(w.decode("Carrier", "A0 01 58", A));
        out.push_back(w.decode("Leading", "00 A0", A));
        out.push_back(w.decode("Carrier", "A0 2B 00", U));
        out.push_back(w.encode("Carrier", carried, A));
        return out;
    };
    auto [short_road, full_road] = r.both<per_result>(calls);
    expect_same(short_road, full_road);
    ASSERT_EQ(short_road.size(), 4u);
    EXPECT_EQ(short_road[0].value, carried);
    EXPECT_EQ(short_road[0].consumed, 3);
    EXPECT_NE(short_road[1].rc, 0);
    EXPECT_EQ(short_road[2].value, carried);
    EXPECT_EQ(short_road[3].hex, "A0 01 58");
}

// Input read from a marked file never takes the short road (the manager reads the file); the
// decode after it, from memory, does.
TEST(PerCallSetUp, FileInputThenMemoryInput) {
    per_world w("per_simple.asn");
    roads r(w.world());
    VyrGlobal* world = w.world();
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "own manager" : "copied table");
        own ? r.own() : r.full();
        const char* directory = std::getenv("TMPDIR");
        std::string path = std::string(directory && *directory ? directory : "/tmp") + "/per_call_setup_XXXXXX";
        int fd = mkstemp(path.data());
        ASSERT_GE(fd, 0);
        const unsigned char octets[] = {0x80, 0x01, 0x00, 0x00};
        ASSERT_EQ(write(fd, octets, sizeof octets), ssize_t(sizeof octets));
        close(fd);
        VyrHandle handle = vyrMarkObject(world, MARK_FILE, path.data());
        ASSERT_GT(handle, 0);
        VyrBuf input{0, reinterpret_cast<unsigned char*>(handle)};
        void* value = nullptr;
        int32_t pdu = w.pdu_of("Wide");
        vyrSetEncodingRules(world, A);
        vyrSetDecodingFlags(world, 0);
        int32_t rc = vyrDecode(world, &pdu, &input, &value);
        EXPECT_EQ(rc, 0) << vyrGetErrorMsg(world);
        EXPECT_EQ(vyrGetDecodedByteCount(world), 4);
        if (rc == 0) {
            EXPECT_EQ(*static_cast<int32_t*>(value), 65536);
            VyrFreePDU(world, pdu, value);
        }
        vyrUnmarkObject(world, handle);
        std::remove(path.c_str());
        per_result after = w.decode("Byte", "C8", A);
        EXPECT_EQ(after.value, "200");
        EXPECT_EQ(after.consumed, 1);
    }
}

// A decode with positions, then plain decodes: the plain ones record nothing and agree on both
// roads.
TEST(PerCallSetUp, PlainDecodeAfterAPositionedOne) {
    per_world w("per_simple.asn");
    roads r(w.world());
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "own manager" : "copied table");
        own ? r.own() : r.full();
        std::vector<unsigned char> octets = codec_hex_octets("C8");
        VyrBuf in{1, octets.data()};
        int32_t pdu = w.pdu_of("Byte");
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        vyrSetEncodingRules(w.world(), A);
        vyrSetDecodingFlags(w.world(), 0);
        ASSERT_EQ(vyrDecodeWithPositions(w.world(), &pdu, &in, &value, &tree), 0) << vyrGetErrorMsg(w.world());
        EXPECT_NE(tree, nullptr);
        if (tree) vyrFreePositionTree(w.world(), tree);
        if (value) VyrFreePDU(w.world(), pdu, value);
        per_result plain = w.decode("Byte", "C8", A);
        EXPECT_EQ(plain.value, "200");
        EXPECT_EQ(plain.consumed, 1);
        EXPECT_EQ(w.world()->inner->positionContext, nullptr);
    }
}

// The report hooks see every outermost call on both roads, with the same code and length.
struct report_log {
    std::vector<std::string> lines;
};
report_log* active_log = nullptr;

TEST(PerCallSetUp, ReportHooksSeeTheSameCalls) {
    per_world w("per_simple.asn");
    roads r(w.world());
    VyrInnerGlobal* inner = w.world()->inner;
    report_log logs[2];
    inner->reportDecoderBegin = [](VyrGlobal*, const unsigned char*, int32_t length, uint32_t*) {
        active_log->lines.push_back("decode begin " + std::to_string(length));
    };
    inner->reportDecoderEnd = [](VyrGlobal*, int32_t code, int32_t, void* value) {
        active_log->lines.push_back("decode end " + std::to_string(code) + (value ? " value" : " none"));
    };
    inner->reportEncoderBegin = [](VyrGlobal*, int32_t, void*, uint32_t*, const unsigned char*, int32_t) {
        active_log->lines.push_back("encode begin");
    };
    inner->reportEncoderEnd = [](VyrGlobal*, int32_t code, const unsigned char*, int32_t length) {
        active_log->lines.push_back("encode end " + std::to_string(code) + " " + std::to_string(length));
    };
    uint32_t saved = inner->reportFlags;
    std::vector<per_result> results[2];
    for (int road = 0; road < 2; ++road) {
        road == 0 ? r.own() : r.full();
        active_log = &logs[road];
        inner->reportFlags = 0x1;
        results[road].push_back(w.decode("Byte", "C8", A));
        results[road].push_back(w.decode("Colour", "C0", A));
        results[road].push_back(w.encode("Wide", "65536", A));
        inner->reportFlags = saved;
    }
    active_log = nullptr;
    inner->reportDecoderBegin = nullptr;
    inner->reportDecoderEnd = nullptr;
    inner->reportEncoderBegin = nullptr;
    inner->reportEncoderEnd = nullptr;
    expect_same(results[0], results[1]);
    EXPECT_EQ(logs[0].lines, logs[1].lines);
    const std::vector<std::string> expected = {"decode begin 1", "decode end 0 value", "decode begin 1",
                                               "decode end 17 none", "encode begin", "encode end 0 4"};
    EXPECT_EQ(logs[0].lines, expected);
}

} // namespace
