// The value printer's entry, walk and layout: the header line, structures, CHOICE values,
// lists, numbers, enumerations, BOOLEAN, NULL, REAL, the time records, open types and
// contained values. Strings and object identifiers are printed by value_printer_strings.cpp.
#include "runtime/notation/value_printer.h"

#include <charconv>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/fault_trap.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/simple_value_text.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr uint32_t NO_PDU_RANGE_TEST = 0x100;   // extendedFlags: PDU numbers taken as they are

// A type's own print function, called with the world and the value's simple-value text.
using type_print_function = void (*)(VyrGlobal* world, const char* text);

// The name of a component or element field: its name word when it holds one.
const char* field_name(const control_table* table, const ct_field_entry& field) {
    if ((field.field_flags & FF_NAME_FIRST) && table->aux_table) {
        const char* name = reinterpret_cast<const char*>(table->aux_table[field.aux_index]);
        if (name)
            return name;
    }
    return "<anonymous>";
}

// The slot address at the cursor (null when the cursor has no block).
const unsigned char* cursor_address(const print_cursor& cursor) {
    return cursor.block ? cursor.block + cursor.offset : nullptr;
}

// A cursor designating the value at `address`.
print_cursor cursor_at(VyrGlobal* world, const void* address) {
    return print_cursor{world, static_cast<const unsigned char*>(address), 0};
}

// Prints a PDU value (the top value, a decoded open type or contained value). A PDU value
// is its type's slot, as the decoders hand it back and as free, copy and compare take it:
// for a pointer-flag type a block that holds the pointer to the value.
void print_value_itself(const control_table* table, const ct_type_entry* type, VyrGlobal* world,
                        const void* value, bool inline_form) {
    print_value_by_kind(table, type, cursor_at(world, value), inline_form);
}

// Structures (SET, SEQUENCE, EMBEDDED PDV, CHARACTER STRING): one component per line.
void print_structure(const control_table* table, const ct_type_entry* type, const unsigned char* form,
                     VyrGlobal* world, bool inline_form) {
    if (!inline_form)
        print_newline_indent(world, 1);
    bool any = false;
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry& field = table->field_table[type->first_index + i];
        component_presence presence = structure_component_presence(table, type, form, i);
        if (presence == component_presence::removed || presence == component_presence::absent ||
            relay_placeholder(table, type, i))
            continue;
        vyrPrint(world, "%s", any ? "," : "{");
        any = true;
        print_newline_indent(world, 0);
        vyrPrint(world, "%s ", field_name(table, field));
        print_value_by_kind(table, &table->type_table[field.type_index], cursor_at(world, form + field.offset),
                            false);
    }
    if (!any)
        vyrPrint(world, "{");
    print_newline_indent(world, 1);
    vyrPrint(world, "}");
}

// CHOICE: "name : value" of the chosen alternative.
void print_choice(const control_table* table, const ct_type_entry* type, const unsigned char* form,
                  VyrGlobal* world) {
    int64_t selector = choice_selector(type, form);
    if (selector == 0) {
        vyrPrint(world, "<unknown>");
        return;
    }
    if (selector < 0 || selector > int64_t(type->count)) {
        vyrPrint(world, "<bad choice>");
        return;
    }
    if (relay_placeholder(table, type, uint32_t(selector) - 1)) {
        // An unknown alternative kept whole for relaying.
        vyrPrint(world, "<unknown>");
        return;
    }
    const ct_field_entry& field = table->field_table[type->first_index + uint32_t(selector) - 1];
    vyrPrint(world, "%s : ", field_name(table, field));
    if (field_is_removed(field.field_flags)) {
        vyrPrint(world, "<removed>");
        return;
    }
    print_value_by_kind(table, &table->type_table[field.type_index], cursor_at(world, form + field.offset), false);
}

