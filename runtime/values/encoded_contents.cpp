// Giving values their encoded and decoded contents: vyrIaSetEncodedContents stores a decoded
// value into an open type (encoding it when the open type has no encoding yet) and
// vyrIaSetValueOctets builds ANY, open-type, OBJECT IDENTIFIER, RELATIVE-OID, huge INTEGER and
// contents-constrained values from encoded octets.
#include <algorithm>
#include <cstring>

#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/edit_call.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_editing.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

const ct_type_entry* entry(const void* type) { return static_cast<const ct_type_entry*>(type); }

// The marked-object kind of an encoder output handed back as a marked object.
constexpr int32_t MARKED_MEMORY_OUTPUT = 5;

// True for the open-type kinds 51, 64 and 65.
bool is_open_type_kind(uint32_t kind) {
    return kind == K_OPEN_TYPE || kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE;
}

// A copy of `length` octets in a new block (null for no octets); *ok false when memory runs out.
unsigned char* copy_octets(VyrGlobal* world, const unsigned char* octets, uint32_t length, bool* ok) {
    *ok = true;
    if (!octets || length == 0)
        return nullptr;
    auto* copy = static_cast<unsigned char*>(vyrGetMemory(world, length));
    if (!copy) {
        *ok = false;
        return nullptr;
    }
    std::memcpy(copy, octets, length);
    return copy;
}

// Frees the value in *value_ptr (if any) before a new one takes its place.
void drop_old_value(VyrGlobal* world, const ct_type_entry* type, void** value_ptr) {
    if (*value_ptr) {
        uint32_t saved = world->extendedFlags;
        announce_shared_blocks(world);
        vyrIaFreeValue(world, type, *value_ptr);
        world->extendedFlags = saved;
        *value_ptr = nullptr;
    }
}

// Puts a new top block into *value_ptr (behind a holder for a pointer-held type); 1 when the
// holder cannot be had (the block is freed then).
int32_t install_block(VyrGlobal* world, const ct_type_entry* type, void** value_ptr, void* block) {
    void* value = block;
    if (wrap_in_pointer(world, type, &value) != 0) {
        vyrFreeMemory(world, block);
        return 1;
    }
    drop_old_value(world, type, value_ptr);
    *value_ptr = value;
    return 0;
}

// Kinds 9 and inline 63, 74: one block of the length word and the octets.
int32_t set_inline_octets(VyrGlobal* world, const ct_type_entry* type, uint32_t length, const unsigned char* octets,
                          void** value_ptr) {
    size_t size = std::max<size_t>(type->optional_count + size_t(length), type->c_size);
    auto* block = static_cast<unsigned char*>(vyrGetMemory(world, size ? size : 1));
    if (!block)
        return 1;
    std::memset(block, 0, size);
    if (!write_length_field(type, block, length)) {
        vyrFreeMemory(world, block);
        return 5;
    }
    if (length && octets)
        std::memcpy(block + type->optional_count, octets, length);
    return install_block(world, type, value_ptr, block);
}

// Kinds 10, 62 and the pointer forms of 63, 74: the length word and a pointer to a copy.
int32_t set_pointed_octets(VyrGlobal* world, const ct_type_entry* type, uint32_t length, const unsigned char* octets,
                           void** value_ptr) {
    if (type->optional_count + sizeof(void*) > type->c_size)
        return 20;
    auto* block = static_cast<unsigned char*>(vyrGetMemory(world, type->c_size));
    if (!block)
        return 1;
    std::memset(block, 0, type->c_size);
    bool ok;
    unsigned char* copy = copy_octets(world, octets, length, &ok);
    if (!ok || !write_length_field(type, block, length)) {
        vyrFreeMemory(world, copy);
        vyrFreeMemory(world, block);
        return ok ? 5 : 1;
    }
    store_pointer(block + type->optional_count, copy);
    int32_t rc = install_block(world, type, value_ptr, block);
    if (rc != 0)
        vyrFreeMemory(world, copy);
    return rc;
}

