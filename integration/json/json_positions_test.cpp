// JSON position records over testdata/values/json_positions.asn: the extent of every record a
// decode with positions builds (members with their names and colons, array elements, nested
// objects, strings whose escapes make the text longer than the value, members given as null,
// unknown and truncated values), the same trees from input in blocks of one octet, the pieces
// that the position readers find at offsets of a text, and the trees that an encode with
// positions builds, open types written from their decoded value included. The expected offsets
// are counted in the texts by hand: a record starts at the white space in front of its first
// token (after the comma or bracket before it) and ends after its value's last octet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/common/round_trip_values.h"
#include "integration/json/json_round_trip_options.h"
#include "runtime/codecs/json/json_codec.h"
#include "runtime/core/positions.h"
#include "runtime/core/table_access.h"
#include "runtime/values/position_index.h"
#include "runtime/values/value_representation.h"

namespace {

const char* const P = "values/json_positions.asn";
const std::string OPTIONS = "-ber -json -debug -zemulatecompiler";

codec_rows_module& positions_module(const std::string& options = OPTIONS) {
    ber_codec_register();
    json_codec_register();
    return codec_module_for(P, options);
}

// The tree as text, one record a line in walk order: its path below the root ("-" for the
// root), start and length, and those of the record flags named by `flags` that it carries.
// The path texts of a chain of siblings under `parent_path`.
std::string chain_text(const VyrPositionRecord* r, const std::string& parent_path, uint32_t flags);

std::string record_line(const VyrPositionRecord* r, const std::string& path, uint32_t flags) {
    std::string text = (path.empty() ? std::string("-") : path) + " " + std::to_string(r->start) + "+" +
                       std::to_string(r->length);
    if (flags & r->flags)
        text += " flags " + std::to_string(flags & r->flags);
    return text + "\n" + chain_text(r->firstChild, path, flags);
}

std::string chain_text(const VyrPositionRecord* r, const std::string& parent_path, uint32_t flags) {
    std::string text;
    for (; r; r = r->next)
        text += record_line(r, (parent_path.empty() ? "" : parent_path + ".") + std::to_string(r->number), flags);
    return text;
}

// Frees the tree and the value of a decode with positions.
struct positions_result {
    VyrGlobal* world = nullptr;
    int32_t pdu = 0;
    int32_t rc = -1;
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    std::string message;
    ~positions_result() {
        if (tree) vyrFreePositionTree(world, tree);
        if (value) VyrFreePDU(world, pdu, value);
    }
    std::string text(uint32_t flags = 0) const { return tree ? record_line(tree, "", flags) : "no tree"; }
};

// The file that the one-octet input of a decode with positions reads (the position entry point
// takes input in memory only; the memory manager below reads the same octets from this file).
VyrHandle& one_octet_handle() {
    static VyrHandle handle = 0;
    return handle;
}
unsigned char* begin_from_file(VyrGlobal* w, unsigned char*, int32_t* length) {
    return codec_rows_begin_one_octet(w, reinterpret_cast<unsigned char*>(one_octet_handle()), length);
}

// Decodes `text` as `type` with positions, from one buffer or from input in blocks of one octet.
void decode_with_positions(positions_result& r, const char* type, const std::string& text, bool one_octet,
                           uint32_t flags = 0, const std::string& options = OPTIONS) {
    codec_rows_module& m = positions_module(options);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    r.world = &m.world;
    r.pdu = m.pdu_of(type);
    ASSERT_NE(r.pdu, 0) << type;
    vyrSetEncodingRules(r.world, VYR_JSON);
    vyrSetDecodingFlags(r.world, flags);
    std::string input = text;
    VyrBuf in{int32_t(input.size()), reinterpret_cast<unsigned char*>(input.data())};
    if (!one_octet) {
        r.rc = vyrDecodeWithPositions(r.world, &r.pdu, &in, &r.value, &r.tree);
    } else {
        const char* directory = std::getenv("TMPDIR");
        std::string path = std::string(directory && *directory ? directory : "/tmp") + "/json_positions_XXXXXX";
        int fd = mkstemp(path.data());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, input.data(), input.size()), ssize_t(input.size()));
        close(fd);
        one_octet_handle() = vyrMarkObject(r.world, MARK_FILE, path.data());
        ASSERT_GT(one_octet_handle(), 0);
        const VyrMemoryManager* real = r.world->memoryManager;
        VyrMemoryManager blocks = *real;
        blocks.mm_begin_decode_input = begin_from_file;
        blocks.mm_next_input_block = codec_rows_next_one_octet;
        codec_rows_real_memory_manager() = real;
        r.world->memoryManager = &blocks;
        r.rc = vyrDecodeWithPositions(r.world, &r.pdu, &in, &r.value, &r.tree);
        r.world->memoryManager = real;
        if (r.world->mm.initial.ownBuffer) r.world->blockFree(r.world, r.world->mm.initial.ownBuffer);
        r.world->mm.initial = VyrInitialBuffer{};
        r.world->mm.initialSet = 0;
        vyrUnmarkObject(r.world, one_octet_handle());
        std::remove(path.c_str());
    }
    vyrSetDecodingFlags(r.world, 0);
    const char* message = vyrGetErrorMsg(r.world);
    r.message = r.rc != 0 && message ? message : "";
}

