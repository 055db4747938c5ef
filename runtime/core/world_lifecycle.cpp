// vyrinit, vyrCopyWorld and vyrterm: setting a world up for a control table (memory manager,
// inner record, the table's init routine, default rules, PER alphabet maps), copying it for
// nested work, and releasing it.
#include "runtime/core/world_lifecycle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/process_lock.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/exer_instructions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/trace.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/value_services.h"
#include "runtime/core/world_options.h"

VyrAlphabetMapBuilder per_alphabet_map_builder = nullptr;

namespace {

// Leaves a world whose set-up failed with no inner record, no memory of the memory manager and
// no control table, so that vyrterm has nothing left to do and every later call reports 20.
int32_t abandon_world(VyrGlobal* world, int32_t code) {
    if (world->inner) {
        type_facts_release(world);
        if (world->innerFree)
            world->innerFree(world->inner);
        world->inner = nullptr;
    }
    if (world->memoryManager && world->memoryManager->mm_term)
        world->memoryManager->mm_term(world);
    world->controlTable = nullptr;
    return code;
}

// A zeroed inner record from `allocate`, or null.
VyrInnerGlobal* new_inner(VyrAllocateFn allocate) {
    void* block = allocate ? allocate(sizeof(VyrInnerGlobal)) : nullptr;
    if (block)
        std::memset(block, 0, sizeof(VyrInnerGlobal));
    return static_cast<VyrInnerGlobal*>(block);
}

// Preloads the rule-availability mask from the header flags: BER, PER ALIGNED, PER UNALIGNED
// and DER, less what the flags rule out; four bits count.
void preload_rule_mask(VyrInnerGlobal* inner, uint16_t flags) {
    uint8_t mask = 0x0F;
    if (flags & CT_NO_BER_DER)
        mask &= uint8_t(~(1u << RB_BER | 1u << RB_DER));
    if (flags & CT_NO_PER)
        mask &= uint8_t(~(1u << RB_PER_ALIGNED | 1u << RB_PER_UNALIGNED));
    if (flags & CT_DER_ONLY)
        mask &= uint8_t(~(1u << RB_BER | 1u << RB_PER_ALIGNED));
    if (flags & CT_UPER_ONLY)
        mask &= uint8_t(~(1u << RB_BER | 1u << RB_PER_ALIGNED | 1u << RB_DER));
    inner->ruleMask[0] = mask;
    inner->ruleMaskPointer = inner->ruleMask;
    inner->ruleBitCount = 4;
}

// Runs the table's init routine. A diagnostic that it raises becomes `lastReturnCode`. A
// table without an init routine links nothing.
void run_init_routine(VyrGlobal* world, const control_table* table) {
    if (!table->init_routine)
        return;
    world->errorHandler = raise_error;
    world->currentMessage = world->message;
    try {
        table->init_routine(world);
    } catch (const VyrError& e) {
        if (world->lastReturnCode == 0)
            world->lastReturnCode = e.code != 0 ? e.code : 18;
    }
}

// The rule families of the default selection, by their availability bits.
const int32_t rule_families[][3] = {
    {RB_BER, RB_DER, RB_CER}, {RB_PER_ALIGNED, RB_PER_UNALIGNED, -1}, {RB_XER, RB_CXER, -1}, {RB_EXER, -1, -1},
    {RB_PER_SECOND, -1, -1},  {RB_OER, RB_COER, -1},                  {RB_JSON, -1, -1},
};
// The rules chosen when one family is available (or BER is refused): the first available bit
// of this list gives its rules.
const int32_t rule_preference[][2] = {
    {RB_BER, VYR_BER},   {RB_PER_ALIGNED, VYR_PER_ALIGNED}, {RB_DER, VYR_DER},   {RB_PER_UNALIGNED, VYR_PER_UNALIGNED},
    {RB_XER, VYR_XER},   {RB_CXER, VYR_CXER},               {RB_CER, VYR_CER},   {RB_EXER, VYR_EXER},
    {RB_OER, VYR_OER},   {RB_COER, VYR_COER},               {RB_JSON, VYR_JSON}, {RB_PER_SECOND, VYR_PER_ALIGNED},
};

} // namespace

void select_default_rules(VyrGlobal* world) {
    int families = 0;
    for (const auto& family : rule_families)
        for (int32_t bit : family)
            if (bit >= 0 && rule_available(world, bit)) {
                ++families;
                break;
            }
    if (families == 0)
        return;
    if (families > 1 && vyrSetEncodingRules(world, VYR_BER) == 0)
        return;
    for (const auto& choice : rule_preference)
        if (rule_available(world, choice[0])) {
            vyrSetEncodingRules(world, choice[1]);
            return;
        }
}

