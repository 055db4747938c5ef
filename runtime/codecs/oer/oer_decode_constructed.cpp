// The OER decoders of the constructed kinds (X.696 clauses 20-25): SEQUENCE and SET (preamble,
// root components in definition order, then with the extension bit the extension-addition
// bitmap and one open type per present addition; groups; unknown additions skipped), CHOICE
// (the tag, the alternative found in the CHOICE's sorted tag list, an extension alternative
// read as an open type, an unknown one skipped), SET OF and SEQUENCE OF (the quantity field,
// then the elements, into the array, inline and chained forms of the value model), open types
// kept as their octets, and the skipping of a value of any type (slot 84: the elements past a
// `VYR.Truncate` limit and unknown parts).
//
// Basic and canonical OER decode alike here; the canonical checks of lengths and numbers sit in
// the readers. SET is decoded as SEQUENCE, its components in definition order.
//
// An array whose count the input gives is gathered in a working block that grows with the
// elements decoded, and moved once into a block of its exact size: a count that promises more
// elements than the input holds never makes the decoder allocate for them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_decode_frameless.h"
#include "runtime/codecs/oer/oer_structure.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/codecs/oer/oer_positions.h"
#include "runtime/codecs/oer/oer_proof.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/tag_lookup.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

// Message rows of this file.
enum : int32_t {
    ROW_MANDATORY_ADDITION = 68,
    ROW_TAG_NOT_RECOGNIZED = 115,
    ROW_REMOVED_FIELD = 136,
};

// The first room of a gathered array, in elements.
constexpr uint64_t FIRST_ROOM = 16;
// The largest count of a list without an enforced bound.
constexpr uint64_t NO_BOUND = 0x7FFFFFFF;

