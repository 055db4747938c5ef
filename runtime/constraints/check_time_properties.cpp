// The TIME constraints that look inside the ISO 8601 text of a value: the digit count of the
// recurrence count of a recurring interval (entry kind 27) and the parse of a duration into
// its components for a WITH COMPONENTS check on them (entry kind 28).
#include <cstring>
#include <string>

#include "runtime/constraints/constraint_checker.h"
#include "runtime/constraints/time_syntax.h"
#include "runtime/core/table_access.h"

namespace {

constexpr int32_t ROW_RECURRENCE_DIGITS = 275;
constexpr int32_t ROW_RECURRENCE_UNLIMITED = 282;
constexpr int32_t ROW_NULL_POINTER = 71;

// Moves to the next character; the current character becomes 0 at the end of the text.
void advance(time_scan* s) { s->current = s->position < s->length ? s->text[s->position++] : '\0'; }

// The width of one recurrence bound: the TIME type's number width when it is one of the
// integer widths, else the 32-bit long that the compiler writes bound numbers in.
uint32_t bound_width(const ct_type_entry* type) {
    uint32_t w = type->aux_word;
    return (w == 1 || w == 2 || w == 4 || w == 8) ? w : SIZE_BOUND_WIDTH;
}

// Starts `scan` over the text of a TIME slot. False with *result 1 for other kinds (nothing
// to check); for a null slot or text: false with *result 1 under incomplete values, else row
// 71 raised and *result 0 (when the error function returns).
bool start_scan(const ct_type_entry* type, const void* value, error_frame* frame, std::string* bounded,
                time_scan* scan, uint8_t* result) {
    *result = 1;
    if (!type || type->kind != K_TIME || !frame || !frame->world)
        return false;
    VyrGlobal* world = frame->world;
    const char* text = value ? time_slot_text(type, value, bounded) : nullptr;
    if (text) {
        time_scan_start(scan, world, text, time_any_form_settings, 1);
        return true;
    }
    if (!world->inner || !(world->inner->valueOptions & IO_INCOMPLETE_VALUES)) {
        raise_through(world, ROW_NULL_POINTER, nullptr);
        *result = 0;
    }
    return false;
}

} // namespace

uint8_t recurrence_digits_check(const control_table* given_table, const ct_type_entry* type, uint32_t index,
                                const void* value, error_frame* frame) {
    std::string bounded;
    time_scan scan;
    uint8_t early = 1;
    if (!start_scan(type, value, frame, &bounded, &scan, &early))
        return early;
    VyrGlobal* world = frame->world;
    if (scan.current != 'R')
        return time_expected(&scan, "\"R\" designator for", "recurring interval");
    advance(&scan);
    uint32_t count = 0;
    uint32_t digits = time_read_digits(&scan, &count);
    if (scan.current != '/')
        return time_expected(&scan, "solidus (\"/\")", "");
    // The bounds: two unsigned numbers of the bound width; an upper bound of 0 means none.
    const control_table* table = given_table ? given_table : world->controlTable;
    const unsigned char* bounds =
        table && table->constraint_table
            ? reinterpret_cast<const unsigned char*>(table->constraint_table[index].value)
            : nullptr;
    if (!bounds)
        return 1;   // an entry without bounds limits nothing
    uint32_t width = bound_width(type);
    uint64_t lower = get_uint_sized(bounds, width);
    uint64_t upper = get_uint_sized(bounds + width, width);
    bool passes = upper == 0 ? (digits == 0 || digits >= lower) : (lower <= digits && digits <= upper);
    if (passes)
        return 1;
    if (digits == 0) {
        world->values.violationRow = ROW_RECURRENCE_UNLIMITED;
        world->values.violationArgument = nullptr;
    } else {
        check_set_violation(world, ROW_RECURRENCE_DIGITS, digits);
    }
    return 0;
}

uint8_t duration_components_check(const ct_type_entry* type, const void* value, error_frame* frame,
                                  void* duration_out) {
    std::string bounded;
    time_scan scan;
    uint8_t early = 1;
    if (!start_scan(type, value, frame, &bounded, &scan, &early))
        return early;
    // The parser fills a record laid out as the duration structure: the presence mask (bit 0,
    // the most significant, for the years), the seven components and the fractional part.
    duration_fields parsed{};
    uint8_t r = time_duration_parse(&scan, &parsed);
    if (duration_out)
        std::memcpy(duration_out, &parsed, sizeof parsed);
    return r == 1 ? 1 : 0;
}
