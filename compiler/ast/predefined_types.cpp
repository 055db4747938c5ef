// The predefined types: the shared nodes of the built-in types, the string and time
// type table with its typereferences, the helper-names wrappers, and the order in which
// predefined_types_init builds them with the built-in structures and the encoding-rule
// object identifiers.
#include "compiler/ast/predefined_types.h"

#include <cstring>

#include "compiler/basic/model_rules.h"
#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/ast/time_settings.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/option_state.h"

type_node* predefined_integer = nullptr;
type_node* predefined_boolean = nullptr;
type_node* predefined_null = nullptr;
type_node* predefined_real = nullptr;
type_node* predefined_octet_string = nullptr;
type_node* predefined_bit_string = nullptr;
type_node* predefined_sequence_of = nullptr;
type_node* predefined_set_of = nullptr;
type_node* predefined_utc_time = nullptr;
type_node* predefined_generalized_time = nullptr;
type_node* predefined_unnamed = nullptr;
predefined_name_hooks_table predefined_name_hooks{};
type_node* predefined_any = nullptr;
type_node* predefined_object_identifier = nullptr;
type_node* predefined_relative_oid = nullptr;
tag_record* predefined_external_tag = nullptr;
type_node* predefined_open_type = nullptr;
type_node* predefined_type_field = nullptr;
type_node* predefined_helper_octet_string = nullptr;
type_node* predefined_helper_bit_string = nullptr;
type_node* predefined_helper_unbounded_string = nullptr;
type_node* predefined_helper_universal_string = nullptr;
type_node* predefined_helper_bmp_string = nullptr;
type_node* predefined_helper_utf8_string = nullptr;
type_node* predefined_helper_huge_integer = nullptr;
name_atom* predefined_module_name = nullptr;

const string_type_row string_type_rows[STRING_TYPE_ROWS] = {
    /*  0 */ {"ObjectDescriptor", 7, false},
    /*  1 */ {"GeneralizedTime", 24, false},
    /*  2 */ {"UTCTime", 23, false},
    /*  3 */ {"TIME", 14, true},
    /*  4 */ {"DATE", 31, true},
    /*  5 */ {"TIME-OF-DAY", 32, true},
    /*  6 */ {"DATE-TIME", 33, true},
    /*  7 */ {"DURATION", 34, true},
    /*  8 */ {"OID-IRI", 35, true},
    /*  9 */ {"RELATIVE-OID-IRI", 36, true},
    /* 10 */ {"UTF8String", 12, true},
    /* 11 */ {"NumericString", 18, false},
    /* 12 */ {"PrintableString", 19, false},
    /* 13 */ {"TeletexString", 20, false},
    /* 14 */ {"T61String", 20, false},
    /* 15 */ {"VideotexString", 21, false},
    /* 16 */ {"IA5String", 22, false},
    /* 17 */ {"GraphicString", 25, false},
    /* 18 */ {"VisibleString", 26, false},
    /* 19 */ {"ISO646String", 26, false},
    /* 20 */ {"GeneralString", 27, false},
    /* 21 */ {"UniversalString", 28, true},
    /* 22 */ {"BMPString", 30, true},
};

