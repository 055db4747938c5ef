// The generated trees compile with javac 17 against javart.jar and work with a real JVM.
// One javac run per option set takes every tree of that set: the classes of the simple
// types, the value classes of every constructed form (SET, SEQUENCE with OPTIONAL and
// DEFAULT, CHOICE, both list forms, ENUMERATED, named numbers and bits, deferred and
// CONTAINING components) and the program of tests/java/ that builds values through their
// API; under -toed also a file that names every run-time class the class writers can
// write. The program then runs against its tree. Without a JDK the tests say so and skip.
#include <cctype>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "javagen/classes/java_kinds.h"
#include "compiler/parse/tests/test_input_files.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class JavacTree : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }

    // Compiles every .java file below the directory and the extra sources into `classes`;
    // the compiler's messages in `log`.
    int javac(const std::string& directory, const std::vector<std::string>& extra, std::string& log) {
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below(directory))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << directory << "/" << file << "\n";
        for (const std::string& file : extra)
            sources << file << "\n";
        sources.close();
        std::string command = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                              " @sources.txt > javac.log 2>&1";
        int status = std::system(command.c_str());
        log = temp_directory::read_file("javac.log");
        return status;
    }

    // Runs the program's class with the argument; its output in `log`.
    int java(const char* main_class, const char* argument, std::string& log) {
        std::string command = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes " + main_class + " " + argument +
                              " > java.log 2>&1";
        int status = std::system(command.c_str());
        log = temp_directory::read_file("java.log");
        return status;
    }

    static std::string value_api_test() { return std::string(JAVA_TESTS_DIR) + "/ValueApiTest.java"; }
};

// A Java file that names every run-time class of the kind table, the string classes and
// the forms that the base-class names take.
std::string every_runtime_class() {
    std::set<std::string> names = {"InstanceOf", "External", "ContainingBitString", "HugeContainingBitString",
                                   "ContainingOctetString", "RelaySafeSequence", "RelaySafeSet", "RelaySafeChoice",
                                   "RelaySafeEnumerated", "XRelaySafeEnumerated", "HugeRelaySafeSequence",
                                   "HugeRelaySafeSet", "HugeRelaySafeChoice", "ASN1Module", "XASN1Project",
                                   "ByteStorage", "CharStorage", "ObjectStorage", "StorageManager",
                                   "IndexedInfoObjectSet", "InfoObjectHashSet", "UniqueKey", "IndexProcedure",
                                   "EncodeFailedException", "DecodeFailedException", "EncodeNotSupportedException",
                                   "DecodeNotSupportedException", "TypeInfo", "QName", "EncodedBy", "EncodedByBER",
                                   "EncodedByPERAligned", "EncodedByPERUnaligned", "EncodedByDER", "EncodedByBasicXER",
                                   "EncodedByCanonicalXER", "EncodedByCER", "EncodedByEXER", "EncodedByBasicOER",
                                   "EncodedByCanonicalOER"};
    for (const java_kind_row& row : java_kinds)
        if (row.base_class != nullptr && std::string(row.base_class) != "byte[]") names.insert(row.base_class);
    for (int code = 0; code < 40; ++code) {
        if (const char* name = java_string_class(code)) names.insert(name);
        if (const char* name = java_huge_string_class(code)) names.insert(name);
    }
    std::string text = "package check;\n\nimport com.vyr.asn1.*;\nimport com.vyr.metadata.*;\n\n"
                       "public class EveryClass {\n    Class<?>[] classes = {\n";
    for (const std::string& name : names)
        text += "        " + name + ".class,\n";
    return text + "        com.vyr.cldc.InternalError.class,\n    };\n}\n";
}

TEST_F(JavacTree, TheTreesCompileAndTheirValuesWork) {
    jalvern_result simple = run_jalvern({"-output", "demo.simple", "-path", ".", java_fixture("simple-types.asn")});
    ASSERT_TRUE(std::filesystem::exists("demo/simple/Simple.java")) << simple.messages;
    jalvern_result values = run_jalvern({"-output", "demo.values", "-path", ".", java_fixture("value-classes.asn")});
    ASSERT_TRUE(std::filesystem::exists("demo/values/value_classes/Entry.java")) << values.messages;
    std::string log;
    ASSERT_EQ(javac("demo", {value_api_test()}, log), 0) << log;
    EXPECT_TRUE(std::filesystem::exists("classes/demo/simple/simple_types/Age.class"));
    EXPECT_EQ(java("ValueApiTest", "plain", log), 0) << log;
    EXPECT_NE(log.find("ValueApiTest (plain): passed"), std::string::npos) << log;
}

