// What an OER decode proves about the value it returns. An OER encoding enforces few
// constraints by its form (a range only picks the width of an integer's octets), so the decoder
// tests, as it stores each value of a type it can prove, the constraints that the end-of-decode
// check would test: an INTEGER inside its one range, an ENUMERATED value among the type's
// enumerators, a list's count inside its one SIZE. For a type whose every constraint that the
// check tests is such a constraint (and whose parts are all such types), a value that the decoder
// returned without meeting anything outside them (or an extension, an unknown alternative or a
// truncated list) passes that check whatever it holds: the check then only leaves its end state,
// without walking the value.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/codecs/common/value_frames.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/table_access.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

// Whether every constraint that the built-in checker tests on a value of the type of index
// `index` (below the type count of the world's table) is one that the OER decoder tests as it
// reads the value, and so for each of its components, alternatives and elements: worked out once
// per type into the world's records (false without records).
bool oer_type_proved(VyrGlobal* world, uint32_t index);

// Whether a decode of the PDU type of index `index` under the call's flags `flags` is to be
// proved: the built-in checker in its default modes (the PDU number naming the type through the
// PDU table, no incomplete values, not strict), the proof's switch on and the type proved.
bool oer_proof_applies(VyrGlobal* world, uint32_t index, uint32_t flags);

// Marks the running decode as not proved.
inline void oer_mark_unproved(decode_frame* frame) { static_cast<oer_input*>(frame->input)->unproved = true; }
// Whether the running decode is proving its value (and has not given it up).
inline bool oer_proving(const decode_frame* frame) {
    const oer_input* in = static_cast<const oer_input*>(frame->input);
    return in->proving && !in->unproved;
}

// The decoder's tests of the value just stored at `at` for frame `frame` (only while proving):
// an INTEGER inside its one range, an ENUMERATED value among its enumerators, a list of `count`
// elements (`truncated`: elements were left out) inside its one SIZE. A value outside marks the
// decode as not proved; the check then walks it and reports what it finds. The INTEGER and
// ENUMERATED tests (oer_prove_integer, oer_prove_enumerated, below) answer from the type's record
// when it holds the answer, and run these in full otherwise.
void oer_prove_integer_in_full(decode_frame* frame, const unsigned char* at);
void oer_prove_enumerated_in_full(decode_frame* frame, const unsigned char* at);
void oer_prove_count(decode_frame* frame, uint64_t count, bool truncated);
// The same for the BIT STRING or OCTET STRING just stored in the frame's slot: its size inside
// its one SIZE.
void oer_prove_size(decode_frame* frame);

// The same before an encode: an outermost encode of a value of a proved type whose check can
// be left (oer_proof_applies under the encoding flags, the check's end state set as a passing
// check sets it) is run first with the encoders testing, as they write each value, what the
// decoder tests as it stores one. A value outside those tests, or anything the attempt raises,
// gives its output up: the value is then checked and encoded as usual, which reports what it
// finds with its full message.
inline void oer_enc_mark_unproved(encode_frame* frame) { static_cast<oer_output*>(frame->output)->unproved = true; }
inline bool oer_enc_proving(const encode_frame* frame) {
    const oer_output* out = static_cast<const oer_output*>(frame->output);
    return out->proving && !out->unproved;
}
// The encoders' tests of the value at `at` (`form`: the stored form of a BIT STRING or OCTET
// STRING), of a list of `count` elements; only while proving.
void oer_enc_prove_integer_in_full(encode_frame* frame, const unsigned char* at);
void oer_enc_prove_enumerated_in_full(encode_frame* frame, const unsigned char* at);
void oer_enc_prove_count(encode_frame* frame, uint64_t count);
void oer_enc_prove_size(encode_frame* frame, const unsigned char* form);

// What the type's record already answers for the INTEGER stored at `at` (a value of `type`):
// true when it lies inside the range kept there (or the type has no constraints to run); false
// for the full test (oer_prove_integer_in_full), which also works the record out.
inline bool oer_integer_inside_kept(VyrGlobal* world, const ct_type_entry* type, const unsigned char* at) {
    if (!(type->type_flags & TF_CONSTRAINT_RUN))
        return true;
    const type_facts* facts = type_facts_of(world, type);
    if (!facts || !(facts->known & TYF_OER_BOUNDS) || !facts->oerBounds || !at)
        return false;
    const auto* bounds = static_cast<const unsigned char*>(facts->oerBounds);
    uint32_t width = type->aux_word;
    if (type->kind == K_INTEGER) {
        int64_t number = get_int_sized(at, width);
        return get_int_sized(bounds, width) <= number && number <= get_int_sized(bounds + width, width);
    }
    uint64_t number = get_uint_sized(at, width);
    return get_uint_sized(bounds, width) <= number && number <= get_uint_sized(bounds + width, width);
}

