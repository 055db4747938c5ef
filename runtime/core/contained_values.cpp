// The nested decode and encode of contained values, with what they keep of the outer call:
// its input, its error path and position, and its world.
#include "runtime/core/contained_values.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/free_value.h"
#include "runtime/core/memory_internal.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/world_lifecycle.h"

namespace {

// Row 257: empty contained encoding; row 307: length mismatch under strict rules; row 48:
// allocation failed; row 99: size too long.
constexpr int32_t ROW_EMPTY_CONTAINED = 257;
constexpr int32_t ROW_CONTAINED_LENGTH = 307;
constexpr int32_t ROW_ALLOCATION = 48;
constexpr int32_t ROW_SIZE_TOO_LONG = 99;
// The return code that always ends the outer call.
constexpr int32_t CODE_ALWAYS_FATAL = 18;

const control_table* table_of(const VyrGlobal* world) {
    return world->typeTable ? world->typeTable : world->controlTable;
}

bool is_oer(int32_t rules) { return rules == VYR_OER || rules == VYR_COER; }
bool is_per(int32_t rules) { return rules == VYR_PER_ALIGNED || rules == VYR_PER_UNALIGNED; }
bool is_ber_family(int32_t rules) { return rules == VYR_BER || rules == VYR_DER || rules == VYR_CER; }

// The rules a descriptor names, or -1 for the rules of the outer call.
int32_t descriptor_rules(const ct_type_entry* descriptor) {
    return descriptor->upper_bound == 0xFFFFFFFFu ? -1 : int32_t(descriptor->upper_bound);
}

// Whether a string kind keeps its octets behind a pointer at its data offset (else in place).
bool octets_pointed(uint32_t kind) {
    return kind != K_BIT_STRING_INLINE && kind != K_OCTET_STRING_INLINE;
}

unsigned char* string_octets(const ct_type_entry& type, unsigned char* value) {
    if (!octets_pointed(type.kind))
        return value + type.optional_count;
    unsigned char* p;
    std::memcpy(&p, value + type.optional_count, sizeof p);
    return p;
}

// The free walk's per-block function for a value whose blocks may still be in the allocation
// list of the decode in progress.
int32_t release_listed_block(VyrGlobal* world, void* block) {
    release_value_block(world, block);
    return 0;
}

// The outer error path made visible to a nested call: the innermost context node stands for the
// nested PDU (or, for `rename`, carries the value field's name), the bottom of the chain leads
// on to the enclosing call's path when the outer call is itself nested. Put back on leaving.
class NestedPath {
public:
    NestedPath(VyrGlobal* world, bool nested_pdu, int32_t pdu, const char* name, bool rename)
        : world_(world), node_(world->contextChain), outerChain_(world->inner->outerContextChain) {
        if (node_) {
            kind_ = node_->kind;
            number_ = node_->number;
            name_ = node_->name;
            if (nested_pdu) {
                node_->kind = CTX_NESTED_PDU;
                node_->number = pdu;
            } else if (rename) {
                node_->name = name;
            }
        }
        if (outerChain_ && node_) {
            bottom_ = node_;
            while (bottom_->kind != CTX_BOTTOM && bottom_->outer)
                bottom_ = bottom_->outer;
            bottomOuter_ = bottom_->outer;
            bottom_->outer = outerChain_;
        }
    }
    ~NestedPath() {
        world_->inner->outerContextChain = outerChain_;
        if (bottom_)
            bottom_->outer = bottomOuter_;
        if (node_) {
            node_->kind = kind_;
            node_->number = number_;
            node_->name = name_;
        }
    }
    NestedPath(const NestedPath&) = delete;
    NestedPath& operator=(const NestedPath&) = delete;

private:
    VyrGlobal* world_;
    error_context_node* node_;
    error_context_node* outerChain_;
    error_context_node* bottom_ = nullptr;
    error_context_node* bottomOuter_ = nullptr;
    intptr_t kind_ = 0;
    intptr_t number_ = 0;
    const char* name_ = nullptr;
};

// The state of the outer decode that a nested decode changes and that is put back after it.
struct OuterDecodeState {
    int32_t errorLine;
    int32_t errorPosition;
    uint32_t encodingLength;
    uint32_t bits;
};
constexpr uint32_t KEPT_BITS = CV_REGION_KEPT | CV_REGION_RECORDED | CV_DEFER_STATE_10000;

// The outer decode's input read from a file (a marked file or the decoder input file), set aside
// while a contained encoding is decoded from memory on the same world: the nested call's input
// bracket then neither closes the file nor reads into or frees its block, and the outer reader
// goes on from its place once the input is taken back. Inactive for memory input.
class ParkedFileInput {
public:
    explicit ParkedFileInput(VyrGlobal* world) : world_(world) {
        VyrMemoryState& mm = world->mm;
        active_ = mm.inputStream != nullptr || mm.inputFromFile != 0;
        if (!active_)
            return;
        saved_ = Fields{mm.inputPosition, mm.inputSize, mm.inputStream, mm.inputName,
                        mm.inputBlock, mm.inputBlockLength, mm.inputFromFile};
        open_ = world->inner && (world->inner->containedValueBits & CV_INPUT_OPEN);
        mm.inputStream = nullptr;
        mm.inputName = nullptr;
        mm.inputBlock = nullptr;
        mm.inputBlockLength = 0;
        mm.inputFromFile = 0;
    }
    // Puts the file input back (once; also on the way out of a failure).
    void take_back() {
        if (!active_ || restored_)
            return;
        VyrMemoryState& mm = world_->mm;
        mm.inputPosition = saved_.position;
        mm.inputSize = saved_.size;
        mm.inputStream = saved_.stream;
        mm.inputName = saved_.name;
        mm.inputBlock = saved_.block;
        mm.inputBlockLength = saved_.blockLength;
        mm.inputFromFile = saved_.fromFile;
        // The nested call's input bracket cleared the open bit that the outer call's end needs.
        if (open_)
            world_->inner->containedValueBits |= CV_INPUT_OPEN;
        restored_ = true;
    }
    ~ParkedFileInput() { take_back(); }
    bool active() const { return active_; }
    ParkedFileInput(const ParkedFileInput&) = delete;
    ParkedFileInput& operator=(const ParkedFileInput&) = delete;

private:
    struct Fields {
        uint32_t position;
        uint32_t size;
        FILE* stream;
        char* name;
        unsigned char* block;
        uint32_t blockLength;
        uint32_t fromFile;
    };
    VyrGlobal* world_;
    Fields saved_{};
    bool active_ = false;
    bool open_ = false;
    bool restored_ = false;
};

// Whether the consumed length of a contained encoding agrees with its string's length. The
// string holds a complete encoding (X.691 11.1: whole octets), so a BIT STRING's length is
// 8 bits for each consumed octet, under every rule.
bool consumed_length_fits(bool bit_string, uint64_t length, int32_t consumed) {
    return bit_string ? length == 8ull * uint64_t(consumed) : uint64_t(consumed) == length;
}

// Whether a contained decode under `rules` took every octet of the `octets` at `data`: a JSON
// or XML text may be followed by white space, which is no part of the value.
bool contents_used_up(int32_t rules, const unsigned char* data, uint64_t octets, int32_t consumed) {
    if (consumed < 0 || uint64_t(consumed) > octets)
        return false;
    bool text = rules == VYR_JSON || rules == VYR_XER || rules == VYR_CXER || rules == VYR_EXER;
    for (uint64_t i = uint64_t(consumed); i < octets; ++i)
        if (!text || (data[i] != ' ' && data[i] != '\t' && data[i] != '\r' && data[i] != '\n'))
            return false;
    return true;
}

} // namespace

