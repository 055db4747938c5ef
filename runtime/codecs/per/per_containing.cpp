// The PER codec (ALIGNED and UNALIGNED) of contents-constrained BIT STRING and OCTET STRING
// values (kind 75, X.691 11.2 and the CONTAINING constraint of X.682): the container travels as
// an unconstrained string whose contents are the complete encoding of the contained value
// (X.691 11.1: whole octets, an empty encoding one zero octet; a BIT STRING's length is 8 bits
// per octet). A value that holds the contained value decoded has it encoded first, by a second
// world, under the ENCODED BY rules or those of the running call (a contained type that is no
// PDU is named by its type index); on decoding, the contained encoding is decoded on the same
// world once the container is read, when the contained type names a PDU, and otherwise kept.
#include <cstring>
#include <vector>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_positions.h"
#include "runtime/core/contained_values.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

enum : int32_t {
    ROW_TABLE_CORRUPT = 39,
    ROW_NULL_VALUE = 71,
    ROW_EMPTY_CONTAINED = 257,
};

// The world's extended-flags bit that keeps contained encodings undecoded.
constexpr uint32_t XF_KEEP_CONTAINED = 0x20;

[[noreturn]] void raise_row(VyrGlobal* world, int32_t row) {
    raise_error(world, row, nullptr);
}

bool bit_string_kind(uint32_t kind) { return kind == K_BIT_STRING_POINTER || kind == K_BIT_STRING_INLINE; }

// The container's type entry (the first field entry of the kind-75 entry).
const ct_type_entry* container_of(VyrGlobal* world, const ct_type_entry* type, const ct_field_entry** field) {
    const control_table* table = world->controlTable;
    const ct_field_entry* f = table ? contained_encoded_field(table, type) : nullptr;
    if (f == nullptr || f->type_index >= table->type_count) raise_row(world, ROW_TABLE_CORRUPT);
    *field = f;
    return &table->type_table[f->type_index];
}

// Runs the string coder of the container with the cursor moved onto it.
void code_container(VyrGlobal* world, const ct_type_entry* string_type, uint32_t offset, bool encode) {
    uint32_t saved = world->perValue.offset;
    world->perValue.offset = saved + offset;
    if (bit_string_kind(string_type->kind))
        encode ? per_enc_bit_string(world, string_type) : per_dec_bit_string(world, string_type);
    else
        encode ? per_enc_octet_string(world, string_type) : per_dec_octet_string(world, string_type);
    world->perValue.offset = saved;
}

// Puts the container back as the caller had it once its encoding of the contained value has
// been written (or has failed): the encoding's block is released and the length restored.
class held_encoding {
public:
    held_encoding(VyrGlobal* world, unsigned char* string, const ct_type_entry* string_type)
        : world_(world), string_(string), type_(string_type), length_(get_uint_sized(string, string_type->aux_word)) {}
    ~held_encoding() {
        void* block = load_pointer(string_ + type_->optional_count);
        if (block) world_free(world_, block);
        store_pointer(string_ + type_->optional_count, nullptr);
        std::memcpy(string_, &length_, type_->aux_word < sizeof length_ ? type_->aux_word : sizeof length_);
        world_->inner->relations.lastContainedEncoding = VyrContainedEncoding{};
    }
    held_encoding(const held_encoding&) = delete;
    held_encoding& operator=(const held_encoding&) = delete;

private:
    VyrGlobal* world_;
    unsigned char* string_;
    const ct_type_entry* type_;
    uint64_t length_;
};

} // namespace

void per_enc_containing(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    const ct_field_entry* string_field = nullptr;
    const ct_type_entry* string_type = container_of(world, type, &string_field);
    unsigned char* string = value + string_field->offset;
    bool pointed = string_type->kind == K_BIT_STRING_POINTER || string_type->kind == K_OCTET_STRING_POINTER;
    bool octets = !bit_string_kind(string_type->kind);
    uint64_t length = get_uint_sized(string, string_type->aux_word);
    bool has_encoding = pointed ? load_pointer(string + string_type->optional_count) != nullptr : length != 0;
    void* decoded = type->count >= 2 ? contained_decoded_value(world->controlTable, type, value) : nullptr;

    if (!(pointed && decoded && !has_encoding)) {
        if (type->count >= 2 && octets && length == 0) raise_row(world, ROW_EMPTY_CONTAINED);
        code_container(world, string_type, string_field->offset, true);
        return;
    }
    // A contained type that no PDU names is encoded by its type index (the descriptor's PDU 0).
    ct_type_entry copy;
    const ct_type_entry* descriptor = contained_pdu_descriptor(world, type, &copy);
    held_encoding hold(world, string, string_type);
    VyrGlobal second{};
    encode_contained_value(world, &second, descriptor, value);
    code_container(world, string_type, string_field->offset, true);
}

