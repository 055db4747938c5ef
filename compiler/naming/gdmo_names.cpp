// The GDMO name-map files: the reader of -gdmoin (with the compiler's ASN.1 lexer, so
// comments and line counting apply) and the writer of -gdmoout.
#include "compiler/naming/gdmo_names.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/files.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/naming/name_registry.h"
#include "compiler/parse/imports_exports.h"

namespace {

gdmo_entry* entries_head = nullptr;
gdmo_entry* entries_tail = nullptr;

// Appends a new entry to the list; returns it.
gdmo_entry* new_entry() {
    gdmo_entry* entry = new_record<gdmo_entry>();
    if (entries_tail != nullptr)
        entries_tail->next = entry;
    else
        entries_head = entry;
    entries_tail = entry;
    return entry;
}

// The line of the current token within the GDMO file (the lexer's counter starts at 1
// for it).
int32_t gdmo_line(int32_t first_line) {
    return current_token.line - first_line + 1;
}

// "C0484E" for the current token, with its line in the GDMO file.
void report_bad_token(int32_t first_line) {
    report_error(ERROR_PLAIN, PRINT_NO_LOCATION, 0, msg::C0484E, int(gdmo_line(first_line)));
}

// The module record of that name, or none.
module_record* module_named(const name_atom* name) {
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next)
        if (cell->module != nullptr && cell->module->name == name) return cell->module;
    return nullptr;
}

// A plain name: its entry, its registration in an empty scope, the underscore tail.
void add_plain_name(const char* text, const char* tail) {
    gdmo_entry* entry = new_entry();
    entry->name = dupstr(text);
    naming_scope* scope = naming_scope_push("");
    name_node* node = register_name(text, &entry->identifier, NAME_GLOBAL, scope, true, true, 0);
    if (tail != nullptr) add_derived_name(tail, NAME_TYPE, scope, node);
    naming_list_advance();
}

// A qualified reference Module.Type or Module.value: the exported definition it names.
void add_qualified_reference(name_atom* module, name_atom* symbol, bool is_type) {
    gdmo_entry* entry = new_entry();
    entry->module = module->text;
    entry->name = symbol->text;
    entry->binding_kind = is_type ? BIND_TYPEREFERENCE : BIND_VALUEREFERENCE;
    imported_entry* found = find_exported(module, symbol, entry->binding_kind, module_named(module),
                                          current_token.line);
    entry->definition = found != nullptr ? found->definition : nullptr;
}

// The underscore tail of the SHORT header n: (maximum - n) underscores when n is smaller
// than the maximum identifier length, else none.
const char* underscore_tail(int32_t short_length) {
    int32_t max = registry_max_identifier_length();
    if (short_length >= max) return nullptr;
    int64_t count = int64_t(max) - int64_t(short_length);
    if (count > max) count = max; // a negative SHORT length asks for no more than the maximum
    return dupstr(std::string(size_t(count), '_').c_str());
}

// The number as a 32-bit integer; a magnitude beyond 32 bits is held at the nearest limit.
int32_t clamped_int32(const num_value& n) {
    bool wide = n.limbs[2] != 0 || n.limbs[3] != 0 || (n.limbs[1] & 0x8000) != 0;
    if (wide) return n.sign != 0 ? INT32_MIN : INT32_MAX;
    return num_low32(&n);
}

// Whether the token code is a typereference or a valuereference.
bool is_name(int32_t code) {
    return code == TK_TYPEREFERENCE || code == TK_VALUEREFERENCE;
}

} // namespace

gdmo_entry* gdmo_entries() {
    return entries_head;
}

void gdmo_release() {
    entries_head = entries_tail = nullptr;
}

