// Tests of vyrinit, vyrterm and vyrCopyWorld: the refusals and what a failed world keeps, the
// fields a fresh world has, the default rules by header flags and by linked masks, a failing
// init routine, the release of a world and of its copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/process_lock.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/builtin_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_internal.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/codec_fixtures.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/value_services.h"
#include "runtime/core/world_options.h"

namespace {

// A table with one INTEGER PDU and the given flags and init routine.
struct OneTypeTable {
    TableBuilder builder;
    const control_table* table;
    explicit OneTypeTable(uint16_t flags = CT_NAMES_PRESENT | CT_ALWAYS_SET | CT_ALPHABET_MAPS,
                          void (*init)(VyrGlobal*) = nullptr) {
        builder.add_pdu(builder.add_type(TableBuilder::entry(K_INTEGER, 4, "Number")));
        table = builder.build(flags, init);
    }
};

TEST(VyrInit, RefusalsLeaveNoTableAndNothingToRelease) {
    EXPECT_EQ(vyrinit(nullptr, builtin_control_table()), 6);

    VyrGlobal world{};
    EXPECT_EQ(vyrinit(&world, nullptr), 20);
    EXPECT_EQ(world.controlTable, nullptr);
    EXPECT_EQ(world.inner, nullptr);
    vyrterm(&world);

    OneTypeTable fixture;
    control_table old_format = *fixture.table;
    old_format.format_version = 14;
    EXPECT_EQ(vyrinit(&world, &old_format), 7);
    EXPECT_EQ(world.controlTable, nullptr);
    EXPECT_EQ(world.inner, nullptr);
    int32_t pdu = 1;
    void* value = nullptr;
    unsigned char octets[2] = {0x02, 0x00};
    VyrBuf input{2, octets};
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, &value), 20);
    vyrterm(&world);
}

TEST(VyrInit, FreshWorldOverTheBuiltInTable) {
    LiveWorld world(builtin_control_table());
    ASSERT_EQ(world.initCode, 0);
    EXPECT_EQ(world->controlTable, builtin_control_table());
    EXPECT_EQ(world->encodingRules, VYR_BER);
    EXPECT_EQ(world->encodingFlags, TRAPPING);
    EXPECT_EQ(world->decodingFlags, TRAPPING);
    ASSERT_NE(world->inner, nullptr);
    EXPECT_EQ(world->inner->nestingLimitStrings, 10);
    EXPECT_EQ(world->inner->nestingLimitValues, 64);
    EXPECT_EQ(world->inner->tableFlags, 0x0115);
    EXPECT_EQ(world->criticalSection, &process_lock());
    EXPECT_EQ(world->memoryManager, &vyr_memory_manager);
    EXPECT_EQ(world->innerAllocate, world->allocate);
    EXPECT_EQ(world->innerFree, world->free);
    EXPECT_EQ(world->initialPrintFunction, world->printFunction);
    EXPECT_EQ(world->inner->memoryHooks[0], reinterpret_cast<void*>(vyr_memory_manager.mm_alloc_value));
    EXPECT_EQ(world->inner->memoryHooks[1], reinterpret_cast<void*>(vyr_memory_manager.mm_alloc_tracked));
    EXPECT_EQ(world->inner->memoryHooks[2], reinterpret_cast<void*>(vyr_memory_manager.mm_free_tracked));
    // The built-in table's mask: BER only, 15 bits.
    EXPECT_EQ(world->inner->ruleBitCount, 15);
    EXPECT_EQ(rule_available(world.get(), RB_BER), 1);
    EXPECT_EQ(rule_available(world.get(), RB_DER), 0);
    // Its extension record: 33 extensions in bits 4-15 of the decoder state.
    EXPECT_EQ((world->inner->decoderState >> 4) & 0xFFF, 33u);
    ASSERT_NE(world->inner->extensionWords, nullptr);
}

