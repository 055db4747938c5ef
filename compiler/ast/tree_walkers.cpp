// The generic type and value tree walkers with their visitor, the walk position that
// messages print, and the three checks that ride on every walk: the OBJECTID arc check
// and the removal checks of the directive phase, and the visits of the predefined
// helper types in helper-names mode.
#include "compiler/ast/tree_walkers.h"

#include <cstdio>
#include <cstring>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/fetch_ahead.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/option_queries.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/record_children.h"
#include "compiler/ast/source_position.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compile_state.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/ast/token_place.h"

walk_visitor walk_visitors = {};
walk_hooks_table walk_hooks{};
const char* current_item_name = nullptr;
uint16_t walk_context = WALK_CONTEXT_PLAIN;
uint8_t sharing_walk = 0;
const char* referencing_item_name = nullptr;
uint8_t linked_plus_scope = 0;
uint8_t no_constrain_scope = 0;
uint8_t constraint_scope_seen = 0;
uint32_t helper_flags_1 = 0;
uint32_t helper_flags_2 = 0;

namespace {

type_node** macro_instance_type_slot(macro_instance* instance) {
    return walk_hooks.macro_instance_type_slot != nullptr ? walk_hooks.macro_instance_type_slot(instance) : nullptr;
}

const char* parameterized_reference_name(const type_node* reference) {
    return walk_hooks.parameterized_reference_name != nullptr ? walk_hooks.parameterized_reference_name(reference)
                                                              : "";
}

const char* dummy_parameter_name(const dummy_parameter* dummy) {
    return walk_hooks.dummy_parameter_name != nullptr ? walk_hooks.dummy_parameter_name(dummy) : "";
}

value_node** value_reference_object_slot(value_node* value) {
    return walk_hooks.value_reference_object_slot != nullptr ? walk_hooks.value_reference_object_slot(value)
                                                             : nullptr;
}

void stamp_working_set_flag(type_node* instance) {
    if (walk_hooks.stamp_working_set_flag != nullptr) walk_hooks.stamp_working_set_flag(instance);
}

// The driver's phase number while directives are applied to their targets.
constexpr int DIRECTIVE_PHASE = 5;

// Bits of the directive words of a directive element (constraint kind 21): word A in
// operand 1, word B in operand 2.
constexpr uint32_t WORD_A_HUGE = 0x10000;
constexpr uint32_t WORD_A_DLINKED_PLUS = 0x400000;
constexpr uint32_t WORD_B_REMOVE = 0x4;
constexpr uint32_t WORD_B_BMPSTRING = 0x40;
constexpr uint32_t WORD_B_UNIVERSALSTRING = 0x80;
constexpr uint32_t WORD_B_NO_CONSTRAIN = 0x100;

// String-type codes (the universal tag numbers) that pick a helper type.
constexpr uint16_t CODE_UTF8_STRING = 12;
constexpr uint16_t CODE_UNIVERSAL_STRING = 28;
constexpr uint16_t CODE_BMP_STRING = 30;

bool in_directive_phase() {
    return phase_number == DIRECTIVE_PHASE;
}

// The first constraint element of a constrained type when it is a directive element.
constraint_node* directive_element_of(const type_node* type) {
    if (type == nullptr || type->form != FORM_CONSTRAINED) return nullptr;
    constraint_node* first = type->payload[0].constraint;
    return first != nullptr && first->kind == CONSTRAINT_DIRECTIVES ? first : nullptr;
}

uint32_t word_a(const constraint_node* element) {
    return element->operand[0].directive_word;
}
uint32_t word_b(const constraint_node* element) {
    return element->operand[1].directive_word;
}

// Follows a chain of nodes by `next` (none where the chain ends) and returns its last
// node, or none when the chain closes a cycle. Two cursors at different speeds find a
// cycle whether or not it passes through the start.
template <typename Next>
type_node* chain_end(type_node* start, Next next) {
    type_node* slow = start;
    type_node* fast = start;
    while (fast != nullptr) {
        type_node* step = next(fast);
        if (step == nullptr) return fast;
        fast = step;
        step = next(fast);
        if (step == nullptr) return fast;
        fast = step;
        slow = next(slow);
        if (slow == fast) return nullptr;
    }
    return nullptr;
}

// The walk position: the current line, the item name and, for the type walkers, the
// walk context. Put back on every exit, the exceptional ones included.
class walk_position {
public:
    explicit walk_position(bool with_context)
        : line_(current_token_line()), name_(current_item_name), context_(walk_context),
          with_context_(with_context) {}
    ~walk_position() {
        restore_line_and_name();
        if (with_context_) walk_context = context_;
    }
    walk_position(const walk_position&) = delete;
    walk_position& operator=(const walk_position&) = delete;

