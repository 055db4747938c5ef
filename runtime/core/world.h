// The run-time context: the world (VyrGlobal) that every public run-time function takes
// first, and its inner record (VyrInnerGlobal) that vyrinit hangs off it. Also the codec entry
// signatures, the encoded-data buffer VyrBuf, the encoding-rule ids, the rule-availability
// bits, the named flag bits and the return codes.
//
// The fields named by the core are members in their fixed order. What the codecs, the XML
// decoders, the tracer and the value interface keep in the world are sub-records (the
// Vyr*Fields structs below); each of those subsystems adds its fields to its own sub-record,
// so that no field of the core moves when they do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "runtime/core/control_table.h"
#include "runtime/core/memory_state.h"

struct VyrGlobal;
struct VyrMemoryManager;
struct VyrPositionContext;
struct error_context_node;

// The encoded-data buffer that encode and decode exchange with the caller.
struct VyrBuf {
    int32_t length;
    unsigned char* value;
};
static_assert(sizeof(VyrBuf) == 16 && offsetof(VyrBuf, value) == 8);

using VyrAllocateFn = void* (*)(size_t size);
using VyrReallocateFn = void* (*)(void* block, size_t size);
using VyrFreeFn = void (*)(void* block);
using VyrPrintFn = int (*)(FILE* stream, const char* format, ...);
using VyrBlockAllocateFn = void* (*)(VyrGlobal* world, size_t size);
using VyrBlockFreeFn = void (*)(VyrGlobal* world, void* block);
using VyrBlockReallocateFn = void* (*)(VyrGlobal* world, void* block, size_t size);
using VyrErrorHandler = void (*)(VyrGlobal* world, int32_t message, const void* argument);
using VyrPrintHook = int (*)(VyrGlobal* world, const char* text);
using VyrTermHook = void (*)(VyrGlobal* world);
// The report sections around every encode and decode (installed by the report-flag call).
using VyrReportEncoderBegin = void (*)(VyrGlobal* world, int32_t pdu, void* value, uint32_t* flags,
                                       const unsigned char* output, int32_t output_length);
using VyrReportEncoderEnd = void (*)(VyrGlobal* world, int32_t code, const unsigned char* encoding, int32_t length);
using VyrReportDecoderBegin = void (*)(VyrGlobal* world, const unsigned char* encoding, int32_t length,
                                       uint32_t* flags);
using VyrReportDecoderEnd = void (*)(VyrGlobal* world, int32_t code, int32_t pdu, void* value);

// Codec entry points.
using VyrEncodeEntry = int32_t (*)(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t flags);
using VyrDecodeEntry = int32_t (*)(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output,
                                   uint32_t flags);
// The open-type decoder of the BER and PER families: decodes the `*length` octets at `*octets`
// as PDU *pdu inside the running decode, stores the value at *decoded, moves *octets past what
// it read and leaves the unread length in *length.
using VyrOpenTypeDecoder = int32_t (*)(VyrGlobal* world, int32_t* pdu, unsigned char** octets, int32_t* length,
                                       void** decoded, uint32_t flags);

// Encoding-rule identifiers (`encodingRules`).
enum : int32_t {
    VYR_BER = 0, VYR_PER_ALIGNED = 1, VYR_PER_UNALIGNED = 2, VYR_DER = 3, VYR_ECN = 4, VYR_XER = 5,
    VYR_CXER = 6, VYR_CER = 7, VYR_EXER = 8, VYR_OER = 9, VYR_COER = 10, VYR_JSON = 11,
};
constexpr int32_t VYR_RULE_COUNT = 12;
// The name of a rule id in messages, or null outside 0-11.
const char* encoding_rule_name(int32_t rules);

// Rule-availability bit numbers (`ruleMask`).
enum : int32_t {
    RB_BER = 0, RB_PER_ALIGNED = 1, RB_PER_UNALIGNED = 2, RB_DER = 3, RB_XER = 4, RB_CXER = 5, RB_CER = 7,
    RB_EXER = 8, RB_PER_SECOND = 10, RB_OER = 12, RB_COER = 13, RB_JSON = 14,
};

