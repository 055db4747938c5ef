// The parse tree as indented text (format in parse_tree_dump.h).
#include "compiler/parse/parse_tree_dump.h"

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/record_children.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/parse/component_lists.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

// Deeper trees are cut with a "..." line: the tree is finite (references are not
// followed), so this only bounds the text of a pathological specification.
constexpr int DUMP_DEPTH_LIMIT = 200;

void type_children(const type_node* type, int indent, std::string& out, int depth);
void constraint_lines(const constraint_node* element, int indent, std::string& out, int depth);

void line(std::string& out, int indent, const std::string& text) {
    out.append(size_t(indent), ' ');
    out += text;
    out += '\n';
}

// An atom's text, or "(none)".
std::string atom_or_none(const name_atom* atom) {
    return atom != nullptr ? atom->text : "(none)";
}

// The keyword of a type that the compiler shares, or none.
const char* shared_type_keyword(const type_node* type) {
    if (type == nullptr) return nullptr;
    if (type == predefined_any) return "ANY";
    if (type == predefined_object_identifier) return "OBJECT IDENTIFIER";
    if (type == predefined_relative_oid) return "RELATIVE-OID";
    if (type == predefined_external || type == predefined_external_encoded ||
        type == predefined_external_encoded_objhandle)
        return "EXTERNAL";
    if (type == predefined_embedded_pdv) return "EMBEDDED PDV";
    if (type == predefined_character_string) return "CHARACTER STRING";
    return nullptr;
}

std::string value_text(const value_node* value) {
    if (value == nullptr) return "(none)";
    type_node* type = resolve_type(value->type);
    if (type != nullptr) {
        switch (type->form) {
        case FORM_INTEGER:
        case FORM_ENUMERATED:
            if (value->payload[0].number != nullptr && value->name == nullptr)
                return num_to_text(value->payload[0].number);
            break;
        case FORM_BOOLEAN:
            if (value->name == nullptr) return value->payload[0].boolean != 0 ? "TRUE" : "FALSE";
            break;
        case FORM_NULL:
            if (value->name == nullptr) return "NULL";
            break;
        default:
            break;
        }
    }
    return value->name != nullptr ? value->name->text : "value";
}

// "name(number)" of a named-number entry; "name(=reference)" for a DefinedValue.
std::string named_entry_text(const value_node* entry) {
    std::string text = atom_or_none(entry->name);
    if (entry->payload[0].number != nullptr)
        text += "(" + std::string(num_to_text(entry->payload[0].number)) + ")";
    else if (entry->payload[1].value != nullptr)
        text += "(=" + value_text(entry->payload[1].value) + ")";
    if ((entry->flags & VALUE_FLAG_EXTENSION_ADDITION) != 0) text += " addition";
    return text;
}

std::string tag_text(const tag_record* tag) {
    static const char* const class_words[] = {"UNIVERSAL ", "APPLICATION ", "", "PRIVATE "};
    std::string text = "[";
    if (tag->tag_class >= 0 && tag->tag_class <= 3) text += class_words[tag->tag_class];
    text +=
        tag->number != nullptr && tag->number->payload[0].number != nullptr && tag->number->name == nullptr
            ? num_to_text(tag->number->payload[0].number)
            : value_text(tag->number);
    text += "] ";
    if (tag->given != 0)
        text += tag->implicit != 0 ? "IMPLICIT" : "EXPLICIT";
    else
        text += tag->implicit != 0 ? "implicit" : "explicit";
    return text;
}

// Extensibility, extension state and automatic-tagging mark of a list type.
std::string list_attributes(const type_node* type) {
    std::string text;
    int32_t extensibility = type->payload[2].number;
    if (extensibility == EXTENSIBILITY_MARKER) text += " extensible";
    if (extensibility == EXTENSIBILITY_IMPLIED) text += " extensible-implied";
    if (type->form != FORM_ENUMERATED) {
        if (extensibility == EXTENSIBILITY_MARKER && type->word23.extension_state != 0)
            text += " state=" + std::to_string(type->word23.extension_state);
        if (type->word24.tagging.automatic_tagging != 0) text += " automatic";
    }
    return text;
}