struct extent_case {
    const char* name;
    const char* type;
    const char* text;
    uint32_t flags;         // record flags shown
    const char* expected;   // path start+length per record, in walk order
};

const extent_case extent_cases[] = {
    // Members from the white space after the brace or comma before them to the end of their
    // value: "a\"b" is 6 octets of text for 3 characters; the nested object's member lies
    // inside its member's record, the list's elements inside theirs.
    {"members, nested object, list, escapes", "Record",
     "{\"id\":7,\"name\":\"a\\\"b\",\"inner\":{\"flag\":true},\"tags\":[1,22]}", 0,
     "- 0+58\n1 1+6\n2 8+13\n3 22+21\n3.1 31+11\n4 44+13\n4.1 52+1\n4.2 54+2\n"},
    // Indented text: each member's record takes the line feed and indentation in front of it.
    {"indented", "Record", "{\n  \"id\":7,\n  \"name\":\"x\"\n}\n", 0, "- 0+26\n1 1+9\n2 11+13\n"},
    // The alternative of a CHOICE is one member; \u0041 is six octets for one character.
    {"alternative with an escape", "Pick", "{\"s\":\"q\\u0041\"}", 0, "- 0+15\n2 1+13\n"},
    // Elements with white space around them and the commas between them.
    {"elements with white space", "Numbers", "[ 5 , 66 ]", 0, "- 0+10\n1 1+2\n2 5+3\n"},
    // Truncation keeps two elements; the third is passed over and marked so.
    {"truncated element", "Cut", "[1,2,3]", JSON_POS_SKIPPED, "- 0+7\n1 1+1\n2 3+1\n3 5+1 flags 537395200\n"},
    // An OPTIONAL member given as null is marked; an empty string is two octets.
    {"member given as null", "Record", "{\"id\":1,\"name\":\"\",\"inner\":null}", JSON_POS_NULL_MEMBER,
     "- 0+31\n1 1+6\n2 8+9\n3 18+12 flags 524288\n"},
    // An unknown member of an extensible type: numbered by its own count.
    {"unknown member", "Open", "{\"a\":1,\"zz\":[1,2]}", JSON_POS_UNKNOWN, "- 0+18\n1 1+5\n1 7+10 flags 536870912\n"},
    // A top-level value after white space, and an empty linked list.
    {"top-level number", "Number", "  42", 0, "- 0+4\n"},
    {"empty linked list", "Linked", "[]", 0, "- 0+2\n"},
};

// The shape every tree must have: a record's children lie inside it one after another, each
// linked back to its parent or previous sibling, and the pieces of a record that has sub-part
// entries add up to its length (its own white space, then each entry's white space, syntax
// octets or value text). Returns the first fault found, or "".
std::string tree_fault(const VyrPositionRecord* r, const std::string& path) {
    uint64_t pieces = (r->flags & JSON_POS_SPACE) ? (uint64_t(r->sizes[0]) | uint64_t(r->sizes[1]) << 8) : 0;
    if (r->flags & JSON_POS_SECOND_PIECES) pieces += uint64_t(r->sizes[2]) | uint64_t(r->sizes[3]) << 8;
    for (const VyrPositionPart* p = r->parts; p; p = p->next) {
        if (p->flags & JSON_POS_SPACE) pieces += uint64_t(p->sizes[0]) | uint64_t(p->sizes[1]) << 8;
        if (p->flags & 0x1DD) pieces += uint64_t(p->sizes[2]) | uint64_t(p->sizes[3]) << 8;
        if (p->flags & JSON_POS_CONTENT) pieces += p->length;
    }
    if (r->parts && pieces != r->length)
        return path + ": pieces of " + std::to_string(pieces) + " octets in a record of " + std::to_string(r->length);
    uint64_t at = r->start;
    const VyrPositionRecord* previous = r;
    for (const VyrPositionRecord* c = r->firstChild; c; previous = c, c = c->next) {
        std::string child = path + "." + std::to_string(c->number);
        if (c->back != previous)
            return child + ": back link";
        if (c->flags & JSON_POS_CONTAINED)
            continue;
        if (c->start < at || uint64_t(c->start) + c->length > uint64_t(r->start) + r->length)
            return child + ": outside its parent or before its previous sibling";
        at = uint64_t(c->start) + c->length;
        std::string fault = tree_fault(c, child);
        if (!fault.empty())
            return fault;
    }
    return "";
}

