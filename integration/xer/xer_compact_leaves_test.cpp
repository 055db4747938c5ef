// Numbers, enumerations and truth values that are components of compact output (CXER, and XER
// with COMPACT_XER_ENCODING): each component's element written whole, byte for byte as worked
// out from X.693 (8.3: the element named by the component's identifier; 11 to 13: INTEGER in
// decimal, BOOLEAN and ENUMERATED as the empty elements "<true/>" and "<cyan/>"; 9: CXER writes
// the absent DEFAULT component with its default value, basic XER leaves it out), under names
// of every length from 1 to 65 characters, in a SEQUENCE and as CHOICE alternatives; the text
// cut by the end of the caller's buffer or of an output block at every place; and an
// enumeration outside its lists refused with the same message as under the laid-out form.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr const char* M = "values/xer_compact_leaves.asn";
constexpr const char* OPTIONS = "-xer -cxer -debug";
constexpr codec X = codec::xer;
constexpr codec C = codec::cxer;
constexpr uint32_t COMPACT = COMPACT_XER_ENCODING;

#define LEN7 "len7xxx"
#define LEN8 "len8xxxx"
#define LEN15 "len15xxxxxxxxxx"
#define LEN16 "len16xxxxxxxxxxx"
#define LEN17 "len17xxxxxxxxxxxx"
#define LEN32 "len32xxxxxxxxxxxxxxxxxxxxxxxxxxx"
#define LEN33 "len33xxxxxxxxxxxxxxxxxxxxxxxxxxxx"
#define LEN64 "len64xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
#define LEN65 "len65xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"

// The value notation of a Leaves value with `pick` chosen as given and `tail` after it.
#define LEAVES(pick, tail)                                                                                            \
    "{ a 1, big 4294967295, flag TRUE, negativeNumber -17, colour cyan, " LEN7 " 0, " LEN8 " red, " LEN15           \
    " FALSE, " LEN16 " -1000000, " LEN17 " green, " LEN32 " TRUE, " LEN33 " 123456789, " LEN64 " cyan, " LEN65      \
    " FALSE, pick " pick tail " }"

// The elements of the components before `pick`, the same under every compact form.
#define HEAD                                                                                                          \
    "<a>1</a><big>4294967295</big><flag><true/></flag><negativeNumber>-17</negativeNumber><colour><cyan/></colour>" \
    "<" LEN7 ">0</" LEN7 "><" LEN8 "><red/></" LEN8 "><" LEN15 "><false/></" LEN15 "><" LEN16 ">-1000000</" LEN16   \
    "><" LEN17 "><green/></" LEN17 "><" LEN32 "><true/></" LEN32 "><" LEN33 ">123456789</" LEN33 "><" LEN64         \
    "><cyan/></" LEN64 "><" LEN65 "><false/></" LEN65 ">"

const codec_row ROWS[] = {
    {"CXER, enumeration alternative, DEFAULT written", M, "Leaves", LEAVES("c : green", ""), C,
     "<Leaves>" HEAD "<pick><c><green/></c></pick><dflt>7</dflt></Leaves>"},
    {"CXER, number alternative, OPTIONAL and DEFAULT present", M, "Leaves", LEAVES("n : -5", ", opt 0, dflt 8"), C,
     "<Leaves>" HEAD "<pick><n>-5</n></pick><opt>0</opt><dflt>8</dflt></Leaves>"},
    {"CXER, truth alternative", M, "Leaves", LEAVES("f : TRUE", ""), C,
     "<Leaves>" HEAD "<pick><f><true/></f></pick><dflt>7</dflt></Leaves>"},
    {"CXER, structure alternative around a number", M, "Leaves", LEAVES("s : { x 4 }", ""), C,
     "<Leaves>" HEAD "<pick><s><x>4</x></s></pick><dflt>7</dflt></Leaves>"},
    {"compact XER, absent DEFAULT left out", M, "Leaves", LEAVES("c : green", ""), X,
     "<Leaves>" HEAD "<pick><c><green/></c></pick></Leaves>", {}, 0, COMPACT},
    {"compact XER, DEFAULT given", M, "Leaves", LEAVES("f : FALSE", ", dflt 7"), X,
     "<Leaves>" HEAD "<pick><f><false/></f></pick><dflt>7</dflt></Leaves>", {}, 0, COMPACT},
};

TEST(XerCompactLeaves, ComponentsByteForByte) {
    xer_codec_register();
    run_codec_rows(ROWS, OPTIONS);
    // The decoder reads the names back from input in blocks of one octet too.
    codec_rows_one_octet_blocks blocks;
    run_codec_rows(ROWS, OPTIONS);
}

