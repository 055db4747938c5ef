// The C layout of hand-built generated types under the in-process LLP64 target
// (pointer 8 bytes aligned on 8, int and long 4): structure offsets and sizes, CHOICE
// selectors and unions, length-and-pointer forms, lists, open types, ENUMERATED sizes,
// and the implementation-limit and 64K messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/codegen/c_layout.h"
#include "compiler/codegen/tests/model_builders.h"
#include "compiler/codegen/tests/model_test_fixture.h"

using namespace model_testing;

namespace {

class CLayoutTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        target_sizes_init();
    }
    void TearDown() override {
        current_target = nullptr;
        ModelTest::TearDown();
    }
    // Lays out the types, in this order, as the align phase does; each type carries its
    // list position as its order, as the sort phase leaves it, unless `numbered` is false.
    codegen_model* lay_out(std::initializer_list<gen_type*> types, bool numbered = true) {
        slot_vector* v = slot_vector_new(int32_t(types.size()));
        int32_t i = 0;
        for (gen_type* t : types) {
            if (numbered) t->order = i;
            v->slots[i++] = t;
        }
        codegen_model* model = codegen_model_new(v, slot_list_new(0), 0);
        align_phase(model, current_target);
        return model;
    }
    static gen_type* scalar(int32_t kind, int32_t c_size) {
        gen_type* g = gen(kind);
        g->c_size = c_size;
        g->int_size = uint16_t(c_size);
        return g;
    }
    static gen_type* boolean() { return scalar(GK_BOOLEAN, 1); }
    static gen_type* integer() { return scalar(GK_INTEGER, 4); }
    static gen_type* with_length(int32_t kind, int32_t int_size, int32_t bound = -1) {
        gen_type* g = gen(kind);
        g->int_size = uint16_t(int_size);
        g->bound = bound;
        return g;
    }
    static gen_type* list(int32_t kind, gen_type* element, int32_t int_size, int32_t bound) {
        gen_type* g = with_length(kind, int_size, bound);
        g->detail = element;
        return g;
    }
    static structure_info* fields_of(gen_type* g) { return static_cast<structure_info*>(g->detail); }
};

TEST_F(CLayoutTest, SequenceOfBooleanAndIntegerPlacesTheIntegerOnFour) {
    gen_type* b = boolean();
    gen_type* i = integer();
    gen_type* seq = structure(GK_SEQUENCE, {{"a", b, 0, 1}, {"b", i, 0, 1}});
    lay_out({b, i, seq});
    EXPECT_EQ(fields_of(seq)->fields[0].offset, 0);
    EXPECT_EQ(fields_of(seq)->fields[1].offset, 4);
    EXPECT_EQ(seq->c_size, 8);
    EXPECT_EQ(ids(), "");
}

TEST_F(CLayoutTest, ChoiceOfBooleanAndIntegerPutsTheUnionBehindAFourByteSelector) {
    gen_type* b = boolean();
    gen_type* i = integer();
    gen_type* choice = structure(GK_CHOICE, {{"a", b, 0, 1}, {"b", i, 0, 1}});
    choice->int_size = 4;
    lay_out({b, i, choice});
    EXPECT_EQ(choice->data_offset, 4);
    EXPECT_EQ(fields_of(choice)->fields[0].offset, 4);
    EXPECT_EQ(fields_of(choice)->fields[1].offset, 4);
    EXPECT_EQ(choice->c_size, 8);
}

