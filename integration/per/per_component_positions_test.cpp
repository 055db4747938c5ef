// Decodes with positions under PER ALIGNED: the records that SEQUENCE, SET, CHOICE, SEQUENCE OF
// and open types give their components and elements (start octet and bit, extent, the bit
// counts of their length determinants, padding and leading bits), the pieces of a SEQUENCE's
// preamble and extension bitmap, and what the position readers find in them. Every layout is
// worked out by hand from the encodings that X.691 gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "integration/per/per_fixture.h"
#include "integration/per/per_position_layout.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/positions.h"
#include "runtime/core/world_options.h"
#include "runtime/values/position_index.h"
#include "runtime/values/type_queries.h"

namespace {

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;

using layout = per_pos_layout;

// A sub-part entry: its extent, flags and sizes (the 5th is the count piece).
struct entry {
    uint32_t length;
    uint8_t endBits;
    uint32_t flags;
    uint8_t lengthBits;
    uint8_t padBits;
    uint8_t countBits;
};

std::string describe(const entry& e) {
    char text[128];
    std::snprintf(text, sizeof text, "length %u+%u flags 0x%x length bits %u padding %u count bits %u", e.length,
                  e.endBits, e.flags, e.lengthBits, e.padBits, e.countBits);
    return text;
}

std::string describe(const VyrPositionPart* p) {
    return describe(entry{p->length, p->sizes[0], p->flags, p->sizes[1], p->sizes[2], p->sizes[4]});
}

// Expects the sub-part entries of `r` to be `expected`, in order, and no more.
template <size_t N>
void expect_entries(const VyrPositionRecord* r, const entry (&expected)[N]) {
    const VyrPositionPart* p = r->parts;
    for (const entry& e : expected) {
        ASSERT_NE(p, nullptr) << describe(e);
        EXPECT_EQ(describe(p), describe(e));
        p = p->next;
    }
    EXPECT_EQ(p, nullptr);
}

// A decode with positions of a type of `module`; the tree and the value are freed with it.
struct positions_in {
    per_world w;
    std::vector<unsigned char> input;
    int32_t pdu = 0;
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;

    explicit positions_in(const char* module) : w(module) {}
    ~positions_in() { release(); }
    // Decodes `hex` as `type` with positions; the return code.
    int32_t decode(const char* type, const char* hex, int32_t rules = VYR_PER_ALIGNED) {
        release();
        input = codec_hex_octets(hex);
        pdu = w.pdu_of(type);
        vyrSetEncodingRules(w.world(), rules);
        vyrSetDecodingFlags(w.world(), 0);
        VyrBuf in{int32_t(input.size()), input.data()};
        return vyrDecodeWithPositions(w.world(), &pdu, &in, &value, &tree);
    }
    void release() {
        if (tree) vyrFreePositionTree(w.world(), tree);
        if (value) VyrFreePDU(w.world(), pdu, value);
        tree = nullptr;
        value = nullptr;
    }
};

// A record named by the path of component names from the PDU (an element as "#k") and what a
// test expects of it.
struct named_layout {
    std::initializer_list<const char*> names;
    layout expected;
};

class PerComponentPositions : public ::testing::Test, protected positions_in {
protected:
    PerComponentPositions() : positions_in("per_structures.asn") {}

