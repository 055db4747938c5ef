// The pass after naming that settles the generated types: the POINTER and EXTENSIBLE
// marks follow the directive words, and a record with a derived-from link loses a base link.
#include <gtest/gtest.h>

#include "compiler/ast/directive_bits.h"
#include "naming_fixture.h"

namespace {

class SettleGeneratedTypesTest : public NamingTest {};

TEST_F(SettleGeneratedTypesTest, MarksFollowTheDirectiveWord) {
    struct row {
        const char* what;
        uint32_t word1;
        uint8_t by_pointer_before;
        uint32_t flags_before;
        uint8_t by_pointer_after;
        uint32_t flags_after;
    } rows[] = {
        {"plain", 0, 0, 0, 0, 0},
        {"POINTER", DIR1_POINTER, 0, 0, 1, 0},
        {"already a pointer", DIR1_POINTER, 1, 0, 1, 0},
        {"EXTENSIBLE", DIR1_EXTENSIBLE, 0, 0, 0, GEN_TYPE_EXTENSIBLE},
        {"stale extensible mark", 0, 0, GEN_TYPE_EXTENSIBLE | GEN_TYPE_PDU, 0, GEN_TYPE_PDU},
        {"both", DIR1_POINTER | DIR1_EXTENSIBLE, 0, GEN_TYPE_PDU, 1, GEN_TYPE_PDU | GEN_TYPE_EXTENSIBLE},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        gen_type* t = type(GK_SEQUENCE, "T", module("M"));
        t->info->directives[0] = r.word1;
        t->by_pointer = r.by_pointer_before;
        t->flags = r.flags_before;
        settle_generated_types(model_of({t}));
        EXPECT_EQ(t->by_pointer, r.by_pointer_after);
        EXPECT_EQ(t->flags, r.flags_after);
    }
}

TEST_F(SettleGeneratedTypesTest, ADerivedRecordKeepsNoBaseLink) {
    module_record* m = module("M");
    gen_type* named = type(GK_INTEGER, "Named", m);
    gen_type* derived = type(GK_INTEGER, nullptr, m);
    gen_type* based = type(GK_INTEGER, nullptr, m);
    derived->info->derived_from = named->info;
    derived->info->base = based->info;
    based->info->base = named->info;
    settle_generated_types(model_of({named, derived, based}));
    EXPECT_EQ(derived->info->derived_from, named->info);
    EXPECT_EQ(derived->info->base, nullptr);
    // Without a derived-from link the base link stays.
    EXPECT_EQ(based->info->base, named->info);
}

TEST_F(SettleGeneratedTypesTest, EmptySlotsAndMissingRecordsAreSkipped) {
    gen_type* t = type(GK_SEQUENCE, "T", module("M"));
    t->info->directives[0] = DIR1_POINTER;
    gen_type* bare = type(GK_BOOLEAN, nullptr, nullptr);
    bare->info = nullptr;
    codegen_model* model = model_of({t, nullptr, bare});
    settle_generated_types(model);
    settle_generated_types(nullptr);
    EXPECT_EQ(t->by_pointer, 1);
    EXPECT_EQ(bare->by_pointer, 0);
}

} // namespace
