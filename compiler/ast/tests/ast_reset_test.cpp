// The reset of the syntax-tree globals at the start of a compilation: besides the heap, the
// resolution state, the predefined types with the encoding-rule list, the target and
// the default representation flag word start again.
#include "compiler/ast/ast_reset.h"

#include <gtest/gtest.h>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/encoding_oids.h"
#include "types_fixture.h"

namespace {

class CoreResetTest : public TypesTest {};

TEST_F(CoreResetTest, EveryGlobalOfTheCoreStartsAgain) {
    set_flag(flag::relaySafe, true);
    predefined_types_init();
    target_sizes_init();
    default_representation_flags = 3150857;
    num_set_size_limits(4, &num_zero, &num_zero, &num_zero);
    num_longlong_size = 4;
    find_component_reports_extensions = true;
    resolve_type(predefined_object_identifier);
    ASSERT_NE(encoding_oids, nullptr);
    ASSERT_NE(resolve_last_reference(), nullptr);

    free_all_memory(); // the previous compilation releases its records first
    ast_reset();
    EXPECT_EQ(encoding_oids, nullptr);
    EXPECT_EQ(predefined_integer, nullptr);
    EXPECT_EQ(predefined_object_identifier, nullptr);
    EXPECT_EQ(predefined_external_encoded, nullptr);
    EXPECT_EQ(predefined_unknown_alt, nullptr);
    EXPECT_EQ(string_type_row_node(0), nullptr);
    EXPECT_EQ(current_target, nullptr);
    EXPECT_EQ(default_representation_flags, 3183625u);
    EXPECT_STREQ(num_to_text(num_signed_max(4)), "2147483647");
    EXPECT_EQ(num_longlong_size, 8);
    EXPECT_FALSE(find_component_reports_extensions);
    EXPECT_EQ(resolve_last_reference(), nullptr);
    EXPECT_EQ(resolve_first_reference(), nullptr);
    EXPECT_FALSE(resolution_in_progress());
}

} // namespace
