// Tests of MACRO notation: definitions and instances compiled through pass 1 (the global
// check is not needed for their messages, and the second-pass walks of each module run in
// pass 1), the records an instance leaves, the bounds of the astring table, the local
// name lists and the instance levels, and the literal recognizer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/semantic_phases.h"
#include "compiler/lex/macro_text_match.h"
#include "compiler/parse/tests/captured_compilation.h"
#include "compiler/testing/parse_input_fixture.h"
#include "compiler/testing/temp_directory.h"

namespace {

std::vector<std::string> message_ids(const std::string& output) {
    return warning_and_error_ids(output);
}

captured_run compile_file(const std::string& path, void (*inspect)(module_list_cell*) = nullptr) {
    return compile_file_captured(path, inspect);
}

captured_run compile_text(const std::string& text, void (*inspect)(module_list_cell*) = nullptr) {
    return compile_text_captured(text, inspect);
}

std::string fixture(const char* name) {
    return std::string(TESTDATA_DIR) + "/fixtures/macros/" + name;
}

struct fixture_case {
    const char* file;
    std::vector<std::string> ids;
    int status;
};

// The MACRO fixtures reach the global check only where services of other areas are
// still missing; their messages all come from pass 1, checked here.
TEST(MacroNotation, FixturesGiveTheirMessagesInPassOne) {
    const fixture_case cases[] = {
        {"object_type_instances.asn", {}, 0},
        {"value_never_assigned.asn", {"A0193W"}, 0},
        {"two_type_placeholders.asn", {"C0195W"}, 0},
        {"forward_use_reread.asn", {"A0197W"}, 0},
        {"too_many_local_names.asn", {"C0105S"}, 1},
    };
    for (const fixture_case& c : cases) {
        SCOPED_TRACE(c.file);
        captured_run run = compile_file(fixture(c.file));
        EXPECT_EQ(message_ids(run.result.messages), c.ids) << run.result.messages << run.error_text;
        EXPECT_EQ(run.result.status, c.status) << run.result.messages;
    }
}

// The binding of a name in the first module, found in its assignment list.
name_binding* assignment(module_list_cell* modules, const char* name) {
    if (modules == nullptr) return nullptr;
    for (module_assignment* a = modules->module->assignments; a != nullptr; a = a->next)
        if (a->name != nullptr && std::string(a->name->text) == name) return a->binding;
    return nullptr;
}

// What the inspections saw (set by the inspect callbacks, which cannot capture).
struct seen_records {
    int sys_descr_form = -1;       // resolved form of sysDescr's value after the walks
    int sys_descr_type_form = -1;  // form of sysDescr's declared type
    bool syntax_named = false;     // the constrained SYNTAX types got assignments
    bool plain_reference_kept = true;
    int requests_form = -1;
    int counter_form = -1;
};
seen_records seen;

// The second-pass walks of the module, which a compilation stopped after pass 1 has not
// run yet.
void run_module_walks(module_list_cell* modules) {
    if (modules != nullptr) mpass2_phase(&modules->module->assignments, false);
}

// The resolved form of the type of the value that a value assignment holds (-2 when
// there is none, -1 when the assignment is missing).
int held_value_form(module_list_cell* modules, const char* name) {
    name_binding* binding = assignment(modules, name);
    if (binding == nullptr) return -1;
    value_node* held = static_cast<value_node*>(binding->definition)->payload[0].value;
    type_node* resolved = held != nullptr ? resolve_type(held->type) : nullptr;
    return resolved != nullptr ? resolved->form : -2;
}

void inspect_object_types(module_list_cell* modules) {
    run_module_walks(modules);
    seen.sys_descr_form = held_value_form(modules, "sysDescr");
    if (name_binding* descr = assignment(modules, "sysDescr")) {
        auto* node = static_cast<value_node*>(descr->definition);
        seen.sys_descr_type_form = node->type != nullptr ? node->type->form : -2;
    }
    seen.syntax_named = assignment(modules, "SYNTAX1") != nullptr && assignment(modules, "SYNTAX2") != nullptr;
    seen.plain_reference_kept = assignment(modules, "SYNTAX3") == nullptr;
}

TEST(MacroNotation, AnInstanceValueBecomesTheValueOfItsValueNotation) {
    seen = seen_records{};
    captured_run run = compile_file(fixture("object_type_instances.asn"), inspect_object_types);
    ASSERT_EQ(run.result.errors, 0) << run.result.messages;
    // The instance's VALUE choice is collapsed by the second-pass walks: the value is
    // the OBJECT IDENTIFIER value that VALUE NOTATION read.
    EXPECT_EQ(seen.sys_descr_form, FORM_OBJECT_IDENTIFIER);
    EXPECT_EQ(seen.sys_descr_type_form, FORM_MACRO_INSTANCE);
    // Types written for the type placeholder that are not plain references are named
    // after the astring before them, a number appended while the name is taken (SYNTAX
    // itself is a reserved word); the plain reference DisplayString gets no name.
    EXPECT_TRUE(seen.syntax_named);
    EXPECT_TRUE(seen.plain_reference_kept);
}

void inspect_forward_use(module_list_cell* modules) {
    run_module_walks(modules);
    seen.requests_form = held_value_form(modules, "requests");
    name_binding* counter = assignment(modules, "Counter");
    if (counter != nullptr) {
        type_node* resolved = resolve_type(static_cast<type_node*>(counter->definition));
        seen.counter_form = resolved != nullptr ? resolved->form : -2;
    }
}

TEST(MacroNotation, AUseBeforeTheDefinitionIsReadAgainAsAnInstance) {
    seen = seen_records{};
    captured_run run = compile_file(fixture("forward_use_reread.asn"), inspect_forward_use);
    ASSERT_EQ(run.result.errors, 0) << run.result.messages;
    EXPECT_EQ(seen.counter_form, FORM_MACRO_INSTANCE);
    EXPECT_EQ(seen.requests_form, FORM_INTEGER);
}

const char* const access_macro = R"asn(M DEFINITIONS ::= BEGIN
RIGHTS MACRO ::= BEGIN
    TYPE NOTATION ::= "ACCESS" Access
    VALUE NOTATION ::= value (VALUE INTEGER)
    Access ::= "read-only" | "read-write"
END
)asn";