TEST(JsonPositions, RecordExtents) {
    for (bool one_octet : {false, true}) {
        for (const extent_case& c : extent_cases) {
            SCOPED_TRACE(std::string(c.name) + (one_octet ? " [one-octet blocks]" : ""));
            positions_result r;
            decode_with_positions(r, c.type, c.text, one_octet);
            ASSERT_EQ(r.rc, 0) << r.message;
            ASSERT_NE(r.tree, nullptr);
            EXPECT_EQ(r.text(c.flags), c.expected);
            EXPECT_EQ(tree_fault(r.tree, "-"), "");
            EXPECT_EQ(r.tree->family, uint32_t(POS_FAMILY_JSON));
            EXPECT_EQ(r.tree->number, uint32_t(r.pdu));
            EXPECT_EQ(r.tree->type, positions_module().compilation.type_named(c.type));
        }
    }
}

// The records name their types and mark members, alternatives and elements.
TEST(JsonPositions, RecordsNameTheirTypes) {
    positions_result r;
    decode_with_positions(r, "Record", "{\"id\":7,\"name\":\"x\",\"inner\":{\"flag\":true},\"tags\":[1]}", false);
    ASSERT_EQ(r.rc, 0) << r.message;
    codec_rows_module& m = positions_module();
    const VyrPositionRecord* id = r.tree->firstChild;
    ASSERT_NE(id, nullptr);
    const VyrPositionRecord* inner = id->next->next;
    ASSERT_NE(inner, nullptr);
    const VyrPositionRecord* tags = inner->next;
    ASSERT_NE(tags, nullptr);
    // A member's record names the component's type entry, the root the PDU's.
    const ct_type_entry* record_type = m.compilation.type_named("Record");
    EXPECT_EQ(r.tree->type, record_type);
    EXPECT_EQ(inner->type, table_field_type(r.world, table_component(r.world, record_type, 3)));
    EXPECT_EQ(inner->type->kind, uint32_t(K_SEQUENCE));
    EXPECT_EQ(tags->type, table_field_type(r.world, table_component(r.world, record_type, 4)));
    EXPECT_EQ(inner->firstChild->type->kind, uint32_t(K_BOOLEAN));
    EXPECT_EQ(id->type->kind, uint32_t(K_INTEGER));
    EXPECT_NE(id->flags & JSON_POS_NAMED, 0u);
    EXPECT_EQ(id->flags & JSON_POS_ELEMENT, 0u);
    ASSERT_NE(tags->firstChild, nullptr);
    EXPECT_NE(tags->firstChild->flags & JSON_POS_ELEMENT, 0u);
    EXPECT_EQ(tags->firstChild->type->kind, uint32_t(K_INTEGER));
    // A record's extent is closed once its value has ended.
    for (const VyrPositionRecord* x : {static_cast<const VyrPositionRecord*>(r.tree), id, inner, tags})
        EXPECT_EQ(x->flags & JSON_POS_OPEN, 0u);
    // The path of the nested member's record.
    char* path = nullptr;
    ASSERT_EQ(vyrPositionPathText(r.world, inner->firstChild, &path), 0);
    EXPECT_EQ(std::string(path), std::to_string(r.pdu) + ".3.1");
    vyrFreeMemory(r.world, path);
}