bool strict(const VyrGlobal* world) { return (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0; }

uint64_t input_position(VyrGlobal* world) { return byte_input(world).position(); }

// Names component or element `number` (from 1) in the frame's level of the error path and in
// the trace.
void name_item(decode_frame* f, uint32_t number, const char* name) {
    oer_name_item(f->world, &f->context, number, name);
}

// Raises `row` with component i of f's type named in the error path.
[[noreturn]] void raise_at_component(decode_frame* f, uint32_t i, int32_t row, bool numbered) {
    VyrGlobal* world = f->world;
    const ct_field_entry* fe = oer_field(world, f->type, i);
    f->context.number = intptr_t(i + 1);
    f->context.name = oer_field_name(world, fe);
    world->contextChain = &f->context;
    if (numbered)
        oer_raise_number(world, row, int64_t(i) + 1);
    oer_raise(world, row);
}

// What the position record of a part says of it: its flags and its number in the parent.
struct part_record {
    uint32_t flags;
    uint32_t number;
};

// Decodes a value of `type` at `offset` of the block `block` (field entry `field`) under f.
// Fills `d` as the frame of a component of f's value, its error context under f's.
inline void start_child_frame(decode_frame& d, decode_frame* f, void* block, uint32_t offset,
                              const ct_type_entry* type, const ct_field_entry* field) {
    d.context = error_context_node{};
    d.context.outer = &f->context;
    d.context.kind = FRAME_COMPONENT;
    d.parent = f;
    d.world = f->world;
    d.block = block;
    d.offset = offset;
    d.type = type;
    d.field = field;
    d.input = f->input;
}

// While positions are recorded the value gets a record `part` under the current record (f's
// own), which is current again afterwards.
void decode_child(decode_frame* f, void* block, uint32_t offset, const ct_type_entry* type,
                  const ct_field_entry* field, part_record part) {
    VyrGlobal* world = f->world;
    if (!oer_pos_asked(world)) {
        decode_frame d;
        start_child_frame(d, f, block, offset, type, field);
        world->contextChain = &d.context;
        oer_dec_value(&d);
        world->contextChain = &f->context;
        return;
    }
    VyrPositionRecord* parent = oer_pos_current(world);
    // An element past the position context's element-record limit is decoded with recording
    // off and counted on the list's record.
    bool recorded = !parent || part.flags != OER_POS_ELEMENT ||
                    position_element_recorded(world->inner->positionContext, part.number);
    position_context_aside aside(recorded ? nullptr : world);
    if (parent) {
        // Under canonical OER the elements of a SET OF take the numbers that the position
        // context lists for them (their places in the value before the encoder sorted it), one
        // mark each.
        uint32_t kind = f->type->kind;
        if (recorded && part.flags == OER_POS_ELEMENT && world->encodingRules == VYR_COER &&
            (kind == K_SET_OF_INLINE || kind == K_SET_OF_POINTER || kind == K_SET_OF_LINKED ||
             kind == K_SET_OF_DLINKED || kind == K_SET_OF_DLINKED_HEAD)) {
            VyrPositionContext* positions = world->inner->positionContext;
            if (auto* mark = static_cast<VyrSegmentMark*>(positions->setOfNumbers.cursor)) {
                part.number = uint32_t(mark->word + 1);
                positions->setOfNumbers.cursor = mark->next;
            }
        }
        if (recorded)
            oer_pos_child(world, parent, part.flags, part.number, type);
        else
            ++parent->omitted;
    }
    decode_frame d;
    start_child_frame(d, f, block, offset, type, field);
    f->world->contextChain = &d.context;
    oer_dec_value(&d);
    f->world->contextChain = &f->context;
    if (parent && recorded)
        oer_pos_set_current(world, parent);
}

const ct_type_entry* element_type_of(VyrGlobal* world, const ct_type_entry* list) {
    const control_table* table = world->controlTable;
    if (list->first_index >= table->type_count)
        table_fault(world);
    return &table->type_table[list->first_index];
}

// Reads the length determinant of an open type and runs `code` on its contents: contents that
// `code` overruns are refused (row 106); octets it leaves are skipped, or refused under
// STRICT_ENCODING_DECODING_RULES. While positions are recorded, `detail` receives the
// length and its header (the extension of a SEQUENCE), and the octets left become a filler
// record numbered `filler` under the current record.
template <typename F>
void in_open_type(decode_frame* f, F code, uint32_t filler, bool detail) {
    VyrGlobal* world = f->world;
    VyrPositionRecord* record = oer_pos_current(world);
    uint32_t from = record ? oer_pos_offset(world) : 0;
    uint32_t length = oer_get_length(f);
    uint64_t start = input_position(world);
    VyrPositionPart* part = nullptr;
    if (detail && record)
        part = oer_pos_detail(world, record, OER_DETAIL_OPEN_TYPE, length, 0, uint8_t(oer_pos_offset(world) - from));
    code(part);
    uint64_t used = input_position(world) - start;
    if (used > length)
        oer_raise(world, OER_MSG_MISENCODED);
    if (used < length) {
        if (strict(world))
            oer_raise(world, OER_MSG_MISENCODED);
        oer_pos_filler(world, record, length - uint32_t(used), filler);
        oer_skip_octets(length - uint32_t(used), f);
    }
}

// Skips one open type: its length determinant and its contents.
void skip_open_type(decode_frame* f) {
    oer_skip_octets(oer_get_length(f), f);
}

bool bit_at(const std::vector<unsigned char>& bits, uint64_t i) {
    return i / 8 < bits.size() && (bits[size_t(i / 8)] & (0x80 >> (i % 8))) != 0;
}

// The octets of a preamble or a group's presence bitmap: held in place up to 16 octets (128
// optional components), in a heap block beyond, so that a structure costs no allocation.
class bit_octets {
public:
    explicit bit_octets(size_t size) : size_(size) {
        if (size > sizeof(local_))
            heap_.resize(size);
    }
    unsigned char* data() { return size_ > sizeof(local_) ? heap_.data() : local_; }
    const unsigned char* data() const { return size_ > sizeof(local_) ? heap_.data() : local_; }
    size_t size() const { return size_; }
private:
    size_t size_;
    unsigned char local_[16] = {};
    std::vector<unsigned char> heap_;
};

bool bit_at(const bit_octets& bits, uint64_t i) {
    return i / 8 < bits.size() && (bits.data()[size_t(i / 8)] & (0x80 >> (i % 8))) != 0;
}

// Reads `count` octets one block of input at a time, so that a long length over a short input
// ends with the end of the input before much is allocated.
std::vector<unsigned char> read_octets(decode_frame* f, uint64_t count) {
    std::vector<unsigned char> out;
    byte_input in(f->world);
    while (out.size() < count) {
        in.ready();
        uint64_t step = std::min<uint64_t>(count - out.size(), in.available());
        size_t at = out.size();
        out.resize(at + size_t(step));
        in.read(out.data() + at, step);
    }
    return out;
}

// Records the value of component i of frame f's SET, SEQUENCE or CHOICE, at `offset` of f's
// block, when it is the key of a component relation and open types are decoded from their
// values.
void save_relation_key_now(decode_frame* f, uint32_t i, uint32_t offset) {
    VyrGlobal* world = f->world;
    if (!f->block)
        return;
    const ct_field_entry* fe = oer_field(world, f->type, i);
    if (!(fe->field_flags & FF_RELATION_KEY))
        return;
    relation_save_key(world, f->type->first_index + i, table_field_type(world, fe),
                      world->memoryManager->mm_block_address(world, f->block), offset);
}

inline void save_relation_key(decode_frame* f, uint32_t i, uint32_t offset) {
    if (f->world->operationFlags & AUTOMATIC_ENCDEC)
        save_relation_key_now(f, i, offset);
}

// Decodes component i of the SEQUENCE of frame f: its presence bit set, its value decoded at
// its offset.
void dec_component(decode_frame* f, uint32_t i) {
    VyrGlobal* world = f->world;
    const ct_field_entry* fe = oer_field(world, f->type, i);
    name_item(f, i + 1, oer_field_name(world, fe));
    if (fe->presence_bit >= 0)
        set_bit_sized(oer_slot(f), uint32_t(fe->presence_bit), f->type->aux_word);
    decode_child(f, f->block, f->offset + fe->offset, table_field_type(world, fe), fe,
                 part_record{OER_POS_COMPONENT, i + 1});
    save_relation_key(f, i, f->offset + fe->offset);
}

// The members [i, end) of a present group: its group preamble, then its members. The group's
// open-type detail item, when there is one, takes the preamble's octets and unused bits.
void dec_group(decode_frame* f, uint32_t i, uint32_t end, VyrPositionPart* detail) {
    VyrGlobal* world = f->world;
    uint32_t g = 0;
    for (uint32_t j = i; j < end; ++j)
        g += oer_has_presence_bit(oer_field(world, f->type, j)) ? 1 : 0;
    bit_octets preamble((g + 7) / 8);
    oer_get_bytes(f, preamble.data(), preamble.size());
    if (detail && g > 0) {
        detail->flags |= OER_DETAIL_PREAMBLE;
        detail->sizes[0] = uint8_t(preamble.size());
        detail->sizes[2] = uint8_t(preamble.size() * 8 - g);
    }
    uint32_t bit = 0;
    for (uint32_t j = i; j < end; ++j) {
        const ct_field_entry* m = oer_field(world, f->type, j);
        if (oer_has_presence_bit(m)) {
            bool on = bit_at(preamble, bit++);
            if (on && oer_removed(m))
                raise_at_component(f, j, ROW_REMOVED_FIELD, false);
            if (!on)
                continue;
        }
        dec_component(f, j);
    }
}

// The extension-addition bitmap and the additions it announces.
void dec_extensions(decode_frame* f, uint32_t relay) {
    VyrGlobal* world = f->world;
    const ct_type_entry* type = f->type;
    VyrPositionRecord* record = oer_pos_current(world);
    uint32_t from = record ? oer_pos_offset(world) : 0;
    uint32_t length = oer_get_length(f);
    uint8_t header = record ? uint8_t(oer_pos_offset(world) - from) : 0;
    if (length < 2)
        oer_raise(world, OER_MSG_MISENCODED);
    uint8_t unused = oer_get_byte(f);
    if (unused > 7)
        oer_raise_number(world, OER_MSG_FIRST_OCTET, unused);
    std::vector<unsigned char> bits = read_octets(f, length - 1);
    oer_pos_detail(world, record, OER_DETAIL_EXTENSION_BITMAP, length - 1, 0, header, unused);
    uint64_t e = uint64_t(length - 1) * 8 - unused;
    uint64_t k = 0;
    uint32_t absent_mandatory = UINT32_MAX;
    for (uint32_t i = 0; i < type->count;) {
        const ct_field_entry* fe = oer_field(world, type, i);
        if (!oer_is_addition(fe) || i == relay) {
            ++i;
            continue;
        }
        uint32_t end = oer_item_end(world, type, i);
        bool group = (fe->field_flags & FF_GROUP_MEMBER) != 0;
        bool on = k < e && bit_at(bits, k);
        ++k;
        if (!on) {
            if (!group && oer_mandatory(fe) && absent_mandatory == UINT32_MAX)
                absent_mandatory = i;
            i = end;
            continue;
        }
        if (!group && oer_removed(fe))
            raise_at_component(f, i, ROW_REMOVED_FIELD, false);
        if (absent_mandatory != UINT32_MAX)
            raise_at_component(f, absent_mandatory, ROW_MANDATORY_ADDITION, true);
        if (group)
            in_open_type(f, [&](VyrPositionPart* part) { dec_group(f, i, end, part); }, i + 1, true);
        else
            in_open_type(f, [&](VyrPositionPart*) { dec_component(f, i); }, i + 1, true);
        i = end;
    }
    // Additions this type does not know: each set bit costs one open type, kept for relaying
    // in the placeholder of a relay-safe table, else skipped.
    if (absent_mandatory != UINT32_MAX)
        for (uint64_t j = k; j < e; ++j)
            if (bit_at(bits, j))
                raise_at_component(f, absent_mandatory, ROW_MANDATORY_ADDITION, true);
    if (relay != UINT32_MAX && k < e && !(world->extendedFlags & XF_UNKNOWN_ADDITIONS_SKIPPED)) {
        oer_keep_unknown_additions(f, relay, bits, k, e);
        return;
    }
    uint32_t unknown = 0;
    for (; k < e; ++k) {
        if (!bit_at(bits, k))
            continue;
        if (absent_mandatory != UINT32_MAX)
            raise_at_component(f, absent_mandatory, ROW_MANDATORY_ADDITION, true);
        // Past the position context's element-record limit an addition is counted on the
        // value's record, as the elements of a list are.
        VyrPositionRecord* skipped = nullptr;
        ++unknown;
        if (!record || position_element_recorded(world->inner->positionContext, unknown))
            skipped = oer_pos_child(world, record, OER_POS_UNKNOWN_SKIPPED, unknown, nullptr);
        else
            ++record->omitted;
        uint32_t skipped_length = oer_get_length(f);
        if (skipped) {
            skipped->sizes[1] = uint8_t(oer_pos_offset(world) - skipped->start);
            uint64_t whole = uint64_t(skipped->sizes[1]) + skipped_length;
            skipped->length = whole > UINT32_MAX ? UINT32_MAX : uint32_t(whole);
            oer_pos_set_current(world, record);
        }
        oer_skip_octets(skipped_length, f);
    }
}

} // namespace

