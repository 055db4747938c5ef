// Tests of the XER object-identifier arc reader: the number, name and name-and-number forms in
// each arc context, the limits of the first three arcs (X.660's top arcs), the 64-bit range
// of an arc, canonical XER's demand of the number form, and malformed arcs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/constraints/tests/finding_recorder.h"
#include "runtime/constraints/xer_oid_arcs.h"
#include "runtime/core/tests/test_world.h"

namespace {

// A reader over a content text; the content ends at "<" or at the end of the text.
struct text_reader {
    xer_reader reader;
    std::string text;
    size_t position;
};

void next_character(xer_reader* reader, int) {
    auto* r = reinterpret_cast<text_reader*>(reader);
    if (r->position < r->text.size())
        ++r->position;
    if (r->position >= r->text.size() || r->text[r->position] == '<') {
        reader->ended = 1;
        reader->current = 0;
    } else {
        reader->current = uint8_t(r->text[r->position]);
    }
}

struct arc_result {
    uint64_t arc;
    std::vector<finding> findings;
    std::string rest;   // the content left after the arc
};

// Reads one arc of `text` in context `k` with a recording error function.
arc_result read_arc(VyrGlobal* world, const std::string& text, int32_t k, const ct_type_entry* type = nullptr) {
    record_findings(world);
    text_reader r{xer_reader{}, text, 0};
    r.reader.world = world;
    r.reader.read_tag = next_character;
    if (text.empty() || text[0] == '<')
        r.reader.ended = 1;
    else
        r.reader.current = uint8_t(text[0]);
    xer_decode_context context{&r.reader, type};
    uint64_t arc = xer_decode_oid(&context, k);
    return {arc, recorded_findings(), r.position < text.size() ? text.substr(r.position) : ""};
}

finding bad_oid(int64_t which) { return {180, "", which}; }
finding expecting(const char* name = "OBJECT_IDENTIFIER") { return {160, name, 0}; }

TEST(XerOidArcs, FormsAndLimitsByContext) {
    TestWorld world;
    world->encodingRules = VYR_XER;
    struct Case {
        const char* text;
        int32_t k;
        uint64_t arc;
        std::vector<finding> findings;
        const char* rest;
    };
    const Case cases[] = {
        {"2.999", OID_ARC_FIRST, 2, {}, ".999"},
        {"iso.2", OID_ARC_FIRST, 1, {}, ".2"},
        {"iso(1).2", OID_ARC_FIRST, 1, {}, ".2"},
        {"joint-iso-ccitt", OID_ARC_FIRST, 2, {}, ""},
        {"ccitt", OID_ARC_FIRST, 0, {}, ""},
        {"iso(5)", OID_ARC_FIRST, 5, {bad_oid(0)}, ""},
        {"3", OID_ARC_FIRST, 3, {bad_oid(0)}, ""},
        {"isoo", OID_ARC_FIRST, 0, {bad_oid(0)}, ""},
        {"recommendation.x", OID_ARC_UNDER_ITU_T, 0, {}, ".x"},
        {"data", OID_ARC_UNDER_ITU_T, 9, {}, ""},
        {"40", OID_ARC_UNDER_ITU_T, 40, {bad_oid(1)}, ""},
        {"39", OID_ARC_UNDER_ISO, 39, {}, ""},
        {"member-body", OID_ARC_UNDER_ISO, 2, {}, ""},
        {"question", OID_ARC_UNDER_ISO, 0, {expecting()}, ""},
        {"x", OID_ARC_RECOMMENDATION, 24, {}, ""},
        {"aa", OID_ARC_RECOMMENDATION, 0, {expecting()}, ""},
        {"0", OID_ARC_RECOMMENDATION, 0, {bad_oid(2)}, ""},
        {"27", OID_ARC_RECOMMENDATION, 27, {bad_oid(2)}, ""},
        {"999", OID_ARC_OTHER, 999, {}, ""},
        {"name-2X(77)", OID_ARC_OTHER, 77, {}, ""},
        {"name", OID_ARC_OTHER, 0, {expecting()}, ""},
        {"iso(12", OID_ARC_FIRST, 12, {bad_oid(0)}, ""},
        {"iso(12<", OID_ARC_FIRST, 12, {bad_oid(0)}, "<"},
        {"iso(1]", OID_ARC_FIRST, 0, {expecting()}, "]"},
        {"iso()", OID_ARC_FIRST, 0, {expecting()}, ")"},
        {"18446744073709551615", OID_ARC_OTHER, UINT64_MAX, {}, ""},
        {"18446744073709551616", OID_ARC_OTHER, UINT64_MAX, {{11, "", 1844674407370955161}}, ""},
        {"Iso", OID_ARC_FIRST, 0, {expecting()}, "Iso"},
        {"+1", OID_ARC_OTHER, 0, {expecting()}, "+1"},
        {" 1", OID_ARC_OTHER, 0, {expecting()}, " 1"},
        {"<", OID_ARC_OTHER, 0, {expecting()}, "<"},
    };
    for (const Case& c : cases) {
        arc_result r = read_arc(world.get(), c.text, c.k);
        EXPECT_EQ(r.arc, c.arc) << c.text;
        EXPECT_EQ(r.findings, c.findings) << c.text;
        EXPECT_EQ(r.rest, c.rest) << c.text;
    }
}

TEST(XerOidArcs, CanonicalXerRefusesEveryNameForm) {
    TestWorld world;
    world->encodingRules = VYR_CXER;
    const finding number_form{173, "number form of OBJECT IDENTIFIER should have been used", 0};
    for (const char* text : {"iso", "iso(1)", "recommendation"}) {
        arc_result r = read_arc(world.get(), text, OID_ARC_FIRST);
        ASSERT_FALSE(r.findings.empty()) << text;
        EXPECT_EQ(r.findings[0], number_form) << text;
    }
    EXPECT_TRUE(read_arc(world.get(), "1", OID_ARC_FIRST).findings.empty());
}

TEST(XerOidArcs, MalformedArcNamesTheTypeBeingDecoded) {
    TestWorld world;
    ct_type_entry named{};
    named.name = "Identifier";
    named.kind = K_OID_ENCODED;
    ct_type_entry relative{};
    relative.kind = K_RELATIVE_OID_ENCODED;
    EXPECT_EQ(read_arc(world.get(), "-", OID_ARC_OTHER, &named).findings, std::vector<finding>{expecting("Identifier")});
    EXPECT_EQ(read_arc(world.get(), "-", OID_ARC_OTHER, &relative).findings,
              std::vector<finding>{expecting("RELATIVE_OID")});
}

} // namespace
