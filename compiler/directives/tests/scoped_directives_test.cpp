// Scoped directives (ASN1. and VYR.): the records they file for their targets, their
// arguments and checks, and the global settings that vendor directives without a target
// change.
#include <gtest/gtest.h>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/directives/directive_state.h"
#include "compiler/directives/schema_requests.h"
#include "compiler/directives/tests/directive_compilation.h"

namespace {

class ScopedDirectives : public DirectiveCompilation {
protected:
    // Compiles a module whose body holds the lines, up to the imports check, and keeps
    // the records filed.
    directive_run read(const std::string& lines, std::vector<std::string> options = {},
                       std::function<void(module_list_cell*)> inspect = {}) {
        records.clear();
        return compile("M DEFINITIONS ::= BEGIN\n" + lines + "\nT ::= INTEGER\nU ::= SEQUENCE { a INTEGER }\nEND\n",
                       std::move(options),
                       [&, inspect](module_list_cell* modules) {
                           records = all_records();
                           for (record_view& r : records) r.record = nullptr; // the records go with the heap
                           if (inspect) inspect(modules);
                       },
                       compile_stop_point::imports_check);
    }
    std::vector<record_view> records;
};

TEST_F(ScopedDirectives, VersionOutsideTheKnownYearsIsReportedAndStillFiled) {
    directive_run run = read("--<ASN1.Version 2005 M>--");
    EXPECT_EQ(run.ids, ids{"A0120E"});
    EXPECT_NE(run.messages.find("expecting 1990 or 2008 but found 2005"), std::string::npos) << run.messages;
    ASSERT_NE(find_record(records, "Version", "M"), nullptr);
    EXPECT_EQ(read("--<ASN1.Version 1997 M>--").ids, ids{});
}

TEST_F(ScopedDirectives, TargetedFormsNeedAnAbsoluteReference) {
    directive_run run = read("--<VYR.TYPENAME 5>--", {"-zemulatecompiler"});
    EXPECT_EQ(run.ids, ids{"A0120E"});
    EXPECT_NE(run.messages.find("expecting Absolute reference but found 5"), std::string::npos) << run.messages;
    EXPECT_EQ(find_record(records, "TYPENAME"), nullptr);
    EXPECT_EQ(read("--<ASN1.PDU>--").ids, ids{"A0120E"});
    EXPECT_EQ(read("--<ASN1.PDU .T>--").ids, ids{"A0120E"});
    EXPECT_EQ(read("--<ASN1.PDU M.T.(>--").ids, ids{"A0120E"});
}

TEST_F(ScopedDirectives, PduWithAndWithoutTarget) {
    uint32_t word = 0;
    directive_run run = read("--<VYR.NOPDU>--\n--<VYR.PDU M.T>--", {}, [&](module_list_cell*) { word = global_word(WORD_A); });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(word & DIR1_PDU, 0u);
    // Filed before T was read, the directive was applied to it as it was read.
    const record_view* t = find_record(records, "PDU", "M.T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->state, DIRECTIVE_APPLIED);
    // The vendor form takes one reference; the ASN.1 form takes a list.
    EXPECT_EQ(read("--<VYR.PDU M.T, M.U>--").ids, ids{"A0120E"});
    run = read("--<ASN1.PDU M.T, M.U>--");
    EXPECT_EQ(run.ids, ids{});
    EXPECT_NE(find_record(records, "PDU", "M.T"), nullptr);
    EXPECT_NE(find_record(records, "PDU", "M.U"), nullptr);
}

TEST_F(ScopedDirectives, EncodableNeedsATargetComponent) {
    uint32_t ia5 = 0;
    uint32_t before = 0;
    read("", {}, [&](module_list_cell*) { before = string_type_by_name("IA5String")->info->directives[0]; });
    directive_run run = read("--<VYR.ENCODABLE IA5String>--", {},
                             [&](module_list_cell*) { ia5 = string_type_by_name("IA5String")->info->directives[0]; });
    EXPECT_EQ(run.ids, ids{"A0120E"});
    EXPECT_NE(run.messages.find("an absolute reference, to a component within a CHOICE, SEQUENCE, or SET type"),
              std::string::npos);
    EXPECT_EQ(ia5, before);
}

TEST_F(ScopedDirectives, CallbacksNeedPartialDecoding) {
    directive_run run = read("--<VYR.DataCallback M.T f>--", {"-zemulatecompiler"});
    EXPECT_EQ(run.ids, ids{"C1319W"});
    EXPECT_NE(run.messages.find("The DataCallback directive is not supported without the "
                                "-enablePartialDecode/-partialDecodeOnly option"),
              std::string::npos);
    EXPECT_EQ(find_record(records, "DataCallback"), nullptr);
}

TEST_F(ScopedDirectives, UnknownStandardDirectivesHaveNoEffect) {
    directive_run run = read("--<ASN1.Frobnicate M.T>--");
    EXPECT_EQ(run.ids, ids{"C0489E"});
    const record_view* record = find_record(records, "Frobnicate", "M.T");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, DIRECTIVE_APPLIED);
    EXPECT_EQ(read("--<ASN1.Frobnicate>--").ids, ids{"C0489E"});
    EXPECT_EQ(read("--<VYR.Frobnicate M.T>--").ids, ids{"C0489E"});
}

TEST_F(ScopedDirectives, NamesAndStringsOfTargetedDirectives) {
    directive_run run = read("--<VYR.TYPENAME M.T \"T_c\">--\n--<VYR.FIELDNAME M.U.a my-field>--\n"
                             "--<VYR.VALNAME M.T \"\">--",
                             {"-zemulatecompiler"});
    EXPECT_EQ(run.ids, ids{"C0513W"});
    EXPECT_NE(run.messages.find("An empty string specified as a value name is ignored."), std::string::npos);
    EXPECT_NE(find_record(records, "TYPENAME", "M.T"), nullptr);
    EXPECT_NE(find_record(records, "FIELDNAME", "M.U.a"), nullptr);
    EXPECT_EQ(find_record(records, "VALNAME"), nullptr);
}

TEST_F(ScopedDirectives, NameArgumentsBecomeCIdentifiers) {
    std::string name;
    directive_run run = read("--<VYR.FIELDNAME M.U.a my-field>--", {"-zemulatecompiler"}, [&](module_list_cell*) {
        for (const record_view& r : all_records())
            if (r.name == "FIELDNAME") name = r.record->value.text;
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(name, "my_field");
}

// A doubled quotation mark inside a quoted argument stands for one quotation mark, as in
// an ASN.1 cstring; the directive comment still ends where it is closed.
TEST_F(ScopedDirectives, DoubledQuotationMarksInAQuotedNameAreOneMark) {
    const struct {
        const char* written;
        const char* name;
    } rows[] = {
        {"--<VYR.PrintFunctionName M.T \"print\"\"T\">--", "print\"T"},
        {"--<VYR.PrintFunctionName M.T \"\"\"p\">--", "\"p"},
        {"--<VYR.PrintFunctionName M.T \"p\"\"\">--", "p\""},
    };
    for (const auto& row : rows) {
        std::string name;
        directive_run run = read(row.written, {"-zemulatecompiler"}, [&](module_list_cell*) {
            for (const record_view& r : all_records())
                if (r.name == "PrintFunctionName" && r.record->value.text != nullptr) name = r.record->value.text;
        });
        EXPECT_EQ(run.ids, ids{}) << row.written << "\n" << run.messages;
        EXPECT_EQ(name, row.name) << row.written;
    }
}

// The function names of ConstraintFunction and the nicknames keep "_" (and "::").
TEST_F(ScopedDirectives, FunctionNamesKeepTheirColonsAndLowLines) {
    std::string function;
    std::string nickname;
    directive_run run = read("--<ASN1.ConstraintFunction M.T ns::check_t>--\n--<ASN1.Nickname M.U u_nick>--",
                             {"-zemulatecompiler"},
                             [&](module_list_cell*) {
                                 for (const record_view& r : all_records()) {
                                     if (r.name == "ConstraintFunction") function = r.record->value.text;
                                     if (r.name == "Nickname") nickname = r.record->value.text;
                                 }
                             });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(function, "ns__check_t");
    EXPECT_EQ(nickname, "u_nick");
}

// Index directives are limited: the index pass makes an entry for every index up to the
// largest one given.
TEST_F(ScopedDirectives, IndexesAreLimited) {
    int32_t highest = 0;
    directive_run run = read("--<VYR.TypeIndex M.T 65535>--", {"-zemulatecompiler"},
                             [&](module_list_cell*) { highest = directive_state.highest_type_index; });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(highest, 65535);
    run = read("--<VYR.TypeIndex M.T 65536>--", {"-zemulatecompiler"},
               [&](module_list_cell*) { highest = directive_state.highest_type_index; });
    EXPECT_EQ(run.ids, ids{"A0120E"});
    EXPECT_NE(run.messages.find("expecting an index from 0 to 65535 but found 65536"), std::string::npos);
    EXPECT_EQ(highest, 0);
    EXPECT_EQ(find_record(records, "TypeIndex"), nullptr);
}

TEST_F(ScopedDirectives, ObjectIdArcCountsBelowTwo) {
    directive_run run = read("--<VYR.OBJECTID M.T 1>--", {"-zemulatecompiler"});
    EXPECT_EQ(run.ids, ids{"C0260E"});
    EXPECT_NE(run.messages.find("value that is equal to 2 or greater"), std::string::npos);
    EXPECT_EQ(read("--<VYR.OBJECTID M.T 3>--", {"-zemulatecompiler"}).ids, ids{});
}

TEST_F(ScopedDirectives, TargetedCodesegIsBoundedLikeTheLocalOne) {
    EXPECT_EQ(read("--<VYR.CODESEG M.T 12>--", {"-zemulatecompiler"}).ids, ids{});
    EXPECT_NE(find_record(records, "CODESEG", "M.T"), nullptr);
    EXPECT_EQ(read("--<VYR.CODESEG M.T 257>--", {"-zemulatecompiler"}).ids, ids{"C0320E"});
    EXPECT_EQ(find_record(records, "CODESEG"), nullptr);
}

TEST_F(ScopedDirectives, Asn1VerYears) {
    EXPECT_EQ(read("--<VYR.ASN1VER M.T 1999>--").ids, ids{"A0120E"});
    EXPECT_EQ(read("--<VYR.ASN1VER M.T 2002>--").ids, ids{});
    EXPECT_EQ(read("--<VYR.ASN1VER 2002>--").ids, ids{"A0120E"}); // it needs a target
}

TEST_F(ScopedDirectives, RealRepresentation) {
    uint32_t word = 0;
    directive_run run = read("--<ASN1.RealRepresentation decimal>--", {},
                             [&](module_list_cell*) { word = global_word(WORD_A); });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(word & DIR1_FLOATING, DIR1_DECIMAL);
    run = read("--<ASN1.RealRepresentation mixed M.T, M.U>--");
    EXPECT_EQ(run.ids, ids{});
    EXPECT_NE(find_record(records, "RealRepresentation", "M.T"), nullptr);
    EXPECT_NE(find_record(records, "RealRepresentation", "M.U"), nullptr);
    EXPECT_EQ(read("--<ASN1.RealRepresentation octal>--").ids, ids{"A0120E"});
}

TEST_F(ScopedDirectives, WorkingSetEntries) {
    int32_t entries = 0;
    bool member = false;
    directive_run run = read("--<ASN1.WorkingSet core M, Other>--", {}, [&](module_list_cell*) {
        entries = directive_state.working_set_entries;
        member = module_in_directive_working_set(intern_name("Other"));
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(entries, 2);
    EXPECT_TRUE(member);
    EXPECT_EQ(read("--<ASN1.WorkingSet 5 M>--").ids, ids{"A0120E"});
}

TEST_F(ScopedDirectives, UseThisNamesTheTypeToShare) {
    bool present = false;
    std::string shared;
    directive_run run = read("--<VYR.UseThis M.T M.U>--", {"-zemulatecompiler"}, [&](module_list_cell*) {
        present = directive_state.use_this_present;
        for (const record_view& r : all_records())
            if (r.name == "UseThis") shared = path_to_text(static_cast<def_path*>(r.record->value.word), 0);
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_TRUE(present);
    EXPECT_EQ(shared, "M.U");
}

TEST_F(ScopedDirectives, XerEncodeFunctionParametersAreShared) {
    int32_t* first = nullptr;
    int32_t* second = nullptr;
    int32_t cell = 0;
    directive_run run = read("--<VYR.XEREncodeFunction M.T f M.U>--\n--<VYR.XEREncodeFunction M.U.a g M.U>--",
                             {"-zemulatecompiler"}, [&](module_list_cell*) {
                                 for (const record_view& r : all_records()) {
                                     if (r.name != "XEREncodeFunction") continue;
                                     (first == nullptr ? first : second) =
                                         static_cast<int32_t*>(r.record->third_value.word);
                                 }
                                 if (first != nullptr) cell = *first; // the cells go with the heap
                             });
    EXPECT_EQ(run.ids, ids{});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cell, -1);
}

TEST_F(ScopedDirectives, GlobalFormsOfVendorDirectives) {
    uint32_t word_b = 0;
    uint32_t word_c = 0;
    bool schema = false;
    directive_run run = read("--<VYR.SelfCompleteWildcard>--\n--<VYR.XSD \"x.xsd\">--\n--<VYR.SampleCode pdus>--", {},
                             [&](module_list_cell*) {
                                 word_b = global_word(WORD_B);
                                 word_c = global_word(WORD_C);
                                 schema = directive_state.schema_requested;
                             });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_NE(word_b & DIR2_SELF_COMPLETE_WILDCARD, 0u);
    EXPECT_NE(word_b & DIR2_XSD, 0u);
    EXPECT_NE(word_c & DIR3_SAMPLE_CODE, 0u);
    EXPECT_TRUE(schema);
    EXPECT_EQ(read("--<VYR.SelfCompleteWildcard 5>--").ids, ids{"A0120E"});
    EXPECT_EQ(read("--<VYR.SampleCode sometimes>--").ids, ids{"A0120E"});
    EXPECT_EQ(read("--<VYR.SampleCode count>--").ids, ids{"A0120E"});
}

TEST_F(ScopedDirectives, SampleCodeWithATarget) {
    int32_t mode = 0;
    int32_t count = 0;
    directive_run run = read("--<VYR.SampleCode count:7 M.T>--", {}, [&](module_list_cell*) {
        for (const record_view& r : all_records())
            if (r.name == "SampleCode") {
                mode = r.record->value.number;
                count = r.record->second_value.number;
            }
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(count, 7);
}

TEST_F(ScopedDirectives, CommentPreservationTakesOnOrOff) {
    EXPECT_EQ(read("--<VYR.CommentPreservation ON>--").ids, ids{});
    directive_run run = read("--<VYR.CommentPreservation MAYBE>--");
    EXPECT_EQ(run.ids, ids{"A0120E"});
    EXPECT_NE(run.messages.find("expecting \"ON\" or \"OFF\""), std::string::npos);
}

TEST_F(ScopedDirectives, ForeignScopesAreIgnored) {
    EXPECT_EQ(read("--<IBM.Whatever M.T>--").ids, ids{"C0066W"});
    EXPECT_EQ(read("--<FIX.Whatever M.T>--").ids, ids{});
}

TEST_F(ScopedDirectives, LeftoversBeforeTheEndAreReportedOnce) {
    directive_run run = read("--<ASN1.HugeInteger M.T extra words>--");
    EXPECT_EQ(run.ids, ids{"A0120E"});
    EXPECT_NE(run.messages.find("expecting end of directives but found extra"), std::string::npos);
}

TEST_F(ScopedDirectives, TheStandardNamesAreHandedOverFromTheVendorScope) {
    directive_run run = read("--<VYR.HugeInteger M.T>--");
    EXPECT_EQ(run.ids, ids{});
    const record_view* record = find_record(records, "HugeInteger", "M.T");
    ASSERT_NE(record, nullptr);
}

TEST_F(ScopedDirectives, FileNameDirectivesHaveNoTarget) {
    std::string prefix;
    directive_run run = read("--<ASN1.FileNamePrefix \"pre\">--\n--<ASN1.FileNameExtension \"c\" \"h\">--",
                             {"-zemulatecompiler"}, [&](module_list_cell*) {
                                 if (directive_state.file_name_prefix != nullptr) prefix = directive_state.file_name_prefix;
                             });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(prefix, "pre");
    EXPECT_EQ(read("--<ASN1.FileNameExtension \"c\">--", {"-zemulatecompiler"}).ids, ids{"A0120E"});
    // Without the emulation the directive of the code generator is passed over.
    EXPECT_EQ(read("--<ASN1.FileNameExtension \"c\">--").ids, ids{});
}

} // namespace

namespace {

// Saved text read again (a value read once its type is known, a parameterized type
// instantiated) passes its directive comments again: each directive is filed once.
TEST_F(ScopedDirectives, DirectivesInTextReadAgainAreFiledOnce) {
    int filed = 0;
    directive_run run = compile("M DEFINITIONS ::= BEGIN\nv T ::= { a --<ASN1.HugeInteger M.T>-- 1 }\n"
                                "T ::= SEQUENCE { a INTEGER }\n"
                                "P {X} ::= SEQUENCE { x X --<ASN1.DeferDecoding M.P.x>-- }\nU ::= P {BOOLEAN}\n"
                                "W ::= P {INTEGER}\nEND\n",
                                {}, [&](module_list_cell*) {
                                    for (const record_view& r : all_records())
                                        if (r.name == "HugeInteger" || r.name == "DeferDecoding") ++filed;
                                });
    EXPECT_TRUE(run.inspected) << run.messages;
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(filed, 2);
}

// Each DTD, Stylesheet or XSD directive, global, on a module or on a type, asks for its
// own writer's output and no other.
TEST_F(ScopedDirectives, SchemaDirectivesAskForTheirOwnOutput) {
    struct row {
        const char* lines;
        bool dtd, xsl, xsd;
    };
    const row rows[] = {
        {"--<VYR.DTD M.U>--", true, false, false},
        {"--<VYR.Stylesheet M.U \"u.xsl\">--", false, true, false},
        {"--<VYR.XSD M.U>--", false, false, true},
        {"--<VYR.XSD M>--", false, false, true},
        {"--<VYR.DTD>--", true, false, false},
        {"--<VYR.Stylesheet>--", false, true, false},
        {"--<VYR.XSD \"all.xsd\">--", false, false, true},
        {"--<VYR.PDU M.T>--", false, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.lines);
        bool dtd = false, xsl = false, xsd = false;
        directive_run run = read(r.lines, {}, [&](module_list_cell*) {
            dtd = dtd_requested_by_directive;
            xsl = xsl_requested_by_directive;
            xsd = xsd_requested_by_directive;
        });
        EXPECT_EQ(run.ids, ids{});
        EXPECT_EQ(dtd, r.dtd);
        EXPECT_EQ(xsl, r.xsl);
        EXPECT_EQ(xsd, r.xsd);
    }
}

} // namespace
