// Decodes with positions under OER and canonical OER: the records of a PDU, of a SEQUENCE's
// components, of list elements, CHOICE alternatives, open types, fillers and unknown
// extension additions (start and extent in octets, tag and length-determinant octets, the
// unused bits of a BIT STRING), and the detail items of preambles, root components,
// extension bitmaps and extensions' open types. Every offset is worked out by hand from the
// encodings of X.696. The same decodes from input in blocks of one octet give the same trees.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_positions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_options.h"

namespace {

const char* const MODULE = "values/oer_positions.asn";
const char* const OPTIONS = "-oer -coer -debug -autoencdec";

// What a test expects of one record: the path of 1-based child places from the PDU's record
// (empty for the PDU), its start, length, flags, number and rule family, its tag octets,
// header length, unused bits and count octets, and its detail items as text.
struct record_row {
    std::vector<int> path;
    uint32_t start, length, flags, number, family;
    uint8_t tag, header, unused, count;
    const char* details;
    // The number is the PDU number of the type that the parent record's contents constraint
    // contains (the table's PDU of that type).
    bool containedPdu = false;
};

// The PDU number of the type that the kind-75 type `container` contains; 0 when none.
uint32_t contained_pdu(const VyrGlobal* world, const ct_type_entry* container) {
    const control_table* table = world->controlTable;
    if (!container || container->count < 2)
        return 0;
    uint32_t index = table->field_table[container->first_index + 1].type_index;
    for (uint32_t n = 1; n <= uint32_t(table->pdu_count); ++n)
        if (table->pdu_table[n - 1] == index)
            return n;
    return 0;
}

struct tree_row {
    const char* label;
    const char* type;
    std::string hex;
    std::vector<record_row> records;
    uint32_t children;      // the PDU record's children
};

std::string describe_details(const VyrPositionRecord* r) {
    std::string text;
    for (const VyrPositionPart* p = r->parts; p; p = p->next) {
        char item[96];
        std::snprintf(item, sizeof item, "%s{0x%x %u o%u h%u u%u}", text.empty() ? "" : " ", p->flags, p->length,
                      p->sizes[0], p->sizes[1], p->sizes[2]);
        text += item;
    }
    return text;
}

std::string describe(const VyrPositionRecord* r) {
    char text[200];
    std::snprintf(text, sizeof text, "start %u length %u flags 0x%x number %u family 0x%x tag %u header %u unused %u count %u",
                  r->start, r->length, r->flags, r->number, r->family, r->sizes[0], r->sizes[1], r->sizes[2],
                  r->sizes[4]);
    return std::string(text) + " [" + describe_details(r) + "]";
}

std::string describe(const record_row& e) {
    char text[200];
    std::snprintf(text, sizeof text, "start %u length %u flags 0x%x number %u family 0x%x tag %u header %u unused %u count %u",
                  e.start, e.length, e.flags, e.number, e.family, e.tag, e.header, e.unused, e.count);
    return std::string(text) + " [" + e.details + "]";
}

// The whole tree below and after `r`, one line per record, children indented.
void dump(const VyrPositionRecord* r, int depth, std::string& out) {
    for (; r; r = r->next) {
        out += std::string(size_t(depth) * 2, ' ') + describe(r) + "\n";
        dump(r->firstChild, depth + 1, out);
        if (depth == 0)
            break;      // the root's next slot is its second branch
    }
}

const VyrPositionRecord* at_path(const VyrPositionRecord* root, const std::vector<int>& path) {
    const VyrPositionRecord* r = root;
    for (int place : path) {
        r = r ? r->firstChild : nullptr;
        for (int i = 1; r && i < place; ++i)
            r = r->next;
    }
    return r;
}

uint32_t child_count(const VyrPositionRecord* r) {
    uint32_t n = 0;
    for (const VyrPositionRecord* c = r->firstChild; c; c = c->next)
        ++n;
    return n;
}

// Decodes `hex` as `type` with positions, from one buffer or from a file read one octet a
// block (the position context installed as the decode with positions installs it, since that
// entry refuses a file's handle); returns the tree's text, or an empty text with a failure.
struct positions_decode {
    codec_rows_module& m;
    int32_t pdu = 0;
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;

