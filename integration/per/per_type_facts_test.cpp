// The per-type facts that the PER codec works out once per type and keeps in the world's
// records (extension markers and bounds of INTEGERs and sizes, the order of enumerations, the
// root alternatives of a CHOICE): each encoding is worked out by hand from X.691 and must come
// out the same on the first call (when the fact is worked out) and on later ones (when it is
// read back), for types that look alike but differ in one fact, across encoder and decoder,
// for two worlds over different tables at once and for a copied world.
#include <gtest/gtest.h>

#include <string>

#include "integration/per/per_fixture.h"
#include "runtime/core/table_access.h"
#include "runtime/core/type_facts.h"

namespace {

constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr int32_t A = VYR_PER_ALIGNED;
constexpr const char* OPTIONS = "-per -uper -debug";

// Small (no PDU: other types refer to it) is the base of Narrow and Alias and the type of two
// components of Row, beside components whose constraints differ from it; Wide differs from it
// only in its extension marker; Shuffled lists its roots out of order, Sparse in order but not
// numbered from 0; Roots and Closed differ only in the extension marker.
const char* const FACTS_MODULE =
    "Facts DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Small ::= INTEGER (0..7)\n"
    "Narrow ::= Small (0..3)\n"
    "Wide ::= INTEGER (0..7, ...)\n"
    "Alias ::= Small\n"
    "Negative ::= INTEGER (-5..MAX)\n"
    "Row ::= SEQUENCE { x Small, y INTEGER (0..3), z INTEGER (0..7, ...), w Small }\n"
    "Shuffled ::= ENUMERATED { c(5), a(1), b(3) }\n"
    "Open ::= ENUMERATED { a, b, ..., c }\n"
    "Roots ::= CHOICE { a Small, b BOOLEAN, ..., c NULL }\n"
    "Closed ::= CHOICE { a Small, b BOOLEAN, c NULL }\n"
    "Pair ::= OCTET STRING (SIZE (1..4, ...))\n"
    "Fixed ::= OCTET STRING (SIZE (2))\n"
    "Untouched ::= INTEGER (0..7, ...)\n"
    "Opt ::= SEQUENCE { a BOOLEAN OPTIONAL, b Small DEFAULT 2, c BOOLEAN }\n"
    "Sparse ::= ENUMERATED { a(-3), b(2), c(10), d(11) }\n"
    "END\n";

// The same type names and order, every fact different.
const char* const OTHER_MODULE =
    "Facts DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Small ::= INTEGER (0..7, ...)\n"
    "Narrow ::= INTEGER (0..1)\n"
    "Wide ::= INTEGER (0..15)\n"
    "Alias ::= Small\n"
    "Negative ::= INTEGER (-1..MAX)\n"
    "Row ::= SEQUENCE { x Small, y INTEGER (0..1), z INTEGER (0..15), w Small }\n"
    "Shuffled ::= ENUMERATED { a(1), b(3), c(5) }\n"
    "Open ::= ENUMERATED { a, b, c }\n"
    "Roots ::= CHOICE { a Small, b BOOLEAN, c NULL }\n"
    "Closed ::= CHOICE { a Small, b BOOLEAN, ..., c NULL }\n"
    "Pair ::= OCTET STRING (SIZE (2))\n"
    "Fixed ::= OCTET STRING (SIZE (1..4, ...))\n"
    "Untouched ::= INTEGER (0..7)\n"
    "Opt ::= SEQUENCE { a BOOLEAN, b Small DEFAULT 2, c BOOLEAN OPTIONAL }\n"
    "Sparse ::= ENUMERATED { d(11), c(10), b(2), a(-3) }\n"
    "END\n";

struct facts_row {
    const char* type;
    const char* notation;
    const char* hex;       // UNALIGNED
    const char* printed;   // the decoded value printed
};

// X.691: constrained whole numbers in the bits of their range, an extensible range with its
// extension bit (a value outside it as an unconstrained whole number with a length octet),
// enumerations by the rank of their value, CHOICE indexes over the root alternatives (an
// extension alternative as a normally small number and an open type; NULL's empty encoding
// travels as one zero octet), sizes by their range (an extensible one with its bit), a
// SEQUENCE's preamble with one bit per OPTIONAL or DEFAULT root component.
const facts_row FACTS_ROWS[] = {
    {"Alias", "3", "60", "3"},
    {"Narrow", "3", "C0", "3"},
    {"Alias", "5", "A0", "5"},
    {"Wide", "3", "30", "3"},
    {"Wide", "9", "80 84 80", "9"},
    {"Negative", "-5", "01 00", "-5"},
    {"Negative", "0", "01 05", "0"},
    {"Row", "{ x 3, y 3, z 3, w 3 }", "79 B0", "{ x 3, y 3, z 3, w 3 }"},
    {"Shuffled", "c", "80", "c"},
    {"Shuffled", "a", "00", "a"},
    {"Shuffled", "b", "40", "b"},
    {"Open", "b", "40", "b"},
    {"Open", "c", "80", "c"},
    {"Roots", "a : 5", "28", "a : 5"},
    {"Roots", "b : TRUE", "60", "b : TRUE"},
    {"Roots", "c : NULL", "80 01 00", "c : NULL"},
    {"Closed", "c : NULL", "80", "c : NULL"},
    {"Closed", "b : TRUE", "60", "b : TRUE"},
    {"Pair", "'0102'H", "20 20 40", "'0102'H"},
    {"Pair", "'0102030405'H", "82 80 81 01 82 02 80", "'0102030405'H"},
    {"Fixed", "'0102'H", "01 02", "'0102'H"},
    {"Opt", "{ c TRUE }", "20", "{ c TRUE }"},
    {"Opt", "{ a FALSE, b 5, c TRUE }", "D6", "{ a FALSE, b 5, c TRUE }"},
    // Ascending but not numbered from 0: b is 2, yet the root at place 2 is c.
    {"Sparse", "a", "00", "a"},
    {"Sparse", "b", "40", "b"},
    {"Sparse", "c", "80", "c"},
    {"Sparse", "d", "C0", "d"},
};

// The same names in OTHER_MODULE.
const facts_row OTHER_ROWS[] = {
    {"Alias", "3", "30", "3"},
    {"Narrow", "1", "80", "1"},
    {"Alias", "9", "80 84 80", "9"},
    {"Wide", "9", "90", "9"},
    {"Negative", "0", "01 01", "0"},
    {"Row", "{ x 3, y 1, z 9, w 3 }", "3C 98", "{ x 3, y 1, z 9, w 3 }"},
    {"Shuffled", "c", "80", "c"},
    {"Open", "c", "80", "c"},
    {"Roots", "c : NULL", "80", "c : NULL"},
    {"Closed", "c : NULL", "80 01 00", "c : NULL"},
    {"Pair", "'0102'H", "01 02", "'0102'H"},
    {"Fixed", "'0102'H", "20 20 40", "'0102'H"},
    {"Opt", "{ a TRUE }", "20", "{ a TRUE }"},
    {"Opt", "{ a TRUE, b 5, c FALSE }", "EA", "{ a TRUE, b 5, c FALSE }"},
    {"Sparse", "d", "C0", "d"},
    {"Sparse", "b", "40", "b"},
};

// Encodes and decodes every row `rounds` times in `w`, so that the later rounds read the facts
// that the first worked out.
template <size_t N>
void run_rows(per_world& w, const facts_row (&rows)[N], int rounds, const char* label) {
    for (int round = 0; round < rounds; ++round)
        for (const facts_row& row : rows) {
            per_result e = w.encode(row.type, row.notation, U);
            EXPECT_EQ(e.rc, 0) << label << " " << row.type << " " << row.notation << ": " << e.message;
            EXPECT_EQ(e.hex, row.hex) << label << " round " << round << ": " << row.type << " " << row.notation;
            per_result d = w.decode(row.type, row.hex, U);
            EXPECT_EQ(d.rc, 0) << label << " " << row.type << " " << row.hex << ": " << d.message;
            EXPECT_EQ(d.value, row.printed) << label << " round " << round << ": " << row.type << " " << row.hex;
        }
}

// The world's record of `type`, or null.
const type_facts* record_of(per_world& w, const char* type) { return type_facts_of(w.world(), w.type_named(type)); }

TEST(PerTypeFacts, EncodingsStayTheSameWhenTheFactsAreReadBack) {
    per_world w{FACTS_MODULE, {}, OPTIONS};
    run_rows(w, FACTS_ROWS, 3, "facts");
}

TEST(PerTypeFacts, DecoderReadsWhatTheEncoderWorkedOut) {
    per_world w{FACTS_MODULE, {}, OPTIONS};
    // Each type is first seen by the encoder, then decoded with the facts it left; then the
    // other way round for the ALIGNED variant (the facts do not depend on the variant).
    EXPECT_EQ(w.encode("Wide", "9", U).hex, "80 84 80");
    EXPECT_EQ(w.decode("Wide", "80 84 80", U).value, "9");
    EXPECT_EQ(w.decode("Narrow", "C0", A).value, "3");
    EXPECT_EQ(w.encode("Narrow", "2", A).hex, "80");
    // ALIGNED: the length octet of the extension value starts on an octet boundary.
    EXPECT_EQ(w.encode("Wide", "9", A).hex, "80 01 09");
    EXPECT_EQ(w.decode("Wide", "80 01 09", A).value, "9");
    EXPECT_EQ(w.decode("Shuffled", "80", A).value, "c");
    EXPECT_EQ(w.encode("Shuffled", "b", U).hex, "40");
}

TEST(PerTypeFacts, StrictDecodingReadsTheExtensionMarkerOnce) {
    per_world w{FACTS_MODULE, {}, OPTIONS};
    for (int round = 0; round < 2; ++round) {
        // Extension bit 1 with 5, which lies in the root of (0..7, ...): refused only under
        // strict rules; Alias, not extensible, has no extension bit at all.
        per_result strict = w.decode("Wide", "80 01 05", A, STRICT_ENCODING_DECODING_RULES);
        EXPECT_EQ(strict.rc, 17) << round;
        EXPECT_NE(strict.message.find(message_number(22)), std::string::npos) << strict.message;
        EXPECT_EQ(w.decode("Wide", "80 01 05", A).value, "5") << round;
        EXPECT_EQ(w.decode("Alias", "A0", A, STRICT_ENCODING_DECODING_RULES).value, "5") << round;
    }
}

TEST(PerTypeFacts, TypesNeverCodedHoldNoFacts) {
    per_world w{FACTS_MODULE, {}, OPTIONS};
    ASSERT_NE(w.type_named("Untouched"), w.type_named("Wide"));
    ASSERT_NE(record_of(w, "Untouched"), nullptr);
    run_rows(w, FACTS_ROWS, 1, "facts");
    // Untouched looks like Wide but was never coded: its record is still empty, so it cannot
    // hold another type's facts; Wide's holds its own.
    EXPECT_EQ(record_of(w, "Untouched")->known, 0u);
    const type_facts* wide = record_of(w, "Wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->known & (TYF_PER_EXTENSIBLE | TYF_PER_BOUNDS), TYF_PER_EXTENSIBLE | TYF_PER_BOUNDS);
    EXPECT_EQ(wide->perExtensible, 1);
    EXPECT_EQ(wide->integerLower, 0u);
    EXPECT_EQ(wide->integerUpper, 7u);
    const type_facts* narrow = record_of(w, "Narrow");
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->perExtensible, 0);
    EXPECT_EQ(narrow->integerUpper, 3u);
    // Then the untouched type is coded for the first time.
    EXPECT_EQ(w.encode("Untouched", "9", U).hex, "80 84 80");
    EXPECT_EQ(w.decode("Untouched", "30", U).value, "3");
}

TEST(PerTypeFacts, RecordsBelongToTheTypesOfTheWorldsTable) {
    per_world w{FACTS_MODULE, {}, OPTIONS};
    const ct_type_entry* first = &w.world()->controlTable->type_table[0];
    const ct_type_entry* last = &w.world()->controlTable->type_table[w.world()->controlTable->type_count - 1];
    type_facts* at_first = type_facts_of(w.world(), first);
    type_facts* at_last = type_facts_of(w.world(), last);
    ASSERT_NE(at_first, nullptr);
    ASSERT_NE(at_last, nullptr);
    EXPECT_EQ(at_last - at_first, w.world()->controlTable->type_count - 1);
    // An entry that is not one of the table's (a copy, one past the end, one before the start)
    // has no record: the codecs then work its facts out each time.
    ct_type_entry copy = *first;
    EXPECT_EQ(type_facts_of(w.world(), &copy), nullptr);
    EXPECT_EQ(type_facts_of(w.world(), last + 1), nullptr);
    EXPECT_EQ(type_facts_of(w.world(), first - 1), nullptr);
    // Every entry has its own record, in the order of the table; entries far past either end
    // and an address in the middle of an entry have none.
    const uint32_t count = w.world()->controlTable->type_count;
    for (uint32_t k = 0; k < count; ++k)
        EXPECT_EQ(type_facts_of(w.world(), first + k), at_first + k) << k;
    for (ptrdiff_t away : {ptrdiff_t(2), ptrdiff_t(1000), ptrdiff_t(1) << 40}) {
        auto beyond = reinterpret_cast<const ct_type_entry*>(reinterpret_cast<uintptr_t>(last) + away * sizeof(ct_type_entry));
        auto before = reinterpret_cast<const ct_type_entry*>(reinterpret_cast<uintptr_t>(first) - away * sizeof(ct_type_entry));
        EXPECT_EQ(type_facts_of(w.world(), beyond), nullptr) << away;
        EXPECT_EQ(type_facts_of(w.world(), before), nullptr) << away;
    }
    auto middle = reinterpret_cast<const ct_type_entry*>(reinterpret_cast<uintptr_t>(first) + sizeof(ct_type_entry) / 2);
    EXPECT_EQ(type_facts_of(w.world(), middle), nullptr);
}

TEST(PerTypeFacts, TwoWorldsOverTablesWithTheSameTypesKeepTheirOwnFacts) {
    per_world one{FACTS_MODULE, {}, OPTIONS};
    per_world other{OTHER_MODULE, {}, OPTIONS};
    ASSERT_EQ(one.type_named("Wide") - one.world()->controlTable->type_table,
              other.type_named("Wide") - other.world()->controlTable->type_table);
    // Interleaved, so that each world's facts are worked out while the other's are held.
    for (int round = 0; round < 2; ++round) {
        run_rows(one, FACTS_ROWS, 1, "first table");
        run_rows(other, OTHER_ROWS, 1, "second table");
    }
    // The same table loaded twice: two worlds, each with its records; ending one leaves the
    // other's intact.
    {
        per_world again{FACTS_MODULE, {}, OPTIONS};
        run_rows(again, FACTS_ROWS, 1, "first table again");
    }
    run_rows(one, FACTS_ROWS, 1, "first table after the second world ended");
}

TEST(PerTypeFacts, CopiedWorldWorksOutItsOwnFacts) {
    per_world w{FACTS_MODULE, {}, OPTIONS};
    run_rows(w, FACTS_ROWS, 1, "source");
    VyrGlobal copy{};
    ASSERT_EQ(vyrCopyWorld(w.world(), &copy), 0);
    ASSERT_NE(copy.inner, nullptr);
    // Records of its own, none of the source's facts in them.
    ASSERT_NE(copy.inner->typeFacts, nullptr);
    EXPECT_NE(copy.inner->typeFacts, w.world()->inner->typeFacts);
    EXPECT_NE(record_of(w, "Wide")->known, 0u);
    EXPECT_EQ(type_facts_of(&copy, w.type_named("Wide"))->known, 0u);
    vyrSetEncodingRules(&copy, U);
    int32_t pdu = w.pdu_of("Wide");
    unsigned char octets[] = {0x80, 0x84, 0x80};
    VyrBuf in{int32_t(sizeof octets), octets};
    void* value = nullptr;
    ASSERT_EQ(vyrDecode(&copy, &pdu, &in, &value), 0) << vyrGetErrorMsg(&copy);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(get_int_sized(static_cast<const unsigned char*>(value), w.type_named("Wide")->aux_word), 9);
    VyrFreePDU(&copy, pdu, value);
    EXPECT_EQ(type_facts_of(&copy, w.type_named("Wide"))->perExtensible, 1);
    vyrterm(&copy);
    // The source's records outlive the copy.
    run_rows(w, FACTS_ROWS, 1, "source after the copy ended");
}

} // namespace