// SET OF and SEQUENCE OF in every list form: one element per line, inline.
void print_list(const control_table* table, const ct_type_entry* type, const unsigned char* form,
                VyrGlobal* world, bool inline_form) {
    if (!inline_form)
        print_newline_indent(world, 1);
    const char* element_name = nullptr;
    if (type->kind_datum != 0) {
        const ct_field_entry& naming = table->field_table[type->kind_datum - 1];
        element_name = field_name(table, naming);
    }
    const ct_type_entry* element = &table->type_table[type->first_index];
    bool any = false;
    auto one = [&](const void* address) {
        vyrPrint(world, "%s", any ? "," : "{");
        any = true;
        print_newline_indent(world, 0);
        if (element_name)
            vyrPrint(world, "%s ", element_name);
        print_value_by_kind(table, element, cursor_at(world, address), true);
    };
    list_form shape = list_form_of(type->kind);
    if (shape == list_form::inline_array || shape == list_form::pointer_array) {
        uint64_t n = list_element_count(type, form);
        for (uint64_t i = 0; i < n; ++i) {
            const void* address = list_element(type, form, i);
            if (!address)
                break;
            one(address);
        }
    } else {
        for (const unsigned char* node = static_cast<const unsigned char*>(list_first_node(type, form)); node;
             node = static_cast<const unsigned char*>(list_node_next(node)))
            one(node + type->optional_count);
    }
    if (!any)
        vyrPrint(world, "{");
    print_newline_indent(world, 1);
    vyrPrint(world, "}");
}

// Open types: the decoded value through a nested print, else the encoding as an hstring.
void print_open_type(const ct_type_entry* type, const unsigned char* form, VyrGlobal* world) {
    open_type_parts parts{};
    if (!read_open_type(type, form, &parts)) {
        vyrPrint(world, "<unknown>");
        return;
    }
    if (parts.decoded && parts.pdu != 0) {
        if (parts.pdu < 0 || parts.pdu > INT32_MAX) {
            vyrPrint(world, "<error>");
            return;
        }
        VyrValueLayerFields& fields = world->values;
        uint32_t outer_bits = world->extendedFlags & XF_NEGATIVE_PDU;
        fields.printDepth--;
        world->extendedFlags |= XF_NEGATIVE_PDU;
        int32_t rc = print_pdu_value(world, -int32_t(parts.pdu), parts.decoded, world->controlTable);
        world->extendedFlags = (world->extendedFlags & ~XF_NEGATIVE_PDU) | outer_bits;
        fields.printDepth++;
        if (rc != 0)
            vyrPrint(world, "<error>");
        return;
    }
    if (!parts.encoding) {
        vyrPrint(world, "<unknown>");
        return;
    }
    uint64_t length = parts.length > 0 ? uint64_t(parts.length) : 0;
    const unsigned char* encoding = parts.encoding;
    if (object_handle_applies(world, type)) {
        // A kind-65 record keeps the byte offset of the encoding inside a marked file.
        open_type_layout layout = open_type_layout_of(type);
        uint64_t byte_offset = 0;
        if (layout.byte_offset_at != 0 && layout.byte_offset_at + sizeof(int32_t) <= type->c_size)
            byte_offset = get_uint_sized(form + layout.byte_offset_at, sizeof(int32_t));
        if (print_object_handle(world, &encoding, length, byte_offset))
            return;
    }
    print_hex_octets(world, "'", encoding, length, "'H");
}

