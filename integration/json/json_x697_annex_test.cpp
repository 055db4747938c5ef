// The personnel record of ITU-T X.697 Annex A: its JER text (A.3, testdata/json/
// x697_personnel.json) decodes to the value of A.2, and the encoder writes that value back as
// the same JSON (compared as parsed JSON, compact and indented).
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "integration/common/x691_personnel.h"
#include "integration/json/json_text_compare.h"

TEST(JsonX697Annex, PersonnelRecordDecodesToItsValueAndEncodesBack) {
    ber_codec_register();
    json_codec_register();
    codec_rows_module& m = codec_module_for("values/ber_personnel.asn", "-ber -json -debug");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const ct_type_entry* type = m.compilation.type_named("PersonnelRecord");
    int32_t pdu = m.pdu_of("PersonnelRecord");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(pdu, 0);
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_JSON), 0);
    vyrSetEncodingFlags(world, 0);
    vyrSetDecodingFlags(world, 0);
    std::string annex = testdata_text("json/x697_personnel.json");
    std::string value_text = x691_personnel_value();
    void* value = codec_load_value(m, type, value_text.c_str(), "A.2", "annex value");
    ASSERT_NE(value, nullptr);

    VyrBuf in{int32_t(annex.size()), reinterpret_cast<unsigned char*>(annex.data())};
    int32_t decoded_pdu = pdu;
    void* decoded = nullptr;
    ASSERT_EQ(vyrDecode(world, &decoded_pdu, &in, &decoded), 0) << vyrGetErrorMsg(world);
    EXPECT_EQ(VyrCmpValue(world, pdu, decoded, value), 0) << codec_print(m, pdu, decoded);

    for (int32_t step : {-1, 2}) {
        json_set_options(world, step, 0);
        VyrBuf out{0, nullptr};
        ASSERT_EQ(vyrEncode(world, pdu, decoded, &out), 0) << vyrGetErrorMsg(world);
        std::string text(reinterpret_cast<const char*>(out.value), size_t(out.length));
        vyrFreeBuf(world, out.value);
        json_value got = parse_whole(text);
        EXPECT_NE(got.kind, json_value::none) << text;
        EXPECT_TRUE(got == parse_whole(annex)) << "step " << step << ": " << text;
    }
    VyrFreePDU(world, pdu, decoded);
    vyrIaFreeValue(world, type, value);
}
