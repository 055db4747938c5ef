// Local directive checks: a directive element (constraint kind 21) of a constrained type
// applied to the type's attribute record. Each directive the element gives is checked
// against the form of the type below it, in a fixed order (a row may change bits that a
// later row tests); a directive that does not fit is reported ("C0042E" and the others
// of the rows) and, where the row says so, dropped or replaced. The directives that fit
// are recorded in the record's directive words and fields, where the representation
// defaults, the code-generation preparation and the listings find them.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/representation_directives.h"
#include "compiler/check/tags_and_identifiers.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_check.h"
#include "compiler/encoding/encoding_prefixes.h"

namespace {

constexpr uint32_t STRING_GROUP = DIR1_STRING_REPRESENTATION;
constexpr uint32_t LIST_GROUP = DIR1_LIST_REPRESENTATION;

// Universal tags of the character-string types that some rows treat apart.
constexpr uint16_t UTF8_STRING = 12;
constexpr uint16_t UNIVERSAL_STRING = 28;
constexpr uint16_t BMP_STRING = 30;
constexpr uint16_t OID_IRI = 35;
constexpr uint16_t RELATIVE_OID_IRI = 36;

// Sample-code kinds of a directive element and the record's sample-code flags.
constexpr int32_t SAMPLE_CODE_COUNT = 4;
constexpr int32_t SAMPLE_CODE_SELECTION = 5;
constexpr int32_t SAMPLE_FLAG_SELECTION = 1;
constexpr int32_t SAMPLE_FLAG_COUNT = 2;

// type_info::attributes: a name directive (TYPENAME, VALNAME, FIELDNAME, DefineName) was
// given.
constexpr uint32_t ATTR_NAME_DIRECTIVE = 0x200;

// The word-2 bits that name user functions.
constexpr uint32_t USER_FUNCTION_BITS = 0x701602;

// The deepest chain of wrappers followed.
constexpr int WRAPPER_GUARD = 10000;

// One application of a directive element: the element's words, the record, the form of
// the type below and the result so far.
struct application {
    type_node* type;
    constraint_node* element;
    const char* name;
    type_node* governing;
    type_info* info;
    type_node* builtin;
    int32_t form;
    uint16_t code; // universal tag of a character-string type, 0 otherwise
    uint32_t given[3];
    uint32_t values[3];
    bool accepted;

    // The directive is given with its positive keyword.
    bool on(int word, uint32_t bit) const { return (given[word] & values[word] & bit) != 0; }

    // Records a given directive in the flag word and the explicit word (on or off);
    // true when it is given on.
    bool record(int word, uint32_t bit) {
        if ((given[word] & bit) == 0) return false;
        info->explicit_directives[word] |= bit;
        info->directives[word] = (info->directives[word] & ~bit) | (values[word] & bit);
        return (values[word] & bit) != 0;
    }

    void clear(int word, uint32_t bits) {
        info->directives[word] &= ~bits;
        info->explicit_directives[word] &= ~bits;
    }

    // "C0042E" naming the directive (reported as a warning when asked).
    void wrong(const char* directive, bool as_warning = false) const {
        const char* shown = name != nullptr ? name : "";
        if (as_warning)
            report_downgradable_error(ERROR_AS_WARNING, 0, checker.line, msg::C0042E, shown,
                                      directive_message_verb(shown), directive);
        else
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0042E, shown, directive_message_verb(shown), directive);
    }

    // The helper-mode report of a directive that the helper mode does not support.
    void helper_report(const char* directive) const {
        const char* shown = name != nullptr ? name : "";
        report_helper_directive_ignored(directive, std::strcmp(directive_message_verb(shown), "is") == 0, shown);
    }

