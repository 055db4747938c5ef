// vyrEncode and vyrDecode with their dispatch by encoding rules, the encoding-length query,
// the length of a BER TLV and the decoder's state getters.
#include "runtime/core/entry_points.h"

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"

namespace {

// Row 53, "The requested encoding rules were not linked: " (code 23).
constexpr int32_t MSG_RULES_NOT_LINKED = 53;

// The codec entries that the selected rules name.
struct Entries {
    VyrEncodeEntry encode = nullptr;
    VyrDecodeEntry decode = nullptr;
};

// Picks the entries of the world's rules. Returns 0, or the row to report: 51 for unknown
// rules. DER and CER need their link bits in `internalFlags`, CXER and COER their
// availability bits; without them the entries stay null.
inline int32_t choose_entries(const VyrGlobal* world, Entries& entries) {
    const VyrInnerGlobal* inner = world->inner;
    int32_t rules = world->encodingRules;
    if (rules < 0 || rules >= VYR_RULE_COUNT || rules == VYR_ECN)
        return MSG_UNKNOWN_RULES;
    if (!inner)
        return 0;
    switch (rules) {
    case VYR_BER:
        entries = {inner->berEncode, inner->berDecode};
        break;
    case VYR_PER_ALIGNED: case VYR_PER_UNALIGNED:
        entries = {inner->perEncode, inner->perDecode};
        break;
    case VYR_DER:
        if (world->internalFlags & IF_DER_LINKED)
            entries = {inner->berEncode, inner->berDecode};
        break;
    case VYR_XER:
        entries = {inner->xerEncode, inner->xerDecode};
        break;
    case VYR_CXER:
        if (rule_bit_set(world, RB_CXER))
            entries = {inner->xerEncode, inner->xerDecode};
        break;
    case VYR_CER:
        if (world->internalFlags & IF_CER_LINKED)
            entries = {inner->berEncode, inner->berDecode};
        break;
    case VYR_EXER:
        entries = {inner->exerEncode, inner->exerDecode};
        break;
    case VYR_OER:
        entries = {inner->oerEncode, inner->oerDecode};
        break;
    case VYR_COER:
        if (rule_bit_set(world, RB_COER))
            entries = {inner->oerEncode, inner->oerDecode};
        break;
    case VYR_JSON:
        entries = {inner->jsonEncode, inner->jsonDecode};
        break;
    default:
        break;
    }
    return 0;
}

// Formats a diagnostic of the entry points into `message` and returns its code.
int32_t entry_diagnostic(VyrGlobal* world, int32_t message, char letter, const void* argument = nullptr) {
    return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, message, letter, argument);
}

// The failures of check_dispatch: unknown rules, a world without a control table (or without
// the inner record that only a live world has), a missing entry. Returns the reported code.
[[gnu::noinline]] int32_t dispatch_failure(VyrGlobal* world, int32_t row, char letter) {
    if (row != 0)
        return entry_diagnostic(world, row, letter);
    if (!world->controlTable || !world->inner)
        return entry_diagnostic(world, MSG_NULL_CONTROL_TABLE, letter);
    const char* name = encoding_rule_name(world->encodingRules);
    return entry_diagnostic(world, MSG_RULES_NOT_LINKED, letter, name ? name : "");
}

// The checks shared by both doors once the entry is known (dispatch_failure); with none
// failing the message is cleared. Returns 0 to go on, or the reported code.
inline int32_t check_dispatch(VyrGlobal* world, int32_t row, bool entry_present, char letter) {
    if (row != 0 || !world->controlTable || !world->inner || !entry_present)
        return dispatch_failure(world, row, letter);
    world->message[0] = '\0';
    world->currentMessage = world->message;
    return 0;
}

// The data of a memory-block marked object, or the pointer itself when it is no such object.
// The memory manager is asked with SMART_POINTER set (and OBJECT_HANDLE clear, so that the
// question takes no reference).
unsigned char* resolve_marked(VyrGlobal* world, unsigned char* value) {
    const VyrMemoryManager* mm = world->memoryManager;
    if (!value || !mm)
        return value;
    uint32_t saved = world->decodingFlags;
    world->decodingFlags = (saved | SMART_POINTER) & ~OBJECT_HANDLE;
    unsigned char* data = value;
    if (mm->mm_marked_kind(world, reinterpret_cast<VyrHandle>(value)) == MARK_MEMORY_BLOCK)
        data = static_cast<unsigned char*>(mm->mm_marked_data(world, reinterpret_cast<VyrHandle>(value)));
    world->decodingFlags = saved;
    return data;
}

} // namespace

