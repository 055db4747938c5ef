// The per-type services of the checks: the attribute record a type gets with the
// directive mask of its form, the type's tag list, AUTOMATIC tags, the identifiers of
// components, the HelperMacro and helper-mode directive reports, the type-value mismatch
// message and small helpers of the value and constraint checks.
#include "compiler/check/tags_and_identifiers.h"

#include <string>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/range_list.h"
#include "compiler/basic/num_value.h"
#include "compiler/parse/component_lists.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/string_values.h"
#include "compiler/check/tag_number.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_check.h"
#include "compiler/check/type_check_services.h"

namespace {

// Universal tag and primitive/constructed code of each type form (5 constructed, 6
// primitive, 7 either; the two low bits are the tag list's code); 100: no fixed tag.
struct universal_row {
    int32_t number;
    uint8_t form_code;
};
constexpr universal_row universal_by_form[TYPE_FORM_COUNT] = {
    /*  0 reference */ {100, 0},
    /*  1 selection */ {100, 0},
    /*  2 tagged */ {100, 0},
    /*  3 constrained */ {100, 0},
    /*  4 BOOLEAN */ {1, 6},
    /*  5 INTEGER */ {2, 6},
    /*  6 BIT STRING */ {3, 7},
    /*  7 OCTET STRING */ {4, 7},
    /*  8 NULL */ {5, 6},
    /*  9 SEQUENCE */ {16, 5},
    /* 10 SEQUENCE OF */ {16, 5},
    /* 11 SET */ {17, 5},
    /* 12 SET OF */ {17, 5},
    /* 13 CHOICE */ {100, 0},
    /* 14 ANY */ {100, 0},
    /* 15 ANY DEFINED BY */ {100, 0},
    /* 16 OBJECT IDENTIFIER */ {6, 6},
    /* 17 character string */ {100, 0},
    /* 18 ENUMERATED */ {10, 6},
    /* 19 REAL */ {9, 6},
    /* 20 EXTERNAL */ {8, 5},
    /* 21 MACRO instance */ {100, 0},
    /* 22 UTCTime, GeneralizedTime */ {100, 0},
    /* 23 CLASS */ {100, 0},
    /* 24 open type */ {100, 0},
    /* 25 type field */ {100, 0},
    /* 26 value set */ {100, 0},
    /* 27 Class.&field */ {100, 0},
    /* 28 object.&Type */ {100, 0},
    /* 29 parameterized reference */ {100, 0},
    /* 30 dummy reference */ {100, 0},
    /* 31 INSTANCE OF: the tag of EXTERNAL */ {8, 5},
    /* 32 RELATIVE-OID */ {13, 6},
    /* 33 encoding-prefixed */ {100, 0},
    /* 34 TIME */ {100, 0},
};

// String kinds whose values are always primitive: OID-IRI and RELATIVE-OID-IRI.
bool primitive_string_code(uint16_t code) {
    return code == 35 || code == 36;
}

bool coded_form(int32_t form) {
    return form == FORM_STRING || form == FORM_USEFUL_TIME || form == FORM_TIME;
}

// A one-tag list.
short_array* single_tag_list(int32_t tag_class, int32_t number, uint32_t form_code) {
    short_array* list = short_array_new(1);
    list->slots[0] = make_tag_code(tag_class, number);
    set_tag_list_form_code(list, form_code);
    set_tag_list_octets_class(list, static_cast<uint32_t>(character_class(list->slots[0])));
    return list;
}

short_array* empty_tag_list() {
    return short_array_new(0);
}

// The nodes whose tag list is being computed, so that a definition that leads back to
// itself is reported instead of followed for ever.
std::vector<const type_node*> tags_in_progress;

class tags_guard {
public:
    explicit tags_guard(const type_node* type) {
        if (tags_in_progress.size() >= TYPE_CHECK_DEPTH_LIMIT)
            report_error(ERROR_FATAL, 0, checker.line, msg::C0299S_types, int(TYPE_CHECK_DEPTH_LIMIT));
        tags_in_progress.push_back(type);
    }
    ~tags_guard() { tags_in_progress.pop_back(); }
    tags_guard(const tags_guard&) = delete;
    tags_guard& operator=(const tags_guard&) = delete;
};

bool tags_being_computed(const type_node* type) {
    for (const type_node* t : tags_in_progress)
        if (t == type) return true;
    return false;
}

// The list of a type that a node wraps; an absent inner type has an empty list.
short_array* wrapped_list(type_node* inner, const char* name) {
    return inner != nullptr ? compute_tag_list(inner, name) : empty_tag_list();
}

// The tag list of a tagged node: its tag over the inner type's list.
short_array* tagged_list(type_node* type, const char* name) {
    bool not_computed = false;
    int32_t code = check_tag_number(type, name, &not_computed);
    if (not_computed) return nullptr;
    tag_record* tag = type->payload[0].tag;
    type_node* inner = type->payload[1].type;
    short_array* inner_list = wrapped_list(inner, name);
    if (inner_list == nullptr) return nullptr;
    uint32_t count = short_array_count(inner_list);

    if (tag->implicit) {
        type_node* builtin = resolve_type(inner);
        bool untaggable = leads_to_form30(inner);
        if (builtin != nullptr && count == 0 &&
            (builtin->form == FORM_CHOICE || builtin->form == FORM_ANY || builtin->form == FORM_ANY_DEFINED_BY ||
             builtin->form == FORM_OPEN_TYPE))
            untaggable = true;
        if (untaggable) {
            if (tag->given) report_warning(0, checker.line, msg::A0085W, name);
            tag->implicit = 0;
        }
    }

    short_array* list;
    if (tag->implicit && count > 0) {
        list = short_array_new(static_cast<int32_t>(count));
        for (uint32_t i = 0; i < count; ++i)
            list->slots[i] = inner_list->slots[i];
        list->slots[0] = static_cast<uint16_t>(code);
        set_tag_list_form_code(list, tag_list_form_code(inner_list));
    } else {
        list = short_array_new(static_cast<int32_t>(count + 1));
        list->slots[0] = static_cast<uint16_t>(code);
        for (uint32_t i = 0; i < count; ++i)
            list->slots[i + 1] = inner_list->slots[i];
        set_tag_list_form_code(list, TAG_CONSTRUCTED);
    }
    set_tag_list_octets_class(list, static_cast<uint32_t>(character_class(list->slots[0])));
    return list;
}

// The tag list of an ObjectClassFieldType: the list of its field's type.
short_array* field_type_list(type_node* type, const char* name) {
    type_node* field_type = type->payload[1].type;
    if (field_type == nullptr) {
        type_node* class_type = resolve_type(type->payload[0].type);
        if (class_type == nullptr || class_type->form != FORM_CLASS) return empty_tag_list();
        component_record* field = type_check_services.class_field_lookup(
            static_cast<const field_name_cell*>(type->payload[3].word), class_type->payload[0].component, nullptr,
            true);
        if (field == nullptr || field->kind == FIELD_TYPE) return empty_tag_list();
        field_type = field->type;
    }
    if (tags_being_computed(field_type)) {
        report_error(ERROR_FATAL, 0, checker.line, msg::A0363S, name);
        return nullptr;
    }
    return compute_tag_list(field_type, name);
}

} // namespace

