// Over the public ASN.1 corpus: every XSD and Extended XER XSD written for the PDUs of a
// module is well-formed and compiles as a schema for xmllint (validating an empty
// document against it fails only on content). Without the corpus or without xmllint the
// test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/outputs/tests/xml_schema_fixture.h"
#include "compiler/parse/tests/test_input_files.h"

namespace {

TEST(XsdCorpus, EverySchemaCompiles) {
    const std::vector<std::string> files = corpus_module_files();
    const std::string skip = corpus_xmllint_skip_reason(files);
    if (!skip.empty()) GTEST_SKIP() << skip;
    int checked = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        for (const char* option : {"-zxsd", "-zexsd"}) {
            SCOPED_TRACE(option);
            schema_compilation c(temp_directory::read_file(path), option);
            // A module with errors writes nothing; the corpus tests of the parsers and of
            // the control table say which those are.
            std::vector<std::string> schemas = c.files_with(".xsd");
            for (const std::string& s : c.files_with(".exsd")) schemas.push_back(s);
            for (const std::string& schema : schemas) {
                SCOPED_TRACE(schema);
                EXPECT_EQ(run_command("xmllint --noout \"" + schema + "\" 2>xmllint.err"), 0)
                    << temp_directory::read_file("xmllint.err");
                // The document holds no PDU element, so validation fails (status 3); a
                // schema that does not compile gives status 5.
                temp_directory::write_file("empty.xml", "<empty/>\n");
                int status = run_command("xmllint --noout --schema \"" + schema + "\" empty.xml 2>xmllint.err");
                std::string messages = temp_directory::read_file("xmllint.err");
                EXPECT_EQ(status, 3) << messages;
                EXPECT_EQ(messages.find("failed to compile"), std::string::npos) << messages;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
