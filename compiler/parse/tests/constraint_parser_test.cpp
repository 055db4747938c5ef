// Tests of the constraint parser: constraint texts read after a type and compared, as
// element trees, with the structure that the ASN.1 denotes (written by hand); the
// messages of misplaced or malformed constraints; the path steps of value-set members;
// inner-type constraints on hand-made SEQUENCE, SET, CHOICE and SEQUENCE OF types; the
// FUNCNAME directive of CONSTRAINED BY; and the open-type test.
#include <string>
#include <vector>

#include "compiler/parse/constraint_parser.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_records.h"
#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/time_settings.h"
#include "compiler/basic/compat_flags.h"
#include "constraint_parser_fixture.h"
#include "constraint_tree_text.h"

namespace {

struct tree_case {
    const char* text; // the constraint, "(" to ")"
    const char* tree; // chain_text of the result
    std::vector<std::string> messages;
};

class ConstraintTreeTest : public ConstraintParserTest {
protected:
    // Reads the constraint (general, as after a type) for the type.
    std::string read(const std::string& text, type_node* type, bool general = true) {
        open(text);
        return chain_text(parse_constraint(type, general, false));
    }

    void check_cases(const tree_case* begin, const tree_case* end, type_node* (*type)()) {
        for (const tree_case* c = begin; c != end; ++c) {
            SCOPED_TRACE(c->text);
            TearDown();
            SetUp();
            EXPECT_EQ(read(c->text, type()), c->tree);
            EXPECT_EQ(message_ids(), c->messages) << messages();
            // Without an error the whole text, closing parenthesis included, is read.
            if (c->messages.empty()) {
                EXPECT_EQ(current_token.code, TK_EOF);
            }
        }
    }

    // The module M and the assignment T on the definition path.
    static void enter_assignment(bool value_set) {
        path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_MODULE, intern_name("M"), 0);
        path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("T"), 0);
        path_last_step(current_path)->value_set_assignment = value_set;
    }
};

type_node* integer() {
    return predefined_integer;
}

component_record* component(const char* name, type_node* type, component_record* next = nullptr) {
    component_record* c = new_component();
    c->name = intern_name(name);
    c->type = type;
    c->next = next;
    return c;
}

// A SEQUENCE, SET or CHOICE {a INTEGER, b INTEGER, c INTEGER}.
type_node* structure(type_form form) {
    type_node* t = new_type(form);
    t->payload[0].component = component(
        "a", predefined_integer, component("b", predefined_integer, component("c", predefined_integer)));
    return t;
}
type_node* sequence_type() {
    return structure(FORM_SEQUENCE);
}
type_node* set_type() {
    return structure(FORM_SET);
}
type_node* choice_type() {
    return structure(FORM_CHOICE);
}