void oer_dec_sequence_extensions(decode_frame* f, uint32_t relay) {
    dec_extensions(f, relay);
    f->context.number = 0;
    f->context.name = nullptr;
}

void oer_skip_octets(uint32_t count, decode_frame* f) {
    byte_input(f->world).read(nullptr, count);
}

namespace {

// oer_dec_sequence in a decode that found oer_dec_lean_possible, for a type without a fixed
// identification: the preamble, then each present root component decoded in one frame made
// afresh for it, straight through the lean dispatcher; the extensions as the full decoder reads
// them.
void dec_sequence_lean(decode_frame* f) {
    VyrGlobal* world = f->world;
    const ct_type_entry* type = f->type;
    oer_fixed_storage(f);
    const uint32_t count = type->count;
    const control_table* table = world->controlTable;
    if (count != 0 && !table->field_table)
        table_fault(world);
    const ct_field_entry* fields = count != 0 ? &table->field_table[type->first_index] : nullptr;
    bool extensible = structure_extensible(type);
    const oer_sequence_layout layout = oer_sequence_layout_of(world, type);
    const uint32_t relay = layout.relay;
    // Whether a component may take its DEFAULT value when absent (fill_default_values looks at
    // nothing else, unless the world reads its fields from another table).
    bool defaults = layout.defaults || (world->typeTable && world->typeTable != table);
    bit_octets preamble((layout.preambleBits + 7) / 8);
    oer_get_bytes(f, preamble.data(), preamble.size());
    const uint16_t width = type->aux_word;
    uint32_t bit = extensible ? 1 : 0;
    decode_frame d;
    d.parent = f;
    d.world = world;
    d.input = f->input;
    for (uint32_t i = 0; i < count; ++i) {
        const ct_field_entry* fe = &fields[i];
        const uint16_t flags = fe->field_flags;
        if ((flags & FF_AFTER_EXTENSION_MARKER) || i == relay)
            continue;
        if (flags & (FF_OPTIONAL | FF_DEFAULT)) {
            bool on = bit_at(preamble, bit++);
            if (on && oer_removed(fe))
                raise_at_component(f, i, ROW_REMOVED_FIELD, false);
            if (!on)
                continue;
        }
        f->context.number = intptr_t(i + 1);
        f->context.name = oer_field_name(world, fe);
        if (fe->presence_bit >= 0)
            set_bit_sized(oer_slot(f), uint32_t(fe->presence_bit), width);
        d.context = error_context_node{};
        d.context.outer = &f->context;
        d.context.kind = FRAME_COMPONENT;
        d.block = f->block;
        d.offset = f->offset + fe->offset;
        d.type = table_field_type(world, fe);
        d.field = fe;
        world->contextChain = &d.context;
        oer_dec_value_lean(&d);
        world->contextChain = &f->context;
    }
    if (extensible && bit_at(preamble, 0)) {
        // The proof covers no extension: the check looks at them.
        oer_mark_unproved(f);
        dec_extensions(f, relay);
    }
    f->context.number = 0;
    f->context.name = nullptr;
    if (defaults)
        fill_default_values(world, type, oer_slot(f), 0);
}

} // namespace

