// Tests of value comparison and copy over values laid out as a decoder leaves them: every
// block from the world's allocator, freed by the free walk. A copy of a decoded PDU compares
// equal to it and frees without a leak (blocks counted through the process allocator).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/real_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/text_scan.h"
#include "runtime/core/value_compare.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/value_layout.h"

namespace {

struct Octets {
    uint32_t length;
    unsigned char* value;
};
struct IntArray {
    uint32_t count;
    int32_t* items;
};
struct Node {
    Node* next;
    Octets item;
};
struct DNode {
    DNode* next;
    DNode* prev;
    int32_t item;
};
struct PNode {
    PNode* next;
    uint32_t length;
    unsigned char* data;
};
struct MixedReal {
    uint32_t selector;
    union {
        double number;
        char* text;
    };
};
struct ChoiceValue {
    uint16_t selector;
    union {
        int32_t number;
        Octets octets;
    };
};
struct Inner {
    Octets s;
};
struct Record {
    uint8_t mask;               // bit 0: with_default present
    int32_t number;
    int32_t with_default;       // DEFAULT 5
    Octets octets;
    IntArray set_of;            // SET OF INTEGER (array)
    Node* seq_of;               // SEQUENCE OF OCTET STRING (linked)
    Octets named;               // BIT STRING with named bits {bits, data}
    char* text;                 // REAL as decimal text, held through a pointer
    double real;
    MixedReal mixed;
    ChoiceValue choice;
    VyrOpenType open;
    int32_t* boxed;             // OPTIONAL, held through a pointer
    Octets huge;                // huge INTEGER
    char* time;                 // GeneralizedTime text, held through a pointer
    PNode* segments;            // OCTET STRING as a segment chain
    DNode* dlist;               // SET OF INTEGER, doubly linked
};

const int32_t FIVE = 5;

// The control table: PDU 1 Record, PDU 2 Inner, PDU 3 SET OF INTEGER (array), PDU 4 BIT STRING
// with named bits, PDU 5 the same without, PDU 6 huge INTEGER, PDU 7 REAL, PDU 8 CHOICE, PDU 9
// GeneralizedTime, PDU 10 segment chain, PDU 11 the doubly linked SET OF.
struct Fixture {
    TableBuilder tb;
    uint16_t t_int, t_boxed, t_octets, t_set_of, t_seq_of, t_named, t_bits, t_text, t_real, t_mixed, t_choice,
        t_open, t_huge, t_time, t_segments, t_dlist, t_inner, t_record;
    const control_table* table;

    static ct_type_entry entry(uint32_t kind, uint32_t c_size, uint16_t width = 0, uint16_t data = 0,
                               uint32_t count = 0) {
        ct_type_entry e = TableBuilder::entry(kind, c_size, "T");
        e.aux_word = width;
        e.optional_count = data;
        e.count = count;
        return e;
    }

