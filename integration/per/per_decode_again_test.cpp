// A PER decode on the short road (no relations followed, no positions, no trace, octets in
// memory under the run-time's own manager) first runs without error-context frames and, when
// that attempt fails, decodes the same octets again with frames for the message. Whatever the
// failure (a value the octets do not allow, the memory limit of RESTRAIN), the call must end as
// the full road ends it (relations followed, which pushes frames from the start): the same code,
// message and octets consumed; and nothing of a failed call may stay behind for the next one.
//
// Working (UNALIGNED), the module of per_decode_context_test.cpp:
//   Outer ::= SEQUENCE { id INTEGER (0..7), inner Inner, pick CHOICE { a INTEGER (0..3),
//   b SEQUENCE { level Level }, c NULL } }, Inner ::= SEQUENCE { flag BOOLEAN,
//   code OCTET STRING (SIZE (2)) }, Level ::= ENUMERATED { low, high, mid }.
//   "B5 79 A4": 101 1 01010111 10011010 01 00 -> id 5, flag TRUE, code '579A'H, pick b, level low.
//   "B5 79 A7": the same up to the level's index 3, which names no enumerator.
#include <gtest/gtest.h>

#include <string>

#include "integration/per/per_fixture.h"

namespace {

constexpr const char* MODULE =
    "Again DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Outer ::= SEQUENCE { id INTEGER (0..7), inner Inner,\n"
    "  pick CHOICE { a INTEGER (0..3), b SEQUENCE { level Level }, c NULL } }\n"
    "Inner ::= SEQUENCE { flag BOOLEAN, code OCTET STRING (SIZE (2)) }\n"
    "Level ::= ENUMERATED { low, high, mid }\n"
    "END\n";

constexpr const char* GOOD = "B579A4";
constexpr const char* BAD_LEVEL = "B579A7";

// A decode under RESTRAIN whose value needs more room than the limit (8 octets: less than the
// PDU's own block) fails on both roads alike; with room it succeeds.
TEST(PerDecodeAgain, AMemoryLimitFailsAlikeOnBothRoads) {
    per_world w(MODULE);
    for (uint32_t road : {0u, uint32_t(AUTOMATIC_ENCDEC)}) {
        SCOPED_TRACE(road ? "full road" : "short road");
        w.world()->decodingLength = 8;
        per_result small = w.decode("Outer", GOOD, VYR_PER_UNALIGNED, RESTRAIN | road);
        EXPECT_NE(small.rc, 0) << small.value;
        EXPECT_NE(small.message.find(message_number(MSG_BUFFER_TOO_SMALL)), std::string::npos) << small.message;
        w.world()->decodingLength = 4096;
        per_result room = w.decode("Outer", GOOD, VYR_PER_UNALIGNED, RESTRAIN | road);
        EXPECT_EQ(room.rc, 0) << room.message;
    }
    w.world()->decodingLength = 8;
    per_result shortly = w.decode("Outer", GOOD, VYR_PER_UNALIGNED, RESTRAIN);
    w.world()->decodingLength = 8;
    per_result fully = w.decode("Outer", GOOD, VYR_PER_UNALIGNED, RESTRAIN | AUTOMATIC_ENCDEC);
    EXPECT_EQ(shortly.rc, fully.rc);
    EXPECT_EQ(shortly.message, fully.message);
}

// A failed decode gives the message with its path, as the full road does; a good decode after
// it, and after a run of failed ones, reads its value whole (no frames or state left behind).
TEST(PerDecodeAgain, AFailedDecodeLeavesNothingForTheNextCall) {
    per_world w(MODULE);
    const std::string message =
        "E0071S: Value not among the ENUMERATED: 3; check field 'level' (type: ENUMERATED) of field 'b' (type: "
        "SEQUENCE) of field 'pick' (type: CHOICE) of PDU #1 'Outer'.\n";
    per_result full = w.decode("Outer", BAD_LEVEL, VYR_PER_UNALIGNED, AUTOMATIC_ENCDEC);
    EXPECT_EQ(full.message, message);
    for (int run = 0; run < 3; ++run) {
        per_result bad = w.decode("Outer", BAD_LEVEL, VYR_PER_UNALIGNED);
        EXPECT_EQ(bad.rc, full.rc);
        EXPECT_EQ(bad.message, message);
        EXPECT_EQ(bad.consumed, full.consumed);
    }
    per_result good = w.decode("Outer", GOOD, VYR_PER_UNALIGNED);
    ASSERT_EQ(good.rc, 0) << good.message;
    EXPECT_EQ(good.consumed, 3);
    for (const char* part : {"id 5", "flag TRUE", "code '579A'H", "level low"})
        EXPECT_NE(good.value.find(part), std::string::npos) << part << " in " << good.value;
    // A failure after a good call is reported as before it.
    per_result again = w.decode("Outer", BAD_LEVEL, VYR_PER_UNALIGNED);
    EXPECT_EQ(again.message, message);
}

} // namespace
