// The items that descriptors start with (qualified names, flag words, accessors) and the
// value writers that the descriptor and value writers share (REAL, ENUMERATED and ENCODED
// BY values, inner-type constraints, the unknown enumerator), read from the generated
// model of small fixtures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/tests/jalvern_runner.h"
#include "javagen/metadata/java_enum_methods.h"
#include "javagen/metadata/java_type_metadata.h"
#include "javagen/metadata/java_value_writers.h"

namespace {

class JavaMetadata : public JalvernTest {
protected:
    // Compiles the module (named M) with the options and runs the probe over its model.
    void with_model(const std::string& module, const std::vector<std::string>& options,
                    const std::function<void(codegen_model*)>& probe) {
        temp_directory::write_file("m.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + module + "\nEND\n");
        std::vector<std::string> words = options;
        for (const char* word : {"-output", "proj", "-path", ".", "m.asn"})
            words.push_back(word);
        bool ran = false;
        last_ = run_jalvern_with_model(words, [&](codegen_model* model) {
            ran = true;
            java_level = 0;
            probe(model);
        });
        ASSERT_TRUE(ran) << last_.messages;
    }
    jalvern_result last_;
};

TEST_F(JavaMetadata, TypeInfoFlagWords) {
    struct row {
        std::vector<std::string> options;
        const char* type;
        uint32_t flags;
    } rows[] = {
        {{"-ber"}, "T", 276497}, // 0x10 | 0x01 | 0x2000 | 0x1000 | 0x40000 | 0x800
        {{"-per"}, "T", 274456}, // 0x10 | 0x08 | 0x2000 | 0x1000 | 0x40000
        {{"-der"}, "T", 0x10 | 0x01 | 0x2000 | 0x1000 | 0x40000 | 0x40},
        {{"-oer", "-exer"}, "T", 0x10 | 0x08 | 0x01},
        {{"-cer"}, "S", 0x10 | 0x01 | 0x2000 | 0x1000 | 0x40000 | 0x20000},
        {{"-ber"}, "X", 276497 | 0x04}, // an extensible constraint
    };
    for (const row& r : rows) {
        std::vector<uint32_t> found;
        with_model("T ::= INTEGER\nS ::= SET { a INTEGER }\nX ::= INTEGER (0..5, ...)", r.options,
                   [&](codegen_model* model) { found.push_back(java_typeinfo_flags(model_type_named(model, r.type))); });
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], r.flags) << r.options[0] << " " << r.type;
    }
    std::string text;
    with_model("T ::= INTEGER", {"-ber"}, [&](codegen_model* model) {
        text = written_text([&](FILE* file) { java_write_typeinfo_flags(file, model_type_named(model, "T")); });
    });
    EXPECT_EQ(text, "\n276497,");
}

TEST_F(JavaMetadata, QualifiedNamesOfTypes) {
    const char* module = "T ::= INTEGER\n"
                         "R ::= SEQUENCE { n INTEGER, u UTF8String, d DATE, t T }";
    std::vector<std::string> names;
    auto probe = [&](codegen_model* model) {
        const gen_type* r = model_type_named(model, "R");
        names.push_back(written_text([&](FILE* file) { java_write_type_qname(file, model_type_named(model, "T")); }));
        for (const char* component : {"n", "u", "d", "t"})
            names.push_back(
                written_text([&](FILE* file) { java_write_type_qname(file, model_field_named(r, component)->type); }));
        names.push_back(java_type_metadata_name(model_field_named(r, "u")->type));
    };
    with_model(module, {"-ber"}, probe);
    std::vector<std::string> expected = {
        "\nnew QName (\n    \"M\",\n    \"T\"\n),",
        "\nnew QName (\n    \"builtin\",\n    \"INTEGER\"\n),",
        "\nnew QName (\n    \"builtin\",\n    \"UTF8String\"\n),",
        "\nnew QName (\n    \"builtin\",\n    \"DATE\"\n),",
        "\nnew QName (\n    \"M\",\n    \"T\"\n),",
        "UTF8String",
    };
    EXPECT_EQ(names, expected);
    names.clear();
    with_model(module, {"-ber", "-nodebug"}, probe);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(names[i], "\nnull,") << "-nodebug: item " << i;
    EXPECT_EQ(written_text([](FILE* file) { java_write_qname(file, "urn:x", "T", "p.", false); }),
              "\nnew QName (p.\n    \"urn:x\",\n    \"T\"\n)");
}