    Fixture() {
        t_int = tb.add_type(entry(K_INTEGER, 4, 4));
        t_boxed = tb.add_type(entry(K_INTEGER, 4, 4));
        tb.type(t_boxed).type_flags |= TF_POINTER;
        t_octets = tb.add_type(entry(K_OCTET_STRING_POINTER, sizeof(Octets), 4, offsetof(Octets, value)));
        t_set_of = tb.add_type(entry(K_SET_OF_POINTER, sizeof(IntArray), 4, offsetof(IntArray, items), 4));
        tb.type(t_set_of).first_index = t_int;
        t_seq_of = tb.add_type(entry(K_SEQUENCE_OF_LINKED, sizeof(void*), 0, offsetof(Node, item), sizeof(Octets)));
        tb.type(t_seq_of).first_index = t_octets;
        t_named = tb.add_type(entry(K_BIT_STRING_POINTER, sizeof(Octets), 4, offsetof(Octets, value)));
        tb.type(t_named).first_index = 1;          // named-bit words present
        t_bits = tb.add_type(entry(K_BIT_STRING_POINTER, sizeof(Octets), 4, offsetof(Octets, value)));
        t_text = tb.add_type(entry(K_REAL_DECIMAL, sizeof(void*), 8));
        tb.type(t_text).type_flags |= TF_POINTER;
        t_real = tb.add_type(entry(K_REAL, 8, 8));
        t_mixed = tb.add_type(entry(K_REAL_MIXED, sizeof(MixedReal), 4, offsetof(MixedReal, number)));
        uint16_t alternatives = tb.add_fields({TableBuilder::field(offsetof(ChoiceValue, number), t_int),
                                               TableBuilder::field(offsetof(ChoiceValue, octets), t_octets)});
        t_choice = tb.add_type(entry(K_CHOICE, sizeof(ChoiceValue), 2, offsetof(ChoiceValue, number), 2));
        tb.type(t_choice).first_index = alternatives;
        t_open = tb.add_type(entry(K_OPEN_TYPE, sizeof(VyrOpenType)));
        t_huge = tb.add_type(entry(K_HUGE_INTEGER, sizeof(Octets), 4, offsetof(Octets, value)));
        tb.type(t_huge).upper_bound = 1;           // two's complement contents
        t_time = tb.add_type(entry(K_CHAR_STRING_NULLTERM, 1));
        tb.type(t_time).type_flags |= TF_POINTER;
        tb.type(t_time).kind_datum = 24;
        t_segments =
            tb.add_type(entry(K_OCTET_STRING_LINKED_POINTER, sizeof(void*), 4, offsetof(PNode, data)));
        t_dlist = tb.add_type(entry(K_SET_OF_DLINKED, sizeof(void*), 0, offsetof(DNode, item), 4));
        tb.type(t_dlist).first_index = t_int;
        uint16_t inner_fields = tb.add_fields({TableBuilder::field(offsetof(Inner, s), t_octets)});
        t_inner = tb.add_type(entry(K_SEQUENCE, sizeof(Inner), 0, 0, 1));
        tb.type(t_inner).first_index = inner_fields;
        uint16_t default_aux = tb.add_aux({reinterpret_cast<ct_aux_word>(&FIVE)});
        uint16_t fields = tb.add_fields({
            TableBuilder::field(offsetof(Record, number), t_int),
            TableBuilder::field(offsetof(Record, with_default), t_int, 0, FF_OPTIONAL | FF_DEFAULT, default_aux),
            TableBuilder::field(offsetof(Record, octets), t_octets),
            TableBuilder::field(offsetof(Record, set_of), t_set_of),
            TableBuilder::field(offsetof(Record, seq_of), t_seq_of),
            TableBuilder::field(offsetof(Record, named), t_named),
            TableBuilder::field(offsetof(Record, text), t_text),
            TableBuilder::field(offsetof(Record, real), t_real),
            TableBuilder::field(offsetof(Record, mixed), t_mixed),
            TableBuilder::field(offsetof(Record, choice), t_choice),
            TableBuilder::field(offsetof(Record, open), t_open),
            TableBuilder::field(offsetof(Record, boxed), t_boxed, -1, FF_OPTIONAL),
            TableBuilder::field(offsetof(Record, huge), t_huge),
            TableBuilder::field(offsetof(Record, time), t_time),
            TableBuilder::field(offsetof(Record, segments), t_segments),
            TableBuilder::field(offsetof(Record, dlist), t_dlist),
        });
        t_record = tb.add_type(entry(K_SEQUENCE, sizeof(Record), 1, 0, 16));
        tb.type(t_record).first_index = fields;
        for (uint16_t t : {t_record, t_inner, t_set_of, t_named, t_bits, t_huge, t_real, t_choice, t_time,
                           t_segments, t_dlist})
            tb.add_pdu(t);
        table = tb.build();
    }
};

// Blocks from the world's allocator, as a decoder leaves them.
template <class T>
T* block(TestWorld& w, size_t size = sizeof(T)) {
    return static_cast<T*>(world_alloc_zeroed(w.get(), size));
}
Octets octets(TestWorld& w, const std::string& data) {
    Octets o{uint32_t(data.size()), nullptr};
    if (!data.empty()) {
        o.value = block<unsigned char>(w, data.size());
        std::memcpy(o.value, data.data(), data.size());
    }
    return o;
}
char* text(TestWorld& w, const char* t) {
    char* p = block<char>(w, std::strlen(t) + 1);
    std::strcpy(p, t);
    return p;
}
IntArray int_array(TestWorld& w, std::vector<int32_t> items) {
    IntArray a{uint32_t(items.size()), nullptr};
    if (!items.empty()) {
        a.items = block<int32_t>(w, items.size() * sizeof(int32_t));
        std::memcpy(a.items, items.data(), items.size() * sizeof(int32_t));
    }
    return a;
}
PNode* segments(TestWorld& w, std::vector<std::string> pieces) {
    PNode* first = nullptr;
    PNode** link = &first;
    for (const std::string& piece : pieces) {
        PNode* node = block<PNode>(w);
        Octets data = octets(w, piece);
        node->length = data.length;
        node->data = data.value;
        *link = node;
        link = &node->next;
    }
    return first;
}

// A full Record.
Record* make_record(TestWorld& w) {
    Record* r = block<Record>(w);
    r->number = 42;
    r->octets = octets(w, "hello");
    r->set_of = int_array(w, {3, 1, 2});
    Node* second = block<Node>(w);
    second->item = octets(w, "b");
    Node* first = block<Node>(w);
    first->item = octets(w, "a");
    first->next = second;
    r->seq_of = first;
    r->named = octets(w, "\xA0");
    r->named.length = 3;                    // '101'B
    r->text = text(w, "12.50");
    r->real = -6.0;
    r->mixed.selector = 1;
    r->mixed.text = text(w, "PLUS_INFINITY");
    r->choice.selector = 2;
    r->choice.octets = octets(w, "xyz");
    r->open.pduNum = 2;
    r->open.encoded.length = 3;
    r->open.encoded.value = octets(w, std::string("\x30\x01\x00", 3)).value;
    Inner* inner = block<Inner>(w);
    inner->s = octets(w, "inner");
    r->open.decoded = inner;
    r->boxed = block<int32_t>(w);
    *r->boxed = 7;
    r->huge = octets(w, std::string("\x00\x80\x01", 3));
    r->time = text(w, "20240101120000Z");
    r->segments = segments(w, {"abc", "def"});
    DNode* d2 = block<DNode>(w);
    d2->item = 2;
    DNode* d1 = block<DNode>(w);
    d1->item = 1;
    d1->next = d2;
    d2->prev = d1;
    r->dlist = d1;
    return r;
}

TEST(ValueCopy, CopyOfADecodedPduComparesEqualAndFreesCleanly) {
    CountingAllocator counting;
    Fixture f;
    TestWorld w(f.table);
    real_link_bound_check(w.get());
    Record* original = make_record(w);
    int before = live_blocks;
    void* copy = nullptr;
    ASSERT_EQ(VyrCpyValue(w.get(), 1, original, &copy), 0) << w.message();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, static_cast<void*>(original));
    EXPECT_EQ(VyrCmpValue(w.get(), 1, original, copy), 0);
    auto* c = static_cast<Record*>(copy);
    // Every owned part has its own block.
    EXPECT_NE(c->octets.value, original->octets.value);
    EXPECT_EQ(std::memcmp(c->octets.value, "hello", 5), 0);
    EXPECT_NE(c->set_of.items, original->set_of.items);
    EXPECT_NE(c->seq_of, original->seq_of);
    EXPECT_NE(c->seq_of->next->item.value, original->seq_of->next->item.value);
    EXPECT_EQ(c->seq_of->next->next, nullptr);
    EXPECT_NE(c->text, original->text);
    EXPECT_STREQ(c->text, "12.50");
    EXPECT_NE(c->mixed.text, original->mixed.text);
    EXPECT_NE(c->open.decoded, original->open.decoded);
    EXPECT_NE(c->open.encoded.value, original->open.encoded.value);
    EXPECT_NE(c->boxed, original->boxed);
    EXPECT_EQ(*c->boxed, 7);
    EXPECT_NE(c->segments->next->data, original->segments->next->data);
    EXPECT_EQ(c->dlist->next->prev, c->dlist);
    EXPECT_EQ(c->dlist->prev, nullptr);
    // A change in a part shows.
    c->seq_of->next->item.value[0] = 'z';
    EXPECT_NE(VyrCmpValue(w.get(), 1, original, copy), 0);
    c->seq_of->next->item.value[0] = 'b';
    static_cast<Inner*>(c->open.decoded)->s.value[0] = 'I';
    EXPECT_NE(VyrCmpValue(w.get(), 1, original, copy), 0);
    EXPECT_EQ(VyrFreePDU(w.get(), 1, copy), 0);
    EXPECT_EQ(live_blocks, before);
    EXPECT_EQ(VyrFreePDU(w.get(), 1, original), 0);
}

