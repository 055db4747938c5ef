// The decisions of the BER encoder's canonical forms (DER and CER, X.690 clauses 10 and 11) and
// the component walk rules they rest on: which components of a SET or SEQUENCE are present and
// encoded, when a DEFAULT component is left out, when the components of a SET and the elements
// of a SET OF are sorted, and the checks of mandatory extension additions and of sizes.
#pragma once

#include <cstdint>

#include "runtime/codecs/ber/ber_encoder.h"

// A group of separately buffered encodings whose order the canonical rules fix. Inactive (no
// sorting asked for) it does nothing. Active, it opens the memory manager's group at its first
// item, closes each item when the next begins and, at finish, sorts the items by their octets
// (`mask` 0x20: the constructed bit of the first octet ignored, which orders SET components by
// their outermost tags, X.690 10.3; 0: plain octet order, X.690 11.6) and writes them back.
class canonical_group {
public:
    canonical_group(VyrGlobal* world, bool active) : world_(world), active_(active) {}
    // Called before each item is written.
    void item_begins();
    // Called after the last item.
    void finish(uint8_t mask);
    canonical_group(const canonical_group&) = delete;
    canonical_group& operator=(const canonical_group&) = delete;

private:
    VyrGlobal* world_;
    bool active_;
    bool begun_ = false;
};

// Whether the components of a SET value are sorted at run time: a SET (kind 11) of at least
// two components, under DER in canonical mode, whose control table does not already list its
// components in the canonical order (type flag TF_CANONICAL_ORDER). BER and CER keep the table's
// order.
bool ber_enc_sorts_set(const VyrGlobal* world, const ct_type_entry* type);

// A component removed from the value (never encoded).
bool ber_enc_removed(const ct_field_entry* field);
// Whether a component of the SET, SEQUENCE, EMBEDDED PDV or CHARACTER STRING value at `value`
// is present: mandatory components always; OPTIONAL, DEFAULT and extension components by their
// presence bit, or, without one, by a non-null pointer at their offset.
bool ber_enc_component_present(const VyrGlobal* world, const ct_type_entry* type, const ct_field_entry* field,
                               const unsigned char* value);
// Whether a present DEFAULT component equal to its DEFAULT value is left out: under DER and CER
// (by the world's rules id), never under BER. `slot` is the component's place in the value.
bool ber_enc_default_omitted(VyrGlobal* world, const ct_field_entry* field, const ct_type_entry* field_type,
                             const unsigned char* slot);
// The check of mandatory extension additions of an extensible SET or SEQUENCE: when an
// addition (or an addition group, present when one of its components is) is present, an absent
// mandatory addition before it raises row 68, an absent mandatory component of that group row
// 86, each naming the absent component.
void ber_enc_check_extensions(VyrGlobal* world, const ct_type_entry* type, const unsigned char* value);
// The size check of a value of `length` units (characters, octets, bits or elements) against
// the type's bound (for NUL-terminated text, `nul_text`, the bound less its terminator): above
// it, row 79 when the encoder enforces the bound (not extensible, checks on, constraint run read
// at run time), and always for an array inside the value (`inline_array`, not held by pointer),
// which cannot hold more than its bound.
void ber_enc_check_size(VyrGlobal* world, const ct_type_entry* type, uint64_t length, bool inline_array,
                        bool nul_text);