namespace {

// The node made for each row and the reference bound to the row's name.
struct string_type_slot {
    type_node* type;
    type_node* reference;
};
string_type_slot string_type_slots[STRING_TYPE_ROWS];

// A C name read through a hook slot; "" while the slot is empty.
const char* hooked_c_name(const char* (*slot)()) {
    const char* name = slot != nullptr ? slot() : nullptr;
    return name != nullptr ? name : "";
}

// The -1990 option was given explicitly: the newer types are not predefined.
bool syntax_1990_given() {
    return flag_explicit(flag::syntax2008) && !flag_on(flag::syntax2008);
}

type_node* builtin(type_form form) {
    return make_builtin_type(form);
}

// A node of form 17, 22 or 34 with its code and an empty type_info.
type_node* coded_type(type_form form, uint16_t code) {
    type_node* t = builtin(form);
    t->payload[0].code = code;
    t->info = type_info_new(0, 0);
    return t;
}

time_settings* new_time_settings(uint32_t settings) {
    time_settings* s = new_record<time_settings>();
    s->settings = settings;
    return s;
}

// Binds the name as a typereference of "(predefined)" to a reference bound to the type.
type_node* bind_predefined(const char* name, type_node* type) {
    type_node* reference = make_bound_reference(name, type);
    name_binding* binding = bind_name(reference->payload[0].name, BIND_TYPEREFERENCE);
    binding->module = predefined_module_name;
    binding->definition = reference;
    return reference;
}

void make_helper_wrappers() {
    predefined_helper_octet_string = make_bound_reference("_OctStr", predefined_octet_string);
    predefined_helper_bit_string = make_bound_reference("_BitStr", predefined_bit_string);
    predefined_helper_unbounded_string = make_bound_reference(
        "_UnbCharStr", make_representation_type(coded_type(FORM_STRING, 21), REPRESENTATION_UNBOUNDED));
    predefined_helper_universal_string = make_bound_reference("_UnivStr", coded_type(FORM_STRING, 28));
    predefined_helper_bmp_string = make_bound_reference("_BmpStr", coded_type(FORM_STRING, 30));
    predefined_helper_utf8_string = make_bound_reference(
        "_UTF8Str", make_representation_type(coded_type(FORM_STRING, 12), REPRESENTATION_UNBOUNDED));
    predefined_helper_huge_integer =
        make_bound_reference("_HugeInt", make_representation_type(predefined_integer, REPRESENTATION_HUGE));
}

void bind_string_and_time_types(bool syntax_1990) {
    for (int row = 0; row < STRING_TYPE_ROWS; ++row) {
        const string_type_row& r = string_type_rows[row];
        if (syntax_1990 && r.newer) continue;
        type_node* type;
        if (is_time_type_code(r.code))
            type = make_time_type(r.code);
        else if (r.code == 23 || r.code == 24)
            type = coded_type(FORM_USEFUL_TIME, r.code);
        else
            type = coded_type(FORM_STRING, r.code);
        string_type_slots[row].type = type;
        string_type_slots[row].reference = bind_predefined(r.name, type);
    }
}

} // namespace

type_node* string_type_row_node(int row) {
    return row >= 0 && row < STRING_TYPE_ROWS ? string_type_slots[row].type : nullptr;
}

type_node* string_type_row_reference(int row) {
    return row >= 0 && row < STRING_TYPE_ROWS ? string_type_slots[row].reference : nullptr;
}

type_node* make_builtin_type(int32_t form) {
    type_node* t = new_type(type_form(form));
    t->flags2 |= TYPE_FLAG2_BUILTIN;
    return t;
}

bool is_time_type_code(uint16_t code) {
    return code == 14 || (code >= 31 && code <= 34);
}

type_node* make_bound_reference(const char* name, type_node* target) {
    type_node* reference = new_type(FORM_REFERENCE);
    reference->payload[0].name = intern_name(name);
    reference->payload[1].type = target;
    reference->flags &= ~(TYPE_FLAG_REFERENCE | TYPE_FLAG_UNBOUND);
    reference->flags2 |= TYPE_FLAG2_BUILTIN;
    return reference;
}

type_node* make_representation_type(type_node* type, uint32_t flags) {
    constraint_node* element = new_constraint(CONSTRAINT_DIRECTIVES);
    element->operand[0].directive_word = stored_representation_word(flags);
    element->directive.given[0] = stored_representation_word(flags);
    type_node* constrained = builtin(FORM_CONSTRAINED);
    constrained->payload[0].constraint = element;
    constrained->payload[1].type = type;
    return constrained;
}

type_node* make_named_representation_type(type_node* type, uint32_t flags, const char* c_name) {
    type_node* constrained = make_representation_type(type, flags);
    constrained->payload[0].constraint->operand[3].text = c_name;
    return constrained;
}

type_node* make_time_type(uint16_t code) {
    if (!is_time_type_code(code)) return nullptr;
    type_node* time = coded_type(FORM_TIME, code);
    if (code == 14) return time;
    time_settings* settings;
    switch (code) {
    case 31:
        settings = new_time_settings(TIME_SETTINGS_DATE);
        break;
    case 32:
        settings = new_time_settings(TIME_SETTINGS_TIME_OF_DAY);
        break;
    case 33:
        settings = new_time_settings(TIME_SETTINGS_DATE | TIME_KIND_DATE_TIME);
        settings->next = new_time_settings(TIME_SETTINGS_TIME_OF_DAY);
        break;
    default:
        settings = new_time_settings(TIME_SETTINGS_DURATION);
        break;
    }
    constraint_node* element = new_constraint(CONSTRAINT_SETTINGS);
    element->operand[0].settings = settings;
    type_node* constrained = builtin(FORM_CONSTRAINED);
    constrained->payload[0].constraint = element;
    constrained->payload[1].type = time;
    return constrained;
}

