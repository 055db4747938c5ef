// SIZE constraints: the size of a value (characters of a string, bits of a BIT STRING, octets
// of an OCTET STRING, elements of a SET OF or SEQUENCE OF) against the list of size
// constraints nested under a SIZE entry, with single sizes, ranges, INCLUDES of an INTEGER
// type, nested lists, unions, intersections and exclusions.
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"
#include "runtime/values/value_representation.h"

namespace {

// Rows of the SIZE messages.
enum : int32_t { ROW_SIZE = 27, ROW_ELEMENT_COUNT = 28, ROW_BAD_UTF8 = 135 };

// How the size of a kind is measured.
enum class measure { none, contents, string, array, linked };

measure measure_of(uint32_t kind) {
    switch (kind) {
    case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE: case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE:
    case K_BMP_STRING: case K_UNIVERSAL_STRING:
        return measure::contents;
    case K_CHAR_STRING_INLINE: case K_CHAR_STRING_NULLTERM: case K_CHAR_STRING_POINTER: return measure::string;
    case K_SET_OF_INLINE: case K_SET_OF_POINTER: case K_SEQUENCE_OF_INLINE: case K_SEQUENCE_OF_POINTER:
        return measure::array;
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return measure::linked;
    default: return measure::none;
    }
}

// The size of the value in `slot`; false for a null value where one is required. `bits`
// receives the contents of a BIT STRING (for the named-bit rule).
bool measure_size(const ct_type_entry* type, const void* slot, error_frame* frame, uint64_t* size,
                  value_contents* bits) {
    const unsigned char* form = slot ? value_form(type, slot) : nullptr;
    if (!form)
        return false;
    switch (measure_of(type->kind)) {
    case measure::contents:
    case measure::string: {
        value_contents contents{};
        if (!read_value_contents(type, form, &contents))
            return false;
        if (contents.length && !contents.data)
            return false;
        *size = contents.length;
        if (type->kind == K_BIT_STRING_POINTER || type->kind == K_BIT_STRING_INLINE)
            *bits = contents;
        if (measure_of(type->kind) == measure::string && type->kind_datum == 12)
            *size = utf8_size_count(contents.data, contents.length, frame);
        return true;
    }
    case measure::array: {
        int64_t count = get_int_sized(form, type->aux_word);
        *size = count < 0 ? 0 : uint64_t(count);
        return true;
    }
    case measure::linked:
        if (frame->mode & FRAME_COMPONENTS_CHECK)
            *size = list_element_count(type, form);
        else
            *size = uint64_t(frame->node.number);
        return true;
    case measure::none: break;
    }
    return false;
}

// True when every bit from `from` to the end of a BIT STRING's contents is zero.
bool trailing_bits_zero(const value_contents& bits, uint64_t from) {
    for (uint64_t k = from; k < bits.length; ++k)
        if (bits.data[k / 8] & (0x80u >> (k % 8)))
            return false;
    return true;
}

// The size against the constraints of an INTEGER type (SIZE (INCLUDES T)): the size is put in
// a temporary of that type's width and the type's list evaluated quietly over it.
uint8_t size_in_type(const control_table* table, uint32_t type_index, uint64_t size, error_frame* frame) {
    VyrGlobal* world = frame->world;
    VyrValueLayerFields& v = world->values;
    if (type_index >= table->type_count)
        return 1;
    const ct_type_entry* integer = &table->type_table[type_index];
    if (integer->kind == K_HUGE_INTEGER)
        return v.constraintInverted ? 0 : 1;
    if (!(integer->type_flags & TF_CONSTRAINT_RUN))
        return 1;
    uint16_t small = 0;
    uint32_t medium = 0;
    int64_t large = 0;
    void* number = &large;
    if (integer->aux_word == 2) {
        if (size > 0xFFFF)
            return 0;
        small = uint16_t(size);
        number = &small;
    } else if (integer->aux_word == 4) {
        if (size > 0xFFFFFFFFu)
            return 0;
        medium = uint32_t(size);
        number = &medium;
    } else {
        large = int64_t(size);
    }
    void* holder = number;
    unsigned char* block = frame->block;
    void* handle = frame->handle;
    uintptr_t offset = frame->offset;
    frame->block = static_cast<unsigned char*>((integer->type_flags & TF_POINTER) ? static_cast<void*>(&holder)
                                                                                   : number);
    frame->handle = frame->block;
    frame->offset = 0;
    uint8_t quiet = v.constraintQuiet;
    int32_t row = v.violationRow;
    v.constraintQuiet = 1;
    int32_t rc;
    try {
        rc = constraint_check_kind(table, integer, frame, nullptr, integer->constraint_index, CHECK_MODE_NESTED);
    } catch (...) {
        frame->block = block;
        frame->handle = handle;
        frame->offset = offset;
        throw;
    }
    v.constraintQuiet = quiet;
    frame->block = block;
    frame->handle = handle;
    frame->offset = offset;
    v.violationRow = row;
    return rc == 0 ? 1 : 0;
}

// Evaluates the size list at `index` for the value in `slot`.
uint8_t size_list(const control_table* table, const ct_type_entry* type, uint32_t index, const void* slot,
                  error_frame* frame) {
    VyrGlobal* world = frame->world;
    VyrValueLayerFields& v = world->values;
    const ct_type_entry* measured = check_measured_type(world, table, type);
    uint32_t width = SIZE_BOUND_WIDTH;
    int32_t row = measure_of(type->kind) == measure::array || measure_of(type->kind) == measure::linked
                      ? ROW_ELEMENT_COUNT
                      : ROW_SIZE;
    bool union_held = false;
    bool excluded_left = false;
    uint8_t p = 0;
    uint8_t r = 1;
    for (uint32_t i = index;; ++i) {
        const ct_constraint_entry& entry = table->constraint_table[i];
        uint8_t c = entry.link;
        uint64_t lower = 0;
        uint64_t upper = 0;
        uint64_t size = 0;
        value_contents bits{};
        if (entry.ckind == CK_NESTED_SET) {
            r = size_list(table, type, uint32_t(entry.value), slot, frame);
        } else if (c != 4) {
            if (entry.ckind == CK_SINGLE_VALUE || entry.ckind == CK_VALUE_RANGE) {
                const auto* bounds = reinterpret_cast<const unsigned char*>(entry.value);
                if (bounds) {
                    lower = get_uint_sized(bounds, width);
                    upper = entry.ckind == CK_VALUE_RANGE ? get_uint_sized(bounds + width, width) : lower;
                }
                if (v.containedMode == CONTAINED_INCLUDES && measured->kind >= K_OCTET_STRING_LINKED_POINTER && measured->kind <= K_CHAR_STRING_DLINKED_POINTER)
                    return v.constraintInverted ? 0 : 1;
            }
            if (!measure_size(type, slot, frame, &size, &bits))
                return check_null_value(frame);
            check_set_violation(world, row, int64_t(size));
            if (entry.ckind == CK_VALUE_RANGE) {
                r = size >= lower && size <= upper;
            } else if (entry.ckind == CK_SINGLE_VALUE) {
                r = size == lower;
            } else if (entry.ckind == CK_CONTAINED_SUBTYPE) {
                r = size_in_type(table, uint32_t(entry.value), size, frame);
                check_set_violation(world, row, int64_t(size));
            }
            // Named-bit BIT STRINGs may have lost trailing zero bits, or carry zero bits past the bound.
            bool bounded = entry.ckind == CK_SINGLE_VALUE || entry.ckind == CK_VALUE_RANGE;
            if (bounded && !r && (type->kind == K_BIT_STRING_POINTER || type->kind == K_BIT_STRING_INLINE) && type->first_index != 0) {
                if (size <= upper || (bits.data && trailing_bits_zero(bits, upper)))
                    r = 1;
            }
        }
        if (r == 0) {
            bool violated = (c == 0 && p <= 1) || (c == 0 && p == 2 && !union_held) ||
                            (c == 0 && p >= 2 && p <= 4 && excluded_left && !union_held) || (c == 1 && p <= 2) ||
                            p == 1;
            if (violated)
                return 0;
            if ((p == 3 || p == 4) && !excluded_left)
                union_held = true;
            if (c >= 3)
                excluded_left = true;
            r = 1;
        } else {
            if ((p == 3 || p == 4) && !union_held)
                return 0;
            if (c == 2) {
                if (!excluded_left)
                    union_held = true;
                else
                    excluded_left = false;
            }
            if (p == 1 && excluded_left)
                return 0;
        }
        if (c == 0)
            return r;
        p = c;
    }
}

} // namespace

