// The directives of a type written in its listing, in the order of the type-directive
// list, and the module listed, compiled again and listed to the same text.
//
// Most type directives belong to the C compiler's mode (-zemulatecompiler), which only
// the compiler library's option table takes: the module is listed from inside the
// library's compilation, where the listing writer runs on the module as parsed.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/driver/compile_through_imports.h"
#include "compiler/driver/driver.h"
#include "compiler/outputs/listing_printer.h"
#include "compiler/outputs/outputs.h"
#include "compiler/testing/temp_directory.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string listed_module;

// Lists the first module (as the per-module listing does) into listed_module.
void list_first_module(module_list_cell* modules) {
    if (modules == nullptr) return;
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    FILE* saved = listing_file;
    listing_file = stream;
    print_module_asn1(modules->module, false, false);
    listing_file = saved;
    std::fclose(stream);
    listed_module.assign(buffer, size);
    std::free(buffer);
}

struct listed_run {
    int status;
    std::string messages;
    std::string listing;
};

listed_run list_in_c_mode(const std::string& text) {
    temp_directory directory("listing_type_directives");
    temp_directory::write_file("input.asn", text);
    listed_module.clear();
    imports_check_result result = compile_through(compile_stop_point::imports_check,
                                                  {"-zemulatecompiler", "-warningMessages", "input.asn"}, false,
                                                  list_first_module);
    return {result.status, result.messages, listed_module};
}

const char* const directives_module =
    "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Named ::= INTEGER --<HUGE | TYPENAME \"Tee\" | PDU | CODESEG 3>--\n"
    "Arcs ::= OBJECT IDENTIFIER --<OBJECTID 6>--\n"
    "Small ::= OBJECT IDENTIFIER --<OBJECTID SHORT>--\n"
    "Wide ::= UTF8String --<UNIVERSALSTRING>--\n"
    "Stamp ::= GeneralizedTime --<TIMESTRUCT>--\n"
    "Rec ::= SEQUENCE {\n"
    "  a INTEGER --<FIELDNAME \"alpha\">--,\n"
    "  b INTEGER --<OBJHANDLE>--\n"
    "} --<SampleCode count : 2 | NOPDU>--\n"
    "END\n";

TEST(type_directives, written_in_the_list_order) {
    listed_run run = list_in_c_mode(directives_module);
    ASSERT_EQ(run.status, 0) << run.messages;
    // The list's order: OBJECT IDENTIFIER representation, CODESEG, the names, BMPSTRING
    // or UNIVERSALSTRING, TIMESTRUCT, SampleCode, then the local-directive words (PDU row
    // 0 before HUGE row 16).
    EXPECT_THAT(run.listing, HasSubstr("\n    Named ::= INTEGER --<CODESEG 3 | TYPENAME \"Tee\" | PDU | HUGE>--\n"));
    EXPECT_THAT(run.listing, HasSubstr("\n    Arcs ::= OBJECT IDENTIFIER --<OBJECTID 6>--\n"));
    EXPECT_THAT(run.listing, HasSubstr("\n    Small ::= OBJECT IDENTIFIER --<OBJECTID SHORT>--\n"));
    EXPECT_THAT(run.listing, HasSubstr("\n    Wide ::= UTF8String --<UNIVERSALSTRING>--\n"));
    EXPECT_THAT(run.listing, HasSubstr("\n    Stamp ::= GeneralizedTime --<TIMESTRUCT>--\n"));
    // The comment is a segment of its own: the comma follows after one blank.
    EXPECT_THAT(run.listing, HasSubstr("\ta INTEGER --<FIELDNAME \"alpha\">-- ,\n"));
    EXPECT_THAT(run.listing, HasSubstr("} --<SampleCode count : 2 | NOPDU>--\n"));
}

TEST(type_directives, objhandle_and_encodable_only_in_the_java_writer) {
    listed_run c_writer = list_in_c_mode(directives_module);
    ASSERT_EQ(c_writer.status, 0) << c_writer.messages;
    EXPECT_THAT(c_writer.listing, HasSubstr("\tb INTEGER\n"));
    listing_directive_settings saved = listing_directives;
    listing_directives = JAVA_LISTING_DIRECTIVES;
    listed_run java_writer = list_in_c_mode(directives_module);
    listing_directives = saved;
    ASSERT_EQ(java_writer.status, 0) << java_writer.messages;
    EXPECT_THAT(java_writer.listing, HasSubstr("\tb INTEGER --<OBJHANDLE>--\n"));
}

TEST(type_directives, listing_compiles_again_to_the_same_text) {
    listed_run first = list_in_c_mode(directives_module);
    ASSERT_EQ(first.status, 0) << first.messages;
    listed_run second = list_in_c_mode(first.listing);
    ASSERT_EQ(second.status, 0) << second.messages << first.listing;
    EXPECT_THAT(second.messages, Not(HasSubstr("W:"))) << first.listing;
    EXPECT_EQ(second.listing, first.listing);
}

// The directives file of a compilation in C mode: the library's table has no option for
// it, so it is written from the end of the compilation.
std::string written_directives_file;

void write_directives_file(codegen_model* model, module_record*) {
    const char* saved = gen_file_name;
    gen_file_name = "c_mode.gen";
    print_gen_file(model);
    gen_file_name = saved;
    written_directives_file = temp_directory::read_file("c_mode.gen");
}

listed_run directives_file_in_c_mode(const std::string& text) {
    temp_directory directory("listing_type_directives");
    temp_directory::write_file("input.asn", text);
    written_directives_file.clear();
    imports_check_result result = compile_through_all_phases({"-zemulatecompiler", "-warningMessages", "input.asn"},
                                                             write_directives_file);
    return {result.status, result.messages, written_directives_file};
}

TEST(captured_directives, numbers_and_words_after_the_reference) {
    // OBJECTID takes its arc count or its representation after the reference, CODESEG its
    // segment, TypeIndex its index; the directives file given back to the compiler gives
    // the same file.
    const std::string directives = "--<VYR.OBJECTID M.Arcs 5>--\n"
                                   "--<VYR.OBJECTID M.Small SHORT>--\n"
                                   "--<VYR.OBJECTID M.Packed ENCODED>--\n"
                                   "--<VYR.CODESEG M.Named 7>--\n"
                                   "--<VYR.TypeIndex M.Named 3>--\n";
    const std::string module = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                               "Arcs ::= OBJECT IDENTIFIER\n"
                               "Small ::= OBJECT IDENTIFIER\n"
                               "Packed ::= OBJECT IDENTIFIER\n"
                               "Named ::= INTEGER\n"
                               "END\n";
    listed_run first = directives_file_in_c_mode(directives + module);
    ASSERT_EQ(first.status, 0) << first.messages;
    EXPECT_THAT(first.listing, HasSubstr("\n-- Directives captured from the ASN.1 input:\n\n" + directives))
        << first.listing;
    listed_run second = directives_file_in_c_mode(first.listing + module);
    ASSERT_EQ(second.status, 0) << second.messages << first.listing;
    EXPECT_EQ(second.listing, first.listing);
}

} // namespace
