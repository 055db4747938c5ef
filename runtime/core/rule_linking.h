// Encoding-rule linking: the operations that a control table's init routine calls while
// vyrinit runs, to install into the world the codec entries, per-kind and per-TIME-subkind
// function tables, the rule-availability mask and the other hooks that its specification
// needs. A world starts with no codec at all; only what is linked can be selected.
//
// The codecs live above the core, so the core does not name their functions: each codec
// family registers one module record (its two entries, the defaults of its per-kind tables
// and its open-type decoder) with register_codec_module at start-up, and the link operations
// install what the registered record holds. A family that has registered nothing is served by
// a built-in module whose entries report that the rules are not available in this build
// (return code 23), never success. What the core itself provides (the trace printers of every
// family, the REAL conversions, value comparison and copy, the PATTERN matcher) the link
// operations install directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/codec_words.h"
#include "runtime/core/world.h"

// Table shapes.
constexpr uint32_t LINK_KIND_SLOTS = 85;        // per type kind, 0-84
constexpr uint32_t LINK_SIMPLE_SLOTS = 26;      // per E-XER simple-value code, 0-25
constexpr uint32_t LINK_TIME_SLOTS = 55;        // per TIME subkind, 0-54
constexpr uint16_t LINK_HIGHEST_KIND = 84;
constexpr int32_t LINK_OER_EXTRA_KIND = 1000;   // the OER decoder's function for slot 84

// Codec families, one registered module each.
enum : int32_t {
    CODEC_BER = 0, CODEC_PER = 1, CODEC_XER = 2, CODEC_EXER = 3, CODEC_OER = 4, CODEC_JSON = 5,
    CODEC_FAMILY_COUNT = 6,
};

// What a codec family gives the link operations.
struct VyrCodecModule {
    VyrEncodeEntry encode;
    VyrDecodeEntry decode;
    VyrCodecFn unsupportedEncoder;  // fills the unused slots of the family's encoder tables
    VyrCodecFn unsupportedDecoder;  // ... and of its decoder tables
    VyrOpenTypeDecoder openTypeDecoder;   // BER and PER: decodes an open type inside a running decode
};

// Registers the module of a family (null: back to the built-in module that reports the rules
// as not available). Worlds linked before keep what they linked.
void register_codec_module(int32_t family, const VyrCodecModule* module);
// The module that the link operations install for a family: the registered one, or the
// built-in one. Null for a family outside 0-5.
const VyrCodecModule* codec_module(int32_t family);

// Process-wide hook words that the link operations set (the same values for every world).
// The trace printers of the families are the slots of trace.h (trace_printer_slots).
extern VyrOpenTypeDecoder vyr_ber_open_type_decoder;
extern VyrOpenTypeDecoder vyr_per_open_type_decoder;

// The REAL hooks. The value printer prints a REAL through the printer; the BER and PER codecs
// encode and decode every REAL field through their pair (a codec that finds its hook empty
// raises row 61); the encoding-details tracer shows a REAL with the text-by-kind hook and
// binary contents with the binary trace text.
struct VyrBerFieldRecord;
using VyrRealPrinter = void (*)(VyrGlobal* world, const ct_type_entry* type, const void* value);
using VyrBerRealEncoder = uint32_t (*)(VyrGlobal* world, const ct_type_entry* type, const void* value);
using VyrBerRealDecoder = int32_t (*)(void* thread_list, VyrBerFieldRecord* field, int32_t length,
                                      int32_t constructed);
using VyrPerRealCoder = void (*)(VyrGlobal* world, const ct_type_entry* type);
using VyrRealTextByKind = size_t (*)(VyrGlobal* world, char* out, const ct_type_entry* type, const void* value,
                                     bool braces);
using VyrRealBinaryTraceText = void (*)(VyrGlobal* world, bool negative, const unsigned char* octets,
                                        uint32_t count, int64_t exponent);
extern VyrRealPrinter real_print_hook;
extern VyrBerRealEncoder ber_real_encoder_hook;
extern VyrBerRealDecoder ber_real_decoder_hook;
extern VyrPerRealCoder per_real_encoder_hook;
extern VyrPerRealCoder per_real_decoder_hook;
extern VyrRealTextByKind tracer_real_text_hook;
extern VyrRealBinaryTraceText tracer_real_binary_text_hook;
// The REAL pairs of the BER and PER families. The core does not name codec functions: each
// family registers its pair at start-up with its module, and link_real_ber and
// link_real_support install the registered pair into the hooks above (an empty hook while
// the family has registered nothing).
void register_ber_real_pair(VyrBerRealEncoder encoder, VyrBerRealDecoder decoder);
void register_per_real_pair(VyrPerRealCoder encoder, VyrPerRealCoder decoder);

// The value comparator pair: the comparison of two PDU values and the comparison by type that
// the XML encoders' DEFAULT test calls (a caller that finds the word empty raises row 60).
struct value_cursor;
using VyrValueComparator = int32_t (*)(VyrGlobal* world, int32_t pdu, const void* value1, const void* value2);
using VyrValueComparatorOfType = int32_t (*)(const control_table* table, const ct_type_entry* type,
                                             const value_cursor* a, const value_cursor* b);
