// The directive keyword table and the test whether a directive is supported in the
// current mode.
#include "compiler/directives/directive_keywords.h"

#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

directive_row directive_table[DIRECTIVE_TABLE_ROWS];

namespace {
struct directive_data {
    const char* keyword;
    uint32_t modes;
};

// The rows in table order, grouped by the modes that support them.
const directive_data directive_rows[DIRECTIVE_TABLE_ROWS] = {
    /*   0 */ {"NOPDU", DIR_C | DIR_OWN | DIR_HELPER},
    /*   1 */ {"SUPPRESS", DIR_C | DIR_OWN | DIR_HELPER},
    /*   2 */ {"PDU", DIR_C | DIR_OWN | DIR_HELPER},
    /*   3 */ {"EXTENSIBLE", DIR_C | DIR_OWN | DIR_HELPER},
    /*   4 */ {"INEXTENSIBLE", DIR_C | DIR_OWN | DIR_HELPER},
    /*   5 */ {"DEFINITE", DIR_C | DIR_OWN | DIR_HELPER},
    /*   6 */ {"INDEFINITE", DIR_C | DIR_OWN | DIR_HELPER},
    /*   7 */ {"LONGLONG", DIR_C | DIR_OWN | DIR_HELPER},
    /*   8 */ {"HUGE", DIR_C | DIR_OWN | DIR_HELPER},
    /*   9 */ {"DOUBLE", DIR_C | DIR_OWN | DIR_HELPER},
    /*  10 */ {"DECIMAL", DIR_C | DIR_OWN | DIR_HELPER},
    /*  11 */ {"NOVALUE", DIR_C | DIR_OWN | DIR_HELPER},
    /*  12 */ {"USERFIELD", DIR_C | DIR_OWN | DIR_HELPER},
    /*  13 */ {"NOCOPY", DIR_C | DIR_OWN | DIR_HELPER},
    /*  14 */ {"OBJHANDLE", DIR_C | DIR_OWN | DIR_HELPER},
    /*  15 */ {"DEFAULTVALUE", DIR_C | DIR_OWN | DIR_HELPER},
    /*  16 */ {"NODEFAULTVALUE", DIR_C | DIR_OWN | DIR_HELPER},
    /*  17 */ {"ENCODABLE", DIR_C | DIR_OWN | DIR_HELPER},
    /*  18 */ {"SuspendDecoding", DIR_C | DIR_OWN | DIR_HELPER},
    /*  19 */ {"NoConstrain", DIR_C | DIR_OWN | DIR_HELPER},
    /*  20 */ {"COPYRIGHT", DIR_C | DIR_OWN | DIR_HELPER},
    /*  21 */ {"COMMENT", DIR_C | DIR_OWN | DIR_HELPER},
    /*  22 */ {"ROOT", DIR_C | DIR_OWN | DIR_HELPER},
    /*  23 */ {"ASN1VER", DIR_C | DIR_OWN | DIR_HELPER},
    /*  24 */ {"OPERATINGSYSTEM", DIR_C | DIR_OWN | DIR_HELPER},
    /*  25 */ {"MACHINETYPE", DIR_C | DIR_OWN | DIR_HELPER},
    /*  26 */ {"Version", DIR_C | DIR_OWN | DIR_HELPER},
    /*  27 */ {"WorkingSet", DIR_C | DIR_OWN | DIR_HELPER},
    /*  28 */ {"HugeInteger", DIR_C | DIR_OWN | DIR_HELPER},
    /*  29 */ {"DeferDecoding", DIR_C | DIR_OWN | DIR_HELPER},
    /*  30 */ {"RealRepresentation", DIR_C | DIR_OWN | DIR_HELPER},
    /*  31 */ {"PrintFunctionName", DIR_C | DIR_OWN | DIR_HELPER},
    /*  32 */ {"Truncate", DIR_C | DIR_OWN | DIR_HELPER},
    /*  33 */ {"Stylesheet", DIR_C | DIR_OWN | DIR_HELPER},
    /*  34 */ {"DTD", DIR_C | DIR_OWN | DIR_HELPER},
    /*  35 */ {"XSD", DIR_C | DIR_OWN | DIR_HELPER},
    /*  36 */ {"CommentPreservation", DIR_C | DIR_OWN | DIR_HELPER},
    /*  37 */ {"SelfCompleteWildcard", DIR_C | DIR_OWN | DIR_HELPER},
    /*  38 */ {"ExtensibleUseType", DIR_C | DIR_OWN | DIR_HELPER},
    /*  39 */ {"ExerNumericBoolean", DIR_C | DIR_OWN | DIR_HELPER},
    /*  40 */ {"PREFIX", DIR_C | DIR_OWN | DIR_HELPER},
    /*  41 */ {"SampleCode", DIR_C | DIR_OWN | DIR_HELPER},
    /*  42 */ {"MIXED", DIR_C | DIR_OWN},
    /*  43 */ {"AnyTypeTableRef", DIR_C | DIR_OWN},
    /*  44 */ {"POINTER", DIR_C | DIR_HELPER},
    /*  45 */ {"NOPOINTER", DIR_C | DIR_HELPER},
    /*  46 */ {"NULLTERM", DIR_C | DIR_HELPER},
    /*  47 */ {"UNBOUNDED", DIR_C | DIR_HELPER},
    /*  48 */ {"INT", DIR_C | DIR_HELPER},
    /*  49 */ {"SHORT", DIR_C | DIR_HELPER},
    /*  50 */ {"LONG", DIR_C | DIR_HELPER},
    /*  51 */ {"TYPENAME", DIR_C | DIR_HELPER},
    /*  52 */ {"DECODEONLY", DIR_C | DIR_HELPER},
    /*  53 */ {"ENCODEONLY", DIR_C | DIR_HELPER},
    /*  54 */ {"MAXSIZET", DIR_C | DIR_HELPER},
    /*  55 */ {"CODESEG", DIR_C | DIR_HELPER},
    /*  56 */ {"VALNAME", DIR_C | DIR_HELPER},
    /*  57 */ {"FIELDNAME", DIR_C | DIR_HELPER},
    /*  58 */ {"DefineName", DIR_C | DIR_HELPER},
    /*  59 */ {"ENCODED", DIR_C | DIR_HELPER},
    /*  60 */ {"FUNCNAME", DIR_C | DIR_HELPER},
    /*  61 */ {"BMPSTRING", DIR_C | DIR_HELPER},
    /*  62 */ {"UNIVERSALSTRING", DIR_C | DIR_HELPER},
    /*  63 */ {"DOUBLESIZE", DIR_C | DIR_HELPER},
    /*  64 */ {"FLOATSIZE", DIR_C | DIR_HELPER},
    /*  65 */ {"INTSIZE", DIR_C | DIR_HELPER},
    /*  66 */ {"LONGSIZE", DIR_C | DIR_HELPER},
    /*  67 */ {"LONGLONGSIZE", DIR_C | DIR_HELPER},
    /*  68 */ {"SHORTSIZE", DIR_C | DIR_HELPER},
    /*  69 */ {"CHARENUMSIZE", DIR_C | DIR_HELPER},
    /*  70 */ {"UCHARENUMSIZE", DIR_C | DIR_HELPER},
    /*  71 */ {"SHORTENUMSIZE", DIR_C | DIR_HELPER},
    /*  72 */ {"USHORTENUMSIZE", DIR_C | DIR_HELPER},
    /*  73 */ {"LONGENUMSIZE", DIR_C | DIR_HELPER},
    /*  74 */ {"GENERICENUMSIZE", DIR_C | DIR_HELPER},
    /*  75 */ {"ALIGNMENT", DIR_C | DIR_HELPER},
    /*  76 */ {"POINTERSIZE", DIR_C | DIR_HELPER},
    /*  77 */ {"CHARSIZE", DIR_C | DIR_HELPER},
    /*  78 */ {"SHORTMAX", DIR_C | DIR_HELPER},
    /*  79 */ {"INTMAX", DIR_C | DIR_HELPER},
    /*  80 */ {"LONGMAX", DIR_C | DIR_HELPER},
    /*  81 */ {"LONGLONGMAX", DIR_C | DIR_HELPER},
    /*  82 */ {"USHORTMAX", DIR_C | DIR_HELPER},
    /*  83 */ {"UINTMAX", DIR_C | DIR_HELPER},
    /*  84 */ {"ULONGMAX", DIR_C | DIR_HELPER},
    /*  85 */ {"ULONGLONGMAX", DIR_C | DIR_HELPER},
    /*  86 */ {"SHORTMIN", DIR_C | DIR_HELPER},
    /*  87 */ {"INTMIN", DIR_C | DIR_HELPER},
    /*  88 */ {"LONGMIN", DIR_C | DIR_HELPER},
    /*  89 */ {"LONGLONGMIN", DIR_C | DIR_HELPER},
    /*  90 */ {"PRAGMA", DIR_C | DIR_HELPER},
    /*  91 */ {"TARGET", DIR_C | DIR_HELPER},
    /*  92 */ {"SHORTENNAMES", DIR_C | DIR_HELPER},
    /*  93 */ {"UALIGN", DIR_C | DIR_HELPER},
    /*  94 */ {"MANDATORYOPTIONS", DIR_C | DIR_HELPER},
    /*  95 */ {"RUNTIMEVERSION", DIR_C | DIR_HELPER},
    /*  96 */ {"LLONGSUFFIX", DIR_C | DIR_HELPER},
    /*  97 */ {"ULLONGSUFFIX", DIR_C | DIR_HELPER},
    /*  98 */ {"ExtractType", DIR_C | DIR_HELPER},
    /*  99 */ {"InlineType", DIR_C | DIR_HELPER},
    /* 100 */ {"TypeIndex", DIR_C | DIR_HELPER},
    /* 101 */ {"HeaderName", DIR_C | DIR_HELPER},
    /* 102 */ {"Preserve", DIR_C | DIR_HELPER},
    /* 103 */ {"ValueInFile", DIR_C | DIR_HELPER},
    /* 104 */ {"ConstraintFunction", DIR_C | DIR_HELPER},
    /* 105 */ {"Nickname", DIR_C | DIR_HELPER},
    /* 106 */ {"Remove", DIR_C | DIR_HELPER},
    /* 107 */ {"XEREncodeFunction", DIR_C | DIR_HELPER},
    /* 108 */ {"UseThis", DIR_C | DIR_HELPER},
    /* 109 */ {"TIMESTRUCT", DIR_C | DIR_HELPER},
    /* 110 */ {"DLINKED-PLUS", DIR_C | DIR_HELPER},
    /* 111 */ {"NonUnionOpenType", DIR_C | DIR_HELPER},
    /* 112 */ {"NoSampleCode", DIR_C | DIR_HELPER},
    /* 113 */ {"DataCallback", DIR_C | DIR_HELPER},
    /* 114 */ {"InfoCallback", DIR_C | DIR_HELPER},
    /* 115 */ {"VARYING", DIR_C},
    /* 116 */ {"PADDED", DIR_C},
    /* 117 */ {"ONECHAR", DIR_C},
    /* 118 */ {"LINKED", DIR_C},
    /* 119 */ {"DLINKED", DIR_C},
    /* 120 */ {"ARRAY", DIR_C},
    /* 121 */ {"FLOAT", DIR_C},
    /* 122 */ {"OBJECTID", DIR_C},
    /* 123 */ {"C", DIR_C},
    /* 124 */ {"PLI", DIR_C},
    /* 125 */ {"LENGTHSIZE", DIR_C},
    /* 126 */ {"FileNameExtension", DIR_C},
    /* 127 */ {"FileNamePrefix", DIR_C},
    /* 128 */ {"FileNameSuffix", DIR_C},
    /* 129 */ {"RUNTIMEID", DIR_C},
    /* 130 */ {"ObjectSetIndex", DIR_HELPER},
    /* 131 */ {"HelperMacro", DIR_HELPER},
    /* 132 */ {"NoHelperMacro", DIR_HELPER},
    /* 133 */ {"HelperListAPI", DIR_HELPER},
    /* 134 */ {"NoHelperListAPI", DIR_HELPER},
    /* 135 */ {"RetainEncoding", 0},
    /* 136 */ {"NAMESPACE", 0},
    /* 137 */ {"NONAMESPACE", 0},
    /* 138 */ {"UserClass", 0},
    /* 139 */ {"PACKAGE", 0},
};
} // namespace

