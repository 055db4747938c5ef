// The target C platform: its defaults, the setters of the global directives, the
// default representation flag word and the push of the target into the integer limit
// tables and the predefined types.
#include "compiler/ast/target_sizes.h"

#include "compiler/basic/model_rules.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_queries.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"

uint32_t default_representation_flags = DEFAULT_REPRESENTATION_FLAGS;
target_sizes* current_target = nullptr;

namespace {

// Default alignments, row 0 and row 1 by position. Compared with a 32-bit target, long
// long, pointers and double are aligned on 8 bytes; the row-1 value of the last
// position is computed (the largest of both rows' other positions).
//                                                 char short int long llong ptr float double struct union
//                                                 cenum senum enum round
const uint8_t default_alignment_row0[TARGET_ALIGNMENT_POSITIONS] = {1, 2, 4, 4, 8, 8, 4, 8, 1, 1, 4, 4, 4, 1};
const uint8_t default_alignment_row1[TARGET_ALIGNMENT_POSITIONS] = {1, 2, 4, 4, 8, 8, 4, 8, 1, 1, 4, 4, 4, 0};

// The size fields with the bit of their directive, in target_size_field order.
struct size_row {
    uint16_t target_sizes::*field;
    uint32_t given_bit;
};
const size_row size_rows[TARGET_SIZE_FIELD_COUNT] = {
    /*  0 */ {&target_sizes::double_size, TARGET_GIVEN_DOUBLESIZE},
    /*  1 */ {&target_sizes::float_size, TARGET_GIVEN_FLOATSIZE},
    /*  2 */ {&target_sizes::int_size, TARGET_GIVEN_INTSIZE},
    /*  3 */ {&target_sizes::long_size, TARGET_GIVEN_LONGSIZE},
    /*  4 */ {&target_sizes::long_long_size, TARGET_GIVEN_LONGLONGSIZE},
    /*  5 */ {&target_sizes::short_size, TARGET_GIVEN_SHORTSIZE},
    /*  6 */ {&target_sizes::pointer_size, TARGET_GIVEN_POINTERSIZE},
    /*  7 */ {&target_sizes::char_size, TARGET_GIVEN_CHARSIZE},
    /*  8 */ {&target_sizes::char_enum_size, TARGET_GIVEN_CHARENUMSIZE},
    /*  9 */ {&target_sizes::uchar_enum_size, TARGET_GIVEN_UCHARENUMSIZE},
    /* 10 */ {&target_sizes::short_enum_size, TARGET_GIVEN_SHORTENUMSIZE},
    /* 11 */ {&target_sizes::ushort_enum_size, TARGET_GIVEN_USHORTENUMSIZE},
    /* 12 */ {&target_sizes::long_enum_size, TARGET_GIVEN_LONGENUMSIZE},
    /* 13 */ {&target_sizes::generic_enum_size, TARGET_GIVEN_GENERICENUMSIZE},
};

// The limit fields with the bit of their directive, in target_limit_field order.
struct limit_row {
    num_value target_sizes::*field;
    uint32_t given_bit;
};
const limit_row limit_rows[TARGET_LIMIT_FIELD_COUNT] = {
    /*  0 */ {&target_sizes::short_max, TARGET_GIVEN_SHORTMAX},
    /*  1 */ {&target_sizes::int_max, TARGET_GIVEN_INTMAX},
    /*  2 */ {&target_sizes::long_max, TARGET_GIVEN_LONGMAX},
    /*  3 */ {&target_sizes::long_long_max, TARGET_GIVEN_LONGLONGMAX},
    /*  4 */ {&target_sizes::short_min, TARGET_GIVEN_SHORTMIN},
    /*  5 */ {&target_sizes::int_min, TARGET_GIVEN_INTMIN},
    /*  6 */ {&target_sizes::long_min, TARGET_GIVEN_LONGMIN},
    /*  7 */ {&target_sizes::long_long_min, TARGET_GIVEN_LONGLONGMIN},
    /*  8 */ {&target_sizes::ushort_max, TARGET_GIVEN_USHORTMAX},
    /*  9 */ {&target_sizes::uint_max, TARGET_GIVEN_UINTMAX},
    /* 10 */ {&target_sizes::ulong_max, TARGET_GIVEN_ULONGMAX},
    /* 11 */ {&target_sizes::ulong_long_max, TARGET_GIVEN_ULONGLONGMAX},
};

// The text fields, in target_text_field order; all share the bit TARGET_GIVEN_TEXT.
const char* target_sizes::*const text_fields[TARGET_TEXT_FIELD_COUNT] = {
    /* 0 */ &target_sizes::target_name,
    /* 1 */ &target_sizes::machine_type,
    /* 2 */ &target_sizes::operating_system,
    /* 3 */ &target_sizes::mandatory_options,
    /* 4 */ &target_sizes::runtime_version,
};

void set_signed_limit(num_value* slot, int64_t value) {
    *slot = *num_from_int64_tmp(value);
}

void set_unsigned_limit(num_value* slot, uint64_t value) {
    num_value* n = num_from_uint64(value);
    integer_copy(n, slot);
    freemem(n);
}

// The limits of one C integer type, for num_set_target_limits.
struct integer_type_limits {
    uint16_t size;
    const num_value* min;
    const num_value* max;
    const num_value* unsigned_max;
};

} // namespace

