// The free walk: releases the blocks of a decoded value by its type entries. Every block goes
// through the memory manager's block-address operation and the walk's per-pointer function.
#include "runtime/core/free_value.h"

#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/typed_contents.h"
#include "runtime/core/value_layout.h"

namespace {

constexpr int32_t FREE_NO_TYPE = 33;
constexpr int32_t FREE_UNKNOWN_KIND = 18;

void* pointer_at(const unsigned char* address) {
    void* p;
    std::memcpy(&p, address, sizeof p);
    return p;
}

// Gives a block (not null, not shared) to the manager's free operation at its address.
inline __attribute__((always_inline)) void release_to_manager(VyrGlobal* world, void* block) {
    // The run-time's own manager addresses a block by itself.
    void* address = world->memoryManager && !mm_is_own(world) ? world->memoryManager->mm_block_address(world, block)
                                                               : block;
    if (VyrFreePointerFn fn = world->mm.freePointer) {
#ifdef __GLIBC__
        // The manager's own free operation takes most blocks in line.
        if (fn == mm_free_plain_pointer && mm_release_plain_piece(world, address))
            return;
#endif
        fn(world, address);
    }
}

// Releases one block (unless the shared check finds it shared); a typed value kept for the
// block (the octets of an ANY read as `Type : value`) goes with it.
inline void release(VyrGlobal* world, void* block) {
    if (!block)
        return;
    if (world->mm.sharedCheck && value_block_is_shared(world, block))
        return;
    if (typed_contents_present(world))
        typed_contents_forget(world, block);
    release_to_manager(world, block);
}

// release for the plain walk (walk_plain and what it calls in line), which runs only while the
// shared check is off: the test for a shared block is left out. Under the manager's own free
// operation at the blocks' addresses (plainFree) the block goes to it straight away.
inline void release_unshared(VyrGlobal* world, void* block) {
    if (!block)
        return;
    if (typed_contents_present(world))
        typed_contents_forget(world, block);
    if (world->mm.plainFree) {
#ifdef __GLIBC__
        if (mm_release_plain_piece(world, block))
            return;
#endif
        mm_free_plain_pointer(world, block);
        return;
    }
    release_to_manager(world, block);
}

const ct_type_entry& type_at(const VyrGlobal* world, uint32_t index) {
    return world->typeTable->type_table[index];
}

// Sets SMART_POINTER (and OBJECT_HANDLE unless the extended flags say otherwise) in marked-
// object mode, clears it otherwise.
void set_marked_bits(VyrGlobal* world, bool mode) {
    if (mode) {
        world->decodingFlags |= SMART_POINTER;
        uint32_t x = world->extendedFlags;
        if (!((x & XF_MARKED_HANDLING_400) || ((x & XF_TYPE_INDEX) && (x & XF_MARKED_HANDLING_4))))
            world->decodingFlags |= OBJECT_HANDLE;
    } else {
        world->decodingFlags &= ~SMART_POINTER;
    }
}

void clear_marked_bits(VyrGlobal* world, bool mode) {
    if (mode)
        world->decodingFlags &= ~(SMART_POINTER | OBJECT_HANDLE);
}

// Whether a value of the kind of `type` is held whole in its own place, with no block to free.
bool kind_holds_no_block(const ct_type_entry* type) {
    switch (type->kind) {
    case K_INTEGER:
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_INLINE:
    case K_NULL:
    case K_ENUMERATED:
    case K_REAL:
    case K_BOOLEAN:
    case K_ANY_INLINE:
    case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_OID_ARCS:
    case K_UTC_TIME:
    case K_GENERALIZED_TIME:
    case K_TYPE_FIELD_SETTING:
    case K_INTEGER_UNSIGNED:
    case K_ENUMERATED_UNSIGNED:
    case K_REAL_DECIMAL:
    case K_OCTET_STRING_ARRAY:
    case K_TIME:
        return true;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return type->upper_bound != 0xFFFFFFFFu;
    default:
        return false;
    }
}

// The world's per-type records when the walk reads the world's own table, else null.
type_facts* walk_facts(const VyrGlobal* world) {
    const VyrInnerGlobal* inner = world->inner;
    return inner && world->typeTable == world->controlTable ? inner->typeFacts : nullptr;
}

// Deeper than this the question is not followed: the type counts as one that may hold blocks.
constexpr int NO_BLOCK_DEPTH = 48;

bool holds_no_block(const control_table* table, type_facts* facts, uint32_t index, int depth);

// Works out TYF_FREE_NOTHING for type `index`: nothing held through a pointer or as a marked
// object, a kind held in place, or a structure or inline list whose every part the walk looks
// at holds no block either; for a SET, SEQUENCE or CHOICE of at most 64 fields also freeFields.
[[gnu::noinline]] bool work_out_no_block(const control_table* table, type_facts* facts, uint32_t index, int depth) {
    // Marked first: a type met again inside itself counts as one that may hold blocks.
    facts[index].known |= TYF_FREE_WORKED;
    const ct_type_entry& type = table->type_table[index];
    bool nothing = false;
    uint64_t looked_at = 0;
    if (type.kind == K_SET || type.kind == K_SEQUENCE || type.kind == K_CHOICE) {
        nothing = !(type.type_flags & (TF_POINTER | TF_MARKED_OBJECTS));
        for (uint32_t i = 0; i < type.count; ++i) {
            const ct_field_entry& field = table->field_table[type.first_index + i];
            // Components the walk does not look at (as walk_fields and the CHOICE step pass them).
            if ((field.field_flags & FF_DEFAULT) && !(field.field_flags & FF_OPTIONAL))
                continue;
            if (holds_no_block(table, facts, field.type_index, depth + 1))
                continue;
            nothing = false;
            if (i < 64)
                looked_at |= uint64_t(1) << i;
        }
        if (type.count <= 64) {
            facts[index].freeFields = looked_at;
            facts[index].known |= TYF_FREE_FIELDS;
        }
        if (type.kind == K_CHOICE && !(type.type_flags & (TF_POINTER | TF_MARKED_OBJECTS)))
            facts[index].known |= TYF_FREE_CHOICE;
    } else if (!(type.type_flags & (TF_POINTER | TF_MARKED_OBJECTS))) {
        if (type.kind == K_SET_OF_INLINE || type.kind == K_SEQUENCE_OF_INLINE)
            nothing = holds_no_block(table, facts, type.first_index, depth + 1);
        else
            nothing = kind_holds_no_block(&type);
    }
    if (nothing && depth <= NO_BLOCK_DEPTH)
        facts[index].known |= TYF_FREE_NOTHING;
    return nothing;
}

// Whether a value of type `index` holds no block: the walk passes it without looking inside.
inline bool holds_no_block(const control_table* table, type_facts* facts, uint32_t index, int depth = 0) {
    if (index >= table->type_count || depth > NO_BLOCK_DEPTH)
        return false;
    uint32_t known = facts[index].known;
    if (known & TYF_FREE_WORKED)
        return (known & TYF_FREE_NOTHING) != 0;
    return work_out_no_block(table, facts, index, depth);
}

// A type the walk passes: what its walk would leave is the marked-object bit cleared (a type
// with marked objects never passes).
inline bool pass_without_block(VyrGlobal* world, type_facts* facts, uint32_t index) {
    if (!facts || !holds_no_block(world->typeTable, facts, index))
        return false;
    world->decodingFlags &= ~SMART_POINTER;
    return true;
}

int32_t walk(VyrGlobal* world, const ct_type_entry* type, unsigned char* base, size_t offset);
int32_t walk_entry(VyrGlobal* world, const ct_type_entry* type, uint32_t index, unsigned char* base, size_t offset);

// A presence mask of 1 to 4 octets (`width`) becomes a big-endian octet string, read as a
// native integer, so that component_present reads its bits.
inline void presence_octets(unsigned char* value, uint32_t width) {
    if (width >= 1 && width <= 4) {
        uint64_t mask = get_uint_sized(value, width == 3 ? 2 : width);
        if (width == 3) {
            uint8_t third = value[2];
            mask |= uint64_t(third) << 16;
        }
        for (uint32_t i = 0; i < width; ++i)
            value[i] = uint8_t(mask >> (8 * (width - 1 - i)));
    }
}

// Whether the component of `field` is in the value (an OPTIONAL or extension component by its
// presence bit, after presence_octets).
inline bool component_present(const ct_field_entry& field, const unsigned char* value) {
    if (!(field.field_flags & (FF_OPTIONAL | FF_EXTENSION)) || field.presence_bit == -1)
        return true;
    uint32_t bit = uint32_t(field.presence_bit);
    return (value[bit / 8] & (0x80u >> (bit % 8))) != 0;
}

// The fields of a SET, SEQUENCE, CLASS, EMBEDDED PDV or CHARACTER STRING value (`index`: the
// type's index in the walk's table, UINT32_MAX when it has none).
int32_t walk_fields(VyrGlobal* world, const ct_type_entry* type, uint32_t index, unsigned char* base, size_t offset) {
    unsigned char* value = base + offset;
    presence_octets(value, type->aux_word);
    const control_table* table = world->typeTable;
    type_facts* facts = walk_facts(world);
    if (facts && index != UINT32_MAX && (type->kind == K_SET || type->kind == K_SEQUENCE)) {
        // Only the components that may hold blocks; the others the walk would pass.
        holds_no_block(table, facts, index);
        if (facts[index].known & TYF_FREE_FIELDS) {
            for (uint64_t look = facts[index].freeFields; look; look &= look - 1) {
                const ct_field_entry& field = table->field_table[type->first_index + uint32_t(__builtin_ctzll(look))];
                if (!component_present(field, value))
                    continue;
                uint32_t at = field.type_index < table->type_count ? field.type_index : UINT32_MAX;
                int32_t rc = walk_entry(world, &type_at(world, field.type_index), at, base, offset + field.offset);
                if (rc)
                    return rc;
            }
            return 0;
        }
    }
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry& field = table->field_table[type->first_index + i];
        if (pass_without_block(world, facts, field.type_index))
            continue;
        const ct_type_entry& ftype = type_at(world, field.type_index);
        uint16_t flags = field.field_flags;
        if (type->kind == K_CLASS && (((ftype.kind == K_CLASS) && (flags & FF_GROUP_MEMBER)) || (flags & FF_EXTENSION)))
            continue;
        if ((flags & FF_DEFAULT) && !(flags & FF_OPTIONAL))
            continue;
        if (!component_present(field, value))
            continue;
        int32_t rc = walk(world, &ftype, base, offset + field.offset);
        if (rc)
            return rc;
    }
    return 0;
}