    // The 1-based number of component `name` of the type named `type` (0 when none).
    uint32_t number_of(const ct_type_entry* type, const char* name) {
        uint32_t n = vyrIaGetComponentCount(w.world(), type);
        for (uint32_t i = 0; i < n; ++i) {
            const char* got = vyrIaGetComponentName(w.world(), type, i);
            if (got && std::strcmp(got, name) == 0) return i + 1;
        }
        ADD_FAILURE() << "no component " << name;
        return 0;
    }
    // The path text of the components named in `names` (an element as "#k"), from the PDU.
    std::string path(std::initializer_list<const char*> names) {
        std::string text = std::to_string(pdu);
        const ct_type_entry* type = tree->type;
        for (const char* name : names) {
            if (name[0] == '#') {
                // An element of a list, of the list's element type.
                text += "." + std::string(name + 1);
                type = &w.world()->controlTable->type_table[type->first_index];
                continue;
            }
            uint32_t n = number_of(type, name);
            text += "." + std::to_string(n);
            type = vyrIaGetComponentType(w.world(), type, n - 1);
        }
        return text;
    }
    // The record at `path_text`, failing the test when the path does not lead to one.
    VyrPositionRecord* at(const std::string& path_text) {
        VyrPositionRecord* found = nullptr;
        int32_t rc = vyrPositionFindByPath(w.world(), path_text.c_str(), tree, &found, nullptr, nullptr);
        EXPECT_EQ(rc, 0) << path_text;
        return rc == 0 ? found : nullptr;
    }

    // Expects each record of `cases` to exist, of the PER family, with its layout.
    template <size_t N>
    void expect_records(const named_layout (&cases)[N]) {
        for (const named_layout& c : cases) {
            std::string p = path(c.names);
            SCOPED_TRACE(p);
            VyrPositionRecord* r = at(p);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(describe(r), describe(c.expected));
            EXPECT_EQ(r->family, uint32_t(POS_FAMILY_PER));
        }
    }

};

// The encoding of X.691 A.1.3 (ALIGNED), octet by octet:
//   0      80: the preamble bit of children (DEFAULT, present) and seven padding bits
//   1-13   name: 04 "John", 01 "P", 05 "Smith"
//   14-15  number: 01 33
//   16-24  title: 08 "Director"
//   25-33  dateOfHire: 08 "19710917"
//   34-46  nameOfSpouse: 04 "Mary", 01 "T", 05 "Smith"
//   47     children: the count 02
//   48-70  the first child: name 05 "Ralph" 01 "T" 05 "Smith" (48-61), dateOfBirth 08
//          "19571111" (62-70)
//   71-93  the second child: name 05 "Susan" 01 "B" 05 "Jones" (71-84), dateOfBirth 08
//          "19590717" (85-93)
// A component's record starts right after what comes before it; the padding that its first
// aligned field needs is its own (a prefix before its length determinant). Flags: 0x02 length
// determinant, 0x04 the same after padding, 0x20 one contiguous field, 0x01 leading bits.
constexpr const char* PERSONNEL_ALIGNED =
    "80 04 4A 6F 68 6E 01 50 05 53 6D 69 74 68 01 33 08 44 69 72 65 63 74 6F 72 08 31 39 37 31 30 39 31 37"
    " 04 4D 61 72 79 01 54 05 53 6D 69 74 68 02 05 52 61 6C 70 68 01 54 05 53 6D 69 74 68 08 31 39 35 37 31"
    " 31 31 31 05 53 75 73 61 6E 01 42 05 4A 6F 6E 65 73 08 31 39 35 39 30 37 31 37";

TEST_F(PerComponentPositions, PersonnelRecordComponentsInTheAnnexEncoding) {
    ASSERT_EQ(decode("PersonnelRecord", PERSONNEL_ALIGNED), 0) << vyrGetErrorMsg(w.world());
    ASSERT_NE(tree, nullptr);
    // The SET: 94 octets; its preamble (one bit) is a bitmap piece (flag 0x80) of its record.
    EXPECT_EQ(describe(tree), describe(layout{0, 0, 94, 0, 0, 0, 0, 0}));
    ASSERT_NE(tree->parts, nullptr);
    EXPECT_EQ(describe(tree->parts), describe(entry{0, 1, 0x80, 0, 0, 0}));
    EXPECT_EQ(tree->parts->next, nullptr);

    const named_layout cases[] = {
        // name: from bit 1 of octet 0 to the end of octet 13 (13 octets and 7 bits).
        {{"name"}, {0, 1, 13, 7, 0x20, 0, 0, 0}},
        // givenName: 7 padding bits, the length 04, "John".
        {{"name", "givenName"}, {0, 1, 5, 7, 0x24, 8, 7, 0}},
        {{"name", "initial"}, {6, 0, 2, 0, 0x22, 8, 0, 0}},
        {{"name", "familyName"}, {8, 0, 6, 0, 0x22, 8, 0, 0}},
        // number: an unconstrained INTEGER, length 01 and the octet 33.
        {{"number"}, {14, 0, 2, 0, 0x22, 8, 0, 0}},
        {{"title"}, {16, 0, 9, 0, 0x22, 8, 0, 0}},
        {{"dateOfHire"}, {25, 0, 9, 0, 0x22, 8, 0, 0}},
        {{"nameOfSpouse"}, {34, 0, 13, 0, 0x20, 0, 0, 0}},
        // children: the count 02 as its length determinant, then the two elements.
        {{"children"}, {47, 0, 47, 0, 0x22, 8, 0, 0}},
        {{"children", "#1"}, {48, 0, 23, 0, 0x20, 0, 0, 0}},
        {{"children", "#1", "dateOfBirth"}, {62, 0, 9, 0, 0x22, 8, 0, 0}},
        {{"children", "#2"}, {71, 0, 23, 0, 0x20, 0, 0, 0}},
        {{"children", "#2", "name", "familyName"}, {79, 0, 6, 0, 0x22, 8, 0, 0}},
        {{"children", "#2", "dateOfBirth"}, {85, 0, 9, 0, 0x22, 8, 0, 0}},
    };
    expect_records(cases);

    // The innermost record at octet 64 (inside "19571111") is the first child's dateOfBirth,
    // and the readers give its path.
    uint32_t byte = 64, bit = 0, end_byte = 0, end_bit = 0;
    VyrPositionRecord* found = nullptr;
    char* text = nullptr;
    ASSERT_EQ(vyrPositionFindAtOffset(w.world(), tree, &found, &byte, &bit, &end_byte, &end_bit, &text), 0);
    EXPECT_EQ(found, at(path({"children", "#1", "dateOfBirth"})));
    EXPECT_EQ(byte, 62u);
    EXPECT_EQ(end_byte, 71u);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), path({"children", "#1", "dateOfBirth"}));
    vyrFreeMemory(w.world(), text);

    // The preamble bit is the SET's bitmap piece (kind 13, a value piece outside extensions).
    byte = 0;
    bit = 0;
    EXPECT_EQ(vyrPositionPartKind(w.world(), tree, &byte, &bit, &end_byte, &end_bit), 13u);
    EXPECT_EQ(end_byte, 0u);
    EXPECT_EQ(end_bit, 1u);
}

