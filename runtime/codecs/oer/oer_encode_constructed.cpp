// The OER encoders of the constructed kinds (X.696 clauses 20-25): SEQUENCE and SET with their
// preamble (extension bit, then one presence bit per OPTIONAL or DEFAULT root component), the
// root components in definition order and, when an extension addition is present, the
// extension-addition bitmap and one open type per present addition (a group is one open type
// laid out like a SEQUENCE without extension bit); CHOICE as the chosen alternative's tag and
// its encoding (an open type for an extension alternative); SET OF and SEQUENCE OF as the
// quantity field and the elements, in the array, inline and chained forms of the value model;
// and open types as a length determinant and the stored encoding, or encoded from their value.
//
// Canonical OER differs in two places: a DEFAULT component equal to its default is left out,
// and the elements of a SET OF are written in the order of their encodings as octet strings.
//
// A length that comes before what it measures is found by a measuring pass: the output window
// counts instead of writing while the part is encoded once, then the part is written.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/codecs/common/codec_marked.h"
#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/number_octets.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_positions.h"
#include "runtime/codecs/oer/oer_proof.h"
#include "runtime/codecs/oer/oer_structure.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/values_match.h"
#include "runtime/core/typed_contents.h"

namespace {

// Message rows of this file.
enum : int32_t {
    ROW_MANDATORY_ADDITION = 68,
    ROW_OPEN_PDU = 43,
    ROW_OPEN_NO_PDU = 89,
    ROW_OPEN_NO_OCTETS = 82,
    ROW_OPEN_NOT_AUTOMATIC = 88,
};

// Names component or element `number` (from 1) in the frame's level of the error path and in
// the trace.
void name_item(encode_frame* f, uint32_t number, const char* name) {
    oer_name_item(f->value.world, &f->context, number, name);
}

// A child frame of `f` for a value of `type` at `offset` of f's value.
encode_frame child_frame(encode_frame* f, const ct_type_entry* type, uint32_t offset) {
    encode_frame c{};
    c.context.outer = &f->context;
    c.context.kind = FRAME_COMPONENT;
    c.parent = f;
    c.value = f->value;
    c.value.offset += offset;
    c.type = type;
    c.pdu = f->pdu;
    c.flags = f->flags;
    c.output = f->output;
    return c;
}

// Encodes the child with the world's innermost level of the error path on it, and puts the
// parent's level back.
void encode_child(encode_frame* f, encode_frame* child) {
    VyrGlobal* world = f->value.world;
    world->contextChain = &child->context;
    oer_enc_value(child);
    world->contextChain = &f->context;
}

// Runs `code` with the output window counting instead of writing and the trace off; returns
// the octets it would have written. The window and the trace are put back also when `code`
// fails (the failure ends the call all the same).
template <typename F>
uint64_t measured(VyrGlobal* world, F code) {
    VyrCodecWindow saved = world->codecs.output;
    uint32_t flags = world->internalFlags;
    oer_pos_suspended suspended(world);
    world->internalFlags &= ~IF_TRACING;
    world->codecs.output.mode = WINDOW_COUNT;
    world->codecs.output.counted = 0;
    try {
        code();
    } catch (...) {
        world->codecs.output = saved;
        world->internalFlags = flags;
        throw;
    }
    uint64_t n = world->codecs.output.counted;
    world->codecs.output = saved;
    world->internalFlags = flags;
    return n;
}

// Writes what `code` writes as the contents of an open type: its length determinant first.
template <typename F>
void put_wrapped(encode_frame* f, F code) {
    VyrGlobal* world = f->value.world;
    uint64_t length = measured(world, code);
    if (length > UINT32_MAX)
        oer_raise_unsigned(world, OER_MSG_SIZE_TOO_LONG, length);
    oer_put_length(f, uint32_t(length));
    code();
}

// A bitmap, most significant bit first: in place up to 128 bits (every usual preamble), in a
// heap block beyond.
struct bitmap {
    uint32_t count = 0;
    void push(bool on) {
        if (count == 8 * sizeof local_ && heap_.empty())
            heap_.assign(local_, local_ + sizeof local_);
        if (!heap_.empty() && count % 8 == 0)
            heap_.push_back(0);
        if (on)
            data()[count / 8] |= uint8_t(0x80 >> (count % 8));
        ++count;
    }
    void set(uint32_t i) { data()[i / 8] |= uint8_t(0x80 >> (i % 8)); }
    bool at(uint32_t i) const { return i < count && (data()[i / 8] & (0x80 >> (i % 8))) != 0; }
    unsigned char* data() { return heap_.empty() ? local_ : heap_.data(); }
    const unsigned char* data() const { return heap_.empty() ? local_ : heap_.data(); }
    size_t size() const { return (count + 7) / 8; }
private:
    unsigned char local_[16] = {};
    std::vector<unsigned char> heap_;
};

// --- SEQUENCE and SET ------------------------------------------------------------------------------

// Whether component `fe` of the SEQUENCE at `value` is present in the encoding: a mandatory
// root component always; a removed one never; others by their presence bit or pointer. Under
// canonical OER a DEFAULT component equal to its default counts as absent.
bool component_present(VyrGlobal* world, const ct_type_entry* type, const ct_field_entry* fe,
                       const unsigned char* value) {
    if (oer_removed(fe))
        return false;
    if (!(fe->field_flags & (FF_OPTIONAL | FF_AFTER_EXTENSION_MARKER)))
        return true;
    bool on = fe->presence_bit < 0 ? load_pointer(value + fe->offset) != nullptr
                                   : test_bit_sized(value, uint32_t(fe->presence_bit), type->aux_word) != 0;
    if (on && (fe->field_flags & FF_DEFAULT) && oer_canonical(world)) {
        const void* default_value = field_default_value(world, fe);
        if (default_value && values_match(value + fe->offset, default_value, table_field_type(world, fe), world, true))
            on = false;
    }
    return on;
}

// Encodes component i of the SEQUENCE of frame f.
void enc_component(encode_frame* f, uint32_t i) {
    VyrGlobal* world = f->value.world;
    const ct_field_entry* fe = oer_field(world, f->type, i);
    name_item(f, i + 1, oer_field_name(world, fe));
    encode_frame child = child_frame(f, table_field_type(world, fe), fe->offset);
    encode_child(f, &child);
}

// Raises row 68 naming component i as the absent mandatory addition.
[[noreturn]] void raise_absent_addition(encode_frame* f, uint32_t i) {
    VyrGlobal* world = f->value.world;
    const ct_field_entry* fe = oer_field(world, f->type, i);
    f->context.number = intptr_t(i + 1);
    f->context.name = oer_field_name(world, fe);
    world->contextChain = &f->context;
    oer_raise(world, ROW_MANDATORY_ADDITION);
}

// The members [i, end) of a group: their group preamble and the present members.
void enc_group(encode_frame* f, const unsigned char* value, uint32_t i, uint32_t end) {
    VyrGlobal* world = f->value.world;
    bitmap preamble;
    for (uint32_t j = i; j < end; ++j) {
        const ct_field_entry* m = oer_field(world, f->type, j);
        if (oer_has_presence_bit(m))
            preamble.push(component_present(world, f->type, m, value));
    }
    oer_put_octets(f, preamble.data(), preamble.size());
    for (uint32_t j = i; j < end; ++j)
        if (component_present(world, f->type, oer_field(world, f->type, j), value))
            enc_component(f, j);
}

// oer_enc_sequence for a call that traces nothing and a type without a fixed identification,
// whose components up to its first extension addition it reads in one pass: the preamble (at
// most 128 bits) from their presence, then the present root components, each in one frame made
// afresh for it. False, with nothing written, for a type with extension additions, a kept
// unknown addition or a longer preamble: the full encoder then runs from the start (what this
// pass read it reads again in the same order, so it meets any fault first).
bool enc_sequence_lean(encode_frame* f) {
    VyrGlobal* world = f->value.world;
    const ct_type_entry* type = f->type;
    const uint32_t count = type->count;
    const control_table* table = world->controlTable;
    if (count != 0 && !table->field_table)
        table_fault(world);
    const ct_field_entry* fields = count != 0 ? &table->field_table[type->first_index] : nullptr;
    const unsigned char* value = frame_value(f);
    const bool extensible = structure_extensible(type);
    const uint32_t relay = oer_sequence_layout_of(world, type).relay;
    const bool canonical = oer_canonical(world);
    unsigned char preamble[16] = {};
    uint32_t bits = extensible ? 1 : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ct_field_entry* fe = &fields[i];
        if (i == relay)
            continue;
        if (fe->field_flags & FF_AFTER_EXTENSION_MARKER)
            return false;
        if (!(fe->field_flags & (FF_OPTIONAL | FF_DEFAULT)))
            continue;
        if (bits == 8 * sizeof preamble)
            return false;
        // An OPTIONAL component in place, or a DEFAULT one outside canonical OER, is present by
        // its bit alone.
        bool on = fe->presence_bit >= 0 && (fe->field_flags & FF_OPTIONAL) && (!(fe->field_flags & FF_DEFAULT) || !canonical)
                      ? test_bit_sized(value, uint32_t(fe->presence_bit), type->aux_word) != 0
                      : component_present(world, type, fe, value);
        if (on)
            preamble[bits / 8] |= uint8_t(0x80 >> (bits % 8));
        ++bits;
    }
    if (relay != UINT32_MAX) {
        // The placeholder of unknown additions, when present, sends the value to the full encoder.
        const ct_field_entry* holder = &fields[relay];
        bool held = holder->presence_bit < 0 ? load_pointer(value + holder->offset) != nullptr
                                             : test_bit_sized(value, uint32_t(holder->presence_bit), type->aux_word) != 0;
        if (held) {
            oer_kept_additions kept;
            if (oer_read_kept_additions(world, type, relay, value, &kept))
                return false;
        }
    }
    oer_put_octets(f, preamble, (bits + 7) / 8);
    uint32_t bit = extensible ? 1 : 0;
    encode_frame c;
    c.parent = f;
    c.pdu = f->pdu;
    c.flags = f->flags;
    c.output = f->output;
    for (uint32_t i = 0; i < count; ++i) {
        const ct_field_entry* fe = &fields[i];
        if (i == relay)
            continue;
        if (fe->field_flags & (FF_OPTIONAL | FF_DEFAULT)) {
            bool on = (preamble[bit / 8] & (0x80 >> (bit % 8))) != 0;
            ++bit;
            if (!on)
                continue;
        }
        f->context.number = intptr_t(i + 1);
        f->context.name = oer_field_name(world, fe);
        c.context = error_context_node{};
        c.context.outer = &f->context;
        c.context.kind = FRAME_COMPONENT;
        c.value = f->value;
        c.value.offset += fe->offset;
        c.type = table_field_type(world, fe);
        world->contextChain = &c.context;
        oer_enc_value(&c);
        world->contextChain = &f->context;
    }
    return true;
}

} // namespace