void per_dec_containing(VyrGlobal* world, const ct_type_entry* type) {
    if (!per_value_address(world)) raise_row(world, ROW_NULL_VALUE);
    const ct_field_entry* string_field = nullptr;
    const ct_type_entry* string_type = container_of(world, type, &string_field);
    ct_type_entry copy;
    bool decode = type->count >= 2 && !(world->extendedFlags & XF_KEEP_CONTAINED);
    const ct_type_entry* descriptor = decode ? contained_decode_descriptor(world, type, &copy) : nullptr;
    code_container(world, string_type, string_field->offset, false);
    if (!descriptor || world->inner->perMemory.scratchMode) return;
    // The PER reader keeps its own place (block, octet index and bit position): the contained
    // decode hands the input word back unchanged for memory input and sets file input aside
    // without moving it, and the reader's words are left as they are.
    const VyrCodecWindow& in = per_input(world);
    unsigned char* data = in.data;
    uint32_t position = in.pos;
    int32_t remaining = int32_t(in.length);
    VyrDecoderInput input{&data, &position, &remaining};
    // While positions are recorded the container's record (the current one) gets a child that
    // stands for the contained value: the nested decode builds its tree there, in bits from the
    // start of the contents, and the tree is then moved to the contents' place in the outer
    // input (an UNALIGNED encoding may put it inside an octet).
    VyrPositionContext* positions = position_context_of(world);
    VyrPositionRecord* container = positions && positions->lastRecordHolder ? per_pos_current(world) : nullptr;
    if (!container) {
        decode_contained_value(world, descriptor, input, world->perValue.base, world->perValue.offset, 0, 0);
        return;
    }
    const unsigned char* string = per_value_address(world) + string_field->offset;
    uint64_t contents_bits = get_uint_sized(string, string_type->aux_word);
    if (!bit_string_kind(string_type->kind)) contents_bits *= 8;
    uint64_t end = per_pos_bit_position(world);
    uint64_t start = end >= contents_bits ? end - contents_bits : 0;
    // Contents of 16K octets or more come in fragments, with length determinants between them.
    std::vector<VyrInsertedOctets> runs;
    if (container->flags & (PER_POS_FRAGMENT | PER_POS_FRAGMENT_PADDED)) {
        if (!per_pos_fragment_runs(container, end, contents_bits, &start, &runs)) {
            // Their place is not known: the contained value goes without records rather than
            // with records at the wrong octets.
            position_context_aside aside(world);
            decode_contained_value(world, descriptor, input, world->perValue.base, world->perValue.offset, 0, 0);
            return;
        }
    }
    auto* contained = static_cast<VyrPositionRecord*>(world_alloc_zeroed(world, sizeof(VyrPositionRecord)));
    if (!contained) {
        int64_t requested = int64_t(sizeof(VyrPositionRecord));
        raise_error(world, 48, &requested);
    }
    contained->family = POS_FAMILY_PER;
    contained->number = descriptor->aux_word;
    position_append_child(positions, container, contained);
    VyrPositionRecord* outer_root = positions->root;
    positions->root = contained;
    *positions->lastRecordHolder = contained;
    try {
        decode_contained_value(world, descriptor, input, world->perValue.base, world->perValue.offset, 0, 0);
    } catch (...) {
        positions->root = outer_root;
        *positions->lastRecordHolder = container;
        throw;
    }
    positions->root = outer_root;
    *positions->lastRecordHolder = container;
    VyrSubtreeShiftCallback shift = positions->subtreeShiftCallback ? positions->subtreeShiftCallback
                                                                    : position_shift_subtree;
    shift(world, contained, runs.empty() ? nullptr : runs.data(), uint32_t(start / 8), uint32_t(start % 8));
    if (positions->containedCallback)
        positions->containedCallback(world, contained, uint32_t(start / 8));
}