const target_sizes& running_target() {
    if (current_target != nullptr) return *current_target;
    // The defaults are made again when a program's target description was put on or off
    // since they were made.
    static target_sizes defaults{};
    static void (*made_with)(target_sizes*) = nullptr;
    static bool made = false;
    if (!made || made_with != model_rules.target_description) {
        defaults = target_sizes{};
        target_defaults(&defaults);
        made_with = model_rules.target_description;
        made = true;
    }
    return defaults;
}

void target_defaults(target_sizes* target) {
    target->helper_names_default = helper_names_in_force() ? 0 : 2048;
    target->max_size_t = 2147483647;
    target->double_size = 8;
    target->float_size = 4;
    target->int_size = 4;
    target->long_size = 4;
    target->long_long_size = 8;
    target->short_size = 2;
    target->pointer_size = 8;
    target->char_size = 1;
    target->char_enum_size = 4;
    target->uchar_enum_size = 4;
    target->short_enum_size = 4;
    target->ushort_enum_size = 4;
    target->long_enum_size = 4;
    target->generic_enum_size = 4;
    uint8_t largest = 0;
    for (int p = 0; p < TARGET_ALIGNMENT_POSITIONS; ++p) {
        target->alignment[2 * p] = default_alignment_row0[p];
        target->alignment[2 * p + 1] = default_alignment_row1[p];
        if (p < TARGET_ALIGNMENT_POSITIONS - 1) {
            if (default_alignment_row0[p] > largest) largest = default_alignment_row0[p];
            if (default_alignment_row1[p] > largest) largest = default_alignment_row1[p];
        }
    }
    target->alignment[2 * ALIGN_SIZE_ROUNDING + 1] = largest;
    target->suppressed = user_message_list();
    target->target_name = "NT";
    target->machine_type = "Intel x86";
    target->operating_system = "Windows NT/Windows 9x";
    target->mandatory_options = "None";
    target->runtime_version = "10.2";
    set_signed_limit(&target->short_max, 32767);
    set_signed_limit(&target->int_max, 2147483647);
    set_signed_limit(&target->long_max, 2147483647);
    set_signed_limit(&target->long_long_max, INT64_MAX);
    set_signed_limit(&target->short_min, -32768);
    set_signed_limit(&target->int_min, -2147483647 - 1);
    set_signed_limit(&target->long_min, -2147483647 - 1);
    set_signed_limit(&target->long_long_min, INT64_MIN);
    set_unsigned_limit(&target->ushort_max, 65535);
    set_unsigned_limit(&target->uint_max, 4294967295u);
    set_unsigned_limit(&target->ulong_max, 4294967295u);
    set_unsigned_limit(&target->ulong_long_max, UINT64_MAX);
    target->unaligned = 0;
    target->llong_suffix = "i64";
    target->ullong_suffix = "ui64";
    if (model_rules.target_description != nullptr) model_rules.target_description(target);
}