bool continues_after_error(const VyrGlobal* world, int32_t rules) {
    if (!(world->internalFlags & IF_PRINT_DIAGNOSTICS) || (world->internalFlags & IF_CHECKER_RUNNING))
        return false;
    if (!is_ber_family(world->encodingRules) || !is_ber_family(rules))
        return false;
    int32_t row = world->inner ? world->inner->lastMessageNumber : 0;
    if (row < 0 || row >= RUNTIME_MESSAGE_COUNT)
        return false;
    return !(runtime_message_table[row].flags & DIAG_FATAL);
}

void restore_after_nested_decode(VyrGlobal* world, const VyrGlobal& saved) {
    VyrGlobal nested = *world;
    *world = saved;
    std::memcpy(world->message, nested.message, VYR_MESSAGE_SIZE);
    world->mm = nested.mm;
    world->xmlDecoders = nested.xmlDecoders;
    world->decoderCounters = nested.decoderCounters;
}

int32_t nested_decode(VyrGlobal* world, int32_t rules, int32_t pdu, unsigned char* input, int32_t length,
                      int32_t* consumed, uint32_t* state, uint32_t flags, void** decoded, bool by_type_index) {
    VyrInnerGlobal* inner = world->inner;
    const VyrGlobal saved = *world;
    uint8_t nested_call = inner->nestedCall;
    int32_t string_depth = inner->call.stringNestingDepth;
    int32_t value_depth = inner->call.valueNestingDepth;
    inner->call.valueNestingBase = value_depth;
    inner->nestedCall = 1;
    world->operationFlags = flags;
    world->decodingFlags &= ~COMPRESS;
    if (rules >= 0)
        world->encodingRules = rules;
    // The number names a PDU unless the caller says it is a type index; the outer call's
    // setting never reaches the nested one (the world is put back after it).
    if (by_type_index)
        world->extendedFlags |= XF_TYPE_INDEX;
    else
        world->extendedFlags &= ~XF_TYPE_INDEX;
    // While a trace runs: a captured decode (capture flag) runs with the hook record detached,
    // printing its own trace between the tracer's notices when the tracer asks for that
    // (DEBUGPDU); any other nested decode goes through the tracer's own decode when it has one.
    VyrTracerHooks* tracer = world->tracerHooks;
    bool captured = tracer && tracer->capture;
    bool bracketed = captured && tracer->traceOther && tracer->bracket;
    if (captured) {
        if (bracketed) {
            world->operationFlags |= DEBUGPDU;
            tracer->bracket(world, 0);
        } else {
            world->operationFlags &= ~DEBUGPDU;
        }
        world->tracerHooks = nullptr;
    }
    auto decode = tracer && !captured && tracer->decode ? tracer->decode : vyrDecode;
    int32_t number = pdu;
    VyrBuf buffer{length, input};
    void* output = nullptr;
    int32_t code;
    try {
        code = decode(world, &number, &buffer, &output);
    } catch (const VyrError& error) {
        code = error.code;
    }
    if (consumed)
        *consumed = world->decodedByteCount;
    uint32_t nibble = inner->decoderState & 0xFu;
    if (state)
        *state = nibble;
    restore_after_nested_decode(world, saved);
    inner->decoderState = (inner->decoderState & ~0xFu) | nibble;
    inner->nestedCall = nested_call;
    inner->call.stringNestingDepth = string_depth;
    inner->call.valueNestingDepth = value_depth;
    inner->call.valueNestingBase = 0;
    if (decoded)
        *decoded = output;
    // the world (and with it the hook record) is back: the closing notice, and a failure
    if (tracer && world->tracerHooks == tracer) {
        if (bracketed)
            tracer->bracket(world, 1);
        if (code != 0 && tracer->nestedFailed)
            tracer->nestedFailed(world, code);
    }
    return code;
}

