// The name registry on hand-made registrations: the hash, the conflict relation of the
// name kinds, qualification with scope names, numbering oldest first, shortening,
// reserved words, built-in field names and the C identifier helpers.
#include <gtest/gtest.h>
#include <pthread.h>

#include <deque>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "compiler/ast/tests/types_fixture.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/naming/name_registry.h"
#include "compiler/naming/name_registry_state.h"
#include "compiler/naming/naming_state.h"

namespace {

// Runs the work on a thread of its own with a stack of 256 KiB, far below the usual
// 8 MiB, so that work whose depth of calls grows with its input overflows it in every
// build; returns whether the thread ran.
bool on_small_stack(void (*work)()) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    bool ran = pthread_attr_setstacksize(&attributes, size_t(256) << 10) == 0;
    struct job {
        void (*work)();
    } the_job{work};
    pthread_t thread;
    auto start = [](void* argument) -> void* {
        static_cast<job*>(argument)->work();
        return nullptr;
    };
    ran = ran && pthread_create(&thread, &attributes, start, &the_job) == 0;
    ran = ran && pthread_join(thread, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    return ran;
}

class NameRegistryTest : public TypesTest {
protected:
    void SetUp() override {
        TypesTest::SetUp();
        string_arena_init(); // the arena's chunks went with the heap of the previous test
        naming_file_reset();
        naming_reset();
    }
    void TearDown() override {
        free_registry();
        naming_file_reset();
        TypesTest::TearDown();
    }

    // A slot that outlives the test's registrations (the registry writes through it).
    const char** slot() {
        slots_.push_back(nullptr);
        return &slots_.back();
    }
    // Registers a named item in a scope of its own pushed on the current stack (none:
    // no scope); returns the slot.
    const char** named(const char* text, int32_t kind, naming_scope* scope, gen_type* owner = nullptr,
                       int32_t index = -1) {
        const char** s = slot();
        name_node* node = register_name_slot(text, s, kind, scope, true, true);
        name_set_owner(node, owner, index);
        return s;
    }
    static void resolve() {
        qualify_all_names();
        number_all_conflicts();
    }
    std::deque<const char*> slots_;
};

TEST_F(NameRegistryTest, HashFollowsTheShiftAndXorRuleWithSignedBytes) {
    // Worked by hand: h = (b ^ (h >> 22) ^ (h << 3)) & 0x1FFFFFF.
    EXPECT_EQ(name_hash(""), 0u);
    EXPECT_EQ(name_hash("A"), 0x41u);
    EXPECT_EQ(name_hash("AB"), (0x42u ^ (0x41u << 3)) & 0x1FFFFFFu);
    // A byte above 127 is widened with its sign: 0xFF is -1, all bits set, masked.
    EXPECT_EQ(name_hash("\xff"), 0x1FFFFFFu);
    uint32_t h = 0;
    for (char c : std::string("LongerName_With_Parts")) h = (uint32_t(c) ^ (h >> 22) ^ (h << 3)) & 0x1FFFFFFu;
    EXPECT_EQ(name_hash("LongerName_With_Parts"), h);
}

// The hash of a qualified text is joined from the hashes of the qualifier and of the
// old text; the join must give the hash of the whole text for tails of every length
// around the 25-bit turn (24, 25, 26 bytes and more), signed bytes and empty parts.
TEST_F(NameRegistryTest, JoinedHashIsTheHashOfTheWholeText) {
    const std::vector<std::string> heads = {"", "_", "t304_", "DL_DCCH_Message_c4_message_", "\xe9x_"};
    std::vector<std::string> tails = {"", "a", "ms200", "\xff\x80z"};
    for (size_t n : {24u, 25u, 26u, 49u, 50u, 51u, 140u})
        tails.push_back(std::string(n, 'q') + "_end");
    for (const std::string& head : heads)
        for (const std::string& tail : tails)
            EXPECT_EQ(name_hash_joined(name_hash(head.c_str()), name_hash(tail.c_str()), tail.size()),
                      name_hash((head + tail).c_str()))
                << "head \"" << head << "\" tail of " << tail.size() << " bytes";
}

TEST_F(NameRegistryTest, RegistrationMakesACIdentifierAndWritesTheSlotAtOnce) {
    const char** s = named("my-type.x", NAME_TYPE, nullptr);
    EXPECT_STREQ(*s, "my_type_x");
    name_node* node = find_registered_name(s);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->bucket, int32_t(name_hash("my_type_x") % NAME_BUCKETS));
    EXPECT_EQ(node->flags & (NAME_PENDING | NAME_ACTIVE), NAME_PENDING | NAME_ACTIVE);
    // A reservation keeps no slot.
    const char** r = slot();
    name_node* reserved = register_name_slot("word", r, NAME_TYPE, nullptr, false, true);
    EXPECT_EQ(reserved->slot, nullptr);
    EXPECT_EQ(*r, nullptr);
}