// Encoder and decoder flag words (`encodingFlags`, `decodingFlags`).
enum : uint32_t {
    IGNORE_PDU_TAG = 0x1,
    DEBUGPDU = 0x2,
    BUFFER_PROVIDED = 0x4,
    RESTRAIN = 0x8,
    DEFINITE = 0x10,
    INDEFINITE = 0x20,
    DETERMINE_ENC_LENGTH = 0x40,
    FRONT_ALIGN = 0x80,
    BACK_ALIGN = 0x100,
    TRAPPING = 0x200,
    VYR_RELAXED = 0x400,
    CONSTRAIN = 0x800,
    OBJECT_HANDLE = 0x1000,
    AUTOMATIC_ENCDEC = 0x2000,
    ARM_TRAP = 0x20000,
    DONT_FREE_ENCODED = 0x40000,
    DONT_DO_ENCODED = 0x80000,
    DONT_DO_DECODED = 0x100000,
    SMART_POINTER = 0x200000,
    DEFER = 0x400000,
    IGNORE_DEFER_DECODING = DEFER,
    STRICT_CONSTRAINT_CHECKING = 0x800000,
    VYR_AUTO_ENCODE_WITHOUT_CHECKING_CONSTRAINT = 0x1000000,
    COMPACT_XER_ENCODING = 0x2000000,
    _XML_DECLARATION = 0x4000000,
    STRICT_PER_ENCODING_OF_DEFAULT_VALUES = 0x8000000,
    STRICT_ENCODING_DECODING_RULES = 0x20000000,
    COMPRESS = 0x40000000,
};

// `internalFlags` bits.
enum : uint32_t {
    IF_FAULT_HANDLED = 0x2,          // a memory-violation fault is being handled
    IF_HANDLER_INSTALLED = 0x4,      // the entry armed the fault trap
    IF_TRACING = 0x8,
    IF_PRINT_DIAGNOSTICS = 0x10,
    IF_FRONT_TO_BACK = 0x20,
    IF_RELAXED = 0x400,
    IF_DER_THROUGH_BER = 0x1000,
    IF_CHECKER_RUNNING = 0x2000,
    IF_OBJECT_SETS_LINKED = 0x4000,
    IF_WORLD_COPY = 0x20000,
    IF_DER_LINKED = 0x40000,
    IF_CER_LINKED = 0x80000,
    IF_NESTED_COMPARE = 0x100000,
    IF_OID_IRI_NO_EXCERPT = 0x200000,
};

// `extendedFlags` bits.
enum : uint32_t {
    XF_NEGATIVE_PDU = 0x1,
    XF_TYPE_INDEX = 0x2,             // the PDU number given to free/compare/copy is a 0-based type index
    XF_MARKED_HANDLING_4 = 0x4,
    XF_FREE_OPEN_ENCODINGS = 0x8,
    XF_CHECK_PATHS = 0x10,
    XF_XML_FINAL_NEWLINE = 0x200,     // the XML encoders end the encoding with a line break
    XF_MARKED_HANDLING_400 = 0x400,
    XF_SHARED_BLOCKS = 0x400,        // the free walk leaves blocks of the value API's shared-block set
    // The OER decoders skip the unknown extension additions of a relay-safe table instead of
    // keeping them in its placeholder (for a reader that never encodes the value again: the
    // additions cost it nothing but their position records).
    XF_UNKNOWN_ADDITIONS_SKIPPED = 0x100,
};

// `containedValueBits` of the inner record.
enum : uint32_t {
    CV_DEFER_STATE_1 = 0x1,
    CV_CONTAINED = 0x2,              // deferred state; also while a contained value is freed/compared
    CV_INPUT_OPEN = 0x8000,
    CV_DEFER_STATE_10000 = 0x10000,
};

// `operation` values.
enum : int32_t { OP_ENCODE = 0, OP_DECODE = 1, OP_CHECK = 2, OP_COMPARE = 3, OP_COPY = 4 };

// `behaviourFlags` bit that keeps the memory manager's temporary files at the end.
constexpr uint32_t BF_KEEP_TEMP_FILES = 0x10000;
constexpr uint32_t BF_SOCKET_AS_UNDEFINED = 0x400000;

constexpr size_t VYR_MESSAGE_SIZE = 512;

