// The family test of parameterized instances: an instance belongs to the family of its
// assignment's first recorded instance when each actual parameter is the same type or an
// instance of the same parameterized type.
#include <gtest/gtest.h>

#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/type_equality.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/tests/parameter_fixture.h"

namespace {

class InstanceFamilies : public ParameterTest {
protected:
    void SetUp() override {
        ParameterTest::SetUp();
        x_ = dummy("X");
        x_->used = 1;
        p_ = type_assignment("P", x_, sequence({{"a", dummy_ref(x_)}}));
        y_ = dummy("Y");
        y_->used = 1;
        q_ = type_assignment("Q", y_, wrapper(FORM_SEQUENCE_OF, 2, dummy_ref(y_)));
        r_ = type_assignment("R", dummy("Z"), predefined_boolean);
    }

    // An instance (not recorded) of the assignment with the one actual type, the body
    // instantiated.
    type_node* instance(parameterized_assignment* record, type_node* actual) {
        actual_parameter* list = actuals({actual_type(actual)});
        type_node* t = parameterized(record, list);
        dummy_parameter* d = record == p_ ? x_ : record == q_ ? y_ : nullptr;
        t->payload[0].type = d != nullptr ? copy_type(record->right_side, list, d) : record->right_side;
        return t;
    }
    // An instance of the assignment with the one actual type, recorded in its entry.
    type_node* use(parameterized_assignment* record, type_node* actual) {
        type_node** slot = new_record<type_node*>();
        *slot = instance(record, actual);
        register_instance(slot);
        return *slot;
    }

    dummy_parameter* x_ = nullptr;
    dummy_parameter* y_ = nullptr;
    parameterized_assignment* p_ = nullptr;
    parameterized_assignment* q_ = nullptr;
    parameterized_assignment* r_ = nullptr;
};

TEST_F(InstanceFamilies, SameTypesAndInstancesOfOneAssignmentAreOneFamily) {
    type_node* first = use(p_, instance(q_, predefined_integer));
    EXPECT_TRUE(instance_of_one_family(first));
    // P{Q{BOOLEAN}}: another instance of Q.
    type_node* other_q = use(p_, instance(q_, predefined_boolean));
    EXPECT_TRUE(instance_of_one_family(other_q));
    // P{R{INTEGER}}: an instance of another assignment; P{INTEGER}: no instance at all.
    type_node* other_r = use(p_, instance(r_, predefined_integer));
    EXPECT_FALSE(instance_of_one_family(other_r));
    type_node* plain = use(p_, predefined_integer);
    EXPECT_FALSE(instance_of_one_family(plain));
    // Seen through a constrained wrapper.
    EXPECT_TRUE(instance_of_one_family(wrapper(FORM_CONSTRAINED, 2, other_q)));
}

TEST_F(InstanceFamilies, EqualTypesAreOneFamily) {
    type_node* first = use(p_, predefined_integer);
    type_node* second = use(p_, predefined_integer);
    type_node* third = use(p_, predefined_boolean);
    EXPECT_TRUE(instance_of_one_family(first));
    EXPECT_TRUE(instance_of_one_family(second));
    EXPECT_FALSE(instance_of_one_family(third));
    // A parameter list of another length.
    type_node* longer = parameterized(p_, actuals({actual_type(predefined_integer), actual_type(predefined_integer)}));
    EXPECT_FALSE(instance_of_one_family(longer));
}

TEST_F(InstanceFamilies, OtherFormsAndUnrecordedInstancesAreNoFamily) {
    EXPECT_FALSE(instance_of_one_family(nullptr));
    EXPECT_FALSE(instance_of_one_family(predefined_integer));
    // An instance of an assignment that has no recorded instance.
    EXPECT_FALSE(instance_of_one_family(instance(q_, predefined_integer)));
    // Under -compat v5.2noextraparamref no instances are recorded.
    type_node* first = use(p_, predefined_integer);
    // The fixture starts every test with the options cleared.
    options.compat_effective[compat::v5_2noextraparamref / 32] |= 1u << (compat::v5_2noextraparamref % 32);
    EXPECT_FALSE(instance_of_one_family(first));
}

} // namespace
