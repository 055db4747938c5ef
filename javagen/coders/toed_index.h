// The set-up of the time-optimized coders and their per-type driver. Once per run
// (toed_prepare, under -toed) the set-up fixes the names that generated coder methods use
// and builds the type index: one entry per named base type that coder methods reach,
// with its decoder and encoder use counts, its flags (PDU, own value methods, PER list
// bounds) and the weight of its inline code. For every class the class writer writes,
// toed_write_type_coders calls the rule writers in the order BER, DER, PER, OER, JSON,
// XER and then writes the helper methods they queued.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct gen_type;
struct codegen_model;

// The names of generated code, one per role; the rule writers read them, never the
// literals.
struct toed_name_set {
    const char* pdu_encoder;          // "encode"
    const char* value_encoder;        // "encodeValue"
    const char* pdu_decoder;          // "decode"
    const char* value_decoder;        // "decodeValue"
    const char* ber_output;           // "EncoderOutput"
    const char* xer_output;           // "XerWriter"
    const char* json_output;          // "JsonWriter"
    const char* output;               // "sink"
    const char* ber_input;            // "DecoderInput"
    const char* xer_input;            // "XerReader"
    const char* json_input;           // "JsonReader"
    const char* input;                // "source"
    const char* per_output;           // "OutputBitStream"
    const char* per_input;            // "InputBitStream"
    const char* elements;             // "elements"
    const char* chosen_value;         // "mChosenValue"
    const char* chosen_flag;          // "mChosenFlag"
    const char* tag;                  // "tag"
    const char* tag_kind;             // "tagKind"
    const char* optional_fields;      // "optFields"
    const char* mandatory_fields;     // "mandatotyFields"
    const char* length_member;        // ".mLength"
    const char* position_call;        // ".position()"
    const char* input_length;         // "source.mLength"
    const char* input_position;       // "source.position()"
    const char* printer_method;       // "printValue"
    const char* exception_descriptor; // "com.vyr.util.ExceptionDescriptor"
    const char* trace_class;          // "com.vyr.coders.Debug"
    const char* coder;                // "coder"
    const char* printer;              // "printer"
    const char* writer;               // "writer"
    const char* saved_flag;           // "saveVFE"
};
extern toed_name_set toed_names;

// Bits of a restriction word (per type in the directive word, globally from the options).
enum : uint32_t {
    TOED_NO_DECODER = 0x2000000, // bit 25: -encodeonly / ENCODEONLY
    TOED_NO_ENCODER = 0x4000000, // bit 26: -decodeonly / DECODEONLY
};

// Bits of toed_index_entry::flags.
enum : uint32_t {
    TOED_ENTRY_PDU = 0x1,                // the type is a PDU
    TOED_ENTRY_OWN_DECODER = 0x4,        // decoded more than once: own value decoder
    TOED_ENTRY_HAS_METHODS = 0x8,        // at least one coder method of its own
    TOED_ENTRY_PER_LIST_DECODER = 0x10,  // PER list with its own size bounds, decoder side
    TOED_ENTRY_PER_LIST_ENCODER = 0x200, // the same, encoder side
    TOED_ENTRY_OWN_ENCODER = 0x2000,     // encoded more than once: own value encoder
};

// An entry of the type index. The tree links and the insertion-order link are the
// index's own; the reserved words belong to the rule writers and are zero here.
struct toed_index_entry {
    const gen_type* key; // the named base type; none in the default entry
    uintptr_t reserved2;
    int32_t weight; // the estimated size of the coder code, 1 with methods of its own
    uintptr_t reserved4;
    uintptr_t reserved5;
    uint32_t uses; // bits 0-1 decoder uses, bits 2-3 encoder uses (each stops at 3)
    uintptr_t reserved7;
    uint32_t flags; // TOED_ENTRY_*
    toed_index_entry* child[2];
    toed_index_entry* next; // insertion order
};

inline int toed_decoder_uses(const toed_index_entry* entry) {
    return int(entry->uses & 3u);
}
inline int toed_encoder_uses(const toed_index_entry* entry) {
    return int((entry->uses >> 2) & 3u);
}

// The type index: a crit-bit-style tree over the address of the key (the walk branches on
// the node key's bit at the lowest position where node key and searched key differ) and
// the list of entries in insertion order.
struct toed_type_index {
    toed_index_entry* root = nullptr;
    toed_index_entry* first = nullptr;
    toed_index_entry* last = nullptr;
    toed_index_entry** slot = nullptr; // the empty link of the last unsuccessful lookup
};

// The entry of the key or none; remembers the empty link where the key belongs.
toed_index_entry* critbit_find(toed_type_index* index, const gen_type* key);
// A zero-filled entry for the key at the link that the last unsuccessful critbit_find of
// that key remembered, appended to the insertion order.
toed_index_entry* critbit_insert(toed_type_index* index, const gen_type* key);

// The index of the run and the entry that stands for every type not in it.
extern toed_type_index toed_index;
extern const toed_index_entry toed_default_entry;

// The entry of a type's named base type, or the default entry.
const toed_index_entry* toed_lookup(const gen_type* type);

// The set-up; runs once per run under -toed, before the first class is written.
void toed_prepare(codegen_model* model);
// Writes the coder methods of one class into the file at the class body's level.
void toed_write_type_coders(FILE* file, const gen_type* type);
// Counts one use of the type and returns the weight of referring to it.
int32_t toed_index_type(const gen_type* type, uint32_t restriction, int32_t context_weight);
bool toed_kind_may_have_methods(const gen_type* type);
int32_t toed_entry_weight(const gen_type* type);
int32_t toed_type_weight(const gen_type* type);
// The PDU coder methods the class writer gives the type: TOED_NO_DECODER and
// TOED_NO_ENCODER bits of the methods it leaves out.
uint32_t toed_pdu_coder_restriction(const gen_type* type);

// The helper-method queues, in the order in which they are drained.
enum toed_queue_id : int {
    TOED_QUEUE_BER_CONTAINING_ENCODERS = 0,
    TOED_QUEUE_BER_CONTAINING_DECODERS,
    TOED_QUEUE_DER_CONTAINING_ENCODERS,
    TOED_QUEUE_PER_CONTAINING_ENCODERS, // qualified
    TOED_QUEUE_PER_CONTAINING_DECODERS, // qualified
    TOED_QUEUE_XER_CONTAINING_ENCODERS,
    TOED_QUEUE_XER_CONTAINING_DECODERS,
    TOED_QUEUE_OER_CONTAINING_ENCODERS,
    TOED_QUEUE_OER_CONTAINING_DECODERS,
    TOED_QUEUE_COUNT
};

// A request for a helper method: the contained type, its class name and, for the PER
// queues, the class name of the string type that carries the contents constraint.
struct toed_request {
    const gen_type* type;
    char* class_name; // heap copy
    char* qualifier;  // heap copy or none
    toed_request* next;
};

// Whether a request of the class name (and qualifier) is queued: a queued request without
// qualifier, or a lookup without one, matches on the name alone.
bool toed_queue_has(toed_queue_id queue, const char* class_name, const char* qualifier);
// Queues a request unless toed_queue_has finds one; returns whether it was queued.
bool toed_queue_request(toed_queue_id queue, const gen_type* type, const char* class_name,
                        const char* qualifier);
// The number of requests in a queue (a walk of the list).
int toed_queue_length(toed_queue_id queue);

// The index as text, one line per entry in insertion order (for tests):
// "<name> pdu=<0|1> dec=<n> enc=<n> weight=<w> flags=0x<hex>".
std::string toed_index_dump();

// Forgets the index, the queues and the names (the start of a run).
void toed_index_reset();
