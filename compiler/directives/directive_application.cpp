// Applying a directive record to its target: the rules that decide whether a directive
// applies where it is met, where its wrapper goes in the target type's chain of
// wrappers, and the effect it gives the new directive element; the directives aimed at
// modules, value assignments and named numbers.
#include "compiler/directives/directive_application.h"

#include <unordered_map>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/model_rules.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_flags.h"
#include "compiler/directives/directive_reading.h"
#include "compiler/directives/directive_records.h"
#include "compiler/directives/directive_state.h"
#include "compiler/directives/module_local_directives.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/macro_notation.h"

namespace {

// How far the walks below go down a chain of wrappers.
constexpr int CHAIN_LIMIT = 10000;

// The nicknames of values and named numbers.
std::unordered_map<const value_node*, const char*>& nicknames() {
    static std::unordered_map<const value_node*, const char*> table;
    return table;
}

// The significant steps (none steps left out) of a record's target.
int target_step_count(const directive_record* record) {
    int count = 0;
    if (record->target == nullptr) return 0;
    for (const path_step* step = record->target->first; step != nullptr; step = step->next)
        if (step->kind != PATH_STEP_NONE) ++count;
    return count;
}

const path_step* target_last_step(const directive_record* record) {
    const path_step* last = nullptr;
    if (record->target == nullptr) return nullptr;
    for (const path_step* step = record->target->first; step != nullptr; step = step->next)
        if (step->kind != PATH_STEP_NONE) last = step;
    return last;
}

// Whether a directive belongs to the value that it is aimed at rather than to the
// value's type: those that the value assignment itself takes (apply_value_directives).
bool is_value_directive(const name_atom* name) {
    return name == kw_WorkingSet || name == kw_Remove || name == kw_NOVALUE || name == kw_VALUE ||
           name == kw_SampleCode || name == kw_NoSampleCode || name == kw_Nickname;
}

// Whether a directive aimed at a value assignment must be left for the value while the
// value's type is read: the type steps of a value assignment add nothing to the path, so
// the value's own directives would otherwise land on its type.
bool held_for_value(const directive_record* record) {
    if (!directive_state.value_type_context || !is_value_directive(record->name)) return false;
    const path_step* last = target_last_step(record);
    if (last == nullptr || last->level != PATH_LEVEL_ASSIGNMENT) return false;
    // Only at the value's own level: the assignment step followed by none steps alone.
    const path_step* current_last = nullptr;
    for (const path_step* step = current_path != nullptr ? current_path->first : nullptr; step != nullptr;
         step = step->next)
        if (step->kind != PATH_STEP_NONE) current_last = step;
    return current_last != nullptr && current_last->level == PATH_LEVEL_ASSIGNMENT;
}

// The directive element of a constrained type, or none.
constraint_node* directive_element(const type_node* type) {
    if (type == nullptr || type->form != FORM_CONSTRAINED) return nullptr;
    constraint_node* first = type->payload[0].constraint;
    return first != nullptr && first->kind == CONSTRAINT_DIRECTIVES ? first : nullptr;
}

bool element_gives(const constraint_node* element, directive_word_index word, uint32_t bit) {
    return element != nullptr && (element->directive.given[word] & bit) != 0 &&
           (element->operand[word].directive_word & bit) != 0;
}

// Whether any directive wrapper in the chain of wrappers below the type gives the bit.
bool chain_gives(type_node* type, directive_word_index word, uint32_t bit) {
    for (int i = 0; type != nullptr && i < CHAIN_LIMIT; ++i) {
        if (type->form == FORM_TAGGED) {
            type = type->payload[1].type;
        } else if (type->form == FORM_ENCODING_PREFIXED) {
            type = type->payload[4].type;
        } else if (type->form == FORM_CONSTRAINED) {
            if (element_gives(directive_element(type), word, bit)) return true;
            type = type->payload[1].type;
        } else {
            return false;
        }
    }
    return false;
}

bool holds_kind(const type_node* type, constraint_kind kind) {
    for (const constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next)
        if (e->kind == kind) return true;
    return false;
}

// Whether a wrapper's constraint is a contents constraint or holds a table, component
// relation or type constraint: NoConstrain under -constraints applies only to those.
bool constraint_worth_turning_off(type_node* type) {
    for (int i = 0; type != nullptr && type->form == FORM_CONSTRAINED && i < CHAIN_LIMIT; ++i) {
        if (holds_kind(type, CONSTRAINT_CONTENTS) || holds_kind(type, CONSTRAINT_TABLE) ||
            holds_kind(type, CONSTRAINT_COMPONENT_RELATION) || holds_kind(type, CONSTRAINT_TYPE))
            return true;
        type = type->payload[1].type;
    }
    return false;
}

// Whether the module identifier written after a directive's reference (none: any) is the
// module's.
bool same_module_identifier(value_node* written, value_node* module_oid) {
    if (written == nullptr || module_oid == nullptr) return true;
    return compare_module_oids(written, module_oid, nullptr, nullptr);
}

// The type below constraint wrappers.
type_node* below_wrappers(type_node* type) {
    for (int i = 0; type != nullptr && type->form == FORM_CONSTRAINED && i < CHAIN_LIMIT; ++i)
        type = type->payload[1].type;
    return type;
}

// Whether a type reference names a built-in character string type.
bool names_builtin_string(const type_node* type) {
    return type != nullptr && type->form == FORM_REFERENCE && is_builtin_string_type_name(type->payload[0].name);
}

// The user-defined constraint without a function name in the wrapper chain, or none.
constraint_node* unnamed_user_constraint(type_node* type) {
    for (int i = 0; type != nullptr && type->form == FORM_CONSTRAINED && i < CHAIN_LIMIT; ++i) {
        for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next)
            if (e->kind == CONSTRAINT_USER_DEFINED && e->operand[0].text == nullptr) return e;
        type = type->payload[1].type;
    }
    return nullptr;
}

