// Value-text records of generated types: PI-OR-COMMENT texts, USE-ORDER tables (dropped
// for the natural order, unordered numbers for attributes), type-identification tables,
// USE-NIL and ANY-ATTRIBUTES positions, and records shared when equal; wildcard lists
// and their safety.
#include "compiler/encoding/xml_name_rules.h"

#include <string>
#include <vector>

#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/tests/exer_model_fixture.h"
#include "compiler/encoding/xer_pool.h"
#include "compiler/encoding/xml_names.h"

namespace {

class XmlNameRules : public exer_model_test {
protected:
    // A SEQUENCE whose first component is the USE-ORDER list over an enumeration of the
    // items, followed by the components.
    gen_type* use_order_sequence(std::vector<std::pair<const char*, int64_t>> items,
                                 std::vector<std::pair<const char*, gen_type*>> components) {
        gen_type* enumeration = make_type(GK_ENUMERATED, FORM_ENUMERATED);
        give_items(enumeration, items);
        gen_type* seq = make_type(GK_SEQUENCE, FORM_SEQUENCE);
        components.insert(components.begin(), {"order", make_list(GK_SEQUENCE_OF_LINKED, enumeration)});
        give_fields(seq, components);
        give_kinds(seq, {INSTRUCTION_USE_ORDER});
        return seq;
    }
    exer_type_record record_{};
};

// A set of NAME and TEXT items in the order given, each with its keyword and qualifier.
struct name_item_spec {
    uint32_t kind;
    uint32_t keyword;
    const char* qualifier; // none: the item applies to the type itself
};
instruction_set* name_set(std::vector<name_item_spec> specs) {
    instruction_set* set = new_instruction_set();
    instruction_item** tail = &set->items;
    for (const auto& spec : specs) {
        auto* i = new_record<encoding_instruction>();
        i->kind = spec.kind;
        i->a.number = spec.keyword;
        if (spec.kind == INSTRUCTION_TEXT) i->b.number = 1; // AS
        auto* item = new_record<instruction_item>();
        item->instruction = i;
        if (spec.qualifier) {
            item->qualifiers = new_record<name_cell>();
            item->qualifiers->name = intern_name(spec.qualifier);
        }
        *tail = item;
        tail = &item->next;
        set->kinds |= instruction_kind_bit(spec.kind);
    }
    return set;
}

TEST_F(XmlNameRules, NameItemsComeBeforeTextItemsWhateverTheirOrder) {
    // Items of a set are kept in descending kind order: TEXT (12) before NAME (9).
    instruction_set* set = name_set({{INSTRUCTION_TEXT, NEW_NAME_UPPERCASED, "blue"},
                                     {INSTRUCTION_NAME, NEW_NAME_CAPITALIZED, "red"},
                                     {INSTRUCTION_NAME, NEW_NAME_UPPERCASED, nullptr}});
    EXPECT_STREQ(exer_apply_name(set, "red", true), "Red");
    EXPECT_STREQ(exer_apply_name(set, "blue", true), "BLUE");
    EXPECT_STREQ(exer_apply_name(set, "green", true), "green");
    EXPECT_STREQ(exer_apply_name(set, "colour", false), "COLOUR"); // the type's own NAME
    EXPECT_STREQ(exer_apply_name(nullptr, "x", false), "x");
}

TEST_F(XmlNameRules, TwoItemsForOneNameAreAnInternalError) {
    instruction_set* set = name_set({{INSTRUCTION_TEXT, NEW_NAME_UPPERCASED, "red"},
                                     {INSTRUCTION_NAME, NEW_NAME_CAPITALIZED, "red"}});
    EXPECT_EXER_INTERNAL_ERROR(exer_apply_name(set, "red", true));
}

TEST_F(XmlNameRules, TheNaturalOrderNeedsNoTable) {
    gen_type* seq = use_order_sequence({{"a", 0}, {"b", 1}}, {{"a", make_type(GK_INTEGER)}, {"b", make_type(GK_BOOLEAN)}});
    EXPECT_EQ(exer_value_texts_of(seq, &record_), nullptr);
}

TEST_F(XmlNameRules, AnotherOrderKeepsTheNumbersOfTheComponents) {
    gen_type* seq = use_order_sequence({{"b", 0}, {"a", 1}}, {{"a", make_type(GK_INTEGER)}, {"b", make_type(GK_BOOLEAN)}});
    exer_value_texts* texts = exer_value_texts_of(seq, &record_);
    ASSERT_NE(texts, nullptr);
    ASSERT_EQ(texts->variant, EXER_TEXTS_USE_ORDER);
    auto* table = static_cast<exer_use_order_table*>(texts->variant_table);
    EXPECT_EQ(table->count, 2);
    EXPECT_EQ(table->position, 0);
    EXPECT_EQ(table->unordered, 2); // 0 and 1 are taken
    EXPECT_EQ(table->entries[0].number, 1);
    EXPECT_EQ(table->entries[1].number, 0);
}

TEST_F(XmlNameRules, AttributesTakeTheUnorderedNumber) {
    gen_type* attribute = make_type(GK_INTEGER);
    give_kinds(attribute, {INSTRUCTION_ATTRIBUTE});
    gen_type* seq = use_order_sequence({{"a", 0}, {"b", 2}}, {{"x", attribute}, {"a", make_type(GK_INTEGER)}, {"b", make_type(GK_BOOLEAN)}});
    exer_value_texts* texts = exer_value_texts_of(seq, &record_);
    ASSERT_NE(texts, nullptr);
    auto* table = static_cast<exer_use_order_table*>(texts->variant_table);
    EXPECT_EQ(table->unordered, 1);
    std::vector<int32_t> numbers;
    for (int i = 0; i < table->count; ++i) numbers.push_back(table->entries[i].number);
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 0, 2}));
}

