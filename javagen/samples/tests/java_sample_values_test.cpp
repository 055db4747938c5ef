// The sample values of -sampleCode: the value each PDU gets, the recursion bound, the
// size cut with C1285W, C1284W and C1286W, and the sample-values module that asncheck
// compiles beside its input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "javagen/driver/tests/jalvern_runner.h"
#include "javagen/samples/java_sample_values.h"

namespace {

// The text with each run of white space made one blank.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n' || c == '\t';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out.push_back(blank ? ' ' : c);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// What a shell command prints, and its status in *status.
std::string command_output(const std::string& command, int* status = nullptr) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    if (pipe == nullptr) return output;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int code = pclose(pipe);
    if (status != nullptr) *status = code;
    return output;
}

class SampleValues : public JalvernTest {
protected:
    void write(const char* name, const std::string& text) { std::ofstream(name) << text; }
    // The samples of a run, by value name, in value notation.
    std::map<std::string, std::string> samples_of(const std::vector<std::string>& words, jalvern_result* result) {
        *result = run_jalvern(words);
        std::map<std::string, std::string> texts;
        for (const sample_entry& entry : sample_values())
            texts[entry.name] = squeezed(entry.text);
        return texts;
    }
};

const char* const KINDS_MODULE =
    "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Two ::= IA5String (SIZE(2))\n"
    "Six ::= IA5String (SIZE(6))\n"
    "Num ::= NumericString\n"
    "Num3 ::= NumericString (SIZE(3))\n"
    "Up ::= IA5String (FROM(\"A\"..\"Z\") ^ SIZE(3))\n"
    "Mix ::= PrintableString (FROM(\"ab\" | \"0\"..\"1\") ^ SIZE(7))\n"
    "Empty ::= IA5String (SIZE(0))\n"
    "Real ::= REAL\n"
    "Real2 ::= REAL (5..10)\n"
    "List ::= SEQUENCE OF INTEGER\n"
    "Lim ::= INTEGER (5..10)\n"
    "Neg ::= INTEGER (-10..-3)\n"
    "Named ::= INTEGER { one(1), two(2), three(3) } (2..5)\n"
    "Flags ::= BIT STRING (SIZE(3))\n"
    "Oct ::= OCTET STRING (SIZE(2))\n"
    "Gt ::= GeneralizedTime\n"
    "Ut ::= UTCTime\n"
    "Day ::= DATE\n"
    "Tod ::= TIME-OF-DAY\n"
    "Dt ::= DATE-TIME\n"
    "Du ::= DURATION\n"
    "Bool ::= BOOLEAN (FALSE)\n"
    "Col ::= ENUMERATED { red, green, blue } (green | blue)\n"
    "Nu ::= NULL\n"
    "Node ::= SEQUENCE { a INTEGER, next Node OPTIONAL }\n"
    "Tree ::= CHOICE { sub SEQUENCE OF Tree, leaf BOOLEAN }\n"
    "Holder ::= SEQUENCE { node Node, tree Tree, opt OCTET STRING (SIZE(1)) OPTIONAL }\n"
    "END\n";

