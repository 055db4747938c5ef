// The proof of a JSON-decoded value's constraints: which types the decoder tests alone, its tests
// as it stores their values, and the end-of-decode check that leaves only its end state for a
// proved value.
#include "runtime/codecs/json/json_proof.h"

#include <atomic>

#include "runtime/codecs/common/proved_parts.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/table_access.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

// How deep the proof follows components; a type deeper down is not proved.
constexpr int PROOF_DEPTH = 32;

constexpr uint16_t RELATION_FLAGS = TF_RELATION_SCOPE | TF_RELATION_LEVEL;

// `json_type_proof::state`.
enum : uint8_t {
    PROOF_UNKNOWN = 0,
    PROOF_NOT = 1,      // also while the type is being worked out: a type met inside itself is not proved
    PROOF_HELD = 2,
};

json_type_proof* records_of(VyrGlobal* world) {
    return reinterpret_cast<json_type_proof*>(type_facts_json_proofs(world));
}

std::atomic<bool> proof_on{true};

bool proved(VyrGlobal* world, json_type_proof* proofs, const control_table* table, uint32_t index, int depth);

// An INTEGER without constraints to run, or whose one range the check tests as the decoder does.
bool integer_proved(const control_table* table, const ct_type_entry* type) {
    if (!(type->type_flags & TF_CONSTRAINT_RUN))
        return true;
    uint32_t width = type->aux_word;
    return (width == 1 || width == 2 || width == 4 || width == 8) && (type->type_flags & TF_BOUND_ENTRY) &&
           constraint_single_range(table, type) != nullptr;
}

bool worked_out(VyrGlobal* world, json_type_proof* proofs, const control_table* table, const ct_type_entry* type,
                int depth) {
    uint16_t flags = type->type_flags;
    if (flags & (TF_POINTER | RELATION_FLAGS))
        return false;
    switch (type->kind) {
    case K_BOOLEAN: case K_NULL:
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_OCTET_STRING_ARRAY:
        return !(flags & TF_CONSTRAINT_RUN);
    case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE: case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE:
        return !(flags & TF_CONSTRAINT_RUN) || constraint_single_size(table, type) != nullptr;
    case K_INTEGER: case K_INTEGER_UNSIGNED:
        return integer_proved(table, type);
    case K_ENUMERATED: case K_ENUMERATED_UNSIGNED:
        return !(flags & TF_CONSTRAINT_RUN) && table->aux_table;
    case K_SET: case K_SEQUENCE: case K_CHOICE:
        return !(flags & TF_CONSTRAINT_RUN) &&
               every_part_proved(table, type, [&](uint32_t part) {
                   return proved(world, proofs, table, part, depth + 1);
               });
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
        return type->first_index < table->type_count &&
               (!(flags & TF_CONSTRAINT_RUN) || constraint_single_size(table, type) != nullptr) &&
               proved(world, proofs, table, type->first_index, depth + 1);
    default:
        return false;
    }
}

bool proved(VyrGlobal* world, json_type_proof* proofs, const control_table* table, uint32_t index, int depth) {
    json_type_proof& own = proofs[index];
    if (own.state != PROOF_UNKNOWN)
        return own.state == PROOF_HELD;
    if (depth >= PROOF_DEPTH)
        return false;
    own.state = PROOF_NOT;
    const ct_type_entry* type = &table->type_table[index];
    if (worked_out(world, proofs, table, type, depth)) {
        // What the decoder's tests read: the bounds of the one range or the entry of the one SIZE.
        if (type->kind == K_INTEGER || type->kind == K_INTEGER_UNSIGNED)
            own.bounds = constraint_single_range(table, type);
        else
            own.bounds = constraint_single_size(table, type);
        own.state = PROOF_HELD;
    }
    return own.state == PROOF_HELD;
}

