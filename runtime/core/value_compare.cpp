// Value comparison by type kind, and VyrCmpValue, which runs it as one guarded call.
#include "runtime/core/value_compare.h"

#include <cstring>
#include <type_traits>

#include "runtime/core/diagnostics.h"
#include "runtime/core/fault_trap.h"
#include "runtime/core/iso_time.h"
#include "runtime/core/free_value.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/octet_text.h"
#include "runtime/core/real_decimal.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/core/typed_contents.h"
#include "runtime/core/value_layout.h"

bool bits_equal(const unsigned char* p, const unsigned char* q, uint64_t bits) {
    size_t whole = size_t(bits / 8);
    if (whole && std::memcmp(p, q, whole) != 0)
        return false;
    unsigned rest = unsigned(bits % 8);
    if (rest == 0)
        return true;
    unsigned mask = (0xFF00u >> rest) & 0xFF;
    return ((p[whole] ^ q[whole]) & mask) == 0;
}

namespace {

constexpr int32_t EQUAL = 0, DIFFERENT = 1;
constexpr int32_t ROW_OPEN_TYPE_COPY = 32;   // "0067S: Error in copying an open type"

unsigned char* value_of(const value_cursor& c) {
    return c.block ? c.block + c.offset : nullptr;
}

const ct_type_entry* type_at(const control_table* table, uint32_t index) {
    return &table->type_table[index];
}

[[noreturn]] void raise_row(VyrGlobal* world, int32_t row) {
    raise_through_and_leave(world, row, nullptr);
}

// The cursor of the part at `offset` from the cursor's value, `size` octets, followed by type.
value_cursor part(const ct_type_entry* type, const value_cursor& c, size_t offset, size_t size) {
    value_cursor p = c;
    p.offset = c.offset + offset;
    p.size = size;
    return cmp_child_cursor(type, p);
}

// The address a stored pointer designates, mapped as the cursor's values are.
unsigned char* follow(const value_cursor& c, const unsigned char* slot) {
    auto* address = static_cast<unsigned char*>(load_pointer(slot));
    if (!address || c.source == CURSOR_UNMAPPED)
        return address;
    return static_cast<unsigned char*>(c.world->memoryManager->mm_map_address(c.world, 0, address, c.size));
}


// Whether bits [from, to) of an octet string are all zero.
bool bits_zero(const unsigned char* p, uint64_t from, uint64_t to) {
    for (uint64_t i = from; i < to; ++i)
        if (p[i / 8] & (0x80u >> (i % 8)))
            return false;
    return true;
}

// Two bit strings of `na` and `nb` bits; with named bits trailing zero bits do not count.
int32_t compare_bits(const unsigned char* a, uint64_t na, const unsigned char* b, uint64_t nb, bool named_bits) {
    if (na == nb)
        return na == 0 || bits_equal(a, b, na) ? EQUAL : DIFFERENT;
    if (!named_bits)
        return DIFFERENT;
    const unsigned char* shorter = na < nb ? a : b;
    const unsigned char* longer = na < nb ? b : a;
    uint64_t n = na < nb ? na : nb, m = na < nb ? nb : na;
    if (n && !bits_equal(shorter, longer, n))
        return DIFFERENT;
    return bits_zero(longer, n, m) ? EQUAL : DIFFERENT;
}

// Drops the redundant leading octets of a huge INTEGER's contents.
void normalise_huge(const unsigned char** p, uint64_t* length, bool twos_complement) {
    while (*length > 1) {
        const unsigned char* q = *p;
        bool redundant = twos_complement ? ((q[0] == 0x00 && !(q[1] & 0x80)) || (q[0] == 0xFF && (q[1] & 0x80)))
                                         : q[0] == 0x00;
        if (!redundant)
            break;
        ++*p;
        --*length;
    }
}

bool kind_holds_data_pointer(uint32_t kind) {
    return kind == K_OCTET_STRING_LINKED_POINTER || kind == K_BIT_STRING_LINKED_POINTER ||
           kind == K_CHAR_STRING_LINKED_POINTER || kind == K_OCTET_STRING_DLINKED_POINTER ||
           kind == K_BIT_STRING_DLINKED_POINTER || kind == K_CHAR_STRING_DLINKED_POINTER ||
           kind == K_ANY_LINKED || kind == K_ANY_DLINKED;
}

// One side of a segment chain read as a stream of octets or bits.
struct SegmentStream {
    const ct_type_entry* type;
    value_cursor cursor;            // the cursor that maps the nodes
    uint32_t link;                  // node link size: the length field follows
    unsigned char* node;
    const unsigned char* data;
    uint64_t length;                // octets, or bits for the BIT STRING kinds
    uint64_t position;

