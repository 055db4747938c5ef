// The PER codec (ALIGNED and UNALIGNED) of the structured kinds: SEQUENCE and SET (X.691 19,
// 21: preamble bits of OPTIONAL and DEFAULT components, the extension bit and extension
// additions), CHOICE (X.691 23: the index as a constrained or normally small number) and SET
// OF / SEQUENCE OF in their array and list forms (X.691 20, 22: the count as a length
// determinant, fragmented from 16K elements on).
//
// Components and elements are coded through the value dispatchers with the cursor moved onto
// them. Extension additions and extension alternatives travel as open types; the decoder reads
// a known one through a fragment reader limited to its contents and skips unknown ones, or, in
// a relay-safe table, keeps them in the placeholder component that the encoder writes back
// from. SET is coded exactly like SEQUENCE, in the order of its field entries. EMBEDDED PDV and
// CHARACTER STRING share the SEQUENCE code (X.691's clauses on the embedded-pdv and the
// unrestricted character string types). A list may keep only its first elements on decoding
// (VYR.Truncate).
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "runtime/codecs/common/codec_marked.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/per/fixed_identification.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dec_short.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_enc_leaves.h"
#include "runtime/codecs/per/per_positions.h"
#include "runtime/codecs/per/per_proof.h"
#include "runtime/codecs/per/per_strings.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/positions.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/values_match.h"

