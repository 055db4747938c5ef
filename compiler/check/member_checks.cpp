// The checks of the members of types: components and class fields (their types, DEFAULT
// values, extension rules, ANY DEFINED BY identifiers, relay-safe components), the
// element of SEQUENCE OF and SET OF, named numbers, named bits and enumerations, and the
// module lists of APPLICATION tags.
#include "compiler/check/member_checks.h"

#include <string>
#include <utility>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/fetch_ahead.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/effective_constraints.h"
#include "compiler/check/tags_and_identifiers.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_check.h"
#include "compiler/check/type_check_services.h"
#include "compiler/check/type_targets.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/parse/component_lists.h"

namespace {

// Bits of component_record::flags read or set here besides those of type_node.h.
enum : uint32_t {
    COMPONENT_TAG_ORDER_EXEMPT = 1u << 1, // set by the component-list parser
    COMPONENT_MEMBER_FLAG = 1u << 26,     // held in type_checks.member_flag while the type is checked
    COMPONENT_RELAY_SAFE_SEEN = 0x400000,
};

// The name of a member for messages: its identifier, or "Field #n".
const char* member_name(const component_record* member, int32_t position) {
    if (member->name != nullptr) return member->name->text;
    return dupstr(("Field #" + std::to_string(position)).c_str());
}

// The node below tags and constraint wrappers.
type_node* strip_tags_and_constraints(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < 256; ++guard) {
        if (t->form == FORM_TAGGED || t->form == FORM_CONSTRAINED)
            t = t->payload[1].type;
        else
            break;
    }
    return t;
}

// A reference already found undefined, below tags and constraint wrappers; none
// otherwise.
type_node* undefined_reference_below(type_node* type) {
    type_node* t = strip_tags_and_constraints(type);
    return t != nullptr && t->form == FORM_REFERENCE && (t->flags & TYPE_FLAG_UNDEFINED_REFERENCE) != 0 ? t
                                                                                                         : nullptr;
}

// Marks the enclosing assignment and warns "A0256W" for the undefined name.
void report_undefined_member(type_node* reference) {
    if (type_checks.enclosing != nullptr) type_checks.enclosing->flags |= TYPE_FLAG_UNDEFINED_REFERENCE;
    report_warning(0, checker.line, msg::A0256W, "", atom_text(reference->payload[0].name));
}

// The kind of thing a member type is that cannot stand in a SEQUENCE, SET, CHOICE or
// list: "an ObjectClass", "a type field", "an ObjectSet"; none otherwise.
const char* unusable_member_kind(type_node* type) {
    type_node* builtin = resolve_type(type);
    if (builtin == nullptr) return nullptr;
    if (builtin->form == FORM_CLASS) return "an ObjectClass";
    if (builtin->form == FORM_TYPE_FIELD) return "a type field";
    if (builtin->form == FORM_VALUE_SET) {
        type_node* governor = resolve_type(builtin->payload[1].type);
        if (governor != nullptr && governor->form == FORM_CLASS) return "an ObjectSet";
    }
    return nullptr;
}

bool record_has(const type_node* type, int word, uint32_t bit) {
    return type != nullptr && type->info != nullptr && (type->info->directives[word] & bit) != 0;
}

// The first tag code of a type (0 when it has none).
int32_t first_tag_code(type_node* type, const char* name) {
    short_array* tags = compute_tag_list(type, name);
    if (tags == nullptr || short_array_count(tags) == 0) return -1;
    return tags->slots[0];
}

// The member of the list named by the atom.
component_record* member_named(component_record* list, const name_atom* name) {
    for (component_record* c = list; c != nullptr; c = c->next)
        if (c->name == name) return c;
    return nullptr;
}

// A private copy of a built-in member, so that the shared record's link is never changed.
component_record* builtin_member_copy(const component_record* builtin) {
    component_record* copy = new_component();
    *copy = *builtin;
    copy->next = nullptr;
    return copy;
}