// Kinds 45, 46: pieces of the world's segment size in a new node chain.
int32_t set_segmented_octets(VyrGlobal* world, const ct_type_entry* type, uint32_t length,
                             const unsigned char* octets, void** value_ptr) {
    bool doubly = type->kind == K_ANY_DLINKED;
    uint32_t piece = world->values.segmentSize > 0 ? uint32_t(world->values.segmentSize) : length;
    if (piece == 0)
        piece = 1;
    size_t links = doubly ? 2 * sizeof(void*) : sizeof(void*);
    size_t node_size = std::max<size_t>(type->optional_count + sizeof(void*), links + sizeof(uint32_t));
    auto* head = static_cast<unsigned char*>(vyrGetMemory(world, std::max<uint32_t>(type->c_size, sizeof(void*))));
    if (!head)
        return 1;
    std::memset(head, 0, std::max<uint32_t>(type->c_size, sizeof(void*)));
    unsigned char* last = nullptr;
    for (uint32_t done = 0; done < length;) {
        uint32_t n = std::min(piece, length - done);
        auto* node = static_cast<unsigned char*>(vyrGetMemory(world, node_size));
        bool ok = node != nullptr;
        unsigned char* data = ok ? copy_octets(world, octets + done, n, &ok) : nullptr;
        if (!ok) {
            vyrFreeMemory(world, node);
            free_segment_list(world, type, load_pointer(head));
            vyrFreeMemory(world, head);
            return 1;
        }
        std::memset(node, 0, node_size);
        if (type->aux_word == 2) {
            uint16_t short_length = uint16_t(n);
            std::memcpy(node + links, &short_length, 2);
        } else {
            std::memcpy(node + links, &n, 4);
        }
        store_pointer(node + type->optional_count, data);
        if (last) {
            store_pointer(last, node);
            if (doubly)
                store_pointer(node + sizeof(void*), last);
        } else {
            store_pointer(head, node);
        }
        last = node;
        done += n;
    }
    int32_t rc = install_block(world, type, value_ptr, head);
    return rc;
}

// Kinds 51, 64, 65: the record keeps its PDU number and decoded value and takes a copy of the
// octets as its encoding (the old encoding is released).
int32_t set_open_type_octets(VyrGlobal* world, const ct_type_entry* type, uint32_t length,
                             const unsigned char* octets, void** value_ptr) {
    open_type_parts parts{};
    if (*value_ptr)
        read_open_type(type, value_form(type, *value_ptr), &parts);
    bool ok;
    unsigned char* copy = copy_octets(world, octets, length, &ok);
    if (!ok)
        return 1;
    void* slot = *value_ptr;
    int32_t rc = store_open_type(world, type, &slot, parts.pdu, parts.decoded, length, copy, true);
    if (rc != 0) {
        vyrFreeMemory(world, copy);
        return rc;
    }
    *value_ptr = slot;
    if (parts.encoding && !is_shared_block(world, parts.encoding))
        vyrFreeMemory(world, const_cast<unsigned char*>(parts.encoding));
    return 0;
}

// Kind 75: the octets go into the encoded-form field (OCTET STRING or BIT STRING).
int32_t set_contained_octets(VyrGlobal* world, const ct_type_entry* type, uint32_t length,
                             const unsigned char* octets, void** value_ptr) {
    const control_table* table = world->controlTable;
    const ct_field_entry* field = contained_encoded_field(table, type);
    if (!field || field->type_index >= table->type_count)
        return 20;
    const ct_type_entry* string_type = &table->type_table[field->type_index];
    bool bits = string_type->kind == K_BIT_STRING_POINTER || string_type->kind == K_BIT_STRING_INLINE;
    uint32_t octet_count = bits ? uint32_t((uint64_t(length) + 7) / 8) : length;
    bool created = *value_ptr == nullptr;
    unsigned char* form = edit_value_form(world, type, value_ptr, type->c_size);
    if (!form)
        return 1;
    auto fail = [&](int32_t code) {
        if (created) {
            vyrIaFreeValue(world, type, *value_ptr);
            *value_ptr = nullptr;
        }
        return code;
    };
    if (string_type->type_flags & TF_POINTER)
        return fail(20);
    unsigned char* slot = form + field->offset;
    switch (string_type->kind) {
    case K_BIT_STRING_POINTER: case K_OCTET_STRING_POINTER: {
        if (field->offset + string_type->optional_count + sizeof(void*) > type->c_size)
            return fail(20);
        bool ok;
        unsigned char* copy = copy_octets(world, octets, octet_count, &ok);
        if (!ok)
            return fail(1);
        free_slot_in_place(world, string_type, slot);
        if (!write_length_field(string_type, slot, length)) {
            vyrFreeMemory(world, copy);
            return fail(5);
        }
        store_pointer(slot + string_type->optional_count, copy);
        return 0;
    }
    case K_BIT_STRING_INLINE: case K_OCTET_STRING_INLINE: {
        if (field->offset + string_type->optional_count + size_t(octet_count) > type->c_size ||
            (string_type->upper_bound != 0xFFFFFFFFu && length > string_type->upper_bound))
            return fail(5);
        std::memset(slot, 0, string_type->c_size);
        if (!write_length_field(string_type, slot, length))
            return fail(5);
        if (octet_count && octets)
            std::memcpy(slot + string_type->optional_count, octets, octet_count);
        return 0;
    }
    default:
        return fail(20);
    }
}

} // namespace