    void restore_line_and_name() const {
        set_current_token_line(line_);
        current_item_name = name_;
    }

private:
    int32_t line_;
    const char* name_;
    uint16_t context_;
    bool with_context_;
};

// Saves a byte of the scratch state and puts it back on every exit.
class saved_byte {
public:
    explicit saved_byte(uint8_t& byte) : byte_(byte), value_(byte) {}
    ~saved_byte() { byte_ = value_; }
    saved_byte(const saved_byte&) = delete;
    saved_byte& operator=(const saved_byte&) = delete;

private:
    uint8_t& byte_;
    uint8_t value_;
};

// The name "Field #<n>" of the n-th component when it has no name of its own. The text
// is interned, so that every walk below the component and every message keeps it.
const char* unnamed_field_name(int position) {
    char text[32];
    std::snprintf(text, sizeof text, "Field #%d", position);
    return intern_name(text)->text;
}

// Sets the position from a type node: references and dummy references carry a line
// and a name, parameterized references a saved position and an instance.
void set_position_from_type(const type_node* type) {
    switch (type->form) {
    case FORM_REFERENCE:
        if (type->line != 0) set_current_token_line(type->line);
        if (type->payload[0].name != nullptr) current_item_name = type->payload[0].name->text;
        break;
    case FORM_PARAMETERIZED:
        if (type->word23.position != nullptr) set_current_token_line(type->word23.position->line);
        current_item_name = parameterized_reference_name(type);
        break;
    case FORM_DUMMY_REFERENCE:
        set_current_token_line(type->payload[2].number);
        if (type->payload[1].dummy != nullptr)
            current_item_name = dummy_parameter_name(type->payload[1].dummy);
        break;
    default:
        break;
    }
}

// Whether the type below a constrained type, seen through references and tags, is
// OBJECT IDENTIFIER.
bool object_identifier_below(const type_node* constrained) {
    type_node* below = chain_end(constrained->payload[1].type, [](type_node* t) -> type_node* {
        return t->form == FORM_REFERENCE || t->form == FORM_TAGGED ? t->payload[1].type : nullptr;
    });
    return below != nullptr && below->form == FORM_OBJECT_IDENTIFIER;
}

// Whether any constrained layer from the type downwards starts with a NoConstrain
// directive element.
bool carries_no_constrain(type_node* type) {
    bool found = false;
    chain_end(type, [&found](type_node* t) -> type_node* {
        if (t->form != FORM_CONSTRAINED) return nullptr;
        const constraint_node* element = directive_element_of(t);
        if (element != nullptr && (word_b(element) & WORD_B_NO_CONSTRAIN)) found = true;
        return t->payload[1].type;
    });
    return found;
}

// The helper type that the directive words collected from a constraint list ask for.
type_node** helper_type_for_flags() {
    if (helper_flags_2 & WORD_B_BMPSTRING) return &predefined_helper_bmp_string;
    if (helper_flags_2 & WORD_B_UNIVERSALSTRING) return &predefined_helper_universal_string;
    if (helper_flags_1 & WORD_A_HUGE) return &predefined_helper_huge_integer;
    return nullptr;
}

// The helper type of a character-string type by its string-type code.
type_node** helper_type_for_string(uint16_t code) {
    switch (code) {
    case CODE_UNIVERSAL_STRING:
        return &predefined_helper_universal_string;
    case CODE_BMP_STRING:
        return &predefined_helper_bmp_string;
    case CODE_UTF8_STRING:
        return &predefined_helper_utf8_string;
    default:
        return &predefined_helper_unbounded_string;
    }
}

// A contained subtype written without INCLUDES whose type did not resolve when it was
// parsed (operand 2 holds that byte) turns out to constrain an open type: it becomes a
// type constraint (kind 17) with the same operand and successor.
void retype_contained_subtype(type_node* constrained) {
    constraint_node* first = constrained->payload[0].constraint;
    if (first == nullptr || first->kind != CONSTRAINT_CONTAINED_SUBTYPE) return;
    if (first->operand[1].full_specification == 0) return;
    if (!type_is_open_type(constrained->payload[1].type)) return;
    constraint_node* replacement = new_constraint(CONSTRAINT_TYPE);
    replacement->operand[0] = first->operand[0];
    replacement->next = first->next;
    constrained->payload[0].constraint = replacement;
    freemem(first);
}

// The eight steps of a constrained type. Its two children (the parent type of payload 2,
// then the constraints of payload 1) are named here rather than taken from
// children_of_type, because the steps of the helper mode and the directive phase come
// before, between and after them.
void walk_constrained(type_node* type) {
    saved_byte linked_plus(linked_plus_scope);
    constraint_node* directives = directive_element_of(type);
    if (helper_names_in_force() && directives != nullptr && (word_a(directives) & WORD_A_DLINKED_PLUS))
        linked_plus_scope = 1;
    if (directives != nullptr && directives->directive.objectid_arcs == 1 && object_identifier_below(type)) {
        report_error(ERROR_PLAIN, 0, current_token_line(), msg::C0260E, "value that is equal to 2 or greater");
        directives->directive.objectid_arcs = -1;
    }
    walk_type(&type->payload[1].type);
    helper_flags_1 = 0;
    helper_flags_2 = 0;
    retype_contained_subtype(type);
    if (in_directive_phase() && !constraint_scope_seen) {
        constraint_scope_seen = 1;
        if (carries_no_constrain(type)) no_constrain_scope = 1;
    }
    walk_constraint_list(type->payload[0].constraint);
    if (helper_names_in_force()) {
        if (type_node** helper = helper_type_for_flags()) walk_type(helper);
    }
}

// The entry of a named-number, named-bit or enumeration list being walked. An entry
// carries a name like a value reference, but its first payload word is its number, not
// a referenced value, and its type is the shared INTEGER, so it cannot be told from a
// reference by its own fields.
const value_node* named_entry_walked = nullptr;

// Walks the entries of a named-number, named-bit or enumeration list.
void walk_named_numbers(named_number_cell* first) {
    const value_node* outer = named_entry_walked;
    for (named_number_cell* cell = first; cell != nullptr; cell = cell->next) {
        named_entry_walked = cell->entry;
        walk_value(&cell->entry);
    }
    named_entry_walked = outer;
}

// Walks the value held in a plain item word of a list, the word itself being the slot (a
// visitor may keep the slot beyond the walk of the value).
void walk_value_item(void*& item) {
    walk_value(reinterpret_cast<value_node**>(&item));
}

// Whether the walkers enter a child. They leave alone the children that repeat another
// one (the expanded component list, the component of a named SEQUENCE OF element), the
// types derived from a class (the SEQUENCE of INSTANCE OF, the resolved type of
// Class.&field), a tag's number, and a parameterized reference's actual parameters (the
// substitution walks them as it completes them).
bool walker_enters(const record_child& child) {
    constexpr uint32_t skipped_roles = 1u << ROLE_EXPANDED_COMPONENTS | 1u << ROLE_ELEMENT_COMPONENT |
                                       1u << ROLE_ASSOCIATED_TYPE | 1u << ROLE_RESOLVED_FIELD_TYPE;
    constexpr uint32_t skipped_kinds = 1u << CHILD_TAG | 1u << CHILD_ACTUAL_PARAMETERS;
    return !(skipped_roles >> child.role & 1) && !(skipped_kinds >> child.kind & 1);
}

// The walkers at the types, values and constraint chains that a child holds.
const child_leaf_visitor walker_leaves = {
    nullptr,
    [](void*, type_node** slot) { walk_type(slot); },
    [](void*, value_node** slot) { walk_value(slot); },
    [](void*, constraint_node** slot) { walk_constraint_list(*slot); },
};

// Walks what one child slot holds, when the walkers enter it: a type, value or chain at
// once, component lists and named numbers by their own walks (item names and contexts,
// entries told from references), a MACRO instance's type through its record, and the
// rest leaf by leaf.
void walk_child(const record_child& child) {
    if (!walker_enters(child)) return;
    switch (child.kind) {
    case CHILD_TYPE:
        walk_type(child.slot.type);
        break;
    case CHILD_VALUE:
        walk_value(child.slot.value);
        break;
    case CHILD_CONSTRAINTS:
        walk_constraint_list(*child.slot.constraints);
        break;
    case CHILD_COMPONENTS:
        walk_component_list(*child.slot.components);
        break;
    case CHILD_NAMED_NUMBERS:
        walk_named_numbers(*child.slot.named_numbers);
        break;
    case CHILD_MACRO_INSTANCE:
        if (*child.slot.macro != nullptr) {
            if (type_node** slot = macro_instance_type_slot(*child.slot.macro)) walk_type(slot);
        }
        break;
    default:
        visit_child_leaves(child, walker_leaves);
        break;
    }
}

// The children of a type node by its form, with what the walk does before and after
// them: the walk context of list elements and class fields, the linked-plus scope, the
// sharing state under a tag, the working-set flag of instances and the helper types.
void descend_type(type_node* type) {
    if (type->form == FORM_CONSTRAINED) {
        walk_constrained(type);
        return;
    }
    bool helper = helper_names_in_force();
    switch (type->form) {
    case FORM_TAGGED:
        // Stored only when it changes: every walk passes here, and a line left clean need
        // not be written back.
        if (!compat_flag_set(COMPAT_V4_1_TYPESHARING) && type->payload[1].type != nullptr &&
            type->payload[1].type->sharing_state != SHARING_UNDER_TAG)
            type->payload[1].type->sharing_state = SHARING_UNDER_TAG;
        break;
    case FORM_CLASS:
        walk_context = WALK_CONTEXT_ELEMENT;
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        walk_context = WALK_CONTEXT_ELEMENT;
        type->payload[2].byte = linked_plus_scope;
        linked_plus_scope = 0;
        break;
    case FORM_PARAMETERIZED:
        if (in_directive_phase() && type->payload[0].type != nullptr)
            stamp_working_set_flag(type->payload[0].type);
        break;
    default:
        break;
    }
    for (const record_child& child : children_of_type(type))
        walk_child(child);
    switch (type->form) {
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        linked_plus_scope = type->payload[2].byte;
        break;
    case FORM_BIT_STRING:
        if (helper) walk_type(&predefined_helper_bit_string);
        break;
    case FORM_OCTET_STRING:
        if (helper) walk_type(&predefined_helper_octet_string);
        break;
    case FORM_STRING:
        if (helper) walk_type(helper_type_for_string(type->payload[0].code));
        break;
    case FORM_ANY_DEFINED_BY: // walked as the ANY type it stands for
        walk_type(&predefined_any);
        break;
    default:
        break;
    }
}

// The removal checks of the directive phase: a value that stays although its type is
// marked for removal (C0532W), and a value marked for removal that is still referenced
// (C0529E).
void check_removal(const value_node* value) {
    const constraint_node* directives = directive_element_of(value->type);
    bool type_removed = directives != nullptr && (word_b(directives) & WORD_B_REMOVE);
    if (!(value->flags & VALUE_FLAG_REMOVED) && type_removed &&
        (referencing_item_name == nullptr || current_item_name == nullptr ||
         std::strcmp(referencing_item_name, current_item_name) != 0)) {
        const char* item = value->name != nullptr             ? value->name->text
                           : referencing_item_name != nullptr ? referencing_item_name
                                                              : "unnamed";
        const char* type_name =
            current_item_name != nullptr && current_item_name[0] >= 'A' && current_item_name[0] <= 'Z'
                ? current_item_name
                : "unnamed";
        report_warning(0, current_token_line(), msg::C0532W, item, type_name);
    } else if (value->flags & VALUE_FLAG_REMOVED) {
        report_error(ERROR_SYNTAX, 0, current_token_line(), msg::C0529E,
                     current_item_name != nullptr ? current_item_name : "");
    }
}

// The children of a value: what a named value refers to, or the parts of the value by
// the form of its type.
void descend_value(value_node* value) {
    if (value->name != nullptr) {
        if (value_node** object = value_reference_object_slot(value)) walk_value(object);
        if (value == named_entry_walked || is_named_number_entry(value)) {
            // An entry numbered by a value reference, "a(first)", holds that reference.
            walk_value(&value->payload[1].value);
        } else {
            walk_value(&value->payload[0].value);
        }
        return;
    }
    type_node* defining = resolve_type(value->type);
    if (defining == nullptr) return;
    // The walkers leave the inner value of an ANY DEFINED BY value alone, unlike the
    // other walks over values.
    if (defining->form == FORM_ANY_DEFINED_BY) return;
    for (const record_child& child : children_of_value(value, defining->form))
        walk_child(child);
}

// The operands of one constraint element, with the helper mode's steps: the unbounded
// string helper of an extensible constraint and the directive words collected.
void walk_element(constraint_node* element) {
    if (element->kind == CONSTRAINT_EXTENSIBLE && helper_names_in_force())
        walk_type(&predefined_helper_unbounded_string);
    if (element->kind == CONSTRAINT_DIRECTIVES && helper_names_in_force()) {
        helper_flags_1 |= word_a(element);
        helper_flags_2 |= word_b(element);
    }
    for (const record_child& child : children_of_element(element))
        walk_child(child);
}

} // namespace

