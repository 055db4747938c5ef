#include "javagen/coders/per/toed_per_contents.h"

#include <string>

#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/per/toed_per_dec.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_emit.h"

namespace {

constexpr const char* RULE_NAMES[] = {"BER",           "ALIGNED PER", "UNALIGNED PER", "DER",
                                      "UNKNOWN RULES", "BASIC XER",   "CANONICAL XER", "CER",
                                      "EXTENDED XER",  "OER",         "CANONICAL OER", "JSON/ER"};

bool bit_string_kind(int32_t kind) {
    return (kind >= GK_BIT_STRING_PADDED_INT && kind <= GK_BIT_STRING_VARYING) || kind == GK_BIT_STRING_UNBOUNDED_LINKED ||
           kind == GK_BIT_STRING_VARYING_LINKED || kind == GK_BIT_STRING_UNBOUNDED_DLINKED ||
           kind == GK_BIT_STRING_VARYING_DLINKED;
}

constexpr char OPTION[] = "com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE";

bool enumerated(const gen_type* type) {
    const gen_type* base = toed_named_base_type(type);
    return base != nullptr && (base->kind == GK_ENUMERATED || base->kind == GK_ENUMERATED_UNSIGNED);
}

// The element of a contained value under XER, as every rule's carrier names it.
const char* xml_name(const gen_type* contained) {
    return toed_contained_element_name(contained);
}

// A new value of the contained class for a helper method to fill.
std::string new_content(const gen_type* contained, const char* content_class) {
    // An enumeration's constructor is not public and its helper hands back one of its
    // constants: any constant serves as the value handed in.
    if (java_kind_is(toed_named_base_type(contained)->kind, KIND_ENUMERATED))
        return std::string(content_class) + ".cNamedNumbers[0]";
    bool holder = toed_named_base_type(contained)->kind == GK_CONTENTS_WRAPPER;
    return std::string("new ") + content_class + "(" + (holder ? "(byte[])null" : "") + ")";
}

// The statement that hands a helper's value back: an ENUMERATED value is a shared object that
// the helper returns, other values are filled in place.
std::string helper_call(const gen_type* contained, const char* content_class, const char* content,
                        const std::string& call) {
    if (!enumerated(contained)) return call + ";";
    return std::string(content) + " = (" + content_class + ")" + call + ";";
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
    case ENCODING_RULE_XER: return flag_on(flag::xer);
    case ENCODING_RULE_CXER: return flag_on(flag::cxer);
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

void per_contents_encode_other(const per_contents& c, const char* content_class, const char* content,
                               const char* octets, const char* count, int d) {
    bool pdu = per_contents_pdu(c.contained, true);
    if (c.rule == ENCODING_RULE_BER || c.rule == ENCODING_RULE_DER) {
        bool der = c.rule == ENCODING_RULE_DER;
        const char* coder_class = der ? "com.vyr.coders.der.DerCoder" : "com.vyr.coders.ber.BerCoder";
        java_emit_line("%s coder%d = new %s();", coder_class, d, coder_class);
        java_emit_line("coder%d.enableOption(%s);", d, OPTION);
        java_emit_line("com.vyr.coders.ber.EncoderOutput sink%d = coder%d.createAsideOutput();", d, d);
        if (pdu) {
            java_emit_line("%s.encode(coder%d, sink%d);", content, d, d);
        } else {
            toed_queue_request(der ? TOED_QUEUE_DER_CONTAINING_ENCODERS : TOED_QUEUE_BER_CONTAINING_ENCODERS, c.contained,
                               content_class, nullptr);
            java_emit_line("encode_containing_%s(coder%d, sink%d, %s);", der ? "der" : "ber", d, d, content);
        }
        java_emit_line("%s = sink%d.toByteArray();", octets, d);
        if (count != nullptr) java_emit_line("%s = %s.length * 8;", count, octets);
        return;
    }
    if (c.rule == ENCODING_RULE_XER || c.rule == ENCODING_RULE_CXER) {
        // The contained value's element, written by a coder of its own: the contents are
        // the UTF-8 octets of that XML text.
        const char* name = xml_name(c.contained);
        java_emit_line("com.vyr.coders.xer.XerCoder coder%d = new com.vyr.coders.xer.XerCoder();", d);
        if (c.rule == ENCODING_RULE_CXER)
            java_emit_line("coder%d.setVariant(com.vyr.coders.xer.XerCoder.cCANONICAL_XER);", d);
        java_emit_line("coder%d.enableOption(%s);", d, OPTION);
        java_emit_line("com.vyr.coders.xer.XerWriter sink%d = coder%d.createAsideOutput();", d, d);
        java_emit_line("sink%d.startTag(\"%s\");", d, name);
        if (pdu) {
            java_emit_line("%s.encode(coder%d, sink%d);", content, d, d);
        } else {
            toed_queue_request(TOED_QUEUE_XER_CONTAINING_ENCODERS, c.contained, content_class, nullptr);
            java_emit_line("encode_containing_xer(coder%d, sink%d, %s);", d, d, content);
        }
        java_emit_line("sink%d.endTag(\"%s\");", d, name);
        java_emit_line("sink%d.flush();", d);
        java_emit_line("%s = ((java.io.ByteArrayOutputStream)sink%d.mSink).toByteArray();", octets, d);
        if (count != nullptr) java_emit_line("%s = %s.length * 8;", count, octets);
        return;
    }
    java_emit_line("com.vyr.coders.oer.OerCoder oerCoder%d = new com.vyr.coders.oer.OerCoder();", d);
    if (c.rule == ENCODING_RULE_COER) java_emit_line("oerCoder%d.setCanonical(true);", d);
    java_emit_line("oerCoder%d.enableOption(%s);", d, OPTION);
    java_emit_line("OutputBitStream outBitStream%d = oerCoder%d.createAsideOutput();", d, d);
    if (pdu) {
        java_emit_line("%s.encode(oerCoder%d, outBitStream%d);", content, d, d);
    } else {
        toed_queue_request(TOED_QUEUE_OER_CONTAINING_ENCODERS, c.contained, content_class, nullptr);
        java_emit_line("encode_containing_oer(oerCoder%d, outBitStream%d, %s);", d, d, content);
    }
    if (count != nullptr)
        java_emit_line("%s = outBitStream%d.bitsWritten();", count, d);
    else
        java_emit_line("oerCoder%d.completeOuterLevelEncoding(outBitStream%d);", d, d);
    java_emit_line("%s = outBitStream%d.saveAsByteArray();", octets, d);
}

void per_contents_decode_other(const per_contents& c, const char* prefix, int d) {
    const char* class_name = toed_class_name(c.contained);
    bool pdu = per_contents_pdu(c.contained, false);
    const char* descriptor = per_dec_descriptor();
    std::string content = "content" + std::to_string(d);
    // The value by the contained type's PDU method, or by the rule's helper method into a new
    // value of the contained class.
    auto decoded = [&](toed_queue_id queue, const char* helper, const std::string& tag, const char* method = "decode") {
        std::string head = arena_format("coder%d, source%d", d, d);
        if (pdu) {
            java_emit_line("AbstractData %s = new %s().%s(%s%s);", content.c_str(), class_name, method, head.c_str(),
                           tag.c_str());
            return;
        }
        toed_queue_request(queue, c.contained, class_name, nullptr);
        java_emit_line("%s %s = %s;", class_name, content.c_str(), new_content(c.contained, class_name).c_str());
        std::string call = std::string(helper) + "(" + head + ", " + content + tag + ")";
        java_emit_line("%s", helper_call(c.contained, class_name, content.c_str(), call).c_str());
    };
    // The contained value must end where the carrier does.
    std::string bits = c.bits ? std::string(prefix) + "getSize()" : arena_format("contents%d.length * 8", d);
    java_open_block("try ");
    java_emit_line("byte[] contents%d = %sgetEncodedValue();", d, prefix);
    if (c.rule == ENCODING_RULE_BER || c.rule == ENCODING_RULE_DER) {
        const char* coder_class = c.rule == ENCODING_RULE_DER ? "com.vyr.coders.der.DerCoder" : "com.vyr.coders.ber.BerCoder";
        java_emit_line("%s coder%d = new %s();", coder_class, d, coder_class);
        java_emit_line("coder%d.enableOption(%s);", d, OPTION);
        java_emit_line("com.vyr.coders.ber.DecoderInput source%d = coder%d.createAsideInput(contents%d);", d, d, d);
        java_emit_line("int tag%d = source%d.decodeTagLength();", d, d);
        decoded(TOED_QUEUE_BER_CONTAINING_DECODERS, "decode_containing_ber", arena_format(", tag%d", d));
        java_emit_line("if (source%d.position() * 8L != %s)", d, bits.c_str());
    } else if (c.rule == ENCODING_RULE_XER || c.rule == ENCODING_RULE_CXER) {
        // XML text in whole octets: one element of the contained type's name, nothing after it.
        const char* name = xml_name(c.contained);
        java_emit_line("com.vyr.coders.xer.XerCoder coder%d = new com.vyr.coders.xer.XerCoder();", d);
        if (c.rule == ENCODING_RULE_CXER)
            java_emit_line("coder%d.setVariant(com.vyr.coders.xer.XerCoder.cCANONICAL_XER);", d);
        java_emit_line("coder%d.enableOption(%s);", d, OPTION);
        if (c.bits) {
            java_emit_line("if (%s != contents%d.length * 8)", bits.c_str(), d);
            java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._inval_enc, null, null);", descriptor);
        }
        java_emit_line("com.vyr.coders.xer.XerReader source%d = coder%d.createAsideInput(contents%d);", d, d, d);
        java_emit_line("String tag%d = coder%d.decodeStartTag(source%d);", d, d, d);
        java_emit_line("if (!(tag%d.equals(\"%s\")))", d, name);
        java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._xml_start_tag_expected, \"'%s'\");",
                          descriptor, java_type_display_name(c.contained).c_str());
        // The element was read and checked here: its contents go to the value decoder where the
        // type has one (the PDU decoder checks the element's name against its own class's).
        const toed_index_entry* entry = toed_lookup(c.contained);
        bool own = entry != nullptr && (entry->flags & TOED_ENTRY_OWN_DECODER) != 0;
        decoded(TOED_QUEUE_XER_CONTAINING_DECODERS, "decode_containing_xer", arena_format(", tag%d", d),
                own ? "decodeValue" : "decode");
        java_emit_line("if (!source%d.atEnd())", d);
    } else {
        java_emit_line("com.vyr.coders.oer.OerCoder coder%d = new com.vyr.coders.oer.OerCoder();", d);
        if (c.rule == ENCODING_RULE_COER) java_emit_line("coder%d.setCanonical(true);", d);
        java_emit_line("coder%d.enableOption(%s);", d, OPTION);
        java_emit_line("InputBitStream source%d = coder%d.createAsideInput(contents%d);", d, d, d);
        decoded(TOED_QUEUE_OER_CONTAINING_DECODERS, "decode_containing_oer", "");
        java_emit_line("if (source%d.position() != %s)", d, bits.c_str());
    }
    java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._inval_enc, null, null);", descriptor);
    java_emit_line("%ssetDecodedValue(%s);", prefix, content.c_str());
    java_close_block(" catch (Exception e) {");
    java_emit_line_at(java_emitter.level + 1, "DecoderException de = DecoderException.wrapException(e);");
    java_emit_line_at(java_emitter.level + 1, "de.appendElementContext(null, \"%s\", -2);",
                      java_type_display_name(c.contained).c_str());
    java_emit_line_at(java_emitter.level + 1, "throw de;");
    java_emit_line("}");
}
