// Definition paths: pushing and popping steps (the module level set once, marking),
// copies, the text forms of every mode with their edge cases, the arena text and its
// release, and the parser of written absolute references over real tokens.
#include "compiler/directives/definition_paths.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "compiler/check/semantic_resets.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/string_arena.h"
#include "compiler/ast/tests/types_fixture.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/tests/lexer_test_input.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/type_info.h"

namespace {

class DefinitionPaths : public TypesTest {
protected:
    void SetUp() override {
        TypesTest::SetUp();
        string_arena_init();
        definition_paths_reset();
    }
    void TearDown() override {
        definition_paths_reset();
        TypesTest::TearDown();
    }

    // A path from a written form: "Mod" then steps "name", "#3" (number), "name#2"
    // (named with position), "*" (star), "-" (none); "name!" marks the step removable.
    static def_path* make(const char* module, std::initializer_list<const char*> steps) {
        def_path* path = path_new();
        path_push(path, PATH_STEP_NAME, PATH_LEVEL_MODULE, intern_name(module), 0);
        uint32_t level = PATH_LEVEL_ASSIGNMENT;
        for (const char* written : steps) {
            std::string s = written;
            bool removable = !s.empty() && s.back() == '!';
            if (removable) s.pop_back();
            size_t hash = s.find('#');
            if (s == "*")
                path_push(path, PATH_STEP_STAR, PATH_LEVEL_ASSIGNMENT, nullptr, 0);
            else if (s == "-")
                path_push(path, PATH_STEP_NONE, PATH_LEVEL_NONE, nullptr, 0);
            else if (hash == 0)
                path_push(path, PATH_STEP_NUMBER, level, nullptr, std::stoi(s.substr(1)));
            else if (hash != std::string::npos)
                path_push(path, PATH_STEP_NAMED_POSITION, level, intern_name(s.substr(0, hash).c_str()),
                          std::stoi(s.substr(hash + 1)));
            else
                path_push(path, PATH_STEP_NAME, level, intern_name(s.c_str()), 0);
            if (removable) path_last_step(path)->removable = 1;
            level = PATH_LEVEL_COMPONENT;
        }
        return path;
    }
    static std::string text(const def_path* path, int mode) {
        char* t = path_to_text(path, mode);
        std::string result = t ? t : "(none)";
        freemem(t);
        return result;
    }
    // Forgets the messages written so far (syntax errors still return).
    void clear_messages() {
        std::fclose(captured);
        captured = std::tmpfile();
        ASSERT_NE(captured, nullptr);
        message_stream = captured;
        messages_reset();
        recovery_state.continue_on_error = true;
    }
    static int step_count(const def_path* path) {
        int n = 0;
        for (const path_step* s = path->first; s; s = s->next)
            ++n;
        return n;
    }
};

TEST_F(DefinitionPaths, TheModuleLevelIsSetOnceAndPopClearsItLast) {
    def_path* path = path_new();
    name_atom* m = intern_name("M");
    path_push(path, PATH_STEP_NAME, PATH_LEVEL_MODULE, m, 0);
    path_push(path, PATH_STEP_NAME, PATH_LEVEL_MODULE, intern_name("Other"), 0);
    EXPECT_EQ(path->module, m);
    EXPECT_EQ(path->first, nullptr);

    path_push(path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("T"), 0);
    path_push(path, PATH_STEP_NAMED_POSITION, PATH_LEVEL_COMPONENT, intern_name("c"), 3);
    ASSERT_EQ(step_count(path), 2);
    path_step* last = path_last_step(path);
    EXPECT_EQ(last->kind, PATH_STEP_NAMED_POSITION);
    EXPECT_EQ(last->level, PATH_LEVEL_COMPONENT);
    EXPECT_EQ(last->number, 3);
    EXPECT_STREQ(last->name->text, "c");
    EXPECT_EQ(last->marked, 0);

    path_pop(path);
    path_pop(path);
    EXPECT_EQ(path->first, nullptr);
    EXPECT_EQ(path->module, m);
    path_pop(path);
    EXPECT_EQ(path->module, nullptr);
    path_pop(path); // nothing left: stays empty
    EXPECT_EQ(path->module, nullptr);
    EXPECT_EQ(path_last_step(path), nullptr);
    path_free(path);
    path_free(nullptr);
    path_release(nullptr);
}

TEST_F(DefinitionPaths, StepsPushedWhileMarkingAreMarked) {
    def_path* path = make("M", {"T"});
    path_marking = 1;
    path_push(path, PATH_STEP_NAME, PATH_LEVEL_COMPONENT, intern_name("a"), 0);
    path_marking = 0;
    path_push(path, PATH_STEP_NAME, PATH_LEVEL_COMPONENT, intern_name("b"), 0);
    const path_step* t = path->first;
    EXPECT_EQ(t->marked, 0);
    EXPECT_EQ(t->next->marked, 1);
    EXPECT_EQ(t->next->next->marked, 0);
}

TEST_F(DefinitionPaths, ACopyIsIndependentOfItsOriginal) {
    def_path* original = make("M", {"T", "a#1", "*"});
    def_path* copy = path_copy(original);
    EXPECT_EQ(copy->module, original->module);
    EXPECT_EQ(text(copy, PATH_TEXT_FULL), "M.T.a.*");
    EXPECT_NE(copy->first, original->first);
    path_pop(original);
    path_pop(original);
    EXPECT_EQ(step_count(copy), 3);
    EXPECT_EQ(path_copy(nullptr), nullptr);
    path_free(copy);
    EXPECT_EQ(text(original, PATH_TEXT_FULL), "M.T");
    path_release(original);
}

// Every mode over the paths the directive and naming passes make.
TEST_F(DefinitionPaths, TextsInEveryMode) {
    struct row {
        const char* what;
        def_path* path;
        const char* mode[5]; // modes 0 to 4
    } rows[] = {
        {"Mod.T.a.*.b",
         make("Mod", {"T", "a#1", "*", "b#2"}),
         {"Mod.T.a.*.b", "Mod.T.a.*.b", "Mod.T", "T-a--b", "T.a.*.b"}},
        {"Mod.T.*", make("Mod", {"T", "*"}), {"Mod.T.*", "Mod.T.*", "Mod.T", "(none)", "T.*"}},
        {"Mod.T.*.x", make("Mod", {"T", "*", "x"}), {"Mod.T.*.x", "Mod.T.*.x", "Mod.T", "T--x", "T.*.x"}},
        {"Mod.T", make("Mod", {"T"}), {"Mod.T", "Mod.T", "Mod.T", "T", "T"}},
        {"numbers",
         make("Mod", {"V", "#3", "#12"}),
         {"Mod.V.3.12", "Mod.V.3.12", "Mod.V", "V-3-12", "V.3.12"}},
        {"none steps", make("Mod", {"T", "-", "a", "-"}), {"Mod.T.a", "Mod.T.a", "Mod.T", "T-a", "T.a"}},
        {"removable",
         make("Mod", {"T", "a", "b!", "c"}),
         {"Mod.T.a.b.c", "Mod.T.a", "Mod.T", "T-a-b-c", "T.a.b.c"}},
        {"removable first", make("Mod", {"T!", "a"}), {"Mod.T.a", "Mod", "Mod.T", "T-a", "T.a"}},
        {"module only", make("Mod", {}), {"Mod", "Mod", "Mod", "(none)", "unknown"}},
        {"no module", make("", {}), {"unknown", "unknown", "unknown", "(none)", "unknown"}},
        {"none", nullptr, {"unknown", "unknown", "unknown", "(none)", "unknown"}},
    };
    rows[9].path->module = nullptr;
    for (const row& r : rows) {
        for (int mode = 0; mode < 5; ++mode)
            EXPECT_EQ(text(r.path, mode), r.mode[mode]) << r.what << " in mode " << mode;
    }
}

TEST_F(DefinitionPaths, TheKindOfTheLastStepWrittenIsKept) {
    struct row {
        def_path* path;
        int mode;
        uint32_t kind;
    } rows[] = {
        {make("M", {"T", "*"}), PATH_TEXT_FULL, PATH_STEP_STAR},
        {make("M", {"T", "#2"}), PATH_TEXT_FULL, PATH_STEP_NUMBER},
        {make("M", {"T", "a#2"}), PATH_TEXT_FULL, PATH_STEP_NAMED_POSITION},
        {make("M", {"T", "a#2"}), PATH_TEXT_ASSIGNMENT, PATH_STEP_NAME},
        {make("M", {"T", "a!", "*"}), PATH_TEXT_TO_REMOVABLE, PATH_STEP_NAME},
    };
    for (const row& r : rows) {
        path_text_last_kind = 99;
        freemem(path_to_text(r.path, r.mode));
        EXPECT_EQ(path_text_last_kind, r.kind) << text(r.path, PATH_TEXT_FULL);
    }
}

TEST_F(DefinitionPaths, TheArenaTextIsPrintedAndTheArenaGivenBack) {
    def_path* path = make("Mod", {"T", "-", "a#1", "*", "#4"});
    const char* mark = compiler_string_arena.next;
    char* in_arena = path_text_arena(path);
    EXPECT_STREQ(in_arena, "Mod.T.a.*.4");
    arena_release_to(&compiler_string_arena, mark);

    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    path_print(file, path);
    path_print(file, make("Other", {}));
    EXPECT_EQ(compiler_string_arena.next, mark);
    std::rewind(file);
    char buffer[64] = {};
    ASSERT_NE(std::fgets(buffer, sizeof buffer, file), nullptr);
    EXPECT_STREQ(buffer, "Mod.T.a.*.4Other");
    std::fclose(file);
}

TEST_F(DefinitionPaths, TheCurrentPathStartsEmptyEveryCompilation) {
    ASSERT_NE(current_path, nullptr);
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_MODULE, intern_name("M"), 0);
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("T"), 0);
    path_marking = 1;
    definition_paths_reset();
    EXPECT_EQ(current_path->module, nullptr);
    EXPECT_EQ(current_path->first, nullptr);
    EXPECT_EQ(path_marking, 0);
    // Freeing the current path empties it; the record itself stays.
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_MODULE, intern_name("M"), 0);
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("T"), 0);
    path_free(current_path);
    EXPECT_EQ(current_path->first, nullptr);
    EXPECT_EQ(current_path->module, nullptr);
}

