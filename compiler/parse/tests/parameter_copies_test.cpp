// Tests of copy_type, copy_value and copy_constraint: instances are deep copies in which
// DummyReferences are bound to the actual parameters and dummy values replaced by them,
// while references, the types without parts of their own and references to defined
// values stay shared; the template itself is never changed.
#include <gtest/gtest.h>

#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include "compiler/ast/class_syntax.h"
#include "compiler/ast/source_position.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/recovery.h"
#include "compiler/parse/tests/parameter_fixture.h"

namespace {

class CopyTest : public ParameterTest {
protected:
    static int64_t number_of(const value_node* v) { return num_to_int64(v->payload[0].number, 0, 0); }
};

TEST_F(CopyTest, ConstructedTypeIsCopiedWithItsDummiesBoundAndItsReferencesShared) {
    dummy_parameter* t = dummy("T");
    type_node* named = ref("Named");
    type_node* element_ref = dummy_ref(t);
    type_node* list = wrapper(FORM_SEQUENCE_OF, 1, element_ref);
    type_node* original =
        sequence({{"a", dummy_ref(t)}, {"b", predefined_boolean}, {"c", named}, {"d", list}});
    type_node* actual = ref("Actual");

    type_node* copy = copy_type(original, actuals({actual_type(actual)}), t);

    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->form, FORM_SEQUENCE);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(component(copy, i), nullptr);
        EXPECT_NE(component(copy, i), component(original, i))
            << "each component record is the instance's own";
        EXPECT_EQ(component(copy, i)->name, component(original, i)->name);
    }
    EXPECT_EQ(component(copy, 4), nullptr);
    type_node* a = component(copy, 0)->type;
    EXPECT_NE(a, component(original, 0)->type);
    EXPECT_EQ(a->form, FORM_DUMMY_REFERENCE);
    EXPECT_EQ(a->payload[0].type, actual)
        << "the DummyReference is bound to the actual (a reference, shared)";
    EXPECT_EQ(component(original, 0)->type->payload[0].type, nullptr) << "the template stays unbound";
    EXPECT_EQ(component(copy, 1)->type, predefined_boolean);
    EXPECT_EQ(component(copy, 2)->type, named);
    type_node* d = component(copy, 3)->type;
    ASSERT_NE(d, list);
    EXPECT_EQ(d->form, FORM_SEQUENCE_OF);
    ASSERT_NE(d->payload[0].type, element_ref);
    EXPECT_EQ(d->payload[0].type->payload[0].type, actual);
}

