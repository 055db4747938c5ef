// The corpus test: every module file of the public ASN.1 corpus (CORPUS_DIR/asn1, or the
// folder named by the environment variable ASN1_CORPUS_DIR) is compiled on its own
// through the global semantic check. None may crash the compiler or give an error
// message, except the files listed below with the reason. A file whose compilation
// reaches a service that this build does not have yet is reported as such (skipped,
// naming the service) once the messages given before it matched; without the corpus
// the test is skipped. Every file without a known exception is also compiled through
// the codegen phase and the phases after it: the codegen phase must give no error and no
// warning beyond those listed, and reaching a later phase this build does not have yet
// ("C1330S" of a phase other than codegen) counts as reaching the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/driver/compile_through_imports.h"
#include "compiler/parse/tests/captured_compilation.h"
#include "compiler/parse/tests/test_input_files.h"
#include "compiler/testing/temp_directory.h"

namespace {

namespace fs = std::filesystem;

// Files whose modules have a real mistake that a strict compiler reports, with the error
// messages they give and why.
struct known_exception {
    const char* file;
    std::vector<std::string> errors; // ids of the error messages the file gives
    const char* reason;
};

// The working set reports each name that it reaches without a definition (A0052E): names
// imported from modules that the file does not hold, and names that it never defines.
const char* const UNDEFINED_IMPORTS =
    "imports from modules that the file does not hold (A0204W); the working set reaches the imported names "
    "without definitions";

const std::vector<known_exception> known_exceptions = {
    {"all_types.asn",
     {"A0120E", "A0305E", "A0226E", "A0120E"},
     "REAL (1...2) is no constraint; [UNIVERSAL 0] uses the reserved UNIVERSAL class; { 1, 2, 3, 4 } is no "
     "IA5String value (a Tuple has two numbers)"},
    {"rfc4210.asn",
     {"A1162E"},
     "imports UTF8String as 1990 modules did (an error unless bad values are allowed, as relaxed mode does); "
     "the syntax error abandons the rest of the import clause, whose names are then undefined (warnings)"},
    {"rfc5280.asn",
     {"A1162E"},
     "PKIX1Implicit88 imports BMPString and UTF8String as 1990 modules did; the syntax error abandons the "
     "rest "
     "of the import clause, whose names are then undefined (warnings)"},
    // Compiled with rfc1155.asn, which defines what it imports, it has no error (the
    // test SnmpModules below).
    {"rfc1157.asn", std::vector<std::string>(4, "A0052E"), UNDEFINED_IMPORTS},
    {"rfc2986.asn", std::vector<std::string>(3, "A0052E"), UNDEFINED_IMPORTS},
    {"rfc3161.asn", std::vector<std::string>(5, "A0052E"), UNDEFINED_IMPORTS},
    {"rfc3281.asn", std::vector<std::string>(7, "A0052E"), UNDEFINED_IMPORTS},
    {"rfc3447.asn", std::vector<std::string>(3, "A0052E"),
     "the objects written in its object sets name id-sha256, id-sha384 and id-sha512, imported from "
     "NIST-SHA2, which the file does not hold"},
    {"rfc3852.asn", std::vector<std::string>(8, "A0052E"), UNDEFINED_IMPORTS},
    {"rfc4211.asn", std::vector<std::string>(10, "A0052E"), UNDEFINED_IMPORTS},
    {"x680.asn", {"A0052E", "A0052E"}, "C0 and C1 are used but never defined"},
};

// The warnings each file gets (how many of each id), all deserved: A0204W for modules
// imported from outside the file, A0427W where a module mixes 1990 and later notation
// (ANY DEFINED BY next to UTF8String and the like), A0256W for names the text never
// defines (C0 and C1 in x680.asn, A in all_types.asn) or that an abandoned import clause
// left undefined, A0073W for an OBJECT IDENTIFIER arc named other than by its standard
// name (org for identified-organization in rfc1155.asn). A file not listed gets none.
struct expected_warnings {
    const char* file;
    std::map<std::string, int> counts;
};

const std::vector<expected_warnings> corpus_warnings = {
    {"all_types.asn", {{"A0256W", 1}, {"A0427W", 1}}},
    {"rfc1155.asn", {{"A0073W", 6}}},
    {"rfc1157.asn", {{"A0204W", 1}}},
    {"rfc2986.asn", {{"A0204W", 3}}},
    {"rfc3161.asn", {{"A0204W", 4}}},
    {"rfc3281.asn", {{"A0204W", 2}, {"A0427W", 2}}},
    {"rfc3447.asn", {{"A0204W", 1}}},
    {"rfc3852.asn", {{"A0204W", 3}}},
    {"rfc4210.asn", {{"A0256W", 12}, {"A0427W", 2}}},
    {"rfc4211.asn", {{"A0204W", 3}, {"A0427W", 4}}},
    {"rfc5280.asn", {{"A0256W", 10}, {"A0427W", 31}}},
    {"x680.asn", {{"A0256W", 2}}},
};

const known_exception* exception_for(const std::string& file) {
    for (const known_exception& entry : known_exceptions)
        if (file == entry.file) return &entry;
    return nullptr;
}

std::vector<std::string> corpus_files() {
    std::vector<std::string> files;
    std::error_code error;
    fs::path directory = corpus_directory();
    if (!fs::is_directory(directory, error)) return files;
    for (const auto& entry : fs::directory_iterator(directory, error))
        if (entry.is_regular_file() && entry.path().extension() == ".asn")
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The ids of the error messages (severity E or S) in the output, in order; the stop at a
// phase that this build does not have (C1330S) is not one of them.
std::vector<std::string> error_ids(const std::string& output) {
    static const std::regex error_line(R"((?:^|: )([ACL]\d{4}[ES]):)");
    std::vector<std::string> ids;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, error_line) && m[1].str() != "C1330S") ids.push_back(m[1].str());
    }
    return ids;
}

