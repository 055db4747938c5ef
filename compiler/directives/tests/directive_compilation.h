// Test helper of the directive tests: a small specification compiled up to a stop point
// (after the imports check, or after the applying-directives phase) with its messages
// captured, and a look at the compiler's records while they still exist: the test's
// inspection runs at the stop, before the compilation's memory is released.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_records.h"
#include "compiler/driver/compile_through_imports.h"
#include "compiler/lex/source_lines.h"
#include "compiler/testing/message_capture.h"
#include "compiler/testing/temp_directory.h"

// The inspection of the running test, called at the stop.
inline std::function<void(module_list_cell*)>& directive_test_inspection() {
    static std::function<void(module_list_cell*)> inspection;
    return inspection;
}

inline void run_directive_test_inspection(module_list_cell* modules) {
    if (directive_test_inspection()) directive_test_inspection()(modules);
}

struct directive_run {
    int status = 1;
    std::string messages;
    std::vector<std::string> ids; // the message ids in order, closing summary left out
    bool inspected = false;       // the compilation reached the stop
};

// One directive record as the tests see it.
struct record_view {
    std::string name;
    std::string target; // the absolute reference ("" without one, the module name alone)
    uint8_t state;
    uint8_t local;
    const directive_record* record;
};

// Every record of a directive tree, depth first in tree order.
inline void collect_records(const directive_node* node, std::vector<record_view>& out) {
    for (; node != nullptr; node = node->next_sibling) {
        for (const directive_node* cell = node; cell != nullptr; cell = cell->next_cell) {
            const directive_record* r = cell->directive;
            if (r == nullptr) continue;
            std::string target;
            if (r->target != nullptr) target = r->target->first == nullptr ? atom_text(r->target->module)
                                                                           : path_to_text(r->target, 0);
            out.push_back({atom_text(r->name), target, r->state, r->local, r});
        }
        collect_records(node->first_child, out);
    }
}

inline std::vector<record_view> all_records() {
    std::vector<record_view> out;
    collect_records(directive_tree, out);
    return out;
}

// The first record of the name (and target, when given), or none.
inline const record_view* find_record(const std::vector<record_view>& records, const std::string& name,
                                      const std::string& target = "") {
    for (const record_view& r : records)
        if (r.name == name && (target.empty() || r.target == target)) return &r;
    return nullptr;
}

// The module of the name in the list, or none.
inline module_record* module_of(module_list_cell* modules, const char* name) {
    for (module_list_cell* m = modules; m != nullptr; m = m->next)
        if (std::string(atom_text(m->module->name)) == name) return m->module;
    return nullptr;
}

// The type that the module's type assignment of the name defines (the type below the
// assignment's reference node), or none.
inline type_node* assigned_type(module_record* module, const char* name) {
    if (module == nullptr) return nullptr;
    for (module_assignment* cell = module->assignments; cell != nullptr; cell = cell->next) {
        if (std::string(atom_text(cell->name)) != name || cell->binding == nullptr) continue;
        auto* reference = static_cast<type_node*>(cell->binding->definition);
        return reference != nullptr && reference->form == FORM_REFERENCE ? reference->payload[1].type : reference;
    }
    return nullptr;
}

// The definition of the module's assignment of the name (a value node for a value
// assignment), or none.
inline void* assigned_definition(module_record* module, const char* name) {
    if (module == nullptr) return nullptr;
    for (module_assignment* cell = module->assignments; cell != nullptr; cell = cell->next)
        if (std::string(atom_text(cell->name)) == name && cell->binding != nullptr) return cell->binding->definition;
    return nullptr;
}

class DirectiveCompilation : public ::testing::Test {
protected:
    // The compilation released its records: the lists that still name them are emptied,
    // so that tests of the same program that follow start clean.
    void TearDown() override {
        module_list_reset();
        set_input_file_list(nullptr);
        directive_records_reset();
        definition_paths_reset();
        directives_reset();
    }

    // Compiles the files (the first named "t.asn", the others "t2.asn", ...) with the
    // options up to the stop point; `inspect` sees the module list there.
    directive_run compile_files(const std::vector<std::string>& texts, std::vector<std::string> options,
                                compile_stop_point stop, std::function<void(module_list_cell*)> inspect = {}) {
        temp_directory directory("directive_test");
        std::vector<std::string> words = options;
        words.push_back("-norelaxedMode");
        for (size_t i = 0; i < texts.size(); ++i) {
            std::string name = i == 0 ? "t.asn" : "t" + std::to_string(i + 1) + ".asn";
            temp_directory::write_file(name, texts[i]);
            words.push_back(name);
        }
        for (const auto& extra : extra_files) temp_directory::write_file(extra.first, extra.second);
        directive_run run;
        directive_test_inspection() = [&](module_list_cell* modules) {
            run.inspected = true;
            if (inspect) inspect(modules);
        };
        imports_check_result result = compile_through(stop, words, false, run_directive_test_inspection);
        directive_test_inspection() = nullptr;
        run.status = result.status;
        run.messages = result.messages;
        for (const std::string& id : message_ids_in(result.messages))
            if (id != "C0043I" && id != "C0330I" && id != "C0245I" && id != "C1310I") run.ids.push_back(id);
        return run;
    }

    directive_run compile(const std::string& text, std::vector<std::string> options = {},
                          std::function<void(module_list_cell*)> inspect = {},
                          compile_stop_point stop = compile_stop_point::directive_phase) {
        return compile_files({text}, std::move(options), stop, std::move(inspect));
    }

    // Files written beside the inputs (INCLUDES files).
    std::vector<std::pair<std::string, std::string>> extra_files;
};

using ids = std::vector<std::string>;
