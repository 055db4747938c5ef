// Tests of the instantiation stack and its depth limit, the shared-instance table and the
// growable arrays of triples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/basic/compat_flags.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/input_stack.h"
#include "compiler/parse/instantiation_stack.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/tests/parameter_fixture.h"

namespace {

class InstancesTest : public ParameterTest {
protected:
    // A form-29 reference whose saved position is at the line.
    static type_node* reference_at(int32_t line) {
        type_node* t = new_type(FORM_PARAMETERIZED);
        t->word23.position = new_record<source_position>();
        t->word23.position->line = line;
        return t;
    }
};

TEST_F(InstancesTest, FortyNestedReferencesFitAndTheFortyFirstIsFatal) {
    std::vector<type_node*> slots(INSTANTIATION_DEPTH_LIMIT + 1);
    for (int i = 0; i < INSTANTIATION_DEPTH_LIMIT; ++i) {
        slots[i] = reference_at(100 + i);
        push_instantiation(INSTANTIATION_TYPE, reinterpret_cast<void**>(&slots[i]));
    }
    EXPECT_EQ(instantiation_depth(), 40);
    EXPECT_EQ(messages(), "");
    slots[40] = reference_at(500);
    EXPECT_THROW(push_instantiation(INSTANTIATION_TYPE, reinterpret_cast<void**>(&slots[40])),
                 fatal_exit_jump);
    std::string text = messages();
    EXPECT_NE(text.find("C0458S: ParameterizedReferences are nested more than 40 deep."), std::string::npos)
        << text;
    EXPECT_NE(text.find("139"), std::string::npos) << "reported at the deepest entry's reference: " << text;
    EXPECT_EQ(instantiation_depth(), 40) << "nothing was written beyond the limit";
    instantiation_entry* deepest = instantiation_entry_at(39);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->reference, slots[39]);
    EXPECT_EQ(instantiation_entry_at(40), nullptr);
    for (int i = 0; i < INSTANTIATION_DEPTH_LIMIT; ++i)
        pop_instantiation();
    EXPECT_EQ(instantiation_depth(), 0);
}

TEST_F(InstancesTest, AnEmptyStackAndAnUnknownKindAreFatal) {
    EXPECT_THROW(pop_instantiation(), fatal_exit_jump);
    EXPECT_NE(messages().find("C0460S"), std::string::npos);
    type_node* node = reference_at(1);
    EXPECT_THROW(push_instantiation(7, reinterpret_cast<void**>(&node)), fatal_exit_jump);
    EXPECT_NE(messages().find("C0459S"), std::string::npos);
    EXPECT_EQ(instantiation_depth(), 0);
}

class SharingTest : public ParameterTest {
protected:
    void SetUp() override {
        ParameterTest::SetUp();
        t_ = dummy("T");
        t_->used = 1;
        record_ = type_assignment("T", t_, sequence({{"a", dummy_ref(t_)}}));
        record_->line = 3;
        binding_ = bind_name(record_->name, BIND_PARAMETERIZED_TYPEREFERENCE);
        binding_->definition = record_;
        cell_.name = record_->name;
        cell_.binding = binding_;
    }

    // A use of T with the one actual type, instantiated and recorded; its slot.
    type_node** use(type_node* actual, bool marked = true) {
        type_node** slot = new_record<type_node*>();
        actual_parameter* list = actuals({actual_type(actual)});
        *slot = parameterized(record_, list);
        (*slot)->payload[0].type = copy_type(record_->right_side, list, t_);
        if (marked) (*slot)->visit = 1;
        register_instance(slot);
        return slot;
    }

    dummy_parameter* t_ = nullptr;
    parameterized_assignment* record_ = nullptr;
    name_binding* binding_ = nullptr;
    module_assignment cell_{};
};

TEST_F(SharingTest, TwoUsesWithTheSameParametersShareOnePublishedInstance) {
    type_node** first = use(predefined_integer);
    type_node** second = use(predefined_integer);
    type_node* first_instance = (*first)->payload[0].type;
    ASSERT_NE(record_->instances, nullptr);
    EXPECT_TRUE(instances_share_parameters(record_, true));

    EXPECT_TRUE(publish_shared_instance(&cell_));

    EXPECT_EQ(*first, *second) << "both uses refer to one type";
    type_node* shared = *first;
    EXPECT_EQ(shared->form, FORM_REFERENCE);
    EXPECT_EQ(shared->payload[0].name, record_->name);
    EXPECT_EQ(shared->payload[1].type, first_instance) << "the first use's instance is the shared one";
    EXPECT_TRUE(shared->flags & TYPE_FLAG_CREATED);
    EXPECT_EQ(shared->line, 3);
    EXPECT_EQ(binding_->kind, BIND_TYPEREFERENCE);
    EXPECT_EQ(binding_->definition, shared);
}

