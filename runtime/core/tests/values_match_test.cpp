// Tests of values_match: each comparison class on its boundaries (bit bounds, lowest BOOLEAN
// bit, zero lengths, time texts, DEFAULT components, CHOICE selectors), the dereferenced
// pointer forms, the general comparator and its absence, and a kind without a class.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "runtime/core/diagnostics.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/value_compare.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/values_match.h"

namespace {

struct Record {                  // SEQUENCE { a INTEGER, b INTEGER OPTIONAL DEFAULT 5, c INTEGER OPTIONAL }
    uint8_t mask;
    int32_t a;
    int32_t b;
    int32_t c;
};
struct Choice {                  // CHOICE { x INTEGER, y BOOLEAN }
    uint32_t selector;
    int32_t value;
};

class ValuesMatch : public ::testing::Test {
protected:
    TableBuilder tb;
    uint16_t t_int, t_record, t_choice;
    int32_t five = 5;
    VyrValueComparatorOfType keptComparator = valueComparatorOfType;

    ValuesMatch() {
        ct_type_entry integer = TableBuilder::entry(K_INTEGER, 4, "INTEGER");
        integer.aux_word = 4;
        t_int = tb.add_type(integer);
        uint16_t t_bool = tb.add_type(TableBuilder::entry(K_BOOLEAN, 1, "BOOLEAN"));
        uint16_t aux_b = tb.add_aux({reinterpret_cast<ct_aux_word>(&five)});
        uint16_t first = tb.add_fields({
            TableBuilder::field(offsetof(Record, a), t_int),
            TableBuilder::field(offsetof(Record, b), t_int, 0, FF_OPTIONAL | FF_DEFAULT, aux_b),
            TableBuilder::field(offsetof(Record, c), t_int, 1, FF_OPTIONAL),
        });
        ct_type_entry record = TableBuilder::entry(K_SEQUENCE, sizeof(Record), "Record");
        record.count = 3;
        record.first_index = first;
        record.aux_word = 1;
        t_record = tb.add_type(record);
        uint16_t alternatives = tb.add_fields({TableBuilder::field(0, t_int), TableBuilder::field(0, t_bool)});
        ct_type_entry choice = TableBuilder::entry(K_CHOICE, sizeof(Choice), "Choice");
        choice.count = 2;
        choice.first_index = alternatives;
        choice.aux_word = 4;
        choice.optional_count = offsetof(Choice, value);
        t_choice = tb.add_type(choice);
    }
    ~ValuesMatch() override { valueComparatorOfType = keptComparator; }