TEST_F(NameRegistryTest, TypesOfTwoModulesAreQualifiedWithTheirModuleNames) {
    naming_scope* a = naming_scope_push("A");
    const char** foo_a = named("Foo", NAME_TYPE, a);
    add_derived_name("_PDU", NAME_RESERVED, a, find_registered_name(foo_a));
    naming_list_advance();
    naming_scope* b = naming_scope_push("B");
    const char** foo_b = named("Foo", NAME_TYPE, b);
    naming_list_advance();
    resolve();
    EXPECT_STREQ(*foo_a, "A_Foo");
    EXPECT_STREQ(*foo_b, "B_Foo");
    // The derived name followed its base.
    name_node* base = find_registered_name(foo_a);
    ASSERT_NE(base, nullptr);
    EXPECT_STREQ(base->family_next->text, "A_Foo_PDU");
}

// Many structures that each hold a component "comp" of a nested type "Inner": the 301
// "Inner" clash and take "comp_" in front; the "comp_Inner" clash again and all but the
// newest, which no longer meets an older one, take their structure's name. The qualified
// texts (some 17 KiB of them, and one of over 5,000 characters) must come out whole and
// apart, each node in the bucket of its text's hash.
TEST_F(NameRegistryTest, NamesQualifiedTwiceOverManyStructuresKeepTheirOwnTexts) {
    const int structures = 300;
    std::vector<std::string> type_names = {std::string(5000, 'L') + "_long"};
    for (int i = 0; i < structures; ++i)
        type_names.push_back("Structure_with_a_long_name_" + std::to_string(i));
    std::vector<const char**> inner;
    for (const std::string& type_name : type_names) {
        naming_scope_push(type_name.c_str());
        naming_scope* comp = naming_scope_push("comp");
        inner.push_back(named("Inner", NAME_TYPE, comp));
        naming_list_advance();
        naming_list_advance();
    }
    resolve();
    for (size_t i = 0; i < type_names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(*inner[i]), i + 1 < type_names.size() ? type_names[i] + "_comp_Inner" : "comp_Inner");
        name_node* node = find_registered_name(inner[i]);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text, *inner[i]);
        EXPECT_EQ(node->bucket, int32_t(name_hash(node->text) % NAME_BUCKETS));
    }
}

// Three structures that each nest a type "Leaf" three scopes deep (a, b, c): the first two
// are qualified scope by scope up to their structure's name (the texts of one line are
// written in front of each other in one block, until a qualifier no longer fits the room
// left); the third, qualified last, meets only names no longer in use and keeps "c_Leaf".
// Every text of every line, old ones included, must still read as it was made, in the
// bucket of its hash.
TEST_F(NameRegistryTest, EveryTextOfALineOfQualificationsKeepsItsCharacters) {
    const std::vector<std::string> structures = {"S0", std::string(5000, 'L') + "_long", "S2"};
    std::vector<const char**> leaves;
    for (const std::string& structure : structures) {
        naming_scope_push(structure.c_str());
        naming_scope_push("a");
        naming_scope_push("b");
        leaves.push_back(named("Leaf", NAME_TYPE, naming_scope_push("c")));
        for (int i = 0; i < 4; ++i)
            naming_list_advance();
    }
    resolve();
    EXPECT_STREQ(*leaves[0], "S0_a_b_c_Leaf");
    EXPECT_EQ(std::string(*leaves[1]), structures[1] + "_a_b_c_Leaf");
    EXPECT_STREQ(*leaves[2], "c_Leaf");
    std::multiset<std::string> texts;
    for (int32_t b = 0; b < NAME_BUCKETS; ++b)
        for (name_node* node = registry_bucket(b); node != nullptr; node = node->bucket_next) {
            if (node->kind != NAME_TYPE) continue;
            texts.insert(node->text);
            EXPECT_EQ(node->bucket, int32_t(name_hash(node->text) % NAME_BUCKETS)) << node->text;
        }
    std::multiset<std::string> made = {
        "Leaf",     "Leaf",     "Leaf",       "c_Leaf",     "c_Leaf",        "c_Leaf",
        "b_c_Leaf", "b_c_Leaf", "a_b_c_Leaf", "a_b_c_Leaf", "S0_a_b_c_Leaf", structures[1] + "_a_b_c_Leaf"};
    EXPECT_EQ(texts, made);
}

