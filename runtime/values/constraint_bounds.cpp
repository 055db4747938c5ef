// The bound readers of the constraint readers: the SIZE bounds of a type's constraint list
// (the effective bound entries, the SIZE lists they lead to, root and extension halves), the
// INTEGER bounds with their width defaults, and the fixed length of a fixed-size BIT STRING.
#include <cstdint>
#include <cstring>

#include "runtime/values/constraint_readers.h"

namespace {

// API flag bits read here: the effective bound is final (0x1, 0x2); SIZE constraints are
// left aside (0x8000).
constexpr uint32_t IA_BOUND_IS_FINAL = 0x3;
constexpr uint32_t IA_IGNORE_SIZE = 0x8000;

// The entry at `index`, or null without a constraint table.
const ct_constraint_entry* entry_at(VyrGlobal* world, uint32_t index) {
    if (world == nullptr || world->controlTable == nullptr || world->controlTable->constraint_table == nullptr ||
        index == IA_NO_LIST)
        return nullptr;
    return &world->controlTable->constraint_table[index];
}

// True for the INTEGER kinds whose bounds the SIZE walk also reads (0 and 55).
bool is_integer_kind(const ct_type_entry* type) { return type->kind == K_INTEGER || type->kind == K_INTEGER_UNSIGNED; }

// True when a bound entry ends the walk at once: the type's effective bounds lead its list
// and either the API asks for them or the type has no other constraints to read.
bool bound_is_final(VyrGlobal* world, const ct_type_entry* type) {
    return (type->type_flags & TF_BOUND_ENTRY) != 0 &&
           ((world->valueApi.optionBits & IA_BOUND_IS_FINAL) != 0 || (type->type_flags & TF_CONSTRAINT_RUN) == 0);
}

// The width of the numbers that the SIZE walk reads: an INTEGER's bounds have the type's
// width; SIZE bounds are 32-bit numbers (the width of the length field is not theirs).
uint32_t size_number_width(const ct_type_entry* type) { return is_integer_kind(type) ? type->aux_word : 4; }

// One unsigned SIZE number; `fallback` for a width it cannot have.
uint32_t size_number(const ct_type_entry* type, const void* address, uint32_t element, uint32_t fallback) {
    const unsigned char* at = static_cast<const unsigned char*>(address);
    switch (size_number_width(type)) {
    case 1: return at[element];
    case 0:
    case 2: {
        uint16_t n;
        std::memcpy(&n, at + 2 * element, 2);
        return n;
    }
    case 4: {
        uint32_t n;
        std::memcpy(&n, at + 4 * element, 4);
        return n;
    }
    default: return fallback;
    }
}

// The state of one bound walk.
struct bound_walk {
    VyrGlobal* world;
    const ct_type_entry* type;
    uint32_t upper;
    bool integer;   // the INTEGER walk (every bound kind, no SIZE lists)
    bool any = false;
    bool stop = false;
    uint64_t size = 0;    // SIZE walk result
    int64_t number = 0;   // INTEGER walk result
};

// Adds one number to the walk's result: the first stands, later ones widen it.
void widen_size(bound_walk& w, uint32_t n) {
    if (!w.any) w.size = n;
    else if (w.upper ? n > w.size : n < w.size) w.size = n;
    w.any = true;
}

// The same for INTEGER numbers: signed, or unsigned for a 64-bit unsigned INTEGER.
void widen_integer(bound_walk& w, int64_t n) {
    bool unsigned_compare = w.type->kind == K_INTEGER_UNSIGNED && w.type->aux_word == 8;
    bool wider;
    if (unsigned_compare)
        wider = w.upper ? uint64_t(n) > uint64_t(w.number) : uint64_t(n) < uint64_t(w.number);
    else
        wider = w.upper ? n > w.number : n < w.number;
    if (!w.any || wider) w.number = n;
    w.any = true;
}

// Reads one selected entry (following SIZE and root/extension entries, `depth` levels at
// most, so a damaged table cannot loop).
void read_bound_entry(bound_walk& w, const ct_constraint_entry& e, int depth) {
    if (depth > 4 || w.stop) return;
    switch (e.ckind) {
    case CK_SIZE:
        if (!w.integer) {
            const ct_constraint_entry* nested = entry_at(w.world, uint32_t(e.value));
            if (nested != nullptr) read_bound_entry(w, *nested, depth + 1);
        }
        return;
    case CK_EXTENSIBLE: {
        uint32_t root = uint32_t(e.value & 0xFFFF);
        uint32_t extension = uint32_t((e.value >> 16) & 0xFFFF);
        for (uint32_t half : {root, extension}) {
            if (half == 0) continue;
            const ct_constraint_entry* part = entry_at(w.world, half);
            if (part != nullptr) read_bound_entry(w, *part, depth + 1);
        }
        return;
    }
    case CK_VALUE_RANGE:
    case CK_SINGLE_VALUE:
        if (!w.integer && !is_integer_kind(w.type)) return;
        break;
    case CK_BOUNDS_LOWER_UPPER:
    case CK_BOUND_LOWER:
        break;
    default:
        return;
    }
    const void* address = reinterpret_cast<const void*>(e.value);
    if (address == nullptr) return;
    bool pair = e.ckind == CK_BOUNDS_LOWER_UPPER || e.ckind == CK_VALUE_RANGE;
    if (w.integer) {
        widen_integer(w, bound_value(w.world, w.type, address, w.upper, pair));
    } else {
        uint32_t fallback = w.upper ? IA_NO_SIZE_BOUND : 0;
        widen_size(w, size_number(w.type, address, pair ? w.upper : 0, fallback));
    }
    if ((e.ckind == CK_BOUNDS_LOWER_UPPER || e.ckind == CK_BOUND_LOWER) && bound_is_final(w.world, w.type))
        w.stop = true;
}

// Walks the list at `list`: the SIZE walk ends at link 0, the INTEGER walk also at 3 and 4;
// both stop after a nested-list entry.
void walk_bounds(bound_walk& w, uint32_t list) {
    const ct_constraint_entry* e = entry_at(w.world, list);
    if (e == nullptr) return;
    for (;;) {
        read_bound_entry(w, *e, 0);
        if (w.stop || e->ckind == CK_NESTED_SET) return;
        if (e->link == CL_LAST || (w.integer && (e->link == CL_EXCEPT || e->link == CL_ALL_EXCEPT))) return;
        ++e;
    }
}

// The default bound of the type's width.
int64_t default_bound(const ct_type_entry* type, uint32_t upper, bool is_unsigned) {
    switch (type->aux_word) {
    case 1: return is_unsigned ? (upper ? 255 : 0) : (upper ? 127 : -128);
    case 2: return is_unsigned ? (upper ? 65535 : 0) : (upper ? 32767 : -32768);
    case 4: return is_unsigned ? (upper ? 4294967295LL : 0) : (upper ? 2147483647LL : -2147483648LL);
    case 8: return is_unsigned ? (upper ? -1 : 0) : (upper ? INT64_MAX : INT64_MIN);
    default: return 0;
    }
}

// The INTEGER bound of an unsigned INTEGER narrower than 64 bits: the SIZE walk's number,
// the width's default when the walk found none.
int64_t narrow_unsigned_bound(const ct_type_entry* type, uint32_t upper, uint32_t n) {
    if (upper && n == IA_NO_SIZE_BOUND) return default_bound(type, 1, true);
    return int64_t(n);
}

// What a constraint run says of the extensibility of the size: no SIZE constraint, a SIZE
// constraint with an extension marker, or one without.
enum class size_marker : uint8_t { none, extensible, fixed };

// The marker of a run. Its entries form intersection chains (links 1, 3, 4, 5) joined by
// unions (link 2). In a chain the last entry that constrains the size decides: a type's own
// constraints follow its parent's in one chain, and a constraint applied serially to an
// extensible type leaves the result extensible only when it is extensible itself (ITU-T
// X.680; X.691 Annex A.3, where NameString (SIZE (1)) of a NameString with SIZE (1..64, ...)
// has no extension bit). A union is extensible when one of its chains is. The entry after an
// EXCEPT link is the set taken away and says nothing of the size. The walk follows nested
// runs a few levels deep.
size_marker run_size_marker(VyrGlobal* world, uint32_t list, int depth) {
    const ct_constraint_entry* e = entry_at(world, list);
    if (e == nullptr || depth > 4) return size_marker::none;
    size_marker whole = size_marker::none;
    size_marker chain = size_marker::none;
    bool excluded = false;
    for (;;) {
        size_marker m = size_marker::none;
        if (!excluded && e->ckind == CK_SIZE) {
            const ct_constraint_entry* nested = entry_at(world, uint32_t(e->value));
            m = nested != nullptr && nested->ckind == CK_EXTENSIBLE ? size_marker::extensible : size_marker::fixed;
        } else if (!excluded && e->ckind == CK_NESTED_SET) {
            m = run_size_marker(world, uint32_t(e->value), depth + 1);
        }
        if (m != size_marker::none) chain = m;
        excluded = e->link == CL_EXCEPT || e->link == CL_ALL_EXCEPT;
        if (e->link == CL_UNION || e->link == CL_LAST) {
            if (whole != size_marker::extensible && chain != size_marker::none) whole = chain;
            chain = size_marker::none;
        }
        if (e->link == CL_LAST) return whole;
        ++e;
    }
}

// True when the size constraint that the type's list leaves in force has an extension marker.
bool size_is_extensible(VyrGlobal* world, uint32_t list) {
    return run_size_marker(world, list, 0) == size_marker::extensible;
}

} // namespace

