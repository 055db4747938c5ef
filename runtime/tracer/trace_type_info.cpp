// The type information text of a traced value: the built-in name of its type, its PER-visible
// constraint, the names of an enumeration, the component's DEFAULT value and whether it is
// OPTIONAL ("INTEGER (0..255) OPTIONAL", "ENUMERATED {a,b,...,c}", "BOOLEAN DEFAULT TRUE").
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/constraints/check_compare.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/huge_integer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/values_match.h"
#include "runtime/notation/simple_value_text.h"
#include "runtime/tracer/trace_ops.h"
#include "runtime/tracer/trace_string_ops.h"
#include "runtime/values/value_representation.h"

namespace {

void append_number(VyrGlobal* world, TraceText* text, uint64_t v, bool is_signed) {
    trace_text_number(world, text, v, is_signed);
}

// " (lower..upper)" of a value range, ",...)" when extensible.
void range_part(VyrGlobal* world, TraceText* text, const ct_type_entry* type, bool is_signed_bounds,
                bool print_signed) {
    uint64_t lower = 0, upper = 0;
    int answer;
    if (is_signed_bounds) {
        int64_t lo = 0, hi = 0;
        answer = per_constraint_bounds_signed(world, type->constraint_index, &lo, &hi, type->aux_word);
        lower = uint64_t(lo);
        upper = uint64_t(hi);
    } else {
        answer = per_constraint_bounds(world, type->constraint_index, &lower, &upper, type->aux_word);
    }
    if (answer == PER_BOUNDS_NONE) return;
    trace_text_append(world, text, " (");
    append_number(world, text, lower, print_signed);
    if (upper != lower) {
        trace_text_append(world, text, "..");
        append_number(world, text, upper, print_signed);
    }
    trace_text_append(world, text, per_integer_extensible(world, type) ? ",...)" : ")");
}

// The enumeration's names: " {a,b,...,c}".
void enumeration_part(VyrGlobal* world, TraceText* text, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (!table || !(table->flags & CT_NAMES_PRESENT) || !table->aux_table || type->first_index == 0) return;
    const ct_aux_word* block = table->aux_table + type->first_index;
    uint32_t roots = uint32_t(block[0] & 0xFFFF);
    if (roots == 0) return;
    trace_text_append(world, text, " {");
    bool any = false;
    for (uint32_t i = 0; i < roots; ++i) {
        const char* name = reinterpret_cast<const char*>(block[2 + i]);
        if (!name) continue;
        if (any) trace_text_append(world, text, ",");
        trace_text_append(world, text, name);
        any = true;
    }
    if (type->type_flags & TF_EXTENSIBLE) {
        if (any) trace_text_append(world, text, ",");
        trace_text_append(world, text, "...");
        uint32_t stored = uint32_t(block[2 + roots]);
        for (uint32_t i = 0; i < stored; ++i) {
            const char* name = reinterpret_cast<const char*>(block[4 + roots + i]);
            // the stand-in of unknown values is no enumerator of the type
            if (!name || std::strncmp(name, "vyr-unknown-enumerator", 22) == 0) continue;
            trace_text_append(world, text, ",");
            trace_text_append(world, text, name);
        }
    }
    trace_text_append(world, text, "}");
}

// " -<HUGE>-" and the range of a huge INTEGER, the bounds in full.
void huge_part(VyrGlobal* world, TraceText* text, const ct_type_entry* type) {
    trace_text_append(world, text, " -<HUGE>-");
    if (!(type->type_flags & TF_BOUND_ENTRY)) return;
    bool is_unsigned = type->upper_bound == 0;
    uint32_t lower_length = 0, upper_length = 0;
    const unsigned char* lower = nullptr;
    const unsigned char* upper = nullptr;
    ctl_integer_bounds(world, type, &lower_length, &lower, &upper_length, &upper);
    if (!lower) return;
    trace_text_append(world, text, " (");
    char* digits = per_trace_huge_decimal(world, lower_length, lower, is_unsigned);
    trace_text_append(world, text, digits);
    per_trace_free(world, digits);
    bool same = upper && upper_length == lower_length && std::memcmp(upper, lower, lower_length) == 0;
    if (!same) {
        trace_text_append(world, text, "..");
        if (upper) {
            digits = per_trace_huge_decimal(world, upper_length, upper, is_unsigned);
            trace_text_append(world, text, digits);
            per_trace_free(world, digits);
        } else {
            trace_text_append(world, text, "MAX");
        }
    }
    trace_text_append(world, text, per_integer_extensible(world, type) ? ",...)" : ")");
}

// " DEFAULT " and the default value of the simple kinds.
void default_part(VyrGlobal* world, TraceText* text, const ct_type_entry* type, const ct_field_entry* field) {
    const void* value = field_default_value(world, field);
    static const unsigned char zeros[16] = {};
    if (!value) value = zeros;
    auto* p = static_cast<const unsigned char*>(value);
    switch (type->kind) {
    case K_BOOLEAN:
        trace_text_append(world, text, *p ? " DEFAULT TRUE" : " DEFAULT FALSE");
        return;
    case K_INTEGER:
    case K_INTEGER_UNSIGNED:
    case K_ENUMERATED:
    case K_ENUMERATED_UNSIGNED: {
        bool is_unsigned = type->kind == K_INTEGER_UNSIGNED || type->kind == K_ENUMERATED_UNSIGNED;
        int64_t v = is_unsigned ? int64_t(get_uint_sized(p, type->aux_word)) : get_int_sized(p, type->aux_word);
        trace_text_append(world, text, " DEFAULT ");
        if (const char* name = trace_number_name(world, type, v))
            trace_text_append(world, text, name);
        else
            append_number(world, text, uint64_t(v), !is_unsigned);
        return;
    }
    case K_REAL:
    case K_REAL_DECIMAL:
    case K_REAL_MIXED: {
        // The text of the installed REAL text function, the one the REAL fields' value texts
        // come from; the decimal form keeps a pointer to its text. No function, or no text:
        // no DEFAULT part.
        using real_text_fn = char* (*)(VyrGlobal*, const ct_type_entry*, const void*);
        auto shown = world->inner ? reinterpret_cast<real_text_fn>(world->inner->realDisplayText) : nullptr;
        const void* real = type->kind == K_REAL_DECIMAL ? load_pointer(p) : value;
        char* real_text = shown && real ? shown(world, type, real) : nullptr;
        if (!real_text) return;
        trace_text_append(world, text, " DEFAULT ");
        trace_text_append(world, text, real_text);
        vyrFreeMemory(world, real_text);
        return;
    }
    case K_UTC_TIME:
    case K_GENERALIZED_TIME: {
        VyrTimeRecord fields{};
        std::memcpy(&fields, p, std::min<size_t>(sizeof fields, type->c_size));
        char shown[TIME_VALUE_TEXT_SIZE] = {};
        time_record_value_text(&fields, shown, type->kind == K_UTC_TIME);
        trace_text_append(world, text, " DEFAULT \"");
        trace_text_append(world, text, shown);
        trace_text_append(world, text, "\"");
        return;
    }
    case K_HUGE_INTEGER: {
        // Big-endian octets, unsigned when the type's upper-bound word is 0; no octets, no text.
        value_contents contents{};
        if (!read_value_contents(type, p, &contents) || contents.length == 0 || !contents.data) return;
        char* digits = per_trace_huge_decimal(world, uint32_t(contents.length),
                                              contents.data, type->upper_bound == 0);
        if (!digits) return;
        trace_text_append(world, text, " DEFAULT ");
        trace_text_append(world, text, digits);
        per_trace_free(world, digits);
        return;
    }
    default:
        return;
    }
}

} // namespace