// The same record in UNALIGNED (X.691 A.1.4): nothing is padded and the characters take 7
// bits. After the preamble bit: givenName 00000100 and 4 x 7 bits (36 bits, to bit 4 of octet
// 4), initial 00000001 and 7 bits (15), familyName 00000101 and 5 x 7 bits (43, to bit 7 of
// octet 11), number 00000001 00110011 (16).
TEST_F(PerComponentPositions, PersonnelRecordUnalignedBitOffsets) {
    const char* unaligned =
        "82 4A DF A3 70 0D 00 5A 7B 74 F4 D0 02 66 11 13 4F 2C B8 FA 6F E4 10 C5 CB 76 2C 1C B1 6E 09 37 0F 2F"
        " 20 35 01 69 ED D3 D3 40 10 2D 2C 3B 38 68 01 A8 0B 4F 6E 9E 9A 02 18 B9 6A DD 8B 16 2C 41 69 F5 E7 87"
        " 70 0C 20 59 5B F7 65 E6 10 C5 CB 57 2C 1B B1 6E";
    ASSERT_EQ(decode("PersonnelRecord", unaligned, U), 0) << vyrGetErrorMsg(w.world());
    const named_layout cases[] = {
        {{"name"}, {0, 1, 11, 6, 0x20, 0, 0, 0}},
        {{"name", "givenName"}, {0, 1, 4, 4, 0x22, 8, 0, 0}},
        {{"name", "initial"}, {4, 5, 1, 7, 0x22, 8, 0, 0}},
        {{"name", "familyName"}, {6, 4, 5, 3, 0x22, 8, 0, 0}},
        {{"number"}, {11, 7, 2, 0, 0x22, 8, 0, 0}},
    };
    expect_records(cases);
}

