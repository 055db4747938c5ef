// Component-relation bookkeeping: frames, markers and keys of a decode, the resolution of open
// types through the information object sets of the control table, and the decoding of the open
// types that stayed pending until the outermost value was complete.
#include "runtime/core/relations.h"

#include <cstring>

#include "runtime/core/contained_values.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/positions.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/values_match.h"

namespace {

// Row 43: "PDU number not in range for an open type: " (code 44); row 48: allocation failed;
// row 127: "The value is not an encoding of a single ASN.1 type".
constexpr int32_t ROW_OPEN_TYPE_PDU = 43;
constexpr int32_t ROW_ALLOCATION = 48;
constexpr int32_t ROW_NOT_SINGLE_TYPE = 127;
// Embedded information objects are searched this deep at most.
constexpr int EMBEDDED_OBJECT_DEPTH = 32;

const control_table* table_of(const VyrGlobal* world) {
    return world->typeTable ? world->typeTable : world->controlTable;
}

// A new zero-filled tracked block of the memory manager (failures raise through the manager).
template <class T>
T* new_record(VyrGlobal* world) {
    void* block = world->memoryManager->mm_alloc_tracked(world, sizeof(T));
    auto* record = static_cast<T*>(world->memoryManager->mm_block_address(world, block));
    std::memset(static_cast<void*>(record), 0, sizeof(T));
    return record;
}

void free_record(VyrGlobal* world, void* record) {
    if (record)
        world->memoryManager->mm_free_tracked(world, record, 1);
}

uint32_t packed_low(uintptr_t value) { return uint32_t(value & 0xFFFF); }
uint32_t packed_high(uintptr_t value) { return uint32_t((value >> 16) & 0xFFFF); }

bool is_reference_kind(uint8_t ckind) {
    return ckind == CK_REF_ABSOLUTE || ckind == CK_REF_RELATIVE || ckind == CK_REF_RELATIVE_LEVELS;
}

// The four 16-bit words of a relative reference with a level count: the referenced field, the
// class field, the enclosing levels that count and the level count written in the reference.
struct LevelPath {
    uint16_t field;
    uint16_t classField;
    uint16_t levels;
    uint16_t written;
};
LevelPath level_path(const ct_constraint_entry& entry) {
    LevelPath path{};
    if (entry.value)
        std::memcpy(&path, reinterpret_cast<const void*>(entry.value), sizeof path);
    return path;
}

relation_frame* current_frame(VyrGlobal* world) {
    return static_cast<relation_frame*>(world->relationFrames);
}

// The marker id that a reference entry looks its key up under, and the referenced field.
void reference_target(VyrGlobal* world, const ct_constraint_entry& entry, intptr_t* marker, uint32_t* field) {
    relation_frame* frame = current_frame(world);
    intptr_t frame_id = frame ? frame->id : 0;
    int32_t innermost = world->inner->relations.relationMarker;
    switch (entry.ckind) {
    case CK_REF_ABSOLUTE:
        // A field of the scope's own value.
        *field = packed_low(entry.value);
        *marker = frame_id;
        return;
    case CK_REF_RELATIVE:
        // A field of the innermost marked level.
        *field = packed_low(entry.value);
        *marker = innermost ? innermost : frame_id;
        return;
    case CK_REF_RELATIVE_LEVELS: {
        // The marked level that many levels out; past the last marker, the scope itself.
        LevelPath path = level_path(entry);
        *field = path.field;
        *marker = frame_id;
        uint32_t step = 0;
        for (relation_marker* m = frame ? frame->markers : nullptr; m; m = m->next, ++step) {
            if (step == path.levels) {
                *marker = m->id;
                break;
            }
        }
        return;
    }
    default:
        *field = 0;
        *marker = -1;
        return;
    }
}

// The key of `field` that a level nested in the current frame recorded (under that level's
// marker), for a reference looked up at the frame's own level (`marker` is the frame's id): a
// path from the scope into a component SEQUENCE, as `@algorithmIdentifier.algorithm` from the
// signature beside it. A field-table index names the component of one type, so the newest such
// key of the frame is the one that the path reaches. Null when there is none.
relation_key* nested_level_key(VyrGlobal* world, intptr_t marker, uint32_t field) {
    relation_frame* frame = current_frame(world);
    if (!frame || frame->id == 0 || marker != frame->id)
        return nullptr;
    for (relation_key* key = frame->keys; key; key = key->next)
        if (key->field == field)
            return key;
    return nullptr;
}

// Makes the reference record of one AtNotation reference entry; false when it stays unresolved.
bool make_reference(VyrGlobal* world, relation_open_type* record, relation_key** tail,
                    const ct_constraint_entry& entry) {
    const control_table* table = table_of(world);
    auto* reference = new_record<relation_key>(world);
    *tail = reference;
    intptr_t marker = 0;
    uint32_t field = 0;
    reference_target(world, entry, &marker, &field);
    reference->field = field;
    reference->marker = marker;
    (void)record;
    if (!is_reference_kind(entry.ckind))
        return false;
    relation_key* key = relation_find_key(world, marker, field, true);
    if (!key)
        key = nested_level_key(world, marker, field);
    if (key) {
        reference->value = key->value;
        reference->offset = key->offset;
        return true;
    }
    if (table->field_table && (table->field_table[field].field_flags & FF_DEFAULT)) {
        reference->value = const_cast<void*>(ctl_value_address(world, &table->field_table[field]));
        reference->offset = 0;
        return reference->value != nullptr;
    }
    return false;
}

// Checks a PDU number that an open type resolves to: row 43 when it names no PDU; 0 for an
// open type (kind 51), else the number.
int32_t checked_pdu(VyrGlobal* world, int32_t n) {
    const control_table* table = table_of(world);
    uint16_t index = CT_NO_TYPE;
    if (n >= 1 && n <= table->pdu_count && table->pdu_table)
        index = table->pdu_table[n - 1];
    if (index == CT_NO_TYPE || index >= table->type_count) {
        int64_t argument = n;
        raise_through(world, ROW_OPEN_TYPE_PDU, &argument);
        return 0;
    }
    return table->type_table[index].kind == K_OPEN_TYPE ? 0 : n;
}

// The number an object holds in a type field (kind 51: the open-type value's number, read
// through the pointer for a pointer-held type; otherwise a 16-bit type index).
int32_t stored_type_number(const ct_type_entry& type, const unsigned char* at) {
    if (at && type.kind == K_OPEN_TYPE && (type.type_flags & TF_POINTER))
        at = static_cast<const unsigned char*>(load_pointer(at));
    if (!at)
        return 0;
    return type.kind == K_OPEN_TYPE ? int32_t(get_int_sized(at, 4)) : int32_t(get_uint_sized(at, 2));
}

// Frees the saved copy of the error context chain of a record.
void free_saved_context(VyrGlobal* world, relation_open_type* record) {
    for (error_context_node* node = record->savedContext; node;) {
        error_context_node* next = node->outer;
        vyrFreeMemory(world, node);
        node = next;
    }
    record->savedContext = nullptr;
}

// Whether component `field` of an object (a value of `class_type`) is present.
bool object_field_present(const ct_field_entry& field, const ct_type_entry& class_type, const unsigned char* object) {
    if (field.presence_bit >= 0)
        return test_bit_sized(object, uint32_t(field.presence_bit), class_type.aux_word) != 0;
    return load_pointer(object + field.offset) != nullptr;
}

int32_t object_type_in(VyrGlobal* world, const ct_field_entry* field, const ct_type_entry* class_type,
                       const unsigned char* object, int depth) {
    const control_table* table = table_of(world);
    if (!object || !table->field_table || depth > EMBEDDED_OBJECT_DEPTH)
        return 0;
    uint32_t first = class_type->first_index;
    uint32_t index = uint32_t(field - table->field_table);
    if (index >= first && index < first + class_type->count)
        return stored_type_number(table->type_table[field->type_index], object + field->offset);
    for (uint32_t i = 0; i < class_type->count; ++i) {
        const ct_field_entry& member = table->field_table[first + i];
        const ct_type_entry& member_type = table->type_table[member.type_index];
        // Lists of embedded objects (flag 0x80) have no layout that this search knows.
        if (member_type.kind != K_CLASS || (member.field_flags & FF_GROUP_MEMBER))
            continue;
        const unsigned char* embedded;
        if ((member.field_flags & FF_OPTIONAL) && !object_field_present(member, *class_type, object)) {
            if (!(member.field_flags & FF_DEFAULT))
                continue;
            embedded = static_cast<const unsigned char*>(ctl_value_address(world, &member));
        } else {
            embedded = object + member.offset;
            if (member_type.type_flags & TF_POINTER)
                embedded = static_cast<const unsigned char*>(load_pointer(embedded));
        }
        if (int32_t n = object_type_in(world, field, &member_type, embedded, depth + 1))
            return n;
    }
    return 0;
}

// Puts the saved context chain in place of the current one for the time of a pending decode,
// with bit CV_CONTAINED and the nesting depth of the record.
struct PendingScope {
    VyrGlobal* world;
    error_context_node* chain;
    uint32_t containedBit;
    int32_t depth;
    PendingScope(VyrGlobal* w, const relation_open_type* record)
        : world(w), chain(w->contextChain), containedBit(w->inner->containedValueBits & CV_CONTAINED),
          depth(w->inner->call.valueNestingDepth) {
        if (record->savedContext)
            w->contextChain = record->savedContext;
    }
    void enter_decode(const relation_open_type* record) {
        world->inner->call.valueNestingDepth = int32_t(record->nestingDepth);
        if (record->bits & ROT_CONTAINED)
            world->inner->containedValueBits |= CV_CONTAINED;
        else
            world->inner->containedValueBits &= ~CV_CONTAINED;
    }
    ~PendingScope() {
        world->contextChain = chain;
        world->inner->containedValueBits = (world->inner->containedValueBits & ~CV_CONTAINED) | containedBit;
        world->inner->call.valueNestingDepth = depth;
    }
};

// One walk over the frames from `first`: decodes each pending record that still holds its value.
void decode_pending_walk(VyrGlobal* world, relation_frame* first) {
    for (relation_frame* frame = first; frame; frame = frame->outer) {
        world->relationFrames = frame;
        for (relation_open_type* record = frame->pending; record; record = record->next) {
            if (!record->block)
                continue;
            for (relation_key* reference = record->references; reference; reference = reference->next) {
                if (reference->value)
                    continue;
                uint32_t field = uint32_t(reference->field);
                if (relation_key* key = relation_find_key(world, reference->marker, field, false)) {
                    reference->value = key->value;
                    reference->offset = key->offset;
                }
            }
            {
                PendingScope scope(world, record);
                int32_t pdu = relation_find_info_object(world, record);
                if (pdu != 0) {
                    scope.enter_decode(record);
                    void* address = world->memoryManager->mm_block_address(world, record->block);
                    auto* base = static_cast<unsigned char*>(address);
                    relation_decode_pending(world, base + record->offset, pdu, record->type,
                                            int32_t(record->bits & ROT_RULES_MASK), (record->bits & ROT_TRACER) != 0);
                }
            }
            world->memoryManager->mm_free_tracked(world, record->block, 0);
            record->block = nullptr;
        }
    }
}

// Refuses the contents of a pending open type that its value left partly unread, as the codec
// of `rules` refuses them when it decodes the open type at once. PER: a whole octet or more
// left over is row 106 unless decoding is relaxed; contents of one octet alone may stay unread
// (the octet 00 that stands for a value without bits, X.691 11.1). BER, DER and CER: the
// contents are one element, and octets after it are row 127.
void refuse_unread_contents(VyrGlobal* world, int32_t rules, int32_t length, int32_t unread) {
    if (length <= 0 || unread <= 0)
        return;
    if (rules == VYR_PER_ALIGNED || rules == VYR_PER_UNALIGNED) {
        if (length != 1 && !(world->internalFlags & IF_RELAXED))
            raise_or_go_on(world, MSG_MISENCODED, nullptr);
        return;
    }
    raise_or_go_on(world, ROW_NOT_SINGLE_TYPE, nullptr);
}

// relation_find_info_object; with `absent_is_none` an object that holds no type in the open
// type's field gives 0 instead of row 43.
int32_t find_object_type(VyrGlobal* world, relation_open_type* record, bool absent_is_none) {
    const control_table* table = table_of(world);
    if (!record || !table || !table->constraint_table)
        return 0;
    const ct_constraint_entry* entries = table->constraint_table;
    const ct_constraint_entry& entry = entries[record->constraint];
    if (record->kind == CK_TYPE)
        return checked_pdu(world, int32_t(entry.value));
    if (record->kind != CK_COMPONENT_RELATION || !world->objectSetEntries || !table->field_table)
        return 0;
    uint32_t first_reference = packed_low(entry.value);
    // A reference of a form the table does not describe cannot be compared.
    if (!is_reference_kind(entries[first_reference].ckind))
        return 0;
    const ct_constraint_entry& table_entry = entries[packed_high(entry.value)];
    uint32_t class_field_index = packed_low(table_entry.value);
    uint32_t set_index = packed_high(table_entry.value);
    if (set_index >= table->object_set_count)
        return 0;
    const ct_object_set_entry& set = world->objectSetEntries[set_index];
    if (set.class_index >= table->type_count)
        return 0;
    const ct_type_entry& class_type = table->type_table[set.class_index];
    for (const ct_object_node* node = set.objects; node; node = node->next) {
        auto* object = static_cast<const unsigned char*>(node->value);
        if (!object || !relation_match_object(world, first_reference, record->references, object, &class_type))
            continue;
        const ct_field_entry& field = table->field_table[class_field_index];
        int32_t n;
        if ((field.field_flags & FF_DEFAULT) && field.presence_bit >= 0 &&
            !object_field_present(field, class_type, object))
            n = stored_type_number(table->type_table[field.type_index],
                                   static_cast<const unsigned char*>(ctl_value_address(world, &field)));
        else
            n = relation_object_type(world, &field, &class_type, object);
        if (n == 0 && absent_is_none)
            return 0;
        return checked_pdu(world, n);
    }
    bool extensible = world->objectSetFlags && (world->objectSetFlags[set_index] & 0x4);
    if ((world->internalFlags & IF_OBJECT_SETS_LINKED) && !extensible) {
        int64_t argument = 0;
        raise_through(world, ROW_OPEN_TYPE_PDU, &argument);
    }
    return 0;
}

} // namespace

