// Representation directives against types: the representation each checked type ends
// with (apply_representation_defaults), the setters of the representation groups that
// directive elements go through, and the user-function settings of types with the
// shared list of user functions.
#include "compiler/check/representation_directives.h"

#include <cstring>
#include <string>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/effective_constraints.h"
#include "compiler/check/global_check.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/type_check.h"
#include "compiler/check/value_constraints.h"

user_function_entry* user_function_list = nullptr;

namespace {

constexpr uint32_t STRING_GROUP = DIR1_STRING_REPRESENTATION;
constexpr uint32_t LIST_GROUP = DIR1_LIST_REPRESENTATION;
constexpr uint32_t LINKS = DIR1_LINKED | DIR1_DLINKED;

// Universal tags of the character-string types that have rules of their own.
constexpr uint16_t UTF8_STRING = 12;
constexpr uint16_t UNIVERSAL_STRING = 28;
constexpr uint16_t BMP_STRING = 30;

// A size above this many units is not held in place by default.
constexpr int64_t IN_PLACE_SIZE_LIMIT = 256;

const char* shown(const char* name) {
    return name != nullptr ? name : "";
}

// The node that defines the type: the resolved type the check recorded, or a new
// resolution when there is none.
type_node* builtin_of(type_node* type) {
    type_node* resolved = type->resolved;
    if (resolved != nullptr && resolved->form != FORM_REFERENCE && resolved->form != FORM_TAGGED &&
        resolved->form != FORM_CONSTRAINED && resolved->form != FORM_SELECTION &&
        resolved->form != FORM_PARAMETERIZED && resolved->form != FORM_DUMMY_REFERENCE &&
        resolved->form != FORM_ENCODING_PREFIXED)
        return resolved;
    return resolve_type(type);
}

bool list_empty(const range_cell* list) {
    return list == nullptr || range_is_marker(list);
}

// The largest size of a size list, or -1 when the list has no upper bound (or one
// beyond 64 bits).
int64_t largest_size(range_cell* list) {
    num_value* lowest = nullptr;
    num_value* highest = nullptr;
    uint16_t marks = int_ranges_bounds(list, &lowest, &highest);
    if (highest == nullptr || (marks & 16) != 0) return -1;
    if (num_compare(highest, num_from_int64_tmp(INT64_MAX)) > 0) return -1;
    return num_to_int64(highest, 0, 0);
}

// True when the list allows one size only.
bool single_size(range_cell* list) {
    if (list_empty(list)) return false;
    num_value* lowest = nullptr;
    num_value* highest = nullptr;
    uint16_t marks = int_ranges_bounds(list, &lowest, &highest);
    return lowest != nullptr && highest != nullptr && (marks & (8 | 16)) == 0 && num_equal(lowest, highest);
}

// The sizes of the list ask for a representation that is not held in place: more than
// IN_PLACE_SIZE_LIMIT units, a bound at the limit of a C integer type, or a C integer
// size recorded on the bounds (a bound taken from an information object).
bool sizes_too_large_in_place(type_info* info) {
    int64_t largest = largest_size(info->root_sizes);
    return largest < 0 || largest > IN_PLACE_SIZE_LIMIT || bounded_size_ranges(info, true) ||
           range_min_int_size(info->root_sizes) != 0;
}

// Replaces the string representation group of the word by `bit`.
void set_string_representation(uint32_t& word, uint32_t bit) {
    word = (word & ~STRING_GROUP) | bit;
}

// A representation that needs a size bound and has none: POINTER is added unless the
// user wrote POINTER (on or off); with NOPOINTER written "C0172E" names the directive.
void pointer_or_size_required(uint32_t& f, uint32_t x, const char* name, const char* directive, const char* tail) {
    if ((x & DIR1_POINTER) == 0)
        f |= DIR1_POINTER;
    else
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0172E, shown(name), directive, tail);
}

