// The world's per-type fact records (see type_facts.h).
#include "runtime/core/type_facts.h"

#include <cstring>

void type_facts_prepare(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    const control_table* table = world->controlTable;
    if (!inner || inner->typeFacts || !table || !table->type_table || table->type_count == 0 ||
        !world->innerAllocate)
        return;
    // The records, then the room for the checker's steps: one per component of each SET and
    // SEQUENCE, and the room for the free walk's (free_plan_room) of each SET, SEQUENCE and
    // CHOICE of at most 64. A table whose structures hold more components than a block may sensibly
    // hold goes without steps (the checker and the free walk then read every component's field).
    uint64_t steps = 0, free_steps = 0;
    for (uint32_t i = 0; i < table->type_count; ++i) {
        const ct_type_entry& type = table->type_table[i];
        if (type.kind == K_SET || type.kind == K_SEQUENCE)
            steps += type.count;
        if (has_free_plan_room(type))
            free_steps += free_plan_room(type);
    }
    constexpr uint64_t step_limit = uint64_t(1) << 20;
    if (steps > step_limit)
        steps = free_steps = 0;
    // The records, then the JSON decoder's room per type (type_facts_json_proofs).
    size_t records = size_t(table->type_count) * (sizeof(type_facts) + TYPE_FACTS_JSON_ROOM);
    size_t check_room = size_t(steps) * sizeof(check_step);
    size_t size = records + check_room + size_t(free_steps) * sizeof(free_step);
    void* block = world->innerAllocate(size);
    if (!block)
        return;
    std::memset(block, 0, size);
    auto* facts = static_cast<type_facts*>(block);
    if (steps) {
        auto* room = reinterpret_cast<check_step*>(static_cast<unsigned char*>(block) + records);
        for (uint32_t i = 0; i < table->type_count; ++i) {
            const ct_type_entry& type = table->type_table[i];
            if (type.kind != K_SET && type.kind != K_SEQUENCE)
                continue;
            facts[i].checkPlan = room;
            room += type.count;
        }
    }
    if (free_steps) {
        auto* room = reinterpret_cast<free_step*>(static_cast<unsigned char*>(block) + records + check_room);
        for (uint32_t i = 0; i < table->type_count; ++i) {
            const ct_type_entry& type = table->type_table[i];
            if (!has_free_plan_room(type))
                continue;
            facts[i].freePlan = room;
            room += free_plan_room(type);
        }
    }
    inner->typeFacts = facts;
    inner->typeFactsBorrowed = 0;
}

void type_facts_lend(VyrGlobal* owner, VyrGlobal* borrower) {
    if (!owner->inner || !borrower->inner || owner->controlTable != borrower->controlTable)
        return;
    type_facts_release(borrower);
    if (!owner->inner->typeFacts)
        return;
    borrower->inner->typeFacts = owner->inner->typeFacts;
    borrower->inner->typeFactsBorrowed = 1;
}

void type_facts_release(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    if (!inner || !inner->typeFacts)
        return;
    if (!inner->typeFactsBorrowed && world->innerFree)
        world->innerFree(inner->typeFacts);
    inner->typeFacts = nullptr;
    inner->typeFactsBorrowed = 0;
}

bool type_may_fill_defaults_first(VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (world->typeTable && world->typeTable != table)
        return true;
    type_facts* facts = type_facts_of(world, type);
    if (!facts || !table || !table->field_table)
        return true;
    if (!(facts->known & TYF_BER_DEFAULTS)) {
        bool any = false;
        for (uint32_t i = 0; i < type->count && !any; ++i) {
            uint16_t flags = table->field_table[type->first_index + i].field_flags;
            any = (flags & (FF_OPTIONAL | FF_DEFAULT)) == (FF_OPTIONAL | FF_DEFAULT);
        }
        facts->berDefaults = any ? 1 : 0;
        facts->known |= TYF_BER_DEFAULTS;
    }
    return facts->berDefaults != 0;
}