// A temporary value of the call in progress (`temporaryValues`).
struct VyrTempValue {
    VyrTempValue* next;
    int32_t pduNumber;              // -1: a marked object of the memory manager
    void* value;
};

// A deferred region of the decode in progress (`deferredRegions`): `length` octets at `data` +
// `offset` cleared when the decode ends, and `octets` (null when none), the block of the
// contained encoding that the cleared string pointed at, freed then.
struct VyrDeferredRegion {
    VyrDeferredRegion* next;
    void* data;
    uintptr_t offset;
    uintptr_t length;
    void* octets;
};

// The encoding-details tracer's hooks; its first operation sees every diagnostic first.
struct VyrTracerHooks {
    void (*onError)(VyrGlobal* world, int32_t message, const void* argument);
    // Nested decodes while a trace runs (nested_decode). With `capture` set (an open type
    // decoded through its relation under other rules than the trace's) the nested decode is a
    // plain one with the hook record detached: under `traceOther` it prints its own trace
    // (DEBUGPDU) between the two `bracket` notices (closing 0, then 1). With `capture` clear,
    // `decode`, when the tracer installs one, replaces vyrDecode so that the trace follows the
    // nested value. `nestedFailed` hears the code of a nested decode that failed.
    uint8_t capture;
    uint8_t traceOther;
    void (*bracket)(VyrGlobal* world, int32_t closing);
    int32_t (*decode)(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output);
    void (*nestedFailed)(VyrGlobal* world, int32_t code);
    // The PER open-type decoder's value decode of contents already in memory (an open type
    // whose key came later), replaced while a trace runs so that the trace walks the value:
    // `encoding` is the open type's kept encoding, the decoder input stands on it.
    void (*openType)(VyrGlobal* world, const unsigned char* encoding, const ct_type_entry* type);
};

// --- Sub-records of the world, one per subsystem that keeps fields in it ---