int32_t universal_tag_of(const type_node* builtin) {
    if (builtin == nullptr) return NO_UNIVERSAL_TAG;
    if (coded_form(builtin->form)) return builtin->payload[0].code;
    return universal_by_form[builtin->form].number;
}

type_info* type_info_for(type_node* type, uint32_t mask) {
    uint32_t word = current_target != nullptr ? current_target->representation_flags : default_representation_flags;
    if (type->info == nullptr) type->info = type_info_new(word, 0);
    type_info* info = type->info;
    info->directives[0] &= mask;
    if (type->form != FORM_OBJECT_IDENTIFIER) info->objectid_arcs = 0;
    info->line = type->line != 0 ? type->line : info->line;
    type->resolved = type;
    if (info->type_word == nullptr) info->type_word = type->later_10;
    if (info->tags == nullptr) info->tags = type->tags;
    return info;
}

short_array* compute_tag_list(type_node* type, const char* name) {
    if (type == nullptr) return nullptr;
    if (type->tags != nullptr) return type->tags;
    if (tags_being_computed(type)) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0003E, name);
        return nullptr;
    }
    tags_guard guard(type);
    short_array* list = nullptr;
    switch (type->form) {
    case FORM_REFERENCE: {
        type_node* target = type->payload[1].type;
        if (target == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0052E, atom_text(type->payload[0].name));
            return nullptr;
        }
        if (tags_being_computed(target)) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0003E, name);
            return nullptr;
        }
        list = compute_tag_list(target, name);
        break;
    }
    case FORM_SELECTION: {
        type_node* alternative = resolve_selection_type(type, name);
        if (alternative == nullptr) return nullptr;
        if (tags_being_computed(alternative)) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0003E, name);
            return nullptr;
        }
        list = compute_tag_list(alternative, name);
        break;
    }
    case FORM_TAGGED:
        list = tagged_list(type, name);
        break;
    case FORM_CONSTRAINED:
    case FORM_VALUE_SET:
        list = wrapped_list(type->payload[1].type, name);
        break;
    case FORM_TYPE_FROM_OBJECT:
        list = wrapped_list(type->payload[3].type, name);
        break;
    case FORM_PARAMETERIZED:
    case FORM_DUMMY_REFERENCE:
        list = wrapped_list(type->payload[0].type, name);
        break;
    case FORM_ENCODING_PREFIXED:
        list = wrapped_list(type->payload[4].type, name);
        break;
    case FORM_CLASS_FIELD_TYPE:
        list = field_type_list(type, name);
        break;
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME: {
        uint16_t code = type->payload[0].code;
        bool primitive = type->form != FORM_STRING || primitive_string_code(code);
        list = single_tag_list(TAG_UNIVERSAL, code, primitive ? TAG_PRIMITIVE : TAG_EITHER);
        break;
    }
    default: {
        const universal_row& row = universal_by_form[type->form];
        list = row.number == NO_UNIVERSAL_TAG ? empty_tag_list()
                                              : single_tag_list(TAG_UNIVERSAL, row.number, row.form_code & 3u);
        break;
    }
    }
    if (list != nullptr) type->tags = list;
    return list;
}

