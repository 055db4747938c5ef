// The BER, CER and DER decoder of CHOICE values: the alternative is found by one binary search
// of the sorted tag list of all alternatives (the alternatives of nested untagged CHOICEs
// included), its number is stored as the 1-based selector and its value decoded in the union.
// An unknown alternative of an extensible CHOICE is skipped (selector 0), or, in a relay-safe
// table, kept whole in the container alternative with the tag word it arrived with.
#include "runtime/codecs/ber/ber_decode_structured.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/tag_lookup.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

namespace {

enum : int32_t {
    MSG_SIZE_TOO_LONG = 99,
    MSG_REMOVED_FIELD = 136,
};

// Whether the tag is below the first tag of the last alternative when that one is an extension
// addition: an unknown tag that strict decoding refuses, since it cannot be a later addition.
bool below_last_extension(VyrGlobal* world, const ct_type_entry* type, uint16_t tag) {
    const ct_field_entry* last = table_component(world, type, type->count);
    if (!(last->field_flags & FF_EXTENSION))
        return false;
    const ct_type_entry* last_type = table_field_type(world, last);
    const uint16_t* tags = type_tags(world, last_type);
    if (!tags || type_tag_count(world, last_type) == 0)
        return false;
    return (tag & 0x3FFF) < (tags[0] & 0x3FFF);
}

// Keeps an unknown alternative whole in the container alternative m: the tag word in its first
// component, the complete encoding in its second. Returns the input octets read after the
// header.
int32_t keep_unknown_alternative(decode_context* self, uint32_t m, const ber_element_header& h) {
    VyrGlobal* world = self->world;
    const ct_type_entry* type = self->type;
    const ct_field_entry* field = table_component(world, type, m);
    const ct_type_entry* container = table_field_type(world, field);
    void* block = self->block;
    uint32_t offset = self->offset + type->optional_count;
    if (container->type_flags & TF_POINTER) {
        block = ber_dec_alloc_at(world, self->block, offset, container->c_size);
        offset = 0;
    }
    if (container->count < 2) {
        int64_t code = 4;
        raise_error(world, MSG_CANNOT_HAPPEN, &code);
    }
    const ct_field_entry* tag_field = table_component(world, container, 1);
    const ct_field_entry* data_field = table_component(world, container, 2);
    const ct_type_entry* tag_type = table_field_type(world, tag_field);
    const ct_type_entry* data_type = table_field_type(world, data_field);
    auto* at = static_cast<unsigned char*>(world->memoryManager->mm_block_address(world, block)) + offset;
    store_uint_sized(world, at + tag_field->offset, tag_type->c_size, h.tag, MSG_SIZE_TOO_LONG);
    decode_context c = *self;
    c.block = block;
    c.offset = offset;
    c.type = container;
    c.remaining = h.length;
    c.flags = h.length >= 0 ? uint32_t(DC_DEFINITE) : 0u;
    c.unit_count = 0;
    int32_t size = 0, read = 0;
    unsigned char* octets = ber_dec_capture_block(&c, &h, &size, &read);
    at = static_cast<unsigned char*>(world->memoryManager->mm_block_address(world, block)) + offset;
    store_uint_sized(world, at + data_field->offset, data_type->aux_word, uint64_t(size), MSG_SIZE_TOO_LONG);
    store_pointer(at + data_field->offset + data_type->optional_count, octets);
    return read;
}

// Raises row 115 with the tag met.
void raise_unknown_tag_or_go_on(VyrGlobal* world, uint16_t tag) {
    uint16_t tags[2] = {tag, 0};
    raise_or_go_on(world, MSG_TAG_NOT_RECOGNIZED, tags);
}

} // namespace

