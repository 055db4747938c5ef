// The fix mode of the TLV print utility: load, repair walks, end-of-contents completion,
// writing the mended octets, and the outcome sentence.
#include "tlvprint/tlv_fix.h"

#include <cstdio>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"
#include "runtime/tlv/tlv_listing.h"
#include "runtime/tlv/tlv_reader.h"
#include "tlvprint/tlv_trap.h"

namespace {

// Result codes of the repair.
enum : int32_t {
    FIX_NO_NAME = 17,
    FIX_CANNOT_OPEN = 45,
    FIX_CANNOT_LOAD = 46,
    FIX_CANNOT_WRITE = 72,
};

// What one repair works with.
struct FixState {
    const char* inputName;
    const char* outputName;
    VyrBuf encoding;            // the loaded octets (a block of the world's memory)
    int32_t loadedLength;       // the length after loading, spare room included when kept
    uint32_t total;             // repairs so far
    bool loaded;
    bool outputOpened;
    std::FILE* input;
    int32_t status;             // a failure before the walks (17, 45, 46), else 0
};

void close_input(FixState& st) {
    if (st.input)
        std::fclose(st.input);
    st.input = nullptr;
}

// Loads the input with 16 zeroed octets after it and decides whether they stay: they do when
// the first TLV is empty or of indefinite length (they may be its missing end-of-contents
// octets), and then the listing's record loop is told to stop before them.
int32_t load_input(VyrGlobal* world, FixState& st) {
    if (!st.inputName || !st.outputName)
        return st.status = FIX_NO_NAME;
    st.input = std::fopen(st.inputName, "rb");
    if (!st.input)
        return st.status = FIX_CANNOT_OPEN;
    st.encoding = VyrBuf{TLV_FIX_SPARE_ROOM, nullptr};
    int32_t code = tlv_load_input(world, st.input, 0, 0, &st.encoding);
    if (code != 0) {
        close_input(st);
        if (st.encoding.value)
            vyrFreeMemory(world, st.encoding.value);
        st.encoding = VyrBuf{0, nullptr};
        return st.status = FIX_CANNOT_LOAD;
    }
    st.loaded = true;
    int32_t contents;
    {
        // A probe: a length that runs past the data is not reported here.
        uint32_t saved = world->valueApi.optionBits;
        world->valueApi.optionBits |= API_QUIET;
        contents = ber_contents_length(world, st.encoding.value, uint32_t(st.encoding.length));
        world->valueApi.optionBits = saved;
    }
    if (contents > 0 || contents == BER_INCOMPLETE)
        st.encoding.length -= TLV_FIX_SPARE_ROOM;
    else
        world->inner->tlvFixTail = TLV_FIX_SPARE_ROOM;
    close_input(st);
    st.loadedLength = st.encoding.length;
    return 0;
}

// Counts the appended zero octets that the walks kept as one repair.
void count_kept_spare_room(VyrGlobal* world, FixState& st) {
    if (uint32_t(st.loadedLength - st.encoding.length) < world->inner->tlvFixTail)
        st.total++;
}

// The trapped part of the repair: load, walk, count.
int32_t load_and_walk(VyrGlobal* world, void* argument) {
    FixState& st = *static_cast<FixState*>(argument);
    if (load_input(world, st) != 0)
        return st.status;
    tlv_fix_passes(world, &st.encoding, &st.total);
    count_kept_spare_room(world, st);
    return 0;
}

// The walks once more after a fatal error, from the loaded length (the repairs made so far stay
// in the octets).
int32_t walk_again(VyrGlobal* world, void* argument) {
    FixState& st = *static_cast<FixState*>(argument);
    st.encoding.length = st.loadedLength;
    tlv_fix_passes(world, &st.encoding, &st.total);
    count_kept_spare_room(world, st);
    return 0;
}

// Creates the output file and writes the mended octets: 0 or 72.
int32_t write_output(FixState& st) {
    std::FILE* out = std::fopen(st.outputName, "wb");
    if (!out)
        return FIX_CANNOT_WRITE;
    st.outputOpened = true;
    size_t length = size_t(st.encoding.length);
    bool whole = std::fwrite(st.encoding.value, 1, length, out) == length;
    if (std::fclose(out) != 0)
        whole = false;
    return whole ? 0 : FIX_CANNOT_WRITE;
}

} // namespace

