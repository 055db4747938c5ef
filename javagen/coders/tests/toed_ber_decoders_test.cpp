// The BER decoder methods that jalvern -toed writes for the simple kinds: the tag checks
// with the identifier values of X.690 8.1.2 (the primitive form of a primitive type, both
// forms of a string type, which BER may also send constructed), the end-of-contents count
// of indefinite lengths under explicit tags, the contents read of each kind and the
// decoders written once for -ber and -der.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class BerDecoders : public JalvernTest {
protected:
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
    static std::string decode_method(const std::string& text) {
        const std::string signature = "    public AbstractData decode(BerCoder coder, DecoderInput source, int tag)\n";
        size_t start = text.find(signature);
        if (start == std::string::npos) return "(no decode method)";
        size_t end = text.find("\n    }\n", start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end + 7 - start);
    }
    // Expects the lines (each a whole line without its indentation) in this order.
    static void expect_in_order(const std::string& method, const std::vector<std::string>& lines) {
        std::vector<std::string> found;
        std::istringstream in(method);
        std::string line;
        while (std::getline(in, line)) {
            size_t first = line.find_first_not_of("\t ");
            if (first != std::string::npos) found.push_back(line.substr(first));
        }
        size_t at = 0;
        for (const std::string& wanted : lines) {
            while (at < found.size() && found[at] != wanted)
                ++at;
            EXPECT_LT(at, found.size()) << "missing or out of order: " << wanted << "\n" << method;
            if (at >= found.size()) return;
            ++at;
        }
    }
};

TEST_F(BerDecoders, APduChecksItsTagAndTellsAConstructedFormApart) {
    // INTEGER is primitive (02); its constructed form (22) has the right number but the
    // wrong form, any other tag is another PDU.
    std::string method = decode_method(class_text({"-ber"}, "Num"));
    expect_in_order(method, {"if (tag != 0x2)", "{", "if (tag == 0x22)",
                             "throw new DecoderException(ExceptionDescriptor._expec_prim_fnd_constr, null, "
                             "coder.formatTag(tag));",
                             "throw new DecoderException(ExceptionDescriptor._pdu_mismatch, null, coder.formatTag(tag));",
                             "}", "this.mValue = source.decodeInt();", "return this;",
                             "DecoderException ee = DecoderException.wrapException(e);",
                             "ee.appendFieldContext(null, \"Num\");"});
}

TEST_F(BerDecoders, ExplicitTagsReadTheirInnerTagsAndCountIndefiniteLengths) {
    // [1] [APPLICATION 3] INTEGER: A1, then 63, then 02; each outer length that is
    // indefinite leaves end-of-contents octets to consume after the contents.
    std::string method = decode_method(class_text({"-ber"}, "Three"));
    expect_in_order(method, {"int indef_tags0 = 0;", "if (tag != 0xA1)",
                             "throw new DecoderException(ExceptionDescriptor._pdu_mismatch, null, coder.formatTag(tag));",
                             "if (source.mLength < 0)", "++indef_tags0;", "tag = source.decodeTagLength();",
                             "if (tag != 0x63)", "source.raiseTagMismatchException(tag);", "if (source.mLength < 0)",
                             "++indef_tags0;", "tag = source.decodeTagLength();", "if (tag != 0x2)",
                             "source.raiseTagMismatchException(tag);", "this.mValue = source.decodeInt();",
                             "if (indef_tags0 > 0)", "coder.consumeEOCs(source, indef_tags0);", "return this;"});
    EXPECT_EQ(method.find("_expec_prim_fnd_constr"), std::string::npos)
        << "the outer tag of an explicitly tagged type is always constructed\n"
        << method;
}