bool is_named_number_entry(const value_node* value) {
    const type_node* type = value->type;
    if (type == nullptr) return false;
    // A value assignment's value holds its module in the place where an entry holds the
    // reference that numbers it: never an entry, whatever its type.
    if ((value->flags & VALUE_FLAG_ASSIGNED) != 0) return false;
    // The parsers make every entry of a list, and nothing else that has a name, a value of
    // the shared INTEGER; a constraint or DEFAULT may hold the entry itself.
    if (type == predefined_integer && value->name != nullptr) return true;
    if (type->form != FORM_INTEGER && type->form != FORM_ENUMERATED && type->form != FORM_BIT_STRING)
        return false;
    for (const named_number_cell* cell = type->payload[0].named_numbers; cell != nullptr; cell = cell->next)
        if (cell->entry == value) return true;
    return false;
}

void walk_type(type_node** slot) {
    walk_position position(true);
    if (slot == nullptr || *slot == nullptr) return;
    type_node* type = *slot;
    set_position_from_type(type);
    // Without a type visitor the walk stops at once rather than run unguarded.
    if (walk_visitors.on_type == nullptr || walk_visitors.on_type(slot) != 0) {
        if (linked_plus_scope) mark_linked_plus_list(*slot != nullptr ? *slot : type);
        return;
    }
    type = *slot;
    if (type == nullptr) return;
    {
        // The directive phase scopes the NoConstrain state to the node; outside it the
        // two bytes do not change.
        saved_byte no_constrain(no_constrain_scope);
        saved_byte scope_seen(constraint_scope_seen);
        if (in_directive_phase() && type->form != FORM_CONSTRAINED) {
            no_constrain_scope = 0;
            constraint_scope_seen = 0;
        }
        descend_type(type);
    }
    if (walk_visitors.after_type != nullptr) walk_visitors.after_type(slot);
}

