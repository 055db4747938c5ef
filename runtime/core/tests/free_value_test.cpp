// Tests of freeing decoded values: a value that holds every kind of block the walk knows is
// freed without a leak (blocks counted through the process allocator, and under ASan), and
// the walk leaves alone what it must not touch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "runtime/core/free_value.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/value_layout.h"

namespace {

struct OctetString {
    uint32_t length;
    unsigned char* value;
};
struct ChoiceValue {
    uint16_t selector;
    OctetString alternative;   // the union
};
struct InlineList {
    uint32_t count;
    OctetString items[2];
};
struct ArrayList {
    uint32_t count;
    OctetString* items;
};
struct Node {
    Node* next;
    OctetString item;
};
struct DNode {
    DNode* next;
    DNode* prev;
    OctetString item;
};
struct PNode {
    PNode* next;
    uint32_t length;
    unsigned char* data;
};
struct Mixed {
    uint32_t form;
    char* text;
};
struct Contents {
    OctetString encoding;
    void* decoded;
};
struct Inner {
    OctetString s;
};
struct Everything {
    uint16_t mask;
    int32_t number;
    int32_t* boxed;
    OctetString octets;
    ChoiceValue choice;
    InlineList inline_list;
    ArrayList array_list;
    Node* linked;
    DNode* dlinked;
    PNode* plist;
    VyrOpenType open;
    Contents contents;
    Mixed mixed;
    Node* linked76;
    OctetString absent;     // OPTIONAL, presence bit clear
    OctetString skipped;    // a component without representation
    uint32_t oid[4];        // inline OBJECT IDENTIFIER
    OctetString bmp;
};

// The control table of Everything (PDU 1) and Inner (PDU 2).
struct Fixture {
    TableBuilder tb;
    uint16_t integer, boxed, octets, choice, inline_list, array_list, linked, dlinked, plist, open, contents,
        mixed, linked76, oid, bmp, inner, everything;
    const control_table* table;