TEST_F(CLayoutTest, PointerHoldingRecordsGrowWithEightBytePointers) {
    // OCTET STRING UNBOUNDED {unsigned int length; pointer}: data at 8, size 16.
    gen_type* octets = with_length(GK_OCTET_STRING_UNBOUNDED, 4);
    gen_type* b = boolean();
    gen_type* seq = structure(GK_SEQUENCE, {{"a", b, 0, 1}, {"s", octets, 0, 1}});
    // A component held by pointer takes a pointer's size and alignment.
    gen_type* pointed = integer();
    pointed->by_pointer = 1;
    gen_type* holder = structure(GK_SEQUENCE, {{"a", boolean(), 0, 1}, {"p", pointed, 0, 1}});
    lay_out({octets, b, seq, fields_of(holder)->fields[0].type, pointed, holder});
    EXPECT_EQ(octets->data_offset, 8);
    EXPECT_EQ(octets->c_size, 16);
    EXPECT_EQ(fields_of(seq)->fields[1].offset, 8);
    EXPECT_EQ(seq->c_size, 24);
    EXPECT_EQ(fields_of(holder)->fields[1].offset, 8);
    EXPECT_EQ(holder->c_size, 16);
}

TEST_F(CLayoutTest, PresenceMaskComesFirst) {
    gen_type* i = integer();
    gen_type* seq = structure(GK_SEQUENCE, {{"a", boolean(), GEN_FIELD_OPTIONAL, 1}, {"b", i, 0, 1}});
    seq->int_size = 1; // a one-byte presence mask
    lay_out({fields_of(seq)->fields[0].type, i, seq});
    EXPECT_EQ(fields_of(seq)->fields[0].offset, 1);
    EXPECT_EQ(fields_of(seq)->fields[1].offset, 4);
    EXPECT_EQ(seq->c_size, 8);
}

TEST_F(CLayoutTest, RemovedComponentsHaveNoOffsetAndAnAllRemovedStructureHasSizeOne) {
    gen_type* gone = integer();
    gone->info->directives[1] |= DIR2_REMOVE;
    gen_type* seq = structure(GK_SEQUENCE, {{"a", gone, 0, 1}});
    lay_out({gone, seq});
    EXPECT_EQ(fields_of(seq)->fields[0].offset, -1);
    EXPECT_EQ(seq->c_size, 1);
}

TEST_F(CLayoutTest, ScalarsTakeTheAlignmentOfTheirCType) {
    struct row {
        int32_t kind;
        int32_t c_size;
        int32_t expected_size;
        int32_t expected_offset_after_char; // offset of the scalar behind a BOOLEAN
    };
    const row rows[] = {
        {GK_INTEGER, 2, 2, 2},
        {GK_INTEGER, 8, 8, 8}, // long long: aligned on 8
        {GK_INTEGER_UNSIGNED, 1, 1, 1},
        {GK_REAL, 8, 8, 8},    // double
        {GK_NULL, 1, 1, 1},
    };
    for (const row& r : rows) {
        gen_type* s = scalar(r.kind, r.c_size);
        gen_type* seq = structure(GK_SEQUENCE, {{"a", boolean(), 0, 1}, {"b", s, 0, 1}});
        lay_out({fields_of(seq)->fields[0].type, s, seq});
        EXPECT_EQ(s->c_size, r.expected_size) << r.kind << "/" << r.c_size;
        EXPECT_EQ(fields_of(seq)->fields[1].offset, r.expected_offset_after_char) << r.kind << "/" << r.c_size;
    }
}

TEST_F(CLayoutTest, FloatRealIsAlignedAsFloat) {
    gen_type* f = scalar(GK_REAL, 4); // int_size FLOATSIZE
    gen_type* seq = structure(GK_SEQUENCE, {{"a", boolean(), 0, 1}, {"f", f, 0, 1}});
    lay_out({fields_of(seq)->fields[0].type, f, seq});
    EXPECT_EQ(fields_of(seq)->fields[1].offset, 4);
    EXPECT_EQ(seq->c_size, 8);
}

TEST_F(CLayoutTest, EnumeratedIsSizedByTheEnumerationSizes) {
    gen_type* e = gen(GK_ENUMERATED);
    e->value_size = 1;
    lay_out({e});
    EXPECT_EQ(e->c_size, 4);
    EXPECT_EQ(e->int_size, 4);
    EXPECT_EQ(ids(), "");
}