// --- AUTOMATIC tags --------------------------------------------------------------------

namespace {

// The tagged node below encoding prefixes, when the type is one; none otherwise.
type_node* tagged_below_prefixes(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && t->form == FORM_ENCODING_PREFIXED && guard < 64; ++guard)
        t = t->payload[4].type;
    return t != nullptr && t->form == FORM_TAGGED ? t : nullptr;
}

// Whether the node is one of the compiler's built-in EXTERNAL, EMBEDDED PDV or CHARACTER
// STRING nodes: each is its universal tag over the structure it stands for.
bool is_builtin_tagged_node(const type_node* type) {
    return type != nullptr &&
           (type == predefined_external || type == predefined_embedded_pdv || type == predefined_character_string);
}

// Whether the component's type carries a tag written in the module (not one that
// automatic tagging put there, nor the universal tag of a built-in node, which the
// module does not write either).
bool has_written_tag(const component_record* component) {
    type_node* tagged = tagged_below_prefixes(component->type);
    return tagged != nullptr && tagged->payload[0].tag != nullptr && tagged->payload[0].tag->automatic == 0 &&
           !is_builtin_tagged_node(tagged);
}

bool is_addition(const component_record* component) {
    return (component->flags & COMPONENT_EXTENSION_ADDITION) != 0;
}

// Whether the component's type carries USERFIELD explicitly.
bool explicit_userfield(type_node* type) {
    if (type == nullptr) return false;
    if (type->info != nullptr && (type->info->explicit_directives[0] & DIR1_USERFIELD) != 0 &&
        (type->info->directives[0] & DIR1_USERFIELD) != 0)
        return true;
    return find_directive_element(nullptr, type, DIR1_USERFIELD, false) != nullptr;
}

// Whether a type's tag must be EXPLICIT: it resolves to CHOICE, ANY, ANY DEFINED BY,
// an open type or a type field, or leads to a dummy reference.
bool needs_explicit_tag(type_node* type) {
    if (leads_to_form30(type)) return true;
    type_node* builtin = resolve_type(type);
    if (builtin == nullptr) return false;
    switch (builtin->form) {
    case FORM_CHOICE:
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
    case FORM_OPEN_TYPE:
    case FORM_TYPE_FIELD:
    case FORM_DUMMY_REFERENCE:
        return true;
    default:
        return false;
    }
}

// Whether the constrained type holds a component relation constraint.
bool holds_relation_constraint(const type_node* type) {
    if (type == nullptr || type->form != FORM_CONSTRAINED) return false;
    for (const constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next)
        if (e->kind == CONSTRAINT_COMPONENT_RELATION) return true;
    return false;
}

component_record* same_named(component_record* list, const name_atom* name) {
    if (name == nullptr) return nullptr;
    for (component_record* c = list; c != nullptr; c = c->next)
        if (c->name == name) return c;
    return nullptr;
}

