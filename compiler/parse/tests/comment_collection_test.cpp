// Comment collection on small module texts: the text a comment keeps ("//", "/* */", the
// 2,000-character cut), its record (column, blanks, lines), and the list and placement
// class it ends up with: an assignment's definition, a component, a class field, the
// module; comments left out under the compatibility flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/parse/tests/outline_fixture.h"

namespace {

class CommentTest : public OutlineTest {
protected:
    // Parses one file of modules; returns the first module.
    module_record* parse(const std::string& text) {
        input_file_record file{};
        parse_file(text, &file);
        EXPECT_FALSE(modules.empty());
        return modules.empty() ? nullptr : modules[0];
    }

    // "text@class" of each comment of a list.
    static std::vector<std::string> listed(const comment_record* list) {
        std::vector<std::string> all;
        for (const comment_record* c = list; c != nullptr; c = c->next)
            all.push_back(std::string(c->text, size_t(c->length)) + "@" + std::to_string(c->placement));
        return all;
    }

    // The comments of a type assignment's definition.
    comment_record* type_comments(const module_record* module, const char* name) {
        name_binding* binding = assignment_binding(module, name);
        if (binding == nullptr || binding->definition == nullptr) {
            ADD_FAILURE() << "no assignment " << name;
            return nullptr;
        }
        return static_cast<type_node*>(binding->definition)->comments;
    }

    // The component `name` of a SEQUENCE, SET or CHOICE (or the field of a CLASS) that a
    // type assignment defines.
    component_record* component(const module_record* module, const char* type, const char* name) {
        type_node* t = static_cast<type_node*>(assignment_binding(module, type)->definition);
        // The definition is the name's reference node; it denotes the type written.
        while (t != nullptr && (t->form == FORM_CONSTRAINED || t->form == FORM_REFERENCE))
            t = t->payload[1].type;
        for (component_record* c = t != nullptr ? t->payload[0].component : nullptr; c != nullptr; c = c->next)
            if (std::string(atom_text(c->name)) == name) return c;
        ADD_FAILURE() << "no component " << name;
        static component_record none{};
        return &none;
    }
};

TEST_F(CommentTest, ACommentAfterAnAssignmentOnItsLineIsKeptAsClassEight) {
    module_record* m = parse("M DEFINITIONS ::= BEGIN\n"
                             "T ::= INTEGER -- size\n"
                             "END\n");
    comment_record* c = type_comments(m, "T");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::string(c->text), "// size");
    EXPECT_EQ(c->length, 7);
    EXPECT_EQ(c->placement, COMMENT_AFTER_ON_LINE);
    EXPECT_EQ(c->kind, COMMENT_DASHES);
    EXPECT_EQ(c->column, 15);
    EXPECT_EQ(c->start_offset, 15);
    EXPECT_EQ(c->start_line, 2);
    EXPECT_EQ(c->end_line, 2);
    EXPECT_EQ(std::string(c->blanks), " ");
    EXPECT_EQ(c->blank_count, 1);
    EXPECT_EQ(c->blank_width, 1);
    EXPECT_EQ(c->flags, uint32_t(COMMENT_KEPT));
    EXPECT_EQ(c->next, nullptr);
}

TEST_F(CommentTest, TheDelimitersOfTheKeptText) {
    struct text_case {
        const char* comment;
        const char* kept;
    };
    for (const text_case& c : {text_case{"-- a --", "/* a */"}, text_case{"----", "/**/"},
                               text_case{"--- x", "//- x"}, text_case{"/* b */", "/* b */"},
                               text_case{"/* n /* m */ o */", "/* n /* m */ o */"}}) {
        SCOPED_TRACE(c.comment);
        modules.clear();
        module_record* m = parse(std::string("M DEFINITIONS ::= BEGIN\nT ::= INTEGER ") + c.comment + "\nEND\n");
        EXPECT_EQ(listed(type_comments(m, "T")), std::vector<std::string>{std::string(c.kept) + "@8"});
        TearDown();
        SetUp();
    }
}

