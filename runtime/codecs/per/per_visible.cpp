// PER-visible constraints at run time. The compiler summarises a type's PER-visible value or
// size range in one constraint entry (kind 14: both bounds, kind 15: the lower bound alone)
// at the start of its list; the readers here widen those bounds to 64 bits. The root test
// decides whether a value or size lies in the extension root of an extensible constraint
// (which sets the extension bit of an INTEGER, a string or a list): it evaluates the
// single values, ranges, SIZE constraints, contained subtypes and nested sets of the type's
// list and ignores what PER does not see.
#include <cstring>
#include <limits>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/constraints/check_compare.h"
#include "runtime/core/table_access.h"
#include "runtime/values/value_representation.h"

namespace {

// SIZE numbers inside a SIZE constraint of a string or list type are 32-bit.
constexpr uint32_t SIZE_NUMBER_WIDTH = 4;
// The compatibility switch that lets EXCEPT parts take effect in the root test.
constexpr uint32_t COMPAT_ROOT_EXCEPT = 0x800;
// How deep contained subtypes and nested lists may go (a damaged table cannot loop).
constexpr int MAX_NESTING = 16;

// The world's compatibility word.
uint32_t compat_flags(const VyrGlobal* world) { return world->codecs.berDecoder.compatFlags; }

// True when the type has a constraint list at its constraint_index.
bool has_list(const ct_type_entry* type) { return (type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY)) != 0; }

bool integer_kind(const ct_type_entry* type) { return type->kind == K_INTEGER || type->kind == K_INTEGER_UNSIGNED; }

// The value under test: a 64-bit number (signed or unsigned by `is_unsigned`), or a huge
// INTEGER's octets.
struct TestedValue {
    uint64_t number;
    bool is_unsigned;
    bool huge;
    uint32_t length;
    const unsigned char* octets;
};

// Context flags of one list's evaluation.
struct Context {
    bool value;                 // single values and ranges apply (an INTEGER, or a size under SIZE)
    bool size;                  // SIZE constraints apply (a string or list type)
};

class RootTest {
public:
    RootTest(VyrGlobal* world, const TestedValue& value) : world_(world), table_(world->controlTable), v_(value) {}

    // The answer of the list at `index` whose numbers belong to `owner`: 1, 0, or -1.
    int list(const ct_type_entry* owner, uint32_t index, Context context, int depth) {
        if (depth > MAX_NESTING || !table_ || !table_->constraint_table)
            return -1;
        bool except_counts = (compat_flags(world_) & COMPAT_ROOT_EXCEPT) != 0;
        int r = -1;
        uint8_t previous = CL_LEADING;
        for (uint32_t i = index;; ++i) {
            const ct_constraint_entry& e = table_->constraint_table[i];
            bool after_except = previous == CL_EXCEPT || previous == CL_ALL_EXCEPT;
            if (!after_except || except_counts) {
                int p = entry(owner, e, context, depth);
                if (p >= 0) {
                    if (r < 0)
                        r = after_except ? !p : p;
                    else if (previous == CL_INTERSECTION)
                        r = r && p;
                    else if (previous == CL_UNION)
                        r = r || p;
                    else if (after_except)
                        r = r && !p;
                    // after an extension marker the additions do not widen the root
                }
            }
            previous = e.link;
            if (e.link == CL_LAST)
                return r;
        }
    }

private:
    // The partial answer of one entry, or -1 for none.
    int entry(const ct_type_entry* owner, const ct_constraint_entry& e, Context context, int depth) {
        switch (e.ckind) {
        case CK_SINGLE_VALUE:
            return context.value ? single(owner, reinterpret_cast<const void*>(e.value)) : -1;
        case CK_VALUE_RANGE:
            return context.value ? range(owner, reinterpret_cast<const void*>(e.value)) : -1;
        case CK_CONTAINED_SUBTYPE: {
            if (e.value >= table_->type_count)
                return -1;
            const ct_type_entry* contained = &table_->type_table[e.value];
            if (!has_list(contained))
                return -1;
            return list(contained, contained->constraint_index, Context{true, context.size}, depth + 1);
        }
        case CK_SIZE:
            return context.size ? list(owner, uint32_t(e.value), Context{true, context.size}, depth + 1) : -1;
        case CK_NESTED_SET:
            return list(owner, uint32_t(e.value), context, depth + 1);
        case CK_EXTENSIBLE: {
            uint32_t root = uint32_t(e.value & 0xFFFF);
            return root ? list(owner, root, context, depth + 1) : -1;
        }
        default:
            return -1;
        }
    }