// An open type: its encoding's octets and its decoded value.
int32_t walk_open_type(VyrGlobal* world, const ct_type_entry* type, unsigned char* value, bool mode) {
    size_t pdu_width = 4, encoding_at = offsetof(VyrOpenType, encoded), decoded_at = offsetof(VyrOpenType, decoded);
    if (type->count != 0) {
        pdu_width = type->count & 0xFF;
        encoding_at = (type->count >> 8) & 0xFF;
        decoded_at = (type->count >> 16) & 0xFF;
    }
    int32_t pdu = int32_t(get_int_sized(value, uint32_t(pdu_width)));
    int32_t length;
    std::memcpy(&length, value + encoding_at, sizeof length);
    void* encoding = pointer_at(value + encoding_at + offsetof(VyrBuf, value));
    // The XML decoders keep a handle field's encoding as text of their own, freed with the value.
    bool keep = type->kind == K_OPEN_TYPE_HANDLE && world->encodingRules != VYR_XER &&
                world->encodingRules != VYR_CXER && world->encodingRules != VYR_EXER &&
                !(world->extendedFlags & XF_FREE_OPEN_ENCODINGS);
    if (length != 0 && encoding && !keep) {
        release(world, encoding);
    } else if (mode && encoding && world->memoryManager &&
               world->memoryManager->mm_marked_kind(world, reinterpret_cast<VyrHandle>(encoding)) == MARK_MEMORY_BLOCK) {
        world->memoryManager->mm_unmark(world, reinterpret_cast<VyrHandle>(encoding));
    }
    void* decoded = pointer_at(value + decoded_at);
    // A decoded value that the value interface shares stays whole, like a shared held block.
    if (decoded && world->mm.sharedCheck && value_block_is_shared(world, decoded))
        decoded = nullptr;
    if (decoded && world->memoryManager) {
        uint32_t decoding = world->decodingFlags;
        uint32_t extended = world->extendedFlags;
        const control_table* types = world->typeTable;
        VyrFreePointerFn fn = world->mm.freePointer;
        int32_t shared = world->mm.sharedCheck;
        int32_t plain = world->mm.plainFree;
        world->decodingFlags &= ~OBJECT_HANDLE;
        world->extendedFlags &= ~XF_TYPE_INDEX;
        int32_t rc = world->memoryManager->mm_free_pdu(world, pdu, decoded, world->controlTable);
        world->decodingFlags = decoding;
        world->extendedFlags = extended;
        world->typeTable = types;
        world->mm.freePointer = fn;
        world->mm.sharedCheck = shared;
        world->mm.plainFree = plain;
        if (rc != 0)
            return FREE_UNKNOWN_KIND;
    }
    return 0;
}

