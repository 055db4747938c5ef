// The built-in structures: the classes TYPE-IDENTIFIER and ABSTRACT-SYNTAX with their
// fields and WITH SYNTAX lists, the forms of EXTERNAL, the associated types of EMBEDDED
// PDV, CHARACTER STRING, REAL and DURATION, the UNIQUE index component and the
// -relaySafe structures.
#include "compiler/ast/builtin_structures.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/value_node.h"
#include "types_fixture.h"

namespace {

class BuiltinStructuresTest : public TypesTest {
protected:
    // The names of a component list, in order.
    static std::vector<std::string> names(const component_record* list) {
        std::vector<std::string> out;
        for (; list; list = list->next)
            out.push_back(list->name ? list->name->text : "");
        return out;
    }
    // The component list of the SEQUENCE, SET, CHOICE or CLASS a type resolves to.
    static component_record* components(type_node* type) {
        type_node* resolved = resolve_type(type);
        return resolved ? resolved->payload[0].component : nullptr;
    }
    static component_record* member(type_node* type, const char* name) {
        return find_component(intern_name(name), components(type));
    }
    // The tag of a tagged type: class, number and implicit mark, as "2:1:1".
    static std::string tag_text(const type_node* t) {
        if (!t || t->form != FORM_TAGGED || !t->payload[0].tag) return "untagged";
        const tag_record* tag = t->payload[0].tag;
        return std::to_string(tag->tag_class) + ":" +
               std::to_string(num_low32(tag->number->payload[0].number)) + ":" +
               std::to_string(tag->implicit);
    }
    // The representation element of a constrained wrapper, or none.
    static const constraint_node* directives_of(const type_node* t) {
        if (!t || t->form != FORM_CONSTRAINED || !t->payload[0].constraint) return nullptr;
        const constraint_node* e = t->payload[0].constraint;
        return e->kind == CONSTRAINT_DIRECTIVES ? e : nullptr;
    }
    // The syntax list as text: literals bare, field names as they are, groups in [].
    static std::string syntax_text(const syntax_item* item) {
        std::string out;
        for (; item; item = item->next) {
            if (!out.empty()) out += " ";
            if (item->kind == SYNTAX_OPTIONAL_GROUP)
                out += "[" + syntax_text(item->datum.group) + "]";
            else if (item->kind == SYNTAX_COMMA)
                out += ",";
            else
                out += std::string(item->kind == SYNTAX_LITERAL ? "" : "field:") + item->datum.name->text;
        }
        return out;
    }
    static name_binding* predefined_binding(const char* name) {
        name_binding* b = find_binding(intern_name(name), BIND_TYPEREFERENCE);
        return b && b->module == intern_name("(predefined)") ? b : nullptr;
    }
};

TEST_F(BuiltinStructuresTest, TypeIdentifierAndAbstractSyntaxHaveTheirFieldsAndSyntax) {
    predefined_types_init();
    struct Case {
        const char* name;
        type_node* cls;
        std::vector<std::string> fields;
        std::string syntax;
    } cases[] = {
        {"TYPE-IDENTIFIER",
         predefined_type_identifier,
         {"&id", "&Type"},
         "field:&Type IDENTIFIED BY field:&id"},
        {"ABSTRACT-SYNTAX",
         predefined_abstract_syntax,
         {"&id", "&Type", "&property"},
         "field:&Type IDENTIFIED BY field:&id [HAS PROPERTY field:&property]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.cls, nullptr);
        EXPECT_EQ(c.cls->form, FORM_CLASS);
        EXPECT_EQ(names(c.cls->payload[0].component), c.fields);
        EXPECT_EQ(syntax_text(c.cls->payload[2].syntax), c.syntax);
        name_binding* b = predefined_binding(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(resolve_type(static_cast<type_node*>(b->definition)), c.cls);

        const component_record* id = find_component(intern_name("&id"), c.cls->payload[0].component);
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(id->kind, COMPONENT_NAMED_TYPE);
        EXPECT_EQ(id->flags & (COMPONENT_UNIQUE | COMPONENT_OPTIONAL), COMPONENT_UNIQUE);
        ASSERT_NE(directives_of(id->type), nullptr);
        EXPECT_EQ(directives_of(id->type)->operand[0].directive_word, 32768u);
        EXPECT_EQ(id->type->payload[1].type, predefined_object_identifier);

        const component_record* type = find_component(intern_name("&Type"), c.cls->payload[0].component);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->kind, FIELD_TYPE);
        EXPECT_EQ(type->type, predefined_type_field);
    }
    // &property BIT STRING {handles-invalid-encodings(0)} DEFAULT {}
    const component_record* property =
        find_component(intern_name("&property"), predefined_abstract_syntax->payload[0].component);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->flags & COMPONENT_OPTIONAL, COMPONENT_OPTIONAL);
    ASSERT_EQ(property->type->form, FORM_BIT_STRING);
    named_number_cell* bit =
        find_named_number(intern_name("handles-invalid-encodings"), property->type->payload[0].named_numbers);
    ASSERT_NE(bit, nullptr);
    EXPECT_EQ(num_low32(bit->entry->payload[0].number), 0);
    EXPECT_EQ(bit->next, nullptr);
    ASSERT_NE(property->default_value, nullptr);
    EXPECT_EQ(property->default_value->payload[0].number32, BIT_STRING_NAMED_BITS);
    EXPECT_EQ(property->default_value->payload[1].word, nullptr); // no bit named
}

TEST_F(BuiltinStructuresTest, TheIdFieldIsPointeredInHelperNamesMode) {
    set_flag(flag::helperNames, true);
    predefined_types_init();
    const component_record* id = components(predefined_type_identifier);
    ASSERT_NE(directives_of(id->type), nullptr);
    EXPECT_EQ(directives_of(id->type)->operand[0].directive_word, 64u);
}

TEST_F(BuiltinStructuresTest, EncodedExternalFollowsTheEncodingOfX690) {
    predefined_types_init();
    type_node* external = predefined_external_encoded;
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(tag_text(external), "0:8:1");
    EXPECT_EQ(external->payload[0].tag, predefined_external_tag);
    component_record* fields = components(external);
    EXPECT_EQ(names(fields), (std::vector<std::string>{"direct-reference", "indirect-reference",
                                                       "data-value-descriptor", "encoding"}));
    EXPECT_EQ(member(external, "direct-reference")->type, predefined_object_identifier);
    EXPECT_EQ(member(external, "indirect-reference")->type, predefined_integer);
    EXPECT_EQ(resolve_type(member(external, "data-value-descriptor")->type),
              string_type_by_name("ObjectDescriptor"));
    for (const char* optional : {"direct-reference", "indirect-reference", "data-value-descriptor"})
        EXPECT_EQ(member(external, optional)->flags & COMPONENT_OPTIONAL, COMPONENT_OPTIONAL) << optional;
    EXPECT_EQ(member(external, "encoding")->flags & COMPONENT_OPTIONAL, 0u);

    type_node* encoding = member(external, "encoding")->type;
    EXPECT_EQ(resolve_type(encoding)->form, FORM_CHOICE);
    EXPECT_EQ(names(components(encoding)),
              (std::vector<std::string>{"single-ASN1-type", "octet-aligned", "arbitrary"}));
    // single-ASN1-type [0] ABSTRACT-SYNTAX.&Type: a class's type field is an open type.
    type_node* single = member(encoding, "single-ASN1-type")->type;
    EXPECT_EQ(tag_text(single), "2:0:0");
    EXPECT_EQ(single->payload[1].type->form, FORM_CLASS_FIELD_TYPE);
    EXPECT_EQ(resolve_type(single), predefined_open_type);
    EXPECT_EQ(resolve_type(single->payload[1].type->payload[0].type), predefined_abstract_syntax);
    // octet-aligned [1] IMPLICIT OCTET STRING, arbitrary [2] IMPLICIT BIT STRING, with their C names.
    struct Case {
        const char* name;
        const char* tag;
        type_node* type;
        const char* c_name;
    } cases[] = {
        {"octet-aligned", "2:1:1", predefined_octet_string, "External_octet_aligned"},
        {"arbitrary", "2:2:1", predefined_bit_string, "External_arbitrary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type_node* t = member(encoding, c.name)->type;
        EXPECT_EQ(tag_text(t), c.tag);
        const constraint_node* directives = directives_of(t->payload[1].type);
        ASSERT_NE(directives, nullptr);
        EXPECT_STREQ(directives->operand[3].text, c.c_name);
        EXPECT_EQ(directives->operand[0].directive_word, 0u);
        EXPECT_EQ(resolve_type(t), c.type);
    }

    // The object-handle variant: the data alternatives are OBJHANDLE.
    type_node* handles = predefined_external_encoded_objhandle;
    ASSERT_NE(handles, nullptr);
    type_node* handle_encoding = member(handles, "encoding")->type;
    for (const char* name : {"octet-aligned", "arbitrary"}) {
        const constraint_node* d = directives_of(member(handle_encoding, name)->type->payload[1].type);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->operand[0].directive_word, 0x10000000u) << name;
    }
    const constraint_node* d =
        directives_of(member(handle_encoding, "single-ASN1-type")->type->payload[1].type);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->operand[0].directive_word, 0x10000000u);
}