    bool is_string() const { return form == FORM_STRING; }
    bool is_list() const { return form == FORM_SEQUENCE_OF || form == FORM_SET_OF; }
    bool is_bit_or_octet() const { return form == FORM_BIT_STRING || form == FORM_OCTET_STRING; }
    // BIT STRING, OCTET STRING, restricted character strings, UTCTime and GeneralizedTime.
    bool holds_characters() const { return is_bit_or_octet() || is_string() || form == FORM_USEFUL_TIME; }
    bool is_open_or_any() const {
        return form == FORM_ANY || form == FORM_ANY_DEFINED_BY || form == FORM_OPEN_TYPE ||
               type_is_open_type(governing != nullptr ? governing : type);
    }
    // A BIT STRING or OCTET STRING whose constraints include a contents constraint.
    bool contents_constrained() const {
        if (!is_bit_or_octet()) return false;
        for (constraint_node* e = element; e != nullptr; e = e->next)
            if (e->kind == CONSTRAINT_CONTENTS) return true;
        return governing != nullptr && resolve_to_constrained_type(governing) != nullptr;
    }
    // The string tags that never take the linked representations.
    bool never_linked_string() const {
        return code == UNIVERSAL_STRING || code == BMP_STRING || code == OID_IRI || code == RELATIVE_OID_IRI;
    }
};

// The directive "is explicitly on (off)" for the type: set in both the flag word and the
// explicit word of the record, or given (on, or off) by a directive element of this
// constraint list or of the constraint lists along the governing type's chain.
bool explicitly(const application& a, uint32_t bit, bool off) {
    return directive_bit_given(a.info, a.type->form == FORM_CONSTRAINED ? a.type->payload[0].constraint : nullptr,
                               a.governing, bit, off);
}

// The helper-mode POINTER rule of HUGE, MIXED and TIMESTRUCT: a POINTER that helper mode
// does not support is dropped, with the helper-mode report unless an element of the
// governing chain settled it or it is the helper mode's own default.
void drop_helper_pointer(application& a) {
    if (!helper_names_in_force() || (a.info->directives[0] & DIR1_POINTER) == 0) return;
    constraint_node* giver = find_directive_element(nullptr, a.governing, DIR1_POINTER, false);
    if (giver != nullptr) {
        if ((giver->directive.flag_byte & DIRECTIVE_POINTER_SETTLED) != 0) return;
        if ((a.info->directives[1] & DIR2_HELPER_DEFAULT_POINTER) == 0) a.helper_report("POINTER");
    } else if ((a.info->explicit_directives[0] & DIR1_POINTER) != 0) {
        a.helper_report("POINTER");
    }
    a.clear(0, DIR1_POINTER);
}

// Row 2: POINTER.
void apply_pointer(application& a) {
    if (!a.record(0, DIR1_POINTER)) return;
    bool pointer_wrapper = a.type->form == FORM_CONSTRAINED && a.type->payload[2].byte == 1;
    if (pointer_wrapper && flag_on(flag::zdebug)) std::fputs("Circular reference detected and processed.\n", stderr);
    uint8_t& flags = a.element->directive.flag_byte;
    bool simple = (a.form == FORM_INTEGER && (a.info->directives[0] & DIR1_HUGE) == 0) || a.form == FORM_BOOLEAN ||
                  a.form == FORM_NULL || a.form == FORM_ENUMERATED || a.form == FORM_REAL;
    if (!helper_names_in_force() || pointer_wrapper || simple || (flags & DIRECTIVE_POINTER_SETTLED) != 0) {
        a.accepted = true;
        return;
    }
    a.helper_report("POINTER");
    if ((flags & DIRECTIVE_KEEP_POINTER) != 0)
        flags |= DIRECTIVE_POINTER_SETTLED;
    else if (a.form != FORM_CLASS)
        a.clear(0, DIR1_POINTER);
}