TEST_F(CommentTest, PlacementClassesAroundATypeAssignment) {
    struct placement_case {
        const char* assignment;
        std::vector<std::string> kept;
    };
    const placement_case cases[] = {
        {"T ::= INTEGER -- size\n", {"// size@8"}},
        {"-- before\nT ::= INTEGER\n", {"// before@1"}},
        {"T -- between\n  ::= INTEGER\n", {"// between@4"}},
        {"T ::= -- note\n  INTEGER\n", {"// note@8"}},
        // Comments on the line of a placed comment follow its class.
        {"/* lead */ T ::= INTEGER /* one */ -- two\n", {"/* lead */@4", "/* one */@4", "// two@4"}},
        {"T ::= INTEGER /* one */ -- two\n", {"/* one */@8", "// two@8"}},
        {"T ::= INTEGER\n  -- continued\n", {}},
    };
    for (const placement_case& c : cases) {
        SCOPED_TRACE(c.assignment);
        modules.clear();
        module_record* m = parse(std::string("M DEFINITIONS ::= BEGIN\n") + c.assignment + "END\n");
        EXPECT_EQ(listed(type_comments(m, "T")), c.kept);
        TearDown();
        SetUp();
    }
}

TEST_F(CommentTest, ALongCommentIsCutAtTwoThousandCharacters) {
    // 2,100 characters on a line, and a line longer than the lexer's line buffer.
    for (size_t length : {size_t(2100), size_t(9000)}) {
        SCOPED_TRACE(length);
        modules.clear();
        std::string body(length - 3, 'x');
        module_record* m = parse("M DEFINITIONS ::= BEGIN\nT ::= INTEGER -- " + body + "\nEND\n");
        comment_record* c = type_comments(m, "T");
        ASSERT_NE(c, nullptr);
        std::string text(c->text, size_t(c->length));
        EXPECT_EQ(c->length, COMMENT_TEXT_LIMIT + 3);
        EXPECT_EQ(text.substr(0, 4), "// x");
        EXPECT_EQ(text.substr(text.size() - 4), "x */");
        EXPECT_EQ(text.find_first_not_of('x', 3), size_t(COMMENT_TEXT_LIMIT));
        EXPECT_TRUE(message_ids().empty()) << messages();
        TearDown();
        SetUp();
    }
}

TEST_F(CommentTest, CommentsBeforeAnAssignmentGoToIt) {
    module_record* m = parse("M DEFINITIONS ::= BEGIN\n"
                             "T ::= INTEGER\n"
                             "-- about U\n"
                             "--   and more\n"
                             "U ::= BOOLEAN\n"
                             "END\n");
    EXPECT_EQ(listed(type_comments(m, "T")), std::vector<std::string>{});
    EXPECT_EQ(listed(type_comments(m, "U")), (std::vector<std::string>{"// about U@1", "//   and more@1"}));
    comment_record* first = type_comments(m, "U");
    EXPECT_EQ(first->flags, uint32_t(COMMENT_KEPT | COMMENT_STARTS_LINE));
    EXPECT_EQ(first->column, 1);
}

TEST_F(CommentTest, ABlockCommentOverLinesKeepsItsLinesWithoutLineEnds) {
    module_record* m = parse("M DEFINITIONS ::= BEGIN\n"
                             "/* one\n"
                             "   two */\n"
                             "T ::= INTEGER\n"
                             "END\n");
    comment_record* c = type_comments(m, "T");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::string(c->text), "/* one   two */");
    EXPECT_EQ(c->kind, COMMENT_BLOCK);
    EXPECT_EQ(c->start_line, 2);
    EXPECT_EQ(c->end_line, 3);
    EXPECT_EQ(c->placement, COMMENT_BEFORE);
}

TEST_F(CommentTest, CommentsOfComponentsAndOfTheBraces) {
    module_record* m = parse("M DEFINITIONS ::= BEGIN\n"
                             "S ::= SEQUENCE { -- the record\n"
                             "  a INTEGER, -- first\n"
                             "  b BOOLEAN  -- second\n"
                             "} -- closed\n"
                             "END\n");
    EXPECT_EQ(listed(component(m, "S", "a")->comments), std::vector<std::string>{"// first@8"});
    EXPECT_EQ(listed(component(m, "S", "b")->comments), std::vector<std::string>{"// second@8"});
    EXPECT_EQ(listed(type_comments(m, "S")), (std::vector<std::string>{"// the record@32", "// closed@64"}));
    EXPECT_EQ(component(m, "S", "b")->comments->blank_count, 2);
}

