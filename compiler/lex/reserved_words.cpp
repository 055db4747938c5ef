// The reserved-word table and the registration of the words in the name table.
#include "compiler/lex/reserved_words.h"

#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/source_lines.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"

// Row numbers on the left; the word's text is filled from token_names.
reserved_word reserved_words[RESERVED_WORD_COUNT + 1] = {
    /*  0 */ {nullptr, TK_BOOLEAN, WORD_EVERY_EDITION},          // BOOLEAN
    /*  1 */ {nullptr, TK_INTEGER, WORD_EVERY_EDITION},          // INTEGER
    /*  2 */ {nullptr, TK_BIT, WORD_EVERY_EDITION},              // BIT
    /*  3 */ {nullptr, TK_STRING, WORD_EVERY_EDITION},           // STRING
    /*  4 */ {nullptr, TK_OCTET, WORD_EVERY_EDITION},            // OCTET
    /*  5 */ {nullptr, TK_NULL, WORD_EVERY_EDITION},             // NULL
    /*  6 */ {nullptr, TK_SEQUENCE, WORD_EVERY_EDITION},         // SEQUENCE
    /*  7 */ {nullptr, TK_OF, WORD_EVERY_EDITION},               // OF
    /*  8 */ {nullptr, TK_SET, WORD_EVERY_EDITION},              // SET
    /*  9 */ {nullptr, TK_IMPLICIT, WORD_EVERY_EDITION},         // IMPLICIT
    /* 10 */ {nullptr, TK_CHOICE, WORD_EVERY_EDITION},           // CHOICE
    /* 11 */ {nullptr, TK_ANY, WORD_1990_ONLY},                  // ANY
    /* 12 */ {nullptr, TK_EXTERNAL, WORD_EVERY_EDITION},         // EXTERNAL
    /* 13 */ {nullptr, TK_OBJECT, WORD_EVERY_EDITION},           // OBJECT
    /* 14 */ {nullptr, TK_IDENTIFIER, WORD_EVERY_EDITION},       // IDENTIFIER
    /* 15 */ {nullptr, TK_OPTIONAL, WORD_EVERY_EDITION},         // OPTIONAL
    /* 16 */ {nullptr, TK_DEFAULT, WORD_EVERY_EDITION},          // DEFAULT
    /* 17 */ {nullptr, TK_COMPONENTS, WORD_EVERY_EDITION},       // COMPONENTS
    /* 18 */ {nullptr, TK_TRUE, WORD_EVERY_EDITION},             // TRUE
    /* 19 */ {nullptr, TK_FALSE, WORD_EVERY_EDITION},            // FALSE
    /* 20 */ {nullptr, TK_BEGIN, WORD_EVERY_EDITION},            // BEGIN
    /* 21 */ {nullptr, TK_END, WORD_EVERY_EDITION},              // END
    /* 22 */ {nullptr, TK_EXPLICIT, WORD_EVERY_EDITION},         // EXPLICIT
    /* 23 */ {nullptr, TK_ENUMERATED, WORD_EVERY_EDITION},       // ENUMERATED
    /* 24 */ {nullptr, TK_EXPORTS, WORD_EVERY_EDITION},          // EXPORTS
    /* 25 */ {nullptr, TK_IMPORTS, WORD_EVERY_EDITION},          // IMPORTS
    /* 26 */ {nullptr, TK_REAL, WORD_EVERY_EDITION},             // REAL
    /* 27 */ {nullptr, TK_ALL, WORD_LATER_ONLY},                 // ALL
    /* 28 */ {nullptr, TK_INTERSECTION, WORD_LATER_ONLY},        // INTERSECTION
    /* 29 */ {nullptr, TK_EXCEPT, WORD_LATER_ONLY},              // EXCEPT
    /* 30 */ {nullptr, TK_CLASS, WORD_LATER_ONLY},               // CLASS
    /* 31 */ {nullptr, TK_INSTANCE, WORD_LATER_ONLY},            // INSTANCE
    /* 32 */ {nullptr, TK_SYNTAX, WORD_LATER_ONLY},              // SYNTAX
    /* 33 */ {nullptr, TK_UNIQUE, WORD_LATER_ONLY},              // UNIQUE
    /* 34 */ {nullptr, TK_ABSENT, WORD_LATER_ONLY},              // ABSENT
    /* 35 */ {nullptr, TK_APPLICATION, WORD_EVERY_EDITION},      // APPLICATION
    /* 36 */ {nullptr, TK_AUTOMATIC, WORD_LATER_ONLY},           // AUTOMATIC
    /* 37 */ {nullptr, TK_BY, WORD_EVERY_EDITION},               // BY
    /* 38 */ {nullptr, TK_CHARACTER, WORD_LATER_ONLY},           // CHARACTER
    /* 39 */ {nullptr, TK_COMPONENT, WORD_LATER_ONLY},           // COMPONENT
    /* 40 */ {nullptr, TK_DEFINED, WORD_1990_ONLY},              // DEFINED
    /* 41 */ {nullptr, TK_DEFINITIONS, WORD_EVERY_EDITION},      // DEFINITIONS
    /* 42 */ {nullptr, TK_EMBEDDED, WORD_LATER_ONLY},            // EMBEDDED
    /* 43 */ {nullptr, TK_FROM, WORD_EVERY_EDITION},             // FROM
    /* 44 */ {nullptr, TK_GeneralizedTime, WORD_EVERY_EDITION},  // GeneralizedTime
    /* 45 */ {nullptr, TK_GeneralString, WORD_EVERY_EDITION},    // GeneralString
    /* 46 */ {nullptr, TK_GraphicString, WORD_EVERY_EDITION},    // GraphicString
    /* 47 */ {nullptr, TK_IA5String, WORD_EVERY_EDITION},        // IA5String
    /* 48 */ {nullptr, TK_INCLUDES, WORD_EVERY_EDITION},         // INCLUDES
    /* 49 */ {nullptr, TK_ISO646String, WORD_EVERY_EDITION},     // ISO646String
    /* 50 */ {nullptr, TK_MAX, WORD_EVERY_EDITION},              // MAX
    /* 51 */ {nullptr, TK_MIN, WORD_EVERY_EDITION},              // MIN
    /* 52 */ {nullptr, TK_MINUS_INFINITY, WORD_EVERY_EDITION},   // MINUS-INFINITY
    /* 53 */ {nullptr, TK_NumericString, WORD_EVERY_EDITION},    // NumericString
    /* 54 */ {nullptr, TK_ObjectDescriptor, WORD_EVERY_EDITION}, // ObjectDescriptor
    /* 55 */ {nullptr, TK_PLUS_INFINITY, WORD_EVERY_EDITION},    // PLUS-INFINITY
    /* 56 */ {nullptr, TK_PRESENT, WORD_LATER_ONLY},             // PRESENT
    /* 57 */ {nullptr, TK_PrintableString, WORD_EVERY_EDITION},  // PrintableString
    /* 58 */ {nullptr, TK_PRIVATE, WORD_EVERY_EDITION},          // PRIVATE
    /* 59 */ {nullptr, TK_SIZE, WORD_EVERY_EDITION},             // SIZE
    /* 60 */ {nullptr, TK_T61String, WORD_EVERY_EDITION},        // T61String
    /* 61 */ {nullptr, TK_TAGS, WORD_EVERY_EDITION},             // TAGS
    /* 62 */ {nullptr, TK_TeletexString, WORD_EVERY_EDITION},    // TeletexString
    /* 63 */ {nullptr, TK_UNIVERSAL, WORD_EVERY_EDITION},        // UNIVERSAL
    /* 64 */ {nullptr, TK_UniversalString, WORD_LATER_ONLY},     // UniversalString
    /* 65 */ {nullptr, TK_UTCTime, WORD_EVERY_EDITION},          // UTCTime
    /* 66 */ {nullptr, TK_VideotexString, WORD_EVERY_EDITION},   // VideotexString
    /* 67 */ {nullptr, TK_VisibleString, WORD_EVERY_EDITION},    // VisibleString
    /* 68 */ {nullptr, TK_WITH, WORD_EVERY_EDITION},             // WITH
    /* 69 */ {nullptr, TK_ABSTRACT_SYNTAX, WORD_LATER_ONLY},     // ABSTRACT-SYNTAX
    /* 70 */ {nullptr, TK_BMPString, WORD_LATER_ONLY},           // BMPString
    /* 71 */ {nullptr, TK_UTF8String, WORD_LATER_ONLY},          // UTF8String
    /* 72 */ {nullptr, TK_CONSTRAINED, WORD_LATER_ONLY},         // CONSTRAINED
    /* 73 */ {nullptr, TK_TYPE_IDENTIFIER, WORD_LATER_ONLY},     // TYPE-IDENTIFIER
    /* 74 */ {nullptr, TK_UNION, WORD_LATER_ONLY},               // UNION
    /* 75 */ {nullptr, TK_EXTENSIBILITY, WORD_LATER_ONLY},       // EXTENSIBILITY
    /* 76 */ {nullptr, TK_IMPLIED, WORD_LATER_ONLY},             // IMPLIED
    /* 77 */ {nullptr, TK_PDV, WORD_LATER_ONLY},                 // PDV
    /* 78 */ {nullptr, TK_RELATIVE_OID, WORD_EVERY_EDITION},     // RELATIVE-OID
    /* 79 */ {nullptr, TK_CONTAINING, WORD_LATER_ONLY},          // CONTAINING
    /* 80 */ {nullptr, TK_ENCODED, WORD_LATER_ONLY},             // ENCODED
    /* 81 */ {nullptr, TK_REALNUMBER, WORD_LATER_ONLY},          // REALNUMBER
    /* 82 */ {nullptr, TK_PATTERN, WORD_LATER_ONLY},             // PATTERN
    /* 83 */ {nullptr, TK_ENCODING_CONTROL, WORD_LATER_ONLY},    // ENCODING-CONTROL
    /* 84 */ {nullptr, TK_INSTRUCTIONS, WORD_LATER_ONLY},        // INSTRUCTIONS
    /* 85 */ {nullptr, TK_NOT_A_NUMBER, WORD_EVERY_EDITION},     // NOT-A-NUMBER
    /* 86 */ {nullptr, TK_DATE, WORD_LATER_ONLY},                // DATE
    /* 87 */ {nullptr, TK_DATE_TIME, WORD_LATER_ONLY},           // DATE-TIME
    /* 88 */ {nullptr, TK_DURATION, WORD_LATER_ONLY},            // DURATION
    /* 89 */ {nullptr, TK_SETTINGS, WORD_LATER_ONLY},            // SETTINGS
    /* 90 */ {nullptr, TK_TIME, WORD_LATER_ONLY},                // TIME
    /* 91 */ {nullptr, TK_TIME_OF_DAY, WORD_LATER_ONLY},         // TIME-OF-DAY
    /* 92 */ {nullptr, TK_OID_IRI, WORD_LATER_ONLY},             // OID-IRI
    /* 93 */ {nullptr, TK_RELATIVE_OID_IRI, WORD_LATER_ONLY},    // RELATIVE-OID-IRI
    /* 94 */ {nullptr, TK_NONE, WORD_EVERY_EDITION},
};

