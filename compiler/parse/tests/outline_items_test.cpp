// Outline items on small module texts: nothing is made without the request; files,
// modules, assignments and components are numbered "1", "1.1", "1.1.1" with their kinds,
// lines and byte offsets; references are unnumbered children; a second file starts at
// "2"; a syntax error leaves an error item and the failed assignment is closed by the next
// one; an identifier item becomes a value-reference item; items of saved positions,
// suppression, the error flush and deep nesting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/tests/outline_fixture.h"

namespace {

using ::testing::ElementsAre;

const char* const small_module = "M DEFINITIONS ::= BEGIN\n"                  // line 1, offsets 0-23
                                 "T ::= INTEGER\n"                            // line 2, from 24
                                 "S ::= SEQUENCE { a INTEGER, b BOOLEAN }\n" // line 3, from 38
                                 "U ::= T\n"                                  // line 4, from 78
                                 "END\n";                                     // line 5, from 86

TEST_F(OutlineTest, NothingIsMadeWithoutTheRequest) {
    input_file_record file{};
    EXPECT_EQ(parse_file(small_module, &file), nullptr);
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0]->outline, nullptr);
    EXPECT_EQ(file.outline, nullptr);
    EXPECT_EQ(outline_file_item(), nullptr);
}

TEST_F(OutlineTest, ItemsAreNumberedWithTheirKindsAndPositions) {
    request_outline();
    input_file_record file{};
    outline_item* root = parse_file(small_module, &file);
    ASSERT_NE(root, nullptr);
    std::vector<std::string> lines;
    for (const outline_item* item : items_in_order(root))
        lines.push_back(item_text(item));
    EXPECT_THAT(lines, ElementsAre("1|0|1-5|0-90|",                // the file, to the end of the input
                                   "1.1|1|1-5|0-89|M",             // the module, to the end of END
                                   "1.1.1|4|2-2|24-37|T",          // T ::= INTEGER
                                   "1.1.2|4|3-3|38-77|S",          // S ::= SEQUENCE {...}
                                   "1.1.2.1|8|3-3|55-64|a",        // a INTEGER
                                   "1.1.2.2|8|3-3|66-75|b",        // b BOOLEAN
                                   "1.1.3|4|4-4|78-85|U",          // U ::= T
                                   "|13|4-4|84-85|T"));             // the reference to T
    // Links: the file record and the module keep their items; an assignment item holds
    // its assignment cell and its definition keeps the item; a component keeps its item.
    EXPECT_EQ(file.outline, root);
    EXPECT_STREQ(static_cast<const char*>(root->object), "test.asn");
    const outline_item* module_item = outline_first_child(root);
    EXPECT_EQ(modules[0]->outline, module_item);
    EXPECT_EQ(module_item->object, modules[0]);
    EXPECT_EQ(module_item->child_count, 3);
    const outline_item* t_item = outline_first_child(module_item);
    EXPECT_EQ(t_item->flags, OUTLINE_TYPE_ASSIGNMENT);
    ASSERT_NE(t_item->object, nullptr);
    EXPECT_EQ(static_cast<const module_assignment*>(t_item->object)->binding, assignment_binding(modules[0], "T"));
    EXPECT_EQ(static_cast<type_node*>(assignment_binding(modules[0], "T")->definition)->outline, t_item);
    const outline_item* s_item = outline_next_child(t_item);
    const outline_item* a_item = outline_first_child(s_item);
    ASSERT_NE(a_item->object, nullptr);
    EXPECT_EQ(static_cast<const component_record*>(a_item->object)->outline, a_item);
    EXPECT_EQ(a_item->flags & OUTLINE_NOT_LINKED, 0u);
}

TEST_F(OutlineTest, AValueAssignmentAndNamedNumbersAreNumbered) {
    request_outline();
    input_file_record file{};
    outline_item* root = parse_file("M DEFINITIONS ::= BEGIN\n"
                                    "N ::= INTEGER { low(0), high(9) }\n"
                                    "v N ::= high\n"
                                    "END\n",
                                    &file);
    std::vector<std::string> numbered;
    for (const outline_item* item : items_in_order(root))
        if (item->number != nullptr) numbered.push_back(std::string(item->number) + ":" + std::to_string(item->kind));
    // The named number used as the value is an item of its own under v.
    EXPECT_THAT(numbered, ElementsAre("1:0", "1.1:1", "1.1.1:4", "1.1.1.1:11", "1.1.1.2:11", "1.1.2:4", "1.1.2.1:11"));
    const outline_item* v_item = outline_next_child(outline_first_child(outline_first_child(root)));
    EXPECT_EQ(v_item->flags, OUTLINE_VALUE_ASSIGNMENT);
    EXPECT_EQ(static_cast<value_node*>(assignment_binding(modules[0], "v")->definition)->outline, v_item);
}