// INTEGER constraints: values, ranges, set arithmetic, extensibility, exceptions.
const tree_case integer_cases[] = {
    {"(5)", "value(5)", {}},
    {"(1..10)", "range(1..10)", {}},
    {"(MIN..0)", "range(MIN..0)", {}},
    {"(0..MAX)", "range(0..MAX)", {}},
    {"(1<..<10)", "range(1<..<10)", {}},
    {"(MIN<..MAX)", "range(MIN<..MAX)", {}},
    {"(1 | 2 | 3)", "union(value(1) value(2) value(3))", {}},
    {"(1 UNION 2)", "union(value(1) value(2))", {}},
    // A union of a range and a value, extensible, with 30 an addition.
    {"(1..10 | 20, ..., 30)", "ext(union(range(1..10) value(20)); value(30))", {}},
    {"(...)", "ext(-; -)", {}},
    {"(1, ...)", "ext(value(1); -)", {}},
    {"(..., 5)", "ext(-; value(5))", {}},
    {"(1..10 ^ 5..20)", "inter(range(1..10) range(5..20))", {}},
    {"(1..10 INTERSECTION 5..20 | 30)", "union(inter(range(1..10) range(5..20)) value(30))", {}},
    {"(1..10 EXCEPT 5)", "range(1..10) except(value(5))", {}},
    {"(1..10 EXCEPT 5 | 7)", "union(range(1..10) except(value(5)) value(7))", {}},
    {"(ALL EXCEPT 5)", "all-except(value(5))", {}},
    // A parenthesised plain element stays itself; a set inside parentheses is wrapped.
    {"((1..5) | 7)", "union(range(1..5) value(7))", {}},
    {"((1 | 2) ^ 3)", "inter(paren(union(value(1) value(2))) value(3))", {}},
    {"((1..9 EXCEPT 4))", "paren(range(1..9) except(value(4)))", {}},
    // The exception specification is allowed after an extensible constraint; on other
    // elements it is reported (A0452E) and still recorded.
    {"(1..10, ... ! 5)", "ext(range(1..10); -) exception(-:5)", {}},
    {"(1..10 ! 5)", "range(1..10) exception(-:5)", {"A0452E"}},
    {"(1..10 EXCEPT 3 ! -1)", "range(1..10) except(value(3)) exception(-:-1)", {"A0452E"}},
    // An exception specification alone.
    {"(!5)", "exception(-:5)", {"A0439E"}},
    // Nothing where a constraint belongs.
    {"()", "-", {"A0439E"}},
    // SIZE reads an INTEGER constraint.
    {"(SIZE(1..4))", "size(range(1..4))", {}},
    {"(SIZE(4) | SIZE(8..16, ...))", "union(size(value(4)) size(ext(range(8..16); -)))", {}},
    // A user-defined constraint, with an exception specification of its own.
    {"(CONSTRAINED BY {})", "user(-)", {}},
    {"(CONSTRAINED BY {} ! 7)", "user(-) exception(-:7)", {}},
    // A directive comment where a value belongs.
    {"(--<POINTER>--)", "-", {"C0133E"}},
    // A missing extension marker is assumed.
    {"(1, 2)", "ext(value(1); -)", {"A0226E", "A0120E"}},
};

TEST_F(ConstraintTreeTest, IntegerConstraintsBuildTheirElementTrees) {
    check_cases(std::begin(integer_cases), std::end(integer_cases), integer);
}

TEST_F(ConstraintTreeTest, AUserDefinedConstraintCarriesACopyOfItsOperands) {
    constraint_node* element;
    open("(CONSTRAINED BY {})");
    element = parse_constraint(predefined_integer, true, false);
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->kind, CONSTRAINT_USER_DEFINED);
    EXPECT_EQ(element->operand[3].number, -1);
    EXPECT_TRUE(element->flags & CONSTRAINT_FLAG_MULTIPLE_USER_FUNCTIONS);
    const constraint_node* copy = element->operand[1].element;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind, CONSTRAINT_USER_DEFINED);
    EXPECT_EQ(copy->operand[3].number, -1);
    EXPECT_EQ(user_constraints_mark, 1);

    // The compatibility flag multipleuserfunctions clears the multiple-functions byte.
    TearDown();
    SetUp();
    options.compat_effective[compat::multipleuserfunctions / 32] |= 1u
                                                                    << (compat::multipleuserfunctions % 32);
    open("(CONSTRAINED BY {})");
    element = parse_constraint(predefined_integer, true, false);
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->flags & CONSTRAINT_FLAG_MULTIPLE_USER_FUNCTIONS);
}

TEST_F(ConstraintTreeTest, TheFunctionNameOfConstrainedByComesFromItsFuncnameDirective) {
    enter_assignment(false);
    open("(CONSTRAINED BY { --<FUNCNAME \"check_it\">-- })");
    constraint_node* element = parse_constraint(predefined_integer, true, false);
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->operand[0].text, "check_it");
    EXPECT_STREQ(element->operand[1].element->operand[0].text, "check_it");
    EXPECT_TRUE(message_ids().empty()) << messages();

    // An empty name is ignored with C0513W.
    TearDown();
    SetUp();
    open("(CONSTRAINED BY { --<FUNCNAME \"\">-- })");
    element = parse_constraint(predefined_integer, true, false);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->operand[0].text, nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0513W"});
    EXPECT_NE(messages().find("An empty string specified as a function name is ignored."), std::string::npos);
}