// The BER decoder's words (runtime/ber): the PDU's remaining definite length, the recorded
// identifier and length octets, the call's temporary-block chain, the open-type input words
// and the decoder's behaviour switches. It reads its input through the codecs' input window
// (`VyrCodecFields::input`); the absolute input position is `inputOffset` + its index.
struct VyrPositionRecord;
struct VyrMmOutputList;
struct VyrBerDecoderFields {
    int32_t pduRemaining;           // octets of the PDU's definite contents not yet read, -1 none
    uint32_t headerCount;           // octets in headerOctets
    unsigned char* headerOctets;    // the running call's recorded-header array
    void* tempChain;                // newest block of the temporary-block chain
    int32_t tempUseCount;           // calls using the chain
    uint32_t compatFlags;           // behaviour switches (0x1000000: PDU identified by its tag)
    uint8_t legacyBuffer;           // the caller's VyrBuf advances as octets are consumed
    uint8_t nestedDepth;            // nested ber_decode calls running in this world
    const ct_type_entry* ignoredTagType;   // PDU type decoded under IGNORE_PDU_TAG
    void* openTypeInput;            // set while ber_decode_open_type reads its input
    void* openTypeCompanion;
    uint32_t saveCount;             // octets kept under an input save mark
    uint32_t savePoint;             // index in the input block of the first octet not yet kept
    int32_t traceLength;            // the last header read, kept for the trace of its value
    uint16_t traceTag;
    uint8_t traceConstructed;
    uint8_t traceKept;              // a header is kept for the trace
    // Decode with positions: the position record that the last header went into, taken (and
    // cleared) by the value decode that follows the header, which closes it.
    VyrPositionRecord* headerRecord;
};
// The BER encoder's words (runtime/ber): the output word handed to the memory manager, the
// caller's buffer and where the encoding goes in it and the group depth of the canonical
// orders. The block being written, the position in it and the length counted under
// DETERMINE_ENC_LENGTH are the codecs' output window (`VyrCodecFields::output`).
struct VyrBerEncoderFields {
    unsigned char* outBuffer;       // the caller's buffer, null (run-time blocks) or a file's handle
    int32_t bufferMode;             // 0 run-time blocks, 1 caller's buffer front, 2 caller's buffer end
    unsigned char* callerBuffer;    // the caller's buffer (bufferMode 1 or 2)
    uint32_t callerLength;
    uint32_t groupDepth;            // open groups: their items are written into run-time blocks
    uint8_t callActive;             // the call owns temporary blocks
    uint8_t outputBegun;            // the memory manager has set up the output
    // The string of a contents-constrained value whose contained value was just encoded into
    // it: where it lies, the width of its length field, the offset of its data pointer and the
    // length and pointer it held before. A failing call puts them back (null: none).
    unsigned char* heldString;
    uint32_t heldLengthWidth;
    uint32_t heldDataOffset;
    uint64_t heldLength;
    void* heldData;
};
// The PER codec's words (runtime/codecs/per, named in per_codec.h): its state bits, the open
// fragmented contents of the decoder and what the last number field tells the trace. The
// variant and the reader's switches are bits of `internalFlags` (per_codec.h).
struct frag_reader;
struct VyrPerCodecFields {
    // (the block, positions and bit position of the PER reader and writer are the codecs'
    // input and output windows, VyrCodecWindow below)
    uint32_t stateBits;             // PER_STATE_* bits (per_codec.h)
    frag_reader* fragStack;         // decoder: the innermost open fragmented content
    uint32_t traceBits;             // bit length of the last number field, under trace
    uint8_t traceHasLength;         // that field was octet-counted behind a length determinant
};
// A window over one block of the memory manager, through which the codecs read their input
// and write their output (runtime/codecs/common/byte_window.h and bit_window.h): the block,
// its length in octets, the index of the next octet (written back to front: of the first
// written octet), the bits already used of the octet at that index, and what the window hands
// the memory manager for the next block.
struct VyrCodecWindow {
    unsigned char* block;
    uint32_t pos;
    uint32_t length;
    uint32_t bitPos;                // bits used of block[pos], 0-7, from its top bit
    uint8_t mode;                   // WINDOW_* of byte_window.h
    uint8_t bounded;                // the block is the whole input or output: no block follows
    uint64_t counted;               // output: octets counted when only the length is wanted
    unsigned char* data;            // input: the data word that the memory manager keeps
    VyrMmOutputList* list;          // output: the output list (null: the world's current one)
};
// Fields of the codecs (BER, PER, XER, OER, JSON entries).
struct VyrCodecFields {
    void* workState;
    VyrCodecWindow input;           // the decoders' input
    VyrCodecWindow output;          // the encoders' output
    VyrBerDecoderFields berDecoder;
    VyrBerEncoderFields berEncoder;
    VyrPerCodecFields per;
};
// Fields of the XML decoders.
struct VyrXmlDecoderFields {
    void* parser;
};
// Trace fields: encoded length in bits, value text buffer, value text present.
struct VyrTraceFields {
    uint32_t encodedBits;
    char* valueText;
    int32_t valueTextPresent;
};
// Input buffer fields of the codecs.
struct VyrInputFields {
    const unsigned char* data;
    uint32_t length;
};
// Decoder counters that a nested decode keeps.
struct VyrDecoderCounters {
    int32_t word[3];
};
// PER value base and offset (the value being encoded or decoded lies at base + offset), and
// the PDU's value block (the encoder's input value, the decoder's result).
struct VyrPerValueFields {
    void* base;
    uint32_t offset;
    void* top;
};
// The PER decoder's value memory of the running call (runtime/codecs/per/per_dispatch.h).
struct VyrPerValueMemory {
    uint32_t codecState;             // PER_CS_* bits
    uint8_t scratchMode;             // every value block asked for is the one scratch block
    uint32_t scratchSize;            // octets of scratchBlock
    void* scratchBlock;
};
// Fields of the value interface: option bits, error callback, cached data, recovery point and
// the query that tells whether a block is shared with the interface's cache.
struct VyrValueApiFields {
    uint32_t optionBits;
    int32_t (*errorCallback)(VyrGlobal* world, int32_t code, const void* detail1, const void* detail2);
    void* cachedData;
    int32_t recoveryArmed;          // api_raise_error throws VyrApiError when set (option 0x80)
    bool (*isSharedBlock)(VyrGlobal* world, const void* block);
    // What the value/type API keeps in the world (all null until the API sets them): the keyed
    // slots (`optionBits` above is the API flag word, `errorCallback` its error hook and
    // `cachedData` the head of the slot list, `recoveryArmed` set while the outermost API call's
    // trap is in force), the text record of the text block being
    // printed, the unset-value marker and the value-initialisation options.
    void* textRecord;
    void* unsetMarker;
    void* initOptions;
};
// Fields of the value layer's printers and constraint checker.
struct VyrValueLayerFields {
    int32_t tlvPadByte;             // 0 none, else the pad byte plus 1
    int32_t segmentSize;            // piece length of segment-list values; below 1 one piece
    int32_t printDepth;             // the printer's nesting depth (the XER codecs share it)
    int32_t printIndent;            // the printer's last indentation level
    int32_t* testCounter;           // the run-time test driver's counter, null no counting
    // the constraint checker
    uint8_t constraintQuiet;
    uint8_t constraintInverted;     // EXCEPT polarity, 0 at the start of a check
    uint8_t containedMode;          // 2 while contained-type constraints apply to another type
    uint8_t containedSubtypeActive;
    int32_t violationRow;           // message row of the last finding
    const void* violationArgument;
    int64_t violationNumber;
    int32_t containedType;          // type index
    int32_t keyFrameNumber;         // the current relation key frame
    char violationText[24];
    char oidTextBuffer[123];
    // open-type records: the world's 16-bit run-time option word; with VL_OPEN_TYPE_USER_WORD
    // the writers of open-type records store the inner record's `openTypeUserWord` in the
    // record's user field, as the decoders do
    uint16_t runtimeOptions;
    // the constraint checker's options (CHECK_* bits of runtime/constraints/constraint_checker.h),
    // set by a caller around one check and restored afterwards
    uint32_t checkerOptions;
    void* checkerFrame;             // the frame of a WITH COMPONENT(S) check (containedMode 11)
};
// `VyrValueLayerFields::runtimeOptions` bits.
enum : uint16_t { VL_OPEN_TYPE_USER_WORD = 0x4 };
// Value-interface option bits.
enum : uint32_t {
    API_JUMP_ON_FATAL = 0x80,
    API_QUIET = 0x100,
    API_EXACT_SIZE = 0x100000,      // decoded values of bounded inline forms get only the room they use
    API_NO_CALLBACK_A = 0x800000,
    API_NO_CALLBACK_B = 0x1000000,
};

