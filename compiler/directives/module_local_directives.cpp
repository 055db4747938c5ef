// Module and local directives: the unscoped directive comments after a module's header,
// which set the module's own defaults (and, for directives that only make sense
// globally, the global ones), and the comments right after a type, which become a
// directive element (constraint kind 21) in a constraint wrapper around the type.
#include "compiler/directives/module_local_directives.h"

#include <string>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_flags.h"
#include "compiler/directives/directive_parser.h"
#include "compiler/directives/directive_reading.h"
#include "compiler/directives/directive_records.h"
#include "compiler/directives/directive_state.h"
#include "compiler/directives/global_directives.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

namespace {

// Word A of a new directive element: the representation defaults it starts from.
constexpr uint32_t FRESH_WORD_A = 0x309409;

// How far the walks below go down a chain of wrappers.
constexpr int WRAPPER_CHAIN_LIMIT = 10000;

// The years of ASN1VER and the module syntax they choose.
bool note_asn1ver(int64_t year) {
    static const char* const texts[] = {"ASN1VER 1990 directive", "ASN1VER 1994 directive",
                                        "ASN1VER 1997 directive", "ASN1VER 2002 directive",
                                        "ASN1VER 2008 directive"};
    static const int64_t years[] = {1990, 1994, 1997, 2002, 2008};
    for (int i = 0; i < 5; ++i) {
        if (years[i] != year) continue;
        note_syntax_version(year == 1990 ? SYNTAX_1990 : SYNTAX_LATER, texts[i]);
        return true;
    }
    return false;
}

// --- Module directives -------------------------------------------------------------------

// The module directives that set or clear a bit of the module's word A or B.
bool module_flag(const name_atom* name, module_attributes* attributes) {
    if (name == kw_PDU || name == kw_NOPDU || name == kw_VALUE || name == kw_NOVALUE || name == kw_DEFAULTVALUE ||
        name == kw_NODEFAULTVALUE) {
        apply_flag_row(*find_flag_directive(name), &module_word(attributes, WORD_A),
                       &module_given(attributes, WORD_A));
        return true;
    }
    uint32_t bit = name == kw_SelfCompleteWildcard ? DIR2_SELF_COMPLETE_WILDCARD
                   : name == kw_ExtensibleUseType  ? DIR2_EXTENSIBLE_USE_TYPE
                   : name == kw_ExerNumericBoolean ? DIR2_EXER_NUMERIC_BOOLEAN
                                                   : 0u;
    if (bit == 0) return false;
    module_word(attributes, WORD_B) |= bit;
    module_given(attributes, WORD_B) |= bit;
    return true;
}

// What module_directive_as_global did.
enum global_treatment : int {
    NOT_GLOBAL = 0,       // the name is none of them
    GLOBAL = 1,           // read and applied to the global settings
    GLOBAL_WITH_RECORD = 2 // read as a flag directive, which filed its own record
};

// The module directives that act on the global settings (after C0316W).
global_treatment module_directive_as_global(name_atom* name, int32_t line) {
    bool objectid = name == kw_OBJECTID && current_token.code == TK_NUMBER;
    bool flag = is_plain_flag_directive(name) && name != kw_OBJECTID;
    bool listed = name == kw_NULLTERM || name == kw_PADDED || name == kw_UNBOUNDED || name == kw_VARYING ||
                  name == kw_ARRAY || name == kw_LINKED || name == kw_DLINKED || name == kw_POINTER ||
                  name == kw_NOPOINTER;
    bool other = name == kw_INCLUDES || name == kw_COPYRIGHT;
    if (!objectid && !flag && !listed && !other) return NOT_GLOBAL;
    report_warning(0, line, msg::C0316W, name->text);
    if (objectid) {
        int64_t count = 0;
        read_number(&count, "NUMBER");
        if (count < 2) {
            report_error(ERROR_PLAIN, 0, line, msg::C0260E, "value that is equal to 2 or greater");
            count = -1;
        }
        directive_state.objectid_arcs = int32_t(count > INT32_MAX ? INT32_MAX : count);
    } else if (flag) {
        flag_words words{&global_word(WORD_A), &global_given(WORD_A), &global_given(WORD_B),
                         &directive_state.objectid_arcs, &directive_state.objectid_arc_size};
        read_flag_directive_rest(name, line, words);
        return GLOBAL_WITH_RECORD;
    } else if (listed) {
        parse_builtin_list_directive(name, LIST_FORM_MODULE);
    } else {
        parse_target_setting(name, line);
    }
    return GLOBAL;
}

void parse_module_directive_entry(module_attributes* attributes) {
    directive_state.other_seen = true;
    if (skip_unsupported_directive(UNSUPPORTED_STANDARD_MODE)) return;
    name_atom* name = current_token.atom;
    int32_t line = current_token.line;
    bool named = at_name() || (name != nullptr && current_token.code != TK_DIRECTIVE_PARAMETER);
    if (!named) {
        report_error(ERROR_PLAIN, 0, line, msg::C0315E, found_token_text());
        skip_to_entry_end();
        return;
    }
    next_token();
    if (name == kw_PREFIX) {
        const char* prefix = parse_string();
        if (prefix != nullptr) attributes->prefix = prefix;
        return;
    }
    uint32_t global_a = global_word(WORD_A);
    uint32_t global_given_a = global_given(WORD_A);
    bool own_record = true;
    if (module_flag(name, attributes)) {
        // done
    } else if (name == kw_SUPPRESS) {
        parse_suppress_list(&attributes->suppressed);
        set_module_suppress_list(attributes->suppressed);
    } else if (name == kw_ASN1VER) {
        std::string written = found_token_text();
        int64_t year = 0;
        if (read_number(&year, "NUMBER") && !note_asn1ver(year))
            report_error(ERROR_PLAIN, 0, line, msg::A0120E, "1990 or 2008", written.c_str());
    } else if (global_treatment treatment = module_directive_as_global(name, line); treatment != NOT_GLOBAL) {
        own_record = treatment != GLOBAL_WITH_RECORD;
    } else {
        report_error(ERROR_PLAIN, 0, line, msg::C0315E, name->text);
        skip_to_entry_end();
        return;
    }
    if (own_record) file_local_record(new_path_record(name));
    // The bits of the global word A that the entry changed hold for the module too.
    uint32_t changed = global_a ^ global_word(WORD_A);
    uint32_t changed_given = global_given_a ^ global_given(WORD_A);
    module_word(attributes, WORD_A) = (module_word(attributes, WORD_A) & ~changed) | (global_word(WORD_A) & changed);
    module_given(attributes, WORD_A) =
        (module_given(attributes, WORD_A) & ~changed_given) | (global_given(WORD_A) & changed_given);
}

void read_module_comments(module_attributes* attributes) {
    set_module_suppress_list(attributes != nullptr ? attributes->suppressed : nullptr);
    while (current_token.code == TK_DIRECTIVE_START) {
        next_token();
        for (;;) {
            if (!at_entry_end() && attributes != nullptr) {
                parse_module_directive_entry(attributes);
                if (!at_entry_end()) report_expecting(token_name(TK_DIRECTIVE_END));
            } else {
                skip_to_entry_end();
            }
            if (current_token.code != TK_BAR) break;
            next_token();
        }
        if (current_token.code == TK_DIRECTIVE_END) next_token();
    }
}

// --- Local directives --------------------------------------------------------------------

// Whether the type is OBJECT IDENTIFIER through references and tags.
bool is_object_identifier(type_node* type) {
    for (int i = 0; type != nullptr && i < WRAPPER_CHAIN_LIMIT; ++i) {
        if (type->form == FORM_OBJECT_IDENTIFIER) return true;
        if (type->form != FORM_REFERENCE && type->form != FORM_TAGGED) return false;
        type = type->payload[1].type;
    }
    return false;
}


// The local directives that set word A as in the flag table.
bool local_representation(const name_atom* name) {
    return name == kw_NULLTERM || name == kw_PADDED || name == kw_UNBOUNDED || name == kw_VARYING ||
           name == kw_ARRAY || name == kw_ONECHAR || name == kw_LINKED || name == kw_DLINKED ||
           name == kw_DLINKED_PLUS || name == kw_POINTER || name == kw_NOPOINTER || name == kw_USERFIELD ||
           name == kw_NOCOPY || name == kw_OBJHANDLE || name == kw_ENCODABLE || name == kw_ENCODED;
}

// SampleCode [count : number | selection]; false when the entry is dropped.
bool read_local_sample_code(constraint_node* element, int32_t line) {
    if (option_turned_off_explicitly(flag::sampleCode)) {
        report_warning(0, line, msg::C1143W, "SampleCode", "noSampleCode");
        skip_to_entry_end();
        return false;
    }
    int32_t mode = 1;
    if (current_token.code == TK_VALUEREFERENCE && current_token.atom == kw_count) {
        next_token();
        if (current_token.code == TK_COLON) next_token();
        if (current_token.code != TK_NUMBER) {
            report_expecting("a non-negative integer");
            return false;
        }
        int64_t count = 0;
        read_number(&count, "a non-negative integer");
        mode = 4;
        element->directive.sample_code_count = int32_t(count > INT32_MAX ? INT32_MAX : count);
    } else if (current_token.code == TK_VALUEREFERENCE && current_token.atom == kw_selection) {
        next_token();
        mode = 5;
        directive_state.selection_requested = true;
    } else if (!at_entry_end()) {
        report_expecting("'count' or 'selection'");
        return false;
    }
    element->directive.sample_code_kind = mode;
    set_element_bits(element, WORD_C, DIR3_SAMPLE_CODE, true);
    return true;
}

// A local callback directive (DataCallback, InfoCallback); false when dropped.
bool read_local_callback(constraint_node* element, name_atom* name, int32_t line) {
    if (!partial_decoding_enabled()) {
        report_warning(0, line, msg::C1319W, name->text, "enablePartialDecode/-partialDecodeOnly");
        skip_to_entry_end();
        return false;
    }
    bool data = name == kw_DataCallback;
    const char* text = parse_string();
    if (text == nullptr) return false;
    if (text[0] == '\0') {
        report_warning(0, line, msg::C0513W, data ? "data callback name" : "info callback name");
        return false;
    }
    set_element_bits(element, WORD_B, data ? DIR2_DATA_CALLBACK : DIR2_INFO_CALLBACK, true);
    element->directive.user_functions[data ? 7 : 8] = text;
    (data ? element->directive.data_callback : element->directive.info_callback) = text;
    element->directive.path_text = path_to_text(current_path, 0);
    return true;
}

// One local directive whose name was read; false when the entry is dropped (its record
// is then freed).
bool read_local_directive(constraint_node* element, name_atom* name, int32_t line) {
    if (local_representation(name)) {
        const flag_directive_row* row = find_flag_directive(name);
        apply_flag_row(*row, &element->operand[WORD_A].directive_word, &element->directive.given[WORD_A]);
        return true;
    }
    if (name == kw_TYPENAME || name == kw_VALNAME || name == kw_FIELDNAME) {
        const char* what = name == kw_TYPENAME ? "type name" : name == kw_VALNAME ? "value name" : "field name";
        const char* text = parse_string();
        if (text == nullptr) return false;
        if (text[0] == '\0') {
            report_warning(0, line, msg::C0513W, what);
            return false;
        }
        if (name == kw_TYPENAME)
            element->operand[3].text = text;
        else
            (name == kw_VALNAME ? element->directive.valname : element->directive.fieldname) = text;
        return true;
    }
    if (name == kw_DataCallback || name == kw_InfoCallback) return read_local_callback(element, name, line);
    if (name == kw_ENCODEONLY || name == kw_DECODEONLY) {
        if (space_optimized_coder_given()) {
            report_warning(0, line, ide_mode() ? msg::C0269W_gui : msg::C0269W, name->text);
            return true;
        }
        set_element_bits(element, WORD_A, name == kw_ENCODEONLY ? DIR1_ENCODEONLY : DIR1_DECODEONLY, true);
        return true;
    }
    if (name == kw_CODESEG) {
        int32_t segment = 0;
        if (!read_codeseg_segment(line, &segment)) return false;
        element->directive.codeseg = uint16_t(segment);
        return true;
    }
    if (name == kw_BMPSTRING || name == kw_UNIVERSALSTRING) {
        uint32_t bit = name == kw_BMPSTRING ? DIR2_BMPSTRING : DIR2_UNIVERSALSTRING;
        uint32_t other = bit == DIR2_BMPSTRING ? DIR2_UNIVERSALSTRING : DIR2_BMPSTRING;
        element->operand[WORD_B].directive_word = (element->operand[WORD_B].directive_word & ~other) | bit;
        element->directive.given[WORD_B] = (element->directive.given[WORD_B] & ~other) | bit;
        return true;
    }
    if (name == kw_SelfCompleteWildcard || name == kw_ExtensibleUseType || name == kw_ExerNumericBoolean) {
        uint32_t bit = name == kw_SelfCompleteWildcard ? DIR2_SELF_COMPLETE_WILDCARD
                       : name == kw_ExtensibleUseType  ? DIR2_EXTENSIBLE_USE_TYPE
                                                       : DIR2_EXER_NUMERIC_BOOLEAN;
        set_element_bits(element, WORD_B, bit, true);
        return true;
    }
    if (name == kw_SampleCode) return read_local_sample_code(element, line);
    if (name == kw_NonUnionOpenType) {
        set_element_bits(element, WORD_C, DIR3_NON_UNION_OPEN_TYPE, true);
        return true;
    }
    if (name == kw_TIMESTRUCT) {
        set_element_bits(element, WORD_B, DIR2_TIMESTRUCT, true);
        return true;
    }
    report_error(ERROR_PLAIN, 0, line, msg::C0140E, name->text);
    skip_to_entry_end();
    return false;
}

void parse_local_directive_entry(constraint_node* element) {
    directive_state.other_seen = true;
    if (skip_unsupported_directive(UNSUPPORTED_STANDARD_MODE)) return;
    int32_t line = current_token.line;
    if (current_token.atom == kw_EXTENSIBLE)
        report_warning(0, line, "%s", packed_encoding_rules_given() ? msg::C1299W_per : msg::C1299W);
    flag_words words{&element->operand[WORD_A].directive_word, &element->directive.given[WORD_A],
                     &element->directive.given[WORD_B], &element->directive.objectid_arcs,
                     &element->operand[WORD_A].directive_word};
    if (parse_flag_directive(words)) return;
    name_atom* name = current_token.atom;
    line = current_token.line;
    bool named = at_name() || (name != nullptr && current_token.code != TK_DIRECTIVE_PARAMETER);
    if (!named) {
        report_error(ERROR_PLAIN, 0, line, msg::C0140E, found_token_text());
        skip_to_entry_end();
        return;
    }
    next_token();
    directive_record* record = new_path_record(name);
    if (!read_local_directive(element, name, line)) {
        path_free(record->target);
        freemem(record);
        return;
    }
    file_local_record(record);
}

// Whether the directives go below this wrapper: a wrapper of ordinary constraints, or a
// directive wrapper that gives ENCODABLE.
bool passed_by_new_directives(const type_node* type) {
    if (type->form != FORM_CONSTRAINED) return false;
    const constraint_node* first = type->payload[0].constraint;
    if (first == nullptr) return true;
    if (first->kind == CONSTRAINT_TABLE || first->kind == CONSTRAINT_COMPONENT_RELATION) return false;
    if (first->kind == CONSTRAINT_DIRECTIVES)
        return (first->operand[WORD_A].directive_word & first->directive.given[WORD_A] & DIR1_ENCODABLE) != 0;
    return true;
}

} // namespace