// Enumerator names "v" in three structures, inside scopes "aa", "by" and "aa": "aa" and
// "by" have the same hash, so "aa_v" and "by_v" hold the same number of characters with
// the same hash and lie in one bucket, yet they are two texts. The two "aa_v" clash and go
// on up to their structures' names; "by_v" meets no other text of its own and stays.
TEST_F(NameRegistryTest, QualifiedTextsOfOneHashAndLengthStayApart) {
    ASSERT_EQ(name_hash("aa"), name_hash("by"));
    ASSERT_EQ(name_hash("aa_v"), name_hash("by_v"));
    std::vector<const char**> values;
    for (const char* scopes : {"S1 aa", "S2 by", "S3 aa"}) {
        std::string outer(scopes, 2);
        naming_scope_push(outer.c_str());
        values.push_back(named("v", NAME_GLOBAL, naming_scope_push(scopes + 3)));
        naming_list_advance();
        naming_list_advance();
    }
    resolve();
    EXPECT_STREQ(*values[0], "S1_aa_v");
    EXPECT_STREQ(*values[1], "by_v");
    EXPECT_STREQ(*values[2], "S3_aa_v");
    for (const char** value : values) {
        name_node* node = find_registered_name(value);
        ASSERT_NE(node, nullptr) << *value;
        ASSERT_NE(node->chain, nullptr);
        EXPECT_STREQ(node->chain->text, node->text);
    }
}

// What qualification can still put in front of a text is kept with each scope: every
// non-empty name of the scope and the scopes around it with its '_', an empty name
// nothing, and never more than QUALIFICATION_ROOM_LIMIT.
TEST_F(NameRegistryTest, AScopeKeepsTheRoomThatItsQualificationsCanTake) {
    naming_scope* outer = naming_scope_push("Outer");
    naming_scope* empty = naming_scope_push("");
    naming_scope* mid = naming_scope_push("Mid-1");
    const std::string big(QUALIFICATION_ROOM_LIMIT - 13, 'L');
    naming_scope* full = naming_scope_push(big.c_str()); // exactly the limit with the names around it
    naming_scope* beyond = naming_scope_push("z");
    EXPECT_EQ(outer->qualification_room, 6u);
    EXPECT_EQ(empty->qualification_room, 6u);
    EXPECT_EQ(mid->qualification_room, 12u);
    EXPECT_EQ(full->qualification_room, QUALIFICATION_ROOM_LIMIT);
    EXPECT_EQ(beyond->qualification_room, QUALIFICATION_ROOM_LIMIT);
    for (int i = 0; i < 5; ++i)
        naming_list_advance();
    EXPECT_EQ(naming_scope_push("Other")->qualification_room, 6u);
}

