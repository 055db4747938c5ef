// What the BER decoders of structured values share among themselves (SEQUENCE and SET,
// CHOICE, open types and contents constraints): the header record of an element read with its
// raw identifier and length octets kept, the capture of complete elements exactly as received
// (unknown extensions, unknown alternatives, open types), the skip of an element that was not
// read, and the few readings of the control table that these decoders make (component entries,
// names, extensibility, relay safety and the extension container).
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/core/diagnostics.h"

// One element's identifier and length as a structured decoder read them, with the number of
// raw header octets that the world's recorded-header array kept for it.
struct ber_element_header {
    uint16_t tag = 0;
    int32_t length = -1;             // -1 for the indefinite form
    int32_t eoc = 0;                 // end-of-contents pairs owed by this header (1 when indefinite)
    uint8_t constructed = 0;
    uint32_t kept = 0;               // octets in the world's headerOctets for this header
    int32_t octets = 0;              // identifier and length octets read
};

// Reads the next identifier and length with the header-keeping bit set, so that the raw octets
// stay in the world's recorded-header array until the next header is read. Returns the octets
// read (also in h->octets). (Inline: every element of every structured value passes here.)
inline int32_t ber_dec_read_kept_header(VyrGlobal* world, ber_element_header* h) {
    VyrBerDecoderFields& f = world->codecs.berDecoder;
    world->internalFlags |= IF_BER_RECORD_HEADER;
    f.headerCount = 0;
    h->eoc = 0;
    int32_t n = ber_dec_tag_length(world, &h->tag, &h->length, &h->eoc, &h->constructed, 0);
    world->internalFlags &= ~IF_BER_RECORD_HEADER;
    h->kept = f.headerCount;
    h->octets = n;
    return n;
}

// Appends one complete element to `out`: the header given (its kept octets) or, without one,
// a header read now, then the contents; an indefinite-length element with every nested element
// and its end-of-contents octets exactly as received. Returns the input octets read, not
// counting the given header's.
int32_t ber_dec_capture_tlv(VyrGlobal* world, std::vector<unsigned char>& out, const ber_element_header* first);

// Appends n contents octets from the input, a step at a time, so that a length that the input
// cannot back is refused by the input reader before the copy grows to it.
void ber_dec_append_contents(VyrGlobal* world, std::vector<unsigned char>& out, int32_t n);

// Captures one complete element (as ber_dec_capture_tlv) into one decoded-value block of
// exactly its size. Returns the block, or null when nothing was captured; *size receives the
// captured size and *read the input octets read after the given header.
unsigned char* ber_dec_capture_block(decode_context* context, const ber_element_header* first, int32_t* size,
                                     int32_t* read);

// Steps over input until `owed` end-of-contents pairs have been read: with 0, exactly one
// complete element; with 1, the rest of an indefinite element whose header was read. Returns
// the octets skipped.
int32_t ber_dec_skip_element(VyrGlobal* world, int32_t owed);

// --- Position records -------------------------------------------------------------------------
// While a decode records positions, each element of a SET, SEQUENCE or CHOICE gets a record,
// a child of the structured value's record, marked with what became of it. The marks use bits
// that the position readers do not read as piece, irregular-part or walk bits.
enum : uint32_t {
    POS_BER_SKIPPED = 0x00020000,    // the element was skipped (unknown, repeated, removed)
    POS_BER_COMPONENT = 0x02000000,  // the element was decoded as component `number`
    POS_BER_CONTAINER = 0x08000000,  // the element was kept whole in the extension container
};

// The record of one element, opened before its header is read and closed after it.
class ber_element_record {
public:
    // Opens a record as the next child of the current one, when positions are recorded.
    // (The tests of whether positions are recorded are inline: every element of every
    // structured value passes here.)
    explicit ber_element_record(VyrGlobal* world) : world_(world) {
        VyrInnerGlobal* inner = world->inner;
        if (inner && inner->positionContext && inner->positionContext->root)
            open(inner->positionContext);
    }
    // Closes it: its number, type and marks, its length up to the input position, and the
    // structured value's record current again.
    void close(uint32_t number, const ct_type_entry* type, uint32_t marks) {
        if (record_)
            close_record(number, type, marks);
    }
    ~ber_element_record() {
        if (record_)
            leave();
    }
    // Gives the record the start and header octet counts of the enclosing record (an untagged
    // CHOICE, whose header is its alternative's).
    void take_enclosing_header();
    ber_element_record(const ber_element_record&) = delete;
    ber_element_record& operator=(const ber_element_record&) = delete;

private:
    void open(VyrPositionContext* context);
    void close_record(uint32_t number, const ct_type_entry* type, uint32_t marks);
    void leave();

    VyrGlobal* world_;
    VyrPositionRecord* parent_ = nullptr;
    VyrPositionRecord* record_ = nullptr;
};

// --- Readings of the control table -------------------------------------------------------------
// (The component, field type, extensibility and relay-safe readings that every codec family
// makes are in structure_readings.h.)

// The component's identifier, or null when the table keeps none.
inline const char* ber_dec_field_name(const VyrGlobal* world, const ct_field_entry* field) {
    const control_table* table = world->controlTable;
    if (!(field->field_flags & FF_NAME_FIRST) || !table || !table->aux_table)
        return nullptr;
    return reinterpret_cast<const char*>(table->aux_table[field->aux_index]);
}
// The component's identifier for the error path and the trace: looked up only when there is
// a level to name it in (a decode without frames has none) or a trace to write.
inline const char* ber_dec_wanted_field_name(const VyrGlobal* world, const ct_field_entry* field) {
    if (!world->contextChain && !(world->internalFlags & IF_TRACING))
        return nullptr;
    return ber_dec_field_name(world, field);
}
// Names component `number` (and its identifier) in the innermost error-context level.
// (Inline: every component of every structured value passes here.)
inline void ber_dec_name_component(VyrGlobal* world, uint32_t number, const char* name) {
    if (error_context_node* node = world->contextChain) {
        node->number = intptr_t(number);
        node->name = name;
    }
}

// Kinds of ANY and open types, whose untagged components read their own identifier.
inline bool ber_dec_open_kind(uint32_t kind) {
    return kind == K_ANY_POINTER || kind == K_ANY_LINKED || kind == K_ANY_DLINKED || kind == K_OPEN_TYPE ||
           kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE;
}

// The flag word of the running call (AUTOMATIC_ENCDEC is kept there by the entry).
inline uint32_t ber_dec_call_flags(const VyrGlobal* world) { return world->operationFlags; }