// The slot below which the new wrapper goes: down through ordinary constraint wrappers
// and through directive wrappers that hold SuspendDecoding or (unless SuspendDecoding
// is applied) DeferDecoding; not past a table or component relation constraint or any
// other directive wrapper.
type_node** insertion_slot(type_node** top, bool applying_suspend) {
    type_node** slot = top;
    for (int i = 0; *slot != nullptr && (*slot)->form == FORM_CONSTRAINED && i < CHAIN_LIMIT; ++i) {
        const type_node* type = *slot;
        const constraint_node* first = type->payload[0].constraint;
        if (first != nullptr &&
            (holds_kind(type, CONSTRAINT_TABLE) || holds_kind(type, CONSTRAINT_COMPONENT_RELATION)))
            break;
        if (first != nullptr && first->kind == CONSTRAINT_DIRECTIVES) {
            bool suspend = element_gives(first, WORD_B, DIR2_SUSPEND_DECODING);
            bool defer = element_gives(first, WORD_B, DIR2_DEFER_DECODING);
            if (!suspend && !(defer && !applying_suspend)) break;
        }
        slot = &(*slot)->payload[1].type;
    }
    return slot;
}

// The word-B bit and the slot (kind - 1) of a directive that names a user function.
struct user_function_row {
    name_atom* const* atom;
    uint32_t bit;
    int slot;
};
const user_function_row user_function_rows[] = {
    {&kw_XEREncodeFunction, DIR2_XER_ENCODE_FUNCTION, 0},
    {&kw_FunctionParameter, DIR2_FUNCTION_PARAMETER, 2},
    {&kw_Truncate, DIR2_TRUNCATE, 3},
    {&kw_PrintFunctionName, DIR2_PRINT_FUNCTION_NAME, 4},
    {&kw_DataCallback, DIR2_DATA_CALLBACK, 7},
    {&kw_InfoCallback, DIR2_INFO_CALLBACK, 8},
};

