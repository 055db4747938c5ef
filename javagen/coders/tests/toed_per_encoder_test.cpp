// The PER encoder methods that jalvern -toed -per writes: the generated text of the whole
// numbers, ENUMERATED, BOOLEAN, NULL, OCTET STRING, BIT STRING and character strings, the frame of the PDU method with and without the
// trace, one set of methods for both variants, and, with a real JVM, the octets that the
// generated methods give in both variants against those worked out from X.691.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class PerEncoderText : public JalvernTest {
protected:
    // Runs jalvern over the fixture with the options; the status must be 0, or, when `missing`
    // names the writers a run is known to lack, 1 with exactly that missing-writer notice.
    void generate(std::vector<std::string> options, const char* fixture = "per-simple-values.asn",
                  const char* missing = nullptr) {
        for (const char* word : {"-path", "."})
            options.push_back(word);
        options.push_back(java_fixture(fixture));
        jalvern_result result = run_jalvern(options);
        if (missing == nullptr) {
            ASSERT_EQ(result.status, 0) << result.messages;
            return;
        }
        EXPECT_EQ(result.status, 1) << result.messages;
        EXPECT_NE(result.messages.find(std::string("C1330S: The compiler phase '") + missing + "' is not available"),
                  std::string::npos)
            << result.messages;
    }
    static std::string type_file(const char* name) {
        return temp_directory::read_file(std::string("per_simple_values/persimplevalues/") + name + ".java");
    }
    // The PDU encoder method of the type's class, from its signature to its closing brace.
    static std::string encode_method(const char* name) {
        std::string text = type_file(name);
        size_t start = text.find("public int encode(PerCoder coder, OutputBitStream sink)");
        if (start == std::string::npos) return "";
        size_t end = text.find("\n    }\n", start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
};

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST_F(PerEncoderText, SimpleValuesAsTheirConstraintsSay) {
    generate({"-toed", "-per", "-encodeonly"});
    struct row {
        const char* type;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } rows[] = {
        {"Octet",
         {"long temp0 = this.mValue;", "unsigned_cmp(temp0, 0) < 0 || UNSIGNED.unsigned_cmp(temp0, 255) > 0",
          "ExceptionDescriptor._valueRange", "return coder.encodeConstrainedWholeNumber(temp0, 0, 255, sink);"},
         {"writeBit", "nbits"}},
        {"Five", {"if (temp0 != 5)", "ExceptionDescriptor._singleValue"}, {"_valueRange", "writeBit"}},
        {"Small", {"return coder.encodeConstrainedWholeNumber(temp0, 0, 10, sink);"}, {"writeBit"}},
        {"Natural",
         {"unsigned_cmp(temp0, 0) < 0)", "return coder.encodeSemiconstrainedWholeNumber(temp0, 0, sink);"},
         {"255", "writeBit"}},
        {"UpToTen",
         {"if (temp0 > 10)", "return coder.encodeUnconstrainedWholeNumber(temp0, sink);"},
         {"temp0 <", "encodeConstrained", "encodeSemiconstrained"}},
        {"Whole", {"return coder.encodeUnconstrainedWholeNumber(this.mValue, sink);"}, {"temp0", "throw new EncoderException"}},
        {"Grown",
         {"extroot0 = temp0 >= 0 && temp0 <= 10;", "sink.writeBit(!extroot0); ++nbits;", "int nbits = 0;",
          "if (extroot0)\n\t\tnbits += coder.encodeConstrainedWholeNumber(temp0, 0, 10, sink);",
          "else\n\t\tnbits += coder.encodeUnconstrainedWholeNumber(temp0, sink);", "return nbits;"},
         {"_valueRange"}},
        {"Colour",
         {"int idx0 = this.indexOf();", "_not_enumerated, null, \"value = \" + this.mValue",
          "return coder.encodeConstrainedWholeNumber(idx0, 0, 2, sink);"},
         {"writeBit", "isUnknownEnumerator"}},
        {"Shade",
         {"if (this.isUnknownEnumerator()) {", "\"relay-safe encoding has not been enabled\"",
          "extroot0 = idx0 < 2;", "nbits += coder.encodeConstrainedWholeNumber(idx0, 0, 1, sink);",
          "nbits += coder.encodeNormallySmallNumber(idx0 - 2, sink);", "return nbits;"},
         {"getRelayID"}},
        {"Flag", {"sink.writeBit(this.mValue);", "return 1;"}, {"nbits"}},
        {"Nothing", {"// NULL ASN.1 type never contributes to the octets of an encoding", "return 0;"}, {"nbits", "sink."}},
        {"Four",
         {"int len0 = this.mValue.length;", "if (len0 != 4)", "_sizeConstraint, null, \"length = \" + len0",
          "return com.vyr.coders.per.PerOctets.encode(coder, this.mValue, 4, 4, sink);"},
         {"writeBit"}},
        {"Octets", {"return com.vyr.coders.per.PerOctets.encode(coder, this.mValue, sink);"}, {"len0", "if ("}},
        {"Few",
         {"if (len0 < 0)", "extroot0 = len0 >= 1 && len0 <= 8;", "sink.writeBit(!extroot0); ++nbits;",
          "if (extroot0)\n\t\tnbits += com.vyr.coders.per.PerOctets.encode(coder, this.mValue, 1, 8, sink);",
          "else\n\t\tnbits += com.vyr.coders.per.PerOctets.encode(coder, this.mValue, sink);"},
         {}},
        {"Named",
         {"total_len0 = this.getLastBit();",
          "return com.vyr.coders.per.PerBitstring.encode(coder, this.mValue, len0, total_len0, sink);"},
         {"_sizeConstraint"}},
        {"Twelve", {"PerBitstring.encode(coder, this.mValue, len0, len0, 12, 12, sink)"}, {"getLastBit"}},
        {"Word",
         {"if (len0 < 1 || len0 > 5)", "PerKMCString.encode(coder, this.mValue, 1, 5, _cEPAInfo_, sink)"}, {}},
        {"Hex", {"return com.vyr.coders.per.PerKMCString.encode(coder, this.mValue, _cEPAInfo_, sink);"}, {"if ("}},
        {"Text", {"return com.vyr.coders.per.PerUTF8.encode2(coder, this.mValue, sink);"}, {"PerNKMCString"}},
        {"Pair",
         {"sink.writeBit(this.a != null);\n\t    sink.writeBit(this.b != null);\n\t    nbits += 2;",
          "if (this.a != null) {", "// Encode field 'a'", "ee.appendFieldContext(\"a\", \"INTEGER\");",
          "return nbits;"},
         {"_has_extensions"}},
        {"Open", {"sink.writeBit(false);\n\t    ++nbits;"}, {"_has_extensions", "createNestedStream"}},
        {"Entry",
         {"boolean _has_extgroup0_0 = this.x != null ||\n\t\tthis.y != null;",
          "_has_extensions0 = _has_extgroup0_0 ||\n\t\tthis.z != null;", "sink.writeBit(_has_extensions0);",
          "nbits += coder.encodeNormallySmallLength(2, sink);", "sink.writeBit(_has_extgroup0_0);\n\t\tsink.writeBit(this.z != null);",
          "sink = coder.createNestedStream(bitstream0);", "if (_has_extgroup0_0) {",
          "sink.writeBit(this.x != null);\n\t\t\t    sink.writeBit(this.y != null);\n\t\t\t    nbits += 2;",
          "// Encode extension 'z'", "ee.appendFieldContext(\"extension group #1\", \"Entry\");",
          "sink = bitstream0;"},
         {}},
        {"Outer", {"nbits += Inner.encodeValue(coder, sink, item1);", "// Encode field 'n'"}, {}},
        {"HugeRange",
         {"java.math.BigInteger temp0 = this.mValue;",
          "if (temp0.compareTo(_cBounds_.getLowerBound()) < 0 || temp0.compareTo(_cBounds_.getUpperBound()) > 0)",
          "throw new EncoderException(com.vyr.util.ExceptionDescriptor._valueRange, null, temp0.toString());",
          "return coder.encodeConstrainedHugeWholeNumber(temp0, _cBounds_.getLowerBound(), _cBounds_.getUpperBound(), "
          "sink);"},
         {"writeBit"}},
        {"HugeFrom",
         {"if (temp0.compareTo(_cBounds_.getLowerBound()) < 0)",
          "return coder.encodeSemiconstrainedHugeWholeNumber(temp0, _cBounds_.getLowerBound(), sink);"},
         {"getUpperBound"}},
        {"HugeSeven", {"if (!temp0.equals(_cBounds_.getLowerBound()))", "_singleValue"}, {"_valueRange"}},
        {"HugeGrown",
         {"extroot0 = _cBounds_.contains(temp0, true);", "sink.writeBit(!extroot0); ++nbits;",
          "if (extroot0)\n\t\tnbits += coder.encodeConstrainedHugeWholeNumber(temp0, _cBounds_.getLowerBound(), "
          "_cBounds_.getUpperBound(), sink);\n\t    else\n\t\tnbits += coder.encodeUnconstrainedHugeWholeNumber(temp0, "
          "sink);"},
         {"_valueRange"}},
        {"HugeWhole", {"return coder.encodeUnconstrainedHugeWholeNumber(this.mValue, sink);"}, {"temp0", "_cBounds_"}},
        {"Oid", {"return com.vyr.coders.per.PerOctets.encode(coder, this.mValue, sink);"}, {"nbits"}},
        {"Roid", {"return com.vyr.coders.per.PerOctets.encode(coder, this.mValue, sink);"}, {"nbits"}},
        {"Measure",
         {"int temp0 = this.getBase();",
          "return temp0 == 2 ? com.vyr.coders.per.PerBinaryReal.encode(coder, this, sink) : "
          "com.vyr.coders.per.PerDecimalReal.encode(coder, this, sink);"},
         {"nbits"}},
        {"When", {"return com.vyr.coders.per.PerISO8601String.encode(coder, this, _cTmInfo_, sink);"}, {}},
        {"Day", {"return com.vyr.coders.per.PerISO8601Time.encode(coder, this, 31, _cTmInfo_, sink);"}, {}},
        {"Wide4",
         {"int len0 = this.getSize();",
          "return com.vyr.coders.per.PerKMCString4.encode(coder, this.intArrayValue(), 1, 4, _cEPAInfo_, sink);"},
         {"this.mValue"}},
        {"Loose",
         {"sink.writeBit(false); ++nbits;\n\t\tnbits += coder.encodeLengthDeterminant(total_len1, sink);",
          "while (total_len1 > 0) {"},
         {"Many.encodeValue("}},
        {"Three",
         {"int total_len0 = this.elements.size();", "if (total_len0 != 3)",
          "_sizeConstraint, null, \"length = \" + total_len0",
          "nbits += coder.encodeLengthDeterminant(total_len0, 3, 3, sink);", "= this.elements.get(idx0);",
          "--total_len0; --fragmentLength0; ++idx0;", "ee.appendElementContext(null, \"INTEGER\", idx0);",
          "return nbits;"},
         {"writeBit"}},
        {"Bools",
         {"nbits += coder.encodeLengthDeterminant(total_len0, sink);",
          "moreFragments0 = coder.moreFragments();\n\t    fragmentLength0 = (moreFragments0 ? coder.fragmentLength() : "
          "total_len0);\n\t    while (total_len0 > 0) {",
          "if (fragmentLength0 == 0) {\n\t\t    if (moreFragments0) {\n\t\t\tnbits += "
          "coder.encodeLengthDeterminant(total_len0, sink);"},
         {"_sizeConstraint", "writeBit(!"}},
        {"Bounded",
         {"if (total_len1 < 1 || total_len1 > 4)", "nbits += Many.encodeValue(coder, total_len1, 1, 4, sink, item1);",
          "if (extroot1)\n\t\t    nbits += Many.encodeValue(coder, total_len1, 1, 4, sink, item1);\n\t\telse\n\t\t    "
          "nbits += Many.encodeValue(coder, total_len1, 1, -1, sink, item1);",
          "extroot1 = total_len1 >= 0 && total_len1 <= 2;",
          "if (extroot1)\n\t\t    nbits += coder.encodeLengthDeterminant(total_len1, 0, 2, sink);\n\t\telse\n\t\t    "
          "nbits += coder.encodeLengthDeterminant(total_len1, sink);"},
         {}},
        {"Pick",
         {"int idx0 = this.mChosenFlag;", "if (idx0 < 1 || idx0 > 2)", "_bad_choice, null, idx0",
          "nbits += coder.encodeConstrainedWholeNumber(idx0 - 1, 0, 1, sink);", "switch (idx0) {", "case a_chosen:",
          "case b_chosen:", "UNSIGNED item1 = (UNSIGNED)this.mChosenValue;"},
         {"writeBit(false)", "encodeNormallySmallNumber"}},
        {"Wide",
         {"else if (idx0 > 2)", "\"relay-safe encoding has not been enabled\"", "extroot0 = idx0 <= 1;",
          "sink.writeBit(!extroot0); ++nbits;", "nbits += coder.encodeConstrainedWholeNumber(idx0 - 1, 0, 0, sink);",
          "nbits += coder.encodeNormallySmallNumber(idx0 - 2, sink);", "sink = coder.createNestedStream(bitstream0);",
          "case c_chosen:", "nbits += coder.completeWrappedEncoding(sink);"},
         {}},
    };
    for (const row& r : rows) {
        std::string method = encode_method(r.type);
        ASSERT_FALSE(method.empty()) << r.type << " has no PER encode method\n" << type_file(r.type);
        for (const std::string& text : r.present)
            EXPECT_NE(method.find(text), std::string::npos) << r.type << " lacks: " << text << "\n" << method;
        for (const std::string& text : r.absent)
            EXPECT_EQ(method.find(text), std::string::npos) << r.type << " has: " << text << "\n" << method;
        EXPECT_EQ(method.find("_debug"), std::string::npos) << r.type << method;
        EXPECT_EQ(type_file(r.type).find("public static int encodeValue("), std::string::npos)
            << r.type << ": a PDU that no other encoder reaches gets no value method";
    }
}

TEST_F(PerEncoderText, ATypeThatOtherEncodersReachGetsItsValueMethod) {
    generate({"-toed", "-per", "-encodeonly"});
    std::string text = type_file("Inner");
    EXPECT_NE(text.find("public static int encodeValue(PerCoder coder, OutputBitStream sink, Inner data)\n"
                        "\t    throws IOException, EncoderException, EncodeFailedException"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("sink.writeBit(data.a != null);"), std::string::npos) << "the body is inline\n" << text;
    EXPECT_EQ(text.find("Inner.encodeValue("), std::string::npos) << "the method does not call itself\n" << text;
    EXPECT_EQ(text.find("public int encode(PerCoder"), std::string::npos) << "Inner is no PDU\n" << text;
}

TEST_F(PerEncoderText, AListUsedWithOtherBoundsGetsItsListMethod) {
    generate({"-toed", "-per", "-encodeonly"});
    std::string text = type_file("Many");
    const std::string head =
        "public static int encodeValue(PerCoder coder, int size, int lb, int ub, OutputBitStream sink, Many data)\n"
        "\t    throws IOException, EncoderException, EncodeFailedException";
    size_t start = text.find(head);
    ASSERT_NE(start, std::string::npos) << text;
    std::string method = text.substr(start, text.find("\n    }\n", start) - start);
    for (const char* part : {"if (ub < 0)\n\t    nbits += coder.encodeLengthDeterminant(size, sink);\n\telse\n\t    "
                             "nbits += coder.encodeLengthDeterminant(size, lb, ub, sink);",
                             "fragmentLength0 = (moreFragments0 ? coder.fragmentLength() : size);",
                             "while (size > 0) {", "--size; --fragmentLength0; ++idx0;", "return nbits;"})
        EXPECT_NE(method.find(part), std::string::npos) << part << "\n" << method;
    EXPECT_EQ(method.find("_sizeConstraint"), std::string::npos) << "the caller checks the size\n" << method;
    EXPECT_EQ(occurrences(text, head), 1u) << text;
    EXPECT_NE(text.find("public static int encodeValue(PerCoder coder, OutputBitStream sink, Many data)"),
              std::string::npos)
        << "the plain value method stays beside it\n" << text;
}

TEST_F(PerEncoderText, RelaySafeEnumeratedChecksWhichRulesDecodedTheExtension) {
    generate({"-toed", "-per", "-encodeonly", "-relaySafe"});
    std::string method = encode_method("Shade");
    for (const char* text :
         {"encRules0 = this.getRelayID();",
          "if (encRules0 != PerCoder.PER_ALIGNED_CODER && encRules0 != PerCoder.PER_UNALIGNED_CODER)",
          "idx0 = (int)this.mValue;", "_not_enumerated, null, \"index = \" + idx0", "extroot0 = false;"})
        EXPECT_NE(method.find(text), std::string::npos) << text << "\n" << method;
    EXPECT_EQ(method.find("relay-safe encoding has not been enabled"), std::string::npos) << method;
}

TEST_F(PerEncoderText, RelaySafeStructuresPassOnTheUnknownExtensions) {
    generate({"-toed", "-per", "-encodeonly", "-relaySafe"});
    struct row {
        const char* type;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } rows[] = {
        {"Open",
         {"int len0 = this.numberOfUnknownExtensions();", "for (int idx0=0; idx0 < len0; idx0++)",
          "if (this.getUnknownExtension(idx0) != null) {", "_has_extensions0 = true;", "encRules0 = this.getRelayID();",
          "if (encRules0 != coder.toString())", "\"extensions were decoded by the \" + encRules0",
          "sink.writeBit(_has_extensions0);", "nbits += coder.encodeNormallySmallLength(0 + len0, sink);",
          "sink.writeBit(this.getUnknownExtension(idx0) != null);", "nbits += len0;",
          "byte[] temp0 = this.getUnknownExtension(idx0);",
          "nbits += com.vyr.coders.per.PerOctets.encode(coder, temp0, sink);"},
         {"sink.writeBit(false);"}},
        {"Entry",
         {"nbits += coder.encodeNormallySmallLength(2 + len0, sink);",
          "sink.writeBit(_has_extgroup0_0);\n\t\tsink.writeBit(this.z != null);\n\t\tfor (int idx0 = 0; idx0 < len0; "
          "idx0++) {",
          "nbits += 2;\n\t\tnbits += len0;", "sink = bitstream0;\n\t\tfor (int idx0 = 0; idx0 < len0; idx0++) {"},
         {}},
        {"Wide",
         {"else if (idx0 > 2) {", "encRules0 = this.getRelayID();", "\"the extension was decoded by the \" + encRules0",
          "nbits += coder.encodeNormallySmallNumber(idx0 - 2, sink);", "if (idx0 > 2) {",
          "nbits += com.vyr.coders.per.PerOctets.encode(coder, this.getUnknownExtension(), sink);",
          "ee.appendExtensionContext(null, idx0 - 2);", "case c_chosen:"},
         {"relay-safe encoding has not been enabled"}},
    };
    for (const row& r : rows) {
        std::string method = encode_method(r.type);
        for (const std::string& text : r.present)
            EXPECT_NE(method.find(text), std::string::npos) << r.type << " lacks: " << text << "\n" << method;
        for (const std::string& text : r.absent)
            EXPECT_EQ(method.find(text), std::string::npos) << r.type << " has: " << text << "\n" << method;
    }
}

TEST_F(PerEncoderText, TheTraceVariablesOnlyWithDebugLevelTwo) {
    generate({"-toed", "-per", "-encodeonly", "-debug", "2"});
    for (const char* type : {"Octet", "Grown", "Colour", "Flag", "Nothing"}) {
        std::string method = encode_method(type);
        for (const char* text : {"boolean _debug = coder.getOption(com.vyr.coders.Coder.cDEBUG);",
                                 "boolean _aborted = false;", "coder.beginDebug();",
                                 "coder.trace(new com.vyr.coders.per.debug.PerTraceException(ee));",
                                 "coder.trace(new com.vyr.coders.per.debug.PerTraceEndPDV(sink.bitsWritten()));",
                                 "} finally {", "coder.endDebug();"})
            EXPECT_NE(method.find(text), std::string::npos) << type << " lacks: " << text << "\n" << method;
    }
    EXPECT_NE(encode_method("Octet").find("nbits += coder.encodeConstrainedWholeNumber(temp0, 0, 255, sink);"),
              std::string::npos)
        << "with the trace every part is a statement";
    EXPECT_NE(encode_method("Flag").find("PerTraceContents(this.mValue ? \"TRUE\" : \"FALSE\")"), std::string::npos);
    for (const char* text : {"nbits += com.vyr.coders.per.debug.PerOctets.encode(coder, this.mValue, sink);",
                             "coder.trace(new com.vyr.coders.per.debug.PerTracePrimitive(8*this.mValue.length, 0, false, "
                             "false, true));",
                             "com.vyr.coders.Debug.debugObjid(this.mValue, true, coder.traceLimit())"})
        EXPECT_NE(encode_method("Roid").find(text), std::string::npos) << text << "\n" << encode_method("Roid");
    EXPECT_NE(encode_method("Oid").find("com.vyr.coders.Debug.debugObjid(this.mValue, false, coder.traceLimit())"),
              std::string::npos)
        << encode_method("Oid");
}

TEST_F(PerEncoderText, ALongSequenceGoesOnInSplitOffMethods) {
    generate({"-toed", "-per", "-encodeonly", "-limitmethodsize", "100"});
    std::string text = type_file("Survey");
    for (const char* part :
         {"\treturn encodeValue1(coder, sink, data, nbits, bitstream0, _has_extensions0, _has_extgroup0_0);\n    }\n\n",
          "    private static int encodeValue1(PerCoder coder, OutputBitStream sink, Survey data, int nbits, "
          "OutputBitStream bitstream0, boolean _has_extensions0, boolean _has_extgroup0_0)\n"
          "\t    throws IOException, EncoderException, EncodeFailedException\n    {\n\tif (data.f"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // The parameters are not declared again, and the additions stay in the last method.
    EXPECT_EQ(occurrences(text, "int nbits = 0;"), 1u) << text;
    EXPECT_EQ(occurrences(text, "bitstream0 = null;"), 1u) << text;
    size_t helper = text.find("private static int encodeValue1(");
    ASSERT_NE(helper, std::string::npos);
    EXPECT_GT(text.find("sink = coder.createNestedStream(bitstream0);"), helper) << text;
    EXPECT_LT(text.find("sink.writeBit(data.f12 != null);"), helper) << "the presence bits stand before\n" << text;
    generate({"-toed", "-per", "-encodeonly"});
    EXPECT_EQ(type_file("Survey").find("encodeValue1"), std::string::npos) << "no split without the option";
}

TEST_F(PerEncoderText, ALongChoiceWritesItsSwitchesInSplitOffMethods) {
    generate({"-toed", "-per", "-encodeonly", "-limitmethodsize", "100"});
    std::string text = type_file("Menu");
    size_t value = text.find("public static int encodeValue(PerCoder coder, OutputBitStream sink, Menu data)");
    ASSERT_NE(value, std::string::npos) << text;
    for (const char* part :
         {"nbits = encodeValue1(coder, sink, data, nbits, idx0);",
          "nbits = encodeValue2(coder, sink, data, nbits, idx0, extroot0, bitstream0);",
          "private static int encodeValue1(PerCoder coder, OutputBitStream sink, Menu data, int nbits, int idx0)",
          "private static int encodeValue2(PerCoder coder, OutputBitStream sink, Menu data, int nbits, int idx0, boolean "
          "extroot0, OutputBitStream bitstream0)",
          "\tdefault:\n\t    nbits = encodeValue3(coder, sink, data, nbits, idx0);\n\t}\n\treturn nbits;\n    }\n"})
        EXPECT_NE(text.find(part, value), std::string::npos) << part << "\n" << text;
    // The nested stream of the extension stays in the value method around the call.
    size_t nested = text.find("sink = coder.createNestedStream(bitstream0);", value);
    size_t call = text.find("nbits = encodeValue2(", value);
    size_t close = text.find("sink.close();", value);
    EXPECT_TRUE(nested < call && call < close) << text;
    EXPECT_EQ(text.find("switch (idx0)", value), text.find("switch (idx0)", text.find("encodeValue1(PerCoder", value)))
        << "no switch stays in the value method\n" << text;
}

TEST_F(PerEncoderText, BothVariantsShareOneSetOfMethods) {
    generate({"-toed", "-per", "-uper", "-encodeonly"});
    for (const char* type : {"Octet", "Grown", "Shade"}) {
        std::string text = type_file(type);
        EXPECT_EQ(occurrences(text, "public int encode(PerCoder coder, OutputBitStream sink)"), 1u) << type << text;
    }
}

// An unsigned upper bound above 2^63 - 1 (Unsigned ::= INTEGER (0..18446744073709551615))
// is written as the Java long with the same 64 bits, -1L, which the run-time's unsigned
// whole-number methods read as 2^64 - 1; a decimal literal of that size is no Java literal.
// With a JDK the tree compiles.
TEST_F(PerEncoderText, AnUnsignedBoundAboveTheLongRangeIsItsBitPattern) {
    generate({"-toed", "-per"}, "ber-encoders.asn");
    std::string text = temp_directory::read_file("ber_encoders/berencoders/Unsigned.java");
    for (const char* part : {"return coder.encodeConstrainedWholeNumber(temp0, 0, -1L, sink);",
                             "long temp0 = coder.decodeConstrainedWholeNumberU(source, 0, -1L);"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_EQ(text.find("18446744073709551615"), std::string::npos) << text;
    if (std::string(JAVAC_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no javac 17 or no javart.jar in this build: the tree was not compiled";
    std::ofstream sources("sources.txt");
    for (const auto& entry : std::filesystem::recursive_directory_iterator("ber_encoders"))
        if (entry.path().extension() == ".java") sources << entry.path().string() << "\n";
    sources.close();
    std::string command = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                          " @sources.txt > javac.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << temp_directory::read_file("javac.log");
}

// With a real JVM: the generated trees (plain, with the trace code, with the method-size
// limit) compiled with the test program, which encodes values in both variants and
// compares the octets with those worked out from X.691.
class PerEncoderJvm : public JalvernTest {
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
};

TEST_F(PerEncoderJvm, TheGeneratedMethodsGiveTheOctetsOfBothVariants) {
    std::vector<std::vector<std::string>> variants = {{}, {"-debug", "2"}, {"-limitmethodsize", "100"}};
    for (const std::vector<std::string>& extra : variants) {
        std::string label = extra.empty() ? "plain" : extra[0];
        std::filesystem::remove_all("per_simple_values");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words = {"-toed", "-per", "-encodeonly", "-path", "."};
        words.insert(words.end(), extra.begin(), extra.end());
        words.push_back(java_fixture("per-simple-values.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << label << result.messages;
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("per_simple_values"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                sources << "per_simple_values/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/PerSimpleValuesTest.java\n";
        sources.close();
        std::string log;
        ASSERT_EQ(run(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                      "javac.log", log),
                  0)
            << label << "\n"
            << log;
        EXPECT_EQ(run(std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes PerSimpleValuesTest", "java.log", log),
                  0)
            << label << "\n"
            << log;
        EXPECT_NE(log.find("ok"), std::string::npos) << label << "\n" << log;
    }
}

// The PDU methods of a -relaySafe tree are called on a PerCoder of each variant directly, so
// the program compiles the type classes without the project class.
TEST_F(PerEncoderJvm, RelaySafeValuesPassOnTheirUnknownExtensions) {
    for (const char* option : {"-debug", "-nodebug"}) {
        std::filesystem::remove_all("per_relay_safe");
        std::filesystem::remove_all("classes");
        jalvern_result result = run_jalvern({"-toed", "-per", "-encodeonly", "-relaySafe", option, "-path", ".",
                                             java_fixture("per-relay-safe.asn")});
        ASSERT_EQ(result.status, 0) << option << result.messages;
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("per_relay_safe/perrelaysafe"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                sources << "per_relay_safe/perrelaysafe/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/PerRelaySafeTest.java\n";
        sources.close();
        std::string log;
        ASSERT_EQ(run(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                      "javac.log", log),
                  0)
            << option << "\n"
            << log;
        EXPECT_EQ(run(std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes PerRelaySafeTest", "java.log", log), 0)
            << option << "\n"
            << log;
        EXPECT_NE(log.find("ok"), std::string::npos) << option << "\n" << log;
    }
}

TEST_F(PerEncoderJvm, TheAnnexValuesOfX691GiveTheAnnexOctets) {
    std::vector<std::vector<std::string>> variants = {{}, {"-debug", "2"}, {"-limitmethodsize", "100"}};
    for (const std::vector<std::string>& extra : variants) {
        std::string label = extra.empty() ? "plain" : extra[0];
        std::filesystem::remove_all("classes");
        std::ofstream sources("sources.txt");
        for (const char* module : {"x691-a2", "x691-a3", "x691-a4"}) {
            std::string tree = std::string(module).replace(4, 1, "_");
            std::filesystem::remove_all(tree);
            std::vector<std::string> words = {"-toed", "-per", "-encodeonly", "-path", "."};
            words.insert(words.end(), extra.begin(), extra.end());
            words.push_back(java_fixture((std::string(module) + ".asn").c_str()));
            jalvern_result result = run_jalvern(words);
            ASSERT_EQ(result.status, 0) << label << " " << module << result.messages;
            for (const std::string& file : files_below(tree))
                if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                    sources << tree << "/" << file << "\n";
        }
        sources << JAVA_TESTS_DIR << "/PerAnnexValuesTest.java\n";
        sources.close();
        std::string log;
        ASSERT_EQ(run(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                      "javac.log", log),
                  0)
            << label << "\n"
            << log;
        EXPECT_EQ(run(std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes PerAnnexValuesTest", "java.log", log), 0)
            << label << "\n"
            << log;
        EXPECT_NE(log.find("ok"), std::string::npos) << label << "\n" << log;
    }
}

} // namespace