// The same for the ENUMERATED value stored at `at`: true when it lies in the run of enumerators
// 0, 1, 2, ... that the record keeps.
inline bool oer_enumerated_listed_kept(VyrGlobal* world, const ct_type_entry* type, const unsigned char* at) {
    const type_facts* facts = type_facts_of(world, type);
    if (!facts || !(facts->known & TYF_OER_LISTED) || !at)
        return false;
    int64_t stored = type->kind == K_ENUMERATED_UNSIGNED ? int64_t(get_uint_sized(at, type->aux_word))
                                                         : get_int_sized(at, type->aux_word);
    return stored >= 0 && uint64_t(stored) < facts->oerListed;
}

inline void oer_prove_integer(decode_frame* frame, const unsigned char* at) {
    if (!oer_integer_inside_kept(frame->world, frame->type, at))
        oer_prove_integer_in_full(frame, at);
}
inline void oer_prove_enumerated(decode_frame* frame, const unsigned char* at) {
    if (!oer_enumerated_listed_kept(frame->world, frame->type, at))
        oer_prove_enumerated_in_full(frame, at);
}
inline void oer_enc_prove_integer(encode_frame* frame, const unsigned char* at) {
    if (!oer_integer_inside_kept(frame->value.world, frame->type, at))
        oer_enc_prove_integer_in_full(frame, at);
}
inline void oer_enc_prove_enumerated(encode_frame* frame, const unsigned char* at) {
    if (!oer_enumerated_listed_kept(frame->value.world, frame->type, at))
        oer_enc_prove_enumerated_in_full(frame, at);
}

// encode road
// oer_integer_inside_kept and oer_enumerated_listed_kept for a caller that holds the type's
// record `facts` (null for none).
inline bool oer_integer_inside_facts(const type_facts* facts, const ct_type_entry* type, const unsigned char* at) {
    if (!(type->type_flags & TF_CONSTRAINT_RUN))
        return true;
    if (!facts || !(facts->known & TYF_OER_BOUNDS) || !facts->oerBounds)
        return false;
    const auto* bounds = static_cast<const unsigned char*>(facts->oerBounds);
    uint32_t width = type->aux_word;
    if (type->kind == K_INTEGER) {
        int64_t number = get_int_sized(at, width);
        return get_int_sized(bounds, width) <= number && number <= get_int_sized(bounds + width, width);
    }
    uint64_t number = get_uint_sized(at, width);
    return get_uint_sized(bounds, width) <= number && number <= get_uint_sized(bounds + width, width);
}
inline bool oer_enumerated_listed_facts(const type_facts* facts, const ct_type_entry* type, const unsigned char* at) {
    if (!facts || !(facts->known & TYF_OER_LISTED))
        return false;
    int64_t stored = type->kind == K_ENUMERATED_UNSIGNED ? int64_t(get_uint_sized(at, type->aux_word))
                                                         : get_int_sized(at, type->aux_word);
    return stored >= 0 && uint64_t(stored) < facts->oerListed;
}
// What the type's record `facts` already answers for the BIT STRING or OCTET STRING held by
// pointer in `form` (a value of `type`, which has constraints to run): true when its stored
// size, as the check measures it, lies inside the one SIZE kept there; false for the full test
// (oer_enc_prove_size), which also works the record out.
inline bool oer_pointed_size_inside_facts(const type_facts* facts, const ct_type_entry* type,
                                          const unsigned char* form) {
    if (type->kind != K_OCTET_STRING_POINTER && type->kind != K_BIT_STRING_POINTER)
        return false;
    if (!facts || !(facts->known & TYF_OER_BOUNDS) || !facts->oerBounds)
        return false;
    uint64_t size = get_uint_sized(form, type->aux_word == 2 ? 2 : 4);
    if (size != 0 && !load_pointer(form + type->optional_count))
        return false;
    const auto* sizes = static_cast<const ct_constraint_entry*>(facts->oerBounds);
    const auto* bounds = reinterpret_cast<const unsigned char*>(sizes->value);
    uint64_t lower = get_uint_sized(bounds, SIZE_BOUND_WIDTH);
    uint64_t upper =
        sizes->ckind == CK_VALUE_RANGE ? get_uint_sized(bounds + SIZE_BOUND_WIDTH, SIZE_BOUND_WIDTH) : lower;
    return lower <= size && size <= upper;
}
// end of encode road

// The end-of-decode check of the PDU value `value` of the type of index `index` after a proved
// decode: true when the check is left out (the world left as a passing check leaves it); false
// for the check to run as usual.
bool oer_check_proved(VyrGlobal* world, uint32_t index, void* value);

// Test hook: with `on` false every decode's check walks the value (default true).
void oer_proof_skip_enable(bool on);