// A missing OPTIONAL or DEFAULT component has no record; the numbers of the others stay their
// component numbers. Opt {a 1, c 2}: preamble 01 (b absent, c present), a 001, c 010 -> 4A.
TEST_F(PerComponentPositions, AbsentComponentsKeepTheNumbersOfTheOthers) {
    ASSERT_EQ(decode("Opt", "4A"), 0) << vyrGetErrorMsg(w.world());
    const ct_type_entry* opt = w.type_named("Opt");
    ASSERT_NE(tree->firstChild, nullptr);
    EXPECT_EQ(tree->firstChild->number, number_of(opt, "a"));
    ASSERT_NE(tree->firstChild->next, nullptr);
    EXPECT_EQ(tree->firstChild->next->number, number_of(opt, "c"));
    EXPECT_EQ(tree->firstChild->next->next, nullptr);
    EXPECT_EQ(describe(tree->firstChild), describe(layout{0, 2, 0, 3, 0x20, 0, 0, 0}));
    EXPECT_EQ(describe(tree->firstChild->next), describe(layout{0, 5, 0, 3, 0x20, 0, 0, 0}));
    // The two preamble bits are one bitmap piece.
    ASSERT_NE(tree->parts, nullptr);
    EXPECT_EQ(describe(tree->parts), describe(entry{0, 2, 0x80, 0, 0, 0}));

    // The readers place the missing b where c begins (bit 5): a path to it matches only in
    // part and gives that start.
    VyrPositionRecord* found = nullptr;
    uint32_t byte = 99, bit = 99;
    std::string missing = std::to_string(pdu) + "." + std::to_string(number_of(opt, "b"));
    EXPECT_EQ(vyrPositionFindByPath(w.world(), missing.c_str(), tree, &found, &byte, &bit), 1);
    EXPECT_EQ(found, tree);
    EXPECT_EQ(byte, 0u);
    EXPECT_EQ(bit, 5u);
}