// Contained values: the encoding (as a comment when the decoded value is there too), then
// CONTAINING and the decoded value.
void print_contained(const control_table* table, const ct_type_entry* type, const unsigned char* form,
                     VyrGlobal* world, bool inline_form) {
    const ct_field_entry* encoded = contained_encoded_field(table, type);
    if (!encoded)
        return;
    const ct_type_entry* encoded_type = &table->type_table[encoded->type_index];
    const void* contents = nullptr;
    std::memcpy(&contents, form + encoded->offset + encoded_type->optional_count, sizeof contents);
    bool absent = contents == nullptr;
    const ct_field_entry* decoded_field = contained_decoded_field(table, type);
    void* decoded = contained_decoded_value(table, type, form);
    bool present = decoded_field && decoded;
    if (!inline_form)
        print_newline_indent(world, 1);
    vyrPrint(world, "  ");
    if (!(absent && present)) {
        if (present)
            vyrPrint(world, "-- ");
        if (absent)
            vyrPrint(world, "''%s", encoded_type->kind == K_BIT_STRING_POINTER ? "B" : "H");
        else
            print_value_by_kind(table, encoded_type, cursor_at(world, form + encoded->offset), false);
    }
    if (!present)
        return;
    VyrInnerGlobal* inner = world->inner;
    int32_t rules = world->encodingRules;
    uint32_t inside = inner ? (inner->containedValueBits & CV_CONTAINED) : 0;
    if (inner)
        inner->containedValueBits |= CV_CONTAINED;
    if (type->upper_bound != 0xFFFFFFFFu)
        world->encodingRules = int32_t(type->upper_bound);
    if (!absent)
        print_newline_indent(world, 0);
    vyrPrint(world, "CONTAINING");
    print_newline_indent(world, 0);
    const ct_type_entry* decoded_type = &table->type_table[decoded_field->type_index];
    print_value_itself(table, decoded_type, world, decoded, true);
    world->encodingRules = rules;
    if (inner)
        inner->containedValueBits = (inner->containedValueBits & ~CV_CONTAINED) | inside;
}

// UTCTime and GeneralizedTime records, between double quotes: a GeneralizedTime with its
// milliseconds, a UTCTime with "Z" when it has no offset. A time read from a text that ended
// at the minutes (or the hour) is printed so while what it left out is still zero, so that the
// text reads back to the same form.
void print_time(const ct_type_entry* type, const unsigned char* form, VyrGlobal* world) {
    VyrTimeRecord t;
    std::memcpy(&t, form, sizeof t);
    int d = t.offset;
    int magnitude = d < 0 ? -d : d;
    bool generalized = type->kind == K_GENERALIZED_TIME;
    bool seconds = !(t.form & TIME_FORM_NO_SECONDS) || t.second != 0 || t.millisecond != 0;
    bool minutes = seconds || !generalized || !(t.form & TIME_FORM_NO_MINUTES) || t.minute != 0;
    if (generalized)
        vyrPrint(world, "\"%04d%02d%02d%02d", t.year, t.month, t.day, t.hour);
    else
        vyrPrint(world, "\"%02d%02d%02d%02d", t.year, t.month, t.day, t.hour);
    if (minutes)
        vyrPrint(world, "%02d", t.minute);
    if (seconds && generalized)
        vyrPrint(world, "%02d.%03d", t.second, t.millisecond);
    else if (seconds)
        vyrPrint(world, "%02d", t.second);
    if (generalized ? t.utc != 0 : d == 0)
        vyrPrint(world, "Z");
    else if (d != 0)
        vyrPrint(world, "%c%02d%02d", d < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    vyrPrint(world, "\"");
}

// INTEGER and ENUMERATED, signed (kinds 0, 6) or unsigned (55, 58): the name when there is
// one, else the number; an ENUMERATED number without enumerator is marked when names exist.
void print_number(const control_table* table, const ct_type_entry* type, const unsigned char* form,
                  VyrGlobal* world) {
    bool is_unsigned = type->kind == K_INTEGER_UNSIGNED || type->kind == K_ENUMERATED_UNSIGNED;
    int64_t value = is_unsigned ? int64_t(get_uint_sized(form, type->aux_word)) : get_int_sized(form, type->aux_word);
    if (const char* name = named_number_name(world, type, value)) {
        vyrPrint(world, "%s", name);
        return;
    }
    // The digits are made here and handed over as a finished text: a list of millions of
    // numbers is printed without a formatting pass for each.
    char digits[24];
    std::to_chars_result made = is_unsigned ? std::to_chars(digits, digits + sizeof digits - 1, uint64_t(value))
                                            : std::to_chars(digits, digits + sizeof digits - 1, value);
    *made.ptr = '\0';
    vyrPrint(world, "%s", digits);
    bool enumerated = type->kind == K_ENUMERATED || type->kind == K_ENUMERATED_UNSIGNED;
    if (enumerated && (table->flags & CT_NAMES_PRESENT))
        vyrPrint(world, " -- unknown enumerator --");
}

// The arguments of a top-level print that runs behind the fault trap.
struct print_job {
    const control_table* table;
    const ct_type_entry* type;
    void* value;
};

// The header, the value and the closing line break of a top-level print.
int32_t print_top_level(VyrGlobal* world, void* argument) {
    const print_job* job = static_cast<const print_job*>(argument);
    vyrPrint(world, "value %s ::= ", name_prefix_skip(job->type->name));
    print_value_itself(job->table, job->type, world, job->value, false);
    vyrPrint(world, "\n");
    return 0;
}

// The printer's nesting of structured values on this thread (one print runs on the thread that
// called it).
thread_local int32_t print_nesting = 0;

// One more level of a structured value in the printer while it lives. Past the run-time's
// nesting limit (the one the encoders and decoders keep) the print stops with the limit's
// message, so that a value nested deeper than any codec takes costs bounded stack.
class print_level {
public:
    print_level(VyrGlobal* world, uint32_t kind) : world_(world), counts_(kind_is_structured(kind)) {
        if (!counts_)
            return;
        ++print_nesting;
        const VyrInnerGlobal* inner = world->inner;
        if (inner && inner->nestingLimitValues != 0 && print_nesting > int32_t(inner->nestingLimitValues)) {
            vyrPrint(world, "...");
            raise_error(world, MSG_VALUE_NESTING, nullptr);
        }
    }
    ~print_level() {
        if (counts_)
            --print_nesting;
    }
    print_level(const print_level&) = delete;
    print_level& operator=(const print_level&) = delete;

private:
    VyrGlobal* world_;
    bool counts_;
};

} // namespace