void relation_reference_target(VyrGlobal* world, const ct_constraint_entry& entry, intptr_t* marker,
                               uint32_t* field) {
    reference_target(world, entry, marker, field);
}

void relation_push_frame(VyrGlobal* world, const ct_type_entry* type) {
    VyrInnerGlobal* inner = world->inner;
    VyrRelationFields& rel = inner->relations;
    uint16_t flags = type ? type->type_flags : 0;
    if (!type || ((flags & TF_RELATION_SCOPE) && !(flags & TF_RELATION_LEVEL))) {
        auto* frame = new_record<relation_frame>(world);
        frame->outer = current_frame(world);
        if (type) {
            frame->id = ++rel.relationFrameCounter;
            rel.relationMarker = 0;
        }
        if (inner->firstRelationFrame == world->relationFrames) {
            inner->firstRelationFrame = frame;
            rel.lastPoppedFrame = frame;
        } else if (rel.lastPoppedFrame) {
            // A popped frame no longer needs its outer link: it now leads to the new frame.
            static_cast<relation_frame*>(rel.lastPoppedFrame)->outer = frame;
        }
        world->relationFrames = frame;
    }
    if (flags & TF_RELATION_LEVEL) {
        rel.relationMarker = ++rel.relationFrameCounter;
        relation_frame* frame = current_frame(world);
        if ((flags & TF_RELATION_SCOPE) && frame) {
            auto* marker = new_record<relation_marker>(world);
            marker->id = rel.relationMarker;
            marker->next = frame->markers;
            frame->markers = marker;
        }
    }
}

