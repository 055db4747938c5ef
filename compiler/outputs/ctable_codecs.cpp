// Codec-set collection and the control table's init routine. While the table is built, the
// collectors gather for every selected encoding-rule family the codes that the model uses
// (type kinds, E-XER simple-value codes, TIME subkinds) with the encoder and decoder of each
// code from the run-time's master tables; the options and facts the init routine needs are
// captured beside them in the table's block. The init routine runs later, inside vyrinit,
// and hands the captured sets to the run-time's link operations. It never reads the
// compiler's option state: a later compilation may have changed it since the table was built.
#include <cstring>
#include <string_view>

#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/time_kind_sets.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/outputs/ctable_builder.h"
#include "runtime/core/codec_master_tables.h"
#include "runtime/core/world_lifecycle.h"

static_assert(offsetof(ctable_block, header) == 0, "the init routine finds its data behind the header");
static_assert(CODEC_KIND_CODES == MASTER_KIND_SLOTS && CODEC_SIMPLE_CODES == MASTER_SIMPLE_SLOTS &&
                  CODEC_TIME_CODES == MASTER_TIME_SLOTS,
              "code maps and master tables have the same sizes");

namespace {

// The types of the model's type list, the placeholder left out; `visit` gets each one.
template <typename Visit>
void for_each_model_type(const codegen_model* model, Visit visit) {
    if (!model || !model->types) return;
    for (int32_t i = 0; i < model->types->count; ++i) {
        auto* type = static_cast<gen_type*>(model->types->slots[i]);
        if (type && !ctable_is_placeholder(type)) visit(type);
    }
}

// True for the kinds that are no codec kinds: classes, type-field settings and value sets
// have type entries but no codec function.
bool no_codec_kind(int32_t kind) {
    return kind == GK_CLASS || kind == GK_TYPE_FIELD_SETTING || kind == GK_VALUE_SET;
}

// Marks `code` in a map of `size` codes and counts it when it was not marked yet; codes
// outside the map are ignored.
void mark(uint8_t* map, uint32_t size, uint16_t& count, int32_t code) {
    if (code < 0 || uint32_t(code) >= size || map[code]) return;
    map[code] = 1;
    ++count;
}

// The E-XER record of a type, or none.
const exer_type_record* exer_record_of(const gen_type* type) {
    return static_cast<const exer_type_record*>(type->exer_record);
}

// True when an INTEGER type has named numbers.
bool has_named_numbers(const gen_type* type) {
    const auto* items = static_cast<const named_item_table*>(type->detail);
    return items && items->marker == -1 && items->count > 0;
}

// The REAL simple-value code of kind 7: modified encodings have their own function.
int32_t real_code(uint32_t instructions) {
    return (instructions & EXER_MODIFIED_ENCODING) ? EXER_SIMPLE_MODIFIED_REAL : EXER_SIMPLE_NORMAL_REAL;
}

// The simple-value code of a DECIMAL REAL (kind 59): character text, DECIMAL text, or the
// modified encodings (the later rule wins when several apply).
int32_t char_real_code(uint32_t instructions) {
    int32_t code = EXER_SIMPLE_NORMAL_CHAR_REAL;
    if (instructions & EXER_DECIMAL) code = EXER_SIMPLE_DECIMAL_CHAR_REAL;
    if (instructions & EXER_MODIFIED_ENCODING) code = EXER_SIMPLE_MODIFIED_CHAR_REAL;
    return code;
}

// Marks the simple-value codes of one type.
void mark_simple_codes(const gen_type* type, uint8_t* map, uint16_t& count) {
    const exer_type_record* record = exer_record_of(type);
    uint32_t instructions = record ? record->instruction_flags : 0;
    uint32_t a = instructions & 0xFF;
    int32_t h = (a & EXER_BASE64) ? 0 : 1;
    auto put = [&](int32_t code) { mark(map, CODEC_SIMPLE_CODES, count, code); };
    switch (type->kind) {
    case GK_INTEGER:
    case GK_INTEGER_UNSIGNED:
        put(EXER_SIMPLE_PLAIN_INTEGER);
        if (has_named_numbers(type)) put(EXER_SIMPLE_NORMAL_ANY_ENUM);
        break;
    case GK_ENUMERATED:
    case GK_ENUMERATED_UNSIGNED:
        put(record && (instructions & EXER_USE_NUMBER) ? EXER_SIMPLE_PLAIN_INTEGER : EXER_SIMPLE_NORMAL_ANY_ENUM);
        break;
    case GK_REAL:
        put(real_code(instructions));
        break;
    case GK_ANY:
    case GK_OPEN_TYPE:
        put(EXER_SIMPLE_BASE64_OPENTYPE + h);
        break;
    case GK_SEQUENCE: {
        int32_t code = EXER_SIMPLE_NORMAL_SEQ;
        if (instructions & EXER_USE_ORDER) code = EXER_SIMPLE_USEORDER_SEQ;
        if (instructions & EXER_USE_QNAME) code = EXER_SIMPLE_QNAME_SEQ;
        put(code);
        break;
    }
    case GK_SET_OF_LINKED:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SET_OF_DLINKED_PLUS:
    case GK_SEQUENCE_OF_DLINKED_PLUS:
        put((a & EXER_ANY_ATTRIBUTES) ? EXER_SIMPLE_ANYATTR_LINK_SOF : EXER_SIMPLE_NORMAL_LINK_SOF);
        break;
    case GK_SET_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_UNBOUNDED:
        if (a & EXER_ANY_ATTRIBUTES) put(EXER_SIMPLE_ANYATTR_LINK_SOF);
        break;
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_OCTET_STRING_VARYING:
    case GK_OCTET_STRING_PADDED:
        put(EXER_SIMPLE_BASE64_UNBND_OCTET + h);
        break;
    case GK_CHAR_STRING_PADDED:
        put(EXER_SIMPLE_BASE64_PAD_CHAR + h);
        break;
    case GK_CHAR_STRING_VARYING:
    case GK_CHAR_STRING_NULLTERM:
    case GK_TIME:
        put((a & EXER_ANY_ELEMENT) ? EXER_SIMPLE_ANYEL_NLLTRM_CHAR : EXER_SIMPLE_BASE64_NLLTRM_CHAR + h);
        break;
    case GK_CHAR_STRING_UNBOUNDED:
        put((a & EXER_ANY_ELEMENT) ? EXER_SIMPLE_ANYEL_NLLTRM_CHAR : EXER_SIMPLE_BASE64_UNBND_CHAR + h);
        break;
    case GK_BMP_STRING:
    case GK_UNIVERSAL_STRING:
        put(EXER_SIMPLE_BASE64_4BYTE_CHAR + h);
        break;
    case GK_REAL_DECIMAL:
        put(char_real_code(instructions));
        // The run-time writes a DECIMAL value in its own form also under MODIFIED-ENCODINGS.
        if (instructions & EXER_DECIMAL) put(EXER_SIMPLE_DECIMAL_CHAR_REAL);
        break;
    case GK_REAL_MIXED:
        put(real_code(instructions));
        put(char_real_code(instructions));
        break;
    default:
        break;
    }
    // Structures and lists whose type information carries attribute bit 1 need the
    // wildcard functions as well.
    if (flag_on(flag::exer) && type->info && (type->info->attributes & 0x2)) {
        switch (type->kind) {
        case GK_SET:
        case GK_SEQUENCE:
        case GK_SET_OF_ARRAY:
        case GK_SET_OF_LINKED:
            put(EXER_SIMPLE_ANYATTR_LINK_SOF);
            put(EXER_SIMPLE_ANYEL_NLLTRM_CHAR);
            break;
        case GK_CHOICE:
            put(EXER_SIMPLE_ANYEL_NLLTRM_CHAR);
            break;
        default:
            break;
        }
    }
}

// Allocates a set's arrays for `count` codes (none for 0) and clears the count; the
// collector appends.
void start_set(ctable_codec_set* set, uint32_t count) {
    *set = ctable_codec_set{};
    if (count == 0) return;
    set->codes = static_cast<int32_t*>(getmem(count * uint32_t(sizeof(int32_t))));
    set->decoders = static_cast<VyrCodecFn*>(getmem(count * uint32_t(sizeof(VyrCodecFn))));
    set->encoders = static_cast<VyrCodecFn*>(getmem(count * uint32_t(sizeof(VyrCodecFn))));
}

// Appends a code with its decoder (unless -encodeonly) and encoder (unless -decodeonly).
void append(ctable_codec_set* set, int32_t code, VyrCodecFn decoder, VyrCodecFn encoder) {
    uint16_t i = set->count++;
    set->codes[i] = code;
    if (!flag_on(flag::encodeonly)) set->decoders[i] = decoder;
    if (!flag_on(flag::decodeonly)) set->encoders[i] = encoder;
}

// The collector shared by every family: the codes of the map in ascending order with their
// functions from the two master tables of `slots` slots. `extra` reserves room for codes
// that the caller appends afterwards.
void collect(ctable_codec_set* set, const uint8_t* map, uint32_t slots, uint16_t count, const VyrCodecFn* decoders,
             const VyrCodecFn* encoders, uint32_t extra = 0) {
    start_set(set, uint32_t(count) + extra);
    for (uint32_t code = 0; code < slots && set->count < count; ++code)
        if (map[code]) append(set, int32_t(code), decoders ? decoders[code] : nullptr, encoders ? encoders[code] : nullptr);
}

// The name under which a PDU's type is recognised by its XML element, or none.
const char* pdu_type_name(const gen_type* type) {
    if (!type || !type->info) return nullptr;
    if (type->info->assigned_name && *type->info->assigned_name) return type->info->assigned_name;
    return nullptr;
}

// True when every PDU of the model has a name and no two PDUs share one.
bool pdu_names_distinct(const codegen_model* model) {
    if (!model || !model->pdus) return true;
    for (int32_t i = 0; i < model->pdus->count; ++i) {
        const char* a = pdu_type_name(static_cast<const gen_type*>(model->pdus->slots[i]));
        if (!a) return false;
        for (int32_t j = i + 1; j < model->pdus->count; ++j) {
            const char* b = pdu_type_name(static_cast<const gen_type*>(model->pdus->slots[j]));
            if (b && std::strcmp(a, b) == 0) return false;
        }
    }
    return true;
}

// The block whose header the world keeps, or none.
const ctable_block* block_of(const VyrGlobal* world) {
    if (!world || !world->controlTable) return nullptr;
    return reinterpret_cast<const ctable_block*>(world->controlTable);
}

// True when a captured set holds codes.
bool has_codes(const ctable_codec_set& set) {
    return set.count > 0;
}

// Steps of the init routine that link the per-rule codecs (skipped under -lean).
void link_rule_codecs(VyrGlobal* world, const ctable_init_data& init) {
    uint32_t o = init.options;
    bool encode = !(o & CTI_DECODE_ONLY);
    bool decode = !(o & CTI_ENCODE_ONLY);
    bool ber_family = o & (CTI_BER | CTI_DER | CTI_CER);
    bool per_family = o & (CTI_PER | CTI_UPER);
    bool xer_family = o & (CTI_XER | CTI_CXER);
    bool oer_family = o & (CTI_OER | CTI_COER);
    if (ber_family) link_ber(world);
    if (per_family) link_per(world);
    if (o & CTI_DER) link_der(world);
    if (xer_family) {
        if (encode) link_xer_encoder(world, init.xer.count, init.xer.codes, init.xer.encoders);
        if (decode) link_xer_decoder(world, init.xer.count, init.xer.codes, init.xer.decoders);
    }
    if (o & CTI_CER) link_cer(world);
    if (init.table_needs & TABLE_NEEDS_REAL) {
        if (ber_family) link_real_ber(world);
        if (per_family) link_real_support(world);
        if (xer_family) link_real(world);
        if (o & CTI_EXER) link_real(world);
        if (oer_family) link_real(world);
        if (o & CTI_JSON) link_real(world);
    }
    if (o & CTI_EXER) {
        const ctable_codec_set& k = init.exer_kinds;
        const ctable_codec_set& s = init.exer_simple;
        if (encode)
            link_exer_encoder(world, init.exer_instructions, k.count, k.codes, k.encoders, s.count, s.codes,
                              s.encoders);
        if (decode)
            link_exer_decoder(world, init.exer_instructions, k.count, k.codes, k.decoders, s.count, s.codes,
                              s.decoders);
        if (init.exer_needs_copier) link_value_copier(world);
    }
    if (has_codes(init.per_time)) {
        if (encode) link_per_time_encoders(world, init.per_time.count, init.per_time.codes, init.per_time.encoders);
        if (decode) link_per_time_decoders(world, init.per_time.count, init.per_time.codes, init.per_time.decoders);
    }
    if (oer_family) {
        if (encode) link_oer_encoder(world, init.oer.count, init.oer.codes, init.oer.encoders);
        if (decode) link_oer_decoder(world, init.oer.count, init.oer.codes, init.oer.decoders);
    }
    if (has_codes(init.oer_time)) {
        if (encode) link_oer_time_encoders(world, init.oer_time.count, init.oer_time.codes, init.oer_time.encoders);
        if (decode) link_oer_time_decoders(world, init.oer_time.count, init.oer_time.codes, init.oer_time.decoders);
    }
    if (o & CTI_JSON) {
        if (encode) link_json_encoder(world, init.json.count, init.json.codes, init.json.encoders);
        if (decode) link_json_decoder(world, init.json.count, init.json.codes, init.json.decoders);
    }
}

} // namespace