TEST(MacroNotation, AnInstanceThatFollowsNoAlternativeListsWhatWasExpected) {
    captured_run run = compile_text(std::string(access_macro) + "T ::= RIGHTS ACCESS write-only\nEND\n");
    EXPECT_EQ(message_ids(run.result.messages), std::vector<std::string>{"A0241E"}) << run.result.messages;
    EXPECT_NE(run.result.messages.find("In parsing an instance of the macro 'RIGHTS', expecting one of the "
                                       "following: \"read-only\", \"read-write\"."),
              std::string::npos)
        << run.result.messages;
}

TEST(MacroNotation, TheSixtyFifthAstringEndsTheCompilation) {
    // 13 fixed entries and 51 astrings of the macro fill the 64 bits of a look-ahead set.
    auto macro_with = [](int astrings) {
        std::string text = "M DEFINITIONS ::= BEGIN\nBIG MACRO ::= BEGIN\n    TYPE NOTATION ::=";
        for (int i = 0; i < astrings; ++i)
            text += " \"W" + std::to_string(i) + "\"";
        return text + "\n    VALUE NOTATION ::= value (VALUE INTEGER)\nEND\nEND\n";
    };
    captured_run full = compile_text(macro_with(51));
    EXPECT_EQ(message_ids(full.result.messages), std::vector<std::string>{}) << full.result.messages;
    captured_run over = compile_text(macro_with(52));
    EXPECT_EQ(message_ids(over.result.messages), std::vector<std::string>{"C0111S"}) << over.result.messages;
    EXPECT_EQ(over.result.status, 1);
}