uint64_t utf8_size_count(const unsigned char* data, uint64_t length, error_frame* frame) {
    if (!data)
        return 0;
    uint64_t count = 0;
    for (uint64_t at = 0; at < length;) {
        unsigned lead = data[at];
        unsigned ones = 0;
        while (ones < 8 && (lead & (0x80u >> ones)))
            ++ones;
        if (ones == 1 || ones > 6) {
            frame->world->errorHandler(frame->world, ROW_BAD_UTF8, nullptr);
            return count;
        }
        ++count;
        at += ones ? ones : 1;
    }
    return count;
}

uint8_t size_constraint_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                              const void* value, error_frame* frame) {
    if (measure_of(type->kind) == measure::none || !table->constraint_table)
        return 1;
    const ct_constraint_entry& entry = table->constraint_table[index];
    uint32_t list = entry.ckind == CK_SIZE ? uint32_t(entry.value) : index;
    return size_list(table, type, list, value, frame);
}

namespace {

// The first entry of the list at `index` that is checked (entries of bounds skipped).
const ct_constraint_entry* first_checked_entry(const control_table* table, uintptr_t index) {
    const ct_constraint_entry* entry = &table->constraint_table[index];
    while (entry->link == 5)
        ++entry;
    return entry;
}

} // namespace

