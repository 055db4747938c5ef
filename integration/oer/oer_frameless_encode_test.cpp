// The OER encode without frames: a call that nothing watches writes the usual kinds straight from
// the value (present extension additions and extension alternatives as open types, measured
// first, and character strings) and hands the rest (a canonical SET OF to sort, a canonical
// BIT STRING with named bits) to the per-kind encoders from deep inside its walk; a failure
// anywhere in it gives the output up and the value is encoded again with frames. A traced call
// (DEBUGPDU) takes the framed road from the start. Both roads must give the same octets, codes and messages, in a block of the
// memory manager and in a caller's buffer, for a type whose constraints the encoders prove
// (Items) and for one the check walks first (Top: IA5String's alphabet is no constraint the
// encoders test).
//
// Working (X.696): Top is extensible with three OPTIONAL root components, so its preamble is one
// octet of four bits, the extension bit then tags', flags' and name's (clause 16.2). Items and
// Top's items (SEQUENCE OF) are the quantity field, a length octet 01 and the count (clause
// 21), then the elements. Item is extensible with one OPTIONAL root component: a preamble octet of the
// extension bit and more's bit; id INTEGER (0..7) is one unsigned octet (clause 10.3), more
// BOOLEAN FF (clause 9); what CHOICE is its tag, context class 10 and the number (80 n, 81 b, 82
// the extension alternative i, whose value comes as an open type: length 01 and the octet;
// clause 20); NULL has no octets. The addition extra sets Item's extension bit (C0 with more
// present), then comes the bitmap as a BIT STRING's contents (length 02, unused bits 07, bitmap
// 80) and extra as an open type (01 05) (clause 16.4). tags SET OF INTEGER (0..255) is its
// quantity field and one octet per element; canonical OER writes the elements in the order of
// their encodings as octet strings (03 09 C8). flags BIT STRING
// (SIZE (2..8)) is a length, the unused-bits octet and the bits, trailing 0 bits of a value with
// named bits left out ({ a, c } is '101'B: 02 05 A0; clause 15.3). name IA5String is a length and
// the characters (clause 17.3).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/oer/oer_encode_roads.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_proof.h"

namespace {

constexpr const char* MODULE =
    "Frameless DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Top ::= SEQUENCE { items SEQUENCE (SIZE (0..4)) OF Item, tags SET OF INTEGER (0..255) OPTIONAL,\n"
    "  flags BIT STRING { a(0), b(1), c(2) } (SIZE (2..8)) OPTIONAL, name IA5String (SIZE (1..8)) OPTIONAL, ... }\n"
    "Items ::= SEQUENCE (SIZE (0..4)) OF Item\n"
    "Item ::= SEQUENCE { id INTEGER (0..7), more BOOLEAN OPTIONAL,\n"
    "  what CHOICE { n NULL, b BOOLEAN, ..., i INTEGER (0..255) }, ..., extra INTEGER (0..255) OPTIONAL }\n"
    "END\n";

TEST(OerFramelessEncode, WalkedAndHandedOnPartsWriteTheOctetsOfTheFramedRoad) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer -coer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    EXPECT_TRUE(oer_type_proved(&m.world, uint32_t(m.compilation.type_index_named("Items"))));
    EXPECT_FALSE(oer_type_proved(&m.world, uint32_t(m.compilation.type_index_named("Top"))));
    const struct {
        const char* label;
        const char* type;
        int32_t rules;
        const char* value;
        const char* hex;
    } rows[] = {
        {"an element with its addition", "Top", VYR_OER,
         "{ items { { id 1, what n : NULL }, { id 2, more TRUE, what b : TRUE, extra 5 } } }",
         "00 01 02 00 01 80 C0 02 FF 81 FF 02 07 80 01 05"},
        {"an extension alternative", "Top", VYR_OER, "{ items { { id 3, what i : 200 } } }", "00 01 01 00 03 82 01 C8"},
        {"a SET OF in its order", "Top", VYR_OER, "{ items {}, tags { 9, 3, 200 } }", "40 01 00 01 03 09 03 C8"},
        {"a SET OF sorted", "Top", VYR_COER, "{ items {}, tags { 9, 3, 200 } }", "40 01 00 01 03 03 09 C8"},
        {"named bits", "Top", VYR_OER, "{ items {}, flags { a, c } }", "20 01 00 02 05 A0"},
        {"named bits, canonical", "Top", VYR_COER, "{ items {}, flags { a, c } }", "20 01 00 02 05 A0"},
        {"a character string", "Top", VYR_OER, "{ items {}, name \"ab\" }", "10 01 00 02 61 62"},
        {"proved, with an addition", "Items", VYR_OER,
         "{ { id 1, what n : NULL }, { id 2, more TRUE, what b : TRUE, extra 5 } }",
         "01 02 00 01 80 C0 02 FF 81 FF 02 07 80 01 05"},
        {"proved, canonical", "Items", VYR_COER,
         "{ { id 1, what n : NULL }, { id 2, more TRUE, what b : TRUE, extra 5 } }",
         "01 02 00 01 80 C0 02 FF 81 FF 02 07 80 01 05"},
        {"proved, an extension alternative", "Items", VYR_OER, "{ { id 3, what i : 200 } }", "01 01 00 03 82 01 C8"},
    };
    for (const auto& row : rows) {
        void* value = oer_value(m, row.type, row.value);
        ASSERT_NE(value, nullptr) << row.label;
        // The lean and the framed road, without the check, and in a caller's buffer of 64 octets.
        oer_expect_octets_on_every_road(m, row.type, row.rules, value, codec_hex_text(codec_hex_octets(row.hex)), 64,
                                        row.label);
        VyrFreePDU(&m.world, m.pdu_of(row.type), value);
    }
}

TEST(OerFramelessEncode, AFailureInsideTheWalkGetsTheMessageOfTheFramedRoad) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    // Encoded without the check (CONSTRAIN), id 300 does not fit the one octet of INTEGER (0..7):
    // raised by the walk itself, also inside an element with its addition. With the check, id 9
    // is outside what the proof of Items covers, and i 300 and extra 300 are raised while the
    // extension alternative and the addition are measured: the check then reports each. A
    // caller's buffer of 3 octets is too small.
    const struct {
        const char* type;
        const char* value;
        uint32_t flags;
        int32_t room;
        const char* names;  // a part of the message that names the level
    } rows[] = {
        {"Top", "{ items { { id 1, what n : NULL }, { id 300, what n : NULL } } }", CONSTRAIN, 0, "field 'id'"},
        {"Items", "{ { id 2, what b : TRUE }, { id 300, what n : NULL, extra 6 } }", CONSTRAIN, 0, "field 'id'"},
        {"Items", "{ { id 1, what n : NULL }, { id 9, what b : FALSE } }", 0, 0, "element #2"},
        {"Items", "{ { id 1, what n : NULL }, { id 2, what n : NULL, extra 300 } }", 0, 0, "field 'extra'"},
        {"Items", "{ { id 1, what i : 300 } }", 0, 0, "field 'i'"},
        {"Items", "{ { id 1, what n : NULL }, { id 2, what b : TRUE, extra 5 } }", 0, 3, "Output buffer"},
    };
    for (const auto& row : rows) {
        std::string what = std::string(row.type) + " " + row.value;
        void* value = oer_value(m, row.type, row.value);
        ASSERT_NE(value, nullptr) << what;
        oer_expect_failure_as_framed(m, row.type, VYR_OER, value, row.flags, row.room, row.names, what);
        VyrFreePDU(&m.world, m.pdu_of(row.type), value);
    }
}

} // namespace
