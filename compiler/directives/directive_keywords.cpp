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
bool unsupported_directives_reported = false;

namespace {
struct directive_data {
    const char* keyword;
    uint32_t modes;
    uint32_t java; // JAVA when the Java compiler reads the directive, else 0
};

// The Java compiler's column: the directives of the C column and UserClass and PACKAGE,
// which only the Java compiler reads.
constexpr uint32_t JAVA = 1;

// The rows in table order, grouped by the modes that support them.
const directive_data directive_rows[DIRECTIVE_TABLE_ROWS] = {
    /*   0 */ {"NOPDU", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*   1 */ {"SUPPRESS", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*   2 */ {"PDU", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*   3 */ {"EXTENSIBLE", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*   4 */ {"INEXTENSIBLE", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*   5 */ {"DEFINITE", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*   6 */ {"INDEFINITE", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*   7 */ {"LONGLONG", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*   8 */ {"HUGE", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*   9 */ {"DOUBLE", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  10 */ {"DECIMAL", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  11 */ {"NOVALUE", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  12 */ {"USERFIELD", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  13 */ {"NOCOPY", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  14 */ {"OBJHANDLE", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  15 */ {"DEFAULTVALUE", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  16 */ {"NODEFAULTVALUE", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  17 */ {"ENCODABLE", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  18 */ {"SuspendDecoding", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  19 */ {"NoConstrain", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  20 */ {"COPYRIGHT", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  21 */ {"COMMENT", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  22 */ {"ROOT", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  23 */ {"ASN1VER", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  24 */ {"OPERATINGSYSTEM", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  25 */ {"MACHINETYPE", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  26 */ {"Version", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  27 */ {"WorkingSet", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  28 */ {"HugeInteger", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  29 */ {"DeferDecoding", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  30 */ {"RealRepresentation", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  31 */ {"PrintFunctionName", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  32 */ {"Truncate", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  33 */ {"Stylesheet", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  34 */ {"DTD", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  35 */ {"XSD", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  36 */ {"CommentPreservation", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  37 */ {"SelfCompleteWildcard", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  38 */ {"ExtensibleUseType", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  39 */ {"ExerNumericBoolean", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  40 */ {"PREFIX", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  41 */ {"SampleCode", DIR_C | DIR_OWN | DIR_HELPER, JAVA},
    /*  42 */ {"MIXED", DIR_C | DIR_OWN, JAVA},
    /*  43 */ {"AnyTypeTableRef", DIR_C | DIR_OWN, JAVA},
    /*  44 */ {"POINTER", DIR_C | DIR_HELPER, JAVA},
    /*  45 */ {"NOPOINTER", DIR_C | DIR_HELPER, JAVA},
    /*  46 */ {"NULLTERM", DIR_C | DIR_HELPER, JAVA},
    /*  47 */ {"UNBOUNDED", DIR_C | DIR_HELPER, JAVA},
    /*  48 */ {"INT", DIR_C | DIR_HELPER, JAVA},
    /*  49 */ {"SHORT", DIR_C | DIR_HELPER, JAVA},
    /*  50 */ {"LONG", DIR_C | DIR_HELPER, JAVA},
    /*  51 */ {"TYPENAME", DIR_C | DIR_HELPER, JAVA},
    /*  52 */ {"DECODEONLY", DIR_C | DIR_HELPER, JAVA},
    /*  53 */ {"ENCODEONLY", DIR_C | DIR_HELPER, JAVA},
    /*  54 */ {"MAXSIZET", DIR_C | DIR_HELPER, JAVA},
    /*  55 */ {"CODESEG", DIR_C | DIR_HELPER, JAVA},
    /*  56 */ {"VALNAME", DIR_C | DIR_HELPER, JAVA},
    /*  57 */ {"FIELDNAME", DIR_C | DIR_HELPER, JAVA},
    /*  58 */ {"DefineName", DIR_C | DIR_HELPER, JAVA},
    /*  59 */ {"ENCODED", DIR_C | DIR_HELPER, JAVA},
    /*  60 */ {"FUNCNAME", DIR_C | DIR_HELPER, JAVA},
    /*  61 */ {"BMPSTRING", DIR_C | DIR_HELPER, JAVA},
    /*  62 */ {"UNIVERSALSTRING", DIR_C | DIR_HELPER, JAVA},
    /*  63 */ {"DOUBLESIZE", DIR_C | DIR_HELPER, JAVA},
    /*  64 */ {"FLOATSIZE", DIR_C | DIR_HELPER, JAVA},
    /*  65 */ {"INTSIZE", DIR_C | DIR_HELPER, JAVA},
    /*  66 */ {"LONGSIZE", DIR_C | DIR_HELPER, JAVA},
    /*  67 */ {"LONGLONGSIZE", DIR_C | DIR_HELPER, JAVA},
    /*  68 */ {"SHORTSIZE", DIR_C | DIR_HELPER, JAVA},
    /*  69 */ {"CHARENUMSIZE", DIR_C | DIR_HELPER, JAVA},
    /*  70 */ {"UCHARENUMSIZE", DIR_C | DIR_HELPER, JAVA},
    /*  71 */ {"SHORTENUMSIZE", DIR_C | DIR_HELPER, JAVA},
    /*  72 */ {"USHORTENUMSIZE", DIR_C | DIR_HELPER, JAVA},
    /*  73 */ {"LONGENUMSIZE", DIR_C | DIR_HELPER, JAVA},
    /*  74 */ {"GENERICENUMSIZE", DIR_C | DIR_HELPER, JAVA},
    /*  75 */ {"ALIGNMENT", DIR_C | DIR_HELPER, JAVA},
    /*  76 */ {"POINTERSIZE", DIR_C | DIR_HELPER, JAVA},
    /*  77 */ {"CHARSIZE", DIR_C | DIR_HELPER, JAVA},
    /*  78 */ {"SHORTMAX", DIR_C | DIR_HELPER, JAVA},
    /*  79 */ {"INTMAX", DIR_C | DIR_HELPER, JAVA},
    /*  80 */ {"LONGMAX", DIR_C | DIR_HELPER, JAVA},
    /*  81 */ {"LONGLONGMAX", DIR_C | DIR_HELPER, JAVA},
    /*  82 */ {"USHORTMAX", DIR_C | DIR_HELPER, JAVA},
    /*  83 */ {"UINTMAX", DIR_C | DIR_HELPER, JAVA},
    /*  84 */ {"ULONGMAX", DIR_C | DIR_HELPER, JAVA},
    /*  85 */ {"ULONGLONGMAX", DIR_C | DIR_HELPER, JAVA},
    /*  86 */ {"SHORTMIN", DIR_C | DIR_HELPER, JAVA},
    /*  87 */ {"INTMIN", DIR_C | DIR_HELPER, JAVA},
    /*  88 */ {"LONGMIN", DIR_C | DIR_HELPER, JAVA},
    /*  89 */ {"LONGLONGMIN", DIR_C | DIR_HELPER, JAVA},
    /*  90 */ {"PRAGMA", DIR_C | DIR_HELPER, JAVA},
    /*  91 */ {"TARGET", DIR_C | DIR_HELPER, JAVA},
    /*  92 */ {"SHORTENNAMES", DIR_C | DIR_HELPER, JAVA},
    /*  93 */ {"UALIGN", DIR_C | DIR_HELPER, JAVA},
    /*  94 */ {"MANDATORYOPTIONS", DIR_C | DIR_HELPER, JAVA},
    /*  95 */ {"RUNTIMEVERSION", DIR_C | DIR_HELPER, JAVA},
    /*  96 */ {"LLONGSUFFIX", DIR_C | DIR_HELPER, JAVA},
    /*  97 */ {"ULLONGSUFFIX", DIR_C | DIR_HELPER, JAVA},
    /*  98 */ {"ExtractType", DIR_C | DIR_HELPER, JAVA},
    /*  99 */ {"InlineType", DIR_C | DIR_HELPER, JAVA},
    /* 100 */ {"TypeIndex", DIR_C | DIR_HELPER, JAVA},
    /* 101 */ {"HeaderName", DIR_C | DIR_HELPER, JAVA},
    /* 102 */ {"Preserve", DIR_C | DIR_HELPER, JAVA},
    /* 103 */ {"ValueInFile", DIR_C | DIR_HELPER, JAVA},
    /* 104 */ {"ConstraintFunction", DIR_C | DIR_HELPER, JAVA},
    /* 105 */ {"Nickname", DIR_C | DIR_HELPER, JAVA},
    /* 106 */ {"Remove", DIR_C | DIR_HELPER, JAVA},
    /* 107 */ {"XEREncodeFunction", DIR_C | DIR_HELPER, JAVA},
    /* 108 */ {"UseThis", DIR_C | DIR_HELPER, JAVA},
    /* 109 */ {"TIMESTRUCT", DIR_C | DIR_HELPER, JAVA},
    /* 110 */ {"DLINKED-PLUS", DIR_C | DIR_HELPER, JAVA},
    /* 111 */ {"NonUnionOpenType", DIR_C | DIR_HELPER, JAVA},
    /* 112 */ {"NoSampleCode", DIR_C | DIR_HELPER, JAVA},
    /* 113 */ {"DataCallback", DIR_C | DIR_HELPER, JAVA},
    /* 114 */ {"InfoCallback", DIR_C | DIR_HELPER, JAVA},
    /* 115 */ {"VARYING", DIR_C, JAVA},
    /* 116 */ {"PADDED", DIR_C, JAVA},
    /* 117 */ {"ONECHAR", DIR_C, JAVA},
    /* 118 */ {"LINKED", DIR_C, JAVA},
    /* 119 */ {"DLINKED", DIR_C, JAVA},
    /* 120 */ {"ARRAY", DIR_C, JAVA},
    /* 121 */ {"FLOAT", DIR_C, JAVA},
    /* 122 */ {"OBJECTID", DIR_C, JAVA},
    /* 123 */ {"C", DIR_C, JAVA},
    /* 124 */ {"PLI", DIR_C, JAVA},
    /* 125 */ {"LENGTHSIZE", DIR_C, JAVA},
    /* 126 */ {"FileNameExtension", DIR_C, JAVA},
    /* 127 */ {"FileNamePrefix", DIR_C, JAVA},
    /* 128 */ {"FileNameSuffix", DIR_C, JAVA},
    /* 129 */ {"RUNTIMEID", DIR_C, JAVA},
    /* 130 */ {"ObjectSetIndex", DIR_HELPER, 0},
    /* 131 */ {"HelperMacro", DIR_HELPER, 0},
    /* 132 */ {"NoHelperMacro", DIR_HELPER, 0},
    /* 133 */ {"HelperListAPI", DIR_HELPER, 0},
    /* 134 */ {"NoHelperListAPI", DIR_HELPER, 0},
    /* 135 */ {"RetainEncoding", 0, 0},
    /* 136 */ {"NAMESPACE", 0, 0},
    /* 137 */ {"NONAMESPACE", 0, 0},
    /* 138 */ {"UserClass", 0, JAVA},
    /* 139 */ {"PACKAGE", 0, JAVA},
};
} // namespace

const char* directive_keyword_text(int row) {
    if (row < 0 || row >= DIRECTIVE_TABLE_ROWS) return nullptr;
    return directive_rows[row].keyword;
}

void directive_table_init() {
    unsupported_directives_reported = false;
    for (int i = 0; i < DIRECTIVE_TABLE_ROWS; ++i) {
        directive_table[i].atom = intern_name(directive_rows[i].keyword);
        directive_table[i].modes = directive_rows[i].modes;
    }
}

void directive_modes_emulate_compiler() {
    for (directive_row& row : directive_table)
        row.modes = (row.modes & ~DIR_OWN) | ((row.modes & DIR_C) << 6);
}

void directive_modes_java() {
    for (int i = 0; i < DIRECTIVE_TABLE_ROWS; ++i)
        directive_table[i].modes = (directive_table[i].modes & ~DIR_OWN) | (directive_rows[i].java != 0 ? uint32_t(DIR_OWN) : 0u);
    unsupported_directives_reported = true;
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