TEST_F(SampleValues, EachKindGetsTheValueItsConstraintsAllow) {
    write("m.asn", KINDS_MODULE);
    jalvern_result result;
    std::map<std::string, std::string> texts = samples_of({"-sampleCode", "m.asn"}, &result);
    ASSERT_EQ(result.status, 0) << result.messages;
    struct row {
        const char* name;
        const char* value;
    };
    const row rows[] = {
        {"samplevalue-Two", "\"Te\""},
        {"samplevalue-Six", "\"Test \""}, // "Test" and two blanks (squeezed to one here)
        {"samplevalue-Num", "\"0123456789\""},
        // Without "Test" in the alphabet: its characters from the low end upwards, from the
        // first range again after the last.
        {"samplevalue-Num3", "\" 01\""},
        {"samplevalue-Up", "\"ABC\""},
        {"samplevalue-Mix", "\"01ab01a\""},
        {"samplevalue-Empty", "\"\""},
        {"samplevalue-Real", "0"},
        {"samplevalue-Real2", "5"},
        {"samplevalue-List", "{0, 0 }"},
        {"samplevalue-Lim", "5"},
        {"samplevalue-Neg", "-3"},
        {"samplevalue-Named", "2"},
        {"samplevalue-Flags", "'000'B"},
        {"samplevalue-Oct", "'0000'H"},
        {"samplevalue-Gt", "\"19980528142959Z\""},
        {"samplevalue-Ut", "\"980528142900Z\""},
        {"samplevalue-Day", "\"2008-03-22\""},
        {"samplevalue-Tod", "\"15:27:46\""},
        {"samplevalue-Dt", "\"2008-03-22T18:15:14\""},
        {"samplevalue-Du", "\"PT2M0.000S\""},
        {"samplevalue-Bool", "FALSE"},
        {"samplevalue-Col", "green"},
        {"samplevalue-Nu", "NULL"},
        // The optional recursive component stops one level down; the CHOICE at the depth
        // takes its alternative that does not recurse.
        {"samplevalue-Holder", "{ node { a 0, next { a 0 } }, tree sub : {leaf : TRUE, leaf : TRUE }, opt '00'H }"},
    };
    for (const row& r : rows) {
        ASSERT_TRUE(texts.count(r.name)) << r.name;
        EXPECT_EQ(texts[r.name], r.value) << r.name;
    }
    // The two blanks of SIZE(6), unsqueezed.
    for (const sample_entry& entry : sample_values())
        if (entry.name == "samplevalue-Six") {
            EXPECT_EQ(entry.text, "\"Test  \"");
        }
    // Types referenced by others are not PDUs and get no sample of their own.
    EXPECT_EQ(texts.count("samplevalue-Node"), 0u);
    EXPECT_FALSE(result.has("C1284W")) << result.messages;
}

TEST_F(SampleValues, InnerSubtypeConstraintsChooseTheComponents) {
    write("w.asn", "W DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                   "Base ::= SEQUENCE { a INTEGER OPTIONAL, b BOOLEAN OPTIONAL, c IA5String OPTIONAL }\n"
                   "Alt ::= CHOICE { x INTEGER, y BOOLEAN, z NULL }\n"
                   "Full ::= Base (WITH COMPONENTS { b PRESENT })\n"
                   "Partial ::= Base (WITH COMPONENTS { ..., a ABSENT, c (SIZE(2)) })\n"
                   "Picked ::= Alt (WITH COMPONENTS { ..., z PRESENT })\n"
                   "Only ::= Alt (WITH COMPONENTS { y })\n"
                   "Valued ::= Alt (WITH COMPONENTS { ..., x (7..9) })\n"
                   "Elements ::= SEQUENCE (SIZE(1)) OF Alt (WITH COMPONENTS { y })\n"
                   "Nested ::= SEQUENCE { list SEQUENCE OF Alt } (WITH COMPONENTS { list (WITH COMPONENT "
                   "(WITH COMPONENTS { z })) })\n"
                   "Id ::= OBJECT IDENTIFIER ({2 5 4 3} | {2 5 4 6})\n"
                   "Rel ::= RELATIVE-OID\n"
                   "Any ::= SEQUENCE { kind INTEGER, body ANY DEFINED BY kind }\n"
                   "END\n");
    jalvern_result result;
    std::map<std::string, std::string> texts = samples_of({"-sampleCode", "w.asn"}, &result);
    ASSERT_EQ(result.status, 0) << result.messages;
    const std::map<std::string, std::string> expected = {
        // A full specification leaves out the optional components it does not name.
        {"samplevalue-Full", "{ b TRUE }"},
        {"samplevalue-Partial", "{ b TRUE, c \"Te\" }"},
        {"samplevalue-Picked", "z : NULL"},
        {"samplevalue-Only", "y : TRUE"},
        {"samplevalue-Valued", "x : 7"},
        {"samplevalue-Elements", "{y : TRUE }"},
        {"samplevalue-Nested", "{ list {z : NULL, z : NULL } }"},
        // {1 0} is outside the constraint: its first value, in number form.
        {"samplevalue-Id", "{2 5 4 3 }"},
        {"samplevalue-Rel", "{1 }"},
        {"samplevalue-Any", "{ kind 0, body INTEGER : 0 }"},
    };
    for (const auto& row : expected) {
        ASSERT_TRUE(texts.count(row.first)) << row.first;
        EXPECT_EQ(texts[row.first], row.second) << row.first;
    }
    EXPECT_FALSE(result.has("C1284W")) << result.messages;
}

