// The text listing of the encoding-details tracer: each record becomes its line of ASN.1 value
// notation ("value T ::= ", braces, "identifier value,") with comment lines below it (type
// information, full name, level number, offset and length) and one line per run of bits,
// the bits shown as "<.101>" (or as hexadecimal octets), wrapped before column 80.
#include <cstring>

#include "runtime/core/table_access.h"
#include "runtime/core/world_options.h"
#include "runtime/tracer/trace_ops.h"

namespace {

TracePrintState& ps(const VyrGlobal* world) { return *trace_state(world)->print; }

void out(VyrGlobal* world, const char* s) { vyrPrint(world, "%s", s); }

// Two blanks per level; the listing starts at the left margin (the world keeps no base
// indentation for it).
void indent(VyrGlobal* world, int32_t depth) {
    int32_t n = 2 * depth;
    for (int32_t i = 0; i < n; ++i) out(world, " ");
}

bool opening(uint8_t kind) {
    return kind != TR_CHOICE_END && kind != TR_CONSTRUCTED_END && kind != TR_BITS && kind != TR_TIME_END;
}

bool compact(const TracePrintState& p) { return p.values_only && !p.full_name && !p.level_number && !p.offset; }

void detail(VyrGlobal* world, int32_t depth, bool enabled, const char* label, const char* text) {
    if (!enabled || !text) return;
    out(world, "\n");
    indent(world, depth + 1);
    vyrPrint(world, "--%s%s", label, text);
}

void print_offset(VyrGlobal* world, const TraceRecord* r, uint8_t kind) {
    if (!ps(world).offset) return;
    out(world, "\n");
    indent(world, r->depth + 1);
    vyrPrint(world, "--OFFSET: %u,%u", unsigned(r->bit_offset / 8), unsigned(r->bit_offset % 8));
    if (kind == TR_FIELD || (kind == TR_TIME_END && ps(world).time_encoding))
        vyrPrint(world, "; LENGTH: %u,%u", unsigned(r->bit_length / 8), unsigned(r->bit_length % 8));
}

// The bit at `index` bits past the run's first bit.
int bit_at(const TraceBitRun& run, uint64_t index) {
    uint64_t at = run.first_bit + index;
    return (run.first_octet[at / 8] >> (7 - at % 8)) & 1;
}

} // namespace