    void load() {
        uint32_t kind = type->kind;
        const unsigned char* at = node + type->optional_count;
        if (kind == K_CHAR_STRING_LINKED_NULLTERM || kind == K_CHAR_STRING_DLINKED_NULLTERM) {
            data = at;
            length = std::strlen(reinterpret_cast<const char*>(at));
        } else {
            length = get_uint_sized(node + link, type->aux_word);
            data = kind_holds_data_pointer(kind) ? follow(cursor, at) : at;
            if (!data)
                length = 0;
        }
        position = 0;
    }
    // Moves to the next node with data left; false at the chain's end.
    bool advance() {
        while (node && position >= length) {
            node = follow(cursor, node);
            if (!node)
                return false;
            load();
        }
        return node != nullptr;
    }
};

SegmentStream open_stream(const ct_type_entry* type, const value_cursor& c) {
    SegmentStream s{type, c, list_link_size(c.world, type), value_of(c), nullptr, 0, 0};
    if (s.node)
        s.load();
    return s;
}

int32_t compare_segments(const ct_type_entry* type, const value_cursor& ca, const value_cursor& cb) {
    SegmentStream a = open_stream(type, ca), b = open_stream(type, cb);
    bool bits = type->kind == K_BIT_STRING_LINKED_POINTER || type->kind == K_BIT_STRING_LINKED_INLINE ||
                type->kind == K_BIT_STRING_DLINKED_POINTER || type->kind == K_BIT_STRING_DLINKED_INLINE;
    if (kind_holds_data_pointer(type->kind) && marked_object_mode(ca.world, type)) {
        // Segment against segment, each compared as marked objects.
        while (a.node && b.node) {
            if (a.length != b.length ||
                (a.length && !marked_compare(ca.world, load_pointer(a.node + type->optional_count),
                                             load_pointer(b.node + type->optional_count),
                                             size_t(bits ? (a.length + 7) / 8 : a.length))))
                return DIFFERENT;
            a.node = follow(ca, a.node);
            b.node = follow(cb, b.node);
            if (a.node)
                a.load();
            if (b.node)
                b.load();
        }
        return a.node == b.node ? EQUAL : DIFFERENT;
    }
    for (;;) {
        bool more_a = a.advance(), more_b = b.advance();
        if (!more_a || !more_b)
            return more_a == more_b ? EQUAL : DIFFERENT;
        if (bits) {
            unsigned bit_a = (a.data[a.position / 8] >> (7 - a.position % 8)) & 1;
            unsigned bit_b = (b.data[b.position / 8] >> (7 - b.position % 8)) & 1;
            if (bit_a != bit_b)
                return DIFFERENT;
            ++a.position;
            ++b.position;
            continue;
        }
        uint64_t n = a.length - a.position;
        if (b.length - b.position < n)
            n = b.length - b.position;
        if (std::memcmp(a.data + a.position, b.data + b.position, size_t(n)) != 0)
            return DIFFERENT;
        a.position += n;
        b.position += n;
    }
}

// The elements of a list value, by index.
struct Elements {
    const ct_type_entry* element = nullptr;
    value_cursor holder{};          // the block that holds the array (inline or pointed to)
    size_t first = 0;               // offset of element 0 in the holder
    size_t stride = 0;
    unsigned char** nodes = nullptr;    // linked forms: the node addresses
    uint64_t count = 0;