// Ext {a 5, b TRUE} ALIGNED, D0 10 01 80: 1 (extension bit), 101 (a), 0 000000 (a bitmap of
// one bit), 1 (b present), four padding bits, the length 01, then b's octet 80.
TEST_F(PerComponentPositions, ExtensionAdditionPieces) {
    ASSERT_EQ(decode("Ext", "D0 10 01 80"), 0) << vyrGetErrorMsg(w.world());
    // The extension bit is the record's leading bit; the rest are sub-part entries.
    EXPECT_EQ(describe(tree), describe(layout{0, 0, 4, 0, 0x01, 0, 0, 1}));
    const entry expected[] = {
        {0, 3, 0x20, 0, 0, 0},     // the root components (a): three bits
        {0, 0, 0x300, 0, 0, 7},    // the bitmap's length: a count piece of 7 bits
        {0, 1, 0x80, 0, 0, 0},     // the extension bitmap: one bit
        {1, 0, 0x24, 8, 4, 0},     // b's wrapper: 4 padding bits, its length, one octet
    };
    expect_entries(tree, expected);
    const ct_type_entry* ext = w.type_named("Ext");
    VyrPositionRecord* a = tree->firstChild;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->number, number_of(ext, "a"));
    EXPECT_EQ(describe(a), describe(layout{0, 1, 0, 3, 0x20, 0, 0, 0}));
    VyrPositionRecord* b = a->next;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->number, number_of(ext, "b"));
    EXPECT_EQ(describe(b), describe(layout{3, 0, 0, 1, 0x20, 0, 0, 0}));
    // The seven bits of the wrapper that b leaves unread.
    VyrPositionRecord* rest = b->next;
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->family, uint32_t(POS_FAMILY_BITS));
    EXPECT_EQ(describe(rest), describe(layout{3, 1, 0, 7, 0, 0, 0, 0}));
    EXPECT_EQ(rest->next, nullptr);

    // The readers classify the SEQUENCE's pieces in encoding order: leading bit (1), root
    // components (11), the bitmap's length (7), the bitmap (4), padding (9), the wrapper's length
    // (6) and its contents (8).
    const struct {
        uint32_t byte, bit;
        uint32_t kind;
        uint32_t from_byte, from_bit, to_byte, to_bit;
    } probes[] = {
        {0, 0, 1, 0, 0, 0, 1},  {0, 2, 11, 0, 1, 0, 4}, {0, 6, 7, 0, 4, 1, 3}, {1, 3, 4, 1, 3, 1, 4},
        {1, 6, 9, 1, 4, 2, 0},  {2, 1, 6, 2, 0, 3, 0},  {3, 5, 8, 3, 0, 4, 0},
    };
    for (const auto& q : probes) {
        SCOPED_TRACE(std::to_string(q.byte) + "." + std::to_string(q.bit));
        uint32_t byte = q.byte, bit = q.bit, end_byte = 0, end_bit = 0;
        EXPECT_EQ(vyrPositionPartKind(w.world(), tree, &byte, &bit, &end_byte, &end_bit), q.kind);
        EXPECT_EQ(byte, q.from_byte);
        EXPECT_EQ(bit, q.from_bit);
        EXPECT_EQ(end_byte, q.to_byte);
        EXPECT_EQ(end_bit, q.to_bit);
    }
}

// ExtGroup {a 5, b TRUE, d NULL} ALIGNED, D0 38 01 40 01 00: 1, a 101, the bitmap's length
// 0 000001, the bitmap 11 (the group, d), three padding bits; the group's wrapper: length 01,
// its own preamble 0 (c absent) and b 1, padded: 40; d's wrapper: length 01, the octet 00.
// The group's members are components of the SEQUENCE like single additions; the bits that
// each wrapper's value leaves unread are a bit-field record (number 0) after its records.
TEST_F(PerComponentPositions, AdditionGroupMembersAreComponents) {
    ASSERT_EQ(decode("ExtGroup", "D0 38 01 40 01 00"), 0) << vyrGetErrorMsg(w.world());
    EXPECT_EQ(describe(tree), describe(layout{0, 0, 6, 0, 0x01, 0, 0, 1}));
    const entry expected[] = {
        {0, 3, 0x20, 0, 0, 0},     // a
        {0, 0, 0x300, 0, 0, 7},    // the bitmap's length
        {0, 2, 0x80, 0, 0, 0},     // the bitmap: two items
        {1, 0, 0x24, 8, 3, 0},     // the group's wrapper after three padding bits
        {1, 0, 0x22, 8, 0, 0},     // d's wrapper
    };
    expect_entries(tree, expected);
    const ct_type_entry* type = w.type_named("ExtGroup");
    const struct {
        const char* name;   // null: the unread bits of a wrapper
        layout expected;
    } children[] = {
        {"a", {0, 1, 0, 3, 0x20, 0, 0, 0}},
        {"b", {3, 1, 0, 1, 0x20, 0, 0, 0}},     // after the group's preamble bit
        {nullptr, {3, 2, 0, 6, 0, 0, 0, 0}},    // the group's padding
        {"d", {5, 0, 0, 0, 0x20, 0, 0, 0}},     // NULL reads no bits
        {nullptr, {5, 0, 1, 0, 0, 0, 0, 0}},    // the octet 00 of its empty encoding
    };
    const VyrPositionRecord* r = tree->firstChild;
    for (const auto& c : children) {
        SCOPED_TRACE(c.name ? c.name : "unread bits");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->number, c.name ? number_of(type, c.name) : 0u);
        EXPECT_EQ(r->family, uint32_t(c.name ? POS_FAMILY_PER : POS_FAMILY_BITS));
        EXPECT_EQ(describe(r), describe(c.expected));
        r = r->next;
    }
    EXPECT_EQ(r, nullptr);
}