void trace_print_bits(VyrGlobal* world, const TraceRecord* record, const TraceBitRun& run, uint32_t start_column,
                      int32_t depth) {
    const TracePrintState& p = ps(world);
    bool xml = p.xml != 0;
    const char* open = xml ? "[" : "<";
    const char* close = xml ? "]" : ">";
    uint64_t shown = run.bit_count;
    bool cut = false;
    if (world->chopLength != 0 && shown > 8ull * world->chopLength) {
        shown = 8ull * world->chopLength;
        cut = true;
    }
    bool padding = run.run_kind == RUN_PDU_PADDING;
    uint32_t group = record->bits_per_group ? record->bits_per_group : 8;
    uint32_t column = start_column;
    // The XML listing counts its line limits from the start column, and starts a long run on a
    // line of its own (unless the run has a description, which already puts it on one).
    uint32_t origin = xml ? start_column : 0;
    bool described = run.description && run.description->text && *run.description->text;
    bool own_line = false;
    if (xml && !described) {
        int64_t groups = int64_t(shown / group);
        int64_t estimate = p.hex_bytes ? int64_t(shown / 3) + start_column + 2 * (6 - depth)
                                       : int64_t(shown) + 2 * (groups - depth + 6) + start_column;
        if (estimate > 80) {
            own_line = true;
            out(world, "\n");
            indent(world, depth + 1);
            column = 2 * uint32_t(depth + 1);
            origin = column;
        }
    }
    auto boundary = [&](uint64_t i) { return (p.octet_shift + run.first_bit + i) % 8 == 0; };
    auto wrap = [&]() {
        if (!p.hex_bytes) out(world, close);
        out(world, "\n");
        if (xml) {
            indent(world, depth);
            column = 2 * uint32_t(depth);
            origin = column;
        } else {
            indent(world, depth + 1);
            out(world, "--");
            for (uint32_t c = 2 * uint32_t(depth + 1) + 2; c < start_column; ++c) out(world, " ");
            column = start_column;
        }
        if (!p.hex_bytes) out(world, open);
    };
    if (!p.hex_bytes) {
        out(world, open);
        ++column;
        for (uint64_t i = 0; i < shown; ++i) {
            if (boundary(i)) {
                out(world, ".");
                ++column;
            }
            int bit = padding || !run.first_octet ? 0 : bit_at(run, i);
            out(world, bit ? "1" : "0");
            ++column;
            if (run.run_kind == RUN_CONTENTS && (i + 1) % group == 0 && i + 1 < shown) {
                if (column - origin + group + 1 > 79)
                    wrap();
                else {
                    out(world, " ");
                    ++column;
                }
            }
        }
        if (cut) out(world, "...");
        out(world, close);
        if (own_line) {
            out(world, "\n");
            indent(world, depth);
        }
        return;
    }
    bool bracket = !(boundary(0) && shown >= 8);
    if (bracket) out(world, open);
    uint64_t i = 0;
    while (i < shown) {
        if (boundary(i)) {
            uint64_t left = shown - i;
            if (bracket && left >= 8) {
                out(world, close);
                bracket = false;
            }
            out(world, ".");
            ++column;
            if (left >= 8) {
                unsigned octet = 0;
                for (int k = 0; k < 8; ++k) octet = (octet << 1) | unsigned(padding ? 0 : bit_at(run, i + k));
                vyrPrint(world, "%.2X", octet);
                column += 2;
                i += 8;
                if (column - origin > 77 && i < shown) wrap();
                continue;
            }
            if (!bracket && i >= 8) {
                out(world, open);
                bracket = true;
            }
        }
        out(world, padding || bit_at(run, i) == 0 ? "0" : "1");
        ++column;
        ++i;
    }
    if (cut) out(world, "...");
    if (bracket) out(world, close);
    if (own_line) {
        out(world, "\n");
        indent(world, depth);
    }
}

namespace {

void print_run(VyrGlobal* world, const TraceRecord* r, uint32_t index) {
    const TraceBitRun& run = r->runs[index];
    if (!(r->kind == TR_BITS && index == 0)) out(world, "\n");
    uint32_t blanks = 2 * uint32_t(r->depth) + 2;
    if (r->depth == 0 && (run.run_kind == RUN_TRAILING_BITS || run.run_kind == RUN_PDU_PADDING)) blanks = 0;
    for (uint32_t i = 0; i < blanks; ++i) out(world, " ");
    const char* name = trace_run_kind_name(run.run_kind);
    uint32_t start;
    if (name) {
        vyrPrint(world, "--%s: ", name);
        start = blanks + 4 + uint32_t(std::strlen(name));
    } else {
        out(world, "--unrecognized content: ");
        start = blanks + 26;
    }
    trace_print_bits(world, r, run, start, r->depth);
    if (run.description && run.description->text) out(world, run.description->text);
}

} // namespace