int32_t contained_input_restore(VyrGlobal* world, const VyrDecoderInput& input, unsigned char* data,
                                int32_t length, int32_t* consumed, bool parked) {
    VyrInnerGlobal* inner = world->inner;
    int32_t rest = length;
    unsigned char* reopened = world->memoryManager->mm_begin_decode_input(world, data, &rest);
    inner->containedValueBits |= CV_INPUT_OPEN;
    if (input.data)
        *input.data = reopened;
    if (input.remaining)
        *input.remaining = rest;
    if (input.position && consumed)
        *input.position += uint32_t(*consumed);
    if (consumed)
        *consumed = 0;
    if (parked)
        inner->call.pendingInput = nullptr;
    return 0;
}

void contained_region_record(VyrGlobal* world, void* block, uintptr_t offset, const ct_type_entry* string_type) {
    VyrInnerGlobal* inner = world->inner;
    const VyrMemoryManager* mm = world->memoryManager;
    const control_table* table = table_of(world);
    auto* base = static_cast<unsigned char*>(mm->mm_block_address(world, block));
    if (!(world->decodingFlags & CONSTRAIN) && table && (table->flags & CT_CONSTRAINTS)) {
        void* node = mm->mm_alloc_tracked(world, sizeof(VyrDeferredRegion));
        auto* region = static_cast<VyrDeferredRegion*>(mm->mm_block_address(world, node));
        region->next = inner->call.deferredRegions;
        region->data = base;
        region->offset = offset;
        region->length = string_type->c_size;
        // The octets go with the region: once the string is cleared nothing else points at them.
        region->octets = octets_pointed(string_type->kind) ? string_octets(*string_type, base + offset) : nullptr;
        inner->call.deferredRegions = region;
        if (!(inner->containedValueBits & (CV_REGION_KEPT | CV_REGION_RECORDED)))
            inner->containedValueBits |= CV_REGION_RECORDED;
        return;
    }
    unsigned char* value = base + offset;
    if (octets_pointed(string_type->kind))
        release_value_block(world, string_octets(*string_type, value));
    std::memset(value, 0, string_type->c_size);
}