    positions_decode(codec_rows_module& module, const char* type, const std::string& hex, int32_t rules,
                     bool one_octet, int32_t* rc)
        : m(module) {
        pdu = m.pdu_of(type);
        std::vector<unsigned char> input = codec_hex_octets(hex.c_str());
        vyrSetEncodingRules(&m.world, rules);
        vyrSetDecodingFlags(&m.world, 0);
        if (!one_octet) {
            VyrBuf in{int32_t(input.size()), input.data()};
            *rc = vyrDecodeWithPositions(&m.world, &pdu, &in, &value, &tree);
            return;
        }
        VyrPositionContext context{};
        VyrPositionRecord* last = nullptr;
        tree = static_cast<VyrPositionRecord*>(world_alloc_zeroed(&m.world, sizeof(VyrPositionRecord)));
        tree->flags = POS_SECOND_BRANCH;
        context.root = tree;
        context.lastRecordHolder = &last;
        context.subtreeShiftCallback = position_shift_subtree;
        m.world.inner->positionContext = &context;
        *rc = codec_decode_in_one_octet_blocks(&m.world, &pdu, input, &value, "one octet");
        m.world.inner->positionContext = nullptr;
    }
    ~positions_decode() {
        if (tree)
            vyrFreePositionTree(&m.world, tree);
        if (value)
            VyrFreePDU(&m.world, pdu, value);
    }
    std::string text() const {
        std::string out;
        dump(tree, 0, out);
        return out;
    }
};

std::string repeat(const char* octet, int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += std::string(octet) + " ";
    return text;
}

constexpr uint32_t PDU = OER_POS_PDU;
constexpr uint32_t COMPONENT = OER_POS_COMPONENT;
constexpr uint32_t ELEMENT = OER_POS_ELEMENT;
constexpr uint32_t OER = POS_FAMILY_OER;
constexpr uint32_t BITS = POS_FAMILY_BITS;

std::vector<tree_row> rows() {
    return {
        // Preamble C0 (extension bit, c present; 6 unused bits), a 05, b 02 AB CD, c 02 05 A0
        // (length, unused-bits octet 5, bits 101), bitmap 02 07 80 (one addition), d's open
        // type 01 FF.
        {"sequence",
         "Rec",
         "C0 05 02 AB CD 02 05 A0 02 07 80 01 FF",
         {{{}, 0, 13, PDU, 1, OER, 0, 0, 0, 0, "{0x181 1 o0 h0 u6} {0x20 7 o0 h0 u0} {0x8a 1 o0 h1 u7} {0x22 1 o0 h1 u0}"},
          {{1}, 1, 1, COMPONENT | 0x20, 1, OER, 0, 0, 0, 0, ""},
          {{2}, 2, 3, COMPONENT | 0x22, 2, OER, 0, 1, 0, 0, ""},
          {{3}, 5, 3, COMPONENT | 0x2A, 3, OER, 0, 1, 5, 0, ""},
          {{4}, 12, 1, COMPONENT | 0x20, 4, OER, 0, 0, 0, 0, ""}},
         4},
        // The same with two octets more in d's open type: they are a filler record.
        {"filler after an addition",
         "Rec",
         "C0 05 02 AB CD 02 05 A0 02 07 80 03 FF 00 00",
         {{{}, 0, 15, PDU, 1, OER, 0, 0, 0, 0, "{0x181 1 o0 h0 u6} {0x20 7 o0 h0 u0} {0x8a 1 o0 h1 u7} {0x22 3 o0 h1 u0}"},
          {{4}, 12, 1, COMPONENT | 0x20, 4, OER, 0, 0, 0, 0, ""},
          {{5}, 13, 2, OER_POS_FILLER, 4, BITS, 0, 0, 0, 0, ""}},
         5},
        // An addition this type does not know (the table keeps such additions for relaying):
        // its open type 01 FF is a record of its own, its contents a detail item.
        {"unknown addition",
         "V1",
         "80 FF 02 07 80 01 FF",
         {{{}, 0, 7, PDU, 1, OER, 0, 0, 0, 0, "{0x181 1 o0 h0 u7} {0x20 1 o0 h0 u0} {0x8a 1 o0 h1 u7}"},
          {{1}, 1, 1, COMPONENT | 0x20, 1, OER, 0, 0, 0, 0, ""},
          {{2}, 5, 2, OER_POS_UNKNOWN_KEPT, 1, OER, 0, 1, 0, 0, "{0x20 1 o0 h0 u0}"}},
         2},
        // A length determinant of two octets (81 80) before 128 octets.
        {"long length", "Blob", "81 80 " + repeat("00", 128), {{{}, 0, 130, PDU | 0x22, 1, OER, 0, 2, 0, 0, ""}}, 0},
        {"integer", "Int", "02 00 80", {{{}, 0, 3, PDU | 0x22, 1, OER, 0, 1, 0, 0, ""}}, 0},
        // A fixed-size BIT STRING: no length, 5 bits of padding.
        {"fixed bits", "Three", "A0", {{{}, 0, 1, PDU | 0x120, 1, OER, 0, 0, 5, 0, ""}}, 0},
        // Quantity 01 03: one length octet, one count octet; the elements follow.
        {"list",
         "Bytes",
         "01 03 01 02 03",
         {{{}, 0, 5, PDU | OER_POS_LIST, 1, OER, 0, 1, 0, 1, ""},
          {{1}, 2, 1, ELEMENT | 0x20, 1, OER, 0, 0, 0, 0, ""},
          {{2}, 3, 1, ELEMENT | 0x20, 2, OER, 0, 0, 0, 0, ""},
          {{3}, 4, 1, ELEMENT | 0x20, 3, OER, 0, 0, 0, 0, ""}},
         3},
        // Tag 81, then the alternative.
        {"choice root alternative",
         "Alt",
         "81 FF",
         {{{}, 0, 2, PDU | OER_POS_TAG, 1, OER, 1, 0, 0, 0, ""}, {{1}, 1, 1, 0x20, 2, OER, 0, 0, 0, 0, ""}},
         1},
        // Tag 82, the open type's length 02, then the alternative 01 AB.
        {"choice extension alternative",
         "Alt",
         "82 02 01 AB",
         {{{}, 0, 4, PDU | OER_POS_TAG, 1, OER, 1, 0, 0, 0, ""}, {{1}, 2, 2, 0x22, 3, OER, 0, 1, 0, 0, ""}},
         1},
        // The untagged inner CHOICE shares the tag 83 that the outer one read.
        {"untagged inner choice",
         "Nested",
         "83 07",
         {{{}, 0, 2, PDU | OER_POS_TAG, 1, OER, 1, 0, 0, 0, ""},
          {{1}, 0, 2, OER_POS_TAG, 1, OER, 1, 0, 0, 0, ""},
          {{1, 1}, 1, 1, 0x20, 1, OER, 0, 0, 0, 0, ""}},
         1},
        // id 01 02, then the open type 03 02 AB CD kept as its octets.
        {"open type",
         "Msg",
         "01 02 03 02 AB CD",
         {{{}, 0, 6, PDU, 1, OER, 0, 0, 0, 0, "{0x20 6 o0 h0 u0}"},
          {{1}, 0, 2, COMPONENT | 0x22, 1, OER, 0, 1, 0, 0, ""},
          {{2}, 2, 4, COMPONENT | 0x22, 2, OER, 0, 1, 0, 0, ""}},
         2},
        // n 03, then the container: its length 02 and the contained value's encoding 05 FF, whose
        // records lie below the container's at the offsets of the whole input.
        {"contained value in an OCTET STRING",
         "Carrier",
         "03 02 05 FF",
         {{{2}, 1, 3, COMPONENT | 0x22, 2, OER, 0, 1, 0, 0, ""},
          {{2, 1}, 2, 2, PDU, 0, OER, 0, 0, 0, 0, "{0x20 2 o0 h0 u0}", true},
          {{2, 1, 1}, 2, 1, COMPONENT | 0x20, 1, OER, 0, 0, 0, 0, ""},
          {{2, 1, 2}, 3, 1, COMPONENT | 0x20, 2, OER, 0, 0, 0, 0, ""}},
         2},
        // In a BIT STRING the unused-bits octet 00 comes before the contained encoding.
        {"contained value in a BIT STRING",
         "Bits",
         "03 03 00 05 FF",
         {{{2}, 1, 4, COMPONENT | 0x2A, 2, OER, 0, 1, 0, 0, ""},
          {{2, 1}, 3, 2, PDU, 0, OER, 0, 0, 0, 0, "{0x20 2 o0 h0 u0}", true},
          {{2, 1, 1}, 3, 1, COMPONENT | 0x20, 1, OER, 0, 0, 0, 0, ""},
          {{2, 1, 2}, 4, 1, COMPONENT | 0x20, 2, OER, 0, 0, 0, 0, ""}},
         2},
    };
}

class OerPositions : public ::testing::TestWithParam<int32_t> {};

TEST_P(OerPositions, RecordsOfTheValuesAndTheirParts) {
    oer_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive);
    for (const tree_row& row : rows()) {
        SCOPED_TRACE(row.label);
        int32_t rc = -1;
        positions_decode d(m, row.type, row.hex, GetParam(), false, &rc);
        ASSERT_EQ(rc, 0) << m.world.message;
        ASSERT_NE(d.tree, nullptr);
        for (const record_row& e : row.records) {
            record_row expected = e;
            if (e.path.empty())
                expected.number = uint32_t(d.pdu);
            if (e.containedPdu) {
                std::vector<int> up(e.path.begin(), e.path.end() - 1);
                const VyrPositionRecord* parent = at_path(d.tree, up);
                expected.number = contained_pdu(&m.world, parent ? parent->type : nullptr);
                EXPECT_NE(expected.number, 0u);
            }
            const VyrPositionRecord* r = at_path(d.tree, e.path);
            ASSERT_NE(r, nullptr) << describe(expected);
            EXPECT_EQ(describe(r), describe(expected));
            EXPECT_EQ(r->type != nullptr, e.family == OER && e.flags != OER_POS_UNKNOWN_KEPT) << describe(expected);
        }
        EXPECT_EQ(child_count(d.tree), row.children);
    }
}