TEST(ValueCopy, AbsentPartsEmptyDataAndSkippedDecodedValues) {
    CountingAllocator counting;
    Fixture f;
    TestWorld w(f.table);
    Record* original = make_record(w);
    world_free(w.get(), original->boxed);
    original->boxed = nullptr;
    world_free(w.get(), original->octets.value);
    original->octets = Octets{0, nullptr};
    int before = live_blocks;
    void* copy = nullptr;
    w->decodingFlags |= DONT_DO_DECODED;
    ASSERT_EQ(VyrCpyValue(w.get(), 1, original, &copy), 0) << w.message();
    w->decodingFlags &= ~DONT_DO_DECODED;
    auto* c = static_cast<Record*>(copy);
    EXPECT_EQ(c->boxed, nullptr);
    EXPECT_EQ(c->octets.value, nullptr);
    EXPECT_EQ(c->open.decoded, nullptr);
    EXPECT_NE(c->open.encoded.value, nullptr);
    EXPECT_NE(VyrCmpValue(w.get(), 1, original, copy), 0);   // one side has a decoded value
    EXPECT_EQ(VyrFreePDU(w.get(), 1, copy), 0);
    EXPECT_EQ(live_blocks, before);
    VyrFreePDU(w.get(), 1, original);
}

TEST(ValueCopy, ArgumentsAndNumbers) {
    Fixture f;
    TestWorld w(f.table);
    int32_t value = 1;
    void* copy = nullptr;
    EXPECT_EQ(VyrCpyValue(nullptr, 1, &value, &copy), 6);
    EXPECT_EQ(VyrCpyValue(w.get(), 1, nullptr, &copy), 6);
    EXPECT_EQ(VyrCpyValue(w.get(), 1, &value, nullptr), 6);
    EXPECT_EQ(VyrCpyValue(w.get(), 99, &value, &copy), 3);
    EXPECT_EQ(VyrCpyValue(w.get(), -2, &value, &copy), 3);       // a nested copy only inside a copy
    TestWorld no_table;
    EXPECT_EQ(VyrCpyValue(no_table.get(), 1, &value, &copy), 20);
    // A type index with extendedFlags 0x2: type 0 is INTEGER.
    w->extendedFlags |= XF_TYPE_INDEX;
    ASSERT_EQ(VyrCpyValue(w.get(), 0, &value, &copy), 0);
    EXPECT_EQ(*static_cast<int32_t*>(copy), 1);
    EXPECT_EQ(VyrFreePDU(w.get(), 0, copy), 0);
}

