// The reader of global directives: the unscoped directive comments before the first
// module and in INCLUDES files, the target settings they hold (sizes, limits,
// alignments, texts), SHORTENNAMES, CODESEG, SUPPRESS, INCLUDES and the representation
// directives that name built-in types.
#include "compiler/directives/global_directives.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/semantic_phases.h"
#include "compiler/directives/directive_flags.h"
#include "compiler/directives/directive_reading.h"
#include "compiler/directives/directive_state.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/module_parser.h"

namespace {

// The expectation texts of the representation directives with built-in type lists, in
// the global, vendor and module forms.
constexpr char STRING_TYPES[] = "an absolute reference, built-in CharacterString type";
constexpr char STRING_TYPES_MODULE[] = "an absolute reference, a built-in CharacterString type";
constexpr char UNBOUNDED_TYPES[] = "an absolute reference, built-in CharacterString, BIT STRING, OCTET STRING, "
                                   "SEQUENCE OF, SET OF, or OBJECT IDENTIFIER type";
constexpr char UNBOUNDED_TYPES_MODULE[] = "an absolute reference, a built-in CharacterString, BIT STRING, OCTET "
                                          "STRING, SEQUENCE OF, SET OF, or OBJECT IDENTIFIER type";
constexpr char VARYING_TYPES[] = "an absolute reference, built-in CharacterString, BIT STRING or OCTET STRING type";
constexpr char VARYING_TYPES_VENDOR[] =
    "an absolute reference, built-in CharacterString, BIT STRING, or OCTET STRING type";
constexpr char VARYING_TYPES_MODULE[] =
    "an absolute reference, a built-in CharacterString, BIT STRING or OCTET STRING type";
constexpr char ARRAY_TYPES[] = "an absolute reference, SEQUENCE OF, SET OF or OBJECT IDENTIFIER type";
constexpr char ARRAY_TYPES_VENDOR[] = "an absolute reference, SEQUENCE OF, SET OF, or OBJECT IDENTIFIER type";
constexpr char LINKED_TYPES[] = "an absolute reference, SEQUENCE OF, SET OF, ANY or OBJECT IDENTIFIER type";
constexpr char LINKED_TYPES_VENDOR[] = "an absolute reference, SEQUENCE OF, SET OF, ANY, or OBJECT IDENTIFIER type";
constexpr char LIST_TYPES[] = "an absolute reference, SEQUENCE OF or SET OF";
constexpr char LIST_TYPES_VENDOR[] = "an absolute reference, SEQUENCE OF, or SET OF";
constexpr char LIST_TYPES_VENDOR_TABS[] = "an absolute reference, SEQUENCE OF, or \t\t\t\t\t\t\tSET OF";

// A representation directive with a built-in type list. A form whose text is none does
// not take the directive.
struct list_directive_row {
    name_atom* const* atom;
    uint32_t bits;     // of word A
    bool empty_global; // without a list, the directive acts on the global word A
    const char* text[3]; // expectation by list_form: global, vendor, module
};
const list_directive_row list_rows[] = {
    {&kw_NULLTERM, DIR1_NULLTERM, false, {STRING_TYPES, STRING_TYPES, STRING_TYPES_MODULE}},
    {&kw_PADDED, DIR1_PADDED, false, {STRING_TYPES, STRING_TYPES, STRING_TYPES_MODULE}},
    {&kw_ONECHAR, DIR1_ONECHAR, false, {STRING_TYPES, STRING_TYPES, nullptr}},
    {&kw_BMPSTRING, DIR1_ONECHAR, false, {nullptr, STRING_TYPES, nullptr}},
    {&kw_UNIVERSALSTRING, 0, false, {nullptr, STRING_TYPES, nullptr}},
    {&kw_UNBOUNDED, DIR1_UNBOUNDED, false, {UNBOUNDED_TYPES, UNBOUNDED_TYPES, UNBOUNDED_TYPES_MODULE}},
    {&kw_POINTER, DIR1_POINTER, true, {UNBOUNDED_TYPES, UNBOUNDED_TYPES, UNBOUNDED_TYPES_MODULE}},
    {&kw_NOPOINTER, DIR1_POINTER, true, {UNBOUNDED_TYPES, UNBOUNDED_TYPES, UNBOUNDED_TYPES_MODULE}},
    {&kw_VARYING, DIR1_VARYING, false, {VARYING_TYPES, VARYING_TYPES_VENDOR, VARYING_TYPES_MODULE}},
    {&kw_USERFIELD, DIR1_USERFIELD, false, {nullptr, VARYING_TYPES_VENDOR, nullptr}},
    {&kw_ARRAY, DIR1_ARRAY, false, {ARRAY_TYPES, ARRAY_TYPES_VENDOR, ARRAY_TYPES}},
    {&kw_LINKED, DIR1_LINKED, false, {LINKED_TYPES, LINKED_TYPES_VENDOR, LINKED_TYPES}},
    {&kw_DLINKED, DIR1_DLINKED, false, {LIST_TYPES, LIST_TYPES_VENDOR, LIST_TYPES}},
    {&kw_DLINKED_PLUS, DIR1_DLINKED_PLUS, true, {LIST_TYPES, LIST_TYPES_VENDOR_TABS, nullptr}},
};

// The target settings read as one number, one negative number, or one text.
enum setting_kind : int {
    SETTING_SIZE,  // a size in bytes (target_size_field)
    SETTING_MAX,   // a limit (target_limit_field)
    SETTING_MIN,   // "-" and a limit, stored negated
    SETTING_TEXT,  // a text (target_text_field; -1 the run-time id)
    SETTING_SUFFIX // a suffix text (0 signed, 1 unsigned)
};
struct setting_row {
    name_atom* const* atom;
    setting_kind kind;
    int field;
};
const setting_row setting_rows[] = {
    {&kw_DOUBLESIZE, SETTING_SIZE, TARGET_DOUBLE_SIZE},
    {&kw_FLOATSIZE, SETTING_SIZE, TARGET_FLOAT_SIZE},
    {&kw_INTSIZE, SETTING_SIZE, TARGET_INT_SIZE},
    {&kw_LONGSIZE, SETTING_SIZE, TARGET_LONG_SIZE},
    {&kw_LONGLONGSIZE, SETTING_SIZE, TARGET_LONG_LONG_SIZE},
    {&kw_SHORTSIZE, SETTING_SIZE, TARGET_SHORT_SIZE},
    {&kw_POINTERSIZE, SETTING_SIZE, TARGET_POINTER_SIZE},
    {&kw_CHARSIZE, SETTING_SIZE, TARGET_CHAR_SIZE},
    {&kw_CHARENUMSIZE, SETTING_SIZE, TARGET_CHAR_ENUM_SIZE},
    {&kw_UCHARENUMSIZE, SETTING_SIZE, TARGET_UCHAR_ENUM_SIZE},
    {&kw_SHORTENUMSIZE, SETTING_SIZE, TARGET_SHORT_ENUM_SIZE},
    {&kw_USHORTENUMSIZE, SETTING_SIZE, TARGET_USHORT_ENUM_SIZE},
    {&kw_LONGENUMSIZE, SETTING_SIZE, TARGET_LONG_ENUM_SIZE},
    {&kw_GENERICENUMSIZE, SETTING_SIZE, TARGET_GENERIC_ENUM_SIZE},
    {&kw_SHORTMAX, SETTING_MAX, TARGET_SHORT_MAX},
    {&kw_INTMAX, SETTING_MAX, TARGET_INT_MAX},
    {&kw_LONGMAX, SETTING_MAX, TARGET_LONG_MAX},
    {&kw_LONGLONGMAX, SETTING_MAX, TARGET_LONG_LONG_MAX},
    {&kw_USHORTMAX, SETTING_MAX, TARGET_USHORT_MAX},
    {&kw_UINTMAX, SETTING_MAX, TARGET_UINT_MAX},
    {&kw_ULONGMAX, SETTING_MAX, TARGET_ULONG_MAX},
    {&kw_ULONGLONGMAX, SETTING_MAX, TARGET_ULONG_LONG_MAX},
    {&kw_SHORTMIN, SETTING_MIN, TARGET_SHORT_MIN},
    {&kw_INTMIN, SETTING_MIN, TARGET_INT_MIN},
    {&kw_LONGMIN, SETTING_MIN, TARGET_LONG_MIN},
    {&kw_LONGLONGMIN, SETTING_MIN, TARGET_LONG_LONG_MIN},
    {&kw_MANDATORYOPTIONS, SETTING_TEXT, TARGET_MANDATORY_OPTIONS},
    {&kw_OPERATINGSYSTEM, SETTING_TEXT, TARGET_OPERATING_SYSTEM},
    {&kw_MACHINETYPE, SETTING_TEXT, TARGET_MACHINE_TYPE},
    {&kw_RUNTIMEVERSION, SETTING_TEXT, TARGET_RUNTIME_VERSION},
    {&kw_RUNTIMEID, SETTING_TEXT, -1},
    {&kw_LLONGSUFFIX, SETTING_SUFFIX, 0},
    {&kw_ULLONGSUFFIX, SETTING_SUFFIX, 1},
};

// What a size and an alignment may be: the layout divides by them and rounds to them.
constexpr int64_t SIZE_LARGEST = 65535;
constexpr char SIZE_EXPECTED[] = "a size from 1 to 65535";
constexpr char ALIGNMENT_EXPECTED[] = "an alignment of 1, 2, 4, 8, 16, 32, 64 or 128";
constexpr char MAXSIZET_EXPECTED[] = "a size from 1 to 2147483647";

// The "given" bit of SHORTENNAMES in the target's mask of directives given.
constexpr uint32_t SHORTENNAMES_GIVEN = 0x4;

bool is_alignment(int64_t value) {
    return value >= 1 && value <= 128 && (value & (value - 1)) == 0;
}

// The NUMBER token as a limit value, read past; none after A0120E.
num_value* read_limit() {
    if (current_token.code != TK_NUMBER) {
        report_expecting("NUMBER");
        return nullptr;
    }
    num_value* value = num_copy(&current_token.number);
    next_token();
    return value;
}

void read_size(const setting_row& row) {
    int32_t line = current_token.line;
    std::string written = found_token_text();
    int64_t size = 0;
    if (!read_number(&size, "NUMBER")) return;
    if (size < 1 || size > SIZE_LARGEST) {
        report_error(ERROR_PLAIN, 0, line, msg::A0120E, SIZE_EXPECTED, written.c_str());
        return; // the default stays
    }
    target_set_size(target_size_field(row.field), uint16_t(size));
}

void read_limit_setting(const setting_row& row) {
    if (row.kind == SETTING_MIN) {
        if (current_token.code == TK_HYPHEN)
            next_token();
        else
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0226E, token_name(TK_HYPHEN));
    }
    num_value* value = read_limit();
    if (value == nullptr) return;
    if (row.kind == SETTING_MIN) num_negate_in_place(value);
    target_set_limit(target_limit_field(row.field), value);
}