    Fixture() {
        integer = tb.add_type(with(TableBuilder::entry(K_INTEGER, 4, "INTEGER"), 4, 0));
        boxed = tb.add_type(with(TableBuilder::entry(K_INTEGER, 4, "INTEGER"), 4, 0));
        tb.type(boxed).type_flags |= TF_POINTER;
        octets = tb.add_type(with(TableBuilder::entry(K_OCTET_STRING_POINTER, 16, "OCTET STRING"), 4, 8));
        uint16_t alternatives = tb.add_fields({TableBuilder::field(0, integer), TableBuilder::field(0, octets)});
        choice = tb.add_type(list_like(K_CHOICE, sizeof(ChoiceValue), 2, offsetof(ChoiceValue, alternative), 2));
        tb.type(choice).first_index = alternatives;
        inline_list = tb.add_type(list_like(K_SEQUENCE_OF_INLINE, sizeof(InlineList), 4, 8, sizeof(OctetString)));
        tb.type(inline_list).first_index = octets;
        array_list =
            tb.add_type(list_like(K_SEQUENCE_OF_POINTER, sizeof(ArrayList), 4, 8, sizeof(OctetString)));
        tb.type(array_list).first_index = octets;
        linked = tb.add_type(list_like(K_SEQUENCE_OF_LINKED, sizeof(void*), 0, offsetof(Node, item), 0));
        tb.type(linked).first_index = octets;
        dlinked = tb.add_type(list_like(K_SEQUENCE_OF_DLINKED, sizeof(void*), 0, offsetof(DNode, item), 0));
        tb.type(dlinked).first_index = octets;
        plist =
            tb.add_type(list_like(K_OCTET_STRING_LINKED_POINTER, sizeof(void*), 0, offsetof(PNode, data), 0));
        open = tb.add_type(list_like(K_OPEN_TYPE, sizeof(VyrOpenType), 0, 0, 0));
        uint16_t inner_fields = tb.add_fields({TableBuilder::field(offsetof(Inner, s), octets)});
        inner = tb.add_type(list_like(K_SEQUENCE, sizeof(Inner), 0, 0, 1));
        tb.type(inner).first_index = inner_fields;
        uint16_t contents_fields = tb.add_fields(
            {TableBuilder::field(offsetof(Contents, encoding), octets), TableBuilder::field(offsetof(Contents, decoded), inner)});
        contents = tb.add_type(list_like(K_CONTENTS_CONSTRAINED, sizeof(Contents), 0, 0, 2));
        tb.type(contents).first_index = contents_fields;
        mixed = tb.add_type(list_like(K_REAL_MIXED, sizeof(Mixed), 4, offsetof(Mixed, text), 0));
        linked76 =
            tb.add_type(list_like(K_SEQUENCE_OF_DLINKED_HEAD, sizeof(void*), 0, offsetof(Node, item), 0));
        tb.type(linked76).first_index = octets;
        oid = tb.add_type(list_like(K_OID_ENCODED, 16, 2, 4, 0));
        tb.type(oid).upper_bound = 3;
        bmp = tb.add_type(with(TableBuilder::entry(K_BMP_STRING, 16, "BMPString"), 4, 8));
        uint16_t fields = tb.add_fields({
            TableBuilder::field(offsetof(Everything, number), integer),
            TableBuilder::field(offsetof(Everything, boxed), boxed),
            TableBuilder::field(offsetof(Everything, octets), octets),
            TableBuilder::field(offsetof(Everything, choice), choice),
            TableBuilder::field(offsetof(Everything, inline_list), inline_list),
            TableBuilder::field(offsetof(Everything, array_list), array_list),
            TableBuilder::field(offsetof(Everything, linked), linked),
            TableBuilder::field(offsetof(Everything, dlinked), dlinked),
            TableBuilder::field(offsetof(Everything, plist), plist),
            TableBuilder::field(offsetof(Everything, open), open),
            TableBuilder::field(offsetof(Everything, contents), contents),
            TableBuilder::field(offsetof(Everything, mixed), mixed),
            TableBuilder::field(offsetof(Everything, linked76), linked76),
            TableBuilder::field(offsetof(Everything, absent), octets, 0, FF_OPTIONAL),
            TableBuilder::field(offsetof(Everything, skipped), octets, -1, FF_DEFAULT),
            TableBuilder::field(offsetof(Everything, oid), oid),
            TableBuilder::field(offsetof(Everything, bmp), bmp, 1, FF_OPTIONAL),
        });
        everything = tb.add_type(list_like(K_SEQUENCE, sizeof(Everything), 2, 0, 17));
        tb.type(everything).first_index = fields;
        tb.add_pdu(everything);
        tb.add_pdu(inner);
        table = tb.build();
    }
    static ct_type_entry with(ct_type_entry e, uint16_t aux_word, uint16_t data_offset) {
        e.aux_word = aux_word;
        e.optional_count = data_offset;
        return e;
    }
    static ct_type_entry list_like(uint32_t kind, uint32_t c_size, uint16_t aux_word, uint16_t data_offset,
                                   uint32_t count) {
        ct_type_entry e = TableBuilder::entry(kind, c_size);
        e.aux_word = aux_word;
        e.optional_count = data_offset;
        e.count = count;
        return e;
    }
};

// Builds a value with every kind filled, from blocks of the world's memory functions.
struct ValueBuilder {
    VyrGlobal* w;
    template <class T>
    T* block(size_t count = 1) {
        void* p = vyrGetMemory(w, sizeof(T) * count);
        std::memset(p, 0, sizeof(T) * count);
        return static_cast<T*>(p);
    }
    OctetString octets(const char* text) {
        OctetString s{uint32_t(std::strlen(text)), block<unsigned char>(std::strlen(text) + 1)};
        std::memcpy(s.value, text, s.length);
        return s;
    }
    Inner* inner(const char* text) {
        Inner* v = block<Inner>();
        v->s = octets(text);
        return v;
    }
};

Everything* make_everything(VyrGlobal* w) {
    ValueBuilder b{w};
    auto* v = b.block<Everything>();
    v->mask = 0x4000;   // bit 1 (bmp) present, bit 0 (absent) clear
    v->number = 7;
    v->boxed = b.block<int32_t>();
    *v->boxed = 9;
    v->octets = b.octets("abc");
    v->choice.selector = 2;
    v->choice.alternative = b.octets("alt");
    v->inline_list.count = 2;
    v->inline_list.items[0] = b.octets("i0");
    v->inline_list.items[1] = b.octets("i1");
    v->array_list.count = 3;
    v->array_list.items = b.block<OctetString>(3);
    for (int i = 0; i < 3; ++i)
        v->array_list.items[i] = b.octets("a");
    for (int i = 0; i < 3; ++i) {
        Node* n = b.block<Node>();
        n->item = b.octets("node");
        n->next = v->linked;
        v->linked = n;
        Node* m = b.block<Node>();
        m->item = b.octets("n76");
        m->next = v->linked76;
        v->linked76 = m;
        DNode* d = b.block<DNode>();
        d->item = b.octets("dnode");
        d->next = v->dlinked;
        if (v->dlinked)
            v->dlinked->prev = d;
        v->dlinked = d;
        PNode* p = b.block<PNode>();
        p->length = 2;
        p->data = i == 1 ? nullptr : b.block<unsigned char>(2);
        p->next = v->plist;
        v->plist = p;
    }
    v->open.pduNum = 2;
    v->open.encoded.length = 3;
    v->open.encoded.value = b.block<unsigned char>(3);
    v->open.decoded = b.inner("opened");
    v->contents.encoding = b.octets("\x04\x01x");
    v->contents.decoded = b.inner("contained");
    v->mixed.form = 1;
    v->mixed.text = b.block<char>(8);
    v->absent.length = 4;
    v->absent.value = reinterpret_cast<unsigned char*>(uintptr_t(0xDEADBEEF));
    v->skipped.value = reinterpret_cast<unsigned char*>(uintptr_t(0xBADF00D));
    v->oid[0] = 3;
    v->bmp = b.octets("bmp");
    return v;
}

// Without the per-type records every step takes the general walk; with them the short walker
// takes the kinds it knows and hands the others over.
TEST(FreeValue, EveryKindIsFreedWithoutLeaks) {
    for (bool records : {false, true}) {
        SCOPED_TRACE(records ? "with the per-type records" : "without them");
        CountingAllocator counting;
        Fixture f;
        TestWorld world(f.table);
        if (records)
            type_facts_prepare(world.get());
        int baseline = live_blocks;
        for (int round = 0; round < 2; ++round) {
            Everything* v = make_everything(world.get());
            EXPECT_GT(live_blocks, baseline + 30);
            EXPECT_EQ(VyrFreePDU(world.get(), 1, v), 0);
            EXPECT_EQ(live_blocks, baseline);
        }
        if (records)
            type_facts_release(world.get());
    }
}

// An attribute as a certificate's names hold it: an OBJECT IDENTIFIER whose contents lie behind
// a pointer and an open type, with a huge INTEGER and an ANY beside them (as a certificate's
// serial number and a parameter of its algorithm are held), in a SEQUENCE held in the nodes of a
// linked list. The open type
// holds its encoding alone (freed), an encoding of length 0 whose pointer is not the value's
// (left alone), or a decoded value of PDU 2 too (both freed); the identifier's block is freed.
// With the per-type records and without, every block goes, the foreign pointer stays, and the
// walk clears SMART_POINTER in the decoding flags as it did before it had steps of their own
// for these kinds.
struct Attribute {
    struct {
        uint32_t length;
        unsigned char* contents;
    } type;
    VyrOpenType value;
    struct {
        uint32_t length;
        unsigned char* octets;
    } serial, any;
};
struct AttributeNode {
    AttributeNode* next;
    Attribute item;
};

TEST(FreeValue, IdentifiersAndOpenTypesHeldInPlace) {
    for (bool records : {false, true}) {
        SCOPED_TRACE(records ? "with the per-type records" : "without them");
        CountingAllocator counting;
        TableBuilder tb;
        uint16_t octets = tb.add_type(Fixture::with(TableBuilder::entry(K_OCTET_STRING_POINTER, 16), 4, 8));
        uint16_t inner_fields = tb.add_fields({TableBuilder::field(offsetof(Inner, s), octets)});
        uint16_t inner = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(Inner), 0, 0, 1));
        tb.type(inner).first_index = inner_fields;
        uint16_t oid = tb.add_type(Fixture::list_like(K_OID_ENCODED, 16, 4, offsetof(Attribute, type.contents), 0));
        tb.type(oid).upper_bound = 0xFFFFFFFFu;
        tb.type(oid).optional_count = 8;
        uint16_t open = tb.add_type(Fixture::list_like(K_OPEN_TYPE, sizeof(VyrOpenType), 0, 0, 0));
        uint16_t huge = tb.add_type(Fixture::list_like(K_HUGE_INTEGER, 16, 4, 8, 0));
        uint16_t any = tb.add_type(Fixture::list_like(K_ANY_POINTER, 16, 4, 8, 0));
        uint16_t fields = tb.add_fields({TableBuilder::field(offsetof(Attribute, type), oid),
                                         TableBuilder::field(offsetof(Attribute, value), open),
                                         TableBuilder::field(offsetof(Attribute, serial), huge),
                                         TableBuilder::field(offsetof(Attribute, any), any)});
        uint16_t attribute = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(Attribute), 0, 0, 4));
        tb.type(attribute).first_index = fields;
        uint16_t list = tb.add_type(
            Fixture::list_like(K_SEQUENCE_OF_LINKED, sizeof(void*), 0, offsetof(AttributeNode, item), 0));
        tb.type(list).first_index = attribute;
        tb.add_pdu(list);
        tb.add_pdu(inner);
        const control_table* table = tb.build();
        TestWorld world(table);
        if (records)
            type_facts_prepare(world.get());
        unsigned char foreign[4] = {};
        int baseline = live_blocks;
        for (int round = 0; round < 2; ++round) {
            ValueBuilder b{world.get()};
            auto** head = b.block<AttributeNode*>();
            for (int i = 0; i < 3; ++i) {
                AttributeNode* n = b.block<AttributeNode>();
                n->item.type.length = 3;
                n->item.type.contents = b.block<unsigned char>(3);
                n->item.serial.length = 2;
                n->item.serial.octets = b.block<unsigned char>(2);
                n->item.any.length = 4;
                n->item.any.octets = b.block<unsigned char>(4);
                n->item.value.pduNum = 2;
                if (i == 1) {
                    n->item.value.encoded.value = foreign;
                } else {
                    n->item.value.encoded.length = 5;
                    n->item.value.encoded.value = b.block<unsigned char>(5);
                }
                if (i == 2)
                    n->item.value.decoded = b.inner("decoded");
                n->next = *head;
                *head = n;
            }
            // the list's head, three nodes with their identifiers, numbers and ANYs, two encodings,
            // the decoded value and its string
            EXPECT_EQ(live_blocks, baseline + 1 + 3 * 4 + 2 + 2);
            world->decodingFlags |= SMART_POINTER;
            EXPECT_EQ(VyrFreePDU(world.get(), 1, head), 0);
            EXPECT_EQ(live_blocks, baseline);
            EXPECT_EQ(world->decodingFlags & SMART_POINTER, 0u);
        }
        EXPECT_EQ(foreign[0], 0);
        if (records)
            type_facts_release(world.get());
    }
}