// CHOICE: the extension bit and the index are leading bits of its record; an extension
// alternative's wrapper length is the record's length determinant.
TEST_F(PerComponentPositions, ChoiceIndexAndAlternative) {
    const ct_type_entry* choice = w.type_named("ChExt");
    const struct {
        const char* hex;
        const char* alternative;
        layout record;
        layout chosen;
        uint32_t unread;    // bits of the wrapper that the alternative leaves unread
    } cases[] = {
        // b : 3 -> 0 (root), index 1 in one bit, 011: 0101 1000 -> 58.
        {"58", "b", {0, 0, 0, 5, 0x21, 0, 0, 2}, {0, 2, 0, 3, 0x20, 0, 0, 0}, 0},
        // c : NULL -> 1, the normally small index 0 000000, the open type: length 01, the
        // octet 00 that stands for NULL's empty encoding (X.691 11.2); NULL reads no bits.
        {"80 01 00", "c", {0, 0, 3, 0, 0x23, 8, 0, 8}, {2, 0, 0, 0, 0x20, 0, 0, 0}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        ASSERT_EQ(decode("ChExt", c.hex), 0) << vyrGetErrorMsg(w.world());
        EXPECT_EQ(describe(tree), describe(c.record));
        ASSERT_NE(tree->firstChild, nullptr);
        EXPECT_EQ(tree->firstChild->number, number_of(choice, c.alternative));
        EXPECT_EQ(describe(tree->firstChild), describe(c.chosen));
        const VyrPositionRecord* rest = tree->firstChild->next;
        if (c.unread == 0) {
            EXPECT_EQ(rest, nullptr);
            continue;
        }
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->family, uint32_t(POS_FAMILY_BITS));
        EXPECT_EQ(rest->start, c.chosen.start);
        EXPECT_EQ(uint32_t(rest->length) * 8 + rest->sizes[0], c.unread);
        EXPECT_EQ(rest->next, nullptr);
    }
}

// An extensible CHOICE of 256 root alternatives, ALIGNED: its index is a whole octet, aligned
// (X.691 11.5.7.2), so the extension bit 0 is followed by seven padding bits, then the index.
// a2 : NULL -> 00 01. The padding is recorded as such, not as leading bits (1 + 8).
TEST(PerComponentPositionsWide, AlignedChoiceIndexKeepsItsPaddingApart) {
    std::string module = "Wide DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nBig ::= CHOICE {";
    for (int i = 1; i <= 256; ++i) module += (i > 1 ? ", a" : " a") + std::to_string(i) + " NULL";
    module += ", ... }\nEND\n";
    per_world w(module);
    std::vector<unsigned char> input = codec_hex_octets("00 01");
    int32_t pdu = w.pdu_of("Big");
    vyrSetEncodingRules(w.world(), A);
    VyrBuf in{int32_t(input.size()), input.data()};
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    ASSERT_EQ(vyrDecodeWithPositions(w.world(), &pdu, &in, &value, &tree), 0) << vyrGetErrorMsg(w.world());
    EXPECT_EQ(describe(tree), describe(layout{0, 0, 2, 0, 0x41, 0, 7, 9}));
    ASSERT_NE(tree->firstChild, nullptr);
    EXPECT_EQ(tree->firstChild->number, 2u);
    EXPECT_EQ(describe(tree->firstChild), describe(layout{2, 0, 0, 0, 0x20, 0, 0, 0}));
    vyrFreePositionTree(w.world(), tree);
    VyrFreePDU(w.world(), pdu, value);
}

