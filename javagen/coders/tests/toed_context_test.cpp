// The coder-method context and the shared writer routines: the named base type of a
// reference chain, direct access against accessors, the forms of a decoded value's
// assignment, the text helpers, the statements that empty a value before decoding, the
// line weights of the method-size limit, and the internal errors.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/basic/string_arena.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

// A context made by hand, as a writer sets it up after toed_ctx_init.
toed_ctx context(const char* value, int32_t depth, uint32_t flags = 0, const char* class_name = "Foo") {
    toed_ctx ctx{};
    ctx.value = value;
    ctx.prefix = arena_concat(value, ".");
    ctx.depth = depth;
    ctx.flags = flags;
    ctx.class_name = class_name;
    return ctx;
}

class ToedText : public ::testing::Test {
protected:
    void SetUp() override {
        string_arena_init();
        java_emit_reset();
        toed_context_reset();
        file_ = std::tmpfile();
        java_emitter.file = file_;
    }
    void TearDown() override {
        java_emit_reset();
        toed_context_reset();
        std::fclose(file_);
        free_all_memory();
    }
    std::string written() {
        std::string text = stream_text(file_);
        std::fclose(file_);
        file_ = std::tmpfile();
        java_emitter.file = file_;
        return text;
    }
    FILE* file_ = nullptr;
};

TEST_F(ToedText, DepthZeroReadsFieldsAndNestedValuesUseAccessors) {
    toed_ctx top = context("this", 0);
    toed_ctx nested = context("item1", 1);
    EXPECT_STREQ(toed_value_access(&top, 5), "this.mValue");
    EXPECT_STREQ(toed_value_access(&nested, 5), "item1.longValue()");
    EXPECT_STREQ(toed_value_access(&top, 0), "this.mChosenFlag");
    EXPECT_STREQ(toed_value_access(&nested, 9), "item1.bigIntegerValue()");
    EXPECT_STREQ(toed_accessor(&nested, "mDecodedValue", "getDecodedValue()"), "item1.getDecodedValue()");
    EXPECT_STREQ(toed_value_set(&top, 1, "x"), "this.mChosenValue = x");
    EXPECT_STREQ(toed_value_set(&nested, 1, "x"), "item1.setChosenValue(x)");
    toed_state.accessor_mode = true;
    toed_ctx helper = context("content", 0);
    EXPECT_STREQ(toed_value_access(&helper, 5), "content.longValue()") << "the accessor mode reaches depth 0";
    EXPECT_STREQ(toed_value_set(&helper, 3, "b"), "content.setValue(b)");
}

TEST_F(ToedText, ADecodedValueIsAssignedInFourForms) {
    toed_ctx top = context("this", 0);
    toed_ctx nested = context("item2", 2);
    toed_ctx built = context("((Name)temp1)", 1, TOED_CTX_BUILD_NEW, "Name");
    java_emitter.level = 2;
    toed_value_assign(&top, "len0", "%s.decodeLength(%d)", "coder", 3);
    toed_value_assign(&top, nullptr, "%s.decodeInt()", "coder");
    toed_value_assign(&nested, nullptr, "%s.decodeInt()", "coder");
    toed_value_assign(&built, nullptr, "%s.decodeString()", "coder");
    EXPECT_EQ(written(), "\tlen0 = coder.decodeLength(3);\n"
                         "\tthis.mValue = coder.decodeInt();\n"
                         "\titem2.setValue(coder.decodeInt());\n"
                         "\ttemp1 = new Name(coder.decodeString());\n");
    toed_ctx_set_result(&top, "temp0");
    toed_write_return(&top);
    toed_ctx_release(&top);
    toed_write_return(&top);
    EXPECT_EQ(written(), "\treturn temp0;\n\treturn this;\n");
}

TEST_F(ToedText, TextHelpers) {
    struct setter_row {
        const char* text;
        const char* setter; // none: no setter
    } setters[] = {
        {"get()", "set"},      {"getFoo()", "setFoo"}, {"getFoo", nullptr},
        {"fooGet()", nullptr}, {"ge()", nullptr},
    };
    for (const setter_row& r : setters) {
        const char* setter = toed_getter_to_setter(r.text);
        if (r.setter == nullptr)
            EXPECT_EQ(setter, nullptr) << r.text;
        else
            EXPECT_STREQ(setter, r.setter) << r.text;
    }
    EXPECT_STREQ(toed_strip_cast("((Foo)bar)"), "bar");
    EXPECT_STREQ(toed_strip_cast("((a.B)item1.getX())"), "item1.getX()");
    EXPECT_STREQ(toed_strip_cast("(Foo)bar"), "(Foo)bar");
    EXPECT_STREQ(toed_strip_cast("temp1"), "temp1");

    struct steps_row {
        const char* path;
        int steps;
    } steps[] = {
        {"this", 0},
        {"a.b.c((x))", 3},      // two dots, one for the doubled parenthesis
        {"a.b.c((x)).d(y)", 5}, // and one more for each further single one
        {"f(g(h))", 2},
    };
    for (const steps_row& r : steps)
        EXPECT_EQ(toed_count_access_steps(r.path), r.steps) << r.path;
    char* underscored = toed_dots_to_underscores("com.vyr.M.Holder");
    EXPECT_STREQ(underscored, "com_vyr_M_Holder");
    freemem(underscored);
}

