// The TIME property-settings constraint on a value, and the duration reader that it, the
// duration range checks and the duration component checks share.
#include <cstring>
#include <string>

#include "runtime/constraints/time_syntax.h"
#include "runtime/core/table_access.h"

namespace {

constexpr int32_t ROW_SETTINGS = 271;
constexpr int32_t ROW_NULL_POINTER = 71;

// Moves to the next character; the current character becomes 0 at the end of the text.
void advance(time_scan* s) { s->current = s->position < s->length ? s->text[s->position++] : '\0'; }

// "expected one of "<allowed>" characters but found ...": a deviation.
uint8_t one_of(time_scan* s, const char* allowed) {
    if (s->current == '\0')
        time_message(s, "expected one of \"%s\" characters but found end of value", allowed);
    else
        time_message(s, "expected one of \"%s\" characters but found \"%c\"", allowed, s->current);
    return 0;
}

} // namespace

const char* time_slot_text(const ct_type_entry* type, const void* value, std::string* bounded) {
    if (type->type_flags & TF_POINTER)
        return *static_cast<const char* const*>(value);
    const char* inline_text = static_cast<const char*>(value);
    const void* nul = std::memchr(inline_text, '\0', type->c_size);
    bounded->assign(inline_text, nul ? static_cast<const char*>(nul) - inline_text : type->c_size);
    return bounded->c_str();
}

uint8_t time_duration_parse(time_scan* s, duration_fields* d) {
    if (s->current != 'P') {
        if (s->current == '\0')
            time_message(s, "expected %s %s component but found end of value", "\"P\" designator for", "duration");
        else
            time_message(s, "expected %s %s component but found \"%c\"", "\"P\" designator for", "duration",
                         s->current);
        return 0;
    }
    std::memset(d, 0, sizeof *d);
    advance(s);
    const char* allowed = ".,YMDWT";
    bool in_time = false, after_sign = false, after_t = false;
    uint32_t count = 0, whole = 0, last_bit = 0;
    for (;;) {
        if (s->current == 'T' && !after_sign && !in_time) {
            in_time = after_t = true;
            allowed = ".,HMS";
            advance(s);
            continue;
        }
        const char first = s->current;
        uint32_t v = 0;
        uint32_t n = time_read_digits(s, &v);
        if (n >= 2 && first == '0' && !after_sign) {
            time_message(s, "the integral part of a designation shall not contain leading zeros");
            return 0;
        }
        if (n == 0) {
            if (after_t || after_sign) {
                time_message(s, "expected one or more digits");
                return 0;
            }
            if (count > 0)
                break;
            time_message(s, "at least one number and its designator shall be present in the duration");
            return 0;
        }
        after_t = false;
        if (!std::strchr(allowed, s->current) || s->current == '\0' || (s->current == 'T'))
            return one_of(s, allowed);
        const char designator = s->current;
        advance(s);
        if (designator == '.' || designator == ',') {
            after_sign = true;
            whole = v;
            allowed = in_time ? "HMS" : "YMDW";
            continue;
        }
        uint32_t value = after_sign ? whole : v;
        if (after_sign) {
            d->flags |= DU_FRACTION;
            d->fractionDigits = n;
            d->fraction = v;
        }
        uint32_t bit = 0;
        uint32_t* field = nullptr;
        bool ends = after_sign;
        switch (designator) {
        case 'Y': bit = DU_YEARS; field = &d->years; allowed = ".,MD"; break;
        case 'M':
            if (in_time) {
                bit = DU_MINUTES; field = &d->minutes; allowed = ".,S";
            } else {
                bit = DU_MONTHS; field = &d->months; allowed = ".,D";
            }
            break;
        case 'W': bit = DU_WEEKS; field = &d->weeks; ends = true; break;
        case 'D': bit = DU_DAYS; field = &d->days; allowed = ""; ends = ends || s->current != 'T'; break;
        case 'H': bit = DU_HOURS; field = &d->hours; allowed = ".,MS"; break;
        default: bit = DU_SECONDS; field = &d->seconds; ends = true; break;
        }
        *field = value;
        if (value != 0 || after_sign || bit == DU_WEEKS || bit == DU_SECONDS)
            d->flags |= bit;
        last_bit = bit;
        ++count;
        if (ends)
            break;
    }
    d->flags |= last_bit;
    return 1;
}

uint8_t time_settings_check(const control_table* given_table, const ct_type_entry* type, uint32_t constraint, const void* value,
                            error_frame* frame) {
    if (!type || type->kind != K_TIME || !frame || !frame->world)
        return 1;
    VyrGlobal* world = frame->world;
    const char* text = nullptr;
    std::string bounded;
    if (value)
        text = time_slot_text(type, value, &bounded);
    if (!text) {
        if (world->inner && (world->inner->valueOptions & IO_INCOMPLETE_VALUES))
            return 1;
        raise_through(world, ROW_NULL_POINTER, nullptr);
        return 0;
    }
    world->values.violationRow = ROW_SETTINGS;
    world->values.violationArgument = text;
    // The settings list of the entry, or the built-in one-word list (also for an empty list).
    const uint32_t* words = time_any_form_settings;
    uint16_t count = 1;
    const uint32_t* table_words = world->inner ? static_cast<const uint32_t*>(world->inner->timeSettings) : nullptr;
    const control_table* table = given_table ? given_table : world->controlTable;
    if (table_words && table && table->constraint_table) {
        uintptr_t packed = table->constraint_table[constraint].value;
        if ((packed & 0xFFFF) != 0) {
            words = table_words + ((packed >> 16) & 0xFFFF);
            count = uint16_t(packed & 0xFFFF);
        }
    }
    time_scan scan;
    time_scan_start(&scan, world, text, words, count);
    time_fields fields{};
    return time_value_check(&scan, &fields) == 1 ? 1 : 0;
}