// The world.
struct VyrGlobal {
    VyrAllocateFn allocate;
    VyrReallocateFn reallocate;
    VyrFreeFn free;
    uint32_t chopLength;
    uint32_t vyrblock;
    int32_t fileStreamOption;
    FILE* printStream;
    VyrPrintFn printFunction;
    FILE* fileStream;
    VyrCodecFields codecs;
    const control_table* controlTable;
    int32_t encodingRules;
    uint32_t encodingFlags;
    uint32_t decodingFlags;
    int32_t decodingLength;
    char message[VYR_MESSAGE_SIZE];
    uint32_t inputOffset;
    uint32_t extendedFlags;
    VyrBlockAllocateFn blockAllocate;
    VyrBlockFreeFn blockFree;
    VyrBlockReallocateFn blockReallocate;
    VyrMemoryState mm;
    VyrXmlDecoderFields xmlDecoders;
    VyrErrorHandler errorHandler;
    void* errorJump;                // sigjmp_buf of the innermost trapped call (fault trap)
    error_context_node* contextChain;
    char* currentMessage;
    uint32_t operationFlags;
    VyrTempValue* temporaryValues;
    ct_object_set_entry* objectSetEntries;
    int32_t operation;
    double errorRealValue;
    VyrTraceFields trace;
    const control_table* typeTable;
    VyrInputFields input;
    int32_t pduNumber;
    uint32_t internalFlags;
    void* realJump;
    VyrDecoderCounters decoderCounters;
    int32_t lastReturnCode;
    int32_t decodedByteCount;
    int32_t memoryErrorCode;
    const void* errorValuePointer;
    void* relationFrames;
    int32_t direction;
    VyrPerValueFields perValue;
    int32_t perFirstError;
    error_context_node* savedContextChain;
    VyrTracerHooks* tracerHooks;
    VyrValueApiFields valueApi;
    VyrValueLayerFields values;
    uint32_t behaviourFlags;
    uint16_t stateBits;
    FILE* savedPrintStream;
    VyrPrintFn initialPrintFunction;
    VyrPrintHook printHook;
    std::recursive_mutex* criticalSection;
    void* messageWindow;
    FILE* traceTempFile;
    char* traceTempName;
    const VyrMemoryManager* memoryManager;
    const uint16_t* objectSetFlags;
    VyrAllocateFn innerAllocate;
    VyrFreeFn innerFree;
    struct VyrInnerGlobal* inner;
};