// The word-B bits that the vendor directives without argument set.
struct word_b_row {
    name_atom* const* atom;
    uint32_t bit;
    bool set;
};
const word_b_row word_b_rows[] = {
    {&kw_BMPSTRING, DIR2_BMPSTRING, true},
    {&kw_UNIVERSALSTRING, DIR2_UNIVERSALSTRING, true},
    {&kw_SuspendDecoding, DIR2_SUSPEND_DECODING, true},
    {&kw_NoConstrain, DIR2_NO_CONSTRAIN, true},
    {&kw_Preserve, DIR2_PRESERVE, true},
    {&kw_TIMESTRUCT, DIR2_TIMESTRUCT, true},
    {&kw_HelperMacro, DIR2_HELPER_MACRO, true},
    {&kw_NoHelperMacro, DIR2_HELPER_MACRO, false},
    {&kw_HelperListAPI, DIR2_HELPER_LIST_API, true},
    {&kw_NoHelperListAPI, DIR2_HELPER_LIST_API, false},
    {&kw_SelfCompleteWildcard, DIR2_SELF_COMPLETE_WILDCARD, true},
    {&kw_ExtensibleUseType, DIR2_EXTENSIBLE_USE_TYPE, true},
    {&kw_ExerNumericBoolean, DIR2_EXER_NUMERIC_BOOLEAN, true},
};

// The effect of a standard directive on the element; false when it has none on a type.
bool standard_effect(constraint_node* element, directive_record* record) {
    const name_atom* name = record->name;
    if (name == kw_PDU) {
        set_element_bits(element, WORD_A, DIR1_PDU, true);
    } else if (name == kw_HugeInteger) {
        apply_flag_row(*find_flag_directive(kw_HUGE), &element->operand[WORD_A].directive_word,
                       &element->directive.given[WORD_A]);
    } else if (name == kw_DeferDecoding) {
        set_element_bits(element, WORD_B, DIR2_DEFER_DECODING, true);
    } else if (name == kw_Remove) {
        set_element_bits(element, WORD_B, DIR2_REMOVE, true);
    } else if (name == kw_WorkingSet) {
        set_element_bits(element, WORD_B, DIR2_WORKING_SET, true);
    } else if (name == kw_ValueInFile) {
        set_element_bits(element, WORD_B, DIR2_NUMBERED, true);
        element->directive.flagged_number = record->value.number;
    } else if (name == kw_RealRepresentation) {
        static name_atom* const* const rows[3] = {&kw_DOUBLE, &kw_DECIMAL, &kw_MIXED};
        int32_t representation = record->value.number;
        if (representation < 0 || representation > 2) return false;
        apply_flag_row(*find_flag_directive(*rows[representation]), &element->operand[WORD_A].directive_word,
                       &element->directive.given[WORD_A]);
    } else if (name == kw_Nickname) {
        const path_step* last = target_last_step(record);
        if (last == nullptr || (last->level != PATH_LEVEL_ASSIGNMENT && last->level != PATH_LEVEL_COMPONENT)) {
            report_error(ERROR_FATAL, 0, record->line, "%s", msg::C0051E);
            return false;
        }
        if (last->level == PATH_LEVEL_ASSIGNMENT)
            element->operand[3].text = record->value.text;
        else
            element->directive.fieldname = record->value.text;
    } else {
        return false;
    }
    return true;
}

