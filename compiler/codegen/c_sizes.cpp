// The C integer sizes and names of the generated representation, read from the target
// description of the running compilation.
#include "compiler/codegen/c_sizes.h"

#include <initializer_list>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/naming/representation_names.h"

namespace {

// The target of the running compilation, or the default target when none is made yet.
const target_sizes& target() {
    return running_target();
}

// The word of a representation slot, or the fallback when the slots are not filled yet.
const char* slot_word(repr_slot slot, const char* fallback) {
    const char* word = repr_name(slot);
    return word != nullptr ? word : fallback;
}

// The directive part shared by both twins; names are {long, long long, short, int} and
// the run-time's {64-bit, 32-bit} names.
int32_t directive_ctype(uint32_t flags, const char** name_out, bool lean_ok, const char* const names[4],
                        const char* lean64, const char* lean32) {
    const target_sizes& t = target();
    const char* name = nullptr;
    int32_t size = 0;
    bool lean = lean_in_force();
    if ((flags & DIR1_LONG) != 0) {
        name = names[0];
        size = t.long_size;
    } else if ((flags & DIR1_LONGLONG) != 0) {
        name = names[1];
        size = t.long_long_size;
    } else if ((flags & DIR1_SHORT) != 0) {
        name = names[2];
        size = t.short_size;
    } else if ((flags & DIR1_INT) != 0 && (!lean || lean_ok)) {
        name = names[3];
        size = t.int_size;
    }
    if (size != 0 && lean) {
        if ((flags & DIR1_LONGLONG) != 0 && (flags & DIR1_LONG) == 0) {
            name = lean64;
            size = t.long_long_size;
        } else {
            name = lean32;
            size = 4;
        }
    }
    if (name_out != nullptr) *name_out = name;
    return size;
}

} // namespace

int32_t round_to_ctype_size(int32_t n, int32_t limit) {
    if (n > limit) return n;
    const target_sizes& t = target();
    for (int32_t size : {int32_t(t.short_size), int32_t(t.int_size), int32_t(t.long_size)})
        if (size >= n) return size;
    return n > t.long_long_size ? n : t.long_long_size;
}

int32_t int_directive_ctype(uint32_t flags, const char** name_out, bool lean_ok) {
    static const char* const names[4] = {"long", "LONG_LONG", "short", "int"};
    return directive_ctype(flags, name_out, lean_ok, names, slot_word(REPR_INT64, "VYR_INT64"),
                           slot_word(REPR_INT32, "VYR_INT32"));
}

int32_t int_directive_ctype_unsigned(uint32_t flags, const char** name_out, bool lean_ok) {
    static const char* const names[4] = {"unsigned long", "ULONG_LONG", "unsigned short", "unsigned int"};
    return directive_ctype(flags, name_out, lean_ok, names, slot_word(REPR_UINT64, "VYR_UINT64"),
                           slot_word(REPR_UINT32, "VYR_UINT32"));
}

int32_t length_field_size(int64_t n) {
    if (ide_mode()) return 4;
    bool is_unsigned = !compat_flag_on(compat::noulength);
    int bytes = num_byte_size(num_from_int64_tmp(n), is_unsigned);
    return round_to_ctype_size(bytes, target().long_size);
}

const char* length_field_type(int32_t size) {
    bool is_signed = compat_flag_on(compat::noulength);
    if (lean_in_force())
        return is_signed ? slot_word(REPR_INT32, "VYR_INT32") : slot_word(REPR_UINT32, "VYR_UINT32");
    const target_sizes& t = target();
    if (size == t.short_size) return is_signed ? "short" : "unsigned short";
    if (size == t.int_size) return is_signed ? "int" : "unsigned int";
    if (size == t.long_size) return is_signed ? "long" : "unsigned long";
    return is_signed ? "char" : "unsigned char";
}

int32_t int_alignment(int32_t size, int row) {
    if (size == 0) return 1;
    const target_sizes& t = target();
    const struct {
        int32_t size;
        int position;
    } rows[] = {{t.char_size, ALIGN_CHAR},
                {t.short_size, ALIGN_SHORT},
                {t.int_size, ALIGN_INT},
                {t.long_size, ALIGN_LONG},
                {t.long_long_size, ALIGN_LONG_LONG}};
    for (const auto& r : rows)
        if (size == r.size) return target_alignment(&t, r.position, row);
    return 0;
}