// The service or phase that a placeholder named, when the compilation reached one.
bool reached_missing_service(const std::string& output, std::string& service) {
    static const std::regex internal(R"((?:Internal error|internal): (.*) (?:is|are) not available in this build)");
    static const std::regex phase(R"(C1330S: The compiler phase '([^']*)' is not available)");
    std::smatch m;
    if (std::regex_search(output, m, internal) || std::regex_search(output, m, phase)) {
        service = m[1].str();
        return true;
    }
    return false;
}

// A compilation of one corpus file through the global check.
captured_run compile_corpus_file(const std::string& name) {
    fs::path file = corpus_directory() / name;
    return run_with_stderr_captured({"-messageFormat", "emacs", "-norelaxedMode", file.string()}, false, nullptr,
                                    compile_stop_point::global_check);
}

class CorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusTest, CompilesThroughTheGlobalCheckWithoutErrors) {
    captured_run run = compile_corpus_file(GetParam());
    const imports_check_result& result = run.result;
    std::string output = result.messages + run.error_text;
    std::vector<std::string> errors = error_ids(output);
    std::string service;
    bool stopped = reached_missing_service(output, service);
    if (const known_exception* known = exception_for(GetParam())) {
        EXPECT_EQ(errors, known->errors) << known->reason << "\n" << output;
        return;
    }
    EXPECT_TRUE(errors.empty()) << output;
    if (stopped) GTEST_SKIP() << GetParam() << " reaches a service not built yet: " << service;
    EXPECT_EQ(result.errors, 0) << output;
    EXPECT_EQ(result.status, 0) << output;
}

// How many warnings of each id the output holds.
std::map<std::string, int> warning_counts(const std::string& output) {
    static const std::regex warning_line(R"((?:^|: )([ACL]\d{4}W):)");
    std::map<std::string, int> counts;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, warning_line)) ++counts[m[1].str()];
    }
    return counts;
}

TEST_P(CorpusTest, GetsOnlyTheWarningsItDeserves) {
    captured_run run = compile_corpus_file(GetParam());
    std::map<std::string, int> expected;
    for (const expected_warnings& entry : corpus_warnings)
        if (GetParam() == entry.file) expected = entry.counts;
    EXPECT_EQ(warning_counts(run.result.messages), expected) << run.result.messages;
}