TEST_F(JavaMetadata, FieldFlagsAccessorsTagsAndPaths) {
    const char* module = "Outer ::= SEQUENCE { id INTEGER, note IA5String OPTIONAL, part SEQUENCE { x INTEGER } }\n"
                         "Plain ::= INTEGER\nTagged ::= [5] INTEGER\nTwice ::= [5] EXPLICIT INTEGER";
    std::vector<std::string> found;
    auto probe = [&](codegen_model* model) {
        const gen_type* outer = model_type_named(model, "Outer");
        for (const char* name : {"id", "note"})
            found.push_back(std::to_string(java_fieldinfo_flags(model_field_named(outer, name), 0x88 | 0x1)));
        found.push_back(nested_type_path(model_field_named(outer, "part")->type));
        for (const char* name : {"Plain", "Tagged", "Twice"})
            found.push_back(type_has_default_tag(model_type_named(model, name)) ? "default" : "own");
        int32_t first = outermost_type_number(outer);
        found.push_back(first == outermost_type_number(model_field_named(outer, "part")->type) ? "same" : "other");
        found.push_back(first != outermost_type_number(model_type_named(model, "Plain")) ? "new" : "reused");
    };
    with_model(module, {"-ber"}, probe);
    EXPECT_EQ(found, (std::vector<std::string>{"138", "139", "Outer.Part", "default", "own", "own", "same", "new"}));
    found.clear();
    with_model(module, {"-ber", "-nodebug"}, probe);
    EXPECT_EQ(found[0], "136") << "no debugging data: 0 for a mandatory component";
    EXPECT_EQ(found[1], "137");
    std::string accessors = written_text([](FILE* file) { java_write_typeinfo_accessors(file, "Outer"); });
    EXPECT_EQ(accessors, "\n/**\n * Get the type descriptor (TypeInfo) of 'this' Outer object.\n */"
                         "\npublic TypeInfo getTypeInfo()\n{\n    return c_typeinfo;\n}\n"
                         "\n/**\n * Get the static type descriptor (TypeInfo) of 'this' Outer object.\n */"
                         "\npublic static TypeInfo getStaticTypeInfo()\n{\n    return c_typeinfo;\n}\n");
}

class RealValues : public ::testing::Test {
protected:
    void TearDown() override { free_all_memory(); }
    static std::string real(int form, int32_t kind, const char* cls, const char* quote, const char* mantissa,
                            const char* exponent, const char* text = nullptr) {
        gen_type type{};
        type.kind = kind;
        num_value* m = mantissa != nullptr ? num_from_text(mantissa) : nullptr;
        num_value* e = exponent != nullptr ? num_from_text(exponent) : nullptr;
        java_level = 0;
        return written_text([&](FILE* file) { java_write_real_value(form, &type, file, cls, quote, m, e, text); });
    }
};

TEST_F(RealValues, EveryFormIsALiteralJavacTakes) {
    struct row {
        int form;
        int32_t kind;
        const char* cls;
        const char* quote;
        const char* mantissa;
        const char* exponent;
        const char* expected;
    } rows[] = {
        {JAVA_REAL_DECIMAL, GK_REAL, "Real", "", "15", "2", "new Real(15.E2)"},
        {JAVA_REAL_DECIMAL, GK_REAL_DECIMAL, "D", "\"", "15", "-2", "new D(\"15.E-2\")"},
        {JAVA_REAL_BINARY, GK_REAL, "Real", "", "-1", "2000", "com.vyr.asn1.Real.MINUS_INFINITY"},
        {JAVA_REAL_BINARY, GK_REAL, "Real", "", "3", "-1", "new Real(1.5000000000000000E+00)"},
        // All 17 digits: 16777217 is not 1.677722E+07.
        {JAVA_REAL_BINARY, GK_REAL, "Real", "", "16777217", "0", "new Real(1.6777217000000000E+07)"},
        {JAVA_REAL_PLUS_INFINITY, GK_REAL, "X", "", nullptr, nullptr, "com.vyr.asn1.Real.PLUS_INFINITY"},
        {JAVA_REAL_PLUS_INFINITY, GK_REAL_MIXED, "X", "", nullptr, nullptr, "new X (\n    Double.POSITIVE_INFINITY\n)"},
        {JAVA_REAL_NOT_A_NUMBER, GK_REAL_DECIMAL, "X", "\"", nullptr, nullptr, "com.vyr.asn1.DecimalReal.NOT_A_NUMBER"},
        {JAVA_REAL_MINUS_ZERO, GK_REAL, "Real", "", nullptr, nullptr, "new Real(-0.0)"},
        {JAVA_REAL_ZERO, GK_REAL_DECIMAL, "D", "\"", nullptr, nullptr, "new D(\"0\")"},
        // Beyond the range of a double an unquoted value is its infinity or its zero.
        {JAVA_REAL_DECIMAL, GK_REAL, "Real", "", "1", "400", "com.vyr.asn1.Real.PLUS_INFINITY"},
        {JAVA_REAL_DECIMAL, GK_REAL, "Real", "", "-1", "400", "com.vyr.asn1.Real.MINUS_INFINITY"},
        {JAVA_REAL_DECIMAL, GK_REAL, "Real", "", "1", "-400", "new Real(0)"},
        {JAVA_REAL_DECIMAL, GK_REAL, "Real", "", "-1", "-400", "new Real(-0.0)"},
        {JAVA_REAL_DECIMAL, GK_REAL_DECIMAL, "D", "\"", "1", "400", "new D(\"1.E400\")"},
    };
    for (const row& r : rows)
        EXPECT_EQ(real(r.form, r.kind, r.cls, r.quote, r.mantissa, r.exponent), r.expected)
            << r.mantissa << " E " << r.exponent << " form " << r.form;
    EXPECT_EQ(real(JAVA_REAL_DECIMAL, GK_REAL, "Real", "", nullptr, nullptr, "2.5E1000"), "com.vyr.asn1.Real.PLUS_INFINITY");
    EXPECT_EQ(real(JAVA_REAL_DECIMAL, GK_REAL, "Real", "", nullptr, nullptr, "2.5"), "new Real(2.5)");
    // The literal of 16777217 reads back as the same double.
    std::string literal = real(JAVA_REAL_BINARY, GK_REAL, "Real", "", "16777217", "0");
    EXPECT_EQ(std::strtod(literal.c_str() + 9, nullptr), 16777217.0);
}