// The effect of a vendor directive on the element; false when it has none on a type.
bool vendor_effect(constraint_node* element, directive_record* record) {
    const name_atom* name = record->name;
    constraint_directives& d = element->directive;
    if (name == kw_TYPENAME) {
        element->operand[3].text = record->value.text;
    } else if (name == kw_VALNAME) {
        d.valname = record->value.text;
    } else if (name == kw_FIELDNAME) {
        d.fieldname = record->value.text;
    } else if (name == kw_DefineName) {
        d.definename = record->value.text;
    } else if (name == kw_ExtractType) {
        if (record->value.text != nullptr) element->operand[3].text = record->value.text;
        set_element_bits(element, WORD_A, DIR1_EXTRACT_TYPE, true);
    } else if (name == kw_OBJECTID) {
        if (record->value.number != 0) {
            d.objectid_arcs = record->value.number;
        } else if (record->second_value.flags == DIR1_ENCODED) {
            apply_flag_row(*find_flag_directive(kw_ENCODED), &element->operand[WORD_A].directive_word,
                           &d.given[WORD_A]);
        } else if (record->second_value.flags != 0) {
            uint32_t& word = element->operand[WORD_A].directive_word;
            word = (word & ~DIR1_INTEGER_SIZES) | record->second_value.flags;
            d.given[WORD_A] |= record->second_value.flags;
            d.given[WORD_B] |= DIR2_OBJECTID_SIZE;
        } else {
            return false;
        }
    } else if (name == kw_CODESEG) {
        d.codeseg = uint16_t(record->value.number);
    } else if (name == kw_Stylesheet || name == kw_DTD || name == kw_XSD) {
        uint32_t bit = name == kw_Stylesheet ? DIR2_STYLESHEET : name == kw_DTD ? DIR2_DTD : DIR2_XSD;
        set_element_bits(element, WORD_B, bit, true);
        (name == kw_Stylesheet ? d.stylesheet_file : name == kw_DTD ? d.dtd_file : d.xsd_file) = record->value.text;
    } else if (name == kw_UseThis) {
        set_element_bits(element, WORD_B, DIR2_USE_THIS, true);
        d.use_this_present = 1;
        d.use_this_path = static_cast<def_path*>(record->value.word);
        d.use_this_record = record;
    } else if (name == kw_UserClass) {
        d.user_class = record->value.text;
    } else if (name == kw_TypeIndex || name == kw_ObjectSetIndex) {
        d.index = record->value.number;
    } else if (name == kw_SampleCode) {
        set_element_bits(element, WORD_C, DIR3_SAMPLE_CODE, true);
        d.sample_code_kind = record->value.number;
        d.sample_code_count = record->second_value.number;
    } else if (name == kw_NoSampleCode) {
        set_element_bits(element, WORD_C, DIR3_SAMPLE_CODE, false);
    } else if (name == kw_NonUnionOpenType) {
        set_element_bits(element, WORD_C, DIR3_NON_UNION_OPEN_TYPE, true);
    } else {
        for (const word_b_row& row : word_b_rows) {
            if (*row.atom != name) continue;
            set_element_bits(element, WORD_B, row.bit, row.set);
            if (row.bit == DIR2_BMPSTRING || row.bit == DIR2_UNIVERSALSTRING) {
                uint32_t other = row.bit == DIR2_BMPSTRING ? DIR2_UNIVERSALSTRING : DIR2_BMPSTRING;
                element->operand[WORD_B].directive_word &= ~other;
                d.given[WORD_B] &= ~other;
            }
            return true;
        }
        for (const user_function_row& row : user_function_rows) {
            if (*row.atom != name) continue;
            set_element_bits(element, WORD_B, row.bit, true);
            if (name == kw_Truncate) {
                d.numeric_value = record->value.number;
            } else if (name == kw_FunctionParameter) {
                d.function_parameter = static_cast<int32_t*>(record->value.word);
            } else {
                d.user_functions[row.slot] = record->value.text;
                if (name == kw_DataCallback) d.data_callback = record->value.text;
                if (name == kw_InfoCallback) d.info_callback = record->value.text;
            }
            if (name == kw_XEREncodeFunction && record->third_value.word != nullptr) {
                d.function_parameter = static_cast<int32_t*>(record->third_value.word);
                set_element_bits(element, WORD_B, DIR2_XER_ENCODE_PARAMETER, true);
            }
            return true;
        }
        return apply_flag_directive(record, &element->operand[WORD_A].directive_word, &d.given[WORD_A]);
    }
    return true;
}