// Without an init routine the mask is the one preloaded from the header flags.
TEST(VyrInit, DefaultRulesFollowTheHeaderFlags) {
    struct Case {
        uint16_t flags;
        int32_t rules;
        uint8_t mask;
    };
    const Case cases[] = {
        {0, VYR_BER, 0x0F},                                  // BER and PER: BER (refused, then bit 0)
        {CT_UPER_ONLY, VYR_PER_UNALIGNED, 0x04},             // only PER UNALIGNED remains
        {CT_NO_BER_DER, VYR_PER_ALIGNED, 0x06},              // PER only
        {CT_NO_PER, VYR_BER, 0x09},                          // BER and DER
        {CT_DER_ONLY, VYR_DER, 0x0C},                        // DER and PER UNALIGNED; BER refused
        {CT_NO_PER | CT_NO_BER_DER, VYR_BER, 0x00},          // nothing: the rules stay 0
        {CT_NO_PER | CT_DER_ONLY, VYR_DER, 0x08},            // DER alone
    };
    for (const Case& c : cases) {
        OneTypeTable fixture(c.flags);
        LiveWorld world(fixture.table);
        ASSERT_EQ(world.initCode, 0) << c.flags;
        EXPECT_EQ(world->encodingRules, c.rules) << "flags " << c.flags;
        EXPECT_EQ(world->inner->ruleMask[0], c.mask) << "flags " << c.flags;
        EXPECT_EQ(world->inner->ruleBitCount, 4);
    }
}

class DefaultRules : public WithTestCodecs {};

TEST_F(DefaultRules, FollowTheLinkedMask) {
    struct Case {
        uint16_t mask;
        bool link;
        int32_t rules;
    };
    const Case cases[] = {
        {0x0002, true, VYR_PER_ALIGNED},    // PER ALIGNED only
        {0x0013, true, VYR_BER},            // BER, PER and XER: BER is taken
        {0x0004, true, VYR_PER_UNALIGNED},
        {0x0008, true, VYR_DER},
        {0x0010, true, VYR_XER},
        {0x0020, true, VYR_CXER},
        {0x0080, true, VYR_CER},
        {0x0100, true, VYR_EXER},
        {0x0400, true, VYR_PER_ALIGNED},    // the second PER form
        {0x1000, true, VYR_OER},
        {0x2000, true, VYR_COER},
        {0x4000, true, VYR_JSON},
        {0x3010, true, VYR_XER},            // XER and OER, BER not available: the first available
        {0x0011, false, VYR_BER},           // nothing linked: BER refused, bit 0 is still first
        {0x0000, true, VYR_BER},            // no family
    };
    for (const Case& c : cases) {
        MaskedInit::mask = c.mask;
        MaskedInit::linkEntries = c.link;
        OneTypeTable fixture(CT_NAMES_PRESENT | CT_ALPHABET_MAPS, MaskedInit::init);
        LiveWorld world(fixture.table);
        ASSERT_EQ(world.initCode, 0) << c.mask;
        EXPECT_EQ(world->encodingRules, c.rules) << "mask " << c.mask;
        EXPECT_EQ(world->inner->ruleBitCount, 15);
    }
    MaskedInit::linkEntries = true;
}

// An init routine whose link of a table fails for want of memory.
struct FailingTables {
    static inline bool armed = false;
    static inline int termHookCalls = 0;
    static void* allocate(size_t size) {
        if (armed && size == LINK_KIND_SLOTS * sizeof(VyrCodecFn))
            return nullptr;
        return std::malloc(size);
    }
    static void term_hook(VyrGlobal*) { ++termHookCalls; }
    static void init(VyrGlobal* world) {
        world->inner->termHook = term_hook;
        link_per_time_encoders(world, 0, nullptr, nullptr);     // allocated, then released
        armed = true;
        link_xer_encoder(world, 0, nullptr, nullptr);
        armed = false;
    }
    static void init_raising(VyrGlobal* world) {
        link_oer_decoder(world, 0, nullptr, nullptr);
        uint64_t requested = 100;
        raise_error(world, MSG_OUT_OF_MEMORY, &requested);
    }
};

