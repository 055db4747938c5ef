#include "javagen/coders/per/toed_per_contents.h"

#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/generated_model.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_index.h"

namespace {

constexpr const char* RULE_NAMES[] = {"BER",           "ALIGNED PER", "UNALIGNED PER", "DER",
                                      "UNKNOWN RULES", "BASIC XER",   "CANONICAL XER", "CER",
                                      "EXTENDED XER",  "OER",         "CANONICAL OER", "JSON/ER"};

bool bit_string_kind(int32_t kind) {
    return (kind >= GK_BIT_STRING_PADDED_INT && kind <= GK_BIT_STRING_VARYING) || kind == GK_BIT_STRING_UNBOUNDED_LINKED ||
           kind == GK_BIT_STRING_VARYING_LINKED || kind == GK_BIT_STRING_UNBOUNDED_DLINKED ||
           kind == GK_BIT_STRING_VARYING_DLINKED;
}

} // namespace

per_contents per_contents_of(const gen_type* type) {
    per_contents c;
    const gen_type* wrapper = toed_named_base_type(type);
    const auto* parts = static_cast<const structure_info*>(wrapper->detail);
    if (parts != nullptr && parts->field_count > 0) c.carrier = parts->fields[0].type;
    if (parts != nullptr && parts->field_count > 1) c.contained = parts->fields[1].type;
    const contents_record* record = contents_record_of(wrapper->info);
    if (record != nullptr && record->encoding_rule != nullptr) c.rule = record->encoding_rule->rule_id;
    c.bits = c.carrier != nullptr && bit_string_kind(c.carrier->kind);
    return c;
}

bool per_contents_per_rule(int rule) {
    return rule == PER_CONTENTS_NO_RULE || rule == ENCODING_RULE_PER_ALIGNED || rule == ENCODING_RULE_PER_UNALIGNED;
}

bool per_contents_other_rule(int rule) {
    switch (rule) {
    case ENCODING_RULE_BER: return flag_on(flag::ber);
    case ENCODING_RULE_DER: return flag_on(flag::der);
    case ENCODING_RULE_OER: return flag_on(flag::oer);
    case ENCODING_RULE_COER: return flag_on(flag::coer);
    default: return false;
    }
}

const char* per_contents_rule_name(int rule) {
    return rule >= 0 && rule < int(sizeof RULE_NAMES / sizeof RULE_NAMES[0]) ? RULE_NAMES[rule] : "UNKNOWN RULES";
}

bool per_contents_pdu(const gen_type* contained, bool encoder) {
    const toed_index_entry* entry = toed_lookup(contained);
    return entry != nullptr && entry->key != nullptr && (entry->flags & TOED_ENTRY_PDU) != 0 &&
           (encoder ? toed_encoder_uses(entry) : toed_decoder_uses(entry)) > 0;
}