// MACHINETYPE belongs to the configuration that the first input file gives.
bool in_first_input_file() {
    return directive_state.include_depth == 0 && asn1_inputs != nullptr && asn1_inputs->end_line == 0;
}

void read_text_setting(const setting_row& row, int32_t line) {
    if (row.atom == &kw_MACHINETYPE && !in_first_input_file()) report_error(ERROR_FATAL, 0, line, "%s", msg::C1305E);
    const char* text = parse_string();
    if (text == nullptr) return;
    if (row.kind == SETTING_SUFFIX) {
        target_set_long_long_suffix(row.field == 1, text);
        directive_state.suffix_given = true;
        return;
    }
    directive_state.text_setting_given = true;
    if (row.field >= 0)
        target_set_text(target_text_field(row.field), text);
    else
        current_target->directives_given |= TARGET_GIVEN_TEXT;
}

// ALIGNMENT: two rows of fourteen alignments. A row that the layout cannot use changes
// nothing.
void read_alignment() {
    uint8_t rows[2][TARGET_ALIGNMENT_POSITIONS];
    bool usable = true;
    for (int i = 0; i < 2 * TARGET_ALIGNMENT_POSITIONS; ++i) {
        if (i > 0) {
            if (current_token.code != TK_COMMA) {
                report_expecting(token_name(TK_COMMA));
                return;
            }
            next_token();
        }
        int32_t line = current_token.line;
        std::string written = found_token_text();
        int64_t value = 0;
        if (!read_number(&value, "NUMBER")) return;
        if (!is_alignment(value)) {
            if (usable) report_error(ERROR_PLAIN, 0, line, msg::A0120E, ALIGNMENT_EXPECTED, written.c_str());
            usable = false;
            continue;
        }
        rows[i / TARGET_ALIGNMENT_POSITIONS][i % TARGET_ALIGNMENT_POSITIONS] = uint8_t(value);
    }
    if (!usable) return;
    target_set_alignment(rows[0], rows[1]);
    if (!directive_state.shortennames_given) directive_state.shortennames_length = 0;
    if (!directive_state.suffix_given) {
        current_target->llong_suffix = "";
        current_target->ullong_suffix = "";
    }
    if (!directive_state.text_setting_given) current_target->runtime_version = "";
}

