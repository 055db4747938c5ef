// The predefined types: the shared built-in nodes, the string and time typereferences
// (fewer under -1990), the time types with their property settings, the helper-names
// wrappers and the encoding-rule object identifiers.
#include "compiler/ast/predefined_types.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/time_settings.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/value_node.h"
#include "types_fixture.h"

namespace {

class PredefinedTypesTest : public TypesTest {
protected:
    // The typereference binding of "(predefined)" for the name, or none.
    static name_binding* predefined_binding(const char* name) {
        name_binding* b = find_binding(intern_name(name), BIND_TYPEREFERENCE);
        return b && b->module == intern_name("(predefined)") ? b : nullptr;
    }
    static uint32_t representation_flags(const type_node* t) {
        if (!t || t->form != FORM_CONSTRAINED || !t->payload[0].constraint ||
            t->payload[0].constraint->kind != CONSTRAINT_DIRECTIVES)
            return 0xFFFFFFFF;
        const constraint_node* e = t->payload[0].constraint;
        EXPECT_EQ(e->directive.given[0], e->operand[0].directive_word);
        return e->operand[0].directive_word;
    }
};

// The 23 rows of the table with the node each gets: its form and code.
struct StringRow {
    const char* name;
    type_form form; // of the node the reference is bound to
    uint16_t code;
    bool newer;
};
const StringRow string_rows[] = {
    {"ObjectDescriptor", FORM_STRING, 7, false}, {"GeneralizedTime", FORM_USEFUL_TIME, 24, false},
    {"UTCTime", FORM_USEFUL_TIME, 23, false},    {"TIME", FORM_TIME, 14, true},
    {"DATE", FORM_CONSTRAINED, 31, true},        {"TIME-OF-DAY", FORM_CONSTRAINED, 32, true},
    {"DATE-TIME", FORM_CONSTRAINED, 33, true},   {"DURATION", FORM_CONSTRAINED, 34, true},
    {"OID-IRI", FORM_STRING, 35, true},          {"RELATIVE-OID-IRI", FORM_STRING, 36, true},
    {"UTF8String", FORM_STRING, 12, true},       {"NumericString", FORM_STRING, 18, false},
    {"PrintableString", FORM_STRING, 19, false}, {"TeletexString", FORM_STRING, 20, false},
    {"T61String", FORM_STRING, 20, false},       {"VideotexString", FORM_STRING, 21, false},
    {"IA5String", FORM_STRING, 22, false},       {"GraphicString", FORM_STRING, 25, false},
    {"VisibleString", FORM_STRING, 26, false},   {"ISO646String", FORM_STRING, 26, false},
    {"GeneralString", FORM_STRING, 27, false},   {"UniversalString", FORM_STRING, 28, true},
    {"BMPString", FORM_STRING, 30, true},
};

// The code of a string or time node (through the constrained wrapper of a time type).
uint16_t code_of(const type_node* t) {
    if (t->form == FORM_CONSTRAINED) t = t->payload[1].type;
    return t->payload[0].code;
}

TEST_F(PredefinedTypesTest, StringAndTimeNamesAreBoundInPredefined) {
    predefined_types_init();
    for (const StringRow& row : string_rows) {
        SCOPED_TRACE(row.name);
        name_binding* b = predefined_binding(row.name);
        ASSERT_NE(b, nullptr);
        type_node* reference = static_cast<type_node*>(b->definition);
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(reference->form, FORM_REFERENCE);
        EXPECT_EQ(reference->payload[0].name, intern_name(row.name));
        EXPECT_EQ(reference->flags & (TYPE_FLAG_REFERENCE | TYPE_FLAG_UNBOUND), 0u); // bound
        type_node* type = reference->payload[1].type;
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->form, row.form);
        EXPECT_EQ(code_of(type), row.code);
        EXPECT_EQ(string_type_by_name(row.name), type);
        EXPECT_EQ(resolve_type(reference), row.form == FORM_CONSTRAINED ? type->payload[1].type : type);
        EXPECT_TRUE(is_builtin_string_type_name(intern_name(row.name)));
    }
    // T61String and TeletexString share their code but not their node.
    EXPECT_NE(string_type_by_name("T61String"), string_type_by_name("TeletexString"));
}