// A tag name ends at the first octet that is no name character (letters, digits, '-', '_'):
// octets just outside the letters and digits ('@', '[', '`', '{', ':') and outside ASCII (80,
// C1 and DA, whose lower-case forms by the case bit lie outside the letters too), after 1, 15,
// 16, 17, 31 and 32 name characters. The name then stops with the octet in the tag, which is
// refused as tag syntax (0167); in blocks of one octet too.
TEST(XerCompactLeaves, NameEndsAtTheFirstOtherOctet) {
    xer_codec_register();
    const std::string names[] = {"a", LEN15, LEN16, LEN17, std::string(LEN32).substr(0, 31), LEN32};
    std::vector<std::string> texts;
    std::vector<codec_row> rows;
    for (const std::string& name : names)
        for (char octet : {'@', '[', '`', '{', ':', '\x80', '\xC1', '\xDA'})
            texts.push_back("<Leaves><" + name + octet + ">1</" + name + octet + "></Leaves>");
    for (const std::string& text : texts)
        rows.push_back({"octet after the name", M, "Leaves", LEAVES("n : 1", ""), C, text.c_str(),
                        codec_expect::decode_error, 167});
    run_codec_rows(rows, OPTIONS);
    codec_rows_one_octet_blocks blocks;
    run_codec_rows(rows, OPTIONS);
}

class XerCompactLeavesCalls : public ::testing::Test {
protected:
    void SetUp() override {
        xer_codec_register();
        m = &codec_module_for(M, OPTIONS);
        ASSERT_TRUE(m->alive) << m->compilation.messages;
        world = &m->world;
        pdu = m->pdu_of("Leaves");
        ASSERT_NE(pdu, 0);
        type = m->compilation.type_named("Leaves");
        value = codec_load_value(*m, type, LEAVES("c : green", ""), "Leaves", "value");
        ASSERT_NE(value, nullptr);
    }
    void TearDown() override {
        if (value) vyrIaFreeValue(world, type, value);
        world->vyrblock = 0;
        vyrSetEncodingFlags(world, 0);
    }
    std::string message() {
        const char* text = vyrGetErrorMsg(world);
        return text ? text : "";
    }

    codec_rows_module* m = nullptr;
    VyrGlobal* world = nullptr;
    int32_t pdu = 0;
    const ct_type_entry* type = nullptr;
    void* value = nullptr;
};

const std::string CXER_TEXT = "<Leaves>" HEAD "<pick><c><green/></c></pick><dflt>7</dflt></Leaves>";

// The caller's buffer ends at every place of the text: a buffer of 1 to one character short of
// the whole text is refused with 0001S and no length, nothing written past it; the whole text
// fits exactly.
TEST_F(XerCompactLeavesCalls, CallersBufferEndsEverywhere) {
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_CXER), 0);
    vyrSetEncodingFlags(world, BUFFER_PROVIDED);
    for (size_t size = 1; size < CXER_TEXT.size(); ++size) {
        std::string buffer(size + 1, '#');
        VyrBuf out{int32_t(size), reinterpret_cast<unsigned char*>(&buffer[0])};
        ASSERT_EQ(vyrEncode(world, pdu, value, &out), 1) << "buffer of " << size;
        EXPECT_NE(message().find("0001S"), std::string::npos) << message();
        EXPECT_EQ(out.length, 0);
        EXPECT_EQ(buffer[size], '#') << "written past a buffer of " << size;
    }
    std::string buffer(CXER_TEXT.size(), '#');
    VyrBuf out{int32_t(buffer.size()), reinterpret_cast<unsigned char*>(&buffer[0])};
    ASSERT_EQ(vyrEncode(world, pdu, value, &out), 0) << message();
    EXPECT_EQ(buffer, CXER_TEXT);
}

// Output blocks of 64 to 96 octets put the ends of blocks at every place of the components'
// elements: the text comes out whole; the length-only call counts it.
TEST_F(XerCompactLeavesCalls, TextAcrossOutputBlocks) {
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_CXER), 0);
    for (uint32_t block = 64; block <= 96; ++block) {
        world->vyrblock = block;
        VyrBuf out{0, nullptr};
        ASSERT_EQ(vyrEncode(world, pdu, value, &out), 0) << message();
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out.value), size_t(out.length)), CXER_TEXT) << "block " << block;
        vyrFreeBuf(world, out.value);
    }
    world->vyrblock = 0;
    vyrSetEncodingFlags(world, DETERMINE_ENC_LENGTH);
    VyrBuf out{0, nullptr};
    ASSERT_EQ(vyrEncode(world, pdu, value, &out), 0) << message();
    EXPECT_EQ(out.length, int32_t(CXER_TEXT.size()));
}