// The parser of written absolute references, over the lexer.
// The type listing names a named type by its module, the item it was extracted from
// (with its position) and its own name; types without their names, left out of the
// outputs or made by the compiler have no such reference.
TEST_F(DefinitionPaths, NamedTypesOfTheListing) {
    type_info* info = type_info_new(0, 0);
    EXPECT_EQ(path_of_named_type(info), nullptr);
    info->assigned_name = const_cast<char*>("Inner");
    EXPECT_EQ(path_of_named_type(info), nullptr); // no module
    info->owner_module_name = "Mod";
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_MODULE, intern_name("Other"), 0);
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("X"), 0);
    def_path* plain = path_of_named_type(info);
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(path_to_text(plain, 0), "Mod.Inner");
    EXPECT_EQ(current_path->module, nullptr); // the current path was cleared
    EXPECT_EQ(current_path->first, nullptr);

    info->extracted_from = "Outer";
    info->extracted_position = 3;
    def_path* extracted = path_of_named_type(info);
    ASSERT_NE(extracted, nullptr);
    EXPECT_STREQ(path_to_text(extracted, 0), "Mod.Outer.3.Inner");
    for (const path_step* step = extracted->first; step != nullptr; step = step->next)
        EXPECT_EQ(step->level, PATH_LEVEL_ASSIGNMENT);

    info->excluded_from_output = 1;
    EXPECT_EQ(path_of_named_type(info), nullptr);
    info->excluded_from_output = 0;
    info->check_flags |= TYPE_CHECK_GENERATED;
    EXPECT_EQ(path_of_named_type(info), nullptr);
}

