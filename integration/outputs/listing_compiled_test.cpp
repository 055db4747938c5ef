// ASN.1 listings of compiled modules: per-module and combined listings, their layout and
// notation, and a listing compiled again.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <regex>
#include <set>
#include <string>

#include "integration/outputs/listing_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class layout_listing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        listing_run per_module(outputs_module("listing_layout.asn"), "-ber -modlistingfile", "input.lst");
        ASSERT_EQ(per_module.compilation.status, 0) << per_module.compilation.messages;
        module_text = new std::string(per_module.text);
        listing_run combined(outputs_module("listing_layout.asn"), "-ber -listingfile", "input.lst");
        ASSERT_EQ(combined.compilation.status, 0) << combined.compilation.messages;
        combined_text = new std::string(combined.text);
    }
    static void TearDownTestSuite() {
        delete module_text;
        delete combined_text;
    }
    static std::string* module_text;
    static std::string* combined_text;
};
std::string* layout_listing::module_text = nullptr;
std::string* layout_listing::combined_text = nullptr;

TEST_F(layout_listing, module_header_and_exports) {
    EXPECT_THAT(*module_text, ::testing::StartsWith("Listing-Layout\n"
                                                    "DEFINITIONS AUTOMATIC TAGS EXTENSIBILITY IMPLIED ::=\n"
                                                    "BEGIN\n"
                                                    "    EXPORTS;\n"));
    EXPECT_THAT(*module_text, ::testing::EndsWith("\nEND\n\n"));
}

TEST_F(layout_listing, component_names_and_tags_take_two_columns) {
    // Level 2 is one tab. Names padded to 3 ("a  ", "bcd"); the tag column is 12 wide
    // ("[1] EXPLICIT": an explicit tag under AUTOMATIC TAGS); one blank between columns.
    EXPECT_THAT(*module_text, HasSubstr("    Pair ::= SEQUENCE {\n"
                                        "\ta                INTEGER,\n"
                                        "\tbcd [1] EXPLICIT BOOLEAN OPTIONAL\n"
                                        "    }\n"));
}

TEST_F(layout_listing, extension_marker_and_addition_group_lines) {
    EXPECT_THAT(*module_text, HasSubstr("    Grown ::= SEQUENCE {\n"
                                        "\ta INTEGER,\n"
                                        "\t...,\n"
                                        "\t[[\n"
                                        "\tb BOOLEAN,\n"
                                        "\tc NULL\n"
                                        "\t]],\n"
                                        "\td IA5String\n"
                                        "    }\n"));
}

TEST_F(layout_listing, named_numbers_and_enumerations) {
    // The enumerator that the compiler adds to an extensible ENUMERATED is not listed.
    EXPECT_THAT(*module_text, HasSubstr("    Colour ::= ENUMERATED {\n\tred(0),\n\tgreen(1),\n\t...\n    }\n"));
    EXPECT_THAT(*module_text, Not(HasSubstr("vyr-unknown-enumerator")));
    EXPECT_THAT(*module_text, HasSubstr("    Flags ::= BIT STRING {\n\tfirst(0),\n\tsecond(1)\n    }\n"));
}

TEST_F(layout_listing, constraints_and_constrained_lists) {
    EXPECT_THAT(*module_text, HasSubstr("    Small ::= INTEGER (0..10 | 20)\n"));
    EXPECT_THAT(*module_text, HasSubstr("    Named ::= SEQUENCE SIZE (1..4) OF item INTEGER\n"));
}

TEST(real_listing, later_syntax_modules_name_the_components) {
    // The module uses the later syntax (named REAL components), so the listing names
    // them too: the unnamed form would draw the mixed-syntax warning when compiled again.
    listing_run run("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                    "r REAL ::= { mantissa 5, base 10, exponent -2 }\n"
                    "END\n",
                    "-ber -modlistingfile", "input.lst");
    ASSERT_EQ(run.compilation.status, 0) << run.compilation.messages;
    EXPECT_THAT(run.text, HasSubstr("    r REAL ::= {mantissa 5, base 10, exponent -2}\n"));
}

TEST_F(layout_listing, values) {
    EXPECT_THAT(*module_text, HasSubstr("    greeting IA5String ::= \"say \"\"hi\"\"\"\n"));
    EXPECT_THAT(*module_text, HasSubstr("    big INTEGER ::= -2147483648\n"));
    EXPECT_THAT(*module_text, HasSubstr("    pair Pair ::= {\n\ta   1,\n\tbcd TRUE\n    }\n"));
}

TEST_F(layout_listing, combined_listing_records_implied_extensibility_on_the_types) {
    EXPECT_THAT(*combined_text, HasSubstr("DEFINITIONS AUTOMATIC TAGS ::=\n"));
    EXPECT_THAT(*combined_text, Not(HasSubstr("EXTENSIBILITY IMPLIED")));
    EXPECT_THAT(*combined_text, Not(HasSubstr("EXPORTS")));
    // The implied extension gets "," and "..." on a last line.
    EXPECT_THAT(*combined_text, HasSubstr("\tbcd [1] EXPLICIT BOOLEAN OPTIONAL,\n\t...\n    }\n"));
    // Components that the compiler adds for unknown extensions are not listed.
    EXPECT_THAT(*combined_text, Not(HasSubstr("vyrUnknownExt")));
}