TEST_F(BerDecoders, StringTypesAcceptBothForms) {
    // IA5String 16 or 36 under [31] (BF 1F); [APPLICATION 5] IMPLICIT OCTET STRING 45 or 65.
    std::string tagged = decode_method(class_text({"-ber"}, "Tag31"));
    expect_in_order(tagged, {"if (tag != 0xBF1F)", "tag = source.decodeTagLength();", "if (tag != 0x16 && tag != 0x36)",
                             "source.raiseTagMismatchException(tag);", "this.mValue = coder.decodeChars(source);"});
    std::string octets = decode_method(class_text({"-ber"}, "Octets"));
    expect_in_order(octets, {"if (tag != 0x45 && tag != 0x65)", "this.mValue = coder.decodeOctetString(source);"});
    EXPECT_EQ(octets.find("_expec_prim_fnd_constr"), std::string::npos) << octets;
}

struct read_case {
    const char* type;
    const char* line;
};

const read_case READS[] = {
    {"Num", "this.mValue = source.decodeInt();"},
    {"Long8", "this.mValue = source.decodeLong();"},
    {"Unsigned", "this.mValue = source.decodeUnsignedLong();"},
    {"Yes", "this.mValue = source.decodeBoolean();"},
    {"Nothing", "source.checkNull();"},
    {"Ratio", "com.vyr.coders.ber.BerReal.decode(coder, this, source);"},
    {"When", "coder.decodeTime(this, source);"},
    {"Wide", "this.mValue = coder.decode2ByteChars(source);"},
    // UTF8String: UTF-8 octets, not one octet a character.
    {"Text", "this.mValue = coder.decodeUTF8Text(source);"},
    // BIT STRING: the octets, then the significant bits without the unused ones.
    {"Bits", "byte[] b = coder.decodeBitString(source);"},
    {"Bits", "this.setValue(b, b.length * 8 - coder.getUnused());"},
    {"Flags", "this.setValue(b, b.length * 8 - coder.getUnused());"},
    // The object identifier classes keep arcs: the contents go through their setter.
    {"Oid", "this.setValue(coder.decodeObjectIdentifier(source));"},
    {"Rel", "this.setValue(coder.decodeObjectIdentifier(source));"},
};

TEST_F(BerDecoders, EachKindReadsItsContents) {
    for (const read_case& c : READS)
        expect_in_order(decode_method(class_text({"-ber"}, c.type)), {c.line});
}

TEST_F(BerDecoders, ConstrainedNamedBitsAreFilledUpToTheLowerBound) {
    // DER leaves out the trailing zero bits of a value with named bits; under
    // -constraints (on by default) the decoder gives them back up to the lower bound of the size, from
    // the bits just read (not from what the object held before).
    for (const char* type : {"SizedFlags", "LooseFlags"})
        expect_in_order(decode_method(class_text({"-ber", "-constraints"}, type)),
                        {"byte[] b = coder.decodeBitString(source);", "int usedBits = b.length * 8 - coder.getUnused();",
                         "int bitsToTransfer = com.vyr.util.BitTool.computeMinimalLength(b, usedBits, this._cBounds_);",
                         "this.setValue(b, bitsToTransfer > usedBits ? bitsToTransfer : usedBits);"});
    // Under -noconstraints, or without a size constraint, the bits are taken as sent.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-ber", "-noconstraints"}, std::vector<std::string>{"-ber", "-constraints"}}) {
        std::string type = options[1] == "-noconstraints" ? "SizedFlags" : "Flags";
        std::string method = decode_method(class_text(options, type.c_str()));
        expect_in_order(method, {"this.setValue(b, b.length * 8 - coder.getUnused());"});
        EXPECT_EQ(method.find("computeMinimalLength"), std::string::npos) << type << "\n" << method;
    }
}

TEST_F(BerDecoders, EnumeratedTakesItsEnumeratorFromTheTable) {
    // A value that the extensible Color does not define is its unknown enumerator; under
    // -relaySafe the value read and the coder's BER_CODER are kept with it.
    std::string plain = decode_method(class_text({"-ber"}, "Color"));
    expect_in_order(plain, {"Color temp0;", "int idx0 = Color.indexOfValue(source.decodeInt());",
                            "temp0 = (idx0 < 0) ? Color.unknownEnumerator() : Color.cNamedNumbers[idx0];",
                            "return temp0;"});
    EXPECT_EQ(plain.find("_not_enumerated"), std::string::npos) << plain;
    std::string relayed = decode_method(class_text({"-ber", "-relaySafe"}, "Color"));
    expect_in_order(relayed, {"int content0 = source.decodeInt();", "int idx0 = Color.indexOfValue(content0);",
                              "temp0 = (idx0 < 0) ? Color.unknownEnumerator(content0, coder.BER_CODER) : "
                              "Color.cNamedNumbers[idx0];"});
}