const ct_type_entry* contained_pdu_descriptor(const VyrGlobal* world, const ct_type_entry* type, ct_type_entry* copy) {
    if (type->aux_word != 0)
        return type;
    const control_table* table = world->controlTable;
    if (!table || !table->field_table || type->count < 2)
        return nullptr;
    const ct_field_entry* contained = &table->field_table[type->first_index + 1];
    for (uint32_t n = 1; table->pdu_table && n <= table->pdu_count && n <= 0xFFFF; ++n) {
        if (table->pdu_table[n - 1] == contained->type_index) {
            *copy = *type;
            copy->aux_word = uint16_t(n);
            return copy;
        }
    }
    // No PDU has the contained type: the entry itself, whose PDU 0 has the nested calls
    // name the contained type by its type index.
    return type;
}

int32_t decode_contained_value(VyrGlobal* world, const ct_type_entry* descriptor, const VyrDecoderInput& input,
                               void* block, uintptr_t offset, int32_t line, int32_t position) {
    VyrInnerGlobal* inner = world->inner;
    const control_table* table = table_of(world);
    const VyrMemoryManager* mm = world->memoryManager;
    const ct_field_entry& string_field = table->field_table[descriptor->first_index];
    const ct_field_entry& value_field = table->field_table[descriptor->first_index + 1];
    const ct_type_entry& string_type = table->type_table[string_field.type_index];
    auto* base = static_cast<unsigned char*>(mm->mm_block_address(world, block));
    unsigned char* string = base + offset + string_field.offset;
    int32_t rules = descriptor_rules(descriptor);
    int32_t effective = rules < 0 ? world->encodingRules : rules;
    bool bit_string = string_type.kind == K_BIT_STRING_POINTER || string_type.kind == K_BIT_STRING_INLINE;

    // 1. The length of the contained encoding (bits for a BIT STRING).
    uint64_t length = get_uint_sized(string, string_type.aux_word);
    // An empty BIT STRING under PER is accepted outside strict decoding: a peer that puts the
    // exact bits of an empty encoding in the string sends no bits at all.
    bool strict = (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0;
    if (length == 0 && !is_oer(effective) &&
        !(string_type.kind == K_BIT_STRING_POINTER && is_per(effective) && !strict))
        raise_through(world, ROW_EMPTY_CONTAINED, nullptr);

    // 2. What the nested decode changes.
    OuterDecodeState kept{inner->errorLine, inner->errorPosition, inner->relations.lastContainedEncoding.length,
                          inner->containedValueBits & KEPT_BITS};

    uint64_t octets = bit_string ? (length + 7) / 8 : length;
    if (octets > uint64_t(INT32_MAX))
        raise_through(world, ROW_CONTAINED_LENGTH, nullptr);

    // 3. The outer input is closed for the time of the nested decode; input read from a file
    // is set aside instead, open and at its place.
    unsigned char* outer_data = input.data ? *input.data : nullptr;
    int32_t rest = 0;
    bool parked = false;
    ParkedFileInput file_input(world);
    if (!file_input.active()) {
        inner->containedValueBits &= ~CV_INPUT_OPEN;
        rest = mm->mm_end_decode_input(world, input.data, 0);
        if (!inner->nestedCall && !inner->call.pendingInput) {
            inner->call.pendingInput = outer_data;
            inner->call.pendingInputLength = rest;
            parked = true;
        }
    }
    inner->containedValueBits &= ~CV_DEFER_STATE_10000;

    // 4. Position of the contained encoding for messages.
    bool xml_position = rules < 0 || rules == VYR_XER || rules == VYR_CXER;
    inner->errorLine = xml_position ? line : 0;
    inner->errorPosition = xml_position ? position : 0;

    int32_t code;
    int32_t consumed = 0;
    uint32_t state = 0;
    void* decoded = nullptr;
    // A contained type that is no PDU of the table (the descriptor names PDU 0) is decoded by
    // its type index, the value field's type, as the nested encode names it.
    bool by_index = descriptor->aux_word == 0;
    int32_t pdu = by_index ? int32_t(value_field.type_index) : int32_t(descriptor->aux_word);
    {
        // 5-7. The nested decode sees the outer path; everything is put back after it.
        NestedPath path(world, true, descriptor->aux_word, nullptr, false);
        inner->outerContextChain = world->contextChain;
        // While a trace runs, contents in other rules than the traced ones are decoded by their
        // own decoder, captured (the trace does not walk them).
        VyrTracerHooks* tracer = world->tracerHooks;
        bool captured = tracer && effective != world->encodingRules;
        if (captured)
            tracer->capture = 1;
        try {
            code = nested_decode(world, rules, pdu, string_octets(string_type, string), int32_t(octets), &consumed,
                                 &state, world->operationFlags, &decoded, by_index);
        } catch (...) {
            if (captured)
                tracer->capture = 0;
            throw;
        }
        if (captured)
            tracer->capture = 0;
    }
    file_input.take_back();
    inner->errorLine = kept.errorLine;
    inner->errorPosition = kept.errorPosition;
    inner->relations.lastContainedEncoding.length = kept.encodingLength;
    inner->containedValueBits = (inner->containedValueBits & ~KEPT_BITS) | kept.bits;

    // 8. Under strict rules the encoding must fill its string exactly.
    if (code == 0 && strict && !consumed_length_fits(bit_string, length, consumed)) {
        // The decoded value belongs to no value yet: it goes before the call ends. Its blocks
        // leave the allocation list as they are freed, so that the failed call's clean-up,
        // which frees the blocks of that list, does not free them again.
        if (decoded) {
            uint32_t extended = world->extendedFlags;
            world->extendedFlags = by_index ? (extended | XF_TYPE_INDEX) : (extended & ~XF_TYPE_INDEX);
            free_pdu(world, pdu, decoded, world->controlTable, release_listed_block);
            world->extendedFlags = extended;
        }
        raise_through(world, ROW_CONTAINED_LENGTH, nullptr);
    }

    // 9. The decoded value goes into the field after the string. A contained open type that
    // did not take every octet of the string stands for part of it only (one whose relation
    // names no type reads the first TLV of what may be no encoding at all): the string is
    // kept as received instead, so that nothing of it is lost.
    uint32_t contained_kind =
        value_field.type_index < table->type_count ? table->type_table[value_field.type_index].kind : 0;
    bool open_type =
        contained_kind == K_OPEN_TYPE || contained_kind == K_OPEN_TYPE_DEFERRED || contained_kind == K_OPEN_TYPE_HANDLE;
    if (code == 0 && open_type && !contents_used_up(effective, string_octets(string_type, string), octets, consumed)) {
        if (decoded) {
            uint32_t extended = world->extendedFlags;
            world->extendedFlags = by_index ? (extended | XF_TYPE_INDEX) : (extended & ~XF_TYPE_INDEX);
            free_pdu(world, pdu, decoded, world->controlTable, release_listed_block);
            world->extendedFlags = extended;
        }
        // The octets were read as the contained encoding (maybe into the decode's temporary
        // storage): they move into a block of the value, as any string's octets are held.
        if (octets_pointed(string_type.kind)) {
            unsigned char* read = string_octets(string_type, string);
            void* kept = octets != 0 ? mm->mm_alloc_value(world, size_t(octets), 0) : nullptr;
            if (octets != 0 && !kept)
                raise_through(world, ROW_ALLOCATION, nullptr);
            if (kept)
                std::memcpy(kept, read, size_t(octets));
            release_value_block(world, read);
            std::memcpy(string + string_type.optional_count, &kept, sizeof kept);
        }
    } else if (code == 0) {
        std::memcpy(base + offset + value_field.offset, &decoded, sizeof decoded);
        contained_region_record(world, block, offset + string_field.offset, &string_type);
    }

    // 10-11. The outer input is handed back; the result is recorded.
    mm->mm_free_tracked(world, block, 0);
    int32_t handed = 0;
    if (!file_input.active())
        contained_input_restore(world, input, outer_data, rest, &handed, parked);
    world->lastReturnCode = code;
    world->perFirstError = code;

    // 12. A failure ends the outer call, unless a BER-family decode goes on after errors.
    if (code == 0)
        return 0;
    if (code != CODE_ALWAYS_FATAL && rules >= 0 && continues_after_error(world, rules))
        return code;
    throw VyrError{code};
}

void encode_contained_value(VyrGlobal* world, VyrGlobal* second, const ct_type_entry* descriptor,
                            unsigned char* value) {
    VyrInnerGlobal* inner = world->inner;
    const control_table* table = table_of(world);
    const ct_field_entry& string_field = table->field_table[descriptor->first_index];
    const ct_field_entry& value_field = table->field_table[descriptor->first_index + 1];
    const ct_type_entry& string_type = table->type_table[string_field.type_index];
    unsigned char* string = value + string_field.offset;
    int32_t rules = descriptor_rules(descriptor);
    int32_t effective = rules < 0 ? world->encodingRules : rules;

    // 1-2. The second world: a copy of the first that shares its output settings (and, since it
    // runs on this thread and ends first, its per-type facts).
    int32_t copied = world_copy_sharing_facts(world, second);
    if (copied != 0) {
        int64_t argument = copied;
        raise_through(world, ROW_ALLOCATION, &argument);
        throw VyrError{copied};
    }
    second->messageWindow = world->messageWindow;
    second->traceTempFile = world->traceTempFile;
    second->traceTempName = world->traceTempName;
    second->memoryManager = world->memoryManager;
    second->objectSetFlags = world->objectSetFlags;
    if (world->allocate)
        second->allocate = world->allocate;
    if (world->free)
        second->free = world->free;
    // The second world ends before the first: what it borrowed is not its to release.
    auto release_second = [&] {
        second->traceTempFile = nullptr;
        second->traceTempName = nullptr;
        vyrterm(second);
    };

    // 3-4. The error paths.
    bool xml = rules == VYR_XER || rules == VYR_CXER || rules == VYR_EXER;
    const char* field_name = nullptr;
    if ((value_field.field_flags & FF_NAME_FIRST) && table->aux_table)
        field_name = reinterpret_cast<const char*>(table->aux_table[value_field.aux_index]);
    int32_t pdu = descriptor->aux_word;
    NestedPath path(world, xml, pdu, field_name, !xml);
    // A contained type that is no PDU of the table (the descriptor names PDU 0) is named to the
    // second world by its type index, the value field's type; a PDU number is one whatever the
    // outer call was given.
    if (pdu == 0) {
        pdu = int32_t(value_field.type_index);
        second->extendedFlags |= XF_TYPE_INDEX;
    } else {
        second->extendedFlags &= ~XF_TYPE_INDEX;
    }
    second->inner->outerContextChain = world->contextChain;
    second->inner->relations.outerPduNumber = &world->pduNumber;
    second->inner->nestedCall = 1;

    // 5. Trace, flags and rules of the second world.
    second->internalFlags = (second->internalFlags & ~IF_TRACING) | (world->internalFlags & IF_TRACING);
    if (world->internalFlags & IF_TRACING)
        second->inner->traceRecords.traceLevel = inner->traceRecords.traceLevel + 1;
    second->encodingFlags &= ~(COMPRESS | DETERMINE_ENC_LENGTH | BUFFER_PROVIDED);
    if (rules >= 0)
        second->encodingRules = rules;
    bool forward;
    if (second->encodingRules == VYR_DER)
        forward = false;
    else if (second->encodingRules == VYR_BER)
        forward = (second->encodingFlags & INDEFINITE) != 0;
    else
        forward = true;
    second->internalFlags = forward ? (second->internalFlags | IF_FRONT_TO_BACK)
                                    : (second->internalFlags & ~IF_FRONT_TO_BACK);

    // 6. The nested encode.
    void* contained;
    std::memcpy(&contained, value + value_field.offset, sizeof contained);
    VyrBuf output{0, nullptr};
    int32_t code = vyrEncode(second, pdu, contained, &output);

    // 8. The nested call's message becomes the first world's.
    std::memcpy(world->message, second->message, VYR_MESSAGE_SIZE);
    if (second->inner->longMessage) {
        world_release_long_message(world);
        inner->longMessage = second->inner->longMessage;
        second->inner->longMessage = nullptr;
    }

    if (code != 0) {
        // 11. The failure ends the outer call with the nested code.
        vyrFreeBuf(second, output.value);
        release_second();
        world->lastReturnCode = code;
        throw VyrError{code};
    }

    // 7, 9. The encoding moves into a block of the first world. The string holds the complete
    // encoding (X.691 11.1): an empty one becomes one zero octet, in a BIT STRING too, except
    // under OER.
    uint32_t count = output.value && output.length > 0 ? uint32_t(output.length) : 0;
    bool one_zero = count == 0 && !is_oer(effective);
    uint32_t size = count ? count : 1;
    auto* place = static_cast<unsigned char*>(world_alloc(world, size));
    if (!place) {
        vyrFreeBuf(second, output.value);
        release_second();
        int64_t argument = size;
        raise_through(world, ROW_ALLOCATION, &argument);
        throw VyrError{8};
    }
    if (count)
        std::memcpy(place, output.value, count);
    else
        place[0] = 0;
    if (one_zero)
        count = 1;
    vyrFreeBuf(second, output.value);

    // 10. The last contained encoding.
    inner->relations.lastContainedEncoding = VyrContainedEncoding{place, count, size};

    // 12. The length: octets, or for a BIT STRING 8 bits per octet, padding included (the
    // complete encoding is the string's value, X.682 11 and X.691 11.1).
    uint64_t length = count;
    if (string_type.kind == K_BIT_STRING_POINTER || string_type.kind == K_BIT_STRING_INLINE)
        length = 8ull * count;
    release_second();
    if (octets_pointed(string_type.kind)) {
        std::memcpy(string + string_type.optional_count, &place, sizeof place);
    } else {
        uint32_t data = string_type.optional_count;
        uint32_t room = string_type.c_size > data ? string_type.c_size - data : 0;
        if (count > room) {
            world_free(world, place);
            inner->relations.lastContainedEncoding = VyrContainedEncoding{};
            int64_t argument = count;
            raise_through(world, ROW_SIZE_TOO_LONG, &argument);
            return;
        }
        std::memcpy(string + string_type.optional_count, place, count);
    }
    store_uint_sized(world, string, string_type.aux_word, length, ROW_SIZE_TOO_LONG);
}