TEST_F(CopyTest, FormsWithoutPartsAreSharedAndTheRestCopiedWithTheirMarksCleared) {
    struct row {
        type_form form;
        bool shared;
    };
    const row rows[] = {
        {FORM_REFERENCE, true},
        {FORM_BOOLEAN, true},
        {FORM_OCTET_STRING, true},
        {FORM_NULL, true},
        {FORM_ANY, true},
        {FORM_ANY_DEFINED_BY, true},
        {FORM_OBJECT_IDENTIFIER, true},
        {FORM_STRING, true},
        {FORM_USEFUL_TIME, true},
        {FORM_REAL, true},
        {FORM_EXTERNAL, true},
        {FORM_TYPE_FIELD, true},
        {FORM_TIME, true},
        {FORM_OPEN_TYPE, true},
        {FORM_INTEGER, false},
        {FORM_BIT_STRING, false},
        {FORM_ENUMERATED, false},
        {FORM_SEQUENCE, false},
        {FORM_SET, false},
        {FORM_CHOICE, false},
        {FORM_CLASS, false},
        {FORM_SEQUENCE_OF, false},
        {FORM_SET_OF, false},
        {FORM_TAGGED, false},
        {FORM_CONSTRAINED, false},
        {FORM_SELECTION, false},
        {FORM_RELATIVE_OID, false},
        {FORM_VALUE_SET, false},
        {FORM_INSTANCE_OF, false},
        {FORM_CLASS_FIELD_TYPE, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(int(r.form));
        type_node* original = new_type(r.form);
        original->visit = 3;
        type_node* copy = copy_type(original, nullptr, nullptr);
        EXPECT_EQ(copy == original, r.shared);
        EXPECT_EQ(copy->form, r.form);
        EXPECT_EQ(copy->visit, 0);
        if (!r.shared) {
            EXPECT_EQ(original->visit, 3) << "the template keeps its mark";
        }
    }
    type_node* fixed = wrapper(FORM_OPEN_TYPE, 1, sequence({}));
    type_node* fixed_copy = copy_type(fixed, nullptr, nullptr);
    EXPECT_NE(fixed_copy, fixed) << "an open type with a fixed type is copied";
    EXPECT_NE(fixed_copy->payload[0].type, fixed->payload[0].type);
    EXPECT_EQ(copy_type(nullptr, nullptr, nullptr), nullptr);
}

TEST_F(CopyTest, EachDummyTakesTheActualAtItsPosition) {
    dummy_parameter* t = dummy("T");
    dummy_parameter* u = dummy("U");
    dummy_parameter* list = dummies({t, u});
    type_node* first = ref("First");
    type_node* second = ref("Second");
    type_node* original = sequence({{"x", dummy_ref(u)}, {"y", dummy_ref(t)}, {"z", dummy_ref(u)}});

    type_node* copy = copy_type(original, actuals({actual_type(first), actual_type(second)}), list);

    EXPECT_EQ(component(copy, 0)->type->payload[0].type, second);
    EXPECT_EQ(component(copy, 1)->type->payload[0].type, first);
    EXPECT_EQ(component(copy, 2)->type->payload[0].type, second);
}

TEST_F(CopyTest, ThePredefinedIntegerAsActualStaysThePredefinedNode) {
    dummy_parameter* t = dummy("T");
    type_node* plain = copy_type(dummy_ref(t), actuals({actual_type(predefined_integer)}), t);
    EXPECT_EQ(plain->payload[0].type, predefined_integer);

    type_node* with_numbers = new_type(FORM_INTEGER);
    named_number_cell* cell = new_record<named_number_cell>();
    cell->entry = new_value(predefined_integer, intern_name("one"));
    cell->entry->payload[0].number = num_from_int64(1);
    with_numbers->payload[0].named_numbers = cell;
    type_node* numbered = copy_type(dummy_ref(t), actuals({actual_type(with_numbers)}), t);
    type_node* bound = numbered->payload[0].type;
    ASSERT_NE(bound, nullptr);
    EXPECT_NE(bound, with_numbers) << "an INTEGER with named numbers gets a copy of its own";
    EXPECT_NE(bound, predefined_integer);
    ASSERT_NE(bound->payload[0].named_numbers, nullptr);
    value_node* entry = bound->payload[0].named_numbers->entry;
    EXPECT_NE(entry, cell->entry) << "named INTEGER values of a named-number list are copied";
    EXPECT_EQ(entry->name, cell->entry->name);
    EXPECT_NE(entry->payload[0].number, cell->entry->payload[0].number);
    EXPECT_EQ(number_of(entry), 1);
}

TEST_F(CopyTest, NamedNumbersAreSharedUnderTheOldCompatibilitySetting) {
    set_compat(compat::v5_0_0badnamesfornameditems);
    type_node* with_numbers = new_type(FORM_INTEGER);
    named_number_cell* cell = new_record<named_number_cell>();
    cell->entry = new_value(predefined_integer, intern_name("one"));
    cell->entry->payload[0].number = num_from_int64(1);
    with_numbers->payload[0].named_numbers = cell;
    type_node* copy = copy_type(with_numbers, nullptr, nullptr);
    ASSERT_NE(copy, with_numbers);
    EXPECT_NE(copy->payload[0].named_numbers, cell) << "the list is the copy's own";
    EXPECT_EQ(copy->payload[0].named_numbers->entry, cell->entry) << "its entries are shared";
}

TEST_F(CopyTest, ADummyMissingFromTheListsIsTheFatalC0415S) {
    dummy_parameter* t = dummy("T");
    dummy_parameter* u = dummy("U");
    EXPECT_THROW(copy_type(dummy_ref(u), actuals({actual_type(predefined_boolean)}), t), fatal_exit_jump);
    EXPECT_EQ(occurrences("C0415S"), 1);
    // The dummy is in the list, but the reference has fewer actual parameters than dummies
    // (the message ring forgets the first report, so that the same text prints again).
    printed_messages_reset();
    EXPECT_THROW(copy_type(dummy_ref(u), actuals({actual_type(predefined_boolean)}), dummies({t, u})),
                 fatal_exit_jump);
    EXPECT_EQ(occurrences("C0415S"), 2);
}

TEST_F(CopyTest, AParameterizedReferenceInsideGetsACopyOfItsActualParameters) {
    dummy_parameter* t = dummy("T");
    parameterized_assignment* inner = type_assignment("Inner", dummy("X"), sequence({}));
    actual_parameter* inner_actuals = actuals({actual_type(dummy_ref(t)), actual_value(number(4))});
    type_node* reference = parameterized(inner, inner_actuals);
    type_node* original = sequence({{"p", reference}});
    type_node* actual = ref("Actual");

    type_node* copy = copy_type(original, actuals({actual_type(actual)}), t);

    type_node* p = component(copy, 0)->type;
    ASSERT_NE(p, reference);
    EXPECT_EQ(p->form, FORM_PARAMETERIZED);
    EXPECT_EQ(p->payload[0].type, nullptr) << "the copy has no instance yet";
    EXPECT_EQ(p->payload[1].assignment, inner);
    auto* cells = static_cast<actual_parameter*>(p->payload[2].word);
    ASSERT_NE(cells, nullptr);
    EXPECT_NE(cells, inner_actuals);
    EXPECT_EQ(cells->kind, ACTUAL_TYPE);
    EXPECT_EQ(cells->type->payload[0].type, actual);
    ASSERT_NE(cells->next, nullptr);
    EXPECT_EQ(cells->next->kind, ACTUAL_VALUE);
    EXPECT_NE(cells->next->value, inner_actuals->next->value);
    EXPECT_EQ(number_of(cells->next->value), 4);
    EXPECT_EQ(cells->next->next, nullptr);
    EXPECT_EQ(inner_actuals->type->payload[0].type, nullptr) << "the template's cells stay as they were";
}

TEST_F(CopyTest, ATagNumberGivenByADummyValueIsCopiedWithTheActual) {
    dummy_parameter* n = dummy("n", predefined_integer);
    type_node* tagged = new_tagged_type(TAG_CONTEXT, 0, 0);
    tag_record* tag = tagged->payload[0].tag;
    tag->number = dummy_value(n, predefined_integer);
    tagged->payload[1].type = predefined_boolean;

    type_node* copy = copy_type(tagged, actuals({actual_value(number(7))}), n);

    ASSERT_NE(copy->payload[0].tag, tag);
    EXPECT_EQ(copy->payload[0].tag->tag_class, TAG_CONTEXT);
    EXPECT_EQ(number_of(copy->payload[0].tag->number), 7);
    EXPECT_EQ(copy->payload[1].type, predefined_boolean);

    type_node* plain = new_tagged_type(TAG_APPLICATION, 3, 1);
    plain->payload[1].type = predefined_boolean;
    EXPECT_EQ(copy_type(plain, nullptr, nullptr)->payload[0].tag, plain->payload[0].tag)
        << "a tag without parameters is shared";
}

TEST_F(CopyTest, ValuesAreCopiedWithDummyValuesReplacedAndDefinedValuesShared) {
    dummy_parameter* n = dummy("n", predefined_integer);
    value_node* five = number(5);
    value_node* copied =
        copy_value(dummy_value(n, predefined_integer), actuals({actual_value(five)}), n, nullptr);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, five) << "the actual value is copied in turn";
    EXPECT_EQ(number_of(copied), 5);

    value_node* limit = defined("limit", number(9));
    EXPECT_EQ(copy_value(limit, nullptr, nullptr, nullptr), limit)
        << "a reference to a defined value is shared";

    value_node* inner = number(3);
    value_node* generated = defined("(ValueFromObject)", inner);
    value_node* stepped = copy_value(generated, nullptr, nullptr, nullptr);
    EXPECT_NE(stepped, generated);
    EXPECT_NE(stepped, inner);
    EXPECT_EQ(number_of(stepped), 3) << "a generated name is stepped through to its payload";
}