void oer_dec_sequence(decode_frame* f) {
    VyrGlobal* world = f->world;
    const ct_type_entry* type = f->type;
    if (!oer_fixed_identification(type) && oer_dec_lean_possible(world)) {
        dec_sequence_lean(f);
        return;
    }
    oer_fixed_storage(f);
    // A fixed identification travels in no octet: it comes from the table.
    const uint32_t first = oer_fixed_identification(type) ? 1 : 0;
    if (first)
        oer_dec_fixed_identification(f);
    bool extensible = structure_extensible(type);
    uint32_t relay = oer_relay_component(world, type);
    uint32_t n = extensible ? 1 : 0;
    for (uint32_t i = first; i < type->count; ++i) {
        const ct_field_entry* fe = oer_field(world, type, i);
        if (!oer_is_addition(fe) && i != relay && oer_has_presence_bit(fe))
            ++n;
    }
    bit_octets preamble((n + 7) / 8);
    oer_get_bytes(f, preamble.data(), preamble.size());
    VyrPositionRecord* record = oer_pos_current(world);
    if (n > 0)
        oer_pos_detail(world, record, OER_DETAIL_PREAMBLE | (extensible ? uint32_t(OER_DETAIL_EXTENSIBLE) : 0u),
                       uint32_t(preamble.size()), 0, 0, uint8_t(preamble.size() * 8 - n));
    uint32_t root_start = record ? oer_pos_offset(world) : 0;
    VyrPositionPart* root = oer_pos_detail(world, record, OER_DETAIL_ROOT, root_start);
    oer_trace_header(world, TI_FIELD_COUNT, type->count);
    oer_trace_deeper deeper(world);

    uint32_t bit = extensible ? 1 : 0;
    for (uint32_t i = first; i < type->count; ++i) {
        const ct_field_entry* fe = oer_field(world, type, i);
        if (oer_is_addition(fe) || i == relay)
            continue;
        if (oer_has_presence_bit(fe)) {
            bool on = bit_at(preamble, bit++);
            if (on && oer_removed(fe))
                raise_at_component(f, i, ROW_REMOVED_FIELD, false);
            if (!on)
                continue;
        }
        dec_component(f, i);
    }
    if (root)
        root->length = oer_pos_offset(world) - root_start;
    if (extensible && bit_at(preamble, 0)) {
        // The proof covers no extension: the check looks at them.
        oer_mark_unproved(f);
        dec_extensions(f, relay);
    }
    f->context.number = 0;
    f->context.name = nullptr;
    if (type_may_fill_defaults(world, type))
        fill_default_values(world, type, oer_slot(f), 0);
}

