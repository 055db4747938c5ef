// The entry of the TLV listing, vyrIaPrintTlv: finds the octets to list (a buffer used in
// place, a text of hexadecimal digits converted into a block, or a marked input file read into
// a block), runs the form that the flag word selects with that word as the API flag word, and
// reports what went wrong with the input. Also the listing of vyrIaToText's operation 5.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/octet_text.h"
#include "runtime/tlv/tlv_listing_internal.h"

namespace {

using namespace tlv_listing;

// API codes of the input.
enum : int32_t {
    IA_OK = 0,
    IA_OUT_OF_MEMORY = 1,
    IA_NO_DATA = 17,
    IA_NOT_A_FILE = 32,
    IA_CANNOT_OPEN = 45,
    IA_CANNOT_READ = 46,
    IA_BAD_OFFSET = 47,
    IA_BAD_COUNT = 48,
    IA_NOT_HEX = 49,
};

// True for the white space that hexadecimal text may hold between digits.
bool is_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Converts `length` characters of hexadecimal text into octets in a new block (*out). White
// space is skipped; each pair of digits gives one octet, a lone last digit its high half.
// Returns 0; 49 at a character that is neither (with the octets before it, a pending high half
// completed with 0, or with no block when no octet was complete); 1 when no block is left.
int32_t tlv_hex_text_to_octets(VyrGlobal* world, const char* text, uint32_t length, VyrBuf* out) {
    *out = VyrBuf{0, nullptr};
    auto* block = static_cast<unsigned char*>(vyrGetMemory(world, size_t(length) / 2 + 1));
    if (!block)
        return IA_OUT_OF_MEMORY;
    std::memset(block, 0, size_t(length) / 2 + 1);
    uint32_t count = 0;
    bool pending = false;
    int32_t code = IA_OK;
    for (uint32_t i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (is_space(c))
            continue;
        int digit = hex_digit_value(char(c));
        if (digit < 0) {
            code = IA_NOT_HEX;
            break;
        }
        if (pending) {
            block[count++] |= static_cast<unsigned char>(digit);
            pending = false;
        } else {
            block[count] = static_cast<unsigned char>(digit << 4);
            pending = true;
        }
    }
    if (code == IA_NOT_HEX && count == 0) {
        vyrFreeMemory(world, block);
        return IA_NOT_HEX;
    }
    if (pending)
        ++count;
    *out = VyrBuf{int32_t(count), block};
    return code;
}

// Closes a file when it goes out of scope.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Reads the data of an input file into a new block: from `offset` octets (binary) or
// hexadecimal digits (text) on, `count` of them (0 = all), with `spare` zeroed octets after
// the data (binary input only; counted in the returned length). Returns 0, 46 when the file
// cannot be sized or read, 47 for an offset beyond the data, 48 when a text file holds fewer
// digits than asked for, 49 for text that is no hexadecimal, 1 for no memory.
int32_t tlv_read_input_file(VyrGlobal* world, std::FILE* file, bool text, uint32_t offset, uint32_t count,
                            uint32_t spare, VyrBuf* out) {
    *out = VyrBuf{0, nullptr};
    if (std::fseek(file, 0, SEEK_END) != 0)
        return IA_CANNOT_READ;
    long size = std::ftell(file);
    if (size < 1)
        return IA_CANNOT_READ;
    if (!text && uint64_t(offset) >= uint64_t(size))
        return IA_BAD_OFFSET;
    if (std::fseek(file, text ? 0 : long(offset), SEEK_SET) != 0)
        return IA_CANNOT_READ;
    if (!text) {
        uint64_t available = uint64_t(size) - offset;
        uint64_t wanted = count > 0 && count < available ? count : available;
        if (wanted + spare > INT32_MAX)
            return IA_CANNOT_READ;
        auto* block = static_cast<unsigned char*>(vyrGetMemory(world, size_t(wanted + spare)));
        if (!block)
            return IA_OUT_OF_MEMORY;
        if (std::fread(block, 1, size_t(wanted), file) != size_t(wanted)) {
            vyrFreeMemory(world, block);
            return IA_CANNOT_READ;
        }
        std::memset(block + wanted, 0, spare);
        *out = VyrBuf{int32_t(wanted + spare), block};
        return IA_OK;
    }
    // Text: line by line; the digits before `offset` are skipped, the next `count` kept.
    std::string kept;
    uint64_t to_skip = offset;
    uint64_t to_keep = count;
    bool whole = offset == 0 && count == 0;
    char line[1024];
    try {
        while (std::fgets(line, sizeof line, file)) {
            if (whole) {
                kept += line;
                continue;
            }
            for (const char* p = line; *p; ++p) {
                if (is_space(static_cast<unsigned char>(*p)))
                    continue;
                if (to_skip > 0) {
                    --to_skip;
                    continue;
                }
                if (count == 0 || to_keep > 0) {
                    kept += *p;
                    if (to_keep > 0)
                        --to_keep;
                }
            }
            if (count > 0 && to_keep == 0)
                break;
        }
    } catch (const std::bad_alloc&) {
        return IA_OUT_OF_MEMORY;
    }
    if (std::ferror(file))
        return IA_CANNOT_READ;
    if (to_skip > 0)
        return IA_BAD_OFFSET;
    if (count > 0 && to_keep > 0)
        return IA_BAD_COUNT;
    if (kept.size() > INT32_MAX)
        return IA_CANNOT_READ;
    return tlv_hex_text_to_octets(world, kept.data(), uint32_t(kept.size()), out);
}

// What one call of vyrIaPrintTlv works with.
struct PrintCall {
    uint32_t flags;
    tlv_input* input;
    VyrBuf data;            // the octets to list
    bool ownBlock;          // `data` is a block of this call
    const char* fileName;   // the marked input file's name
    FileHandle file;
    int32_t detail;         // the number argument of codes 47 and 48
};

// Finds the octets of the input (step by step as the input kind says). Returns an API code.
int32_t take_input(VyrGlobal* world, PrintCall& call) {
    tlv_input* input = call.input;
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    auto handle = reinterpret_cast<intptr_t>(input->value);
    int32_t marked = vyrGetMarkedObjectKind(world, handle);
    const void* object = marked == MARK_FILE ? vyrGetMarkedObject(world, handle) : nullptr;
    world->decodingFlags = saved;
    bool text = (call.flags & TLV_HEX_TEXT_INPUT) != 0;
    if (marked == 0) {
        if (input->length <= 0 || input->offset < 0)
            return IA_NO_DATA;
        const char* start = static_cast<const char*>(input->value) + input->offset;
        if (text) {
            int32_t code = tlv_hex_text_to_octets(world, start, uint32_t(input->length), &call.data);
            call.ownBlock = call.data.value != nullptr;
            return code;
        }
        call.data = VyrBuf{input->length, reinterpret_cast<unsigned char*>(const_cast<char*>(start))};
        return IA_OK;
    }
    if (marked != MARK_FILE)
        return IA_NOT_A_FILE;
    call.fileName = static_cast<const char*>(object);
    if (!call.fileName)
        return IA_CANNOT_OPEN;
    // Text mode and binary mode are the same on this platform.
    call.file.reset(std::fopen(call.fileName, "rb"));
    if (!call.file)
        return IA_CANNOT_OPEN;
    if (input->offset < 0) {
        call.detail = input->offset;
        return IA_BAD_OFFSET;
    }
    uint32_t count = input->length > 0 ? uint32_t(input->length) : 0;
    int32_t code = tlv_read_input_file(world, call.file.get(), text, uint32_t(input->offset), count, 0, &call.data);
    call.ownBlock = call.data.value != nullptr;
    if (code == IA_BAD_OFFSET)
        call.detail = input->offset;
    else if (code == IA_BAD_COUNT)
        call.detail = input->length;
    return code;
}

// Runs the form that the flag word selects over the octets in memory.
void run_form(VyrGlobal* world, uint32_t flags, VyrBuf* data) {
    if (flags & TLV_SYNTAX_FORM)
        tlv_print_syntax(world, data);
    else if (flags & TLV_DECOMPOSED_FORM)
        tlv_print_decomposed(world, data);
    else
        tlv_print_hex(world, data);
}

// Frees the block of the input and closes the file.
void release_input(VyrGlobal* world, PrintCall& call) {
    if (call.ownBlock)
        vyrFreeMemory(world, call.data.value);
    call.ownBlock = false;
    call.data = VyrBuf{0, nullptr};
    call.file.reset();
}

// The body of vyrIaPrintTlv behind the API trap.
int32_t print_tlv_body(VyrGlobal* world, void* argument) {
    auto& call = *static_cast<PrintCall*>(argument);
    if (!call.input || !call.input->value)
        return api_raise_error(world, IA_NO_DATA, nullptr, nullptr);
    int32_t code;
    try {
        code = take_input(world, call);
        bool partial = code == IA_NOT_HEX && call.data.length > 0;
        if (code == IA_OK || partial) {
            if (partial)
                api_raise_error(world, IA_NOT_HEX, nullptr, nullptr);
            uint32_t saved = world->valueApi.optionBits;
            world->valueApi.optionBits = call.flags;
            try {
                run_form(world, call.flags, &call.data);
            } catch (...) {
                world->valueApi.optionBits = saved;
                throw;
            }
            world->valueApi.optionBits = saved;
            call.input->length = call.data.length;
            code = IA_OK;
        }
    } catch (...) {
        release_input(world, call);
        throw;
    }
    release_input(world, call);
    if (code != IA_OK)
        api_raise_error(world, code, call.fileName, api_number_word(call.detail));
    return code;
}

} // namespace

void vyrIaPrintTlv(VyrGlobal* world, uint32_t flags, tlv_input* input) {
    if (!world)
        return;
    PrintCall call{flags, input, VyrBuf{0, nullptr}, false, nullptr, FileHandle{}, 0};
    api_trapped(world, print_tlv_body, &call);
}

int32_t tlv_load_input(VyrGlobal* world, std::FILE* file, uint32_t offset, uint32_t count, VyrBuf* data) {
    if (!data)
        return IA_NO_DATA;
    uint32_t spare = data->length > 0 ? uint32_t(data->length) : 0;
    *data = VyrBuf{0, nullptr};
    if (!world || !file)
        return IA_CANNOT_READ;
    bool text = (world->valueApi.optionBits & TLV_HEX_TEXT_INPUT) != 0;
    return tlv_read_input_file(world, file, text, offset, count, text ? 0 : spare, data);
}

void tlv_print_listing(VyrGlobal* world, const VyrBuf* buffer) {
    if (!world)
        return;
    tlv_input input{buffer ? buffer->length : 0, buffer ? buffer->value : nullptr, 0};
    vyrIaPrintTlv(world, world->valueApi.optionBits, &input);
}
