// The BER and DER coder text that jalvern -toed writes for components whose decoding is
// deferred (testdata/java/ber-deferred.asn): the encoder writes the stored encoding as an
// open type, under the identifier of an implicit tag in place of the type's own and inside
// the explicit tags; the decoder reads the outer tags, checks the stored encoding's tag and
// keeps the octets, with the type's own identifier put back for an implicit tag. The round
// trips with a JVM are rows of toed_ber_encoders_test.cpp (DeferredRoundTrip.java).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class BerDeferred : public JalvernTest {
protected:
    static std::string class_text(const std::vector<std::string>& options, const char* type) {
        std::filesystem::remove_all("ber_deferred");
        std::vector<std::string> words = {"-toed"};
        words.insert(words.end(), options.begin(), options.end());
        words.insert(words.end(), {"-path", ".", java_fixture("ber-deferred.asn")});
        jalvern_result result = run_jalvern(words);
        EXPECT_EQ(result.status, 0) << result.messages;
        return temp_directory::read_file("ber_deferred/berdeferred/" + std::string(type) + ".java");
    }
    // The lines of the text without their indentation.
    static std::vector<std::string> lines_of(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            size_t first = line.find_first_not_of("\t ");
            if (first != std::string::npos) lines.push_back(line.substr(first));
        }
        return lines;
    }
    // Expects the lines (each a whole line without its indentation) in this order.
    static void expect_in_order(const std::string& text, const std::vector<std::string>& wanted) {
        std::vector<std::string> found = lines_of(text);
        size_t at = 0;
        for (const std::string& line : wanted) {
            while (at < found.size() && found[at] != line)
                ++at;
            ASSERT_LT(at, found.size()) << "missing or out of order: " << line << "\n" << text;
            ++at;
        }
    }
};

TEST_F(BerDeferred, EncodersWriteTheStoredEncodingInsideTheOuterTags) {
    struct row {
        const char* type;
        std::vector<std::string> lines;
    };
    const std::vector<row> rows = {
        // Backwards: tail, [6] around wrapped, [5] in place of 02, [APPLICATION 3] around
        // boxed, later as it stands, id. DER writes the same through its own open-type class.
        {"Holder",
         {"len0 += sink.encodeLengthTag(com.vyr.coders.ber.BerOpenType.encode(coder, temp0.wrapped, sink), 0xA6);",
          "len0 += com.vyr.coders.ber.BerOpenType.encodeRetagged(coder, temp0.count, sink, 0x85);",
          "len0 += sink.encodeLengthTag(com.vyr.coders.ber.BerOpenType.encode(coder, temp0.boxed, sink), 0x63);",
          "len0 += com.vyr.coders.ber.BerOpenType.encode(coder, temp0.later, sink);",
          "len0 += sink.encodeLengthTag(com.vyr.coders.der.DerOpenType.encode(coder, temp0.wrapped, sink), 0xA6);",
          "len0 += com.vyr.coders.der.DerOpenType.encodeRetagged(coder, temp0.count, sink, 0x85);"}},
        // [1] IMPLICIT in place of the SEQUENCE identifier: the primitive form, the run time
        // keeps the stored constructed bit.
        {"Pick",
         {"len0 = com.vyr.coders.ber.BerOpenType.encodeRetagged(coder, ((DeferredComponent)this.mChosenValue), "
          "sink, 0x81);"}},
        // The run-time list's elements, held as AbstractData.
        {"Many",
         {"java.util.ArrayList<AbstractData> temp0 = this.elements;",
          "len0 += com.vyr.coders.ber.BerOpenType.encode(coder, ((DeferredComponent)temp0.get(idx0)), sink);"}},
        {"Bag",
         {"com.vyr.coders.der.SetOfEncodings encodings_temp0 =",
          "len0 += com.vyr.coders.der.DerOpenType.encode(coder, ((DeferredComponent)temp0.get(idx0)), "
          "encodings_temp0);",
          "encodings_temp0.markElement();"}},
    };
    for (const row& r : rows) {
        std::string text = class_text({"-ber", "-der"}, r.type);
        SCOPED_TRACE(r.type);
        expect_in_order(text, r.lines);
        EXPECT_EQ(text.find("PENDING"), std::string::npos) << text;
    }
}

TEST_F(BerDeferred, DecodersKeepTheOctetsUndecoded) {
    std::string holder = class_text({"-ber"}, "Holder");
    // later: its SEQUENCE tag is the stored encoding's own; count: [5] checked as a primitive
    // tag and replaced by 02; wrapped: [6] read as an outer tag whose end-of-contents is
    // counted, then the INTEGER identifier checked and the value inside kept.
    expect_in_order(holder, {"if (tag != 0x30)", "this.later = new DeferredComponent();",
                             "this.later.setEncodedValue(source.decodeUnknownExtension(tag));",
                             "this.later.setDecodedValue(null);", "if (tag != 0x85)",
                             "this.count.setEncodedValue(source.decodeRetagged(0x2));", "if (tag != 0xA6)",
                             "if (source.mLength < 0)", "tag = source.decodeTagLength();", "if (tag != 0x2)",
                             "this.wrapped.setEncodedValue(source.decodeUnknownExtension(tag));",
                             "coder.consumeEOCs(source, indef_tags1);"});
    EXPECT_EQ(holder.find("PENDING"), std::string::npos) << holder;
    expect_in_order(class_text({"-ber"}, "Pick"),
                    {"case 0xA1:", "this.mChosenValue = new DeferredComponent();",
                     "((DeferredComponent)this.mChosenValue).setEncodedValue(source.decodeRetagged(0x10));"});
    expect_in_order(class_text({"-ber"}, "Many"),
                    {"this.elements = new java.util.ArrayList<AbstractData>();",
                     "DeferredComponent temp1 = new DeferredComponent();", "this.elements.add(temp1);",
                     "if (tag != 0x30)", "temp1.setEncodedValue(source.decodeUnknownExtension(tag));"});
    // The trace shows the kept octets.
    expect_in_order(class_text({"-ber", "-debug", "2"}, "Holder"),
                    {"this.count.setEncodedValue(source.decodeRetagged(0x2));",
                     "BerDebug.traceContents(this.count.getEncodedValue(), coder);"});
}

} // namespace
