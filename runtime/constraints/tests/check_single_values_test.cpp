// The single value evaluation over hand-built tables: numbers of different widths and
// signedness, huge integers, fixed-length and wide strings, bit strings, structures with
// absent and DEFAULT components, CHOICE, the kinds that are never compared, and the message
// that the evaluation prepares.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/constraints/constraint_checker.h"
#include "runtime/constraints/tests/check_forms.h"
#include "runtime/core/real_text.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"

namespace {

ct_type_entry number_entry(uint32_t kind, uint16_t width) {
    ct_type_entry t = TableBuilder::entry(kind, width);
    t.aux_word = width;
    return t;
}

// A table whose types are added by the test, with one single value entry per constraint.
struct SingleValueFixture : ::testing::Test {
    TableBuilder builder;
    const control_table* table = nullptr;
    std::unique_ptr<TestWorld> tw;
    error_frame frame{};

    void build() {
        table = builder.build();
        tw = std::make_unique<TestWorld>(table);
        frame.world = &tw->w;
        frame.result_if_null = 1;
    }
    uint16_t single(const void* value) {
        return builder.add_constraints({{CL_LAST, CK_SINGLE_VALUE, 0, reinterpret_cast<uintptr_t>(value)}});
    }
    VyrGlobal& world() { return tw->w; }
    // Evaluates type `t` against entry `c` while the constraints of type `measured` apply.
    uint8_t eval(uint16_t t, uint16_t c, const void* slot, int32_t measured = -1) {
        world().values.violationArgument = nullptr;
        world().values.containedMode = measured >= 0 ? CONTAINED_INCLUDES : CONTAINED_FIELD;
        world().values.containedType = measured;
        return constraint_eval(table, &table->type_table[t], c, slot, &frame);
    }
};

TEST_F(SingleValueFixture, IntegersAcrossWidthsAndSignedness) {
    uint16_t int4 = builder.add_type(number_entry(K_INTEGER, 4));
    uint16_t int2 = builder.add_type(number_entry(K_INTEGER, 2));
    uint16_t int1 = builder.add_type(number_entry(K_INTEGER, 1));
    uint16_t uint4 = builder.add_type(number_entry(K_INTEGER_UNSIGNED, 4));
    int16_t five = 5;
    int8_t minus56 = -56;
    int16_t two_hundred = 200;
    uint16_t c_five = single(&five);
    uint16_t c_minus56 = single(&minus56);
    uint16_t c_200 = single(&two_hundred);
    build();
    int32_t v5 = 5;
    EXPECT_EQ(eval(int4, c_five, &v5, int2), 1);
    EXPECT_EQ(world().values.violationRow, 15);
    EXPECT_EQ(world().values.violationNumber, 5);
    int32_t v6 = 6;
    EXPECT_EQ(eval(int4, c_five, &v6, int2), 0);
    EXPECT_EQ(world().values.violationNumber, 6);
    EXPECT_EQ(world().values.violationArgument, &world().values.violationNumber);
    uint32_t u200 = 200;
    EXPECT_EQ(eval(uint4, c_minus56, &u200, int1), 0);      // the signed side is negative
    EXPECT_EQ(eval(uint4, c_200, &u200, int2), 1);
    EXPECT_EQ(world().values.violationRow, 16);
}

TEST_F(SingleValueFixture, HugeIntegersAreNormalisedFirst) {
    ct_type_entry signed_huge = length_pointer_entry(K_HUGE_INTEGER, 2);
    signed_huge.upper_bound = 0xFFFFFFFFu;
    ct_type_entry unsigned_huge = signed_huge;
    unsigned_huge.upper_bound = 0;
    uint16_t s = builder.add_type(signed_huge);
    uint16_t u = builder.add_type(unsigned_huge);
    static const unsigned char x7f[] = {0x7F};
    LengthPointer c7f{1, 0, x7f};
    uint16_t c = single(&c7f);
    build();
    static const unsigned char padded[] = {0x00, 0x00, 0x7F};
    LengthPointer v{3, 0, padded};
    EXPECT_EQ(eval(s, c, &v), 1);
    static const unsigned char minus[] = {0xFF, 0x81};       // -127
    LengthPointer negative{2, 0, minus};
    EXPECT_EQ(eval(s, c, &negative, u), 0);
    EXPECT_EQ(world().values.violationRow, 20);
    EXPECT_STREQ(static_cast<const char*>(world().values.violationArgument), "0x81");
    LengthPointer empty{0, 0, nullptr};
    EXPECT_EQ(raised_code([&] { eval(s, c, &empty); }), 5);
}

TEST_F(SingleValueFixture, StringsAcrossForms) {
    ct_type_entry fixed = TableBuilder::entry(K_CHAR_STRING_PADDED, 4);
    fixed.upper_bound = 4;
    fixed.kind_datum = 22;
    uint16_t f = builder.add_type(fixed);
    ct_type_entry text = TableBuilder::entry(K_CHAR_STRING_NULLTERM, 8);
    text.kind_datum = 22;
    uint16_t t = builder.add_type(text);
    uint16_t utf8 = builder.add_type(length_pointer_entry(K_CHAR_STRING_POINTER, 12));
    uint16_t bmp = builder.add_type(length_pointer_entry(K_BMP_STRING, 30));
    static char ab[8] = "AB";
    static const uint16_t e_acute[] = {0xE9};
    static LengthPointer bmp_e{1, 0, e_acute};
    uint16_t c_ab = single(ab);
    uint16_t c_e = single(&bmp_e);
    build();
    const char spaces[4] = {'A', 'B', ' ', ' '};
    const char nuls[4] = {'A', 'B', 0, 0};
    EXPECT_EQ(eval(f, c_ab, spaces, t), 1);
    EXPECT_EQ(eval(f, c_ab, nuls, t), 0);
    EXPECT_EQ(world().values.violationRow, 19);
    EXPECT_STREQ(static_cast<const char*>(world().values.violationArgument), std::string("AB\0\0", 4).c_str());
    const unsigned char octets[] = {0xC3, 0xA9};
    LengthPointer u{2, 0, octets};
    EXPECT_EQ(eval(utf8, c_e, &u, bmp), 1);
    const unsigned char other[] = {0xC3, 0xA8};
    LengthPointer u2{2, 0, other};
    EXPECT_EQ(eval(utf8, c_e, &u2, bmp), 0);
    EXPECT_EQ(world().values.violationRow, 19);
}

TEST_F(SingleValueFixture, BitStringsWithAndWithoutNamedBits) {
    ct_type_entry plain = length_pointer_entry(K_BIT_STRING_POINTER, 3);
    ct_type_entry named = length_pointer_entry(K_BIT_STRING_POINTER, 3, 1);
    uint16_t p = builder.add_type(plain);
    uint16_t n = builder.add_type(named);
    static const unsigned char bits101000[] = {0xA0};
    static LengthPointer c6{6, 0, bits101000};
    uint16_t c = single(&c6);
    build();
    const unsigned char bits1010[] = {0xA0};
    LengthPointer v4{4, 0, bits1010};
    EXPECT_EQ(eval(p, c, &v4), 0);
    EXPECT_EQ(world().values.violationRow, 21);
    EXPECT_EQ(eval(n, c, &v4), 1);
}

// SEQUENCE { a INTEGER OPTIONAL, b INTEGER DEFAULT 7 }: a one-octet presence mask (a: bit 0,
// b: bit 1), a at 4, b at 8.
struct Pair {
    uint8_t mask;
    uint8_t pad[3];
    int32_t a;
    int32_t b;
};

TEST_F(SingleValueFixture, StructuresWithAbsentAndDefaultComponents) {
    uint16_t integer = builder.add_type(number_entry(K_INTEGER, 4));
    static int32_t seven = 7;
    uint16_t aux = builder.add_aux({0, reinterpret_cast<ct_aux_word>(&seven)});
    uint16_t fields = builder.add_fields({TableBuilder::field(4, integer, 0, FF_OPTIONAL),
                                         TableBuilder::field(8, integer, 1, FF_OPTIONAL | FF_DEFAULT, uint16_t(aux + 1))});
    ct_type_entry sequence = TableBuilder::entry(K_SEQUENCE, sizeof(Pair));
    sequence.count = 2;
    sequence.first_index = fields;
    sequence.aux_word = 1;
    uint16_t s = builder.add_type(sequence);
    static Pair constraint{0xC0, {}, 1, 7};     // both present, b = 7
    uint16_t c = single(&constraint);
    build();
    Pair absent_a{0x40, {}, 0, 7};
    EXPECT_EQ(eval(s, c, &absent_a), 0);
    Pair default_b{0x80, {}, 1, 0};             // b absent: its DEFAULT 7 stands in
    EXPECT_EQ(eval(s, c, &default_b), 1);
    Pair other_b{0xC0, {}, 1, 8};
    EXPECT_EQ(eval(s, c, &other_b), 0);
    EXPECT_EQ(world().values.violationRow, 21);
}

// CHOICE { x INTEGER, y INTEGER }: a 4-octet selector, the alternative at 8.
struct Choice {
    int32_t selector;
    int32_t pad;
    int32_t value;
};

TEST_F(SingleValueFixture, ChoiceBySelector) {
    uint16_t integer = builder.add_type(number_entry(K_INTEGER, 4));
    uint16_t fields = builder.add_fields({TableBuilder::field(8, integer), TableBuilder::field(8, integer)});
    ct_type_entry choice = TableBuilder::entry(K_CHOICE, sizeof(Choice));
    choice.count = 2;
    choice.first_index = fields;
    choice.aux_word = 4;
    uint16_t t = builder.add_type(choice);
    static Choice constraint{1, 0, 3};
    uint16_t c = single(&constraint);
    build();
    Choice same{1, 0, 3};
    Choice second{2, 0, 3};
    Choice none{0, 0, 0};
    EXPECT_EQ(eval(t, c, &same), 1);
    EXPECT_EQ(eval(t, c, &second), 0);
    EXPECT_EQ(eval(t, c, &none), 1);
}

TEST_F(SingleValueFixture, KindsThatAreNeverCompared) {
    uint16_t null_type = builder.add_type(TableBuilder::entry(K_NULL, 1));
    uint16_t integer = builder.add_type(number_entry(K_INTEGER, 4));
    ct_type_entry set_of = length_pointer_entry(K_SET_OF_POINTER, 17, integer);
    set_of.count = 4;
    uint16_t s = builder.add_type(set_of);
    ct_type_entry real = TableBuilder::entry(K_REAL, 8);
    real.aux_word = 8;
    uint16_t r = builder.add_type(real);
    static unsigned char nothing[16] = {};
    static double one_and_a_half = 1.5;
    uint16_t c = single(nothing);
    uint16_t c_real = single(&one_and_a_half);
    build();
    unsigned char value[16] = {};
    EXPECT_EQ(eval(null_type, c, value), 1);
    world().values.constraintInverted = 1;
    EXPECT_EQ(eval(null_type, c, value), 1);    // equal: inside EXCEPT the value is excluded
    EXPECT_EQ(eval(s, c, value), 0);            // SET OF: satisfied in either polarity
    world().values.constraintInverted = 0;
    EXPECT_EQ(eval(s, c, value), 1);
    // REAL without the REAL comparison linked counts as not equal.
    world().inner->realBoundCheck = nullptr;
    double v = 1.5;
    EXPECT_EQ(eval(r, c_real, &v), 0);
    EXPECT_EQ(world().values.violationRow, 17);
}

TEST_F(SingleValueFixture, RealValuesThroughTheLinkedComparison) {
    ct_type_entry real = TableBuilder::entry(K_REAL, 8);
    real.aux_word = 8;
    uint16_t r = builder.add_type(real);
    static double one_and_a_half = 1.5;
    static double infinity = HUGE_VAL;
    uint16_t c = single(&one_and_a_half);
    uint16_t c_infinity = single(&infinity);
    build();
    real_link_bound_check(&world());
    double same = 1.5;
    double other = 2.5;
    double minus_infinity = -HUGE_VAL;
    EXPECT_EQ(eval(r, c, &same), 1);
    EXPECT_EQ(eval(r, c, &other), 0);
    EXPECT_EQ(world().values.violationRow, 17);
    EXPECT_EQ(*static_cast<const double*>(world().values.violationArgument), 2.5);
    EXPECT_EQ(eval(r, c_infinity, &infinity), 1);
    EXPECT_EQ(eval(r, c_infinity, &minus_infinity), 0);
}

// SEQUENCE { content <open type> }: the component is the four-word open-type record.
TEST_F(SingleValueFixture, OpenTypeComponentsByPduAndDecodedValue) {
    uint16_t integer = builder.add_type(number_entry(K_INTEGER, 4));
    builder.add_pdu(integer);
    builder.add_pdu(integer);
    uint16_t open = builder.add_type(TableBuilder::entry(K_OPEN_TYPE, sizeof(VyrOpenType)));
    uint16_t fields = builder.add_fields({TableBuilder::field(0, open)});
    ct_type_entry sequence = TableBuilder::entry(K_SEQUENCE, sizeof(VyrOpenType));
    sequence.count = 1;
    sequence.first_index = fields;
    uint16_t s = builder.add_type(sequence);
    static int32_t nine = 9;
    static VyrOpenType constraint{1, {0, nullptr}, &nine};
    uint16_t c = single(&constraint);
    build();
    int32_t also_nine = 9;
    int32_t ten = 10;
    VyrOpenType undecoded{1, {0, nullptr}, nullptr};
    VyrOpenType same{1, {0, nullptr}, &also_nine};
    VyrOpenType other_pdu{2, {0, nullptr}, &also_nine};
    VyrOpenType other_value{1, {0, nullptr}, &ten};
    EXPECT_EQ(eval(s, c, &undecoded), 1);
    EXPECT_EQ(eval(s, c, &same), 1);
    EXPECT_EQ(eval(s, c, &other_pdu), 0);
    EXPECT_EQ(eval(s, c, &other_value), 0);
}

TEST_F(SingleValueFixture, HeaderListsOfDifferentCountsDiffer) {
    uint16_t integer = builder.add_type(number_entry(K_INTEGER, 4));
    ct_type_entry list = TableBuilder::entry(K_SEQUENCE_OF_DLINKED_HEAD, sizeof(VyrListHeader));
    list.first_index = integer;
    list.optional_count = 16;
    list.count = 4;
    uint16_t l = builder.add_type(list);
    static VyrListHeader four{nullptr, nullptr, 4};
    uint16_t c = single(&four);
    build();
    VyrListHeader three{nullptr, nullptr, 3};
    EXPECT_EQ(eval(l, c, &three), 0);
    EXPECT_EQ(world().values.violationRow, 21);
}

TEST_F(SingleValueFixture, MissingValueRaisesUnlessIncomplete) {
    ct_type_entry held = number_entry(K_INTEGER, 4);
    held.type_flags |= TF_POINTER;
    uint16_t t = builder.add_type(held);
    static int32_t one = 1;
    uint16_t c = single(&one);
    build();
    void* null_slot = nullptr;
    EXPECT_EQ(raised_code([&] { eval(t, c, &null_slot); }), 11);
    world().inner->valueOptions |= IO_INCOMPLETE_VALUES;
    frame.result_if_null = 0;
    EXPECT_EQ(eval(t, c, &null_slot), 0);
    frame.result_if_null = 1;
    EXPECT_EQ(eval(t, c, &null_slot), 1);
}

} // namespace
