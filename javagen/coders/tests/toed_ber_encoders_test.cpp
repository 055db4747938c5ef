// The BER and DER encoder methods that jalvern -toed writes for the simple kinds: the
// identifier octets of the tags worked out from X.690 8.1.2 (class bits, constructed bit,
// high tag numbers in base-128 octets), innermost tag first as the output is filled
// backwards; the coder call of each kind; the DER form of BIT STRING; the trace lines of
// -debug 2; and the choice between BerCoder and DerCoder in the signatures.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class BerEncoders : public JalvernTest {
protected:
    // Runs jalvern -toed with the options over the fixture and returns the class file of
    // the type ("" when it was not written).
    std::string class_text(const std::vector<std::string>& options, const char* type) {
        std::vector<std::string> words = {"-toed"};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back(java_fixture("ber-encoders.asn"));
        run_jalvern(words);
        std::ifstream file("ber_encoders/berencoders/" + std::string(type) + ".java");
        std::stringstream text;
        text << file.rdbuf();
        std::filesystem::remove_all("ber_encoders");
        return text.str();
    }
    // The body of the encode method whose coder class is given, from its signature to the
    // method's closing brace at the member level.
    static std::string encode_method(const std::string& text, const char* coder_class) {
        std::string signature = std::string("    public int encode(") + coder_class + " coder, EncoderOutput sink)\n";
        size_t start = text.find(signature);
        if (start == std::string::npos) return "(no encode method with " + std::string(coder_class) + ")";
        size_t end = text.find("\n    }\n", start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end + 7 - start);
    }
};

struct return_case {
    const char* type;
    const char* coder_class;
    const char* statement; // the statement the encode method returns with
};

// X.690 identifiers: INTEGER 02, BOOLEAN 01, BIT STRING 03, NULL 05, OID 06, RELATIVE-OID
// 0D, ENUMERATED 0A, REAL 09, UTF8String 0C, IA5String 16, UTCTime 17, VisibleString 1A,
// BMPString 1E; [APPLICATION 5] primitive 45, [APPLICATION 3] constructed 63, [1]
// constructed A1, [31] constructed BF 1F, [PRIVATE 200] constructed FF 81 48.
const return_case RETURNS[] = {
    {"Num", "BerCoder", "return sink.encodeLengthTag(coder.encodeInteger(this, sink), 0x2);"},
    {"Num", "DerCoder", "return sink.encodeLengthTag(coder.encodeInteger(this, sink), 0x2);"},
    {"Yes", "BerCoder", "return sink.encodeLengthTag(coder.encodeBoolean(this, sink), 0x1);"},
    {"Nothing", "BerCoder", "return sink.encodeLengthTag(0, 0x5);"},
    {"Octets", "BerCoder", "return sink.encodeLengthTag(sink.write(this.mValue), 0x45);"},
    {"Oid", "BerCoder", "return sink.encodeLengthTag(coder.encodeObjectIdentifier(this, sink), 0x6);"},
    {"Rel", "DerCoder", "return sink.encodeLengthTag(coder.encodeObjectIdentifier(this, sink), 0xD);"},
    {"Color", "BerCoder", "return sink.encodeLengthTag(coder.encodeEnumerated(this, sink), 0xA);"},
    {"Ratio", "BerCoder",
     "return sink.encodeLengthTag(com.vyr.coders.ber.BerReal.encodeMixed_Def(coder, this, sink), 0x9);"},
    // UTF8String: the UTF-8 form (X.690 8.23.10), whatever kind the front end gives it.
    {"Text", "BerCoder", "return sink.encodeLengthTag(coder.encodeUTF8String(this, sink), 0xC);"},
    {"Wide", "BerCoder", "return sink.encodeLengthTag(coder.encodeString2(this, sink), 0x1E);"},
    {"When", "DerCoder", "return sink.encodeLengthTag(coder.encodeTime_Def(this, sink), 0x17);"},
    {"Bits", "BerCoder", "return sink.encodeLengthTag(coder.encodeBitString(this, sink), 0x3);"},
    {"Bits", "DerCoder", "return sink.encodeLengthTag(coder.encodeBitString(this, sink, bitsToTransfer), 0x3);"},
    {"Tag31", "BerCoder", "return sink.encodeLengthTag2(coder.encodeString1(this, sink), 0x16, 0xBF1F);"},
    {"Tag200", "BerCoder", "return sink.encodeLengthTag2(coder.encodeString1(this, sink), 0x1A, 0xFF8148);"},
    {"Unsigned", "BerCoder",
     "return sink.encodeLengthTag((this.longValue() >= 0) ? coder.encodeInteger(this.longValue(), sink) : "
     "coder.encodeUnsignedLong(this.longValue(), sink), 0x2);"},
};

TEST_F(BerEncoders, EachKindReturnsItsCoderCallWrappedInItsTags) {
    for (const return_case& c : RETURNS) {
        std::string method = encode_method(class_text({"-ber", "-der"}, c.type), c.coder_class);
        EXPECT_NE(method.find(std::string("\t    ") + c.statement + "\n"), std::string::npos)
            << c.type << " under " << c.coder_class << ":\n"
            << method;
    }
}

TEST_F(BerEncoders, ThreeTagsNestTwoInnerTagsInsideTheOutermost) {
    // [1] [APPLICATION 3] INTEGER: 02 innermost, then 63, then A1; the inner call stands on
    // a line of its own one level deeper.
    std::string method = encode_method(class_text({"-ber"}, "Three"), "BerCoder");
    EXPECT_NE(method.find("\t    return sink.encodeLengthTag(\n"
                          "\t\tsink.encodeLengthTag2(coder.encodeInteger(this, sink), 0x2, 0x63), 0xA1);\n"),
              std::string::npos)
        << method;
}

TEST_F(BerEncoders, EachRuleWritesOnlyItsOwnEncoders) {
    std::string ber = class_text({"-ber"}, "Num");
    EXPECT_NE(ber.find("public int encode(BerCoder coder, EncoderOutput sink)"), std::string::npos) << ber;
    EXPECT_EQ(ber.find("DerCoder"), std::string::npos) << ber;
    std::string der = class_text({"-der"}, "Num");
    EXPECT_NE(der.find("public int encode(DerCoder coder, EncoderOutput sink)"), std::string::npos) << der;
    EXPECT_EQ(der.find("public int encode(BerCoder"), std::string::npos) << der;
    EXPECT_NE(der.find(" * Encode the PDU using DER (reserved for internal use).\n"), std::string::npos) << der;
    EXPECT_NE(ber.find(" * Encode the PDU using BER (reserved for internal use).\n"), std::string::npos) << ber;
}

