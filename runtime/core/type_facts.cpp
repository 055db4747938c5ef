// The world's per-type fact records (see type_facts.h).
#include "runtime/core/type_facts.h"

#include <cstring>

void type_facts_prepare(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    const control_table* table = world->controlTable;
    if (!inner || inner->typeFacts || !table || !table->type_table || table->type_count == 0 ||
        !world->innerAllocate)
        return;
    size_t size = size_t(table->type_count) * sizeof(type_facts);
    void* block = world->innerAllocate(size);
    if (!block)
        return;
    std::memset(block, 0, size);
    inner->typeFacts = static_cast<type_facts*>(block);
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