namespace {

// Message rows of this file.
enum : int32_t {
    ROW_CHOICE_SELECTOR = 7,
    ROW_CORRUPT_TABLE = 39,
    ROW_SIZE = 27,
    ROW_MANDATORY_ADDITION = 68,
    ROW_NULL_VALUE = 71,
    ROW_TOO_MANY_OPTIONALS = 130,
    ROW_TOO_MANY_ADDITIONS = 131,
    ROW_REMOVED_FIELD = 137,
    ROW_MANDATORY_IN_GROUP = 85,
    ROW_TOO_MANY_IN_GROUP = 132,
};

// The preamble and extension bitmaps hold at most this many bits.
constexpr uint32_t MAX_MAP_BITS = 800;
// The first allocation of a decoded array, in elements; it doubles as elements arrive.
constexpr uint64_t FIRST_ARRAY_ROOM = 16;

bool strict_decoding(const VyrGlobal* world) { return (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0; }

[[noreturn]] void raise_row(VyrGlobal* world, int32_t row) {
    raise_error(world, row, nullptr);
}

const ct_field_entry* field_at(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    const control_table* table = world->controlTable;
    if (!table || !table->field_table || i >= type->count) raise_row(world, ROW_CORRUPT_TABLE);
    return &table->field_table[type->first_index + i];
}

// The field entries of `type` for a loop over its components (entry i for i < type->count),
// checked once instead of per entry; null for a type without components.
const ct_field_entry* fields_of(VyrGlobal* world, const ct_type_entry* type) {
    if (type->count == 0) return nullptr;
    const control_table* table = world->controlTable;
    if (!table || !table->field_table) raise_row(world, ROW_CORRUPT_TABLE);
    return &table->field_table[type->first_index];
}

const ct_type_entry* type_at(VyrGlobal* world, uint32_t index) {
    const control_table* table = world->controlTable;
    if (!table || index >= table->type_count) raise_row(world, ROW_CORRUPT_TABLE);
    return &table->type_table[index];
}

const char* field_name(const VyrGlobal* world, const ct_field_entry* f) {
    const control_table* table = world->controlTable;
    if (!(f->field_flags & FF_NAME_FIRST) || !table || !table->aux_table) return nullptr;
    return reinterpret_cast<const char*>(table->aux_table[f->aux_index]);
}

bool is_addition(const ct_field_entry* f) { return (f->field_flags & FF_AFTER_EXTENSION_MARKER) != 0; }
bool has_preamble_bit(const ct_field_entry* f) { return (f->field_flags & (FF_OPTIONAL | FF_DEFAULT)) != 0; }
bool removed(const ct_field_entry* f) { return (f->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == FF_DEFAULT; }
bool mandatory(const ct_field_entry* f) { return (f->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == 0; }

// Names component or element `number` (1-based) in the error context and the trace.
void name_item(VyrGlobal* world, uint32_t number, const char* name) {
    if (error_context_node* node = world->contextChain) {
        node->number = intptr_t(number);
        node->name = name;
    }
    if (per_tracing(world)) {
        trace_set_item(world, name, int32_t(number), 0);
        // A nameless item shows its number, not the identifier of the line before it.
        trace_current_record(world)->identifier = nullptr;
    }
}

// The encoders' naming of component `number` (field entry `f`) or element `number`: nothing in
// an encode without frames (never a traced one), whose errors are raised again on the full path.
inline bool enc_names(const VyrGlobal* world) { return !(world->internalFlags & IF_PER_ENC_NO_FRAMES); }
inline void name_enc_field(VyrGlobal* world, uint32_t number, const ct_field_entry* f) {
    if (enc_names(world)) name_item(world, number, field_name(world, f));
}
inline void name_enc_element(VyrGlobal* world, uint64_t number) {
    if (enc_names(world)) name_item(world, uint32_t(number), nullptr);
}

// per_enc_value for a component, element or alternative: a value in place in an encode without
// frames (never a traced one) goes straight to its kind's encoder, anything else through the
// dispatcher.
inline void enc_part(VyrGlobal* world, const ct_type_entry* type) {
    if (!(type->type_flags & TF_POINTER) &&
        (world->internalFlags & (IF_TRACING | IF_PER_ENC_NO_FRAMES)) == IF_PER_ENC_NO_FRAMES &&
        type->kind < CT_KIND_COUNT) {
        per_encoder_direct[type->kind](world, type);
        return;
    }
    per_enc_value(world, type);
}

bool present(const ct_type_entry* type, const ct_field_entry* f, const unsigned char* value) {
    if (f->presence_bit < 0) return load_pointer(value + f->offset) != nullptr;
    return test_bit_sized(value, uint32_t(f->presence_bit), type->aux_word) != 0;
}

// Whether component `f` of the value is encoded: present and not removed, and, under
// STRICT_PER_ENCODING_OF_DEFAULT_VALUES, not a DEFAULT component of a simple kind that equals
// its default (X.691 leaves such a value out, in the root and in extension additions alike).
bool written_unless_default(VyrGlobal* world, const ct_field_entry* f, const unsigned char* value);
inline bool written(VyrGlobal* world, const ct_type_entry* type, const ct_field_entry* f, const unsigned char* value,
                    bool strict_defaults) {
    if (removed(f) || !present(type, f, value)) return false;
    if (!strict_defaults || !(f->field_flags & FF_DEFAULT)) return true;
    return written_unless_default(world, f, value);
}
// A present DEFAULT component under STRICT_PER_ENCODING_OF_DEFAULT_VALUES: written unless
// its value equals the default.
__attribute__((noinline)) bool written_unless_default(VyrGlobal* world, const ct_field_entry* f,
                                                      const unsigned char* value) {
    const ct_type_entry* field_type = type_at(world, f->type_index);
    const void* default_value = field_default_value(world, f);
    return per_kind_is_container(field_type) || !default_value ||
           !values_match(value + f->offset, default_value, field_type, world, true);
}

// Runs `code` with the cursor moved by `offset`, restoring it after.
template <typename F>
void at_offset(VyrGlobal* world, uint32_t offset, F code) {
    uint32_t saved = world->perValue.offset;
    world->perValue.offset = saved + offset;
    code();
    world->perValue.offset = saved;
}

// Runs `code` with the cursor on `address`, restoring it after.
template <typename F>
void at_address(VyrGlobal* world, void* address, F code) {
    VyrPerValueFields saved = world->perValue;
    world->perValue.base = address;
    world->perValue.offset = 0;
    code();
    world->perValue.base = saved.base;
    world->perValue.offset = saved.offset;
}

void put_bit(VyrGlobal* world, int bit) { per_put_low_bits(world, bit ? 1 : 0, 1); }

// A bitmap of up to MAX_MAP_BITS bits, most significant bit first.
struct bitmap {
    unsigned char bits[MAX_MAP_BITS / 8] = {};
    uint32_t count = 0;
    void push(bool on) {
        if (on) bits[count / 8] |= uint8_t(0x80 >> (count % 8));
        ++count;
    }
    bool at(uint32_t i) const { return (bits[i / 8] & (0x80 >> (i % 8))) != 0; }
    bool any() const {
        for (uint32_t i = 0; i < count; ++i)
            if (at(i)) return true;
        return false;
    }
};

// The encoder's preamble bits (at most MAX_MAP_BITS): each octet is cleared when its first bit
// is pushed, so only the octets in use are ever written or read.
struct preamble_bits {
    unsigned char bits[MAX_MAP_BITS / 8];
    uint32_t count = 0;
    void push(bool on) {
        uint8_t& octet = bits[count / 8];
        uint8_t bit = uint8_t(0x80 >> (count % 8));
        octet = uint8_t(((count % 8) ? octet : 0) | (on ? bit : 0));
        ++count;
    }
    bool at(uint32_t i) const { return (bits[i / 8] & (0x80 >> (i % 8))) != 0; }
};

// A bitmap that the decoder reads: read_map assigns every octet of its first `count` bits, so
// its storage is not cleared first.
struct read_bitmap {
    unsigned char bits[MAX_MAP_BITS / 8];
    uint32_t count = 0;
    bool at(uint32_t i) const { return (bits[i / 8] & (0x80 >> (i % 8))) != 0; }
};

// Reads an n-bit map (n at most MAX_MAP_BITS) into `map`, first bit most significant.
template <typename Map>
void read_map(VyrGlobal* world, Map* map, uint32_t n) {
    map->count = n;
    if (n == 0) return;
    per_dec_bit_field(world, map->bits, n, 0);
    if (n % 8) shift_bits_left(map->bits, (n + 7) / 8, 8 - n % 8);
}

// --- Open-type contents (decoder) ------------------------------------------------------------

// Reads and discards one open type.
void skip_open_type(VyrGlobal* world) {
    bool first = true;
    uint32_t units = 0;
    for (;;) {
        uint32_t count = 0;
        uint16_t kind = PER_LENGTH_COMPLETE;
        per_dec_length(world, &count, 1, 0, &kind);
        if (strict_decoding(world)) {
            if (first && count == 0) raise_row(world, MSG_MISENCODED);
            if (!first && kind == PER_LENGTH_FRAGMENT && units < PER_FRAGMENT_MAX_STEPS * PER_FRAGMENT_UNIT)
                raise_row(world, 255);
        }
        per_dec_skip_octets(world, count);
        if (kind != PER_LENGTH_FRAGMENT) return;
        units = count;
        first = false;
    }
}

// Opens an open type's contents, runs `code` on them and closes them.
template <typename F>
void in_open_type(VyrGlobal* world, F code) {
    uint32_t count = 0;
    uint16_t kind = PER_LENGTH_COMPLETE;
    per_dec_length(world, &count, 1, 0, &kind);
    if (count == 0 && strict_decoding(world)) raise_row(world, MSG_MISENCODED);
    frag_reader reader{};
    per_frag_push(world, &reader, count, kind);
    code();
    per_dec_open_type_end(world, &reader, count == 1 && kind != PER_LENGTH_FRAGMENT);
}

// --- Open-type wrappers (encoder) ---------------------------------------------------------

// Writes what `code` encodes as an open type (X.691 11.2), through the shared wrapper writer
// (in fragments from 16K octets on).
template <typename F>
void put_wrapped(VyrGlobal* world, F code) {
    per_enc_wrapped(world, [](VyrGlobal*, void* context) { (*static_cast<F*>(context))(); }, &code);
}

// --- SEQUENCE and SET --------------------------------------------------------------------------

// Encodes or decodes component i (field entry `f`) at its offset, naming it first.
void enc_field(VyrGlobal* world, uint32_t i, const ct_field_entry* f) {
    name_enc_field(world, i + 1, f);
    at_offset(world, f->offset, [&] { enc_part(world, type_at(world, f->type_index)); });
}
void enc_component(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    enc_field(world, i, field_at(world, type, i));
}

void dec_field(VyrGlobal* world, const ct_type_entry* type, uint32_t i, const ct_field_entry* f,
               unsigned char* value) {
    name_item(world, i + 1, field_name(world, f));
    if (removed(f)) raise_row(world, ROW_REMOVED_FIELD);
    if (f->presence_bit >= 0) set_bit_sized(value, uint32_t(f->presence_bit), type->aux_word);
    if (per_pos_possible(world)) per_pos_new_component(world, i + 1);
    at_offset(world, f->offset, [&] {
        per_dec_value(world, type_at(world, f->type_index));
        if (f->field_flags & FF_RELATION_KEY) per_relation_key(world, type, i);    // keys only
    });
}

// A bit of the SET/SEQUENCE layout (type_facts::sequenceBits, the PER decoder's own) beside
// the TYS_* bits: the components' presence bits stand in the order of the preamble bits
// (count_layout).
constexpr uint8_t TYS_PRESENCE_IN_ORDER = 0x80;
// Another: the type has no root component (no preamble, nothing before the additions), no
// holder or descriptor before them, and is no EMBEDDED PDV or CHARACTER STRING of a fixed
// identification: the planned road reads it as a plain root run of none.
constexpr uint8_t TYS_EMPTY_ROOT = 0x40;
// Another: every component with a DEFAULT value is a root component before rootEnd of a
// TYS_PLAIN_ROOT layout, with a presence bit, a default value in the table and a type whose
// default fill_default_values copies as c_size octets, c_size being 1, 2, 4 or 8: the plain
// root loop fills an absent one in place (put_plain_default) and the fill after it is not
// needed.
constexpr uint8_t TYS_PLAIN_DEFAULTS = 0x20;

// Whether fill_default_values copies the default value of a component of `part` as the c_size
// octets at the default's address, c_size being one of 1, 2, 4 or 8 octets.
bool default_copied_plain(const ct_type_entry* part) {
    switch (part->kind) {
    case K_CHAR_STRING_NULLTERM: case K_BIT_STRING_INLINE: case K_ANY_INLINE: case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_INLINE: case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE: case K_OID_ARCS:
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_OID_LINKED: case K_SET_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED:
        return false;
    default:
        return part->c_size == 1 || part->c_size == 2 || part->c_size == 4 || part->c_size == 8;
    }
}

// The default value of the absent component `f` (of a type of TYS_PLAIN_DEFAULTS) put into its
// slot at `slot`, as fill_default_values puts it: its c_size octets (`part` the component's
// type) copied from the default's address in the aux table `aux`; its presence bit stays clear.
inline __attribute__((always_inline)) void put_plain_default(const ct_aux_word* aux, const ct_field_entry* f,
                                                             const ct_type_entry* part, unsigned char* slot) {
    const auto* src = reinterpret_cast<const unsigned char*>(
        aux[f->aux_index + ((f->field_flags & FF_NAME_FIRST) ? 1 : 0)]);
    switch (part->c_size) {
    case 1: *slot = *src; break;
    case 2: std::memcpy(slot, src, 2); break;
    case 4: std::memcpy(slot, src, 4); break;
    default: std::memcpy(slot, src, 8); break;
    }
}

// The bits of a root preamble in order: held in one word (first bit on top), or in a map.
struct preamble_word {
    uint64_t bits;
    bool next() {
        bool on = (bits >> 63) != 0;
        bits <<= 1;
        return on;
    }
};
struct preamble_bits_of {
    const read_bitmap& map;
    uint32_t at = 0;
    bool next() { return map.at(at++); }
};

// The root components that the encoding holds (as for_each_held_root_component picks them),
// each decoded as dec_field does, for a decode that neither records positions nor traces: the
// table's arrays are read once for the whole run of components, which ends at `root_end`,
// past which the fields are all additions.
template <typename Preamble>
void dec_root_components_untraced(VyrGlobal* world, const ct_type_entry* type, const ct_field_entry* fields,
                                  Preamble root, uint32_t holder, uint32_t descriptor, uint32_t root_end,
                                  unsigned char* value) {
    if (type->count == 0) return;
    root_end = std::min(root_end, type->count);
    const control_table* table = world->controlTable;      // fields_of found it with its fields
    const ct_type_entry* types = table->type_table;
    const uint32_t type_count = table->type_count;
    const ct_aux_word* aux = table->aux_table;
    error_context_node* node = world->contextChain;
    const bool lean = per_dec_lean_possible(world);
    for (uint32_t i = 0; i < root_end; ++i) {
        const ct_field_entry* f = &fields[i];
        if (is_addition(f) || i == holder || i == descriptor) continue;
        if (has_preamble_bit(f) && !root.next()) continue;
        if (node) {
            node->number = intptr_t(i + 1);
            node->name = (f->field_flags & FF_NAME_FIRST) && aux ? reinterpret_cast<const char*>(aux[f->aux_index])
                                                                  : nullptr;
        }
        if (removed(f)) raise_row(world, ROW_REMOVED_FIELD);
        if (f->presence_bit >= 0) set_bit_sized(value, uint32_t(f->presence_bit), type->aux_word);
        if (f->type_index >= type_count) raise_row(world, ROW_CORRUPT_TABLE);
        uint32_t saved = world->perValue.offset;
        world->perValue.offset = saved + f->offset;
        if (lean)
            per_dec_value_lean(world, &types[f->type_index]);
        else
            per_dec_value(world, &types[f->type_index]);
        if (f->field_flags & FF_RELATION_KEY) per_relation_key(world, type, i);    // keys only
        world->perValue.offset = saved;
    }
}

// The short road of a BOOLEAN, ENUMERATED or INTEGER component (type_facts::leafPlan): how
// many values its field has and what becomes of the field's number.
enum : uint32_t {
    LEAF_INTEGER_LONG = 0,      // the offset from the lower bound of a fixed range of 64K + 1 to
                                // 2^32 values: in the UNALIGNED variant a bit-field of 17 to 32
                                // bits, read as its first 16 bits and the rest; the ALIGNED one (a
                                // length, then octets) leaves it to the general decoder
    LEAF_BOOLEAN = 1,           // one bit, stored as one octet
    LEAF_ENUMERATED = 2,        // the root index of an enumeration whose roots ascend
    LEAF_INTEGER = 3,           // the offset from the lower bound of a fixed range
    LEAF_FORM_MASK = 0x3,
    LEAF_UNSIGNED = 0x4,        // an ENUMERATED of unsigned values
    LEAF_OCTETS_ALIGNED = 0x4,  // an INTEGER of 256 to 64K values, whose field the ALIGNED variant
                                // puts in one octet (256 values) or two from the next octet
                                // boundary (the UNALIGNED one in a bit-field like the others)
    LEAF_STORE_SHIFT = 3,       // the value's field: 1 << code octets
    LEAF_WIDTH_SHIFT = 5,       // the bits of the bit-field (of range - 1), 1 to 16 (with
                                // LEAF_INTEGER_LONG its first 16)
    LEAF_WIDTH_MASK = 0x1F,
    LEAF_RANGE_SHIFT = 10,      // the values of the field: 2 to 255, for an INTEGER 2 to 64K; with
                                // LEAF_INTEGER_LONG the values of its first 16 bits (64K)
    LEAF_REST_SHIFT = 27,       // with LEAF_INTEGER_LONG: the bits of the field past its first 16
                                // (1 to 16); read together with the range above they make a limit
                                // above 64K, which any first 16 bits pass
    LEAF_MAX_RANGE = 255,
    LEAF_MAX_INTEGER_RANGE = 65536,
};
// The most values of an INTEGER of the form LEAF_INTEGER_LONG.
constexpr uint64_t LEAF_MAX_LONG_RANGE = uint64_t(1) << 32;

// Whether `v` fits a signed or unsigned field of `width` octets.
bool fits_width(int64_t v, uint32_t width, bool is_unsigned) {
    switch (width) {
    case 1: return is_unsigned ? uint64_t(v) <= 0xFFu : v >= INT8_MIN && v <= INT8_MAX;
    case 2: return is_unsigned ? uint64_t(v) <= 0xFFFFu : v >= INT16_MIN && v <= INT16_MAX;
    case 4: return is_unsigned ? uint64_t(v) <= 0xFFFFFFFFu : v >= INT32_MIN && v <= INT32_MAX;
    case 8: return true;
    default: return false;
    }
}

// The kinds a leaf plan is worked out for, as bits of a word.
constexpr uint64_t LEAF_KINDS = (uint64_t(1) << K_INTEGER) | (uint64_t(1) << K_ENUMERATED) | (uint64_t(1) << K_BOOLEAN) |
                                (uint64_t(1) << K_INTEGER_UNSIGNED) | (uint64_t(1) << K_ENUMERATED_UNSIGNED);
constexpr uint32_t LEAF_KIND_LIMIT = 8 * sizeof LEAF_KINDS;    // one bit per kind below it
static_assert(K_INTEGER < LEAF_KIND_LIMIT && K_ENUMERATED < LEAF_KIND_LIMIT && K_BOOLEAN < LEAF_KIND_LIMIT &&
              K_INTEGER_UNSIGNED < LEAF_KIND_LIMIT && K_ENUMERATED_UNSIGNED < LEAF_KIND_LIMIT);

// Works out the leaf plan of `type` into its record from the facts the general decoders keep
// there: a BOOLEAN; an ENUMERATED without extension marker whose roots ascend, of 2 to 255
// values (a bit-field in both variants); an INTEGER of a fixed range without extension marker
// of 2 to 64K values (a bit-field, or in the ALIGNED variant from 256 values on one or two
// octets) or of 64K + 1 to 2^32 values (LEAF_INTEGER_LONG); held in place, with values that
// all fit the value's field. Left unworked while the facts it reads are not there yet (the
// first value of the type, read the general way, puts them there).
[[gnu::noinline]] void leaf_plan_worked_out(const ct_type_entry* type, type_facts* facts) {
    const uint32_t kind = type->kind;
    const uint32_t known = facts->known;
    uint32_t plan = 0;
    bool planned = false;
    if (kind >= LEAF_KIND_LIMIT || !((LEAF_KINDS >> kind) & 1) || (type->type_flags & TF_POINTER)) {
        // no plan
    } else if (kind == K_BOOLEAN) {
        plan = LEAF_BOOLEAN | (2u << LEAF_RANGE_SHIFT) | (1u << LEAF_WIDTH_SHIFT);
        planned = true;
    } else {
        const bool is_unsigned = kind == K_ENUMERATED_UNSIGNED || kind == K_INTEGER_UNSIGNED;
        uint64_t range = 0;
        const uint32_t width = type->aux_word;
        if (kind == K_ENUMERATED || kind == K_ENUMERATED_UNSIGNED) {
            if (!(known & TYF_ENUM_ORDER)) return;
            if (!(type->type_flags & TF_EXTENSIBLE) && facts->rootsAscending == 1) {
                range = facts->enumRootCount;
                bool fit = range - 2 < LEAF_MAX_RANGE - 1;
                for (uint64_t i = 0; fit && i < range; ++i) {
                    uint32_t word;
                    std::memcpy(&word, facts->enumRoots + i * 4, 4);
                    fit = fits_width(is_unsigned ? int64_t(word) : int64_t(int32_t(word)), width, is_unsigned);
                }
                planned = fit;
                plan = LEAF_ENUMERATED | (is_unsigned ? uint32_t(LEAF_UNSIGNED) : 0u);
            }
        } else if (type->type_flags & TF_BOUND_ENTRY) {
            if (!(known & TYF_PER_BOUNDS)) return;
            const bool marker_known = !(type->type_flags & TF_LOWER_LIMIT) || (known & TYF_PER_EXTENSIBLE);
            if (!marker_known) return;
            if (facts->integerAnswer == PER_BOUNDS_BOTH &&
                (!(type->type_flags & TF_LOWER_LIMIT) || !facts->perExtensible)) {
                range = facts->integerUpper - facts->integerLower + 1;
                planned = fits_width(int64_t(facts->integerLower), width, is_unsigned) &&
                          fits_width(int64_t(facts->integerUpper), width, is_unsigned) &&
                          range - 2 < LEAF_MAX_LONG_RANGE - 1;
                plan = range > LEAF_MAX_INTEGER_RANGE ? uint32_t(LEAF_INTEGER_LONG)
                       : range >= 256                 ? uint32_t(LEAF_INTEGER | LEAF_OCTETS_ALIGNED)
                                                      : uint32_t(LEAF_INTEGER);
            }
        }
        if (planned) {
            const uint32_t code = width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
            uint32_t bits = 64 - uint32_t(__builtin_clzll(range - 1));
            if (range > LEAF_MAX_INTEGER_RANGE) {
                // The first 16 bits as the plan's field (of 64K values), the rest read after them.
                plan |= (bits - 16) << LEAF_REST_SHIFT;
                bits = 16;
                range = LEAF_MAX_INTEGER_RANGE;
            }
            plan |= code << LEAF_STORE_SHIFT | uint32_t(range) << LEAF_RANGE_SHIFT | bits << LEAF_WIDTH_SHIFT;
        }
    }
    facts->known |= TYF_LEAF_WORKED;
    if (planned) {
        facts->leafPlan = plan;
        facts->known |= TYF_LEAF_PLAN;
    }
}

// Whether the record of a SET or SEQUENCE holds the plain root run that dec_sequence_planned
// takes (a preamble of at most 64 bits).
inline bool sequence_planned(const type_facts* facts) {
    return (facts->known & TYF_SEQUENCE_LAYOUT) && (facts->sequenceBits & (TYS_PLAIN_ROOT | TYS_EMPTY_ROOT)) &&
           facts->rootBits <= 64;
}
void dec_sequence_planned(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts);
void dec_choice_planned(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts);
// The same two in a decode without frames (IF_PER_DEC_NO_FRAMES), which the parts of a structure
// decoded without frames reach without testing for it.
void dec_sequence_bare(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts);
void dec_choice_bare(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts);

// per_dec_parts for a decode without frames (IF_PER_DEC_NO_FRAMES), which has no frame to name
// or push: the pointer-state bits, the nesting count of a structured part and its decoder.
class per_dec_bare_parts {
public:
    explicit per_dec_bare_parts(const VyrGlobal*) {}
    per_dec_bare_parts(const per_dec_bare_parts&) = delete;
    per_dec_bare_parts& operator=(const per_dec_bare_parts&) = delete;

    __attribute__((always_inline)) void decode(VyrGlobal* world, const ct_type_entry* type) {
        const uint32_t kind = type->kind;
        const per_kind_fn function = (type->type_flags & TF_POINTER) || kind >= CT_KIND_COUNT ? nullptr
                                                                                                  : per_lean_decoder[kind];
        if (!function) {
            per_dec_value_lean(world, type);
            return;
        }
        run_part(world, PER_STRUCTURED_KIND.rows[kind], [&] { function(world, type); });
    }
    template <typename Run>
    __attribute__((always_inline)) void decode_structure(VyrGlobal* world, const ct_type_entry*, Run&& run) {
        run_part(world, true, run);
    }
    // decode for a part that is no structure whose decoder the caller knows.
    template <typename Run>
    __attribute__((always_inline)) void decode_leaf(VyrGlobal* world, Run&& run) {
        run_part(world, false, run);
    }

private:
    template <typename Run>
    __attribute__((always_inline)) static void run_part(VyrGlobal* world, bool structured, Run&& run) {
        constexpr uint32_t POINTER_STATE =
            PER_CS_POINTER_VALUE | PER_CS_POINTER_BLOCK | PER_CS_POINTER_KEY | PER_CS_KEY_IN_PLACE;
        VyrInnerGlobal* inner = world->inner;
        inner->perMemory.codecState &= ~POINTER_STATE;
        if (structured && inner->nestingLimitValues != 0) {
            if (++inner->call.valueNestingDepth > inner->nestingLimitValues)
                nesting_limit_passed(world);
            run();
            inner->call.valueNestingDepth--;
        } else {
            run();
        }
    }
};

// parts.decode for a part of type `part` whose record `own` (the world's) the caller holds: a SET
// or SEQUENCE held in place whose record holds its plain root run, and a CHOICE held in place
// whose record holds its alternatives, go to their decoders straight away (as per_dec_sequence_lean
// and per_dec_choice_lean would, once they had looked the record up); any other part as
// parts.decode takes it.
template <typename Parts>
inline __attribute__((always_inline)) void decode_known_part(VyrGlobal* world, Parts& parts,
                                                             const ct_type_entry* part, const type_facts* own) {
    if (!(part->type_flags & TF_POINTER)) {
        const uint32_t kind = part->kind;
        constexpr bool bare = std::is_same_v<Parts, per_dec_bare_parts>;
        if ((kind == K_SEQUENCE || kind == K_SET) && sequence_planned(own)) {
            if (bare)
                parts.decode_structure(world, part, [&] { dec_sequence_bare(world, part, own); });
            else
                parts.decode_structure(world, part, [&] { dec_sequence_planned(world, part, own); });
            return;
        }
        if (kind == K_CHOICE && (own->known & TYF_CHOICE_ROOTS)) {
            if (bare)
                parts.decode_structure(world, part, [&] { dec_choice_bare(world, part, own); });
            else
                parts.decode_structure(world, part, [&] { dec_choice_planned(world, part, own); });
            return;
        }
        if constexpr (bare) {
            // A BIT STRING's or OCTET STRING's short road with its record at hand.
            if (kind == K_BIT_STRING_POINTER) {
                parts.decode_leaf(world, [&] { per_dec_bit_string_known(world, part, own); });
                return;
            }
            if (kind == K_OCTET_STRING_POINTER) {
                parts.decode_leaf(world, [&] { per_dec_octet_string_known(world, part, own); });
                return;
            }
        }
    }
    parts.decode(world, part);
}

// The low `octets` octets of v stored at p.
template <uint32_t octets>
inline __attribute__((always_inline)) void store_low(unsigned char* p, uint64_t v) {
    if constexpr (octets == 1) {
        *p = uint8_t(v);
    } else if constexpr (octets == 2) {
        const uint16_t u = uint16_t(v);
        std::memcpy(p, &u, 2);
    } else if constexpr (octets == 4) {
        const uint32_t u = uint32_t(v);
        std::memcpy(p, &u, 4);
    } else {
        std::memcpy(p, &v, 8);
    }
}

// The form, signedness and store code of a leaf plan as one number (its low five bits).
constexpr uint32_t LEAF_OP_MASK = LEAF_FORM_MASK | LEAF_UNSIGNED | (0x3u << LEAF_STORE_SHIFT);
constexpr uint32_t leaf_op(uint32_t form, uint32_t code) { return form | code << LEAF_STORE_SHIFT; }

// A component whose leaf plan is LEAF_OCTETS_ALIGNED (an INTEGER of 256 to 64K values) in the
// ALIGNED variant, which dec_leaf_at has just read as a bit-field of its plan's width: read
// again from where that field began as one octet (256 values) or two from the next octet
// boundary, the padding bits before them passed unread (as the general decoder passes them
// outside strict rules), and stored as dec_leaf_at stores an INTEGER. False, with the window
// back where the field began, when an octet lies past the block or the number is not below the
// range. Out of line: the other leaves keep their registers.
[[gnu::noinline]] bool dec_octet_leaf_again(VyrCodecWindow& w, const type_facts* facts, unsigned char* p) {
    const uint32_t plan = facts->leafPlan;
    const uint32_t range = plan >> LEAF_RANGE_SHIFT;
    const uint64_t begin = 8 * uint64_t(w.pos) + w.bitPos - ((plan >> LEAF_WIDTH_SHIFT) & LEAF_WIDTH_MASK);
    const uint32_t at = uint32_t((begin + 7) >> 3);     // the boundary at or after the start
    const uint32_t octets = range > 256 ? 2 : 1;
    uint32_t field = 0;
    if (uint64_t(at) + octets <= w.length) {
        field = w.block[at];
        if (octets == 2) field = field << 8 | w.block[at + 1];
    }
    if (uint64_t(at) + octets > w.length || field >= range) {
        w.pos = uint32_t(begin >> 3);
        w.bitPos = uint32_t(begin & 7);
        return false;
    }
    w.pos = at + octets;
    w.bitPos = 0;
    const uint64_t v = facts->integerLower + field;
    switch ((plan >> LEAF_STORE_SHIFT) & 0x3) {
    case 0: store_low<1>(p, v); break;
    case 1: store_low<2>(p, v); break;
    case 2: store_low<4>(p, v); break;
    default: store_low<8>(p, v); break;
    }
    return true;
}

// A component whose leaf plan is LEAF_INTEGER_LONG (an INTEGER of 64K + 1 to 2^32 values), of
// which dec_leaf_at has just read the first 16 bits `high` from window `w`: in the UNALIGNED
// variant the rest of the bit-field is read and the offset stored as dec_leaf_at stores an
// INTEGER. False, with the window back where the field began, in the ALIGNED variant (whose
// field is a length and octets, the general decoder's), when the rest lies past the block or
// the offset is past the range. Out of line: the other leaves keep their registers.
[[gnu::noinline]] bool dec_long_leaf_rest(const VyrGlobal* world, VyrCodecWindow& w, const type_facts* facts,
                                          unsigned char* p, uint32_t high) {
    const uint32_t plan = facts->leafPlan;
    const uint32_t rest = plan >> LEAF_REST_SHIFT;
    const uint64_t begin = 8 * uint64_t(w.pos) + w.bitPos - 16;     // where the field began
    uint32_t low = 0;
    if (!per_is_aligned(world) && per_take_short_below(w, rest, 1u << rest, &low) &&
        ((uint64_t(high) << rest) | low) <= facts->integerUpper - facts->integerLower) {
        const uint64_t v = facts->integerLower + ((uint64_t(high) << rest) | low);
        switch ((plan >> LEAF_STORE_SHIFT) & 0x3) {
        case 0: store_low<1>(p, v); break;
        case 1: store_low<2>(p, v); break;
        case 2: store_low<4>(p, v); break;
        default: store_low<8>(p, v); break;
        }
        return true;
    }
    w.pos = uint32_t(begin >> 3);
    w.bitPos = uint32_t(begin & 7);
    return false;
}

// A component whose type has a leaf plan, held in place at `p`, read from window `w` (no
// fragmented content open) and stored as per_dec_boolean, per_dec_enumerated and
// per_dec_integer store it, with nothing else to do: false, with nothing taken, when the field
// reaches past the block or its number lies outside the values (the general decoder then reads
// it and says what is wrong with it). The field is read as a bit-field of the plan's width
// first, which it is for every plan but LEAF_OCTETS_ALIGNED in the ALIGNED variant (read again
// where it lies) and LEAF_INTEGER_LONG (whose rest follows, or in the ALIGNED variant goes to
// the general decoder), so that the other leaves pay no test of the variant or the width. The
// state words that the leaf readers clear are left to the caller, which clears them once after
// its run of leaves.
inline __attribute__((always_inline)) bool dec_leaf_at(const VyrGlobal* world, VyrCodecWindow& w,
                                                       const type_facts* facts, unsigned char* p) {
    const uint32_t plan = facts->leafPlan;
    uint32_t field;
    if (!per_take_short_below(w, (plan >> LEAF_WIDTH_SHIFT) & LEAF_WIDTH_MASK, plan >> LEAF_RANGE_SHIFT, &field))
        return false;
    // The plan was made only for values that fit the field: the low octets are the value.
    auto root = [&] {
        uint32_t word;
        std::memcpy(&word, facts->enumRoots + size_t(field) * 4, 4);
        return word;
    };
    switch (plan & LEAF_OP_MASK) {
    case LEAF_BOOLEAN: *p = uint8_t(field); break;
    case leaf_op(LEAF_INTEGER, 0): store_low<1>(p, facts->integerLower + field); break;
    case leaf_op(LEAF_INTEGER, 1): store_low<2>(p, facts->integerLower + field); break;
    case leaf_op(LEAF_INTEGER, 2): store_low<4>(p, facts->integerLower + field); break;
    case leaf_op(LEAF_INTEGER, 3): store_low<8>(p, facts->integerLower + field); break;
    case leaf_op(LEAF_INTEGER_LONG, 0):
    case leaf_op(LEAF_INTEGER_LONG, 1):
    case leaf_op(LEAF_INTEGER_LONG, 2):
    case leaf_op(LEAF_INTEGER_LONG, 3): return dec_long_leaf_rest(world, w, facts, p, field);
    case leaf_op(LEAF_INTEGER | LEAF_OCTETS_ALIGNED, 0):
        if (per_is_aligned(world)) return dec_octet_leaf_again(w, facts, p);
        store_low<1>(p, facts->integerLower + field);
        break;
    case leaf_op(LEAF_INTEGER | LEAF_OCTETS_ALIGNED, 1):
        if (per_is_aligned(world)) return dec_octet_leaf_again(w, facts, p);
        store_low<2>(p, facts->integerLower + field);
        break;
    case leaf_op(LEAF_INTEGER | LEAF_OCTETS_ALIGNED, 2):
        if (per_is_aligned(world)) return dec_octet_leaf_again(w, facts, p);
        store_low<4>(p, facts->integerLower + field);
        break;
    case leaf_op(LEAF_INTEGER | LEAF_OCTETS_ALIGNED, 3):
        if (per_is_aligned(world)) return dec_octet_leaf_again(w, facts, p);
        store_low<8>(p, facts->integerLower + field);
        break;
    case leaf_op(LEAF_ENUMERATED, 0): store_low<1>(p, root()); break;
    case leaf_op(LEAF_ENUMERATED, 1): store_low<2>(p, root()); break;
    case leaf_op(LEAF_ENUMERATED, 2): store_low<4>(p, root()); break;
    case leaf_op(LEAF_ENUMERATED, 3): store_low<8>(p, uint64_t(int64_t(int32_t(root())))); break;
    case leaf_op(LEAF_ENUMERATED | LEAF_UNSIGNED, 0): store_low<1>(p, root()); break;
    case leaf_op(LEAF_ENUMERATED | LEAF_UNSIGNED, 1): store_low<2>(p, root()); break;
    case leaf_op(LEAF_ENUMERATED | LEAF_UNSIGNED, 2): store_low<4>(p, root()); break;
    case leaf_op(LEAF_ENUMERATED | LEAF_UNSIGNED, 3): store_low<8>(p, uint64_t(root())); break;
    default: break;    // no plan is made of another form
    }
    return true;
}

// dec_root_components_untraced for a type whose layout is TYS_PLAIN_ROOT, in a decode that
// found per_dec_lean_possible (relation keys are then not recorded): the fields before
// `root_end` are taken in order, each one whose preamble bit is 0 left out. The presence bits
// of the components read are gathered and put into the value's mask once, after the last one.
// With `named` (a layout of TYS_NAMED_ROOT) every component's name is read without a test; with
// `recorded` the world's type records are known to be there (the caller found the type's own).
// Outside fragmented contents a leaf component is read by dec_leaf_at, and the state words each
// leaf reader would clear are cleared once when the run of leaves ends (nothing reads them in
// between).
// With `in_order` (TYS_PRESENCE_IN_ORDER: a mask of 1, 2 or 4 octets) the presence bits are the
// preamble's, `root` a preamble_word.
// With `defaults` (a layout of TYS_PLAIN_DEFAULTS over the world's table) each absent component
// with a DEFAULT value whose presence bit the value does not hold gets the default in place, as
// fill_default_values would give it after the loop.
template <bool named = false, bool recorded = false, bool framed = true, bool in_order = false,
          bool defaults = false, typename Preamble>
inline __attribute__((always_inline)) void dec_plain_root_components(VyrGlobal* world, const ct_type_entry* type,
                                                                     const ct_field_entry* fields, Preamble root,
                                                                     uint32_t root_end, unsigned char* value) {
    const control_table* table = world->controlTable;      // the layout was worked out with it
    const ct_type_entry* types = table->type_table;
    const ct_aux_word* aux = table->aux_table;
    type_facts* facts = world->inner->typeFacts;           // null: the layout was worked out without
    // The frame that names the components (none to name in a decode without frames).
    error_context_node* node =
        !framed || (world->internalFlags & IF_PER_DEC_NO_FRAMES) ? nullptr : world->contextChain;
    const uint32_t width = type->aux_word;                 // 1, 2 or 4 when a field has a bit
    const uint32_t top = width * 8 - 1;
    const uint32_t saved = world->perValue.offset;
    // Nested decoders leave the fragment state as they found it: it holds for every component.
    const bool cursor_road = !((world->internalFlags & IF_PER_FRAG_READING) && per_state(world).fragStack);
    VyrCodecWindow& window = world->codecs.input;
    bool leaves = false;            // a leaf was read by dec_leaf_at since the last sync
    // What the leaf readers leave behind, once for the run of leaves: the state of a length
    // just read ended (it names a padding error under strict rules only, and a decode on this
    // road follows no strict rules), no value held by pointer.
    auto sync = [&] {
        if (!leaves) return;
        per_state(world).stateBits &= ~PER_STATE_AFTER_LENGTH;
        constexpr uint32_t POINTER_STATE =
            PER_CS_POINTER_VALUE | PER_CS_POINTER_BLOCK | PER_CS_POINTER_KEY | PER_CS_KEY_IN_PLACE;
        world->inner->perMemory.codecState &= ~POINTER_STATE;
        leaves = false;
    };
    uint32_t mask = 0;
    if constexpr (in_order) mask = uint32_t(root.bits >> (64 - 8 * width));
    std::conditional_t<framed, per_dec_parts, per_dec_bare_parts> parts(world);
    for (uint32_t i = 0; i < root_end; ++i) {
        const ct_field_entry* f = &fields[i];
        if (has_preamble_bit(f) && !root.next()) {
            if constexpr (defaults) {
                if ((f->field_flags & FF_DEFAULT) && !test_bit_sized(value, uint32_t(f->presence_bit), width))
                    put_plain_default(aux, f, &types[f->type_index], value + f->offset);
            }
            continue;
        }
        if (framed && node) {
            node->number = intptr_t(i + 1);
            if (named)
                node->name = reinterpret_cast<const char*>(aux[f->aux_index]);
            else
                node->name = (f->field_flags & FF_NAME_FIRST) && aux
                                 ? reinterpret_cast<const char*>(aux[f->aux_index])
                                 : nullptr;
        }
        if (!in_order && f->presence_bit >= 0) mask |= 1u << (top - uint32_t(f->presence_bit));
        const uint32_t part_index = f->type_index;
        if (recorded || facts) {
            type_facts* own = facts + part_index;
            const uint32_t known = own->known;
            if (known & TYF_LEAF_PLAN) {
                // The leaf's own reader needs no type entry; a field it does not take (in a
                // fragmented content, past the block, a number outside the values) goes to the
                // general decoder, which says what is wrong with it.
                if (cursor_road && dec_leaf_at(world, window, own, value + f->offset)) {
                    leaves = true;
                    continue;
                }
            } else if (!(known & TYF_LEAF_WORKED)) {
                sync();
                leaf_plan_worked_out(&types[part_index], own);
            } else {
                // A structure held in place whose record is known: its decoder straight away.
                sync();
                world->perValue.offset = saved + f->offset;
                decode_known_part(world, parts, &types[part_index], own);
                continue;
            }
        }
        sync();
        world->perValue.offset = saved + f->offset;
        parts.decode(world, &types[part_index]);
    }
    sync();
    world->perValue.offset = saved;
    if (mask) table_access_detail::store_mask_integer(value, width, uint32_t(get_uint_sized(value, width)) | mask);
}

void dec_component(VyrGlobal* world, const ct_type_entry* type, uint32_t i, unsigned char* value) {
    dec_field(world, type, i, field_at(world, type, i), value);
}

// The end (exclusive) of the extension item that starts at field i: a single addition, or the
// run of group members with equal extension flags.
uint32_t item_end(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    const ct_field_entry* f = field_at(world, type, i);
    if (!(f->field_flags & FF_GROUP_MEMBER)) return i + 1;
    uint16_t mark = f->field_flags & FF_AFTER_EXTENSION_MARKER;
    uint32_t j = i + 1;
    while (j < type->count && (field_at(world, type, j)->field_flags & FF_AFTER_EXTENSION_MARKER) == mark) ++j;
    return j;
}

// Raises row 68 naming the first absent mandatory addition in [from, to).
void check_mandatory_additions(VyrGlobal* world, const ct_type_entry* type, const unsigned char* value,
                               uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) {
        const ct_field_entry* f = field_at(world, type, i);
        if (!is_addition(f)) return;
        if (mandatory(f) && !present(type, f, value)) {
            name_item(world, i + 1, field_name(world, f));
            raise_row(world, ROW_MANDATORY_ADDITION);
        }
    }
}

// The 0-based field index of the component that a relay-safe table appends to hold unknown
// extension additions, or UINT32_MAX when the type has none.
uint32_t find_unknown_holder(VyrGlobal* world, const ct_type_entry* type) {
    if (type->kind != K_SEQUENCE && type->kind != K_SET) return UINT32_MAX;
    auto holds = [&](uint32_t i) {
        const ct_type_entry* holder = type_at(world, field_at(world, type, i)->type_index);
        return holder->kind == K_SEQUENCE && holder->count == 2 &&
               type_at(world, field_at(world, holder, 0)->type_index)->kind == K_BIT_STRING_POINTER;
    };
    // With names kept, the component is found by its name wherever it lies (a second root
    // part may follow it).
    const ct_field_entry* fields = fields_of(world, type);
    for (uint32_t i = 0; i < type->count; ++i) {
        const char* name = field_name(world, &fields[i]);
        if (name && name[0] == 'v' && std::strcmp(name, "vyrUnknownExt") == 0) return holds(i) ? i : UINT32_MAX;
    }
    uint32_t m = unknown_extension_container(world, type);
    return m != 0 && holds(m - 1) ? m - 1 : UINT32_MAX;
}

// find_unknown_holder kept in the type's record `facts` (null: not kept).
[[gnu::noinline]] uint32_t unknown_holder_worked_out(VyrGlobal* world, const ct_type_entry* type, type_facts* facts) {
    uint32_t holder = find_unknown_holder(world, type);
    if (facts) {
        facts->unknownHolder = holder;
        facts->known |= TYF_UNKNOWN_HOLDER;
    }
    return holder;
}

// find_unknown_holder, worked out once per type into the world's record.
inline uint32_t unknown_holder(VyrGlobal* world, const ct_type_entry* type) {
    if (!structure_extensible(type) || !relay_safe_table(world)) return UINT32_MAX;
    if (type->kind != K_SEQUENCE && type->kind != K_SET) return UINT32_MAX;
    type_facts* facts = type_facts_of(world, type);
    if (!facts || !(facts->known & TYF_UNKNOWN_HOLDER)) return unknown_holder_worked_out(world, type, facts);
    return facts->unknownHolder;
}

// Calls `code(i)` for each root component that the encoding holds, in order: the mandatory
// ones and those whose bit in the root preamble `root` is 1. Additions, the holder of kept
// unknown additions and a left-out descriptor take no place in the encoding.
template <typename Map, typename F>
void for_each_held_root_component(VyrGlobal* world, const ct_type_entry* type, const Map& root, uint32_t holder,
                                  uint32_t descriptor, F code) {
    uint32_t bit = 0;
    const ct_field_entry* fields = fields_of(world, type);
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry* f = &fields[i];
        if (is_addition(f) || i == holder || i == descriptor) continue;
        if (has_preamble_bit(f) && !root.at(bit++)) continue;
        code(i);
    }
}

// Calls `code(i, f, end)` for each extension item of `type` in order: a single addition
// [i, i + 1) or a whole group [i, end), `f` being its first field. The holder of kept unknown
// additions is no item.
template <typename F>
void for_each_addition_item(VyrGlobal* world, const ct_type_entry* type, uint32_t holder, F code) {
    for (uint32_t i = 0; i < type->count;) {
        const ct_field_entry* f = field_at(world, type, i);
        if (!is_addition(f) || i == holder) {
            ++i;
            continue;
        }
        uint32_t end = item_end(world, type, i);
        code(i, f, end);
        i = end;
    }
}

// The trace line of a SEQUENCE or SET: its field count is the number of root components that
// the encoding holds, the mandatory ones and those whose preamble bit is 1. The holder of
// kept unknown additions and a left-out descriptor take no place in the encoding.
template <typename Map>
void trace_root_count(VyrGlobal* world, const ct_type_entry* type, const Map& root, uint32_t holder,
                      uint32_t descriptor) {
    if (!per_tracing(world)) return;
    uint32_t n = 0;
    for_each_held_root_component(world, type, root, holder, descriptor, [&](uint32_t) { ++n; });
    per_trace_item_line(world, TI_FIELD_COUNT, int32_t(n), false, TRACE_NO_FRAGMENT);
}

// --- Unknown extension additions kept for relaying ---------------------------------------------
//
// The holder is {extension-bitmap bits, list of encodings}: its BIT STRING {bit count, bits}
// holds the bits of the extension bitmap from the first unknown addition on, its SEQUENCE OF
// (an array or a chain of nodes) one element {length in octets, octets} per 1 bit among them,
// the contents of each unknown addition's open type in bitmap order.

// Where the parts of a holder's value lie.
struct kept_layout {
    const ct_type_entry* mask;      // the BIT STRING: count of `aux_word` octets, bits at `optional_count`
    uint32_t mask_offset;
    const ct_type_entry* list;      // the SEQUENCE OF of the encodings
    uint32_t list_offset;
    const ct_type_entry* element;   // one encoding: length of `aux_word` octets, octets at `optional_count`
    uint32_t element_size;
};

bool array_list(const ct_type_entry* list) {
    return list->kind == K_SET_OF_POINTER || list->kind == K_SEQUENCE_OF_POINTER;
}
bool linked_list(const ct_type_entry* list) { return list->kind == K_SET_OF_LINKED || list->kind == K_SEQUENCE_OF_LINKED; }

kept_layout kept_layout_of(VyrGlobal* world, const ct_type_entry* holder) {
    const ct_field_entry* mask_field = field_at(world, holder, 0);
    const ct_field_entry* list_field = field_at(world, holder, 1);
    kept_layout l{type_at(world, mask_field->type_index), mask_field->offset, type_at(world, list_field->type_index),
                  list_field->offset, nullptr, 0};
    l.element = type_at(world, l.list->first_index);
    l.element_size = l.list->count ? l.list->count : l.element->c_size;
    if (l.mask->optional_count < l.mask->aux_word || l.element->optional_count < l.element->aux_word ||
        l.element_size < l.element->optional_count + sizeof(void*) || (!array_list(l.list) && !linked_list(l.list)) ||
        (linked_list(l.list) && l.list->optional_count < sizeof(void*)))
        raise_row(world, ROW_CORRUPT_TABLE);
    return l;
}

// The address of the value of a component whose slot is `slot`: the slot itself, or the block
// it points to for a type held through a pointer (null when there is none).
unsigned char* held_value(const ct_type_entry* type, unsigned char* slot) {
    if (type->type_flags & TF_POINTER) return static_cast<unsigned char*>(load_pointer(slot));
    return slot;
}

// One kept encoding.
struct kept_encoding {
    const unsigned char* octets;
    uint64_t length;
};

// Reads the kept additions of the holder at `at` for writing: its bits are appended to
// `additions` (row 131 past MAX_MAP_BITS bits in all) and its encodings are returned, one per 1
// bit; a list that does not hold exactly one encoding per 1 bit would give an encoding whose
// bitmap and open types disagree, and is refused (row 106).
std::vector<kept_encoding> read_kept_additions(VyrGlobal* world, const ct_type_entry* holder, const unsigned char* at,
                                               preamble_bits* additions) {
    kept_layout l = kept_layout_of(world, holder);
    const unsigned char* mask_at = at + l.mask_offset;
    uint64_t n = get_uint_sized(mask_at, l.mask->aux_word);
    auto* bits = static_cast<const unsigned char*>(load_pointer(mask_at + l.mask->optional_count));
    if (n > 0 && !bits) raise_row(world, ROW_NULL_VALUE);
    if (additions->count + n > MAX_MAP_BITS)
        per_raise_number(world, ROW_TOO_MANY_ADDITIONS, int64_t(additions->count + n));
    uint64_t ones = 0;
    for (uint64_t i = 0; i < n; ++i) {
        bool on = (bits[i / 8] & (0x80 >> (i % 8))) != 0;
        additions->push(on);
        ones += on ? 1 : 0;
    }
    std::vector<const unsigned char*> elements;
    const unsigned char* list_at = at + l.list_offset;
    if (array_list(l.list)) {
        uint64_t count = get_uint_sized(list_at, l.list->aux_word);
        auto* array = static_cast<const unsigned char*>(load_pointer(list_at + l.list->optional_count));
        if (count > 0 && !array) raise_row(world, ROW_NULL_VALUE);
        if (count != ones) raise_row(world, MSG_MISENCODED);
        for (uint64_t i = 0; i < count; ++i) elements.push_back(array + i * l.element_size);
    } else {
        // The walk stops one node past the 1 bits, so a chain that loops ends too.
        for (auto* node = static_cast<const unsigned char*>(load_pointer(list_at)); node && elements.size() <= ones;
             node = static_cast<const unsigned char*>(load_pointer(node)))
            elements.push_back(node + l.list->optional_count);
        if (elements.size() != ones) raise_row(world, MSG_MISENCODED);
    }
    std::vector<kept_encoding> kept;
    for (const unsigned char* e : elements) {
        kept_encoding k{static_cast<const unsigned char*>(load_pointer(e + l.element->optional_count)),
                        get_uint_sized(e, l.element->aux_word)};
        if (k.length > 0 && !k.octets) raise_row(world, ROW_NULL_VALUE);
        kept.push_back(k);
    }
    return kept;
}

// Creates the holder (component `holder` of the SEQUENCE `value`) at the first unknown addition
// that is present: its bit string receives the bits of `map` from `first` on, its list one
// zeroed element per 1 bit among them. Returns the elements, in bitmap order.
std::vector<unsigned char*> keep_extensions_init(VyrGlobal* world, const ct_type_entry* type, uint32_t holder,
                                                 unsigned char* value, const bitmap& map, uint32_t first) {
    const ct_field_entry* f = field_at(world, type, holder);
    const ct_type_entry* holder_type = type_at(world, f->type_index);
    kept_layout l = kept_layout_of(world, holder_type);
    name_item(world, holder + 1, field_name(world, f));
    if (f->presence_bit >= 0) set_bit_sized(value, uint32_t(f->presence_bit), type->aux_word);
    unsigned char* at = value + f->offset;
    if (holder_type->type_flags & TF_POINTER)
        at_offset(world, f->offset, [&] { at = per_dec_get_block(world, nullptr, nullptr, holder_type->c_size, true, false); });
    if (!at) raise_row(world, ROW_NULL_VALUE);

    uint32_t n = map.count - first;
    uint32_t ones = 0;
    unsigned char* bits = per_dec_get_block(world, nullptr, nullptr, (n + 7) / 8, true, true);
    for (uint32_t i = 0; i < n; ++i) {
        if (!map.at(first + i)) continue;
        bits[i / 8] |= uint8_t(0x80 >> (i % 8));
        ++ones;
    }
    store_uint_sized(world, at + l.mask_offset, l.mask->aux_word, n, ROW_TOO_MANY_ADDITIONS);
    store_pointer(at + l.mask_offset + l.mask->optional_count, bits);

    std::vector<unsigned char*> elements;
    unsigned char* list_at = at + l.list_offset;
    if (array_list(l.list)) {
        unsigned char* array = per_dec_get_block(world, nullptr, nullptr, ones * l.element_size, true, true);
        store_uint_sized(world, list_at, l.list->aux_word, ones, ROW_TOO_MANY_ADDITIONS);
        store_pointer(list_at + l.list->optional_count, array);
        for (uint32_t i = 0; i < ones; ++i) elements.push_back(array + i * l.element_size);
        return elements;
    }
    unsigned char* last = nullptr;
    for (uint32_t i = 0; i < ones; ++i) {
        unsigned char* node = per_dec_get_block(world, nullptr, nullptr, l.list->optional_count + l.element_size, true, true);
        store_pointer(last ? last : list_at, node);
        last = node;
        elements.push_back(node + l.list->optional_count);
    }
    return elements;
}

// Under trace: the line of the kept unknown additions, the holder's list with their count
// (which the encoding does not hold as such), under the holder's item that the caller named.
void trace_kept_count(VyrGlobal* world, const ct_type_entry* holder, uint64_t count) {
    if (!per_tracing(world)) return;
    world->inner->traceRecords.traceItemType = kept_layout_of(world, holder).list;
    per_trace_item_line(world, TI_COUNT, int32_t(std::min<uint64_t>(count, INT32_MAX)), false, TRACE_NO_FRAGMENT);
}

// Under trace: the line of kept encoding `number` (from 1), its octets as an open type's. The
// number names the trace item only: the error context stays on the holder.
void trace_kept_encoding(VyrGlobal* world, const ct_type_entry* holder, uint32_t number, const unsigned char* octets,
                         uint64_t length) {
    if (!per_tracing(world)) return;
    trace_set_item(world, nullptr, int32_t(number), 0);
    trace_current_record(world)->identifier = nullptr;
    world->inner->traceRecords.traceItemType = kept_layout_of(world, holder).element;
    per_trace_octets_line(world, octets, length);
}

// Writes kept octets as an open type; their trace line is the caller's, so the writer's own
// lines are left out.
void put_kept_octets(VyrGlobal* world, const unsigned char* octets, uint64_t length) {
    const uint32_t saved = world->internalFlags;
    world->internalFlags &= ~IF_TRACING;
    try {
        per_enc_fragmented_octets(world, octets, length);
    } catch (...) {
        world->internalFlags = saved;
        throw;
    }
    world->internalFlags = saved;
}

// Reads the open type of one unknown addition into kept element `number` (from 1): all its
// fragments into one new block; an empty open type is refused (row 106).
void keep_extension(VyrGlobal* world, const ct_type_entry* holder, unsigned char* element, uint32_t number) {
    kept_layout l = kept_layout_of(world, holder);
    uint64_t length = 0;
    unsigned char* octets = per_dec_open_type_octets(world, &length);
    store_uint_sized(world, element, l.element->aux_word, length, MSG_MISENCODED);
    store_pointer(element + l.element->optional_count, octets);
    trace_kept_encoding(world, holder, number, octets, length);
}

// EMBEDDED PDV and CHARACTER STRING whose identification an inner subtype fixes (X.691's
// "predefined" case of the embedded-pdv and unrestricted character string types): the
// encoding is that of the data value's OCTET STRING alone, and the decoder takes the
// identification from the table.
bool fixed_identification(const ct_type_entry* type) {
    return (type->kind == K_EMBEDDED_PDV || type->kind == K_CHARACTER_STRING) && (type->type_flags & TF_INNER_SUBTYPE);
}

// The data-value-descriptor of an EMBEDDED PDV (its second component of three), which PER
// leaves out: X.691 encodes the type's associated SEQUENCE without it, so it has no preamble
// bit and is never written or read. UINT32_MAX for other types.
uint32_t left_out_descriptor(VyrGlobal* world, const ct_type_entry* type) {
    if (type->kind != K_EMBEDDED_PDV || type->count != 3) return UINT32_MAX;
    const char* name = field_name(world, field_at(world, type, 1));
    return !name || std::strcmp(name, "data-value-descriptor") == 0 ? 1 : UINT32_MAX;
}

// Fills the identification (the first component) of a decoded value from the fixed value that
// the table holds for it: its syntaxes (each object identifier copied) or fixed alternative.
// A table that holds no fixed value, or one with another alternative, leaves it empty.
void dec_fixed_identification(VyrGlobal* world, const ct_type_entry* type, unsigned char* value) {
    const ct_field_entry* f = field_at(world, type, 0);
    const ct_type_entry* choice = type_at(world, f->type_index);
    auto* fixed = static_cast<const unsigned char*>(field_default_value(world, f));
    if (fixed && (choice->type_flags & TF_POINTER)) fixed = static_cast<const unsigned char*>(load_pointer(fixed));
    if (!fixed) return;
    uint64_t selector = get_uint_sized(fixed, choice->aux_word);
    constexpr uint64_t SYNTAXES = 1, FIXED = 6;
    if (selector != SYNTAXES && selector != FIXED) return;
    const ct_type_entry* alternative = type_at(world, field_at(world, choice, uint32_t(selector - 1))->type_index);
    unsigned char* at = value + f->offset;
    if (choice->type_flags & TF_POINTER)
        at_offset(world, f->offset, [&] { at = per_dec_get_block(world, nullptr, nullptr, choice->c_size, true, false); });
    if (!at) return;
    store_uint_sized(world, at, choice->aux_word, selector, ROW_CHOICE_SELECTOR);
    const unsigned char* from = fixed + choice->optional_count;
    unsigned char* to = at + choice->optional_count;
    if (alternative->type_flags & TF_POINTER) {
        from = static_cast<const unsigned char*>(load_pointer(from));
        unsigned char* block = per_dec_get_block(world, nullptr, nullptr, alternative->c_size, true, true);
        store_pointer(to, block);
        to = block;
        if (!from || !to) return;
    }
    if (selector == FIXED) {
        std::memcpy(to, from, alternative->c_size);
        return;
    }
    for (uint32_t i = 0; i < alternative->count; ++i)
        per_copy_fixed_component(world, field_at(world, alternative, i), from, to);
}

} // namespace

void per_keep_unknown_extensions(VyrGlobal* world, const ct_type_entry* type, uint32_t holder, unsigned char* value,
                                 const unsigned char* map, uint32_t count, uint32_t first, per_open_octets_reader read,
                                 void* context) {
    bitmap bits;
    if (count > MAX_MAP_BITS) per_raise_number(world, ROW_TOO_MANY_ADDITIONS, int64_t(count));
    for (uint32_t i = 0; i < count; ++i) bits.push((map[i / 8] & (0x80 >> (i % 8))) != 0);
    const ct_type_entry* holder_type = type_at(world, field_at(world, type, holder)->type_index);
    kept_layout l = kept_layout_of(world, holder_type);
    std::vector<unsigned char*> kept;
    size_t next = 0;
    for (uint32_t b = first; b < count; ++b) {
        if (!bits.at(b)) continue;
        if (kept.empty()) kept = keep_extensions_init(world, type, holder, value, bits, first);
        unsigned char* element = kept[next++];
        uint64_t length = 0;
        unsigned char* octets = read(world, &length, context);
        store_uint_sized(world, element, l.element->aux_word, length, MSG_MISENCODED);
        store_pointer(element + l.element->optional_count, octets);
    }
}

uint32_t per_unknown_holder(VyrGlobal* world, const ct_type_entry* type) { return unknown_holder(world, type); }
uint32_t per_left_out_descriptor(VyrGlobal* world, const ct_type_entry* type) {
    return left_out_descriptor(world, type);
}
bool per_fixed_identification(const ct_type_entry* type) { return fixed_identification(type); }
void per_fixed_identification_fill(VyrGlobal* world, const ct_type_entry* type, unsigned char* value) {
    dec_fixed_identification(world, type, value);
}

namespace {

// The most components that enc_root_only takes: its preamble is one 64-bit word.
constexpr uint32_t ROOT_ONLY_ROOM = 64;

// per_enc_sequence's common case, outside a trace: a SET or SEQUENCE of at most 64 components
// without a left-out descriptor, whose value writes no extension addition and keeps no unknown
// ones (the holder of field index `holder`, UINT32_MAX for none, is absent). A first pass, which
// writes nothing, gathers the preamble bits into one word and the components that the encoding
// holds; false (nothing written) when the value writes an addition or its holder is present,
// which the general path then encodes from the start.
bool enc_root_only(VyrGlobal* world, const ct_type_entry* type, const unsigned char* value,
                   const ct_field_entry* fields, bool strict_defaults, uint32_t holder) {
    uint32_t held[ROOT_ONLY_ROOM];
    uint32_t n_held = 0;
    uint64_t preamble = 0;
    uint32_t n_bits = 0;
    const uint32_t count = type->count;
    for (uint32_t i = 0; i < count; ++i) {
        const ct_field_entry* f = &fields[i];
        if (!(f->field_flags & (FF_AFTER_EXTENSION_MARKER | FF_OPTIONAL | FF_DEFAULT)) && i != holder) {
            // A mandatory root component.
            held[n_held++] = i;
            continue;
        }
        if (i == holder) {
            if (present(type, f, value)) return false;
            continue;
        }
        if (is_addition(f)) {
            if (written(world, type, f, value, strict_defaults)) return false;
            continue;
        }
        if (!has_preamble_bit(f)) {
            held[n_held++] = i;
            continue;
        }
        bool on = written(world, type, f, value, strict_defaults);
        preamble = (preamble << 1) | (on ? 1u : 0u);
        ++n_bits;
        if (on) held[n_held++] = i;
    }
    // The extension bit 0 goes in front of the preamble's bits when both fit in the word.
    if (structure_extensible(type)) {
        if (n_bits == 0 || n_bits == 64)
            put_bit(world, 0);
        else
            ++n_bits;
    }
    if (n_bits) {
        // The preamble's bits from the top of the word, most significant octet first.
        uint64_t top = preamble << (64 - n_bits);
        unsigned char octets[8];
        for (int k = 0; k < 8; ++k) octets[k] = uint8_t(top >> (56 - 8 * k));
        per_put_bits(world, octets, n_bits, 0);
    }
    const control_table* table = world->controlTable;
    const uint32_t saved = world->perValue.offset;
    // Without frames (this path runs outside a trace) the components held in place go straight
    // to their kinds' encoders.
    const bool direct = !enc_names(world);
    for (uint32_t k = 0; k < n_held; ++k) {
        const ct_field_entry* f = &fields[held[k]];
        if (!direct) name_enc_field(world, held[k] + 1, f);
        if (f->type_index >= table->type_count) raise_row(world, ROW_CORRUPT_TABLE);
        world->perValue.offset = saved + f->offset;
        const ct_type_entry* component = &table->type_table[f->type_index];
        if (direct && !(component->type_flags & TF_POINTER) && component->kind < CT_KIND_COUNT)
            per_encoder_direct[component->kind](world, component);
        else
            per_enc_value(world, component);
    }
    world->perValue.offset = saved;
    return true;
}

// per_enc_sequence for any value: EMBEDDED PDV and CHARACTER STRING, a value that writes
// extension additions or keeps unknown ones, a trace, more than 64 components.
__attribute__((noinline)) void enc_sequence_general(VyrGlobal* world, const ct_type_entry* type);

// Works out the layout of a SET or SEQUENCE into the type's record (as the decoder keeps it),
// for an encode that finds the record without it.
__attribute__((noinline)) void enc_sequence_layout(VyrGlobal* world, const ct_type_entry* type);

// What a plain root run of a SET or SEQUENCE writes for one value: the extension bit and
// preamble bits (`bits` of them, the last bit lowest in `preamble`) and the components it holds
// (bit i of `held` for field i).
struct plain_root_plan {
    const ct_field_entry* fields;
    uint64_t preamble = 0;
    uint64_t held = 0;
    uint32_t bits = 0;
};

// Plans the value at `value` of a SET or SEQUENCE of at most 64 components, outside a trace,
// whose record `facts` holds a plain root run (every field before rootEnd a root component in
// the encoding, its type index inside the table and its presence bit inside the 1-, 2- or
// 4-octet mask) with at most 63 preamble bits, when DEFAULT values are not compared: the
// additions and the holder after the run are tested first, then one pass gathers the preamble
// (after the extension bit 0) and the components to write. False when the record lacks the
// layout or the value writes an addition or keeps unknown ones: the other roads then encode it.
inline bool plan_plain_root(const VyrGlobal* world, const ct_type_entry* type, const type_facts& facts,
                            const unsigned char* value, plain_root_plan* plan) {
    if (type->count == 0) {
        // No components: the extension bit 0 of an extensible type alone.
        plan->fields = nullptr;
        plan->bits = structure_extensible(type) ? 1 : 0;
        return true;
    }
    if (type->count > ROOT_ONLY_ROOM || !(facts.known & TYF_SEQUENCE_LAYOUT) ||
        !(facts.sequenceBits & TYS_PLAIN_ROOT) || facts.rootBits > 63 ||
        (world->encodingFlags & STRICT_PER_ENCODING_OF_DEFAULT_VALUES))
        return false;
    // The layout was worked out over the world's table, which holds this type's fields.
    const ct_field_entry* fields = &world->controlTable->field_table[type->first_index];
    const uint32_t root_end = facts.rootEnd;
    const uint32_t count = type->count;
    for (uint32_t i = root_end; i < count; ++i) {
        const ct_field_entry* f = &fields[i];
        if (i == facts.unknownHolder ? present(type, f, value) : !removed(f) && present(type, f, value))
            return false;
    }
    uint64_t preamble = 0;
    uint64_t held = 0;
    // Without OPTIONAL or DEFAULT components every field of the run is written.
    if (!facts.rootBits)
        held = root_end >= 64 ? ~uint64_t(0) : (uint64_t(1) << root_end) - 1;
    // The presence mask from its top bit (presence bit 0) down.
    const uint32_t width = type->aux_word;
    uint32_t mask = 0;
    if ((width == 1 || width == 2 || width == 4) && type->c_size >= width && facts.rootBits)
        mask = uint32_t(get_uint_sized(value, width)) << (32 - 8 * width);
    for (uint32_t i = 0; facts.rootBits && i < root_end; ++i) {
        const ct_field_entry* f = &fields[i];
        if (!(f->field_flags & (FF_OPTIONAL | FF_DEFAULT))) {
            held |= uint64_t(1) << i;
            continue;
        }
        const int32_t bit = f->presence_bit;
        const uint64_t on = bit < 0 ? uint64_t(load_pointer(value + f->offset) != nullptr) : (mask << bit) >> 31;
        preamble = (preamble << 1) | on;
        held |= on << i;
    }
    plan->fields = fields;
    plan->preamble = preamble;
    plan->held = held;
    // The extension bit 0 on top of the preamble's bits.
    plan->bits = facts.rootBits + (structure_extensible(type) ? 1 : 0);
    return true;
}

// Adds the extension bit and preamble of `plan` to `run` (a preamble of more than 57 bits is
// written after the run's bits).
inline void put_plan_preamble(VyrGlobal* world, const plain_root_plan& plan, per_bit_run& run) {
    if (plan.bits <= 57) {
        run.add(world, plan.preamble, plan.bits);
        return;
    }
    run.flush(world);
    uint64_t top = plan.preamble << (64 - plan.bits);
    if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
        top = __builtin_bswap64(top);
    unsigned char octets[8];
    std::memcpy(octets, &top, 8);
    per_put_bits(world, octets, plan.bits, 0);
}

bool enc_sequence_run(VyrGlobal* world, const ct_type_entry* type, type_facts& facts, uint32_t at,
                      per_bit_run& run);
inline bool enc_choice_run(VyrGlobal* world, const ct_type_entry* type, type_facts& facts, uint32_t at,
                           per_bit_run& run);

// A SEQUENCE OF or SET OF of linked nodes held in place at `value`, whose record `facts` holds
// its size bounds (below 64K, of at most 255 sizes in the ALIGNED variant) and whether they are
// extensible, and whose elements are SETs, SEQUENCEs or CHOICEs held in place: when the value's
// count lies within the bounds, the extension bit 0, the count and the elements join `run`
// (an element that its road declines goes to its encoder after the run's bits). False, with
// nothing written, for anything else, which per_enc_list encodes or refuses with its message.
bool enc_list_run(VyrGlobal* world, const ct_type_entry* type, const type_facts& facts, const unsigned char* value,
                  per_bit_run& run);

// The road of `type`, whose kind has one (PER_ROAD_KINDS), worked out into its record `facts`
// (kept unless the facts it needs are not there yet). Out of line: met once per type.
[[gnu::noinline]] uint64_t enc_road_worked_out(VyrGlobal* world, const ct_type_entry* type, type_facts& facts);

// The selector of a CHOICE of 1, 2, 4 or 8 octets, signed (the form in bits 5-7 of its road),
// at `value`.
inline uint64_t per_road_selector(const unsigned char* value, uint64_t road) {
    const uint32_t form = uint32_t(road >> PER_ROAD_FORM_SHIFT) & 3;
    if (form == 0)
        return per_form_number<4>(value);
    if (form == 1)
        return per_form_number<5>(value);
    if (form == 2)
        return per_form_number<6>(value);
    return per_form_number<7>(value);
}

// A part held in place that no short road takes: after the run's bits, its kind's encoder.
// (Out of line: the part loops that meet it seldom keep their registers for their leaves.)
[[gnu::noinline]] void enc_run_direct(VyrGlobal* world, const ct_type_entry* part, uint32_t kind, uint32_t at,
                                      per_bit_run& run) {
    run.flush(world);
    world->perValue.offset = at;
    per_encoder_direct[kind](world, part);
}

// An OCTET STRING held behind a pointer (K_OCTET_STRING_POINTER), the part held in place at
// `value` (offset `at` from the cursor's base), whose record `facts` holds its size bounds and
// whether they are extensible: when they are not, and the value's count lies within them, the
// octets and their length determinant join the run, or go out after its bits, as
// per_enc_octet_string writes them outside a trace: the octets alone for a fixed size below 64K
// (aligned past two octets, X.691 17.6-17.7), a constrained length and the octets for bounds
// below 64K (17.8), the unconstrained length and the octets for fewer than 16K octets without
// such a bound. False, nothing written, for every other value, which that encoder then encodes
// or refuses. (Out of line: the part loops that meet it seldom keep their registers for their
// leaves.)
[[gnu::noinline]] bool enc_octets_part(VyrGlobal* world, const ct_type_entry* type, const type_facts& facts,
                                       const unsigned char* value, uint32_t at, per_bit_run& run) {
    // Sizes from 64K on take lengths; from 16K octets on an unbounded value is fragmented.
    constexpr uint64_t large_bound = 65536;
    constexpr uint64_t fragment_threshold = PER_FRAGMENT_UNIT;
    uint64_t lb = 0, ub = PER_NO_UPPER_BOUND;
    if (type->type_flags & TF_BOUND_ENTRY) {
        if (!(facts.known & TYF_PER_SIZE_BOUNDS))
            return false;
        lb = facts.sizeLower;
        ub = facts.sizeUpper;
    }
    if ((type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY)) &&
        (!(facts.known & TYF_SIZE_MARKER) || facts.sizeExtensible))
        return false;
    if (ub == 0 || per_tracing(world))
        return false;
    const uint64_t n = get_uint_sized(value, type->aux_word);
    // (Only a type with marked objects maps its pointer.)
    const void* held = load_pointer(value + type->optional_count);
    const unsigned char* data = (type->type_flags & TF_MARKED_OBJECTS) ? codec_memory_data(world, type, held)
                                                                       : static_cast<const unsigned char*>(held);
    if ((!data && n) || n < lb || n > ub || ((type->type_flags & TF_UPPER_BOUND) && n > type->upper_bound))
        return false;
    if (ub >= large_bound && n >= fragment_threshold)
        return false;
    world->perValue.offset = at;
    const bool aligned = per_is_aligned(world);
    const bool fixed = ub < large_bound && lb == ub;
    if (!fixed) {
        // The length determinant: a bit-field for bounds of 2-255 sizes (in both variants), the
        // one octet of a count below 128 without bounds below 64K (unaligned only), else
        // per_enc_length after the run's bits.
        const uint64_t range = ub < large_bound ? ub - lb + 1 : 0;
        if (range - 2 < 254) {
            run.add(world, n - lb, 64 - uint32_t(__builtin_clzll(range - 1)));
        } else if (!range && !aligned && n < 128) {
            run.add(world, n, 8);
        } else {
            run.flush(world);
            per_enc_length(world, int32_t(n), int64_t(lb), ub >= PER_NO_UPPER_BOUND ? -1 : int64_t(ub));
        }
    }
    // The octets join the run when they need no alignment and fit in it.
    const int align = fixed && ub <= 2 ? 0 : 1;
    if (n <= 7 && (!aligned || !align)) {
        uint64_t word = 0;
        for (uint64_t i = 0; i < n; ++i)
            word = (word << 8) | data[i];
        run.add(world, word, uint32_t(8 * n));
        return true;
    }
    run.flush(world);
    per_put_bits(world, data, 8 * n, align);
    return true;
}

// The field of a leaf whose road is a field, of number `number`: one unsigned comparison is the
// range test (a number below the lower bound wraps round past the top); a number outside goes to
// the kind's encoder.
[[gnu::always_inline]] inline void enc_road_field(VyrGlobal* world, const ct_type_entry* part, uint32_t at,
                                                  per_bit_run& run, const type_facts& record, uint64_t road,
                                                  uint64_t number) {
    const uint64_t offset = number - record.perEncWord;
    if (offset > road >> PER_ROAD_TOP_SHIFT)
        enc_run_direct(world, part, part->kind, at, run);
    else
        per_run_add_field(world, run, offset, uint32_t(road >> PER_ROAD_WIDTH_SHIFT) & 63);
}

// enc_road_field of the number of form `form` at `value`.
template <uint32_t form>
[[gnu::always_inline]] inline void enc_form_field(VyrGlobal* world, const ct_type_entry* part, uint32_t at,
                                                  per_bit_run& run, const type_facts& record, uint64_t road,
                                                  const unsigned char* value) {
    enc_road_field(world, part, at, run, record, road, per_form_number<form>(value));
}

// A SET or SEQUENCE at offset `at` from the cursor's base whose road `road` is PER_ROAD_FLAT,
// outside the strict encoding of DEFAULT values: the extension bit 0 of an extensible type and
// each of its fields join `run`, as enc_sequence_run writes them, without the plan of a preamble
// and of additions that such a type has none of. (Out of line: a loop of its own, whose few
// registers its parts keep.)
[[gnu::noinline]] void enc_flat_run(VyrGlobal* world, const ct_type_entry* type, uint32_t at, per_bit_run& run,
                                    uint64_t road);

// One part held at offset `at` from the cursor's base `base`, of type index `index` (inside
// `types`, the world's table), in an encode without frames: a leaf whose road is a field, or a
// SET, SEQUENCE or CHOICE that its road lets be written on the short roads, joins `run`; any
// other part held in place goes straight to its kind's encoder, after the run's bits, and one
// held by pointer through the dispatcher.
[[gnu::always_inline]] inline void enc_run_part(VyrGlobal* world, const ct_type_entry* types, type_facts* records,
                         const unsigned char* base, uint32_t index, uint32_t at, per_bit_run& run) {
    // A CHOICE's alternative is taken in its place, in the next turn.
    for (;;) {
        const ct_type_entry* part = &types[index];
        const uint32_t kind = part->kind;
        const unsigned char* value = base + at;
        per_leaf_field leaf;
        if (per_road_kind(kind)) {
            // (A road other than PER_ROAD_GENERAL is only worked out for a type held in place.)
            type_facts& record = records[index];
            uint64_t road = record.perEncRoad;
            if (!road)
                road = enc_road_worked_out(world, part, record);
            switch (road & PER_ROAD_OP_MASK) {
            case PER_ROAD_BOOLEAN:
                per_run_add_field(world, run, *value != 0 ? 1 : 0, 1);
                return;
            case PER_ROAD_SEQUENCE:
                if ((road & PER_ROAD_ALIAS) && !(world->encodingFlags & STRICT_PER_ENCODING_OF_DEFAULT_VALUES)) {
                    // One mandatory component and nothing else: the extension bit 0 of an
                    // extensible type, then the component in the structure's place.
                    if (road & PER_ROAD_EXTENSIBLE)
                        per_run_add_field(world, run, 0, 1);
                    const ct_field_entry* f = &world->controlTable->field_table[part->first_index];
                    index = f->type_index;
                    at += f->offset;
                    continue;
                }
                if ((road & PER_ROAD_FLAT) && !(world->encodingFlags & STRICT_PER_ENCODING_OF_DEFAULT_VALUES)) {
                    enc_flat_run(world, part, at, run, road);
                    return;
                }
                if (!enc_sequence_run(world, part, record, at, run))
                    enc_run_direct(world, part, kind, at, run);
                return;
            case PER_ROAD_CHOICE: {
                // As enc_choice_run: the index, then the alternative in the CHOICE's place.
                const uint64_t s = per_road_selector(value, road) - 1;
                if (!(road & PER_ROAD_PLANNED) || s >= road >> PER_ROAD_TOP_SHIFT) {
                    enc_run_direct(world, part, kind, at, run);
                    return;
                }
                const ct_field_entry* f = &world->controlTable->field_table[part->first_index + uint32_t(s)];
                run.add(world, s, uint32_t(road >> PER_ROAD_WIDTH_SHIFT) & 63);
                index = f->type_index;
                at += part->optional_count;
                continue;
            }
            case PER_ROAD_FIELD_UNALIGNED + 0: case PER_ROAD_FIELD_UNALIGNED + 1: case PER_ROAD_FIELD_UNALIGNED + 2:
            case PER_ROAD_FIELD_UNALIGNED + 3: case PER_ROAD_FIELD_UNALIGNED + 4: case PER_ROAD_FIELD_UNALIGNED + 5:
            case PER_ROAD_FIELD_UNALIGNED + 6: case PER_ROAD_FIELD_UNALIGNED + 7:
                if (per_is_aligned(world))
                    enc_run_direct(world, part, kind, at, run);
                else
                    enc_road_field(world, part, at, run, record, road,
                                   per_road_number(value, uint64_t(road & 7) << PER_ROAD_FORM_SHIFT));
                return;
            case PER_ROAD_FIELD + 0: enc_form_field<0>(world, part, at, run, record, road, value); return;
            case PER_ROAD_FIELD + 1: enc_form_field<1>(world, part, at, run, record, road, value); return;
            case PER_ROAD_FIELD + 2: enc_form_field<2>(world, part, at, run, record, road, value); return;
            case PER_ROAD_FIELD + 3: enc_form_field<3>(world, part, at, run, record, road, value); return;
            case PER_ROAD_FIELD + 4: enc_form_field<4>(world, part, at, run, record, road, value); return;
            case PER_ROAD_FIELD + 5: enc_form_field<5>(world, part, at, run, record, road, value); return;
            case PER_ROAD_FIELD + 6: enc_form_field<6>(world, part, at, run, record, road, value); return;
            case PER_ROAD_FIELD + 7: enc_form_field<7>(world, part, at, run, record, road, value); return;
            case PER_ROAD_EMPTY:
                if (per_road_number(value, road) != 0)
                    enc_run_direct(world, part, kind, at, run);
                return;
            case PER_ROAD_LEAF:
                if (per_enc_leaf_field_later(part, record, value, per_is_aligned(world), &leaf)) {
                    run.add(world, leaf.bits, leaf.width);
                    return;
                }
                break;
            default:
                break;
            }
        } else if (kind - K_BIT_STRING_WORD <= K_BIT_STRING_INLINE - K_BIT_STRING_WORD &&
                   !(part->type_flags & TF_POINTER)) {
            // A BIT STRING of a fixed size held in place.
            if (per_enc_bits_field(part, records[index], value, per_is_aligned(world), &leaf)) {
                run.add(world, leaf.bits, leaf.width);
                return;
            }
        } else if (kind == K_SEQUENCE_OF_LINKED || kind == K_SET_OF_LINKED || kind == K_SEQUENCE_OF_DLINKED ||
                   kind == K_SET_OF_DLINKED) {
            if (!(part->type_flags & TF_POINTER) && enc_list_run(world, part, records[index], value, run))
                return;
        } else if (kind == K_OCTET_STRING_POINTER && !(part->type_flags & TF_POINTER)) {
            if (enc_octets_part(world, part, records[index], value, at, run))
                return;
        }
        if (!(part->type_flags & TF_POINTER)) {
            if (kind < CT_KIND_COUNT) {
                enc_run_direct(world, part, kind, at, run);
                return;
            }
        }
        run.flush(world);
        world->perValue.offset = at;
        per_enc_value(world, part);
        return;
    }
}

// The presence mask of 1, 2 or 4 octets (the form in bits 5-7 of the SEQUENCE's road) at
// `value`, as a 32-bit word from its top (bit 0 the top bit).
inline uint32_t per_road_mask(const unsigned char* value, uint64_t road) {
    const uint32_t form = uint32_t(road >> PER_ROAD_FORM_SHIFT) & 3;
    if (form == 0)
        return uint32_t(*value) << 24;
    if (form == 1) {
        uint16_t v;
        std::memcpy(&v, value, 2);
        return uint32_t(v) << 16;
    }
    uint32_t v;
    std::memcpy(&v, value, 4);
    return v;
}

// The preamble and the components to write of a SET or SEQUENCE value at `value` whose road
// `road` is planned (the checks of plan_plain_root that depend on the value alone): false when
// the value writes an addition or keeps unknown ones, or DEFAULT values are compared.
inline bool plan_planned_root(const VyrGlobal* world, const ct_type_entry* type, const type_facts& facts,
                              uint64_t road, const unsigned char* value, plain_root_plan* plan) {
    if (world->encodingFlags & STRICT_PER_ENCODING_OF_DEFAULT_VALUES)
        return false;
    const ct_field_entry* fields = &world->controlTable->field_table[type->first_index];
    const uint32_t root_end = uint32_t(road >> PER_ROAD_END_SHIFT) & 0xFF;
    const uint32_t bits = uint32_t(road >> PER_ROAD_WIDTH_SHIFT) & 63;
    // The presence mask read as a 32-bit word from its top (bit 0 the top bit), when its form
    // is known.
    uint32_t mask = 0;
    if (road & (PER_ROAD_SEQUENTIAL | PER_ROAD_MASKED))
        mask = per_road_mask(value, road);
    if (road & PER_ROAD_MASKED) {
        if (mask & uint32_t(road >> PER_ROAD_TOP_SHIFT))
            return false;
    } else {
        const uint32_t count = type->count;
        for (uint32_t i = root_end; i < count; ++i) {
            const ct_field_entry* f = &fields[i];
            if (i == facts.unknownHolder ? present(type, f, value) : !removed(f) && present(type, f, value))
                return false;
        }
    }
    uint64_t held = facts.perEncWord;
    uint64_t preamble = 0;
    if (bits && (road & PER_ROAD_SEQUENTIAL)) {
        // The preamble is the mask's first bits; each of them tells one optional component.
        preamble = mask >> (32 - bits);
        const uint64_t all = root_end >= 64 ? ~uint64_t(0) : (uint64_t(1) << root_end) - 1;
        // The preamble's bits from the first, on top, each for the next optional component
        // (the lowest left); the walk ends past the last bit set.
        uint64_t optional = all & ~held;
        for (uint32_t on = uint32_t(preamble << (32 - bits)); on; on <<= 1) {
            const uint64_t next = optional & (0 - optional);
            optional ^= next;
            held |= next & (0 - uint64_t(on >> 31));
        }
    } else if (bits) {
        const uint32_t width = type->aux_word;
        uint32_t mask = 0;
        if ((width == 1 || width == 2 || width == 4) && type->c_size >= width)
            mask = uint32_t(get_uint_sized(value, width)) << (32 - 8 * width);
        for (uint32_t i = 0; i < root_end; ++i) {
            const ct_field_entry* f = &fields[i];
            if (!(f->field_flags & (FF_OPTIONAL | FF_DEFAULT)))
                continue;
            const int32_t bit = f->presence_bit;
            const uint64_t on = bit < 0 ? uint64_t(load_pointer(value + f->offset) != nullptr) : (mask << bit) >> 31;
            preamble = (preamble << 1) | on;
            held |= on << i;
        }
    }
    plan->fields = fields;
    plan->preamble = preamble;
    plan->held = held;
    plan->bits = bits + ((road & PER_ROAD_EXTENSIBLE) ? 1 : 0);
    return true;
}

// A SET or SEQUENCE at offset `at` from the cursor's base (not null) whose record `facts` plans
// the value as plan_plain_root does: its preamble and its components join `run`. False (nothing
// written) for what plan_plain_root declines.
bool enc_sequence_run(VyrGlobal* world, const ct_type_entry* type, type_facts& facts, uint32_t at,
                      per_bit_run& run) {
    const unsigned char* value = static_cast<const unsigned char*>(world->perValue.base) + at;
    uint64_t road = facts.perEncRoad;
    if (!road)
        road = enc_road_worked_out(world, type, facts);
    plain_root_plan plan;
    if (road & PER_ROAD_PLANNED) {
        if (!plan_planned_root(world, type, facts, road, value, &plan))
            return false;
    } else if (!plan_plain_root(world, type, facts, value, &plan)) {
        return false;
    }
    put_plan_preamble(world, plan, run);
    type_facts* records = world->inner->typeFacts;
    const ct_type_entry* types = world->controlTable->type_table;
    const unsigned char* base = static_cast<const unsigned char*>(world->perValue.base);
    for (uint64_t held = plan.held; held; held &= held - 1) {
        const ct_field_entry* f = &plan.fields[__builtin_ctzll(held)];
        enc_run_part(world, types, records, base, f->type_index, at + f->offset, run);
    }
    return true;
}

// Each field takes the road that it takes in enc_sequence_run's loop: the same part writer, over
// every field in order (the components that plan_planned_root gives such a type for any value).
void enc_flat_run(VyrGlobal* world, const ct_type_entry* type, uint32_t at, per_bit_run& run, uint64_t road) {
    if (road & PER_ROAD_EXTENSIBLE)
        run.append(world, 0, 1);
    const ct_field_entry* f = &world->controlTable->field_table[type->first_index];
    const ct_field_entry* const end = f + type->count;
    type_facts* records = world->inner->typeFacts;
    const ct_type_entry* types = world->controlTable->type_table;
    const unsigned char* base = static_cast<const unsigned char*>(world->perValue.base);
    for (; f != end; ++f)
        enc_run_part(world, types, records, base, f->type_index, at + f->offset, run);
}

// A CHOICE at offset `at` from the cursor's base (not null) whose record `facts` holds its
// alternatives, when the value selects a root alternative of 2-255 whose index (after the
// extension bit 0 of an extensible type) is one field of up to eight bits: the index and the
// alternative join `run`. False (nothing written) for anything else, which per_enc_choice
// encodes or refuses with its message. (Inline in the list loops that call it for each element.)
[[gnu::always_inline]] inline bool enc_choice_run(VyrGlobal* world, const ct_type_entry* type, type_facts& facts,
                                                  uint32_t at, per_bit_run& run) {
    uint64_t road = facts.perEncRoad;
    if (!road)
        road = enc_road_worked_out(world, type, facts);
    if (!(road & PER_ROAD_PLANNED))
        return false;
    const control_table* table = world->controlTable;
    const unsigned char* value = static_cast<const unsigned char*>(world->perValue.base) + at;
    // The selector less one, at most the highest taken less one (0 and below wrap round past it).
    // (Every alternative up to the highest taken is in the encoding and its type in the table.)
    const uint64_t s = per_road_selector(value, road) - 1;
    if (s >= road >> PER_ROAD_TOP_SHIFT)
        return false;
    const ct_field_entry* f = &table->field_table[type->first_index + uint32_t(s)];
    run.add(world, s, uint32_t(road >> PER_ROAD_WIDTH_SHIFT) & 63);
    enc_run_part(world, table->type_table, world->inner->typeFacts, static_cast<const unsigned char*>(world->perValue.base),
                 f->type_index, at + type->optional_count, run);
    return true;
}

bool enc_list_run(VyrGlobal* world, const ct_type_entry* type, const type_facts& facts, const unsigned char* value,
                  per_bit_run& run) {
    constexpr uint32_t NEEDED = TYF_PER_SIZE_BOUNDS | TYF_SIZE_MARKER;
    if (!(type->type_flags & TF_BOUND_ENTRY) || (facts.known & NEEDED) != NEEDED)
        return false;
    const uint64_t lb = facts.sizeLower;
    const uint64_t ub = facts.sizeUpper;
    if (lb > ub || ub >= 65536)
        return false;
    const control_table* table = world->controlTable;
    if (type->first_index >= table->type_count)
        return false;
    const ct_type_entry* element_type = &table->type_table[type->first_index];
    const uint32_t element_kind = element_type->kind;
    if ((element_type->type_flags & TF_POINTER) ||
        !(element_kind == K_SEQUENCE || element_kind == K_SET || element_kind == K_CHOICE))
        return false;
    // The count as a constrained whole number (X.691 11.9.4.1): a bit-field of the range's
    // width, in the ALIGNED variant too for a range of at most 255 values.
    const uint64_t range = ub - lb + 1;
    if (range > 255 && per_is_aligned(world))
        return false;
    uint64_t n = 0;
    for (const void* node = load_pointer(value); node; node = load_pointer(node))
        ++n;
    if (n < lb || n > ub)
        return false;
    if (facts.sizeExtensible)
        run.add(world, 0, 1);
    if (range > 1)
        run.add(world, n - lb, 64 - uint32_t(__builtin_clzll(range - 1)));
    if (!n)
        return true;
    type_facts& record = world->inner->typeFacts[type->first_index];
    const VyrPerValueFields saved = world->perValue;
    const uint32_t element_at = type->optional_count;
    for (auto* node = static_cast<unsigned char*>(load_pointer(value)); node;
         node = static_cast<unsigned char*>(load_pointer(node))) {
        world->perValue.base = node + element_at;
        world->perValue.offset = 0;
        if (element_kind == K_CHOICE) {
            if (enc_choice_run(world, element_type, record, 0, run))
                continue;
        } else if ((record.perEncRoad & PER_ROAD_FLAT) &&
                   !(world->encodingFlags & STRICT_PER_ENCODING_OF_DEFAULT_VALUES)) {
            // (Elements of mandatory components alone need no plan.)
            enc_flat_run(world, element_type, 0, run, record.perEncRoad);
            continue;
        } else if (enc_sequence_run(world, element_type, record, 0, run)) {
            continue;
        }
        run.flush(world);
        world->perValue.offset = 0;
        per_encoder_direct[element_kind](world, element_type);
    }
    world->perValue.base = saved.base;
    world->perValue.offset = saved.offset;
    return true;
}

// per_enc_sequence for a SET or SEQUENCE whose record holds a plain root run that plans the
// value (plan_plain_root; the layout is worked out here when the record lacks it): in an
// encode without frames the short roads of enc_sequence_run; in one that names its parts, the
// preamble and each component through the dispatcher, named first. False (nothing written) for
// what the plan declines.
inline bool enc_plain_root(VyrGlobal* world, const ct_type_entry* type, const unsigned char* value) {
    type_facts* facts = type_facts_of(world, type);
    if (!facts)
        return false;
    if (!(facts->known & TYF_SEQUENCE_LAYOUT)) {
        enc_sequence_layout(world, type);
        if (!(facts->known & TYF_SEQUENCE_LAYOUT))
            return false;
    }
    const uint32_t saved = world->perValue.offset;
    per_bit_run run;
    if (!enc_names(world)) {
        // (A road of mandatory components alone needs no plan.)
        const uint64_t road = facts->perEncRoad;
        if ((road & PER_ROAD_FLAT) && !(world->encodingFlags & STRICT_PER_ENCODING_OF_DEFAULT_VALUES))
            enc_flat_run(world, type, saved, run, road);
        else if (!enc_sequence_run(world, type, *facts, saved, run))
            return false;
        run.flush(world);
        world->perValue.offset = saved;
        return true;
    }
    plain_root_plan plan;
    if (!plan_plain_root(world, type, *facts, value, &plan))
        return false;
    put_plan_preamble(world, plan, run);
    run.flush(world);
    const ct_type_entry* types = world->controlTable->type_table;
    for (uint64_t held = plan.held; held; held &= held - 1) {
        const uint32_t i = uint32_t(__builtin_ctzll(held));
        const ct_field_entry* f = &plan.fields[i];
        world->perValue.offset = saved + f->offset;
        name_item(world, i + 1, field_name(world, f));
        per_enc_value(world, &types[f->type_index]);
    }
    world->perValue.offset = saved;
    return true;
}

} // namespace

