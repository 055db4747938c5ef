// The proof of an OER-decoded value's constraints: which types the decoder tests alone, its
// tests as it stores their values, and the end-of-decode check that leaves only its end state
// for a proved value.
#include "runtime/codecs/oer/oer_proof.h"

#include "runtime/codecs/common/proved_parts.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/table_access.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

// How deep the proof follows components; a type deeper down is not proved.
constexpr int PROOF_DEPTH = 32;

constexpr uint16_t RELATION_FLAGS = TF_RELATION_SCOPE | TF_RELATION_LEVEL;

std::atomic<bool> proof_on{true};

bool proved(VyrGlobal* world, const control_table* table, uint32_t index, int depth);

// An INTEGER without constraints to run, or whose one range the check tests as the decoder does
// (oer_prove_integer).
bool integer_proved(const control_table* table, const ct_type_entry* type) {
    if (!(type->type_flags & TF_CONSTRAINT_RUN))
        return true;
    uint32_t width = type->aux_word;
    return (width == 1 || width == 2 || width == 4 || width == 8) && (type->type_flags & TF_BOUND_ENTRY) &&
           constraint_single_range(table, type) != nullptr;
}

// Whether the character string `type` has one permitted alphabet for its whole constraint list
// (constraint_text_alphabet): its characters that the built-in alphabet holds too, at most codes
// 0-127, kept in the type's record as a set of 128 bits.
bool alphabet_kept(VyrGlobal* world, const control_table* table, const ct_type_entry* type) {
    type_facts* facts = type_facts_of(world, type);
    if (!facts)
        return false;
    if (facts->known & TYF_OER_ALPHABET)
        return true;
    uint32_t count = 0;
    const unsigned char* permitted = constraint_text_alphabet(table, type, &count);
    if (!permitted)
        return false;
    const builtin_alphabet_bits& builtin = *builtin_alphabet_of(type);
    uint64_t bits[2] = {0, 0};
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t c = permitted[i];
        if (c < 128 && builtin.holds(c))
            bits[c >> 6] |= uint64_t(1) << (c & 63);
    }
    facts->oerAlphabetLow = bits[0];
    facts->oerAlphabetHigh = bits[1];
    facts->known |= TYF_OER_ALPHABET;
    return true;
}

// Every component or alternative of a SET, SEQUENCE or CHOICE proved, none of them a relation key.
bool parts_proved(VyrGlobal* world, const control_table* table, const ct_type_entry* type, int depth) {
    return every_part_proved(table, type, [&](uint32_t index) { return proved(world, table, index, depth + 1); });
}

bool worked_out(VyrGlobal* world, const control_table* table, const ct_type_entry* type, int depth) {
    uint16_t flags = type->type_flags;
    if (flags & (TF_POINTER | RELATION_FLAGS))
        return false;
    switch (type->kind) {
    case K_BOOLEAN: case K_NULL:
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_OCTET_STRING_ARRAY:
        return !(flags & TF_CONSTRAINT_RUN);
    case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE: case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE:
        // The decoder tests the size against the one SIZE (oer_prove_size).
        return !(flags & TF_CONSTRAINT_RUN) || constraint_single_size(table, type) != nullptr;
    case K_INTEGER: case K_INTEGER_UNSIGNED:
        return integer_proved(table, type);
    case K_CHAR_STRING_PADDED: case K_CHAR_STRING_INLINE: case K_CHAR_STRING_NULLTERM: case K_CHAR_STRING_POINTER:
        // The decoder tests each character against the built-in alphabet, and the one permitted
        // alphabet where the type has one (oer_prove_text).
        return text_checked_by_alphabet_alone(type) || alphabet_kept(world, table, type);
    case K_ENUMERATED: case K_ENUMERATED_UNSIGNED:
        // The decoder looks the value up among the enumerators (oer_prove_enumerated).
        return !(flags & TF_CONSTRAINT_RUN) && table->aux_table;
    case K_SET: case K_SEQUENCE: case K_CHOICE:
        return !(flags & TF_CONSTRAINT_RUN) && parts_proved(world, table, type, depth);
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
        // The decoder tests the count against the one SIZE (oer_prove_count).
        return type->first_index < table->type_count &&
               (!(flags & TF_CONSTRAINT_RUN) || constraint_single_size(table, type) != nullptr) &&
               proved(world, table, type->first_index, depth + 1);
    default:
        return false;
    }
}

