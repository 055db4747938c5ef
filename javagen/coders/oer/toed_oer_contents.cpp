// The OER code of open types (X.696 clause 30: a length and the octets) and of contents
// constraints: an OCTET STRING (CONTAINING T) holds the encoding of its T value, by the
// coder itself or, with ENCODED BY basic or canonical OER, by a coder of that variant; the
// contained value is encoded into the octets and decoded out of them when the coder's
// option cENCDEC_CONTAINED_VALUE is on. The run-time's containers keep the octets and the
// value through getEncodedValue/setEncodedValue and getDecodedValue/setDecodedValue.
#include "javagen/coders/oer/toed_oer.h"

#include <string>
#include <utility>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/coders/toed_relations.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_pending.h"

namespace {

constexpr char DESCRIPTOR[] = "com.vyr.util.ExceptionDescriptor";
constexpr char OPEN_TYPE_CLASS[] = "com.vyr.coders.oer.OerOpenType";
constexpr char OPTION[] = "coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)";

// The names of the rules in messages, by the rule number of ENCODED BY.
constexpr const char* RULE_NAMES[] = {"BER",          "ALIGNED PER",   "UNALIGNED PER", "DER",
                                      "UNKNOWN RULES", "BASIC XER",     "CANONICAL XER", "CER",
                                      "EXTENDED XER",  "OER",           "CANONICAL OER", "JSON/ER"};
constexpr int RULE_NONE = -1;

int32_t level() {
    return java_emitter.level;
}

const char* prefix_of(const toed_ctx* ctx) {
    return ctx->prefix != nullptr ? ctx->prefix : "";
}

// The rule that ENCODED BY names, RULE_NONE without one.
int rule_of(const gen_type* wrapper) {
    const contents_record* contents = contents_record_of(wrapper->info);
    if (contents == nullptr || contents->encoding_rule == nullptr) return RULE_NONE;
    return contents->encoding_rule->rule_id;
}

// Whether this generator can switch to the rule for the contents: OER and canonical OER.
bool oer_rule(int rule) {
    return rule == RULE_NONE || rule == ENCODING_RULE_OER || rule == ENCODING_RULE_COER;
}

// Whether the methods of the other rule are written in this run.
bool rule_available(int rule) {
    switch (rule) {
    case ENCODING_RULE_BER: return flag_on(flag::ber);
    case ENCODING_RULE_DER: return flag_on(flag::der);
    case ENCODING_RULE_PER_ALIGNED: return flag_on(flag::per);
    case ENCODING_RULE_PER_UNALIGNED: return flag_on(flag::uper);
    case ENCODING_RULE_XER: return flag_on(flag::xer);
    case ENCODING_RULE_CXER: return flag_on(flag::cxer);
    default: return false;
    }
}

const char* rule_name(int rule) {
    return rule >= 0 && rule < int(sizeof RULE_NAMES / sizeof RULE_NAMES[0]) ? RULE_NAMES[rule] : "UNKNOWN RULES";
}

const structure_info* parts_of(const gen_type* wrapper) {
    return static_cast<const structure_info*>(wrapper->detail);
}

const gen_type* contained_of(const gen_type* wrapper) {
    const structure_info* parts = parts_of(wrapper);
    return parts != nullptr && parts->field_count > 1 ? parts->fields[1].type : nullptr;
}

const gen_type* carrier_of(const gen_type* wrapper) {
    const structure_info* parts = parts_of(wrapper);
    return parts != nullptr && parts->field_count > 0 ? parts->fields[0].type : nullptr;
}

bool bit_string_carrier(const gen_type* wrapper) {
    const gen_type* carrier = carrier_of(wrapper);
    int32_t kind = carrier != nullptr ? carrier->kind : -1;
    return (kind >= GK_BIT_STRING_PADDED_INT && kind <= GK_BIT_STRING_VARYING) || kind == GK_BIT_STRING_UNBOUNDED_LINKED ||
           kind == GK_BIT_STRING_VARYING_LINKED || kind == GK_BIT_STRING_UNBOUNDED_DLINKED || kind == GK_BIT_STRING_VARYING_DLINKED;
}

bool makes_new_object(const gen_type* type) {
    switch (type->kind) {
    case GK_ENUMERATED: case GK_ENUMERATED_UNSIGNED:
    case GK_OCTET_STRING_UNBOUNDED: case GK_OCTET_STRING_VARYING: case GK_OCTET_STRING_UNBOUNDED_LINKED:
    case GK_OCTET_STRING_VARYING_LINKED: case GK_OCTET_STRING_UNBOUNDED_DLINKED: case GK_OCTET_STRING_VARYING_DLINKED:
    case GK_CHAR_STRING_PADDED: case GK_CHAR_STRING_VARYING: case GK_CHAR_STRING_NULLTERM: case GK_CHAR_STRING_UNBOUNDED:
    case GK_CHAR_STRING_VARYING_LINKED: case GK_CHAR_STRING_NULLTERM_LINKED: case GK_CHAR_STRING_UNBOUNDED_LINKED:
    case GK_CHAR_STRING_VARYING_DLINKED: case GK_CHAR_STRING_NULLTERM_DLINKED: case GK_CHAR_STRING_UNBOUNDED_DLINKED:
    case GK_BMP_STRING: case GK_UNIVERSAL_STRING: case GK_CHAR_STRING_ONECHAR: case GK_HUGE_INTEGER: case GK_OID_ENCODED:
    case GK_RELATIVE_OID_ENCODED:
        return true;
    default:
        return false;
    }
}

bool pdu_with_encoder(const gen_type* type) {
    const toed_index_entry* entry = toed_lookup(type);
    return entry != nullptr && entry->key != nullptr && (entry->flags & TOED_ENTRY_PDU) != 0 && toed_encoder_uses(entry) > 0;
}

bool pdu_with_decoder(const gen_type* type) {
    const toed_index_entry* entry = toed_lookup(type);
    return entry != nullptr && entry->key != nullptr && (entry->flags & TOED_ENTRY_PDU) != 0 && toed_decoder_uses(entry) > 0;
}

// The suffix of a PER CONTAINING helper method: the class name of the CONTAINING value,
// its dots as underscores (Holder.C gives Holder_C).
std::string per_helper_suffix(const char* qualifier) {
    std::string suffix = qualifier != nullptr ? qualifier : "";
    for (char& c : suffix)
        if (c == '.') c = '_';
    return suffix;
}

bool ber_family(int rule) {
    return rule == ENCODING_RULE_BER || rule == ENCODING_RULE_DER;
}

bool per_family(int rule) {
    return rule == ENCODING_RULE_PER_ALIGNED || rule == ENCODING_RULE_PER_UNALIGNED;
}

bool xer_family(int rule) {
    return rule == ENCODING_RULE_XER || rule == ENCODING_RULE_CXER;
}

// The contents of another rule are written and read by that rule's PDU methods of the
// contained type, through a coder of that rule; the contained-value option goes with them,
// so that containers inside are coded too.
void other_rule_encoder(int rule, const toed_ctx* ctx, const gen_type* contained, const char* content, const char* octets,
                        const char* count, int d) {
    // A contained type without PDU methods of the rule is coded by that rule's static
    // CONTAINING method, which the driver writes into the class being written.
    bool helper = !pdu_with_encoder(contained);
    const char* contained_class = toed_class_name(contained);
    if (ber_family(rule)) {
        const char* coder_class = rule == ENCODING_RULE_DER ? "com.vyr.coders.der.DerCoder" : "com.vyr.coders.ber.BerCoder";
        java_emit_line("%s coder%d = new %s();", coder_class, d, coder_class);
        java_emit_line("coder%d.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", d);
        java_emit_line("com.vyr.coders.ber.EncoderOutput sink%d = coder%d.createAsideOutput();", d, d);
        if (helper) {
            bool der = rule == ENCODING_RULE_DER;
            toed_queue_request(der ? TOED_QUEUE_DER_CONTAINING_ENCODERS : TOED_QUEUE_BER_CONTAINING_ENCODERS, contained,
                               contained_class, nullptr);
            java_emit_line("%s(coder%d, sink%d, %s);", der ? "encode_containing_der" : "encode_containing_ber", d, d, content);
        } else {
            java_emit_line("%s.encode(coder%d, sink%d);", content, d, d);
        }
        java_emit_line("%s = sink%d.toByteArray();", octets, d);
    } else if (per_family(rule)) {
        java_emit_line("com.vyr.coders.per.PerCoder perCoder%d = new com.vyr.coders.per.PerCoder(%s);", d,
                       rule == ENCODING_RULE_PER_ALIGNED ? "true" : "false");
        java_emit_line("perCoder%d.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", d);
        java_emit_line("OutputBitStream outBitStream%d = perCoder%d.createAsideOutput();", d, d);
        if (helper) {
            // PER helpers are qualified by the container's class: the references to PER
            // constraint information that their code makes are relative to it.
            toed_queue_request(TOED_QUEUE_PER_CONTAINING_ENCODERS, contained, contained_class, ctx->class_name);
            java_emit_line("encode_containing_per_%s(perCoder%d, outBitStream%d, %s);", per_helper_suffix(ctx->class_name).c_str(),
                           d, d, content);
        } else {
            java_emit_line("%s.encode(perCoder%d, outBitStream%d);", content, d, d);
        }
        if (count != nullptr)
            java_emit_line("%s = outBitStream%d.bitsWritten();", count, d);
        else
            java_emit_line("perCoder%d.completeOuterLevelEncoding(outBitStream%d);", d, d);
        java_emit_line("%s = outBitStream%d.saveAsByteArray();", octets, d);
        return;
    } else {
        java_emit_line("com.vyr.coders.xer.XerCoder coder%d = new com.vyr.coders.xer.XerCoder();", d);
        if (rule == ENCODING_RULE_CXER) java_emit_line("coder%d.setVariant(com.vyr.coders.xer.XerCoder.cCANONICAL_XER);", d);
        java_emit_line("coder%d.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", d);
        java_emit_line("com.vyr.coders.xer.XerWriter sink%d = coder%d.createAsideOutput();", d, d);
        java_emit_line("sink%d.startTag(\"%s\");", d, toed_contained_element_name(contained));
        if (helper) {
            toed_queue_request(TOED_QUEUE_XER_CONTAINING_ENCODERS, contained, contained_class, nullptr);
            java_emit_line("encode_containing_xer(coder%d, sink%d, %s);", d, d, content);
        } else {
            java_emit_line("%s.encode(coder%d, sink%d);", content, d, d);
        }
        java_emit_line("sink%d.endTag(\"%s\");", d, toed_contained_element_name(contained));
        java_emit_line("sink%d.flush();", d);
        java_emit_line("%s = ((java.io.ByteArrayOutputStream)sink%d.mSink).toByteArray();", octets, d);
    }
    if (count != nullptr) java_emit_line("%s = (%s != null) ? %s.length * 8 : 0;", count, octets, octets);
}

void other_rule_decoder(int rule, const toed_ctx* ctx, const gen_type* contained, int d) {
    const char* prefix = prefix_of(ctx);
    const char* class_name = toed_class_name(contained);
    // A contained type without PDU methods of the rule is decoded by that rule's static
    // CONTAINING method in the class being written, into a fresh value handed to it.
    bool helper = !pdu_with_decoder(contained);
    // The value handed to the helper: an enumeration's constructor is not public and its
    // helper hands back one of its constants, so any constant serves.
    const char* fresh = java_kind_is(toed_named_base_type(contained)->kind, KIND_ENUMERATED)
                            ? arena_concat(class_name, ".cNamedNumbers[0]", nullptr)
                            : arena_concat("new ", class_name, "()", nullptr);
    java_open_block("try ");
    if (ber_family(rule)) {
        const char* coder_class = rule == ENCODING_RULE_DER ? "com.vyr.coders.der.DerCoder" : "com.vyr.coders.ber.BerCoder";
        java_emit_line("%s coder%d = new %s();", coder_class, d, coder_class);
        java_emit_line("coder%d.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", d);
        java_emit_line("com.vyr.coders.ber.DecoderInput source%d = coder%d.createAsideInput(%sgetEncodedValue());", d, d, prefix);
        java_emit_line("int tag%d = source%d.decodeTagLength();", d, d);
        if (helper) {
            toed_queue_request(TOED_QUEUE_BER_CONTAINING_DECODERS, contained, class_name, nullptr);
            java_emit_line("%ssetDecodedValue(decode_containing_ber(coder%d, source%d, %s, tag%d));", prefix, d, d,
                           fresh, d);
        } else {
            java_emit_line("%ssetDecodedValue(new %s().decode(coder%d, source%d, tag%d));", prefix, class_name, d, d, d);
        }
        // The contained value ends where the container does.
        java_emit_line("if (source%d.position() != %sgetEncodedValue().length)", d, prefix);
        java_emit_line_at(level() + 1, "throw new DecoderException(%s._inval_enc, null, null);", DESCRIPTOR);
    } else if (per_family(rule)) {
        java_emit_line("com.vyr.coders.per.PerCoder coder%d = new com.vyr.coders.per.PerCoder(%s);", d,
                       rule == ENCODING_RULE_PER_ALIGNED ? "true" : "false");
        java_emit_line("coder%d.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", d);
        java_emit_line("InputBitStream source%d = coder%d.createAsideInput(%sgetEncodedValue());", d, d, prefix);
        if (helper) {
            toed_queue_request(TOED_QUEUE_PER_CONTAINING_DECODERS, contained, class_name, ctx->class_name);
            java_emit_line("%ssetDecodedValue(decode_containing_per_%s(coder%d, source%d, %s));", prefix,
                           per_helper_suffix(ctx->class_name).c_str(), d, d, fresh);
        } else {
            java_emit_line("%ssetDecodedValue(new %s().decode(coder%d, source%d));", prefix, class_name, d, d);
        }
        // A complete encoding fills the container up to the padding of its last octet.
        java_emit_line("coder%d.completeOuterLevelEncoding(source%d);", d, d);
        java_emit_line("com.vyr.coders.per.PerContaining.checkFilled(source%d);", d);
    } else {
        java_emit_line("com.vyr.coders.xer.XerCoder coder%d = new com.vyr.coders.xer.XerCoder();", d);
        if (rule == ENCODING_RULE_CXER) java_emit_line("coder%d.setVariant(com.vyr.coders.xer.XerCoder.cCANONICAL_XER);", d);
        java_emit_line("coder%d.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", d);
        java_emit_line("com.vyr.coders.xer.XerReader source%d = coder%d.createAsideInput(%sgetEncodedValue());", d, d, prefix);
        java_emit_line("String tag%d = coder%d.decodeStartTag(source%d);", d, d, d);
        if (helper) {
            toed_queue_request(TOED_QUEUE_XER_CONTAINING_DECODERS, contained, class_name, nullptr);
            java_emit_line("%ssetDecodedValue(decode_containing_xer(coder%d, source%d, %s, tag%d));", prefix, d, d,
                           fresh, d);
        } else {
            java_emit_line("%ssetDecodedValue(new %s().decode(coder%d, source%d, tag%d));", prefix, class_name, d, d, d);
        }
    }
    java_close_block(" catch (Exception e) {");
    java_emit_line_at(level() + 1, "DecoderException de = DecoderException.wrapException(e);");
    java_emit_line_at(level() + 1, "de.appendElementContext(null, \"%s\", -2);", java_type_display_name(contained).c_str());
    java_emit_line_at(level() + 1, "throw de;");
    java_emit_line("}");
}

// The automatic decoding of an open type whose constraint names its one type: the open
// type's octets are read through a nested stream (its length determinant first) as a value
// of that type. The branch for the octets alone (the option off at run time) stays open
// for the caller, which closes it.
bool auto_open_type_fixed(toed_ctx* ctx, const constraint_node* constraint) {
    const gen_type* fixed = toed_open_type_fixed_type(constraint);
    if (fixed == nullptr) return false;
    int d = ctx->depth;
    const char* prefix = prefix_of(ctx);
    java_open_block("if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) ");
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, fixed);
    const char* saved = java_declare_temp_in(uint32_t(d), java_emitter.block, "InputBitStream", 25, "null");
    bool fresh = makes_new_object(fixed);
    const char* value = java_declare_temp_in(uint32_t(d), java_emitter.block, nested.class_name, 7,
                                             fresh ? nullptr : arena_concat("new ", nested.class_name, "()"));
    if (fresh) nested.flags |= TOED_CTX_NEW_OBJECT;
    nested.value = value;
    nested.prefix = arena_concat(value, ".");
    java_emit_line("%s = source;", saved);
    java_emit_line("source = coder.createNestedStream(%s);", saved);
    java_emit_line("try {");
    ++java_emitter.level;
    toed_oer_decode_value(&nested);
    java_emit_line("coder.completeWrappedEncoding(source);");
    if ((ctx->flags & TOED_CTX_NEW_OBJECT) != 0) {
        java_emit_line("%s = new %s(%s);", ctx->value, ctx->class_name, value);
    } else {
        java_emit_line("%ssetDecodedValue(%s);", prefix, value);
        java_emit_line("%ssetEncodedValue(null);", prefix);
    }
    --java_emitter.level;
    java_emit_line("} catch (Exception e) {");
    java_emit_line_at(level() + 1, "DecoderException de = DecoderException.wrapException(e);");
    java_emit_line_at(level() + 1, "de.appendFieldContext(null, \"%s\");", java_type_display_name(fixed).c_str());
    java_emit_line_at(level() + 1, "throw de;");
    java_emit_line("} finally {");
    java_emit_line_at(level() + 1, "source.close();");
    java_emit_line("}");
    java_emit_line("source = %s;", saved);
    toed_ctx_release(&nested);
    java_close_block("\b");
    java_emit_line("} else {");
    java_open_block("\b");
    return true;
}

} // namespace