TEST_F(BuiltinStructuresTest, BadExternalPrefixLeavesTheDataAlternativesUnnamed) {
    set_compat(compat::badexternalprefix);
    predefined_types_init();
    type_node* encoding = member(predefined_external_encoded, "encoding")->type;
    EXPECT_EQ(member(encoding, "octet-aligned")->type->payload[1].type, predefined_octet_string);
    EXPECT_EQ(member(encoding, "arbitrary")->type->payload[1].type, predefined_bit_string);
}

TEST_F(BuiltinStructuresTest, Under1990ExternalIsTheX208FormOnly) {
    give_flag(flag::syntax2008, false);
    predefined_types_init();
    ASSERT_NE(predefined_external_encoded, nullptr);
    ASSERT_NE(predefined_external_encoded_objhandle, nullptr);
    type_node* single =
        member(member(predefined_external_encoded, "encoding")->type, "single-ASN1-type")->type;
    EXPECT_EQ(single->payload[1].type, predefined_any);
    EXPECT_EQ(predefined_open_type, nullptr);
    EXPECT_EQ(predefined_type_field, nullptr);
    EXPECT_EQ(predefined_type_identifier, nullptr);
    EXPECT_EQ(predefined_abstract_syntax, nullptr);
    EXPECT_EQ(predefined_binding("TYPE-IDENTIFIER"), nullptr);
    EXPECT_EQ(predefined_external, nullptr);
    EXPECT_EQ(predefined_embedded_pdv, nullptr);
    EXPECT_EQ(predefined_character_string, nullptr);
    EXPECT_EQ(predefined_real_sequence, nullptr);
    EXPECT_EQ(predefined_unique_index, nullptr);
}

