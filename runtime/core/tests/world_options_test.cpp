// Tests of the flag words and their normalisation, the rules selection and the availability
// queries, the report flags, the diagnostic text, the print channel (user callback, print
// hook, print function, stream, trace file) and the value printer entry.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <locale.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/builtin_table.h"
#include "runtime/core/tests/codec_fixtures.h"
#include "runtime/core/tests/comma_locale.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/value_services.h"
#include "runtime/core/world_options.h"

namespace {

TEST(Flags, SettersNormalise) {
    struct Case {
        uint32_t given;
        uint32_t stored;
    };
    const Case cases[] = {
        {0x40000000, 0x40400200},       // COMPRESS adds DEFER; TRAPPING without ARM_TRAP
        {0x20000400, 0x20000200},       // STRICT removes VYR_RELAXED
        {0x20000, 0x20000},             // ARM_TRAP: no TRAPPING
        {0x20200, 0x20000},
        {0, 0x200},
        {0x60020600, 0x60420000},
        {0x400, 0x600},
    };
    LiveWorld world(builtin_control_table());
    for (const Case& c : cases) {
        EXPECT_EQ(vyrSetEncodingFlags(world.get(), c.given), 0);
        EXPECT_EQ(vyrGetEncodingFlags(world.get()), c.stored) << std::hex << c.given;
        EXPECT_EQ(vyrSetDecodingFlags(world.get(), c.given), 0);
        EXPECT_EQ(vyrGetDecodingFlags(world.get()), c.stored) << std::hex << c.given;
        EXPECT_EQ(normalise_flags(c.given), c.stored);
    }
    vyrSetEncodingFlags(world.get(), DEBUGPDU);
    vyrSetDecodingFlags(world.get(), VYR_RELAXED);
    EXPECT_EQ(vyrGetFlags(world.get()), DEBUGPDU | VYR_RELAXED | TRAPPING);
    EXPECT_EQ(vyrSetFlags(world.get(), COMPRESS), 0);
    EXPECT_EQ(world->encodingFlags, 0x40400200u);
    EXPECT_EQ(world->decodingFlags, 0x40400200u);

    EXPECT_EQ(vyrSetExtendedFlags(world.get(), 0x20000400), 0);
    EXPECT_EQ(vyrGetExtendedFlags(world.get()), 0x20000400u);
    EXPECT_EQ(vyrSetBehaviourFlags(world.get(), 0x10000), 0);
    EXPECT_EQ(vyrGetBehaviourFlags(world.get()), 0x10000u);
}

TEST(Flags, NullWorld) {
    EXPECT_EQ(vyrGetEncodingFlags(nullptr), UINT32_MAX);
    EXPECT_EQ(vyrGetDecodingFlags(nullptr), UINT32_MAX);
    EXPECT_EQ(vyrGetFlags(nullptr), UINT32_MAX);
    EXPECT_EQ(vyrGetExtendedFlags(nullptr), UINT32_MAX);
    EXPECT_EQ(vyrGetBehaviourFlags(nullptr), UINT32_MAX);
    EXPECT_EQ(vyrGetReportFlags(nullptr), UINT32_MAX);
    EXPECT_EQ(vyrGetEncodingRules(nullptr), -1);
    EXPECT_EQ(vyrSetEncodingFlags(nullptr, 0), 6);
    EXPECT_EQ(vyrSetDecodingFlags(nullptr, 0), 6);
    EXPECT_EQ(vyrSetFlags(nullptr, 0), 6);
    EXPECT_EQ(vyrSetExtendedFlags(nullptr, 0), 6);
    EXPECT_EQ(vyrSetBehaviourFlags(nullptr, 0), 6);
    EXPECT_EQ(vyrSetReportFlags(nullptr, 0), 6);
    EXPECT_EQ(vyrSetEncodingRules(nullptr, 0), 6);
    EXPECT_EQ(vyrGetErrorMsg(nullptr), nullptr);
    EXPECT_EQ(VyrPrintPDU(nullptr, 1, nullptr), 6);
    EXPECT_EQ(vyrOpenTraceFile(nullptr, "x"), 6);
    EXPECT_EQ(vyrCloseTraceFile(nullptr), 6);
}

class Rules : public WithTestCodecs {
protected:
    uint16_t mask = 0x0001;
    TableBuilder builder;
    VyrGlobal world{};
    void SetUp() override {
        WithTestCodecs::SetUp();
        MaskedInit::mask = 0x4007;              // BER, PER, JSON linked
        builder.add_pdu(builder.add_type(TableBuilder::entry(K_INTEGER, 4, "Number")));
        ASSERT_EQ(vyrinit(&world, builder.build(CT_NAMES_PRESENT | CT_ALPHABET_MAPS, MaskedInit::init)), 0);
        world.inner->ruleMaskPointer = reinterpret_cast<const uint8_t*>(&mask);
    }
    void TearDown() override {
        vyrterm(&world);
        WithTestCodecs::TearDown();
    }
};

TEST_F(Rules, UnavailableRulesAreStoredAndReport23) {
    EXPECT_EQ(vyrSetEncodingRules(&world, VYR_OER), 23);
    EXPECT_EQ(vyrGetEncodingRules(&world), VYR_OER);
    EXPECT_EQ(vyrSetEncodingRules(&world, VYR_BER), 0);
    EXPECT_EQ(vyrGetEncodingRules(&world), VYR_BER);
}

TEST_F(Rules, UnknownRulesReport22AndKeepTheSelection) {
    ASSERT_EQ(vyrSetEncodingRules(&world, VYR_BER), 0);
    for (int32_t rules : {int32_t(VYR_ECN), 12, -1, 100}) {
        EXPECT_EQ(vyrSetEncodingRules(&world, rules), 22) << rules;
        EXPECT_EQ(vyrGetEncodingRules(&world), VYR_BER);
    }
}

TEST_F(Rules, AvailabilityAndLinkTable) {
    struct Case {
        uint16_t mask;
        int32_t bit_count;
        int32_t rules;
        int32_t result;
    };
    const Case cases[] = {
        {0x0008, 15, VYR_BER, 0},               // BER is available through DER's bit
        {0x0080, 15, VYR_BER, 0},               // ... or CER's
        {0x0008, 15, VYR_DER, 0},
        {0x0001, 15, VYR_DER, 23},
        {0x0004, 15, VYR_PER_ALIGNED, 0},       // either PER bit serves both forms
        {0x0002, 15, VYR_PER_UNALIGNED, 0},
        {0x0400, 15, VYR_PER_UNALIGNED, 0},
        {0x0010, 15, VYR_XER, 23},              // available but not linked
        {0x4000, 15, VYR_JSON, 0},
        {0x4000, 13, VYR_JSON, 23},             // bit 14 does not count
        {0x0080, 4, VYR_CER, 23},
        {0x2000, 15, VYR_OER, 23},
    };
    for (const Case& c : cases) {
        mask = c.mask;
        world.inner->ruleBitCount = c.bit_count;
        EXPECT_EQ(vyrSetEncodingRules(&world, c.rules), c.result) << std::hex << c.mask << " rules " << c.rules;
    }
}

TEST_F(Rules, TheSecondPerFormAloneNeedsNoLinkedEntries) {
    mask = 0x0400;
    world.inner->ruleBitCount = 15;
    world.inner->perEncode = nullptr;
    world.inner->perDecode = nullptr;
    EXPECT_EQ(vyrSetEncodingRules(&world, VYR_PER_ALIGNED), 0);
    EXPECT_EQ(vyrSetEncodingRules(&world, VYR_PER_UNALIGNED), 0);
    mask = 0x0402;
    EXPECT_EQ(vyrSetEncodingRules(&world, VYR_PER_ALIGNED), 23);
}

TEST_F(Rules, WithoutAMaskEveryRuleIsAvailable) {
    world.inner->ruleMaskPointer = nullptr;
    EXPECT_EQ(rule_available(&world, RB_COER), 1);
    EXPECT_EQ(rule_bit_set(&world, 40), 1);
    world.internalFlags |= IF_DER_LINKED;
    EXPECT_EQ(vyrSetEncodingRules(&world, VYR_DER), 0);
    EXPECT_EQ(vyrSetEncodingRules(&world, VYR_EXER), 23);
}

TEST_F(Rules, MaskQueries) {
    mask = 0x2011;
    world.inner->ruleBitCount = 12;
    EXPECT_EQ(rule_available(&world, RB_BER), 1);
    EXPECT_EQ(rule_available(&world, RB_XER), 1);
    EXPECT_EQ(rule_available(&world, RB_PER_ALIGNED), 0);
    EXPECT_EQ(rule_bit_set(&world, RB_COER), 0);          // bit 13 above the count
    world.inner->ruleBitCount = 13;
    EXPECT_EQ(rule_bit_set(&world, RB_COER), 1);
    EXPECT_EQ(rule_bit_set(&world, -1), 0);
    int32_t count = 0;
    const uint8_t* pointer = nullptr;
    world_rule_mask(&world, &count, &pointer);
    EXPECT_EQ(count, 13);
    EXPECT_EQ(pointer, reinterpret_cast<const uint8_t*>(&mask));
}

TEST(ReportFlags, StoredWithThePrinterHook) {
    LiveWorld world(builtin_control_table());
    EXPECT_EQ(vyrSetReportFlags(world.get(), 0xC0), 0);
    EXPECT_EQ(vyrGetReportFlags(world.get()), 0xC0u);
    EXPECT_EQ(world->inner->printPduHook, reinterpret_cast<void*>(VyrPrintPDU));
    EXPECT_EQ(vyrSetReportFlags(world.get(), 0), 0);
    EXPECT_EQ(world->inner->printPduHook, reinterpret_cast<void*>(VyrPrintPDU));
    VyrGlobal bare{};
    EXPECT_EQ(vyrSetReportFlags(&bare, 1), 20);
    EXPECT_EQ(vyrGetReportFlags(&bare), UINT32_MAX);
}

TEST(ErrorMessage, TheLongTextWhenThereIsOne) {
    LiveWorld world(builtin_control_table());
    std::strcpy(world->message, "E0001S: short");
    EXPECT_STREQ(vyrGetErrorMsg(world.get()), "E0001S: short");
    char* text = static_cast<char*>(world->innerAllocate(16));
    std::strcpy(text, "the whole text");
    world->inner->longMessage = text;
    EXPECT_STREQ(vyrGetErrorMsg(world.get()), "the whole text");
    world->message[0] = '\0';
    EXPECT_STREQ(vyrGetErrorMsg(world.get()), "");
}

// The outputs of the print channel.
struct Printed {
    static inline std::vector<std::string> user, hook, function;
    static void user_print(VyrGlobal*, const char* text) { user.emplace_back(text); }
    static int print_hook(VyrGlobal*, const char* text) {
        hook.emplace_back(text);
        return 1000;
    }
    static int print_function(FILE*, const char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        function.emplace_back(std::string(format) + "|" + va_arg(arguments, const char*));
        va_end(arguments);
        return 2000;
    }
    static void clear() {
        user.clear();
        hook.clear();
        function.clear();
    }
};

// The contents of a stream written so far.
std::string contents(FILE* stream) {
    std::fflush(stream);
    long end = std::ftell(stream);
    std::string text(size_t(end), '\0');
    std::rewind(stream);
    size_t n = std::fread(text.data(), 1, text.size(), stream);
    text.resize(n);
    std::fseek(stream, 0, SEEK_END);
    return text;
}

TEST(Print, RoutingOfFinishedTexts) {
    Printed::clear();
    LiveWorld world(builtin_control_table());
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);