// The element type of a SEQUENCE OF or SET OF is simple enough to be held UNBOUNDED in
// helper mode: BOOLEAN, NULL, ENUMERATED, REAL or INTEGER without HUGE, not held by
// pointer.
bool simple_list_element(type_node* list_type) {
    type_node* element = list_type->payload[0].type;
    if (element == nullptr) return false;
    type_node* builtin = resolve_type(element);
    if (builtin == nullptr) return false;
    const type_info* info = element->info != nullptr ? element->info : builtin->info;
    uint32_t words = info != nullptr ? info->directives[0] : 0;
    if ((words & DIR1_POINTER) != 0) return false;
    switch (builtin->form) {
    case FORM_BOOLEAN:
    case FORM_NULL:
    case FORM_ENUMERATED:
    case FORM_REAL:
        return true;
    case FORM_INTEGER:
        return (words & DIR1_HUGE) == 0;
    default:
        return false;
    }
}

// The first constraint element of a constrained type node, or none.
constraint_node* first_element(type_node* type) {
    return type->form == FORM_CONSTRAINED ? type->payload[0].constraint : nullptr;
}

void bit_string_defaults(type_node* builtin, type_info* info, uint32_t& f, uint32_t x, const char* name) {
    bool helper = helper_names_in_force();
    bool named_bits = builtin->payload[0].named_numbers != nullptr;
    if ((x & STRING_GROUP) == 0 && (helper || list_empty(info->full_sizes)) &&
        !(named_bits && !helper && compat_flag_on(compat::paddedfornamedbits)))
        set_string_representation(f, DIR1_UNBOUNDED);
    if ((f & DIR1_PADDED) != 0) {
        if (list_empty(info->root_sizes) && !named_bits)
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0172E, shown(name), "PADDED", " or a NamedBitList");
        if ((f & LINKS) != 0)
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0304E, shown(name),
                         (f & DIR1_LINKED) != 0 ? "LINKED" : "DLINKED", "BIT STRINGS");
    }
    if ((f & DIR1_VARYING) != 0 && (list_empty(info->root_sizes) || size_constraint_unusable(info, 0)) &&
        !named_bits && (f & (LINKS | DIR1_POINTER)) == 0)
        pointer_or_size_required(f, x, name, "VARYING", " or a POINTER directive or a NamedBitList");
}

void octet_string_defaults(type_node* builtin, type_info* info, uint32_t& f, uint32_t& x, const char* name) {
    bool extensible = (f & DIR1_EXTENSIBLE) != 0;
    if ((f & DIR1_PADDED) != 0 && (!single_size(info->root_sizes) || extensible)) {
        bool builtin_padded = builtin->info != nullptr && (builtin->info->directives[0] & DIR1_PADDED) != 0;
        if (extensible || !builtin_padded) report_error(ERROR_PLAIN, 0, checker.line, msg::C0455E, shown(name));
        f = (f & ~DIR1_PADDED) | DIR1_VARYING;
        x &= ~DIR1_PADDED;
    }
    if ((x & STRING_GROUP) == 0 && (helper_names_in_force() || lean_in_force() || list_empty(info->full_sizes)))
        set_string_representation(f, DIR1_UNBOUNDED);
    if (!compat_flag_on(compat::v4_2octetstringdefault) && !list_empty(info->root_sizes) &&
        (x & STRING_GROUP) == 0 && (f & DIR1_UNBOUNDED) == 0 && sizes_too_large_in_place(info))
        set_string_representation(f, DIR1_UNBOUNDED);
    if ((f & DIR1_VARYING) != 0 && list_empty(info->full_sizes) && (f & (LINKS | DIR1_POINTER)) == 0)
        pointer_or_size_required(f, x, name, "VARYING", " or a POINTER directive");
}