// --- Sub-records of the inner record ---

// Constraint-checker entry and the release routine of the relation bookkeeping.
struct VyrCheckerHooks {
    int32_t (*check)(VyrGlobal* world, int32_t pdu, void* value, const control_table* table);
    void (*releaseRelations)(VyrGlobal* world);
};
// Per-type-kind tables of the XER, E-XER, OER and JSON codecs and the link tables. Index 0 is
// the encoder's table, 1 the decoder's; each is an array of function words that the link
// operations allocate with innerAllocate (vyrterm frees them in the world that owns them).
struct VyrLinkTables {
    void* xerTables[2];
    void* exerTables[2];
    void* oerTables[2];
    void* jsonTables[2];
    void* linkTables;
    void* exerSimpleTables[2];      // E-XER tables per simple-value code (26 words)
    uint16_t xerHighestKind;        // 84 once XER is linked
    uint16_t oerHighestKind;
    uint16_t jsonHighestKind;
    uint32_t jsonMode;              // 2 once the JSON encoder is linked
};
// The per-call bookkeeping of nesting and decoder input.
struct VyrCallBookkeeping {
    int32_t stringNestingDepth;
    int32_t valueNestingBase;
    int32_t valueNestingDepth;
    VyrDeferredRegion* deferredRegions;
    unsigned char* savedInput;
    int32_t savedInputLength;
    unsigned char* pendingInput;
    int32_t pendingInputLength;
};
// The last encoding that a nested encode of a contained value produced: its octets (a block
// of the outer world), their number and the size of the block.
struct VyrContainedEncoding {
    unsigned char* place;
    uint32_t length;
    uint32_t size;
};
// Relation bookkeeping and contained values.
struct VyrRelationFields {
    int32_t relationFrameCounter;   // numbers the frames and marker ids of one call
    int32_t relationMarker;         // id of the innermost marked level, 0 when none
    void* lastPoppedFrame;
    int32_t* outerPduNumber;        // in a nested encode's world: the outer world's pduNumber
    VyrContainedEncoding lastContainedEncoding;
};
// The size of the area inside the world that holds a trace record with a text of 40.
constexpr size_t VYR_TRACE_AREA_SIZE = 136;

// The trace record and its items (the record's layout is in trace.h).
struct VyrTraceRecordFields {
    void* traceRecord;              // the current record: in traceArea or in traceRecordBlock
    void* traceRecordBlock;
    char* traceText;                // the text area of the current record
    uint32_t traceTextCapacity;
    int32_t traceLevel;
    int32_t tracePendingPairs;
    void* tracePairsBlock;
    // the current item, which the codec fills before it finishes a line
    const char* traceItemName;
    int32_t traceItemNumber;
    int32_t traceItemNumberHidden;
    const ct_type_entry* traceItemType;
    int32_t traceItemValue;
    uint16_t traceItemTag;
    uint8_t traceItemConstructed;
    uint8_t traceItemEncoded;
    int32_t traceItemKind;
    int32_t traceItemFragment;
    alignas(8) unsigned char traceArea[VYR_TRACE_AREA_SIZE];
};

// The prolog settings of the XML encoders: a DOCTYPE (kind 0 none, 1 SYSTEM, any other
// PUBLIC) with its name and identifier, and a style-sheet reference (empty: none).
constexpr size_t VYR_XML_PROLOG_TEXT = 256;
struct VyrXmlProlog {
    int32_t doctypeKind;
    char doctypeName[VYR_XML_PROLOG_TEXT];
    char doctypeIdentifier[VYR_XML_PROLOG_TEXT];
    char styleSheet[VYR_XML_PROLOG_TEXT];
};

