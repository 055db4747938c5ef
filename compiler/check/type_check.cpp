// The type check dispatch: check_type resolves one type node, makes or derives its
// attribute record with the directives its form admits, hands its parts to the checks of
// its form and leaves the resolved type and the record in the node. A node is checked
// once; the visit byte holds the check state (0 idle, 2 being prepared, 1 being
// checked), so that a definition that leads back to itself ends in a failure instead of
// an endless descent. The information object forms (Class.&field, object.&Type,
// parameterized references, INSTANCE OF) are in type_check_objects.cpp, the constrained
// types in constrained_types.cpp.
#include "compiler/encoding/encoding_prefixes.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/check/type_check.h"

#include <cstring>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/member_checks.h"
#include "compiler/check/recursive_types.h"
#include "compiler/check/tags_and_identifiers.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_check_forms.h"
#include "compiler/check/type_check_services.h"
#include "compiler/parse/parameterized_assignments.h"

type_check_context type_checks;
uint32_t type_check_failures = 0;

namespace {

std::vector<type_node*> constructed_stack;
// The stacks set aside by reset_constructed_stack_for, innermost wrapper last, with the
// names of the types whose checks set them aside.
struct set_aside_stack {
    const std::vector<type_node*>* stack;
    const char* wrapper_name;
};
std::vector<set_aside_stack> set_aside_stacks;
uint32_t check_depth = 0;

// Directive masks by type form: the directives each form admits.
constexpr uint32_t MASK_GENERAL = 0x06B80049;
constexpr uint32_t directive_mask_by_form[TYPE_FORM_COUNT] = {
    /*  0 reference */ 0xFFFFFFFF,
    /*  1 selection */ 0xFFFFFFFF,
    /*  2 tagged */ 0xFFFFFFFF,
    /*  3 constrained */ 0xFFFFFFFF,
    /*  4 BOOLEAN */ MASK_GENERAL,
    /*  5 INTEGER */ 0x26B93849,
    /*  6 BIT STRING */ 0x1EBC05CB,
    /*  7 OCTET STRING */ 0x1EBC05C9,
    /*  8 NULL */ MASK_GENERAL,
    /*  9 SEQUENCE */ 0x06B8004B,
    /* 10 SEQUENCE OF */ 0x0EFE0449,
    /* 11 SET */ 0x06B8004B,
    /* 12 SET OF */ 0x0EFE0449,
    /* 13 CHOICE */ MASK_GENERAL,
    /* 14 ANY */ 0x1EBC04C9,
    /* 15 ANY DEFINED BY */ 0x1EBC04C9,
    /* 16 OBJECT IDENTIFIER */ 0x0FBE3E49,
    /* 17 character string */ 0x1EBC07CD,
    /* 18 ENUMERATED */ MASK_GENERAL,
    /* 19 REAL */ 0x06B8C079,
    /* 20 EXTERNAL */ MASK_GENERAL,
    /* 21 MACRO instance */ MASK_GENERAL,
    /* 22 UTCTime, GeneralizedTime */ 0x1EBC07CD,
    /* 23 CLASS */ MASK_GENERAL,
    /* 24 open type */ MASK_GENERAL,
    /* 25 type field */ MASK_GENERAL,
    /* 26 value set */ MASK_GENERAL,
    /* 27 Class.&field */ 0xFFFFFFFF,
    /* 28 object.&Type */ 0xFFFFFFFF,
    /* 29 parameterized reference */ 0xFFFFFFFF,
    /* 30 dummy reference */ 0xFFFFFFFF,
    /* 31 INSTANCE OF */ 0xFFFFFFFF,
    /* 32 RELATIVE-OID */ 0x07B83809,
    /* 33 encoding-prefixed */ 0xFFFFFFFF,
    /* 34 TIME */ 0x1EBC07CD,
};

// The part of the context that check_type saves on entry and puts back on exit.
struct saved_context {
    int32_t line;
    const char* assignment_name;
    type_node* enclosing;
    const char* element_name;
    const char* family_name;
    uint32_t nesting_depth;
    bool top_level;
    bool directive_wrapper;
    uint32_t constrained_depth;