// Rows 3 to 9: the integer sizes and the floating representations.
void apply_numeric_sizes(application& a) {
    for (uint32_t bit : {DIR1_SHORT, DIR1_INT, DIR1_LONG, DIR1_LONGLONG, DIR1_HUGE}) {
        if (!a.on(0, bit)) continue;
        if (helper_names_in_force() && a.form != FORM_INTEGER && (bit == DIR1_SHORT || bit == DIR1_LONG)) {
            a.helper_report(bit == DIR1_SHORT ? "SHORT" : "LONG");
            a.clear(0, bit);
            a.info->directives[0] |= DIR1_INT;
            continue;
        }
        if (set_integer_size_directive(a.info, a.given[0], a.values[0], bit, a.governing, a.name)) a.accepted = true;
        if (bit == DIR1_HUGE) drop_helper_pointer(a);
    }
    for (uint32_t bit : {DIR1_FLOAT, DIR1_DOUBLE, DIR1_DECIMAL, DIR1_MIXED}) {
        if (!a.on(0, bit)) continue;
        // The compiler's own types carry the representation words they were made with
        // (the &id field of the built-in classes is made with DOUBLE, the default word's
        // floating choice): recorded as they are, never a fatal wrong-type report.
        if (a.form != FORM_REAL && (a.type->flags2 & TYPE_FLAG2_BUILTIN) != 0) {
            a.record(0, bit);
            continue;
        }
        if (set_float_directive(a.info, a.given[0], a.values[0], bit, a.governing, a.name)) a.accepted = true;
        if (bit == DIR1_MIXED) drop_helper_pointer(a);
    }
}

// A representation in a contents-constrained BIT STRING or OCTET STRING: "C0696W" and
// UNBOUNDED in its place.
void contents_representation(application& a, const char* directive) {
    report_warning(0, checker.line, msg::C0696W, directive);
    a.info->directives[0] = (a.info->directives[0] & ~STRING_GROUP) | DIR1_UNBOUNDED;
}