    static ct_type_entry type_of(uint32_t kind, uint32_t c_size, uint32_t bound = 0xFFFFFFFFu) {
        ct_type_entry e = TableBuilder::entry(kind, c_size);
        e.upper_bound = bound;
        return e;
    }
};

TEST_F(ValuesMatch, NullValuesMatchOnlyEachOther) {
    TestWorld world(tb.build());
    const ct_type_entry* integer = &world->controlTable->type_table[t_int];
    int32_t one = 1;
    EXPECT_TRUE(values_match(nullptr, nullptr, integer, world.get(), false));
    EXPECT_FALSE(values_match(&one, nullptr, integer, world.get(), false));
    EXPECT_FALSE(values_match(nullptr, &one, integer, world.get(), false));
    // Pointer-held: two absent values match, an absent and a present one do not.
    ct_type_entry held = *integer;
    held.type_flags |= TF_POINTER;
    int32_t other = 1;
    int32_t* absent = nullptr;
    int32_t* absent2 = nullptr;
    int32_t* present = &one;
    int32_t* present2 = &other;
    EXPECT_TRUE(values_match(&absent, &absent2, &held, world.get(), true));
    EXPECT_FALSE(values_match(&absent, &present, &held, world.get(), true));
    EXPECT_FALSE(values_match(&present, &absent, &held, world.get(), true));
    EXPECT_TRUE(values_match(&present, &present2, &held, world.get(), true));
}

TEST_F(ValuesMatch, FixedFormsCompareTheirSignificantBits) {
    TestWorld world(tb.build());
    struct Case {
        const char* what;
        ct_type_entry type;
        unsigned char a[4];
        unsigned char b[4];
        bool match;
    };
    const Case cases[] = {
        {"INTEGER equal", type_of(K_INTEGER, 4), {1, 2, 3, 4}, {1, 2, 3, 4}, true},
        {"INTEGER differs in the last octet", type_of(K_INTEGER, 4), {1, 2, 3, 4}, {1, 2, 3, 5}, false},
        {"BOOLEAN 1 and 3", type_of(K_BOOLEAN, 1), {1}, {3}, true},
        {"BOOLEAN 1 and 2", type_of(K_BOOLEAN, 1), {1}, {2}, false},
        {"bound 12, last 4 bits differ",
         type_of(K_BIT_STRING_ARRAY, 2, 12),
         {0xAB, 0xC0},
         {0xAB, 0xCF},
         true},
        {"bound 12, bit 11 differs", type_of(K_BIT_STRING_ARRAY, 2, 12), {0xAB, 0xC0}, {0xAB, 0xD0}, false},
        {"bound 16, last bit differs", type_of(K_BIT_STRING_ARRAY, 2, 16), {0xAB, 0xC0}, {0xAB, 0xC1}, false},
        // A BIT STRING of bound 5 in a one-octet integer: only its five leading bits count.
        {"integer bits, low bits differ", type_of(K_BIT_STRING_WORD, 1, 5), {0xA8}, {0xAF}, true},
        {"integer bits, bit 4 differs", type_of(K_BIT_STRING_WORD, 1, 5), {0xA8}, {0xB8}, false},
        {"NULL", type_of(K_NULL, 1), {0}, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(values_match(c.a, c.b, &c.type, world.get(), false), c.match);
    }
}

TEST_F(ValuesMatch, CountedOctetsCompareLengthAndData) {
    TestWorld world(tb.build());
    ct_type_entry octets = type_of(K_OCTET_STRING_POINTER, sizeof(VyrLengthPointer));
    octets.aux_word = 4;
    octets.optional_count = offsetof(VyrLengthPointer, value);
    ct_type_entry oid = octets;
    oid.kind = K_OID_ENCODED;
    // X.690 contents of {1 2 840 113549} and {1 2 840 113550}.
    unsigned char rsadsi[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D};
    unsigned char rsadsi_copy[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D};
    unsigned char next[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0E};
    unsigned char junk1[] = {1}, junk2[] = {2};
    struct Case {
        const char* what;
        const ct_type_entry* type;
        VyrLengthPointer a, b;
        bool match;
    };
    const Case cases[] = {
        {"equal OIDs in different blocks", &oid, {6, rsadsi}, {6, rsadsi_copy}, true},
        {"OIDs differing in the last arc", &oid, {6, rsadsi}, {6, next}, false},
        {"a shorter OID", &oid, {5, rsadsi}, {6, rsadsi_copy}, false},
        {"zero lengths, different pointers", &octets, {0, junk1}, {0, junk2}, true},
        {"zero length and a null pointer", &octets, {0, junk1}, {0, nullptr}, true},
        {"one octet each, different", &octets, {1, junk1}, {1, junk2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(values_match(&c.a, &c.b, c.type, world.get(), false), c.match);
    }
}

TEST_F(ValuesMatch, ArcsCompareCountAndArcs) {
    TestWorld world(tb.build());
    struct Arcs {
        uint16_t count;
        uint32_t* arcs;
    };
    ct_type_entry type = type_of(K_OID_ARCS_POINTER, sizeof(Arcs));
    type.optional_count = offsetof(Arcs, arcs);
    type.count = 4;
    uint32_t x[] = {1, 2, 840}, y[] = {1, 2, 840}, z[] = {1, 2, 841};
    Arcs a{3, x}, b{3, y}, c{3, z}, d{2, y}, e{0, x}, f{0, nullptr};
    EXPECT_TRUE(values_match(&a, &b, &type, world.get(), false));
    EXPECT_FALSE(values_match(&a, &c, &type, world.get(), false));
    EXPECT_FALSE(values_match(&a, &d, &type, world.get(), false));
    EXPECT_TRUE(values_match(&e, &f, &type, world.get(), false));
}

TEST_F(ValuesMatch, TimeTextsCompareAsTimes) {
    TestWorld world(tb.build());
    ct_type_entry generalized = type_of(K_CHAR_STRING_NULLTERM, 1);
    generalized.kind_datum = 24;
    ct_type_entry utc = generalized;
    utc.kind_datum = 23;
    ct_type_entry visible = generalized;
    visible.kind_datum = 26;
    struct Case {
        const char* what;
        const ct_type_entry* type;
        const char* a;
        const char* b;
        bool match;
    };
    const Case cases[] = {
        {"a zero fraction of seconds", &generalized, "20200101120000Z", "20200101120000.0Z", true},
        {"another second", &generalized, "20200101120000Z", "20200101120001Z", false},
        {"local time and UTC", &generalized, "20200101120000", "20200101120000Z", false},
        {"texts that do not parse", &generalized, "2020x", "2020y", false},
        {"UTCTime without and with seconds", &utc, "2001011200Z", "200101120000Z", true},
        {"the same text that is no time", &generalized, "never", "never", true},
        {"other strings compare as text", &visible, "20200101120000Z", "20200101120000.0Z", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(values_match(c.a, c.b, c.type, world.get(), false), c.match);
    }
}

TEST_F(ValuesMatch, DecimalRealAndTimeTexts) {
    TestWorld world(tb.build());
    ct_type_entry real = type_of(K_REAL_DECIMAL, 1);
    EXPECT_TRUE(values_match("1.50", "15E-1", &real, world.get(), false));
    EXPECT_FALSE(values_match("1.50", "1.5001", &real, world.get(), false));
    ct_type_entry time = type_of(K_TIME, 1);
    EXPECT_TRUE(values_match("2020-01-01", "2020-01-01", &time, world.get(), false));
    EXPECT_FALSE(values_match("2020-01-01", "2020-01-02", &time, world.get(), false));
}

TEST_F(ValuesMatch, AnAbsentDefaultComponentEqualsOneHoldingTheDefault) {
    TestWorld world(tb.build());
    const ct_type_entry* record = &world->controlTable->type_table[t_record];
    Record absent{0x00, 1, 0, 0};
    Record holding{0x80, 1, 5, 0};
    Record other{0x80, 1, 6, 0};
    Record with_c{0x40, 1, 0, 9};
    Record different_a{0x00, 2, 0, 0};
    EXPECT_TRUE(values_match(&absent, &holding, record, world.get(), false));
    EXPECT_TRUE(values_match(&holding, &absent, record, world.get(), false));
    EXPECT_FALSE(values_match(&absent, &other, record, world.get(), false));
    // An OPTIONAL component without a default: present on one side only is a difference.
    EXPECT_FALSE(values_match(&absent, &with_c, record, world.get(), false));
    EXPECT_FALSE(values_match(&absent, &different_a, record, world.get(), false));
    // Absent on both sides, whatever the octets in their places.
    Record junk{0x00, 1, 77, 88};
    EXPECT_TRUE(values_match(&absent, &junk, record, world.get(), false));
}

TEST_F(ValuesMatch, ChoicesCompareTheSelectedAlternative) {
    TestWorld world(tb.build());
    const ct_type_entry* choice = &world->controlTable->type_table[t_choice];
    Choice none{0, 0};
    Choice x1{1, 7}, x1b{1, 7}, x2{1, 8}, y{2, 7}, beyond{3, 7};
    EXPECT_FALSE(values_match(&none, &none, choice, world.get(), false));
    EXPECT_TRUE(values_match(&x1, &x1b, choice, world.get(), false));
    EXPECT_FALSE(values_match(&x1, &x2, choice, world.get(), false));
    EXPECT_FALSE(values_match(&x1, &y, choice, world.get(), false));
    EXPECT_FALSE(values_match(&beyond, &beyond, choice, world.get(), false));
}

TEST_F(ValuesMatch, OtherFormsGoToTheGeneralComparator) {
    TestWorld world(tb.build());
    struct Inline {
        uint32_t length;
        unsigned char data[4];
    };
    ct_type_entry octets = type_of(K_OCTET_STRING_INLINE, sizeof(Inline));
    octets.aux_word = 4;
    octets.optional_count = offsetof(Inline, data);
    Inline a{2, {1, 2}}, b{2, {1, 2}}, c{2, {1, 3}};
    valueComparatorOfType = cmp_value_of_type;
    EXPECT_TRUE(values_match(&a, &b, &octets, world.get(), false));
    EXPECT_FALSE(values_match(&a, &c, &octets, world.get(), false));
    valueComparatorOfType = nullptr;
    EXPECT_EQ(world.call([&] { values_match(&a, &b, &octets, world.get(), false); }), 37);
    EXPECT_NE(world.message().find("0111S: Value comparator code not linked or initialized"), std::string::npos);
}

TEST_F(ValuesMatch, AKindWithoutAClassRaisesRow124) {
    TestWorld world(tb.build());
    ct_type_entry skipped = type_of(K_SKIPPED, 4);
    int32_t a = 1, b = 1;
    EXPECT_EQ(world.call([&] { values_match(&a, &b, &skipped, world.get(), false); }), 18);
    EXPECT_NE(world.message().find("code = 2002"), std::string::npos) << world.message();
}

TEST_F(ValuesMatch, DefaultValueSlots) {
    static const int32_t seven = 7;
    uint16_t aux = tb.add_aux({reinterpret_cast<ct_aux_word>("name"), reinterpret_cast<ct_aux_word>(&seven)});
    ct_type_entry held = TableBuilder::entry(K_INTEGER, 4);
    held.type_flags |= TF_POINTER;
    uint16_t t_held = tb.add_type(held);
    uint16_t t_list = tb.add_type(TableBuilder::entry(K_SEQUENCE_OF_LINKED, 8));
    uint16_t first = tb.add_fields({TableBuilder::field(0, t_int, 0, FF_OPTIONAL | FF_DEFAULT | FF_NAME_FIRST, aux),
                                    TableBuilder::field(0, t_held, 0, FF_OPTIONAL | FF_DEFAULT | FF_NAME_FIRST, aux),
                                    TableBuilder::field(0, t_list, 0, FF_OPTIONAL | FF_DEFAULT, uint16_t(aux + 1)),
                                    TableBuilder::field(0, t_int)});
    TestWorld world(tb.build());
    const ct_field_entry* fields = &world->controlTable->field_table[first];
    const ct_aux_word* slot = &world->controlTable->aux_table[aux + 1];
    EXPECT_EQ(field_default_value(world.get(), &fields[0]), &seven);
    EXPECT_EQ(field_default_value(world.get(), &fields[1]), slot);
    EXPECT_EQ(field_default_value(world.get(), &fields[2]), slot);
    EXPECT_EQ(field_default_value(world.get(), &fields[3]), nullptr);
}

} // namespace
