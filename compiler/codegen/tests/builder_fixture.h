// Compiles a module text through the global semantic check and builds the generated type
// of one type assignment with the representation builder while the records still exist;
// what the test looks at is copied out of the compiler heap before the compilation ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/generated_model.h"
#include "compiler/lex/source_lines.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/parse/tests/captured_compilation.h"

// A copy of a generated field.
struct built_field {
    std::string name;
    std::string c_name;
    int32_t kind = -1;
    uint16_t slot = GEN_FIELD_NO_SLOT;
    uint32_t flags = 0;
    bool by_pointer = false;
    const void* detail = nullptr; // of the field's record (compared, never followed)
    uint16_t type_int_size = 0;
    int32_t linked_field = -1; // the number of the field it names
};
// A copy of a named-item entry.
struct built_item {
    std::string name;
    int64_t value = 0;
    uint32_t flags = 0;
};
// A copy of the generated type and what hangs from it.
struct built_type {
    bool found = false;
    int32_t kind = -1;
    int32_t bound = 0;
    int32_t c_size = 0;
    uint16_t int_size = 0;
    uint16_t data_offset = 0;
    int32_t count = 0;
    int16_t value_size = 0;
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    bool by_pointer = false;
    std::string ctype_name;
    int32_t element_kind = -1;         // of a list
    std::vector<built_field> fields;   // of a structure
    std::vector<built_item> items;     // of a named-item table
    int32_t extension_items = 0;
    bool shares_record_with_second = false; // the second name's record is the same
    const void* second_detail = nullptr;     // the detail of the second name's record
    const void* detail = nullptr;            // the detail of the type's own record (compared, never followed)
    codegen_phase_state state{}; // the codegen state after the build
    int32_t queued_values = 0;   // values queued for the value builder by the build
};

struct build_outcome {
    built_type type;
    captured_run run;
    std::vector<std::string> ids; // warnings and errors, in order
};

namespace builder_fixture_detail {
inline std::string wanted;
inline std::string second;
inline built_type result;
inline std::function<void(type_node*)> before_build;
inline bool unnamed = false; // build with no message name, as for an anonymous type

inline type_node* assignment_type(module_list_cell* modules, const std::string& name) {
    for (module_list_cell* m = modules; m != nullptr; m = m->next)
        for (module_assignment* a = m->module->assignments; a != nullptr; a = a->next)
            if (a->name != nullptr && name == a->name->text && a->binding != nullptr &&
                a->binding->kind == BIND_TYPEREFERENCE)
                return static_cast<type_node*>(a->binding->definition);
    return nullptr;
}

inline int64_t small_value(const num_value& n) {
    uint64_t m = 0;
    for (int limb = 3; limb >= 0; --limb) m = (m << 16) | n.limbs[limb];
    return n.sign ? -int64_t(m) : int64_t(m);
}

inline void inspect(module_list_cell* modules) {
    type_node* node = assignment_type(modules, wanted);
    if (node == nullptr) return;
    if (before_build) before_build(node);
    gen_type* g = gen_type_for(node, unnamed ? nullptr : wanted.c_str(), true);
    if (g == nullptr) return;
    built_type& r = result;
    r.found = true;
    r.kind = g->kind;
    r.bound = g->bound;
    r.c_size = g->c_size;
    r.int_size = g->int_size;
    r.data_offset = g->data_offset;
    r.count = g->count;
    r.value_size = g->value_size;
    r.flags = g->flags;
    r.flags2 = g->flags2;
    r.detail = g->detail;
    r.by_pointer = g->by_pointer != 0;
    r.ctype_name = g->ctype_name != nullptr ? g->ctype_name : "";
    if (kind_is_list(g->kind) && g->detail != nullptr) r.element_kind = static_cast<gen_type*>(g->detail)->kind;
    bool structured = g->kind == GK_SET || g->kind == GK_SEQUENCE || g->kind == GK_CHOICE || g->kind == GK_CLASS ||
                      g->kind == GK_EMBEDDED_PDV || g->kind == GK_CHARACTER_STRING;
    if (structured && g->detail != nullptr) {
        auto* s = static_cast<structure_info*>(g->detail);
        for (int32_t i = 0; i < s->field_count; ++i) {
            const gen_field& f = s->fields[i];
            r.fields.push_back({f.name != nullptr ? f.name : "", f.c_name != nullptr ? f.c_name : "",
                                f.type != nullptr ? f.type->kind : -1, f.slot,
                                f.flags, f.type != nullptr && f.type->by_pointer != 0,
                                f.type != nullptr ? f.type->detail : nullptr,
                                f.type != nullptr ? f.type->int_size : uint16_t(0),
                                f.linked_field != nullptr ? f.linked_field->number : -1});
        }
    }
    bool named = g->kind == GK_INTEGER || g->kind == GK_INTEGER_UNSIGNED || g->kind == GK_ENUMERATED ||
                 g->kind == GK_ENUMERATED_UNSIGNED || (g->kind >= 1 && g->kind <= 4) || g->kind == 33 ||
                 g->kind == 34 || g->kind == 40 || g->kind == 41 || g->kind == GK_HUGE_INTEGER;
    if (named && g->detail != nullptr) {
        auto* t = static_cast<named_item_table*>(g->detail);
        for (int32_t i = 0; i < t->count; ++i)
            r.items.push_back({t->items[i].name, small_value(t->items[i].value), t->items[i].flags});
        r.extension_items = t->extension_count;
    }
    if (!second.empty()) {
        type_node* other = assignment_type(modules, second);
        gen_type* other_record = other != nullptr ? gen_type_for(other, second.c_str(), true) : nullptr;
        r.shares_record_with_second = other_record == g;
        r.second_detail = other_record != nullptr ? other_record->detail : nullptr;
    }
    r.state = codegen_state;
    r.queued_values = deferred_values_flagged() + deferred_values_unflagged();
}
} // namespace builder_fixture_detail

