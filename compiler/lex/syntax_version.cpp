// Syntax version tracking per module: the edition that applies, the first construct of
// one edition only, and the warnings for a module that mixes the editions.
#include "compiler/lex/syntax_version.h"

#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/lexer_view.h"
#include "compiler/lex/reserved_words.h"
#include "compiler/lex/source_lines.h"
#include "compiler/lex/token_state.h"
#include "compiler/ast/module_record.h"

namespace {

// Stands in for the module while no module is current; only its syntax fields are used.
module_record default_record;
// The default record was read or written with no current module.
bool default_pending = false;

// The record whose syntax fields an access uses: the current module's, else the
// default record. A module whose parse is under way first takes over the default
// record's fields when they are pending; a module whose END has been read keeps its own
// (what stood in while no module was current belongs to the module that follows).
module_record* syntax_record() {
    module_record* module = current_module();
    if (module == nullptr) {
        default_pending = true;
        return &default_record;
    }
    if (default_pending && module->end_line == 0) copy_syntax_fields(module);
    return module;
}

// A copy of the construct's words that lives as long as the module record.
const char* kept_text(const char* text) {
    return dupstr(text != nullptr ? text : "");
}

void record_construct(module_record* record, int32_t kind, const char* text) {
    record->syntax_recorded = 1;
    record->syntax_kind = kind;
    record->syntax_line = current_token.line;
    record->syntax_text = kept_text(text);
}

// C0479W when an EXTERNAL was taken as the later EXTERNAL before the first construct of
// 1990 syntax, which has just been recorded; the EXTERNAL is then forgotten.
void warn_about_earlier_external(module_record* record, int32_t kind) {
    if (!record->external_seen || kind != SYNTAX_1990) return;
    report_warning(0, current_token.line, flag_on(flag::zgui) ? msg::C0479W_gui : msg::C0479W,
                   local_line(record->external_line), record->syntax_text, local_line(current_token.line));
    record->external_seen = 0;
}

const char* text_or_empty(const char* text) {
    return text != nullptr ? text : "";
}

} // namespace

bool using_2008_syntax() {
    const module_record* record = syntax_record();
    if (!record->syntax_fixed) {
        if (syntax_2008_given()) return true;
        if (syntax_1990_given()) return false;
    }
    return !(record->syntax_fixed && record->syntax_kind == SYNTAX_1990);
}

void check_syntax_version(int32_t kind, const char* text) {
    module_record* record = syntax_record();
    if (!record->syntax_fixed && !syntax_mode_is_auto()) return;
    if (!record->syntax_recorded) {
        record_construct(record, kind, text);
        warn_about_earlier_external(record, kind);
        return;
    }
    if (record->syntax_kind == kind) return;
    int32_t line_1990 = kind == SYNTAX_1990 ? current_token.line : record->syntax_line;
    int32_t line_later = kind == SYNTAX_1990 ? record->syntax_line : current_token.line;
    const char* text_1990 = kind == SYNTAX_1990 ? text : record->syntax_text;
    const char* text_later = kind == SYNTAX_1990 ? record->syntax_text : text;
    report_warning(0, current_token.line, msg::A0427W, text_or_empty(text_1990), local_line(line_1990),
                   text_or_empty(text_later), local_line(line_later));
}

void note_syntax_version(int32_t kind, const char* text) {
    module_record* record = syntax_record();
    record->syntax_fixed = 1;
    record_construct(record, kind, text);
    warn_about_earlier_external(record, kind);
}

void note_external() {
    module_record* record = syntax_record();
    if (record->external_seen) return;
    record->external_seen = 1;
    record->external_line = last_token_line();
}

void clear_syntax_fields() {
    module_record* record = syntax_record();
    record->syntax_recorded = 0;
    record->syntax_kind = 0;
    record->syntax_line = 0;
    record->syntax_text = nullptr;
    record->syntax_fixed = 0;
    record->external_seen = 0;
}

void copy_syntax_fields(module_record* module) {
    if (module == nullptr) module = current_module();
    if (module == nullptr || !default_pending) return;
    module->syntax_recorded = default_record.syntax_recorded;
    module->syntax_kind = default_record.syntax_kind;
    module->syntax_line = default_record.syntax_line;
    module->syntax_text = default_record.syntax_text;
    module->syntax_fixed = default_record.syntax_fixed;
    module->external_seen = default_record.external_seen;
    module->external_line = default_record.external_line;
    default_pending = false;
}

bool syntax_construct_recorded() {
    return syntax_record()->syntax_recorded != 0;
}
void set_syntax_construct_recorded(bool recorded) {
    syntax_record()->syntax_recorded = recorded ? 1 : 0;
}
int32_t syntax_recorded_kind() {
    return syntax_record()->syntax_kind;
}
void set_syntax_recorded_kind(int32_t kind) {
    syntax_record()->syntax_kind = kind;
}
int32_t syntax_recorded_line() {
    return syntax_record()->syntax_line;
}
void set_syntax_recorded_line(int32_t line) {
    syntax_record()->syntax_line = line;
}
const char* syntax_recorded_text() {
    return syntax_record()->syntax_text;
}
void set_syntax_recorded_text(const char* text) {
    syntax_record()->syntax_text = text != nullptr ? kept_text(text) : nullptr;
}
bool syntax_fixed_by_directive() {
    return syntax_record()->syntax_fixed != 0;
}
void set_syntax_fixed_by_directive(bool fixed) {
    syntax_record()->syntax_fixed = fixed ? 1 : 0;
}
bool syntax_external_seen() {
    return syntax_record()->external_seen != 0;
}
void set_syntax_external_seen(bool seen) {
    syntax_record()->external_seen = seen ? 1 : 0;
}
int32_t syntax_external_line() {
    return syntax_record()->external_line;
}
void set_syntax_external_line(int32_t line) {
    syntax_record()->external_line = line;
}

void syntax_version_reset() {
    default_record = module_record{};
    default_pending = false;
}
