// The type name that the checker gives a level of the value being checked: a name without a
// prefix as it stands, a name after its prefix (the one-octet form with the top bit set, and
// the flag form below 32 followed by one base-128 number per flag), the kind name for a type
// without a name of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/constraints/constraint_checker.h"

namespace {

struct NameRow {
    const char* label;
    const char* name;       // the type entry's name (null: none)
    uint16_t flags;         // the type entry's flags
    const char* shown;      // the level's type name; null: the kind name, looked up later
};

TEST(CheckNames, LevelsShowTheNameAfterItsPrefix) {
    // "\x01\x85\x03Kept": flag 3 (bit 0x01 of the first octet), then its number 0x85 0x03
    // (two octets: the first has the top bit set).
    const NameRow rows[] = {
        {"plain", "Pair", 0, "Pair"},
        {"one-octet prefix", "\x81Marked", 0, "Marked"},
        {"flag prefix with a two-octet number", "\x01\x85\x03Kept", 0, "Kept"},
        {"flag prefix with two flags", "\x03\x02\x04" "Both", 0, "Both"},
        {"empty name", "", 0, ""},
        {"anonymous", "Hidden", TF_ANONYMOUS, nullptr},
        {"no name", nullptr, 0, nullptr},
    };
    for (const NameRow& row : rows) {
        SCOPED_TRACE(row.label);
        ct_type_entry type{};
        type.name = row.name;
        type.type_flags = row.flags;
        type.kind = K_SEQUENCE;
        error_context_node node{};
        check_name_type(&node, &type);
        if (row.shown) {
            ASSERT_NE(node.typeName, nullptr);
            EXPECT_EQ(std::string(node.typeName), row.shown);
            EXPECT_EQ(node.codec[CTX_KIND_NAME_TYPE], 0u);
        } else {
            EXPECT_EQ(node.typeName, KIND_NAME_LATER);
            EXPECT_EQ(node.codec[CTX_KIND_NAME_TYPE], reinterpret_cast<uintptr_t>(&type));
        }
    }
}

} // namespace