void per_enc_sequence(VyrGlobal* world, const ct_type_entry* type) {
    // A SET or SEQUENCE (no descriptor is left out, no identification fixed) outside a trace
    // first tries the plain root run of its record, then the one-pass root path; whatever they
    // decline goes the general way from the start.
    if ((type->kind == K_SEQUENCE || type->kind == K_SET) && type->count <= ROOT_ONLY_ROOM && !per_tracing(world)) {
        if (const unsigned char* value = per_value_address(world)) {
            if (enc_plain_root(world, type, value))
                return;
            uint32_t holder = unknown_holder(world, type);
            const ct_field_entry* fields = fields_of(world, type);
            bool strict_defaults = (world->encodingFlags & STRICT_PER_ENCODING_OF_DEFAULT_VALUES) != 0;
            if (enc_root_only(world, type, value, fields, strict_defaults, holder))
                return;
        }
    }
    enc_sequence_general(world, type);
}

namespace {

void enc_sequence_general(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    if (fixed_identification(type)) {
        // Only the data value travels: the encoding of its OCTET STRING and nothing else.
        enc_component(world, type, type->count - 1);
        return;
    }
    bool strict_defaults = (world->encodingFlags & STRICT_PER_ENCODING_OF_DEFAULT_VALUES) != 0;
    uint32_t holder = unknown_holder(world, type);
    uint32_t descriptor = left_out_descriptor(world, type);
    const ct_field_entry* fields = fields_of(world, type);
    preamble_bits root;
    bool any_addition = false;
    const unsigned char* kept_at = nullptr;   // the holder's value, when it is present
    // The root components the encoding holds, in order, gathered in the same pass when there
    // are not too many of them.
    constexpr uint32_t HELD_ROOM = 64;
    uint32_t held[HELD_ROOM];
    uint32_t n_held = 0;
    const bool gather = type->count <= HELD_ROOM;
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry* f = &fields[i];
        if (i == holder) {
            if (present(type, f, value)) {
                kept_at = held_value(type_at(world, f->type_index), value + f->offset);
                if (!kept_at) raise_row(world, ROW_NULL_VALUE);
            }
            continue;
        }
        if (i == descriptor) continue;
        if (is_addition(f)) {
            if (written(world, type, f, value, strict_defaults)) any_addition = true;
            continue;
        }
        if (!has_preamble_bit(f)) {
            if (gather) held[n_held++] = i;
            continue;
        }
        if (root.count == MAX_MAP_BITS) per_raise_number(world, ROW_TOO_MANY_OPTIONALS, int64_t(root.count) + 1);
        bool on = written(world, type, f, value, strict_defaults);
        root.push(on);
        if (on && gather) held[n_held++] = i;
    }
    // The extension bitmap: one bit per single addition or whole group.
    preamble_bits additions;
    std::vector<kept_encoding> kept;
    uint32_t absent_mandatory = UINT32_MAX;
    if (any_addition || kept_at) {
        for_each_addition_item(world, type, holder, [&](uint32_t i, const ct_field_entry* f, uint32_t end) {
            bool on = false;
            uint32_t first_absent = UINT32_MAX;
            for (uint32_t j = i; j < end; ++j) {
                const ct_field_entry* m = field_at(world, type, j);
                bool here = written(world, type, m, value, strict_defaults);
                on = on || here;
                if (!here && mandatory(m) && first_absent == UINT32_MAX) first_absent = j;
            }
            if (on && first_absent != UINT32_MAX && (f->field_flags & FF_GROUP_MEMBER)) {
                const ct_field_entry* m = field_at(world, type, first_absent);
                name_item(world, first_absent + 1, field_name(world, m));
                raise_row(world, ROW_MANDATORY_IN_GROUP);
            }
            if (on && absent_mandatory < i) check_mandatory_additions(world, type, value, absent_mandatory, i);
            if (!on && first_absent != UINT32_MAX && absent_mandatory == UINT32_MAX) absent_mandatory = first_absent;
            if (additions.count == MAX_MAP_BITS) per_raise_number(world, ROW_TOO_MANY_ADDITIONS, int64_t(additions.count) + 1);
            additions.push(on);
        });
        // The kept unknown additions take the bitmap's positions after the known ones.
        if (kept_at) {
            kept = read_kept_additions(world, type_at(world, field_at(world, type, holder)->type_index), kept_at,
                                       &additions);
            if (!kept.empty()) {
                if (absent_mandatory != UINT32_MAX)
                    check_mandatory_additions(world, type, value, absent_mandatory, type->count);
                any_addition = true;
            }
        }
    }
    trace_root_count(world, type, root, holder, descriptor);
    per_trace_deeper deeper(world);
    if (structure_extensible(type)) put_bit(world, any_addition ? 1 : 0);
    per_put_bits(world, root.bits, root.count, 0);
    if (gather) {
        for (uint32_t k = 0; k < n_held; ++k)
            enc_field(world, held[k], &fields[held[k]]);
    } else {
        for_each_held_root_component(world, type, root, holder, descriptor,
                                     [&](uint32_t i) { enc_field(world, i, &fields[i]); });
    }
    if (!any_addition) return;
    // The bitmap's length as a normally small length: count - 1 in six bits up to 64.
    if (additions.count <= 64) {
        unsigned char field = uint8_t((additions.count - 1) << 1);
        per_put_bits(world, &field, 7, 0);
    } else {
        put_bit(world, 1);
        per_enc_length(world, int32_t(additions.count), 1, 0);
    }
    per_put_bits(world, additions.bits, additions.count, 0);
    uint32_t b = 0;
    for_each_addition_item(world, type, holder, [&](uint32_t i, const ct_field_entry* f, uint32_t end) {
        if (additions.at(b++)) {
            put_wrapped(world, [&] {
                if (!(f->field_flags & FF_GROUP_MEMBER)) {
                    enc_component(world, type, i);
                    return;
                }
                // A group: its own preamble (no extension bit), then its present members.
                preamble_bits group;
                for (uint32_t j = i; j < end; ++j) {
                    const ct_field_entry* m = field_at(world, type, j);
                    if (!has_preamble_bit(m)) continue;
                    if (group.count == MAX_MAP_BITS) per_raise_number(world, ROW_TOO_MANY_IN_GROUP, int64_t(group.count) + 1);
                    group.push(written(world, type, m, value, strict_defaults));
                }
                per_put_bits(world, group.bits, group.count, 0);
                for (uint32_t j = i; j < end; ++j) {
                    const ct_field_entry* m = field_at(world, type, j);
                    if (!written(world, type, m, value, strict_defaults)) continue;
                    enc_component(world, type, j);
                }
            });
        }
    });
    // The kept unknown additions, written back as they were read, after the known ones; their
    // trace shows the holder with their count, then each one's octets.
    if (kept.empty()) return;
    const ct_field_entry* h = field_at(world, type, holder);
    const ct_type_entry* holder_type = type_at(world, h->type_index);
    name_item(world, holder + 1, field_name(world, h));
    trace_kept_count(world, holder_type, kept.size());
    per_trace_deeper deeper_kept(world);
    for (size_t k = 0; k < kept.size(); ++k) {
        put_kept_octets(world, kept[k].octets, kept[k].length);
        trace_kept_encoding(world, holder_type, uint32_t(k + 1), kept[k].octets, kept[k].length);
    }
}

} // namespace

