// Type queries over tables made with the test-only table builder, for forms the compiler does
// not produce: two distinct recursive SEQUENCE types that are alike, a SEQUENCE that carries the
// unknown-extension placeholder under header flag 0x1000, a PDU number without a type, and kept
// value references (the library compiler keeps none).
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/tests/forbidden_page.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/notation/type_match.h"
#include "runtime/values/type_queries.h"

namespace {

// A world over a built table, terminated at the end of its scope.
struct built_world {
    explicit built_world(const control_table* table) { code = vyrinit(&world, table); }
    ~built_world() { vyrterm(&world); }
    built_world(const built_world&) = delete;
    built_world& operator=(const built_world&) = delete;
    VyrGlobal world{};
    int32_t code = -1;
};

// Adds SEQUENCE { v <value type>, next <itself> OPTIONAL } under `name` and returns its index.
uint16_t add_recursive_sequence(TableBuilder& b, const char* name, uint16_t value_type) {
    uint16_t self = uint16_t(b.add_type(TableBuilder::entry(K_SEQUENCE, 16, b.name(name))));
    b.type(self).count = 2;
    b.type(self).aux_word = 1;
    b.type(self).first_index = b.add_fields({TableBuilder::field(1, value_type),
                                             TableBuilder::field(8, self, 0, FF_OPTIONAL)});
    return self;
}

TEST(TypeQueriesBuilt, AlikeRecursiveTypesMatchAndUnlikeOnesGiveTheirReason) {
    TableBuilder b;
    uint16_t integer = b.add_type(TableBuilder::entry(K_INTEGER, 4));
    uint16_t boolean = b.add_type(TableBuilder::entry(K_BOOLEAN, 1));
    b.type(integer).aux_word = 4;
    uint16_t r1 = add_recursive_sequence(b, "R1", integer);
    uint16_t r2 = add_recursive_sequence(b, "R2", integer);
    uint16_t r3 = add_recursive_sequence(b, "R3", boolean);
    const control_table* table = b.build();
    built_world w(table);
    ASSERT_EQ(w.code, 0);
    const ct_type_entry* t = table->type_table;
    EXPECT_EQ(vyrIaValueRefMatches(&w.world, &t[r1], &t[r2]), 0);
    EXPECT_EQ(vyrIaValueRefMatches(&w.world, &t[r2], &t[r1]), 0);
    EXPECT_EQ(vyrIaValueRefMatches(&w.world, &t[r1], &t[r3]), 10);
}

// Adds SEQUENCE { c <type> } with the component's field flags and returns its index.
uint16_t add_one_component_sequence(TableBuilder& b, uint16_t type, uint16_t flags) {
    uint16_t s = b.add_type(TableBuilder::entry(K_SEQUENCE, 8));
    b.type(s).count = 1;
    b.type(s).first_index = b.add_fields({TableBuilder::field(0, type, -1, flags)});
    return s;
}

TEST(TypeQueriesBuilt, TypePairsGiveTheReasonsTheCompilerCannotShow) {
    TableBuilder b;
    auto add = [&](uint32_t kind, uint32_t c_size, const char* name, uint16_t flags = 0) {
        uint16_t t = b.add_type(TableBuilder::entry(kind, c_size, name ? b.name(name) : nullptr));
        b.type(t).type_flags |= flags;
        return t;
    };
    uint16_t int_a = add(K_INTEGER, 4, "A");
    uint16_t int_b_ptr = add(K_INTEGER, 4, "B", TF_POINTER);
    uint16_t int_a_ptr = add(K_INTEGER, 4, "A", TF_POINTER);
    uint16_t int_8 = add(K_INTEGER, 8, "W");
    uint16_t chars_8 = add(K_CHAR_STRING_PADDED, 9, "C8");
    uint16_t chars_4 = add(K_CHAR_STRING_PADDED, 5, "C4");
    b.type(chars_8).kind_datum = b.type(chars_4).kind_datum = 22;
    b.type(chars_8).upper_bound = 8;
    b.type(chars_4).upper_bound = 4;
    uint16_t oid_a = add(K_OID_ARCS, 36, "O1");
    uint16_t oid_b = add(K_OID_ARCS, 36, "O2");
    b.type(oid_b).upper_bound = 16;
    uint16_t octets = add(K_OCTET_STRING_POINTER, 16, nullptr);
    uint16_t cc_a = add(K_CONTENTS_CONSTRAINED, 16, "CA");
    uint16_t cc_b = add(K_CONTENTS_CONSTRAINED, 16, "CB");
    b.type(cc_a).first_index = b.add_fields({TableBuilder::field(0, octets)});
    b.type(cc_b).first_index = b.type(cc_a).first_index;
    b.type(cc_b).upper_bound = 100;
    uint16_t plain = add_one_component_sequence(b, int_a, 0);
    uint16_t extension = add_one_component_sequence(b, int_a, FF_EXTENSION);
    uint16_t removed = add_one_component_sequence(b, int_a, FF_DEFAULT);
    const control_table* table = b.build();
    built_world w(table);
    ASSERT_EQ(w.code, 0);
    struct row {
        uint16_t a, b;
        int32_t reason;
    } rows[] = {
        {int_a, int_b_ptr, 4},  {int_b_ptr, int_a, 4},  {int_a, int_a_ptr, 15}, {int_a_ptr, int_a, 14},
        {int_a, int_8, 13},     {chars_8, chars_4, 13}, {oid_a, oid_b, 11},     {cc_a, cc_b, 17},
        {plain, extension, 7},  {plain, removed, 19},   {removed, plain, 19},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.a) + " " + std::to_string(r.b));
        EXPECT_EQ(vyrIaValueRefMatches(&w.world, &table->type_table[r.a], &table->type_table[r.b]), r.reason);
    }
}

