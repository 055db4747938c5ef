// The copies that make instances of parameterized definitions: copy_type, copy_value
// and copy_constraint. A copy is deep, except for the nodes that carry nothing an
// instance could change (references, BOOLEAN, NULL, the string and time types ...) and
// the references to defined values, which are shared. Each DummyReference of the dummy
// list is bound to a copy of the actual parameter at the same position, and each dummy
// value reference is replaced by a copy of its actual value.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "compiler/ast/tree_walkers.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/record_children.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/type_equality.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/component_positions.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameter_text_reread.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/value_parser.h"

namespace {

// The state of one copy: the lists that bind the dummies, the constraint elements
// copied so far (a constrained INSTANCE OF shares its table constraint with the
// associated SEQUENCE), the nodes being copied (a cycle is shared, not followed), and
// whether a named-number list is being copied.
struct copy_context {
    actual_parameter* actuals;
    dummy_parameter* dummies;
    std::unordered_map<const constraint_node*, constraint_node*> elements;
    std::unordered_set<const void*> in_progress;
    bool named_numbers = false;
};

type_node* copy_type_in(copy_context& ctx, type_node* type);
value_node* copy_value_in(copy_context& ctx, value_node* value, type_node* expected);
constraint_node* copy_constraint_in(copy_context& ctx, constraint_node* list, type_node* constrained);
void copy_child(copy_context& ctx, const record_child& child, type_node* constrained);

template <typename T>
T* shallow_copy(const T* original) {
    T* copy = new_record<T>();
    std::memcpy(static_cast<void*>(copy), original, sizeof(T));
    return copy;
}

// Marks a node as being copied for the lifetime of the guard.
class copy_in_progress {
public:
    copy_in_progress(copy_context& ctx, const void* node) : ctx_(ctx), node_(node) {
        entered_ = ctx_.in_progress.insert(node_).second;
    }
    ~copy_in_progress() {
        if (entered_) ctx_.in_progress.erase(node_);
    }
    copy_in_progress(const copy_in_progress&) = delete;
    copy_in_progress& operator=(const copy_in_progress&) = delete;

    // False when the node is already being copied further up: it closes a cycle.
    bool entered() const { return entered_; }

private:
    copy_context& ctx_;
    const void* node_;
    bool entered_;
};

// The forms whose nodes are shared by the instances instead of copied.
bool shared_form(const type_node* type) {
    switch (type->form) {
    case FORM_REFERENCE:
    case FORM_BOOLEAN:
    case FORM_OCTET_STRING:
    case FORM_NULL:
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_REAL:
    case FORM_EXTERNAL:
    case FORM_TYPE_FIELD:
    case FORM_TIME:
        return true;
    case FORM_OPEN_TYPE:
        return type->payload[0].type == nullptr;
    default:
        return false;
    }
}

// The actual parameter at the position of the dummy in the dummy list; the fatal
// "C0415S" when the dummy is not in the list or the list of actual parameters is shorter.
actual_parameter* actual_for(const copy_context& ctx, const dummy_parameter* dummy) {
    actual_parameter* actual = ctx.actuals;
    for (dummy_parameter* d = ctx.dummies; d != nullptr; d = d->next) {
        if (actual == nullptr) break;
        if (d == dummy) return actual;
        actual = actual->next;
    }
    report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0415S);
    return nullptr; // not reached: a fatal report does not return
}

bool is_deferred(const value_node* value) {
    return is_saved_value(value);
}

// Whether a value's own type is a real type for copy_value: not a reference, a type
// field, an unbound DummyReference, a parameterized reference or an open type.
bool is_real_type(const type_node* type) {
    if (type == nullptr) return false;
    switch (type->form) {
    case FORM_REFERENCE:
    case FORM_TYPE_FIELD:
    case FORM_PARAMETERIZED:
    case FORM_OPEN_TYPE:
        return false;
    case FORM_DUMMY_REFERENCE:
        return type->payload[0].type != nullptr;
    default:
        return true;
    }
}