void oer_enc_sequence(encode_frame* f) {
    VyrGlobal* world = f->value.world;
    const ct_type_entry* type = f->type;
    if (!(world->internalFlags & IF_TRACING) && !oer_fixed_identification(type) && enc_sequence_lean(f))
        return;
    // A fixed identification travels in no octet.
    const uint32_t first = oer_fixed_identification(type) ? 1 : 0;
    const unsigned char* value = frame_value(f);
    bool extensible = structure_extensible(type);
    uint32_t relay = oer_relay_component(world, type);

    // The root preamble and the extension bitmap (one bit per addition or group).
    bitmap preamble;
    if (extensible)
        preamble.push(false);
    bitmap additions;
    for (uint32_t i = first; i < type->count;) {
        const ct_field_entry* fe = oer_field(world, type, i);
        if (i == relay) {
            ++i;
            continue;
        }
        if (!oer_is_addition(fe)) {
            if (oer_has_presence_bit(fe))
                preamble.push(component_present(world, type, fe, value));
            ++i;
            continue;
        }
        uint32_t end = oer_item_end(world, type, i);
        bool on = false;
        uint32_t absent_member = UINT32_MAX;
        for (uint32_t j = i; j < end; ++j) {
            const ct_field_entry* m = oer_field(world, type, j);
            bool here = component_present(world, type, m, value);
            on = on || here;
            if (!here && oer_mandatory(m) && absent_member == UINT32_MAX)
                absent_member = j;
        }
        // A group with a present member lacks none of its mandatory members.
        if (on && absent_member != UINT32_MAX && (fe->field_flags & FF_GROUP_MEMBER))
            raise_absent_addition(f, absent_member);
        additions.push(on);
        i = end;
    }
    // Unknown additions kept for relaying follow the known ones in the bitmap.
    oer_kept_additions kept;
    if (relay != UINT32_MAX && oer_read_kept_additions(world, type, relay, value, &kept)) {
        // The kept additions are not tested as they are written: the check then tests the value.
        oer_enc_mark_unproved(f);
        if (!extensible)
            oer_raise(world, OER_MSG_CANNOT_HAPPEN);
        for (uint64_t b = 0; b < kept.count; ++b)
            additions.push((kept.bits[size_t(b / 8)] & (0x80 >> (b % 8))) != 0);
    }
    bool any_addition = false;
    for (uint32_t b = 0; b < additions.count; ++b)
        any_addition = any_addition || additions.at(b);
    if (extensible && any_addition)
        preamble.set(0);

    oer_trace_header(world, TI_FIELD_COUNT, type->count);
    oer_trace_deeper deeper(world);
    oer_put_octets(f, preamble.data(), preamble.size());

    uint32_t bit = extensible ? 1 : 0;
    for (uint32_t i = first; i < type->count; ++i) {
        const ct_field_entry* fe = oer_field(world, type, i);
        if (oer_is_addition(fe) || i == relay)
            continue;
        if (oer_has_presence_bit(fe) && !preamble.at(bit++))
            continue;
        enc_component(f, i);
    }
    if (!any_addition)
        return;

    // The extension-addition bitmap as a BIT STRING's contents, then the additions.
    uint32_t octets = (additions.count + 7) / 8;
    oer_put_length(f, octets + 1);
    oer_put_byte(f, uint8_t(octets * 8 - additions.count));
    oer_put_octets(f, additions.data(), octets);
    uint32_t x = 0;
    uint32_t absent_mandatory = UINT32_MAX;
    for (uint32_t i = first; i < type->count;) {
        const ct_field_entry* fe = oer_field(world, type, i);
        if (!oer_is_addition(fe) || i == relay) {
            ++i;
            continue;
        }
        uint32_t end = oer_item_end(world, type, i);
        if (additions.at(x)) {
            if (absent_mandatory != UINT32_MAX)
                raise_absent_addition(f, absent_mandatory);
            if (fe->field_flags & FF_GROUP_MEMBER)
                put_wrapped(f, [&] { enc_group(f, value, i, end); });
            else
                put_wrapped(f, [&] { enc_component(f, i); });
        } else if (!(fe->field_flags & FF_GROUP_MEMBER) && oer_mandatory(fe) && absent_mandatory == UINT32_MAX) {
            absent_mandatory = i;
        }
        ++x;
        i = end;
    }
    // The kept encodings, each as the open type it was.
    if (!kept.encodings.empty() && absent_mandatory != UINT32_MAX)
        raise_absent_addition(f, absent_mandatory);
    for (const auto& [octets, length] : kept.encodings) {
        oer_put_length(f, uint32_t(length));
        oer_put_octets(f, octets, length);
    }
}