TEST(ValueCopy, IntoACallerBuffer) {
    Fixture f;
    TestWorld w(f.table);
    Inner* inner = block<Inner>(w);
    inner->s = octets(w, "abcdef");
    alignas(8) unsigned char buffer[256] = {};
    void* copy = buffer;
    w->decodingLength = sizeof buffer;
    ASSERT_EQ(VyrCpyValue(w.get(), 2, inner, &copy), 0) << w.message();
    EXPECT_EQ(copy, static_cast<void*>(buffer));
    auto* c = reinterpret_cast<Inner*>(buffer);
    EXPECT_GE(c->s.value, buffer);
    EXPECT_LT(c->s.value, buffer + sizeof buffer);
    EXPECT_EQ(std::memcmp(c->s.value, "abcdef", 6), 0);
    // Too small a buffer fails with the memory manager's error and keeps what it placed.
    unsigned char small[16] = {};
    copy = small;
    w->decodingLength = sizeof small;
    EXPECT_EQ(VyrCpyValue(w.get(), 2, inner, &copy), 1);
    EXPECT_EQ(copy, static_cast<void*>(small));
    VyrFreePDU(w.get(), 2, inner);
}

TEST(ValueCompare, SetOfIsAMultiset) {
    Fixture f;
    TestWorld w(f.table);
    struct Case {
        std::vector<int32_t> a, b;
        bool equal;
    } cases[] = {
        {{1, 2, 2}, {2, 1, 2}, true},
        {{1, 2, 2}, {1, 1, 2}, false},
        {{1, 2}, {1, 2, 3}, false},
        {{}, {}, true},
        {{5}, {5}, true},
    };
    for (const Case& c : cases) {
        IntArray a = int_array(w, c.a), b = int_array(w, c.b);
        EXPECT_EQ(VyrCmpValue(w.get(), 3, &a, &b) == 0, c.equal)
            << testing::PrintToString(c.a) << " vs " << testing::PrintToString(c.b);
        world_free(w.get(), a.items);
        world_free(w.get(), b.items);
    }
    // The doubly linked form as well.
    DNode n[6] = {};
    int32_t left[] = {1, 2, 2}, right[] = {2, 1, 2};
    for (int i = 0; i < 3; ++i) {
        n[i].item = left[i];
        n[i].next = i < 2 ? &n[i + 1] : nullptr;
        n[3 + i].item = right[i];
        n[3 + i].next = i < 2 ? &n[4 + i] : nullptr;
    }
    DNode* a = &n[0];
    DNode* b = &n[3];
    EXPECT_EQ(VyrCmpValue(w.get(), 11, &a, &b), 0);
    n[5].item = 1;                      // {2, 1, 1}
    EXPECT_NE(VyrCmpValue(w.get(), 11, &a, &b), 0);
}