// A contents-constrained value: the encoding, then the contained value under its own rules.
int32_t walk_contents(VyrGlobal* world, const ct_type_entry* type, unsigned char* base, size_t offset) {
    const control_table* table = world->typeTable;
    const ct_field_entry& first = table->field_table[type->first_index];
    int32_t rc = walk(world, &type_at(world, first.type_index), base, offset + first.offset);
    if (rc || type->count <= 1)
        return rc;
    const ct_field_entry& second = table->field_table[type->first_index + 1];
    unsigned char* slot = base + offset + second.offset;
    void* contained = pointer_at(slot);
    if (!contained)
        return 0;
    int32_t rules = world->encodingRules;
    uint32_t bits = world->inner ? world->inner->containedValueBits : 0;
    if (world->inner)
        world->inner->containedValueBits |= CV_CONTAINED;
    if (type->upper_bound != 0xFFFFFFFFu)
        world->encodingRules = int32_t(type->upper_bound);
    rc = walk(world, &type_at(world, second.type_index), static_cast<unsigned char*>(contained), 0);
    if (rc == 0)
        release(world, contained);
    world->encodingRules = rules;
    if (world->inner)
        world->inner->containedValueBits = bits;
    return rc;
}

int32_t walk_kind(VyrGlobal* world, const ct_type_entry* type, uint32_t index, unsigned char* base, size_t offset,
                  bool mode) {
    unsigned char* value = base + offset;
    uint32_t kind = type->kind;
    switch (kind) {
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        if (kind_holds_no_block(type))
            return 0;
        [[fallthrough]];
    case K_BIT_STRING_POINTER:
    case K_ANY_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_OID_ARCS_POINTER:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING:
    case K_HUGE_INTEGER:
        release(world, pointer_at(value + type->optional_count));
        return 0;
    case K_SET: case K_SEQUENCE: case K_CLASS: case K_EMBEDDED_PDV: case K_CHARACTER_STRING:
        return walk_fields(world, type, index, base, offset);
    case K_CHOICE: {
        uint64_t selector = get_uint_sized(value, type->aux_word);
        if (selector == 0 || selector > type->count)
            return 0;
        const ct_field_entry& field = world->typeTable->field_table[type->first_index + selector - 1];
        if ((field.field_flags & FF_DEFAULT) && !(field.field_flags & FF_OPTIONAL))
            return 0;
        return walk(world, &type_at(world, field.type_index), base, offset + type->optional_count);
    }
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE: {
        uint64_t n = get_uint_sized(value, type->aux_word);
        const ct_type_entry& element = type_at(world, type->first_index);
        for (uint64_t i = 0; i < n; ++i) {
            int32_t rc = walk(world, &element, base, offset + type->optional_count + size_t(i) * type->count);
            if (rc)
                return rc;
        }
        return 0;
    }
    case K_SET_OF_POINTER: case K_SEQUENCE_OF_POINTER: {
        uint64_t n = get_uint_sized(value, type->aux_word);
        auto* array = static_cast<unsigned char*>(pointer_at(value + type->optional_count));
        if (!array || (world->mm.sharedCheck && value_block_is_shared(world, array)))
            return 0;
        const ct_type_entry& element = type_at(world, type->first_index);
        for (uint64_t i = 0; i < n; ++i) {
            int32_t rc = walk(world, &element, array, size_t(i) * type->count);
            if (rc)
                return rc;
        }
        release(world, array);
        return 0;
    }
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD: {
        const ct_type_entry& element = type_at(world, type->first_index);
        auto* node = static_cast<unsigned char*>(pointer_at(value));
        while (node) {
            int32_t rc = walk(world, &element, node, type->optional_count);
            if (rc)
                return rc;
            auto* next = static_cast<unsigned char*>(pointer_at(node));
            release(world, node);
            node = next;
        }
        return 0;
    }
    case K_OID_LINKED:
    case K_OCTET_STRING_LINKED_POINTER:
    case K_OCTET_STRING_LINKED_INLINE:
    case K_BIT_STRING_LINKED_POINTER:
    case K_BIT_STRING_LINKED_INLINE:
    case K_CHAR_STRING_LINKED_INLINE:
    case K_CHAR_STRING_LINKED_NULLTERM:
    case K_CHAR_STRING_LINKED_POINTER:
    case K_OCTET_STRING_DLINKED_POINTER:
    case K_OCTET_STRING_DLINKED_INLINE:
    case K_BIT_STRING_DLINKED_POINTER:
    case K_BIT_STRING_DLINKED_INLINE:
    case K_CHAR_STRING_DLINKED_INLINE:
    case K_CHAR_STRING_DLINKED_NULLTERM:
    case K_CHAR_STRING_DLINKED_POINTER:
    case K_ANY_LINKED:
    case K_ANY_DLINKED: {
        auto* node = static_cast<unsigned char*>(pointer_at(value));
        if (node && world->mm.sharedCheck && value_block_is_shared(world, node))
            return 0;
        bool data_owned = kind == K_OCTET_STRING_LINKED_POINTER || kind == K_BIT_STRING_LINKED_POINTER ||
                          kind == K_CHAR_STRING_LINKED_POINTER || kind == K_OCTET_STRING_DLINKED_POINTER ||
                          kind == K_BIT_STRING_DLINKED_POINTER || kind == K_CHAR_STRING_DLINKED_POINTER ||
                          kind == K_ANY_LINKED || kind == K_ANY_DLINKED;
        while (node) {
            auto* next = static_cast<unsigned char*>(pointer_at(node));
            if (data_owned) {
                void* data = pointer_at(node + type->optional_count);
                if (data) {
                    set_marked_bits(world, mode);
                    release(world, data);
                    clear_marked_bits(world, mode);
                }
            }
            release(world, node);
            node = next;
        }
        return 0;
    }
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE:
        return walk_open_type(world, type, value, mode);
    case K_CONTENTS_CONSTRAINED:
        return walk_contents(world, type, base, offset);
    case K_REAL_MIXED:
        if (get_uint_sized(value, type->aux_word) == 1)
            release(world, pointer_at(value + type->optional_count));
        return 0;
    default:
        return kind_holds_no_block(type) ? 0 : FREE_UNKNOWN_KIND;
    }
}

// The index of entry `type` in the walk's table, UINT32_MAX for an entry of another table.
uint32_t index_in_table(const VyrGlobal* world, const ct_type_entry* type) {
    uintptr_t at = reinterpret_cast<uintptr_t>(type) - reinterpret_cast<uintptr_t>(world->typeTable->type_table);
    uintptr_t place = at / sizeof(ct_type_entry);
    return at % sizeof(ct_type_entry) == 0 && place < world->typeTable->type_count ? uint32_t(place) : UINT32_MAX;
}

// One step of the walk: follows a pointer-held value, then frees what the kind owns.
int32_t walk(VyrGlobal* world, const ct_type_entry* type, unsigned char* base, size_t offset) {
    if (!base)
        return 0;
    uint32_t index = UINT32_MAX;
    if (type_facts* facts = walk_facts(world)) {
        index = index_in_table(world, type);
        if (index != UINT32_MAX && pass_without_block(world, facts, index))
            return 0;
    }
    return walk_entry(world, type, index, base, offset);
}

