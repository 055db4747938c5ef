// Tracer number readers and record operations: normally small, semi-constrained and
// unconstrained whole numbers read as runs; the start and release of the input window; the
// initialisation, naming and release of child records; the run descriptions; and the decimal
// text of a big-endian integer of any length.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/core/diagnostics.h"
#include "runtime/tracer/trace_ops.h"

extern const char TRACE_TOP_LEVEL[];

namespace {

enum : int32_t { ROW_NUMBER_TOO_LONG = 148 };

bool relaxed(const VyrGlobal* world) { return (world->internalFlags & IF_RELAXED) != 0; }
bool comments(const VyrGlobal* world) {
    TracerState* state = trace_state(world);
    return state && state->print && state->print->comments;
}
bool xml(const VyrGlobal* world) {
    TracerState* state = trace_state(world);
    return state && state->print && state->print->xml;
}

// The octets of a counted whole number: its length determinant, the check of the count and
// the octets.
uint32_t read_counted(VyrGlobal* world, unsigned char* octets, uint8_t kind) {
    uint32_t n = 0;
    uint16_t flags = 0;
    per_trace_length(world, &n, 1, 0, &flags);
    if (n > 8) {
        int64_t length = n;
        raise_error(world, ROW_NUMBER_TOO_LONG, &length);
    }
    if (n == 0) raise_error(world, MSG_MISENCODED, nullptr);
    per_trace_octets(world, octets, n, 1, 1, kind);
    return n;
}

} // namespace

void per_trace_small_whole(VyrGlobal* world, uint64_t* value, int selector) {
    TraceRecord* record = trace_state(world)->current;
    int bit = per_trace_bit(world, 0, 0, selector == 0 ? RUN_CHOICE_SIZE_FLAG : RUN_CONTENTS);
    if (selector == 0 && comments(world)) {
        if (xml(world))
            per_trace_describe_text(world, record,
                                    bit ? "<description>(index is EQUAL or MORE than 64)</description>\n"
                                        : "<description>(index is LESS than 64)</description>\n");
        else
            per_trace_describe_text(world, record, bit ? " (index >= 64)" : " (index < 64)");
    }
    if (bit == 0) {
        unsigned char six = 0;
        per_trace_bits(world, &six, 6, 0, 0, selector == 0 ? RUN_CHOICE_INDEX : RUN_CONTENTS);
        *value = six;
        return;
    }
    per_trace_semi_constrained(world, value, 0, selector);
}

void per_trace_semi_constrained(VyrGlobal* world, uint64_t* value, uint64_t lower, int selector) {
    unsigned char octets[8] = {};
    uint32_t n = read_counted(world, octets, selector == 0 ? RUN_CHOICE_INDEX : RUN_CONTENTS);
    if (!relaxed(world) && n >= 2 && octets[0] == 0) raise_error(world, MSG_MISENCODED, nullptr);
    uint64_t v = 0;
    for (uint32_t i = 0; i < n; ++i) v = (v << 8) | octets[i];
    *value = v + lower;
}

int64_t per_trace_unconstrained(VyrGlobal* world, int64_t* value) {
    unsigned char octets[8] = {};
    uint32_t n = read_counted(world, octets, RUN_CONTENTS);
    if (!relaxed(world) && n >= 2 && ((octets[0] == 0 && octets[1] < 0x80) || (octets[0] == 0xFF && octets[1] >= 0x80)))
        raise_error(world, MSG_MISENCODED, nullptr);
    *value = read_signed_be(octets, int32_t(n));
    return *value;
}

// ---- Input window -----------------------------------------------------------------------------

