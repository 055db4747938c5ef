// The texts that the E-XER decoder keeps for foreign XML: an element kept whole (ANY-ELEMENT
// strings, ANY and open types kept as text) and an attribute kept by ANY-ATTRIBUTES.
//
// From X.693: an element kept whole is its start tag, content and end tag; so that the text
// stands alone, its start tag declares every namespace binding in scope (the innermost
// binding of each prefix, the default namespace included); the declarations made on elements
// inside it stay where they are. An attribute kept by ANY-ATTRIBUTES is the namespace name and
// a space when the attribute's name has a prefix, the local name, "=" and the value in the
// quotes it was written with.
#include <gtest/gtest.h>

#include <string>

#include "runtime/codecs/xer/exer_dec_content.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/world.h"

namespace {

struct whole_source {
    const std::string* doc;
    bool given = false;
};

const char* next_block(void* user, size_t* length) {
    auto* s = static_cast<whole_source*>(user);
    if (s->given)
        return nullptr;
    s->given = true;
    *length = s->doc->size();
    return s->doc->data();
}

// Reads `doc` up to the first child of its root and keeps that child's text.
std::string kept_element(const std::string& doc, std::string* after = nullptr) {
    TestWorld w;
    whole_source src{&doc};
    exer_reader r;
    std::string out;
    int32_t code = w.call([&] {
        exer_reader_init(&r, w.get(), exer_input_ops{&src, next_block});
        exer_read_prolog(&r);
        exer_next_token(&r);
        exer_frame frame;
        frame.world = w.get();
        frame.reader = &r;
        frame.type_name = "T";
        out = exer_element_text(&frame);
        if (after) {
            exer_next_token(&r);
            *after = r.token.kind == EXER_TOKEN_TAG ? (r.tag.kind == EXER_TAG_END ? "</" : "<") + r.tag.name.text
                                                      : std::string(r.token.bytes, r.token.length);
        }
    });
    if (code != 0)
        return "E" + w.message().substr(1, 5);
    return out;
}

TEST(ExerKeptXml, ElementsStandAlone) {
    struct row {
        const char* what;
        const char* doc;
        const char* kept;
    } rows[] = {
        {"in-scope declarations added", "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:e a=\"1\"><x/>t&amp;u</p:e></r>",
         "<p:e xmlns=\"urn:d\" xmlns:p=\"urn:p\" a=\"1\"><x/>t&amp;u</p:e>"},
        {"empty-element form kept", "<r><e/></r>", "<e/>"},
        {"content-bearing form kept", "<r><e>a b</e></r>", "<e>a b</e>"},
        {"own declaration", "<r><e xmlns:q=\"urn:q\" q:z=\"1\"/></r>", "<e xmlns:q=\"urn:q\" q:z=\"1\"/>"},
        {"inner declaration stays inside", "<r><e><f xmlns:q=\"urn:q\" q:z='v'/></e></r>",
         "<e><f xmlns:q=\"urn:q\" q:z='v'/></e>"},
        {"innermost binding of a prefix", "<r xmlns:p=\"urn:1\"><e xmlns:p=\"urn:2\"/></r>", "<e xmlns:p=\"urn:2\"/>"},
        {"default namespace undeclared", "<r xmlns=\"urn:d\"><e xmlns=\"\"/></r>", "<e/>"},
        {"attribute between apostrophes", "<r><e a='x\"y'/></r>", "<e a='x\"y'/>"},
        {"quotation mark from a reference", "<r><e a=\"x&quot;y\"/></r>", "<e a=\"x&quot;y\"/>"},
        {"markup characters in content", "<r><e>&lt;&gt;&amp;</e></r>", "<e>&lt;&gt;&amp;</e>"},
        {"comment dropped", "<r><e>a<!-- c -->b</e></r>", "<e>ab</e>"},
        {"unclosed element", "<r><e><f></e></r>", "E0153E"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kept_element(c.doc), c.kept);
    }
}

TEST(ExerKeptXml, ReaderStandsOnTheEndTag) {
    std::string after;
    EXPECT_EQ(kept_element("<r><e>1<g/></e> x</r>", &after), "<e>1<g/></e>");
    EXPECT_EQ(after, " ");
}

TEST(ExerKeptXml, AnyAttributes) {
    const std::string doc = "<r xmlns:a=\"urn:example\" a:x=\"1\" y='2' z='it&apos;s' w=\"&#x9;\"/>";
    TestWorld w;
    whole_source src{&doc};
    exer_reader r;
    std::vector<std::string> kept;
    std::vector<bool> consumed;
    int32_t code = w.call([&] {
        exer_reader_init(&r, w.get(), exer_input_ops{&src, next_block});
        exer_read_prolog(&r);
        for (exer_attr& a : r.tag.attrs) {
            kept.push_back(exer_any_attribute_text(&a));
            consumed.push_back((a.flags & EXER_ATTR_CONSUMED) != 0);
        }
    });
    ASSERT_EQ(code, 0) << w.message();
    const std::vector<std::string> expected = {"urn:example x=\"1\"", "y='2'", "z='it&apos;s'", "w=\"&#x9;\""};
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(consumed, std::vector<bool>(4, true));
}

} // namespace
