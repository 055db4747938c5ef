// The static type descriptor of generated classes and the tag decoders of SET and CHOICE
// types, read from the text the writers give for the types of small modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/check/generated_model.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/tests/jalvern_runner.h"
#include "javagen/metadata/java_permitted_alphabet.h"
#include "javagen/metadata/java_type_descriptor.h"

namespace {

// The text with each tab of the indentation as the eight blanks it stands for.
std::string spaced(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '\t' ? std::string(8, ' ') : std::string(1, c);
    return out;
}

class TypeDescriptors : public JalvernTest {
protected:
    // The descriptor block of each named type of the module (tagging environment `tagging`).
    std::vector<std::string> blocks(const std::string& tagging, const std::string& module,
                                    const std::vector<std::string>& options, const std::vector<const char*>& names) {
        temp_directory::write_file("m.asn", "M DEFINITIONS " + tagging + " ::= BEGIN\n" + module + "\nEND\n");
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
                texts.push_back(spaced(written_text([&](FILE* file) { java_write_type_metadata(file, type); })));
            }
        });
        return texts;
    }
    // The text a writer gives for the named type.
    std::string text_of(const std::string& module, const char* name, const std::function<void(FILE*, gen_type*)>& write) {
        temp_directory::write_file("m.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + module + "\nEND\n");
        std::string text = "not run";
        last_ = run_jalvern_with_model({"-output", "proj", "-path", ".", "m.asn"}, [&](codegen_model* model) {
            gen_type* type = model_type_named(model, name);
            java_level = 0;
            text = type != nullptr ? spaced(written_text([&](FILE* file) { write(file, type); })) : "no type";
        });
        return text;
    }
    jalvern_result last_;
};

TEST_F(TypeDescriptors, DescriptorBlocksByKind) {
    const char* module = "U ::= UTCTime\n"
                         "T ::= [1] EXPLICIT SEQUENCE { a INTEGER }\n"
                         "C ::= CHOICE { a INTEGER, b BOOLEAN, c NULL, ... }\n"
                         "N ::= ENUMERATED { x(-1), y(-2), ... }\n"
                         "R ::= REAL\n"
                         "O ::= SEQUENCE OF INTEGER";
    struct row {
        const char* type;
        std::vector<const char*> pieces; // in this order
        std::vector<const char*> absent;
    } rows[] = {
        {"U",
         {"\n/**\n * Initialize the type descriptor.\n */\nprivate static final TypeInfo c_typeinfo = new TypeInfo (",
          "\n    new Tags (\n        new short[] {\n            0x0017\n        }\n    ),",
          "\n    new QName (\n        \"proj.m\",\n        \"U\"\n    ),", "\n    new QName (\n        \"M\",\n        \"U\"\n    ),",
          "\n    274457,\n    null\n);\n", "public TypeInfo getTypeInfo()", "public static TypeInfo getStaticTypeInfo()"},
         {"null,\n);"}},
        {"T",
         {"private static final SequenceInfo c_typeinfo = new SequenceInfo (",
          "\n    new Tags (\n        new short[] {\n            (short)0x8001,\n            0x0010\n        }\n    ),"},
         {}},
        {"C",
         {"private static final ChoiceInfo c_typeinfo = new ChoiceInfo (", "\n    new Tags (\n        null\n    ),",
          "\n    0,\n    new ExtensibleTagDecoder (",
          "/**\n * Check the current selection on unknown extension.\n */\npublic final boolean hasUnknownExtension()\n"
          "{\n    return getChosenFlag() > 3;\n}"},
         {}},
        {"N", {"private static final EnumeratedInfo c_typeinfo", "cUnknownEnumerator = \n    new N(-3);"}, {}},
        // A plain REAL is kept in the mixed form (2).
        {"R", {"private static final RealInfo c_typeinfo", "\n    274457,\n    null,\n    2\n);"}, {}},
        // An element without a class of its own is described inline, by its run-time class.
        {"O",
         {"private static final ContainerInfo c_typeinfo", "\n    null,\n    null,\n    new TypeInfoRef (\n        new IntegerInfo (",
          "\n            new QName (\n                \"com.vyr.asn1\",\n                \"INTEGER\"\n            ),",
          "\n            new QName (\n                \"builtin\",\n                \"INTEGER\"\n            ),", "\n        )\n    )\n);"},
         {}},
    };
    std::vector<const char*> names;
    for (const row& r : rows)
        names.push_back(r.type);
    std::vector<std::string> texts = blocks("AUTOMATIC TAGS", module, {}, names);
    ASSERT_EQ(texts.size(), names.size()) << last_.messages;
    for (size_t i = 0; i < texts.size(); ++i) {
        size_t at = 0;
        for (const char* piece : rows[i].pieces) {
            size_t found = texts[i].find(piece, at);
            EXPECT_NE(found, std::string::npos) << rows[i].type << ": " << piece << "\n" << texts[i];
            if (found != std::string::npos) at = found;
        }
        for (const char* piece : rows[i].absent)
            EXPECT_EQ(texts[i].find(piece), std::string::npos) << rows[i].type << ": " << piece;
    }
}

