// Tests of the typed per-kind tables and of a family's one registration: the function of a
// kind and of a kind outside the table, a table missing rows, and a family whose typed master
// tables reach the control table's words and come back, through the link operations, as the
// same typed functions.
#include <gtest/gtest.h>

#include "runtime/codecs/common/codec_family.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/world_lifecycle.h"

namespace {

// The signature of the test family's per-kind functions: they answer who they are.
using probe_fn = int32_t (*)(int32_t kind);

int32_t integer_probe(int32_t kind) { return 1000 + kind; }
int32_t string_probe(int32_t kind) { return 2000 + kind; }
int32_t refuse_probe(int32_t kind) { return -kind; }
int32_t outside_probe(int32_t) { return -1; }

// Kinds 0 and 55 are numbers, 20-25 strings, every other kind refused.
constexpr kind_table<probe_fn> make_probes() {
    kind_table<probe_fn> t{};
    for (uint32_t k = 0; k < CT_KIND_COUNT; ++k)
        t.rows[k] = refuse_probe;
    t.rows[0] = integer_probe;
    t.rows[55] = integer_probe;
    for (uint32_t k = 20; k <= 25; ++k)
        t.rows[k] = string_probe;
    t.outside = outside_probe;
    return t;
}
constexpr kind_table<probe_fn> probes = make_probes();
static_assert(kind_table_complete(probes));

constexpr kind_table<probe_fn> missing_last_row = [] {
    kind_table<probe_fn> t = make_probes();
    t.rows[CT_KIND_COUNT - 1] = nullptr;
    return t;
}();
static_assert(!kind_table_complete(missing_last_row));

TEST(KindTable, AKindAndAKindOutsideTheTable) {
    struct Row {
        uint32_t kind;
        int32_t answer;
    };
    const Row rows[] = {{0, 1000}, {55, 1055}, {22, 2022}, {5, -5}, {84, -84}, {85, -1}, {1000, -1}};
    for (const Row& r : rows)
        EXPECT_EQ(probes.of(r.kind)(int32_t(r.kind)), r.answer) << r.kind;
}

TEST(CodecWords, AWordComesBackAsTheFunctionItWasMadeFrom) {
    VyrCodecFn word = codec_word(string_probe);
    EXPECT_EQ(codec_function<probe_fn>(word), string_probe);
    EXPECT_EQ(codec_function<probe_fn>(codec_word(probe_fn(nullptr))), nullptr);
    VyrCodecFn table[3] = {codec_word(integer_probe), nullptr, codec_word(refuse_probe)};
    EXPECT_EQ(codec_slot<probe_fn>(table, 2)(7), -7);
    EXPECT_EQ(codec_slot<probe_fn>(table, 1), nullptr);
    EXPECT_EQ(codec_slot<probe_fn>(nullptr, 0), nullptr);
}

// The test family's entries (never called here) and its filler of unused linked slots.
int32_t no_encode(VyrGlobal*, int32_t, void*, VyrBuf*, uint32_t) { return 23; }
int32_t no_decode(VyrGlobal*, int32_t*, VyrBuf*, void**, uint32_t) { return 23; }

const probe_fn time_probes[MASTER_TIME_SLOTS] = {};
const codec_family_table json_tables[] = {
    master_kind_table(MASTER_JSON_ENC, probes),
    master_kind_table(MASTER_JSON_DEC, probes),
};
const codec_family_table wrong_size_tables[] = {
    master_function_table(MASTER_JSON_ENC, time_probes),   // 54 slots where 85 are fixed
};
int start_ups = 0;
void count_start_up() { ++start_ups; }

const codec_family json_family{
    CODEC_JSON, {no_encode, no_decode, codec_word(refuse_probe), codec_word(refuse_probe), nullptr},
    json_tables, 2, count_start_up};
const codec_family wrong_family{
    CODEC_JSON, {no_encode, no_decode, nullptr, nullptr, nullptr}, wrong_size_tables, 1, count_start_up};
const codec_family unknown_family{7, {no_encode, no_decode, nullptr, nullptr, nullptr}, nullptr, 0, nullptr};

// Leaves the registry as the process had it.
class FamilyRegistration : public ::testing::Test {
protected:
    void TearDown() override {
        register_codec_module(CODEC_JSON, nullptr);
        register_codec_master_table(MASTER_JSON_ENC, nullptr, 0);
        register_codec_master_table(MASTER_JSON_DEC, nullptr, 0);
    }
};

TEST_F(FamilyRegistration, MasterTablesReachTheLinkedTablesTyped) {
    start_ups = 0;
    ASSERT_TRUE(register_codec_family(json_family));
    EXPECT_EQ(start_ups, 1);
    EXPECT_EQ(codec_module(CODEC_JSON), &json_family.module);
    // The master words: one per kind and a null word after them.
    const VyrCodecFn* words = codec_table_json_enc();
    EXPECT_EQ(codec_function<probe_fn>(words[55]), integer_probe);
    EXPECT_EQ(codec_function<probe_fn>(words[23]), string_probe);
    EXPECT_EQ(words[MASTER_KIND_SLOTS], nullptr);

    // A control table's init routine hands the words of the kinds it uses to the link
    // operation; the codec reads its slots back under its own signature.
    TableBuilder builder;
    builder.add_pdu(builder.add_type(TableBuilder::entry(K_INTEGER, 4, "Number")));
    VyrGlobal world{};
    ASSERT_EQ(vyrinit(&world, builder.build()), 0);
    const int32_t kinds[2] = {0, 22};
    const VyrCodecFn functions[2] = {words[0], words[22]};
    link_json_encoder(&world, 2, kinds, functions);
    const void* linked = world.inner->linkTables.jsonTables[0];
    EXPECT_EQ(codec_slot<probe_fn>(linked, 0)(0), 1000);
    EXPECT_EQ(codec_slot<probe_fn>(linked, 22)(22), 2022);
    // A kind the table does not use holds the family's filler.
    EXPECT_EQ(codec_slot<probe_fn>(linked, 55)(55), -55);
    EXPECT_EQ(world.inner->jsonEncode, no_encode);
    vyrterm(&world);
}

TEST_F(FamilyRegistration, ARefusedRegistrationChangesNothing) {
    start_ups = 0;
    EXPECT_FALSE(register_codec_family(wrong_family));
    EXPECT_FALSE(register_codec_family(unknown_family));
    EXPECT_EQ(start_ups, 0);
    EXPECT_EQ(codec_table_json_enc()[0], nullptr);
    EXPECT_NE(codec_module(CODEC_JSON), &wrong_family.module);
}

} // namespace
