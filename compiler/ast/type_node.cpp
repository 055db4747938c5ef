// Constructors of type nodes, components and tags, the name of a type for messages and
// the visit helpers of the tree walkers.
#include "compiler/ast/type_node.h"

#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/ast/token_place.h"

int8_t walk_mark = 0;

type_node* new_type(type_form form) {
    type_node* t = new_record<type_node>();
    t->form = form;
    t->module = current_token_module();
    if (form == FORM_REFERENCE) {
        t->flags = TYPE_FLAG_REFERENCE | TYPE_FLAG_UNBOUND;
        t->line = current_token_line();
    }
    return t;
}

component_record* new_component() {
    component_record* c = new_record<component_record>();
    c->index = -1;
    c->line = current_token_line();
    return c;
}

tag_record* new_tag(int32_t tag_class, value_node* number) {
    tag_record* tag = new_record<tag_record>();
    tag->tag_class = tag_class;
    tag->number = number;
    return tag;
}

type_node* new_tagged_type(int32_t tag_class, int32_t number, uint8_t implicit) {
    value_node* number_value = new_value(predefined_integer, nullptr);
    number_value->payload[0].number = num_from_int64(number);
    tag_record* tag = new_tag(tag_class, number_value);
    tag->implicit = implicit;
    type_node* t = new_type(FORM_TAGGED);
    t->payload[0].tag = tag;
    return t;
}

type_node* new_builtin_reference(const char* name, type_form form) {
    type_node* ref = new_type(FORM_REFERENCE);
    ref->payload[0].name = intern_name(name);
    ref->flags &= ~(TYPE_FLAG_REFERENCE | TYPE_FLAG_UNBOUND);
    ref->payload[1].type = new_type(form);
    return ref;
}

const char* type_name_for_messages(type_node* type) {
    type_node* resolved = resolve_type(type);
    return type_name_from_resolution(resolved, resolve_last_reference());
}

const char* type_name_from_resolution(const type_node* resolved, const type_node* last_reference) {
    if (last_reference) {
        const name_atom* name = last_reference->payload[0].name;
        if (name && name != kw_TYPE) return name->text;
    }
    if (!resolved) return "";
    switch (resolved->form) {
    case FORM_BOOLEAN:
        return "BOOLEAN";
    case FORM_INTEGER:
        return "INTEGER";
    case FORM_BIT_STRING:
        return "BIT STRING";
    case FORM_OCTET_STRING:
        return "OCTET STRING";
    case FORM_NULL:
        return "NULL";
    case FORM_SEQUENCE:
        return "SEQUENCE";
    case FORM_SEQUENCE_OF:
        return "SEQUENCE OF";
    case FORM_SET:
        return "SET";
    case FORM_SET_OF:
        return "SET OF";
    case FORM_CHOICE:
        return "CHOICE";
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
        return "ANY";
    case FORM_OBJECT_IDENTIFIER:
        return "OBJECT IDENTIFIER";
    case FORM_STRING:
        if (resolved->payload[0].code == 35) return "OID-IRI";
        if (resolved->payload[0].code == 36) return "RELATIVE-OID-IRI";
        return "STRING";
    case FORM_ENUMERATED:
        return "ENUMERATED";
    case FORM_REAL:
        return "REAL";
    case FORM_EXTERNAL:
        return "EXTERNAL";
    case FORM_MACRO_INSTANCE:
        return "MACRO INSTANCE";
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        return "TIME";
    case FORM_CLASS:
        return "OBJECT CLASS";
    case FORM_OPEN_TYPE:
        return "OPEN TYPE";
    case FORM_TYPE_FIELD:
        return "TYPE FIELD";
    case FORM_VALUE_SET:
        return "VALUE SET";
    case FORM_RELATIVE_OID:
        return "RELATIVE-OID";
    default:
        report_error(ERROR_PLAIN, 0, current_token_line(), "%s", msg::C0216E);
        return "UNKNOWN TYPE";
    }
}

int type_visit_once(type_node** slot) {
    if (!slot || !*slot) return 1;
    if ((*slot)->visit == walk_mark) return 1;
    (*slot)->visit = walk_mark;
    return 0;
}

int value_visit_once(value_node** slot) {
    if (!slot || !*slot) return 1;
    if ((*slot)->visit == walk_mark) return 1;
    (*slot)->visit = walk_mark;
    return 0;
}