TEST_F(OutlineTest, AParameterizedAssignmentKeepsItsItem) {
    request_outline();
    input_file_record file{};
    outline_item* root = parse_file("M DEFINITIONS ::= BEGIN\n"
                                    "P {X} ::= SEQUENCE { a X }\n"
                                    "END\n",
                                    &file);
    EXPECT_TRUE(message_ids().empty()) << messages();
    const outline_item* p_item = outline_first_child(outline_first_child(root));
    ASSERT_NE(p_item, nullptr);
    EXPECT_EQ(p_item->flags, OUTLINE_TYPE_ASSIGNMENT | OUTLINE_PARAMETERIZED_ASSIGNMENT);
    name_binding* binding = assignment_binding(modules[0], "P");
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(static_cast<parameterized_assignment*>(binding->definition)->outline, p_item);
}

TEST_F(OutlineTest, ImportGroupsAndSymbolsAreLinkedToTheirRecords) {
    request_outline();
    input_file_record file{};
    outline_item* root = parse_file("A DEFINITIONS ::= BEGIN\n"
                                    "EXPORTS T;\n"
                                    "T ::= INTEGER\n"
                                    "END\n"
                                    "B DEFINITIONS ::= BEGIN\n"
                                    "IMPORTS T FROM A;\n"
                                    "U ::= T\n"
                                    "END\n",
                                    &file);
    EXPECT_TRUE(message_ids().empty()) << messages();
    std::vector<std::string> kinds;
    const outline_item* group = nullptr;
    const outline_item* imported = nullptr;
    const outline_item* exported = nullptr;
    for (const outline_item* item : items_in_order(root)) {
        kinds.push_back(std::to_string(item->kind));
        if (item->kind == OUTLINE_KIND_IMPORT_GROUP) group = item;
        if (item->kind == OUTLINE_KIND_IMPORTED_SYMBOL) imported = item;
        if (item->kind == OUTLINE_KIND_EXPORTED_SYMBOL) exported = item;
    }
    // file, module A, EXPORTS with its symbol, T; module B, IMPORTS, the group with its
    // symbol and module reference, U with its type reference.
    EXPECT_THAT(kinds, ElementsAre("0", "1", "2", "7", "4", "1", "3", "5", "6", "12", "4", "13"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(group->object, modules[1]->imports);
    EXPECT_EQ(group->flags & OUTLINE_NOT_LINKED, 0u);
    ASSERT_NE(imported, nullptr);
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(imported->object, modules[1]->imports->symbols);
    EXPECT_EQ(exported->object, modules[0]->exports);
    EXPECT_STREQ(group->number, nullptr);
}

TEST_F(OutlineTest, ASecondFileStartsWithTwo) {
    request_outline();
    input_file_record first{}, second{};
    parse_file("A DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n", &first);
    outline_item* root = parse_file("B DEFINITIONS ::= BEGIN\nU ::= BOOLEAN\nV ::= NULL\nEND\n", &second);
    std::vector<std::string> numbers;
    for (const outline_item* item : items_in_order(root))
        numbers.push_back(item->number != nullptr ? item->number : "-");
    EXPECT_THAT(numbers, ElementsAre("2", "2.1", "2.1.1", "2.1.2"));
    EXPECT_EQ(outline_file_item(), root);
    EXPECT_STREQ(first.outline->number, "1");
}

TEST_F(OutlineTest, ASyntaxErrorLeavesAnErrorItemAndTheNextAssignmentClosesTheFailedOne) {
    request_outline();
    input_file_record file{};
    outline_item* root = parse_file("M DEFINITIONS ::= BEGIN\n"
                                    "T ::= SEQUENCE { a INTEGER,, b BOOLEAN }\n"
                                    "U ::= BOOLEAN\n"
                                    "END\n",
                                    &file);
    std::vector<std::string> ids = message_ids();
    ASSERT_FALSE(ids.empty());
    const outline_item* error = nullptr;
    std::vector<std::string> numbered;
    for (const outline_item* item : items_in_order(root)) {
        if (item->kind == OUTLINE_KIND_ERROR_MESSAGE && error == nullptr) error = item;
        if (item->number != nullptr) numbered.push_back(item->number);
        // Every item is closed, none before its start.
        EXPECT_GE(item->end_offset, item->start_offset) << item_text(item);
        EXPECT_GE(item->end_line, item->start_line) << item_text(item);
    }
    ASSERT_NE(error, nullptr);
    const char* text = static_cast<const char*>(error->object);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::strstr(text, ids[0].c_str()), nullptr) << text;
    EXPECT_EQ(std::strchr(text, '\n'), nullptr);
    EXPECT_EQ(error->number, nullptr);
    // The error lies inside T's item; U is the module's next assignment and is linked.
    const outline_item* t_item = outline_first_child(outline_first_child(root));
    bool inside_t = false;
    for (const outline_item* up = error->parent; up != nullptr; up = up->parent)
        inside_t = inside_t || up == t_item;
    EXPECT_TRUE(inside_t);
    EXPECT_EQ(t_item->object, nullptr); // the failed assignment links nothing
    const outline_item* u_item = outline_next_child(t_item);
    ASSERT_NE(u_item, nullptr);
    EXPECT_STREQ(u_item->number, "1.1.2");
    EXPECT_EQ(u_item->flags, OUTLINE_TYPE_ASSIGNMENT);
    EXPECT_GE(t_item->end_offset, error->start_offset);
}

// The items below made directly, at the tokens of a small text.
class OutlineCallsTest : public OutlineTest {
protected:
    // Opens the text with the outline requested and an input-file item open, and reads
    // the first token.
    outline_item* start(const std::string& text) {
        request_outline();
        open(text);
        outline_item* file = outline_begin(OUTLINE_KIND_INPUT_FILE);
        next_token();
        return file;
    }
};

TEST_F(OutlineCallsTest, AnIdentifierItemBecomesAValueReferenceItem) {
    outline_item* file = start("x x y");
    outline_item* module = outline_begin(OUTLINE_KIND_MODULE);
    outline_item* identifier = outline_begin(OUTLINE_KIND_IDENTIFIER);
    ASSERT_NE(identifier, nullptr);
    next_token();
    outline_end(identifier, nullptr);
    outline_item* reference = outline_begin(OUTLINE_KIND_VALUE_REFERENCE);
    EXPECT_EQ(reference, identifier);
    EXPECT_EQ(reference->kind, OUTLINE_KIND_VALUE_REFERENCE);
    next_token();
    outline_end(reference, nullptr);
    // A different name makes a new item.
    outline_item* other = outline_begin(OUTLINE_KIND_VALUE_REFERENCE);
    EXPECT_NE(other, identifier);
    outline_end(other, nullptr);
    outline_end(module, nullptr);
    outline_end(file, nullptr);
    int children = 0;
    for (const outline_item* c = outline_first_child(module); c != nullptr; c = outline_next_child(c))
        ++children;
    EXPECT_EQ(children, 2);
}

// An identifier item closed on a record that is no value (the name cell of an AtNotation,
// a component, a type taken from an object) keeps the record as its object and writes
// nothing into it: a value's outline word lies past the end of a 24-byte name cell.
TEST_F(OutlineCallsTest, AnIdentifierItemWritesIntoNoRecordButItsNamesValue) {
    // Each record sits at the start of a block as large as a value node, filled with a
    // pattern; no byte of the block may change.
    constexpr size_t block_size = sizeof(value_node) + 64;
    struct closed_on {
        const char* what;
        size_t size;
    };
    const closed_on records[] = {
        {"at-name cell", sizeof(at_name_cell)},
        {"component record", sizeof(component_record)},
        {"type node", sizeof(type_node)},
    };
    for (const closed_on& record : records) {
        outline_item* file = start("a b");
        outline_item* module = outline_begin(OUTLINE_KIND_MODULE);
        next_token();
        outline_item* identifier = outline_begin(OUTLINE_KIND_IDENTIFIER);
        ASSERT_NE(identifier, nullptr) << record.what;
        std::vector<unsigned char> block(std::max(block_size, record.size), 0xA5);
        const std::vector<unsigned char> before = block;
        next_token();
        outline_end(identifier, block.data());
        EXPECT_EQ(block, before) << record.what;
        EXPECT_EQ(identifier->object, block.data()) << record.what;
        EXPECT_EQ(identifier->flags & OUTLINE_NOT_LINKED, 0u) << record.what;
        outline_end(module, nullptr);
        outline_end(file, nullptr);
    }
    // The value that the name is bound to records the item.
    outline_item* file = start("v");
    outline_item* module = outline_begin(OUTLINE_KIND_MODULE);
    outline_item* identifier = outline_begin(OUTLINE_KIND_IDENTIFIER);
    ASSERT_NE(identifier, nullptr);
    value_node value{};
    name_binding binding{};
    binding.kind = BIND_VALUEREFERENCE;
    binding.definition = &value;
    name_atom* name = current_token.atom;
    name_binding* saved = name->binding;
    name->binding = &binding;
    next_token();
    outline_end(identifier, &value);
    name->binding = saved;
    EXPECT_EQ(value.outline, identifier);
    EXPECT_EQ(identifier->object, &value);
    outline_end(module, nullptr);
    outline_end(file, nullptr);
}

TEST_F(OutlineCallsTest, ItemsNeedANumberedContainer) {
    // Without an input-file item nothing but a file item can be made.
    request_outline();
    open("x");
    next_token();
    EXPECT_EQ(outline_begin(OUTLINE_KIND_MODULE), nullptr);
    EXPECT_EQ(outline_begin(OUTLINE_KIND_ERROR_MESSAGE), nullptr);
    outline_item* file = outline_begin(OUTLINE_KIND_INPUT_FILE);
    ASSERT_NE(file, nullptr);
    EXPECT_NE(outline_begin(OUTLINE_KIND_MODULE), nullptr);
}

TEST_F(OutlineCallsTest, SuppressionLetsOnlyErrorItemsThrough) {
    outline_item* file = start("x y");
    set_outline_suppressed(true);
    EXPECT_EQ(outline_begin(OUTLINE_KIND_MODULE), nullptr);
    outline_item* error = outline_begin(OUTLINE_KIND_ERROR_MESSAGE);
    ASSERT_NE(error, nullptr);
    outline_end(error, "A0120E: two\nlines");
    EXPECT_STREQ(static_cast<const char*>(error->object), "A0120E: two lines");
    set_outline_suppressed(false);
    EXPECT_EQ(error->parent, file);
    EXPECT_NE(outline_begin(OUTLINE_KIND_MODULE), nullptr);
}

TEST_F(OutlineCallsTest, ClosingAnItemClosesTheItemsOpenBelowIt) {
    outline_item* file = start("a b c d");
    outline_item* module = outline_begin(OUTLINE_KIND_MODULE);
    next_token();
    outline_item* assignment = outline_begin(OUTLINE_KIND_ASSIGNMENT);
    outline_item* component = outline_begin(OUTLINE_KIND_COMPONENT);
    next_token();
    next_token();
    outline_end(module, nullptr); // the end of "c", offset 5..6
    EXPECT_EQ(module->end_offset, 5);
    EXPECT_EQ(assignment->end_offset, 5);
    EXPECT_EQ(component->end_offset, 5);
    EXPECT_STREQ(component->number, "1.1.1.1");
    // The file item is the current item again: a new module is its second child.
    outline_item* next_module = outline_begin(OUTLINE_KIND_MODULE);
    ASSERT_NE(next_module, nullptr);
    EXPECT_STREQ(next_module->number, "1.2");
    EXPECT_EQ(next_module->parent, file);
}

TEST_F(OutlineCallsTest, AModuleReferenceKeepsTheModuleName) {
    start("Other . Type");
    outline_begin(OUTLINE_KIND_MODULE);
    outline_item* item = outline_begin(OUTLINE_KIND_TYPE_REFERENCE);
    ASSERT_NE(item, nullptr);
    name_atom* module_name = current_token.atom;
    next_token();
    next_token();
    outline_module_reference(item, module_name);
    next_token();
    type_node type{};
    outline_end(item, &type);
    EXPECT_EQ(item->kind, OUTLINE_KIND_MODULE_REFERENCE);
    EXPECT_EQ(item->name, module_name);
    EXPECT_EQ(item->name_length, 5);
    EXPECT_EQ(item->object, nullptr);
    EXPECT_NE(item->flags & OUTLINE_NOT_LINKED, 0u);
    EXPECT_EQ(item->end_offset, 12);
}

TEST_F(OutlineCallsTest, MarkingTheEndTakesThePreviousToken) {
    start("Name ::=\n  INTEGER rest");
    outline_begin(OUTLINE_KIND_MODULE);
    outline_item* assignment = outline_begin(OUTLINE_KIND_ASSIGNMENT);
    next_token();
    next_token();
    next_token(); // "rest" is current: INTEGER ended at offset 18 on line 2
    outline_mark_end();
    EXPECT_EQ(assignment->end_line, 2);
    EXPECT_EQ(assignment->end_offset, 18);
    EXPECT_EQ(assignment->start_offset, 0);
}

TEST_F(OutlineCallsTest, NormalisingAnEndKeepsItAtOrAfterTheStart) {
    outline_item item{};
    item.start_line = 5;
    item.end_line = 3;
    item.start_offset = 40;
    item.end_offset = 12;
    normalise_item_end(&item);
    EXPECT_EQ(item.end_line, 5);
    EXPECT_EQ(item.end_offset, 40);
}

TEST_F(OutlineCallsTest, ASavedPositionAtABoundNameMakesAReferenceItem) {
    outline_item* file = start("  Known rest");
    module_record module{};
    module_being_parsed = &module;
    outline_item* assignment = outline_begin(OUTLINE_KIND_ASSIGNMENT);
    ASSERT_NE(assignment, nullptr);
    name_atom* name = current_token.atom;
    type_node definition{};
    name_binding* binding = bind_name(name, BIND_TYPEREFERENCE);
    binding->definition = &definition;
    save_position();
    outline_item* reference = assignment->last_child;
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->kind, OUTLINE_KIND_TYPE_REFERENCE);
    EXPECT_EQ(reference->start_offset, 2);
    EXPECT_EQ(reference->end_offset, 7);
    EXPECT_EQ(reference->name_length, 5);
    EXPECT_EQ(reference->object, &definition);
    // The reference item is closed: the assignment is still the current item.
    outline_item* component = outline_begin(OUTLINE_KIND_COMPONENT);
    EXPECT_EQ(component->parent, assignment);
    // A name without a binding makes none.
    next_token();
    outline_item* before = component->last_child;
    save_position();
    EXPECT_EQ(component->last_child, before);
    module_being_parsed = nullptr;
    (void)file;
}

