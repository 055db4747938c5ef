// The report sections around an encode or decode, chosen by the world's report flags: the
// value to encode, the trace heading (which turns DEBUGPDU on for the call), the encoder's
// output or the decoder's input as a dump, the error message, the decoded value.
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/trace.h"

namespace {

// Report flag bits.
enum : uint32_t {
    RP_DECODER_TRACE = 0x01,
    RP_ENCODER_TRACE = 0x02,
    RP_DECODED_VALUE = 0x04,
    RP_DECODER_INPUT = 0x08,
    RP_ENCODER_OUTPUT = 0x10,
    RP_ENCODER_INPUT = 0x20,
    RP_ERROR_MESSAGE = 0x40,
    RP_HEX_HEADINGS = 0x80,
};

const char hex_heading[] = "#   Offset    Stream of Octets Written in Hexadecimal    Character Format\n";
const char hex_rule[] = "#   ======    =======================================    ================\n";

// The world's report flags.
uint32_t report_flags(const VyrGlobal* world) { return world->inner ? world->inner->reportFlags : 0; }

// The line end that separates a heading from an earlier section of the same call.
const char* prefix(bool earlier_section) { return earlier_section ? "\n" : ""; }

// True when `buffer` is a marked object of the memory manager rather than plain memory.
bool is_marked_object(VyrGlobal* world, const void* buffer) {
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    int32_t marked = vyrGetMarkedObjectKind(world, reinterpret_cast<intptr_t>(buffer));
    world->decodingFlags = saved;
    return marked != 0;
}

// True for the rules whose encodings are XML text.
bool xml_rules(const VyrGlobal* world) {
    return world->encodingRules == VYR_XER || world->encodingRules == VYR_CXER || world->encodingRules == VYR_EXER;
}

// Dumps an encoding: as text for the XML rules without COMPRESS, else in hexadecimal (framed
// by column headings when the report flags ask for them).
void dump_encoding(VyrGlobal* world, const unsigned char* data, int32_t length, uint32_t coding_flags) {
    VyrInnerGlobal* inner = world->inner;
    if (xml_rules(world) && !(coding_flags & COMPRESS)) {
        if (auto text = reinterpret_cast<VyrTextDumpHook>(inner->textDumpHook)) {
            text(world, data, length, 1);
            trace_output_write(world, "\n");
        }
        return;
    }
    auto hex = reinterpret_cast<VyrHexDumpHook>(inner->hexDumpHook);
    if (!hex)
        return;
    const bool headings = (inner->reportFlags & RP_HEX_HEADINGS) != 0;
    if (headings)
        trace_output_write(world, "%s%s", hex_heading, hex_rule);
    hex(world, data, length);
    if (headings)
        trace_output_write(world, "%s", hex_rule);
}

// The message of a failed call: the enlarged one when there is one and the message is not
// empty, else the message.
const char* failure_message(const VyrGlobal* world) {
    if (world->message[0] == '\0')
        return nullptr;
    if (world->inner && world->inner->longMessage)
        return world->inner->longMessage;
    return world->message;
}

// Removes a DEBUGPDU that a begin section added.
void remove_added_debugpdu(VyrGlobal* world, uint32_t* flag_word) {
    if (world->inner->reportState & RS_DEBUGPDU_ADDED) {
        *flag_word &= ~DEBUGPDU;
        world->inner->reportState &= ~RS_DEBUGPDU_ADDED;
    }
}

// Turns DEBUGPDU on for the call (in the world's flag word and the call's flags) when it is
// off, remembering to remove it.
void add_debugpdu(VyrGlobal* world, uint32_t* flag_word, uint32_t* call_flags) {
    if (*flag_word & DEBUGPDU)
        return;
    *flag_word |= DEBUGPDU;
    if (call_flags)
        *call_flags |= DEBUGPDU;
    world->inner->reportState |= RS_DEBUGPDU_ADDED;
}

} // namespace

void report_encoder_begin(VyrGlobal* world, int32_t pdu, void* value, uint32_t* flags, const unsigned char*,
                          int32_t) {
    if (!world || !world->inner || (world->encodingFlags & DETERMINE_ENC_LENGTH))
        return;
    const uint32_t report = report_flags(world);
    auto print_pdu = reinterpret_cast<VyrPrintPduHook>(world->inner->printPduHook);
    if ((report & RP_ENCODER_INPUT) && print_pdu) {
        trace_output_write(world, "The input to the encoder:\n\n");
        print_pdu(world, pdu, value);
    }
    if ((report & RP_ENCODER_TRACE) && world->encodingRules != VYR_EXER) {
        add_debugpdu(world, &world->encodingFlags, flags);
        trace_output_write(world, "%sThe encoder trace messages:\n\n", prefix(report & RP_ENCODER_INPUT));
    }
}

void report_encoder_end(VyrGlobal* world, int32_t code, const unsigned char* encoding, int32_t length) {
    if (!world || !world->inner || (world->encodingFlags & DETERMINE_ENC_LENGTH))
        return;
    remove_added_debugpdu(world, &world->encodingFlags);
    const uint32_t report = report_flags(world);
    const char* lead = prefix(report & (RP_ENCODER_TRACE | RP_ENCODER_INPUT));
    if (code != 0) {
        const char* message = failure_message(world);
        if ((report & RP_ERROR_MESSAGE) && message)
            trace_output_write(world, "%sThe encoder error message:\n\n%s", lead, message);
        return;
    }
    if (!(report & RP_ENCODER_OUTPUT) || is_marked_object(world, encoding))
        return;
    trace_output_write(world, "%sThe encoder output:\n\n", lead);
    dump_encoding(world, encoding, length, world->encodingFlags);
}

void report_decoder_begin(VyrGlobal* world, const unsigned char* encoding, int32_t length, uint32_t* flags) {
    if (!world || !world->inner)
        return;
    const uint32_t report = report_flags(world);
    if ((report & RP_DECODER_INPUT) && !is_marked_object(world, encoding)) {
        trace_output_write(world, "The input to the decoder:\n\n");
        dump_encoding(world, encoding, length, world->decodingFlags);
    }
    if ((report & RP_DECODER_TRACE) && world->encodingRules != VYR_EXER) {
        add_debugpdu(world, &world->decodingFlags, flags);
        trace_output_write(world, "%sThe decoder trace messages:\n\n", prefix(report & RP_DECODER_INPUT));
    }
}

void report_decoder_end(VyrGlobal* world, int32_t code, int32_t pdu, void* value) {
    if (!world || !world->inner)
        return;
    remove_added_debugpdu(world, &world->decodingFlags);
    const uint32_t report = report_flags(world);
    const char* lead = prefix(report & (RP_DECODER_TRACE | RP_DECODER_INPUT));
    if (code != 0) {
        const char* message = failure_message(world);
        if ((report & RP_ERROR_MESSAGE) && message)
            trace_output_write(world, "%sThe decoder error message:\n\n%s", lead, message);
        return;
    }
    auto print_pdu = reinterpret_cast<VyrPrintPduHook>(world->inner->printPduHook);
    if ((report & RP_DECODED_VALUE) && print_pdu) {
        trace_output_write(world, "%sThe decoder output:\n\n", lead);
        print_pdu(world, pdu, value);
    }
}
