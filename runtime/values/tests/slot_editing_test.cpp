// The slot operations of the value editors over hand-written type entries: an OBJHANDLE slot
// whose data is a marked object is freed in place by unmarking it (deleting the file that a
// file object names, leaving a socket object's data alone), resets give the unset marker, and
// the octet forms built by vyrIaSetValueOctets hold copies of the octets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/tests/api_world.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_editing.h"

namespace {

// An OCTET STRING held as {u32 length; pointer} whose data may be a marked object.
ct_type_entry octets_by_handle() {
    ct_type_entry t{};
    t.kind = K_OCTET_STRING_POINTER;
    t.c_size = 16;
    t.aux_word = 4;
    t.optional_count = 8;
    t.type_flags = TF_MARKED_OBJECTS;
    t.upper_bound = 0xFFFFFFFFu;
    return t;
}

// A copy of `text` in a block of the world.
char* world_text(VyrGlobal* w, const std::string& text) {
    auto* copy = static_cast<char*>(vyrGetMemory(w, text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

TEST(SlotEditing, MarkedFilesAreDeletedAndSocketsLeftAlone) {
    ApiWorld w;
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/slot_editingXXXXXX";
    int fd = mkstemp(pattern.data());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "data", 4), 4);
    close(fd);
    const std::string name = pattern;
    const ct_type_entry type = octets_by_handle();

    unsigned char slot[16] = {};
    VyrHandle file = vyrMarkObject(w.get(), 1, world_text(w.get(), name));
    ASSERT_NE(file, VyrHandle(0));
    uint32_t length = 4;
    std::memcpy(slot, &length, 4);
    store_pointer(slot + 8, reinterpret_cast<void*>(file));
    free_slot_in_place(w.get(), &type, slot);
    EXPECT_NE(access(name.c_str(), F_OK), 0);
    std::remove(name.c_str());   // in case it was not deleted
    EXPECT_EQ(vyrGetMarkedObjectKind(w.get(), reinterpret_cast<intptr_t>(file)), 0);
    for (unsigned char octet : slot)
        EXPECT_EQ(octet, 0);

    char* socket_data = world_text(w.get(), "peer");
    VyrHandle socket = vyrMarkObject(w.get(), 2, socket_data);
    store_pointer(slot + 8, reinterpret_cast<void*>(socket));
    free_slot_in_place(w.get(), &type, slot);
    EXPECT_EQ(vyrGetMarkedObjectKind(w.get(), reinterpret_cast<intptr_t>(socket)), 0);
    EXPECT_STREQ(socket_data, "peer");   // still the caller's
    vyrFreeMemory(w.get(), socket_data);
    EXPECT_EQ(load_pointer(slot + 8), nullptr);
}

TEST(SlotEditing, ResetsGiveTheUnsetMarkerByKind) {
    ApiWorld w;
    ia_unset_marker marker{};
    marker.marker8 = 0xEE;
    marker.marker32 = 0xDEADBEEF;
    marker.real = -1.5;
    w->valueApi.unsetMarker = &marker;
    struct Case {
        uint32_t kind;
        uint32_t c_size;
        uint16_t flags;
        std::string expected;   // the reset bytes
    };
    const double real = -1.5;
    const Case cases[] = {
        {K_INTEGER, 4, 0, std::string("\xEF\xBE\xAD\xDE", 4)},
        {K_BOOLEAN, 1, 0, std::string("\xEE", 1)},
        {K_REAL, 8, 0, std::string(reinterpret_cast<const char*>(&real), 8)},
        {K_OCTET_STRING_POINTER, 16, 0, std::string(16, '\0')},
    };
    for (const Case& c : cases) {
        ct_type_entry t{};
        t.kind = c.kind;
        t.c_size = c.c_size;
        t.type_flags = c.flags;
        unsigned char slot[16];
        std::memset(slot, 0x55, sizeof slot);
        reset_slot(w.get(), &t, slot);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(slot), c.c_size), c.expected) << c.kind;
    }
    w->valueApi.unsetMarker = nullptr;
    ct_type_entry t{};
    t.kind = K_INTEGER;
    t.c_size = 4;
    unsigned char slot[4] = {1, 2, 3, 4};
    reset_slot(w.get(), &t, slot);
    EXPECT_EQ(get_uint_sized(slot, 4), 0u);
}

} // namespace