std::string field_path_text(const field_name_cell* cell) {
    std::string text;
    for (; cell != nullptr; cell = cell->next)
        text += "." + atom_or_none(cell->name);
    return text;
}

std::string type_head(const type_node* type);

// A parameterized reference as written: "Name {Actual, ...}", a parameter not read yet as
// "?"; " (undefined)" while its assignment is not defined.
std::string parameterized_head(const type_node* type) {
    const parameterized_assignment* assignment = type->payload[1].assignment;
    std::string text = assignment != nullptr ? atom_or_none(assignment->name) : std::string("(none)");
    text += " {";
    const char* separator = "";
    for (auto* actual = static_cast<const actual_parameter*>(type->payload[2].word); actual != nullptr;
         actual = actual->next) {
        text += separator;
        separator = ", ";
        text += actual->kind == ACTUAL_TYPE    ? type_head(actual->type)
                : actual->kind == ACTUAL_VALUE ? value_text(actual->value)
                                               : "?";
    }
    text += "}";
    if (assignment == nullptr || (assignment->flags & PARAMETERIZED_DEFINED) == 0) text += " (undefined)";
    return text;
}

std::string type_head(const type_node* type) {
    if (type == nullptr) return "(none)";
    if (const char* keyword = shared_type_keyword(type)) return keyword;
    switch (type->form) {
    case FORM_REFERENCE:
        return atom_or_none(type->payload[0].name) +
               ((type->flags & TYPE_FLAG_UNBOUND) != 0 ? " (undefined)" : "");
    case FORM_SELECTION:
        return atom_or_none(type->payload[0].name) + " < " + type_head(type->payload[1].type);
    case FORM_TAGGED:
        return tag_text(type->payload[0].tag) + " " + type_head(type->payload[1].type);
    case FORM_CONSTRAINED:
        return type_head(type->payload[1].type);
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
        return "SEQUENCE" + list_attributes(type);
    case FORM_SEQUENCE_OF:
        return "SEQUENCE OF";
    case FORM_SET:
        return "SET" + list_attributes(type);
    case FORM_SET_OF:
        return "SET OF";
    case FORM_CHOICE:
        return "CHOICE" + list_attributes(type);
    case FORM_ANY:
        return "ANY";
    case FORM_ANY_DEFINED_BY:
        return "ANY DEFINED BY " + atom_or_none(type->payload[0].name);
    case FORM_OBJECT_IDENTIFIER:
        return "OBJECT IDENTIFIER";
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        return string_type_name(type->payload[0].code);
    case FORM_ENUMERATED:
        return "ENUMERATED" + list_attributes(type);
    case FORM_REAL:
        return "REAL";
    case FORM_EXTERNAL:
        return "EXTERNAL";
    case FORM_MACRO_INSTANCE:
        return "MACRO instance";
    case FORM_CLASS:
        return "CLASS";
    case FORM_OPEN_TYPE:
        return "open type";
    case FORM_TYPE_FIELD:
        return "type field";
    case FORM_VALUE_SET:
        return "value set of " + type_head(type->payload[1].type);
    case FORM_CLASS_FIELD_TYPE:
        return type_head(type->payload[0].type) +
               field_path_text(static_cast<const field_name_cell*>(type->payload[3].word));
    case FORM_TYPE_FROM_OBJECT:
        return value_text(type->payload[0].value) +
               field_path_text(static_cast<const field_name_cell*>(type->payload[1].word));
    case FORM_PARAMETERIZED:
        return parameterized_head(type);
    case FORM_DUMMY_REFERENCE: {
        const dummy_parameter* dummy = type->payload[1].dummy;
        std::string text = "dummy " + (dummy != nullptr ? atom_or_none(dummy->name) : std::string("(none)"));
        if (type->payload[0].type != nullptr) text += " = " + type_head(type->payload[0].type);
        return text;
    }
    case FORM_INSTANCE_OF:
        return "INSTANCE OF " + type_head(type->payload[0].type);
    case FORM_RELATIVE_OID:
        return "RELATIVE-OID";
    case FORM_ENCODING_PREFIXED:
        return "prefixed " + type_head(type->payload[4].type);
    }
    return "form " + std::to_string(static_cast<int>(type->form));
}

