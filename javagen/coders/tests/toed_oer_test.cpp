// The OER coder methods: the text that jalvern writes for the integer, BOOLEAN and NULL
// PDUs of oer-numbers.asn, the string PDUs of oer-strings.asn, the SEQUENCE, SET, CHOICE
// and list PDUs of oer-structures.asn, the bit string, time, BigInteger and identifier PDUs
// of oer-more.asn, the open type and CONTAINING PDUs of oer-contents.asn, the fixed octet count of each INTEGER constraint, one set of
// methods for "-oer" and "-coer" together, and, with a real JVM, the generated methods
// encoding to the octets of X.696 under basic and canonical OER and decoding them back
// (tests/java/OerNumbersTest.java, OerStringsTest.java, OerStructuresTest.java,
// OerMoreTest.java, OerContentsTest.java, OerRemovedTest.java, OerTimesTest.java), and the
// TIME forms of oer-times.asn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "compiler/check/time_kind_sets.h"
#include "compiler/testing/temp_directory.h"
#include "javagen/coders/toed_context.h"
#include "javagen/driver/java_emit.h"
#include "javagen/coders/oer/toed_oer.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class OerCoders : public JalvernTest {
protected:
    // Writes the tree of a fixture (oer-numbers.asn unless named) under the options into
    // demo/oer.
    jalvern_result write_tree(const std::vector<std::string>& options, const char* fixture = "oer-numbers.asn") {
        std::vector<std::string> words = options;
        for (const char* word : {"-output", "demo.oer", "-path", "."})
            words.push_back(word);
        words.push_back(java_fixture(fixture));
        return run_jalvern(words);
    }
    static std::string class_text(const char* name, const char* module = "oernumbers") {
        return temp_directory::read_file(std::string("demo/oer/") + module + "/" + name + ".java");
    }
    // The class from its package line on (the head names the options and the time).
    static std::string class_body(const char* name) {
        std::string text = class_text(name);
        size_t start = text.find("\npackage ");
        return start == std::string::npos ? text : text.substr(start);
    }
    // The text of the method whose signature line holds `signature`, up to the end of the
    // method (the first line "    }" after it).
    static std::string method_text(const std::string& text, const std::string& signature) {
        size_t start = text.find(signature);
        if (start == std::string::npos) return "";
        size_t end = text.find("\n    }\n", start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end - start + 7);
    }
    static size_t count_of(const std::string& text, const std::string& piece) {
        size_t n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
            ++n;
        return n;
    }
};

// Each INTEGER constraint's fixed octet count: 1, 2, 4 or 8 octets for a root that is
// bounded at both ends, 0 (the length-prefixed form) for an open end, no constraint or an
// extensible one.
TEST_F(OerCoders, TheFixedOctetCountFollowsTheBoundsOfTheConstraint) {
    const std::map<std::string, int> expected = {
        {"Octet", 1}, {"Signed", 1}, {"Wide", 8}, {"Pair", 2},    {"Mid", 2},
        {"Quad", 4},  {"Eight", 8},  {"Any", 0},  {"Natural", 0}, {"Ext", 0},
    };
    std::map<std::string, int> sizes;
    jalvern_result result = run_jalvern_with_model(
        {"-toed", "-oer", "-output", "demo.oer", "-path", ".", java_fixture("oer-numbers.asn")},
        [&](codegen_model* model) {
            for (const auto& row : expected) {
                const gen_type* type = model_type_named(model, row.first.c_str());
                sizes[row.first] = type != nullptr ? toed_oer_integer_size(type) : -1;
            }
        });
    ASSERT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(sizes, expected);
}

// The PDU encoder and decoder text of each kind: the temporary, the range check and the
// call that the octet count selects.
TEST_F(OerCoders, ThePduMethodsOfTheNumericKinds) {
    jalvern_result result = write_tree({"-toed", "-oer"});
    ASSERT_EQ(result.status, 0) << result.messages;
    struct row {
        const char* type;
        std::vector<std::string> encoder; // pieces of the encoder, in order
        std::vector<std::string> absent;  // pieces the encoder does not hold
        std::string decoder;              // the decoding statement
    };
    const std::string range = "throw new EncoderException(com.vyr.util.ExceptionDescriptor._valueRange, null, temp0);";
    const row rows[] = {
        {"Octet",
         {"long temp0 = this.mValue;", "if ((temp0 & (-1L << 8)) != 0) {", range, "return coder.writeInt(sink, 1, temp0);"},
         {"~temp0"},
         "this.mValue = coder.decodeNonNegativeBinaryInteger(source, 1, false);"},
        {"Signed",
         {"long temp0 = this.mValue;", "if ((temp0 & (-1L << 7)) != 0 && (~temp0 & (-1L << 7)) != 0) {", range,
          "return coder.writeInt(sink, 1, temp0);"},
         {},
         "this.mValue = coder.decode2sComplementBinaryInteger(source, 1, false);"},
        {"Wide", {"return coder.writeInt(sink, 8, this.mValue);"}, {"temp0", "if ("},
         "this.mValue = coder.decode2sComplementBinaryInteger(source, 8, false);"},
        {"Pair", {"if ((temp0 & (-1L << 16)) != 0) {", "return coder.writeInt(sink, 2, temp0);"}, {},
         "this.mValue = coder.decodeNonNegativeBinaryInteger(source, 2, false);"},
        {"Mid", {"if ((temp0 & (-1L << 15)) != 0 && (~temp0 & (-1L << 15)) != 0) {", "return coder.writeInt(sink, 2, temp0);"},
         {}, "this.mValue = coder.decode2sComplementBinaryInteger(source, 2, false);"},
        {"Quad", {"if ((temp0 & (-1L << 32)) != 0) {", "return coder.writeInt(sink, 4, temp0);"}, {},
         "this.mValue = coder.decodeNonNegativeBinaryInteger(source, 4, false);"},
        {"Eight", {"long temp0 = this.mValue;", "return coder.writeInt(sink, 8, temp0);"}, {"if ("},
         "this.mValue = coder.decodeNonNegativeBinaryInteger(source, 8, false);"},
        {"Any", {"return coder.encodeUnrestrictedSignedInteger(this.mValue, sink);"}, {"temp0", "if ("},
         "this.mValue = coder.decodeUnrestrictedSignedInteger(source);"},
        {"Natural",
         {"long temp0 = this.mValue;", "if (temp0 < 0) {", range, "return coder.encodeUnrestrictedUnsignedInteger(temp0, sink);"},
         {}, "this.mValue = coder.decodeUnrestrictedUnsignedInteger(source);"},
        // An extensible constraint is encoded as no constraint: signed, length-prefixed.
        {"Ext", {"return coder.encodeUnrestrictedSignedInteger(this.mValue, sink);"}, {"writeInt", "temp0"},
         "this.mValue = coder.decodeUnrestrictedSignedInteger(source);"},
        {"Flag", {"return coder.encodeBoolean(this.mValue, sink);"}, {"nbits"},
         "this.mValue = coder.decodeBoolean(source);"},
        {"Nothing", {"try {", "return 0;", "} catch (Exception e) {"}, {"coder."}, "return this;"},
        // REAL by the width its constraint allows; the REAL object itself is passed.
        {"Binary32", {"return com.vyr.coders.oer.OerReal.encodeSingleReal(coder, this, sink);"}, {"temp0"},
         "com.vyr.coders.oer.OerReal.decodeSingleReal(coder, source, this);"},
        {"Binary64", {"return com.vyr.coders.oer.OerReal.encodeDoubleReal(coder, this, sink);"}, {"temp0"},
         "com.vyr.coders.oer.OerReal.decodeDoubleReal(coder, source, this);"},
        {"Plain", {"return com.vyr.coders.oer.OerReal.encodeBinaryReal(coder, this, sink);"}, {"getBase"},
         "com.vyr.coders.oer.OerReal.decodeReal(coder, source, this);"},
    };
    for (const row& r : rows) {
        std::string text = class_text(r.type);
        std::string encoder = method_text(text, "public int encode(OerCoder coder, OutputBitStream sink)");
        ASSERT_FALSE(encoder.empty()) << r.type << "\n" << text;
        size_t at = 0;
        for (const std::string& piece : r.encoder) {
            size_t found = encoder.find(piece, at);
            EXPECT_NE(found, std::string::npos) << r.type << ": " << piece << "\n" << encoder;
            if (found != std::string::npos) at = found + piece.size();
        }
        for (const std::string& piece : r.absent)
            EXPECT_EQ(encoder.find(piece), std::string::npos) << r.type << ": " << piece << "\n" << encoder;
        EXPECT_NE(encoder.find("ee.appendFieldContext(null, \"" + std::string(r.type) + "\");"), std::string::npos)
            << encoder;
        std::string decoder = method_text(text, "public AbstractData decode(OerCoder coder, InputBitStream source)");
        EXPECT_NE(decoder.find(r.decoder), std::string::npos) << r.type << "\n" << decoder;
        EXPECT_NE(decoder.find("throw de;"), std::string::npos) << r.type << "\n" << decoder;
        // A type used only as its PDU has no value methods of its own.
        EXPECT_EQ(text.find("encodeValue(OerCoder"), std::string::npos) << r.type;
        EXPECT_EQ(text.find("decodeValue(OerCoder"), std::string::npos) << r.type;
    }
}

// The strings: a SIZE constraint of one size that is not extensible fixes the size (a
// character string only when it is a known-multiplier one) and gets a check; any other
// passes -1 and checks nothing; a UTF8String goes as UTF-8 without size.
TEST_F(OerCoders, ThePduMethodsOfTheStringKinds) {
    jalvern_result result = write_tree({"-toed", "-oer"}, "oer-strings.asn");
    ASSERT_EQ(result.status, 0) << result.messages;
    struct row {
        const char* type;
        const char* check;   // the size check, or none
        const char* call;    // the encoder's return statement
        const char* decoder; // the decoding statement
    };
    const row rows[] = {
        {"Four", "if (temp0.length != 4) {", "return coder.encodeOctets(temp0, 4, sink);",
         "this.mValue = coder.decodeOctets(source, 4);"},
        {"FourExt", nullptr, "return coder.encodeOctets(temp0, -1, sink);", "this.mValue = coder.decodeOctets(source, -1);"},
        {"UpToFour", nullptr, "return coder.encodeOctets(temp0, -1, sink);", "this.mValue = coder.decodeOctets(source, -1);"},
        {"Empty", "if (temp0.length != 0) {", "return coder.encodeOctets(temp0, 0, sink);",
         "this.mValue = coder.decodeOctets(source, 0);"},
        {"Octets", nullptr, "return coder.encodeOctets(temp0, -1, sink);", "this.mValue = coder.decodeOctets(source, -1);"},
        {"Text", nullptr, "return coder.encodeUTF8Chars2(this.mValue, sink);", "this.mValue = coder.decodeUTF8Chars2(source);"},
        {"Code", "if (len0 != 3) {", "return coder.encodeChars(this.mValue, 3, sink);",
         "this.mValue = coder.decodeChars(source, 3);"},
        {"General", nullptr, "return coder.encodeChars(this.mValue, -1, sink);", "this.mValue = coder.decodeChars(source, -1);"},
        {"Digits", nullptr, "return coder.encodeChars(this.mValue, -1, sink);", "this.mValue = coder.decodeChars(source, -1);"},
        {"Wide", "if (len0 != 2) {", "return coder.encodeChars2(this.mValue, 2, sink);",
         "this.mValue = coder.decodeChars2(source, 2);"},
        {"Universal", nullptr, "return coder.encodeChars4(this.mValue, -1, sink);",
         "this.mValue = coder.decodeChars4Text(source, -1);"},
    };
    for (const row& r : rows) {
        std::string text = class_text(r.type, "oerstrings");
        std::string encoder = method_text(text, "public int encode(OerCoder coder, OutputBitStream sink)");
        ASSERT_FALSE(encoder.empty()) << r.type << "\n" << text;
        if (r.check != nullptr) {
            size_t check = encoder.find(r.check);
            EXPECT_NE(check, std::string::npos) << r.type << "\n" << encoder;
            EXPECT_NE(encoder.find("._sizeConstraint, null, \"length = \" + ", check), std::string::npos) << encoder;
            EXPECT_LT(check, encoder.find(r.call)) << r.type << ": the check comes first\n" << encoder;
        } else {
            EXPECT_EQ(encoder.find("_sizeConstraint"), std::string::npos) << r.type << "\n" << encoder;
        }
        EXPECT_NE(encoder.find(r.call), std::string::npos) << r.type << "\n" << encoder;
        std::string decoder = method_text(text, "public AbstractData decode(OerCoder coder, InputBitStream source)");
        EXPECT_NE(decoder.find(r.decoder), std::string::npos) << r.type << "\n" << decoder;
    }
    EXPECT_NE(method_text(class_text("Code", "oerstrings"), "public int encode(").find("int len0 = this.mValue.length();"),
              std::string::npos);
    EXPECT_NE(method_text(class_text("Four", "oerstrings"), "public int encode(").find("byte[] temp0 = this.mValue;"),
              std::string::npos);
}