int32_t vyrinit(VyrGlobal* world, const control_table* table) {
    if (!world)
        return 6;
    *world = VyrGlobal{};
    world->encodingFlags = TRAPPING;
    world->decodingFlags = TRAPPING;
    world->memoryManager = &vyr_memory_manager;
    int32_t installed = vyrGetMemoryManagerInstaller()(world);
    if (installed != 0)
        return abandon_world(world, installed);
    world->innerAllocate = world->allocate;
    world->innerFree = world->free;
    world->criticalSection = &process_lock();
    world->inner = new_inner(world->allocate);
    if (!world->inner)
        return abandon_world(world, 8);
    if (!table)
        return abandon_world(world, 20);
    world->initialPrintFunction = world->printFunction;
    if (table->format_version != CT_FORMAT_VERSION)
        return abandon_world(world, 7);

    world->controlTable = table;
    VyrInnerGlobal* inner = world->inner;
    preload_rule_mask(inner, table->flags);
    run_init_routine(world, table);
    if (world->lastReturnCode != 0) {
        int32_t code = world->lastReturnCode;
        release_link_tables(world);
        if (inner->termHook)
            inner->termHook(world);
        return abandon_world(world, code);
    }
    select_default_rules(world);
    if ((rule_available(world, RB_PER_ALIGNED) || rule_available(world, RB_PER_UNALIGNED)) &&
        !(table->flags & CT_ALPHABET_MAPS) && per_alphabet_map_builder)
        per_alphabet_map_builder(table);
    // The per-type records serve the PER codecs and the constraint checker's walk.
    if (rule_available(world, RB_PER_ALIGNED) || rule_available(world, RB_PER_UNALIGNED) ||
        (table->flags & CT_CONSTRAINTS))
        type_facts_prepare(world);
    inner->tableFlags = table->flags;
    inner->nestingLimitStrings = 10;
    inner->nestingLimitValues = 64;
    const VyrMemoryManager* mm = world->memoryManager;
    inner->memoryHooks[0] = reinterpret_cast<void*>(mm->mm_alloc_value);
    inner->memoryHooks[1] = reinterpret_cast<void*>(mm->mm_alloc_tracked);
    inner->memoryHooks[2] = reinterpret_cast<void*>(mm->mm_free_tracked);
    return 0;
}

void vyrterm(VyrGlobal* world) {
    if (!world || !world->controlTable)
        return;
    if (world->traceTempFile) {
        std::fclose(world->traceTempFile);
        world->traceTempFile = nullptr;
        if (world->traceTempName)
            std::remove(world->traceTempName);
    }
    std::free(world->traceTempName);
    world->traceTempName = nullptr;
    if (world->savedPrintStream) {
        std::fclose(world->printStream);
        world->printStream = world->savedPrintStream;
        world->savedPrintStream = nullptr;
    }
    if (world->printFunction != world->initialPrintFunction)
        world->printFunction = world->initialPrintFunction;

    VyrInnerGlobal* inner = world->inner;
    if (inner && inner->termHook)
        inner->termHook(world);
    // The value layer releases what it keeps in the world (slots, kept texts, CSV context)
    // whatever it is; it knows which of its fields are set.
    if (const VyrValueServices* services = value_services(); services && services->releaseApiState)
        services->releaseApiState(world);
    if (!(world->internalFlags & IF_WORLD_COPY))
        release_link_tables(world);
    if (inner) {
        // The trace record and pairs blocks and an unprinted chain of deferred lines.
        release_temp_block(world);
        if (inner->namespacePrefixes && world->innerFree)
            world->innerFree(inner->namespacePrefixes);
        inner->namespacePrefixes = nullptr;
        type_facts_release(world);
        world_release_long_message(world);
        if (world->innerFree)
            world->innerFree(inner);
        world->inner = nullptr;
    }
    // The manager reads `encodingFlags` to decide whether its temporary files stay.
    world->encodingFlags = world->behaviourFlags;
    if (world->memoryManager && world->memoryManager->mm_term)
        world->memoryManager->mm_term(world);
    world->controlTable = nullptr;
}

