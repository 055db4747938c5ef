// The parser of written absolute references (`Module.T.component.*.3`), the targets of
// scoped directives, read at the lexer's current token into a definition path.
#include <cstdint>

#include "compiler/directives/definition_paths.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/value_parser.h"

namespace {

constexpr char EXPECTING_REFERENCE[] = "Absolute reference";
constexpr char EXPECTING_STEP[] = "an identifier or number or asterisk";

// "A0120E" naming what was expected and the current token (a name by its text). The
// error does not recover: the caller decides how the directive goes on.
void report_expecting(const char* what) {
    const token_state& t = current_token;
    bool named = t.code == TK_TYPEREFERENCE || t.code == TK_VALUEREFERENCE ||
                 t.code == TK_TYPEFIELDREFERENCE || t.code == TK_VALUEFIELDREFERENCE;
    const char* found = named && t.atom != nullptr ? t.atom->text : token_name(t.code);
    report_error(ERROR_PLAIN, 0, t.line, msg::A0120E, what, found);
}

bool is_name_token(int32_t code) {
    return code == TK_TYPEREFERENCE || code == TK_VALUEREFERENCE || code == TK_TYPEFIELDREFERENCE ||
           code == TK_VALUEFIELDREFERENCE;
}

// The NUMBER token's value as a position; numbers beyond the 32-bit range stay at its
// limit (no item has such a position, so the step matches nothing).
int32_t token_position() {
    const num_value& n = current_token.number;
    if (n.overflow || n.limbs[2] != 0 || n.limbs[3] != 0 || (n.limbs[1] & 0x8000) != 0)
        return n.sign ? INT32_MIN : INT32_MAX;
    int32_t magnitude = int32_t(uint32_t(n.limbs[1]) << 16 | n.limbs[0]);
    return n.sign ? -magnitude : magnitude;
}

// Appends a step to the reference (never marked: a target is not the current path).
void append_step(def_path* path, uint32_t kind, uint32_t level, name_atom* name, int32_t number) {
    path_step* step = new_record<path_step>();
    step->kind = kind;
    step->level = level;
    step->name = name;
    step->number = number;
    path_step** end = &path->first;
    while (*end != nullptr)
        end = &(*end)->next;
    *end = step;
}

} // namespace

def_path* parse_absolute_reference(value_node** out_oid, bool already_read) {
    if (out_oid != nullptr) *out_oid = nullptr;
    if (!already_read) next_token();
    if (current_token.code == TK_DIRECTIVE_END) {
        report_expecting(EXPECTING_REFERENCE);
        return nullptr;
    }
    if (current_token.code == TK_DOT) {
        while (current_token.code == TK_DOT) {
            report_expecting(EXPECTING_REFERENCE);
            next_token();
        }
        return path_new();
    }
    if (current_token.code != TK_TYPEREFERENCE) {
        report_expecting(EXPECTING_REFERENCE);
        return nullptr;
    }
    def_path* path = path_new();
    path->module = current_token.atom;
    next_token();
    // The first step names an assignment; the steps below it components and elements.
    uint32_t level = PATH_LEVEL_ASSIGNMENT;
    while (current_token.code == TK_DOT) {
        next_token();
        if (is_name_token(current_token.code)) {
            append_step(path, PATH_STEP_NAME, level, current_token.atom, 0);
        } else if (current_token.code == TK_NUMBER) {
            append_step(path, PATH_STEP_NUMBER, level, nullptr, token_position());
        } else if (current_token.code == TK_ASTERISK) {
            append_step(path, PATH_STEP_STAR, PATH_LEVEL_ASSIGNMENT, nullptr, 0);
        } else {
            report_expecting(EXPECTING_STEP);
            return path;
        }
        level = PATH_LEVEL_COMPONENT;
        next_token();
    }
    if (current_token.code == TK_LBRACE) {
        value_node* oid = parse_oid_value(predefined_object_identifier, true);
        if (out_oid != nullptr) *out_oid = oid;
    }
    return path;
}
