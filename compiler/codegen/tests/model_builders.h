// Test helpers that build records of the generated model by hand: generated types of a
// kind with a tag list, structures with their field arrays, for the tag checks and the
// value builder to work on without the representation builder.
#pragma once

#include <initializer_list>
#include <string>

#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/codegen/generated_kinds.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/tag_distinctness.h"
#include "compiler/codegen/tests/gen_type_builders.h"
#include "compiler/lex/source_lines.h"
#include "compiler/parse/tests/parse_fixture.h"

namespace model_testing {

// The parse fixture with the value builder's and the tag checks' state cleared.
class CodegenModelTest : public ParseTest {
protected:
    void SetUp() override {
        // Lines map to no input file or module: lists left by an earlier compilation in
        // this program point into its released heap.
        module_list_reset();
        set_input_file_list(nullptr);
        ParseTest::SetUp();
        generated_values_reset();
        tag_distinctness_reset();
    }
    void TearDown() override {
        generated_values_reset();
        tag_distinctness_reset();
        ParseTest::TearDown();
    }
};

} // namespace model_testing
