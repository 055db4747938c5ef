// The built-in structures: the classes TYPE-IDENTIFIER and ABSTRACT-SYNTAX, the forms of
// EXTERNAL, the associated types of EMBEDDED PDV, CHARACTER STRING, REAL and DURATION,
// the UNIQUE index component and the -relaySafe structures, each built the way the
// parsers would build it from its ASN.1 definition.
#include "compiler/ast/builtin_structures.h"

#include <initializer_list>

#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"

type_node* predefined_external_encoded = nullptr;
type_node* predefined_external_encoded_objhandle = nullptr;
type_node* predefined_type_identifier = nullptr;
type_node* predefined_abstract_syntax = nullptr;
type_node* predefined_external_structure = nullptr;
type_node* predefined_external_structure_objhandle = nullptr;
bool predefined_external_structure_objhandle_given = false;
type_node* predefined_embedded_pdv_structure = nullptr;
type_node* predefined_embedded_pdv_structure_objhandle = nullptr;
type_node* predefined_character_string_structure = nullptr;
type_node* predefined_character_string_structure_objhandle = nullptr;
type_node* predefined_embedded_pdv = nullptr;
type_node* predefined_external = nullptr;
bool predefined_external_given = false;
type_node* predefined_character_string = nullptr;
type_node* predefined_real_sequence = nullptr;
type_node* predefined_duration_equivalent = nullptr;
component_record* predefined_unique_index = nullptr;
component_record* duration_components[DURATION_COMPONENT_COUNT] = {};
type_node* predefined_alt_extension = nullptr;
type_node* predefined_extension = nullptr;
component_record* predefined_unknown_alt = nullptr;
component_record* predefined_unknown_ext = nullptr;

