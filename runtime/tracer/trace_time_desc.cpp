// The TIME walker of the encoding-details tracer and its encoding descriptions. X.691 32
// encodes a TIME value as a value of an ASN.1 type of its own, chosen by the TIME subtype row
// of the type ("DATE-ENCODING", "TIME-DIFFERENCE", "DURATION-INTERVAL-ENCODING" ...; row 0 the
// generic "MIXED-ENCODING"). The walker reads the same bits as the PER TIME decoder and lists
// that value component by component (description lines: comments of the listing), writes the
// ISO 8601 text of the value and gives it to the value. Under VYR_PRINT_TIME_ENCODING the value
// is one plain field with one run over its whole encoding.
//
// Every decoded component is range-checked before its text is written, fraction digits are
// capped as the decoder caps them, and the text is built in a bounded area (message 72 past
// its end).
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_strings.h"
#include "runtime/codecs/per/per_time_rows.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"
#include "runtime/tracer/string_walkers.h"
#include "runtime/tracer/trace_ops.h"
#include "runtime/tracer/trace_walkers.h"
#include "runtime/values/constraint_readers.h"

namespace {

enum : int32_t {
    ROW_TOO_LONG = 10, ROW_RANGE = 22, ROW_TIME = 72, ROW_CENTURY = 279, ROW_YEAR = 280, ROW_DURATION = 308,
};

// Line kinds of the description records (the row number for a row's own type line).
enum : uint8_t {
    LK_MIXED = 0x36, LK_INTEGER = 0x37, LK_ENUMERATED = 0x38, LK_FRACTIONAL = 0x39, LK_DATE_TYPE = 0x3B,
    LK_TIME_TYPE = 0x3C, LK_TIME_TYPE_CHOICE = 0x3D, LK_DIFFERENCE = 0x3E,
};

// The most fraction digits a decoded TIME text may carry (the PER TIME decoder's bound).
constexpr uint64_t MAX_FRACTION_DIGITS = 20;
// compat_flags: the lower bound of a duration's fractional value is 1, not 0.
constexpr uint32_t COMPAT_DURATION_FRACTION_FROM_1 = 0x800000;

const char* const ROW_LINES[PER_TIME_ROWS] = {
    "\"MIXED-ENCODING\" CHOICE",
    "\"CENTURY-ENCODING\" INTEGER (0..99)",
    "\"ANY-CENTURY-ENCODING\" INTEGER (MIN..MAX)",
    "\"YEAR-ENCODING\" CHOICE",
    "\"ANY-YEAR-ENCODING\" INTEGER (MIN..MAX)",
    "\"YEAR-MONTH-ENCODING\" SEQUENCE",
    "\"ANY-YEAR-MONTH-ENCODING\" SEQUENCE",
    "\"DATE-ENCODING\" SEQUENCE",
    "\"ANY-DATE-ENCODING\" SEQUENCE",
    "\"YEAR-DAY-ENCODING\" SEQUENCE",
    "\"ANY-YEAR-DAY-ENCODING\" SEQUENCE",
    "\"YEAR-WEEK-ENCODING\" SEQUENCE",
    "\"ANY-YEAR-WEEK-ENCODING\" SEQUENCE",
    "\"YEAR-WEEK-DAY-ENCODING\" SEQUENCE",
    "\"ANY-YEAR-WEEK-DAY-ENCODING\" SEQUENCE",
    "\"HOURS-ENCODING\" INTEGER (0..24)",
    "\"HOURS-UTC-ENCODING\" INTEGER (0..24)",
    "\"HOURS-AND-DIFF-ENCODING\" SEQUENCE",
    "\"MINUTES-ENCODING\" SEQUENCE",
    "\"MINUTES-UTC-ENCODING\" SEQUENCE",
    "\"MINUTES-AND-DIFF-ENCODING\" SEQUENCE",
    "\"TIME-OF-DAY-ENCODING\" SEQUENCE",
    "\"TIME-OF-DAY-UTC-ENCODING\" SEQUENCE",
    "\"TIME-OF-DAY-AND-DIFF-ENCODING\" SEQUENCE",
    "\"HOURS-AND-FRACTION-ENCODING\" SEQUENCE",
    "\"HOURS-UTC-AND-FRACTION-ENCODING\" SEQUENCE",
    "\"HOURS-AND-DIFF-AND-FRACTION-ENCODING\" SEQUENCE",
    "\"MINUTES-AND-FRACTION-ENCODING\" SEQUENCE",
    "\"MINUTES-UTC-AND-FRACTION-ENCODING\" SEQUENCE",
    "\"MINUTES-AND-DIFF-AND-FRACTION-ENCODING\" SEQUENCE",
    "\"TIME-OF-DAY-AND-FRACTION-ENCODING\" SEQUENCE",
    "\"TIME-OF-DAY-UTC-AND-FRACTION-ENCODING\" SEQUENCE",
    "\"TIME-OF-DAY-AND-DIFF-AND-FRACTION-ENCODING\" SEQUENCE",
    "\"DATE-TIME-ENCODING\" SEQUENCE",
    "\"START-END-DATE-INTERVAL-ENCODING\" SEQUENCE",
    "\"START-END-TIME-INTERVAL-ENCODING\" SEQUENCE",
    "\"START-END-DATE-TIME-INTERVAL-ENCODING\" SEQUENCE",
    "\"DURATION-INTERVAL-ENCODING\" SEQUENCE",
    "\"START-DATE-DURATION-INTERVAL-ENCODING\" SEQUENCE",
    "\"START-TIME-DURATION-INTERVAL-ENCODING\" SEQUENCE",
    "\"START-DATE-TIME-DURATION-INTERVAL-ENCODING\" SEQUENCE",
    "\"DURATION-END-DATE-INTERVAL-ENCODING\" SEQUENCE",
    "\"DURATION-END-TIME-INTERVAL-ENCODING\" SEQUENCE",
    "\"DURATION-END-DATE-TIME-INTERVAL-ENCODING\" SEQUENCE",
    "\"REC-START-END-DATE-INTERVAL-ENCODING\" SEQUENCE",
    "\"REC-START-END-TIME-INTERVAL-ENCODING\" SEQUENCE",
    "\"REC-START-END-DATE-TIME-INTERVAL-ENCODING\" SEQUENCE",
    "\"REC-DURATION-INTERVAL-ENCODING\" SEQUENCE",
    "\"REC-START-DATE-DURATION-INTERVAL-ENCODING\" SEQUENCE",
    "\"REC-START-TIME-DURATION-INTERVAL-ENCODING\" SEQUENCE",
    "\"REC-START-DATE-TIME-DURATION-INTERVAL-ENCODING\" SEQUENCE",
    "\"REC-DURATION-END-DATE-INTERVAL-ENCODING\" SEQUENCE",
    "\"REC-DURATION-END-TIME-INTERVAL-ENCODING\" SEQUENCE",
    "\"REC-DURATION-END-DATE-TIME-INTERVAL-ENCODING\" SEQUENCE",
};

// The parts of rows 33-43: 'd' date, 't' time, 'x' date-time, 'p' duration; and their names.
const char* const ROW_PARTS[11] = {"x", "dd", "tt", "xx", "p", "dp", "tp", "xp", "pd", "pt", "px"};

// The duration components, in the order of the presence map.
struct duration_component {
    uint32_t mask;
    const char* identifier;
    const char* line;
    int64_t ub;
    char designator;
};
const duration_component DURATION[7] = {
    {0x80, "years", "INTEGER (0..31, ..., 32..MAX) OPTIONAL", 31, 'Y'},
    {0x40, "months", "INTEGER (0..15, ..., 16..MAX) OPTIONAL", 15, 'M'},
    {0x20, "weeks", "INTEGER (0..63, ..., 64..MAX) OPTIONAL", 63, 'W'},
    {0x10, "days", "INTEGER (0..31, ..., 32..MAX) OPTIONAL", 31, 'D'},
    {0x08, "hours", "INTEGER (0..31, ..., 32..MAX) OPTIONAL", 31, 'H'},
    {0x04, "minutes", "INTEGER (0..63, ..., 64..MAX) OPTIONAL", 63, 'M'},
    {0x02, "seconds", "INTEGER (0..63, ..., 64..MAX) OPTIONAL", 63, 'S'},
};
constexpr uint32_t MASK_FRACTION = 0x01;
constexpr uint32_t MASK_WEEKS = 0x20;

uint64_t power_of_ten(uint32_t n) {
    uint64_t p = 1;
    for (uint32_t i = 0; i < n; ++i) p *= 10;
    return p;
}

// The state of one TIME value's description.
struct time_desc {
    VyrGlobal* world;
    const ct_type_entry* type;
    TraceRecord* time_record;       // the TIME value's record
    bool silent;                    // VYR_PRINT_TIME_ENCODING: no lines, every run on the value's record
    uint32_t digits;                // fraction digits of the time rows
    size_t limit;                   // the longest text of the row (per_time_text_size)
    char out[PER_TIME_TEXT_MAX + 1];
    size_t used;
};

[[noreturn]] void fail(time_desc& d, int32_t row) { raise_error(d.world, row, nullptr); }
[[noreturn]] void fail_number(time_desc& d, int32_t row, int64_t n) { per_raise_number(d.world, row, n); }

void put(time_desc& d, const char* text, size_t n) {
    if (n > d.limit - d.used) fail(d, ROW_TIME);
    std::memcpy(d.out + d.used, text, n);
    d.used += n;
    d.out[d.used] = '\0';
}
void put_char(time_desc& d, char c) { put(d, &c, 1); }
// Exactly `count` digits (more when the number needs them).
void put_number(time_desc& d, int count, uint64_t v) {
    char digits[32];
    int n = std::snprintf(digits, sizeof digits, "%0*" PRIu64, count, v);
    put(d, digits, size_t(n));
}

// ---- Description lines -----------------------------------------------------------------------

// One line of the description: a record of its own, a child of the line it belongs to (the
// value's first line takes the value's identifier and depth).
struct line {
    TraceRecord rec{};
    TraceTypeNote note{};
    TraceRecord* previous = nullptr;
    bool live = false;
};

TracerState& state_of(time_desc& d) { return *trace_state(d.world); }

void open_line(time_desc& d, line& l, TraceRecord* parent, const char* identifier, uint32_t position,
               const char* type_line, uint8_t line_kind, uint8_t kind, bool is_last) {
    if (d.silent) return;
    TracerState& s = state_of(d);
    l.previous = s.current;
    trace_record_init(d.world, &l.rec, parent, &l.note);
    l.rec.kind = kind;
    l.rec.is_last = is_last ? 1 : 0;
    l.rec.line_kind = line_kind;
    if (parent == d.time_record) {
        // the first line stands for the value itself
        TraceRecord* t = d.time_record;
        l.rec.depth = t->depth;
        l.rec.identifier = t->identifier;
        l.rec.type_name = t->type_name;
        l.rec.is_last = 1;
        l.rec.parent_full_name = t->parent_full_name;
        l.rec.parent_level_number = t->parent_level_number;
        l.rec.full_name = t->full_name ? trace_name_join(d.world, nullptr, t->full_name) : nullptr;
        l.rec.level_number = trace_name_join(d.world, nullptr, t->level_number ? t->level_number : "1");
    } else {
        l.rec.identifier = identifier;
        per_trace_record_names(d.world, &l.rec, parent, position, 0);
    }
    if (s.print->type_info) trace_text_append(d.world, &l.note.type_info, type_line);
    l.rec.bit_offset = s.print->bit_position;
    l.live = true;
    s.current = &l.rec;
}

// The record that the reads of a line add their runs to.
TraceRecord* reading(time_desc& d, line& l) { return d.silent ? d.time_record : &l.rec; }

void print_line(time_desc& d, line& l) {
    if (d.silent || !l.live) return;
    trace_print_record(d.world, &l.rec);
    trace_record_free_runs(d.world, &l.rec);
}

void close_line(time_desc& d, line& l) {
    if (d.silent || !l.live) return;
    if (l.rec.value_text_owned) per_trace_free(d.world, const_cast<char*>(l.rec.value_text));
    l.rec.value_text = nullptr;
    l.rec.value_text_owned = 0;
    trace_record_free_runs(d.world, &l.rec);
    if (l.note.type_info.text) trace_text_free(d.world, &l.note.type_info);
    trace_record_release_names(d.world, &l.rec);
    state_of(d).current = l.previous;
    l.live = false;
}

void set_number_text(time_desc& d, line& l, int64_t v, bool is_signed) {
    if (d.silent) return;
    char digits[32];
    std::snprintf(digits, sizeof digits, is_signed ? "%" PRId64 : "%" PRIu64, v);
    size_t n = std::strlen(digits);
    auto* text = static_cast<char*>(per_trace_alloc(d.world, uint32_t(n + 1)));
    std::memcpy(text, digits, n + 1);
    l.rec.value_text = text;
    l.rec.value_text_owned = 1;
}

// A SEQUENCE line: opened and printed; its end is close_sequence.
void open_sequence(time_desc& d, line& l, TraceRecord* parent, const char* identifier, uint32_t position,
                   const char* type_line, uint8_t line_kind, bool is_last) {
    open_line(d, l, parent, identifier, position, type_line, line_kind, TR_CONSTRUCTED_BEGIN, is_last);
    print_line(d, l);
}

void close_sequence(time_desc& d, line& l) {
    if (!d.silent && l.live) {
        l.rec.kind = TR_CONSTRUCTED_END;
        trace_print_record(d.world, &l.rec);
    }
    close_line(d, l);
}

// Readers that add their bits to the current record.
int64_t read_constrained(time_desc& d, int64_t lb, int64_t ub) {
    uint64_t v = 0;
    per_trace_constrained_whole(d.world, &v, uint64_t(ub - lb + 1), uint64_t(lb), 1);
    return int64_t(v);
}

// An INTEGER component lb..ub whose value must not pass `max` (72 otherwise).
int64_t int_line(time_desc& d, TraceRecord* parent, const char* identifier, uint32_t position, const char* type_line,
                 int64_t lb, int64_t ub, int64_t max, bool is_last, uint8_t line_kind = LK_INTEGER) {
    line l;
    open_line(d, l, parent, identifier, position, type_line, line_kind, TR_FIELD, is_last);
    int64_t v = read_constrained(d, lb, ub);
    if (v < lb || v > max) fail(d, ROW_TIME);
    set_number_text(d, l, v, true);
    print_line(d, l);
    close_line(d, l);
    return v;
}

int64_t unconstrained_line(time_desc& d, TraceRecord* parent, const char* identifier, uint32_t position,
                           const char* type_line, bool is_last, uint8_t line_kind = LK_INTEGER) {
    line l;
    open_line(d, l, parent, identifier, position, type_line, line_kind, TR_FIELD, is_last);
    int64_t v = 0;
    per_trace_unconstrained(d.world, &v);
    set_number_text(d, l, v, true);
    print_line(d, l);
    close_line(d, l);
    return v;
}

// A number of fraction digits, INTEGER (1..MAX) semi-constrained, capped.
uint32_t digits_line(time_desc& d, TraceRecord* parent, const char* identifier, uint32_t position,
                     const char* type_line, bool is_last) {
    line l;
    open_line(d, l, parent, identifier, position, type_line, LK_INTEGER, TR_FIELD, is_last);
    uint64_t v = 0;
    per_trace_semi_constrained(d.world, &v, 1, 1);
    if (v < 1 || v > MAX_FRACTION_DIGITS) fail(d, ROW_TIME);
    set_number_text(d, l, int64_t(v), false);
    print_line(d, l);
    close_line(d, l);
    return uint32_t(v);
}

// A presence bit of an OPTIONAL component, on the line that holds it.
bool presence_bit(time_desc& d, line& l, const char* identifier) {
    bool present = per_trace_bit(d.world, 0, 0, RUN_PREAMBLE) != 0;
    TraceRecord* r = reading(d, l);
    if (!d.silent) per_trace_describe_presence(d.world, r, per_trace_run_text(d.world, r), 0, identifier, present);
    return present;
}

// A choice index of `bits` bits as its own line; the alternative follows as a child line.
uint32_t open_choice(time_desc& d, line& l, TraceRecord* parent, const char* identifier, uint32_t position,
                     const char* type_line, uint8_t line_kind, uint32_t bits, bool is_last) {
    open_line(d, l, parent, identifier, position, type_line, line_kind, TR_CHOICE_BEGIN, is_last);
    uint32_t index = per_trace_small_bits(d.world, bits, RUN_CHOICE_INDEX);
    print_line(d, l);
    return index;
}

void close_choice(time_desc& d, line& l) {
    if (!d.silent && l.live) {
        l.rec.kind = TR_CHOICE_END;
        trace_print_record(d.world, &l.rec);
    }
    close_line(d, l);
}

// The alternative name "row-%d".
struct row_name {
    char text[16];
    explicit row_name(uint32_t row) { std::snprintf(text, sizeof text, "row-%u", unsigned(row)); }
};

// ---- Dates (rows 1-14) -------------------------------------------------------------------------

void desc_year(time_desc& d, TraceRecord* parent, const char* identifier, uint32_t position, bool any, bool is_last) {
    int64_t year = 0;
    if (any) {
        year = unconstrained_line(d, parent, identifier, position, ROW_LINES[4], is_last, 4);
        if (year < INT32_MIN || year > INT32_MAX - 1) fail_number(d, ROW_YEAR, year);
        put_char(d, year < 0 ? '-' : '+');
        put_number(d, 4, uint64_t(year < 0 ? -year : year));
        return;
    }
    static const char* const NAMES[4] = {"immediate", "near-future", "near-past", "remainder"};
    static const char* const LINES[4] = {"INTEGER (2005..2020)", "INTEGER (2021..2276)", "INTEGER (1749..2004)",
                                         "INTEGER (MIN..1748 | 2277..MAX)"};
    static const int64_t LOWER[3] = {2005, 2021, 1749};
    static const int64_t UPPER[3] = {2020, 2276, 2004};
    line choice;
    uint32_t index = open_choice(d, choice, parent, identifier, position, ROW_LINES[3], 3, 2, is_last);
    // the alternative's line ends as the choice's would (with its "," when more follows)
    if (index < 3)
        year = int_line(d, &choice.rec, NAMES[index], index + 1, LINES[index], LOWER[index], UPPER[index],
                        UPPER[index], is_last);
    else
        year = unconstrained_line(d, &choice.rec, NAMES[3], 4, LINES[3], is_last);
    close_choice(d, choice);
    if (year < -9999 || year > 9999) fail_number(d, ROW_YEAR, year);
    if (year < 0) put_char(d, '-');
    put_number(d, 4, uint64_t(year < 0 ? -year : year));
}

void desc_date(time_desc& d, TraceRecord* parent, const char* identifier, uint32_t position, uint32_t row,
               bool is_last) {
    if (row <= 2) {
        int64_t century;
        if (row == 1) {
            century = int_line(d, parent, identifier, position, ROW_LINES[1], 0, 99, 99, is_last, 1);
            put_number(d, 2, uint64_t(century));
        } else {
            century = unconstrained_line(d, parent, identifier, position, ROW_LINES[2], is_last, 2);
            if (century < INT32_MIN || century > INT32_MAX) fail_number(d, ROW_CENTURY, century);
            put_char(d, century < 0 ? '-' : '+');
            put_number(d, 2, uint64_t(century < 0 ? -century : century));
        }
        put_char(d, 'C');
        return;
    }
    if (row == 3 || row == 4) {
        desc_year(d, parent, identifier, position, row == 4, is_last);
        return;
    }
    line seq;
    open_sequence(d, seq, parent, identifier, position, ROW_LINES[row], uint8_t(row), is_last);
    desc_year(d, &seq.rec, "year", 1, row % 2 == 0, false);
    switch ((row - 3) / 2) {
    case 1:
        put_char(d, '-');
        put_number(d, 2, uint64_t(int_line(d, &seq.rec, "month", 2, "INTEGER (1..12)", 1, 12, 12, true)));
        break;
    case 2:
        put_char(d, '-');
        put_number(d, 2, uint64_t(int_line(d, &seq.rec, "month", 2, "INTEGER (1..12)", 1, 12, 12, false)));
        put_char(d, '-');
        put_number(d, 2, uint64_t(int_line(d, &seq.rec, "day", 3, "INTEGER (1..31)", 1, 31, 31, true)));
        break;
    case 3:
        put_char(d, '-');
        put_number(d, 3, uint64_t(int_line(d, &seq.rec, "day", 2, "INTEGER (1..366)", 1, 366, 366, true)));
        break;
    default:
        put(d, "-W", 2);
        put_number(d, 2, uint64_t(int_line(d, &seq.rec, "week", 2, "INTEGER (1..53)", 1, 53, 53, row < 13)));
        if (row >= 13) {
            put_char(d, '-');
            put_number(d, 1, uint64_t(int_line(d, &seq.rec, "day", 3, "INTEGER (1..7)", 1, 7, 7, true)));
        }
        break;
    }
    close_sequence(d, seq);
}

// ---- Times (rows 15-32) -------------------------------------------------------------------------

// The fraction of the last time component: an extension bit, then 0..999 or an unconstrained
// number; exactly `digits` digits of text (one when 0).
void desc_fraction(time_desc& d, TraceRecord* parent, uint32_t position, uint32_t digits) {
    line l;
    open_line(d, l, parent, "fraction", position, "INTEGER (0..999, ..., 1000..MAX)", LK_INTEGER, TR_FIELD, true);
    int64_t value = 0;
    if (per_trace_bit(d.world, 0, 0, RUN_EXTENSION_RANGE))
        per_trace_unconstrained(d.world, &value);
    else
        value = read_constrained(d, 0, 999);
    if (value < 0 || (digits < 19 && uint64_t(value) >= power_of_ten(digits)) || (digits == 0 && value > 9))
        fail(d, ROW_TIME);
    set_number_text(d, l, value, false);
    print_line(d, l);
    close_line(d, l);
    put_char(d, '.');
    put_number(d, digits == 0 ? 1 : int(digits), uint64_t(value));
}

// TIME-DIFFERENCE: a presence bit for the minutes, the sign, the hours and the minutes.
void desc_difference(time_desc& d, TraceRecord* parent, uint32_t position) {
    line seq;
    open_line(d, seq, parent, "time-difference", position, "\"TIME-DIFFERENCE\" SEQUENCE", LK_DIFFERENCE,
              TR_CONSTRUCTED_BEGIN, true);
    bool has_minutes = presence_bit(d, seq, "minutes");
    print_line(d, seq);
    line sign;
    open_line(d, sign, &seq.rec, "sign", 1, "ENUMERATED {positive, negative}", LK_ENUMERATED, TR_FIELD, false);
    bool negative = per_trace_bit(d.world, 0, 0, RUN_CONTENTS) != 0;
    if (!d.silent) sign.rec.value_text = negative ? "negative" : "positive";
    print_line(d, sign);
    sign.rec.value_text = nullptr;
    close_line(d, sign);
    int64_t hours = int_line(d, &seq.rec, "hours", 2, "INTEGER (0..15)", 0, 15, 15, !has_minutes);
    put_char(d, negative ? '-' : '+');
    put_number(d, 2, uint64_t(hours));
    if (has_minutes) {
        int64_t minutes = int_line(d, &seq.rec, "minutes", 3, "INTEGER (1..59) OPTIONAL", 1, 59, 59, true);
        put_char(d, ':');
        put_number(d, 2, uint64_t(minutes));
    }
    close_sequence(d, seq);
}

// The hours, minutes, seconds and fraction of a time row, as components of `parent`.
void desc_time_parts(time_desc& d, TraceRecord* parent, uint32_t parts, bool fraction) {
    bool last = parts == 1 && !fraction;
    put_number(d, 2, uint64_t(int_line(d, parent, "hours", 1, "INTEGER (0..24)", 0, 24, 24, last)));
    if (parts >= 2) {
        put_char(d, ':');
        last = parts == 2 && !fraction;
        put_number(d, 2, uint64_t(int_line(d, parent, "minutes", 2, "INTEGER (0..59)", 0, 59, 59, last)));
    }
    if (parts >= 3) {
        put_char(d, ':');
        put_number(d, 2, uint64_t(int_line(d, parent, "seconds", 3, "INTEGER (0..60)", 0, 60, 60, !fraction)));
    }
    if (fraction) desc_fraction(d, parent, parts + 1, d.digits);
}

void desc_time(time_desc& d, TraceRecord* parent, const char* identifier, uint32_t position, uint32_t row,
               bool is_last) {
    bool fraction = row >= 24;
    uint32_t f = row - (fraction ? 24 : 15);
    uint32_t parts = f / 3 + 1;
    uint32_t zone = f % 3;
    if (parts == 1 && !fraction && zone != 2) {
        // HOURS and HOURS-UTC: an INTEGER of their own
        int64_t hours = int_line(d, parent, identifier, position, ROW_LINES[row], 0, 24, 24, is_last, uint8_t(row));
        put_number(d, 2, uint64_t(hours));
        if (zone == 1) put_char(d, 'Z');
        return;
    }
    line seq;
    open_sequence(d, seq, parent, identifier, position, ROW_LINES[row], uint8_t(row), is_last);
    if (zone == 2) {
        if (parts == 1 && !fraction) {
            put_number(d, 2, uint64_t(int_line(d, &seq.rec, "local-hours", 1, "INTEGER (0..24)", 0, 24, 24, false)));
        } else {
            line local;
            open_sequence(d, local, &seq.rec, "local-time", 1, "SEQUENCE", LK_INTEGER, false);
            desc_time_parts(d, &local.rec, parts, fraction);
            close_sequence(d, local);
        }
        desc_difference(d, &seq.rec, 2);
    } else {
        desc_time_parts(d, &seq.rec, parts, fraction);
        if (zone == 1) put_char(d, 'Z');
    }
    close_sequence(d, seq);
}

// ---- Durations, recurrences, intervals --------------------------------------------------------

// An extensible INTEGER (lb..ub, ..., ub+1..MAX) up to `max` (message 10 beyond).
int64_t duration_number(time_desc& d, TraceRecord* parent, const char* identifier, uint32_t position,
                        const char* type_line, int64_t lb, int64_t ub, int64_t max, bool is_last) {
    line l;
    open_line(d, l, parent, identifier, position, type_line, LK_INTEGER, TR_FIELD, is_last);
    int64_t value = 0;
    if (per_trace_bit(d.world, 0, 0, RUN_EXTENSION_RANGE)) {
        per_trace_unconstrained(d.world, &value);
        if (value < 0 || value > max) fail_number(d, ROW_TOO_LONG, value);
    } else {
        value = read_constrained(d, lb, ub);
    }
    set_number_text(d, l, value, true);
    print_line(d, l);
    close_line(d, l);
    return value;
}

void desc_duration(time_desc& d, TraceRecord* parent, const char* identifier, uint32_t position, bool is_last) {
    line seq;
    open_line(d, seq, parent, identifier, position, ROW_LINES[37], 37, TR_CONSTRUCTED_BEGIN, is_last);
    uint32_t mask = per_trace_small_bits(d.world, 8, RUN_PREAMBLE);
    if (!d.silent) {
        TraceRecord* r = reading(d, seq);
        TraceText* text = per_trace_run_text(d.world, r);
        for (uint32_t i = 0; i < 7; ++i)
            per_trace_describe_presence(d.world, r, text, i, DURATION[i].identifier, (mask & DURATION[i].mask) != 0);
        per_trace_describe_presence(d.world, r, text, 7, "fractional-part", (mask & MASK_FRACTION) != 0);
    }
    if (mask == 0 || mask == MASK_FRACTION || ((mask & MASK_WEEKS) && (mask & ~(MASK_WEEKS | MASK_FRACTION))))
        fail(d, ROW_DURATION);
    print_line(d, seq);
    int64_t values[7] = {};
    int last = -1;
    for (int i = 0; i < 7; ++i)
        if (mask & DURATION[i].mask) last = i;
    for (int i = 0; i < 7; ++i) {
        if (!(mask & DURATION[i].mask)) continue;
        values[i] = duration_number(d, &seq.rec, DURATION[i].identifier, uint32_t(i + 1), DURATION[i].line, 0,
                                    DURATION[i].ub, INT32_MAX, i == last && !(mask & MASK_FRACTION));
    }
    int64_t digits = 0;
    int64_t fraction = 0;
    if (mask & MASK_FRACTION) {
        line part;
        open_sequence(d, part, &seq.rec, "fractional-part", 8, "SEQUENCE OPTIONAL", LK_INTEGER, true);
        digits = duration_number(d, &part.rec, "number-of-digits", 1, "INTEGER (1..3, ..., 4..MAX)", 1, 3,
                                 int64_t(MAX_FRACTION_DIGITS), false);
        int64_t lb = (per_compat_flags(d.world) & COMPAT_DURATION_FRACTION_FROM_1) ? 1 : 0;
        fraction = duration_number(d, &part.rec, "fractional-value", 2,
                                   lb ? "INTEGER (1..999, ..., 1000..MAX)" : "INTEGER (0..999, ..., 1000..MAX)", lb,
                                   999, INT32_MAX, true);
        close_sequence(d, part);
        uint32_t shown = digits == 0 ? 1 : uint32_t(digits);
        if (shown < 19 && uint64_t(fraction) >= power_of_ten(shown)) fail_number(d, ROW_TOO_LONG, fraction);
    }
    close_sequence(d, seq);
    put_char(d, 'P');
    bool time_started = false;
    for (int i = 0; i < 7; ++i) {
        if (!(mask & DURATION[i].mask)) continue;
        if (values[i] == 0 && i != last) fail(d, ROW_DURATION);
        if (i >= 4 && !time_started) {
            put_char(d, 'T');
            time_started = true;
        }
        put_number(d, 1, uint64_t(values[i]));
        if (i == last && (mask & MASK_FRACTION)) {
            put_char(d, '.');
            put_number(d, digits == 0 ? 1 : int(digits), uint64_t(fraction));
        }
        put_char(d, DURATION[i].designator);
    }
}

void desc_recurrence(time_desc& d, line& seq) {
    bool present = presence_bit(d, seq, "recurrence");
    print_line(d, seq);
    put_char(d, 'R');
    if (present) {
        int64_t n = unconstrained_line(d, &seq.rec, "recurrence", 1, "INTEGER OPTIONAL", false);
        if (n < 0) fail_number(d, ROW_RANGE, n);
        put_number(d, 1, uint64_t(n));
    }
    put_char(d, '/');
}

// The date and time rows of a composite type (high and low octet of `first_index`).
uint32_t date_row_of(time_desc& d) {
    uint32_t row = d.type->first_index >> 8;
    if (row < 1 || row > 14) fail(d, MSG_NOT_IMPLEMENTED);
    return row;
}
uint32_t time_row_of(time_desc& d) {
    uint32_t row = d.type->first_index & 0xFF;
    if (row < 15 || row > 32) fail(d, MSG_NOT_IMPLEMENTED);
    return row;
}

// The generic parts: DATE-TYPE, TIME-TYPE and their DATE-TIME pair.
void desc_date_type(time_desc& d, TraceRecord* parent, const char* identifier, uint32_t position, bool is_last) {
    line choice;
    uint32_t index = open_choice(d, choice, parent, identifier, position, "\"DATE-TYPE\" CHOICE", LK_DATE_TYPE, 4,
                                 is_last);
    if (index > 13) fail(d, ROW_TIME);
    row_name name(index + 1);
    desc_date(d, &choice.rec, name.text, index + 1, index + 1, is_last);
    close_choice(d, choice);
}

void desc_time_type(time_desc& d, TraceRecord* parent, const char* identifier, uint32_t position, bool is_last) {
    line seq;
    open_line(d, seq, parent, identifier, position, "\"TIME-TYPE\" SEQUENCE", LK_TIME_TYPE, TR_CONSTRUCTED_BEGIN,
              is_last);
    bool has_digits = presence_bit(d, seq, "number-of-digits");
    print_line(d, seq);
    if (has_digits) d.digits = digits_line(d, &seq.rec, "number-of-digits", 1, "INTEGER (1..MAX) OPTIONAL", false);
    line choice;
    uint32_t index = open_choice(d, choice, &seq.rec, "time-type", 2, "CHOICE", LK_TIME_TYPE_CHOICE, 5, true);
    if (index > 17) fail(d, ROW_TIME);
    row_name name(index + 15);
    desc_time(d, &choice.rec, name.text, index + 1, index + 15, true);
    close_choice(d, choice);
    close_sequence(d, seq);
}

void desc_part(time_desc& d, TraceRecord* parent, const char* identifier, uint32_t position, char part, bool generic,
               bool is_last) {
    switch (part) {
    case 'd':
        if (generic)
            desc_date_type(d, parent, identifier, position, is_last);
        else
            desc_date(d, parent, identifier, position, date_row_of(d), is_last);
        return;
    case 't':
        if (generic)
            desc_time_type(d, parent, identifier, position, is_last);
        else
            desc_time(d, parent, identifier, position, time_row_of(d), is_last);
        return;
    case 'p':
        desc_duration(d, parent, identifier, position, is_last);
        return;
    default: {
        line seq;
        open_sequence(d, seq, parent, identifier, position, ROW_LINES[33], 33, is_last);
        if (generic)
            desc_date_type(d, &seq.rec, "date", 1, false);
        else
            desc_date(d, &seq.rec, "date", 1, date_row_of(d), false);
        put_char(d, 'T');
        if (generic)
            desc_time_type(d, &seq.rec, "time", 2, true);
        else
            desc_time(d, &seq.rec, "time", 2, time_row_of(d), true);
        close_sequence(d, seq);
        return;
    }
    }
}

// Rows 33-53 (recurring rows 44-53 are rows 34-43 after a recurrence).
void desc_interval(time_desc& d, TraceRecord* parent, const char* identifier, uint32_t position, uint32_t row,
                   bool generic, bool is_last) {
    if (row == 33) {
        desc_part(d, parent, identifier, position, 'x', generic, is_last);
        return;
    }
    if (row == 37) {
        desc_duration(d, parent, identifier, position, is_last);
        return;
    }
    bool recurring = row >= 44;
    uint32_t base = recurring ? row - 10 : row;
    if (base < 34 || base > 43) fail(d, ROW_TIME);
    line seq;
    open_line(d, seq, parent, identifier, position, ROW_LINES[row], uint8_t(row), TR_CONSTRUCTED_BEGIN, is_last);
    uint32_t at = 1;
    if (recurring) {
        desc_recurrence(d, seq);
        ++at;
    } else {
        print_line(d, seq);
    }
    const char* parts = ROW_PARTS[base - 33];
    if (base == 37) {
        desc_duration(d, &seq.rec, "duration", at, true);
    } else {
        bool starts_with_duration = parts[0] == 'p';
        const char* first = starts_with_duration ? "duration" : "start";
        const char* second = parts[1] == 'p' ? "duration" : "end";
        desc_part(d, &seq.rec, first, at, parts[0], generic, false);
        put_char(d, '/');
        desc_part(d, &seq.rec, second, at + 1, parts[1], generic, true);
    }
    close_sequence(d, seq);
}

// Rows 1-53 with the type's own parts; the generic row chooses its row first.
void desc_row(time_desc& d, TraceRecord* parent, const char* identifier, uint32_t position, uint32_t row,
              bool is_last) {
    if (row >= 1 && row <= 14) return desc_date(d, parent, identifier, position, row, is_last);
    if (row >= 15 && row <= 32) return desc_time(d, parent, identifier, position, row, is_last);
    desc_interval(d, parent, identifier, position, row, false, is_last);
}

void desc_generic(time_desc& d, TraceRecord* parent) {
    line choice;
    uint32_t index = open_choice(d, choice, parent, nullptr, 1, ROW_LINES[0], LK_MIXED, 6, true);
    if (index > 52) fail(d, ROW_TIME);
    uint32_t row = index + 1;
    row_name name(row);
    if (row <= 14) {
        desc_date(d, &choice.rec, name.text, row, row, true);
    } else if (row <= 23) {
        desc_time(d, &choice.rec, name.text, row, row, true);
    } else if (row <= 32) {
        line seq;
        open_sequence(d, seq, &choice.rec, name.text, row, "\"FRACTIONAL-TIME\" SEQUENCE", LK_FRACTIONAL, true);
        d.digits = digits_line(d, &seq.rec, "number-of-digits", 1, "INTEGER (1..MAX)", false);
        desc_time(d, &seq.rec, "time-value", 2, row, true);
        close_sequence(d, seq);
    } else {
        desc_interval(d, &choice.rec, name.text, row, row, true, true);
    }
    close_choice(d, choice);
}

uint32_t fraction_digits(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t digits = 1;
    if (time_property_settings(world, type, IA_TIME_PART_FRACTION, &digits) == 0) return 1;
    return digits;
}

// The value's runs become one run of kind 0 over all its bits.
void collapse_runs(VyrGlobal* world, TraceRecord* record) {
    if (record->run_count == 0) return;
    const unsigned char* first_octet = record->runs[0].first_octet;
    uint8_t first_bit = record->runs[0].first_bit;
    uint32_t bits = 0;
    for (uint32_t i = 0; i < record->run_count; ++i) bits += record->runs[i].bit_count;
    trace_record_free_runs(world, record);
    auto* runs = static_cast<TraceBitRun*>(per_trace_alloc(world, 2 * sizeof(TraceBitRun)));
    std::memset(runs, 0, 2 * sizeof(TraceBitRun));
    runs[0].run_kind = RUN_CONTENTS;
    runs[0].bit_count = bits;
    runs[0].first_octet = first_octet;
    runs[0].first_bit = first_bit;
    record->runs = runs;
    record->run_count = 1;
}

} // namespace