namespace {

// What the decoder of a SET or SEQUENCE type reads off its components before each value: the
// holder of unknown extensions, a left-out descriptor, the bits of the root preamble and
// whether a component has a DEFAULT value that fill_default_values puts in when absent.
struct sequence_layout {
    uint32_t holder;
    uint32_t descriptor;
    uint32_t rootBits;
    uint32_t rootEnd;       // the fields from this index on are all extension additions or
                            // the holder of unknown ones
    uint8_t bits;           // TYS_* bits
};

sequence_layout count_layout(VyrGlobal* world, const ct_type_entry* type) {
    static_assert(((TYS_PRESENCE_IN_ORDER | TYS_EMPTY_ROOT | TYS_PLAIN_DEFAULTS) &
                   (TYS_DEFAULTS | TYS_PLAIN_ROOT | TYS_NAMED_ROOT)) == 0);
    static_assert((TYS_PLAIN_DEFAULTS & (TYS_PRESENCE_IN_ORDER | TYS_EMPTY_ROOT)) == 0);
    sequence_layout l{unknown_holder(world, type), left_out_descriptor(world, type), 0, 0, 0};
    const ct_field_entry* fields = fields_of(world, type);
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry* f = &fields[i];
        if (!is_addition(f) && has_preamble_bit(f) && i != l.holder && i != l.descriptor) ++l.rootBits;
        if (!is_addition(f)) l.rootEnd = i + 1;
        if ((f->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == (FF_OPTIONAL | FF_DEFAULT)) l.bits |= TYS_DEFAULTS;
    }
    // A relay-safe table appends the holder after the root components: the run ends before it.
    if (l.holder != UINT32_MAX && l.holder + 1 == l.rootEnd) l.rootEnd = l.holder;
    // The root run that the plain loop of dec_plain_root_components may take: every field
    // before rootEnd is a root component read from the encoding, and what that loop leaves
    // untested per value (the type index, the presence bit's place in the mask) holds for all.
    const control_table* table = world->controlTable;
    const uint32_t width = type->aux_word;
    bool plain = (l.holder == UINT32_MAX || l.holder >= l.rootEnd) &&
                 (l.descriptor == UINT32_MAX || l.descriptor >= l.rootEnd) && table && l.rootEnd > 0 &&
                 !fixed_identification(type);
    for (uint32_t i = 0; plain && i < l.rootEnd; ++i) {
        const ct_field_entry* f = &fields[i];
        if (is_addition(f) || removed(f) || f->type_index >= table->type_count) plain = false;
        else if (f->presence_bit >= 0 && ((width != 1 && width != 2 && width != 4) || uint32_t(f->presence_bit) >= width * 8))
            plain = false;
    }
    if (plain) l.bits |= TYS_PLAIN_ROOT;
    if (l.rootEnd == 0 && l.rootBits == 0 && table && l.holder >= l.rootEnd && l.descriptor >= l.rootEnd &&
        !fixed_identification(type))
        l.bits |= TYS_EMPTY_ROOT;
    // The k-th preamble bit is the presence bit k of every root component that has one, and
    // no other root component has a presence bit: the mask (of 1, 2 or 4 octets) is the
    // preamble itself.
    bool in_order = plain && (width == 1 || width == 2 || width == 4);
    for (uint32_t i = 0, k = 0; in_order && i < l.rootEnd; ++i) {
        const ct_field_entry* f = &fields[i];
        in_order = has_preamble_bit(f) ? f->presence_bit == int32_t(k++) : f->presence_bit < 0;
    }
    if (in_order) l.bits |= TYS_PRESENCE_IN_ORDER;
    bool named = table && table->aux_table;
    for (uint32_t i = 0; named && i < l.rootEnd; ++i)
        named = (fields[i].field_flags & FF_NAME_FIRST) != 0;
    if (named) l.bits |= TYS_NAMED_ROOT;
    // The DEFAULT components that the plain root loop fills in place (TYS_PLAIN_DEFAULTS).
    bool plain_defaults = plain && (l.bits & TYS_DEFAULTS) && table->aux_table;
    for (uint32_t i = 0; plain_defaults && i < type->count; ++i) {
        const ct_field_entry* f = &fields[i];
        if ((f->field_flags & (FF_OPTIONAL | FF_DEFAULT)) != (FF_OPTIONAL | FF_DEFAULT)) continue;
        plain_defaults = i < l.rootEnd && f->presence_bit >= 0 &&
                         default_copied_plain(&table->type_table[f->type_index]) &&
                         table->aux_table[f->aux_index + ((f->field_flags & FF_NAME_FIRST) ? 1 : 0)] != 0;
    }
    if (plain_defaults) l.bits |= TYS_PLAIN_DEFAULTS;
    return l;
}

// count_layout kept in the type's record `facts` (null: not kept).
[[gnu::noinline]] sequence_layout layout_worked_out(VyrGlobal* world, const ct_type_entry* type, type_facts* facts) {
    sequence_layout l = count_layout(world, type);
    if (facts) {
        facts->unknownHolder = l.holder;
        facts->descriptor = l.descriptor;
        facts->rootBits = l.rootBits;
        facts->rootEnd = l.rootEnd;
        facts->sequenceBits = l.bits | TYS_LEAF_RECORD_ASK;
        facts->known |= TYF_SEQUENCE_LAYOUT | TYF_UNKNOWN_HOLDER;
    }
    return l;
}

// count_layout, worked out once per type into the world's record.
inline sequence_layout layout_of(VyrGlobal* world, const ct_type_entry* type) {
    type_facts* facts = type_facts_of(world, type);
    if (!facts || !(facts->known & TYF_SEQUENCE_LAYOUT)) return layout_worked_out(world, type, facts);
    return {facts->unknownHolder, facts->descriptor, facts->rootBits, facts->rootEnd, facts->sequenceBits};
}

// per_dec_sequence for any value: `known_ext` is the extension bit that the caller read
// already (0 or 1), or -1 when nothing has been read.
[[gnu::noinline]] void dec_sequence_full(VyrGlobal* world, const ct_type_entry* type, int known_ext) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    if (fixed_identification(type)) {
        dec_fixed_identification(world, type, value);
        dec_component(world, type, type->count - 1, value);
        return;
    }
    int ext = known_ext >= 0 ? known_ext : structure_extensible(type) ? per_dec_bit(world, 0) : 0;
    // The position recorders do nothing without a position context: not called then.
    bool positions = per_pos_possible(world);
    if (positions && structure_extensible(type)) per_pos_leading(world, 1);
    const sequence_layout layout = layout_of(world, type);
    const uint32_t holder = layout.holder;
    const uint32_t descriptor = layout.descriptor;
    const uint32_t n_root = layout.rootBits;
    const bool defaults = (layout.bits & TYS_DEFAULTS) != 0;
    const ct_field_entry* fields = fields_of(world, type);
    if (n_root > MAX_MAP_BITS) per_raise_number(world, ROW_TOO_MANY_OPTIONALS, n_root);
    // Nothing traced and no positions recorded: a root preamble of up to 64 bits is read as one
    // number and the components follow it bit by bit.
    const bool untraced = !positions && !per_tracing(world);
    const bool in_word = untraced && n_root <= 64;
    uint64_t preamble = 0;
    read_bitmap root;
    uint64_t components_from = 0;     // where the pieces after the root components start
    if (in_word) {
        preamble = n_root ? per_dec_field_number(world, n_root) << (64 - n_root) : 0;
    } else {
        uint64_t map_from = positions ? per_pos_bit_position(world) : 0;
        read_map(world, &root, n_root);
        if (positions && n_root > 0) {
            // The root bitmap is a piece of the value's record.
            per_pos_piece_from(world, map_from, PER_POS_BIT_MAP, 0);
            per_pos_piece_end(world);
        }
        components_from = positions ? per_pos_bit_position(world) : 0;
        trace_root_count(world, type, root, holder, descriptor);
    }
    per_trace_deeper deeper(world);
    if (in_word && (layout.bits & TYS_PLAIN_ROOT) && per_dec_lean_possible(world))
        dec_plain_root_components(world, type, fields, preamble_word{preamble}, layout.rootEnd, value);
    else if (in_word)
        dec_root_components_untraced(world, type, fields, preamble_word{preamble}, holder, descriptor,
                                     layout.rootEnd, value);
    else if (untraced)
        dec_root_components_untraced(world, type, fields, preamble_bits_of{root}, holder, descriptor,
                                     layout.rootEnd, value);
    else
        for_each_held_root_component(world, type, root, holder, descriptor,
                                     [&](uint32_t i) { dec_field(world, type, i, &fields[i], value); });
    if (ext) {
        uint64_t small = 0;
        // The pieces that follow the root components: their bits, the extension bitmap with
        // its length, then (recorded as the open types are read) each addition's wrapper.
        if (positions) per_pos_piece_from(world, components_from, 0, 0);
        uint64_t count_from = per_pos_bit_position(world);
        constexpr uint32_t COUNT_PIECE = PER_POS_COUNT | PER_POS_EXTENSION;
        // The extension bitmap's length: a normally small length (X.691 11.9.3.4), count - 1
        // in six bits up to 64.
        if (per_dec_bit(world, 0) == 0) {
            small = uint64_t(per_dec_bits(world, 6)) + 1;
            per_pos_piece_from(world, count_from, COUNT_PIECE, 7);
            per_pos_piece_from(world, per_pos_bit_position(world), PER_POS_BIT_MAP, 0);
        } else {
            uint32_t count = 0;
            uint16_t kind = PER_LENGTH_COMPLETE;
            // Above 64 the bit is the count piece and the bitmap follows a length determinant.
            per_pos_piece_from(world, count_from, COUNT_PIECE, 1);
            per_dec_length(world, &count, 1, 0, &kind);
            per_pos_piece_flags(world, PER_POS_BIT_MAP);
            if (kind == PER_LENGTH_FRAGMENT) per_raise_number(world, ROW_TOO_MANY_ADDITIONS, count);
            small = count;
            if (small == 0 && strict_decoding(world)) raise_row(world, MSG_MISENCODED);
        }
        if (small > MAX_MAP_BITS) per_raise_number(world, ROW_TOO_MANY_ADDITIONS, int64_t(small));
        bitmap map;
        read_map(world, &map, uint32_t(small));
        if (!map.any() && strict_decoding(world)) raise_row(world, MSG_MISENCODED);
        uint32_t b = 0;
        uint32_t absent_mandatory = UINT32_MAX;
        uint32_t i = 0;
        while (i < type->count && !is_addition(field_at(world, type, i))) ++i;
        while (i < type->count && i != holder && b < map.count && is_addition(field_at(world, type, i))) {
            uint32_t end = item_end(world, type, i);
            if (!map.at(b++)) {
                for (uint32_t j = i; j < end && absent_mandatory == UINT32_MAX; ++j)
                    if (mandatory(field_at(world, type, j))) absent_mandatory = j;
                i = end;
                continue;
            }
            if (absent_mandatory < i) check_mandatory_additions(world, type, value, absent_mandatory, i);
            const ct_field_entry* f = field_at(world, type, i);
            in_open_type(world, [&] {
                if (!(f->field_flags & FF_GROUP_MEMBER)) {
                    dec_component(world, type, i, value);
                    return;
                }
                // A group: its own preamble, then its present members.
                uint32_t n = 0;
                for (uint32_t j = i; j < end; ++j)
                    if (has_preamble_bit(field_at(world, type, j))) ++n;
                if (n > MAX_MAP_BITS) per_raise_number(world, ROW_TOO_MANY_IN_GROUP, n);
                bitmap group;
                read_map(world, &group, n);
                uint32_t g = 0;
                for (uint32_t j = i; j < end; ++j) {
                    const ct_field_entry* m = field_at(world, type, j);
                    if (has_preamble_bit(m) && !group.at(g++)) continue;
                    dec_component(world, type, j, value);
                }
            });
            i = end;
        }
        // Bits behind the known additions belong to additions of a later version: a relay-safe
        // table keeps them in its holder, others skip them.
        const uint32_t first_unknown = b;
        std::vector<unsigned char*> kept;
        size_t next = 0;
        for (; b < map.count; ++b) {
            if (!map.at(b)) continue;
            if (absent_mandatory != UINT32_MAX) check_mandatory_additions(world, type, value, absent_mandatory, type->count);
            if (holder == UINT32_MAX) {
                skip_open_type(world);
                continue;
            }
            const ct_type_entry* holder_type = type_at(world, field_at(world, type, holder)->type_index);
            if (kept.empty()) {
                kept = keep_extensions_init(world, type, holder, value, map, first_unknown);
                trace_kept_count(world, holder_type, kept.size());
            }
            per_trace_deeper deeper_kept(world);
            ++next;
            keep_extension(world, holder_type, kept[next - 1], uint32_t(next));
        }
    }
    if (defaults)
        fill_default_values(world, type, value, 0);
}

} // namespace