// --- CHOICE ---------------------------------------------------------------------------------------

void oer_enc_choice(encode_frame* f) {
    VyrGlobal* world = f->value.world;
    const ct_type_entry* type = f->type;
    uint64_t s = get_uint_sized(frame_value(f), type->aux_word);
    oer_trace_header(world, TI_INDEX, s > 0 ? int64_t(s) - 1 : 0);
    oer_trace_deeper deeper(world);
    if (s < 1 || s > type->count)
        oer_raise_number(world, OER_MSG_CHOICE_SELECTOR, int64_t(s));
    const ct_field_entry* fe = oer_field(world, type, uint32_t(s - 1));
    if (oer_removed(fe))
        oer_raise_number(world, OER_MSG_CHOICE_SELECTOR, int64_t(s));
    const ct_type_entry* alternative = table_field_type(world, fe);
    name_item(f, uint32_t(s), oer_field_name(world, fe));
    // An alternative of a later version, kept for relaying: written back as it was read.
    if (s - 1 == oer_relay_alternative(world, type)) {
        // The kept octets are not tested as they are written: the check then tests the value.
        oer_enc_mark_unproved(f);
        oer_enc_unknown_alternative(f, alternative, frame_value(f) + type->optional_count);
        return;
    }
    encode_frame child = child_frame(f, alternative, type->optional_count);
    if (const uint16_t* tags = type_tags(world, alternative))
        oer_put_tag(f, tags[0]);
    if (fe->field_flags & FF_EXTENSION)
        put_wrapped(f, [&] { encode_child(f, &child); });
    else
        encode_child(f, &child);
}