TEST_F(BerDecoders, DerAloneWritesTheBerDecodersOnce) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-der"}, std::vector<std::string>{"-ber", "-der"}}) {
        std::string text = class_text(options, "Num");
        size_t first = text.find("public AbstractData decode(BerCoder coder, DecoderInput source, int tag)");
        EXPECT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find("public AbstractData decode(", first + 1), std::string::npos) << text;
    }
}

TEST_F(BerDecoders, TraceLinesFollowTheForwardOrder) {
    std::string method = decode_method(class_text({"-ber", "-debug", "2"}, "Num"));
    expect_in_order(method, {"coder.openTracer();", "BerDebug.traceBeginType(\"Num\", \"INTEGER\", 1, false, coder);",
                             "BerDebug.traceTagLength(tag, source.mTagFirstOctet, source.mLength, coder);",
                             "if (tag != 0x2)", "this.mValue = source.decodeInt();",
                             "BerDebug.traceContents(this.longValue(), coder);", "BerDebug.traceEndType(coder);",
                             "BerDebug.traceException(ee, coder);", "coder.closeTracer();"});
}

TEST_F(BerDecoders, SequenceSelectsEachComponentByItsTagAndChecksTheEnd) {
    // Rec: a [0] 80 mandatory, b [1] 81 and c [2] (IA5String, 82 or A2) absent-able. The
    // tag is -1 once a definite length is used up; a definite length must end exactly at
    // the last component and an end-of-contents mark may only close an indefinite one.
    std::string method = decode_method(class_text({"-ber"}, "Rec"));
    const char* next = "tag = source.position() < end_pos0 ? source.decodeTagLength() : -1;";
    expect_in_order(method, {"this.b = null;", "this.c = null;", "if (tag != 0x6A)", "int total_len0 = source.mLength;",
                             "int end_pos0 = (total_len0 < 0) ? java.lang.Integer.MAX_VALUE : (source.position() + "
                             "total_len0);",
                             next, "if (tag != 0x80)", "source.raiseTagMismatchException(tag);",
                             "this.a = new INTEGER(source.decodeInt());", next, "if (tag == 0x81) {",
                             "this.b = new BOOLEAN(source.decodeBoolean());", next, "}",
                             "if (tag == 0x82 || tag == 0xA2) {", "this.c = new IA5String(coder.decodeChars(source));",
                             next, "}", "if (tag == 0) {", "if (total_len0 >= 0 || source.mLength != 0)",
                             "throw new DecoderException(com.vyr.util.ExceptionDescriptor._non_std_eoc, null);",
                             "} else if (tag != -1) {", "source.raiseUnknownFieldException(tag);",
                             "} else if (source.position() != end_pos0) {",
                             "throw new DecoderException(com.vyr.util.ExceptionDescriptor._inconsis_len, null);",
                             "return this;"});
}

TEST_F(BerDecoders, SetRefusesARepeatedAndAMissingComponent) {
    std::string method = decode_method(class_text({"-ber"}, "SetOrder"));
    expect_in_order(method, {"this.z = null;", "for (;;) {",
                             "tag = source.position() < end_pos0 ? source.decodeTagLength() : -1;",
                             "if (tag == -1 || tag == 0)", "break;", "switch (tag) {", "case 0x82:",
                             "if (this.z != null)",
                             "throw new DecoderException(com.vyr.util.ExceptionDescriptor._field_repeat, null);",
                             "this.z = new INTEGER(source.decodeInt());", "break;", "case 0x80:", "case 0x5F1F:",
                             "source.checkNull();", "default:", "source.raiseUnknownFieldException(tag);",
                             "if (this.z == null)",
                             "throw new DecoderException(com.vyr.util.ExceptionDescriptor._field_omit, null, \"z\");",
                             "if (this.w == null)", "if (tag == 0) {"});
}