TEST(MacroNotation, AnInstanceNestedTooDeeplyEndsTheCompilation) {
    // A production that refers to itself first opens a level per step without reading.
    captured_run run = compile_text(R"asn(M DEFINITIONS ::= BEGIN
LOOP MACRO ::= BEGIN
    TYPE NOTATION ::= List
    VALUE NOTATION ::= value (VALUE INTEGER)
    List ::= List "x" | "y"
END
T ::= LOOP y
END
)asn");
    EXPECT_EQ(message_ids(run.result.messages), std::vector<std::string>{"C0298S"}) << run.result.messages;
    EXPECT_NE(run.result.messages.find("instance of macro 'LOOP'"), std::string::npos);
}

// A definition whose only fault is its lower-case name (A0109E), to show that reading
// goes on after an error in the definition before it.
#define BAD_NAMED_MACRO \
    "Bad-name MACRO ::= BEGIN TYPE NOTATION ::= \"A\" VALUE NOTATION ::= value (VALUE INTEGER) END\n"

TEST(MacroNotation, DefinitionErrors) {
    struct definition_case {
        const char* body;
        std::vector<std::string> ids;
    };
    const definition_case cases[] = {
        // A macroreference in lower case letters.
        {"Bad-name MACRO ::= BEGIN TYPE NOTATION ::= \"A\" VALUE NOTATION ::= value (VALUE INTEGER) END\n",
         {"A0109E"}},
        // Neither BEGIN nor a defined macro after "::=".
        {"ALIAS MACRO ::= 5\n", {"A0106E"}},
        // An astring opening a comment, and "[" as an astring.
        {"C MACRO ::= BEGIN TYPE NOTATION ::= \"--x\" \"A\" VALUE NOTATION ::= value (VALUE INTEGER) END\n",
         {"C0293E"}},
        {"C MACRO ::= BEGIN TYPE NOTATION ::= \"[\" \"A\" VALUE NOTATION ::= value (VALUE INTEGER) END\n",
         {"C0253E"}},
        // A production defined twice.
        {"D MACRO ::= BEGIN TYPE NOTATION ::= P VALUE NOTATION ::= value (VALUE INTEGER)\n"
         "P ::= \"a\"\nP ::= \"b\"\nEND\n",
         {"A0110E"}},
        // A name already used as a type.
        {"T ::= INTEGER\nT MACRO ::= BEGIN TYPE NOTATION ::= \"A\" VALUE NOTATION ::= value (VALUE INTEGER) END\n",
         {"A0192E"}},
        // A supporting production where VALUE NOTATION belongs, and an alternative with no
        // element: each recovers after the END of its body, so the definition after it is
        // read (its lower-case name is reported).
        {"A MACRO ::= BEGIN TYPE NOTATION ::= \"A\" P ::= \"x\" END\n" BAD_NAMED_MACRO, {"A0107E", "A0109E"}},
        {"A MACRO ::= BEGIN TYPE NOTATION ::= \"A\" | VALUE NOTATION ::= value (VALUE INTEGER) END\n" BAD_NAMED_MACRO,
         {"A0108E", "A0109E"}},
        {"A MACRO ::= BEGIN TYPE NOTATION ::= \"A\" VALUE NOTATION ::= value (VALUE INTEGER)\n"
         "P ::= \"a\" |\nQ ::= \"b\"\nEND\n" BAD_NAMED_MACRO,
         {"A0108E", "A0109E"}},
        // A local value reference of an embedded definition in lower case.
        {"E MACRO ::= BEGIN TYPE NOTATION ::= \"A\" <local INTEGER ::= 1>\n"
         "VALUE NOTATION ::= value (VALUE INTEGER) END\n",
         {"A0194W"}},
    };
    for (const definition_case& c : cases) {
        SCOPED_TRACE(c.body);
        captured_run run = compile_text(std::string("M DEFINITIONS ::= BEGIN\n") + c.body + "END\n");
        EXPECT_EQ(message_ids(run.result.messages), c.ids) << run.result.messages;
    }
}

