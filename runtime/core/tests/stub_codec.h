// A stand-in codec for the tests of the relation bookkeeping and of contained values, which
// call into a codec where the real ones are not part of the core. Its encoding is made up for
// the tests and belongs to no standard: an INTEGER value is one count octet n followed by n
// octets of the value, most significant first; a value of any structured type is one count
// octet n followed by n octets, each of which opens one more nested level (counted with the
// core's nesting limit); an empty input decodes to 0. Registered as the BER, PER and OER
// families through the linking mechanism, like a real codec family.
#pragma once

#include <cstring>
#include <vector>

#include "runtime/core/control_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/relations.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/world.h"

struct StubCodec {
    // What the last decode saw, and how many decodes and open-type decodes ran.
    static inline int decodes = 0;
    static inline int openTypeDecodes = 0;
    static inline int32_t lastPdu = 0;
    static inline int32_t lastRules = -1;
    static inline std::vector<unsigned char> lastInput;
    // The unused bits of the last octet that the encoder reports (BIT STRING contents).
    static inline uint32_t unusedBits = 0;
    // With `ownPath` the decoder works under a context chain of its own, as a codec entry sets
    // one up: a bottom node, a level processing its field "inner", and that field's level.
    static inline bool ownPath = false;
    static inline error_context_node pathBottom{};
    static inline error_context_node pathField{};
    static inline error_context_node pathLeaf{};
    static inline int32_t lastErrorLine = -1;
    static inline int32_t lastErrorPosition = -1;
    // When not 0: the decoder fails with this code after recording message row `failRow`.
    static inline int32_t failWith = 0;
    static inline int32_t failRow = 0;
    // The error paths the last decode saw: the kind and number of the innermost context node
    // (-1 without one) and the enclosing call's chain.
    static inline intptr_t lastNodeKind = -1;
    static inline intptr_t lastNodeNumber = -1;
    static inline const void* lastOuterChain = nullptr;
    // What the last encode saw of the outer call: its innermost context node's name and kind,
    // and where the outer world's PDU number lies.
    static inline const char* lastOuterName = nullptr;
    static inline intptr_t lastOuterKind = -1;
    static inline const int32_t* lastOuterPdu = nullptr;
    // The number the last encode was given, and whether the world took it as a type index.
    static inline int32_t lastEncodePdu = -1;
    static inline bool lastEncodeByIndex = false;

    static void reset() {
        decodes = openTypeDecodes = 0;
        lastPdu = 0;
        lastRules = -1;
        lastInput.clear();
        unusedBits = 0;
        failWith = failRow = 0;
        lastNodeKind = lastNodeNumber = -1;
        lastOuterChain = nullptr;
        lastEncodePdu = -1;
        lastEncodeByIndex = false;
        ownPath = false;
        lastErrorLine = lastErrorPosition = -1;
        lastOuterName = nullptr;
        lastOuterKind = -1;
        lastOuterPdu = nullptr;
    }

    static const ct_type_entry* type_of(VyrGlobal* world, int32_t pdu) {
        const control_table* t = world->controlTable;
        return &t->type_table[t->pdu_table[pdu - 1]];
    }

    // Decodes `length` octets at `input` as `pdu`; returns the value (a block of the world) and
    // the octets consumed. Failures raise.
    static int32_t* decode_octets(VyrGlobal* world, int32_t pdu, const unsigned char* input, int32_t length,
                                  int32_t* consumed) {
        lastPdu = pdu;
        lastRules = world->encodingRules;
        lastInput.assign(input, input + (input ? length : 0));
        int32_t result = 0;
        *consumed = 0;
        if (length > 0) {
            uint32_t n = input[0];
            if (n > uint32_t(length - 1))
                raise_error(world, MSG_END_OF_INPUT, nullptr);
            if (kind_is_structured(type_of(world, pdu)->kind)) {
                for (uint32_t i = 0; i < n; ++i)
                    nesting_enter(world, K_SEQUENCE);
                for (uint32_t i = 0; i < n; ++i)
                    nesting_leave(world);
                result = int32_t(n);
            } else {
                for (uint32_t i = 0; i < n; ++i)
                    result = int32_t(uint32_t(result) << 8 | input[1 + i]);
            }
            *consumed = int32_t(1 + n);
        }
        auto* value = static_cast<int32_t*>(world_alloc(world, sizeof(int32_t)));
        *value = result;
        return value;
    }