struct der_bits_case {
    const char* type;
    const char* line; // the statement that fixes the number of bits to write
};

// DER writes a BIT STRING with named bits without its trailing zero bits (X.690 11.2.2);
// a size constraint with no lower bound of its own (MIN) takes the minimal length from
// the bounds constant, one with a lower bound the plain truncation.
const der_bits_case DER_BITS[] = {
    {"Bits", "int bitsToTransfer = this.getSize();"},
    {"Flags", "int bitsToTransfer = com.vyr.util.BitTool.truncateTrailingZeroes(this);"},
    {"SizedFlags", "int bitsToTransfer = com.vyr.util.BitTool.truncateTrailingZeroes(this);"},
    {"LooseFlags", "int bitsToTransfer = com.vyr.util.BitTool.computeMinimalLength(this, this._cBounds_);"},
};

TEST_F(BerEncoders, DerDropsTrailingZeroBitsOnlyOfNamedBitStrings) {
    for (const der_bits_case& c : DER_BITS) {
        std::string method = encode_method(class_text({"-der"}, c.type), "DerCoder");
        EXPECT_NE(method.find(std::string("\t    ") + c.line + "\n"), std::string::npos) << c.type << "\n" << method;
    }
    std::string ber = encode_method(class_text({"-ber"}, "Flags"), "BerCoder");
    EXPECT_EQ(ber.find("bitsToTransfer"), std::string::npos) << ber;
}

TEST_F(BerEncoders, RelaySafeKeepsTheCoderMethodsOfEveryPdu) {
    // -relaySafe changes what the methods of extensible types write, not which types
    // have them: an extensible SEQUENCE, an extensible CHOICE, a plain SEQUENCE and an
    // INTEGER each keep their encoders and their decoder.
    for (const char* type : {"Grow", "Open", "Rec", "Num"}) {
        std::string text = class_text({"-ber", "-der", "-relaySafe"}, type);
        for (const char* signature : {"public int encode(BerCoder coder, EncoderOutput sink)",
                                      "public int encode(DerCoder coder, EncoderOutput sink)",
                                      "public AbstractData decode(BerCoder coder, DecoderInput source, int tag)"})
            EXPECT_NE(text.find(signature), std::string::npos) << type << ": " << signature << "\n" << text;
    }
}

TEST_F(BerEncoders, RelaySafeExtensibleEnumeratedKeepsUnknownValues) {
    std::string method = encode_method(class_text({"-ber", "-relaySafe"}, "Color"), "BerCoder");
    EXPECT_NE(method.find("coder.encodeRelaySafeEnumerated(this, sink), 0xA)"), std::string::npos) << method;
}

TEST_F(BerEncoders, MethodSkeletonWrapsFailuresWithTheTypeName) {
    std::string method = encode_method(class_text({"-ber"}, "Num"), "BerCoder");
    EXPECT_EQ(method, "    public int encode(BerCoder coder, EncoderOutput sink)\n"
                      "\t    throws EncoderException\n"
                      "    {\n"
                      "\ttry {\n"
                      "\t    return sink.encodeLengthTag(coder.encodeInteger(this, sink), 0x2);\n"
                      "\t} catch (Exception e) {\n"
                      "\t    EncoderException ee = EncoderException.wrapException(e);\n"
                      "\t    ee.appendFieldContext(null, \"Num\");\n"
                      "\t    throw ee;\n"
                      "\t}\n"
                      "    }\n");
}

TEST_F(BerEncoders, TraceLinesUnderDebugTwoStandInBackwardOrder) {
    // The end-of-type line comes first because the encoding is produced backwards; the
    // begin-of-type line last, with the tag count and no untagged mark.
    std::string method = encode_method(class_text({"-ber", "-debug", "2"}, "Num"), "BerCoder");
    const char* lines[] = {
        "\t    int len0;\n",
        "\t    coder.openTracer();\n",
        "\t    BerDebug.traceEndType(coder);\n",
        "\t    BerDebug.traceContents(this.longValue(), coder);\n",
        "\t    len0 = sink.encodeLengthTag(BerDebug.traceTagLength(0x2, 0, coder.encodeInteger(this, sink), coder), "
        "0x2);\n",
        "\t    BerDebug.traceBeginType(\"Num\", \"INTEGER\", 1, false, coder);\n",
        "\t    return len0;\n",
        "\t    BerDebug.traceException(ee, coder);\n",
        "\t} finally {\n",
        "\t    coder.closeTracer();\n",
    };
    size_t at = 0;
    for (const char* line : lines) {
        size_t found = method.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line << method;
        if (found != std::string::npos) at = found;
    }
    std::string untraced = encode_method(class_text({"-ber"}, "Num"), "BerCoder");
    EXPECT_EQ(untraced.find("BerDebug"), std::string::npos) << untraced;
}

TEST_F(BerEncoders, TracedTagsNestOneTraceCallPerTag) {
    std::string method = encode_method(class_text({"-ber", "-debug", "2"}, "Tag31"), "BerCoder");
    EXPECT_NE(method.find("len0 = sink.encodeLengthTag(BerDebug.traceTagLength(0xBF1F, 0, "
                          "sink.encodeLengthTag(BerDebug.traceTagLength(0x16, 0, coder.encodeString1(this, sink), "
                          "coder), 0x16), coder), 0xBF1F);"),
              std::string::npos)
        << method;
    EXPECT_NE(method.find("BerDebug.traceBeginType(\"Tag31\", \"IA5String\", 2, false, coder);"), std::string::npos)
        << method;
}

// The statements of the method that match the fragment, in order, one per line.
std::vector<std::string> lines_with(const std::string& method, const std::string& fragment) {
    std::vector<std::string> found;
    std::istringstream in(method);
    std::string line;
    while (std::getline(in, line))
        if (line.find(fragment) != std::string::npos) found.push_back(line.substr(line.find_first_not_of("\t ")));
    return found;
}