// The proof of type index `index`, kept in its record; a type met again inside itself is not
// proved.
bool proved(VyrGlobal* world, const control_table* table, uint32_t index, int depth) {
    type_facts& own = world->inner->typeFacts[index];
    if (own.known & TYF_OER_PROOF)
        return (own.known & TYF_OER_PROVED) != 0;
    if (depth >= PROOF_DEPTH)
        return false;
    own.known |= TYF_OER_PROOF;
    if (worked_out(world, table, &table->type_table[index], depth))
        world->inner->typeFacts[index].known |= TYF_OER_PROVED;
    return (world->inner->typeFacts[index].known & TYF_OER_PROVED) != 0;
}

} // namespace

bool oer_type_proved(VyrGlobal* world, uint32_t index) {
    const control_table* table = world->controlTable;
    if (!world->inner || !world->inner->typeFacts || !table || index >= table->type_count)
        return false;
    return proved(world, table, index, 0);
}

bool oer_proof_applies(VyrGlobal* world, uint32_t index, uint32_t flags) {
    VyrInnerGlobal* inner = world->inner;
    if (inner->checker.check != constraint_check_pdu || world->values.checkerOptions != 0 ||
        (world->extendedFlags & XF_TYPE_INDEX) || (inner->valueOptions & IO_INCOMPLETE_VALUES) ||
        (flags & STRICT_CONSTRAINT_CHECKING) || !inner->typeFacts || !proof_on.load(std::memory_order_relaxed))
        return false;
    return oer_type_proved(world, index);
}

namespace {

// The most enumerators whose run from 0 the proof of an ENUMERATED looks up once per type.
constexpr int64_t LISTED_RUN_LIMIT = 4096;

// What constraint_single_range (an INTEGER) or constraint_single_size (a string or a list) finds
// for `type`, kept in its record once worked out.
const void* bounds_of(VyrGlobal* world, const ct_type_entry* type, bool range) {
    type_facts* facts = type_facts_of(world, type);
    if (facts && (facts->known & TYF_OER_BOUNDS))
        return facts->oerBounds;
    const control_table* table = world->controlTable;
    const void* bounds = range ? static_cast<const void*>(constraint_single_range(table, type))
                               : static_cast<const void*>(constraint_single_size(table, type));
    if (facts) {
        facts->oerBounds = bounds;
        facts->known |= TYF_OER_BOUNDS;
    }
    return bounds;
}

// Whether `value` is one of the enumerators of `type` (iaapi_enumerator_listed): the values of the
// run of enumerators 0, 1, 2, ... that the type has are known from its record.
bool enumerator_listed(VyrGlobal* world, const ct_type_entry* type, int64_t value) {
    type_facts* facts = type_facts_of(world, type);
    if (facts && !(facts->known & TYF_OER_LISTED)) {
        int64_t run = 0;
        while (run < LISTED_RUN_LIMIT && iaapi_enumerator_listed(world, type, run))
            ++run;
        facts->oerListed = uint64_t(run);
        facts->known |= TYF_OER_LISTED;
    }
    if (facts && value >= 0 && uint64_t(value) < facts->oerListed)
        return true;
    return iaapi_enumerator_listed(world, type, value);
}

} // namespace