TEST_F(CopyTest, SequenceValuesFollowTheNewTypeComponentByComponent) {
    dummy_parameter* t = dummy("T");
    type_node* original_type = sequence({{"a", dummy_ref(t)}, {"b", predefined_boolean}});
    value_node* a = number(1);
    value_node* b = new_value(predefined_boolean, nullptr);
    b->payload[0].boolean = 1;
    value_node* value = new_value(original_type, nullptr);
    value->payload[0].components = new_named_value(
        a, 1, component(original_type, 0), new_named_value(b, 1, component(original_type, 1), nullptr));
    actual_parameter* list = actuals({actual_type(predefined_integer)});

    type_node* new_type_copy = copy_type(original_type, list, t);
    value_node* copy = copy_value(value, list, t, new_type_copy);

    ASSERT_NE(copy, value);
    EXPECT_EQ(copy->type, new_type_copy);
    named_value* first = copy->payload[0].components;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    EXPECT_NE(first, value->payload[0].components);
    EXPECT_EQ(first->component, component(new_type_copy, 0));
    EXPECT_EQ(first->next->component, component(new_type_copy, 1));
    EXPECT_NE(first->value, a);
    EXPECT_EQ(number_of(first->value), 1);
    EXPECT_EQ(first->value->type, component(new_type_copy, 0)->type)
        << "each value takes its component's type";
    EXPECT_EQ(first->next->value->payload[0].boolean, 1);
    EXPECT_EQ(value->payload[0].components->component, component(original_type, 0))
        << "the template value is kept";
}