actual_parameter* copy_actuals(copy_context& ctx, actual_parameter* list) {
    actual_parameter* first = nullptr;
    actual_parameter** tail = &first;
    for (actual_parameter* cell = list; cell != nullptr; cell = cell->next) {
        actual_parameter* copy = shallow_copy(cell);
        copy->next = nullptr;
        copy->type = copy_type_in(ctx, cell->type);
        copy->value = copy_value_in(ctx, cell->value, nullptr);
        // Text read later names the dummies of the definition being copied: it will take
        // this instance's parameters then.
        bool unread_here = cell->kind == ACTUAL_NOT_READ && cell->dummies == ctx.dummies;
        if (unread_here && copy->enclosing_actuals == nullptr) copy->enclosing_actuals = ctx.actuals;
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

// A named INTEGER value of a named-number list with a copy of its own (so that the
// instance can give it a size of its own); a number it holds is copied too, a defined
// value it refers to is instantiated.
value_node* copy_named_entry(copy_context& ctx, value_node* entry) {
    value_node* copy = shallow_copy(entry);
    copy->visit = 0;
    if (entry->payload[0].number != nullptr) copy->payload[0].number = num_copy(entry->payload[0].number);
    if (entry->payload[1].value != nullptr)
        copy->payload[1].value = copy_value_in(ctx, entry->payload[1].value, nullptr);
    return copy;
}

named_number_cell* copy_named_numbers(copy_context& ctx, named_number_cell* list) {
    bool saved = ctx.named_numbers;
    ctx.named_numbers = true;
    named_number_cell* first = nullptr;
    named_number_cell** tail = &first;
    for (named_number_cell* cell = list; cell != nullptr; cell = cell->next) {
        named_number_cell* copy = new_record<named_number_cell>();
        copy->entry = copy_value_in(ctx, cell->entry, nullptr);
        *tail = copy;
        tail = &copy->next;
    }
    ctx.named_numbers = saved;
    return first;
}

// The type a DummyReference is bound to (through bound DummyReferences), or the type
// itself.
type_node* bound_type_of(type_node* type) {
    for (int depth = 0; type != nullptr && type->form == FORM_DUMMY_REFERENCE && type->payload[0].type != nullptr &&
                        depth < 64;
         ++depth)
        type = type->payload[0].type;
    return type;
}

// A DEFAULT that was read from the saved text of a component whose type is a
// DummyReference goes back to that text (a deferred value again) when the instance's
// component type is bound to a type that differs from the one it was read with, so that
// it is read again with the new type; otherwise the DEFAULT itself.
value_node* default_to_read_again(const component_record* component, value_node* old_default, type_node* new_type) {
    source_position* position = component->default_position;
    if (position == nullptr || (old_default->flags & VALUE_FLAG_DEFERRED) != 0) return old_default;
    if (new_type == nullptr || new_type->form != FORM_DUMMY_REFERENCE || new_type->payload[0].type == nullptr)
        return old_default;
    type_node* read_with = bound_type_of(old_default->type);
    if (types_equal(bound_type_of(new_type), read_with, true)) return old_default;
    value_node* saved = new_value(new_type, nullptr);
    saved->line = old_default->line;
    saved->flags |= VALUE_FLAG_DEFERRED;
    saved->payload[0].position = position;
    return saved;
}

component_record* instantiate_component_list(copy_context& ctx, component_record* list) {
    component_record* first = nullptr;
    component_record** tail = &first;
    for (component_record* component = list; component != nullptr; component = component->next) {
        component_record* copy = shallow_copy(component);
        copy->next = nullptr;
        copy->type = copy_type_in(ctx, component->type);
        if (value_node* old_default = component->default_value) {
            old_default = default_to_read_again(component, old_default, copy->type);
            value_node* instance = copy_value_in(ctx, old_default, copy->type);
            bool takes_new_type =
                (old_default->type != nullptr && old_default->type->form == FORM_PARAMETERIZED) ||
                is_deferred(old_default) ||
                (old_default->name != nullptr && value_reference_of(old_default) == nullptr &&
                 old_default->type == component->type);
            if (instance != nullptr && takes_new_type && instance->type != copy->type) {
                if (instance == old_default) instance = shallow_copy(old_default);
                instance->type = copy->type;
            }
            copy->default_value = instance;
        }
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

type_node* copy_bound_dummy(copy_context& ctx, const type_node* reference) {
    actual_parameter* actual = actual_for(ctx, reference->payload[1].dummy);
    type_node* bound = copy_type_in(ctx, actual->type);
    bool plain_integer =
        actual->type == predefined_integer ||
        (bound != nullptr && bound->form == FORM_INTEGER && bound->payload[0].named_numbers == nullptr &&
         bound->info == nullptr && predefined_integer != nullptr);
    return plain_integer ? predefined_integer : bound;
}

// The table constraint of a constrained INSTANCE OF when the copy of its associated
// SEQUENCE has already copied it (the two share it), or none.
constraint_node* shared_table_constraint(const copy_context& ctx, const type_node* constrained) {
    const type_node* inner = constrained->payload[1].type;
    constraint_node* first = constrained->payload[0].constraint;
    if (inner == nullptr || inner->form != FORM_INSTANCE_OF || first == nullptr ||
        first->kind != CONSTRAINT_TABLE)
        return nullptr;
    auto made = ctx.elements.find(first);
    return made != ctx.elements.end() ? made->second : nullptr;
}

type_node* copy_type_in(copy_context& ctx, type_node* type) {
    if (type == nullptr) return nullptr;
    if (shared_form(type)) {
        type->visit = 0;
        return type;
    }
    copy_in_progress guard(ctx, type);
    if (!guard.entered()) return type;
    type_node* copy = shallow_copy(type);
    copy->visit = 0;
    // A named SEQUENCE OF or SET OF element: the element type is the type of the copy of
    // its component.
    bool named_element = (type->form == FORM_SEQUENCE_OF || type->form == FORM_SET_OF) &&
                         type->payload[1].component != nullptr;
    for (const record_child& child : children_of_type(copy)) {
        switch (child.role) {
        case ROLE_INSTANCE:
            // An instance already made is shared; a DummyReference not bound yet is bound
            // to a copy of its actual parameter.
            if (copy->form == FORM_DUMMY_REFERENCE && *child.slot.type == nullptr)
                *child.slot.type = copy_bound_dummy(ctx, type);
            break;
        case ROLE_EXPANDED_COMPONENTS:
            // The expanded list is the written one unless COMPONENTS OF made one of its own.
            if (*child.slot.components == type->payload[0].component)
                *child.slot.components = copy->payload[0].component;
            else
                copy_child(ctx, child, nullptr);
            break;
        case ROLE_ELEMENT_COMPONENT:
            if (named_element) {
                component_record* element = instantiate_component_list(ctx, *child.slot.components);
                element->next = nullptr;
                *child.slot.components = element;
                copy->payload[0].type = element->type;
            }
            break;
        default:
            if (named_element && child.kind == CHILD_TYPE) break; // comes with its component
            if (child.kind == CHILD_ACTUAL_PARAMETERS) {
                // A reference with its instance keeps the parameters it was made with; one
                // without gets copies, and no values refer to its components yet.
                if (type->payload[0].type != nullptr) break;
                copy_child(ctx, child, nullptr);
                copy->payload[3].word = nullptr;
                break;
            }
            if (child.kind == CHILD_CONSTRAINTS && copy->form == FORM_CONSTRAINED) {
                if (constraint_node* shared = shared_table_constraint(ctx, type)) {
                    *child.slot.constraints = shared;
                    break;
                }
            }
            // The constraints of a constrained type or value set constrain the type of
            // its payload 2, which is copied before them.
            copy_child(ctx, child, copy->payload[1].type);
            break;
        }
    }
    if (type->form == FORM_ENCODING_PREFIXED) copy_instructions_for_instance(copy, ctx.actuals, ctx.dummies);
    return copy;
}

// Reads a deferred value of a parameterized definition: its type is instantiated first
// and, while the substitution phase runs, its parameterized references too. The value
// read, or none while the type still depends on parameters (or the text did not read).
value_node* read_deferred_copy(copy_context& ctx, value_node* value, type_node** type_out) {
    type_node* type = value->type;
    if (!type_is_parameter_free(type, true)) type = copy_type_in(ctx, type);
    if (!type_is_parameter_free(type, true) && walk_visitors.on_type == parameter_reference_visitor)
        walk_held_type(type);
    *type_out = type;
    if (!saved_value_readable(type)) return nullptr;
    value_node* result = nullptr;
    // The definition path saved with the position is current while the text is read.
    reread_parameter_text(saved_text_of(value), [&] { result = parse_value(type); });
    return result;
}

// The element values of a SEQUENCE OF or SET OF value, in cells of their own.
list_cell* copy_elements(copy_context& ctx, list_cell* first, type_node* element_type) {
    list_cell* copied = nullptr;
    list_cell** tail = &copied;
    for (list_cell* cell = first; cell != nullptr; cell = cell->next) {
        list_cell* copy = shallow_copy(cell);
        copy->next = nullptr;
        copy->item = copy_value_in(ctx, static_cast<value_node*>(cell->item), element_type);
        *tail = copy;
        tail = &copy->next;
    }
    return copied;
}

// The named bits of a BIT STRING value, in cells of their own that name the same
// entries of the type's named-bit list.
list_cell* copy_named_bits(list_cell* first) {
    list_cell* copied = nullptr;
    list_cell** tail = &copied;
    for (list_cell* cell = first; cell != nullptr; cell = cell->next) {
        list_cell* copy = shallow_copy(cell);
        copy->next = nullptr;
        *tail = copy;
        tail = &copy->next;
    }
    return copied;
}

// A character string written as a list, with copies of its value items.
string_value* copy_string_items(copy_context& ctx, string_value* text) {
    string_value* text_copy = shallow_copy(text);
    string_list_cell** tail = &text_copy->first.items;
    *tail = nullptr;
    for (string_list_cell* cell = text->first.items; cell != nullptr; cell = cell->next) {
        string_list_cell* cell_copy = shallow_copy(cell);
        cell_copy->next = nullptr;
        if (cell->kind == STRING_ITEM_VALUE)
            cell_copy->item = copy_value_in(ctx, static_cast<value_node*>(cell->item), nullptr);
        *tail = cell_copy;
        tail = &cell_copy->next;
    }
    return text_copy;
}

// The component values of a SEQUENCE, SET or object value: each belongs to the
// component at the same position of the copy's type and is read for its type.
named_value* copy_settings(copy_context& ctx, const value_node* original, const value_node* copy) {
    named_value* copied = nullptr;
    named_value** tail = &copied;
    for (named_value* setting = original->payload[0].components; setting != nullptr;
         setting = setting->next) {
        named_value* setting_copy = shallow_copy(setting);
        setting_copy->next = nullptr;
        if (setting->component != nullptr)
            setting_copy->component =
                component_at_same_position(setting->component, original->type, copy->type);
        type_node* expected = setting_copy->component != nullptr ? setting_copy->component->type : nullptr;
        setting_copy->value = copy_value_in(ctx, setting->value, expected);
        *tail = setting_copy;
        tail = &setting_copy->next;
    }
    return copied;
}

// The element type of a SEQUENCE OF or SET OF type, or none.
type_node* element_type_of(type_node* type) {
    type_node* list = resolve_type(type);
    return list != nullptr && (list->form == FORM_SEQUENCE_OF || list->form == FORM_SET_OF)
               ? list->payload[0].type
               : nullptr;
}

// The parts of an unnamed value by the form of its own type (step 6).
void copy_value_parts(copy_context& ctx, value_node* original, value_node* copy) {
    type_node* resolved = resolve_type(original->type);
    if (resolved == nullptr) resolved = resolve_type(copy->type);
    if (resolved == nullptr) return;
    record_children children = children_of_value(copy, resolved->form);
    // An OBJECT IDENTIFIER component is copied number first, then the components after it.
    if (resolved->form == FORM_OBJECT_IDENTIFIER)
        std::reverse(children.child, children.child + children.count);
    for (const record_child& child : children) {
        switch (child.kind) {
        case CHILD_NAMED_VALUES:
            *child.slot.named_values = copy_settings(ctx, original, copy);
            break;
        case CHILD_VALUE_CELLS:
            if (resolved->form == FORM_BIT_STRING)
                *child.slot.cells = copy_named_bits(*child.slot.cells);
            else
                *child.slot.cells = copy_elements(ctx, *child.slot.cells, element_type_of(copy->type));
            break;
        case CHILD_VALUE:
            // A chosen alternative is the component at the same position of the copy's type.
            if (resolved->form == FORM_CHOICE && original->payload[1].component != nullptr) {
                copy->payload[1].component =
                    component_at_same_position(original->payload[1].component, original->type, copy->type);
                *child.slot.value = copy_value_in(ctx, *child.slot.value, copy->payload[1].component->type);
                break;
            }
            copy_child(ctx, child, nullptr);
            break;
        default:
            copy_child(ctx, child, nullptr);
            break;
        }
    }
}

// The value at the slot of a deferred value that cannot be read yet: a copy holding a
// copy of its saved position of its own, of the instantiated type.
value_node* still_deferred_copy(const value_node* value, type_node* type) {
    value_node* copy = shallow_copy(value);
    copy->visit = 0;
    copy->type = type;
    copy->payload[0].word = shallow_copy(saved_text_of(value));
    return copy;
}

value_node* copy_value_in(copy_context& ctx, value_node* value, type_node* expected) {
    if (value == nullptr) return nullptr;
    if (is_deferred(value)) {
        type_node* type = nullptr;
        value_node* read = read_deferred_copy(ctx, value, &type);
        if (read == nullptr) return still_deferred_copy(value, type);
        value = read;
    }
    // Generated names (such as "(unparsed)") stand for their payload; a chain of them
    // is short, but a circular one must not hang the copy.
    constexpr int GENERATED_STEP_LIMIT = 64;
    for (int steps = 0; value->name != nullptr && value_reference_of(value) == nullptr; ++steps) {
        if (value->name->text[0] != '(') {
            bool own_copy = ctx.named_numbers && !compat_flag_on(compat::v5_0_0badnamesfornameditems);
            if (own_copy) {
                type_node* resolved = resolve_type(value->type);
                if (resolved != nullptr && resolved->form == FORM_INTEGER)
                    return copy_named_entry(ctx, value);
            }
            return value; // a reference to a defined value is shared
        }
        if (value->payload[0].value == nullptr || steps == GENERATED_STEP_LIMIT) return value;
        value = value->payload[0].value;
    }
    copy_in_progress guard(ctx, value);
    if (!guard.entered()) return value;
    value_node* copy = shallow_copy(value);
    copy->visit = 0;
    copy->type = expected != nullptr && is_real_type(value->type) ? expected : copy_type_in(ctx, value->type);
    if (is_deferred(copy)) return copy;
    if (value_reference_record* reference = value_reference_of(value)) {
        if (value->payload[0].value != nullptr) {
            copy->payload[0].value = copy_value_in(ctx, value->payload[0].value, nullptr);
            return copy;
        }
        switch (reference->kind) {
        case VALUE_REFERENCE_DUMMY: {
            actual_parameter* actual = actual_for(ctx, static_cast<dummy_parameter*>(reference->target));
            if (actual->value == nullptr) return copy;
            return copy_value_in(ctx, actual->value, nullptr);
        }
        case VALUE_REFERENCE_PARAMETERIZED: {
            auto* record = shallow_copy(reinterpret_cast<parameterized_value_reference*>(reference));
            record->actuals = copy_actuals(ctx, record->actuals);
            copy->payload[3].word = record;
            return copy;
        }
        case VALUE_REFERENCE_FROM_OBJECT: {
            // The record of a ValueFromObject (kind, the object, the field path, the
            // position of the first field) is a value_reference_record of its own size.
            value_reference_record* record = shallow_copy(reference);
            record->object = copy_value_in(ctx, reference->object, nullptr);
            copy->payload[3].reference = record;
            return copy;
        }
        default:
            return copy;
        }
    }
    copy_value_parts(ctx, value, copy);
    return copy;
}

range_endpoint* copy_range_endpoint(copy_context& ctx, range_endpoint* endpoint) {
    if (endpoint == nullptr) return nullptr;
    range_endpoint* copy = shallow_copy(endpoint);
    copy->value = copy_value_in(ctx, endpoint->value, nullptr);
    if (copy->value == endpoint->value || compat_flag_on(compat::v5_3typesharing)) return copy;
    // The instance's bound gets INTEGER values of its own along its chain of references,
    // so that the size raised for one bound does not change another instance's.
    constexpr int CHAIN_LIMIT = 64;
    value_node** link = &copy->value;
    for (int steps = 0; *link != nullptr && steps < CHAIN_LIMIT; ++steps) {
        type_node* resolved = resolve_type((*link)->type);
        if (resolved == nullptr || resolved->form != FORM_INTEGER) break;
        *link = shallow_copy(*link);
        (*link)->visit = 0;
        if ((*link)->name == nullptr) break;
        link = &(*link)->payload[0].value;
    }
    return copy;
}

user_constraint_parameter* copy_user_parameters(copy_context& ctx, user_constraint_parameter* list) {
    user_constraint_parameter* first = nullptr;
    user_constraint_parameter** tail = &first;
    for (user_constraint_parameter* p = list; p != nullptr; p = p->next) {
        user_constraint_parameter* copy = shallow_copy(p);
        copy->next = nullptr;
        copy->governor = copy_type_in(ctx, p->governor);
        if (user_parameter_item_is_type(p))
            copy->item = copy_type_in(ctx, static_cast<type_node*>(p->item));
        else
            copy->item = copy_value_in(ctx, static_cast<value_node*>(p->item), nullptr);
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

named_constraint* copy_named_constraints(copy_context& ctx, named_constraint* list, type_node* constrained) {
    named_constraint* first = nullptr;
    named_constraint** tail = &first;
    for (named_constraint* entry = list; entry != nullptr; entry = entry->next) {
        named_constraint* copy = shallow_copy(entry);
        copy->next = nullptr;
        copy->constraint = copy_constraint_in(ctx, entry->constraint, constrained);
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

// A single value of the constrained type: an unnamed SEQUENCE or SET value takes the
// constrained type.
value_node* copy_single_value(copy_context& ctx, value_node* value, type_node* constrained) {
    value_node* copy = copy_value_in(ctx, value, nullptr);
    if (copy == nullptr || copy == value || copy->name != nullptr || constrained == nullptr) return copy;
    type_node* resolved = resolve_type(copy->type);
    if (resolved != nullptr && (resolved->form == FORM_SEQUENCE || resolved->form == FORM_SET))
        copy->type = constrained;
    return copy;
}

// A tag whose number depends on the parameters gets a copy of its own; other tags are
// shared.
tag_record* copy_tag(copy_context& ctx, tag_record* tag) {
    if (tag == nullptr || tag->number == nullptr || value_is_parameter_free(tag->number)) return tag;
    tag_record* copy = shallow_copy(tag);
    copy->number = copy_value_in(ctx, tag->number, nullptr);
    return copy;
}

// Copies the child that a slot of a copy holds (the slot still holds the original's
// child) where the copy does not depend on where the child stands: types and values in
// full (values without an expected type), lists cell by cell, constraint chains for the
// constrained type given.
void copy_child(copy_context& ctx, const record_child& child, type_node* constrained) {
    switch (child.kind) {
    case CHILD_TYPE:
        *child.slot.type = copy_type_in(ctx, *child.slot.type);
        break;
    case CHILD_VALUE:
        *child.slot.value = copy_value_in(ctx, *child.slot.value, nullptr);
        break;
    case CHILD_CONSTRAINTS:
        *child.slot.constraints = copy_constraint_in(ctx, *child.slot.constraints, constrained);
        break;
    case CHILD_COMPONENTS:
        *child.slot.components = instantiate_component_list(ctx, *child.slot.components);
        break;
    case CHILD_NAMED_NUMBERS:
        *child.slot.named_numbers = copy_named_numbers(ctx, *child.slot.named_numbers);
        break;
    case CHILD_STRING_ITEMS:
        *child.slot.string = copy_string_items(ctx, *child.slot.string);
        break;
    case CHILD_TAG:
        *child.slot.tag = copy_tag(ctx, *child.slot.tag);
        break;
    case CHILD_ENDPOINT:
        *child.slot.endpoint = copy_range_endpoint(ctx, *child.slot.endpoint);
        break;
    case CHILD_NAMED_CONSTRAINTS:
        *child.slot.named_constraints =
            copy_named_constraints(ctx, *child.slot.named_constraints, constrained);
        break;
    case CHILD_USER_PARAMETERS:
        *child.slot.parameters = copy_user_parameters(ctx, *child.slot.parameters);
        break;
    case CHILD_ACTUAL_PARAMETERS:
        *child.slot.actuals = copy_actuals(ctx, *child.slot.actuals);
        break;
    case CHILD_NAMED_VALUES: // copied by copy_value_parts, which knows both types
    case CHILD_VALUE_CELLS:
        break;
    case CHILD_MACRO_INSTANCE:
        // The instance record stays shared: MACRO notation belongs to the 1990 syntax,
        // which has no parameterized assignments, so no dummy parameter occurs in it.
        break;
    }
}

// A copy of a component relation's AtNotation list, one record per AtNotation (the name
// cells stay shared: nothing writes them after parsing). Each instance needs records of
// its own: the relation check keys the component it found by the record and may turn an
// absolute reference into a relative one, and the table builder writes the level count
// into it; shared records would leave every instance with the last instance's component.
at_notation* copy_at_notations(const at_notation* list) {
    at_notation* first = nullptr;
    at_notation** tail = &first;
    for (const at_notation* at = list; at != nullptr; at = at->next) {
        at_notation* copy = shallow_copy(at);
        copy->next = nullptr;
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

constraint_node* copy_constraint_in(copy_context& ctx, constraint_node* list, type_node* constrained) {
    constraint_node* first = nullptr;
    constraint_node** tail = &first;
    for (constraint_node* element = list; element != nullptr; element = element->next) {
        constraint_node* copy = shallow_copy(element);
        copy->next = nullptr;
        if (copy->kind == CONSTRAINT_COMPONENT_RELATION)
            copy->operand[1].at_list = copy_at_notations(element->operand[1].at_list);
        ctx.elements[element] = copy;
        for (const record_child& child : children_of_element(copy)) {
            if (child.role == ROLE_ENCODED_REFERENCE) continue; // stays bound to the original
            if (copy->kind == CONSTRAINT_SINGLE_VALUE)
                *child.slot.value = copy_single_value(ctx, *child.slot.value, constrained);
            else
                copy_child(ctx, child, constrained);
        }
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

} // namespace

type_node* copy_type(type_node* type, actual_parameter* actuals, dummy_parameter* dummies) {
    copy_context ctx{actuals, dummies, {}, {}};
    return copy_type_in(ctx, type);
}

value_node* copy_value(value_node* value, actual_parameter* actuals, dummy_parameter* dummies,
                       type_node* expected) {
    copy_context ctx{actuals, dummies, {}, {}};
    return copy_value_in(ctx, value, expected);
}

constraint_node* copy_constraint(constraint_node* list, actual_parameter* actuals, dummy_parameter* dummies,
                                 type_node* constrained) {
    copy_context ctx{actuals, dummies, {}, {}};
    return copy_constraint_in(ctx, list, constrained);
}
