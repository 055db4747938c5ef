// The pieces of an outline line that do not need a compilation: the position text from
// an item's offsets and counts, and the type codes of built-in types.
#include <gtest/gtest.h>

#include <string>

#include "compiler/ast/type_node.h"
#include "compiler/lex/outline.h"
#include "compiler/outputs/outline_writer.h"

namespace {

struct position_case {
    const char* what;
    int32_t start, end, cr_start, cr_end, utf8_start, utf8_end;
    const char* expected;
};

TEST(OutlinePositionText, FollowsOffsetsAndCounts) {
    const position_case cases[] = {
        {"empty item, no counts: offset alone", 40, 40, 0, 0, 0, 0, "40"},
        {"ASCII with LF: offset and length", 24, 37, 0, 0, 0, 0, "24:13"},
        {"CRs before, none inside", 25, 38, 1, 1, 0, 0, "25:13:1"},
        {"CRs inside", 0, 43, 0, 2, 0, 0, "0:43:0:2"},
        {"empty item after a CR still gives a length", 30, 30, 1, 1, 0, 0, "30:0:1"},
        {"UTF-8 inside, no CR", 10, 20, 0, 0, 0, 3, "10:10:0:0:0:3"},
        {"UTF-8 before only", 10, 20, 0, 0, 2, 2, "10:10:0:0:2"},
        {"CRs and UTF-8 inside", 10, 30, 1, 3, 2, 4, "10:20:1:2:2:2"},
        {"CRs before and UTF-8 before", 10, 30, 2, 2, 5, 5, "10:20:2:0:5"},
    };
    for (const position_case& c : cases) {
        outline_item item{};
        item.start_offset = c.start;
        item.end_offset = c.end;
        item.cr_start = c.cr_start;
        item.cr_end = c.cr_end;
        item.utf8_start = c.utf8_start;
        item.utf8_end = c.utf8_end;
        EXPECT_EQ(outline_position_text(&item), c.expected) << c.what;
    }
}

struct type_code_case {
    type_form form;
    uint16_t string_code; // universal tag of string and time types
    int expected;
};

TEST(OutlineTypeCode, BuiltInTypesAndStringsByTag) {
    const type_code_case cases[] = {
        {FORM_ANY, 0, 1},          {FORM_BIT_STRING, 0, 2},   {FORM_BOOLEAN, 0, 4},
        {FORM_CHOICE, 0, 6},       {FORM_ENUMERATED, 0, 12},  {FORM_INTEGER, 0, 19},
        {FORM_NULL, 0, 20},        {FORM_OBJECT_IDENTIFIER, 0, 23}, {FORM_OCTET_STRING, 0, 24},
        {FORM_OPEN_TYPE, 0, 26},   {FORM_REAL, 0, 28},        {FORM_RELATIVE_OID, 0, 29},
        {FORM_SEQUENCE, 0, 31},    {FORM_SEQUENCE_OF, 0, 32}, {FORM_SET, 0, 33},
        {FORM_SET_OF, 0, 34},      {FORM_EXTERNAL, 0, -1},    {FORM_STRING, 12, 40},
        {FORM_STRING, 22, 17},     {FORM_STRING, 30, 3},      {FORM_STRING, 29, -1},
        {FORM_USEFUL_TIME, 23, 39}, {FORM_USEFUL_TIME, 24, 14}, {FORM_TIME, 31, 8},
        {FORM_TIME, 34, 10},       {FORM_STRING, 36, 30},
    };
    for (const type_code_case& c : cases) {
        type_node type{};
        type.form = c.form;
        type.payload[0].code = c.string_code;
        int item_code = 1;
        EXPECT_EQ(outline_type_code(&type, &item_code), c.expected) << "form " << c.form << " code " << c.string_code;
        EXPECT_EQ(item_code, 1);
    }
}

TEST(OutlineTypeCode, WalksWrappersAndChangesTheItemCode) {
    type_node integer{};
    integer.form = FORM_INTEGER;
    type_node tagged{};
    tagged.form = FORM_TAGGED;
    tagged.payload[1].type = &integer;
    type_node constrained{};
    constrained.form = FORM_CONSTRAINED;
    constrained.payload[1].type = &tagged;
    int code = 1;
    EXPECT_EQ(outline_type_code(&constrained, &code), 19);
    EXPECT_EQ(code, 1);

    // A value set of a class is an object set: 10, then 6.
    type_node class_type{};
    class_type.form = FORM_CLASS;
    type_node set{};
    set.form = FORM_VALUE_SET;
    set.payload[1].type = &class_type;
    code = 1;
    EXPECT_EQ(outline_type_code(&set, &code), 7);
    EXPECT_EQ(code, 6);
    // A value of a class is an object: 4 becomes 5.
    code = 4;
    EXPECT_EQ(outline_type_code(&class_type, &code), 7);
    EXPECT_EQ(code, 5);
    // A dummy reference has no type code and makes the item code 7.
    type_node dummy{};
    dummy.form = FORM_DUMMY_REFERENCE;
    code = 2;
    EXPECT_EQ(outline_type_code(&dummy, &code), -1);
    EXPECT_EQ(code, 7);
}

TEST(OutlineTypeCode, ReferenceCycleGivesNone) {
    type_node first{};
    type_node second{};
    first.form = FORM_REFERENCE;
    second.form = FORM_REFERENCE;
    first.payload[1].type = &second;
    second.payload[1].type = &first;
    int code = 1;
    EXPECT_EQ(outline_type_code(&first, &code), -1);
}

} // namespace
