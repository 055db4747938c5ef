// Type targets and late checks: the resolution pass that gives every type node the
// built-in node it finally denotes (with the circular references it finds), the
// inner-subtype constraints applied once component types are resolved, the temporary
// scope of the types that the checks create, and the small shared services of the
// semantic analysis: stripping wrapper nodes, the canonical position of components,
// constraint element searches, constraints cut to their non-negative part, the
// re-binding of values to another type, ENCODED BY, identifiers used as values and
// misspelt keywords.
#pragma once

#include <cstddef>
#include <cstdint>

struct type_node;
struct value_node;
struct constraint_node;
struct component_record;
struct gen_type;
struct module_assignment;
struct named_number_cell;
struct encoding_oid;
struct type_info;

// --- The resolution pass ---------------------------------------------------------------

// Resolves the type tree: every node reached through its parts (components, elements,
// inner, held and governing types, instances) gets its target, the built-in node it
// denotes. A chain of references that never reaches a built-in type is the fatal
// "A0070S" naming the reference; a selection of a CHOICE alternative that does not exist
// is the fatal "A0126S" (with `name`). References to nothing, selections of other types
// and the fields of classes are left to check_type, which reports them. Once check_type
// has met inner-subtype constraints that it could not apply yet (the pending count), the
// constrained types of the tree apply them, and the pass repeats while that makes
// progress. A component type that check_type has already resolved gets its
// representation defaults. Types nested deeper than TYPE_CHECK_DEPTH_LIMIT end the
// compilation with "C0299S".
void resolve_type_targets(type_node* type, const char* name);

// The pass state that other checks read and raise: the component types resolved and
// left unresolved by the pass, and the inner-subtype constraints waiting for the type of
// their component (raised by the WITH COMPONENT(S) checks that meet an unresolved
// component type, lowered when the pass applies them).
struct type_target_counters {
    int32_t resolved;
    int32_t unresolved;
    int32_t pending_inner;
};
extern type_target_counters type_target_counts;

// The mark of an inner-subtype constraint that waits for its component type: bit 0 of
// the later word of a WITH COMPONENTS entry, and this bit of the flags of a WITH
// COMPONENT element.
constexpr uintptr_t NAMED_CONSTRAINT_PENDING = 0x1;
constexpr uint32_t CONSTRAINT_FLAG_INNER_PENDING = 0x100;

// Bits of type_node::flags2 of the pass: the node is on the resolution stack, or on a
// chain of references being followed; a constrained type whose component types take
// private copies for contents constraints.
constexpr uint32_t TYPE_FLAG2_TARGET_WALK = 0x40000000;
constexpr uint32_t TYPE_FLAG2_CHAIN_MARK = 0x10000000; // a chain of references is followed through it
constexpr uint32_t TYPE_FLAG2_CONTENTS_COPY = 0x20000000;

// The resolution stack: the types being resolved, innermost last.
void type_stack_push(type_node* type);
void type_stack_pop();
void type_stack_clear();
// The innermost type being resolved, or none.
type_node* type_stack_top();

// Applies the inner-subtype constraints of the element (and of the elements it holds) to
// the types of the components it names, for the constrained type `type` whose name is
// `name`: a WITH COMPONENT(S) item whose component type has no resolved type yet is
// marked pending (and counted); a pending one whose type is resolved now is applied
// (check_constraint_element_plain), unless the component carries ENCODABLE, which gives
// "C0494W" and drops the value constraint.
void apply_inner_constraints(type_node* type, constraint_node* element, const char* name);

// Binds the name of the reference node `type` (its payload name) to it as a temporary
// typereference of the checks and notes it for scope_cleanup; the node's flag 0x80 says
// whether it is kept: always, or under -nopdusforopentypes only with `keep`.
void bind_temporary_type_name(type_node* type, bool keep);

// Bits of type_node::flags read by the temporary scope.
constexpr uint32_t TYPE_FLAG_TEMPORARY_KEPT = 0x80;
constexpr uint32_t TYPE_FLAG_IDENTIFIER_GUARD = 0x200; // resolve_identifier_value is inside

// Pops the temporary bindings of the checks' scope list; the types flagged for later use
// (flags 0x08 and 0x80) are appended to the assignment list as type assignments (0x08
// cleared on one whose target is a value set), the others are forgotten.
void scope_cleanup(module_assignment** list);

// --- Wrapper nodes and components --------------------------------------------------------

// The node reached through defined-type references, tags, constraint and directive
// wrappers and encoding prefixes.
type_node* type_strip_all(type_node* type);
// The node reached through tags, wrappers and encoding prefixes (references are kept).
type_node* type_strip_wrappers(type_node* type);
// The node reached through references, tags, selections (to the alternative they
// select) and encoding prefixes.
type_node* type_strip_refs_and_selections(type_node* type);

// The component of a SEQUENCE, SET, CHOICE or CLASS type (found through the wrappers
// above) whose name is the text; when no component of the first level has it, the
// components' own types are searched depth-first. None when there is none.
component_record* find_component_deep(const char* name, type_node* type);