// --- SET OF and SEQUENCE OF -------------------------------------------------------------------------

namespace {

bool set_of_kind(uint32_t kind) {
    return kind == K_SET_OF_INLINE || kind == K_SET_OF_LINKED || kind == K_SET_OF_POINTER || kind == K_SET_OF_DLINKED ||
           kind == K_SET_OF_DLINKED_HEAD;
}

// Whether the n elements of frame f's list are written in the canonical order of their
// encodings: a SET OF of 2 elements or more under canonical OER, the output not only counted.
bool sorting_on(encode_frame* f, uint64_t n) {
    VyrGlobal* world = f->value.world;
    return oer_canonical(world) && set_of_kind(f->type->kind) && n >= 2 && !byte_output(world).counting();
}

// The quantity field: a length determinant and the count in as few octets as it takes. A list
// whose elements are reordered is first announced to the position context, whose segment
// record *segment receives.
void put_quantity(encode_frame* f, uint64_t n, VyrSegment** segment) {
    VyrGlobal* world = f->value.world;
    *segment = nullptr;
    if (VyrPositionContext* context = oer_enc_pos_context(world); context && sorting_on(f, n))
        context->recordCallback(world, segment, nullptr, 0, POS_REC_NEW_SEGMENT);
    unsigned char octets[8];
    uint32_t count = 1;
    while (count < 8 && (n >> (8 * count)) != 0)
        ++count;
    put_octets_be(octets, count, n);
    oer_put_length(f, count);
    oer_put_octets(f, octets, count);
}

// Where one element lies: the block its record is read through, its own address and offset.
struct element_place {
    unsigned char* block;
    unsigned char* address;
    uint32_t offset;
    uint32_t extent;
};

// The places of a list's elements: in place up to 16 (most lists), in a heap block beyond.
class element_list {
public:
    void push_back(const element_place& place) {
        if (count_ < LOCAL) {
            local_[count_] = place;
        } else {
            if (count_ == LOCAL)
                heap_.assign(local_, local_ + LOCAL);
            heap_.push_back(place);
        }
        ++count_;
    }
    size_t size() const { return count_; }
    const element_place& operator[](size_t i) const { return count_ > LOCAL ? heap_[i] : local_[i]; }
private:
    static constexpr size_t LOCAL = 16;
    element_place local_[LOCAL];
    std::vector<element_place> heap_;
    size_t count_ = 0;
};

// Encodes the elements in order; a canonical SET OF (2 elements or more, the output not only
// counted) in the order of their encodings as unsigned octet strings, a shorter encoding that
// is a prefix of a longer one first (equal encodings keep their order). With a position
// context the start and end of each element's encoding and then the new order are told to
// it (`segment`: the list's segment record), so that the marks made inside the elements follow
// them.
void enc_elements(encode_frame* f, const element_list& elements, VyrSegment* segment) {
    VyrGlobal* world = f->value.world;
    const ct_type_entry* type = f->type;
    const control_table* table = world->controlTable;
    if (type->first_index >= table->type_count)
        table_fault(world);
    const ct_type_entry* element_type = &table->type_table[type->first_index];
    f->context.kind = FRAME_ELEMENT;
    auto encode_one = [&](size_t i) {
        name_item(f, uint32_t(i + 1), nullptr);
        encode_frame child = child_frame(f, element_type, 0);
        child.value.block = elements[i].block;
        child.value.address = elements[i].address;
        child.value.offset = elements[i].offset;
        child.value.extent = elements[i].extent;
        encode_child(f, &child);
    };
    bool sorting = sorting_on(f, elements.size());
    if (!sorting) {
        for (size_t i = 0; i < elements.size(); ++i)
            encode_one(i);
        f->context.kind = FRAME_COMPONENT;
        return;
    }
    // Each element's encoding is captured in a buffer of its measured length, then written in
    // sorted order.
    std::vector<std::vector<unsigned char>> encodings(elements.size());
    VyrPositionContext* context = oer_enc_pos_context(world);
    std::vector<VyrSetOfFrame> frames(context ? elements.size() : 0);
    for (size_t i = 0; i < elements.size(); ++i) {
        uint64_t length = measured(world, [&] { encode_one(i); });
        if (length > UINT32_MAX)
            oer_raise_unsigned(world, OER_MSG_SIZE_TOO_LONG, length);
        encodings[i].resize(size_t(length) + 1);
        VyrCodecWindow saved = world->codecs.output;
        byte_output capture(world);
        capture.start(encodings[i].data(), uint32_t(length), WINDOW_FORWARD, true);
        try {
            if (context)
                context->recordCallback(world, frames.data(), nullptr, i, POS_REC_ELEMENT_START);
            encode_one(i);
            if (context)
                context->recordCallback(world, frames.data(), nullptr, i, POS_REC_ELEMENT_END);
        } catch (...) {
            world->codecs.output = saved;
            throw;
        }
        world->codecs.output = saved;
        encodings[i].resize(size_t(length));
    }
    std::vector<uint32_t> order(elements.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint32_t(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return encodings[a] < encodings[b]; });
    if (context) {
        // The order goes to the context in a table of the world's blocks; the list's segment
        // record receives the element count (its position word) and the octets of the elements.
        size_t bytes = order.size() * sizeof(uint32_t);
        auto* table = static_cast<uint32_t*>(world_alloc_zeroed(world, bytes));
        if (!table)
            oer_raise_number(world, OER_MSG_ALLOCATION_FAILED, int64_t(bytes));
        std::memcpy(table, order.data(), bytes);
        uint64_t total = 0;
        for (const std::vector<unsigned char>& e : encodings)
            total += e.size();
        try {
            context->recordCallback(world, &segment, reinterpret_cast<void*>(uintptr_t(total)), order.size(),
                                    POS_REC_FILL_SEGMENT);
            context->recordCallback(world, frames.data(), table, order.size(), POS_REC_REORDER);
        } catch (...) {
            world_free(world, table);
            throw;
        }
        world_free(world, table);
    }
    for (uint32_t i : order)
        oer_put_octets(f, encodings[i].data(), encodings[i].size());
    f->context.kind = FRAME_COMPONENT;
}

// The mapped address of `size` octets at `pointer` read from the value of frame f.
unsigned char* map_pointed(encode_frame* f, unsigned char* pointer, uint32_t size) {
    if (f->flags & ENCODE_FRAME_DIRECT)
        return pointer;
    VyrGlobal* world = f->value.world;
    void* mapped = world->memoryManager->mm_map_address(world, reinterpret_cast<uintptr_t>(f->value.address),
                                                        pointer, size);
    return mapped ? static_cast<unsigned char*>(mapped) : pointer;
}

} // namespace

