// How the type parser binds names and picks shared nodes: forward placeholders filled by
// the later assignment, names bound to something else than a type, imported names
// defined locally, the built-in types written by keyword, the EXTERNAL of each syntax,
// INSTANCE OF with its associated SEQUENCE, UNIVERSAL tags that change the type, and
// PDU directives dropped inside components.
#include <string>
#include <vector>

#include "compiler/parse/deferred_values.h"
#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/parse/component_lists.h"
#include "type_parser_fixture.h"

TEST_F(TypeParserTest, AForwardReferenceIsFilledByTheLaterAssignment) {
    parse_module_text("A ::= SEQUENCE {\n"
                      "  b Later }\n"
                      "Later ::= BOOLEAN\n");
    type_node* use = defined_type("A")->payload[0].component->type;
    ASSERT_EQ(use->form, FORM_REFERENCE);
    name_binding* binding = find_binding(intern_name("Later"), BIND_TYPEREFERENCE);
    ASSERT_NE(binding, nullptr);
    // The use and the definition are one node, now bound, carrying the definition's line.
    EXPECT_EQ(binding->definition, use);
    EXPECT_EQ(use->flags & TYPE_FLAG_UNBOUND, 0u);
    EXPECT_NE(use->flags & TYPE_FLAG_TYPE_ASSIGNMENT, 0u);
    EXPECT_EQ(use->payload[1].type, predefined_boolean);
    EXPECT_EQ(use->line, 3);
    EXPECT_EQ(binding->module, intern_name("M"));
    EXPECT_TRUE(message_ids().empty()) << messages();
}

TEST_F(TypeParserTest, APlaceholderStaysUndefinedWhenNoAssignmentComes) {
    parse_module_text("A ::= SET OF\n  Missing\n");
    type_node* element = defined_type("A")->payload[0].type;
    ASSERT_EQ(element->form, FORM_REFERENCE);
    EXPECT_NE(element->flags & TYPE_FLAG_UNBOUND, 0u);
    EXPECT_EQ(element->line, 2); // the line of the DefinedType
    EXPECT_EQ(resolve_type(element), nullptr);
}

TEST_F(TypeParserTest, NamesBoundToOtherThanTypes) {
    recovery_state.continue_on_error = true;
    // A valuereference of this module with an uppercase name, and one bound in another
    // module (which a type of the same name here redefines).
    name_binding* here = bind_name(intern_name("Here"), BIND_VALUEREFERENCE);
    name_binding* there = bind_name(intern_name("There"), BIND_VALUEREFERENCE);
    there->module = intern_name("Other");
    name_binding* module = bind_name(intern_name("Mod"), BIND_MODULEREFERENCE);
    parse_module_text("B ::= There\nC ::= Mod\nA ::= Here\n");
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"C0214I", "A0201E"}));
    EXPECT_NE(
        messages().find("'Here' is being used as a typereference, but has been used elsewhere in the current "
                        "module as a valuereference."),
        std::string::npos)
        << messages();
    // The redefined and the module names got typereference bindings of their own.
    EXPECT_EQ(intern_name("There")->binding->kind, BIND_TYPEREFERENCE);
    EXPECT_EQ(intern_name("There")->binding->shadowed, there);
    EXPECT_EQ(intern_name("Mod")->binding->kind, BIND_TYPEREFERENCE);
    EXPECT_EQ(intern_name("Mod")->binding->shadowed, module);
    EXPECT_EQ(intern_name("Here")->binding, here);
}

TEST_F(TypeParserTest, AnImportedNameDefinedHereBecomesLocal) {
    // What an IMPORTS clause binds: a reference marked imported, not yet bound.
    type_node* imported = new_type(FORM_REFERENCE);
    imported->payload[0].name = intern_name("Imp");
    imported->flags |= TYPE_FLAG_IMPORTED;
    name_binding* binding = bind_name(intern_name("Imp"), BIND_TYPEREFERENCE);
    binding->definition = imported;
    binding->module = intern_name("M");
    parse_module_text("U ::= SEQUENCE { a Imp }\nImp ::= NULL\n");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0214I"});
    EXPECT_EQ(defined_type("U")->payload[0].component->type, imported);
    EXPECT_EQ(imported->flags & (TYPE_FLAG_IMPORTED | TYPE_FLAG_UNBOUND), 0u);
    EXPECT_EQ(imported->payload[1].type, predefined_null);
    EXPECT_EQ(imported->module, &module_);
}

