// Values read before their type is known. A value whose type is a forward reference is
// either kept as saved source text (a deferred value: VALUE_FLAG_DEFERRED, payload 1 the
// saved position) or read without its type, its kind guessed from its first tokens; in
// both cases it waits in the deferred list of the type reference it depends on. When the
// reference gets its definition, resolve_deferred_values checks that every waiting value
// fits the type's kind and reads the kept texts for the now-known type.
//
// A deferred list is a chain of list_cell {next, item: the value, extra: the owning type
// (the type the value was read for, none meaning the reference itself), line}; references
// (form 0) keep it in payload 3, parameterized references (form 29) in payload 4.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct component_record;
struct constraint_node;
struct list_cell;
struct module_record;
struct source_position;

// --- Deferred lists ----------------------------------------------------------------------

// The slot of a node's deferred list, or none for a node that cannot hold one.
list_cell** deferred_list_slot(type_node* node);

// Appends a cell {value, owning type} to the deferred list of the node (which must hold
// one, else the fatal "C0117S"); the cell.
list_cell* append_deferred(type_node* node, value_node* value, type_node* owning_type);

// Links a value into the deferred list of the last type reference passed by the latest
// resolution ("C0117S" when that node is not a reference).
list_cell* attach_to_last_reference(value_node* value);

// Walks a type through references, tags, constraints and forms 26-30 to the node that
// can own a deferred value and links the value there; the node, or none when there is
// none (the value is then not linked).
type_node* collect_deferred_for(type_node* type, value_node* value, type_node* owning_type);

// The values that waited for an imported type while a module was read: queued on the
// module with queue_module_value, and resolved by resolve_module_values once the
// imported types are linked to their definitions (values whose type still does not
// resolve stay queued).
void queue_module_value(module_record* module, value_node* value, type_node* reference);
void resolve_module_values(module_record* module);
// The queue of a module (for tests and listings); none when it is empty.
list_cell* module_value_queue(const module_record* module);

// --- Reading values without their type ----------------------------------------------------

// Saves the text of the value at the current token in a new deferred value of the type
// and, unless the value belongs to an object, queues it on the type's deferred list
// (fatal "C0117S" when the type is not a plain reference that is still undefined).
value_node* defer_value_text(type_node* type, bool in_object);

// A value read while its type is not known, its kind guessed from the first tokens; a
// braced value stays deferred, and with `defer` every kind but numbers does. The value
// is queued on the deferred list of the type (of "(unnamed)" when the type is none).
// None when no value starts here.
value_node* parse_untyped_value(type_node* type, bool defer);

// --- Reading them again ----------------------------------------------------------------

// Reads a deferred value's saved text again for the type (whose resolution is
// `resolved`), speculatively when a module is being parsed and the re-read is the only
// one under way: a failure then sets *failed and gives none. The parsed value is copied
// into the deferred node itself, which is returned.
value_node* parse_deferred_value_text(value_node* value, type_node* type, type_node* resolved, bool* failed);

// Reads the saved text of a deferred value of an information object (value flag
// VALUE_FLAG_IN_OBJECT), typed from its object's class field, as
// parse_deferred_value_text does; none for any other value, or when it cannot be read
// yet (a failed speculative read, a value still deferred).
value_node* parse_deferred_object_text(value_node* value, type_node* reference);
// A ValueFromObject set aside because its object was not known when it was read, read
// again from its saved text (speculatively while a module is parsed) now that the object
// is known; the result is copied into the node, which stops being deferred. Gives the node,
// or none when the text could not be read (*failed set when a speculative read failed).
value_node* parse_deferred_from_object_text(value_node* value, bool* failed);

// Reads again the values queued on a type reference that has just been defined and
// checks that every use agrees on the kind of type ("C0116E"). The reference's list is
// emptied, or moved to the reference the definition waits for in turn.
void resolve_deferred_values(type_node* reference);

// Reads a saved constraint text again for the type (speculatively, as
// parse_deferred_value_text); none with *failed set when the parse failed.
constraint_node* parse_saved_constraint_text(type_node* type, source_position* position, bool* failed);

// Gives a value written as a plain identifier its meaning for the type: a named number,
// enumeration item or named bit ("A0080W" for a bit name written without braces), or
// the value reference of that name. False when the identifier must still wait.
bool resolve_named_value(value_node* value, type_node* type);

// The type that governs a deferred value: its object's field type when it belongs to an
// object, else its own type.
type_node* defining_type_of(value_node* value);

// Resolves the selection type that the constraint parser makes for a WITH COMPONENT(S)
// item whose parent type was not known when it was read (check/constraint_parser.h),
// `item` being the value of that type that waits for the parent: the component (or
// element) type is found, and the item's saved inner constraint is read for it into the
// element. True while the item still waits (queued again on what it waits for), or after
// C0115E or A0547E; *failed is set when a speculative read failed.
bool resolve_deferred_inner_constraint(value_node* item, type_node* selection, source_position* position,
                                       bool* failed);

// The type that resolve_deferred_inner_constraint selected for a selection type, or none.
type_node* selected_inner_type(const type_node* selection);

// Whether every value waiting on the reference could take the type: the kinds that values
// read without their type have, and texts kept for later for the forms that braces can
// write. Nothing is changed.
bool deferred_values_fit(type_node* reference, type_node* type);

// Completes a value queued on a parameterized type assignment (list_append_item) before
// it was defined, `node` being the definition's right side: a WITH COMPONENT(S) item is
// resolved with its saved position (a failed speculative read sets `stop`: the rest of
// the queue must not be processed); a plain identifier gets its meaning; any other value
// waits on what the right side waits for ("C0371S" when there is nothing to wait on).
void complete_deferred_reference(value_node** slot, type_node* node, bool* stop);

// Ends every re-read under way: the suspended inputs are resumed down to the outermost
// one, ending a speculative parse; leaves through the fatal exit when none is saved.
void lexer_unwind_saves();

// The governing type and class field of a ValueFromObject or value field reference
// ("C0371S" when the field is not a value field of an object, object set or class).
void type_value_from_object(value_node* value, type_node** type, component_record** field);

// Types a value that names a value field through its class type (a CLASS, an object set
// or an open type; any other form, a missing field path, a field that is not found or is
// not a value field is the fatal "C0371S"): the value takes the field's type and that type
// resolved is returned. A field type that does not resolve yet makes the value wait on
// the last reference its resolution passed, and none is returned.
type_node* resolve_object_field_value(value_node* value, type_node* class_type);

// --- Values that wait for an object set ---------------------------------------------------

// The object set being defined while its values are read (none outside that); a value
// read from saved text whose type has no reference to wait on waits on it.
extern type_node* current_object_set;

// Queues a value on the waiting list of the object set; the values that wait on a set,
// oldest first, are listed by object_set_waiting_values (none when there are none).
void wait_on_object_set(type_node* set, value_node* value, type_node* owning_type);
list_cell* object_set_waiting_values(const type_node* set);

// Set whenever a deferred text was read again (resolve_deferred_values reruns on the
// cells that arrived meanwhile only then).
extern bool deferred_value_parsed;

// Most reruns of resolve_deferred_values on one reference for cells that arrived while
// it ran; one more leaves the rest as they are with "C0371S".
constexpr int32_t DEFERRED_RERUN_LIMIT = 64;

// Clears the state of this file (part of values_reset).
void deferred_values_reset();
