// The trees that the type parser builds, compared as dumps with text written from the
// ASN.1: tags under each tagging default, component lists with their extension markers
// and version groups, ENUMERATED numbering, named numbers and bits, list types, forward
// references and selection types.
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "type_parser_fixture.h"

namespace {

struct tree_case {
    int32_t tagging;
    const char* text;
    const char* tree;
};

} // namespace

// A tag without IMPLICIT or EXPLICIT is implicit under IMPLICIT and AUTOMATIC TAGS and
// explicit under EXPLICIT TAGS; a written keyword wins whatever the default.
TEST_F(TypeParserTest, TagsFollowTheModulesTaggingDefaultUnlessWritten) {
    const tree_case cases[] = {
        {TAGS_EXPLICIT, "T ::= [3] INTEGER", "T ::= [3] explicit INTEGER\n"},
        {TAGS_IMPLICIT, "T ::= [3] INTEGER", "T ::= [3] implicit INTEGER\n"},
        {TAGS_AUTOMATIC, "T ::= [3] INTEGER", "T ::= [3] implicit INTEGER\n"},
        {TAGS_EXPLICIT, "T ::= [APPLICATION 3] IMPLICIT INTEGER", "T ::= [APPLICATION 3] IMPLICIT INTEGER\n"},
        {TAGS_IMPLICIT, "T ::= [PRIVATE 7] EXPLICIT BOOLEAN", "T ::= [PRIVATE 7] EXPLICIT BOOLEAN\n"},
        {TAGS_AUTOMATIC, "T ::= [APPLICATION 1] EXPLICIT [2] NULL",
         "T ::= [APPLICATION 1] EXPLICIT [2] implicit NULL\n"},
        {TAGS_EXPLICIT, "T ::= SEQUENCE { a [0] INTEGER, b [1] IMPLICIT BOOLEAN OPTIONAL }",
         "T ::= SEQUENCE\n"
         "  a: [0] explicit INTEGER\n"
         "  b: [1] IMPLICIT BOOLEAN OPTIONAL\n"},
        {TAGS_AUTOMATIC, "T ::= SEQUENCE { a [0] INTEGER, b [1] EXPLICIT BOOLEAN OPTIONAL }",
         "T ::= SEQUENCE automatic\n"
         "  a: [0] implicit INTEGER\n"
         "  b: [1] EXPLICIT BOOLEAN OPTIONAL\n"},
        {TAGS_AUTOMATIC, "T ::= CHOICE { a INTEGER, b SET OF BOOLEAN }",
         "T ::= CHOICE automatic\n"
         "  a: INTEGER\n"
         "  b: SET OF\n"
         "    element: BOOLEAN\n"},
    };
    for (const tree_case& c : cases) {
        SCOPED_TRACE(c.text);
        parse_module_text(c.text, c.tagging);
        EXPECT_EQ(dump(), c.tree);
        EXPECT_TRUE(message_ids().empty()) << messages();
        TearDown();
        SetUp();
    }
}

TEST_F(TypeParserTest, TagRecordHoldsClassNumberAndKeyword) {
    parse_module_text("T ::= [APPLICATION 3] IMPLICIT INTEGER\nU ::= [5] OCTET STRING", TAGS_AUTOMATIC);
    type_node* t = defined_type("T");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->form, FORM_TAGGED);
    const tag_record* tag = t->payload[0].tag;
    EXPECT_EQ(tag->tag_class, TAG_APPLICATION);
    EXPECT_STREQ(num_to_text(tag->number->payload[0].number), "3");
    EXPECT_EQ(tag->implicit, 1);
    EXPECT_EQ(tag->given, 1);
    EXPECT_EQ(tag->automatic, 0);
    EXPECT_EQ(t->payload[1].type, predefined_integer); // the shared INTEGER
    type_node* u = defined_type("U");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->payload[0].tag->tag_class, TAG_CONTEXT);
    EXPECT_EQ(u->payload[0].tag->implicit, 1);
    EXPECT_EQ(u->payload[0].tag->given, 0);
    EXPECT_EQ(u->payload[1].type, predefined_octet_string);
}