TEST(VyrInit, AFailingInitRoutineLeavesAWorldThatReports20) {
    vyr_process_allocate = FailingTables::allocate;
    FailingTables::termHookCalls = 0;
    {
        OneTypeTable fixture(CT_NAMES_PRESENT | CT_ALPHABET_MAPS, FailingTables::init);
        VyrGlobal world{};
        EXPECT_EQ(vyrinit(&world, fixture.table), 8);
        EXPECT_EQ(FailingTables::termHookCalls, 1);
        EXPECT_EQ(world.controlTable, nullptr);
        EXPECT_EQ(world.inner, nullptr);
        int32_t value = 5;
        VyrBuf output{0, nullptr};
        EXPECT_EQ(vyrEncode(&world, 1, &value, &output), 20);
        EXPECT_EQ(VyrCheckConstraints(&world, 1, &value), 20);
        vyrterm(&world);
        EXPECT_EQ(FailingTables::termHookCalls, 1);
    }
    vyr_process_allocate = nullptr;
    {
        OneTypeTable fixture(CT_NAMES_PRESENT | CT_ALPHABET_MAPS, FailingTables::init_raising);
        VyrGlobal world{};
        EXPECT_EQ(vyrinit(&world, fixture.table), 8);
        EXPECT_EQ(world.controlTable, nullptr);
        EXPECT_NE(std::string(world.message).find("0008S: Out of memory"), std::string::npos);
    }
}

TEST(VyrInit, InitRoutineSetters) {
    static const ct_extension_record record = {0x1234, {}};
    static const uintptr_t prefixes[2] = {7, 9};
    struct Init {
        static void run(VyrGlobal* world) {
            world_set_extension_record(world, &record);
            world_set_name_prefixes(world, prefixes);
        }
    };
    OneTypeTable fixture(CT_NAMES_PRESENT | CT_ALPHABET_MAPS, Init::run);
    LiveWorld world(fixture.table);
    ASSERT_EQ(world.initCode, 0);
    EXPECT_EQ(world->inner->decoderState, 0x234u << 4);
    EXPECT_EQ(world->inner->extensionWords, record.words);
    EXPECT_EQ(world->inner->namePrefixes, prefixes);
    EXPECT_EQ(vyrGetDecoderState(world.get()), 0);
}

// A temporary file name made with mkstemp; the file is removed at the end.
struct TempName {
    std::string name;
    TempName() {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/worldtestXXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        int fd = mkstemp(buffer.data());
        if (fd >= 0)
            close(fd);
        name = buffer.data();
    }
    ~TempName() { std::remove(name.c_str()); }
};

int custom_print(FILE*, const char*, ...) {
    return 0;
}

struct TermHook {
    static inline int calls = 0;
    static inline VyrGlobal* world = nullptr;
    static void hook(VyrGlobal* w) {
        ++calls;
        world = w;
    }
    static void init(VyrGlobal* w) { w->inner->termHook = hook; }
};

TEST(VyrTerm, ReleasesOnceAndRestoresThePrintChannel) {
    TempName trace;
    TermHook::calls = 0;
    OneTypeTable fixture(CT_NAMES_PRESENT | CT_ALPHABET_MAPS, TermHook::init);
    VyrGlobal world{};
    ASSERT_EQ(vyrinit(&world, fixture.table), 0);
    FILE* original = world.printStream;
    VyrPrintFn initial = world.printFunction;
    ASSERT_EQ(vyrOpenTraceFile(&world, trace.name.c_str()), 0);
    EXPECT_NE(world.printStream, original);
    world.printFunction = custom_print;

    vyrterm(&world);
    EXPECT_EQ(TermHook::calls, 1);
    EXPECT_EQ(TermHook::world, &world);
    EXPECT_EQ(world.printStream, original);
    EXPECT_EQ(world.savedPrintStream, nullptr);
    EXPECT_EQ(world.printFunction, initial);
    EXPECT_EQ(world.controlTable, nullptr);
    EXPECT_EQ(world.inner, nullptr);

    vyrterm(&world);
    EXPECT_EQ(TermHook::calls, 1);
    vyrterm(nullptr);
}

class CopyWorld : public WithTestCodecs {};

TEST_F(CopyWorld, Refusals) {
    LiveWorld source(builtin_control_table());
    VyrGlobal copy{};
    EXPECT_EQ(vyrCopyWorld(nullptr, &copy), 6);
    EXPECT_EQ(vyrCopyWorld(source.get(), nullptr), 6);
    VyrGlobal never{};
    EXPECT_EQ(vyrCopyWorld(&never, &copy), 20);
    EXPECT_EQ(copy.controlTable, nullptr);
    VyrGlobal ended{};
    ASSERT_EQ(vyrinit(&ended, builtin_control_table()), 0);
    vyrterm(&ended);
    EXPECT_EQ(vyrCopyWorld(&ended, &copy), 20);
    EXPECT_EQ(copy.inner, nullptr);
    vyrterm(&copy);
}