const char* directive_keyword_text(int row) {
    if (row < 0 || row >= DIRECTIVE_TABLE_ROWS) return nullptr;
    return directive_rows[row].keyword;
}

void directive_table_init() {
    for (int i = 0; i < DIRECTIVE_TABLE_ROWS; ++i) {
        directive_table[i].atom = intern_name(directive_rows[i].keyword);
        directive_table[i].modes = directive_rows[i].modes;
    }
}

void directive_modes_emulate_compiler() {
    for (directive_row& row : directive_table)
        row.modes = (row.modes & ~DIR_OWN) | ((row.modes & DIR_C) << 6);
}

const directive_row* find_directive_row(const name_atom* atom) {
    if (!atom) return nullptr;
    for (const directive_row& row : directive_table)
        if (row.atom == atom) return &row;
    return nullptr;
}

bool is_representation_keyword(const name_atom* atom) {
    if (!atom) return false;
    const name_atom* const words[] = {kw_VARYING,  kw_NULLTERM, kw_ONECHAR, kw_LINKED, kw_DLINKED,
                                      kw_ARRAY,    kw_INT,      kw_SHORT,   kw_LONG,   kw_TIMESTRUCT,
                                      kw_OBJECTID, kw_MIXED,    kw_FLOAT,   kw_DOUBLE};
    for (const name_atom* word : words)
        if (atom == word) return true;
    return atom == kw_POINTER && compat_flag_set(COMPAT_IGNORE_POINTER_DIR_FOR_LEAN);
}