TEST_F(XmlNameRules, AComponentMissingFromTheEnumerationIsAnInternalError) {
    gen_type* seq = use_order_sequence({{"a", 0}}, {{"a", make_type(GK_INTEGER)}, {"zz", make_type(GK_BOOLEAN)}});
    EXPECT_EXER_INTERNAL_ERROR(exer_value_texts_of(seq, &record_));
}

TEST_F(XmlNameRules, AUseOrderComponentThatIsNoListOfEnumerationsIsAnInternalError) {
    gen_type* seq = make_type(GK_SEQUENCE, FORM_SEQUENCE);
    give_fields(seq, {{"order", make_type(GK_INTEGER)}});
    give_kinds(seq, {INSTRUCTION_USE_ORDER});
    EXPECT_EXER_INTERNAL_ERROR(exer_value_texts_of(seq, &record_));
}

TEST_F(XmlNameRules, TypeIdentificationTablesFollowExcludedComponents) {
    gen_type* choice = make_type(GK_CHOICE, FORM_CHOICE);
    gen_type* gone = make_type(GK_INTEGER);
    gone->info->excluded_from_output = 1;
    give_fields(choice, {{"gone", gone}, {"a", make_type(GK_INTEGER)}, {"b", make_type(GK_BOOLEAN)}});
    give_kinds(choice, {INSTRUCTION_USE_TYPE});
    exer_value_texts* texts = exer_value_texts_of(choice, &record_);
    ASSERT_NE(texts, nullptr);
    ASSERT_NE(texts->type_identification, nullptr);
    EXPECT_EQ(texts->type_identification->count, 2u);
    EXPECT_EQ(texts->type_identification->entries[0].number, 1);
    EXPECT_EQ(texts->type_identification->entries[1].number, 2);
    EXPECT_EQ(record_.property_flags & EXER_HAS_FIELD_ORDER, EXER_HAS_FIELD_ORDER);
    // Without excluded components the positions agree and no table is made.
    gen_type* plain = make_type(GK_CHOICE, FORM_CHOICE);
    give_fields(plain, {{"a", make_type(GK_INTEGER)}, {"b", make_type(GK_BOOLEAN)}});
    give_kinds(plain, {INSTRUCTION_USE_TYPE});
    exer_type_record other{};
    EXPECT_EQ(exer_value_texts_of(plain, &other), nullptr);
    EXPECT_EQ(other.property_flags & EXER_HAS_FIELD_ORDER, 0u);
}