TEST_F(ConstraintTreeTest, AFuncnameDirectiveAimedAtTheTypeNamesTheUserFunction) {
    enter_assignment(false);
    directive_record* record = new_directive();
    set_directive(record, DIRECTIVE_VENDOR, kw_FUNCNAME, path_copy(current_path), nullptr);
    record->value.text = "from_directive";
    file_directive(record);
    open("(CONSTRAINED BY {})");
    constraint_node* element = parse_constraint(predefined_integer, true, false);
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->operand[0].text, "from_directive");
    EXPECT_EQ(record->state, DIRECTIVE_APPLIED);
}

TEST_F(ConstraintTreeTest, GeneralConstraintsAndExceptionsWhereOnlySubtypeConstraintsBelong) {
    // FROM reads a constraint without general constraints and exceptions.
    EXPECT_EQ(read("(FROM (CONSTRAINED BY {}))", predefined_integer), "from(-)");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0337E"}) << messages();
    TearDown();
    SetUp();
    EXPECT_EQ(read("(FROM (!5))", predefined_integer), "from(exception(-:5))");
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0439E", "A0438E"})) << messages();
    TearDown();
    SetUp();
    EXPECT_EQ(read("(5 ! 3)", predefined_integer, false), "value(5)");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0120E"}) << messages();
    EXPECT_NE(messages().find("expecting ')' but found"), std::string::npos) << messages();
}

TEST_F(ConstraintTreeTest, The1990SyntaxKnowsOnlyUnions) {
    give_syntax_option(false);
    EXPECT_EQ(read("(1 | 2..3)", predefined_integer), "union(value(1) range(2..3))");
    EXPECT_TRUE(message_ids().empty()) << messages();
    const char* later_only[] = {"(1 ^ 2)", "(1 EXCEPT 2)", "(1, ...)"};
    for (const char* text : later_only) {
        SCOPED_TRACE(text);
        TearDown();
        SetUp();
        give_syntax_option(false);
        open(text);
        constraint_node* result = parse_constraint(predefined_integer, true, false);
        EXPECT_EQ(chain_text(result), "value(1)");
        ASSERT_FALSE(message_ids().empty());
        EXPECT_EQ(message_ids()[0], "A0120E") << messages();
    }
}

TEST_F(ConstraintTreeTest, ValueSetMembersAreAddressedByTheirNumbers) {
    // The PATTERN message names the definition path: each member of the value set has
    // its own number step.
    enter_assignment(true);
    open("{PATTERN 1 | PATTERN 2 | PATTERN 3}");
    constraint_node* result = parse_value_set(predefined_integer);
    EXPECT_EQ(chain_text(result), "union(pattern(1) pattern(2) pattern(3))");
    std::string text = messages();
    EXPECT_NE(text.find("applied to the type 'T.1'"), std::string::npos) << text;
    EXPECT_NE(text.find("applied to the type 'T.2'"), std::string::npos) << text;
    EXPECT_NE(text.find("applied to the type 'T.3'"), std::string::npos) << text;
    // The path is back at the assignment.
    EXPECT_EQ(current_path->first, path_last_step(current_path));
    EXPECT_EQ(path_last_step(current_path)->name, intern_name("T"));
}

TEST_F(ConstraintTreeTest, NestedConstraintsKeepTheOuterMemberCount) {
    enter_assignment(true);
    open("{SIZE (1 | 2) | PATTERN 9}");
    constraint_node* result = parse_value_set(predefined_integer);
    EXPECT_EQ(chain_text(result), "union(size(union(value(1) value(2))) pattern(9))");
    EXPECT_NE(messages().find("applied to the type 'T.2'"), std::string::npos) << messages();
}