namespace {

// The words that a 1990 parser must see as keywords when "-1990" is given.
bool kept_under_1990(int32_t code) {
    return (code >= TK_BOOLEAN && code <= TK_REAL) || code == TK_MINUS_INFINITY || code == TK_PLUS_INFINITY ||
           code == TK_WITH || code == TK_RELATIVE_OID || code == TK_REALNUMBER || code == TK_NOT_A_NUMBER ||
           code == TK_SETTINGS;
}

// The words left as names while the later syntax does not apply.
bool left_out_without_2008(int32_t code) {
    switch (code) {
    case TK_ABSENT:
    case TK_APPLICATION:
    case TK_BY:
    case TK_COMPONENT:
    case TK_DEFINED:
    case TK_DEFINITIONS:
    case TK_FROM:
    case TK_INCLUDES:
    case TK_MAX:
    case TK_MIN:
    case TK_PRESENT:
    case TK_PRIVATE:
    case TK_SIZE:
    case TK_TAGS:
    case TK_UNIVERSAL:
    case TK_ENCODED:
    case TK_PATTERN:
        return true;
    default:
        return false;
    }
}

// Gives the atom a reserved-word binding that points to the row. The binding is kept
// off the scope chain, so that closing a scope never undoes it.
void bind_reserved_word(reserved_word* row) {
    name_atom* atom = intern_name(row->text);
    name_binding* binding = new_record<name_binding>();
    binding->kind = BIND_RESERVED_WORD;
    binding->shadowed = atom->binding;
    binding->extra = row;
    atom->binding = binding;
}

} // namespace