// One entry of the tag-order list of a SET or CHOICE of the generated model: the type
// the component belongs to, its number and its tag word (0: skipped).
struct tag_order_entry {
    type_node* owner;
    int32_t component;
    uint16_t tag;
};
// What component_canonical_position needs to know about the fields of the type.
struct canonical_position_source {
    const tag_order_entry* entries;
    size_t count;
    // Whether the field with the number is an extension addition; the callback ends the
    // compilation with "C0546S" for a number that has no field.
    bool (*is_extension_addition)(const void* context, int32_t component);
    const void* context;
};
// The 1-based position of component n in canonical order: the entries, numbered by
// component in order of first appearance, the root components first (skipping an entry
// whose untagged CHOICE owner holds an extension addition with that first tag), then the
// extension additions. A number not found keeps n.
int32_t canonical_position_of(const canonical_position_source& source, int32_t n);
// Whether the untagged CHOICE (or an untagged CHOICE nested in it) has an alternative
// that is an extension addition and whose first tag is the tag word.
bool untagged_choice_holds_component(type_node* choice, uint16_t tag);

// The 1-based position of component n in the tag order of a SET or CHOICE of the
// generated model (canonical_position_of over the type's tag-order list).
int32_t component_canonical_position(gen_type* type, int32_t n);

// --- Values ------------------------------------------------------------------------------

// The contents-octet length of an OBJECT IDENTIFIER (`is_oid`) or RELATIVE-OID value: the
// first two arcs of an OBJECT IDENTIFIER make one subidentifier 40 * first + second, each
// subidentifier takes ceil(bits / 7) octets, at least one; -1 when an arc is unknown.
int32_t oid_value_encoded_length(value_node* value, bool is_oid);

// The decimal value of the first n characters of the text, -1 when one of them is not a
// digit (or the text is shorter).
int32_t fixed_digits_value(const char* text, int n);

// Whether a value written for `value_type` and used for `target` must be copied for the
// target (copy_value_for_type): only inside CONTAINING values (`nested`), where a
// structured value at `depth` 2 or more is bound to the other type's components.
bool value_needs_retyping(type_node* target, type_node* value_type, value_node* value, bool nested,
                          int32_t depth);

// A deep copy of the value re-targeted to the type: component values bound to the type's
// components (by name, or by position when unnamed), elements and chosen alternatives
// copied for their types, a CONTAINING value copied for the type's contained type.
value_node* copy_value_for_type(value_node* value, type_node* type);

// Binds each component value of the value (and of the values it holds) to its component
// of the type: "A1209E" for one that names no component.
void retype_component_values(value_node* value);

// Resolves an identifier written as a value (a named value that stands for nothing yet)
// among the named numbers, named bits, enumerations or CHOICE alternatives of `type`;
// true when it stays unresolved ("A0052E" with `report`). A CHOICE alternative found in
// one alternative's type only gives "A0217W" and makes the value a CHOICE value, in
// several "A0434E"; a BIT STRING value of one bare named bit gives "A0080W".
bool resolve_identifier_value(type_node* type, type_node* value_type, value_node* value, bool report);

// Gives the enumerator the largest number below its current one that no enumerator of
// the list uses.
void next_free_enumeration_number(named_number_cell* enumerators, named_number_cell* enumerator);

// --- Constraints -------------------------------------------------------------------------

// Mode bits of constraint_search.
enum : uint32_t {
    SEARCH_WITH_COMPONENTS = 0x1, // descend into the entries of WITH COMPONENTS
    SEARCH_NOT_IN_SIZE = 0x2,     // do not descend into SIZE
    SEARCH_RELATIONS = 0x4,       // descend into component relation constraints
};
// The first element of the kind in the list or in the operands the mode descends into:
// FROM, WITH COMPONENT, ALL EXCEPT, union, intersection, EXCEPT, parenthesised, simple
// table constraints, both parts of extensible constraints, the types and values of
// CONSTRAINED BY parameters' elements, and by the mode SIZE, WITH COMPONENTS and
// component relations.
constraint_node* constraint_search(constraint_node* elements, int32_t kind, uint32_t mode);
// constraint_search with the mode 0.
constraint_node* constraint_find(constraint_node* elements, int32_t kind);
// The first contained subtype (mode 1) and the first single value (mode 2).
constraint_node* find_contained_subtype(constraint_node* elements);
constraint_node* find_single_value(constraint_node* elements);

// The first user-defined constraint (kind 12) not marked as done, searched through
// intersections and parenthesised constraints.
constraint_node* find_user_constraint(constraint_node* element);
// The mark of a user-defined constraint that was taken (its flags).
constexpr uint32_t CONSTRAINT_FLAG_USER_DONE = 0x200;

// A copy of an INTEGER constraint restricted to values from 0 upwards, or none when
// nothing is left.
constraint_node* nonnegative_constraint_part(constraint_node* element);

// A deep copy of a chain of elements (set operators, SIZE, FROM, parentheses, extensible
// parts and WITH COMPONENT(S) rebuilt; every other element copied field by field).
constraint_node* copy_constraint_tree(constraint_node* element);

// Marks (0x200) every range cell of the record's four range lists that has a MIN or MAX
// end.
void mark_derived_unbounded_ends(type_info* info);

// --- Late checks -------------------------------------------------------------------------

// The encoding rule that the ENCODED BY object identifier of the contents constraint
// names, or none ("C0673W" for one that is none of the rules known). A rule whose
// option was not given gives "C0674W" with `report`; with `report` and
// -designerWarnings, ENCODED BY without CONTAINING gives "C0675I".
encoding_oid* check_encoded_by(constraint_node* element, const char* name, bool report);

// The keyword of the lists that the text (`length` code points) stands for: one equal to
// it, or the first one that it misspells, with "A0238W" (an error under
// -designerWarnings) and *replaced set; none when the text is 32 characters or longer or
// matches none. Each list is ended by none.
const char* assume_misspelling(const char* const* const* lists, int list_count, const uint32_t* text,
                               size_t length, bool* replaced);
