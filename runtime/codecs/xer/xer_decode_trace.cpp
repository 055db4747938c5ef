// The trace lines of the XER and CXER decoder (DEBUGPDU): one line per value, named by its
// component (or element number) and type. A SET, SEQUENCE, CHOICE or list has its line before
// the lines of its parts, which stand one level deeper; every other value has its line when it
// is decoded, with the length of its text and the text itself (a number, TRUE or FALSE, the
// octets or characters of a string, the arcs of an object identifier, a kept encoding).
#include <charconv>
#include <cmath>
#include <cstring>

#include "runtime/codecs/xer/xer_decoder.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/values/value_representation.h"

namespace {

// The kinds whose line comes before the lines of their parts.
bool has_parts(uint32_t kind) {
    switch (kind) {
    case K_SET: case K_SEQUENCE: case K_CHOICE: case K_EMBEDDED_PDV: case K_CHARACTER_STRING:
        return true;
    default:
        return list_form_of(kind) != list_form::none;
    }
}

VyrTraceRecordFields& fields(VyrGlobal* world) {
    return world->inner->traceRecords;
}

// Puts `text` into the current record's text area as the value text (cut to the area when it
// cannot grow), with its length as the item's value.
void put_text(VyrGlobal* world, const char* text, size_t length) {
    VyrTraceRecordFields& f = fields(world);
    f.traceItemValue = int32_t(length);
    trace_text_room(world, length + 1);
    char* area = trace_text(trace_current_record(world));
    f.traceText = area;
    size_t n = length + 1 > f.traceTextCapacity ? f.traceTextCapacity - 1 : length;
    std::memcpy(area, text, n);
    area[n] = '\0';
}

// The text of a binary REAL value of `size` octets.
void real_text(VyrGlobal* world, const unsigned char* at, uint32_t size) {
    double d = 0;
    if (size == sizeof(float)) {
        float f = 0;
        std::memcpy(&f, at, sizeof f);
        d = f;
    } else {
        std::memcpy(&d, at, sizeof d);
    }
    if (std::isnan(d))
        return put_text(world, "NOT-A-NUMBER", 12);
    if (std::isinf(d))
        return d > 0 ? put_text(world, "PLUS-INFINITY", 13) : put_text(world, "MINUS-INFINITY", 14);
    if (d == 0)
        return std::signbit(d) ? put_text(world, "-0", 2) : put_text(world, "0", 1);
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, d).ptr;
    put_text(world, text, size_t(end - text));
}

// The value text of a simple value whose form is at `form`.
void value_text(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    VyrTraceRecordFields& f = fields(world);
    char number[24];
    switch (type->kind) {
    case K_INTEGER: case K_ENUMERATED: {
        auto end = std::to_chars(number, number + sizeof number, get_int_sized(form, type->c_size)).ptr;
        return put_text(world, number, size_t(end - number));
    }
    case K_INTEGER_UNSIGNED: case K_ENUMERATED_UNSIGNED: {
        auto end = std::to_chars(number, number + sizeof number, get_uint_sized(form, type->c_size)).ptr;
        return put_text(world, number, size_t(end - number));
    }
    case K_BOOLEAN:
        return form[0] ? put_text(world, "TRUE", 4) : put_text(world, "FALSE", 5);
    case K_NULL:
        return put_text(world, "NULL", 4);
    case K_REAL:
        return real_text(world, form, type->c_size);
    case K_OID_ARCS: case K_OID_ARCS_POINTER: {
        uint64_t n = oid_arc_count(type, form);
        const unsigned char* arcs = type->kind == K_OID_ARCS
                                        ? form + type->optional_count
                                        : static_cast<const unsigned char*>(load_pointer(form + type->optional_count));
        uint32_t stride = type->count != 0 ? type->count : type->aux_word;
        if (arcs)
            trace_fmt_arcs(world, arcs, type->aux_word, stride, uint32_t(n));
        f.traceItemValue = int32_t(n);
        return;
    }
    default:
        break;
    }
    value_contents contents{};
    if (!read_value_contents(type, form, &contents))
        return;
    const uint32_t n = contents.length > UINT32_MAX ? UINT32_MAX : uint32_t(contents.length);
    switch (type->kind) {
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE:
        trace_fmt_hex(world, contents.data, (n + 7) / 8);
        break;
    case K_BMP_STRING:
        trace_fmt_wide_string(world, contents.data, n, 2);
        break;
    case K_UNIVERSAL_STRING:
        trace_fmt_wide_string(world, contents.data, n, 4);
        break;
    case K_OID_ENCODED:
        ber_trace_fmt_objid(world, contents.data, n);
        break;
    case K_RELATIVE_OID_ENCODED:
        ber_trace_fmt_reloid(world, contents.data, n);
        break;
    case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE: case K_OCTET_STRING_ARRAY: case K_HUGE_INTEGER:
    case K_ANY_INLINE: case K_ANY_POINTER:
        trace_fmt_hex(world, contents.data, n);
        break;
    default:
        trace_fmt_string(world, contents.data, n);
        break;
    }
    f.traceItemValue = int32_t(n);
}

} // namespace

void xer_trace_value_begin(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    const xer_dec_frame* parent = frame->parent;
    // The PDU's item (its number) was set when the trace began.
    if (parent && parent->type)
        trace_set_item(world, parent->context.name, int32_t(parent->context.number), 0);
    VyrTraceRecordFields& f = fields(world);
    f.traceItemType = frame->type;
    f.traceItemKind = TI_FIELD_COUNT;
    f.traceItemValue = 0;
    if (has_parts(frame->type->kind)) {
        trace_field_done(world);
        ++f.traceLevel;
    } else {
        f.traceItemKind = TI_LENGTH;
    }
}

void xer_trace_value_end(xer_dec_frame* frame, void* block, uint32_t offset) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    VyrTraceRecordFields& f = fields(world);
    if (has_parts(type->kind)) {
        --f.traceLevel;
        return;
    }
    // The value's form: read through its slot (held by pointer: the block the slot addresses),
    // or, for a value that made its own block, that block.
    const unsigned char* form = nullptr;
    if (block) {
        auto* base = static_cast<unsigned char*>(world->memoryManager->mm_block_address(world, block));
        form = value_form(type, base + offset);
    } else {
        form = xer_slot(frame);
    }
    f.traceItemType = type;
    f.traceItemKind = TI_LENGTH;
    if (form) {
        switch (type->kind) {
        case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE: {
            open_type_parts parts{};
            if (read_open_type(type, form, &parts) && parts.encoding && parts.length > 0) {
                trace_fmt_string(world, parts.encoding, uint32_t(parts.length));
                f.traceItemValue = parts.length;
            }
            break;
        }
        default:
            value_text(world, type, form);
            break;
        }
    }
    trace_field_done(world);
}