bool ctable_is_placeholder(const gen_type* type) {
    return type && type->node == nullptr && type->order < 0 && type->kind == GK_INTEGER;
}

uint16_t kinds_in_use(codegen_model* model, uint8_t map[CODEC_KIND_CODES]) {
    std::memset(map, 0, CODEC_KIND_CODES);
    uint16_t count = 0;
    for_each_model_type(model, [&](gen_type* type) {
        if (type->kind == GK_TIME) ct.model_table_flags |= MODEL_TABLE_TIME_TYPES;
        if (no_codec_kind(type->kind)) return;
        mark(map, CODEC_KIND_CODES, count, type->kind);
    });
    return count;
}

uint16_t exer_simple_codes_in_use(codegen_model* model, uint8_t map[CODEC_SIMPLE_CODES]) {
    std::memset(map, 0, CODEC_SIMPLE_CODES);
    uint16_t count = 0;
    for_each_model_type(model, [&](gen_type* type) {
        if (!no_codec_kind(type->kind)) mark_simple_codes(type, map, count);
    });
    return count;
}

ctable_time_subkinds ctable_time_subkinds_of(const gen_type* type) {
    ctable_time_subkinds subkinds{};
    if (type == nullptr || type->kind != GK_TIME || type->info == nullptr) return subkinds;
    const time_kind_set* settings = type->info->time_settings;
    if (settings == nullptr) return subkinds;
    subkinds.subkind = settings->encoding_class;
    subkinds.date = settings->date_class;
    subkinds.time = settings->time_class;
    return subkinds;
}