// Whether the directive applies to a type in the current context (steps 1 to 8 of the
// rules); `type` is the top of the type. May mark the record applied without effect.
bool applies_here(type_node* type, directive_record* record) {
    const name_atom* name = record->name;
    // ValueInFile reaches a type only in the Java compiler, whose run-time keeps such values
    // in outside storage (the storage kinds of the model).
    if (name == kw_RetainEncoding || (name == kw_ValueInFile && !model_rules.java_rules)) return false;
    if (directive_state.encoded_context) {
        bool allowed = name == kw_TYPENAME || name == kw_ExtractType || name == kw_UseThis || name == kw_Nickname ||
                       name == kw_InlineType;
        if (!allowed) return false;
    }
    if (name == kw_InlineType && directive_state.contained_context) return false;
    if (name == kw_TYPENAME && target_step_count(record) > 1 && !compat_flag_on(compat::badtypenamedirectives)) {
        type_node* below = below_wrappers(type);
        if (below != nullptr && below->form == FORM_REFERENCE && !names_builtin_string(below)) return false;
    }
    if (name == kw_UseThis) {
        if (!directive_state.phase_running || record->line == -1) return false;
        if (chain_gives(type, WORD_B, DIR2_USE_THIS)) {
            record->line = -1; // rejected: the type shares another type already
            return false;
        }
    }
    if (name == kw_Remove) directive_state.removal_context = true;
    if (name == kw_DeferDecoding || name == kw_ENCODABLE) path_derived_names_wanted = 1;
    if (option_turned_off_explicitly(flag::constraints) ||
        (name == kw_NoConstrain && (!flag_explicit(flag::constraints) || !flag_on(flag::constraints))))
        directive_state.constraints_off = true;
    if (name == kw_FUNCNAME || name == kw_ConstraintFunction) {
        constraint_node* user = unnamed_user_constraint(type);
        if (user != nullptr && record->state == DIRECTIVE_NOT_APPLIED && record->value.text != nullptr) {
            user->operand[0].text = record->value.text;
            record->state = DIRECTIVE_APPLIED;
        }
        return false;
    }
    if (record->state != DIRECTIVE_NOT_APPLIED) return false;
    bool at_top = !directive_state.element_context && target_step_count(record) <= 1;
    if ((name == kw_PDU || name == kw_WorkingSet) && !at_top) return false;
    if (name == kw_InlineType) {
        const path_step* last = target_last_step(record);
        if (last != nullptr && last->name != nullptr && last->name->text[0] == '$') return false;
    }
    if (name == kw_NoConstrain) {
        type_node* below = below_wrappers(type);
        if (below == predefined_embedded_pdv || below == predefined_character_string) return false;
        if (flag_explicit(flag::constraints) && flag_on(flag::constraints) &&
            !flag_on(flag::restrictedConstraintChecking) && !constraint_worth_turning_off(type)) {
            record->state = DIRECTIVE_APPLIED; // nothing to turn off
            return false;
        }
    }
    return true;
}

} // namespace

bool apply_flag_directive(directive_record* record, uint32_t* word, uint32_t* given) {
    if (record == nullptr || record->state != DIRECTIVE_NOT_APPLIED) return false;
    const flag_directive_row* row = find_flag_directive(record->name);
    if (row == nullptr) return false;
    apply_flag_row(*row, word, given);
    return true;
}

type_node* apply_directive(type_node* type, directive_record* record) {
    if (type == nullptr || record == nullptr || record->name == nullptr) return type;
    if (!applies_here(type, record)) return type;
    const name_atom* name = record->name;
    if (name == kw_DeferDecoding) {
        // The NOCOPY/OBJHANDLE elements of the chain learn that DeferDecoding applies.
        for (type_node* t = type; t != nullptr && t->form == FORM_CONSTRAINED; t = t->payload[1].type)
            if (element_gives(directive_element(t), WORD_A, DIR1_OBJHANDLE))
                directive_element(t)->directive.flag_byte |= DIRECTIVE_OBJHANDLE_IMPLIED;
    }
    type_node* top = type;
    type_node** slot = insertion_slot(&top, name == kw_SuspendDecoding);
    constraint_node* element = new_directive_element();
    bool effect = record->scope == DIRECTIVE_STANDARD ? standard_effect(element, record) : vendor_effect(element, record);
    if (!effect) return type; // the element is left to the heap
    if (element->directive.given[WORD_B] & 0x701602u) element->directive.path_text = path_to_text(record->target, 0);
    record->state = DIRECTIVE_APPLIED;
    type_node* reached = *slot;
    if (element_gives(element, WORD_A, DIR1_OBJHANDLE)) {
        if (type_node* variant = objhandle_variant(below_wrappers(reached)); variant != nullptr) {
            ++directive_state.wrappers_added;
            *slot = variant;
            return top;
        }
    }
    type_node* wrapper = new_type(FORM_CONSTRAINED);
    ++directive_state.wrappers_added;
    wrapper->payload[0].constraint = element;
    wrapper->payload[1].type = reached;
    *slot = wrapper;
    for (type_node* above = top; above != wrapper && above != nullptr; above = above->payload[1].type)
        retarget_constraint_values(above->payload[0].constraint, wrapper, reached);
    return top;
}