// A registry far larger than the usual one: 12,000 structures that each nest a "Leaf"
// three scopes deep. The bucket of "Leaf" is walked from its newest node, whose clash
// qualifies the older ones first, one after the other, so each scope's texts clash while
// all are in use and every line of qualifications goes up to its structure's name: 60,000
// nodes, which take the registry past its first few MiB of records into its big blocks.
// The qualifications run on a thread with a small stack: the line of 12,000 clashing nodes
// that wait for each other lies in the heap. Every node, old ones included, keeps its text,
// its slot's text and the bucket of its hash across the blocks, and lies on a cache-line
// boundary whatever records (chains, scopes) were cut between the nodes.
TEST_F(NameRegistryTest, ARegistryOfManyMebibytesKeepsEveryNodeWhole) {
    const int structures = 12000;
    std::vector<const char**> leaves;
    for (int i = 0; i < structures; ++i) {
        naming_scope_push(("Structure" + std::to_string(i)).c_str());
        naming_scope_push("a");
        naming_scope_push("b");
        leaves.push_back(named("Leaf", NAME_TYPE, naming_scope_push("c")));
        for (int k = 0; k < 4; ++k)
            naming_list_advance();
    }
    ASSERT_TRUE(on_small_stack(resolve));
    ASSERT_GT(registry.arena.bytes, size_t(8) << 20); // the big blocks were reached
    for (int i = 0; i < structures; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(std::string(*leaves[size_t(i)]),
                  "Structure" + std::to_string(i) + "_a_b_c_Leaf");
        name_node* node = find_registered_name(leaves[size_t(i)]);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text, *leaves[size_t(i)]);
    }
    const std::regex forms("(|c_|b_c_|a_b_c_|Structure[0-9]+_a_b_c_)Leaf");
    size_t nodes = 0, full = 0;
    for (int32_t b = 0; b < NAME_BUCKETS; ++b)
        for (name_node* node = registry_bucket(b); node != nullptr; node = node->bucket_next) {
            ++nodes;
            ASSERT_EQ(reinterpret_cast<uintptr_t>(node) % 64, 0u) << node->text;
            ASSERT_EQ(node->bucket, int32_t(name_hash(node->text) % NAME_BUCKETS)) << node->text;
            std::string text = node->text;
            ASSERT_EQ(text.size(), node->text_length);
            ASSERT_TRUE(std::regex_match(text, forms)) << text;
            if (text.rfind("Structure", 0) == 0) ++full;
        }
    EXPECT_EQ(full, size_t(structures));
    EXPECT_EQ(nodes, size_t(5 * structures)); // the leaf, c_, b_c_, a_b_c_ and the full text
}

// A node's registration scope is the scope open when it was registered, found again by
// the scope's serial; it stays with the node through qualification, which advances only
// the qualifier; a node registered without a scope has none.
TEST_F(NameRegistryTest, TheRegistrationScopeStaysThroughQualification) {
    naming_scope* outer = naming_scope_push("Outer");
    naming_scope* inner = naming_scope_push("inner");
    const char** first = named("Same", NAME_TYPE, inner);
    naming_list_advance();
    const char** second = named("Same", NAME_TYPE, outer);
    naming_list_advance();
    const char** plain = named("Plain", NAME_TYPE, nullptr);
    EXPECT_EQ(node_scope(find_registered_name(first)), inner);
    EXPECT_EQ(node_scope(find_registered_name(second)), outer);
    EXPECT_EQ(node_scope(find_registered_name(plain)), nullptr);
    resolve();
    EXPECT_STREQ(*first, "inner_Same");
    name_node* qualified = find_registered_name(first);
    ASSERT_NE(qualified, nullptr);
    EXPECT_EQ(node_scope(qualified), inner);
    EXPECT_EQ(qualified->qualifier, outer);
    // A new phase numbers its scopes from 1 again: the old serials find the new scopes.
    naming_reset();
    naming_scope* again = naming_scope_push("Again");
    EXPECT_EQ(node_scope(find_registered_name(named("Later", NAME_TYPE, again))), again);
}

TEST_F(NameRegistryTest, UnqualifiableClashesAreNumberedOldestFirst) {
    naming_scope* empty = naming_scope_push("");
    const char** first = named("Foo", NAME_TYPE, empty);
    const char** second = named("Foo", NAME_TYPE, nullptr);
    const char** third = named("Foo", NAME_TYPE, nullptr);
    naming_list_advance();
    resolve();
    EXPECT_STREQ(*first, "Foo_1");
    EXPECT_STREQ(*second, "Foo_2");
    EXPECT_STREQ(*third, "Foo_3");
}

// Unqualifiable clashes in their thousands: numbering passes to the older clashing names
// first, one after the other, and does so on a thread with a small stack.
TEST_F(NameRegistryTest, ThousandsOfUnqualifiableClashesAreNumberedOldestFirst) {
    const int names = 3000;
    std::vector<const char**> foo;
    for (int i = 0; i < names; ++i)
        foo.push_back(named("Foo", NAME_TYPE, nullptr));
    naming_list_advance();
    ASSERT_TRUE(on_small_stack(resolve));
    for (int i = 0; i < names; ++i)
        ASSERT_EQ(std::string(*foo[size_t(i)]), "Foo_" + std::to_string(i + 1));
}

