// The generic tree walkers: every type form, constraint kind and value form reached
// once with the marks gone afterwards, the stop and replacement protocol of the
// visitor, cycles, the position and walk context that callbacks see, and the checks
// that ride on the walks (OBJECTID, removal, helper types, DLINKED-PLUS, tags).
#include <cstring>

#include <gtest/gtest.h>

#include "compiler/basic/num_value.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/basic/message_catalogue.h"
#include "walk_fixture.h"

namespace {

using WalkTypes = WalkTest;

// A type tree with every form that has children, every constraint kind with operands,
// and unnamed and defaulted components: a marking pass enters each node built exactly
// once, and nothing else; a clearing pass then takes every mark away.
TEST_F(WalkTypes, EveryFormAndConstraintKindIsEnteredOnceAndTheMarksAreCleared) {
    type_node* integer = T(FORM_INTEGER);
    value_node* one = V(integer, "one");
    one->payload[0].number = num_from_int64(1);
    integer->payload[0].named_numbers = new_record<named_number_cell>();
    integer->payload[0].named_numbers->entry = one;

    type_node* bits = T(FORM_BIT_STRING);
    value_node* bit = V(bits, "bit");
    bits->payload[0].named_numbers = new_record<named_number_cell>();
    bits->payload[0].named_numbers->entry = bit;

    type_node* enumerated = T(FORM_ENUMERATED);
    value_node* red = V(enumerated, "red");
    enumerated->payload[0].named_numbers = new_record<named_number_cell>();
    enumerated->payload[0].named_numbers->entry = red;

    type_node* tagged = T(FORM_TAGGED);
    tagged->payload[1].type = T(FORM_OCTET_STRING);
    type_node* sequence_of = T(FORM_SEQUENCE_OF);
    sequence_of->payload[0].type = T(FORM_BOOLEAN);
    type_node* set_of = T(FORM_SET_OF);
    set_of->payload[0].type = T(FORM_NULL);
    type_node* choice = T(FORM_CHOICE);
    choice->payload[0].component = components({{"g", T(FORM_REAL)}});
    type_node* set = T(FORM_SET);
    set->payload[0].component = components({{"i", T(FORM_OBJECT_IDENTIFIER)}});
    type_node* to_integer = reference("X", T(FORM_INTEGER));
    type_node* selection = T(FORM_SELECTION);
    selection->payload[0].name = intern_name("g");
    selection->payload[1].type = reference("C", choice);

    // One element of every kind that has operands, in one chain.
    type_node* base = T(FORM_INTEGER);
    auto single = [&] { return element(CONSTRAINT_SINGLE_VALUE, V(base)); };
    named_constraint* entry = new_named_constraint();
    entry->constraint = single();
    user_constraint_parameter* p3 = new_record<user_constraint_parameter>();
    p3->governor = T(FORM_INTEGER);
    p3->flag = 0;
    p3->item = V(base);
    user_constraint_parameter* p2 = new_record<user_constraint_parameter>();
    p2->governor = T(FORM_INTEGER);
    p2->flag = 1;
    p2->item = T(FORM_BOOLEAN);
    p2->next = p3;
    user_constraint_parameter* p1 = new_record<user_constraint_parameter>();
    p1->item = T(FORM_REAL);
    p1->next = p2;
    constraint_node* user = element(CONSTRAINT_USER_DEFINED);
    user->operand[2].parameters = p1;
    constraint_node* contents = element(CONSTRAINT_CONTENTS, T(FORM_SEQUENCE), V(base));
    contents->operand[2].type = T(FORM_NULL);
    constraint_node* elements = chain({
        single(),
        element(CONSTRAINT_CONTAINED_SUBTYPE, T(FORM_INTEGER)),
        element(CONSTRAINT_VALUE_RANGE, new_range_endpoint(ENDPOINT_VALUE, 0, V(base)),
                new_range_endpoint(ENDPOINT_VALUE, 1, V(base))),
        element(CONSTRAINT_SIZE, single()),
        element(CONSTRAINT_FROM, single()),
        element(CONSTRAINT_WITH_COMPONENT, single()),
        element(CONSTRAINT_WITH_COMPONENTS, entry),
        element(CONSTRAINT_ALL_EXCEPT, single()),
        element(CONSTRAINT_UNION, chain({single(), single()})),
        element(CONSTRAINT_INTERSECTION, chain({single(), single()})),
        element(CONSTRAINT_EXCEPT, single()),
        element(CONSTRAINT_PARENTHESISED, chain({single(), single()})),
        user,
        element(CONSTRAINT_TABLE, single()),
        element(CONSTRAINT_COMPONENT_RELATION, single()),
        element(CONSTRAINT_EXTENSIBLE, single(), single()),
        element(CONSTRAINT_EXCEPTION, T(FORM_INTEGER), V(base)),
        element(CONSTRAINT_TYPE, T(FORM_ANY)),
        contents,
        element(CONSTRAINT_PATTERN, V(base)),
        element(CONSTRAINT_SETTINGS),
        directives(0, 0),
    });
    type_node* with_constraints = constrained(base, elements);

    type_node* prefixed = T(FORM_ENCODING_PREFIXED);
    prefixed->payload[4].type = T(FORM_INTEGER);
    type_node* open = T(FORM_OPEN_TYPE);
    open->payload[0].type = T(FORM_BOOLEAN);
    type_node* klass = T(FORM_CLASS);
    klass->payload[0].component = components({{"&id", T(FORM_OBJECT_IDENTIFIER)}});
    type_node* value_set = T(FORM_VALUE_SET);
    value_set->payload[1].type = T(FORM_INTEGER);
    value_set->payload[0].constraint = element(CONSTRAINT_SINGLE_VALUE, V(value_set->payload[1].type));
    type_node* from_object = T(FORM_TYPE_FROM_OBJECT);
    value_node* object = V(klass);
    from_object->payload[0].value = object;
    type_node* class_field = T(FORM_CLASS_FIELD_TYPE);
    class_field->payload[0].type = T(FORM_CLASS);
    type_node* instance_of = T(FORM_INSTANCE_OF);
    instance_of->payload[0].type = T(FORM_CLASS);
    type_node* time = T(FORM_TIME);
    type_node* defaulted = T(FORM_INTEGER);

    type_node* root = T(FORM_SEQUENCE);
    root->payload[0].component = components({
        {"a", integer},
        {"b", bits},
        {"c", tagged},
        {"d", sequence_of},
        {"e", set_of},
        {"f", choice},
        {"h", set},
        {"j", enumerated},
        {"k", to_integer},
        {"l", selection},
        {"m", with_constraints},
        {"n", prefixed},
        {"o", open},
        {"p", klass},
        {"q", value_set},
        {"r", from_object},
        {"s", class_field},
        {"t", instance_of},
        {"u", time},
        {nullptr, defaulted},
    });
    component_record* last = root->payload[0].component;
    while (last->next)
        last = last->next;
    last->default_value = V(defaulted);

    // A pass that marks every node it enters, then the pass that clears the marks.
    keep_marks = true;
    type_node* slot = root;
    walk_type(&slot);
    for (type_node* t : made_types)
        EXPECT_EQ(t->visit, 1) << "type of form " << t->form;
    for (value_node* v : made_values)
        EXPECT_EQ(v->visit, 1);
    clear_marks_by_walk(&slot);
    for (const type_node* t : made_types)
        EXPECT_EQ(t->visit, 0) << "type of form " << t->form;
    for (const value_node* v : made_values)
        EXPECT_EQ(v->visit, 0);

    for (type_node* t : made_types) {
        EXPECT_TRUE(entered(t)) << "type of form " << t->form << " not entered";
        EXPECT_EQ(count_of('T', t), 1) << "after_type of form " << t->form;
    }
    for (value_node* v : made_values) {
        EXPECT_TRUE(entered(v)) << "value not entered";
        EXPECT_EQ(count_of('V', v), 1);
    }
    std::set<const type_node*> distinct_types(entered_types.begin(), entered_types.end());
    EXPECT_EQ(distinct_types.size(), entered_types.size()) << "a type was entered twice";
    EXPECT_EQ(entered_types.size(), made_types.size()) << "a type not built here was entered";
    std::set<const value_node*> distinct_values(entered_values.begin(), entered_values.end());
    EXPECT_EQ(distinct_values.size(), entered_values.size()) << "a value was entered twice";
    EXPECT_EQ(entered_values.size(), made_values.size());
    // The root is entered first and left last.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().node, root);
    EXPECT_EQ(events.back().what, 'T');
    EXPECT_EQ(events.back().node, root);
}

// Every value form with children: component values, list elements, chosen values,
// contained values with their types, named-bit lists, object identifier arcs,
// character lists with value references, types given as values, and references.
TEST_F(WalkTypes, EveryValueFormReachesItsParts) {
    type_node* integer = T(FORM_INTEGER);
    auto number = [&] { return V(integer); };

    type_node* sequence = T(FORM_SEQUENCE);
    value_node* sequence_value = V(sequence);
    value_node* a = number();
    value_node* b = number();
    sequence_value->payload[0].components =
        new_named_value(a, 0, nullptr, new_named_value(b, 0, nullptr, nullptr));

    type_node* sequence_of = T(FORM_SEQUENCE_OF);
    value_node* list_value = V(sequence_of);
    value_node* e1 = number();
    value_node* e2 = number();
    list_value->payload[0].elements = cells({e1, e2});

    type_node* choice = T(FORM_CHOICE);
    value_node* chosen = number();
    value_node* choice_value = V(choice);
    choice_value->payload[0].value = chosen;

    type_node* bits = T(FORM_BIT_STRING);
    value_node* containing_bits = V(bits);
    value_node* contained = number();
    type_node* contained_type = T(FORM_REAL);
    containing_bits->payload[2].value = contained;
    containing_bits->payload[3].type = contained_type;
    value_node* named_bits = V(bits);
    value_node* bit1 = V(bits);
    named_bits->payload[0].number32 = BIT_STRING_NAMED_BITS;
    named_bits->payload[1].elements = cells({bit1});

    type_node* octets = T(FORM_OCTET_STRING);
    value_node* containing_octets = V(octets);
    value_node* inner = number();
    type_node* inner_type = T(FORM_BOOLEAN);
    containing_octets->payload[2].value = inner;
    containing_octets->payload[3].type = inner_type;

    type_node* oid = T(FORM_OBJECT_IDENTIFIER);
    value_node* arc2 = V(oid);
    value_node* arc1 = V(oid);
    value_node* arc_number = number();
    arc2->payload[4].value = arc1; // the arcs are linked from the last to the first
    arc2->payload[2].value = arc_number;

    type_node* text = T(FORM_STRING);
    text->payload[0].code = 22;
    value_node* char_list = V(text);
    value_node* referenced_chars = V(text);
    string_value* items = new_record<string_value>();
    items->kind = STRING_VALUE_LIST;
    string_list_cell* literal = new_record<string_list_cell>();
    literal->kind = STRING_ITEM_TEXT;
    literal->item = reinterpret_cast<void*>(uintptr_t(0x41)); // a character, not a value
    string_list_cell* reference_cell = new_record<string_list_cell>();
    reference_cell->kind = STRING_ITEM_VALUE;
    reference_cell->item = referenced_chars;
    literal->next = reference_cell;
    items->first.items = literal;
    char_list->payload[0].string = items;

    type_node* type_field = T(FORM_TYPE_FIELD);
    value_node* type_value = V(type_field);
    type_node* given_type = T(FORM_NULL);
    type_value->payload[0].type = given_type;

    value_node* assigned = number();
    value_node* reference_value = V(integer, "v");
    reference_value->payload[0].value = assigned;

    value_node* roots[] = {sequence_value,    list_value, choice_value, containing_bits, named_bits,
                           containing_octets, arc2,       char_list,    type_value,      reference_value};
    for (value_node*& root : roots)
        walk_value(&root);

    for (value_node* v : made_values)
        EXPECT_TRUE(entered(v)) << "value not reached";
    for (type_node* t : {contained_type, inner_type, given_type, integer, sequence, oid, text})
        EXPECT_TRUE(entered(t)) << "type of form " << t->form << " not reached";
    for (value_node* v : made_values)
        EXPECT_EQ(v->visit, 0);
    for (type_node* t : made_types)
        EXPECT_EQ(t->visit, 0);
    EXPECT_EQ(reference_cell->item, referenced_chars);
}

// A recursive type (T ::= SEQUENCE { next T OPTIONAL, list SEQUENCE OF T }) ends the
// walk once the visitor finds its marks; every node is entered once and left once.
TEST_F(WalkTypes, CircularTreesEndWithTheMarksCleared) {
    type_node* sequence = T(FORM_SEQUENCE);
    type_node* top = reference("T", sequence);
    type_node* element_list = T(FORM_SEQUENCE_OF);
    element_list->payload[0].type = reference("T", sequence);
    sequence->payload[0].component = components({{"next", reference("T", sequence)}, {"list", element_list}});
    type_node* slot = top;
    walk_and_check_marks(&slot);
    for (type_node* t : made_types) {
        EXPECT_TRUE(entered(t));
        EXPECT_EQ(count_of('T', t), 1);
    }
    EXPECT_EQ(entered_types.size(), made_types.size());
    // Each inner reference met the sequence again: one stop per reference.
    EXPECT_EQ(count_of('t', sequence), 3);
}

TEST_F(WalkTypes, AStoppedTypeIsNotDescendedAndGetsNoAfterCall) {
    type_node* component_type = T(FORM_INTEGER);
    type_node* stopped = T(FORM_SEQUENCE);
    stopped->payload[0].component = components({{"a", component_type}});
    type_node* constrained_type =
        constrained(T(FORM_INTEGER), element(CONSTRAINT_SINGLE_VALUE, V(T(FORM_INTEGER))));
    type_node* root = T(FORM_SEQUENCE);
    root->payload[0].component = components({{"s", stopped}, {"c", constrained_type}});
    stop_at = {stopped, constrained_type};
    type_node* slot = root;
    walk_type(&slot);
    EXPECT_TRUE(entered(stopped));
    EXPECT_FALSE(entered(component_type));
    EXPECT_EQ(count_of('T', stopped), 0);
    EXPECT_EQ(count_of('T', constrained_type), 0);
    EXPECT_TRUE(entered_values.empty()) << "the constraint's value was walked";
    EXPECT_EQ(count_of('T', root), 1);
}

// A visitor that puts another node into the slot makes the walker descend into the
// replacement (as type sharing does with an equal type).
type_node* replacement_for_test = nullptr;
int replace_first_boolean(type_node** slot) {
    if ((*slot)->form == FORM_BOOLEAN && replacement_for_test != nullptr) {
        *slot = replacement_for_test;
        replacement_for_test = nullptr;
    }
    return WalkTest::on_type(slot);
}

TEST_F(WalkTypes, TheWalkerDescendsIntoTheNodeThatReplacedTheOriginal) {
    type_node* replacement = T(FORM_SEQUENCE);
    type_node* inside = T(FORM_REAL);
    replacement->payload[0].component = components({{"x", inside}});
    type_node* original = T(FORM_BOOLEAN);
    type_node* root = T(FORM_SEQUENCE_OF);
    root->payload[0].type = original;
    replacement_for_test = replacement;
    walk_visitors.on_type = replace_first_boolean;
    type_node* slot = root;
    walk_type(&slot);
    EXPECT_EQ(root->payload[0].type, replacement);
    EXPECT_TRUE(entered(inside));
    EXPECT_FALSE(entered(original));
    EXPECT_EQ(count_of('T', replacement), 1);
}

// The position callbacks see: references carry their line and name, components theirs
// ("Field #n" when unnamed, the enclosing line when theirs is 0 or 1), values theirs;
// everything is back when the walk ends.
TEST_F(WalkTypes, CallbacksSeeThePositionOfTheirNode) {
    type_node* target = T(FORM_INTEGER);
    type_node* referenced = reference("Target", target);
    referenced->line = 40;
    type_node* third = T(FORM_BOOLEAN);
    type_node* first_line = T(FORM_NULL);
    type_node* second_line = T(FORM_REAL);
    type_node* root = T(FORM_SEQUENCE);
    root->payload[0].component =
        components({{"a", referenced}, {"b", first_line}, {nullptr, third}, {"d", second_line}});
    component_record* c = root->payload[0].component;
    c->line = 12;            // a
    c->next->line = 1;       // b keeps the enclosing line
    c->next->next->line = 0; // the unnamed third keeps it as well
    c->next->next->next->line = 30;
    value_node* defaulted = V(T(FORM_BOOLEAN));
    defaulted->line = 31;
    c->next->next->next->default_value = defaulted;

    current_token.line = 7;
    current_item_name = "Root";
    type_node* slot = root;
    walk_type(&slot);
    EXPECT_EQ(current_token.line, 7);
    EXPECT_STREQ(current_item_name, "Root");

    struct expectation {
        const void* node;
        char what;
        int32_t line;
        const char* item;
    } cases[] = {
        {root, 't', 7, "Root"},    {referenced, 't', 40, "Target"}, {target, 't', 40, "Target"},
        {first_line, 't', 7, "b"}, {third, 't', 7, "Field #3"},     {second_line, 't', 30, "d"},
        {defaulted, 'v', 31, "d"}, {root, 'T', 7, "Root"},
    };
    for (const expectation& e : cases) {
        walk_event seen = event_for(e.what, e.node);
        EXPECT_EQ(seen.line, e.line) << e.item;
        EXPECT_EQ(seen.item, e.item);
    }
}

// The walk context: 1 for the element of SEQUENCE OF and for the after-call of a CLASS
// (whose fields are walked with 0); while sharing, 2 for the type of a COMPONENTS OF
// entry and 1 for its components.
TEST_F(WalkTypes, TheWalkContextFollowsElementsClassesAndComponentsOf) {
    type_node* element_type = T(FORM_BOOLEAN);
    type_node* list = T(FORM_SEQUENCE_OF);
    list->payload[0].type = element_type;
    type_node* field_type = T(FORM_INTEGER);
    type_node* klass = T(FORM_CLASS);
    klass->payload[0].component = components({{"&id", field_type}});
    type_node* included_component = T(FORM_REAL);
    type_node* included = T(FORM_SEQUENCE);
    included->payload[0].component = components({{"x", included_component}});
    type_node* root = T(FORM_SEQUENCE);
    root->payload[0].component = components({{"l", list}, {"k", klass}, {nullptr, included}});
    root->payload[0].component->next->next->kind = COMPONENT_COMPONENTS_OF;

    sharing_walk = 1;
    type_node* slot = root;
    walk_type(&slot);
    sharing_walk = 0;
    EXPECT_EQ(walk_context, WALK_CONTEXT_PLAIN);

    struct expectation {
        const void* node;
        char what;
        uint16_t context;
    } cases[] = {
        {list, 't', 0},     {element_type, 't', 1},       {list, 'T', 1},
        {klass, 't', 0},    {field_type, 't', 0},         {klass, 'T', 1},
        {included, 't', 2}, {included_component, 't', 1}, {root, 'T', 0},
    };
    for (const expectation& e : cases)
        EXPECT_EQ(event_for(e.what, e.node).context, e.context)
            << "form " << static_cast<const type_node*>(e.node)->form;

    // Without the sharing walk a COMPONENTS OF type is an ordinary component.
    events.clear();
    walk_type(&slot);
    EXPECT_EQ(event_for('t', included).context, WALK_CONTEXT_PLAIN);
}

// A deferred value (its text not parsed yet) is shown to on_value, but neither its
// type nor its parts are walked.
TEST_F(WalkTypes, ADeferredValueIsVisitedButNotDescended) {
    type_node* type = T(FORM_CHOICE);
    value_node* chosen = V(T(FORM_INTEGER));
    value_node* deferred = V(type);
    deferred->flags |= VALUE_FLAG_UNDEFINED;
    deferred->payload[0].value = chosen;
    walk_value(&deferred);
    EXPECT_TRUE(entered(deferred));
    EXPECT_EQ(count_of('V', deferred), 1);
    EXPECT_FALSE(entered(type));
    EXPECT_FALSE(entered(chosen));
}

// Named numbers, named bits and enumerations hold their number in the payload and are
// typed by the shared INTEGER, as the parsers make them: walking one does not take the
// number for a value it refers to. An entry numbered by a value reference, "a(limit)",
// leads to that reference and what it names.
TEST_F(WalkTypes, NamedNumbersAreNotFollowedAsReferences) {
    for (type_form form : {FORM_INTEGER, FORM_ENUMERATED, FORM_BIT_STRING}) {
        SCOPED_TRACE(int(form));
        entered_values.clear();
        type_node* owner = T(form);
        value_node* two = V(predefined_integer, "two");
        two->payload[0].number = num_from_int64(2);
        value_node* number = V(predefined_integer);
        number->payload[0].number = num_from_int64(7);
        value_node* limit = V(predefined_integer, "limit");
        limit->payload[0].value = number;
        value_node* three = V(predefined_integer, "three");
        three->payload[1].value = limit;
        named_number_cell* second = new_record<named_number_cell>();
        second->entry = three;
        owner->payload[0].named_numbers = new_record<named_number_cell>();
        owner->payload[0].named_numbers->entry = two;
        owner->payload[0].named_numbers->next = second;
        type_node* slot = owner;
        walk_and_check_marks(&slot);
        EXPECT_EQ(entered_values.size(), 4u);
        EXPECT_EQ(event_for('v', two).item, "two");
        EXPECT_EQ(event_for('v', three).item, "three");
        EXPECT_EQ(event_for('v', limit).item, "limit");
        EXPECT_TRUE(entered(number));
    }
}

// A value assignment typed by the shared INTEGER (an XML value assignment of <INTEGER>
// is one) keeps its module beside its value: the walk enters the value and never takes
// the module record for a value, whose marks would land in the module's fields.
TEST_F(WalkTypes, AValueAssignmentOfTheSharedIntegerIsNotANamedNumber) {
    predefined_types_init();
    ASSERT_NE(predefined_integer, nullptr);
    value_node* number = V(predefined_integer);
    number->payload[0].number = num_from_int64(5);
    value_node* assigned = V(predefined_integer, "i");
    assigned->flags |= VALUE_FLAG_ASSIGNED;
    assigned->payload[0].value = number;
    module_record* module = new_record<module_record>();
    module->name = intern_name("M");
    module->external_line = 12;
    module->syntax_kind = 1;
    assigned->payload[1].module = module;
    module_record before = *module;

    EXPECT_FALSE(is_named_number_entry(assigned));
    value_node* slot = assigned;
    walk_value(&slot);
    EXPECT_TRUE(entered(assigned));
    EXPECT_TRUE(entered(number));
    EXPECT_FALSE(entered(reinterpret_cast<const value_node*>(module)));
    EXPECT_EQ(std::memcmp(&before, module, sizeof before), 0);
    EXPECT_EQ(number->visit, 0);
    EXPECT_EQ(assigned->visit, 0);
}

TEST_F(WalkTypes, ATagPutsItsInnerTypeUnderTagSharingUnlessV41TypeSharing) {
    for (bool old_sharing : {false, true}) {
        SCOPED_TRACE(old_sharing);
        options.compat_effective[COMPAT_V4_1_TYPESHARING / 32] = 0;
        if (old_sharing) set_compat(COMPAT_V4_1_TYPESHARING);
        type_node* inner = T(FORM_INTEGER);
        inner->sharing_state = SHARING_ASSIGNED;
        type_node* tagged = T(FORM_TAGGED);
        tagged->payload[1].type = inner;
        walk_type(&tagged);
        EXPECT_EQ(inner->sharing_state, old_sharing ? SHARING_ASSIGNED : SHARING_UNDER_TAG);
    }
}

// OBJECTID with the value 1 on an OBJECT IDENTIFIER type (through references and tags)
// is reported once, however often the type is walked; on another type it is not.
TEST_F(WalkTypes, AnObjectIdDirectiveOfOneIsReportedOnce) {
    type_node* tag = T(FORM_TAGGED);
    tag->payload[1].type = T(FORM_OBJECT_IDENTIFIER);
    constraint_node* on_oid = directives(0, 0);
    on_oid->directive.objectid_arcs = 1;
    type_node* oid_type = constrained(reference("OID", tag), on_oid);
    constraint_node* on_integer = directives(0, 0);
    on_integer->directive.objectid_arcs = 1;
    type_node* integer_type = constrained(T(FORM_INTEGER), on_integer);
    // A reference cycle below the wrapper ends the search without a message.
    type_node* loop = reference("L", nullptr);
    loop->payload[1].type = reference("M", loop);
    constraint_node* on_loop = directives(0, 0);
    on_loop->directive.objectid_arcs = 1;
    type_node* loop_type = constrained(loop, on_loop);

    for (int pass = 0; pass < 2; ++pass) {
        walk_type(&oid_type);
        walk_type(&integer_type);
        walk_type(&loop_type);
    }
    std::string text = messages();
    const char* expected = "C0260E: The OBJECTID directive must have a value that is equal to 2 or greater.";
    ASSERT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(text.find(expected), text.rfind(expected)) << "reported twice";
    EXPECT_EQ(counters.error_count, 1);
    EXPECT_EQ(on_oid->directive.objectid_arcs, -1);
    EXPECT_EQ(on_integer->directive.objectid_arcs, 1);
}

// Without a type visitor the walk enters nothing (and does not run unguarded).
TEST_F(WalkTypes, AWalkWithoutTypeVisitorStopsAtOnce) {
    type_node* root = T(FORM_SEQUENCE_OF);
    root->payload[0].type = T(FORM_BOOLEAN);
    walk_visitors = {};
    walk_type(&root);
    EXPECT_TRUE(events.empty());
    type_node* empty = nullptr;
    install();
    walk_type(&empty);
    walk_type(nullptr);
    EXPECT_TRUE(events.empty());
}

} // namespace