TEST_F(BuiltinStructuresTest, IdentificationStructuresFollowTheAssociatedTypes) {
    predefined_types_init();
    const std::vector<std::string> identification = {
        "syntaxes", "syntax", "presentation-context-id", "context-negotiation", "transfer-syntax", "fixed"};
    struct Case {
        const char* label;
        type_node* structure;
        std::vector<std::string> fields;
        const char* data;
        uint32_t data_flags; // 0xFFFFFFFF: no representation element
    } cases[] = {
        {"EXTERNAL",
         predefined_external_structure,
         {"identification", "data-value-descriptor", "data-value"},
         "data-value",
         0xFFFFFFFF},
        {"EXTERNAL objhandle",
         predefined_external_structure_objhandle,
         {"identification", "data-value-descriptor", "data-value"},
         "data-value",
         0x10000000},
        {"EMBEDDED PDV",
         predefined_embedded_pdv_structure,
         {"identification", "data-value-descriptor", "data-value"},
         "data-value",
         0xFFFFFFFF},
        {"EMBEDDED PDV objhandle",
         predefined_embedded_pdv_structure_objhandle,
         {"identification", "data-value-descriptor", "data-value"},
         "data-value",
         0x10000000},
        {"CHARACTER STRING",
         predefined_character_string_structure,
         {"identification", "string-value"},
         "string-value",
         0xFFFFFFFF},
        {"CHARACTER STRING objhandle",
         predefined_character_string_structure_objhandle,
         {"identification", "string-value"},
         "string-value",
         0x10000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(c.structure, nullptr);
        EXPECT_EQ(c.structure->form, FORM_SEQUENCE);
        EXPECT_EQ(c.structure->word24.tagging.automatic_tagging, 1);
        EXPECT_EQ(names(components(c.structure)), c.fields);
        type_node* choice = member(c.structure, "identification")->type;
        EXPECT_EQ(choice->form, FORM_CHOICE);
        EXPECT_EQ(names(components(choice)), identification);
        EXPECT_EQ(names(components(member(choice, "syntaxes")->type)),
                  (std::vector<std::string>{"abstract", "transfer"}));
        EXPECT_EQ(names(components(member(choice, "context-negotiation")->type)),
                  (std::vector<std::string>{"presentation-context-id", "transfer-syntax"}));
        EXPECT_EQ(member(choice, "presentation-context-id")->type, predefined_integer);
        EXPECT_EQ(member(choice, "fixed")->type, predefined_null);
        type_node* data = member(c.structure, c.data)->type;
        EXPECT_EQ(resolve_type(data), predefined_octet_string);
        const constraint_node* d = directives_of(data);
        EXPECT_EQ(d ? d->operand[0].directive_word : 0xFFFFFFFF, c.data_flags);
        if (component_record* descriptor = member(c.structure, "data-value-descriptor")) {
            EXPECT_EQ(descriptor->flags & COMPONENT_OPTIONAL, COMPONENT_OPTIONAL);
        }
    }
}

TEST_F(BuiltinStructuresTest, AssociatedTypesAreImplicitlyTaggedStructures) {
    predefined_types_init();
    EXPECT_EQ(tag_text(predefined_embedded_pdv), "0:11:1");
    EXPECT_EQ(predefined_embedded_pdv->payload[1].type, predefined_embedded_pdv_structure);
    EXPECT_EQ(tag_text(predefined_character_string), "0:29:1");
    EXPECT_EQ(predefined_character_string->payload[1].type, predefined_character_string_structure);
    EXPECT_EQ(tag_text(predefined_external), "0:8:1");

    // EXTERNAL: WITH COMPONENTS {..., identification (WITH COMPONENTS {..., syntaxes ABSENT,
    // transfer-syntax ABSENT, fixed ABSENT})} over its structure.
    type_node* constrained = predefined_external->payload[1].type;
    ASSERT_EQ(constrained->form, FORM_CONSTRAINED);
    EXPECT_EQ(constrained->payload[1].type, predefined_external_structure);
    const constraint_node* outer = constrained->payload[0].constraint;
    ASSERT_EQ(outer->kind, CONSTRAINT_WITH_COMPONENTS);
    EXPECT_EQ(outer->operand[1].full_specification, 0);
    const named_constraint* entry = outer->operand[0].named;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(text_of(entry->name), "identification");
    EXPECT_EQ(entry->next, nullptr);
    const constraint_node* inner = entry->constraint;
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->kind, CONSTRAINT_WITH_COMPONENTS);
    EXPECT_EQ(inner->operand[1].full_specification, 0);
    std::vector<std::string> absent;
    for (const named_constraint* e = inner->operand[0].named; e; e = e->next) {
        EXPECT_EQ(e->presence, PRESENCE_ABSENT);
        absent.push_back(e->name->text);
    }
    EXPECT_EQ(absent, (std::vector<std::string>{"syntaxes", "transfer-syntax", "fixed"}));
    EXPECT_EQ(resolve_type(predefined_external), predefined_external_structure);
}

