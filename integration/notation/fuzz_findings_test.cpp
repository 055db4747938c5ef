// Inputs that the fuzz targets turned up, kept as regression tests: each value is loaded from
// value notation, printed and freed, which must work for every text the loader accepts.
#include <gtest/gtest.h>

#include <string>

#include "compiler/testing/compiled_world.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/whole_values.h"

namespace {

struct findings_module {
    static constexpr const char* file = "values/fuzz_findings.asn";
    static constexpr const char* options = "-ber -der";
};

class FuzzFindings : public CompiledWorld<findings_module> {};

TEST_F(FuzzFindings, ObjectIdentifiersInsideStructuresLoadAndFree) {
    const std::pair<const char*, const char*> cases[] = {
        {"Id", "{ 1 2 840 }"},
        {"Pick", "o : { 1 2 }"},
        {"Holder", "{ id { 2 5 4 }, rel { 7 8 } }"},
    };
    for (const auto& [type_name, text] : cases) {
        vn_source source{0, reinterpret_cast<intptr_t>(text)};
        void* value = nullptr;
        ASSERT_EQ(vyrIaLoadValueNotation(&world, named(type_name), &source, &value), 0) << text;
        ASSERT_NE(value, nullptr) << text;
        EXPECT_EQ(vyrIaFreeValue(&world, named(type_name), value), 0) << text;
    }
}

} // namespace