void set_element_bits(constraint_node* element, directive_word_index word, uint32_t bits, bool set) {
    if (set)
        element->operand[word].directive_word |= bits;
    else
        element->operand[word].directive_word &= ~bits;
    element->directive.given[word] |= bits;
}

type_node* objhandle_variant(type_node* type) {
    if (type == nullptr) return nullptr;
    if (type == predefined_external_encoded) return predefined_external_encoded_objhandle;
    if (!using_2008_syntax()) return nullptr;
    if (type == predefined_external) {
        predefined_external_structure_objhandle_given = predefined_external_structure_objhandle != nullptr;
        return predefined_external_structure_objhandle;
    }
    if (type == predefined_embedded_pdv) return predefined_embedded_pdv_structure_objhandle;
    if (type == predefined_character_string) return predefined_character_string_structure_objhandle;
    return nullptr;
}

void read_module_directive_comments(module_attributes* record) {
    read_module_comments(record);
}

void parse_module_directive_comments(module_record* module) {
    read_module_comments(module != nullptr ? module->attributes : nullptr);
}

constraint_node* new_directive_element() {
    constraint_node* element = new_constraint(CONSTRAINT_DIRECTIVES);
    element->operand[WORD_A].directive_word = FRESH_WORD_A;
    element->directive.flag_byte |= DIRECTIVE_MADE_BY_APPLICATION;
    return element;
}