TEST_F(SharingTest, UsesWithOtherParametersKeepTheirInstances) {
    type_node** first = use(predefined_integer);
    type_node** second = use(predefined_boolean);
    type_node* first_node = *first;
    type_node* second_node = *second;
    EXPECT_FALSE(instances_share_parameters(record_, true));
    EXPECT_FALSE(publish_shared_instance(&cell_));
    EXPECT_EQ(*first, first_node);
    EXPECT_EQ(*second, second_node);
    EXPECT_EQ(binding_->kind, BIND_PARAMETERIZED_TYPEREFERENCE);
}

TEST_F(SharingTest, ParametersOfUnusedDummiesDoNotPreventSharing) {
    t_->used = 0;
    use(predefined_integer);
    use(predefined_boolean);
    EXPECT_TRUE(instances_share_parameters(record_, true));
}

TEST_F(SharingTest, SharingNeedsAUseMarkedByTheWorkingSetWhenStrict) {
    use(predefined_integer, false);
    use(predefined_integer, false);
    EXPECT_FALSE(instances_share_parameters(record_, true));
    EXPECT_TRUE(instances_share_parameters(record_, false));
}

TEST_F(SharingTest, AssignmentsThatCannotBeSharedSayNo) {
    struct row {
        const char* what;
        void (*prepare)(parameterized_assignment*);
    };
    const row rows[] = {
        {"CONSTRAINED BY in the body",
         [](parameterized_assignment* r) { r->flags |= PARAMETERIZED_HOLDS_CONSTRAINED_BY; }},
        {"a value set", [](parameterized_assignment* r) { r->right_side = new_type(FORM_VALUE_SET); }},
        {"parameterized references in the body",
         [](parameterized_assignment* r) { r->flags |= PARAMETERIZED_HOLDS_PARAMETERIZED_REFS; }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        parameterized_assignment* record = type_assignment("U", dummy("X"), sequence({}));
        r.prepare(record);
        for (int i = 0; i < 2; ++i) {
            type_node** slot = new_record<type_node*>();
            *slot = parameterized(record, actuals({actual_type(predefined_integer)}));
            (*slot)->payload[0].type = sequence({});
            (*slot)->visit = 1;
            register_instance(slot);
        }
        EXPECT_FALSE(instances_share_parameters(record, true));
    }
    EXPECT_FALSE(instances_share_parameters(type_assignment("V", dummy("X"), sequence({})), false))
        << "an assignment without recorded uses";
}

TEST_F(SharingTest, AnEntryLosesAgreementThroughParameterizedInstancesOf) {
    type_node** slot = use(predefined_integer);
    use(predefined_integer);
    type_node* constrained = wrapper(FORM_CONSTRAINED, 2, *slot);
    EXPECT_EQ(parameterized_instances_of(constrained), record_->instances);
    EXPECT_FALSE(instances_share_parameters(record_, true));
    type_node* plain = sequence({});
    EXPECT_EQ(parameterized_instances_of(plain), plain);
}

TEST_F(SharingTest, NothingIsRecordedUnderTheOldCompatibilitySetting) {
    set_compat(compat::v5_2noextraparamref);
    use(predefined_integer);
    use(predefined_integer);
    EXPECT_EQ(record_->instances, nullptr);
    EXPECT_FALSE(publish_shared_instance(&cell_));
}

TEST_F(SharingTest, FreeingTheTableForgetsTheEntries) {
    use(predefined_integer);
    ASSERT_NE(instance_table, nullptr);
    free_instance_table();
    EXPECT_EQ(instance_table, nullptr);
    EXPECT_EQ(record_->instances, nullptr);
}

TEST_F(InstancesTest, TriplesGrowAndKeepEachNameOnce) {
    triple_array array{};
    int words[40];
    for (int i = 0; i < 40; ++i)
        append_triple(&array, &words[i], nullptr, "first");
    EXPECT_EQ(array.count, 40u);
    EXPECT_GE(array.capacity, 40u);
    triple_entry* again = append_triple(&array, &words[7], nullptr, "second");
    EXPECT_EQ(array.count, 40u) << "the same two words make no new entry";
    EXPECT_EQ(again, &array.entries[7]);
    append_triple(&array, &words[7], nullptr, "first");
    std::vector<std::string> names;
    for (name_list_cell* cell = array.entries[7].names; cell != nullptr; cell = cell->next)
        names.emplace_back(cell->name);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(array.entries[i].first, &words[i]);
}

TEST_F(InstancesTest, TriplesStopAtTheirLimitBeforeTheCountWraps) {
    triple_array array{};
    array.count = TRIPLE_ARRAY_LIMIT;
    array.capacity = TRIPLE_ARRAY_LIMIT;
    int word = 0;
    EXPECT_THROW(append_triple(&array, &word, nullptr, nullptr), fatal_exit_jump);
    EXPECT_NE(messages().find("C0122S"), std::string::npos);
    EXPECT_EQ(array.count, TRIPLE_ARRAY_LIMIT);
    EXPECT_EQ(array.entries, nullptr) << "nothing was allocated";
}

} // namespace
