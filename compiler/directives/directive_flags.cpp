// The representation flag directives: their table, the shared reader of flag
// directives, and the lists of built-in types that representation directives without a
// target name.
#include "compiler/directives/directive_flags.h"

#include <cstdio>
#include <string>

#include "compiler/basic/model_rules.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/directives/directive_reading.h"
#include "compiler/directives/directive_records.h"
#include "compiler/directives/directive_state.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

namespace {

// The flag directives, in the bit order of word A. A row clears `clears` before it sets
// its bit; a clearing row clears its bit only. `plain_flag` marks the rows that
// parse_flag_directive reads; the others are representation directives that take a
// built-in type list when they have no target, or directives of their own.
//            atom                 bit         clears      clearing plain
const flag_directive_row flag_rows[] = {
    /*  0 */ {&kw_PDU, 0x1, 0, false, true},
    /*  1 */ {&kw_NOPDU, 0x1, 0, true, true},
    /*  2 */ {&kw_EXTENSIBLE, 0x2, 0, false, true},
    /*  3 */ {&kw_INEXTENSIBLE, 0x2, 0, true, true},
    /*  4 */ {&kw_ONECHAR, 0x4, 0x1020780, false, false},
    /*  5 */ {&kw_DEFINITE, 0x8, 0, false, true},
    /*  6 */ {&kw_INDEFINITE, 0x8, 0, true, true},
    /*  7 */ {&kw_DECIMAL, 0x10, 0xC020, false, true},
    /*  8 */ {&kw_MIXED, 0x20, 0xC010, false, true},
    /*  9 */ {&kw_POINTER, 0x40, 0, false, false},
    /* 10 */ {&kw_NOPOINTER, 0x40, 0, true, false},
    /* 11 */ {&kw_VARYING, 0x80, 0x1020704, false, false},
    /* 12 */ {&kw_PADDED, 0x100, 0x1020684, false, false},
    /* 13 */ {&kw_NULLTERM, 0x200, 0x1020584, false, false},
    /* 14 */ {&kw_UNBOUNDED, 0x400, 0x1020384, false, false},
    /* 15 */ {&kw_SHORT, 0x800, 0x20013000, false, true},
    /* 16 */ {&kw_INT, 0x1000, 0x20012800, false, true},
    /* 17 */ {&kw_LONG, 0x2000, 0x20011800, false, true},
    /* 18 */ {&kw_FLOAT, 0x4000, 0x8030, false, true},
    /* 19 */ {&kw_DOUBLE, 0x8000, 0x4030, false, true},
    /* 20 */ {&kw_HUGE, 0x10000, 0x20003800, false, true},
    /* 21 */ {&kw_ARRAY, 0x20000, 0x1000784, false, false},
    /* 22 */ {&kw_LINKED, 0x40000, 0x8400000, false, false},
    /* 23 */ {&kw_ENCODABLE, 0x80000, 0, false, false},
    /* 24 */ {&kw_VALUE, 0x100000, 0, false, true},
    /* 25 */ {&kw_NOVALUE, 0x100000, 0, true, true},
    /* 26 */ {&kw_DEFAULTVALUE, 0x200000, 0, false, true},
    /* 27 */ {&kw_NODEFAULTVALUE, 0x200000, 0, true, true},
    /* 28 */ {&kw_DLINKED_PLUS, 0x400000, 0x8040000, false, false},
    /* 29 */ {&kw_USERFIELD, 0x800000, 0, false, false},
    /* 30 */ {&kw_ENCODED, 0x1000000, 0x8460784, false, false},
    /* 31 */ {&kw_ENCODEONLY, 0x2000000, 0, false, false},
    /* 32 */ {&kw_DECODEONLY, 0x4000000, 0, false, false},
    /* 33 */ {&kw_DLINKED, 0x8000000, 0x440000, false, false},
    /* 34 */ {&kw_NOCOPY, 0x10000000, 0, false, false},
    /* 35 */ {&kw_OBJHANDLE, 0x10000000, 0, false, false},
    /* 36 */ {&kw_LONGLONG, 0x20000000, 0x13800, false, true},
    /* 37 */ {&kw_ExtractType, 0x40000000, 0, false, false},
    /* 38 */ {&kw_InlineType, 0x80000000, 0, false, false},
};

// The integer sizes that an OBJECTID arc size replaces.
constexpr uint32_t ARC_SIZES = DIR1_INTEGER_SIZES;

// Built-in type groups of the directive lists, with the bits each accepts of word A and
// of word B.
enum builtin_group : int {
    GROUP_BIT_OCTET,
    GROUP_LIST,
    GROUP_ANY,
    GROUP_OID,
    GROUP_USEFUL_TIME,
    GROUP_STRING,
    GROUP_TIME,
};
struct group_row {
    uint32_t word_a;
    uint32_t word_b;
};
//                          word A        word B
const group_row group_rows[] = {
    /* BIT STRING, OCTET STRING */ {0x80405C0, 0},
    /* SEQUENCE OF, SET OF      */ {0x8460440, DIR2_HELPER_LIST_API},
    /* ANY                      */ {0x8040000, 0},
    /* OBJECT IDENTIFIER ...    */ {0x60440, 0},
    /* UTCTime, GeneralizedTime */ {0x240, DIR2_TIMESTRUCT},
    /* character strings        */ {~uint32_t(0x2400000), DIR2_BMPSTRING | DIR2_UNIVERSALSTRING},
    /* DATE ... TIME            */ {0x240, 0},
};

// A built-in type named at the current token.
struct builtin_choice {
    type_node* type;
    std::string name;
    builtin_group group;
    int32_t second_word; // the token that must follow the first word, or 0
};

type_node* referenced(type_node* type) {
    return type != nullptr && type->form == FORM_REFERENCE ? type->payload[1].type : type;
}

// The built-in type that the current token starts, or none.
bool builtin_at_token(builtin_choice* choice) {
    switch (current_token.code) {
    case TK_BIT:
        *choice = {predefined_bit_string, "BIT STRING", GROUP_BIT_OCTET, TK_STRING};
        return true;
    case TK_OCTET:
        *choice = {predefined_octet_string, "OCTET STRING", GROUP_BIT_OCTET, TK_STRING};
        return true;
    case TK_SEQUENCE:
        *choice = {predefined_sequence_of, "SEQUENCE OF", GROUP_LIST, TK_OF};
        return true;
    case TK_SET:
        *choice = {predefined_set_of, "SET OF", GROUP_LIST, TK_OF};
        return true;
    case TK_ANY:
        *choice = {predefined_any, "ANY", GROUP_ANY, 0};
        return true;
    case TK_OBJECT:
        *choice = {referenced(predefined_object_identifier), "OBJECT IDENTIFIER", GROUP_OID, TK_IDENTIFIER};
        return true;
    case TK_RELATIVE_OID:
        *choice = {referenced(predefined_relative_oid), "RELATIVE-OID", GROUP_OID, 0};
        return true;
    default:
        break;
    }
    if (current_token.atom == nullptr || current_token.code == TK_VALUEREFERENCE) return false;
    type_node* type = string_type_by_name(current_token.atom->text);
    if (type == nullptr) return false;
    builtin_group group = GROUP_STRING;
    if (type->form == FORM_USEFUL_TIME) {
        group = GROUP_USEFUL_TIME;
    } else {
        for (int row = 0; row < STRING_TYPE_ROWS; ++row)
            if (string_type_row_node(row) == type && is_time_type_code(string_type_rows[row].code))
                group = GROUP_TIME;
    }
    *choice = {type, current_token.atom->text, group, 0};
    return true;
}

bool accepts(const builtin_choice& choice, uint32_t bits, bool word_b) {
    if (choice.type == nullptr) return false;
    const group_row& row = group_rows[choice.group];
    return (bits & ~(word_b ? row.word_b : row.word_a)) == 0;
}

// Reads the name of the choice (one or two words); false after A0120E when the second
// word is missing.
bool read_builtin_name(const builtin_choice& choice) {
    next_token();
    if (choice.second_word == 0) return true;
    if (current_token.code != choice.second_word) {
        report_expecting(token_name(choice.second_word));
        return false;
    }
    next_token();
    return true;
}

bool is_string_like(const builtin_choice& choice) {
    return choice.group == GROUP_BIT_OCTET || choice.group == GROUP_STRING;
}

// The further rules of one type; false when the type is skipped.
bool type_takes_bits(const builtin_choice& choice, uint32_t bits, bool word_b, const name_atom* directive,
                     int32_t line) {
    if (!word_b && (bits & (DIR1_LINKED | DIR1_DLINKED)) && is_string_like(choice) &&
        !compat_flag_on(compat::allowLinkedDirectivesForStringTypes)) {
        report_warning(0, line, msg::C0541W, (bits & DIR1_LINKED) ? "LINKED" : "DLINKED");
        return false;
    }
    bool paddable = choice.type == predefined_bit_string || choice.group == GROUP_STRING;
    if (!word_b && (bits & DIR1_PADDED) && paddable && lean_in_force()) {
        report_warning(0, line, msg::C0541W, "PADDED");
        return false;
    }
    if (!word_b && (bits & DIR1_POINTER) && helper_names_in_force()) {
        report_unsupported_directive(choice.name.c_str(), 8, line);
        return false;
    }
    if (word_b && (bits & DIR2_HELPER_LIST_API) && choice.group == GROUP_LIST) {
        bool turning_on = directive == kw_HelperListAPI;
        bool contradicted = turning_on ? option_turned_off_explicitly(flag::helperListAPI)
                                       : flag_explicit(flag::helperListAPI) && flag_on(flag::helperListAPI);
        if (contradicted) return false;
    }
    return true;
}

void apply_bits(const builtin_choice& choice, uint32_t bits, bool set, bool word_b) {
    type_info* info = builtin_default_info(choice.type);
    if (word_b) {
        set_builtin_flags2(info, bits, set);
        if (set && (bits & DIR2_TIMESTRUCT)) {
            info->directives[0] &= ~DIR1_NULLTERM;
        }
        return;
    }
    set_builtin_representation(info, bits, set);
    if (set && (bits & DIR1_NULLTERM) && choice.group == GROUP_USEFUL_TIME) info->directives[1] &= ~DIR2_TIMESTRUCT;
}

} // namespace

