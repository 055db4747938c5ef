// The compiler's global settings written back as directives: every setting of the
// global-settings list, given as a directive, is written in the settings' order (one
// shared comment in a listing, one "--<VYR." comment each in the directives file), and
// the written directives, compiled again, give the same settings.
//
// Most settings are directives of the C compiler's mode (-zemulatecompiler) or of its
// helper-names mode (-helperNames), which only the compiler library's option table
// takes; the settings are therefore written from inside a compilation of the library,
// where the listing writers run in the same state as in a listing.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/directives/directive_state.h"
#include "compiler/driver/compile_through_imports.h"
#include "compiler/outputs/listing_engine.h"
#include "compiler/outputs/listing_printer.h"
#include "compiler/outputs/output_resets.h"
#include "compiler/testing/temp_directory.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// What print_global_directives wrote during the last compilation: as in a listing and as
// in the directives file.
std::string written_listing;
std::string written_directives_file;

std::string write_settings(bool directives_file) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    listing_reset();
    listing.stream = stream;
    listing.at_line_start = true;
    print_global_directives(directives_file);
    listing_flush();
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

void inspect_settings(module_list_cell*) {
    written_listing = write_settings(false);
    written_directives_file = write_settings(true);
}

struct settings_run {
    int status;
    std::string messages;
};

// Compiles the text through the imports check with the options and keeps what the
// settings writer writes.
settings_run compile_settings(const std::string& text, std::vector<std::string> options) {
    temp_directory directory("listing_settings");
    temp_directory::write_file("input.asn", text);
    options.push_back("-warningMessages");
    options.push_back("input.asn");
    written_listing.clear();
    written_directives_file.clear();
    imports_check_result result =
        compile_through(compile_stop_point::imports_check, options, false, inspect_settings);
    return {result.status, result.messages};
}

const char* const module_text = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN T ::= INTEGER END\n";

// Each setting of the C compiler's mode as a directive. The lines are in no particular
// order: the writer puts the settings in its own.
const char* const c_mode_settings =
    "--<DLINKED-PLUS | LENGTHSIZE LONG | CODESEG 12>--\n"
    "--<COMMENT \"Settings \"\"all\"\" given\" | PRAGMA \"p1\",\"p2\" | OBJECTID 4 | OBJECTID SHORT>--\n"
    "--<VYR.TIMESTRUCT>--\n"
    "--<VYR.DTD>--\n"
    "--<VYR.Stylesheet>--\n"
    "--<VYR.XSD>--\n"
    "--<VYR.SelfCompleteWildcard>--\n"
    "--<VYR.ExerNumericBoolean>--\n"
    "--<VYR.SampleCode pdus>--\n"
    "--<VYR.SampleCode count:3>--\n"
    "--<VYR.NonUnionOpenType>--\n"
    "--<SHORTENNAMES 20 | POINTER | SUPPRESS A1140W, C0064I>--\n"
    "--<TARGET Sparc | INTSIZE 8 | SHORTMAX 30000 | SHORTMIN -30000 | UALIGN 2>--\n"
    "--<ALIGNMENT 1,2,4,4,8,8,4,8,1,1,1,2,4,8, 1,2,4,4,8,8,4,8,1,1,1,2,4,16>--\n"
    "--<MANDATORYOPTIONS \"-ber\" | OPERATINGSYSTEM \"Plan 9\" | MACHINETYPE \"RISC\">--\n"
    "--<RUNTIMEVERSION \"9.9\" | LLONGSUFFIX \"LL\" | ULLONGSUFFIX \"ULL\">--\n"
    "--<NULLTERM IA5String, VisibleString | VARYING OCTET STRING | ARRAY SEQUENCE OF>--\n"
    "--<NOPDU | HUGE | INDEFINITE>--\n";