void print_newline_indent(VyrGlobal* world, int32_t k) {
    VyrValueLayerFields& fields = world->values;
    int32_t level = fields.printDepth - k;
    if (level < 0)
        level = fields.printIndent;
    fields.printIndent = level;
    // The line break and the blanks as one finished text (the usual depths), else formatted.
    char line[130];
    if (level >= 0 && 2 * level + 2 <= int32_t(sizeof line)) {
        line[0] = '\n';
        std::memset(line + 1, ' ', size_t(2 * level));
        line[2 * level + 1] = '\0';
        vyrPrint(world, "%s", line);
        return;
    }
    vyrPrint(world, "\n%*s", 2 * level, "");
}

void print_value_by_kind(const control_table* table, const ct_type_entry* type, print_cursor cursor,
                         bool inline_form) {
    VyrGlobal* world = cursor.world;
    world->values.printDepth++;
    const unsigned char* slot = cursor_address(cursor);
    const unsigned char* form = slot ? value_form(type, slot) : nullptr;
    if (!(table->flags & CT_ALWAYS_SET) && name_prefix_bit(type->name, 4)) {
        // The type's own print function (the print-function table holds addresses while the
        // header flag 0x0002 is clear) gets the simple-value text, also when there is none.
        auto function = reinterpret_cast<type_print_function>(name_prefix_value(world, type->name, 4));
        if (function) {
            char* text = form ? simple_value_text(world, type, form) : nullptr;
            function(world, text);
            if (text)
                vyrFreeMemory(world, text);
            world->values.printDepth--;
            return;
        }
        // No function at the type's index (no table installed): the printer's own form.
    }
    if (!form) {
        vyrPrint(world, "<<<<<<NULL>>>>>>");
        world->values.printDepth--;
        return;
    }
    print_level level(world, type->kind);
    switch (type->kind) {
    case K_INTEGER:
    case K_ENUMERATED:
    case K_INTEGER_UNSIGNED:
    case K_ENUMERATED_UNSIGNED:
        print_number(table, type, form, world);
        break;
    case K_NULL:
        vyrPrint(world, "NULL");
        break;
    case K_BOOLEAN:
        vyrPrint(world, "%s", read_boolean(form) ? "TRUE" : "FALSE");
        break;
    case K_REAL:
    case K_REAL_DECIMAL:
    case K_REAL_MIXED:
        if (real_print_hook)
            real_print_hook(world, type, form);
        else
            vyrPrint(world, "<REAL code not linked>");
        break;
    case K_UTC_TIME:
    case K_GENERALIZED_TIME:
        print_time(type, form, world);
        break;
    case K_SET:
    case K_SEQUENCE:
    case K_EMBEDDED_PDV:
    case K_CHARACTER_STRING:
        print_structure(table, type, form, world, inline_form);
        break;
    case K_CHOICE:
        print_choice(table, type, form, world);
        break;
    case K_OPEN_TYPE:
    case K_OPEN_TYPE_DEFERRED:
    case K_OPEN_TYPE_HANDLE:
        print_open_type(type, form, world);
        break;
    case K_CONTENTS_CONSTRAINED:
        print_contained(table, type, form, world, inline_form);
        break;
    default:
        if (list_form_of(type->kind) != list_form::none)
            print_list(table, type, form, world, inline_form);
        else
            print_string_form(table, type, world, form);
        break;
    }
    world->values.printDepth--;
}

