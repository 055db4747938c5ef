// vyrIaLoadValueNotation: the API entry that reads a value of a type from value-notation text
// or from a value file (a file marked object). It prepares the text (a counted text is copied
// and NUL-terminated, a file is read whole from the requested offset with its CR LF line ends
// taken as LF), skips a byte-order mark and an optional "name Type ::=" header, and runs the
// parser. The text copy and the file are released on every path, also when the call is left
// through the API trap.
#include <cstdio>
#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/char_classes.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/type_queries.h"

namespace {

constexpr size_t FILE_SLACK = 1024;

// What one load holds; it lives in the entry's frame so that every path releases it.
struct load_state {
    const ct_type_entry* type;
    vn_source* source;
    void** value;
    FILE* file = nullptr;
    char* buffer = nullptr;         // the text copy or the file's text
};

// Reads the file `name` from byte `offset` into a new block of the state; 0 or 45, 46, 1.
int32_t read_value_file(VyrGlobal* world, load_state* state, const char* name, int32_t offset) {
    state->file = name ? std::fopen(name, "rb") : nullptr;
    if (!state->file)
        return api_raise_error(world, VN_CANNOT_OPEN, name ? name : "", nullptr);
    long size = -1;
    if (std::fseek(state->file, 0, SEEK_END) == 0)
        size = std::ftell(state->file);
    if (size < 0 || offset < 0 || (offset != 0 && offset > size) || std::fseek(state->file, offset, SEEK_SET) != 0)
        return api_raise_error(world, VN_CANNOT_READ, name, nullptr);
    size_t room = size_t(size) + FILE_SLACK;
    state->buffer = static_cast<char*>(vyrGetMemory(world, room));
    if (!state->buffer)
        return api_raise_error(world, VN_NO_MEMORY, nullptr, nullptr);
    std::memset(state->buffer, 0, room);
    size_t wanted = size_t(size) - size_t(offset);
    size_t got = std::fread(state->buffer, 1, wanted < room - 1 ? wanted : room - 1, state->file);
    if (std::ferror(state->file))
        return api_raise_error(world, VN_CANNOT_READ, name, nullptr);
    // Text-mode reading: a carriage return before a line feed is dropped.
    size_t kept = 0;
    for (size_t i = 0; i < got; ++i)
        if (!(state->buffer[i] == '\r' && i + 1 < got && state->buffer[i + 1] == '\n'))
            state->buffer[kept++] = state->buffer[i];
    std::memset(state->buffer + kept, 0, got - kept);
    return 0;
}

// Where the parse starts: after a byte-order mark and an "identifier Type ::=" header that
// has at least one character after it.
const char* value_start(const char* text) {
    if (static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        text += 3;
    const char* p = text;
    if (vn_scan_name(&p, true) == 0 || !cc_is_space(*p))
        return text;
    if (vn_scan_name(&p, false) == 0)
        return text;
    while (cc_is_space(*p))
        ++p;
    if (std::strncmp(p, "::=", 3) != 0 || p[3] == '\0')
        return text;
    return p + 3;
}

// The body of the call, run inside the API trap.
int32_t load_body(VyrGlobal* world, void* argument) {
    auto* state = static_cast<load_state*>(argument);
    vn_source* source = state->source;
    if (!source->data)
        return api_raise_error(world, VN_INVALID_NOTATION, nullptr, nullptr);
    const char* text = nullptr;
    switch (vn_marked_kind(world, source->data)) {
    case 0:
        text = reinterpret_cast<const char*>(source->data);
        if (source->length > 0) {
            size_t n = size_t(source->length);
            state->buffer = static_cast<char*>(vyrGetMemory(world, n + 1));
            if (!state->buffer)
                return api_raise_error(world, VN_NO_MEMORY, nullptr, nullptr);
            std::memset(state->buffer, 0, n + 1);
            size_t i = 0;
            for (; i < n && text[i]; ++i)
                state->buffer[i] = text[i];
            text = state->buffer;
        }
        break;
    case 1: {
        const auto* name = static_cast<const char*>(vyrGetMarkedObject(world, source->data));
        int32_t rc = read_value_file(world, state, name, source->length);
        if (rc != 0)
            return rc;
        text = state->buffer;
        break;
    }
    default:
        return api_raise_error(world, VN_BAD_HANDLE, nullptr, nullptr);
    }
    const char* cursor = value_start(text);
    uint32_t flags = world->valueApi.optionBits;
    world->valueApi.optionBits |= IA_NESTED_CALL;
    VyrNotationReport* report = vn_report(world);
    if (report) {
        report->fault = VN_FAULT_NONE;
        report->depth = 0;
        report->identifierLength = 0;
    }
    int32_t rc = parse_value_notation(world, state->type, &cursor, state->value);
    world->valueApi.optionBits = flags;
    source->length = int32_t(std::strlen(cursor));
    // The places of a reported fault, as offsets from the start of the text (the places lie in
    // the text, which ends at its NUL).
    if (report && report->fault != VN_FAULT_NONE) {
        size_t size = std::strlen(text);
        auto offset_of = [&](const char* p) { return p >= text && p <= text + size ? uint32_t(p - text) : 0u; };
        report->offset = offset_of(report->at);
        report->identifierOffset = report->identifier ? offset_of(report->identifier) : 0;
        if (!report->identifier)
            report->identifierLength = 0;
    }
    return rc;
}

} // namespace

// Sets the loading flags, runs the load inside the API trap and releases what it held.
int32_t vyrIaLoadValueNotation(VyrGlobal* world, const void* type, vn_source* source, void** value) {
    if (!world)
        return 6;
    if (value)
        *value = nullptr;
    if (!type || !source || !value)
        return api_raise_error(world, VN_INVALID_NOTATION, nullptr, nullptr);
    // The parser reads the type's fields, items and constraints through the world's table: a
    // type entry of another table (or no entry at all) is refused before anything is read.
    if (iaapi_type_index(world, type) == 0xFFFFFFFFu)
        return api_raise_error(world, VN_WRONG_TYPE, nullptr, nullptr);
    uint32_t extended = world->extendedFlags;
    uint32_t api_flags = world->valueApi.optionBits;
    world->extendedFlags |= XF_READING_NOTATION;
    world->valueApi.optionBits |= IA_LOADING_NOTATION;
    load_state state{static_cast<const ct_type_entry*>(type), source, value};
    int32_t rc = api_trapped(world, load_body, &state);
    if (state.file)
        std::fclose(state.file);
    if (state.buffer)
        vyrFreeMemory(world, state.buffer);
    if (rc != 0 && *value) {
        vn_free_value(world, state.type, *value);
        *value = nullptr;
    }
    world->extendedFlags = extended;
    world->valueApi.optionBits = api_flags;
    return rc;
}