// Input handed over one octet a block crosses a block at every octet; the records do not
// change.
TEST_P(OerPositions, OneOctetBlocksGiveTheSameRecords) {
    oer_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive);
    for (const tree_row& row : rows()) {
        SCOPED_TRACE(row.label);
        int32_t whole_rc = -1, blocks_rc = -1;
        std::string whole, blocks;
        {
            positions_decode d(m, row.type, row.hex, GetParam(), false, &whole_rc);
            whole = d.text();
        }
        {
            positions_decode d(m, row.type, row.hex, GetParam(), true, &blocks_rc);
            blocks = d.text();
        }
        ASSERT_EQ(whole_rc, 0);
        ASSERT_EQ(blocks_rc, 0) << m.world.message;
        EXPECT_EQ(blocks, whole);
    }
}

// A decode that fails keeps the records it made, the tree marked failed; a later decode on
// the same world starts a tree of its own.
TEST_P(OerPositions, FailedDecodeMarksTheTree) {
    oer_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive);
    int32_t rc = -1;
    {
        // b's length promises 5 octets, 2 follow.
        positions_decode d(m, "Rec", "00 05 05 AB CD", GetParam(), false, &rc);
        EXPECT_EQ(rc, 4);
        ASSERT_NE(d.tree, nullptr);
        EXPECT_TRUE(d.tree->flags & POS_DECODE_FAILED);
        const VyrPositionRecord* a = at_path(d.tree, {1});
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(describe(a), describe(record_row{{1}, 1, 1, COMPONENT | 0x20, 1, OER, 0, 0, 0, 0, ""}));
    }
    positions_decode again(m, "Int", "01 07", GetParam(), false, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(describe(again.tree), describe(record_row{{}, 0, 2, PDU | 0x22, uint32_t(again.pdu), OER, 0, 1, 0, 0, ""}));
    EXPECT_EQ(again.tree->firstChild, nullptr);
}