namespace {

// The bound reference to ABSTRACT-SYNTAX, for ABSTRACT-SYNTAX.&Type.
type_node* abstract_syntax_reference = nullptr;

component_record* component(const char* name, type_node* type, uint32_t flags = 0) {
    component_record* c = new_component();
    c->name = intern_name(name);
    c->type = type;
    c->flags = flags;
    return c;
}

// Links the components in the order given.
component_record* chain(std::initializer_list<component_record*> components) {
    component_record* first = nullptr;
    component_record** tail = &first;
    for (component_record* c : components) {
        *tail = c;
        tail = &c->next;
    }
    return first;
}

// A SEQUENCE, SET or CHOICE of the components. The associated types of the standards
// are defined in an environment of automatic tagging; `automatic` marks them so.
type_node* structure(type_form form, std::initializer_list<component_record*> components,
                     bool automatic = false) {
    type_node* t = make_builtin_type(form);
    t->payload[0].component = chain(components);
    t->word24.tagging.automatic_tagging = automatic ? 1 : 0;
    return t;
}

// [class number] over the type; `implicit` as if IMPLICIT was written.
type_node* tagged(int32_t tag_class, int32_t number, bool implicit, type_node* type) {
    type_node* t = new_tagged_type(tag_class, number, implicit ? 1 : 0);
    t->flags2 |= TYPE_FLAG2_BUILTIN;
    t->payload[0].tag->given = implicit ? 1 : 0;
    t->payload[1].type = type;
    return t;
}

// [UNIVERSAL 8] IMPLICIT (the shared tag record of EXTERNAL) over the type.
type_node* external_tagged(type_node* type) {
    type_node* t = make_builtin_type(FORM_TAGGED);
    t->payload[0].tag = predefined_external_tag;
    t->payload[1].type = type;
    return t;
}

type_node* constrained(type_node* parent, constraint_node* constraint) {
    type_node* t = make_builtin_type(FORM_CONSTRAINED);
    t->payload[0].constraint = constraint;
    t->payload[1].type = parent;
    return t;
}

value_node* integer_value(int64_t number) {
    value_node* v = new_value(predefined_integer, nullptr);
    v->payload[0].number = num_from_int64(number);
    return v;
}

// INTEGER (low..MAX).
type_node* integer_from(int64_t low) {
    constraint_node* range = new_constraint(CONSTRAINT_VALUE_RANGE);
    range->operand[0].endpoint = new_range_endpoint(ENDPOINT_VALUE, 0, integer_value(low));
    range->operand[1].endpoint = new_range_endpoint(ENDPOINT_UNBOUNDED, 0, nullptr);
    return constrained(predefined_integer, range);
}

// INTEGER (2 | 10).
type_node* integer_two_or_ten() {
    constraint_node* two = new_constraint(CONSTRAINT_SINGLE_VALUE);
    two->operand[0].value = integer_value(2);
    constraint_node* ten = new_constraint(CONSTRAINT_SINGLE_VALUE);
    ten->operand[0].value = integer_value(10);
    two->next = ten;
    constraint_node* either = new_constraint(CONSTRAINT_UNION);
    either->operand[0].element = two;
    return constrained(predefined_integer, either);
}

// The type with the OBJHANDLE representation when asked for, else the type itself.
type_node* with_objhandle(type_node* type, bool objhandle) {
    return objhandle ? make_representation_type(type, REPRESENTATION_OBJHANDLE) : type;
}

// The data alternatives of the encoded EXTERNAL: the type with its C name (unless
// -compat badexternalprefix) and, in the object-handle variant, OBJHANDLE.
type_node* external_data_type(type_node* type, const char* c_name, bool objhandle) {
    uint32_t flags = objhandle ? uint32_t(REPRESENTATION_OBJHANDLE) : 0u;
    if (compat_flag_on(compat::badexternalprefix))
        return flags ? make_representation_type(type, flags) : type;
    return make_named_representation_type(type, flags, c_name);
}

type_node* object_descriptor() {
    return string_type_row_reference(0);
}

// EXTERNAL as X.690 encodes it, with the given type for single-ASN1-type.
type_node* encoded_external(type_node* single_type, bool objhandle) {
    type_node* encoding = structure(
        FORM_CHOICE,
        {component("single-ASN1-type", tagged(TAG_CONTEXT, 0, false, with_objhandle(single_type, objhandle))),
         component("octet-aligned",
                   tagged(TAG_CONTEXT, 1, true,
                          external_data_type(predefined_octet_string, "External_octet_aligned", objhandle))),
         component("arbitrary",
                   tagged(TAG_CONTEXT, 2, true,
                          external_data_type(predefined_bit_string, "External_arbitrary", objhandle)))});
    type_node* sequence = structure(
        FORM_SEQUENCE, {component("direct-reference", predefined_object_identifier, COMPONENT_OPTIONAL),
                        component("indirect-reference", predefined_integer, COMPONENT_OPTIONAL),
                        component("data-value-descriptor", object_descriptor(), COMPONENT_OPTIONAL),
                        component("encoding", encoding)});
    return external_tagged(sequence);
}

// The identification CHOICE of the associated types.
type_node* identification() {
    return structure(FORM_CHOICE,
                     {component("syntaxes", structure(FORM_SEQUENCE,
                                                      {component("abstract", predefined_object_identifier),
                                                       component("transfer", predefined_object_identifier)},
                                                      true)),
                      component("syntax", predefined_object_identifier),
                      component("presentation-context-id", predefined_integer),
                      component("context-negotiation",
                                structure(FORM_SEQUENCE,
                                          {component("presentation-context-id", predefined_integer),
                                           component("transfer-syntax", predefined_object_identifier)},
                                          true)),
                      component("transfer-syntax", predefined_object_identifier),
                      component("fixed", predefined_null)},
                     true);
}

// SEQUENCE {identification, data-value-descriptor OPTIONAL, data-value}, or for
// CHARACTER STRING SEQUENCE {identification, string-value}.
type_node* identification_structure(bool character_string, bool objhandle) {
    type_node* data = with_objhandle(predefined_octet_string, objhandle);
    if (character_string)
        return structure(FORM_SEQUENCE,
                         {component("identification", identification()), component("string-value", data)},
                         true);
    return structure(FORM_SEQUENCE,
                     {component("identification", identification()),
                      component("data-value-descriptor", object_descriptor(), COMPONENT_OPTIONAL),
                      component("data-value", data)},
                     true);
}

named_constraint* absent(const char* name, named_constraint* next) {
    named_constraint* entry = new_named_constraint();
    entry->name = intern_name(name);
    entry->presence = PRESENCE_ABSENT;
    entry->next = next;
    return entry;
}

// WITH COMPONENTS {..., identification (WITH COMPONENTS {..., syntaxes ABSENT,
// transfer-syntax ABSENT, fixed ABSENT})}.
constraint_node* external_identification_constraint() {
    constraint_node* inner = new_constraint(CONSTRAINT_WITH_COMPONENTS);
    inner->operand[0].named = absent("syntaxes", absent("transfer-syntax", absent("fixed", nullptr)));
    named_constraint* identification_entry = new_named_constraint();
    identification_entry->name = intern_name("identification");
    identification_entry->constraint = inner;
    constraint_node* outer = new_constraint(CONSTRAINT_WITH_COMPONENTS);
    outer->operand[0].named = identification_entry;
    return outer;
}

field_name_cell* field_path(const char* name, bool is_type_field) {
    field_name_cell* cell = new_record<field_name_cell>();
    cell->name = intern_name(name);
    cell->is_type_field = is_type_field ? 1 : 0;
    return cell;
}

syntax_item* syntax(int32_t kind, const char* word, syntax_item* next) {
    syntax_item* item = new_record<syntax_item>();
    item->kind = kind;
    item->datum.name = intern_name(word);
    item->next = next;
    return item;
}

syntax_item* optional_group(syntax_item* first, syntax_item* next) {
    syntax_item* item = new_record<syntax_item>();
    item->kind = SYNTAX_OPTIONAL_GROUP;
    item->datum.group = first;
    item->next = next;
    return item;
}

// &id OBJECT IDENTIFIER UNIQUE.
component_record* id_field() {
    uint32_t flags = helper_names_in_force() ? REPRESENTATION_POINTER : REPRESENTATION_DOUBLE;
    return component("&id", make_representation_type(predefined_object_identifier, flags), COMPONENT_UNIQUE);
}

// &Type.
component_record* type_field() {
    component_record* c = component("&Type", predefined_type_field);
    c->kind = FIELD_TYPE;
    return c;
}

// &property BIT STRING {handles-invalid-encodings(0)} DEFAULT {}.
component_record* property_field() {
    type_node* bits = make_builtin_type(FORM_BIT_STRING);
    value_node* named_bit = new_value(bits, intern_name("handles-invalid-encodings"));
    named_bit->payload[0].number = num_from_int64(0);
    named_number_cell* cell = new_record<named_number_cell>();
    cell->entry = named_bit;
    bits->payload[0].named_numbers = cell;
    value_node* empty = new_value(bits, nullptr);
    empty->payload[0].number32 = BIT_STRING_NAMED_BITS;
    component_record* c = component("&property", bits, COMPONENT_OPTIONAL);
    c->default_value = empty;
    return c;
}

type_node* information_object_class(component_record* fields, syntax_item* with_syntax) {
    type_node* t = make_builtin_type(FORM_CLASS);
    t->payload[0].component = fields;
    t->payload[2].syntax = with_syntax;
    return t;
}

// Binds a class name as a typereference of "(predefined)"; returns the reference.
type_node* bind_class(const char* name, type_node* cls) {
    type_node* reference = make_bound_reference(name, cls);
    name_binding* binding = bind_name(reference->payload[0].name, BIND_TYPEREFERENCE);
    binding->module = predefined_module_name;
    binding->definition = reference;
    return reference;
}

void make_classes() {
    // TYPE-IDENTIFIER ::= CLASS {&id OBJECT IDENTIFIER UNIQUE, &Type}
    //     WITH SYNTAX {&Type IDENTIFIED BY &id}
    predefined_type_identifier = information_object_class(
        chain({id_field(), type_field()}),
        syntax(SYNTAX_FIELD_NAME, "&Type",
               syntax(SYNTAX_LITERAL, "IDENTIFIED",
                      syntax(SYNTAX_LITERAL, "BY", syntax(SYNTAX_FIELD_NAME, "&id", nullptr)))));
    bind_class("TYPE-IDENTIFIER", predefined_type_identifier);

    // ABSTRACT-SYNTAX ::= CLASS {&id OBJECT IDENTIFIER UNIQUE, &Type,
    //     &property BIT STRING {handles-invalid-encodings(0)} DEFAULT {}}
    //     WITH SYNTAX {&Type IDENTIFIED BY &id [HAS PROPERTY &property]}
    syntax_item* has_property =
        syntax(SYNTAX_LITERAL, "HAS",
               syntax(SYNTAX_LITERAL, "PROPERTY", syntax(SYNTAX_FIELD_NAME, "&property", nullptr)));
    predefined_abstract_syntax = information_object_class(
        chain({id_field(), type_field(), property_field()}),
        syntax(SYNTAX_FIELD_NAME, "&Type",
               syntax(SYNTAX_LITERAL, "IDENTIFIED",
                      syntax(SYNTAX_LITERAL, "BY",
                             syntax(SYNTAX_FIELD_NAME, "&id", optional_group(has_property, nullptr))))));
    abstract_syntax_reference = bind_class("ABSTRACT-SYNTAX", predefined_abstract_syntax);
}

// ABSTRACT-SYNTAX.&Type: a type field of a class, which resolves to the open type.
type_node* abstract_syntax_type() {
    type_node* t = make_builtin_type(FORM_CLASS_FIELD_TYPE);
    t->payload[0].type = abstract_syntax_reference;
    t->payload[1].type = predefined_open_type;
    t->payload[3].word = field_path("&Type", true);
    return t;
}

} // namespace