// The warnings the codegen phase adds for a file (how many of each id), all deserved. A
// file not listed gets none. PDUs must have distinct tags by default (-uniquepdu): C0391W
// for each pair of PDUs in tag order that share a tag (modules that define several
// top-level SEQUENCE or INTEGER types; in a file of several modules, those of the last
// one, the root). The INTEGER types of rfc3279.asn, a module with an object identifier in
// its header, carry INTEGER's tag like any other.
const std::vector<expected_warnings> codegen_warnings = {
    {"information_object.asn", {{"C0391W", 6}}},
    {"module_tags_automatic.asn", {{"C0391W", 9}}},
    {"module_tags_explicit.asn", {{"C0391W", 9}}},
    {"module_tags_implicit.asn", {{"C0391W", 9}}},
    {"named_numbers.asn", {{"C0391W", 2}}},
    {"overview_of_oer.asn", {{"C0391W", 1}}},
    {"rfc1155.asn", {{"C0391W", 1}}},
    {"rfc3279.asn", {{"C0391W", 10}}},
    {"rfc5084.asn", {{"C0391W", 1}}},
    {"versions.asn", {{"C0391W", 2}}},
    {"x683.asn", {{"C0391W", 1}}},
};

// Files whose generated values name what the file does not define: the value builder
// reports each such name (A0052E) where the checks before it let the value pass.
// (rfc3447.asn was one; the checks now report those names in the objects of its object
// sets, so it stops before code generation and is listed with the known exceptions.)
const std::vector<known_exception> codegen_exceptions = {};

// A compilation of one corpus file through every phase.
captured_run compile_corpus_file_fully(const std::string& name) {
    fs::path file = corpus_directory() / name;
    captured_run run;
    run.result = compile_through_all_phases({"-messageFormat", "emacs", "-norelaxedMode", file.string()});
    return run;
}

TEST_P(CorpusTest, GoesThroughTheCodegenPhase) {
    if (exception_for(GetParam()) != nullptr) GTEST_SKIP() << GetParam() << " has errors before code generation";
    captured_run run = compile_corpus_file_fully(GetParam());
    const std::string& output = run.result.messages;
    std::vector<std::string> expected_errors;
    for (const known_exception& entry : codegen_exceptions)
        if (GetParam() == entry.file) expected_errors = entry.errors;
    EXPECT_EQ(error_ids(output), expected_errors) << output;
    std::map<std::string, int> expected;
    for (const expected_warnings& entry : corpus_warnings)
        if (GetParam() == entry.file) expected = entry.counts;
    for (const expected_warnings& entry : codegen_warnings)
        if (GetParam() == entry.file)
            for (const auto& count : entry.counts)
                expected[count.first] += count.second;
    EXPECT_EQ(warning_counts(output), expected) << output;
    std::string service;
    if (reached_missing_service(output, service)) {
        ASSERT_NE(service, "codegen") << output;
        // A later phase that this build does not have: the codegen phase ran to its end.
        static const std::regex later_phase(R"(C1330S: The compiler phase '[^']*' is not available)");
        if (!std::regex_search(output, later_phase))
            GTEST_SKIP() << GetParam() << " reaches a service not built yet: " << service;
        return;
    }
    if (expected_errors.empty()) {
        EXPECT_EQ(run.result.status, 0) << output;
    }
}

// The files that a strict compilation stops with errors before code generation go
// through it in relaxed mode (1990-style imports of UTF8String and BMPString accepted,
// names imported from modules the file does not hold taken as undefined but usable)
// with no error, except those that stay deserved there.
const std::vector<known_exception> relaxed_codegen_exceptions = {
    {"all_types.asn", {"A0120E", "A0226E", "A0120E"}, "syntax errors stay syntax errors"},
    {"rfc3281.asn", std::vector<std::string>(4, "A0052E"),
     "values name object identifiers imported from modules the file does not hold"},
};

TEST(CorpusRelaxed, StrictlyStoppedFilesGoThroughTheCodegenPhase) {
    if (corpus_files().empty()) GTEST_SKIP() << "the ASN.1 corpus is not present at " << corpus_directory().string();
    for (const known_exception& strict : known_exceptions) {
        SCOPED_TRACE(strict.file);
        fs::path file = corpus_directory() / strict.file;
        captured_run run;
        run.result = compile_through_all_phases({"-messageFormat", "emacs", "-relaxedMode", file.string()});
        const std::string& output = run.result.messages;
        std::vector<std::string> expected_errors;
        for (const known_exception& entry : relaxed_codegen_exceptions)
            if (strict.file == entry.file) expected_errors = entry.errors;
        EXPECT_EQ(error_ids(output), expected_errors) << output;
        std::string service;
        if (!expected_errors.empty()) continue;
        if (reached_missing_service(output, service)) {
            EXPECT_NE(service, "codegen") << output;
        } else {
            EXPECT_EQ(run.result.status, 0) << output;
        }
    }
}