const flag_directive_row* find_flag_directive(const name_atom* name) {
    if (name == nullptr) return nullptr;
    for (const flag_directive_row& row : flag_rows)
        if (*row.atom == name) return &row;
    return nullptr;
}

void apply_flag_row(const flag_directive_row& row, uint32_t* word, uint32_t* given) {
    if (row.clearing) {
        *word &= ~row.bit;
    } else {
        *word &= ~row.clears;
        *word |= row.bit;
    }
    *given |= row.bit;
    store_representation_words(word, given);
}

bool parse_flag_directive(const flag_words& words) {
    if (current_token.atom == kw_C && current_token.code == TK_TYPEREFERENCE) {
        next_token();
        if (current_token.code == TK_COLON) next_token();
    } else if (current_token.atom == kw_PLI && current_token.code == TK_TYPEREFERENCE) {
        // Directives of the PL/I target are ignored up to the next "C" part.
        while (!at_entry_end() && !(current_token.code == TK_TYPEREFERENCE && current_token.atom == kw_C))
            next_token();
        if (at_entry_end()) return true;
        next_token();
        if (current_token.code == TK_COLON) next_token();
    }
    if (at_entry_end()) return true;
    name_atom* name = current_token.atom;
    if (!is_plain_flag_directive(name)) return false;

    int32_t line = current_token.line;
    next_token();
    read_flag_directive_rest(name, line, words);
    return true;
}