TEST(explicit_listing, implicit_tags_and_the_module_identifier) {
    listing_run run(outputs_module("listing_explicit.asn"), "-ber -modlistingfile", "input.lst");
    ASSERT_EQ(run.compilation.status, 0) << run.compilation.messages;
    // Each arc of the identifier is its own segment, so "}" follows a blank.
    EXPECT_THAT(run.text, ::testing::StartsWith("Listing-Explicit {iso(1) member-body(2) 9 }\n"
                                                "DEFINITIONS EXPLICIT TAGS ::=\n"));
    // Under EXPLICIT TAGS only an implicit tag has a keyword; tag texts padded to 14.
    EXPECT_THAT(run.text, HasSubstr("\tx [0] IMPLICIT INTEGER,\n\ty [1]          BOOLEAN\n"));
    EXPECT_THAT(run.text, HasSubstr("\tn [APPLICATION 3]      NULL,\n\ti [PRIVATE 4] IMPLICIT INTEGER\n"));
    // A REAL with mantissa 5, base 10 and exponent -2 (the module is in the 1990 syntax).
    EXPECT_THAT(run.text, HasSubstr("    hundredth REAL ::= {5, 10, -2}\n"));
}

TEST(listing_round_trip, a_listing_compiles_again_to_the_same_listing) {
    const char* const fixtures[] = {"listing_layout.asn", "listing_explicit.asn"};
    for (const char* fixture : fixtures) {
        listing_run first(outputs_module(fixture), "-ber -warningMessages -modlistingfile", "input.lst");
        ASSERT_EQ(first.compilation.status, 0) << fixture << first.compilation.messages;
        listing_run second(first.text, "-ber -warningMessages -modlistingfile", "input.lst");
        ASSERT_EQ(second.compilation.status, 0) << fixture << second.compilation.messages;
        EXPECT_EQ(listing_message_ids(second.compilation.messages), listing_message_ids(first.compilation.messages))
            << fixture;
        EXPECT_EQ(second.text, first.text) << fixture;
    }
}

} // namespace

namespace {

TEST(encoding_control_listing, a_section_of_another_encoding_reference_prints_one_token_per_line) {
    const std::string module = "M DEFINITIONS ::= BEGIN\n"
                               "T ::= INTEGER\n"
                               "ENCODING-CONTROL PER\n"
                               "  SOME-INSTRUCTION \"a quoted \"\"text\"\"\" other-token\n"
                               "END\n";
    listing_run first(module, "-ber -modlistingfile", "input.lst");
    ASSERT_EQ(first.compilation.status, 0) << first.compilation.messages;
    EXPECT_THAT(first.text, ::testing::EndsWith("    T ::= INTEGER\n"
                                                "ENCODING-CONTROL PER\n"
                                                "    SOME-INSTRUCTION\n"
                                                "    \"a quoted \"\"text\"\"\"\n"
                                                "    other-token\n"
                                                "END\n\n"));
    listing_run second(first.text, "-ber -modlistingfile", "input.lst");
    ASSERT_EQ(second.compilation.status, 0) << second.compilation.messages;
    EXPECT_EQ(second.text, first.text);
}

} // namespace

namespace {

TEST(root_listing, root_modules_and_global_settings_head_the_first_listing) {
    const std::string text = "--<VYR.ROOT M>--\n"
                             "--<VYR.HUGE>--\n"
                             "M DEFINITIONS ::= BEGIN T ::= INTEGER END\n"
                             "N DEFINITIONS ::= BEGIN U ::= BOOLEAN END\n";
    listing_run first(text, "-ber -modlistingfile", "input.lst");
    ASSERT_EQ(first.compilation.status, 0) << first.compilation.messages;
    // In a listing the shared comment names the directives without the maker's prefix.
    EXPECT_THAT(first.text, ::testing::StartsWith("\n--<ROOT M>--\n--<HUGE>--\nM\nDEFINITIONS EXPLICIT TAGS ::=\n"));
    // Only the first listing carries them.
    EXPECT_EQ(first.text.find("--<ROOT", 2), std::string::npos);
    listing_run second(first.text, "-ber -modlistingfile", "input.lst");
    ASSERT_EQ(second.compilation.status, 0) << second.compilation.messages;
    EXPECT_EQ(second.text, first.text);
}

} // namespace

namespace {

TEST(prefix_listing, a_prefix_of_another_encoding_reference_is_copied_as_written) {
    const std::string module = "M DEFINITIONS ::= BEGIN\n"
                               "T ::= [PER: SOME  thing \"x]\" ] INTEGER\n"
                               "END\n";
    listing_run first(module, "-ber -modlistingfile", "input.lst");
    ASSERT_EQ(first.compilation.status, 0) << first.compilation.messages;
    // Blank runs become one blank; the quoted "]" does not end the prefix.
    EXPECT_THAT(first.text, HasSubstr("    T ::= [PER:SOME thing \"x]\"] INTEGER\n"));
    listing_run second(first.text, "-ber -modlistingfile", "input.lst");
    ASSERT_EQ(second.compilation.status, 0) << second.compilation.messages;
    EXPECT_EQ(second.text, first.text);
}

} // namespace