// Gives one component its automatic tag with the number.
void tag_component(component_record* component, int32_t number, component_record* parent) {
    type_node* type = component->type;
    type_node* inner = type;
    // An earlier automatic tag is replaced. A built-in EXTERNAL, EMBEDDED PDV or CHARACTER
    // STRING node stays whole below the new tag, so that it is still that type (EXTERNAL
    // keeps its encoding form); the implicit tag replaces its universal tag.
    if (inner != nullptr && inner->form == FORM_TAGGED && !is_builtin_tagged_node(inner)) inner = inner->payload[1].type;
    // A written component (not a copy made for COMPONENTS OF) keeps its own relation
    // constraint: the tag goes over a copy of it, so that copies elsewhere stay untagged.
    if (component->index > 0 && holds_relation_constraint(inner)) inner = copy_constrained_type(inner);
    bool is_explicit = needs_explicit_tag(inner);
    type_node* tagged = new_tagged_type(TAG_CONTEXT, number, is_explicit ? 0 : 1);
    tagged->payload[0].tag->automatic = 1;
    tagged->payload[1].type = inner;
    tagged->line = component->line;
    component->type = tagged;
    component_record* twin = same_named(parent, component->name);
    if (twin != nullptr && twin != component) twin->type = tagged;
}

} // namespace

void apply_automatic_tags(component_record* components, component_record* parent) {
    bool roots_after_second_marker = false;
    for (component_record* c = components; c != nullptr; c = c->next) {
        if (is_addition(c) && has_written_tag(c)) {
            report_error(ERROR_PLAIN, 0, c->line, msg::A0416E, atom_text(c->name));
            return;
        }
        if ((c->flags & COMPONENT_AFTER_SECOND_MARKER) != 0) roots_after_second_marker = true;
    }
    int32_t number = 0;
    auto tag_pass = [&](bool additions_only, bool roots_only) {
        for (component_record* c = components; c != nullptr; c = c->next) {
            if (c->kind == COMPONENT_COMPONENTS_OF) continue;
            if (additions_only && !is_addition(c)) continue;
            if (roots_only && is_addition(c)) continue;
            if (explicit_userfield(c->type)) continue;
            tag_component(c, number++, parent);
        }
    };
    if (roots_after_second_marker) {
        tag_pass(false, true);
        tag_pass(true, false);
    } else {
        tag_pass(false, false);
    }
}

bool check_extension_tags(component_record* components) {
    for (component_record* c = components; c != nullptr; c = c->next)
        if (c->kind != COMPONENT_COMPONENTS_OF && !is_addition(c) && has_written_tag(c)) return false;
    for (component_record* c = components; c != nullptr; c = c->next) {
        if (is_addition(c) && has_written_tag(c)) {
            report_error(ERROR_PLAIN, 0, c->line, msg::A0416E, atom_text(c->name));
            return false;
        }
    }
    return true;
}

// --- Identifiers of components -------------------------------------------------------

namespace {

// The CHOICE that an unnamed component's type is, when it is untagged; none otherwise.
type_node* untagged_choice(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < 256; ++guard) {
        if (t->form == FORM_REFERENCE)
            t = t->payload[1].type;
        else if (t->form == FORM_CONSTRAINED)
            t = t->payload[1].type;
        else if (t->form == FORM_ENCODING_PREFIXED)
            t = t->payload[4].type;
        else
            break;
    }
    return t != nullptr && t->form == FORM_CHOICE ? t : nullptr;
}

std::vector<const type_node*> choices_searched;

int32_t count_in(component_record* list, const name_atom* name) {
    int32_t count = 0;
    for (component_record* c = list; c != nullptr; c = c->next) {
        if (c->name != nullptr) {
            if (c->name == name) ++count;
            continue;
        }
        type_node* choice = untagged_choice(c->type);
        if (choice == nullptr) continue;
        bool seen = false;
        for (const type_node* s : choices_searched)
            if (s == choice) seen = true;
        if (seen || choices_searched.size() >= TYPE_CHECK_DEPTH_LIMIT) continue;
        choices_searched.push_back(choice);
        count += count_in(choice->payload[0].component, name);
        choices_searched.pop_back();
    }
    return count;
}

// The names of the alternatives of an unnamed CHOICE component, each checked against the
// list; "A0068E" for a CHOICE met again inside itself.
void check_choice_names(component_record* list, type_node* choice, std::vector<const type_node*>& open) {
    for (const type_node* s : open)
        if (s == choice) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0068E);
            return;
        }
    if (open.size() >= TYPE_CHECK_DEPTH_LIMIT) return;
    open.push_back(choice);
    for (component_record* a = choice->payload[0].component; a != nullptr; a = a->next) {
        if (a->name != nullptr) {
            if (count_named_components(list, a->name) > 1)
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0067E, a->name->text);
            continue;
        }
        type_node* inner = untagged_choice(a->type);
        if (inner != nullptr) check_choice_names(list, inner, open);
    }
    open.pop_back();
}

} // namespace