void list_defaults(type_node* builtin, type_info* info, uint32_t& f, uint32_t x, const char* name) {
    bool helper = helper_names_in_force();
    if ((x & (STRING_GROUP | LIST_GROUP)) == 0 &&
        (helper || !compat_flag_on(compat::v4_2defaults) || list_empty(info->root_sizes))) {
        f &= ~(STRING_GROUP | LIST_GROUP);
        if (!helper)
            f |= DIR1_LINKED;
        else
            f |= simple_list_element(builtin) ? DIR1_UNBOUNDED : DIR1_DLINKED_PLUS;
    }
    if ((f & DIR1_ARRAY) != 0 && (list_empty(info->root_sizes) || (f & DIR1_EXTENSIBLE) != 0) &&
        (f & DIR1_POINTER) == 0)
        pointer_or_size_required(f, x, name, "ARRAY", " or a POINTER directive");
}

// The character strings that are neither BMPString, UniversalString nor a UTF8String
// held as one of them.
void character_string_defaults(type_node* type, type_node* builtin, type_info* info, uint32_t& f, uint32_t x,
                               const char* name) {
    bool helper = helper_names_in_force();
    bool lean = lean_in_force();
    bool extensible = (f & DIR1_EXTENSIBLE) != 0;
    bool no_sizes = list_empty(info->root_sizes);
    // 1. The default representation.
    if ((x & STRING_GROUP) == 0 && (no_sizes || !extensible || lean) &&
        ((x & DIR1_OBJHANDLE) == 0 || compat_flag_on(compat::v4_2objhandlecstrpointer))) {
        f &= ~STRING_GROUP;
        if (lean) {
            if (builtin->payload[0].code != UTF8_STRING) f |= DIR1_UNBOUNDED;
        } else if (flag_on(flag::zemulatecompiler)) {
            f |= DIR1_NULLTERM;
            if (no_sizes && (x & (DIR1_POINTER | LINKS | DIR1_DLINKED_PLUS)) == 0) f |= DIR1_POINTER;
        } else {
            f |= DIR1_UNBOUNDED;
        }
    }
    // 2. Sizes too large to be held in place.
    if (!helper && !compat_flag_on(compat::v4_2defaults) && !no_sizes && (x & STRING_GROUP) == 0 &&
        (f & DIR1_UNBOUNDED) == 0 && sizes_too_large_in_place(info))
        set_string_representation(f, DIR1_UNBOUNDED);
    // 3. NULLTERM needs a size bound or a pointer.
    if ((f & DIR1_NULLTERM) != 0) {
        if (helper) {
            f |= DIR1_POINTER;
        } else if ((no_sizes || (extensible && size_constraint_unusable(info, 1))) &&
                   (f & (DIR1_POINTER | LINKS | DIR1_DLINKED_PLUS)) == 0) {
            if ((x & DIR1_NULLTERM) != 0)
                pointer_or_size_required(f, x, name, "NULLTERM", " or a POINTER directive");
            else
                pointer_or_size_required(f, x, name, "NOPOINTER", " or an UNBOUNDED directive");
        }
    }
    // 4. PADDED needs one size.
    if ((f & DIR1_PADDED) != 0) {
        if (no_sizes)
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0172E, shown(name), "PADDED", "");
        else if (!single_size(info->root_sizes) && !compat_flag_on(compat::padded))
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0455E, shown(name));
        else if ((f & LINKS) != 0)
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0304E, shown(name),
                         (f & DIR1_LINKED) != 0 ? "LINKED" : "DLINKED", "character strings");
    }
    // 5. VARYING needs a size bound or a pointer.
    if ((f & DIR1_VARYING) != 0 && no_sizes && (f & (LINKS | DIR1_POINTER)) == 0)
        pointer_or_size_required(f, x, name, "VARYING", " or a POINTER directive");
    // 6. An extensible string is held UNBOUNDED rather than NULLTERM.
    if (!compat_flag_on(compat::compat_5_4_0stringrepresentations) && extensible && (x & STRING_GROUP) == 0 &&
        (f & DIR1_NULLTERM) != 0) {
        set_string_representation(f, DIR1_UNBOUNDED);
        if ((x & DIR1_POINTER) == 0) f &= ~DIR1_POINTER;
    }
    // 7. Some single value of the type must fit its constraints.
    check_some_single_value_fits(type, name);
}