// The extension markers, additions and version brackets of X.680: a root, additions
// numbered from 2, groups with and without a written number, the second marker and the
// extension state of how the list ends.
TEST_F(TypeParserTest, ExtensionMarkersAdditionsAndGroups) {
    const tree_case cases[] = {
        {TAGS_EXPLICIT, "T ::= SEQUENCE { a INTEGER, ..., b BOOLEAN, ..., c NULL }",
         "T ::= SEQUENCE extensible\n"
         "  a: INTEGER\n"
         "  ...\n"
         "  b: BOOLEAN addition v2\n"
         "  ...\n"
         "  c: NULL after-second-marker\n"},
        {TAGS_EXPLICIT, "T ::= SEQUENCE { a INTEGER, ... }",
         "T ::= SEQUENCE extensible state=1\n"
         "  a: INTEGER\n"
         "  ...\n"},
        {TAGS_EXPLICIT, "T ::= SET { a INTEGER, ..., b BOOLEAN, c NULL, ... }",
         "T ::= SET extensible state=2\n"
         "  a: INTEGER\n"
         "  ...\n"
         "  b: BOOLEAN addition v2\n"
         "  c: NULL addition v3\n"
         "  ...\n"},
        {TAGS_EXPLICIT,
         "T ::= SEQUENCE { a INTEGER, ..., [[ 2: b BOOLEAN, c NULL ]], [[ 3: d INTEGER ]], ... }",
         "T ::= SEQUENCE extensible state=2\n"
         "  a: INTEGER\n"
         "  ...\n"
         "  b: BOOLEAN addition v2 group-first\n"
         "  c: NULL addition v2 group-last\n"
         "  d: INTEGER addition v3 group-first group-last\n"
         "  ...\n"},
        {TAGS_EXPLICIT, "T ::= SEQUENCE { a INTEGER, ..., [[ b BOOLEAN ]], c NULL, [[ d REAL, e NULL ]] }",
         "T ::= SEQUENCE extensible\n"
         "  a: INTEGER\n"
         "  ...\n"
         "  b: BOOLEAN addition v2 group-first group-last\n"
         "  c: NULL addition v3\n"
         "  d: REAL addition v4 group-first\n"
         "  e: NULL addition v4 group-last\n"},
        {TAGS_EXPLICIT, "T ::= SEQUENCE { ..., a INTEGER }",
         "T ::= SEQUENCE extensible\n"
         "  ...\n"
         "  a: INTEGER addition v2\n"},
        {TAGS_EXPLICIT, "T ::= SEQUENCE { ... }",
         "T ::= SEQUENCE extensible state=1\n"
         "  ...\n"},
        {TAGS_EXPLICIT, "T ::= SEQUENCE { ..., ... }",
         "T ::= SEQUENCE extensible state=2\n"
         "  ...\n"
         "  ...\n"},
        {TAGS_EXPLICIT, "T ::= SEQUENCE { a INTEGER, ..., ..., b BOOLEAN }",
         "T ::= SEQUENCE extensible\n"
         "  a: INTEGER\n"
         "  ...\n"
         "  ...\n"
         "  b: BOOLEAN after-second-marker\n"},
        {TAGS_AUTOMATIC, "T ::= CHOICE { a INTEGER, ..., b BOOLEAN, [[ c NULL ]] }",
         "T ::= CHOICE extensible automatic\n"
         "  a: INTEGER\n"
         "  ...\n"
         "  b: BOOLEAN addition v2\n"
         "  c: NULL addition v3 group-first group-last\n"},
        {TAGS_EXPLICIT, "T ::= SEQUENCE { a INTEGER, b SEQUENCE { c INTEGER, ... } OPTIONAL, ..., d NULL }",
         "T ::= SEQUENCE extensible\n"
         "  a: INTEGER\n"
         "  b: SEQUENCE extensible state=1 OPTIONAL\n"
         "    c: INTEGER\n"
         "    ...\n"
         "  ...\n"
         "  d: NULL addition v2\n"},
    };
    for (const tree_case& c : cases) {
        SCOPED_TRACE(c.text);
        parse_module_text(c.text, c.tagging);
        EXPECT_EQ(dump(), c.tree);
        EXPECT_TRUE(message_ids().empty()) << messages();
        TearDown();
        SetUp();
    }
}