TEST_F(BerEncoders, SequenceComponentsAreWrittenLastFirstIntoOneLength) {
    // [APPLICATION 10] IMPLICIT SEQUENCE: 6A; its components [0] 80, [1] 81, [2] 82, all
    // primitive. The backward output takes c first so that a comes first in the encoding.
    std::string method = encode_method(class_text({"-ber"}, "Rec"), "BerCoder");
    EXPECT_EQ(lines_with(method, "len0"),
              (std::vector<std::string>{"int len0 = 0;",
                                        "len0 += sink.encodeLengthTag(coder.encodeString1(temp0.c, sink), 0x82);",
                                        "len0 += sink.encodeLengthTag(coder.encodeBoolean(temp0.b, sink), 0x81);",
                                        "len0 += sink.encodeLengthTag(coder.encodeInteger(temp0.a, sink), 0x80);",
                                        "return sink.encodeLengthTag(len0, 0x6A);"}))
        << method;
    EXPECT_NE(method.find("\t    if (temp0.c != null) {\n"), std::string::npos) << method;
    EXPECT_NE(method.find("ee.appendFieldContext(\"b\", \"BOOLEAN\");"), std::string::npos) << method;
}

TEST_F(BerEncoders, OnlyDerLeavesOutAValueEqualToItsDefault) {
    const char* test = "if (!temp0.b.abstractEqualTo(temp0.b__default)) {";
    std::string der = encode_method(class_text({"-der"}, "Rec"), "DerCoder");
    EXPECT_NE(der.find(test), std::string::npos) << der;
    std::string ber = encode_method(class_text({"-ber"}, "Rec"), "BerCoder");
    EXPECT_EQ(ber.find("b__default"), std::string::npos) << ber;
    EXPECT_NE(ber.find("coder.encodeBoolean(temp0.b, sink)"), std::string::npos) << ber;
}

TEST_F(BerEncoders, EmptySequenceAddsNothingButItsTags) {
    // [APPLICATION 11] EXPLICIT SEQUENCE {}: 6B 02 30 00.
    std::string method = encode_method(class_text({"-ber"}, "Empty"), "BerCoder");
    EXPECT_NE(method.find("\t    return sink.encodeLengthTag2(0, 0x30, 0x6B);\n"), std::string::npos) << method;
    EXPECT_EQ(method.find("len0"), std::string::npos) << method;
}

TEST_F(BerEncoders, DerSetComponentsStandInTheCanonicalOrderOfTheirTags) {
    // Declared z [2], y [0], w [APPLICATION 31]: the canonical order is the application
    // class before the context class, then by number, so the encoding holds w (5F 1F),
    // y (80), z (82), and the backward output writes z first. No sort at run time.
    std::string method = encode_method(class_text({"-der"}, "SetOrder"), "DerCoder");
    EXPECT_EQ(lines_with(method, "len0 +="),
              (std::vector<std::string>{"len0 += sink.encodeLengthTag(coder.encodeInteger(temp0.z, sink), 0x82);",
                                        "len0 += sink.encodeLengthTag(coder.encodeBoolean(temp0.y, sink), 0x80);",
                                        "len0 += sink.encodeLengthTag(0, 0x5F1F);"}))
        << method;
    EXPECT_EQ(method.find("sort_tags"), std::string::npos) << method;
    EXPECT_NE(method.find("return sink.encodeLengthTag(len0, 0x6C);"), std::string::npos) << method;
}

TEST_F(BerEncoders, ChoiceSwitchesOverTheChosenAlternative) {
    // [APPLICATION 20] CHOICE: 74 around the chosen alternative's own tag; the alternative's
    // length is assigned, not added. Inside its own method the labels are bare.
    std::string own = encode_method(class_text({"-ber"}, "Open"), "BerCoder");
    const char* own_lines[] = {
        "\t    switch (this.mChosenFlag) {\n",
        "\t\tcase n_chosen:\n",
        "len0 = sink.encodeLengthTag(coder.encodeInteger(((INTEGER)this.mChosenValue), sink), 0x80);\n",
        "ee.appendElementContext(\"n\", \"Open\", 0);\n",
        "\t\tdefault:\n",
        "\t\t    if (this.getChosenFlag() > 1)\n",
        "\t\t\tthrow new EncoderException(ExceptionDescriptor._relay_error, null, \"relay-safe encoding has not "
        "been enabled\");\n",
        "\t\t    throw new EncoderException(ExceptionDescriptor._bad_choice, null);\n",
        "\t    return sink.encodeLengthTag(len0, 0x74);\n",
    };
    size_t at = 0;
    for (const char* line : own_lines) {
        size_t found = own.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line << own;
        if (found != std::string::npos) at = found;
    }
    // As a component [0] Pick (explicit, A0) the labels carry the class name, and the
    // CHOICE without extension marker has no relay test.
    std::string holder = encode_method(class_text({"-ber"}, "Holder"), "BerCoder");
    EXPECT_NE(holder.find("case Pick.n_chosen:"), std::string::npos) << holder;
    EXPECT_NE(holder.find("len1 = sink.encodeLengthTag(coder.encodeString1(((IA5String)temp0.p.getChosenValue()), "
                          "sink), 0x81);"),
              std::string::npos)
        << holder;
    EXPECT_NE(holder.find("len0 += sink.encodeLengthTag(len1, 0xA0);"), std::string::npos) << holder;
    EXPECT_EQ(holder.find("_relay_error"), std::string::npos) << holder;
}

TEST_F(BerEncoders, ListsLoopBackwardAndOnlyADerSetOfSorts) {
    std::string ber = encode_method(class_text({"-ber"}, "Holder"), "BerCoder");
    EXPECT_NE(ber.find("java.util.ArrayList<INTEGER> temp1 = temp0.l.elements;\n"), std::string::npos) << ber;
    EXPECT_NE(ber.find("int idx1 = temp1 != null ? temp1.size() : 0;\n"), std::string::npos) << ber;
    EXPECT_NE(ber.find("while(idx1-- > 0) {\n"), std::string::npos) << ber;
    EXPECT_NE(ber.find("len1 += sink.encodeLengthTag(coder.encodeInteger(temp1.get(idx1), sink), 0x2);"),
              std::string::npos)
        << ber;
    EXPECT_NE(ber.find("len0 += sink.encodeLengthTag(len1, 0xA1);"), std::string::npos) << ber;
    EXPECT_EQ(ber.find("SetOfEncodings"), std::string::npos) << ber;

    std::string der = encode_method(class_text({"-der"}, "Holder"), "DerCoder");
    EXPECT_NE(der.find("com.vyr.coders.der.SetOfEncodings encodings_temp1 =\n"
                       "\t\t    new com.vyr.coders.der.SetOfEncodings((com.vyr.coders.ber.VYRRevOutputStream)sink, "
                       "idx1);\n"),
              std::string::npos)
        << der;
    EXPECT_NE(der.find("len1 += encodings_temp1.encodeLengthTag(encodings_temp1.write(temp1.get(idx1)."
                       "byteArrayValue()), 0x4);\n"),
              std::string::npos)
        << der;
    EXPECT_NE(der.find("encodings_temp1.markElement();"), std::string::npos) << der;
    EXPECT_NE(der.find("encodings_temp1.flush();"), std::string::npos) << der;
    EXPECT_NE(der.find("encodings_temp1.reset();"), std::string::npos) << der;
    // The SEQUENCE OF of the same value is written straight into the output.
    EXPECT_NE(der.find("len1 += sink.encodeLengthTag(coder.encodeInteger(temp1.get(idx1), sink), 0x2);"),
              std::string::npos)
        << der;
}

