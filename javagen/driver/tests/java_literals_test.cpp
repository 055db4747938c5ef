// The literal writers and text helpers of the Java generators: Java long literals of
// signed and unsigned values, the limits of the C integer sizes, bound literals, tag and
// object-identifier octets, formatted appends of any length, the pieces of a builder's
// text and the weight-balanced tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/testing/message_capture.h"
#include "javagen/driver/java_literals.h"

namespace {

class JavaLiterals : public ::testing::Test {
protected:
    // The option state of an earlier run (warnings hidden) is not this test's.
    void SetUp() override {
        options = option_state{};
        string_arena_init();
    }
    void TearDown() override {
        options = option_state{};
        free_all_memory();
    }
    static num_value number(const char* text) { return *num_from_text(text); }
};

TEST_F(JavaLiterals, SignedAndUnsignedLongLiterals) {
    message_capture capture;
    struct row {
        const char* value;
        const char* signed_literal;
        const char* unsigned_literal;
    } rows[] = {
        {"0", "0", "0"},
        {"65535", "65535", "65535"},
        {"2147483647", "2147483647", "2147483647"},
        {"2147483648", "2147483648L", "2147483648L"},
        {"-2147483648", "-2147483648", "-2147483648"},
        {"-2147483649", "-2147483649L", "-2147483649L"},
        {"4294967295", "4294967295L", "4294967295L"},
        {"9223372036854775807", "9223372036854775807L", "9223372036854775807L"},
        // Above the signed range the unsigned literal is the long with the same bits.
        {"9223372036854775808", "9223372036854775808L", "-9223372036854775808L"},
        {"18446744073709551615", "18446744073709551615L", "-1L"},
    };
    for (const row& r : rows) {
        num_value v = number(r.value);
        EXPECT_STREQ(java_long_literal(&v, 0), r.signed_literal) << r.value;
        EXPECT_STREQ(java_unsigned_long_literal(&v, 0), r.unsigned_literal) << r.value;
    }
    // Values beyond 8 bytes as signed numbers are named by the fitting warning.
    EXPECT_EQ(message_ids_in(capture.text()), (std::vector<std::string>{"C0255W", "C0255W"}));
    // Four texts stay valid together.
    num_value a = number("1"), b = number("2"), c = number("3"), d = number("4");
    const char* texts[] = {java_long_literal(&a, 0), java_long_literal(&b, 0), java_long_literal(&c, 0),
                           java_long_literal(&d, 0)};
    EXPECT_EQ(std::string(texts[0]) + texts[1] + texts[2] + texts[3], "1234");
}

TEST_F(JavaLiterals, LimitsOfTheCIntegerSizes) {
    struct row {
        const char* value;
        int size;
        bool is_unsigned;
        const char* literal;
    } rows[] = {
        {"-2147483648", 4, false, "INT_MIN"},  {"4294967295", 4, true, "UINT_MAX"}, {"100000", 4, false, "100000"},
        {"2147483647", 4, false, "INT_MAX"},   {"-32768", 4, false, "SHRT_MIN"},   {"65535", 2, true, "USHRT_MAX"},
        {"9223372036854775807", 8, false, "LLONG_MAX"}, {"3000000000", 8, false, "3000000000i64"},
        {"3000000000", 4, true, "3000000000U"}, {"7", 8, true, "7ui64"},
    };
    for (const row& r : rows) {
        num_value v = number(r.value);
        EXPECT_STREQ(c_integer_literal(&v, r.size, r.is_unsigned, false, 0), r.literal) << r.value << " / " << r.size;
    }
    EXPECT_STREQ(c_limit_name(C_LIMIT_UNSIGNED_MAX, 2), "USHRT_MAX");
    EXPECT_STREQ(c_limit_name(C_LIMIT_MIN, 8), "LLONG_MIN");
    EXPECT_EQ(c_limit_name(C_LIMIT_MAX, 3), nullptr) << "no C size of 3 bytes";
    EXPECT_EQ(c_limit_name(4, 4), nullptr) << "no limit kind 4";
    EXPECT_STREQ(c_limit_text(C_LIMIT_MIN, 8), "(-9223372036854775807i64-1i64)");
    EXPECT_STREQ(c_limit_text(C_LIMIT_UNSIGNED_MAX, 8), "18446744073709551615ui64");
    java_value_cell cell{nullptr, 0, 8, 0};
    num_value max8 = number("9223372036854775807");
    cell.number = &max8;
    EXPECT_STREQ(java_int_text(cell), "LLONG_MAX");
    num_value five = number("5");
    cell.number = &five;
    EXPECT_STREQ(java_int_text(cell), "5L") << "an 8-byte value";
    cell.size = 4;
    EXPECT_STREQ(java_int_text(cell), "5");
}

TEST_F(JavaLiterals, FittedAndBoundLiterals) {
    message_capture capture;
    num_value big = number("5000000000");
    EXPECT_STREQ(java_fitted_literal(&big, 4), "2147483647");
    EXPECT_NE(capture.text().find("C0255W"), std::string::npos) << capture.text();
    gen_type integer{};
    integer.kind = GK_INTEGER;
    integer.c_size = 8;
    java_literal_format format{};
    toed_literal_format(&format, &integer, 0);
    EXPECT_EQ(format.width, 8);
    EXPECT_EQ(format.flags, uint32_t(LITERAL_CHECKED));
    EXPECT_STREQ(java_bound_literal(&big, format), "5000000000L");
    toed_literal_format(&format, &integer, LITERAL_WIDTH_4 | LITERAL_UNSIGNED);
    EXPECT_EQ(format.width, 4);
    num_value max32 = number("4294967295");
    EXPECT_STREQ(java_bound_literal(&max32, format), "4294967295L");
    integer.c_size = 2;
    toed_literal_format(&format, &integer, 0);
    EXPECT_EQ(format.width, 4) << "at least 4 bytes";
    integer.kind = GK_HUGE_INTEGER;
    EXPECT_THROW(toed_literal_format(&format, &integer, 0), fatal_exit_jump);
    EXPECT_NE(capture.text().find("C1071S: COMPILER ERROR #55 (0010:002754)."), std::string::npos);
}

TEST_F(JavaLiterals, TagAndObjectIdentifierOctets) {
    struct row {
        uint16_t tag; // class << 14 | number
        int form;
        uint64_t octets;
    } rows[] = {
        {0x8000, 0, 0x80},               // [0] primitive
        {0x4005, 1, 0x65},               // [APPLICATION 5] constructed
        {0x0002, 0, 0x02},               // INTEGER
        {0x801F, 0, 0x9F1F},             // [31]: the long form
        {0x80C8, 1, 0xBF8148},           // [200] constructed
        {0xC000 | 127, 0, 0xDF7F},       // [PRIVATE 127]
        {0x8005, 2, 0x85},               // the OER form
        {0x803F, 2, 0xBF3F},             // 63 needs the long form there
        {0x803E, 2, 0xBE},
    };
    for (const row& r : rows)
        EXPECT_EQ(tag_octets_value(r.tag, r.form), r.octets) << std::hex << r.tag << " form " << r.form;
    const uint32_t rsa[] = {1, 2, 840, 113549};
    EXPECT_STREQ(java_oid_literal(rsa, 4, false),
                 "{(byte)0x2A, (byte)0x86, (byte)0x48, (byte)0x86, (byte)0xF7, (byte)0x0D}");
    const uint32_t relative[] = {6, 128};
    EXPECT_STREQ(java_oid_literal(relative, 2, true), "{(byte)0x06, (byte)0x81, (byte)0x00}");
    EXPECT_STREQ(java_oid_literal(nullptr, 0, true), "{}");
    struct bits {
        const char* value;
        int count;
    } sizes[] = {{"0", 0}, {"1", 1}, {"255", 8}, {"65536", 17}, {"-5", 3}, {"9223372036854775808", 64}};
    for (const bits& b : sizes) {
        num_value v = number(b.value);
        EXPECT_EQ(significant_bits(&v), b.count) << b.value;
    }
}

TEST_F(JavaLiterals, FormattedTextsAreAppendedWhole) {
    for (size_t length : {size_t(0), size_t(126), size_t(127), size_t(255), size_t(8190), size_t(20000)}) {
        std::string text(length, 'x');
        if (length > 0) text.back() = 'y';
        string_builder builder;
        sb_begin(&builder, &compiler_string_arena);
        sb_append(&builder, "<");
        sb_printf(&builder, "%s|%d", text.c_str(), 42);
        EXPECT_EQ(std::string(sb_finish(&builder)), "<" + text + "|42") << length;
    }
}

TEST_F(JavaLiterals, TheTextOfABuilderInSegments) {
    string_arena arena{};
    arena_init(&arena, 16);
    string_builder builder;
    sb_begin(&builder, &arena);
    std::string text;
    for (int i = 0; i < 10; ++i) {
        std::string part = "part" + std::to_string(i) + ";";
        sb_append(&builder, part.c_str());
        text += part;
    }
    for (size_t start : {size_t(0), size_t(5), size_t(30)}) {
        std::string joined;
        int segments = 0;
        for (text_segment* s = arena_text_segments(&builder, start); s != nullptr; s = s->next, ++segments)
            joined.append(s->text, s->length);
        EXPECT_EQ(joined, text.substr(start)) << start;
        EXPECT_GT(segments, 1) << "the text spans chunks of 16 bytes";
    }
    string_builder small;
    sb_begin(&small, &arena);
    sb_append(&small, "ab");
    text_segment* one = arena_text_segments(&small, 0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->next, nullptr) << "a text in one chunk is one segment";
    EXPECT_EQ(std::string(one->text, one->length), "ab");
}

int depth(const wb_tree_node* node) {
    return node == nullptr ? 0 : 1 + std::max(depth(node->left), depth(node->right));
}

void in_order(const wb_tree_node* node, std::string& keys) {
    if (node == nullptr) return;
    in_order(node->left, keys);
    keys += static_cast<const char*>(node->key);
    in_order(node->right, keys);
}

int64_t heavy_a(const wb_tree_node* node) {
    return std::string(static_cast<const char*>(node->key)) == "a" ? 6 : 1;
}

int64_t weight_of(const wb_tree_node* node) {
    return node == nullptr ? 0 : heavy_a(node) + weight_of(node->left) + weight_of(node->right);
}

bool no_rotation_helps(const wb_tree_node* node) {
    if (node == nullptr) return true;
    int64_t left = weight_of(node->left), right = weight_of(node->right), own = heavy_a(node);
    int64_t now = std::abs(left - right);
    if (node->left != nullptr &&
        std::abs(weight_of(node->left->left) - (weight_of(node->left->right) + own + right)) < now)
        return false;
    if (node->right != nullptr &&
        std::abs(weight_of(node->right->left) + own + left - weight_of(node->right->right)) < now)
        return false;
    return no_rotation_helps(node->left) && no_rotation_helps(node->right);
}

TEST_F(JavaLiterals, ATreeIsRebalancedByWeight) {
    static const char* keys[] = {"a", "b", "c", "d", "e", "f", "g"};
    std::vector<wb_tree_node> nodes(7);
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i] = wb_tree_node{keys[i], nullptr, nullptr, i + 1 < nodes.size() ? &nodes[i + 1] : nullptr};
    }
    wb_tree_node* root = &nodes[0];
    tree_rebalance_default(&root);
    std::string order;
    in_order(root, order);
    EXPECT_EQ(order, "abcdefg") << "the order of the keys stays";
    EXPECT_EQ(depth(root), 3) << "seven nodes in three levels";
    EXPECT_STREQ(static_cast<const char*>(root->key), "d");
    // With a weight function, every node ends where no single rotation brings the weights
    // of its two sides closer.
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i] = wb_tree_node{keys[i], nullptr, i > 0 ? &nodes[i - 1] : nullptr, nullptr};
    root = &nodes[6];
    wbtree_rebalance(&root, heavy_a);
    order.clear();
    in_order(root, order);
    EXPECT_EQ(order, "abcdefg");
    EXPECT_TRUE(no_rotation_helps(root)) << "root " << static_cast<const char*>(root->key);
    EXPECT_NE(std::string(static_cast<const char*>(root->key)), "g") << "the left-leaning chain was rebalanced";
}

TEST_F(JavaLiterals, TheLastValueOfAList) {
    list_cell cells[3] = {};
    int items[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        cells[i].item = &items[i];
        cells[i].next = i < 2 ? &cells[i + 1] : nullptr;
    }
    EXPECT_EQ(list_last_value(cells), &items[2]);
    EXPECT_EQ(list_last_value(nullptr), nullptr);
}

} // namespace