int32_t edit_encode_value(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* out, uint32_t extra_flags) {
    *out = VyrBuf{0, nullptr};
    uint32_t saved = world->encodingFlags;
    world->encodingFlags |= extra_flags;
    // Under the XML rules the encoding held by an open type is the value's element alone, as the
    // decoders store it: an XML declaration inside the enclosing document would make it ill-formed.
    // Under JSON it is the value's text alone, written compact: the text is put into the
    // enclosing text as it stands, which lays itself out.
    const int32_t rules = world->encodingRules;
    const bool xml = rules == VYR_XER || rules == VYR_CXER || rules == VYR_EXER;
    if (xml)
        world->encodingFlags |= _XML_DECLARATION;
    uint32_t* json_mode = world->inner ? &world->inner->linkTables.jsonMode : nullptr;
    const uint32_t saved_json_mode = json_mode ? *json_mode : 0;
    if (rules == VYR_JSON && json_mode)
        *json_mode = (saved_json_mode & 0xFFFF0000u) | 0xFFFFu; // indentation step -1: compact
    VyrBuf buffer{0, nullptr};
    int32_t rc = vyrEncode(world, pdu, value, &buffer);
    world->encodingFlags = saved;
    if (json_mode)
        *json_mode = saved_json_mode;
    if (rc != 0) {
        const char* text = world->currentMessage && *world->currentMessage ? world->currentMessage : world->message;
        return api_raise_error(world, 26, text, nullptr);
    }
    intptr_t handle = reinterpret_cast<intptr_t>(buffer.value);
    uint32_t saved_decoding = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    int32_t marked = buffer.value ? vyrGetMarkedObjectKind(world, handle) : 0;
    if (marked == MARKED_MEMORY_OUTPUT) {
        void* data = vyrGetMarkedObject(world, handle);
        if (data)
            vyrUnmarkObject(world, handle);
        buffer.value = static_cast<unsigned char*>(data);
    }
    world->decodingFlags = saved_decoding;
    if (marked == MARKED_MEMORY_OUTPUT && !buffer.value)
        return api_raise_error(world, 26, world->message, nullptr);
    // The line break (or other white space) that ends a text document is no part of the value.
    auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    if (xml || rules == VYR_JSON)
        while (buffer.length > 0 && buffer.value && blank(buffer.value[buffer.length - 1]))
            --buffer.length;
    *out = buffer;
    return 0;
}

int32_t vyrIaSetEncodedContents(VyrGlobal* world, const void* handle, int32_t pdu_number, void* value,
                                void** value_ptr) {
    const ct_type_entry* type = entry(handle);
    auto body = [&]() -> int32_t {
        if (!value_ptr)
            return edit_fail(world, 15);
        if (!type || !is_open_type_kind(type->kind))
            return edit_fail(world, 20);
        open_type_parts parts{};
        if (*value_ptr)
            read_open_type(type, value_form(type, *value_ptr), &parts);
        VyrBuf made{0, nullptr};
        if (type->kind != K_OPEN_TYPE && pdu_number != 0 && value && !parts.encoding) {
            int32_t rc = edit_encode_value(world, pdu_number, value, &made, 0);
            if (rc != 0)
                return rc;
        }
        bool encoded_here = made.value != nullptr;
        uint32_t length = encoded_here ? uint32_t(made.length) : uint32_t(parts.length);
        const unsigned char* encoding = encoded_here ? made.value : parts.encoding;
        void* slot = *value_ptr;
        int32_t rc = store_open_type(world, type, &slot, pdu_number, value, length, encoding, true);
        if (rc != 0) {
            if (encoded_here)
                vyrFreeBuf(world, made.value);
            return edit_fail(world, rc);
        }
        *value_ptr = slot;
        return 0;
    };
    return run_edit(world, body);
}

int32_t vyrIaSetValueOctets(VyrGlobal* world, const void* handle, uint32_t length, const unsigned char* octets,
                            void** value_ptr) {
    const ct_type_entry* type = entry(handle);
    auto body = [&]() -> int32_t {
        if (int32_t rc = edit_check_arguments(world, type, value_ptr))
            return rc;
        int32_t rc;
        switch (type->kind) {
        case K_ANY_INLINE:
            rc = set_inline_octets(world, type, length, octets, value_ptr);
            break;
        case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
            rc = encoded_oid_is_inline(type) ? set_inline_octets(world, type, length, octets, value_ptr)
                                             : set_pointed_octets(world, type, length, octets, value_ptr);
            break;
        case K_ANY_POINTER: case K_HUGE_INTEGER:
            rc = set_pointed_octets(world, type, length, octets, value_ptr);
            break;
        case K_ANY_LINKED: case K_ANY_DLINKED:
            rc = set_segmented_octets(world, type, length, octets, value_ptr);
            break;
        case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE:
            rc = set_open_type_octets(world, type, length, octets, value_ptr);
            break;
        case K_CONTENTS_CONSTRAINED:
            rc = set_contained_octets(world, type, length, octets, value_ptr);
            break;
        default:
            rc = 20;
            break;
        }
        return edit_fail(world, rc);
    };
    return run_edit(world, body);
}