// Rows 10 to 17: the string representations, NOCOPY, ARRAY and ENCODED. Returns true
// when ENCODED ended the element.
bool apply_string_representations(application& a) {
    const char* name = a.name;
    if (a.on(0, DIR1_VARYING)) {
        if (a.contents_constrained()) {
            contents_representation(a, "VARYING");
            a.accepted = true;
        } else if (a.holds_characters()) {
            if (set_string_directive(a.info, a.given[0], a.values[0], DIR1_VARYING, name)) a.accepted = true;
        } else {
            a.wrong("VARYING");
        }
    }
    if (a.on(0, DIR1_PADDED)) {
        if (lean_in_force() && (a.form == FORM_BIT_STRING || a.is_string())) {
            report_warning(0, checker.line, msg::C1309W, a.form == FORM_BIT_STRING ? "BIT STRING" : "CharacterString");
            a.info->directives[0] = (a.info->directives[0] & ~STRING_GROUP) | DIR1_UNBOUNDED;
            a.accepted = true;
        } else if (a.contents_constrained()) {
            contents_representation(a, "PADDED");
            if (a.form == FORM_BIT_STRING) a.accepted = true;
        } else if (a.holds_characters()) {
            if (set_string_directive(a.info, a.given[0], a.values[0], DIR1_PADDED, name)) a.accepted = true;
        } else {
            a.wrong("PADDED");
        }
    }
    if (a.on(0, DIR1_NULLTERM)) {
        if (a.is_string() || a.form == FORM_USEFUL_TIME || a.form == FORM_TIME) {
            if (set_string_directive(a.info, a.given[0], a.values[0], DIR1_NULLTERM, name)) a.accepted = true;
        } else {
            a.wrong("NULLTERM");
        }
    }
    if (a.on(0, DIR1_ONECHAR)) {
        if (a.is_string() && a.code != OID_IRI && a.code != RELATIVE_OID_IRI) {
            if (set_string_directive(a.info, a.given[0], a.values[0], DIR1_ONECHAR, name)) a.accepted = true;
        } else {
            a.wrong("ONECHAR");
        }
    }
    if (a.on(0, DIR1_UNBOUNDED)) {
        if (a.holds_characters()) {
            if (set_string_directive(a.info, a.given[0], a.values[0], DIR1_UNBOUNDED, name)) a.accepted = true;
        } else if (a.is_list() || (a.form == FORM_OBJECT_IDENTIFIER && !helper_names_in_force())) {
            a.info->directives[0] &= ~LIST_GROUP;
            if (set_string_directive(a.info, a.given[0], a.values[0], DIR1_UNBOUNDED, name)) a.accepted = true;
        } else if (a.form == FORM_OBJECT_IDENTIFIER) {
            a.helper_report("UNBOUNDED");
            a.info->directives[0] = (a.info->directives[0] & ~(LIST_GROUP | DIR1_UNBOUNDED)) | DIR1_ENCODED;
        } else {
            a.wrong("UNBOUNDED");
        }
    }
    if (a.on(0, DIR1_OBJHANDLE)) {
        if (a.is_string() && (a.code == UNIVERSAL_STRING || a.code == BMP_STRING)) {
            // The string representation, OBJHANDLE and their explicit bits stay as they were.
            report_warning(0, checker.line, msg::C0499W, name != nullptr ? name : "");
        } else if ((a.is_bit_or_octet() || a.is_string()) && !a.on(0, DIR1_LINKED | DIR1_DLINKED)) {
            if (set_string_directive(a.info, a.given[0], a.values[0], DIR1_OBJHANDLE, name)) a.accepted = true;
        } else if (a.is_open_or_any() && !a.is_bit_or_octet() && !a.is_string()) {
            a.record(0, DIR1_OBJHANDLE);
            a.accepted = true;
        } else if ((a.element->directive.flag_byte & DIRECTIVE_OBJHANDLE_IMPLIED) == 0) {
            a.wrong("OBJHANDLE or ASN1.ValueInFile");
        }
    }
    if (a.on(0, DIR1_ARRAY)) {
        if (a.is_list() || a.form == FORM_OBJECT_IDENTIFIER) {
            a.info->directives[0] &= ~LIST_GROUP;
            if (set_string_directive(a.info, a.given[0], a.values[0], DIR1_ARRAY, name)) a.accepted = true;
        } else {
            a.wrong("ARRAY");
        }
    }
    if (a.on(0, DIR1_ENCODED)) {
        if (a.form == FORM_OBJECT_IDENTIFIER || a.form == FORM_RELATIVE_OID) {
            a.info->directives[0] &= ~LIST_GROUP;
            set_string_directive(a.info, a.given[0], a.values[0], DIR1_ENCODED, name);
            if (a.form == FORM_OBJECT_IDENTIFIER && a.element->directive.objectid_arcs != 0)
                a.info->objectid_arcs = a.element->directive.objectid_arcs;
            return true;
        }
        a.wrong("ENCODED");
    }
    return false;
}

// Row 18: OBJECTID with a size for the arcs.
void apply_arc_size(application& a) {
    if ((a.given[1] & DIR2_OBJECTID_SIZE) == 0) return;
    uint32_t size = 0;
    for (uint32_t bit : {DIR1_SHORT, DIR1_INT, DIR1_LONG})
        if (size == 0 && (a.values[0] & bit) != 0) size = bit;
    if (size == 0) {
        a.accepted = false;
        return;
    }
    a.info->directives[0] = (a.info->directives[0] & ~DIR1_INTEGER_SIZES) | size;
    a.info->explicit_directives[0] = (a.info->explicit_directives[0] & ~DIR1_INTEGER_SIZES) | size;
    a.accepted = true;
}

// LINKED or DLINKED on a BIT STRING, OCTET STRING or character string: without the
// compatibility flag a warning and the directive dropped (accepted); with it, accepted
// on all but the strings that are never linked.
void linked_on_string(application& a, uint32_t bit, const char* directive) {
    if (!compat_flag_on(compat::allowLinkedDirectivesForStringTypes)) {
        a.wrong(directive, true);
        a.clear(0, bit);
        a.accepted = true;
    } else if (a.is_bit_or_octet() || !a.never_linked_string()) {
        if (set_list_directive(a.info, a.given[0], a.values[0], bit)) a.accepted = true;
    } else {
        a.wrong(directive);
    }
}

