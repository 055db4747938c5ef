// The link operations of the encoding rules, the registry of codec modules they install from,
// and the built-in module of a codec family that the program does not link.
#include "runtime/core/rule_linking.h"
#include "runtime/core/exer_instructions.h"

#include "runtime/core/diagnostics.h"
#include "runtime/core/pattern_constraint.h"
#include "runtime/core/real_text.h"
#include "runtime/core/relations.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_compare.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/value_services.h"

VyrOpenTypeDecoder vyr_ber_open_type_decoder = nullptr;
VyrOpenTypeDecoder vyr_per_open_type_decoder = nullptr;
VyrRealPrinter real_print_hook = nullptr;
VyrBerRealEncoder ber_real_encoder_hook = nullptr;
VyrBerRealDecoder ber_real_decoder_hook = nullptr;
VyrPerRealCoder per_real_encoder_hook = nullptr;
VyrPerRealCoder per_real_decoder_hook = nullptr;
VyrRealTextByKind tracer_real_text_hook = nullptr;
VyrRealBinaryTraceText tracer_real_binary_text_hook = nullptr;
VyrValueComparator valueComparator = nullptr;
VyrValueComparatorOfType valueComparatorOfType = nullptr;

namespace {

// The REAL pairs that the BER and PER families registered.
VyrBerRealEncoder registered_ber_real_encoder = nullptr;
VyrBerRealDecoder registered_ber_real_decoder = nullptr;
VyrPerRealCoder registered_per_real_encoder = nullptr;
VyrPerRealCoder registered_per_real_decoder = nullptr;

// Row 52, "The requested encoding rules are not implemented for the SOED yet: " (code 23).
constexpr int32_t MSG_RULES_NOT_BUILT = 52;

// Formats row 52 with the name of the world's selected rules into `message` and returns its
// code: the answer of every entry of a family whose codec is not in this build.
int32_t report_rules_not_built(VyrGlobal* world, char letter) {
    const char* name = encoding_rule_name(world->encodingRules);
    return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, MSG_RULES_NOT_BUILT, letter,
                             name ? name : "");
}

// The entries of a family that registered no module (a program that does not link that
// codec, such as the compiler's own tests): every call answers return code 23.
int32_t unbuilt_encode(VyrGlobal* world, int32_t, void*, VyrBuf*, uint32_t) {
    return report_rules_not_built(world, 'E');
}
int32_t unbuilt_decode(VyrGlobal* world, int32_t*, VyrBuf*, void**, uint32_t) {
    return report_rules_not_built(world, 'D');
}

// The built-in module of a family with no codec: its entries report the rules as not
// available; it has no per-kind defaults or open-type decoder, so the tables linked for it
// hold null words that nothing calls (its entries never reach them).
const VyrCodecModule unbuilt_module{unbuilt_encode, unbuilt_decode, nullptr, nullptr, nullptr};

const VyrCodecModule* registered_modules[CODEC_FAMILY_COUNT] = {};

// Allocates a table of `slots` function words with innerAllocate and fills every slot with
// `fill`. Null, with `lastReturnCode` 8, when the allocation fails.
VyrCodecFn* new_table(VyrGlobal* world, uint32_t slots, VyrCodecFn fill) {
    VyrCodecFn* table =
        world->innerAllocate ? static_cast<VyrCodecFn*>(world->innerAllocate(slots * sizeof(VyrCodecFn))) : nullptr;
    if (!table) {
        world->lastReturnCode = 8;
        return nullptr;
    }
    for (uint32_t i = 0; i < slots; ++i)
        table[i] = fill;
    return table;
}

// How a code that lies outside the table is treated.
enum class ExtraCode { Skip, ToLastSlot };

// Builds a table: `slots` words of `fill`, then function i at the slot that code i names.
// Codes outside the table are left out (the collectors never pass them); the OER decoder's
// code 1000 goes to slot 84 with ExtraCode::ToLastSlot. The table replaces the one in
// *place, which is freed. On an allocation failure *place stays as it was.
void link_table(VyrGlobal* world, void** place, uint32_t slots, VyrCodecFn fill, uint16_t count,
                const int32_t* codes, const VyrCodecFn* functions, ExtraCode extra = ExtraCode::Skip) {
    VyrCodecFn* table = new_table(world, slots, fill);
    if (!table)
        return;
    for (uint16_t i = 0; i < count && codes && functions; ++i) {
        int32_t code = codes[i];
        if (code == LINK_OER_EXTRA_KIND && extra == ExtraCode::ToLastSlot)
            table[LINK_HIGHEST_KIND] = functions[i];
        else if (code >= 0 && uint32_t(code) < slots)
            table[code] = functions[i];
    }
    if (*place && world->innerFree)
        world->innerFree(*place);
    *place = table;
}