void per_trace_print_text(VyrGlobal* world, TraceRecord* record) {
    TracerState* state = trace_state(world);
    TracePrintState& p = *state->print;
    uint8_t kind = record->kind;
    if (p.hook_form) {
        if ((kind >= TR_ADDITION_BEGIN && kind <= TR_PDU_END) || kind == TR_TIME_BEGIN) return;
        if (kind == TR_TOTAL_LENGTH) {
            if (p.offset && !p.print_nothing) vyrPrint(world, "--TOTAL LENGTH: %u,0\n", unsigned(record->bit_length));
            return;
        }
    }
    if (kind == TR_CONTAINED_BEGIN) p.containing_due = 1;
    bool truncated = p.truncated && !p.no_truncation_notes;
    if (!truncated && kind != TR_CHOICE_END && kind != TR_CONSTRUCTED_END) p.line_closed = 0;
    if (kind == TR_BITS && record->run_count == 0) return;
    if (kind == TR_BITS && p.values_only) {
        trace_record_free_runs(world, record);
        return;
    }

    TraceRecord copy{};
    bool suppressed = trace_record_take(world, record, &copy);
    auto release = [&]() {
        const char* text = copy.value_text;
        bool owned = copy.value_text_owned;
        trace_record_free(world, &copy);
        if (owned && record->value_text == text) {
            record->value_text = nullptr;
            record->value_text_owned = 0;
        }
    };
    if (suppressed || (truncated && p.stop_after_truncation && kind != TR_TRUNCATED && kind != TR_SKIPPED)) {
        release();
        return;
    }
    if (kind == TR_TRUNCATED) {
        if (!p.print_nothing) {
            if (!p.values_only)
                p.separator_due = 1;
            else if (!p.line_closed)
                out(world, "\n");
            indent(world, p.depth);
            vyrPrint(world, "--%sthe rest of elements are not decoded due to VYR.Truncate\n",
                     p.values_only || p.stop_after_truncation ? "" : ", ");
        }
        release();
        return;
    }
    if (kind == TR_SKIPPED) {
        if (!p.print_nothing) {
            indent(world, p.depth);
            vyrPrint(world, "--skipped %u elements\n", unsigned(copy.bit_length));
            if (p.values_only) p.line_closed = 1;
        }
        release();
        return;
    }
    if ((truncated && p.values_only) || p.print_nothing) {
        release();
        return;
    }
    // the elements after a truncation note are listed as comments, and so are the lines that
    // describe a TIME value's encoding
    const char* P = truncated ? "--" : "";
    const char* PL = truncated || copy.line_kind ? "--" : "";
    if (kind >= TR_ADDITION_BEGIN && kind <= TR_PDU_END) {
        release();
        return;
    }
    if (kind == TR_CONTAINED_BEGIN || kind == TR_CONTAINED_END) {
        release();
        return;
    }
    if (kind == TR_TOTAL_LENGTH) {
        if (p.offset) vyrPrint(world, "--TOTAL LENGTH: %u,0\n", unsigned(copy.bit_length));
        release();
        return;
    }
    if ((kind == TR_CHOICE_END || kind == TR_CONSTRUCTED_END) && p.no_braces && kind == TR_CONSTRUCTED_END) {
        p.depth = copy.depth;
        release();
        return;
    }

    bool is_open = opening(kind);
    bool pdu_value = copy.depth == 0 && !copy.identifier;
    bool compact_layout = compact(p);

    if (kind == TR_FIELD) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < copy.run_count; ++i) sum += copy.runs[i].bit_count;
        copy.bit_length = sum;
    }
    // The PDU header.
    if (is_open && pdu_value && kind != TR_BITS) {
        const char* name = copy.type_name ? copy.type_name : "";
        vyrPrint(world, copy.line_kind ? "--value %s ::= " : "value %s ::= ", name);
    }
    if (!compact_layout && kind != TR_CHOICE_END && kind != TR_BITS && !(kind == TR_CONSTRUCTED_END && p.no_braces))
        indent(world, copy.depth);
    // Separators.
    if (is_open && copy.depth > 0) {
        if (copy.depth == p.depth && !p.separator_due) {
            vyrPrint(world, "%s,", PL);
            if (!compact_layout && !(p.no_braces && kind == TR_CONSTRUCTED_BEGIN && !copy.identifier)) {
                out(world, "\n");
                if (!p.separate_lines) indent(world, copy.depth);
            }
        }
        if (p.separate_lines) {
            out(world, "\n");
            indent(world, copy.depth);
        }
    }
    if (compact_layout && !(is_open && copy.depth == 0)) {
        if (!(kind == TR_CHOICE_END && copy.is_last)) {
            if (!(p.values_only && p.line_closed)) out(world, "\n");
            p.line_closed = 0;
            indent(world, copy.depth);
        }
    }
    if (kind == TR_GROUP_BEGIN || kind == TR_GROUP_END) {
        out(world, kind == TR_GROUP_BEGIN ? "--[[" : "--]]");
        if (kind == TR_GROUP_END) p.depth = copy.depth;
        if (!compact_layout || copy.depth == 0) out(world, "\n");
        release();
        return;
    }
    if (is_open) {
        p.separator_due = 0;
        if (copy.depth == 0) p.colon_due = 0;
    }
    switch (kind) {
    case TR_CONSTRUCTED_BEGIN:
        if (pdu_value) {
            if (!p.no_braces) out(world, copy.line_kind ? "\n--{" : "\n{");
        } else {
            if (copy.identifier) {
                vyrPrint(world, "%s%s%s", copy.line_kind ? "--" : "", copy.identifier, p.colon_due ? " :" : "");
                if (!p.no_braces) {
                    out(world, "\n");
                    indent(world, copy.depth);
                }
                p.colon_due = 0;
            }
            if (!p.no_braces) vyrPrint(world, "%s", copy.line_kind ? "--{" : (truncated ? "--{" : "{"));
        }
        p.depth = copy.depth;
        break;
    case TR_CHOICE_BEGIN: {
        bool colon = p.colon_due != 0;
        if (!pdu_value) {
            if (copy.identifier) vyrPrint(world, "%s%s", PL, copy.identifier);
            if (colon)
                out(world, " :");
            else if (!copy.line_kind)
                out(world, " --choice value:");
        }
        p.depth = copy.depth;
        p.colon_due = 1;
        break;
    }
    case TR_TIME_BEGIN:
        // the description lines of the TIME value follow
        if (copy.identifier) vyrPrint(world, "%s%s", P, copy.identifier);
        if (p.colon_due) {
            out(world, " :");
            p.colon_due = 0;
        }
        p.separator_due = 1;
        p.depth = copy.depth;
        break;
    case TR_TIME_END:
        // the value's own text, on a line of its own after its description
        if (copy.value_text) vyrPrint(world, "%s%s", truncated ? "--" : " ", copy.value_text);
        p.depth = copy.depth;
        if (!copy.is_last && !compact_layout) {
            out(world, ",");
            p.separator_due = 1;
        }
        break;
    case TR_FIELD:
        if (copy.identifier) vyrPrint(world, "%s%s", PL, copy.identifier);
        if (p.containing_due) {
            if (!copy.value_text) vyrPrint(world, "%sCONTAINING", copy.identifier ? " " : "");
            p.containing_due = 0;
        }
        if (p.colon_due) {
            out(world, " :");
            p.colon_due = 0;
        }
        if (copy.value_text) vyrPrint(world, "%s%s", truncated && !copy.identifier ? "--" : " ", copy.value_text);
        p.depth = copy.depth;
        if (!copy.is_last && !compact_layout) {
            out(world, ",");
            p.separator_due = 1;
        }
        break;
    case TR_CONSTRUCTED_END:
        if (!p.no_braces) {
            if (copy.line_kind)
                out(world, copy.depth == 1 && !copy.identifier ? "\n--}" : "--}");
            else
                vyrPrint(world, "%s}", P);
        }
        if (!copy.is_last && !compact_layout) {
            out(world, ",");
            p.separator_due = 1;
        }
        p.depth = copy.depth;
        break;
    case TR_CHOICE_END:
        p.depth = copy.depth;
        if (compact_layout && copy.depth == 0) out(world, "\n");
        release();
        return;
    default:
        break;
    }
    if (is_open) {
        detail(world, copy.depth, p.type_info, "TYPE INFORMATION: ", copy.note ? copy.note->type_info.text : nullptr);
        detail(world, copy.depth, p.full_name, "FULL NAME: ", copy.full_name);
        detail(world, copy.depth, p.level_number, "LEVEL NUMBER: ", copy.level_number);
        if (kind == TR_FIELD || kind == TR_CHOICE_BEGIN || kind == TR_CONSTRUCTED_BEGIN) print_offset(world, &copy, kind);
    }
    if (!p.values_only &&
        (kind == TR_FIELD || kind == TR_CHOICE_BEGIN || kind == TR_CONSTRUCTED_BEGIN || kind == TR_BITS ||
         kind == TR_TIME_BEGIN || kind == TR_TIME_END))
        for (uint32_t i = 0; i < copy.run_count; ++i) print_run(world, &copy, i);
    bool line_end = true;
    if (compact_layout) line_end = copy.depth == 0 && (!is_open || copy.identifier || kind == TR_FIELD);
    if (line_end) {
        out(world, "\n");
        if (p.values_only) p.line_closed = 1;
    }
    release();
}