TEST_F(BerEncoders, AnyIsWrittenFromItsStoredEncodingAsAnOpenType) {
    std::string ber = encode_method(class_text({"-ber"}, "Holder"), "BerCoder");
    EXPECT_NE(ber.find("len0 += sink.encodeLengthTag(com.vyr.coders.ber.BerOpenType.encode(coder, temp0.a, sink), "
                       "0xA3);"),
              std::string::npos)
        << ber;
    std::string der = encode_method(class_text({"-der"}, "Holder"), "DerCoder");
    EXPECT_NE(der.find("com.vyr.coders.der.DerOpenType.encode(coder, temp0.a, sink), 0xA3);"), std::string::npos)
        << der;
}

// The SIZE of a CONTAINING carrier: the contents' octets (OCTET STRING) or bits (BIT
// STRING, the unused-bits octet not counted) are tested in the encoders and in the decoder
// unless the coder is told not to check; an extensible SIZE and -noconstraints write no test.
TEST_F(BerEncoders, ContainingCarriersCheckTheirSize) {
    struct size_case {
        const char* type;
        std::vector<std::string> options;
        std::vector<const char*> present;
        bool checked;
    };
    const size_case cases[] = {
        {"Range", {}, {"if (!coder.getOption(com.vyr.coders.Coder.cNOCONSTRAIN) && !(total_len0 >= 4 && total_len0 <= 5))",
                       "throw new EncoderException(ExceptionDescriptor._sizeConstraint, null, \"length = \" + total_len0);",
                       "if (!coder.getOption(com.vyr.coders.Coder.cNOCONSTRAIN) && !(octets0.length >= 4 && octets0.length <= 5))",
                       "throw new DecoderException(ExceptionDescriptor._sizeConstraint, null, \"length = \" + octets0.length);"},
         true},
        {"Fixed", {}, {"!(total_len0 == 3))", "!(octets0.length == 3))"}, true},
        {"Bits", {}, {"int bitlen0 = (total_len0 - 1) << 3;", "if (!(bitlen0 >= 32 && bitlen0 <= 40))",
                      "!((octets0.length << 3) >= 32 && (octets0.length << 3) <= 40))"},
         true},
        {"Ext", {}, {}, false},
        {"Range", {"-noconstraints"}, {}, false},
    };
    for (const size_case& c : cases) {
        std::vector<std::string> words = {"-toed", "-ber", "-der", "-output", "demo.cs", "-path", "."};
        words.insert(words.end(), c.options.begin(), c.options.end());
        words.push_back(java_fixture("ber-containing-sizes.asn"));
        jalvern_result run = run_jalvern(words);
        ASSERT_EQ(run.status, 0) << run.messages;
        std::string text = temp_directory::read_file(std::string("demo/cs/bercontainingsizes/") + c.type + ".java");
        ASSERT_FALSE(text.empty()) << c.type;
        for (const char* piece : c.present)
            EXPECT_NE(text.find(piece), std::string::npos) << c.type << ": " << piece;
        // Both encoders and the decoder test, or none does.
        size_t tests = 0;
        for (size_t at = text.find("_sizeConstraint"); at != std::string::npos; at = text.find("_sizeConstraint", at + 1))
            ++tests;
        EXPECT_EQ(tests, c.checked ? 3u : 0u) << c.type << (c.options.empty() ? "" : " " + c.options[0]);
        std::filesystem::remove_all("demo");
    }
}

// A contained type that is no PDU is coded by the static CONTAINING methods that the queued
// requests put into the container's class: one per contained class and rule (the decoder
// serves DER input too), called by the BER and DER carriers; ENCODED BY DER inside the BER
// encoder calls the DER method with a DER coder of its own.
TEST_F(BerEncoders, ContainedTypesWithoutPduMethodsGoThroughTheStaticMethods) {
    jalvern_result run = run_jalvern({"-toed", "-ber", "-der", "-output", "demo.cn", "-path", ".",
                                      java_fixture("ber-containing-nopdu.asn")});
    ASSERT_EQ(run.status, 0) << run.messages;
    std::string kept = temp_directory::read_file("demo/cn/bercontainingnopdu/Kept.java");
    auto count = [&](const std::string& piece) {
        size_t n = 0;
        for (size_t at = kept.find(piece); at != std::string::npos; at = kept.find(piece, at + 1))
            ++n;
        return n;
    };
    // Each contained type keeps its own class; Inner is contained twice (d, and e by DER),
    // and both carriers decode through its one BER method.
    const struct {
        const char* cls;
        size_t decodes;
    } contained[] = {{"Small", 1}, {"Inner", 2}, {"Kind", 1}, {"Pick", 1}, {"Name", 1}};
    for (const auto& c : contained) {
        std::string cls = c.cls;
        EXPECT_EQ(count("public static int encode_containing_ber(BerCoder coder, EncoderOutput sink, " + cls +
                        " content)"),
                  1u)
            << cls;
        EXPECT_EQ(count("public static int encode_containing_der(DerCoder coder, EncoderOutput sink, " + cls +
                        " content)"),
                  1u)
            << cls;
        EXPECT_EQ(count("public static AbstractData decode_containing_ber(BerCoder coder, DecoderInput source, " + cls +
                        " content, int tag)"),
                  1u)
            << cls;
        EXPECT_EQ(count("content2 = (" + cls + ")decode_containing_ber(coder, source2, content2, tag);"), c.decodes)
            << cls;
    }
    EXPECT_EQ(kept.find("TypeForValue"), std::string::npos);
    for (const char* piece :
         {"total_len1 = encode_containing_ber(coder, sink, content2);",
          "total_len1 = encode_containing_ber(coder, sink, content2) + 1;",
          "DerCoder coder2 = new DerCoder(coder);", "total_len1 = encode_containing_der(coder2, sink, content2);",
          "total_len1 = encode_containing_der(coder, sink, content2);",
          // The ENUMERATED value comes back as a new object; the others are filled in place.
          "Kind content2 = null;", "Inner content2 = new Inner();",
          // A caller may pass no object to fill; an ENUMERATED value is made new anyway.
          "if (content == null)\n\t    content = new Inner();",
          // The method checks the tag its caller read, as a PDU decoder does.
          "throw new DecoderException(ExceptionDescriptor._pdu_mismatch, null, coder.formatTag(tag));",
          // CHOICE constants carry their class: the method stands in the container's class.
          "case Pick.s_chosen:"})
        EXPECT_NE(kept.find(piece), std::string::npos) << piece;
    EXPECT_EQ(kept.find("case s_chosen:"), std::string::npos);
    EXPECT_EQ(kept.find("content = new Kind("), std::string::npos);
}

