// Small look-ups of the semantic checks: the value a chain of value references stands
// for (with circular and undefined references reported), whether a constraint element
// contributes to the effective constraint, whether an object set collects anything,
// components by name or type, directive elements down the constrained types, and the
// wrapper nodes of the type tree.
#include "compiler/check/tree_lookups.h"

#include <string_view>
#include <vector>

#include "compiler/check/checker_state.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/constraint_state.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/option_queries.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"

namespace {

// Values of the visit byte during resolve_defining_value.
enum : int8_t {
    MARK_REPORTED = 1,
    MARK_ON_CHAIN = 2,
};

// Bits of type_node::flags that the contained-subtype test reads and sets.
enum : uint32_t {
    TYPE_FLAG_BEING_RESOLVED = 0x20000,
    TYPE_FLAG_CIRCULARITY_REPORTED = 0x40000,
};

const char* assignment_text() {
    return checker.assignment_name != nullptr ? checker.assignment_name : "";
}

// Follows a chain of type nodes from `type`: `step` gives the node after one (none at
// the end of the chain), `stop` tells whether the walk ends at a node. Returns the node
// where `stop` held, or none when the chain ended or came back to a node already passed.
template <typename Step, typename Stop>
type_node* walk_chain(type_node* type, Step step, Stop stop) {
    std::vector<const type_node*> passed;
    for (type_node* t = type; t != nullptr; t = step(t)) {
        for (const type_node* p : passed)
            if (p == t) return nullptr;
        if (stop(t)) return t;
        passed.push_back(t);
    }
    return nullptr;
}

// The node inside a tag, a constrained type or an encoding prefix, and the target of a
// reference; none for every other form.
type_node* inner_of_tag(type_node* t) {
    return t->form == FORM_TAGGED ? t->payload[1].type : nullptr;
}
type_node* inner_of_constrained(type_node* t) {
    return t->form == FORM_CONSTRAINED ? t->payload[1].type : nullptr;
}
type_node* inner_of_prefix(type_node* t) {
    return t->form == FORM_ENCODING_PREFIXED ? t->payload[4].type : nullptr;
}
type_node* target_of_reference(type_node* t) {
    return t->form == FORM_REFERENCE ? t->payload[1].type : nullptr;
}

// Tags, constrained types and encoding prefixes: the layers that carry directive
// elements down from a type.
type_node* next_layer(type_node* t) {
    if (type_node* inner = inner_of_tag(t)) return inner;
    if (type_node* inner = inner_of_constrained(t)) return inner;
    return inner_of_prefix(t);
}

bool is_directive_element(const constraint_node* element) {
    return element->kind == CONSTRAINT_DIRECTIVES;
}

// The directive element of the chain that gives the bits explicitly: set in its first
// flag word and its explicit mask, or with `want_off` in the mask only.
constraint_node* directive_in_chain(constraint_node* elements, uint32_t bits, bool want_off) {
    for (constraint_node* e = elements; e != nullptr; e = e->next) {
        if (!is_directive_element(e)) continue;
        bool set = (e->operand[0].directive_word & bits) != 0;
        bool given = (e->directive.given[0] & bits) != 0;
        if (want_off ? (!set && given) : (set && given)) return e;
    }
    return nullptr;
}

// Appends a name to the undefined-reference list unless it is there.
void append_undefined(name_atom* name, int32_t line) {
    undefined_reference** link = &checker.undefined_references;
    for (; *link != nullptr; link = &(*link)->next)
        if ((*link)->name == name) return;
    auto* cell = new_record<undefined_reference>();
    cell->name = name;
    cell->assignment = checker.assignment_name;
    cell->line = line;
    *link = cell;
}

// Gives the nodes of the chain from `value` that are marked as on the chain the mark.
void unmark_chain(value_node* value, int8_t mark) {
    for (value_node* v = value; v != nullptr && v->name != nullptr && v->visit == MARK_ON_CHAIN;
         v = v->payload[0].value)
        v->visit = mark;
}

// Whether the value is an entry of the named-number list or enumeration of the type.
bool is_entry_of(type_node* type, const value_node* value) {
    type_node* resolved = type != nullptr ? resolve_type(type) : nullptr;
    if (resolved == nullptr ||
        (resolved->form != FORM_INTEGER && resolved->form != FORM_ENUMERATED && resolved->form != FORM_BIT_STRING))
        return false;
    for (const named_number_cell* cell = resolved->payload[0].named_numbers; cell != nullptr; cell = cell->next)
        if (cell->entry == value) return true;
    return false;
}

} // namespace