// Without the corpus this test is skipped, so that the missing corpus shows; with it, every
// known exception must name a file of the corpus (an exception left behind is a stale
// excuse).
TEST(CorpusPresence, KnownExceptionsNameCorpusFiles) {
    std::vector<std::string> files = corpus_files();
    if (files.empty())
        GTEST_SKIP() << "the ASN.1 corpus is not present at " << corpus_directory().string()
                     << " (set ASN1_CORPUS_DIR to its asn1 folder to run the corpus test)";
    for (const known_exception& entry : known_exceptions)
        EXPECT_NE(std::find(files.begin(), files.end(), entry.file), files.end()) << entry.file;
    for (const expected_warnings& entry : corpus_warnings)
        EXPECT_NE(std::find(files.begin(), files.end(), entry.file), files.end()) << entry.file;
    for (const expected_warnings& entry : codegen_warnings)
        EXPECT_NE(std::find(files.begin(), files.end(), entry.file), files.end()) << entry.file;
    for (const known_exception& entry : codegen_exceptions)
        EXPECT_NE(std::find(files.begin(), files.end(), entry.file), files.end()) << entry.file;
}

// Compiles the files together through the global check: no error and no warning but the
// deserved ones (how many of each id) may come before the end, or before a service this
// build does not have yet (then skipped).
void expect_clean_compilation(const std::vector<std::string>& files,
                              const std::map<std::string, int>& deserved = {}) {
    std::vector<std::string> words = {"-messageFormat", "emacs", "-norelaxedMode"};
    words.insert(words.end(), files.begin(), files.end());
    captured_run run = run_with_stderr_captured(words, false, nullptr, compile_stop_point::global_check);
    std::string output = run.result.messages + run.error_text;
    EXPECT_TRUE(error_ids(output).empty()) << output;
    EXPECT_EQ(warning_counts(run.result.messages), deserved) << run.result.messages;
    std::string service;
    if (reached_missing_service(output, service)) GTEST_SKIP() << "the compilation reaches " << service;
    EXPECT_EQ(run.result.status, 0) << output;
}

// The SNMP modules compiled together: RFC1157-SNMP imports from RFC1155-SMI, which the
// other file holds, so nothing is undefined.
TEST(SnmpModules, CompileTogetherWithoutErrors) {
    fs::path smi = corpus_directory() / "rfc1155.asn";
    fs::path snmp = corpus_directory() / "rfc1157.asn";
    if (!fs::exists(smi) || !fs::exists(snmp)) GTEST_SKIP() << "the SNMP modules of the corpus are not present";
    expect_clean_compilation({smi.string(), snmp.string()});
}

// RFC1155-SMI with its OBJECT-TYPE macro definition, which the corpus file keeps as a
// comment, restored, and an instance of the macro added: it compiles without a message but
// the A0073W of each value that names arc 3 of iso "org" (as the file alone does, and the
// instance's value too, which builds on mgmt).
TEST(SnmpModules, SmiWithItsObjectTypeMacro) {
    fs::path smi = corpus_directory() / "rfc1155.asn";
    std::ifstream in(smi);
    if (!in) GTEST_SKIP() << "the SNMP modules of the corpus are not present";
    std::vector<std::string> lines;
    std::string line;
    bool in_macro = false;
    int restored = 0;
    while (std::getline(in, line)) {
        if (line.rfind("-- OBJECT-TYPE MACRO ::=", 0) == 0) in_macro = true;
        if (in_macro && line.rfind("--", 0) == 0) {
            line = line.size() > 3 ? line.substr(3) : std::string();
            ++restored;
            if (line.rfind("END", 0) == 0) in_macro = false;
        }
        lines.push_back(line);
    }
    ASSERT_GT(restored, 10) << "the commented macro definition was not found";
    // The instance goes before the module's END, the last line that is END.
    for (size_t i = lines.size(); i-- > 0;)
        if (lines[i] == "END") {
            lines.insert(lines.begin() + std::ptrdiff_t(i),
                         "sysDescr OBJECT-TYPE SYNTAX OCTET STRING ACCESS read-only STATUS mandatory ::= { mgmt 1 1 }");
            break;
        }
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    temp_directory directory("corpus_smi");
    temp_directory::write_file("smi.asn", text);
    expect_clean_compilation({directory.path() + "/smi.asn"}, {{"A0073W", 7}});
}

std::string file_test_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTest, ::testing::ValuesIn(corpus_files()), file_test_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusTest);

} // namespace
