// The directive readers under the modes that other programs of the compiler family set
// (helper names, -lean, the time- and space-optimized coders, an explicit -noSampleCode):
// the readers are run directly on small texts with those options in force.
#include <gtest/gtest.h>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/check/semantic_phases.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_application.h"
#include "compiler/directives/directive_keywords.h"
#include "compiler/directives/directive_records.h"
#include "compiler/parse/macro_notation.h"
#include "compiler/directives/directive_state.h"
#include "compiler/directives/module_local_directives.h"
#include "compiler/testing/parse_input_fixture.h"

namespace {

class DirectiveModes : public ParseInputTest {
protected:
    using ids_type = std::vector<std::string>;

    void SetUp() override {
        ParseInputTest::SetUp();
        directive_table_init();
        predefined_types_init();
        target_sizes_init();
        directive_records_reset();
        definition_paths_reset();
        directives_reset();
        set_flag(flag::zemulatecompiler, true);
        directive_modes_emulate_compiler();
    }
    void TearDown() override {
        predefined_types_reset();
        current_target = nullptr;
        directive_records_reset();
        definition_paths_reset();
        directives_reset();
        ParseInputTest::TearDown();
    }

    static void give_flag(int id, bool on) {
        set_flag(id, on);
        options.groups[id / 32].explicit_bits |= 1u << (id % 32);
    }

    // Reads global directive comments from the text.
    ids_type global(const std::string& text) {
        clear_messages();
        open_at_first_token(text);
        parse_global_directive_comments();
        return message_ids();
    }
    // Reads the local directive comment of the text as if it followed an INTEGER type.
    ids_type local(const std::string& text, constraint_node** element = nullptr) {
        clear_messages();
        open_at_first_token(text);
        constraint_node* e = parse_local_directives(new_type(FORM_INTEGER));
        if (element != nullptr) *element = e;
        return message_ids();
    }
    // Reads a scoped directive (the lexer hands it to its reader) and the token after it.
    ids_type scoped(const std::string& text) {
        clear_messages();
        open_at_first_token(text + " X");
        EXPECT_EQ(current_token.code, TK_TYPEREFERENCE);
        return message_ids();
    }
};

using ids = std::vector<std::string>;

TEST_F(DirectiveModes, WithoutTheEmulationUnsupportedDirectivesAreSkippedSilently) {
    directive_table_init();
    set_flag(flag::zemulatecompiler, false);
    EXPECT_EQ(global("--<VARYING IA5String>--"), ids{});
    set_flag(flag::zemulatecompiler, true);
    EXPECT_EQ(global("--<VARYING IA5String>--"), ids{"C0541W"});
    directive_modes_emulate_compiler(); // VARYING becomes a directive of this compiler
    EXPECT_EQ(global("--<VARYING IA5String>--"), ids{});
    EXPECT_EQ(global("--<ObjectSetIndex 3>--"), ids{"C0541W"});
}

TEST_F(DirectiveModes, HelperDirectivesWithoutHelperNames) {
    ids said = local("--<HelperMacro>--");
    EXPECT_EQ(said, ids{"C1144W"});
    EXPECT_NE(messages().find("VYR.HelperMacro directive is ignored because the -helperNames option is not specified."),
              std::string::npos);
    give_flag(flag::helperNames, false);
    EXPECT_EQ(local("--<HelperMacro>--"), ids{"C1145W"});
}

TEST_F(DirectiveModes, DirectivesThatHelperNamesCannotHonour) {
    give_flag(flag::helperNames, true);
    EXPECT_EQ(local("--<VARYING>--"), ids{"C1146W"});
    EXPECT_NE(messages().find("Directive VARYING is not supported with the helper API"), std::string::npos);
    // POINTER on a built-in type's default is not for the helper API either.
    EXPECT_EQ(global("--<POINTER IA5String>--"), ids{"C1146W"});
    EXPECT_NE(messages().find("Directive VYR.POINTER for IA5String types is not supported"), std::string::npos);
    // Without a list, POINTER in helper-names mode is the helper's default pointer.
    global("--<POINTER>--");
    EXPECT_NE(global_word(WORD_B) & DIR2_HELPER_DEFAULT_POINTER, 0u);
}

TEST_F(DirectiveModes, LeanRepresentations) {
    set_flag(flag::lean, true);
    EXPECT_EQ(global("--<PADDED IA5String>--"), ids{"C0541W"});
    EXPECT_NE(messages().find("Directive PADDED is not supported and will be ignored."), std::string::npos);
    EXPECT_EQ(scoped("--<ASN1.RealRepresentation mixed>--"), ids{"C0541W"});
    EXPECT_NE(messages().find("Directive 'ASN1.RealRepresentation mixed' is not supported"), std::string::npos);
    EXPECT_EQ(global("--<NULLTERM IA5String>--"), ids{"C0541W"}); // a representation keyword
    give_flag(flag::helperNames, true);
    EXPECT_EQ(global("--<NULLTERM IA5String>--"), ids{"C1152W"});
    EXPECT_NE(messages().find("The NULLTERM directive is not supported with the -lean option"), std::string::npos);
}

TEST_F(DirectiveModes, IndefiniteUnderTheTimeOptimizedCoder) {
    set_flag(flag::toed, true);
    uint32_t before = global_word(WORD_A);
    EXPECT_EQ(global("--<INDEFINITE>--"), ids{"C0065W"});
    EXPECT_EQ(global_word(WORD_A), before);
}

TEST_F(DirectiveModes, EncodeOnlyUnderTheSpaceOptimizedCoder) {
    give_flag(flag::toed, false);
    constraint_node* element = nullptr;
    EXPECT_EQ(local("--<ENCODEONLY>--", &element), ids{"C0269W"});
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->directive.given[0] & DIR1_ENCODEONLY, 0u);
}