value_node* resolve_defining_value(value_node* value) {
    if (value == nullptr) return nullptr;
    int8_t start = value->visit;
    if (value->name == nullptr) return value;
    value_node* result = nullptr;
    bool reported = false;
    value_node* v = value;
    for (;;) {
        if (v->name == nullptr) {
            result = v;
            break;
        }
        if (v->visit == MARK_ON_CHAIN) {
            if (start != MARK_REPORTED && checker.object_context) {
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0003E, atom_text(value->name));
                reported = true;
            }
            break;
        }
        if (v->visit != start) {
            result = resolve_defining_value(v);
            break;
        }
        v->visit = MARK_ON_CHAIN;
        value_node* target = v->payload[0].value;
        if (target != nullptr && is_entry_of(v->type, target)) {
            // An enumerator or named number ends the chain: its payload holds its number.
            result = target;
            break;
        }
        if (target == nullptr) {
            record_undefined_name(v->name, v->line);
            if (start != MARK_REPORTED && checker.object_context) {
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0052E, atom_text(v->name));
                reported = true;
            }
            break;
        }
        v = target;
    }
    unmark_chain(value, reported ? int8_t(MARK_REPORTED) : start);
    return result;
}

void record_undefined_name(name_atom* name, int32_t line) {
    if (name != nullptr) append_undefined(name, line);
}

bool element_is_effective(type_node* type, constraint_node* element) {
    if (element == nullptr) return false;
    switch (element->kind) {
    case CONSTRAINT_EXCEPT:
    case CONSTRAINT_PARENTHESISED:
    case CONSTRAINT_EXTENSIBLE:
    case CONSTRAINT_EXCEPTION:
    case CONSTRAINT_CONTENTS:
    case CONSTRAINT_VALUE_RANGE:
    case CONSTRAINT_SIZE:
    case CONSTRAINT_FROM:
        return true;
    case CONSTRAINT_SINGLE_VALUE: {
        type_node* resolved = resolve_type(type);
        if (resolved == nullptr) return false;
        if (compat_flag_on(compat::v8_4InvalidSizeForUnionConstraint))
            return resolved->form != FORM_STRING && resolved->form != FORM_USEFUL_TIME &&
                   resolved->form != FORM_TIME;
        return resolved->form == FORM_INTEGER;
    }
    case CONSTRAINT_INTERSECTION:
        for (constraint_node* e = element->operand[0].element; e != nullptr; e = e->next)
            if (element_is_effective(type, e)) return true;
        return false;
    case CONSTRAINT_UNION:
        for (constraint_node* e = element->operand[0].element; e != nullptr; e = e->next)
            if (!element_is_effective(type, e)) return false;
        return true;
    case CONSTRAINT_CONTAINED_SUBTYPE: {
        type_node* contained = element->operand[0].type;
        if (contained == nullptr) return false;
        if (contained->flags & TYPE_FLAG_BEING_RESOLVED) {
            if (!(contained->flags & TYPE_FLAG_CIRCULARITY_REPORTED) && checker.object_context) {
                contained->flags |= TYPE_FLAG_CIRCULARITY_REPORTED;
                if (type != nullptr && type->form == FORM_VALUE_SET)
                    report_error(ERROR_PLAIN, 0, checker.line, msg::A0003E, assignment_text());
                else
                    report_error(ERROR_PLAIN, 0, checker.line, msg::A0026E, assignment_text());
            }
            return false;
        }
        // A contained type that is a constrained type (through references) answers by
        // its first element.
        type_node* constrained = walk_chain(contained, target_of_reference,
                                            [](type_node* t) { return t->form == FORM_CONSTRAINED; });
        if (constrained == nullptr) return false;
        return element_is_effective(constrained, constrained->payload[0].constraint);
    }
    default:
        return false;
    }
}

