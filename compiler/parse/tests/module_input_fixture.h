// Test fixture for tests that parse whole module texts: the token-reading fixture with the
// predefined types made, and the state that the parsers and the directive records keep
// between modules cleared before and after each test, as a compilation's start clears
// it (a test that ends early, or a fatal error, leaves it behind otherwise).
#pragma once

#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/parse/class_parser.h"
#include "compiler/parse/constraint_parser.h"
#include "compiler/parse/contents_constraints.h"
#include "compiler/parse/deferred_values.h"
#include "compiler/parse/dummy_scopes.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/instantiation_stack.h"
#include "compiler/parse/macro_notation.h"
#include "compiler/parse/module_parser.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/token_recovery.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"
#include "compiler/parse/xml_values.h"
#include "compiler/testing/parse_input_fixture.h"

class ModuleInputTest : public ParseInputTest {
protected:
    void SetUp() override {
        ParseInputTest::SetUp();
        reset_parsers();
        target_sizes_init(); // the global directive record that module directives read
        predefined_types_init();
    }
    void TearDown() override {
        reset_parsers();
        predefined_types_reset();
        ParseInputTest::TearDown();
        current_target = nullptr; // its memory is gone
    }

private:
    static void reset_parsers() {
        module_parser_reset();
        token_recovery_reset();
        class_reset();
        parameterization_reset();
        definition_paths_reset();
        directive_records_reset();
        directives_reset();
        reference_marking_reset();
        type_parser_reset();
        values_reset();
        macro_reset();
        macro_stack_reset();
        xml_parser_reset();
        constraint_parser_reset();
        deferred_values_reset();
        dummy_scopes_reset();
        imports_exports_reset();
        contents_stack_reset();
        instantiation_stack_reset();
    }
};
