// The proof of a PER-decoded value's constraints: which types the decoder enforces alone, and
// the end-of-decode check that leaves only its end state for a proved value.
#include "runtime/codecs/per/per_proof.h"

#include "runtime/codecs/common/proved_parts.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_strings.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/table_access.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

// How deep the proof follows components; a type deeper down is not proved.
constexpr int PROOF_DEPTH = 32;

constexpr uint16_t RELATION_FLAGS = TF_RELATION_SCOPE | TF_RELATION_LEVEL;

// An INTEGER whose one range, as the check tests it, is its PER-visible range, both bounds
// read, no extension marker: the decoder refuses every value outside it.
bool integer_proved(VyrGlobal* world, const control_table* table, const ct_type_entry* type) {
    if (!(type->type_flags & TF_CONSTRAINT_RUN))
        return true;
    const unsigned char* bounds = constraint_single_range(table, type);
    if (!bounds || !(type->type_flags & TF_BOUND_ENTRY))
        return false;
    if ((type->type_flags & TF_LOWER_LIMIT) && per_constraint_list_extensible(table, type->constraint_index, true))
        return false;
    uint32_t width = type->aux_word;
    if (width != 1 && width != 2 && width != 4 && width != 8)
        return false;
    if (type->kind == K_INTEGER) {
        int64_t lower = 0, upper = 0;
        if (per_constraint_bounds_signed(world, type->constraint_index, &lower, &upper, width) != PER_BOUNDS_BOTH)
            return false;
        return get_int_sized(bounds, width) == lower && get_int_sized(bounds + width, width) == upper;
    }
    uint64_t lower = 0, upper = 0;
    if (per_constraint_bounds(world, type->constraint_index, &lower, &upper, width) != PER_BOUNDS_BOTH)
        return false;
    return get_uint_sized(bounds, width) == lower && get_uint_sized(bounds + width, width) == upper;
}

// A size constraint that the check tests as one SIZE whose bounds are the PER-visible ones,
// without extension marker (a size the decoder stores outside them marks the decode).
bool size_proved(VyrGlobal* world, const control_table* table, const ct_type_entry* type) {
    if (!(type->type_flags & TF_CONSTRAINT_RUN))
        return true;
    const ct_constraint_entry* sizes = constraint_single_size(table, type);
    if (!sizes || !(type->type_flags & TF_BOUND_ENTRY) || per_size_extensible(world, type))
        return false;
    const auto* bounds = reinterpret_cast<const unsigned char*>(sizes->value);
    uint64_t lower = get_uint_sized(bounds, SIZE_BOUND_WIDTH);
    uint64_t upper = sizes->ckind == CK_VALUE_RANGE ? get_uint_sized(bounds + SIZE_BOUND_WIDTH, SIZE_BOUND_WIDTH)
                                                    : lower;
    uint64_t lb = 0, ub = 0;
    per_size_bounds(world, type, &lb, &ub);
    return lb == lower && ub == upper && ub != PER_NO_UPPER_BOUND;
}

bool proved(VyrGlobal* world, const control_table* table, uint32_t index, int depth);

// Every component or alternative of a SET, SEQUENCE or CHOICE proved, none of them a relation key.
bool parts_proved(VyrGlobal* world, const control_table* table, const ct_type_entry* type, int depth) {
    return every_part_proved(table, type, [&](uint32_t index) { return proved(world, table, index, depth + 1); });
}

bool worked_out(VyrGlobal* world, const control_table* table, const ct_type_entry* type, int depth) {
    uint16_t flags = type->type_flags;
    if (flags & (TF_POINTER | RELATION_FLAGS))
        return false;
    switch (type->kind) {
    case K_BOOLEAN: case K_NULL:
        return !(flags & TF_CONSTRAINT_RUN);
    case K_INTEGER: case K_INTEGER_UNSIGNED:
        return integer_proved(world, table, type);
    case K_ENUMERATED: case K_ENUMERATED_UNSIGNED:
        // A root index outside the roots is refused; the check leaves an extensible
        // enumeration's values alone outside its strict mode.
        return !(flags & TF_CONSTRAINT_RUN) && table->aux_table;
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_OCTET_STRING_ARRAY:
        return !(flags & TF_CONSTRAINT_RUN);
    case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE: case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE:
        return size_proved(world, table, type);
    case K_SET: case K_SEQUENCE: case K_CHOICE:
        return !(flags & TF_CONSTRAINT_RUN) && parts_proved(world, table, type, depth);
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
        return type->first_index < table->type_count && size_proved(world, table, type) &&
               proved(world, table, type->first_index, depth + 1);
    default:
        return false;
    }
}

// The proof of type index `index`, kept in its record; a type met again inside itself is not
// proved.
bool proved(VyrGlobal* world, const control_table* table, uint32_t index, int depth) {
    type_facts& own = world->inner->typeFacts[index];
    if (own.known & TYF_PER_PROOF)
        return (own.known & TYF_PER_PROVED) != 0;
    if (depth >= PROOF_DEPTH)
        return false;
    own.known |= TYF_PER_PROOF;
    if (worked_out(world, table, &table->type_table[index], depth))
        world->inner->typeFacts[index].known |= TYF_PER_PROVED;
    return (world->inner->typeFacts[index].known & TYF_PER_PROVED) != 0;
}

} // namespace

bool per_type_proved(VyrGlobal* world, const ct_type_entry* type) {
    type_facts* facts = type_facts_of(world, type);
    if (!facts)
        return false;
    if (facts->known & TYF_PER_PROOF)
        return (facts->known & TYF_PER_PROVED) != 0;
    const control_table* table = world->controlTable;
    return proved(world, table, uint32_t(type - table->type_table), 0);
}

bool per_index_proved_first(VyrGlobal* world, uint32_t index) {
    return proved(world, world->controlTable, index, 0);
}

std::atomic<bool> per_proof_skip_on{true};

void per_proof_skip_enable(bool on) { per_proof_skip_on.store(on, std::memory_order_relaxed); }