void read_shortennames(int32_t line) {
    int64_t length = SHORTENNAMES_DEFAULT;
    bool numbered = current_token.code == TK_NUMBER;
    if (option_turned_off_explicitly(flag::shortenNames)) {
        if (numbered) next_token();
        return;
    }
    if (numbered) {
        read_number(&length, "NUMBER");
        if (length < SHORTENNAMES_MINIMUM) report_error(ERROR_PLAIN, 0, line, "%s", msg::C0387E);
    }
    directive_state.shortennames_length = length > INT32_MAX ? INT32_MAX : int32_t(length);
    directive_state.shortennames_given = true;
    directive_state.short_names_requested = true;
    current_target->directives_given |= SHORTENNAMES_GIVEN;
}

void read_codeseg(int32_t line) {
    int64_t segment = CODESEG_DEFAULT;
    if (current_token.code == TK_NUMBER) {
        read_number(&segment, "NUMBER");
        if (segment < 1 || segment > CODESEG_LIMIT) {
            report_error(ERROR_PLAIN, 0, line, msg::C0320E, int(CODESEG_LIMIT));
            return;
        }
    }
    target_set_codeseg(uint16_t(segment), int32_t(segment));
    directive_state.codeseg_given = true;
}

void read_lengthsize() {
    const name_atom* word = current_token.atom;
    uint32_t size = word == kw_SHORT ? DIR1_SHORT : word == kw_INT ? DIR1_INT : word == kw_LONG ? DIR1_LONG : 0u;
    if (size == 0 || !at_name()) {
        report_expecting("SHORT, INT, or LONG");
        return;
    }
    target_set_length_size(int32_t(size));
    next_token();
}