// walk for a value at a non-null base whose type the walk does not pass (`index`: its index in
// the walk's table, UINT32_MAX when it has none).
int32_t walk_entry(VyrGlobal* world, const ct_type_entry* type, uint32_t index, unsigned char* base, size_t offset) {
    void* held = nullptr;
    if (type->type_flags & TF_POINTER) {
        held = pointer_at(base + offset);
        if (!held || (world->mm.sharedCheck && value_block_is_shared(world, held)))
            return 0;
        base = static_cast<unsigned char*>(held);
        offset = 0;
    }
    bool mode = marked_object_mode(world, type);
    set_marked_bits(world, mode);
    int32_t rc = walk_kind(world, type, index, base, offset, mode);
    clear_marked_bits(world, mode);
    if (held && rc == 0)
        release(world, held);
    return rc;
}

// What the planned walk does with a component (free_step::op).
enum : uint8_t {
    FREE_STEP_STRING,   // a string behind a pointer, held in place: the block at the step's offset
    FREE_STEP_FIELDS,   // a SET or SEQUENCE held in place: its own steps, at the step's offset
    FREE_STEP_LIST,     // a linked list held in place, of elements of a type in the table that may
                        // hold blocks: each element's blocks, then its node
    FREE_STEP_NODES,    // the same of elements whose type holds no block: the nodes alone
    FREE_STEP_CHOICE,   // a CHOICE held in place without marked objects: its chosen alternative
    FREE_STEP_PLAIN,    // walk_plain of the component's type
    FREE_STEP_GENERAL,  // the general walk (a type index outside the table)
    FREE_STEP_GUARD,    // the presence of a SET or SEQUENCE held in place whose own steps follow
                        // (`reserved` of them, their offsets and presence octets from the outer
                        // value): those steps are passed when it is absent
    FREE_STEP_BLOCK,    // a value held in place without marked objects whose contents are one
                        // block behind a pointer at its data offset (block_behind_pointer): the
                        // block at the step's offset, as walk_entry frees it
    FREE_STEP_OPEN,     // an open type held in place without marked objects (not a handle field):
                        // its encoding's octets, as walk_entry frees them; one that holds a
                        // decoded value goes through walk_open_type
    FREE_STEP_PASS,     // nothing: an alternative of a CHOICE that holds no block, or a CHOICE's
                        // plan head (the walk's own coding of the CHOICE's alternatives)
};

// Whether walk_kind frees a value of `type` as one block behind the pointer at its data offset,
// other than the strings that walk_plain frees itself: an ANY, an OBJECT IDENTIFIER or
// RELATIVE-OID whose contents are a block, the arcs of an OBJECT IDENTIFIER, a BMPString or
// UniversalString, a huge INTEGER.
bool block_behind_pointer(const ct_type_entry& type) {
    switch (type.kind) {
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return !kind_holds_no_block(&type);
    case K_ANY_POINTER: case K_OID_ARCS_POINTER: case K_BMP_STRING: case K_UNIVERSAL_STRING: case K_HUGE_INTEGER:
        return true;
    default:
        return false;
    }
}

// Where bit `bit` of a presence mask of `width` octets at the start of a structure lies in the
// value as the decoder stores it (a native integer of 1, 2 or 4 octets; 3 octets: a native
// 2-octet integer and the third octet above it), as the walk of the field table reads it after
// presence_octets: false when the octet does not fit a step.
bool presence_place(uint32_t width, uint32_t bit, uint16_t* octet, uint8_t* mask) {
    if (width >= 1 && width <= 4 && bit < 8 * width) {
        const uint64_t word = uint64_t(1) << (8 * width - 1 - bit);
        unsigned char octets[4] = {};
        if (width == 3) {
            uint16_t low = uint16_t(word);
            std::memcpy(octets, &low, sizeof low);
            octets[2] = uint8_t(word >> 16);
        } else if (width == 4) {
            uint32_t w = uint32_t(word);
            std::memcpy(octets, &w, sizeof w);
        } else if (width == 2) {
            uint16_t w = uint16_t(word);
            std::memcpy(octets, &w, sizeof w);
        } else {
            octets[0] = uint8_t(word);
        }
        for (uint16_t i = 0; i < width; ++i)
            if (octets[i]) {
                *octet = i;
                *mask = octets[i];
                return true;
            }
        return false;
    }
    // A bit past a mask the walk rewrites (or of a mask it leaves as it is) is read in place.
    if (bit / 8 > UINT16_MAX)
        return false;
    *octet = uint16_t(bit / 8);
    *mask = uint8_t(0x80u >> (bit % 8));
    return true;
}

// Whether `type` is a SET or SEQUENCE held in place without marked objects whose components
// the walk reads from the type's record (what walk_plain walks by its fields alone).
bool fields_in_place(const ct_type_entry& type, const type_facts& facts) {
    return (type.kind == K_SET || type.kind == K_SEQUENCE) && !(type.type_flags & (TF_POINTER | TF_MARKED_OBJECTS)) &&
           (facts.known & TYF_FREE_FIELDS);
}

void work_out_free_plan(const control_table* table, type_facts* facts, uint32_t index, int depth = 0);

// Takes the steps of the SET or SEQUENCE held in place of `step` (a FREE_STEP_FIELDS step of a
// component at `offset`) into `plan` after its `steps` (of a room of `room`) instead of the step
// itself, behind a guard when the component has a presence bit, so that the walk goes through
// them without a walk of their own. False, nothing taken, when the part's steps are not worked
// out or do not fit.
bool take_inner_steps(const control_table* table, type_facts* facts, const free_step& step, uint32_t offset,
                      free_step* plan, uint32_t& steps, uint32_t room, int depth) {
    const uint32_t part = step.typeIndex;
    if (!(facts[part].known & TYF_FREE_PLAN)) {
        if (depth >= NO_BLOCK_DEPTH)
            return false;
        work_out_free_plan(table, facts, part, depth + 1);
    }
    const type_facts& inner = facts[part];
    if (!(inner.known & TYF_FREE_INLINE) || inner.freeSteps == FREE_NO_PLAN)
        return false;
    const uint32_t guard = step.presenceMask ? 1 : 0;
    if (steps + guard + inner.freeSteps > room)
        return false;
    for (uint32_t i = 0; i < inner.freeSteps; ++i) {
        const free_step& s = inner.freePlan[i];
        if (uint64_t(s.offset) + offset > UINT32_MAX || (s.presenceMask && uint64_t(s.presenceOctet) + offset > UINT16_MAX))
            return false;
    }
    if (guard) {
        free_step& g = plan[steps++];
        g = step;
        g.op = FREE_STEP_GUARD;
        g.reserved = uint16_t(inner.freeSteps);
    }
    for (uint32_t i = 0; i < inner.freeSteps; ++i) {
        free_step& s = plan[steps++];
        s = inner.freePlan[i];
        s.offset += offset;
        if (s.presenceMask)
            s.presenceOctet = uint16_t(s.presenceOctet + offset);
    }
    return true;
}

