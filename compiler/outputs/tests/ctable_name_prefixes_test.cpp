// The name prefixes of type entries and the name-prefix value list: a type's Truncate,
// print-function and XER-name records become flags 3, 4 and 6 of its name prefix, each
// with the index of its record in the value list, which holds one word per such record.
// Expected bytes are worked out by hand from the prefix format: flags 0-3 in the first
// byte at 0x08 down to 0x01, 0x10 when further flag bytes follow, each further byte with
// the next seven flags at 0x40 down to 0x01, then the values as base-128 numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/check/representation_directives.h"
#include "compiler/outputs/tests/ctable_model_fixture.h"
#include "compiler/testing/ctable_fixture.h"

using namespace ctable_testing;

namespace {

// The prefix bytes of a type entry's name (the bytes before the name text).
std::string prefix_of(const ct_type_entry* type) {
    if (type == nullptr || type->name == nullptr) return "<none>";
    const char* text = ctable_compilation::skip_name_prefix(type->name);
    return std::string(type->name, size_t(text - type->name));
}

// The types are checked in module order, so the records are listed as print_t (index 0),
// print_u (1) and L's Truncate 20 (2).
constexpr const char* naming_module = "--<VYR.PrintFunctionName M.T \"print_t\">--\n"
                                      "--<VYR.Truncate M.L 20>--\n"
                                      "--<VYR.PrintFunctionName M.U \"print_u\">--\n"
                                      "M DEFINITIONS ::= BEGIN\n"
                                      "T ::= OCTET STRING\n"
                                      "U ::= OCTET STRING (SIZE(1..4))\n"
                                      "L ::= SEQUENCE OF INTEGER\n"
                                      "END\n";

TEST(CompiledNamePrefixes, CarryThePrintFunctionAndTruncateRecordsOfTheirTypes) {
    ctable_compilation c(naming_module, "-ber");
    ASSERT_NE(c.table, nullptr) << c.messages;
    struct {
        const char* name;
        std::string prefix;
    } const cases[] = {
        // Flag 4 in the further byte (0x40), 0x10 in the first; value 0 or 1.
        {"T", std::string("\x10\x40\x00", 3)},
        {"U", std::string("\x10\x40\x01", 3)},
        // Flag 3 in the first byte (0x01), no further byte; value 2.
        {"L", std::string("\x01\x02", 2)},
    };
    for (const auto& want : cases) {
        SCOPED_TRACE(want.name);
        const ct_type_entry* t = c.type_named(want.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(prefix_of(t), want.prefix);
        EXPECT_EQ(t->type_flags & TF_ANONYMOUS, 0);
    }
    const uintptr_t* list = c.init().prefix_values;
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(list[0]), "print_t");
    EXPECT_STREQ(reinterpret_cast<const char*>(list[1]), "print_u");
    EXPECT_EQ(list[2], 20u); // the Truncate number
}

TEST(CompiledNamePrefixes, WithoutNamesAPrefixedTypeGetsThePrefixAndAnEmptyText) {
    ctable_compilation c(naming_module, "-ber -nodebug");
    ASSERT_NE(c.table, nullptr) << c.messages;
    // Type 1 is T (PDU 1): its name is the prefix alone, and it counts as anonymous.
    const ct_type_entry* t = c.type(uint32_t(c.pdu_type(1)));
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->name, nullptr);
    EXPECT_EQ(std::memcmp(t->name, "\x10\x40\x00", 3), 0);
    EXPECT_EQ(t->name[3], '\0');
    EXPECT_NE(t->type_flags & TF_ANONYMOUS, 0);
}

