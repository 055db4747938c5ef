// The BER and DER coder methods that jalvern -toed writes for members without a tag of their
// own: an untagged CHOICE is selected by the tags of its alternatives (nested untagged
// CHOICEs included), an untagged open type by any tag that is neither the end of the
// contents nor an end-of-contents mark, and a DER SET whose order depends on the chosen
// alternatives or on relayed extensions sorts the identifiers at run time (X.690 10.3).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "javagen/coders/tests/written_lines.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class BerUntagged : public JalvernTest {
protected:
    // The class file of the type from a -toed run over the fixture of testdata/java.
    std::string class_text(const char* fixture, const std::vector<std::string>& options, const char* type) {
        std::vector<std::string> words = {"-toed", "-output", "out"};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back(java_fixture(fixture));
        jalvern_result result = run_jalvern(words);
        EXPECT_EQ(result.status, 0) << result.messages;
        std::string module = std::string(fixture) == "ber-untagged.asn" ? "beruntagged" : "beruntaggedpdus";
        std::ifstream file("out/" + module + "/" + type + ".java");
        std::stringstream text;
        text << file.rdbuf();
        std::filesystem::remove_all("out");
        return text.str();
    }
    // The method whose signature line is given, up to its closing brace at member level.
    static std::string method(const std::string& text, const std::string& signature) {
        size_t start = text.find("    " + signature + "\n");
        if (start == std::string::npos) return "(no method " + signature + ")";
        size_t end = text.find("\n    }\n", start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end + 7 - start);
    }
};

const char* const PDU_DECODER = "public AbstractData decode(BerCoder coder, DecoderInput source, int tag)";
const char* const NEXT_TAG = "tag = source.position() < end_pos0 ? source.decodeTagLength() : -1;";

TEST_F(BerUntagged, SequenceSelectsAnUntaggedChoiceByTheTagsOfItsAlternatives) {
    // c Inner (INTEGER 02, IA5String 16 or 36) is mandatory; opt Deep OPTIONAL adds the tags
    // of its nested Inner, BOOLEAN 01 and q [5] (A5); post [1] NULL (81) follows.
    std::string seq = method(class_text("ber-untagged.asn", {"-ber"}, "Seq"), PDU_DECODER);
    expect_in_order(seq, {"if (tag != 0x80)", NEXT_TAG, "if (tag != 0x2 && tag != 0x16 && tag != 0x36)",
                          "source.raiseTagMismatchException(tag);", "this.c = new Inner();",
                          "this.c.decodeValue(coder, source, tag);", NEXT_TAG,
                          "if (tag == 0x2 || tag == 0x16 || tag == 0x36 || tag == 0x1 || tag == 0xA5) {",
                          "this.opt = new Deep();", "this.opt.decodeValue(coder, source, tag);", NEXT_TAG, "}",
                          "if (tag == 0x81) {"});
}

TEST_F(BerUntagged, ChoiceSwitchesOnTheTagsOfANestedUntaggedChoice) {
    std::string deep = method(class_text("ber-untagged.asn", {"-ber"}, "Deep"),
                              "public Deep decodeValue(BerCoder coder, DecoderInput source, int tag)");
    expect_in_order(deep, {"switch (tag) {", "case 0x2:", "case 0x16:", "case 0x36:", "this.mChosenFlag = _inner_chosen;",
                           "this.mChosenValue = new Inner();",
                           "((Inner)this.mChosenValue).decodeValue(coder, source, tag);", "break;", "case 0x1:",
                           "case 0xA5:", "default:", "source.raiseUnknownFieldException(tag);"});
}

TEST_F(BerUntagged, AnUntaggedOpenTypeTakesTheValueWhoseTagWasRead) {
    std::string carrier = method(class_text("ber-untagged.asn", {"-ber"}, "Carrier"), PDU_DECODER);
    expect_in_order(carrier, {"if (tag != 0x2)", NEXT_TAG, "if (!(tag != -1 && tag != 0))",
                              "source.raiseTagMismatchException(tag);", "this.body = new OpenType();",
                              "this.body.setEncodedValue(source.decodeUnknownExtension(tag));",
                              "this.body.setDecodedValue(null);", NEXT_TAG, "if (tag == 0x80) {"});
    std::string traced = method(class_text("ber-untagged.asn", {"-ber", "-debug", "2"}, "Carrier"), PDU_DECODER);
    expect_in_order(traced, {"this.body.setEncodedValue(source.decodeUnknownExtension(tag));",
                             "BerDebug.traceContents(this.body.getEncodedValue(), coder);",
                             "this.body.setDecodedValue(null);"});
}