int directive_unsupported(const name_atom* atom, int* reason) {
    int why = DIRECTIVE_REASON_NONE;
    int result = 0;
    const directive_row* row = find_directive_row(atom);
    bool lean_rule = lean_in_force() && is_representation_keyword(current_token.atom);
    if (!row) {
        result = 0;
    } else if (helper_names_in_force()) {
        if (!(row->modes & DIR_HELPER)) {
            result = 1, why = DIRECTIVE_REASON_NOT_HELPER;
        } else if (lean_rule) {
            result = 1, why = DIRECTIVE_REASON_LEAN;
        } else if (codefile_in_force() && current_token.atom && current_token.atom == kw_TypeIndex) {
            result = 1, why = DIRECTIVE_REASON_CODEFILE;
        }
    } else {
        uint32_t modes = row->modes;
        if (ide_mode()) {
            if (atom == kw_NOCOPY || atom == kw_OBJHANDLE || atom == kw_DeferDecoding) modes |= DIR_OWN;
        } else if (atom == kw_OPERATINGSYSTEM || atom == kw_MACHINETYPE) {
            modes |= DIR_OWN;
        }
        result = !(modes & DIR_OWN) || lean_rule ? 1 : 0;
    }
    if (reason) *reason = why;
    return result;
}

int current_directive_unsupported(int* reason) {
    switch (current_token.code) {
    case TK_TYPEREFERENCE:
    case TK_VALUEREFERENCE:
    case TK_INCLUDES:
    case TK_ENCODED:
        return directive_unsupported(current_token.atom, reason);
    default:
        if (reason) *reason = DIRECTIVE_REASON_NONE;
        return 0;
    }
}
