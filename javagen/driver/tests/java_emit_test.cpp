// The emission layer: the writers and their indentation, blocks that collect their text,
// the temporaries declared at the head of a block, and the misuses that are internal
// errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "compiler/basic/heap.h"
#include "compiler/basic/recovery.h"
#include "compiler/basic/string_arena.h"
#include "compiler/driver/driver.h"
#include "compiler/testing/message_capture.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class JavaEmit : public ::testing::Test {
protected:
    void SetUp() override {
        string_arena_init();
        java_emit_reset();
        file_ = std::tmpfile();
        java_emitter.file = file_;
    }
    void TearDown() override {
        java_emit_reset();
        std::fclose(file_);
        free_all_memory();
    }
    std::string text() { return stream_text(file_); }

    FILE* file_ = nullptr;
};

TEST_F(JavaEmit, TemporariesGoRightAfterTheOpeningLineOfTheirBlock) {
    java_emitter.level = 1;
    java_block* method = java_open_block("public void m() ");
    java_emit_line("x = 1;");
    java_declare_temp_in(1, method, nullptr, 0, nullptr);
    java_declare_temp_in(1, method, nullptr, 1, nullptr);
    java_emit_line("y = len1 + idx1;");
    java_close_block("");
    EXPECT_EQ(text(), "    public void m() {\n"
                      "\tint len1;\n"
                      "\tint idx1;\n"
                      "\n"
                      "\tx = 1;\n"
                      "\ty = len1 + idx1;\n"
                      "    }\n");
}

TEST_F(JavaEmit, NestedBlocksKeepTheirDeclarationsInOrder) {
    java_block* outer = java_open_block("void m() ");
    java_emit_line("a();");
    java_block* inner = java_open_block("if (b) ");
    java_declare_temp_in(2, inner, nullptr, 0, "0");
    // Declared into the outer block while the inner one is open: it still goes to the
    // outer block's head, after its earlier ones.
    java_declare_temp_in(1, outer, nullptr, 0, nullptr);
    java_declare_temp_in(3, outer, "Point", 2, "new Point()");
    java_emit_line("c();");
    java_close_block("");
    java_close_block("");
    EXPECT_EQ(text(), "void m() {\n"
                      "    int len1;\n"
                      "    Point temp3 = new Point();\n"
                      "\n"
                      "    a();\n"
                      "    if (b) {\n"
                      "\tint len2 = 0;\n"
                      "\n"
                      "\tc();\n"
                      "    }\n"
                      "}\n");
}

TEST_F(JavaEmit, ADoubledDeclarationIsMergedAndTheLaterInitializerWins) {
    java_block* block = java_open_block("void m() ");
    java_declare_temp_in(1, block, nullptr, 0, "1");
    java_declare_temp_in(1, block, nullptr, 0, "2");
    java_declare_temp_in(1, block, nullptr, 0, nullptr); // no initializer: the last one given stays
    java_emit_line("f(len1);");
    java_close_block("");
    EXPECT_EQ(text(), "void m() {\n    int len1 = 2;\n\n    f(len1);\n}\n");
}

TEST_F(JavaEmit, ATemporaryDeclaredInPlaceIsWrittenWhereItStands) {
    java_open_block("void m() ");
    java_emit_line("a();");
    EXPECT_STREQ(java_declare_temp(JAVA_TEMP_PREFIX_ONLY, nullptr, 17, "true"), "_debug");
    java_emit_line("b();");
    java_close_block("");
    EXPECT_EQ(text(), "void m() {\n    a();\n    boolean _debug = true;\n    b();\n}\n");
}

TEST_F(JavaEmit, ABackspaceTextChangesTheLevelButWritesNoLine) {
    java_open_block("\b");
    EXPECT_EQ(java_emitter.level, 1);
    java_emit_line("x();");
    java_close_block("\b");
    EXPECT_EQ(java_emitter.level, 0);
    EXPECT_EQ(text(), "    x();\n");
}

TEST_F(JavaEmit, IndentationOfLevelsAndLeadingNewlines) {
    struct row {
        int level;
        const char* indentation;
    } rows[] = {{0, ""}, {1, "    "}, {2, "\t"}, {3, "\t    "}, {4, "\t\t"}};
    for (const row& r : rows) {
        char buffer[32];
        EXPECT_EQ(indent_fill(buffer, r.level), int(std::strlen(r.indentation)));
        EXPECT_STREQ(buffer, r.indentation) << "level " << r.level;
        EXPECT_STREQ(java_newline_indent(r.level), (std::string("\n") + r.indentation).c_str());
    }
    java_emitter.level = 3;
    java_emit_line("\n\nx;");
    java_emit_line_at(1, "y;");
    java_emit("\nz");
    java_emit_ln(";");
    java_emit_indented("w");
    java_emit_at(4, "v");
    EXPECT_EQ(text(), "\n\n\t    x;\n    y;\n\nz;\n\t    w\t\tv");
}