void per_trace_time(VyrGlobal* world, const ct_type_entry* type) {
    TracerState* state = trace_state(world);
    TraceRecord* record = state->current;
    uint32_t row = type->count & 0xFFFF;
    if (row >= PER_TIME_ROWS) raise_error(world, MSG_NOT_IMPLEMENTED, nullptr);
    // the text is built in a bounded area, no longer than the row's text can be, and copied once
    int32_t variable = 0;
    uint32_t size = per_time_text_size(world, type, row, &variable);
    auto* d = static_cast<time_desc*>(per_trace_alloc(world, sizeof(time_desc)));
    std::memset(d, 0, sizeof *d);
    d->world = world;
    d->type = type;
    d->time_record = record;
    d->silent = state->print->time_encoding != 0;
    d->limit = variable || size > PER_TIME_TEXT_MAX ? PER_TIME_TEXT_MAX : size;
    d->digits = fraction_digits(world, type);
    try {
        if (!d->silent) {
            record->kind = TR_TIME_BEGIN;
            record->bit_offset = state->print->bit_position;
            trace_print_record(world, record);
            trace_record_free_runs(world, record);
        }
        if (row == 0)
            desc_generic(*d, record);
        else
            desc_row(*d, record, nullptr, 1, row, true);
    } catch (...) {
        per_trace_free(world, d);
        throw;
    }
    state->current = record;
    unsigned char* place = nullptr;
    if (type->type_flags & TF_POINTER) {
        place = per_dec_get_block(world, nullptr, nullptr, uint32_t(d->used + 1), true, false);
    } else {
        // a value kept in place must have room for the text and its NUL
        if (d->used + 1 > type->c_size) {
            per_trace_free(world, d);
            raise_error(world, ROW_TIME, nullptr);
        }
        place = per_value_address(world);
    }
    if (place) std::memcpy(place, d->out, d->used + 1);
    if (d->silent) {
        collapse_runs(world, record);
        record->kind = TR_FIELD;
    } else {
        record->kind = TR_TIME_END;
    }
    if (!record->value_text) {
        auto* quoted = static_cast<char*>(per_trace_alloc(world, uint32_t(d->used + 3)));
        quoted[0] = '"';
        std::memcpy(quoted + 1, d->out, d->used);
        quoted[d->used + 1] = '"';
        quoted[d->used + 2] = '\0';
        record->value_text = quoted;
        record->value_text_owned = 1;
        record->bits_per_group = 8;
    }
    per_trace_free(world, d);
    trace_print_record(world, record);
}