bool type_size_is_extensible(VyrGlobal* world, const ct_type_entry* type) {
    if (world == nullptr || type == nullptr || (type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY)) == 0)
        return false;
    return size_is_extensible(world, type->constraint_index);
}

uint32_t constraint_size_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper, uint32_t list) {
    uint32_t none = upper ? IA_NO_SIZE_BOUND : 0;
    if (world == nullptr || type == nullptr) return none;
    bound_walk w{world, type, upper, false};
    walk_bounds(w, list);
    return w.any ? uint32_t(w.size) : none;
}

uint32_t type_size_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper) {
    if (type == nullptr || (type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY)) == 0)
        return upper ? IA_NO_SIZE_BOUND : 0;
    return constraint_size_bound(world, type, upper, type->constraint_index);
}

uint32_t list_size_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper, uint32_t list) {
    return constraint_size_bound(world, type, upper, list);
}

uint32_t lists_size_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper, const ia_list_set* set) {
    uint32_t count = set == nullptr ? 0 : (set->count > IA_LIST_SET_MAX ? IA_LIST_SET_MAX : set->count);
    if (count == 0) return upper ? IA_NO_SIZE_BOUND : 0;
    return constraint_size_bound(world, type, upper, set->lists[count - 1]);
}

uint32_t fixed_bit_length(VyrGlobal* world, const ct_type_entry* type) {
    if (world == nullptr || type == nullptr) return IA_NO_SIZE_BOUND;
    if ((world->valueApi.optionBits & IA_IGNORE_SIZE) != 0) return IA_NO_SIZE_BOUND;
    if (type->kind != K_BIT_STRING_WORD && type->kind != K_BIT_STRING_ARRAY) return IA_NO_SIZE_BOUND;
    if ((type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY)) == 0) return IA_NO_SIZE_BOUND;
    // A fixed length needs the effective {lower, upper} pair at the head of the list, one
    // number for both ends, and a SIZE constraint without an extension marker.
    const ct_constraint_entry* first = entry_at(world, type->constraint_index);
    if (first == nullptr || first->ckind != CK_BOUNDS_LOWER_UPPER) return IA_NO_SIZE_BOUND;
    if (size_is_extensible(world, type->constraint_index)) return IA_NO_SIZE_BOUND;
    uint32_t lower = type_size_bound(world, type, 0);
    uint32_t upper = type_size_bound(world, type, 1);
    return lower == upper ? upper : IA_NO_SIZE_BOUND;
}

