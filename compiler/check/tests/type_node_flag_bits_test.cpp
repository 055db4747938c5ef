// The bits of type_node::flags2 that the checks define in their own headers: each is one
// bit, and no two share it (a shared bit makes one check read the other's mark).
#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

#include "compiler/ast/type_node.h"
#include "compiler/check/representation_directives.h"
#include "compiler/check/table_constraints.h"
#include "compiler/check/type_check.h"
#include "compiler/check/type_compatibility.h"
#include "compiler/check/type_targets.h"

namespace {

TEST(TypeNodeFlagBits, EachMarkHasABitOfItsOwn) {
    const std::vector<std::pair<const char*, uint32_t>> bits = {
        {"BUILTIN", TYPE_FLAG2_BUILTIN},
        {"RELATION", TYPE_FLAG2_RELATION},
        {"GENERATED", TYPE_FLAG2_GENERATED},
        {"MARKED_LAST", TYPE_FLAG2_MARKED_LAST},
        {"ENCODABLE_WRAPPER", TYPE_FLAG2_ENCODABLE_WRAPPER},
        {"NEEDS_NAME", TYPE_FLAG2_NEEDS_NAME},
        {"RECURSION_WALK", TYPE_FLAG2_RECURSION_WALK},
        {"MARKING_WALK", TYPE_FLAG2_MARKING_WALK},
        {"COMPONENTS_PREPARED", TYPE_FLAG2_COMPONENTS_PREPARED},
        {"TABLE_FROM_DEFINED_SET", TYPE_FLAG2_TABLE_FROM_DEFINED_SET},
        {"GENERATED_TABLE", TYPE_FLAG2_GENERATED_TABLE},
        {"REPRESENTATION_DONE", TYPE_FLAG2_REPRESENTATION_DONE},
        {"CONTAINED_TYPE", TYPE_FLAG2_CONTAINED_TYPE},
        {"CHAIN_MARK", TYPE_FLAG2_CHAIN_MARK},
        {"CONTENTS_COPY", TYPE_FLAG2_CONTENTS_COPY},
        {"TARGET_WALK", TYPE_FLAG2_TARGET_WALK},
        {"(type equality's bit 0x2)", 0x2u},
    };
    for (size_t i = 0; i < bits.size(); ++i) {
        EXPECT_EQ(std::bitset<32>(bits[i].second).count(), 1u) << bits[i].first;
        for (size_t j = i + 1; j < bits.size(); ++j)
            EXPECT_EQ(bits[i].second & bits[j].second, 0u) << bits[i].first << " and " << bits[j].first;
    }
}

} // namespace
