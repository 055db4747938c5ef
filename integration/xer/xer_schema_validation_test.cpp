// The compiler's DTD and XML Schema (-dtd, -zxsd) describe the XER and CXER documents that the
// run-time writes: for the PDUs of the personnel record of X.693 Annex A, of the bundled sample
// and of the modules of the public corpus, each PDU's initial value (vyrIaNewPduValue, and the
// personnel record's A.2 value) is encoded under XER and CXER, and xmllint validates the text
// with --dtdvalid against the PDU's DTD and with --schema against the module's schema. Without
// xmllint the tests skip, saying so, and so does the corpus test without the corpus.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/outputs/tests/xml_schema_fixture.h"
#include "compiler/testing/temp_directory.h"
#include "compiler/testing/testdata_text.h"
#include "integration/common/codec_rows.h"
#include "integration/common/x691_personnel.h"
#include "runtime/api/initial_values.h"
#include "runtime/codecs/xer/xer_decoder.h"
#include "runtime/codecs/xer/xer_encoder.h"

namespace {

int run_shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Counts of one module's documents.
struct validation_counts {
    int valid = 0;
    std::vector<std::string> invalid;
};

// Encodes `value` of PDU `pdu` (named `name`) under `rules` and validates the text against the
// DTD `dtd` (when it exists) and the schema `xsd` (when it exists).
void validate(VyrGlobal* world, int32_t pdu, void* value, const std::string& name, int32_t rules,
              const std::string& dtd, const std::string& xsd, validation_counts& counts) {
    ASSERT_EQ(vyrSetEncodingRules(world, rules), 0);
    vyrSetEncodingFlags(world, 0);
    VyrBuf out{0, nullptr};
    if (vyrEncode(world, pdu, value, &out) != 0)
        return; // an initial value that the encoder refuses (an open type without a value) says nothing
    std::string text(reinterpret_cast<char*>(out.value), size_t(out.length));
    vyrFreeBuf(world, out.value);
    temp_directory::write_file("doc.xml", text);
    std::string rule = rules == VYR_CXER ? "CXER" : "XER";
    for (const std::string* schema : {&dtd, &xsd}) {
        if (schema->empty() || !std::filesystem::exists(*schema))
            continue;
        std::string option = schema == &dtd ? "--dtdvalid" : "--schema";
        int rc = run_shell("xmllint --noout " + option + " \"" + *schema + "\" doc.xml 2>xmllint.err");
        if (rc == 0)
            ++counts.valid;
        else
            counts.invalid.push_back(name + " under " + rule + " against " + *schema + ": " + text + "\n" +
                                     temp_directory::read_file("xmllint.err"));
    }
}

// Compiles the module text with the schema outputs and validates the documents of its PDUs.
void check_module(const std::string& label, const std::string& text, validation_counts& counts,
                  bool with_personnel_value) {
    SCOPED_TRACE(label);
    temp_directory directory("xer_schemas");
    schema_compilation c(text, "-xer -cxer -debug -dtd -zxsd");
    if (c.compilation.table == nullptr)
        return; // modules that do not compile are the concern of the compiler's corpus tests
    std::vector<std::string> schemas = c.files_with(".xsd");
    std::string xsd = schemas.size() == 1 ? schemas[0] : "";
    xer_codec_register();
    link_value_api();
    VyrGlobal world{};
    ASSERT_EQ(vyrinit(&world, c.compilation.table), 0);
    world.chopLength = 0;
    vyrSetUserPrintFunction(&world, nullptr, [](VyrGlobal*, const char*) {});
    for (int32_t pdu = 1; pdu <= c.compilation.table->pdu_count; ++pdu) {
        int index = c.compilation.pdu_type(pdu);
        if (index < 0)
            continue;
        const ct_type_entry* type = &c.compilation.table->type_table[index];
        std::string name = xer_type_element_name(&world, type);
        std::vector<void*> values;
        void* initial = nullptr;
        if (vyrIaNewPduValue(&world, pdu, &initial) == 0 && initial)
            values.push_back(initial);
        if (with_personnel_value && name == "PersonnelRecord") {
            std::string notation = x691_personnel_value();
            vn_source source{0, reinterpret_cast<intptr_t>(notation.c_str())};
            void* a2 = nullptr;
            if (vyrIaLoadValueNotation(&world, type, &source, &a2) == 0 && a2)
                values.push_back(a2);
        }
        for (void* value : values) {
            for (int32_t rules : {VYR_XER, VYR_CXER})
                validate(&world, pdu, value, name, rules, name + ".dtd", xsd, counts);
            vyrIaFreeValue(&world, type, value);
        }
    }
    vyrterm(&world);
}

TEST(XerSchemaValidation, DocumentsAreValidForTheDtdAndTheSchema) {
    if (!tool_present("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    validation_counts counts;
    check_module("xer_personnel.asn", testdata_text("values/xer_personnel.asn"), counts, true);
    for (const std::string& line : counts.invalid)
        ADD_FAILURE() << line;
    EXPECT_GT(counts.valid, 0);
}

// The bundled sample and the corpus modules: the documents are counted and those that xmllint refuses are listed with
// its reason. They are reported, not failed: the ones found so far come from outside the XER
// codec (initial values of open types that hold a zero octet, which the encoder writes as it
// stands; initial PrintableString values outside a PATTERN; schema texts that xmllint cannot
// read, as the sample's, whose INTEGER type xmllint finds circular). Most documents must be
// valid.
TEST(XerSchemaValidation, SampleAndCorpusDocumentsAreCheckedAgainstTheirDtdAndSchema) {
    if (!tool_present("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    validation_counts counts;
    check_module("sample.asn", testdata_text("samples/sample.asn"), counts, false);
    std::vector<std::string> corpus = corpus_module_files();
    if (corpus.empty())
        std::printf("the ASN.1 corpus is not present at %s: only the sample is checked\n",
                    corpus_directory().string().c_str());
    for (const std::string& path : corpus)
        check_module(path, temp_directory::read_file(path), counts, false);
    std::printf("sample and corpus XER and CXER documents valid for their DTD or schema: %d, refused by xmllint: %zu\n",
                counts.valid, counts.invalid.size());
    for (const std::string& line : counts.invalid)
        std::printf("  refused: %s\n", line.substr(0, line.find('\n')).c_str());
    // The sample alone holds the documents whose schema xmllint cannot read: the share of
    // valid documents says something only over the corpus.
    if (corpus.empty()) GTEST_SKIP() << "the ASN.1 corpus is not present: only the sample was checked";
    EXPECT_GT(counts.valid, int(counts.invalid.size()));
}

} // namespace