TEST_F(ToedText, TheLineCountAddsTheLinesSinceTheMark) {
    toed_split_reset_number();
    EXPECT_EQ(toed_split_next_number(), 1);
    EXPECT_EQ(toed_split_next_number(), 2);
    toed_split_reset_number();
    EXPECT_EQ(toed_split_next_number(), 1);
    toed_split_reset_lines();
    java_emit_line("a();");
    java_emit_line("b();");
    EXPECT_EQ(toed_split_lines(), 2);
    java_emit_line("c();");
    EXPECT_EQ(toed_split_lines(), 3);
    EXPECT_EQ(toed_split_lines(), 3);
}

TEST_F(ToedText, TheBerLineWeightFollowsTheDebugOptions) {
    bool saved_debug = flag_on(flag::debug);
    bool saved_level2 = java_options.debug_level2;
    set_flag(flag::debug, false);
    java_options.debug_level2 = false;
    EXPECT_EQ(toed_ber_line_weight(), 21) << "-nodebug";
    set_flag(flag::debug, true);
    EXPECT_EQ(toed_ber_line_weight(), 25) << "the default";
    java_options.debug_level2 = true;
    EXPECT_EQ(toed_ber_line_weight(), 30) << "-debug 2";
    const int other[3] = {1, 2, 3};
    EXPECT_EQ(toed_pick_by_debug_level(other), 3);
    set_flag(flag::debug, saved_debug);
    java_options.debug_level2 = saved_level2;
    EXPECT_EQ(toed_ber_weights.divisor, 4);
    EXPECT_EQ(toed_ber_weights.split_permission, 1);
}