int32_t print_pdu_value(VyrGlobal* world, int32_t pdu, void* value, const control_table* table) {
    if (!table)
        return 20;
    if (!world)
        return 6;
    int64_t n = pdu < 0 ? -int64_t(pdu) : int64_t(pdu);
    bool by_index = (world->extendedFlags & XF_TYPE_INDEX) != 0;
    if (!(world->extendedFlags & NO_PDU_RANGE_TEST)) {
        if (n < 1)
            return 3;
        if (by_index ? n >= table->type_count
                     : (n > table->pdu_count || table->pdu_table[n - 1] == CT_NO_TYPE))
            return 3;
    }
    if (pdu < 0 && !(world->extendedFlags & XF_NEGATIVE_PDU))
        return 3;
    if (!value)
        return 6;
    uint32_t index = by_index ? uint32_t(n) : table->pdu_table[n - 1];
    // Without the range test the number must still name an entry of the table.
    if (index >= table->type_count)
        return 3;
    const ct_type_entry* type = &table->type_table[index];
    if (pdu < 0) {
        // A nested open-type print runs inside the enclosing print's trap.
        if (type->type_flags & TF_ANONYMOUS)
            vyrPrint(world, "%s : ", type_kind_name(type));
        else
            vyrPrint(world, "%s : ", name_prefix_skip(type->name));
        print_value_itself(table, type, world, value, false);
        return 0;
    }
    VyrValueLayerFields& fields = world->values;
    const int32_t depth = fields.printDepth;
    const int32_t indent = fields.printIndent;
    const int32_t nesting = print_nesting;
    const int32_t rules = world->encodingRules;
    const uint32_t inside = world->inner ? (world->inner->containedValueBits & CV_CONTAINED) : 0;
    bool trapping = !((world->encodingFlags | world->decodingFlags) & TRAPPING);
    print_job job{table, type, value};
    int32_t rc = run_trapped(world, trapping ? uint32_t(ARM_TRAP) : 0u, print_top_level, &job);
    // Every way out, the trap's included, leaves the layout state as the print found it.
    fields.printDepth = depth;
    fields.printIndent = indent;
    print_nesting = nesting;
    world->encodingRules = rules;
    if (world->inner)
        world->inner->containedValueBits = (world->inner->containedValueBits & ~CV_CONTAINED) | inside;
    return rc;
}
