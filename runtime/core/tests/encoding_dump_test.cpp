// Tests of the hexadecimal and text dumps: the plain and formatted hexadecimal layouts, buffer
// chains and memory blocks of a kind-4 memory manager, the raw text dump, the indented XML
// dump, and the markup kinds and their printing, including truncated markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/encoding_dump.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/print_capture.h"

namespace {

using Octets = std::vector<unsigned char>;

Octets counting(size_t n, unsigned char first = 0) {
    Octets v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(first + i);
    return v;
}

std::string hex(CaptureWorld& world, const Octets& data, bool formatted) {
    world.clear();
    world->inner->reportFlags = formatted ? RF_FORMATTED_HEX : 0;
    vyrPrintHex(world.get(), data.data(), int32_t(data.size()));
    return world.output();
}

TEST(HexDump, PlainLayout) {
    CaptureWorld world;
    EXPECT_EQ(hex(world, {0x01, 0xAB, 0xFF}, false), "01ABFF\n");
    EXPECT_EQ(hex(world, counting(4), false), "00010203 \n");
    EXPECT_EQ(hex(world, counting(9), false), "00010203 04050607 08\n");
    EXPECT_EQ(hex(world, counting(32), false),
              "00010203 04050607 08090A0B 0C0D0E0F 10111213 14151617 18191A1B 1C1D1E1F\n");
    EXPECT_EQ(hex(world, counting(33), false),
              "00010203 04050607 08090A0B 0C0D0E0F 10111213 14151617 18191A1B 1C1D1E1F\n20\n");
    EXPECT_EQ(hex(world, {}, false), "");
}

TEST(HexDump, FormattedLayout) {
    CaptureWorld world;
    const std::string text = "ABCDEFGHIJKLMNOPQ";
    Octets letters(text.begin(), text.end());
    // 17 octets: a full line, then a line of one octet padded to the character column.
    EXPECT_EQ(hex(world, letters, true),
              "#   000000:   4142 4344 4546 4748 494A 4B4C 4D4E 4F50    ABCDEFGHIJKLMNOP"
              "\n#   000010:   51" + std::string(41, ' ') + "Q\n");
    // 3 octets, two of them outside the printable range.
    EXPECT_EQ(hex(world, {0x00, 0x41, 0x7F}, true), "#   000000:   0041 7F" + std::string(36, ' ') + ".A.\n");
    // 16 octets: one full line.
    EXPECT_EQ(hex(world, counting(16, 0x30), true),
              "#   000000:   3031 3233 3435 3637 3839 3A3B 3C3D 3E3F    0123456789:;<=>?\n");
    // 34 octets: the third line starts at offset 0x20.
    std::string three = hex(world, counting(34), true);
    EXPECT_NE(three.find("\n#   000020:   2021" + std::string(39, ' ') + " !\n"), std::string::npos) << three;
    EXPECT_EQ(hex(world, {}, true), "");
}

TEST(HexDump, NothingWithoutWorldOrData) {
    CaptureWorld world;
    vyrPrintHex(nullptr, counting(3).data(), 3);
    vyrPrintHex(world.get(), nullptr, 3);
    vyrPrintEncodedText(nullptr, counting(3).data(), 3, 0);
    vyrPrintEncodedText(world.get(), nullptr, 3, 1);
    EXPECT_EQ(world.output(), "");
}

// A kind-4 memory manager whose marked objects are handles 1 (a memory block) and 2 (a buffer
// chain).
struct Kind4 {
    static void*& block() {
        static void* b = nullptr;
        return b;
    }
    static void*& chain() {
        static void* c = nullptr;
        return c;
    }
    static int32_t kind(VyrGlobal*, VyrHandle handle) {
        return handle == 1 ? MARK_MEMORY_BLOCK : handle == 2 ? MARK_BUFFER_CHAIN : 0;
    }
    static void* data(VyrGlobal*, VyrHandle handle) {
        return handle == 1 ? block() : handle == 2 ? chain() : nullptr;
    }
    VyrMemoryManager table;
    explicit Kind4(VyrGlobal* world) : table(*world->memoryManager) {
        table.kind = 4;
        table.mm_marked_kind = kind;
        table.mm_marked_data = data;
        saved = world->memoryManager;
        w = world;
        world->memoryManager = &table;
    }
    ~Kind4() { w->memoryManager = saved; }
    const VyrMemoryManager* saved;
    VyrGlobal* w;
};

const unsigned char* handle(intptr_t h) { return reinterpret_cast<const unsigned char*>(h); }

TEST(HexDump, MarkedObjectsOfAKind4Manager) {
    CaptureWorld world;
    Kind4 manager(world.get());
    unsigned char first[] = {0x01, 0x02, 0x03};
    unsigned char second[] = {0x04, 0x05};
    VyrBufferChainBlock b2{nullptr, 0, 0, second, 2};
    VyrBufferChainBlock b1{&b2, 0, 0, first, 3};
    Kind4::chain() = &b1;
    unsigned char block[] = {0xCA, 0xFE};
    Kind4::block() = block;

    vyrPrintHex(world.get(), handle(2), 4);
    EXPECT_EQ(world.output(), "OSAK block #1:  3 bytes:\n010203\nOSAK block #2:  1 bytes:\n04\n");
    world.clear();
    vyrPrintHex(world.get(), handle(2), 100);
    EXPECT_EQ(world.output(), "OSAK block #1:  3 bytes:\n010203\nOSAK block #2:  2 bytes:\n0405\n");
    world.clear();
    b1.next = nullptr;
    vyrPrintHex(world.get(), handle(2), 2);
    EXPECT_EQ(world.output(), "0102\n");
    world.clear();
    vyrPrintHex(world.get(), handle(1), 2);
    EXPECT_EQ(world.output(), "CAFE\n");

    // Text: a chain of several blocks is printed raw; a carriage return before a line feed
    // that starts the next block is dropped.
    unsigned char t1[] = {'<', 'a', '>', '\r'};
    unsigned char t2[] = {'\n', 'x', '<', '/', 'a', '>'};
    VyrBufferChainBlock c2{nullptr, 0, 0, t2, 6};
    VyrBufferChainBlock c1{&c2, 0, 0, t1, 4};
    Kind4::chain() = &c1;
    world.clear();
    vyrPrintEncodedText(world.get(), handle(2), 10, 1);
    EXPECT_EQ(world.output(), "<a>\nx</a>\n");
    world.clear();
    vyrPrintEncodedText(world.get(), handle(2), 4, 0);
    EXPECT_EQ(world.output(), "<a>\r\n");
    // One block is printed as plain text.
    c1.next = nullptr;
    world.clear();
    vyrPrintEncodedText(world.get(), handle(2), 100, 0);
    EXPECT_EQ(world.output(), "<a>\r");
}

std::string text_dump(CaptureWorld& world, const std::string& text, bool formatted) {
    world.clear();
    vyrPrintEncodedText(world.get(), reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()),
                        formatted ? 1 : 0);
    return world.output();
}