// The walk passes the parts of a value that hold no block (worked out once per type into the
// world's records) and still frees every block below a part that holds one: nested inline
// structures, a CHOICE of inline alternatives, an inline list of such structures, a chain of
// inline structures deeper than the walk follows the question, and a structure of more fields
// than one word of field bits. Each value is freed with the records and without: no block left.
struct Shapes {
    struct Plain {
        uint8_t mask;
        int32_t x;
        bool y;
    };
    struct Holder {
        OctetString e;
    };
    struct PlainList {
        uint32_t count;
        Plain items[2];
    };
    struct Outer {
        uint8_t mask;
        int32_t a;
        Plain b;             // no block
        OctetString c;       // OPTIONAL, present
        Holder d;            // an inline structure with a block
        ChoiceValue f;       // a CHOICE whose second alternative holds a block
        ChoiceValue g;       // a CHOICE of inline alternatives only
        PlainList h;         // an inline list of blockless structures
        OctetString skipped; // DEFAULT, not walked
        OctetString absent;  // OPTIONAL, absent
    };
    static constexpr int DEPTH = 70;      // nested one-field structures around a string
    static constexpr int WIDE = 70;       // fields of the wide structure, a string in the last
    struct Wide {
        int32_t numbers[WIDE - 1];
        OctetString last;
    };

    TableBuilder tb;
    uint16_t integer, boolean, octets, plain, holder, choice, plain_choice, plain_list, outer, deep, wide;
    const control_table* table;

    Shapes() {
        integer = tb.add_type(Fixture::with(TableBuilder::entry(K_INTEGER, 4, "INTEGER"), 4, 0));
        boolean = tb.add_type(TableBuilder::entry(K_BOOLEAN, 1, "BOOLEAN"));
        octets = tb.add_type(Fixture::with(TableBuilder::entry(K_OCTET_STRING_POINTER, 16, "OCTET STRING"), 4, 8));
        uint16_t plain_fields = tb.add_fields(
            {TableBuilder::field(offsetof(Plain, x), integer), TableBuilder::field(offsetof(Plain, y), boolean)});
        plain = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(Plain), 1, 0, 2));
        tb.type(plain).first_index = plain_fields;
        uint16_t holder_fields = tb.add_fields({TableBuilder::field(offsetof(Holder, e), octets)});
        holder = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(Holder), 0, 0, 1));
        tb.type(holder).first_index = holder_fields;
        uint16_t alternatives = tb.add_fields({TableBuilder::field(0, integer), TableBuilder::field(0, octets)});
        choice = tb.add_type(Fixture::list_like(K_CHOICE, sizeof(ChoiceValue), 2, offsetof(ChoiceValue, alternative), 2));
        tb.type(choice).first_index = alternatives;
        uint16_t plain_alternatives = tb.add_fields({TableBuilder::field(0, integer), TableBuilder::field(0, plain)});
        plain_choice =
            tb.add_type(Fixture::list_like(K_CHOICE, sizeof(ChoiceValue), 2, offsetof(ChoiceValue, alternative), 2));
        tb.type(plain_choice).first_index = plain_alternatives;
        plain_list = tb.add_type(
            Fixture::list_like(K_SEQUENCE_OF_INLINE, sizeof(PlainList), 4, offsetof(PlainList, items), sizeof(Plain)));
        tb.type(plain_list).first_index = plain;
        uint16_t outer_fields = tb.add_fields({
            TableBuilder::field(offsetof(Outer, a), integer),
            TableBuilder::field(offsetof(Outer, b), plain),
            TableBuilder::field(offsetof(Outer, c), octets, 0, FF_OPTIONAL),
            TableBuilder::field(offsetof(Outer, d), holder),
            TableBuilder::field(offsetof(Outer, f), choice),
            TableBuilder::field(offsetof(Outer, g), plain_choice),
            TableBuilder::field(offsetof(Outer, h), plain_list),
            TableBuilder::field(offsetof(Outer, skipped), octets, -1, FF_DEFAULT),
            TableBuilder::field(offsetof(Outer, absent), octets, 1, FF_OPTIONAL),
        });
        outer = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(Outer), 1, 0, 9));
        tb.type(outer).first_index = outer_fields;
        // DEPTH structures, each holding the next at offset 0, the innermost the string.
        deep = octets;
        for (int level = 0; level < DEPTH; ++level) {
            uint16_t fields = tb.add_fields({TableBuilder::field(0, deep)});
            deep = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(OctetString), 0, 0, 1));
            tb.type(deep).first_index = fields;
        }
        std::vector<ct_field_entry> wide_fields;
        for (int i = 0; i < WIDE - 1; ++i)
            wide_fields.push_back(TableBuilder::field(uint32_t(offsetof(Wide, numbers) + 4 * i), integer));
        wide_fields.push_back(TableBuilder::field(offsetof(Wide, last), octets));
        uint16_t first_wide = tb.add_fields(wide_fields);
        wide = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(Wide), 0, 0, WIDE));
        tb.type(wide).first_index = first_wide;
        table = tb.build();
    }
};