void read_ualign() {
    int32_t line = current_token.line;
    std::string written = found_token_text();
    int64_t mode = 0;
    if (!read_number(&mode, "NUMBER")) return;
    if (mode < 0 || mode > 3) {
        report_error(ERROR_PLAIN, 0, line, msg::A0120E, "0 or 1 or 2 or 3", written.c_str());
        mode = 0;
    }
    target_set_unaligned(uint8_t(mode));
}

void read_maxsizet() {
    int32_t line = current_token.line;
    std::string written = found_token_text();
    int64_t size = 0;
    if (!read_number(&size, "NUMBER")) return;
    if (size < 1 || size > INT32_MAX) {
        report_error(ERROR_PLAIN, 0, line, msg::A0120E, MAXSIZET_EXPECTED, written.c_str());
        return;
    }
    target_set_max_size_t(int32_t(size));
}

void read_target_name() {
    if (current_token.code != TK_TYPEREFERENCE && current_token.code != TK_VALUEREFERENCE) {
        report_expecting("a name for the TARGET directive");
        return;
    }
    target_set_text(TARGET_NAME, current_token.atom->text);
    next_token();
}

void read_pragmas() {
    for (;;) {
        const char* text = parse_string();
        if (text == nullptr) return;
        target_add_pragma(text);
        if (current_token.code != TK_COMMA) return;
        next_token();
    }
}

// Opens an INCLUDES file: none when it cannot be read (a directory cannot).
FILE* open_include_file(const char* name) {
    std::error_code error;
    if (std::filesystem::is_directory(name, error)) return nullptr;
    FILE* stream = open_file(name, "rb");
    if (stream == nullptr) return nullptr;
    unsigned char mark[3] = {0, 0, 0};
    size_t n = std::fread(mark, 1, 3, stream);
    if (!(n == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)) std::rewind(stream);
    return stream;
}

// Reads one INCLUDES file as an input of global directive comments.
void read_include_file(const char* name, int32_t line) {
    FILE* stream = open_include_file(name);
    if (stream == nullptr) {
        report_error(ERROR_PLAIN, 0, line, msg::C0141E, name);
        return;
    }
    ++directive_state.include_depth;
    push_input(nullptr);
    set_current_input(stream, name);
    next_token();
    while (current_token.code == TK_DIRECTIVE_START)
        parse_global_directive_comments();
    if (current_token.code != TK_EOF) report_error(ERROR_PLAIN, 0, current_token.line, "%s", msg::C0142E);
    close_file(stream);
    pop_input();
    --directive_state.include_depth;
}

} // namespace

void parse_includes() {
    for (;;) {
        if (current_token.code != TK_CSTRING) {
            report_expecting("a filename in double quotes");
            return;
        }
        int32_t line = current_token.line;
        const char* name = parse_string();
        read_include_file(name, line);
        if (current_token.code != TK_COMMA) return;
        next_token();
    }
}

