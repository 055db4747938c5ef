// The memory manager's file side: decoder input from memory, a marked file or the decoder
// input file; the initial buffer that carries undecoded input to the next decode; deferred
// values gathered in memory or in a temporary file; the decoder input and encoder output
// files; and the temporary files themselves (mkstemp, mode 0600, deleted only by the manager
// that made them).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/memory_internal.h"

FILE* mm_make_temp_file(VyrGlobal* world, char** name) {
    *name = nullptr;
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir)
        dir = "/tmp";
    std::string pattern = std::string(dir) + "/vyr" + std::to_string(getpid()) + "-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, "w+b");
    char* copy = file ? mm_copy_name(world, pattern.c_str()) : nullptr;
    if (!file || !copy) {
        if (file)
            std::fclose(file);
        else
            close(fd);
        std::remove(pattern.c_str());
        return nullptr;
    }
    *name = copy;
    return file;
}

void mm_remember_temp_name(VyrGlobal* world, char* name) {
    VyrMmTempNames* ring = world->mm.tempNames;
    if (!ring) {
        world->mm.rawFree(name);
        return;
    }
    uint32_t slot = ring->next % 64;
    if (ring->names[slot])
        world->mm.rawFree(ring->names[slot]);
    ring->names[slot] = name;
    ring->next = (slot + 1) % 64;
}

bool mm_take_temp_name(VyrGlobal* world, const char* name) {
    VyrMmTempNames* ring = world->mm.tempNames;
    if (!ring)
        return false;
    for (char*& slot : ring->names) {
        if (slot && std::strcmp(slot, name) == 0) {
            world->mm.rawFree(slot);
            slot = nullptr;
            return true;
        }
    }
    return false;
}

void mm_reset_deferred(VyrGlobal* world, bool remove_file) {
    VyrMmDeferred* d = world->mm.deferred;
    if (!d || (!d->data && !d->file && !d->fileName && !d->length && !d->capacity))
        return;
    if (d->data)
        world->blockFree(world, d->data);
    if (d->file)
        std::fclose(d->file);
    if (d->fileName) {
        if (remove_file)
            std::remove(d->fileName);
        world->mm.rawFree(d->fileName);
    }
    *d = VyrMmDeferred{};
}

namespace {

// Keeps the unread rest of the current input block as the initial buffer of the next decode.
void keep_rest_as_initial(VyrGlobal* w, uint32_t consumed, uint32_t file_position) {
    VyrMemoryState& mm = w->mm;
    uint32_t rest = mm.inputBlockLength - consumed;
    if (mm.initial.ownBuffer)
        w->blockFree(w, mm.initial.ownBuffer);
    mm.initial = VyrInitialBuffer{};
    mm.initialSet = 0;
    if (rest == 0)
        return;
    auto* copy = static_cast<unsigned char*>(w->blockAllocate(w, rest));
    if (!copy)
        mm_raise(w, MMK_OUT_OF_MEMORY, rest);
    std::memcpy(copy, mm.inputBlock + consumed, rest);
    mm.initial = VyrInitialBuffer{int32_t(rest), copy, file_position - rest, copy, rest};
    mm.initialSet = 1;
}

// Reads the first block of a file input, after the octets of a pending initial buffer.
unsigned char* read_first_block(VyrGlobal* w, FILE* stream, const char* name, int32_t* length) {
    VyrMemoryState& mm = w->mm;
    uint32_t size = mm_block_size(w);
    uint32_t carried = mm.initialSet && mm.initial.length > 0 ? uint32_t(mm.initial.length) : 0;
    if (carried > size)
        size = carried;
    if (!mm.inputBlock) {
        mm.inputBlock = static_cast<unsigned char*>(mm.rawAllocate(size));
        if (!mm.inputBlock)
            mm_raise(w, MMK_OUT_OF_MEMORY, size);
    }
    if (carried)
        std::memcpy(mm.inputBlock, mm.initial.pointer, carried);
    size_t n = std::fread(mm.inputBlock + carried, 1, size - carried, stream);
    if (carried) {
        w->blockFree(w, mm.initial.ownBuffer);
        mm.initial = VyrInitialBuffer{};
        mm.initialSet = 0;
    }
    if (n + carried == 0) {
        if (name)
            mm_raise(w, MMK_END_OF_FILE, reinterpret_cast<uintptr_t>(name));
        mm_raise_file_error(w, MMS_END_OF_FILE_NO_NAME);
    }
    mm.inputBlockLength = uint32_t(n + carried);
    mm.inputPosition += uint32_t(n);
    *length = int32_t(mm.inputBlockLength);
    return mm.inputBlock;
}

} // namespace