TEST_F(TypeDescriptors, OptionsThatChangeTheBlock) {
    const char* module = "N ::= ENUMERATED { x(-1), y(-2), ... }\nU ::= UTCTime\nS ::= SET OF INTEGER";
    std::vector<std::string> relay = blocks("AUTOMATIC TAGS", module, {"-relaySafe"}, {"N"});
    ASSERT_EQ(relay.size(), 1u) << last_.messages;
    EXPECT_EQ(relay[0].find("cUnknownEnumerator"), std::string::npos) << relay[0];
    EXPECT_NE(relay[0].find("private N(long value, String transferSyntaxID)"), std::string::npos) << relay[0];
    // Without -debug the ASN.1 name is null; the Java QName stays.
    std::vector<std::string> plain = blocks("AUTOMATIC TAGS", module, {"-nodebug"}, {"U"});
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_NE(plain[0].find("\n        \"U\"\n    ),\n    null,\n    274457,"), std::string::npos) << plain[0];
    // -constraints alone does not change a type that has no constraint.
    std::vector<std::string> checked = blocks("AUTOMATIC TAGS", module, {"-constraints"}, {"U"});
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_NE(checked[0].find("\n    null\n);"), std::string::npos) << checked[0];
}

TEST_F(TypeDescriptors, KindsWithoutDescriptorAndTheClassTable) {
    gen_type set{};
    set.kind = GK_VALUE_SET;
    EXPECT_EQ(java_typeinfo_class(&set), JAVA_NO_TYPEINFO);
    EXPECT_EQ(written_text([&](FILE* file) { java_write_type_metadata(file, &set); }), "") << "no c_typeinfo, no accessors";
    EXPECT_EQ(written_text([&](FILE* file) { java_write_typeinfo_ref(file, &set, true); }), "\nnull,");
    struct row {
        int32_t kind;
        int number;
    } rows[] = {{0, TI_INTEGER},      {3, TI_BIT_STRING},     {5, TI_TYPE},     {6, TI_ENUMERATED},
                {7, TI_REAL},         {11, TI_SET},           {12, TI_SEQUENCE}, {13, TI_CHOICE},
                {19, TI_CONTAINER},   {20, TI_VECTOR},        {29, TI_TYPE},    {49, TI_SEQUENCE},
                {56, TI_EMBEDDED_PDV}, {62, TI_HUGE_INTEGER}, {64, TI_DEFERRED}, {90, TI_DEFERRED},
                {78, TI_TIME},        {1, JAVA_NO_TYPEINFO},  {9, TI_TYPE},     {10, TI_TYPE},
                {45, TI_TYPE},        {22, JAVA_NO_TYPEINFO}};
    for (const row& r : rows) {
        gen_type type{};
        type.kind = r.kind;
        EXPECT_EQ(java_typeinfo_class(&type), r.number) << "kind " << r.kind;
    }
    EXPECT_STREQ(java_typeinfo_class_name(TI_CONTAINING_OCTET_STRING), "ContainingOctetStringInfo");
    EXPECT_EQ(java_typeinfo_class_name(JAVA_NO_TYPEINFO), nullptr);
}