void oer_dec_choice(decode_frame* f) {
    VyrGlobal* world = f->world;
    const ct_type_entry* type = f->type;
    oer_input* in = static_cast<oer_input*>(f->input);
    oer_fixed_storage(f);
    uint16_t tag;
    uint32_t raw = 0;
    VyrPositionRecord* record = oer_pos_current(world);
    if (in->pendingTag != 0 && type_tag_count(world, type) == 0) {
        tag = in->pendingTag;
        raw = in->pendingRaw;
        // The tag that an outer CHOICE read is this value's first octets.
        if (record && record->back) {
            VyrPositionRecord* outer = record->back;
            record->start = outer->start;
            record->flags |= OER_POS_TAG;
            record->sizes[0] = outer->sizes[0];
        }
    } else {
        uint32_t from = record ? oer_pos_offset(world) : 0;
        tag = oer_get_tag(f, &raw);
        in->pendingTag = tag;
        in->pendingRaw = raw;
        if (record) {
            record->flags |= OER_POS_TAG;
            record->sizes[0] = uint8_t(oer_pos_offset(world) - from);
        }
    }
    const control_table* table = world->controlTable;
    uint16_t a = tag_index_lookup(tag, int32_t(type->kind_datum), table->tag_table);
    uint32_t relay = oer_relay_alternative(world, type);
    if (a > type->count || (relay != UINT32_MAX && a == relay + 1))
        a = 0;
    // The proof covers root alternatives only.
    if (a == 0 || (oer_field(world, type, a - 1u)->field_flags & FF_EXTENSION))
        oer_mark_unproved(f);
    if (a == 0 && relay != UINT32_MAX) {
        // An alternative of a later version, kept for relaying.
        in->pendingTag = 0;
        oer_trace_header(world, TI_INDEX, relay);
        name_item(f, relay + 1, oer_field_name(world, oer_field(world, type, relay)));
        oer_dec_unknown_alternative(f, relay, raw);
        return;
    }
    if (a == 0) {
        if (!structure_extensible(type)) {
            uint16_t tags[2] = {tag, 0};
            raise_error(world, ROW_TAG_NOT_RECOGNIZED, tags);
            throw VyrError{runtime_message_table[ROW_TAG_NOT_RECOGNIZED].code};
        }
        // An alternative added in a later version: no alternative, its open type skipped.
        in->pendingTag = 0;
        store_uint_sized(world, oer_slot(f), type->aux_word, 0, OER_MSG_SIZE_TOO_LONG);
        skip_open_type(f);
        oer_trace_header(world, TI_INDEX, 0);
        return;
    }
    const ct_field_entry* fe = oer_field(world, type, a - 1u);
    if (oer_removed(fe))
        raise_at_component(f, a - 1u, ROW_REMOVED_FIELD, false);
    store_uint_sized(world, oer_slot(f), type->aux_word, a, OER_MSG_SIZE_TOO_LONG);
    const ct_type_entry* alternative = table_field_type(world, fe);
    // The tag was this CHOICE's, unless an untagged inner CHOICE takes it over.
    if (alternative->kind != K_CHOICE || type_tag_count(world, alternative) != 0)
        in->pendingTag = 0;
    oer_trace_header(world, TI_INDEX, a - 1);
    oer_trace_deeper deeper(world);
    name_item(f, a, oer_field_name(world, fe));
    part_record part{0, a};
    if (fe->field_flags & FF_EXTENSION) {
        in_open_type(
            f, [&](VyrPositionPart*) { decode_child(f, f->block, f->offset + type->optional_count, alternative, fe, part); },
            a, false);
    } else if (oer_dec_lean_possible(world)) {
        // The alternative straight through the lean dispatcher.
        decode_frame d;
        d.context = error_context_node{};
        d.context.outer = &f->context;
        d.context.kind = FRAME_COMPONENT;
        d.parent = f;
        d.world = world;
        d.block = f->block;
        d.offset = f->offset + type->optional_count;
        d.type = alternative;
        d.field = fe;
        d.input = f->input;
        world->contextChain = &d.context;
        oer_dec_value_lean(&d);
        world->contextChain = &f->context;
        return;
    } else {
        decode_child(f, f->block, f->offset + type->optional_count, alternative, fe, part);
    }
    save_relation_key(f, a - 1u, f->offset + type->optional_count);
}

// --- SET OF and SEQUENCE OF -------------------------------------------------------------------------

namespace {

// The quantity field, checked against the enforced upper bound (row 27 with the bound); *kept
// receives the number of elements the value keeps: all of them, or the first ones up to the
// list's truncation count (VYR.Truncate), the others being skipped. Under trace the list's
// header line is printed.
uint64_t get_quantity(decode_frame* f, uint64_t* kept) {
    VyrPositionRecord* record = oer_pos_current(f->world);
    uint32_t from = record ? oer_pos_offset(f->world) : 0;
    uint32_t q = oer_get_length(f);
    if (record) {
        record->flags |= OER_POS_LIST;
        record->sizes[1] = uint8_t(oer_pos_offset(f->world) - from);
        record->sizes[4] = uint8_t(q > 0xFF ? 0xFF : q);
    }
    uint64_t n = q > 0 ? oer_get_unsigned(f, q) : 0;
    uint64_t truncation = truncation_count(f->world, f->type);
    uint64_t bound = oer_bound_enforced(f->world, f->type) ? f->type->upper_bound : NO_BOUND;
    if (truncation == NO_TRUNCATION && n > bound)
        oer_raise_unsigned(f->world, OER_MSG_SIZE_VIOLATED, bound);
    *kept = std::min(n, truncation);
    if (oer_proving(f))
        oer_prove_count(f, *kept, *kept != n);
    oer_trace_header(f->world, TI_COUNT, int64_t(*kept));
    return n;
}

// Skips the elements from number `from` (0-based) to n, which the value does not keep.
void skip_elements(decode_frame* f, uint64_t from, uint64_t n);

// Decodes n elements into a working block that grows with them; returns the block (null for
// none). The caller moves the elements out and frees it.
void* gather_elements(decode_frame* f, uint64_t n, uint32_t size) {
    VyrGlobal* world = f->world;
    const VyrMemoryManager* mm = world->memoryManager;
    const ct_type_entry* element = element_type_of(world, f->type);
    if (n == 0 || size == 0)
        return nullptr;
    uint64_t room = std::min(n, FIRST_ROOM);
    void* work = mm->mm_alloc_tracked(world, size_t(room * size));
    std::memset(mm->mm_block_address(world, work), 0, size_t(room * size));
    f->context.kind = FRAME_ELEMENT;
    for (uint64_t i = 0; i < n; ++i) {
        if (i == room) {
            uint64_t grown = std::min(n, room * 2);
            void* bigger = mm->mm_alloc_tracked(world, size_t(grown * size));
            auto* to = static_cast<unsigned char*>(mm->mm_block_address(world, bigger));
            void* from = mm->mm_block_address(world, work);
            std::memcpy(to, from, size_t(room * size));
            std::memset(to + room * size, 0, size_t((grown - room) * size));
            // Open types waiting for keys later in the input point into the old block.
            relation_block_moved(world, from, size_t(room * size), to);
            mm->mm_free_tracked(world, work, 1);
            work = bigger;
            room = grown;
        }
        name_item(f, uint32_t(i + 1), nullptr);
        decode_child(f, work, uint32_t(i * size), element, nullptr, part_record{OER_POS_ELEMENT, uint32_t(i + 1)});
    }
    f->context.kind = FRAME_COMPONENT;
    return work;
}

// Moves n gathered elements of `size` octets to `to` and frees the working block.
void move_gathered(VyrGlobal* world, void* work, unsigned char* to, uint64_t n, uint32_t size) {
    if (!work)
        return;
    const VyrMemoryManager* mm = world->memoryManager;
    void* from = mm->mm_block_address(world, work);
    std::memcpy(to, from, size_t(n * size));
    relation_block_moved(world, from, size_t(n * size), to);
    mm->mm_free_tracked(world, work, 1);
}

} // namespace