bool toed_oer_makes_new_object(const gen_type* type) {
    return type != nullptr && makes_new_object(type);
}

void toed_oer_open_type_encoder(toed_ctx* ctx) {
    toed_ctx_set_result(ctx, (std::string(OPEN_TYPE_CLASS) + ".encode(coder, " + ctx->value + ", sink)").c_str());
}

void toed_oer_open_type_decoder(toed_ctx* ctx) {
    // Without a constraint that governs it, an open type keeps its octets alone; one
    // governed by a component relation is decoded through the object set when an object
    // matches its keys.
    bool automatic = false;
    if (flag_on(flag::autoencdec) && ctx->type->info != nullptr && ctx->type->info->constraints != nullptr) {
        const constraint_node* constraint = toed_open_type_constraint(ctx->type);
        if (constraint != nullptr && constraint->kind == CONSTRAINT_TYPE) automatic = auto_open_type_fixed(ctx, constraint);
        if (constraint != nullptr && constraint->kind == CONSTRAINT_COMPONENT_RELATION) {
            toed_auto_open_type form;
            form.decodable = "OERDecodable";
            form.call = [](const char* object) {
                return std::string(OPEN_TYPE_CLASS) + ".decode(coder, source, " + object + ")";
            };
            form.prefix = prefix_of(ctx);
            form.build_new = (ctx->flags & TOED_CTX_NEW_OBJECT) != 0;
            form.detailed = false;
            automatic = toed_write_auto_open_type_table(ctx, constraint, form);
        }
    }
    // The run-time's open types keep their octets behind the setters, in the type's own
    // methods too.
    if ((ctx->flags & TOED_CTX_NEW_OBJECT) != 0)
        java_emit_line("%s = new %s(coder.decodeOctets(source, -1));", ctx->value, ctx->class_name);
    else {
        java_emit_line("%ssetEncodedValue(coder.decodeOctets(source, -1));", prefix_of(ctx));
        java_emit_line("%ssetDecodedValue(null);", prefix_of(ctx));
    }
    if (automatic) java_close_block("");
}