TEST(TypeQueriesBuilt, TheUnknownExtensionPlaceholderIsCountedOnlyWhenAskedFor) {
    TableBuilder b;
    uint16_t integer = b.add_type(TableBuilder::entry(K_INTEGER, 4));
    uint16_t names = b.add_aux({reinterpret_cast<ct_aux_word>(b.name("a")),
                                reinterpret_cast<ct_aux_word>(b.name("vyrUnknownExt"))});
    uint16_t s = b.add_type(TableBuilder::entry(K_SEQUENCE, 16, b.name("S")));
    b.type(s).count = 2;
    b.type(s).type_flags |= TF_LOWER_LIMIT;
    b.type(s).first_index = b.add_fields({TableBuilder::field(0, integer, -1, FF_NAME_FIRST, names),
                                          TableBuilder::field(8, integer, -1, FF_NAME_FIRST, uint16_t(names + 1))});
    b.add_pdu_without_type();
    b.add_pdu(s);
    const control_table* table = b.build(CT_NAMES_PRESENT | CT_ALWAYS_SET | CT_ALPHABET_MAPS | CT_FIELD_PRINT_DATA);
    built_world w(table);
    ASSERT_EQ(w.code, 0);
    const ct_type_entry* seq = &table->type_table[s];
    EXPECT_EQ(vyrIaGetComponentCount(&w.world, seq), 1u);
    w.world.extendedFlags |= XF_CHECK_PATHS;
    EXPECT_EQ(vyrIaGetComponentCount(&w.world, seq), 2u);
    EXPECT_STREQ(vyrIaGetComponentName(&w.world, seq, 1), "vyrUnknownExt");

    // PDU 1 names no type: it is not counted, and has no handle.
    EXPECT_EQ(vyrIaGetPduCount(&w.world), 1u);
    EXPECT_EQ(vyrIaGetTypeHandle(&w.world, 1), nullptr);
    EXPECT_EQ(vyrIaGetTypeHandle(&w.world, 2), seq);
    EXPECT_EQ(vyrIaFindPduByName(&w.world, "S"), seq);
}

TEST(TypeQueriesBuilt, KeptValueReferencesGiveTheirNameValueAndType) {
    TableBuilder b;
    uint16_t integer = b.add_type(TableBuilder::entry(K_INTEGER, 4, b.name("I")));
    static const int32_t five = 5;
    ct_value_ref_entry refs[1] = {{"v", &five, integer}};
    control_table table = *b.build();
    table.value_ref_table = refs;
    table.value_ref_count = 1;
    built_world w(&table);
    ASSERT_EQ(w.code, 0);
    ASSERT_EQ(vyrIaGetValueRefCount(&w.world), 1u);
    EXPECT_STREQ(vyrIaGetValueRefName(&w.world, 0), "v");
    EXPECT_EQ(vyrIaGetValueRefValue(&w.world, 0), &five);
    EXPECT_EQ(vyrIaGetValueRefType(&w.world, 0), &table.type_table[integer]);
    EXPECT_EQ(vyrIaGetValueRefName(&w.world, 1), nullptr);
    EXPECT_EQ(vyrIaGetValueRefValue(&w.world, 1), nullptr);
    EXPECT_EQ(vyrIaGetValueRefType(&w.world, 1), nullptr);
}

TEST(TypeQueriesBuilt, AListWhoseLinkLeadsNowhereEndsTheReadWithCode2) {
    TableBuilder b;
    uint16_t integer = b.add_type(TableBuilder::entry(K_INTEGER, 4));
    uint16_t list = b.add_type(TableBuilder::entry(K_SEQUENCE_OF_LINKED, 8));
    b.type(list).first_index = integer;
    b.type(list).count = 4;
    b.type(list).optional_count = 8;
    const control_table* table = b.build();
    built_world w(table);
    ASSERT_EQ(w.code, 0);
    // Trapping is on only when the run-time's TRAPPING bit, which turns it off, is clear.
    w.world.encodingFlags &= ~TRAPPING;
    w.world.decodingFlags &= ~TRAPPING;
    const void* node = const_cast<const unsigned char*>(forbidden_page());
    void* out = nullptr;
    EXPECT_EQ(vyrIaGetComponentValue(&w.world, &table->type_table[list], &node, 1, &out), 2);
    EXPECT_EQ(out, nullptr);
}

}  // namespace
