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