// Lists and open types: the count or the length determinant is a piece of the value's own
// record, each element gets a record numbered from 1.
TEST_F(PerComponentPositions, ListElementsAndOpenTypes) {
    // ExtList {1, 2} outside its root size: extension bit 1, seven padding bits, the length
    // 02, then 001 010: 80 02 28.
    ASSERT_EQ(decode("ExtList", "80 02 28"), 0) << vyrGetErrorMsg(w.world());
    EXPECT_EQ(describe(tree), describe(layout{0, 0, 2, 6, 0x25, 8, 7, 1}));
    VyrPositionRecord* first = tree->firstChild;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->number, 1u);
    EXPECT_EQ(describe(first), describe(layout{2, 0, 0, 3, 0x20, 0, 0, 0}));
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->number, 2u);
    EXPECT_EQ(describe(first->next), describe(layout{2, 3, 0, 3, 0x20, 0, 0, 0}));

    // Wrapper {id 5, body AB CD}: 101 and five padding bits, the length 02, AB CD.
    ASSERT_EQ(decode("Wrapper", "A0 02 AB CD"), 0) << vyrGetErrorMsg(w.world());
    const ct_type_entry* wrapper = w.type_named("Wrapper");
    VyrPositionRecord* body = at(path({"body"}));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->number, number_of(wrapper, "body"));
    EXPECT_EQ(describe(body), describe(layout{0, 3, 3, 5, 0x24, 8, 5, 0}));
}

// A fragmented count: Unbounded with 16384 elements of 3 bits, ALIGNED: the header C1 (one
// block of 16K elements, X.691 11.9.3.8), 6144 octets of elements, the final length 00. The
// record holds the first header; the elements' bits and the final length are its entries.
TEST_F(PerComponentPositions, FragmentedCountAndItsElements) {
    std::string hex = "C1" + std::string(2 * 6144, '0') + "00";
    ASSERT_EQ(decode("Unbounded", hex.c_str()), 0) << vyrGetErrorMsg(w.world());
    EXPECT_EQ(describe(tree), describe(layout{0, 0, 6146, 0, 0x08, 8, 0, 0}));
    const entry expected[] = {
        {6144, 0, 0x20, 0, 0, 0},   // the elements of the fragment
        {0, 0, 0x22, 8, 0, 0},      // the final length 00 and no elements
    };
    expect_entries(tree, expected);
    // Element k starts 3 (k - 1) bits after octet 1: the last at bit 49149, octet 6144 bit 5.
    uint32_t count = 0;
    const VyrPositionRecord* last = nullptr;
    for (const VyrPositionRecord* r = tree->firstChild; r; r = r->next) {
        ++count;
        last = r;
    }
    EXPECT_EQ(count, 16384u);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->number, 16384u);
    EXPECT_EQ(describe(last), describe(layout{6144, 5, 0, 3, 0x20, 0, 0, 0}));
}

// Extended flag 0x80 leaves the pieces out but not the component records.
TEST_F(PerComponentPositions, ExtendedFlag80KeepsTheComponentRecords) {
    vyrSetExtendedFlags(w.world(), 0x80);
    int32_t rc = decode("Ext", "D0 10 01 80");
    vyrSetExtendedFlags(w.world(), 0);
    ASSERT_EQ(rc, 0) << vyrGetErrorMsg(w.world());
    EXPECT_EQ(tree->parts, nullptr);
    EXPECT_EQ(describe(tree), describe(layout{0, 0, 4, 0, 0x20, 0, 0, 0}));
    ASSERT_NE(tree->firstChild, nullptr);
    ASSERT_NE(tree->firstChild->next, nullptr);
    EXPECT_EQ(describe(tree->firstChild->next), describe(layout{3, 0, 0, 1, 0x20, 0, 0, 0}));
}