void per_dec_value_known_lean(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts) {
    per_dec_parts parts(world);
    decode_known_part(world, parts, type, facts);
}

void per_dec_value_known_bare(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts) {
    per_dec_bare_parts parts(world);
    decode_known_part(world, parts, type, facts);
}

// A decode that finds per_dec_lean_possible (nothing traced, no positions, no relations, no
// strict rules) goes on as per_dec_sequence_lean; any other, the full decoder.
void per_dec_sequence(VyrGlobal* world, const ct_type_entry* type) {
    if (!per_dec_lean_possible(world)) {
        dec_sequence_full(world, type, -1);
        return;
    }
    per_dec_sequence_lean(world, type);
}

// A SET or SEQUENCE whose layout the type's record holds as a plain root run with a preamble of
// at most 64 bits: the extension bit, the preamble as one number and the plain loop; with the
// extension bit 1, or for any other type, the full decoder.
void per_dec_sequence_lean(VyrGlobal* world, const ct_type_entry* type) {
    const type_facts* facts = type_facts_of(world, type);
    if (!facts || !sequence_planned(facts)) {
        dec_sequence_full(world, type, -1);
        return;
    }
    dec_sequence_planned(world, type, facts);
}

namespace {
// per_dec_sequence_lean of a type whose record `facts` holds a plain root run (sequence_planned);
// with `framed` false for a decode without frames.
template <bool framed>
inline __attribute__((always_inline)) void dec_sequence_road(VyrGlobal* world, const ct_type_entry* type,
                                                             const type_facts* facts) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    const uint32_t n_root = facts->rootBits;
    uint64_t preamble = 0;
    uint64_t field = 0;
    if (!structure_extensible(type)) {
        if (n_root) preamble = per_dec_field_number(world, n_root) << (64 - n_root);
    } else if (n_root < 56 && per_dec_short_field_below(world, n_root + 1, uint64_t(1) << n_root, &field)) {
        // The extension bit 0 and the root preamble in one field (both are bit-fields in
        // either variant); the bit 1, or a field the short road cannot take, is read below.
        per_state(world).stateBits &= ~PER_STATE_AFTER_LENGTH;
        if (n_root) preamble = field << (64 - n_root);
    } else if (per_dec_bit(world, 0)) {
        dec_sequence_full(world, type, 1);
        return;
    } else if (n_root) {
        preamble = per_dec_field_number(world, n_root) << (64 - n_root);
    }
    // The layout was worked out over the world's table, which holds this type's fields.
    const ct_field_entry* fields = &world->controlTable->field_table[type->first_index];
    // Without frames the loop fills the defaults itself where fill_default_values would read the
    // same table.
    const bool defaults = !framed && (facts->sequenceBits & TYS_PLAIN_DEFAULTS) &&
                          (!world->typeTable || world->typeTable == world->controlTable);
    if (defaults)
        dec_plain_root_components<false, true, false, false, true>(world, type, fields, preamble_word{preamble},
                                                                   facts->rootEnd, value);
    else if (!framed && (facts->sequenceBits & TYS_PRESENCE_IN_ORDER))
        dec_plain_root_components<false, true, false, true>(world, type, fields, preamble_word{preamble},
                                                            facts->rootEnd, value);
    else if (!framed)
        dec_plain_root_components<false, true, false>(world, type, fields, preamble_word{preamble}, facts->rootEnd,
                                                      value);
    else if (facts->sequenceBits & TYS_NAMED_ROOT)
        dec_plain_root_components<true, true>(world, type, fields, preamble_word{preamble}, facts->rootEnd, value);
    else
        dec_plain_root_components<false, true>(world, type, fields, preamble_word{preamble}, facts->rootEnd, value);
    if ((facts->sequenceBits & TYS_DEFAULTS) && !defaults)
        fill_default_values(world, type, value, 0);
}