namespace {

// vyrIaSetValueOctets over hand-written entries of the octet forms: inline ANY (9), ANY and
// OBJECT IDENTIFIER contents behind a pointer (10, 63 unbounded), inline contents (63 with a
// bound) and a segment ANY (45) cut into pieces of the world's segment size.
TEST(SlotEditing, OctetFormsHoldACopyOfTheOctets) {
    ApiWorld w;
    const unsigned char octets[] = {0x06, 0x03, 0x2A, 0x03, 0x04};
    auto entry = [](uint32_t kind, uint32_t c_size, uint32_t bound) {
        ct_type_entry t{};
        t.kind = kind;
        t.c_size = c_size;
        t.aux_word = 4;
        t.optional_count = 8;
        t.upper_bound = bound;
        return t;
    };
    for (const ct_type_entry& t : {entry(K_ANY_INLINE, 16, 16), entry(K_OID_ENCODED, 24, 16)}) {
        void* value = nullptr;
        ASSERT_EQ(vyrIaSetValueOctets(w.get(), &t, sizeof octets, octets, &value), 0) << t.kind;
        EXPECT_EQ(get_uint_sized(value, 4), sizeof octets);
        EXPECT_EQ(std::memcmp(static_cast<unsigned char*>(value) + 8, octets, sizeof octets), 0) << t.kind;
        vyrFreeMemory(w.get(), value);
    }
    for (const ct_type_entry& t :
         {entry(K_ANY_POINTER, 16, 0xFFFFFFFFu), entry(K_OID_ENCODED, 16, 0xFFFFFFFFu)}) {
        void* value = nullptr;
        ASSERT_EQ(vyrIaSetValueOctets(w.get(), &t, sizeof octets, octets, &value), 0) << t.kind;
        EXPECT_EQ(get_uint_sized(value, 4), sizeof octets);
        auto* data = static_cast<unsigned char*>(load_pointer(static_cast<unsigned char*>(value) + 8));
        ASSERT_NE(data, nullptr);
        EXPECT_NE(data, octets);
        EXPECT_EQ(std::memcmp(data, octets, sizeof octets), 0) << t.kind;
        vyrFreeMemory(w.get(), data);
        vyrFreeMemory(w.get(), value);
    }
    // Segments of two octets: 2 + 2 + 1, each node {next, length, data pointer}.
    ct_type_entry segments = entry(K_ANY_LINKED, 8, 0xFFFFFFFFu);
    segments.c_size = 8;
    segments.optional_count = 16;
    w->values.segmentSize = 2;
    void* value = nullptr;
    ASSERT_EQ(vyrIaSetValueOctets(w.get(), &segments, sizeof octets, octets, &value), 0);
    std::vector<std::string> pieces;
    for (auto* node = static_cast<unsigned char*>(load_pointer(value)); node;) {
        uint32_t length = uint32_t(get_uint_sized(node + 8, 4));
        auto* data = static_cast<unsigned char*>(load_pointer(node + 16));
        pieces.emplace_back(reinterpret_cast<char*>(data), length);
        auto* next = static_cast<unsigned char*>(load_pointer(node));
        vyrFreeMemory(w.get(), data);
        vyrFreeMemory(w.get(), node);
        node = next;
    }
    vyrFreeMemory(w.get(), value);
    EXPECT_EQ(pieces, (std::vector<std::string>{"\x06\x03", "\x2A\x03", "\x04"}));
    // An inline form too small for the octets: code 5, nothing left behind.
    ct_type_entry small = entry(K_ANY_INLINE, 16, 16);
    small.aux_word = 2;
    value = nullptr;
    std::vector<unsigned char> many(70000, 0xAB);
    EXPECT_EQ(vyrIaSetValueOctets(w.get(), &small, uint32_t(many.size()), many.data(), &value), 5);
    EXPECT_EQ(value, nullptr);
}

} // namespace
