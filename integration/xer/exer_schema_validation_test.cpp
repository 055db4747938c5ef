// The Extended XER XML Schema that the compiler writes (-exer -zexsd) against the E-XER
// encodings of the same compilation: the bundled sample's value, and over the public ASN.1
// corpus the value assignments of PDU types and each PDU's initial value. Every encoding
// must validate with xmllint. Without xmllint (or, for the corpus, without the corpus) the
// tests are skipped, saying so.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/outputs/tests/xml_schema_fixture.h"
#include "compiler/parse/tests/test_input_files.h"
#include "integration/common/codec_rows.h"
#include "runtime/api/initial_values.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/values/whole_values.h"

namespace {

const char* const SCHEMA_OPTIONS = "-exer -zexsd -noztimestamp";

// The E-XER encoding of a value of PDU `pdu`; `*failure` holds the run-time's message when
// the encoder refused it.
std::string exer_encoding(codec_rows_module& m, int32_t pdu, void* value, std::string* failure) {
    VyrBuf out{0, nullptr};
    int32_t rc = vyrEncode(&m.world, pdu, value, &out);
    if (rc != 0) {
        const char* text = vyrGetErrorMsg(&m.world);
        *failure = "code " + std::to_string(rc) + ": " + (text != nullptr ? text : "");
        return "";
    }
    std::string text(reinterpret_cast<char*>(out.value), size_t(out.length));
    vyrFreeBuf(&m.world, out.value);
    return text;
}

// The local name of a document's root element ("" when there is none).
std::string root_name(const std::string& document) {
    size_t at = 0;
    while ((at = document.find('<', at)) != std::string::npos) {
        if (at + 1 < document.size() && document[at + 1] != '?' && document[at + 1] != '!') break;
        ++at;
    }
    if (at == std::string::npos) return "";
    size_t end = document.find_first_of(" \t\r\n/>", at + 1);
    std::string name = document.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// The schema file of the compilation that declares the global element `root`: the only one
// when there is one, else the one with a global element of that name.
std::string schema_for(const std::vector<std::string>& schemas, const std::string& root) {
    if (schemas.size() == 1) return schemas.front();
    for (const std::string& s : schemas)
        if (temp_directory::read_file(s).find("\n    <xsd:element name=\"" + root + "\"") != std::string::npos)
            return s;
    return "";
}

// The schema files (.exsd) that the compilation wrote in the working directory.
std::vector<std::string> written_schemas() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().extension() == ".exsd") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Validates an encoding against the compilation's schema; "" when it validates, else what
// went wrong (xmllint's messages and the document).
std::string validate(const std::vector<std::string>& schemas, const std::string& document) {
    std::string root = root_name(document);
    std::string schema = schema_for(schemas, root);
    if (schema.empty()) return "no schema declares the element " + root + "\n" + document;
    temp_directory::write_file("encoding.xml", document);
    if (run_command("xmllint --noout --schema \"" + schema + "\" encoding.xml 2>xmllint.err") == 0) return "";
    return temp_directory::read_file("xmllint.err") + document;
}

// One value assignment of a module text: its value reference, type reference and the whole
// assignment's text ("name Type ::= value").
struct value_assignment {
    std::string name;
    std::string type;
    std::string text;
};

bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

// The value assignments "name Type ::= value" of a module text (comments blanked first): an
// assignment runs to the line of the next "::=", or to the module's END.
std::vector<value_assignment> value_assignments(std::string text) {
    for (size_t at = 0; (at = text.find("--", at)) != std::string::npos;) {
        size_t end = text.find_first_of("\n", at + 2);
        size_t close = text.find("--", at + 2);
        if (close != std::string::npos && (end == std::string::npos || close < end)) end = close + 2;
        if (end == std::string::npos) end = text.size();
        for (size_t i = at; i < end; ++i) text[i] = ' ';
        at = end;
    }
    std::vector<size_t> marks;
    for (size_t at = 0; (at = text.find("::=", at)) != std::string::npos; at += 3) marks.push_back(at);
    size_t module_end = text.rfind("\nEND");
    std::vector<value_assignment> found;
    for (size_t k = 0; k < marks.size(); ++k) {
        // The two words before "::=": a value reference (lower-case initial) and a type reference.
        size_t end = marks[k];
        while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
        size_t type_begin = end;
        while (type_begin > 0 && name_char(text[type_begin - 1])) --type_begin;
        size_t name_end = type_begin;
        while (name_end > 0 && (text[name_end - 1] == ' ' || text[name_end - 1] == '\t')) --name_end;
        size_t name_begin = name_end;
        while (name_begin > 0 && name_char(text[name_begin - 1])) --name_begin;
        if (type_begin == end || name_begin == name_end || name_end == type_begin) continue;
        if (!std::isupper(static_cast<unsigned char>(text[type_begin])) ||
            !std::islower(static_cast<unsigned char>(text[name_begin])))
            continue;
        if (name_begin > 0 && text[name_begin - 1] != '\n') continue; // an assignment starts its line
        size_t stop = k + 1 < marks.size() ? text.rfind('\n', marks[k + 1]) : module_end;
        if (stop == std::string::npos || stop < marks[k]) stop = text.size();
        found.push_back({text.substr(name_begin, name_end - name_begin), text.substr(type_begin, end - type_begin),
                         text.substr(name_begin, stop - name_begin)});
    }
    return found;
}

// Encodes and validates one value: "" when its encoding validates, else what went wrong.
std::string check_value(codec_rows_module& m, const std::vector<std::string>& schemas, int32_t pdu, void* value) {
    std::string failure;
    std::string document = exer_encoding(m, pdu, value, &failure);
    if (!failure.empty()) return "not encoded: " + failure;
    return validate(schemas, document);
}

TEST(ExerSchemaValidation, SampleValueValidates) {
    if (!tool_present("xmllint")) GTEST_SKIP() << "xmllint is not installed";
    exer_codec_register();
    codec_rows_module m(testdata_text("samples/sample.asn"), SCHEMA_OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_EXER), 0);
    std::vector<std::string> schemas = written_schemas();
    ASSERT_FALSE(schemas.empty()) << m.compilation.messages;
    // The value notation of the sample value file, after its "::=".
    std::string file = testdata_text("samples/sample-value.asn1");
    size_t lead = file.find("::=");
    ASSERT_NE(lead, std::string::npos);
    std::string text = file.substr(lead + 3);
    int32_t pdu = m.pdu_of("Message");
    ASSERT_NE(pdu, 0);
    const ct_type_entry* type = m.compilation.type_named("Message");
    void* value = codec_load_value(m, type, text.c_str(), "sample-value.asn1", "sample value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(check_value(m, schemas, pdu, value), "");
    // A document the schema must refuse: the check is no formality.
    EXPECT_NE(validate(schemas, "<Message><header/></Message>"), "");
    vyrIaFreeValue(&m.world, type, value);
}

// The corpus values whose E-XER encoding does not validate today, as "module file: value"
// (a value assignment's name, or "PDU n" for the initial value of PDU n). The test fails on
// a value that fails and is not listed, and on a listed value that now validates (take it
// out then). The test prints each listed value with its first message.
const char* const KNOWN_FAILURES[] = {
    // Initial values that cannot be built, or that break their own constraints (the encoder
    // refuses them, or the schema's pattern rejects a character outside the alphabet).
    "information_object.asn: PDU 2", "information_object.asn: PDU 3", "information_object.asn: PDU 4",
    "information_object.asn: PDU 5", "information_object.asn: PDU 7", "information_object.asn: PDU 8",
    "named_numbers.asn: PDU 2", "named_numbers.asn: PDU 3", "x680.asn: PDU 26", "x680.asn: PDU 27",
    "x680.asn: PDU 56", "x680.asn: PDU 68", "x691_a2.asn: PDU 1",
    // The initial value of an ANY or open type holds the octet 00, which is no XML: the
    // encoder refuses it (0037E) without the hexadecimal form of flag 0x10000000.
    "rfc3279.asn: PDU 10", "rfc3279.asn: PDU 13", "rfc4211.asn: PDU 1", "rfc5280.asn: PDU 9",
    "rfc5280.asn: PDU 10", "rfc5280.asn: PDU 11", "rfc5280.asn: PDU 18", "rfc5280.asn: PDU 19",
    "rfc5280.asn: PDU 23",
    // A PDU that is an object's field type: its root element has no global declaration in
    // the schema.
    "information_object.asn: PDU 9",
    // The built-in types of objects written inside an object set are PDUs of their own (they
    // select the type of an open type when decoding); the encoder names their root element by
    // the built-in type ("BOOLEAN"), which the schema declares no global element for.
    "information_object.asn: PDU 10", "information_object.asn: PDU 11", "information_object.asn: PDU 12",
    "information_object.asn: PDU 13",
    nullptr,
};

bool known_failure(const std::string& key) {
    for (const char* const* k = KNOWN_FAILURES; *k != nullptr; ++k)
        if (key == *k) return true;
    return false;
}

TEST(ExerSchemaValidation, CorpusValuesValidate) {
    const std::vector<std::string> files = corpus_module_files();
    const std::string skip = corpus_xmllint_skip_reason(files);
    if (!skip.empty()) GTEST_SKIP() << skip;
    exer_codec_register();
    int checked = 0;
    std::vector<std::string> failed_keys; // with the first line of what went wrong
    auto record = [&](const std::string& key, const std::string& failure) {
        ++checked;
        if (!failure.empty()) failed_keys.push_back(key + ": " + failure.substr(0, failure.find('\n')));
        if (failure.empty() && known_failure(key))
            ADD_FAILURE() << key << " validates now: take it out of the known failures";
        else if (!failure.empty() && !known_failure(key))
            ADD_FAILURE() << key << ": " << failure;
    };
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::string file = std::filesystem::path(path).filename().string();
        codec_rows_module m(temp_directory::read_file(path), SCHEMA_OPTIONS);
        // A module with errors gives no table; the corpus tests of the parsers and of the
        // control table say which those are.
        if (!m.alive) continue;
        ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_EXER), 0);
        std::vector<std::string> schemas = written_schemas();
        if (schemas.empty()) continue;
        for (const value_assignment& a : value_assignments(temp_directory::read_file(path))) {
            int32_t pdu = m.pdu_of(a.type.c_str());
            if (pdu == 0) continue;
            const ct_type_entry* type = m.compilation.type_named(a.type.c_str());
            vn_source source{0, reinterpret_cast<intptr_t>(a.text.c_str())};
            void* value = nullptr;
            // A value the notation reader cannot take alone (one that refers to other values
            // of the module) is left out, and named.
            if (vyrIaLoadValueNotation(&m.world, type, &source, &value) != 0 || value == nullptr) {
                std::printf("note: %s: the value %s was not read, so not checked\n", file.c_str(), a.name.c_str());
                continue;
            }
            record(file + ": " + a.name, check_value(m, schemas, pdu, value));
            vyrIaFreeValue(&m.world, type, value);
        }
        for (int32_t pdu = 1; pdu <= m.compilation.table->pdu_count; ++pdu) {
            const std::string key = file + ": PDU " + std::to_string(pdu);
            void* value = nullptr;
            int32_t rc = vyrIaNewPduValue(&m.world, pdu, &value);
            if (rc != 0 || value == nullptr) {
                record(key, "no initial value (code " + std::to_string(rc) + ")");
                continue;
            }
            record(key, check_value(m, schemas, pdu, value));
            vyrIaFreeValue(&m.world, m.compilation.type(uint32_t(m.compilation.pdu_type(pdu))), value);
        }
    }
    EXPECT_GT(checked, 0);
    std::printf("%d corpus values checked, %zu of them known not to validate\n", checked, failed_keys.size());
    for (const std::string& key : failed_keys) std::printf("  %s\n", key.c_str());
}

} // namespace