TEST_F(CopyTest, ParameterizedValueReferencesGetCopiesOfTheirActuals) {
    dummy_parameter* n = dummy("n", predefined_integer);
    parameterized_assignment* target =
        new_parameterized_assignment(BIND_PARAMETERIZED_VALUEREFERENCE, intern_name("f"), nullptr);
    value_node* reference = new_value(predefined_integer, intern_name("f"));
    auto* record = new_record<parameterized_value_reference>();
    record->kind = VALUE_REFERENCE_PARAMETERIZED;
    record->assignment = target;
    record->actuals = actuals({actual_value(dummy_value(n, predefined_integer))});
    reference->payload[3].word = record;

    value_node* copy = copy_value(reference, actuals({actual_value(number(8))}), n, nullptr);

    ASSERT_NE(copy, reference);
    parameterized_value_reference* copied = parameterized_reference_of(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, record);
    EXPECT_EQ(copied->assignment, target);
    ASSERT_NE(copied->actuals, nullptr);
    EXPECT_NE(copied->actuals, record->actuals);
    EXPECT_EQ(number_of(copied->actuals->value), 8);
    EXPECT_EQ(copy->payload[0].value, nullptr) << "the copy waits for its own instance";
}

TEST_F(CopyTest, ConstraintListsAreCopiedElementByElement) {
    dummy_parameter* n = dummy("n", predefined_integer);
    dummy_parameter* t = dummy("T");
    dummy_parameter* list = dummies({n, t});
    type_node* actual = ref("Actual");
    actual_parameter* values = actuals({actual_value(number(6)), actual_type(actual)});

    constraint_node* single = element(CONSTRAINT_SINGLE_VALUE, dummy_value(n, predefined_integer));
    constraint_node* contained = element(CONSTRAINT_CONTAINED_SUBTYPE, dummy_ref(t));
    constraint_node* union_element = element(CONSTRAINT_UNION, single);
    single->next = contained;
    constraint_node* size = element(CONSTRAINT_SIZE, element(CONSTRAINT_SINGLE_VALUE, number(2)));
    union_element->next = size;
    named_constraint* entry = new_named_constraint();
    entry->name = intern_name("a");
    entry->constraint = element(CONSTRAINT_SINGLE_VALUE, dummy_value(n, predefined_integer));
    constraint_node* with = element(CONSTRAINT_WITH_COMPONENTS, entry);
    size->next = with;
    user_constraint_parameter* p = new_record<user_constraint_parameter>();
    p->governor = predefined_integer;
    p->item = dummy_value(n, predefined_integer);
    constraint_node* user = new_constraint(CONSTRAINT_USER_DEFINED);
    user->operand[2].parameters = p;
    with->next = user;
    constraint_node* contents = element(CONSTRAINT_CONTENTS, dummy_ref(t));
    user->next = contents;

    constraint_node* copy = copy_constraint(union_element, values, list, predefined_integer);

    const constraint_kind kinds[] = {CONSTRAINT_UNION, CONSTRAINT_SIZE, CONSTRAINT_WITH_COMPONENTS,
                                     CONSTRAINT_USER_DEFINED, CONSTRAINT_CONTENTS};
    constraint_node* at = copy;
    constraint_node* original = union_element;
    for (constraint_kind kind : kinds) {
        SCOPED_TRACE(int(kind));
        ASSERT_NE(at, nullptr);
        EXPECT_NE(at, original);
        EXPECT_EQ(at->kind, kind);
        at = at->next;
        original = original->next;
    }
    EXPECT_EQ(at, nullptr);
    constraint_node* inner = copy->operand[0].element;
    ASSERT_NE(inner, single);
    EXPECT_EQ(number_of(inner->operand[0].value), 6);
    ASSERT_NE(inner->next, nullptr);
    EXPECT_EQ(inner->next->operand[0].type->payload[0].type, actual);
    EXPECT_EQ(number_of(copy->next->operand[0].element->operand[0].value), 2);
    named_constraint* entry_copy = copy->next->next->operand[0].named;
    ASSERT_NE(entry_copy, entry);
    EXPECT_EQ(entry_copy->name, entry->name);
    EXPECT_EQ(number_of(entry_copy->constraint->operand[0].value), 6);
    user_constraint_parameter* p_copy = copy->next->next->next->operand[2].parameters;
    ASSERT_NE(p_copy, p);
    EXPECT_EQ(number_of(static_cast<value_node*>(p_copy->item)), 6);
    EXPECT_EQ(copy->next->next->next->next->operand[0].type->payload[0].type, actual);
    EXPECT_EQ(dummy_of_value(single->operand[0].value), n) << "the template's elements are unchanged";
}

