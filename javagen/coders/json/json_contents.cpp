#include "javagen/coders/json/json_contents.h"

#include <cstring>

#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_options.h"

namespace {

constexpr const char* RULE_NAMES[] = {"BER",          "ALIGNED PER",   "UNALIGNED PER", "DER",
                                      "UNKNOWN RULES", "BASIC XER",     "CANONICAL XER", "CER",
                                      "EXTENDED XER",  "OER",           "CANONICAL OER", "JSON/ER"};

bool bit_string_kind(int32_t kind) {
    return (kind >= GK_BIT_STRING_PADDED_INT && kind <= GK_BIT_STRING_VARYING) || kind == GK_BIT_STRING_UNBOUNDED_LINKED ||
           kind == GK_BIT_STRING_VARYING_LINKED || kind == GK_BIT_STRING_UNBOUNDED_DLINKED ||
           kind == GK_BIT_STRING_VARYING_DLINKED;
}

} // namespace

json_contents toed_json_contents_of(const gen_type* wrapper) {
    json_contents c{nullptr, nullptr, JSON_CONTENTS_NO_RULE, false, false};
    if (wrapper == nullptr) return c;
    const auto* parts = static_cast<const structure_info*>(wrapper->detail);
    if (parts != nullptr && parts->fields != nullptr) {
        if (parts->field_count > 0) c.carrier = parts->fields[0].type;
        if (parts->field_count > 1) c.contained = parts->fields[1].type;
    }
    c.bits = c.carrier != nullptr && (bit_string_kind(c.carrier->kind) || bit_string_kind(toed_named_base_type(c.carrier)->kind));
    const contents_record* contents = wrapper->info != nullptr ? contents_record_of(wrapper->info) : nullptr;
    if (contents != nullptr && contents->encoding_rule != nullptr) {
        c.rule = contents->encoding_rule->rule_id;
        c.unsupported = contents->encoding_rule->flag != 0;
    }
    return c;
}

const char* toed_json_rule_name(int rule) {
    return rule >= 0 && rule < int(sizeof RULE_NAMES / sizeof RULE_NAMES[0]) ? RULE_NAMES[rule] : "UNKNOWN RULES";
}

bool toed_json_rule_available(int rule) {
    switch (rule) {
    case ENCODING_RULE_BER: return flag_on(flag::ber);
    case ENCODING_RULE_DER: return flag_on(flag::der);
    case ENCODING_RULE_PER_ALIGNED: return flag_on(flag::per);
    case ENCODING_RULE_PER_UNALIGNED: return flag_on(flag::uper);
    case ENCODING_RULE_XER: return flag_on(flag::xer);
    case ENCODING_RULE_CXER: return flag_on(flag::cxer);
    case ENCODING_RULE_OER: return flag_on(flag::oer);
    case ENCODING_RULE_COER: return flag_on(flag::coer);
    case ENCODING_RULE_JSON: return true;
    default: return false;
    }
}

bool toed_json_contained_pdu(const gen_type* contained, bool encoder) {
    if (contained == nullptr || toed_named_base_type(contained) != contained) return false;
    const toed_index_entry* entry = toed_lookup(contained);
    return entry != nullptr && entry->key != nullptr && (entry->flags & TOED_ENTRY_PDU) != 0 &&
           (encoder ? toed_encoder_uses(entry) : toed_decoder_uses(entry)) > 0;
}

const char* toed_json_contained_xml_name(const gen_type* contained) {
    // The element name that every rule's carrier of XER contents writes and reads.
    return toed_contained_element_name(contained);
}

std::string toed_json_per_helper(toed_queue_id queue, const gen_type* contained, const char* contained_class,
                                 const char* container_class) {
    std::string name = queue == TOED_QUEUE_PER_CONTAINING_ENCODERS ? "encode_containing_per_" : "decode_containing_per_";
    std::string qualifier = container_class != nullptr ? container_class : "";
    if (!toed_queue_request(queue, contained, contained_class, qualifier.c_str())) {
        // Already queued: with this qualifier, or without one (a lookup with a qualifier that
        // no class name has matches only the latter), whose helper then serves.
        if (toed_queue_has(queue, contained_class, "\x01")) return name;
    }
    for (char ch : qualifier) name += ch == '.' ? '_' : ch;
    return name;
}