uint16_t time_subkinds_in_use(codegen_model* model, uint8_t map[CODEC_TIME_CODES]) {
    std::memset(map, 0, CODEC_TIME_CODES);
    uint16_t count = 0;
    for_each_model_type(model, [&](gen_type* type) {
        if (type->kind != GK_TIME) return;
        ctable_time_subkinds subkinds = ctable_time_subkinds_of(type);
        mark(map, CODEC_TIME_CODES, count, subkinds.subkind);
        if (subkinds.date) mark(map, CODEC_TIME_CODES, count, subkinds.date);
        if (subkinds.time) mark(map, CODEC_TIME_CODES, count, subkinds.time);
    });
    return count;
}

void collect_xer_codecs(codegen_model* model, ctable_codec_set* set) {
    uint8_t map[CODEC_KIND_CODES];
    uint16_t count = kinds_in_use(model, map);
    collect(set, map, CODEC_KIND_CODES, count, codec_table_xer_dec(), codec_table_xer_enc());
}

void collect_exer_codecs(codegen_model* model, ctable_codec_set* kinds, ctable_codec_set* simple,
                         bool* needs_copier) {
    uint8_t map[CODEC_KIND_CODES];
    uint16_t count = kinds_in_use(model, map);
    collect(kinds, map, CODEC_KIND_CODES, count, codec_table_exer_dec(), codec_table_exer_enc());
    uint8_t simple_map[CODEC_SIMPLE_CODES];
    uint16_t simple_count = exer_simple_codes_in_use(model, simple_map);
    collect(simple, simple_map, CODEC_SIMPLE_CODES, simple_count, codec_table_exer_prim_dec(),
            codec_table_exer_prim_enc());
    *needs_copier = exer_decoder_needs_copies();
}