// Whether the leaf plan `plan` reads its field as a bit-field of its width in both variants:
// all but an INTEGER of 256 values or more (LEAF_OCTETS_ALIGNED, LEAF_INTEGER_LONG).
inline bool leaf_bit_field(uint32_t plan) {
    const uint32_t form = plan & LEAF_FORM_MASK;
    return form != LEAF_INTEGER_LONG && !(form == LEAF_INTEGER && (plan & LEAF_OCTETS_ALIGNED));
}

// Works out TYS_LEAF_RECORD into the record `facts` of the SET or SEQUENCE `type`, whose layout
// it holds (sequence_planned), from its components' leaf plans: a leaf record has components,
// all with a plan of a bit-field in both variants (leaf_bit_field). Left open (with
// TYS_LEAF_RECORD_ASK) while a component's leaf plan is not worked out yet (the first values of
// the type work them out); a type found no leaf record loses TYS_LEAF_RECORD_ASK.
[[gnu::noinline]] void leaf_record_worked_out(VyrGlobal* world, const ct_type_entry* type, type_facts* facts) {
    const type_facts* all = world->inner->typeFacts;      // the layout was worked out with them
    const ct_field_entry* fields = &world->controlTable->field_table[type->first_index];
    // A record of no components gains nothing on the run's road.
    bool record = facts->rootBits == 0 && facts->rootEnd > 0 && !(facts->sequenceBits & TYS_DEFAULTS) && all;
    for (uint32_t i = 0; record && i < facts->rootEnd; ++i) {
        const ct_field_entry* f = &fields[i];
        const type_facts& part = all[f->type_index];
        if (!(part.known & TYF_LEAF_WORKED)) return;
        record = !has_preamble_bit(f) && f->presence_bit < 0 && (part.known & TYF_LEAF_PLAN) &&
                 leaf_bit_field(part.leafPlan);
    }
    if (record)
        facts->sequenceBits |= TYS_LEAF_RECORD;
    else
        facts->sequenceBits &= uint8_t(~TYS_LEAF_RECORD_ASK);
}

// dec_sequence_bare past its test of the leaf record.
[[gnu::noinline]] void dec_sequence_unrecorded(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts) {
    dec_sequence_road<false>(world, type, facts);
}

// Stores the number `field` of a leaf whose plan `plan` (of a bit-field, leaf_bit_field) is
// in the record `facts` at `p`, as dec_leaf_at stores it.
inline __attribute__((always_inline)) void store_leaf_field(uint32_t plan, const type_facts* facts, uint32_t field,
                                                            unsigned char* p) {
    auto root = [&] {
        uint32_t word;
        std::memcpy(&word, facts->enumRoots + size_t(field) * 4, 4);
        return word;
    };
    switch (plan & LEAF_OP_MASK) {
    case LEAF_BOOLEAN: *p = uint8_t(field); break;
    case leaf_op(LEAF_INTEGER, 0): store_low<1>(p, facts->integerLower + field); break;
    case leaf_op(LEAF_INTEGER, 1): store_low<2>(p, facts->integerLower + field); break;
    case leaf_op(LEAF_INTEGER, 2): store_low<4>(p, facts->integerLower + field); break;
    case leaf_op(LEAF_INTEGER, 3): store_low<8>(p, facts->integerLower + field); break;
    case leaf_op(LEAF_ENUMERATED, 0): store_low<1>(p, root()); break;
    case leaf_op(LEAF_ENUMERATED, 1): store_low<2>(p, root()); break;
    case leaf_op(LEAF_ENUMERATED, 2): store_low<4>(p, root()); break;
    case leaf_op(LEAF_ENUMERATED, 3): store_low<8>(p, uint64_t(int64_t(int32_t(root())))); break;
    case leaf_op(LEAF_ENUMERATED | LEAF_UNSIGNED, 0): store_low<1>(p, root()); break;
    case leaf_op(LEAF_ENUMERATED | LEAF_UNSIGNED, 1): store_low<2>(p, root()); break;
    case leaf_op(LEAF_ENUMERATED | LEAF_UNSIGNED, 2): store_low<4>(p, root()); break;
    case leaf_op(LEAF_ENUMERATED | LEAF_UNSIGNED, 3): store_low<8>(p, uint64_t(root())); break;
    default: break;    // no leaf record holds another form
    }
}

// dec_sequence_bare of a leaf record (TYS_LEAF_RECORD) outside fragmented contents: the
// extension bit 0 of an extensible type, then each component's bit-field, stored as the plain
// root loop stores it; the window's place is held in locals over the run (the fields read at
// once from eight octets of the block where it has them, else as per_take_short_below reads
// them). Any other case (an extension bit 1, a number past a leaf's values, the end of the
// block, a fragmented content, no value) goes back to where the value began and to the plain
// root loop, which reads the leaves before it again the same way and says what is wrong.
[[gnu::noinline]] void dec_leaf_record(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts) {
    VyrCodecWindow& w = world->codecs.input;
    const uint32_t start_pos = w.pos, start_bit = w.bitPos;
    unsigned char* value = per_value_address(world);
    const bool cursor_road = !((world->internalFlags & IF_PER_FRAG_READING) && per_state(world).fragStack);
    uint32_t extension = 0;
    if (!value || !cursor_road || (structure_extensible(type) && !per_take_short_below(w, 1, 1, &extension))) {
        dec_sequence_unrecorded(world, type, facts);
        return;
    }
    const type_facts* all = world->inner->typeFacts;
    const ct_field_entry* fields = &world->controlTable->field_table[type->first_index];
    const ct_field_entry* const end = fields + facts->rootEnd;
    const unsigned char* const block = w.block;
    const uint32_t length = w.length;
    uint32_t pos = w.pos, used = w.bitPos;
    for (const ct_field_entry* f = fields; f != end; ++f) {
        const type_facts* own = all + f->type_index;
        const uint32_t plan = own->leafPlan;
        const uint32_t nbits = (plan >> LEAF_WIDTH_SHIFT) & LEAF_WIDTH_MASK;
        uint32_t field;
        if (uint64_t(pos) + 8 <= length) {
            uint64_t acc;
            std::memcpy(&acc, block + pos, 8);
            if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
                acc = __builtin_bswap64(acc);
            field = uint32_t((acc << used) >> (64 - nbits));
            if (field >= plan >> LEAF_RANGE_SHIFT) break;
            const uint32_t bits = used + nbits;
            pos += bits >> 3;
            used = bits & 7;
        } else {
            w.pos = pos;
            w.bitPos = used;
            if (!per_take_short_below(w, nbits, plan >> LEAF_RANGE_SHIFT, &field)) break;
            pos = w.pos;
            used = w.bitPos;
        }
        store_leaf_field(plan, own, field, value + f->offset);
        if (f + 1 == end) {
            w.pos = pos;
            w.bitPos = used;
            // What the leaf readers and the extension bit's reader leave behind (as the plain
            // loop's sync clears it).
            per_state(world).stateBits &= ~PER_STATE_AFTER_LENGTH;
            constexpr uint32_t POINTER_STATE =
                PER_CS_POINTER_VALUE | PER_CS_POINTER_BLOCK | PER_CS_POINTER_KEY | PER_CS_KEY_IN_PLACE;
            world->inner->perMemory.codecState &= ~POINTER_STATE;
            return;
        }
    }
    w.pos = start_pos;
    w.bitPos = start_bit;
    dec_sequence_unrecorded(world, type, facts);
}

// dec_sequence_bare of a type whose TYS_LEAF_RECORD is not yet worked out, which a record of
// the world's own works out first.
[[gnu::noinline]] void dec_sequence_bare_first(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts) {
    type_facts* own = type_facts_of(world, type);
    if (own == facts) leaf_record_worked_out(world, type, own);
    if (facts->sequenceBits & TYS_LEAF_RECORD)
        dec_leaf_record(world, type, facts);
    else
        dec_sequence_unrecorded(world, type, facts);
}

// With TYS_LEAF_RECORD_ASK the type is a leaf record or not yet known to be none: the one test
// that a SET or SEQUENCE known to be none pays.
void dec_sequence_bare(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts) {
    if (facts->sequenceBits & TYS_LEAF_RECORD_ASK) {
        if (facts->sequenceBits & TYS_LEAF_RECORD)
            dec_leaf_record(world, type, facts);
        else
            dec_sequence_bare_first(world, type, facts);
        return;
    }
    dec_sequence_road<false>(world, type, facts);
}

void dec_sequence_planned(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts) {
    if (world->internalFlags & IF_PER_DEC_NO_FRAMES)
        dec_sequence_bare(world, type, facts);
    else
        dec_sequence_road<true>(world, type, facts);
}
} // namespace

// --- CHOICE ----------------------------------------------------------------------------------

namespace {

// The alternative that a relay-safe table appends to an extensible CHOICE to hold an unknown
// extension alternative (0-based), or UINT32_MAX.
uint32_t unknown_alternative(VyrGlobal* world, const ct_type_entry* type) {
    if (!structure_extensible(type) || !relay_safe_table(world) || type->count == 0) return UINT32_MAX;
    uint32_t last = type->count - 1;
    const ct_field_entry* f = field_at(world, type, last);
    const char* name = field_name(world, f);
    if (name) return std::strcmp(name, "vyrUnknownAlt") == 0 ? last : UINT32_MAX;
    const ct_type_entry* holder = type_at(world, f->type_index);
    return holder->kind == K_SEQUENCE && holder->count >= 2 ? last : UINT32_MAX;
}

// The alternatives before the first extension alternative (the holder of an unknown
// alternative not counted), and the known alternatives in all.
uint32_t count_root_alternatives(VyrGlobal* world, const ct_type_entry* type, uint32_t* known) {
    uint32_t holder = unknown_alternative(world, type);
    *known = holder == UINT32_MAX ? type->count : holder;
    uint32_t n = 0;
    const ct_field_entry* fields = fields_of(world, type);     // *known is at most type->count
    while (n < *known && !(fields[n].field_flags & FF_EXTENSION)) ++n;
    return n;
}

// count_root_alternatives kept in the type's record `facts` (null: not kept).
[[gnu::noinline]] uint32_t root_alternatives_worked_out(VyrGlobal* world, const ct_type_entry* type, uint32_t* known,
                                                        type_facts* facts) {
    uint32_t roots = count_root_alternatives(world, type, known);
    if (facts) {
        facts->rootAlternatives = roots;
        facts->knownAlternatives = *known;
        facts->known |= TYF_CHOICE_ROOTS;
    }
    return roots;
}

// count_root_alternatives, worked out once per type into the world's record.
inline uint32_t root_alternatives(VyrGlobal* world, const ct_type_entry* type, uint32_t* known) {
    type_facts* facts = type_facts_of(world, type);
    if (!facts || !(facts->known & TYF_CHOICE_ROOTS)) return root_alternatives_worked_out(world, type, known, facts);
    *known = facts->knownAlternatives;
    return facts->rootAlternatives;
}

// Where the parts of the holder of an unknown alternative lie: {extension index, {length,
// octets}}.
struct alternative_layout {
    uint32_t index_offset, index_width;
    uint32_t data_offset, data_width, data_pointer;
};

alternative_layout alternative_layout_of(VyrGlobal* world, const ct_type_entry* holder) {
    const ct_field_entry* index_field = field_at(world, holder, 0);
    const ct_field_entry* data_field = field_at(world, holder, 1);
    const ct_type_entry* data = type_at(world, data_field->type_index);
    if (data->optional_count < data->aux_word) raise_row(world, ROW_CORRUPT_TABLE);
    return {index_field->offset, type_at(world, index_field->type_index)->aux_word, data_field->offset, data->aux_word,
            data_field->offset + data->optional_count};
}

// Under trace: the line of the octets of a kept unknown alternative, under the holder's item
// that the caller named, as the line of its octets' component.
void trace_kept_alternative(VyrGlobal* world, const ct_type_entry* holder, const unsigned char* octets,
                            uint64_t length) {
    if (!per_tracing(world)) return;
    world->inner->traceRecords.traceItemType = type_at(world, field_at(world, holder, 1)->type_index);
    per_trace_octets_line(world, octets, length);
}

// Writes the unknown extension alternative kept in the holder (alternative s, field entry f):
// bit 1, the kept extension index as a normally small number, the kept octets as an open type.
void enc_unknown_alternative(VyrGlobal* world, const ct_type_entry* type, const ct_field_entry* f, uint32_t s,
                             unsigned char* value) {
    const ct_type_entry* holder = type_at(world, f->type_index);
    const unsigned char* at = held_value(holder, value + type->optional_count);
    if (!at) raise_row(world, ROW_NULL_VALUE);
    alternative_layout l = alternative_layout_of(world, holder);
    uint64_t e = get_uint_sized(at + l.index_offset, l.index_width);
    uint64_t length = get_uint_sized(at + l.data_offset, l.data_width);
    auto* octets = static_cast<const unsigned char*>(load_pointer(at + l.data_pointer));
    if (length > 0 && !octets) raise_row(world, ROW_NULL_VALUE);
    put_bit(world, 1);
    per_enc_normally_small_number(world, e, 0);
    per_trace_item_line(world, TI_INDEX, int32_t(std::min<uint64_t>(e, INT32_MAX)), true, TRACE_NO_FRAGMENT);
    per_trace_deeper deeper(world);
    name_item(world, s, field_name(world, f));
    put_kept_octets(world, octets, length);
    trace_kept_alternative(world, holder, octets, length);
}

// Keeps an unknown extension alternative (extension index e) in the holder, the alternative
// after the known ones (0-based `holder_index`): the index and the open type's octets.
void dec_unknown_alternative(VyrGlobal* world, const ct_type_entry* type, uint32_t holder_index, uint64_t e,
                             unsigned char* value) {
    uint32_t s = holder_index + 1;
    store_uint_sized(world, value, type->aux_word, s, ROW_CHOICE_SELECTOR);
    const ct_field_entry* f = field_at(world, type, holder_index);
    name_item(world, s, field_name(world, f));
    const ct_type_entry* holder = type_at(world, f->type_index);
    alternative_layout l = alternative_layout_of(world, holder);
    unsigned char* at = value + type->optional_count;
    if (holder->type_flags & TF_POINTER)
        at_offset(world, type->optional_count, [&] { at = per_dec_get_block(world, nullptr, nullptr, holder->c_size, true, false); });
    if (!at) raise_row(world, ROW_NULL_VALUE);
    store_uint_sized(world, at + l.index_offset, l.index_width, e, ROW_CHOICE_SELECTOR);
    uint64_t length = 1;   // kept as an open type is
    unsigned char* octets = per_dec_open_type_octets(world, &length);
    store_uint_sized(world, at + l.data_offset, l.data_width, length, MSG_MISENCODED);
    store_pointer(at + l.data_pointer, octets);
    trace_kept_alternative(world, holder, octets, length);
}

} // namespace