TEST(global_settings, written_in_the_settings_order) {
    settings_run run = compile_settings(std::string(c_mode_settings) + module_text, {"-zemulatecompiler"});
    ASSERT_EQ(run.status, 0) << run.messages;
    // The shared comment holds what an unscoped global directive comment reads, in the
    // settings' order: COMMENT, PRAGMA, OBJECTID, LENGTHSIZE, DLINKED-PLUS, CODESEG,
    // SHORTENNAMES, POINTER, SUPPRESS (the numbers as written back: 1140 and 64 are the
    // four digits kept of A1140W and C0064I), the target's name, sizes and UALIGN, limits,
    // ALIGNMENT (row 0, then row 1), the texts, then the representation rows
    // (the built-in types in the order of the string-type table) and the other words
    // of the global flag word (NOPDU row 0, INDEFINITE row 3, HUGE row 16). The lines
    // break before column 79 and each continuation starts with "--  ".
    const std::string shared = "\n--<COMMENT \"Settings \"\"all\"\" given\" | PRAGMA \"p1\",\"p2\" | OBJECTID 4 |\n"
                               "--  OBJECTID SHORT | LENGTHSIZE LONG | DLINKED-PLUS | CODESEG 12 |\n"
                               "--  SHORTENNAMES 20 | POINTER | SUPPRESS 1140, 64 | TARGET Sparc | INTSIZE 8 |\n"
                               "--  UALIGN 2 | SHORTMAX 30000 | SHORTMIN -30000 |\n"
                               "--  ALIGNMENT 1,2,4,4,8,8,4,8,1,1,1,2,4,8,1,2,4,4,8,8,4,8,1,1,1,2,4,16 |\n"
                               "--  MANDATORYOPTIONS \"-ber\" | OPERATINGSYSTEM \"Plan 9\" | MACHINETYPE \"RISC\" |\n"
                               "--  RUNTIMEVERSION \"9.9\" | LLONGSUFFIX \"LL\" | ULLONGSUFFIX \"ULL\" |\n"
                               "--  VARYING OCTET STRING | NULLTERM IA5String, VisibleString |\n"
                               "--  ARRAY SEQUENCE OF | NOPDU | INDEFINITE | HUGE>--";
    // The settings that only their "VYR." form sets before the first module follow,
    // each in a comment of its own.
    const std::string vendor = "\n--<VYR.TIMESTRUCT>--"
                               "\n--<VYR.DTD>--"
                               "\n--<VYR.Stylesheet>--"
                               "\n--<VYR.XSD>--"
                               "\n--<VYR.SelfCompleteWildcard>--"
                               "\n--<VYR.ExerNumericBoolean>--"
                               "\n--<VYR.SampleCode pdus>--"
                               "\n--<VYR.SampleCode count:3>--"
                               "\n--<VYR.NonUnionOpenType>--";
    EXPECT_EQ(written_listing, shared + vendor);
}

TEST(global_settings, compiled_again_give_the_same_settings) {
    settings_run first = compile_settings(std::string(c_mode_settings) + module_text, {"-zemulatecompiler"});
    ASSERT_EQ(first.status, 0) << first.messages;
    std::string listing_text = written_listing;
    std::string directives_text = written_directives_file;
    // The listing's comments in front of the module, and the directives file's.
    settings_run from_listing = compile_settings(listing_text.substr(1) + "\n" + module_text, {"-zemulatecompiler"});
    ASSERT_EQ(from_listing.status, 0) << from_listing.messages << listing_text;
    EXPECT_THAT(from_listing.messages, Not(HasSubstr("W:"))) << listing_text;
    EXPECT_EQ(written_listing, listing_text);
    settings_run from_file = compile_settings(directives_text.substr(1) + "\n" + module_text, {"-zemulatecompiler"});
    ASSERT_EQ(from_file.status, 0) << from_file.messages << directives_text;
    EXPECT_EQ(written_directives_file, directives_text);
}