    saved_context()
        : line(checker.line), assignment_name(checker.assignment_name), enclosing(type_checks.enclosing),
          element_name(type_checks.element_name), family_name(type_checks.family_name),
          nesting_depth(type_checks.nesting_depth), top_level(type_checks.top_level),
          directive_wrapper(type_checks.directive_wrapper), constrained_depth(type_checks.constrained_depth) {}
    void restore() const {
        checker.line = line;
        checker.assignment_name = assignment_name;
        type_checks.enclosing = enclosing;
        type_checks.element_name = element_name;
        type_checks.family_name = family_name;
        type_checks.nesting_depth = nesting_depth;
        type_checks.top_level = top_level;
        type_checks.directive_wrapper = directive_wrapper;
        type_checks.constrained_depth = constrained_depth;
    }
};

// Counts the nesting of check_type calls for as long as it lives.
class depth_guard {
public:
    depth_guard() { ++check_depth; }
    ~depth_guard() { --check_depth; }
    depth_guard(const depth_guard&) = delete;
    depth_guard& operator=(const depth_guard&) = delete;
};

// Pushes a constructed type for as long as it lives.
class constructed_guard {
public:
    explicit constructed_guard(type_node* type) : size_(constructed_stack.size()) { constructed_stack.push_back(type); }
    ~constructed_guard() { constructed_stack.resize(size_); }
    constructed_guard(const constructed_guard&) = delete;
    constructed_guard& operator=(const constructed_guard&) = delete;

private:
    size_t size_;
};

bool is_builtin_name(const name_atom* atom) {
    return atom != nullptr && is_builtin_string_type_name(atom);
}

bool name_is_builtin(const char* name) {
    return name != nullptr && string_type_by_name(name) != nullptr;
}

// A value set or object set whose governor is a CLASS.
bool is_object_set(const type_node* type) {
    if (type == nullptr || type->form != FORM_VALUE_SET) return false;
    type_node* governor = resolve_type(type->payload[1].type);
    return governor != nullptr && governor->form == FORM_CLASS;
}

} // namespace

type_node* record_in_progress(type_node* target) {
    std::vector<const type_node*> passed;
    for (type_node* t = target; t != nullptr;) {
        for (const type_node* p : passed)
            if (p == t) return nullptr;
        passed.push_back(t);
        if (t->info != nullptr && t->resolved != nullptr) return t;
        if (t->visit != 1) return nullptr;
        switch (t->form) {
        case FORM_REFERENCE:
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
            t = t->payload[1].type;
            break;
        case FORM_ENCODING_PREFIXED:
            t = t->payload[4].type;
            break;
        case FORM_PARAMETERIZED:
            t = t->payload[0].type;
            break;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

type_node* resolved_type_of(type_node* type) {
    if (type == nullptr) return nullptr;
    if (type->resolved != nullptr) return type->resolved;
    type_node* in_progress = type->visit == 1 ? record_in_progress(type) : nullptr;
    return in_progress != nullptr ? in_progress->resolved : nullptr;
}

namespace {

// --- Forms ---------------------------------------------------------------------------------

type_info* check_reference(type_node* type, const char* name, bool top_level) {
    if (type->line > 1) checker.line = type->line;
    const name_atom* referenced_name = type->payload[0].name;
    type_node* target = type->payload[1].type;
    if (target == nullptr) {
        record_undefined_name(const_cast<name_atom*>(referenced_name), checker.line);
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0050E, atom_text(referenced_name));
        type->flags |= TYPE_FLAG_UNDEFINED_REFERENCE;
        return nullptr;
    }
    type_checks.nesting_depth = 0;
    checker.assignment_name = atom_text(referenced_name);
    type_checks.enclosing = type;
    type_info* referenced = check_type(target, atom_text(referenced_name), false);
    if (referenced == nullptr) {
        ++type_check_failures;
        return nullptr;
    }
    derive_reference_info(type, referenced);
    type_info* info = type->info;
    type_node* resolved = type->resolved;

    if (type_checks.relation_mark) {
        info->relation_word |= TYPE_RELATION_MARK;
        if (!type_checks.instance_relation) {
            info->check_flags |= TYPE_CHECK_RELATION;
            type_checks.relation_mark = false;
        }
        if (resolved != nullptr && (resolved->form == FORM_SEQUENCE_OF || resolved->form == FORM_SET_OF)) {
            type_node* element = resolved;
            for (int guard = 0; element != nullptr && guard < 256; ++guard) {
                if (element->form == FORM_SEQUENCE_OF || element->form == FORM_SET_OF)
                    element = element->payload[0].type;
                else if (element->form == FORM_TAGGED || element->form == FORM_REFERENCE)
                    element = element->payload[1].type;
                else if (element->form == FORM_ENCODING_PREFIXED)
                    element = element->payload[4].type;
                else
                    break;
            }
            if (element != nullptr && (element->form == FORM_SEQUENCE || element->form == FORM_SET) &&
                element->info != nullptr)
                element->info->check_flags |= TYPE_CHECK_RELATION;
        }
    }
    if (resolved != nullptr && (resolved->form == FORM_CLASS || is_object_set(resolved))) {
        type->flags &= ~TYPE_FLAG_REFERENCE; // a class or object set is never a PDU
        // A type assignment that names an object set (not an object set assignment).
        if (top_level && target->form == FORM_REFERENCE && is_object_set(resolved))
            report_downgradable_error(bad_values_allowed() ? int(ERROR_AS_WARNING) : int(ERROR_PLAIN), 0,
                                      checker.line, msg::A1211E, name, "ObjectSet");
    }
    if (top_level && resolved != nullptr && resolved->form == FORM_OPEN_TYPE && resolved->payload[0].type != nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0506E, name);
    } else if (top_level && (info->directives[1] & DIR2_SUSPEND_DECODING) != 0) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0508E, name);
    }
    if (top_level || !name_is_builtin(name)) type_check_services.apply_representation_defaults(type, name, false);
    return info;
}