// A list truncated on decoding (VYR.Truncate) still reads its dropped elements from the
// encoding, and they get records as the kept ones do: the records describe the encoding.
// Kept {1, 2, 3, 4, 5}, kept to 2, is 05 29 CA in both variants: the length 05, then five
// elements of 3 bits from bit 8 on (001 010 011 100 101), 23 bits in all.
TEST(PerTruncatedListPositions, DroppedElementsHaveRecords) {
    positions_in p("per_truncate.asn");
    for (int32_t rules : {A, U}) {
        SCOPED_TRACE(rules == A ? "ALIGNED" : "UNALIGNED");
        ASSERT_EQ(p.decode("Kept", "05 29 CA", rules), 0) << vyrGetErrorMsg(p.w.world());
        ASSERT_NE(p.tree, nullptr);
        // The list: its length determinant of 8 bits, 2 octets and 7 bits in all.
        EXPECT_EQ(describe(p.tree), describe(layout{0, 0, 2, 7, 0x22, 8, 0, 0}));
        const layout elements[] = {
            {1, 0, 0, 3, 0x20, 0, 0, 0}, {1, 3, 0, 3, 0x20, 0, 0, 0}, {1, 6, 0, 3, 0x20, 0, 0, 0},
            {2, 1, 0, 3, 0x20, 0, 0, 0}, {2, 4, 0, 3, 0x20, 0, 0, 0},
        };
        const VyrPositionRecord* r = p.tree->firstChild;
        for (uint32_t k = 0; k < 5; ++k) {
            SCOPED_TRACE("element " + std::to_string(k + 1));
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->number, k + 1);
            EXPECT_EQ(describe(r), describe(elements[k]));
            r = r->next;
        }
        EXPECT_EQ(r, nullptr);
    }
}

// The unknown additions that a relay-safe table keeps are read as the wrappers of known
// additions are: each wrapper is a piece of the SEQUENCE's record. Rec {a 5, b TRUE, c 200,
// d NULL} of the later version, decoded by the earlier one (which knows b), ALIGNED D0 5C 01 80
// 01 C8 01 00: 1 (extension bit), 101 (a), 0 000010 (a bitmap of three bits), 111, two padding
// bits, then the wrappers 01 80 (b), 01 C8 (c) and 01 00 (d).
TEST(PerKeptAdditionPositions, KeptWrappersArePiecesOfTheRecord) {
    positions_in p("per_relay_v1.asn");
    ASSERT_EQ(p.decode("Rec", "D0 5C 01 80 01 C8 01 00", A), 0) << vyrGetErrorMsg(p.w.world());
    ASSERT_NE(p.tree, nullptr);
    EXPECT_EQ(describe(p.tree), describe(layout{0, 0, 8, 0, 0x01, 0, 0, 1}));
    const entry expected[] = {
        {0, 3, 0x20, 0, 0, 0},    // the root components (a): three bits
        {0, 0, 0x300, 0, 0, 7},   // the bitmap's length: a count piece of 7 bits
        {0, 3, 0x80, 0, 0, 0},    // the extension bitmap: three bits
        {1, 0, 0x24, 8, 2, 0},    // b's wrapper: 2 padding bits, its length, one octet
        {1, 0, 0x22, 8, 0, 0},    // c's kept wrapper: its length and one octet
        {1, 0, 0x22, 8, 0, 0},    // d's kept wrapper
    };
    expect_entries(p.tree, expected);
    // a, b and the seven bits b leaves unread have records; the kept octets have none.
    const VyrPositionRecord* a = p.tree->firstChild;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->number, 1u);
    const VyrPositionRecord* b = a->next;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->number, 2u);
    EXPECT_EQ(describe(b), describe(layout{3, 0, 0, 1, 0x20, 0, 0, 0}));
    ASSERT_NE(b->next, nullptr);
    EXPECT_EQ(b->next->family, uint32_t(POS_FAMILY_BITS));
    EXPECT_EQ(b->next->next, nullptr);
}

} // namespace