// A table that keeps no unknown additions skips them: each skipped addition still gets a record
// (its length determinant and contents), with no type and no detail items.
TEST_P(OerPositions, SkippedUnknownAdditionsHaveRecords) {
    oer_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, std::string(OPTIONS) + " -norelaySafe");
    ASSERT_TRUE(m.alive);
    int32_t rc = -1;
    // Preamble 80, a FF, a bitmap of two unknown additions (02 06 C0), then 01 FF and 02 00 00.
    positions_decode d(m, "V1", "80 FF 02 06 C0 01 FF 02 00 00", GetParam(), false, &rc);
    ASSERT_EQ(rc, 0) << m.world.message;
    EXPECT_EQ(describe(d.tree), describe(record_row{{}, 0, 10, PDU, uint32_t(d.pdu), OER, 0, 0, 0, 0,
                                                    "{0x181 1 o0 h0 u7} {0x20 1 o0 h0 u0} {0x8a 1 o0 h1 u6}"}));
    const std::vector<record_row> expected = {
        {{1}, 1, 1, COMPONENT | 0x20, 1, OER, 0, 0, 0, 0, ""},
        {{2}, 5, 2, OER_POS_UNKNOWN_SKIPPED, 1, OER, 0, 1, 0, 0, ""},
        {{3}, 7, 3, OER_POS_UNKNOWN_SKIPPED, 2, OER, 0, 1, 0, 0, ""},
    };
    for (const record_row& e : expected) {
        const VyrPositionRecord* r = at_path(d.tree, e.path);
        ASSERT_NE(r, nullptr) << describe(e);
        EXPECT_EQ(describe(r), describe(e));
        EXPECT_EQ(r->type == nullptr, e.flags == OER_POS_UNKNOWN_SKIPPED) << describe(e);
    }
    EXPECT_EQ(child_count(d.tree), 3u);
}