type_info* check_selection(type_node* type, const char* name) {
    type_node* base = type->payload[1].type;
    if (check_type(base, name, false) == nullptr) {
        ++type_check_failures;
        return nullptr;
    }
    type_node* choice = resolved_type_of(base);
    if (choice == nullptr || choice->form != FORM_CHOICE)
        report_error(ERROR_FATAL, 0, checker.line, msg::A0124S, type_name_for_messages(base));
    const name_atom* wanted = type->payload[0].name;
    component_record* alternative = nullptr;
    for (component_record* c = choice->payload[0].component; c != nullptr; c = c->next)
        if (c->name == wanted) alternative = c;
    if (alternative == nullptr || alternative->type == nullptr)
        report_error(ERROR_FATAL, 0, checker.line, msg::A0126S, name, atom_text(wanted));
    type_info* info = alternative->type->info;
    if (info == nullptr || alternative->type->resolved == nullptr) info = check_type(alternative->type, atom_text(wanted), false);
    if (info == nullptr) {
        ++type_check_failures;
        return nullptr;
    }
    type->info = info;
    type->resolved = alternative->type->resolved;
    return info;
}

type_info* check_tagged(type_node* type, const char* name) {
    type_node* inner = type->form == FORM_TAGGED ? type->payload[1].type : type->payload[4].type;
    type_info* inner_info = check_type(inner, name, false);
    if (inner_info == nullptr) {
        ++type_check_failures;
        return nullptr;
    }
    type->resolved = resolved_type_of(inner);
    type_info* info = derive_type_attributes(inner_info, type->tags, type);
    if (info->held_record == nullptr) info->held_record = inner_info->held_record;
    if (info->encodable_name == nullptr) info->encodable_name = inner_info->encodable_name;
    info->relation_word |= inner_info->relation_word & TYPE_RELATION_MARK;
    type->info = info;
    type_node* resolved = type->resolved;
    if (type->form == FORM_TAGGED && resolved != nullptr && resolved->form == FORM_OPEN_TYPE &&
        resolved->payload[0].type != nullptr && type->payload[0].tag != nullptr &&
        type->payload[0].tag->automatic == 0)
        resolved->payload[2].byte = 1;
    return info;
}

type_info* check_numbered(type_node* type, const char* name) {
    check_named_numbers(type->payload[0].named_numbers, name, type->form);
    type_info* info = type_info_for(type, directive_mask_by_form[type->form]);
    if (type->form == FORM_ENUMERATED && type->payload[2].number != EXTENSIBILITY_NONE) {
        info->directives[0] |= DIR1_EXTENSIBLE;
        info->explicit_directives[0] |= DIR1_EXTENSIBLE;
    }
    return info;
}

