// The flag words, rules selection, report flags, diagnostic text and print channel of a world.
#include "runtime/core/world_options.h"

#include <cstdarg>
#include <cstring>

#include "runtime/core/encoding_dump.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_services.h"

uint32_t normalise_flags(uint32_t flags) {
    if (flags & COMPRESS)
        flags |= DEFER;
    if (flags & STRICT_ENCODING_DECODING_RULES)
        flags &= ~VYR_RELAXED;
    if (flags & ARM_TRAP)
        flags &= ~TRAPPING;
    else
        flags |= TRAPPING;
    return flags;
}

uint32_t vyrGetEncodingFlags(VyrGlobal* world) {
    return world ? world->encodingFlags : UINT32_MAX;
}

uint32_t vyrGetDecodingFlags(VyrGlobal* world) {
    return world ? world->decodingFlags : UINT32_MAX;
}

uint32_t vyrGetFlags(VyrGlobal* world) {
    return world ? world->encodingFlags | world->decodingFlags : UINT32_MAX;
}

int32_t vyrSetEncodingFlags(VyrGlobal* world, uint32_t flags) {
    if (!world)
        return 6;
    world->encodingFlags = normalise_flags(flags);
    return 0;
}

int32_t vyrSetDecodingFlags(VyrGlobal* world, uint32_t flags) {
    if (!world)
        return 6;
    world->decodingFlags = normalise_flags(flags);
    return 0;
}

int32_t vyrSetFlags(VyrGlobal* world, uint32_t flags) {
    int32_t result = vyrSetEncodingFlags(world, flags);
    if (result != 6)
        vyrSetDecodingFlags(world, flags);
    return result;
}

uint32_t vyrGetExtendedFlags(VyrGlobal* world) {
    return world ? world->extendedFlags : UINT32_MAX;
}

int32_t vyrSetExtendedFlags(VyrGlobal* world, uint32_t flags) {
    if (!world)
        return 6;
    world->extendedFlags = flags;
    return 0;
}

uint32_t vyrGetBehaviourFlags(VyrGlobal* world) {
    return world ? world->behaviourFlags : UINT32_MAX;
}

int32_t vyrSetBehaviourFlags(VyrGlobal* world, uint32_t flags) {
    if (!world)
        return 6;
    world->behaviourFlags = flags;
    return 0;
}

uint32_t vyrGetReportFlags(VyrGlobal* world) {
    return world && world->inner ? world->inner->reportFlags : UINT32_MAX;
}

int32_t vyrSetReportFlags(VyrGlobal* world, uint32_t flags) {
    if (!world)
        return 6;
    VyrInnerGlobal* inner = world->inner;
    if (!inner)
        return 20;
    inner->reportFlags = flags;
    inner->printPduHook = reinterpret_cast<void*>(VyrPrintPDU);
    inner->hexDumpHook = reinterpret_cast<void*>(vyrPrintHex);
    inner->textDumpHook = reinterpret_cast<void*>(vyrPrintEncodedText);
    inner->reportEncoderBegin = report_encoder_begin;
    inner->reportDecoderBegin = report_decoder_begin;
    inner->reportEncoderEnd = report_encoder_end;
    inner->reportDecoderEnd = report_decoder_end;
    return 0;
}

int32_t vyrGetEncodingRules(VyrGlobal* world) {
    return world ? world->encodingRules : -1;
}

void world_rule_mask(VyrGlobal* world, int32_t* count, const uint8_t** mask) {
    if (!world || !world->inner)
        return;
    if (count)
        *count = world->inner->ruleBitCount;
    if (mask)
        *mask = world->inner->ruleMaskPointer;
}

int rule_bit_set(const VyrGlobal* world, int32_t bit) {
    const VyrInnerGlobal* inner = world ? world->inner : nullptr;
    if (!inner || bit < 0)
        return 0;
    if (!inner->ruleMaskPointer)
        return 1;
    if (bit > inner->ruleBitCount)
        return 0;
    return (inner->ruleMaskPointer[bit / 8] >> (bit % 8)) & 1;
}

int rule_available(const VyrGlobal* world, int32_t bit) {
    return rule_bit_set(world, bit);
}

namespace {

// One row of the rules table: the availability bits and the entries that make rules linked.
struct RulesRow {
    int32_t bits[3];                // -1 ends the list
    VyrEncodeEntry VyrInnerGlobal::*encode;
    VyrDecodeEntry VyrInnerGlobal::*decode;
};

const RulesRow* rules_row(int32_t rules) {
    static const RulesRow rows[VYR_RULE_COUNT] = {
        /*  0 BER  */ {{RB_BER, RB_DER, RB_CER}, &VyrInnerGlobal::berEncode, &VyrInnerGlobal::berDecode},
        /*  1 PER  */ {{RB_PER_ALIGNED, RB_PER_UNALIGNED, RB_PER_SECOND}, &VyrInnerGlobal::perEncode,
                       &VyrInnerGlobal::perDecode},
        /*  2 UPER */ {{RB_PER_ALIGNED, RB_PER_UNALIGNED, RB_PER_SECOND}, &VyrInnerGlobal::perEncode,
                       &VyrInnerGlobal::perDecode},
        /*  3 DER  */ {{RB_DER, -1, -1}, &VyrInnerGlobal::berEncode, &VyrInnerGlobal::berDecode},
        /*  4 ECN  */ {{-1, -1, -1}, nullptr, nullptr},
        /*  5 XER  */ {{RB_XER, RB_CXER, -1}, &VyrInnerGlobal::xerEncode, &VyrInnerGlobal::xerDecode},
        /*  6 CXER */ {{RB_CXER, -1, -1}, &VyrInnerGlobal::xerEncode, &VyrInnerGlobal::xerDecode},
        /*  7 CER  */ {{RB_CER, -1, -1}, &VyrInnerGlobal::berEncode, &VyrInnerGlobal::berDecode},
        /*  8 EXER */ {{RB_EXER, -1, -1}, &VyrInnerGlobal::exerEncode, &VyrInnerGlobal::exerDecode},
        /*  9 OER  */ {{RB_OER, RB_COER, -1}, &VyrInnerGlobal::oerEncode, &VyrInnerGlobal::oerDecode},
        /* 10 COER */ {{RB_COER, -1, -1}, &VyrInnerGlobal::oerEncode, &VyrInnerGlobal::oerDecode},
        /* 11 JSON */ {{RB_JSON, -1, -1}, &VyrInnerGlobal::jsonEncode, &VyrInnerGlobal::jsonDecode},
    };
    return rules >= 0 && rules < VYR_RULE_COUNT && rules != VYR_ECN ? &rows[rules] : nullptr;
}

} // namespace