// Under -debug 2 a BER or DER contained value is encoded by a coder of its own (of the
// rule ENCODED BY names, else of the current one) into an output of its own, inside its own
// trace; the contents are stored in the container, which writes them as octets given, and
// are cleared again; the contained trace goes in between the container's identifier and its
// end, in the backward order of the encoder.
TEST_F(BerEncoders, TracedContainedValuesAreStoredAndWrittenByTheContainer) {
    struct traced_case {
        const char* fixture;
        const char* package;
        const char* file;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    const traced_case cases[] = {
        // A contained PDU without ENCODED BY: a coder of the method's own rule.
        {"ber-containing.asn", "demo.ct", "demo/ct/bercontaining/Wrapped.java",
         {"\t    int len0 = 0;\n\t    int total_len0;\n",
          "\t\tBerCoder coder1 = new BerCoder(coder);\n"
          "\t\tboolean processed1 = false;\n"
          "\t\tEncoderOutput sink1 = coder1.createAsideOutput();\n"
          "\t\tjava.io.StringWriter tracebuffer1 = null;\n",
          "\t\tDerCoder coder1 = new DerCoder(coder);\n",
          "\t\t    try {\n"
          "\t\t\ttracebuffer1 = BerDebug.configureSubtracer(coder1, true, coder);\n"
          "\t\t\ttry {\n"
          "\t\t\t    coder1.openTracer();\n"
          "\t\t\t    len0 = sink1.encodeLengthTag(BerDebug.traceTagLength(0x30, 0, content1.encodeValue(coder1, "
          "sink1), coder1), 0x30);\n"
          "\t\t\t} catch (Exception e) {\n"
          "\t\t\t    EncoderException ee = EncoderException.wrapException(e);\n"
          "\t\t\t    BerDebug.traceException(ee, coder1);\n"
          "\t\t\t    ee.appendFieldContext(null, \"Rec\");\n"
          "\t\t\t    throw ee;\n"
          "\t\t\t} finally {\n"
          "\t\t\t    coder1.closeTracer();\n"
          "\t\t\t}\n"
          "\t\t\tthis.setEncodedValue(sink1.saveAsByteArray());\n"
          "\t\t\tprocessed1 = true;\n"
          "\t\t    } catch (Exception e) {\n"
          "\t\t\tEncoderException ee = EncoderException.wrapException(e);\n"
          "\t\t\tee.appendElementContext(null, \"Rec\", -2);\n",
          "\t\t}\n"
          "\t\ttotal_len0 = com.vyr.coders.ber.BerContaining.encodeOctets(this, sink);\n"
          "\t\tBerDebug.traceEndContaining(coder1, true, coder);\n"
          "\t\tBerDebug.traceBeginContaining(tracebuffer1, coder);\n"
          "\t\tif (processed1)\n"
          "\t\t    this.setEncodedValue(null);\n"
          "\t    }\n"},
         {"} else\n"}},
        // ENCODED BY DER and BER: that rule's coder under either method.
        {"ber-containing.asn", "demo.ct", "demo/ct/bercontaining/ViaDer.java",
         {"public int encode(BerCoder coder, EncoderOutput sink)\n\t    throws EncoderException\n    {\n\ttry {\n"
          "\t    int len0 = 0;\n\t    int total_len0;\n\n\t    coder.openTracer();\n"
          "\t    BerDebug.traceEndType(coder);\n\t    {\n\t\tDerCoder coder1 = new DerCoder(coder);\n",
          "content1.encodeValue(coder1, sink1)"},
         {"BerCoder coder1"}},
        {"ber-containing.asn", "demo.ct", "demo/ct/bercontaining/ViaBer.java",
         {"public int encode(DerCoder coder, EncoderOutput sink)\n\t    throws EncoderException\n    {\n\ttry {\n"
          "\t    int len0 = 0;\n\t    int total_len0;\n\n\t    coder.openTracer();\n"
          "\t    BerDebug.traceEndType(coder);\n\t    {\n\t\tBerCoder coder1 = new BerCoder(coder);\n"},
         {"DerCoder coder1"}},
        // A BIT STRING stores bits.
        {"ber-containing.asn", "demo.ct", "demo/ct/bercontaining/Holder.java",
         {"len1 = sink2.encodeLengthTag(BerDebug.traceTagLength(0x2, 0, coder2.encodeInteger(content2, sink2), "
          "coder2), 0x2);",
          "\t\t\t\t    len1 <<= 3;\n\t\t\t\t    temp0.b.setEncodedValue(sink2.saveAsByteArray(), len1);\n",
          "total_len1 = com.vyr.coders.ber.BerContaining.encodeBits(coder, temp0.b, sink);\n"
          "\t\t\t    BerDebug.traceEndContaining(coder2, true, coder);\n",
          "if (processed2)\n\t\t\t\ttemp0.b.setEncodedValue(null);\n"},
         {}},
        // A type that is no PDU goes through the static method, which is given the contained
        // value's coder and output and traces into that coder.
        {"ber-containing-nopdu.asn", "demo.cn", "demo/cn/bercontainingnopdu/Kept.java",
         {"\t\t\t\t    coder2.openTracer();\n\t\t\t\t    len1 = encode_containing_ber(coder2, sink2, content2);\n",
          "\t\t\tDerCoder coder2 = new DerCoder(coder);\n",
          "len1 = encode_containing_der(coder2, sink2, content2);",
          "public static int encode_containing_ber(BerCoder coder, EncoderOutput sink, Small content)\n"
          "\t    throws EncoderException\n    {\n\ttry {\n\t    int len1;\n\n\t    coder.openTracer();\n",
          "\t} finally {\n\t    coder.closeTracer();\n\t}\n"},
         {"encode_containing_ber(coder, sink, content2)", "encode_containing_der(coder, sink, content2)"}},
        // The SIZE of the carrier tests the length of the stored contents, with the
        // contained value's coder: octets, or bits of a BIT STRING.
        {"ber-containing-sizes.asn", "demo.cs", "demo/cs/bercontainingsizes/Range.java",
         {"\t\t\tif (!coder1.getOption(com.vyr.coders.Coder.cNOCONSTRAIN) && !(len0 >= 4 && len0 <= 5))\n"
          "\t\t\t    throw new EncoderException(ExceptionDescriptor._sizeConstraint, null, \"length = \" + len0);\n"
          "\t\t\tthis.setEncodedValue(sink1.saveAsByteArray());\n"},
         {}},
        {"ber-containing-sizes.asn", "demo.cs", "demo/cs/bercontainingsizes/Bits.java",
         {"\t\t\tlen0 <<= 3;\n"
          "\t\t\tif (!coder1.getOption(com.vyr.coders.Coder.cNOCONSTRAIN) && !(len0 >= 32 && len0 <= 40))\n"},
         {"bitlen"}},
    };
    for (const traced_case& c : cases) {
        jalvern_result run = run_jalvern(
            {"-toed", "-ber", "-der", "-debug", "2", "-output", c.package, "-path", ".", java_fixture(c.fixture)});
        ASSERT_EQ(run.status, 0) << run.messages;
        std::string text = temp_directory::read_file(c.file);
        ASSERT_FALSE(text.empty()) << c.file;
        for (const char* piece : c.present)
            EXPECT_NE(text.find(piece), std::string::npos) << c.file << ":\n" << piece;
        for (const char* piece : c.absent)
            EXPECT_EQ(text.find(piece), std::string::npos) << c.file << ":\n" << piece;
        std::filesystem::remove_all("demo");
    }
}

// XER contents in BER containers: the contained element written and read by the contained
// PDU's XER methods; for a contained type that is no PDU, by the XER CONTAINING methods that
// the XER writers put into the container's class, asked for through the XER queues (their
// writer may be missing in this build: the run then names only that phase and still writes
// the tree). A BIT STRING container adds the initial octet 0.
TEST_F(BerEncoders, XerContentsGoThroughTheXerMethods) {
    jalvern_result run = run_jalvern({"-toed", "-ber", "-xer", "-cxer", "-output", "demo.xr", "-path", ".",
                                      java_fixture("ber-containing-xer-rules.asn")});
    if (run.status != 0) {
        EXPECT_NE(run.messages.find("C1330S: The compiler phase 'CONTAINING helper methods' is not available"),
                  std::string::npos)
            << run.messages;
        EXPECT_EQ(run.messages.find("BER"), std::string::npos) << run.messages;
    }
    std::string bits = temp_directory::read_file("demo/xr/bercontainingxerrules/Bits.java");
    for (const char* piece : {"com.vyr.coders.xer.XerCoder coder1 = new com.vyr.coders.xer.XerCoder();",
                              "coder1.setVariant(com.vyr.coders.xer.XerCoder.cCANONICAL_XER);",
                              "sink1.startTag(\"Rec\");", "content1.encode(coder1, sink1);",
                              "sink1.endTag(\"Rec\");", "total_len0 = sink.write(sink1.toByteArray()) + 1;",
                              "if (!(tag1.equals(\"Rec\")))",
                              "content1 = (Rec)content1.decode(coder1, source1, tag1);",
                              "throw new DecoderException(ExceptionDescriptor._bit_str_comp, null);"})
        EXPECT_NE(bits.find(piece), std::string::npos) << piece;
    std::string kept = temp_directory::read_file("demo/xr/bercontainingxerrules/Kept.java");
    for (const char* piece : {"encode_containing_xer(coder2, sink2, content2);",
                              "Inner content2 = new Inner();",
                              "content2 = (Inner)decode_containing_xer(coder2, source2, content2, tag2);",
                              // The ENUMERATED value comes back as a new object.
                              "Kind content2 = null;",
                              "content2 = (Kind)decode_containing_xer(coder2, source2, content2, tag2);"})
        EXPECT_NE(kept.find(piece), std::string::npos) << piece;
}

// OER contents in BER containers of a type that is no PDU go through the OER CONTAINING
// methods of the container's class (the decoder's writer may be missing in this build: the
// run then names only that phase); an ENUMERATED value is decoded by them too, since it
// comes back as a new object, while the contained PDU's own encoder writes it.
TEST_F(BerEncoders, OerContentsOfTypesWithoutPduMethodsGoThroughTheOerMethods) {
    jalvern_result run = run_jalvern({"-toed", "-ber", "-oer", "-coer", "-output", "demo.or", "-path", ".",
                                      java_fixture("ber-containing-oer-rules.asn")});
    if (run.status != 0) {
        EXPECT_NE(run.messages.find("C1330S: The compiler phase 'CONTAINING helper methods' is not available"),
                  std::string::npos)
            << run.messages;
    }
    std::string kept = temp_directory::read_file("demo/or/bercontainingoerrules/Kept.java");
    for (const char* piece : {"encode_containing_oer(childCoder2, outBitStream2, content2);",
                              "public static int encode_containing_oer(OerCoder coder, OutputBitStream sink, Inner "
                              "content)",
                              "content2 = (Inner)decode_containing_oer(childCoder2, source2, new Inner());",
                              "content2.encode(childCoder2, outBitStream2);", "childCoder2.setCanonical(true);",
                              "content2 = (TypeForValue2)decode_containing_oer(childCoder2, source2, null);"})
        EXPECT_NE(kept.find(piece), std::string::npos) << piece;
}

} // namespace

