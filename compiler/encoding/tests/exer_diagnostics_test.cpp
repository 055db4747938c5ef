// The queue of E-XER findings: merging of repeats (details related by prefix), the
// upgrade of a downgradable finding, speculation, printing of every code with its
// message, and the one-time C1210W check.
#include "compiler/encoding/exer_diagnostics.h"

#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/encoding/tests/exer_fixture.h"
#include "compiler/encoding/xer_pool.h"

namespace {

class ExerDiagnostics : public exer_test {
protected:
    // A pooled copy of a detail, owned by the finding.
    static char* owned(const char* text) { return dupstr(text); }
};

TEST_F(ExerDiagnostics, RepeatedFindingsArePrintedOnceWithTheFirstDetail) {
    exer_queue_diag(EXER_DIAG_NON_DETERMINISTIC, 7, "T", owned("'a' and 'b'"), true, false);
    exer_queued_diag* again = exer_queue_diag(EXER_DIAG_NON_DETERMINISTIC, 7, "T",
                                              owned("'a' and 'b' (optionality determination requirement is violated)"),
                                              true, false);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->detail, "'a' and 'b'");
    EXPECT_EQ(pool_live_count(exer_diag_pool()), 1);
    // Another line, name or code is another finding.
    exer_queue_diag(EXER_DIAG_NON_DETERMINISTIC, 8, "T", owned("'a' and 'b'"), true, false);
    exer_queue_diag(EXER_DIAG_NON_DETERMINISTIC, 7, "U", owned("'a' and 'b'"), true, false);
    exer_queue_diag(EXER_DIAG_MAY_BE_WARNING, 7, "T", nullptr, false, false);
    EXPECT_EQ(pool_live_count(exer_diag_pool()), 4);
    exer_flush_diags();
    EXPECT_EQ(ids(), (std::vector<std::string>{"A1067E", "A1067E", "A1067E", "C1068W"}));
    EXPECT_NE(output().find("A1067E: The content model for 'T' is non-deterministic: 'a' and 'b'."), std::string::npos)
        << output();
    EXPECT_EQ(output().find("optionality determination"), std::string::npos);
    EXPECT_EQ(pool_live_count(exer_diag_pool()), 0);
}

TEST_F(ExerDiagnostics, EqualityNeedsPrefixRelatedDetails) {
    exer_queued_diag a{0, "T", 3, const_cast<char*>("abc"), 0, 0};
    exer_queued_diag b = a;
    b.detail = const_cast<char*>("abcdef");
    EXPECT_TRUE(exer_diags_equal(&a, &b));
    EXPECT_TRUE(exer_diags_equal(&b, &a));
    b.detail = const_cast<char*>("abd");
    EXPECT_FALSE(exer_diags_equal(&a, &b));
    b.detail = nullptr;
    EXPECT_FALSE(exer_diags_equal(&a, &b));
    a.detail = nullptr;
    EXPECT_TRUE(exer_diags_equal(&a, &b));
    b.downgradable = 1;
    EXPECT_FALSE(exer_diags_equal(&a, &b));
}

TEST_F(ExerDiagnostics, AFindingQueuedAgainAsNotDowngradableIsAnError) {
    exer_queued_diag* first = exer_queue_diag(EXER_DIAG_NON_DETERMINISTIC, 4, "T", nullptr, false, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->downgradable, 1);
    exer_speculate_begin();
    EXPECT_FALSE(exer_speculate_end());
    exer_queued_diag* second = exer_queue_diag(EXER_DIAG_NON_DETERMINISTIC, 4, "T", nullptr, false, false);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->downgradable, 0);
    EXPECT_EQ(pool_live_count(exer_diag_pool()), 1);
    exer_flush_diags();
    EXPECT_EQ(ids(), std::vector<std::string>{"A1067E"});
    EXPECT_EQ(counters.error_count, 1);
}

TEST_F(ExerDiagnostics, DowngradableFindingsArePrintedAsWarnings) {
    exer_queue_diag(EXER_DIAG_NON_DETERMINISTIC, 1, "T", nullptr, false, true);
    exer_queue_diag(EXER_DIAG_MAY_BE_ERROR, 2, "T", nullptr, false, true);
    exer_queue_diag(EXER_DIAG_EXTENSIBLE_AMBIGUOUS, 3, "T", nullptr, false, true);
    exer_queue_diag(EXER_DIAG_UNTAGGED_PERMITTED, 4, "T", nullptr, false, false);
    exer_flush_diags();
    EXPECT_EQ(ids(), (std::vector<std::string>{"A1067W", "C1072W", "A1192W", "A1043W"}));
    EXPECT_EQ(counters.error_count, 0);
}