TEST_F(CommentTest, CommentsOfClassFields) {
    module_record* m = parse("M DEFINITIONS ::= BEGIN\n"
                             "C ::= CLASS {\n"
                             "  &id INTEGER, -- the key\n"
                             "  &Type        -- the carried type\n"
                             "}\n"
                             "END\n");
    EXPECT_EQ(listed(component(m, "C", "&id")->comments), std::vector<std::string>{"// the key@8"});
    EXPECT_EQ(listed(component(m, "C", "&Type")->comments), std::vector<std::string>{"// the carried type@8"});
}

TEST_F(CommentTest, TheModuleKeepsTheCommentsAroundIt) {
    module_record* m = parse("-- a header\n"
                             "M DEFINITIONS ::= BEGIN -- begins\n"
                             "T ::= INTEGER\n"
                             "END -- ends\n"
                             "-- the end of the file\n");
    EXPECT_EQ(listed(m->comments),
              (std::vector<std::string>{"// a header@1", "// begins@1", "// ends@64", "// the end of the file@2"}));
}

TEST_F(CommentTest, AValueAssignmentKeepsItsComments) {
    module_record* m = parse("M DEFINITIONS ::= BEGIN\n"
                             "-- the answer\n"
                             "v INTEGER ::= 42 -- always\n"
                             "END\n");
    value_node* v = static_cast<value_node*>(assignment_binding(m, "v")->definition);
    EXPECT_EQ(listed(v->comments), (std::vector<std::string>{"// the answer@1", "// always@8"}));
}

TEST_F(CommentTest, ASkippedValueLeavesTheBracesBalanced) {
    // v's type is defined later: its value is skipped and read again at the end of the
    // module. Its inner comment stays inside the braces; the comments after it are v's.
    module_record* m = parse("M DEFINITIONS ::= BEGIN\n"
                             "v T ::= { a 1, -- inside\n"
                             "          b 2 } -- after v\n"
                             "T ::= SEQUENCE { a INTEGER, b INTEGER } -- about T\n"
                             "U ::= BOOLEAN -- about U\n"
                             "END\n");
    EXPECT_TRUE(message_ids().empty()) << messages();
    value_node* v = static_cast<value_node*>(assignment_binding(m, "v")->definition);
    EXPECT_EQ(listed(v->comments), std::vector<std::string>{"// after v@64"});
    EXPECT_EQ(listed(type_comments(m, "T")), std::vector<std::string>{"// about T@64"});
    EXPECT_EQ(listed(type_comments(m, "U")), std::vector<std::string>{"// about U@8"});
}

TEST_F(CommentTest, NoCommentIsKeptUnderTheCompatibilitySettings) {
    struct compat_case {
        const char* what;
        bool flag;               // "noasn.1comments"
        int32_t release;         // the oldest release named, 0 for none
        bool kept;
    };
    for (const compat_case& c : {compat_case{"none", false, 0, true}, compat_case{"noasn.1comments", true, 0, false},
                                 compat_case{"v5.3.0", false, 209, false}, compat_case{"v5.2.2", false, 208, false},
                                 compat_case{"v5.3.1", false, 210, true}}) {
        SCOPED_TRACE(c.what);
        modules.clear();
        if (c.flag) options.compat_effective[compat::noasn_1comments / 32] |= 1u << (compat::noasn_1comments % 32);
        compat_release = c.release;
        module_record* m = parse("-- a header\n"
                                 "M DEFINITIONS ::= BEGIN\n"
                                 "T ::= INTEGER -- size\n"
                                 "END\n");
        compat_release = 0;
        EXPECT_EQ(m->comments != nullptr, c.kept);
        EXPECT_EQ(type_comments(m, "T") != nullptr, c.kept);
        TearDown();
        SetUp();
    }
}

TEST_F(CommentTest, ManyCommentsAndDeepBracesStayBounded) {
    std::string text = "M DEFINITIONS ::= BEGIN\n";
    for (int i = 0; i < 3000; ++i)
        text += "-- note " + std::to_string(i) + "\n";
    text += "T ::= ";
    for (int i = 0; i < 150; ++i)
        text += "SEQUENCE { -- open\n c ";
    text += "INTEGER";
    for (int i = 0; i < 150; ++i)
        text += " } -- close\n";
    text += "END\n";
    module_record* m = parse(text);
    std::vector<std::string> kept = listed(type_comments(m, "T"));
    ASSERT_GE(kept.size(), 3000u);
    EXPECT_EQ(kept[0], "// note 0@1");
    EXPECT_EQ(kept[2999], "// note 2999@1");
    EXPECT_TRUE(message_ids().empty()) << messages();
}

} // namespace
