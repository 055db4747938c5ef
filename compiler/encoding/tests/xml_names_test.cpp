// XML names and tables: name conversions, interning, the namespace table (the XML
// namespace and C1090W, provisional and fixed entries), unique prefixes, the hash of
// hashed lookups with its seed limit, lookup forms by name count with every name found
// as the run-time coder would look it up, and the range forms of named-value tables.
#include "compiler/encoding/xml_names.h"

#include <cstring>
#include <string>
#include <vector>

#include "compiler/basic/num_value.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/tests/exer_fixture.h"
#include "compiler/encoding/xer_pool.h"

namespace {

class XmlNames : public exer_test {};

TEST_F(XmlNames, ConversionsChangeAsciiLettersOnly) {
    struct {
        const char* name;
        uint32_t conversion;
        const char* expected;
    } cases[] = {
        {"myName-2x", EXER_NAME_UPPERCASED, "MYNAME-2X"},
        {"MyNAME-2X", EXER_NAME_LOWERCASED, "myname-2x"},
        {"name", EXER_NAME_CAPITALIZED, "Name"},
        {"1name", EXER_NAME_CAPITALIZED, "1name"},
        {"Name", EXER_NAME_UNCAPITALIZED, "name"},
        {"\xC3\xA9t\xC3\xA9", EXER_NAME_UPPERCASED, "\xC3\xA9T\xC3\xA9"},
        {"", EXER_NAME_CAPITALIZED, ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(exer_convert_name(c.name, c.conversion), c.expected) << c.name;
}

TEST_F(XmlNames, InterningReturnsOneStoredCopyPerText) {
    std::string a = "element";
    std::string b = "element";
    const char* ia = exer_intern(a.c_str());
    const char* ib = exer_intern(b.c_str());
    EXPECT_EQ(ia, ib);
    EXPECT_NE(ia, a.c_str()); // a copy, not the caller's text
    EXPECT_STREQ(ia, "element");
    EXPECT_NE(exer_intern("other"), ia);
    EXPECT_EQ(exer_intern(nullptr), nullptr);
}

TEST_F(XmlNames, TheXmlNamespaceAlwaysGetsThePrefixXml) {
    exer_namespace_entry* e = exer_namespace_entry_for("x", "x", EXER_XML_NAMESPACE_URI, 0, 12);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->prefix, "xml");
    EXPECT_EQ(e->flags & EXER_NS_XML, EXER_NS_XML);
    EXPECT_EQ(ids(), std::vector<std::string>{"C1090W"});
    EXPECT_NE(output().find("The recommended prefix 'x' for the XML namespace has been replaced by 'xml'."),
              std::string::npos)
        << output();
    // Given as "xml", or without a prefix: no warning, the same entry.
    EXPECT_EQ(exer_namespace_entry_for("xml", "xml", EXER_XML_NAMESPACE_URI, 0, 13), e);
    EXPECT_EQ(exer_namespace_entry_for(nullptr, nullptr, EXER_XML_NAMESPACE_URI, 0, 14), e);
    EXPECT_EQ(ids().size(), 1u);
}

TEST_F(XmlNames, EntriesAreSharedByUriAndUpdatedByTheirFlags) {
    exer_namespace_entry* absent = exer_namespace_entry_for(nullptr, nullptr, nullptr, 0, 1);
    EXPECT_EQ(exer_namespace_entry_for("p", "p", nullptr, 0, 1), absent); // two absent URIs are the same
    exer_namespace_entry* provisional =
        exer_namespace_entry_for(nullptr, nullptr, "urn:a", EXER_NS_PROVISIONAL | EXER_NS_FIXED, 1);
    EXPECT_EQ(provisional->prefix, nullptr);
    std::string prefix = "pa";
    exer_namespace_entry* fixed = exer_namespace_entry_for(prefix.c_str(), prefix.c_str(), "urn:a", 0, 1);
    EXPECT_EQ(fixed, provisional);
    EXPECT_STREQ(fixed->prefix, "pa");
    EXPECT_EQ(fixed->prefix, exer_intern("pa"));
    EXPECT_EQ(fixed->flags, 0);
    // An entry flagged fixed takes only the new flags.
    exer_namespace_entry* b = exer_namespace_entry_for("pb", "pb", "urn:b", EXER_NS_FIXED, 1);
    EXPECT_EQ(exer_namespace_entry_for("other", "other", "urn:b", EXER_NS_FIXED | 1, 1), b);
    EXPECT_STREQ(b->prefix, "pb");
    EXPECT_EQ(b->flags, EXER_NS_FIXED | 1);
    EXPECT_TRUE(ids().empty());
}

TEST_F(XmlNames, UniquePrefixesSkipPrefixesInUse) {
    EXPECT_STREQ(exer_unique_prefix("asn1", true), "asn1");
    exer_namespace_entry_for("asn1", "asn1", "urn:x", 0, 1);
    EXPECT_STREQ(exer_unique_prefix("asn1", true), "asn1a");
    exer_namespace_entry_for("asn1a2", "asn1a2", "urn:y", 0, 1); // begins with "asn1a"
    EXPECT_STREQ(exer_unique_prefix("asn1", true), "asn1b");
    EXPECT_STREQ(exer_unique_prefix("asn1", false), "asn1b");
    // From the empty base the letters count up, shortest first, and "xml" is never taken.
    EXPECT_STREQ(exer_unique_prefix("", true), "b"); // "a..." is in use
    EXPECT_STREQ(exer_unique_prefix("xm", true), "xm");
}

TEST_F(XmlNames, LetterCountersRunPastZAndSkipXml) {
    for (char c = 'a'; c <= 'z'; ++c) {
        std::string p(1, c);
        exer_namespace_entry_for(p.c_str(), p.c_str(), ("urn:" + p).c_str(), 0, 1);
    }
    EXPECT_STREQ(exer_unique_prefix("", true), "aa");
    // "xm" + "l" would be "xml": with "xma" ... "xmk" in use the next is "xmm".
    exer_namespace_entry_for("xm", "xm", "urn:xm", 0, 1);
    for (char c = 'a'; c <= 'k'; ++c) {
        std::string p = std::string("xm") + c;
        exer_namespace_entry_for(p.c_str(), p.c_str(), ("urn:" + p).c_str(), 0, 1);
    }
    EXPECT_STREQ(exer_unique_prefix("xm", false), "xmm");
}

TEST_F(XmlNames, HashIsTheRunTimeCodersHash) {
    // h = seed + length, then h = h * 2 xor byte for every byte, 32-bit unsigned.
    EXPECT_EQ(exer_name_hash("ab", 0), 168u);
    EXPECT_EQ(exer_name_hash("abcdef", 1), 2532u);
    EXPECT_EQ(exer_name_hash("abcdefghijk", 3), 94379u);
    EXPECT_EQ(exer_name_hash("", 5), 5u);
    // Bytes above 127 count unsigned.
    EXPECT_EQ(exer_name_hash("\xFF", 0), (1u * 2) ^ 0xFFu);
}

TEST_F(XmlNames, SeedLimitFollowsTheSlotCount) {
    struct {
        uint32_t slots;
        uint32_t limit;
    } cases[] = {{11, 16384 / 11}, {15, 16384 / 15}, {33, 16384 / 132}, {257, 2}, {497, 2}, {511, 2}, {513, 2},
                 {1001, 2}};
    for (const auto& c : cases) EXPECT_EQ(exer_seed_limit(c.slots), c.limit) << c.slots;
}

// The names n0, n1 ... with their positions as values.
std::vector<exer_name_item> numbered_names(uint32_t count, std::vector<std::string>& texts) {
    texts.clear();
    for (uint32_t i = 0; i < count; ++i) texts.push_back("name" + std::to_string(i));
    std::vector<exer_name_item> items;
    for (uint32_t i = 0; i < count; ++i) items.push_back({exer_intern(texts[i].c_str()), static_cast<uint16_t>(i)});
    return items;
}

// Looks a name up in a hashed table as the run-time coder does: from the home slot along
// the chain; -1 when not found.
int lookup_hashed(const exer_hash_table* t, const char* name) {
    uint16_t at = static_cast<uint16_t>(exer_name_hash(name, t->seed) % t->slot_count);
    for (int steps = 0; at != EXER_HASH_CHAIN_END && steps <= t->slot_count; ++steps) {
        if (t->slots[at].name && std::strcmp(t->slots[at].name, name) == 0) return t->slots[at].value;
        at = t->slots[at].next;
    }
    return -1;
}

TEST_F(XmlNames, LookupFormsByNameCount) {
    std::vector<std::string> texts;
    auto one = numbered_names(1, texts);
    exer_name_lookup* single = exer_name_lookup_build(nullptr, one.data(), 1, true);
    ASSERT_EQ(single->form, EXER_LOOKUP_SINGLE);
    EXPECT_STREQ(static_cast<exer_lookup_entry*>(single->table)->name, "name0");

    auto nine = numbered_names(9, texts);
    exer_name_lookup* linear = exer_name_lookup_build(nullptr, nine.data(), 9, true);
    ASSERT_EQ(linear->form, EXER_LOOKUP_LINEAR);
    auto* list = static_cast<exer_lookup_list*>(linear->table);
    ASSERT_EQ(list->count, 9u);
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_STREQ(list->entries[i].name, texts[i].c_str());
        EXPECT_EQ(list->entries[i].value, i);
    }

    auto ten = numbered_names(10, texts);
    exer_name_lookup* hashed = exer_name_lookup_build(nullptr, ten.data(), 10, true);
    ASSERT_EQ(hashed->form, EXER_LOOKUP_HASHED);
    auto* table = static_cast<exer_hash_table*>(hashed->table);
    EXPECT_EQ(table->slot_count, 11);
    for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(lookup_hashed(table, texts[i].c_str()), static_cast<int>(i));
    EXPECT_EQ(lookup_hashed(table, "absent"), -1);

    // Without hashing ten names stay linear.
    exer_name_lookup* no_hash = exer_name_lookup_build(nullptr, ten.data(), 10, false);
    EXPECT_EQ(no_hash->form, EXER_LOOKUP_LINEAR);
}

TEST_F(XmlNames, HashedTablesChainCollisionsAndKeepTheFirstBestSeed) {
    std::vector<std::string> texts;
    for (uint32_t count : {11u, 40u, 300u}) {
        auto names = numbered_names(count, texts);
        exer_name_lookup* r = exer_name_lookup_build(nullptr, names.data(), count, true);
        ASSERT_EQ(r->form, EXER_LOOKUP_HASHED);
        auto* t = static_cast<exer_hash_table*>(r->table);
        EXPECT_EQ(t->slot_count, count % 2 ? count : count + 1);
        for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(lookup_hashed(t, texts[i].c_str()), static_cast<int>(i));
        // No earlier seed has fewer collisions than the chosen one.
        auto collisions = [&](uint32_t seed) {
            std::vector<bool> taken(t->slot_count);
            uint32_t n = 0;
            for (auto& item : names) {
                uint32_t home = exer_name_hash(item.name, seed) % t->slot_count;
                if (taken[home]) ++n;
                taken[home] = true;
            }
            return n;
        };
        uint32_t chosen = collisions(t->seed);
        for (uint32_t s = 0; s < t->seed; ++s) EXPECT_GT(collisions(s), chosen) << count << " seed " << s;
        EXPECT_LT(t->seed, exer_seed_limit(t->slot_count));
    }
}

TEST_F(XmlNames, EqualLookupsAreStoredOnce) {
    std::vector<std::string> texts;
    auto ten = numbered_names(10, texts);
    exer_name_lookup* a = exer_name_lookup_build(nullptr, ten.data(), 10, true);
    int32_t slots_before = pool_live_count(exer_pools.hash_slots);
    exer_name_lookup* b = exer_name_lookup_build(nullptr, ten.data(), 10, true);
    EXPECT_EQ(a, b);
    EXPECT_EQ(pool_live_count(exer_pools.hash_slots), slots_before);
}

TEST_F(XmlNames, RangeFormsOfNamedValues) {
    struct {
        std::vector<int64_t> numbers;
        uint32_t kind;
        uint32_t form;
    } cases[] = {
        {{0, 1, 2}, EXER_NUMBERS_PLAIN, 0},
        {{0, 5}, EXER_NUMBERS_PLAIN, 1},
        {{2, 0, 1}, EXER_NUMBERS_PLAIN, 0}, // sorted first
        {{-1, 0}, EXER_NUMBERS_PLAIN, 1},
        {{INT32_MIN, INT32_MAX}, EXER_NUMBERS_PLAIN, 1},
        {{0, int64_t{INT32_MAX} + 1}, EXER_NUMBERS_PLAIN, 2},
        {{0, int64_t{UINT32_MAX}}, EXER_NUMBERS_ENUMERATED, 1},
        {{int64_t{INT32_MIN} - 1, 0}, EXER_NUMBERS_ENUMERATED, 2},
        {{0, 5}, EXER_NUMBERS_WIDE_INTEGER, 2},
        {{0, 1}, EXER_NUMBERS_WIDE_INTEGER, 0},
    };
    for (const auto& c : cases) {
        std::vector<exer_named_input> values;
        std::vector<std::string> names;
        for (size_t i = 0; i < c.numbers.size(); ++i) names.push_back("v" + std::to_string(c.numbers[i]));
        for (size_t i = 0; i < c.numbers.size(); ++i) values.push_back({names[i].c_str(), num_from_int64(c.numbers[i])});
        std::vector<exer_name_item> items(values.size());
        exer_named_value_table t =
            exer_named_value_table_build(values.data(), static_cast<uint32_t>(values.size()), c.kind, items.data());
        EXPECT_EQ(t.range_form, c.form) << names[0] << " " << names.back();
        ASSERT_EQ(t.count, values.size());
        for (uint32_t i = 1; i < t.count; ++i) EXPECT_LT(num_compare(t.values[i - 1].number, t.values[i].number), 0);
        for (uint32_t i = 0; i < t.count; ++i) {
            EXPECT_STREQ(items[i].name, t.values[i].name);
            EXPECT_EQ(items[i].value, i);
        }
    }
}

TEST_F(XmlNames, BooleanNamesAreFalseAndTrue) {
    const exer_named_input* b = exer_boolean_names();
    EXPECT_STREQ(b[0].name, "false");
    EXPECT_TRUE(num_equal(b[0].number, &num_zero));
    EXPECT_STREQ(b[1].name, "true");
    EXPECT_TRUE(num_equal(b[1].number, &num_one));
}

TEST_F(XmlNames, PoolWalksNumberAndVisitEveryStoredRecordOnce) {
    std::vector<std::string> texts;
    auto three = numbered_names(3, texts);
    exer_name_lookup_build(nullptr, three.data(), 3, false);
    exer_name_lookup_build(nullptr, three.data(), 3, false); // merged with the first
    exer_name_lookup_build(nullptr, three.data(), 1, false); // a single entry equal to the first one
    static std::vector<std::pair<xer_pool*, int32_t>> visits;
    static int begins;
    visits.clear();
    begins = 0;
    exer_walk_pools(
        EXER_POOLS_NAME_LOOKUPS, [](xer_pool*) { ++begins; },
        [](xer_pool* pool, void* r) { visits.emplace_back(pool, *static_cast<int32_t*>(r)); }, nullptr);
    // Entries: 3 (the single entry merged into the run); lists: 1; lookup records: 2.
    std::vector<std::pair<xer_pool*, int32_t>> expected = {
        {exer_pools.lookup_entries, 0}, {exer_pools.lookup_entries, 1}, {exer_pools.lookup_entries, 2},
        {exer_pools.lookup_lists, 0},   {exer_pools.lookups, 0},        {exer_pools.lookups, 1}};
    EXPECT_EQ(visits, expected);
    EXPECT_EQ(begins, 3); // the two empty hash pools are not begun
    // A skipped pool is left out.
    visits.clear();
    exer_lookup_skip[0] = true;
    exer_walk_pools(EXER_POOLS_NAME_LOOKUPS, nullptr,
                    [](xer_pool* pool, void* r) { visits.emplace_back(pool, *static_cast<int32_t*>(r)); }, nullptr);
    EXPECT_EQ(visits.size(), 3u);
    exer_reset();
    EXPECT_FALSE(exer_lookup_skip[0]);
}

TEST_F(XmlNames, EmptyLookupIsAnInternalError) {
    EXPECT_EXER_INTERNAL_ERROR(exer_name_lookup_build(nullptr, nullptr, 0, true));
}

} // namespace
