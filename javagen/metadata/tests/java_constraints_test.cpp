// The constraints argument of type descriptors: the constraint classes written for each
// kind of element, the combiners, the end points and the choice between no constraints, a
// whole standard alphabet and a tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/tests/jalvern_runner.h"
#include "javagen/metadata/java_constraints.h"

namespace {

std::string spaced(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '\t' ? std::string(8, ' ') : std::string(1, c);
    return out;
}

class ConstraintDescriptors : public JalvernTest {
protected:
    // The constraints argument of each named type, written at level 0.
    std::vector<std::string> arguments(const std::string& module, const std::vector<std::string>& options,
                                       const std::vector<const char*>& names) {
        temp_directory::write_file("m.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + module + "\nEND\n");
        std::vector<std::string> words = options;
        for (const char* word : {"-output", "proj", "-path", ".", "m.asn"})
            words.push_back(word);
        std::vector<std::string> texts;
        last_ = run_jalvern_with_model(words, [&](codegen_model* model) {
            for (const char* name : names) {
                gen_type* type = model_type_named(model, name);
                if (type == nullptr) {
                    texts.push_back(std::string("no type ") + name);
                    continue;
                }
                java_level = 0;
                texts.push_back(
                    spaced(written_text([&](FILE* file) { java_write_type_constraints(type, file, false, false); })));
            }
        });
        return texts;
    }
    jalvern_result last_;
};

TEST_F(ConstraintDescriptors, ElementsByKind) {
    const char* module =
        "I ::= INTEGER (1..10)\n"
        "J ::= INTEGER (1<..<10)\n"
        "K ::= INTEGER (MIN..-5)\n"
        "S ::= IA5String (SIZE (1..4) ^ FROM (\"A\"..\"Z\"))\n"
        "U3 ::= INTEGER (1 | 3 | 5)\n"
        "P ::= IA5String\n"
        "X ::= INTEGER (1..10, ..., 20)\n"
        "L ::= SEQUENCE (SIZE (2)) OF INTEGER\n"
        "N ::= INTEGER (1..10 EXCEPT 5)\n"
        "B ::= BOOLEAN (TRUE)\n"
        "W ::= UniversalString (FROM (\"ab\"))\n"
        "V ::= BMPString (FROM ({0,0,0,65} | {0,0,1,1}))\n"
        "C ::= SEQUENCE OF IA5String (SIZE (3))\n"
        "E ::= SEQUENCE OF INTEGER\n"
        "D ::= E (SIZE (1..3) ^ WITH COMPONENT (0..7))\n";
    struct row {
        const char* type;
        const char* text; // the whole argument
    } rows[] = {
        {"I", "\nnew ValueRangeConstraint (\n    new AbstractBounds(\n        new I(1), new I(10),\n        0\n    )\n)"},
        {"J", "\nnew ValueRangeConstraint (\n    new AbstractBounds(\n        new J(1), new J(10),\n        3\n    )\n)"},
        {"K", "\nnew ValueRangeConstraint (\n    new AbstractBounds(\n        null, new K(-5),\n        0\n    )\n)"},
        {"S", "\nnew Intersection (\n    new SizeConstraint (\n        new ValueRangeConstraint (\n"
              "            new AbstractBounds(\n                new com.vyr.asn1.INTEGER(1), new com.vyr.asn1.INTEGER(4),\n"
              "                0\n            )\n        )\n    ),\n    new PermittedAlphabetConstraint (\n"
              "        new PermittedAlphabet (\n            \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"\n        )\n    )\n)"},
        {"U3", "\nnew Unions (\n    new Constraints[] {\n        new SingleValueConstraint (\n"
               "            new com.vyr.asn1.INTEGER(1)\n        ),\n        new SingleValueConstraint (\n"
               "            new com.vyr.asn1.INTEGER(3)\n        ),\n        new SingleValueConstraint (\n"
               "            new com.vyr.asn1.INTEGER(5)\n        )\n    }\n)"},
        // the whole alphabet of a known-multiplier string without constraints of its own
        {"P", "\nnew PermittedAlphabetConstraint (\n    IA5StringPAInfo.pa\n)"},
        {"X", "\nnew ExtensibleConstraint (\n    new ValueRangeConstraint (\n        new AbstractBounds(\n"
              "            new X(1), new X(10),\n            0\n        )\n    ),\n    new SingleValueConstraint (\n"
              "        new com.vyr.asn1.INTEGER(20)\n    )\n)"},
        {"L", "\nnew SizeConstraint (\n    new SingleValueConstraint (\n        new com.vyr.asn1.INTEGER(2)\n    )\n)"},
        {"N", "\nnew Except (\n    new ValueRangeConstraint (\n        new AbstractBounds(\n            new N(1), new N(10),\n"
              "            0\n        )\n    ),\n    new SingleValueConstraint (\n        new com.vyr.asn1.INTEGER(5)\n    )\n)"},
        {"B", "\nnew SingleValueConstraint (\n    new B(true)\n)"},
        // one row of a UniversalString alphabet with its base; two rows of a BMPString as a tree
        {"W", "\nnew PermittedAlphabetConstraint (\n    new WidePermittedAlphabet (\n        \"ab\",\n        0\n    )\n)"},
        {"V", "\nnew PermittedAlphabetConstraint (\n    new MultiplanePermittedAlphabet (\n        new PointPANode(\n"},
        {"C", "\nnull"},
        {"D", "\nnew Intersection (\n    new SizeConstraint (\n"},
    };
    std::vector<const char*> names;
    for (const row& r : rows)
        names.push_back(r.type);
    std::vector<std::string> texts = arguments(module, {}, names);
    ASSERT_EQ(texts.size(), names.size()) << last_.messages;
    for (size_t i = 0; i < names.size(); ++i) {
        if (std::string(rows[i].type) == "V" || std::string(rows[i].type) == "D")
            EXPECT_EQ(texts[i].rfind(rows[i].text, 0), 0u) << rows[i].type << "\n" << texts[i];
        else
            EXPECT_EQ(texts[i], rows[i].text) << rows[i].type;
    }
    EXPECT_NE(texts.back().find("new SingleTypeConstraint (\n        new ValueRangeConstraint ("), std::string::npos)
        << texts.back();
}