void per_trace_window_start(VyrGlobal* world) {
    TracerState* state = trace_state(world);
    if (!state->window) {
        state->window = static_cast<TraceInputWindow*>(per_trace_alloc(world, sizeof(TraceInputWindow)));
        std::memset(state->window, 0, sizeof(TraceInputWindow));
    }
    TraceInputWindow* w = state->window;
    if (state->window_owned) per_trace_free(world, w->octets);
    // The window starts at the octet the reader stands on, empty; the reads fill it.
    state->window_base = world->inputOffset;
    w->octets = nullptr;
    w->length = 0;
    w->bits_uncovered = 0;
    state->window_owned = 1;
    per_trace_input_append(world);
    // the bits before the reader's position are no part of this value's runs
    uint32_t before = 8 * per_input(world).pos + per_input(world).bitPos;
    w->bits_uncovered -= std::min(before, w->bits_uncovered);
}

void per_trace_window_free(VyrGlobal* world) {
    TracerState* state = trace_state(world);
    if (!state || !state->window) return;
    if (state->window_owned) per_trace_free(world, state->window->octets);
    per_trace_free(world, state->window);
    state->window = nullptr;
    state->fetch_count = 0;
}

// ---- Records ----------------------------------------------------------------------------------

void trace_record_init(VyrGlobal* world, TraceRecord* record, TraceRecord* parent, TraceTypeNote* note) {
    if (!record) return;
    record->note = note;
    if (parent) {
        record->depth = parent->depth + 1;
        record->parent_full_name = parent->full_name;
        record->parent_level_number = parent->level_number;
        record->full_name = nullptr;
        record->level_number = nullptr;
        if (note) note->parent = parent;
    } else {
        record->depth = 0;
        record->kind = TR_FIELD;
        record->is_last = 1;
        record->identifier = nullptr;
        record->full_name = nullptr;
        record->parent_full_name = nullptr;
        record->level_number = const_cast<char*>(TRACE_TOP_LEVEL);
        record->parent_level_number = nullptr;
    }
    if (note) {
        note->type_info = TraceText{};
        note->optional = 0;
        note->field = nullptr;
        note->type = nullptr;
        if (!parent) note->parent = nullptr;
    }
    record->value_text = nullptr;
    record->value_text_owned = 0;
    record->runs = nullptr;
    record->run_count = 0;
    record->bits_per_group = 8;
    record->kind = TR_FIELD;
    record->bit_length = 0;
    record->line_kind = 0;
    TracerState* state = trace_state(world);
    record->bit_offset = state && state->print ? state->print->bit_position : 0;
}

void trace_record_release_names(VyrGlobal* world, TraceRecord* record) {
    if (!record) return;
    per_trace_free(world, record->full_name);
    if (record->level_number != TRACE_TOP_LEVEL) per_trace_free(world, record->level_number);
    record->full_name = nullptr;
    record->level_number = nullptr;
}

char* trace_name_join(VyrGlobal* world, const char* a, const char* b) {
    size_t la = a ? std::strlen(a) : 0;
    size_t lb = b ? std::strlen(b) : 0;
    char* out = static_cast<char*>(per_trace_alloc(world, uint32_t(la + 1 + lb + 1)));
    size_t at = 0;
    if (a) {
        std::memcpy(out, a, la);
        out[la] = '.';
        at = la + 1;
    }
    if (b) std::memcpy(out + at, b, lb);
    out[at + lb] = '\0';
    return out;
}

char* per_trace_number_text(VyrGlobal* world, uint64_t n, bool bracketed) {
    char digits[32];
    std::snprintf(digits, sizeof digits, bracketed ? "[%" PRIu64 "]" : "%" PRIu64, n);
    size_t len = std::strlen(digits);
    char* out = static_cast<char*>(per_trace_alloc(world, uint32_t(len + 1)));
    std::memcpy(out, digits, len + 1);
    return out;
}

