// Decoding SET OF and SEQUENCE OF counts beyond the plain cases: the strict check of the
// extension bit of an extensible SIZE constraint, and lists that keep only their first
// elements (VYR.Truncate) while still reading all of them.
//
// Working (X.691 20 and 11.9; bits most significant first, the last octet completed with zero
// bits; elements INTEGER (0..7) in 3 bits):
//   ExtList ::= SEQUENCE (SIZE (1..2, ...)) OF INTEGER (0..7). With the extension bit 1 the
//     count is an unconstrained length. {1, 2}: U 1 00000010 001 010 -> 81 14; A 1 padded,
//     02, 001 010 -> 80 02 28. The count 2 lies in the root, so a strict decoder refuses the
//     bit 1. {1, 2, 3}: U 1 00000011 001 010 011 -> 81 94 C0; A 80 03 29 80: outside the root,
//     the bit 1 is right.
//   Kept ::= SEQUENCE OF INTEGER (0..7), truncated to 2: {1, 2, 3, 4, 5} is the length 05 and
//     001 010 011 100 101 -> 05 29 CA in both variants; all 3 octets are read.
//   Items ::= SEQUENCE OF Item, Item ::= SEQUENCE { s OCTET STRING, n INTEGER (0..7) },
//     truncated to 1: {{s 'AB'H, n 1}, {s 32 octets EE, n 2}}. U: 00000010, 00000001
//     10101011 001, 00100000 (32) 32 x 11101110 010 -> 02 01 AB 24 1D, 31 x DD, C8 (37
//     octets). A: 02, 01 AB, 001 padded (20), the length 20, 32 x EE, 010 -> 40 (38 octets).
//     The dropped second element asks for a block larger than itself (its 32 octets) before
//     its n is stored.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/per/per_fixture.h"
#include "runtime/core/table_access.h"

namespace {

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr uint32_t STRICT = STRICT_ENCODING_DECODING_RULES;

std::string repeated(const char* octet, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += std::string(octet) + " ";
    return text;
}

struct list_case {
    const char* label;
    const char* module;
    const char* type;
    std::string hex;
    int32_t rules;
    uint32_t flags;
    int32_t rc;
    const char* result;   // the printed value, or the start of the message when rc is not 0
    int32_t consumed;     // octets read (checked when rc is 0)
};

void run_cases(const list_case* cases, size_t n) {
    per_codec_register();
    for (size_t i = 0; i < n; ++i) {
        const list_case& c = cases[i];
        SCOPED_TRACE(std::string(c.label) + (c.rules == A ? ", ALIGNED" : ", UNALIGNED"));
        per_world w(c.module);
        per_result r = w.decode(c.type, c.hex.c_str(), c.rules, c.flags);
        EXPECT_EQ(r.rc, c.rc) << r.message;
        if (c.rc == 0) {
            EXPECT_EQ(r.value, c.result);
            EXPECT_EQ(r.consumed, c.consumed);
        } else {
            EXPECT_EQ(r.message.rfind(c.result, 1), 1u) << r.message;
        }
    }
}

TEST(PerListDecoding, StrictDecodingChecksTheExtensionBitOfTheCount) {
    const list_case cases[] = {
        {"root count with bit 1, strict", "per_structures.asn", "ExtList", "81 14", U, STRICT, 17, "0063S", 0},
        {"root count with bit 1, strict", "per_structures.asn", "ExtList", "80 02 28", A, STRICT, 17, "0063S", 0},
        {"root count with bit 1, lenient", "per_structures.asn", "ExtList", "81 14", U, 0, 0, "{ 1, 2 }", 2},
        {"root count with bit 1, lenient", "per_structures.asn", "ExtList", "80 02 28", A, 0, 0, "{ 1, 2 }", 3},
        {"count outside the root with bit 1, strict", "per_structures.asn", "ExtList", "81 94 C0", U, STRICT, 0,
         "{ 1, 2, 3 }", 3},
        {"count outside the root with bit 1, strict", "per_structures.asn", "ExtList", "80 03 29 80", A, STRICT, 0,
         "{ 1, 2, 3 }", 4},
    };
    run_cases(cases, std::size(cases));
}

TEST(PerListDecoding, TruncatedListsKeepTheirFirstElementsAndReadAll) {
    const list_case cases[] = {
        {"five integers kept to two", "per_truncate.asn", "Kept", "05 29 CA", U, 0, 0, "{ 1, 2 }", 3},
        {"five integers kept to two", "per_truncate.asn", "Kept", "05 29 CA", A, 0, 0, "{ 1, 2 }", 3},
        {"two integers, none dropped", "per_truncate.asn", "Kept", "02 28", U, 0, 0, "{ 1, 2 }", 2},
        // a count of 0 keeps none: {1, 2, 3} is the length 03 and 001 010 011
        {"three integers kept to none", "per_truncate.asn", "None", "03 29 80", U, 0, 0, "{ }", 3},
        {"three integers kept to none", "per_truncate.asn", "None", "03 29 80", A, 0, 0, "{ }", 3},
        {"structured elements kept to one", "per_truncate.asn", "Items",
         "02 01 AB 24 1D " + repeated("DD", 31) + "C8", U, 0, 0, "{ { s 'AB'H, n 1 } }", 37},
        {"structured elements kept to one", "per_truncate.asn", "Items",
         "02 01 AB 20 20 " + repeated("EE", 32) + "40", A, 0, 0, "{ { s 'AB'H, n 1 } }", 38},
    };
    run_cases(cases, std::size(cases));
}

// The same truncation in the array form behind a pointer ({count, pointer to the elements}):
// the table's Kept is turned into that form, since the module gives it the linked one.
TEST(PerListDecoding, TruncatedArraysKeepTheirFirstElements) {
    per_codec_register();
    per_world w("per_truncate.asn", [](std::vector<ct_type_entry>& types) {
        for (ct_type_entry& t : types) {
            if (!t.name || std::strcmp(name_prefix_skip(t.name), "Kept") != 0) continue;
            t.kind = K_SEQUENCE_OF_POINTER;
            t.c_size = 16;   // {count of 4 octets, pointer at 8}; `count` stays the element size
            t.aux_word = 4;
            t.optional_count = 8;
        }
    });
    const control_table* table = w.world()->controlTable;
    bool patched = false;
    for (uint32_t i = 0; i < table->type_count; ++i) {
        const ct_type_entry& t = table->type_table[i];
        if (t.name && std::strcmp(name_prefix_skip(t.name), "Kept") == 0)
            patched = t.kind == K_SEQUENCE_OF_POINTER;
    }
    ASSERT_TRUE(patched);
    for (int32_t rules : {A, U}) {
        SCOPED_TRACE(rules == A ? "ALIGNED" : "UNALIGNED");
        per_result r = w.decode("Kept", "05 29 CA", rules);
        EXPECT_EQ(r.rc, 0) << r.message;
        EXPECT_EQ(r.value, "{ 1, 2 }");
        EXPECT_EQ(r.consumed, 3);
    }
}

} // namespace
