// The bounds and permitted single values that a type's constraint list gives the value/type
// API: whether a type has a lower or upper bound, its SIZE bounds, its INTEGER bounds with their
// signedness, and the single values its constraints permit.
#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/type_queries.h"

namespace {

const ct_type_entry* entry(const void* type) { return static_cast<const ct_type_entry*>(type); }

// Whether the type is constrained (its constraint run is read, or it points at its bound entry).
bool constrained(const ct_type_entry* type) { return type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY); }

// The first constraint entry of a constrained type, or null.
const ct_constraint_entry* first_entry(VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world && world->controlTable ? world->controlTable : nullptr;
    if (!type || !table || !table->constraint_table || !constrained(type))
        return nullptr;
    return &table->constraint_table[type->constraint_index];
}

// The width of the bound values of an INTEGER type.
uint32_t bound_width(const ct_type_entry* type) {
    uint32_t w = type->c_size;
    return w == 1 || w == 2 || w == 8 ? w : 4;
}

// Bound value `which` (0 lower, 1 upper) of a bound or value-range entry of `type`.
int64_t pair_value(const ct_type_entry* type, const ct_constraint_entry& e, int which) {
    const unsigned char* pair = reinterpret_cast<const unsigned char*>(e.value);
    uint32_t w = bound_width(type);
    if (type->kind == K_INTEGER_UNSIGNED)
        return int64_t(get_uint_sized(pair + which * w, w));
    return get_int_sized(pair + which * w, w);
}

// Counts the single values of the constraint run at `index` until its last entry; stops with
// `*found` at the n-th one (counting from `*seen`). Runs nest through contained subtypes, nested
// groups and extensible pairs at most as deep as `depth` allows.
void walk_single_values(VyrGlobal* world, uint32_t index, uint32_t n, uint32_t* seen, const void** found,
                        int depth) {
    const control_table* table = world->controlTable;
    if (depth > 32)
        return;
    for (;; ++index) {
        const ct_constraint_entry& e = table->constraint_table[index];
        if (e.ckind == CK_SINGLE_VALUE) {
            if (*seen == n && !*found)
                *found = reinterpret_cast<const void*>(e.value);
            ++*seen;
        } else if (e.ckind == CK_CONTAINED_SUBTYPE) {
            const ct_type_entry* sub = e.value < table->type_count ? &table->type_table[e.value] : nullptr;
            if (sub && constrained(sub))
                walk_single_values(world, sub->constraint_index, n, seen, found, depth + 1);
            else
                api_raise_error(world, 20, nullptr, nullptr);
        } else if (e.ckind == CK_NESTED_SET) {
            // A parenthesised group (the compiler keeps a union of values as one) is part of
            // the type's own list.
            walk_single_values(world, uint32_t(e.value), n, seen, found, depth + 1);
        } else if (e.ckind == CK_EXTENSIBLE) {
            walk_single_values(world, uint32_t(e.value & 0xFFFF), n, seen, found, depth + 1);
            uint32_t high = uint32_t((e.value >> 16) & 0xFFFF);
            if (!*found && high != 0)
                walk_single_values(world, high, n, seen, found, depth + 1);
        }
        if (e.link == CL_LAST)
            break;
    }
}

}  // namespace

bool vyrIaHasUpperBound(VyrGlobal* world, const void* handle) {
    const ct_type_entry* type = entry(handle);
    if (!world || (world->valueApi.optionBits & IA_NO_BOUNDS) || !type || type->kind == K_HUGE_INTEGER)
        return false;
    const ct_constraint_entry* e = first_entry(world, type);
    if (!e)
        return false;
    bool integer = type->kind == K_INTEGER || type->kind == K_INTEGER_UNSIGNED;
    return (e->ckind == CK_VALUE_RANGE && integer) || e->ckind == CK_SIZE || e->ckind == CK_BOUNDS_LOWER_UPPER;
}

bool vyrIaHasLowerBound(VyrGlobal* world, const void* handle) {
    const ct_type_entry* type = entry(handle);
    if (!world || (world->valueApi.optionBits & IA_NO_BOUNDS) || !type)
        return false;
    if (type->type_flags & TF_BOUND_ENTRY)
        return true;
    if (type->kind == K_HUGE_INTEGER)
        return type->upper_bound == 0;
    const ct_constraint_entry* e = first_entry(world, type);
    if (!e || !(type->type_flags & TF_CONSTRAINT_RUN))
        return false;
    bool integer = type->kind == K_INTEGER || type->kind == K_INTEGER_UNSIGNED;
    return ((e->ckind == CK_SINGLE_VALUE || e->ckind == CK_VALUE_RANGE) && integer) || e->ckind == CK_SIZE;
}

