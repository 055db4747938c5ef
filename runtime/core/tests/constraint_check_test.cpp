// Tests of VyrCheckConstraints: a table without constraints, the return code of each violation,
// the path of the failing component (nested PDU levels skipped, saved levels joined, long
// paths), the message left alone without paths, a checker that is not linked or not in this
// build, and a memory fault in the checker under an armed trap.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <string>
#include <vector>

#include "runtime/core/builtin_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/codec_fixtures.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/value_services.h"
#include "runtime/core/world_options.h"

namespace {

// A checker whose behaviour each test chooses.
struct Checker {
    static inline int calls = 0;
    static inline int32_t raise = 0;                 // message to raise (0: none)
    static inline int32_t result = 0;
    static inline std::vector<int32_t> numbers;      // a level per number, outermost first
    static inline int nestedPduAt = -1;              // insert a nested-PDU node after this level
    static inline int savedLevels = 0;               // levels kept as a saved chain instead
    static inline bool fault = false;
    static inline int32_t operation = -1;
    static inline bool bottomSeen = false;

    static void reset() {
        calls = 0;
        raise = 0;
        result = 0;
        numbers.clear();
        nestedPduAt = -1;
        savedLevels = 0;
        fault = false;
    }

    static int32_t check(VyrGlobal* world, int32_t, void*, const control_table*) {
        ++calls;
        operation = world->operation;
        bottomSeen = world->contextChain && world->contextChain->kind == CTX_BOTTOM;
        if (fault) {
            static void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            return static_cast<const volatile unsigned char*>(page)[8];
        }
        if (!raise)
            return result;
        world->internalFlags |= IF_CHECKER_RUNNING;
        // The outer levels are the current chain (its nodes live here); the inner
        // `savedLevels` levels are a saved chain from the memory manager, innermost first.
        std::vector<error_context_node> nodes(numbers.size() + 1);
        error_context_node* chain = world->contextChain;
        size_t current = numbers.size() - size_t(savedLevels);
        size_t used = 0;
        for (size_t i = 0; i < current; ++i) {
            error_context_node& n = nodes[used++];
            n.outer = chain;
            n.number = numbers[i];
            chain = &n;
            if (int(i) == nestedPduAt) {
                error_context_node& pdu = nodes[used++];
                pdu.outer = chain;
                pdu.kind = CTX_NESTED_PDU;
                pdu.number = 99;
                chain = &pdu;
            }
        }
        world->contextChain = chain;
        error_context_node* saved = nullptr;
        for (size_t i = current; i < numbers.size(); ++i) {
            auto* n = static_cast<error_context_node*>(world_alloc_zeroed(world, sizeof(error_context_node)));
            n->number = numbers[i];
            n->outer = saved;
            saved = n;
        }
        world->savedContextChain = saved;
        int64_t bad = 'x';
        world->errorHandler(world, raise, &bad);
        return -1;      // not reached: the raise leaves the check
    }
};

const VyrValueServices checker_services{nullptr, Checker::check, nullptr};

// A world over a table with constraint information and the test checker linked.
class CheckConstraints : public ::testing::Test {
protected:
    TableBuilder builder;
    VyrGlobal world{};
    int32_t value = 0;

    static void init(VyrGlobal* w) { link_constraint_checker(w); }