// The inner record of a world that is being linked, or null (nothing can be linked then).
VyrInnerGlobal* linking_inner(VyrGlobal* world) {
    return world ? world->inner : nullptr;
}

// The per-kind link of XER, OER and JSON: installs the entry, the trace printer and the table.
void link_kind_table(VyrGlobal* world, int32_t family, bool encoder, void** place, uint16_t* highest, uint16_t count,
                     const int32_t* kinds, const VyrCodecFn* functions, ExtraCode extra) {
    VyrInnerGlobal* inner = linking_inner(world);
    if (!inner)
        return;
    const VyrCodecModule* module = codec_module(family);
    switch (family) {
    case CODEC_XER:
        if (encoder)
            inner->xerEncode = module->encode;
        else
            inner->xerDecode = module->decode;
        trace_printer_slots[TRACE_SLOT_XER] = xer_oer_trace_print;
        break;
    case CODEC_OER:
        if (encoder)
            inner->oerEncode = module->encode;
        else
            inner->oerDecode = module->decode;
        trace_printer_slots[TRACE_SLOT_OER] = xer_oer_trace_print;
        break;
    default:
        if (encoder)
            inner->jsonEncode = module->encode;
        else
            inner->jsonDecode = module->decode;
        trace_printer_slots[TRACE_SLOT_JSON] = json_trace_print;
        break;
    }
    *highest = LINK_HIGHEST_KIND;
    link_table(world, place, LINK_KIND_SLOTS, encoder ? module->unsupportedEncoder : module->unsupportedDecoder, count,
               kinds, functions, extra);
}

// The E-XER link of one direction.
void link_exer(VyrGlobal* world, bool encoder, const void* instructions, uint16_t kind_count, const int32_t* kinds,
               const VyrCodecFn* kind_functions, uint16_t simple_count, const int32_t* simple_codes,
               const VyrCodecFn* simple_functions) {
    VyrInnerGlobal* inner = linking_inner(world);
    if (!inner)
        return;
    const VyrCodecModule* module = codec_module(CODEC_EXER);
    if (encoder)
        inner->exerEncode = module->encode;
    else
        inner->exerDecode = module->decode;
    inner->exerTables = const_cast<void*>(instructions);
    // The position index reads the type records' first flag words.
    const auto* set = static_cast<const exer_instruction_record*>(instructions);
    inner->exerTypeProperties = set ? static_cast<const uint8_t*>(set->types) : nullptr;
    trace_printer_slots[TRACE_SLOT_EXER] = xer_oer_trace_print;
    VyrCodecFn fill = encoder ? module->unsupportedEncoder : module->unsupportedDecoder;
    int side = encoder ? 0 : 1;
    link_table(world, &inner->linkTables.exerTables[side], LINK_KIND_SLOTS, fill, kind_count, kinds, kind_functions);
    link_table(world, &inner->linkTables.exerSimpleTables[side], LINK_SIMPLE_SLOTS, fill, simple_count, simple_codes,
               simple_functions);
}

// The TIME tables, whose defaults are the core's "not implemented" functions.
void link_time_table(VyrGlobal* world, void** place, VyrCodecFn fill, uint16_t count, const int32_t* subkinds,
                     const VyrCodecFn* functions) {
    if (!linking_inner(world))
        return;
    link_table(world, place, LINK_TIME_SLOTS, fill, count, subkinds, functions);
}

// The checker linked while the value layer has not registered its services (a run-time used
// without the value layer): it answers every check with code 35 and row 58 in `message`.
int32_t unbuilt_constraint_check(VyrGlobal* world, int32_t, void*, const control_table*) {
    format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, 58, 'E', "not available in this build");
    return 35;
}

} // namespace

void register_codec_module(int32_t family, const VyrCodecModule* module) {
    if (family >= 0 && family < CODEC_FAMILY_COUNT)
        registered_modules[family] = module;
}

const VyrCodecModule* codec_module(int32_t family) {
    if (family < 0 || family >= CODEC_FAMILY_COUNT)
        return nullptr;
    return registered_modules[family] ? registered_modules[family] : &unbuilt_module;
}

void link_options_byte(VyrGlobal* world, uint32_t bit_count, const uint16_t* mask) {
    VyrInnerGlobal* inner = linking_inner(world);
    if (!inner || inner->ruleMaskPointer != inner->ruleMask)
        return;
    inner->ruleBitCount = int32_t(bit_count);
    inner->ruleMaskPointer = reinterpret_cast<const uint8_t*>(mask);
}