TEST_F(ExerDiagnostics, SpeculationReportsNewFindingsAndPrintsNothing) {
    exer_queue_diag(EXER_DIAG_MAY_BE_WARNING, 9, "Known", owned(" known"), true, false);
    exer_speculate_begin();
    EXPECT_EQ(exer_queue_diag(EXER_DIAG_MAY_BE_WARNING, 9, "Known", owned(" known"), true, false), nullptr);
    EXPECT_FALSE(exer_speculate_end());
    exer_speculate_begin();
    EXPECT_EQ(exer_queue_diag(EXER_DIAG_NON_DETERMINISTIC, 9, "Fresh", owned("x"), true, false), nullptr);
    EXPECT_TRUE(exer_speculate_end());
    EXPECT_EQ(pool_live_count(exer_diag_pool()), 1);
    exer_flush_diags();
    EXPECT_EQ(ids(), std::vector<std::string>{"C1068W"});
}

TEST_F(ExerDiagnostics, SpeculationNeverNests) {
    exer_speculate_begin();
    EXPECT_EXER_INTERNAL_ERROR(exer_speculate_begin());
}

TEST_F(ExerDiagnostics, EndingSpeculationThatNeverBeganIsAnInternalError) {
    EXPECT_EXER_INTERNAL_ERROR(exer_speculate_end());
}

TEST_F(ExerDiagnostics, EveryCodePrintsItsMessage) {
    struct {
        uint32_t code;
        const char* text;
    } cases[] = {
        {EXER_DIAG_NON_DETERMINISTIC, "A1067E: The content model for 'N' is non-deterministic: D."},
        {EXER_DIAG_MAY_BE_WARNING, "C1068W: The content model for 'N' may be non-deterministicD."},
        {EXER_DIAG_MAY_BE_ERROR, "C1072E: The content model for 'N' may be non-deterministic: D."},
        {EXER_DIAG_NON_DETERMINISTIC_WARN, "A1083W: The content model for 'N' is non-deterministic: D."},
        {EXER_DIAG_USE_TYPE_PERMITTED, "A1043E: 'N' is not among the permitted types for the 'USE-TYPE' encoding instruction D."},
        {EXER_DIAG_UNTAGGED_PERMITTED, "A1043W: 'N' is not among the permitted types for the 'UNTAGGED' encoding instruction D."},
        {EXER_DIAG_RESTRICTION_6, "A1067E: The content model for 'N' is non-deterministic: D (LED E-XER implementation restriction)."},
        {EXER_DIAG_EXTENSIBLE_AMBIGUOUS, "A1192E: The content model of the extensible complex type 'N' is ambiguous: D.  Through the use of optionality"},
        {EXER_DIAG_USE_UNION_FIELDS, "C1291W: A CHOICE type 'N' with USE-UNION encoding instruction has two fields, D."},
    };
    for (const auto& c : cases) {
        const char* detail = c.code == EXER_DIAG_USE_TYPE_PERMITTED || c.code == EXER_DIAG_UNTAGGED_PERMITTED ? " D" : "D";
        exer_queue_diag(c.code, 1, "N", owned(detail), true, false);
        exer_flush_diags();
        EXPECT_NE(output().find(c.text), std::string::npos) << c.text << "\n" << output();
    }
}

TEST_F(ExerDiagnostics, TheToedRestrictionNoteFollowsTheCodeFileOption) {
    set_flag(flag::codefile, true);
    exer_queue_diag(EXER_DIAG_RESTRICTION_7, 1, "N", nullptr, false, false);
    exer_flush_diags();
    EXPECT_NE(output().find("non-deterministic:  (TOED E-XER implementation restriction)."), std::string::npos)
        << output();
}

TEST_F(ExerDiagnostics, C1210WIsReportedOnceUnderLeanAndSaxEncode) {
    set_flag(flag::lean, true);
    set_flag(flag::saxEncode, true);
    exer_any_element_check(12);
    exer_any_element_check(20);
    EXPECT_EQ(ids(), std::vector<std::string>{"C1210W"});
    EXPECT_NE(output().find("ANY-ELEMENT XER encoding instruction (line 12)"), std::string::npos) << output();
}

TEST_F(ExerDiagnostics, C1210WIsNeverReportedAfterAFirstItemWithoutTheOptions) {
    exer_any_element_check(5);
    set_flag(flag::lean, true);
    set_flag(flag::saxEncode, true);
    exer_any_element_check(6);
    EXPECT_TRUE(ids().empty()) << output();
}

} // namespace