TEST_F(JavaEmit, TemporaryNamesAndTypes) {
    struct row {
        uint32_t number;
        const char* hint;
        int kind;
        const char* type;
        const char* name;
    } rows[] = {
        {JAVA_TEMP_PREFIX_ONLY, nullptr, 17, "boolean", "_debug"},
        {4, nullptr, 0, "int", "len4"},
        {JAVA_TEMP_PREFIX_ONLY | 2, nullptr, 1, "int", "idx2"},
        {1, "Point", 2, "Point", "temp1"},
        {1, "[][]", 1, "int[][]", "idx1"},
        {7, "java.util.List<Object>", 37, "java.util.List<Object>", "present7"},
    };
    for (const row& r : rows) {
        const char* name = nullptr;
        EXPECT_STREQ(java_temp_name(r.number, r.hint, r.kind, &name), r.type) << r.name;
        EXPECT_STREQ(name, r.name);
    }
}

TEST_F(JavaEmit, LinesAreCountedSinceAMark) {
    java_emit_line("a;");
    java_emit_mark();
    java_block* block = java_open_block("void m() ");
    java_declare_temp_in(1, block, nullptr, 0, nullptr);
    java_emit_line("b;");
    java_close_block("");
    // The opening line, the declaration, the blank line after it, the statement, the brace.
    EXPECT_EQ(java_lines_since_mark(), 5);
    std::string written = text();
    EXPECT_EQ(java_lines_since_mark(), int(std::count(written.begin(), written.end(), '\n')) - 1);
}

TEST_F(JavaEmit, BlockUseAndTheTextSinceAMark) {
    java_open_block("void m() ");
    EXPECT_EQ(java_block_used(0), 0);
    java_block* block = java_outermost_block();
    java_declare_temp_in(1, block, nullptr, 0, nullptr);
    EXPECT_EQ(java_block_used(0), 0) << "a declaration is no text";
    EXPECT_EQ(java_block_used(1), 1) << "but counts when asked";
    EXPECT_EQ(java_open_scope_if_used(), 0);
    java_text_place mark;
    java_text_mark(&mark);
    java_emit_line("x;");
    EXPECT_STREQ(java_text_since(mark, -1), "    x;\n");
    EXPECT_EQ(java_open_scope_if_used(), 1);
    EXPECT_EQ(java_outermost_block(), block);
    java_close_blocks(2);
    EXPECT_EQ(java_emitter.block, nullptr);
    EXPECT_EQ(text(), "void m() {\n    int len1;\n\n    x;\n    {\n    }\n}\n");
}

// The misuses of the layer and their check numbers.
TEST_F(JavaEmit, MisuseIsAnInternalError) {
    struct row {
        const char* what;
        std::function<void()> misuse;
        const char* message;
    } rows[] = {
        {"close without a block", [] { java_close_block(""); }, "C1071S: COMPILER ERROR #55 (0013:000358)."},
        {"declaration without a block", [] { java_decl_add(nullptr, "int", "x", nullptr, nullptr); },
         "C1071S: COMPILER ERROR #55 (0013:000549)."},
        {"block use without a block", [] { java_block_used(0); }, "C1071S: COMPILER ERROR #55 (0013:000601)."},
        {"outermost without a block", [] { java_outermost_block(); }, "C1071S: COMPILER ERROR #55 (0013:000646)."},
        {"a kind without type and no hint",
         [] {
             const char* name = nullptr;
             java_temp_name(1, nullptr, 2, &name);
         },
         "C1071S: COMPILER ERROR #55 (0013:000749)."},
        {"a name of 20 characters",
         [] {
             const char* name = nullptr;
             java_temp_name(123456, nullptr, 34, &name); // "mandatoryFields123456"
         },
         "C1071S: COMPILER ERROR #55 (0013:000756)."},
    };
    for (const row& r : rows) {
        message_capture capture;
        bool left = false;
        try {
            r.misuse();
        } catch (const fatal_exit_jump&) {
            left = true;
        }
        EXPECT_TRUE(left) << r.what;
        EXPECT_NE(capture.text().find(r.message), std::string::npos) << r.what << ": " << capture.text();
    }
    const char* name = nullptr;
    EXPECT_STREQ(java_temp_name(1234, nullptr, 34, &name), "String") << "19 characters are accepted";
}

} // namespace
