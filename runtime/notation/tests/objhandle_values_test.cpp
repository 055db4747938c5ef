// Values of OBJHANDLE types that stand for a file, as the value printer writes them
// ("name" -- OBJHANDLE-file: length = L, byteOffset = O --), and the loader's refusal of a
// marked object that is no file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/tests/api_world.h"
#include "runtime/values/value_representation.h"

namespace {

std::vector<int32_t> codes;
int32_t record_code(VyrGlobal*, int32_t code, const void*, const void*) {
    codes.push_back(code);
    return code;
}

// An OCTET STRING held as {u32 length; pointer}, the data a marked object.
ct_type_entry octets_by_handle(uint16_t flags) {
    ct_type_entry t{};
    t.kind = K_OCTET_STRING_POINTER;
    t.c_size = 16;
    t.aux_word = 4;
    t.optional_count = 8;
    t.type_flags = flags;
    t.upper_bound = 0xFFFFFFFFu;
    return t;
}

TEST(VnObjhandle, FileValuesBecomeMarkedFileObjects) {
    ApiWorld w;
    vyrIaSetErrorHook(w.get(), record_code);
    codes.clear();
    const ct_type_entry type = octets_by_handle(TF_MARKED_OBJECTS);
    const char* text = "\"data.bin\" -- OBJHANDLE-file: length = 12, byteOffset = 0 -- , next";
    const char* cursor = text;
    void* value = nullptr;
    ASSERT_EQ(vn_objhandle_file_value(w.get(), &type, &cursor, &value), 0);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(cursor, " , next");
    EXPECT_EQ(get_uint_sized(value, 4), 12u);
    auto handle = reinterpret_cast<VyrHandle>(load_pointer(static_cast<unsigned char*>(value) + 8));
    EXPECT_EQ(vyrGetMarkedObjectKind(w.get(), handle), 1);
    EXPECT_STREQ(static_cast<const char*>(vyrGetMarkedObject(w.get(), handle)), "data.bin");
    vyrFreeMemory(w.get(), vyrUnmarkObject(w.get(), handle));
    vyrFreeMemory(w.get(), value);

    // Other texts are not of this form: nothing is built and nothing is reported.
    for (const char* other : {"\"abc\"", "\"a\" -- comment --", "'0A'H", "\"a\" -- OBJHANDLE-file:"}) {
        cursor = other;
        EXPECT_EQ(vn_objhandle_file_value(w.get(), &type, &cursor, &value), 0) << other;
        EXPECT_EQ(value, nullptr);
        EXPECT_EQ(cursor, other);
    }
    EXPECT_TRUE(codes.empty());

    // A comment that is not closed is code 44.
    const char* open = "\"data.bin\" -- OBJHANDLE-file: length = 12, byteOffset = 0";
    cursor = open;
    EXPECT_EQ(vn_objhandle_file_value(w.get(), &type, &cursor, &value), 44);
    EXPECT_EQ(value, nullptr);
}

TEST(VnObjhandle, TypesWithoutTheDirectiveAndBadHandles) {
    ApiWorld w;
    vyrIaSetErrorHook(w.get(), record_code);
    codes.clear();
    const ct_type_entry plain = octets_by_handle(0);
    char name[] = "x.bin";
    vn_file_ref ref{3, reinterpret_cast<intptr_t>(name), 0};
    void* value = reinterpret_cast<void*>(1);
    EXPECT_EQ(vn_make_objhandle_value(w.get(), &plain, &ref, 1, &value), 20);
    EXPECT_EQ(value, nullptr);
    const ct_type_entry marked = octets_by_handle(TF_MARKED_OBJECTS);
    ref.file = 0;
    EXPECT_EQ(vn_make_objhandle_value(w.get(), &marked, &ref, 0, &value), 31);
    ref.file = reinterpret_cast<intptr_t>(name);
    EXPECT_EQ(vn_make_objhandle_value(w.get(), &marked, &ref, 2, &value), 31);
    EXPECT_EQ((std::vector<int32_t>{20, 31, 31}), codes);

    // A pointer-held type gets the value through a pointer cell.
    ct_type_entry by_pointer = octets_by_handle(TF_MARKED_OBJECTS | TF_POINTER);
    ASSERT_EQ(vn_make_objhandle_value(w.get(), &by_pointer, &ref, 1, &value), 0);
    void* form = load_pointer(value);
    EXPECT_EQ(get_uint_sized(form, 4), 3u);
    auto handle = reinterpret_cast<VyrHandle>(load_pointer(static_cast<unsigned char*>(form) + 8));
    EXPECT_STREQ(static_cast<const char*>(vyrGetMarkedObject(w.get(), handle)), "x.bin");
    vyrFreeMemory(w.get(), vyrUnmarkObject(w.get(), handle));
    vyrFreeMemory(w.get(), form);
    vyrFreeMemory(w.get(), value);
}

// A kind 65 value made from a file reference: the length in word 1, the file's handle in word
// 2 and the byte offset in word 4 of the object-handle record, where the printer reads it.
TEST(VnObjhandle, ObjectHandleOpenTypeKeepsTheByteOffsetInWordFour) {
    ApiWorld w;
    vyrIaSetErrorHook(w.get(), record_code);
    ct_type_entry type{};
    type.kind = K_OPEN_TYPE_HANDLE;
    type.c_size = uint32_t(offsetof(VyrObjectHandleOpenType, user));
    type.type_flags = TF_MARKED_OBJECTS;
    type.upper_bound = 0xFFFFFFFFu;
    char name[] = "calls.ber";
    vn_file_ref ref{12, reinterpret_cast<intptr_t>(name), 7};
    void* value = nullptr;
    ASSERT_EQ(vn_make_objhandle_value(w.get(), &type, &ref, 1, &value), 0);
    ASSERT_NE(value, nullptr);
    VyrObjectHandleOpenType record{};
    std::memcpy(&record, value, type.c_size);
    EXPECT_EQ(record.record.encoded.length, 12);
    EXPECT_EQ(record.byteOffset, 7);
    EXPECT_EQ(record.reserved, 0);
    EXPECT_EQ(open_type_layout_of(&type).byte_offset_at, offsetof(VyrObjectHandleOpenType, byteOffset));
    auto handle = reinterpret_cast<VyrHandle>(record.record.encoded.value);
    EXPECT_STREQ(static_cast<const char*>(vyrGetMarkedObject(w.get(), handle)), "calls.ber");
    vyrFreeMemory(w.get(), vyrUnmarkObject(w.get(), handle));
    vyrFreeMemory(w.get(), value);
}

// A memory manager whose marked objects are all sockets (kind 2), for the loader's refusal.
int32_t every_handle_a_socket(VyrGlobal*, VyrHandle handle) {
    return handle == 7 ? 2 : 0;
}

TEST(VnObjhandle, TheLoaderRefusesMarkedObjectsThatAreNoFile) {
    ApiWorld w;
    VyrMemoryManager sockets = *w->memoryManager;
    sockets.mm_marked_kind = every_handle_a_socket;
    const VyrMemoryManager* own = w->memoryManager;
    w->memoryManager = &sockets;
    // The loader takes only types of the world's table: a table whose one type is the string.
    ct_type_entry types[] = {octets_by_handle(0)};
    control_table table = *w->controlTable;
    table.type_table = types;
    table.type_count = 1;
    const control_table* own_table = w->controlTable;
    w->controlTable = &table;
    vn_source source{0, 7};
    void* value = nullptr;
    EXPECT_EQ(vyrIaLoadValueNotation(w.get(), &types[0], &source, &value), 32);
    EXPECT_EQ(value, nullptr);
    w->controlTable = own_table;
    w->memoryManager = own;
}

} // namespace