TEST(FreeValue, PartsWithoutBlocksArePassedAndEveryBlockBelowTheOthersFreed) {
    for (bool records : {false, true}) {
        SCOPED_TRACE(records ? "with the per-type records" : "without them");
        CountingAllocator counting;
        Shapes s;
        TestWorld world(s.table);
        if (records) {
            type_facts_prepare(world.get());
            ASSERT_NE(world->inner->typeFacts, nullptr);
        }
        world->extendedFlags |= XF_TYPE_INDEX;
        int baseline = live_blocks;
        ValueBuilder b{world.get()};
        for (int round = 0; round < 2; ++round) {   // the second round reads the records kept
            auto* v = b.block<Shapes::Outer>();
            v->mask = 0x80;   // c present, absent absent
            v->c = b.octets("c");
            v->d.e = b.octets("d");
            v->f.selector = 2;
            v->f.alternative = b.octets("f");
            v->g.selector = 2;
            v->h.count = 2;
            v->skipped.value = reinterpret_cast<unsigned char*>(uintptr_t(0xBADF00D));
            v->absent.value = reinterpret_cast<unsigned char*>(uintptr_t(0xDEADBEEF));
            EXPECT_EQ(VyrFreePDU(world.get(), s.outer, v), 0);
            EXPECT_EQ(live_blocks, baseline);

            auto* deep = b.block<OctetString>();
            *deep = b.octets("deep");
            EXPECT_EQ(VyrFreePDU(world.get(), s.deep, deep), 0);
            EXPECT_EQ(live_blocks, baseline);

            auto* wide = b.block<Shapes::Wide>();
            wide->last = b.octets("last");
            EXPECT_EQ(VyrFreePDU(world.get(), s.wide, wide), 0);
            EXPECT_EQ(live_blocks, baseline);

            // A value of a type without blocks: only its own block.
            auto* plain = b.block<Shapes::Plain>();
            EXPECT_EQ(VyrFreePDU(world.get(), s.plain, plain), 0);
            EXPECT_EQ(live_blocks, baseline);
        }
        if (records) {
            const type_facts* facts = world->inner->typeFacts;
            for (uint16_t t : {s.integer, s.boolean, s.plain, s.plain_choice, s.plain_list})
                EXPECT_TRUE(facts[t].known & TYF_FREE_NOTHING) << "type " << t;
            for (uint16_t t : {s.octets, s.holder, s.choice, s.outer, s.deep, s.wide})
                EXPECT_FALSE(facts[t].known & TYF_FREE_NOTHING) << "type " << t;
            // Of Outer the walk looks at c, d, f and absent (when present) alone.
            ASSERT_TRUE(facts[s.outer].known & TYF_FREE_FIELDS);
            EXPECT_EQ(facts[s.outer].freeFields, uint64_t(0x1C) | (uint64_t(1) << 8));
            EXPECT_FALSE(facts[s.wide].known & TYF_FREE_FIELDS);
            type_facts_release(world.get());
        }
    }
}

// A CHOICE whose chosen alternative holds no block is passed without a look at the union, whose
// octets a number fills (here with a word that is no block: the walk must not release it), both
// as the PDU and as a component; one whose alternative holds a string frees it. With the
// records the walk reads the alternatives it looks at from the CHOICE's own mask.
TEST(FreeValue, ChoiceAlternativesWithoutBlocksArePassed) {
    unsigned char* const not_a_block = reinterpret_cast<unsigned char*>(uintptr_t(0xDEADBEEF));
    for (bool records : {false, true}) {
        CountingAllocator counting;
        Shapes s;
        TestWorld world(s.table);
        if (records) {
            type_facts_prepare(world.get());
            ASSERT_NE(world->inner->typeFacts, nullptr);
        }
        world->extendedFlags |= XF_TYPE_INDEX;
        int baseline = live_blocks;
        ValueBuilder b{world.get()};
        for (int round = 0; round < 2; ++round) {   // the second round reads the records kept
            for (uint16_t selector : {1, 2}) {
                SCOPED_TRACE(testing::Message() << (records ? "with the records, " : "without them, ") << "round "
                                                << round << ", alternative " << selector);
                auto fill = [&](ChoiceValue& c) {
                    c.selector = selector;
                    if (selector == 1)
                        c.alternative = OctetString{5, not_a_block};
                    else
                        c.alternative = b.octets("alt");
                };
                auto* pdu = b.block<ChoiceValue>();
                fill(*pdu);
                EXPECT_EQ(VyrFreePDU(world.get(), s.choice, pdu), 0);
                EXPECT_EQ(live_blocks, baseline);

                auto* outer = b.block<Shapes::Outer>();
                fill(outer->f);
                EXPECT_EQ(VyrFreePDU(world.get(), s.outer, outer), 0);
                EXPECT_EQ(live_blocks, baseline);

                // A CHOICE of alternatives without blocks only.
                auto* plain = b.block<ChoiceValue>();
                plain->selector = selector;
                plain->alternative = OctetString{5, not_a_block};
                EXPECT_EQ(VyrFreePDU(world.get(), s.plain_choice, plain), 0);
                EXPECT_EQ(live_blocks, baseline);
            }
        }
        if (records) {
            const type_facts* facts = world->inner->typeFacts;
            ASSERT_TRUE(facts[s.choice].known & TYF_FREE_FIELDS);
            EXPECT_EQ(facts[s.choice].freeFields, uint64_t(0x2));
            EXPECT_TRUE(facts[s.plain_choice].known & TYF_FREE_NOTHING);
            type_facts_release(world.get());
        }
    }
}

// A CHOICE whose alternatives take every road of the walk of a CHOICE: a number (nothing to
// free), a string behind a pointer, a structure held in place with a string, a CHOICE held in
// place (a number or a string), a BMPString (a block behind a pointer) and a linked list of
// strings. It is freed as the PDU, as the last component of a SEQUENCE (whose walk goes on into
// the alternative) and as a component before another string, with every alternative in turn, a
// selector of 0 and one past the last (whose union holds a word that is no block), and once more
// after the caller has put another alternative into a value it holds. A CHOICE of 65
// alternatives, past the walk's own coding of alternatives, is walked by its field table. With
// the records and without, every block goes and nothing else is touched.
struct Roads {
    struct Holder {
        OctetString s;
    };
    struct StringNode {
        StringNode* next;
        OctetString item;
    };
    union Alternative {
        int32_t number;
        OctetString string;
        Holder holder;
        ChoiceValue choice;
        OctetString bmp;
        StringNode* list;
    };
    struct Value {
        uint16_t selector;
        Alternative alternative;
    };
    struct Last {
        OctetString before;
        Value choice;
    };
    struct First {
        Value choice;
        OctetString after;
    };
    static constexpr uint16_t ALTERNATIVES = 6;
    static constexpr uint16_t WIDE = 65;

    TableBuilder tb;
    uint16_t integer, octets, holder, inner, bmp, list, value, last, first, wide;
    const control_table* table;

