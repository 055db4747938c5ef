// Text blocks of the value/type API: a call's printed output collected in a growing buffer
// (the buffer printer) and handed out as a block that the caller frees with vyrIaFreeText.
// The text operations of vyrIaToText and the text readers of the tiers above run through it.
#include <algorithm>
#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"

namespace {

// The world's print routing and API state while a text block is printed; restores all of it
// when it goes out of scope, also when the operation leaves by an exception.
class TextBlockScope {
public:
    TextBlockScope(VyrGlobal* world, ia_text_record* record, bool report_into_text)
        : world_(world), hook_(world->valueApi.errorCallback), record_(world->valueApi.textRecord),
          printState_(world->inner->printState), printHook_(world->printHook),
          userPrint_(world->inner->userPrintFunction), stream_(world->printStream),
          reportIntoText_(report_into_text) {
        world->valueApi.textRecord = record;
        world->inner->printState = 0;
        world->inner->userPrintFunction = nullptr;
        world->printHook = api_text_print;
        // The hook route of vyrPrint needs a stream, though nothing is written to it.
        if (!world->printStream)
            world->printStream = stdout;
        if (report_into_text)
            world->valueApi.errorCallback = vyrIaReportError;
    }
    ~TextBlockScope() {
        if (reportIntoText_)
            world_->valueApi.errorCallback = hook_;
        world_->printStream = stream_;
        world_->printHook = printHook_;
        world_->inner->userPrintFunction = userPrint_;
        world_->inner->printState = printState_;
        world_->valueApi.textRecord = record_;
    }
    TextBlockScope(const TextBlockScope&) = delete;
    TextBlockScope& operator=(const TextBlockScope&) = delete;

private:
    VyrGlobal* world_;
    VyrApiErrorHook hook_;
    void* record_;
    uint32_t printState_;
    VyrPrintHook printHook_;
    void (*userPrint_)(VyrGlobal*, const char*);
    FILE* stream_;
    bool reportIntoText_;
};

} // namespace

// The buffer printer: appends one printed piece to the world's text record, growing the buffer
// to the needed length plus 4096 bytes. A caller's buffer cannot grow: printing beyond it
// raises 92 and appends nothing. When growing fails the capacity becomes 0, code 1 is raised
// and nothing more is appended. Returns the number of characters appended.
int api_text_print(VyrGlobal* world, const char* text) {
    auto* record = static_cast<ia_text_record*>(world->valueApi.textRecord);
    if (!record || record->capacity == 0 || !text)
        return 0;
    size_t length = std::strlen(text);
    if (record->flags & IA_RAW_PENDING) {
        length = std::min<size_t>(length, record->rawLength);
        record->flags &= ~IA_RAW_PENDING;
    }
    uint64_t needed = uint64_t(record->used) + length + 1;
    if (needed > record->capacity) {
        if (record->flags & IA_CALLER_BUFFER) {
            api_raise_error(world, 92, nullptr, nullptr);
            return 0;
        }
        uint64_t size = needed + IA_TEXT_BLOCK_SIZE;
        char* grown = size <= UINT32_MAX ? static_cast<char*>(vyrGetMemory(world, size_t(size))) : nullptr;
        if (!grown) {
            record->capacity = 0;
            api_raise_error(world, 1, nullptr, nullptr);
            return 0;
        }
        std::memcpy(grown, record->buffer, size_t(record->used) + 1);
        vyrFreeMemory(world, record->buffer);
        record->buffer = grown;
        record->capacity = uint32_t(size);
    }
    std::memcpy(record->buffer + record->used, text, length);
    record->used += uint32_t(length);
    record->buffer[record->used] = '\0';
    return int(length);
}

char* api_text_collect(VyrGlobal* world, size_t size, bool report_into_text,
                       void (*body)(VyrGlobal* world, void* argument), void* argument) {
    if (!world || !world->inner || !world->controlTable)
        return nullptr;
    auto* record = static_cast<ia_text_record*>(vyrGetMemory(world, sizeof(ia_text_record)));
    char* buffer = record ? static_cast<char*>(vyrGetMemory(world, size)) : nullptr;
    if (!buffer) {
        vyrFreeMemory(world, record);
        return nullptr;
    }
    std::memset(buffer, 0, size);
    *record = ia_text_record{};
    record->capacity = uint32_t(size);
    record->buffer = buffer;
    try {
        TextBlockScope scope(world, record, report_into_text);
        body(world, argument);
    } catch (...) {
        // A jumping-class error left the operation: the text is dropped with the record.
        vyrFreeMemory(world, record->buffer);
        vyrFreeMemory(world, record);
        throw;
    }
    char* text = record->capacity ? record->buffer : nullptr;
    if (!text)
        vyrFreeMemory(world, record->buffer);
    vyrFreeMemory(world, record);
    return text;
}

void vyrIaFreeText(VyrGlobal* world, char* text) {
    if (world && text)
        vyrFreeMemory(world, text);
}
