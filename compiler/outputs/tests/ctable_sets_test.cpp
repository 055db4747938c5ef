// End to end over the multi-module sets of the corpus (CORPUS_DIR/sets, one folder per
// protocol or standard): all ".asn" files of a folder are compiled together in one
// call through the compiler library, in relaxed and in strict mode. Each must give a
// control table with status 0 that the run-time accepts, its root module's types among the
// PDUs, except where strict mode has a deserved message (listed with the reason). Without
// the folder the test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "compiler/outputs/tests/ctable_table_checks.h"
#include "compiler/parse/tests/test_input_files.h"
#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/message_capture.h"

namespace {

namespace fs = std::filesystem;

// One specification: its folder, types that must be PDUs (first a type of its root module, the
// last module compiled, which no other module imports; then types of other modules that
// become PDUs through the information objects that name them, as a decoder of the open types
// needs), the error ids a strict compilation gives with the reason (none: it compiles like the
// relaxed one), and why a mode is not run (none: both are).
struct set_case {
    const char* folder;
    std::vector<const char*> pdus;
    std::vector<std::string> strict_errors;
    const char* strict_reason;
    const char* relaxed_not_run;
};

const std::vector<set_case> set_cases = {
    {"3gpp_rua_25468", {"RUA-PDU", "Connect", "Context-ID"}, {}, nullptr, nullptr},
    {"ietf_cms_rfc5652", {"AttributeCertificate"}, {"A1162E"},
     "PKIX1Implicit88 imports BMPString as 1990 modules did (an error unless bad values are "
     "allowed, as relaxed mode does)",
     nullptr},
    {"ietf_pkix_2009_rfc5912", {"SMIMEEncryptionKeyPreference"}, {}, nullptr, nullptr},
    {"3gpp_m2ap_36443", {"M2AP-PDU", "SessionStopRequest", "MCE-MBMS-M2AP-ID"}, {}, nullptr, nullptr},
    {"etsi_mapem_2_1_1", {"MAPEM"}, {"A1130E"},
     "DSRC and MAPEM-PDU-Descriptions import ITS-Container version 2 and the set holds version 1 (a warning "
     "in relaxed mode)",
     nullptr},
};

// Test parameters print as their folder.
void PrintTo(const set_case& set, std::ostream* out) {
    *out << set.folder;
}

fs::path sets_directory() {
    return corpus_directory().parent_path() / "sets";
}

// The quoted paths of the folder's ".asn" files, sorted, joined by blanks.
std::string set_files(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".asn")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::string text;
    for (const std::string& file : files)
        text += " \"" + file + "\"";
    return text;
}

// The ids of the error messages (severity E or S) in the error file's text, in order.
std::vector<std::string> error_ids(const std::string& messages) {
    std::vector<std::string> ids = message_ids_in(messages);
    auto not_error = [](const std::string& id) { return id[5] != 'E' && id[5] != 'S'; };
    ids.erase(std::remove_if(ids.begin(), ids.end(), not_error), ids.end());
    return ids;
}

// Checks the table of a compilation with status 0: the set's PDUs are PDUs, the table holds
// together and the run-time takes it.
void expect_usable_table(const ctable_compilation& compilation, const set_case& set) {
    ASSERT_NE(compilation.table, nullptr) << compilation.messages;
    for (const char* pdu : set.pdus)
        EXPECT_GT(compilation.pdu_named(pdu), 0) << pdu << " is no PDU";
    expect_table_the_run_time_takes(compilation.table);
}

class CorpusSets : public ::testing::TestWithParam<set_case> {};

TEST_P(CorpusSets, CompilesToATableInRelaxedMode) {
    const set_case& set = GetParam();
    fs::path folder = sets_directory() / set.folder;
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "the corpus set " << folder.string() << " is not present";
    if (set.relaxed_not_run != nullptr)
        GTEST_SKIP() << set.folder << " is not compiled in relaxed mode: " << set.relaxed_not_run;
    ctable_compilation compilation(ctable_compilation::command_text_tag{},
                                   "-relaxedMode" + set_files(folder));
    EXPECT_EQ(compilation.status, 0) << compilation.messages;
    EXPECT_EQ(error_ids(compilation.messages), std::vector<std::string>{}) << compilation.messages;
    expect_usable_table(compilation, set);
}

TEST_P(CorpusSets, CompilesToATableInStrictModeOrGivesItsDeservedErrors) {
    const set_case& set = GetParam();
    fs::path folder = sets_directory() / set.folder;
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "the corpus set " << folder.string() << " is not present";
    ctable_compilation compilation(ctable_compilation::command_text_tag{},
                                   "-norelaxedMode" + set_files(folder));
    EXPECT_EQ(error_ids(compilation.messages), set.strict_errors)
        << (set.strict_reason != nullptr ? set.strict_reason : "") << "\n"
        << compilation.messages;
    if (!set.strict_errors.empty()) {
        EXPECT_NE(compilation.status, 0);
        EXPECT_EQ(compilation.table, nullptr);
        return;
    }
    EXPECT_EQ(compilation.status, 0) << compilation.messages;
    expect_usable_table(compilation, set);
}

// With every module a root, the 2009 PKIX set's object sets hold the objects of ATTRIBUTE and
// MATCHING-RULE, two classes that only each other's object fields hold: the objects of such a
// class are values laid out by its record, which must be laid out and have an entry.
TEST(CorpusSetObjects, ClassesThatOnlyEachOtherHoldKeepTheirObjects) {
    fs::path folder = sets_directory() / "ietf_pkix_2009_rfc5912";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "the corpus set " << folder.string() << " is not present";
    ctable_compilation compilation(ctable_compilation::command_text_tag{}, "-relaxedMode -root" + set_files(folder));
    ASSERT_EQ(compilation.status, 0) << compilation.messages;
    expect_table_the_run_time_takes(compilation.table);
    // The set of the attributes a name may hold, with its known attribute types.
    const control_table* table = compilation.table;
    int objects = 0;
    for (uint32_t s = 0; s < table->object_set_count; ++s) {
        const ct_object_set_entry& set = table->object_set_table[s];
        if (set.set_name == nullptr || std::string(set.set_name) != "SupportedAttributes") continue;
        // The class entry is ATTRIBUTE's: &id, &Type, &equality-match, &minCount, &maxCount.
        ASSERT_LT(set.class_index, table->type_count);
        EXPECT_EQ(table->type_table[set.class_index].kind, uint32_t(K_CLASS));
        EXPECT_EQ(table->type_table[set.class_index].count, 5u);
        for (const ct_object_node* node = set.objects; node != nullptr; node = node->next)
            objects += node->value != nullptr;
    }
    EXPECT_EQ(objects, 17);
}

std::string set_test_name(const ::testing::TestParamInfo<set_case>& info) {
    return test_name_of(info.param.folder);
}

INSTANTIATE_TEST_SUITE_P(Sets, CorpusSets, ::testing::ValuesIn(set_cases), set_test_name);

} // namespace