TEST_F(PredefinedTypesTest, UnderExplicit1990OnlyTheOlderNamesAreBound) {
    struct Case {
        const char* label;
        bool given;
        bool syntax2008;
        bool newer_bound;
    } cases[] = {
        {"-1990 given", true, false, false},
        {"-2008 given", true, true, true},
        {"nothing given", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        name_table_init();
        scope_init();
        keyword_atoms_init();
        options = {};
        set_flag(flag::syntax2008, c.syntax2008);
        if (c.given) options.groups[0].explicit_bits |= 1u << flag::syntax2008;
        predefined_types_init();
        int bound = 0;
        for (const StringRow& row : string_rows) {
            bool expected = !row.newer || c.newer_bound;
            EXPECT_EQ(predefined_binding(row.name) != nullptr, expected) << row.name;
            EXPECT_EQ(string_type_by_name(row.name) != nullptr, expected) << row.name;
            EXPECT_TRUE(is_builtin_string_type_name(intern_name(row.name))) << row.name;
            bound += predefined_binding(row.name) != nullptr;
        }
        EXPECT_EQ(bound, c.newer_bound ? 23 : 13);
    }
}

TEST_F(PredefinedTypesTest, StringTypeNamesByCodeAndByName) {
    predefined_types_init();
    EXPECT_STREQ(string_type_name(20), "TeletexString");
    EXPECT_STREQ(string_type_name(26), "VisibleString");
    EXPECT_STREQ(string_type_name(7), "ObjectDescriptor");
    EXPECT_STREQ(string_type_name(36), "RELATIVE-OID-IRI");
    EXPECT_STREQ(string_type_name(29), "unknown string type");
    EXPECT_STREQ(string_type_name(0), "unknown string type");
    EXPECT_EQ(string_type_by_name("ia5string"), nullptr);
    EXPECT_EQ(string_type_by_name("IA5String "), nullptr);
    EXPECT_EQ(string_type_by_name(""), nullptr);
    EXPECT_EQ(string_type_by_name(nullptr), nullptr);
    EXPECT_FALSE(is_builtin_string_type_name(intern_name("INTEGER")));
    EXPECT_FALSE(is_builtin_string_type_name(intern_name("Ia5String")));
    EXPECT_FALSE(is_builtin_string_type_name(nullptr));
}

TEST_F(PredefinedTypesTest, TimeTypesCarryTheirPropertySettings) {
    struct Case {
        uint16_t code;
        uint32_t first;  // settings word of the first record
        uint32_t second; // of the record that follows, 0 when none
    } cases[] = {
        {31, 4994, 0},        // DATE: Basic=Date Date=YMD Year=Basic
        {32, 1924, 0},        // TIME-OF-DAY: Basic=Time Time=HMS Local-or-UTC=L
        {33, 4994 | 8, 1924}, // DATE-TIME: date part marked Date-Time, then the time part
        {34, 272, 0},         // DURATION: Basic=Interval Interval-type=D
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        type_node* t = make_time_type(c.code);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->form, FORM_CONSTRAINED);
        type_node* time = t->payload[1].type;
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->form, FORM_TIME);
        EXPECT_EQ(time->payload[0].code, c.code);
        EXPECT_NE(time->info, nullptr);
        const constraint_node* element = t->payload[0].constraint;
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->kind, CONSTRAINT_SETTINGS);
        EXPECT_EQ(element->next, nullptr);
        const time_settings* settings = element->operand[0].settings;
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->settings, c.first);
        if (c.second) {
            ASSERT_NE(settings->next, nullptr);
            EXPECT_EQ(settings->next->settings, c.second);
            EXPECT_EQ(settings->next->next, nullptr);
        } else {
            EXPECT_EQ(settings->next, nullptr);
        }
    }
    type_node* time = make_time_type(14);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->form, FORM_TIME);
    EXPECT_EQ(time->payload[0].code, 14);
    ASSERT_NE(time->info, nullptr);
    EXPECT_EQ(time->info->directives[0], 0u);
    EXPECT_EQ(time->info->numeric_value, -1);
    EXPECT_EQ(make_time_type(12), nullptr);
    EXPECT_EQ(make_time_type(35), nullptr);
}