TEST_F(CLayoutTest, EnumeratedWithoutAUsableSizeIsC0096E) {
    target_set_size(TARGET_CHAR_ENUM_SIZE, 0);
    gen_type* e = gen(GK_ENUMERATED);
    e->value_size = 1;
    lay_out({e});
    EXPECT_EQ(ids(), "C0096E");
}

TEST_F(CLayoutTest, OpenTypeHoldsIntLongAndTwoPointers) {
    gen_type* open = gen(GK_OPEN_TYPE);
    gen_type* handle = gen(GK_OPEN_TYPE_OBJHANDLE);
    lay_out({open, handle});
    // int 0, the {long, pointer} pair at 8 (long 8, pointer 16), decoded pointer 24: the
    // run-time's open-type record.
    EXPECT_EQ(open->c_size, 32);
    EXPECT_EQ(handle->c_size, 40); // then long 32, short 36, rounded to 8
}

// Under -extendopentype the user field follows: at 32 of the standard record, at 40 of the
// object-handle record (behind its long and short), the run-time's VyrOpenTypeWithUser and
// VyrObjectHandleOpenType.
TEST_F(CLayoutTest, ExtendedOpenTypesEndWithTheRunTimesUserField) {
    set_flag(flag::extendopentype, true);
    gen_type* open = gen(GK_OPEN_TYPE);
    gen_type* handle = gen(GK_OPEN_TYPE_OBJHANDLE);
    lay_out({open, handle});
    set_flag(flag::extendopentype, false);
    EXPECT_EQ(open->c_size, 40);
    EXPECT_EQ(handle->c_size, 48);
}

TEST_F(CLayoutTest, ListForms) {
    gen_type* i = integer();
    gen_type* array = list(GK_SEQUENCE_OF_ARRAY, i, 2, 10);
    gen_type* unbounded = list(GK_SEQUENCE_OF_UNBOUNDED, i, 4, -1);
    gen_type* linked = list(GK_SEQUENCE_OF_LINKED, i, 0, -1);
    gen_type* plus = list(GK_SEQUENCE_OF_DLINKED_PLUS, i, 4, -1);
    codegen_model* model = lay_out({i, array, unbounded, linked, plus});
    // ARRAY: count at 0, elements from 4 with stride 4.
    EXPECT_EQ(array->data_offset, 4);
    EXPECT_EQ(array->count, 4);
    EXPECT_EQ(array->c_size, 44);
    // UNBOUNDED: count, then the pointer on 8.
    EXPECT_EQ(unbounded->data_offset, 8);
    EXPECT_EQ(unbounded->c_size, 16);
    EXPECT_EQ(unbounded->count, 4);
    // LINKED: a pointer to nodes {next; value}.
    EXPECT_EQ(linked->c_size, 8);
    EXPECT_EQ(linked->data_offset, 8);
    EXPECT_EQ(linked->count, 8);
    // DLINKED-PLUS: nodes {next; prev; value}, header {first; last; count}.
    EXPECT_EQ(plus->data_offset, 16);
    EXPECT_EQ(model->dlinked_plus_offset, 16);
    EXPECT_EQ(plus->c_size, 24);
}

TEST_F(CLayoutTest, TimeStructureAndMixedReal) {
    gen_type* utc = gen(GK_UTC_TIME);
    gen_type* mixed = gen(GK_REAL_MIXED);
    lay_out({utc, mixed});
    EXPECT_EQ(utc->c_size, 18); // 1 + 7 * 2 + 2, rounded to 2
    EXPECT_EQ(mixed->int_size, 4);
    EXPECT_EQ(mixed->data_offset, 8);
    EXPECT_EQ(mixed->c_size, 16);
}

TEST_F(CLayoutTest, LengthAndInlineBytes) {
    gen_type* varying = with_length(GK_OCTET_STRING_VARYING, 2, 10);
    gen_type* bits = with_length(GK_BIT_STRING_VARYING, 2, 20);
    lay_out({varying, bits});
    EXPECT_EQ(varying->data_offset, 2);
    EXPECT_EQ(varying->c_size, 12);
    EXPECT_NE(varying->flags & GEN_TYPE_INLINE_BYTES, 0u);
    EXPECT_EQ(bits->c_size, 6); // 2 + 3 bytes, rounded to 2
}