// The texts read back from a file in blocks of 128 to 192 octets, so that the blocks' ends cut
// the tags at every place (before and after the "<", inside and right after the name, between
// "/" and ">"): the values re-encode to the same texts, under CXER and the laid-out XER.
TEST_F(XerCompactLeavesCalls, TagsCutByInputBlocks) {
    for (int32_t rules : {VYR_CXER, VYR_XER}) {
        ASSERT_EQ(vyrSetEncodingRules(world, rules), 0);
        VyrBuf out{0, nullptr};
        ASSERT_EQ(vyrEncode(world, pdu, value, &out), 0) << message();
        const std::string text(reinterpret_cast<char*>(out.value), size_t(out.length));
        vyrFreeBuf(world, out.value);
        const char* directory = std::getenv("TMPDIR");
        std::string path = std::string(directory && *directory ? directory : "/tmp") + "/xer_leaves_XXXXXX";
        int fd = mkstemp(path.data());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
        close(fd);
        for (uint32_t block = 128; block <= 192; ++block) {
            world->vyrblock = block;
            VyrHandle handle = vyrMarkObject(world, MARK_FILE, path.data());
            ASSERT_GT(handle, 0);
            VyrBuf in{0, reinterpret_cast<unsigned char*>(handle)};
            int32_t number = pdu;
            void* decoded = nullptr;
            ASSERT_EQ(vyrDecode(world, &number, &in, &decoded), 0) << message() << " block " << block;
            if (world->mm.initial.ownBuffer) world->blockFree(world, world->mm.initial.ownBuffer);
            world->mm.initial = VyrInitialBuffer{};
            world->mm.initialSet = 0;
            vyrUnmarkObject(world, handle);
            world->vyrblock = 0;
            VyrBuf again{0, nullptr};
            ASSERT_EQ(vyrEncode(world, pdu, decoded, &again), 0) << message();
            EXPECT_EQ(std::string(reinterpret_cast<char*>(again.value), size_t(again.length)), text)
                << "rules " << rules << " block " << block;
            vyrFreeBuf(world, again.value);
            EXPECT_EQ(VyrFreePDU(world, pdu, decoded), 0);
        }
        std::remove(path.c_str());
    }
}

// An enumeration outside its lists, as a component and as a CHOICE alternative: refused with
// row 36 and the same message, naming the same place, under CXER and compact XER as under the
// laid-out XER.
TEST_F(XerCompactLeavesCalls, EnumerationOutsideItsListsSameMessage) {
    const control_table* table = world->controlTable;
    const ct_field_entry* colour = &table->field_table[type->first_index + 4];
    const ct_field_entry* pick = &table->field_table[type->first_index + 14];
    const ct_type_entry* pick_type = &table->type_table[pick->type_index];
    ASSERT_EQ(pick_type->type_flags & TF_POINTER, 0u);
    auto* record = static_cast<unsigned char*>(value);
    struct place {
        const char* label;
        unsigned char* slot;
        uint32_t size;
    } places[] = {
        {"component", record + colour->offset, table->type_table[colour->type_index].c_size},
        {"alternative", record + pick->offset + pick_type->optional_count,
         table->type_table[table->field_table[pick_type->first_index + 1].type_index].c_size},
    };
    for (const place& p : places) {
        unsigned char kept[8];
        std::memcpy(kept, p.slot, p.size);
        const int64_t outside = 99;
        std::memcpy(p.slot, &outside, p.size);
        std::string laid_out;
        for (int form = 0; form < 3; ++form) {
            ASSERT_EQ(vyrSetEncodingRules(world, form == 2 ? VYR_CXER : VYR_XER), 0);
            vyrSetEncodingFlags(world, form == 1 ? COMPACT : 0);
            VyrBuf out{0, nullptr};
            EXPECT_EQ(vyrEncode(world, pdu, value, &out), runtime_message_table[36].code) << p.label << " " << form;
            EXPECT_EQ(out.length, 0);
            if (form == 0) {
                laid_out = message();
                EXPECT_EQ(laid_out.rfind("E0071S: Value not among the ENUMERATED: 99;", 0), 0u) << laid_out;
            } else {
                EXPECT_EQ(message(), laid_out) << p.label << " " << form;
            }
        }
        std::memcpy(p.slot, kept, p.size);
    }
}

// A CHOICE component with no alternative chosen: refused with row 7 and the same message under
// CXER and compact XER as under the laid-out XER.
TEST_F(XerCompactLeavesCalls, ChoiceWithoutAlternativeSameMessage) {
    const control_table* table = world->controlTable;
    const ct_field_entry* pick = &table->field_table[type->first_index + 14];
    const ct_type_entry* pick_type = &table->type_table[pick->type_index];
    ASSERT_EQ(pick_type->type_flags & TF_POINTER, 0u);
    void* choice = static_cast<unsigned char*>(value) + pick->offset;
    ASSERT_TRUE(write_choice_selector(pick_type, choice, 0));
    std::string laid_out;
    for (int form = 0; form < 3; ++form) {
        ASSERT_EQ(vyrSetEncodingRules(world, form == 2 ? VYR_CXER : VYR_XER), 0);
        vyrSetEncodingFlags(world, form == 1 ? COMPACT : 0);
        VyrBuf out{0, nullptr};
        EXPECT_EQ(vyrEncode(world, pdu, value, &out), runtime_message_table[7].code) << form;
        EXPECT_EQ(out.length, 0);
        if (form == 0) {
            laid_out = message();
            EXPECT_NE(laid_out.find("'pick'"), std::string::npos) << laid_out;
        } else {
            EXPECT_EQ(message(), laid_out) << form;
        }
    }
    ASSERT_TRUE(write_choice_selector(pick_type, choice, 2));
}

} // namespace