type_info* check_structured(type_node* type, const char* name) {
    prepare_structured_components(type);
    type_info* info = type_info_for(type, directive_mask_by_form[type->form]);
    info->nesting_level = static_cast<uint16_t>(type_checks.nesting_depth + 1 > 0xFFFF ? 0xFFFF
                                                                                        : type_checks.nesting_depth + 1);
    ++type_checks.nesting_depth;
    if (type->payload[2].number != EXTENSIBILITY_NONE) info->directives[0] |= DIR1_EXTENSIBLE;

    type_node* checked = type;
    if (type->form != FORM_CHOICE && type->payload[3].component != nullptr &&
        type->payload[3].component != type->payload[0].component) {
        // The expanded list becomes a type of its own, sharing the record.
        checked = new_type(type->form);
        checked->payload[0].component = type->payload[3].component;
        checked->payload[3].component = type->payload[3].component;
        checked->payload[2] = type->payload[2];
        checked->word23 = type->word23;
        checked->word24 = type->word24;
        checked->info = info;
        checked->tags = type->tags;
        checked->line = type->line;
        checked->resolved = checked;
        type->resolved = checked;
        check_component_types(type->payload[0].component);
    }
    constructed_guard push(checked);
    if (flag_on(flag::relaySafe) && checked->form != FORM_CHOICE && checked->payload[0].component == nullptr &&
        checked->payload[2].number == EXTENSIBILITY_MARKER && predefined_unknown_ext != nullptr) {
        component_record* relay = new_component();
        *relay = *predefined_unknown_ext;
        relay->next = nullptr;
        checked->payload[0].component = relay;
        checked->payload[3].component = relay;
    }
    if (checked->form == FORM_SET) ++type_checks.inside_set;
    component_record* written = checked->payload[0].component;
    component_record* head = check_components(written, name, checked->form);
    if (checked->form == FORM_SET) --type_checks.inside_set;
    if (head != nullptr) {
        if (checked->payload[3].component == written) checked->payload[3].component = head;
        checked->payload[0].component = head;
    }
    return info;
}

type_info* check_collection(type_node* type) {
    constructed_guard push(type);
    type_node* element = type->payload[0].type;
    if (type_checks.enclosing != nullptr && type_checks.enclosing->resolved == type) type_checks.enclosing = element;
    type_checks.element_name = type->payload[1].component != nullptr ? atom_text(type->payload[1].component->name)
                                                                     : nullptr;
    auto undefined = [](type_node* t) {
        return t != nullptr && t->form == FORM_REFERENCE && (t->flags & TYPE_FLAG_UNDEFINED_REFERENCE) != 0;
    };
    uint32_t mask = directive_mask_by_form[type->form];
    if (type->info == nullptr) {
        type_node* prototype = type->form == FORM_SEQUENCE_OF ? predefined_sequence_of : predefined_set_of;
        if (prototype != nullptr && prototype != type) {
            if (prototype->info == nullptr) type_info_for(prototype, mask);
            type->info = derive_type_attributes(prototype->info, type->tags, type);
        }
    }
    // The record exists before the element is checked, so that an element that refers
    // back to the list finds it.
    type_info* info = type_info_for(type, mask);
    bool was_undefined = undefined(element);
    if (!was_undefined)
        check_collection_element(element, type->form == FORM_SEQUENCE_OF ? "the Type specified in the SEQUENCE OF Type"
                                                                          : "the Type specified in the SET OF Type");
    if ((was_undefined || undefined(element)) && type_checks.enclosing != nullptr) {
        type_checks.enclosing->flags |= TYPE_FLAG_UNDEFINED_REFERENCE;
        report_warning(0, checker.line, msg::A0256W, "", atom_text(element->payload[0].name));
    }
    return info;
}

type_info* check_class(type_node* type, const char* name) {
    type_info* info = type_info_for(type, directive_mask_by_form[FORM_CLASS]);
    info->directives[0] &= ~DIR1_EXTENSIBLE;
    component_record* head = check_components(type->payload[0].component, name, FORM_CLASS);
    if (head != nullptr) type->payload[0].component = head;
    return info;
}

type_info* check_open_type(type_node* type, const char* name) {
    type_node* held = type->payload[0].type;
    if (held != nullptr && check_type(held, name, false) == nullptr) {
        ++type_check_failures;
        return nullptr;
    }
    return type_info_for(type, directive_mask_by_form[FORM_OPEN_TYPE]);
}