namespace {

// The generated methods under a real JVM: the tree of the fixture compiles with the
// program of tests/java, whose values encode to the octets worked out from X.690 and
// decode back, also from indefinite lengths and constructed strings.
class BerRoundTripRun : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

struct round_trip_case {
    const char* fixture;   // below testdata/
    const char* package;   // the -output name
    const char* directory; // the package directory of its classes
    const char* program;   // the Java program of tests/java
    std::vector<std::string> options = {}; // more options of the jalvern run
};

const round_trip_case ROUND_TRIPS[] = {
    // The simple kinds, tags, SEQUENCE, SET and their faults.
    {"java/ber-encoders.asn", "demo.ber", "demo/ber/berencoders", "BerRoundTrip"},
    // The personnel record of the X.690 annex under BER and DER.
    {"values/ber_personnel.asn", "demo.pr", "demo/pr/berpersonnel", "PersonnelRoundTrip"},
    // Untagged CHOICE and open-type members, DER SET order by the chosen alternatives.
    {"java/ber-untagged.asn", "demo.ut", "demo/ut/beruntagged", "UntaggedRoundTrip"},
    // The same bytes from trees whose methods are split, or that trace.
    {"java/ber-big.asn", "demo.big", "demo/big/berbig", "BigRoundTrip"},
    {"java/ber-big.asn", "demo.big", "demo/big/berbig", "BigRoundTrip", {"-limitmethodsize", "100"}},
    {"java/ber-big.asn", "demo.big", "demo/big/berbig", "BigRoundTrip", {"-debug", "2"}},
    {"java/ber-big.asn", "demo.big", "demo/big/berbig", "BigRoundTrip", {"-limitmethodsize", "100", "-nodebug"}},
    {"java/ber-untagged.asn", "demo.ut", "demo/ut/beruntagged", "UntaggedRoundTrip", {"-limitmethodsize", "100"}},
    {"java/ber-encoders.asn", "demo.ber", "demo/ber/berencoders", "BerRoundTrip", {"-limitmethodsize", "100"}},
    {"values/ber_personnel.asn", "demo.pr", "demo/pr/berpersonnel", "PersonnelRoundTrip", {"-debug", "2"}},
    // EMBEDDED PDV and CHARACTER STRING as their associated SEQUENCE types.
    {"java/ber-pdv.asn", "demo.pdv", "demo/pdv/berpdv", "PdvRoundTrip"},
    {"java/ber-pdv.asn", "demo.pdv", "demo/pdv/berpdv", "PdvRoundTrip", {"-debug", "2"}},
    // EXTERNAL as its X.690 sequence: generated classes and the run-time value class.
    {"java/ber-external.asn", "demo.ext", "demo/ext/berexternal", "ExternalRoundTrip"},
    {"java/ber-external.asn", "demo.ext", "demo/ext/berexternal", "ExternalRoundTrip", {"-debug", "2"}},
    // Contents constraints: contained values in OCTET STRING and BIT STRING containers.
    {"java/ber-containing.asn", "demo.ct", "demo/ct/bercontaining", "ContainingRoundTrip"},
    {"java/ber-containing.asn", "demo.ct", "demo/ct/bercontaining", "ContainingRoundTrip", {"-debug", "2"}},
    {"java/ber-containing.asn", "demo.ct", "demo/ct/bercontaining", "ContainingRoundTrip", {"-limitmethodsize", "100"}},
    // Traced: the contained value's trace inside the container's, the same octets.
    {"java/ber-containing.asn", "demo.ct", "demo/ct/bercontaining", "ContainingTraceRun", {"-debug", "2"}},
    // Carriers with a SIZE constraint of their own: the contents' length checked both ways.
    {"java/ber-containing-sizes.asn", "demo.cs", "demo/cs/bercontainingsizes", "ContainingSizeRoundTrip"},
    {"java/ber-containing-sizes.asn", "demo.cs", "demo/cs/bercontainingsizes", "ContainingSizeRoundTrip", {"-debug", "2"}},
    // Contained types that are no PDU, through the static CONTAINING methods of the class.
    {"java/ber-containing-nopdu.asn", "demo.cn", "demo/cn/bercontainingnopdu", "ContainingHelperRoundTrip"},
    {"java/ber-containing-nopdu.asn", "demo.cn", "demo/cn/bercontainingnopdu", "ContainingHelperRoundTrip", {"-debug", "2"}},
    {"java/ber-containing-nopdu.asn", "demo.cn", "demo/cn/bercontainingnopdu", "ContainingHelperTraceRun", {"-debug", "2"}},
    {"java/ber-containing-nopdu.asn", "demo.cn", "demo/cn/bercontainingnopdu", "ContainingHelperRoundTrip",
     {"-limitmethodsize", "100", "-nodebug"}},
    // XER contents of contained PDUs in BER and DER containers.
    {"java/ber-containing-xer.asn", "demo.cx", "demo/cx/bercontainingxer", "ContainingXerRoundTrip", {"-xer", "-cxer"}},
    {"java/ber-containing-xer.asn", "demo.cx", "demo/cx/bercontainingxer", "ContainingXerRoundTrip",
     {"-xer", "-cxer", "-debug", "2"}},
    // OER contents in BER and DER containers.
    {"java/ber-containing-oer.asn", "demo.co", "demo/co/bercontainingoer", "ContainingOerRoundTrip", {"-oer", "-coer"}},
    // PER contents of both variants in BER and DER containers.
    {"java/ber-containing-per.asn", "demo.cp", "demo/cp/bercontainingper", "ContainingPerRoundTrip", {"-per"}},
    {"java/ber-containing-per.asn", "demo.cp", "demo/cp/bercontainingper", "ContainingPerRoundTrip", {"-per", "-debug", "2"}},
    // ENUMERATED values outside the int range.
    {"java/ber-wide-enums.asn", "demo.we", "demo/we/berwideenums", "WideEnumRoundTrip"},
    // Components whose decoding is deferred: their types' encodings kept and written as open types.
    {"java/ber-deferred.asn", "demo.df", "demo/df/berdeferred", "DeferredRoundTrip"},
    {"java/ber-deferred.asn", "demo.df", "demo/df/berdeferred", "DeferredRoundTrip", {"-debug", "2"}},
    {"java/ber-deferred.asn", "demo.df", "demo/df/berdeferred", "DeferredRoundTrip", {"-limitmethodsize", "100"}},
    // Open types that hold a decoded value and no encoding, under the automatic option.
    {"java/per-auto-open.asn", "demo.ao", "demo/ao/perautoopen", "BerAutoOpenTest"},
    {"java/per-auto-open.asn", "demo.ao", "demo/ao/perautoopen", "BerAutoOpenTest", {"-debug", "2"}},
    // A DER SET whose one root component is an untagged open type, with relayed extensions.
    {"java/ber-set-open.asn", "demo.so", "demo/so/bersetopen", "SetOpenRoundTrip", {"-relaySafe"}},
};

TEST_F(BerRoundTripRun, TheGeneratedMethodsGiveTheOctetsOfX690AndReadThemBack) {
    for (const round_trip_case& c : ROUND_TRIPS) {
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        std::vector<std::string> words = {"-toed", "-ber", "-der", "-output", c.package, "-path", "."};
        words.insert(words.end(), c.options.begin(), c.options.end());
        words.push_back(std::string(TESTDATA_DIR) + "/" + c.fixture);
        jalvern_result run = run_jalvern(words);
        ASSERT_EQ(run.status, 0) << c.fixture << "\n" << run.messages;
        ASSERT_TRUE(std::filesystem::exists(c.directory)) << c.fixture << "\n" << run.messages;
        {
            std::ofstream sources("sources.txt");
            for (const std::string& file : files_below("demo"))
                if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                    sources << "demo/" << file << "\n";
            sources << JAVA_TESTS_DIR << "/" << c.program << ".java\n";
            // The checks the round-trip programs share (unused by the others, harmless).
            sources << JAVA_TESTS_DIR << "/BerChecks.java\n";
        }
        std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                            " @sources.txt > javac.log 2>&1";
        ASSERT_EQ(std::system(javac.c_str()), 0) << c.fixture << "\n" << temp_directory::read_file("javac.log");
        // Under -limitmethodsize the tree must hold split-off coder methods, or the run
        // would show nothing about them.
        if (c.options.size() == 2 && c.options[0] == "-limitmethodsize" && std::string(c.program) == "BigRoundTrip") {
            std::string big = temp_directory::read_file(std::string(c.directory) + "/Big.java");
            for (const char* split : {"private int encodeValue1(BerCoder coder, EncoderOutput sink, Big temp0, int len0)",
                                      "private Big decodeValue1(BerCoder coder, DecoderInput source, int end_pos0, "
                                      "int tag, int total_len0)"})
                EXPECT_NE(big.find(split), std::string::npos) << split;
            std::string many = temp_directory::read_file(std::string(c.directory) + "/Many.java");
            EXPECT_NE(many.find("private Many decodeValue1(BerCoder coder, DecoderInput source, int tag)"), std::string::npos);
            EXPECT_NE(many.find("private int encodeValue1(DerCoder coder, EncoderOutput sink, int len0)"), std::string::npos);
            std::string mixed = temp_directory::read_file(std::string(c.directory) + "/BigMixed.java");
            EXPECT_NE(mixed.find("private int encodeValue1(DerCoder coder, EncoderOutput sink, BigMixed temp0, int st0, "
                                 "int len0)"),
                      std::string::npos);
            std::string set = temp_directory::read_file(std::string(c.directory) + "/BigSet.java");
            EXPECT_NE(set.find("private BigSet decodeValue1(BerCoder coder, DecoderInput source, int tag)"), std::string::npos);
        }
        std::string java =
            std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes " + c.program + " > java.log 2>&1";
        int status = std::system(java.c_str());
        std::string log = temp_directory::read_file("java.log");
        EXPECT_EQ(status, 0) << c.fixture << (c.options.empty() ? "" : " " + c.options[0]) << "\n" << log;
        EXPECT_NE(log.find(std::string(c.program) + ": passed"), std::string::npos) << log;
    }
}

// The BER and DER trees of every corpus module compile, written plainly, split under
// -limitmethodsize 100 (also without detailed messages) and traced under -debug 2: one javac
// run over them all. A module that jalvern refuses, or whose tree reaches a writer still
// missing, is named and left out.
TEST_F(BerRoundTripRun, TheCorpusTreesCompileUnderEveryVariant) {
    std::vector<std::string> modules;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CORPUS_DIR) + "/asn1", error))
        if (entry.path().extension() == ".asn") modules.push_back(entry.path().string());
    if (modules.empty()) GTEST_SKIP() << "no corpus at " << CORPUS_DIR;
    std::sort(modules.begin(), modules.end());
    const std::vector<std::vector<std::string>> variants = {
        {}, {"-limitmethodsize", "100"}, {"-nodebug", "-limitmethodsize", "100"}, {"-debug", "2"}};
    std::ofstream sources("sources.txt");
    int written = 0;
    std::string left_out;
    for (size_t v = 0; v < variants.size(); ++v)
        for (size_t i = 0; i < modules.size(); ++i) {
            std::string package = "corpus.v" + std::to_string(v) + "m" + std::to_string(i);
            std::vector<std::string> words = {"-toed", "-ber", "-der", "-output", package, "-path", "."};
            words.insert(words.end(), variants[v].begin(), variants[v].end());
            words.push_back(modules[i]);
            jalvern_result run = run_jalvern(words);
            std::string directory = "corpus/v" + std::to_string(v) + "m" + std::to_string(i);
            if (run.status != 0) {
                if (v == 0) left_out += "  " + std::filesystem::path(modules[i]).filename().string() + "\n";
                std::filesystem::remove_all(directory);
                continue;
            }
            ++written;
            for (const std::string& file : files_below(directory))
                if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                    sources << directory << "/" << file << "\n";
        }
    sources.close();
    ASSERT_GT(written, 0) << "no corpus tree was written";
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    EXPECT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::printf("corpus trees compiled: %d; modules left out:\n%s", written, left_out.c_str());
}