int tlv_silent_print(VyrGlobal*, const char*) {
    return 0;
}

void tlv_fix_passes(VyrGlobal* world, VyrBuf* encoding, uint32_t* total) {
    VyrInnerGlobal* inner = world->inner;
    world->valueApi.optionBits |= TLV_FIX_MODE;
    while (*total < TLV_FIX_MAX_REPAIRS) {
        inner->lastApiError = 0;
        vyrPrint(world, "\nFIXING THE INPUT ENCODING\n");
        inner->tlvFixCount = 0;
        tlv_print_hex(world, encoding);
        if (inner->tlvFixCount == 0)
            break;
        *total += inner->tlvFixCount;
    }
}

int32_t tlv_fix_encoding(VyrGlobal* world, const char* input_name, const char* output_name) {
    if (!world || !world->inner)
        return FIX_NO_NAME;
    VyrInnerGlobal* inner = world->inner;
    const uint32_t saved_flags = world->valueApi.optionBits;
    const VyrPrintHook saved_hook = world->printHook;
    const auto saved_user_print = inner->userPrintFunction;
    if (!(saved_flags & TLV_FIX_TRACE))
        world->printHook = tlv_silent_print;
    inner->userPrintFunction = nullptr;
    inner->tlvFixCount = 0;
    inner->tlvFixTail = 0;
    inner->lastApiError = 0;

    FixState st{input_name, output_name, VyrBuf{0, nullptr}, 0, 0, false, false, nullptr, 0};
    bool jumped = false;
    int32_t code = tlv_trapped(world, load_and_walk, &st, &jumped);
    bool write = true;
    if (!jumped && st.status != 0) {
        inner->lastApiError = st.status;
        write = false;
    } else if (jumped) {
        inner->lastApiError = code;
        close_input(st);
        if (code >= 1 && code <= 3) {
            write = false;
        } else if (st.loaded) {
            uint32_t walk_repairs = inner->tlvFixCount;
            if (walk_repairs > 0) {
                st.total += walk_repairs;
                bool again = false;
                int32_t second = tlv_trapped(world, walk_again, &st, &again);
                if (again) {
                    inner->lastApiError = second;
                    write = false;
                }
            } else {
                st.encoding.length = st.loadedLength - int32_t(inner->tlvFixTail);
            }
        }
    }
    if (write && st.loaded && st.total > 0) {
        int32_t written = write_output(st);
        if (written != 0)
            inner->lastApiError = written;
    }
    // Repairs that were not saved are not reported as made: the outcome sentence then says
    // that no output file was created.
    inner->tlvFixCount = write ? st.total : 0;
    inner->tlvFixTail = 0;
    world->valueApi.optionBits = saved_flags;
    world->printHook = saved_hook;
    inner->userPrintFunction = saved_user_print;
    if (st.encoding.value)
        vyrFreeMemory(world, st.encoding.value);
    return inner->lastApiError;
}

int32_t tlv_fix_count(VyrGlobal* world) {
    return world && world->inner ? int32_t(world->inner->tlvFixCount) : 0;
}

void tlv_fix_report(VyrGlobal* world, int32_t result, int32_t repairs, const char* input_name,
                    const char* output_name) {
    if (result == 0 && repairs == 0)
        vyrPrint(world, "\nEncoding is valid, no fixups were made, no output file was created.");
    else if (result == 0)
        vyrPrint(world, "\nRecords were fixed and saved in file: '%s'.\nThe total number of fixups was: '%d'.",
                 output_name, int(repairs));
    else if (result == FIX_CANNOT_OPEN || result == FIX_CANNOT_LOAD)
        vyrPrint(world, "\nError reading from input file: '%s'.", input_name);
    else if (result == FIX_CANNOT_WRITE)
        vyrPrint(world, "\nError writing to the output file: '%s'.", output_name);
    else if (repairs == 0)
        vyrPrint(world, "\nEncoding is invalid, no fixups were made, no output file was created.");
    else
        vyrPrint(world, "\nEncoding is partially fixed and saved in file: '%s'.\nThe total number of fixups was: '%d'.",
                 output_name, int(repairs));
}
