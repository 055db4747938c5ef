// Global directives before the first module: the target settings they store, the
// checks of their values, SUPPRESS lists, INCLUDES files and the built-in type lists of
// the representation directives.
#include <gtest/gtest.h>

#include <cstring>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/basic/num_value.h"
#include "compiler/directives/directive_state.h"
#include "compiler/directives/tests/directive_compilation.h"

namespace {

constexpr char MODULE[] = "M DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n";

class GlobalDirectives : public DirectiveCompilation {
protected:
    // Compiles the directive lines before MODULE up to the imports check.
    directive_run read(const std::string& directives, std::function<void(module_list_cell*)> inspect = {},
                       std::vector<std::string> options = {"-zemulatecompiler"}) {
        return compile(directives + "\n" + MODULE, std::move(options), std::move(inspect),
                       compile_stop_point::imports_check);
    }
};

// The four digits of every cell of a suppression list, newest first.
std::vector<std::string> numbers_of(const message_number_cell* list) {
    std::vector<std::string> numbers;
    for (; list != nullptr; list = list->next)
        numbers.emplace_back(list->number, 4);
    return numbers;
}

TEST_F(GlobalDirectives, ShortenNamesBelowSixteenIsReportedAndStored) {
    int32_t length = 0;
    bool requested = false;
    directive_run run = read("--<SHORTENNAMES 12>--", [&](module_list_cell*) {
        length = directive_state.shortennames_length;
        requested = directive_state.short_names_requested;
    });
    EXPECT_EQ(run.ids, ids{"C0387E"});
    EXPECT_EQ(length, 12);
    EXPECT_TRUE(requested);

    run = read("--<SHORTENNAMES>--", [&](module_list_cell*) { length = directive_state.shortennames_length; });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(length, SHORTENNAMES_DEFAULT);
}

TEST_F(GlobalDirectives, CodesegLiesBetweenOneAnd256) {
    struct row {
        const char* text;
        ids messages;
        int32_t value; // the target's CODESEG value afterwards
    } rows[] = {
        {"--<CODESEG 0>--", {"C0320E"}, 0},
        {"--<CODESEG 257>--", {"C0320E"}, 0},
        {"--<CODESEG>--", {}, CODESEG_DEFAULT},
        {"--<CODESEG 256>--", {}, 256},
        {"--<CODESEG 1>--", {}, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        int32_t value = -1;
        int32_t before = -1;
        directive_run run = read(r.text, [&](module_list_cell*) { value = current_target->codeseg_value; });
        // Without a CODESEG the record keeps its default.
        read(MODULE, [&](module_list_cell*) { before = current_target->codeseg_value; });
        EXPECT_EQ(run.ids, r.messages);
        EXPECT_EQ(value, r.messages.empty() ? r.value : before);
    }
}

TEST_F(GlobalDirectives, SuppressAddsEachNumberOnceAndRefusesOthers) {
    std::vector<std::string> numbers;
    directive_run run = read("--<SUPPRESS C0123W, 123, X1, 77, A0077I>--",
                             [&](module_list_cell*) { numbers = numbers_of(directive_state.suppressed); });
    EXPECT_EQ(run.ids, ids{"C0313E"});
    EXPECT_NE(run.messages.find("Message number to be suppressed, X1, is invalid."), std::string::npos);
    EXPECT_EQ(numbers, (std::vector<std::string>{"0077", "0123"}));
}

// A number beyond four digits has no message: it is refused instead of overrunning the
// four-digit cell.
TEST_F(GlobalDirectives, SuppressRefusesNumbersBeyondFourDigits) {
    std::vector<std::string> numbers;
    directive_run run = read("--<SUPPRESS 9999, 10000, 123456789012>--",
                             [&](module_list_cell*) { numbers = numbers_of(directive_state.suppressed); });
    EXPECT_EQ(run.ids, (ids{"C0313E", "C0313E"}));
    EXPECT_NE(run.messages.find("Message number to be suppressed, 10000, is invalid."), std::string::npos);
    EXPECT_EQ(numbers, (std::vector<std::string>{"9999"}));
}

TEST_F(GlobalDirectives, SuppressedWarningsAreNotShown) {
    const char* text = "--<VYR.PDU Absent.T>--\nM DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n";
    directive_run shown = compile(text);
    EXPECT_EQ(shown.ids, ids{"C1290W"});
    directive_run hidden = compile(std::string("--<SUPPRESS C1290W>--\n") + text);
    EXPECT_EQ(hidden.ids, ids{});
}

TEST_F(GlobalDirectives, AnEntryThatIsNoMessageIdentifierNamesWhatWasExpected) {
    directive_run run = read("--<SUPPRESS \"C0123W\">--");
    EXPECT_EQ(run.ids, ids{"A0120E"});
    EXPECT_NE(run.messages.find("expecting compiler message identifier"), std::string::npos);
}

TEST_F(GlobalDirectives, PlTargetPartsAreIgnored) {
    uint32_t word = 0;
    auto word_a = [&](module_list_cell*) { word = global_word(WORD_A); };
    directive_run run = read("--<PLI: NOPDU>--", word_a);
    EXPECT_EQ(run.ids, ids{});
    EXPECT_NE(word & DIR1_PDU, 0u);
    run = read("--<PLI: INT C: NOPDU>--", word_a);
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(word & DIR1_PDU, 0u);
    run = read("--<C: NOPDU | PDU>--", word_a);
    EXPECT_EQ(run.ids, ids{});
    EXPECT_NE(word & DIR1_PDU, 0u);
}

TEST_F(GlobalDirectives, FlagDirectivesClearTheirGroups) {
    uint32_t word = 0;
    uint32_t given = 0;
    directive_run run = read("--<LONG | DECIMAL>--", [&](module_list_cell*) {
        word = global_word(WORD_A);
        given = global_given(WORD_A);
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(word & DIR1_INTEGER_SIZES, DIR1_LONG);
    EXPECT_EQ(word & DIR1_FLOATING, DIR1_DECIMAL);
    EXPECT_EQ(given & (DIR1_LONG | DIR1_DECIMAL), DIR1_LONG | DIR1_DECIMAL);
}

TEST_F(GlobalDirectives, ObjectIdArcCountMustNotBeZero) {
    int32_t arcs = 0;
    directive_run run = read("--<OBJECTID 0>--", [&](module_list_cell*) { arcs = directive_state.objectid_arcs; });
    EXPECT_EQ(run.ids, ids{"C0260E"});
    EXPECT_NE(run.messages.find("must have a nonzero value."), std::string::npos);
    EXPECT_EQ(arcs, -1);
    run = read("--<OBJECTID 5>--", [&](module_list_cell*) { arcs = directive_state.objectid_arcs; });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(arcs, 5);
}

TEST_F(GlobalDirectives, SizesAndLimitsGoIntoTheTarget) {
    uint16_t int_size = 0;
    uint16_t short_size = 0;
    std::string int_min;
    std::string long_max;
    directive_run run = read("--<INTSIZE 8 | SHORTSIZE 4 | INTMIN -77 | LONGMAX 99>--", [&](module_list_cell*) {
        int_size = current_target->int_size;
        short_size = current_target->short_size;
        int_min = num_to_text(&current_target->int_min);
        long_max = num_to_text(&current_target->long_max);
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(int_size, 8);
    EXPECT_EQ(short_size, 4);
    EXPECT_EQ(int_min, "-77");
    EXPECT_EQ(long_max, "99");
}

// A size the layout cannot use (it divides and rounds by sizes) is refused and the
// default stays.
TEST_F(GlobalDirectives, SizesOfZeroAreRefused) {
    uint16_t int_size = 0;
    directive_run run = read("--<INTSIZE 0>--", [&](module_list_cell*) { int_size = current_target->int_size; });
    EXPECT_EQ(run.ids, ids{"A0120E"});
    EXPECT_NE(run.messages.find("expecting a size from 1 to 65535 but found 0"), std::string::npos);
    EXPECT_EQ(int_size, 4);
    run = read("--<CHARSIZE 65536>--");
    EXPECT_EQ(run.ids, ids{"A0120E"});
}

TEST_F(GlobalDirectives, MinimumsWithoutTheirSignAreAssumedNegative) {
    std::string short_min;
    directive_run run = read("--<SHORTMIN 5>--", [&](module_list_cell*) { short_min = num_to_text(&current_target->short_min); });
    EXPECT_EQ(run.ids, ids{"A0226E"});
    EXPECT_EQ(short_min, "-5");
}

TEST_F(GlobalDirectives, AlignmentTakesTwoRowsOfFourteen) {
    std::string rows = "1, 2, 4, 4, 8, 8, 4, 8, 1, 1, 1, 2, 4, 8, "
                       "1, 2, 4, 4, 8, 8, 4, 8, 1, 1, 1, 2, 4, 16";
    int row0 = 0;
    int row1 = 0;
    directive_run run = read("--<ALIGNMENT " + rows + ">--", [&](module_list_cell*) {
        row0 = target_alignment(current_target, ALIGN_DOUBLE, 0);
        row1 = target_alignment(current_target, ALIGN_SIZE_ROUNDING, 1);
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(row0, 8);
    EXPECT_EQ(row1, 16);
}

// Alignments are powers of two that fit a byte; a table with any other value changes
// nothing.
TEST_F(GlobalDirectives, AlignmentsThatAreNoPowerOfTwoLeaveTheDefaults) {
    int defaults = 0;
    read("", [&](module_list_cell*) { defaults = target_alignment(current_target, ALIGN_INT, 0); });
    for (const char* bad : {"3", "0", "256"}) {
        SCOPED_TRACE(bad);
        std::string rows = std::string("1, 2, ") + bad + ", 4, 8, 8, 4, 8, 1, 1, 1, 2, 4, 8, "
                           "1, 2, 4, 4, 8, 8, 4, 8, 1, 1, 1, 2, 4, 8";
        int value = -1;
        directive_run run = read("--<ALIGNMENT " + rows + ">--", [&](module_list_cell*) {
            value = target_alignment(current_target, ALIGN_INT, 0);
        });
        EXPECT_EQ(run.ids, ids{"A0120E"});
        EXPECT_EQ(value, defaults);
    }
    directive_run short_table = read("--<ALIGNMENT 1, 2>--");
    EXPECT_EQ(short_table.ids, ids{"A0120E"});
}

TEST_F(GlobalDirectives, UalignOutsideItsFourModesIsZero) {
    int mode = -1;
    directive_run run = read("--<UALIGN 5>--", [&](module_list_cell*) { mode = current_target->unaligned; });
    EXPECT_EQ(run.ids, ids{"A0120E"});
    EXPECT_EQ(mode, 0);
    run = read("--<UALIGN 2>--", [&](module_list_cell*) { mode = current_target->unaligned; });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(mode, 2);
}

TEST_F(GlobalDirectives, TextsAndNames) {
    std::string target;
    std::string comment;
    std::string pragmas;
    int32_t length = 0;
    directive_run run = read("--<TARGET LINUX | COMMENT \"made here\" | COPYRIGHT \"x\" | PRAGMA \"a\", \"b\" | "
                             "LENGTHSIZE LONG>--",
                             [&](module_list_cell*) {
                                 target = current_target->target_name;
                                 comment = directive_state.comment;
                                 for (pragma_cell* p = current_target->pragmas; p != nullptr; p = p->next)
                                     pragmas += p->text;
                                 length = current_target->length_size;
                             });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(target, "LINUX");
    EXPECT_EQ(comment, "made here");
    EXPECT_EQ(pragmas, "ab");
    EXPECT_EQ(length, int32_t(DIR1_LONG));
    EXPECT_EQ(read("--<TARGET 5>--").ids, ids{"A0120E"});
    EXPECT_EQ(read("--<LENGTHSIZE HUGE>--").ids, ids{"A0120E"});
}

TEST_F(GlobalDirectives, UnknownGlobalDirective) {
    directive_run run = read("--<FROBNICATE 3>--");
    EXPECT_EQ(run.ids, ids{"C0145E"});
    EXPECT_NE(run.messages.find("Unrecognized global directive 'FROBNICATE'."), std::string::npos);
}

// Without -zemulatecompiler the directives of the C code generator only are passed over
// without a word; with it they are read.
TEST_F(GlobalDirectives, DirectivesOfTheCodeGeneratorNeedItsEmulation) {
    EXPECT_EQ(read("--<SHORTENNAMES 12>--", {}, {}).ids, ids{});
    EXPECT_EQ(read("--<SHORTENNAMES 12>--").ids, ids{"C0387E"});
}

TEST_F(GlobalDirectives, ExtensibleUnderPackedEncodingRules) {
    directive_run run = read("--<EXTENSIBLE>--", {}, {"-per"});
    EXPECT_EQ(run.ids, ids{"C1298W"});
    EXPECT_EQ(read("--<EXTENSIBLE>--", {}, {}).ids, ids{});
}

TEST_F(GlobalDirectives, ExtensibleIsSupersededUnderTheLaterSyntax) {
    EXPECT_EQ(read("--<INEXTENSIBLE>--", {}, {"-2002"}).ids, ids{"C0426W"});
}

TEST_F(GlobalDirectives, RepresentationListsChangeTheDefaultsOfBuiltInTypes) {
    uint32_t ia5 = 0;
    uint32_t ia5_given = 0;
    uint32_t octets = 0;
    directive_run run = read("--<NULLTERM IA5String, VisibleString | VARYING OCTET STRING>--", [&](module_list_cell*) {
        type_node* type = string_type_by_name("IA5String");
        ia5 = type->info->directives[0];
        ia5_given = type->info->explicit_directives[0];
        octets = predefined_octet_string->info->directives[0];
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(ia5 & DIR1_STRING_REPRESENTATION, DIR1_NULLTERM);
    EXPECT_NE(ia5_given & DIR1_NULLTERM, 0u);
    EXPECT_EQ(octets & DIR1_STRING_REPRESENTATION, DIR1_VARYING);
}

TEST_F(GlobalDirectives, RepresentationListsNameTheTypesTheyAccept) {
    struct row {
        const char* text;
        const char* expectation;
    } rows[] = {
        {"--<NULLTERM INTEGER>--", "an absolute reference, built-in CharacterString type"},
        {"--<ARRAY BIT STRING>--", "an absolute reference, SEQUENCE OF, SET OF or OBJECT IDENTIFIER type"},
        {"--<DLINKED OBJECT IDENTIFIER>--", "an absolute reference, SEQUENCE OF or SET OF"},
        {"--<VARYING IA5String, SEQUENCE OF>--",
         "an absolute reference, built-in CharacterString, BIT STRING or OCTET STRING type"},
        {"--<UNBOUNDED>--", "an absolute reference, built-in CharacterString, BIT STRING, OCTET STRING, "
                            "SEQUENCE OF, SET OF, or OBJECT IDENTIFIER type"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        directive_run run = read(r.text);
        EXPECT_EQ(run.ids, ids{"A0120E"});
        EXPECT_NE(run.messages.find(std::string("expecting ") + r.expectation + " but found"), std::string::npos)
            << run.messages;
    }
}

TEST_F(GlobalDirectives, LinkedStringsAreNotSupported) {
    directive_run run = read("--<LINKED IA5String, SEQUENCE OF>--");
    EXPECT_EQ(run.ids, ids{"C0541W"});
    EXPECT_NE(run.messages.find("Directive LINKED is not supported"), std::string::npos);
}

TEST_F(GlobalDirectives, PointerWithoutListActsOnTheGlobalDefaults) {
    uint32_t word = 0;
    directive_run run = read("--<POINTER>--", [&](module_list_cell*) { word = global_word(WORD_A); });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_NE(word & DIR1_POINTER, 0u);
    run = read("--<POINTER | NOPOINTER>--", [&](module_list_cell*) { word = global_word(WORD_A); });
    EXPECT_EQ(word & DIR1_POINTER, 0u);
}

TEST_F(GlobalDirectives, IncludesFilesHoldDirectivesOnly) {
    extra_files = {{"sizes.dir", "--<INTSIZE 8>--\n--<SHORTSIZE 4>--\n"}, {"module.dir", "--<PDU>--\nX ::= 1\n"}};
    uint16_t int_size = 0;
    directive_run run = read("--<INCLUDES \"sizes.dir\">--", [&](module_list_cell*) { int_size = current_target->int_size; });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(int_size, 8);

    EXPECT_EQ(read("--<INCLUDES \"module.dir\">--").ids, ids{"C0142E"});
    directive_run missing = read("--<INCLUDES \"nowhere.dir\", \"sizes.dir\">--");
    EXPECT_EQ(missing.ids, ids{"C0141E"});
    EXPECT_NE(missing.messages.find("Can't open file: nowhere.dir."), std::string::npos);
    EXPECT_EQ(read("--<INCLUDES sizes>--").ids, ids{"A0120E"});
}

// Messages about the text of an INCLUDES file name that file and its own line; the
// input that named it is named again after it.
TEST_F(GlobalDirectives, MessagesInIncludesFilesNameThem) {
    extra_files = {{"bad.dir", "--<INTSIZE 8>--\n\n--<FROBNICATE>--\n"}};
    directive_run run = read("--<INCLUDES \"bad.dir\">--\n--<NUDGE>--");
    EXPECT_EQ(run.ids, (ids{"C0145E", "C0145E"})) << run.messages;
    EXPECT_NE(run.messages.find("\"bad.dir\", line 3"), std::string::npos) << run.messages;
    EXPECT_NE(run.messages.find("\"t.asn\", line 2"), std::string::npos) << run.messages;
}

// An INCLUDES file that includes itself is bounded by the depth of the input stack.
TEST_F(GlobalDirectives, IncludesThatIncludeThemselvesEndAtTheInputDepth) {
    extra_files = {{"self.dir", "--<INCLUDES \"self.dir\">--\n"}};
    directive_run run = read("--<INCLUDES \"self.dir\">--");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ids, ids{"C0103S"});
}

// The machine type belongs to the configuration that the first input file gives: in a
// later file (where only the scoped form can stand) or in an included file it ends the
// compilation.
TEST_F(GlobalDirectives, MachineTypeOnlyInTheFirstFile) {
    directive_run first = compile_files({std::string("--<MACHINETYPE \"x86\">--\n") + MODULE}, {"-zemulatecompiler"},
                                        compile_stop_point::imports_check);
    EXPECT_EQ(first.ids, ids{});
    directive_run second =
        compile_files({MODULE, std::string("N DEFINITIONS ::= BEGIN\n--<VYR.MACHINETYPE \"x86\">--\nEND\n")},
                      {"-zemulatecompiler"}, compile_stop_point::imports_check);
    EXPECT_EQ(second.ids, ids{"C1305E"});
    EXPECT_EQ(second.status, 1);
    extra_files = {{"machine.dir", "--<MACHINETYPE \"x86\">--\n"}};
    EXPECT_EQ(read("--<INCLUDES \"machine.dir\">--").ids, ids{"C1305E"});
}

TEST_F(GlobalDirectives, EntriesMustEndAtABarOrTheEndOfTheComment) {
    directive_run run = read("--<PDU NOPDU>--");
    EXPECT_EQ(run.ids, ids{"A0120E"});
    EXPECT_NE(run.messages.find("expecting end of directives but found NOPDU"), std::string::npos);
}

} // namespace