TEST_F(TypeDescriptors, TagDecoders) {
    struct row {
        const char* module;
        const char* expected;
    } rows[] = {
        // Context-specific and private tags first, each with its component's index.
        {"T ::= SET { a [0] INTEGER, b [APPLICATION 1] INTEGER }",
         "\nnew TagDecoder (\n    new TagDecoderElement[] {\n        new TagDecoderElement((short)0x8000, 0),"
         "\n        new TagDecoderElement((short)0x4001, 1)\n    }\n),"},
        {"T ::= CHOICE { a INTEGER, b BOOLEAN, ... }",
         "\nnew ExtensibleTagDecoder (\n    new TagDecoderElement[] {\n        new TagDecoderElement((short)0x8000, 0),"
         "\n        new TagDecoderElement((short)0x8001, 1)\n    },\n    2\n),"},
        // The index of the first extension addition.
        {"T ::= CHOICE { a INTEGER, ..., b BOOLEAN, c NULL }",
         "\nnew ExtensibleTagDecoder (\n    new TagDecoderElement[] {\n        new TagDecoderElement((short)0x8000, 0),"
         "\n        new TagDecoderElement((short)0x8001, 1),\n        new TagDecoderElement((short)0x8002, 2)"
         "\n    },\n    1\n),"},
        {"T ::= INTEGER", "\nnull,"},
    };
    for (const row& r : rows) {
        std::string text = text_of(r.module, "T", [](FILE* file, gen_type* type) {
            java_write_tag_decoder(file, static_cast<const tag_set*>(type->tag_set), type, true);
        });
        EXPECT_EQ(text, r.expected) << r.module << "\n" << last_.messages;
    }
    EXPECT_EQ(written_text([](FILE* file) { java_write_tag_decoder(file, nullptr, nullptr, false); }), "\nnull");
}

} // namespace