namespace {

// vyrCopyWorld; `own_facts`: the copy gets per-type fact records of its own when the source has
// them (otherwise it has none, until lent some).
int32_t copy_world(VyrGlobal* source, VyrGlobal* destination, bool own_facts) {
    if (!source || !destination)
        return 6;
    VyrGlobal* s = source;
    VyrGlobal* d = destination;
    *d = VyrGlobal{};
    if (!s->memoryManager)
        return 20;
    d->fileStream = s->fileStream;
    d->memoryManager = s->memoryManager;
    int32_t installed = d->memoryManager->mm_install(d);
    if (installed != 0)
        return abandon_world(d, installed);
    d->allocate = s->allocate;
    d->free = s->free;
    d->reallocate = s->reallocate;
    d->controlTable = s->controlTable;
    d->innerAllocate = s->innerAllocate;
    d->innerFree = s->innerFree;
    d->chopLength = s->chopLength;
    d->printFunction = s->printFunction;
    if (!d->controlTable || !s->inner)
        return abandon_world(d, 20);
    d->initialPrintFunction = s->initialPrintFunction;
    d->printHook = s->printHook;
    if (d->controlTable->format_version != CT_FORMAT_VERSION)
        return abandon_world(d, 7);

    d->internalFlags |= IF_WORLD_COPY | (s->internalFlags & IF_OBJECT_SETS_LINKED);
    d->objectSetFlags = s->objectSetFlags;
    d->objectSetEntries = s->objectSetEntries;
    // The rules are selected against the source's inner record, which has the entries.
    d->inner = s->inner;
    vyrSetEncodingRules(d, s->encodingRules);
    d->inner = nullptr;
    vyrSetEncodingFlags(d, s->encodingFlags);
    vyrSetDecodingFlags(d, s->decodingFlags);
    d->extendedFlags = s->extendedFlags;
    d->behaviourFlags = s->behaviourFlags;
    d->stateBits = s->stateBits;
    d->internalFlags |= s->internalFlags & (IF_DER_LINKED | IF_CER_LINKED);
    d->criticalSection = s->criticalSection;

    d->inner = new_inner(s->innerAllocate);
    if (!d->inner)
        return abandon_world(d, 8);
    std::memcpy(d->inner, s->inner, sizeof(VyrInnerGlobal));
    d->inner->exerParserState = nullptr;
    d->inner->longMessage = nullptr;
    // The copy works out its own per-type facts (the source frees its records when it ends).
    d->inner->typeFacts = nullptr;
    d->inner->typeFactsBorrowed = 0;
    if (own_facts && s->inner->typeFacts)
        type_facts_prepare(d);
    d->inner->valueEditState = 0;
    // The CSV context belongs to the source, which frees it when it ends; the copy (ended first,
    // by the nested work that made it) would otherwise free it too.
    d->inner->csvContext = nullptr;
    // The source's trace record lives in the source's inner record or in the source's blocks;
    // the copy starts its own trace.
    d->inner->traceRecords = VyrTraceRecordFields{};
    // The copy gets its own copy of the source's namespace-prefix table (one entry per
    // namespace of the E-XER instructions), so that prefixes set on either world stay its own.
    d->inner->namespacePrefixes = nullptr;
    const auto* instructions = static_cast<const exer_instruction_record*>(s->inner->exerTables);
    if (s->inner->namespacePrefixes && instructions && instructions->namespace_count > 0) {
        size_t size = size_t(instructions->namespace_count) * sizeof(exer_ns_entry);
        void* table = d->innerAllocate ? d->innerAllocate(size) : nullptr;
        if (!table)
            return abandon_world(d, 8);
        std::memcpy(table, s->inner->namespacePrefixes, size);
        d->inner->namespacePrefixes = static_cast<uintptr_t*>(table);
    }

    d->printStream = s->printStream;
    d->vyrblock = s->vyrblock;
    d->fileStreamOption = s->fileStreamOption;
    VyrBlockAllocateFn allocate = nullptr;
    VyrBlockFreeFn free = nullptr;
    VyrBlockReallocateFn reallocate = nullptr;
    s->memoryManager->mm_get_memory_functions(s, &allocate, &free, &reallocate);
    d->memoryManager->mm_set_memory_functions(d, allocate, free, reallocate);
    return 0;
}

} // namespace

int32_t vyrCopyWorld(VyrGlobal* source, VyrGlobal* destination) { return copy_world(source, destination, true); }

int32_t world_copy_sharing_facts(VyrGlobal* source, VyrGlobal* destination) {
    int32_t code = copy_world(source, destination, false);
    if (code == 0)
        type_facts_lend(source, destination);
    return code;
}

void world_set_name_prefixes(VyrGlobal* world, const uintptr_t* table) {
    if (world && world->inner)
        world->inner->namePrefixes = table;
}

void world_set_extension_record(VyrGlobal* world, const ct_extension_record* record) {
    if (!world || !world->inner || !record)
        return;
    VyrInnerGlobal* inner = world->inner;
    inner->decoderState = (inner->decoderState & ~0xFFF0u) | ((record->extension_count & 0xFFFu) << 4);
    inner->extensionWords = record->words;
}