TEST_F(ConstraintTreeTest, TimeRangesWrittenAsNumbersHaveIntegerBounds) {
    type_node* time = make_time_type(14);
    open("(1..5)");
    constraint_node* result = parse_constraint(time, true, false);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(chain_text(result), "range(1..5)");
    EXPECT_TRUE(result->flags & CONSTRAINT_FLAG_INTEGER_BOUNDS);
    EXPECT_EQ(result->operand[0].endpoint->value->type, predefined_integer);
    EXPECT_EQ(result->operand[1].endpoint->value->type, predefined_integer);

    TearDown();
    SetUp();
    open("(SETTINGS \"Basic=Date Date=YMD\")");
    result = parse_constraint(make_time_type(14), true, false);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->kind, CONSTRAINT_SETTINGS);
    EXPECT_EQ(result->operand[0].settings->settings, uint32_t(0x2 | 0x380));
    EXPECT_EQ(current_token.code, TK_EOF);
}

// Inner-type constraints on a SEQUENCE OF INTEGER.
type_node* sequence_of_integer() {
    type_node* t = new_type(FORM_SEQUENCE_OF);
    t->payload[0].type = predefined_integer;
    return t;
}

TEST_F(ConstraintTreeTest, WithComponentConstrainsTheElementType) {
    EXPECT_EQ(read("(WITH COMPONENT (1..5))", sequence_of_integer()), "with-component(range(1..5))");
    EXPECT_TRUE(message_ids().empty()) << messages();

    // Between SEQUENCE and OF the element type is not there yet.
    TearDown();
    SetUp();
    EXPECT_EQ(read("(WITH COMPONENT (1..5))", new_type(FORM_SEQUENCE_OF)), "with-component(range(1..5))");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0329E"});
    EXPECT_NE(
        messages().find("The WITH COMPONENT constraint cannot be used between the SEQUENCE and OF.  Please "
                        "place the constraint on the component of the SEQUENCE OF type."),
        std::string::npos)
        << messages();
    TearDown();
    SetUp();
    read("(WITH COMPONENT (1))", new_type(FORM_SET_OF));
    EXPECT_NE(messages().find(
                  "between the SET and OF.  Please place the constraint on the component of the SET OF"),
              std::string::npos)
        << messages();

    // Not a list type.
    TearDown();
    SetUp();
    EXPECT_EQ(read("(WITH COMPONENT (1))", predefined_integer), "with-component(value(1))");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0134E"});
}

const tree_case sequence_cases[] = {
    {"(WITH COMPONENTS {a (1..3), b ABSENT})", "with-components(full: a range(1..3); b ABSENT)", {}},
    {"(WITH COMPONENTS {..., c PRESENT})", "with-components(partial: c PRESENT)", {}},
    {"(WITH COMPONENTS {a OPTIONAL, c (0) PRESENT})",
     "with-components(full: a OPTIONAL; c value(0) PRESENT)",
     {}},
    // Identifiers follow the order of the SEQUENCE's components.
    {"(WITH COMPONENTS {b, a})", "with-components(full: b; a)", {"A0136E"}},
    {"(WITH COMPONENTS {d (1)})", "with-components(full: d value(1))", {"A0136E"}},
    {"(WITH COMPONENTS {(1..2)})", "with-components(full: (unnamed) range(1..2))", {}},
    {"(WITH COMPONENTS {})", "with-components(full:)", {"A0120E"}},
};
const tree_case set_cases[] = {
    // Any order in a SET; a repeated identifier is reported.
    {"(WITH COMPONENTS {b, a})", "with-components(full: b; a)", {}},
    {"(WITH COMPONENTS {a PRESENT, a ABSENT})", "with-components(full: a PRESENT; a ABSENT)", {"A0497E"}},
};
const tree_case choice_cases[] = {
    {"(WITH COMPONENTS {a PRESENT})", "with-components(full: a PRESENT)", {}},
    {"(WITH COMPONENTS {..., b ABSENT, c OPTIONAL})",
     "with-components(partial: b ABSENT; c OPTIONAL)",
     {"A0328E"}},
};
const tree_case not_structured_cases[] = {
    {"(WITH COMPONENTS {a (1)})", "with-components(full: a value(1))", {"A0135E"}},
};