uint32_t vyrIaGetLowerBound(VyrGlobal* world, const void* handle) {
    const ct_constraint_entry* e = first_entry(world, entry(handle));
    if (e && (e->ckind == CK_SIZE || e->ckind == CK_BOUNDS_LOWER_UPPER || e->ckind == CK_BOUND_LOWER))
        return type_size_bound(world, entry(handle), 0);
    return 0;
}

uint32_t vyrIaGetUpperBound(VyrGlobal* world, const void* handle) {
    const ct_constraint_entry* e = first_entry(world, entry(handle));
    if (e && (e->ckind == CK_SIZE || e->ckind == CK_BOUNDS_LOWER_UPPER))
        return type_size_bound(world, entry(handle), 1);
    return 0xFFFFFFFFu;
}

namespace {

// The INTEGER bound `which` (0 lower, 1 upper) into `out`; true when the bound is open (the
// first constraint entry is none of kinds 15, 3 and 1).
bool integer_bound(VyrGlobal* world, const ct_type_entry* type, int which, ia_bound* out) {
    if (!type || !out)
        return false;
    const ct_constraint_entry* e = first_entry(world, type);
    bool open = !e || !(e->ckind == CK_BOUND_LOWER || e->ckind == CK_VALUE_RANGE || e->ckind == CK_SINGLE_VALUE);
    if (e && type->kind != K_HUGE_INTEGER) {
        bool allows = which == 0 ? ((type->type_flags & TF_BOUND_ENTRY) || e->ckind == CK_SINGLE_VALUE ||
                                    e->ckind == CK_VALUE_RANGE)
                                 : (e->ckind == CK_BOUNDS_LOWER_UPPER || e->ckind == CK_VALUE_RANGE);
        if (allows && e->value) {
            int pick = e->ckind == CK_SINGLE_VALUE || e->ckind == CK_BOUND_LOWER ? 0 : which;
            int64_t v = pair_value(type, *e, pick);
            bool narrow_unsigned = type->kind == K_INTEGER_UNSIGNED && bound_width(type) != 8;
            out->is_unsigned = type->kind == K_INTEGER_UNSIGNED;
            out->value = narrow_unsigned ? int64_t(uint32_t(v)) : v;
        }
        return open;
    }
    bool unsigned_default = type->kind == K_INTEGER_UNSIGNED || (type->kind == K_HUGE_INTEGER && type->upper_bound == 0);
    out->is_unsigned = unsigned_default;
    if (unsigned_default)
        out->value = which == 0 ? 0 : INT64_C(4294967295);
    else
        out->value = which == 0 ? INT64_C(-2147483648) : INT64_C(2147483647);
    return open;
}

}  // namespace

bool vyrIaGetIntegerLowerBound(VyrGlobal* world, const void* type, ia_bound* out) {
    return integer_bound(world, entry(type), 0, out);
}

bool vyrIaGetIntegerUpperBound(VyrGlobal* world, const void* type, ia_bound* out) {
    return integer_bound(world, entry(type), 1, out);
}

uint32_t vyrIaGetPermittedValueCount(VyrGlobal* world, const void* handle) {
    const ct_type_entry* type = entry(handle);
    if (!first_entry(world, type))
        return 0;
    uint32_t seen = 0;
    const void* found = nullptr;
    walk_single_values(world, type->constraint_index, 0xFFFFFFFFu, &seen, &found, 0);
    return seen;
}

int32_t vyrIaGetPermittedValue(VyrGlobal* world, const void* handle, uint32_t i, const void** out) {
    if (out)
        *out = nullptr;
    const ct_type_entry* type = entry(handle);
    if (!first_entry(world, type))
        return api_raise_error(world, 20, nullptr, nullptr);
    uint32_t seen = 0;
    const void* found = nullptr;
    walk_single_values(world, type->constraint_index, i, &seen, &found, 0);
    if (out)
        *out = found;
    return 0;
}