TEST_F(CLayoutTest, LargeArrayWarnsC0470WOnce) {
    gen_type* i = integer();
    gen_type* array = list(GK_SEQUENCE_OF_ARRAY, i, 2, 20000);
    lay_out({i, array});
    EXPECT_EQ(array->c_size, 80004);
    EXPECT_EQ(ids(), "C0470W");
}

TEST_F(CLayoutTest, LargeInlineStringsWarn) {
    gen_type* padded = with_length(GK_CHAR_STRING_PADDED, 0, 70000);
    padded->c_size = 70000;
    gen_type* varying = with_length(GK_OCTET_STRING_VARYING, 4, 70000);
    lay_out({padded, varying});
    EXPECT_EQ(ids(), "C0474W C0470W");
    EXPECT_NE(messages().find("character string exceeds 64K"), std::string::npos);
    EXPECT_NE(messages().find("OCTET STRING exceeds 64K"), std::string::npos);
}

TEST_F(CLayoutTest, ArrayBeyondTheStructureLimitIsCutWithC0277W) {
    gen_type* i = integer();
    gen_type* array = list(GK_SEQUENCE_OF_ARRAY, i, 4, 600000000);
    lay_out({i, array});
    EXPECT_EQ(array->bound, (2147483647 - 4) / 4);
    EXPECT_EQ(ids(), "C0277W C0470W");
    EXPECT_NE(messages().find("set to 536870910 from 600000000"), std::string::npos);
}

TEST_F(CLayoutTest, StructureSizeLimitNamesTheFirstComponentThatCrossesIt) {
    ASSERT_TRUE(target_set_max_size_t(100));
    std::vector<gen_type*> ints;
    gen_type* seq = structure(GK_SEQUENCE, {});
    structure_info* s = fields_of(seq);
    s->field_count = 30;
    s->fields = gen_field_array_new(30);
    for (int32_t k = 0; k < 30; ++k) {
        ints.push_back(integer());
        s->fields[k].type = ints.back();
        s->fields[k].number = k;
        s->fields[k].name = k == 25 ? "z" : nullptr;
        s->fields[k].flags = k == 25 ? 0u : uint32_t(GEN_FIELD_UNNAMED);
    }
    slot_vector* v = slot_vector_new(31);
    for (int32_t k = 0; k < 30; ++k)
        v->slots[k] = ints[size_t(k)];
    v->slots[30] = seq;
    align_phase(codegen_model_new(v, slot_list_new(0), 0), current_target);
    EXPECT_EQ(ids(), "C0276E");
    EXPECT_NE(messages().find("at element 'z'"), std::string::npos);
}

TEST_F(CLayoutTest, UnnamedComponentIsNamedByItsPosition) {
    ASSERT_TRUE(target_set_max_size_t(6));
    gen_type* a = integer();
    gen_type* b = integer();
    gen_type* seq = structure(GK_SEQUENCE, {{nullptr, a, GEN_FIELD_UNNAMED, 1}, {nullptr, b, GEN_FIELD_UNNAMED, 1}});
    lay_out({a, b, seq});
    EXPECT_NE(messages().find("at element #2 in SET"), std::string::npos);
}