void link_ber(VyrGlobal* world) {
    VyrInnerGlobal* inner = linking_inner(world);
    if (!inner)
        return;
    const VyrCodecModule* module = codec_module(CODEC_BER);
    inner->berEncode = module->encode;
    inner->berDecode = module->decode;
    trace_printer_slots[TRACE_SLOT_BER] = ber_trace_print;
    vyr_ber_open_type_decoder = module->openTypeDecoder;
}

void link_der(VyrGlobal* world) {
    if (world)
        world->internalFlags |= IF_DER_LINKED;
}

void link_cer(VyrGlobal* world) {
    if (world)
        world->internalFlags |= IF_CER_LINKED;
}

void link_per(VyrGlobal* world) {
    VyrInnerGlobal* inner = linking_inner(world);
    if (!inner)
        return;
    const VyrCodecModule* module = codec_module(CODEC_PER);
    inner->perEncode = module->encode;
    inner->perDecode = module->decode;
    trace_printer_slots[TRACE_SLOT_PER] = per_trace_print;
    vyr_per_open_type_decoder = module->openTypeDecoder;
}

void link_per_time_encoders(VyrGlobal* world, uint16_t count, const int32_t* subkinds, const VyrCodecFn* functions) {
    if (world && world->inner)
        link_time_table(world, &world->inner->perTimeEncoders, codec_word(per_time_not_implemented),
                        count, subkinds, functions);
}

void link_per_time_decoders(VyrGlobal* world, uint16_t count, const int32_t* subkinds, const VyrCodecFn* functions) {
    if (world && world->inner)
        link_time_table(world, &world->inner->perTimeDecoders, codec_word(per_time_not_implemented),
                        count, subkinds, functions);
}

void link_oer_time_encoders(VyrGlobal* world, uint16_t count, const int32_t* subkinds, const VyrCodecFn* functions) {
    if (world && world->inner)
        link_time_table(world, &world->inner->oerTimeEncoders,
                        codec_word(oer_time_enc_not_implemented), count, subkinds, functions);
}

void link_oer_time_decoders(VyrGlobal* world, uint16_t count, const int32_t* subkinds, const VyrCodecFn* functions) {
    if (world && world->inner)
        link_time_table(world, &world->inner->oerTimeDecoders,
                        codec_word(oer_time_dec_not_implemented), count, subkinds, functions);
}

void link_xer_encoder(VyrGlobal* world, uint16_t count, const int32_t* kinds, const VyrCodecFn* functions) {
    if (world && world->inner)
        link_kind_table(world, CODEC_XER, true, &world->inner->linkTables.xerTables[0],
                        &world->inner->linkTables.xerHighestKind, count, kinds, functions, ExtraCode::Skip);
}

void link_xer_decoder(VyrGlobal* world, uint16_t count, const int32_t* kinds, const VyrCodecFn* functions) {
    if (world && world->inner)
        link_kind_table(world, CODEC_XER, false, &world->inner->linkTables.xerTables[1],
                        &world->inner->linkTables.xerHighestKind, count, kinds, functions, ExtraCode::Skip);
}

void link_oer_encoder(VyrGlobal* world, uint16_t count, const int32_t* kinds, const VyrCodecFn* functions) {
    if (world && world->inner)
        link_kind_table(world, CODEC_OER, true, &world->inner->linkTables.oerTables[0],
                        &world->inner->linkTables.oerHighestKind, count, kinds, functions, ExtraCode::Skip);
}

void link_oer_decoder(VyrGlobal* world, uint16_t count, const int32_t* kinds, const VyrCodecFn* functions) {
    if (world && world->inner)
        link_kind_table(world, CODEC_OER, false, &world->inner->linkTables.oerTables[1],
                        &world->inner->linkTables.oerHighestKind, count, kinds, functions, ExtraCode::ToLastSlot);
}

void link_json_encoder(VyrGlobal* world, uint16_t count, const int32_t* kinds, const VyrCodecFn* functions) {
    if (!world || !world->inner)
        return;
    world->inner->linkTables.jsonMode = 2;
    link_kind_table(world, CODEC_JSON, true, &world->inner->linkTables.jsonTables[0],
                    &world->inner->linkTables.jsonHighestKind, count, kinds, functions, ExtraCode::Skip);
}

void link_json_decoder(VyrGlobal* world, uint16_t count, const int32_t* kinds, const VyrCodecFn* functions) {
    if (world && world->inner)
        link_kind_table(world, CODEC_JSON, false, &world->inner->linkTables.jsonTables[1],
                        &world->inner->linkTables.jsonHighestKind, count, kinds, functions, ExtraCode::Skip);
}