namespace mmops {

// Starts a decode. A marked file is opened and its first block read; a null input reads the
// decoder input file; memory input is decoded where it lies.
unsigned char* mm_begin_decode_input(VyrGlobal* w, unsigned char* input, int32_t* length) {
    VyrMemoryState& mm = w->mm;
    mm.inputFromFile = 0;
    // Compressed input needs the world's decompression function, which no call of the run-time
    // installs: a compressed decode stops with "0254S: Compression/decompression code not
    // linked or initialized".
    if (w->decodingFlags & COMPRESS)
        mm_raise(w, MMK_COMPRESSION_NOT_LINKED, 0);
    if (VyrMark* mark = mm_live_mark(w, reinterpret_cast<VyrHandle>(input))) {
        const char* name = reinterpret_cast<const char*>(mark->data);
        FILE* file = name ? std::fopen(name, "rb") : nullptr;
        if (!file)
            mm_raise(w, MMK_CANNOT_OPEN_INPUT, reinterpret_cast<uintptr_t>(name ? name : ""));
        mm.inputStream = file;
        mm.inputName = const_cast<char*>(name);
        mm.inputPosition = 0;
        long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
        if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
            mm_raise_file_error(w, MMS_READ);
        mm.inputSize = uint32_t(size);
        return read_first_block(w, file, name, length);
    }
    if (!input && mm.inputFile.stream) {
        mm.inputFromFile = 1;
        mm.inputSize = mm.inputFile.size;
        mm.inputPosition = uint32_t(std::ftell(mm.inputFile.stream));
        return read_first_block(w, mm.inputFile.stream, nullptr, length);
    }
    mm.inputSize = length ? uint32_t(*length) : 0;
    mm.inputBlockLength = mm.inputSize;
    return input;
}

// Ends a decode; see the header for the memory and file forms. Returns the remaining length.
int32_t mm_end_decode_input(VyrGlobal* w, unsigned char** data, int32_t consumed) {
    VyrMemoryState& mm = w->mm;
    if (consumed < 0)
        mm_raise(w, MMK_END_OF_INPUT, 0);
    if (mm.inputStream || mm.inputFromFile) {
        if (uint32_t(consumed) > mm.inputBlockLength)
            mm_raise(w, MMK_END_OF_INPUT, uint32_t(consumed));
        uint32_t rest = mm.inputBlockLength - uint32_t(consumed);
        keep_rest_as_initial(w, uint32_t(consumed), mm.inputPosition);
        if (mm.inputStream) {
            FILE* stream = mm.inputStream;
            mm.inputStream = nullptr;
            mm.inputName = nullptr;
            if (std::fclose(stream) != 0)
                mm_raise_file_error(w, MMS_CLOSE_INPUT);
        }
        mm.inputFromFile = 0;
        if (mm.inputBlock) {
            mm.rawFree(mm.inputBlock);
            mm.inputBlock = nullptr;
        }
        mm.inputBlockLength = 0;
        return int32_t(rest);
    }
    if (uint32_t(consumed) > mm.inputSize)
        mm_raise(w, MMK_END_OF_INPUT, uint32_t(consumed));
    if (data && *data)
        *data += consumed;
    return int32_t(mm.inputSize - uint32_t(consumed));
}

// Reads the next block of a file input; at the end of the file raises end of input.
unsigned char* mm_next_input_block(VyrGlobal* w, void*, int32_t* size) {
    VyrMemoryState& mm = w->mm;
    FILE* stream = mm.inputStream ? mm.inputStream : (mm.inputFromFile ? mm.inputFile.stream : nullptr);
    if (!stream || !mm.inputBlock)
        mm_raise(w, MMK_END_OF_INPUT, 0);
    size_t n = std::fread(mm.inputBlock, 1, mm_block_size(w), stream);
    if (n == 0) {
        if (std::ferror(stream))
            mm_raise_file_error(w, MMS_READ);
        if (mm.inputStream && mm.inputName)
            mm_raise(w, MMK_END_OF_FILE, reinterpret_cast<uintptr_t>(mm.inputName));
        mm_raise(w, MMK_END_OF_INPUT, 0);
    }
    w->inputOffset += mm.inputBlockLength;
    mm.inputBlockLength = uint32_t(n);
    mm.inputPosition += uint32_t(n);
    if (size)
        *size = int32_t(n);
    return mm.inputBlock;
}

// Sets aside `*length` octets of a deferred value from the current input block at `*offset`:
// in memory, or in a temporary file once they exceed the size limit. Moves the offset past
// them. Returns the octets gathered in memory, or null while they go to a file. The octets
// must lie inside the input (the whole memory input, or the file block being read); octets
// that a decoder adds from elsewhere while a file is read (a rebuilt header) are taken as
// they are.
unsigned char* mm_defer_value(VyrGlobal* w, void*, unsigned char** buffer, uint32_t* offset, uint32_t* length) {
    VyrMemoryState& mm = w->mm;
    VyrMmDeferred* d = mm.deferred;
    uint32_t n = *length;
    bool file_input = mm.inputStream || mm.inputFromFile;
    bool in_input = !file_input || (buffer && *buffer == mm.inputBlock);
    if (!d || !buffer || !*buffer || (in_input && uint64_t(*offset) + n > mm.inputBlockLength))
        mm_raise(w, MMK_END_OF_INPUT, n);
    const unsigned char* source = *buffer + *offset;
    if (!d->file && mm.sizeLimit && uint64_t(d->length) + n > mm.sizeLimit) {
        d->file = mm_make_temp_file(w, &d->fileName);
        if (!d->file)
            mm_raise_file_error(w, MMS_OPEN_TEMP);
        if (d->length && std::fwrite(d->data, 1, d->length, d->file) != d->length)
            mm_raise_file_error(w, MMS_WRITE);
        if (d->data)
            w->blockFree(w, d->data);
        d->data = nullptr;
        d->capacity = 0;
    }
    if (d->file) {
        if (n && std::fwrite(source, 1, n, d->file) != n)
            mm_raise_file_error(w, MMS_WRITE);
        d->length += n;
        *offset += n;
        return nullptr;
    }
    if (uint64_t(d->length) + n > d->capacity) {
        uint32_t capacity = mm.sizeLimit ? mm.sizeLimit : d->length + n;
        if (capacity < d->length + n)
            capacity = d->length + n;
        auto* bigger = static_cast<unsigned char*>(w->blockAllocate(w, capacity ? capacity : 1));
        if (!bigger)
            mm_raise(w, MMK_OUT_OF_MEMORY, capacity);
        if (d->length)
            std::memcpy(bigger, d->data, d->length);
        if (d->data)
            w->blockFree(w, d->data);
        d->data = bigger;
        d->capacity = capacity;
    }
    if (n)
        std::memcpy(d->data + d->length, source, n);
    d->length += n;
    *offset += n;
    return d->data;
}

// Notes where a deferred value lies in the input and skips it (memory input, or a marked
// file read block by block).
unsigned char* mm_deferred_position(VyrGlobal* w, unsigned char* input, uintptr_t* position, uint32_t* offset,
                                   uint32_t* length, uintptr_t* file_position) {
    VyrMemoryState& mm = w->mm;
    if (mm.initialSet)
        mm_raise_file_error(w, MMS_DEFERRED_IN_INITIAL);
    VyrHandle handle = reinterpret_cast<VyrHandle>(input);
    if (VyrMark* mark = mm_live_mark(w, handle)) {
        if (mark->kind != MARK_FILE && mark->kind != MARK_TEMP_FILE)
            mm_raise_file_error(w, MMS_UNKNOWN_MARK);
        *position = uintptr_t(handle);
        uint32_t in_block = *offset >= w->inputOffset ? *offset - w->inputOffset : 0;
        if (in_block > mm.inputBlockLength)
            mm_raise(w, MMK_END_OF_INPUT, 0);
        if (file_position && *file_position == 0) {
            int64_t at = int64_t(mm.inputPosition) - int64_t(mm.inputBlockLength - in_block) - int64_t(w->inputOffset);
            if (at < 0)
                mm_raise_file_error(w, MMS_BAD_DEFERRED);
            *file_position = uintptr_t(at);
        }
        uint32_t skip = *length;
        while (in_block + skip > mm.inputBlockLength) {
            skip -= mm.inputBlockLength - in_block;
            int32_t size = 0;
            mm_next_input_block(w, nullptr, &size);
            in_block = 0;
        }
        *offset = w->inputOffset + in_block + skip;
        *length = mm.inputBlockLength;
        return mm.inputBlock;
    }
    if (mm_live_mark(w, handle))
        mm_raise_file_error(w, MMS_UNKNOWN_MARK);
    if (*offset < w->inputOffset ||
        (!mm.inputFile.stream && uint64_t(*offset) - w->inputOffset > mm.inputSize))
        mm_raise_file_error(w, MMS_BAD_DEFERRED);
    *position = reinterpret_cast<uintptr_t>(input - w->inputOffset + *offset);
    if (!mm.inputFile.stream && uint64_t(*offset) - w->inputOffset + *length > mm.inputSize)
        mm_raise(w, MMK_END_OF_INPUT, *length);
    *offset += *length;
    *length = mm.inputSize;
    return input;
}

// Closes the deferred value's temporary file and stores its handle in the value (result 1),
// or moves the octets gathered in memory into a value block of their exact length (result 0).
int32_t mm_finish_deferred(VyrGlobal* w, void** value) {
    VyrMmDeferred* d = w->mm.deferred;
    if (!d)
        return 0;
    if (d->file) {
        std::fclose(d->file);
        d->file = nullptr;
        VyrHandle handle = mm_mark(w, MARK_TEMP_FILE, d->fileName);
        if (handle <= 0) {
            mm_reset_deferred(w, true);
            mm_raise(w, MMK_OUT_OF_MEMORY, sizeof(VyrMark));
        }
        d->fileName = nullptr;
        *d = VyrMmDeferred{};
        if (value)
            *value = reinterpret_cast<void*>(handle);
        return 1;
    }
    if (d->length && value) {
        void* block = mm_alloc_value(w, d->length, 0);
        std::memcpy(block, d->data, d->length);
        *value = block;
    }
    mm_reset_deferred(w, false);
    return 0;
}

// Hands the caller the undecoded rest of the input; 48 when no initial buffer is set. The
// caller then owns the octets (freed with vyrFreeMemory).
int32_t mm_take_trailing_buffer(VyrGlobal* w, VyrTrailingBuffer* out) {
    VyrMemoryState& mm = w->mm;
    if (!mm.initialSet || !out)
        return 48;
    out->length = mm.initial.length;
    out->pointer = mm.initial.pointer;
    out->position = mm.initial.position;
    mm.initial = VyrInitialBuffer{};
    mm.initialSet = 0;
    return 0;
}

// Sets the initial decoder buffer; 47 when one is set already or the pointer is null.
int32_t mm_set_initial_buffer(VyrGlobal* w, const VyrTrailingBuffer* buffer) {
    VyrMemoryState& mm = w->mm;
    if (mm.initialSet || !buffer || !buffer->pointer)
        return 47;
    if (mm.initial.pointer)
        w->blockFree(w, mm.initial.pointer);
    mm.initial = VyrInitialBuffer{buffer->length, buffer->pointer, buffer->position, nullptr, 0};
    mm.initialSet = 1;
    return 0;
}

// Keeps a copy of a file name in a file record (grown when the name does not fit).
static bool keep_name(VyrGlobal* w, VyrMmFile& file, const char* name) {
    size_t n = std::strlen(name) + 1;
    if (file.nameCapacity < n) {
        char* bigger = static_cast<char*>(w->mm.rawAllocate(n));
        if (!bigger)
            return false;
        if (file.name)
            w->mm.rawFree(file.name);
        file.name = bigger;
        file.nameCapacity = uint32_t(n);
    }
    std::memcpy(file.name, name, n);
    return true;
}

// Opens the decoder input file: 55 when one is open, 57 when it cannot be opened, 54 when
// its size cannot be taken or it is empty (the file is then closed).
int32_t mm_open_input_file(VyrGlobal* w, const char* name) {
    VyrMmFile& file = w->mm.inputFile;
    if (file.stream)
        return 55;
    FILE* stream = std::fopen(name, "rb");
    if (!stream)
        return 57;
    long size = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
    if (size <= 0 || size > 0x7FFFFFFF || std::fseek(stream, 0, SEEK_SET) != 0) {
        std::fclose(stream);
        return 54;
    }
    if (!keep_name(w, file, name)) {
        std::fclose(stream);
        return 8;
    }
    file.stream = stream;
    file.size = uint32_t(size);
    if (w->fileStreamOption == -1 && !w->fileStream)
        w->fileStream = stream;
    return 0;
}

// Closes the decoder input file (56 when closing fails) and drops the initial buffer taken
// from it.
int32_t mm_close_input_file(VyrGlobal* w) {
    VyrMemoryState& mm = w->mm;
    if (!mm.inputFile.stream)
        return 0;
    if (w->fileStream == mm.inputFile.stream)
        w->fileStream = nullptr;
    int rc = std::fclose(mm.inputFile.stream);
    mm.inputFile.stream = nullptr;
    mm.inputFile.size = 0;
    if (mm.initial.ownBuffer)
        w->blockFree(w, mm.initial.ownBuffer);
    if (mm.initial.ownBuffer || mm.initialSet) {
        mm.initial = VyrInitialBuffer{};
        mm.initialSet = 0;
    }
    return rc == 0 ? 0 : 56;
}

// Opens the encoder output file for appending: 58 when one is open, 60 when it cannot be.
int32_t mm_open_output_file(VyrGlobal* w, const char* name) {
    VyrMmFile& file = w->mm.outputFile;
    if (file.stream)
        return 58;
    FILE* stream = std::fopen(name, "ab");
    if (!stream)
        return 60;
    if (!keep_name(w, file, name)) {
        std::fclose(stream);
        return 8;
    }
    file.stream = stream;
    if (w->fileStreamOption == -1 && !w->fileStream)
        w->fileStream = stream;
    return 0;
}

// Closes the encoder output file; 59 when closing fails.
int32_t mm_close_output_file(VyrGlobal* w) {
    VyrMmFile& file = w->mm.outputFile;
    if (!file.stream)
        return 0;
    if (w->fileStream == file.stream)
        w->fileStream = nullptr;
    if (w->mm.targetStream == file.stream)
        w->mm.targetStream = nullptr;
    int rc = std::fclose(file.stream);
    file.stream = nullptr;
    return rc == 0 ? 0 : 59;
}

} // namespace mmops