TEST_F(PredefinedTypesTest, SharedNodesOfTheBuiltinTypes) {
    predefined_types_init();
    struct Case {
        const char* label;
        type_node* node;
        type_form form;
    } cases[] = {
        {"INTEGER", predefined_integer, FORM_INTEGER},
        {"BOOLEAN", predefined_boolean, FORM_BOOLEAN},
        {"NULL", predefined_null, FORM_NULL},
        {"REAL", predefined_real, FORM_REAL},
        {"OCTET STRING", predefined_octet_string, FORM_OCTET_STRING},
        {"BIT STRING", predefined_bit_string, FORM_BIT_STRING},
        {"SEQUENCE OF", predefined_sequence_of, FORM_SEQUENCE_OF},
        {"SET OF", predefined_set_of, FORM_SET_OF},
        {"UTCTime", predefined_utc_time, FORM_USEFUL_TIME},
        {"GeneralizedTime", predefined_generalized_time, FORM_USEFUL_TIME},
        {"open type", predefined_open_type, FORM_OPEN_TYPE},
        {"type field", predefined_type_field, FORM_TYPE_FIELD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(c.node->form, c.form);
        EXPECT_NE(c.node->flags2 & TYPE_FLAG2_BUILTIN, 0u);
    }
    EXPECT_EQ(predefined_utc_time->payload[0].code, 23);
    EXPECT_EQ(predefined_generalized_time->payload[0].code, 24);
    EXPECT_EQ(predefined_sequence_of->payload[0].type, nullptr);

    ASSERT_NE(predefined_unnamed, nullptr);
    EXPECT_EQ(text_of(predefined_unnamed->payload[0].name), "(unnamed)");
    EXPECT_EQ(predefined_unnamed->flags & TYPE_FLAG_UNBOUND, TYPE_FLAG_UNBOUND);
    EXPECT_EQ(resolve_type(predefined_unnamed), nullptr);

    struct Reference {
        type_node* node;
        const char* name;
        type_form form;
    } references[] = {
        {predefined_any, "_Any", FORM_ANY},
        {predefined_object_identifier, "_ObjectID", FORM_OBJECT_IDENTIFIER},
        {predefined_relative_oid, "_VyrRelativeOID", FORM_RELATIVE_OID},
    };
    for (const Reference& r : references) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.node, nullptr);
        EXPECT_EQ(r.node->form, FORM_REFERENCE);
        EXPECT_EQ(text_of(r.node->payload[0].name), r.name);
        EXPECT_EQ(r.node->flags & (TYPE_FLAG_REFERENCE | TYPE_FLAG_UNBOUND), 0u);
        ASSERT_NE(resolve_type(r.node), nullptr);
        EXPECT_EQ(resolve_type(r.node)->form, r.form);
    }

    ASSERT_NE(predefined_external_tag, nullptr);
    EXPECT_EQ(predefined_external_tag->tag_class, TAG_UNIVERSAL);
    EXPECT_EQ(num_low32(predefined_external_tag->number->payload[0].number), 8);
    EXPECT_EQ(predefined_external_tag->number->type, predefined_integer);
    EXPECT_EQ(predefined_external_tag->implicit, 1);

    // Only helper-names mode makes the wrappers.
    EXPECT_EQ(predefined_helper_octet_string, nullptr);
    EXPECT_EQ(predefined_helper_huge_integer, nullptr);
}