TEST_F(TypeParserTest, ExtensibilityImpliedByTheModule) {
    parse_module_text("T ::= SEQUENCE { a INTEGER }\nU ::= CHOICE { a INTEGER, ... }\nE ::= ENUMERATED { a }",
                      TAGS_EXPLICIT, true);
    EXPECT_EQ(dump(), "T ::= SEQUENCE extensible-implied\n"
                      "  a: INTEGER\n"
                      "U ::= CHOICE extensible state=1\n"
                      "  a: INTEGER\n"
                      "  ...\n"
                      "E ::= ENUMERATED extensible-implied\n"
                      "  a(0)\n"
                      "  vyr-unknown-enumerator(-1) addition\n");
}

// X.680 numbering: an item without number takes the smallest number no other item
// uses; an addition exceeds every root number; the item for unknown values takes the
// first negative number that is free and a name that is free.
TEST_F(TypeParserTest, EnumerationsAreNumberedAndGetTheUnknownEnumerator) {
    parse_module_text("E1 ::= ENUMERATED { a, b(5), c, ..., d }\n"
                      "E2 ::= ENUMERATED { x(1), y, z(0) }\n"
                      "E3 ::= ENUMERATED { vyr-unknown-enumerator, a, ... }\n"
                      "E4 ::= ENUMERATED { a(-1), b, ..., c(10), d }\n");
    EXPECT_EQ(dump(), "E1 ::= ENUMERATED extensible\n"
                      "  a(0)\n"
                      "  b(5)\n"
                      "  c(1)\n"
                      "  d(6) addition\n"
                      "  vyr-unknown-enumerator(-1) addition\n"
                      "E2 ::= ENUMERATED\n"
                      "  x(1)\n"
                      "  y(2)\n"
                      "  z(0)\n"
                      "E3 ::= ENUMERATED extensible\n"
                      "  vyr-unknown-enumerator(0)\n"
                      "  a(1)\n"
                      "  vyr-unknown-enumerator-1(-1) addition\n"
                      "E4 ::= ENUMERATED extensible\n"
                      "  a(-1)\n"
                      "  b(0)\n"
                      "  c(10) addition\n"
                      "  d(11) addition\n"
                      "  vyr-unknown-enumerator(-2) addition\n");
    EXPECT_TRUE(message_ids().empty()) << messages();
}

TEST_F(TypeParserTest, EnumerationsWithoutNumbersStayUnnumberedIn1990Syntax) {
    give_flag(flag::syntax2008, false);
    parse_module_text("E ::= ENUMERATED { a, b(2) }");
    EXPECT_EQ(dump(), "E ::= ENUMERATED\n"
                      "  a\n"
                      "  b(2)\n");
    type_node* e = defined_type("E");
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->flags & TYPE_FLAG_UNNUMBERED_ENUMERATIONS, 0u);
}

TEST_F(TypeParserTest, NamedNumbersAndNamedBits) {
    parse_module_text("I ::= INTEGER { low(-2), zero(0), high(100) }\n"
                      "B ::= BIT STRING { read(0), write(1), execute(7) }\n"
                      "C ::= SEQUENCE { flags BIT STRING { on(0) }, n INTEGER }\n");
    EXPECT_EQ(dump(), "I ::= INTEGER\n"
                      "  low(-2)\n"
                      "  zero(0)\n"
                      "  high(100)\n"
                      "B ::= BIT STRING\n"
                      "  read(0)\n"
                      "  write(1)\n"
                      "  execute(7)\n"
                      "C ::= SEQUENCE\n"
                      "  flags: BIT STRING\n"
                      "    on(0)\n"
                      "  n: INTEGER\n");
    // Lists get nodes of their own; a plain keyword stands for the shared type.
    EXPECT_NE(defined_type("I"), predefined_integer);
    EXPECT_NE(defined_type("B"), predefined_bit_string);
    EXPECT_EQ(defined_type("C")->payload[0].component->next->type, predefined_integer);
}