// Rows 19 to 21: the list representations.
void apply_list_representations(application& a) {
    if (a.on(0, DIR1_LINKED)) {
        if (a.contents_constrained()) {
            report_warning(0, checker.line, msg::C0696W, "LINKED");
            a.clear(0, DIR1_LINKED);
        } else if (a.is_string() || a.is_bit_or_octet()) {
            linked_on_string(a, DIR1_LINKED, "LINKED");
        } else if (a.is_list() || a.form == FORM_OBJECT_IDENTIFIER || a.form == FORM_ANY ||
                   a.form == FORM_ANY_DEFINED_BY) {
            if (a.form == FORM_OBJECT_IDENTIFIER) a.info->directives[0] &= ~STRING_GROUP;
            if (set_list_directive(a.info, a.given[0], a.values[0], DIR1_LINKED)) a.accepted = true;
        } else {
            a.wrong("LINKED");
        }
    }
    if (a.on(0, DIR1_DLINKED)) {
        if (a.contents_constrained()) {
            report_warning(0, checker.line, msg::C0696W, "DLINKED");
            a.clear(0, DIR1_DLINKED);
        } else if (a.is_list()) {
            a.info->directives[0] &= ~STRING_GROUP;
            if (set_list_directive(a.info, a.given[0], a.values[0], DIR1_DLINKED)) a.accepted = true;
        } else if (helper_names_in_force()) {
            a.wrong("DLINKED");
        } else if (a.is_string() || a.is_bit_or_octet()) {
            linked_on_string(a, DIR1_DLINKED, "DLINKED");
        } else if (a.form == FORM_ANY || a.form == FORM_ANY_DEFINED_BY) {
            if (set_list_directive(a.info, a.given[0], a.values[0], DIR1_DLINKED)) a.accepted = true;
        } else {
            a.wrong("DLINKED");
        }
    }
    if (a.on(0, DIR1_DLINKED_PLUS)) {
        if (a.is_list()) {
            if (set_list_directive(a.info, a.given[0], a.values[0], DIR1_DLINKED_PLUS)) a.accepted = true;
            a.clear(0, STRING_GROUP);
        } else {
            a.wrong("DLINKED-PLUS");
        }
    }
}

// Rows 22 to 28: ExtractType, InlineType, ENCODABLE, DeferDecoding, the number-carrying
// directive, the name texts and the callback names.
void apply_type_settings(application& a) {
    if (a.record(0, DIR1_EXTRACT_TYPE)) {
        a.clear(0, DIR1_INLINE_TYPE);
        a.accepted = true;
    }
    if (a.record(0, DIR1_INLINE_TYPE)) {
        a.clear(0, DIR1_EXTRACT_TYPE);
        a.accepted = true;
    }
    const char* shown = a.name != nullptr ? a.name : "";
    if (a.record(0, DIR1_ENCODABLE)) {
        if (a.form == FORM_ANY || a.is_open_or_any())
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0505E, "ENCODABLE", shown);
        else
            a.accepted = true;
    }
    if (a.record(1, DIR2_DEFER_DECODING)) {
        if (a.form == FORM_ANY || a.is_open_or_any())
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0505E, "DeferDecoding", shown);
        a.info->directives[0] |= DIR1_ENCODABLE;
        a.accepted = true;
    }
    const constraint_directives& d = a.element->directive;
    if (a.record(1, DIR2_NUMBERED)) {
        a.info->flagged_number = d.flagged_number;
        a.accepted = true;
    }
    const char* typename_text = a.element->operand[3].text;
    for (auto [text, slot] : {std::pair<const char*, char**>{typename_text, &a.info->typename_text},
                              {d.valname, &a.info->valname},
                              {d.fieldname, &a.info->fieldname},
                              {d.definename, &a.info->definename}}) {
        if (text == nullptr) continue;
        *slot = const_cast<char*>(text);
        a.info->attributes |= ATTR_NAME_DIRECTIVE;
        a.accepted = true;
    }
    if (d.data_callback != nullptr) {
        a.info->data_callback = const_cast<char*>(d.data_callback);
        a.accepted = true;
    }
    if (d.info_callback != nullptr) {
        a.info->info_callback = const_cast<char*>(d.info_callback);
        a.accepted = true;
    }
}

