// Text blocks of the value/type API: vyrIaToText runs one operation with the world's printed
// output collected in a growing buffer (the buffer printer), and hands the buffer out as a
// block that the caller frees with vyrIaFreeText.
#include <algorithm>
#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/tlv/tlv_listing.h"
#include "runtime/core/api_frame.h"
#include "runtime/notation/resolved_notation.h"
#include "runtime/notation/type_notation.h"

namespace {

constexpr uint32_t TEXT_BLOCK_SIZE = 4096;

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

// The buffer size of an operation: 4096, or for a TLV listing twice the encoding's length
// (plus 4096 unless that length is 1 to 2048).
size_t text_block_size(int32_t operation, const void* b) {
    if (operation != IA_TEXT_TLV_LISTING || !b)
        return TEXT_BLOCK_SIZE;
    int32_t length = static_cast<const VyrBuf*>(b)->length;
    if (length >= 1 && length <= 2048)
        return 2 * size_t(length);
    return 2 * size_t(length > 0 ? length : 0) + TEXT_BLOCK_SIZE;
}

// Runs the operation; its output reaches the text through vyrPrint. `a` is the type (for
// operation 4 the class), `b` the value (for operation 4 the object list; for operation 5 the
// encoding).
void run_text_operation(VyrGlobal* world, int32_t operation, const void* a, const void* b, int32_t code,
                        const void* detail, const void* number) {
    const auto* type = static_cast<const ct_type_entry*>(a);
    switch (operation) {
    case IA_TEXT_ERROR_MESSAGE:
        vyrIaReportError(world, code, detail, number);
        break;
    case IA_TEXT_TLV_LISTING:
        tlv_print_listing(world, static_cast<const VyrBuf*>(b));
        break;
    case IA_TEXT_TYPE_NOTATION:
        print_type_notation(world, type, 0, (world->valueApi.optionBits & IA_TYPE_TEXT_PLAIN) == 0);
        break;
    case IA_TEXT_CONSTRAINT_NOTATION:
        print_constraint_notation(world, type);
        break;
    case IA_TEXT_VALUE_NOTATION:
        vyrIaPrintValue(world, type, b);
        break;
    case IA_TEXT_OBJECT_SET:
        print_object_set_resolved(world, type, static_cast<const ct_object_node*>(b), 0);
        break;
    case IA_TEXT_CSV:
        // A failed write drops the text.
        if (csv_write_value_text(world, type, b) != 0)
            static_cast<ia_text_record*>(world->valueApi.textRecord)->capacity = 0;
        break;
    default:
        // An unknown operation prints nothing: the text is empty.
        break;
    }
}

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
        uint64_t size = needed + TEXT_BLOCK_SIZE;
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

char* vyrIaToText(VyrGlobal* world, int32_t operation, const void* a, const void* b, int32_t code,
                  const void* detail, const void* number) {
    if (!world || !world->inner || !world->controlTable)
        return nullptr;
    size_t size = text_block_size(operation, b);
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
        TextBlockScope scope(world, record, operation != IA_TEXT_ERROR_MESSAGE);
        run_text_operation(world, operation, a, b, code, detail, number);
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

char* vyrIaValueToNotationText(VyrGlobal* world, const void* type, const void* value) {
    return vyrIaToText(world, IA_TEXT_VALUE_NOTATION, type, value);
}

void vyrIaFreeText(VyrGlobal* world, char* text) {
    if (world && text)
        vyrFreeMemory(world, text);
}