TEST_F(CopyTest, AnUnnamedSequenceValueOfASingleValueTakesTheConstrainedType) {
    type_node* structure = sequence({{"a", predefined_boolean}});
    value_node* value = new_value(structure, nullptr);
    type_node* constrained = wrapper(FORM_CONSTRAINED, 2, structure);
    constraint_node* copy =
        copy_constraint(element(CONSTRAINT_SINGLE_VALUE, value), nullptr, nullptr, constrained);
    ASSERT_NE(copy->operand[0].value, value);
    EXPECT_EQ(copy->operand[0].value->type, constrained);
}

TEST_F(CopyTest, RangeBoundsFromDefinedValuesGetFreshCopiesUnlessTypesAreShared) {
    dummy_parameter* n = dummy("n", predefined_integer);
    value_node* ten = number(10);
    value_node* limit = defined("limit", ten);
    constraint_node* range = new_constraint(CONSTRAINT_VALUE_RANGE);
    range->operand[0].endpoint = new_range_endpoint(ENDPOINT_VALUE, 0, number(0));
    range->operand[1].endpoint = new_range_endpoint(ENDPOINT_VALUE, 0, dummy_value(n, predefined_integer));

    constraint_node* copy = copy_constraint(range, actuals({actual_value(limit)}), n, predefined_integer);

    range_endpoint* upper = copy->operand[1].endpoint;
    ASSERT_NE(upper, range->operand[1].endpoint);
    ASSERT_NE(upper->value, nullptr);
    EXPECT_NE(upper->value, limit) << "the bound's own copy of the defined value";
    EXPECT_EQ(upper->value->name, limit->name);
    ASSERT_NE(upper->value->payload[0].value, nullptr);
    EXPECT_NE(upper->value->payload[0].value, ten);
    EXPECT_EQ(number_of(upper->value->payload[0].value), 10);
    EXPECT_EQ(limit->payload[0].value, ten) << "the defined value itself is untouched";
    ASSERT_NE(copy->operand[0].endpoint, range->operand[0].endpoint);
    EXPECT_EQ(number_of(copy->operand[0].endpoint->value), 0);

    set_compat(compat::v5_3typesharing);
    constraint_node* shared = copy_constraint(range, actuals({actual_value(limit)}), n, predefined_integer);
    EXPECT_EQ(shared->operand[1].endpoint->value, limit);
}

TEST_F(CopyTest, ATableConstraintOnInstanceOfIsTheOneCopiedWithTheAssociatedSequence) {
    constraint_node* table = element(CONSTRAINT_TABLE, element(CONSTRAINT_CONTAINED_SUBTYPE, ref("Objects")));
    type_node* field = wrapper(FORM_CONSTRAINED, 2, ref("Field"));
    field->payload[0].constraint = table;
    type_node* associated = sequence({{"type-id", field}});
    type_node* instance_of = new_type(FORM_INSTANCE_OF);
    instance_of->payload[0].type = ref("CLASS-NAME");
    instance_of->payload[1].type = associated;
    type_node* constrained = wrapper(FORM_CONSTRAINED, 2, instance_of);
    constrained->payload[0].constraint = table;

    type_node* copy = copy_type(constrained, nullptr, nullptr);

    type_node* associated_copy = copy->payload[1].type->payload[1].type;
    ASSERT_NE(associated_copy, associated);
    constraint_node* inner = component(associated_copy, 0)->type->payload[0].constraint;
    ASSERT_NE(inner, table);
    EXPECT_EQ(copy->payload[0].constraint, inner) << "one copy of the element serves both";
}

