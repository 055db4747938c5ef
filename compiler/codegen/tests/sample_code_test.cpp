// Whether a generated model asks for sample code: only a sample-code list with an entry
// does, whatever else the model holds.
#include <gtest/gtest.h>

#include "compiler/check/generated_model.h"
#include "compiler/codegen/codegen_phase.h"

namespace {

TEST(SampleCode, OnlyANonEmptySampleListAsksForSampleCode) {
    EXPECT_FALSE(codegen_wants_sample_code(nullptr));

    gen_value entries[2] = {};
    gen_value_array values{2, entries};
    gen_value_array no_samples{0, nullptr};
    gen_value_array one_sample{1, entries};
    struct Case {
        const char* label;
        gen_value_array* values;
        gen_value_array* samples;
        bool expected;
    } cases[] = {
        {"no sample list", &values, nullptr, false},
        {"an empty sample list beside values", &values, &no_samples, false},
        {"one sample without values", nullptr, &one_sample, true},
        {"one sample and values", &values, &one_sample, true},
    };
    for (const Case& c : cases) {
        codegen_model model{};
        model.values = c.values;
        model.samples = c.samples;
        EXPECT_EQ(codegen_wants_sample_code(&model), c.expected) << c.label;
    }
}

} // namespace