    value_cursor at(uint64_t i, size_t data_offset) const {
        if (nodes) {
            value_cursor c = holder;
            c.block = nodes[i];
            c.offset = data_offset;
            c.size = stride;
            return cmp_child_cursor(element, c);
        }
        return part(element, holder, first + size_t(i) * stride, stride);
    }
};

bool is_chain_list(uint32_t kind) {
    return kind == K_SET_OF_LINKED || kind == K_SEQUENCE_OF_LINKED || kind == K_SET_OF_DLINKED ||
           kind == K_SEQUENCE_OF_DLINKED || kind == K_SET_OF_DLINKED_HEAD ||
           kind == K_SEQUENCE_OF_DLINKED_HEAD;
}

// Scratch memory of the comparison from the temporary pool, released at once after use.
void* scratch(VyrGlobal* world, size_t bytes) {
    void* block = world->memoryManager->mm_alloc_tracked(world, bytes);
    block = world->memoryManager->mm_block_address(world, block);
    std::memset(block, 0, bytes);
    return block;
}
void release_scratch(VyrGlobal* world, void* block) {
    if (block)
        world->memoryManager->mm_free_tracked(world, block, 1);
}

// The elements of a list value; the node array of a linked form comes from `pool`'s scratch.
Elements elements_of(VyrGlobal* pool, const control_table* table, const ct_type_entry* type, const value_cursor& c) {
    Elements e{type_at(table, type->first_index), c, type->optional_count, type->count, nullptr, 0};
    unsigned char* value = value_of(c);
    if (!value)
        return e;
    if (is_chain_list(type->kind)) {
        for (unsigned char* node = value; node; node = follow(c, node))
            ++e.count;
        if (e.count) {
            e.nodes = static_cast<unsigned char**>(scratch(pool, size_t(e.count) * sizeof(unsigned char*)));
            uint64_t i = 0;
            for (unsigned char* node = value; node; node = follow(c, node))
                e.nodes[i++] = node;
        }
        return e;
    }
    e.count = get_uint_sized(value, type->aux_word);
    if (type->kind == K_SET_OF_POINTER || type->kind == K_SEQUENCE_OF_POINTER) {
        e.holder.block = follow(c, value + type->optional_count);
        e.holder.offset = 0;
        e.first = 0;
        if (!e.holder.block)
            e.count = 0;
    }
    return e;
}

int32_t compare_lists(const control_table* table, const ct_type_entry* type, const value_cursor& ca,
                      const value_cursor& cb) {
    // Scratch blocks left by a raise are released when the comparison ends its pool.
    VyrGlobal* world = ca.world;
    Elements a = elements_of(world, table, type, ca);
    Elements b = elements_of(world, table, type, cb);
    uint32_t* matches_a = nullptr;
    uint32_t* matches_b = nullptr;
    uint32_t* last_match = nullptr;
    int32_t result = EQUAL;
    try {
        bool set_of = type->kind == K_SET_OF_INLINE || type->kind == K_SET_OF_LINKED ||
                      type->kind == K_SET_OF_POINTER || type->kind == K_SET_OF_DLINKED ||
                      type->kind == K_SET_OF_DLINKED_HEAD;
        size_t data_offset = type->optional_count;
        if (a.count != b.count) {
            result = DIFFERENT;
        } else if (!set_of) {
            for (uint64_t i = 0; i < a.count && result == EQUAL; ++i) {
                value_cursor x = a.at(i, data_offset), y = b.at(i, data_offset);
                if (cmp_value_by_kind(table, a.element, &x, &y) != EQUAL)
                    result = DIFFERENT;
            }
        } else if (a.count) {
            // A multiset: every element must match, and as often on both sides.
            size_t n = size_t(a.count);
            matches_a = static_cast<uint32_t*>(scratch(world, n * sizeof(uint32_t)));
            matches_b = static_cast<uint32_t*>(scratch(world, n * sizeof(uint32_t)));
            last_match = static_cast<uint32_t*>(scratch(world, n * sizeof(uint32_t)));
            for (size_t i = 0; i < n && result == EQUAL; ++i) {
                value_cursor x = a.at(i, data_offset);
                for (size_t j = 0; j < n; ++j) {
                    value_cursor y = b.at(j, data_offset);
                    if (cmp_value_by_kind(table, a.element, &x, &y) == EQUAL) {
                        ++matches_a[i];
                        ++matches_b[j];
                        last_match[i] = uint32_t(j);
                    }
                }
                if (matches_a[i] == 0)
                    result = DIFFERENT;
            }
            for (size_t j = 0; j < n && result == EQUAL; ++j)
                if (matches_b[j] == 0)
                    result = DIFFERENT;
            for (size_t i = 0; i < n && result == EQUAL; ++i)
                if (matches_a[i] != matches_b[last_match[i]])
                    result = DIFFERENT;
        }
    } catch (...) {
        release_scratch(world, matches_a);
        release_scratch(world, matches_b);
        release_scratch(world, last_match);
        release_scratch(world, a.nodes);
        release_scratch(world, b.nodes);
        throw;
    }
    release_scratch(world, matches_a);
    release_scratch(world, matches_b);
    release_scratch(world, last_match);
    release_scratch(world, a.nodes);
    release_scratch(world, b.nodes);
    return result;
}

// Compares two values of `type` held as a decoded PDU would hold them: each pointer is the
// address of the value's slot.
int32_t compare_slots(const control_table* table, const ct_type_entry* type, const value_cursor& ca, void* a,
                      const value_cursor& cb, void* b) {
    size_t size = (type->type_flags & TF_POINTER) ? sizeof(void*) : type->c_size;
    value_cursor sa{ca.world, static_cast<unsigned char*>(a), ca.source, 0, size};
    value_cursor sb{cb.world, static_cast<unsigned char*>(b), cb.source, 0, size};
    value_cursor x = cmp_child_cursor(type, sa), y = cmp_child_cursor(type, sb);
    return cmp_value_by_kind(table, type, &x, &y);
}

int32_t compare_components(const control_table* table, const ct_type_entry* type, const value_cursor& ca,
                           const value_cursor& cb) {
    unsigned char* a = value_of(ca);
    unsigned char* b = value_of(cb);
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry& field = table->field_table[type->first_index + i];
        const ct_type_entry* component = type_at(table, field.type_index);
        uint16_t flags = field.field_flags;
        if ((flags & FF_DEFAULT) && !(flags & FF_OPTIONAL))
            continue;
        value_cursor x = part(component, ca, field.offset, component->c_size);
        value_cursor y = part(component, cb, field.offset, component->c_size);
        if (flags & (FF_OPTIONAL | FF_EXTENSION | FF_GROUP_MEMBER)) {
            bool present_a, present_b;
            if (field.presence_bit >= 0) {
                present_a = test_bit_sized(a, uint32_t(field.presence_bit), type->aux_word) != 0;
                present_b = test_bit_sized(b, uint32_t(field.presence_bit), type->aux_word) != 0;
            } else {
                void* pa = load_pointer(a + field.offset);
                void* pb = load_pointer(b + field.offset);
                // The same pointer is the same value; an in-line component (the relay-safe
                // container, whose first word is its bit count) is still compared.
                if (pa == pb && (pa == nullptr || (component->type_flags & TF_POINTER)))
                    continue;
                present_a = pa != nullptr;
                present_b = pb != nullptr;
            }
            if (!present_a && !present_b)
                continue;
            if (present_a != present_b) {
                if (!(flags & FF_DEFAULT))
                    return DIFFERENT;
                // The absent side holds the component's DEFAULT value from the control table.
                uint32_t at = field.aux_index + ((flags & FF_NAME_FIRST) ? 1 : 0);
                auto* def = reinterpret_cast<unsigned char*>(table->aux_table[at]);
                uint32_t kind = component->kind;
                if (def && !(component->type_flags & TF_POINTER) &&
                    ((kind >= K_OCTET_STRING_LINKED_POINTER && kind <= K_ANY_DLINKED) ||
                     kind == K_SET_OF_DLINKED_HEAD || kind == K_SEQUENCE_OF_DLINKED_HEAD))
                    def = static_cast<unsigned char*>(load_pointer(def));
                value_cursor d{ca.world, def, CURSOR_UNMAPPED, 0, component->c_size};
                (present_a ? y : x) = d;
            }
        }
        if (cmp_value_by_kind(table, component, &x, &y) != EQUAL)
            return DIFFERENT;
    }
    return EQUAL;
}

