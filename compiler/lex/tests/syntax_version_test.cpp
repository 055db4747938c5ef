// Tests of syntax version tracking: the edition that applies under -1990, -2008, the
// automatic mode and the ASN1VER directive; the mixing warnings A0427W and C0479W for
// modules read through the lexer; the per-module records and the default record.
#include "compiler/lex/syntax_version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/lex/lexer_view.h"
#include "compiler/testing/parse_input_fixture.h"

namespace {

class SyntaxVersion : public ParseInputTest {
protected:
    // Reads every token of the text, held by module M.
    void read_module(const std::string& text) {
        open(text, "M");
        input.read_to_end();
    }
    bool has_message(const std::string& text) const { return messages().find(text) != std::string::npos; }
};

const char* const mixed_any_then_class =
    "A0427W: Mixed 1990 and 2008 ASN.1 syntax: \"ANY\" on line 1 and \"CLASS\" on line 2.";

TEST_F(SyntaxVersion, MixedModuleWarnsForEachLaterConstructWithoutOptions) {
    read_module("ANY\nCLASS\nx ! y");
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0427W", "A0427W"}));
    EXPECT_TRUE(has_message(mixed_any_then_class)) << messages();
    EXPECT_TRUE(
        has_message("A0427W: Mixed 1990 and 2008 ASN.1 syntax: \"ANY\" on line 1 and \"!\" on line 3."));
    // ANY stays the recorded construct, and the later syntax still applies.
    EXPECT_TRUE(syntax_construct_recorded());
    EXPECT_EQ(syntax_recorded_kind(), SYNTAX_1990);
    EXPECT_STREQ(syntax_recorded_text(), "ANY");
    EXPECT_EQ(syntax_recorded_line(), 1);
    EXPECT_TRUE(using_2008_syntax());
}

TEST_F(SyntaxVersion, The1990ConstructIsNamedFirstWhateverTheOrder) {
    read_module("CLASS\n\nANY");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0427W"});
    EXPECT_TRUE(
        has_message("A0427W: Mixed 1990 and 2008 ASN.1 syntax: \"ANY\" on line 3 and \"CLASS\" on line 1."))
        << messages();
}

TEST_F(SyntaxVersion, ConstructsOfOneEditionDoNotWarn) {
    read_module("ANY\nDEFINED\n");
    read_module("CLASS\nx ! y\n'0 1'B");
    EXPECT_TRUE(message_ids().empty()) << messages();
}

TEST_F(SyntaxVersion, Under2008OptionOldWordsAreInvalidButNotMixed) {
    use_syntax_option(syntax_option::given_2008);
    read_module("ANY\nx ! y");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0433W"});
    EXPECT_TRUE(has_message("A0433W: 'ANY' is invalid 2008 ASN.1 syntax."));
    EXPECT_TRUE(using_2008_syntax());
    EXPECT_FALSE(syntax_construct_recorded());
}

TEST_F(SyntaxVersion, Under1990OptionTheExclamationMarkIsIllegalAndNothingMixes) {
    use_syntax_option(syntax_option::given_1990);
    open("ANY\nx ! y", "M");
    std::vector<int32_t> codes;
    for (next_token(); current_token.code != TK_EOF; next_token())
        codes.push_back(current_token.code);
    EXPECT_EQ(codes, (std::vector<int32_t>{TK_ANY, TK_VALUEREFERENCE, TK_ILLEGAL, TK_VALUEREFERENCE}));
    EXPECT_TRUE(message_ids().empty());
    EXPECT_FALSE(using_2008_syntax());
    EXPECT_FALSE(syntax_construct_recorded());
}

// The edition in force for an option and an ASN1VER directive (kind 0: none).
struct mode_case {
    syntax_option option;
    int32_t directive;
    bool later_syntax;
};

TEST_F(SyntaxVersion, OptionsAndDirectiveDecideTheEdition) {
    const mode_case cases[] = {
        {syntax_option::none, 0, true},
        {syntax_option::none, SYNTAX_1990, false},
        {syntax_option::none, SYNTAX_LATER, true},
        {syntax_option::given_1990, 0, false},
        {syntax_option::given_1990, SYNTAX_LATER, true},
        {syntax_option::given_2008, 0, true},
        {syntax_option::given_2008, SYNTAX_1990, false},
    };
    for (const mode_case& c : cases) {
        SCOPED_TRACE(int(c.option) * 10 + c.directive);
        options = option_state{};
        use_syntax_option(c.option);
        open_at_first_token("x", "M");
        if (c.directive != 0)
            note_syntax_version(c.directive, c.directive == SYNTAX_1990 ? "ASN1VER 1990 directive"
                                                                        : "ASN1VER 2002 directive");
        EXPECT_EQ(using_2008_syntax(), c.later_syntax);
        EXPECT_EQ(syntax_fixed_by_directive(), c.directive != 0);
    }
}

TEST_F(SyntaxVersion, Directive1990GovernsTheLexerAndMixingIsWarnedEvenUnder2008Option) {
    use_syntax_option(syntax_option::given_2008);
    open_at_first_token("x\nCLASS ! y", "M");
    note_syntax_version(SYNTAX_1990, "ASN1VER 1990 directive");
    next_token();
    EXPECT_EQ(current_token.code, TK_CLASS);
    next_token();
    EXPECT_EQ(current_token.code, TK_ILLEGAL); // "!" is not a token of 1990 ASN.1
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0427W"});
    EXPECT_TRUE(has_message("A0427W: Mixed 1990 and 2008 ASN.1 syntax: \"ASN1VER 1990 directive\" on line 1 "
                            "and \"CLASS\" on line 2."))
        << messages();
}

TEST_F(SyntaxVersion, DirectiveReplacesTheRecordedConstruct) {
    open_at_first_token("ANY x", "M");
    next_token();
    note_syntax_version(SYNTAX_LATER, "ASN1VER 2008 directive");
    EXPECT_EQ(syntax_recorded_kind(), SYNTAX_LATER);
    EXPECT_STREQ(syntax_recorded_text(), "ASN1VER 2008 directive");
    EXPECT_TRUE(message_ids().empty());
}

TEST_F(SyntaxVersion, ExternalBeforeTheFirst1990ConstructIsWarned) {
    open_at_first_token("T ::= EXTERNAL\n\nU ::= ANY\nV ::= EXTERNAL ANY", "M");
    while (current_token.code != TK_EXTERNAL)
        next_token();
    next_token(); // the type parser notes the EXTERNAL it has read
    note_external();
    EXPECT_TRUE(syntax_external_seen());
    EXPECT_EQ(syntax_external_line(), 1);
    input.read_to_end();
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0479W"});
    EXPECT_TRUE(
        has_message("C0479W: The EXTERNAL keyword was encountered on line 1 and treated as 2008 EXTERNAL, "
                    "but the 1990 ASN.1 Syntax \"ANY\" was encountered on line 3.  Consider using the "
                    "'1990' compiler option to force the 1990 EXTERNAL to be used."))
        << messages();
    EXPECT_FALSE(syntax_external_seen());
}

TEST_F(SyntaxVersion, ExternalWarningForTheDevelopmentEnvironment) {
    set_flag(flag::zgui, true);
    open_at_first_token("EXTERNAL\nx", "M");
    next_token();
    note_external();
    note_syntax_version(SYNTAX_1990, "ASN1VER 1990 directive");
    EXPECT_TRUE(
        has_message("C0479W: The EXTERNAL keyword was encountered on line 1 and treated as 2008 EXTERNAL, "
                    "but the 1990 ASN.1 Syntax \"ASN1VER 1990 directive\" was encountered on line 2.  To "
                    "force the 1990 EXTERNAL to be used, please check the \"1990\" radio button in the "
                    "\"Compiler\" tab of the \"Compiler Options\" window."))
        << messages();
}

TEST_F(SyntaxVersion, ExternalAfterTheFirstLaterConstructIsNotWarned) {
    open_at_first_token("CLASS EXTERNAL\nANY", "M");
    next_token();
    next_token();
    note_external();
    input.read_to_end();
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0427W"});
}

TEST_F(SyntaxVersion, EachModuleHasItsOwnRecord) {
    // M1 holds lines 1-2, M2 the rest: the ANY of M1 and the CLASS of M2 do not mix.
    open("ANY\n\nCLASS\nx ! y");
    module_record first{};
    first.name_text = "M1";
    first.end_line = 2;
    module_record second{};
    second.name_text = "M2";
    module_list_cell second_cell{&second, nullptr};
    module_list_cell first_cell{&first, &second_cell};
    module_list = &first_cell;
    input.read_to_end();
    module_list = nullptr;
    EXPECT_TRUE(message_ids().empty()) << messages();
    EXPECT_EQ(first.syntax_kind, SYNTAX_1990);
    EXPECT_STREQ(first.syntax_text, "ANY");
    EXPECT_EQ(second.syntax_kind, SYNTAX_LATER);
    EXPECT_STREQ(second.syntax_text, "CLASS");
    EXPECT_EQ(second.syntax_line, 3);
}

TEST_F(SyntaxVersion, DefaultRecordIsTakenOverByTheNextModule) {
    open_at_first_token("x");
    check_syntax_version(SYNTAX_1990, "ANY"); // no module is current
    module_record module{};
    module.name_text = "M";
    module_being_parsed = &module;
    EXPECT_TRUE(syntax_construct_recorded());
    EXPECT_EQ(module.syntax_recorded, 1);
    EXPECT_EQ(module.syntax_kind, SYNTAX_1990);
    EXPECT_STREQ(module.syntax_text, "ANY");
    // Once taken over, the module's fields are its own.
    module.syntax_kind = SYNTAX_LATER;
    EXPECT_EQ(syntax_recorded_kind(), SYNTAX_LATER);
    module_being_parsed = nullptr;
}

TEST_F(SyntaxVersion, FinishedModuleKeepsItsRecordWhenTextIsReadAgain) {
    // M (lines 1-2) was fixed to 1990 syntax; the line after it belongs to no module.
    open("x\ny\nz\nw");
    module_record module{};
    module.name_text = "M";
    module.end_line = 2;
    module.syntax_fixed = 1;
    module.syntax_recorded = 1;
    module.syntax_kind = SYNTAX_1990;
    module.syntax_text = "ASN1VER 1990 directive";
    module_list_cell cell{&module, nullptr};
    module_list = &cell;
    while (current_token.line < 3)
        next_token();
    EXPECT_TRUE(using_2008_syntax()); // no module: the default record, now pending
    // A later phase reads the module's text again.
    current_token.line = 1;
    EXPECT_FALSE(using_2008_syntax());
    EXPECT_EQ(module.syntax_kind, SYNTAX_1990);
    EXPECT_STREQ(module.syntax_text, "ASN1VER 1990 directive");
    module_list = nullptr;
}

TEST_F(SyntaxVersion, ClearingKeepsTheExternalLine) {
    open_at_first_token("EXTERNAL x\nANY", "M");
    next_token();
    note_external();
    note_syntax_version(SYNTAX_LATER, "ASN1VER 2002 directive");
    clear_syntax_fields();
    EXPECT_FALSE(syntax_construct_recorded());
    EXPECT_FALSE(syntax_fixed_by_directive());
    EXPECT_FALSE(syntax_external_seen());
    EXPECT_EQ(syntax_recorded_kind(), 0);
    EXPECT_EQ(syntax_recorded_text(), nullptr);
    EXPECT_EQ(syntax_external_line(), 1);
}

TEST_F(SyntaxVersion, ResetForgetsTheDefaultRecord) {
    open_at_first_token("x");
    check_syntax_version(SYNTAX_LATER, "CLASS");
    EXPECT_TRUE(syntax_construct_recorded());
    syntax_version_reset();
    EXPECT_FALSE(syntax_construct_recorded());
}

} // namespace