TEST_F(TypeParserTest, BuiltinKeywordsGiveTheSharedNodes) {
    parse_module_text("T ::= SEQUENCE { a BOOLEAN, b NULL, c REAL, d OCTET STRING, e OBJECT IDENTIFIER,\n"
                      "  f RELATIVE-OID, g BIT STRING, h INTEGER, j IA5String, k UTCTime,\n"
                      "  l CHARACTER STRING, m EMBEDDED PDV }\n");
    type_node* expected[] = {predefined_boolean,
                             predefined_null,
                             predefined_real,
                             predefined_octet_string,
                             predefined_object_identifier,
                             predefined_relative_oid,
                             predefined_bit_string,
                             predefined_integer,
                             string_type_row_reference(16),
                             string_type_row_reference(2),
                             predefined_character_string,
                             predefined_embedded_pdv};
    component_record* c = defined_type("T")->payload[0].component;
    for (type_node* type : expected) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->type, type) << c->name->text;
        c = c->next;
    }
    EXPECT_EQ(c, nullptr);
    EXPECT_TRUE(message_ids().empty()) << messages();
}

TEST_F(TypeParserTest, ExternalAndAnyOfEachSyntax) {
    parse_module_text("T ::= EXTERNAL\n");
    EXPECT_EQ(defined_type("T"), predefined_external);
    // Noted for the C0479W of a 1990 construct met later.
    EXPECT_TRUE(syntax_external_seen());
    EXPECT_EQ(syntax_external_line(), 1);
    TearDown();
    SetUp();
    give_flag(flag::syntax2008, false);
    predefined_types_reset();
    predefined_types_init();
    parse_module_text("T ::= EXTERNAL\nU ::= ANY\n");
    EXPECT_EQ(defined_type("T"), predefined_external_encoded);
    EXPECT_EQ(defined_type("U"), predefined_any);
    EXPECT_FALSE(syntax_external_seen());
    EXPECT_TRUE(message_ids().empty()) << messages();
}

TEST_F(TypeParserTest, InstanceOfHasItsAssociatedSequence) {
    parse_module_text("T ::= INSTANCE OF TYPE-IDENTIFIER\n", TAGS_AUTOMATIC);
    EXPECT_EQ(dump(), "T ::= INSTANCE OF TYPE-IDENTIFIER\n"
                      "  associated SEQUENCE\n"
                      "    type-id: TYPE-IDENTIFIER.&id\n"
                      "    value: [0] explicit TYPE-IDENTIFIER.&Type\n");
    EXPECT_TRUE(message_ids().empty()) << messages();
}

TEST_F(TypeParserTest, UniversalTagsAllowedChangeOrDropTheTag) {
    give_allow(allow::universaltags);
    parse_module_text("A ::= [UNIVERSAL 12] IMPLICIT OCTET STRING\n"
                      "B ::= [UNIVERSAL 29] IMPLICIT CHARACTER STRING\n"
                      "C ::= [UNIVERSAL 22] IMPLICIT IA5String\n"
                      "D ::= SEQUENCE { a [UNIVERSAL 16] IMPLICIT SEQUENCE { b NULL } }\n");
    EXPECT_EQ(dump(), "A ::= UTF8String\n"
                      "B ::= CHARACTER STRING\n"
                      "C ::= IA5String\n"
                      "D ::= SEQUENCE\n"
                      "  a: SEQUENCE\n"
                      "    b: NULL\n");
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A1163W", "A0307W", "A0307W", "A0307W"}));
}

TEST_F(TypeParserTest, PduDirectiveInsideAComponentIsDropped) {
    // A component type as the directive parser wraps it: a reference under an element
    // that gives PDU (and LONG, which stays).
    auto wrapped = [](type_node* reference) {
        constraint_node* element = new_constraint(CONSTRAINT_DIRECTIVES);
        element->directive.given[0] = 0x1 | 0x2000;
        element->operand[0].directive_word = 0x1 | 0x2000;
        type_node* wrapper = new_type(FORM_CONSTRAINED);
        wrapper->payload[0].constraint = element;
        wrapper->payload[1].type = reference;
        return wrapper;
    };
    type_node* bound = new_type(FORM_REFERENCE);
    bound->payload[0].name = intern_name("Target");
    bound->payload[1].type = predefined_integer;
    bound->flags &= ~TYPE_FLAG_UNBOUND;
    bound->line = 4;
    type_node* unbound = new_type(FORM_REFERENCE);
    unbound->payload[0].name = intern_name("Later");
    type_node* first = wrapped(bound);
    type_node* second = wrapped(unbound);
    drop_component_pdu_directive(first, 7);
    drop_component_pdu_directive(second, 2);
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"C1097I", "C1098I"}));
    EXPECT_NE(messages().find("referenced type 'Target' itself."), std::string::npos) << messages();
    for (type_node* t : {first, second}) {
        EXPECT_EQ(t->payload[0].constraint->directive.given[0], 0x2000u);
        EXPECT_EQ(t->payload[0].constraint->operand[0].directive_word, 0x2000u);
    }
    // Not on a reference, or not a PDU directive: nothing.
    type_node* builtin = wrapped(predefined_integer);
    drop_component_pdu_directive(builtin, 1);
    EXPECT_EQ(builtin->payload[0].constraint->directive.given[0], 0x2001u);
    EXPECT_EQ(message_ids().size(), 2u);
}