void per_trace_size_text(VyrGlobal* world, TraceText* text, uint64_t lower, uint64_t upper, bool extensible,
                         bool alphabet) {
    trace_text_append(world, text, " (SIZE(");
    append_number(world, text, lower, false);
    if (upper != lower) {
        trace_text_append(world, text, "..");
        append_number(world, text, upper, false);
    }
    trace_text_append(world, text, extensible ? ",...)" : ")");
    trace_text_append(world, text, alphabet ? " ^ " : ")");
}

void per_trace_type_info(VyrGlobal* world, const ct_type_entry* type) {
    TracerState* state = trace_state(world);
    TraceRecord* record = state ? state->current : nullptr;
    if (!record || !record->note) return;
    TraceTypeNote* note = record->note;
    TraceText* text = &note->type_info;
    // what the text holds already (" - identified as " after an open type's own line) stays
    size_t start = text->text ? std::strlen(text->text) : 0;
    // A contents-constrained value is described by its string type and the constraint.
    const ct_type_entry* container = nullptr;
    if (type->kind == K_CONTENTS_CONSTRAINED && world->controlTable) {
        const ct_field_entry* string_field = contained_encoded_field(world->controlTable, type);
        if (string_field && string_field->type_index < world->controlTable->type_count) {
            container = type;
            type = &world->controlTable->type_table[string_field->type_index];
        }
    }
    trace_text_append(world, text, type_kind_name(type));
    const ct_field_entry* field = note->field;
    bool is_default = field && (field->field_flags & FF_OPTIONAL) && (field->field_flags & FF_DEFAULT);
    switch (type->kind) {
    case K_INTEGER:
    case K_INTEGER_UNSIGNED:
    case K_ENUMERATED:
    case K_ENUMERATED_UNSIGNED:
        if (type->type_flags & TF_BOUND_ENTRY) {
            bool signed_kind = type->kind == K_INTEGER || type->kind == K_ENUMERATED;
            range_part(world, text, type, type->kind == K_INTEGER, signed_kind);
        }
        if (type->kind == K_ENUMERATED || type->kind == K_ENUMERATED_UNSIGNED) enumeration_part(world, text, type);
        break;
    case K_HUGE_INTEGER:
        huge_part(world, text, type);
        break;
    case K_SET_OF_INLINE: case K_SET_OF_LINKED: case K_SET_OF_POINTER: case K_SET_OF_DLINKED: case K_SET_OF_DLINKED_HEAD:
    case K_SEQUENCE_OF_INLINE: case K_SEQUENCE_OF_LINKED: case K_SEQUENCE_OF_POINTER: case K_SEQUENCE_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED_HEAD:
        if (type->type_flags & TF_BOUND_ENTRY) {
            bool set = type->kind == K_SET_OF_INLINE || type->kind == K_SET_OF_LINKED || type->kind == K_SET_OF_POINTER ||
                       type->kind == K_SET_OF_DLINKED || type->kind == K_SET_OF_DLINKED_HEAD;
            uint64_t lower = 0, upper = 0;
            per_constraint_bounds(world, type->constraint_index, &lower, &upper, 4);
            text->text[start] = '\0';
            trace_text_append(world, text, set ? "SET" : "SEQUENCE");
            bool inline_form = type->kind == K_SET_OF_INLINE || type->kind == K_SEQUENCE_OF_INLINE;
            // the codecs' reading of an extensible SIZE (the one PER encodes by), not the value
            // notation's overload of the same name
            const VyrGlobal* reader = world;
            per_trace_size_text(world, text, lower, upper, !inline_form && size_constraint_extensible(reader, type),
                                false);
            trace_text_append(world, text, " OF");
        }
        is_default = false;
        break;
    default:
        if (trace_string_kind(type->kind) || container) {
            trace_string_type_info(world, text, type, container, is_default ? field : nullptr);
            if (note->optional && !is_default) trace_text_append(world, text, " OPTIONAL");
            return;
        }
        break;
    }
    if (is_default) default_part(world, text, type, field);
    if (note->optional && !is_default) trace_text_append(world, text, " OPTIONAL");
}