int32_t compare_choices(const control_table* table, const ct_type_entry* type, const value_cursor& ca,
                        const value_cursor& cb) {
    int64_t sa = get_int_sized(value_of(ca), type->aux_word);
    int64_t sb = get_int_sized(value_of(cb), type->aux_word);
    if (sa != sb)
        return DIFFERENT;
    if (sa <= 0 || uint64_t(sa) > type->count)
        return EQUAL;
    const ct_field_entry& field = table->field_table[type->first_index + uint32_t(sa) - 1];
    if ((field.field_flags & FF_DEFAULT) && !(field.field_flags & FF_OPTIONAL))
        return EQUAL;
    const ct_type_entry* alternative = type_at(table, field.type_index);
    size_t size = ca.size > type->optional_count ? ca.size - type->optional_count : 0;
    value_cursor x = part(alternative, ca, type->optional_count, size);
    value_cursor y = part(alternative, cb, type->optional_count, size);
    return cmp_value_by_kind(table, alternative, &x, &y);
}

// The parts of an open-type value in either layout.
struct OpenValue {
    int64_t pdu;
    uint32_t length;
    unsigned char* encoded;
    unsigned char* decoded;
};
OpenValue open_value(const ct_type_entry* type, const value_cursor& c) {
    const unsigned char* v = value_of(c);
    size_t pdu_width = 4, encoding_at = offsetof(VyrOpenType, encoded), decoded_at = offsetof(VyrOpenType, decoded);
    if (type->count != 0) {
        pdu_width = type->count & 0xFF;
        encoding_at = (type->count >> 8) & 0xFF;
        decoded_at = (type->count >> 16) & 0xFF;
    }
    OpenValue o{};
    o.pdu = get_int_sized(v, uint32_t(pdu_width));
    std::memcpy(&o.length, v + encoding_at, sizeof o.length);
    o.encoded = follow(c, v + encoding_at + offsetof(VyrBuf, value));
    o.decoded = static_cast<unsigned char*>(load_pointer(v + decoded_at));
    return o;
}

bool skip_decoded(const VyrGlobal* world) {
    return world->operation == OP_COMPARE && ((world->encodingFlags | world->decodingFlags) & DONT_DO_DECODED);
}
bool skip_encoded(const VyrGlobal* world) {
    return world->operation == OP_COMPARE && ((world->encodingFlags | world->decodingFlags) & DONT_DO_ENCODED);
}

int32_t compare_octets(VyrGlobal* world, const ct_type_entry* type, const void* x, const void* y, size_t length) {
    if (marked_object_mode(world, type))
        return marked_compare(world, x, y, length) ? EQUAL : DIFFERENT;
    return std::memcmp(x, y, length) == 0 ? EQUAL : DIFFERENT;
}

int32_t compare_open_types(const control_table* table, const ct_type_entry* type, const value_cursor& ca,
                           const value_cursor& cb) {
    VyrGlobal* world = ca.world;
    OpenValue a = open_value(type, ca), b = open_value(type, cb);
    if (!skip_decoded(world)) {
        if (a.decoded) {
            if (!b.decoded || a.pdu != b.pdu || a.pdu == 0)
                return DIFFERENT;
            const ct_type_entry* decoded_type = nullptr;
            if (a.pdu >= 1 && a.pdu <= table->pdu_count && table->pdu_table[a.pdu - 1] != CT_NO_TYPE &&
                table->pdu_table[a.pdu - 1] < table->type_count)
                decoded_type = type_at(table, table->pdu_table[a.pdu - 1]);
            if (!decoded_type)
                raise_row(world, ROW_OPEN_TYPE_COPY);
            return compare_slots(table, decoded_type, ca, a.decoded, cb, b.decoded);
        }
        if (b.decoded)
            return DIFFERENT;
    }
    if (skip_encoded(world))
        return EQUAL;
    if ((!a.encoded && !b.encoded) || (a.length == 0 && b.length == 0))
        return EQUAL;
    if (!a.encoded || !b.encoded || a.length != b.length)
        return DIFFERENT;
    return compare_octets(world, type, a.encoded, b.encoded, a.length);
}