type_node* make_duration_type() {
    const char* const names[DURATION_FRACTIONAL_PART] = {"years", "months",  "weeks",  "days",
                                                         "hours", "minutes", "seconds"};
    for (int i = 0; i < DURATION_FRACTIONAL_PART; ++i)
        duration_components[i] = component(names[i], integer_from(0), COMPONENT_OPTIONAL);
    duration_components[DURATION_NUMBER_OF_DIGITS] = component("number-of-digits", integer_from(1));
    duration_components[DURATION_FRACTIONAL_VALUE] = component("fractional-value", integer_from(0));
    duration_components[DURATION_FRACTIONAL_PART] =
        component("fractional-part",
                  structure(FORM_SEQUENCE,
                            {duration_components[DURATION_NUMBER_OF_DIGITS],
                             duration_components[DURATION_FRACTIONAL_VALUE]},
                            true),
                  COMPONENT_OPTIONAL);
    type_node* sequence = make_builtin_type(FORM_SEQUENCE);
    component_record** tail = &sequence->payload[0].component;
    for (int i = 0; i <= DURATION_FRACTIONAL_PART; ++i) {
        *tail = duration_components[i];
        tail = &duration_components[i]->next;
    }
    sequence->word24.tagging.automatic_tagging = 1;
    predefined_duration_equivalent = sequence;
    return sequence;
}

