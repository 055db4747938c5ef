// Readings of SET, SEQUENCE and CHOICE types that the OER encoders and decoders of the
// constructed kinds share: a component's entry, name and presence marks, the extent of an
// extension item (one addition or a whole group), the component that a relay-safe table
// appends for unknown additions, and the trace's header line and depth of a constructed value.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/core/trace.h"
#include "runtime/core/type_facts.h"

// Field i (0-based) of a SET, SEQUENCE or CHOICE; row 124 when the table lacks it.
inline const ct_field_entry* oer_field(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    return table_component(world, type, i + 1);
}

// The component's name, or null.
inline const char* oer_field_name(const VyrGlobal* world, const ct_field_entry* f) {
    const control_table* table = world->controlTable;
    if (!(f->field_flags & FF_NAME_FIRST) || !table || !table->aux_table)
        return nullptr;
    return reinterpret_cast<const char*>(table->aux_table[f->aux_index]);
}

// An extension addition or a member of an addition group.
inline bool oer_is_addition(const ct_field_entry* f) { return (f->field_flags & FF_AFTER_EXTENSION_MARKER) != 0; }
// OPTIONAL, DEFAULT or removed: the component has a presence bit.
inline bool oer_has_presence_bit(const ct_field_entry* f) { return (f->field_flags & (FF_OPTIONAL | FF_DEFAULT)) != 0; }
// A removed component: it keeps its presence bit but is never present.
inline bool oer_removed(const ct_field_entry* f) { return (f->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == FF_DEFAULT; }
inline bool oer_mandatory(const ct_field_entry* f) { return (f->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == 0; }

// The end (exclusive) of the extension item that starts at field i: one addition, or the run
// of group members with the same group mark.
inline uint32_t oer_item_end(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    const ct_field_entry* f = oer_field(world, type, i);
    if (!(f->field_flags & FF_GROUP_MEMBER))
        return i + 1;
    uint16_t mark = f->field_flags & FF_AFTER_EXTENSION_MARKER;
    uint32_t j = i + 1;
    while (j < type->count && (oer_field(world, type, j)->field_flags & FF_AFTER_EXTENSION_MARKER) == mark)
        ++j;
    return j;
}

// EMBEDDED PDV and CHARACTER STRING whose identification an inner subtype fixes: the
// identification (the first component) is not encoded, and the decoder takes it from the table.
inline bool oer_fixed_identification(const ct_type_entry* type) {
    return (type->kind == K_EMBEDDED_PDV || type->kind == K_CHARACTER_STRING) && (type->type_flags & TF_INNER_SUBTYPE) &&
           type->count > 0;
}
// Fills the identification of the value that frame f decodes from the fixed value the table
// holds for it (oer_relay.cpp): its syntaxes (each object identifier copied) or its fixed
// alternative; a table that holds no fixed value, or another alternative, leaves it empty.
void oer_dec_fixed_identification(decode_frame* f);

// ---- Unknown extensions kept for relaying (oer_relay.cpp) ---------------------------------------

// The 0-based index of the placeholder component that a relay-safe table appends to an
// extensible SEQUENCE or SET for unknown extension additions, or UINT32_MAX (also when the
// component does not have the placeholder's shape). It takes no place in the encoding.
uint32_t oer_relay_component(VyrGlobal* world, const ct_type_entry* type);

// What the OER coders of a SET or SEQUENCE read of its root run on every value: the bits of its
// preamble (the extension bit and one per OPTIONAL or DEFAULT root component, the relay
// placeholder and a fixed identification left out), the relay placeholder (oer_relay_component)
// and whether a component may take its DEFAULT value when absent. Worked out once per type into
// the world's record (type_facts.h) when it has one.
struct oer_sequence_layout {
    uint32_t preambleBits;
    uint32_t relay;
    bool defaults;
};
oer_sequence_layout oer_sequence_layout_worked_out(VyrGlobal* world, const ct_type_entry* type);
inline oer_sequence_layout oer_sequence_layout_of(VyrGlobal* world, const ct_type_entry* type) {
    const type_facts* facts = type_facts_of(world, type);
    if (facts && (facts->known & TYF_OER_LAYOUT))
        return {facts->oerPreambleBits, facts->oerRelay, (facts->known & TYF_OER_DEFAULTS) != 0};
    return oer_sequence_layout_worked_out(world, type);
}

// The kept additions of a value: `count` bitmap bits and one encoding per 1 bit among them.
struct oer_kept_additions {
    std::vector<unsigned char> bits;
    uint64_t count = 0;
    std::vector<std::pair<const unsigned char*, uint64_t>> encodings;
};
// Reads the placeholder `relay` of the SEQUENCE at `value`; false when it is absent or keeps
// no bits. A list that does not hold one encoding per 1 bit is refused (row 106).
bool oer_read_kept_additions(VyrGlobal* world, const ct_type_entry* type, uint32_t relay, const unsigned char* value,
                             oer_kept_additions* out);
// Keeps the bitmap bits [first, end) of `bits` and the open types of the 1 bits among them
// (read from the input now) in placeholder `relay` of the SEQUENCE that frame f decodes.
void oer_keep_unknown_additions(decode_frame* f, uint32_t relay, const std::vector<unsigned char>& bits, uint64_t first,
                                uint64_t end);

// The 0-based index of the alternative that a relay-safe table appends to an extensible
// CHOICE for an unknown alternative, or UINT32_MAX.
uint32_t oer_relay_alternative(VyrGlobal* world, const ct_type_entry* type);
// Writes the kept alternative `holder` at `slot`: its tag octets, then its encoding as an open
// type.
void oer_enc_unknown_alternative(encode_frame* f, const ct_type_entry* holder, const unsigned char* slot);
// Keeps an alternative the CHOICE of frame f does not know: the selector names the holder
// (0-based `holder_index`), which receives the tag octets and the open type's contents.
void oer_dec_unknown_alternative(decode_frame* f, uint32_t holder_index, uint32_t raw_tag);

// One level deeper in the trace for as long as it lives.
class oer_trace_deeper {
public:
    explicit oer_trace_deeper(VyrGlobal* world) : world_(world), on_(oer_tracing(world)) {
        if (on_)
            ++world_->inner->traceRecords.traceLevel;
    }
    ~oer_trace_deeper() {
        if (on_)
            --world_->inner->traceRecords.traceLevel;
    }
    oer_trace_deeper(const oer_trace_deeper&) = delete;
    oer_trace_deeper& operator=(const oer_trace_deeper&) = delete;

private:
    VyrGlobal* world_;
    bool on_;
};

// Under trace: the header line of a constructed value (`kind` TI_*, `value` its count), printed
// before its parts; the dispatcher prints no second line for it.
inline void oer_trace_header(VyrGlobal* world, int32_t kind, int64_t value) {
    if (!oer_tracing(world))
        return;
    VyrTraceRecordFields& f = world->inner->traceRecords;
    f.traceItemKind = kind;
    f.traceItemValue = int32_t(std::min<int64_t>(value, INT32_MAX));
    trace_field_done(world);
}

// Names component or element `number` (from 1) in a frame's level of the error path
// (`context`) and in the trace.
inline void oer_name_item(VyrGlobal* world, error_context_node* context, uint32_t number, const char* name) {
    context->number = intptr_t(number);
    context->name = name;
    if (oer_tracing(world)) {
        trace_set_item(world, name, int32_t(number), 0);
        trace_current_record(world)->identifier = nullptr;
    }
}