int32_t count_named_components(component_record* list, const name_atom* name) {
    if (name == nullptr) return 0;
    return count_in(list, name);
}

void check_duplicate_identifier(component_record* list, component_record* component) {
    if (component->name != nullptr) {
        if (count_named_components(list, component->name) > 1)
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0067E, component->name->text);
        return;
    }
    type_node* choice = untagged_choice(component->type);
    if (choice == nullptr) return;
    std::vector<const type_node*> open;
    check_choice_names(list, choice, open);
}

// --- Directive reports -------------------------------------------------------------------

namespace {

// Whether a name is that of a type or a phrase about one: it starts with an upper-case
// letter, or with "the " and is at least five characters long.
bool names_a_type(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (name[0] >= 'A' && name[0] <= 'Z') return true;
    std::string text(name);
    return text.size() >= 5 && text.compare(0, 4, "the ") == 0;
}

bool directive_on(const type_info* info, int word, uint32_t bit) {
    return info != nullptr && (info->directives[word] & bit) != 0;
}

} // namespace

void check_helper_macro_type(type_node* type) {
    if (type == nullptr || type->info == nullptr) return;
    type_info* info = type->info;
    if (!directive_on(info, 1, DIR2_HELPER_MACRO)) return;
    if ((info->explicit_directives[1] & DIR2_HELPER_MACRO) != 0 && (info->directives[1] & DIR2_HELPER_MACRO) == 0)
        return;
    type_info* parent = info->derived_from != nullptr ? info->derived_from : info->base;
    if (parent != nullptr && (parent->explicit_directives[1] & DIR2_HELPER_MACRO) != 0) return;
    type_node* builtin = resolve_type(type);
    if (builtin == nullptr || directive_on(info, 0, DIR1_POINTER)) return;
    bool wrong = false;
    switch (builtin->form) {
    case FORM_BOOLEAN:
    case FORM_NULL:
    case FORM_ENUMERATED:
        wrong = true;
        break;
    case FORM_INTEGER:
        wrong = !directive_on(info, 0, DIR1_HUGE);
        break;
    case FORM_REAL:
        wrong = !directive_on(info, 0, DIR1_DECIMAL);
        break;
    default:
        break;
    }
    if (wrong) {
        const char* name = type_name_for_messages(type);
        report_error(ERROR_PLAIN, 0, info->line, msg::C0042E, name, "is", "HelperMacro");
    }
}

void report_helper_directive_ignored(const char* directive, bool for_type, const char* name) {
    if (for_type) {
        bool upper = name != nullptr && name[0] >= 'A' && name[0] <= 'Z';
        report_warning(0, checker.line, msg::C1153W, directive, upper ? "the type " : "", name != nullptr ? name : "");
    } else {
        report_warning(0, checker.line, msg::C1147W, directive, name != nullptr ? name : "",
                       checker.assignment_name != nullptr ? checker.assignment_name : "");
    }
}

void refresh_directive_attributes(type_node* type) {
    // The record of a reference takes the HelperMacro rule of the type it names.
    if (type == nullptr || type->info == nullptr) return;
    if (names_a_type(type_name_for_messages(type)) || type->form == FORM_REFERENCE) check_helper_macro_type(type);
}

void report_type_value_mismatch(type_node* type, const char* value_name, const char* text, bool quiet) {
    const char* shown = text;
    if (shown == nullptr) {
        type_node* builtin = resolve_type(type);
        if (builtin != nullptr && builtin->form == FORM_OBJECT_IDENTIFIER)
            shown = "OBJECT IDENTIFIER";
        else if (builtin != nullptr && builtin->form == FORM_RELATIVE_OID)
            shown = "RELATIVE-OID";
        else
            shown = type_name_for_messages(type);
    }
    if (value_name == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0036E, shown);
    } else if (!quiet) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0056E, value_name, shown);
    }
}

// --- The dummy field of SEQUENCE and SET ------------------------------------------------

namespace {

type_node* internal_dummy_type = nullptr;
int32_t dummy_type_compilation = -1;

// Whether the record (or a directive element down the type) gives the bits.
bool carries(type_node* type, uint32_t bits) {
    if (type == nullptr) return false;
    if (type->info != nullptr && (type->info->directives[0] & bits) != 0) return true;
    return find_directive_element(nullptr, type, bits, false) != nullptr;
}

bool is_removed(type_node* type) {
    return type != nullptr && type->info != nullptr && (type->info->directives[1] & DIR2_REMOVE) != 0;
}

type_node* dummy_field_type() {
    if (internal_dummy_type == nullptr) {
        internal_dummy_type = make_representation_type(make_builtin_type(FORM_NULL), DIR1_USERFIELD);
        check_type(internal_dummy_type, "dont-use-this-field", false);
    }
    return internal_dummy_type;
}

} // namespace