TEST_F(JavacTree, TheTimeOptimizedTreesCompileAndTheirValuesWork) {
    jalvern_result simple = run_jalvern({"-toed", "-ber", "-der", "-per", "-oer", "-json", "-xer", "-constraints",
                                         "-debug", "2", "-output", "demo.fast", "-path", ".",
                                         java_fixture("simple-types.asn")});
    std::string flag = temp_directory::read_file("demo/fast/simple_types/Flag.java");
    for (const char* import : {"com.vyr.coders.ber.BerDebug", "com.vyr.util.GenericComparator",
                               "com.vyr.coders.json.JsonReader", "com.vyr.coders.der.DerCoder"})
        EXPECT_NE(flag.find(std::string("import ") + import + ";"), std::string::npos) << import << "\n" << flag;
    EXPECT_NE(flag.find("public class Flag extends BOOLEAN implements BEREncodable, BERDecodable, DEREncodable, "
                        "OEREncodable, OERDecodable, JSONEncodable, JSONDecodable, XEREncodable, XERDecodable, "
                        "PEREncodable, PERDecodable {"),
              std::string::npos)
        << flag;
    jalvern_result values =
        run_jalvern({"-toed", "-ber", "-per", "-output", "demo.values", "-path", ".", java_fixture("value-classes.asn")});
    ASSERT_TRUE(std::filesystem::exists("demo/values/value_classes/Entry.java")) << values.messages;
    temp_directory::write_file("demo/check/EveryClass.java", every_runtime_class());
    std::string log;
    ASSERT_EQ(javac("demo", {value_api_test()}, log), 0) << log << simple.messages;
    EXPECT_EQ(java("ValueApiTest", "toed", log), 0) << log;
    EXPECT_NE(log.find("ValueApiTest (toed): passed"), std::string::npos) << log;
}