TEST_F(ConstraintTreeTest, WithComponentsNamesTheComponentsOfTheParent) {
    check_cases(std::begin(sequence_cases), std::end(sequence_cases), sequence_type);
    check_cases(std::begin(set_cases), std::end(set_cases), set_type);
    check_cases(std::begin(choice_cases), std::end(choice_cases), choice_type);
    check_cases(std::begin(not_structured_cases), std::end(not_structured_cases), integer);
}

TEST_F(ConstraintTreeTest, WithComponentsMessagesThatDependOnTheSyntaxOptions) {
    // PRESENT on a CHOICE under an explicit -1990.
    give_syntax_option(false);
    read("(WITH COMPONENTS {a PRESENT})", choice_type());
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0328E"}) << messages();
    EXPECT_NE(messages().find("The PresenceConstraint 'PRESENT' is not permitted for CHOICE types."),
              std::string::npos);
    // A NamedConstraint without identifier under an explicit later syntax.
    TearDown();
    SetUp();
    give_syntax_option(true);
    read("(WITH COMPONENTS {(1..2)})", sequence_type());
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0326W"}) << messages();
}

TEST_F(ConstraintTreeTest, WithComponentsOnTimeGoesThroughTheDurationType) {
    open("(WITH COMPONENTS {..., years (0..5), seconds ABSENT})");
    constraint_node* result = parse_constraint(make_time_type(34), true, false);
    EXPECT_TRUE(message_ids().empty()) << messages();
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->kind, CONSTRAINT_CONTAINED_SUBTYPE);
    const type_node* wrapper = result->operand[0].type;
    ASSERT_NE(wrapper, nullptr);
    ASSERT_EQ(wrapper->form, FORM_CONSTRAINED);
    EXPECT_EQ(wrapper->payload[1].type, predefined_duration_equivalent);
    EXPECT_EQ(chain_text(wrapper->payload[0].constraint),
              "with-components(partial: years range(0..5); seconds ABSENT)");
}

TEST_F(ConstraintTreeTest, AnInnerConstraintOfAParentNotYetDefinedWaitsForIt) {
    type_node* parent = new_type(FORM_REFERENCE); // an unbound reference
    parent->payload[0].name = intern_name("Later");
    open("(WITH COMPONENTS {a (1..3) PRESENT, b})");
    constraint_node* result = parse_constraint(parent, true, false);
    EXPECT_TRUE(message_ids().empty()) << messages();
    EXPECT_EQ(current_token.code, TK_EOF);
    // The constraint of a is skipped, to be read once the parent is defined.
    EXPECT_EQ(chain_text(result), "with-components(full: a PRESENT; b)");

    // Both items wait on the reference as values of selection types.
    const list_cell* cell = parent->payload[2].list;
    const char* names[] = {"a", "b"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_NE(cell, nullptr);
        const value_node* item = static_cast<const value_node*>(cell->item);
        ASSERT_NE(item, nullptr);
        const type_node* selection = item->type;
        ASSERT_EQ(selection->form, FORM_SELECTION);
        EXPECT_EQ(selection->payload[0].name, intern_name(name));
        EXPECT_EQ(selection->payload[1].type, parent);
        const inner_constraint_deferral* record = inner_constraint_deferral_of(selection);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->element, result);
        ASSERT_NE(record->entry, nullptr);
        EXPECT_EQ(record->entry->name, intern_name(name));
        EXPECT_EQ(record->parenthesised, name[0] == 'a' ? 1 : 0);
        EXPECT_EQ(item->payload[0].position, record->position);
        cell = cell->next;
    }
    EXPECT_EQ(cell, nullptr);
}