// Rows 29 to 35: user functions, UseThis, FUNCNAME, OBJECTID, CODESEG, the further
// number and word-2 bit 0x2000 (Preserve).
void apply_references_and_numbers(application& a) {
    constraint_directives& d = a.element->directive;
    uint32_t functions = a.given[1] & a.values[1] & USER_FUNCTION_BITS;
    if (functions != 0) {
        const char* names[USER_FUNCTION_KINDS];
        for (int kind = 0; kind < USER_FUNCTION_KINDS; ++kind)
            names[kind] = d.user_functions[kind];
        if (names[7] == nullptr) names[7] = d.data_callback;
        if (names[8] == nullptr) names[8] = d.info_callback;
        // Truncate is named by its number plus one, compared as a word.
        if (names[3] == nullptr && d.numeric_value >= 0)
            names[3] = reinterpret_cast<const char*>(static_cast<uintptr_t>(d.numeric_value) + 1);
        apply_user_functions(a.info, names, functions, type_is_not_class_or_value_set(a.type), a.type, a.name);
        a.accepted = true;
    }
    if (d.use_this_present != 0) {
        if (a.info->use_this == nullptr || a.info->use_this == d.use_this_target) {
            a.info->use_this = d.use_this_target;
            a.accepted = true;
        } else {
            report_warning(0, 0, msg::C0570W, a.name != nullptr ? a.name : "");
        }
    }
    if (d.funcname != nullptr && a.info->user_constraints != nullptr && a.info->user_constraints->element != nullptr) {
        a.info->user_constraints->element->operand[0].text = d.funcname;
        a.accepted = true;
    }
    if (d.objectid_arcs != 0) {
        a.info->objectid_arcs = d.objectid_arcs;
        if (a.form == FORM_OBJECT_IDENTIFIER || a.form == FORM_RELATIVE_OID)
            a.accepted = true;
        else
            a.wrong("OBJECTID");
    }
    if (d.codeseg != 0) {
        a.info->codeseg = static_cast<int32_t>(static_cast<int16_t>(d.codeseg));
        a.accepted = true;
    }
    if (d.numeric_value >= 0) {
        a.info->numeric_value = d.numeric_value;
        a.accepted = true;
    }
    if ((a.given[1] & DIR2_PRESERVE) != 0) {
        a.record(1, DIR2_PRESERVE);
        a.accepted = true;
    }
}

// Rows 36 to 43: the second-word directives with a form of their own, and the flags.
void apply_second_word(application& a) {
    for (auto [bit, directive] :
         {std::pair<uint32_t, const char*>{DIR2_BMPSTRING, "BMPSTRING"}, {DIR2_UNIVERSALSTRING, "UNIVERSALSTRING"}}) {
        if (!a.record(1, bit)) continue;
        if (a.is_string() && a.code == UTF8_STRING) {
            a.accepted = true;
            if ((a.info->directives[0] & DIR1_OBJHANDLE) != 0) {
                a.info->directives[0] &= ~DIR1_OBJHANDLE;
                report_warning(0, checker.line, msg::C0499W, a.name != nullptr ? a.name : "");
            }
        } else {
            a.wrong(directive);
        }
    }
    if (a.record(1, DIR2_PRINT_FUNCTION_NAME)) {
        if (print_function_form(a.form))
            a.accepted = true;
        else
            a.wrong("PrintFunctionName");
    }
    if (a.record(1, DIR2_XER_ENCODE_FUNCTION)) a.accepted = true;
    if (a.record(1, DIR2_TRUNCATE)) {
        if (a.is_list())
            a.accepted = true;
        else
            a.wrong("Truncate");
    }
    for (uint32_t bit : {DIR1_PDU, DIR1_DEFINITE, DIR1_VALUE, DIR1_DEFAULTVALUE, DIR1_USERFIELD, DIR1_ENCODEONLY,
                         DIR1_DECODEONLY})
        if (a.record(0, bit)) a.accepted = true;
    for (uint32_t bit : {uint32_t(DIR2_NO_CONSTRAIN), uint32_t(DIR2_REMOVE), uint32_t(DIR2_NUMBERED),
                         uint32_t(DIR2_SUSPEND_DECODING), uint32_t(DIR2_USE_THIS)})
        if (a.record(1, bit)) a.accepted = true;
    if (a.record(1, DIR2_TIMESTRUCT)) {
        if (a.form == FORM_USEFUL_TIME) {
            a.accepted = true;
            drop_helper_pointer(a);
        } else {
            a.wrong("TIMESTRUCT");
        }
    }
}