void relation_pop_frame(VyrGlobal* world, const ct_type_entry* type) {
    VyrRelationFields& rel = world->inner->relations;
    uint16_t flags = type ? type->type_flags : 0;
    relation_frame* frame = current_frame(world);
    if (!type || ((flags & TF_RELATION_SCOPE) && !(flags & TF_RELATION_LEVEL))) {
        if (!frame)
            return;
        world->relationFrames = frame->outer;
        rel.lastPoppedFrame = frame;
        return;
    }
    if (flags & TF_RELATION_LEVEL) {
        rel.relationMarker = 0;
        if ((flags & TF_RELATION_SCOPE) && frame && frame->markers) {
            relation_marker* marker = frame->markers;
            frame->markers = marker->next;
            free_record(world, marker);
        }
    }
}

void relation_save_key(VyrGlobal* world, uint32_t field, const ct_type_entry* key_type, void* value,
                       uintptr_t offset) {
    relation_frame* frame = current_frame(world);
    if (!frame)
        return;
    VyrInnerGlobal* inner = world->inner;
    auto* key = new_record<relation_key>(world);
    key->next = frame->keys;
    key->field = field;
    if (key_type && (key_type->type_flags & TF_POINTER)) {
        key->value = value ? load_pointer(static_cast<unsigned char*>(value) + offset) : nullptr;
        key->offset = 0;
    } else {
        key->value = value;
        key->offset = offset;
        inner->containedValueBits = (inner->containedValueBits & ~CV_KEYS_IN_BLOCKS_HELD) | CV_KEYS_IN_BLOCKS;
    }
    int32_t marker = inner->relations.relationMarker;
    key->marker = marker ? marker : frame->id;
    frame->keys = key;
}