    void SetUp() override {
        Checker::reset();
        register_value_services(&checker_services);
        builder.add_pdu(builder.add_type(TableBuilder::entry(K_INTEGER, 4, "Number")));
        ASSERT_EQ(vyrinit(&world, builder.build(CT_NAMES_PRESENT | CT_CONSTRAINTS | CT_ALPHABET_MAPS, init)), 0);
    }
    void TearDown() override {
        vyrterm(&world);
        register_value_services(nullptr);
    }
};

TEST_F(CheckConstraints, ATableWithoutConstraintsIsNotChecked) {
    TableBuilder plain;
    plain.add_pdu(plain.add_type(TableBuilder::entry(K_INTEGER, 4, "Number")));
    LiveWorld bare(plain.build(CT_NAMES_PRESENT | CT_ALPHABET_MAPS, init));
    EXPECT_EQ(VyrCheckConstraints(bare.get(), 1, reinterpret_cast<void*>(uintptr_t(1))), 0);
    EXPECT_EQ(Checker::calls, 0);
    EXPECT_EQ(VyrCheckConstraints(nullptr, 1, &value), 6);
}

TEST_F(CheckConstraints, TheCheckersResultAndTheCallsState) {
    Checker::result = 0;
    EXPECT_EQ(VyrCheckConstraints(&world, 1, &value), 0);
    EXPECT_EQ(Checker::calls, 1);
    EXPECT_EQ(Checker::operation, OP_CHECK);
    EXPECT_TRUE(Checker::bottomSeen);
    EXPECT_EQ(world.contextChain, nullptr);
    EXPECT_EQ(world.typeTable, world.controlTable);
    EXPECT_EQ(world.operationFlags, world.encodingFlags | world.decodingFlags);
}

TEST_F(CheckConstraints, EachViolationHasItsCode) {
    struct Case {
        int32_t message;
        int32_t code;
    };
    const Case cases[] = {
        {3, 3},   {43, 3},   {14, 83},  {15, 82},  {16, 81},  {17, 80},  {18, 80},  {19, 79},  {20, 123},
        {21, 78}, {22, 77},  {23, 76},  {24, 75},  {25, 75},  {27, 74},  {28, 73},  {29, 72},  {30, 71},
        {31, 70}, {34, 69},  {35, 68},  {284, 68}, {36, 67},  {41, 66},  {70, 10},  {71, 11},  {151, 100},
        {152, 101}, {287, 122}, {288, 122}, {26, 17}, {106, 17},
    };
    for (const Case& c : cases) {
        Checker::raise = c.message;
        world.inner->containedValueBits = CV_CONTAINED;
        EXPECT_EQ(VyrCheckConstraints(&world, 1, &value), c.code) << c.message;
        EXPECT_FALSE(world.inner->containedValueBits & CV_CONTAINED) << c.message;
        EXPECT_EQ(world.errorHandler, raise_error);
    }
}

TEST_F(CheckConstraints, PathOfTheFailingComponent) {
    world.extendedFlags = XF_CHECK_PATHS;
    Checker::raise = 29;
    Checker::numbers = {2, 3};
    std::strcpy(world.message, "old");
    EXPECT_EQ(VyrCheckConstraints(&world, 5, &value), 72);
    EXPECT_STREQ(world.message, "5.2.3");
    EXPECT_EQ(world.pduNumber, 5);

    // Levels of nested PDUs are not part of the path.
    Checker::numbers = {2, 4};
    Checker::nestedPduAt = 0;
    EXPECT_EQ(VyrCheckConstraints(&world, 5, &value), 72);
    EXPECT_STREQ(world.message, "5.2.4");

    // Saved levels are joined inside the current ones; they are released.
    Checker::nestedPduAt = -1;
    Checker::numbers = {1, 7, 2};
    Checker::savedLevels = 2;
    EXPECT_EQ(VyrCheckConstraints(&world, 6, &value), 72);
    EXPECT_STREQ(world.message, "6.1.7.2");
    EXPECT_EQ(world.savedContextChain, nullptr);
    EXPECT_FALSE(world.internalFlags & IF_CHECKER_RUNNING);

    // Without paths the saved levels are released as well.
    world.extendedFlags = 0;
    EXPECT_EQ(VyrCheckConstraints(&world, 6, &value), 72);
    EXPECT_EQ(world.savedContextChain, nullptr);
}

TEST_F(CheckConstraints, APathLongerThanTheMessageIsKeptWhole) {
    world.extendedFlags = XF_CHECK_PATHS;
    Checker::raise = 27;
    std::string expected = "9";
    for (int i = 0; i < 200; ++i) {
        Checker::numbers.push_back(12345 + i);
        expected += "." + std::to_string(12345 + i);
    }
    EXPECT_EQ(VyrCheckConstraints(&world, 9, &value), 74);
    ASSERT_NE(world.inner->longMessage, nullptr);
    EXPECT_EQ(std::string(world.inner->longMessage), expected);
    EXPECT_EQ(std::string(world.message), expected.substr(0, VYR_MESSAGE_SIZE - 1));
    EXPECT_EQ(std::string(vyrGetErrorMsg(&world)), expected);
}

TEST_F(CheckConstraints, WithoutPathsTheMessageIsLeftAlone) {
    Checker::raise = 29;
    Checker::numbers = {2, 3};
    std::strcpy(world.message, "kept");
    EXPECT_EQ(VyrCheckConstraints(&world, 5, &value), 72);
    EXPECT_STREQ(world.message, "kept");
    // A single level gives no path even when paths are asked for.
    world.extendedFlags = XF_CHECK_PATHS;
    Checker::numbers.clear();
    EXPECT_EQ(VyrCheckConstraints(&world, 5, &value), 72);
    EXPECT_STREQ(world.message, "");
}

TEST_F(CheckConstraints, AFaultInTheCheckerUnderAnArmedTrap) {
    Checker::fault = true;
    vyrSetEncodingFlags(&world, ARM_TRAP);
    EXPECT_EQ(VyrCheckConstraints(&world, 1, &value), 14);
    Checker::fault = false;
    EXPECT_EQ(VyrCheckConstraints(&world, 1, &value), 0);
}

TEST(CheckConstraintsUnlinked, NoCheckerGives35) {
    TableBuilder builder;
    builder.add_pdu(builder.add_type(TableBuilder::entry(K_INTEGER, 4, "Number")));
    LiveWorld world(builder.build(CT_NAMES_PRESENT | CT_CONSTRAINTS | CT_ALPHABET_MAPS));
    int32_t value = 0;
    std::strcpy(world->message, "kept");
    EXPECT_EQ(VyrCheckConstraints(world.get(), 1, &value), 35);
    EXPECT_EQ(world.message(), "kept");         // the check leaves the message as it found it
    world->extendedFlags = XF_CHECK_PATHS;      // ... unless paths are asked for
    EXPECT_EQ(VyrCheckConstraints(world.get(), 1, &value), 35);
    EXPECT_EQ(world.message(), "E0109S: Constraint checker DLL failed: 'not linked'.\n");

    // The built-in table links the checker, which this build does not have yet.
    LiveWorld builtin(builtin_control_table());
    builtin->extendedFlags = XF_CHECK_PATHS;
    EXPECT_EQ(VyrCheckConstraints(builtin.get(), BUILTIN_INTEGER, &value), 35);
    EXPECT_EQ(builtin.message(), "E0109S: Constraint checker DLL failed: 'not available in this build'.\n");
}

} // namespace
