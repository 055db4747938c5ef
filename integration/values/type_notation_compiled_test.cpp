// Type notation text over tables that the real compiler builds from testdata/values: the
// notation and constraint texts of vyrIaToText (operations 1 and 2) for structures with
// OPTIONAL, DEFAULT and extension markers, named numbers and enumerators, tags, SIZE, value
// and alphabet constraints, lists and nested anonymous types; the plain form without tags; and
// the SETTINGS text of TIME types.
#include <gtest/gtest.h>

#include <string>

#include "compiler/testing/compiled_world.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/notation/type_notation.h"

namespace {

struct notation_module {
    static constexpr const char* file = "values/notation.asn";
    static constexpr const char* options = "-ber";
};

class TypeNotation : public CompiledWorld<notation_module> {
protected:
    // The text of vyrIaToText operation `operation` for the type named `name`.
    std::string text(int32_t operation, const char* name) {
        char* block = vyrIaToText(&world, operation, named(name), nullptr);
        std::string result = block ? block : "<null>";
        vyrIaFreeText(&world, block);
        return result;
    }
};

struct notation_case {
    const char* type;
    const char* notation;
    const char* constraint;
};

const notation_case notation_cases[] = {
    {"Record",
     "SEQUENCE {\n"
     "  id   INTEGER (0..255),\n"
     "  name   IA5String (SIZE(1..16)) OPTIONAL,\n"
     "  count   INTEGER DEFAULT 3,\n"
     "  flags   BIT STRING (SIZE(8)),\n"
     "  ...,\n"
     "  extra   BOOLEAN\n"
     "}",
     ""},
    // An extension addition after the marker, and a second marker before the second root part.
    {"Split",
     "SEQUENCE {\n"
     "  a   INTEGER,\n"
     "  ...,\n"
     "  b   BOOLEAN,\n"
     "  ...,\n"
     "  c   NULL\n"
     "}",
     ""},
    // Explicit tags of the default tagging; the anonymous tagged copy of Level is printed in
    // place, its named numbers one level deeper.
    {"Shape",
     "CHOICE {\n"
     "  circle   [0] EXPLICIT INTEGER,\n"
     "  square   [1] EXPLICIT INTEGER {\n"
     "    low(1),\n"
     "    high(9)\n"
     "  } (1..9)\n"
     "}",
     ""},
    // The last root enumerator ends its line without a comma; the extension follows the marker.
    {"Colour", "ENUMERATED {\n  red(0),\n  green(1)\n  ...,\n  blue(5)\n}", ""},
    {"Level", "INTEGER {\n  low(1),\n  high(9)\n} (1..9)", " (1..9)"},
    // 0..4294967295 in a 4-byte unsigned type: the upper end of the C type is MAX.
    {"Unsigned", "INTEGER (0..MAX)", " (0..MAX)"},
    {"Tagged", "[APPLICATION 3] EXPLICIT INTEGER", ""},
    {"Pair",
     "SET {\n"
     "  a   [0] EXPLICIT BOOLEAN,\n"
     "  b   [1] EXPLICIT [APPLICATION 3] EXPLICIT INTEGER\n"
     "}",
     ""},
    {"Ranged", "INTEGER (0..10, ...)", " (0..10, ...)"},
    // A fixed size prints one number.
    {"Code", "OCTET STRING (SIZE(8))", " (SIZE(8))"},
    {"Letters", "IA5String (FROM(\"a\"..\"z\"))", " (FROM(\"a\"..\"z\"))"},
    // A control character is written as its table column and row, then the range after " | ".
    {"Controls", "IA5String (FROM({0,7} | \"a\"..\"z\"))", " (FROM({0,7} | \"a\"..\"z\"))"},
    // Single characters continue one quoted string; a range after it closes and reopens it.
    {"Signs", "PrintableString (FROM(\"+-\" | \"0\"..\"9\"))", " (FROM(\"+-\" | \"0\"..\"9\"))"},
    // A packed alphabet marks its ranges; in a BMPString a character beyond the printable ones
    // is written as its four octets.
    {"Wide", "BMPString (FROM(\"a\"..\"c\" | {0,0,1,0}))", " (FROM(\"a\"..\"c\" | {0,0,1,0}))"},
    // The SETTINGS text that the property words of a TIME type give back.
    {"Day", "TIME (SETTINGS \"Basic=Date Date=YMD Year=Basic\")", " (SETTINGS \"Basic=Date Date=YMD Year=Basic\")"},
    {"Stamp", "TIME (SETTINGS \"Basic=Date-Time Date=YMD Year=Basic Time=HMS Local-or-UTC=Z\")",
     " (SETTINGS \"Basic=Date-Time Date=YMD Year=Basic Time=HMS Local-or-UTC=Z\")"},
    {"Clock", "TIME (SETTINGS \"Basic=Time Time=HMSF3 Local-or-UTC=L\")",
     " (SETTINGS \"Basic=Time Time=HMSF3 Local-or-UTC=L\")"},
    {"Span", "TIME (SETTINGS \"Basic=Interval Interval-type=SE SE-point=Date Date=YMD Year=Basic\")",
     " (SETTINGS \"Basic=Interval Interval-type=SE SE-point=Date Date=YMD Year=Basic\")"},
    {"Nested",
     "SEQUENCE {\n"
     "  inner   SEQUENCE {\n"
     "    x   INTEGER,\n"
     "    y   INTEGER OPTIONAL\n"
     "  },\n"
     "  list   SEQUENCE OF INTEGER\n"
     "}",
     ""},
};

TEST_F(TypeNotation, NotationAndConstraintTexts) {
    for (const notation_case& c : notation_cases) {
        EXPECT_EQ(text(IA_TEXT_TYPE_NOTATION, c.type), c.notation) << c.type;
        EXPECT_EQ(text(IA_TEXT_CONSTRAINT_NOTATION, c.type), c.constraint) << c.type;
    }
    EXPECT_TRUE(raised.empty());
}

// With API flag bit 17 no tags are printed and no referenced type is noted.
TEST_F(TypeNotation, PlainFormLeavesTagsOut) {
    vyrIaSetFlags(&world, IA_TYPE_TEXT_PLAIN);
    EXPECT_EQ(text(IA_TEXT_TYPE_NOTATION, "Pair"), "SET {\n  a   BOOLEAN,\n  b   INTEGER\n}");
    EXPECT_EQ(text(IA_TEXT_TYPE_NOTATION, "Tagged"), "INTEGER");
}

} // namespace