TEST_F(OutlineCallsTest, TheErrorFlushClosesTheLastErrorUnlessItIsFatal) {
    struct flush_case {
        const char* message;
        bool flushed;
    };
    for (const flush_case& c : {flush_case{"A0120E: Parsing error.", true}, flush_case{"C0103S: Too deep.", false},
                                flush_case{"A01E", false}}) {
        SCOPED_TRACE(c.message);
        outline_reset();
        outline_item* file = start("x");
        outline_item* error = outline_begin(OUTLINE_KIND_ERROR_MESSAGE);
        outline_end(error, c.message);
        set_outline_suppressed(true);
        EXPECT_EQ(outline_flush_on_error(), c.flushed);
        EXPECT_EQ(outline_suppressed(), !c.flushed);
        set_outline_suppressed(false);
        outline_end(file, nullptr);
        // With the file closed nothing is flushed.
        EXPECT_FALSE(outline_flush_on_error());
    }
}

TEST_F(OutlineTest, DeepNestingGivesLongNumbersWithoutTrouble) {
    request_outline();
    const int depth = 200;
    std::string text = "M DEFINITIONS ::= BEGIN\nT ::= ";
    for (int i = 0; i < depth; ++i)
        text += "SEQUENCE { c ";
    text += "INTEGER";
    for (int i = 0; i < depth; ++i)
        text += " }";
    text += "\nEND\n";
    input_file_record file{};
    outline_item* root = parse_file(text, &file);
    EXPECT_TRUE(message_ids().empty()) << messages();
    const outline_item* deepest = nullptr;
    for (const outline_item* item : items_in_order(root))
        if (item->kind == OUTLINE_KIND_COMPONENT) deepest = item;
    ASSERT_NE(deepest, nullptr);
    std::string expected = "1.1.1";
    for (int i = 0; i < depth; ++i)
        expected += ".1";
    EXPECT_EQ(deepest->number, expected);
}

} // namespace