void string_defaults(type_node* type, type_node* builtin, type_info* info, uint32_t& f, uint32_t x,
                     const char* name) {
    uint16_t code = builtin->payload[0].code;
    if (code == BMP_STRING || code == UNIVERSAL_STRING) {
        if ((f & DIR1_VARYING) != 0)
            report_warning(0, checker.line, msg::A1188W, name != nullptr && name[0] != '\0' ? name : "Unnamed");
        if ((x & DIR1_ONECHAR) == 0) set_string_representation(f, DIR1_UNBOUNDED);
        if ((x & DIR1_POINTER) == 0) f &= ~DIR1_POINTER;
        return;
    }
    if (code == UTF8_STRING && (info->explicit_directives[1] & (DIR2_BMPSTRING | DIR2_UNIVERSALSTRING)) != 0) {
        f &= ~STRING_GROUP;
        if ((x & DIR1_POINTER) == 0) f &= ~DIR1_POINTER;
        return;
    }
    constraint_node* first = first_element(type);
    if (first != nullptr && first->kind == CONSTRAINT_TABLE) {
        // A field of a class constrained by a table: the type it constrains decides.
        type_node* parent = type->payload[1].type;
        if (parent != nullptr && parent->info != nullptr) f = parent->info->directives[0];
        return;
    }
    character_string_defaults(type, builtin, info, f, x, name);
}

void time_defaults(type_info* info, uint32_t& f, uint32_t x) {
    bool timestruct_written = (info->explicit_directives[1] & DIR2_TIMESTRUCT) != 0;
    if ((x & DIR1_NULLTERM) != 0 || (lean_in_force() && !timestruct_written)) f |= DIR1_POINTER;
    if (helper_names_in_force() && (info->directives[1] & DIR2_TIMESTRUCT) == 0) {
        set_string_representation(f, DIR1_NULLTERM);
        f |= DIR1_POINTER;
    }
}

void object_identifier_defaults(type_info* info, uint32_t& f, uint32_t x, const char* name) {
    bool arcs = info->objectid_arcs > 0;
    if ((x & (STRING_GROUP | LIST_GROUP)) == 0) {
        f &= ~(STRING_GROUP | LIST_GROUP);
        if (compat_flag_on(compat::v4_2defaults))
            f |= arcs ? DIR1_ARRAY : DIR1_LINKED;
        else
            f |= DIR1_ENCODED;
    }
    if ((f & DIR1_ARRAY) != 0) {
        if (!arcs && (f & DIR1_POINTER) == 0) {
            if ((x & DIR1_POINTER) == 0)
                f |= DIR1_POINTER;
            else
                report_error(ERROR_FATAL, 0, checker.line, msg::C0173S, shown(name));
        } else if (arcs && (x & DIR1_POINTER) == 0) {
            f &= ~DIR1_POINTER;
        }
    }
    if ((x & f & DIR1_INTEGER_SIZES) == 0)
        f = (f & ~DIR1_INTEGER_SIZES) | (helper_names_in_force() ? DIR1_INT : DIR1_SHORT);
}

// The instance of a parameterized reference, when it is a constrained type.
type_node* constrained_instance(type_node* type) {
    if (type->form != FORM_PARAMETERIZED) return nullptr;
    type_node* instance = type->payload[0].type;
    return instance != nullptr && instance->form == FORM_CONSTRAINED ? instance : nullptr;
}

bool names_equal(int32_t kind, const char* a, const char* b) {
    if (kind == 1 || kind == 2 || kind == 3 || kind == 5) return a == b;
    if (a == nullptr || b == nullptr) return a == b;
    return std::strcmp(a, b) == 0;
}

// True when the comma-separated list holds the name as one of its items.
bool name_listed(const char* list, const char* name) {
    if (list == nullptr || name == nullptr) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; *p != '\0';) {
        const char* end = std::strstr(p, ", ");
        size_t length = end != nullptr ? size_t(end - p) : std::strlen(p);
        if (length == n && std::strncmp(p, name, n) == 0) return true;
        if (end == nullptr) break;
        p = end + 2;
    }
    return false;
}

