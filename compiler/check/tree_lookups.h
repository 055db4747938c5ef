// Small look-ups that the checks make all the time: the value that a chain of value
// references stands for, whether a constraint element contributes to the effective
// constraint, components and directive elements in the type tree, and wrapper nodes.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct type_info;
struct constraint_node;
struct component_record;
struct name_atom;

// The value that a chain of value references stands for (a value without a name ends the
// chain; a named one leads on to the value it was assigned, its first payload word);
// none after "A0003E" (a value met twice) or "A0052E" (a reference to nothing). The
// walk marks the values it passes in their visit byte (2 on the chain) and gives each
// its start state back; after one of the two messages the chain is left marked 1
// (reported), and a walk that starts at a value marked 1 reports nothing again.
value_node* resolve_defining_value(value_node* value);

// Records a name that was referenced but never defined, once per name, with the current
// assignment, for the closing "A0256W".
void record_undefined_name(name_atom* name, int32_t line);

// True when the element contributes to the effective constraint (PER-visible); for a
// union, when every member does.
bool element_is_effective(type_node* type, constraint_node* element);

// Checks the constraint list of an object set of a CLASS; "A0372E" when it collects no
// object. Returns the set's attribute record, or none.
type_info* check_object_set_not_empty(type_node* set_type, const char* name);

// The component of the list that the key matches, with its 1-based position; none
// (position 0) when absent or ambiguous. The walk ends at the key itself. A named key
// matches the component of its name; an unnamed key the component with its very type
// node, else the one whose type is the same node after tags and encoding prefixes are
// skipped (two such make the answer ambiguous).
component_record* component_lookup(component_record* list, component_record* key, int32_t* position);

// The first directive element (kind 21) that gives one of the bits, along the element
// list and then the constraint lists of the constrained types below `type`; with
// `want_off`, one that gives them switched off.
constraint_node* find_directive_element(constraint_node* elements, type_node* type, uint32_t bits,
                                        bool want_off);

// True when the record gives the bits explicitly (on, or off with `want_off`), or a
// directive element does.
bool directive_bit_given(type_info* info, constraint_node* elements, type_node* type, uint32_t bits,
                         bool want_off);

// The first directive element down the constrained types whose flag word `word` (0, 1
// or 2) has the bit; none otherwise.
constraint_node* find_directive_flag(type_node* type, uint32_t bit, int word);

// The first node reached from the type through tags and encoding prefixes that is
// neither.
type_node* skip_tags_and_prefixes(type_node* type);

// False for a type that leads to a CLASS or a value set (and while a class is checked);
// true otherwise.
bool type_is_not_class_or_value_set(type_node* type);

// The name text (fourth operand) of the first directive element with one on the
// constrained layers from the type down (through tags and encoding prefixes); none.
const char* name_directive_text(type_node* type);

// True when a constrained layer from the type down carries a directive element with a
// name text (its fourth operand).
bool has_name_directive(type_node* type);

// The last reference, tag or constrained node passed when following references, tags,
// constrained types and encoding prefixes from the type; none when the type is none of
// these.
type_node* last_wrapper(type_node* type);

// Whether the type leads to a DummyReference (form 30) through references, constrained
// types, value sets, class-field types, types from objects, parameterized references,
// INSTANCE OF and encoding prefixes.
bool leads_to_form30(type_node* type);

// Whether following references (wrappers stripped) from the type reaches the checker's
// current top-level type.
bool refers_to_current_top(type_node* type);

// The size class of a tag number (only its low 14 bits count): 1 below 31, 2 up to
// 127, 4 above.
int character_class(int32_t code);

// True for BIT STRING, OCTET STRING, SEQUENCE, SEQUENCE OF, SET, SET OF and CHOICE.
bool is_string_or_structured_form(int32_t form);