bool is_plain_flag_directive(const name_atom* name) {
    const flag_directive_row* row = find_flag_directive(name);
    return name == kw_OBJECTID || (row != nullptr && row->plain_flag);
}

void read_flag_directive_rest(name_atom* name, int32_t line, const flag_words& words) {
    const flag_directive_row* row = find_flag_directive(name);
    directive_record* record = new_path_record(name);
    if (name == kw_OBJECTID) {
        if (current_token.code == TK_NUMBER) {
            int64_t count = 0;
            read_number(&count, "NUMBER");
            if (count == 0) {
                report_error(ERROR_PLAIN, 0, line, msg::C0260E, "nonzero value");
                count = -1;
            } else if (count == 1 && directive_state.oid_context) {
                report_error(ERROR_PLAIN, 0, line, msg::C0260E, "value that is equal to 2 or greater");
                count = -1;
            }
            *words.arc_count = count > INT32_MAX ? INT32_MAX : int32_t(count);
            record->value.number = *words.arc_count;
        } else if (current_token.atom == kw_ENCODED) {
            const flag_directive_row* encoded = find_flag_directive(kw_ENCODED);
            apply_flag_row(*encoded, words.word_a, words.given_a);
            record->second_value.flags = DIR1_ENCODED;
            next_token();
        } else if (current_token.atom == kw_SHORT || current_token.atom == kw_INT || current_token.atom == kw_LONG) {
            uint32_t size = find_flag_directive(current_token.atom)->bit;
            *words.arc_word = (*words.arc_word & ~ARC_SIZES) | size;
            *words.given_b |= DIR2_OBJECTID_SIZE;
            record->second_value.flags = size;
            next_token();
        } else {
            report_expecting("NUMBER");
        }
    } else if ((name == kw_EXTENSIBLE || name == kw_INEXTENSIBLE) && later_syntax_option_given()) {
        report_warning(0, line, "%s", msg::C0426W);
        apply_flag_row(*row, words.word_a, words.given_a);
    } else if (name == kw_INDEFINITE && flag_on(flag::toed)) {
        report_warning(0, line, "%s", ide_mode() ? msg::C0065W_gui : msg::C0065W);
    } else {
        apply_flag_row(*row, words.word_a, words.given_a);
    }
    file_local_record(record);
}

