// ENUMERATED types with enumerators of their own at -1 and -2, compiled with and without names
// in the table, extensible and not. An extensible type's extension entries also list the
// placeholder for values the type does not know, numbered with the first negative number that
// no enumerator uses (-2, or -3 for Deep): without names it is told apart by its number alone,
// and the type's own negative enumerators are coded and checked as any other. The octets are
// those of X.691 14 (root index, extension bit, normally small extension index), X.690 8.4
// and X.696 11; XER and JSON write the identifier (X.693 and X.697), from tables with names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "integration/per/per_fixture.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/xer/xer_encoder.h"

namespace {

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr int32_t ENUMERATED_CODE = 67;
#define NOT_AMONG "E0071S: Value not among the ENUMERATED: "

// The PDU numbers follow the order of the types. (Small gives the table the constraints
// without which no check runs.)
const char* const MODULE = "Minus DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                           "Fixed ::= ENUMERATED { a(-1), b(0) }\n"
                           "Open ::= ENUMERATED { a(-1), b(0), ... }\n"
                           "Added ::= ENUMERATED { b(0), ..., a(-1) }\n"
                           "Deep ::= ENUMERATED { a(-1), b(0), ..., c(-2) }\n"
                           "Small ::= INTEGER (1..8)\n"
                           "END\n";
enum : int32_t { FIXED = 1, OPEN, ADDED, DEEP };
const char* const TYPE_NAMES[] = {"", "Fixed", "Open", "Added", "Deep"};

// The value of ENUMERATED PDU `pdu` in the C form of its type, set to `number`.
struct enum_value {
    int64_t words[2] = {0, 0};
    enum_value(per_world& w, int32_t pdu, int64_t number) {
        const control_table* table = w.world()->controlTable;
        uint32_t width = table->type_table[table->pdu_table[pdu - 1]].aux_word;
        int8_t n8 = int8_t(number);
        int16_t n16 = int16_t(number);
        int32_t n32 = int32_t(number);
        std::memcpy(words, width == 1   ? static_cast<const void*>(&n8)
                           : width == 2 ? static_cast<const void*>(&n16)
                           : width == 4 ? static_cast<const void*>(&n32)
                                        : static_cast<const void*>(&number),
                    width);
    }
};

// The number that a decoded value of PDU `pdu` holds.
int64_t number_of(per_world& w, int32_t pdu, const void* value) {
    const control_table* table = w.world()->controlTable;
    uint32_t width = table->type_table[table->pdu_table[pdu - 1]].aux_word;
    int8_t n8;
    int16_t n16;
    int32_t n32;
    int64_t n64;
    switch (width) {
    case 1: std::memcpy(&n8, value, 1); return n8;
    case 2: std::memcpy(&n16, value, 2); return n16;
    case 4: std::memcpy(&n32, value, 4); return n32;
    default: std::memcpy(&n64, value, 8); return n64;
    }
}

// The strict constraint check of `number` as a value of `pdu`.
int32_t strict_check(per_world& w, int32_t pdu, int64_t number) {
    enum_value value(w, pdu, number);
    VyrGlobal* world = w.world();
    world->encodingFlags = STRICT_CONSTRAINT_CHECKING;
    world->decodingFlags = STRICT_CONSTRAINT_CHECKING;
    return VyrCheckConstraints(world, pdu, value.words);
}

struct enumerator_row {
    int32_t pdu;
    int64_t number;
    const char* per;   // both PER variants
    const char* ber;   // X.690 8.4: the number as an INTEGER's contents
    const char* oer;   // X.696 11: one octet for 0..127, else a length octet and the number
};
const enumerator_row ENUMERATORS[] = {
    // two roots: index 0 for -1 and 1 for 0 in one bit
    {FIXED, -1, "00", "0A 01 FF", "81 FF"},
    {FIXED, 0, "80", "0A 01 00", "00"},
    // the extension bit 0 in front of the root index
    {OPEN, -1, "00", "0A 01 FF", "81 FF"},
    {OPEN, 0, "40", "0A 01 00", "00"},
    // one root (its index takes no bits); -1 is extension index 0: bit 1, then 0 000000
    {ADDED, 0, "00", "0A 01 00", "00"},
    {ADDED, -1, "80", "0A 01 FF", "81 FF"},
    // -1 and 0 are roots; -2 is extension index 0
    {DEEP, -1, "00", "0A 01 FF", "81 FF"},
    {DEEP, 0, "40", "0A 01 00", "00"},
    {DEEP, -2, "80", "0A 01 FE", "81 FE"},
};

// The placeholder's number of each extensible type, which is no enumerator of it.
struct placeholder_row {
    int32_t pdu;
    int64_t number;
};
const placeholder_row PLACEHOLDERS[] = {{OPEN, -2}, {ADDED, -2}, {DEEP, -3}};

const char* const PER_OPTIONS[] = {"-per -uper -debug", "-per -uper -nodebug", "-per -uper -debug -relaySafe",
                                   "-per -uper -nodebug -relaySafe"};

TEST(NegativeEnumerators, PerCodesThemAsAnyOtherEnumerator) {
    for (const char* options : PER_OPTIONS) {
        per_world w{MODULE, {}, options};
        ASSERT_NE(w.world()->controlTable, nullptr) << options;
        for (const enumerator_row& row : ENUMERATORS) {
            for (int32_t rules : {A, U}) {
                std::string label = std::string(options) + ", " + TYPE_NAMES[row.pdu] + " " +
                                    std::to_string(row.number) + (rules == A ? ", ALIGNED" : ", UNALIGNED");
                enum_value value(w, row.pdu, row.number);
                per_result r = w.encode_value(row.pdu, value.words, rules, STRICT_CONSTRAINT_CHECKING);
                EXPECT_EQ(r.rc, 0) << label << ": " << r.message;
                EXPECT_EQ(r.hex, row.per) << label;
                int64_t decoded = INT64_MIN;
                per_result d = w.decode_pdu(row.pdu, row.per, rules, STRICT_CONSTRAINT_CHECKING,
                                            [&](void* v) { decoded = number_of(w, row.pdu, v); });
                EXPECT_EQ(d.rc, 0) << label << ": " << d.message;
                EXPECT_EQ(decoded, row.number) << label;
            }
            EXPECT_EQ(strict_check(w, row.pdu, row.number), 0)
                << options << ", " << TYPE_NAMES[row.pdu] << " " << row.number << ": " << w.world()->message;
        }
    }
}

TEST(NegativeEnumerators, ThePlaceholderIsNoEnumerator) {
    for (const char* options : PER_OPTIONS) {
        per_world w{MODULE, {}, options};
        ASSERT_NE(w.world()->controlTable, nullptr) << options;
        for (const placeholder_row& row : PLACEHOLDERS) {
            std::string label = std::string(options) + ", " + TYPE_NAMES[row.pdu] + " " + std::to_string(row.number);
            EXPECT_EQ(strict_check(w, row.pdu, row.number), ENUMERATED_CODE) << label;
            enum_value value(w, row.pdu, row.number);
            per_result r = w.encode_value(row.pdu, value.words, U, STRICT_CONSTRAINT_CHECKING);
            EXPECT_EQ(r.rc, 17) << label;
            EXPECT_EQ(r.message.rfind(NOT_AMONG + std::to_string(row.number) + ";", 0), 0u) << label << ": " << r.message;
        }
    }
}

// An extension index beyond the listed extension enumerators is a value the type does not
// know, counted down from the last extension value; it travels back as the same index.
TEST(NegativeEnumerators, UnknownExtensionIndexesStillRoundTrip) {
    struct unknown_row {
        int32_t pdu;
        const char* per;   // extension bit 1, normally small index
        int64_t number;
    };
    const unknown_row rows[] = {
        {ADDED, "81", -2},   // index 1: -1 - 1
        {ADDED, "83", -4},   // index 3: -1 - 3
        {DEEP, "82", -4},    // index 2: -2 - 2
    };
    for (const char* options : PER_OPTIONS) {
        per_world w{MODULE, {}, options};
        ASSERT_NE(w.world()->controlTable, nullptr) << options;
        for (const unknown_row& row : rows) {
            for (int32_t rules : {A, U}) {
                std::string label = std::string(options) + ", " + TYPE_NAMES[row.pdu] + " " + row.per;
                int64_t decoded = INT64_MIN;
                per_result d =
                    w.decode_pdu(row.pdu, row.per, rules, 0, [&](void* v) { decoded = number_of(w, row.pdu, v); });
                EXPECT_EQ(d.rc, 0) << label << ": " << d.message;
                EXPECT_EQ(decoded, row.number) << label;
                enum_value value(w, row.pdu, row.number);
                per_result r = w.encode_value(row.pdu, value.words, rules);
                EXPECT_EQ(r.rc, 0) << label << ": " << r.message;
                EXPECT_EQ(r.hex, row.per) << label;
            }
        }
    }
}

// BER and OER code the number itself; their tables keep the enumerations in definition order
// (the placeholder after the extensions) unless PER is selected too. The strict check passes
// every enumerator and refuses the placeholder in each of them.
TEST(NegativeEnumerators, BerAndOerCheckThemAsAnyOtherEnumerator) {
    ber_codec_register();
    oer_codec_register();
    struct rule_set {
        const char* options;
        int32_t rules;
    };
    const rule_set sets[] = {{"-ber -debug", VYR_BER},         {"-ber -nodebug", VYR_BER},
                             {"-ber -per -nodebug", VYR_BER},  {"-oer -debug", VYR_OER},
                             {"-oer -nodebug", VYR_OER},       {"-oer -nodebug -relaySafe", VYR_OER}};
    for (const rule_set& set : sets) {
        per_world w{MODULE, {}, set.options};
        ASSERT_NE(w.world()->controlTable, nullptr) << set.options;
        for (const enumerator_row& row : ENUMERATORS) {
            std::string label = std::string(set.options) + ", " + TYPE_NAMES[row.pdu] + " " + std::to_string(row.number);
            const char* octets = set.rules == VYR_BER ? row.ber : row.oer;
            enum_value value(w, row.pdu, row.number);
            per_result r = w.encode_value(row.pdu, value.words, set.rules, STRICT_CONSTRAINT_CHECKING);
            EXPECT_EQ(r.rc, 0) << label << ": " << r.message;
            EXPECT_EQ(r.hex, octets) << label;
            int64_t decoded = INT64_MIN;
            per_result d = w.decode_pdu(row.pdu, octets, set.rules, STRICT_CONSTRAINT_CHECKING,
                                        [&](void* v) { decoded = number_of(w, row.pdu, v); });
            EXPECT_EQ(d.rc, 0) << label << ": " << d.message;
            EXPECT_EQ(decoded, row.number) << label;
            EXPECT_EQ(strict_check(w, row.pdu, row.number), 0) << label << ": " << w.world()->message;
        }
        for (const placeholder_row& row : PLACEHOLDERS)
            EXPECT_EQ(strict_check(w, row.pdu, row.number), ENUMERATED_CODE)
                << set.options << ", " << TYPE_NAMES[row.pdu] << " " << row.number;
    }
}

// The text rules need names, by which the placeholder is found; the enumerators -1 and -2 are
// written by their identifiers whether the table keeps the definition order or that of PER.
TEST(NegativeEnumerators, XerAndJsonWriteTheirIdentifiers) {
    xer_codec_register();
    json_codec_register();
    const codec_row rows[] = {
        {"root -1", MODULE, "Fixed", "a", codec::xer, "<Fixed><a/></Fixed>"},
        {"extensible root -1", MODULE, "Open", "a", codec::xer, "<Open><a/></Open>"},
        {"extension -1", MODULE, "Added", "a", codec::xer, "<Added><a/></Added>"},
        {"extension -2", MODULE, "Deep", "c", codec::cxer, "<Deep><c/></Deep>"},
        {"root -1", MODULE, "Fixed", "a", codec::json_compact, "\"a\""},
        {"extension -1", MODULE, "Added", "a", codec::json_compact, "\"a\""},
        {"extension -2", MODULE, "Deep", "c", codec::json_compact, "\"c\""},
    };
    for (const char* options : {"-xer -cxer -debug", "-xer -cxer -per -debug"})
        EXPECT_EQ(run_codec_rows(rows, options), 0) << options;
}

} // namespace
