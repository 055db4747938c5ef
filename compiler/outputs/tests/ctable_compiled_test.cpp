// The field, aux, tag and object-set tables of control tables that the compiler library
// builds from ASN.1 texts: a small SEQUENCE's field entries against hand-worked values,
// shared component aux runs, shared tag lists, the 16-bit tag-index overflow of a wide
// CHOICE, and the object nodes of an object set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/testing/ctable_fixture.h"

namespace {

// The field entry at index i of the table.
const ct_field_entry& field(const ctable_compilation& c, uint32_t i) {
    return c.table->field_table[i];
}

// The named type of a compilation that must have built a table; null (the test failing)
// when there is no table.
const ct_type_entry* named_type(const ctable_compilation& c, const char* name) {
    EXPECT_NE(c.table, nullptr) << c.messages;
    return c.table != nullptr ? c.type_named(name) : nullptr;
}

TEST(CompiledFieldTable, ASmallSequenceHasTheHandWorkedOffsetsTypesBitsFlagsAndNames) {
    ctable_compilation c("M DEFINITIONS ::= BEGIN\n"
                         "Seq ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL, c INTEGER OPTIONAL }\n"
                         "END\n",
                         "-ber");
    const ct_type_entry* seq = named_type(c, "Seq");
    ASSERT_NE(seq, nullptr);
    ASSERT_EQ(seq->kind, uint32_t(K_SEQUENCE));
    // A one-byte presence mask for two bits, then the int a at 4, the one-byte BOOLEAN b
    // at 8 and the int c at 12; b holds bit 0 and c bit 1 of the mask.
    struct expected {
        uint32_t offset;
        uint32_t kind;
        int16_t presence_bit;
        uint16_t flags;
        const char* name;
    } want[] = {{4, K_INTEGER, -1, FF_NAME_FIRST, "a"},
                {8, K_BOOLEAN, 0, FF_NAME_FIRST | FF_OPTIONAL, "b"},
                {12, K_INTEGER, 1, FF_NAME_FIRST | FF_OPTIONAL, "c"}};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ct_field_entry& f = field(c, seq->first_index + i);
        EXPECT_EQ(f.offset, want[i].offset);
        ASSERT_LT(f.type_index, c.table->type_count);
        EXPECT_EQ(c.table->type_table[f.type_index].kind, want[i].kind);
        EXPECT_EQ(f.presence_bit, want[i].presence_bit);
        EXPECT_EQ(f.field_flags, want[i].flags);
        ASSERT_NE(f.aux_index, 0);
        EXPECT_STREQ(reinterpret_cast<const char*>(c.table->aux_table[f.aux_index]), want[i].name);
    }
}

TEST(CompiledFieldTable, ExtensionGroupsShowTheirBoundaryInTheExtensionBit) {
    ctable_compilation c("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                         "Seq ::= SEQUENCE { a INTEGER, ..., [[ b INTEGER, c BOOLEAN ]], [[ d INTEGER ]], e BOOLEAN }\n"
                         "END\n",
                         "-per -nodebug");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const ct_type_entry* seq = &c.table->type_table[c.pdu_type(1)];
    ASSERT_EQ(seq->kind, uint32_t(K_SEQUENCE));
    // a in the root; b and c in the first group (0x88); d in the next group (0x80); e a
    // stand-alone addition (0x08). The presence bits follow the optional components.
    struct expected {
        uint16_t flags;
        int16_t presence_bit;
    } want[] = {{0, -1}, {0x88, 0}, {0x88, 1}, {0x80, 2}, {0x08, 3}};
    for (uint32_t i = 0; i < 5; ++i) {
        const ct_field_entry& f = field(c, seq->first_index + i);
        EXPECT_EQ(f.field_flags, want[i].flags) << "component " << i;
        EXPECT_EQ(f.presence_bit, want[i].presence_bit) << "component " << i;
    }
}

