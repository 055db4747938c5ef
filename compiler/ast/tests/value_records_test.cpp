// Tests of the value, constraint and list record constructors.
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "records_fixture.h"

namespace {

class ValueRecordsTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        current_token.line = 17;
    }
};

TEST_F(ValueRecordsTest, NewValueHasGovernorNameAndLine) {
    type_node* integer = new_type(FORM_INTEGER);
    name_atom* name = intern_name("maxSize");
    value_node* v = new_value(integer, name);
    EXPECT_EQ(v->type, integer);
    EXPECT_EQ(v->name, name);
    EXPECT_EQ(v->line, 17);
    EXPECT_EQ(v->module, nullptr);
    EXPECT_EQ(v->next, nullptr);
    EXPECT_EQ(v->flags, 0u);
    EXPECT_EQ(v->flags2, 0u);
    EXPECT_EQ(v->check_flags, 0u);
    EXPECT_EQ(v->visit, 0);
    for (const value_payload& p : v->payload)
        EXPECT_EQ(p.word, nullptr);
    value_node* anonymous = new_value(nullptr, nullptr);
    EXPECT_EQ(anonymous->type, nullptr);
    EXPECT_EQ(anonymous->name, nullptr);
}

TEST_F(ValueRecordsTest, NamedValuesAndListCellsGoInFrontOfTheirChain) {
    component_record* component = new_component();
    value_node* a = new_value(nullptr, nullptr);
    value_node* b = new_value(nullptr, nullptr);
    named_value* second = new_named_value(b, 9, nullptr, nullptr);
    named_value* first = new_named_value(a, 8, component, second);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(first->value, a);
    EXPECT_EQ(first->line, 8);
    EXPECT_EQ(first->component, component);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(second->component, nullptr);

    list_cell* tail = new_list_cell(b, 5, nullptr);
    list_cell* head = new_list_cell(a, 4, tail);
    EXPECT_EQ(head->next, tail);
    EXPECT_EQ(head->item, a);
    EXPECT_EQ(head->line, 4);
    EXPECT_EQ(head->later_3, nullptr);
    EXPECT_EQ(head->extra, nullptr);
    EXPECT_EQ(head->flags, 0);
    EXPECT_EQ(tail->next, nullptr);
}

TEST_F(ValueRecordsTest, NewConstraintDefaultsByKind) {
    for (int kind = 0; kind < CONSTRAINT_KIND_COUNT; ++kind) {
        SCOPED_TRACE(kind);
        constraint_node* c = new_constraint(constraint_kind(kind));
        EXPECT_EQ(c->kind, kind);
        EXPECT_EQ(c->next, nullptr);
        EXPECT_EQ(c->later_3, 65535);
        EXPECT_EQ(c->flags, 0u);
        EXPECT_EQ(c->directive.numeric_value, kind == CONSTRAINT_DIRECTIVES ? -1 : 0);
        EXPECT_EQ(c->directive.objectid_arcs, 0);
        EXPECT_EQ(c->directive.codeseg, 0);
        for (const constraint_operand& op : c->operand)
            EXPECT_EQ(op.word, nullptr);
    }
}

TEST_F(ValueRecordsTest, SmallRecordsKeepWhatTheyAreGiven) {
    value_node* five = new_value(nullptr, nullptr);
    range_endpoint* lower = new_range_endpoint(ENDPOINT_VALUE, 1, five);
    EXPECT_EQ(lower->value, five);
    EXPECT_EQ(lower->kind, ENDPOINT_VALUE);
    EXPECT_EQ(lower->open, 1);
    range_endpoint* max = new_range_endpoint(ENDPOINT_UNBOUNDED, 0, nullptr);
    EXPECT_EQ(max->value, nullptr);
    EXPECT_EQ(max->kind, ENDPOINT_UNBOUNDED);
    EXPECT_EQ(max->open, 0);

    named_constraint* nc = new_named_constraint();
    EXPECT_EQ(nc->next, nullptr);
    EXPECT_EQ(nc->name, nullptr);
    EXPECT_EQ(nc->constraint, nullptr);
    EXPECT_EQ(nc->presence, PRESENCE_NONE);

    value_node* mantissa = new_value(nullptr, nullptr);
    value_node* exponent = new_value(nullptr, nullptr);
    real_value* r = new_real_value(REAL_BASE_10, mantissa, exponent);
    EXPECT_EQ(r->form, 64);
    EXPECT_EQ(r->mantissa, mantissa);
    EXPECT_EQ(r->exponent, exponent);
    EXPECT_EQ(r->text, nullptr);
}

} // namespace