target_sizes* target_sizes_init() {
    target_sizes* target = new_record<target_sizes>();
    target->representation_flags = default_representation_flags;
    if (compat_flag_on(compat::nodefaultvalues)) target->representation_flags &= ~DIRECTIVE1_DEFAULTVALUE;
    if (compat_flag_on(compat::novalues)) target->representation_flags &= ~DIRECTIVE1_VALUE;
    target_defaults(target);
    current_target = target;
    return target;
}

void representation_defaults_init() {
    if (flag_on(flag::zemulatecompiler)) {
        default_representation_flags = DEFAULT_REPRESENTATION_FLAGS;
    } else {
        default_representation_flags =
            lean_in_force() ? DEFAULT_REPRESENTATION_FLAGS_LEAN : DEFAULT_REPRESENTATION_FLAGS_FULL;
    }
    default_representation_flags = stored_representation_word(default_representation_flags);
}

int target_alignment(const target_sizes* target, int position, int row) {
    if (!target || position < 0 || position >= TARGET_ALIGNMENT_POSITIONS || row < 0 || row > 1) return 0;
    return target->alignment[2 * position + row];
}

bool target_set_size(target_size_field field, uint16_t bytes) {
    if (!current_target || field < 0 || field >= TARGET_SIZE_FIELD_COUNT) return false;
    current_target->*size_rows[field].field = bytes;
    current_target->directives_given |= size_rows[field].given_bit;
    return true;
}

bool target_set_limit(target_limit_field field, const num_value* value) {
    if (!current_target || !value || field < 0 || field >= TARGET_LIMIT_FIELD_COUNT) return false;
    integer_copy(value, &(current_target->*limit_rows[field].field));
    current_target->directives_given |= limit_rows[field].given_bit;
    return true;
}

bool target_set_text(target_text_field field, const char* text) {
    if (!current_target || !text || field < 0 || field >= TARGET_TEXT_FIELD_COUNT) return false;
    current_target->*text_fields[field] = dupstr(text);
    current_target->directives_given |= TARGET_GIVEN_TEXT;
    return true;
}

bool target_set_alignment(const uint8_t row0[TARGET_ALIGNMENT_POSITIONS],
                          const uint8_t row1[TARGET_ALIGNMENT_POSITIONS]) {
    if (!current_target || !row0 || !row1) return false;
    for (int p = 0; p < TARGET_ALIGNMENT_POSITIONS; ++p) {
        current_target->alignment[2 * p] = row0[p];
        current_target->alignment[2 * p + 1] = row1[p];
    }
    current_target->directives_given |= TARGET_GIVEN_ALIGNMENT;
    return true;
}

bool target_set_max_size_t(int32_t value) {
    if (!current_target) return false;
    current_target->max_size_t = value;
    current_target->directives_given |= TARGET_GIVEN_MAXSIZET;
    return true;
}

bool target_set_codeseg(uint16_t segment, int32_t value) {
    if (!current_target) return false;
    current_target->codeseg_segment = segment;
    current_target->codeseg_value = value;
    current_target->directives_given |= TARGET_GIVEN_CODESEG;
    return true;
}

bool target_set_unaligned(uint8_t mode) {
    if (!current_target) return false;
    current_target->unaligned = mode;
    current_target->directives_given |= TARGET_GIVEN_UALIGN;
    return true;
}

bool target_set_long_long_suffix(bool is_unsigned, const char* suffix) {
    if (!current_target || !suffix) return false;
    (is_unsigned ? current_target->ullong_suffix : current_target->llong_suffix) = dupstr(suffix);
    current_target->directives_given |= TARGET_GIVEN_LLONGSUFFIX;
    return true;
}

bool target_set_length_size(int32_t value) {
    if (!current_target) return false;
    current_target->length_size = value;
    return true;
}

bool target_add_pragma(const char* text) {
    if (!current_target || !text) return false;
    pragma_cell* cell = new_record<pragma_cell>();
    cell->text = dupstr(text);
    pragma_cell** tail = &current_target->pragmas;
    while (*tail)
        tail = &(*tail)->next;
    *tail = cell;
    return true;
}