type_info* check_value_set(type_node* type, const char* name) {
    type_node* governor = type->payload[1].type;
    if (governor == nullptr || check_type(governor, name, false) == nullptr) {
        ++type_check_failures;
        return nullptr;
    }
    type_node* resolved = resolved_type_of(governor);
    type_info* info = nullptr;
    if (resolved != nullptr && resolved->form == FORM_CLASS) {
        type->resolved = type;
        info = type_check_services.check_object_set(type, name);
        if (type_checks.object_set_marker == 1) type_checks.object_set_marker = 0;
        if (info == nullptr) return nullptr;
        type->info = info;
        constraint_node* only = type->payload[0].constraint;
        if (only != nullptr && only->next == nullptr && only->kind == CONSTRAINT_CONTAINED_SUBTYPE &&
            is_object_set(resolve_type(only->operand[0].type))) {
            type_node* other = only->operand[0].type;
            if (other->resolved != nullptr) type->resolved = other->resolved;
            if (other->info != nullptr) type->info = other->info;
        }
    } else {
        if (is_object_set(resolved)) report_error(ERROR_PLAIN, 0, checker.line, msg::A0402E, name);
        type->resolved = resolved;
        info = type_check_services.derive_constrained_info(type, name, 0);
        if (info == nullptr) {
            info = governor->info;
            type->info = info;
        }
    }
    if (info != nullptr) info->user_functions = nullptr;
    return info;
}

// The checks by form.
type_info* dispatch(type_node* type, const char* name, bool top_level) {
    switch (type->form) {
    case FORM_REFERENCE:
        return check_reference(type, name, top_level);
    case FORM_SELECTION:
        return check_selection(type, name);
    case FORM_TAGGED:
    case FORM_ENCODING_PREFIXED:
        return check_tagged(type, name);
    case FORM_CONSTRAINED:
        return check_constrained_type(type, name);
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_ENUMERATED:
        return check_numbered(type, name);
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
        return check_structured(type, name);
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        return check_collection(type);
    case FORM_ANY_DEFINED_BY: {
        type_info* info = type_info_for(type, directive_mask_by_form[type->form]);
        if (predefined_open_type != nullptr && predefined_open_type->info != nullptr)
            info->held_record = predefined_open_type->info;
        return info;
    }
    case FORM_CLASS:
        return check_class(type, name);
    case FORM_OPEN_TYPE:
        return check_open_type(type, name);
    case FORM_VALUE_SET:
        return check_value_set(type, name);
    case FORM_CLASS_FIELD_TYPE:
        return check_class_field_type(type, name);
    case FORM_TYPE_FROM_OBJECT:
        return check_type_from_object(type, name);
    case FORM_PARAMETERIZED:
        return check_parameterized(type, name, top_level);
    case FORM_DUMMY_REFERENCE:
        return check_dummy_reference(type, name);
    case FORM_INSTANCE_OF:
        return check_instance_of(type, name);
    default:
        return type_info_for(type, directive_mask_by_form[type->form]);
    }
}

// Steps after the form's check, for every form.
void epilogue(type_node* type, type_info* info) {
    // The object-set marker: 1 when a set written as a type turned out to hold objects;
    // it becomes 2 on the way up and is reported by the next level, except that value and
    // object sets take it back and parameterized forms pass it on unreported.
    int32_t& marker = type_checks.object_set_marker;
    if (type->form == FORM_VALUE_SET && marker == 1) {
        marker = 0;
    } else if ((type->form == FORM_PARAMETERIZED || type->form == FORM_DUMMY_REFERENCE) && marker == 2) {
        marker = 1;
    } else if (marker == 2) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0477E,
                     checker.assignment_name != nullptr ? checker.assignment_name : "");
        marker = 0;
    } else if (marker == 1) {
        marker = 2;
    }
    if (info == nullptr) return;
    if (type_checks.relation_mark) info->relation_word |= TYPE_RELATION_MARK;
    if ((type->flags2 & TYPE_FLAG2_RELATION) != 0) info->relation_word |= TYPE_RELATION_NODE;
    if (type_checks.user_constraint_mark) info->check_flags |= TYPE_CHECK_CONSTRAINT_MARK;
    // Of several user-defined constraints on a type only the first keeps its function,
    // unless the constraints said otherwise (multipleuserfunctions).
    if (info->user_constraints != nullptr) settle_first_user_function(info);
    if (info->user_functions != nullptr && type->form != FORM_REFERENCE && info->inherited_user_functions == 0)
        check_user_function_link(type, false);
    if ((type->flags2 & TYPE_FLAG2_MARKED_LAST) != 0) info->check_flags |= TYPE_CHECK_MARKED;
}

} // namespace

type_node* innermost_constructed_type() {
    return constructed_stack.empty() ? nullptr : constructed_stack.back();
}