void walk_value(value_node** slot) {
    walk_position position(false);
    if (slot == nullptr || *slot == nullptr) return;
    value_node* value = *slot;
    if (value->line != 0) set_current_token_line(value->line);
    if (value->name != nullptr) current_item_name = value->name->text;
    if (walk_visitors.on_value == nullptr || walk_visitors.on_value(slot) != 0) return;
    value = *slot;
    // A deferred value (its text is not parsed yet, flag bit 1) has nothing to descend into.
    if (value != nullptr && !(value->flags & VALUE_FLAG_UNDEFINED)) {
        walk_type(&value->type);
        if (in_directive_phase() && !no_constrain_scope) check_removal(value);
        descend_value(value);
    }
    if (walk_visitors.after_value != nullptr) walk_visitors.after_value(slot);
}

void walk_component_list(component_record* first) {
    walk_position position(true);
    uint16_t context =
        walk_context == WALK_CONTEXT_COMPONENTS_OF_TYPE ? WALK_CONTEXT_ELEMENT : WALK_CONTEXT_PLAIN;
    walk_context = context;
    int count = 0;
    for (component_record* component = first; component != nullptr; component = component->next) {
        ++count;
        fetch_ahead_of_member(component);
        position.restore_line_and_name();
        if (component->line > 1) set_current_token_line(component->line);
        current_item_name = component->name != nullptr ? component->name->text : unnamed_field_name(count);
        if (component->kind == COMPONENT_COMPONENTS_OF && sharing_walk)
            walk_context = WALK_CONTEXT_COMPONENTS_OF_TYPE;
        walk_type(&component->type);
        if (walk_visitors.after_component_type != nullptr) walk_visitors.after_component_type(component);
        walk_context = context;
        walk_value(&component->default_value);
    }
}