int32_t vyrEncode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output) {
    if (!world)
        return 6;
    if (!value || !output)
        return entry_diagnostic(world, MSG_NULL_ARGUMENT, 'E');
    uint32_t saved = world->encodingFlags;
    uint32_t flags = output->value ? saved | BUFFER_PROVIDED : saved;
    if (world->inner)
        world->inner->decoderState &= ~0xFu;
    Entries entries;
    int32_t row = choose_entries(world, entries);
    if (int32_t code = check_dispatch(world, row, entries.encode != nullptr, 'E'))
        return code;
    VyrInnerGlobal* inner = world->inner;
    if (inner->reportFlags && inner->reportEncoderBegin)
        inner->reportEncoderBegin(world, pdu, value, &flags, output->value, output->length);
    int32_t code = entries.encode(world, pdu, value, output, flags);
    if (inner->reportFlags && inner->reportEncoderEnd)
        inner->reportEncoderEnd(world, code, resolve_marked(world, output->value), output->length);
    world->encodingFlags = saved;
    return code;
}

int32_t vyrDecode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output) {
    if (!world)
        return 6;
    bool nested = world->inner && world->inner->nestedCall;
    bool oer = world->encodingRules == VYR_OER || world->encodingRules == VYR_COER;
    if (!pdu || !input || !output || (!input->value && !nested && !oer))
        return entry_diagnostic(world, MSG_NULL_ARGUMENT, 'D');
    uint32_t saved = world->decodingFlags;
    uint32_t flags = saved;
    if (nested) {
        flags = world->operationFlags;
    } else if (*output) {
        // A caller buffer starts at the next multiple of 8.
        uint32_t skip = uint32_t((8 - reinterpret_cast<uintptr_t>(*output) % 8) % 8);
        if (world->decodingLength <= int32_t(skip)) {
            int32_t size = world->decodingLength;
            return entry_diagnostic(world, MSG_BUFFER_TOO_SMALL, 'D', &size);
        }
        *output = static_cast<unsigned char*>(*output) + skip;
        world->decodingLength -= int32_t(skip);
        flags |= BUFFER_PROVIDED;
    } else {
        flags &= ~BUFFER_PROVIDED;
    }
    if (world->inner)
        world->inner->decoderState &= ~0xFu;
    Entries entries;
    int32_t row = choose_entries(world, entries);
    if (world->encodingRules == VYR_DER)
        flags &= ~VYR_RELAXED;
    if (int32_t code = check_dispatch(world, row, entries.decode != nullptr, 'D'))
        return code;
    VyrInnerGlobal* inner = world->inner;
    bool report = inner->reportFlags && !nested;
    if (report && inner->reportDecoderBegin)
        inner->reportDecoderBegin(world, resolve_marked(world, input->value), input->length, &flags);
    int32_t code = entries.decode(world, pdu, input, output, flags);
    if (report && inner->reportDecoderEnd)
        inner->reportDecoderEnd(world, code, *pdu, *output);
    world->decodingFlags = saved;
    return code;
}

int32_t vyrDetermineEncodingLength(VyrGlobal* world, int32_t pdu, void* value) {
    if (!world)
        return 0;
    uint32_t saved = world->encodingFlags;
    world->encodingFlags = (saved & ~DEBUGPDU) | DETERMINE_ENC_LENGTH;
    VyrBuf output{0, nullptr};
    int32_t code = vyrEncode(world, pdu, value, &output);
    world->encodingFlags = saved;
    return code == 0 ? output.length : 0;
}

int32_t ber_tlv_total_length(uintptr_t, const VyrBuf* buffer) {
    if (!buffer || buffer->length <= 0 || !buffer->value)
        return 0;
    const unsigned char* octets = buffer->value;
    const size_t available = size_t(buffer->length);
    size_t at = 0;
    unsigned char identifier = octets[at++];
    if ((identifier & 0x1F) == 0x1F) {
        // High tag number form: subsequent octets while bit 8 is set.
        unsigned char octet;
        do {
            if (at >= available)
                return 0;
            octet = octets[at++];
        } while (octet & 0x80);
    }
    if (at >= available)
        return 0;
    unsigned char first = octets[at++];
    uint64_t contents;
    if (first == 0x80)
        return 0;
    if (first < 0x80) {
        contents = first;
    } else {
        size_t count = first & 0x7F;
        if (count > 4 || count > available - at)
            return 0;
        contents = 0;
        for (size_t i = 0; i < count; ++i)
            contents = (contents << 8) | octets[at++];
    }
    uint64_t total = at + contents;
    return total > uint64_t(INT32_MAX) ? 0 : int32_t(total);
}

int32_t vyrGetDecoderState(VyrGlobal* world) {
    if (!world)
        return -1;
    return world->inner ? int32_t(world->inner->decoderState & 0xF) : 0;
}

int32_t vyrGetDecodedByteCount(VyrGlobal* world) {
    return world ? world->decodedByteCount : -1;
}