type_node* apply_path_directives(type_node* type) {
    if (type == nullptr) return type;
    directive_node* first = path_directives(current_path);
    if (first == nullptr) return type;
    if (in_macro_definition) {
        for (directive_node* node = first; node != nullptr; node = node->next_cell)
            if (node->directive != nullptr && !node->directive->local &&
                node->directive->state == DIRECTIVE_NOT_APPLIED)
                report_warning(0, node->directive->line, "%s", msg::C0498W);
        return type;
    }
    directive_record* held = nullptr; // DeferDecoding or ENCODABLE
    bool held_unapplied = false;
    directive_record* suspend = nullptr;
    for (directive_node* node = first; node != nullptr; node = node->next_cell) {
        directive_record* record = node->directive;
        if (record == nullptr || record->local || held_for_value(record)) continue;
        const name_atom* name = record->name;
        if (name == kw_DeferDecoding || name == kw_ENCODABLE) {
            if (!held_unapplied) {
                held = record;
                held_unapplied = record->state == DIRECTIVE_NOT_APPLIED;
            }
            continue;
        }
        if (name == kw_SuspendDecoding) {
            suspend = record;
            continue;
        }
        if ((name == kw_Stylesheet || name == kw_DTD || name == kw_XSD) && target_step_count(record) > 1) {
            if (record->state == DIRECTIVE_NOT_APPLIED) {
                const char* format = name == kw_Stylesheet ? msg::C0820W : name == kw_DTD ? msg::C0944W : msg::C1000W;
                report_warning(0, record->line, format, path_to_text(record->target, 0));
                record->state = DIRECTIVE_APPLIED;
            }
            continue;
        }
        type = apply_directive(type, record);
    }
    if (held != nullptr && held->state == DIRECTIVE_NOT_APPLIED) {
        type = apply_directive(type, held);
        // One of them gives the type its wrapper; the others aimed here are consumed.
        if (held->state != DIRECTIVE_NOT_APPLIED)
            for (directive_node* node = first; node != nullptr; node = node->next_cell) {
                directive_record* record = node->directive;
                if (record != nullptr && !record->local && (record->name == kw_DeferDecoding || record->name == kw_ENCODABLE))
                    record->state = DIRECTIVE_APPLIED;
            }
    }
    if (suspend != nullptr) type = apply_directive(type, suspend);
    return type;
}