type_info* check_object_set_not_empty(type_node* set_type, const char* name) {
    if (set_type == nullptr) return nullptr;
    if (set_type->info == nullptr) set_type->info = type_info_new(0, 0);
    type_info* info = set_type->info;
    info->full_values = nullptr;
    info->root_values = nullptr;
    info->alphabet = nullptr;
    info->full_sizes = nullptr;
    info->root_sizes = nullptr;
    info->constraints = nullptr;
    {
        bool saved = checker.object_set_check;
        checker.object_set_check = true;
        struct restore {
            bool saved;
            ~restore() { checker.object_set_check = saved; }
        } guard{saved};
        check_constraint_list(set_type, name, false);
    }
    bool collected = info->full_values != nullptr || info->root_values != nullptr;
    // An extensible set ({ ... } or { a, ... }) may be empty: its objects may come later.
    if (collected || (info->directives[0] & DIRECTIVE1_EXTENSIBLE)) return info;
    const char* set_name = info->assigned_name != nullptr ? info->assigned_name : name != nullptr ? name : "";
    const char* assignment = assignment_text();
    bool same_set = checker.last_empty_set != nullptr && std::string_view(checker.last_empty_set) == set_name;
    bool same_assignment = checker.last_empty_set_assignment != nullptr &&
                           std::string_view(checker.last_empty_set_assignment) == assignment;
    if (same_set || same_assignment) return info;
    if (checker.object_context) report_error(ERROR_PLAIN, 0, checker.line, msg::A0372E, set_name, assignment);
    checker.last_empty_set = dupstr(set_name);
    checker.last_empty_set_assignment = dupstr(assignment);
    return info;
}

component_record* component_lookup(component_record* list, component_record* key, int32_t* position) {
    component_record* found = nullptr;
    int32_t found_at = 0;
    bool ambiguous = false;
    if (key != nullptr) {
        type_node* key_type = skip_tags_and_prefixes(key->type);
        int32_t at = 0;
        for (component_record* c = list; c != nullptr; c = c->next) {
            ++at;
            if (key->name != nullptr) {
                if (c->name == key->name) {
                    found = c;
                    found_at = at;
                    ambiguous = false;
                    break;
                }
            } else if (c->name == nullptr && c->type != nullptr) {
                if (c->type == key->type) {
                    found = c;
                    found_at = at;
                    ambiguous = false;
                    break;
                }
                if (skip_tags_and_prefixes(c->type) == key_type) {
                    if (found == nullptr) {
                        found = c;
                        found_at = at;
                    } else {
                        ambiguous = true;
                    }
                }
            }
            if (c == key) break;
        }
    }
    if (ambiguous) {
        found = nullptr;
        found_at = 0;
    }
    if (position != nullptr) *position = found_at;
    return found;
}

constraint_node* find_directive_element(constraint_node* elements, type_node* type, uint32_t bits,
                                        bool want_off) {
    if (constraint_node* found = directive_in_chain(elements, bits, want_off)) return found;
    constraint_node* found = nullptr;
    walk_chain(type, next_layer, [&](type_node* t) {
        if (t->form == FORM_CONSTRAINED) found = directive_in_chain(t->payload[0].constraint, bits, want_off);
        return found != nullptr;
    });
    return found;
}

bool directive_bit_given(type_info* info, constraint_node* elements, type_node* type, uint32_t bits,
                         bool want_off) {
    if (info != nullptr) {
        bool set = (info->directives[0] & bits) != 0;
        bool given = (info->explicit_directives[0] & bits) != 0;
        if (want_off ? (!set && given) : (set && given)) return true;
    }
    return find_directive_element(elements, type, bits, want_off) != nullptr;
}

