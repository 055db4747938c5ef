// What a caller that publishes its own position context asks of a decode with positions, under
// every rule: an element-record limit (the elements of a list past it are decoded with
// recording off and counted on the list's record, the value keeps them all, the records kept
// are those of the full tree) and the full-list flag (a list that VYR.Truncate cuts is
// decoded whole, and cut as without positions when the flag is clear).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/positions.h"
#include "runtime/core/world.h"
#include "runtime/notation/display_text.h"
#include "runtime/values/position_index.h"

namespace {

const char* const MODULE = R"(Limits DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Rows ::= SEQUENCE { n INTEGER, l SEQUENCE OF Row, m SET OF INTEGER }
Row ::= SEQUENCE { a INTEGER, b BOOLEAN }
Cut ::= SEQUENCE OF INTEGER
--<VYR.Truncate Limits.Cut 2>--
Flat ::= SEQUENCE { xs SEQUENCE OF INTEGER, ys SET OF BOOLEAN, rows SEQUENCE OF Row, zs SEQUENCE OF INTEGER }
END
)";
const char* const OPTIONS = "-ber -der -cer -per -uper -oer -coer -json -xer -cxer -exer -debug";
const char* const ROWS = "{ n 1, l { { a 1, b TRUE }, { a 2, b FALSE }, { a 3, b TRUE }, { a 4, b TRUE }, "
                         "{ a 5, b FALSE } }, m { 7, 8, 9 } }";

const codec RULES[] = {codec::ber, codec::ber_indefinite, codec::cer, codec::der, codec::per_aligned,
                       codec::per_unaligned, codec::oer, codec::coer, codec::json, codec::xer,
                       codec::cxer, codec::exer};

codec_rows_module& limits_module() {
    ber_codec_register();
    json_codec_register();
    per_codec_register();
    oer_codec_register();
    xer_codec_register();
    exer_codec_register();
    return codec_module_for(MODULE, OPTIONS);
}

// The child of `r` numbered `number`, or null.
VyrPositionRecord* child(VyrPositionRecord* r, uint32_t number) {
    for (VyrPositionRecord* c = r ? r->firstChild : nullptr; c; c = c->next)
        if (c->number == number) return c;
    return nullptr;
}
uint32_t children(const VyrPositionRecord* r) {
    uint32_t n = 0;
    for (const VyrPositionRecord* c = r->firstChild; c; c = c->next) ++n;
    return n;
}

// One decode with positions under a context that the test publishes.
struct limited_decode {
    VyrGlobal* world;
    int32_t pdu;
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    int32_t rc = -1;
    VyrCompactLeaves* compact = nullptr;
    limited_decode(codec_rows_module& m, int32_t pdu_number, VyrBuf input, uint32_t element_records, bool full,
                   bool compact_leaves = false) :
        world(&m.world), pdu(pdu_number) {
        VyrPositionContext context{};
        context.elementRecords = element_records;
        context.fullList = full;
        if (compact_leaves) context.compactLeaves = compact = position_compact_leaves_new(world);
        VyrPositionContext* published = world->inner->positionContext;
        world->inner->positionContext = &context;
        rc = vyrDecodeWithPositions(world, &pdu, &input, &value, &tree);
        world->inner->positionContext = published;
    }
    ~limited_decode() {
        if (tree) vyrFreePositionTree(world, tree);
        if (value) VyrFreePDU(world, pdu, value);
        position_compact_leaves_free(compact);
    }
};

// Encodes `text` as `name` under `r` (the XML rules with their declaration).
std::vector<unsigned char> encoded(codec_rows_module& m, codec r, const char* name, const char* text) {
    VyrGlobal* world = &m.world;
    EXPECT_EQ(vyrSetEncodingRules(world, codec_rules_id(r)), 0);
    vyrSetEncodingFlags(world, codec_length_flags(r) | (codec_is_xml(r) ? uint32_t(_XML_DECLARATION) : 0u));
    const ct_type_entry* type = m.compilation.type_named(name);
    void* value = codec_load_value(m, type, text, name, "value");
    std::vector<unsigned char> octets;
    if (!value) return octets;
    VyrBuf out{0, nullptr};
    EXPECT_EQ(vyrEncode(world, m.pdu_of(name), value, &out), 0) << vyrGetErrorMsg(world);
    if (out.value) octets.assign(out.value, out.value + out.length);
    vyrFreeBuf(world, out.value);
    vyrIaFreeValue(world, type, value);
    vyrSetEncodingFlags(world, 0);
    return octets;
}