// The leaves of a tree stand for the components its numbers name: the walk of the position
// readers finds each leaf's type and value in the decoded value.
TEST(JsonPositions, LeavesAreTheDecodedComponents) {
    positions_result r;
    decode_with_positions(r, "Record", "{\"id\":7,\"name\":\"xy\",\"inner\":{\"flag\":true},\"tags\":[1,22]}",
                          false);
    ASSERT_EQ(r.rc, 0) << r.message;
    std::string leaves;
    auto visit = [](VyrGlobal* world, const VyrPositionLeaf* leaf, void* user) {
        std::string& out = *static_cast<std::string*>(user);
        char* path = nullptr;
        vyrPositionPathText(world, leaf->record, &path);
        // The path below the root's number.
        std::string below = path ? std::string(path).substr(std::string(path).find('.') + 1) : "?";
        vyrFreeMemory(world, path);
        out += below + " " + (leaf->type ? type_kind_name(leaf->type) : "?");
        if (leaf->type && leaf->value && leaf->type->kind == K_INTEGER)
            out += " " + std::to_string(get_int_sized(leaf->value, leaf->type->aux_word));
        if (leaf->type && leaf->value && leaf->type->kind == K_BOOLEAN)
            out += *static_cast<const unsigned char*>(leaf->value) ? " TRUE" : " FALSE";
        out += "\n";
    };
    ASSERT_EQ(vyrPositionLeaves(r.world, r.tree, r.tree->type, r.value, visit, &leaves), 0);
    EXPECT_EQ(leaves, "1 INTEGER 7\n2 IA5String\n3.1 BOOLEAN TRUE\n4.1 INTEGER 1\n4.2 INTEGER 22\n");
}

// Kinds of the pieces as the position readers classify them.
constexpr uint32_t IRREGULAR = 0x10000;
enum : uint32_t {
    K_NAME_PIECE = 36 | IRREGULAR, K_VALUE = 37, K_SPACE = 38, K_OPEN_OBJECT = 39, K_CLOSE = 40, K_OPEN_ARRAY = 41,
    K_CLOSE_EMPTY_LIST = 42, K_COMMA = 43, K_COLON = 44,
};

struct probe {
    uint32_t offset;
    const char* path;       // of the innermost record at the offset
    uint32_t kind;
    uint32_t from, to;      // the piece's extent
};

// In { "id" : 7 , "tags" : [ ] } every octet belongs to one piece: the braces and the comma to
// the object, the name, colon and value of each member (with the white space in front of each)
// to the member.
TEST(JsonPositions, PiecesAtOffsets) {
    const std::string text = "{ \"id\" : 7 , \"tags\" : [ ] }";
    const probe probes[] = {
        {0, "-", K_OPEN_OBJECT, 0, 1},
        {1, "1", K_SPACE, 1, 2},
        {3, "1", K_NAME_PIECE, 2, 6},
        {6, "1", K_SPACE, 6, 7},
        {7, "1", K_COLON, 7, 8},
        {8, "1", K_SPACE, 8, 9},
        {9, "1", K_VALUE, 9, 10},
        {10, "-", K_SPACE, 10, 11},
        {11, "-", K_COMMA, 11, 12},
        {12, "2", K_SPACE, 12, 13},
        {16, "2", K_NAME_PIECE, 13, 19},
        {20, "2", K_COLON, 20, 21},
        {22, "2", K_OPEN_ARRAY, 22, 23},
        {23, "2", K_SPACE, 23, 24},
        {24, "2", K_CLOSE_EMPTY_LIST, 24, 25},    // the list is linked
        {25, "-", K_SPACE, 25, 26},
        {26, "-", K_CLOSE, 26, 27},
    };
    for (bool one_octet : {false, true}) {
        positions_result r;
        decode_with_positions(r, "Duo", text, one_octet);
        ASSERT_EQ(r.rc, 0) << r.message;
        EXPECT_EQ(tree_fault(r.tree, "-"), "");
        for (const probe& p : probes) {
            SCOPED_TRACE("offset " + std::to_string(p.offset) + (one_octet ? " [one-octet blocks]" : ""));
            VyrPositionRecord* found = nullptr;
            uint32_t byte = p.offset, bit = 0, end_byte = 0, end_bit = 0;
            ASSERT_EQ(vyrPositionFindAtOffset(r.world, r.tree, &found, &byte, &bit, &end_byte, &end_bit, nullptr), 0);
            ASSERT_NE(found, nullptr);
            std::string path = found == r.tree ? "-" : std::to_string(found->number);
            EXPECT_EQ(path, p.path);
            byte = p.offset;
            bit = 0;
            EXPECT_EQ(vyrPositionPartKind(r.world, found, &byte, &bit, &end_byte, &end_bit), p.kind);
            EXPECT_EQ(byte, p.from);
            EXPECT_EQ(end_byte, p.to);
        }
    }
    // The closing bracket of an empty linked list has its own piece kind; that of an empty
    // array of elements (a count and a pointer) is the plain closing kind.
    for (const char* type : {"Linked", "Counted"}) {
        SCOPED_TRACE(type);
        positions_result r;
        decode_with_positions(r, type, " [ ]", false);
        ASSERT_EQ(r.rc, 0) << r.message;
        uint32_t byte = 3, bit = 0, end_byte = 0, end_bit = 0;
        EXPECT_EQ(vyrPositionPartKind(r.world, r.tree, &byte, &bit, &end_byte, &end_bit),
                  std::strcmp(type, "Linked") == 0 ? K_CLOSE_EMPTY_LIST : K_CLOSE);
        EXPECT_EQ(byte, 3u);
        EXPECT_EQ(end_byte, 4u);
        byte = 0;
        EXPECT_EQ(vyrPositionPartKind(r.world, r.tree, &byte, &bit, &end_byte, &end_bit), K_SPACE);
        EXPECT_EQ(end_byte, 1u);
        byte = 1;
        EXPECT_EQ(vyrPositionPartKind(r.world, r.tree, &byte, &bit, &end_byte, &end_bit), K_OPEN_ARRAY);
    }
}

