// The align phase: the C layout of every generated type for the target description,
// kind by kind. Scalars take the alignment of their C type; length-and-data forms place
// their data behind the length field; lists compute their element stride; structures
// place each component at the next offset its alignment allows; CHOICE places every
// alternative behind the selector. Alignments are kept per type for the length of the
// pass; sizes, offsets and strides go into the generated model.
#include "compiler/codegen/c_layout.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/pointer_table.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/c_sizes.h"
#include "compiler/codegen/representation_internal.h"

namespace {

// Above this many bytes a generated structure draws the 64K warnings.
constexpr int64_t LARGE_STRUCTURE = 65536;

// The alignment pair of a type: row 0 as a structure member, row 1 as an array element;
// with it, what the first pass learnt of the type's layout (LAYOUT_*).
struct alignment_pair {
    int32_t member;
    int32_t element;
    uint8_t settled = 0;
};

// What the first pass learnt of a type's layout. The second pass would lay every type out
// again in the same order, with what the first pass left; a type whose layout read only
// final layouts of types laid out before it would get the same layout again.
enum : uint8_t {
    LAYOUT_PENDING = 0,    // not laid out yet in the first pass
    LAYOUT_FINAL = 1,      // what the others read of its layout (size, alignments, flags) stays
    LAYOUT_MAY_CHANGE = 2, // the second pass may give it another size, alignment or flags
};

// One lay_out call of the first pass, in order: the second pass repeats those whose
// layout may change or that it must repeat for its messages or its shared writes.
struct layout_step {
    gen_type* type;
    gen_field* fields; // the component array whose offsets it writes, or none
    bool again;
};

// Bits of the first pass's note of a component array.
enum : uint8_t {
    WRITERS_SEVERAL = 1, // more than one type writes its offsets
    WRITER_AGAIN = 2,    // one of them is laid out again
};

// The types already laid out (or listed) in one pass.
using layout_seen = pointer_table<gen_type, bool>;

// The state of one align phase.
struct layout_state {
    const target_sizes* target = nullptr;
    codegen_model* model = nullptr;
    bool check_limits = false; // the second pass: the implementation limits are checked
    bool eight_byte_seen = false;
    // When every listed type carries its list position as its order (as the sort phase
    // leaves them), a type is known as listed by that position, and the alignments of the
    // listed types are kept by position; the table holds those of the other types. Without
    // that numbering every type's alignment is in the table.
    const slot_vector* listed = nullptr;
    std::vector<alignment_pair> listed_alignments;
    pointer_table<gen_type, alignment_pair> alignments;
    std::unordered_map<const gen_type*, bool> warned; // a 64K warning was given
    // The first pass's record of its lay_out calls, and its notes (WRITER*) of the
    // component arrays that they write offsets into.
    std::vector<layout_step> steps;
    pointer_table<gen_field, uint8_t> field_writers;
    bool again = false;            // the type being laid out in the first pass must be laid out again
    gen_field* written = nullptr;  // the component array whose offsets it writes
};

// The list position of a type that is listed under its own order, or -1.
int32_t listed_position(const layout_state& s, const gen_type* type) {
    if (s.listed == nullptr || type == nullptr) return -1;
    int32_t position = type->order;
    if (position < 0 || position >= s.listed->count || s.listed->slots[position] != type) return -1;
    return position;
}

// The entry of the target's alignment table at a position and row.
int32_t entry(const layout_state& s, int position, int row) {
    return target_alignment(s.target, position, row);
}
int32_t pointer_alignment(const layout_state& s) {
    return entry(s, ALIGN_POINTER, 0);
}

// The smallest multiple of a that is at least x (x itself for a below 2).
int64_t round_up(int64_t x, int64_t a) {
    if (a < 2) return x;
    return (x + a - 1) / a * a;
}

// The smallest power of two between 2 and 16 that is not below the size (16 above it).
int32_t power_of_two_unit(int64_t size) {
    int32_t unit = 2;
    while (unit < 16 && unit < size)
        unit *= 2;
    return unit;
}

// The kinds whose offsets UALIGN 2 rounds to a power of two (structures and
// length-and-data forms).
bool power_of_two_kind(int32_t kind) {
    switch (kind) {
    case GK_BIT_STRING_UNBOUNDED:
    case GK_BIT_STRING_VARYING:
    case GK_ANY:
    case GK_SET:
    case GK_SEQUENCE:
    case GK_CHOICE:
    case GK_SET_OF_ARRAY:
    case GK_SET_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_OCTET_STRING_VARYING:
    case GK_CHAR_STRING_VARYING:
    case GK_CHAR_STRING_UNBOUNDED:
    case GK_OID_ARRAY:
    case GK_OID_UNBOUNDED:
    case GK_UTC_TIME:
    case GK_GENERALIZED_TIME:
    case GK_CLASS:
    case GK_OPEN_TYPE:
    case GK_BMP_STRING:
    case GK_UNIVERSAL_STRING:
    case GK_EMBEDDED_PDV:
    case GK_CHARACTER_STRING:
    case GK_REAL_MIXED:
    case GK_HUGE_INTEGER:
    case GK_OID_ENCODED:
    case GK_OPEN_TYPE_DEFER:
    case GK_OPEN_TYPE_OBJHANDLE:
    case GK_RELATIVE_OID_ENCODED:
    case GK_SET_OF_DLINKED_PLUS:
    case GK_SEQUENCE_OF_DLINKED_PLUS:
        return true;
    default:
        return false;
    }
}

// The offset for data of the size behind `offset`, aligned to `alignment`; under UALIGN 2
// a field of a power-of-two kind that is not held by pointer is placed on the power of
// two of its size.
int64_t place(const layout_state& s, int64_t offset, int32_t alignment, const gen_type* type, bool by_pointer,
              int64_t size) {
    int64_t placed = round_up(offset, alignment);
    if (s.target->unaligned == 2 && type != nullptr && !by_pointer && power_of_two_kind(type->kind))
        placed = round_up(placed, power_of_two_unit(size));
    return placed;
}

// The alignment pair of a type: until the type is laid out, that of a pointer.
alignment_pair& alignment_of(layout_state& s, const gen_type* type) {
    int32_t position = listed_position(s, type);
    if (position >= 0) return s.listed_alignments[size_t(position)];
    if (alignment_pair* found = s.alignments.find(type)) return *found;
    bool added = false;
    return *s.alignments.find_or_add(type, alignment_pair{pointer_alignment(s), entry(s, ALIGN_POINTER, 1)}, &added);
}

bool removed(const gen_type* type) {
    return type != nullptr && type->info != nullptr && (type->info->directives[1] & DIR2_REMOVE) != 0;
}

// Whether a component is held by pointer: by its field flag or by its type.
bool field_by_pointer(const gen_field& field) {
    return (field.flags & GEN_FIELD_POINTER) != 0 || (field.type != nullptr && field.type->by_pointer != 0);
}

// The size a type takes where it is embedded: a pointer when it is held by pointer.
int64_t embedded_size(const layout_state& s, const gen_type* type) {
    if (type == nullptr) return 0;
    if (type->by_pointer != 0) return s.target->pointer_size;
    return type->c_size;
}

// The REAL kind 7 that is a double (an eight-byte aligned type, for UALIGN 3).
bool is_double_real(const layout_state& s, const gen_type* type) {
    return type != nullptr && type->kind == GK_REAL && type->int_size != s.target->float_size;
}

// Warns once per type that its structure passes 64K: C0470W names the LINKED directive,
// C0474W only UNBOUNDED.
void warn_large(layout_state& s, const gen_type* type, bool linked_too, const char* what) {
    bool& done = s.warned[type];
    if (done) return;
    done = true;
    if (linked_too)
        report_warning(0, type->line, msg::C0470W, what);
    else
        report_warning(0, type->line, msg::C0474W, what);
}

structure_info* structure_of(const gen_type* type) {
    return static_cast<structure_info*>(type->detail);
}

// Notes, in the first pass, that the type being laid out writes the offsets of the
// component array, and whether another type wrote them before.
void note_field_writer(layout_state& s, gen_field* fields) {
    if (s.check_limits || fields == nullptr) return;
    s.written = fields;
    bool added = false;
    uint8_t* note = s.field_writers.find_or_add(fields, 0, &added);
    if (!added) *note |= WRITERS_SEVERAL;
}

// The offsets of a component array that several types write are those of the last
// writer. Each writer that the second pass skips would write again what it wrote in the
// first, so the array keeps the last writer's offsets unless one of them is laid out
// again: then all of them are.
void repeat_shared_writers(layout_state& s) {
    for (const layout_step& step : s.steps)
        if (step.again && step.fields != nullptr) *s.field_writers.find(step.fields) |= WRITER_AGAIN;
    for (layout_step& step : s.steps)
        if (step.fields != nullptr && *s.field_writers.find(step.fields) == (WRITERS_SEVERAL | WRITER_AGAIN))
            step.again = true;
}

gen_type* element_of(const gen_type* type) {
    return static_cast<gen_type*>(type->detail);
}

// The layout result of one kind: the size and the alignment pair, when the kind computes
// them (the type's completion then rounds the size).
struct kind_result {
    bool computed = false;
    int64_t size = 0;
    int32_t member = 0;
    int32_t element = 0;
};
kind_result result(int64_t size, int32_t member, int32_t element) {
    kind_result r;
    r.computed = true;
    r.size = size;
    r.member = member;
    r.element = element;
    return r;
}

// Length (or count) field and pointer: kinds 3, 10, 20, 25, 53, 54, 62, unbounded 63/74.
kind_result length_and_pointer(const layout_state& s, gen_type* t) {
    int32_t p = pointer_alignment(s);
    t->data_offset = uint16_t(round_up(t->int_size, p));
    int32_t a = std::max(int_alignment(t->int_size, 0), p);
    return result(int64_t(t->data_offset) + s.target->pointer_size, a, a);
}

// Length field and in-line data bytes behind it: the data offset, the size and the
// alignment of a {length; bytes[]} record.
kind_result length_and_bytes(const layout_state& s, gen_type* t, int64_t data_bytes) {
    int32_t c1 = entry(s, ALIGN_CHAR, 1);
    t->data_offset = uint16_t(round_up(t->int_size, c1));
    t->flags |= GEN_TYPE_INLINE_BYTES;
    int32_t member = std::max(int_alignment(t->int_size, 0), entry(s, ALIGN_CHAR, 0));
    int32_t element = std::max(int_alignment(t->int_size, 1), c1);
    return result(int64_t(t->data_offset) + data_bytes, member, element);
}

// LINKED and DLINKED forms of strings and ANY (kinds 31-46): a pointer to the first node;
// the data offset is that of the data inside a node.
kind_result linked_string(const layout_state& s, gen_type* t) {
    int32_t k = t->kind;
    int32_t links = k >= 38 && k != 45 ? 2 : 1;
    int64_t pointers = int64_t(links) * s.target->pointer_size;
    int32_t p = pointer_alignment(s);
    bool nullterm = k == 36 || k == 43;
    bool inline_bytes = k == 32 || k == 34 || k == 35 || k == 39 || k == 41 || k == 42;
    if (nullterm)
        t->data_offset = uint16_t(round_up(pointers, p));
    else
        t->data_offset = uint16_t(round_up(pointers + t->int_size, inline_bytes ? entry(s, ALIGN_CHAR, 1) : p));
    return result(s.target->pointer_size, p, entry(s, ALIGN_POINTER, 1));
}

// ARRAY lists (14, 17): count field and in-line elements; the bound is cut when the array
// does not fit the structure size limit.
kind_result array_list(layout_state& s, gen_type* t) {
    gen_type* e = element_of(t);
    alignment_pair ea = e != nullptr ? alignment_of(s, e) : alignment_pair{1, 1};
    int32_t a = std::max(ea.element, 1);
    int64_t element_size = embedded_size(s, e);
    t->data_offset = uint16_t(place(s, t->int_size, a, e, e != nullptr && e->by_pointer != 0, element_size));
    int64_t stride = round_up(element_size, a);
    t->count = int32_t(stride);
    int64_t bound = t->bound >= 0 ? t->bound : 1;
    int64_t limit = int64_t(s.target->max_size_t) - t->data_offset;
    if (t->bound >= 0 && stride > 0 && bound * stride > limit) {
        int64_t fitting = limit > 0 ? limit / stride : 0;
        report_warning(0, t->line, msg::C0277W, long(fitting), long(t->bound));
        t->bound = int32_t(fitting);
        bound = fitting;
    }
    int64_t bytes = stride * bound;
    if (bytes > LARGE_STRUCTURE) warn_large(s, t, true, "SET OF or SEQUENCE OF");
    t->flags |= GEN_TYPE_INLINE_BYTES;
    int32_t align = std::max(a, int_alignment(t->int_size, 0));
    return result(int64_t(t->data_offset) + bytes, align, align);
}

// LINKED, DLINKED and DLINKED-PLUS lists (15, 18, 47, 48, 76, 77): the node's data offset
// and value size; the DLINKED-PLUS header {first, last, count}.
kind_result linked_list(layout_state& s, gen_type* t) {
    gen_type* e = element_of(t);
    alignment_pair ea = e != nullptr ? alignment_of(s, e) : alignment_pair{1, 1};
    int32_t links = t->kind == GK_SET_OF_LINKED || t->kind == GK_SEQUENCE_OF_LINKED ? 1 : 2;
    int32_t p = pointer_alignment(s);
    int64_t pointers = int64_t(links) * s.target->pointer_size;
    t->data_offset = uint16_t(round_up(pointers, ea.member));
    int32_t unit = std::max({ea.member, p, entry(s, ALIGN_SIZE_ROUNDING, 0)});
    t->count = int32_t(round_up(embedded_size(s, e), unit));
    if (t->kind != GK_SET_OF_DLINKED_PLUS && t->kind != GK_SEQUENCE_OF_DLINKED_PLUS)
        return result(s.target->pointer_size, p, entry(s, ALIGN_POINTER, 1));
    int64_t second = round_up(s.target->pointer_size, p);
    int32_t count_alignment = int_alignment(t->int_size, 0);
    int64_t count_offset = round_up(second + s.target->pointer_size, count_alignment);
    s.model->dlinked_plus_offset = int32_t(count_offset);
    int32_t align = std::max(p, count_alignment);
    return result(count_offset + t->int_size, align, align);
}

// Open types (51, 64, 65, 90): {int, {long, pointer}, pointer}, OBJHANDLE adds a long and a
// short, -extendopentype one more pointer; each field at its array-element alignment. The
// {length, encoding} pair is the run-time's encoding record, a record of its own aligned as
// its pointer, so that the record the run-time reads and writes has exactly this layout.
kind_result open_type(const layout_state& s, gen_type* t) {
    const target_sizes& g = *s.target;
    int64_t offset = 0;
    auto add = [&](int position, int32_t size) { offset = round_up(offset, entry(s, position, 1)) + size; };
    add(ALIGN_INT, g.int_size);
    offset = round_up(offset, entry(s, ALIGN_POINTER, 1));
    add(ALIGN_LONG, g.long_size);
    add(ALIGN_POINTER, g.pointer_size);
    add(ALIGN_POINTER, g.pointer_size);
    if (t->kind == GK_OPEN_TYPE_OBJHANDLE) {
        add(ALIGN_LONG, g.long_size);
        add(ALIGN_SHORT, g.short_size);
    }
    if (flag_on(flag::extendopentype)) add(ALIGN_POINTER, g.pointer_size);
    t->count = 0;
    int32_t a = std::max(entry(s, ALIGN_LONG, 1), entry(s, ALIGN_POINTER, 1));
    return result(offset, a, a);
}

// ENUMERATED (6, 58): the C size from the largest named value unless the size is already
// settled; C0096E when the target gives no usable enumeration size.
kind_result enumerated(const layout_state& s, gen_type* t) {
    const target_sizes& g = *s.target;
    bool settled = t->c_size == t->int_size && t->c_size > 0 &&
                   (t->c_size <= g.short_enum_size || t->c_size <= g.long_enum_size);
    if (!settled) {
        if (t->value_size <= g.char_size)
            t->c_size = g.char_enum_size;
        else if (t->value_size <= g.short_size)
            t->c_size = g.short_enum_size;
        else
            t->c_size = g.long_enum_size;
    }
    if (t->c_size < 1) report_error(ERROR_PLAIN, 0, t->line, "%s", msg::C0096E);
    t->int_size = uint16_t(std::max(t->c_size, 0));
    return result(t->c_size, enum_alignment(t->c_size, 0), enum_alignment(t->c_size, 1));
}

// The component whose offset crossed the structure size limit.
void report_limit(const gen_field& field) {
    if (field.name != nullptr && (field.flags & GEN_FIELD_UNNAMED) == 0)
        report_error(ERROR_PLAIN, 0, field.line, msg::C0276E, field.name);
    else
        report_error(ERROR_PLAIN, 0, field.line, msg::C0276E_position, int(field.number + 1));
}

// SET, SEQUENCE, CLASS, EMBEDDED PDV, CHARACTER STRING (11, 12, 49, 56, 57): the presence
// bit mask first, then each component at the next offset its alignment allows.
kind_result structure(layout_state& s, gen_type* t) {
    structure_info* info = structure_of(t);
    const target_sizes& g = *s.target;
    if (info != nullptr && info->owner != nullptr && info->owner != t) resize_shared_presence_mask(t);
    int64_t offset = t->int_size;
    int32_t align = t->int_size >= 5 ? entry(s, ALIGN_CHAR, 1) : int_alignment(t->int_size, 0);
    align = std::max(align, 1);
    bool any = false;
    bool inline_bytes = false;
    int32_t placed = 0;
    gen_field* only = nullptr;
    bool limit_reported = false; // only the first component that crosses the limit is named
    int32_t n = info != nullptr && info->fields != nullptr ? info->field_count : 0;
    if (n > 0) note_field_writer(s, info->fields);
    for (int32_t i = 0; i < n; ++i) {
        gen_field& f = info->fields[i];
        if (removed(f.type)) {
            f.offset = -1;
            continue;
        }
        bool by_pointer = field_by_pointer(f);
        bool as_short = (f.flags & GEN_FIELD_SHORT) != 0;
        int32_t a;
        int64_t size;
        if (by_pointer) {
            a = pointer_alignment(s);
            size = g.pointer_size;
        } else if (as_short) {
            a = compat_flag_on(compat::v4_2badvaluesettypes) && f.type != nullptr ? alignment_of(s, f.type).member
                                                                                     : entry(s, ALIGN_SHORT, 0);
            size = g.short_size;
        } else {
            a = f.type != nullptr ? alignment_of(s, f.type).member : 1;
            size = f.type != nullptr ? f.type->c_size : 0;
        }
        int64_t at = place(s, offset, a, f.type, by_pointer, size);
        if (!limit_reported && (at < offset || at + size > int64_t(g.max_size_t))) {
            // Reported by the second pass; the first pass makes it lay the type out again.
            if (s.check_limits) report_limit(f);
            s.again = true;
            limit_reported = true;
        }
        f.offset = int32_t(std::min<int64_t>(at, INT32_MAX));
        offset = at + size;
        align = std::max(align, a);
        any = true;
        ++placed;
        only = by_pointer ? nullptr : &f;
        if (!by_pointer && f.type != nullptr && (f.type->flags & GEN_TYPE_INLINE_BYTES) != 0) inline_bytes = true;
    }
    if (inline_bytes) t->flags |= GEN_TYPE_INLINE_BYTES;
    if (g.unaligned == 3 && t->int_size == 0 && placed == 1 && only != nullptr && only->type != nullptr &&
        ((only->type->flags2 & GEN_TYPE2_ALIGN8) != 0 || is_double_real(s, only->type) ||
         alignment_of(s, only->type).member >= 8)) {
        t->flags2 |= GEN_TYPE2_ALIGN8;
        s.eight_byte_seen = true;
        align = std::max(align, 8);
    }
    if (!any && n > 0) offset = std::max<int64_t>(offset, 1);
    if (n == 0 && t->int_size == 0) offset = std::max<int64_t>(offset, 1);
    return result(offset, align, align);
}

// CHOICE (13): the selector, then the union of the alternatives, all at one offset.
kind_result choice(layout_state& s, gen_type* t) {
    structure_info* info = structure_of(t);
    const target_sizes& g = *s.target;
    int32_t n = info != nullptr && info->fields != nullptr ? info->field_count : 0;
    if (n > 0) note_field_writer(s, info->fields);
    int32_t union_align = 0;
    int64_t union_size = 0;
    int64_t largest_unit = 1;
    bool inline_bytes = false;
    bool first = true;
    for (int32_t i = 0; i < n; ++i) {
        gen_field& f = info->fields[i];
        if (removed(f.type)) continue;
        bool by_pointer = field_by_pointer(f);
        int32_t a = by_pointer ? pointer_alignment(s) : f.type != nullptr ? alignment_of(s, f.type).member : 1;
        int64_t size = by_pointer ? g.pointer_size : f.type != nullptr ? f.type->c_size : 0;
        if (first && g.unaligned == 3 && !by_pointer && f.type != nullptr &&
            ((f.type->flags2 & GEN_TYPE2_ALIGN8) != 0 || is_double_real(s, f.type)))
            a = std::max(a, 8);
        first = false;
        union_align = std::max(union_align, a);
        union_size = std::max(union_size, size);
        bool pointer_sized =
            by_pointer ||
            (f.type != nullptr && f.type->c_size == g.pointer_size &&
             (f.type->kind == GK_BIT_STRING_UNBOUNDED || f.type->kind == GK_ANY ||
              f.type->kind == GK_OCTET_STRING_UNBOUNDED || f.type->kind == GK_CHAR_STRING_UNBOUNDED ||
              f.type->kind == GK_BMP_STRING || f.type->kind == GK_UNIVERSAL_STRING));
        largest_unit = std::max<int64_t>(largest_unit, pointer_sized ? g.pointer_size : size);
        if (!by_pointer && f.type != nullptr && (f.type->flags & GEN_TYPE_INLINE_BYTES) != 0) inline_bytes = true;
    }
    if (inline_bytes) t->flags |= GEN_TYPE_INLINE_BYTES;
    union_align = std::max(union_align, entry(s, ALIGN_UNION_MINIMUM, inline_bytes ? 1 : 0));
    union_align = std::max(union_align, 1);
    int64_t data_offset = round_up(t->int_size, union_align);
    if (g.unaligned == 2) data_offset = round_up(data_offset, power_of_two_unit(union_size));
    t->data_offset = uint16_t(data_offset);
    for (int32_t i = 0; i < n; ++i)
        info->fields[i].offset = removed(info->fields[i].type) ? -1 : int32_t(data_offset);
    if (g.unaligned == 1) union_size = round_up(union_size, largest_unit);
    int32_t align = std::max(union_align, int_alignment(t->int_size, 0));
    return result(data_offset + union_size, align, align);
}

// The contents wrapper (75): the encoded part at offset 0, the decoded part as a pointer
// behind it.
kind_result contents_wrapper(layout_state& s, gen_type* t) {
    structure_info* info = structure_of(t);
    int32_t p = pointer_alignment(s);
    if (info == nullptr || info->fields == nullptr || info->field_count < 1) return result(0, p, p);
    note_field_writer(s, info->fields);
    gen_field& encoded = info->fields[0];
    encoded.offset = 0;
    int64_t end = embedded_size(s, encoded.type);
    int32_t a = std::max(encoded.type != nullptr ? alignment_of(s, encoded.type).member : 1, p);
    if (info->field_count >= 2) {
        int64_t at = round_up(end, p);
        info->fields[1].offset = int32_t(at);
        end = at + s.target->pointer_size;
    }
    return result(end, a, a);
}

// The layout of one type by its kind.
kind_result lay_out_kind(layout_state& s, gen_type* t) {
    const target_sizes& g = *s.target;
    int32_t p = pointer_alignment(s);
    switch (t->kind) {
    case GK_INTEGER:
    case GK_BIT_STRING_PADDED_INT:
    case GK_TYPE_FIELD_SETTING:
    case GK_INTEGER_UNSIGNED:
    case GK_CHAR_STRING_ONECHAR:
        return result(t->c_size, int_alignment(t->c_size, 0), int_alignment(t->c_size, 1));
    case GK_NULL: case GK_BOOLEAN: case GK_TIME:
        return result(t->c_size, entry(s, ALIGN_CHAR, 0), entry(s, ALIGN_CHAR, 1));
    case GK_REAL:
        if (t->int_size == g.float_size) return result(t->c_size, entry(s, ALIGN_FLOAT, 0), entry(s, ALIGN_FLOAT, 1));
        return result(t->c_size, entry(s, ALIGN_DOUBLE, 0), entry(s, ALIGN_DOUBLE, 1));
    case GK_ENUMERATED: case GK_ENUMERATED_UNSIGNED:
        return enumerated(s, t);
    case GK_BIT_STRING_PADDED:
    case GK_CHAR_STRING_PADDED:
    case GK_CHAR_STRING_NULLTERM:
    case GK_OCTET_STRING_PADDED: {
        int32_t c1 = entry(s, ALIGN_CHAR, 1);
        t->flags |= GEN_TYPE_INLINE_BYTES;
        if (t->by_pointer == 0 && t->bound > LARGE_STRUCTURE)
            warn_large(s, t, false, t->kind == GK_BIT_STRING_PADDED ? "BIT STRING" : "character string");
        return result(t->c_size, c1, c1);
    }
    case GK_BIT_STRING_UNBOUNDED:
    case GK_ANY:
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_CHAR_STRING_UNBOUNDED:
    case GK_BMP_STRING:
    case GK_UNIVERSAL_STRING:
    case GK_HUGE_INTEGER:
        return length_and_pointer(s, t);
    case GK_OID_ENCODED: case GK_RELATIVE_OID_ENCODED: {
        if (t->bound < 0) return length_and_pointer(s, t);
        kind_result r = length_and_bytes(s, t, t->bound);
        if (r.size > LARGE_STRUCTURE)
            warn_large(s, t, true, t->kind == GK_OID_ENCODED ? "OBJECT IDENTIFIER" : "RELATIVE-OID");
        return r;
    }
    case GK_BIT_STRING_VARYING: {
        kind_result r = length_and_bytes(s, t, t->bound >= 0 ? (int64_t(t->bound) + 7) / 8 : g.char_size);
        if (r.size > LARGE_STRUCTURE) warn_large(s, t, true, "BIT STRING");
        return r;
    }
    case GK_OCTET_STRING_VARYING: case GK_CHAR_STRING_VARYING: {
        kind_result r = length_and_bytes(s, t, t->bound >= 0 ? t->bound : 1);
        if (r.size > LARGE_STRUCTURE)
            warn_large(s, t, t->kind == GK_OCTET_STRING_VARYING,
                       t->kind == GK_OCTET_STRING_VARYING ? "OCTET STRING" : "character string");
        return r;
    }
    case GK_ANY_INLINE:
        return length_and_bytes(s, t, std::max<int64_t>(int64_t(t->c_size) - round_up(t->int_size, entry(s, ALIGN_CHAR, 1)), 0));
    case GK_OID_ARRAY: {
        int32_t a = std::max(int_alignment(t->int_size, 1), 1);
        int64_t stride = round_up(t->int_size, a);
        t->count = int32_t(stride);
        t->data_offset = uint16_t(round_up(g.short_size, a));
        int32_t align = std::max(a, entry(s, ALIGN_SHORT, 0));
        return result(std::max<int64_t>(t->bound, 0) * stride + t->data_offset, align, align);
    }
    case GK_OID_LINKED: {
        int32_t a = int_alignment(t->int_size, 0);
        t->data_offset = uint16_t(round_up(g.pointer_size, a));
        t->count = int32_t(round_up(t->int_size, std::max({a, p, entry(s, ALIGN_SIZE_ROUNDING, 0)})));
        return result(g.pointer_size, p, entry(s, ALIGN_POINTER, 1));
    }
    case GK_OID_UNBOUNDED: {
        t->count = int32_t(round_up(t->int_size, int_alignment(t->int_size, 1)));
        t->data_offset = uint16_t(round_up(g.short_size, p));
        int32_t align = std::max(p, entry(s, ALIGN_SHORT, 0));
        return result(int64_t(t->data_offset) + g.pointer_size, align, align);
    }
    case GK_UTC_TIME: case GK_GENERALIZED_TIME: {
        int64_t stride = round_up(g.short_size, int_alignment(g.short_size, 1));
        int64_t size = g.char_size + 7 * stride + round_up(g.short_size, entry(s, ALIGN_CHAR, 0));
        t->data_offset = 0;
        t->count = 0;
        int32_t align = std::max(entry(s, ALIGN_SHORT, 1), entry(s, ALIGN_CHAR, 0));
        return result(size, align, align);
    }
    case GK_SET_OF_ARRAY: case GK_SEQUENCE_OF_ARRAY:
        return array_list(s, t);
    case GK_SET_OF_UNBOUNDED: case GK_SEQUENCE_OF_UNBOUNDED: {
        gen_type* e = element_of(t);
        alignment_pair ea = e != nullptr ? alignment_of(s, e) : alignment_pair{1, 1};
        t->count = int32_t(round_up(embedded_size(s, e), ea.element));
        t->data_offset = uint16_t(round_up(t->int_size, p));
        int32_t align = std::max(p, int_alignment(t->int_size, 0));
        return result(int64_t(t->data_offset) + g.pointer_size, align, align);
    }
    case GK_SET_OF_LINKED:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SET_OF_DLINKED:
    case GK_SEQUENCE_OF_DLINKED:
    case GK_SET_OF_DLINKED_PLUS:
    case GK_SEQUENCE_OF_DLINKED_PLUS:
        return linked_list(s, t);
    case GK_OPEN_TYPE: case GK_OPEN_TYPE_DEFER: case GK_OPEN_TYPE_OBJHANDLE: case GK_OPEN_TYPE_DEFER_FLAGGED:
        return open_type(s, t);
    case GK_REAL_MIXED: {
        t->int_size = g.char_enum_size;
        int32_t a = std::max({entry(s, ALIGN_DOUBLE, 0), p, entry(s, ALIGN_UNION_MINIMUM, 0)});
        if (g.unaligned == 3) a = std::max(a, 8);
        t->data_offset = uint16_t(round_up(g.char_enum_size, a));
        return result(int64_t(t->data_offset) + std::max(g.pointer_size, g.double_size), a, a);
    }
    case GK_CONTENTS_WRAPPER:
        return contents_wrapper(s, t);
    case GK_SET: case GK_SEQUENCE: case GK_CLASS: case GK_EMBEDDED_PDV: case GK_CHARACTER_STRING:
        return structure(s, t);
    case GK_CHOICE:
        return choice(s, t);
    default:
        if (t->kind >= GK_OCTET_STRING_UNBOUNDED_LINKED && t->kind <= GK_ANY_DLINKED)
            return linked_string(s, t);
        return kind_result{}; // value sets, skipped types: no C layout of their own
    }
}

// Lays out one type and completes its size and alignment.
void lay_out(layout_state& s, gen_type* t) {
    kind_result r = lay_out_kind(s, t);
    alignment_pair& pair = alignment_of(s, t);
    if (r.computed) {
        pair.member = std::max(r.member, entry(s, ALIGN_STRUCT_MINIMUM, 0));
        pair.element = std::max(r.element, entry(s, ALIGN_STRUCT_MINIMUM, 1));
        int64_t unit = std::max<int64_t>(pair.member, entry(s, ALIGN_SIZE_ROUNDING, 0));
        int64_t size = round_up(r.size, unit);
        if (s.target->unaligned == 2 && power_of_two_kind(t->kind)) size = round_up(size, power_of_two_unit(size));
        t->c_size = int32_t(std::min<int64_t>(size, INT32_MAX));
    }
    if (t->by_pointer != 0) {
        pair.member = pointer_alignment(s);
        pair.element = entry(s, ALIGN_POINTER, 1);
        t->flags &= ~GEN_TYPE_INLINE_BYTES;
    }
}

// Whether a part's layout is final: laid out before in this pass, with a layout that the
// second pass keeps.
bool final_part(layout_state& s, const gen_type* part) {
    return part == nullptr || alignment_of(s, part).settled == LAYOUT_FINAL;
}

// Whether the layout of the type reads only final layouts, so that the second pass gives
// it the same layout: the parts that lay_out_kind reads are the components held by value
// of a structure or CHOICE, the encoded part of a contents wrapper and the element of a
// list. The presence mask of a structure that shares its components counts the optional
// ones by their offsets too: one without an offset yet counts otherwise in the second pass.
bool reads_final_layouts(layout_state& s, const gen_type* t) {
    switch (t->kind) {
    case GK_SET: case GK_SEQUENCE: case GK_CLASS: case GK_EMBEDDED_PDV: case GK_CHARACTER_STRING:
    case GK_CHOICE: {
        const structure_info* info = structure_of(t);
        int32_t n = info != nullptr && info->fields != nullptr ? info->field_count : 0;
        bool shared_mask = t->kind != GK_CHOICE && info != nullptr && info->owner != nullptr && info->owner != t;
        for (int32_t i = 0; i < n; ++i) {
            const gen_field& f = info->fields[i];
            if (removed(f.type)) continue;
            if (shared_mask && (f.flags & GEN_FIELD_OPTIONAL) != 0 && f.offset == -1) return false;
            if (!field_by_pointer(f) && !final_part(s, f.type)) return false;
        }
        return true;
    }
    case GK_CONTENTS_WRAPPER: {
        const structure_info* info = structure_of(t);
        return info == nullptr || info->fields == nullptr || info->field_count < 1 || final_part(s, info->fields[0].type);
    }
    case GK_SET_OF_ARRAY: case GK_SEQUENCE_OF_ARRAY: case GK_SET_OF_UNBOUNDED: case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_SET_OF_LINKED: case GK_SEQUENCE_OF_LINKED: case GK_SET_OF_DLINKED: case GK_SEQUENCE_OF_DLINKED:
    case GK_SET_OF_DLINKED_PLUS: case GK_SEQUENCE_OF_DLINKED_PLUS:
        return final_part(s, element_of(t));
    default:
        return true;
    }
}

// Whether what the others read of a type's layout (its size, alignments and flags) is the
// same whatever its element's layout: the lists that hold their elements behind a pointer.
bool holds_element_behind_pointer(int32_t kind) {
    switch (kind) {
    case GK_SET_OF_UNBOUNDED: case GK_SEQUENCE_OF_UNBOUNDED: case GK_SET_OF_LINKED: case GK_SEQUENCE_OF_LINKED:
    case GK_SET_OF_DLINKED: case GK_SEQUENCE_OF_DLINKED: case GK_SET_OF_DLINKED_PLUS: case GK_SEQUENCE_OF_DLINKED_PLUS:
        return true;
    default:
        return false;
    }
}

// Lays out one type in the first pass and notes the step: laid out again by the second
// pass when its layout may change, when a component passes the structure size limit
// (reported there), or when it sets the model's DLINKED-PLUS count offset (the last one
// that does stays).
void lay_out_step(layout_state& s, gen_type* t) {
    bool final_layout = reads_final_layouts(s, t);
    s.again = false;
    s.written = nullptr;
    lay_out(s, t);
    bool seen_final = final_layout || holds_element_behind_pointer(t->kind);
    alignment_of(s, t).settled = seen_final ? LAYOUT_FINAL : LAYOUT_MAY_CHANGE;
    bool count_offset = t->kind == GK_SET_OF_DLINKED_PLUS || t->kind == GK_SEQUENCE_OF_DLINKED_PLUS;
    s.steps.push_back({t, s.written, !final_layout || s.again || count_offset});
}

// Types that a listed type reaches through its components or its element but that are not
// in the model's type list themselves (the -relaySafe containers' bit string, list and
// element are built by the compiler, not written by the user) are laid out here, nested
// types first, so that their sizes, strides and data offsets are known before the owner
// places them. `seen` holds the listed types and those already laid out in this pass.
void lay_out_unlisted(layout_state& s, gen_type* t, layout_seen& seen);

// Lays out one nested type when it is neither listed nor done yet.
void lay_out_nested(layout_state& s, gen_type* nested, layout_seen& seen) {
    bool added = false;
    if (nested == nullptr || listed_position(s, nested) >= 0 || (seen.find_or_add(nested, true, &added), !added))
        return;
    lay_out_unlisted(s, nested, seen);
    lay_out_step(s, nested);
}

void lay_out_unlisted(layout_state& s, gen_type* t, layout_seen& seen) {
    switch (t->kind) {
    case GK_SET:
    case GK_SEQUENCE:
    case GK_CHOICE:
    case GK_CLASS:
    case GK_EMBEDDED_PDV:
    case GK_CHARACTER_STRING: {
        structure_info* info = structure_of(t);
        int32_t n = info != nullptr && info->fields != nullptr ? info->field_count : 0;
        for (int32_t i = 0; i < n; ++i)
            lay_out_nested(s, info->fields[i].type, seen);
        break;
    }
    case GK_SET_OF_ARRAY:
    case GK_SET_OF_LINKED:
    case GK_SET_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_SET_OF_DLINKED:
    case GK_SEQUENCE_OF_DLINKED:
    case GK_SET_OF_DLINKED_PLUS:
    case GK_SEQUENCE_OF_DLINKED_PLUS:
        lay_out_nested(s, element_of(t), seen);
        break;
    default:
        break;
    }
}

} // namespace