// A SEQUENCE with a second root list (root components after the second "...") carries the
// field index of its first such component as flag 5 under XER and CXER, whose decoders read it,
// after the user-function records in the value list. The holder of unknown extensions stands
// before the second root list: S2 has a, the holder and b (index 2), S4 a, b, the addition c,
// the holder and d (index 4); the words follow L's Truncate record in type order. Flag 5 stands
// in the further byte at 0x20. Other rules give no such prefix.
TEST(CompiledNamePrefixes, CarryTheStartOfASecondRootList) {
    const char* module = "--<VYR.Truncate M.L 20>--\n"
                         "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                         "L ::= SEQUENCE OF INTEGER\n"
                         "S2 ::= SEQUENCE { a INTEGER, ..., ..., b INTEGER }\n"
                         "S4 ::= SEQUENCE { a INTEGER, b BOOLEAN, ..., c INTEGER, ..., d INTEGER }\n"
                         "E ::= SEQUENCE { a INTEGER, ..., c INTEGER }\n"
                         "END\n";
    for (const char* rules : {"-xer", "-cxer"}) {
        SCOPED_TRACE(rules);
        ctable_compilation c(module, rules);
        ASSERT_NE(c.table, nullptr) << c.messages;
        EXPECT_EQ(prefix_of(c.type_named("S2")), std::string("\x10\x20\x01", 3));
        EXPECT_EQ(prefix_of(c.type_named("S4")), std::string("\x10\x20\x02", 3));
        EXPECT_EQ(prefix_of(c.type_named("E")), "");
        const uintptr_t* list = c.init().prefix_values;
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list[0], 20u);
        EXPECT_EQ(list[1], 2u);
        EXPECT_EQ(list[2], 4u);
    }
    ctable_compilation ber(module, "-ber");
    ASSERT_NE(ber.table, nullptr) << ber.messages;
    EXPECT_EQ(prefix_of(ber.type_named("S2")), "");
}

TEST(CompiledNamePrefixes, NoRecordsGiveNoPrefixAndNoValueList) {
    ctable_compilation c("M DEFINITIONS ::= BEGIN T ::= OCTET STRING END\n", "-ber");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const ct_type_entry* t = c.type_named("T");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, "T");
    EXPECT_EQ(c.init().prefix_values, nullptr);
}

// The type information may ask for more further flag bytes than the set flags need (its
// count covers every kind of record it holds): they are written, empty.
TEST(NamePrefixBytes, WriteTheFurtherFlagBytesTheTypeInformationAsksFor) {
    uint32_t values[CT_PREFIX_FLAG_COUNT] = {};
    values[3] = 2;
    EXPECT_EQ(ctable_name_prefix(1u << 3, values), std::string("\x01\x02", 2));
    EXPECT_EQ(ctable_name_prefix(1u << 3, values, 1), std::string("\x11\x00\x02", 3));
    // Flag 4 needs one further byte whatever is asked.
    values[4] = 130; // base 128: 0x81 0x02
    EXPECT_EQ(ctable_name_prefix((1u << 3) | (1u << 4), values, 0), std::string("\x11\x40\x02\x81\x02", 5));
}

// The value list counts only the records of kinds 3, 4 and 6, in list order; a record of
// another kind, or one no longer in the list, has no index.
class PrefixValueList : public CtableTest {
protected:
    void TearDown() override {
        user_function_list = nullptr;
        CtableTest::TearDown();
    }
    user_function_entry entries[5] = {};
};

TEST_F(PrefixValueList, IndexesAndWordsFollowTheNamingRecordsInListOrder) {
    // formatter (kind 0), XER name "Xn" (6), Truncate 5 (kept as 6), data callback (7).
    entries[0] = {&entries[1], 0, "fmt", 0, nullptr};
    entries[1] = {&entries[2], 6, "Xn", 0, nullptr};
    entries[2] = {&entries[3], 3, reinterpret_cast<const char*>(uintptr_t(6)), 0, nullptr};
    entries[3] = {nullptr, 7, "cb", 0, nullptr};
    entries[4] = {nullptr, 4, "gone", 0, nullptr}; // not in the list
    user_function_list = &entries[0];
    const int32_t want[5] = {-1, 0, 1, -1, -1};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ctable_prefix_value_index(&entries[i]), want[i]);
    }
    EXPECT_EQ(ctable_prefix_value_index(nullptr), -1);

    ctable_build_prefix_values(nullptr);
    ASSERT_EQ(ct.prefix_values.used, 2 * sizeof(uintptr_t));
    const auto* words = static_cast<const uintptr_t*>(growbuf_at(&ct.prefix_values, 0));
    const char* copy = reinterpret_cast<const char*>(words[0]);
    EXPECT_STREQ(copy, "Xn");
    EXPECT_NE(copy, entries[1].function_name); // a copy in the compiler heap
    EXPECT_EQ(words[1], 5u);
}

TEST_F(PrefixValueList, IsEmptyWithoutNamingRecords) {
    entries[0] = {nullptr, 0, "fmt", 0, nullptr};
    user_function_list = &entries[0];
    ctable_build_prefix_values(nullptr);
    EXPECT_EQ(ct.prefix_values.used, 0u);
}

} // namespace