// ENUMERATED: the number through encodeEnumerated; an extensible type refuses to encode
// its unknown enumerator unless relay-safe, and its decoder makes the unknown enumerator
// where a closed one throws "_not_enumerated".
TEST_F(OerCoders, TheEnumerationMethods) {
    const char* relay_throw =
        "throw new EncoderException(com.vyr.util.ExceptionDescriptor._relay_error, null, \"the extension was decoded by the \" "
        "+ encRules0 + \" but is relayed by the \" + coder.toString());";
    for (bool relay : {false, true}) {
        std::filesystem::remove_all("demo");
        std::vector<std::string> options = {"-toed", "-oer"};
        if (relay) options.push_back("-relaySafe");
        ASSERT_EQ(write_tree(options, "oer-enumerations.asn").status, 0);
        std::string closed = class_text("Color", "oerenumerations");
        std::string closed_encoder = method_text(closed, "public int encode(OerCoder coder, OutputBitStream sink)");
        EXPECT_NE(closed_encoder.find("return coder.encodeEnumerated(this.mValue, sink);"), std::string::npos) << closed_encoder;
        EXPECT_EQ(closed_encoder.find("isUnknownEnumerator"), std::string::npos) << closed_encoder;
        std::string closed_decoder = method_text(closed, "public AbstractData decode(OerCoder coder, InputBitStream source)");
        for (const char* piece : {"long idx0;", "Color temp0;", "idx0 = coder.decodeEnumerated(source);",
                                  "temp0 = Color.valueOf(idx0);", "if (temp0 == null)",
                                  "throw new DecoderException(ExceptionDescriptor._not_enumerated, null, \"value = \" + idx0);",
                                  "return temp0;"})
            EXPECT_NE(closed_decoder.find(piece), std::string::npos) << piece << "\n" << closed_decoder;

        std::string open = class_text("Open", "oerenumerations");
        std::string encoder = method_text(open, "public int encode(OerCoder coder, OutputBitStream sink)");
        std::string decoder = method_text(open, "public AbstractData decode(OerCoder coder, InputBitStream source)");
        EXPECT_NE(encoder.find("if (this.isUnknownEnumerator()) {"), std::string::npos) << encoder;
        EXPECT_NE(encoder.find("return coder.encodeEnumerated(this.mValue, sink);"), std::string::npos) << encoder;
        EXPECT_EQ(decoder.find("_not_enumerated"), std::string::npos) << decoder;
        if (relay) {
            for (const char* piece : {"String encRules0;", "encRules0 = this.getRelayID();",
                                      "if (encRules0 != OerCoder.OER_CODER)", relay_throw})
                EXPECT_NE(encoder.find(piece), std::string::npos) << piece << "\n" << encoder;
            EXPECT_NE(decoder.find("temp0 = Open.unknownEnumerator(idx0, coder.toString());"), std::string::npos) << decoder;
        } else {
            EXPECT_NE(encoder.find("throw new EncoderException(com.vyr.util.ExceptionDescriptor._relay_error, null, "
                                   "\"relay-safe encoding has not been enabled\");"),
                      std::string::npos)
                << encoder;
            EXPECT_NE(decoder.find("temp0 = Open.unknownEnumerator();"), std::string::npos) << decoder;
        }
    }
}

// One set of methods serves both variants: with "-oer" and "-coer" together each method
// is written once, and "-coer" alone writes the same text as "-oer".
TEST_F(OerCoders, BasicAndCanonicalOerShareOneSetOfMethods) {
    ASSERT_EQ(write_tree({"-toed", "-oer"}).status, 0);
    std::string basic = class_body("Mid");
    std::filesystem::remove_all("demo");
    ASSERT_EQ(write_tree({"-toed", "-coer"}).status, 0);
    EXPECT_EQ(class_body("Mid"), basic);
    std::filesystem::remove_all("demo");
    ASSERT_EQ(write_tree({"-toed", "-oer", "-coer"}).status, 0);
    std::string both = class_text("Mid");
    EXPECT_EQ(count_of(both, "public int encode(OerCoder coder, OutputBitStream sink)"), 1u) << both;
    EXPECT_EQ(count_of(both, "public AbstractData decode(OerCoder coder, InputBitStream source)"), 1u) << both;
}

// The structured kinds, as a table over oer-structures.asn: each type's value encoder and
// decoder (which its PDU methods call) hold these pieces in this order, and not the absent
// ones.
TEST_F(OerCoders, TheMethodsOfTheStructuredKinds) {
    ASSERT_EQ(write_tree({"-toed", "-oer"}, "oer-structures.asn").status, 0);
    struct row {
        const char* type;
        const char* method;               // the signature of the method looked at
        std::vector<std::string> pieces;  // in order
        std::vector<std::string> absent;
    };
    const char* value_encoder = "public int encodeValue(OerCoder coder, OutputBitStream sink)";
    const char* value_decoder = "decodeValue(OerCoder coder, InputBitStream source)";
    const row rows[] = {
        // No OPTIONAL component and no extension marker: no preamble, no padding.
        {"Plain", value_encoder, {"// Encode field 'a'", "UNSIGNED item1 = this.a;", "nbits += (coder.writeInt(sink, 1, temp1));",
                                "// Encode field 'b'", "nbits += coder.encodeBoolean(item1.booleanValue(), sink);", "return nbits;"},
         {"writeBit", "writePaddingBits"}},
        {"Plain", value_decoder, {"if (this.a == null)", "this.a = new UNSIGNED();",
                                "this.a.setValue(coder.decodeNonNegativeBinaryInteger(source, 1, false));",
                                "de.appendFieldContext(\"a\", \"INTEGER\");"},
         {"readBit", "skipPaddingBits"}},
        // Two presence bits, the second with the DEFAULT test, counted with the padding at once.
        {"Opt", value_encoder, {"sink.writeBit(this.a != null);", "sink.writeBit(this.b != null && !this.b.equalTo(this.b__default));",
                              "sink.writeBit(this.c != null);", "nbits += 3 + sink.writePaddingBits();",
                              "if (this.a != null)", "if (this.b != null && !this.b.equalTo(this.b__default))"},
         {"_has_extensions"}},
        // An OCTET STRING component is assigned as a new object; an INTEGER is made first.
        {"Opt", value_decoder, {"boolean has_a0 = source.readBit();", "boolean has_c0 = source.readBit();", "source.skipPaddingBits();",
                              "if (has_a0)", "this.a = new UNSIGNED();", "else", "this.a = null;",
                              "this.c = new OctetString(coder.decodeOctets(source, -1));"},
         {"this.c = new OctetString();"}},
        // An extensible type without additions: the extension bit alone.
        {"Older", value_encoder, {"sink.writeBit(false);", "nbits += 1 + sink.writePaddingBits();"}, {"encodeLength", "_has_extensions"}},
        {"Older", value_decoder, {"boolean _has_extensions0 = source.readBit();", "source.skipPaddingBits();",
                                "len0 = ((len0 - 1) << 3) - source.read();", "int unknown_exts0 = 0;", "if (len0 > 0)",
                                "coder.skip(source);", "de.appendExtensionContext(null, idx0);"},
         {}},
        // Three extension positions (two additions and a group): a bitmap of one octet and
        // five unused bits; the group as one open type.
        {"Ext", value_encoder, {"boolean _has_extgroup0_0 = this.d != null ||", "_has_extensions0 = this.b != null ||",
                                "sink.writeBit(_has_extensions0);", "if (_has_extensions0) {", "nbits += coder.encodeLength(2, sink);",
                                "sink.write(5); nbits += 8;", "sink.writeBit(_has_extgroup0_0);", "nbits += 3;",
                                "sink = coder.createNestedStream(bitstream0);", "// Encode extension 'b'",
                                "nbits += coder.completeWrappedEncoding(sink);", "if (_has_extgroup0_0)", "sink.writeBit(this.e != null);",
                                "ee.appendFieldContext(\"extension group #1\", \"Ext\");", "sink.close();", "sink = bitstream0;"},
         {}},
        {"Ext", value_decoder, {"boolean has_b0 = len0 > 0 ? source.readBit() : false;",
                                "boolean _has_extgroup0_0 = len0 > 2 ? source.readBit() : false;", "if (len0 > 3)",
                                "source = coder.createNestedStream(bitstream0);", "boolean has_e0 = source.readBit();",
                                "coder.completeWrappedEncoding(source);", "source = bitstream0;", "} else {", "this.b = null;",
                                "this.e = null;"},
         {}},
        // Eight additions fill the bitmap's octet.
        {"Eight", value_encoder, {"nbits += 2 + sink.writePaddingBits();", "nbits += coder.encodeLength(2, sink);", "sink.write(0); nbits += 8;",
                                "nbits += 8;"},
         {}},
        // CHOICE: the tag word of each alternative; the decoder's case labels.
        {"Pick", value_encoder, {"int idx0 = this.mChosenFlag;", "if (idx0 < 1 || idx0 > 2)", "_bad_choice, null, idx0);", "case a_chosen:",
                               "UNSIGNED item1 = (UNSIGNED)this.mChosenValue;", "nbits += coder.encodeTag((short)0x8000, sink);",
                               "case b_chosen:", "nbits += coder.encodeTag((short)0x8001, sink);"},
         {"createNestedStream"}},
        {"Pick", value_decoder, {"short tag0 = coder.decodeTag(source);", "case (short)0x8000:", "this.mChosenValue = item1;",
                               "this.mChosenFlag = a_chosen;", "case (short)0x8001:", "default:",
                               "throw new DecoderException(com.vyr.util.ExceptionDescriptor._unknown_field, null, tag0);"},
         {"unreadTag"}},
        {"Marks", value_encoder, {"encodeTag((short)0x4005, sink)", "encodeTag((short)0xc046, sink)", "encodeTag((short)0x0003, sink)"}, {}},
        // An extension alternative goes as an open type after its tag, written on the outer stream.
        {"Grown", value_encoder, {"boolean extroot0 = true;", "if (idx0 < 1)", "else if (idx0 > 3) {",
                                  "\"relay-safe encoding has not been enabled\"", "extroot0 = idx0 <= 1;", "if (extroot0) {",
                                  "} else {", "sink = coder.createNestedStream(bitstream0);", "// Encode extension 'b'",
                                  "nbits += coder.encodeTag((short)0x8001, bitstream0);", "nbits += coder.completeWrappedEncoding(sink);",
                                  "Item item1 = (Item)this.mChosenValue;", "nbits += (item1.encodeValue(coder, sink));"},
         {}},
        {"Grown", value_decoder, {"InputBitStream bitstream0 = null;", "case (short)0x8001:", "// Decode extension 'b'",
                                  "bitstream0 = source;", "source = coder.createNestedStream(bitstream0);", "coder.completeWrappedEncoding(source);",
                                  "} finally {", "source.close();", "source = bitstream0;", "item1.decodeValue(coder, source);", "default:",
                                  "coder.skip(source);", "this.mChosenFlag = (tag0 & 0xFFFF) + 3;"},
         {"_unknown_field"}},
        {"Young", value_decoder, {"this.mChosenFlag = (tag0 & 0xFFFF) + 1;", "de.appendElementContext(\"unknownExtension\", \"unknown\", 0);"}, {}},
        // An untagged CHOICE alternative: its alternatives' tags select it and it reads the tag again.
        {"Outer", "public Outer decodeValue(OerCoder coder, InputBitStream source)", {"case (short)0x8000:", "case (short)0x8001:", "coder.unreadTag(tag0);", "case (short)0x8005:"}, {}},
        // Lists: the quantity, then the elements; only a SET OF asks the coder for canonical order.
        {"Numbers", value_encoder, {"int total_len0 = this.elements.size();", "int idx0 = 0;",
                                  "nbits += coder.encodeUnrestrictedUnsignedInteger(total_len0, sink);", "while (total_len0 > 0) {",
                                  "UNSIGNED item1 = this.elements.get(idx0);", "ee.appendElementContext(null, \"INTEGER\", idx0);",
                                  "--total_len0; ++idx0;"},
         {"isCanonical"}},
        {"Bag", value_encoder, {"OutputBitStream bitstream0 = sink;", "if (coder.isCanonical()) {",
                              "sink = new com.vyr.coders.oer.SetOfEncodings(sink, total_len0);", "while (total_len0 > 0) {",
                              "((com.vyr.coders.oer.SetOfEncodings)sink).markElement();", "--total_len0; ++idx0;",
                              "((com.vyr.coders.oer.SetOfEncodings)sink).flushEncodings();", "sink = bitstream0;"},
         {}},
        // A SEQUENCE element is added before it is filled in; an INTEGER after; an OCTET STRING
        // is assigned as a new object.
        {"Records", value_decoder, {"total_len0 = coder.decodeQuantity(source);", "if (this.elements != null)", "this.elements.clear();",
                                  "this.elements = new java.util.ArrayList<Item>();", "Item item1 = new Item();",
                                  "this.elements.add(item1);", "item1.decodeValue(coder, source);"},
         {}},
        {"Numbers", value_decoder, {"UNSIGNED item1 = new UNSIGNED();", "item1.setValue(", "this.elements.add(item1);"}, {}},
        {"Blobs", value_decoder, {"OctetString item1;", "item1 = new OctetString(coder.decodeOctets(source, -1));", "this.elements.add(item1);"},
         {"new OctetString()"}},
    };
    for (const row& r : rows) {
        std::string text = class_text(r.type, "oerstructures");
        std::string method = method_text(text, r.method);
        ASSERT_FALSE(method.empty()) << r.type << " " << r.method << "\n" << text;
        size_t at = 0;
        for (const std::string& piece : r.pieces) {
            size_t found = method.find(piece, at);
            EXPECT_NE(found, std::string::npos) << r.type << ": " << piece << "\n" << method;
            if (found != std::string::npos) at = found + piece.size();
        }
        for (const std::string& piece : r.absent)
            EXPECT_EQ(method.find(piece), std::string::npos) << r.type << ": " << piece << "\n" << method;
    }
}