namespace {

// Whether the INTEGER stored at `at` for a value of `type` (which has constraints to run) lies
// inside its one range.
bool integer_inside(VyrGlobal* world, const ct_type_entry* type, const unsigned char* at) {
    const auto* bounds = static_cast<const unsigned char*>(bounds_of(world, type, true));
    uint32_t width = type->aux_word;
    if (!bounds || !at)
        return false;
    if (type->kind == K_INTEGER) {
        int64_t number = get_int_sized(at, width);
        return get_int_sized(bounds, width) <= number && number <= get_int_sized(bounds + width, width);
    }
    uint64_t number = get_uint_sized(at, width);
    return get_uint_sized(bounds, width) <= number && number <= get_uint_sized(bounds + width, width);
}

// Whether the ENUMERATED value stored at `at` for a value of `type` is one of its enumerators.
bool enumerated_listed(VyrGlobal* world, const ct_type_entry* type, const unsigned char* at) {
    if (!at)
        return false;
    int64_t stored = type->kind == K_ENUMERATED_UNSIGNED ? int64_t(get_uint_sized(at, type->aux_word))
                                                         : get_int_sized(at, type->aux_word);
    return enumerator_listed(world, type, stored);
}

// Whether `size` lies inside the one SIZE of `type` (which has constraints to run).
bool size_inside(VyrGlobal* world, const ct_type_entry* type, uint64_t size) {
    const auto* sizes = static_cast<const ct_constraint_entry*>(bounds_of(world, type, false));
    if (!sizes)
        return false;
    const auto* bounds = reinterpret_cast<const unsigned char*>(sizes->value);
    uint64_t lower = get_uint_sized(bounds, SIZE_BOUND_WIDTH);
    uint64_t upper = sizes->ckind == CK_VALUE_RANGE ? get_uint_sized(bounds + SIZE_BOUND_WIDTH, SIZE_BOUND_WIDTH)
                                                    : lower;
    return lower <= size && size <= upper;
}

// Whether the BIT STRING or OCTET STRING stored in `form` for a value of `type` has a size, as
// the check measures it (the contents of the stored form), inside the type's one SIZE; true for
// a type without constraints to run.
bool stored_size_inside(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    if (!(type->type_flags & TF_CONSTRAINT_RUN))
        return true;
    value_contents contents{};
    if (!form || !read_value_contents(type, form, &contents) || (contents.length && !contents.data))
        return false;
    return size_inside(world, type, contents.length);
}

} // namespace

void oer_prove_integer_in_full(decode_frame* frame, const unsigned char* at) {
    if ((frame->type->type_flags & TF_CONSTRAINT_RUN) && !integer_inside(frame->world, frame->type, at))
        oer_mark_unproved(frame);
}

void oer_prove_enumerated_in_full(decode_frame* frame, const unsigned char* at) {
    if (!enumerated_listed(frame->world, frame->type, at))
        oer_mark_unproved(frame);
}

void oer_prove_count(decode_frame* frame, uint64_t count, bool truncated) {
    if (truncated || ((frame->type->type_flags & TF_CONSTRAINT_RUN) && !size_inside(frame->world, frame->type, count)))
        oer_mark_unproved(frame);
}

void oer_prove_size(decode_frame* frame) {
    if (!stored_size_inside(frame->world, frame->type, oer_slot(frame)))
        oer_mark_unproved(frame);
}

bool oer_characters_permitted_from(VyrGlobal* world, const ct_type_entry* type, const unsigned char* characters,
                                   uint64_t length) {
    const type_facts* facts = type_facts_of(world, type);
    if (!facts || !(facts->known & TYF_OER_ALPHABET))
        return false;
    const uint64_t low = facts->oerAlphabetLow;
    const uint64_t high = facts->oerAlphabetHigh;
    for (uint64_t i = 0; i < length; ++i) {
        uint8_t c = characters[i];
        if (c >= 128 || !(((c < 64 ? low : high) >> (c & 63)) & 1))
            return false;
    }
    return true;
}

void oer_prove_text(decode_frame* frame) {
    if (!oer_text_permitted(frame->world, frame->type, oer_slot(frame)))
        oer_mark_unproved(frame);
}

void oer_enc_prove_integer_in_full(encode_frame* frame, const unsigned char* at) {
    if ((frame->type->type_flags & TF_CONSTRAINT_RUN) && !integer_inside(frame->value.world, frame->type, at))
        oer_enc_mark_unproved(frame);
}

void oer_enc_prove_enumerated_in_full(encode_frame* frame, const unsigned char* at) {
    if (!enumerated_listed(frame->value.world, frame->type, at))
        oer_enc_mark_unproved(frame);
}

void oer_enc_prove_count(encode_frame* frame, uint64_t count) {
    if ((frame->type->type_flags & TF_CONSTRAINT_RUN) && !size_inside(frame->value.world, frame->type, count))
        oer_enc_mark_unproved(frame);
}

void oer_enc_prove_size(encode_frame* frame, const unsigned char* form) {
    if (!stored_size_inside(frame->value.world, frame->type, form))
        oer_enc_mark_unproved(frame);
}

void oer_enc_prove_text(encode_frame* frame, const unsigned char* form) {
    if (!oer_text_permitted(frame->value.world, frame->type, form))
        oer_enc_mark_unproved(frame);
}

bool oer_check_proved(VyrGlobal* world, uint32_t index, void* value) {
    return constraint_check_proved_facts(world, world->inner->typeFacts, index, value);
}

void oer_proof_skip_enable(bool on) { proof_on.store(on, std::memory_order_relaxed); }