    Roads() {
        integer = tb.add_type(Fixture::with(TableBuilder::entry(K_INTEGER, 4, "INTEGER"), 4, 0));
        octets = tb.add_type(Fixture::with(TableBuilder::entry(K_OCTET_STRING_POINTER, 16, "OCTET STRING"), 4, 8));
        uint16_t holder_fields = tb.add_fields({TableBuilder::field(offsetof(Holder, s), octets)});
        holder = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(Holder), 0, 0, 1));
        tb.type(holder).first_index = holder_fields;
        uint16_t inner_alternatives = tb.add_fields({TableBuilder::field(0, integer), TableBuilder::field(0, octets)});
        inner = tb.add_type(Fixture::list_like(K_CHOICE, sizeof(ChoiceValue), 2, offsetof(ChoiceValue, alternative), 2));
        tb.type(inner).first_index = inner_alternatives;
        bmp = tb.add_type(Fixture::with(TableBuilder::entry(K_BMP_STRING, 16, "BMPString"), 4, 8));
        list = tb.add_type(Fixture::list_like(K_SEQUENCE_OF_LINKED, sizeof(void*), 0, offsetof(StringNode, item), 0));
        tb.type(list).first_index = octets;
        uint16_t alternatives = tb.add_fields({TableBuilder::field(0, integer), TableBuilder::field(0, octets),
                                               TableBuilder::field(0, holder), TableBuilder::field(0, inner),
                                               TableBuilder::field(0, bmp), TableBuilder::field(0, list)});
        value = tb.add_type(Fixture::list_like(K_CHOICE, sizeof(Value), 2, offsetof(Value, alternative), ALTERNATIVES));
        tb.type(value).first_index = alternatives;
        uint16_t last_fields = tb.add_fields(
            {TableBuilder::field(offsetof(Last, before), octets), TableBuilder::field(offsetof(Last, choice), value)});
        last = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(Last), 0, 0, 2));
        tb.type(last).first_index = last_fields;
        uint16_t first_fields = tb.add_fields(
            {TableBuilder::field(offsetof(First, choice), value), TableBuilder::field(offsetof(First, after), octets)});
        first = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(First), 0, 0, 2));
        tb.type(first).first_index = first_fields;
        std::vector<ct_field_entry> wide_alternatives(WIDE, TableBuilder::field(0, octets));
        uint16_t first_wide = tb.add_fields(wide_alternatives);
        wide = tb.add_type(Fixture::list_like(K_CHOICE, sizeof(ChoiceValue), 2, offsetof(ChoiceValue, alternative), WIDE));
        tb.type(wide).first_index = first_wide;
        table = tb.build();
    }

    // Puts alternative `selector` (0 or past the last: none) into `v`, its blocks from `b`.
    static void fill(Value& v, uint16_t selector, ValueBuilder& b) {
        v.selector = selector;
        switch (selector) {
        case 1: v.alternative.number = 7; break;
        case 2: v.alternative.string = b.octets("string"); break;
        case 3: v.alternative.holder.s = b.octets("held"); break;
        case 4:
            v.alternative.choice.selector = 2;
            v.alternative.choice.alternative = b.octets("inner");
            break;
        case 5: v.alternative.bmp = b.octets("bmp"); break;
        case 6:
            v.alternative.list = nullptr;
            for (int i = 0; i < 3; ++i) {
                auto* node = b.block<StringNode>();
                node->item = b.octets("node");
                node->next = v.alternative.list;
                v.alternative.list = node;
            }
            break;
        default:
            v.alternative.string = OctetString{5, reinterpret_cast<unsigned char*>(uintptr_t(0xDEADBEEF))};
            break;
        }
    }
};

TEST(FreeValue, ChoiceAlternativesOfEveryRoad) {
    for (bool records : {false, true}) {
        CountingAllocator counting;
        Roads r;
        TestWorld world(r.table);
        if (records) {
            type_facts_prepare(world.get());
            ASSERT_NE(world->inner->typeFacts, nullptr);
        }
        world->extendedFlags |= XF_TYPE_INDEX;
        int baseline = live_blocks;
        ValueBuilder b{world.get()};
        for (int round = 0; round < 2; ++round) {   // the second round reads the records kept
            for (uint16_t selector = 0; selector <= Roads::ALTERNATIVES + 1; ++selector) {
                SCOPED_TRACE(testing::Message() << (records ? "with the records, " : "without them, ") << "round "
                                                << round << ", alternative " << selector);
                auto* pdu = b.block<Roads::Value>();
                Roads::fill(*pdu, selector, b);
                EXPECT_EQ(VyrFreePDU(world.get(), r.value, pdu), 0);
                EXPECT_EQ(live_blocks, baseline);

                auto* last = b.block<Roads::Last>();
                last->before = b.octets("before");
                Roads::fill(last->choice, selector, b);
                EXPECT_EQ(VyrFreePDU(world.get(), r.last, last), 0);
                EXPECT_EQ(live_blocks, baseline);

                auto* first = b.block<Roads::First>();
                Roads::fill(first->choice, selector, b);
                first->after = b.octets("after");
                EXPECT_EQ(VyrFreePDU(world.get(), r.first, first), 0);
                EXPECT_EQ(live_blocks, baseline);
            }
            // The caller replaces a string alternative by a list before the free.
            auto* changed = b.block<Roads::Last>();
            changed->before = b.octets("before");
            Roads::fill(changed->choice, 2, b);
            vyrFreeMemory(world.get(), changed->choice.alternative.string.value);
            Roads::fill(changed->choice, 6, b);
            EXPECT_EQ(VyrFreePDU(world.get(), r.last, changed), 0);
            EXPECT_EQ(live_blocks, baseline);

            for (uint16_t selector : {uint16_t(1), Roads::WIDE}) {
                SCOPED_TRACE(testing::Message() << "wide CHOICE, alternative " << selector);
                auto* wide = b.block<ChoiceValue>();
                wide->selector = selector;
                wide->alternative = b.octets("wide");
                EXPECT_EQ(VyrFreePDU(world.get(), r.wide, wide), 0);
                EXPECT_EQ(live_blocks, baseline);
            }
        }
        if (records) {
            // The CHOICE took the walk's own coding of its alternatives; the wide one has none.
            const type_facts* facts = world->inner->typeFacts;
            EXPECT_EQ(facts[r.value].freeSteps, uint32_t(Roads::ALTERNATIVES + 1));
            EXPECT_EQ(facts[r.wide].freeSteps, FREE_NO_PLAN);
            type_facts_release(world.get());
        }
    }
}

// A manager table that copies the run-time's own operations (its free of a PDU among them, which
// walks with the manager's own free operation under the process allocator) but maps blocks
// itself: every block of a freed value, the PDU's own among them, goes through its mapping on
// the walk's short roads as well, which take a block at its own address only under the
// run-time's own table.
int mapped_blocks = 0;
void* counting_block_address(VyrGlobal*, void* block) {
    ++mapped_blocks;
    return block;
}

TEST(FreeValue, AManagerTableOfItsOwnMapsEveryBlockOfAFreedValue) {
    Shapes s;
    TestWorld world(s.table);
    type_facts_prepare(world.get());
    ASSERT_NE(world->inner->typeFacts, nullptr);
    world->extendedFlags |= XF_TYPE_INDEX;
    VyrMemoryManager copy = vyr_memory_manager;
    copy.mm_block_address = counting_block_address;
    ValueBuilder b{world.get()};
    for (int round = 0; round < 2; ++round) {   // the second round reads the records kept
        SCOPED_TRACE(testing::Message() << "round " << round);
        auto* v = b.block<Shapes::Outer>();
        v->mask = 0x80;   // c present, absent absent
        v->c = b.octets("c");
        v->d.e = b.octets("d");
        v->f.selector = 2;
        v->f.alternative = b.octets("f");
        v->absent.value = reinterpret_cast<unsigned char*>(uintptr_t(0xDEADBEEF));
        world->memoryManager = &copy;
        mapped_blocks = 0;
        EXPECT_EQ(VyrFreePDU(world.get(), s.outer, v), 0);
        world->memoryManager = &vyr_memory_manager;
        EXPECT_EQ(mapped_blocks, 4);   // c, d's string, f's string and the value's own block
        EXPECT_EQ(world->mm.plainFree, 0);
    }
    type_facts_release(world.get());
}

