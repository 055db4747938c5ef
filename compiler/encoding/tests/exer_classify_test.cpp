// Classifications of the E-XER analysis: value categories, type-kind names, builtin XML
// names, XML value classes, the copy test, cached tree walks, Fast Infoset classes and
// flags; and the representation checks with their messages.
#include "compiler/encoding/exer_classify.h"

#include <string>
#include <vector>

#include "compiler/ast/tag_list.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/tests/exer_model_fixture.h"

namespace {

class ExerClassify : public exer_model_test {};

TEST_F(ExerClassify, EveryKindHasItsCategory) {
    struct {
        int32_t category;
        std::vector<int32_t> kinds;
    } rows[] = {
        {1, {5}},
        {2, {8}},
        {3, {0, 55, 62}},
        {4, {6, 58}},
        {5, {1, 2, 3, 4, 33, 34, 40, 41, 69}},
        {6, {20, 21, 31, 32, 38, 39, 68}},
        {7, {22, 23, 24, 25, 35, 36, 37, 42, 43, 44, 70, 71, 72, 78}},
        {8, {53, 54, 61}},
        {9, {26, 27, 28, 63, 73}},
        {10, {74}},
        {11, {7, 59, 60}},
        {12, {12, 56, 57}},
        {13, {11}},
        {14, {13}},
        {15, {17, 18, 19, 48, 67, 77}},
        {16, {14, 15, 16, 47, 66, 76}},
        {17, {9, 10, 45, 46, 51, 64, 65}},
        {18, {75}},
        {19, {29, 30}},
        {20, {49}},
        {21, {50}},
        {22, {52}},
        {24, {84}},
        {0, {79, 80, 81, 82, 83, 90, 91, 92, -1, 85}},
    };
    int counted = 0;
    for (const auto& row : rows)
        for (int32_t kind : row.kinds) {
            EXPECT_EQ(exer_kind_category(kind), row.category) << "kind " << kind;
            if (kind >= 0 && kind <= 84) ++counted;
        }
    EXPECT_EQ(counted, 85); // every kind 0-84 is in exactly one row
}

TEST_F(ExerClassify, ASequenceWithUseOrderIsClassifiedAsASet) {
    gen_type* seq = make_type(GK_SEQUENCE, FORM_SEQUENCE);
    EXPECT_EQ(exer_category(seq), EXER_CAT_SEQUENCE);
    give_kinds(seq, {INSTRUCTION_USE_ORDER});
    EXPECT_EQ(exer_category(seq), EXER_CAT_SET);
}

TEST_F(ExerClassify, KindNamesForMessages) {
    struct {
        int32_t kind;
        const char* name;
    } cases[] = {{9, "UNKNOWN TYPE"}, {10, "ANY"},          {0, "INTEGER"},        {62, "INTEGER"},
                 {4, "BIT STRING"},   {58, "ENUMERATED"},   {60, "REAL"},          {47, "SET OF"},
                 {77, "SEQUENCE OF"}, {68, "OCTET STRING"}, {54, "Character String"}, {63, "OBJECT IDENTIFIER"},
                 {51, "OpenType"},    {64, "DEFEREDTYPE"},  {74, "RELATIVE-OID"},  {75, "ContentsConstraint"},
                 {78, "Time"},        {84, "UNKNOWN TYPE"}, {61, "UNKNOWN TYPE"}};
    for (const auto& c : cases) EXPECT_STREQ(kind_asn1_name(c.kind), c.name) << c.kind;
}

TEST_F(ExerClassify, BuiltinXmlNamesOfUnnamedTypes) {
    EXPECT_STREQ(exer_builtin_xml_name(make_list(GK_SEQUENCE_OF_LINKED, make_type(GK_INTEGER))), "SEQUENCE_OF");
    EXPECT_STREQ(exer_builtin_xml_name(make_list(GK_SET_OF_DLINKED, make_type(GK_INTEGER))), "SET_OF");
    EXPECT_STREQ(exer_builtin_xml_name(make_type(GK_BIT_STRING_UNBOUNDED, FORM_BIT_STRING)), "BIT_STRING");
    EXPECT_STREQ(exer_builtin_xml_name(make_type(GK_CHARACTER_STRING, FORM_SEQUENCE)), "SEQUENCE");
    EXPECT_STREQ(exer_builtin_xml_name(make_string(GK_CHAR_STRING_NULLTERM, 22)), "IA5String");
    EXPECT_STREQ(exer_builtin_xml_name(make_string(GK_CHAR_STRING_UNBOUNDED, 33)), "DATE_TIME");
    EXPECT_STREQ(exer_builtin_xml_name(make_string(GK_CHAR_STRING_UNBOUNDED, 36)), "RELATIVE_OID_IRI");
    EXPECT_EQ(exer_builtin_xml_name(make_type(GK_INTEGER)), nullptr);
    EXPECT_EQ(exer_builtin_xml_name(make_type(GK_OCTET_STRING_UNBOUNDED, FORM_OCTET_STRING, "Named")), nullptr);
    // A contents-constrained type stands for its contained type.
    gen_type* wrapper = make_type(GK_CONTENTS_WRAPPER, FORM_OCTET_STRING);
    give_fields(wrapper, {{"encoded", make_type(GK_OCTET_STRING_UNBOUNDED, FORM_OCTET_STRING)},
                          {"decoded", make_list(GK_SEQUENCE_OF_LINKED, make_type(GK_INTEGER))}});
    EXPECT_STREQ(exer_builtin_xml_name(wrapper), "SEQUENCE_OF");
}

TEST_F(ExerClassify, XmlValueClasses) {
    struct {
        int32_t kind;
        int32_t value_class;
    } cases[] = {{5, 1},  {8, 1},  {6, 1},  {13, 1}, {0, 3},  {1, 3},  {20, 3}, {22, 3}, {53, 3}, {26, 3},
                 {74, 3}, {7, 3},  {12, 3}, {11, 3}, {17, 3}, {14, 3}, {51, 3}, {75, 3}, {29, 3}, {49, 1},
                 {50, 1}, {52, 1}, {79, 1}, {84, 1}};
    for (const auto& c : cases) EXPECT_EQ(exer_value_class(make_type(c.kind)), c.value_class) << c.kind;
    EXPECT_TRUE(ids().empty()) << output();
}

TEST_F(ExerClassify, AKindOutsideEveryCategoryIsReportedAsC0829E) {
    EXPECT_EQ(exer_value_class(make_type(-5)), 1);
    EXPECT_NE(output().find("C0829E: COMPILER ERROR #61."), std::string::npos) << output();
    set_flag(flag::zdebug, true);
    exer_value_class(make_type(-5));
    EXPECT_NE(output().find("C0829E: COMPILER ERROR #61: undefined XML Value category."), std::string::npos) << output();
}

TEST_F(ExerClassify, CopyTest) {
    for (int32_t kind : {3, 10, 15, 16, 18, 19, 20, 25, 27, 28, 47, 48, 51, 53, 54, 60, 62, 64, 65, 75, 76, 77, 31, 46, 59})
        EXPECT_TRUE(exer_needs_copy(make_type(kind))) << kind;
    for (int32_t kind : {0, 5, 8, 11, 12, 13, 14, 17, 22, 26, 63, 74})
        EXPECT_FALSE(exer_needs_copy(make_type(kind))) << kind;
    gen_type* pointer = make_type(GK_INTEGER);
    pointer->by_pointer = 1;
    EXPECT_TRUE(exer_needs_copy(pointer));
    pointer->info->excluded_from_output = 1;
    EXPECT_FALSE(exer_needs_copy(pointer));
    gen_type* encoded = make_type(GK_OID_ENCODED);
    encoded->tags = new_record<short_array>();
    encoded->tags->count_word = 0x80000000u;
    EXPECT_TRUE(exer_needs_copy(encoded));
}

TEST_F(ExerClassify, TreeWalksVisitNestedTypesOnceAndCacheTheirAnswer) {
    gen_type* inner = make_type(GK_CHAR_STRING_UNBOUNDED, FORM_STRING);
    gen_type* seq = make_type(GK_SEQUENCE, FORM_SEQUENCE);
    give_fields(seq, {{"a", make_type(GK_INTEGER)}, {"b", inner}});
    exer_type_record* record = exer_record_new(seq, false);
    static int calls;
    calls = 0;
    auto copy = [](const gen_type* t) {
        ++calls;
        return exer_needs_copy(t);
    };
    EXPECT_TRUE(exer_tree_has(seq, copy, EXER_WALK_SELF | EXER_WALK_COMPONENTS, EXER_CACHE_COPY));
    EXPECT_EQ(record->walk_computed & EXER_CACHE_COPY, EXER_CACHE_COPY);
    int first = calls;
    EXPECT_TRUE(exer_tree_has(seq, copy, EXER_WALK_SELF | EXER_WALK_COMPONENTS, EXER_CACHE_COPY));
    EXPECT_EQ(calls, first); // answered from the cache
    // Without the components the walk sees the SEQUENCE alone.
    EXPECT_FALSE(exer_tree_has(seq, copy, EXER_WALK_SELF, 0));
    // A type that contains itself is visited once.
    gen_type* list = make_list(GK_SEQUENCE_OF_ARRAY, nullptr);
    list->detail = list;
    calls = 0;
    EXPECT_FALSE(exer_tree_has(list, copy, EXER_WALK_SELF | EXER_WALK_ELEMENTS, 0));
    EXPECT_EQ(calls, 1);
}

TEST_F(ExerClassify, FastInfosetClassesOfIntegerBounds) {
    EXPECT_EQ(exer_fi_class(make_bounded_integer(0, 100), false), EXER_FI_SHORT);
    EXPECT_EQ(exer_fi_class(make_bounded_integer(0, 40000), false), EXER_FI_INT);
    EXPECT_EQ(exer_fi_class(make_bounded_integer(0, 5000000000), false), EXER_FI_LONG);
    EXPECT_EQ(exer_fi_class(make_bounded_integer(-40000, 0), false), EXER_FI_INT);
    // Without a constraint: kind 0 by its C size, the other INTEGER kinds long.
    gen_type* plain = make_type(GK_INTEGER);
    plain->c_size = 4;
    EXPECT_EQ(exer_fi_class(plain, false), EXER_FI_INT);
    plain->c_size = 8;
    EXPECT_EQ(exer_fi_class(plain, false), EXER_FI_LONG);
    gen_type* unsigned8 = make_type(GK_INTEGER_UNSIGNED);
    unsigned8->c_size = 8;
    EXPECT_EQ(exer_fi_class(unsigned8, false), EXER_FI_LONG);
    EXPECT_EQ(exer_fi_class(unsigned8, true), EXER_FI_NONE);
    num_value* big = num_from_uint64(UINT64_MAX);
    EXPECT_EQ(exer_fi_class_of_bounds(&num_zero, big, true), EXER_FI_NONE);
    EXPECT_EQ(exer_fi_class_of_bounds(&num_zero, big, false), EXER_FI_LONG);
}

TEST_F(ExerClassify, FastInfosetClassesOfOtherCategories) {
    EXPECT_EQ(exer_fi_class(make_type(GK_BOOLEAN), false), EXER_FI_BOOLEAN);
    gen_type* octets = make_type(GK_OCTET_STRING_UNBOUNDED, FORM_OCTET_STRING);
    EXPECT_EQ(exer_fi_class(octets, false), EXER_FI_HEXADECIMAL);
    EXPECT_EQ(exer_fi_class(octets, true), EXER_FI_NONE);
    give_kinds(octets, {INSTRUCTION_BASE64});
    EXPECT_EQ(exer_fi_class(octets, false), EXER_FI_BASE64);
    gen_type* real = make_type(GK_REAL);
    real->c_size = 4;
    EXPECT_EQ(exer_fi_class(real, false), EXER_FI_FLOAT);
    real->c_size = 8;
    EXPECT_EQ(exer_fi_class(real, false), EXER_FI_DOUBLE);
    give_kinds(real, {INSTRUCTION_DECIMAL});
    EXPECT_EQ(exer_fi_class(real, true), EXER_FI_NONE);
    gen_type* enumerated = make_type(GK_ENUMERATED, FORM_ENUMERATED);
    give_items(enumerated, {{"a", 0}, {"b", 40000}});
    EXPECT_EQ(exer_fi_class(enumerated, false), EXER_FI_NONE);
    give_kinds(enumerated, {INSTRUCTION_USE_NUMBER});
    EXPECT_EQ(exer_fi_class(enumerated, false), EXER_FI_INT);
    gen_type* list = make_list(GK_SEQUENCE_OF_LINKED, make_bounded_integer(0, 10));
    EXPECT_EQ(exer_fi_class(list, false), EXER_FI_NONE);
    give_kinds(list, {INSTRUCTION_LIST});
    EXPECT_EQ(exer_fi_class(list, false), EXER_FI_SHORT);
}

TEST_F(ExerClassify, UseUnionChoicesCombineTheClassesOfTheirAlternatives) {
    gen_type* choice = make_type(GK_CHOICE, FORM_CHOICE);
    give_fields(choice, {{"small", make_bounded_integer(0, 10)}, {"large", make_bounded_integer(0, 100000)}});
    give_kinds(choice, {INSTRUCTION_USE_UNION});
    EXPECT_EQ(exer_fi_class(choice, false), EXER_FI_INT);
    gen_type* mixed = make_type(GK_CHOICE, FORM_CHOICE);
    give_fields(mixed, {{"small", make_bounded_integer(0, 10)},
                        {"large", make_bounded_integer(0, 100000)},
                        {"flag", make_type(GK_BOOLEAN)}});
    give_kinds(mixed, {INSTRUCTION_USE_UNION});
    EXPECT_EQ(exer_fi_class(mixed, false), EXER_FI_NONE);
    gen_type* empty = make_type(GK_CHOICE, FORM_CHOICE);
    give_fields(empty, {});
    give_kinds(empty, {INSTRUCTION_USE_UNION});
    EXPECT_EQ(exer_fi_class(empty, false), -1);
}

TEST_F(ExerClassify, FastInfosetAttributeHandling) {
    struct {
        int32_t kind;
        std::vector<uint32_t> kinds;
        bool with_set;
        bool handled;
    } cases[] = {
        {GK_SEQUENCE, {}, false, true},
        {GK_SEQUENCE, {INSTRUCTION_USE_QNAME}, true, false},
        {GK_SEQUENCE, {INSTRUCTION_UNTAGGED}, true, false},
        {GK_CHOICE, {}, false, false},
        {GK_CHOICE, {INSTRUCTION_USE_TYPE}, true, true},
        {GK_CHOICE, {INSTRUCTION_USE_UNION, INSTRUCTION_UNTAGGED}, true, false},
        {GK_CHOICE, {INSTRUCTION_ANY_ELEMENT}, true, true},
        {GK_SEQUENCE, {INSTRUCTION_USE_QNAME, INSTRUCTION_ANY_ELEMENT}, true, true},
        {GK_CHAR_STRING_UNBOUNDED, {INSTRUCTION_ANY_ELEMENT}, true, true},
        {GK_CHAR_STRING_UNBOUNDED, {}, false, false},
    };
    for (const auto& c : cases) {
        gen_type* t = make_type(c.kind, c.kind == GK_CHOICE ? FORM_CHOICE : FORM_SEQUENCE);
        give_fields(t, {});
        if (c.with_set) {
            instruction_set* set = give_instructions(t, {});
            instruction_item** tail = &set->items;
            for (uint32_t k : c.kinds) {
                auto* item = new_record<instruction_item>();
                item->instruction = instruction(k);
                *tail = item;
                tail = &item->next;
                set->kinds |= instruction_kind_bit(k);
            }
        }
        exer_type_record record{};
        exer_fi_flags(&record, t);
        EXPECT_EQ((record.property_flags & FI_HANDLE_ATTR_IN_DECODER) != 0, c.handled) << c.kind;
    }
    exer_type_record record{};
    exer_fi_flags(&record, make_bounded_integer(0, 10));
    EXPECT_EQ(record.property_flags >> EXER_FI_CLASS_SHIFT, static_cast<uint32_t>(EXER_FI_SHORT));
}

TEST_F(ExerClassify, ServicesToTheNamingPass) {
    gen_type* t = make_type(GK_ENUMERATED, FORM_ENUMERATED);
    exer_type_record* record = exer_record_new(t, false);
    record->name = "N";
    EXPECT_EQ(exer_instruction_name(record), nullptr);
    record->property_flags |= EXER_USE_TYPENAME;
    EXPECT_STREQ(exer_instruction_name(record), "N");
    EXPECT_EQ(exer_instruction_name(nullptr), nullptr);
    give_kinds(t, {INSTRUCTION_USE_NIL});
    EXPECT_EQ(exer_instruction_name(record), nullptr);
    EXPECT_FALSE(exer_is_attribute(t));
    gen_type* a = make_type(GK_INTEGER);
    give_kinds(a, {INSTRUCTION_ATTRIBUTE});
    EXPECT_TRUE(exer_is_attribute(a));
}

class ExerRepresentationChecks : public exer_model_test {};

TEST_F(ExerRepresentationChecks, WildcardsNeedUnboundedStringsAndLists) {
    gen_type* element = make_type(GK_CHAR_STRING_NULLTERM, FORM_STRING);
    exer_representation_checks(element, "E");
    gen_type* any_element = make_type(GK_CHAR_STRING_VARYING, FORM_STRING);
    give_kinds(any_element, {INSTRUCTION_ANY_ELEMENT});
    exer_representation_checks(any_element, "Elem");
    gen_type* fine = make_type(GK_CHAR_STRING_UNBOUNDED, FORM_STRING);
    give_kinds(fine, {INSTRUCTION_ANY_ELEMENT});
    exer_representation_checks(fine, "Fine");
    gen_type* array = make_list(GK_SEQUENCE_OF_ARRAY, make_type(GK_CHAR_STRING_UNBOUNDED, FORM_STRING));
    give_kinds(array, {INSTRUCTION_ANY_ATTRIBUTES});
    exer_representation_checks(array, "Attrs");
    gen_type* varying = make_list(GK_SEQUENCE_OF_LINKED, make_type(GK_CHAR_STRING_VARYING, FORM_STRING));
    give_kinds(varying, {INSTRUCTION_ANY_ATTRIBUTES});
    exer_representation_checks(varying, "Attrs2");
    std::string out = output();
    EXPECT_EQ(ids(), (std::vector<std::string>{"C1070E", "C1070E", "C1070E"})) << out;
    EXPECT_NE(out.find("A type 'Elem' with the 'ANY-ELEMENT' encoding instruction applied must not have any directives "
                       "that change its representation in the target language other than VYR.UNBOUNDED directive."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("'Attrs' with the 'ANY-ATTRIBUTES' encoding instruction applied must not have any directives that "
                       "change its representation in the target language other than VYR.DLINKED-PLUS or VYR.UNBOUNDED "
                       "directive."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("'Attrs2.*' with the 'ANY-ATTRIBUTES'"), std::string::npos) << out;
}

TEST_F(ExerRepresentationChecks, AnExtensibleUntaggedTypeIsReported) {
    gen_type* seq = make_type(GK_SEQUENCE, FORM_SEQUENCE);
    give_fields(seq, {{"a", make_type(GK_INTEGER)}});
    seq->node->payload[2].number = EXTENSIBILITY_MARKER;
    give_kinds(seq, {INSTRUCTION_UNTAGGED});
    exer_representation_checks(seq, "S");
    gen_type* closed = make_type(GK_SEQUENCE, FORM_SEQUENCE);
    give_fields(closed, {{"a", make_type(GK_INTEGER)}});
    give_kinds(closed, {INSTRUCTION_UNTAGGED});
    exer_representation_checks(closed, "Closed");
    EXPECT_EQ(ids(), std::vector<std::string>{"C1069E"});
    EXPECT_NE(output().find("C1069E: The extensible type 'S' shall not have a final 'UNTAGGED' encoding instruction."),
              std::string::npos)
        << output();
}

TEST_F(ExerRepresentationChecks, ComponentsOfQNameEmbedValuesAndUseOrder) {
    gen_type* qname = make_type(GK_SEQUENCE, FORM_SEQUENCE);
    give_fields(qname, {{"uri", make_type(GK_CHAR_STRING_UNBOUNDED, FORM_STRING)},
                        {"name", make_type(GK_CHAR_STRING_PADDED, FORM_STRING)}});
    give_kinds(qname, {INSTRUCTION_USE_QNAME});
    exer_representation_checks(qname, "Q");
    gen_type* embed = make_type(GK_SEQUENCE, FORM_SEQUENCE);
    give_fields(embed, {{"embeds", make_list(GK_SEQUENCE_OF_LINKED, make_type(GK_CHAR_STRING_VARYING, FORM_STRING))},
                        {"order", make_list(GK_SEQUENCE_OF_ARRAY, make_type(GK_ENUMERATED))},
                        {"x", make_type(GK_INTEGER)}});
    give_kinds(embed, {INSTRUCTION_EMBED_VALUES, INSTRUCTION_USE_ORDER});
    exer_representation_checks(embed, "EV");
    std::string out = output();
    EXPECT_EQ(ids(), (std::vector<std::string>{"C1070E", "C1070E", "C1070E"})) << out;
    EXPECT_NE(out.find("A component 'name' of the type 'Q' that supports the 'USE-QNAME' encoding instruction must not "
                       "have any directives that change its representation in the target language other than "
                       "VYR.UNBOUNDED directive."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("A component 'embeds.*' of the type 'EV' that supports the 'EMBED-VALUES'"), std::string::npos)
        << out;
    EXPECT_NE(out.find("A component 'order' of the type 'EV' that supports the 'USE-ORDER' encoding instruction must not "
                       "have any directives that change its representation in the target language other than "
                       "VYR.DLINKED-PLUS or VYR.UNBOUNDED directive."),
              std::string::npos)
        << out;
}

TEST_F(ExerRepresentationChecks, EmbedValuesNeedsAListFirst) {
    gen_type* embed = make_type(GK_SEQUENCE, FORM_SEQUENCE);
    give_fields(embed, {{"embeds", make_list(GK_SEQUENCE_OF_ARRAY, make_type(GK_CHAR_STRING_UNBOUNDED, FORM_STRING))},
                        {"x", make_type(GK_INTEGER)}});
    give_kinds(embed, {INSTRUCTION_EMBED_VALUES});
    exer_representation_checks(embed, "E2");
    EXPECT_EQ(ids(), std::vector<std::string>{"C1070E"}) << output();
    EXPECT_NE(output().find("A component 'embeds' of the type 'E2' that supports the 'EMBED-VALUES' encoding instruction "
                            "must not have any directives that change its representation in the target language other "
                            "than VYR.DLINKED-PLUS or VYR.UNBOUNDED directive."),
              std::string::npos)
        << output();
}

TEST_F(ExerRepresentationChecks, ExcludedComponentsAreSkipped) {
    gen_type* order = make_type(GK_SEQUENCE, FORM_SEQUENCE);
    gen_type* skipped = make_type(GK_INTEGER);
    skipped->info->excluded_from_output = 1;
    give_fields(order, {{"gone", skipped}, {"order", make_list(GK_SEQUENCE_OF_UNBOUNDED, make_type(GK_ENUMERATED))}});
    give_kinds(order, {INSTRUCTION_USE_ORDER});
    exer_representation_checks(order, "O");
    EXPECT_TRUE(ids().empty()) << output();
}

} // namespace