int32_t compare_contained(const control_table* table, const ct_type_entry* type, const value_cursor& ca,
                          const value_cursor& cb) {
    VyrGlobal* world = ca.world;
    const ct_field_entry& encoded_field = table->field_table[type->first_index];
    const ct_type_entry* encoded_type = type_at(table, encoded_field.type_index);
    if (type->count > 1 && !skip_decoded(world)) {
        const ct_field_entry& decoded_field = table->field_table[type->first_index + 1];
        void* a = load_pointer(value_of(ca) + decoded_field.offset);
        void* b = load_pointer(value_of(cb) + decoded_field.offset);
        if (a && b) {
            uint32_t bits = world->inner ? world->inner->containedValueBits : 0;
            if (world->inner)
                world->inner->containedValueBits |= CV_CONTAINED;
            int32_t result = compare_slots(table, type_at(table, decoded_field.type_index), ca, a, cb, b);
            if (world->inner)
                world->inner->containedValueBits = bits;
            return result;
        }
        if (a || b) {
            if (world->operation != OP_COMPARE || skip_encoded(world))
                return DIFFERENT;
            uint64_t la = get_uint_sized(value_of(ca) + encoded_field.offset, encoded_type->aux_word);
            uint64_t lb = get_uint_sized(value_of(cb) + encoded_field.offset, encoded_type->aux_word);
            if (la == 0 || lb == 0)
                return DIFFERENT;
        }
    }
    if (skip_encoded(world))
        return EQUAL;
    value_cursor x = part(encoded_type, ca, encoded_field.offset, encoded_type->c_size);
    value_cursor y = part(encoded_type, cb, encoded_field.offset, encoded_type->c_size);
    return cmp_value_by_kind(table, encoded_type, &x, &y);
}

// UTCTime and GeneralizedTime texts: equal when they read as the same time record.
int32_t compare_time_texts(const ct_type_entry* type, const char* a, const char* b) {
    if (std::strcmp(a, b) == 0)
        return EQUAL;
    bool utc = type->kind_datum == 23;
    VyrTimeRecord ra{}, rb{};
    // Texts that differ and cannot be read are different values.
    if (useful_time_parse(a, utc, &ra) != 0 || useful_time_parse(b, utc, &rb) != 0)
        return DIFFERENT;
    return std::memcmp(&ra, &rb, offsetof(VyrTimeRecord, utc) + 1) == 0 ? EQUAL : DIFFERENT;
}

} // namespace

bool cmp_kind_is_linked(uint32_t kind) {
    return kind == K_SET_OF_LINKED || kind == K_SEQUENCE_OF_LINKED || kind == K_OID_LINKED ||
           (kind >= K_OCTET_STRING_LINKED_POINTER && kind <= K_SEQUENCE_OF_DLINKED) ||
           kind == K_SET_OF_DLINKED_HEAD || kind == K_SEQUENCE_OF_DLINKED_HEAD;
}

value_cursor cmp_child_cursor(const ct_type_entry* type, const value_cursor& parent) {
    value_cursor child{parent.world, nullptr, CURSOR_UNMAPPED, 0, parent.size};
    unsigned char* address = value_of(parent);
    if (address && ((type->type_flags & TF_POINTER) || cmp_kind_is_linked(type->kind)))
        address = static_cast<unsigned char*>(load_pointer(address));
    // A linked SET OF or SEQUENCE OF held through a pointer: the slot points at a block that
    // holds the list's head, as the decoders and the value reader build it.
    bool list = type->kind == K_SET_OF_LINKED || type->kind == K_SEQUENCE_OF_LINKED;
    if (address && list && (type->type_flags & TF_POINTER)) {
        const unsigned char* head = address;
        if (parent.source != CURSOR_UNMAPPED)
            head = static_cast<const unsigned char*>(
                parent.world->memoryManager->mm_map_address(parent.world, 0, address, sizeof(void*)));
        address = head ? static_cast<unsigned char*>(load_pointer(head)) : nullptr;
    }
    if (!address)
        return child;
    if (parent.source == CURSOR_UNMAPPED) {
        child.block = address;
    } else {
        child.block = static_cast<unsigned char*>(
            parent.world->memoryManager->mm_map_address(parent.world, 0, address, parent.size));
        child.source = reinterpret_cast<uintptr_t>(address);
    }
    return child;
}

bool marked_compare(VyrGlobal* world, const void* x, const void* y, size_t length) {
    const VyrMemoryManager* mm = world->memoryManager;
    uint32_t saved = world->decodingFlags;
    world->decodingFlags = (saved | SMART_POINTER) & ~OBJECT_HANDLE;
    int32_t kind_x = mm->mm_marked_kind(world, reinterpret_cast<VyrHandle>(x));
    if (kind_x == 0)
        kind_x = MARK_MEMORY_BLOCK;
    else
        x = mm->mm_marked_data(world, reinterpret_cast<VyrHandle>(x));
    int32_t kind_y = mm->mm_marked_kind(world, reinterpret_cast<VyrHandle>(y));
    if (kind_y == 0)
        kind_y = MARK_MEMORY_BLOCK;
    else
        y = mm->mm_marked_data(world, reinterpret_cast<VyrHandle>(y));
    world->decodingFlags = saved;
    if (kind_x != kind_y || !x || !y)
        return false;
    switch (kind_x) {
    case MARK_MEMORY_BLOCK:
        return x == y || std::memcmp(x, y, length) == 0;
    case MARK_FILE:
        return std::strcmp(static_cast<const char*>(x), static_cast<const char*>(y)) == 0;
    default:
        return x == y;
    }
}

int32_t cmp_value_of_type(const control_table* table, const ct_type_entry* type, const value_cursor* a,
                          const value_cursor* b) {
    value_cursor x = *a, y = *b;
    if (!(type->type_flags & TF_POINTER) && cmp_kind_is_linked(type->kind)) {
        if (x.block)
            x.block = static_cast<unsigned char*>(load_pointer(value_of(x)));
        if (y.block)
            y.block = static_cast<unsigned char*>(load_pointer(value_of(y)));
        x.offset = y.offset = 0;
    }
    return cmp_value_by_kind(table, type, &x, &y);
}