relation_open_type* relation_resolve_open_type(VyrGlobal* world, const ct_type_entry* type, void* block,
                                               uintptr_t offset) {
    const control_table* table = table_of(world);
    if (!table || !table->constraint_table || !type || !(type->type_flags & TF_CONSTRAINT_RUN))
        return nullptr;
    const ct_constraint_entry* entries = table->constraint_table;
    uint32_t index = type->constraint_index;
    while (entries[index].link == CL_LEADING)
        ++index;
    auto* record = new_record<relation_open_type>(world);
    record->constraint = index;
    record->kind = entries[index].ckind;
    bool pending = false;
    relation_key** tail = &record->references;
    for (uint32_t at = index;; ++at) {
        const ct_constraint_entry& entry = entries[at];
        if (entry.ckind == CK_TYPE) {
            if (!(world->operationFlags & DONT_FREE_ENCODED))
                return record;
            relation_push_frame(world, nullptr);
            pending = true;
        } else if (entry.ckind == CK_COMPONENT_RELATION) {
            uint32_t reference = packed_low(entry.value);
            for (;; ++reference) {
                const ct_constraint_entry& ref = entries[reference];
                if (!make_reference(world, record, tail, ref))
                    pending = true;
                tail = &(*tail)->next;
                if (ref.link == CL_LAST)
                    break;
            }
            if (entry.link == CL_LAST)
                break;
            at = reference;
            continue;
        }
        if (entry.link == CL_LAST)
            break;
    }
    if (!pending && !(world->operationFlags & DONT_FREE_ENCODED))
        return record;
    relation_frame* frame = current_frame(world);
    if (!block || !frame) {
        relation_free_frame_items(world, record);
        return nullptr;
    }
    VyrInnerGlobal* inner = world->inner;
    record->block = block;
    record->offset = offset;
    record->type = type;
    record->bits = uintptr_t(world->encodingRules) & ROT_RULES_MASK;
    if (inner->containedValueBits & CV_CONTAINED)
        record->bits |= ROT_CONTAINED;
    if (world->tracerHooks)
        record->bits |= ROT_TRACER;
    record->nestingDepth = inner->call.valueNestingDepth;
    record->next = frame->pending;
    frame->pending = record;
    if (record->kind == CK_TYPE)
        relation_save_context(world);
    if (!(inner->containedValueBits & (CV_KEYS_IN_BLOCKS_HELD | CV_KEYS_IN_BLOCKS)))
        inner->containedValueBits |= CV_KEYS_IN_BLOCKS;
    return nullptr;
}