namespace {

// A SEQUENCE of n INTEGER components c0 ... c(n-1).
std::string wide_sequence(int n) {
    std::string text = "W ::= SEQUENCE {";
    for (int i = 0; i < n; ++i)
        text += (i > 0 ? ", c" : " c") + std::to_string(i) + " INTEGER";
    return text + " }";
}

size_t occurrences(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

TEST_F(TypeDescriptors, FieldDescriptors) {
    const char* module = "S ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL, c INTEGER DEFAULT 5, ..., d NULL }\n"
                         "C ::= CHOICE { a INTEGER, ..., b BOOLEAN }";
    std::vector<std::string> texts = blocks("AUTOMATIC TAGS", module, {}, {"S", "C"});
    ASSERT_EQ(texts.size(), 2u) << last_.messages;
    struct row {
        size_t block;
        const char* piece;
    } rows[] = {
        {0, "\n    null,\n    new Fields (\n        new SequenceFieldInfo[] {\n            new SequenceFieldInfo (\n"
            "                new TypeInfoRef (\n                    new IntegerInfo ("},
        // name, index, flags (2: named; 3: also OPTIONAL; 10: extension addition), DEFAULT constant
        {0, "\n                \"a\",\n                0,\n                2,\n                null\n            ),"},
        {0, "\n                \"b\",\n                1,\n                3,\n                null\n            ),"},
        {0, "\n                \"c\",\n                2,\n                3,\n                c__default\n            ),"},
        {0, "\n                \"d\",\n                3,\n                10,\n                null\n            )\n"
            "        }\n    ),\n    1,\n"},
        // A CHOICE's field descriptors end with the flags word.
        {1, "\n    new Fields (\n        new FieldInfo[] {\n            new FieldInfo ("},
        {1, "\n                \"a\",\n                0,\n                2\n            ),"},
        {1, "\n                \"b\",\n                1,\n                10\n            )\n        }\n    ),\n    1,\n"},
    };
    for (const row& r : rows)
        EXPECT_NE(texts[r.block].find(r.piece), std::string::npos) << r.piece << "\n" << texts[r.block];
    std::vector<std::string> plain = blocks("AUTOMATIC TAGS", module, {"-nodebug"}, {"S"});
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(occurrences(plain[0], "\"a\""), 0u) << plain[0];
    EXPECT_NE(plain[0].find("\n                null,\n                2,\n                1,\n                c__default\n"),
              std::string::npos)
        << "every component name is null, so is the named flag\n" << plain[0];
}

TEST_F(TypeDescriptors, LargeDescriptorsAreSplitIntoInitFieldMethods) {
    struct row {
        int components;
        std::vector<std::string> options;
        bool split;
    } rows[] = {
        {201, {}, true}, {200, {}, false}, {11, {"-splittypeinfo", "10"}, true}, {10, {"-splittypeinfo", "10"}, false},
    };
    for (const row& r : rows) {
        std::vector<std::string> texts = blocks("AUTOMATIC TAGS", wide_sequence(r.components), r.options, {"W"});
        ASSERT_EQ(texts.size(), 1u) << last_.messages;
        const std::string& text = texts[0];
        std::string label = std::to_string(r.components) + (r.options.empty() ? "" : " with -splittypeinfo 10");
        if (!r.split) {
            EXPECT_EQ(text.find("init_field"), std::string::npos) << label;
            EXPECT_EQ(occurrences(text, "new SequenceFieldInfo ("), size_t(r.components)) << label;
            continue;
        }
        int last = r.components - 1;
        EXPECT_EQ(occurrences(text, "private static SequenceFieldInfo init_field"), size_t(r.components)) << label;
        EXPECT_NE(text.find("\n            init_field0(),\n            init_field1(),"), std::string::npos) << label;
        EXPECT_NE(text.find("\n            init_field" + std::to_string(last) + "()\n        }\n    ),"),
                  std::string::npos)
            << label;
        std::string method = "private static SequenceFieldInfo init_field" + std::to_string(last) +
                             "() { return\n    new SequenceFieldInfo (";
        EXPECT_NE(text.find(method), std::string::npos) << label;
        EXPECT_NE(text.find("\n        \"c" + std::to_string(last) + "\",\n        " + std::to_string(last) + ",\n"),
                  std::string::npos)
            << label << ": the method's descriptor keeps its index";
        EXPECT_LT(text.find("c_typeinfo = new"), text.find("init_field0() { return")) << label;
    }
}

} // namespace

namespace {

// An INTEGER with n named numbers v0(0) ... and an ENUMERATED with n enumerators e0 ...
std::string named_numbers(const char* name, const char* kind, const char* prefix, int n) {
    std::string text = std::string(name) + " ::= " + kind + " {";
    for (int i = 0; i < n; ++i)
        text += std::string(i > 0 ? ", " : " ") + prefix + std::to_string(i) + "(" + std::to_string(i) + ")";
    return text + " }\n";
}

TEST_F(TypeDescriptors, MemberLists) {
    std::string module = named_numbers("I51", "INTEGER", "v", 51) + named_numbers("I50", "INTEGER", "v", 50) +
                         "E ::= ENUMERATED { a(0), b(10), ..., c(5) }\nB ::= BIT STRING\n";
    struct row {
        std::vector<std::string> options;
        const char* type;
        const char* piece;
    } rows[] = {
        {{"-xer"}, "I51", "\n    null,\n    new HashMapMemberList (\n        new MemberListElement[] {"},
        {{"-xer", "-microedition"}, "I51", "\n    null,\n    new MemberList (\n        new MemberListElement[] {"},
        {{"-xer"}, "I50", "\n    null,\n    new MemberList (\n        new MemberListElement[] {"},
        {{}, "I51", "\n    null,\n    new MemberList (\n        new MemberListElement[] {"},
        {{}, "I50", "\n            new MemberListElement (\n                \"v49\",\n                49\n            )\n"
                    "        }\n    )\n);"}, // no OER size without OER
        // Root and extension enumerators merged by value; one extension enumerator; the first constant.
        {{}, "E", "\n            new MemberListElement (\n                \"a\",\n                0\n            ),"
                  "\n            new MemberListElement (\n                \"c\",\n                5\n            ),"
                  "\n            new MemberListElement (\n                \"b\",\n                10\n            )"
                  "\n        }\n    ),\n    1,\n    a\n);"},
        {{}, "B", "\n    274457,\n    null,\n    null,\n    null\n);"},
    };
    for (const row& r : rows) {
        std::vector<std::string> texts = blocks("AUTOMATIC TAGS", module, r.options, {r.type});
        ASSERT_EQ(texts.size(), 1u) << last_.messages;
        EXPECT_NE(texts[0].find(r.piece), std::string::npos) << r.type << " " << r.piece << "\n" << texts[0];
    }
}

TEST_F(TypeDescriptors, BigEnumerationsBuildTheirListInGroups) {
    std::vector<std::string> texts =
        blocks("AUTOMATIC TAGS", named_numbers("E", "ENUMERATED", "e", 250), {"-splitbigenums", "100"}, {"E"});
    ASSERT_EQ(texts.size(), 1u) << last_.messages;
    const std::string& text = texts[0];
    EXPECT_NE(text.find("\n    new MemberList (\n        _initMemberList()\n    ),\n    0,\n"), std::string::npos) << text;
    size_t groups[3];
    for (int g = 0; g < 3; ++g) {
        std::string head = "private static void _initMemberList" + std::to_string(g) + "(MemberListElement[] members) {";
        size_t begin = text.find(head);
        ASSERT_NE(begin, std::string::npos) << head;
        size_t end = text.find("\n}", begin);
        groups[g] = occurrences(text.substr(begin, end - begin), "= new MemberListElement(");
    }
    EXPECT_EQ(groups[0], 100u);
    EXPECT_EQ(groups[1], 100u);
    EXPECT_EQ(groups[2], 50u);
    EXPECT_EQ(text.find("_initMemberList3("), std::string::npos);
    EXPECT_NE(text.find("members[249] = new MemberListElement(\n        \"e249\",\n        249\n    );"), std::string::npos);
    EXPECT_NE(text.find("private static MemberListElement[] _initMemberList() {\n"
                        "    MemberListElement[] members = new MemberListElement[250];\n"
                        "    _initMemberList0(members);\n    _initMemberList1(members);\n    _initMemberList2(members);\n"
                        "    return members;\n}"),
              std::string::npos)
        << text;
}

} // namespace

namespace {

TEST_F(TypeDescriptors, ValueAndSizeBounds) {
    const char* module = "A ::= INTEGER (0..255)\n"
                         "B ::= INTEGER (1..10 | 20..30, ...)\n"
                         "C ::= INTEGER (5 | 7 | 9..12, ...)\n"
                         "D ::= INTEGER (0..MAX)\n"
                         "O ::= OCTET STRING\n"
                         "P ::= OCTET STRING (SIZE (0..5000000000))\n"
                         "Q ::= INTEGER (0..5000000000)\n"
                         "S ::= SEQUENCE SIZE (1..4) OF BOOLEAN\n"
                         "H ::= INTEGER --<HUGE>-- (0..999999999999)\n"
                         "O1 ::= INTEGER (0..65535)\nO2 ::= INTEGER (-1..127)\nO3 ::= INTEGER (0..4294967296)\n";
    struct row {
        std::vector<std::string> options;
        const char* type;
        const char* piece;
    } rows[] = {
        {{"-per"}, "A", "\n    new Bounds (\n        java.lang.Long.valueOf(0),\n        java.lang.Long.valueOf(255)\n    ),\n    null\n);"},
        {{"-per"}, "B", "\n    new RangeList (\n        java.lang.Long.valueOf(1),\n        java.lang.Long.valueOf(30),\n"
                        "        new long[] {\n            0, 1, 10, 20, 30\n        }\n    ),"},
        {{"-per"}, "C", "\n        new long[] {\n            2, 5, 7, 9, 12\n        }\n    ),"},
        {{"-per"}, "D", "\n    new Bounds (\n        java.lang.Long.valueOf(0),\n        null\n    ),"},
        {{"-per"}, "O", "\n    274456,\n    null,\n    null\n);"},
        // A size beyond 2^32 - 1 is clamped, with the suffix javac needs; the INTEGER bound keeps its value.
        {{"-per"}, "P", "\n    new Bounds (\n        java.lang.Long.valueOf(0),\n        java.lang.Long.valueOf(4294967295L)\n    )\n);"},
        {{"-per"}, "Q", "\n        java.lang.Long.valueOf(5000000000L)\n    ),"},
        {{"-per"}, "S", "\n    new Bounds (\n        java.lang.Long.valueOf(1),\n        java.lang.Long.valueOf(4)\n    ),\n    new TypeInfoRef ("},
        {{"-ber"}, "A", "\n    276497,\n    new ValueRangeConstraint (\n        new AbstractBounds(\n            new A(0), new A(255),\n"
                         "            0\n        )\n    ),\n    null,\n    null\n);"},
        {{"-per"}, "H", "\n    null,\n    null,\n    0,\n    new HugeBounds (\n        new java.math.BigInteger(\"0\"),\n"
                        "        new java.math.BigInteger(\"999999999999\")\n    )\n);"},
        {{"-ber"}, "H", "\n    null,\n    null,\n    0,\n    null\n);"},
        // OER sizes 2, 1, 8 and 0.
        {{"-oer"}, "O1", "\n    null,\n    2\n);"},
        {{"-oer"}, "O2", "\n    null,\n    1\n);"},
        {{"-oer"}, "O3", "\n    null,\n    8\n);"},
        {{"-oer"}, "D", "\n        null\n    ),\n    null,\n    0\n);"},
    };
    for (const row& r : rows) {
        std::vector<std::string> texts = blocks("AUTOMATIC TAGS", module, r.options, {r.type});
        ASSERT_EQ(texts.size(), 1u) << last_.messages;
        EXPECT_NE(texts[0].find(r.piece), std::string::npos) << r.type << " " << r.options[0] << "\n" << r.piece << "\n"
                                                             << texts[0];
    }
}

} // namespace

namespace {

TEST_F(TypeDescriptors, PermittedAlphabetInformation) {
    const char* module = "N ::= NumericString\n"
                         "A ::= IA5String (FROM (\"A\"..\"Z\"))\n"
                         "C ::= IA5String (FROM (\"ACE\"))\n"
                         "Q ::= IA5String (FROM (\"'A\"))\n"
                         "B ::= BMPString (FROM ({0,0,0,65} | {0,0,1,1}))\n"
                         "F ::= IA5String (FROM ({0,0}..{7,15}))";
    struct row {
        std::vector<std::string> options;
        const char* type;
        const char* piece;
    } rows[] = {
        {{"-per"}, "N", "\n    new PermittedAlphabetConstraint (\n        NumericStringPAInfo.pa\n    ),\n    null,\n"
                        "    NumericStringPAInfo.paInfo\n);"},
        {{"-per"}, "F", "\n    IA5StringPAInfo.paInfo\n);"}, // the full alphabet
        {{"-per"}, "A", "\n    new PAInfo (\n        (short)5,\n        'A',\n        'Z',\n        null,\n        null        \n    )\n);"}, // "null" and a tab
        {{"-per"}, "C", "\n    new PAInfo (\n        (short)2,\n        'A',\n        'E',\n        \"ACE\",\n"
                        "        new byte[] {\n            (byte)0x00, (byte)0xff, (byte)0x01, (byte)0xff, (byte)0x02\n"
                        "        }\n    )\n);"},
        // The apostrophe as a char literal is escaped.
        {{"-per"}, "Q", "\n        '\\'',\n        'A',\n        \"'A\",\n"},
        {{"-per"}, "B", "\n    new MPAInfo (\n        (short)1,\n        0x0041,\n        0x0101,\n        new PointPANode(\n"
                        "            new PointPANode(\n                null,\n                null,\n                0,\n"
                        "                65\n            ),\n            null,\n            1,\n            257\n        )\n    )\n);"},
        {{"-ber"}, "A", "\n    null,\n    null\n);"},
    };
    for (const row& r : rows) {
        std::vector<std::string> texts = blocks("AUTOMATIC TAGS", module, r.options, {r.type});
        ASSERT_EQ(texts.size(), 1u) << last_.messages;
        EXPECT_NE(texts[0].find(r.piece), std::string::npos) << r.type << "\n" << r.piece << "\n" << texts[0];
    }
}

TEST_F(TypeDescriptors, StringLiterals) {
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += static_cast<char>('a' + i % 26);
    java_level = 1;
    std::string text = written_text([&](FILE* file) {
        java_write_string_literal(file, reinterpret_cast<const unsigned char*>(hundred.data()),
                                  static_cast<uint32_t>(hundred.size()));
    });
    java_level = 0;
    std::string joined;
    size_t pieces = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start + 1);
        std::string line = text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        start = end == std::string::npos ? text.size() : end;
        EXPECT_LT(line.size(), 80u) << line;
        ASSERT_EQ(line.substr(0, 5), "    \"") << line;
        size_t close = line.rfind('"');
        joined += line.substr(5, close - 5);
        ++pieces;
        if (end != std::string::npos) {
            EXPECT_EQ(line.substr(close), "\" +") << line;
        }
    }
    EXPECT_GT(pieces, 1u);
    EXPECT_EQ(joined, hundred);
    EXPECT_EQ(written_text([](FILE* file) { java_write_string_literal(file, nullptr, 0); }), "\n\"\"");
    const unsigned char odd[] = {'a', 0x7F, '"', '\\', '\n'};
    EXPECT_EQ(written_text([&](FILE* file) { java_write_string_literal(file, odd, 5); }), "\n\"a\\u007f\\\"\\\\\\n\"");
    struct row {
        uint32_t character;
        const char* text;
    } chars[] = {{'A', "'A',"}, {'\'', "'\\'',"}, {'\\', "'\\\\',"}, {'"', "'\\\"',"}, {0x7F, "0x7f,"}, {0x09, "0x09,"}};
    for (const row& r : chars)
        EXPECT_EQ(written_text([&](FILE* file) { java_write_char_escape(r.character, 0, "", file); }), r.text);
    EXPECT_EQ(java_pa_bits(1), 0);
    EXPECT_EQ(java_pa_bits(3), 2);
    EXPECT_EQ(java_pa_bits(26), 5);
    EXPECT_EQ(java_pa_bits(128), 7);
}

} // namespace