int64_t bound_value(VyrGlobal*, const ct_type_entry* type, const void* address, uint32_t upper, bool is_pair) {
    const unsigned char* at = static_cast<const unsigned char*>(address);
    uint32_t width = type->aux_word;
    if (width != 1 && width != 2 && width != 4 && width != 8) return upper ? 2147483647 : -2147483648LL;
    if (is_pair && upper) at += width;
    switch (width) {
    case 1: return int8_t(at[0]);
    case 2: { int16_t n; std::memcpy(&n, at, 2); return n; }
    case 4: { int32_t n; std::memcpy(&n, at, 4); return n; }
    default: { int64_t n; std::memcpy(&n, at, 8); return n; }
    }
}

void constraint_integer_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper, ia_bound* out,
                              uint32_t list) {
    bool is_unsigned = type->kind == K_INTEGER_UNSIGNED;
    if (is_unsigned && type->aux_word != 8) {
        out->is_unsigned = 1;
        out->value = narrow_unsigned_bound(type, upper, list_size_bound(world, type, upper, list));
        return;
    }
    bound_walk w{world, type, upper, true};
    if (world != nullptr) walk_bounds(w, list);
    out->is_unsigned = is_unsigned ? 1 : 0;
    out->value = w.any ? w.number : default_bound(type, upper, is_unsigned);
}

void type_integer_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper, ia_bound* out) {
    uint32_t list = (type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY)) != 0 ? type->constraint_index : IA_NO_LIST;
    constraint_integer_bound(world, type, upper, out, list);
}

bool lists_integer_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper, ia_bound* out,
                         const ia_list_set* set) {
    bool is_unsigned = type->kind == K_INTEGER_UNSIGNED;
    int64_t unsigned_default = default_bound(type, 1, true);
    int64_t signed_default = default_bound(type, 1, false);
    out->is_unsigned = is_unsigned ? 1 : 0;
    out->value = default_bound(type, upper, is_unsigned);
    if (is_unsigned && type->aux_word != 8) {
        out->value = narrow_unsigned_bound(type, upper, lists_size_bound(world, type, upper, set));
        return out->value != unsigned_default;
    }
    uint32_t count = set == nullptr ? 0 : (set->count > IA_LIST_SET_MAX ? IA_LIST_SET_MAX : set->count);
    for (uint32_t i = count; i-- > 0;) {
        ia_bound r;
        constraint_integer_bound(world, type, upper, &r, set->lists[i]);
        if (r.value != unsigned_default && r.value != signed_default) {
            *out = r;
            return true;
        }
    }
    return false;
}
