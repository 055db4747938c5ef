// The records of XER encoding instructions: kind bits and names, the operations on
// instruction sets and qualifier sets, equality of sets, the namespace registry, the
// place suffixes of messages and the target index.
#include <gtest/gtest.h>

#include <string>

#include "compiler/ast/name_table.h"
#include "compiler/basic/heap.h"
#include "compiler/encoding/exer_keywords.h"
#include "compiler/encoding/encoding_prefixes.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/parse/tests/parse_fixture.h"

namespace {

class InstructionModelTest : public ParseTest {
protected:
    void SetUp() override {
        ParseTest::SetUp();
        exer_keywords_init();
    }

    static encoding_instruction* instruction(uint32_t kind, int32_t line = 0, uint32_t flags = 0) {
        auto* i = new_record<encoding_instruction>();
        i->kind = kind;
        i->line = line;
        i->flags = flags;
        return i;
    }
    static encoding_instruction* name_instruction(const char* new_name) {
        encoding_instruction* i = instruction(INSTRUCTION_NAME);
        i->b.value = new_name != nullptr ? xer_string_value(new_name) : nullptr;
        return i;
    }
    // Appends an item (qualified by the names, when given) and sets its kind bit.
    static instruction_item* add(instruction_set* set, encoding_instruction* i, std::initializer_list<const char*> q = {}) {
        auto* item = new_record<instruction_item>();
        item->instruction = i;
        for (const char* name : q)
            name_set_add(&item->qualifiers, intern_name(name));
        instruction_item** tail = &set->items;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        *tail = item;
        set->kinds |= instruction_kind_bit(i->kind);
        return item;
    }
    static namespace_spec* ns(const char* uri, const char* prefix) {
        auto* spec = new_record<namespace_spec>();
        spec->uri = xer_string_value(uri);
        spec->prefix = prefix != nullptr ? xer_string_value(prefix) : nullptr;
        return spec;
    }
};

TEST_F(InstructionModelTest, KindCodesHaveTheirBitsAndKeywords) {
    const struct {
        uint32_t code;
        uint32_t bit;
        const char* keyword;
    } rows[] = {
        {0, 0x1, "ANY-ATTRIBUTES"}, {5, 0x20, "DEFAULT-FOR-EMPTY"}, {9, 0x200, "NAME"}, {13, 0x2000, "UNTAGGED"},
        {16, 0x10000, "USE-ORDER"}, {20, 0x100000, "WHITESPACE"},    {21, 0, nullptr}, {99, 0, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(instruction_kind_bit(row.code), row.bit);
        if (row.keyword == nullptr)
            EXPECT_EQ(instruction_kind_keyword(row.code), nullptr);
        else
            EXPECT_STREQ(instruction_kind_keyword(row.code), row.keyword);
    }
    EXPECT_STREQ(instruction_name(instruction(INSTRUCTION_UNTAGGED)), "UNTAGGED");
    EXPECT_STREQ(instruction_name(instruction(INSTRUCTION_UNTAGGED, 0,
                                              INSTRUCTION_FLAG_NEGATING | INSTRUCTION_FLAG_ELEMENT)),
                 "ELEMENT");
    EXPECT_EQ(instruction_name(instruction(21)), nullptr);
}

TEST_F(InstructionModelTest, KeywordWordsAreClassified) {
    EXPECT_EQ(instruction_kind_of_word(intern_name("ELEMENT")), int32_t(INSTRUCTION_UNTAGGED));
    EXPECT_EQ(instruction_kind_of_word(intern_name("DECIMAL")), int32_t(INSTRUCTION_DECIMAL));
    EXPECT_EQ(instruction_kind_of_word(intern_name("NOT")), -1);
    EXPECT_TRUE(is_instruction_keyword(intern_name("NOT")));
    EXPECT_TRUE(is_extended_xer_keyword(intern_name("PREFIX")));
    EXPECT_FALSE(is_extended_xer_keyword(intern_name("COLLAPSE")));
    EXPECT_FALSE(is_extended_xer_keyword(intern_name("Person")));
    EXPECT_TRUE(has_no_lowercase(intern_name("XER")));
    EXPECT_FALSE(has_no_lowercase(intern_name("Xer")));
    EXPECT_EQ(encoding_reference_kind(encoding_reference_of(intern_name("XER"))), ENCODING_REFERENCE_XER);
    EXPECT_EQ(encoding_reference_kind(encoding_reference_of(intern_name("TAG"))), ENCODING_REFERENCE_TAG);
    pair_record* per = encoding_reference_of(intern_name("PER"));
    EXPECT_EQ(encoding_reference_kind(per), ENCODING_REFERENCE_UNKNOWN);
    EXPECT_EQ(encoding_reference_of(intern_name("PER")), per); // bound once, found again
}

TEST_F(InstructionModelTest, SetOperationsFindCopyAndRemoveByKind) {
    instruction_set* set = new_instruction_set();
    set->flags = SET_MODIFIED_ENCODINGS | SET_USE_QNAME_COMPONENT | SET_CHECK_DONE;
    encoding_instruction* name_type = name_instruction("n");
    encoding_instruction* name_value = name_instruction("v");
    encoding_instruction* attribute = instruction(INSTRUCTION_ATTRIBUTE);
    add(set, name_value, {"red"});
    add(set, name_type);
    add(set, attribute);

    EXPECT_EQ(xer_instruction_value(set, INSTRUCTION_NAME), name_value);
    EXPECT_EQ(encinstr_find_active(set, nullptr, INSTRUCTION_NAME)->instruction, name_type);
    instruction_item* first = xer_find_instruction(set, nullptr, INSTRUCTION_NAME);
    EXPECT_EQ(xer_find_instruction(set, first, INSTRUCTION_NAME)->instruction, name_type);
    encoding_instruction* a = nullptr;
    encoding_instruction* b = nullptr;
    EXPECT_TRUE(both_kinds_present(set, INSTRUCTION_ATTRIBUTE, INSTRUCTION_NAME, &a, &b));
    EXPECT_EQ(a, attribute);
    EXPECT_FALSE(both_kinds_present(set, INSTRUCTION_ATTRIBUTE, INSTRUCTION_LIST, &a, &b));

    instruction_set* copy = copy_instruction_set(set, true);
    EXPECT_EQ(copy->flags, SET_MODIFIED_ENCODINGS | SET_CHECK_DONE); // the USE-QNAME component bit stays behind
    EXPECT_EQ(copy->kinds, set->kinds);
    EXPECT_EQ(encinstr_find_active(copy, nullptr, INSTRUCTION_NAME), nullptr); // unqualified NAME left out
    ASSERT_NE(xer_find_instruction(copy, nullptr, INSTRUCTION_NAME), nullptr);
    EXPECT_NE(xer_find_instruction(copy, nullptr, INSTRUCTION_NAME)->qualifiers, first->qualifiers); // copied

    remove_kind(set, INSTRUCTION_NAME);
    EXPECT_FALSE(set_has(set, INSTRUCTION_NAME));
    EXPECT_EQ(find_item_of_kind(set->items, INSTRUCTION_NAME), nullptr);
    EXPECT_TRUE(set_has(set, INSTRUCTION_ATTRIBUTE));
    EXPECT_EQ(copy_instruction_set(nullptr, false), nullptr);
    EXPECT_EQ(xer_instruction_value(nullptr, INSTRUCTION_NAME), nullptr);
}

TEST_F(InstructionModelTest, QualifierSetsAddOnceAndRemove) {
    name_cell* set = nullptr;
    name_set_add(&set, intern_name("a"));
    name_set_add(&set, intern_name("b"));
    name_set_add(&set, intern_name("a"));
    EXPECT_EQ(set->name, intern_name("b"));
    EXPECT_EQ(set->next->name, intern_name("a"));
    EXPECT_EQ(set->next->next, nullptr);
    name_set_remove(&set, intern_name("b"));
    EXPECT_TRUE(name_set_contains(set, intern_name("a")));
    EXPECT_FALSE(name_set_contains(set, intern_name("b")));
    name_set_free(set);
}

TEST_F(InstructionModelTest, InstructionsCompareByKindAndParameters) {
    EXPECT_TRUE(instructions_equal(name_instruction("x"), name_instruction("x")));
    EXPECT_FALSE(instructions_equal(name_instruction("x"), name_instruction("y")));
    EXPECT_FALSE(instructions_equal(name_instruction("x"), name_instruction(nullptr)));
    EXPECT_FALSE(instructions_equal(instruction(INSTRUCTION_ANY_ELEMENT), instruction(INSTRUCTION_ANY_ELEMENT)));
    EXPECT_TRUE(instructions_equal(instruction(INSTRUCTION_BASE64), instruction(INSTRUCTION_BASE64)));
    EXPECT_FALSE(instructions_equal(instruction(INSTRUCTION_UNTAGGED),
                                    instruction(INSTRUCTION_UNTAGGED, 0, INSTRUCTION_FLAG_NEGATING)));
    EXPECT_FALSE(instructions_equal(
        instruction(INSTRUCTION_UNTAGGED, 0, INSTRUCTION_FLAG_NEGATING),
        instruction(INSTRUCTION_UNTAGGED, 0, INSTRUCTION_FLAG_NEGATING | INSTRUCTION_FLAG_ELEMENT)));
    encoding_instruction* replace = instruction(INSTRUCTION_WHITESPACE);
    encoding_instruction* collapse = instruction(INSTRUCTION_WHITESPACE);
    collapse->a.number = WHITESPACE_COLLAPSE;
    EXPECT_FALSE(instructions_equal(replace, collapse));
    encoding_instruction* n1 = instruction(INSTRUCTION_NAMESPACE);
    encoding_instruction* n2 = instruction(INSTRUCTION_NAMESPACE);
    n1->a.name_space = ns("urn:a", "p");
    n2->a.name_space = ns("urn:a", "p");
    EXPECT_TRUE(instructions_equal(n1, n2));
    n2->a.name_space = ns("urn:a", "q");
    EXPECT_FALSE(instructions_equal(n1, n2));
}

TEST_F(InstructionModelTest, StrictSetEqualityWantsTheSameQualifierSetObjects) {
    encoding_instruction* text = name_instruction("x");
    instruction_set* a = new_instruction_set();
    instruction_set* b = new_instruction_set();
    add(a, text, {"red"});
    add(b, text, {"red"});
    EXPECT_FALSE(instruction_sets_equal(a, b, true));
    EXPECT_TRUE(instruction_sets_equal(a, b, false));
    b->items->qualifiers = a->items->qualifiers;
    EXPECT_TRUE(instruction_sets_equal(a, b, true));
    b->flags |= SET_MODIFIED_ENCODINGS;
    EXPECT_FALSE(instruction_sets_equal(a, b, false));
    EXPECT_TRUE(instruction_sets_equal(nullptr, new_instruction_set(), true));
    EXPECT_FALSE(instruction_sets_equal(nullptr, a, true));
}

TEST_F(InstructionModelTest, NamespaceRegistryResolvesPrefixConflicts) {
    namespace_registry_start(ns("urn:oid:2.1.5.2.0.1", "asn1"));
    namespace_spec* first = register_namespace(ns("urn:a", "p"));
    EXPECT_EQ(xer_string_text(first->prefix), "p");
    namespace_spec* again = register_namespace(ns("urn:a", "p"));
    EXPECT_EQ(again, first);
    namespace_spec* unprefixed = register_namespace(ns("urn:a", nullptr));
    EXPECT_EQ(unprefixed, first); // same URI, no prefix: the prefixed entry represents it
    EXPECT_EQ(message_ids(), "");
    namespace_spec* other = register_namespace(ns("urn:b", "p"));
    EXPECT_EQ(xer_string_text(other->prefix), "p1");
    EXPECT_EQ(message_ids(), "C1015W");
    namespace_spec* third = register_namespace(ns("urn:c", "p"));
    EXPECT_EQ(xer_string_text(third->prefix), "p2");
    EXPECT_EQ(xer_string_text(unique_prefix(xer_string_value("ns"))), "ns1");
}

TEST_F(InstructionModelTest, PlaceSuffixesNameOtherLines) {
    encoding_instruction* here = instruction(INSTRUCTION_NAME, 7);
    encoding_instruction* there = instruction(INSTRUCTION_NAME, 12);
    EXPECT_EQ(instruction_location(here, 7), "");
    EXPECT_EQ(instruction_location(instruction(INSTRUCTION_NAME, 0), 7), "");
    EXPECT_EQ(instruction_location(there, 7), " (line 12)");
    EXPECT_EQ(instruction_location_relative(here, instruction(INSTRUCTION_LIST, 7), 3), "");
    EXPECT_EQ(instruction_location_relative(here, there, 3), " (line 12)");
    EXPECT_EQ(instruction_location_relative(here, there, 12), "");
    EXPECT_EQ(component_label(intern_name("field"), 2), "field");
    EXPECT_EQ(component_label(nullptr, 3), "#3");
}

TEST_F(InstructionModelTest, TargetIndexHasAnOddBucketCountAndKeylessTargetsEverywhere) {
    auto* section = new_record<encoding_control_section>();
    auto* all = new_record<encoding_target>();
    all->form = TARGET_BUILT_IN;
    encoding_instruction* i = instruction(INSTRUCTION_ATTRIBUTE);
    i->targets = new_record<target_cell>();
    i->targets->target = all;
    section->instructions = new_record<instruction_cell>();
    section->instructions->instruction = i;
    build_target_index(section, 1);
    EXPECT_EQ(section->index, nullptr); // one typereference: no index
    build_target_index(section, 4);
    ASSERT_NE(section->index, nullptr);
    EXPECT_EQ(section->index->bucket_count, 5u);
    for (const char* key : {"A", "B", "Person"}) {
        index_cell* bucket = target_index_bucket(section, intern_name(key));
        ASSERT_NE(bucket, nullptr) << key;
        EXPECT_EQ(bucket->target, all);
    }
    free_target_index(section);
    EXPECT_EQ(section->index, nullptr);
}

} // namespace