int32_t relation_type_now(VyrGlobal* world, const ct_type_entry* type, bool* related) {
    *related = false;
    const control_table* table = table_of(world);
    if (!table || !table->constraint_table || !type || !(type->type_flags & TF_CONSTRAINT_RUN))
        return 0;
    uint32_t index = type->constraint_index;
    while (table->constraint_table[index].link == CL_LEADING)
        ++index;
    if (table->constraint_table[index].ckind != CK_COMPONENT_RELATION)
        return 0;
    *related = true;
    if (!(world->operationFlags & AUTOMATIC_ENCDEC) || (world->operationFlags & DONT_FREE_ENCODED))
        return 0;
    // Without a value to receive it the record is not made pending: null means a key that is
    // not known yet.
    relation_open_type* record = relation_resolve_open_type(world, type, nullptr, 0);
    if (!record)
        return 0;
    int32_t n = find_object_type(world, record, true);
    relation_free_frame_items(world, record);
    return n;
}

int32_t relation_find_info_object(VyrGlobal* world, relation_open_type* record) {
    return find_object_type(world, record, false);
}


bool relation_match_object(VyrGlobal* world, uint32_t reference_entry, const relation_key* reference,
                           const unsigned char* object, const ct_type_entry* class_type) {
    const control_table* table = table_of(world);
    if (!reference || !object || !table->field_table)
        return false;
    const ct_constraint_entry& entry = table->constraint_table[reference_entry];
    uint32_t class_field = entry.ckind == CK_REF_RELATIVE_LEVELS ? level_path(entry).classField
                                                                  : packed_high(entry.value);
    const ct_field_entry& field = table->field_table[class_field];
    const ct_type_entry& field_type = table->type_table[field.type_index];
    if (field_type.kind == K_OPEN_TYPE || (field.field_flags & FF_EXTENSION))
        return false;
    if (!reference->value)
        return false;
    const unsigned char* key = static_cast<const unsigned char*>(reference->value) + reference->offset;
    const void* held;
    if ((field.field_flags & FF_OPTIONAL) && !object_field_present(field, *class_type, object)) {
        if (!(field.field_flags & FF_DEFAULT))
            return false;
        held = ctl_value_address(world, &field);
    } else {
        held = object + field.offset;
        if (field_type.type_flags & TF_POINTER)
            held = load_pointer(held);
    }
    return values_match(held, key, &field_type, world, false);
}