TEST_F(PredefinedTypesTest, OidReferencesTakeTheirNamesFromTheRepresentationTable) {
    // -helperNames switches the table to the short spellings; the references follow it.
    set_flag(flag::helperNames, true);
    representation_names_init();
    predefined_types_init();
    EXPECT_EQ(text_of(predefined_object_identifier->payload[0].name), "_OID");
    EXPECT_EQ(text_of(predefined_relative_oid->payload[0].name), "_RelOID");

    // -zfullnames alone does not change them.
    set_flag(flag::helperNames, false);
    set_flag(flag::zfullnames, true);
    representation_names_init();
    predefined_types_reset();
    predefined_types_init();
    EXPECT_EQ(text_of(predefined_object_identifier->payload[0].name), "_ObjectID");
    EXPECT_EQ(text_of(predefined_relative_oid->payload[0].name), "_VyrRelativeOID");
}

TEST_F(PredefinedTypesTest, EmptyNameHooksGiveEmptyNames) {
    predefined_name_hooks_table saved = predefined_name_hooks;
    predefined_name_hooks = {};
    predefined_types_init();
    predefined_name_hooks = saved;
    EXPECT_EQ(text_of(predefined_object_identifier->payload[0].name), "");
    EXPECT_EQ(text_of(predefined_relative_oid->payload[0].name), "");
    EXPECT_EQ(text_of(predefined_any->payload[0].name), "_Any");
}

TEST_F(PredefinedTypesTest, HelperNamesMakeTheRepresentationWrappers) {
    set_flag(flag::helperNames, true);
    predefined_types_init();
    struct Case {
        type_node* reference;
        const char* name;
        type_form form;
        uint16_t code;
        uint32_t flags; // of the representation element, 0xFFFFFFFF when there is none
    } cases[] = {
        {predefined_helper_octet_string, "_OctStr", FORM_OCTET_STRING, 0, 0xFFFFFFFF},
        {predefined_helper_bit_string, "_BitStr", FORM_BIT_STRING, 0, 0xFFFFFFFF},
        {predefined_helper_unbounded_string, "_UnbCharStr", FORM_STRING, 21, 1024},
        {predefined_helper_universal_string, "_UnivStr", FORM_STRING, 28, 0xFFFFFFFF},
        {predefined_helper_bmp_string, "_BmpStr", FORM_STRING, 30, 0xFFFFFFFF},
        {predefined_helper_utf8_string, "_UTF8Str", FORM_STRING, 12, 1024},
        {predefined_helper_huge_integer, "_HugeInt", FORM_INTEGER, 0, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.reference, nullptr);
        EXPECT_EQ(c.reference->form, FORM_REFERENCE);
        EXPECT_EQ(text_of(c.reference->payload[0].name), c.name);
        type_node* bound = c.reference->payload[1].type;
        EXPECT_EQ(representation_flags(bound), c.flags);
        type_node* resolved = resolve_type(c.reference);
        ASSERT_NE(resolved, nullptr);
        EXPECT_EQ(resolved->form, c.form);
        if (c.form == FORM_STRING) {
            EXPECT_EQ(resolved->payload[0].code, c.code);
        }
    }
    EXPECT_EQ(resolve_type(predefined_helper_huge_integer), predefined_integer);
    EXPECT_EQ(predefined_helper_octet_string->payload[1].type, predefined_octet_string);
}

// The arcs and names of an OBJECT IDENTIFIER value given as a component chain.
struct OidText {
    std::vector<int32_t> arcs;
    std::vector<std::string> names;
};
OidText oid_text(const value_node* component) {
    OidText text;
    for (; component; component = component->payload[4].value) {
        const value_node* number = component->payload[2].value;
        text.arcs.push_back(number ? num_low32(number->payload[0].number) : -1);
        text.names.push_back(component->payload[0].name ? component->payload[0].name->text : "");
    }
    return text;
}