// White space longer than a piece length holds (16 bits) is split over entries of white space
// alone; the pieces still add up to each record, and the readers find the value after it. The
// third element of Cut is passed over by truncation.
TEST(JsonPositions, LongWhiteSpace) {
    const std::string gap(70000, ' ');
    const std::string text = "[" + gap + "1,2," + gap + "3]";
    positions_result r;
    decode_with_positions(r, "Cut", text, false);
    ASSERT_EQ(r.rc, 0) << r.message;
    // Element 1 from 1 to 70002, element 2 at 70003, element 3 from 70005 to 140006.
    EXPECT_EQ(r.text(), "- 0+140007\n1 1+70001\n2 70003+1\n3 70005+70001\n");
    EXPECT_EQ(tree_fault(r.tree, "-"), "");
    // White space anywhere in the gaps (the first piece of a record, entries of white space
    // alone, the first piece of the value's entry), and the values after the gaps.
    struct gap_probe {
        uint32_t offset;
        uint32_t kind;
    };
    const gap_probe probes[] = {{1, K_SPACE}, {65536, K_SPACE}, {70000, K_SPACE}, {70001, K_VALUE},
                                {70005, K_SPACE}, {140004, K_SPACE}, {140005, K_VALUE}};
    for (const gap_probe& p : probes) {
        SCOPED_TRACE(p.offset);
        VyrPositionRecord* found = nullptr;
        uint32_t byte = p.offset, bit = 0, end_byte = 0, end_bit = 0;
        ASSERT_EQ(vyrPositionFindAtOffset(r.world, r.tree, &found, &byte, &bit, &end_byte, &end_bit, nullptr), 0);
        ASSERT_NE(found, nullptr);
        byte = p.offset;
        EXPECT_EQ(vyrPositionPartKind(r.world, found, &byte, &bit, &end_byte, &end_bit), p.kind);
        if (p.kind == K_VALUE) {
            EXPECT_EQ(byte, p.offset);
            EXPECT_EQ(end_byte, p.offset + 1);
        }
    }
}

// A path to a member that the text does not hold finds where it would stand: after the
// opening brace of an empty object, at the start of the member after it, or after the member
// before it.
TEST(JsonPositions, MissingMemberPlaces) {
    struct place_case {
        const char* text;
        uint32_t member;
        uint32_t start;
    };
    const place_case cases[] = {
        {"{}", 2, 1},
        {"{\"y\":7}", 1, 1},
        {"{\"x\":7}", 2, 6},
        {"{\"x\":7,\"y\":8}", 3, 0},
    };
    for (const place_case& c : cases) {
        SCOPED_TRACE(c.text);
        positions_result r;
        decode_with_positions(r, "Loose", c.text, false);
        ASSERT_EQ(r.rc, 0) << r.message;
        std::string path = std::to_string(r.pdu) + "." + std::to_string(c.member);
        VyrPositionRecord* found = nullptr;
        uint32_t byte = 0, bit = 0;
        int32_t code = vyrPositionFindByPath(r.world, path.c_str(), r.tree, &found, &byte, &bit);
        if (c.member > 2) {
            // Loose has two members: there is no place for a third.
            EXPECT_EQ(code, 1);
            EXPECT_EQ(found, nullptr);
            continue;
        }
        EXPECT_EQ(code, 1);
        EXPECT_EQ(found, r.tree);
        EXPECT_EQ(byte, c.start);
    }
}

