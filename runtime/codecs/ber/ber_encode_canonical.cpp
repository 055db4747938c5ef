// The BER encoder's canonical decisions (DER and CER): the groups in which SET components and
// SET OF elements are sorted, the presence and DEFAULT rules of SET and SEQUENCE components,
// the check of mandatory extension additions and the size checks of the encoder.
#include "runtime/codecs/ber/ber_encode_canonical.h"

#include "runtime/codecs/ber/ber_decode_strings.h"      // ber_dec_size_extensible
#include "runtime/codecs/ber/ber_decode_structured.h"   // component and field readings of the table
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/values_match.h"

void canonical_group::item_begins() {
    if (!active_) return;
    if (!begun_) {
        ber_out_group_begin(world_);
        begun_ = true;
    } else {
        ber_out_group_next(world_);
    }
}

void canonical_group::finish(uint8_t mask) {
    if (!begun_) return;
    begun_ = false;
    ber_out_group_finish(world_, true, mask);
}

bool ber_enc_sorts_set(const VyrGlobal* world, const ct_type_entry* type) {
    return type->kind == K_SET && world->encodingRules == VYR_DER && ber_enc_canonical(world) &&
           !(type->type_flags & TF_CANONICAL_ORDER) && type->count >= 2;
}

bool ber_enc_removed(const ct_field_entry* field) {
    return (field->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == FF_DEFAULT;
}

bool ber_enc_component_present(const VyrGlobal*, const ct_type_entry* type, const ct_field_entry* field,
                               const unsigned char* value) {
    if (!(field->field_flags & (FF_OPTIONAL | FF_AFTER_EXTENSION_MARKER))) return true;
    if (field->presence_bit < 0) return load_pointer(value + field->offset) != nullptr;
    return test_bit_sized(value, uint32_t(field->presence_bit), type->aux_word) != 0;
}

bool ber_enc_default_omitted(VyrGlobal* world, const ct_field_entry* field, const ct_type_entry* field_type,
                             const unsigned char* slot) {
    if ((field->field_flags & (FF_OPTIONAL | FF_DEFAULT)) != (FF_OPTIONAL | FF_DEFAULT)) return false;
    if (world->encodingRules != VYR_DER && world->encodingRules != VYR_CER) return false;
    const void* default_value = field_default_value(world, field);
    return default_value != nullptr && values_match(slot, default_value, field_type, world, true);
}

namespace {

bool mandatory(const ct_field_entry* f) { return (f->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == 0; }

// Raises a row whose argument is a component number, naming that component in the value's frame.
[[noreturn]] void raise_component(VyrGlobal* world, const ct_type_entry* type, int32_t row, uint32_t m) {
    ber_enc_set_component(world, int32_t(m), ber_dec_field_name(world, table_component(world, type, m)));
    int32_t argument = int32_t(m);
    raise_error(world, row, &argument);
}

} // namespace

void ber_enc_check_extensions(VyrGlobal* world, const ct_type_entry* type, const unsigned char* value) {
    uint32_t count = type->count;
    uint32_t missing = 0;   // the first absent mandatory addition before the one being looked at
    for (uint32_t m = 1; m <= count;) {
        const ct_field_entry* f = table_component(world, type, m);
        uint16_t bits = f->field_flags & FF_AFTER_EXTENSION_MARKER;
        if (bits == 0) {
            ++m;
            continue;
        }
        // One addition, or a group: the following members with the same group bits.
        uint32_t end = m + 1;
        if (bits & FF_GROUP_MEMBER)
            while (end <= count &&
                   (table_component(world, type, end)->field_flags & FF_AFTER_EXTENSION_MARKER) == bits)
                ++end;
        bool present = false;
        uint32_t absent = 0;   // the first absent mandatory component of the addition
        for (uint32_t k = m; k < end; ++k) {
            const ct_field_entry* g = table_component(world, type, k);
            if (ber_enc_removed(g)) continue;
            if (ber_enc_component_present(world, type, g, value))
                present = true;
            else if (mandatory(g) && absent == 0)
                absent = k;
        }
        if (present) {
            if (missing != 0) raise_component(world, type, MSG_ENC_EXTENSION_MISSING, missing);
            if (absent != 0) raise_component(world, type, MSG_ENC_GROUP_MISSING, absent);
        } else if (missing == 0 && !(bits & FF_GROUP_MEMBER)) {
            // A group may be absent as a whole, its mandatory members with it; an absent
            // mandatory addition of its own makes every later addition wrong.
            missing = absent;
        }
        m = end;
    }
}

void ber_enc_check_size(VyrGlobal* world, const ct_type_entry* type, uint64_t length, bool inline_array,
                        bool nul_text) {
    if (!(type->type_flags & TF_UPPER_BOUND)) return;
    uint64_t bound = type->upper_bound;
    if (nul_text) bound = bound > 0 ? bound - 1 : 0;
    if (length <= bound) return;
    bool enforced = !ber_dec_size_extensible(world, type) && !ber_enc_no_checks(world) &&
                    (type->type_flags & TF_CONSTRAINT_RUN);
    if (enforced || (inline_array && !(type->type_flags & TF_POINTER)))
        ber_enc_raise(world, MSG_ENC_SIZE_EXCEEDED, int64_t(length));
}