void toed_oer_containing_encoder(toed_ctx* ctx) {
    const gen_type* wrapper = toed_named_base_type(ctx->type);
    const gen_type* contained = contained_of(wrapper);
    int rule = rule_of(wrapper);
    bool bits = bit_string_carrier(wrapper);
    toed_oer_use_bit_counter();
    const char* prefix = prefix_of(ctx);
    int d = ctx->depth;
    const char* octets = java_declare_temp_in(uint32_t(d), java_emitter.block, "byte[]", 2, arena_concat(prefix, "getEncodedValue()"));
    // The bits of a BIT STRING carrier: those of the contained value's encoding, or of the
    // octets given.
    const char* count = bits ? java_declare_temp_in(uint32_t(d), java_emitter.block, nullptr, 0, "0") : nullptr;
    if (contained != nullptr) {
        java_emit_line("if (%s == null && %s)", octets, OPTION);
        toed_ctx nested;
        toed_ctx_init_nested(&nested, ctx, contained);
        java_open_block("");
        if (rule == RULE_NONE) {
            const char* value = java_declare_temp_in(uint32_t(d), java_emitter.block, nested.class_name, 7,
                                                     arena_concat("(", nested.class_name, ")", prefix, "getDecodedValue()"));
            java_emit_line("if (%s != null) {", value);
            ++java_emitter.level;
            const char* saved = arena_format("bitstream%d", d);
            java_emit_line("OutputBitStream %s = sink;", saved);
            java_emit_line("sink = coder.createAsideOutput();");
            java_emit_line("int nbits%d = nbits;", d);
            java_open_block("try ");
            nested.value = value;
            nested.prefix = arena_concat(value, ".");
            toed_oer_encode_value(&nested);
            if (bits)
                java_emit_line("%s = sink.bitsWritten();", count);
            else
                java_emit_line("coder.completeOuterLevelEncoding(sink);");
            java_close_block(" catch (Exception e) {");
            java_emit_line_at(level() + 1, "EncoderException ee = EncoderException.wrapException(e);");
            java_emit_line_at(level() + 1, "ee.appendElementContext(null, \"%s\", -2);", java_type_display_name(contained).c_str());
            java_emit_line_at(level() + 1, "throw ee;");
            java_emit_line("} finally {");
            java_emit_line_at(level() + 1, "sink.close();");
            java_emit_line("}");
            java_emit_line("%s = sink.saveAsByteArray();", octets);
            java_emit_line("nbits = nbits%d;", d);
            java_emit_line("sink = %s;", saved);
            --java_emitter.level;
            java_emit_line("}");
        } else if (oer_rule(rule)) {
            const char* content = java_declare_temp_in(uint32_t(d), java_emitter.block, nested.class_name, 30,
                                                       arena_concat("(", nested.class_name, ")", prefix, "getDecodedValue()"));
            java_emit_line("OerCoder oerCoder%d = new OerCoder(coder);", d);
            java_emit_line("OutputBitStream outBitStream%d = oerCoder%d.createAsideOutput();", d, d);
            if (rule == ENCODING_RULE_COER) java_emit_line("oerCoder%d.setCanonical(true);", d);
            if (!pdu_with_encoder(contained)) {
                // A contained type without PDU methods is encoded by a static CONTAINING
                // method of this class, which the driver writes after the type's methods.
                // The methods are overloads told apart by the contained class: every
                // contents constraint's contained type has a Java class of its own (a type
                // reference its named type's, any other type a value type made for it), so
                // values of one class are values of one type and one method serves them.
                toed_queue_request(TOED_QUEUE_OER_CONTAINING_ENCODERS, contained, nested.class_name, nullptr);
                java_emit_line("encode_containing_oer(oerCoder%d, outBitStream%d, %s);", d, d, content);
            } else {
                java_emit_line("%s.encode(oerCoder%d, outBitStream%d);", content, d, d);
            }
            if (bits)
                java_emit_line("%s = outBitStream%d.bitsWritten();", count, d);
            else
                java_emit_line("oerCoder%d.completeOuterLevelEncoding(outBitStream%d);", d, d);
            java_emit_line("try {");
            java_emit_line_at(level() + 1, "outBitStream%d.close();", d);
            java_emit_line("} catch (Exception e) {");
            java_emit_line_at(level() + 1, "EncoderException ee = EncoderException.wrapException(e);");
            java_emit_line_at(level() + 1, "throw ee;");
            java_emit_line("}");
            java_emit_line("%s = outBitStream%d.saveAsByteArray();", octets, d);
        } else if (rule_available(rule) && (ber_family(rule) || per_family(rule) || xer_family(rule))) {
            const char* content = java_declare_temp_in(uint32_t(d), java_emitter.block, nested.class_name, 30,
                                                       arena_concat("(", nested.class_name, ")", prefix, "getDecodedValue()"));
            other_rule_encoder(rule, ctx, contained, content, octets, count, d);
        } else {
            java_emit_line("throw new EncoderException(%s._contconstr_coder_error, null, \"switching from OER to %s has not been implemented yet\");",
                           DESCRIPTOR, rule_name(rule));
        }
        toed_ctx_release(&nested);
        if (bits) {
            java_close_block("\b");
            java_emit_line("} else {");
            java_emit_line_at(level() + 1, "%s = %sgetSize();", count, prefix);
            java_emit_line("}");
        } else {
            java_close_block("");
        }
    } else if (bits) {
        java_emit_line("%s = %sgetSize();", count, prefix);
    }
    if (!bits) {
        java_emit_line("nbits += coder.encodeOctets(%s, -1, sink);", octets);
        return;
    }
    // The carrier by the BIT STRING encoder with the octets and their bits.
    toed_ctx carrier;
    toed_ctx_init_nested(&carrier, ctx->parent != nullptr ? ctx->parent : ctx, carrier_of(wrapper));
    carrier.depth = ctx->depth;
    carrier.value = ctx->value;
    carrier.prefix = ctx->prefix;
    toed_oer_bit_string_encoder(&carrier, octets, count);
    if (carrier.result != nullptr) java_emit_line("nbits += %s;", carrier.result);
    toed_ctx_release(&carrier);
}

