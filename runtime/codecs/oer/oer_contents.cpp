// OER of contents-constrained BIT STRING and OCTET STRING values (kind 75, the CONTAINING
// constraint of X.682): the container travels as the string it is (X.696 clauses 16 and 17),
// its contents the complete encoding of the contained value. A value that holds the contained
// value decoded has it encoded first, by a second world under the running rules (a contained
// type that no PDU names is encoded by its type index); on decoding, the container is read and
// its encoding decoded on the same world when the contained type is known, and otherwise kept.
#include <cstring>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_positions.h"
#include "runtime/core/contained_values.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

// The world's extended-flags bit that keeps contained encodings undecoded.
constexpr uint32_t XF_KEEP_CONTAINED = 0x20;

// The container's field and type (the first field entry of the kind-75 entry).
const ct_type_entry* container_of(VyrGlobal* world, const ct_type_entry* type, const ct_field_entry** field) {
    const control_table* table = world->controlTable;
    const ct_field_entry* f = table ? contained_encoded_field(table, type) : nullptr;
    if (f == nullptr || f->type_index >= table->type_count)
        oer_raise(world, OER_MSG_TABLE_CORRUPT);
    *field = f;
    return &table->type_table[f->type_index];
}

// Puts the container back as the caller had it once the encoding of the contained value has
// been written (or has failed): the encoding's block is released and the length restored.
class held_encoding {
public:
    held_encoding(VyrGlobal* world, unsigned char* string, const ct_type_entry* string_type)
        : world_(world), string_(string), type_(string_type), length_(get_uint_sized(string, string_type->aux_word)) {}
    ~held_encoding() {
        void* block = load_pointer(string_ + type_->optional_count);
        if (block)
            world_free(world_, block);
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

// Encodes the container at `offset` of the frame's value as the string type it is.
void encode_container(encode_frame* f, const ct_type_entry* string_type, uint32_t offset) {
    encode_frame c = *f;
    c.context = error_context_node{};
    c.context.outer = &f->context;
    c.context.kind = FRAME_COMPONENT;
    c.parent = f;
    c.value.offset += offset;
    c.type = string_type;
    f->value.world->contextChain = &c.context;
    oer_enc_value(&c);
    f->value.world->contextChain = &f->context;
}

} // namespace

void oer_enc_contents(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    unsigned char* value = frame_value(frame);
    if (!value)
        oer_raise(world, OER_MSG_NULL_POINTER);
    const ct_field_entry* string_field = nullptr;
    const ct_type_entry* string_type = container_of(world, type, &string_field);
    unsigned char* string = value + string_field->offset;
    bool pointed = string_type->kind == K_BIT_STRING_POINTER || string_type->kind == K_OCTET_STRING_POINTER;
    uint64_t length = get_uint_sized(string, string_type->aux_word);
    bool has_encoding = pointed ? load_pointer(string + string_type->optional_count) != nullptr : length != 0;
    void* decoded = type->count >= 2 ? contained_decoded_value(world->controlTable, type, value) : nullptr;
    bool from_decoded = pointed && decoded && !has_encoding;
    if (!byte_output(world).counting())
        oer_enc_pos_mark(world, OER_MARKS_CONTAINED, from_decoded ? 1 : 0);
    // The stored encoding, or an empty string when there is neither an encoding nor a value.
    if (!from_decoded) {
        encode_container(frame, string_type, string_field->offset);
        return;
    }
    ct_type_entry copy;
    const ct_type_entry* descriptor = contained_pdu_descriptor(world, type, &copy);
    if (!descriptor)
        oer_raise(world, OER_MSG_TABLE_CORRUPT);
    held_encoding hold(world, string, string_type);
    VyrGlobal second{};
    encode_contained_value(world, &second, descriptor, value);
    encode_container(frame, string_type, string_field->offset);
}

void oer_dec_contents(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    oer_fixed_storage(frame);
    const ct_field_entry* string_field = nullptr;
    const ct_type_entry* string_type = container_of(world, type, &string_field);
    ct_type_entry copy;
    bool decode = type->count >= 2 && !(world->extendedFlags & XF_KEEP_CONTAINED);
    // After an encode with positions the encoder's switch for this value decides.
    uintptr_t mark = 0;
    bool decided = oer_dec_pos_next_mark(world, OER_MARKS_CONTAINED, &mark);
    if (decided)
        decode = type->count >= 2 && mark != 0;
    const ct_type_entry* descriptor = !decode   ? nullptr
                                      : decided ? contained_pdu_descriptor(world, type, &copy)
                                                : contained_decode_descriptor(world, type, &copy);
    decode_frame d = *frame;
    d.context = error_context_node{};
    d.context.outer = &frame->context;
    d.context.kind = FRAME_COMPONENT;
    d.parent = frame;
    d.offset = frame->offset + string_field->offset;
    d.type = string_type;
    d.field = string_field;
    world->contextChain = &d.context;
    oer_dec_value(&d);
    world->contextChain = &frame->context;
    if (!descriptor)
        return;
    // The contained decode runs on this world and puts its input window back as it was: the
    // words handed to it are copies.
    VyrCodecWindow& w = world->codecs.input;
    unsigned char* data = w.data;
    uint32_t position = w.pos;
    int32_t remaining = int32_t(w.length);
    VyrDecoderInput input{&data, &position, &remaining};
    // While positions are recorded the contained value's records hang below the container's
    // record, moved from the nested input's offsets to the outer input's.
    VyrPositionRecord* container = oer_pos_current(world);
    if (container)
        oer_pos_child(world, container, 0, 1, nullptr);
    decode_contained_value(world, descriptor, input, frame->block, frame->offset, 0, 0);
    if (container) {
        uint32_t start = container->start + container->sizes[1] + ((container->flags & OER_POS_UNUSED_OCTET) ? 1 : 0);
        oer_pos_shift_children(world, container, start);
        oer_pos_set_current(world, container);
        VyrPositionContext* positions = world->inner->positionContext;
        if (positions && positions->containedCallback && container->firstChild)
            positions->containedCallback(world, container->firstChild, start);
    }
}