void per_keep_unknown_alternative(VyrGlobal* world, const ct_type_entry* type, uint32_t holder_index, uint64_t e,
                                  unsigned char* value, per_open_octets_reader read, void* context) {
    uint32_t s = holder_index + 1;
    store_uint_sized(world, value, type->aux_word, s, ROW_CHOICE_SELECTOR);
    const ct_field_entry* f = field_at(world, type, holder_index);
    const ct_type_entry* holder = type_at(world, f->type_index);
    alternative_layout l = alternative_layout_of(world, holder);
    unsigned char* at = value + type->optional_count;
    if (holder->type_flags & TF_POINTER)
        at_offset(world, type->optional_count, [&] { at = per_dec_get_block(world, nullptr, nullptr, holder->c_size, true, false); });
    if (!at) raise_row(world, ROW_NULL_VALUE);
    store_uint_sized(world, at + l.index_offset, l.index_width, e, ROW_CHOICE_SELECTOR);
    uint64_t length = 1;   // kept as an open type is
    unsigned char* octets = read(world, &length, context);
    store_uint_sized(world, at + l.data_offset, l.data_width, length, MSG_MISENCODED);
    store_pointer(at + l.data_pointer, octets);
}

namespace {

void enc_sequence_layout(VyrGlobal* world, const ct_type_entry* type) { (void)layout_of(world, type); }

// The road of a SET or SEQUENCE held in place: planned when plan_plain_root's tests of the
// type pass (the layout worked out here when the record lacks it).
uint64_t sequence_road(VyrGlobal* world, const ct_type_entry* type, type_facts& facts) {
    uint64_t road = PER_ROAD_SEQUENCE;
    if (!(facts.known & TYF_SEQUENCE_LAYOUT))
        enc_sequence_layout(world, type);
    const control_table* table = world->controlTable;
    if (type->count == 0 || type->count > ROOT_ONLY_ROOM || !(facts.known & TYF_SEQUENCE_LAYOUT) ||
        !(facts.sequenceBits & TYS_PLAIN_ROOT) || facts.rootBits > 63 || !table->field_table)
        return road;
    const ct_field_entry* fields = &table->field_table[type->first_index];
    const uint32_t root_end = facts.rootEnd;
    uint64_t mandatory = 0;
    uint32_t optional = 0;
    bool sequential = true;
    for (uint32_t i = 0; i < root_end; ++i) {
        const ct_field_entry* f = &fields[i];
        if (!(f->field_flags & (FF_OPTIONAL | FF_DEFAULT))) {
            mandatory |= uint64_t(1) << i;
            continue;
        }
        sequential = sequential && f->presence_bit == int32_t(optional);
        ++optional;
    }
    if (optional != facts.rootBits)
        return road;
    const uint32_t width = type->aux_word;
    if (!optional || !(width == 1 || width == 2 || width == 4) || type->c_size < width || optional > 8 * width)
        sequential = false;
    // The fields after the run that plan_plain_root tests, when each is a bit of the mask.
    bool masked = (width == 1 || width == 2 || width == 4) && type->c_size >= width;
    uint32_t additions = 0;
    for (uint32_t i = root_end; masked && i < type->count; ++i) {
        const ct_field_entry* f = &fields[i];
        if (i != facts.unknownHolder && removed(f))
            continue;
        if (f->presence_bit < 0 || uint32_t(f->presence_bit) >= 8 * width)
            masked = false;
        else
            additions |= uint32_t(0x80000000u) >> f->presence_bit;
    }
    facts.perEncWord = mandatory;
    road |= PER_ROAD_PLANNED | uint64_t(optional) << PER_ROAD_WIDTH_SHIFT | uint64_t(root_end) << PER_ROAD_END_SHIFT;
    if (sequential || masked)
        road |= per_road_form(width, false) << PER_ROAD_FORM_SHIFT;
    if (sequential)
        road |= PER_ROAD_SEQUENTIAL;
    if (masked)
        road |= PER_ROAD_MASKED | uint64_t(additions) << PER_ROAD_TOP_SHIFT;
    if (type->count == 1 && root_end == 1 && !optional)
        road |= PER_ROAD_ALIAS;
    // Every field a mandatory root component: the plan of each value holds them all.
    if (!optional && type->count == root_end)
        road |= PER_ROAD_FLAT;
    if (structure_extensible(type))
        road |= PER_ROAD_EXTENSIBLE;
    return road;
}

// The road of a CHOICE held in place: planned when its root alternatives' index is one field
// of up to eight bits (enc_choice_run's tests of the type).
uint64_t choice_road(VyrGlobal* world, const ct_type_entry* type) {
    const uint64_t road = PER_ROAD_CHOICE;
    if (!world->controlTable->field_table)
        return road;
    uint32_t known = 0;
    const uint64_t roots = root_alternatives(world, type, &known);
    const bool extensible = structure_extensible(type);
    const uint64_t range = extensible ? roots : type->count;
    if (range - 1 >= 255)
        return road;
    // (One root alternative has no index of its own, X.691 23.4.)
    const uint64_t width = (range > 1 ? 64 - uint32_t(__builtin_clzll(range - 1)) : 0) + (extensible ? 1 : 0);
    if (width > 8)
        return road;
    uint64_t top = std::min<uint64_t>(type->count, known);
    if (extensible)
        top = std::min<uint64_t>(top, roots);
    // Up to the first alternative that the encoding leaves out or whose type lies outside the
    // table (such a value goes to per_enc_choice).
    const control_table* table = world->controlTable;
    for (uint64_t i = 0; i < top; ++i) {
        const ct_field_entry* f = &table->field_table[type->first_index + uint32_t(i)];
        if (removed(f) || f->type_index >= table->type_count) {
            top = i;
            break;
        }
    }
    return road | PER_ROAD_PLANNED | per_road_form(type->aux_word, true) << PER_ROAD_FORM_SHIFT |
           width << PER_ROAD_WIDTH_SHIFT | top << PER_ROAD_TOP_SHIFT;
}

uint64_t enc_road_worked_out(VyrGlobal* world, const ct_type_entry* type, type_facts& facts) {
    uint64_t road;
    if (type->type_flags & TF_POINTER) {
        road = PER_ROAD_GENERAL;
    } else if (type->kind == K_SEQUENCE || type->kind == K_SET) {
        road = sequence_road(world, type, facts);
    } else if (type->kind == K_CHOICE) {
        road = choice_road(world, type);
    } else {
        uint64_t lower = 0;
        bool final = true;
        road = per_leaf_road(type, facts, &lower, &final);
        if (!final)
            return PER_ROAD_LEAF;
        facts.perEncWord = lower;
    }
    facts.perEncRoad = road;
    return road;
}

} // namespace

void per_enc_choice(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    int64_t s = get_int_sized(value, type->aux_word);
    if (s < 1 || s > int64_t(type->count)) per_raise_number(world, ROW_CHOICE_SELECTOR, s);
    const ct_field_entry* f = field_at(world, type, uint32_t(s - 1));
    if (removed(f)) per_raise_number(world, ROW_CHOICE_SELECTOR, s);
    uint32_t known = 0;
    uint32_t n_root = root_alternatives(world, type, &known);
    if (uint32_t(s) > known) {
        enc_unknown_alternative(world, type, f, uint32_t(s), value);
        return;
    }
    const ct_type_entry* alternative = type_at(world, f->type_index);
    if (structure_extensible(type) && uint32_t(s) > n_root) {
        // An extension alternative: bit 1, its index among the extension alternatives as a
        // normally small number, the alternative as an open type.
        put_bit(world, 1);
        per_enc_normally_small_number(world, uint64_t(s) - 1 - n_root, 0);
        per_trace_item_line(world, TI_INDEX, int32_t(s - 1 - int64_t(n_root)), true, TRACE_NO_FRAGMENT);
        per_trace_deeper deeper(world);
        name_enc_field(world, uint32_t(s), f);
        at_offset(world, type->optional_count,
                  [&] { put_wrapped(world, [&] { per_enc_value(world, alternative); }); });
        return;
    }
    uint64_t range = structure_extensible(type) ? n_root : type->count;
    uint32_t index_width = range - 2 < 254 ? 64 - uint32_t(__builtin_clzll(range - 1)) : 0;
    if (index_width && index_width + (structure_extensible(type) ? 1 : 0) <= 8) {
        // The index of 2-255 alternatives after the extension bit 0 of an extensible type: one
        // field of up to eight bits.
        per_put_low_bits(world, uint32_t(s - 1), index_width + (structure_extensible(type) ? 1 : 0));
    } else {
        if (structure_extensible(type)) put_bit(world, 0);
        per_enc_constrained_whole_number(world, s - 1, 1, 0, int64_t(range) - 1, 0);
    }
    if (!per_tracing(world)) {
        // No trace lines: the alternative at its offset.
        name_enc_field(world, uint32_t(s), f);
        uint32_t saved = world->perValue.offset;
        world->perValue.offset = saved + type->optional_count;
        enc_part(world, alternative);
        world->perValue.offset = saved;
        return;
    }
    per_trace_item_line(world, TI_INDEX, int32_t(s - 1), (structure_extensible(type) ? n_root : type->count) > 1,
                        TRACE_NO_FRAGMENT);
    per_trace_deeper deeper(world);
    name_enc_field(world, uint32_t(s), f);
    at_offset(world, type->optional_count, [&] { enc_part(world, alternative); });
}

uint32_t per_choice_alternatives(VyrGlobal* world, const ct_type_entry* type, uint32_t* known) {
    return root_alternatives(world, type, known);
}

namespace {

// per_dec_choice for any value: `known_ext` is the extension bit that the caller read already
// (0 or 1), or -1 when nothing has been read.
[[gnu::noinline]] void dec_choice_full(VyrGlobal* world, const ct_type_entry* type, int known_ext) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    uint32_t known = 0;
    uint32_t n_root = root_alternatives(world, type, &known);
    uint32_t n_ext = known - n_root;
    int ext = known_ext >= 0 ? known_ext : structure_extensible(type) ? per_dec_bit(world, 0) : 0;
    bool positions = per_pos_possible(world);
    if (positions && structure_extensible(type)) per_pos_leading(world, 1);
    // The index is a leading piece of the CHOICE's record too.
    uint64_t index_from = positions ? per_pos_bit_position(world) : 0;
    int64_t s = 0;
    if (!ext) {
        uint32_t range = structure_extensible(type) ? n_root : type->count;
        if (range == 0) per_raise_number(world, ROW_CHOICE_SELECTOR, 0);
        int64_t i = 0;
        per_dec_constrained_whole_number(world, &i, range, 0, 0, 0);
        // An index of 256 alternatives or more is octet-aligned in ALIGNED; the padding bits
        // are recorded as such.
        uint64_t padding = per_is_aligned(world) && range >= 256 ? (8 - index_from % 8) % 8 : 0;
        if (positions) per_pos_leading(world, uint32_t(per_pos_bit_position(world) - index_from - padding));
        s = i + 1;
        // A field of more bits than the range needs can hold an index beyond it, which names no
        // root alternative (an extension alternative comes only behind the bit 1).
        if (s > int64_t(range)) per_raise_number(world, ROW_CHOICE_SELECTOR, s);
    } else {
        uint64_t e = 0;
        per_dec_normally_small_number(world, &e, 0);
        // Its first bit is recorded by the reader; a small index has six more.
        if (positions && per_pos_bit_position(world) - index_from == 7) per_pos_leading(world, 6);
        if (e >= n_ext) {
            per_mark_unproved(world);
            // The line of an alternative of a later version shows its index too.
            per_trace_item_line(world, TI_INDEX, int32_t(std::min<uint64_t>(e, INT32_MAX)), true, TRACE_NO_FRAGMENT);
        }
        if (e >= n_ext && known < type->count) {
            // An alternative of a later version, kept for relaying.
            per_trace_deeper deeper(world);
            dec_unknown_alternative(world, type, known, e, value);
            return;
        }
        if (e >= n_ext) {
            // An alternative of a later version: its open type is skipped, no alternative stays.
            skip_open_type(world);
            store_uint_sized(world, value, type->aux_word, 0, ROW_CHOICE_SELECTOR);
            return;
        }
        s = int64_t(e) + n_root + 1;
    }
    if (s < 1 || s > int64_t(known)) per_raise_number(world, ROW_CHOICE_SELECTOR, s);
    store_uint_sized(world, value, type->aux_word, uint64_t(s), ROW_CHOICE_SELECTOR);
    const ct_field_entry* f = field_at(world, type, uint32_t(s - 1));
    per_trace_item_line(world, TI_INDEX, int32_t(ext ? s - 1 - int64_t(n_root) : s - 1), true, TRACE_NO_FRAGMENT);
    per_trace_deeper deeper(world);
    name_item(world, uint32_t(s), field_name(world, f));
    if (removed(f)) raise_row(world, ROW_REMOVED_FIELD);
    const ct_type_entry* alternative = type_at(world, f->type_index);
    // The alternative's record begins with its value, inside the wrapper of an extension.
    auto decode_alternative = [&] {
        if (per_dec_lean_possible(world)) {
            per_dec_value_lean(world, alternative);
            return;
        }
        if (per_pos_possible(world)) per_pos_new_component(world, uint32_t(s));
        per_dec_value(world, alternative);
    };
    at_offset(world, type->optional_count, [&] {
        if (ext)
            in_open_type(world, decode_alternative);
        else
            decode_alternative();
        if (f->field_flags & FF_RELATION_KEY) per_relation_key(world, type, uint32_t(s - 1));    // keys only
    });
}

} // namespace

// A decode that finds per_dec_lean_possible (nothing traced, no positions, relation keys not
// recorded, no strict rules) goes on as per_dec_choice_lean; any other, the full decoder.
void per_dec_choice(VyrGlobal* world, const ct_type_entry* type) {
    if (!per_dec_lean_possible(world)) {
        dec_choice_full(world, type, -1);
        return;
    }
    per_dec_choice_lean(world, type);
}

// A CHOICE whose alternatives the type's record holds: a root alternative's index, its tests
// and the alternative; an extension bit 1, and any other type, go to the full decoder.
void per_dec_choice_lean(VyrGlobal* world, const ct_type_entry* type) {
    const type_facts* facts = type_facts_of(world, type);
    if (!facts || (facts->known & TYF_CHOICE_ROOTS) == 0) {
        dec_choice_full(world, type, -1);
        return;
    }
    dec_choice_planned(world, type, facts);
}

namespace {
// per_dec_choice_lean of a type whose record `facts` holds its alternatives (TYF_CHOICE_ROOTS);
// with `framed` false for a decode without frames (IF_PER_DEC_NO_FRAMES).
template <bool framed>
inline __attribute__((always_inline)) void dec_choice_road(VyrGlobal* world, const ct_type_entry* type,
                                                           const type_facts* facts) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    const bool extensible = structure_extensible(type);
    const uint32_t range = extensible ? facts->rootAlternatives : type->count;
    int64_t i = 0;
    uint64_t field = 0;
    if (extensible && range - 1 < 255 &&
        per_dec_short_field_below(world, (range > 1 ? 65 - uint32_t(__builtin_clzll(range - 1)) : 1), range,
                                  &field)) {
        // The extension bit 0 and the index of 1-255 root alternatives (a bit-field in either
        // variant) in one field whose number is below the range; the bit 1, an index beyond
        // the roots or a field the short road cannot take is read below.
        per_state(world).stateBits &= ~PER_STATE_AFTER_LENGTH;
        i = int64_t(field);
    } else {
        if (extensible && per_dec_bit(world, 0)) {
            dec_choice_full(world, type, 1);
            return;
        }
        if (range == 0) per_raise_number(world, ROW_CHOICE_SELECTOR, 0);
        // One alternative: no index bits at all.
        if (range > 1) per_dec_constrained_whole_number(world, &i, range, 0, 0, 0);
    }
    const int64_t s = i + 1;
    // An index beyond the root alternatives names none (see dec_choice_full); the root
    // alternatives are never more than the known ones (the holder of an unknown alternative
    // comes after the extension alternatives, and only an extensible type has one).
    if (s < 1 || s > int64_t(range)) per_raise_number(world, ROW_CHOICE_SELECTOR, s);
    store_uint_sized(world, value, type->aux_word, uint64_t(s), ROW_CHOICE_SELECTOR);
    // s is at most knownAlternatives, itself at most type->count: the field is the type's own.
    const control_table* table = world->controlTable;
    const ct_field_entry* f = &table->field_table[type->first_index + uint32_t(s - 1)];
    if (error_context_node* node = world->contextChain;
        framed && node && !(world->internalFlags & IF_PER_DEC_NO_FRAMES)) {
        node->number = intptr_t(s);
        node->name = (f->field_flags & FF_NAME_FIRST) && table->aux_table
                         ? reinterpret_cast<const char*>(table->aux_table[f->aux_index])
                         : nullptr;
    }
    if (removed(f)) raise_row(world, ROW_REMOVED_FIELD);
    if (f->type_index >= table->type_count) raise_row(world, ROW_CORRUPT_TABLE);
    const uint32_t saved = world->perValue.offset;
    world->perValue.offset = saved + type->optional_count;
    const ct_type_entry* alternative = &table->type_table[f->type_index];
    // The records are the world's (the CHOICE's own is one of them).
    std::conditional_t<framed, per_dec_parts, per_dec_bare_parts> parts(world);
    decode_known_part(world, parts, alternative, world->inner->typeFacts + f->type_index);
    world->perValue.offset = saved;
}

void dec_choice_bare(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts) {
    dec_choice_road<false>(world, type, facts);
}

void dec_choice_planned(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts) {
    if (world->internalFlags & IF_PER_DEC_NO_FRAMES)
        dec_choice_bare(world, type, facts);
    else
        dec_choice_road<true>(world, type, facts);
}
} // namespace

// --- SET OF and SEQUENCE OF ------------------------------------------------------------------

