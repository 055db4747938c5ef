// Over the public ASN.1 corpus: every DTD and style sheet written for the PDUs of a module
// is well-formed for xmllint. A DTD is loaded through a document that includes it as an
// external parameter entity, so that xmllint reads every declaration. Without the corpus
// or without xmllint the test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/outputs/tests/xml_schema_fixture.h"
#include "compiler/parse/tests/test_input_files.h"

namespace {

TEST(XmlSchemaCorpus, EveryDtdAndStyleSheetIsWellFormed) {
    const std::vector<std::string> files = corpus_module_files();
    const std::string skip = corpus_xmllint_skip_reason(files);
    if (!skip.empty()) GTEST_SKIP() << skip;
    int checked = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        schema_compilation c(temp_directory::read_file(path), "-dtd -xsl");
        // A module with errors writes nothing; the corpus tests of the parsers and of the
        // control table say which those are.
        for (const std::string& dtd : c.files_with(".dtd")) {
            SCOPED_TRACE(dtd);
            temp_directory::write_file("load.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE load [\n<!ENTITY % model SYSTEM \"" +
                                                       dtd + "\">\n%model;\n]>\n<load/>\n");
            EXPECT_EQ(run_command("xmllint --noout --loaddtd --noent load.xml 2>xmllint.err"), 0)
                << temp_directory::read_file("xmllint.err");
            EXPECT_EQ(temp_directory::read_file("xmllint.err"), "");
            ++checked;
        }
        for (const std::string& xsl : c.files_with(".xsl")) {
            SCOPED_TRACE(xsl);
            EXPECT_EQ(run_command("xmllint --noout \"" + xsl + "\" 2>xmllint.err"), 0)
                << temp_directory::read_file("xmllint.err");
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
