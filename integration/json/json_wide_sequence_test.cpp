// Members of a SEQUENCE with more components than the decoder keeps track of on the stack (300):
// a member met twice, a required member missing and every member present, at both ends of the
// component list. X.697 clause 24: one JSON member per component present, named by its
// identifier, in any order. A missing member is reported at the closing brace (the text's last
// column), a repeated one right after its name.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/json/json_codec.h"

namespace {

constexpr int COMPONENTS = 300;

// Wide ::= SEQUENCE { c1 INTEGER, c2 INTEGER OPTIONAL, c3 INTEGER, ... }: the even components
// OPTIONAL.
std::string module_text() {
    std::string text = "Wide DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nWide ::= SEQUENCE {";
    for (int i = 1; i <= COMPONENTS; ++i) {
        text += (i > 1 ? ", c" : " c") + std::to_string(i) + " INTEGER";
        if (i % 2 == 0)
            text += " OPTIONAL";
    }
    return text + " }\nEND\n";
}

// The object of the odd (required) members, each holding its own number, with `skip` left out
// and `extra` (a member name) given once more at the end.
std::string members(int skip = 0, int extra = 0) {
    std::string text = "{";
    for (int i = COMPONENTS - 1; i >= 1; i -= 2) {
        if (i == skip)
            continue;
        text += (text.size() > 1 ? ",\"c" : "\"c") + std::to_string(i) + "\":" + std::to_string(i);
    }
    if (extra)
        text += ",\"c" + std::to_string(extra) + "\":0";
    return text + "}";
}

struct outcome {
    int32_t rc = 0;
    std::string text;
};

outcome decode(codec_rows_module& m, const std::string& text) {
    int32_t pdu = m.pdu_of("Wide");
    std::string input = text;
    VyrBuf in{int32_t(input.size()), reinterpret_cast<unsigned char*>(input.data())};
    void* value = nullptr;
    outcome o;
    o.rc = vyrDecode(&m.world, &pdu, &in, &value);
    if (o.rc != 0) {
        o.text = vyrGetErrorMsg(&m.world);
        return o;
    }
    o.text = codec_folded_print(codec_print(m, pdu, value));
    EXPECT_EQ(VyrFreePDU(&m.world, pdu, value), 0);
    return o;
}

TEST(JsonWideSequence, MembersBeyondTheFirst256) {
    json_codec_register();
    codec_rows_module m(module_text(), "-json");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_JSON), 0);

    outcome all = decode(m, members());
    ASSERT_EQ(all.rc, 0) << all.text;
    EXPECT_NE(all.text.find("c299 299"), std::string::npos) << all.text;
    EXPECT_NE(all.text.find("c1 1"), std::string::npos) << all.text;
    EXPECT_EQ(all.text.find("c298"), std::string::npos) << all.text;

    struct row {
        const char* label;
        std::string text;
        const char* message;
    };
    const row rows[] = {
        {"c299 missing", members(299),
         "D0049E: Field omitted: \"c299\"; check PDU #1 'Wide' at line 1 position 1530.\n"},
        {"c257 missing", members(257),
         "D0049E: Field omitted: \"c257\"; check PDU #1 'Wide' at line 1 position 1530.\n"},
        {"c3 missing", members(3),
         "D0049E: Field omitted: \"c3\"; check PDU #1 'Wide' at line 1 position 1534.\n"},
        {"c297 twice", members(0, 297),
         "D0048E: Field repeated: \"c297\"; check PDU #1 'Wide' at line 1 position 1548.\n"},
        {"c1 twice", members(0, 1),
         "D0048E: Field repeated: \"c1\"; check PDU #1 'Wide' at line 1 position 1546.\n"},
    };
    for (const auto& r : rows) {
        outcome o = decode(m, r.text);
        EXPECT_NE(o.rc, 0) << r.label;
        EXPECT_EQ(o.text, r.message) << r.label;
    }
}

} // namespace
