// Component relation bookkeeping of the run-time constraint checker. The walk meets a
// relation's constrained component before or after the key it refers to, so it records key
// values and relation checks in the relation frames of the run-time core (the decoders keep the
// same frames) and runs the checks when the value that opened the frame is complete. Records
// are tracked blocks of the memory manager; the copies of the error context that a recorded
// check reports under come from vyrGetMemory and are freed with their record, or by the
// relation-state release routine when a check ends through an error.
#include <cstring>

#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_services.h"
#include "runtime/core/values_match.h"

namespace {

// Message row of an allocation failure.
constexpr int32_t ROW_ALLOCATION = 48;

relation_frame* innermost_frame(const VyrGlobal* world) {
    return static_cast<relation_frame*>(world->relationFrames);
}

// A zero-filled tracked block of the memory manager for one record.
template <class T>
T* new_tracked(VyrGlobal* world) {
    void* block = world->memoryManager->mm_alloc_tracked(world, sizeof(T));
    auto* record = static_cast<T*>(world->memoryManager->mm_block_address(world, block));
    if (!record) {
        int64_t argument = int64_t(sizeof(T));
        raise_through(world, ROW_ALLOCATION, &argument);
        return nullptr;
    }
    std::memset(static_cast<void*>(record), 0, sizeof(T));
    return record;
}

void free_tracked(VyrGlobal* world, void* record) {
    if (record)
        world->memoryManager->mm_free_tracked(world, record, 1);
}

bool is_reference_kind(uint8_t kind) {
    return kind == CK_REF_ABSOLUTE || kind == CK_REF_RELATIVE || kind == CK_REF_RELATIVE_LEVELS;
}

// Reverses the pending list of a frame: records are pushed at its head (the core copies the
// error context into the head record), the checks run in the order they were recorded.
void put_pending_in_order(relation_frame* frame) {
    relation_open_type* ordered = nullptr;
    for (relation_open_type* record = frame->pending; record;) {
        relation_open_type* next = record->next;
        record->next = ordered;
        ordered = record;
        record = next;
    }
    frame->pending = ordered;
}

// Fills in each reference of `record` from the values recorded in the innermost frame.
void resolve_references(VyrGlobal* world, relation_open_type* record) {
    for (relation_key* reference = record->references; reference; reference = reference->next) {
        if (reference->value)
            continue;
        if (relation_key* key = relation_find_key(world, reference->marker, uint32_t(reference->field), true)) {
            reference->value = key->value;
            reference->offset = key->offset;
        }
    }
}

// Runs one recorded check: the relation entry of the record's type, evaluated in relation mode
// on the recorded value under the record's copy of the error context.
void run_recorded_check(const control_table* table, error_frame* frame, relation_open_type* record) {
    VyrGlobal* world = frame->world;
    VyrValueLayerFields& v = world->values;
    error_frame place{};
    if (record->savedContext)
        place.node = *record->savedContext;
    place.world = world;
    place.block = static_cast<unsigned char*>(record->block);
    place.handle = record->block;
    place.block_size = (record->type->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : record->type->c_size;
    place.result_if_null = 1;

    error_context_node* chain = world->contextChain;
    int32_t contained = v.containedType;
    uint8_t mode = v.containedMode;
    void* held = v.checkerFrame;
    struct restore {
        VyrGlobal* world;
        error_context_node* chain;
        int32_t contained;
        uint8_t mode;
        void* held;
        ~restore() {
            world->contextChain = chain;
            world->values.containedType = contained;
            world->values.containedMode = mode;
            world->values.checkerFrame = held;
        }
    } back{world, chain, contained, mode, held};
    world->contextChain = &place.node;
    v.containedMode = CONTAINED_PENDING;
    v.checkerFrame = record;
    v.constraintQuiet = 0;
    uint8_t switched = 0;
    constraint_check_kind(table, record->type, &place, &switched, uint32_t(record->constraint), CHECK_MODE_RELATION);
}

} // namespace

bool relation_walk_enter(VyrGlobal* world, const ct_type_entry* type) {
    if (!(type->type_flags & (TF_RELATION_SCOPE | TF_RELATION_LEVEL)) || !world->inner)
        return false;
    relation_push_frame(world, type);
    return true;
}

void relation_walk_leave(VyrGlobal* world, const ct_type_entry* type) {
    if (type->type_flags & TF_RELATION_LEVEL)
        relation_pop_frame(world, type);
}

void relation_record_component(VyrGlobal* world, const control_table* table, uint32_t field, unsigned char* value,
                               bool present) {
    if (!world->relationFrames || !table->field_table)
        return;
    const ct_field_entry* entry = &table->field_table[field];
    const ct_type_entry* type = &table->type_table[entry->type_index];
    if (present) {
        relation_save_key(world, field, type, value, 0);
        return;
    }
    // An absent DEFAULT component takes part with its DEFAULT value, an absent OPTIONAL one
    // with no value (which matches no object).
    void* fallback = (entry->field_flags & FF_DEFAULT) ? const_cast<void*>(field_default_value(world, entry)) : nullptr;
    relation_save_key(world, field, fallback ? type : nullptr, fallback, 0);
}

void relation_defer_check(const control_table* table, const ct_type_entry* type, uint32_t index, const void* value,
                          error_frame* frame) {
    VyrGlobal* world = frame->world;
    relation_frame* innermost = innermost_frame(world);
    if (!innermost)
        return;
    const ct_constraint_entry& entry = table->constraint_table[index];
    const ct_constraint_entry& reference_entry = table->constraint_table[uint32_t(entry.value) & 0xFFFF];
    // A relation with several at-references is neither recorded nor checked.
    if (reference_entry.link != 0 || !is_reference_kind(reference_entry.ckind))
        return;
    auto* record = new_tracked<relation_open_type>(world);
    if (!record)
        return;
    record->constraint = index;
    record->block = const_cast<void*>(value);
    record->type = type;
    record->kind = CK_COMPONENT_RELATION;
    record->next = innermost->pending;
    innermost->pending = record;
    relation_save_context(world);
    auto* reference = new_tracked<relation_key>(world);
    if (!reference)
        return;
    intptr_t marker = 0;
    uint32_t field = 0;
    relation_reference_target(world, reference_entry, &marker, &field);
    reference->field = field;
    reference->marker = marker;
    record->references = reference;
}

void relation_frame_close(const control_table* table, error_frame* frame) {
    VyrGlobal* world = frame->world;
    relation_frame* closing = innermost_frame(world);
    if (!closing)
        return;
    put_pending_in_order(closing);
    // Each record leaves the list only once its check is done: when a check ends through an
    // error the release routine still finds the records that are left.
    while (relation_open_type* record = closing->pending) {
        resolve_references(world, record);
        run_recorded_check(table, frame, record);
        closing->pending = record->next;
        relation_free_frame_items(world, record);
    }
    for (relation_key* key = closing->keys; key;) {
        relation_key* next = key->next;
        free_tracked(world, key);
        key = next;
    }
    for (relation_marker* marker = closing->markers; marker;) {
        relation_marker* next = marker->next;
        free_tracked(world, marker);
        marker = next;
    }
    // The enclosing frame becomes the innermost and again heads the list of the call's frames
    // that the release routine walks.
    world->relationFrames = closing->outer;
    world->inner->firstRelationFrame = closing->outer;
    world->inner->relations.lastPoppedFrame = nullptr;
    free_tracked(world, closing);
}

void check_nested_pdu(VyrGlobal* world, int32_t pdu, void* decoded, const control_table* table,
                      error_context_node* context) {
    if (!open_type_check_hook || !decoded || pdu <= 0)
        return;
    VyrInnerGlobal* inner = world->inner;
    struct kept_state {
        VyrGlobal* world;
        error_context_node* chain;
        void* frames;
        void* first;
        void* popped;
        int32_t counter;
        int32_t marker;
        void put_back() const {
            world->contextChain = chain;
            world->relationFrames = frames;
            if (VyrInnerGlobal* in = world->inner) {
                in->firstRelationFrame = first;
                in->relations.lastPoppedFrame = popped;
                in->relations.relationFrameCounter = counter;
                in->relations.relationMarker = marker;
            }
        }
    } kept{world, world->contextChain, world->relationFrames, inner ? inner->firstRelationFrame : nullptr,
           inner ? inner->relations.lastPoppedFrame : nullptr, inner ? inner->relations.relationFrameCounter : 0,
           inner ? inner->relations.relationMarker : 0};
    if (context)
        world->contextChain = context;
    bool own_state = inner != nullptr;
    if (own_state) {
        world->relationFrames = nullptr;
        inner->firstRelationFrame = nullptr;
        inner->relations.lastPoppedFrame = nullptr;
    }
    try {
        open_type_check_hook(world, pdu, decoded, table);
    } catch (...) {
        // The frames that the nested check left behind lose their copies of the error context.
        if (own_state)
            free_relation_state(world);
        kept.put_back();
        throw;
    }
    kept.put_back();
}
