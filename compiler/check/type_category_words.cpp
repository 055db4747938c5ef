// The category word of a type: the short word that generated names use for the kind of
// a type ("integer", "seqOf", a reference's own name ...), for the types the checks name
// themselves (type-field values, ENCODABLE wrappers, the types made for values).
#include <initializer_list>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/option_queries.h"
#include "compiler/check/codegen_constraint_values.h"

namespace {

// The word of each type form (35 rows, by form number); none for the forms whose word
// comes from what they wrap or name, "unknown" for the forms without a word.
const char* const form_words[TYPE_FORM_COUNT] = {
    /*  0 reference */ nullptr,
    /*  1 selection */ "selection",
    /*  2 tagged */ nullptr,
    /*  3 constrained */ nullptr,
    /*  4 BOOLEAN */ "boolean",
    /*  5 INTEGER */ "integer",
    /*  6 BIT STRING */ "bitString",
    /*  7 OCTET STRING */ "octetString",
    /*  8 NULL */ "null",
    /*  9 SEQUENCE */ "sequence",
    /* 10 SEQUENCE OF */ "seqOf",
    /* 11 SET */ "set",
    /* 12 SET OF */ "setOf",
    /* 13 CHOICE */ "choice",
    /* 14 ANY */ "unknown",
    /* 15 ANY DEFINED BY */ "anyDefBy",
    /* 16 OBJECT IDENTIFIER */ "objectID",
    /* 17 character strings */ "unknown",
    /* 18 ENUMERATED */ "enumerated",
    /* 19 REAL */ "real",
    /* 20 EXTERNAL */ "unknown",
    /* 21 MACRO instance */ nullptr,
    /* 22 UTCTime, GeneralizedTime */ "unknown",
    /* 23 CLASS */ "class",
    /* 24 open type */ "openType",
    /* 25 type field */ "typeType",
    /* 26 value set */ nullptr,
    /* 27 Class.&field */ nullptr,
    /* 28 object.&Type */ "unknown",
    /* 29 parameterized */ nullptr,
    /* 30 dummy reference */ "unknown",
    /* 31 INSTANCE OF */ "unknown",
    /* 32 RELATIVE-OID */ "unknown",
    /* 33 encoding-prefixed */ nullptr,
    /* 34 TIME */ "unknown",
};

// The words of the helper naming mode for the forms that have their own there.
const char* helper_word(type_form form) {
    switch (form) {
    case FORM_SEQUENCE:
        return "seq";
    case FORM_SEQUENCE_OF:
        return "seqof";
    case FORM_SET_OF:
        return "setof";
    case FORM_ENUMERATED:
        return "enum";
    default:
        return nullptr;
    }
}

bool is_one_of(const type_node* type, std::initializer_list<const type_node*> nodes) {
    for (const type_node* node : nodes)
        if (node != nullptr && type == node) return true;
    return false;
}

// The word of one of the built-in EXTERNAL, EMBEDDED PDV and CHARACTER STRING types
// (their tagged forms and their structures), or none.
const char* builtin_structure_word(const type_node* type) {
    if (is_one_of(type, {predefined_external, predefined_external_encoded, predefined_external_encoded_objhandle,
                         predefined_external_structure, predefined_external_structure_objhandle}))
        return "external";
    if (is_one_of(type, {predefined_embedded_pdv, predefined_embedded_pdv_structure,
                         predefined_embedded_pdv_structure_objhandle}))
        return "embeddedPDV";
    if (is_one_of(type, {predefined_character_string, predefined_character_string_structure,
                         predefined_character_string_structure_objhandle}))
        return "unrestrictedChar";
    return nullptr;
}

// The word of a reference: the built-in structures and types by their own words, any
// other reference by its name.
const char* reference_word(const type_node* reference) {
    if (const char* word = builtin_structure_word(reference->payload[1].type)) return word;
    if (reference == predefined_any) return "any";
    if (reference == predefined_object_identifier) return "objectID";
    if (reference == predefined_relative_oid) return "relativeOID";
    return reference->payload[0].name != nullptr ? reference->payload[0].name->text : "badType";
}

// The type that a wrapping form stands for (for the word), or none.
type_node* wrapped_type(const type_node* type) {
    switch (type->form) {
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
    case FORM_VALUE_SET:
    case FORM_CLASS_FIELD_TYPE:
        return type->payload[1].type;
    case FORM_PARAMETERIZED:
        return type->payload[0].type;
    case FORM_ENCODING_PREFIXED:
        return type->payload[4].type;
    default:
        return nullptr;
    }
}

} // namespace

const char* type_category_word(type_node* type) {
    for (int guard = 0; type != nullptr && guard < 10000; ++guard) {
        if (type->form < 0 || type->form >= TYPE_FORM_COUNT) return "unknown";
        if (type->form == FORM_REFERENCE) return reference_word(type);
        if (const char* word = builtin_structure_word(type)) return word;
        if (helper_names_in_force())
            if (const char* word = helper_word(type->form)) return word;
        if (const char* word = form_words[type->form]) return word;
        if (type->form == FORM_MACRO_INSTANCE) return type->resolved != nullptr ? type_category_word(type->resolved) : "unknown";
        type = wrapped_type(type);
    }
    return "badType";
}