TEST_F(SampleValues, NamedBitsAndContainedTypes) {
    write("b.asn", "B DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                   "Bits ::= BIT STRING { a(0), b(1), c(2) }\n"
                   "Few ::= BIT STRING { y(1), z(0), x(3) } (SIZE(2..4))\n"
                   "High ::= BIT STRING { w(5) } (SIZE(5..8))\n"
                   "Wrapped ::= OCTET STRING (CONTAINING Inner)\n"
                   "WrappedBits ::= BIT STRING (CONTAINING INTEGER (3..4))\n"
                   "Inner ::= SEQUENCE { k BOOLEAN }\n"
                   "s PrintableString ::= \"x\"\n"
                   "END\n");
    jalvern_result result;
    std::map<std::string, std::string> texts = samples_of({"-sampleCode", "b.asn"}, &result);
    ASSERT_EQ(result.status, 0) << result.messages;
    // Two named bits at most, in their order.
    // A type named in CONTAINING is a PDU of its own (Inner) and gets its sample; the PDU
    // made for the type written in CONTAINING (INTEGER (3..4)), which no module names, and a
    // value of a built-in type get none.
    const std::map<std::string, std::string> expected = {
        {"samplevalue-Bits", "{a, b }"},
        {"samplevalue-Few", "{y, z }"},
        {"samplevalue-High", "{w }"},
        {"samplevalue-Inner", "{ k TRUE }"},
        {"samplevalue-Wrapped", "CONTAINING { k TRUE }"},
        {"samplevalue-WrappedBits", "CONTAINING 3"},
    };
    EXPECT_EQ(texts, expected);
}