// Two modules of one name, each with types Foo and Bar: qualification leaves the first
// texts out of use and still clashing "M_Foo" and "M_Bar" pairs, which numbering passes
// to oldest first, the counter starting again at each clash.
TEST_F(NameRegistryTest, ClashesLeftAfterQualificationAreNumberedEachFromOne) {
    std::vector<const char**> foo, bar;
    for (int i = 0; i < 2; ++i) {
        naming_scope* m = naming_scope_push("M");
        foo.push_back(named("Foo", NAME_TYPE, m));
        bar.push_back(named("Bar", NAME_TYPE, m));
        naming_list_advance();
    }
    resolve();
    EXPECT_STREQ(*foo[0], "M_Foo_1");
    EXPECT_STREQ(*foo[1], "M_Foo_2");
    EXPECT_STREQ(*bar[0], "M_Bar_1");
    EXPECT_STREQ(*bar[1], "M_Bar_2");
}

TEST_F(NameRegistryTest, ABaseEndingInAnUnderscoreTakesTheDigitsDirectly) {
    const char** first = named("Foo_", NAME_TYPE, nullptr);
    const char** second = named("Foo_", NAME_TYPE, nullptr);
    resolve();
    EXPECT_STREQ(*first, "Foo_1");
    EXPECT_STREQ(*second, "Foo_2");
}

TEST_F(NameRegistryTest, ANumberedNameThatMeetsAnExistingNumberedNameIsNumberedAgain) {
    const char** existing = named("Foo_1", NAME_TYPE, nullptr);
    const char** first = named("Foo", NAME_TYPE, nullptr);
    const char** second = named("Foo", NAME_TYPE, nullptr);
    resolve();
    std::vector<std::string> texts = {*existing, *first, *second};
    for (const std::string& text : texts)
        EXPECT_EQ(text.rfind("Foo_", 0), 0u) << text;
    EXPECT_NE(texts[1], texts[0]);
    EXPECT_NE(texts[2], texts[0]);
    EXPECT_NE(texts[1], texts[2]);
}

struct conflict_row {
    const char* what;
    int32_t kind_a;
    int32_t kind_b;
    bool same_owner;
    bool same_index;
    bool conflict;
};

TEST_F(NameRegistryTest, ConflictRelationFollowsTheNameKinds) {
    const conflict_row rows[] = {
        {"fields of two structures", NAME_FIELD, NAME_FIELD, false, false, false},
        {"two fields of one structure", NAME_FIELD, NAME_FIELD, true, false, true},
        {"one field registered twice", NAME_FIELD, NAME_FIELD, true, true, false},
        {"field and named number", NAME_FIELD, NAME_CONSTANT, false, false, true},
        {"field and keyword", NAME_FIELD, NAME_RESERVED, false, false, true},
        {"field and type", NAME_FIELD, NAME_TYPE, false, false, false},
        {"field and enumerator", NAME_FIELD, NAME_GLOBAL, false, false, false},
        {"two types", NAME_TYPE, NAME_TYPE, false, false, true},
        {"enumerator and value", NAME_GLOBAL, NAME_VALUE, false, false, true},
        {"member and enumerator", NAME_MEMBER, NAME_GLOBAL, false, false, false},
        {"type and constant", NAME_TYPE, NAME_CONSTANT, false, false, true},
    };
    gen_type* owner = gen_type_new(type_info_new(0, 0));
    gen_type* other = gen_type_new(type_info_new(0, 0));
    for (const conflict_row& row : rows) {
        SCOPED_TRACE(row.what);
        name_node* a = name_node_new("same", slot(), row.kind_a, nullptr, false);
        name_node* b = name_node_new("same", slot(), row.kind_b, nullptr, false);
        a->owner = owner;
        b->owner = row.same_owner ? owner : other;
        a->index = 1;
        b->index = row.same_index ? 1 : 2;
        EXPECT_EQ(names_conflict(a, b), row.conflict);
        EXPECT_EQ(names_conflict(b, a), row.conflict);
        b->text = dupstr("different");
        EXPECT_FALSE(names_conflict(a, b));
    }
}