int32_t ber_dec_choice(decode_context* context, uint16_t tag, int32_t length, int32_t eoc, uint8_t constructed) {
    VyrGlobal* world = context->world;
    const ct_type_entry* type = context->type;
    const control_table* table = world->controlTable;
    decode_context self = *context;
    if (type->type_flags & TF_POINTER) {
        self.block = ber_dec_alloc_at(world, context->block, context->offset, type->c_size);
        self.offset = 0;
    }
    bool automatic = (ber_dec_call_flags(world) & AUTOMATIC_ENCDEC) != 0;
    if (automatic)
        relation_push_frame(world, type);
    bool extensible = structure_extensible(type);
    bool relay = extensible && type->count > 0 && relay_safe_table(world);

    // The alternative's header: read here for a tagged CHOICE, given by the caller otherwise.
    int32_t result = 0;
    int32_t own_eoc = 0;
    ber_element_header h;
    h.tag = tag;
    h.length = length;
    h.eoc = eoc;
    h.constructed = constructed;
    h.kept = world->codecs.berDecoder.headerCount;
    bool tagged = type_tag_count(world, type) > 0;
    ber_element_record record(world);
    if (!tagged)
        record.take_enclosing_header();
    if (tagged) {
        if (!constructed)
            raise_error(world, MSG_EXPECTED_CONSTRUCTED, nullptr);
        own_eoc = eoc;
        result += ber_dec_read_kept_header(world, &h);
    }

    uint32_t m = tag_index_lookup(h.tag, int32_t(type->kind_datum), table ? table->tag_table : nullptr);
    if (m > type->count)
        m = 0;
    bool unknown = m == 0;
    // The alternative's field entry and identifier, once it is known (the error context names
    // it from here on).
    const ct_field_entry* field = nullptr;
    const char* name = nullptr;
    if (m == 0) {
        if (!extensible)
            raise_unknown_tag_or_go_on(world, h.tag);
        else if (relay)
            m = type->count;
        else if ((world->decodingFlags & STRICT_ENCODING_DECODING_RULES) && type->count > 0 &&
                 below_last_extension(world, type, h.tag))
            raise_unknown_tag_or_go_on(world, h.tag);
    } else {
        field = table_component(world, type, m);
        name = ber_dec_wanted_field_name(world, field);
        ber_dec_name_component(world, m, name);
        if ((field->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == FF_DEFAULT) {
            raise_or_go_on(world, MSG_REMOVED_FIELD, nullptr);
            m = 0;
        }
    }

    unsigned char* value = ber_dec_value_address(&self);
    if (m == 0) {
        result += ber_dec_skip_tlv(world, true, h.length, h.eoc);
        store_uint_sized(world, value, type->aux_word, 0, MSG_SIZE_TOO_LONG);
        record.close(0, nullptr, POS_BER_SKIPPED);
    } else {
        if (unknown) {
            // The container alternative of a relay-safe table.
            field = table_component(world, type, m);
            name = ber_dec_wanted_field_name(world, field);
            ber_dec_name_component(world, m, name);
        }
        if (world->internalFlags & IF_TRACING)
            trace_set_item(world, name, int32_t(m), 0);
        store_uint_sized(world, value, type->aux_word, m, MSG_SIZE_TOO_LONG);
        if (relay && unknown) {
            result += keep_unknown_alternative(&self, m, h);
            record.close(m, nullptr, POS_BER_CONTAINER);
        } else {
            decode_context c = self;
            c.type = table_field_type(world, field);
            c.offset = self.offset + type->optional_count;
            c.unit_count = 0;
            c.node_offset = c.unit_kind = c.storage_form = 0;
            result += ber_dec_value(&c, h.tag, h.length, h.eoc, h.constructed);
            record.close(m, c.type, POS_BER_COMPONENT);
            if (automatic && (field->field_flags & FF_RELATION_KEY))
                relation_save_key(world, type->first_index + m - 1, c.type,
                                  world->memoryManager->mm_block_address(world, self.block),
                                  self.offset + field->offset);
        }
    }
    if (automatic)
        relation_pop_frame(world, type);
    if (tagged) {
        result += ber_dec_eocs(world, &own_eoc);
        if (own_eoc > 0)
            raise_error(world, MSG_EXPECTED_EOC, nullptr);
    }
    return result;
}