TEST(MacroNotation, TwoAlternativesThatMatchNothingNameTheirProductions) {
    captured_run run = compile_text(R"asn(M DEFINITIONS ::= BEGIN
EITHER MACRO ::= BEGIN
    TYPE NOTATION ::= P | Q
    VALUE NOTATION ::= value (VALUE INTEGER)
    P ::= empty
    Q ::= empty
END
T ::= EITHER
END
)asn");
    EXPECT_EQ(message_ids(run.result.messages), (std::vector<std::string>{"A0197W", "C0196W"}))
        << run.result.messages;
    EXPECT_NE(run.result.messages.find("can be interpreted as either 'P' or 'Q'."), std::string::npos)
        << run.result.messages;
}

TEST(MacroNotation, AnAliasReadsInstancesOfTheOtherMacro) {
    captured_run run = compile_text(std::string(access_macro) + "PERMISSION MACRO ::= RIGHTS\n"
                                                                "T ::= PERMISSION ACCESS read-only\n"
                                                                "v T ::= 3\nEND\n");
    EXPECT_EQ(message_ids(run.result.messages), std::vector<std::string>{}) << run.result.messages;
    EXPECT_EQ(run.result.errors, 0);
}

TEST(MacroNotation, EmbeddedDefinitionsAssignValueAndLocals) {
    // The VALUE of an instance given by an embedded definition from a local value read
    // by the notation.
    captured_run run = compile_text(R"asn(M DEFINITIONS ::= BEGIN
PAIR MACRO ::= BEGIN
    TYPE NOTATION ::= "PAIR"
    VALUE NOTATION ::= "(" value (First INTEGER) ")" <VALUE INTEGER ::= First>
END
T ::= PAIR PAIR
v T ::= ( 7 )
END
)asn");
    EXPECT_EQ(message_ids(run.result.messages), std::vector<std::string>{}) << run.result.messages;
    EXPECT_EQ(run.result.errors, 0);
}

// --- The literal recognizer ---------------------------------------------------------------

TEST(MacroRecognizer, GivesTheLongestLiteral) {
    macro_literal_table* table =
        build_token_recognizer({"read", "read-only", "re", "::= {"}, {13, 14, 15, 16});
    struct match_case {
        const char* text;
        int value;
        size_t length;
    };
    const match_case cases[] = {
        {"read-only x", 14, 9}, {"read-write", 13, 4}, {"ref", 15, 2},
        {"::= {1}", 16, 5},     {"::=", 0, 0},         {"x", 0, 0},
    };
    for (const match_case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* cursor = c.text;
        EXPECT_EQ(recognize_token(table, &cursor, c.text + std::strlen(c.text)), c.value);
        EXPECT_EQ(size_t(cursor - c.text), c.length);
    }
    delete table;
}

class MacroRecognizerLimit : public ParseInputTest {};

TEST_F(MacroRecognizerLimit, TooManyNodesEndTheCompilation) {
    // Each text of 200 characters with a prefix of its own adds two nodes per character.
    std::vector<std::string> texts;
    for (int i = 0; i < 100; ++i)
        texts.push_back(std::to_string(100 + i) + std::string(197, 'x'));
    std::vector<const char*> pointers;
    std::vector<uint16_t> values;
    for (size_t i = 0; i < texts.size(); ++i) {
        pointers.push_back(texts[i].c_str());
        values.push_back(uint16_t(13 + (i % 51)));
    }
    EXPECT_THROW(build_token_recognizer(pointers, values), fatal_exit_jump);
    EXPECT_NE(messages().find("C0111S"), std::string::npos) << messages();

    // Fewer texts fit.
    pointers.resize(50);
    values.resize(50);
    macro_literal_table* table = build_token_recognizer(pointers, values);
    EXPECT_LE(table->nodes.size(), size_t(MACRO_RECOGNIZER_NODE_LIMIT));
    delete table;
}

} // namespace