void collect_oer_codecs(codegen_model* model, ctable_codec_set* set) {
    uint8_t map[CODEC_KIND_CODES];
    uint16_t count = kinds_in_use(model, map);
    const VyrCodecFn* decoders = codec_table_oer_dec();
    collect(set, map, CODEC_KIND_CODES, count, decoders, codec_table_oer_enc(), 1);
    // The decoder's extra function, which the OER link puts into slot 84.
    append(set, LINK_OER_EXTRA_KIND, decoders[GK_SKIPPED], nullptr);
}

void collect_oer_time_codecs(codegen_model* model, ctable_codec_set* set) {
    uint8_t map[CODEC_TIME_CODES];
    uint16_t count = time_subkinds_in_use(model, map);
    collect(set, map, CODEC_TIME_CODES, count, codec_table_oer_time_dec(), codec_table_oer_time_enc());
}

void collect_per_time_codecs(codegen_model* model, ctable_codec_set* set) {
    uint8_t map[CODEC_TIME_CODES];
    uint16_t count = time_subkinds_in_use(model, map);
    if (count > 0) ct.model_table_flags |= MODEL_TABLE_PER_TIME;
    collect(set, map, CODEC_TIME_CODES, count, codec_table_per_time_dec(), codec_table_per_time_enc());
}

void collect_json_codecs(codegen_model* model, ctable_codec_set* set) {
    uint8_t map[CODEC_KIND_CODES];
    uint16_t count = kinds_in_use(model, map);
    collect(set, map, CODEC_KIND_CODES, count, codec_table_json_dec(), codec_table_json_enc());
}