// A new name meets an older one of the same text that is no longer in use (qualified or
// numbered away) only where the kind rules say so: enumerators and named constants meet
// such names, the other kinds do not; the -compat words widen or narrow that.
name_node* resolved_node = nullptr;
void record_resolved(name_node* node) {
    resolved_node = node;
}

TEST_F(NameRegistryTest, OlderNamesNoLongerInUseAreComparedByTheKindRules) {
    const struct {
        const char* what;
        int32_t kind;
        int compat; // -1: none
        bool conflict;
    } rows[] = {
        {"two types", NAME_TYPE, -1, false},
        {"two values", NAME_VALUE, -1, false},
        {"two enumerators", NAME_GLOBAL, -1, true},
        {"two named numbers", NAME_CONSTANT, -1, true},
        {"two types, badnameconflicts", NAME_TYPE, compat::badnameconflicts, true},
        {"two enumerators, badConflictingEnumeratedNames", NAME_GLOBAL, compat::badConflictingEnumeratedNames, false},
        {"two named numbers, badConflictingEnumeratedNames", NAME_CONSTANT, compat::badConflictingEnumeratedNames,
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        naming_reset();
        if (row.compat >= 0) set_compat(row.compat);
        name_node* older = register_name_slot("red", slot(), row.kind, nullptr, true, true);
        older->flags &= ~NAME_ACTIVE;
        name_node* newer = register_name_slot("red", slot(), row.kind, nullptr, true, true);
        resolved_node = nullptr;
        EXPECT_EQ(check_name_conflicts(newer, record_resolved), !row.conflict);
        EXPECT_EQ(resolved_node, row.conflict ? newer : nullptr);
        if (row.compat >= 0) options.compat_effective[row.compat / 32] &= ~(1u << (row.compat % 32));
    }
}

// The conflict check of a new node meets the older nodes of its text in both lists of its
// chain (the other class too) and, while the secondary table is current, in the main
// table; a node alone in its chain meets none there.
TEST_F(NameRegistryTest, ANewNameMeetsTheOlderNamesOfItsTextInEitherListOfItsChain) {
    const struct {
        const char* what;
        int32_t older_kind;   // -1: no older node of the text
        int32_t older_table;  // 0 main, 1 secondary
        int32_t newer_kind;
        int32_t newer_table;  // the current table while the new node is checked
        bool conflict;
    } rows[] = {
        {"alone in its chain", -1, 0, NAME_TYPE, 0, false},
        {"an older node of its own class", NAME_TYPE, 0, NAME_TYPE, 0, true},
        {"only an older field, new constant", NAME_FIELD, 0, NAME_CONSTANT, 0, true},
        {"only an older constant, new field", NAME_CONSTANT, 0, NAME_FIELD, 0, true},
        {"only an older field of another structure, new field", NAME_FIELD, 0, NAME_FIELD, 0, false},
        {"alone in the secondary chain, a constant in the main table", NAME_CONSTANT, 0, NAME_CONSTANT, 1, true},
        {"alone in the main chain, a constant in the secondary table", NAME_CONSTANT, 1, NAME_CONSTANT, 0, false},
    };
    gen_type* owner = gen_type_new(type_info_new(0, 0));
    gen_type* other = gen_type_new(type_info_new(0, 0));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        naming_reset();
        if (row.older_kind >= 0)
            register_name("red", slot(), row.older_kind, nullptr, true, true, row.older_table, other, 1);
        name_node* newer = register_name("red", slot(), row.newer_kind, nullptr, true, true, row.newer_table, owner, 1);
        registry_use_secondary(row.newer_table != 0);
        EXPECT_EQ(name_conflict_found(newer), row.conflict);
        registry_use_secondary(false);
    }
}