bool target_set_suppressed(const message_number_cell* list) {
    if (!current_target) return false;
    current_target->suppressed = list;
    return true;
}

module_attributes* module_defaults_new() {
    module_attributes* attributes = new_record<module_attributes>();
    if (current_target) {
        attributes->representation_flags = current_target->representation_flags;
        attributes->later_flags[0] = current_target->later_flags[0];
        attributes->later_words[0] = current_target->later_words[0];
        attributes->later_words[1] = current_target->later_words[1];
    }
    return attributes;
}

void num_set_target_limits() {
    const target_sizes* t = current_target;
    if (!t) return;
    const integer_type_limits types[] = {
        {t->short_size, &t->short_min, &t->short_max, &t->ushort_max},
        {t->int_size, &t->int_min, &t->int_max, &t->uint_max},
        {t->long_size, &t->long_min, &t->long_max, &t->ulong_max},
        {t->long_long_size, &t->long_long_min, &t->long_long_max, &t->ulong_long_max},
    };
    for (const integer_type_limits& type : types)
        num_set_size_limits(type.size, type.min, type.max, type.unsigned_max);
    int32_t int_min = num_low32(&t->int_min);
    int32_t int_max = num_low32(&t->int_max);
    if (t->long_size > 4)
        num_set_limit_words(int_min, int_max, int_min, int_max);
    else
        num_set_limit_words(int_min, int_max, num_low32(&t->long_min), num_low32(&t->long_max));
    num_longlong_size = t->long_long_size;
}

namespace {

void merge_into(type_node* type, uint32_t permitted, uint32_t flags) {
    if (type) merge_type_flags(&type->info, permitted, flags, 0);
}

// The predefined node that a bound reference stands for, or the node itself.
type_node* referenced(type_node* type) {
    return type && type->form == FORM_REFERENCE ? type->payload[1].type : type;
}

} // namespace

void apply_target_to_predefined() {
    if (!current_target) return;
    uint32_t flags = current_target->representation_flags;
    for (int row = 0; row < STRING_TYPE_ROWS; ++row) {
        type_node* type = string_type_row_node(row);
        if (!type) continue;
        uint16_t code = string_type_rows[row].code;
        if (is_time_type_code(code)) {
            // DATE, TIME-OF-DAY, DATE-TIME and DURATION are TIME under property settings:
            // the checker derives the wrapper's record from the TIME node below it, so that
            // node takes the module's directives too (VALUE among them, without which the
            // value assignments of these types are dropped).
            type_node* wrapped = type->form == FORM_CONSTRAINED ? type->payload[1].type : nullptr;
            for (type_node* node : {type, wrapped}) {
                if (node == nullptr) continue;
                merge_into(node, PERMITTED_TIME, flags);
                type_info* info = node->info;
                uint32_t free_bits = ~info->explicit_directives[0];
                uint32_t cleared = (DIRECTIVE1_EXCLUSIVE_REPRESENTATION | TIME_REPRESENTATION) & free_bits;
                info->directives[0] = (info->directives[0] & ~cleared) | (TIME_REPRESENTATION & free_bits);
            }
        } else if (code == 23 || code == 24) {
            merge_into(type, PERMITTED_USEFUL_TIME, flags);
        } else {
            merge_into(type, PERMITTED_CHARACTER_STRING, flags);
        }
    }
    merge_into(predefined_octet_string, PERMITTED_OCTET_STRING, flags);
    merge_into(predefined_bit_string, PERMITTED_BIT_STRING, flags);
    merge_into(predefined_sequence_of, PERMITTED_LIST, flags);
    merge_into(predefined_set_of, PERMITTED_LIST, flags);
    merge_into(referenced(predefined_object_identifier), PERMITTED_OBJECT_IDENTIFIER, flags);
    merge_into(referenced(predefined_relative_oid), PERMITTED_OBJECT_IDENTIFIER, flags);
    num_set_target_limits();
}