    // A stream alone: the text is written and flushed.
    world->printStream = stream;
    EXPECT_EQ(vyrPrint(world.get(), "%s=%d;", "n", 42), 5);
    EXPECT_EQ(contents(stream), "n=42;");

    // A print function other than the initial one gets "%s" and the text.
    world->printFunction = Printed::print_function;
    EXPECT_EQ(vyrPrint(world.get(), "%.2f", 2.5), 2000);
    ASSERT_EQ(Printed::function.size(), 1u);
    EXPECT_EQ(Printed::function[0], "%s|2.50");

    // With a control table the print hook comes first, the user callback before it.
    world->printHook = Printed::print_hook;
    EXPECT_EQ(vyrPrint(world.get(), "%u items", 3u), 1000);
    ASSERT_EQ(Printed::hook.size(), 1u);
    EXPECT_EQ(Printed::hook[0], "3 items");
    vyrSetUserPrintFunction(world.get(), nullptr, Printed::user_print);
    EXPECT_EQ(vyrPrint(world.get(), "%s", "abc"), 3);
    ASSERT_EQ(Printed::user.size(), 1u);
    EXPECT_EQ(Printed::user[0], "abc");
    EXPECT_EQ(world->printStream, stream);

    // Without a print stream nothing is written.
    world->printStream = nullptr;
    EXPECT_EQ(vyrPrint(world.get(), "lost"), 0);
    EXPECT_EQ(Printed::user.size(), 1u);
    world->printStream = stdout;
    std::fclose(stream);
}