int32_t enum_alignment(int32_t size, int row) {
    const target_sizes* t = current_target;
    if (size == 0) return 1;
    if (t == nullptr) return 4; // every enumeration entry of the default target
    if (size == t->char_size) return target_alignment(t, ALIGN_CHAR_ENUM, row);
    if (size == t->short_size) return target_alignment(t, ALIGN_SHORT_ENUM, row);
    return target_alignment(t, ALIGN_ENUM, row);
}

void align_phase(codegen_model* model, const target_sizes* target) {
    if (model == nullptr || model->types == nullptr || target == nullptr) return;
    layout_state s;
    s.target = target;
    s.model = model;
    slot_vector* types = model->types;
    bool numbered = true;
    for (int32_t i = 0; numbered && i < types->count; ++i)
        numbered = types->slots[i] == nullptr || static_cast<const gen_type*>(types->slots[i])->order == i;
    if (numbered) {
        s.listed = types;
        s.listed_alignments.assign(size_t(types->count), alignment_pair{pointer_alignment(s), entry(s, ALIGN_POINTER, 1)});
    }
    // The first pass: each listed type after the unlisted types it reaches.
    layout_seen seen;
    bool added = false;
    for (int32_t i = 0; !numbered && i < types->count; ++i)
        if (types->slots[i] != nullptr) seen.find_or_add(static_cast<const gen_type*>(types->slots[i]), true, &added);
    for (int32_t i = 0; i < types->count; ++i) {
        gen_type* t = static_cast<gen_type*>(types->slots[i]);
        if (t == nullptr) continue;
        lay_out_unlisted(s, t, seen);
        lay_out_step(s, t);
    }
    // The second pass, with the implementation limits checked: the same lay_out calls in
    // the same order, where one can give another result or must run again.
    if (counters.error_count == 0) {
        repeat_shared_writers(s);
        s.check_limits = true;
        for (const layout_step& step : s.steps)
            if (step.again) lay_out(s, step.type);
    }
    if (s.eight_byte_seen)
        for (int32_t i = 0; i < types->count; ++i)
            if (types->slots[i] != nullptr) static_cast<gen_type*>(types->slots[i])->flags2 &= ~GEN_TYPE2_ALIGN8;
}