void oer_dec_seq_of_array(decode_frame* f) {
    VyrGlobal* world = f->world;
    const ct_type_entry* type = f->type;
    uint64_t n = 0;
    uint64_t all = get_quantity(f, &n);
    oer_trace_deeper deeper(world);
    oer_fixed_storage(f);
    uint32_t size = type->count;
    void* work = gather_elements(f, n, size);
    skip_elements(f, n, all);
    unsigned char* value = oer_slot(f);
    store_uint_sized(world, value, type->aux_word, n, OER_MSG_SIZE_TOO_LONG);
    if (n > 0 && size > 0) {
        void* block = oer_dec_alloc(f, n * size, false);
        auto* array = static_cast<unsigned char*>(world->memoryManager->mm_block_address(world, block));
        move_gathered(world, work, array, n, size);
        store_pointer(oer_slot(f) + type->optional_count, array);
    }
}

void oer_dec_seq_of_inline(decode_frame* f) {
    VyrGlobal* world = f->world;
    const ct_type_entry* type = f->type;
    uint64_t n = 0;
    uint64_t all = get_quantity(f, &n);
    oer_trace_deeper deeper(world);
    uint32_t size = type->count;
    uint64_t total = uint64_t(type->optional_count) + n * size;
    // In place the value's C size is the room there is.
    if (f->block && !(type->type_flags & TF_POINTER) && total > type->c_size)
        oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, n);
    void* work = gather_elements(f, n, size);
    skip_elements(f, n, all);
    unsigned char* value = oer_sized_storage(f, std::max<uint64_t>(total, type->c_size), n);
    move_gathered(world, work, value + type->optional_count, n, size);
    store_uint_sized(world, value, type->aux_word, n, OER_MSG_SIZE_TOO_LONG);
}

void oer_dec_seq_of_chain(decode_frame* f) {
    VyrGlobal* world = f->world;
    const ct_type_entry* type = f->type;
    uint64_t n = 0;
    uint64_t all = get_quantity(f, &n);
    oer_trace_deeper deeper(world);
    oer_fixed_storage(f);
    const ct_type_entry* element = element_type_of(world, type);
    uint32_t node_size = type->optional_count + type->count;
    store_pointer(oer_slot(f), nullptr);
    void* link_block = f->block;
    uint32_t link_offset = f->offset;
    void* previous = nullptr;
    f->context.kind = FRAME_ELEMENT;
    for (uint64_t i = 0; i < n; ++i) {
        void* node = alloc_pointed_value(world, link_block, link_offset, node_size);
        auto* bytes = static_cast<unsigned char*>(node);
        if (type->kind == K_SET_OF_DLINKED || type->kind == K_SEQUENCE_OF_DLINKED)
            store_pointer(bytes + type->c_size, previous);
        else if (type->kind == K_SET_OF_DLINKED_HEAD || type->kind == K_SEQUENCE_OF_DLINKED_HEAD)
            store_pointer(bytes + offsetof(VyrDListNode, prev), previous);
        previous = node;
        link_block = node;
        link_offset = 0;
        name_item(f, uint32_t(i + 1), nullptr);
        decode_child(f, node, type->optional_count, element, nullptr, part_record{OER_POS_ELEMENT, uint32_t(i + 1)});
    }
    skip_elements(f, n, all);
    f->context.kind = FRAME_COMPONENT;
    if (type->kind == K_SET_OF_DLINKED_HEAD || type->kind == K_SEQUENCE_OF_DLINKED_HEAD) {
        auto* head = reinterpret_cast<VyrListHeader*>(oer_slot(f));
        store_pointer(&head->last, previous);
        int32_t count = int32_t(n);
        std::memcpy(&head->count, &count, sizeof count);
    }
}

// --- Open types -----------------------------------------------------------------------------------

