// The routing of all run-time output, and the life cycle of the trace record: where it lives
// (inside the world or in a block as large as chopLength asks), how a codec's item becomes a
// record, and the chain in which the BER encoder keeps its records until the end of a call.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <new>
#include <string>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"

VyrTracePrinter trace_printer_slots[TRACE_SLOT_COUNT] = {};

namespace {

// The "C" locale, made once for every formatted print of the run-time.
locale_t c_locale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// Puts the calling thread into the "C" locale while it lives, so that the numbers of every
// run-time output are written alike whatever locale the process has set.
class CLocaleScope {
public:
    CLocaleScope() : c_(c_locale()), previous_(c_ ? uselocale(c_) : locale_t(0)) {}
    ~CLocaleScope() {
        if (c_)
            uselocale(previous_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t c_;
    locale_t previous_;
};

// Formats into `text` in the "C" locale. False when the format cannot be written or the
// text cannot be held.
bool format_text(std::string& text, const char* format, va_list arguments) {
    CLocaleScope c;
    va_list copy;
    va_copy(copy, arguments);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return false;
    try {
        if (size_t(n) < sizeof small) {
            text.assign(small, size_t(n));
            return true;
        }
        text.assign(size_t(n) + 1, '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    va_copy(copy, arguments);
    std::vsnprintf(&text[0], text.size(), format, copy);
    va_end(copy);
    text.resize(size_t(n));
    return true;
}

// The trace fields of the inner record.
VyrTraceRecordFields& fields(VyrGlobal* world) { return world->inner->traceRecords; }

// The record that lives in the world's own area.
trace_record* area_record(VyrGlobal* world) {
    return reinterpret_cast<trace_record*>(fields(world).traceArea);
}

// Allocates a block of the world's memory functions; raises row 6 when there is none.
void* trace_block(VyrGlobal* world, size_t size) {
    void* block = world_alloc_zeroed(world, size);
    if (!block) {
        uint64_t wanted = size;
        raise_error(world, MSG_OUT_OF_MEMORY, &wanted);
    }
    return block;
}

// Points the world at `record` with a text area of `capacity`.
void use_record(VyrGlobal* world, trace_record* record, uint32_t capacity) {
    VyrTraceRecordFields& f = fields(world);
    f.traceRecord = record;
    f.traceText = trace_text(record);
    f.traceTextCapacity = capacity;
}

// Clears the record's fields and text; the chain it heads is kept.
void zero_record(VyrGlobal* world) {
    trace_record* record = trace_current_record(world);
    trace_record* next = record->next;
    std::memset(record, 0, TRACE_RECORD_HEADER);
    record->next = next;
    trace_text(record)[0] = '\0';
}

// Makes a printed record ready for the next line: the identifier, the component number, the
// field-count mark and the text belong to the line just printed, and a line whose item lacks
// them must not show the old ones. The rest is filled anew by every line that has a type.
void start_next_line(trace_record* record) {
    record->identifier = nullptr;
    record->componentNumber = 0;
    record->numberHidden = 0;
    record->flags &= ~1u;
    trace_text(record)[0] = '\0';
}

// Clears every field of the current item.
void clear_item(VyrTraceRecordFields& f) {
    f.traceItemName = nullptr;
    f.traceItemNumber = 0;
    f.traceItemNumberHidden = 0;
    f.traceItemType = nullptr;
    f.traceItemValue = 0;
    f.traceItemTag = 0;
    f.traceItemConstructed = 0;
    f.traceItemEncoded = 0;
    f.traceItemKind = 0;
    f.traceItemFragment = 0;
}

// The capacity of the text area for a call: chopLength plus room for " ..." and a
// terminator, at least 40, and, when vyrblock limits blocks, what one block holds.
uint32_t text_capacity(const VyrGlobal* world) {
    const uint32_t c = world->chopLength;
    const uint64_t wanted = c ? uint64_t(c) + 5 : 0;
    const uint64_t b = world->vyrblock;
    uint64_t capacity;
    if (c && wanted <= TRACE_MIN_TEXT)
        capacity = TRACE_MIN_TEXT;
    else if (b && b < wanted + TRACE_RECORD_HEADER)
        capacity = b <= TRACE_RECORD_HEADER + TRACE_MIN_TEXT ? TRACE_MIN_TEXT : b - TRACE_RECORD_HEADER;
    else
        capacity = wanted;
    if (capacity < TRACE_MIN_TEXT)
        capacity = TRACE_MIN_TEXT;
    return capacity > UINT32_MAX - TRACE_RECORD_HEADER ? UINT32_MAX - TRACE_RECORD_HEADER : uint32_t(capacity);
}

// Frees the record block (the record goes back into the world's area).
void release_record_block(VyrGlobal* world) {
    VyrTraceRecordFields& f = fields(world);
    if (f.traceRecordBlock) {
        world_free(world, f.traceRecordBlock);
        f.traceRecordBlock = nullptr;
    }
    use_record(world, area_record(world), TRACE_MIN_TEXT);
}

// Frees one chained record and its pairs.
void free_chained(VyrGlobal* world, trace_record* record) {
    world_free(world, record->pairs);
    world_free(world, record);
}

// Frees the chain that the current record heads.
void release_chain(VyrGlobal* world) {
    trace_record* record = trace_current_record(world);
    trace_record* node = record->next;
    record->next = nullptr;
    while (node) {
        trace_record* next = node->next;
        free_chained(world, node);
        node = next;
    }
}

// Starts the trace of a call (trace_reset and ber_trace_start): drops what the last trace
// left, sizes the text area, sets the level and clears the item and the record.
void start_trace(VyrGlobal* world) {
    VyrTraceRecordFields& f = fields(world);
    release_chain(world);
    release_record_block(world);
    uint32_t capacity = text_capacity(world);
    if (capacity > TRACE_MIN_TEXT) {
        f.traceRecordBlock = trace_block(world, size_t(capacity) + TRACE_RECORD_HEADER);
        use_record(world, static_cast<trace_record*>(f.traceRecordBlock), capacity);
    }
    VyrInnerGlobal* inner = world->inner;
    if (inner->nestedCall && !(inner->containedValueBits & CV_TRACE_SAME_LEVEL))
        ++f.traceLevel;
    else
        f.traceLevel = 0;
    clear_item(f);
    zero_record(world);
}

// The name a trace line shows for a type, or null for an anonymous one.
const char* type_name_of(const ct_type_entry* type) {
    if ((type->type_flags & TF_ANONYMOUS) || !type->name)
        return nullptr;
    return name_prefix_skip(type->name);
}

// Fills the record from the item (the part that every rule shares).
void fill_record(VyrGlobal* world) {
    VyrTraceRecordFields& f = fields(world);
    trace_record* r = trace_current_record(world);
    if (f.traceItemName)
        r->identifier = f.traceItemName;
    if (f.traceItemNumber != 0) {
        r->componentNumber = f.traceItemNumber;
        r->numberHidden = f.traceItemNumberHidden;
    }
    const ct_type_entry* type = f.traceItemType;
    if (type) {
        r->level = f.traceLevel;
        r->typeName = type_name_of(type);
        r->kindName = type_kind_name(type);
        r->kind = type->kind == K_SKIPPED ? TRACE_SKIPPED_FIELD : TRACE_FIELD;
        if (f.traceItemKind == TI_FIELD_COUNT && !(type->type_flags & TF_EXTENSIBLE))
            r->flags |= 1;
    }
    r->itemKind = f.traceItemKind;
    r->value = f.traceItemValue;
    r->fragment = f.traceItemFragment;
    r->encoded = f.traceItemEncoded;
    char* text = trace_text(r);
    if (type && f.traceText && f.traceText != text && f.traceText[0] != '\0') {
        size_t n = std::strlen(f.traceText);
        if (n >= f.traceTextCapacity)
            n = f.traceTextCapacity - 1;
        std::memmove(text, f.traceText, n);
        text[n] = '\0';
    }
}

// Fills a BER record from the item; returns true when the record is complete.
bool ber_fill_record(VyrGlobal* world) {
    VyrTraceRecordFields& f = fields(world);
    trace_record* r = trace_current_record(world);
    fill_record(world);
    const ct_type_entry* type = f.traceItemType;
    const bool immediate = (world->internalFlags & IF_FRONT_TO_BACK) != 0;
    if (f.traceItemTag != 0) {
        if (f.traceItemConstructed)
            r->flags &= ~1u;
        else
            r->flags |= 1u;
    }
    if (type && (type->kind == K_OPEN_TYPE_DEFERRED || type->kind == K_OPEN_TYPE_HANDLE) &&
        (type->optional_count & 1))
        r->implicit = 1;
    const bool eoc = r->kind == TRACE_EOC;
    if (!eoc && f.traceItemTag != 0 && f.tracePendingPairs > 0 && r->pairs) {
        int32_t pending = --f.tracePendingPairs;
        int32_t extra = (world->internalFlags & IF_TRACE_EXTRA_PAIR) ? 1 : 0;
        int32_t index = immediate ? r->pairCount - extra - pending - 1 : pending;
        if (index >= 0 && index < r->pairCount) {
            trace_pair& pair = static_cast<trace_pair*>(r->pairs)[index];
            pair.tag = f.traceItemTag;
            if (f.traceItemValue >= 0) {
                pair.length = f.traceItemValue;
                pair.flags |= TRACE_DEFINITE;
            } else {
                pair.flags &= ~TRACE_DEFINITE;
            }
        }
    }
    if (eoc && f.tracePendingPairs > 0 && r->pairs) {
        int32_t pending = --f.tracePendingPairs;
        int32_t index = immediate ? r->pairCount - pending - 1 : pending;
        if (index >= 0 && index < r->pairCount)
            static_cast<int32_t*>(r->pairs)[index] = f.traceLevel;
    }
    bool complete;
    if (immediate)
        complete = eoc ? type == nullptr : type != nullptr;
    else
        complete = f.tracePendingPairs == 0 && !eoc;
    if (complete && !eoc && r->pairCount > 0) {
        r->level -= r->pairCount - 1;
        if (r->level < 0)
            r->level = 0;
    }
    return complete;
}

} // namespace

int trace_output_vwrite(VyrGlobal* world, const char* format, va_list arguments) {
    if (!world || !world->printStream || !format)
        return 0;
    VyrInnerGlobal* inner = world->inner;
    const bool to_callback = world->controlTable && inner && (inner->userPrintFunction || world->printHook);
    const bool to_function = world->printFunction && world->printFunction != world->initialPrintFunction;
    if (to_callback && inner->userPrintFunction && format[0] == '%' && format[1] == 's' && format[2] == '\0') {
        // A finished text ("%s"): handed over as it is, without formatting it again.
        va_list copy;
        va_copy(copy, arguments);
        const char* piece = va_arg(copy, const char*);
        va_end(copy);
        if (piece) {
            inner->userPrintFunction(world, piece);
            return int(std::strlen(piece));
        }
    }
    if (to_callback || to_function) {
        std::string text;
        if (!format_text(text, format, arguments))
            return -1;
        if (!to_callback)
            return world->printFunction(world->printStream, "%s", text.c_str());
        if (inner->userPrintFunction) {
            inner->userPrintFunction(world, text.c_str());
            return int(text.size());
        }
        return world->printHook(world, text.c_str());
    }
    return trace_output_stream(world->printStream, format, arguments);
}

int trace_output_stream(FILE* stream, const char* format, va_list arguments) {
    CLocaleScope c;
    int n = std::vfprintf(stream, format, arguments);
    std::fflush(stream);
    return n;
}

int trace_output_write(VyrGlobal* world, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int n = trace_output_vwrite(world, format, arguments);
    va_end(arguments);
    return n;
}

trace_record* trace_current_record(VyrGlobal* world) {
    VyrTraceRecordFields& f = fields(world);
    if (!f.traceRecord)
        use_record(world, area_record(world), TRACE_MIN_TEXT);
    return static_cast<trace_record*>(f.traceRecord);
}

bool trace_text_room(VyrGlobal* world, uint64_t count) {
    VyrTraceRecordFields& f = fields(world);
    trace_record* old = trace_current_record(world);
    if (count <= f.traceTextCapacity)
        return false;
    if (world->vyrblock != 0 || count > UINT32_MAX - TRACE_RECORD_HEADER)
        return true;
    auto* block = static_cast<trace_record*>(trace_block(world, size_t(count) + TRACE_RECORD_HEADER));
    std::memcpy(block, old, TRACE_RECORD_HEADER + f.traceTextCapacity);
    if (f.traceRecordBlock)
        world_free(world, f.traceRecordBlock);
    f.traceRecordBlock = block;
    use_record(world, block, uint32_t(count));
    return false;
}

void trace_reset(VyrGlobal* world) { start_trace(world); }

void ber_trace_start(VyrGlobal* world) {
    VyrTraceRecordFields& f = fields(world);
    world_free(world, f.tracePairsBlock);
    f.tracePairsBlock = nullptr;
    f.tracePendingPairs = 0;
    start_trace(world);
}

void trace_set_item(VyrGlobal* world, const char* identifier, int32_t number, int32_t hidden) {
    VyrTraceRecordFields& f = fields(world);
    f.traceItemName = identifier;
    f.traceItemNumber = number;
    f.traceItemNumberHidden = hidden;
}

void trace_get_item(VyrGlobal* world, const char** identifier, int32_t* number, int32_t* hidden) {
    VyrTraceRecordFields& f = fields(world);
    if (identifier)
        *identifier = f.traceItemName;
    if (number)
        *number = f.traceItemNumber;
    if (hidden)
        *hidden = f.traceItemNumberHidden;
}

void trace_field_done(VyrGlobal* world) {
    VyrTraceRecordFields& f = fields(world);
    if (!world->inner->tracerActive) {
        fill_record(world);
        if (world->internalFlags & IF_FRONT_TO_BACK) {
            trace_record* record = trace_current_record(world);
            trace_print_record(world, record);
            start_next_line(record);
        }
    }
    f.traceItemName = nullptr;
    f.traceItemNumber = 0;
    f.traceItemType = nullptr;
}

void ber_trace_begin(VyrGlobal* world, int32_t pair_count, int32_t mode) {
    VyrTraceRecordFields& f = fields(world);
    trace_record* r = trace_current_record(world);
    if (pair_count < 0)
        pair_count = 0;
    if (mode == 0 || mode == 1) {
        world_free(world, f.tracePairsBlock);
        f.tracePairsBlock = nullptr;
        int32_t count = pair_count + mode;
        r->kind = TRACE_FIELD;
        r->pairCount = count;
        if (count > 0)
            f.tracePairsBlock = trace_block(world, size_t(count) * sizeof(trace_pair));
        r->pairs = f.tracePairsBlock;
        f.tracePendingPairs = pair_count;
        if (mode == 1)
            world->internalFlags |= IF_TRACE_EXTRA_PAIR;
        else
            world->internalFlags &= ~IF_TRACE_EXTRA_PAIR;
        return;
    }
    r->kind = TRACE_EOC;
    if (!r->pairs) {
        world_free(world, f.tracePairsBlock);
        f.tracePairsBlock = pair_count > 0 ? trace_block(world, size_t(pair_count) * sizeof(int32_t)) : nullptr;
        r->pairs = f.tracePairsBlock;
        r->pairCount = pair_count;
        f.tracePendingPairs = pair_count;
    }
}

void ber_trace_end(VyrGlobal* world) {
    VyrTraceRecordFields& f = fields(world);
    if (!world->inner->tracerActive && ber_fill_record(world)) {
        trace_record* r = trace_current_record(world);
        if (world->internalFlags & IF_FRONT_TO_BACK) {
            trace_print_record(world, r);
            world_free(world, f.tracePairsBlock);
            f.tracePairsBlock = nullptr;
            zero_record(world);
        } else {
            size_t text = std::strlen(trace_text(r)) + 1;
            auto* copy = static_cast<trace_record*>(trace_block(world, TRACE_RECORD_HEADER + text));
            std::memcpy(copy, r, TRACE_RECORD_HEADER + text);
            copy->pairs = f.tracePairsBlock;
            f.tracePairsBlock = nullptr;
            copy->next = r->next;
            r->next = copy;
            zero_record(world);
        }
    }
    f.traceItemName = nullptr;
    f.traceItemNumber = 0;
    f.traceItemType = nullptr;
    f.traceItemTag = 0;
}

void ber_trace_flush(VyrGlobal* world) {
    if (world->internalFlags & IF_FRONT_TO_BACK)
        return;
    trace_record* r = trace_current_record(world);
    while (trace_record* node = r->next) {
        r->next = node->next;
        try {
            trace_print_record(world, node);
        } catch (...) {
            free_chained(world, node);
            throw;
        }
        free_chained(world, node);
    }
}

void release_temp_block(VyrGlobal* world) {
    if (!world || !world->inner)
        return;
    VyrTraceRecordFields& f = fields(world);
    release_chain(world);
    world_free(world, f.tracePairsBlock);
    f.tracePairsBlock = nullptr;
    f.tracePendingPairs = 0;
    release_record_block(world);
    zero_record(world);
}