TEST_F(BuiltinStructuresTest, RealAndDurationAssociatedTypes) {
    predefined_types_init();
    EXPECT_EQ(names(components(predefined_real_sequence)),
              (std::vector<std::string>{"mantissa", "base", "exponent"}));
    type_node* base = member(predefined_real_sequence, "base")->type;
    ASSERT_EQ(base->form, FORM_CONSTRAINED);
    const constraint_node* either = base->payload[0].constraint;
    ASSERT_EQ(either->kind, CONSTRAINT_UNION);
    std::vector<int32_t> values;
    for (const constraint_node* e = either->operand[0].element; e; e = e->next) {
        EXPECT_EQ(e->kind, CONSTRAINT_SINGLE_VALUE);
        values.push_back(num_low32(e->operand[0].value->payload[0].number));
    }
    EXPECT_EQ(values, (std::vector<int32_t>{2, 10}));

    ASSERT_NE(predefined_duration_equivalent, nullptr);
    EXPECT_EQ(names(components(predefined_duration_equivalent)),
              (std::vector<std::string>{"years", "months", "weeks", "days", "hours", "minutes", "seconds",
                                        "fractional-part"}));
    const char* expected_names[DURATION_COMPONENT_COUNT] = {
        "years",           "months",           "weeks",           "days", "hours", "minutes", "seconds",
        "fractional-part", "number-of-digits", "fractional-value"};
    const int lower[DURATION_COMPONENT_COUNT] = {0, 0, 0, 0, 0, 0, 0, -1, 1, 0};
    for (int i = 0; i < DURATION_COMPONENT_COUNT; ++i) {
        SCOPED_TRACE(expected_names[i]);
        const component_record* c = duration_components[i];
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(text_of(c->name), expected_names[i]);
        bool optional = i <= DURATION_FRACTIONAL_PART;
        EXPECT_EQ((c->flags & COMPONENT_OPTIONAL) != 0, optional);
        if (lower[i] < 0) continue;
        // INTEGER (lower..MAX)
        ASSERT_EQ(c->type->form, FORM_CONSTRAINED);
        EXPECT_EQ(c->type->payload[1].type, predefined_integer);
        const constraint_node* range = c->type->payload[0].constraint;
        ASSERT_EQ(range->kind, CONSTRAINT_VALUE_RANGE);
        EXPECT_EQ(range->operand[0].endpoint->kind, ENDPOINT_VALUE);
        EXPECT_EQ(num_low32(range->operand[0].endpoint->value->payload[0].number), lower[i]);
        EXPECT_EQ(range->operand[1].endpoint->kind, ENDPOINT_UNBOUNDED);
        EXPECT_EQ(range->operand[1].endpoint->value, nullptr);
    }
    EXPECT_EQ(names(components(duration_components[DURATION_FRACTIONAL_PART]->type)),
              (std::vector<std::string>{"number-of-digits", "fractional-value"}));
}

