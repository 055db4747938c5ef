// The JSON coder text that jalvern -toed -json writes for components whose decoding is
// deferred (testdata/java/per-deferred.asn and ber-deferred.asn): the component object
// keeps the JSON text of its value, written back as it stands and read without decoding
// it, in a SEQUENCE, a CHOICE and lists (whose elements the run-time list holds as
// AbstractData). With a JDK the trees (plain, traced, split, without detailed messages)
// are compiled, the first with tests/java/JsonDeferredRoundTrip.java, which checks the
// texts worked out from X.697 and the values decoded on request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "javagen/coders/tests/written_lines.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class JsonDeferred : public JalvernTest {
protected:
    static void generate(const char* fixture, const char* directory, const std::vector<std::string>& options) {
        std::filesystem::remove_all(directory);
        std::vector<std::string> words = {"-toed", "-json"};
        words.insert(words.end(), options.begin(), options.end());
        words.insert(words.end(), {"-path", ".", java_fixture(fixture)});
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << result.messages;
    }
    static std::string class_text(const std::string& path) {
        return temp_directory::read_file(path);
    }
};

TEST_F(JsonDeferred, TheKeptTextIsWrittenAndReadAsAnOpenType) {
    ASSERT_NO_FATAL_FAILURE(generate("per-deferred.asn", "per_deferred", {}));
    struct row {
        const char* file;
        std::vector<std::string> lines;
    };
    const std::string encode = "com.vyr.coders.json.JsonOpenType.encode(coder, item1, sink);";
    const std::vector<row> rows = {
        {"per_deferred/perdeferred/Holder.java",
         {"DeferredComponent item1 = this.later;", "sink.encodeKey(\"later\");", encode,
          "DeferredComponent item1 = this.count;", "sink.encodeKey(\"count\");", encode,
          "this.later = new DeferredComponent();", "com.vyr.coders.json.JsonOpenType.decode(coder, source, this.later);",
          "this.count = new DeferredComponent();",
          "com.vyr.coders.json.JsonOpenType.decode(coder, source, this.count);"}},
        {"per_deferred/perdeferred/Pick.java",
         {"DeferredComponent item1 = (DeferredComponent)this.mChosenValue;", encode,
          "DeferredComponent item1 = new DeferredComponent();",
          "com.vyr.coders.json.JsonOpenType.decode(coder, source, item1);", "this.mChosenValue = item1;"}},
        {"per_deferred/perdeferred/Many.java",
         {"DeferredComponent item1 = (DeferredComponent)this.elements.get(idx0);", encode,
          "this.elements = new java.util.ArrayList<AbstractData>(total_len0);",
          "DeferredComponent item1 = new DeferredComponent();",
          "com.vyr.coders.json.JsonOpenType.decode(coder, source, item1);", "this.elements.add(item1);"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        std::string text = class_text(r.file);
        expect_in_order(text, r.lines);
        EXPECT_EQ(text.find("PENDING"), std::string::npos) << text;
        // Neither the deferred type's value method nor a new object of it stands in for
        // the component object.
        EXPECT_EQ(text.find("item1.encodeValue(coder, sink);"), std::string::npos) << text;
        EXPECT_EQ(text.find("new Inner();\n"), std::string::npos) << text;
    }
    // Tagged, explicitly tagged and optional components and a SET OF of the BER fixture.
    ASSERT_NO_FATAL_FAILURE(generate("ber-deferred.asn", "ber_deferred", {}));
    expect_in_order(class_text("ber_deferred/berdeferred/Holder.java"),
                    {"DeferredComponent item1 = this.boxed;", encode, "DeferredComponent item1 = this.wrapped;", encode,
                     "com.vyr.coders.json.JsonOpenType.decode(coder, source, this.boxed);",
                     "com.vyr.coders.json.JsonOpenType.decode(coder, source, this.wrapped);"});
    expect_in_order(class_text("ber_deferred/berdeferred/Bag.java"),
                    {"DeferredComponent item1 = (DeferredComponent)this.elements.get(idx0);", encode,
                     "this.elements = new java.util.ArrayList<AbstractData>(total_len0);",
                     "com.vyr.coders.json.JsonOpenType.decode(coder, source, item1);"});
}

TEST_F(JsonDeferred, TheJvmCompilesAndRoundTrips) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    const std::vector<std::vector<std::string>> variants = {
        {}, {"-debug", "2"}, {"-limitmethodsize", "100"}, {"-nodebug"}};
    for (const std::vector<std::string>& extra : variants) {
        std::string label = extra.empty() ? "plain" : extra[0];
        std::filesystem::remove_all("classes");
        ASSERT_NO_FATAL_FAILURE(generate("per-deferred.asn", "per_deferred", extra));
        ASSERT_NO_FATAL_FAILURE(generate("ber-deferred.asn", "ber_deferred", extra));
        std::ofstream sources("sources.txt");
        for (const char* tree : {"per_deferred", "ber_deferred"})
            for (const std::string& file : files_below(tree))
                if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                    sources << tree << "/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/JsonDeferredRoundTrip.java\n";
        sources.close();
        std::string log;
        ASSERT_EQ(run_logged(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                      "javac.log", log),
                  0)
            << label << "\n"
            << log;
        EXPECT_EQ(run_logged(std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes JsonDeferredRoundTrip", "java.log", log),
                  0)
            << label << "\n"
            << log;
        EXPECT_NE(log.find("ok"), std::string::npos) << label << "\n" << log;
    }
}

} // namespace
