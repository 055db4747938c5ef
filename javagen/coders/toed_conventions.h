// What the rule writers of the time-optimized coders share beyond the context: the line
// weights of the method-size limit (the BER/DER values), the choice between calling a
// type's own value method and writing its code inline, the walks over the components of
// a SET, SEQUENCE or CHOICE, the mark of values that a decoder hands back as new
// objects, and the XML element name of a type.
#pragma once

#include <cstdint>

struct gen_type;
struct gen_field;
struct structure_info;
struct toed_ctx;

// The BER/DER record of the method-size limit: the line weights with detailed error
// messages off (-nodebug), on (the default) and with the -debug 2 trace; the splitting
// permission counter; the divisor of the limit.
struct toed_weight_record {
    int line_weights[3];
    int split_permission;
    int divisor;
};
extern toed_weight_record toed_ber_weights;
// Sets the record back to its first values (21, 25, 30; 1; 4).
void toed_ber_weights_reset();

// The line weight of one size unit under the run's debug options.
int toed_ber_line_weight();

// The size estimate the writers count for a type: its weight (toed_type_weight) when it
// is 3 or more and the type is neither EMBEDDED PDV, CHARACTER STRING nor EXTERNAL, else 0.
int32_t toed_counted_estimate(const gen_type* type);

// Whether the code of a value calls its type's own value method (encoder or decoder side)
// instead of being written inline: never under the context's own-method bit; always when
// the index gives the type an own method of that side; with -limitmethodsize when the
// line weight times the estimate reaches the limit divided by the divisor and the type is
// not a CONTAINING type.
bool toed_calls_own_method(const toed_ctx* ctx, bool encoder);

// The walks over a component list; left-out components count nowhere.
int32_t toed_count_present_components(const structure_info* components);
const gen_field* toed_next_root_component(const structure_info* components, const gen_field* component);
const gen_field* toed_next_extension_addition(const structure_info* components, const gen_field* component);

// Sets the context's new-object bit (TOED_CTX_NEW_OBJECT) for the kinds that decoders
// build as new objects: ENUMERATED always, the simple kinds unless the context is a PDU's
// top value.
void toed_mark_new_object(toed_ctx* ctx);

// Whether the type's metadata fields lie in its parent's class (it has no class of its
// own), so that generated code names them with the parent class and a member suffix.
bool toed_metadata_in_parent(const gen_type* type);

// The XML element name of a type (an arena text): the display name, with the built-in
// names that have blanks or hyphens mapped to their XML forms. An open type with type
// information is "OPEN_TYPE" when it has a class of its own; one whose metadata lies in
// its parent's class keeps its display name.
const char* toed_xml_type_name(const gen_type* type);
// The XML element name of a value of a contained type, which every rule's carrier of XER
// contents writes and reads: the name of the type that the contents constraint names (the
// class written for the constraint derives from that type, or its attributes were derived
// from it), else, for a type written in the constraint itself, the built-in type's name
// ("INTEGER", "SEQUENCE", "BIT_STRING" ...), else the type's own element name.
const char* toed_contained_element_name(const gen_type* type);
// Whether the type is the one the compiler made for a contents constraint (its node is the
// reference "TypeForValue" and a number to the contained type as written).
bool toed_made_for_constraint(const gen_type* type);