TEST_F(CopyWorld, SharesTheTablesAndOwnsItsInnerRecord) {
    MaskedInit::mask = 0x0019;      // BER, DER and XER
    OneTypeTable fixture(CT_NAMES_PRESENT | CT_ALPHABET_MAPS, MaskedInit::init);
    LiveWorld source(fixture.table);
    ASSERT_EQ(source.initCode, 0);
    ASSERT_EQ(vyrSetEncodingRules(source.get(), VYR_XER), 0);
    source->encodingFlags = COMPRESS;               // not normalised
    source->extendedFlags = 0x10;
    source->behaviourFlags = 0x400000;
    VyrBlockAllocateFn allocate = source->blockAllocate;
    VyrBlockFreeFn free = source->blockFree;
    vyrSetMemoryFunctions(source.get(), allocate, free, nullptr);
    source->inner->longMessage = static_cast<char*>(source->innerAllocate(1024));
    source->inner->longMessage[0] = '\0';
    auto* xer_table = static_cast<VyrCodecFn*>(source->inner->linkTables.xerTables[0]);

    VyrGlobal copy{};
    ASSERT_EQ(vyrCopyWorld(source.get(), &copy), 0);
    EXPECT_EQ(copy.controlTable, source->controlTable);
    EXPECT_NE(copy.inner, source->inner);
    EXPECT_EQ(copy.inner->linkTables.xerTables[0], xer_table);
    EXPECT_EQ(copy.inner->berEncode, TestCodecs::module.encode);
    EXPECT_EQ(copy.inner->longMessage, nullptr);
    EXPECT_EQ(copy.encodingRules, VYR_XER);
    EXPECT_EQ(copy.encodingFlags, 0x40400200u);
    EXPECT_EQ(copy.decodingFlags, TRAPPING);
    EXPECT_EQ(copy.extendedFlags, 0x10u);
    EXPECT_EQ(copy.behaviourFlags, 0x400000u);
    EXPECT_TRUE(copy.internalFlags & IF_WORLD_COPY);
    EXPECT_TRUE(copy.internalFlags & IF_DER_LINKED);
    EXPECT_EQ(copy.blockReallocate, nullptr);
    EXPECT_EQ(copy.printStream, source->printStream);

    // The copy encodes with the source's entries.
    int32_t value = 3;
    VyrBuf output{0, nullptr};
    EXPECT_EQ(vyrEncode(&copy, 1, &value, &output), 0);
    EXPECT_EQ(TestCodecs::encoded.rules, VYR_XER);

    vyrterm(&copy);
    EXPECT_EQ(copy.controlTable, nullptr);
    // The source still has its tables.
    EXPECT_EQ(source->inner->linkTables.xerTables[0], xer_table);
    EXPECT_EQ(xer_table[K_INTEGER], TestCodecs::unsupported);
    EXPECT_EQ(vyrEncode(source.get(), 1, &value, &output), 0);
}

TEST_F(CopyWorld, LeavesTheSourcesCsvContextToTheSource) {
    // A world that ran a CSV conversion keeps its context in the inner record; a copy made for
    // nested work (a contained value's encoding) ends first and must not free it. The value
    // layer's release of the API state (which frees the context) runs at every vyrterm.
    static const VyrValueServices services{nullptr, nullptr, release_api_slots};
    const VyrValueServices* before = value_services();
    register_value_services(&services);
    struct Restore {
        const VyrValueServices* services;
        ~Restore() { register_value_services(services); }
    } restore{before};
    LiveWorld source(builtin_control_table());
    ASSERT_EQ(source.initCode, 0);
    auto* context = static_cast<unsigned char*>(vyrGetMemory(source.get(), 64));
    ASSERT_NE(context, nullptr);
    std::memset(context, 0x5A, 64);
    source->inner->csvContext = context;

    VyrGlobal copy{};
    ASSERT_EQ(vyrCopyWorld(source.get(), &copy), 0);
    EXPECT_EQ(copy.inner->csvContext, nullptr);
    vyrterm(&copy);
    // The source's context is still its own: whole, and freed once when the source ends.
    ASSERT_EQ(source->inner->csvContext, context);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(context[i], 0x5A) << i;
}

} // namespace
