// Tests of the error and warning reporters: the error limit, suppression, relaxed
// mode, downgrading, speculative parses, the library status, syntax-error recovery
// and the repeating reporters.
#include "compiler/basic/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/lexer_view.h"
#include "message_fixture.h"

namespace {

using reporting = message_test;

// The vyr-style line of a message at a line of spec.asn in module M, without column.
std::string vyr_line(int line, const std::string& text) {
    return "\n\"spec.asn\", line " + std::to_string(line) + " (M): " + text + "\n";
}

TEST_F(reporting, FiftiethErrorContinuesAndFiftyFirstEndsTheRun) {
    open_input("spec.asn", "M", 7);
    std::string expected;
    for (int i = 1; i <= 50; ++i) {
        std::string name = "T" + std::to_string(i);
        report_error(ERROR_PLAIN, 0, 7, msg::A0003E, name.c_str());
        expected += vyr_line(7, "A0003E: '" + name + "' contains a circular definition.");
    }
    EXPECT_EQ(counters.error_count, 50);
    EXPECT_EQ(counters.errors_issued, 50);
    EXPECT_EQ(output(), expected);

    try {
        report_error(ERROR_PLAIN, 0, 7, msg::A0003E, "T51");
        FAIL() << "the 51st error must end the run";
    } catch (const fatal_exit_jump& jump) {
        EXPECT_EQ(jump.value, -1);
    }
    expected += vyr_line(7, "A0003E: 'T51' contains a circular definition.");
    EXPECT_EQ(counters.error_count, 51);
    EXPECT_EQ(counters.errors_issued, 51);
    EXPECT_EQ(output(), expected);
}

TEST_F(reporting, FatalErrorEndsTheRunAfterTheBanner) {
    std::snprintf(banner_text, sizeof banner_text, "%s", "BANNER\n");
    EXPECT_THROW(report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, "%s", msg::C0122S), fatal_exit_jump);
    EXPECT_EQ(output(), "BANNER\n\nC0122S: Out Of Memory.\n");
    EXPECT_EQ(counters.error_count, 1);
}

// -suppress: the number is compared whatever the letter; suppressed messages are
// counted by severity; their continuation lines follow them and are counted unless
// flagged as uncounted.
TEST_F(reporting, SuppressedWarningAndItsContinuation) {
    open_input("spec.asn", "M", 3);
    ASSERT_TRUE(add_user_message_cell("0284", false));
    report_warning(0, 3, msg::C0284I, "a.asn");
    EXPECT_EQ(counters.infos_suppressed, 1);
    report_warning(WARNING_CONTINUATION | WARNING_NOT_COUNTED, 3, "%s", "\tmore about it");
    EXPECT_EQ(counters.infos_suppressed, 1);
    EXPECT_EQ(counters.warnings_suppressed, 0);
    report_warning(WARNING_CONTINUATION, 3, "%s", "\tcounted continuation");
    EXPECT_EQ(counters.warnings_suppressed, 1);
    report_warning(0, 3, "A0284W: %s", "same number, other letter");
    EXPECT_EQ(counters.warnings_suppressed, 2);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(counters.infos_issued + counters.warnings_issued, 0);

    // A shown warning takes its continuation along; the uncounted one prints without
    // location and line break.
    report_warning(0, 3, msg::A0001W, "X");
    report_warning(WARNING_CONTINUATION | WARNING_NOT_COUNTED, 3, "%s", "\tmore about it");
    EXPECT_EQ(output(),
              vyr_line(3, "A0001W: 'X' is incorrectly tagged.  The APPLICATION tag number has already been "
                          "used.") +
                  "\tmore about it\n");
    EXPECT_EQ(counters.warnings_issued, 1);
    EXPECT_FALSE(recovery_state.previous_suppressed);

    // Flag 0x40 only forgets a suppression.
    report_warning(0, 3, msg::C0284I, "b.asn");
    EXPECT_TRUE(recovery_state.previous_suppressed);
    report_warning(WARNING_CLEAR_SUPPRESSED, 0, "%s", "");
    EXPECT_FALSE(recovery_state.previous_suppressed);
}