// The class fields of kinds 2, 3 and 5 against the field their path names.
void check_variable_type_field(component_record* field, component_record* fields, const char* field_name) {
    if (field->field_path == nullptr) return;
    component_record* named = type_check_services.class_field_lookup(
        static_cast<const field_name_cell*>(field->field_path), fields, nullptr, true);
    if (named == nullptr) return;
    const char* named_name = atom_text(named->name);
    if (named->default_value != nullptr && field->default_value == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0355E, field_name, named_name);
    } else if ((named->flags & COMPONENT_OPTIONAL) != 0 && named->default_value == nullptr &&
               (field->flags & COMPONENT_OPTIONAL) == 0) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0356E, field_name, named_name);
    }
}

// The DEFAULT value of a member; false when a value reference does not fit the member's
// type (the whole list check then ends).
bool check_default_value(component_record* member, const char* name) {
    value_node* value = member->default_value;
    if (value == nullptr) return true;
    type_node* member_type = member->type;
    if (value->type != nullptr && value->type != member_type && value->type->resolved == nullptr &&
        (value->flags & VALUE_FLAG_DEFERRED) == 0)
        check_type(value->type, "", true);
    if (member_type == nullptr || member_type->resolved == nullptr) {
        resolve_defining_value(value);
        return true;
    }
    bool is_reference = value->name != nullptr && (value->flags & VALUE_FLAG_DEFERRED) == 0;
    if (is_reference) {
        if (!type_check_services.check_value_assignment_types(member_type, value->type, value->name->text,
                                                              type_name_for_messages(member_type),
                                                              &member->default_value))
            return false;
        value = member->default_value;
        if (type_check_services.value_needs_retyping(member_type, value->type, value, false, 0))
            member->default_value = type_check_services.copy_value_for_type(value, member_type);
    }
    switch (member->kind) {
    case FIELD_FIXED_TYPE_VALUE_SET:
    case FIELD_VARIABLE_TYPE_VALUE_SET:
        if (value->payload[0].type != nullptr) check_type(value->payload[0].type, name, false);
        break;
    default: {
        uint32_t saved = member->default_value->check_flags;
        member->default_value->check_flags |= VALUE_CHECK_DEFAULT;
        type_check_services.check_value(&member->default_value, member_type, false, is_reference ? nullptr : name);
        if (member->default_value != nullptr)
            member->default_value->check_flags = saved | (member->default_value->check_flags & ~VALUE_CHECK_DEFAULT);
        break;
    }
    }
    return true;
}

// The relay-safe component of a form (SEQUENCE and SET: the unknown extensions; CHOICE:
// the unknown alternative), as a private copy; none without -relaySafe.
component_record* relay_safe_member(int32_t form) {
    const component_record* builtin = form == FORM_CHOICE ? predefined_unknown_alt : predefined_unknown_ext;
    if (builtin == nullptr) return nullptr;
    component_record* copy = builtin_member_copy(builtin);
    copy->flags |= COMPONENT_TAG_ORDER_EXEMPT; // its place is fixed, whatever its tag
    return copy;
}

// The module lists of APPLICATION tag codes, sorted.
std::vector<std::pair<module_record*, std::vector<uint16_t>>> application_tags;

} // namespace

void member_checks_reset() {
    application_tags.clear();
}

void note_application_tag(module_record* module, uint16_t code, const char* name) {
    std::vector<uint16_t>* list = nullptr;
    for (auto& entry : application_tags)
        if (entry.first == module) list = &entry.second;
    if (list == nullptr) {
        application_tags.emplace_back(module, std::vector<uint16_t>());
        list = &application_tags.back().second;
    }
    auto at = list->begin();
    while (at != list->end() && tag_code_number(*at) < tag_code_number(code))
        ++at;
    if (at != list->end() && tag_code_number(*at) == tag_code_number(code)) {
        if (flag_explicit(flag::syntax2008) && !flag_on(flag::syntax2008))
            report_warning(0, checker.line, msg::A0001W, name);
        return;
    }
    list->insert(at, code);
}

