// The trace printers: one per family of encoding rules, each turning a finished trace record
// into its output lines (BER: tags and lengths; PER: counts, lengths in bytes and bits and
// indexes; XER, E-XER and OER: lengths in bytes; JSON: lengths and indexes), and the dispatch
// of a record to the printer of the world's rules.
#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/trace.h"

namespace {

constexpr int32_t ROW_TRACE_NOT_LINKED = 62;

// The word of a tag's class as the lines show it (none for context-specific tags).
const char* class_word(uint16_t tag) {
    static const char* const words[4] = {"UNIVERSAL ", "APPLICATION ", "", "PRIVATE "};
    return words[tag >> 14];
}

// Prints the indentation of a level, the identifier or the component number. Returns true
// when an identifier or a number was shown.
bool print_lead(VyrGlobal* world, const trace_record* r, int* last) {
    if (r->level != 0)
        *last = trace_output_write(world, "%*s", r->level * 2, "");
    if (r->identifier) {
        *last = trace_output_write(world, "%s ", r->identifier);
        return true;
    }
    if (r->componentNumber != 0 && !r->numberHidden) {
        *last = trace_output_write(world, "#%d ", r->componentNumber);
        return true;
    }
    return false;
}

// Prints the type name and the kind name when present; true when a kind name was shown.
bool print_names(VyrGlobal* world, const trace_record* r, int* last) {
    if (r->typeName)
        *last = trace_output_write(world, "%s ", r->typeName);
    if (r->kindName) {
        *last = trace_output_write(world, "%s", r->kindName);
        return true;
    }
    return false;
}

// The value text as printed: the stored spellings of the REAL special values become the
// printed ones.
const char* shown_value(const char* text) {
    if (std::strcmp(text, "PLUS_INFINITY") == 0)
        return "PLUS-INFINITY";
    if (std::strcmp(text, "MINUS_INFINITY") == 0)
        return "MINUS-INFINITY";
    if (std::strcmp(text, "NOT_A_NUMBER") == 0)
        return "NOT-A-NUMBER";
    return text;
}

// Prints the value line (when there is a text) and the line end.
int print_value_line(VyrGlobal* world, const trace_record* r, int width) {
    const char* text = trace_text(const_cast<trace_record*>(r));
    if (text[0] == '\0')
        return trace_output_write(world, "\n");
    trace_output_write(world, "\n%*s%s", width, "", shown_value(text));
    return trace_output_write(world, "\n");
}

// Prints a pair's length, or "indef" for the indefinite form.
void print_length(VyrGlobal* world, const trace_pair& pair, int* last) {
    if (pair.flags & TRACE_DEFINITE)
        *last = trace_output_write(world, "%d", pair.length);
    else
        *last = trace_output_write(world, "indef");
}

// Prints " [not encoded]" for an item that is not in the encoding, or the failure text for an
// item on which the codec failed (JSON: " [index = ???]" or " [length = ???]"). True when
// neither applies and the item's own part is to follow.
bool print_item_state(VyrGlobal* world, const trace_record* r, bool json) {
    if (r->itemKind == TI_NOT_ENCODED) {
        if (r->value != TRACE_FAILED)
            trace_output_write(world, " [not encoded]");
        return false;
    }
    if (r->value != TRACE_FAILED)
        return true;
    if (json)
        trace_output_write(world, " [%s = ???]", r->itemKind == TI_INDEX ? "index" : "length");
    else
        trace_output_write(world, " [encode/decode error]");
    return false;
}

} // namespace

int trace_print_record(VyrGlobal* world, const trace_record* record) {
    if (!record || record->kind < 0)
        return 0;
    switch (record->kind) {
    case TRACE_EOC: {
        int last = 0;
        const auto* levels = static_cast<const int32_t*>(record->pairs);
        for (int32_t i = 0; levels && i < record->pairCount; ++i)
            last = trace_output_write(world, "%*s\n", levels[i] * 2 + 3, "EOC");
        return last;
    }
    case TRACE_FIELD:
    case TRACE_SKIPPED_FIELD: {
        int32_t slot = -1;
        switch (world->encodingRules) {
        case VYR_BER: case VYR_DER: case VYR_CER: slot = TRACE_SLOT_BER; break;
        case VYR_PER_ALIGNED: case VYR_PER_UNALIGNED: slot = TRACE_SLOT_PER; break;
        case VYR_XER: case VYR_CXER: slot = TRACE_SLOT_XER; break;
        case VYR_EXER: slot = TRACE_SLOT_EXER; break;
        case VYR_OER: case VYR_COER: slot = TRACE_SLOT_OER; break;
        case VYR_JSON: slot = TRACE_SLOT_JSON; break;
        default: break;
        }
        if (slot < 0 || !trace_printer_slots[slot]) {
            raise_error(world, ROW_TRACE_NOT_LINKED, nullptr);
            return 0;
        }
        return trace_printer_slots[slot](world, record);
    }
    case TRACE_TEXT:
        return trace_output_write(world, "%s", trace_text(const_cast<trace_record*>(record)));
    default:
        return 0;
    }
}