// The end points of value ranges on the TIME types: values of the type's class built from
// the fields of the value text (year, month, day; hour, minute, second; a duration's six
// components with -2147483648 for one that is absent, or its weeks; the fraction or null).
TEST_F(ConstraintDescriptors, TimeRangeEndPoints) {
    const char* module = "Day ::= DATE (\"2024-01-01\"..\"2024-12-31\")\n"
                         "Clock ::= TIME-OF-DAY (\"08:00:00\"..\"17:30:05\")\n"
                         "Stamp ::= DATE-TIME (\"2024-01-01T00:00:00\"..<\"2025-01-01T06:07:08\")\n"
                         "Span ::= DURATION (\"PT1M\"..\"PT90M\")\n"
                         "Weeks ::= DURATION (\"P1W\"..\"P52W\")\n"
                         "Half ::= DURATION (\"PT0.5S\"..\"PT9.5S\")\n";
    struct row {
        const char* type;
        const char* text; // from the range class on
    } rows[] = {
        {"Day", "new TimePointRangeConstraint (\n    new AbstractBounds(\n        new Day(2024, 1, 1), new "
                "Day(2024, 12, "
                "31),\n        0\n    )\n)"},
        {"Clock", "new TimePointRangeConstraint (\n    new AbstractBounds(\n        new Clock(8, 0, 0), new "
                  "Clock(17, 30, "
                  "5),\n        0\n    )\n)"},
        {"Stamp",
         "new TimePointRangeConstraint (\n    new AbstractBounds(\n        new Stamp(2024, 1, 1, 0, 0, 0), "
         "new Stamp(2025, 1, 1, 6, 7, 8),\n        2\n    )\n)"},
        {"Span",
         "new DurationRangeConstraint (\n    new AbstractBounds(\n        new Span(\n            0, 0, 0,\n"
         "            0, 1, -2147483648,\n            null\n        ), new Span(\n            0, 0, 0,\n"
         "            0, 90, -2147483648,\n            null\n        ),\n        0\n    )\n)"},
        {"Weeks",
         "new DurationRangeConstraint (\n    new AbstractBounds(\n        new Weeks(\n            1,\n"
         "            null\n        ), new Weeks(\n            52,\n            null\n        ),\n        0\n"
         "    )\n)"},
        {"Half",
         "new DurationRangeConstraint (\n    new AbstractBounds(\n        new Half(\n            0, 0, 0,\n"
         "            0, 0, 0,\n            new ISO8601Duration.Fractional_part(5, 1)\n        ), new Half(\n"
         "            0, 0, 0,\n            0, 0, 9,\n            new ISO8601Duration.Fractional_part(5, 1)\n"
         "        ),\n        0\n    )\n)"},
    };
    std::vector<const char*> names;
    for (const row& r : rows)
        names.push_back(r.type);
    std::vector<std::string> texts = arguments(module, {}, names);
    ASSERT_EQ(texts.size(), names.size()) << last_.messages;
    EXPECT_EQ(last_.messages.find("C1330S"), std::string::npos) << last_.messages;
    // The range stands inside the intersection with the type's own settings: compared with
    // every run of blanks and line ends made one blank.
    auto squeezed = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            bool blank = c == ' ' || c == '\n';
            if (blank && !out.empty() && out.back() == ' ') continue;
            out += blank ? ' ' : c;
        }
        return out;
    };
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_NE(squeezed(texts[i]).find(squeezed(rows[i].text)), std::string::npos) << rows[i].type << "\n"
                                                                                      << texts[i];
}