TEST_F(CopyTest, ATypeThatContainsItselfIsCopiedOnceAndTheCycleShared) {
    type_node* loop = sequence({{"self", nullptr}});
    component(loop, 0)->type = loop;
    type_node* copy = copy_type(loop, nullptr, nullptr);
    ASSERT_NE(copy, loop);
    EXPECT_EQ(component(copy, 0)->type, loop);
}

TEST_F(CopyTest, ComponentDefaultsAreCopiedAndTakeTheComponentType) {
    dummy_parameter* t = dummy("T");
    dummy_parameter* d = dummy("d", predefined_integer);
    type_node* original = sequence({{"a", dummy_ref(t)}, {"b", predefined_integer}});
    value_node* by_dummy = dummy_value(d, predefined_integer);
    component(original, 1)->default_value = by_dummy;
    type_node* placeholder_type = component(original, 0)->type;
    value_node* named_default = new_value(placeholder_type, intern_name("v"));
    component(original, 0)->default_value = named_default;
    type_node* actual = ref("Actual");

    type_node* copy =
        copy_type(original, actuals({actual_type(actual), actual_value(number(12))}), dummies({t, d}));

    value_node* b_default = component(copy, 1)->default_value;
    ASSERT_NE(b_default, nullptr);
    EXPECT_EQ(number_of(b_default), 12);
    value_node* a_default = component(copy, 0)->default_value;
    ASSERT_NE(a_default, nullptr);
    EXPECT_NE(a_default, named_default) << "the template's value keeps its own type";
    EXPECT_EQ(a_default->name, named_default->name);
    EXPECT_EQ(a_default->type, component(copy, 0)->type);
    EXPECT_EQ(named_default->type, placeholder_type);
}

// A record placed at the very end of a readable page, with a page that cannot be read
// right after it: a copy that reads one byte past the record's own size faults at once.
template <typename T>
class record_before_guard_page {
public:
    record_before_guard_page() {
        page_ = size_t(sysconf(_SC_PAGESIZE));
        void* area = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED) return;
        area_ = static_cast<char*>(area);
        if (mprotect(area_ + page_, page_, PROT_NONE) != 0) return;
        record_ = new (area_ + page_ - sizeof(T)) T{};
    }
    ~record_before_guard_page() {
        if (area_ != nullptr) munmap(area_, 2 * page_);
    }
    record_before_guard_page(const record_before_guard_page&) = delete;
    record_before_guard_page& operator=(const record_before_guard_page&) = delete;
    T* get() const { return record_; }

private:
    size_t page_ = 0;
    char* area_ = nullptr;
    T* record_ = nullptr;
};

// The reference record of a ValueFromObject (object, field path, position) is copied by
// its own size with the object replaced by the actual's copy: nothing past the record is
// read, and the field path and position stay those of the template.
TEST_F(CopyTest, AValueFromObjectRecordIsCopiedByItsOwnSize) {
    dummy_parameter* b = dummy("b", ref("B"));
    record_before_guard_page<value_reference_record> guarded;
    value_reference_record* original = guarded.get();
    ASSERT_NE(original, nullptr) << "no guard page could be set up";
    original->kind = VALUE_REFERENCE_FROM_OBJECT;
    original->object = dummy_value(b, ref("B"));
    field_name_cell* path = new_record<field_name_cell>();
    original->field_path = path;
    source_position* position = new_record<source_position>();
    original->position = position;
    value_node* reference = new_value(predefined_integer, intern_name("(ValueFromObject)"));
    reference->payload[3].reference = original;
    value_node* object = new_value(ref("B"), nullptr);

    value_node* copy = copy_value(reference, actuals({actual_value(object)}), b, nullptr);

    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, reference);
    value_reference_record* copied = copy->payload[3].reference;
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied->kind, VALUE_REFERENCE_FROM_OBJECT);
    EXPECT_EQ(copied->field_path, path);
    EXPECT_EQ(copied->position, position);
    ASSERT_NE(copied->object, nullptr);
    EXPECT_NE(copied->object, object) << "the actual object is copied in turn";
    EXPECT_EQ(copied->object->type, object->type);
    EXPECT_EQ(original->object->payload[3].reference->kind, VALUE_REFERENCE_DUMMY) << "the template is kept";
}

} // namespace