// Each broken precondition ends the run with its check number.
TEST_F(ToedText, BrokenPreconditionsAreInternalErrors) {
    struct row {
        const char* what;
        std::function<void()> misuse;
        const char* message;
    } rows[] = {
        {"a type without class name", [] { toed_class_name(nullptr); },
         "C1071S: COMPILER ERROR #55 (0010:000305)."},
        {"a nested context without parent",
         [] {
             toed_ctx ctx;
             toed_ctx_init_nested(&ctx, nullptr, nullptr);
         },
         "C1071S: COMPILER ERROR #55 (0010:000360)."},
        {"a cast without an inner parenthesis", [] { toed_strip_cast("((Foo)"); },
         "C1071S: COMPILER ERROR #55 (0010:001023)."},
        {"a store through a negative row",
         [] {
             toed_ctx ctx = context("this", 0);
             toed_value_set(&ctx, -1, "x");
         },
         "C1071S: COMPILER ERROR #55 (0010:002679)."},
        {"a bound literal for a huge INTEGER",
         [] {
             gen_type huge{};
             huge.kind = GK_HUGE_INTEGER;
             java_literal_format format{};
             toed_literal_format(&format, &huge, 0);
         },
         "C1071S: COMPILER ERROR #55 (0010:002754)."},
        {"a line count that overflows",
         [] {
             toed_split_reset_lines();
             toed_state.split_lines = INT32_MAX;
             java_emit_line("x();");
             toed_split_lines();
         },
         "C1071S: COMPILER ERROR #55 (0010:002933)."},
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
}

// Over compiled modules.
class ToedModel : public JalvernTest {
protected:
    void run(const std::string& module, std::vector<std::string> options,
             const std::function<void(codegen_model*)>& probe) {
        {
            std::ofstream file("m.asn");
            file << module;
        }
        options.insert(options.begin(), "-toed");
        options.push_back("m.asn");
        bool probed = false;
        run_jalvern_with_model(options, [&](codegen_model* model) {
            probed = true;
            probe(model);
        });
        ASSERT_TRUE(probed);
    }
};

TEST_F(ToedModel, TheNamedBaseTypeIsTheLastClassedTypeOfTheChain) {
    // The probe runs while jalvern's output is captured: it records, the test checks.
    const gen_type *a = nullptr, *b = nullptr, *c = nullptr, *i = nullptr, *j = nullptr, *x = nullptr;
    const gen_type *base_a = nullptr, *base_b = nullptr, *base_c = nullptr, *base_j = nullptr,
                   *base_x = nullptr;
    const gen_type* ctx_base = nullptr;
    std::string class_name, kind_name;
    uint32_t flags = 0;
    int32_t depth = -1;
    bool parent_kept = false;
    run("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "A ::= B\n"
        "B ::= C\n"
        "C ::= SEQUENCE { x INTEGER }\n"
        "I ::= INTEGER\n"
        "J ::= I\n"
        "END\n",
        {}, [&](codegen_model* model) {
            a = model_type_named(model, "A");
            b = model_type_named(model, "B");
            c = model_type_named(model, "C");
            i = model_type_named(model, "I");
            j = model_type_named(model, "J");
            x = model_field_named(c, "x")->type;
            base_x = toed_named_base_type(x);
            base_a = toed_named_base_type(a);
            base_b = toed_named_base_type(b);
            base_c = toed_named_base_type(c);
            base_j = toed_named_base_type(j);
            toed_ctx ctx;
            class_name = toed_ctx_init(&ctx, c, 1);
            ctx_base = ctx.base;
            flags = ctx.flags;
            toed_ctx nested;
            toed_ctx_init_nested(&nested, &ctx, x);
            depth = nested.depth;
            parent_kept = nested.parent == &ctx;
            kind_name = toed_kind_asn1_name(&nested);
            toed_ctx_release(&nested);
            toed_ctx_release(&ctx);
        });
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(base_a, c);
    EXPECT_EQ(base_b, c);
    EXPECT_EQ(base_c, c);
    EXPECT_EQ(base_j, i);
    EXPECT_EQ(base_x, x) << "a component's INTEGER has no class and refers to no type";
    EXPECT_EQ(class_name, "C");
    EXPECT_EQ(ctx_base, c);
    EXPECT_EQ(flags, TOED_CTX_PDU);
    EXPECT_EQ(depth, 1);
    EXPECT_TRUE(parent_kept);
    EXPECT_EQ(kind_name, "INTEGER");
}

TEST_F(ToedModel, TheValueResetEmptiesWhatADecoderFillsAgain) {
    const char* module =
        "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Plain ::= SEQUENCE { a INTEGER, b BOOLEAN }\n"
        "Opt ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL, c INTEGER DEFAULT 3, ..., d NULL }\n"
        "Alt ::= CHOICE { a INTEGER, ... }\n"
        "Closed ::= CHOICE { a INTEGER }\n"
        "List ::= SEQUENCE OF INTEGER\n"
        "END\n";
    struct row {
        const char* type;
        const char* plain;      // the reset without -relaySafe
        const char* relay_safe; // with it
    } rows[] = {
        {"Plain", "", ""},
        {"Opt", "\tthis.b = null;\n\tthis.c = null;\n\tthis.d = null;\n",
         "\tthis.b = null;\n\tthis.c = null;\n\tthis.d = null;\n\tthis.removeAllUnknownExtensions();\n"
         "\tthis.setRelayID(null);\n"},
        {"Alt", "", "\tthis.delete();\n"},
        {"Closed", "", ""},
        {"List", "\tif (this.elements != null)\n\t    this.elements.clear();\n",
         "\tif (this.elements != null)\n\t    this.elements.clear();\n"},
    };
    for (bool relay_safe : {false, true}) {
        std::vector<std::string> texts;
        run(module, relay_safe ? std::vector<std::string>{"-relaySafe"} : std::vector<std::string>{},
            [&](codegen_model* model) {
                for (const row& r : rows) {
                    FILE* file = std::tmpfile();
                    java_emitter.file = file;
                    java_emitter.level = 2;
                    toed_ctx ctx{};
                    ctx.type = model_type_named(model, r.type);
                    ctx.value = "this";
                    ctx.prefix = "this.";
                    toed_write_value_reset(&ctx);
                    texts.push_back(stream_text(file));
                    java_emitter.file = nullptr;
                    std::fclose(file);
                }
            });
        ASSERT_EQ(texts.size(), std::size(rows));
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], relay_safe ? rows[i].relay_safe : rows[i].plain)
                << rows[i].type << (relay_safe ? " with -relaySafe" : "");
    }
}

TEST_F(ToedModel, AValueCallsItsOwnMethodWhenItsWeightReachesTheLimitShare) {
    int32_t estimate = -1;
    bool pair_calls = false, number_calls = true, inside_calls = true;
    run("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Top ::= SEQUENCE { p Pair, n INTEGER }\n"
        "Pair ::= SEQUENCE { a INTEGER, b INTEGER }\n"
        "END\n",
        {"-ber", "-limitmethodsize", "100"}, [&](codegen_model* model) {
            const gen_type* top = model_type_named(model, "Top");
            toed_ctx pair{};
            pair.type = model_field_named(top, "p")->type;
            toed_ctx number{};
            number.type = model_field_named(top, "n")->type;
            estimate = toed_counted_estimate(pair.type);
            pair_calls = toed_calls_own_method(&pair, true);
            number_calls = toed_calls_own_method(&number, true);
            pair.flags = TOED_CTX_OWN_METHOD;
            inside_calls = toed_calls_own_method(&pair, true);
        });
    // Pair weighs 4: 25 x 4 reaches 100 / 4; an INTEGER counts 0.
    EXPECT_EQ(estimate, 4);
    EXPECT_TRUE(pair_calls);
    EXPECT_FALSE(number_calls);
    EXPECT_FALSE(inside_calls) << "inside the type's own method";
}

} // namespace
