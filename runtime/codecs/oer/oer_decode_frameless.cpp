// The OER decoder's road without frames (oer_decode_frameless.h). SET and SEQUENCE (with a
// preamble of up to 64 bits), CHOICE, INTEGER, ENUMERATED, BOOLEAN, NULL, BIT STRING without named
// bits, OCTET STRING, the character strings kept as texts (not times or IRIs) and the linked and
// array list forms are read here straight from the input window into their place in the value,
// as their own decoders read and store them on the lean road, with the same tests of what the
// decode proves (oer_proof.h). Every other kind, and the rarer forms of these (a CHOICE
// alternative that is an extension or unknown, the extensions of a SEQUENCE), go to the kind's
// own decoder under a frame made for the value alone. The input is one block in memory: a read
// past its end, a form these readers refuse and a value that does not fit its field all give the
// attempt up, as do the failures of the kinds' own decoders; the decode that follows finds them
// again and reports them.
#include "runtime/codecs/oer/oer_decode_frameless.h"

#include <atomic>
#include <cstring>

#include "runtime/codecs/common/number_octets.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/codecs/oer/oer_proof.h"
#include "runtime/codecs/oer/oer_structure.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/table_access.h"
#include "runtime/core/tag_lookup.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/value_layout.h"

namespace {

std::atomic<bool> road_on{true};
std::atomic<uint64_t> given_up_count{0};

// What the readers of one attempt keep at hand.
struct frameless_road {
    VyrGlobal* world;
    oer_input* in;
    decode_frame* root;             // the frame under which the frames of other kinds are made
    const control_table* table;
    const ct_type_entry* types;
    uint32_t typeCount;
    const ct_field_entry* fields;   // the table's field table
    type_facts* facts;              // the world's records of the types
    VyrCodecWindow* window;         // the input: one block in memory
    bool canonical;
    bool relaxed;                   // VYR_RELAXED: tags in needlessly long forms are read
    bool foreignFields;             // the world reads its fields from another table
};

[[noreturn, gnu::noinline, gnu::cold]] void give_up() {
    throw VyrError{OER_FRAMELESS_GIVEN_UP};
}

// ---- Input ------------------------------------------------------------------------------------

inline uint32_t available(const VyrCodecWindow& w) {
    return w.length > w.pos ? w.length - w.pos : 0;
}

// The next `n` octets, passed.
inline const unsigned char* take(frameless_road& r, uint32_t n) {
    VyrCodecWindow& w = *r.window;
    if (available(w) < n)
        give_up();
    const unsigned char* p = w.block + w.pos;
    w.pos += n;
    return p;
}

inline uint8_t take_octet(frameless_road& r) {
    VyrCodecWindow& w = *r.window;
    if (w.pos >= w.length)
        give_up();
    return w.block[w.pos++];
}

// A length determinant (oer_read_length): the short form in line.
inline uint32_t take_length(frameless_road& r) {
    VyrCodecWindow& w = *r.window;
    if (w.pos < w.length && w.block[w.pos] < 0x80)
        return w.block[w.pos++];
    uint32_t length = 0;
    if (oer_read_length([&r] { return uint32_t(take_octet(r)); }, r.canonical, &length))
        give_up();
    return length;
}

// The `n` (at most 8) octets at `p` as a big-endian unsigned or two's-complement number.
inline uint64_t unsigned_at(const unsigned char* p, uint32_t n) {
    uint64_t v = 0;
    for (uint32_t i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}
inline int64_t signed_at(const unsigned char* p, uint32_t n) {
    if (n == 0)
        return 0;
    uint32_t shift = 64 - 8 * n;
    return int64_t(unsigned_at(p, n) << shift) >> shift;
}

// ---- Storage ----------------------------------------------------------------------------------

// Stores `v` in a field of `width` octets as store_uint_sized and store_int_sized store it;
// false (nothing stored) for a value that does not fit or a width that is not 1, 2, 4 or 8.
inline bool store_unsigned(unsigned char* at, uint32_t width, uint64_t v) {
    switch (width) {
    case 1:
        if (v > 0xFFu)
            return false;
        *at = uint8_t(v);
        return true;
    case 2: {
        if (v > 0xFFFFu)
            return false;
        uint16_t u = uint16_t(v);
        std::memcpy(at, &u, 2);
        return true;
    }
    case 4: {
        if (v > 0xFFFFFFFFu)
            return false;
        uint32_t u = uint32_t(v);
        std::memcpy(at, &u, 4);
        return true;
    }
    case 8:
        std::memcpy(at, &v, 8);
        return true;
    default:
        return false;
    }
}
inline bool store_signed(unsigned char* at, uint32_t width, int64_t v) {
    switch (width) {
    case 1:
        if (v < INT8_MIN || v > INT8_MAX)
            return false;
        *at = uint8_t(int8_t(v));
        return true;
    case 2: {
        if (v < INT16_MIN || v > INT16_MAX)
            return false;
        int16_t s = int16_t(v);
        std::memcpy(at, &s, 2);
        return true;
    }
    case 4: {
        if (v < INT32_MIN || v > INT32_MAX)
            return false;
        int32_t s = int32_t(v);
        std::memcpy(at, &s, 4);
        return true;
    }
    case 8:
        std::memcpy(at, &v, 8);
        return true;
    default:
        return false;
    }
}

// The block of a value held by pointer, of its C size, zero-filled, its address stored at `slot`
// (as alloc_pointed_value does under the world's own manager).
[[gnu::noinline]] unsigned char* pointed_storage(frameless_road& r, const ct_type_entry* type, unsigned char* slot) {
    if (type->c_size == 0)
        give_up();
    auto* block = static_cast<unsigned char*>(mm_own_alloc_value(r.world, type->c_size));
    store_pointer(slot, block);
    return block;
}

// The place of a value of fixed C size whose slot is `slot`: the slot, or the block of a value
// held by pointer.
inline unsigned char* fixed_storage(frameless_road& r, const ct_type_entry* type, unsigned char* slot) {
    if (!(type->type_flags & TF_POINTER))
        return slot;
    return pointed_storage(r, type, slot);
}

// ---- Values of other kinds --------------------------------------------------------------------

// Fills `d` as the frame of a value of `type` (field entry `field`) at `slot`: under the
// world's own manager a block's handle is its address.
inline void frame_for(frameless_road& r, decode_frame& d, const ct_type_entry* type, const ct_field_entry* field,
                      unsigned char* slot) {
    d.context = error_context_node{};
    d.context.outer = &r.root->context;
    d.context.kind = FRAME_COMPONENT;
    d.parent = r.root;
    d.world = r.world;
    d.block = slot;
    d.offset = 0;
    d.type = type;
    d.field = field;
    d.input = r.in;
}

// A value that its kind's own decoder reads, in a frame of its own.
[[gnu::noinline]] void dec_framed(frameless_road& r, const ct_type_entry* type, const ct_field_entry* field,
                                  unsigned char* slot) {
    decode_frame d;
    frame_for(r, d, type, field, slot);
    r.world->contextChain = &d.context;
    oer_dec_value_lean(&d);
    r.world->contextChain = &r.root->context;
}

// ---- The kinds read here ----------------------------------------------------------------------

void dec_value(frameless_road& r, uint32_t index, const ct_field_entry* field, unsigned char* slot);

// The record of type `index` (below the type count).
inline type_facts* facts_of(const frameless_road& r, uint32_t index) {
    return r.facts + index;
}

// oer_prove_integer and oer_prove_enumerated when the type's record does not answer.
[[gnu::noinline]] void prove_in_full(frameless_road& r, const ct_type_entry* type, const unsigned char* at,
                                     bool integer) {
    decode_frame d;
    frame_for(r, d, type, nullptr, const_cast<unsigned char*>(at));
    if (integer)
        oer_prove_integer_in_full(&d, at);
    else
        oer_prove_enumerated_in_full(&d, at);
}

inline bool proving(const frameless_road& r) {
    return r.in->proving && !r.in->unproved;
}

// Whether the INTEGER `number` stored for a value of `type` lies inside the range its record
// `facts` keeps (oer_integer_inside_kept); false also when the record does not answer.
inline bool integer_inside_kept(const ct_type_entry* type, const type_facts* facts, uint64_t number) {
    if (!(facts->known & TYF_OER_BOUNDS) || !facts->oerBounds)
        return false;
    const auto* bounds = static_cast<const unsigned char*>(facts->oerBounds);
    const uint32_t width = type->aux_word;
    if (type->kind == K_INTEGER)
        return get_int_sized(bounds, width) <= int64_t(number) &&
               int64_t(number) <= get_int_sized(bounds + width, width);
    return get_uint_sized(bounds, width) <= number && number <= get_uint_sized(bounds + width, width);
}

void dec_integer(frameless_road& r, const ct_type_entry* type, const type_facts* facts, unsigned char* slot) {
    const bool is_unsigned = type->kind == K_INTEGER_UNSIGNED;
    const uint32_t width = type->aux_word;
    uint32_t n = type->count >> 16;
    const bool prefixed = n == 0;
    if (prefixed) {
        n = take_length(r);
        if (n == 0)
            give_up();
    }
    if (n > width || n > 8)
        give_up();
    const unsigned char* p = take(r, n);
    uint64_t bits = is_unsigned ? unsigned_at(p, n) : uint64_t(signed_at(p, n));
    if (prefixed && r.canonical && n != (is_unsigned ? unsigned_octets(bits) : signed_octets(int64_t(bits))))
        give_up();
    unsigned char* at = fixed_storage(r, type, slot);
    if (!(is_unsigned ? store_unsigned(at, width, bits) : store_signed(at, width, int64_t(bits))))
        give_up();
    if (proving(r) && (type->type_flags & TF_CONSTRAINT_RUN) && !integer_inside_kept(type, facts, bits))
        prove_in_full(r, type, at, true);
}

void dec_enumerated(frameless_road& r, const ct_type_entry* type, const type_facts* facts, unsigned char* slot) {
    const bool is_unsigned = type->kind == K_ENUMERATED_UNSIGNED;
    uint8_t first = take_octet(r);
    int64_t value = first;
    if (first >= 0x80) {
        uint32_t n = first & 0x7F;
        // An unsigned value of 32 bits with its top bit set comes after a zero octet.
        if (is_unsigned && n > 4) {
            take_octet(r);
            --n;
        }
        if (n > 8)
            give_up();
        int64_t v = signed_at(take(r, n), n);
        value = is_unsigned ? int64_t(uint32_t(v)) : int64_t(int32_t(v));
        if (r.canonical && (first & 0x7Fu) != signed_octets(value))
            give_up();
    }
    unsigned char* at = fixed_storage(r, type, slot);
    if (!(is_unsigned ? store_unsigned(at, type->aux_word, uint64_t(value)) : store_signed(at, type->aux_word, value)))
        give_up();
    // The value stored is `value`: the run of enumerators that the record keeps answers first.
    if (proving(r) && !((facts->known & TYF_OER_LISTED) && value >= 0 && uint64_t(value) < facts->oerListed))
        prove_in_full(r, type, at, false);
}

void dec_boolean(frameless_road& r, const ct_type_entry* type, unsigned char* slot) {
    uint8_t octet = take_octet(r);
    if (r.canonical && octet != 0x00 && octet != 0xFF)
        give_up();
    *fixed_storage(r, type, slot) = octet != 0 ? 1 : 0;
}

// A SET or SEQUENCE whose preamble is at most 64 bits; a longer one goes to oer_dec_sequence.
void dec_sequence(frameless_road& r, const ct_type_entry* type, const type_facts* facts, const ct_field_entry* field,
                  unsigned char* slot) {
    VyrGlobal* world = r.world;
    const oer_sequence_layout layout = (facts->known & TYF_OER_LAYOUT)
                                           ? oer_sequence_layout{facts->oerPreambleBits, facts->oerRelay,
                                                                 (facts->known & TYF_OER_DEFAULTS) != 0}
                                           : oer_sequence_layout_worked_out(world, type);
    if (layout.preambleBits > 64) {
        dec_framed(r, type, field, slot);
        return;
    }
    bool entered = nesting_enter(world, type->kind);
    unsigned char* value = fixed_storage(r, type, slot);
    const uint32_t count = type->count;
    const ct_field_entry* fields = r.fields + type->first_index;
    const bool extensible = structure_extensible(type);
    const uint32_t relay = layout.relay;
    const uint32_t octets = (layout.preambleBits + 7) / 8;
    // The preamble from its most significant bit on: the extension bit, then one bit per
    // OPTIONAL or DEFAULT root component, taken from the top as the components come.
    const unsigned char* preamble = take(r, octets);
    uint64_t bits = 0;
    for (uint32_t k = 0; k < octets; ++k)
        bits |= uint64_t(preamble[k]) << (56 - 8 * k);
    const bool extended = extensible && (bits >> 63) != 0;
    if (extensible)
        bits <<= 1;
    const uint16_t width = type->aux_word;
    for (uint32_t i = 0; i < count; ++i) {
        const ct_field_entry* fe = &fields[i];
        const uint16_t flags = fe->field_flags;
        if (flags & (FF_AFTER_EXTENSION_MARKER | FF_OPTIONAL | FF_DEFAULT)) {
            // Additions are read after the root; the relay placeholder (OPTIONAL) has no bit.
            if ((flags & FF_AFTER_EXTENSION_MARKER) || i == relay)
                continue;
            bool on = (bits >> 63) != 0;
            bits <<= 1;
            if (!on)
                continue;
            if (oer_removed(fe))
                give_up();
        }
        if (fe->presence_bit >= 0)
            set_bit_sized(value, uint32_t(fe->presence_bit), width);
        const uint32_t index = fe->type_index;
        if (index >= r.typeCount)
            give_up();
        // The leaves in line, without a call per component.
        const ct_type_entry* part = &r.types[index];
        switch (part->kind) {
        case K_INTEGER: case K_INTEGER_UNSIGNED:
            dec_integer(r, part, facts_of(r, index), value + fe->offset);
            break;
        case K_ENUMERATED: case K_ENUMERATED_UNSIGNED:
            dec_enumerated(r, part, facts_of(r, index), value + fe->offset);
            break;
        case K_BOOLEAN:
            dec_boolean(r, part, value + fe->offset);
            break;
        default:
            dec_value(r, index, fe, value + fe->offset);
            break;
        }
    }
    if (extended) {
        // The proof covers no extension: the check looks at them.
        r.in->unproved = true;
        decode_frame d;
        frame_for(r, d, type, field, value);
        world->contextChain = &d.context;
        oer_dec_sequence_extensions(&d, relay);
        world->contextChain = &r.root->context;
    }
    if (layout.defaults || r.foreignFields)
        fill_default_values(world, type, value, 0);
    if (entered)
        nesting_leave(world);
}

// A CHOICE whose tag names a root alternative is read here; any other goes to oer_dec_choice,
// the tag still unread.
void dec_choice(frameless_road& r, const ct_type_entry* type, const type_facts* facts, const ct_field_entry* field,
                unsigned char* slot) {
    VyrGlobal* world = r.world;
    oer_input* in = r.in;
    VyrCodecWindow& w = *r.window;
    uint16_t tag = 0;
    uint32_t raw = 0;
    uint32_t after = w.pos;
    const bool pending = in->pendingTag != 0 && type_tag_count(world, type) == 0;
    if (pending) {
        tag = in->pendingTag;
        raw = in->pendingRaw;
    } else if (w.pos < w.length && (w.block[w.pos] & 0x3F) != 0x3F) {
        uint8_t b = w.block[w.pos];
        tag = uint16_t(uint16_t((b >> 6) << 14) | (b & 0x3F));
        raw = b;
        after = w.pos + 1;
    } else {
        auto next = [&w, &after] {
            if (after >= w.length)
                give_up();
            return uint32_t(w.block[after++]);
        };
        if (oer_read_tag(next, r.relaxed, &tag, &raw))
            give_up();
    }
    // The alternatives' sorted (tag, number) list: the tag of number n of the context class (as
    // automatic tags give them) is looked for first at its place n, then searched for.
    uint16_t a = 0;
    const uint16_t* tags = r.table->tag_table;
    const int32_t list = int32_t(type->kind_datum);
    const uint32_t number = tag & 0x3FFFu;
    if (list > 0 && tags && number < tags[list] && tags[list + 1 + 2 * number] == tag)
        a = tags[list + 2 + 2 * number];
    else
        a = tag_index_lookup(tag, list, tags);
    uint32_t relay = UINT32_MAX;
    if (structure_extensible(type))
        relay = (facts->known & TYF_OER_CHOICE_RELAY) ? facts->oerChoiceRelay : oer_relay_alternative(world, type);
    if (a == 0 || a > type->count || (relay != UINT32_MAX && a == relay + 1)) {
        dec_framed(r, type, field, slot);
        return;
    }
    const ct_field_entry* fe = r.fields + type->first_index + (a - 1u);
    if (fe->field_flags & FF_EXTENSION) {
        dec_framed(r, type, field, slot);
        return;
    }
    if (oer_removed(fe) || fe->type_index >= r.typeCount)
        give_up();
    const ct_type_entry* alternative = &r.types[fe->type_index];
    if (!pending) {
        w.pos = after;
        in->pendingTag = tag;
        in->pendingRaw = raw;
    }
    bool entered = nesting_enter(world, K_CHOICE);
    unsigned char* value = fixed_storage(r, type, slot);
    if (!store_unsigned(value, type->aux_word, a))
        give_up();
    // The tag was this CHOICE's, unless an untagged inner CHOICE takes it over.
    if (alternative->kind != K_CHOICE || type_tag_count(world, alternative) != 0)
        in->pendingTag = 0;
    dec_value(r, fe->type_index, fe, value + type->optional_count);
    if (entered)
        nesting_leave(world);
}

// A zero-filled block of `size` (at least 1) octets of the decoded value (oer_dec_alloc).
inline unsigned char* value_block(frameless_road& r, uint64_t size) {
    if (size > 0x7FFFFFFF)
        give_up();
    return static_cast<unsigned char*>(mm_own_alloc_value(r.world, size_t(size)));
}

// The next `count` octets copied into a new block of `lead` + `count` + `extra` zero-filled
// octets (oer_get_octets_block).
inline unsigned char* octets_block(frameless_road& r, uint64_t count, uint32_t lead, uint32_t extra = 0) {
    if (count > available(*r.window))
        give_up();
    unsigned char* block = value_block(r, lead + count + extra);
    std::memcpy(block + lead, take(r, uint32_t(count)), size_t(count));
    return block;
}

// The record of a string of the INLINE form whose `count` octets follow in the input, after
// `lead` octets of its length field and before `extra` zero octets (oer_read_sized): in place
// when it fits the slot's C size, a block of its own otherwise.
inline unsigned char* inline_record(frameless_road& r, const ct_type_entry* type, unsigned char* slot, uint32_t lead,
                                    uint64_t count, uint32_t extra = 0) {
    if (!(type->type_flags & TF_POINTER)) {
        if (lead + count + extra > type->c_size || count > available(*r.window))
            give_up();
        std::memcpy(slot + lead, take(r, uint32_t(count)), size_t(count));
        return slot;
    }
    unsigned char* block = lead + count + extra != 0 ? octets_block(r, count, lead, extra) : value_block(r, 1);
    store_pointer(slot, block);
    return block;
}

// oer_prove_size for the BIT STRING or OCTET STRING stored in `record`, of `size` bits or octets:
// for the POINTER forms the one SIZE that the type's record keeps answers first.
[[gnu::noinline]] void prove_size(frameless_road& r, const ct_type_entry* type, unsigned char* record);
inline void prove_stored_size(frameless_road& r, const ct_type_entry* type, const type_facts* facts,
                              unsigned char* record, uint64_t size) {
    if (!(type->type_flags & TF_CONSTRAINT_RUN))
        return;
    if ((type->kind == K_BIT_STRING_POINTER || type->kind == K_OCTET_STRING_POINTER) &&
        (facts->known & TYF_OER_BOUNDS)) {
        const auto* sizes = static_cast<const ct_constraint_entry*>(facts->oerBounds);
        if (!sizes) {
            r.in->unproved = true;
            return;
        }
        const auto* bounds = reinterpret_cast<const unsigned char*>(sizes->value);
        uint64_t lower = get_uint_sized(bounds, SIZE_BOUND_WIDTH);
        uint64_t upper = sizes->ckind == CK_VALUE_RANGE ? get_uint_sized(bounds + SIZE_BOUND_WIDTH, SIZE_BOUND_WIDTH)
                                                        : lower;
        if (size < lower || size > upper)
            r.in->unproved = true;
        return;
    }
    prove_size(r, type, record);
}

// oer_prove_size for the BIT STRING or OCTET STRING stored in `record`.
[[gnu::noinline]] void prove_size(frameless_road& r, const ct_type_entry* type, unsigned char* record) {
    decode_frame d;
    frame_for(r, d, type, nullptr, record);
    oer_prove_size(&d);
}

// A BIT STRING without named bits of the POINTER or INLINE form (oer_dec_bit_string).
void dec_bit_string(frameless_road& r, const ct_type_entry* type, const type_facts* facts, unsigned char* slot) {
    VyrGlobal* world = r.world;
    const bool inline_form = type->kind == K_BIT_STRING_INLINE;
    uint64_t bits, octets;
    if (type->type_flags & TF_FIXED_SIZE) {
        bits = type->upper_bound == 0xFFFFFFFFu ? 0 : type->upper_bound;
        octets = (bits + 7) / 8;
    } else {
        uint64_t bound = 0x7FFFFFFF;
        const uint16_t bounded = TF_UPPER_BOUND | TF_CONSTRAINT_RUN;
        if ((type->type_flags & bounded) == bounded && !oer_size_extensible(world, type) &&
            (!(world->operationFlags & CONSTRAIN) || (inline_form && !(type->type_flags & TF_POINTER))))
            bound = type->upper_bound;
        uint32_t length = take_length(r);
        if (length == 0)
            give_up();
        uint32_t unused = take_octet(r);
        if (unused > 7 || (length == 1 && unused != 0))
            give_up();
        octets = length - 1;
        bits = octets * 8 - unused;
        if (bits > bound)
            give_up();
    }
    unsigned char* record;
    if (!inline_form) {
        record = fixed_storage(r, type, slot);
        if (!store_unsigned(record, type->aux_word, bits))
            give_up();
        if (octets > 0)
            store_pointer(record + type->optional_count, octets_block(r, octets, 0));
    } else {
        record = inline_record(r, type, slot, type->optional_count, octets);
        if (!store_unsigned(record, type->aux_word, bits))
            give_up();
    }
    if (proving(r))
        prove_stored_size(r, type, facts, record, bits);
}

// An OCTET STRING of the POINTER or INLINE form (oer_dec_octet_string).
void dec_octet_string(frameless_road& r, const ct_type_entry* type, const type_facts* facts, unsigned char* slot) {
    const bool inline_form = type->kind == K_OCTET_STRING_INLINE;
    uint64_t length = type->upper_bound == 0xFFFFFFFFu ? 0 : type->upper_bound;
    if (!(type->type_flags & TF_FIXED_SIZE)) {
        uint64_t bound = 0x7FFFFFFF;
        if ((type->type_flags & TF_UPPER_BOUND) &&
            ((inline_form && !(type->type_flags & TF_POINTER)) || oer_bound_enforced(r.world, type)))
            bound = type->upper_bound;
        length = take_length(r);
        if (length > bound)
            give_up();
    }
    unsigned char* record;
    if (inline_form) {
        record = inline_record(r, type, slot, type->optional_count, length);
        if (!store_unsigned(record, type->aux_word, length))
            give_up();
    } else {
        record = fixed_storage(r, type, slot);
        if (!store_unsigned(record, type->aux_word, length))
            give_up();
        if (length > 0)
            store_pointer(record + type->optional_count, octets_block(r, length, 0));
    }
    if (proving(r))
        prove_stored_size(r, type, facts, record, length);
}

// The universal tags of the character strings whose texts the decoders test in their own ways.
enum : uint32_t { TAG_UTF8 = 12, TAG_UTC_TIME = 23, TAG_GENERALIZED_TIME = 24, TAG_OID_IRI = 35, TAG_REL_OID_IRI = 36 };

// Whether the texts of a character string type are read here: not the times and IRIs that are
// kept as texts, whose decoders test their syntax.
inline bool plain_text(const ct_type_entry* type) {
    const uint32_t tag = type->kind_datum;
    return tag != TAG_UTC_TIME && tag != TAG_GENERALIZED_TIME && tag != TAG_OID_IRI && tag != TAG_REL_OID_IRI;
}

// A UTF8String's octets must be well-formed UTF-8, unless the call does not check.
inline void check_utf8(frameless_road& r, const ct_type_entry* type, const unsigned char* text, uint64_t length) {
    if (type->kind_datum == TAG_UTF8 && !(r.world->operationFlags & CONSTRAIN) && length > 0 &&
        utf8_char_count(text, size_t(length)) == 0)
        give_up();
}

// A character string of the INLINE or NULLTERM form (oer_dec_char_string).
[[gnu::noinline]] void dec_char_string(frameless_road& r, const ct_type_entry* type, unsigned char* slot) {
    const bool text = type->kind == K_CHAR_STRING_NULLTERM;
    uint64_t bound = type->upper_bound == 0xFFFFFFFFu ? 0 : type->upper_bound;
    if (text && bound > 0)
        --bound;    // the bound counts the NUL
    uint64_t length = bound;
    if (!(type->type_flags & TF_FIXED_SIZE)) {
        uint64_t b = 0x7FFFFFFF;
        if ((type->type_flags & TF_UPPER_BOUND) &&
            (!(type->type_flags & TF_POINTER) || oer_bound_enforced(r.world, type)))
            b = bound;
        length = take_length(r);
        if (length > b)
            give_up();
    }
    const uint32_t lead = text ? 0 : type->optional_count;
    unsigned char* at = inline_record(r, type, slot, lead, length, text ? 1 : 0);
    if (text)
        at[length] = 0;
    else if (!store_unsigned(at, type->aux_word, length))
        give_up();
    check_utf8(r, type, at + lead, length);
}

// A character string of the POINTER form (oer_dec_char_string_ptr).
[[gnu::noinline]] void dec_char_pointer(frameless_road& r, const ct_type_entry* type, unsigned char* slot) {
    uint64_t length = type->upper_bound == 0xFFFFFFFFu ? 0 : type->upper_bound;
    if (!(type->type_flags & TF_FIXED_SIZE)) {
        length = take_length(r);
        if ((type->type_flags & TF_UPPER_BOUND) && length > type->upper_bound && oer_bound_enforced(r.world, type))
            give_up();
    }
    unsigned char* record = fixed_storage(r, type, slot);
    if (!store_unsigned(record, type->aux_word, length))
        give_up();
    if (length > 0) {
        unsigned char* chars = octets_block(r, length, 0);
        store_pointer(record + type->optional_count, chars);
        check_utf8(r, type, chars, length);
    }
}

// The quantity field of a list, as get_quantity reads and tests it; a list that the table
// truncates is given up.
uint64_t list_quantity(frameless_road& r, const ct_type_entry* type) {
    uint32_t q = take_length(r);
    if (q > 8)
        give_up();
    uint64_t n = unsigned_at(take(r, q), q);
    if (truncation_count(r.world, type) != NO_TRUNCATION)
        give_up();
    // A count above the enforced bound, or above 2^31 - 1 without one, is refused.
    if (n > (oer_bound_enforced(r.world, type) ? uint64_t(type->upper_bound) : uint64_t(0x7FFFFFFF)))
        give_up();
    if (proving(r) && (type->type_flags & TF_CONSTRAINT_RUN)) {
        decode_frame d;
        frame_for(r, d, type, nullptr, nullptr);
        oer_prove_count(&d, n, false);
    }
    return n;
}

uint32_t element_index(frameless_road& r, const ct_type_entry* list) {
    if (list->first_index >= r.typeCount)
        give_up();
    return list->first_index;
}

// A SET OF or SEQUENCE OF in one of the linked forms (oer_dec_seq_of_chain).
void dec_chain(frameless_road& r, const ct_type_entry* type, unsigned char* slot) {
    VyrGlobal* world = r.world;
    bool entered = nesting_enter(world, type->kind);
    const uint64_t n = list_quantity(r, type);
    unsigned char* value = fixed_storage(r, type, slot);
    const uint32_t element = element_index(r, type);
    const uint32_t node_size = type->optional_count + type->count;
    if (node_size == 0)
        give_up();
    const uint32_t kind = type->kind;
    const bool back_at_end = kind == K_SET_OF_DLINKED || kind == K_SEQUENCE_OF_DLINKED;
    const bool headed = kind == K_SET_OF_DLINKED_HEAD || kind == K_SEQUENCE_OF_DLINKED_HEAD;
    store_pointer(value, nullptr);
    unsigned char* link = value;
    unsigned char* previous = nullptr;
    for (uint64_t i = 0; i < n; ++i) {
        auto* node = static_cast<unsigned char*>(mm_own_alloc_value(world, node_size));
        store_pointer(link, node);
        if (back_at_end)
            store_pointer(node + type->c_size, previous);
        else if (headed)
            store_pointer(node + offsetof(VyrDListNode, prev), previous);
        previous = node;
        link = node;
        dec_value(r, element, nullptr, node + type->optional_count);
    }
    if (headed) {
        auto* head = reinterpret_cast<VyrListHeader*>(value);
        store_pointer(&head->last, previous);
        int32_t count = int32_t(n);
        std::memcpy(&head->count, &count, sizeof count);
    }
    if (entered)
        nesting_leave(world);
}

// A SET OF or SEQUENCE OF of the POINTER form (oer_dec_seq_of_array): the elements go straight
// into their array. A count above the octets left, which the usual decoder would gather as
// they arrive, is given up.
void dec_array(frameless_road& r, const ct_type_entry* type, unsigned char* slot) {
    VyrGlobal* world = r.world;
    bool entered = nesting_enter(world, type->kind);
    const uint64_t n = list_quantity(r, type);
    unsigned char* value = fixed_storage(r, type, slot);
    const uint32_t size = type->count;
    const uint32_t element = element_index(r, type);
    if (n > available(*r.window))
        give_up();
    if (!store_unsigned(value, type->aux_word, n))
        give_up();
    if (n > 0 && size > 0) {
        unsigned char* array = value_block(r, n * size);
        for (uint64_t i = 0; i < n; ++i)
            dec_value(r, element, nullptr, array + i * size);
        store_pointer(value + type->optional_count, array);
    }
    if (entered)
        nesting_leave(world);
}

void dec_value(frameless_road& r, uint32_t index, const ct_field_entry* field, unsigned char* slot) {
    const ct_type_entry* type = &r.types[index];
    const type_facts* facts = facts_of(r, index);
    switch (type->kind) {
    case K_SEQUENCE: case K_SET:
        dec_sequence(r, type, facts, field, slot);
        return;
    case K_CHOICE:
        dec_choice(r, type, facts, field, slot);
        return;
    case K_INTEGER: case K_INTEGER_UNSIGNED:
        dec_integer(r, type, facts, slot);
        return;
    case K_ENUMERATED: case K_ENUMERATED_UNSIGNED:
        dec_enumerated(r, type, facts, slot);
        return;
    case K_BOOLEAN:
        dec_boolean(r, type, slot);
        return;
    case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE:
        if (type->first_index == 0) {
            dec_bit_string(r, type, facts, slot);
            return;
        }
        break;
    case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE:
        dec_octet_string(r, type, facts, slot);
        return;
    case K_CHAR_STRING_INLINE: case K_CHAR_STRING_NULLTERM:
        if (plain_text(type)) {
            dec_char_string(r, type, slot);
            return;
        }
        break;
    case K_CHAR_STRING_POINTER:
        if (plain_text(type)) {
            dec_char_pointer(r, type, slot);
            return;
        }
        break;
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        dec_chain(r, type, slot);
        return;
    case K_SET_OF_POINTER: case K_SEQUENCE_OF_POINTER:
        dec_array(r, type, slot);
        return;
    case K_NULL:
        // Inside an open type decoded from its value NULL takes an octet: its own decoder reads it.
        if (r.in->openDepth == 0) {
            *fixed_storage(r, type, slot) = 0;
            return;
        }
        break;
    default:
        break;
    }
    dec_framed(r, type, field, slot);
}

} // namespace

bool oer_frameless_decode_possible(const VyrGlobal* world, const VyrBuf* input, uint32_t flags) {
    constexpr uint32_t PRINT_DIAGNOSTICS_FLAG = 0x4000;
    constexpr uint32_t REFUSED = DEBUGPDU | PRINT_DIAGNOSTICS_FLAG | ARM_TRAP | BUFFER_PROVIDED | AUTOMATIC_ENCDEC |
                                 STRICT_ENCODING_DECODING_RULES | COMPRESS;
    const VyrInnerGlobal* inner = world->inner;
    if (!road_on.load(std::memory_order_relaxed) || !inner || inner->nestedCall || inner->positionContext ||
        world->tracerHooks || (flags & REFUSED) ||
        (world->decodingFlags & (STRICT_ENCODING_DECODING_RULES | COMPRESS)) ||
        (world->internalFlags & (IF_HANDLER_INSTALLED | IF_TRACING | IF_PRINT_DIAGNOSTICS)) ||
        (inner->containedValueBits & CV_DEFER_STATE_1) || !mm_is_own(world) || !input || !input->value)
        return false;
    // A marked object (a handle below the marks' capacity) is no memory to read.
    auto handle = reinterpret_cast<intptr_t>(input->value);
    return !(world->mm.marks && handle > 0 && uintptr_t(handle) < world->mm.markCapacity);
}

void oer_frameless_decode_root(decode_frame* root) {
    VyrGlobal* world = root->world;
    const control_table* table = world->controlTable;
    // A value that allocates its own block is left to its decoder, and so is every value of a
    // table without fields or a world without its types' records.
    if (!root->block || !oer_dec_lean_possible(world) || !table->field_table || !world->inner->typeFacts) {
        oer_dec_value(root);
        return;
    }
    frameless_road r{world,
                     static_cast<oer_input*>(root->input),
                     root,
                     table,
                     table->type_table,
                     table->type_count,
                     table->field_table,
                     world->inner->typeFacts,
                     &world->codecs.input,
                     oer_canonical(world),
                     (world->decodingFlags & VYR_RELAXED) != 0,
                     world->typeTable && world->typeTable != table};
    oer_name_level(&root->context, root->type);
    dec_value(r, uint32_t(root->type - table->type_table), nullptr,
              static_cast<unsigned char*>(root->block) + root->offset);
}

void oer_frameless_count_given_up() { given_up_count.fetch_add(1, std::memory_order_relaxed); }

void oer_frameless_road_enable(bool on) { road_on.store(on, std::memory_order_relaxed); }

uint64_t oer_frameless_attempts_given_up() { return given_up_count.load(std::memory_order_relaxed); }