class AbsoluteReferences : public DefinitionPaths {
protected:
    void SetUp() override {
        DefinitionPaths::SetUp();
        recovery_state.continue_on_error = true;
        lexer_reset();
        module_list_reset();
    }
    void TearDown() override {
        input.close();
        lexer_reset();
        module_list_reset();
        DefinitionPaths::TearDown();
    }
    // Parses the text read from its first token; the token after it stays current.
    def_path* parse(const std::string& source, value_node** oid = nullptr) {
        input.open(source);
        return parse_absolute_reference(oid, false);
    }
    lexer_test_input input;
};

TEST_F(AbsoluteReferences, StepsOfEveryKind) {
    struct row {
        const char* source;
        const char* full; // path_to_text mode 0
        uint32_t kinds[4];
        int32_t last_number;
    } rows[] = {
        {"Mod.T.3 next", "Mod.T.3", {PATH_STEP_NAME, PATH_STEP_NUMBER}, 3},
        {"Mod.T.* next", "Mod.T.*", {PATH_STEP_NAME, PATH_STEP_STAR}, 0},
        {"Mod.T.comp.Inner.* next",
         "Mod.T.comp.Inner.*",
         {PATH_STEP_NAME, PATH_STEP_NAME, PATH_STEP_NAME, PATH_STEP_STAR},
         0},
        {"Mod next", "Mod", {}, 0},
        {"Mod.value.12 next", "Mod.value.12", {PATH_STEP_NAME, PATH_STEP_NUMBER}, 12},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.source);
        value_node* oid = reinterpret_cast<value_node*>(1);
        def_path* path = parse(r.source, &oid);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(oid, nullptr);
        EXPECT_STREQ(path->module->text, "Mod");
        EXPECT_EQ(text(path, PATH_TEXT_FULL), r.full);
        int i = 0;
        for (const path_step* s = path->first; s; s = s->next, ++i) {
            EXPECT_EQ(s->kind, r.kinds[i]);
            EXPECT_EQ(s->level,
                      i == 0 || s->kind == PATH_STEP_STAR ? PATH_LEVEL_ASSIGNMENT : PATH_LEVEL_COMPONENT);
            EXPECT_EQ(s->marked, 0);
        }
        if (path_step* last = path_last_step(path); last && last->kind == PATH_STEP_NUMBER) {
            EXPECT_EQ(last->number, r.last_number);
        }
        EXPECT_EQ(current_token.code, TK_VALUEREFERENCE);
        EXPECT_STREQ(current_token.atom->text, "next");
        EXPECT_EQ(counters.error_count, 0);
    }
}