TEST_F(NameRegistryTest, TwoMembersClashOnlyInOneScopeAndTwoSlotlessNamesAlwaysClash) {
    naming_scope* s = naming_scope_push("S");
    name_node* a = name_node_new("m", slot(), NAME_MEMBER, s, false);
    name_node* b = name_node_new("m", slot(), NAME_MEMBER, s, false);
    EXPECT_TRUE(names_conflict(a, b));
    naming_scope* t = naming_scope_push("T");
    name_node* c = name_node_new("m", slot(), NAME_MEMBER, t, false);
    EXPECT_FALSE(names_conflict(a, c));
    // The same slot is the same thing: no clash.
    const char** shared = slot();
    name_node* d = name_node_new("X", shared, NAME_TYPE, nullptr, false);
    name_node* e = name_node_new("X", shared, NAME_TYPE, nullptr, false);
    EXPECT_FALSE(names_conflict(d, e));
    name_node* f = name_node_new("X", nullptr, NAME_TYPE, nullptr, false);
    name_node* g = name_node_new("X", nullptr, NAME_TYPE, nullptr, false);
    EXPECT_TRUE(names_conflict(f, g));
    // Two built-in constants never clash.
    name_node* h = name_node_new("k", nullptr, NAME_CONSTANT, nullptr, false);
    name_node* i = name_node_new("k", nullptr, NAME_CONSTANT, nullptr, false);
    h->flags |= NAME_BUILTIN;
    i->flags |= NAME_BUILTIN;
    EXPECT_FALSE(names_conflict(h, i));
    naming_list_advance();
    naming_list_advance();
}

TEST_F(NameRegistryTest, AFieldNamedLikeANamedNumberIsQualifiedWithItsTypeName) {
    gen_type* owner = gen_type_new(type_info_new(0, 0));
    naming_scope* module = naming_scope_push("M");
    const char** constant = named("red", NAME_CONSTANT, module);
    naming_scope* type = naming_scope_push("Car");
    const char** field = named("red", NAME_FIELD, type, owner, 0);
    naming_list_advance();
    naming_list_advance();
    resolve();
    // The constant gives way to the field and is qualified with its module's name.
    EXPECT_STREQ(*field, "red");
    EXPECT_STREQ(*constant, "M_red");
}

TEST_F(NameRegistryTest, KeywordsOfCPlusPlusAreReservedOnlyForCPlusPlusOutput) {
    struct row {
        bool cplusplus;
        const char* module;
        const char* expected;
    } rows[] = {{false, "M", "class"}, {true, "M", "M_class"}, {true, "", "class_1"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.expected);
        options.internal = r.cplusplus ? uint32_t(internal_flag::cplusplus_names) : 0u;
        register_reserved_words();
        naming_scope* m = naming_scope_push(r.module);
        const char** type = named("class", NAME_TYPE, m);
        naming_list_advance();
        resolve();
        EXPECT_STREQ(*type, r.expected);
    }
    options.internal = 0;
}

TEST_F(NameRegistryTest, RunTimeNamesAndUserWordsAreReserved) {
    reserved_word_cell second{"beta", nullptr};
    reserved_word_cell first{"alpha", &second}; // newest first: "beta" was given before "alpha"
    options.reserved_words = &first;
    register_reserved_words();
    options.reserved_words = nullptr;
    const char** a = named("alpha", NAME_TYPE, nullptr);
    const char** b = named("OpenType", NAME_TYPE, nullptr);
    const char** c = named("interface", NAME_TYPE, nullptr);
    resolve();
    EXPECT_STREQ(*a, "alpha_1");
    EXPECT_STREQ(*b, "OpenType_1");
    EXPECT_STREQ(*c, "interface_1");
    // The release words take "interface" off the list.
    set_compat(compat::v10_0reservedWords);
    register_reserved_words();
    const char** d = named("interface", NAME_TYPE, nullptr);
    resolve();
    EXPECT_STREQ(*d, "interface");
}

TEST_F(NameRegistryTest, ANamedBitCountMakesTheBuiltInFieldNameGiveWay) {
    register_reserved_words();
    gen_type* owner = gen_type_new(type_info_new(0, 0));
    const char** bit = named("count", NAME_CONSTANT, nullptr);
    const char** field = named("next", NAME_FIELD, nullptr, owner, 0);
    resolve();
    const char* count_name = "count";
    const char* next_name = "next";
    reserve_builtin_field_name(&count_name);
    reserve_builtin_field_name(&next_name);
    EXPECT_STREQ(count_name, "_count");
    EXPECT_STREQ(*bit, "count");
    // A structure's field called next changes nothing.
    EXPECT_STREQ(next_name, "next");
    EXPECT_STREQ(*field, "next");
}