// A SET or SEQUENCE whose OPTIONAL components sit at bits across a presence mask of 1 to 4
// octets, as the decoder stores the mask (a native integer; of 3 octets a native 2-octet
// integer and the third octet above it), and one component that is a structure held in place
// with a mask of its own: the walk frees the present components and leaves the absent ones
// alone, reading the bits from the layout the records were worked out for and from the field
// table alike. Two linked lists held in place follow: one of numbers (nodes alone), one of such
// structures (each node's string, when present, and the node); then a list of CHOICEs (a number
// or a string) and a CHOICE whose alternative is such a CHOICE.
struct Masked {
    static constexpr int MAX = 10;
    struct Nested {
        uint8_t mask;
        OctetString s;
    };
    struct NumberNode {
        NumberNode* next;
        int32_t n;
    };
    struct NestedNode {
        NestedNode* next;
        Nested item;
    };
    struct ChoiceNode {
        ChoiceNode* next;
        ChoiceValue item;
    };
    struct Outer {
        uint16_t selector;
        ChoiceValue inner;      // the union
    };
    unsigned char mask[8];
    OctetString items[MAX];
    Nested nested;
    NumberNode* numbers;
    NestedNode* structures;
    ChoiceNode* choices;
    Outer outer;
};

TEST(FreeValue, PresenceBitsOfMasksOfEveryWidth) {
    const int bits[Masked::MAX] = {0, 1, 7, 8, 9, 15, 16, 23, 24, 31};
    for (uint16_t width = 1; width <= 4; ++width) {
        for (bool records : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mask of " << width << " octets, "
                                            << (records ? "with the per-type records" : "without them"));
            CountingAllocator counting;
            TableBuilder tb;
            uint16_t octets =
                tb.add_type(Fixture::with(TableBuilder::entry(K_OCTET_STRING_POINTER, 16, "OCTET STRING"), 4, 8));
            uint16_t nested_fields = tb.add_fields({TableBuilder::field(8, octets, 0, FF_OPTIONAL)});
            uint16_t nested = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(Masked::Nested), 1, 0, 1));
            tb.type(nested).first_index = nested_fields;
            uint16_t integer = tb.add_type(Fixture::with(TableBuilder::entry(K_INTEGER, 4, "INTEGER"), 4, 0));
            uint16_t numbers = tb.add_type(
                Fixture::list_like(K_SEQUENCE_OF_LINKED, sizeof(void*), 0, offsetof(Masked::NumberNode, n), 0));
            tb.type(numbers).first_index = integer;
            uint16_t structures = tb.add_type(
                Fixture::list_like(K_SEQUENCE_OF_LINKED, sizeof(void*), 0, offsetof(Masked::NestedNode, item), 0));
            tb.type(structures).first_index = nested;
            uint16_t alternatives = tb.add_fields({TableBuilder::field(0, integer), TableBuilder::field(0, octets)});
            uint16_t choice = tb.add_type(
                Fixture::list_like(K_CHOICE, sizeof(ChoiceValue), 2, offsetof(ChoiceValue, alternative), 2));
            tb.type(choice).first_index = alternatives;
            uint16_t choices = tb.add_type(
                Fixture::list_like(K_SEQUENCE_OF_LINKED, sizeof(void*), 0, offsetof(Masked::ChoiceNode, item), 0));
            tb.type(choices).first_index = choice;
            uint16_t outer_alternatives = tb.add_fields({TableBuilder::field(0, choice), TableBuilder::field(0, integer)});
            uint16_t outer = tb.add_type(
                Fixture::list_like(K_CHOICE, sizeof(Masked::Outer), 2, offsetof(Masked::Outer, inner), 2));
            tb.type(outer).first_index = outer_alternatives;
            std::vector<ct_field_entry> fields;
            int count = 0;
            for (int bit : bits) {
                if (bit >= 8 * width)
                    break;
                fields.push_back(TableBuilder::field(uint32_t(offsetof(Masked, items) + sizeof(OctetString) * count),
                                                     octets, int16_t(bit), FF_OPTIONAL));
                ++count;
            }
            fields.push_back(TableBuilder::field(offsetof(Masked, nested), nested));
            fields.push_back(TableBuilder::field(offsetof(Masked, numbers), numbers));
            fields.push_back(TableBuilder::field(offsetof(Masked, structures), structures));
            fields.push_back(TableBuilder::field(offsetof(Masked, choices), choices));
            fields.push_back(TableBuilder::field(offsetof(Masked, outer), outer));
            uint16_t first = tb.add_fields(fields);
            uint16_t masked = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(Masked), width, 0, uint32_t(count + 5)));
            tb.type(masked).first_index = first;
            const control_table* table = tb.build();
            TestWorld world(table);
            if (records) {
                type_facts_prepare(world.get());
                ASSERT_NE(world->inner->typeFacts, nullptr);
            }
            world->extendedFlags |= XF_TYPE_INDEX;
            const int baseline = live_blocks;
            ValueBuilder b{world.get()};
            // Each component present alone, then every other one, then all, then none; each
            // pattern twice (the second time with the records worked out).
            std::vector<uint32_t> patterns;
            for (int i = 0; i < count; ++i)
                patterns.push_back(uint32_t(1) << i);
            patterns.push_back(0x2AAu & ((uint32_t(1) << count) - 1));
            patterns.push_back((uint32_t(1) << count) - 1);
            patterns.push_back(0);
            for (int round = 0; round < 2; ++round) {
                for (uint32_t present : patterns) {
                    SCOPED_TRACE(testing::Message() << "components present 0x" << std::hex << present);
                    auto* v = b.block<Masked>();
                    uint32_t word = 0;
                    for (int i = 0; i < count; ++i) {
                        if (present & (uint32_t(1) << i)) {
                            word |= uint32_t(1) << (8 * width - 1 - bits[i]);
                            v->items[i] = b.octets("x");
                        } else {
                            v->items[i].value = reinterpret_cast<unsigned char*>(uintptr_t(0xDEADBEEF));
                        }
                    }
                    if (width == 3) {
                        uint16_t low = uint16_t(word);
                        std::memcpy(v->mask, &low, sizeof low);
                        v->mask[2] = uint8_t(word >> 16);
                    } else if (width == 4) {
                        std::memcpy(v->mask, &word, 4);
                    } else if (width == 2) {
                        uint16_t w16 = uint16_t(word);
                        std::memcpy(v->mask, &w16, 2);
                    } else {
                        v->mask[0] = uint8_t(word);
                    }
                    // The nested structure's own bit: present with the odd patterns.
                    if (present & 1) {
                        v->nested.mask = 0x80;
                        v->nested.s = b.octets("n");
                    } else {
                        v->nested.s.value = reinterpret_cast<unsigned char*>(uintptr_t(0xDEADBEEF));
                    }
                    for (int i = 0; i < 3; ++i) {
                        auto* n = b.block<Masked::NumberNode>();
                        n->next = v->numbers;
                        v->numbers = n;
                        auto* m = b.block<Masked::NestedNode>();
                        if (i != 1) {
                            m->item.mask = 0x80;
                            m->item.s = b.octets("e");
                        } else {
                            m->item.s.value = reinterpret_cast<unsigned char*>(uintptr_t(0xDEADBEEF));
                        }
                        m->next = v->structures;
                        v->structures = m;
                        auto* c = b.block<Masked::ChoiceNode>();
                        c->item.selector = uint16_t(i == 1 ? 1 : 2);   // a number, or a string
                        if (i != 1)
                            c->item.alternative = b.octets("c");
                        else
                            c->item.alternative.value = reinterpret_cast<unsigned char*>(uintptr_t(0xDEADBEEF));
                        c->next = v->choices;
                        v->choices = c;
                    }
                    // The outer CHOICE's alternative: the inner CHOICE with its string (odd
                    // patterns), or a number.
                    if (present & 1) {
                        v->outer.selector = 1;
                        v->outer.inner.selector = 2;
                        v->outer.inner.alternative = b.octets("o");
                    } else {
                        v->outer.selector = 2;
                        v->outer.inner.alternative.value = reinterpret_cast<unsigned char*>(uintptr_t(0xDEADBEEF));
                    }
                    EXPECT_EQ(VyrFreePDU(world.get(), masked, v), 0);
                    EXPECT_EQ(live_blocks, baseline);
                }
            }
            if (records) {
                const type_facts& facts = world->inner->typeFacts[masked];
                EXPECT_TRUE(facts.known & TYF_FREE_PLAN);
                EXPECT_EQ(facts.freeSteps, uint32_t(count + 5));
                type_facts_release(world.get());
            }
        }
    }
}