component_record* check_components(component_record* components, const char* name, int32_t form) {
    const bool structured = form == FORM_SEQUENCE || form == FORM_SET || form == FORM_CHOICE;
    const bool relay_safe = flag_on(flag::relaySafe) && structured;
    type_node* owner = innermost_constructed_type();
    component_record* head = components;
    component_record* new_head = nullptr;
    bool relay_inserted = false;
    bool any_unique = false;
    int32_t counted = 0;
    int32_t highest_tag = -1;
    int32_t position = 0;
    const int32_t saved_line = checker.line;

    for (component_record** link = &head; *link != nullptr; link = &(*link)->next) {
        component_record* member = *link;
        fetch_next_member(member);
        ++position;
        if (member->line > 0) checker.line = member->line;
        const char* member_text = member_name(member, position);
        if (member->kind == COMPONENT_COMPONENTS_OF && form != FORM_CLASS) continue; // check_component_types

        if (type_node* undefined = undefined_reference_below(member->type)) {
            report_undefined_member(undefined);
            continue;
        }

        if (form == FORM_CLASS) {
            if ((member->flags & COMPONENT_UNIQUE) != 0) {
                any_unique = true;
                type_node* field_type = resolve_type(member->type);
                if (field_type != nullptr && field_type->form == FORM_CLASS)
                    report_error(ERROR_PLAIN, 0, checker.line, msg::A1074E, member_text);
            }
            if (member->next == nullptr && !any_unique && predefined_unique_index != nullptr &&
                member_named(head, predefined_unique_index->name) == nullptr)
                member->next = builtin_member_copy(predefined_unique_index);
        }

        if (relay_safe && form == FORM_SEQUENCE && !relay_inserted &&
            (member->flags & COMPONENT_AFTER_SECOND_MARKER) != 0) {
            component_record* relay = relay_safe_member(form);
            if (relay != nullptr) {
                relay->next = member;
                *link = relay;
                relay_inserted = true;
                if (link == &head) new_head = relay;
                member = relay;
                member_text = member_name(member, position);
            }
        }

        if (form == FORM_CLASS &&
            (member->kind == FIELD_VARIABLE_TYPE_VALUE || member->kind == FIELD_VARIABLE_TYPE_VALUE_SET ||
             member->kind == FIELD_TYPE))
            check_variable_type_field(member, head, member_text);

        if (member->type == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0007E, member_text);
            continue;
        }

        {
            bool saved_flag = type_checks.member_flag;
            type_checks.member_flag = (member->flags & COMPONENT_MEMBER_FLAG) != 0;
            bool optional = (member->flags & COMPONENT_OPTIONAL) != 0;
            if (optional) ++type_checks.optional_members;
            int32_t errors_before = counters.error_count;
            check_type(member->type, member_text, false);
            fetch_next_member_type(member);
            if (optional) --type_checks.optional_members;
            type_checks.member_flag = saved_flag;
            if (member->type->resolved == nullptr && counters.error_count == errors_before) ++type_check_failures;
        }

        if (structured) {
            if (const char* kind = unusable_member_kind(member->type))
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0399E, member_text, kind);
            type_check_services.apply_representation_defaults(member->type, member_text,
                                                              form == FORM_SEQUENCE || form == FORM_SET);
        }

        if (record_has(member->type, 0, DIR1_USERFIELD)) {
            if ((member->flags & COMPONENT_OPTIONAL) == 0) {
                member->flags |= COMPONENT_OPTIONAL;
                if (member->name != nullptr)
                    report_warning(0, checker.line, msg::C0300W, member->name->text);
                else
                    report_warning(0, checker.line, "%s", msg::C0301W);
            }
        } else {
            ++counted;
        }

        if (form == FORM_CHOICE) {
            bool addition = (member->flags & COMPONENT_EXTENSION_ADDITION) != 0;
            if (addition && position == 1) report_error(ERROR_PLAIN, 0, checker.line, "%s", msg::A0488E);
            int32_t tag = first_tag_code(member->type, member_text);
            if (addition && tag >= 0 && tag <= highest_tag && (member->flags & COMPONENT_TAG_ORDER_EXEMPT) == 0)
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0137E, member_text);
            if (tag > highest_tag) highest_tag = tag;
        }

        if ((form == FORM_SEQUENCE || form == FORM_SET) &&
            (member->flags & (COMPONENT_OPTIONAL | COMPONENT_EXTENSION_ADDITION)) == 0) {
            type_node* builtin = resolve_type(member->type);
            // The rules given on the command line, not those chosen by default.
            auto given = [](int id) { return flag_on(id) && flag_explicit(id); };
            bool per = given(flag::per) || given(flag::uper);
            bool oer = given(flag::oer);
            if (builtin != nullptr && builtin->form == FORM_NULL && (per || oer))
                report_warning(0, checker.line, msg::A0543W, member_text,
                               per && oer ? "PER or OER" : per ? "PER" : "OER");
        }

        if (position > 1) check_duplicate_identifier(head, member);

        if (type_node* any = resolve_type(member->type); any != nullptr && any->form == FORM_ANY_DEFINED_BY) {
            const name_atom* identifier = any->payload[0].name;
            component_record* identified = member_named(head, identifier);
            if (identified == nullptr || identifier == nullptr) {
                record_undefined_name(const_cast<name_atom*>(identifier), checker.line);
                if (member->name != nullptr)
                    report_error(ERROR_PLAIN, 0, checker.line, msg::A0008E, member->name->text, atom_text(identifier));
                else
                    report_error(ERROR_PLAIN, 0, checker.line, msg::A0009E, atom_text(identifier));
            } else if ((identified->flags & COMPONENT_OPTIONAL) != 0) {
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0010E, member_text, atom_text(identifier));
            } else {
                type_check_services.check_any_defined_by_identifier(identified->type, any, member);
            }
        }

        if (!check_default_value(member, member_text)) {
            checker.line = saved_line;
            return new_head;
        }

        if (form == FORM_SET && record_has(member->type, 1, DIR2_SUSPEND_DECODING))
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0509E, member_text, name);

        if (relay_safe) member->flags |= COMPONENT_RELAY_SAFE_SEEN;
        if (relay_safe && member->next == nullptr && !relay_inserted && owner != nullptr &&
            owner->payload[2].number != EXTENSIBILITY_NONE && member->name != nullptr &&
            member_named(head, (form == FORM_CHOICE ? predefined_unknown_alt : predefined_unknown_ext)->name) ==
                nullptr) {
            member->next = relay_safe_member(form);
            relay_inserted = true;
        }
    }

    if (structured && flag_on(flag::designerWarnings) && (flag_on(flag::per) || flag_on(flag::uper)) &&
        owner != nullptr && owner->payload[2].number == EXTENSIBILITY_NONE && counted < 2)
        report_warning(0, checker.line, "%s", msg::A0563W);
    checker.line = saved_line;
    return new_head;
}