// Extended option 0x80: the records keep their extents, but no piece is recorded.
TEST(JsonPositions, WithoutDetailsOnlyExtents) {
    positions_result r;
    codec_rows_module& m = positions_module();
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    vyrSetExtendedFlags(&m.world, 0x80);
    decode_with_positions(r, "Duo", "{ \"id\" : 7 , \"tags\" : [ 3 ] }", false);
    vyrSetExtendedFlags(&m.world, 0);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.text(), "- 0+29\n1 1+9\n2 12+15\n2.1 23+2\n");
    for (const VyrPositionRecord* x = r.tree; x; x = x->firstChild) {
        EXPECT_EQ(x->parts, nullptr);
        EXPECT_EQ(x->flags & JSON_POS_SPACE, 0u);
    }
}

// A failed decode keeps the records made so far and marks the root.
TEST(JsonPositions, FailedDecodeKeepsItsTree) {
    positions_result r;
    decode_with_positions(r, "Duo", "{\"id\":7,\"tags\":[1,x]}", false);
    EXPECT_NE(r.rc, 0);
    ASSERT_NE(r.tree, nullptr);
    EXPECT_NE(r.tree->flags & POS_DECODE_FAILED, 0u);
    ASSERT_NE(r.tree->firstChild, nullptr);
    EXPECT_EQ(r.tree->firstChild->start, 1u);
    EXPECT_EQ(r.tree->firstChild->length, 6u);
}

// An encode with positions decodes its own text again for the tree: the records lie where the
// encoder wrote the values, compact and indented.
TEST(JsonPositions, EncodeWithPositions) {
    codec_rows_module& m = positions_module();
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const ct_type_entry* type = m.compilation.type_named("Duo");
    int32_t pdu = m.pdu_of("Duo");
    void* value = codec_load_value(m, type, "{ id 7, tags { 1, 22 } }", "Duo", "value");
    ASSERT_NE(value, nullptr);
    vyrSetEncodingRules(world, VYR_JSON);
    vyrSetEncodingFlags(world, 0);
    struct form_case {
        int32_t step;
        const char* text;
        const char* tree;
    };
    const form_case forms[] = {
        {-1, "{\"id\":7,\"tags\":[1,22]}", "- 0+22\n1 1+6\n2 8+13\n2.1 16+1\n2.2 18+2\n"},
        // {, "id":7 on its own line, "tags":[ with 1 and 22 on lines of their own, ] and }.
        {2, "{\n  \"id\":7,\n  \"tags\":[\n    1,\n    22\n  ]\n}\n",
         "- 0+42\n1 1+9\n2 11+29\n2.1 22+6\n2.2 29+7\n"},
    };
    for (const form_case& f : forms) {
        SCOPED_TRACE(f.text);
        json_set_options(world, f.step, 0);
        VyrBuf out{0, nullptr};
        VyrPositionRecord* tree = nullptr;
        ASSERT_EQ(vyrEncodeWithPositions(world, pdu, value, &out, &tree), 0) << vyrGetErrorMsg(world);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.value), size_t(out.length)), f.text);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(record_line(tree, "", 0), f.tree);
        vyrFreePositionTree(world, tree);
        vyrFreeBuf(world, out.value);
    }
    json_set_options(world, 2, 0);
    vyrIaFreeValue(world, type, value);
}