int32_t cmp_value_by_kind(const control_table* table, const ct_type_entry* type, const value_cursor* ca,
                          const value_cursor* cb) {
    unsigned char* a = value_of(*ca);
    unsigned char* b = value_of(*cb);
    if (!a || !b)
        return a == b ? EQUAL : DIFFERENT;
    VyrGlobal* world = ca->world;
    uint32_t kind = type->kind;
    uint16_t width = type->aux_word;
    uint16_t data = type->optional_count;
    switch (kind) {
    case K_INTEGER: case K_ENUMERATED: case K_INTEGER_UNSIGNED: case K_ENUMERATED_UNSIGNED:
        return std::memcmp(a, b, type->c_size) == 0 ? EQUAL : DIFFERENT;
    case K_BOOLEAN:
        return ((a[0] ^ b[0]) & 1) == 0 ? EQUAL : DIFFERENT;
    case K_REAL: {
        auto check = world->inner ? reinterpret_cast<decltype(&real_bound_check)>(world->inner->realBoundCheck)
                                  : nullptr;
        if (!check)
            return std::memcmp(a, b, type->c_size) == 0 ? EQUAL : DIFFERENT;
        return check(world, a, b, type, type, 0);
    }
    case K_REAL_DECIMAL:
        return real_text_compare(world, reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
    case K_REAL_MIXED: {
        if (std::memcmp(a, b, type->c_size) == 0)
            return EQUAL;
        uint64_t sa = get_uint_sized(a, width), sb = get_uint_sized(b, width);
        if (sa != sb && (sa > 1 || sb > 1))
            return DIFFERENT;
        if (sa != sb) {
            // A special value held as the IEEE pattern on one side and as its word on the other
            // is the same value.
            auto special = [&](const unsigned char* v, uint64_t selector) {
                if (selector == 0)
                    return type->c_size >= data + 8u ? real_special_kind(v + data, 8) : REAL_ORDINARY;
                return real_word_code(static_cast<const char*>(load_pointer(v + data)));
            };
            int32_t ka = special(a, sa), kb = special(b, sb);
            return ka >= REAL_PLUS_INFINITY && ka == kb ? EQUAL : DIFFERENT;
        }
        if (sa == 1)
            return real_text_compare(world, static_cast<const char*>(load_pointer(a + data)),
                                     static_cast<const char*>(load_pointer(b + data)));
        return type->c_size > data && std::memcmp(a + data, b + data, type->c_size - data) != 0 ? DIFFERENT : EQUAL;
    }
    case K_BIT_STRING_WORD: {
        // The integer's octets from the most significant, compared as bits.
        unsigned char xa[8], xb[8];
        uint32_t n = type->c_size > 8 ? 8 : type->c_size;
        uint64_t va = get_uint_sized(a, n), vb = get_uint_sized(b, n);
        for (uint32_t i = 0; i < n; ++i) {
            xa[i] = static_cast<unsigned char>(va >> (8 * (n - 1 - i)));
            xb[i] = static_cast<unsigned char>(vb >> (8 * (n - 1 - i)));
        }
        uint64_t bits = type->upper_bound < 8ull * n ? type->upper_bound : 8ull * n;
        return bits_equal(xa, xb, bits) ? EQUAL : DIFFERENT;
    }
    case K_BIT_STRING_ARRAY: {
        uint64_t bits = type->upper_bound < 8ull * type->c_size ? type->upper_bound : 8ull * type->c_size;
        return bits_equal(a, b, bits) ? EQUAL : DIFFERENT;
    }
    case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE: {
        uint64_t na = get_uint_sized(a, width), nb = get_uint_sized(b, width);
        const unsigned char* pa = kind == K_BIT_STRING_POINTER ? follow(*ca, a + data) : a + data;
        const unsigned char* pb = kind == K_BIT_STRING_POINTER ? follow(*cb, b + data) : b + data;
        if (kind == K_BIT_STRING_POINTER && na == nb && na && marked_object_mode(world, type))
            return marked_compare(world, pa, pb, size_t((na + 7) / 8)) ? EQUAL : DIFFERENT;
        if ((na && !pa) || (nb && !pb))
            return pa == pb && na == nb ? EQUAL : DIFFERENT;
        return compare_bits(pa, na, pb, nb, type->first_index != 0);
    }
    case K_CHAR_STRING_PADDED: case K_OCTET_STRING_ARRAY: {
        size_t n = type->upper_bound < type->c_size ? type->upper_bound : type->c_size;
        return std::memcmp(a, b, n) == 0 ? EQUAL : DIFFERENT;
    }
    case K_CHAR_STRING_NULLTERM: case K_TIME: {
        auto* ta = reinterpret_cast<const char*>(a);
        auto* tb = reinterpret_cast<const char*>(b);
        if (kind == K_TIME)
            return time_values_differ(world, ta, tb);
        if (type->kind_datum == 23 || type->kind_datum == 24)
            return compare_time_texts(type, ta, tb);
        return std::strcmp(ta, tb) == 0 ? EQUAL : DIFFERENT;
    }
    case K_ANY_INLINE: case K_OCTET_STRING_INLINE: case K_CHAR_STRING_INLINE: {
        uint64_t na = get_uint_sized(a, width), nb = get_uint_sized(b, width);
        if (na != nb)
            return DIFFERENT;
        return na == 0 || std::memcmp(a + data, b + data, size_t(na)) == 0 ? EQUAL : DIFFERENT;
    }
    case K_ANY_POINTER:
        // An ANY read as `Type : value` under other rules is the same value as its encoding
        // under these.
        if (typed_contents_present(world)) {
            const unsigned char* pa = follow(*ca, a + data);
            const unsigned char* pb = follow(*cb, b + data);
            uint64_t na = get_uint_sized(a, width), nb = get_uint_sized(b, width);
            bool same = na == nb && (na == 0 || (pa && pb && std::memcmp(pa, pb, size_t(na)) == 0));
            if (!same && pa && pb)
                return typed_contents_compare(world, pa, na, pb, nb) == 0 ? EQUAL : DIFFERENT;
        }
        [[fallthrough]];
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING: {
        uint64_t na = get_uint_sized(a, width), nb = get_uint_sized(b, width);
        if (na != nb)
            return DIFFERENT;
        if (na == 0)
            return EQUAL;
        size_t unit = kind == K_BMP_STRING ? 2 : (kind == K_UNIVERSAL_STRING ? 4 : 1);
        const unsigned char* pa = follow(*ca, a + data);
        const unsigned char* pb = follow(*cb, b + data);
        if (!pa || !pb)
            return pa == pb ? EQUAL : DIFFERENT;
        return compare_octets(world, type, pa, pb, size_t(na) * unit);
    }
    case K_HUGE_INTEGER: {
        uint64_t na = get_uint_sized(a, width), nb = get_uint_sized(b, width);
        const unsigned char* pa = na ? follow(*ca, a + data) : nullptr;
        const unsigned char* pb = nb ? follow(*cb, b + data) : nullptr;
        if (!pa)
            na = 0;
        if (!pb)
            nb = 0;
        bool signed_contents = type->upper_bound != 0;
        if (na)
            normalise_huge(&pa, &na, signed_contents);
        if (nb)
            normalise_huge(&pb, &nb, signed_contents);
        if (na != nb)
            return DIFFERENT;
        return na == 0 || std::memcmp(pa, pb, size_t(na)) == 0 ? EQUAL : DIFFERENT;
    }
    case K_OID_ARCS: case K_OID_ARCS_POINTER: {
        uint16_t na, nb;
        std::memcpy(&na, a, 2);
        std::memcpy(&nb, b, 2);
        if (na != nb)
            return DIFFERENT;
        if (na == 0)
            return EQUAL;
        const unsigned char* pa = kind == K_OID_ARCS_POINTER ? follow(*ca, a + data) : a + data;
        const unsigned char* pb = kind == K_OID_ARCS_POINTER ? follow(*cb, b + data) : b + data;
        if (!pa || !pb)
            return pa == pb ? EQUAL : DIFFERENT;
        size_t arc = kind == K_OID_ARCS ? width : type->count;
        size_t stride = type->count ? type->count : arc;
        for (size_t i = 0; i < na; ++i)
            if (std::memcmp(pa + i * stride, pb + i * stride, arc) != 0)
                return DIFFERENT;
        return EQUAL;
    }
    case K_OID_LINKED: {
        const unsigned char* na = a;
        const unsigned char* nb = b;
        while (na && nb) {
            if (std::memcmp(na + data, nb + data, width) != 0)
                return DIFFERENT;
            na = follow(*ca, na);
            nb = follow(*cb, nb);
        }
        return na == nb ? EQUAL : DIFFERENT;
    }
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED: {
        uint64_t na = get_uint_sized(a, width), nb = get_uint_sized(b, width);
        if (na != nb)
            return DIFFERENT;
        if (na == 0)
            return EQUAL;
        bool pointed = type->upper_bound == 0xFFFFFFFFu;
        const unsigned char* pa = pointed ? follow(*ca, a + data) : a + data;
        const unsigned char* pb = pointed ? follow(*cb, b + data) : b + data;
        if (!pa || !pb)
            return pa == pb ? EQUAL : DIFFERENT;
        return std::memcmp(pa, pb, size_t(na)) == 0 ? EQUAL : DIFFERENT;
    }
    case K_UTC_TIME: case K_GENERALIZED_TIME:
        return std::memcmp(a, b, offsetof(VyrTimeRecord, utc) + 1) == 0 ? EQUAL : DIFFERENT;
    case K_SET: case K_SEQUENCE: case K_EMBEDDED_PDV: case K_CHARACTER_STRING:
        return compare_components(table, type, *ca, *cb);
    case K_CHOICE:
        return compare_choices(table, type, *ca, *cb);
    case K_SET_OF_INLINE:
    case K_SET_OF_LINKED:
    case K_SET_OF_POINTER:
    case K_SEQUENCE_OF_INLINE:
    case K_SEQUENCE_OF_LINKED:
    case K_SEQUENCE_OF_POINTER:
    case K_SET_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD:
    case K_SEQUENCE_OF_DLINKED_HEAD:
        return compare_lists(table, type, *ca, *cb);
    case K_OCTET_STRING_LINKED_POINTER:
    case K_OCTET_STRING_LINKED_INLINE:
    case K_BIT_STRING_LINKED_POINTER:
    case K_BIT_STRING_LINKED_INLINE:
    case K_CHAR_STRING_LINKED_INLINE:
    case K_CHAR_STRING_LINKED_NULLTERM:
    case K_CHAR_STRING_LINKED_POINTER:
    case K_OCTET_STRING_DLINKED_POINTER:
    case K_OCTET_STRING_DLINKED_INLINE:
    case K_BIT_STRING_DLINKED_POINTER:
    case K_BIT_STRING_DLINKED_INLINE:
    case K_CHAR_STRING_DLINKED_INLINE:
    case K_CHAR_STRING_DLINKED_NULLTERM:
    case K_CHAR_STRING_DLINKED_POINTER:
    case K_ANY_LINKED:
    case K_ANY_DLINKED:
        return compare_segments(type, *ca, *cb);
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE:
        return compare_open_types(table, type, *ca, *cb);
    case K_CONTENTS_CONSTRAINED:
        return compare_contained(table, type, *ca, *cb);
    default:
        return EQUAL;
    }
}

namespace {

// The state of one guarded comparison that its clean-up needs, also after a raise.
struct GuardedCompare {
    VyrGlobal* world;
    const ct_type_entry* type;
    const void* value1;
    const void* value2;
    VyrGlobal copy;                 // the second value is reached through a copy of the world
    void* mapped1;
    void* mapped2;
    bool pools;
    bool done;
};
static_assert(std::is_trivially_copyable<VyrGlobal>::value, "the comparison copies the world record");

// Ends the pools and the mappings that the comparison began.
void end_compare(GuardedCompare* g) {
    VyrGlobal* world = g->world;
    if (world->inner)
        world->inner->containedValueBits &= ~CV_CONTAINED;
    if (g->pools) {
        g->pools = false;
        world->memoryManager->mm_free_all_blocks(world);
        g->copy.memoryManager->mm_free_all_blocks(&g->copy);
        mm_drop_kept_blocks(&g->copy);
    }
    if (g->mapped1) {
        world->memoryManager->mm_release_mapping(world, g->mapped1);
        g->mapped1 = nullptr;
    }
    if (g->mapped2) {
        g->copy.memoryManager->mm_release_mapping(&g->copy, g->mapped2);
        g->mapped2 = nullptr;
    }
}

int32_t compare_body(VyrGlobal* world, void* argument) {
    auto* g = static_cast<GuardedCompare*>(argument);
    const ct_type_entry* type = g->type;
    size_t size = (type->type_flags & TF_POINTER) ? sizeof(void*) : type->c_size;
    const VyrMemoryManager* mm = world->memoryManager;
    g->mapped1 = mm->mm_map_value(world, const_cast<void*>(g->value1), size);
    value_cursor slot1{world, static_cast<unsigned char*>(g->mapped1), reinterpret_cast<uintptr_t>(g->value1), 0,
                       size};
    g->mapped2 = g->copy.memoryManager->mm_map_value(&g->copy, const_cast<void*>(g->value2), size);
    value_cursor slot2{&g->copy, static_cast<unsigned char*>(g->mapped2), reinterpret_cast<uintptr_t>(g->value2),
                       0, size};
    mm->mm_init_blocks(world);
    g->copy.memoryManager->mm_init_blocks(&g->copy);
    g->pools = true;
    value_cursor a = cmp_child_cursor(type, slot1);
    value_cursor b = cmp_child_cursor(type, slot2);
    int32_t result = cmp_value_by_kind(world->controlTable, type, &a, &b);
    end_compare(g);
    g->done = true;
    return result;
}

int32_t cmp_guarded(VyrGlobal* world, const ct_type_entry* type, const void* value1, const void* value2) {
    void* saved_jump = world->errorJump;
    VyrErrorHandler saved_handler = world->errorHandler;
    int32_t saved_operation = world->operation;
    world->operation = OP_COMPARE;
    GuardedCompare g{world, type, value1, value2, *world, nullptr, nullptr, false, false};
    // The copy keeps its own temporary pool, and takes none of the blocks that the world keeps
    // between calls.
    g.copy.mm.trackedBlocks = nullptr;
    g.copy.mm.trackedCount = g.copy.mm.trackedCapacity = 0;
    g.copy.mm.spareTracked = nullptr;
    g.copy.mm.spareTrackedSize = 0;
    g.copy.mm.spareBlock = nullptr;
    g.copy.mm.spareSize = 0;
    bool arm = !((world->encodingFlags | world->decodingFlags) & TRAPPING);
    int32_t result = run_trapped(world, arm ? uint32_t(ARM_TRAP) : 0u, compare_body, &g);
    if (!g.done) {
        try {
            end_compare(&g);
        } catch (...) {
            result = 18;
        }
    }
    world->errorJump = saved_jump;
    world->errorHandler = saved_handler;
    world->operation = saved_operation;
    return result;
}

} // namespace

int32_t VyrCmpValue(VyrGlobal* world, int32_t pdu, const void* value1, const void* value2) {
    if (!world)
        return 6;
    if (!world->controlTable)
        return 20;
    if (!value1 || !value2)
        return 6;
    const ct_type_entry* type = pdu_type_entry(world, world->controlTable, pdu);
    if (!type)
        return 3;
    return cmp_guarded(world, type, value1, value2);
}
