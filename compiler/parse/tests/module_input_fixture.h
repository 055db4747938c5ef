// Test fixture for tests that parse whole module texts: the token-reading fixture with the
// predefined types made and the module parser's state cleared before and after.
#pragma once

#include "compiler/ast/predefined_types.h"
#include "compiler/parse/module_parser.h"
#include "compiler/testing/parse_input_fixture.h"

class ModuleInputTest : public ParseInputTest {
protected:
    void SetUp() override {
        ParseInputTest::SetUp();
        predefined_types_init();
        module_parser_reset();
    }
    void TearDown() override {
        module_parser_reset();
        predefined_types_reset();
        ParseInputTest::TearDown();
    }
};