int32_t relation_object_type(VyrGlobal* world, const ct_field_entry* field, const ct_type_entry* class_type,
                             const unsigned char* object) {
    if (!field || !class_type)
        return 0;
    return object_type_in(world, field, class_type, object, 0);
}

void relation_free_frame_items(VyrGlobal* world, relation_open_type* record) {
    if (!record)
        return;
    for (relation_key* reference = record->references; reference;) {
        relation_key* next = reference->next;
        free_record(world, reference);
        reference = next;
    }
    free_saved_context(world, record);
    free_record(world, record);
}

relation_key* relation_find_key(VyrGlobal* world, intptr_t marker, uint32_t field, bool this_frame_only) {
    for (relation_frame* frame = current_frame(world); frame; frame = frame->outer) {
        for (relation_key* key = frame->keys; key; key = key->next)
            if (key->marker == marker && key->field == field)
                return key;
        if (this_frame_only)
            break;
    }
    return nullptr;
}

void relation_save_context(VyrGlobal* world) {
    relation_frame* frame = current_frame(world);
    relation_open_type* record = frame ? frame->pending : nullptr;
    if (!record || record->savedContext)
        return;
    error_context_node** tail = &record->savedContext;
    for (const error_context_node* node = world->contextChain; node; node = node->outer) {
        auto* copy = static_cast<error_context_node*>(vyrGetMemory(world, sizeof(error_context_node)));
        if (!copy) {
            int64_t argument = int64_t(sizeof(error_context_node));
            raise_through(world, ROW_ALLOCATION, &argument);
            return;
        }
        *copy = *node;
        copy->outer = nullptr;
        *tail = copy;
        tail = &copy->outer;
    }
}

const void* ctl_value_address(const VyrGlobal* world, const ct_field_entry* field) {
    const void* address = field_default_value(world, field);
    const control_table* table = world ? table_of(world) : nullptr;
    if (address && table && (table->type_table[field->type_index].type_flags & TF_POINTER))
        address = load_pointer(address);
    return address;
}

namespace {

// Moves a pointer `at` by `delta` when the place it names (`at` + `offset`) lies in [from, from
// + length).
template <class T>
void move_if_inside(T*& at, uintptr_t offset, uintptr_t from, size_t length, intptr_t delta) {
    uintptr_t place = reinterpret_cast<uintptr_t>(at) + offset;
    if (at && place >= from && place - from < length)
        at = reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(at) + uintptr_t(delta));
}