namespace {

// A kind-65 open type whose encoding is a marked file: the byte offset follows the decoded-value
// pointer, and the user field takes the world's open-type user word when the option is on.
TEST(VnObjhandle, OpenTypeFileValuesCarryOffsetAndUserWord) {
    ApiWorld w;
    ct_type_entry type{};
    type.kind = K_OPEN_TYPE_HANDLE;
    type.c_size = uint32_t(sizeof(VyrObjectHandleOpenType)); // with the user field
    type.type_flags = TF_MARKED_OBJECTS;
    type.upper_bound = 0xFFFFFFFFu;
    int user_word = 0;
    w.get()->inner->openTypeUserWord = &user_word;
    for (bool option : {false, true}) {
        w.get()->values.runtimeOptions = option ? VL_OPEN_TYPE_USER_WORD : 0;
        const char* cursor = "\"data.bin\" -- OBJHANDLE-file: length = 5, byteOffset = 9 --";
        void* value = nullptr;
        ASSERT_EQ(vn_objhandle_file_value(w.get(), &type, &cursor, &value), 0);
        auto* record = static_cast<unsigned char*>(value);
        VyrOpenType fields;
        std::memcpy(&fields, record, sizeof fields);
        EXPECT_EQ(fields.encoded.length, 5);
        EXPECT_EQ(fields.decoded, nullptr);
        EXPECT_EQ(get_uint_sized(record + offsetof(VyrObjectHandleOpenType, byteOffset), 4), 9u);
        EXPECT_EQ(load_pointer(record + offsetof(VyrObjectHandleOpenType, user)), option ? &user_word : nullptr)
            << option;
        auto handle = reinterpret_cast<VyrHandle>(fields.encoded.value);
        vyrFreeMemory(w.get(), vyrUnmarkObject(w.get(), handle));
        vyrFreeMemory(w.get(), value);
    }
}

} // namespace