void check_collection_element(type_node* type, const char* name) {
    if (type == nullptr) return;
    check_type(type, name, false);
    if (type->resolved == nullptr) ++type_check_failures;
    if (const char* kind = unusable_member_kind(type)) report_error(ERROR_PLAIN, 0, checker.line, msg::A0400E, kind);
    type_check_services.apply_representation_defaults(type, name, false);
}

// --- Named numbers -------------------------------------------------------------------------

namespace {

// The number of a named-number cell, following a DefinedValue to its definition; none
// when it does not resolve (a message was given) or is not an INTEGER ("A0055E").
const num_value* cell_number(named_number_cell* cell, const char* type_name, bool* stop) {
    value_node* entry = cell->entry;
    if (entry->payload[0].number != nullptr) return entry->payload[0].number;
    value_node* reference = entry->payload[1].value;
    if (reference == nullptr) return nullptr;
    value_node* value = resolve_defining_value(reference);
    if (value == nullptr) return nullptr;
    type_node* value_type = resolve_type(value->type);
    if (value_type == nullptr) {
        *stop = true;
        return nullptr;
    }
    if (value_type->form != FORM_INTEGER || value->payload[0].number == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0055E, type_name, atom_text(entry->name));
        return nullptr;
    }
    entry->payload[0].number = value->payload[0].number;
    return entry->payload[0].number;
}

bool after_ellipsis(const named_number_cell* cell) {
    return (cell->entry->flags & VALUE_FLAG_EXTENSION_ADDITION) != 0;
}

} // namespace