TEST_F(XmlNameRules, PiTextsNilAndWildcardPositionsAndSharing) {
    auto pi = [&](uint32_t position, const char* text) {
        encoding_instruction* i = instruction(INSTRUCTION_PI_OR_COMMENT);
        i->a.value = xer_string_value(text);
        i->b.number = position;
        return i;
    };
    gen_type* a = make_type(GK_INTEGER);
    give_instructions(a, {pi(PI_BEFORE_TAG, "<!--x-->"), pi(PI_AFTER_VALUE, "<?p?>")});
    gen_type* b = make_type(GK_BOOLEAN);
    give_instructions(b, {pi(PI_BEFORE_TAG, "<!--x-->"), pi(PI_AFTER_VALUE, "<?p?>")});
    exer_value_texts* ta = exer_value_texts_of(a, &record_);
    ASSERT_NE(ta, nullptr);
    EXPECT_STREQ(ta->pi_texts[EXER_PI_BEFORE_TAG], "<!--x-->");
    EXPECT_STREQ(ta->pi_texts[EXER_PI_AFTER_VALUE], "<?p?>");
    EXPECT_EQ(ta->pi_texts[EXER_PI_AFTER_TAG], nullptr);
    exer_type_record other{};
    EXPECT_EQ(exer_value_texts_of(b, &other), ta); // equal records are stored once
    gen_type* nil = make_type(GK_SEQUENCE, FORM_SEQUENCE);
    gen_type* wildcard = make_list(GK_SEQUENCE_OF_UNBOUNDED, make_type(GK_CHAR_STRING_UNBOUNDED, FORM_STRING));
    give_kinds(wildcard, {INSTRUCTION_ANY_ATTRIBUTES});
    gen_type* attribute = make_type(GK_INTEGER);
    give_kinds(attribute, {INSTRUCTION_ATTRIBUTE});
    give_fields(nil, {{"attrs", wildcard}, {"id", attribute}, {"value", make_type(GK_INTEGER)}});
    field(nil, 1)->flags |= GEN_FIELD_OPTIONAL;
    field(nil, 2)->flags |= GEN_FIELD_OPTIONAL;
    give_kinds(nil, {INSTRUCTION_USE_NIL});
    exer_type_record nil_record{};
    exer_value_texts* tn = exer_value_texts_of(nil, &nil_record);
    ASSERT_NE(tn, nullptr);
    EXPECT_EQ(tn->nil_position, 2); // the first optional component that is not an attribute
    EXPECT_EQ(tn->any_attributes_position, 0);
    EXPECT_EQ(exer_value_texts_of(make_type(GK_INTEGER), &other), nullptr);
}

TEST_F(XmlNameRules, WildcardListsAndTheirSafety) {
    gen_type* any = make_type(GK_CHAR_STRING_UNBOUNDED, FORM_STRING);
    encoding_instruction* i = instruction(INSTRUCTION_ANY_ELEMENT);
    auto* w = new_record<wildcard_restriction>();
    auto* first = new_record<uri_cell>();
    first->uri = xer_string_value("urn:one");
    auto* absent = new_record<uri_cell>();
    absent->absent = 1;
    first->next = absent;
    w->except = first;
    i->a.wildcard = w;
    give_instructions(any, {i});
    exer_wildcard_list* list = exer_wildcard_list_of(any);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->except, 1);
    ASSERT_EQ(list->lookup->form, EXER_LOOKUP_LINEAR);
    auto* entries = static_cast<exer_lookup_list*>(list->lookup->table);
    ASSERT_EQ(entries->count, 2u);
    EXPECT_STREQ(entries->entries[0].name, "urn:one");
    EXPECT_EQ(entries->entries[1].name, nullptr);
    // The named URI was entered as a provisional namespace.
    exer_namespace_entry* e = exer_namespace_entry_for(nullptr, nullptr, "urn:one", 0, 0);
    EXPECT_EQ(e->flags, 0); // a provisional entry takes the new flags
    // Safety: an EXCEPT list that names every namespace in use (and the absent one).
    EXPECT_TRUE(exer_wildcard_is_safe(nullptr, first, true));
    exer_namespace_entry_for("t", "t", "urn:two", 0, 0);
    EXPECT_FALSE(exer_wildcard_is_safe(nullptr, first, true)); // urn:two is not excepted
    auto* from = new_record<uri_cell>();
    from->uri = xer_string_value("urn:elsewhere");
    EXPECT_TRUE(exer_wildcard_is_safe(from, nullptr, true));
    from->uri = xer_string_value("urn:two");
    EXPECT_FALSE(exer_wildcard_is_safe(from, nullptr, false));
    // Without a namespace restriction there is no list.
    gen_type* open = make_type(GK_CHAR_STRING_UNBOUNDED, FORM_STRING);
    give_kinds(open, {INSTRUCTION_ANY_ELEMENT});
    EXPECT_EQ(exer_wildcard_list_of(open), nullptr);
}

} // namespace
