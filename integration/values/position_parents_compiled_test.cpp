// The parent links of the position trees that every codec builds. A value with lists inside
// lists, a CHOICE and an extension addition is encoded with positions under each rule; in
// the tree that the decode after the encode builds, every record of a child chain must name
// the record that holds the chain as its parent (and the records outside every child chain,
// none), each parent must count its children, and the readers that climb by those links (the
// parent in a walk, the path text) must give what the tree's first-child, next and back links
// give: the path text is worked out here from those links alone, element by element.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/positions.h"
#include "runtime/values/position_index.h"

namespace {

const char* const MODULE = R"(Parents DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Top ::= SEQUENCE {
  rows SEQUENCE OF Row,
  pick CHOICE { n INTEGER, flags SEQUENCE OF BOOLEAN },
  tail INTEGER OPTIONAL,
  ...,
  added BOOLEAN OPTIONAL
}
Row ::= SEQUENCE { a INTEGER, b SEQUENCE OF INTEGER }
END
)";
const char* const OPTIONS = "-ber -der -cer -per -uper -oer -coer -json -xer -cxer -exer -debug";
const char* const VALUE = "{ rows { { a 1, b { 2, 3 } }, { a 4, b { } }, { a 5, b { 6, 7, 8 } } }, "
                          "pick flags : { TRUE, FALSE, TRUE }, tail 9, added TRUE }";

// The path prefix character of a record's flags, as the readers write it.
char prefix_of(const VyrPositionRecord* r) {
    bool a = (r->flags & POS_PREFIX_A) != 0, b = (r->flags & POS_PREFIX_B) != 0;
    return a && b ? '-' : a ? '^' : b ? '+' : 0;
}
std::string element(char prefix, uint32_t number) {
    return (prefix ? std::string(1, prefix) : std::string()) + std::to_string(number);
}

// What the walk over one tree found wrong, and how deep it went.
struct tree_check {
    VyrGlobal* world;
    std::vector<std::string> faults;
    size_t records = 0;
    size_t deepest = 0;

    std::string path_text(VyrPositionRecord* r) {
        char* text = nullptr;
        if (vyrPositionPathText(world, r, &text) != 0 || !text)
            return "<no path text>";
        std::string s = text;
        vyrFreeMemory(world, text);
        return s;
    }
    void fault(const std::string& path, const std::string& what) { faults.push_back(path + ": " + what); }

    // Checks the chain that starts at `first`, whose records hang under `parent` (null for a
    // chain outside every child chain) and whose paths continue `above` ("" for the root's
    // chain). `branch` marks a second branch, whose records are written with "~".
    void chain(VyrPositionRecord* first, VyrPositionRecord* parent, const std::string& above, size_t depth,
               bool branch) {
        uint32_t count = 0;
        for (VyrPositionRecord* r = first; r; r = (r->flags & POS_SECOND_BRANCH) ? nullptr : r->next) {
            ++count;
            ++records;
            deepest = std::max(deepest, depth);
            // The records after the root in its own chain are written after the root's number.
            std::string path = !above.empty() ? above + "." + element(branch ? '~' : prefix_of(r), r->number)
                               : r == first   ? std::to_string(r->number)
                                              : std::to_string(first->number) + "." + element(prefix_of(r), r->number);
            if (r->parent != parent)
                fault(path, "parent link is not the record that holds its chain");
            VyrPositionRecord* walked = nullptr;
            vyrPositionNext(world, r, &walked, POS_WALK_PARENT);
            if (walked != parent)
                fault(path, "the walk's parent is not the record that holds its chain");
            std::string text = path_text(r);
            if (text != path)
                fault(path, "path text reads " + text);
            if (r->firstChild)
                chain(r->firstChild, r, path, depth + 1, false);
            if ((r->flags & POS_SECOND_BRANCH) && r->next)
                chain(r->next, nullptr, path, depth + 1, true);
        }
        if (parent && parent->childCount != count)
            fault(above, "counts " + std::to_string(parent->childCount) + " children of " + std::to_string(count));
    }
};

TEST(PositionParents, EveryRecordOfEveryRuleNamesItsParentAndItsPath) {
    ber_codec_register();
    json_codec_register();
    per_codec_register();
    oer_codec_register();
    xer_codec_register();
    exer_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const ct_type_entry* type = m.compilation.type_named("Top");
    int32_t pdu = m.pdu_of("Top");
    ASSERT_NE(pdu, 0);
    void* value = codec_load_value(m, type, VALUE, "Top", "value");
    ASSERT_NE(value, nullptr);
    const codec rules[] = {codec::ber, codec::ber_indefinite, codec::cer, codec::der, codec::per_aligned,
                           codec::per_unaligned, codec::oer, codec::coer, codec::json, codec::xer,
                           codec::cxer, codec::exer};
    for (codec r : rules) {
        SCOPED_TRACE(codec_name(r));
        ASSERT_EQ(vyrSetEncodingRules(world, codec_rules_id(r)), 0);
        vyrSetEncodingFlags(world, codec_length_flags(r) | (codec_is_xml(r) ? uint32_t(_XML_DECLARATION) : 0u));
        VyrBuf out{0, nullptr};
        VyrPositionRecord* tree = nullptr;
        int32_t rc = vyrEncodeWithPositions(world, pdu, value, &out, &tree);
        ASSERT_EQ(rc, 0) << vyrGetErrorMsg(world);
        ASSERT_NE(tree, nullptr);
        tree_check check{world, {}};
        check.chain(tree, nullptr, "", 0, false);
        for (const std::string& f : check.faults)
            ADD_FAILURE() << f;
        // The tree reaches down to the integers of the third row's inner list (Top, rows, the
        // row, b, the element: four levels below the root) and holds a record for each of
        // them.
        EXPECT_GE(check.deepest, 4u);
        EXPECT_GE(check.records, 20u);
        vyrFreePositionTree(world, tree);
        vyrFreeBuf(world, out.value);
    }
    vyrSetEncodingFlags(world, 0);
    vyrIaFreeValue(world, type, value);
}

} // namespace