    static int32_t decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t) {
        ++decodes;
        lastNodeKind = world->contextChain ? world->contextChain->kind : -1;
        lastNodeNumber = world->contextChain ? world->contextChain->number : -1;
        lastOuterChain = world->inner->outerContextChain;
        lastErrorLine = world->inner->errorLine;
        lastErrorPosition = world->inner->errorPosition;
        world->pduNumber = *pdu;
        if (ownPath) {
            pathBottom.kind = CTX_BOTTOM;
            pathField.outer = &pathBottom;
            pathField.name = "inner";
            pathLeaf.outer = &pathField;
            world->contextChain = &pathLeaf;
        }
        if (failWith) {
            world->inner->lastMessageNumber = failRow;
            return failWith;
        }
        try {
            nesting_reset(world);
            int32_t consumed = 0;
            *output = decode_octets(world, *pdu, input->value, input->length, &consumed);
            world->decodedByteCount = consumed;
            return 0;
        } catch (const VyrError& error) {
            return error.code;
        }
    }

    // The open-type decoder slot of the BER family: decodes inside the running decode and, as
    // the codecs do, moves the octets on by what it read and hands back the unread length.
    static int32_t decode_open_type(VyrGlobal* world, int32_t* pdu, unsigned char** octets, int32_t* length,
                                    void** decoded, uint32_t) {
        ++openTypeDecodes;
        int32_t consumed = 0;
        *decoded = decode_octets(world, *pdu, *octets, *length, &consumed);
        *octets += consumed;
        *length -= consumed;
        return 0;
    }

    // Encodes an INTEGER value; 0 encodes to nothing at all.
    static int32_t encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t) {
        lastEncodePdu = pdu;
        lastEncodeByIndex = (world->extendedFlags & XF_TYPE_INDEX) != 0;
        const error_context_node* outer = world->inner->outerContextChain;
        lastOuterName = outer ? outer->name : nullptr;
        lastOuterKind = outer ? outer->kind : -1;
        lastOuterPdu = world->inner->relations.outerPduNumber;
        int32_t v;
        std::memcpy(&v, value, sizeof v);
        world->inner->decoderState = (world->inner->decoderState & ~0xFu) | (unusedBits & 0x7u);
        if (v == 0) {
            output->length = 0;
            output->value = nullptr;
            return 0;
        }
        if (v < 0) {
            std::strcpy(world->message, "stub: negative values are not encoded");
            return 17;
        }
        auto* octets = static_cast<unsigned char*>(world_alloc(world, 2));
        octets[0] = 1;
        octets[1] = static_cast<unsigned char>(v);
        output->length = 2;
        output->value = octets;
        return 0;
    }

    static inline const VyrOpenTypeDecoder openTypeDecoder = decode_open_type;
    static inline const VyrCodecModule ber{encode, decode, nullptr, nullptr, openTypeDecoder};
    static inline const VyrCodecModule other{encode, decode, nullptr, nullptr, nullptr};

    // Registers the stub as the BER (with or without its open-type decoder), PER and OER families.
    static void register_families(bool ber_open_type_decoder) {
        register_codec_module(CODEC_BER, ber_open_type_decoder ? &ber : &other);
        register_codec_module(CODEC_PER, &other);
        register_codec_module(CODEC_OER, &other);
    }
    static void unregister_families() {
        register_codec_module(CODEC_BER, nullptr);
        register_codec_module(CODEC_PER, nullptr);
        register_codec_module(CODEC_OER, nullptr);
    }

    // The init routine of the tests' tables: BER, PER aligned and unaligned, OER and canonical OER;
    // the comparator, the checker and, when `setFlags` is given, the information object sets.
    static inline const uint16_t* setFlags = nullptr;
    static void init(VyrGlobal* world) {
        static const uint16_t mask = 0x3007;   // BER, PER aligned and unaligned, OER, canonical OER
        link_options_byte(world, 15, &mask);
        link_ber(world);
        link_per(world);
        link_oer_encoder(world, 0, nullptr, nullptr);
        link_oer_decoder(world, 0, nullptr, nullptr);
        link_value_comparator(world);
        link_constraint_checker(world);
        if (setFlags)
            link_info_object_sets(world, setFlags);
    }
};
