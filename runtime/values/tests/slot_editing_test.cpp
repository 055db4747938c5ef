// The slot operations of the value editors over hand-written type entries: an OBJHANDLE slot
// whose data is a marked object is freed in place by unmarking it (deleting the file that a
// file object names, leaving a socket object's data alone), and resets give the unset marker.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    t.kind = K_OCTET_STRING_20;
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
        {K_OCTET_STRING_20, 16, 0, std::string(16, '\0')},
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
