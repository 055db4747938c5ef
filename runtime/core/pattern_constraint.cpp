// The run-time's PATTERN matcher and the check of a value against a PATTERN constraint entry
// of the control table, with the diagnostics of a failed check.
#include "runtime/core/pattern_constraint.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "runtime/core/diagnostics.h"
#include "runtime/core/pattern_matcher.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/table_access.h"

namespace {

// Row 71, "0011S: Unexpected NULL pointer in input".
constexpr int32_t ROW_NULL_IN_INPUT = 71;

// The text that completes row 315 for a match that reached the matcher's limit of work.
const char limit_text[] = "a PATTERN match of this value";

// Raises `row` with `argument` through the world's error function; returns the row when that
// function returns.
int32_t raise_row(VyrGlobal* world, int32_t row, const void* argument) {
    raise_through(world, row, argument);
    return row;
}

// Raises row 124 for a PATTERN entry or pattern that the check cannot read; its code names
// the entry kind.
int32_t raise_unreadable(VyrGlobal* world) {
    const int64_t code = CK_PATTERN;
    return raise_row(world, MSG_CANNOT_HAPPEN, &code);
}

} // namespace

int32_t pattern_match(VyrGlobal*, const uint32_t* flat, const uint32_t* characters, size_t length) {
    size_t words = 0;
    if (!pattern_flat_extent(flat, &words))
        return PATTERN_MATCH_MALFORMED;
    try {
        switch (pattern_match_flat(flat, words, characters, length, 0)) {
        case PATTERN_MATCHES:
            return PATTERN_MATCH_OK;
        case PATTERN_DOES_NOT_MATCH:
            return PATTERN_MATCH_FAILS;
        case PATTERN_STEP_LIMIT:
            return PATTERN_MATCH_LIMIT;
        default:
            return PATTERN_MATCH_MALFORMED;
        }
    } catch (const std::bad_alloc&) {
        return PATTERN_MATCH_NO_MEMORY;
    } catch (const std::length_error&) {
        return PATTERN_MATCH_NO_MEMORY;
    }
}

int32_t pattern_constraint_check(VyrGlobal* world, const ct_constraint_entry* entry, const uint32_t* characters,
                                 size_t length) {
    if (!entry || entry->ckind != CK_PATTERN)
        return raise_unreadable(world);
    auto matcher = world->inner ? reinterpret_cast<VyrPatternMatcher>(world->inner->patternMatcher) : nullptr;
    if (!matcher)
        return raise_row(world, MSG_PATTERN_NOT_LINKED, nullptr);
    const auto* flat = reinterpret_cast<const uint32_t*>(entry->value);
    switch (matcher(world, flat, characters, length)) {
    case PATTERN_MATCH_OK:
        return 0;
    case PATTERN_MATCH_FAILS:
        return raise_row(world, MSG_PATTERN_VIOLATED, nullptr);
    case PATTERN_MATCH_LIMIT:
        return raise_row(world, MSG_RESTRICTION_EXCEEDED, limit_text);
    case PATTERN_MATCH_NO_MEMORY:
        return raise_row(world, MSG_OUT_OF_MEMORY, nullptr);
    default:
        return raise_unreadable(world);
    }
}

int32_t pattern_constraint_check_text(VyrGlobal* world, const ct_constraint_entry* entry, const void* data,
                                      size_t count, uint32_t unit_size, bool utf8) {
    if (count > 0 && !data)
        return raise_row(world, ROW_NULL_IN_INPUT, nullptr);
    std::vector<uint32_t> codes;
    try {
        codes.reserve(count);
    } catch (const std::exception&) {
        return raise_row(world, MSG_OUT_OF_MEMORY, nullptr);
    }
    const auto* octets = static_cast<const unsigned char*>(data);
    if (utf8) {
        for (size_t at = 0; at < count;) {
            uint32_t code = 0;
            uint32_t used = 0;
            if (!rt_utf8_decode_char(world, &code, octets + at, count - at, 4, &used))
                return raise_row(world, MSG_UTF8_SEQUENCE, nullptr);
            codes.push_back(code);
            at += used;
        }
    } else {
        for (size_t i = 0; i < count; ++i) {
            switch (unit_size) {
            case 1:
                codes.push_back(octets[i]);
                break;
            case 2: {
                uint16_t unit;
                std::memcpy(&unit, octets + 2 * i, 2);
                codes.push_back(unit);
                break;
            }
            case 4: {
                uint32_t unit;
                std::memcpy(&unit, octets + 4 * i, 4);
                codes.push_back(unit);
                break;
            }
            default: {
                const int64_t size = unit_size;
                return raise_row(world, MSG_UNKNOWN_SIZE, &size);
            }
            }
        }
    }
    return pattern_constraint_check(world, entry, codes.data(), codes.size());
}