void tags_and_identifiers_reset() {
    internal_dummy_type = nullptr;
    tags_in_progress.clear();
    choices_searched.clear();
    (void)dummy_type_compilation;
}

void add_dummy_field(type_node* type) {
    if (type == nullptr || (type->form != FORM_SEQUENCE && type->form != FORM_SET)) return;
    component_record* first = type->payload[3].component != nullptr ? type->payload[3].component
                                                                     : type->payload[0].component;
    while (first != nullptr && is_removed(first->type))
        first = first->next;
    if (first == nullptr) return;
    type_node* builtin = resolve_type(first->type);
    if (builtin == nullptr || builtin->form != FORM_REAL) return;
    for (component_record* c = first; c != nullptr; c = c->next) {
        bool userfield = carries(c->type, DIR1_USERFIELD);
        if (!userfield && c->default_value != nullptr) return;
        bool root_after_second = (c->flags & COMPONENT_AFTER_SECOND_MARKER) != 0;
        if (is_addition(c) && !root_after_second) return;
        if ((c->flags & COMPONENT_OPTIONAL) != 0 &&
            !carries(c->type, DIR1_POINTER | DIR1_LINKED | DIR1_DLINKED | DIR1_DLINKED_PLUS))
            return;
    }
    auto dummy_component = [](component_record* next) {
        component_record* dummy = new_component();
        dummy->name = intern_name("dont-use-this-field");
        dummy->type = dummy_field_type();
        dummy->next = next;
        return dummy;
    };
    if (type->payload[3].component != nullptr) type->payload[3].component = dummy_component(type->payload[3].component);
    type->payload[0].component = dummy_component(type->payload[0].component);
}

// --- Representation helpers ---------------------------------------------------------------

void drop_pointer_directive(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < 256; ++guard) {
        if (t->form == FORM_CONSTRAINED) {
            for (constraint_node* e = t->payload[0].constraint; e != nullptr; e = e->next) {
                if (e->kind == CONSTRAINT_DIRECTIVES && (e->directive.given[0] & DIR1_POINTER) != 0) {
                    e->directive.given[0] &= ~DIR1_POINTER;
                    e->operand[0].directive_word &= ~DIR1_POINTER;
                }
            }
            t = t->payload[1].type;
        } else if (t->form == FORM_SELECTION) {
            t = t->payload[1].type;
        } else if (t->form == FORM_ENCODING_PREFIXED) {
            t = t->payload[4].type;
        } else {
            break;
        }
    }
    if (type != nullptr && type->info != nullptr) {
        type->info->directives[0] &= ~DIR1_POINTER;
        type->info->explicit_directives[0] &= ~DIR1_POINTER;
    }
}

bool uses_linked_representation(type_node* type, uint32_t mask) {
    if (type == nullptr || type->info == nullptr) return false;
    const type_info* info = type->info;
    if ((info->directives[0] & (DIR1_LINKED | DIR1_DLINKED | DIR1_DLINKED_PLUS)) != 0) return true;
    if (compat_flag_on(compat::v5_1extrapointer)) return false;
    const uint32_t representation = DIRECTIVE1_EXCLUSIVE_REPRESENTATION;
    if ((info->explicit_directives[0] & representation) != 0) return false;
    uint32_t defaults = current_target != nullptr ? current_target->representation_flags : default_representation_flags;
    return (info->directives[0] & representation & mask) == (defaults & representation & mask) &&
           (defaults & mask & (DIR1_LINKED | DIR1_DLINKED | DIR1_DLINKED_PLUS)) != 0;
}

bool has_representation_directive(type_node* type, type_node* builtin) {
    uint32_t wanted = DIR1_HUGE;
    if (builtin != nullptr && builtin->form == FORM_INTEGER) wanted |= DIR1_INTEGER_SIZES;
    if (builtin != nullptr && builtin->form == FORM_REAL) wanted |= DIR1_DECIMAL;
    if (find_directive_element(nullptr, type, wanted, false) != nullptr) return true;
    if (builtin != nullptr && builtin->form == FORM_USEFUL_TIME &&
        find_directive_element(nullptr, type, DIR1_NULLTERM, false) != nullptr)
        return true;
    if (find_directive_flag(type, 0x20000, 1) != nullptr) return true;
    uint32_t defaults = current_target != nullptr ? current_target->representation_flags : default_representation_flags;
    if (builtin != nullptr && builtin->form == FORM_INTEGER) return (defaults & DIR1_HUGE) != 0;
    if (builtin != nullptr && builtin->form == FORM_REAL) return (defaults & DIR1_DECIMAL) != 0;
    return false;
}

