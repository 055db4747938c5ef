// Tag distinctness: the sets of tags that may appear at one place of a BER, DER or CER
// encoding (the alternatives of a CHOICE, the components of a SET, a run of OPTIONAL or
// DEFAULT components of a SEQUENCE and the mandatory one after it, the PDUs of the
// abstract syntax), the conflicts among them, and the tag set that each generated type
// keeps for the control-table builder and the value builder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/check/generated_model.h"

// One entry of a tag set: the generated type that carries the tag; a word with the
// component's 1-based position in bits 0-23, the primitive/constructed code of the tag
// list in bits 24-25 and its octets class in bits 26-29; the 16-bit tag code (class in
// bits 14-15, number in bits 0-13; 0 for the entry that stands for unknown extensions).
struct tag_set_entry {
    gen_type* type;
    uint32_t word;
    uint16_t tag;
};

// A tag set: the entries and a word with their count in bits 0-23 and the OR of their
// flag fields in bits 24-29.
struct tag_set {
    tag_set_entry* entries;
    uint32_t count_word;
};

constexpr uint32_t TAG_SET_COUNT_MASK = 0xFFFFFF;
inline uint32_t tag_set_count(const tag_set* set) {
    return set != nullptr ? set->count_word & TAG_SET_COUNT_MASK : 0;
}
inline uint32_t tag_entry_position(const tag_set_entry& entry) {
    return entry.word & TAG_SET_COUNT_MASK;
}

// The two shared sentinels: no tag is known (an empty CHOICE, a lone untagged ANY or
// open type, an extension marker, the elements of list types), and a conflict was
// reported. Compared by address.
tag_set* empty_tag_set();
tag_set* error_tag_set();

// The tag set stored in a generated type (none until computed).
inline tag_set* tag_set_of(const gen_type* type) {
    return static_cast<tag_set*>(type->tag_set);
}

// Computes and stores the tag set of the type and, recursively, of its components,
// reporting every conflict once (A0100E, A0554E, A0558E, C0099E ...). Used for every type
// assignment (through check_type_tags) and on demand by the value builder.
void compute_tag_set(gen_type* type);

// The tag checks of a type assignment: compute_tag_set with `name` (the assignment's
// name) naming the type in messages.
void check_type_tags(gen_type* type, const char* name);

// The tag set of n alternatives types[0..n-1] (fields, when given, is the matching field
// array; skip, when given, marks alternatives to leave out): a new set, or one of the two
// sentinels. `base` is added to the 1-based positions; `in_set` for SET and CHOICE;
// `extension_entry` puts a leading entry with tag 0 for unknown extensions; `check_marks`
// reports (A0554E) untagged alternatives that are themselves extensible. With fields
// absent the alternatives are the PDUs (messages A0475W, A0098E, C0391W, C0101E ...).
tag_set* build_tag_set(int32_t n, gen_type** types, int32_t base, gen_field* fields, bool in_set, const uint8_t* skip,
                       bool extension_entry, bool check_marks);

// Sorts the entries by tag code and reports duplicates as build_tag_set's context says;
// true when the set is free of conflicts.
bool check_tag_set(tag_set* set);

// The text that names a component in messages: "extension marker" for n = 0, "element
// number %d (line %d)" for an unnamed component, "element '%s' (line %d)" otherwise (the
// line within the component's own file).
std::string element_text(const gen_field* field, int32_t n);

// The tag set of all PDUs (skip, when given, marks PDUs reached only through information
// object sets); duplicate PDU tags are reported under BER, DER and CER: C0391W, or C0101E
// when -uniquepdu was given explicitly. None when the set holds no tags.
tag_set* build_pdu_tag_set(slot_list* pdus, const uint8_t* skip);

// The tag sets that tell apart the components a SEQUENCE decoder may meet next: one per
// run of OPTIONAL or DEFAULT components together with the component after it (and a
// trailing optional run of an extensible type), in component order, their positions the
// 1-based field numbers. Nothing is reported (the type's tag checks did that); empty when
// the type has no such run or its tags conflict.
std::vector<tag_set*> sequence_run_tag_sets(gen_type* type);

// Forgets the recorded conflicts and clears the sentinels; part of the codegen reset.
void tag_distinctness_reset();