TEST(CompiledAuxTable, EqualComponentsWithEqualDefaultsShareOneRunAndWithoutDebugNamesDoNotSplitThem) {
    const char* text = "M DEFINITIONS ::= BEGIN\n"
                       "A ::= SEQUENCE { a INTEGER DEFAULT 5, b BOOLEAN }\n"
                       "B ::= SEQUENCE { x INTEGER DEFAULT 5, y BOOLEAN }\n"
                       "C ::= SEQUENCE { a INTEGER DEFAULT 6, b BOOLEAN }\n"
                       "D ::= SEQUENCE { a INTEGER DEFAULT 5, b BOOLEAN, c INTEGER }\n"
                       "END\n";
    struct row {
        const char* options;
        bool names_split;
    } rows[] = {{"-ber -nodebug", false}, {"-ber", true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.options);
        ctable_compilation c(text, r.options);
        ASSERT_NE(c.table, nullptr) << c.messages;
        // Without names the types are found through the PDU table, in definition order.
        auto first = [&](int pdu) { return &c.table->field_table[c.table->type_table[c.pdu_type(pdu)].first_index]; };
        const ct_field_entry* a = first(1);
        const ct_field_entry* b = first(2);
        const ct_field_entry* cc = first(3);
        const ct_field_entry* d = first(4);
        ASSERT_NE(a->aux_index, 0);
        EXPECT_EQ(d[0].aux_index, a[0].aux_index); // same name, same DEFAULT
        EXPECT_NE(cc[0].aux_index, a[0].aux_index); // another DEFAULT value
        if (r.names_split)
            EXPECT_NE(b[0].aux_index, a[0].aux_index);
        else
            EXPECT_EQ(b[0].aux_index, a[0].aux_index);
        // The DEFAULT component is flagged as one.
        EXPECT_EQ(a[0].field_flags & (FF_OPTIONAL | FF_DEFAULT), FF_OPTIONAL | FF_DEFAULT);
    }
}

TEST(CompiledAuxTable, AComponentRunHoldsItsNameThenItsDefaultValueWord) {
    ctable_compilation c("M DEFINITIONS ::= BEGIN\n"
                         "S ::= SEQUENCE { a INTEGER DEFAULT 5, b BOOLEAN, c INTEGER DEFAULT 5 }\n"
                         "END\n",
                         "-ber");
    const ct_type_entry* s = named_type(c, "S");
    ASSERT_NE(s, nullptr);
    const ct_field_entry* f = &c.table->field_table[s->first_index];
    // a: its name and the word of its DEFAULT value; b: its name alone, right behind;
    // c: a name of its own and the word of the same DEFAULT value.
    EXPECT_STREQ(reinterpret_cast<const char*>(c.table->aux_table[f[0].aux_index]), "a");
    EXPECT_EQ(f[1].aux_index, f[0].aux_index + 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(c.table->aux_table[f[1].aux_index]), "b");
    EXPECT_EQ(f[2].aux_index, f[1].aux_index + 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(c.table->aux_table[f[2].aux_index]), "c");
    EXPECT_EQ(f[2].field_flags, FF_OPTIONAL | FF_NAME_FIRST | FF_DEFAULT);
}

TEST(CompiledAuxTable, AnEnumerationsRunHoldsRootsAndExtensionsWithTheirNames) {
    ctable_compilation c("M DEFINITIONS ::= BEGIN\n"
                         "Colour ::= ENUMERATED { red, green, ..., blue }\n"
                         "Hue ::= ENUMERATED { red, green, ..., blue }\n"
                         "END\n",
                         "-ber");
    const ct_type_entry* colour = named_type(c, "Colour");
    const ct_type_entry* hue = c.type_named("Hue");
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(hue, nullptr);
    ASSERT_NE(colour->first_index, 0);
    EXPECT_EQ(hue->first_index, colour->first_index); // equal runs are stored once
    const ct_aux_word* run = c.table->aux_table + colour->first_index;
    EXPECT_EQ(run[0], 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(run[2]), "red");
    EXPECT_STREQ(reinterpret_cast<const char*>(run[3]), "green");
    // The extension items: blue and the item that stands for unknown enumerators.
    EXPECT_EQ(run[4], 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(run[6]), "blue");
    EXPECT_STREQ(reinterpret_cast<const char*>(run[7]), "vyr-unknown-enumerator");
}