// Compiles the module text with the options (and -zemulatecompiler, under which the
// representation directives take effect) and builds the type named `name` (and,
// when `second` is given, the type of that name too). `before_build`, when given, sees
// the type's node first (to set what no ASN.1 text can, such as options of other
// programs of the family).
inline build_outcome build_type_of(const std::string& text, const std::string& name,
                                   std::vector<std::string> options = {}, const std::string& second = "",
                                   std::function<void(type_node*)> before_build = {}) {
    namespace d = builder_fixture_detail;
    d::wanted = name;
    d::second = second;
    d::before_build = std::move(before_build);
    d::unnamed = false;
    d::result = built_type{};
    temp_directory directory("representation_builder");
    temp_directory::write_file("input.asn", text);
    std::vector<std::string> words = {"-messageFormat", "emacs", "-norelaxedMode", "-noconstraints",
                                      "-zemulatecompiler"};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(directory.path() + "/input.asn");
    build_outcome outcome;
    outcome.run = run_with_stderr_captured(words, false, d::inspect, compile_stop_point::global_check);
    outcome.type = d::result;
    // The compilation's records are gone: later tests in the program must not find its
    // input files through the line map.
    set_input_file_list(nullptr);
    outcome.ids = warning_and_error_ids(outcome.run.result.messages);
    return outcome;
}

// A module text around the assignments.
inline std::string module_text(const std::string& assignments) {
    return "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + assignments + "\nEND\n";
}

// build_type_of with no message name for the type.
inline build_outcome build_unnamed_type_of(const std::string& text, const std::string& name) {
    build_outcome outcome;
    builder_fixture_detail::unnamed = true;
    struct reset {
        ~reset() { builder_fixture_detail::unnamed = false; }
    } guard;
    namespace d = builder_fixture_detail;
    d::wanted = name;
    d::second.clear();
    d::before_build = {};
    d::result = built_type{};
    temp_directory directory("representation_builder");
    temp_directory::write_file("input.asn", text);
    std::vector<std::string> words = {"-messageFormat", "emacs", "-norelaxedMode", "-noconstraints",
                                      "-zemulatecompiler", directory.path() + "/input.asn"};
    outcome.run = run_with_stderr_captured(words, false, d::inspect, compile_stop_point::global_check);
    outcome.type = d::result;
    outcome.ids = warning_and_error_ids(outcome.run.result.messages);
    set_input_file_list(nullptr);
    return outcome;
}