void oer_enc_seq_of_inline(encode_frame* f) {
    VyrGlobal* world = f->value.world;
    const ct_type_entry* type = f->type;
    const unsigned char* value = frame_value(f);
    uint64_t n = get_uint_sized(value, type->aux_word);
    uint32_t size = type->count;
    uint64_t room = type->c_size > type->optional_count ? type->c_size - type->optional_count : 0;
    if (!(type->type_flags & TF_POINTER) && uint64_t(size) * n > room)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    if (uint64_t(size) * n > UINT32_MAX)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    element_list elements;
    for (uint64_t i = 0; i < n; ++i)
        elements.push_back({f->value.block, f->value.address, uint32_t(f->value.offset + type->optional_count + i * size),
                            f->value.extent});
    VyrSegment* segment = nullptr;
    put_quantity(f, n, &segment);
    oer_trace_header(world, TI_COUNT, int64_t(n));
    oer_trace_deeper deeper(world);
    enc_elements(f, elements, segment);
}

void oer_enc_seq_of_array(encode_frame* f) {
    VyrGlobal* world = f->value.world;
    const ct_type_entry* type = f->type;
    uint64_t n = get_uint_sized(frame_value(f), type->aux_word);
    uint32_t size = type->count;
    if (uint64_t(size) * n > UINT32_MAX)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    element_list elements;
    if (n > 0) {
        uint32_t extent = uint32_t(uint64_t(size) * n);
        auto* pointer = static_cast<unsigned char*>(load_pointer(frame_value(f) + type->optional_count));
        if (!pointer)
            oer_raise(world, OER_MSG_NULL_POINTER);
        unsigned char* array = map_pointed(f, pointer, extent);
        for (uint64_t i = 0; i < n; ++i)
            elements.push_back({array, pointer, uint32_t(i * size), extent});
    }
    VyrSegment* segment = nullptr;
    put_quantity(f, n, &segment);
    oer_trace_header(world, TI_COUNT, int64_t(n));
    oer_trace_deeper deeper(world);
    enc_elements(f, elements, segment);
}