void builtin_structures_init_1990() {
    predefined_external_encoded = encoded_external(predefined_any, false);
    predefined_external_encoded_objhandle = encoded_external(predefined_any, true);
    predefined_external_structure_objhandle_given = predefined_external_given = false;
}

void builtin_structures_init() {
    make_classes();
    predefined_external_encoded = encoded_external(abstract_syntax_type(), false);
    predefined_external_encoded_objhandle = encoded_external(abstract_syntax_type(), true);
    predefined_external_structure = identification_structure(false, false);
    predefined_external_structure_objhandle = identification_structure(false, true);
    predefined_external_structure_objhandle_given = predefined_external_given = false;
    predefined_embedded_pdv_structure = identification_structure(false, false);
    predefined_embedded_pdv_structure_objhandle = identification_structure(false, true);
    predefined_character_string_structure = identification_structure(true, false);
    predefined_character_string_structure_objhandle = identification_structure(true, true);
    predefined_embedded_pdv = tagged(TAG_UNIVERSAL, 11, true, predefined_embedded_pdv_structure);
    predefined_external =
        external_tagged(constrained(predefined_external_structure, external_identification_constraint()));
    predefined_character_string = tagged(TAG_UNIVERSAL, 29, true, predefined_character_string_structure);
    predefined_real_sequence =
        structure(FORM_SEQUENCE,
                  {component("mantissa", predefined_integer), component("base", integer_two_or_ten()),
                   component("exponent", predefined_integer)},
                  true);
    make_duration_type();
    uint32_t index_size = lean_in_force() ? REPRESENTATION_INT : REPRESENTATION_LONG;
    predefined_unique_index = component(
        "_vyr_unique_index", make_representation_type(predefined_integer, index_size), COMPONENT_UNIQUE);
}

void relay_safe_structures_init() {
    predefined_alt_extension = make_bound_reference(
        "_vyrAltExtension", structure(FORM_SEQUENCE, {component("idx", predefined_integer),
                                                      component("data", predefined_octet_string)}));
    type_node* list = make_builtin_type(FORM_SEQUENCE_OF);
    list->payload[0].type = make_bound_reference("_vyrExtension", predefined_octet_string);
    predefined_extension = structure(
        FORM_SEQUENCE, {component("extMask", make_bound_reference("_vyrExtMask", predefined_bit_string)),
                        component("extList", make_bound_reference("_vyrExtList", list))});
    predefined_unknown_alt = component("vyrUnknownAlt", predefined_alt_extension,
                                       COMPONENT_OPTIONAL | COMPONENT_EXTENSION_ADDITION);
    predefined_unknown_ext =
        component("vyrUnknownExt", predefined_extension, COMPONENT_OPTIONAL | COMPONENT_EXTENSION_ADDITION);
}

void builtin_structures_reset() {
    predefined_external_encoded = predefined_external_encoded_objhandle = nullptr;
    predefined_type_identifier = predefined_abstract_syntax = nullptr;
    predefined_external_structure = predefined_external_structure_objhandle = nullptr;
    predefined_external_structure_objhandle_given = predefined_external_given = false;
    predefined_embedded_pdv_structure = predefined_embedded_pdv_structure_objhandle = nullptr;
    predefined_character_string_structure = predefined_character_string_structure_objhandle = nullptr;
    predefined_embedded_pdv = predefined_external = predefined_character_string = nullptr;
    predefined_real_sequence = predefined_duration_equivalent = nullptr;
    predefined_unique_index = nullptr;
    for (component_record*& c : duration_components)
        c = nullptr;
    predefined_alt_extension = predefined_extension = nullptr;
    predefined_unknown_alt = predefined_unknown_ext = nullptr;
    abstract_syntax_reference = nullptr;
}