bool apply_to_builtin_types(uint32_t bits, bool set, bool word_b, const name_atom* directive,
                            const char* expecting) {
    builtin_choice choice;
    if (!builtin_at_token(&choice) || !accepts(choice, bits, word_b)) return false;
    for (;;) {
        int32_t line = current_token.line;
        if (!read_builtin_name(choice)) return true;
        if (type_takes_bits(choice, bits, word_b, directive, line)) apply_bits(choice, bits, set, word_b);
        if (current_token.code != TK_COMMA) return true;
        next_token();
        if (!builtin_at_token(&choice) || !accepts(choice, bits, word_b)) {
            report_expecting(expecting);
            return true;
        }
    }
}

type_info* builtin_default_info(type_node* type) {
    if (type->info == nullptr) type->info = type_info_new(global_word(WORD_A), 0);
    return type->info;
}

void set_builtin_representation(type_info* info, uint32_t bits, bool set) {
    uint32_t group = 0;
    if (bits & DIR1_STRING_REPRESENTATION) group |= DIR1_STRING_REPRESENTATION;
    if (bits & DIR1_LIST_REPRESENTATION) group |= DIR1_LIST_REPRESENTATION;
    info->directives[0] &= ~group;
    if (set)
        info->directives[0] |= bits;
    else
        info->directives[0] &= ~bits;
    info->explicit_directives[0] |= bits;
    store_representation_words(&info->directives[0], &info->explicit_directives[0]);
}

void set_builtin_flags2(type_info* info, uint32_t bits, bool set) {
    if (set)
        info->directives[1] |= bits;
    else
        info->directives[1] &= ~bits;
    info->explicit_directives[1] |= bits;
}