void walk_constraint_list(constraint_node* first) {
    for (constraint_node* element = first; element != nullptr; element = element->next)
        walk_element(element);
}

void walk_value_list(list_cell* first) {
    for (list_cell* cell = first; cell != nullptr; cell = cell->next)
        walk_value_item(cell->item);
}

void mark_linked_plus_list(type_node* type) {
    type_node* reached = chain_end(type, [](type_node* t) -> type_node* {
        switch (t->form) {
        case FORM_REFERENCE:
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
            return t->payload[1].type;
        case FORM_ENCODING_PREFIXED:
            return t->payload[4].type;
        default:
            return nullptr;
        }
    });
    if (reached != nullptr && (reached->form == FORM_SEQUENCE_OF || reached->form == FORM_SET_OF))
        reached->payload[2].byte = 1;
}

type_node* clear_type_walk_mark(type_node** slot) {
    if (slot == nullptr || *slot == nullptr) return nullptr;
    (*slot)->visit = 0;
    return *slot;
}

value_node* clear_value_walk_mark(value_node** slot) {
    if (slot == nullptr || *slot == nullptr) return nullptr;
    (*slot)->visit = 0;
    return *slot;
}

void walk_reset() {
    walk_visitors = walk_visitor{};
    current_item_name = nullptr;
    walk_context = WALK_CONTEXT_PLAIN;
    sharing_walk = 0;
    referencing_item_name = nullptr;
    linked_plus_scope = 0;
    no_constrain_scope = 0;
    constraint_scope_seen = 0;
    helper_flags_1 = 0;
    helper_flags_2 = 0;
}