int ber_trace_print(VyrGlobal* world, const trace_record* r) {
    int last = 0;
    const int32_t n = r->pairCount;
    const int32_t final_pair = n > 0 ? n - 1 : 0;
    const auto* pairs = static_cast<const trace_pair*>(r->pairs);
    bool numbered = print_lead(world, r, &last);
    if (n >= 2 && pairs) {
        if (numbered)
            last = trace_output_write(world, ": ");
        for (int32_t i = 0; i <= n - 2; ++i) {
            const trace_pair& pair = pairs[i];
            if (i == n - 2 && r->implicit)
                last = trace_output_write(world, "tag = [%s%d] IMPLICIT %s; length = ", class_word(pair.tag),
                                          pair.tag & 0x3FFF, (r->flags & 1) ? "primitive" : "constructed");
            else
                last = trace_output_write(world, "tag = [%s%d] constructed; length = ", class_word(pair.tag),
                                          pair.tag & 0x3FFF);
            print_length(world, pair, &last);
            last = trace_output_write(world, "\n%*s", (r->level + i + 1) * 2, "");
        }
    }
    bool kind_shown = print_names(world, r, &last);
    if (n != 0 && pairs && pairs[final_pair].tag != 0) {
        const trace_pair& pair = pairs[final_pair];
        if (kind_shown || numbered)
            last = trace_output_write(world, ": ");
        last = trace_output_write(world, "tag = [%s%d] %s; length = ", class_word(pair.tag), pair.tag & 0x3FFF,
                                  (r->flags & 1) ? "primitive" : "constructed");
        print_length(world, pair, &last);
    }
    last = print_value_line(world, r, (r->level + final_pair) * 2 + 2);
    return last;
}

int per_trace_print(VyrGlobal* world, const trace_record* r) {
    if (r->itemKind == TI_TOTAL_LENGTH)
        return trace_output_write(world, "Total encoded length = %d.%d\n", r->value / 8, r->value % 8);
    int last = 0;
    print_lead(world, r, &last);
    print_names(world, r, &last);
    if (r->kind != TRACE_SKIPPED_FIELD && print_item_state(world, r, false)) {
        switch (r->itemKind) {
        case TI_FIELD_COUNT:
            trace_output_write(world, (r->flags & 1) ? " [fieldcount (not encoded) = %d]"
                                                     : " [root fieldcount (not encoded) = %d]",
                               r->value);
            break;
        case TI_COUNT:
        case TI_LENGTH:
            trace_output_write(world, r->itemKind == TI_COUNT ? " [count " : " [length ");
            if (!r->encoded)
                trace_output_write(world, "(not encoded) ");
            if (r->itemKind == TI_COUNT)
                trace_output_write(world, "= %d", r->value);
            else
                trace_output_write(world, "= %d.%d", r->value / 8, r->value % 8);
            if (r->fragment != TRACE_NO_FRAGMENT)
                trace_output_write(world, " fragment = %d]", r->fragment);
            else
                trace_output_write(world, "]");
            break;
        case TI_INDEX:
            trace_output_write(world, " [index = %d]", r->value);
            break;
        default:
            break;
        }
    }
    return print_value_line(world, r, r->level * 2 + 2);
}

namespace {

// The lines of the XER, E-XER and OER printer and, with `json`, of the JSON printer, which
// shows a failed item as " [index = ???]" or " [length = ???]" and nothing for items that are
// not encoded or formatted by the user.
int byte_length_print(VyrGlobal* world, const trace_record* r, bool json) {
    if (r->itemKind == TI_TOTAL_LENGTH)
        return trace_output_write(world, "Total encoded length = %d\n", r->value);
    int last = 0;
    print_lead(world, r, &last);
    if (r->itemKind != TI_ENCODED_LENGTH)
        print_names(world, r, &last);
    const bool silent = json && (r->itemKind == TI_NOT_ENCODED || r->itemKind == TI_USER_FORMATTED);
    if (r->kind != TRACE_SKIPPED_FIELD && !silent && print_item_state(world, r, json)) {
        switch (r->itemKind) {
        case TI_LENGTH:
            trace_output_write(world, " [length = %d]", r->value);
            break;
        case TI_ENCODED_LENGTH:
            trace_output_write(world, "encoded [length = %d]", r->value);
            break;
        case TI_USER_FORMATTED:
            trace_output_write(world, " [user formatted, length = %d]", r->value);
            break;
        case TI_INDEX:
            trace_output_write(world, " [index = %d]", r->value);
            break;
        default:
            break;
        }
    }
    return print_value_line(world, r, r->level * 2 + 2);
}

} // namespace

int xer_oer_trace_print(VyrGlobal* world, const trace_record* r) { return byte_length_print(world, r, false); }

int json_trace_print(VyrGlobal* world, const trace_record* r) { return byte_length_print(world, r, true); }