void type_checks_reset() {
    type_checks = type_check_context{};
    type_check_failures = 0;
    constructed_stack.clear();
    set_aside_stacks.clear();
    check_depth = 0;
    member_checks_reset();
    tags_and_identifiers_reset();
    recursive_types_reset();
}

void reset_constructed_stack_for(std::vector<type_node*>& saved, const char* wrapper_name) {
    saved.swap(constructed_stack);
    if (!set_aside_stacks.empty() && set_aside_stacks.back().stack == &saved)
        set_aside_stacks.pop_back(); // the old stack is back in place
    else
        set_aside_stacks.push_back({&saved, wrapper_name});
}

type_node* constructed_type_at(uint32_t levels_up, bool* set_aside, const char** wrapper_name) {
    if (set_aside != nullptr) *set_aside = false;
    if (wrapper_name != nullptr) *wrapper_name = nullptr;
    const std::vector<type_node*>* stack = &constructed_stack;
    size_t next_set_aside = set_aside_stacks.size();
    uint64_t remaining = levels_up;
    for (;;) {
        if (remaining < stack->size()) return (*stack)[stack->size() - 1 - size_t(remaining)];
        remaining -= stack->size();
        if (next_set_aside == 0) return nullptr;
        const set_aside_stack& aside = set_aside_stacks[--next_set_aside];
        stack = aside.stack;
        if (set_aside != nullptr) *set_aside = true;
        // The name of the innermost wrapper crossed.
        if (wrapper_name != nullptr && *wrapper_name == nullptr) *wrapper_name = aside.wrapper_name;
    }
}

type_info* check_type(type_node* type, const char* name, bool top_level) {
    if (type == nullptr) return nullptr;
    if (name == nullptr) name = "";

    if (type->form == FORM_REFERENCE && !top_level &&
        (type->flags & (TYPE_FLAG_VALUE_TYPE | TYPE_FLAG_KEEP_CANDIDATE)) == 0) {
        type->flags &= ~TYPE_FLAG_REFERENCE; // a reference inside another type is no PDU candidate
        refresh_directive_attributes(type);
        type_node* target = type->payload[1].type;
        if (target != nullptr && target->form == FORM_REFERENCE && target->payload[0].name == type->payload[0].name &&
            (target->flags & TYPE_FLAG_VALUE_TYPE) == 0) {
            target->flags &= ~TYPE_FLAG_REFERENCE;
            refresh_directive_attributes(target);
        }
    }
    // A parameterized reference used under another name than its assignment's: its
    // actual parameters are checked against the governors for this use too.
    if (type->form == FORM_PARAMETERIZED && type->resolved != nullptr && type->payload[1].assignment != nullptr &&
        std::strcmp(name, atom_text(type->payload[1].assignment->name)) != 0)
        check_instance_governors(type, name);
    if (type->resolved != nullptr) {
        if (top_level && type->form == FORM_REFERENCE && is_builtin_name(type->payload[0].name))
            type_check_services.apply_representation_defaults(type, name, false);
        return type->info;
    }
    if (type->visit == 1) {
        // Met again while it is being checked: a reference that closes a cycle through a
        // structure takes the record the structure has already; any other cycle fails.
        type_node* in_progress = record_in_progress(type);
        return in_progress != nullptr ? in_progress->info : nullptr;
    }
    if (type->visit != VISIT_IDLE) return nullptr;

    depth_guard depth;
    if (check_depth > TYPE_CHECK_DEPTH_LIMIT)
        report_error(ERROR_FATAL, 0, checker.line, msg::C0299S_types, int(TYPE_CHECK_DEPTH_LIMIT));

    type->visit = VISIT_COMPONENTS_OF; // 2: being prepared
    // A reference to nothing and a selection type are checked before their tag list is
    // made, so that the check names what is wrong with them (A0050E, A0124S, A0126S);
    // a selection takes the list of its alternative afterwards.
    const bool tags_after = type->form == FORM_SELECTION ||
                            (type->form == FORM_REFERENCE && type->payload[1].type == nullptr);
    if (!tags_after && compute_tag_list(type, name) == nullptr) return nullptr;
    saved_context saved;
    type->visit = 1; // being checked
    bool relation_on_entry = type_checks.relation_mark;
    type_checks.relation_mark = false;
    type_checks.top_level = top_level;
    if (type->form != FORM_TAGGED && type->form != FORM_CONSTRAINED && type->form != FORM_ENCODING_PREFIXED)
        type_checks.directive_wrapper = false;

    type_info* info = nullptr;
    struct restore_on_exit {
        const saved_context& saved;
        type_node* type;
        bool relation_on_entry;
        ~restore_on_exit() {
            saved.restore();
            if (relation_on_entry) type_checks.relation_mark = true;
        }
    } restore{saved, type, relation_on_entry};

    info = dispatch(type, name, top_level);
    if (info != nullptr && type->form == FORM_SELECTION && compute_tag_list(type, name) == nullptr) info = nullptr;
    epilogue(type, info);
    if (info != nullptr && xer_instruction_mark != 0) check_final_instructions(type, name);
    // A dummy reference without an actual type stays in the being-checked state, so
    // that the per-module check reports the circular definition.
    if (!(type->form == FORM_DUMMY_REFERENCE && type->payload[0].type == nullptr)) type->visit = VISIT_IDLE;
    return info;
}