void move_frame_chain(relation_frame* frame, uintptr_t from, size_t length, intptr_t delta) {
    // The chain ends at its first frame; the count only guards against a chain that loops.
    int steps = 0;
    for (; frame && steps < 1000000; frame = frame->outer, ++steps) {
        for (relation_key* key = frame->keys; key; key = key->next)
            move_if_inside(key->value, key->offset, from, length, delta);
        for (relation_open_type* record = frame->pending; record; record = record->next) {
            move_if_inside(record->block, record->offset, from, length, delta);
            for (relation_key* reference = record->references; reference; reference = reference->next)
                move_if_inside(reference->value, reference->offset, from, length, delta);
        }
    }
}

} // namespace

void relation_block_moved(VyrGlobal* world, const void* from, size_t length, void* to) {
    VyrInnerGlobal* inner = world ? world->inner : nullptr;
    if (!inner || !from || !to || from == to || length == 0)
        return;
    uintptr_t start = reinterpret_cast<uintptr_t>(from);
    intptr_t delta = intptr_t(reinterpret_cast<uintptr_t>(to) - start);
    // Every place is moved once: a moved one no longer lies in the old block, so a frame
    // reached from both chains is left as it is the second time.
    move_frame_chain(static_cast<relation_frame*>(inner->firstRelationFrame), start, length, delta);
    move_frame_chain(current_frame(world), start, length, delta);
    if (VyrPositionContext* context = inner->positionContext)
        for (VyrPendingOpenType* note = context->pendingOpenTypes; note; note = note->next)
            move_if_inside(note->value, 0, start, length, delta);
}

void decode_pending_open_types(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    if (!inner || !inner->firstRelationFrame)
        return;
    int32_t pdu = world->pduNumber;
    VyrPerValueFields value_block = world->perValue;
    void* current = world->relationFrames;
    void* first = nullptr;
    try {
        // Nested decodes may record relations of their own: walk again from a new first frame.
        while (inner->firstRelationFrame && inner->firstRelationFrame != first) {
            first = inner->firstRelationFrame;
            decode_pending_walk(world, static_cast<relation_frame*>(first));
        }
    } catch (...) {
        world->relationFrames = current;
        world->pduNumber = pdu;
        world->perValue = value_block;
        throw;
    }
    world->relationFrames = current;
    world->pduNumber = pdu;
    world->perValue = value_block;
}

