// Tests of the reset of the generation marks: it clears the marks of a type and of what
// the type reaches, and gives a kind-75 record that was made to share a contents wrapper
// while that wrapper had no parts yet the wrapper's parts.
#include <gtest/gtest.h>

#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/codegen/generation_marking.h"
#include "compiler/codegen/tests/model_builders.h"

namespace {

using namespace model_testing;

class GenerationMarkingTest : public CodegenModelTest {
protected:
    void SetUp() override {
        CodegenModelTest::SetUp();
        codegen_reset();
    }
    void TearDown() override {
        codegen_reset();
        CodegenModelTest::TearDown();
    }
    // A contents wrapper (kind 75) without parts on the OCTET STRING node of an assignment.
    static type_node* wrapped_string() {
        gen_type* wrapper = gen(GK_CONTENTS_WRAPPER, {}, "T");
        type_node* string = new_type(FORM_OCTET_STRING);
        string->info = wrapper->info;
        wrapper->node = string;
        return string;
    }
    // A reference whose attribute record derives from that of the type, marked needed.
    static type_node* derived_reference(type_node* type) {
        type_node* reference = new_type(FORM_REFERENCE);
        reference->payload[1].type = type;
        reference->info = derive_type_attributes(type->info, nullptr, reference);
        reference->generation_state = GENERATION_NEEDED;
        return reference;
    }
    // Parts for a wrapper, as build_contents_wrapper gives them once its contained type
    // is built.
    static void give_parts(gen_type* wrapper, structure_info* parts) {
        wrapper->detail = parts;
        wrapper->count = 2;
    }
};

// A record shared while its wrapper had no parts: the reset hands it the parts the wrapper
// has by then, for a reference reached through a structure's component as for the
// assignment itself, and clears the marks on the way.
TEST_F(GenerationMarkingTest, ResetGivesAWaitingSharedWrapperItsParts) {
    for (bool through_component : {false, true}) {
        type_node* string = wrapped_string();
        gen_type* wrapper = string->info->generated;
        type_node* reference = derived_reference(string);
        gen_type* shared = share_contents_wrapper(reference);
        ASSERT_NE(shared, nullptr);
        ASSERT_EQ(shared->kind, GK_CONTENTS_WRAPPER);
        EXPECT_EQ(shared->detail, nullptr);
        structure_info* parts = new_record<structure_info>();
        give_parts(wrapper, parts);

        type_node* top = reference;
        if (through_component) {
            top = new_type(FORM_SEQUENCE);
            top->generation_state = GENERATION_NEEDED;
            component_record* component = new_record<component_record>();
            component->type = reference;
            top->payload[0].component = component;
        }
        reset_generation_marks(top, true);
        EXPECT_EQ(shared->detail, parts) << through_component;
        EXPECT_EQ(shared->count, 2) << through_component;
        EXPECT_EQ(reference->generation_state, GENERATION_UNMARKED) << through_component;
        EXPECT_EQ(top->generation_state, GENERATION_UNMARKED) << through_component;
    }
}

// A record shared once the wrapper has its parts has them from the start; the reset keeps
// them.
TEST_F(GenerationMarkingTest, SharedWrapperOfABuiltWrapperKeepsItsParts) {
    type_node* string = wrapped_string();
    structure_info* parts = new_record<structure_info>();
    give_parts(string->info->generated, parts);
    type_node* reference = derived_reference(string);
    gen_type* shared = share_contents_wrapper(reference);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->detail, parts);
    reset_generation_marks(reference, true);
    EXPECT_EQ(shared->detail, parts);
    EXPECT_EQ(shared->count, 2);
    EXPECT_EQ(reference->generation_state, GENERATION_UNMARKED);
}

} // namespace
