// The field look-ups of information object classes and objects, the sets taken from the
// objects of a set, the identifier of ANY DEFINED BY and the small questions about types
// and constraint trees, on modules read by the parsers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/tests/information_objects_fixture.h"

namespace {

const char* const CLASSES =
    "C ::= CLASS { &id INTEGER UNIQUE, &Type, &obj D, &Objs D, &value &Type, &Values &Type }\n"
    "D ::= CLASS { &code INTEGER UNIQUE, &Kind }\n";

const char* const OBJECTS =
    "D ::= CLASS { &code INTEGER UNIQUE, &Kind }\n"
    "E ::= CLASS { &id INTEGER UNIQUE, &Type OPTIONAL, &obj D OPTIONAL, &opt INTEGER OPTIONAL,\n"
    "    &def INTEGER DEFAULT 5 }\n"
    "Es E ::= { { &id 1, &Type BOOLEAN, &obj { &code 7, &Kind NULL } } | { &id 2 } }\n";

const char* const SETS =
    "D ::= CLASS { &code INTEGER UNIQUE, &Kind }\n"
    "F ::= CLASS { &id INTEGER UNIQUE, &obj D OPTIONAL, &Objs D OPTIONAL, &Kind OPTIONAL }\n"
    "Fs F ::= { { &id 1, &obj { &code 1, &Kind NULL } }\n"
    "    | { &id 2, &Objs { { &code 2, &Kind NULL } | { &code 3, &Kind BOOLEAN } } } | { &id 3 } }\n"
    "Bare F ::= { { &id 4 } }\n"
    "Open F ::= { { &id 5 }, ... }\n";

// The number of a value (an INTEGER value after its references), or -1.
int64_t number_of(value_node* v) {
    for (int guard = 0; v != nullptr && v->name != nullptr && guard < 16; ++guard)
        v = v->payload[0].value;
    if (v == nullptr || v->payload[0].number == nullptr) return -1;
    return num_to_int64(v->payload[0].number, 0, 0);
}

// The members of a union element (kinds of each), as text: "0 0 1".
std::string member_kinds(const constraint_node* union_element) {
    std::string text;
    if (union_element == nullptr) return "none";
    for (const constraint_node* e = union_element->operand[0].element; e != nullptr; e = e->next)
        text += (text.empty() ? "" : " ") + std::to_string(e->kind);
    return text;
}

// --- class_field_lookup ------------------------------------------------------------------------

struct field_case {
    const char* title;
    std::vector<const char*> names;
    bool report;
    bool accept_values;
    const char* found; // the field expected, or none
    const char* ids;   // the messages expected
};

class ClassFieldLookup : public InformationObjectTest, public ::testing::WithParamInterface<field_case> {};

TEST_P(ClassFieldLookup, FindsTheFieldOrReportsWhy) {
    const field_case& c = GetParam();
    parse_module_text(CLASSES);
    forget_messages();
    field_name_cell* p = nullptr;
    field_name_cell** tail = &p;
    for (const char* n : c.names) {
        *tail = path({n});
        tail = &(*tail)->next;
    }
    component_record* field = class_field_lookup(p, fields_of("C"), c.report ? "C" : nullptr, c.accept_values);
    if (c.found == nullptr) {
        EXPECT_EQ(field, nullptr) << c.title;
    } else {
        ASSERT_NE(field, nullptr) << c.title;
        EXPECT_STREQ(field->name->text, c.found);
    }
    EXPECT_EQ(ids(), c.ids) << messages();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassFieldLookup,
    ::testing::Values(
        field_case{"value field", {"&id"}, true, true, "&id", ""},
        field_case{"value field where a type field is needed", {"&id"}, true, false, nullptr, "A0359E"},
        field_case{"type field", {"&Type"}, true, false, "&Type", ""},
        field_case{"variable-type value field", {"&value"}, true, false, "&value", ""},
        field_case{"through an object field", {"&obj", "&code"}, true, true, "&code", ""},
        field_case{"through an object set field", {"&Objs", "&Kind"}, true, true, "&Kind", ""},
        field_case{"no such field", {"&nothing"}, true, true, nullptr, "A0357E"},
        field_case{"no such field, quietly", {"&nothing"}, false, true, nullptr, ""},
        field_case{"no such field in the linked class", {"&obj", "&nothing"}, true, true, nullptr, "A0357E"},
        field_case{"a value field as a link", {"&id", "&code"}, true, true, nullptr, "A0358E"},
        field_case{"a type field as a link", {"&Type", "&code"}, true, true, nullptr, "A0358E"},
        field_case{"a variable-type field as a link", {"&value", "&code"}, true, true, nullptr, "A0358E"},
        field_case{"a link quietly", {"&id", "&code"}, false, true, nullptr, ""}),
    [](const ::testing::TestParamInfo<field_case>& info) { return "case" + std::to_string(info.index); });

TEST_F(InformationObjectTest, AFieldMissingFromALinkedClassNamesThatClass) {
    parse_module_text(CLASSES);
    forget_messages();
    EXPECT_EQ(class_field_lookup(path({"&obj", "&nothing"}), fields_of("C"), "C", true), nullptr);
    EXPECT_NE(messages().find("'&nothing' is not a field of the CLASS 'D'."), std::string::npos) << messages();
}

// --- object_field_path_lookup --------------------------------------------------------------------

TEST_F(InformationObjectTest, ObjectSettingsAreFoundAlongThePath) {
    parse_module_text(OBJECTS);
    forget_messages();
    value_node* first = object_of("Es", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(number_of(object_field_path_lookup(path({"&id"}), first, true)), 1);
    value_node* type_setting = object_field_path_lookup(path({"&Type"}), first, true);
    ASSERT_NE(type_setting, nullptr);
    EXPECT_EQ(resolve_type(type_setting->payload[0].type), predefined_boolean);
    EXPECT_EQ(number_of(object_field_path_lookup(path({"&obj", "&code"}), first, true)), 7);
    EXPECT_EQ(ids(), "");
}

TEST_F(InformationObjectTest, UnsetFieldsGiveTheirDefaultOrAnEmptyValue) {
    parse_module_text(OBJECTS);
    forget_messages();
    value_node* second = object_of("Es", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(number_of(object_field_path_lookup(path({"&def"}), second, true)), 5);
    value_node* optional = object_field_path_lookup(path({"&opt"}), second, true);
    ASSERT_NE(optional, nullptr); // not A0396E
    EXPECT_EQ(optional->payload[0].word, nullptr);
    value_node* type_setting = object_field_path_lookup(path({"&Type"}), second, true);
    ASSERT_NE(type_setting, nullptr);
    EXPECT_EQ(type_setting->payload[0].type, nullptr);
    EXPECT_EQ(ids(), "");
}

TEST_F(InformationObjectTest, MissingFieldsAndNonObjectsAreReported) {
    parse_module_text(OBJECTS);
    forget_messages();
    value_node* first = object_of("Es", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(object_field_path_lookup(path({"&nothing"}), first, true), nullptr);
    EXPECT_EQ(object_field_path_lookup(path({"&id", "&code"}), first, true), nullptr);
    EXPECT_EQ(ids(), "A0398E A0358E");

    forget_messages();
    value_node* plain = new_value(predefined_integer, nullptr);
    EXPECT_EQ(object_field_path_lookup(path({"&id"}), plain, true), nullptr);
    value_node* named = new_value(predefined_integer, intern_name("five"));
    named->payload[0].value = plain;
    EXPECT_EQ(object_field_path_lookup(path({"&id"}), named, true), nullptr);
    EXPECT_EQ(ids(), "A0397E A0395E");
    EXPECT_NE(messages().find("The value 'five', used in TypeFromObject"), std::string::npos);

    // Quietly: the same failures without messages.
    forget_messages();
    EXPECT_EQ(object_field_path_lookup(path({"&nothing"}), first, false), nullptr);
    EXPECT_EQ(object_field_path_lookup(path({"&id"}), named, false), nullptr);
    EXPECT_EQ(ids(), "");
}

TEST_F(InformationObjectTest, ANamedObjectIsNamedByTheMissingFieldMessage) {
    parse_module_text(OBJECTS);
    forget_messages();
    value_node* object = new_value(assignment("E"), intern_name("obj1"));
    object->payload[0].value = object_of("Es", 0);
    EXPECT_EQ(object_field_path_lookup(path({"&nothing"}), object, true), nullptr);
    EXPECT_EQ(ids(), "A0396E");
    EXPECT_NE(messages().find("in the object 'obj1'"), std::string::npos) << messages();
}

TEST_F(InformationObjectTest, ADeferredObjectIsAnInternalErrorOnlyAfterParsing) {
    parse_module_text(OBJECTS);
    forget_messages();
    value_node* deferred = new_value(assignment("E"), nullptr);
    deferred->flags |= VALUE_FLAG_DEFERRED;
    // While a module is being parsed the object is not known yet.
    EXPECT_EQ(object_field_path_lookup(path({"&id"}), deferred, true), nullptr);
    EXPECT_EQ(ids(), "");
    module_being_parsed = nullptr;
    value_redeferred = false;
    EXPECT_EQ(object_field_path_lookup(path({"&id"}), deferred, false), nullptr);
    EXPECT_EQ(ids(), "A0519E");
    EXPECT_FALSE(value_redeferred);
}

// --- Sets taken from the objects of a set ----------------------------------------------------

TEST_F(InformationObjectTest, ObjectSetFromObjectsCollectsWhatTheObjectsHold) {
    parse_module_text(SETS);
    forget_messages();
    // One object holds an object in &obj; one holds a set in &Objs; one holds neither.
    EXPECT_EQ(member_kinds(object_set_from_objects(assignment("Fs"), path({"&obj"}), "T")), "0");
    EXPECT_EQ(member_kinds(object_set_from_objects(assignment("Fs"), path({"&Objs"}), "T")), "1");
    // Through the links: the codes of the object and of the members of the set.
    EXPECT_EQ(member_kinds(object_set_from_objects(assignment("Fs"), path({"&obj", "&code"}), "T")), "0");
    EXPECT_EQ(member_kinds(object_set_from_objects(assignment("Fs"), path({"&Objs", "&code"}), "T")), "0 0");
    EXPECT_EQ(ids(), "");
}

TEST_F(InformationObjectTest, NothingFoundIsAnErrorUnlessTheSetIsExtensible) {
    parse_module_text(SETS);
    forget_messages();
    EXPECT_EQ(object_set_from_objects(assignment("Bare"), path({"&obj"}), "T"), nullptr);
    EXPECT_EQ(ids(), "A0407E");
    EXPECT_NE(messages().find("referenced field '&obj' inside 'Bare'"), std::string::npos) << messages();
    forget_messages();
    EXPECT_EQ(object_set_from_objects(assignment("Open"), path({"&obj"}), "T"), nullptr);
    EXPECT_EQ(object_set_from_objects(assignment("Fs"), nullptr, "T"), nullptr);
    EXPECT_EQ(ids(), "C0406E");
}

TEST_F(InformationObjectTest, ValueSetFromObjectsReportsFieldsItCannotUse) {
    parse_module_text(SETS);
    forget_messages();
    constraint_node* chain = nullptr;
    value_set_from_objects(assignment("Fs"), nullptr, path({"&id", "&code"}), &chain, "T", nullptr);
    EXPECT_EQ(ids(), "A0403E"); // once: the same message for each object is not repeated
    forget_messages();
    value_set_from_objects(assignment("Fs"), nullptr, path({"&Kind"}), &chain, "T", nullptr);
    EXPECT_EQ(chain, nullptr); // no object sets &Kind
    forget_messages();
    // A set whose element is a value of no class.
    type_node* set = new_type(FORM_VALUE_SET);
    set->payload[1].type = assignment("F");
    set->payload[0].constraint = new_constraint(CONSTRAINT_SINGLE_VALUE);
    set->payload[0].constraint->operand[0].value = new_value(predefined_integer, nullptr);
    value_set_from_objects(set, nullptr, path({"&id"}), &chain, "T", nullptr);
    EXPECT_EQ(ids(), "A0405E");
    // Values of a type field: one message for the whole set.
    forget_messages();
    value_set_from_objects(object_set_node(assignment("Fs")), nullptr, path({"&Objs", "&Kind"}), &chain, "T",
                           nullptr);
    EXPECT_EQ(ids(), "A0408E");
}

TEST_F(InformationObjectTest, ValueSetFromObjectsAppendsToTheChain) {
    parse_module_text(SETS);
    forget_messages();
    constraint_node* chain = new_constraint(CONSTRAINT_SINGLE_VALUE);
    constraint_node* first = chain;
    value_set_from_objects(assignment("Fs"), nullptr, path({"&id"}), &chain, "T", nullptr);
    ASSERT_EQ(chain, first);
    int count = 0;
    for (constraint_node* e = chain; e != nullptr; e = e->next)
        ++count;
    EXPECT_EQ(count, 4); // the one given and the three identifiers
    EXPECT_EQ(ids(), "");
}

TEST_F(InformationObjectTest, AnObjectThatNamesItselfEndsTheWalk) {
    parse_module_text(SETS);
    forget_messages();
    type_node* set = new_type(FORM_VALUE_SET);
    set->payload[1].type = assignment("F");
    constraint_node* self = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
    self->operand[0].type = set;
    set->payload[0].constraint = self;
    EXPECT_EQ(object_set_from_objects(set, path({"&obj"}), "T"), nullptr);
}

// --- Table constraint sets ---------------------------------------------------------------------

TEST_F(InformationObjectTest, ATableSetThatIsNoObjectSetIsReported) {
    parse_module_text(SETS);
    forget_messages();
    check_table_constraint_set(nullptr, predefined_integer);
    check_table_constraint_set(nullptr, assignment("Fs"));
    EXPECT_EQ(ids(), "A0574E");
    EXPECT_NE(messages().find("'Unnamed' is not an information object set"), std::string::npos);
}

// --- ANY DEFINED BY -----------------------------------------------------------------------------

TEST_F(InformationObjectTest, AnyDefinedByIdentifiers) {
    parse_module_text("Choice ::= CHOICE { n INTEGER }\nNested ::= CHOICE { c Choice }\n");
    forget_messages();
    checker.line = 3;
    type_node* any = new_type(FORM_ANY_DEFINED_BY);
    any->payload[0].name = intern_name("id");
    component_record* member = new_component();
    member->name = intern_name("a");
    check_any_defined_by_identifier(predefined_integer, any, member);
    EXPECT_EQ(any->payload[2].type, predefined_integer);
    check_any_defined_by_identifier(predefined_object_identifier, any, member);
    check_any_defined_by_identifier(predefined_relative_oid, any, member);
    EXPECT_EQ(ids(), "");
    // A CHOICE, on its first alternative: warned once per place.
    check_any_defined_by_identifier(assignment("Nested"), any, member);
    check_any_defined_by_identifier(assignment("Choice"), any, member);
    EXPECT_EQ(ids(), "A0209W");
    checker.line = 4;
    check_any_defined_by_identifier(assignment("Choice"), any, nullptr);
    EXPECT_EQ(ids(), "A0209W C0210W");
    EXPECT_THROW(check_any_defined_by_identifier(predefined_boolean, any, member), fatal_exit_jump);
    EXPECT_EQ(ids(), "A0209W C0210W A0174S");
}

// --- Small questions -----------------------------------------------------------------------------

TEST_F(InformationObjectTest, LookupDefinedTypeNamesWhatCannotBeResolved) {
    parse_module_text(SETS);
    forget_messages();
    EXPECT_EQ(lookup_defined_type(predefined_integer), predefined_integer);
    type_node* nowhere = new_type(FORM_REFERENCE);
    nowhere->payload[0].name = intern_name("Nowhere");
    nowhere->line = 0;
    EXPECT_EQ(lookup_defined_type(nowhere), nullptr);
    type_node* field = new_type(FORM_CLASS_FIELD_TYPE);
    field->payload[0].type = nowhere;
    EXPECT_EQ(lookup_defined_type(field), nullptr);
    type_node* instance = new_type(FORM_INSTANCE_OF);
    instance->payload[0].type = predefined_integer;
    EXPECT_EQ(lookup_defined_type(instance), nullptr);
    EXPECT_EQ(ids(), "A0052E A0370E A0510E");
    EXPECT_NE(messages().find("'Nowhere' is not defined."), std::string::npos);
}

TEST(InformationObjectQuestions, BuiltinFormsAreToldFromReferencesAndFields) {
    struct form_case {
        type_form form;
        bool builtin;
    };
    const form_case cases[] = {
        {FORM_BOOLEAN, true},     {FORM_CHOICE, true},          {FORM_OBJECT_IDENTIFIER, true},
        {FORM_STRING, true},      {FORM_USEFUL_TIME, true},     {FORM_TIME, true},
        {FORM_SELECTION, true},   {FORM_REFERENCE, false},      {FORM_ANY, false},
        {FORM_EXTERNAL, false},   {FORM_CLASS, false},          {FORM_OPEN_TYPE, false},
        {FORM_VALUE_SET, false},  {FORM_CLASS_FIELD_TYPE, false}, {FORM_INSTANCE_OF, false},
    };
    for (const form_case& c : cases) {
        type_node node{};
        node.form = c.form;
        type_node tagged{};
        tagged.form = FORM_TAGGED;
        tagged.payload[1].type = &node;
        type_node constrained{};
        constrained.form = FORM_CONSTRAINED;
        constrained.payload[1].type = &tagged;
        EXPECT_EQ(type_is_builtin_form(&constrained), c.builtin) << c.form;
    }
    EXPECT_TRUE(type_is_builtin_form(nullptr));
}

TEST(InformationObjectQuestions, ConstraintTreesAreSearchedThroughOperands) {
    constraint_node table{};
    table.kind = CONSTRAINT_TABLE;
    constraint_node size{};
    size.kind = CONSTRAINT_SIZE;
    size.operand[0].element = &table;
    constraint_node first{};
    first.kind = CONSTRAINT_SINGLE_VALUE;
    first.next = &size;
    constraint_node intersection{};
    intersection.kind = CONSTRAINT_INTERSECTION;
    intersection.operand[0].element = &first;
    EXPECT_TRUE(constraint_tree_has_kind(&intersection, CONSTRAINT_TABLE));
    EXPECT_TRUE(constraint_tree_has_kind(&intersection, CONSTRAINT_SINGLE_VALUE));
    EXPECT_FALSE(constraint_tree_has_kind(&intersection, CONSTRAINT_PATTERN));
    // Operands of other kinds are not searched.
    constraint_node relation{};
    relation.kind = CONSTRAINT_COMPONENT_RELATION;
    relation.operand[0].element = &table;
    EXPECT_FALSE(constraint_tree_has_kind(&relation, CONSTRAINT_TABLE));
    EXPECT_FALSE(constraint_tree_has_kind(nullptr, CONSTRAINT_TABLE));
    // Nor are the parts of extensible constraints.
    constraint_node extensible{};
    extensible.kind = CONSTRAINT_EXTENSIBLE;
    extensible.operand[1].element = &intersection;
    EXPECT_FALSE(constraint_tree_has_kind(&extensible, CONSTRAINT_TABLE));
}

TEST_F(InformationObjectTest, IdentificationFixedByOneInnerConstraint) {
    parse_module_text(
        "Fixed ::= EMBEDDED PDV (WITH COMPONENTS { ..., identification (WITH COMPONENTS { fixed PRESENT }) })\n"
        "Two ::= EMBEDDED PDV (WITH COMPONENTS { ..., identification (WITH COMPONENTS { fixed PRESENT,\n"
        "    syntax PRESENT }) })\n"
        "Plain ::= EMBEDDED PDV\n"
        "Other ::= SEQUENCE { identification CHOICE { fixed NULL } } (WITH COMPONENTS { identification\n"
        "    (WITH COMPONENTS { fixed PRESENT }) })\n");
    EXPECT_TRUE(identification_fixed_by_constraint(assignment("Fixed"))) << messages();
    EXPECT_FALSE(identification_fixed_by_constraint(assignment("Two")));
    EXPECT_FALSE(identification_fixed_by_constraint(assignment("Plain")));
    EXPECT_FALSE(identification_fixed_by_constraint(assignment("Other")));
}

// X.691 leaves the identification out only when it is constrained to the alternative fixed or
// to one value of syntaxes (or the identification to one such value).
TEST_F(InformationObjectTest, IdentificationFixedForEncodingFollowsX691) {
    parse_module_text(
        "Fixed ::= EMBEDDED PDV (WITH COMPONENTS { ..., identification (WITH COMPONENTS { ..., fixed PRESENT "
        "}) })\n"
        "Syntaxes ::= CHARACTER STRING (WITH COMPONENTS { ..., identification (WITH COMPONENTS {\n"
        "    syntaxes ({ abstract { 1 2 3 }, transfer { 2 1 1 } }) }) })\n"
        "Chosen ::= EMBEDDED PDV (WITH COMPONENTS { ..., identification (fixed : NULL) })\n"
        "Syntax ::= EMBEDDED PDV (WITH COMPONENTS { ..., identification (WITH COMPONENTS { ..., syntax ({ 1 "
        "2 3 }) }) })\n"
        "AnySyntaxes ::= EMBEDDED PDV (WITH COMPONENTS { ..., identification (WITH COMPONENTS { ..., "
        "syntaxes PRESENT\n"
        "    }) })\n"
        "FixedNotPresent ::= EMBEDDED PDV (WITH COMPONENTS { ..., identification (WITH COMPONENTS { ..., "
        "fixed ABSENT\n"
        "    }) })\n"
        "Plain ::= EMBEDDED PDV\n"
        "Other ::= SEQUENCE { identification CHOICE { fixed NULL } } (WITH COMPONENTS { identification\n"
        "    (WITH COMPONENTS { fixed PRESENT }) })\n");
    struct fixing_case {
        const char* type;
        bool fixed;
        const char* alternative; // when fixed
        bool single_value;       // when fixed
    } const cases[] = {
        {"Fixed", true, "fixed", false},        {"Syntaxes", true, "syntaxes", true},
        {"Chosen", true, nullptr, true},        {"Syntax", false, nullptr, false},
        {"AnySyntaxes", false, nullptr, false}, {"FixedNotPresent", false, nullptr, false},
        {"Plain", false, nullptr, false},       {"Other", false, nullptr, false},
    };
    for (const fixing_case& c : cases) {
        SCOPED_TRACE(c.type);
        identification_fixing fixing{};
        ASSERT_EQ(identification_fixed_for_encoding(assignment(c.type), &fixing), c.fixed) << messages();
        if (!c.fixed) continue;
        EXPECT_EQ(fixing.alternative == nullptr ? std::string("none") : std::string(fixing.alternative),
                  c.alternative == nullptr ? std::string("none") : std::string(c.alternative));
        EXPECT_EQ(fixing.single_value != nullptr, c.single_value);
        // The single value's type: the syntaxes SEQUENCE, or the identification CHOICE.
        EXPECT_EQ(fixing.value_type != nullptr, c.single_value);
    }
}

} // namespace
