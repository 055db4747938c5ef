// The PER coder text that jalvern -toed -per writes for components whose decoding is
// deferred (testdata/java/per-deferred.asn): the stored complete encoding goes out as an
// open-type field and comes back undecoded, in a SEQUENCE, a CHOICE and a list (whose
// elements the run-time list holds as AbstractData). With a JDK the trees (plain, traced,
// split, without detailed messages) are compiled with tests/java/PerDeferredRoundTrip.java,
// which checks the octets of both variants worked out from X.691 and the values decoded
// on request.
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

class PerDeferred : public JalvernTest {
protected:
    static void generate(const std::vector<std::string>& options) {
        std::filesystem::remove_all("per_deferred");
        std::vector<std::string> words = {"-toed", "-per"};
        words.insert(words.end(), options.begin(), options.end());
        words.insert(words.end(), {"-path", ".", java_fixture("per-deferred.asn")});
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << result.messages;
    }
    static std::string class_text(const char* type) {
        return temp_directory::read_file("per_deferred/perdeferred/" + std::string(type) + ".java");
    }
};

TEST_F(PerDeferred, TheStoredEncodingIsAnOpenTypeField) {
    ASSERT_NO_FATAL_FAILURE(generate({}));
    struct row {
        const char* type;
        std::vector<std::string> lines;
    };
    const std::vector<row> rows = {
        {"Holder",
         {"DeferredComponent item1 = this.later;", "nbits += com.vyr.coders.per.PerOpenType.encode(coder, item1, sink);",
          "DeferredComponent item1 = this.count;", "nbits += com.vyr.coders.per.PerOpenType.encode(coder, item1, sink);",
          "this.later = new DeferredComponent();",
          "this.later.setEncodedValue(com.vyr.coders.per.PerOpenType.decode(coder, source, -1));",
          "this.later.setDecodedValue(null);",
          "this.count.setEncodedValue(com.vyr.coders.per.PerOpenType.decode(coder, source, -1));"}},
        {"Pick",
         {"DeferredComponent item1 = (DeferredComponent)this.mChosenValue;",
          "nbits += com.vyr.coders.per.PerOpenType.encode(coder, item1, sink);", "DeferredComponent item1 = new DeferredComponent();",
          "item1.setEncodedValue(com.vyr.coders.per.PerOpenType.decode(coder, source, -1));", "this.mChosenValue = item1;"}},
        {"Many",
         {"DeferredComponent item1 = (DeferredComponent)this.elements.get(idx0);",
          "nbits += com.vyr.coders.per.PerOpenType.encode(coder, item1, sink);",
          "this.elements = new java.util.ArrayList<AbstractData>(fragmentLength0);",
          "DeferredComponent item1 = new DeferredComponent();",
          "item1.setEncodedValue(com.vyr.coders.per.PerOpenType.decode(coder, source, -1));",
          "this.elements.add(item1);"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.type);
        std::string text = class_text(r.type);
        expect_in_order(text, r.lines);
        EXPECT_EQ(text.find("PENDING"), std::string::npos) << text;
    }
    // The traced tree calls the debug helpers with the debug switch.
    ASSERT_NO_FATAL_FAILURE(generate({"-debug", "2"}));
    expect_in_order(class_text("Holder"),
                    {"nbits += com.vyr.coders.per.debug.PerOpenType.encode(coder, item1, sink, _debug);",
                     "this.later.setEncodedValue(com.vyr.coders.per.debug.PerOpenType.decode(coder, source, -1, _debug));"});
}

TEST_F(PerDeferred, TheJvmRoundTripsBothVariants) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    const std::vector<std::vector<std::string>> variants = {
        {}, {"-debug", "2"}, {"-limitmethodsize", "100"}, {"-nodebug"}};
    for (const std::vector<std::string>& extra : variants) {
        std::string label = extra.empty() ? "plain" : extra[0];
        std::filesystem::remove_all("classes");
        ASSERT_NO_FATAL_FAILURE(generate(extra));
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("per_deferred"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                sources << "per_deferred/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/PerDeferredRoundTrip.java\n";
        sources.close();
        std::string log;
        ASSERT_EQ(run_logged(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                      "javac.log", log),
                  0)
            << label << "\n"
            << log;
        EXPECT_EQ(run_logged(std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes PerDeferredRoundTrip", "java.log", log), 0)
            << label << "\n"
            << log;
        EXPECT_NE(log.find("ok"), std::string::npos) << label << "\n" << log;
    }
}

} // namespace