void toed_oer_containing_decoder(toed_ctx* ctx) {
    const gen_type* wrapper = toed_named_base_type(ctx->type);
    const gen_type* contained = contained_of(wrapper);
    int rule = rule_of(wrapper);
    bool bits = bit_string_carrier(wrapper);
    const char* prefix = prefix_of(ctx);
    int d = ctx->depth;
    if (bits)
        java_emit_line("com.vyr.coders.oer.OerBitString.decode(coder, source, %ld, %s);", toed_oer_fixed_size(carrier_of(wrapper)),
                       ctx->value);
    else
        java_emit_line("%ssetEncodedValue(coder.decodeOctets(source, -1));", prefix);
    if (contained == nullptr) {
        java_emit_line("%ssetDecodedValue(null);", prefix);
        return;
    }
    java_open_block(arena_concat("if (", OPTION, ") "));
    if (oer_rule(rule)) {
        toed_ctx nested;
        toed_ctx_init_nested(&nested, ctx, contained);
        bool fresh = makes_new_object(contained);
        const char* value = java_declare_temp_in(uint32_t(d), java_emitter.block, nested.class_name, 7, nullptr);
        const char* saved = java_declare_temp_in(uint32_t(d), java_emitter.block, "InputBitStream", 25, "source");
        if (bits)
            java_emit_line("source = coder.createAsideInput(%sgetEncodedValue(), %sgetSize());", prefix, prefix);
        else
            java_emit_line("source = coder.createAsideInput(%sgetEncodedValue());", prefix);
        java_open_block("try ");
        if (fresh)
            nested.flags |= TOED_CTX_NEW_OBJECT;
        else
            java_emit_line("%s = new %s();", value, nested.class_name);
        nested.value = value;
        nested.prefix = arena_concat(value, ".");
        toed_oer_decode_value(&nested);
        if (!bits) java_emit_line("coder.completeOuterLevelEncoding(source);");
        java_emit_line("%ssetDecodedValue(%s);", prefix, value);
        java_close_block(" catch (Exception e) {");
        java_emit_line_at(level() + 1, "DecoderException de = DecoderException.wrapException(e);");
        java_emit_line_at(level() + 1, "de.appendElementContext(null, \"%s\", -2);", java_type_display_name(contained).c_str());
        java_emit_line_at(level() + 1, "throw de;");
        java_emit_line("} finally {");
        java_emit_line_at(level() + 1, "source.close();");
        java_emit_line("}");
        java_emit_line("source = %s;", saved);
        toed_ctx_release(&nested);
    } else if (rule_available(rule) && (ber_family(rule) || per_family(rule) || xer_family(rule))) {
        other_rule_decoder(rule, ctx, contained, d);
    }
    java_close_block("\b");
    java_emit_line("} else");
    java_emit_line_at(level() + 1, "%ssetDecodedValue(null);", prefix);
}
