// The placeholders of services that this build does not have yet: each must end the
// compilation through the fatal exit and name the missing service, never answer as if
// it had done its work. The per-compilation resets are the exception: with no state to
// clear they must do nothing, because the compiler's start-up calls them every time.
//
// A row goes when its service is built (the real service would get these empty
// arguments).
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "compiler/directives/definition_paths.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/check/type_check.h"
#include "compiler/check/type_targets.h"
#include "compiler/driver/working_set.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/basic/recovery.h"
#include "compiler/encoding/encoding_prefixes.h"
#include "compiler/encoding/exer_analysis.h"
#include "compiler/naming/name_registry.h"
#include "compiler/outputs/output_resets.h"

namespace {

TEST(PendingServices, ResetsOfMissingFilesDoNothing) {
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW({
        semantic_reset();
        mpass2_reset();
        directives_reset();
        name_pairs_reset();
        pattern_reset();
        alphabet_reset();
        constraint_checks_reset();
        reference_marking_reset();
        exer_reset();
        naming_file_reset();
        codegen_reset();
        listing_reset();
        ctable_reset();
        ctable_values_reset();
        xml_schema_reset();
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