TEST_F(ConstraintTreeTest, ASkippedInnerConstraintMustBeClosed) {
    type_node* parent = new_type(FORM_REFERENCE);
    parent->payload[0].name = intern_name("Later");
    open("(WITH COMPONENT (1..(3)\nEND");
    parse_constraint(parent, true, false);
    ASSERT_FALSE(message_ids().empty());
    EXPECT_EQ(message_ids()[0], "A0270E") << messages();
}

// An ObjectClassFieldType whose field type is already attached (an INTEGER field), the
// path of the assignment T (a type assignment) and of the components leading to the
// constrained one.
type_node* class_field_type(std::initializer_list<const char*> components) {
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_MODULE, intern_name("M"), 0);
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("T"), 0);
    path_last_step(current_path)->type_reference_assignment = 1;
    int32_t position = 1;
    for (const char* name : components)
        path_push(current_path, PATH_STEP_NAMED_POSITION, PATH_LEVEL_COMPONENT, intern_name(name),
                  position++);
    type_node* field = new_type(FORM_CLASS_FIELD_TYPE);
    type_node* cls = new_type(FORM_REFERENCE);
    cls->payload[0].name = intern_name("OP");
    field->payload[0].type = cls;
    field->payload[1].type = predefined_integer;
    return field;
}

TEST_F(ConstraintTreeTest, TableAndComponentRelationConstraints) {
    struct table_case {
        std::initializer_list<const char*> components;
        const char* text;
        const char* tree;
        std::vector<std::string> messages;
    };
    const table_case cases[] = {
        {{"id"}, "({Ops})", "table(includes(Ops))", {}},
        {{"id"}, "({Ops, ...})", "table(ext(includes(Ops); -))", {}},
        // Directly inside the SEQUENCE of a type assignment "@id" is relative to it.
        {{"value"}, "({Ops}{@id})", "relation(table(includes(Ops)); @.id)", {}},
        {{"value"},
         "({Ops}{@.id, @..outer.kind})",
         "relation(table(includes(Ops)); @.id, @..outer.kind)",
         {}},
        // An object set written in place is no DefinedObjectSet.
        {{"value"}, "({op1 | op2}{@id})", "relation(table(union(value(op1) value(op2))); @.id)", {"A0548W"}},
        // The constrained component itself.
        {{"id"}, "({Ops}{@id})", "relation(table(includes(Ops)); @.id)", {"A0003E"}},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        type_node* field = class_field_type(c.components);
        open(c.text);
        constraint_node* result = parse_constraint(field, true, false);
        std::string tree = chain_text(result);
        EXPECT_EQ(tree.substr(0, std::string(c.tree).size()), c.tree);
        EXPECT_EQ(message_ids(), c.messages) << messages();
        if (result != nullptr && result->kind == CONSTRAINT_COMPONENT_RELATION) {
            bool not_defined = c.messages == std::vector<std::string>{"A0548W"};
            EXPECT_EQ((result->flags & CONSTRAINT_FLAG_TABLE_NOT_DEFINED) != 0, not_defined);
        }
    }

    // An AtNotation without identifier after "@" or after ".".
    const char* malformed[][2] = {{"({Ops}{@5})", "expecting an absolute reference but found NUMBER"},
                                  {"({Ops}{@a.})", "expecting an identifier but found '}'"}};
    for (const auto& m : malformed) {
        SCOPED_TRACE(m[0]);
        TearDown();
        SetUp();
        type_node* field = class_field_type({"value"});
        open(m[0]);
        parse_constraint(field, true, false);
        ASSERT_FALSE(message_ids().empty());
        EXPECT_EQ(message_ids()[0], "A0120E");
        EXPECT_NE(messages().find(m[1]), std::string::npos) << messages();
    }
}