TEST_F(BerUntagged, SetRoutesEveryAlternativeTagToItsChoiceComponent) {
    std::string mixed = method(class_text("ber-untagged.asn", {"-ber"}, "Mixed"), PDU_DECODER);
    expect_in_order(mixed, {"switch (tag) {", "case 0x2:", "case 0x16:", "case 0x36:", "if (this.c != null)",
                            "throw new DecoderException(com.vyr.util.ExceptionDescriptor._field_repeat, null);",
                            "this.c = new Inner();", "this.c.decodeValue(coder, source, tag);", "break;",
                            "case 0xC1:", "case 0x4:", "case 0x24:", "if (this.d != null)", "this.d = new Other();",
                            "default:", "source.raiseUnknownFieldException(tag);", "if (this.c == null)",
                            "throw new DecoderException(com.vyr.util.ExceptionDescriptor._field_omit, null, \"c\");"});
}

TEST_F(BerUntagged, AnUntaggedChoicePduHasNoTagCheck) {
    std::string lone = method(class_text("ber-untagged-pdus.asn", {"-ber"}, "Lone"), PDU_DECODER);
    expect_in_order(lone, {"try {", "switch (tag) {", "case 0x80:", "case 0x2:", "case 0x16:",
                           "case 0x36:", "default:", "source.raiseUnknownFieldException(tag);"});
    EXPECT_EQ(lone.find("_pdu_mismatch"), std::string::npos) << lone;
    EXPECT_EQ(lone.find("raiseTagMismatchException"), std::string::npos) << lone;
}

struct sort_case {
    const char* fixture;
    std::vector<std::string> options;
    const char* type;
    std::vector<std::string> lines; // in this order
};

// The DER SET sorts at run time when a component's tag is that of its chosen alternative
// or extensions are relayed; the identifiers in the sort array are in primitive form, and
// the loop walks them from the highest down as the output is filled backwards.
const sort_case SORTED[] = {
    {"ber-untagged.asn",
     {"-der"},
     "Mixed",
     {"int[] sort_tags0 = {com.vyr.coders.der.DerCoder.choiceTag(temp0.c.getTag()), temp0.d != null ? "
      "com.vyr.coders.der.DerCoder.choiceTag(temp0.d.getTag()) : -1, 0x40, 0x82};",
      "com.vyr.coders.der.DerCoder.sortTags(sort_tags0);", "for (int i0 = sort_tags0.length - 1; i0 >= 0; i0--) {",
      "switch (sort_tags0[i0]) {", "case 0x82:", "len0 += sink.encodeLengthTag(coder.encodeInteger(temp0.a, sink), 0x82);",
      "break;", "case 0x40:", "case 0xC1:", "case 0x4:", "if (temp0.d != null) {", "case 0x2:", "case 0x16:",
      "len0 += temp0.c.encodeValue(coder, sink);", "return sink.encodeLengthTag(len0, 0x62);"}},
    {"ber-untagged-pdus.asn",
     {"-der", "-relaySafe"},
     "Relayed",
     {"int[] sort_tags0 = {0x5F1F, 0x80, 0x83};", "sort_tags0 = coder.mergeUnknownExtensions(temp0, sort_tags0);",
      "for (int i0 = sort_tags0.length - 1; i0 >= 0; i0--) {", "switch (sort_tags0[i0]) {", "case 0x83:",
      "if (temp0.c != null) {", "case 0x80:", "case 0x5F1F:", "default:",
      "len0 += sink.write(temp0.getUnknownExtension((sort_tags0[i0] >> 16) & 0xFFFF));"}},
};

TEST_F(BerUntagged, DerSetSortsAtRunTimeWhenTheOrderDependsOnTheValue) {
    for (const sort_case& c : SORTED) {
        std::string encoder = method(class_text(c.fixture, c.options, c.type),
                                     "public int encode(DerCoder coder, EncoderOutput sink)");
        expect_in_order(encoder, c.lines);
    }
    // With every tag known the order is fixed when the code is written: [1] (81) is written
    // first into the backward output, so [0] (80) comes first in the encoding.
    std::string tagged = method(class_text("ber-untagged-pdus.asn", {"-der"}, "Tagged"),
                                "public int encode(DerCoder coder, EncoderOutput sink)");
    EXPECT_EQ(tagged.find("sort_tags"), std::string::npos) << tagged;
    expect_in_order(tagged, {"len0 += sink.encodeLengthTag(coder.encodeBoolean(temp0.b, sink), 0x81);",
                             "len0 += sink.encodeLengthTag(coder.encodeInteger(temp0.a, sink), 0x80);"});
    // BER keeps the plain walk for the same SET.
    std::string ber = method(class_text("ber-untagged.asn", {"-ber"}, "Mixed"),
                             "public int encode(BerCoder coder, EncoderOutput sink)");
    EXPECT_EQ(ber.find("sort_tags"), std::string::npos) << ber;
}

} // namespace