// Decides what the planned walk does with a part of type `type_index` at `offset` in the value
// of type `owner` (a component of a SET or SEQUENCE, an alternative of a CHOICE): the step's op,
// offset, type and reserved word, as walk_plain would walk the part (`step` holds its offset and
// type on entry). False when the step's offset does not fit.
bool part_step(const control_table* table, type_facts* facts, uint32_t owner, uint32_t type_index, uint32_t offset,
               free_step& step) {
    step.offset = offset;
    step.typeIndex = uint16_t(type_index);
    step.op = FREE_STEP_PLAIN;
    if (type_index >= table->type_count) {
        step.op = FREE_STEP_GENERAL;
        return true;
    }
    const ct_type_entry& part = table->type_table[type_index];
    holds_no_block(table, facts, type_index);
    const bool in_place = !(part.type_flags & (TF_POINTER | TF_MARKED_OBJECTS));
    if ((part.kind == K_BIT_STRING_POINTER || part.kind == K_OCTET_STRING_POINTER ||
         part.kind == K_CHAR_STRING_POINTER) && in_place) {
        if (uint64_t(offset) + part.optional_count > UINT32_MAX)
            return false;
        step.op = FREE_STEP_STRING;
        step.offset = offset + part.optional_count;
    } else if (type_index != owner && fields_in_place(part, facts[type_index])) {
        step.op = FREE_STEP_FIELDS;
    } else if ((part.kind == K_SET_OF_LINKED || part.kind == K_SEQUENCE_OF_LINKED) && in_place &&
               part.first_index < table->type_count) {
        // The step names the element's type; the node's element lies at the list's data offset.
        step.op = holds_no_block(table, facts, part.first_index) ? FREE_STEP_NODES : FREE_STEP_LIST;
        step.typeIndex = uint16_t(part.first_index);
        step.reserved = part.optional_count;
    } else if (part.kind == K_CHOICE && in_place) {
        step.op = FREE_STEP_CHOICE;
    } else if (block_behind_pointer(part) && in_place) {
        if (uint64_t(offset) + part.optional_count > UINT32_MAX)
            return false;
        step.op = FREE_STEP_BLOCK;
        step.offset = offset + part.optional_count;
    } else if ((part.kind == K_OPEN_TYPE || part.kind == K_OPEN_TYPE_DEFERRED) && in_place) {
        step.op = FREE_STEP_OPEN;
    }
    return true;
}

// Works out the free steps of SET or SEQUENCE `index` (freeFields known): one per component the
// walk looks at, in field order, with what walk_plain does with it decided once. The steps of a
// SET or SEQUENCE held in place are taken in where they fit (take_inner_steps); `depth` counts
// the structures around whose steps are being worked out.
[[gnu::noinline]] void work_out_free_plan(const control_table* table, type_facts* facts, uint32_t index, int depth) {
    type_facts& own = facts[index];
    const ct_type_entry& type = table->type_table[index];
    own.known |= TYF_FREE_PLAN;
    own.freeSteps = FREE_NO_PLAN;
    if (!own.freePlan || !(own.known & TYF_FREE_FIELDS))
        return;
    uint32_t steps = 0;
    for (uint64_t look = own.freeFields; look; look &= look - 1) {
        const ct_field_entry& field = table->field_table[type.first_index + uint32_t(__builtin_ctzll(look))];
        free_step step{field.offset, field.type_index, 0, 0, FREE_STEP_PLAIN, 0};
        if ((field.field_flags & (FF_OPTIONAL | FF_EXTENSION)) && field.presence_bit != -1 &&
            !presence_place(type.aux_word, uint32_t(field.presence_bit), &step.presenceOctet, &step.presenceMask))
            return;
        if (!part_step(table, facts, index, field.type_index, field.offset, step))
            return;
        if (step.op == FREE_STEP_FIELDS) {
            // The room left keeps one step for each component still to come.
            const uint32_t later = uint32_t(__builtin_popcountll(look & (look - 1)));
            if (take_inner_steps(table, facts, step, field.offset, own.freePlan, steps, free_plan_room(type) - later,
                                 depth))
                continue;
        }
        own.freePlan[steps++] = step;
    }
    own.freeSteps = steps;
    if (fields_in_place(type, own))
        own.known |= TYF_FREE_INLINE;
}

// Works out the plan of CHOICE `index` held in place (free_plan_room steps): its first step gives
// the alternatives' count (offset) and the selector's width (reserved), then one step per
// alternative at the CHOICE's value, FREE_STEP_PASS for one the walk does not look at. Returns
// what it publishes in freeSteps: the plan's steps, or FREE_NO_PLAN when the CHOICE has none (no
// room, no freeFields, a selector or offset that does not fit); walk_choice_by_fields then walks
// it. Each step is stored once, whole: a walk of another world that shares the records and works
// the plan out at the same time stores the same steps, and no walk reads a step before the plan
// is published.
[[gnu::noinline]] uint32_t work_out_choice_plan(const control_table* table, type_facts* facts, uint32_t index) {
    type_facts& own = facts[index];
    const ct_type_entry& type = table->type_table[index];
    holds_no_block(table, facts, index);
    uint32_t ready = FREE_NO_PLAN;
    if (own.freePlan && (own.known & TYF_FREE_FIELDS) && type.count >= 1 && type.count <= 64 && type.aux_word <= 8) {
        ready = type.count + 1;
        for (uint32_t i = 0; i < type.count && ready != FREE_NO_PLAN; ++i) {
            free_step step{0, 0, 0, 0, FREE_STEP_PASS, 0};
            if ((own.freeFields >> i) & 1) {
                const ct_field_entry& field = table->field_table[type.first_index + i];
                if (!part_step(table, facts, index, field.type_index, type.optional_count, step))
                    ready = FREE_NO_PLAN;
            }
            own.freePlan[1 + i] = step;
        }
        own.freePlan[0] = free_step{type.count, 0, 0, 0, FREE_STEP_PASS, uint16_t(type.aux_word)};
    }
    // The steps are in place before a walk that reads the count reads them.
    __atomic_store_n(&own.freeSteps, ready, __ATOMIC_RELEASE);
    return ready;
}

const free_step* chosen_step_planning(const control_table* table, type_facts* facts, uint32_t index,
                                      const unsigned char* value);