TEST_F(ConstraintTreeTest, AbsoluteAtNotationsCountTheLevelsBelowTheFirstComponent) {
    // T.inner.value: "@id" stays absolute, one level below the first component.
    type_node* field = class_field_type({"inner", "value"});
    open("({Ops}{@id, @.kind})");
    constraint_node* result = parse_constraint(field, true, false);
    EXPECT_TRUE(message_ids().empty()) << messages();
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->kind, CONSTRAINT_COMPONENT_RELATION);
    const at_notation* at = result->operand[1].at_list;
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->kind, AT_NOTATION_ABSOLUTE);
    EXPECT_EQ(at->level, 1);
    EXPECT_EQ(at->names->name, intern_name("id"));
    at = at->next;
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->kind, AT_NOTATION_RELATIVE);
    EXPECT_EQ(at->level, 0);
    EXPECT_EQ(at->next, nullptr);
}

TEST_F(ConstraintTreeTest, OpenTypesAreSeenThroughWrappers) {
    EXPECT_TRUE(type_is_open_type(predefined_open_type));
    type_node* reference = new_type(FORM_REFERENCE);
    reference->payload[1].type = predefined_open_type;
    type_node* tagged = new_type(FORM_TAGGED);
    tagged->payload[1].type = reference;
    type_node* constrained = new_type(FORM_CONSTRAINED);
    constrained->payload[1].type = tagged;
    type_node* prefixed = new_type(FORM_ENCODING_PREFIXED);
    prefixed->payload[4].type = constrained;
    EXPECT_TRUE(type_is_open_type(prefixed));

    // A field type whose type is already attached, and one whose class is not defined.
    type_node* field = new_type(FORM_CLASS_FIELD_TYPE);
    field->payload[1].type = prefixed;
    EXPECT_TRUE(type_is_open_type(field));
    type_node* unknown_class = new_type(FORM_REFERENCE);
    unknown_class->payload[0].name = intern_name("CLASS-LATER");
    type_node* pending = new_type(FORM_CLASS_FIELD_TYPE);
    pending->payload[0].type = unknown_class;
    EXPECT_TRUE(type_is_open_type(pending));

    EXPECT_FALSE(type_is_open_type(predefined_integer));
    EXPECT_FALSE(type_is_open_type(nullptr));
    // A cycle of references ends with false.
    type_node* first = new_type(FORM_REFERENCE);
    type_node* second = new_type(FORM_REFERENCE);
    first->payload[1].type = second;
    second->payload[1].type = first;
    EXPECT_FALSE(type_is_open_type(first));
}

TEST_F(ConstraintTreeTest, NestingWithoutEndIsStoppedWithC0299S) {
    // Well within the limit the nesting is read.
    open(std::string(100, '(') + "1" + std::string(100, ')'));
    EXPECT_EQ(chain_text(parse_constraint(predefined_integer, true, false)), "value(1)");
    EXPECT_TRUE(message_ids().empty()) << messages();
    // Beyond it the compilation ends.
    TearDown();
    SetUp();
    open(std::string(5000, '(') + "1" + std::string(5000, ')'));
    EXPECT_THROW(parse_constraint(predefined_integer, true, false), fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0299S"});
    // The count is back at zero: a new constraint reads normally.
    open("((2))");
    EXPECT_EQ(chain_text(parse_constraint(predefined_integer, true, false)), "value(2)");
}

TEST_F(ConstraintTreeTest, SizeAndExceptionSpecificationsReadAlone) {
    open("SIZE (0..8) !-3");
    constraint_node* size = parse_size_constraint();
    EXPECT_EQ(chain_text(size), "size(range(0..8))");
    ASSERT_EQ(current_token.code, TK_EXCLAMATION);
    constraint_node* exception = parse_exception_spec();
    EXPECT_EQ(chain_text(exception), "exception(-:-3)");
    EXPECT_EQ(current_token.code, TK_EOF);

    TearDown();
    SetUp();
    open("! ,");
    exception = parse_exception_spec();
    EXPECT_EQ(chain_text(exception), "exception(-:-)");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0439E"});
    EXPECT_NE(messages().find("A0439E: Expecting an ExceptionIdentification."), std::string::npos)
        << messages();
}

} // namespace