// An open type written from its decoded value (no component relation names its type): the
// encode tells the decode that rebuilds its positions the value's PDU, so the open type's
// record holds the record of the value with its members. A plain decode of the same text
// keeps the open type as text, with no record inside.
TEST(JsonPositions, OpenTypeFromItsDecodedValue) {
    const std::string options = OPTIONS + " -autoencdec";
    codec_rows_module& m = positions_module(options);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const ct_type_entry* carried = m.compilation.type_named("Carried");
    int32_t carried_pdu = m.pdu_of("Carried");
    int32_t pair_pdu = m.pdu_of("Pair");
    ASSERT_NE(pair_pdu, 0);
    vyrSetEncodingRules(world, VYR_JSON);
    json_set_options(world, -1, 0);
    // The outer value with its open type as text, then its text replaced by a decoded Pair.
    std::string outer_text = "{\"id\":1,\"body\":{\"a\":5}}";
    VyrBuf in{int32_t(outer_text.size()), reinterpret_cast<unsigned char*>(outer_text.data())};
    void* value = nullptr;
    int32_t number = carried_pdu;
    vyrSetDecodingFlags(world, 0);
    ASSERT_EQ(vyrDecode(world, &number, &in, &value), 0) << vyrGetErrorMsg(world);
    std::string pair_text = "{\"a\":5,\"b\":6}";
    VyrBuf pair_in{int32_t(pair_text.size()), reinterpret_cast<unsigned char*>(pair_text.data())};
    void* pair = nullptr;
    number = pair_pdu;
    ASSERT_EQ(vyrDecode(world, &number, &pair_in, &pair), 0) << vyrGetErrorMsg(world);
    const ct_field_entry* body = table_component(world, carried, 2);
    const ct_type_entry* body_type = table_field_type(world, body);
    unsigned char* record = value_form(carried, value) + body->offset;
    open_type_layout layout = open_type_layout_of(body_type);
    int32_t length = 0;
    std::memcpy(record + layout.encoding_at + offsetof(VyrBuf, length), &length, sizeof length);
    unsigned char* stored = record + layout.encoding_at + offsetof(VyrBuf, value);
    world->blockFree(world, load_pointer(stored));
    store_pointer(stored, nullptr);
    if (layout.pdu_width) store_int_sized(world, record, layout.pdu_width, pair_pdu, 11);
    store_pointer(record + layout.decoded_at, pair);

    vyrSetEncodingFlags(world, AUTOMATIC_ENCDEC);
    VyrBuf out{0, nullptr};
    VyrPositionRecord* tree = nullptr;
    ASSERT_EQ(vyrEncodeWithPositions(world, carried_pdu, value, &out, &tree), 0) << vyrGetErrorMsg(world);
    vyrSetEncodingFlags(world, 0);
    std::string written(reinterpret_cast<const char*>(out.value), size_t(out.length));
    EXPECT_EQ(written, "{\"id\":1,\"body\":{\"a\":5,\"b\":6}}");
    ASSERT_NE(tree, nullptr);
    // body from 8 ("body" after the comma) to 28; the Pair's record is the value after the
    // colon (15-27), its members a at 16 and b at 22.
    const std::string pair_path = "2." + std::to_string(pair_pdu);
    EXPECT_EQ(record_line(tree, "", 0), "- 0+29\n1 1+6\n2 8+20\n" + pair_path + " 15+13\n" + pair_path + ".1 16+5\n" +
                                            pair_path + ".2 22+5\n");
    const VyrPositionRecord* pair_record = tree->firstChild->next->firstChild;
    ASSERT_NE(pair_record, nullptr);
    EXPECT_EQ(pair_record->type, m.compilation.type_named("Pair"));
    vyrFreePositionTree(world, tree);

    // The same text decoded with positions alone: the open type stays text.
    positions_result plain;
    decode_with_positions(plain, "Carried", written, false, AUTOMATIC_ENCDEC, options);
    ASSERT_EQ(plain.rc, 0) << plain.message;
    EXPECT_EQ(plain.text(), "- 0+29\n1 1+6\n2 8+20\n");
    vyrFreeBuf(world, out.value);
    VyrFreePDU(world, carried_pdu, value);
    json_set_options(world, 2, 0);
}

// Every value of the round-trip table, compact and indented: an encode with positions writes
// the same text as a plain encode, and its tree covers that text from its first octet to the
// end of the value (the line feed after an indented value is outside it) in the shape every
// tree must have.
TEST(JsonPositions, EveryRoundTripValueEncodesWithATree) {
    for (const round_trip_value& v : VALUES) {
        json_round_trip_value c(v);
        ASSERT_NE(c.value, nullptr) << c.where;
        VyrGlobal* world = c.world;
        int32_t pdu = c.pdu;
        void* value = c.value;
        for (int32_t step : {-1, 2}) {
            SCOPED_TRACE(c.where + (step < 0 ? " compact" : " indented"));
            json_set_options(world, step, 0);
            VyrBuf plain{0, nullptr};
            ASSERT_EQ(vyrEncode(world, pdu, value, &plain), 0) << vyrGetErrorMsg(world);
            std::string expected(reinterpret_cast<const char*>(plain.value), size_t(plain.length));
            vyrFreeBuf(world, plain.value);
            VyrBuf out{0, nullptr};
            VyrPositionRecord* tree = nullptr;
            ASSERT_EQ(vyrEncodeWithPositions(world, pdu, value, &out, &tree), 0) << vyrGetErrorMsg(world);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.value), size_t(out.length)), expected);
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(tree->start, 0u);
            EXPECT_EQ(tree->length, expected.size() - (step < 0 ? 0 : 1));
            EXPECT_EQ(tree->flags & JSON_POS_OPEN, 0u);
            EXPECT_EQ(tree_fault(tree, "-"), "");
            vyrFreePositionTree(world, tree);
            vyrFreeBuf(world, out.value);
        }
        json_set_options(world, 2, 0);
    }
}