void apply_module_directives(module_record* module) {
    if (module == nullptr || module->attributes == nullptr) return;
    module_attributes* attributes = module->attributes;
    def_path path{module->name, nullptr};
    for (directive_node* node = path_directives(&path); node != nullptr; node = node->next_cell) {
        directive_record* record = node->directive;
        if (record == nullptr || record->local || record->state != DIRECTIVE_NOT_APPLIED) continue;
        const name_atom* name = record->name;
        bool applied = true;
        if (name == kw_Nickname) {
            attributes->nickname = record->value.text;
            attributes->nickname_given = 1;
        } else if (name == kw_WorkingSet) {
            if (!same_module_identifier(record->module_oid, module->oid)) continue;
            attributes->working_set = 1;
            module_word(attributes, WORD_B) |= DIR2_WORKING_SET;
            module_given(attributes, WORD_B) |= DIR2_WORKING_SET;
        } else if (name == kw_ASN1VER || name == kw_Version) {
            if (module != module_being_parsed) continue; // the syntax is noted while the module is read
            int32_t year = record->value.number;
            note_syntax_version(year == 1990 ? SYNTAX_1990 : SYNTAX_LATER,
                                year == 1990   ? "ASN1VER 1990 directive"
                                : year == 1994 ? "ASN1VER 1994 directive"
                                : year == 1997 ? "ASN1VER 1997 directive"
                                : year == 2002 ? "ASN1VER 2002 directive"
                                               : "ASN1VER 2008 directive");
        } else if (name == kw_HeaderName) {
            attributes->header_name = record->value.text;
        } else if (name == kw_RealRepresentation) {
            static const uint32_t bits[3] = {DIR1_DOUBLE, DIR1_DECIMAL, DIR1_MIXED};
            int32_t representation = record->value.number;
            if (representation < 0 || representation > 2) continue;
            module_word(attributes, WORD_A) = (module_word(attributes, WORD_A) & ~DIR1_FLOATING) | bits[representation];
            module_given(attributes, WORD_A) |= bits[representation];
        } else if (name == kw_XSD || name == kw_SelfCompleteWildcard || name == kw_ExtensibleUseType ||
                   name == kw_ExerNumericBoolean) {
            uint32_t bit = name == kw_XSD                    ? DIR2_XSD
                           : name == kw_SelfCompleteWildcard ? DIR2_SELF_COMPLETE_WILDCARD
                           : name == kw_ExtensibleUseType    ? DIR2_EXTENSIBLE_USE_TYPE
                                                             : DIR2_EXER_NUMERIC_BOOLEAN;
            module_word(attributes, WORD_B) |= bit;
            module_given(attributes, WORD_B) |= bit;
            if (name == kw_XSD) {
                attributes->xsd_directive = 1;
                attributes->xsd_file = record->value.text;
            }
        } else if (name == kw_SampleCode) {
            int32_t mode = record->value.number;
            if (mode >= 1 && mode <= 3) {
                module_word(attributes, WORD_C) |= DIR3_SAMPLE_CODE;
                module_given(attributes, WORD_C) |= DIR3_SAMPLE_CODE;
                attributes->sample_code_mode = mode;
            } else if (mode == 4) {
                attributes->sample_code_count = record->second_value.number;
            } else {
                continue;
            }
        } else if (name == kw_NoSampleCode || name == kw_NonUnionOpenType) {
            uint32_t bit = name == kw_NoSampleCode ? DIR3_SAMPLE_CODE : DIR3_NON_UNION_OPEN_TYPE;
            if (name == kw_NoSampleCode)
                module_word(attributes, WORD_C) &= ~bit;
            else
                module_word(attributes, WORD_C) |= bit;
            module_given(attributes, WORD_C) |= bit;
        } else {
            if (!apply_flag_directive(record, &module_word(attributes, WORD_A), &module_given(attributes, WORD_A)))
                continue;
            // Of the flag directives only these are the module's alone; the others stay
            // for the types.
            const flag_directive_row* row = find_flag_directive(name);
            applied = name == kw_PDU || name == kw_NOPDU || name == kw_SelfCompleteWildcard ||
                      (row->bit & (DIR1_INTEGER_SIZES | DIR1_FLOATING)) != 0;
        }
        if (applied) record->state = DIRECTIVE_APPLIED;
    }
}

void apply_value_directives(value_node* value) {
    if (value == nullptr) return;
    for (directive_node* node = path_directives(current_path); node != nullptr; node = node->next_cell) {
        directive_record* record = node->directive;
        if (record == nullptr || record->local || record->state != DIRECTIVE_NOT_APPLIED) continue;
        const name_atom* name = record->name;
        uint32_t bit = 0;
        if (name == kw_WorkingSet) {
            if (directive_state.working_set_entries == 0) continue;
            bit = VALUE_DIRECTIVE_WORKING_SET;
        } else if (name == kw_Remove) {
            bit = VALUE_DIRECTIVE_REMOVE;
            value->flags |= VALUE_FLAG_REMOVED;
        } else if (name == kw_NOVALUE) {
            bit = VALUE_DIRECTIVE_NOVALUE;
        } else if (name == kw_VALUE) {
            bit = VALUE_DIRECTIVE_VALUE;
        } else if (name == kw_SampleCode) {
            bit = VALUE_DIRECTIVE_SAMPLE_CODE;
        } else if (name == kw_NoSampleCode) {
            bit = VALUE_DIRECTIVE_NO_SAMPLE_CODE;
        } else if (name == kw_Nickname) {
            nicknames()[value] = record->value.text;
        } else {
            continue;
        }
        value->flags2 |= bit;
        record->state = DIRECTIVE_APPLIED;
    }
}

void apply_named_number_directives(value_node* entry) {
    if (entry == nullptr) return;
    for (directive_node* node = path_directives(current_path); node != nullptr; node = node->next_cell) {
        directive_record* record = node->directive;
        if (record == nullptr || record->local || record->name != kw_Nickname) continue;
        nicknames()[entry] = record->value.text;
        record->state = DIRECTIVE_APPLIED;
    }
}

const char* value_nickname(const value_node* value) {
    auto found = nicknames().find(value);
    return found != nicknames().end() ? found->second : nullptr;
}

void value_nicknames_reset() {
    nicknames().clear();
}
