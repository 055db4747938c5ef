// Tests of the type node constructors, the name of a type for messages and the visit
// helpers.
#include <string>

#include "compiler/ast/keyword_atoms.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/recovery.h"
#include "records_fixture.h"

namespace {

class TypeNodeTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        current_token.line = 42;
    }

    type_node* node(type_form form, uint16_t code = 0) {
        type_node* t = new_type(form);
        t->payload[0].code = code;
        return t;
    }
    type_node* reference(const char* name) {
        type_node* t = new_type(FORM_REFERENCE);
        t->payload[0].name = intern_name(name);
        return t;
    }
    type_node* bound(const char* name, type_node* target) {
        type_node* t = reference(name);
        t->payload[1].type = target;
        return t;
    }
};

TEST_F(TypeNodeTest, NewTypeGivesOnlyReferencesFlagsAndLine) {
    for (int form = 0; form < TYPE_FORM_COUNT; ++form) {
        SCOPED_TRACE(form);
        type_node* t = new_type(type_form(form));
        EXPECT_EQ(t->form, form);
        EXPECT_EQ(t->flags, form == FORM_REFERENCE ? TYPE_FLAG_REFERENCE | TYPE_FLAG_UNBOUND : 0u);
        EXPECT_EQ(t->line, form == FORM_REFERENCE ? 42 : 0);
        EXPECT_EQ(t->module, nullptr); // no module is being read
        EXPECT_EQ(t->info, nullptr);
        EXPECT_EQ(t->resolved, nullptr);
        EXPECT_EQ(t->visit, 0);
        EXPECT_EQ(t->flags2, 0u);
        for (const type_payload& p : t->payload)
            EXPECT_EQ(p.word, nullptr);
    }
    EXPECT_EQ(TYPE_FLAG_REFERENCE | TYPE_FLAG_UNBOUND, 3u);
}

TEST_F(TypeNodeTest, NewComponentIsUnnumberedAtTheCurrentLine) {
    component_record* c = new_component();
    EXPECT_EQ(c->index, -1);
    EXPECT_EQ(c->line, 42);
    EXPECT_EQ(c->name, nullptr);
    EXPECT_EQ(c->kind, COMPONENT_NAMED_TYPE);
    EXPECT_EQ(c->type, nullptr);
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(c->default_value, nullptr);
    EXPECT_EQ(c->version, 0);
    EXPECT_EQ(c->flags, 0u);
}

TEST_F(TypeNodeTest, NewTagCarriesClassAndNumberOnly) {
    value_node* number = new_value(nullptr, nullptr);
    tag_record* tag = new_tag(TAG_APPLICATION, number);
    EXPECT_EQ(tag->tag_class, 1);
    EXPECT_EQ(tag->number, number);
    EXPECT_EQ(tag->implicit, 0);
    EXPECT_EQ(tag->given, 0);
    EXPECT_EQ(tag->automatic, 0);
}

TEST_F(TypeNodeTest, NewTaggedTypeHoldsItsNumberAsAnInteger) {
    predefined_types_init();
    type_node* t = new_tagged_type(TAG_CONTEXT, 16383, 1);
    EXPECT_EQ(t->form, FORM_TAGGED);
    EXPECT_EQ(t->payload[1].type, nullptr); // left for the caller
    const tag_record* tag = t->payload[0].tag;
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->tag_class, TAG_CONTEXT);
    EXPECT_EQ(tag->implicit, 1);
    EXPECT_EQ(tag->given, 0);
    ASSERT_NE(tag->number, nullptr);
    EXPECT_EQ(tag->number->type, predefined_integer);
    EXPECT_STREQ(num_to_text(tag->number->payload[0].number), "16383");
    EXPECT_EQ(tag->number->line, 42);
    predefined_types_reset();
}

TEST_F(TypeNodeTest, NewBuiltinReferenceIsBoundToANewNode) {
    type_node* any = new_builtin_reference("_Any", FORM_ANY);
    EXPECT_EQ(any->form, FORM_REFERENCE);
    EXPECT_EQ(any->flags, 0u); // bound: neither "reference" nor "unbound"
    EXPECT_EQ(any->payload[0].name, intern_name("_Any"));
    ASSERT_NE(any->payload[1].type, nullptr);
    EXPECT_EQ(any->payload[1].type->form, FORM_ANY);
    EXPECT_NE(new_builtin_reference("_Any", FORM_ANY)->payload[1].type, any->payload[1].type);
}