// The step of the chosen alternative of CHOICE `index` at `value` by the CHOICE's plan (its
// first step, a FREE_STEP_PASS, when the selector chooses none); null when the CHOICE has no plan.
inline const free_step* chosen_step(const control_table* table, type_facts* facts, uint32_t index,
                                    const unsigned char* value) {
    const type_facts& own = facts[index];
    // A plan has from 2 to 65 steps; 0 (not worked out) and FREE_NO_PLAN take the long road.
    uint32_t ready = __atomic_load_n(&own.freeSteps, __ATOMIC_ACQUIRE);
    if (ready - 2 > 63)
        return chosen_step_planning(table, facts, index, value);
    const free_step* plan = own.freePlan;
    uint64_t selector = get_uint_sized(value, plan->reserved);
    return selector - 1 < plan->offset ? plan + selector : plan;
}

// chosen_step for a CHOICE whose plan is not worked out yet or that has none.
[[gnu::noinline]] const free_step* chosen_step_planning(const control_table* table, type_facts* facts, uint32_t index,
                                                        const unsigned char* value) {
    uint32_t ready = __atomic_load_n(&facts[index].freeSteps, __ATOMIC_ACQUIRE);
    if (ready == 0)
        ready = work_out_choice_plan(table, facts, index);
    return ready == FREE_NO_PLAN ? nullptr : chosen_step(table, facts, index, value);
}

int32_t walk_plain(VyrGlobal* world, type_facts* facts, uint32_t index, unsigned char* base, size_t offset);
int32_t walk_step_run(VyrGlobal* world, type_facts* facts, const free_step* step, const free_step* end,
                      unsigned char* value);
inline int32_t walk_steps(VyrGlobal* world, type_facts* facts, const type_facts& own, unsigned char* value);
inline int32_t walk_part(VyrGlobal* world, type_facts* facts, uint32_t index, unsigned char* base, size_t offset);

// The chosen alternative of a CHOICE of type `index` at `value` (the union at its data offset)
// by the field table, for a CHOICE without a plan. With the CHOICE's freeFields worked out, an
// alternative outside them is passed at once.
[[gnu::noinline]] int32_t walk_choice_by_fields(VyrGlobal* world, type_facts* facts, uint32_t index, unsigned char* value) {
    const control_table* table = world->typeTable;
    const ct_type_entry& type = table->type_table[index];
    uint64_t selector = get_uint_sized(value, type.aux_word);
    if (selector == 0 || selector > type.count)
        return 0;
    const type_facts& own = facts[index];
    const ct_field_entry& field = table->field_table[type.first_index + selector - 1];
    if (own.known & TYF_FREE_FIELDS) {
        if (!((own.freeFields >> (selector - 1)) & 1))
            return 0;
    } else if ((field.field_flags & FF_DEFAULT) && !(field.field_flags & FF_OPTIONAL)) {
        return 0;
    } else if (field.type_index < table->type_count && holds_no_block(table, facts, field.type_index)) {
        return 0;
    }
    if (field.type_index >= table->type_count)
        return walk(world, &type_at(world, field.type_index), value, type.optional_count);
    return walk_part(world, facts, field.type_index, value, type.optional_count);
}

inline int32_t walk_alternative(VyrGlobal* world, type_facts* facts, const free_step* step, unsigned char* value);

// The chosen alternative of a CHOICE of type `index` at `value`: by the CHOICE's plan, or by the
// field table when it has none.
inline int32_t walk_choice(VyrGlobal* world, type_facts* facts, uint32_t index, unsigned char* value) {
    const control_table* table = world->typeTable;
    const free_step* chosen = chosen_step(table, facts, index, value);
    if (!chosen)
        return walk_choice_by_fields(world, facts, index, value);
    // A CHOICE in a CHOICE goes on to its own alternative; a structure's steps and nothing at all
    // are taken here, any other step by walk_alternative.
    while (chosen->op == FREE_STEP_CHOICE) {
        unsigned char* at = value + chosen->offset;
        const uint32_t inner = chosen->typeIndex;
        chosen = chosen_step(table, facts, inner, at);
        if (!chosen)
            return walk_choice_by_fields(world, facts, inner, at);
        value = at;
    }
    if (chosen->op == FREE_STEP_FIELDS && (facts[chosen->typeIndex].known & TYF_FREE_INLINE))
        return walk_steps(world, facts, facts[chosen->typeIndex], value + chosen->offset);
    if (chosen->op == FREE_STEP_PASS)
        return 0;
    return walk_alternative(world, facts, chosen, value);
}

// The nodes of a linked list from `node` on, each node's element (of type `element`, at
// `data_offset` in the node) walked first when `inside` (its type may hold blocks).
inline int32_t walk_nodes(VyrGlobal* world, type_facts* facts, uint32_t element, bool inside, unsigned char* node,
                          size_t data_offset) {
    const control_table* table = world->typeTable;
    while (node) {
        if (inside) {
            int32_t rc = element < table->type_count ? walk_part(world, facts, element, node, data_offset)
                                                     : walk(world, &type_at(world, element), node, data_offset);
            if (rc)
                return rc;
        }
        auto* next = static_cast<unsigned char*>(pointer_at(node));
        release_unshared(world, node);
        node = next;
    }
    return 0;
}

// An open type of `type` (FREE_STEP_OPEN) at `value`: what walk_entry does with it, the
// encoding's octets freed here when no decoded value is held.
inline int32_t walk_open_in_place(VyrGlobal* world, const ct_type_entry& type, unsigned char* value) {
    // walk_entry's marked-object bits of a type without marked objects.
    world->decodingFlags &= ~SMART_POINTER;
    size_t encoding_at = offsetof(VyrOpenType, encoded), decoded_at = offsetof(VyrOpenType, decoded);
    if (type.count != 0) {
        encoding_at = (type.count >> 8) & 0xFF;
        decoded_at = (type.count >> 16) & 0xFF;
    }
    if (pointer_at(value + decoded_at))
        return walk_open_type(world, &type, value, false);
    int32_t length;
    std::memcpy(&length, value + encoding_at, sizeof length);
    void* encoding = pointer_at(value + encoding_at + offsetof(VyrBuf, value));
    if (length != 0 && encoding)
        release_unshared(world, encoding);
    return 0;
}