const char* string_type_name(uint16_t code) {
    for (const string_type_row& row : string_type_rows)
        if (row.code == code) return row.name;
    return "unknown string type";
}

type_node* string_type_by_name(const char* text) {
    if (!text) return nullptr;
    for (int row = 0; row < STRING_TYPE_ROWS; ++row)
        if (std::strcmp(string_type_rows[row].name, text) == 0) return string_type_slots[row].type;
    return nullptr;
}

bool is_builtin_string_type_name(const name_atom* atom) {
    if (!atom || !atom->text) return false;
    for (const string_type_row& row : string_type_rows)
        if (std::strcmp(row.name, atom->text) == 0) return true;
    return false;
}

void predefined_types_reset() {
    predefined_integer = predefined_boolean = predefined_null = predefined_real = nullptr;
    predefined_octet_string = predefined_bit_string = nullptr;
    predefined_sequence_of = predefined_set_of = nullptr;
    predefined_utc_time = predefined_generalized_time = nullptr;
    predefined_unnamed = predefined_any = nullptr;
    predefined_object_identifier = predefined_relative_oid = nullptr;
    predefined_external_tag = nullptr;
    predefined_open_type = predefined_type_field = nullptr;
    predefined_helper_octet_string = predefined_helper_bit_string = nullptr;
    predefined_helper_unbounded_string = predefined_helper_universal_string = nullptr;
    predefined_helper_bmp_string = predefined_helper_utf8_string = nullptr;
    predefined_helper_huge_integer = nullptr;
    predefined_module_name = nullptr;
    for (string_type_slot& slot : string_type_slots)
        slot = {};
    builtin_structures_reset();
    encoding_oids_reset();
}

void predefined_types_init() {
    predefined_types_reset();
    bool syntax_1990 = syntax_1990_given();
    predefined_module_name = intern_name("(predefined)");

    // INTEGER, "(unnamed)", ANY, BOOLEAN, OCTET STRING, BIT STRING, helper wrappers.
    predefined_integer = builtin(FORM_INTEGER);
    predefined_unnamed = new_type(FORM_REFERENCE);
    predefined_unnamed->payload[0].name = intern_name("(unnamed)");
    predefined_unnamed->flags2 |= TYPE_FLAG2_BUILTIN;
    predefined_any = make_bound_reference("_Any", builtin(FORM_ANY));
    predefined_boolean = builtin(FORM_BOOLEAN);
    predefined_octet_string = builtin(FORM_OCTET_STRING);
    predefined_bit_string = builtin(FORM_BIT_STRING);
    if (helper_names_in_force()) make_helper_wrappers();

    // NULL, REAL, the list prototypes, UTCTime and GeneralizedTime.
    predefined_null = builtin(FORM_NULL);
    predefined_real = builtin(FORM_REAL);
    predefined_sequence_of = builtin(FORM_SEQUENCE_OF);
    predefined_set_of = builtin(FORM_SET_OF);
    predefined_utc_time = coded_type(FORM_USEFUL_TIME, 23);
    predefined_generalized_time = coded_type(FORM_USEFUL_TIME, 24);

    // The string and time typereferences.
    bind_string_and_time_types(syntax_1990);

    // OBJECT IDENTIFIER, the encoding-rule OIDs, RELATIVE-OID, [UNIVERSAL 8].
    predefined_object_identifier =
        make_bound_reference(hooked_c_name(predefined_name_hooks.object_identifier_c_name), builtin(FORM_OBJECT_IDENTIFIER));
    encoding_oids_init();
    predefined_relative_oid = make_bound_reference(hooked_c_name(predefined_name_hooks.relative_oid_c_name), builtin(FORM_RELATIVE_OID));
    value_node* eight = new_value(predefined_integer, nullptr);
    eight->payload[0].number = num_from_int64(8);
    predefined_external_tag = new_tag(TAG_UNIVERSAL, eight);
    predefined_external_tag->implicit = 1;
    predefined_external_tag->given = 1;

    if (syntax_1990) {
        // EXTERNAL as X.208 has it.
        builtin_structures_init_1990();
    } else {
        // The open type, the type field and the structures of the later syntax.
        predefined_open_type = builtin(FORM_OPEN_TYPE);
        predefined_type_field = builtin(FORM_TYPE_FIELD);
        builtin_structures_init();
    }

    // The structures of relayed unknown extensions.
    if (flag_on(flag::relaySafe)) relay_safe_structures_init();
}