TEST(ValueCompare, DefaultComponents) {
    Fixture f;
    TestWorld w(f.table);
    real_link_bound_check(w.get());
    Record* a = make_record(w);
    Record* b = make_record(w);
    a->mask = 0;                        // DEFAULT absent
    b->mask = 0x80;                     // present
    b->with_default = 5;
    EXPECT_EQ(VyrCmpValue(w.get(), 1, a, b), 0);
    EXPECT_EQ(VyrCmpValue(w.get(), 1, b, a), 0);
    b->with_default = 6;
    EXPECT_NE(VyrCmpValue(w.get(), 1, a, b), 0);
    b->mask = 0;
    EXPECT_EQ(VyrCmpValue(w.get(), 1, a, b), 0);        // absent on both sides
    // An OPTIONAL component without DEFAULT present on one side only.
    int32_t* boxed = b->boxed;
    b->boxed = nullptr;
    EXPECT_NE(VyrCmpValue(w.get(), 1, a, b), 0);
    b->boxed = boxed;
    VyrFreePDU(w.get(), 1, a);
    VyrFreePDU(w.get(), 1, b);
}

TEST(ValueCompare, NamedBitsHugeIntegersAndTexts) {
    Fixture f;
    TestWorld w(f.table);
    unsigned char bits_101[] = {0xA0};
    unsigned char bits_10100[] = {0xA0};
    unsigned char bits_10101[] = {0xA8};
    Octets x{3, bits_101}, y{5, bits_10100}, z{5, bits_10101};
    EXPECT_EQ(VyrCmpValue(w.get(), 4, &x, &y), 0);
    EXPECT_NE(VyrCmpValue(w.get(), 4, &x, &z), 0);
    EXPECT_NE(VyrCmpValue(w.get(), 5, &x, &y), 0);      // no named bits: the lengths differ
    unsigned char a1[] = {0x00, 0x7F}, a2[] = {0x7F}, b1[] = {0xFF, 0x80}, b2[] = {0x80}, c1[] = {0x00, 0x80};
    Octets h1{2, a1}, h2{1, a2}, h3{2, b1}, h4{1, b2}, h5{2, c1};
    EXPECT_EQ(VyrCmpValue(w.get(), 6, &h1, &h2), 0);
    EXPECT_EQ(VyrCmpValue(w.get(), 6, &h3, &h4), 0);
    EXPECT_NE(VyrCmpValue(w.get(), 6, &h5, &h4), 0);
    struct TimeCase {
        const char* a;
        const char* b;
        bool equal;
    } times[] = {
        {"20240101120000Z", "202401011200Z", true},     // written differently, the same record
        {"20240101120000Z", "20240101120001Z", false},
        {"20240101120000Z", "20240101130000+0100", false},
        {"not a time", "not a time", true},
        {"not a time", "another text", false},          // texts that differ and do not read
        {"20240101120000Z", "garbage", false},
    };
    for (const TimeCase& c : times) {
        char* a = const_cast<char*>(c.a);
        char* b = const_cast<char*>(c.b);
        EXPECT_EQ(VyrCmpValue(w.get(), 9, &a, &b) == 0, c.equal) << c.a << " vs " << c.b;
    }
    // Segment chains compare as streams of octets; each value's slot is a block of its own.
    PNode** s1 = block<PNode*>(w);
    PNode** s2 = block<PNode*>(w);
    PNode** s3 = block<PNode*>(w);
    *s1 = segments(w, {"abc", "def"});
    *s2 = segments(w, {"ab", "", "cdef"});
    *s3 = segments(w, {"abc", "de"});
    EXPECT_EQ(VyrCmpValue(w.get(), 10, s1, s2), 0);
    EXPECT_NE(VyrCmpValue(w.get(), 10, s1, s3), 0);
    for (PNode** s : {s1, s2, s3})
        EXPECT_EQ(VyrFreePDU(w.get(), 10, s), 0);
}