// Named bits that are not contiguous: a BIT STRING held by length and pointer keeps the bit
// numbers as an array of integers and says so with a high half of 0 in its size word; only
// the in-place bits beyond an integer are a bit map, with their byte length in the high
// half (bits named 0, in a map of 0xFF octets: a(0) and c(9) give 0x7F 0xBF).
TEST(CompiledAuxTable, NamedBitsAreAnArrayOfBitNumbersUnlessTheyAreAnInPlaceBitMap) {
    ctable_compilation c("M DEFINITIONS ::= BEGIN\n"
                         "Nb ::= BIT STRING { a(0), c(2) }\n"
                         "Wide ::= BIT STRING { a(0), c(9) } (SIZE (40)) --<PADDED>--\n"
                         "P ::= SEQUENCE { n Nb, w Wide }\n"
                         "END\n",
                         "-ber -zemulatecompiler");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const ct_type_entry* nb = c.type_named("Nb");
    ASSERT_NE(nb, nullptr);
    ASSERT_NE(nb->first_index, 0);
    const ct_aux_word* run = c.table->aux_table + nb->first_index;
    EXPECT_EQ(run[0], 2u); // two root items, no bit map
    const auto* bits = reinterpret_cast<const int32_t*>(run[1]);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[1], 2);

    const ct_type_entry* wide = c.type_named("Wide");
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->kind, K_BIT_STRING_ARRAY);
    const ct_aux_word* map_run = c.table->aux_table + wide->first_index;
    EXPECT_EQ(map_run[0], 2u | (5u << 16)); // two items, a map of five octets
    const auto* map = reinterpret_cast<const uint8_t*>(map_run[1]);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map[0], 0x7F);
    EXPECT_EQ(map[1], 0xBF);
    EXPECT_EQ(map[4], 0xFF);
}

TEST(CompiledAuxTable, UnderPerEachPermittedAlphabetTakesAThreeWordRunOnce) {
    ctable_compilation c("M DEFINITIONS ::= BEGIN\n"
                         "P1 ::= PrintableString (FROM (\"abc\"))\n"
                         "P2 ::= PrintableString (FROM (\"xyz\"))\n"
                         "P3 ::= P1\n"
                         "END\n",
                         "-per");
    const ct_type_entry* p1 = named_type(c, "P1");
    const ct_type_entry* p2 = c.type_named("P2");
    const ct_type_entry* p3 = c.type_named("P3");
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    ASSERT_NE(p3, nullptr);
    EXPECT_EQ(p1->first_index, 1);
    EXPECT_EQ(p2->first_index, 4);
    EXPECT_EQ(p3->first_index, p1->first_index); // the alphabet it inherits
}

