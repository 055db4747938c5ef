// Test helper: one compilation per test suite of a module kept in testdata/, for tests that
// read the control table alone (no run-time world). `Module::file` names the module below
// testdata/, `Module::options` the options it is compiled with:
//
//     struct objects_module {
//         static constexpr const char* file = "values/objects.asn";
//         static constexpr const char* options = "-ber";
//     };
//     class CompiledClasses : public CompiledTableSuite<objects_module> {};
//
// Every test starts with the table present (the compiler's messages are shown otherwise).
#pragma once

#include <gtest/gtest.h>

#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/testdata_text.h"

template <class Module>
class CompiledTableSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { c = new ctable_compilation(testdata_text(Module::file), Module::options); }
    static void TearDownTestSuite() {
        delete c;
        c = nullptr;
    }
    void SetUp() override { ASSERT_NE(c->table, nullptr) << c->messages; }

    inline static ctable_compilation* c = nullptr;
};