void per_trace_record_names(VyrGlobal* world, TraceRecord* record, TraceRecord* parent, uint32_t position,
                            uint32_t element) {
    record->parent_full_name = parent ? parent->full_name : nullptr;
    record->parent_level_number = parent ? parent->level_number : nullptr;
    const char* identifier = record->identifier;
    char* bracketed = nullptr;
    if (!identifier && element) identifier = bracketed = per_trace_number_text(world, element - 1, true);
    else if (!identifier && parent && parent->note && parent->note->type &&
             parent->note->type->kind == K_CONTENTS_CONSTRAINED)
        identifier = "*";
    const char* unknown = xml(world) ? "[unknown extension]" : "--<unknown extension>";
    if (record->identifier && std::strcmp(record->identifier, unknown) == 0)
        record->full_name = nullptr;
    else
        record->full_name = trace_name_join(world, record->parent_full_name, identifier);
    per_trace_free(world, bracketed);
    char number[16];
    std::snprintf(number, sizeof number, "%u", unsigned(position));
    record->level_number = trace_name_join(world, record->parent_level_number, number);
}

// ---- Descriptions -----------------------------------------------------------------------------

TraceText* per_trace_run_text(VyrGlobal* world, TraceRecord* record) {
    if (!record || !comments(world) || record->run_count == 0) return nullptr;
    TraceBitRun& run = record->runs[record->run_count - 1];
    if (!run.description) {
        run.description = static_cast<TraceText*>(per_trace_alloc(world, sizeof(TraceText)));
        *run.description = TraceText{};
        run.description->owned = 1;
    }
    return run.description;
}

void per_trace_describe_decoded(VyrGlobal* world, TraceRecord* record, uint64_t n) {
    TraceText* text = per_trace_run_text(world, record);
    if (!text) return;
    trace_text_append(world, text, xml(world) ? "<description>(decoded as " : " (decoded as ");
    trace_text_number(world, text, n, false);
    trace_text_append(world, text, xml(world) ? ")</description>\n" : ")");
}

void per_trace_describe_text(VyrGlobal* world, TraceRecord* record, const char* s) {
    TraceText* text = per_trace_run_text(world, record);
    if (text) trace_text_append(world, text, s);
}

void per_trace_describe_presence(VyrGlobal* world, TraceRecord* record, TraceText* text, uint64_t bit,
                                 const char* identifier, bool present) {
    if (!text) return;
    if (xml(world)) {
        trace_text_append(world, text, "<description>bit #");
    } else {
        trace_text_append(world, text, "\n");
        trace_text_indent(world, text, record);
        trace_text_append(world, text, "--bit #");
    }
    trace_text_number(world, text, bit, false);
    trace_text_append(world, text, present ? " = 1: '" : " = 0: '");
    trace_text_append(world, text, identifier ? identifier : "");
    trace_text_append(world, text, present ? "' is present" : "' is absent");
    if (xml(world)) trace_text_append(world, text, "</description>\n");
}

// ---- Decimal text of a big-endian integer -----------------------------------------------------

// Works on a copy of the whole number, whatever its length, so that bounds and DEFAULT values
// longer than a fixed work area print in full.
char* per_trace_huge_decimal(VyrGlobal* world, uint32_t length, const unsigned char* octets, bool is_unsigned) {
    std::vector<unsigned char> n(octets, octets + length);
    bool negative = false;
    if (!is_unsigned && !n.empty() && (n[0] & 0x80)) {
        negative = true;
        // two's complement negation over the octets
        unsigned carry = 1;
        for (size_t i = n.size(); i-- > 0;) {
            unsigned v = unsigned(uint8_t(~n[i])) + carry;
            n[i] = uint8_t(v);
            carry = v >> 8;
        }
    }
    size_t start = 0;
    while (start < n.size() && n[start] == 0) ++start;
    std::string digits;
    while (start < n.size()) {
        unsigned remainder = 0;
        for (size_t i = start; i < n.size(); ++i) {
            unsigned v = remainder * 256 + n[i];
            n[i] = uint8_t(v / 10);
            remainder = v % 10;
        }
        digits.push_back(char('0' + remainder));
        while (start < n.size() && n[start] == 0) ++start;
    }
    if (digits.empty()) digits = "0";
    if (negative) digits.push_back('-');
    std::reverse(digits.begin(), digits.end());
    char* out = static_cast<char*>(per_trace_alloc(world, uint32_t(digits.size() + 1)));
    std::memcpy(out, digits.c_str(), digits.size() + 1);
    return out;
}