// The type below tags, constrained types and encoding prefixes.
type_node* strip_wrappers(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < WRAPPER_GUARD; ++guard) {
        if (t->form == FORM_TAGGED || t->form == FORM_CONSTRAINED)
            t = t->payload[1].type;
        else if (t->form == FORM_ENCODING_PREFIXED)
            t = t->payload[4].type;
        else
            break;
    }
    return t;
}

// PDU is among the module's default directives, given and on (the module record keeps
// its directive word A first and the given word of A fourth).
bool module_gives_pdu(const module_record* module) {
    if (module == nullptr || module->attributes == nullptr) return false;
    const module_attributes* attributes = module->attributes;
    return (attributes->representation_flags & DIR1_PDU) != 0 && (attributes->later_words[0] & DIR1_PDU) != 0;
}

// Row 44: whether HelperMacro may stand on the type.
bool helper_macro_accepted(const application& a) {
    type_node* enclosing = type_checks.enclosing;
    if (innermost_constructed_type() == nullptr && enclosing != nullptr && enclosing->form == FORM_REFERENCE &&
        enclosing->payload[0].name != nullptr && a.name != nullptr &&
        std::strcmp(enclosing->payload[0].name->text, a.name) == 0) {
        if (explicitly(a, DIR1_PDU, false)) return true;
        if (explicitly(a, DIR1_PDU, true)) return false;
        return module_gives_pdu(enclosing->module) || (enclosing->flags & 0x1u) != 0;
    }
    type_node* stripped = strip_wrappers(a.governing);
    if (stripped != nullptr && stripped->form == FORM_REFERENCE && !is_builtin_string_type_name(stripped->payload[0].name))
        return false;
    switch (a.form) {
    case FORM_BOOLEAN:
    case FORM_NULL:
    case FORM_ENUMERATED:
        return explicitly(a, DIR1_POINTER, false);
    case FORM_INTEGER:
        return explicitly(a, DIR1_HUGE, false) || explicitly(a, DIR1_POINTER, false);
    case FORM_REAL:
        return explicitly(a, DIR1_DECIMAL, false) || explicitly(a, DIR1_POINTER, false);
    default:
        return true;
    }
}

// The sample-code directive dropped from the record.
void drop_sample_code(application& a) {
    a.clear(2, DIR3_SAMPLE_CODE);
    a.info->sample_code_flags = 0;
}