// The test program that -test writes beside a tree with value references encodes each value
// with each coder, reads it back and compares; it runs under java and exits 0. The octet
// counts are X.690's: rec is 61 12 with 02 01 05, 80 01 78, 16 02 68 69 and 30 06 02 01 01
// 16 01 7A (20 octets), num is 02 01 07.
TEST_F(BerRoundTripRun, TheTestProgramOfAFixtureWithValuesRunsClean) {
    jalvern_result run = run_jalvern({"-toed", "-ber", "-der", "-test", "-output", "demo.bv", "-path", ".",
                                      java_fixture("ber-values.asn")});
    ASSERT_EQ(run.status, 0) << run.messages;
    ASSERT_TRUE(std::filesystem::exists("demo/bv/Test.java")) << run.messages;
    {
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("demo"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    }
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes demo.bv.Test > java.log 2>&1";
    int status = std::system(java.c_str());
    std::string log = temp_directory::read_file("java.log");
    EXPECT_EQ(status, 0) << log;
    for (const char* line : {"BerValues.rec [BER]: passed (20 octets)", "BerValues.rec [DER]: passed (20 octets)",
                             "BerValues.num [BER]: passed (3 octets)", "BerValues.num [DER]: passed (3 octets)",
                             "4 value/coder pairs, 0 failed, 0 skipped"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

} // namespace