bool parse_builtin_list_directive(const name_atom* name, list_form form) {
    const list_directive_row* row = nullptr;
    for (const list_directive_row& candidate : list_rows)
        if (*candidate.atom == name && candidate.text[form] != nullptr) row = &candidate;
    if (row == nullptr) return false;
    bool set = name != kw_NOPOINTER;
    if (apply_to_builtin_types(row->bits, set, false, name, row->text[form])) return true;
    bool at_end = form == LIST_FORM_VENDOR ? current_token.code == TK_DIRECTIVE_END : at_entry_end();
    if (!row->empty_global || !at_end) {
        report_expecting(row->text[form]);
        return true;
    }
    if (name == kw_POINTER && helper_names_in_force()) {
        global_word(WORD_B) |= DIR2_HELPER_DEFAULT_POINTER;
        global_given(WORD_B) |= DIR2_HELPER_DEFAULT_POINTER;
        return true;
    }
    const flag_directive_row* flag_row = find_flag_directive(name);
    if (flag_row != nullptr) apply_flag_row(*flag_row, &global_word(WORD_A), &global_given(WORD_A));
    return true;
}

bool parse_target_setting(const name_atom* name, int32_t line) {
    for (const setting_row& row : setting_rows) {
        if (*row.atom != name) continue;
        if (row.kind == SETTING_SIZE)
            read_size(row);
        else if (row.kind == SETTING_MAX || row.kind == SETTING_MIN)
            read_limit_setting(row);
        else
            read_text_setting(row, line);
        return true;
    }
    if (name == kw_COPYRIGHT) {
        parse_string();
    } else if (name == kw_COMMENT) {
        const char* text = parse_string();
        if (text != nullptr) directive_state.comment = text;
    } else if (name == kw_PRAGMA) {
        read_pragmas();
    } else if (name == kw_INCLUDES) {
        parse_includes();
    } else if (name == kw_SUPPRESS) {
        parse_suppress_list(&directive_state.suppressed);
        set_global_suppress_list(directive_state.suppressed);
    } else if (name == kw_SHORTENNAMES) {
        read_shortennames(line);
    } else if (name == kw_CODESEG) {
        read_codeseg(line);
    } else if (name == kw_LENGTHSIZE) {
        read_lengthsize();
    } else if (name == kw_TARGET) {
        read_target_name();
    } else if (name == kw_UALIGN) {
        read_ualign();
    } else if (name == kw_ALIGNMENT) {
        read_alignment();
    } else if (name == kw_MAXSIZET) {
        read_maxsizet();
    } else {
        return false;
    }
    return true;
}

void parse_global_directive_entry() {
    name_atom* name = current_token.atom;
    if (name != kw_ROOT) directive_state.other_seen = true;
    if (skip_unsupported_directive(UNSUPPORTED_GLOBAL_MODE)) return;
    int32_t line = current_token.line;
    if (name == kw_EXTENSIBLE && packed_encoding_rules_given())
        report_warning(0, line, msg::C1298W, "--<EXTENSIBLE>--", "", "", "--<EXTENSIBLE>--", "directive");
    flag_words words{&global_word(WORD_A), &global_given(WORD_A), &global_given(WORD_B),
                     &directive_state.objectid_arcs, &directive_state.objectid_arc_size};
    if (parse_flag_directive(words)) return;
    name = current_token.atom;
    line = current_token.line;
    bool named = at_name() || (name != nullptr && current_token.code != TK_DIRECTIVE_PARAMETER);
    if (!named) {
        report_error(ERROR_PLAIN, 0, line, msg::C0145E, found_token_text());
        skip_to_entry_end();
        return;
    }
    next_token();
    if (parse_builtin_list_directive(name, LIST_FORM_GLOBAL)) return;
    if (parse_target_setting(name, line)) return;
    if (name == kw_ROOT) {
        directive_state.root_given = true;
        parse_root_module_list();
        return;
    }
    report_error(ERROR_PLAIN, 0, line, msg::C0145E, name->text);
    skip_to_entry_end();
}

void parse_global_directive_comments() {
    while (current_token.code == TK_DIRECTIVE_START) {
        next_token();
        for (;;) {
            if (!at_entry_end()) {
                parse_global_directive_entry();
                if (!at_entry_end()) report_expecting(token_name(TK_DIRECTIVE_END));
            }
            if (current_token.code != TK_BAR) break;
            next_token();
        }
        if (current_token.code == TK_DIRECTIVE_END) next_token();
    }
}