// A structure listed before the type of one of its components sees that type's alignment
// only in the second pass; a list and its element that are not listed are laid out inside
// the structure's turn. The types found by their list positions and the types found
// without them (orders not set) get the same layout.
TEST_F(CLayoutTest, LaterListedComponentTypesAndUnlistedListsLayOutAlikeWithAndWithoutPositions) {
    for (bool numbered : {true, false}) {
        SCOPED_TRACE(numbered ? "numbered" : "not numbered");
        gen_type* b = boolean();
        gen_type* array = list(GK_SEQUENCE_OF_ARRAY, integer(), 2, 2); // neither listed
        gen_type* inner = structure(GK_SEQUENCE, {{"a", b, 0, 1}, {"b", array, 0, 1}});
        gen_type* outer = structure(GK_SEQUENCE, {{"x", b, 0, 1}, {"s", inner, 0, 1}});
        lay_out({inner, b, outer}, numbered);
        // The array: count (2 bytes), elements from 4, two of stride 4.
        EXPECT_EQ(array->data_offset, 4);
        EXPECT_EQ(array->count, 4);
        EXPECT_EQ(array->c_size, 12);
        // inner: a at 0, the array on 4; 16 bytes, aligned on 4 once the BOOLEAN is known.
        EXPECT_EQ(fields_of(inner)->fields[0].offset, 0);
        EXPECT_EQ(fields_of(inner)->fields[1].offset, 4);
        EXPECT_EQ(inner->c_size, 16);
        // outer: x at 0, inner on 4 (the first pass took inner for pointer-aligned, 8).
        EXPECT_EQ(fields_of(outer)->fields[0].offset, 0);
        EXPECT_EQ(fields_of(outer)->fields[1].offset, 4);
        EXPECT_EQ(outer->c_size, 20);
        EXPECT_EQ(ids(), "");
    }
}

// The second pass lays out again only the types whose layout can change; these cases
// need it. A structure whose component type comes later changes, and so does a structure
// that holds it by value after it, though all of its own parts came before it.
TEST_F(CLayoutTest, ContainerOfAChangingStructureIsLaidOutAgain) {
    gen_type* b = boolean();
    gen_type* inner = structure(GK_SEQUENCE, {{"a", b, 0, 1}});
    gen_type* middle = structure(GK_SEQUENCE, {{"m", b, 0, 1}, {"n", inner, 0, 1}});
    gen_type* outer = structure(GK_SEQUENCE, {{"o", b, 0, 1}, {"p", middle, 0, 1}});
    lay_out({b, middle, inner, outer});
    EXPECT_EQ(inner->c_size, 1);
    // middle: m at 0, inner (one byte, aligned on 1) at 1; outer likewise around middle.
    EXPECT_EQ(fields_of(middle)->fields[1].offset, 1);
    EXPECT_EQ(middle->c_size, 2);
    EXPECT_EQ(fields_of(outer)->fields[1].offset, 1);
    EXPECT_EQ(outer->c_size, 3);
    EXPECT_EQ(ids(), "");
}

// A linked list whose element comes later gets the node layout of the laid-out element;
// its holder, which sees only the list's pointer, keeps its first layout.
TEST_F(CLayoutTest, LinkedListOfALaterElementGetsTheElementsNodeLayout) {
    gen_type* b = boolean();
    gen_type* element = structure(GK_SEQUENCE, {{"a", b, 0, 1}});
    gen_type* linked = list(GK_SEQUENCE_OF_LINKED, element, 4, -1);
    gen_type* holder = structure(GK_SEQUENCE, {{"x", b, 0, 1}, {"l", linked, 0, 1}});
    lay_out({b, linked, holder, element});
    // The node: the next pointer, then the one-byte element at 8; value size 8.
    EXPECT_EQ(linked->data_offset, 8);
    EXPECT_EQ(linked->count, 8);
    EXPECT_EQ(linked->c_size, 8);
    EXPECT_EQ(fields_of(holder)->fields[1].offset, 8);
    EXPECT_EQ(holder->c_size, 16);
}

// Two types that share one component array: the offsets are those of the last one laid
// out, also when only the first one had to wait for its component's type.
TEST_F(CLayoutTest, SharedComponentArrayKeepsTheOffsetsOfItsLastWriter) {
    gen_type* b = boolean();
    gen_type* owner = structure(GK_SEQUENCE, {{"a", b, GEN_FIELD_OPTIONAL, 1}});
    gen_type* sharer = gen(GK_SEQUENCE);
    sharer->detail = owner->detail; // the sharer sizes its own presence mask: one byte
    lay_out({sharer, b, owner});
    EXPECT_EQ(sharer->int_size, 1);
    EXPECT_EQ(sharer->c_size, 2);
    EXPECT_EQ(owner->c_size, 1);
    EXPECT_EQ(fields_of(owner)->fields[0].offset, 0);
}