// The free steps [step, end) at `value`: the components of a SET or SEQUENCE by its plan, or the
// one step of a CHOICE's chosen alternative. A CHOICE's step goes on to the step of its chosen
// alternative. A structure held in place that the last step leads to (through CHOICEs) has its own
// steps walked in place of the rest of the run, without a walk of their own: the structures that
// messages nest through their CHOICEs cost no call each.
int32_t walk_step_run(VyrGlobal* world, type_facts* facts, const free_step* step, const free_step* end,
                      unsigned char* value) {
    while (step != end) {
        if (step->presenceMask && !(value[step->presenceOctet] & step->presenceMask)) {
            // An absent structure's steps are passed with it.
            if (step->op == FREE_STEP_GUARD)
                step += step->reserved;
            ++step;
            continue;
        }
        const free_step* s = step;
        unsigned char* at = value;
        int32_t rc = 0;
    dispatch:
        switch (s->op) {
        case FREE_STEP_PASS: case FREE_STEP_GUARD:
            break;
        case FREE_STEP_STRING:
            release_unshared(world, pointer_at(at + s->offset));
            break;
        case FREE_STEP_FIELDS: {
            const type_facts& part = facts[s->typeIndex];
            if (!(part.known & TYF_FREE_INLINE)) {
                rc = walk_plain(world, facts, s->typeIndex, at, s->offset);
            } else if (step + 1 == end) {
                value = at + s->offset;
                step = part.freePlan;
                end = step + part.freeSteps;
                continue;
            } else {
                rc = walk_steps(world, facts, part, at + s->offset);
            }
            break;
        }
        case FREE_STEP_LIST: case FREE_STEP_NODES:
            rc = walk_nodes(world, facts, s->typeIndex, s->op == FREE_STEP_LIST,
                            static_cast<unsigned char*>(pointer_at(at + s->offset)), s->reserved);
            break;
        case FREE_STEP_CHOICE: {
            unsigned char* choice = at + s->offset;
            const free_step* chosen = chosen_step(world->typeTable, facts, s->typeIndex, choice);
            if (!chosen) {
                rc = walk_choice_by_fields(world, facts, s->typeIndex, choice);
                break;
            }
            s = chosen;
            at = choice;
            goto dispatch;
        }
        case FREE_STEP_BLOCK:
            // walk_entry's marked-object bits of a type without marked objects.
            world->decodingFlags &= ~SMART_POINTER;
            release_unshared(world, pointer_at(at + s->offset));
            break;
        case FREE_STEP_OPEN:
            rc = walk_open_in_place(world, world->typeTable->type_table[s->typeIndex], at + s->offset);
            break;
        case FREE_STEP_PLAIN:
            rc = walk_plain(world, facts, s->typeIndex, at, s->offset);
            break;
        default:
            rc = walk(world, &type_at(world, s->typeIndex), at, s->offset);
            break;
        }
        if (rc)
            return rc;
        ++step;
    }
    return 0;
}

// The components of SET or SEQUENCE `index` at `value` by its free steps.
inline int32_t walk_steps(VyrGlobal* world, type_facts* facts, const type_facts& own, unsigned char* value) {
    return walk_step_run(world, facts, own.freePlan, own.freePlan + own.freeSteps, value);
}

// The chosen alternative's step `step` of a CHOICE at `value`.
inline int32_t walk_alternative(VyrGlobal* world, type_facts* facts, const free_step* step, unsigned char* value) {
    return walk_step_run(world, facts, step, step + 1, value);
}

// A part of type `index` at base + offset whose type may hold blocks: its steps straight away
// when it is a structure held in place whose steps are worked out, its alternative when it is a
// CHOICE held in place, else walk_plain.
inline int32_t walk_part(VyrGlobal* world, type_facts* facts, uint32_t index, unsigned char* base, size_t offset) {
    const type_facts& own = facts[index];
    if (own.known & TYF_FREE_INLINE)
        return walk_steps(world, facts, own, base + offset);
    if (own.known & TYF_FREE_CHOICE)
        return walk_choice(world, facts, index, base + offset);
    return walk_plain(world, facts, index, base, offset);
}

// The walk of a value in a world that has its per-type records, reads its own table and checks
// no block for sharing: what walk does for the kinds most values are made of (SET and
// SEQUENCE of at most 64 fields, CHOICE, linked lists, strings held through a pointer, values
// held through a pointer), without the steps that the check for sharing and marked objects
// need; any other type (a type with marked objects among them) takes walk_entry.
int32_t walk_plain(VyrGlobal* world, type_facts* facts, uint32_t index, unsigned char* base, size_t offset) {
    const control_table* table = world->typeTable;
    const ct_type_entry* type = &table->type_table[index];
    // The kinds walked here, as bits of a word (a SET or SEQUENCE only with its field bits).
    constexpr uint64_t PLAIN_KINDS = uint64_t(1) << K_CHOICE | uint64_t(1) << K_SET_OF_LINKED |
                                     uint64_t(1) << K_SEQUENCE_OF_LINKED | uint64_t(1) << K_BIT_STRING_POINTER |
                                     uint64_t(1) << K_OCTET_STRING_POINTER | uint64_t(1) << K_CHAR_STRING_POINTER;
    constexpr uint64_t FIELD_KINDS = uint64_t(1) << K_SET | uint64_t(1) << K_SEQUENCE;
    constexpr uint32_t KIND_LIMIT = 8 * sizeof PLAIN_KINDS;
    static_assert(K_CHOICE < KIND_LIMIT && K_SET_OF_LINKED < KIND_LIMIT && K_SEQUENCE_OF_LINKED < KIND_LIMIT &&
                  K_BIT_STRING_POINTER < KIND_LIMIT && K_OCTET_STRING_POINTER < KIND_LIMIT &&
                  K_CHAR_STRING_POINTER < KIND_LIMIT && K_SET < KIND_LIMIT && K_SEQUENCE < KIND_LIMIT);
    const uint32_t kind = type->kind;
    const uint64_t bit = kind < KIND_LIMIT ? uint64_t(1) << kind : 0;
    const bool plain = (bit & PLAIN_KINDS) || ((bit & FIELD_KINDS) && (facts[index].known & TYF_FREE_FIELDS));
    if (!plain || (type->type_flags & TF_MARKED_OBJECTS))
        return walk_entry(world, type, index, base, offset);
    void* held = nullptr;
    if (type->type_flags & TF_POINTER) {
        held = pointer_at(base + offset);
        if (!held)
            return 0;
        base = static_cast<unsigned char*>(held);
        offset = 0;
    }
    unsigned char* value = base + offset;
    int32_t rc = 0;
    switch (kind) {
    case K_SET: case K_SEQUENCE: {
        const type_facts& own = facts[index];
        if (!(own.known & TYF_FREE_PLAN))
            work_out_free_plan(table, facts, index);
        if (own.freeSteps != FREE_NO_PLAN) {
            rc = walk_steps(world, facts, own, value);
            break;
        }
        presence_octets(value, type->aux_word);
        for (uint64_t look = own.freeFields; look && rc == 0; look &= look - 1) {
            const ct_field_entry& field = table->field_table[type->first_index + uint32_t(__builtin_ctzll(look))];
            if (!component_present(field, value))
                continue;
            if (field.type_index >= table->type_count) {
                rc = walk(world, &type_at(world, field.type_index), base, offset + field.offset);
                continue;
            }
            // A string behind a pointer, held in place: its block, as its own step would free it.
            const ct_type_entry& part = table->type_table[field.type_index];
            const uint32_t part_kind = part.kind;
            if ((part_kind == K_BIT_STRING_POINTER || part_kind == K_OCTET_STRING_POINTER ||
                 part_kind == K_CHAR_STRING_POINTER) && !(part.type_flags & (TF_POINTER | TF_MARKED_OBJECTS))) {
                release_unshared(world, pointer_at(value + field.offset + part.optional_count));
                continue;
            }
            rc = walk_plain(world, facts, field.type_index, base, offset + field.offset);
        }
        break;
    }
    case K_CHOICE:
        rc = walk_choice(world, facts, index, value);
        break;
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: {
        const uint32_t element = type->first_index;
        const bool inside = !holds_no_block(table, facts, element);
        auto* node = static_cast<unsigned char*>(pointer_at(value));
        rc = walk_nodes(world, facts, element, inside, node, type->optional_count);
        break;
    }
    case K_BIT_STRING_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
        release_unshared(world, pointer_at(value + type->optional_count));
        break;
    default:
        break;
    }
    if (held && rc == 0)
        release_unshared(world, held);
    return rc;
}

} // namespace

