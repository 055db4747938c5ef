// The JSON coders of the kinds that only the Java compiler's model has: the ValueInFile
// types of storage-kinds.asn and json-stored.asn, whose values lie in outside storage
// (octets, bits, character strings, open types, deferred components, SET OF and SEQUENCE
// OF), each written in the JSON form of its ordinary kind through the run-time's
// JsonStorage; with a real JVM (tests/java/JsonStoredKindsTest.java) each value has the
// JSON of its ASN.1 type and reads back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class JsonStoredKinds : public JalvernTest {
protected:
    void SetUp() override {
        kinds_ = run_jalvern({"-toed", "-json", "-path", ".", java_fixture("storage-kinds.asn")});
        stored_ = run_jalvern({"-toed", "-json", "-output", "json_stored", "-path", ".", java_fixture("json-stored.asn")});
    }
    jalvern_result kinds_, stored_;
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

TEST_F(JsonStoredKinds, EachKindHasItsCoderCalls) {
    ASSERT_EQ(kinds_.status, 0) << kinds_.messages;
    ASSERT_EQ(stored_.status, 0) << stored_.messages;
    // Pieces that start with "encode" or "decode" are calls of JsonStorage.
    const std::string storage = "com.vyr.coders.json.JsonStorage.";
    struct row {
        const char* file;
        std::vector<std::string> pieces; // in this order
    } rows[] = {
        {"storage_kinds/storage_kinds/Octets.java",
         {"encodeOctets(coder, this, sink);", "decodeOctets(coder, source, this);"}},
        // No fixed size: the object of value and length (-1); SIZE(12): the string alone.
        {"storage_kinds/storage_kinds/Bits.java",
         {"encodeBits(coder, this, -1, sink);", "decodeBits(coder, source, -1, this);"}},
        {"json_stored/json_stored/Fixed.java",
         {"encodeBits(coder, this, 12, sink);", "decodeBits(coder, source, 12, this);"}},
        // The strings of 8-bit characters refuse any other on both sides.
        {"storage_kinds/storage_kinds/Text.java",
         {"encodeString(coder, this, false, sink);", "decodeString(coder, source, false, this);"}},
        {"storage_kinds/storage_kinds/Utf.java",
         {"encodeString(coder, this, false, sink);", "decodeString(coder, source, false, this);"}},
        {"json_stored/json_stored/Digits.java",
         {"encodeString(coder, this, true, sink);", "decodeString(coder, source, true, this);"}},
        // A list in outside storage: its elements through the storage, read into the
        // storage emptied first.
        {"storage_kinds/storage_kinds/Numbers.java",
         {"com.vyr.asn1.ObjectStorage store0 = this.getStorage();",
          "int total_len0 = store0 != null ? (int)store0.size() : 0;", "sink.beginArray();",
          "INTEGER item1 = (INTEGER)store0.get(idx0);", "sink.endArray();",
          "com.vyr.asn1.ObjectStorage store0 = com.vyr.coders.json.JsonStorage.elements(this);",
          "coder.decodeArray(source);", "store0.add(item1);"}},
        {"json_stored/json_stored/Names.java",
         {"IA5String item1 = (IA5String)store0.get(idx0);", "JsonStorage.elements(this);", "store0.add(item1);"}},
        // The open type and the deferred component keep their JSON text; a deferred
        // component is its storage object, not a value of its type.
        {"storage_kinds/storage_kinds/Holder.java",
         {"encodeOpenType(coder, item1, sink);", "HugeDeferredComponent item1 = this.later;",
          "encodeDeferred(coder, item1, sink);", "encodeOctets(coder, item1, sink);",
          "this.open = new HugeOpenType();", "decodeOpenType(coder, source, this.open);",
          "this.later = new HugeDeferredComponent();", "decodeDeferred(coder, source, this.later);",
          "this.data = new HugeOctetString();", "decodeOctets(coder, source, this.data);"}},
        {"json_stored/json_stored/Pick.java",
         {"encodeString(coder, item1, false, sink);", "HugeUTF8String item1 = new HugeUTF8String();",
          "decodeString(coder, source, false, item1);"}},
    };
    for (const row& r : rows) {
        std::string text = temp_directory::read_file(r.file);
        std::vector<std::string> pieces;
        for (const std::string& piece : r.pieces)
            pieces.push_back(piece.rfind("encode", 0) == 0 || piece.rfind("decode", 0) == 0 ? storage + piece : piece);
        EXPECT_EQ(first_out_of_order(text, pieces), "") << r.file << ":\n" << text;
        EXPECT_EQ(text.find("PENDING"), std::string::npos) << r.file;
    }
}

TEST_F(JsonStoredKinds, ValuesHaveTheJsonOfTheirTypesWithAJvm) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    ASSERT_EQ(kinds_.status, 0) << kinds_.messages;
    ASSERT_EQ(stored_.status, 0) << stored_.messages;
    std::ofstream sources("sources.txt");
    for (const char* tree : {"storage_kinds", "json_stored"})
        for (const std::string& file : files_below(tree))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                sources << tree << "/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/JsonStoredKindsTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes JsonStoredKindsTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
    EXPECT_NE(temp_directory::read_file("java.log").find("JsonStoredKindsTest: ok"), std::string::npos);
}

} // namespace
