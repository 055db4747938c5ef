// The root-element table of the E-XER instructions that a compilation links: the decoder finds
// the PDU of a document through it by the root element's namespace and name. It is kept only
// when the compiler's content checks tell every two root elements apart, and maps each root
// name to its PDU number.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/exer_instructions.h"

namespace {

// The root names of a compiled table and the PDU numbers they map to; `*kept` tells whether the
// table has a root-element table at all.
std::map<std::string, int> root_names(const char* file, bool* kept) {
    exer_codec_register();
    codec_rows_module m(testdata_text(file), "-exer");
    std::map<std::string, int> names;
    *kept = false;
    EXPECT_TRUE(m.alive) << m.compilation.messages;
    if (!m.alive) return names;
    const auto* set = static_cast<const exer_instruction_record*>(m.world.inner->exerTables);
    EXPECT_NE(set, nullptr);
    if (!set || !set->root_names.names) return names;
    *kept = true;
    const auto* table = static_cast<const exer_flat_names*>(set->root_names.names);
    const auto* lookup = static_cast<const exer_flat_lookup*>(table->table);
    if (!lookup) return names;
    if (lookup->form == 0) {
        const auto* e = static_cast<const exer_flat_entry*>(lookup->table);
        names[e->name ? e->name : ""] = e->value;
    } else if (lookup->form == 1) {
        const auto* list = static_cast<const exer_flat_list*>(lookup->table);
        const auto* entries = static_cast<const exer_flat_entry*>(list->entries);
        for (uint32_t i = 0; i < list->count; ++i) names[entries[i].name ? entries[i].name : ""] = entries[i].value;
    } else {
        ADD_FAILURE() << "a hashed lookup for " << file;
    }
    return names;
}

TEST(ExerRootTable, DistinctRootsMapToTheirPduNumbers) {
    bool kept = false;
    std::map<std::string, int> names = root_names("values/exer_roots.asn", &kept);
    EXPECT_TRUE(kept);
    std::map<std::string, int> expected = {{"First", 1}, {"Second", 2}};
    EXPECT_EQ(names, expected);
}

TEST(ExerRootTable, RootsOfOneNameLeaveNoTable) {
    bool kept = true;
    std::map<std::string, int> names = root_names("values/exer_roots_shared.asn", &kept);
    EXPECT_FALSE(kept);
    EXPECT_TRUE(names.empty());
}

TEST(ExerRootTable, CopiesOfAContainedTypeShareItsRoot) {
    bool kept = false;
    std::map<std::string, int> names = root_names("values/exer_roots_contained.asn", &kept);
    EXPECT_TRUE(kept);
    std::map<std::string, int> expected = {{"Inner", 3}};
    EXPECT_EQ(names, expected);
}

} // namespace