bool size_inside_single_bounds(const control_table* table, const ct_type_entry* type, error_frame* frame) {
    VyrGlobal* world = frame->world;
    VyrValueLayerFields& v = world->values;
    if (v.constraintInverted || v.containedMode == CONTAINED_INCLUDES || !table->constraint_table)
        return false;
    measure how = measure_of(type->kind);
    if (how == measure::none || (how == measure::string && type->kind_datum == 12) ||
        (how == measure::linked && (frame->mode & FRAME_COMPONENTS_CHECK)))
        return false;
    const ct_constraint_entry* entry = first_checked_entry(table, type->constraint_index);
    if (entry->link == 0 && entry->ckind == CK_NESTED_SET)
        entry = first_checked_entry(table, entry->value);
    if (entry->link != 0 || entry->ckind != CK_SIZE)
        return false;
    const ct_constraint_entry* sizes = first_checked_entry(table, entry->value);
    if (sizes->link != 0 || (sizes->ckind != CK_SINGLE_VALUE && sizes->ckind != CK_VALUE_RANGE) || !sizes->value)
        return false;
    const auto* bounds = reinterpret_cast<const unsigned char*>(sizes->value);
    uint64_t lower = get_uint_sized(bounds, SIZE_BOUND_WIDTH);
    uint64_t upper =
        sizes->ckind == CK_VALUE_RANGE ? get_uint_sized(bounds + SIZE_BOUND_WIDTH, SIZE_BOUND_WIDTH) : lower;
    uint64_t size = 0;
    value_contents bits{};
    if (!measure_size(type, frame_value(frame), frame, &size, &bits) || size < lower || size > upper)
        return false;
    // What the list's evaluation leaves for a size that holds: the size as the finding's
    // number (its row and argument put back), no saved frames.
    v.violationNumber = int64_t(size);
    if (world->savedContextChain)
        release_saved_context_chain(world);
    return true;
}
