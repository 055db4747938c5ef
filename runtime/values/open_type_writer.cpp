// Small writers that the value editors and the value-notation parser share when they build
// values: storing the parts of an open-type record, discarding a segment list that was being
// built, and putting a fresh value behind the pointer holder of a pointer-held type.
#include <algorithm>
#include <cstring>

#include "runtime/core/memory_manager.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

int32_t wrap_in_pointer(VyrGlobal* world, const ct_type_entry* type, void** slot) {
    if (!(type->type_flags & TF_POINTER))
        return 0;
    auto* holder = static_cast<void**>(vyrGetMemory(world, sizeof(void*)));
    if (!holder)
        return 1;
    store_pointer(holder, *slot);
    *slot = holder;
    return 0;
}

int32_t store_open_type(VyrGlobal* world, const ct_type_entry* type, void** slot, int64_t pdu_number,
                        void* decoded, uint32_t encoding_length, const unsigned char* encoding, bool wrap) {
    // A record of the standard layout is never smaller than the run-time's open-type record.
    bool custom = type->kind == K_OPEN_TYPE && type->count != 0;
    size_t size = custom ? type->c_size : std::max<size_t>(type->c_size, sizeof(VyrOpenType));
    if (!*slot) {
        void* block = vyrGetMemory(world, size);
        if (!block)
            return 1;
        std::memset(block, 0, size);
        if (wrap && wrap_in_pointer(world, type, &block) != 0) {
            vyrFreeMemory(world, block);
            *slot = nullptr;
            return 1;
        }
        *slot = block;
    }
    auto* record = static_cast<unsigned char*>(*slot);
    if (wrap && (type->type_flags & TF_POINTER)) {
        record = static_cast<unsigned char*>(load_pointer(*slot));
        if (!record) {
            // A holder that holds nothing yet receives a new record.
            record = static_cast<unsigned char*>(vyrGetMemory(world, size));
            if (!record)
                return 1;
            std::memset(record, 0, size);
            store_pointer(*slot, record);
        }
    }
    open_type_layout layout = open_type_layout_of(type);
    VyrBuf pair{int32_t(encoding_length), const_cast<unsigned char*>(encoding)};
    if (custom) {
        int32_t code = vn_store_unsigned_checked(world, record, layout.pdu_width, uint64_t(pdu_number));
        store_pointer(record + layout.decoded_at, decoded);
        std::memcpy(record + layout.encoding_at, &pair.length, sizeof pair.length);
        store_pointer(record + layout.encoding_at + offsetof(VyrBuf, value), pair.value);
        // A PDU number cut to the field's width would name another type.
        return code;
    }
    VyrOpenType fields{int32_t(pdu_number), pair, decoded};
    std::memcpy(record, &fields, sizeof fields);
    store_open_type_user_word(world, type, record);
    return 0;
}

void store_open_type_user_word(VyrGlobal* world, const ct_type_entry* type, unsigned char* record) {
    open_type_layout layout = open_type_layout_of(type);
    if ((world->values.runtimeOptions & VL_OPEN_TYPE_USER_WORD) && world->inner && layout.user_at != 0 &&
        layout.user_at + sizeof(void*) <= type->c_size)
        store_pointer(record + layout.user_at, world->inner->openTypeUserWord);
}

void free_segment_list(VyrGlobal* world, const ct_type_entry* type, void* first) {
    const segment_kind_row* row = segment_kind(type->kind);
    bool data_blocks = row && row->data_by_pointer;
    for (auto* node = static_cast<unsigned char*>(first); node;) {
        auto* next = static_cast<unsigned char*>(list_node_next(node));
        if (data_blocks) {
            // A piece of length 0 carries no data block.
            if (void* data = load_pointer(node + type->optional_count))
                vyrFreeMemory(world, data);
        }
        vyrFreeMemory(world, node);
        node = next;
    }
}