    // The width and signedness of the numbers stored in `owner`'s list.
    uint32_t width(const ct_type_entry* owner) const {
        return integer_kind(owner) ? owner->aux_word : SIZE_NUMBER_WIDTH;
    }
    uint64_t stored(const ct_type_entry* owner, const void* at) const {
        if (owner->kind == K_INTEGER)
            return uint64_t(get_int_sized(at, width(owner)));
        return get_uint_sized(at, width(owner));
    }
    // Compares the tested number with a stored one: negative, 0 or positive.
    int compare(uint64_t bound) const {
        if (v_.is_unsigned)
            return v_.number < bound ? -1 : v_.number > bound ? 1 : 0;
        int64_t a = int64_t(v_.number);
        int64_t b = int64_t(bound);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    // Compares a huge value with a huge-integer record of `owner`; `ok` false when the record
    // cannot be read.
    int compare_huge(const ct_type_entry* owner, const void* record, bool* ok) const {
        value_contents bound{};
        *ok = owner->kind == K_HUGE_INTEGER && record && read_value_contents(owner, record, &bound) && bound.data &&
              bound.length > 0;
        if (!*ok)
            return 0;
        return hugeint_compare(v_.length, v_.octets, uint32_t(bound.length), bound.data, v_.is_unsigned ? 1 : 0);
    }

    int single(const ct_type_entry* owner, const void* at) {
        if (!at)
            return -1;
        if (v_.huge) {
            bool ok = false;
            int c = compare_huge(owner, at, &ok);
            return ok ? c == 0 : -1;
        }
        return compare(stored(owner, at)) == 0;
    }

    int range(const ct_type_entry* owner, const void* at) {
        if (!at)
            return -1;
        if (v_.huge) {
            // two pointers to the bounds; an absent bound does not restrict
            const void* const* ends = static_cast<const void* const*>(at);
            for (int end = 0; end < 2; ++end) {
                bool ok = false;
                int c = compare_huge(owner, ends[end], &ok);
                if (ok && (end == 0 ? c < 0 : c > 0))
                    return 0;
            }
            return 1;
        }
        const unsigned char* bounds = static_cast<const unsigned char*>(at);
        return compare(stored(owner, bounds)) >= 0 && compare(stored(owner, bounds + width(owner))) <= 0;
    }

    VyrGlobal* world_;
    const control_table* table_;
    TestedValue v_;
};

// A bound of `width` octets, widened unsigned or signed.
uint64_t read_bound(const unsigned char* at, uint32_t width, bool is_signed) {
    return is_signed ? uint64_t(get_int_sized(at, width)) : get_uint_sized(at, width);
}

// The shared reader of the summary bounds; false (neutral answer) for another entry kind.
int summary_bounds(VyrGlobal* world, uint32_t index, uint64_t* lower, uint64_t* upper, uint32_t width,
                   bool is_signed) {
    const control_table* table = world ? world->controlTable : nullptr;
    if (!table || !table->constraint_table || (width != 1 && width != 2 && width != 4 && width != 8))
        return PER_BOUNDS_NONE;
    const ct_constraint_entry& e = table->constraint_table[index];
    const unsigned char* at = reinterpret_cast<const unsigned char*>(e.value);
    if (!at || (e.ckind != CK_BOUNDS_LOWER_UPPER && e.ckind != CK_BOUND_LOWER))
        return PER_BOUNDS_NONE;
    *lower = read_bound(at, width, is_signed);
    if (e.ckind == CK_BOUND_LOWER)
        return PER_BOUNDS_LOWER;
    *upper = read_bound(at + width, width, is_signed);
    return PER_BOUNDS_BOTH;
}

} // namespace

int per_constraint_bounds(VyrGlobal* world, uint32_t index, uint64_t* lower, uint64_t* upper, uint32_t width) {
    *lower = 0;
    *upper = std::numeric_limits<uint64_t>::max();
    return summary_bounds(world, index, lower, upper, width, false);
}

int per_constraint_bounds_signed(VyrGlobal* world, uint32_t index, int64_t* lower, int64_t* upper, uint32_t width) {
    uint64_t lo = uint64_t(std::numeric_limits<int64_t>::min());
    uint64_t hi = uint64_t(std::numeric_limits<int64_t>::max());
    int answer = summary_bounds(world, index, &lo, &hi, width, true);
    *lower = int64_t(lo);
    *upper = int64_t(hi);
    return answer;
}

int per_visible_constraint(VyrGlobal* world, const ct_type_entry* type, uint64_t value) {
    if (!world || !type || !has_list(type))
        return -1;
    bool integer = integer_kind(type);
    TestedValue tested{value, type->kind != K_INTEGER, false, 0, nullptr};
    RootTest test(world, tested);
    return test.list(type, type->constraint_index, Context{integer, !integer}, 0);
}

int per_visible_constraint_huge(VyrGlobal* world, const ct_type_entry* type, uint32_t length,
                                const unsigned char* octets) {
    if (!world || !type || !octets || length == 0 || !has_list(type))
        return -1;
    TestedValue tested{0, type->upper_bound == 0, true, length, octets};
    RootTest test(world, tested);
    return test.list(type, type->constraint_index, Context{true, false}, 0);
}

bool is_known_multiplier_string(uint32_t tag) {
    switch (tag) {
    case 18:    // NumericString
    case 19:    // PrintableString
    case 22:    // IA5String
    case 26:    // VisibleString
    case 28:    // UniversalString
    case 30:    // BMPString
        return true;
    default:
        return false;
    }
}