bool marked_object_mode(const VyrGlobal* world, const ct_type_entry* type) {
    if (!(type->type_flags & TF_MARKED_OBJECTS))
        return false;
    if (world->inner && (world->inner->containedValueBits & CV_CONTAINED))
        return false;
    if (world->decodingFlags & COMPRESS)
        return false;
    int32_t rules = world->encodingRules;
    if (rules == VYR_PER_ALIGNED || rules == VYR_PER_UNALIGNED || rules == VYR_EXER || rules == VYR_OER ||
        rules == VYR_COER || rules == VYR_JSON)
        return false;
    return type->kind == K_ANY_POINTER || type->kind == K_OPEN_TYPE ||
           (rules != VYR_XER && rules != VYR_CXER);
}

bool value_block_is_shared(VyrGlobal* world, const void* block) {
    return world && world->valueApi.isSharedBlock && world->valueApi.isSharedBlock(world, block);
}

uint32_t world_input_offset(const VyrGlobal* world) {
    return world ? world->inputOffset : 0;
}

namespace {

// The index in `table` of the type entry that a PDU number (or, with extendedFlags 0x2, a type
// index) names, or UINT32_MAX.
inline uint32_t pdu_type_index(const VyrGlobal* world, const control_table* table, int32_t pdu) {
    if (!table || !table->type_table)
        return UINT32_MAX;
    if (world && (world->extendedFlags & XF_TYPE_INDEX))
        return pdu < 0 || pdu >= table->type_count ? UINT32_MAX : uint32_t(pdu);
    if (pdu < 1 || pdu > table->pdu_count || !table->pdu_table)
        return UINT32_MAX;
    uint16_t index = table->pdu_table[pdu - 1];
    return index == CT_NO_TYPE || index >= table->type_count ? UINT32_MAX : index;
}

// free_value_walk of a value at `base` (not null) with the shared-block check off, for type
// `type`, entry `index` of the walk's table.
inline int32_t walk_value(VyrGlobal* world, const ct_type_entry* type, uint32_t index, unsigned char* base) {
    type_facts* facts = walk_facts(world);
    if (!facts || world->mm.sharedCheck)
        return walk(world, type, base, 0);
    // What the walk of a type without marked objects leaves; walk_plain passes the others to
    // the general walk. A structure or CHOICE held in place whose road is known takes it at once.
    world->decodingFlags &= ~SMART_POINTER;
    if (holds_no_block(world->typeTable, facts, index))
        return 0;
    return walk_part(world, facts, index, base, 0);
}

// Releases a PDU's own block `value` through `fn`, at its address under the world's manager; the
// manager's own free operation takes most blocks in line, as release does.
inline void release_pdu_block(VyrGlobal* world, void* value, VyrFreePointerFn fn) {
    void* address = world->memoryManager && !mm_is_own(world) ? world->memoryManager->mm_block_address(world, value)
                                                               : value;
#ifdef __GLIBC__
    if (fn == mm_free_plain_pointer && mm_release_plain_piece(world, address))
        return;
#endif
    fn(world, address);
}

} // namespace

const ct_type_entry* pdu_type_entry(const VyrGlobal* world, const control_table* table, int32_t pdu) {
    uint32_t index = pdu_type_index(world, table, pdu);
    return index == UINT32_MAX ? nullptr : &table->type_table[index];
}

int32_t free_value_walk(VyrGlobal* world, const ct_type_entry* type, unsigned char* base, intptr_t offset) {
    if (offset >= 0) {
        type_facts* facts = walk_facts(world);
        uint32_t index = facts && base && !world->mm.sharedCheck ? index_in_table(world, type) : UINT32_MAX;
        if (index == UINT32_MAX)
            return walk(world, type, base, size_t(offset));
        // What the walk of a type without marked objects leaves; walk_plain passes the others to
        // the general walk.
        world->decodingFlags &= ~SMART_POINTER;
        if (holds_no_block(world->typeTable, facts, index))
            return 0;
        return walk_plain(world, facts, index, base, size_t(offset));
    }
    int32_t saved = world->mm.sharedCheck;
    world->mm.sharedCheck = 1;
    int32_t rc = walk(world, type, base, 0);
    world->mm.sharedCheck = saved;
    return rc;
}

int32_t free_pdu(VyrGlobal* world, int32_t pdu, void* value, const control_table* table, VyrFreePointerFn fn) {
    if (!world)
        return free_pdu_without_world(pdu, value, table, fn);
    world->typeTable = table;
    world->mm.freePointer = fn;
    const uint32_t index = pdu_type_index(world, table, pdu);
    if (index == UINT32_MAX)
        return FREE_NO_TYPE;
    if (!value)
        return 0;
    const ct_type_entry* type = &table->type_table[index];
    try {
        // The shared-block check runs under IGNORE_PDU_TAG and while the value interface has
        // announced its shared blocks.
        bool shared_check = (world->decodingFlags & IGNORE_PDU_TAG) || (world->extendedFlags & XF_SHARED_BLOCKS);
        auto* base = static_cast<unsigned char*>(value);
        world->mm.plainFree = fn == mm_free_plain_pointer && (!world->memoryManager || mm_is_own(world));
        int32_t rc = shared_check ? free_value_walk(world, type, base, -1) : walk_value(world, type, index, base);
        world->mm.plainFree = 0;
        if (rc == 0 && fn)
            release_pdu_block(world, value, fn);
        return rc;
    } catch (const VyrError& e) {
        world->mm.plainFree = 0;
        return e.code;
    }
}

int32_t free_pdu_without_world(int32_t pdu, void* value, const control_table* table, VyrFreePointerFn fn) {
    VyrGlobal world{};
    world.memoryManager = &vyr_memory_manager;
    int32_t rc = install_memory_manager(&world);
    if (rc == 0) {
        world.controlTable = table;
        world.errorHandler = raise_error;
        rc = free_pdu(&world, pdu, value, table, fn);
    }
    vyr_memory_manager.mm_term(&world);
    return rc;
}