TEST_F(BerDecoders, TaggedChoiceReadsItsAlternativesTagAndSwitchesOnIt) {
    // [APPLICATION 20] CHOICE (74) around n [0] IMPLICIT INTEGER (80); an unknown
    // alternative of the extensible CHOICE is skipped and marked with the flag one past
    // the last alternative.
    std::string method = decode_method(class_text({"-ber"}, "Open"));
    expect_in_order(method, {"int indef_tags0 = 0;", "if (tag != 0x74)", "if (source.mLength < 0)", "++indef_tags0;",
                             "tag = source.decodeTagLength();", "switch (tag) {", "case 0x80:",
                             "this.mChosenFlag = n_chosen;", "this.mChosenValue = new INTEGER(source.decodeInt());",
                             "break;", "default:", "this.mChosenFlag = 2;", "this.mChosenValue = null;",
                             "coder.skipContents(source);", "ee.appendExtensionContext(\"Open\", -1);",
                             "if (indef_tags0 > 0)", "coder.consumeEOCs(source, indef_tags0);"});
    // As a component [0] Pick the labels carry the class name; IA5String takes 81 and A1.
    std::string holder = decode_method(class_text({"-ber"}, "Holder"));
    expect_in_order(holder, {"if (tag != 0xA0)", "this.p = new Pick();", "tag = source.decodeTagLength();",
                             "switch (tag) {", "case 0x80:", "this.p.setChosenFlag(Pick.n_chosen);",
                             "this.p.setChosenValue(new INTEGER(source.decodeInt()));", "case 0x81:", "case 0xA1:",
                             "this.p.setChosenValue(new IA5String(coder.decodeChars(source)));", "default:",
                             "source.raiseUnknownFieldException(tag);"});
}

TEST_F(BerDecoders, ListsReadElementsUpToTheEndOfTheirContents) {
    std::string method = decode_method(class_text({"-ber"}, "Holder"));
    expect_in_order(method, {"if (tag != 0xA1)", "this.l = new ber_encoders.berencoders.Holder.L();",
                             "int total_len1 = source.mLength;", "int idx1 = 0;",
                             "this.l.elements = new java.util.ArrayList<INTEGER>();", "for (;;) {",
                             "if (source.position() >= end_pos1) {", "if (source.position() > end_pos1)",
                             "throw new DecoderException(com.vyr.util.ExceptionDescriptor._inconsis_len, null);",
                             "break;", "tag = source.decodeTagLength();", "if (tag == 0) {", "if (total_len1 < 0) {",
                             "if (source.mLength != 0)",
                             "throw new DecoderException(com.vyr.util.ExceptionDescriptor._non_std_eoc, null);",
                             "break;", "if (source.mLength == 0)",
                             "throw new DecoderException(com.vyr.util.ExceptionDescriptor._expect_tag, null);",
                             "INTEGER temp2;", "if (tag != 0x2)", "temp2 = new INTEGER(source.decodeInt());",
                             "this.l.elements.add(temp2);", "++idx1;",
                             "ee.appendElementContext(null, \"SEQUENCE OF\", idx1);"});
}

TEST_F(BerDecoders, AnyKeepsTheWholeEncodingOfItsValue) {
    // [3] ANY: after the explicit tag the value's own identifier, length and contents.
    std::string method = decode_method(class_text({"-ber"}, "Holder"));
    expect_in_order(method, {"if (tag != 0xA3)", "this.a = new OpenType();", "if (source.mLength < 0)",
                             "this.a.setEncodedValue(source.decodeAnyOpenType());", "if (indef_tags1 > 0)",
                             "coder.consumeEOCs(source, indef_tags1);"});
}

} // namespace