TEST_F(PredefinedTypesTest, EncodingRuleOidsAreElevenRowsInTheirOrder) {
    predefined_types_init();
    struct Row {
        int32_t rule;
        std::vector<int32_t> arcs;
        std::vector<std::string> names;
    } expected[] = {
        {0, {2, 1, 1}, {"joint-iso-itu-t", "asn1", "basic-encoding"}},
        {3, {2, 1, 2, 1}, {"joint-iso-itu-t", "asn1", "ber-derived", "distinguished-encoding"}},
        {1, {2, 1, 3, 0, 0}, {"joint-iso-itu-t", "asn1", "packed-encoding", "basic", "aligned"}},
        {2, {2, 1, 3, 0, 1}, {"joint-iso-itu-t", "asn1", "packed-encoding", "basic", "unaligned"}},
        {5, {2, 1, 5, 0}, {"joint-iso-itu-t", "asn1", "xml-encoding", "basic"}},
        {6, {2, 1, 5, 1}, {"joint-iso-itu-t", "asn1", "xml-encoding", "canonical"}},
        {8, {2, 1, 5, 2}, {"joint-iso-itu-t", "asn1", "xml-encoding", "extended"}},
        {7, {2, 1, 2, 0}, {"joint-iso-itu-t", "asn1", "ber-derived", "canonical-encoding"}},
        {9, {2, 1, 6, 0}, {"joint-iso-itu-t", "asn1", "oer-encoding", "basic"}},
        {10, {2, 1, 6, 1}, {"joint-iso-itu-t", "asn1", "oer-encoding", "canonical"}},
        {11, {2, 1, 8}, {"joint-iso-itu-t", "asn1", "json-encoding"}},
    };
    const encoding_oid* row = encoding_oids;
    for (const Row& e : expected) {
        SCOPED_TRACE(e.rule);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->rule_id, e.rule);
        EXPECT_EQ(row->flag, 0);
        OidText text = oid_text(row->oid);
        EXPECT_EQ(text.arcs, e.arcs);
        EXPECT_EQ(text.names, e.names);
        for (const value_node* c = row->oid; c; c = c->payload[4].value) {
            EXPECT_EQ(c->type, predefined_object_identifier);
            EXPECT_EQ(c->payload[2].value->type, predefined_integer);
            EXPECT_EQ(c->payload[3].value, nullptr);
        }
        row = row->next;
    }
    EXPECT_EQ(row, nullptr);

    // A second build starts the list again rather than adding to it.
    predefined_types_init();
    int count = 0;
    for (const encoding_oid* r = encoding_oids; r; r = r->next)
        count += r->rule_id == 4 ? 100 : 1;
    EXPECT_EQ(count, 11);
}

TEST_F(PredefinedTypesTest, OidComponentValuesHoldTheirParts) {
    predefined_types_init();
    value_node* further = new_value(nullptr, nullptr);
    value_node* next = new_value(nullptr, nullptr);
    num_value* number = num_from_text("4294967296");
    value_node* c =
        make_oid_component_value(predefined_object_identifier, number, intern_name("iso"), further, next);
    EXPECT_EQ(c->type, predefined_object_identifier);
    EXPECT_EQ(c->payload[0].name, intern_name("iso"));
    ASSERT_NE(c->payload[2].value, nullptr);
    EXPECT_STREQ(num_to_text(c->payload[2].value->payload[0].number), "4294967296");
    EXPECT_NE(c->payload[2].value->payload[0].number, number); // a copy
    EXPECT_EQ(c->payload[3].value, further);
    EXPECT_EQ(c->payload[4].value, next);
    value_node* unnumbered =
        make_oid_component_value(predefined_object_identifier, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(unnumbered->payload[2].value, nullptr);
}

TEST_F(PredefinedTypesTest, RepresentationTypesCarryTheFlagsAsFlagsAndExplicitMask) {
    predefined_types_init();
    type_node* t = make_representation_type(predefined_integer, 0x2000);
    EXPECT_EQ(t->form, FORM_CONSTRAINED);
    EXPECT_EQ(t->payload[1].type, predefined_integer);
    EXPECT_EQ(representation_flags(t), 0x2000u);
    EXPECT_EQ(t->payload[0].constraint->directive.numeric_value, -1);
    EXPECT_EQ(resolve_type(t), predefined_integer);
    type_node* named = make_named_representation_type(predefined_octet_string, 0, "Name_in_C");
    EXPECT_STREQ(named->payload[0].constraint->operand[3].text, "Name_in_C");
}

} // namespace
