// What the constraint table builder (ctable_constraints.cpp) asks of its sources
// (ctable_constraint_sources.cpp): the pruned, effective constraint tree of a type, the
// PER-visible bound, the component constraints of WITH COMPONENTS, the operands of table
// and component relation constraints, and the TIME property settings. Only the two
// builder files include this header.
//
// The sources read the syntax tree (type_node), whose tag-class names clash with the
// control table's; so the sources file does not see the control table's header, and
// everything that touches the table, the pointer slots or the builder state stays in
// ctable_constraints.cpp.
#pragma once

#include <cstdint>
#include <vector>

struct at_notation;
struct constraint_node;
struct gen_field;
struct gen_type;
struct num_value;
struct slot_list;
struct type_node;

namespace ctable_constraints_detail {

// True when the builders skip the type: it has no representation (REMOVE) or is left out
// of the outputs.
bool type_skipped(const gen_type* type);

// The type's constraint tree as the run-time checks it, pruned of what it cannot check;
// none when the type's constraints are not checked (options, NoConstrain) or nothing is
// left. Assumes the model's constraint flag is set.
constraint_node* effective_tree(gen_type* type);

// The first CONSTRAINED BY element of the type's constraints, looked for through
// intersection members and into nested element sets (a nested set that holds one is
// itself the element found); none when there is none.
constraint_node* first_user_constraint(gen_type* type);

// True when value-range bound entries are built (-per, -uper or -constraints).
bool bound_wanted();

// The PER-visible bound of a type: the root value range of an INTEGER, the root size
// range of a string or list type.
struct per_bound {
    bool usable = false;       // a lower bound that may be used
    bool upper_usable = false; // an upper bound that may be used too
    bool sizes = false;        // the bounds are sizes (string and list types)
    num_value* lower = nullptr;
    num_value* upper = nullptr;
};
per_bound per_visible_bound(gen_type* type);

// The form of a TIME value range: written with numbers (the TIME flag), with a MIN or
// MAX end, or plain.
enum class time_range_form : uint8_t { plain, time_flag, special_lower, special_upper, special_both };
time_range_form time_range_form_of(const constraint_node* element);

// The element type of a SEQUENCE OF or SET OF type node, or none.
type_node* list_element_node(type_node* list);

// True when a CONSTRAINED BY element is checked by a user function at run time.
bool user_constraint_checked(const constraint_node* element);

// The generated type of a type node (through its attribute record), or none.
gen_type* generated_of(type_node* node);

// The PDU number of the type of a type constraint, 0 when it is no PDU.
int32_t constraining_pdu_number(const constraint_node* element);

// WITH COMPONENTS: one item per component that is not removed and has a constraint
// without the exclusion mark, in component order. `queue` makes a run of a value constraint and returns its
// id. False when the constrained type has no components to match; `unmatched` is set when a component
// constraint names no component (C0331S).
struct component_item {
    int32_t field_index;
    uint8_t presence;
    int32_t value_run; // run id, or -1
};
using value_run_queue = int32_t (*)(constraint_node* chain, gen_type* type, type_node* node);
bool plan_component_constraints(gen_type* type, constraint_node* element, std::vector<component_item>* items,
                                value_run_queue queue, bool* unmatched);

// Table constraints: the field-table index of the class field the constrained type
// refers to, the object set's index in the object-set table (-1 each when unknown), and
// the slot of the resolved class-field path (-1 when it does not resolve).
int32_t table_class_field_index(const constraint_node* table);
int32_t object_set_index_of(const constraint_node* table, const slot_list* object_sets);
// The field-table indexes of the levels of the resolved class-field path; empty when the
// path has fewer than two names or does not resolve.
std::vector<uint16_t> table_path(const constraint_node* table);

// One AtNotation reference of a component relation: its form and what its entry needs.
enum class reference_form : uint8_t { other, absolute, relative, relative_counted };
struct reference_plan {
    reference_form form = reference_form::other;
    gen_field* referenced = nullptr; // the referenced component's field
    int32_t component = 0;           // its field-table index (canonical order)
    int32_t declared = 0;            // its field-table index in declaration order
    int32_t class_field = 0;         // field-table index of the class field it is compared with
    int32_t counted_levels = 0;      // relative_counted: enclosing levels that count
    int32_t level = 0;               // relative_counted: the level count written
    bool unmatched = false;          // the component has no field (C0331S)
};
reference_plan plan_reference(at_notation* reference);

// SETTINGS elements: the number of settings, the number of words the property-settings
// list gives them, whether the element leads its type's run, and its words.
uint32_t settings_count(const constraint_node* element);
uint32_t settings_word_count(const constraint_node* element);
bool settings_leading(const constraint_node* element);
// Whether a SETTINGS element carries the representative settings of its TIME type's fixed
// form (the settings whose numbers the PER and OER forms use).
bool settings_representative(const constraint_node* element);
std::vector<uint32_t> settings_words(const constraint_node* element);

// Services of ctable_constraints.cpp.
int32_t queue_value_constraint(constraint_node* chain, gen_type* type, type_node* node);
void builder_clear();

} // namespace ctable_constraints_detail
