// The time-string walker of the encoding-details tracer: a UTCTime or GeneralizedTime value
// travels as its VisibleString text (X.691 clause 30 and 31) after a length determinant; the
// walker reads the characters (octets, or 7-bit fields in the UNALIGNED variant), turns the
// text into the date and time fields of the value's time record and checks their ranges.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/common/value_forms.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_strings.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/value_layout.h"
#include "runtime/notation/simple_value_text.h"
#include "runtime/tracer/time_text.h"
#include "runtime/tracer/trace_ops.h"
#include "runtime/tracer/trace_walkers.h"

namespace {

// The text buffer: at most 31 characters and the NUL.
constexpr uint32_t TIME_STRING_ROOM = 32;
constexpr int32_t ROW_NULL_VALUE = 71;

} // namespace

void per_trace_time_string(VyrGlobal* world, const ct_type_entry* type) {
    TraceRecord* record = trace_state(world)->current;
    bool octets_11_22 = (per_compat_flags(world) & PER_COMPAT_TIME_AS_OCTETS_11_22) != 0;
    uint32_t length = 0;
    uint16_t flags = 0;
    if (octets_11_22)
        per_trace_length(world, &length, 11, 22, &flags);
    else
        per_trace_length(world, &length, 1, 0, &flags);
    if (length >= TIME_STRING_ROOM || !(flags & TRACE_LENGTH_COMPLETE)) raise_error(world, MSG_MISENCODED, nullptr);
    char text[TIME_STRING_ROOM] = {};
    if (per_is_aligned(world) || octets_11_22) {
        per_trace_octets(world, reinterpret_cast<unsigned char*>(text), length, 1, 1, RUN_CONTENTS);
    } else {
        for (uint32_t i = 0; i < length; ++i) text[i] = char(per_trace_small_bits(world, 7, RUN_CONTENTS));
    }
    text[length] = '\0';
    unsigned char* value = per_value_address(world);
    if (!value) raise_error(world, ROW_NULL_VALUE, nullptr);
    VyrTimeRecord fields{};
    const char* cursor = text;
    // A NUL among the characters ends the text early: the fields would not be those sent.
    if (std::strlen(text) != length || per_trace_time_fields(&cursor, value, type))
        raise_error(world, MSG_MISENCODED, nullptr);
    std::memcpy(&fields, value, std::min<size_t>(sizeof fields, type->c_size));
    if (!(world->operationFlags & CONSTRAIN)) time_record_check(world, fields, type->kind == K_UTC_TIME);
    if (record && !record->value_text) {
        char shown[TIME_VALUE_TEXT_SIZE] = {};
        time_record_value_text(&fields, shown, type->kind == K_UTC_TIME);
        size_t n = std::strlen(shown);
        auto* quoted = static_cast<char*>(per_trace_alloc(world, uint32_t(n + 3)));
        quoted[0] = '"';
        std::memcpy(quoted + 1, shown, n);
        quoted[n + 1] = '"';
        quoted[n + 2] = '\0';
        record->value_text = quoted;
        record->value_text_owned = 1;
        record->bits_per_group = 8;
    }
    trace_print_record(world, record);
}