TEST_F(JavaMetadata, EnumeratedValuesAndTheUnknownEnumerator) {
    const char* module = "X ::= ENUMERATED { a, b, c }\n"
                         "N ::= ENUMERATED { x(-1), y(-2), ... }\n"
                         "Y ::= ENUMERATED { p, q, ..., r }";
    std::vector<std::string> found;
    auto probe = [&](codegen_model* model) {
        const gen_type* x = model_type_named(model, "X");
        for (const char* identifier : {"b", "zz"})
            found.push_back(written_text([&](FILE* file) { java_write_enumerated_value(file, x, nullptr, identifier); }));
        found.push_back(std::to_string(unknown_enumerator_value(model_type_named(model, "N"))));
        found.push_back(std::to_string(unknown_enumerator_value(model_type_named(model, "Y"))));
        java_enumeration y = java_enumerators(model_type_named(model, "Y"));
        found.push_back(std::to_string(y.items.size()) + "/" + std::to_string(y.additions) + (y.extensible ? "/ext" : ""));
        found.push_back(enum_has_additions(model_type_named(model, "N")) ? "additions" : "none");
    };
    with_model(module, {}, probe);
    EXPECT_EQ(found, (std::vector<std::string>{"X.b", "null", "-3", "-1", "3/1/ext", "none"}));
    found.clear();
    with_model(module, {"-limitbigenums", "2"}, probe);
    EXPECT_EQ(found[0], "X.valueOf(X.Value.b)") << "a big enumeration";
}

TEST_F(JavaMetadata, TheUnknownEnumeratorOfAnExtensibleEnumeration) {
    const char* module = "N ::= ENUMERATED { x(-1), y(-2), ... }\nC ::= ENUMERATED { a, b }";
    std::vector<std::string> texts;
    auto probe = [&](codegen_model* model) {
        for (const char* name : {"N", "C"})
            texts.push_back(written_text(
                [&](FILE* file) { java_write_unknown_enumerator_methods(file, model_type_named(model, name), name); }));
    };
    with_model(module, {"-toed", "-ber"}, probe);
    ASSERT_EQ(texts.size(), 2u);
    for (const char* piece : {"\n/**\n * Methods for \"unknownEnumerator\"\n */",
                              "private static final N cUnknownEnumerator = \n    new N(-3);",
                              "public boolean isUnknownEnumerator()\n{\n    return this == cUnknownEnumerator;",
                              "public static N unknownEnumerator()\n{\n    return cUnknownEnumerator;",
                              "public N getUnknownEnumerator()\n{\n    return cUnknownEnumerator;"})
        EXPECT_NE(texts[0].find(piece), std::string::npos) << piece << "\n" << texts[0];
    EXPECT_EQ(texts[1], "") << "a closed enumeration has none";
    texts.clear();
    with_model(module, {"-toed", "-ber", "-xer", "-relaySafe"}, probe);
    for (const char* piece : {"private N(long value, String transferSyntaxID)\n{\n    super(value, transferSyntaxID);",
                              "return N.unknownEnumerator(value, transferSyntaxID);",
                              "public static N unknownEnumerator(String value, String transferSyntaxID)"})
        EXPECT_NE(texts[0].find(piece), std::string::npos) << piece << "\n" << texts[0];
    EXPECT_EQ(texts[0].find("cUnknownEnumerator"), std::string::npos);
}

