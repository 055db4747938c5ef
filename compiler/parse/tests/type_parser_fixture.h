// Fixture of the type-parser tests: a fresh compilation state (options off, the name
// table with the keyword atoms, the lexer with the reserved words, the predefined types,
// an empty definition path, the type and value parsers' state), messages captured, one
// module "M" whose tagging default a test chooses, and a reader of type and value set
// assignments that recovers from syntax errors assignment by assignment, as the
// assignment dispatcher does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compiler/directives/definition_paths.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/ast/ast_reset.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/reserved_words.h"
#include "compiler/lex/tests/lexer_test_input.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/module_parser.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parse_tree_dump.h"
#include "compiler/parse/macro_notation.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"
#include "compiler/testing/message_capture.h"

class TypeParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        options = option_state{};
        phase_number = 0;
        capture_ = std::make_unique<message_capture>();
        ast_reset();
        name_table_init();
        scope_init();
        keyword_atoms_init();
        lexer_reset();
        module_list_reset();
        register_reserved_words(nullptr);
        predefined_types_init();
        definition_paths_reset();
        type_parser_reset();
        values_reset();
        macro_reset(); // the possible MACRO uses noted by an earlier test lie in its freed heap
    }

    void TearDown() override {
        input.close();
        module_being_parsed = nullptr;
        module_list = nullptr;
        type_parser_reset();
        values_reset();
        macro_reset();
        definition_paths_reset();
        capture_.reset();
        lexer_reset();
        module_list_reset();
        predefined_types_reset();
        type_resolution_reset();
        options = option_state{};
        free_all_memory();
    }

    // Sets an option flag as given on the command line.
    static void give_flag(int id, bool on = true) {
        set_flag(id, on);
        options.groups[id / 32].explicit_bits |= 1u << (id % 32);
    }
    // Gives an -allow keyword.
    static void give_allow(int keyword) { options.allow_bits |= 1u << keyword; }

    // Reads the text as a list of type and value set assignments of module M, whose
    // tagging default is `tagging` and which says EXTENSIBILITY IMPLIED when `implied`.
    // Each assignment is a recovery unit.
    void parse_module_text(const std::string& text, int32_t tagging = TAGS_EXPLICIT, bool implied = false) {
        module_ = module_record{};
        module_.name = intern_name("M");
        module_.name_text = "M";
        module_.tagging_default = tagging;
        module_.extensibility_implied = implied ? 1 : 0;
        input.open(text, "test.asn", "");
        cell_ = module_list_cell{};
        cell_.module = &module_;
        module_list = &cell_;
        module_being_parsed = &module_;
        module_tagging_default = tagging;
        module_extensibility_implied = implied;
        path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_MODULE, module_.name, 0);
        module_assignment** tail = &module_.assignments;
        next_token();
        for (int guard = 0; guard < 1000 && current_token.code != TK_EOF; ++guard) {
            scoped_recovery_flag armed(recovery_state.next_assignment_armed, true);
            scoped_recovery_flag skip(recovery_state.skip_assignment_on_error, true);
            try {
                if (current_token.code != TK_TYPEREFERENCE) {
                    syntax_error_expecting_text("an assignment statement or 'END'", EXPECTING_SYNTAX);
                    continue;
                }
                name_atom* name = current_token.atom;
                path_step_guard_here step(name);
                next_token();
                name_binding* binding = current_token.code == TK_ASSIGNMENT
                                            ? parse_type_assignment(name, 0, &module_)
                                            : parse_value_set_assignment(name, 0, &module_);
                if (binding != nullptr) {
                    module_assignment* assignment = new_record<module_assignment>();
                    assignment->name = name;
                    assignment->binding = binding;
                    *tail = assignment;
                    tail = &assignment->next;
                }
            } catch (const next_assignment_jump&) {}
        }
    }

    // The tree of every assignment read.
    std::string dump() const { return module_tree_text(&module_); }

    // The tree of one assignment's type (bound in the module's scope).
    static std::string dump_of(const char* name) { return type_assignment_text(intern_name(name)); }

    // The type an assignment of the module defines.
    static type_node* defined_type(const char* name) {
        name_binding* binding = find_binding(intern_name(name), BIND_TYPEREFERENCE);
        if (binding == nullptr) return nullptr;
        return static_cast<type_node*>(binding->definition)->payload[1].type;
    }

    // The message ids written so far ("A0120E" ...), in order.
    std::vector<std::string> message_ids() const { return message_ids_in(capture_->text()); }

    // Forgets the messages written so far (the repeat filter too); syntax errors keep
    // the recovery they had.
    void forget_messages() {
        bool continuing = recovery_state.continue_on_error;
        capture_.reset();
        capture_ = std::make_unique<message_capture>();
        recovery_state.continue_on_error = continuing;
    }

    // Everything written to the message stream.
    std::string messages() const { return capture_->text(); }

    lexer_test_input input;
    module_record module_{};

private:
    // The assignment's step of the definition path, popped on every way out.
    struct path_step_guard_here {
        explicit path_step_guard_here(name_atom* name) {
            path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, name, 0);
        }
        ~path_step_guard_here() { path_pop(current_path); }
    };

    module_list_cell cell_{};
    std::unique_ptr<message_capture> capture_;
};
