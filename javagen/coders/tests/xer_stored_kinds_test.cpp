// The XER coders of the kinds that only the Java compiler's model has: the ValueInFile
// types of storage-kinds.asn, whose values lie in outside storage (octets, bits, character
// strings, open types, deferred components, SET OF and SEQUENCE OF), and the deferred
// component. Their text goes through the run-time's XerStorage; with a real JVM
// (tests/java/XerStoredKindsTest.java) each value has the XER of its ASN.1 type and reads
// back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class XerStoredKinds : public JalvernTest {
protected:
    void SetUp() override {
        result_ = run_jalvern({"-toed", "-xer", "-cxer", "-path", ".", java_fixture("storage-kinds.asn")});
    }
    static std::string java(const char* type) {
        return temp_directory::read_file(std::string("storage_kinds/storage_kinds/") + type + ".java");
    }
    jalvern_result result_;
};

// The first of the pieces that does not follow the one before it in the text, or "".
std::string first_out_of_order(const std::string& text, const std::vector<std::string>& pieces) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        size_t found = text.find(piece, at);
        if (found == std::string::npos) return piece;
        at = found + piece.size();
    }
    return "";
}

TEST_F(XerStoredKinds, EachKindHasItsCoderCalls) {
    ASSERT_EQ(result_.status, 0) << result_.messages;
    struct row {
        const char* type;
        std::vector<std::string> pieces; // in this order
    } rows[] = {
        {"Octets",
         {"com.vyr.coders.xer.XerStorage.encodeOctets(coder, this, sink);", "int tagKind0 = coder.getTokenID();",
          "com.vyr.coders.xer.XerStorage.decodeOctets(coder, source, this);", "if (startTag != null && tagKind0 == 1)",
          "coder.decodeEndTag(source, startTag);"}},
        {"Bits",
         {"com.vyr.coders.xer.XerStorage.encodeBits(coder, this, sink);",
          "com.vyr.coders.xer.XerStorage.decodeBits(coder, source, this);"}},
        {"Text", {"XerStorage.encodeString(coder, this, sink);", "XerStorage.decodeString(coder, source, this);"}},
        {"Wide", {"XerStorage.encodeString(coder, this, sink);", "XerStorage.decodeString(coder, source, this);"}},
        {"Utf", {"XerStorage.encodeString(coder, this, sink);", "XerStorage.decodeString(coder, source, this);"}},
        // A SET OF in outside storage: its elements through the storage, sorted under
        // canonical XER; read into the storage, emptied first.
        {"Numbers",
         {"com.vyr.asn1.ObjectStorage temp1 = this.getStorage();",
          "int len1 = temp1 != null ? (int)temp1.size() : 0;", "if (coder.isCanonical()) {",
          "com.vyr.coders.xer.SetOfEncodings stream1", "stream1.startTag(\"INTEGER\");",
          "((INTEGER)temp1.get(idx1)).longValue()", "stream1.markElement();", "} else {", "sink.startTag(\"INTEGER\");",
          "com.vyr.asn1.ObjectStorage store0 = com.vyr.coders.xer.XerStorage.elements(this);",
          "if (!tag0.equals(\"INTEGER\"))", "store0.add(temp1);"}},
        {"Texts", {"com.vyr.asn1.ObjectStorage temp1 = this.getStorage();", "store0.add(temp1);"}},
        // The open type and the deferred component keep their XML text.
        {"Holder",
         {"XerStorage.encodeOpenType(coder, temp1.open, sink);", "XerStorage.encodeDeferred(coder, temp1.later, sink);",
          "XerStorage.encodeOctets(coder, temp1.data, sink);", "this.open = new HugeOpenType();",
          "XerStorage.decodeOpenType(coder, source, this.open);", "this.later = new HugeDeferredComponent();",
          "XerStorage.decodeDeferred(coder, source, this.later);"}},
    };
    for (const row& r : rows) {
        std::string text = java(r.type);
        EXPECT_EQ(first_out_of_order(text, r.pieces), "") << r.type << ":\n" << text;
    }
    // Without -cxer a SET OF in storage has no canonical part.
    jalvern_result basic = run_jalvern({"-toed", "-xer", "-output", "b", "-path", ".", java_fixture("storage-kinds.asn")});
    ASSERT_EQ(basic.status, 0) << basic.messages;
    EXPECT_EQ(temp_directory::read_file("b/storage_kinds/Numbers.java").find("SetOfEncodings"), std::string::npos);
}

// Deferred components (value-classes.asn): a component, an alternative and the elements of
// a list keep the XML text of their element's contents until asked, and the tree compiles.
TEST_F(XerStoredKinds, DeferredComponentsKeepTheirText) {
    jalvern_result result =
        run_jalvern({"-toed", "-xer", "-cxer", "-output", "v", "-path", ".", java_fixture("value-classes.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    struct row {
        const char* type;
        std::vector<std::string> pieces;
    } rows[] = {
        {"Envelope",
         {"sink.startTag(\"payload\");", "com.vyr.coders.xer.XerOpenType.encode(coder, temp1.payload, sink);",
          "this.payload = new DeferredComponent();", "this.payload.setEncodedValue(coder.decodeAnyOpenType(source));",
          "this.payload.setDecodedValue(null);"}},
        {"Batch",
         {"java.util.ArrayList<AbstractData> temp1 = this.elements;", "sink.startTag(\"Point\");",
          "com.vyr.coders.xer.XerOpenType.encode(coder, ((DeferredComponent)temp1.get(idx1)), sink);",
          "this.elements = new java.util.ArrayList<AbstractData>();", "if (!tag0.equals(\"Point\"))",
          "DeferredComponent temp1 = new DeferredComponent();", "temp1.setEncodedValue(coder.decodeAnyOpenType(source));"}},
        {"Pick", {"com.vyr.coders.xer.XerOpenType.encode(coder, ((DeferredComponent)this.mChosenValue), sink);",
                  "((DeferredComponent)this.mChosenValue).setEncodedValue(coder.decodeAnyOpenType(source));"}},
    };
    for (const row& r : rows) {
        std::string text = temp_directory::read_file(std::string("v/value_classes/") + r.type + ".java");
        EXPECT_EQ(first_out_of_order(text, r.pieces), "") << r.type << ":\n" << text;
    }
    if (std::string(JAVAC_PATH).empty() || !std::filesystem::exists(JAVART_JAR)) return;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("v"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "v/" << file << "\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    EXPECT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
}

TEST_F(XerStoredKinds, ValuesHaveTheXerOfTheirTypesWithAJvm) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    ASSERT_EQ(result_.status, 0) << result_.messages;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("storage_kinds"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "storage_kinds/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/XerStoredKindsTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes XerStoredKindsTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
    EXPECT_NE(temp_directory::read_file("java.log").find("XerStoredKindsTest: ok"), std::string::npos);
}

} // namespace