TEST(Print, WithoutAWorldToTheStandardOutput) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(vyrPrint(nullptr, "%d-%s", 7, "x"), 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "7-x");
}

// Every route of the output writes numbers as the "C" locale does while the process locale
// writes a decimal comma.
TEST(Print, NumbersInTheCLocale) {
    CommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma is installed and none could be generated";
    char check[16];
    std::snprintf(check, sizeof check, "%.1f", 1.5);
    ASSERT_STREQ(check, "1,5") << "the process locale should write a decimal comma";
    Printed::clear();
    LiveWorld world(builtin_control_table());
    vyrSetUserPrintFunction(world.get(), nullptr, Printed::user_print);
    vyrPrint(world.get(), "%.1f", 1.5);
    ASSERT_EQ(Printed::user.size(), 1u);
    EXPECT_EQ(Printed::user[0], "1.5");
    vyrSetUserPrintFunction(world.get(), nullptr, nullptr);
    world->printFunction = Printed::print_function;
    vyrPrint(world.get(), "%.2f", 0.25);
    ASSERT_EQ(Printed::function.size(), 1u);
    EXPECT_EQ(Printed::function[0], "%s|0.25");
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    world->printFunction = world->initialPrintFunction;
    world->printStream = stream;
    vyrPrint(world.get(), "%g", 3.5);
    EXPECT_EQ(contents(stream), "3.5");
    world->printStream = stdout;
    std::fclose(stream);
    testing::internal::CaptureStdout();
    vyrPrint(nullptr, "%.1e", 1000.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1.0e+03");
}

TEST(Print, UserPrintFunctionAndPrintHookAccessors) {
    LiveWorld world(builtin_control_table());
    FILE* stream = nullptr;
    VyrUserPrintFn callback = nullptr;
    vyrSetUserPrintFunction(world.get(), stderr, Printed::user_print);
    vyrGetUserPrintFunction(world.get(), &stream, &callback);
    EXPECT_EQ(stream, stderr);
    EXPECT_EQ(callback, Printed::user_print);
    vyrGetUserPrintFunction(world.get(), nullptr, nullptr);
    vyrSetUserPrintFunction(nullptr, stderr, nullptr);
    world->printHook = Printed::print_hook;
    VyrPrintHook hook = nullptr;
    world_get_print_hook(world.get(), &stream, &hook);
    EXPECT_EQ(hook, Printed::print_hook);
    EXPECT_EQ(stream, stderr);
}

TEST(TraceFile, OpenOnceCloseRestores) {
    LiveWorld world(builtin_control_table());
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/tracefileXXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = mkstemp(buffer.data());
    ASSERT_GE(fd, 0);
    close(fd);
    const char* name = buffer.data();
    FILE* original = world->printStream;
    EXPECT_EQ(vyrCloseTraceFile(world.get()), 0);               // none open
    EXPECT_EQ(vyrOpenTraceFile(world.get(), name), 0);
    EXPECT_EQ(vyrOpenTraceFile(world.get(), name), 28);
    vyrPrint(world.get(), "traced %d\n", 1);
    EXPECT_EQ(vyrCloseTraceFile(world.get()), 0);
    EXPECT_EQ(world->printStream, original);
    EXPECT_EQ(world->savedPrintStream, nullptr);
    FILE* file = std::fopen(name, "r");
    ASSERT_NE(file, nullptr);
    char line[32] = {};
    ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, "traced 1\n");
    std::fclose(file);
    std::remove(name);

    EXPECT_EQ(vyrOpenTraceFile(world.get(), "/nonexistent-directory/trace.txt"), 27);
    EXPECT_EQ(world->printStream, original);
    EXPECT_EQ(world->savedPrintStream, nullptr);
    EXPECT_EQ(vyrOpenTraceFile(world.get(), nullptr), 6);
}

// A value printer that records what it was given.
struct Printer {
    static inline int32_t pdu = 0;
    static inline const control_table* table = nullptr;
    static int32_t print(VyrGlobal*, int32_t p, void*, const control_table* t) {
        pdu = p;
        table = t;
        return 0;
    }
};

TEST(PrintPdu, ThroughTheValueLayer) {
    LiveWorld world(builtin_control_table());
    int32_t value = 1;
    EXPECT_EQ(VyrPrintPDU(world.get(), 2, &value), 18);         // no value printer in this build
    static const VyrValueServices services{Printer::print, nullptr, nullptr};
    register_value_services(&services);
    EXPECT_EQ(VyrPrintPDU(world.get(), 2, &value), 0);
    EXPECT_EQ(Printer::pdu, 2);
    EXPECT_EQ(Printer::table, builtin_control_table());
    register_value_services(nullptr);
    VyrGlobal bare{};
    EXPECT_EQ(VyrPrintPDU(&bare, 2, &value), 20);
}

} // namespace