// Relay-safe SET, SEQUENCE and CHOICE ("-relaySafe", oer-relay.asn): the unknown
// extensions set the extension bit, count in the bitmap's length and unused bits, follow
// the known positions in the bitmap and go out after the known additions; another coder's
// extensions are refused; the decoder keeps every unknown position and its octets; an
// unknown alternative goes out as its tag word and octets.
TEST_F(OerCoders, TheRelaySafeStructures) {
    ASSERT_EQ(write_tree({"-toed", "-oer", "-relaySafe"}, "oer-relay.asn").status, 0);
    struct row {
        const char* type;
        const char* method;
        std::vector<std::string> pieces; // in order
        std::vector<std::string> absent;
    };
    const char* value_encoder = "public int encodeValue(OerCoder coder, OutputBitStream sink)";
    const char* value_decoder = "decodeValue(OerCoder coder, InputBitStream source)";
    const std::string sequence_refusal =
        "throw new EncoderException(com.vyr.util.ExceptionDescriptor._relay_error, null, \"extensions were decoded by the \" + "
        "encRules0 + \" but are relayed by the \" + coder.toString());";
    const std::string choice_refusal =
        "throw new EncoderException(com.vyr.util.ExceptionDescriptor._relay_error, null, \"the extension was decoded by the \" + "
        "encRules0 + \" but is relayed by the \" + coder.toString());";
    const row rows[] = {
        {"Old", value_encoder, {"String encRules0;", "int len0 = this.numberOfUnknownExtensions();", "_has_extensions0 = this.b != null;",
                              "for (int idx0=0; idx0 < len0; idx0++)", "if (this.getUnknownExtension(idx0) != null) {",
                              "_has_extensions0 = true;", "encRules0 = this.getRelayID();", "if (encRules0 != coder.toString())",
                              sequence_refusal, "break;", "sink.writeBit(_has_extensions0);",
                              "nbits += coder.encodeLength(((1 + len0 + 7) >> 3) + 1, sink);",
                              "sink.write(((8 - 1 - len0) & 7)); nbits += 8;", "sink.writeBit(this.b != null);", "++nbits;",
                              "sink.writeBit(this.getUnknownExtension(idx0) != null);", "nbits += len0;",
                              "nbits += sink.writePaddingBits();", "// Encode extension 'b'", "sink = bitstream0;",
                              "byte[] temp0 = this.getUnknownExtension(idx0);", "if (temp0 != null)",
                              "nbits += coder.encodeOctets(temp0, -1, sink);", "return nbits;"},
         {"encodeLength(2, sink)"}},
        {"Old", value_decoder, {"this.removeAllUnknownExtensions();", "if (_has_extensions0) {", "if (len0 > 1)",
                              "this.addUnknownExtension(source.readBit() ? OerCoder.unknownExtensionPlaceholder : null);",
                              "++unknown_exts0;", "source.skipPaddingBits();", "// Decode extension 'b'", "source = bitstream0;",
                              "if (unknown_exts0 > 0)", "this.setRelayID(coder.toString());",
                              "for (int idx0 = 0; idx0 < unknown_exts0; idx0++)", "if (this.getUnknownExtension(idx0) != null)",
                              "this.setUnknownExtension(idx0, coder.decodeOctets(source, -1));",
                              "de.appendExtensionContext(null, idx0);"},
         {"coder.skip(source);"}},
        // Without known additions the extension part is there for the relayed ones alone.
        {"Bare", value_encoder, {"boolean _has_extensions0 = false;", "int len0 = this.numberOfUnknownExtensions();",
                               "if (this.getUnknownExtension(idx0) != null) {", "sink.writeBit(_has_extensions0);",
                               "if (_has_extensions0) {", "nbits += coder.encodeLength(((0 + len0 + 7) >> 3) + 1, sink);",
                               "sink.write(((8 - 0 - len0) & 7)); nbits += 8;", "nbits += coder.encodeOctets(temp0, -1, sink);"},
         {"sink.writeBit(false);"}},
        {"OldSet", value_encoder, {"int len0 = this.numberOfUnknownExtensions();", "sink.writeBit(_has_extensions0);",
                                 "nbits += coder.encodeOctets(temp0, -1, sink);"},
         {}},
        {"OldSet", value_decoder, {"this.removeAllUnknownExtensions();",
                                 "this.addUnknownExtension(source.readBit() ? OerCoder.unknownExtensionPlaceholder : null);",
                                 "this.setUnknownExtension(idx0, coder.decodeOctets(source, -1));"},
         {}},
        // CHOICE: the unknown alternative's flag less the count of the known alternatives is
        // its tag word.
        {"OldPick", value_encoder, {"boolean extroot0 = true;", "String encRules0;", "if (idx0 < 1)", "else if (idx0 > 2) {",
                                  "encRules0 = this.getRelayID();", "if (encRules0 != coder.toString())", choice_refusal,
                                  "extroot0 = idx0 <= 1;", "if (extroot0) {", "case x_chosen:", "} else {", "if (idx0 > 2) {",
                                  "nbits += coder.encodeTag(idx0 - 2, sink);",
                                  "nbits += coder.encodeOctets(this.getUnknownExtension(), -1, sink);",
                                  "ee.appendElementContext(\"unknownExtension\", \"unknown\", 0);", "} else {",
                                  "sink = coder.createNestedStream(bitstream0);", "case y_chosen:", "sink = bitstream0;"},
         {"relay-safe encoding has not been enabled"}},
        {"OldPick", value_decoder, {"default:", "this.addUnknownExtension(coder.decodeOctets(source, -1), coder.toString());",
                                  "this.mChosenFlag = (tag0 & 0xFFFF) + 2;"},
         {"coder.skip(source);"}},
        // An extensible CHOICE without extension alternatives: the root switch, else the relay.
        {"BarePick", value_encoder, {"boolean extroot0 = true;", "extroot0 = idx0 <= 1;", "if (extroot0) {", "case x_chosen:",
                                   "} else {", "nbits += coder.encodeTag(idx0 - 1, sink);",
                                   "nbits += coder.encodeOctets(this.getUnknownExtension(), -1, sink);"},
         {"createNestedStream"}},
    };
    for (const row& r : rows) {
        std::string text = class_text(r.type, "oerrelay");
        std::string method = method_text(text, r.method);
        ASSERT_FALSE(method.empty()) << r.type << " " << r.method << "\n" << text;
        size_t at = 0;
        for (const std::string& piece : r.pieces) {
            size_t found = method.find(piece, at);
            EXPECT_NE(found, std::string::npos) << r.type << ": " << piece << "\n" << method;
            if (found != std::string::npos) at = found + piece.size();
        }
        for (const std::string& piece : r.absent)
            EXPECT_EQ(method.find(piece), std::string::npos) << r.type << ": " << piece << "\n" << method;
    }
    // Without extension alternatives the relay is the whole else branch: one test of the flag.
    std::string bare = method_text(class_text("BarePick", "oerrelay"), value_encoder);
    EXPECT_EQ(count_of(bare, "if (idx0 > 1) {"), 1u) << bare;
}