// Whether a user function of the kind may be named for a type of the form: print
// functions for the simple types, Truncate for lists; no user function for a CLASS or a
// value set, which have no values of their own to format.
bool user_function_allowed(int32_t kind, type_node* builtin) {
    if (builtin == nullptr) return false;
    int32_t form = builtin->form;
    if (form == FORM_CLASS || form == FORM_VALUE_SET) return false;
    switch (kind) {
    case 3:
        return form == FORM_SEQUENCE_OF || form == FORM_SET_OF;
    case 4:
        return print_function_form(form);
    default:
        return true;
    }
}

// The directive that names a user function of the kind, for C0042E.
const char* user_function_directive(int32_t kind) {
    switch (kind) {
    case 0:
        return "XEREncodeFunction";
    case 1:
        return "XEREncodeFunction parameter";
    case 2:
        return "_FunctionParameter_";
    case 3:
        return "Truncate";
    case 4:
        return "PrintFunctionName";
    case 7:
        return "DataCallback";
    case 8:
        return "InfoCallback";
    default:
        return "user function";
    }
}

} // namespace

bool size_constraint_unusable(const type_info* info, int flag) {
    if (info == nullptr) return false;
    type_info* record = const_cast<type_info*>(info);
    if (bounded_size_ranges(record, true)) return true;
    return flag == 1 && bounded_size_ranges(record, false);
}

void apply_representation_defaults(type_node* type, const char* name, bool is_component) {
    if (type == nullptr || (type->flags2 & TYPE_FLAG2_REPRESENTATION_DONE) != 0) return;
    type_info* info = type->info;
    if (info == nullptr) return;
    type_node* builtin = builtin_of(type);
    if (builtin == nullptr) return;
    type->flags2 |= TYPE_FLAG2_REPRESENTATION_DONE;

    uint32_t f = info->directives[0];
    uint32_t x = info->explicit_directives[0];
    int32_t form = builtin->form;

    // 1. The size list kept for the representation.
    if (form == FORM_BIT_STRING || form == FORM_OCTET_STRING || form == FORM_SEQUENCE_OF || form == FORM_SET_OF ||
        form == FORM_STRING) {
        info->saved_root_sizes = info->root_sizes;
        bool exempt = form == FORM_BIT_STRING && !compat_flag_on(compat::badUnboundedBitStringsWithNamedBits);
        if (!exempt && size_constraint_unusable(info, 0)) info->root_sizes = info->full_sizes = nullptr;
    }
    // 2. USERFIELD belongs to components of SET and SEQUENCE.
    if ((f & DIR1_USERFIELD) != 0 && !is_component) {
        if (name != nullptr && std::strlen(name) >= 4 && name[3] == ' ')
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0303E, name);
        else
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0302E, shown(name));
    }
    // 3. By the resolved form.
    switch (form) {
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
        if ((x & STRING_GROUP) == 0) set_string_representation(f, DIR1_UNBOUNDED);
        break;
    case FORM_INTEGER:
        check_named_number_values(type, name);
        break;
    case FORM_BIT_STRING:
        bit_string_defaults(builtin, info, f, x, name);
        break;
    case FORM_OCTET_STRING:
        octet_string_defaults(builtin, info, f, x, name);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        list_defaults(builtin, info, f, x, name);
        break;
    case FORM_STRING:
        string_defaults(type, builtin, info, f, x, name);
        break;
    case FORM_REAL:
        if ((f & DIR1_DECIMAL) != 0) {
            if ((f & DIR1_POINTER) == 0 && (x & DIR1_POINTER) != 0)
                report_error(ERROR_PLAIN, 0, checker.line, msg::C0463E, shown(name), "DECIMAL", "a POINTER directive");
            f |= DIR1_POINTER;
        }
        break;
    case FORM_USEFUL_TIME:
        time_defaults(info, f, x);
        break;
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
        object_identifier_defaults(info, f, x, name);
        break;
    default:
        break;
    }
    // 4. The word stored back; a constrained instance of a parameterized reference shares it.
    info->directives[0] = f;
    info->explicit_directives[0] = x;
    if (!compat_flag_on(compat::v5_2paramnicknames)) {
        if (type_node* instance = constrained_instance(type)) instance->info = info;
    }
}