TEST_F(BuiltinStructuresTest, UniqueIndexIsIntUnderLeanAndLongOtherwise) {
    for (bool lean : {false, true}) {
        SCOPED_TRACE(lean);
        set_flag(flag::lean, lean);
        predefined_types_init();
        const component_record* index = predefined_unique_index;
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(text_of(index->name), "_vyr_unique_index");
        EXPECT_EQ(index->flags & COMPONENT_UNIQUE, COMPONENT_UNIQUE);
        ASSERT_NE(directives_of(index->type), nullptr);
        EXPECT_EQ(directives_of(index->type)->operand[0].directive_word, lean ? 4096u : 8192u);
        EXPECT_EQ(resolve_type(index->type), predefined_integer);
    }
}

TEST_F(BuiltinStructuresTest, RelaySafeMakesTheExtensionStructures) {
    predefined_types_init();
    EXPECT_EQ(predefined_alt_extension, nullptr);
    EXPECT_EQ(predefined_unknown_ext, nullptr);

    set_flag(flag::relaySafe, true);
    predefined_types_init();
    ASSERT_NE(predefined_alt_extension, nullptr);
    EXPECT_EQ(text_of(predefined_alt_extension->payload[0].name), "_vyrAltExtension");
    EXPECT_EQ(names(components(predefined_alt_extension)), (std::vector<std::string>{"idx", "data"}));
    EXPECT_EQ(member(predefined_alt_extension, "idx")->type, predefined_integer);
    EXPECT_EQ(member(predefined_alt_extension, "data")->type, predefined_octet_string);

    ASSERT_NE(predefined_extension, nullptr);
    EXPECT_EQ(names(components(predefined_extension)), (std::vector<std::string>{"extMask", "extList"}));
    type_node* mask = member(predefined_extension, "extMask")->type;
    EXPECT_EQ(text_of(mask->payload[0].name), "_vyrExtMask");
    EXPECT_EQ(resolve_type(mask), predefined_bit_string);
    type_node* list = member(predefined_extension, "extList")->type;
    EXPECT_EQ(text_of(list->payload[0].name), "_vyrExtList");
    type_node* sequence_of = resolve_type(list);
    ASSERT_EQ(sequence_of->form, FORM_SEQUENCE_OF);
    EXPECT_EQ(text_of(sequence_of->payload[0].type->payload[0].name), "_vyrExtension");
    EXPECT_EQ(resolve_type(sequence_of->payload[0].type), predefined_octet_string);

    struct Case {
        const component_record* component;
        const char* name;
        type_node* type;
    } cases[] = {
        {predefined_unknown_alt, "vyrUnknownAlt", predefined_alt_extension},
        {predefined_unknown_ext, "vyrUnknownExt", predefined_extension},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.component, nullptr);
        EXPECT_EQ(text_of(c.component->name), c.name);
        EXPECT_EQ(c.component->type, c.type);
        EXPECT_EQ(c.component->flags & (COMPONENT_OPTIONAL | COMPONENT_EXTENSION_ADDITION),
                  COMPONENT_OPTIONAL | COMPONENT_EXTENSION_ADDITION);
    }
}

TEST_F(BuiltinStructuresTest, EveryStructureIsMarkedAsMadeByTheCompiler) {
    predefined_types_init();
    for (type_node* t :
         {predefined_external_encoded, predefined_external, predefined_embedded_pdv,
          predefined_character_string, predefined_real_sequence, predefined_duration_equivalent,
          predefined_type_identifier, predefined_abstract_syntax})
        EXPECT_NE(t->flags2 & TYPE_FLAG2_BUILTIN, 0u);
}

} // namespace