TEST_F(TypeNodeTest, NameForMessagesPrefersTheLastReference) {
    type_node* loop = new_type(FORM_TAGGED); // a circle that passes no reference
    loop->payload[1].type = new_type(FORM_TAGGED);
    loop->payload[1].type->payload[1].type = loop;
    struct Case {
        const char* label;
        type_node* type;
        const char* expected;
    } cases[] = {
        {"named type", bound("Count", node(FORM_INTEGER)), "Count"},
        {"undefined reference", reference("Undefined"), "Undefined"},
        {"TYPE is passed over", bound("TYPE", node(FORM_INTEGER)), "INTEGER"},
        {"TYPE, unresolved", reference("TYPE"), ""},
        {"circular, no reference", loop, ""},
        {"the same letters as TYPE in another case", bound("Type", node(FORM_INTEGER)), "Type"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(type_name_for_messages(c.type), c.expected) << c.label;
}

TEST_F(TypeNodeTest, NameForMessagesGivesTheKeywordOfTheResolvedForm) {
    struct Case {
        type_form form;
        uint16_t code;
        const char* expected;
    } cases[] = {
        {FORM_BOOLEAN, 0, "BOOLEAN"},
        {FORM_INTEGER, 0, "INTEGER"},
        {FORM_BIT_STRING, 0, "BIT STRING"},
        {FORM_OCTET_STRING, 0, "OCTET STRING"},
        {FORM_NULL, 0, "NULL"},
        {FORM_SEQUENCE, 0, "SEQUENCE"},
        {FORM_SEQUENCE_OF, 0, "SEQUENCE OF"},
        {FORM_SET, 0, "SET"},
        {FORM_SET_OF, 0, "SET OF"},
        {FORM_CHOICE, 0, "CHOICE"},
        {FORM_ANY, 0, "ANY"},
        {FORM_ANY_DEFINED_BY, 0, "ANY"},
        {FORM_OBJECT_IDENTIFIER, 0, "OBJECT IDENTIFIER"},
        {FORM_STRING, 35, "OID-IRI"},
        {FORM_STRING, 36, "RELATIVE-OID-IRI"},
        {FORM_STRING, 22, "STRING"},
        {FORM_STRING, 7, "STRING"},
        {FORM_ENUMERATED, 0, "ENUMERATED"},
        {FORM_REAL, 0, "REAL"},
        {FORM_EXTERNAL, 0, "EXTERNAL"},
        {FORM_MACRO_INSTANCE, 0, "MACRO INSTANCE"},
        {FORM_USEFUL_TIME, 24, "TIME"},
        {FORM_TIME, 31, "TIME"},
        {FORM_CLASS, 0, "OBJECT CLASS"},
        {FORM_OPEN_TYPE, 0, "OPEN TYPE"},
        {FORM_TYPE_FIELD, 0, "TYPE FIELD"},
        {FORM_VALUE_SET, 0, "VALUE SET"},
        {FORM_RELATIVE_OID, 0, "RELATIVE-OID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        type_node* t = node(c.form, c.code);
        // A value set is its own resolution only when it is an object set of a class.
        if (c.form == FORM_VALUE_SET) t->payload[1].type = node(FORM_CLASS);
        EXPECT_STREQ(type_name_for_messages(t), c.expected);
        // Through a tag, which passes no reference, the same.
        type_node* tagged = new_type(FORM_TAGGED);
        tagged->payload[1].type = t;
        EXPECT_STREQ(type_name_for_messages(tagged), c.expected);
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(TypeNodeTest, NameForMessagesOfAFormWithoutKeywordIsACompilerError) {
    for (type_form form : {FORM_REFERENCE, FORM_SELECTION, FORM_TAGGED, FORM_CONSTRAINED,
                           FORM_CLASS_FIELD_TYPE, FORM_TYPE_FROM_OBJECT, FORM_PARAMETERIZED,
                           FORM_DUMMY_REFERENCE, FORM_INSTANCE_OF, FORM_ENCODING_PREFIXED}) {
        SCOPED_TRACE(form);
        printed_messages_reset(); // the same message at the same place would be a repeat
        counters = {};
        std::string before = messages();
        const char* name = nullptr;
        try {
            name = type_name_from_resolution(node(form), nullptr);
        } catch (const recovery_jump&) {
            FAIL() << "an internal inconsistency must not end the check";
        }
        EXPECT_STREQ(name, "UNKNOWN TYPE");
        EXPECT_NE(messages().find("C0216E: COMPILER ERROR #50.", before.size()), std::string::npos);
    }
}

TEST_F(TypeNodeTest, VisitOnceMarksEachNodeOncePerPass) {
    type_node* t = new_type(FORM_SEQUENCE);
    value_node* v = new_value(nullptr, nullptr);
    walk_mark = 3;
    EXPECT_EQ(type_visit_once(&t), 0);
    EXPECT_EQ(t->visit, 3);
    EXPECT_EQ(type_visit_once(&t), 1);
    EXPECT_EQ(value_visit_once(&v), 0);
    EXPECT_EQ(v->visit, 3);
    EXPECT_EQ(value_visit_once(&v), 1);
    walk_mark = 4; // the next pass visits them again
    EXPECT_EQ(type_visit_once(&t), 0);
    EXPECT_EQ(value_visit_once(&v), 0);
    EXPECT_EQ(t->visit, 4);

    type_node* no_type = nullptr;
    value_node* no_value = nullptr;
    EXPECT_EQ(type_visit_once(&no_type), 1);
    EXPECT_EQ(value_visit_once(&no_value), 1);
    EXPECT_EQ(type_visit_once(nullptr), 1);
    walk_mark = 0;
}

} // namespace