TEST(PositionListLimit, ElementsPastTheLimitAreDecodedAndCountedWithoutRecords) {
    codec_rows_module& m = limits_module();
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    int32_t pdu = m.pdu_of("Rows");
    ASSERT_NE(pdu, 0);
    for (codec r : RULES) {
        SCOPED_TRACE(codec_name(r));
        std::vector<unsigned char> octets = encoded(m, r, "Rows", ROWS);
        ASSERT_FALSE(octets.empty());
        VyrBuf input{int32_t(octets.size()), octets.data()};
        limited_decode whole(m, pdu, input, 0, false);
        limited_decode cut(m, pdu, input, 2, false);
        ASSERT_EQ(whole.rc, 0) << vyrGetErrorMsg(whole.world);
        ASSERT_EQ(cut.rc, 0) << vyrGetErrorMsg(cut.world);
        // The value keeps every element.
        EXPECT_EQ(codec_folded_print(codec_print(m, cut.pdu, cut.value)),
                  codec_folded_print(codec_print(m, whole.pdu, whole.value)));
        VyrPositionRecord* whole_l = child(whole.tree, 2);
        VyrPositionRecord* cut_l = child(cut.tree, 2);
        VyrPositionRecord* cut_m = child(cut.tree, 3);
        ASSERT_NE(whole_l, nullptr);
        ASSERT_NE(cut_l, nullptr);
        ASSERT_NE(cut_m, nullptr);
        EXPECT_EQ(children(whole_l), 5u);
        EXPECT_EQ(whole_l->omitted, 0u);
        EXPECT_EQ(children(cut_l), 2u);
        EXPECT_EQ(cut_l->childCount, 2u);
        EXPECT_EQ(cut_l->omitted, 3u);
        EXPECT_EQ(children(cut_m), 2u);
        EXPECT_EQ(cut_m->omitted, 1u);
        // What is kept is what the whole tree has: the list's extent, its first two elements
        // with their components, and the component after the list.
        EXPECT_EQ(cut_l->start, whole_l->start);
        EXPECT_EQ(cut_l->length, whole_l->length);
        for (uint32_t e = 1; e <= 2; ++e) {
            VyrPositionRecord* a = child(whole_l, e);
            VyrPositionRecord* b = child(cut_l, e);
            ASSERT_NE(b, nullptr) << e;
            EXPECT_EQ(b->start, a->start) << e;
            EXPECT_EQ(b->length, a->length) << e;
            EXPECT_EQ(children(b), children(a)) << e;
        }
        EXPECT_EQ(child(child(cut_l, 2), 2)->start, child(child(whole_l, 2), 2)->start);
        EXPECT_EQ(cut_m->start, child(whole.tree, 3)->start);
        // The leaves end the list with one leaf that counts the rest.
        struct seen {
            std::vector<uint64_t> omitted;
            size_t leaves = 0;
        } s;
        auto visit = [](VyrGlobal*, const VyrPositionLeaf* leaf, void* user) {
            auto* t = static_cast<seen*>(user);
            if (leaf->omitted) t->omitted.push_back(leaf->omitted);
            else ++t->leaves;
        };
        ASSERT_EQ(vyrPositionLeaves(cut.world, cut.tree, m.compilation.type_named("Rows"), cut.value, visit, &s), 0);
        EXPECT_EQ(s.omitted, (std::vector<uint64_t>{3, 1}));
        EXPECT_EQ(s.leaves, 1u + 2 * 2 + 2);
    }
}

TEST(PositionListLimit, TheFullListFlagDecodesATruncatedListWhole) {
    codec_rows_module& m = limits_module();
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    int32_t pdu = m.pdu_of("Cut");
    ASSERT_NE(pdu, 0);
    for (codec r : RULES) {
        // The E-XER decoder keeps every element of a list; VYR.Truncate does not act on it.
        if (r == codec::exer) continue;
        SCOPED_TRACE(codec_name(r));
        std::vector<unsigned char> octets = encoded(m, r, "Cut", "{ 1, 2, 3, 4 }");
        ASSERT_FALSE(octets.empty());
        VyrBuf input{int32_t(octets.size()), octets.data()};
        limited_decode full(m, pdu, input, 1, true);
        limited_decode cut(m, pdu, input, 0, false);
        ASSERT_EQ(full.rc, 0) << vyrGetErrorMsg(full.world);
        ASSERT_EQ(cut.rc, 0) << vyrGetErrorMsg(cut.world);
        EXPECT_EQ(codec_folded_print(codec_print(m, full.pdu, full.value)), "{ 1, 2, 3, 4 }");
        EXPECT_EQ(codec_folded_print(codec_print(m, cut.pdu, cut.value)), "{ 1, 2 }");
        // The full list has a record for every element, the limit notwithstanding.
        EXPECT_EQ(children(full.tree), 4u);
        EXPECT_EQ(full.tree->omitted, 0u);
    }
}