// --- Setters of the directive groups ---------------------------------------------------

bool set_float_directive(type_info* info, uint32_t given, uint32_t values, uint32_t bit, type_node* type,
                         const char* name) {
    if (info == nullptr || (given & bit) == 0 || (values & bit) == 0) return false;
    type_node* builtin = type != nullptr ? resolve_type(type) : nullptr;
    if (builtin == nullptr || builtin->form != FORM_REAL) {
        report_error(ERROR_FATAL, 0, checker.line, msg::C0176S, shown(name));
        return false;
    }
    info->directives[0] = (info->directives[0] & ~DIR1_FLOATING) | bit;
    info->explicit_directives[0] = (info->explicit_directives[0] & ~DIR1_FLOATING) | bit;
    return true;
}

bool set_integer_size_directive(type_info* info, uint32_t given, uint32_t values, uint32_t bit, type_node* type,
                                const char* name) {
    if (info == nullptr || (given & bit) == 0 || (values & bit) == 0) return false;
    type_node* builtin = type != nullptr ? resolve_type(type) : nullptr;
    int32_t form = builtin != nullptr ? builtin->form : -1;
    if (form != FORM_INTEGER && form != FORM_OBJECT_IDENTIFIER && form != FORM_RELATIVE_OID) {
        report_error(ERROR_FATAL, 0, checker.line, msg::C0175S, shown(name));
        return false;
    }
    if (form == FORM_OBJECT_IDENTIFIER && (bit & (DIR1_LONGLONG | DIR1_HUGE)) != 0) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0045E, shown(name));
        return false;
    }
    info->directives[0] = (info->directives[0] & ~DIR1_INTEGER_SIZES) | bit;
    info->explicit_directives[0] = (info->explicit_directives[0] & ~DIR1_INTEGER_SIZES) | bit;
    return true;
}

bool set_list_directive(type_info* info, uint32_t given, uint32_t values, uint32_t bit) {
    if (info == nullptr || (given & bit) == 0 || (values & bit) == 0) return false;
    uint32_t& f = info->directives[0];
    uint32_t& x = info->explicit_directives[0];
    f = (f & ~LIST_GROUP) | bit;
    x = (x & ~LIST_GROUP) | bit;
    bool pointer_asked = (given & values & DIR1_POINTER) != 0;
    if ((f & DIR1_POINTER) != 0 && (x & DIR1_POINTER) == 0 && !pointer_asked) f &= ~DIR1_POINTER;
    return true;
}

bool set_string_directive(type_info* info, uint32_t given, uint32_t values, uint32_t bit, const char* name) {
    if (info == nullptr || (given & bit) == 0 || (values & bit) == 0) return false;
    uint32_t& f = info->directives[0];
    uint32_t& x = info->explicit_directives[0];
    if (bit == DIR1_OBJHANDLE) {
        if ((x & STRING_GROUP & ~DIR1_UNBOUNDED) != 0) report_warning(0, checker.line, msg::A0332W, shown(name));
        f = (f & ~STRING_GROUP) | DIR1_OBJHANDLE | DIR1_UNBOUNDED;
        x = (x & ~STRING_GROUP) | DIR1_OBJHANDLE;
        return true;
    }
    if ((f & DIR1_OBJHANDLE) != 0 && bit != DIR1_UNBOUNDED) {
        report_warning(0, checker.line, msg::A0332W, shown(name));
        return false;
    }
    f = (f & ~STRING_GROUP) | bit;
    x = (x & ~STRING_GROUP) | bit;
    return true;
}

// --- User functions --------------------------------------------------------------------

uint32_t user_function_kind_bits(uint32_t word2) {
    uint32_t all = 0;
    for (int kind = 0; kind < USER_FUNCTION_KINDS; ++kind)
        all |= user_function_kinds[kind].flag;
    return word2 & all;
}

