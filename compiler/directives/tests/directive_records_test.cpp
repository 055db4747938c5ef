// Directive records and the directive tree: filing under the steps of the target (shape
// and order), the duplicate rules, lookups by path with the alternative keys of a step
// and the retry after a failed branch, local directives, the flags raised in the
// directive phase, actual-parameter contexts, marking mode, the removal tree and the
// suppression lists.
#include "compiler/directives/directive_records.h"
#include "compiler/directives/directive_state.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/directives/definition_paths.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/tests/types_fixture.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_suppression.h"

namespace {

class DirectiveTree : public TypesTest {
protected:
    void SetUp() override {
        TypesTest::SetUp();
        directive_records_reset();
        definition_paths_reset();
        directive_state.phase_running = false;
    }
    void TearDown() override {
        directive_records_reset();
        definition_paths_reset();
        directive_state.phase_running = false;
        TypesTest::TearDown();
    }

    // A path from its written form, steps separated by '.': "*" a star step, "#n" a
    // number step, "name#n" a name with its position, "-" a none step, "name^" a step
    // pushed while marking, any other word a name step.
    static def_path* path(const std::string& written) {
        std::stringstream in(written);
        std::string part;
        std::getline(in, part, '.');
        def_path* p = path_new();
        p->module = intern_name(part.c_str());
        while (std::getline(in, part, '.')) {
            bool marked = !part.empty() && part.back() == '^';
            if (marked) part.pop_back();
            path_marking = marked;
            size_t hash = part.find('#');
            if (part == "*")
                path_push(p, PATH_STEP_STAR, PATH_LEVEL_ASSIGNMENT, nullptr, 0);
            else if (part == "-")
                path_push(p, PATH_STEP_NONE, PATH_LEVEL_NONE, nullptr, 0);
            else if (hash == 0)
                path_push(p, PATH_STEP_NUMBER, PATH_LEVEL_COMPONENT, nullptr, std::stoi(part.substr(1)));
            else if (hash != std::string::npos)
                path_push(p, PATH_STEP_NAMED_POSITION, PATH_LEVEL_COMPONENT,
                          intern_name(part.substr(0, hash).c_str()), std::stoi(part.substr(hash + 1)));
            else
                path_push(p, PATH_STEP_NAME, PATH_LEVEL_COMPONENT, intern_name(part.c_str()), 0);
        }
        path_marking = 0;
        return p;
    }
    // A record of the name aimed at the target ("" for none), filed in the tree.
    static directive_record* file(const char* name, const std::string& target,
                                  uint32_t scope = DIRECTIVE_VENDOR,
                                  directive_node** root = &directive_tree) {
        directive_record* record = new_directive();
        set_directive(record, scope, intern_name(name), target.empty() ? nullptr : path(target), nullptr);
        directive_tree_insert(root, record);
        return record;
    }
    // The directives of the chain from a lookup result, in order.
    static std::vector<directive_record*> chain_of(directive_node* node) {
        std::vector<directive_record*> records;
        for (; node != nullptr; node = node->next_cell)
            records.push_back(node->directive);
        return records;
    }
    static std::vector<directive_record*> lookup(const std::string& written) {
        return chain_of(path_directives(path(written)));
    }
    static std::vector<std::string> keys(const directive_node* level) {
        std::vector<std::string> texts;
        for (; level != nullptr; level = level->next_sibling)
            texts.push_back(level->key->text);
        return texts;
    }
    using records = std::vector<directive_record*>;
};

TEST_F(DirectiveTree, ANewRecordIsZeroedWithTheCurrentLineAndSetFillsIt) {
    current_token.line = 321;
    directive_record* record = new_directive();
    EXPECT_EQ(record->line, 321);
    EXPECT_EQ(record->state, DIRECTIVE_NOT_APPLIED);
    EXPECT_EQ(record->local, 0);
    EXPECT_EQ(record->instance, 0);
    EXPECT_EQ(record->target, nullptr);
    EXPECT_EQ(record->value.word, nullptr);
    def_path* target = path("M.T");
    value_node* oid = new_value(nullptr, nullptr);
    set_directive(record, DIRECTIVE_STANDARD, kw_PDU, target, oid);
    EXPECT_EQ(record->scope, DIRECTIVE_STANDARD);
    EXPECT_EQ(record->name, kw_PDU);
    EXPECT_EQ(record->target, target);
    EXPECT_EQ(record->module_oid, oid);
}

// Levels: module names first, then one level per step, each level in the order its
// keys were first filed; numbers are keyed by their decimal text, stars by "*".
TEST_F(DirectiveTree, RecordsAreFiledUnderTheStepsOfTheirTarget) {
    file("PDU", "M.T");
    file("PDU", "M.A.#3");
    file("PDU", "N.B.*");
    file("PDU", "M.T.c");
    file("PDU", "");
    EXPECT_EQ(keys(directive_tree), (std::vector<std::string>{"M", "N", "===WithoutAbsRef==="}));
    EXPECT_EQ(keys(directive_tree->first_child), (std::vector<std::string>{"T", "A"}));
    EXPECT_EQ(keys(directive_tree->first_child->next_sibling->first_child), (std::vector<std::string>{"3"}));
    EXPECT_EQ(keys(directive_tree->next_sibling->first_child->first_child), (std::vector<std::string>{"*"}));
    EXPECT_EQ(keys(directive_tree->first_child->first_child), (std::vector<std::string>{"c"}));
    // An intermediate node of a longer target holds no directive of its own.
    EXPECT_EQ(directive_tree->first_child->next_sibling->directive, nullptr);
}

TEST_F(DirectiveTree, DirectivesForOnePathAreKeptInTheOrderFiled) {
    directive_record* pdu = file("PDU", "M.T");
    directive_record* name = file("TYPENAME", "M.T");
    directive_record* field = file("FIELDNAME", "M.T");
    file("PDU", "M.U");
    EXPECT_EQ(lookup("M.T"), (records{pdu, name, field}));
}

// A second TYPENAME for a path is dropped; other repeated names are kept, except while
// the directives are applied.
TEST_F(DirectiveTree, RepeatedNamesAtAPath) {
    directive_record* first = file("TYPENAME", "Mod.T");
    file("TYPENAME", "Mod.T");
    EXPECT_EQ(lookup("Mod.T"), (records{first}));

    directive_record* pdu = file("PDU", "Mod.U");
    directive_record* again = file("PDU", "Mod.U");
    EXPECT_EQ(lookup("Mod.U"), (records{pdu, again}));

    directive_state.phase_running = true;
    directive_record* nickname = file("Nickname", "Mod.V");
    directive_record* other = file("FIELDNAME", "Mod.V");
    file("Nickname", "Mod.V");
    file("FIELDNAME", "Mod.V");
    EXPECT_EQ(lookup("Mod.V"), (records{nickname, other}));
}

TEST_F(DirectiveTree, LookupsFindOnlyDirectivesAimedExactlyAtThePath) {
    directive_record* at_t = file("PDU", "Mod.T");
    directive_record* at_module = file("PDU", "Mod");
    directive_record* deep = file("PDU", "Mod.T.a.b");
    struct row {
        const char* path;
        records expected;
    } rows[] = {
        {"Mod.T", {at_t}}, {"Mod", {at_module}}, {"Mod.T.a", {}},       {"Mod.T.a.b.c", {}},
        {"Other.T", {}},   {"Mod.U", {}},        {"Mod.T.a.b", {deep}},
    };
    for (const row& r : rows)
        EXPECT_EQ(lookup(r.path), r.expected) << r.path;
    EXPECT_EQ(path_directives(nullptr), nullptr);
}

// A step that names a component at a position is found by either; a class field
// "&field" by "field" as well, while "&field" itself is only found by such a step.
TEST_F(DirectiveTree, AStepMatchesByNameByPositionAndWithoutItsAmpersand) {
    directive_record* by_number = file("PDU", "Mod.T.#3");
    directive_record* by_name = file("TYPENAME", "Mod.T.c");
    directive_record* field = file("FIELDNAME", "Mod.C.field");
    directive_record* amp_field = file("VALNAME", "Mod.D.&field");
    directive_record* star = file("PDU", "Mod.L.*.x");
    struct row {
        const char* path;
        records expected;
    } rows[] = {
        {"Mod.T.c#3", {by_number}}, // "3" was filed first, so it is met first
        {"Mod.T.#3", {by_number}},     {"Mod.T.c", {by_name}},
        {"Mod.T.d#3", {by_number}},    {"Mod.T.c#4", {by_name}},
        {"Mod.C.&field", {field}},     {"Mod.C.field", {field}},
        {"Mod.D.&field", {amp_field}}, {"Mod.D.field", {}},
        {"Mod.L.*.x", {star}},         {"Mod.L.x", {}},
    };
    for (const row& r : rows)
        EXPECT_EQ(lookup(r.path), r.expected) << r.path;
}

// When the first sibling that matches a step leads nowhere, the search goes on with the
// next sibling that matches it as well.
TEST_F(DirectiveTree, AFailedBranchIsRetriedThroughTheOtherMatchingKey) {
    file("PDU", "Mod.T.c.x");
    directive_record* target = file("TYPENAME", "Mod.T.#2.y");
    EXPECT_EQ(lookup("Mod.T.c#2.y"), (records{target}));
    EXPECT_EQ(lookup("Mod.T.c#2.z"), records{});
}

TEST_F(DirectiveTree, NoneStepsTakeNoPartInTheLookup) {
    directive_record* at_a = file("PDU", "Mod.T.a");
    EXPECT_EQ(lookup("Mod.T.-.a.-"), (records{at_a}));
    EXPECT_EQ(lookup("Mod.-.T.a"), (records{at_a}));
}

// A local directive alone at a path is not returned; with a further directive that is
// not local, the lookup starts at that cell.
TEST_F(DirectiveTree, LocalDirectivesAreSkipped) {
    directive_record* local = file("TYPENAME", "Mod.T");
    local->local = 1;
    EXPECT_EQ(lookup("Mod.T"), records{});
    directive_record* later = file("PDU", "Mod.T");
    EXPECT_EQ(lookup("Mod.T"), (records{later}));
    directive_record* local_first = file("FIELDNAME", "Mod.U");
    local_first->local = 1;
    directive_record* local_cell = file("VALNAME", "Mod.U");
    local_cell->local = 1;
    directive_record* plain = file("PDU", "Mod.U");
    EXPECT_EQ(lookup("Mod.U"), (records{plain}));
}

// In the directive phase, a local ENCODABLE that was applied asks for component names
// made from paths; outside it, or unapplied, it does not.
TEST_F(DirectiveTree, AnAppliedLocalEncodableAsksForPathDerivedNamesInTheDirectivePhase) {
    struct row {
        bool phase;
        uint8_t state;
        const char* name;
        bool raised;
    } rows[] = {
        {true, DIRECTIVE_APPLIED, "ENCODABLE", true},
        {false, DIRECTIVE_APPLIED, "ENCODABLE", false},
        {true, DIRECTIVE_NOT_APPLIED, "ENCODABLE", false},
        {true, DIRECTIVE_APPLIED, "PDU", false},
    };
    for (const row& r : rows) {
        directive_records_reset();
        directive_state.phase_running = r.phase;
        directive_record* record = file(r.name, "Mod.T.a");
        record->local = 1;
        record->state = r.state;
        EXPECT_EQ(path_directives(path("Mod.T.a")), nullptr);
        EXPECT_EQ(path_derived_names_wanted, r.raised ? 1 : 0) << r.name << " in phase " << r.phase;
    }
}

// In the directive phase the lookup remembers the actual-parameter directives below
// the node it reached.
TEST_F(DirectiveTree, TheActualParameterListBelowThePathIsRememberedInTheDirectivePhase) {
    file("PDU", "Mod.P");
    file("TYPENAME", "Mod.P.(ACTUAL_PARAMLIST).T");
    file("PDU", "Mod.Q");
    directive_state.phase_running = true;
    ASSERT_NE(path_directives(path("Mod.P")), nullptr);
    ASSERT_NE(actual_parameter_directives, nullptr);
    EXPECT_STREQ(actual_parameter_directives->key->text, ACTUAL_PARAMETER_LIST_KEY);
    path_directives(path("Mod.Q"));
    EXPECT_EQ(actual_parameter_directives, nullptr);
}

TEST_F(DirectiveTree, RecordsFiledInAnActualParameterContextBelongToTheInstance) {
    directive_record* before = file("PDU", "Mod.T");
    EXPECT_EQ(instance_directives_exist, 0);
    int context_marker = 0;
    directive_parameter_context = reinterpret_cast<actual_parameter*>(&context_marker);
    directive_record* inside = file("TYPENAME", "Mod.T.x");
    directive_parameter_context = nullptr;
    EXPECT_EQ(before->instance, 0);
    EXPECT_EQ(before->instance_context, nullptr);
    EXPECT_EQ(inside->instance, 1);
    EXPECT_EQ(inside->instance_context, reinterpret_cast<actual_parameter*>(&context_marker));
    EXPECT_EQ(instance_directives_exist, 1);
}

// In marking mode the lookup gives the deepest node reached by a step that is not
// marked, whatever it holds.
TEST_F(DirectiveTree, MarkingModeGivesTheDeepestNodeOfAnUnmarkedStep) {
    file("PDU", "Mod.T.a.b");
    file("PDU", "Mod.U");
    def_path* partly_marked = path("Mod.T.a.b^.c^");
    def_path* all_marked = path("Mod.T^.a^");
    def_path* unmatched_tail = path("Mod.T.x");
    path_marking = 1;
    directive_node* reached = path_directives(partly_marked);
    directive_node* none = path_directives(all_marked);
    directive_node* t = path_directives(unmatched_tail);
    path_marking = 0;
    ASSERT_NE(reached, nullptr);
    EXPECT_STREQ(reached->key->text, "a");
    EXPECT_EQ(none, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->key->text, "T");
}

TEST_F(DirectiveTree, TheRemovalTreeIsSeparate) {
    directive_record* remove = file("Remove", "Mod.T", DIRECTIVE_STANDARD, &removal_tree);
    EXPECT_EQ(path_directives(path("Mod.T")), nullptr);
    EXPECT_EQ(chain_of(path_directives_in(removal_tree, path("Mod.T"))), (records{remove}));
    directive_records_reset();
    EXPECT_EQ(removal_tree, nullptr);
    EXPECT_EQ(directive_tree, nullptr);
}

TEST_F(DirectiveTree, SuppressionListsHoldEachNumberOnce) {
    message_number_cell* list = nullptr;
    EXPECT_TRUE(suppression_list_add_unique(&list, "0120"));
    EXPECT_FALSE(suppression_list_add_unique(&list, "0120"));
    EXPECT_TRUE(suppression_list_add_unique(&list, "0529"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::string(list->number, 4), "0529"); // added at the head
    EXPECT_EQ(std::string(list->next->number, 4), "0120");
    EXPECT_EQ(list->mark, 0);
    // A cell with its mark set does not count as holding the number.
    list->mark = 1;
    EXPECT_TRUE(suppression_list_add_unique(&list, "0529"));
    for (const char* bad : {"012", "01200", "12a4", "", "A0120"})
        EXPECT_FALSE(suppression_list_add_unique(&list, bad)) << bad;
    EXPECT_FALSE(suppression_list_add_unique(&list, nullptr));
    EXPECT_FALSE(suppression_list_add_unique(nullptr, "0120"));
    int cells = 0;
    for (const message_number_cell* c = list; c != nullptr; c = c->next)
        ++cells;
    EXPECT_EQ(cells, 3);
}

} // namespace