// Structures held in place inside structures held in place, OPTIONAL or not, with components
// after them: Top holds an OPTIONAL Middle, an OPTIONAL string and a Middle that is always there
// (and numbers that hold no block); Middle an OPTIONAL Deep, an OPTIONAL string and numbers; Deep
// an OPTIONAL string and one that is always there. Every pattern of the five presence bits is
// freed, each component's blocks exactly when it and every structure around it are present
// (an absent one holds a pointer that must not be freed). Top comes with six numbers, with two
// and with none (the last type of its table, so that steps that outgrew its room would pass the
// end of the records).
struct Nesting {
    struct Deep {
        uint8_t mask;
        OctetString a;   // OPTIONAL, bit 0
        OctetString b;
    };
    struct Middle {
        uint8_t mask;
        Deep deep;       // OPTIONAL, bit 0
        OctetString c;   // OPTIONAL, bit 1
        int32_t n1, n2;
    };
    uint8_t mask;
    Middle middle;       // OPTIONAL, bit 0
    OctetString last;    // OPTIONAL, bit 1
    Middle other;
    int32_t numbers[6];
};

TEST(FreeValue, StructuresInPlaceInsideStructuresInPlace) {
    for (int padding : {6, 2, 0})
    for (bool records : {false, true}) {
        SCOPED_TRACE(testing::Message() << padding << " numbers, "
                                        << (records ? "with the per-type records" : "without them"));
        CountingAllocator counting;
        TableBuilder tb;
        uint16_t octets =
            tb.add_type(Fixture::with(TableBuilder::entry(K_OCTET_STRING_POINTER, 16, "OCTET STRING"), 4, 8));
        uint16_t integer = tb.add_type(Fixture::with(TableBuilder::entry(K_INTEGER, 4, "INTEGER"), 4, 0));
        uint16_t deep_fields = tb.add_fields({TableBuilder::field(offsetof(Nesting::Deep, a), octets, 0, FF_OPTIONAL),
                                              TableBuilder::field(offsetof(Nesting::Deep, b), octets)});
        uint16_t deep = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(Nesting::Deep), 1, 0, 2));
        tb.type(deep).first_index = deep_fields;
        uint16_t middle_fields =
            tb.add_fields({TableBuilder::field(offsetof(Nesting::Middle, deep), deep, 0, FF_OPTIONAL),
                           TableBuilder::field(offsetof(Nesting::Middle, c), octets, 1, FF_OPTIONAL),
                           TableBuilder::field(offsetof(Nesting::Middle, n1), integer),
                           TableBuilder::field(offsetof(Nesting::Middle, n2), integer)});
        uint16_t middle = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(Nesting::Middle), 1, 0, 4));
        tb.type(middle).first_index = middle_fields;
        std::vector<ct_field_entry> fields = {TableBuilder::field(offsetof(Nesting, middle), middle, 0, FF_OPTIONAL),
                                              TableBuilder::field(offsetof(Nesting, last), octets, 1, FF_OPTIONAL),
                                              TableBuilder::field(offsetof(Nesting, other), middle)};
        for (int i = 0; i < padding; ++i)
            fields.push_back(TableBuilder::field(uint32_t(offsetof(Nesting, numbers) + 4 * i), integer));
        uint16_t top_fields = tb.add_fields(fields);
        uint16_t top = tb.add_type(Fixture::list_like(K_SEQUENCE, sizeof(Nesting), 1, 0, uint32_t(fields.size())));
        tb.type(top).first_index = top_fields;
        const control_table* table = tb.build();
        TestWorld world(table);
        if (records) {
            type_facts_prepare(world.get());
            ASSERT_NE(world->inner->typeFacts, nullptr);
        }
        world->extendedFlags |= XF_TYPE_INDEX;
        const int baseline = live_blocks;
        ValueBuilder b{world.get()};
        auto* bad = reinterpret_cast<unsigned char*>(uintptr_t(0xDEADBEEF));
        // Bits of `present`: 0 Top.middle, 1 Top.last, 2 Middle.deep, 3 Middle.c, 4 Deep.a (the
        // last three for both Middles).
        auto fill_middle = [&](Nesting::Middle& m, bool there, uint32_t present) {
            bool deep_there = there && (present & 4);
            m.mask = uint8_t(((present & 4) ? 0x80 : 0) | ((present & 8) ? 0x40 : 0));
            m.deep.mask = (present & 16) ? 0x80 : 0;
            m.deep.a = deep_there && (present & 16) ? b.octets("a") : OctetString{1, bad};
            m.deep.b = deep_there ? b.octets("b") : OctetString{1, bad};
            m.c = there && (present & 8) ? b.octets("c") : OctetString{1, bad};
        };
        for (int round = 0; round < 2; ++round) {
            for (uint32_t present = 0; present < 32; ++present) {
                SCOPED_TRACE(testing::Message() << "round " << round << ", presence 0x" << std::hex << present);
                auto* v = b.block<Nesting>();
                v->mask = uint8_t(((present & 1) ? 0x80 : 0) | ((present & 2) ? 0x40 : 0));
                fill_middle(v->middle, present & 1, present);
                v->last = (present & 2) ? b.octets("l") : OctetString{1, bad};
                fill_middle(v->other, true, present);
                EXPECT_EQ(VyrFreePDU(world.get(), top, v), 0);
                EXPECT_EQ(live_blocks, baseline);
            }
        }
        if (records) {
            const type_facts* facts = world->inner->typeFacts;
            EXPECT_TRUE(facts[top].known & TYF_FREE_PLAN);
            EXPECT_TRUE(facts[middle].known & TYF_FREE_PLAN);
            // Middle's steps take in Deep's behind its presence (its guard, a, b), then c. Top's
            // take in both Middles' where the numbers leave room for them (the OPTIONAL one's
            // guard and four steps, last, the other's four steps: with two numbers these fill
            // the room); without numbers the OPTIONAL Middle is one step, since taking it in would
            // leave no room for the components after it, and the other Middle's steps fill the rest.
            EXPECT_EQ(facts[middle].freeSteps, 4u);
            EXPECT_EQ(facts[top].freeSteps, padding == 0 ? 6u : 10u);
            type_facts_release(world.get());
        }
    }
}