// ---- The encoder's callbacks ------------------------------------------------------------------

// Encodes with a recording position context in the world, as the encode with positions installs
// it, and keeps what the encoder told it.
struct recorded_encode {
    codec_rows_module& m;
    VyrPositionContext context{};
    std::vector<unsigned char> octets;
    int32_t rc = -1;

    recorded_encode(codec_rows_module& module, int32_t pdu, void* value, int32_t rules, uint32_t flags) : m(module) {
        vyrSetEncodingRules(&m.world, rules);
        vyrSetEncodingFlags(&m.world, flags);
        context.recordCallback = position_record_segment;
        context.secondCallback = position_reorder_elements;
        m.world.inner->positionContext = &context;
        VyrBuf out{0, nullptr};
        rc = vyrEncode(&m.world, pdu, value, &out);
        m.world.inner->positionContext = nullptr;
        vyrSetEncodingFlags(&m.world, 0);
        if (rc == 0)
            octets.assign(out.value, out.value + out.length);
        if (out.value)
            vyrFreeBuf(&m.world, out.value);
    }
    ~recorded_encode() {
        for (auto& list : context.segments) {
            auto* record = static_cast<VyrSegmentMark*>(list.head);
            while (record) {
                auto* next = record->next;
                world_free(&m.world, record);
                record = next;
            }
        }
    }
    // The words of the marks of list k, in list order.
    std::vector<uintptr_t> marks(int k) const {
        std::vector<uintptr_t> words;
        for (auto* r = static_cast<const VyrSegmentMark*>(context.segments[k].head); r; r = r->next)
            words.push_back(r->word);
        return words;
    }
};