int32_t relation_decode_pending(VyrGlobal* world, unsigned char* value, int32_t pdu, const ct_type_entry* type,
                                int32_t rules, bool tracer_bit) {
    VyrInnerGlobal* inner = world->inner;
    size_t pdu_width = sizeof(int32_t), pair_at = offsetof(VyrOpenType, encoded),
           decoded_at = offsetof(VyrOpenType, decoded);
    if (type->count != 0) {
        pdu_width = type->count & 0xFF;
        pair_at = (type->count >> 8) & 0xFF;
        decoded_at = (type->count >> 16) & 0xFF;
    }
    int32_t length;
    std::memcpy(&length, value + pair_at, sizeof length);
    auto* octets = static_cast<unsigned char*>(load_pointer(value + pair_at + offsetof(VyrBuf, value)));
    if (length == 0 || !octets)
        return 0;

    uint32_t flags = world->operationFlags;
    bool marked = false;
    int32_t own = world->encodingRules;
    bool rules_allow =
        own != VYR_EXER && own != VYR_PER_ALIGNED && own != VYR_PER_UNALIGNED && own != VYR_JSON &&
        own != VYR_OER && own != VYR_COER &&
        ((own != VYR_XER && own != VYR_CXER) || type->kind == K_ANY_POINTER || type->kind == K_OPEN_TYPE);
    if ((type->type_flags & TF_MARKED_OBJECTS) && !(inner->containedValueBits & CV_CONTAINED) &&
        !(world->decodingFlags & COMPRESS) && rules_allow) {
        flags |= SMART_POINTER;
        uint32_t saved = world->decodingFlags;
        world->decodingFlags |= SMART_POINTER;
        int32_t object = vyrGetMarkedObjectKind(world, reinterpret_cast<intptr_t>(octets));
        world->decodingFlags = saved;
        if (object != 0) {
            // A handle: the decoder reads a file's octets through the memory manager (no
            // length of its own), and the handle is released as a marked object afterwards.
            marked = true;
            if (object == MARK_FILE)
                length = 0;
        }
    } else {
        flags &= ~SMART_POINTER;
    }

    void* decoded = nullptr;
    int32_t number = pdu;
    int32_t code = 0;
    VyrOpenTypeDecoder slot = nullptr;
    // An open type recorded before the trace began (its tracer bit clear) is decoded while a
    // trace runs with the tracer's capture flag set: a plain nested decode that the trace
    // brackets, not one of its own walks.
    VyrTracerHooks* tracer = world->tracerHooks;
    bool captured = tracer && !tracer_bit;
    if (!captured && rules == own) {
        if (rules == VYR_BER || rules == VYR_DER || rules == VYR_CER)
            slot = vyr_ber_open_type_decoder;
        else if (rules == VYR_PER_ALIGNED || rules == VYR_PER_UNALIGNED)
            slot = vyr_per_open_type_decoder;
    }
    // The codec's decoder hands back the length that the value left unread.
    int32_t unread = 0;
    // While a position tree is built, the records of the value go below the record of the open
    // type that the decoder noted when it kept the encoding, at the encoding's place.
    VyrPendingOpenType* note = position_take_pending_open_type(world, value);
    auto run = [&] {
    if (slot) {
        unsigned char* input = octets;
        unread = length;
        code = slot(world, &number, &input, &unread, &decoded, flags);
    } else {
        uint32_t compress_bit = inner->containedValueBits & CV_CONTAINED;
        inner->containedValueBits |= CV_DEFER_STATE_10000;
        if (world->decodingFlags & COMPRESS)
            inner->containedValueBits |= CV_CONTAINED;
        int32_t consumed = 0;
        uint32_t state = 0;
        if (captured)
            tracer->capture = 1;
        try {
            code = nested_decode(world, rules, pdu, octets, length, &consumed, &state, flags, &decoded);
        } catch (...) {
            if (captured)
                tracer->capture = 0;
            throw;
        }
        if (captured)
            tracer->capture = 0;
        inner->containedValueBits = (inner->containedValueBits & ~(CV_DEFER_STATE_10000 | CV_CONTAINED)) | compress_bit;
        if (code != 0 && !continues_after_error(world, rules))
            throw VyrError{code};
    }
    };
    if (note) {
        struct note_owner {
            VyrGlobal* world;
            VyrPendingOpenType* note;
            ~note_owner() { position_free_pending_open_type(world, note); }
        } owner{world, note};
        position_nested_tree_across(world, note->record, note->octet, note->bit, note->segments, run);
    } else {
        run();
    }
    if (type->count != 0)
        store_uint_sized(world, value, uint32_t(pdu_width), uint32_t(number), 11);
    else
        std::memcpy(value, &number, sizeof number);
    std::memcpy(value + decoded_at, &decoded, sizeof decoded);
    // Checked once the value holds what was decoded, so that a refusal frees it with the rest.
    refuse_unread_contents(world, rules, length, unread);
    if (code == 0 && !(flags & DONT_FREE_ENCODED)) {
        if (!(flags & BUFFER_PROVIDED)) {
            if (temp_value_add(world, marked ? -1 : 0, octets) != 0) {
                int64_t argument = 16;
                raise_through(world, ROW_ALLOCATION, &argument);
            }
        }
        int32_t zero = 0;
        void* none = nullptr;
        std::memcpy(value + pair_at, &zero, sizeof zero);
        std::memcpy(value + pair_at + offsetof(VyrBuf, value), &none, sizeof none);
    }
    return code;
}

void free_relation_state(VyrGlobal* world) {
    VyrInnerGlobal* inner = world ? world->inner : nullptr;
    if (!inner)
        return;
    relation_frame* frame = static_cast<relation_frame*>(inner->firstRelationFrame);
    if (frame)
        inner->firstRelationFrame = nullptr;
    else
        frame = current_frame(world);
    for (; frame; frame = frame->outer) {
        for (relation_open_type* record = frame->pending; record; record = record->next)
            free_saved_context(world, record);
    }
    world->relationFrames = nullptr;
    inner->relations.relationFrameCounter = 0;
    inner->relations.relationMarker = 0;
    inner->relations.lastPoppedFrame = nullptr;
}