TEST_F(NameRegistryTest, ThePrefixGoesBeforeNamedItemsAndStaysInFrontWhenQualified) {
    options.name_prefix = "p-";
    naming_reset();
    options.name_prefix = nullptr;
    EXPECT_STREQ(registry_prefix(), "p_");
    naming_scope* a = naming_scope_push("A");
    const char** foo_a = named("Foo", NAME_TYPE, a);
    naming_list_advance();
    naming_scope* b = naming_scope_push("B");
    const char** foo_b = named("Foo", NAME_TYPE, b);
    naming_list_advance();
    resolve();
    EXPECT_STREQ(*foo_a, "p_A_Foo");
    EXPECT_STREQ(*foo_b, "p_B_Foo");
}

TEST_F(NameRegistryTest, ShorteningDropsInnerVowelsWordByWordThenInnerLettersThenCuts) {
    set_flag(flag::shortenNames, true);
    struct row {
        const char* name;
        const char* expected;
    } rows[] = {
        // 40 characters: vowels go from the first word on until 31 fit.
        {"Representation_Parameters_Value_Holder", "Rprsnttn_Prmtrs_Value_Holder"},
        {"Bcdfghjklmnpqrstvwxyz_Bcdfghjklmnpqrst", "Bz_Bcdfghjklmnpqrst"},
        {"BCDFGHJKLMNPQRSTVWXYZBCDFGHJKLMNPQRSTVWXY", "BCDFGHJKLMNPQRSTVWXYZBCDFGHJKLM"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        naming_reset();
        const char** s = named(r.name, NAME_TYPE, nullptr);
        shorten_all_names();
        EXPECT_STREQ(*s, r.expected);
        EXPECT_LE(std::string(*s).size(), 31u);
    }
    set_flag(flag::shortenNames, false);
}

TEST_F(NameRegistryTest, SecondaryNamesAreResolvedAgainstTheMainTable) {
    naming_scope* m = naming_scope_push("M");
    const char** main_name = named("blue", NAME_CONSTANT, m);
    const char** s = slot();
    register_name("blue", s, NAME_CONSTANT, m, true, true, 1);
    naming_list_advance();
    qualify_all_names();
    number_all_conflicts();
    registry_use_secondary(true);
    qualify_all_names();
    number_all_conflicts();
    registry_use_secondary(false);
    EXPECT_STRNE(*main_name, *s);
}

TEST_F(NameRegistryTest, DirectiveNamesAreReservedOnlyWhileARegistryExists) {
    const char* nickname = "Nick";
    reserve_directive_name(&nickname, false);
    name_node* node = find_registered_name(&nickname);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, NAME_RESERVED);
    free_registry();
    const char* later = "Later";
    reserve_directive_name(&later, true); // no registry: nothing happens
    EXPECT_FALSE(registry_exists());
    naming_reset();
}

struct identifier_row {
    const char* text;
    bool upper;
    const char* expected;
};

TEST_F(NameRegistryTest, TextHelpersMakeCIdentifiers) {
    const identifier_row rows[] = {
        {"valid_Name1", false, "valid_Name1"}, {"my-name", false, "my_name"}, {"1st", false, "x1st"},
        {"1st", true, "X1st"},                 {"", true, "X"},               {"a\xc3\xa9z", false, "az"},
        {"\xc3\xa9", false, "x"},
    };
    for (const identifier_row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_STREQ(make_c_identifier(row.text, row.upper), row.expected);
    }
    const char* valid = "keep";
    EXPECT_EQ(make_c_identifier(valid, false), valid);
    std::string long_text(3000, '-');
    EXPECT_EQ(std::string(make_c_identifier(long_text.c_str(), false)).size(), 1024u);
    EXPECT_STREQ(c_identifier_dup("a.b-c"), "a_b_c");
    EXPECT_STREQ(underscores_to_hyphens("a_b_c"), "a-b-c");
    EXPECT_STREQ(concat4("a", "", "c", "d"), "acd");
    EXPECT_STREQ(join_with_underscore("Type", "field"), "Type_field");
}

} // namespace