// The modifiers of a component after its type.
std::string component_modifiers(const component_record* c) {
    std::string text;
    if (c->default_value != nullptr)
        text += " DEFAULT " + value_text(c->default_value);
    else if ((c->flags & COMPONENT_OPTIONAL) != 0)
        text += " OPTIONAL";
    if ((c->flags & COMPONENT_EXTENSION_ADDITION) != 0) text += " addition v" + std::to_string(c->version);
    if ((c->flags & COMPONENT_GROUP_FIRST) != 0) text += " group-first";
    if ((c->flags & COMPONENT_GROUP_LAST) != 0) text += " group-last";
    if ((c->flags & COMPONENT_AFTER_SECOND_MARKER) != 0) text += " after-second-marker";
    return text;
}

// The zone of a component relative to the extension: 0 root, 1 addition, 2 after the
// second marker.
int zone_of(const component_record* c) {
    if ((c->flags & COMPONENT_EXTENSION_ADDITION) != 0) return 1;
    if ((c->flags & COMPONENT_AFTER_SECOND_MARKER) != 0) return 2;
    return 0;
}

void component_lines(const type_node* type, int indent, std::string& out, int depth) {
    int zone = 0;
    for (const component_record* c = type->payload[0].component; c != nullptr; c = c->next) {
        int next = zone_of(c);
        if (next != zone) {
            if (zone == 0) line(out, indent, "...");
            if (next == 2) line(out, indent, "...");
            zone = next;
        }
        std::string name = c->kind == COMPONENT_COMPONENTS_OF ? "COMPONENTS OF"
                           : c->name != nullptr               ? c->name->text
                                                              : "(unnamed)";
        line(out, indent, name + ": " + type_head(c->type) + component_modifiers(c));
        type_children(c->type, indent + 2, out, depth + 1);
    }
    if (type->payload[2].number == EXTENSIBILITY_MARKER) {
        int state = type->word23.extension_state;
        if (zone == 0 && (state == 1 || state == 2)) line(out, indent, "...");
        if ((zone == 0 || zone == 1) && state == 2) line(out, indent, "...");
    }
}

void type_children(const type_node* type, int indent, std::string& out, int depth) {
    if (type == nullptr || shared_type_keyword(type) != nullptr) return;
    if (depth > DUMP_DEPTH_LIMIT) {
        line(out, indent, "...");
        return;
    }
    switch (type->form) {
    case FORM_SELECTION:
    case FORM_TAGGED:
        type_children(type->payload[1].type, indent, out, depth + 1);
        break;
    case FORM_CONSTRAINED:
        type_children(type->payload[1].type, indent, out, depth + 1);
        line(out, indent, "constraint");
        constraint_lines(type->payload[0].constraint, indent + 2, out, depth + 1);
        break;
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_ENUMERATED:
        for (const named_number_cell* cell = type->payload[0].named_numbers; cell != nullptr;
             cell = cell->next)
            line(out, indent, named_entry_text(cell->entry));
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
        component_lines(type, indent, out, depth);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF: {
        const component_record* element = type->payload[1].component;
        std::string name = element != nullptr ? " " + atom_or_none(element->name) : "";
        line(out, indent, "element" + name + ": " + type_head(type->payload[0].type));
        type_children(type->payload[0].type, indent + 2, out, depth + 1);
        break;
    }
    case FORM_VALUE_SET:
        line(out, indent, "set");
        constraint_lines(type->payload[0].constraint, indent + 2, out, depth + 1);
        break;
    case FORM_INSTANCE_OF:
        line(out, indent, "associated " + type_head(type->payload[1].type));
        type_children(type->payload[1].type, indent + 2, out, depth + 1);
        break;
    case FORM_ENCODING_PREFIXED:
        type_children(type->payload[4].type, indent, out, depth + 1);
        break;
    case FORM_PARAMETERIZED:
        if (type->payload[0].type != nullptr) {
            line(out, indent, "instance " + type_head(type->payload[0].type));
            type_children(type->payload[0].type, indent + 2, out, depth + 1);
        }
        break;
    case FORM_DUMMY_REFERENCE:
        type_children(type->payload[0].type, indent, out, depth + 1);
        break;
    default:
        break;
    }
}