namespace {

// -limitmethodsize 100 over types of sixteen members: each method that reaches the limit
// hands the rest of its members to a split-off method that takes what the rest needs.
class BerSplits : public JalvernTest {
protected:
    std::string class_text(const std::vector<std::string>& options, const char* type) {
        std::vector<std::string> words = {"-toed", "-output", "out"};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back(java_fixture("ber-big.asn"));
        jalvern_result result = run_jalvern(words);
        EXPECT_EQ(result.status, 0) << result.messages;
        std::ifstream file("out/berbig/" + std::string(type) + ".java");
        std::stringstream text;
        text << file.rdbuf();
        std::filesystem::remove_all("out");
        return text.str();
    }
};

struct split_case {
    const char* type;
    std::vector<std::string> options;
    std::vector<std::string> pieces; // consecutive lines, each piece in this order
};

const split_case SPLITS[] = {
    {"Big",
     {"-ber", "-limitmethodsize", "100"},
     {"\treturn encodeValue1(coder, sink, temp0, len0);\n    }\n\n"
      "    private int encodeValue1(BerCoder coder, EncoderOutput sink, Big temp0, int len0)\n"
      "\t    throws EncoderException\n    {\n",
      "\tdecodeValue1(coder, source, end_pos0, tag, total_len0);\n\treturn this;\n    }\n\n"
      "    private Big decodeValue1(BerCoder coder, DecoderInput source, int end_pos0, int tag, int total_len0)\n"
      "\t    throws DecoderException\n    {\n"}},
    {"Many",
     {"-der", "-limitmethodsize", "100"},
     {"\t    default:\n\t\treturn encodeValue1(coder, sink, len0);\n\t}\n\treturn len0;\n    }\n\n"
      "    private int encodeValue1(DerCoder coder, EncoderOutput sink, int len0)\n\t    throws EncoderException\n"
      "    {\n\tswitch (this.mChosenFlag) {\n",
      "\t    default:\n\t\tdecodeValue1(coder, source, tag);\n\t}\n\treturn this;\n    }\n\n"
      "    private Many decodeValue1(BerCoder coder, DecoderInput source, int tag)\n\t    throws DecoderException\n"
      "    {\n\tswitch (tag) {\n"}},
    // The sorted DER SET: the loop hands each entry of the sort array to the method that holds
    // the switch.
    {"BigMixed",
     {"-der", "-limitmethodsize", "100"},
     {"\tfor (int i0 = sort_tags0.length - 1; i0 >= 0; i0--) {\n"
      "\t    len0 = encodeValue1(coder, sink, temp0, sort_tags0[i0], len0);\n\t}//for\n\treturn len0;\n    }\n\n"
      "    private int encodeValue1(DerCoder coder, EncoderOutput sink, BigMixed temp0, int st0, int len0)\n"
      "\t    throws EncoderException\n    {\n\tswitch (st0) {\n",
      "\t    default:\n\t\tlen0 = encodeValue2(coder, sink, temp0, st0, len0);\n\t}\n\treturn len0;\n    }\n\n"
      "    private int encodeValue2(DerCoder coder, EncoderOutput sink, BigMixed temp0, int st0, int len0)\n",
      "\t}//switch\n\n\treturn len0;\n    }\n"}},
    {"BigSet",
     {"-ber", "-limitmethodsize", "100"},
     {"\t    decodeValue1(coder, source, tag);\n\t}\n",
      "\treturn this;\n    }\n\n    private BigSet decodeValue1(BerCoder coder, DecoderInput source, int tag)\n"
      "\t    throws DecoderException\n    {\n\tswitch (tag) {\n"}},
};

TEST_F(BerSplits, ALongMethodGoesOnInASplitOffMethod) {
    for (const split_case& c : SPLITS) {
        std::string text = class_text(c.options, c.type);
        size_t at = 0;
        for (const std::string& piece : c.pieces) {
            size_t found = text.find(piece, at);
            EXPECT_NE(found, std::string::npos) << c.type << ": missing or out of order:\n" << piece << "\n" << text;
            if (found == std::string::npos) break;
            at = found + piece.size();
        }
    }
    // Without the option no method is split.
    for (const char* type : {"Big", "Many", "BigSet", "BigMixed"}) {
        std::string text = class_text({"-ber", "-der"}, type);
        EXPECT_EQ(text.find("Value1("), std::string::npos) << type << "\n" << text;
    }
}

} // namespace
