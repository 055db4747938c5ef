// Representation directives against types: the C representation that each type ends
// with once its directives, its constraints and the defaults of its form have been
// weighed (apply_representation_defaults), the setters through which directive
// elements change the representation groups of a type's attribute record, the
// application of a directive element (constraint kind 21) to a type, and the
// user-function settings of types with the shared list of user functions.
//
// The flag words and their bits are those of ast/directive_bits.h: F below is
// directive word 1 of a record (type_info::directives[0]), X its explicit word
// (type_info::explicit_directives[0]); a directive was written on a type when its bit is
// set in X.
#pragma once

#include <cstdint>

struct type_node;
struct type_info;
struct user_function_record;
struct constraint_node;

// Bit of type_node::flags2: apply_representation_defaults has run on the node.
// (0x80000 marks generated table types, table_constraints.h.)
constexpr uint32_t TYPE_FLAG2_REPRESENTATION_DONE = 0x100000;

// The number of user-function kinds (the rows of user_function_kinds, global_check.h).
constexpr int USER_FUNCTION_KINDS = 9;

// One function of the shared list of user functions: one entry per (kind, function
// name); the names of the types that use it are joined by ", ".
struct user_function_entry {
    user_function_entry* next;
    int32_t kind;
    const char* function_name; // for kind 3 (Truncate) the number plus one, compared as a word
    uint32_t reserved;
    char* type_names;
};

// The user-function settings of a type: per kind, the shared entry and its 0-based
// position in the shared list; the number of print functions (kind 4), the set of kinds
// present (bit 1 << kind) and the largest (kind + 3) / 7.
struct user_function_record {
    user_function_entry* entries[USER_FUNCTION_KINDS];
    int32_t positions[USER_FUNCTION_KINDS];
    int32_t print_functions;
    uint32_t kinds;
    int32_t widest_group;
};

// The shared list of user functions of the compilation, in the order of registration.
extern user_function_entry* user_function_list;

// Settles, once per type node (TYPE_FLAG2_REPRESENTATION_DONE), the representation of a
// checked type: the representation defaults of its resolved form, the checks of the
// representation directives against the form and its SIZE constraint (C0172E, C0173S,
// C0302E, C0303E, C0304E, C0455E, C0463E, A1188W), and the named-number and single-value
// checks of INTEGER and character strings. `is_component` for the type of a SET or
// SEQUENCE component (where USERFIELD is allowed). A type without a record is left alone.
void apply_representation_defaults(type_node* type, const char* name, bool is_component);

// True when the record's size constraint cannot serve the C representation of its type:
// a range of the root size list (with `flag` 1 also of the full size list) reaches the
// lowest or highest value of the record's C integer type, as a bound written MIN or MAX
// does (effective_constraints.h bounded_size_ranges).
bool size_constraint_unusable(const type_info* info, int flag);

// The setters of the directive groups. Each applies the directive `bit` when `given`
// (the directive element's given mask) holds it and `values` (the element's value word)
// has it on, records it in the explicit word, and returns true when it applied.
//   set_float_directive: FLOAT, DOUBLE, DECIMAL or MIXED on REAL (the other floating
//     bits cleared in both words); the fatal C0176S on any other type.
//   set_integer_size_directive: SHORT, INT, LONG, LONGLONG or HUGE on INTEGER, OBJECT
//     IDENTIFIER and RELATIVE-OID (the size group replaced in both words); the fatal
//     C0175S on other types, C0045E (not applied) for LONGLONG and HUGE on OBJECT
//     IDENTIFIER.
//   set_list_directive: LINKED, DLINKED or DLINKED-PLUS (the list group replaced); a
//     POINTER that was only a default is dropped unless the element asks for POINTER.
//   set_string_directive: NOCOPY/OBJHANDLE, which forces UNBOUNDED (A0332W when another
//     string representation was written), or a string representation (the group
//     replaced); on a NOCOPY type a representation other than UNBOUNDED gives A0332W and
//     is ignored.
bool set_float_directive(type_info* info, uint32_t given, uint32_t values, uint32_t bit, type_node* type,
                         const char* name);
bool set_integer_size_directive(type_info* info, uint32_t given, uint32_t values, uint32_t bit, type_node* type,
                                const char* name);
bool set_list_directive(type_info* info, uint32_t given, uint32_t values, uint32_t bit);
bool set_string_directive(type_info* info, uint32_t given, uint32_t values, uint32_t bit, const char* name);

// The user-function kinds named by the bits of directive word 2 (the flags of
// user_function_kinds); 0 for none.
uint32_t user_function_kind_bits(uint32_t word2);

// Registers the user functions of the kinds whose word-2 bits are in `word2`, named by
// `names` (one per kind), in the record's user-function settings. The record's settings
// are first copied when they are inherited from a parent (so that the parent keeps its
// own) or made when it has none. Unless `skip_type_check`, a kind that the type's form
// does not admit gives C0042E (with "is") instead of being registered. `name` is the
// type's name.
void apply_user_functions(type_info* info, const char* const* names, uint32_t word2, bool skip_type_check,
                          type_node* type, const char* name);

// Adds a user-function setting of the kind (0-8) to the record, sharing the entry of an
// equal (kind, function name) and adding the type's name to its list of type names.
void user_function_register(user_function_record* record, int32_t kind, const char* type_name,
                            const char* function_name);

// Applies a directive element (constraint kind 21) of a constrained type's list to the
// type's attribute record, checking each directive against the governing type's form;
// true when a directive took effect.
bool apply_directive_element(type_node* type, constraint_node* element, const char* name, type_node* governing);

// True for the forms that a print function (PrintFunctionName) may format: BOOLEAN,
// INTEGER, BIT STRING, OCTET STRING, NULL, OBJECT IDENTIFIER, restricted character
// strings, ENUMERATED, REAL, UTCTime and GeneralizedTime, RELATIVE-OID and TIME.
bool print_function_form(int32_t form);

// The verb of C0042E for a name: "is" for a type name (capital first letter) or a phrase
// about a type ("the ..."), "has" for a component name.
const char* directive_message_verb(const char* name);

// Clears the shared list of user functions; run by semantic_reset.
void representation_directives_reset();
