// Recording and deciding the XER name of the types of type assignments. A type defined as
// a reference to another defined type takes that type's name as its XER name, so that
// the XER outputs write the referenced type's element name; a type defined as a built-in
// type records the empty name.
#include "compiler/codegen/xer_type_names.h"

#include <cstring>

#include "compiler/basic/model_rules.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/representation_directives.h"
#include "compiler/codegen/generation_marking.h"

namespace {

// The user-function kind of an XER name setting.
constexpr int32_t XER_NAME_SETTING = 6;

// The node that defines the assignment's type (its own node is a reference to it).
type_node* definition_of(type_node* type) {
    return type->form == FORM_REFERENCE && type->payload[1].type != nullptr ? type->payload[1].type : type;
}

// The name of the defined type that the definition refers to, or none when it is not a
// reference to a type of a module (a built-in string, time or useful type is bound
// outside every module).
const char* referenced_type_name(const type_node* definition) {
    if (definition->form != FORM_REFERENCE || definition->payload[0].name == nullptr) return nullptr;
    const type_node* target = definition->payload[1].type;
    if (target == nullptr || target->module == nullptr) return nullptr;
    return atom_text(definition->payload[0].name);
}

// Records the name and its naming code in the type's record.
void record_xer_name(type_info* info, const type_node* definition) {
    const char* name = referenced_type_name(definition);
    info->xer_name = name != nullptr ? name : "";
    info->xer_naming_code = name != nullptr ? XER_NAMING_REFERENCE : XER_NAMING_BUILTIN;
}

// Whether XER, CXER or E-XER code is generated.
bool xer_rules_generated() {
    return flag_on(flag::xer) || flag_on(flag::cxer) || flag_on(flag::exer);
}

// Whether the type's record holds contents octets rather than a value (ENCODED forms).
bool encoded_value_type(const type_info* info) {
    const gen_type* record = info->generated;
    return record != nullptr && (record->kind == GK_OID_ENCODED || record->kind == GK_RELATIVE_OID_ENCODED);
}

// Adds the XER name setting to the record's user-function settings; an inherited
// settings record is copied first so that the parent keeps its own.
void add_xer_name_setting(type_info* info, const char* type_name, const char* xer_name) {
    if (info->user_functions == nullptr || info->inherited_user_functions != 0) {
        user_function_record* record = new_record<user_function_record>();
        if (info->user_functions != nullptr) *record = *info->user_functions;
        info->user_functions = record;
        info->inherited_user_functions = 0;
    }
    user_function_register(info->user_functions, XER_NAME_SETTING, type_name, xer_name);
}

// Whether the node carries a generation mark (or is a PDU).
bool marked_for_generation(const type_node* type) {
    return type->pdu_mark != 0 || type->generation_state == GENERATION_NEEDED ||
           type->generation_state == GENERATION_CONTAINED;
}

} // namespace

void decide_xer_name(type_node* type, const char* own_name) {
    if (type == nullptr) return;
    type_node* definition = definition_of(type);
    type_info* info = definition->info != nullptr ? definition->info : type->info;
    if (info == nullptr) return;
    record_xer_name(info, definition);
    if (own_name != nullptr && std::strcmp(info->xer_name, own_name) == 0) {
        info->xer_name = nullptr;
        info->xer_naming_code = XER_NAMING_NONE;
        return;
    }
    if (info->xer_naming_code != XER_NAMING_REFERENCE || !xer_rules_generated()) return;
    if ((info->directives[1] & DIR2_REMOVE) != 0 || encoded_value_type(info)) return;
    if (!marked_for_generation(type) && !marked_for_generation(definition)) return;
    // The Java generators find the name in the record itself: the Java compiler adds no
    // setting for it.
    if (model_rules.java_rules) return;
    add_xer_name_setting(info, own_name, info->xer_name);
}