TEST(ValueCompare, RealsChoicesAndArguments) {
    Fixture f;
    TestWorld w(f.table);
    double nan1 = std::nan(""), nan2 = std::nan("1"), zero = 0.0, minus_zero = -0.0;
    // Without the REAL code the octets decide.
    EXPECT_NE(VyrCmpValue(w.get(), 7, &zero, &minus_zero), 0);
    real_link_bound_check(w.get());
    EXPECT_EQ(VyrCmpValue(w.get(), 7, &nan1, &nan2), 0);
    EXPECT_NE(VyrCmpValue(w.get(), 7, &zero, &minus_zero), 0);
    ChoiceValue c1{}, c2{};
    c2.number = 9;                      // ignored: no alternative chosen
    EXPECT_EQ(VyrCmpValue(w.get(), 8, &c1, &c2), 0);
    c1.selector = c2.selector = 1;
    EXPECT_NE(VyrCmpValue(w.get(), 8, &c1, &c2), 0);
    c1.number = 9;
    EXPECT_EQ(VyrCmpValue(w.get(), 8, &c1, &c2), 0);
    c2.selector = 2;
    EXPECT_NE(VyrCmpValue(w.get(), 8, &c1, &c2), 0);
    EXPECT_EQ(VyrCmpValue(w.get(), 8, &c1, nullptr), 6);
    EXPECT_EQ(VyrCmpValue(nullptr, 8, &c1, &c2), 6);
    EXPECT_EQ(VyrCmpValue(w.get(), 0, &c1, &c2), 3);
    w->extendedFlags |= XF_TYPE_INDEX;
    int32_t i1 = 4, i2 = 4;
    EXPECT_EQ(VyrCmpValue(w.get(), 0, &i1, &i2), 0);    // type entry 0 is INTEGER
    EXPECT_EQ(VyrCmpValue(w.get(), int32_t(f.table->type_count), &i1, &i2), 3);
}

TEST(ValueCompare, OpenTypesByDecodedValue) {
    Fixture f;
    TestWorld w(f.table);
    real_link_bound_check(w.get());
    Record* a = make_record(w);
    Record* b = make_record(w);
    b->open.encoded.value[2] = 0x55;    // another encoding of the same decoded value
    EXPECT_EQ(VyrCmpValue(w.get(), 1, a, b), 0);
    // Without decoded values the encodings decide.
    w->decodingFlags |= DONT_DO_DECODED;
    EXPECT_NE(VyrCmpValue(w.get(), 1, a, b), 0);
    w->decodingFlags |= DONT_DO_ENCODED;
    EXPECT_EQ(VyrCmpValue(w.get(), 1, a, b), 0);
    w->decodingFlags &= ~(DONT_DO_DECODED | DONT_DO_ENCODED);
    // A decoded value whose PDU number selects no type raises row 32.
    a->open.pduNum = b->open.pduNum = 77;
    EXPECT_EQ(VyrCmpValue(w.get(), 1, a, b), 44);
    EXPECT_NE(w.message().find("0067S"), std::string::npos) << w.message();
    a->open.pduNum = b->open.pduNum = 2;
    VyrFreePDU(w.get(), 1, a);
    VyrFreePDU(w.get(), 1, b);
}