TEST_F(DirectiveModes, SampleCodeAgainstAnExplicitOption) {
    give_flag(flag::sampleCode, false);
    EXPECT_EQ(local("--<SampleCode>--"), ids{"C1143W"});
    EXPECT_NE(messages().find("SampleCode directive ignored because -noSampleCode option was specified."),
              std::string::npos);
    EXPECT_EQ(scoped("--<VYR.SampleCode>--"), ids{"C1143W"});
    give_flag(flag::helperNames, true); // HelperMacro is a directive of the helper-names mode
    give_flag(flag::helperMacros, false);
    EXPECT_EQ(scoped("--<VYR.HelperMacro>--"), ids{"C1143W"});
}

TEST_F(DirectiveModes, DefineNameUnderDecoupledNames) {
    options.compat_effective[compat::nodecouplednames / 32] |= 1u << (compat::nodecouplednames % 32);
    EXPECT_EQ(scoped("--<VYR.DefineName M.T \"T_d\">--"), ids{"C0500W"});
}

TEST_F(DirectiveModes, ObjectSetIndexesAreLimitedInHelperMode) {
    give_flag(flag::helperNames, true);
    EXPECT_EQ(scoped("--<VYR.ObjectSetIndex M.S 65535>--"), ids{});
    EXPECT_EQ(directive_state.highest_object_set_index, 65535);
    EXPECT_EQ(scoped("--<VYR.ObjectSetIndex M.S 65536>--"), ids{"A0120E"});
    EXPECT_EQ(directive_state.highest_object_set_index, 65535);
}

TEST_F(DirectiveModes, HelperListApiOnTheListTypes) {
    give_flag(flag::helperNames, true);
    EXPECT_EQ(scoped("--<VYR.HelperListAPI SEQUENCE OF>--"), ids{});
    EXPECT_NE(predefined_sequence_of->info->directives[1] & DIR2_HELPER_LIST_API, 0u);
    EXPECT_EQ(scoped("--<VYR.HelperListAPI IA5String>--"), ids{"A0120E"});
    EXPECT_EQ(scoped("--<VYR.HelperListAPI SET OF>--"), ids{});
    EXPECT_NE(predefined_set_of->info->directives[1] & DIR2_HELPER_LIST_API, 0u);
    // Contradicting the option given, NoHelperListAPI leaves SET OF alone.
    give_flag(flag::helperListAPI, true);
    EXPECT_EQ(scoped("--<VYR.NoHelperListAPI SET OF>--"), ids{"C1143W"});
    EXPECT_NE(predefined_set_of->info->directives[1] & DIR2_HELPER_LIST_API, 0u);
}

// Inside a MACRO definition no directive is applied: each aimed at the path is warned of.
TEST_F(DirectiveModes, NoDirectiveIsAppliedInsideAMacroDefinition) {
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_MODULE, intern_name("M"), 0);
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("T"), 0);
    directive_record* record = new_directive();
    set_directive(record, DIRECTIVE_STANDARD, kw_PDU, path_copy(current_path), nullptr);
    file_directive(record);
    type_node* type = new_type(FORM_INTEGER);
    clear_messages();
    in_macro_definition = true;
    type_node* result = apply_path_directives(type);
    in_macro_definition = false;
    EXPECT_EQ(message_ids(), ids{"C0498W"});
    EXPECT_EQ(result, type);
    EXPECT_EQ(record->state, DIRECTIVE_NOT_APPLIED);
    // Outside the definition the same directive applies.
    result = apply_path_directives(type);
    EXPECT_NE(result, type);
    EXPECT_EQ(record->state, DIRECTIVE_APPLIED);
}

// A nickname is for an assignment or a component: a target of another level is a broken
// invariant of the walks, the fatal internal error.
TEST_F(DirectiveModes, NicknamesOfOtherLevelsAreAnInternalError) {
    def_path* target = path_new();
    target->module = intern_name("M");
    path_push(target, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("E"), 0);
    path_push(target, PATH_STEP_NAME, PATH_LEVEL_NAMED_NUMBER, intern_name("red"), 0);
    directive_record* record = new_directive();
    set_directive(record, DIRECTIVE_STANDARD, kw_Nickname, target, nullptr);
    record->value.text = "rouge";
    directive_state.element_context = true;
    clear_messages();
    EXPECT_THROW(apply_directive(new_type(FORM_INTEGER), record), fatal_exit_jump);
    directive_state.element_context = false;
    EXPECT_EQ(message_ids(), ids{"C0051E"});
}

} // namespace