const ct_type_entry* type_named(codec_rows_module& m, const char* name) {
    int index = m.compilation.type_index_named(name);
    return index < 0 ? nullptr : &m.world.controlTable->type_table[index];
}

// The open type of a Msg value (its second component).
VyrOpenType* open_type_of(codec_rows_module& m, void* msg) {
    const ct_type_entry* type = type_named(m, "Msg");
    const ct_field_entry* field = &m.world.controlTable->field_table[type->first_index + 1];
    return reinterpret_cast<VyrOpenType*>(static_cast<unsigned char*>(msg) + field->offset);
}

class OerEncoderCallbacks : public ::testing::Test {
protected:
    void SetUp() override {
        oer_codec_register();
        module = &codec_module_for(MODULE, OPTIONS);
        ASSERT_TRUE(module->alive);
    }
    void* load(const char* type, const char* text) {
        return codec_load_value(*module, type_named(*module, type), text, type, "value");
    }
    void release(const char* type, void* value) {
        if (value)
            VyrFreePDU(&module->world, module->pdu_of(type), value);
    }
    codec_rows_module* module = nullptr;
};

// An open type written from its stored octets is marked with PDU number 0; one written from its
// decoded value (AUTOMATIC_ENCDEC) with the PDU number it names, once: the measuring pass that
// finds its length tells nothing.
TEST_F(OerEncoderCallbacks, OpenTypesAreMarkedWithTheirPduNumbers) {
    void* msg = load("Msg", "{ id 2, val OCTET STRING : 'ABCD'H }");
    void* number = load("Int", "7");
    ASSERT_NE(msg, nullptr);
    ASSERT_NE(number, nullptr);
    VyrOpenType* open = open_type_of(*module, msg);
    VyrOpenType saved = *open;
    static unsigned char stored[] = {0x02, 0xAB, 0xCD};
    open->encoded = VyrBuf{3, stored};
    open->decoded = nullptr;
    for (int32_t rules : {VYR_OER, VYR_COER}) {
        recorded_encode e(*module, module->pdu_of("Msg"), msg, rules, 0);
        ASSERT_EQ(e.rc, 0) << module->world.message;
        EXPECT_EQ(codec_hex_text(e.octets), "01 02 03 02 AB CD");
        EXPECT_EQ(e.marks(OER_MARKS_OPEN_TYPES), std::vector<uintptr_t>{0});
        EXPECT_TRUE(e.marks(OER_MARKS_CONTAINED).empty());
    }
    open->encoded = VyrBuf{0, nullptr};
    open->decoded = number;
    open->pduNum = module->pdu_of("Int");
    for (int32_t rules : {VYR_OER, VYR_COER}) {
        // 01 02, then the open type: length 02 and Int 7 as 01 07.
        recorded_encode e(*module, module->pdu_of("Msg"), msg, rules, AUTOMATIC_ENCDEC | CONSTRAIN);
        ASSERT_EQ(e.rc, 0) << module->world.message;
        EXPECT_EQ(codec_hex_text(e.octets), "01 02 02 01 07");
        EXPECT_EQ(e.marks(OER_MARKS_OPEN_TYPES), std::vector<uintptr_t>{uintptr_t(module->pdu_of("Int"))});
    }
    *open = saved;
    release("Msg", msg);
    release("Int", number);
}

