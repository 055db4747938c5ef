// The BER decoder's strings kept as segment lists (a chain of nodes, one piece of the string
// each): the string types of a compiled module are given the segment-list forms in a copy of
// the type table, then decoded from primitive and constructed encodings (X.690 8.6.4, 8.7.3).
#include <gtest/gtest.h>

#include "integration/ber/ber_value_fixture.h"
#include "runtime/core/value_layout.h"

namespace {

// A node of a singly linked segment list whose pieces are held through pointers: the link, the
// piece length, the data pointer.
struct pointer_piece_node {
    void* next;
    uint32_t length;
    uint32_t pad;
    unsigned char* data;
};

// Gives a type the form `kind` with pointer-held pieces (31 octets, 33 bits, 37 characters).
void make_segment_list(std::vector<ct_type_entry>& types, const char* name, uint32_t kind) {
    for (ct_type_entry& t : types) {
        if (t.name == nullptr || std::strcmp(ctable_compilation::skip_name_prefix(t.name), name) != 0)
            continue;
        t.kind = kind;
        t.c_size = sizeof(void*);
        t.aux_word = 4;
        t.optional_count = offsetof(pointer_piece_node, data);
        t.type_flags = 0;
    }
}

class BerSegmentLists : public ber_module_suite<BerSegmentLists> {
public:
    static ber_values* make() {
        return new ber_values("ber_segments.asn", false,
                              [](const control_table&, std::vector<ct_type_entry>& types) {
                                  make_segment_list(types, "OctetPieces", K_OCTET_STRING_LINKED_POINTER);
                                  make_segment_list(types, "BitPieces", K_BIT_STRING_LINKED_POINTER);
                                  make_segment_list(types, "TextPieces", K_CHAR_STRING_LINKED_POINTER);
                              });
    }
};

TEST_F(BerSegmentLists, OneNodePerSegment) {
    EXPECT_EQ(values->decode("OctetPieces", {0x04, 0x03, 0xAA, 0xBB, 0xCC}), "'AABBCC'H");
    EXPECT_EQ(
        values->decode("OctetPieces", {0x24, 0x80, 0x04, 0x02, 0xAA, 0xBB, 0x04, 0x01, 0xCC, 0x00, 0x00}),
        "'AABBCC'H");
    EXPECT_EQ(values->decode("OctetPieces", {0x04, 0x00}), "''H");
    EXPECT_EQ(values->decode("BitPieces", {0x23, 0x08, 0x03, 0x02, 0x00, 0x0F, 0x03, 0x02, 0x04, 0xF0}),
              "'00001111 1111'B");
    EXPECT_EQ(values->decode("TextPieces", {0x36, 0x80, 0x04, 0x02, 'a', 'b', 0x04, 0x01, 'c', 0x00, 0x00}),
              "\"abc\"");
    // Two segments make two nodes of 2 and 1 octets.
    std::vector<uint32_t> lengths;
    std::string failure = values->with_value(
        "OctetPieces", {0x24, 0x07, 0x04, 0x02, 0xAA, 0xBB, 0x04, 0x01, 0xCC}, [&](void* value) {
            auto* node = static_cast<pointer_piece_node*>(load_pointer(value));
            for (; node != nullptr; node = static_cast<pointer_piece_node*>(node->next))
                lengths.push_back(node->length);
        });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(lengths, (std::vector<uint32_t>{2, 1}));
    std::string wrong = values->decode("OctetPieces", {0x24, 0x80, 0x03, 0x01, 0xAA, 0x00, 0x00});
    EXPECT_EQ(wrong.substr(0, 8), "error 5:") << wrong;
    EXPECT_NE(wrong.find("0033E"), std::string::npos) << wrong;
}

} // namespace