int32_t vyrSetEncodingRules(VyrGlobal* world, int32_t rules) {
    if (!world)
        return 6;
    const RulesRow* row = rules_row(rules);
    if (!row)
        return 22;
    world->encodingRules = rules;
    const VyrInnerGlobal* inner = world->inner;
    if (!inner)
        return 23;
    bool available = false;
    for (int32_t bit : row->bits)
        if (bit >= 0 && rule_available(world, bit))
            available = true;
    if (!available)
        return 23;
    // The second PER form alone is taken without the linked test.
    if ((rules == VYR_PER_ALIGNED || rules == VYR_PER_UNALIGNED) && !rule_available(world, RB_PER_ALIGNED) &&
        !rule_available(world, RB_PER_UNALIGNED))
        return 0;
    return inner->*(row->encode) || inner->*(row->decode) ? 0 : 23;
}

const char* vyrGetErrorMsg(VyrGlobal* world) {
    if (!world)
        return nullptr;
    if (world->inner && world->inner->longMessage && world->message[0] != '\0')
        return world->inner->longMessage;
    return world->message;
}

void vyrGetUserPrintFunction(VyrGlobal* world, FILE** stream, VyrUserPrintFn* callback) {
    if (!world)
        return;
    if (stream)
        *stream = world->printStream;
    if (callback)
        *callback = world->inner ? world->inner->userPrintFunction : nullptr;
}

void vyrSetUserPrintFunction(VyrGlobal* world, FILE* stream, VyrUserPrintFn callback) {
    if (!world)
        return;
    if (world->inner)
        world->inner->userPrintFunction = callback;
    if (stream)
        world->printStream = stream;
}

void world_get_print_hook(VyrGlobal* world, FILE** stream, VyrPrintHook* hook) {
    if (!world)
        return;
    if (stream)
        *stream = world->printStream;
    if (hook)
        *hook = world->printHook;
}

int vyrPrint(VyrGlobal* world, const char* format, ...) {
    if (!format)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    int n = world ? trace_output_vwrite(world, format, arguments) : trace_output_stream(stdout, format, arguments);
    va_end(arguments);
    return n;
}

int32_t vyrOpenTraceFile(VyrGlobal* world, const char* name) {
    if (!world || !name)
        return 6;
    if (world->savedPrintStream)
        return 28;
    FILE* file = std::fopen(name, "w");
    if (!file)
        return 27;
    world->savedPrintStream = world->printStream;
    world->printStream = file;
    return 0;
}

int32_t vyrCloseTraceFile(VyrGlobal* world) {
    if (!world)
        return 6;
    if (!world->savedPrintStream)
        return 0;
    // The stream is gone after fclose whatever it reports, so the print stream is restored
    // also when the close fails.
    int closed = std::fclose(world->printStream);
    world->printStream = world->savedPrintStream;
    world->savedPrintStream = nullptr;
    return closed == 0 ? 0 : 46;
}

int32_t VyrPrintPDU(VyrGlobal* world, int32_t pdu, void* value) {
    if (!world)
        return 6;
    if (!world->controlTable)
        return 20;
    const VyrValueServices* services = value_services();
    // The value layer registers its printer (link_value_api); a run-time without it answers 18.
    if (!services || !services->printPduValue)
        return 18;
    return services->printPduValue(world, pdu, value, world->controlTable);
}

namespace {

// True when `text` may stand in an XML prolog as it is: shorter than the setting's room and
// free of the quote and angle brackets that would end its literal or the markup.
bool prolog_text_fits(const char* text) {
    size_t length = std::strlen(text);
    return length < VYR_XML_PROLOG_TEXT && std::strpbrk(text, "\"<>") == nullptr;
}

} // namespace

int32_t vyrSetXmlDoctype(VyrGlobal* world, int32_t doctype_kind, const char* name, const char* identifier) {
    if (!world || !world->inner)
        return 6;
    VyrXmlProlog& prolog = world->inner->xmlProlog;
    if (doctype_kind == 0) {
        prolog.doctypeKind = 0;
        prolog.doctypeName[0] = prolog.doctypeIdentifier[0] = '\0';
        return 0;
    }
    if (doctype_kind < 0 || doctype_kind > 2 || !name || !*name || !identifier || !prolog_text_fits(name) ||
        !prolog_text_fits(identifier))
        return 22;
    prolog.doctypeKind = doctype_kind;
    std::strcpy(prolog.doctypeName, name);
    std::strcpy(prolog.doctypeIdentifier, identifier);
    return 0;
}

int32_t vyrSetXmlStylesheet(VyrGlobal* world, const char* reference) {
    if (!world || !world->inner)
        return 6;
    if (!reference)
        reference = "";
    if (!prolog_text_fits(reference))
        return 22;
    std::strcpy(world->inner->xmlProlog.styleSheet, reference);
    return 0;
}