void fill_reserved_word_texts() {
    for (reserved_word* row = reserved_words; row->code != TK_NONE; ++row)
        row->text = token_names[row->code];
}

void register_reserved_words(input_file_record* inputs) {
    set_input_file_list(inputs);
    bool only_1990 = syntax_1990_given();
    bool later_syntax = using_2008_syntax();
    for (reserved_word* row = reserved_words; row->code != TK_NONE; ++row) {
        if (row->text == nullptr) row->text = token_names[row->code];
        if (only_1990 ? !kept_under_1990(row->code) : !later_syntax && left_out_without_2008(row->code))
            continue;
        bind_reserved_word(row);
    }
}

const reserved_word* reserved_word_of(const name_atom* atom) {
    if (atom == nullptr) return nullptr;
    name_binding* binding = find_binding(atom, BIND_RESERVED_WORD);
    return binding != nullptr ? static_cast<const reserved_word*>(binding->extra) : nullptr;
}

bool syntax_mode_is_auto() {
    return !flag_explicit(flag::syntax2008);
}

bool syntax_1990_given() {
    return flag_explicit(flag::syntax2008) && !flag_on(flag::syntax2008);
}

bool syntax_2008_given() {
    return flag_explicit(flag::syntax2008) && flag_on(flag::syntax2008);
}
