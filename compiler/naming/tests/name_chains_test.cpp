// The registry's same-text index against the plain bucket scan: after random
// registrations (every kind, fields of several owners, shared slots, owners set after
// insertion), lost active flags, marks and texts changed in place, every walk returns the
// nodes that the scan of the bucket finds relevant, in bucket order, each once.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "compiler/ast/tests/types_fixture.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/naming/name_registry.h"
#include "compiler/naming/name_registry_state.h"
#include "compiler/naming/naming_state.h"

namespace {

class NameChainsTest : public TypesTest {
protected:
    void SetUp() override {
        TypesTest::SetUp();
        string_arena_init();
        naming_file_reset();
        naming_reset();
        for (gen_type*& owner : owners_)
            owner = gen_type_new(type_info_new(0, 0));
    }
    void TearDown() override {
        free_registry();
        naming_file_reset();
        TypesTest::TearDown();
    }

    // The nodes of the bucket (of the table) that hold the node's text, in bucket order.
    static std::vector<name_node*> same_text_scan(name_node** table, int32_t bucket, const char* text) {
        std::vector<name_node*> nodes;
        for (name_node* x = table[bucket]; x != nullptr; x = x->bucket_next)
            if (std::strcmp(x->text, text) == 0) nodes.push_back(x);
        return nodes;
    }
    static std::vector<name_node*> collect(chain_walk& walk) {
        std::vector<name_node*> nodes;
        for (name_node* x = walk.next(); x != nullptr; x = walk.next())
            nodes.push_back(x);
        return nodes;
    }

    // Expects `walked` to be a subsequence of `scan` (order kept, nothing twice) that holds
    // every node of `scan` for which `needed` holds.
    template <typename Needed>
    static void expect_covers(const std::vector<name_node*>& walked, const std::vector<name_node*>& scan,
                              Needed needed, const std::string& what) {
        size_t at = 0;
        for (name_node* x : walked) {
            while (at < scan.size() && scan[at] != x)
                ++at;
            ASSERT_LT(at, scan.size()) << what << ": a node out of order, twice or not of the chain";
            ++at;
        }
        for (name_node* x : scan) {
            if (!needed(x)) continue;
            bool found = false;
            for (name_node* y : walked)
                found = found || y == x;
            EXPECT_TRUE(found) << what << ": missing a node of kind " << x->kind;
        }
    }