TEST(TextDump, RawLines) {
    CaptureWorld world;
    EXPECT_EQ(text_dump(world, "a\r\nb\n\nc", false), "a\nb\n\nc");
    EXPECT_EQ(text_dump(world, "\r\n", false), "\n");
    EXPECT_EQ(text_dump(world, "x\r", false), "x\r");
    // A line of 5000 characters goes out in pieces of 2048.
    std::string long_line(5000, 'y');
    world.clear();
    EXPECT_EQ(text_dump(world, long_line + "\nz", false), long_line + "\nz");
    const auto& pieces = CapturedOutput::pieces();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].size(), 2048u);
    EXPECT_EQ(pieces[1].size(), 2048u);
    EXPECT_EQ(pieces[2], std::string(904, 'y') + "\n");
    EXPECT_EQ(pieces[3], "z");
}

TEST(TextDump, IndentedXml) {
    CaptureWorld world;
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"no markup at all", ""},
        {"<?xml version=\"1.0\"?>\n<a><b>1</b><c>\n<d/></c></a>",
         "<?xml version=\"1.0\"?>\n<a>\n  <b>1</b>\n  <c>\n    <d/>\n  </c>\n</a>"},
        {"<V>12</V>", "<V>12</V>"},
        {"  <A>\n    <B>true</B>\n  </A>\n", "<A>\n  <B>true</B>\n</A>"},
        {"<a>text<b>x</b>more</a>", "<a>text<b>x</b>more</a>"},
        {"<a\n\tattr=\"x  y\"   other='1'>v</a  >", "<a attr=\"x  y\" other='1'>v</a>"},
        {"<a x = \"1\" />", "<a x=\"1\"/>"},
        {"<a><![CDATA[<x>]]></a>", "<a><![CDATA[<x>]]>\n</a>"},
        {"<a>\n<![CDATA[x]]></a>", "<a>\n  <![CDATA[x]]>\n</a>"},
        {"<!-- c --><?pi x?><r/><!-- after -->", "<!-- c -->\n<?pi x?>\n<r/>\n<!-- after -->"},
        {"<!DOCTYPE r [<!ELEMENT r ANY>]>\n<r>1</r>", "<!DOCTYPE r [<!ELEMENT r ANY>]>\n<r>1</r>"},
        // Truncated documents print what there is.
        {"<a><b>1</b", "<a>\n  <b>1</b>"},
        {"<a b='x", "<a b='x>"},
        {"<a>text", "<a>text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_dump(world, c.in, true), c.out) << c.in;
}