// --- Values ---------------------------------------------------------------------------------

int32_t value_size(value_node* value) {
    if (value == nullptr) return -1;
    value = resolve_defining_value(value);
    if (value == nullptr || (value->flags & VALUE_FLAG_DEFERRED) != 0) return -1;
    type_node* builtin = resolve_type(value->type);
    if (builtin == nullptr) return -1;
    switch (builtin->form) {
    case FORM_BIT_STRING: {
        if (value->payload[3].value != nullptr) return -1; // CONTAINING
        int32_t kind = value->payload[0].number32;
        if (kind == BIT_STRING_NAMED_BITS) {
            int32_t highest = 0;
            named_number_cell* bits = builtin->payload[0].named_numbers;
            for (list_cell* cell = value->payload[1].elements; cell != nullptr; cell = cell->next) {
                const name_atom* bit_name = static_cast<const name_atom*>(cell->item);
                for (named_number_cell* n = bits; n != nullptr; n = n->next) {
                    if (n->entry->name != bit_name || n->entry->payload[0].number == nullptr) continue;
                    int32_t number = num_low32(n->entry->payload[0].number);
                    if (number > highest) highest = number;
                }
            }
            return highest;
        }
        const string_piece* text = value->payload[1].text;
        if (text == nullptr) return 0;
        return kind == BIT_STRING_BSTRING ? text->length - 1 : 4 * text->length - 4;
    }
    case FORM_OCTET_STRING: {
        if (value->payload[3].value != nullptr) return -1;
        const string_piece* text = value->payload[0].text;
        if (text == nullptr) return 0;
        int32_t digits = text->length - 1;
        return value->payload[1].number32 == 1 ? (digits + 7) / 8 : (digits + 1) / 2;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF: {
        int32_t count = 0;
        for (list_cell* cell = value->payload[0].elements; cell != nullptr; cell = cell->next)
            ++count;
        return count;
    }
    case FORM_STRING:
        return value->payload[0].string != nullptr ? string_value_length(value->payload[0].string) : 0;
    default:
        return -1;
    }
}

type_node* component_type_for(named_value* item, type_node* parent) {
    if (item == nullptr) return nullptr;
    type_node* builtin = resolve_type(parent);
    component_record* list = nullptr;
    if (builtin != nullptr && (builtin->form == FORM_SEQUENCE || builtin->form == FORM_SET))
        list = builtin->payload[3].component != nullptr ? builtin->payload[3].component : builtin->payload[0].component;
    else if (builtin != nullptr && builtin->form == FORM_CHOICE)
        list = builtin->payload[0].component;
    const name_atom* wanted = item->component != nullptr ? item->component->name : nullptr;
    if (wanted != nullptr)
        for (component_record* c = list; c != nullptr; c = c->next)
            if (c->name == wanted) return c->type;
    return item->component != nullptr ? item->component->type : nullptr;
}

void rebind_component_values(value_node* value, type_node* type) {
    if (value == nullptr) return;
    type_node* builtin = resolve_type(type);
    if (builtin == nullptr) return;
    if (builtin->form == FORM_CHOICE) {
        component_record* old = value->payload[1].component;
        if (old == nullptr) return;
        for (component_record* c = builtin->payload[0].component; c != nullptr; c = c->next)
            if (c->name == old->name) value->payload[1].component = c;
        return;
    }
    if (builtin->form != FORM_SEQUENCE && builtin->form != FORM_SET) return;
    component_record* list =
        builtin->payload[3].component != nullptr ? builtin->payload[3].component : builtin->payload[0].component;
    for (named_value* item = value->payload[0].components; item != nullptr; item = item->next) {
        component_record* old = item->component;
        if (old == nullptr) continue;
        for (component_record* c = list; c != nullptr; c = c->next) {
            if (c->name != old->name) continue;
            item->component = c;
            if (item->value != nullptr && item->value->type == old->type) item->value->type = c->type;
            break;
        }
    }
}

bool is_reference_like(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < 256; ++guard) {
        switch (t->form) {
        case FORM_REFERENCE:
            return true;
        case FORM_OPEN_TYPE:
            return t->payload[0].type != nullptr;
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
        case FORM_VALUE_SET:
        case FORM_CLASS_FIELD_TYPE:
        case FORM_INSTANCE_OF:
            t = t->payload[1].type;
            break;
        case FORM_TYPE_FROM_OBJECT:
            t = t->payload[3].type;
            break;
        case FORM_PARAMETERIZED:
        case FORM_DUMMY_REFERENCE:
            t = t->payload[0].type;
            break;
        case FORM_ENCODING_PREFIXED:
            t = t->payload[4].type;
            break;
        default:
            return false;
        }
    }
    return false;
}