TEST_F(reporting, SuppressListsOfDirectivesAndIgnoreSuppress) {
    open_input("spec.asn", "M", 4);
    message_number_cell global_cell{{'0', '0', '0', '1'}, 0, nullptr};
    message_number_cell module_cell{{'0', '0', '1', '7'}, 0, nullptr};
    set_global_suppress_list(&global_cell);
    set_module_suppress_list(&module_cell);
    report_warning(0, 4, msg::A0001W, "X");
    report_warning(0, 4, msg::A0017W, "x", 5);
    EXPECT_EQ(counters.warnings_suppressed, 2);
    EXPECT_EQ(output(), "");
    set_flag(flag::ignoresuppress, true);
    report_warning(0, 4, msg::A0017W, "x", 5);
    EXPECT_EQ(output(), vyr_line(4, "A0017W: 'x' is an incorrect identifier for 5."));
    // The user's list is not lifted by -ignoresuppress.
    add_user_message_cell("0017", false);
    report_warning(0, 4, msg::A0017W, "y", 6);
    EXPECT_EQ(counters.warnings_suppressed, 3);
}

TEST_F(reporting, OptionFlagsHideMessagesButNotTheSummaries) {
    set_flag(flag::nowarningmessages, true);
    set_flag(flag::noinformatorymessages, true);
    report_warning(PRINT_NO_LOCATION, 0, msg::A0001W, "X");
    report_warning(PRINT_NO_LOCATION, 0, msg::C0284I, "a.asn");
    EXPECT_EQ(counters.warnings_suppressed, 1);
    EXPECT_EQ(counters.infos_suppressed, 1);
    EXPECT_FALSE(counters.relaxed_suppression_seen);
    report_warning(PRINT_NO_LOCATION, 0, msg::C0245I, 1, "", 1, "", "");
    report_warning(PRINT_NO_LOCATION, 0, msg::C0043I, 0, "s", 0, "s", 1, "");
    report_warning(PRINT_NO_LOCATION, 0, msg::L1244I, "-x");
    EXPECT_EQ(output(), "\nC0245I: 1 warning message suppressed, 1 informatory message suppressed.\n"
                        "\nC0043I: 0 error messages, 0 warning messages and 1 informatory message issued.\n\n"
                        "\nL1244I: Command line: -x\n");
    // C0245I itself is not counted as issued.
    EXPECT_EQ(counters.infos_issued, 2);
}

// Relaxed mode with the default message options: the visible list keeps 0203 shown
// while a warning not on it is suppressed and noted for C1310I.
TEST_F(reporting, RelaxedModeShowsTheVisibleListOnly) {
    set_flag(flag::relaxedMode, true);
    set_flag(flag::nowarningmessages, true);
    set_flag(flag::noinformatorymessages, true);
    build_relaxed_list();
    open_input("spec.asn", "M", 9);

    report_warning(0, 9, msg::A0001W, "X");
    EXPECT_EQ(counters.warnings_suppressed, 1);
    EXPECT_TRUE(counters.relaxed_suppression_seen);
    EXPECT_EQ(output(), "");

    report_warning(0, 9, "A0203W: %s", "on the visible list");
    report_warning(0, 9, msg::C0284I, "a.asn");
    EXPECT_EQ(output(), vyr_line(9, "A0203W: on the visible list") +
                            vyr_line(9, "C0284I: Syntax checking file 'a.asn'."));
    EXPECT_EQ(counters.warnings_issued, 1);
    EXPECT_EQ(counters.infos_issued, 1);
}

TEST_F(reporting, RelaxedModeNotesItsOwnWarningsEvenWhenShown) {
    set_flag(flag::relaxedMode, true);
    build_relaxed_list();
    report_warning(PRINT_NO_LOCATION, 0, "A0089W: %s", "x");
    EXPECT_TRUE(counters.relaxed_suppression_seen);
    EXPECT_EQ(counters.warnings_issued, 1);
}