TEST_F(SampleValues, KnownPatternsGiveTheirPairedText) {
    write("p.asn", "P DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                   "Lang ::= UTF8String (PATTERN \"[a-zA-Z]#(1,8)(-[a-zA-Z0-9]#(1,8))*\")\n"
                   "Tag ::= UTF8String (PATTERN \"([a-zA-Z]#2|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]#(1,8))(-[a-zA-Z]#(1,8))*\")\n"
                   "Token ::= UTF8String (PATTERN \"([^ ]([^ ]| [^ ])*)?\")\n"
                   "Other ::= UTF8String (PATTERN \"[0-9]+\")\n"
                   "END\n");
    jalvern_result result;
    std::map<std::string, std::string> texts = samples_of({"-sampleCode", "-warningMessages", "p.asn"}, &result);
    ASSERT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(texts["samplevalue-Lang"], "\"en\"");
    EXPECT_EQ(texts["samplevalue-Tag"], "\"en\"");
    // The third pattern's paired blank is tried first and does not match it: "Test" does.
    EXPECT_EQ(texts["samplevalue-Token"], "\"Test\"");
    // An unknown pattern that "Test" misses: C1284W.
    EXPECT_TRUE(result.has("C1284W")) << result.messages;
    EXPECT_NE(result.messages.find("PDU 'Other'"), std::string::npos) << result.messages;
}

TEST_F(SampleValues, TableConstrainedComponentsFollowOneObject) {
    write("o.asn", "O DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                   "ITEM ::= CLASS { &id INTEGER UNIQUE, &oid OBJECT IDENTIFIER, &Type } "
                   "WITH SYNTAX { ID &id OID &oid TYPE &Type }\n"
                   "base OBJECT IDENTIFIER ::= { 1 3 6 }\n"
                   "Payload ::= SEQUENCE { flag BOOLEAN }\n"
                   "Items ITEM ::= { first | {ID 9 OID {base 2} TYPE IA5String} }\n"
                   "first ITEM ::= {ID 7 OID {base 1} TYPE Payload}\n"
                   "Message ::= SEQUENCE { body ITEM.&Type ({Items}{@id}), id ITEM.&id ({Items}), "
                   "oid ITEM.&oid ({Items}{@id}) }\n"
                   "Inline ::= SEQUENCE { id ITEM.&id ({Second}), body ITEM.&Type ({Second}{@id}) }\n"
                   "Second ITEM ::= { {ID 4 OID {2 1} TYPE INTEGER (5..6)} }\n"
                   "END\n");
    jalvern_result result;
    std::map<std::string, std::string> texts = samples_of({"-sampleCode", "o.asn"}, &result);
    ASSERT_EQ(result.status, 0) << result.messages;
    // The first object of the set gives every component: the identifier, the object
    // identifier in number form and a value of its type in the open type; a type without
    // an assignment of its own is written as the built-in type.
    EXPECT_EQ(texts["samplevalue-Message"], "{ body Payload : { flag TRUE }, id 7, oid {1 3 6 1 } }");
    EXPECT_EQ(texts["samplevalue-Inline"], "{ id 4, body INTEGER : 5 }");
    EXPECT_FALSE(result.has("C1284W")) << result.messages;
}

TEST_F(SampleValues, LargeSizeLowerBoundIsCutWithC1285W) {
    write("m.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                   "Big ::= SEQUENCE (SIZE(5000)) OF INTEGER\n"
                   "Str ::= IA5String (SIZE(2000..3000))\n"
                   "END\n");
    jalvern_result result = run_jalvern({"-sampleCode", "-warningMessages", "m.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    size_t elements = 0, characters = 0;
    for (const sample_entry& entry : sample_values()) {
        const std::string& text = entry.text;
        if (entry.name == "samplevalue-Big")
            for (char c : text)
                elements += c == '0';
        if (entry.name == "samplevalue-Str") characters = text.size() - 2;
    }
    EXPECT_EQ(elements, 1024u);
    EXPECT_EQ(characters, 1024u);
    EXPECT_NE(result.messages.find("C1285W: The lower bound in size constraint for the type 'Big' is too large "
                                   "(5000). The sample value created for this type will be truncated to 1024 "
                                   "elements"),
              std::string::npos)
        << result.messages;
    EXPECT_NE(result.messages.find("'Str' is too large (2000). The sample value created for this type will be "
                                   "truncated to 1024 characters"),
              std::string::npos)
        << result.messages;
}

TEST_F(SampleValues, ValueThatMissesItsConstraintGivesC1284W) {
    write("m.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                   "Pat ::= BIT STRING ('101'B)\n"
                   "Fine ::= BIT STRING\n"
                   "END\n");
    jalvern_result result = run_jalvern({"-sampleCode", "-warningMessages", "m.asn"});
    EXPECT_NE(result.messages.find("C1284W: A sample value for PDU 'Pat' created by the ASN.1 compiler may not "
                                   "satisfy the constraints on its Type."),
              std::string::npos)
        << result.messages;
    EXPECT_EQ(result.messages.find("PDU 'Fine'"), std::string::npos) << result.messages;
}

TEST_F(SampleValues, NoPduOrValuesModeGivesNoSample) {
    // Every type is referenced by the other: no PDU.
    write("m.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                   "A ::= SEQUENCE { b B OPTIONAL }\n"
                   "B ::= SEQUENCE { a A OPTIONAL }\n"
                   "END\n");
    write("p.asn", "P DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nT ::= INTEGER\nEND\n");
    struct row {
        std::vector<std::string> words;
        bool c1286w;
    };
    const row rows[] = {
        {{"-sampleCode", "-warningMessages", "m.asn"}, true},
        {{"-sampleCode", "values", "-warningMessages", "p.asn"}, false},
    };
    for (const row& r : rows) {
        jalvern_result result = run_jalvern(r.words);
        EXPECT_TRUE(sample_values().empty()) << r.words.back();
        EXPECT_EQ(result.has("C1286W"), r.c1286w) << result.messages;
    }
    jalvern_result with_pdu = run_jalvern({"-sampleCode", "-warningMessages", "p.asn"});
    ASSERT_EQ(sample_values().size(), 1u);
    EXPECT_EQ(sample_values()[0].name, "samplevalue-T");
    EXPECT_FALSE(with_pdu.has("C1286W"));
}

TEST_F(SampleValues, SelectedAlternativesGiveNumberedSamplesAndCountSetsTheElements) {
    write("v.asn", "--<VYR.SampleCode selection V.Msg.b>--\n"
                   "--<VYR.SampleCode selection V.Msg.c>--\n"
                   "--<VYR.SampleCode count:3 V.L>--\n"
                   "V DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                   "Msg ::= CHOICE { a INTEGER, b BOOLEAN, c IA5String }\n"
                   "Other ::= CHOICE { a INTEGER, b BOOLEAN }\n"
                   "L ::= SEQUENCE OF INTEGER\n"
                   "END\n");
    jalvern_result result;
    std::map<std::string, std::string> texts = samples_of({"-sampleCode", "v.asn"}, &result);
    ASSERT_EQ(result.status, 0) << result.messages;
    const std::map<std::string, std::string> expected = {
        {"samplevalue1-Msg", "b : TRUE"},
        {"samplevalue2-Msg", "c : \"Test\""},
        {"samplevalue-Other", "a : 0"},
        {"samplevalue-L", "{0, 0, 0 }"},
    };
    EXPECT_EQ(texts, expected);
}

TEST_F(SampleValues, ValuesOfPduTypesJoinByMode) {
    write("val.asn", "Val DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                     "T ::= SEQUENCE { a INTEGER, b BOOLEAN }\n"
                     "t1 T ::= { a 5, b FALSE }\n"
                     "t2 T ::= { a 6, b TRUE }\n"
                     "n INTEGER ::= 4\n"
                     "END\n");
    struct row {
        std::vector<std::string> words;
        std::vector<std::string> names; // in order
    };
    const row rows[] = {
        {{"-sampleCode", "val.asn"}, {"samplevalue-T", "t1", "t2"}},
        {{"-sampleCode", "pdus", "val.asn"}, {"samplevalue-T"}},
        {{"-sampleCode", "values", "val.asn"}, {"t1", "t2"}},
    };
    for (const row& r : rows) {
        jalvern_result result = run_jalvern(r.words);
        ASSERT_EQ(result.status, 0) << result.messages;
        std::vector<std::string> names;
        for (const sample_entry& entry : sample_values())
            names.push_back(entry.name);
        EXPECT_EQ(names, r.names) << r.words[1];
        for (const sample_entry& entry : sample_values())
            if (entry.name == "t2") {
                EXPECT_EQ(squeezed(entry.text), "{ a 6, b TRUE }");
            }
    }
}

TEST_F(SampleValues, DirectivesSelectWithoutTheOption) {
    const std::string body = "D DEFINITIONS ::= BEGIN\nT ::= INTEGER\nU ::= BOOLEAN\nt T ::= 3\nEND\n";
    struct row {
        const char* directives;
        std::vector<std::string> words;
        std::vector<std::string> names;
    };
    const row rows[] = {
        {"--<VYR.SampleCode>--\n", {}, {"samplevalue-T", "samplevalue-U", "t"}},
        {"--<VYR.SampleCode D.T>--\n", {}, {"samplevalue-T"}},
        {"--<VYR.SampleCode values>--\n", {}, {"t"}},
        {"--<VYR.SampleCode pdus>--\n", {}, {"samplevalue-T", "samplevalue-U"}},
        {"--<VYR.NoSampleCode D.T>--\n--<VYR.SampleCode>--\n", {}, {"samplevalue-U", "t"}},
        {"", {}, {}},
        {"--<VYR.SampleCode>--\n", {"-noSampleCode"}, {}},
        // The option: every PDU, whatever the global directive says.
        {"--<VYR.SampleCode values>--\n", {"-sampleCode", "pdus"}, {"samplevalue-T", "samplevalue-U"}},
    };
    for (const row& r : rows) {
        write("d.asn", std::string(r.directives) + body);
        std::vector<std::string> words = r.words;
        words.push_back("d.asn");
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << result.messages;
        std::vector<std::string> names;
        for (const sample_entry& entry : sample_values())
            names.push_back(entry.name);
        EXPECT_EQ(names, r.names) << r.directives;
    }
}

TEST_F(SampleValues, SampleModuleCompilesBesideItsInput) {
    write("m.asn", KINDS_MODULE);
    jalvern_result result = run_jalvern({"-sampleCode", "-zdebug", "-listingfile", "m.lst", "m.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::ifstream in("m-samplevalues.lst");
    std::string module((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(module.rfind("VYR-SAMPLE-VALUES-MODULE \nDEFINITIONS ::=\nBEGIN\nIMPORTS ", 0), 0u) << module;
    EXPECT_NE(module.find("\nsamplevalue-Two Two ::= \"Te\"\n"), std::string::npos) << module;
    EXPECT_NE(module.find(" FROM M;\n-- This module contains auto-generated values created\n"
                          "-- by the ASN.1 compiler with the -sampleCode option.\n"),
              std::string::npos)
        << module;
    EXPECT_EQ(module.substr(module.size() - 6), "\nEND\n\n");
    int status = -1;
    std::string output = command_output(std::string(ASNCHECK_PATH) + " m.asn m-samplevalues.lst 2>&1", &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("C0043I: 0 error messages"), std::string::npos) << output;
    EXPECT_EQ(output.find("E: "), std::string::npos) << output;
    EXPECT_EQ(output.find("W: "), std::string::npos) << output;
}

// The sample module of every corpus file that compiles alone: asncheck compiles it beside
// the file without an error, and no sample misses its constraints.
TEST_F(SampleValues, CorpusSampleModulesCompile) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(CORPUS_DIR) / "asn1", error))
        if (entry.path().extension() == ".asn") files.push_back(entry.path().string());
    if (files.empty()) GTEST_SKIP() << "the ASN.1 corpus is not present at " << CORPUS_DIR;
    std::sort(files.begin(), files.end());
    int compiled = 0;
    for (const std::string& file : files) {
        fs::remove("c-samplevalues.lst");
        jalvern_result result = run_jalvern({"-sampleCode", "-warningMessages", "-zdebug", "-listingfile", "c.lst", file});
        if (result.status != 0) continue; // the file needs others beside it
        EXPECT_FALSE(result.has("C1284W")) << file << "\n" << result.messages;
        if (!fs::exists("c-samplevalues.lst")) {
            EXPECT_TRUE(result.has("C1286W")) << file;
            continue;
        }
        ++compiled;
        std::string output = command_output(std::string(ASNCHECK_PATH) + " " + file + " c-samplevalues.lst 2>&1");
        EXPECT_NE(output.find("C0043I: 0 error messages"), std::string::npos) << file << "\n" << output;
    }
    EXPECT_GT(compiled, 0);
}

} // namespace