void apply_user_functions(type_info* info, const char* const* names, uint32_t word2, bool skip_type_check,
                          type_node* type, const char* name) {
    if (info == nullptr || user_function_kind_bits(word2) == 0) return;
    // The record of a derived type starts as a copy of its parent's.
    if (info->user_functions == nullptr || info->inherited_user_functions != 0) {
        user_function_record* record = new_record<user_function_record>();
        if (info->user_functions != nullptr) *record = *info->user_functions;
        info->user_functions = record;
        info->inherited_user_functions = 0;
    }
    type_node* builtin = type != nullptr ? resolve_type(type) : nullptr;
    for (int kind = 0; kind < USER_FUNCTION_KINDS; ++kind) {
        uint32_t flag = user_function_kinds[kind].flag;
        if (flag == 0 || (word2 & flag) == 0) continue;
        if (!skip_type_check && !user_function_allowed(kind, builtin)) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0042E, shown(name), "is", user_function_directive(kind));
            continue;
        }
        user_function_register(info->user_functions, kind, name, names != nullptr ? names[kind] : nullptr);
    }
}

void user_function_register(user_function_record* record, int32_t kind, const char* type_name,
                            const char* function_name) {
    if (record == nullptr || kind < 0 || kind >= USER_FUNCTION_KINDS) return;
    int32_t position = 0;
    user_function_entry** tail = &user_function_list;
    user_function_entry* entry = nullptr;
    for (user_function_entry* e = user_function_list; e != nullptr; e = e->next, ++position) {
        tail = &e->next;
        if (e->kind == kind && names_equal(kind, e->function_name, function_name)) {
            entry = e;
            break;
        }
    }
    const char* type_text = type_name != nullptr ? type_name : "";
    if (entry == nullptr) {
        entry = new_record<user_function_entry>();
        entry->kind = kind;
        entry->function_name = function_name;
        entry->type_names = dupstr(type_text);
        *tail = entry;
    } else if (!name_listed(entry->type_names, type_text)) {
        std::string joined = entry->type_names != nullptr ? entry->type_names : "";
        if (!joined.empty()) joined += ", ";
        joined += type_text;
        entry->type_names = dupstr(joined.c_str());
    }
    if (record->entries[kind] != entry && kind == 4) ++record->print_functions;
    record->entries[kind] = entry;
    record->positions[kind] = position;
    record->kinds |= 1u << kind;
    int32_t group = (kind + 3) / 7;
    if (group > record->widest_group) record->widest_group = group;
}

void check_user_function_link(type_node* type, bool flag) {
    // The record's user functions were registered under another type's name: this type
    // uses them as well, so its name joins the entries' lists of types (a reference,
    // `flag`, under the name it is used by).
    if (type == nullptr || type->info == nullptr || type->info->user_functions == nullptr) return;
    user_function_record* record = type->info->user_functions;
    const char* name = nullptr;
    if (flag && type->form == FORM_REFERENCE && type->payload[0].name != nullptr)
        name = type->payload[0].name->text;
    if (name == nullptr) name = type->info->assigned_name;
    if (name == nullptr) return;
    for (int kind = 0; kind < USER_FUNCTION_KINDS; ++kind) {
        user_function_entry* entry = record->entries[kind];
        if (entry != nullptr) user_function_register(record, kind, name, entry->function_name);
    }
}

bool print_function_form(int32_t form) {
    switch (form) {
    case FORM_BOOLEAN:
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
    case FORM_NULL:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_STRING:
    case FORM_ENUMERATED:
    case FORM_REAL:
    case FORM_USEFUL_TIME:
    case FORM_RELATIVE_OID:
    case FORM_TIME:
        return true;
    default:
        return false;
    }
}

const char* directive_message_verb(const char* name) {
    if (name == nullptr) return "has";
    if (name[0] >= 'A' && name[0] <= 'Z') return "is";
    if (std::strlen(name) >= 5 && std::strncmp(name, "the ", 4) == 0) return "is";
    return "has";
}

void representation_directives_reset() {
    user_function_list = nullptr;
}