// A canonical SET OF is announced with a segment record that receives the elements' count and
// octets; the marks made inside its elements (here the switches of contained values: 1 written
// from the decoded value, 0 from stored octets) follow the elements into their sorted order.
// Basic OER keeps the stored order and announces nothing.
TEST_F(OerEncoderCallbacks, SortedSetOfCarriesItsElementsMarks) {
    void* carriers = load("Carriers", "{ { n 5, wrapped CONTAINING { x 1, y FALSE } }, { n 2, wrapped '0300'H } }");
    ASSERT_NE(carriers, nullptr);
    int32_t pdu = module->pdu_of("Carriers");
    {
        recorded_encode e(*module, pdu, carriers, VYR_COER, 0);
        ASSERT_EQ(e.rc, 0) << module->world.message;
        // 01 02, then {n 2, 02 03 00} before {n 5, 02 01 00}.
        EXPECT_EQ(codec_hex_text(e.octets), "01 02 02 02 03 00 05 02 01 00");
        EXPECT_EQ(e.marks(OER_MARKS_CONTAINED), (std::vector<uintptr_t>{0, 1}));
        auto* segment = static_cast<const VyrSegment*>(e.context.segments[0].head);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->position, 2u);
        EXPECT_EQ(segment->length, 8u);
        EXPECT_EQ(segment->next, nullptr);
    }
    {
        recorded_encode e(*module, pdu, carriers, VYR_OER, 0);
        ASSERT_EQ(e.rc, 0) << module->world.message;
        EXPECT_EQ(codec_hex_text(e.octets), "01 02 05 02 01 00 02 02 03 00");
        EXPECT_EQ(e.marks(OER_MARKS_CONTAINED), (std::vector<uintptr_t>{1, 0}));
        EXPECT_EQ(e.context.segments[0].head, nullptr);
    }
    release("Carriers", carriers);
}

// The encode with positions decodes its own encoding back with the marks: the contained value
// written from stored octets stays a string, the one written from its value gets records of
// its components; the element records keep the encoding's order.
TEST_F(OerEncoderCallbacks, EncodeWithPositionsFollowsTheMarks) {
    void* carriers = load("Carriers", "{ { n 5, wrapped CONTAINING { x 1, y FALSE } }, { n 2, wrapped '0300'H } }");
    ASSERT_NE(carriers, nullptr);
    vyrSetEncodingRules(&module->world, VYR_COER);
    vyrSetEncodingFlags(&module->world, 0);
    VyrBuf out{0, nullptr};
    VyrPositionRecord* tree = nullptr;
    int32_t rc = vyrEncodeWithPositions(&module->world, module->pdu_of("Carriers"), carriers, &out, &tree);
    ASSERT_EQ(rc, 0) << module->world.message;
    ASSERT_NE(tree, nullptr);
    // Element 1 at 2: n 02, wrapped 02 03 00 kept (no child); element 2 at 6: wrapped 02 01 00
    // with the contained Inner at 8.
    const VyrPositionRecord* first_wrapped = at_path(tree, {1, 2});
    const VyrPositionRecord* second_wrapped = at_path(tree, {2, 2});
    ASSERT_NE(first_wrapped, nullptr);
    ASSERT_NE(second_wrapped, nullptr);
    EXPECT_EQ(first_wrapped->start, 3u);
    EXPECT_EQ(first_wrapped->firstChild, nullptr);
    EXPECT_EQ(second_wrapped->start, 7u);
    ASSERT_NE(second_wrapped->firstChild, nullptr);
    EXPECT_EQ(second_wrapped->firstChild->start, 8u);
    EXPECT_EQ(second_wrapped->firstChild->length, 2u);
    vyrFreePositionTree(&module->world, tree);
    vyrFreeBuf(&module->world, out.value);
    release("Carriers", carriers);
}

INSTANTIATE_TEST_SUITE_P(Rules, OerPositions, ::testing::Values(VYR_OER, VYR_COER),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == VYR_OER ? std::string("Basic") : std::string("Canonical");
                         });

} // namespace