// -limitmethodsize 100 over oer-split.asn: the SEQUENCE encoder goes on in split-off
// methods that take nbits, the nested stream, the extension bit and the group variable; the
// decoder reads its twelve presence bits into one array (the removed one through
// checkRemoved) and passes it on; the CHOICE encoder's switches move into split-off methods
// after the body, the decoder's cases continue from its default branch.
TEST_F(OerCoders, SplitValueMethods) {
    ASSERT_EQ(write_tree({"-toed", "-oer", "-limitmethodsize", "100"}, "oer-split.asn").status, 0);
    const std::string wide = class_text("Wide", "oersplit");
    const std::string many = class_text("Many", "oersplit");
    struct row {
        const std::string* text;
        std::vector<std::string> pieces; // in order
    };
    const row rows[] = {
        {&wide, {"public int encodeValue(OerCoder coder, OutputBitStream sink)",
                 "return encodeValue1(coder, sink, nbits, bitstream0, _has_extensions0, _has_extgroup0_0);",
                 "private int encodeValue1(OerCoder coder, OutputBitStream sink, int nbits, OutputBitStream bitstream0, "
                 "boolean _has_extensions0, boolean _has_extgroup0_0)",
                 "throws IOException, EncoderException", "if (_has_extgroup0_0)", "return nbits;",
                 "public Wide decodeValue(OerCoder coder, InputBitStream source)", "boolean[] optField = {",
                 "source.readBit(), /* r6 */", "checkRemoved(source.readBit(), \"r7\") ||", "source.readBit(), /* r8 */",
                 "source.readBit()}; /* r13 */", "if (optField[0])",
                 "return decodeValue1(coder, source, optField, _has_extensions0, len0, bitstream0);",
                 "private Wide decodeValue1(OerCoder coder, InputBitStream source, boolean[] optField, boolean _has_extensions0, "
                 "int len0, InputBitStream bitstream0)",
                 "throws IOException, DecoderException", "if (optField[11])", "return this;",
                 "public AbstractData decode(OerCoder coder, InputBitStream source)",
                 "public static boolean checkRemoved(boolean removePresent, String name)"}},
        {&many, {"public int encodeValue(OerCoder coder, OutputBitStream sink)", "nbits = encodeValue1(coder, sink, nbits, idx0);",
                 "nbits = encodeValue2(coder, sink, nbits, idx0, extroot0, bitstream0);", "return nbits;",
                 "private int encodeValue1(OerCoder coder, OutputBitStream sink, int nbits, int idx0)", "switch (idx0) {",
                 "case c1_chosen:", "default:", "nbits = encodeValue3(coder, sink, nbits, idx0);",
                 "private int encodeValue3(OerCoder coder, OutputBitStream sink, int nbits, int idx0)", "case c8_chosen:",
                 "private int encodeValue2(OerCoder coder, OutputBitStream sink, int nbits, int idx0, boolean extroot0, "
                 "OutputBitStream bitstream0)",
                 "case x1_chosen:", "nbits += coder.encodeTag((short)0x8008, bitstream0);",
                 "public Many decodeValue(OerCoder coder, InputBitStream source)", "default:",
                 "return decodeValue1(coder, source, tag0, bitstream0);",
                 "private Many decodeValue1(OerCoder coder, InputBitStream source, short tag0, InputBitStream bitstream0)",
                 "switch (tag0) {", "this.mChosenFlag = (tag0 & 0xFFFF) + 16;"}},
    };
    for (const row& r : rows) {
        size_t at = 0;
        for (const std::string& piece : r.pieces) {
            size_t found = r.text->find(piece, at);
            EXPECT_NE(found, std::string::npos) << piece << "\n" << *r.text;
            if (found != std::string::npos) at = found + piece.size();
        }
    }
    // Long splits between its extension additions: the first split-off method takes the
    // nested stream, which the method left closes when it returns; Huge splits between its
    // presence bits, the split-off methods counting them and reading them into the array.
    const std::string longer = class_text("Long", "oersplit");
    const std::string huge = class_text("Huge", "oersplit");
    const row more[] = {
        {&longer, {"public int encodeValue(OerCoder coder, OutputBitStream sink)", "sink = coder.createNestedStream(bitstream0);",
                   "// Encode extension 'x1'", "nbits = encodeValue1(coder, sink, nbits, bitstream0, _has_extensions0, _has_extgroup0_0);",
                   "} finally {", "sink.close();", "sink = bitstream0;", "return nbits;",
                   "private int encodeValue1(OerCoder coder, OutputBitStream sink, int nbits, OutputBitStream bitstream0, "
                   "boolean _has_extensions0, boolean _has_extgroup0_0)",
                   "// Encode extension 'x10'", "return nbits;",
                   "public demo.oer.oersplit.Long decodeValue(OerCoder coder, InputBitStream source)",
                   "source = coder.createNestedStream(bitstream0);", "// Decode extension 'x1'",
                   "decodeValue1(coder, source, _has_extensions0, len0, bitstream0, has_x10, has_x20, has_x30, _has_extgroup0_0, "
                   "has_x40, has_x50, has_x60, has_x70, has_x80, has_x90, has_x100);",
                   "source.close();", "source = bitstream0;", "coder.skip(source);", "} else {", "this.x10 = null;", "return this;",
                   "private demo.oer.oersplit.Long decodeValue1(OerCoder coder, InputBitStream source, boolean _has_extensions0, "
                   "int len0, InputBitStream bitstream0, boolean has_x10",
                   "// Decode extension 'x10'", "return this;"}},
        {&huge, {"public int encodeValue(OerCoder coder, OutputBitStream sink)", "sink.writeBit(this.h1 != null);",
                 "return encodeValue1(coder, sink, nbits);", "private int encodeValue1(OerCoder coder, OutputBitStream sink, int nbits)",
                 "sink.writeBit(this.h120 != null);", "nbits += 120 + sink.writePaddingBits();",
                 "public Huge decodeValue(OerCoder coder, InputBitStream source)", "boolean[] optField = new boolean[120];",
                 "optField[0] = source.readBit(); /* h1 */", "return decodeValue1(coder, source, optField);",
                 "private Huge decodeValue1(OerCoder coder, InputBitStream source, boolean[] optField)",
                 "optField[119] = source.readBit(); /* h120 */", "source.skipPaddingBits();"}},
    };
    for (const row& r : more) {
        size_t at = 0;
        for (const std::string& piece : r.pieces) {
            size_t found = r.text->find(piece, at);
            EXPECT_NE(found, std::string::npos) << piece << "\n" << *r.text;
            if (found != std::string::npos) at = found + piece.size();
        }
    }
    // The nested stream is closed once, in the method that opened it.
    EXPECT_EQ(count_of(longer, "sink.close();"), 1u) << longer;
    EXPECT_EQ(count_of(longer, "source.close();"), 1u) << longer;
    EXPECT_EQ(count_of(wide, "public static boolean checkRemoved("), 1u) << wide;
    // Without the limit nothing is split and the removed bit is tested where it is read.
    std::filesystem::remove_all("demo");
    ASSERT_EQ(write_tree({"-toed", "-oer"}, "oer-split.asn").status, 0);
    const std::string whole = class_text("Wide", "oersplit");
    for (const char* piece : {"encodeValue1", "decodeValue1", "optField", "checkRemoved"})
        EXPECT_EQ(whole.find(piece), std::string::npos) << piece << "\n" << whole;
    for (const char* type : {"Long", "Huge"})
        EXPECT_EQ(class_text(type, "oersplit").find("Value1("), std::string::npos) << type;
    // With a real JVM, split and relaying unknown extensions: OerSplitTest's octets again.
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    std::filesystem::remove_all("demo");
    std::filesystem::remove_all("classes");
    ASSERT_EQ(write_tree({"-toed", "-coer", "-relaySafe", "-limitmethodsize", "100"}, "oer-split.asn").status, 0);
    EXPECT_NE(class_text("Long", "oersplit").find("private int encodeValue1("), std::string::npos);
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo/oer/oersplit"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/oer/oersplit/" << file << "\n";
    for (const char* program : {"OerRows", "OerSplitTest"})
        sources << JAVA_TESTS_DIR << "/" << program << ".java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes OerSplitTest > java.log 2>&1";
    int status = std::system(java.c_str());
    std::string log = temp_directory::read_file("java.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("OerSplitTest: passed"), std::string::npos) << log;
}

// The PER and OER decoders of one class both test a removed component's bit through
// checkRemoved: the class holds the method once, after its last decoder method.
TEST_F(OerCoders, CheckRemovedOncePerClass) {
    std::string module = "--<ASN1.Remove M.Gapped.f3>--\n--<ASN1.Remove M.Gapped.f13>--\n"
                         "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nGapped ::= SEQUENCE {\n";
    for (int i = 1; i <= 13; ++i)
        module += "  f" + std::to_string(i) + " BOOLEAN OPTIONAL" + (i < 13 ? ",\n" : "\n");
    module += "}\nGappedPair ::= SEQUENCE { a Gapped, b Gapped }\nEND\n";
    temp_directory::write_file("gapped.asn", module);
    jalvern_result result =
        run_jalvern({"-toed", "-per", "-oer", "-limitmethodsize", "100", "-output", "demo.both", "-path", ".", "gapped.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string gapped = temp_directory::read_file("demo/both/m/Gapped.java");
    ASSERT_FALSE(gapped.empty());
    // Gapped is used by GappedPair: its last decoder method is its OER value decoder.
    size_t per_decoder = gapped.find("decodeValue(PerCoder coder");
    size_t oer_value = gapped.find("decodeValue(OerCoder coder");
    ASSERT_NE(per_decoder, std::string::npos) << gapped;
    ASSERT_NE(oer_value, std::string::npos) << gapped;
    EXPECT_LT(per_decoder, oer_value) << gapped;
    size_t oer_decoder = gapped.find("return this;\n    }\n", oer_value);
    ASSERT_NE(oer_decoder, std::string::npos) << gapped;
    // Both decoders call it.
    EXPECT_NE(gapped.find("checkRemoved(source.readBit(), \"f3\")", per_decoder), std::string::npos) << gapped;
    EXPECT_NE(gapped.find("checkRemoved(source.readBit(), \"f3\")", oer_value), std::string::npos) << gapped;
    EXPECT_EQ(count_of(gapped, "public static boolean checkRemoved(boolean removePresent, String name)"), 1u) << gapped;
    EXPECT_GT(gapped.find("public static boolean checkRemoved("), oer_decoder) << gapped;
}

// BIT STRING by its SIZE constraint (the checked literals, the six-argument call when the
// upper bound is known and the constraint not extensible, named bits through getLastBit or
// the bounds constant), UTCTime and GeneralizedTime, the BigInteger widths, the identifiers
// and EXTERNAL, as a table over oer-more.asn.
TEST_F(OerCoders, TheMethodsOfBitStringsTimesHugeIntegersAndIdentifiers) {
    ASSERT_EQ(write_tree({"-toed", "-oer"}, "oer-more.asn").status, 0);
    const std::string bits = "com.vyr.coders.oer.OerBitString.";
    const std::string size_throw = "throw new EncoderException(com.vyr.util.ExceptionDescriptor._sizeConstraint, null, \"length = \" + ";
    struct row {
        const char* type;
        std::vector<std::string> encoder; // pieces of the PDU encoder, in order
        std::vector<std::string> absent;
        std::string decoder;
    };
    const row rows[] = {
        {"Flags", {"int len0 = this.getSize();", "byte[] temp0 = this.mValue;", "return " + bits + "encode(coder, temp0, len0, len0, sink);"},
         {"if (", "total_len0"}, bits + "decode(coder, source, -1, this);"},
        {"Exact", {"if (len0 != 8)", size_throw + "len0);", "return " + bits + "encode(coder, temp0, len0, len0, 8, 8, sink);"}, {},
         bits + "decode(coder, source, 8, this);"},
        {"Ranged", {"if (len0 < 1 || len0 > 8)", size_throw + "len0);", "return " + bits + "encode(coder, temp0, len0, len0, 1, 8, sink);"},
         {}, bits + "decode(coder, source, -1, this);"},
        {"Opened", {"if (len0 < 0 || len0 > 8)", "return " + bits + "encode(coder, temp0, len0, len0, 0, 8, sink);"}, {},
         bits + "decode(coder, source, -1, this);"},
        {"Lots", {"return " + bits + "encode(coder, temp0, len0, len0, sink);"}, {"if ("}, bits + "decode(coder, source, -1, this);"},
        {"Grows", {"return " + bits + "encode(coder, temp0, len0, len0, sink);"}, {"if ("}, bits + "decode(coder, source, -1, this);"},
        {"Named", {"int total_len0;", "total_len0 = this.getLastBit();", "return " + bits + "encode(coder, temp0, len0, total_len0, sink);"},
         {"if ("}, bits + "decode(coder, source, -1, this);"},
        {"NamedSized", {"total_len0 = com.vyr.util.BitTool.computeMinimalLength(this, _cBounds_);", "if (total_len0 < 4 || total_len0 > 8)",
                        "return " + bits + "encode(coder, temp0, len0, total_len0, 4, 8, sink);"},
         {}, bits + "decode(coder, source, -1, this);"},
        {"Stamp", {"return com.vyr.coders.oer.OerUTCGenTime.encode(coder, this, sink);"}, {},
         "com.vyr.coders.oer.OerUTCGenTime.decodeUTCTime(coder, source, this);"},
        {"When", {"return com.vyr.coders.oer.OerUTCGenTime.encode(coder, this, sink);"}, {},
         "com.vyr.coders.oer.OerUTCGenTime.decodeGeneralizedTime(coder, source, this);"},
        // The BigInteger widths: an 8-octet value is checked too, unlike a long one.
        {"Huge", {"java.math.BigInteger temp0 = this.mValue;", "if (temp0.signum() == -1 || temp0.bitLength() > 64) {",
                  "_valueRange, null, temp0.toString());", "return coder.encodeNonNegativeBinaryInteger(temp0, 8, sink);"},
         {}, "this.mValue = coder.decodeNonNegativeHugeBinaryInteger(source, 8);"},
        {"SmallBig", {"java.math.BigInteger temp0 = this.mValue;", "if (temp0.bitLength() > 7) {",
                      "return coder.encode2sComplementBinaryInteger(temp0, 1, sink);"},
         {"signum"}, "this.mValue = coder.decode2sComplementHugeBinaryInteger(source, 1);"},
        {"Big", {"return coder.encodeUnconstrainedHugeWholeNumber(this.mValue, false, sink);"}, {"temp0", "if ("},
         "this.mValue = coder.decodeUnconstrainedHugeWholeNumber(source, false);"},
        {"BigNat", {"if (temp0.signum() == -1) {", "return coder.encodeUnconstrainedHugeWholeNumber(temp0, true, sink);"}, {},
         "this.mValue = coder.decodeUnconstrainedHugeWholeNumber(source, true);"},
        {"Oid", {"return coder.encodeOctets(this.byteArrayValue(), -1, sink);"}, {}, "this.setValue(temp0);"},
        {"Moment", {"return com.vyr.coders.oer.OerISO8601String.encode(coder, this, sink);"}, {},
         "com.vyr.coders.oer.OerISO8601String.decode(coder, source, this);"},
        {"Rel", {"return coder.encodeOctets(this.byteArrayValue(), -1, sink);"}, {}, "this.setValue(temp0);"},
    };
    for (const row& r : rows) {
        std::string text = class_text(r.type, "oermore");
        std::string encoder = method_text(text, "public int encode(OerCoder coder, OutputBitStream sink)");
        ASSERT_FALSE(encoder.empty()) << r.type << "\n" << text;
        size_t at = 0;
        for (const std::string& piece : r.encoder) {
            size_t found = encoder.find(piece, at);
            EXPECT_NE(found, std::string::npos) << r.type << ": " << piece << "\n" << encoder;
            if (found != std::string::npos) at = found + piece.size();
        }
        for (const std::string& piece : r.absent)
            EXPECT_EQ(encoder.find(piece), std::string::npos) << r.type << ": " << piece << "\n" << encoder;
        std::string decoder = method_text(text, "public AbstractData decode(OerCoder coder, InputBitStream source)");
        EXPECT_NE(decoder.find(r.decoder), std::string::npos) << r.type << "\n" << decoder;
    }
    // The identifiers' decoder refuses empty contents unless relaxed, and contents ending
    // inside a subidentifier.
    std::string oid = method_text(class_text("Oid", "oermore"), "public AbstractData decode(OerCoder coder, InputBitStream source)");
    for (const char* piece : {"byte[] temp0 = coder.decodeOctets(source, -1);", "int len0 = temp0.length;",
                              "if(!coder.relaxedDecodingEnabled() && len0 == 0)",
                              "throw new DecoderException(com.vyr.util.ExceptionDescriptor._inval_enc, null);",
                              "if(len0 > 0 && (temp0[len0 - 1] & 0x80) != 0)"})
        EXPECT_NE(oid.find(piece), std::string::npos) << piece << "\n" << oid;
    // EXTERNAL as the SEQUENCE of its X.690 form: three presence bits, the encoding CHOICE.
    std::string outside = class_text("Outside", "oermore");
    std::string external = method_text(outside, "public int encodeValue(OerCoder coder, OutputBitStream sink)");
    for (const char* piece : {"sink.writeBit(this.direct_reference != null);", "sink.writeBit(this.indirect_reference != null);",
                              "sink.writeBit(this.data_value_descriptor != null);", "nbits += 3 + sink.writePaddingBits();"})
        EXPECT_NE(external.find(piece), std::string::npos) << piece << "\n" << external;
    EXPECT_NE(outside.find("nbits += coder.encodeTag((short)0x8001, sink);"), std::string::npos) << outside;
    EXPECT_EQ(outside.find("OerExternal"), std::string::npos) << outside;
    // As components: the getters, and the kinds built as new objects.
    std::string mixed = class_text("Mixed", "oermore");
    std::string encoder = method_text(mixed, "public int encodeValue(OerCoder coder, OutputBitStream sink)");
    for (const char* piece : {"int len1 = item1.getSize();", "byte[] temp1 = item1.byteArrayValue();",
                              "com.vyr.coders.oer.OerUTCGenTime.encode(coder, item1, sink)", "coder.encodeOctets(item1.byteArrayValue(), -1, sink)",
                              "java.math.BigInteger temp1 = item1.bigIntegerValue();"})
        EXPECT_NE(encoder.find(piece), std::string::npos) << piece << "\n" << encoder;
    std::string decoder = method_text(mixed, "public Mixed decodeValue(OerCoder coder, InputBitStream source)");
    for (const char* piece : {"this.f = new BitString();", "com.vyr.coders.oer.OerBitString.decode(coder, source, -1, this.f);",
                              "com.vyr.coders.oer.OerBitString.decode(coder, source, 8, this.b);", "this.t = new UTCTime();",
                              "this.o = new ObjectIdentifier(temp1);", "this.h = new HugeInteger(coder.decodeNonNegativeHugeBinaryInteger(source, 8));"})
        EXPECT_NE(decoder.find(piece), std::string::npos) << piece << "\n" << decoder;
}

// Open types and CONTAINING types, as a table over oer-contents.asn: the contained value
// into an aside stream of the same coder, ENCODED BY canonical OER through a canonical
// coder of its own, a rule this run does not write as the throw that names it; the
// decoder reads the contents with the current coder, or keeps the octets.
TEST_F(OerCoders, TheMethodsOfOpenTypesAndContainedValues) {
    ASSERT_EQ(write_tree({"-toed", "-oer"}, "oer-contents.asn").status, 0);
    const char* encoder = "public int encode(OerCoder coder, OutputBitStream sink)";
    const char* decoder = "public AbstractData decode(OerCoder coder, InputBitStream source)";
    struct row {
        const char* type;
        const char* method;
        std::vector<std::string> pieces; // in order
        std::vector<std::string> absent;
    };
    const std::string option = "coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)";
    const row rows[] = {
        {"Wrapped", encoder, {"byte[] temp0 = this.getEncodedValue();", "if (temp0 == null && " + option + ")",
                              "Rec otype0 = (Rec)this.getDecodedValue();", "if (otype0 != null) {",
                              "OutputBitStream bitstream0 = sink;", "sink = coder.createAsideOutput();", "int nbits0 = nbits;",
                              "otype0.encodeValue(coder, sink)", "coder.completeOuterLevelEncoding(sink);",
                              "ee.appendElementContext(null, \"Rec\", -2);", "sink.close();", "temp0 = sink.saveAsByteArray();",
                              "nbits = nbits0;", "sink = bitstream0;", "nbits += coder.encodeOctets(temp0, -1, sink);"},
         {"setCanonical"}},
        {"Wrapped", decoder, {"this.setEncodedValue(coder.decodeOctets(source, -1));", "if (" + option + ") {",
                              "InputBitStream bitstream0 = source;", "source = coder.createAsideInput(this.getEncodedValue());",
                              "otype0 = new Rec();", "otype0.decodeValue(coder, source);",
                              "coder.completeOuterLevelEncoding(source);", "this.setDecodedValue(otype0);", "source.close();",
                              "source = bitstream0;", "} else", "this.setDecodedValue(null);"},
         {}},
        {"Canon", encoder, {"OerCoder oerCoder0 = new OerCoder(coder);", "OutputBitStream outBitStream0 = oerCoder0.createAsideOutput();",
                            "oerCoder0.setCanonical(true);", "content0.encode(oerCoder0, outBitStream0);",
                            "oerCoder0.completeOuterLevelEncoding(outBitStream0);", "outBitStream0.close();",
                            "temp0 = outBitStream0.saveAsByteArray();"},
         {}},
        {"Basic", encoder, {"OerCoder oerCoder0 = new OerCoder(coder);", "content0.encode(oerCoder0, outBitStream0);"}, {"setCanonical"}},
        // The decoder reads OER and canonical OER contents with the current coder.
        {"Canon", decoder, {"source = coder.createAsideInput(this.getEncodedValue());", "this.setDecodedValue(otype0);"}, {"OerCoder oerCoder"}},
        {"ViaBer", encoder, {"throw new EncoderException(com.vyr.util.ExceptionDescriptor._contconstr_coder_error, null, "
                             "\"switching from OER to BER has not been implemented yet\");",
                             "nbits += coder.encodeOctets(temp0, -1, sink);"},
         {"BerCoder"}},
        {"ViaBer", decoder, {"this.setEncodedValue(coder.decodeOctets(source, -1));", "if (" + option + ") {", "} else",
                             "this.setDecodedValue(null);"},
         {"createAsideInput", "BerCoder"}},
        {"Carrier", "public int encodeValue(OerCoder coder, OutputBitStream sink)", {"com.vyr.coders.oer.OerOpenType.encode(coder, item1, sink)"}, {}},
        // A BIT STRING carrier: the bits of the aside stream, or those of the octets given.
        {"Bits", encoder, {"byte[] temp0 = this.getEncodedValue();", "int len0 = 0;", "len0 = sink.bitsWritten();", "} else {",
                           "len0 = this.getSize();", "com.vyr.coders.oer.OerBitString.encode(coder, temp0, len0, len0, sink);"},
         {"completeOuterLevelEncoding"}},
        {"Bits", decoder, {"com.vyr.coders.oer.OerBitString.decode(coder, source, -1, this);",
                           "source = coder.createAsideInput(this.getEncodedValue(), this.getSize());", "this.setDecodedValue(otype0);"},
         {"completeOuterLevelEncoding"}},
        // ANY DEFINED BY goes as an open type, never as nothing.
        {"Tagged", "public int encodeValue(OerCoder coder, OutputBitStream sink)", {"nbits += (com.vyr.coders.oer.OerOpenType.encode(coder, item1, sink));"}, {}},
        {"Tagged", "public Tagged decodeValue(OerCoder coder, InputBitStream source)", {"this.v.setEncodedValue(coder.decodeOctets(source, -1));"}, {}},
        {"Carrier", "public Carrier decodeValue(OerCoder coder, InputBitStream source)",
         {"this.body = new OpenType();", "this.body.setEncodedValue(coder.decodeOctets(source, -1));", "this.body.setDecodedValue(null);",
          "this.w.setEncodedValue(coder.decodeOctets(source, -1));", "otype1.setValue(coder.decodeNonNegativeBinaryInteger(source, 1, false));",
          "this.w.setDecodedValue(otype1);"},
         {}},
    };
    for (const row& r : rows) {
        std::string method = method_text(class_text(r.type, "oercontents"), r.method);
        ASSERT_FALSE(method.empty()) << r.type << " " << r.method;
        size_t at = 0;
        for (const std::string& piece : r.pieces) {
            size_t found = method.find(piece, at);
            EXPECT_NE(found, std::string::npos) << r.type << ": " << piece << "\n" << method;
            if (found != std::string::npos) at = found + piece.size();
        }
        for (const std::string& piece : r.absent)
            EXPECT_EQ(method.find(piece), std::string::npos) << r.type << ": " << piece << "\n" << method;
    }
}

// Removed components and alternatives (oer-removed.asn): the presence bit stays, written as
// false, with no code; the decoder refuses the bit set; a removed alternative keeps its
// number in the encoder's switch and its tag in the decoder's, both refusing it.
TEST_F(OerCoders, RemovedComponentsAndAlternatives) {
    ASSERT_EQ(write_tree({"-toed", "-oer"}, "oer-removed.asn").status, 0);
    std::string r = class_text("R", "oerremoved");
    std::string encoder = method_text(r, "public int encodeValue(OerCoder coder, OutputBitStream sink)");
    size_t at = 0;
    for (const char* piece : {"sink.writeBit(false);", "sink.writeBit(this.c != null);", "nbits += 2 + sink.writePaddingBits();",
                              "// Encode field 'a'", "// Encode field 'c'"}) {
        size_t found = encoder.find(piece, at);
        EXPECT_NE(found, std::string::npos) << piece << "\n" << encoder;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(encoder.find("// Encode field 'b'"), std::string::npos) << encoder;
    std::string decoder = method_text(r, "public R decodeValue(OerCoder coder, InputBitStream source)");
    EXPECT_NE(decoder.find("if (source.readBit())\n\t    throw new DecoderException(com.vyr.util.ExceptionDescriptor._per_field_removed, "
                           "null, \"b\");"),
              std::string::npos)
        << decoder;
    EXPECT_EQ(decoder.find("has_b0"), std::string::npos) << decoder;
    std::string k = class_text("K", "oerremoved");
    std::string choice = method_text(k, "public int encodeValue(OerCoder coder, OutputBitStream sink)");
    for (const char* piece : {"if (idx0 < 1 || idx0 > 3)", "case x_chosen:", "case z_chosen:", "case 2:", "// Removed alternative 'y'",
                              "throw new EncoderException(com.vyr.util.ExceptionDescriptor._bad_choice, null, idx0);"})
        EXPECT_NE(choice.find(piece), std::string::npos) << piece << "\n" << choice;
    std::string choice_decoder = method_text(k, "public K decodeValue(OerCoder coder, InputBitStream source)");
    EXPECT_NE(choice_decoder.find("case (short)0x8001:"), std::string::npos) << choice_decoder;
    EXPECT_NE(choice_decoder.find("throw new DecoderException(com.vyr.util.ExceptionDescriptor._per_field_removed, null, \"y\");"),
              std::string::npos)
        << choice_decoder;
}

// The TIME types of oer-times.asn: the call that each type's encoding number (and, for a
// DATE-TIME, those of its parts) selects, TIME through OerISO8601String with the "Z" of the
// UTC forms as an argument of its decoders, the useful types through OerISO8601Time; the
// fraction digits after "sink"; a form without a method of its own (HOURS-AND-FRACTION)
// through the generic calls (tests/java/OerTimesTest.java checks the octets).
TEST_F(OerCoders, TheTimeFormsOfThePropertySettings) {
    ASSERT_EQ(write_tree({"-toed", "-oer"}, "oer-times.asn").status, 0);
    struct row {
        const char* type;
        const char* encoder; // in the PDU encoder
        const char* decoder; // in the PDU decoder
    };
    const row rows[] = {
        {"Year", "return com.vyr.coders.oer.OerISO8601String.encodeYear(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601String.decodeYear(coder, source, this);"},
        {"AnyYear", "return com.vyr.coders.oer.OerISO8601String.encodeYear(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601String.decodeYear(coder, source, this);"},
        {"YearMonth", "return com.vyr.coders.oer.OerISO8601String.encodeYearMonth(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601String.decodeYearMonth(coder, source, this);"},
        {"Day", "return com.vyr.coders.oer.OerISO8601Time.encodeDate(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601Time.decodeDate(coder, source, this);"},
        {"Hours", "return com.vyr.coders.oer.OerISO8601String.encodeHours(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601String.decodeHours(coder, source, this, false);"},
        {"HoursUtc", "return com.vyr.coders.oer.OerISO8601String.encodeHours(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601String.decodeHours(coder, source, this, true);"},
        {"HoursDiff", "return com.vyr.coders.oer.OerISO8601String.encodeHoursDiff(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601String.decodeHoursDiff(coder, source, this);"},
        {"MinutesUtc", "return com.vyr.coders.oer.OerISO8601String.encodeHoursMinutes(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601String.decodeHoursMinutes(coder, source, this, true);"},
        {"MinutesDiff", "return com.vyr.coders.oer.OerISO8601String.encodeHoursMinutesDiff(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601String.decodeHoursMinutesDiff(coder, source, this);"},
        {"Clock", "return com.vyr.coders.oer.OerISO8601Time.encodeTimeOfDay(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601Time.decodeTimeOfDay(coder, source, this);"},
        {"TimeClock", "return com.vyr.coders.oer.OerISO8601String.encodeTimeOfDay(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601String.decodeTimeOfDay(coder, source, this, false);"},
        {"ClockDiff", "return com.vyr.coders.oer.OerISO8601String.encodeTimeOfDayDiff(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601String.decodeTimeOfDayDiff(coder, source, this);"},
        {"ClockFraction", "return com.vyr.coders.oer.OerISO8601String.encodeTimeOfDayFraction(coder, this, sink, 2);",
         "com.vyr.coders.oer.OerISO8601String.decodeTimeOfDayFraction(coder, source, this, 2, false);"},
        {"ClockUtcFraction", "return com.vyr.coders.oer.OerISO8601String.encodeTimeOfDayFraction(coder, this, sink, 3);",
         "com.vyr.coders.oer.OerISO8601String.decodeTimeOfDayFraction(coder, source, this, 3, true);"},
        {"ClockDiffFraction", "return com.vyr.coders.oer.OerISO8601String.encodeTimeOfDayFractionDiff(coder, this, sink, 1);",
         "com.vyr.coders.oer.OerISO8601String.decodeTimeOfDayFractionDiff(coder, source, this, 1);"},
        {"Stamp",
         "return com.vyr.coders.oer.OerISO8601Time.encodeDate(coder, this, sink) + "
         "com.vyr.coders.oer.OerISO8601Time.encodeTimeOfDay(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601Time.decodeDateTime(coder, source, this, 3, 5, 0);"},
        {"StampUtc",
         "return com.vyr.coders.oer.OerISO8601String.encodeDate(coder, this, sink) + "
         "com.vyr.coders.oer.OerISO8601String.encodeTimeOfDay(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601String.decodeDateTime(coder, source, this, 3, 5, 0, true);"},
        {"StampFraction",
         "return com.vyr.coders.oer.OerISO8601String.encodeDate(coder, this, sink) + "
         "com.vyr.coders.oer.OerISO8601String.encodeTimeOfDayFractionDiff(coder, this, sink, 3);",
         "com.vyr.coders.oer.OerISO8601String.decodeDateTime(coder, source, this, 3, 8, 3, false);"},
        {"Span", "return com.vyr.coders.oer.OerISO8601Time.encodeDuration(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601Time.decodeDuration(coder, source, this);"},
        {"HoursFraction", "return com.vyr.coders.oer.OerISO8601String.encode(coder, this, sink);",
         "com.vyr.coders.oer.OerISO8601String.decode(coder, source, this);"},
        {"Times",
         "nbits += com.vyr.coders.oer.OerISO8601Time.encodeDate(coder, item1, sink) + "
         "com.vyr.coders.oer.OerISO8601Time.encodeTimeOfDay(coder, item1, sink);",
         "com.vyr.coders.oer.OerISO8601Time.decodeDateTime(coder, source, this.s, 3, 5, 0);"},
    };
    for (const row& r : rows) {
        const std::string text = class_text(r.type, "oertimes");
        const std::string encoder = method_text(text, "public int encode");
        const std::string decoder = method_text(text, "public AbstractData decode(OerCoder coder, InputBitStream source)") +
                                    method_text(text, std::string("public ") + r.type + " decodeValue(OerCoder coder");
        EXPECT_NE(encoder.find(r.encoder), std::string::npos) << r.type << ": " << r.encoder << "\n" << encoder;
        EXPECT_NE(decoder.find(r.decoder), std::string::npos) << r.type << ": " << r.decoder << "\n" << decoder;
    }
}

// The useful time types pass the fraction digits of a time-of-day form before "sink", TIME
// after it. No property settings of a useful type select such a form (TIME-OF-DAY's own
// settings leave no fraction), so the model's encoding number of one is set to that of
// TIME-OF-DAY-UTC-AND-FRACTION (31) while the model lives and the calls are written for it.
TEST_F(OerCoders, TheUsefulTypesPassTheFractionDigitsBeforeTheSink) {
    temp_directory::write_file("frac.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                           "Useful ::= TIME-OF-DAY (SETTINGS \"Time=HMSF3 Local-or-UTC=Z\")\n"
                                           "Plain ::= TIME (SETTINGS \"Basic=Time Time=HMSF3 Local-or-UTC=Z\")\n"
                                           "END\n");
    std::map<std::string, std::string> written;
    auto probe = [&](codegen_model* model) {
        for (const char* name : {"Useful", "Plain"}) {
            gen_type* type = model_type_named(model, name);
            if (type == nullptr || type->info == nullptr || type->info->time_settings == nullptr) continue;
            uint16_t saved_class = type->info->time_settings->encoding_class;
            type->info->time_settings->encoding_class = 31;
            FILE* file = std::tmpfile();
            java_emit_state saved = java_emitter;
            java_emitter.file = file;
            java_emitter.level = 1;
            java_emitter.block = nullptr;
            java_open_block("");
            toed_ctx ctx;
            toed_ctx_init(&ctx, type, 0);
            ctx.flags |= TOED_CTX_OWN_METHOD;
            ctx.value = "v";
            ctx.prefix = "v.";
            toed_oer_encode_value(&ctx);
            if (ctx.result != nullptr) java_emit_line("%s;", ctx.result);
            toed_ctx_release(&ctx);
            toed_ctx_init(&ctx, type, 0);
            ctx.flags |= TOED_CTX_OWN_METHOD;
            ctx.value = "v";
            ctx.prefix = "v.";
            toed_oer_decode_value(&ctx);
            toed_ctx_release(&ctx);
            java_close_block("");
            java_emitter = saved;
            written[name] = stream_text(file);
            std::fclose(file);
            type->info->time_settings->encoding_class = saved_class;
        }
    };
    jalvern_result result = run_jalvern_with_model({"-toed", "-oer", "-output", "frac", "-path", ".", "frac.asn"}, probe);
    ASSERT_EQ(result.status, 0) << result.messages;
    // The useful type's constraint list starts with TIME-OF-DAY's own settings, which give
    // no fraction digits; the digits stand before "sink" all the same.
    const std::string& useful = written["Useful"];
    EXPECT_TRUE(std::regex_search(useful, std::regex(R"(OerISO8601Time\.encodeTimeOfDayFraction\(coder, v, [0-9]+, sink\))")))
        << useful;
    EXPECT_TRUE(std::regex_search(useful, std::regex(R"(OerISO8601Time\.decodeTimeOfDayFraction\(coder, source, v, [0-9]+\);)")))
        << useful;
    const std::string& plain = written["Plain"];
    EXPECT_NE(plain.find("com.vyr.coders.oer.OerISO8601String.encodeTimeOfDayFraction(coder, v, sink, 3)"), std::string::npos)
        << plain;
    EXPECT_NE(plain.find("com.vyr.coders.oer.OerISO8601String.decodeTimeOfDayFraction(coder, source, v, 3, true);"),
              std::string::npos)
        << plain;
}

// EMBEDDED PDV and CHARACTER STRING components go through the run-time's coder of their
// associated SEQUENCE types (tests/java/OerPdvTest.java checks the octets).
TEST_F(OerCoders, EmbeddedPdvAndCharacterStringThroughTheirAssociatedTypes) {
    ASSERT_EQ(write_tree({"-toed", "-oer"}, "oer-pdv.asn").status, 0);
    const std::string rec = class_text("Rec", "oerpdv");
    for (const char* piece : {"EmbeddedPDV item1 = this.b;", "nbits += (com.vyr.coders.oer.OerEmbeddedPDV.encode(coder, item1, sink));",
                              "UnrestrCharacterString item1 = this.c;", "this.b = new EmbeddedPDV();",
                              "com.vyr.coders.oer.OerEmbeddedPDV.decode(coder, source, this.b);",
                              "com.vyr.coders.oer.OerEmbeddedPDV.decode(coder, source, this.c);"})
        EXPECT_NE(rec.find(piece), std::string::npos) << piece << "\n" << rec;
}

// With a real JVM: the generated methods of the trees written "-toed -oer" and "-toed
// -coer" encode the values of OerNumbersTest.java and OerStringsTest.java to the octets
// of X.696 and decode them.
// The third tree is written with "-limitmethodsize 100": the split value methods give the
// same octets (OerSplitTest.java holds types that are split, between root components,
// between presence bits and between extension additions).
TEST_F(OerCoders, TheGeneratedMethodsEncodeTheOctetsOfTheStandard) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    const std::vector<std::vector<std::string>> variants = {{"-oer"}, {"-coer"}, {"-oer", "-limitmethodsize", "100"}};
    for (const std::vector<std::string>& variant : variants) {
        std::string rule;
        for (const std::string& word : variant)
            rule += word + " ";
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        for (const char* fixture : {"oer-numbers.asn", "oer-strings.asn", "oer-structures.asn", "oer-more.asn", "oer-contents.asn",
                                    "oer-removed.asn", "oer-split.asn", "oer-pdv.asn", "oer-times.asn"}) {
            std::vector<std::string> options = {"-toed"};
            options.insert(options.end(), variant.begin(), variant.end());
            jalvern_result result = write_tree(options, fixture);
            ASSERT_EQ(result.status, 0) << rule << " " << fixture << "\n" << result.messages;
        }
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("demo"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
        for (const char* program : {"OerRows", "OerNumbersTest", "OerStringsTest", "OerStructuresTest", "OerMoreTest",
                                    "OerContentsTest", "OerRemovedTest", "OerSplitTest", "OerPdvTest", "OerTimesTest"})
            sources << JAVA_TESTS_DIR << "/" << program << ".java\n";
        sources.close();
        std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                            " @sources.txt > javac.log 2>&1";
        ASSERT_EQ(std::system(javac.c_str()), 0) << rule << "\n" << temp_directory::read_file("javac.log");
        for (const std::string program : {"OerNumbersTest", "OerStringsTest", "OerStructuresTest", "OerMoreTest",
                                          "OerContentsTest", "OerRemovedTest", "OerSplitTest", "OerPdvTest", "OerTimesTest"}) {
            std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes " + program + " > java.log 2>&1";
            int status = std::system(java.c_str());
            std::string log = temp_directory::read_file("java.log");
            EXPECT_EQ(status, 0) << rule << " " << program << "\n" << log;
            EXPECT_NE(log.find(program + ": passed"), std::string::npos) << rule << "\n" << log;
        }
    }
}

// With a real JVM: the types of oer-relay.asn written "-relaySafe" under "-oer" and "-coer"
// decode the octets of their newer versions, keep what they do not know and write the same
// octets again (tests/java/OerRelayTest.java). The type classes are compiled without the
// project class.
TEST_F(OerCoders, RelaySafeTypesPassOnWhatTheyDoNotKnow) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    for (const char* rule : {"-oer", "-coer"}) {
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        jalvern_result result = write_tree({"-toed", rule, "-relaySafe"}, "oer-relay.asn");
        ASSERT_EQ(result.status, 0) << rule << "\n" << result.messages;
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("demo/oer/oerrelay"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/oer/oerrelay/" << file << "\n";
        for (const char* program : {"OerRows", "OerRelayTest"})
            sources << JAVA_TESTS_DIR << "/" << program << ".java\n";
        sources.close();
        std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                            " @sources.txt > javac.log 2>&1";
        ASSERT_EQ(std::system(javac.c_str()), 0) << rule << "\n" << temp_directory::read_file("javac.log");
        std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes OerRelayTest > java.log 2>&1";
        int status = std::system(java.c_str());
        std::string log = temp_directory::read_file("java.log");
        EXPECT_EQ(status, 0) << rule << "\n" << log;
        EXPECT_NE(log.find("OerRelayTest: passed"), std::string::npos) << rule << "\n" << log;
    }
}

// Contents of another rule inside OER containers (oer-contents-rules.asn): the OER methods
// call the contained type's PDU methods of BER, DER and PER through coders of their own.
// The BER and PER methods of the containers themselves are not written yet, so the run
// ends naming those writers, and none of OER; the type classes compile and OerRulesTest
// gives the octets worked out from X.690, X.691 and X.696.
TEST_F(OerCoders, ContentsOfAnotherRule) {
    jalvern_result result = write_tree({"-toed", "-oer", "-ber", "-der", "-per", "-uper"}, "oer-contents-rules.asn");
    size_t missing = result.messages.find("C1330S");
    if (missing != std::string::npos) {
        std::string line = result.messages.substr(missing, result.messages.find('\n', missing) - missing);
        EXPECT_EQ(line.find("OER"), std::string::npos) << line;
    }
    const std::string ber = method_text(class_text("ViaBer", "oercontentsrules"), "public int encode(OerCoder coder, OutputBitStream sink)");
    for (const char* piece : {"com.vyr.coders.ber.BerCoder coder0 = new com.vyr.coders.ber.BerCoder();",
                              "coder0.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);",
                              "com.vyr.coders.ber.EncoderOutput sink0 = coder0.createAsideOutput();",
                              "content0.encode(coder0, sink0);", "temp0 = sink0.toByteArray();",
                              "nbits += coder.encodeOctets(temp0, -1, sink);"})
        EXPECT_NE(ber.find(piece), std::string::npos) << piece << "\n" << ber;
    const std::string per =
        method_text(class_text("ViaUper", "oercontentsrules"), "public AbstractData decode(OerCoder coder, InputBitStream source)");
    for (const char* piece : {"com.vyr.coders.per.PerCoder coder0 = new com.vyr.coders.per.PerCoder(false);",
                              "InputBitStream source0 = coder0.createAsideInput(this.getEncodedValue());",
                              "this.setDecodedValue(new Rec().decode(coder0, source0));",
                              "de.appendElementContext(null, \"Rec\", -2);"})
        EXPECT_NE(per.find(piece), std::string::npos) << piece << "\n" << per;
    // A contained type that is no PDU: the static CONTAINING method of the container's class.
    const std::string kept = class_text("Kept", "oercontentsrules");
    EXPECT_NE(kept.find("encode_containing_oer(oerCoder1, outBitStream1, content1);"), std::string::npos) << kept;
    EXPECT_EQ(count_of(kept, "public static int encode_containing_oer(OerCoder coder, OutputBitStream sink, Small content)"),
              1u)
        << kept;
    EXPECT_NE(kept.find("long temp1 = content.longValue();"), std::string::npos) << kept;
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo/oer/oercontentsrules"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/oer/oercontentsrules/" << file << "\n";
    for (const char* program : {"OerRows", "OerRulesTest"})
        sources << JAVA_TESTS_DIR << "/" << program << ".java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes OerRulesTest > java.log 2>&1";
    int status = std::system(java.c_str());
    std::string log = temp_directory::read_file("java.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("OerRulesTest: passed"), std::string::npos) << log;
}

// Contained types without PDU methods (oer-contents-helpers.asn): contents ENCODED BY PER
// call the static PER CONTAINING methods named after the container, written into the
// container's class; contents ENCODED BY canonical OER the static OER methods, one per
// contained class, so that the four instances of one parameterized container in Many get
// four overloads. The static OER decoder method, which the CONTAINING decoders of the other
// rules call, is written for Many's contained types into a class of its own while the model
// lives. With a real JVM, OerHelpersTest gives the octets worked out from X.691 and X.696.
TEST_F(OerCoders, ContainedTypesWithoutPduMethods) {
    // The contained type of a component whose type is a CONTAINING type.
    auto contained_of = [](codegen_model* model, const char* type, const char* component) -> const gen_type* {
        gen_field* field = model_field_named(model_type_named(model, type), component);
        if (field == nullptr) return nullptr;
        const auto* parts = static_cast<const structure_info*>(toed_named_base_type(field->type)->detail);
        return parts != nullptr && parts->field_count > 1 ? parts->fields[1].type : nullptr;
    };
    std::string probe;
    auto write_probe = [&](codegen_model* model) {
        FILE* file = std::tmpfile();
        java_emit_state saved = java_emitter;
        java_emitter.file = file;
        java_emitter.level = 1;
        java_emitter.block = nullptr;
        for (const char* component : {"a", "b", "d"}) {
            const gen_type* type = contained_of(model, "Many", component);
            if (type != nullptr) toed_oer_containing_decoder_method(type, toed_class_name(type));
        }
        // A SEQUENCE, filled in place through its accessors.
        if (const gen_type* pair = contained_of(model, "Holder", "q")) toed_oer_containing_decoder_method(pair, toed_class_name(pair));
        java_emitter = saved;
        probe = stream_text(file);
        std::fclose(file);
    };
    // With "-coer" instead, the PER methods of Many would need the OER helpers of their own
    // contents; the OER methods are the same for both.
    for (const char* rule : {"-oer"}) {
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        probe.clear();
        std::vector<std::string> words = {"-toed", rule, "-per", "-uper", "-output", "demo.oer", "-path", ".",
                                          java_fixture("oer-contents-helpers.asn")};
        jalvern_result result = run_jalvern_with_model(words, write_probe);
        ASSERT_EQ(result.status, 0) << rule << "\n" << result.messages;
        const std::string holder = class_text("Holder", "oercontentshelpers");
        const std::string suffix = "demo_oer_oercontentshelpers_Holder_";
        for (const std::string& piece : std::vector<std::string>{
                 "com.vyr.coders.per.PerCoder perCoder1 = new com.vyr.coders.per.PerCoder(true);",
              "encode_containing_per_" + suffix + "P(perCoder1, outBitStream1, content1);",
              "com.vyr.coders.per.PerCoder perCoder1 = new com.vyr.coders.per.PerCoder(false);",
              "encode_containing_per_" + suffix + "Q(perCoder1, outBitStream1, content1);",
              "this.p.setDecodedValue(decode_containing_per_" + suffix + "P(coder1, source1, new Small()));",
              "this.q.setDecodedValue(decode_containing_per_" + suffix + "Q(coder1, source1, new Pair()));",
              "public static int encode_containing_per_" + suffix + "P(PerCoder coder, OutputBitStream sink, Small content)",
              "public static AbstractData decode_containing_per_" + suffix + "Q(PerCoder coder, InputBitStream source, Pair content)"})
            EXPECT_EQ(count_of(holder, piece), 1u) << rule << ": " << piece << "\n" << holder;
        const std::string via = class_text("ViaPerSmall", "oercontentshelpers");
        for (const char* piece : {"encode_containing_per_ViaPerSmall(perCoder0, outBitStream0, content0);",
                                  "this.setDecodedValue(decode_containing_per_ViaPerSmall(coder0, source0, new Small()));"})
            EXPECT_EQ(count_of(via, piece), 1u) << rule << ": " << piece << "\n" << via;
        const std::string many = class_text("Many", "oercontentshelpers");
        EXPECT_EQ(count_of(many, "encode_containing_oer(oerCoder1, outBitStream1, content1);"), 4u) << many;
        for (const char* value : {"TypeForValue4", "TypeForValue5", "TypeForValue6", "TypeForValue7"})
            EXPECT_EQ(count_of(many, std::string("public static int encode_containing_oer(OerCoder coder, OutputBitStream sink, ") +
                                         value + " content)"),
                      1u)
                << rule << ": " << value << "\n" << many;
        // The decoder method: an integer filled in place, an enumeration built new.
        for (const char* piece :
             {"public static AbstractData decode_containing_oer(OerCoder coder, InputBitStream source, TypeForValue4 content)",
              "throws DecoderException", "content.setValue(coder.decodeNonNegativeBinaryInteger(source, 2, false));",
              "return content;", "de.appendElementContext(null, \"TypeForValue4\", -2);",
              "public static AbstractData decode_containing_oer(OerCoder coder, InputBitStream source, TypeForValue7 content)",
              "temp1 = TypeForValue7.valueOf(idx1);", "content = temp1;"})
            EXPECT_NE(probe.find(piece), std::string::npos) << rule << ": " << piece << "\n" << probe;
        std::ofstream("demo/oer/oercontentshelpers/OerHelperProbe.java")
            << "package demo.oer.oercontentshelpers;\n\nimport com.vyr.asn1.*;\nimport com.vyr.coders.*;\n"
               "import com.vyr.coders.oer.OerCoder;\nimport com.vyr.util.ExceptionDescriptor;\n\npublic class OerHelperProbe {\n"
            << probe << "}\n";
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("demo"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
        for (const char* program : {"OerRows", "OerHelpersTest"})
            sources << JAVA_TESTS_DIR << "/" << program << ".java\n";
        sources.close();
        std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                            " @sources.txt > javac.log 2>&1";
        ASSERT_EQ(std::system(javac.c_str()), 0) << rule << "\n" << temp_directory::read_file("javac.log");
        std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes OerHelpersTest > java.log 2>&1";
        int status = std::system(java.c_str());
        std::string log = temp_directory::read_file("java.log");
        EXPECT_EQ(status, 0) << rule << "\n" << log;
        EXPECT_NE(log.find("OerHelpersTest: passed"), std::string::npos) << rule << "\n" << log;
    }
}

// Contents of BER, DER and XER whose contained type has no PDU methods: the OER methods call
// those rules' static CONTAINING methods and queue them, and those rules' writers put the
// methods into the class.
TEST_F(OerCoders, ContainedTypesOfOtherRulesAskForTheirHelpers) {
    struct row {
        const char* option;
        const char* rule; // the object identifier of ENCODED BY
        std::vector<std::string> encoder;
        std::vector<std::string> decoder;
    };
    const row rows[] = {
        {"-ber", "{ joint-iso-itu-t asn1(1) basic-encoding(1) }",
         {"com.vyr.coders.ber.BerCoder coder0 = new com.vyr.coders.ber.BerCoder();", "encode_containing_ber(coder0, sink0, content0);"},
         {"int tag0 = source0.decodeTagLength();", "this.setDecodedValue(decode_containing_ber(coder0, source0, new Small(), tag0));",
          "if (source0.position() != this.getEncodedValue().length)"}},
        {"-der", "{ joint-iso-itu-t asn1(1) ber-derived(2) distinguished-encoding(1) }",
         {"com.vyr.coders.der.DerCoder coder0 = new com.vyr.coders.der.DerCoder();", "encode_containing_der(coder0, sink0, content0);"},
         {"this.setDecodedValue(decode_containing_ber(coder0, source0, new Small(), tag0));"}},
        {"-xer", "{ joint-iso-itu-t asn1(1) xml-encoding(5) basic(0) }",
         {"sink0.startTag(\"Small\");", "encode_containing_xer(coder0, sink0, content0);", "sink0.endTag(\"Small\");"},
         {"String tag0 = coder0.decodeStartTag(source0);",
          "this.setDecodedValue(decode_containing_xer(coder0, source0, new Small(), tag0));"}},
    };
    for (const row& r : rows) {
        std::filesystem::remove_all("demo");
        temp_directory::write_file("helpers.asn", std::string("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                                              "Small ::= INTEGER (0..65535) --<NOPDU>--\n"
                                                              "Via ::= OCTET STRING (CONTAINING Small ENCODED BY ") +
                                                      r.rule + ")\nEND\n");
        jalvern_result result = run_jalvern({"-toed", "-oer", r.option, "-output", "demo.oer", "-path", ".", "helpers.asn"});
        // Every rule's queue has its writer: the run ends well.
        EXPECT_EQ(result.status, 0) << r.option << "\n" << result.messages;
        EXPECT_EQ(result.messages.find("CONTAINING helper methods"), std::string::npos) << r.option << "\n" << result.messages;
        const std::string via = class_text("Via", "m");
        const std::string encoder = method_text(via, "public int encode(OerCoder coder, OutputBitStream sink)");
        const std::string decoder = method_text(via, "public AbstractData decode(OerCoder coder, InputBitStream source)");
        for (const std::string& piece : r.encoder)
            EXPECT_NE(encoder.find(piece), std::string::npos) << r.option << ": " << piece << "\n" << encoder;
        for (const std::string& piece : r.decoder)
            EXPECT_NE(decoder.find(piece), std::string::npos) << r.option << ": " << piece << "\n" << decoder;
    }
}

// With a real JVM: the peer rows of SET, SEQUENCE, CHOICE and list types, the values of
// overview_of_oer.asn and the personnel record of X.696 Annex A, through the methods written
// for their sources (tests/java/OerPeerTest.java).
TEST_F(OerCoders, ThePeerRowsAndTheAnnexRecordEncodeAndDecode) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    const std::string overview = std::string(CORPUS_DIR) + "/asn1/overview_of_oer.asn";
    if (!std::filesystem::exists(overview)) GTEST_SKIP() << "no corpus at " << CORPUS_DIR << " (overview_of_oer.asn)";
    for (const char* rule : {"-oer", "-coer"}) {
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        for (const std::string& fixture : {java_fixture("oer-peer-choices.asn"), java_fixture("oer-peer-sequences.asn"), overview,
                                           java_fixture("../values/oer_personnel.asn")}) {
            jalvern_result result = run_jalvern({"-toed", rule, "-output", "demo.oer", "-path", ".", fixture});
            ASSERT_EQ(result.status, 0) << rule << " " << fixture << "\n" << result.messages;
        }
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("demo"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
        for (const char* program : {"OerRows", "OerPeerTest"})
            sources << JAVA_TESTS_DIR << "/" << program << ".java\n";
        sources.close();
        std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                            " @sources.txt > javac.log 2>&1";
        ASSERT_EQ(std::system(javac.c_str()), 0) << rule << "\n" << temp_directory::read_file("javac.log");
        std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes OerPeerTest > java.log 2>&1";
        int status = std::system(java.c_str());
        std::string log = temp_directory::read_file("java.log");
        EXPECT_EQ(status, 0) << rule << "\n" << log;
        EXPECT_NE(log.find("OerPeerTest: passed"), std::string::npos) << rule << "\n" << log;
    }
}

} // namespace