TEST(FreeValue, WithoutAWorld) {
    CountingAllocator counting;
    Fixture f;
    Everything* v = nullptr;
    {
        TestWorld world(f.table);
        v = make_everything(world.get());
    }
    int before = live_blocks;
    EXPECT_GT(before, 30);
    EXPECT_EQ(free_pdu(nullptr, 1, v, f.table, vyr_memory_manager.mm_free_pointer), 0);
    EXPECT_EQ(live_blocks, 0);
}

TEST(FreeValue, PduNumbersAndTypeIndexes) {
    CountingAllocator counting;
    Fixture f;
    TestWorld world(f.table);
    int baseline = live_blocks;
    Inner* v = ValueBuilder{world.get()}.inner("x");
    EXPECT_EQ(VyrFreePDU(world.get(), 0, v), 33);
    EXPECT_EQ(VyrFreePDU(world.get(), 3, v), 33);
    EXPECT_EQ(VyrFreePDU(world.get(), -1, v), 33);
    EXPECT_EQ(live_blocks, baseline + 2);
    EXPECT_EQ(VyrFreePDU(world.get(), 1, nullptr), 0);
    world->extendedFlags |= XF_TYPE_INDEX;
    EXPECT_EQ(VyrFreePDU(world.get(), f.table->type_count, v), 33);
    EXPECT_EQ(VyrFreePDU(world.get(), f.inner, v), 0);
    EXPECT_EQ(live_blocks, baseline);
}

TEST(FreeValue, NoTypeMarkerInThePduTable) {
    TableBuilder tb;
    tb.add_type(TableBuilder::entry(K_INTEGER, 4));
    int32_t pdu = tb.add_pdu_without_type();
    TestWorld world(tb.build());
    int32_t value = 0;
    EXPECT_EQ(VyrFreePDU(world.get(), pdu, &value), 33);
}

TEST(FreeValue, ChoiceWithSelectorZeroFreesOnlyTheTopBlock) {
    CountingAllocator counting;
    Fixture f;
    TestWorld world(f.table);
    int baseline = live_blocks;
    world->extendedFlags |= XF_TYPE_INDEX;
    ValueBuilder b{world.get()};
    auto* c = b.block<ChoiceValue>();
    c->alternative.value = reinterpret_cast<unsigned char*>(uintptr_t(0xDEADBEEF));   // not a value
    EXPECT_EQ(VyrFreePDU(world.get(), f.choice, c), 0);
    EXPECT_EQ(live_blocks, baseline);
    auto* d = b.block<ChoiceValue>();
    d->selector = 3;   // above the count: nothing inside
    d->alternative.value = reinterpret_cast<unsigned char*>(uintptr_t(0xDEADBEEF));
    EXPECT_EQ(VyrFreePDU(world.get(), f.choice, d), 0);
    EXPECT_EQ(live_blocks, baseline);
}

TEST(FreeValue, EmptyPointerArrayFreesArrayAndTop) {
    CountingAllocator counting;
    Fixture f;
    TestWorld world(f.table);
    int baseline = live_blocks;
    world->extendedFlags |= XF_TYPE_INDEX;
    ValueBuilder b{world.get()};
    auto* list = b.block<ArrayList>();
    list->items = b.block<OctetString>(1);
    EXPECT_EQ(VyrFreePDU(world.get(), f.array_list, list), 0);
    EXPECT_EQ(live_blocks, baseline);
}

TEST(FreeValue, SharedBlocksStayWithIgnorePduTag) {
    CountingAllocator counting;
    Fixture f;
    TestWorld world(f.table);
    int baseline = live_blocks;
    ValueBuilder b{world.get()};
    Inner* v = b.inner("shared");
    static void* shared = nullptr;
    shared = v->s.value;
    world->valueApi.isSharedBlock = [](VyrGlobal*, const void* block) { return block == shared; };
    world->decodingFlags |= IGNORE_PDU_TAG;
    EXPECT_EQ(VyrFreePDU(world.get(), 2, v), 0);
    EXPECT_EQ(live_blocks, baseline + 1);
    vyrFreeMemory(world.get(), shared);
    // Without IGNORE_PDU_TAG the check is off and the block is freed.
    world->decodingFlags &= ~IGNORE_PDU_TAG;
    Inner* w = b.inner("again");
    shared = w->s.value;
    EXPECT_EQ(VyrFreePDU(world.get(), 2, w), 0);
    EXPECT_EQ(live_blocks, baseline);
}

TEST(FreeValue, UnknownKindStopsTheWalk) {
    CountingAllocator counting;
    TableBuilder tb;
    uint16_t bad = tb.add_type(TableBuilder::entry(K_CHAR_STRING_ONECHAR, 4));
    uint16_t fields = tb.add_fields({TableBuilder::field(0, bad)});
    ct_type_entry seq = TableBuilder::entry(K_SEQUENCE, 8);
    seq.count = 1;
    seq.first_index = fields;
    tb.add_pdu(tb.add_type(seq));
    TestWorld world(tb.build());
    int baseline = live_blocks;
    void* v = vyrGetMemory(world.get(), 8);
    std::memset(v, 0, 8);
    EXPECT_EQ(VyrFreePDU(world.get(), 1, v), 18);
    EXPECT_EQ(live_blocks, baseline + 1);   // the top block is not freed
    vyrFreeMemory(world.get(), v);
}

// An inline ANY (kind 9) holds its length and octets in place: the walk passes it, and only
// the SEQUENCE's own block is freed.
TEST(FreeValue, InlineAnyHoldsNothingToFree) {
    CountingAllocator counting;
    TableBuilder tb;
    ct_type_entry any = TableBuilder::entry(K_ANY_INLINE, 12);
    any.aux_word = 4;
    any.optional_count = 4;   // the octets after the 4-octet length
    uint16_t any_index = tb.add_type(any);
    uint16_t fields = tb.add_fields({TableBuilder::field(0, any_index)});
    ct_type_entry seq = TableBuilder::entry(K_SEQUENCE, 12);
    seq.count = 1;
    seq.first_index = fields;
    tb.add_pdu(tb.add_type(seq));
    TestWorld world(tb.build());
    int baseline = live_blocks;
    auto* v = static_cast<unsigned char*>(vyrGetMemory(world.get(), 12));
    const unsigned char stored[12] = {3, 0, 0, 0, 0x02, 0x01, 0x05};   // length 3: 02 01 05
    std::memcpy(v, stored, sizeof stored);
    EXPECT_EQ(VyrFreePDU(world.get(), 1, v), 0);
    EXPECT_EQ(live_blocks, baseline);
}

TEST(FreeValue, MarkedFileInAValueIsUnmarkedNotDeleted) {
    Fixture f;
    TestWorld world(f.table);
    world->extendedFlags |= XF_TYPE_INDEX;
    char name[] = "/nonexistent/caller-file";
    VyrHandle h = vyrMarkObject(world.get(), MARK_FILE, name);
    auto* s = static_cast<OctetString*>(vyrGetMemory(world.get(), sizeof(OctetString)));
    s->length = 10;
    s->value = reinterpret_cast<unsigned char*>(h);
    EXPECT_EQ(VyrFreePDU(world.get(), f.octets, s), 0);
    EXPECT_EQ(vyrGetMarkedObjectKind(world.get(), h), 0);
}

} // namespace