// A contained value: the string's record holds a record for the value it contains, hidden from
// the searches and of no family (its positions lie in the string's octets). An encode with
// positions of a value that holds only the octets tells the decode to keep them: no such record.
TEST(JsonPositions, ContainedValue) {
    codec_rows_module& m = positions_module();
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const std::string text = "{\"n\":1,\"wrapped\":\"7B2261223A357D\"}";   // {"a":5}
    positions_result r;
    decode_with_positions(r, "Wrapped", text, false);
    ASSERT_EQ(r.rc, 0) << r.message;
    // The contained record covers the string; below it the contained value's tree sits on the
    // string's digits, two an octet from 18 (after the quote at 17): {"a":5} (octets 0..6) at
    // 18+14, its member a (octets 1..5) at 20+10. The contained PDU's record is numbered by its
    // PDU number.
    const std::string contained = "- 0+34\n1 1+5\n2 7+26\n2.1 17+16 flags 1073741824\n2.1.23 18+14\n2.1.23.1 20+10\n";
    EXPECT_EQ(r.text(JSON_POS_CONTAINED), contained);
    EXPECT_EQ(tree_fault(r.tree, "-"), "");
    const VyrPositionRecord* hidden = r.tree->firstChild->next->firstChild;
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->family, 0u);
    // An offset inside the string finds the string's record.
    VyrPositionRecord* found = nullptr;
    uint32_t byte = 20, bit = 0, end_byte = 0, end_bit = 0;
    ASSERT_EQ(vyrPositionFindAtOffset(world, r.tree, &found, &byte, &bit, &end_byte, &end_bit, nullptr), 0);
    EXPECT_EQ(found, r.tree->firstChild->next);

    // The same text decoded with the contained value kept as octets, then encoded with positions.
    const ct_type_entry* type = m.compilation.type_named("Wrapped");
    int32_t pdu = m.pdu_of("Wrapped");
    vyrSetExtendedFlags(world, 0x20);
    std::string input = text;
    VyrBuf in{int32_t(input.size()), reinterpret_cast<unsigned char*>(input.data())};
    void* value = nullptr;
    int32_t number = pdu;
    ASSERT_EQ(vyrDecode(world, &number, &in, &value), 0) << vyrGetErrorMsg(world);
    vyrSetExtendedFlags(world, 0);
    json_set_options(world, -1, 0);
    VyrBuf out{0, nullptr};
    VyrPositionRecord* tree = nullptr;
    ASSERT_EQ(vyrEncodeWithPositions(world, pdu, value, &out, &tree), 0) << vyrGetErrorMsg(world);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.value), size_t(out.length)), text);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(record_line(tree, "", 0), "- 0+34\n1 1+5\n2 7+26\n");
    vyrFreePositionTree(world, tree);
    vyrFreeBuf(world, out.value);
    VyrFreePDU(world, pdu, value);

    // From value notation the value holds the contained value only: the encoder writes it from
    // that value and the tree holds its record again.
    value = codec_load_value(m, type, "{ n 1, wrapped CONTAINING { a 5 } }", "Wrapped", "value");
    ASSERT_NE(value, nullptr);
    out = VyrBuf{0, nullptr};
    ASSERT_EQ(vyrEncodeWithPositions(world, pdu, value, &out, &tree), 0) << vyrGetErrorMsg(world);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.value), size_t(out.length)), text);
    EXPECT_EQ(record_line(tree, "", JSON_POS_CONTAINED), contained);
    vyrFreePositionTree(world, tree);
    vyrFreeBuf(world, out.value);
    vyrIaFreeValue(world, type, value);
    json_set_options(world, 2, 0);
}

} // namespace