TEST_F(reporting, ExplicitWarningOptionEmptiesTheVisibleList) {
    set_flag(flag::relaxedMode, true);
    set_flag(flag::nowarningmessages, true);
    options.groups[flag::nowarningmessages / 32].explicit_bits |= 1u << (flag::nowarningmessages % 32);
    build_relaxed_list();
    EXPECT_TRUE(relaxed_visible_list().empty());
    report_warning(PRINT_NO_LOCATION, 0, msg::A0001W, "X");
    EXPECT_EQ(counters.warnings_suppressed, 1);
    EXPECT_FALSE(counters.relaxed_suppression_seen);
}

std::string entry_text(uint32_t word) {
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += char((word >> (8 * i)) & 0xff);
    return text;
}

// The list is sorted by its four characters read as a little-endian word, so the last
// digit weighs most: for digit texts that is the order of the reversed texts.
TEST(RelaxedList, HoldsTheNumbersInLittleEndianWordOrder) {
    options = option_state{};
    const char* warnings[] = {"0177", "0255", "0256", "0277", "0289", "0467", "0468", "0470", "0474", "0878",
                              "1193", "1202", "0024", "0037", "0038", "0065", "0076", "0077", "0089", "0183",
                              "0189", "0203", "0205", "0206", "0207", "0208", "0211", "0235", "0239", "0254",
                              "0258", "0263", "0269", "0300", "0301", "0312", "0319", "0332", "0335", "0351",
                              "0412", "0413", "0466", "0482", "0499", "0500", "0541", "0548", "0586", "0588",
                              "0590", "0591", "0593", "0601", "0673", "0674", "0727", "0730", "0811", "0832",
                              "1014", "1215", "1290", "1292", "1293", "1294", "1309", "1321", "1323"};
    const char* infos[] = {"0220", "0284", "0285", "0286", "0287", "0288", "0504", "0556", "1164", "0336"};
    auto reversed = [](std::string s) {
        std::reverse(s.begin(), s.end());
        return s;
    };
    struct {
        bool explicit_info;
        size_t size;
    } cases[] = {{false, 79}, {true, 69}};
    for (const auto& c : cases) {
        options = option_state{};
        set_flag(flag::relaxedMode, true);
        if (c.explicit_info)
            options.groups[flag::noinformatorymessages / 32].explicit_bits |=
                1u << (flag::noinformatorymessages % 32);
        build_relaxed_list();
        std::vector<std::string> got;
        for (uint32_t word : relaxed_visible_list())
            got.push_back(entry_text(word));
        std::vector<std::string> want(std::begin(warnings), std::end(warnings));
        if (!c.explicit_info) want.insert(want.end(), std::begin(infos), std::end(infos));
        std::sort(want.begin(), want.end(),
                  [&](const std::string& a, const std::string& b) { return reversed(a) < reversed(b); });
        EXPECT_EQ(got.size(), c.size);
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(entry_text(relaxed_visible_list().front()), "0300"); // the smallest word
    options = option_state{};
    build_relaxed_list();
    EXPECT_TRUE(relaxed_visible_list().empty());
}

TEST_F(reporting, IgnoredErrorIsPrintedAsWarning) {
    open_input("spec.asn", "M", 5);
    ASSERT_TRUE(add_user_message_cell("0811", true));
    report_downgradable_error(ERROR_PLAIN, 0, 5, "%s", msg::C0811E);
    EXPECT_EQ(output(),
              vyr_line(5, "C0811W: An invalid UTF-8 character was encountered inside the cstring value."));
    EXPECT_EQ(counters.errors_ignored, 1);
    EXPECT_EQ(counters.warnings_issued, 1);
    EXPECT_EQ(counters.error_count, 0);
    EXPECT_EQ(counters.errors_issued, 0);

    // A downgradable error that the user did not name stays an error; a downgrade cell
    // never suppresses a warning of the same number.
    report_downgradable_error(ERROR_PLAIN, 0, 5, "C0076E: %s", "not named");
    EXPECT_EQ(counters.error_count, 1);
    report_warning(0, 5, "C0811W: %s", "a warning");
    EXPECT_EQ(counters.warnings_issued, 2);
}

TEST_F(reporting, DowngradeCellsAcceptShiftedNumbersAndSuppressCellsDoNotDowngrade) {
    add_user_message_cell("q811", true); // already shifted by the caller
    add_user_message_cell("0076", false);
    EXPECT_TRUE(user_list_downgrades("C0811E: x"));
    EXPECT_FALSE(user_list_downgrades("C0076E: x"));
    EXPECT_FALSE(add_user_message_cell("07", false));
    EXPECT_FALSE(add_user_message_cell(nullptr, true));
    const message_number_cell* head = user_message_list();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(std::string(head->number, 4), "0076"); // new cells go to the head
    EXPECT_EQ(std::string(head->next->number, 4), "q811");
    EXPECT_EQ(head->next->mark, MESSAGE_MARK_DOWNGRADE);
}

TEST_F(reporting, AlwaysWarningKinds) {
    set_flag(flag::relaxedMode, true);
    report_downgradable_error(ERROR_AS_WARNING, PRINT_NO_LOCATION, 0, msg::A0003E, "T");
    EXPECT_FALSE(counters.relaxed_suppression_seen);
    report_downgradable_error(ERROR_AS_RELAXED_WARNING, PRINT_NO_LOCATION, 0, msg::A0004E, "v");
    EXPECT_TRUE(counters.relaxed_suppression_seen);
    EXPECT_EQ(output(), "\nA0003W: 'T' contains a circular definition.\n"
                        "\nA0004W: Value 'v' is of a type that is circularly defined.\n");
    EXPECT_EQ(counters.warnings_issued, 2);
    EXPECT_EQ(counters.errors_ignored, 0);
    EXPECT_EQ(counters.error_count, 0);
}

TEST(DowngradableErrors, TableAndEndEntry) {
    const char* numbers[] = {"0076", "0077", "0049", "0319", "0305", "0811", "0760",
                             "0832", "1078", "1130", "1162", "1191", "1207", "1211"};
    for (int i = 0; i < 14; ++i) {
        EXPECT_STREQ(downgradable_error_at(i), numbers[i]);
        EXPECT_TRUE(is_downgradable_error(numbers[i]));
    }
    EXPECT_STREQ(downgradable_error_at(14), "");
    EXPECT_STREQ(downgradable_error_at(-1), "");
    EXPECT_STREQ(downgradable_error_at(1000), "");
    EXPECT_FALSE(is_downgradable_error("0120"));
    EXPECT_FALSE(is_downgradable_error("08"));
    EXPECT_FALSE(is_downgradable_error(nullptr));
}

TEST_F(reporting, ErrorDuringSpeculativeParseIsNeitherPrintedNorCounted) {
    open_input("spec.asn", "M", 2);
    recovery_state.speculative_active = true;
    for (int kind : {ERROR_PLAIN, ERROR_SYNTAX, ERROR_FATAL}) {
        try {
            report_error(kind, 0, 2, msg::A0120E, "a value", "'}'");
            FAIL() << "kind " << kind << " must leave the speculative parse";
        } catch (const speculative_jump& jump) {
            EXPECT_EQ(jump.value, -1);
        }
    }
    EXPECT_EQ(output(), "");
    EXPECT_EQ(counters.error_count, 0);
    EXPECT_EQ(counters.errors_issued, 0);
}

TEST_F(reporting, SilencedMessagesAreDroppedButFatalOnesStillEndTheRun) {
    recovery_state.messages_silenced = true;
    report_error(ERROR_PLAIN, 0, 1, msg::A0003E, "T");
    report_warning(0, 1, msg::A0001W, "X");
    EXPECT_EQ(counters.error_count, 0);
    EXPECT_THROW(report_error(ERROR_FATAL, 0, 1, "%s", msg::C0122S), fatal_exit_jump);
    EXPECT_EQ(output(), "");
}

// The first file error of a compilation makes the library return 132; the letter of
// the message is not compared.
TEST_F(reporting, FileErrorsNoteStatus132WhileTheStatusIsZero) {
    compiler_context context{};
    current_context = &context;
    struct {
        const char* text;
        int kind;
        int32_t status_before;
        int32_t status_after;
    } cases[] = {
        {"C0104S: Can't open file: a.", ERROR_FATAL, 0, 132},
        {"C0141E: Can't open file: a.", ERROR_PLAIN, 0, 132},
        {"L0179S: x", ERROR_FATAL, 0, 132},
        {"L0271S: x", ERROR_FATAL, 0, 132},
        {"L0272S: x", ERROR_FATAL, 0, 132},
        {"C0321S: Error opening workfile.", ERROR_FATAL, 0, 132},
        {"L0727S: x", ERROR_FATAL, 0, 132},
        {"C0794S: x", ERROR_FATAL, 0, 132},
        {"L1013E: x", ERROR_PLAIN, 0, 132},
        {"A0321E: other letter", ERROR_PLAIN, 0, 132},
        {"C0122S: Out Of Memory.", ERROR_FATAL, 0, 0},
        {"A0003E: x", ERROR_PLAIN, 0, 0},
        {"C0104S: Can't open file: a.", ERROR_FATAL, 105, 105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        messages_reset();
        context.status = c.status_before;
        try {
            report_error(c.kind, PRINT_NO_LOCATION, 0, "%s", c.text);
        } catch (const fatal_exit_jump&) {
            EXPECT_EQ(c.kind, ERROR_FATAL);
        }
        EXPECT_EQ(context.status, c.status_after);
    }
    messages_reset();
    context.status = 0;
    recovery_state.messages_silenced = true;
    report_error(ERROR_PLAIN, 0, 0, "%s", "L1013E: x");
    EXPECT_EQ(context.status, 0);
}

TEST_F(reporting, NumberTooLargeAtLineZeroTakesTheCurrentLine) {
    open_input("spec.asn", "M", 42);
    report_error(ERROR_PLAIN, 0, 0, msg::C0267E, "99999999999999999999999");
    report_error(ERROR_PLAIN, 0, 0, msg::A0003E, "T");
    EXPECT_EQ(output(), vyr_line(42, "C0267E: Number 99999999999999999999999 is too large.") +
                            "\n\"spec.asn\" (M): A0003E: 'T' contains a circular definition.\n");
}

TEST_F(reporting, WarningsAreDroppedWhileDisabledOrWhileADirectiveIsSkipped) {
    set_warnings_enabled(false);
    report_warning(PRINT_NO_LOCATION, 0, msg::A0001W, "X");
    set_warnings_enabled(true);
    lexer_mode.recovery_scan = true; // the lexer's directive-skipping mode
    report_warning(PRINT_NO_LOCATION, 0, msg::A0001W, "X");
    EXPECT_EQ(output(), "");
    EXPECT_EQ(counters.warnings_issued + counters.warnings_suppressed, 0);
}

// A recovery state with the named flags set.
error_recovery_state state_with(std::initializer_list<bool error_recovery_state::*> flags) {
    error_recovery_state state{};
    for (bool error_recovery_state::*flag : flags)
        state.*flag = true;
    return state;
}

// Syntax errors in the recovery contexts that need no token skipping, in their order
// of precedence.
TEST_F(reporting, SyntaxErrorRecoveryContexts) {
    using s = error_recovery_state;
    enum outcome { returns, construct, fatal };
    struct {
        const char* name;
        error_recovery_state state;
        outcome expected;
    } cases[] = {
        {"outside any context", {}, fatal},
        {"construct armed", state_with({&s::in_construct, &s::construct_armed, &s::continue_on_error}),
         construct},
        {"construct not armed", state_with({&s::in_construct, &s::continue_on_error}), fatal},
        {"continue on error", state_with({&s::continue_on_error}), returns},
        {"token skip blocked",
         state_with({&s::skip_token_on_error, &s::skip_token_blocked, &s::continue_on_error}), returns},
        {"skip blocked, nothing else", state_with({&s::skip_token_blocked}), fatal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages_reset();
        recovery_state = c.state;
        outcome got = returns;
        try {
            report_error(ERROR_SYNTAX, PRINT_NO_LOCATION, 0, msg::A0120E, "a value", "'}'");
        } catch (const construct_jump& jump) {
            got = construct;
            EXPECT_EQ(jump.value, -1);
        } catch (const fatal_exit_jump& jump) {
            got = fatal;
            EXPECT_EQ(jump.value, -1);
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(counters.error_count, 1);
    }
}

TEST_F(reporting, ReportEachRepeatsAtEveryPlace) {
    open_input("spec.asn", "M", 7);
    message_place second{nullptr, 20, "d"};
    message_place first{&second, 10, "c"};
    report_error_each(ERROR_PLAIN, 0, 7, msg::A0355E, 1, 0x2, &first, {"a", "b"});
    const char* tail = "' which has a DEFAULT value.";
    const char* head = "A0355E: The field 'a' must have a DEFAULT value since it references the field '";
    EXPECT_EQ(output(), vyr_line(7, std::string(head) + "b" + tail) +
                            vyr_line(11, std::string(head) + "c" + tail) +
                            vyr_line(21, std::string(head) + "d" + tail));
    EXPECT_EQ(counters.error_count, 3);

    message_place only{nullptr, 30, 64};
    report_warning_each(0, 8, msg::A0017W, 0, 0x3, &only, {"x", 5});
    EXPECT_EQ(counters.warnings_issued, 2);
    std::string text = output();
    EXPECT_NE(text.find(vyr_line(8, "A0017W: 'x' is an incorrect identifier for 5.")), std::string::npos);
    // Both arguments replaced by the number 64: the text prints it in decimal.
    EXPECT_NE(text.find(vyr_line(30, "A0017W: '64' is an incorrect identifier for 64.")), std::string::npos);
}

// The reporters' texts have no length limit.
TEST_F(reporting, LongNamesComeOutWhole) {
    std::string name(5000, 'N');
    name.back() = 'Z';
    report_error(ERROR_PLAIN, PRINT_NO_LOCATION, 0, msg::A0003E, name.c_str());
    report_warning(PRINT_NO_LOCATION, 0, msg::A0001W, name.c_str());
    report_downgradable_error(ERROR_AS_WARNING, PRINT_NO_LOCATION, 0, msg::A0003E, name.c_str());
    message_place place{nullptr, 3, name.c_str()};
    report_error_each(ERROR_PLAIN, PRINT_NO_LOCATION, 0, msg::A0004E, 0, 0x1, &place, {"short"});
    EXPECT_EQ(output(), "\nA0003E: '" + name + "' contains a circular definition.\n" + "\nA0001W: '" + name +
                            "' is incorrectly tagged.  The APPLICATION tag number has already been used.\n" +
                            "\nA0003W: '" + name + "' contains a circular definition.\n" +
                            "\nA0004E: Value 'short' is of a type that is circularly defined.\n" +
                            "\nA0004E: Value '" + name + "' is of a type that is circularly defined.\n");
}

TEST(ScopedRecoveryFlag, RestoresOnEveryExit) {
    recovery_state = error_recovery_state{};
    try {
        scoped_recovery_flag guard(recovery_state.speculative_active, true);
        EXPECT_TRUE(recovery_state.speculative_active);
        leave_through_speculative(-1);
    } catch (const speculative_jump&) {}
    EXPECT_FALSE(recovery_state.speculative_active);
}

} // namespace

