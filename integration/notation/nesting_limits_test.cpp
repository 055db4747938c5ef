// The run-time's nesting limit in the value-notation loader and the value printer, over
// testdata/values/nested_lists.asn: a value nested past the limit is refused with the limit's
// code or message (never read or printed recursively until the stack runs out), a value at the
// limit loads and prints; and a long list loads element after element in order, in every
// storage form the module gives its lists.
#include <gtest/gtest.h>

#include <string>

#include "compiler/testing/compiled_world.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/simple_value_parsers.h"
#include "runtime/notation/value_loader.h"
#include "runtime/notation/value_printer.h"
#include "runtime/notation/display_text.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/whole_values.h"

namespace {

struct nested_module {
    static constexpr const char* file = "values/nested_lists.asn";
    static constexpr const char* options = "-ber -debug -root";
};

class NestingLimits : public CompiledWorld<nested_module> {
protected:
    void SetUp() override {
        CompiledWorld::SetUp();
        if (HasFatalFailure())
            return;
        world.encodingFlags |= TRAPPING;
        world.inner->userPrintFunction = [](VyrGlobal*, const char* text) { printed() += text; };
        printed().clear();
    }
    static std::string& printed() {
        static std::string text;
        return text;
    }
    // `inner : ` n times, then `leaf : 1`.
    static std::string nest(int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "inner : ";
        return text + "leaf : 1";
    }
    // `node : { ` n times, then `leaf : 1` and the closing braces.
    static std::string tree(int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "node : { ";
        text += "leaf : 1";
        for (int i = 0; i < n; ++i)
            text += " }";
        return text;
    }
    // Parses `text` as a value of `name`: the code; the value in *value (freed by the caller).
    int32_t parse(const char* name, const std::string& text, void** value) {
        *value = nullptr;
        vn_source source{0, reinterpret_cast<intptr_t>(text.c_str())};
        return vyrIaLoadValueNotation(&world, named(name), &source, value);
    }
};

TEST_F(NestingLimits, TheLoaderRefusesPastTheLimit) {
    const uint32_t limit = world.inner->nestingLimitValues;
    ASSERT_EQ(limit, 64u);
    struct Case {
        const char* type;
        std::string text;
        int32_t code;
    } cases[] = {
        {"Nest", nest(10000), VN_TOO_DEEP},
        {"Nest", nest(int(limit)), VN_TOO_DEEP},   // limit + 1 CHOICE levels
        {"Nest", nest(int(limit) - 1), 0},
        {"Tree", tree(50000), VN_TOO_DEEP},
        {"Tree", tree(3), 0},
    };
    for (const Case& c : cases) {
        void* value = nullptr;
        EXPECT_EQ(parse(c.type, c.text, &value), c.code) << c.type << " " << c.text.substr(0, 40);
        if (value)
            vn_free_value(&world, named(c.type), value);
    }
}

TEST_F(NestingLimits, TheLoadersRefusalSaysWhatIsTooDeep) {
    // The reporter prints the nesting message with the limit, and the code's text speaks of
    // nesting (not of the REAL readers' limit).
    vyrIaSetErrorHook(&world, vyrIaReportError);
    void* value = nullptr;
    world.inner->nestingLimitValues = 8;
    EXPECT_EQ(parse("Nest", nest(9), &value), VN_TOO_DEEP);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(printed(), "IA093E: Value nested deeper than the nesting limit of 8 levels.\n");
    EXPECT_STREQ(vyrApiErrorText(&world, VN_TOO_DEEP), "Value nested deeper than the nesting limit");
    EXPECT_EQ(int32_t(world.inner->lastApiError), VN_TOO_DEEP);
    // Under the default limit the same text loads.
    printed().clear();
    world.inner->nestingLimitValues = 64;
    EXPECT_EQ(parse("Nest", nest(9), &value), 0);
    vn_free_value(&world, named("Nest"), value);
    vyrIaSetErrorHook(&world, nullptr);
}

TEST_F(NestingLimits, ThePrinterStopsPastTheLimit) {
    void* value = nullptr;
    ASSERT_EQ(parse("Nest", nest(20), &value), 0);
    const int pdu = pdu_number("Nest");
    // Printed whole under the run-time's limit.
    EXPECT_EQ(VyrPrintPDU(&world, pdu, value), 0);
    EXPECT_NE(printed().find("leaf : 1"), std::string::npos) << printed();
    // With the limit lowered below the value's depth the print stops with the limit's message.
    world.inner->nestingLimitValues = 8;
    printed().clear();
    EXPECT_NE(VyrPrintPDU(&world, pdu, value), 0);
    EXPECT_EQ(printed().find("leaf : 1"), std::string::npos) << printed();
    EXPECT_EQ(world.inner->lastMessageNumber, int32_t(MSG_VALUE_NESTING));
    // The next print starts from the top again.
    world.inner->nestingLimitValues = 64;
    printed().clear();
    EXPECT_EQ(VyrPrintPDU(&world, pdu, value), 0);
    EXPECT_NE(printed().find("leaf : 1"), std::string::npos) << printed();
    vn_free_value(&world, named("Nest"), value);
}

TEST_F(NestingLimits, LongListsLoadInOrderInEveryForm) {
    // Grid holds linked lists; Arrays a pointer array of doubly linked lists.
    std::string row;
    const int n = 5000;
    for (int i = 0; i < n; ++i)
        row += (i ? ", " : "") + std::to_string(i);
    for (const char* type : {"Grid", "Arrays"}) {
        void* value = nullptr;
        ASSERT_EQ(parse(type, "{ {" + row + "}, {1, 2}, {} }", &value), 0) << type;
        const ct_type_entry* t = named(type);
        EXPECT_EQ(vyrIaGetValueLength(&world, t, value), 3u) << type;
        void* inner = nullptr;
        ASSERT_EQ(vyrIaGetComponentValue(&world, t, value, 0, &inner), 0) << type;
        const ct_type_entry* row_type = vyrIaGetComponentType(&world, t, 0);
        ASSERT_NE(row_type, nullptr);
        ASSERT_EQ(vyrIaGetValueLength(&world, row_type, inner), uint32_t(n)) << type;
        for (int i : {0, 1, 2, n / 2, n - 2, n - 1}) {
            void* element = nullptr;
            ASSERT_EQ(vyrIaGetComponentValue(&world, row_type, inner, uint32_t(i), &element), 0) << type << " " << i;
            char* text = vyrIaValueToDisplay(&world, vyrIaGetComponentType(&world, row_type, uint32_t(i)), element);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::string(text), std::to_string(i)) << type << " element " << i;
            vyrIaFreeText(&world, text);
        }
        printed().clear();
        EXPECT_EQ(VyrPrintPDU(&world, pdu_number(type), value), 0);
        EXPECT_NE(printed().find(std::to_string(n - 2) + ",\n"), std::string::npos) << type;
        vn_free_value(&world, t, value);
    }
}

} // namespace
