// The copy of one component of a fixed identification into a decoded value.
#include "runtime/codecs/per/fixed_identification.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

namespace {

constexpr int32_t MSG_SIZE_TOO_LONG = 99;

// A zeroed block of a decoded value, through the memory manager.
unsigned char* value_block(VyrGlobal* world, uint32_t size) {
    const VyrMemoryManager* mm = world->memoryManager;
    void* block = mm->mm_alloc_value(world, size ? size : 1, 0);
    return static_cast<unsigned char*>(mm->mm_block_address(world, block));
}

} // namespace

void per_copy_fixed_component(VyrGlobal* world, const ct_field_entry* field, const void* source, void* destination) {
    const control_table* table = world->controlTable;
    if (!table || !field || !source || !destination || field->type_index >= table->type_count)
        return;
    const ct_type_entry* type = &table->type_table[field->type_index];
    const unsigned char* from = static_cast<const unsigned char*>(source) + field->offset;
    unsigned char* to = static_cast<unsigned char*>(destination) + field->offset;

    if (type->type_flags & TF_POINTER) {
        from = static_cast<const unsigned char*>(load_pointer(from));
        unsigned char* block = value_block(world, type->c_size);
        store_pointer(to, block);
        to = block;
        if (!from)
            return;
    }
    if (type->kind != K_OID_ENCODED && type->kind != K_RELATIVE_OID_ENCODED)
        return;

    uint32_t width = type->aux_word;
    uint32_t length = uint32_t(get_uint_sized(from, width) & 0xFFFF);
    store_uint_sized(world, to, width, length, MSG_SIZE_TOO_LONG);
    int32_t capacity = int32_t(type->upper_bound);
    if (capacity > 0) {
        // Contents in place: never more than the value has room for.
        if (length > uint32_t(capacity)) {
            int64_t n = length;
            raise_error(world, MSG_SIZE_TOO_LONG, &n);
        }
        std::memcpy(to + type->optional_count, from + type->optional_count, length);
        return;
    }
    const auto* contents = static_cast<const unsigned char*>(load_pointer(from + type->optional_count));
    if (length == 0 || !contents) {
        store_pointer(to + type->optional_count, nullptr);
        return;
    }
    unsigned char* copy = value_block(world, length);
    std::memcpy(copy, contents, length);
    store_pointer(to + type->optional_count, copy);
}