// The values and the project class of class-writer-values.asn under rule sets that put
// SET components and CHOICE alternatives into canonical tag order, with and without the
// time-optimized classes: the untagged CHOICE PDU is decoded as its own class (not as an
// alternative's type), the CHARACTER STRING PDU as its own class, time values without seconds or zone keep their text without the
// String constructor's checked exception, and SET and CHOICE values give each component
// its own value, and an ENUMERATED subtype's validate() compares with its own
// enumerators. The trees compile.
TEST_F(JavacTree, ValuesAndPduDecodersFollowTheClassesTheyName) {
    const std::vector<std::vector<std::string>> option_sets = {
        {}, {"-per"}, {"-toed", "-oer"}, {"-toed", "-ber", "-relaySafe"}, {"-toed", "-per", "-der"},
        {"-toed", "-constraints"}};
    for (const std::vector<std::string>& options : option_sets) {
        std::string label = options.empty() ? "no option" : options[0] + (options.size() > 1 ? " " + options[1] : "");
        bool toed = !options.empty() && options[0] == "-toed";
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words = options;
        for (const char* word : {"-output", "demo.w", "-path", "."})
            words.push_back(word);
        words.push_back(java_fixture("class-writer-values.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_TRUE(std::filesystem::exists("demo/w/writers/Writers.java")) << label << result.messages;
        std::string project = temp_directory::read_file("demo/w/W.java");
        std::string module = temp_directory::read_file("demo/w/writers/Writers.java");
        const std::string pick = toed ? "\t\t    demo.w.writers.Pick._type\n"
                                      : "\t\t    new QName (\n\t\t\t\"demo.w.writers\",\n\t\t\t\"Pick\"\n";
        // BER tags of the alternatives: [0] 0x8000 and [1] 0x8001, both lead to Pick.
        for (const char* tag : {"(short)0x8000,\n", "(short)0x8001,\n"})
            EXPECT_NE(project.find(std::string(tag) + pick), std::string::npos) << label << " " << tag << "\n" << project;
        // The CHARACTER STRING PDU [UNIVERSAL 29] is decoded as its own class, which extends
        // the run-time class.
        const std::string unrestricted =
            toed ? "(short)0x001d,\n\t\t    demo.w.writers.Packed._type\n"
                 : "(short)0x001d,\n\t\t    new QName (\n\t\t\t\"demo.w.writers\",\n\t\t\t\"Packed\"\n";
        EXPECT_NE(project.find(unrestricted), std::string::npos) << label << "\n" << project;
        EXPECT_NE(temp_directory::read_file("demo/w/writers/Packed.java").find("public class Packed extends UnrestrCharacterString"),
                  std::string::npos) << label;
        for (const char* wrong : {"INTEGER._type", "BOOLEAN._type", "UnknownExt._type", "\"INTEGER\"", "\"BOOLEAN\""})
            EXPECT_EQ(project.find(wrong), std::string::npos) << label << " " << wrong << "\n" << project;
        const char* texts[] = {
            "stampLocal = \n\tcom.vyr.asn1.AbstractTime.withText(new Stamp(), \"202405011200\");\n",
            "_short = \n\tcom.vyr.asn1.AbstractTime.withText(new Brief(), \"2405011200Z\");\n",
            "shortSec = \n\tnew Brief (\n\t    2024, 5, 1, 12, 0, 30, 0);\n",
            "stamp = \n\tnew Stamp (\n\t    2024, 5, 1, 12, 0, 0, 0, 0, true);\n",
            "alt = \n\tAlt.createAltWithEarly (new com.vyr.asn1.BOOLEAN(true));\n",
        };
        for (const char* text : texts) EXPECT_NE(module.find(text), std::string::npos) << label << "\n" << text << "\n" << module;
        // The SET value's arguments follow the constructor's parameters, whatever their order.
        std::string both = temp_directory::read_file("demo/w/writers/Both.java");
        bool tag_order = both.find("public Both(INTEGER a, BOOLEAN b, IA5String c)") != std::string::npos;
        EXPECT_TRUE(tag_order || both.find("public Both(BOOLEAN b, INTEGER a, IA5String c)") != std::string::npos) << both;
        std::string value = tag_order ? "both = \n\tnew Both (\n\t    new com.vyr.asn1.INTEGER(5),\n\t    new com.vyr.asn1.BOOLEAN(true),\n"
                                      : "both = \n\tnew Both (\n\t    new com.vyr.asn1.BOOLEAN(true),\n\t    new com.vyr.asn1.INTEGER(5),\n";
        EXPECT_NE(module.find(value), std::string::npos) << label << "\n" << module;
        if (options.size() > 1 && options[1] == "-constraints") {
            // The values Spring takes from Early are Spring's own enumerators.
            std::string spring = temp_directory::read_file("demo/w/writers/Spring.java");
            EXPECT_NE(spring.find("_v_1 = \n\tSpring.Spring_jan;\n"), std::string::npos) << spring;
            EXPECT_EQ(spring.find("Early_jan"), std::string::npos) << spring;
        }
        std::string log;
        EXPECT_EQ(javac("demo", {}, log), 0) << label << "\n" << log;
    }
}

} // namespace

namespace {

std::string corpus_module(const char* name) {
    return (corpus_directory() / name).string();
}

// The descriptors compile under each set of rules (their arguments differ by rule: bounds
// under PER and OER, member lists, OER sizes); one javac run per option set.
TEST_F(JavacTree, DescriptorsCompileUnderEachRuleSet) {
    const std::vector<std::vector<std::string>> option_sets = {{}, {"-per"}, {"-oer"}, {"-xer"}, {"-per", "-oer", "-nodebug"}};
    for (const std::vector<std::string>& options : option_sets) {
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words = options;
        for (const char* word : {"-output", "demo.d", "-path", "."})
            words.push_back(word);
        words.push_back(java_fixture("descriptors.asn"));
        jalvern_result result = run_jalvern(words);
        std::string label = options.empty() ? "no rule option" : options[0];
        ASSERT_TRUE(std::filesystem::exists("demo/d/descriptors/Record.java")) << label << result.messages;
        std::string log;
        EXPECT_EQ(javac("demo", {}, log), 0) << label << "\n" << log;
    }
}

// The constraint descriptors compile against the run-time's constraint classes, with and
// without PER (PER adds the permitted-alphabet information beside them); so does the tree
// of a parameterized type whose tagged component is its formal parameter.
TEST_F(JavacTree, ConstraintDescriptorsAndParameterizedTypesCompile) {
    const std::pair<const char*, const char*> fixtures[] = {{"constraints.asn", "demo/c/constraints_/Range.java"},
                                                            {"parameterized.asn", "demo/c/parameterized/Text.java"}};
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{{}, {"-per"}}) {
        for (const auto& fixture : fixtures) {
            std::filesystem::remove_all("demo");
            std::filesystem::remove_all("classes");
            std::vector<std::string> words = options;
            for (const char* word : {"-output", "demo.c", "-path", "."})
                words.push_back(word);
            words.push_back(java_fixture(fixture.first));
            jalvern_result result = run_jalvern(words);
            EXPECT_EQ(result.status, 0) << fixture.first << result.messages;
            ASSERT_TRUE(std::filesystem::exists(fixture.second)) << result.messages;
            std::string log;
            EXPECT_EQ(javac("demo", {}, log), 0) << fixture.first << "\n" << log;
        }
    }
}

// Lists written in place get nested classes; an ENUMERATED element gets its own class
// inside the list's, and the descriptors and the module's value name its enumerators
// through it, so the tree compiles.
TEST_F(JavacTree, InlineListsWithEnumeratedElementsCompile) {
    jalvern_result result = run_jalvern({"-output", "demo.l", "-path", ".", java_fixture("inline-lists.asn")});
    EXPECT_EQ(result.status, 0) << result.messages;
    std::string pick = temp_directory::read_file("demo/l/lists/Pick.java");
    std::string module = temp_directory::read_file("demo/l/lists/Lists.java");
    const std::pair<const std::string*, const char*> texts[] = {
        {&pick, "    public static class Marks extends SequenceOf {"},
        {&pick, "\tpublic static final class Enumerated_ extends Enumerated {"},
        {&pick, "\t\treturn new demo.l.lists.Pick.Marks();"},
        {&module, "\t\tdemo.l.lists.Pick.Marks.Enumerated_.b,\n\t\tdemo.l.lists.Pick.Marks.Enumerated_.c}));"},
    };
    for (const auto& t : texts) EXPECT_NE(t.first->find(t.second), std::string::npos) << t.second << "\n" << *t.first;
    std::string log;
    EXPECT_EQ(javac("demo", {}, log), 0) << log;
}

// EMBEDDED PDV and CHARACTER STRING types of their own get classes that extend the
// run-time classes, so that the components, list elements and values that name them
// compile under every rule set; the identification classes stay the run-time's, also in
// the value of a CHARACTER STRING type.
TEST_F(JavacTree, EmbeddedPdvAndCharacterStringTypesHaveClasses) {
    const std::vector<std::vector<std::string>> option_sets = {
        {}, {"-per", "-xer"}, {"-toed", "-ber", "-per", "-oer", "-xer", "-json"}, {"-toed", "-der", "-constraints"},
        {"-toed", "-ber", "-relaySafe"}};
    for (const std::vector<std::string>& options : option_sets) {
        SCOPED_TRACE(testing::PrintToString(options));
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words = options;
        for (const char* word : {"-output", "demo.p", "-path", "."})
            words.push_back(word);
        words.push_back(java_fixture("pdv-classes.asn"));
        jalvern_result result = run_jalvern(words);
        EXPECT_EQ(result.status, 0) << result.messages;
        std::string doc = temp_directory::read_file("demo/p/pdvclasses/Doc.java");
        std::string text = temp_directory::read_file("demo/p/pdvclasses/Text.java");
        std::string module = temp_directory::read_file("demo/p/pdvclasses/PdvClasses.java");
        const std::pair<const std::string*, const char*> texts[] = {
            {&doc, "public class Doc extends EmbeddedPDV"},
            {&doc, "public Doc(EmbeddedPDV.Identification identification,"},
            {&text, "public class Text extends UnrestrCharacterString"},
            {&module, "EmbeddedPDV.Identification.createIdentificationWithSyntax"},
        };
        for (const auto& t : texts) EXPECT_NE(t.first->find(t.second), std::string::npos) << t.second << "\n" << *t.first;
        std::string log;
        EXPECT_EQ(javac("demo", {}, log), 0) << log;
    }
}

// The removal checks that ride on the walks of the directive phase, end to end: a DEFAULT
// value of a type marked for removal, on a component marked for removal, is itself not
// marked (C0532W, a warning: the tree is written and compiles); a
// value marked for removal that gives a kept type's named number its number (C0529E, an
// error: no tree).
TEST_F(JavacTree, RemovalChecksOfTheDirectivePhase) {
    struct row {
        const char* fixture;
        const char* message;
        int status;
    } rows[] = {
        {"remove-default-value.asn",
         "\"remove-default-value.asn\", line 6 (Removal): C0532W: The referenced item 'unnamed' was not marked for "
         "removal but it references the type 'Limit' which was marked for removal.",
         0},
        {"remove-named-number.asn",
         "\"remove-named-number.asn\", line 4 (Removal): C0529E: The referenced item 'max' was detected that is "
         "marked for removal but it is referenced in the value or in the constraints of the type that was not marked "
         "for removal.",
         1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.fixture);
        std::filesystem::remove_all("demo");
        std::filesystem::copy_file(java_fixture(r.fixture), r.fixture, std::filesystem::copy_options::overwrite_existing);
        jalvern_result result = run_jalvern({"-warningMessages", "-output", "demo.r", "-path", ".", r.fixture});
        EXPECT_EQ(result.status, r.status) << result.messages;
        EXPECT_NE(result.messages.find(r.message), std::string::npos) << result.messages;
        if (r.status != 0) {
            EXPECT_FALSE(std::filesystem::exists("demo/r/removal")) << result.messages;
            continue;
        }
        EXPECT_TRUE(std::filesystem::exists("demo/r/removal/Top.java"));
        std::string log;
        EXPECT_EQ(javac("demo", {}, log), 0) << log;
    }
}

// An alias of an ENUMERATED type gets a class that extends the type's class, so that class
// is not final; an ENUMERATED class nothing extends stays final. The tree compiles.
TEST_F(JavacTree, AnAliasOfAnEnumeratedTypeExtendsItsClass) {
    jalvern_result result = run_jalvern({"-output", "demo.e", "-path", ".", java_fixture("enum-alias.asn")});
    EXPECT_EQ(result.status, 0) << result.messages;
    std::string colour = temp_directory::read_file("demo/e/enumalias/Colour.java");
    std::string shade = temp_directory::read_file("demo/e/enumalias/Shade.java");
    std::string fixed = temp_directory::read_file("demo/e/enumalias/Fixed.java");
    EXPECT_NE(colour.find("public class Colour extends Enumerated {"), std::string::npos) << colour;
    EXPECT_NE(shade.find("public final class Shade extends Colour {"), std::string::npos) << shade;
    EXPECT_NE(fixed.find("public final class Fixed extends Enumerated {"), std::string::npos) << fixed;
    std::string log;
    EXPECT_EQ(javac("demo", {}, log), 0) << log;
}

// The element of an UNBOUNDED list of character strings gets a nested class whose default
// name is that of java.lang.String: it takes a '_' so that its constructors still take a
// java.lang.String, and the tree compiles.
TEST_F(JavacTree, StringElementClassesDoNotHideJavaString) {
    jalvern_result result = run_jalvern({"-output", "demo.s", "-path", ".", java_fixture("string-elements.asn")});
    EXPECT_EQ(result.status, 0) << result.messages;
    std::string names = temp_directory::read_file("demo/s/string_elements/Names.java");
    std::string labels = temp_directory::read_file("demo/s/string_elements/Labels.java");
    const std::pair<const std::string*, const char*> texts[] = {
        {&names, "    public static class String_ extends IA5String {"},
        {&names, "	public String_(String value)"},
        {&labels, "    public static class String_ extends VisibleString {"},
    };
    for (const auto& t : texts) EXPECT_NE(t.first->find(t.second), std::string::npos) << t.second << "\n" << *t.first;
    EXPECT_EQ(names.find("class String "), std::string::npos) << names;
    std::string log;
    EXPECT_EQ(javac("demo", {}, log), 0) << log;
}

// The information object sets of a module are static fields of its class, built over
// the object-set class of their information object class: the objects, 1 for an
// extensible set, the module's and the set's names; with -splitvalues through init_
// methods. A table constraint names its set through the module class and gives the
// index of its column among the class's fields. Both trees compile.
TEST_F(JavacTree, ObjectSetsAreFieldsOfTheModuleClass) {
    struct row {
        std::vector<std::string> options;
        std::vector<std::string> texts;
    } rows[] = {
        {{},
         {"    // Information object sets\n    public static CODE_OSET codes = \n\tnew CODE_OSET (\n"
          "\t    new CODE[] {\n\t\tnew CODE (\n\t\t    new com.vyr.asn1.INTEGER(1),\n"
          "\t\t    new com.vyr.asn1.IA5String(\"one\")),\n\t\tnew CODE (\n",
          "\t    },\n\t    1,\n\t    \"Sets\",\n\t    \"Codes\");\n",
          "    public static CODE_OSET fixed = \n",
          "\t    },\n\t    0,\n\t    \"Sets\",\n\t    \"Fixed\");\n"}},
        {{"-per"},
         {"\t\t\t    new TableConstraint (\n\t\t\t\tSets.codes,0\n\t\t\t    ),\n",
          "\t\t\t\tnew TableConstraint (\n\t\t\t\t    Sets.fixed,1\n\t\t\t\t),\n",
          // a relation to a component of the same SEQUENCE: the column, the component, 0
          "\t\t\t\tnew ComponentRelationConstraint (\n\t\t\t\t    new TableConstraint (\n\t\t\t\t\tSets.codes,1\n"
          "\t\t\t\t    ),\n\t\t\t\t    new ComponentRelations (\n\t\t\t\t\tnew ComponentRelation[] {\n"
          "\t\t\t\t\t    new ComponentRelation (\n\t\t\t\t\t\t0,\n\t\t\t\t\t\tnew FieldInfoRef (\n"
          "\t\t\t\t\t\t    new QName (\n\t\t\t\t\t\t\t\"demo.s.sets\",\n\t\t\t\t\t\t\t\"Entry\"\n"
          "\t\t\t\t\t\t    ),\n\t\t\t\t\t\t    0\n\t\t\t\t\t\t),\n\t\t\t\t\t\t0\n\t\t\t\t\t    )\n",
          // a relation into a nested SEQUENCE: the index path from the outer type
          "new NestedFieldInfoRef (\n\t\t\t\t\t\t    new QName (\n\t\t\t\t\t\t\t\"demo.s.sets\",\n"
          "\t\t\t\t\t\t\t\"Packet\"\n\t\t\t\t\t\t    ),\n\t\t\t\t\t\t    new int [] {0, 1}\n"}},
        {{"-splitvalues"},
         {"    public static CODE_OSET codes = init_codes();\n    private static CODE_OSET init_codes() { return\n"
          "\tnew CODE_OSET (\n",
          "\t    \"Sets\",\n\t    \"Codes\"); }\n"}},
    };
    for (const row& r : rows) {
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words = r.options;
        for (const char* word : {"-output", "demo.s", "-path", "."})
            words.push_back(word);
        words.push_back(java_fixture("object-sets.asn"));
        jalvern_result result = run_jalvern(words);
        std::string label = r.options.empty() ? "no option" : r.options[0];
        EXPECT_EQ(result.status, 0) << label << result.messages;
        ASSERT_TRUE(std::filesystem::exists("demo/s/sets/CODE_OSET.java")) << label << result.messages;
        std::string module = temp_directory::read_file("demo/s/sets/Sets.java") +
                             temp_directory::read_file("demo/s/sets/Entry.java") +
                             temp_directory::read_file("demo/s/sets/Packet.java");
        for (const std::string& text : r.texts)
            EXPECT_NE(module.find(text), std::string::npos) << label << "\n" << text << "\n" << module;
        std::string log;
        EXPECT_EQ(javac("demo", {}, log), 0) << label << "\n" << log;
    }
}

// With a real JVM: the descriptors of X.691 A.2's personnel record read through the API.
TEST_F(JavacTree, TheDescriptorsOfThePersonnelRecordMatchTheModule) {
    std::string module = corpus_module("x691_a2.asn");
    if (!std::filesystem::exists(module)) GTEST_SKIP() << "no corpus (" << module << ")";
    jalvern_result result = run_jalvern({"-per", "-output", "demo.a2", "-path", ".", module});
    ASSERT_TRUE(std::filesystem::exists("demo/a2/x691_a2/PersonnelRecord.java")) << result.messages;
    std::string log;
    ASSERT_EQ(javac("demo", {std::string(JAVA_TESTS_DIR) + "/DescriptorTest.java"}, log), 0) << log;
    EXPECT_EQ(java("DescriptorTest", "", log), 0) << log;
    EXPECT_NE(log.find("DescriptorTest: passed"), std::string::npos) << log;
}

// With a real JVM: the E-XER data of the descriptors of exer-descriptors.asn compiled with
// -exer holds the module's encoding instructions (tests/java/ExerDescriptorTest.java).
TEST_F(JavacTree, TheExerDescriptorsHoldTheInstructions) {
    jalvern_result result = run_jalvern({"-exer", "-output", "demo.x", "-path", ".", java_fixture("exer-descriptors.asn")});
    ASSERT_TRUE(std::filesystem::exists("demo/x/exerdescriptors/Rec.java")) << result.messages;
    std::string log;
    ASSERT_EQ(javac("demo", {std::string(JAVA_TESTS_DIR) + "/ExerDescriptorTest.java"}, log), 0) << log;
    EXPECT_EQ(java("ExerDescriptorTest", "", log), 0) << log;
    EXPECT_NE(log.find("ExerDescriptorTest: passed"), std::string::npos) << log;
}

// With a real JVM: the value references of a fixture read through the API hold the values
// of the module text.
TEST_F(JavacTree, TheValueReferencesHoldTheValuesOfTheModule) {
    jalvern_result result = run_jalvern({"-output", "demo.v", "-path", ".", java_fixture("values.asn")});
    ASSERT_TRUE(std::filesystem::exists("demo/v/values/Values.java")) << result.messages;
    std::string log;
    ASSERT_EQ(javac("demo", {std::string(JAVA_TESTS_DIR) + "/ValueRefsTest.java"}, log), 0) << log;
    EXPECT_EQ(java("ValueRefsTest", "", log), 0) << log;
    EXPECT_NE(log.find("ValueRefsTest: passed"), std::string::npos) << log;
}

// With a real JVM: the type fields of information objects name the types of the module
// text, and a new value of each is made through its type object.
TEST_F(JavacTree, TheTypeFieldsOfObjectsNameTheirTypes) {
    for (const char* option : {"", "-per", "-splitvalues"}) {
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words;
        if (option[0] != '\0') words.push_back(option);
        for (const char* word : {"-output", "demo.t", "-path", "."})
            words.push_back(word);
        words.push_back(java_fixture("type-fields.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_TRUE(std::filesystem::exists("demo/t/typefields/TypeFields.java"))
            << option << result.messages;
        std::string log;
        ASSERT_EQ(javac("demo", {std::string(JAVA_TESTS_DIR) + "/TypeFieldsTest.java"}, log), 0)
            << option << log;
        EXPECT_EQ(java("TypeFieldsTest", "", log), 0) << option << log;
        EXPECT_NE(log.find("TypeFieldsTest: passed"), std::string::npos) << option << log;
    }
}

// With a real JVM: the types made from a defining type find its components and tag
// decoders through FieldsRef and TagDecodersRef.
TEST_F(JavacTree, TypesMadeFromADefiningTypeShareItsDescriptorParts) {
    for (const char* option : {"", "-per"}) {
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words;
        if (option[0] != '\0') words.push_back(option);
        for (const char* word : {"-output", "demo.d", "-path", "."})
            words.push_back(word);
        words.push_back(java_fixture("defined-from.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_TRUE(std::filesystem::exists("demo/d/definedfrom/Same.java")) << option << result.messages;
        std::string log;
        ASSERT_EQ(javac("demo", {std::string(JAVA_TESTS_DIR) + "/DefinedFromTest.java"}, log), 0)
            << option << log;
        EXPECT_EQ(java("DefinedFromTest", "", log), 0) << option << log;
        EXPECT_NE(log.find("DefinedFromTest: passed"), std::string::npos) << option << log;
    }
}

// With a real JVM: under -splitvalues the values given by another value reference are
// built by that value's init_ method and hold its contents.
TEST_F(JavacTree, SplitValuesReferToOtherSplitValues) {
    jalvern_result result = run_jalvern(
        {"-splitvalues", "-valuerefs", "-output", "demo.s", "-path", ".", java_fixture("split-values.asn")});
    ASSERT_TRUE(std::filesystem::exists("demo/s/parts/Parts.java")) << result.messages;
    EXPECT_NE(temp_directory::read_file("demo/s/parts/Parts.java").find("demo.s.parts.Parts.init_innerVal()"),
              std::string::npos);
    std::string log;
    ASSERT_EQ(javac("demo", {std::string(JAVA_TESTS_DIR) + "/SplitValuesTest.java"}, log), 0) << log;
    EXPECT_EQ(java("SplitValuesTest", "", log), 0) << log;
    EXPECT_NE(log.find("SplitValuesTest: passed"), std::string::npos) << log;
}

} // namespace

namespace {

// The first error line of a run's messages (an id ending in E, S or F), else "".
std::string first_error(const std::string& messages) {
    size_t start = 0;
    while (start < messages.size()) {
        size_t end = messages.find('\n', start);
        if (end == std::string::npos) end = messages.size();
        std::string line = messages.substr(start, end - start);
        for (size_t at = line.find(": "); at != std::string::npos; at = line.find(": ", at + 1))
            if (at >= 6 && std::isupper(static_cast<unsigned char>(line[at - 6])) &&
                std::string("ESF").find(line[at - 1]) != std::string::npos)
                return line;
        start = end + 1;
    }
    return "";
}

// The trees of the corpus modules compile, one javac run per option set; the modules that
// reach a missing writer or that the ASN.1 compiler refuses are skipped and named with the
// reason. Two are refused whatever the options: all_types.asn, whose "REAL (1...2)" reads
// as 1 and an ellipsis (the longest lexical item), and rfc3281.asn, whose imports come from
// a module that is not compiled with it, so "id-pe" is not defined.
TEST_F(JavacTree, TheCorpusTreesCompileUnderEachRuleSet) {
    std::vector<std::string> modules = corpus_module_files();
    if (modules.empty()) GTEST_SKIP() << "all corpus modules skipped: no corpus at " << corpus_directory().string();
    const std::vector<std::string> all_rules = {"-toed", "-ber", "-der", "-per", "-uper", "-oer",
                                                "-coer", "-xer", "-cxer", "-json"};
    auto with = [](std::vector<std::string> options, const std::vector<std::string>& more) {
        options.insert(options.end(), more.begin(), more.end());
        return options;
    };
    const std::vector<std::vector<std::string>> option_sets = {
        {}, {"-per"}, {"-oer"}, {"-xer"}, {"-per", "-uper", "-oer", "-coer", "-xer", "-cxer"}, {"-test", "-ber"},
        {"-toed"}, {"-toed", "-constraints"}, {"-toed", "-constraints", "-limitmethodsize", "100"},
        {"-exer"}, {"-xer", "-xsl", "-dtd"}, {"-jiaapi", "-valuerefs"}, {"-sampleCode", "-ber"},
        // Every coder rule of the time-optimized classes at once, plainly, relaying unknown
        // extensions, and with split methods.
        all_rules, with(all_rules, {"-relaySafe"}), with(all_rules, {"-limitmethodsize", "100"})};
    for (const std::vector<std::string>& options : option_sets) {
        std::string label = options.empty() ? "no rule option" : options[0];
        for (size_t k = 1; k < options.size(); ++k)
            label += " " + options[k];
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        int compiled = 0;
        std::string skipped;
        for (size_t i = 0; i < modules.size(); ++i) {
            std::vector<std::string> words = options;
            std::string package = "demo.c" + std::to_string(i);
            for (const std::string& word : {std::string("-output"), package, std::string("-path"), std::string(".")})
                words.push_back(word);
            words.push_back(modules[i]);
            jalvern_result result = run_jalvern(words);
            std::string name = std::filesystem::path(modules[i]).filename().string();
            const std::string& messages = result.messages;
            size_t pending = messages.find("C1330S");
            if (pending != std::string::npos || result.status != 0) {
                std::string why = pending != std::string::npos
                                      ? messages.substr(pending, messages.find('\n', pending) - pending)
                                      : "status " + std::to_string(result.status) + ": " + first_error(result.messages);
                skipped += "  " + name + ": " + why + "\n";
                std::filesystem::remove_all("demo/c" + std::to_string(i));
                continue;
            }
            ++compiled;
        }
        std::cout << "[ " << label << " ] " << compiled << " corpus trees compiled; skipped:\n" << skipped;
        if (compiled == 0) continue;
        // The sets of every rule write the coder methods of every rule: the record of the
        // X.691 annex holds them all.
        if (options.size() >= all_rules.size() && std::equal(all_rules.begin(), all_rules.end(), options.begin())) {
            int records = 0;
            for (const std::string& file : files_below("demo")) {
                if (file.size() < 21 || file.compare(file.size() - 21, 21, "/PersonnelRecord.java") != 0) continue;
                ++records;
                std::string text = temp_directory::read_file("demo/" + file);
                for (const char* method :
                     {"public int encode(BerCoder coder, EncoderOutput sink)", "public int encode(DerCoder coder, EncoderOutput sink)",
                      "public AbstractData decode(BerCoder coder, DecoderInput source, int tag)",
                      "public int encode(PerCoder coder, OutputBitStream sink)",
                      "public AbstractData decode(PerCoder coder, InputBitStream source)",
                      "public int encode(OerCoder coder, OutputBitStream sink)",
                      "public AbstractData decode(OerCoder coder, InputBitStream source)",
                      "public void encode(XerCoder coder, XerWriter sink)",
                      "public AbstractData decode(XerCoder coder, XerReader source, String startTag)",
                      "public void encode(JsonCoder coder, JsonWriter sink)",
                      "public AbstractData decode(JsonCoder coder, JsonReader source)"})
                    EXPECT_NE(text.find(method), std::string::npos) << label << ": " << file << " lacks " << method;
            }
            EXPECT_GT(records, 0) << label << ": no PersonnelRecord class in the corpus trees";
        }
        std::string log;
        EXPECT_EQ(javac("demo", {}, log), 0) << label << "\n" << log;
    }
}

} // namespace

namespace {

// With a real JVM, over the time-optimized classes of X.691 A.2's personnel record and
// of toed-equality.asn compiled "-toed -constraints", and once more with the method size
// limit of 100 lines: validate() accepts the annex's record and throws
// ValidateFailedException with the field path for a given name of 65 letters, a digit
// in a name and a date of 7 characters; equalTo, hashCode and clone follow the rules of
// OPTIONAL and DEFAULT components and SET OF (tests/java/ToedMethodsTest.java); the
// record's printValue text, put into the module as "v PersonnelRecord ::= ...", passes
// asncheck without a message.
TEST_F(JavacTree, TimeOptimizedMethodsWorkWithAJvm) {
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{"-toed", "-constraints"}, {"-toed", "-constraints", "-limitmethodsize", "100"}}) {
        std::string label = options.size() > 2 ? "-limitmethodsize 100" : "no limit";
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        const std::pair<const char*, const char*> trees[] = {{"demo.a2", "x691-a2.asn"}, {"demo.eq", "toed-equality.asn"}};
        for (const auto& tree : trees) {
            std::vector<std::string> words = options;
            for (const char* word : {"-output", tree.first, "-path", "."})
                words.push_back(word);
            words.push_back(java_fixture(tree.second));
            jalvern_result result = run_jalvern(words);
            EXPECT_TRUE(first_error(result.messages).empty() ||
                        first_error(result.messages).find("time-optimized coder set-up") != std::string::npos)
                << label << result.messages;
        }
        ASSERT_TRUE(std::filesystem::exists("demo/a2/x691_a2/PersonnelRecord.java")) << label;
        std::string log;
        ASSERT_EQ(javac("demo", {std::string(JAVA_TESTS_DIR) + "/ToedMethodsTest.java"}, log), 0) << label << "\n" << log;
        EXPECT_EQ(java("ToedMethodsTest", "printed.txt", log), 0) << label << "\n" << log;
        EXPECT_NE(log.find("ToedMethodsTest: passed"), std::string::npos) << label << "\n" << log;

        std::string value = temp_directory::read_file("printed.txt");
        ASSERT_FALSE(value.empty()) << label;
        std::string module = temp_directory::read_file(java_fixture("x691-a2.asn"));
        size_t end = module.rfind("END");
        ASSERT_NE(end, std::string::npos);
        module.insert(end, "    v PersonnelRecord ::= " + value + "\n\n");
        temp_directory::write_file("with-value.asn", module);
        std::string command = std::string(ASNCHECK_PATH) + " with-value.asn > asncheck.log 2>&1";
        int status = std::system(command.c_str());
        std::string messages = temp_directory::read_file("asncheck.log");
        EXPECT_EQ(status, 0) << label << "\n" << messages << "\n" << module;
        EXPECT_NE(messages.find("0 error messages, 0 warning messages and 0 informatory messages"), std::string::npos)
            << label << "\n" << messages;
    }
}


// Under -relaySafe the extensible types of relay-pdus.asn get holders of unknown
// extensions, which the numbering of the types appends to the model's list; the project's
// PDU table still names each untagged CHOICE PDU by its alternatives' tags (it named the
// types that happened to stand in the numbered list, BOOLEAN and INTEGER among them, and
// javac refused the tree), with and without -relaySafe.
TEST_F(JavacTree, RelaySafeProjectTableNamesTheChoicePdus) {
    for (bool relay : {false, true}) {
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words = {"-toed", "-ber", "-der"};
        if (relay) words.push_back("-relaySafe");
        for (const char* word : {"-output", "demo.rp", "-path", "."})
            words.push_back(word);
        words.push_back(java_fixture("relay-pdus.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_TRUE(std::filesystem::exists("demo/rp/Rp.java")) << relay << result.messages;
        std::string project = temp_directory::read_file("demo/rp/Rp.java");
        const struct {
            const char* tag;
            const char* pdu;
        } entries[] = {{"0x0001", "D"}, {"0x0002", "C"}, {"0x000a", "C"}, {"0x0010", "D"}};
        for (const auto& e : entries)
            EXPECT_NE(project.find(std::string("(short)") + e.tag + ",\n\t\t    demo.rp.relaypdus." + e.pdu + "._type\n"),
                      std::string::npos)
                << relay << " " << e.tag << "\n" << project;
        std::string log;
        EXPECT_EQ(javac("demo", {}, log), 0) << relay << "\n" << log;
    }
}


// The generated code calls no API that the JDK has deprecated (for removal or not): javac
// with those lints on prints none of their warnings (nor their summary notes) for trees of
// fixtures with size bounds (the Bounds of the classes under -toed, of the type
// descriptors under -per).
TEST_F(JavacTree, GeneratedCodeUsesNoDeprecatedApi) {
    const std::vector<std::pair<std::vector<std::string>, const char*>> runs = {
        {{"-toed", "-ber", "-der"}, "ber-encoders.asn"}, {{"-per"}, "per-simple-values.asn"}};
    for (const auto& [options, fixture] : runs) {
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words = options;
        for (const char* word : {"-output", "demo.dep", "-path", "."})
            words.push_back(word);
        words.push_back(java_fixture(fixture));
        jalvern_result result = run_jalvern(words);
        ASSERT_TRUE(std::filesystem::exists("demo/dep")) << options[0] << result.messages;
        std::string classes;
        for (const std::string& file : files_below("demo"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                classes += temp_directory::read_file("demo/" + file);
        // The fixture must reach the writers of size bounds, or the run shows nothing.
        ASSERT_NE(classes.find("Bounds ("), std::string::npos) << options[0];
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("demo"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
        sources.close();
        std::string command = std::string(JAVAC_PATH) + " --release 17 -Xlint:removal,deprecation -d classes -cp " +
                              JAVART_JAR + " @sources.txt > javac.log 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << options[0] << "\n" << temp_directory::read_file("javac.log");
        std::string log = temp_directory::read_file("javac.log");
        EXPECT_EQ(log.find("deprecat"), std::string::npos) << options[0] << "\n" << log;
    }
}

} // namespace