uint32_t ctable_capture_options() {
    struct row {
        int flag;
        uint32_t bit;
    };
    static const row rows[] = {
        {flag::ber, CTI_BER},   {flag::per, CTI_PER},   {flag::uper, CTI_UPER},   {flag::der, CTI_DER},
        {flag::xer, CTI_XER},   {flag::cxer, CTI_CXER}, {flag::cer, CTI_CER},     {flag::exer, CTI_EXER},
        {flag::oer, CTI_OER},   {flag::coer, CTI_COER}, {flag::json, CTI_JSON},   {flag::lean, CTI_LEAN},
        {flag::encodeonly, CTI_ENCODE_ONLY},             {flag::decodeonly, CTI_DECODE_ONLY},
        {flag::codefile, CTI_CODE_FILE},
    };
    uint32_t bits = 0;
    for (const row& r : rows)
        if (flag_on(r.flag)) bits |= r.bit;
    return bits;
}

uint16_t ctable_rules_mask(uint32_t options) {
    struct row {
        uint32_t option;
        uint16_t rule;
    };
    static const row rows[] = {
        {CTI_BER, 0x0001}, {CTI_PER, 0x0002},  {CTI_UPER, 0x0004}, {CTI_DER, 0x0008}, {CTI_XER, 0x0010},
        {CTI_CXER, 0x0020}, {CTI_CER, 0x0080}, {CTI_EXER, 0x0100}, {CTI_OER, 0x1000}, {CTI_COER, 0x2000},
        {CTI_JSON, 0x4000},
    };
    uint16_t mask = 0;
    for (const row& r : rows)
        if (options & r.option) mask |= r.rule;
    if ((options & (CTI_XER | CTI_CXER)) && (options & CTI_PDU_NAMES_DISTINCT)) mask |= 0x0040;
    if ((options & CTI_EXER) && (options & CTI_EXER_STATE_BIT3)) mask |= 0x0200;
    return mask;
}

void ctable_collect_exer_codecs(codegen_model* model) {
    if (!ct.block || !flag_on(flag::exer)) return;
    ctable_init_data& init = ct.block->init;
    // The record is built once per table, whoever asks first.
    if (!init.exer_instructions) init.exer_instructions = ctable_build_exer_instructions(model);
    if (exer_summary_has_root_table()) init.options |= CTI_EXER_STATE_BIT3;
    collect_exer_codecs(model, &init.exer_kinds, &init.exer_simple, &init.exer_needs_copier);
}

void ctable_collect_codecs(codegen_model* model) {
    if (!ct.block) return;
    ctable_init_data& init = ct.block->init;
    init.options |= ctable_capture_options();
    if ((init.options & (CTI_XER | CTI_CXER)) != 0) {
        collect_xer_codecs(model, &init.xer);
        if (pdu_names_distinct(model)) init.options |= CTI_PDU_NAMES_DISTINCT;
    }
    if ((init.options & (CTI_OER | CTI_COER)) != 0) {
        collect_oer_codecs(model, &init.oer);
        collect_oer_time_codecs(model, &init.oer_time);
    }
    if ((init.options & CTI_JSON) != 0) collect_json_codecs(model, &init.json);
    collect_per_time_codecs(model, &init.per_time);
    // Everything else the init routine reads, as the other builders left it.
    init.rules_mask = ctable_rules_mask(init.options);
    init.table_needs = ct.table_needs;
    if (!init.extension) init.extension = ct.extension;
    if (!init.object_set_flags) init.object_set_flags = ct.object_set_flags;
}

void ctable_init_routine(VyrGlobal* world) {
    const ctable_block* block = block_of(world);
    if (!block) return;
    const ctable_init_data& init = block->init;
    link_options_byte(world, 15, &init.rules_mask);
    if (init.extension) world_set_extension_record(world, init.extension);
    if (!(init.options & CTI_LEAN)) link_rule_codecs(world, init);
    if (init.table_needs & TABLE_NEEDS_CONSTRAINTS) {
        link_constraint_checker(world);
        if (init.table_needs & TABLE_NEEDS_PATTERN) link_pattern_matcher(world);
    }
    if (init.table_needs & TABLE_NEEDS_COMPARATOR) link_value_comparator(world);
    if (block->header.object_set_count != 0) link_info_object_sets(world, init.object_set_flags);
    if (init.prefix_values) world_set_name_prefixes(world, init.prefix_values);
    if (!(init.options & CTI_CODE_FILE) && init.property_settings) link_property_settings(world, init.property_settings);
}