void link_exer_encoder(VyrGlobal* world, const void* instructions, uint16_t kind_count, const int32_t* kinds,
                       const VyrCodecFn* kind_functions, uint16_t simple_count, const int32_t* simple_codes,
                       const VyrCodecFn* simple_functions) {
    link_exer(world, true, instructions, kind_count, kinds, kind_functions, simple_count, simple_codes,
              simple_functions);
}

void link_exer_decoder(VyrGlobal* world, const void* instructions, uint16_t kind_count, const int32_t* kinds,
                       const VyrCodecFn* kind_functions, uint16_t simple_count, const int32_t* simple_codes,
                       const VyrCodecFn* simple_functions) {
    link_exer(world, false, instructions, kind_count, kinds, kind_functions, simple_count, simple_codes,
              simple_functions);
}

void link_real(VyrGlobal* world) {
    VyrInnerGlobal* inner = linking_inner(world);
    if (!inner)
        return;
    real_link_bound_check(world);
    inner->formatHook = reinterpret_cast<void*>(real_format_double);
    inner->realDisplayText = reinterpret_cast<void*>(real_display_text);
    real_print_hook = real_print;
}

void register_ber_real_pair(VyrBerRealEncoder encoder, VyrBerRealDecoder decoder) {
    registered_ber_real_encoder = encoder;
    registered_ber_real_decoder = decoder;
}

void register_per_real_pair(VyrPerRealCoder encoder, VyrPerRealCoder decoder) {
    registered_per_real_encoder = encoder;
    registered_per_real_decoder = decoder;
}

void link_real_ber(VyrGlobal* world) {
    if (!linking_inner(world))
        return;
    link_real(world);
    ber_real_encoder_hook = registered_ber_real_encoder;
    ber_real_decoder_hook = registered_ber_real_decoder;
}

void link_real_support(VyrGlobal* world) {
    if (!linking_inner(world))
        return;
    link_real(world);
    per_real_encoder_hook = registered_per_real_encoder;
    per_real_decoder_hook = registered_per_real_decoder;
    tracer_real_text_hook = real_to_text_by_kind;
    tracer_real_binary_text_hook = real_fmt_binary_text;
}

void link_constraint_checker(VyrGlobal* world) {
    VyrInnerGlobal* inner = linking_inner(world);
    if (!inner)
        return;
    const VyrValueServices* services = value_services();
    VyrCheckEntry check = services && services->checkPdu ? services->checkPdu : unbuilt_constraint_check;
    inner->checker.check = check;
    open_type_check_hook = check;
    inner->checker.releaseRelations = free_relation_state;
}

void link_pattern_matcher(VyrGlobal* world) {
    if (VyrInnerGlobal* inner = linking_inner(world))
        inner->patternMatcher = reinterpret_cast<void*>(static_cast<VyrPatternMatcher>(pattern_match));
}

void link_value_comparator(VyrGlobal* world) {
    if (!linking_inner(world))
        return;
    valueComparator = VyrCmpValue;
    valueComparatorOfType = cmp_value_of_type;
}

void link_value_copier(VyrGlobal* world) {
    if (VyrInnerGlobal* inner = linking_inner(world))
        inner->valueCopyHook = reinterpret_cast<void*>(static_cast<VyrValueCopyHook>(cpy_value_of_type));
}

void link_info_object_sets(VyrGlobal* world, const uint16_t* set_flags) {
    if (!world)
        return;
    world->internalFlags |= IF_OBJECT_SETS_LINKED;
    world->objectSetFlags = set_flags;
    world->objectSetEntries = world->controlTable ? world->controlTable->object_set_table : nullptr;
}

void link_property_settings(VyrGlobal* world, const uint32_t* settings) {
    VyrInnerGlobal* inner = linking_inner(world);
    if (inner)
        inner->timeSettings = const_cast<uint32_t*>(settings);
}

void release_link_tables(VyrGlobal* world) {
    VyrInnerGlobal* inner = world ? world->inner : nullptr;
    if (!inner)
        return;
    VyrLinkTables& t = inner->linkTables;
    void** tables[] = {
        &t.xerTables[0],        &t.xerTables[1],        &t.exerTables[0],      &t.exerTables[1],
        &t.exerSimpleTables[0], &t.exerSimpleTables[1], &t.oerTables[0],       &t.oerTables[1],
        &t.jsonTables[0],       &t.jsonTables[1],       &inner->perTimeEncoders, &inner->perTimeDecoders,
        &inner->oerTimeEncoders, &inner->oerTimeDecoders, &inner->exerDecoderTables,
    };
    for (void** place : tables) {
        if (*place && world->innerFree)
            world->innerFree(*place);
        *place = nullptr;
    }
}