    gen_type* owners_[3] = {};
    std::deque<const char*> slots_;
};

TEST_F(NameChainsTest, WalksFindWhatTheBucketScanFinds) {
    static const char* const texts[] = {"red", "red_1", "blue"};
    std::mt19937 random(46);
    auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    for (int i = 0; i < 8; ++i)
        slots_.push_back(nullptr);
    std::vector<name_node*> nodes;
    for (int step = 0; step < 600; ++step) {
        int action = pick(10);
        if (action < 6 || nodes.empty()) {
            int32_t kind = pick(7);
            const char** slot = pick(3) == 0 ? nullptr : &slots_[size_t(pick(int(slots_.size())))];
            name_node* node = name_node_new(texts[pick(3)], slot, kind, nullptr, false);
            node->secondary = pick(6) == 0 ? 1 : 0;
            if (kind == NAME_FIELD && pick(2) == 0) node->owner = owners_[pick(3)];
            if (pick(8) == 0) node->flags |= NAME_BY_DIRECTIVE;
            registry_insert(node);
            if (kind == NAME_FIELD && node->owner == nullptr) name_set_owner(node, owners_[pick(3)], pick(2));
            nodes.push_back(node);
        } else if (action < 8) {
            nodes[size_t(pick(int(nodes.size())))]->flags &= ~NAME_ACTIVE;
        } else if (action == 8) {
            name_node* node = nodes[size_t(pick(int(nodes.size())))];
            if (std::strlen(node->text) < 6) rename_with_underscore(node); // the text changes in place
        } else {
            name_add_flags(nodes[size_t(pick(int(nodes.size())))], NAME_BY_DIRECTIVE);
        }
    }
    // The qualification pass reads a chain's directive flag only while the registry's is
    // set: the relinking of changed texts and owners must keep that so.
    for (name_node* node : nodes) {
        if (node->chain != nullptr && node->chain->directive_names) {
            ASSERT_TRUE(registry.directive_names) << node->text;
        }
    }
    for (bool marked : {false, true}) {
        registry.marked_fields = marked;
        for (name_node* origin : nodes) {
            name_node** table = origin->secondary != 0 ? registry.secondary : registry.main;
            std::vector<name_node*> scan = same_text_scan(table, origin->bucket, origin->text);
            std::vector<name_node*> older;
            bool seen = false;
            for (name_node* x : scan) {
                if (seen) older.push_back(x);
                seen = seen || x == origin;
            }
            ASSERT_TRUE(seen);
            bool every_field = origin->kind == NAME_CONSTANT || origin->kind == NAME_RESERVED;
            auto candidate = [&](const name_node* x) {
                if (x->kind != NAME_FIELD || every_field) return true;
                return origin->kind == NAME_FIELD && x->owner == origin->owner;
            };
            auto active = [](const name_node* x) { return (x->flags & NAME_ACTIVE) != 0; };
            for (bool directive : {false, true}) {
                auto concerned = [&](const name_node* x) {
                    if (!active(x)) return false;
                    if (candidate(x) || marked || directive) return true;
                    return origin->slot != nullptr && x->slot == origin->slot;
                };
                chain_walk qualify(origin, chain_walk::QUALIFY, false, directive);
                expect_covers(collect(qualify), older, concerned, "qualify");
            }
            chain_walk candidates(origin, chain_walk::CANDIDATES);
            expect_covers(collect(candidates), older, candidate, "candidates");
            chain_walk live_candidates(origin, chain_walk::LIVE_CANDIDATES);
            expect_covers(collect(live_candidates), older,
                          [&](const name_node* x) { return active(x) && candidate(x); }, "live candidates");
            std::vector<name_node*> from_origin = older;
            from_origin.insert(from_origin.begin(), origin);
            chain_walk live(origin, chain_walk::LIVE, true);
            expect_covers(collect(live), from_origin, active, "live from the origin");
            // A secondary node meets the main table's nodes of its bucket and text.
            if (origin->secondary != 0) {
                const name_chain* main_chain = chain_find(false, origin->bucket, origin->text);
                std::vector<name_node*> main_scan = same_text_scan(registry.main, origin->bucket, origin->text);
                std::vector<name_node*> walked;
                if (main_chain != nullptr) {
                    chain_walk other_table(main_chain, origin);
                    walked = collect(other_table);
                }
                expect_covers(walked, main_scan, candidate, "main table");
            }
        }
    }
}

// The owner lists of a chain against the fields of the bucket scan, as the chain's fields
// pass from one owner to several and back (an owner set after insertion relinks the
// chain): for every owner, the newest field of the chain and the owner links below it
// are the owner's fields in bucket order.
TEST_F(NameChainsTest, OwnerListsFollowTheFieldsAsAChainGainsOwners) {
    struct change {
        int node;  // the field (by insertion) whose owner changes
        int owner; // its new owner
    };
    struct chain_case {
        const char* text;
        std::vector<int> owners; // of the fields in insertion order; -1: a type name between them
        std::vector<change> changes;
    };
    const chain_case cases[] = {
        {"lone", {0, 0, -1, 0}, {}},
        {"second", {0, 1}, {}},
        {"mixed", {0, 0, 1, -1, 0, 1, 2, 2}, {}},
        {"gains", {1, 1, 1}, {{0, 2}}},
        {"returns", {1, 2, 1}, {{1, 1}}},
        {"late", {-1, 2, 2, 0}, {{2, 2}, {1, 0}, {0, 0}}},
    };
    for (const chain_case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<name_node*> fields;
        for (int owner : c.owners) {
            name_node* node =
                name_node_new(c.text, nullptr, owner < 0 ? NAME_TYPE : NAME_FIELD, nullptr, false);
            if (owner >= 0) node->owner = owners_[owner];
            registry_insert(node);
            if (owner >= 0) fields.push_back(node);
        }
        auto expect_lists = [&](const std::string& when) {
            SCOPED_TRACE(when);
            name_node* first = fields.front();
            const name_chain* chain = chain_find(false, first->bucket, c.text);
            ASSERT_EQ(chain, first->chain);
            std::vector<name_node*> scan = same_text_scan(registry.main, first->bucket, c.text);
            for (gen_type* owner : owners_) {
                std::vector<name_node*> expected;
                for (name_node* x : scan)
                    if (x->kind == NAME_FIELD && x->owner == owner) expected.push_back(x);
                std::vector<name_node*> listed;
                for (name_node* x = chain_owner_newest(chain, owner);
                     x != nullptr && listed.size() <= scan.size(); x = x->owner_next)
                    listed.push_back(x);
                EXPECT_EQ(listed, expected);
            }
        };
        expect_lists("as inserted");
        for (const change& ch : c.changes) {
            name_set_owner(fields[size_t(ch.node)], owners_[ch.owner], 0);
            expect_lists("field " + std::to_string(ch.node) + " to owner " + std::to_string(ch.owner));
        }
    }
}

// The pass over every bucket of a table against the plain walk of the bucket lists: the
// same nodes in the same order, while the visits take nodes out of use and insert new ones
// into buckets before, at and after the one walked, in either table (the secondary one
// holding few of the nodes is walked along the links, the main one from its sorted nodes).
// In the second round the visits also insert into the bucket walked and into the buckets
// just after it, within its group of buckets and past it, where the pass keeps the nodes
// inserted during it.
TEST_F(NameChainsTest, ThePassOverEveryBucketVisitsWhatTheBucketListsHold) {
    // A text of each bucket (of most of them), to insert into a chosen bucket.
    std::vector<std::string> text_of_bucket(static_cast<size_t>(NAME_BUCKETS));
    for (int k = 0; k < 200000; ++k) {
        std::string text = "b" + std::to_string(k);
        std::string& place = text_of_bucket[name_hash(text.c_str()) % uint32_t(NAME_BUCKETS)];
        if (place.empty()) place = text;
    }
    const int32_t nearby[] = {0, 1, 2, 3, 40, 63, 64, 65, 130};
    struct outcome {
        std::vector<std::string> visited; // text and serial of each visit, in order
        bool ended_passing = false;      // the last call was `passed`
    };
    // Registers the same names and takes the same ones out of use whichever walk runs; the
    // visits insert names derived from the visited one, so a difference in the order of the
    // visits shows in the names themselves.
    auto scenario = [&](bool secondary, bool plain_walk, bool near) {
        free_registry();
        naming_file_reset();
        naming_reset();
        std::mt19937 random(secondary ? 7u : 11u);
        auto pick = [&](int n) { return int(random() % uint32_t(n)); };
        std::vector<name_node*> nodes;
        for (int i = 0; i < 1500; ++i) {
            bool in_secondary = secondary && pick(10) == 0;
            std::string text = "n" + std::to_string(pick(60));
            nodes.push_back(register_name(text.c_str(), nullptr, NAME_GLOBAL, nullptr, false, false,
                                          in_secondary ? 1 : 0));
        }
        for (int i = 0; i < 500; ++i)
            node_leaves_use(nodes[size_t(pick(int(nodes.size())))]);
        registry_use_secondary(secondary);
        // The walk ends on a node out of use: the oldest of the last bucket in use.
        for (int32_t b = NAME_BUCKETS - 1; b >= 0; --b) {
            name_node* oldest = registry_bucket(b);
            while (oldest != nullptr && oldest->bucket_next != nullptr)
                oldest = oldest->bucket_next;
            if (oldest == nullptr) continue;
            node_leaves_use(oldest);
            break;
        }
        outcome result;
        int step = 0;
        auto visit = [&](name_node* node) {
            result.visited.push_back(std::string(node->text) + "#" + std::to_string(node->serial));
            result.ended_passing = false;
            ++step;
            if (step % 3 == 0) {
                node_leaves_use(node);
                std::string derived = std::string(node->text) + "_" + std::to_string(step % 5);
                register_name(derived.c_str(), nullptr, NAME_GLOBAL, nullptr, false, false, node->secondary);
            }
            if (step % 4 == 0) // the same text again: the bucket being walked
                register_name(node->text, nullptr, NAME_GLOBAL, nullptr, false, false, node->secondary);
            if (step % 7 == 0) node_leaves_use(nodes[size_t(step * 13) % nodes.size()]);
            if (near && step % 2 == 0) {
                int32_t target = node->bucket + nearby[size_t(step / 2) % (sizeof nearby / sizeof nearby[0])];
                const std::string& text = text_of_bucket[size_t(target % NAME_BUCKETS)];
                if (!text.empty()) register_name(text.c_str(), nullptr, NAME_GLOBAL, nullptr, false, false, node->secondary);
            }
        };
        auto passed = [&] { result.ended_passing = true; };
        if (!plain_walk) {
            for_each_bucket_in_use(visit, passed);
            return result;
        }
        for (int32_t b = 0; b < NAME_BUCKETS; ++b)
            for (name_node* x = registry_bucket(b); x != nullptr;) {
                name_node* older = x->bucket_next;
                if ((x->flags & NAME_ACTIVE) != 0)
                    visit(x);
                else
                    passed();
                x = older;
            }
        return result;
    };
    for (bool near : {false, true})
        for (bool secondary : {false, true}) {
            SCOPED_TRACE(std::string(secondary ? "secondary table" : "main table") +
                         (near ? ", insertions nearby" : ""));
            outcome pass = scenario(secondary, false, near);
            outcome plain = scenario(secondary, true, near);
            ASSERT_GT(plain.visited.size(), 100u);
            EXPECT_EQ(pass.visited, plain.visited);
            EXPECT_EQ(pass.ended_passing, plain.ended_passing);
        }
}

} // namespace
