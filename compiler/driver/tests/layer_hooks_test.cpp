// The answers that the hook tables give lower tiers once the driver has installed them.
#include <gtest/gtest.h>

#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/directives/written_directives.h"
#include "compiler/driver/layer_hooks.h"
#include "compiler/driver/tests/library_fixture.h"
#include "compiler/naming/naming.h"
#include "compiler/naming/naming_model.h"

namespace {

class LayerHooksTest : public LibraryFixture {
protected:
    void TearDown() override {
        naming_records_reset();
        LibraryFixture::TearDown();
    }
};

// The directives writer learns from the naming phase's sharing records which type's
// representation a type uses.
TEST_F(LayerHooksTest, TheWriterSeesTheSharingRepresentative) {
    install_layer_hooks();
    ASSERT_NE(written_directive_hooks.shared_with, nullptr);
    type_info* a = type_info_new(0, 0);
    type_info* b = type_info_new(0, 0);
    type_info* alone = type_info_new(0, 0);
    gen_type* ga = gen_type_new(a);
    gen_type* gb = gen_type_new(b);
    a->generated = ga;
    b->generated = gb;
    alone->generated = gen_type_new(alone);
    naming_of(gb)->representative = ga;
    naming_of(ga)->representative = ga; // the representative of its own group
    EXPECT_EQ(written_directive_hooks.shared_with(b), a);
    EXPECT_EQ(written_directive_hooks.shared_with(a), nullptr);
    EXPECT_EQ(written_directive_hooks.shared_with(alone), nullptr);
    EXPECT_EQ(written_directive_hooks.shared_with(type_info_new(0, 0)), nullptr); // no generated type
    EXPECT_EQ(written_directive_hooks.shared_with(nullptr), nullptr);
}

} // namespace