// A single value of a constraint kept as text (its type was not complete) is read again
// for the constrained type; other values stay as they are.
TEST_F(TypeParserTest, DeferredSingleValuesOfAConstraintAreReadAgain) {
    parse_module_text("Later ::= SEQUENCE OF Undefined\n");
    type_node* waiting = defined_type("Later")->payload[0].type; // an undefined reference
    input.open("7 8", "values.asn", "");
    next_token();
    value_node* deferred = defer_value_text(waiting, false);
    ASSERT_NE(deferred, nullptr);
    ASSERT_NE(deferred->flags & VALUE_FLAG_DEFERRED, 0u);
    value_node* plain = new_value(predefined_integer, nullptr);
    plain->payload[0].number = num_from_int64(3);
    constraint_node* first = new_constraint(CONSTRAINT_SINGLE_VALUE);
    first->operand[0].value = deferred;
    constraint_node* second = new_constraint(CONSTRAINT_SINGLE_VALUE);
    second->operand[0].value = plain;
    constraint_node* size = new_constraint(CONSTRAINT_SIZE);
    size->operand[0].element = first;
    first->next = second;
    resolve_constraint_values(size, predefined_integer);
    value_node* read = first->operand[0].value;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->flags & VALUE_FLAG_DEFERRED, 0u);
    ASSERT_NE(read->payload[0].number, nullptr);
    EXPECT_STREQ(num_to_text(read->payload[0].number), "7");
    EXPECT_EQ(second->operand[0].value, plain);
    EXPECT_TRUE(message_ids().empty()) << messages();
}

// INSTANCE OF with a table constraint: type-id takes the table constraint, value a
// component relation to type-id, and the whole type the table constraint as well.
TEST_F(TypeParserTest, InstanceOfTableConstraintConstrainsItsComponents) {
    parse_module_text("Objects TYPE-IDENTIFIER ::= { { INTEGER IDENTIFIED BY { 1 2 3 } } }\n"
                      "U ::= INSTANCE OF TYPE-IDENTIFIER ({Objects})\n");
    EXPECT_EQ(dump_of("U"), "U ::= INSTANCE OF TYPE-IDENTIFIER\n"
                            "  associated SEQUENCE\n"
                            "    type-id: TYPE-IDENTIFIER.&id\n"
                            "      constraint\n"
                            "        table\n"
                            "          includes Objects\n"
                            "    value: [0] explicit TYPE-IDENTIFIER.&Type\n"
                            "      constraint\n"
                            "        relation @type-id\n"
                            "          table\n"
                            "            includes Objects\n"
                            "  constraint\n"
                            "    table\n"
                            "      includes Objects\n");
    EXPECT_TRUE(message_ids().empty()) << messages();
}

// The parser's recursion is bounded: 256 types inside one another are read, one more
// ends the compilation.
TEST_F(TypeParserTest, TypeNestingIsBounded) {
    auto nested = [](int levels) {
        std::string text = "T ::= ";
        for (int i = 0; i < levels; ++i)
            text += "SEQUENCE OF ";
        return text + "INTEGER\n";
    };
    parse_module_text(nested(TYPE_NESTING_LIMIT - 1));
    EXPECT_TRUE(message_ids().empty()) << messages();
    EXPECT_EQ(type_parser.depth, 0);
    TearDown();
    SetUp();
    EXPECT_THROW(parse_module_text(nested(TYPE_NESTING_LIMIT)), fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0299S"});
    EXPECT_NE(messages().find("Types are nested more than 256 deep."), std::string::npos) << messages();
    EXPECT_EQ(type_parser.depth, 0);
}