namespace {

// The tag decoders of a SEQUENCE: one per run of optional components with the component
// after it, context-specific and private tags first; none for a SEQUENCE without optional
// components; init_decoder methods when the type is split.
TEST_F(TypeDescriptors, TagDecodersOfSequenceRuns) {
    const char* module = "A ::= SEQUENCE { a INTEGER OPTIONAL, b BOOLEAN, c INTEGER }\n"
                         "B ::= SEQUENCE { a INTEGER, b BOOLEAN }\n"
                         "D ::= SEQUENCE { a [0] INTEGER OPTIONAL, b [APPLICATION 1] INTEGER }\n"
                         "R ::= SEQUENCE { a INTEGER OPTIONAL, b BOOLEAN, c INTEGER OPTIONAL, d NULL }\n";
    const char* one_run = "\n    0,\n    new TagDecoders (\n        new TagDecoder[] {\n            new TagDecoder (\n"
                          "                new TagDecoderElement[] {\n"
                          "                    new TagDecoderElement((short)0x8000, 0),\n"
                          "                    new TagDecoderElement((short)0x8001, 1)\n"
                          "                }\n            )\n        }\n    )\n);";
    struct row {
        std::vector<std::string> options;
        const char* type;
        const char* piece;
    } rows[] = {
        {{}, "A", one_run},
        {{}, "B", "\n    0,\n    null\n);"},
        {{}, "D", "\n                    new TagDecoderElement((short)0x8000, 0),\n"
                  "                    new TagDecoderElement((short)0x4001, 1)\n"},
        {{}, "R", "\n            ),\n            new TagDecoder (\n                new TagDecoderElement[] {\n"
                  "                    new TagDecoderElement((short)0x8002, 2),\n"
                  "                    new TagDecoderElement((short)0x8003, 3)\n"},
        {{"-splittypeinfo", "3"}, "R", "\n    new TagDecoders (\n        new TagDecoder[] {\n            init_decoder0(),\n"
                                       "            init_decoder1()\n        }\n    )\n);"},
        {{"-splittypeinfo", "3"}, "R", "\nprivate static TagDecoder init_decoder1() { return\n    new TagDecoder (\n"},
    };
    for (const row& r : rows) {
        std::vector<std::string> texts = blocks("AUTOMATIC TAGS", module, r.options, {r.type});
        ASSERT_EQ(texts.size(), 1u) << last_.messages;
        EXPECT_NE(texts[0].find(r.piece), std::string::npos) << r.type << "\n" << r.piece << "\n" << texts[0];
    }
}

// A type made from a defining type refers to that type's field descriptors and tag
// decoders by its QName; a type whose component carries a constraint of its own, and the
// defining type itself, write them out.
TEST_F(TypeDescriptors, TypesMadeFromADefiningTypeReferToItsFieldsAndDecoders) {
    const char* module =
        "A ::= SEQUENCE { x INTEGER, y BOOLEAN OPTIONAL, z IA5String }\nB ::= A\nC ::= [5] A\n"
        "E ::= B\nCh ::= CHOICE { i INTEGER, b BOOLEAN }\nCh2 ::= Ch\n"
        "K ::= SEQUENCE { x INTEGER (1..10), y BOOLEAN OPTIONAL, z NULL }\nK2 ::= K";
    std::vector<const char*> names = {"A", "B", "C", "E", "Ch2", "K2"};
    std::vector<std::string> texts = blocks("AUTOMATIC TAGS", module, {}, names);
    ASSERT_EQ(texts.size(), names.size()) << last_.messages;
    auto ref = [](const char* cls, const char* name, const char* end) {
        return std::string("\n    new ") + cls +
               " (\n        new QName (\n            \"proj.m\",\n            \"" + name +
               "\"\n        )\n    )" + end + "\n";
    };
    struct row {
        size_t block;
        std::string piece;
        bool present;
    } rows[] = {
        {0, "new FieldsRef", false},
        {0, "new TagDecodersRef", false},
        {0, "\n    new Fields (\n", true},
        {1, ref("FieldsRef", "A", ","), true},
        {1, ref("TagDecodersRef", "A", ""), true},
        {1, "new SequenceFieldInfo", false},
        {2, ref("FieldsRef", "A", ","), true},
        {3, ref("FieldsRef", "B", ","), true},
        {4, ref("FieldsRef", "Ch", ","), true},
        {5, "new FieldsRef", false},
        {5, "\n    new Fields (\n", true},
        {5, ref("TagDecodersRef", "K", ""), true},
    };
    for (const row& r : rows)
        EXPECT_EQ(texts[r.block].find(r.piece) != std::string::npos, r.present) << names[r.block] << "\n"
                                                                                << r.piece << "\n"
                                                                                << texts[r.block];
}

// The identification that the constraints of an EMBEDDED PDV or CHARACTER STRING fix is the
// last argument of its descriptor: "fixed" as the NULL value, "syntaxes" with the two object
// identifiers of the constraint (1.2.3 and 1.2.4: 0x2A 0x03 and 0x2A 0x04); an alternative
// that is not fixed, two constraints that fix one, or no constraint give null.
TEST_F(TypeDescriptors, FixedIdentificationOfEmbeddedPdvAndCharacterString) {
    struct row {
        const char* type;
        const char* expected; // the end of the descriptor
    } rows[] = {
        {"EMBEDDED PDV (WITH COMPONENTS { ..., identification (WITH COMPONENTS { fixed PRESENT }) })",
         "com.vyr.asn1.EmbeddedPDV.Identification.createIdentificationWithFixed ( com.vyr.asn1.Null.VALUE) "
         ")"},
        {"CHARACTER STRING (WITH COMPONENTS { ..., identification (WITH COMPONENTS { fixed PRESENT }) })",
         "com.vyr.asn1.EmbeddedPDV.Identification.createIdentificationWithFixed ( com.vyr.asn1.Null.VALUE) "
         ")"},
        {"EMBEDDED PDV (WITH COMPONENTS { ..., identification (WITH COMPONENTS { syntaxes ({ abstract { 1 2 "
         "3 }, "
         "transfer { 1 2 4 } }) }) })",
         "com.vyr.asn1.EmbeddedPDV.Identification.createIdentificationWithSyntaxes ( new "
         "com.vyr.asn1.EmbeddedPDV.Identification.Syntaxes ( new com.vyr.asn1.ObjectIdentifier ( new byte[] "
         "{(byte)0x2a, "
         "(byte)0x03}), new com.vyr.asn1.ObjectIdentifier ( new byte[] {(byte)0x2a, (byte)0x04}))) )"},
        {"EMBEDDED PDV (WITH COMPONENTS { ..., identification (syntaxes : { abstract { 1 2 3 }, transfer { 1 "
         "2 4 } }) })",
         "com.vyr.asn1.EmbeddedPDV.Identification.createIdentificationWithSyntaxes ( new "
         "com.vyr.asn1.EmbeddedPDV.Identification.Syntaxes ( new com.vyr.asn1.ObjectIdentifier ( new byte[] "
         "{(byte)0x2a, "
         "(byte)0x03}), new com.vyr.asn1.ObjectIdentifier ( new byte[] {(byte)0x2a, (byte)0x04}))) )"},
        {"EMBEDDED PDV (WITH COMPONENTS { ..., identification (syntax : { 1 2 5 }) })", "null )"},
        {"EMBEDDED PDV (WITH COMPONENTS { ..., identification (WITH COMPONENTS { fixed PRESENT }) }) "
         "(WITH COMPONENTS { ..., identification (WITH COMPONENTS { fixed PRESENT }) })",
         "null )"},
        {"EMBEDDED PDV", "null )"},
    };
    auto squeezed = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            bool blank = c == ' ' || c == '\n' || c == '\t';
            if (blank && !out.empty() && out.back() == ' ') continue;
            out += blank ? ' ' : c;
        }
        return out;
    };
    for (const row& r : rows) {
        std::vector<std::string> texts = blocks(
            "AUTOMATIC TAGS", std::string("P ::= ") + r.type + "\nRec ::= SEQUENCE { p P }", {}, {"Rec"});
        ASSERT_EQ(texts.size(), 1u) << last_.messages;
        EXPECT_EQ(last_.messages.find("C1330S"), std::string::npos) << last_.messages;
        std::string text = squeezed(texts[0]);
        size_t info = text.find("new EmbeddedPDVInfo");
        ASSERT_NE(info, std::string::npos) << r.type << "\n" << texts[0];
        // The descriptor's last argument: after the constraints, fields and tag decoders.
        size_t end = text.find("\"p\",", info);
        ASSERT_NE(end, std::string::npos) << texts[0];
        std::string descriptor = text.substr(info, end - info);
        std::string tail = ", " + std::string(r.expected) + " ), ";
        EXPECT_TRUE(descriptor.size() >= tail.size() &&
                    descriptor.compare(descriptor.size() - tail.size(), tail.size(), tail) == 0)
            << r.type << "\nexpected: " << r.expected << "\n"
            << descriptor;
    }
}

} // namespace
