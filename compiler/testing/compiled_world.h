// Test helper for the run-time over compiled tables: one compilation per test suite of a module
// kept in testdata/ (`Module::file`, compiled with `Module::options`) and, for every test, a
// fresh world set up by vyrinit over its control table, with the value layer linked and the
// codes that the value/type API raises collected in `raised`.
//
//     struct objects_module {
//         static constexpr const char* file = "values/objects.asn";
//         static constexpr const char* options = "-ber";
//     };
//     class CompiledObjects : public CompiledWorld<objects_module> {};
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/testdata_text.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/world_lifecycle.h"

template <class Module>
class CompiledWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite() { compilation = new ctable_compilation(testdata_text(Module::file), Module::options); }
    static void TearDownTestSuite() {
        delete compilation;
        compilation = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(compilation->table, nullptr) << compilation->messages;
        link_value_api();
        ASSERT_EQ(vyrinit(&world, compilation->table), 0);
        world.valueApi.errorCallback = [](VyrGlobal*, int32_t code, const void*, const void*) {
            raised.push_back(code);
            return code;
        };
        raised.clear();
    }
    void TearDown() override { vyrterm(&world); }

    // The type entry of that name (after its name prefix); fails the test when there is none.
    const ct_type_entry* named(const char* name) {
        const ct_type_entry* t = compilation->type_named(name);
        EXPECT_NE(t, nullptr) << name;
        return t;
    }

    // The PDU number of the type of that name; 0 and a test failure when it is no PDU.
    int pdu_number(const char* name) {
        int index = compilation->type_index_named(name);
        for (int n = 1; n <= compilation->table->pdu_count; ++n)
            if (compilation->pdu_type(n) == index)
                return n;
        ADD_FAILURE() << name << " is no PDU";
        return 0;
    }

    inline static ctable_compilation* compilation = nullptr;
    inline static std::vector<int32_t> raised;
    VyrGlobal world{};
};