// Rows 44 to 50: the helper directives, wildcards, XER-related flags, sample code and
// NonUnionOpenType.
void apply_helper_and_third_word(application& a) {
    const char* shown = a.name != nullptr ? a.name : "";
    if (a.record(1, DIR2_HELPER_MACRO)) {
        a.accepted = false;
        if (helper_macro_accepted(a))
            a.accepted = true;
        else
            a.wrong("HelperMacro");
    }
    if (a.record(1, DIR2_HELPER_LIST_API)) {
        if (a.is_list() && !explicitly(a, DIR1_UNBOUNDED, false)) {
            a.info->directives[0] = (a.info->directives[0] & ~STRING_GROUP) | DIR1_DLINKED_PLUS;
            a.info->explicit_directives[0] = (a.info->explicit_directives[0] & ~STRING_GROUP) | DIR1_DLINKED_PLUS;
            a.accepted = true;
        } else {
            a.wrong("HelperListApi");
        }
    }
    if (a.record(1, DIR2_SELF_COMPLETE_WILDCARD)) a.accepted = true;
    if (a.record(1, DIR2_EXTENSIBLE_USE_TYPE)) {
        if (xer_instruction_mark != 0) {
            a.accepted = true;
        } else {
            report_warning(0, checker.line, msg::C1240W, shown);
            a.clear(1, DIR2_EXTENSIBLE_USE_TYPE);
        }
    }
    if (a.record(1, DIR2_EXER_NUMERIC_BOOLEAN)) {
        // The module is that of the node carrying the directive: a governing built-in
        // type node is shared by every module and belongs to none.
        module_record* module = a.type != nullptr ? a.type->module : nullptr;
        if (module == nullptr && a.governing != nullptr) module = a.governing->module;
        if (module_has_modified_encodings(module)) {
            a.accepted = true;
        } else {
            report_warning(0, checker.line, msg::C1254W, shown);
            a.clear(1, DIR2_EXER_NUMERIC_BOOLEAN);
        }
    }
    if (a.record(2, DIR3_SAMPLE_CODE)) {
        const constraint_directives& d = a.element->directive;
        if (d.sample_code_kind == SAMPLE_CODE_SELECTION) {
            type_node* inner = innermost_constructed_type();
            if (inner != nullptr && inner->form == FORM_CHOICE) {
                a.info->sample_code_flags |= SAMPLE_FLAG_SELECTION;
                a.accepted = true;
            } else {
                report_warning(0, checker.line, msg::C1287W, "selection", "a CHOICE alternative", shown);
                drop_sample_code(a);
            }
        } else if (d.sample_code_kind == SAMPLE_CODE_COUNT) {
            if (a.is_list()) {
                a.info->sample_code_flags |= SAMPLE_FLAG_COUNT;
                a.info->sample_code_count = d.sample_code_count;
                a.accepted = true;
            } else {
                report_warning(0, checker.line, msg::C1287W, "count", "SEQUENCE OF or SET OF types", shown);
                drop_sample_code(a);
            }
        } else {
            a.accepted = true;
        }
    }
    if (a.record(2, DIR3_NON_UNION_OPEN_TYPE)) {
        if (a.is_open_or_any() && a.form != FORM_ANY && a.form != FORM_ANY_DEFINED_BY) {
            a.accepted = true;
        } else {
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0042E, shown, "is", "NonUnionOpenType");
            a.clear(2, DIR3_NON_UNION_OPEN_TYPE);
        }
    }
}

} // namespace

bool apply_directive_element(type_node* type, constraint_node* element, const char* name, type_node* governing) {
    if (type == nullptr || element == nullptr || element->kind != CONSTRAINT_DIRECTIVES || type->info == nullptr)
        return false;
    type_node* below = governing != nullptr ? governing : type;
    type_node* builtin = resolve_type(below);
    if (builtin == nullptr) return false;
    application a{};
    a.type = type;
    a.element = element;
    a.name = name;
    a.governing = below;
    a.info = type->info;
    a.builtin = builtin;
    a.form = builtin->form;
    a.code = builtin->form == FORM_STRING ? builtin->payload[0].code : 0;
    for (int w = 0; w < 3; ++w) {
        a.given[w] = element->directive.given[w];
        a.values[w] = element->operand[w].directive_word;
    }

    if (a.record(0, DIR1_EXTENSIBLE)) {
        if (a.form == FORM_BIT_STRING || a.form == FORM_SEQUENCE || a.form == FORM_SET)
            a.accepted = true;
        else
            a.wrong("EXTENSIBLE");
    }
    apply_pointer(a);
    apply_numeric_sizes(a);
    if (apply_string_representations(a)) return true;
    apply_arc_size(a);
    apply_list_representations(a);
    apply_type_settings(a);
    apply_references_and_numbers(a);
    apply_second_word(a);
    apply_helper_and_third_word(a);
    return a.accepted;
}