constraint_node* find_directive_flag(type_node* type, uint32_t bit, int word) {
    if (word < 0 || word > 2) return nullptr;
    constraint_node* found = nullptr;
    walk_chain(type, next_layer, [&](type_node* t) {
        if (t->form != FORM_CONSTRAINED) return false;
        for (constraint_node* e = t->payload[0].constraint; e != nullptr && found == nullptr; e = e->next)
            if (is_directive_element(e) && (e->operand[word].directive_word & bit)) found = e;
        return found != nullptr;
    });
    return found;
}

const char* name_directive_text(type_node* type) {
    const char* found = nullptr;
    walk_chain(type, next_layer, [&](type_node* t) {
        if (t->form != FORM_CONSTRAINED) return false;
        for (constraint_node* e = t->payload[0].constraint; e != nullptr && found == nullptr; e = e->next)
            if (is_directive_element(e) && e->operand[3].text != nullptr) found = e->operand[3].text;
        return found != nullptr;
    });
    return found;
}

bool has_name_directive(type_node* type) {
    return name_directive_text(type) != nullptr;
}

type_node* last_wrapper(type_node* type) {
    type_node* last = nullptr;
    walk_chain(
        type,
        [](type_node* t) {
            if (type_node* target = target_of_reference(t)) return target;
            return next_layer(t);
        },
        [&](type_node* t) {
            if (t->form == FORM_REFERENCE || t->form == FORM_TAGGED || t->form == FORM_CONSTRAINED) last = t;
            return false;
        });
    return last;
}

type_node* skip_tags_and_prefixes(type_node* type) {
    type_node* reached = nullptr;
    walk_chain(
        type,
        [](type_node* t) {
            if (type_node* inner = inner_of_tag(t)) return inner;
            return inner_of_prefix(t);
        },
        [&](type_node* t) {
            reached = t;
            return t->form != FORM_TAGGED && t->form != FORM_ENCODING_PREFIXED;
        });
    return reached;
}

bool type_is_not_class_or_value_set(type_node* type) {
    if (checker.in_class) return false;
    type_node* reached = walk_chain(
        type,
        [](type_node* t) -> type_node* {
            if (t->form == FORM_REFERENCE || t->form == FORM_CONSTRAINED) return t->payload[1].type;
            if (t->form == FORM_PARAMETERIZED) return t->payload[0].type;
            return nullptr;
        },
        [](type_node* t) { return t->form == FORM_CLASS || t->form == FORM_VALUE_SET; });
    return reached == nullptr;
}

bool leads_to_form30(type_node* type) {
    return walk_chain(
               type,
               [](type_node* t) -> type_node* {
                   switch (t->form) {
                   case FORM_REFERENCE:
                   case FORM_CONSTRAINED:
                   case FORM_VALUE_SET:        // the governing type
                   case FORM_CLASS_FIELD_TYPE: // the resolved type
                   case FORM_INSTANCE_OF:      // the associated SEQUENCE
                       return t->payload[1].type;
                   case FORM_TYPE_FROM_OBJECT:
                       return t->payload[3].type;
                   case FORM_PARAMETERIZED:
                       return t->payload[0].type;
                   case FORM_ENCODING_PREFIXED:
                       return t->payload[4].type;
                   default:
                       return nullptr;
                   }
               },
               [](type_node* t) { return t->form == FORM_DUMMY_REFERENCE; }) != nullptr;
}

bool refers_to_current_top(type_node* type) {
    if (checker.top_type == nullptr) return false;
    return walk_chain(
               type,
               [](type_node* t) {
                   if (type_node* target = target_of_reference(t)) return target;
                   return next_layer(t);
               },
               [](type_node* t) { return t == checker.top_type; }) != nullptr;
}

int character_class(int32_t code) {
    int32_t number = code & 0x3FFF;
    if (number < 31) return 1;
    if (number <= 127) return 2;
    return 4;
}

bool is_string_or_structured_form(int32_t form) {
    switch (form) {
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
    case FORM_SEQUENCE:
    case FORM_SEQUENCE_OF:
    case FORM_SET:
    case FORM_SET_OF:
    case FORM_CHOICE:
        return true;
    default:
        return false;
    }
}
