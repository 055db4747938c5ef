// Values read before their type is known: the saved text of a value is kept in a
// deferred value node and read again once the type is defined, either queued on the
// type reference it waits for or read against a guessed kind.
#pragma once

struct type_node;
struct value_node;
struct component_record;

// Saves the text of the value at the current token in a new deferred value of the type
// and, unless the value belongs to an object, queues it on the type's deferred list
// (fatal "C0117S" when the type is not a plain reference).
value_node* defer_value_text(type_node* type, bool in_object);

// A value read while its type is not known, its kind guessed from the first tokens; a
// braced value stays deferred. None when no value starts here.
value_node* parse_untyped_value(type_node* type, bool defer);

// Reads a deferred value's saved text again for the resolved type (speculatively while a
// module is parsed); none, with `failed` set, when the text does not fit.
value_node* parse_deferred_value_text(value_node* value, type_node* type, type_node* resolved, bool* failed);

// Reads the saved text of a deferred value of an information object, typed from its
// object's class field; none when it cannot be read yet.
value_node* parse_deferred_object_text(value_node* value, type_node* reference);

// Reads again the values queued on a type reference that has just been defined and
// checks that every use agrees on the kind of type ("C0116E").
void resolve_deferred_values(type_node* reference);

// Completes a value queued on a parameterized type assignment before it was defined;
// sets `stop` when the rest of the queue must not be processed.
void complete_deferred_reference(value_node** slot, type_node* node, bool* stop);

// Pops the saved lexer states down to the outermost one and restores it, ending a
// speculative parse; leaves through the fatal exit when none is saved.
void lexer_unwind_saves();

// The governing type and class field of a ValueFromObject or value field reference
// ("C0371S" when the field is not a value field of an object, object set or class).
void type_value_from_object(value_node* value, type_node** type, component_record** field);

// Links a value that waits for its type (a deferred value, or the item of an inner-type
// constraint whose parent is not known) into the deferred list of the node that can hold
// it, walking the type through references, tags, constraints and forms 26-30; `owner`
// is the owning type recorded with it (none: the node reached). True when the value was
// linked; `resolved` receives the type's defining type when it has one.
bool collect_deferred_for(type_node* type, value_node* value, type_node* owner, type_node** resolved);