TEST(ValueCopyHook, CopiesIntoAndDetaches) {
    Fixture f;
    TestWorld w(f.table);
    w.mm().mm_begin_decode_output(w.get(), nullptr, 0, 0);
    Inner* source = block<Inner>(w);
    source->s = octets(w, "abc");
    // No block yet: a new top-level block with offset 0.
    void* target = nullptr;
    uint32_t offset = 99;
    cpy_value_of_type(w.get(), &f.table->type_table[f.t_inner], &target, &offset, source);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(offset, 0u);
    EXPECT_NE(static_cast<Inner*>(target)->s.value, source->s.value);
    EXPECT_EQ(std::memcmp(static_cast<Inner*>(target)->s.value, "abc", 3), 0);
    EXPECT_EQ(w->internalFlags & IF_KEEPS_TRAP, 0u);
    // Into a place of a record being built.
    Record* built = block<Record>(w);
    void* record_block = built;
    uint32_t at = offsetof(Record, octets);
    cpy_value_of_type(w.get(), &f.table->type_table[f.t_octets], &record_block, &at, &source->s);
    EXPECT_NE(built->octets.value, source->s.value);
    EXPECT_EQ(built->octets.length, 3u);
    // Detaching: a record sharing a pointer-held component gets its own block for it.
    int32_t shared = 8;
    built->boxed = &shared;
    built->mask = 0;
    at = 0;
    cpy_value_of_type(w.get(), &f.table->type_table[f.t_record], &record_block, &at, nullptr);
    ASSERT_NE(built->boxed, &shared);
    EXPECT_EQ(*built->boxed, 8);
    unsigned char* old_octets = built->octets.value;
    EXPECT_NE(old_octets, nullptr);
    // An INTEGER owns nothing: detaching changes nothing.
    int32_t number = 3;
    void* number_block = &number;
    at = 0;
    cpy_value_of_type(w.get(), &f.table->type_table[f.t_int], &number_block, &at, nullptr);
    EXPECT_EQ(number, 3);
    w.mm().mm_free_value_lists(w.get(), 0, 0, 0);
    w.mm().mm_end_decode_output(w.get(), nullptr);
    world_free(w.get(), source->s.value);
    world_free(w.get(), source);
    world_free(w.get(), built);
}

TEST(ValueLayout, LinkSizesAndCommentScanner) {
    TestWorld w;
    ct_type_entry e = TableBuilder::entry(K_SEQUENCE_OF_LINKED, 8);
    EXPECT_EQ(list_link_size(w.get(), &e), 8u);
    e.kind = K_OCTET_STRING_DLINKED_POINTER;
    EXPECT_EQ(list_link_size(w.get(), &e), 16u);
    e.kind = K_SEQUENCE_OF_DLINKED;
    EXPECT_EQ(list_link_size(w.get(), &e), 16u);
    e.kind = K_SET_OF_DLINKED_HEAD;
    EXPECT_EQ(list_link_size(w.get(), &e), 2 * sizeof(void*));
    e.kind = K_SET_OF_POINTER;
    EXPECT_EQ(list_link_size(w.get(), &e), 0u);

    const char* text = "  -- note\n x";
    const char* cursor = text;
    EXPECT_TRUE(skip_space_and_comments(&cursor, 'x'));
    EXPECT_EQ(cursor, text + 11);
    const char* inline_comment = "-- a -- ,";
    cursor = inline_comment;
    EXPECT_TRUE(skip_space_and_comments(&cursor, ','));
    const char* open_comment = " -- never closed";
    cursor = open_comment;
    EXPECT_FALSE(skip_space_and_comments(&cursor, 'n'));
    EXPECT_EQ(cursor, open_comment + 3);
    EXPECT_FALSE(skip_space_and_comments(nullptr, 'x'));
}

} // namespace