bool check_duplicate_numbers(named_number_cell* list, named_number_cell* cell, bool renumber) {
    const num_value* number = cell->entry->payload[0].number;
    if (number == nullptr) return false;
    for (named_number_cell* earlier = list; earlier != nullptr && earlier != cell; earlier = earlier->next) {
        const num_value* other = earlier->entry->payload[0].number;
        if (other == nullptr || !num_equal(other, number)) continue;
        if (renumber) {
            next_free_enumeration_number(list, cell);
        } else {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0006E, atom_text(earlier->entry->name),
                         num_to_text(number));
        }
        return true;
    }
    return false;
}

void check_named_numbers(named_number_cell* list, const char* type_name, int32_t form) {
    const int32_t saved_line = checker.line;
    num_value* counter = nullptr;
    const num_value* previous_addition = nullptr;
    for (named_number_cell* cell = list; cell != nullptr; cell = cell->next) {
        value_node* entry = cell->entry;
        if (entry->line > 0) checker.line = entry->line;
        if (form == FORM_ENUMERATED && using_2008_syntax() && entry->payload[0].number == nullptr &&
            entry->payload[1].value == nullptr) {
            if (counter == nullptr) counter = num_copy(&num_zero);
            next_enumeration_number(cell, list, counter);
        }
        bool stop = false;
        const num_value* number = cell_number(cell, type_name, &stop);
        if (stop) break;
        if (number == nullptr) continue;
        bool last_addition = form == FORM_ENUMERATED && cell->next == nullptr && after_ellipsis(cell);
        check_duplicate_numbers(list, cell, last_addition);
        number = entry->payload[0].number;
        if (form == FORM_BIT_STRING && num_compare(number, &num_zero) < 0)
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0054E, atom_text(entry->name), num_to_text(number));
        if (form == FORM_ENUMERATED && after_ellipsis(cell) && !last_addition) {
            if (previous_addition != nullptr && num_compare(number, previous_addition) < 0) {
                std::string own = num_to_text(number);
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0128E, atom_text(entry->name), own.c_str(),
                             num_to_text(previous_addition));
            }
            previous_addition = number;
        }
    }
    checker.line = saved_line;
}

// --- Class helpers ----------------------------------------------------------------------------

const char* syntax_phrase_name(type_node* class_type, const char* word) {
    type_node* builtin = resolve_type(class_type);
    if (builtin == nullptr || builtin->form != FORM_CLASS || word == nullptr) return nullptr;
    const syntax_item* item = static_cast<const syntax_item*>(builtin->payload[2].syntax);
    // Find the literal that begins the phrase, then join the literals up to the field.
    for (; item != nullptr; item = item->next)
        if (item->kind == SYNTAX_LITERAL && item->datum.name != nullptr &&
            std::string(item->datum.name->text) == word)
            break;
    if (item == nullptr) return nullptr;
    std::string phrase;
    for (; item != nullptr && item->kind == SYNTAX_LITERAL; item = item->next) {
        if (!phrase.empty()) phrase += "-";
        phrase += item->datum.name != nullptr ? item->datum.name->text : "";
    }
    return dupstr(phrase.c_str());
}

void drop_pointer_for_helper_mode(type_info* record, constraint_node* constraint, const char* name, int32_t line) {
    if (!helper_names_in_force() || record == nullptr || (record->directives[0] & DIR1_POINTER) == 0) return;
    bool written = (record->explicit_directives[0] & DIR1_POINTER) != 0;
    bool covered = constraint != nullptr && constraint->kind == CONSTRAINT_DIRECTIVES &&
                   (constraint->directive.given[0] & DIR1_INLINE_TYPE) != 0;
    if (!covered || written) {
        int32_t saved = checker.line;
        checker.line = line;
        report_helper_directive_ignored("POINTER", name != nullptr && name[0] >= 'A' && name[0] <= 'Z', name);
        checker.line = saved;
    }
    record->directives[0] &= ~DIR1_POINTER;
    record->explicit_directives[0] &= ~DIR1_POINTER;
}