void append_path_text(int32_t index, const char* text) {
    if (text == nullptr) text = "";
    if (checker.field_path == nullptr) {
        checker.field_path = dupstr(text);
        return;
    }
    std::string path = checker.field_path;
    path += '.';
    if (index != 0) path += std::to_string(index) + ".";
    path += text;
    checker.field_path = dupstr(path.c_str());
}

bool is_regex_special(uint32_t ch) {
    static const char specials[] = "[]^-\\.?*+{}()|#";
    for (const char* s = specials; *s != '\0'; ++s)
        if (static_cast<uint32_t>(static_cast<unsigned char>(*s)) == ch) return true;
    return false;
}

int32_t pattern_text_length(const range_list* ranges, int32_t* plain) {
    int32_t length = 0;
    int32_t escapes = 0;
    for (const range_list* r = ranges; r != nullptr; r = r->next) {
        uint64_t width = static_cast<uint64_t>(r->high) - r->low;
        if (width == 0) {
            length += 1;
            escapes += is_regex_special(r->low) ? 1 : 0;
        } else {
            length += width == 1 ? 2 : 3;
            escapes += (is_regex_special(r->low) ? 1 : 0) + (is_regex_special(r->high) ? 1 : 0);
        }
    }
    if (plain != nullptr) *plain = length;
    return length + escapes;
}

void mark_components_with_constraints(component_record* components, named_constraint* items) {
    for (named_constraint* item = items; item != nullptr; item = item->next) {
        component_record* named = nullptr;
        for (component_record* c = components; c != nullptr && named == nullptr; c = c->next)
            if (c->name != nullptr && c->name == item->name) named = c;
        if (named == nullptr || named->type == nullptr) continue;
        if (named->type->info != nullptr) named->type->info->check_flags |= TYPE_CHECK_INNER_CONSTRAINT;
        type_node* inner = resolve_type(named->type);
        if (inner == nullptr) continue;
        component_record* inner_components =
            inner->form == FORM_SEQUENCE || inner->form == FORM_SET || inner->form == FORM_CHOICE
                ? (inner->form != FORM_CHOICE && inner->payload[3].component != nullptr ? inner->payload[3].component
                                                                                       : inner->payload[0].component)
                : nullptr;
        for (constraint_node* e = item->constraint; e != nullptr && inner_components != nullptr; e = e->next)
            if (e->kind == CONSTRAINT_WITH_COMPONENTS)
                mark_components_with_constraints(inner_components, e->operand[0].named);
    }
}

type_info* drop_unset_directive_parameters(type_node* type, type_info* info) {
    if (type == nullptr) return info;
    if (info == nullptr) info = type->info;
    if (info == nullptr) return nullptr;
    // The texts the type's own directive elements give, down its wrappers.
    bool typename_given = false, valname = false, fieldname = false, definename = false;
    bool data_callback = false, info_callback = false;
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < 256; ++guard) {
        if (t->form == FORM_CONSTRAINED) {
            for (const constraint_node* e = t->payload[0].constraint; e != nullptr; e = e->next) {
                if (e->kind != CONSTRAINT_DIRECTIVES) continue;
                typename_given = typename_given || e->operand[3].text != nullptr;
                valname = valname || e->directive.valname != nullptr;
                fieldname = fieldname || e->directive.fieldname != nullptr;
                definename = definename || e->directive.definename != nullptr;
                data_callback = data_callback || e->directive.data_callback != nullptr;
                info_callback = info_callback || e->directive.info_callback != nullptr;
            }
            t = t->payload[1].type;
        } else if (t->form == FORM_TAGGED) {
            t = t->payload[1].type;
        } else if (t->form == FORM_ENCODING_PREFIXED) {
            t = t->payload[4].type;
        } else {
            break;
        }
    }
    if (t == nullptr || t->form != FORM_REFERENCE) return info;
    if (!typename_given) info->typename_text = nullptr;
    if (!valname) info->valname = nullptr;
    if (!fieldname) info->fieldname = nullptr;
    if (!definename) info->definename = nullptr;
    if (!data_callback) info->data_callback = nullptr;
    if (!info_callback) info->info_callback = nullptr;
    return info;
}