// With a store of compact leaves, the leaf elements at the head of each list leave the record
// chain (two records stay, the count of children is the list's), and the leaf listing is the
// one of the tree built without the store: each leaf's path, extent, type and display text, in
// the same order. The lists of structured elements keep their records, and so does E-XER.
TEST(PositionListLimit, CompactLeavesListAsTheirRecordsWould) {
    codec_rows_module& m = limits_module();
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    int32_t pdu = m.pdu_of("Flat");
    ASSERT_NE(pdu, 0);
    const ct_type_entry* flat = m.compilation.type_named("Flat");
    const char* text = "{ xs { 1, 2, 3, 4, 5, 6 }, ys { TRUE, FALSE, TRUE }, rows { { a 1, b TRUE }, "
                       "{ a 2, b FALSE }, { a 3, b TRUE } }, zs { 7 } }";
    struct listing {
        std::vector<std::string> lines;
        const VyrCompactLeaves* store;
    };
    auto visit = [](VyrGlobal* world, const VyrPositionLeaf* leaf, void* user) {
        char* path = nullptr;
        vyrPositionPathText(world, leaf->record, &path);
        uint32_t sb = 0, sbit = 0, eb = 0, ebit = 0;
        vyrPositionExtent(world, leaf->record, &sb, &sbit, &eb, &ebit);
        uint64_t length = 0;
        char* shown = leaf->type && leaf->value ? vyrIaValueToDisplayPrefix(world, leaf->type, leaf->value, 64, &length)
                                                : nullptr;
        static_cast<listing*>(user)->lines.push_back(std::string(path ? path : "?") + " " + std::to_string(sb) + "." +
                                                     std::to_string(sbit) + ".." + std::to_string(eb) + "." +
                                                     std::to_string(ebit) + " " + (shown ? shown : "-"));
        if (shown) vyrIaFreeText(world, shown);
        if (path) vyrFreeMemory(world, path);
    };
    for (codec r : RULES) {
        SCOPED_TRACE(codec_name(r));
        std::vector<unsigned char> octets = encoded(m, r, "Flat", text);
        ASSERT_FALSE(octets.empty());
        VyrBuf input{int32_t(octets.size()), octets.data()};
        limited_decode records(m, pdu, input, 0, true);
        limited_decode compact(m, pdu, input, 0, true, true);
        ASSERT_EQ(records.rc, 0) << vyrGetErrorMsg(records.world);
        ASSERT_EQ(compact.rc, 0) << vyrGetErrorMsg(compact.world);
        listing a{{}, nullptr}, b{{}, compact.compact};
        ASSERT_EQ(vyrPositionLeavesCompact(records.world, records.tree, flat, records.value, nullptr, visit, &a), 0);
        ASSERT_EQ(vyrPositionLeavesCompact(compact.world, compact.tree, flat, compact.value, compact.compact, visit, &b),
                  0);
        EXPECT_EQ(b.lines, a.lines);
        EXPECT_EQ(a.lines.size(), 6u + 3 + 3 * 2 + 1);
        VyrPositionRecord* xs = child(compact.tree, 1);
        VyrPositionRecord* rows = child(compact.tree, 3);
        ASSERT_NE(xs, nullptr);
        ASSERT_NE(rows, nullptr);
        bool kept = r == codec::exer;
        EXPECT_EQ(children(xs), kept ? 6u : 2u);
        EXPECT_EQ(xs->childCount, 6u);
        EXPECT_EQ(position_compact_count(compact.compact, xs), kept ? 0u : 4u);
        EXPECT_EQ(position_compact_count(compact.compact, child(compact.tree, 2)), kept ? 0u : 1u);
        EXPECT_EQ(children(rows), 3u);
        EXPECT_EQ(position_compact_count(compact.compact, rows), 0u);
        EXPECT_EQ(position_compact_count(compact.compact, child(compact.tree, 4)), 0u);
    }
}

// Under canonical OER the elements of a SET OF take the numbers that the position context's
// list gives them (their places before the encoder sorted them), one mark each in decoding
// order; basic OER numbers them in decoding order.
TEST(PositionListLimit, CanonicalSetOfElementsTakeTheListedNumbers) {
    codec_rows_module& m = limits_module();
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    int32_t pdu = m.pdu_of("Rows");
    for (codec r : {codec::coer, codec::oer}) {
        SCOPED_TRACE(codec_name(r));
        std::vector<unsigned char> octets = encoded(m, r, "Rows", ROWS);
        ASSERT_FALSE(octets.empty());
        VyrBuf input{int32_t(octets.size()), octets.data()};
        VyrSegmentMark marks[3] = {{&marks[1], 2}, {&marks[2], 0}, {nullptr, 1}};
        VyrPositionContext context{};
        context.setOfNumbers = {&marks[0], &marks[0]};
        VyrGlobal* world = &m.world;
        world->inner->positionContext = &context;
        int32_t number = pdu;
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        int32_t rc = vyrDecodeWithPositions(world, &number, &input, &value, &tree);
        world->inner->positionContext = nullptr;
        ASSERT_EQ(rc, 0) << vyrGetErrorMsg(world);
        std::vector<uint32_t> numbers;
        for (VyrPositionRecord* e = child(tree, 3) ? child(tree, 3)->firstChild : nullptr; e; e = e->next)
            numbers.push_back(e->number);
        EXPECT_EQ(numbers, r == codec::coer ? (std::vector<uint32_t>{3, 1, 2}) : (std::vector<uint32_t>{1, 2, 3}));
        // The list's other records keep their decoding order.
        EXPECT_EQ(child(child(tree, 2), 5)->number, 5u);
        vyrFreePositionTree(world, tree);
        VyrFreePDU(world, number, value);
    }
}

} // namespace