TEST(CompiledTagTable, ATypeUsedOnlyThroughAReferenceSharesItsTagListWithTheReferencedType) {
    ctable_compilation c("M DEFINITIONS IMPLICIT TAGS ::= BEGIN\n"
                         "T ::= [APPLICATION 5] INTEGER\n"
                         "S ::= SEQUENCE { t T, u [APPLICATION 5] INTEGER }\n"
                         "END\n",
                         "-ber");
    ASSERT_NE(c.table, nullptr) << c.messages;
    ASSERT_NE(c.table->tag_table, nullptr);
    const ct_type_entry* t = c.type_named("T");
    const ct_type_entry* s = c.type_named("S");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(s, nullptr);
    const ct_field_entry& ft = field(c, s->first_index);
    const ct_field_entry& fu = field(c, s->first_index + 1);
    EXPECT_EQ(c.table->type_table[ft.type_index].tag_index, t->tag_index);
    EXPECT_EQ(c.table->type_table[fu.type_index].tag_index, t->tag_index);
    EXPECT_EQ(c.table->tag_table[t->tag_index], 1);
    EXPECT_EQ(c.table->tag_table[t->tag_index + 1], 0x4005);
    // The SEQUENCE's block: two index words, then the pair lists {1, [APPLICATION 5], 1}
    // and {1, [APPLICATION 5], 2}.
    const uint16_t* block = c.table->tag_table + s->kind_datum;
    EXPECT_EQ(block[0], s->kind_datum + 2);
    EXPECT_EQ(block[1], s->kind_datum + 5);
    uint16_t pairs[] = {1, 0x4005, 1, 1, 0x4005, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(block[2 + i], pairs[i]) << i;
}

// A CHOICE of n alternatives, each tagged with its own number ([i] for the first 10000,
// [APPLICATION i - 10000] after them: a tag number has 14 bits in the tables).
std::string wide_choice_text(int n) {
    std::string text = "M DEFINITIONS IMPLICIT TAGS ::= BEGIN\nWide ::= CHOICE {\n";
    for (int i = 0; i < n; ++i) {
        text += "  a" + std::to_string(i) + (i < 10000 ? " [" : " [APPLICATION ") + std::to_string(i % 10000) +
                "] INTEGER";
        text += i + 1 < n ? ",\n" : "\n";
    }
    text += "}\nEND\n";
    return text;
}

TEST(CompiledTagTable, AChoiceOfTwentyThousandAlternativesPassesSixteenBitsAndTheBuildGoesOn) {
    ctable_compilation c(wide_choice_text(20000), "-ber -nodebug");
    ASSERT_NE(c.table, nullptr) << c.messages.substr(0, 2000);
    ASSERT_NE(c.table->tag_table, nullptr);
    const ct_type_entry* wide = &c.table->type_table[c.pdu_type(1)];
    ASSERT_EQ(wide->kind, uint32_t(K_CHOICE));
    // The CHOICE's block: 20000 pairs in tag order (APPLICATION, class 1, sorts before
    // context-specific, class 2), each leading to its alternative's number.
    const uint16_t* block = c.table->tag_table + wide->kind_datum;
    ASSERT_EQ(block[0], 20000);
    EXPECT_EQ(block[1], 0x4000);
    EXPECT_EQ(block[2], 10001);
    EXPECT_EQ(block[2 * 10000 + 1], 0x8000);
    EXPECT_EQ(block[2 * 10000 + 2], 1);
    EXPECT_EQ(block[2 * 20000 - 1], 0x8000 | 9999);
    EXPECT_EQ(block[2 * 20000], 10000);
    // Every alternative's type has its own list; those laid out past 65535 are correct too.
    uint32_t past = 0;
    for (uint32_t i = 0; i < 20000; ++i) {
        const ct_field_entry& f = field(c, wide->first_index + i);
        const ct_type_entry& alt = c.table->type_table[f.type_index];
        uint16_t tag = uint16_t(i < 10000 ? 0x8000 | i : 0x4000 | (i - 10000));
        ASSERT_EQ(c.table->tag_table[alt.tag_index], 1) << i;
        ASSERT_EQ(c.table->tag_table[alt.tag_index + 1], tag) << i;
        if (alt.tag_index > 65535) ++past;
    }
    EXPECT_GT(past, 0u);
    EXPECT_EQ(c.messages.find("C0923E"), std::string::npos);
}

TEST(CompiledObjectSets, AnObjectWhoseNameBeginsWithAParenthesisHasANullNameInTheObjectsArray) {
    ctable_compilation c("M DEFINITIONS ::= BEGIN\n"
                         "OP ::= CLASS { &id INTEGER UNIQUE, &Type }\n"
                         "op2 OP ::= { &id 2, &Type BOOLEAN }\n"
                         "Ops OP ::= { { &id 1, &Type INTEGER } | op2 }\n"
                         "Msg ::= SEQUENCE { id OP.&id ({Ops}), value OP.&Type ({Ops}{@id}) }\n"
                         "END\n",
                         "-ber -constraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    ASSERT_GE(c.table->object_set_count, 1) << c.messages;
    const ct_object_set_entry& set = c.table->object_set_table[0];
    EXPECT_STREQ(set.set_name, "Ops");
    // The class has no type entry of its own here: no index rather than a wrong one.
    if (set.class_index != CT_NO_TYPE) {
        ASSERT_LT(set.class_index, c.table->type_count);
        EXPECT_EQ(c.table->type_table[set.class_index].kind, uint32_t(K_CLASS));
    }
    if (set.objects == nullptr) GTEST_SKIP() << "the value encoder, which builds the objects arrays, is not in this build";
    int nodes = 0;
    bool unnamed = false;
    bool named = false;
    for (const ct_object_node* node = set.objects; node != nullptr && nodes < 10; node = node->next, ++nodes) {
        if (node->name == nullptr) unnamed = true;
        if (node->name != nullptr && std::strcmp(node->name, "op2") == 0) named = true;
    }
    EXPECT_EQ(nodes, 2);
    EXPECT_TRUE(unnamed);
    EXPECT_TRUE(named);
    EXPECT_EQ(set.objects->previous, nullptr);
}

} // namespace

namespace {

// An in-line NULLTERM string's entry gives the room its owner reserves (SIZE (1..8): eight
// characters and the NUL), so that the next component starts behind it; a NULLTERM string
// without a bound is held through a pointer and its entry keeps 1 (its block is as long as
// its text).
TEST(CompiledTypeTable, AnInlineNulltermStringTakesTheRoomItsOwnerReserves) {
    ctable_compilation c("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                         "S ::= SEQUENCE { a IA5String (SIZE(1..8)) --<NULLTERM>--, b INTEGER,\n"
                         "                 c IA5String (SIZE(1..3)) --<NULLTERM>--, d BOOLEAN }\n"
                         "T ::= IA5String (SIZE(1..8)) --<NULLTERM>--\n"
                         "U ::= IA5String --<NULLTERM>--\n"
                         "END\n",
                         "-ber -zemulatecompiler");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const ct_type_entry* s = c.type_named("S");
    ASSERT_NE(s, nullptr);
    const ct_field_entry* fields = c.table->field_table + s->first_index;
    struct {
        uint32_t component;
        uint32_t room; // characters and the NUL
    } cases[] = {{0, 9}, {2, 4}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.component);
        const ct_type_entry* string = c.type(fields[k.component].type_index);
        ASSERT_NE(string, nullptr);
        ASSERT_EQ(string->kind, uint32_t(K_CHAR_STRING_NULLTERM));
        EXPECT_EQ(string->upper_bound, k.room);
        EXPECT_EQ(string->c_size, k.room);
        EXPECT_LE(fields[k.component].offset + string->c_size, fields[k.component + 1].offset);
    }
    const ct_type_entry* t = c.type_named("T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->c_size, 9u);
    const ct_type_entry* u = c.type_named("U");
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->kind, uint32_t(K_CHAR_STRING_NULLTERM));
    EXPECT_NE(u->type_flags & TF_POINTER, 0);
    EXPECT_EQ(u->c_size, 1u);
}

} // namespace

namespace {

// The list kinds of the table do not depend on the encoding rules. UNBOUNDED and ARRAY are
// directives of the C representation: under -zemulatecompiler an UNBOUNDED list is an array
// behind a pointer and an ARRAY list with a size bound is held in place; in the compiler's
// own mode they are skipped and every list is linked, as one without a directive is.
TEST(CompiledListKinds, ListDirectivesDoNotDependOnTheEncodingRules) {
    const char* text = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                       "Ints ::= SEQUENCE OF INTEGER\n"
                       "IntArray ::= SEQUENCE --<UNBOUNDED>-- OF INTEGER\n"
                       "Flags ::= SET --<UNBOUNDED>-- OF BOOLEAN\n"
                       "Pair ::= SEQUENCE (SIZE(0..2)) OF INTEGER\n"
                       "Boxed ::= SEQUENCE { pair Pair --<ARRAY>--, tail INTEGER }\n"
                       "END\n";
    struct row {
        std::string options;
        uint32_t array;
        uint32_t flags;
        uint32_t pair;
    };
    std::vector<row> rows;
    for (const char* rules : {"-ber", "-per", "-uper", "-per -uper -debug"}) {
        rows.push_back({std::string(rules) + " -zemulatecompiler", K_SEQUENCE_OF_POINTER, K_SET_OF_POINTER,
                        K_SEQUENCE_OF_INLINE});
        rows.push_back({rules, K_SEQUENCE_OF_LINKED, K_SET_OF_LINKED, K_SEQUENCE_OF_LINKED});
    }
    for (const row& r : rows) {
        SCOPED_TRACE(r.options);
        ctable_compilation c(text, r.options);
        ASSERT_NE(c.table, nullptr) << c.messages;
        const ct_type_entry* ints = named_type(c, "Ints");
        const ct_type_entry* array = named_type(c, "IntArray");
        const ct_type_entry* flags = named_type(c, "Flags");
        const ct_type_entry* boxed = named_type(c, "Boxed");
        ASSERT_NE(ints, nullptr);
        ASSERT_NE(array, nullptr);
        ASSERT_NE(flags, nullptr);
        ASSERT_NE(boxed, nullptr);
        EXPECT_EQ(ints->kind, uint32_t(K_SEQUENCE_OF_LINKED));
        EXPECT_EQ(array->kind, r.array);
        EXPECT_EQ(flags->kind, r.flags);
        EXPECT_EQ(c.table->type_table[field(c, boxed->first_index).type_index].kind, r.pair);
    }
}

} // namespace