constraint_node* parse_local_directives(type_node* type) {
    directive_state.oid_context = is_object_identifier(type);
    constraint_node* element = new_constraint(CONSTRAINT_DIRECTIVES);
    element->operand[WORD_A].directive_word = FRESH_WORD_A;
    if (current_token.code == TK_DIRECTIVE_START) next_token();
    for (;;) {
        if (!at_entry_end()) {
            parse_local_directive_entry(element);
            if (!at_entry_end()) report_expecting(token_name(TK_DIRECTIVE_END));
        }
        if (current_token.code != TK_BAR) break;
        next_token();
    }
    if (current_token.code == TK_DIRECTIVE_END) next_token();
    directive_state.oid_context = false;
    return element;
}

void retarget_constraint_values(constraint_node* elements, type_node* new_type_node, type_node* old_type) {
    for (int i = 0; elements != nullptr && i < WRAPPER_CHAIN_LIMIT; elements = elements->next, ++i) {
        switch (elements->kind) {
        case CONSTRAINT_SINGLE_VALUE:
            if (elements->operand[0].value != nullptr && elements->operand[0].value->type == old_type)
                elements->operand[0].value->type = new_type_node;
            break;
        case CONSTRAINT_VALUE_RANGE:
            for (int end = 0; end < 2; ++end) {
                range_endpoint* endpoint = elements->operand[end].endpoint;
                if (endpoint != nullptr && endpoint->value != nullptr && endpoint->value->type == old_type)
                    endpoint->value->type = new_type_node;
            }
            break;
        case CONSTRAINT_ALL_EXCEPT:
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_EXCEPT:
        case CONSTRAINT_PARENTHESISED:
            retarget_constraint_values(elements->operand[0].element, new_type_node, old_type);
            break;
        case CONSTRAINT_EXTENSIBLE:
            retarget_constraint_values(elements->operand[0].element, new_type_node, old_type);
            retarget_constraint_values(elements->operand[1].element, new_type_node, old_type);
            break;
        default:
            break;
        }
    }
}

type_node* attach_type_directives(type_node* type) {
    type_node* top = type;
    while (current_token.code == TK_DIRECTIVE_START) {
        type_node** slot = &top;
        for (int i = 0; *slot != nullptr && i < WRAPPER_CHAIN_LIMIT && passed_by_new_directives(*slot); ++i)
            slot = &(*slot)->payload[1].type;
        type_node* reached = *slot;
        constraint_node* element = parse_local_directives(reached);
        bool objhandle = (element->operand[WORD_A].directive_word & element->directive.given[WORD_A] &
                          DIR1_OBJHANDLE) != 0;
        type_node* variant = objhandle ? objhandle_variant(reached) : nullptr;
        type_node* replacement;
        if (variant != nullptr) {
            replacement = variant;
        } else {
            replacement = new_type(FORM_CONSTRAINED);
            replacement->payload[0].constraint = element;
            replacement->payload[1].type = reached;
        }
        *slot = replacement;
        // The values of the constraints above that were typed by the old type are typed by
        // the wrapper now.
        for (type_node* above = top; above != replacement && above != nullptr; above = above->payload[1].type)
            retarget_constraint_values(above->payload[0].constraint, replacement, reached);
    }
    return top;
}