extern VyrValueComparator valueComparator;
extern VyrValueComparatorOfType valueComparatorOfType;

// The inner record's PATTERN matcher (patternMatcher): 0 when the characters match the flat
// pattern, 1 when they do not, or a PATTERN_MATCH_* code of pattern_constraint.h.
using VyrPatternMatcher = int32_t (*)(VyrGlobal* world, const uint32_t* flat, const uint32_t* characters,
                                      size_t length);
// The inner record's value copy hook (valueCopyHook) of the XML decoders.
using VyrValueCopyHook = void (*)(VyrGlobal* world, const ct_type_entry* type, void** block, uint32_t* offset,
                                  const void* source);

// The link operations. Those that allocate report a failure only through `lastReturnCode` (8).
// Sets the rule-availability mask (bit n in octet n/8) and its bit count, unless a mask was
// linked before: the first control table that links keeps its mask.
void link_options_byte(VyrGlobal* world, uint32_t bit_count, const uint16_t* mask);
void link_ber(VyrGlobal* world);
void link_der(VyrGlobal* world);
void link_cer(VyrGlobal* world);
void link_per(VyrGlobal* world);
// TIME tables: 55 slots filled with the family's default, then function i at subkind i.
void link_per_time_encoders(VyrGlobal* world, uint16_t count, const int32_t* subkinds, const VyrCodecFn* functions);
void link_per_time_decoders(VyrGlobal* world, uint16_t count, const int32_t* subkinds, const VyrCodecFn* functions);
void link_oer_time_encoders(VyrGlobal* world, uint16_t count, const int32_t* subkinds, const VyrCodecFn* functions);
void link_oer_time_decoders(VyrGlobal* world, uint16_t count, const int32_t* subkinds, const VyrCodecFn* functions);
// Per-kind tables: installs the entry, sets the highest kind to 84, 85 slots filled with the
// family's unsupported-kind function, then function i at kind i. The OER decoder puts the
// function of kind 1000 in slot 84; the OER encoder skips kind 1000.
void link_xer_encoder(VyrGlobal* world, uint16_t count, const int32_t* kinds, const VyrCodecFn* functions);
void link_xer_decoder(VyrGlobal* world, uint16_t count, const int32_t* kinds, const VyrCodecFn* functions);
void link_oer_encoder(VyrGlobal* world, uint16_t count, const int32_t* kinds, const VyrCodecFn* functions);
void link_oer_decoder(VyrGlobal* world, uint16_t count, const int32_t* kinds, const VyrCodecFn* functions);
void link_json_encoder(VyrGlobal* world, uint16_t count, const int32_t* kinds, const VyrCodecFn* functions);
void link_json_decoder(VyrGlobal* world, uint16_t count, const int32_t* kinds, const VyrCodecFn* functions);
// E-XER: the instruction record, a per-kind table (85) and a per-simple-value-code table (26).
void link_exer_encoder(VyrGlobal* world, const void* instructions, uint16_t kind_count, const int32_t* kinds,
                       const VyrCodecFn* kind_functions, uint16_t simple_count, const int32_t* simple_codes,
                       const VyrCodecFn* simple_functions);
void link_exer_decoder(VyrGlobal* world, const void* instructions, uint16_t kind_count, const int32_t* kinds,
                       const VyrCodecFn* kind_functions, uint16_t simple_count, const int32_t* simple_codes,
                       const VyrCodecFn* simple_functions);
// REAL: the bound check, the "%f" formatter and the display text into the inner record and
// the process-wide REAL printer; with BER the registered BER REAL encoder and decoder as well;
// with the support of PER the registered PER REAL encoder and decoder and the tracer's REAL
// hooks.
void link_real(VyrGlobal* world);
void link_real_ber(VyrGlobal* world);
void link_real_support(VyrGlobal* world);
void link_constraint_checker(VyrGlobal* world);
// Installs pattern_match as the inner record's PATTERN matcher.
void link_pattern_matcher(VyrGlobal* world);
// Sets the process-wide comparator pair: VyrCmpValue and cmp_value_of_type.
void link_value_comparator(VyrGlobal* world);
// Installs cpy_value_of_type as the inner record's value copy hook.
void link_value_copier(VyrGlobal* world);
// Turns information object sets on: option bit 0x4000, the flag array (one u16 per set) and
// the control table's object-set table.
void link_info_object_sets(VyrGlobal* world, const uint16_t* set_flags);
// Installs the control table's list of packed TIME property settings.
void link_property_settings(VyrGlobal* world, const uint32_t* settings);

// Frees, with innerFree, every table that the link operations allocated into the world's
// inner record (per-kind, per-simple-value, TIME and the E-XER decoder's tables) and clears
// the words. Only the world that linked them calls it; a copy shares them.
void release_link_tables(VyrGlobal* world);