TEST_F(JavaMetadata, EncodedByAndInnerTypeConstraints) {
    const char* module =
        "B ::= OCTET STRING (CONTAINING INTEGER ENCODED BY {joint-iso-itu-t asn1(1) basic-encoding(1)})\n"
        "P ::= OCTET STRING (CONTAINING INTEGER ENCODED BY {joint-iso-itu-t asn1(1) packed-encoding(3) basic(0) unaligned(1)})\n"
        "N ::= OCTET STRING (CONTAINING INTEGER)\n"
        "S ::= SEQUENCE { a INTEGER, b INTEGER OPTIONAL, c BOOLEAN OPTIONAL }\n"
        "T ::= S (WITH COMPONENTS { ..., b PRESENT })\n"
        "F ::= S (WITH COMPONENTS { a, b })";
    std::vector<std::string> found;
    with_model(module, {"-ber"}, [&](codegen_model* model) {
        for (const char* name : {"B", "P", "N"})
            found.push_back(
                written_text([&](FILE* file) { java_write_encoded_by(model_type_named(model, name), file, true); }));
        for (const char* name : {"T", "F"}) {
            const gen_type* type = model_type_named(model, name);
            const constraint_node* with = nullptr;
            for (const constraint_node* e = type->info->constraints; e != nullptr; e = e->next)
                if (e->kind == CONSTRAINT_WITH_COMPONENTS) with = e;
            ASSERT_NE(with, nullptr) << name;
            found.push_back(written_text([&](FILE* file) {
                java_write_inner_type_constraints(with->operand[0].named, file, type, with->operand[1].full_specification != 0);
            }));
        }
    });
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0], "\nEncodedByBER.rules,");
    EXPECT_EQ(found[1], "\nEncodedByPERUnaligned.rules,");
    EXPECT_EQ(found[2], "\nnull,");
    // b is OPTIONAL and PRESENT in a partial specification.
    EXPECT_EQ(found[3], "\nnew InnerTypeConstraint (\n    1,\n    1,\t// b\n    null\n)");
    // A full specification: a mandatory component is 0, an OPTIONAL one without presence 1.
    EXPECT_EQ(found[4], "\nnew InnerTypeConstraint (\n    0,\n    0,\t// a\n    null\n),"
                        "\nnew InnerTypeConstraint (\n    1,\n    1,\t// b\n    null\n)");
}

TEST_F(JavaMetadata, KindsListsAndComponentPaths) {
    std::vector<std::string> found;
    with_model("P ::= SEQUENCE { x INTEGER, y SEQUENCE { z BOOLEAN } }\nL ::= SEQUENCE OF P\nC ::= CHOICE { a INTEGER, b P }",
               {}, [&](codegen_model* model) {
                   const gen_type* list = model_type_named(model, "L");
                   found.push_back(list_element_type(list) == model_type_named(model, "P") ? "P" : "other");
                   found.push_back(java_base_class_name(list));
                   found.push_back(std::to_string(component_path_index(list, "y")));
                   found.push_back(std::to_string(component_path_index(model_type_named(model, "C"), "b")));
                   found.push_back(std::to_string(component_path_index(model_type_named(model, "C"), "q")));
                   found.push_back(written_text([&](FILE* file) {
                       java_write_component_path(file, model_type_named(model, "P"), nullptr, {"y", "z"});
                   }));
               });
    EXPECT_EQ(found, (std::vector<std::string>{"P", "P", "1", "1", "-1", "1,0,"}));
    struct kind_row {
        int32_t kind;
        bool constructed, structured, set_seq_choice_list;
    } kinds[] = {{11, true, true, true}, {14, true, true, false}, {49, true, false, false}, {76, false, true, false},
                 {16, true, true, true}, {0, false, false, false}};
    for (const kind_row& k : kinds) {
        EXPECT_EQ(kind_is_constructed(k.kind), k.constructed) << k.kind;
        EXPECT_EQ(kind_is_structured_value(k.kind), k.structured) << k.kind;
        EXPECT_EQ(kind_is_set_seq_choice_list(k.kind), k.set_seq_choice_list) << k.kind;
    }
    EXPECT_EQ(dollar_to_dot("a$b$c"), "a.b.c");
}

} // namespace