void gdmo_read_names() {
    const char* file_name = options.gdmo_input_name;
    if (file_name == nullptr || !registry_exists()) return;
    FILE* stream = open_input_file(file_name);
    if (stream == nullptr) return;
    int32_t saved_line = current_token.line;
    set_current_input(stream, file_name);
    int32_t first_line = current_token.line;
    next_token();
    const char* tail = nullptr;
    if (current_token.code == TK_DIRECTIVE_START) {
        peek_tokens();
        if (lookahead[0].atom != nullptr && std::strcmp(lookahead[0].atom->text, "SHORT") == 0 &&
            lookahead[1].code == TK_NUMBER) {
            next_token(); // SHORT
            next_token(); // the number
            tail = underscore_tail(clamped_int32(current_token.number));
            next_token(); // the token after the number (the end of the directive)
            next_token();
        }
    }
    while (current_token.code != TK_EOF) {
        int32_t code = current_token.code;
        if (code == TK_VALUEREFERENCE) {
            add_plain_name(current_token.atom->text, tail);
            next_token();
            continue;
        }
        if (code != TK_TYPEREFERENCE) {
            report_bad_token(first_line);
            next_token();
            continue;
        }
        name_atom* first = current_token.atom;
        next_token();
        if (current_token.code != TK_DOT) {
            add_plain_name(first->text, tail);
            continue;
        }
        next_token();
        if (!is_name(current_token.code)) {
            report_bad_token(first_line);
            if (current_token.code != TK_EOF) next_token();
            continue;
        }
        add_qualified_reference(first, current_token.atom, current_token.code == TK_TYPEREFERENCE);
        next_token();
    }
    close_input(stream);
    current_token.line = saved_line;
}

namespace {

// The external name: the first input file's name without its directory, up to its
// first '.', or "_" when that is empty.
std::string external_name() {
    if (asn1_inputs == nullptr || asn1_inputs->name == nullptr) return "_";
    std::string name = asn1_inputs->name;
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    return name.empty() ? "_" : name;
}

// Along a chain of type references: the first type that has a typedef name, else the
// last one reached (a chain is bounded by the number of steps it may take, so a cycle
// ends).
type_node* defining_type(type_node* type) {
    for (int steps = 0; type != nullptr && steps < 100000; ++steps) {
        if (type->info != nullptr && type->info->c_name != nullptr) return type;
        if (type->form != FORM_REFERENCE || type->payload[1].type == nullptr) break;
        type = type->payload[1].type;
    }
    return type;
}

// The C name of the generated value of the defining value, or none.
const char* value_c_name(codegen_model* model, value_node* value) {
    value_node* defining = value != nullptr ? resolve_defining_value(value) : nullptr;
    if (defining == nullptr || defining->name == nullptr || model == nullptr || model->values == nullptr)
        return nullptr;
    for (int32_t i = 0; i < model->values->count; ++i) {
        const gen_value& v = model->values->values[i];
        if (v.name != nullptr && std::strcmp(v.name, defining->name->text) == 0) return v.name2;
    }
    return nullptr;
}

// The 1-based PDU number of the generated type, or 0 when it is no PDU.
int32_t pdu_number(codegen_model* model, const gen_type* type) {
    if (model == nullptr || model->pdus == nullptr || type == nullptr) return 0;
    for (int32_t i = 0; i < model->pdus->count; ++i)
        if (model->pdus->slots[i] == type) return i + 1;
    return 0;
}

} // namespace

int gdmo_write_names(codegen_model* model) {
    const char* file_name = options.gdmo_output_name;
    if (file_name == nullptr) return 0;
    FILE* out = open_output_file(file_name);
    if (out == nullptr) return -1;
    file_printf(out, "%s %s\n", external_name().c_str(), header_file_name != nullptr ? header_file_name : "");
    for (const gdmo_entry* e = entries_head; e != nullptr; e = e->next) {
        if (e->module == nullptr) {
            file_printf(out, "%s = %s\n", e->name, e->identifier != nullptr ? e->identifier : e->name);
            continue;
        }
        file_printf(out, "%s.%s = ", e->module, e->name);
        if (e->binding_kind == BIND_VALUEREFERENCE) {
            const char* c_name = value_c_name(model, static_cast<value_node*>(e->definition));
            if (c_name == nullptr) {
                file_printf(out, "\n");
                report_error(ERROR_PLAIN, PRINT_NO_LOCATION, 0, msg::C0485E, e->module, e->name);
            } else {
                file_printf(out, "%s\n", c_name);
            }
            continue;
        }
        type_node* type = defining_type(static_cast<type_node*>(e->definition));
        type_info* info = type != nullptr ? type->info : nullptr;
        if (info == nullptr || info->c_name == nullptr)
            report_error(ERROR_PLAIN, PRINT_NO_LOCATION, 0, msg::C0485E, e->module, e->name);
        else
            file_printf(out, "%s", info->c_name);
        int32_t number = info != nullptr ? pdu_number(model, info->generated) : 0;
        if (number > 0)
            file_printf(out, " %d\n", int(number));
        else
            file_printf(out, "\n");
    }
    return close_file(out);
}
