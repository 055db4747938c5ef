// The init routine over tables that the compiler library built: the codec sets that the
// build captured, and vyrinit linking exactly what the table's own compilation selected.
#include <gtest/gtest.h>

#include <vector>

#include "compiler/outputs/ctable_builder.h"
#include "compiler/testing/ctable_fixture.h"
#include "runtime/core/world_lifecycle.h"

namespace {

const char* const two_types =
    "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Rec ::= SEQUENCE { a INTEGER, b BOOLEAN }\n"
    "Flag ::= BOOLEAN\n"
    "END\n";

// The init data behind a table's header.
const ctable_init_data& init_of(const control_table* table) {
    return reinterpret_cast<const ctable_block*>(table)->init;
}

std::vector<int32_t> codes_of(const ctable_codec_set& set) {
    return std::vector<int32_t>(set.codes, set.codes + set.count);
}

// A world made by vyrinit over a table, terminated at the end of its scope.
struct linked_world {
    explicit linked_world(const control_table* table) { code = vyrinit(&world, table); }
    ~linked_world() { vyrterm(&world); }
    VyrGlobal world{};
    int32_t code = -1;
};

TEST(InitRoutineCompiled, AWorldOverAnEarlierTableLinksTheRulesOfThatTablesCompilation) {
    ctable_compilation a(two_types, "-per");
    ASSERT_NE(a.table, nullptr) << a.messages;
    ctable_compilation b(two_types, "-ber");
    ASSERT_NE(b.table, nullptr) << b.messages;
    // The option state is -ber's now; the table of the -per compilation still links PER only.
    linked_world over_a(a.table);
    ASSERT_EQ(over_a.code, 0) << over_a.world.message;
    EXPECT_NE(over_a.world.inner->perEncode, nullptr);
    EXPECT_EQ(over_a.world.inner->berEncode, nullptr);
    EXPECT_EQ(init_of(a.table).rules_mask, 0x0002);
    EXPECT_EQ(over_a.world.inner->ruleMaskPointer, reinterpret_cast<const uint8_t*>(&init_of(a.table).rules_mask));
    linked_world over_b(b.table);
    ASSERT_EQ(over_b.code, 0) << over_b.world.message;
    EXPECT_NE(over_b.world.inner->berEncode, nullptr);
    EXPECT_EQ(over_b.world.inner->perEncode, nullptr);
}

TEST(InitRoutineCompiled, AnOerTableOfASingleTypeEndsItsDecoderSetWithCode1000) {
    ctable_compilation c("M DEFINITIONS ::= BEGIN\nFlag ::= BOOLEAN\nEND\n", "-oer");
    ASSERT_NE(c.table, nullptr) << c.messages;
    EXPECT_EQ(codes_of(init_of(c.table).oer), (std::vector<int32_t>{8, 1000}));
    EXPECT_EQ(init_of(c.table).oer_time.count, 0);
    EXPECT_EQ(init_of(c.table).per_time.count, 0);
    linked_world w(c.table);
    ASSERT_EQ(w.code, 0) << w.world.message;
    EXPECT_NE(w.world.inner->linkTables.oerTables[1], nullptr);
    EXPECT_EQ(w.world.inner->oerTimeDecoders, nullptr);
}

TEST(InitRoutineCompiled, AnExerTableCarriesItsInstructionRecordIntoTheWorld) {
    ctable_compilation c(two_types, "-exer");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const ctable_init_data& init = init_of(c.table);
    ASSERT_NE(init.exer_instructions, nullptr);
    EXPECT_EQ(codes_of(init.exer_kinds), (std::vector<int32_t>{0, 8, 12}));
    EXPECT_EQ(codes_of(init.exer_simple), (std::vector<int32_t>{EXER_SIMPLE_PLAIN_INTEGER, EXER_SIMPLE_NORMAL_SEQ}));
    linked_world w(c.table);
    ASSERT_EQ(w.code, 0) << w.world.message;
    EXPECT_EQ(w.world.inner->exerTables, init.exer_instructions);
    EXPECT_NE(w.world.inner->exerEncode, nullptr);
    EXPECT_NE(w.world.inner->linkTables.exerSimpleTables[0], nullptr);
}

} // namespace