void oer_enc_seq_of_chain(encode_frame* f) {
    VyrGlobal* world = f->value.world;
    const ct_type_entry* type = f->type;
    uint32_t node_size = type->optional_count + type->count;
    uint64_t limit = oer_bound_enforced(world, type) ? type->upper_bound : UINT64_MAX;
    element_list elements;
    auto* node = static_cast<unsigned char*>(load_pointer(frame_value(f)));
    while (node) {
        if (elements.size() == limit)
            oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, limit + 1);
        unsigned char* mapped = map_pointed(f, node, node_size);
        elements.push_back({mapped, node, type->optional_count, node_size});
        node = static_cast<unsigned char*>(load_pointer(mapped));
    }
    if (oer_enc_proving(f))
        oer_enc_prove_count(f, elements.size());
    VyrSegment* segment = nullptr;
    put_quantity(f, elements.size(), &segment);
    oer_trace_header(world, TI_COUNT, int64_t(elements.size()));
    oer_trace_deeper deeper(world);
    enc_elements(f, elements, segment);
}

// --- Open types -----------------------------------------------------------------------------------

void oer_enc_open_type(encode_frame* f) {
    VyrGlobal* world = f->value.world;
    const ct_type_entry* type = f->type;
    const unsigned char* value = frame_value(f);
    // The record's parts: the standard layout, or the one the entry packs into its count word.
    int64_t pdu = 0;
    uint32_t length_at = 8, decoded_at = 24;
    if (type->count == 0) {
        int32_t n;
        std::memcpy(&n, value, sizeof n);
        pdu = n;
    } else {
        uint32_t width = type->count & 0xFF;
        pdu = width ? get_int_sized(value, width) : 0;
        length_at = (type->count >> 8) & 0xFF;
        decoded_at = (type->count >> 16) & 0xFF;
    }
    int32_t length;
    std::memcpy(&length, value + length_at, sizeof length);
    auto* encoded = const_cast<unsigned char*>(codec_memory_data(world, type, load_pointer(value + length_at + 8)));
    auto* decoded = static_cast<unsigned char*>(load_pointer(value + decoded_at));
    const oer_output* out = static_cast<const oer_output*>(f->output);

    if (encoded || !decoded || !(out->flags & AUTOMATIC_ENCDEC)) {
        // The stored encoding. A value that only the decoded form could give, and a length
        // with no octets stored, are refused rather than read through a null pointer.
        if (!encoded && decoded)
            oer_raise(world, ROW_OPEN_NOT_AUTOMATIC);
        if (length < 0)
            oer_raise_number(world, OER_MSG_SIZE_TOO_LONG, length);
        if (length > 0 && !encoded)
            oer_raise(world, ROW_OPEN_NO_OCTETS);
        const unsigned char* octets = length > 0 ? map_pointed(f, encoded, uint32_t(length)) : nullptr;
        // Octets of other rules beside the decoded value (read as `Type : value` under them):
        // the value's OER encoding.
        typed_contents_octets typed(world);
        if (!(type->type_flags & TF_MARKED_OBJECTS) && typed.take_open(octets, uint64_t(length), pdu, decoded)) {
            if (typed.length() > uint64_t(INT32_MAX))
                oer_raise_number(world, OER_MSG_SIZE_TOO_LONG, int64_t(typed.length()));
            octets = typed.data();
            length = int32_t(typed.length());
        }
        if (!byte_output(world).counting())
            oer_enc_pos_mark(world, OER_MARKS_OPEN_TYPES, 0);
        oer_put_length(f, uint32_t(length));
        oer_put_octets(f, octets, uint32_t(length));
        return;
    }
    // Encoded from its value: the PDU that `pduNum` names.
    if (pdu == 0)
        oer_raise(world, ROW_OPEN_NO_PDU);
    const control_table* table = world->controlTable;
    if (pdu < 1 || pdu > table->pdu_count || !table->pdu_table || table->pdu_table[pdu - 1] == CT_NO_TYPE ||
        table->pdu_table[pdu - 1] >= table->type_count)
        oer_raise_number(world, ROW_OPEN_PDU, pdu);
    const ct_type_entry* inner = &table->type_table[table->pdu_table[pdu - 1]];
    oer_output* state = static_cast<oer_output*>(f->output);
    uint32_t saved_state = state->state;
    state->state |= OER_OUT_OPEN_DECODED;
    f->context.kind = FRAME_OPEN;
    encode_frame child = child_frame(f, inner, 0);
    child.pdu = int32_t(pdu);
    uint32_t size = (inner->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : inner->c_size;
    child.value.block = static_cast<unsigned char*>(world->memoryManager->mm_map_value(world, decoded, size));
    if (!child.value.block)
        child.value.block = decoded;
    child.value.address = decoded;
    child.value.offset = 0;
    child.value.extent = size;
    put_wrapped(f, [&] {
        oer_enc_pos_mark(world, OER_MARKS_OPEN_TYPES, uintptr_t(pdu));
        encode_child(f, &child);
    });
    state->state = saved_state;
    f->context.kind = FRAME_COMPONENT;
}
