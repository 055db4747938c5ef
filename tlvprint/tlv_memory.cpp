// The slot table of the TLV print utility's memory manager: the run-time manager's in-memory
// operations, with fixed answers in the slots that would reach files or marked objects.
#include "tlvprint/tlv_memory.h"

#include <mutex>

VyrMemoryManager tlv_memory_manager;

namespace {

std::once_flag table_once;

// Slot 3: all input is in memory, so asking for the next input block is reading past its end.
unsigned char* next_input_block(VyrGlobal* w, void*, int32_t*) {
    mm_raise(w, MMK_END_OF_INPUT, 1);
}

// Slots 20 and 21: handles are addresses, so a mapping is the address itself.
void* map_value(VyrGlobal*, void* value, size_t) {
    return value;
}
void* map_address(VyrGlobal*, uintptr_t, void* address, size_t) {
    return address;
}

// Slots 35 to 39: no marked objects exist.
VyrHandle no_mark(VyrGlobal*, int32_t, void*) {
    return 0;
}
void* no_marked_data(VyrGlobal*, VyrHandle) {
    return nullptr;
}
int32_t no_marked_kind(VyrGlobal*, VyrHandle) {
    return 0;
}
void no_marks_to_release(VyrGlobal*) {}

// Slots 42 to 47: the run-time return codes of the buffers and files that this manager lacks.
int32_t no_trailing_buffer(VyrGlobal*, VyrTrailingBuffer*) {
    return 48;   // the trailing decoder buffer was never set
}
int32_t no_initial_buffer(VyrGlobal*, const VyrTrailingBuffer*) {
    return 47;   // the initial buffer cannot be set
}
int32_t no_input_file(VyrGlobal*, const char*) {
    return 57;   // unable to open the decoder input file
}
int32_t no_input_file_to_close(VyrGlobal*) {
    return 56;   // unable to close the decoder input file
}
int32_t no_output_file(VyrGlobal*, const char*) {
    return 60;   // unable to open the encoder output file
}
int32_t no_output_file_to_close(VyrGlobal*) {
    return 59;   // unable to close the encoder output file
}

// Slots 48 and 49: deferred values never spill to files, so they have no size limit.
uint32_t no_size_limit(VyrGlobal*, uint32_t) {
    return 0;
}
uint32_t no_size_limit_set(VyrGlobal*) {
    return 0;
}

void fill_table() {
    VyrMemoryManager& t = tlv_memory_manager;
    t = vyr_memory_manager;
    t.mm_install = tlv_install_memory_manager;
    t.mm_next_input_block = next_input_block;
    t.mm_map_value = map_value;
    t.mm_map_address = map_address;
    t.mm_mark = no_mark;
    t.mm_unmark = no_marked_data;
    t.mm_marked_data = no_marked_data;
    t.mm_marked_kind = no_marked_kind;
    t.mm_release_marks = no_marks_to_release;
    t.mm_take_trailing_buffer = no_trailing_buffer;
    t.mm_set_initial_buffer = no_initial_buffer;
    t.mm_open_input_file = no_input_file;
    t.mm_close_input_file = no_input_file_to_close;
    t.mm_open_output_file = no_output_file;
    t.mm_close_output_file = no_output_file_to_close;
    t.mm_set_size_limit = no_size_limit;
    t.mm_get_size_limit = no_size_limit_set;
    t.mm_install_52 = tlv_install_memory_manager;
    t.mm_install_53 = tlv_install_memory_manager;
    t.kind = 0;
}

} // namespace

int32_t tlv_install_memory_manager(VyrGlobal* world) {
    if (!world)
        return 6;
    // The run-time's installer sets the world's defaults and fills its own table first; this
    // table starts as a copy of it.
    int32_t code = install_memory_manager(world);
    if (code != 0)
        return code;
    std::call_once(table_once, fill_table);
    world->memoryManager = &tlv_memory_manager;
    return 0;
}