// A type that shares another's components sizes its presence mask by the optional
// components that have offsets; one without an offset yet counts in the second pass.
TEST_F(CLayoutTest, SharedPresenceMaskCountsAComponentPlacedInTheFirstPass) {
    gen_type* b = boolean();
    gen_type* owner = structure(GK_SEQUENCE, {{"a", b, GEN_FIELD_OPTIONAL, 1, -1}});
    gen_type* sharer = gen(GK_SEQUENCE);
    sharer->detail = owner->detail;
    lay_out({b, sharer});
    EXPECT_EQ(sharer->int_size, 1);
    EXPECT_EQ(fields_of(sharer)->fields[0].offset, 1);
    EXPECT_EQ(sharer->c_size, 2);
}

TEST_F(CLayoutTest, TypeHeldByPointerTakesThePointerAlignment) {
    gen_type* b = boolean();
    b->by_pointer = 1;
    gen_type* array = list(GK_SEQUENCE_OF_ARRAY, b, 1, 2);
    lay_out({b, array});
    EXPECT_EQ(array->count, 8); // each element a pointer
    EXPECT_EQ(array->data_offset, 8);
    EXPECT_EQ(array->c_size, 24);
}

TEST_F(CLayoutTest, ContentsWrapperPutsTheDecodedPointerBehindTheEncodedPart) {
    gen_type* octets = with_length(GK_OCTET_STRING_UNBOUNDED, 4);
    gen_type* decoded = integer();
    gen_type* wrapper = structure(GK_CONTENTS_WRAPPER, {{"encoded", octets, GEN_FIELD_CONTENTS_PART, 1},
                                                       {"decoded", decoded, GEN_FIELD_CONTENTS_PART, 1}});
    lay_out({octets, decoded, wrapper});
    EXPECT_EQ(fields_of(wrapper)->fields[0].offset, 0);
    EXPECT_EQ(fields_of(wrapper)->fields[1].offset, 16);
    EXPECT_EQ(wrapper->c_size, 24);
}

TEST_F(CLayoutTest, EnumAlignmentBySize) {
    EXPECT_EQ(enum_alignment(0, 0), 1);
    EXPECT_EQ(enum_alignment(4, 0), 4);
    EXPECT_EQ(enum_alignment(1, 1), 4);
}

} // namespace

namespace {

// UALIGN 2 puts a length-and-pointer component on the power of two of its size (16).
TEST_F(CLayoutTest, PowerOfTwoOffsetsUnderUalign2) {
    ASSERT_TRUE(target_set_unaligned(2));
    gen_type* octets = with_length(GK_OCTET_STRING_UNBOUNDED, 4);
    gen_type* seq = structure(GK_SEQUENCE, {{"a", boolean(), 0, 1}, {"s", octets, 0, 1}});
    lay_out({fields_of(seq)->fields[0].type, octets, seq});
    EXPECT_EQ(fields_of(seq)->fields[1].offset, 16);
    EXPECT_EQ(seq->c_size, 32);
}

// UALIGN 3 marks a structure of one double for eight-byte alignment while the pass runs
// and clears the mark afterwards.
TEST_F(CLayoutTest, EightByteMarkIsClearedAfterThePassUnderUalign3) {
    ASSERT_TRUE(target_set_unaligned(3));
    gen_type* real = scalar(GK_REAL, 8);
    gen_type* seq = structure(GK_SEQUENCE, {{"r", real, 0, 1}});
    gen_type* outer = structure(GK_SEQUENCE, {{"a", boolean(), 0, 1}, {"s", seq, 0, 1}});
    lay_out({real, seq, fields_of(outer)->fields[0].type, outer});
    EXPECT_EQ(fields_of(outer)->fields[1].offset, 8);
    EXPECT_EQ(seq->flags2 & GEN_TYPE2_ALIGN8, 0u);
}

} // namespace