TEST_F(TypeParserTest, ListTypesReferencesAndSelections) {
    parse_module_text("L ::= SEQUENCE OF item Item\n"
                      "S ::= SET OF SEQUENCE OF BOOLEAN\n"
                      "Item ::= CHOICE { a INTEGER, b IA5String }\n"
                      "P ::= b < Item\n"
                      "Q ::= SEQUENCE { x Missing, y OBJECT IDENTIFIER, z ANY }\n");
    EXPECT_EQ(dump(), "L ::= SEQUENCE OF\n"
                      "  element item: Item\n"
                      "S ::= SET OF\n"
                      "  element: SEQUENCE OF\n"
                      "    element: BOOLEAN\n"
                      "Item ::= CHOICE\n"
                      "  a: INTEGER\n"
                      "  b: IA5String\n"
                      "P ::= b < Item\n"
                      "Q ::= SEQUENCE\n"
                      "  x: Missing (undefined)\n"
                      "  y: OBJECT IDENTIFIER\n"
                      "  z: ANY\n");
    // The reference made before Item was defined is the node that its assignment filled.
    type_node* element = defined_type("L")->payload[0].type;
    ASSERT_EQ(element->form, FORM_REFERENCE);
    EXPECT_EQ(element->flags & TYPE_FLAG_UNBOUND, 0u);
    EXPECT_EQ(element->payload[1].type, defined_type("Item"));
    EXPECT_EQ(resolve_type(element)->form, FORM_CHOICE);
}

// Constraints after a type wrap it; the dump shows the element tree below the type.
TEST_F(TypeParserTest, ConstraintTreesBelowTheirTypes) {
    parse_module_text(
        "A ::= INTEGER (1..10)\n"
        "B ::= INTEGER (1..10, ...)\n"
        "C ::= IA5String (SIZE(1..4))\n"
        "D ::= INTEGER (1 | 3)\n"
        "E ::= SEQUENCE (SIZE(1..4)) OF INTEGER\n"
        "F ::= INTEGER (MIN..<0)\n"
        "G ::= INTEGER (0..5 EXCEPT 3)\n"
        "H ::= SEQUENCE { a [0] INTEGER (1..10) OPTIONAL, b BOOLEAN DEFAULT TRUE, c INTEGER DEFAULT 5 }\n"
        "I ::= INTEGER (1..10) (2..3)\n");
    EXPECT_EQ(dump(), "A ::= INTEGER\n"
                      "  constraint\n"
                      "    range 1..10\n"
                      "B ::= INTEGER\n"
                      "  constraint\n"
                      "    extensible\n"
                      "      root\n"
                      "        range 1..10\n"
                      "C ::= IA5String\n"
                      "  constraint\n"
                      "    SIZE\n"
                      "      range 1..4\n"
                      "D ::= INTEGER\n"
                      "  constraint\n"
                      "    union\n"
                      "      value 1\n"
                      "      value 3\n"
                      "E ::= SEQUENCE OF\n"
                      "  element: INTEGER\n"
                      "  constraint\n"
                      "    SIZE\n"
                      "      range 1..4\n"
                      "F ::= INTEGER\n"
                      "  constraint\n"
                      "    range MIN..<0\n"
                      "G ::= INTEGER\n"
                      "  constraint\n"
                      "    range 0..5\n"
                      "    EXCEPT\n"
                      "      value 3\n"
                      "H ::= SEQUENCE\n"
                      "  a: [0] explicit INTEGER OPTIONAL\n"
                      "    constraint\n"
                      "      range 1..10\n"
                      "  b: BOOLEAN DEFAULT TRUE\n"
                      "  c: INTEGER DEFAULT 5\n"
                      "I ::= INTEGER\n"
                      "  constraint\n"
                      "    range 1..10\n"
                      "  constraint\n"
                      "    range 2..3\n");
    EXPECT_TRUE(message_ids().empty()) << messages();
    // SEQUENCE (SIZE ...) OF: the constraint wraps the list type itself.
    type_node* e = defined_type("E");
    ASSERT_EQ(e->form, FORM_CONSTRAINED);
    EXPECT_EQ(e->payload[1].type->form, FORM_SEQUENCE_OF);
    EXPECT_EQ(e->payload[0].constraint->kind, CONSTRAINT_SIZE);
}
