// Per-type services of the checks: a type's attribute record made with the directive
// mask of its form, its tag list, AUTOMATIC tags and the identifiers of components, the
// type-value mismatch message, and small value and type helpers.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct type_info;
struct component_record;
struct named_value;
struct short_array;
struct range_list;

// The type's attribute record, made when absent with the directive word masked by
// `mask` (the directives permitted for the form); the node becomes its own resolved
// type and the record takes the node's line and sharing sites.
type_info* type_info_for(type_node* type, uint32_t mask);

// The type's tag list (kept in the node): the universal tag of a built-in type, a tagged
// type's tag over its inner type's list, the list of the type that a reference or
// wrapper leads to; none when the type cannot be prepared.
short_array* compute_tag_list(type_node* type, const char* name);

// Gives the members of a SEQUENCE, SET or CHOICE list their AUTOMATIC tags; "A0416E"
// (and nothing tagged) when an extension addition carries a written tag. With a
// `parent` list, its component of the same name takes the new type too.
void apply_automatic_tags(component_record* components, component_record* parent);

// True when AUTOMATIC tagging may be applied to the list: false when a root component
// is tagged; false with "A0416E" when only an extension addition carries a written tag.
bool check_extension_tags(component_record* components);

// "A0067E" for a name used twice in the list (untagged unnamed CHOICE alternatives
// counted), "A0068E" for an unnamed recursive CHOICE alternative.
void check_duplicate_identifier(component_record* list, component_record* component);

// "A0056E" naming the value (unless `quiet`), or "A0036E" without a value name; the type
// is named by `text` when given.
void report_type_value_mismatch(type_node* type, const char* value_name, const char* text, bool quiet);

// Binds a value's component values again to the components of `type` (after sharing).
void rebind_component_values(value_node* value, type_node* type);

// The size that SIZE constraints measure (bits, octets, elements or characters), or -1.
int32_t value_size(value_node* value);

// The type of the component of a SEQUENCE, SET or CHOICE that a component value names,
// else the value's own component's type.
type_node* component_type_for(named_value* item, type_node* parent);

// Extends the run-wide field path of messages: the number as "%d." when it is not 0,
// then the text.
void append_path_text(int32_t index, const char* text);

// The universal tag number that a built-in node carries of its own: the table by form,
// the string or time code of forms 17, 22 and 34; NO_UNIVERSAL_TAG for a form without
// one (CHOICE, ANY, open types, references ...).
constexpr int32_t NO_UNIVERSAL_TAG = 100;
int32_t universal_tag_of(const type_node* builtin);

// The number of components of the list named by the atom, counting the alternatives of
// untagged unnamed CHOICE components (each CHOICE searched once).
int32_t count_named_components(component_record* list, const struct name_atom* name);

// "C0042E" for a HelperMacro directive on a type that cannot carry it (BOOLEAN, NULL,
// ENUMERATED, INTEGER without HUGE, REAL without DECIMAL, each without POINTER).
void check_helper_macro_type(type_node* type);

// The helper-mode warning for a directive that is ignored: "C1153W" for a type (or a
// phrase about one), "C1147W" for a field of the current assignment.
void report_helper_directive_ignored(const char* directive, bool for_type, const char* name);

// Puts the component "dont-use-this-field" in front of the lists of a SEQUENCE or SET
// whose first component is a REAL that could otherwise be taken for a REAL value.
void add_dummy_field(type_node* type);

// Takes POINTER away from a type: from the directive elements that set it explicitly and
// from the type's record.
void drop_pointer_directive(type_node* type);

// True when the type's record uses a linked list representation (LINKED, DLINKED,
// DLINKED-PLUS), or takes the target defaults selected by `mask` without a representation
// directive of its own.
bool uses_linked_representation(type_node* type, uint32_t mask);

// True when a directive element down the type gives HUGE, the second-word bit 0x20000 or
// the representation that fits the built-in; else the target defaults decide.
bool has_representation_directive(type_node* type, type_node* builtin);

// Through tags, constrained types and forms 26-31 and 33: true for a reference or an
// open type with a field.
bool is_reference_like(type_node* type);

// The length of the regular-expression text of a character range list (escapes
// counted); `plain` gets it without the escapes.
int32_t pattern_text_length(const range_list* ranges, int32_t* plain);
// Whether the character must be escaped in a regular expression.
bool is_regex_special(uint32_t ch);

struct named_constraint;

// For a type whose chain of wrappers ends at a reference: clears in `info` (or in the
// type's record when none is given) every name text (TYPENAME, VALNAME, FIELDNAME,
// DefineName) and callback name that no directive element of the type's own chain gives.
// Returns the record worked on.
type_info* drop_unset_directive_parameters(type_node* type, type_info* info);

// Gives the record of every component that a WITH COMPONENTS item names (nested item
// lists included) the has-an-inner-constraint mark.
void mark_components_with_constraints(component_record* components, named_constraint* items);

// Clears the state of these services; run by type_checks_reset.
void tags_and_identifiers_reset();