namespace {

bool array_inline(const ct_type_entry* type) {
    return type->kind == K_SET_OF_INLINE || type->kind == K_SEQUENCE_OF_INLINE;
}

// The size bounds of a list type and whether its size constraint is extensible.
void list_bounds(VyrGlobal* world, const ct_type_entry* type, uint64_t* lb, uint64_t* ub, bool* ext) {
    *lb = 0;
    *ub = PER_NO_UPPER_BOUND;
    *ext = false;
    if (!(type->type_flags & TF_BOUND_ENTRY)) return;
    per_size_bounds(world, type, lb, ub);
    *ext = per_size_extensible(world, type);
}

uint32_t element_size(VyrGlobal* world, const ct_type_entry* type) {
    return type->count ? type->count : type_at(world, type->first_index)->c_size;
}

// The trace lines of a list's count (one per fragment of a fragmented count). Each shows the
// list's own item, which the element lines between them replace.
class list_trace {
public:
    explicit list_trace(VyrGlobal* world) : world_(world), on_(per_tracing(world)) {
        if (!on_) return;
        trace_get_item(world, &name_, &number_, &hidden_);
        type_ = world->inner->traceRecords.traceItemType;
    }
    void line(uint64_t count, bool encoded, int32_t fragment) {
        if (!on_) return;
        trace_set_item(world_, name_, number_, hidden_);
        world_->inner->traceRecords.traceItemType = type_;
        per_trace_item_line(world_, TI_COUNT, int32_t(std::min<uint64_t>(count, INT32_MAX)), encoded, fragment);
    }

private:
    VyrGlobal* world_;
    bool on_;
    const char* name_ = nullptr;
    int32_t number_ = 0;
    int32_t hidden_ = 0;
    const ct_type_entry* type_ = nullptr;
};

// Writes the count and every element; `element(k)` gives the address of element k.
template <typename F>
void enc_elements(VyrGlobal* world, const ct_type_entry* type, uint64_t n, F element) {
    uint64_t lb, ub;
    bool ext;
    list_bounds(world, type, &lb, &ub, &ext);
    if (type->type_flags & TF_BOUND_ENTRY) {
        bool outside = n < lb || n > ub;
        if (!ext && outside) per_raise_number(world, ROW_SIZE, int64_t(n));
        if (ext) {
            int bit = outside && per_visible_constraint(world, type, n) == 0 ? 1 : 0;
            put_bit(world, bit);
            if (bit) {
                lb = 0;
                ub = PER_NO_UPPER_BOUND;
            }
        }
    }
    const ct_type_entry* element_type = type_at(world, type->first_index);
    list_trace trace(world);
    // Without frames or a trace, elements held in place go straight to their kind's encoder.
    const per_kind_fn direct =
        !enc_names(world) && !per_tracing(world) && !(element_type->type_flags & TF_POINTER) &&
                element_type->kind < CT_KIND_COUNT
            ? per_encoder_direct[element_type->kind]
            : nullptr;
    // Elements that are SETs, SEQUENCEs or CHOICEs whose record lets them be written on the
    // short roads share one run of bits (a declined element goes to its encoder after it).
    const uint32_t element_kind = element_type->kind;
    type_facts* records = direct && world->inner ? world->inner->typeFacts : nullptr;
    const bool structured = records && (element_kind == K_SEQUENCE || element_kind == K_SET || element_kind == K_CHOICE);
    auto put_range = [&](uint64_t first, uint64_t count) {
        if (structured) {
            VyrPerValueFields saved = world->perValue;
            type_facts& record = records[type->first_index];
            per_bit_run run;
            for (uint64_t k = first; k < first + count; ++k) {
                world->perValue.base = element(k);
                world->perValue.offset = 0;
                if (element_kind == K_CHOICE ? enc_choice_run(world, element_type, record, 0, run)
                                             : enc_sequence_run(world, element_type, record, 0, run))
                    continue;
                run.flush(world);
                world->perValue.offset = 0;
                direct(world, element_type);
            }
            run.flush(world);
            world->perValue.base = saved.base;
            world->perValue.offset = saved.offset;
            return;
        }
        if (direct) {
            VyrPerValueFields saved = world->perValue;
            for (uint64_t k = first; k < first + count; ++k) {
                world->perValue.base = element(k);
                world->perValue.offset = 0;
                direct(world, element_type);
            }
            world->perValue.base = saved.base;
            world->perValue.offset = saved.offset;
            return;
        }
        per_trace_deeper deeper(world);
        for (uint64_t k = first; k < first + count; ++k) {
            name_enc_element(world, k + 1);
            at_address(world, element(k), [&] { enc_part(world, element_type); });
        }
    };
    if (ub == 0) {
        trace.line(0, false, TRACE_NO_FRAGMENT);
        return;
    }
    if (lb == ub && ub < 65536) {
        trace.line(n, false, TRACE_NO_FRAGMENT);
        put_range(0, n);
        return;
    }
    bool bounded = ub < 65536;
    bool fragmented = !bounded && n >= PER_FRAGMENT_UNIT;
    int32_t part = 0;
    uint64_t done = 0;
    for (;;) {
        uint64_t rest = n - done;
        uint32_t units = bounded ? per_enc_length(world, int32_t(rest), int64_t(lb), int64_t(ub))
                                 : per_enc_length(world, int32_t(std::min<uint64_t>(rest, INT32_MAX)), 1, 0);
        trace.line(units, true, fragmented ? ++part : TRACE_NO_FRAGMENT);
        put_range(done, units);
        done += units;
        if (bounded || units == rest) {
            // A whole multiple of 16K ends with a zero length.
            if (!bounded && units >= PER_FRAGMENT_UNIT && rest == units) {
                per_enc_length(world, 0, 1, 0);
                trace.line(0, true, ++part);
            }
            return;
        }
    }
}

// The number of elements a list keeps on decoding: its truncation count (VYR.Truncate), or
// all of them.
uint64_t kept_elements(VyrGlobal* world, const ct_type_entry* type) {
    return truncation_count(world, type);
}

// Decodes element k of a truncated list that the list drops: into scratch storage, given up
// after (a list inside a dropped element is dropped within the same scratch storage). Its
// bits are in the encoding, so it gets a position record as a kept element has.
// Whether element `number` (1-based) of the list being decoded gets a record: not when the
// position context's element-record limit has been reached, and then the list's record (the
// current one between elements) counts it.
bool element_recorded(VyrGlobal* world, uint64_t number) {
    if (position_element_recorded(position_context_of(world), number))
        return true;
    if (VyrPositionRecord* list = per_pos_current(world))
        ++list->omitted;
    return false;
}

void dec_dropped_element(VyrGlobal* world, per_pos_elements* records, uint64_t k, const ct_type_entry* element_type,
                         uint32_t size) {
    name_item(world, uint32_t(k + 1), nullptr);
    per_pos_element_begin(world, records, uint32_t(k + 1));
    per_mark_unproved(world);
    bool outer = world->inner->perMemory.scratchMode != 0;
    if (!outer) per_dec_scratch_begin(world);
    auto* scratch = static_cast<unsigned char*>(get_scratch_buffer(world, size));
    at_address(world, scratch, [&] { per_dec_value(world, element_type); });
    if (!outer) per_dec_scratch_end(world);
    per_pos_element_end(world, records);
}

// Reads the count fragment by fragment; `take(first, count)` reads elements [first, first +
// count). Returns the total. The elements kept (the first `keep`) are checked against
// `capacity` before any element beyond it is read.
template <typename F>
uint64_t dec_elements(VyrGlobal* world, const ct_type_entry* type, uint64_t capacity, uint64_t keep, F take) {
    uint64_t lb, ub;
    bool ext;
    list_bounds(world, type, &lb, &ub, &ext);
    int bit = 0;
    if (ext) {
        bit = per_dec_bit(world, 0);
        per_pos_leading(world, 1);
        if (bit) {
            lb = 0;
            ub = PER_NO_UPPER_BOUND;
        }
    }
    auto check = [&](uint64_t total) {
        if (std::min(total, keep) > capacity) per_raise_number(world, ROW_SIZE, int64_t(total));
        if ((type->type_flags & TF_BOUND_ENTRY) && !bit && total > ub) per_raise_number(world, ROW_SIZE, int64_t(total));
    };
    list_trace trace(world);
    // The elements' lines are one level below the count's.
    auto take_deeper = [&](uint64_t first, uint64_t count) {
        per_trace_deeper deeper(world);
        take(first, count);
    };
    if (ub == 0) {
        trace.line(0, false, TRACE_NO_FRAGMENT);
        return 0;
    }
    if (lb == ub && ub < 65536) {
        check(lb);
        trace.line(lb, false, TRACE_NO_FRAGMENT);
        take_deeper(0, lb);
        return lb;
    }
    bool bounded = ub < 65536;
    uint64_t total = 0;
    uint32_t previous = 0;
    bool first = true;
    int32_t part = 0;
    for (;;) {
        uint32_t count = 0;
        uint16_t kind = PER_LENGTH_COMPLETE;
        if (bounded)
            per_dec_length(world, &count, uint32_t(lb), uint32_t(ub), &kind);
        else
            per_dec_length(world, &count, 1, 0, &kind);
        if (kind == PER_LENGTH_FRAGMENT) per_mark_unproved(world);
        if (!first && kind == PER_LENGTH_FRAGMENT && previous < PER_FRAGMENT_MAX_STEPS * PER_FRAGMENT_UNIT &&
            strict_decoding(world))
            raise_row(world, 255);
        check(total + count);
        bool fragmented = !first || kind == PER_LENGTH_FRAGMENT;
        trace.line(count, true, fragmented ? ++part : TRACE_NO_FRAGMENT);
        take_deeper(total, count);
        total += count;
        if (kind != PER_LENGTH_FRAGMENT) break;
        previous = count;
        first = false;
    }
    if (!bit && (type->type_flags & TF_BOUND_ENTRY) && total < lb) per_raise_number(world, ROW_SIZE, int64_t(total));
    if (bit || total < lb || total > ub) per_mark_unproved(world);
    // Under strict decoding the extension bit must say whether the count lies in the root.
    if (ext && strict_decoding(world) && bit == (per_visible_constraint(world, type, total) != 0 ? 1 : 0))
        per_raise_number(world, ROW_SIZE, int64_t(total));
    return total;
}

} // namespace

void per_enc_array(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    uint64_t n = get_uint_sized(value, type->aux_word);
    uint32_t size = element_size(world, type);
    unsigned char* array;
    if (array_inline(type)) {
        if (n > type->upper_bound) per_raise_number(world, ROW_SIZE, int64_t(n));
        array = value + type->optional_count;
    } else {
        array = static_cast<unsigned char*>(load_pointer(value + type->optional_count));
        if (n > 0 && !array) raise_row(world, ROW_NULL_VALUE);
    }
    enc_elements(world, type, n, [&](uint64_t k) { return array + k * size; });
}

void per_dec_array(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    uint32_t size = element_size(world, type);
    const ct_type_entry* element_type = type_at(world, type->first_index);
    bool in_place = array_inline(type);
    // An inline array held through a pointer (a storage form that a directive chose for a
    // component or PDU) lives in a block of its own, of the type's full size; the slot keeps
    // the block's pointer, as the encoder, the checker and the other decoders expect.
    if (in_place && (type->type_flags & TF_POINTER))
        value = per_dec_get_block(world, nullptr, nullptr, type->c_size, true, false);
    uint64_t capacity = in_place ? type->upper_bound : UINT32_MAX;
    unsigned char* array = in_place ? value + type->optional_count : nullptr;
    uint64_t room = in_place ? capacity : 0;
    per_pos_elements records;   // the elements' position records (kept only while positions are)
    const bool positions = per_pos_possible(world);
    const bool lean = per_dec_lean_possible(world);
    const bool named = !(world->internalFlags & IF_PER_DEC_NO_FRAMES);
    // The element type's record (type_at found its index in the world's table).
    const type_facts* element_facts = world->inner->typeFacts ? world->inner->typeFacts + type->first_index : nullptr;
    per_dec_parts parts(world);
    uint64_t keep = kept_elements(world, type);
    uint64_t total = dec_elements(world, type, capacity, keep, [&](uint64_t first, uint64_t count) {
        for (uint64_t k = first; k < first + count; ++k) {
            if (k >= keep) {
                dec_dropped_element(world, &records, k, element_type, size);
                continue;
            }
            if (k >= room) {
                // The array grows as elements arrive, never ahead of the input.
                uint64_t grown = std::max<uint64_t>(FIRST_ARRAY_ROOM, room * 2);
                if (grown * size > UINT32_MAX) per_raise_number(world, ROW_SIZE, int64_t(k + 1));
                unsigned char* block = per_dec_get_block(world, nullptr, nullptr, uint32_t(grown * size), true, true);
                if (array && block && array != block) {
                    std::memcpy(block, array, room * size);
                    // Open types waiting for keys later in the input point into the old block.
                    relation_block_moved(world, array, size_t(room * size), block);
                    // The superseded block is no longer reachable from the value: a block of
                    // the value's own memory goes now (scratch blocks stay until scratch mode
                    // ends; plain blocks and a caller's manager keep their own rules).
                    const VyrPerValueMemory& memory = world->inner->perMemory;
                    if (!in_place || array != value + type->optional_count) {
                        if (mm_is_own(world) && !memory.scratchMode && !(memory.codecState & PER_CS_PLAIN_BLOCKS))
                            mm_free_superseded_piece(world, array);
                    }
                }
                array = block;
                room = grown;
                store_pointer(value + type->optional_count, array);
            }
            if (!positions) {
                // No records: the element named (unless the decode goes without frames) and read.
                if (named) name_item(world, uint32_t(k + 1), nullptr);
                at_address(world, array + k * size, [&] {
                    if (!lean)
                        per_dec_value(world, element_type);
                    else if (element_facts)
                        decode_known_part(world, parts, element_type, element_facts);
                    else
                        parts.decode(world, element_type);
                });
                continue;
            }
            name_item(world, uint32_t(k + 1), nullptr);
            bool recorded = element_recorded(world, k + 1);
            position_context_aside aside(recorded ? nullptr : world);
            if (recorded) per_pos_element_begin(world, &records, uint32_t(k + 1));
            at_address(world, array + k * size, [&] {
                if (lean)
                    parts.decode(world, element_type);
                else
                    per_dec_value(world, element_type);
            });
            if (recorded) per_pos_element_end(world, &records);
        }
    });
    store_uint_sized(world, value, type->aux_word, std::min(total, keep), ROW_SIZE);
}

void per_enc_list(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    uint64_t n = 0;
    for (auto* node = static_cast<unsigned char*>(load_pointer(value)); node;
         node = static_cast<unsigned char*>(load_pointer(node)))
        ++n;
    auto* node = static_cast<unsigned char*>(load_pointer(value));
    uint64_t at = 0;
    enc_elements(world, type, n, [&](uint64_t k) {
        while (at < k) {
            node = static_cast<unsigned char*>(load_pointer(node));
            ++at;
        }
        return node + type->optional_count;
    });
}

namespace {
// The count of a list of type `type` on the short road of dec_list_bare, into *count: a size
// constraint whose bounds and extension marker the type's record holds, of one size or of 2 to
// 255 sizes below 64K (a bit-field of the offset from the lower bound in either variant, as
// per_dec_length reads it), with the extension bit 0 of an extensible constraint read in one
// field with it; the state of a length just read left as per_dec_bit and per_dec_length leave
// it. False, with nothing taken, for any other constraint, an extension bit 1, an offset past
// the sizes, a field past the block or a fragmented content: dec_elements then reads the count.
inline __attribute__((always_inline)) bool dec_short_count(VyrGlobal* world, const ct_type_entry* type,
                                                           uint64_t* count) {
    if (!(type->type_flags & TF_BOUND_ENTRY))
        return false;
    const type_facts* facts = type_facts_of(world, type);
    constexpr uint32_t NEEDED = TYF_PER_SIZE_BOUNDS | TYF_SIZE_MARKER;
    if (!facts || (facts->known & NEEDED) != NEEDED)
        return false;
    const uint64_t lb = facts->sizeLower, ub = facts->sizeUpper;
    if (ub >= 65536 || lb > ub || ub - lb > 254)
        return false;
    const uint64_t range = ub - lb + 1;
    const uint32_t ext = facts->sizeExtensible ? 1 : 0;
    const uint32_t width = (range > 1 ? 64 - uint32_t(__builtin_clzll(range - 1)) : 0) + ext;
    uint64_t field = 0;
    if (width && !per_dec_short_field_below(world, width, range, &field))
        return false;
    if (range > 1)
        per_state(world).stateBits |= PER_STATE_AFTER_LENGTH;
    else if (ext)
        per_state(world).stateBits &= ~PER_STATE_AFTER_LENGTH;
    *count = lb + field;
    return true;
}

// A new node of `node_size` octets for the next element of a list, linked behind `last` (or,
// for the first, from the list's first pointer at `value`), and with `predecessor_links` its
// back pointer set to `last`; `last` becomes the node, which is returned (null when the block
// could not be had). Inlined into each element loop, which keeps `last` in a register.
inline __attribute__((always_inline)) unsigned char* link_new_node(VyrGlobal* world, unsigned char* value,
                                                                   unsigned char*& last, uint32_t node_size,
                                                                   bool predecessor_links) {
    unsigned char* node = per_dec_get_block(world, nullptr, nullptr, node_size, true, true);
    store_pointer(last ? last : value, node);
    if (predecessor_links && node) store_pointer(node + offsetof(VyrDListNode, prev), last);
    last = node;
    return node;
}

// The `count` elements of a list whose count dec_short_count has read, as dec_list_bare takes
// them (each node linked behind the one before, `value` the list's first pointer), into nodes
// of `node_size` octets; the last node, null for none. Out of line: its loop keeps its own
// registers.
[[gnu::noinline]] unsigned char* dec_counted_elements(VyrGlobal* world, const ct_type_entry* type,
                                                      unsigned char* value, const ct_type_entry* element_type,
                                                      const type_facts* element_facts, uint32_t node_size,
                                                      uint64_t count, bool predecessor_links) {
    unsigned char* last = nullptr;
    per_dec_bare_parts bare(world);
    // What dec_elements does around the elements of a count it has read, bar the trace.
    per_trace_deeper deeper(world);
    for (uint64_t k = 0; k < count; ++k) {
        unsigned char* node = link_new_node(world, value, last, node_size, predecessor_links);
        at_address(world, node + type->optional_count,
                   [&] { decode_known_part(world, bare, element_type, element_facts); });
    }
    return last;
}

// per_dec_list on the lean road without records in a decode without frames, the element type's
// record at hand: nothing named, each element's node linked and its value read as
// decode_known_part takes it, its parts without a frame. A list that keeps all its elements
// has its count read by dec_short_count where it can.
inline __attribute__((always_inline)) void dec_list_bare(VyrGlobal* world, const ct_type_entry* type, unsigned char* value,
                                     const ct_type_entry* element_type, const type_facts* element_facts,
                                     bool predecessor_links, bool list_head) {
    const uint32_t size = element_size(world, type);
    const uint32_t node_size = type->optional_count + size;
    unsigned char* last = nullptr;
    per_dec_bare_parts bare(world);
    store_pointer(value, nullptr);
    const uint64_t keep = kept_elements(world, type);
    uint64_t total = 0;
    if (keep == NO_TRUNCATION && dec_short_count(world, type, &total)) {
        last = dec_counted_elements(world, type, value, element_type, element_facts, node_size, total,
                                    predecessor_links);
    } else {
        total = dec_elements(world, type, UINT32_MAX, keep, [&](uint64_t first, uint64_t count) {
            for (uint64_t k = first; k < first + count; ++k) {
                if (k >= keep) {
                    per_pos_elements records;    // none kept: no positions on this road
                    dec_dropped_element(world, &records, k, element_type, size);
                    continue;
                }
                unsigned char* node = link_new_node(world, value, last, node_size, predecessor_links);
                at_address(world, node + type->optional_count,
                           [&] { decode_known_part(world, bare, element_type, element_facts); });
            }
        });
    }
    if (list_head) {
        auto* head = reinterpret_cast<VyrListHeader*>(value);
        head->last = last;
        head->count = int32_t(std::min(total, keep));
    }
}
} // namespace

namespace {
// per_dec_list past its road without frames (out of line, so that per_dec_list saves no
// registers for it).
[[gnu::noinline]] void dec_list_general(VyrGlobal* world, const ct_type_entry* type, bool predecessor_links,
                                        bool list_head);
} // namespace

void per_dec_list(VyrGlobal* world, const ct_type_entry* type, bool predecessor_links, bool list_head) {
    if (!per_pos_possible(world) && per_dec_lean_possible(world) && (world->internalFlags & IF_PER_DEC_NO_FRAMES) &&
        world->inner->typeFacts) {
        unsigned char* value = per_value_address(world);
        if (!value) raise_row(world, ROW_NULL_VALUE);
        const ct_type_entry* element_type = type_at(world, type->first_index);
        // The element type's record (type_at found its index in the world's table).
        dec_list_bare(world, type, value, element_type, world->inner->typeFacts + type->first_index,
                      predecessor_links, list_head);
        return;
    }
    dec_list_general(world, type, predecessor_links, list_head);
}

namespace {
void dec_list_general(VyrGlobal* world, const ct_type_entry* type, bool predecessor_links, bool list_head) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    uint32_t size = element_size(world, type);
    const ct_type_entry* element_type = type_at(world, type->first_index);
    uint32_t node_size = type->optional_count + size;
    unsigned char* last = nullptr;
    per_pos_elements records;   // the elements' position records (kept only while positions are)
    const bool positions = per_pos_possible(world);
    const bool lean = per_dec_lean_possible(world);
    const bool named = !(world->internalFlags & IF_PER_DEC_NO_FRAMES);
    // The element type's record (type_at found its index in the world's table).
    const type_facts* element_facts = world->inner->typeFacts ? world->inner->typeFacts + type->first_index : nullptr;
    per_dec_parts parts(world);
    store_pointer(value, nullptr);
    uint64_t keep = kept_elements(world, type);
    uint64_t total;
    if (!positions && lean && element_facts) {
        // The lean road without records, the element type's own record at hand: each element
        // named (unless the decode goes without frames) and read as decode_known_part takes it.
        total = dec_elements(world, type, UINT32_MAX, keep, [&](uint64_t first, uint64_t count) {
            for (uint64_t k = first; k < first + count; ++k) {
                if (k >= keep) {
                    dec_dropped_element(world, &records, k, element_type, size);
                    continue;
                }
                unsigned char* node = link_new_node(world, value, last, node_size, predecessor_links);
                if (named) name_item(world, uint32_t(k + 1), nullptr);
                at_address(world, node + type->optional_count,
                           [&] { decode_known_part(world, parts, element_type, element_facts); });
            }
        });
    } else {
        total = dec_elements(world, type, UINT32_MAX, keep, [&](uint64_t first, uint64_t count) {
            for (uint64_t k = first; k < first + count; ++k) {
                if (k >= keep) {
                    dec_dropped_element(world, &records, k, element_type, size);
                    continue;
                }
                unsigned char* node = link_new_node(world, value, last, node_size, predecessor_links);
                if (!positions) {
                    // No records: the element named (unless the decode goes without frames) and read.
                    if (named) name_item(world, uint32_t(k + 1), nullptr);
                    at_address(world, node + type->optional_count, [&] {
                        // (The lean road with the element's record went above.)
                        if (!lean)
                            per_dec_value(world, element_type);
                        else
                            parts.decode(world, element_type);
                    });
                    continue;
                }
                name_item(world, uint32_t(k + 1), nullptr);
                bool recorded = element_recorded(world, k + 1);
                position_context_aside aside(recorded ? nullptr : world);
                if (recorded) per_pos_element_begin(world, &records, uint32_t(k + 1));
                at_address(world, node + type->optional_count, [&] {
                    if (lean)
                        parts.decode(world, element_type);
                    else
                        per_dec_value(world, element_type);
                });
                if (recorded) per_pos_element_end(world, &records);
            }
        });
    }
    if (list_head) {
        auto* head = reinterpret_cast<VyrListHeader*>(value);
        head->last = last;
        head->count = int32_t(std::min(total, keep));
    }
}
} // namespace