TEST(global_settings, directives_file_gets_one_comment_each) {
    settings_run run = compile_settings(std::string(c_mode_settings) + module_text, {"-zemulatecompiler"});
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_THAT(written_directives_file,
                ::testing::StartsWith("\n--<VYR.COMMENT \"Settings \"\"all\"\" given\">--"
                                      "\n--<VYR.PRAGMA \"p1\",\"p2\">--"
                                      "\n--<VYR.OBJECTID 4>--"
                                      "\n--<VYR.OBJECTID SHORT>--"
                                      "\n--<VYR.LENGTHSIZE LONG>--"
                                      "\n--<VYR.DLINKED-PLUS>--"
                                      "\n--<VYR.CODESEG 12>--"
                                      "\n--<VYR.TIMESTRUCT>--"
                                      "\n--<VYR.DTD>--"));
    EXPECT_THAT(written_directives_file, ::testing::EndsWith("\n--<VYR.NOPDU>--\n--<VYR.INDEFINITE>--\n--<VYR.HUGE>--"));
    EXPECT_THAT(written_directives_file, Not(HasSubstr(" | ")));
}

TEST(global_settings, objectid_encoded) {
    // ENCODED is given to OBJECT IDENTIFIER only, through the global word: written as
    // OBJECTID ENCODED among the representation rows.
    settings_run first = compile_settings(std::string("--<OBJECTID ENCODED | NOPDU>--\n") + module_text,
                                          {"-zemulatecompiler"});
    ASSERT_EQ(first.status, 0) << first.messages;
    EXPECT_EQ(written_listing, "\n--<OBJECTID ENCODED | NOPDU>--");
    std::string listing_text = written_listing;
    settings_run again = compile_settings(listing_text.substr(1) + "\n" + module_text, {"-zemulatecompiler"});
    ASSERT_EQ(again.status, 0) << again.messages;
    EXPECT_EQ(written_listing, listing_text);
}

// The helper-names mode's settings: no program here takes -helperNames, so the settings
// record is given them during a compilation and written from it.
void give_helper_settings(module_list_cell* modules) {
    global_given(WORD_B) |= DIR2_HELPER_MACRO | DIR2_HELPER_LIST_API | DIR2_HELPER_DEFAULT_POINTER;
    global_word(WORD_B) &= ~uint32_t(DIR2_HELPER_MACRO);
    global_word(WORD_B) |= DIR2_HELPER_LIST_API | DIR2_HELPER_DEFAULT_POINTER;
    inspect_settings(modules);
}

TEST(global_settings, helper_names_mode_settings) {
    // HelperMacro and HelperListAPI are written for a cleared flag too; the default
    // POINTER of simple types is the POINTER setting.
    temp_directory directory("listing_settings");
    temp_directory::write_file("input.asn", module_text);
    imports_check_result result = compile_through(compile_stop_point::imports_check, {"-zemulatecompiler", "input.asn"},
                                                  false, give_helper_settings);
    ASSERT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(written_listing, "\n--<POINTER>--\n--<VYR.NoHelperMacro>--\n--<VYR.HelperListAPI>--");
}

TEST(global_settings, defaults_write_nothing) {
    settings_run run = compile_settings(module_text, {"-zemulatecompiler"});
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_EQ(written_listing, "");
    EXPECT_EQ(written_directives_file, "");
}

TEST(global_settings, java_writer_leaves_out_the_unbounded_rows) {
    // NULLTERM moves IA5String off its default UNBOUNDED; UNBOUNDED given back to it is a
    // representation row that only the C compiler's writer writes.
    const std::string settings = "--<UNBOUNDED IA5String | NULLTERM VisibleString>--\n";
    settings_run c_writer = compile_settings(settings + module_text, {"-zemulatecompiler"});
    ASSERT_EQ(c_writer.status, 0) << c_writer.messages;
    EXPECT_EQ(written_listing, "\n--<NULLTERM VisibleString | UNBOUNDED IA5String>--");
    listing_directive_settings saved = listing_directives;
    listing_directives = JAVA_LISTING_DIRECTIVES;
    settings_run java_writer = compile_settings(settings + module_text, {"-zemulatecompiler"});
    listing_directives = saved;
    ASSERT_EQ(java_writer.status, 0) << java_writer.messages;
    EXPECT_EQ(written_listing, "\n--<NULLTERM VisibleString>--");
}

} // namespace