// The inner record.
struct VyrInnerGlobal {
    const uintptr_t* namePrefixes;
    void (*userPrintFunction)(VyrGlobal* world, const char* text);
    VyrTermHook termHook;
    VyrCheckerHooks checker;
    uint32_t traceBlockSize;
    uint32_t decoderState;
    void* firstRelationFrame;
    uint8_t tracerActive;
    uint16_t tableFlags;
    uint8_t nestedCall;
    void* deferredValues;
    error_context_node* outerContextChain;
    int32_t ruleBitCount;
    uint8_t ruleMask[4];
    const uint8_t* ruleMaskPointer;
    VyrLinkTables linkTables;
    int32_t errorLine;
    int32_t errorPosition;
    const void* const* extensionWords;
    void* realBoundCheck;
    void* formatHook;
    void* realDisplayText;
    void* patternMatcher;
    int32_t nestingLimitStrings;
    int32_t nestingLimitValues;
    uint32_t containedValueBits;
    void* exerParserState;          // the E-XER parser's state; it starts with {i32 line; i32 column}
    void* exerTables;
    uintptr_t* namespacePrefixes;
    void* valueCopyHook;
    void* memoryHooks[3];
    void* compressionHooks[2];
    uint32_t apiStateBits;
    int32_t lastApiError;
    uint32_t valueEditState;
    uint32_t reportFlags;
    uint32_t reportState;
    void* printPduHook;
    void* hexDumpHook;
    void* textDumpHook;
    int32_t lastMessageNumber;
    void* exerDecoderTables;
    void* timeSettings;
    const ct_type_entry* currentTimeType;
    void* perTimeEncoders;
    void* perTimeDecoders;
    char* longMessage;
    VyrPositionContext* positionContext;
    VyrEncodeEntry berEncode;
    VyrDecodeEntry berDecode;
    VyrEncodeEntry perEncode;
    VyrDecodeEntry perDecode;
    VyrEncodeEntry exerEncode;
    VyrDecodeEntry exerDecode;
    VyrEncodeEntry xerEncode;
    VyrDecodeEntry xerDecode;
    VyrEncodeEntry oerEncode;
    VyrDecodeEntry oerDecode;
    VyrEncodeEntry jsonEncode;
    VyrDecodeEntry jsonDecode;
    void* oerJsonTables[4];
    void* oerTimeEncoders;
    void* oerTimeDecoders;
    VyrReportEncoderEnd reportEncoderEnd;
    VyrReportDecoderEnd reportDecoderEnd;
    VyrReportEncoderBegin reportEncoderBegin;
    VyrReportDecoderBegin reportDecoderBegin;
    // the per-call bookkeeping (nesting, deferred regions, decoder input)
    VyrCallBookkeeping call;
    VyrRelationFields relations;
    VyrTraceRecordFields traceRecords;
    // the value layer: the world's CSV context and the TLV listing's length-repair counters
    // (`timeSettings`, `lastApiError` and `apiStateBits` above are its TIME settings table,
    // last API code and second API flag word)
    void* csvContext;
    uint32_t printState;            // the value printer's state word; 0 while a text block is printed
    uint32_t tlvFixCount;           // long-form length repairs so far, at most 1000
    uint32_t tlvFixTail;            // remaining length at which the TLV record loop stops
    // the word that writers of open-type records store in a record's user field while the
    // world's open-type option (VL_OPEN_TYPE_USER_WORD) is on
    void* openTypeUserWord;
    // the value-notation reader: the pair table of referencing fields that the type notation
    // text prints (word 0 the pair count n, then n {key, value} pairs sorted by key; null none)
    const uint16_t* notationPairs;
    // the report that a caller of the value-notation reader publishes around a load to learn
    // where and why the text was refused (VyrNotationReport of value_loader.h; null: none)
    struct VyrNotationReport* notationReport;
    // the E-XER support: its per-type records (exer_enc_record of exer_instructions.h, one per
    // type index, whose first 32-bit word is the type's instruction word), installed by the
    // E-XER linking (null without E-XER); the position index reads it
    const uint8_t* exerTypeProperties;
    // the constraint checks of the value layer: the inner option word (IO_* bits) and the
    // block that holds the last message of the TIME syntax checks (a finding's argument)
    uint32_t valueOptions;
    char timeMessage[256];
    // the PER decoder's value memory
    VyrPerValueMemory perMemory;
    // the prolog of the XML encoders
    VyrXmlProlog xmlProlog;
    // the XER encoder's count of the user-encoder context slots that a table names, plus 1 (0:
    // not yet counted), with the table and the name-prefix list it was counted for: the count
    // depends on those two alone, and a walk of every type on each call would cost more than
    // most encodings
    uint32_t xerContextSlots;
    const void* xerContextTable;
    const uintptr_t* xerContextPrefixes;
    // the per-type fact records of the codecs (type_facts.h), one per type index, or null;
    // borrowed: they are another world's, which frees them
    struct type_facts* typeFacts;
    uint8_t typeFactsBorrowed;
};

