// Constraint notation of the type notation text: the value range of an INTEGER, the SIZE
// range of strings and lists, the permitted alphabet of character strings and the SETTINGS
// text of a TIME type, all as the type's bounds and constraint readers report them.
#include <cinttypes>
#include <string>
#include <vector>

#include "runtime/core/world_options.h"
#include "runtime/notation/type_notation.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/type_queries.h"

namespace {

// Whether the constraint list at `index` carries an extension marker: a root-and-extension
// entry in it, in a nested list or SIZE list it names (a few levels deep).
bool list_extensible(const control_table* table, uint32_t index, int depth) {
    // The longest run of entries read.
    constexpr uint32_t MAX_RUN = 256;
    if (depth > 4)
        return false;
    const ct_constraint_entry* e = &table->constraint_table[index];
    for (uint32_t n = 0; n < MAX_RUN; ++n, ++e) {
        if (e->ckind == CK_EXTENSIBLE)
            return true;
        if ((e->ckind == CK_SIZE || e->ckind == CK_NESTED_SET) && list_extensible(table, uint32_t(e->value), depth + 1))
            return true;
        if (e->link == CL_LAST || e->ckind == CK_NESTED_SET)
            return false;
    }
    return false;
}

// Whether the type's constraints carry an extension marker: an extensible type flag, or a
// root-and-extension entry reached from its constraint run.
bool constraint_extensible(VyrGlobal* world, const ct_type_entry* type) {
    if (type->type_flags & TF_EXTENSIBLE)
        return true;
    const control_table* table = world->controlTable;
    return table->constraint_table && (type->type_flags & TF_CONSTRAINT_RUN) &&
           list_extensible(table, type->constraint_index, 0);
}

// Prints one INTEGER bound: "MIN" or "MAX" for a bound that the constraints leave open or
// one at the end of the range of a 2- or 4-byte C type, else the number.
void print_integer_bound(VyrGlobal* world, const ct_type_entry* type, bool upper) {
    // The readers write nothing for a constrained type whose constraints give no such bound.
    constexpr uint32_t NOTHING_WRITTEN = 0xFFFFFFFFu;
    ia_bound bound;
    bound.is_unsigned = NOTHING_WRITTEN;
    if (upper)
        vyrIaGetIntegerUpperBound(world, type, &bound);
    else
        vyrIaGetIntegerLowerBound(world, type, &bound);
    bool open = bound.is_unsigned == NOTHING_WRITTEN;
    uint32_t width = type->c_size;
    if (!open && (width == 2 || width == 4)) {
        if (bound.is_unsigned) {
            uint64_t largest = width == 2 ? 0xFFFFu : 0xFFFFFFFFu;
            open = upper && uint64_t(bound.value) == largest;
        } else {
            int64_t most_negative = width == 2 ? INT16_MIN : INT32_MIN;
            int64_t largest = width == 2 ? INT16_MAX : INT32_MAX;
            open = upper ? bound.value == largest : bound.value == most_negative;
        }
    }
    if (open)
        vyrPrint(world, "%s", upper ? "MAX" : "MIN");
    else if (bound.is_unsigned)
        vyrPrint(world, "%" PRIu64, uint64_t(bound.value));
    else
        vyrPrint(world, "%" PRId64, bound.value);
}

// The character strings whose characters take more than one octet.
bool wide_string(const ct_type_entry* type, uint32_t code) {
    return code == IA_BMP_STRING || code == IA_UNIVERSAL_STRING || code == IA_UTF8_STRING ||
           type->kind == K_BMP_STRING || type->kind == K_UNIVERSAL_STRING;
}

// One item of the permitted alphabet: a character or a range.
struct alphabet_item {
    uint32_t first;
    uint32_t last;
    bool range;
};

// The items of a code list: runs of four or more consecutive codes and "first . . last"
// groups become ranges.
std::vector<alphabet_item> alphabet_items(const std::vector<uint32_t>& codes) {
    std::vector<alphabet_item> items;
    size_t i = 0;
    while (i < codes.size()) {
        // Distinct ascending codes never hold two full stops in a row: that is a range's mark.
        if (i + 3 < codes.size() && codes[i + 1] == '.' && codes[i + 2] == '.' && codes[i + 3] > codes[i]) {
            items.push_back({codes[i], codes[i + 3], true});
            i += 4;
            continue;
        }
        size_t run = 1;
        while (i + run < codes.size() && codes[i + run] == codes[i] + run)
            ++run;
        if (run >= 4) {
            items.push_back({codes[i], codes[i + run - 1], true});
            i += run;
        } else {
            items.push_back({codes[i], codes[i], false});
            ++i;
        }
    }
    return items;
}

// Appends the braced form of a code: "{h,l}" for one-octet strings, "{a,b,c,d}" otherwise.
void append_braced(std::string& text, uint32_t code, bool wide) {
    if (wide)
        text += "{" + std::to_string((code >> 24) & 0xFF) + "," + std::to_string((code >> 16) & 0xFF) + "," +
                std::to_string((code >> 8) & 0xFF) + "," + std::to_string(code & 0xFF) + "}";
    else
        text += "{" + std::to_string((code >> 4) & 0xF) + "," + std::to_string(code & 0xF) + "}";
}

// Appends one character code: the octet itself for one-octet strings, else its UTF-8 octets.
void append_character(std::string& text, uint32_t code, bool wide) {
    if (!wide) {
        text += char(code);
        return;
    }
    unsigned char octets[8];
    unsigned char* end = octets;
    utf8_encode(&end, code);
    text.append(reinterpret_cast<const char*>(octets), size_t(end - octets));
}

// The " (FROM(...))" text of a code list.
std::string alphabet_text(const std::vector<uint32_t>& codes, bool wide) {
    enum { start, open, closed } state = start;
    auto printable = [wide](uint32_t code) {
        return (code >= 0x20 && code <= 0x7E) || (!wide && code >= 0x20 && code != 0x7F && code <= 0xFF);
    };
    std::string text = " (FROM(";
    for (const alphabet_item& item : alphabet_items(codes)) {
        if (printable(item.first) && printable(item.last)) {
            if (!item.range) {
                if (state == start)
                    text += '"';
                else if (state == closed)
                    text += " | \"";
                append_character(text, item.first, wide);
                state = open;
                continue;
            }
            text += state == open ? "\" | \"" : state == closed ? " | \"" : "\"";
            append_character(text, item.first, wide);
            text += "\"..\"";
            append_character(text, item.last, wide);
            text += '"';
        } else {
            if (state == open)
                text += "\" | ";
            else if (state == closed)
                text += " | ";
            append_braced(text, item.first, wide);
            if (item.range) {
                text += "..";
                append_braced(text, item.last, wide);
            }
        }
        state = closed;
    }
    text += state == open ? "\"))" : "))";
    return text;
}

// The TIME property words that the SETTINGS text reads.
struct time_settings {
    uint32_t date;
    uint32_t time;
    uint32_t interval;
    uint32_t year_digits;
    uint32_t fraction_digits;
    uint32_t recurrence;
};

// One "(SETTINGS "...")" alternative; `first` chooses the year kind of two alternatives.
std::string settings_alternative(const time_settings& s, bool first) {
    bool interval = (s.interval & 0x70000) != 0;
    bool recurring = (s.interval & 0x180000) != 0;
    std::string text = "(SETTINGS \"Basic=";
    if (interval)
        text += recurring ? "Rec-Interval" : "Interval";
    else if (s.date)
        text += s.time ? "Date-Time" : "Date";
    else
        text += "Time";
    if (interval) {
        if (s.interval & 0x100000)
            text += " Recurrence=Unlimited";
        else if (recurring)
            text += " Recurrence=R" + std::to_string(s.recurrence);
        bool start_point = s.interval & 0x20000, end_point = s.interval & 0x40000;
        text += " Interval-type=";
        text += start_point ? "S" : "D";
        text += end_point ? "E" : (start_point && (s.interval & 0x10000)) ? "D" : "";
        if (start_point || end_point) {
            text += " SE-point=";
            text += s.date ? "Date" : "Time";
            if (s.date && s.time)
                text += "-Time";
        }
    }
    if (s.date) {
        text += " Date=";
        text += (s.date & 1) ? "C" : "Y";
        text += (s.date & 4) ? "M" : (s.date & 8) ? "W" : (s.date & 16) ? "D" : "";
        if ((s.date & 16) && (s.date & (4 | 8)))
            text += "D";
        text += " Year=";
        bool negative = false;
        if (s.date & 32) {
            text += first ? "Basic" : "Proleptic";
        } else if (s.date & 64) {
            text += "Proleptic";
        } else if ((s.date & 128) && first) {
            text += "Negative";
            negative = true;
        } else {
            text += "L";
        }
        if (s.year_digits && !negative)
            text += std::to_string(s.year_digits);
    }
    if (s.time) {
        text += " Time=H";
        text += (s.time & 0x800) ? "M" : "";
        text += (s.time & 0x1000) ? "S" : "";
        if (s.fraction_digits)
            text += "F" + std::to_string(s.fraction_digits);
        text += " Local-or-UTC=";
        text += (s.time & 0x4000) ? "Z" : (s.time & 0x8000) ? "LD" : "L";
    }
    return text + "\")";
}

// The SETTINGS text of a TIME type: one alternative, or two between parentheses.
std::string settings_text(VyrGlobal* world, const ct_type_entry* type) {
    time_settings s{};
    s.date = time_date_settings(world, type, &s.year_digits);
    s.time = time_time_settings(world, type, &s.fraction_digits);
    s.interval = time_interval_settings(world, type, &s.recurrence);
    bool two = ((s.date & 32) && (s.date & 64)) || ((s.date & 0x100) && (s.date & 128));
    if (!two)
        return " " + settings_alternative(s, true);
    return " (" + settings_alternative(s, true) + " | " + settings_alternative(s, false) + ")";
}

} // namespace