type_node* check_value_type(type_node* type) {
    if (type == nullptr) return nullptr;
    type_node* checked = type;
    if (type->form == FORM_REFERENCE) {
        for (int guard = 0; checked != nullptr && checked->form == FORM_REFERENCE && guard < 256; ++guard) {
            if ((checked->flags & (TYPE_FLAG_ALIAS | TYPE_FLAG_SKIPPED_ALIAS)) == 0) break;
            type_node* next = checked->payload[1].type;
            if (next == nullptr) break;
            checked = next;
        }
        checked->flags |= TYPE_FLAG_REFERENCE | TYPE_FLAG_VALUE_TYPE;
    }
    check_type(checked, "", true);
    return checked;
}

void check_component_types(component_record* components) {
    bool saved_top = type_checks.top_level;
    bool saved_flag = type_checks.member_flag;
    type_checks.top_level = false;
    for (component_record* c = components; c != nullptr; c = c->next) {
        if (c->kind != COMPONENT_COMPONENTS_OF || c->type == nullptr) continue;
        type_node* named = c->type;
        if (named->form == FORM_CONSTRAINED && named->payload[1].type != nullptr) named = named->payload[1].type;
        const char* name = named->form == FORM_REFERENCE ? atom_text(named->payload[0].name) : "";
        type_checks.member_flag = (c->flags & (1u << 26)) != 0;
        check_type(c->type, name, false);
    }
    type_checks.member_flag = saved_flag;
    type_checks.top_level = saved_top;
}

void derive_reference_info(type_node* reference, type_info* referenced) {
    type_node* target = reference->payload[1].type;
    reference->resolved = resolved_type_of(target);
    const name_atom* name = reference->payload[0].name;
    type_info* info;
    if (target != nullptr && target->form == FORM_REFERENCE && target->payload[0].name == name && target->info != nullptr) {
        info = target->info; // the same name: one record
    } else {
        info = derive_type_attributes(referenced, reference->tags, reference);
        if (name != nullptr && !(is_builtin_name(name) && reference->resolved != nullptr &&
                                 (reference->resolved->form == FORM_STRING ||
                                  reference->resolved->form == FORM_USEFUL_TIME ||
                                  reference->resolved->form == FORM_TIME)))
            info->assigned_name = const_cast<char*>(name->text);
        if ((name != nullptr && name->text[0] == '_') || (reference->flags & TYPE_FLAG_DISTINCT) != 0)
            info->check_flags |= TYPE_CHECK_GENERATED;
        if (reference->resolved != nullptr && target != nullptr && target->form == FORM_PARAMETERIZED &&
            referenced->assigned_name != nullptr && referenced->derived_from == nullptr)
            info->check_flags |= TYPE_CHECK_INSTANCE;
        if (target != nullptr && target->form == FORM_REFERENCE) {
            info->held_record = nullptr;
            info->user_functions = nullptr;
            info->inherited_user_functions = 0;
        }
    }
    reference->info = info;
    if (info->user_functions != nullptr && info->inherited_user_functions == 0) check_user_function_link(reference, true);
}

type_info* derive_wrapped_info(type_info* info, type_node* type) {
    if (info == nullptr) return nullptr;
    type_info* derived = derive_type_attributes(info, type->tags, type);
    derived->derived_from = info;
    derived->directives[0] |= info->directives[0] & DIR1_EXTENSIBLE;
    derived->held_record = info->held_record;
    return derived;
}