// `VyrInnerGlobal::valueOptions` bits.
enum : uint32_t {
    IO_INSIDE_CONTENTS = 0x2,       // the printer is inside a contents-constrained value
    IO_INCOMPLETE_VALUES = 0x8,     // a null pointer where a value is required passes
};

// `apiStateBits`: a premature end of the encoding is tolerated.
constexpr uint32_t API_STATE_PREMATURE_END_OK = 0x2;
// `reportFlags` bits read by the diagnostics.
constexpr uint32_t RF_PRINT_EVERY_DIAGNOSTIC = 0x40;
constexpr uint32_t RF_FORMATTED_HEX = 0x80;

// The fixed order of the world's fields: a field that the core fixes never moves behind a
// later one, whatever the sub-records hold.
static_assert(offsetof(VyrGlobal, allocate) < offsetof(VyrGlobal, free) &&
              offsetof(VyrGlobal, free) < offsetof(VyrGlobal, chopLength) &&
              offsetof(VyrGlobal, fileStream) < offsetof(VyrGlobal, codecs) &&
              offsetof(VyrGlobal, codecs) < offsetof(VyrGlobal, controlTable) &&
              offsetof(VyrGlobal, decodingLength) < offsetof(VyrGlobal, message) &&
              offsetof(VyrGlobal, extendedFlags) < offsetof(VyrGlobal, mm) &&
              offsetof(VyrGlobal, mm) < offsetof(VyrGlobal, errorHandler) &&
              offsetof(VyrGlobal, operation) < offsetof(VyrGlobal, typeTable) &&
              offsetof(VyrGlobal, pduNumber) < offsetof(VyrGlobal, internalFlags) &&
              offsetof(VyrGlobal, perFirstError) < offsetof(VyrGlobal, valueApi) &&
              offsetof(VyrGlobal, valueApi) < offsetof(VyrGlobal, values) &&
              offsetof(VyrGlobal, values) < offsetof(VyrGlobal, behaviourFlags) &&
              offsetof(VyrGlobal, memoryManager) < offsetof(VyrGlobal, inner));
static_assert(sizeof(((VyrGlobal*)nullptr)->message) == 512);
static_assert(sizeof(VyrValueLayerFields::violationText) == 24 && sizeof(VyrValueLayerFields::oidTextBuffer) == 123 &&
              offsetof(VyrValueLayerFields, testCounter) % 8 == 0 &&
              offsetof(VyrValueLayerFields, violationArgument) % 8 == 0);
static_assert(offsetof(VyrInnerGlobal, namePrefixes) == 0 &&
              offsetof(VyrInnerGlobal, ruleMask) < offsetof(VyrInnerGlobal, ruleMaskPointer) &&
              offsetof(VyrInnerGlobal, nestingLimitStrings) < offsetof(VyrInnerGlobal, nestingLimitValues) &&
              offsetof(VyrInnerGlobal, longMessage) < offsetof(VyrInnerGlobal, positionContext) &&
              offsetof(VyrInnerGlobal, berEncode) < offsetof(VyrInnerGlobal, jsonDecode));

// The fixed English text of a return code (0-147), or null. Codes 9 and 10 depend on the
// world's `operation`; a null world gives their combined text.
const char* vyrReturnCodeText(const VyrGlobal* world, int32_t code);