void print_constraint_notation(VyrGlobal* world, const ct_type_entry* type) {
    if (!world || !world->controlTable || !type || !iaapi_has_constraints(world, type))
        return;
    uint32_t code = vyrIaGetAsn1Type(world, type);
    if (code == IA_INTEGER) {
        vyrPrint(world, " (");
        print_integer_bound(world, type, false);
        vyrPrint(world, "..");
        print_integer_bound(world, type, true);
        vyrPrint(world, "%s", constraint_extensible(world, type) ? ", ...)" : ")");
        return;
    }
    if (code == IA_TIME) {
        if (type->kind == K_TIME && (type->count & 0xFFFF) != 0)
            vyrPrint(world, "%s", settings_text(world, type).c_str());
        return;
    }
    if (vyrIaHasLowerBound(world, type)) {
        uint32_t lower = vyrIaGetLowerBound(world, type);
        uint32_t upper = vyrIaHasUpperBound(world, type) ? vyrIaGetUpperBound(world, type) : IA_NO_SIZE_BOUND;
        vyrPrint(world, " (SIZE(%u", lower);
        if (upper == IA_NO_SIZE_BOUND)
            vyrPrint(world, "..MAX");
        else if (upper != lower)
            vyrPrint(world, "..%u", upper);
        vyrPrint(world, "%s", constraint_extensible(world, type) ? ", ...))" : "))");
    }
    std::vector<uint32_t> codes;
    if (permitted_alphabet_codes(world, type, &codes))
        vyrPrint(world, "%s", alphabet_text(codes, wide_string(type, code)).c_str());
}