// Whether `size` lies inside the SIZE whose entry is `sizes`.
bool size_inside(const void* entry, uint64_t size) {
    const auto* sizes = static_cast<const ct_constraint_entry*>(entry);
    if (!sizes)
        return false;
    const auto* bounds = reinterpret_cast<const unsigned char*>(sizes->value);
    uint64_t lower = get_uint_sized(bounds, SIZE_BOUND_WIDTH);
    uint64_t upper = sizes->ckind == CK_VALUE_RANGE ? get_uint_sized(bounds + SIZE_BOUND_WIDTH, SIZE_BOUND_WIDTH)
                                                    : lower;
    return lower <= size && size <= upper;
}

// Whether the INTEGER stored at `at` (a value of `type`) lies inside the range of `range`.
bool integer_inside(const ct_type_entry* type, const void* range, const unsigned char* at) {
    const auto* bounds = static_cast<const unsigned char*>(range);
    uint32_t width = type->aux_word;
    if (!bounds)
        return false;
    if (type->kind == K_INTEGER) {
        int64_t number = get_int_sized(at, width);
        return get_int_sized(bounds, width) <= number && number <= get_int_sized(bounds + width, width);
    }
    uint64_t number = get_uint_sized(at, width);
    return get_uint_sized(bounds, width) <= number && number <= get_uint_sized(bounds + width, width);
}

// What the decoder's tests read for `type`: its record, or null when the type is not proved
// (a type met inside the proof is always worked out; null ends the proof).
const json_type_proof* proved_record(VyrGlobal* world, const ct_type_entry* type) {
    const json_type_proof* own = json_type_record(world, type);
    return own && own->state == PROOF_HELD ? own : nullptr;
}

} // namespace

json_type_proof* json_type_record(VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    json_type_proof* proofs = records_of(world);
    if (!proofs || !table || type < table->type_table || type >= table->type_table + table->type_count)
        return nullptr;
    return &proofs[type - table->type_table];
}

bool json_type_proved(VyrGlobal* world, uint32_t index) {
    const control_table* table = world->controlTable;
    json_type_proof* proofs = records_of(world);
    if (!proofs || !table || !table->type_table || index >= table->type_count)
        return false;
    return proved(world, proofs, table, index, 0);
}

bool json_proof_applies(VyrGlobal* world, uint32_t index, uint32_t flags) {
    VyrInnerGlobal* inner = world->inner;
    if (inner->checker.check != constraint_check_pdu || world->values.checkerOptions != 0 ||
        (world->extendedFlags & XF_TYPE_INDEX) || (inner->valueOptions & IO_INCOMPLETE_VALUES) ||
        (flags & (STRICT_CONSTRAINT_CHECKING | DEBUGPDU | PRINT_DIAGNOSTICS_FLAG)) ||
        !proof_on.load(std::memory_order_relaxed))
        return false;
    return json_type_proved(world, index);
}

bool json_constrained_proved(VyrGlobal* world, const ct_type_entry* type, const unsigned char* at) {
    const json_type_proof* own = proved_record(world, type);
    if (!own || !at)
        return false;
    switch (type->kind) {
    case K_INTEGER: case K_INTEGER_UNSIGNED:
        return integer_inside(type, own->bounds, at);
    case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE: case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE: {
        // The size as the check measures it: the contents of the stored form.
        value_contents contents{};
        return read_value_contents(type, at, &contents) && (!contents.length || contents.data) &&
               size_inside(own->bounds, contents.length);
    }
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
        // Lists are measured where their elements are counted (json_count_proved).
        return true;
    default:
        // A proved type of another kind has no constraints to run.
        return false;
    }
}

bool json_count_proved(VyrGlobal* world, const ct_type_entry* type, uint64_t count) {
    if (!(type->type_flags & TF_CONSTRAINT_RUN))
        return true;
    const json_type_proof* own = proved_record(world, type);
    return own && size_inside(own->bounds, count);
}

bool json_check_proved(VyrGlobal* world, uint32_t index, void* value) {
    return constraint_check_proved_facts(world, world->inner->typeFacts, index, value);
}

void json_proof_skip_enable(bool on) { proof_on.store(on, std::memory_order_relaxed); }