TEST(TextDump, MarkupKinds) {
    struct Case {
        std::string text;
        int32_t kind;
        size_t end;
    };
    const Case cases[] = {
        {"<a>rest", XML_START_TAG, 3},
        {"<a b='/>'>rest", XML_START_TAG, 10},
        {"<a/>rest", XML_EMPTY_TAG, 4},
        {"<a b=\"1\" />", XML_EMPTY_TAG, 11},
        {"</a>rest", XML_END_TAG, 4},
        {"<?xml version='1.0'?>x", XML_OTHER_MARKUP, 21},
        {"<!-- a > b -->x", XML_OTHER_MARKUP, 14},
        {"<![CDATA[a]>b]]>x", XML_CDATA, 16},
        {"<!DOCTYPE r [<!ELEMENT r ANY>]>x", XML_OTHER_MARKUP, 31},
        {"<a", XML_START_TAG, 2},
        {"<!-- open", XML_OTHER_MARKUP, 9},
        {"<![CDATA[open", XML_CDATA, 13},
        {"<!DOCTYPE r [", XML_OTHER_MARKUP, 13},
    };
    for (const Case& c : cases) {
        // A copy of exactly the text's size, so that a read past it is seen by the sanitizers.
        std::vector<char> copy(c.text.begin(), c.text.end());
        size_t end = 0;
        EXPECT_EQ(xml_markup_kind(copy.data(), copy.size(), &end), c.kind) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
    }
}

TEST(TextDump, EveryCutOfADocumentStaysInside) {
    CaptureWorld world;
    const std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ELEMENT a ANY>]><a x = 'q' >"
                            "<b>1</b><!-- c --><![CDATA[z]]><e/></a>";
    for (size_t n = 0; n <= doc.size(); ++n) {
        std::vector<unsigned char> copy(doc.begin(), doc.begin() + n);
        world.clear();
        vyrPrintEncodedText(world.get(), copy.data(), int32_t(copy.size()), 1);
        vyrPrintEncodedText(world.get(), copy.data(), int32_t(copy.size()), 0);
        // The raw dump of text without line ends is the text itself.
        EXPECT_EQ(world.output().substr(world.output().size() - n), doc.substr(0, n));
    }
}

} // namespace