// A constraint on an ENUMERATED type stays on the type: its single values are the type's
// enumerators, named through its class; a type defined from another with a constraint
// names them through its own class (E has its class too, so the enumerators of both
// classes carry their class names).
TEST_F(ConstraintDescriptors, EnumeratedTypeConstraints) {
    const char* module =
        "E ::= ENUMERATED { a, b, c }\nF ::= E (a | b)\nG ::= ENUMERATED { x, y, z } (x | z)\n"
        "H ::= ENUMERATED { p, q, ..., r } (p | r)\nK ::= ENUMERATED { k, l } (l)\n";
    std::vector<std::string> texts = arguments(module, {}, {"F", "G", "H", "K"});
    ASSERT_EQ(texts.size(), 4u) << last_.messages;
    const char* expected[] = {
        "\nnew Union (\n    new SingleValueConstraint (\n        F.F_a\n    ),\n    new SingleValueConstraint "
        "(\n"
        "        F.F_b\n    )\n)",
        "\nnew Union (\n    new SingleValueConstraint (\n        G.x\n    ),\n    new SingleValueConstraint "
        "(\n"
        "        G.z\n    )\n)",
        "\nnew Union (\n    new SingleValueConstraint (\n        H.p\n    ),\n    new SingleValueConstraint "
        "(\n"
        "        H.r\n    )\n)",
        "\nnew SingleValueConstraint (\n    K.l\n)",
    };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(texts[i], expected[i]) << last_.messages;
}

// Without -constraints (and without -userconstraints) every argument is "null"; a type with
// NoConstrain has none either.
TEST_F(ConstraintDescriptors, NullWithoutConstraintChecking) {
    const char* module = "I ::= INTEGER (1..10)\nP ::= IA5String\n";
    for (const std::string& text : arguments(module, {"-noconstraints"}, {"I", "P"}))
        EXPECT_EQ(text, "\nnull") << last_.messages;
    std::vector<std::string> texts = arguments(std::string("--<VYR.NoConstrain M.I>--\n") + module, {}, {"I"});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "\nnull") << last_.messages;
}

// A PATTERN whose automaton accepts the complement of the written expression is written as
// "all values except" the automaton's language; another as the automaton itself.
TEST_F(ConstraintDescriptors, PatternsAndTheirComplement) {
    const char* module = "A ::= UTF8String (PATTERN \"a+b\")\n"
                         "G ::= UTF8String (PATTERN \"([^ ]([^ ]| [^ ])*)?\")\n";
    std::vector<std::string> texts = arguments(module, {}, {"A", "G"});
    ASSERT_EQ(texts.size(), 2u) << last_.messages;
    EXPECT_EQ(texts[0].rfind("\nnew PatternConstraint ( new int[] {\n", 0), 0u) << texts[0];
    EXPECT_EQ(texts[0].find("4294967295"), std::string::npos) << "a word above the int range: " << texts[0];
    EXPECT_EQ(texts[1].rfind("\nnew CompoundConstraint (\n    new AllExcept (\n        new PatternConstraint ( new int[] {", 0),
              0u)
        << texts[1];
}

} // namespace

namespace {

// -userconstraints given explicitly, with constraints off: a type with CONSTRAINED BY makes
// the model check constraints and its checking function gets a name; without the option
// neither happens.
TEST_F(ConstraintDescriptors, UserConstraintsOption) {
    temp_directory::write_file("m.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                        "U ::= INTEGER (CONSTRAINED BY { -- odd -- })\n"
                                        "END\n");
    struct row {
        std::vector<std::string> options;
        bool checking;
        const char* name;     // of the checking function, or none
        const char* argument; // the constraints argument of U's descriptor
    } rows[] = {
        {{"-noconstraints", "-noautoencdec", "-userconstraints"}, true, "U_fn",
         "\nnew ConstrainedByConstraint (\n    new U_fn()\n)"},
        {{"-noconstraints", "-noautoencdec"}, false, nullptr, "\nnull"},
        {{"-noconstraints", "-noautoencdec", "-nouserconstraints"}, false, nullptr, "\nnull"},
    };
    for (const row& r : rows) {
        std::vector<std::string> words = r.options;
        for (const char* word : {"-output", "proj", "-path", ".", "m.asn"})
            words.push_back(word);
        bool checking = false;
        std::string name = "-"; // copied while the compilation's memory lives
        std::string argument;
        last_ = run_jalvern_with_model(words, [&](codegen_model* model) {
            checking = model->constraint_checking != 0;
            gen_type* type = model_type_named(model, "U");
            const constraint_node* e = type != nullptr && type->info != nullptr ? type->info->constraints : nullptr;
            while (e != nullptr && e->kind != CONSTRAINT_USER_DEFINED)
                e = e->next;
            if (e != nullptr && e->operand[0].text != nullptr) name = e->operand[0].text;
            java_level = 0;
            argument = written_text([&](FILE* file) { java_write_type_constraints(type, file, false, false); });
        });
        EXPECT_EQ(checking, r.checking) << r.options.back() << last_.messages;
        EXPECT_EQ(name, std::string(r.name != nullptr ? r.name : "-")) << r.options.back();
        EXPECT_EQ(argument, r.argument) << r.options.back();
    }
}

} // namespace