namespace {

// The PDU number that the component relation of the open type of frame f gives, 0 when it
// gives none now (no relation, no object holds the key, or the key comes later: the open type
// is then left pending with its place and decoded after the PDU, its error context kept).
int32_t related_pdu(decode_frame* f) {
    VyrGlobal* world = f->world;
    auto* frame = static_cast<relation_frame*>(world->relationFrames);
    relation_open_type* pending_before = frame ? frame->pending : nullptr;
    relation_open_type* record = relation_resolve_open_type(
        world, f->type, world->memoryManager->mm_block_address(world, f->block), f->offset);
    if (!record) {
        if (frame && frame == world->relationFrames && frame->pending != pending_before)
            relation_save_context(world);
        return 0;
    }
    int32_t pdu = relation_find_info_object(world, record);
    relation_free_frame_items(world, record);
    return pdu;
}

// Decodes the open type of frame f as PDU `pdu` in place, from the same input: the value goes
// to a block of its own linked into the record's decoded-value field; the contents it leaves
// are skipped, or refused under strict rules.
void decode_in_place(decode_frame* f, int32_t pdu, uint32_t pdu_width, uint32_t decoded_at) {
    VyrGlobal* world = f->world;
    const control_table* table = world->controlTable;
    if (pdu < 1 || pdu > table->pdu_count || !table->pdu_table || table->pdu_table[pdu - 1] >= table->type_count)
        oer_raise_number(world, 43, pdu);
    const ct_type_entry* actual = &table->type_table[table->pdu_table[pdu - 1]];
    uint32_t size = (actual->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : actual->c_size;
    unsigned char* value = oer_slot(f);
    if (pdu_width)
        store_int_sized(world, value, pdu_width, pdu, 11);
    void* block = alloc_pointed_value(world, f->block, f->offset + decoded_at, size ? size : 1);
    f->context.kind = FRAME_OPEN;
    f->context.number = pdu;
    oer_input* in = static_cast<oer_input*>(f->input);
    in->pendingTag = 0;
    ++in->openDepth;
    try {
        in_open_type(
            f, [&](VyrPositionPart*) { decode_child(f, block, 0, actual, nullptr, part_record{OER_POS_PDU, uint32_t(pdu)}); }, 1,
            false);
    } catch (...) {
        --in->openDepth;
        throw;
    }
    --in->openDepth;
    f->context.kind = FRAME_COMPONENT;
}

} // namespace

void oer_dec_open_type(decode_frame* f) {
    VyrGlobal* world = f->world;
    const ct_type_entry* type = f->type;
    oer_fixed_storage(f);
    // The record's parts: the standard layout, or the one the entry packs into its count word.
    uint32_t pdu_width = type->count == 0 ? 4 : type->count & 0xFF;
    uint32_t pair_at = type->count == 0 ? uint32_t(offsetof(VyrOpenType, encoded)) : (type->count >> 8) & 0xFF;
    uint32_t decoded_at = type->count == 0 ? uint32_t(offsetof(VyrOpenType, decoded)) : (type->count >> 16) & 0xFF;
    if (std::max({pdu_width, pair_at + uint32_t(sizeof(VyrBuf)), decoded_at + uint32_t(sizeof(void*))}) > type->c_size ||
        pdu_width > 8)
        table_fault(world);
    // After an encode with positions the PDU number that the encoder wrote the open type from
    // decides (0: it wrote stored octets, kept as such).
    uintptr_t mark = 0;
    bool marked = type->kind == K_OPEN_TYPE && oer_dec_pos_next_mark(world, OER_MARKS_OPEN_TYPES, &mark);
    if (marked && mark != 0 && mark <= uintptr_t(INT32_MAX)) {
        decode_in_place(f, int32_t(mark), pdu_width, decoded_at);
        return;
    }
    if (!marked && (world->operationFlags & AUTOMATIC_ENCDEC) && type->kind == K_OPEN_TYPE) {
        int32_t pdu = related_pdu(f);
        if (pdu > 0) {
            decode_in_place(f, pdu, pdu_width, decoded_at);
            return;
        }
    }
    // Kept as its octets.
    uint32_t length = oer_get_length(f);
    if (length > INT32_MAX)
        oer_raise_unsigned(world, OER_MSG_SIZE_TOO_LONG, length);
    // A component relation may give its type after the PDU: its value's records then go below
    // the open type's record, at the contents' place.
    if (length > 0 && !marked && (world->operationFlags & AUTOMATIC_ENCDEC) && type->kind == K_OPEN_TYPE)
        position_note_pending_open_type(world, position_context_of(world), oer_slot(f), oer_pos_current(world),
                                        oer_pos_offset(world), 0);
    void* block = length > 0 ? oer_get_octets_block(f, length, 0, 0, false) : nullptr;
    unsigned char* octets =
        block ? static_cast<unsigned char*>(world->memoryManager->mm_block_address(world, block)) : nullptr;
    unsigned char* value = oer_slot(f);
    int32_t n = int32_t(length);
    std::memcpy(value + pair_at, &n, sizeof n);
    store_pointer(value + pair_at + offsetof(VyrBuf, value), octets);
}

// --- Skipping a value ------------------------------------------------------------------------------

namespace {

// The fixed octet count of an INTEGER or REAL form (0: a length determinant comes first).
uint32_t fixed_octets(const ct_type_entry* type) {
    return type->count >> 16 & 0xFFFF;
}

void skip_value(decode_frame* f, const ct_type_entry* type);

void skip_length_and_octets(decode_frame* f) {
    oer_skip_octets(oer_get_length(f), f);
}

void skip_sequence(decode_frame* f, const ct_type_entry* type) {
    VyrGlobal* world = f->world;
    bool extensible = structure_extensible(type);
    uint32_t relay = oer_relay_component(world, type);
    const uint32_t first = oer_fixed_identification(type) ? 1 : 0;
    uint32_t n = extensible ? 1 : 0;
    for (uint32_t i = first; i < type->count; ++i) {
        const ct_field_entry* fe = oer_field(world, type, i);
        if (!oer_is_addition(fe) && i != relay && oer_has_presence_bit(fe))
            ++n;
    }
    bit_octets preamble((n + 7) / 8);
    oer_get_bytes(f, preamble.data(), preamble.size());
    uint32_t bit = extensible ? 1 : 0;
    for (uint32_t i = first; i < type->count; ++i) {
        const ct_field_entry* fe = oer_field(world, type, i);
        if (oer_is_addition(fe) || i == relay)
            continue;
        if (oer_has_presence_bit(fe)) {
            bool on = bit_at(preamble, bit++);
            if (on && oer_removed(fe))
                oer_raise(world, ROW_REMOVED_FIELD);
            if (!on)
                continue;
        }
        skip_value(f, table_field_type(world, fe));
    }
    if (!extensible || !bit_at(preamble, 0))
        return;
    uint32_t length = oer_get_length(f);
    if (length == 0)
        return;
    uint8_t unused = oer_get_byte(f);
    if (unused > 7)
        oer_raise_number(world, OER_MSG_FIRST_OCTET, unused);
    std::vector<unsigned char> bits = read_octets(f, length - 1);
    uint64_t e = uint64_t(length - 1) * 8 - unused;
    for (uint64_t k = 0; k < e; ++k)
        if (bit_at(bits, k))
            skip_length_and_octets(f);
}

void skip_choice(decode_frame* f, const ct_type_entry* type) {
    VyrGlobal* world = f->world;
    uint32_t raw = 0;
    uint16_t tag = oer_get_tag(f, &raw);
    uint16_t a = tag_index_lookup(tag, int32_t(type->kind_datum), world->controlTable->tag_table);
    if (a == 0 || a > type->count) {
        skip_length_and_octets(f);
        return;
    }
    const ct_field_entry* fe = oer_field(world, type, a - 1u);
    if (oer_removed(fe))
        oer_raise(world, ROW_REMOVED_FIELD);
    if (fe->field_flags & FF_EXTENSION) {
        skip_length_and_octets(f);
        return;
    }
    // An untagged CHOICE alternative shares the tag just read.
    const ct_type_entry* alternative = table_field_type(world, fe);
    if (alternative->kind == K_CHOICE && type_tag_count(world, alternative) == 0) {
        uint16_t b = tag_index_lookup(tag, int32_t(alternative->kind_datum), world->controlTable->tag_table);
        if (b == 0 || b > alternative->count)
            oer_raise(world, ROW_TAG_NOT_RECOGNIZED);
        const ct_field_entry* inner = oer_field(world, alternative, b - 1u);
        if (inner->field_flags & FF_EXTENSION)
            skip_length_and_octets(f);
        else
            skip_value(f, table_field_type(world, inner));
        return;
    }
    skip_value(f, alternative);
}

void skip_value(decode_frame* f, const ct_type_entry* type) {
    VyrGlobal* world = f->world;
    bool fixed = (type->type_flags & TF_FIXED_SIZE) != 0;
    bool entered = nesting_enter(world, type->kind);
    switch (type->kind) {
    case K_NULL:
        break;
    case K_BOOLEAN:
        oer_skip_octets(1, f);
        break;
    case K_REAL: case K_REAL_DECIMAL: case K_REAL_MIXED: {
        // An IEEE form has its width and no length determinant.
        uint32_t form = (type->count >> 16) & 0xFF;
        if (form != 0)
            oer_skip_octets(form, f);
        else
            skip_length_and_octets(f);
        break;
    }
    case K_INTEGER: case K_INTEGER_UNSIGNED: case K_HUGE_INTEGER:
        if (fixed_octets(type) != 0)
            oer_skip_octets(fixed_octets(type), f);
        else
            skip_length_and_octets(f);
        break;
    case K_ENUMERATED: case K_ENUMERATED_UNSIGNED: {
        uint8_t first = oer_get_byte(f);
        if (first & 0x80)
            oer_skip_octets(first & 0x7F, f);
        break;
    }
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE:
        if (fixed) {
            oer_skip_octets((type->upper_bound + 7) / 8, f);
        } else {
            uint32_t length = oer_get_length(f);
            if (length == 0)
                oer_raise(world, OER_MSG_MISENCODED);
            oer_skip_octets(length, f);
        }
        break;
    case K_ANY_POINTER: case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE: case K_CHAR_STRING_PADDED: case K_CHAR_STRING_POINTER:
    case K_OCTET_STRING_ARRAY: case K_CHAR_STRING_INLINE:
        if (fixed)
            oer_skip_octets(type->upper_bound, f);
        else
            skip_length_and_octets(f);
        break;
    case K_CHAR_STRING_NULLTERM:
        if (fixed)
            oer_skip_octets(type->upper_bound > 0 ? type->upper_bound - 1 : 0, f);
        else
            skip_length_and_octets(f);
        break;
    case K_BMP_STRING: case K_UNIVERSAL_STRING:
        if (fixed)
            oer_skip_octets(type->upper_bound * (type->kind == K_BMP_STRING ? 2 : 4), f);
        else
            skip_length_and_octets(f);
        break;
    case K_OID_ARCS: case K_OID_LINKED: case K_OID_ARCS_POINTER: case K_UTC_TIME: case K_GENERALIZED_TIME: case K_OPEN_TYPE:
    case K_OID_ENCODED:
        skip_length_and_octets(f);
        break;
    case K_CONTENTS_CONSTRAINED: {
        // The container as the string it is.
        const ct_field_entry* container = contained_encoded_field(world->controlTable, type);
        if (!container)
            table_fault(world);
        skip_value(f, table_field_type(world, container));
        break;
    }
    case K_TIME: {
        decode_frame d = *f;
        d.type = type;
        oer_skip_time(&d);
        break;
    }
    case K_CHOICE:
        skip_choice(f, type);
        break;
    case K_SET: case K_SEQUENCE: case K_EMBEDDED_PDV: case K_CHARACTER_STRING:
        skip_sequence(f, type);
        break;
    case K_SET_OF_INLINE: case K_SET_OF_LINKED: case K_SET_OF_POINTER: case K_SEQUENCE_OF_INLINE:
    case K_SEQUENCE_OF_LINKED: case K_SEQUENCE_OF_POINTER: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD: {
        uint32_t q = oer_get_length(f);
        uint64_t n = q > 0 ? oer_get_unsigned(f, q) : 0;
        const ct_type_entry* element = element_type_of(world, type);
        for (uint64_t i = 0; i < n; ++i)
            skip_value(f, element);
        break;
    }
    default:
        oer_raise_number(world, OER_MSG_NOT_IMPLEMENTED, int64_t(type->kind));
    }
    if (entered)
        nesting_leave(world);
}

} // namespace

void oer_skip_value(decode_frame* f) {
    skip_value(f, f->type);
}

namespace {

void skip_elements(decode_frame* f, uint64_t from, uint64_t n) {
    if (from >= n)
        return;
    const ct_type_entry* element = element_type_of(f->world, f->type);
    intptr_t kind = f->context.kind;
    f->context.kind = FRAME_ELEMENT;
    for (uint64_t i = from; i < n; ++i) {
        name_item(f, uint32_t(i + 1), nullptr);
        skip_value(f, element);
    }
    f->context.kind = kind;
}

} // namespace
