// The PER decoder methods that jalvern -toed -per writes: the generated text of the whole
// numbers, ENUMERATED, the sized strings, SEQUENCE with extensions, CHOICE and the lists,
// the trace and detailed-message variants, and, with a real JVM, the generated decoders
// reading X.691's A.1 to A.4 octets and hand-worked octets of both variants back to their values
// (and re-encoding those values to the same octets where the encoders exist), with bad and
// truncated octets refused as DecoderException.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class PerDecoderText : public JalvernTest {
protected:
    void generate(std::vector<std::string> options) {
        for (const char* word : {"-toed", "-per", "-decodeonly", "-path", "."})
            options.push_back(word);
        options.push_back(java_fixture("per-decode-text.asn"));
        jalvern_result result = run_jalvern(options);
        ASSERT_EQ(result.status, 0) << result.messages;
    }
    static std::string type_file(const char* name) {
        return temp_directory::read_file(std::string("per_decode_text/perdecodetext/") + name + ".java");
    }
    // The PDU decoder method of the type's class, from its signature to its closing brace.
    static std::string decode_method(const char* name) {
        std::string text = type_file(name);
        size_t start = text.find("public AbstractData decode(PerCoder coder, InputBitStream source)");
        if (start == std::string::npos) return "";
        size_t end = text.find("\n    }\n", start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    struct row {
        const char* type;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    static void check_rows(const std::vector<row>& rows) {
        for (const row& r : rows) {
            std::string method = decode_method(r.type);
            ASSERT_FALSE(method.empty()) << r.type << " has no PER decode method\n" << type_file(r.type);
            for (const std::string& text : r.present)
                EXPECT_NE(method.find(text), std::string::npos) << r.type << " lacks: " << text << "\n" << method;
            for (const std::string& text : r.absent)
                EXPECT_EQ(method.find(text), std::string::npos) << r.type << " has: " << text << "\n" << method;
        }
    }
};

TEST_F(PerDecoderText, WholeNumbersAndEnumerationsAsTheirConstraintsSay) {
    generate({});
    check_rows({
        {"Seven",
         {"temp0 = coder.decodeConstrainedWholeNumber(source, -1, 7);", "if (temp0 > 7)",
          "throw new DecoderException(com.vyr.util.ExceptionDescriptor._valueRange, null, Long.toString(temp0));",
          "this.mValue = temp0;"},
         {"readBit", "_singleValue"}},
        {"Above", {"this.mValue = coder.decodeSemiconstrainedWholeNumber(source, -5);"}, {"temp0", "throw new"}},
        {"Positive", {"long temp0 = coder.decodeSemiconstrainedWholeNumberU(source, 1);", "this.mValue = temp0;"},
         {"unsigned_cmp", "throw new DecoderException"}},
        {"Five",
         {"coder.decodeConstrainedWholeNumberU(source, 5, 5)", "if (temp0 != 5)",
          "ExceptionDescriptor._singleValue, null, UNSIGNED.toString(temp0)"},
         {"_valueRange"}},
        {"Capped", {"source.readBit();", "this.mValue = coder.decodeUnconstrainedWholeNumber(source);"},
         {"extroot0", "if ("}},
        {"Grown",
         {"boolean extroot0 = !source.readBit();", "if (extroot0) {",
          "temp0 = coder.decodeConstrainedWholeNumber(source, 0, 10);", "if (temp0 > 10)",
          "} else\n\t\ttemp0 = coder.decodeUnconstrainedWholeNumber(source);", "this.mValue = temp0;"},
         {}},
        {"Whole", {"this.mValue = coder.decodeUnconstrainedWholeNumber(source);"}, {"readBit", "temp0"}},
        {"Grades",
         {"boolean extroot0 = !source.readBit();", "idx0 = (int)coder.decodeConstrainedWholeNumber(source, 0, 1);",
          "if (idx0 < 0 || idx0 > 1)", "_not_enumerated, null, \"index = \" + idx0",
          "temp0 = Grades.cNamedNumbers[idx0];", "idx0 = coder.decodeExtensionIndex(source, 2, false, true);",
          "return temp0;"},
         {"if (idx0 < 2)", "if (idx0 < 3)"}},
        {"Levels", {"if (idx0 < 3)\n\t\t    temp0 = Levels.cNamedNumbers[idx0];\n\t\telse"}, {}},
    });
}

// INTEGER held as BigInteger: the bounds come from the type's bounds constant at run time,
// in the shapes of the long form.
TEST_F(PerDecoderText, BigIntegerWholeNumbersReadTheirBoundsConstant) {
    generate({});
    check_rows({
        {"HugeSpan",
         {"java.math.BigInteger temp0;",
          "temp0 = coder.decodeConstrainedHugeWholeNumber(source, _cBounds_.getLowerBound(), _cBounds_.getUpperBound());",
          "if (temp0.compareTo(_cBounds_.getUpperBound()) > 0)",
          "throw new DecoderException(com.vyr.util.ExceptionDescriptor._valueRange, null, temp0.toString());",
          "this.mValue = temp0;"},
         {"readBit", "_singleValue", "Long."}},
        {"HugeOne", {"if (!temp0.equals(_cBounds_.getUpperBound()))", "ExceptionDescriptor._singleValue, null, temp0.toString()"},
         {"_valueRange"}},
        {"HugeGrown",
         {"boolean extroot0 = !source.readBit();", "if (extroot0) {",
          "temp0 = coder.decodeConstrainedHugeWholeNumber(source, _cBounds_.getLowerBound(), _cBounds_.getUpperBound());",
          "} else\n\t\ttemp0 = coder.decodeUnconstrainedHugeWholeNumber(source);", "this.mValue = temp0;"},
         {}},
        {"HugeAny", {"this.mValue = coder.decodeUnconstrainedHugeWholeNumber(source);"}, {"temp0", "_cBounds_", "readBit"}},
        {"HugeFrom", {"this.mValue = coder.decodeSemiconstrainedHugeWholeNumber(source, _cBounds_.getLowerBound());"},
         {"temp0", "throw new"}},
        {"HugeCapped", {"source.readBit();", "this.mValue = coder.decodeUnconstrainedHugeWholeNumber(source);"},
         {"extroot0", "temp0", "_cBounds_"}},
    });
    generate({"-debug", "2"});
    check_rows({{"HugeGrown",
                 {"coder.trace(new com.vyr.coders.per.debug.PerTracePrimitive(coder.numberWidth(), 0, true, !extroot0, "
                  "coder.numberLengthEncoded()));",
                  "coder.trace(new com.vyr.coders.per.debug.PerTraceContents(temp0.toString()));"},
                 {}},
                {"HugeAny", {"java.math.BigInteger temp0;", "temp0 = coder.decodeUnconstrainedHugeWholeNumber(source);"},
                 {"readBit"}}});
}

// REAL in both forms, TIME and DATE go to their helpers: the TIME class hands back its text,
// the other time types are filled in place with their string-class index.
TEST_F(PerDecoderText, RealsAndTimesCallTheirHelpers) {
    generate({});
    check_rows({
        {"Mixed", {"com.vyr.coders.per.PerReal.decode(coder, source, this);"}, {"PerBinaryReal", "PerDecimalReal"}},
        {"Stamp", {"this.mValue = com.vyr.coders.per.PerISO8601String.decode(coder, source, _cTmInfo_);"}, {}},
        {"Day", {"com.vyr.coders.per.PerISO8601Time.decode(coder, source, this, 31, _cTmInfo_);"}, {"mValue ="}},
    });
    generate({"-debug", "2"});
    check_rows({
        {"Mixed", {"com.vyr.coders.per.debug.PerReal.decode(coder, source, this, _debug);"}, {}},
        {"Stamp", {"com.vyr.coders.per.debug.PerISO8601String.decode(coder, source, _cTmInfo_, _debug);"}, {}},
        {"Day", {"com.vyr.coders.per.debug.PerISO8601Time.decode(coder, source, this, 31, _cTmInfo_, _debug);"}, {}},
    });
}

// A list used with size bounds other than its named type's: the named type's list decoder
// with bounds reads the elements, the caller checks the lower bound on the count returned.
TEST_F(PerDecoderText, ListsWithOtherBoundsCallTheListDecoderWithBounds) {
    generate({});
    check_rows({{"Sized",
                 {"total_len1 = Bools.decodeValue(coder, source, 1, 4, this.s);",
                  "if (total_len1 < 1)\n\t\t    throw new DecoderException(com.vyr.util.ExceptionDescriptor._sizeConstraint, "
                  "null, \"length = \" + total_len1);",
                  "if (extroot1) {\n\t\t    total_len1 = Bools.decodeValue(coder, source, 1, 4, this.t);\n\t\t} else {\n"
                  "\t\t    total_len1 = Bools.decodeValue(coder, source, extroot1 ? 1 : 0, -1, this.t);\n\t\t}",
                  "if (extroot1 && total_len1 < 1)"},
                 {"Bools.decodeValue(coder, source, this.", "fragmentLength1"}}});
    std::string bools = type_file("Bools");
    for (const char* text :
         {"public static int decodeValue(PerCoder coder, InputBitStream source, int lb, int ub, Bools data)\n"
          "\t    throws IOException, DecoderException, DecodeFailedException",
          "if (ub < 0) {\n\t    idx0 = fragmentLength0 = coder.decodeLengthDeterminant(source, -1);\n\t} else {\n"
          "\t    idx0 = fragmentLength0 = coder.decodeLengthDeterminant(source, lb, ub);\n\t    if (fragmentLength0 > ub)",
          "idx0 = fragmentLength0 = coder.decodeLengthDeterminant(source, fragmentLength0);",
          "if (ub >= 0 && (total_len0 + fragmentLength0) > ub)", "data.elements.add(item1);", "return total_len0;"})
        EXPECT_NE(bools.find(text), std::string::npos) << text << "\n" << bools;
    generate({"-debug", "2"});
    bools = type_file("Bools");
    for (const char* text :
         {"coder.trace(new com.vyr.coders.per.debug.PerTraceContainer(fragmentLength0, fragment0, moreFragments0 || "
          "ub < 0 || lb != ub));",
          "coder.trace(new com.vyr.coders.per.debug.PerTraceContainer(fragmentLength0, ++fragment0, true));"})
        EXPECT_NE(bools.find(text), std::string::npos) << text << "\n" << bools;
    EXPECT_NE(decode_method("Sized").find("coder.trace(new com.vyr.coders.per.debug.PerTraceContainer(true, !extroot1));"),
              std::string::npos)
        << decode_method("Sized");
}

TEST_F(PerDecoderText, StringsPassTheirSizeBounds) {
    generate({});
    check_rows({
        {"Four", {"this.mValue = com.vyr.coders.per.PerOctets.decode(coder, source, 4, 4);"}, {"readBit", "temp0"}},
        {"Few",
         {"boolean extroot0 = !source.readBit();", "byte[] temp0;",
          "if (extroot0) {\n\t\ttemp0 = com.vyr.coders.per.PerOctets.decode(coder, source, 1, 8);\n\t    } else {\n"
          "\t\ttemp0 = com.vyr.coders.per.PerOctets.decode(coder, source, extroot0 ? 1 : -1);\n\t    }",
          "this.mValue = temp0;"},
         {}},
        {"Bits", {"com.vyr.coders.per.PerBitstring.decode(coder, source, -1, this);"}, {"readBit", "mValue ="}},
        {"Letters", {"this.mValue = com.vyr.coders.per.PerKMCString.decode(coder, source, 2, 6, _cEPAInfo_);"}, {}},
        // A constraint without "..." applied to an extensible type leaves it not extensible.
        {"Three", {"this.mValue = com.vyr.coders.per.PerKMCString.decode(coder, source, 3, 3, _cEPAInfo_);"},
         {"readBit", "extroot0"}},
        {"Oid",
         {"byte[] temp0 = com.vyr.coders.per.PerOctets.decode(coder, source, -1);", "int len0 = temp0.length;",
          "if(!coder.relaxedDecodingEnabled() && len0 == 0)", "if(len0 > 0 && (temp0[len0 - 1] & 0x80) != 0)",
          "ExceptionDescriptor._inval_enc, null);", "try {\n\t\tthis.setValue(temp0);\n\t    } catch (IllegalArgumentException e) {",
          "_inval_enc, null, e.getMessage());"},
         {}},
    });
}

TEST_F(PerDecoderText, SequencesChoicesAndLists) {
    generate({});
    check_rows({
        // The top value returns when the extension bit is clear, its additions set to null.
        {"Ext",
         {"boolean _has_extensions0 = source.readBit();",
          "if (!_has_extensions0) {\n\t\tthis.b = null;\n\t\tthis.c = null;\n\t\tthis.d = null;\n\t\treturn this;\n\t    }",
          "len0 = coder.decodeNormallySmallLength(source);",
          "boolean has_b0 = len0 > 0 ? source.readBit() : false;",
          "boolean _has_extgroup0_0 = len0 > 1 ? source.readBit() : false;",
          "for (int idx0 = 0; idx0 < len0 - 2; idx0++) {", "source = coder.createNestedStream(bitstream0);",
          "boolean has_d0 = source.readBit();", "de.appendFieldContext(\"extension group #1\", \"Ext\");",
          "com.vyr.coders.per.PerOctets.skip(coder, source);", "de.appendExtensionContext(null, idx0);"},
         {"boolean has_c0"}},
        {"Plain", {"/** Decode root fields **/", "// Decode field 'a'", "// Decode field 'b'"},
         {"readBit() ? ", "_has_extensions", "has_a0", "/** Decode extensions **/"}},
        // Decoded inside another value, an extensible SEQUENCE keeps the later components.
        {"Box", {"if (_has_extensions1) {", "} else {\n\t\t}", "// Decode field 'after'"}, {"if (!_has_extensions1)"}},
        {"One",
         {"idx0 = (int)coder.decodeConstrainedWholeNumber(source, 0, 0) + 1;", "if (idx0 < 1 || idx0 > 1)",
          "_bad_choice", "this.mChosenFlag = idx0;", "case a_chosen:", "this.mChosenValue = item1;",
          "idx0 = coder.decodeExtensionIndex(source, 2, false, false);", "else {\n\t\t    this.mChosenFlag = idx0;",
          "this.mChosenValue = null;", "de.appendExtensionContext(null, idx0 - 2);"},
         {"else if (idx0 >", "createNestedStream"}},
        {"Trio",
         {"(int)coder.decodeConstrainedWholeNumber(source, 0, 1) + 1;", "else if (idx0 > 3) {", "case c_chosen:",
          "source = coder.createNestedStream(bitstream0);", "coder.completeWrappedEncoding(source);",
          "source.close();", "source = bitstream0;"},
         {}},
        {"Ten",
         {"idx0 = fragmentLength0 = coder.decodeLengthDeterminant(source, 0, 10);", "if (fragmentLength0 > 10)",
          "\"length = \" + fragmentLength0", "idx0 = fragmentLength0 = coder.decodeLengthDeterminant(source, fragmentLength0);",
          "if ((total_len0 + fragmentLength0) > 10)", "if (total_len0 < 0)",
          "if (this.elements != null)\n\t\tthis.elements.clear();\n\t    else\n"
          "\t\tthis.elements = new java.util.ArrayList<INTEGER>(fragmentLength0);",
          "this.elements.add(item1);"},
         {"readBit();"}},
        {"Any", {"idx0 = fragmentLength0 = coder.decodeLengthDeterminant(source, -1);"}, {"_sizeConstraint"}},
        {"Wide",
         {"boolean extroot0 = !source.readBit();", "decodeLengthDeterminant(source, 1, 4);",
          "if (extroot0 && (total_len0 + fragmentLength0) > 4)", "if (extroot0 && total_len0 < 1)"},
         {}},
        {"Open", {"this.body = new OpenType(com.vyr.coders.per.PerOpenType.decode(coder, source, -1));"}, {}},
    });
    // The alternative constants are the 1-based positions the removed-alternative labels use.
    std::string trio = type_file("Trio");
    for (const char* constant : {"int  a_chosen = 1;", "int  b_chosen = 2;", "int  c_chosen = 3;"})
        EXPECT_NE(trio.find(constant), std::string::npos) << constant << "\n" << trio;
}

TEST_F(PerDecoderText, TraceAndMessageVariants) {
    generate({});
    for (const char* type : {"Seven", "Ext", "Trio", "Ten"}) {
        std::string method = decode_method(type);
        EXPECT_EQ(method.find("com.vyr.coders.per.debug"), std::string::npos) << type << method;
        EXPECT_EQ(method.find("_debug"), std::string::npos) << type << method;
    }
    generate({"-debug", "2"});
    for (const char* type : {"Seven", "Ext", "Trio", "Ten"}) {
        std::string method = decode_method(type);
        for (const char* text : {"boolean _debug = coder.getOption(com.vyr.coders.Coder.cDEBUG);",
                                 "boolean _aborted = false;", "coder.beginDebug();",
                                 "coder.trace(new com.vyr.coders.per.debug.PerTraceException(de));",
                                 "coder.trace(new com.vyr.coders.per.debug.PerTraceEndPDV(source.bitsRead()));",
                                 "coder.endDebug();"})
            EXPECT_NE(method.find(text), std::string::npos) << type << " lacks: " << text << "\n" << method;
    }
    EXPECT_NE(decode_method("Ext").find("boolean has_d0 = coder.loadPresence(source, _debug);"), std::string::npos);
    EXPECT_NE(decode_method("Ext").find("com.vyr.coders.per.debug.PerOctets.skip(coder, source, _debug);"),
              std::string::npos);
    EXPECT_NE(decode_method("Ten").find("coder.trace(new com.vyr.coders.per.debug.PerTraceContainer(false, false, "
                                        "fragmentLength0, ++fragment0, true));"),
              std::string::npos);
    generate({"-nodebug"});
    for (const char* type : {"Ext", "Trio", "Ten"}) {
        std::string method = decode_method(type);
        EXPECT_EQ(method.find("appendFieldContext(\""), std::string::npos) << type << method;
        EXPECT_EQ(method.find("appendElementContext"), std::string::npos) << type << method;
        EXPECT_EQ(method.find("appendExtensionContext"), std::string::npos) << type << method;
    }
}

TEST_F(PerDecoderText, BothVariantsShareOneSetOfMethods) {
    generate({"-uper"});
    for (const char* type : {"Seven", "Ext", "Trio", "Ten"}) {
        std::string text = type_file(type);
        size_t first = text.find("public AbstractData decode(PerCoder coder, InputBitStream source)");
        ASSERT_NE(first, std::string::npos) << type << text;
        EXPECT_EQ(text.find("public AbstractData decode(PerCoder coder, InputBitStream source)", first + 1),
                  std::string::npos)
            << type << text;
    }
}

TEST_F(PerDecoderText, TheMethodSizeLimitGathersPresenceBitsAndSplitsTheMethod) {
    generate({});
    EXPECT_EQ(type_file("Twelve").find("optField"), std::string::npos) << "only under the limit";
    EXPECT_EQ(type_file("Twelve").find("decodeValue1"), std::string::npos) << "only under the limit";
    EXPECT_EQ(type_file("Later12").find("Extensions preamble"), std::string::npos) << "only under the limit";
    generate({"-limitmethodsize", "100"});
    std::string twelve = type_file("Twelve");
    for (const char* text : {"public static Twelve decodeValue(PerCoder coder, InputBitStream source, Twelve data)",
                             "boolean[] optField = {\n\t    source.readBit(), /* f1 */",
                             "\t    source.readBit()}; /* f12 */", "if (optField[0]) {", "if (optField[11]) {",
                             "return decodeValue1(coder, source, data, optField);",
                             "private static Twelve decodeValue1(PerCoder coder, InputBitStream source, Twelve data, "
                             "boolean[] optField)\n\t    throws IOException, DecoderException, DecodeFailedException"})
        EXPECT_NE(twelve.find(text), std::string::npos) << text << "\n" << twelve;
    // A CHOICE switch too long for the method moves into split-off methods, chained by
    // their default labels.
    std::string many = type_file("Many");
    for (const char* text : {"decodeValue1(coder, source, data, idx0);\n\treturn data;\n    }",
                             "private static Many decodeValue1(PerCoder coder, InputBitStream source, Many data, "
                             "int idx0)\n\t    throws IOException, DecoderException, DecodeFailedException\n    {\n"
                             "\tswitch (idx0) {\n\tcase a1_chosen:",
                             "default:\n\t    decodeValue2(coder, source, data, idx0);\n\t}\n\treturn data;\n    }"})
        EXPECT_NE(many.find(text), std::string::npos) << text << "\n" << many;
    std::string big = type_file("Big");
    EXPECT_NE(big.find("decodeValue1(coder, source, data, idx0, extroot0, bitstream0);"), std::string::npos) << big;
    EXPECT_NE(big.find("private static Big decodeValue1(PerCoder coder, InputBitStream source, Big data, int idx0, "
                       "boolean extroot0, InputBitStream bitstream0)"),
              std::string::npos)
        << big;
    // Twelve extension additions: their presence bits in extField, the first split-off
    // method called before the nested stream is closed and the unknown additions skipped,
    // the later ones returned.
    std::string later = type_file("Later12");
    for (const char* text : {"/** Extensions preamble **/", "boolean[] extField = {",
                             "len0 > 0 ? source.readBit() : false, /* b1 */",
                             "len0 > 11 ? source.readBit() : false}; /* b12 */", "if (extField[0]) {",
                             "decodeValue1(coder, source, data, extField, len0, bitstream0);\n\t} finally {",
                             "private static Later12 decodeValue1(PerCoder coder, InputBitStream source, Later12 data, "
                             "boolean[] extField, int len0, InputBitStream bitstream0)",
                             "return decodeValue2(coder, source, data, extField, len0, bitstream0);"})
        EXPECT_NE(later.find(text), std::string::npos) << text << "\n" << later;
    EXPECT_EQ(later.find("finally", later.find("private static Later12 decodeValue1")), std::string::npos)
        << "the extension part ends once\n" << later;
    // A removed component's bit is tested and joined to the next element; after the last
    // element it stands alone; the helper follows the value method.
    std::string gapped = type_file("Gapped");
    for (const char* text : {"\t    source.readBit(), /* f2 */\n\t    checkRemoved(source.readBit(), \"f3\") ||\n"
                             "\t    source.readBit(), /* f4 */",
                             "\t    source.readBit()}; /* f12 */\n\t    checkRemoved(source.readBit(), \"f13\");",
                             "public static boolean checkRemoved(boolean removePresent, String name)\n"
                             "\tthrows DecoderException\n    {\n\tif (removePresent)\n\t    throw new DecoderException("
                             "com.vyr.util.ExceptionDescriptor._per_field_removed, null, name);\n\telse\n"
                             "\t    return false;\n    }"})
        EXPECT_NE(gapped.find(text), std::string::npos) << text << "\n" << gapped;
    // Ten optional components never use the array, whatever the limit.
    std::string ten = type_file("Ten10");
    EXPECT_EQ(ten.find("optField"), std::string::npos) << ten;
    EXPECT_NE(ten.find("boolean has_f10"), std::string::npos) << ten;
}

// With a real JVM: the generated trees compiled with the test programs, which decode the
// octets of both variants and compare the values.
class PerDecoderJvm : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
    static int run(const std::string& command, const char* log_name, std::string& log) {
        int status = std::system((command + " > " + log_name + " 2>&1").c_str());
        log = temp_directory::read_file(log_name);
        return status;
    }
    // Compiles the Java files below `tree` with the test program of tests/java in one javac
    // run and runs the program, which must exit 0 and print "ok".
    static void compile_and_run(const std::string& tree, const std::string& program, const std::string& label) {
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below(tree))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << tree << "/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/" << program << ".java\n";
        sources.close();
        std::string log;
        ASSERT_EQ(run(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                      "javac.log", log),
                  0)
            << label << "\n"
            << log;
        EXPECT_EQ(run(std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes " + program, "java.log", log), 0)
            << label << "\n"
            << log;
        EXPECT_NE(log.find("ok"), std::string::npos) << label << "\n" << log;
    }
};

TEST_F(PerDecoderJvm, TheGeneratedDecodersReadBothVariantsBack) {
    std::string annex = std::string(CORPUS_DIR) + "/asn1/x691_a";
    for (const char* part : {"1", "2", "3", "4"})
        if (!std::filesystem::exists(annex + part + ".asn")) GTEST_SKIP() << "no corpus module " << annex << part;
    std::vector<std::vector<std::string>> variants = {{}, {"-debug", "2"}, {"-nodebug"}, {"-limitmethodsize", "100"}};
    for (const std::vector<std::string>& extra : variants) {
        std::string label = extra.empty() ? "plain" : extra[0];
        for (const char* tree :
             {"per_simple_values", "per_decode_lists", "x691_a1", "x691_a2", "x691_a3", "x691_a4", "classes"})
            std::filesystem::remove_all(tree);
        // The values module has encoders too (the round trip); the list encoders are not
        // written yet, so the list module and the annex modules are decoded only.
        struct run_row {
            std::vector<std::string> options;
            std::string module;
        } runs[] = {{{"-toed", "-per"}, java_fixture("per-simple-values.asn")},
                    {{"-toed", "-per", "-decodeonly"}, java_fixture("per-decode-lists.asn")},
                    {{"-toed", "-per", "-decodeonly"}, annex + "1.asn"},
                    {{"-toed", "-per", "-decodeonly"}, annex + "2.asn"},
                    {{"-toed", "-per", "-decodeonly"}, annex + "3.asn"},
                    {{"-toed", "-per", "-decodeonly"}, annex + "4.asn"}};
        for (const run_row& r : runs) {
            std::vector<std::string> words = r.options;
            words.insert(words.end(), {"-path", "."});
            words.insert(words.end(), extra.begin(), extra.end());
            words.push_back(r.module);
            jalvern_result result = run_jalvern(words);
            ASSERT_EQ(result.status, 0) << label << " " << r.module << result.messages;
        }
        std::ofstream sources("sources.txt");
        for (const char* tree : {"per_simple_values", "per_decode_lists", "x691_a1", "x691_a2", "x691_a3", "x691_a4"})
            for (const std::string& file : files_below(tree))
                if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                    sources << tree << "/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/PerDecodeValuesTest.java\n" << JAVA_TESTS_DIR << "/PerDecodeListsTest.java\n";
        sources.close();
        std::string log;
        ASSERT_EQ(run(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                      "javac.log", log),
                  0)
            << label << "\n"
            << log;
        for (const char* program : {"PerDecodeValuesTest", "PerDecodeListsTest"}) {
            EXPECT_EQ(run(std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes " + program, "java.log", log), 0)
                << label << " " << program << "\n"
                << log;
            EXPECT_NE(log.find("ok"), std::string::npos) << label << " " << program << "\n" << log;
        }
    }
}

// tests/java/PerRelayRoundTrip.java: octets of newer versions of per-relay-safe.asn's types
// (one and two unknown additions, unknown alternatives, both inside another value) decode
// through the -relaySafe decoders of each variant and encode back unchanged; the other
// variant's encoder refuses them. The PDU methods are called on a PerCoder directly.
TEST_F(PerDecoderJvm, RelayedValuesEncodeBackToTheOctetsTheyCameFrom) {
    std::vector<std::vector<std::string>> variants = {{}, {"-debug", "2"}, {"-nodebug"}, {"-limitmethodsize", "100"}};
    for (const std::vector<std::string>& extra : variants) {
        std::string label = extra.empty() ? "plain" : extra[0];
        std::filesystem::remove_all("per_relay_safe");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words = {"-toed", "-per", "-relaySafe", "-path", "."};
        words.insert(words.end(), extra.begin(), extra.end());
        words.push_back(java_fixture("per-relay-safe.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << label << result.messages;
        ASSERT_NO_FATAL_FAILURE(compile_and_run("per_relay_safe/perrelaysafe", "PerRelayRoundTrip", label));
    }
}

// tests/java/PerTimesTest.java: the time types of per-times.asn (every date, time-of-day,
// interval and duration form its settings fix, DATE, TIME-OF-DAY, DATE-TIME, DURATION, the
// generic form of TIME, a SEQUENCE of them) encode to octets worked out from X.691 in both
// variants and decode back to their texts; texts and encodings outside the forms are refused.
TEST_F(PerDecoderJvm, TimeValuesRoundTripInTheirForms) {
    std::vector<std::vector<std::string>> variants = {{}, {"-debug", "2"}, {"-nodebug"}, {"-limitmethodsize", "100"}};
    for (const std::vector<std::string>& extra : variants) {
        std::string label = extra.empty() ? "plain" : extra[0];
        std::filesystem::remove_all("per_times");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words = {"-toed", "-per", "-path", "."};
        words.insert(words.end(), extra.begin(), extra.end());
        words.push_back(java_fixture("per-times.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << label << result.messages;
        ASSERT_NO_FATAL_FAILURE(compile_and_run("per_times", "PerTimesTest", label));
    }
}

// tests/java/PerTimeValuesTest.java: the value assignments of DATE, DATE-TIME, TIME-OF-DAY
// and DURATION types in per-time-values.asn are static fields of the module class, built
// from the fields of their texts; under both variants they encode to octets worked out from
// X.691 and decode back to equal values.
TEST_F(PerDecoderJvm, TimeValueAssignmentsBecomeFieldsThatEncodeToTheirOctets) {
    std::filesystem::remove_all("per_time_values");
    std::filesystem::remove_all("classes");
    jalvern_result result = run_jalvern({"-toed", "-per", "-path", ".", java_fixture("per-time-values.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string module = temp_directory::read_file("per_time_values/pertimevalues/PerTimeValues.java");
    for (const char* piece : {"public static final Day day_near_future = \n\tnew Day (\n\t    2021, 3, 15);",
                              "public static final Day day_remainder = \n\tnew Day (\n\t    1748, 12, 31);",
                              "public static final Moment moment_near_past = \n\tnew Moment (\n\t    1999, 7, 4, 12, 30, 59);",
                              "public static final Clock clock = \n\tnew Clock (\n\t    23, 59, 60);",
                              "public static final Span span = "})
        EXPECT_NE(module.find(piece), std::string::npos) << piece << "\n" << module;
    ASSERT_NO_FATAL_FAILURE(compile_and_run("per_time_values", "PerTimeValuesTest", "plain"));
}

// tests/java/PerEmbeddedTest.java: EXTERNAL, EMBEDDED PDV and CHARACTER STRING values of
// per-embedded.asn (general identifications, identifications fixed by a constraint, both
// inside a SEQUENCE) and the run-time EXTERNAL helper encode to octets worked out from X.691
// in both variants and decode back; bad alternatives and cut encodings are refused. The
// generated decoders hand a fixed identification to the helper and pass null otherwise.
TEST_F(PerDecoderJvm, EmbeddedPdvCharacterStringAndExternalRoundTrip) {
    std::vector<std::vector<std::string>> variants = {{}, {"-debug", "2"}, {"-nodebug"}, {"-limitmethodsize", "100"}};
    for (const std::vector<std::string>& extra : variants) {
        std::string label = extra.empty() ? "plain" : extra[0];
        std::filesystem::remove_all("per_embedded");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words = {"-toed", "-per", "-path", "."};
        words.insert(words.end(), extra.begin(), extra.end());
        words.push_back(java_fixture("per-embedded.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << label << result.messages;
        if (extra.empty()) {
            std::string predefined = temp_directory::read_file("per_embedded/perembedded/Predefined.java");
            for (const char* piece :
                 {"EmbeddedPDV.Identification temp1 = null;",
                  "temp1 = EmbeddedPDV.Identification.createIdentificationWithSyntaxes(\n\t\tnew "
                  "EmbeddedPDV.Identification.Syntaxes(\n\t\t    new ObjectIdentifier(new byte[] {(byte)0x2A, "
                  "(byte)0x03}),\n\t\t    new ObjectIdentifier(new byte[] {(byte)0x51, (byte)0x01})\n\t\t)\n\t    );",
                  "com.vyr.coders.per.PerEmbeddedPDV.decodeEPDV(coder, source, data.syntaxes, temp1);",
                  "temp1 = EmbeddedPDV.Identification.createIdentificationWithFixed(\n\t\tNull.VALUE\n\t    );",
                  "com.vyr.coders.per.PerEmbeddedPDV.decodeUCS(coder, source, data.chars, temp1);"})
                EXPECT_NE(predefined.find(piece), std::string::npos) << piece << "\n" << predefined;
            std::string general = temp_directory::read_file("per_embedded/perembedded/General.java");
            for (const char* piece : {"com.vyr.coders.per.PerEmbeddedPDV.decodeEPDV(coder, source, this.pdv, null);",
                                      "com.vyr.coders.per.PerEmbeddedPDV.decodeUCS(coder, source, this.chars, null);"})
                EXPECT_NE(general.find(piece), std::string::npos) << piece << "\n" << general;
        }
        ASSERT_NO_FATAL_FAILURE(compile_and_run("per_embedded", "PerEmbeddedTest", label));
    }
}

// tests/java/PerSplitPresenceTest.java: a SEQUENCE of 110 optional components under
// -limitmethodsize 100 reads its presence bits in more than one method (the bits read so far
// passed on in optField) and still gives the octets worked out from X.691, and reads them back.
TEST_F(PerDecoderJvm, PresenceBitsContinueInSplitOffMethods) {
    std::vector<std::vector<std::string>> variants = {{}, {"-debug", "2"}, {"-nodebug"}};
    for (const std::vector<std::string>& extra : variants) {
        std::string label = extra.empty() ? "plain" : extra[0];
        std::filesystem::remove_all("per_split_presence");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words = {"-toed", "-per", "-limitmethodsize", "100", "-path", "."};
        words.insert(words.end(), extra.begin(), extra.end());
        words.push_back(java_fixture("per-split-presence.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << label << result.messages;
        std::string many = temp_directory::read_file("per_split_presence/persplitpresence/Many.java");
        // The value method ends inside the presence bits; the next one goes on with them.
        size_t start = many.find("public static Many decodeValue(PerCoder coder, InputBitStream source, Many data)");
        ASSERT_NE(start, std::string::npos) << label << "\n" << many;
        size_t end = many.find("\n    }\n", start);
        std::string first = many.substr(start, end - start);
        EXPECT_NE(first.find("return decodeValue1(coder, source, data, optField, _has_extensions0, len0, bitstream0"),
                  std::string::npos)
            << label << "\n" << first;
        EXPECT_EQ(first.find("c110 */"), std::string::npos) << label << "\n" << first;
        EXPECT_EQ(first.find("// Decode field"), std::string::npos) << label << "\n" << first;
        size_t next = many.find("private static Many decodeValue1(PerCoder coder, InputBitStream source, Many data, "
                                "boolean[] optField, boolean _has_extensions0, int len0, InputBitStream bitstream0");
        ASSERT_NE(next, std::string::npos) << label << "\n" << many;
        EXPECT_NE(many.find("/* c110 */", next), std::string::npos) << label;
        ASSERT_NO_FATAL_FAILURE(compile_and_run("per_split_presence", "PerSplitPresenceTest", label));
    }
}

// Every corpus module: the "-toed -per -decodeonly" tree compiles with javac (one run over
// all trees), or the run ends with the notice of the writer it lacks, or the module is one
// whose source the front end refuses. A module marked "generated only" must be written
// without error but stays out of the javac run: its project class names the class of a
// constrained CHARACTER STRING type that the class writer does not write under any rule.
TEST_F(PerDecoderJvm, TheDecoderTreesOfTheCorpusCompile) {
    std::string folder = std::string(CORPUS_DIR) + "/asn1";
    if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no corpus folder " << folder;
    struct expectation {
        const char* module;
        const char* missing; // the missing-writer notice, "" for refused source text, or null
                             // for a tree that is written but not compiled
    } stops[] = {
        {"x680.asn", nullptr},
        {"all_types.asn", ""},
        {"rfc3281.asn", ""},
    };
    std::vector<std::string> modules;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".asn") modules.push_back(entry.path().filename().string());
    std::sort(modules.begin(), modules.end());
    std::ofstream sources("sources.txt");
    int trees = 0;
    for (const std::string& module : modules) {
        const expectation* stop = nullptr;
        for (const expectation& e : stops)
            if (module == e.module) stop = &e;
        std::string tree = "t_" + module.substr(0, module.size() - 4);
        std::filesystem::remove_all(tree);
        std::filesystem::create_directories(tree);
        jalvern_result result = run_jalvern({"-toed", "-per", "-decodeonly", "-path", tree, folder + "/" + module});
        if (stop == nullptr) {
            EXPECT_EQ(result.status, 0) << module << "\n" << result.messages;
            for (const std::string& file : files_below(tree))
                if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) {
                    sources << tree << "/" << file << "\n";
                    ++trees;
                }
        } else if (stop->missing == nullptr) {
            EXPECT_EQ(result.status, 0) << module << "\n" << result.messages;
            EXPECT_EQ(result.messages.find("C1330S"), std::string::npos) << module << "\n" << result.messages;
        } else if (*stop->missing != '\0') {
            EXPECT_NE(result.messages.find(std::string("C1330S: The compiler phase '") + stop->missing),
                      std::string::npos)
                << module << "\n" << result.messages;
        } else {
            EXPECT_NE(result.messages.find("E: "), std::string::npos) << module << "\n" << result.messages;
        }
    }
    sources.close();
    ASSERT_GT(trees, 0);
    std::string log;
    EXPECT_EQ(run(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                  "javac.log", log),
              0)
        << log;
}

} // namespace