std::string endpoint_text(const range_endpoint* endpoint, bool lower) {
    if (endpoint == nullptr) return "(none)";
    std::string text =
        endpoint->kind == ENDPOINT_UNBOUNDED ? (lower ? "MIN" : "MAX") : value_text(endpoint->value);
    if (endpoint->open != 0) text = lower ? text + "<" : "<" + text;
    return text;
}

const char* presence_word(int32_t presence) {
    switch (presence) {
    case PRESENCE_PRESENT:
        return " PRESENT";
    case PRESENCE_ABSENT:
        return " ABSENT";
    case PRESENCE_OPTIONAL:
        return " OPTIONAL";
    default:
        return "";
    }
}

// One element and its operands.
void element_lines(const constraint_node* e, int indent, std::string& out, int depth) {
    const constraint_operand* op = e->operand;
    switch (e->kind) {
    case CONSTRAINT_SINGLE_VALUE:
        line(out, indent, "value " + value_text(op[0].value));
        break;
    case CONSTRAINT_CONTAINED_SUBTYPE:
        line(out, indent, "includes " + type_head(op[0].type));
        type_children(op[0].type, indent + 2, out, depth + 1);
        break;
    case CONSTRAINT_VALUE_RANGE:
        line(out, indent,
             "range " + endpoint_text(op[0].endpoint, true) + ".." + endpoint_text(op[1].endpoint, false));
        break;
    case CONSTRAINT_WITH_COMPONENTS:
        line(out, indent,
             std::string("WITH COMPONENTS ") + (op[1].full_specification != 0 ? "full" : "partial"));
        for (const named_constraint* n = op[0].named; n != nullptr; n = n->next) {
            line(out, indent + 2, atom_or_none(n->name) + presence_word(n->presence));
            constraint_lines(n->constraint, indent + 4, out, depth + 1);
        }
        break;
    case CONSTRAINT_USER_DEFINED:
        line(out, indent, "CONSTRAINED BY");
        break;
    case CONSTRAINT_COMPONENT_RELATION: {
        std::string text = "relation";
        for (const at_notation* at = op[1].at_list; at != nullptr; at = at->next) {
            text += at == op[1].at_list ? " @" : ", @";
            if (at->kind == AT_NOTATION_RELATIVE) text += std::string(size_t(at->level) + 1, '.');
            for (const at_name_cell* cell = at->names; cell != nullptr; cell = cell->next)
                text += (cell == at->names ? "" : ".") + atom_or_none(cell->name);
        }
        line(out, indent, text);
        constraint_lines(op[0].element, indent + 2, out, depth + 1);
        break;
    }
    case CONSTRAINT_EXTENSIBLE:
        line(out, indent, "extensible");
        if (op[0].element != nullptr) {
            line(out, indent + 2, "root");
            constraint_lines(op[0].element, indent + 4, out, depth + 1);
        }
        if (op[1].element != nullptr) {
            line(out, indent + 2, "additions");
            constraint_lines(op[1].element, indent + 4, out, depth + 1);
        }
        break;
    case CONSTRAINT_EXCEPTION:
        line(out, indent, "exception");
        if (op[0].type != nullptr) line(out, indent + 2, "type " + type_head(op[0].type));
        line(out, indent + 2, "value " + value_text(op[1].value));
        break;
    case CONSTRAINT_TYPE:
        line(out, indent, "type " + type_head(op[0].type));
        break;
    case CONSTRAINT_CONTENTS: {
        std::string text = "CONTAINING";
        if (op[0].type != nullptr) text += " " + type_head(op[0].type);
        if (op[1].value != nullptr) text += " ENCODED BY " + value_text(op[1].value);
        line(out, indent, text);
        break;
    }
    case CONSTRAINT_PATTERN:
        line(out, indent, "PATTERN " + value_text(op[0].value));
        break;
    case CONSTRAINT_SETTINGS:
        line(out, indent, "SETTINGS");
        break;
    case CONSTRAINT_DIRECTIVES:
        line(out, indent, "directives");
        break;
    default: {
        // The elements whose one operand is a nested chain: their word, then the chain.
        static const char* const words[CONSTRAINT_KIND_COUNT] = {
            nullptr,      nullptr, nullptr,        "SIZE",   "FROM",          "WITH COMPONENT", nullptr,
            "ALL EXCEPT", "union", "intersection", "EXCEPT", "parenthesised", nullptr,          "table",
        };
        const char* word = e->kind >= 0 && e->kind < CONSTRAINT_KIND_COUNT ? words[e->kind] : nullptr;
        // The dump only reads the slots.
        record_children children = children_of_element(const_cast<constraint_node*>(e));
        if (word != nullptr && children.count == 1 && children.child[0].kind == CHILD_CONSTRAINTS) {
            line(out, indent, word);
            constraint_lines(*children.child[0].slot.constraints, indent + 2, out, depth + 1);
        } else {
            line(out, indent, "kind " + std::to_string(static_cast<int>(e->kind)));
        }
        break;
    }
    }
}

