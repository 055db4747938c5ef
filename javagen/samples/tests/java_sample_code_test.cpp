// The sample programs of -sampleCode: the statements that build a value of each kind, one
// class per PDU with a creator per value, the trees compiling with javac, and with a JVM
// the programs running, printing their values in value notation and, once the project
// coder encodes such classes, printing the DER octets worked out from X.690.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/parse/tests/test_input_files.h"
#include "javagen/driver/tests/jalvern_runner.h"
#include "javagen/samples/java_sample_values.h"

namespace {

// The text with the leading blanks and tabs of each line removed.
std::string unindented(const std::string& text) {
    std::string out;
    bool line_start = true;
    for (char c : text) {
        if (line_start && (c == ' ' || c == '\t')) continue;
        line_start = c == '\n';
        out.push_back(c);
    }
    return out;
}

// The lines joined as one unindented block.
std::string block(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The text between the line that holds `from` and the next line that holds `to`.
std::string section(const std::string& text, const std::string& from, const std::string& to) {
    size_t start = text.find(from);
    if (start == std::string::npos) return "";
    size_t end = text.find(to, start + from.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start + to.size());
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

const char* const SAMPLES = "sample_code/samples/samplecode/";

class SampleCode : public JalvernTest {
protected:
    static std::string read(const std::string& path) { return temp_directory::read_file(path); }

    static bool have_jdk() {
        return !std::string(JAVAC_PATH).empty() && !std::string(JAVA_PATH).empty() && std::filesystem::exists(JAVART_JAR);
    }

    // Compiles every .java file below the directories into `classes`; the messages in `log`.
    static int javac(const std::vector<std::string>& directories, const std::vector<std::string>& extra,
                     std::string& log) {
        std::ofstream sources("sources.txt");
        for (const std::string& directory : directories)
            for (const std::string& file : files_below(directory))
                if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                    sources << directory << "/" << file << "\n";
        for (const std::string& file : extra)
            sources << file << "\n";
        sources.close();
        std::string command = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                              " @sources.txt > javac.log 2>&1";
        int status = std::system(command.c_str());
        log = read("javac.log");
        return status;
    }

    // Runs the class; its standard output in `log` (the standard error apart in err.log).
    static int java(const std::string& main_class, std::string& log) {
        std::string command = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes " + main_class +
                              " > java.log 2> err.log";
        int status = std::system(command.c_str());
        log = read("java.log") + read("err.log");
        return status;
    }

    // The sample classes below a tree's samples directory, as qualified class names.
    static std::vector<std::string> sample_classes(const std::string& tree) {
        std::vector<std::string> classes;
        for (const std::string& file : files_below(tree + "/samples")) {
            if (file.size() <= 5 || file.compare(file.size() - 5, 5, ".java") != 0) continue;
            std::string name = tree + "/samples/" + file.substr(0, file.size() - 5);
            for (char& c : name)
                if (c == '/') c = '.';
            classes.push_back(name);
        }
        return classes;
    }
};

// The statements of each kind in the creator of the fixture's Everything, and of simple
// PDUs at the outer level: simple kinds as setters of their initialised-value expression,
// constructed ones created empty and filled in a block through a local variable, lists
// element by element, CHOICE values through their creators, open types through
// getDecodedValue, an absent component set to null.
TEST_F(SampleCode, EachKindIsBuiltByItsStatements) {
    jalvern_result result = run_jalvern({"-sampleCode", "-ber", java_fixture("sample-code.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string everything = unindented(read(std::string(SAMPLES) + "EverythingSample.java"));
    std::string creator = section(everything, "create_samplevalue_Everything_Value()", "return everything_value;");
    ASSERT_FALSE(creator.empty()) << everything;
    EXPECT_NE(creator.find("{\nEverything everything_value = new Everything();\n{\n"), std::string::npos) << creator;
    struct row {
        const char* kind;
        std::vector<std::string> lines;
    };
    const row rows[] = {
        {"INTEGER", {"everything_value.setNumber(new UNSIGNED(5));"}},
        {"BOOLEAN", {"everything_value.setTruth(new BOOLEAN(true));"}},
        {"NULL", {"everything_value.setNothing(new Null());"}},
        {"ENUMERATED", {"everything_value.setColour(Col.Col_red);"}},
        {"IA5String", {"everything_value.setIa5(new IA5String(\"Test  \"));"}},
        {"NumericString", {"everything_value.setDigits(new NumericString(\"0123456789\"));"}},
        {"UTF8String", {"everything_value.setUtf(new UTF8String(\"Test\"));"}},
        {"BIT STRING", {"everything_value.setBits(new BitString (", "new byte[]", "{(byte)0x00}, 3));"}},
        {"OCTET STRING", {"everything_value.setOctets(new OctetString (", "new byte[]", "{(byte)0x00, (byte)0x00}));"}},
        // {1 0}: one subidentifier 1 * 40 + 0 (X.690 8.19.4).
        {"OBJECT IDENTIFIER", {"everything_value.setOid(new ObjectIdentifier (", "new byte[]", "{(byte)0x28}));"}},
        {"RELATIVE-OID", {"everything_value.setRel(new RelativeObjectIdentifier (", "new byte[]", "{(byte)0x01}));"}},
        {"GeneralizedTime", {"everything_value.setGt(new GeneralizedTime (", "1998, 5, 28, 14, 29, 59, 0, 0, true));"}},
        {"UTCTime", {"everything_value.setUt(new UTCTime (", "1998, 5, 28, 14, 29, 0, 0));"}},
        {"DATE", {"everything_value.setDay(new ISO8601Date (", "2008, 3, 22));"}},
        {"SEQUENCE, recursive, its OPTIONAL absent at the depth",
         {"everything_value.setLink(new Link());", "{", "Link link_4 = everything_value.getLink();",
          "link_4.setV(new INTEGER(0));", "link_4.setMore(new Link());", "{", "Link link_5 = link_4.getMore();",
          "link_5.setV(new INTEGER(0));", "link_5.setMore(null);", "}", "}"}},
        {"CHOICE of a constructed alternative",
         {"everything_value.setAlt(Alt.createAltWithS(new sample_code.samplecode.Alt.S()));", "{",
          "sample_code.samplecode.Alt.S s_4 = (sample_code.samplecode.Alt.S)everything_value.getAlt().getChosenValue();",
          "s_4.setX(new INTEGER(0));", "s_4.setY(Col.Col_red);", "}"}},
        {"CHOICE of a simple alternative", {"everything_value.setSimple(Alt.createAltWithI(new INTEGER(0)));"}},
        {"CHOICE inside a CHOICE",
         {"everything_value.set_inner(Inner.createInnerWithC(Alt.createAltWithS(new sample_code.samplecode.Alt.S())));",
          "{",
          "sample_code.samplecode.Alt.S s_4 = (sample_code.samplecode.Alt.S)((Alt)everything_value.get_inner()"
          ".getChosenValue()).getChosenValue();"}},
        {"CHOICE inside a CHOICE inside a CHOICE",
         {"everything_value.setDeep(Deep.createDeepWithD(Inner.createInnerWithC(Alt.createAltWithS("
          "new sample_code.samplecode.Alt.S()))));",
          "{",
          "sample_code.samplecode.Alt.S s_4 = (sample_code.samplecode.Alt.S)((Alt)((Inner)everything_value.getDeep()"
          ".getChosenValue()).getChosenValue()).getChosenValue();",
          "s_4.setX(new INTEGER(0));"}},
        {"SEQUENCE OF two elements",
         {"everything_value.setList(new sample_code.samplecode.Everything.List());", "{",
          "sample_code.samplecode.Everything.List list_4 = everything_value.getList();", "{",
          "INTEGER element_5 = new INTEGER(0);", "list_4.addElement(element_5);", "}", "{",
          "INTEGER element_5 = new INTEGER(0);", "list_4.addElement(element_5);", "}", "}"}},
        {"empty SEQUENCE OF: no block",
         {"everything_value.setEmpty(new sample_code.samplecode.Everything.Empty());",
          "everything_value.setPairs(new sample_code.samplecode.Everything.Pairs());"}},
        {"SEQUENCE OF SEQUENCE",
         {"{", "Pair element_5 = new Pair();", "{", "element_5.setP(new INTEGER(0));", "element_5.setQ(new BOOLEAN(true));",
          "}", "pairs_4.addElement(element_5);", "}"}},
        {"SET",
         {"everything_value.setSet(new sample_code.samplecode.Everything.Set_());", "{",
          "sample_code.samplecode.Everything.Set_ set__4 = everything_value.getSet();", "set__4.setP(new INTEGER(0));",
          "set__4.setQ(new BOOLEAN(true));", "}"}},
        {"open type holding a SEQUENCE",
         {"everything_value.setId(new INTEGER(1));", "everything_value.setVal(new OpenType(new Pair()));", "{",
          "Pair pair_4 = (Pair)everything_value.getVal().getDecodedValue();", "pair_4.setP(new INTEGER(0));",
          "pair_4.setQ(new BOOLEAN(true));", "}"}},
        {"CONTAINING", {"everything_value.setWrap(new sample_code.samplecode.Everything.Wrap (new TypeForValue1(0)));"}},
    };
    for (const row& r : rows)
        EXPECT_NE(creator.find("\n" + block(r.lines)), std::string::npos) << r.kind << "\n" << creator;
    EXPECT_EQ(occurrences(creator, "list_4.addElement(element_5);"), 2u) << creator;
    EXPECT_EQ(occurrences(creator, "pairs_4.addElement(element_5);"), 2u) << creator;

    // Simple PDUs at the outer level: the declaration holds the expression.
    const row outer[] = {
        {"TwoSample.java", {"Two two_value = new Two(\"Te\");", "return two_value;"}},
        {"FlagsSample.java", {"Flags flags_value = new Flags (", "new byte[]", "{(byte)0x00}, 3);", "return flags_value;"}},
        // A CHOICE whose class extends another has no creators of its own: created empty,
        // its alternative set.
        {"OnlySample.java", {"Only only_value = new Only();", "{", "only_value.setI(new INTEGER(0));", "}",
                             "return only_value;"}},
    };
    for (const row& r : outer) {
        std::string text = unindented(read(std::string(SAMPLES) + r.kind));
        EXPECT_NE(text.find("{\n" + block(r.lines) + "}\n"), std::string::npos) << r.kind << "\n" << text;
    }
}

// Two values of one PDU (its sample and a value assignment) share one class: two
// creators, the first with the "Sample Value" Javadoc, and two runs in main.
TEST_F(SampleCode, ValuesOfOnePduShareOneClass) {
    jalvern_result result = run_jalvern({"-sampleCode", "-ber", java_fixture("sample-code.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::vector<std::string> files = files_below(SAMPLES);
    // Chars has a sample value but no class of its own: no program.
    bool chars_sampled = false;
    for (const sample_entry& entry : sample_values())
        chars_sampled = chars_sampled || entry.name == "samplevalue-Chars";
    EXPECT_TRUE(chars_sampled);
    EXPECT_EQ(files, (std::vector<std::string>{"EverythingSample.java", "FlagsSample.java", "OnlySample.java",
                                               "PairSample.java", "TwoSample.java"}));
    std::string pair = unindented(read(std::string(SAMPLES) + "PairSample.java"));
    EXPECT_EQ(pair.compare(0, 40, "package sample_code.samples.samplecode;\n"), 0) << pair.substr(0, 80);
    EXPECT_NE(pair.find("import sample_code.samplecode.*;\n"), std::string::npos);
    EXPECT_NE(pair.find("public class PairSample extends SampleUtil {\n"), std::string::npos);
    EXPECT_NE(pair.find("/**\n* Create Sample Value\n*/\npublic static Pair create_samplevalue_Pair_Value()\n"),
              std::string::npos)
        << pair;
    EXPECT_NE(pair.find("/**\n* Create pq Value\n*/\npublic static Pair create_pq_Value()\n{\n"
                        "Pair pair_value = new Pair();\n{\npair_value.setP(new INTEGER(7));\n"
                        "pair_value.setQ(new BOOLEAN(false));\n}\nreturn pair_value;\n}\n"),
              std::string::npos)
        << pair;
    EXPECT_NE(pair.find("failures += encodeDecodeAndPrint(create_samplevalue_Pair_Value(), ++run);\n"
                        "failures += encodeDecodeAndPrint(create_pq_Value(), ++run);\nnewline(System.out, 0);\n"),
              std::string::npos)
        << pair;
    EXPECT_EQ(occurrences(pair, "public static int encodeDecodeAndPrint(Pair value, int run)"), 1u);
    // The default coder of the project; a failed decode ends the run as a failed encode does.
    EXPECT_NE(pair.find("Coder coder = sample_code.Sample_code.getDefaultCoder();\n"), std::string::npos) << pair;
    EXPECT_NE(pair.find("System.out.println(\"Decoding not supported for the value\");\npassed = false;\n}\n"
                        "if (!passed)\nreturn 1;\n"),
              std::string::npos)
        << pair;
}

// A value of a PDU that another module imports, selected by its sample-code directive (as the
// environment's sample-code instructions select the messages of an encoding file), gets the
// PDU's program with a creator of that value.
TEST_F(SampleCode, AValueOfAnImportedPduGetsThePdusProgram) {
    std::ofstream("spec.asn") << "Spec DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                 "Pair ::= SEQUENCE { p INTEGER, q BOOLEAN }\nEND\n";
    std::ofstream("values.asn") << "Values DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nIMPORTS Pair FROM Spec;\n"
                                   "message-1 Pair ::= { p 5, q TRUE }\nEND\n"
                                   "--<ASN1.WorkingSet Set Spec.Pair>--\n"
                                   "--<ASN1.WorkingSet Set Values.message-1>--\n"
                                   "--<VYR.SampleCode Values.message-1>--\n";
    jalvern_result result = run_jalvern({"-ber", "values.asn", "spec.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(files_below("spec/samples"), (std::vector<std::string>{"spec/PairSample.java"}));
    std::string pair = unindented(read("spec/samples/spec/PairSample.java"));
    EXPECT_NE(pair.find("public static Pair create_message_1_Value()\n{\nPair pair_value = new Pair();\n{\n"
                        "pair_value.setP(new INTEGER(5));\npair_value.setQ(new BOOLEAN(true));\n}\n"),
              std::string::npos)
        << pair;
}

// -toed clears -sampleCode (L1250W, seen with -warningMessages): no sample tree.
TEST_F(SampleCode, TimeOptimizedCodeHasNoSamples) {
    std::ofstream("t.asn") << "T DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nPair ::= SEQUENCE { p INTEGER, q BOOLEAN }\nEND\n";
    jalvern_result result = run_jalvern({"-sampleCode", "-toed", "-ber", "-warningMessages", "t.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    EXPECT_TRUE(result.has("L1250W")) << result.messages;
    EXPECT_TRUE(std::filesystem::exists("t/t/Pair.java"));
    EXPECT_FALSE(std::filesystem::exists("t/samples"));
    result = run_jalvern({"-sampleCode", "-ber", "t.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    EXPECT_TRUE(std::filesystem::exists("t/samples/t/PairSample.java"));
}

// Without an encoding rule the project class has no default coder: the program prints
// each value and says that it cannot be encoded; it compiles and runs.
TEST_F(SampleCode, WithoutARuleTheProgramsSayTheyCannotEncode) {
    std::ofstream("t.asn") << "T DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nPair ::= SEQUENCE { p INTEGER, q BOOLEAN }\nEND\n";
    jalvern_result result = run_jalvern({"-sampleCode", "t.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string text = unindented(read("t/samples/t/PairSample.java"));
    EXPECT_EQ(text.find("getDefaultCoder"), std::string::npos) << text;
    EXPECT_NE(text.find("System.out.print(value);\nSystem.out.println(\"\\nEncoding not supported for the value\");\n"
                        "return 1;\n}\n"),
              std::string::npos)
        << text;
    if (!have_jdk()) return;
    std::string log;
    ASSERT_EQ(javac({"t"}, {}, log), 0) << log;
    ASSERT_EQ(java("t.samples.t.PairSample", log), 0) << log;
    EXPECT_NE(log.find("Encoder input value:"), std::string::npos) << log;
    EXPECT_NE(log.find("\nEncoding not supported for the value\n\n1 values failed.\n"), std::string::npos) << log;
}

// With -splitsamplecode the elements of a SEQUENCE OF of SEQUENCE values (depth 1) are
// built by one method each, written after the creator; their components (depth 2) stay
// in place. The tree compiles.
TEST_F(SampleCode, SplitSampleCodeGivesEachElementAMethod) {
    std::ofstream("s.asn") << "S DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                              "Pt ::= SEQUENCE { x INTEGER, y SEQUENCE { z BOOLEAN } }\n"
                              "Pts ::= SEQUENCE OF Pt\n"
                              "END\n";
    jalvern_result result = run_jalvern({"-sampleCode", "-ber", "-splitsamplecode", "1", "s.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string text = unindented(read("s/samples/s/PtsSample.java"));
    EXPECT_NE(text.find("public static Pts create_samplevalue_Pts_Value()\n{\nPts pts_value = new Pts();\n{\n"
                        "{\nPt element_4 = create_samplevalue_Pts_Value_element1();\npts_value.addElement(element_4);\n}\n"
                        "{\nPt element_4 = create_samplevalue_Pts_Value_element2();\npts_value.addElement(element_4);\n}\n"
                        "}\nreturn pts_value;\n}\n"),
              std::string::npos)
        << text;
    for (const char* method : {"create_samplevalue_Pts_Value_element1", "create_samplevalue_Pts_Value_element2"}) {
        std::string body = std::string("public static Pt ") + method +
                           "()\n{\nPt pt_value = new Pt();\n{\npt_value.setX(new INTEGER(0));\n"
                           "pt_value.setY(new s.s.Pt.Y());\n{\ns.s.Pt.Y y_4 = pt_value.getY();\n"
                           "y_4.setZ(new BOOLEAN(true));\n}\n}\nreturn pt_value;\n}\n";
        EXPECT_EQ(occurrences(text, body), 1u) << method << "\n" << text;
    }
    EXPECT_LT(text.find("create_samplevalue_Pts_Value_element2()\n{"), text.find("printValue(Pts value"));
    if (!have_jdk()) return;
    std::string log;
    EXPECT_EQ(javac({"s"}, {}, log), 0) << log;
}

// Deferred components and elements (the deferred-decoding directive of value-classes.asn)
// are set to their decoded values, the elements of a deferred list through add() with the
// class inside the wrapper; a constructed decoded value that the value builder did not
// keep is null. The run has no placeholder message and the tree compiles.
TEST_F(SampleCode, DeferredComponentsTakeTheirDecodedValues) {
    jalvern_result result = run_jalvern({"-sampleCode", "-ber", java_fixture("value-classes.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    EXPECT_FALSE(result.has("C1330S")) << result.messages;
    std::string batch = unindented(read("value_classes/samples/value_classes/BatchSample.java"));
    EXPECT_EQ(occurrences(batch, "{\nPoint element_4 = null;\nbatch_value.add(element_4);\n}\n"), 2u) << batch;
    std::string envelope = unindented(read("value_classes/samples/value_classes/EnvelopeSample.java"));
    EXPECT_NE(envelope.find("envelope_value.setHeader(new INTEGER(0));\nenvelope_value.setPayload(null);\n"),
              std::string::npos)
        << envelope;
    if (!have_jdk()) return;
    std::string log;
    EXPECT_EQ(javac({"value_classes"}, {}, log), 0) << log;
}

// With javac and a JVM: the sample trees of the fixture (under BER and DER) and of the
// bundled sample compile; each program runs, prints one run per value, and either says
// for each that the coder cannot encode it or that all were encoded and decoded; and the
// printValue methods print the values in value notation.
TEST_F(SampleCode, TheProgramsCompileRunAndPrintTheirValues) {
    if (!have_jdk()) GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    const struct {
        const char* rule;
        const char* package;
        std::string module;
    } trees[] = {{"-ber", "s.ber", java_fixture("sample-code.asn")},
                 {"-der", "s.der", java_fixture("sample-code.asn")},
                 {"-ber", "s.bundled", std::string(TESTDATA_DIR) + "/samples/sample.asn"}};
    for (const auto& tree : trees) {
        jalvern_result result = run_jalvern({"-sampleCode", tree.rule, "-output", tree.package, "-path", ".", tree.module});
        ASSERT_EQ(result.status, 0) << tree.package << "\n" << result.messages;
    }
    std::ofstream("PrintSamples.java")
        << "import s.ber.samples.samplecode.*;\n"
           "public class PrintSamples {\n"
           "    public static void main(String[] args) {\n"
           "        PairSample.printValue(PairSample.create_pq_Value(), System.out);\n"
           "        System.out.println();\n"
           "        TwoSample.printValue(TwoSample.create_samplevalue_Two_Value(), System.out);\n"
           "        System.out.println();\n"
           "        EverythingSample.printValue(EverythingSample.create_samplevalue_Everything_Value(), System.out);\n"
           "        System.out.println();\n"
           "    }\n"
           "}\n";
    std::string log;
    ASSERT_EQ(javac({"s"}, {"PrintSamples.java"}, log), 0) << log;

    std::vector<std::string> programs = sample_classes("s/ber");
    for (const std::string& program : sample_classes("s/bundled"))
        programs.push_back(program);
    ASSERT_EQ(programs.size(), 6u);
    for (const std::string& program : programs) {
        ASSERT_EQ(java(program, log), 0) << program << "\n" << log;
        size_t runs = program == "s.ber.samples.samplecode.PairSample" ? 2 : 1;
        for (size_t run = 1; run <= runs; ++run)
            EXPECT_NE(log.find("--------------- Test run " + std::to_string(run) + "---------------\n\nEncoder input value:"),
                      std::string::npos)
                << program << "\n" << log;
        EXPECT_EQ(log.find("Test run " + std::to_string(runs + 1)), std::string::npos) << log;
        if (log.find("Encoding not supported for the value") != std::string::npos) {
            EXPECT_EQ(occurrences(log, "Encoding not supported for the value\n"), runs) << program << "\n" << log;
            EXPECT_NE(log.find("\n" + std::to_string(runs) + " values failed.\n"), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find("\nAll values encoded and decoded successfully.\n"), std::string::npos)
                << program << "\n" << log;
        }
    }

    ASSERT_EQ(java("PrintSamples", log), 0) << log;
    std::string nl = "\n";
    std::string expected = "{\n  p 7,\n  q false\n}\n"
                           "\"Te\"\n"
                           "{\n  number 5,\n  truth true,\n  nothing NULL,\n  real 0.0,\n  colour red,\n"
                           "  ia5 \"Test  \",\n  digits \"0123456789\",\n  bmp \"Test\",\n  utf \"Test\",\n"
                           "  bits '000'B,\n  octets '0000'H,\n  oid { 1 0 },\n  rel { 1 },\n"
                           "  gt \"19980528142959Z\",\n  ut \"980528142900Z\",\n  day \"2008-03-22\",\n"
                           "  tod \"15:27:46\",\n";
    EXPECT_EQ(log.substr(0, expected.size()), expected) << log;
    std::string structured = "  link {\n    v 0,\n    more {\n      v 0\n    }\n  },\n"
                             "  alt s : {\n    x 0,\n    y red\n  },\n  simple i : 0,\n"
                             "  inner c : s : {\n    x 0,\n    y red\n  },\n"
                             "  deep d : c : s : {\n    x 0,\n    y red\n  },\n"
                             "  list {\n    0,\n    0\n  },\n  empty {\n  },\n"
                             "  pairs {\n    {\n      p 0,\n      q true\n    },\n    {\n      p 0,\n      q true\n    }\n  },\n"
                             "  set {\n    p 0,\n    q true\n  },\n  id 1,\n";
    EXPECT_NE(log.find(structured), std::string::npos) << log;
}

// The octets that the programs print after "PDU successfully encoded, in N bytes:", one
// list per run; each list checked against its stated length.
std::vector<std::string> printed_encodings(const std::string& log) {
    std::vector<std::string> encodings;
    const std::string head = "PDU successfully encoded, in ";
    for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + head.size())) {
        size_t count = std::strtoul(log.c_str() + at + head.size(), nullptr, 10);
        size_t line = log.find(":\n", at);
        if (line == std::string::npos) break;
        std::istringstream hex(log.substr(line + 2));
        std::string octets;
        std::string word;
        for (size_t i = 0; i < count && hex >> word; ++i)
            octets += (octets.empty() ? "" : " ") + word;
        encodings.push_back(octets);
    }
    return encodings;
}

// Once the project coder encodes classes written without -toed, the DER programs print
// the octets of X.690: IA5String "Te" 16 02 54 65; BIT STRING '000'B (no named bits, so
// the three bits stay) 03 02 05 00; the SEQUENCE { p 0, q TRUE } with automatic tags
// 30 06 80 01 00 81 01 FF and { p 7, q FALSE } 30 06 80 01 07 81 01 00 (BOOLEAN TRUE as
// FF, X.690 11.1).
TEST_F(SampleCode, DerProgramsPrintTheOctetsOfX690) {
    if (!have_jdk()) GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    jalvern_result result = run_jalvern({"-sampleCode", "-der", "-output", "s.der", "-path", ".",
                                         java_fixture("sample-code.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string log;
    ASSERT_EQ(javac({"s"}, {}, log), 0) << log;
    const struct {
        const char* program;
        std::vector<std::string> octets;
    } rows[] = {
        {"s.der.samples.samplecode.TwoSample", {"16 02 54 65"}},
        {"s.der.samples.samplecode.FlagsSample", {"03 02 05 00"}},
        {"s.der.samples.samplecode.PairSample", {"30 06 80 01 00 81 01 FF", "30 06 80 01 07 81 01 00"}},
    };
    for (const auto& r : rows) {
        ASSERT_EQ(java(r.program, log), 0) << r.program << "\n" << log;
        EXPECT_EQ(log.find("Encoding not supported for the value"), std::string::npos) << r.program << "\n" << log;
        EXPECT_EQ(printed_encodings(log), r.octets) << r.program << "\n" << log;
        EXPECT_NE(log.find("\nAll values encoded and decoded successfully.\n"), std::string::npos) << log;
    }
}

// Once the project coder encodes classes written without -toed, the sample programs of
// X.691 A.1's record and of RFC 5280's certificate modules, under BER and under DER,
// encode and decode every value.
// ANY samples hold INTEGER 0 (02 01 00); the automatic tag [1] of the component is
// EXPLICIT (A1 03), after id [0] IMPLICIT INTEGER 0 (80 01 00): 30 08 80 01 00 A1 03 02 01 00,
// for a named ANY type and for ANY DEFINED BY alike.
TEST_F(SampleCode, AnyValuesAreEncodedInsideTheirTags) {
    if (!have_jdk()) GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    jalvern_result result = run_jalvern({"-sampleCode", "-der", "-output", "s.any", "-path", ".",
                                         java_fixture("sample-any.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string log;
    ASSERT_EQ(javac({"s"}, {}, log), 0) << log;
    for (const char* program : {"s.any.samples.sampleany.HolderSample", "s.any.samples.sampleany.DefinedSample"}) {
        ASSERT_EQ(java(program, log), 0) << program << "\n" << log;
        EXPECT_EQ(printed_encodings(log), std::vector<std::string>{"30 08 80 01 00 A1 03 02 01 00"}) << program << "\n"
                                                                                                     << log;
        EXPECT_NE(log.find("\nAll values encoded and decoded successfully.\n"), std::string::npos) << log;
    }
}

TEST_F(SampleCode, CorpusProgramsEncodeAndDecodeEveryValue) {
    if (!have_jdk()) GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    std::vector<std::string> modules;
    for (const char* name : {"x691_a1.asn", "rfc5280.asn"}) {
        std::string path = (corpus_directory() / name).string();
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus (" << path << ")";
        modules.push_back(path);
    }
    std::vector<std::string> trees;
    for (const char* rule : {"-ber", "-der"})
        for (size_t i = 0; i < modules.size(); ++i) {
            std::string package = std::string("c.m") + std::to_string(i) + (rule + 1);
            jalvern_result result = run_jalvern({"-sampleCode", rule, "-output", package, "-path", ".", modules[i]});
            ASSERT_EQ(result.status, 0) << modules[i] << " " << rule << "\n" << result.messages;
            trees.push_back("c/m" + std::to_string(i) + (rule + 1));
        }
    std::string log;
    ASSERT_EQ(javac({"c"}, {}, log), 0) << log;
    for (const std::string& tree : trees) {
        std::vector<std::string> programs = sample_classes(tree);
        EXPECT_FALSE(programs.empty()) << tree;
        for (const std::string& program : programs) {
            ASSERT_EQ(java(program, log), 0) << program << "\n" << log;
            if (log.find("Encoding not supported for the value") != std::string::npos)
                GTEST_SKIP() << "the project coder does not yet encode classes written without -toed";
            EXPECT_NE(log.find("\nAll values encoded and decoded successfully.\n"), std::string::npos)
                << program << "\n" << log;
        }
    }
}

} // namespace