// Steps are made even while the walks mark the current path: a target is never marked.
TEST_F(AbsoluteReferences, TargetStepsAreNeverMarked) {
    path_marking = 1;
    def_path* path = parse("Mod.T.a x");
    path_marking = 0;
    ASSERT_NE(path, nullptr);
    for (const path_step* s = path->first; s; s = s->next)
        EXPECT_EQ(s->marked, 0);
}

TEST_F(AbsoluteReferences, ErrorsAndWhatIsReturned) {
    struct row {
        const char* source;
        const char* expected_message;
        const char* result; // path_to_text mode 0, "(none)" for none, "(empty)" for an empty path
        int32_t current;    // the token current afterwards
    } rows[] = {
        {".T x", "expecting Absolute reference but found '.'.", "(empty)", TK_TYPEREFERENCE},
        {"5 x", "expecting Absolute reference but found NUMBER.", "(none)", TK_NUMBER},
        {"name x", "expecting Absolute reference but found name.", "(none)", TK_VALUEREFERENCE},
        {"Mod.T., x", "expecting an identifier or number or asterisk but found ','.", "Mod.T", TK_COMMA},
        {"Mod.T.a.[ x", "expecting an identifier or number or asterisk but found '['.", "Mod.T.a",
         TK_LBRACKET},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.source);
        clear_messages();
        def_path* path = parse(r.source);
        std::string result = path == nullptr                                     ? "(none)"
                             : path->module == nullptr && path->first == nullptr ? "(empty)"
                                                                                 : text(path, PATH_TEXT_FULL);
        EXPECT_EQ(result, r.result);
        std::string written = messages();
        EXPECT_NE(written.find(std::string("A0120E: Parsing error: ") + r.expected_message),
                  std::string::npos)
            << written;
        EXPECT_EQ(counters.error_count, 1);
        EXPECT_EQ(current_token.code, r.current);
    }
}

// Told that the token after the directive name was read already, the parser starts
// at the current token.
TEST_F(AbsoluteReferences, AnAlreadyReadTokenStartsTheReference) {
    input.open("Mod.T x");
    next_token();
    def_path* path = parse_absolute_reference(nullptr, true);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(text(path, PATH_TEXT_FULL), "Mod.T");
    EXPECT_EQ(counters.error_count, 0);
}

// A stray dot is reported once per dot.
TEST_F(AbsoluteReferences, EveryLeadingDotIsReported) {
    def_path* path = parse(". . T");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->module, nullptr);
    EXPECT_EQ(counters.error_count, 2);
}

// At the end of the directive comment there is no reference: none, with the message.
TEST_F(AbsoluteReferences, TheEndOfTheDirectiveCommentGivesNone) {
    current_token.code = TK_DIRECTIVE_END;
    current_token.line = 4;
    EXPECT_EQ(parse_absolute_reference(nullptr, true), nullptr);
    EXPECT_NE(
        messages().find("A0120E: Parsing error: expecting Absolute reference but found end of directives."),
        std::string::npos)
        << messages();
}

// A brace after the reference starts the module's OBJECT IDENTIFIER, which the value
// parser reads and hands back (its last component).
TEST_F(AbsoluteReferences, ABraceHandsTheModuleIdentifierToTheValueParser) {
    value_node* oid = nullptr;
    input.open("Mod.T.x {1 2 3}");
    parse_absolute_reference(&oid, false);
    ASSERT_NE(oid, nullptr);
    ASSERT_NE(oid->payload[2].value, nullptr);
    EXPECT_EQ(num_to_text(oid->payload[2].value->payload[0].number), std::string("3"));
    ASSERT_NE(oid->payload[4].value, nullptr);
    EXPECT_EQ(num_to_text(oid->payload[4].value->payload[2].value->payload[0].number), std::string("2"));
}

} // namespace
