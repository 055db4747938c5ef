// Tests of the built-in control table of universal types: the header, the value form and
// universal tag of every PDU, the TIME types' subkinds, constraint entries and property
// settings, and what its init routine links.
#include <gtest/gtest.h>

#include <string>

#include "runtime/codecs/ber/real_ber.h"
#include "runtime/core/builtin_table.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/tests/codec_fixtures.h"
#include "runtime/core/world_options.h"

namespace {

TEST(BuiltinTable, Header) {
    const control_table* t = builtin_control_table();
    EXPECT_EQ(t->format_version, 15);
    EXPECT_EQ(t->flags, CT_NAMES_PRESENT | CT_NO_PER | CT_CONSTRAINTS | CT_ALPHABET_MAPS);
    EXPECT_EQ(t->pdu_count, 30);
    EXPECT_EQ(t->type_count, 32);
    EXPECT_EQ(t->init_routine, builtin_ctl_init);
    EXPECT_EQ(t->pdu_tag_list_start, -1);
    for (uint16_t n = 1; n <= 30; ++n)
        EXPECT_EQ(t->pdu_table[n - 1], n);
    EXPECT_STREQ(t->type_table[0].name, "ObjectID");
    EXPECT_STREQ(t->type_table[31].name, "VyrRelativeOID");
    EXPECT_EQ(t->aux_table[0], 0u);
}

// PDU, name, kind, C size, width of the leading field, data offset, held through a pointer,
// universal tag.
struct Form {
    int32_t pdu;
    const char* name;
    uint32_t kind;
    uint32_t c_size;
    uint16_t width;
    uint16_t offset;
    bool pointer;
    uint16_t tag;
};
const Form forms[] = {
    {1, "IAAPI-BOOLEAN", K_BOOLEAN, 1, 1, 0, false, 1},
    {2, "IAAPI-INTEGER", K_INTEGER, 4, 4, 0, false, 2},
    {3, "IAAPI-BITSTRING", K_BIT_STRING_POINTER, 16, 4, 8, false, 3},
    {4, "IAAPI-OCTETSTRING", K_OCTET_STRING_POINTER, 16, 4, 8, false, 4},
    {5, "IAAPI-NULL", K_NULL, 1, 0, 0, false, 5},
    {6, "IAAPI-OBJECTIDENTIFIER", K_OID_ENCODED, 16, 2, 8, false, 6},
    {7, "IAAPI-RELATIVEOID", K_RELATIVE_OID_ENCODED, 16, 2, 8, false, 13},
    {8, "IAAPI-REAL", K_REAL, 8, 8, 0, false, 9},
    {9, "IAAPI-NUMERICSTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, true, 18},
    {10, "IAAPI-PRINTABLESTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, true, 19},
    {11, "IAAPI-TELETEXSTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, true, 20},
    {12, "IAAPI-VIDEOTEXSTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, true, 21},
    {13, "IAAPI-IA5STRING", K_CHAR_STRING_POINTER, 16, 4, 8, false, 22},
    {14, "IAAPI-GRAPHICSTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, true, 25},
    {15, "IAAPI-VISIBLESTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, true, 26},
    {16, "IAAPI-GENERALSTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, true, 27},
    {17, "IAAPI-UNIVERSALSTRING", K_UNIVERSAL_STRING, 16, 4, 8, false, 28},
    {18, "IAAPI-BMPSTRING", K_BMP_STRING, 16, 4, 8, false, 30},
    {19, "IAAPI-UTF8STRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, true, 12},
    {20, "IAAPI-OBJECTDESCRIPTOR", K_CHAR_STRING_NULLTERM, 1, 0, 0, true, 7},
    {21, "IAAPI-UTCTIME", K_UTC_TIME, 18, 0, 0, false, 23},
    {22, "IAAPI-GENTIME", K_GENERALIZED_TIME, 18, 0, 0, false, 24},
    {23, "IAAPI-HUGE-INTEGER", K_HUGE_INTEGER, 16, 2, 8, false, 2},
    {24, "IAAPI-TIME", K_TIME, 1, 0, 0, true, 14},
    {25, "IAAPI-DATE", K_TIME, 1, 0, 0, true, 31},
    {26, "IAAPI-TIME-OF-DAY", K_TIME, 1, 0, 0, true, 32},
    {27, "IAAPI-DATE-TIME", K_TIME, 1, 0, 0, true, 33},
    {28, "IAAPI-INTERVAL-DURATION", K_TIME, 1, 0, 0, true, 34},
    {29, "IAAPI-OID-IRI", K_CHAR_STRING_NULLTERM, 1, 0, 0, true, 35},
    {30, "IAAPI-RELATIVE-OID-IRI", K_CHAR_STRING_NULLTERM, 1, 0, 0, true, 36},
};

TEST(BuiltinTable, ValueFormAndTagOfEveryPdu) {
    const control_table* t = builtin_control_table();
    for (const Form& f : forms) {
        const ct_type_entry& e = t->type_table[t->pdu_table[f.pdu - 1]];
        EXPECT_STREQ(e.name, f.name) << f.pdu;
        EXPECT_EQ(e.kind, f.kind) << f.pdu;
        EXPECT_EQ(e.c_size, f.c_size) << f.pdu;
        EXPECT_EQ(e.aux_word, f.width) << f.pdu;
        EXPECT_EQ(e.optional_count, f.offset) << f.pdu;
        EXPECT_EQ((e.type_flags & TF_POINTER) != 0, f.pointer) << f.pdu;
        EXPECT_EQ(e.upper_bound, 0xFFFFFFFFu) << f.pdu;
        const uint16_t* tags = t->tag_table + e.tag_index;
        EXPECT_EQ(tags[0], 1) << f.pdu;
        EXPECT_EQ(tags[1], tag_word(TAG_UNIVERSAL, f.tag)) << f.pdu;
        bool named_by_tag = (f.kind >= K_CHAR_STRING_PADDED && f.kind <= K_CHAR_STRING_POINTER) ||
                            f.kind == K_BMP_STRING || f.kind == K_UNIVERSAL_STRING || f.kind == K_TIME;
        EXPECT_EQ(e.kind_datum, named_by_tag ? f.tag : 0u) << f.pdu;
    }
}

TEST(BuiltinTable, UsefulTimeTypesCarryTheirPropertySettings) {
    const control_table* t = builtin_control_table();
    struct Time {
        int32_t pdu;
        uint32_t subkind;
        uint32_t settings;
        uint32_t first;
    };
    const Time times[] = {{24, 0, 0, 0}, {25, 7, 1, 0}, {26, 21, 1, 1}, {27, 33, 2, 2}, {28, 37, 1, 4}};
    for (const Time& time : times) {
        const ct_type_entry& e = t->type_table[time.pdu];
        EXPECT_EQ(e.count, time.subkind) << time.pdu;
        if (time.settings == 0) {
            EXPECT_FALSE(e.type_flags & TF_CONSTRAINT_RUN);
            continue;
        }
        ASSERT_TRUE(e.type_flags & TF_CONSTRAINT_RUN) << time.pdu;
        const ct_constraint_entry& c = t->constraint_table[e.constraint_index];
        EXPECT_EQ(c.ckind, CK_PROPERTY_SETTINGS) << time.pdu;
        EXPECT_EQ(c.link, CL_LAST) << time.pdu;
        EXPECT_EQ(c.value & 0xFFFF, time.settings) << time.pdu;
        EXPECT_EQ(c.value >> 16, time.first) << time.pdu;
    }

    LiveWorld world(t);
    ASSERT_EQ(world.initCode, 0);
    const auto* words = static_cast<const uint32_t*>(world->inner->timeSettings);
    ASSERT_NE(words, nullptr);
    // DATE, TIME-OF-DAY, the date and time parts of DATE-TIME, DURATION.
    const uint32_t expected[5] = {0x1382, 0x784, 0x138A, 0x784, 0x110};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(words[i], expected[i]) << i;
}

TEST(BuiltinTable, InitRoutineLinksBerOnly) {
    // The BER family's REAL pair, as its start-up registers it.
    register_ber_real_pair(ber_real_encode, ber_real_decode);
    LiveWorld world(builtin_control_table());
    ASSERT_EQ(world.initCode, 0);
    EXPECT_EQ(world->encodingRules, VYR_BER);
    EXPECT_NE(world->inner->berEncode, nullptr);
    EXPECT_EQ(world->inner->perEncode, nullptr);
    EXPECT_EQ(world->inner->xerEncode, nullptr);
    EXPECT_NE(world->inner->checker.check, nullptr);
    // REAL for BER: the inner REAL hooks and the BER REAL codec; no PATTERN matcher.
    EXPECT_NE(world->inner->realBoundCheck, nullptr);
    EXPECT_NE(world->inner->formatHook, nullptr);
    EXPECT_NE(world->inner->realDisplayText, nullptr);
    EXPECT_EQ(ber_real_encoder_hook, &ber_real_encode);
    EXPECT_EQ(ber_real_decoder_hook, &ber_real_decode);
    EXPECT_EQ(world->inner->patternMatcher, nullptr);
    EXPECT_EQ(vyrSetEncodingRules(world.get(), VYR_DER), 23);
    EXPECT_EQ(vyrSetEncodingRules(world.get(), VYR_PER_ALIGNED), 23);
    EXPECT_EQ(vyrSetEncodingRules(world.get(), VYR_BER), 0);
    const uint16_t* class_list = static_cast<const uint16_t*>(world->inner->extensionWords[0]);
    ASSERT_NE(class_list, nullptr);
    EXPECT_EQ(class_list[0], 0);
}

} // namespace