void constraint_lines(const constraint_node* element, int indent, std::string& out, int depth) {
    if (depth > DUMP_DEPTH_LIMIT) {
        line(out, indent, "...");
        return;
    }
    for (const constraint_node* e = element; e != nullptr; e = e->next)
        element_lines(e, indent, out, depth);
}

// "Name ::= " and the tree of the type bound to the reference node.
std::string assignment_text(const name_atom* name, const type_node* reference) {
    std::string out;
    const type_node* type =
        reference != nullptr && reference->form == FORM_REFERENCE ? reference->payload[1].type : reference;
    line(out, 0, atom_or_none(name) + " ::= " + type_head(type));
    type_children(type, 2, out, 0);
    return out;
}

} // namespace

std::string type_tree_text(const type_node* type, int indent) {
    std::string out;
    line(out, indent, type_head(type));
    type_children(type, indent + 2, out, 0);
    return out;
}

std::string constraint_tree_text(const constraint_node* constraint, int indent) {
    std::string out;
    constraint_lines(constraint, indent, out, 0);
    return out;
}

std::string type_assignment_text(const name_atom* name) {
    const name_binding* binding = name != nullptr ? find_binding(name, BIND_TYPEREFERENCE) : nullptr;
    if (binding == nullptr) return atom_or_none(name) + " ::= (not a type)\n";
    return assignment_text(name, static_cast<const type_node*>(binding->definition));
}

std::string module_tree_text(const module_record* module) {
    std::string out;
    for (const module_assignment* a = module != nullptr ? module->assignments : nullptr; a != nullptr;
         a = a->next) {
        if (a->binding == nullptr || a->binding->kind != BIND_TYPEREFERENCE) continue;
        out += assignment_text(a->name, static_cast<const type_node*>(a->binding->definition));
    }
    return out;
}
