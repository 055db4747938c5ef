// The BER and DER code of contents constraints (see ber_containing.h). The contained value
// is coded with the value's own coder, or with a BER or DER coder of its own when ENCODED BY
// names the other of the two: inline for a contained PDU, through the static BER and DER
// CONTAINING methods of the class for a type that is no PDU. OER, PER and XER contents go
// through a coder of that rule and the contained PDU's methods, or the static CONTAINING
// methods of that rule for a type that is no PDU (and for an ENUMERATED one when decoding,
// as its value comes back as a new object); contents of a rule whose methods this run does
// not write are refused at run time with the rule's name. A carrier with a SIZE of its own
// has the length of the BER or DER contents checked against it. Under "-debug 2" BER and
// DER contents are encoded by a coder of their own with a trace of its own, stored in the
// container for its code to write, and cleared again.
#include "javagen/coders/ber/ber_containing.h"

#include <cstdint>
#include <string>

#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/ber/ber_decoders.h"
#include "javagen/coders/ber/ber_encoders.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_coder_services.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_options.h"

namespace {

enum : int32_t {
    CHECK_CONTAINING_WITHOUT_BLOCK = 593,
    CHECK_CONTAINING_ENCODER_RULE = 594,
    CHECK_CONTAINING_DECODER_RULE = 4851,
};

constexpr char OPTION[] = ".getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)";
constexpr int RULE_NONE = -1;

// The names of the rules in messages, by the rule number of ENCODED BY.
constexpr const char* RULE_NAMES[] = {"BER",          "ALIGNED PER",   "UNALIGNED PER", "DER",
                                      "UNKNOWN RULES", "BASIC XER",     "CANONICAL XER", "CER",
                                      "EXTENDED XER",  "OER",           "CANONICAL OER", "JSON/ER"};

const char* rule_name(int rule) {
    return rule >= 0 && rule < int(sizeof RULE_NAMES / sizeof RULE_NAMES[0]) ? RULE_NAMES[rule] : "UNKNOWN RULES";
}

const encoding_oid* rule_record(const gen_type* wrapper) {
    const contents_record* contents = contents_record_of(wrapper->info);
    return contents != nullptr ? contents->encoding_rule : nullptr;
}

// The rule that ENCODED BY names, RULE_NONE without one.
int rule_of(const gen_type* wrapper) {
    const encoding_oid* rule = rule_record(wrapper);
    return rule != nullptr ? rule->rule_id : RULE_NONE;
}

bool rule_unsupported(const gen_type* wrapper) {
    const encoding_oid* rule = rule_record(wrapper);
    return rule != nullptr && rule->flag != 0;
}

// Whether the methods of the rule are written in this run.
bool rule_available(int rule) {
    switch (rule) {
    case ENCODING_RULE_BER: return flag_on(flag::ber);
    case ENCODING_RULE_DER: return flag_on(flag::der);
    // One set of PER methods serves both variants.
    case ENCODING_RULE_PER_ALIGNED:
    case ENCODING_RULE_PER_UNALIGNED: return flag_on(flag::per) || flag_on(flag::uper);
    case ENCODING_RULE_XER: return flag_on(flag::xer);
    case ENCODING_RULE_CXER: return flag_on(flag::cxer);
    case ENCODING_RULE_OER: return flag_on(flag::oer);
    case ENCODING_RULE_COER: return flag_on(flag::coer);
    default: return false;
    }
}

const structure_info* parts_of(const gen_type* wrapper) {
    return static_cast<const structure_info*>(wrapper->detail);
}

const gen_type* contained_of(const gen_type* wrapper) {
    const structure_info* parts = parts_of(wrapper);
    return parts != nullptr && parts->fields != nullptr && parts->field_count > 1 ? parts->fields[1].type : nullptr;
}

const gen_type* carrier_of(const gen_type* wrapper) {
    const structure_info* parts = parts_of(wrapper);
    return parts != nullptr && parts->fields != nullptr && parts->field_count > 0 ? parts->fields[0].type : nullptr;
}

bool bit_string_carrier(const gen_type* wrapper) {
    const gen_type* carrier = carrier_of(wrapper);
    int32_t kind = carrier != nullptr ? carrier->kind : -1;
    return (kind >= GK_BIT_STRING_PADDED_INT && kind <= GK_BIT_STRING_VARYING) || kind == GK_BIT_STRING_UNBOUNDED_LINKED ||
           kind == GK_BIT_STRING_VARYING_LINKED || kind == GK_BIT_STRING_UNBOUNDED_DLINKED ||
           kind == GK_BIT_STRING_VARYING_DLINKED;
}

const char* prefix_of(const toed_ctx* ctx) {
    return ctx->prefix != nullptr ? ctx->prefix : "";
}

int32_t level() {
    return java_emitter.level;
}

void wrap_failure(const char* exception, const gen_type* contained) {
    toed_ber_open_catch(exception);
    java_emit_line("ee.appendElementContext(null, \"%s\", -2);", java_type_display_name(contained).c_str());
    java_emit_line("throw ee;");
    java_close_block("");
}

bool oer_rule(int rule) {
    return rule == ENCODING_RULE_OER || rule == ENCODING_RULE_COER;
}

bool xer_rule(int rule) {
    return rule == ENCODING_RULE_XER || rule == ENCODING_RULE_CXER;
}

bool enumerated(const gen_type* type) {
    return type->kind == GK_ENUMERATED || type->kind == GK_ENUMERATED_UNSIGNED;
}

// The object a contained value is decoded into by another method: none for an ENUMERATED
// value, which comes back as a new object, else a new object of the class to fill.
const char* object_to_fill(const gen_type* contained, const char* class_name) {
    if (enumerated(contained)) return "null";
    bool holder = toed_named_base_type(contained)->kind == GK_CONTENTS_WRAPPER;
    return arena_concat("new ", class_name, "(", holder ? "(byte[])null" : "", ")", nullptr);
}

// The XER coder of contained values, of the variant the rule names, with the coder's option
// for contained values (the branch runs only with it on).
void declare_xer_coder(const char* name, int rule) {
    java_emit_line("com.vyr.coders.xer.XerCoder %s = new com.vyr.coders.xer.XerCoder();", name);
    if (rule == ENCODING_RULE_CXER) java_emit_line("%s.setVariant(com.vyr.coders.xer.XerCoder.cCANONICAL_XER);", name);
    java_emit_line("%s.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", name);
}

// The static PER CONTAINING method of a carrier class: one per class, its name qualified by
// the class (dots as underscores), as the other rules' carriers call it.
std::string per_method(bool encoder, const char* carrier_class) {
    char* suffix = toed_dots_to_underscores(carrier_class);
    std::string name = std::string(encoder ? "encode" : "decode") + "_containing_per_" + suffix;
    freemem(suffix);
    return name;
}

bool per_rule(int rule) {
    return rule == ENCODING_RULE_PER_ALIGNED || rule == ENCODING_RULE_PER_UNALIGNED;
}

// Whether the contained type has the public coder methods of the run (it is a PDU of its own
// with references of that direction), which another rule's contents are coded through.
bool pdu_with_methods(const gen_type* contained, bool encoder) {
    if (toed_named_base_type(contained) != contained) return false;
    const toed_index_entry* entry = toed_lookup(contained);
    return entry != nullptr && entry->key != nullptr && (entry->flags & TOED_ENTRY_PDU) != 0 &&
           (encoder ? toed_encoder_uses(entry) : toed_decoder_uses(entry)) > 0;
}

// The rules whose contents are coded in the BER form: none named, BER, DER and (decoding
// only) CER.
bool ber_family(int rule, bool decoding) {
    return rule == RULE_NONE || rule == ENCODING_RULE_BER || rule == ENCODING_RULE_DER ||
           (decoding && rule == ENCODING_RULE_CER);
}

// The test that the carrier's length (`length`: octets of an OCTET STRING, bits of a BIT
// STRING) lies inside its SIZE constraint, as Java text; empty when nothing is checked:
// -noconstraints, no SIZE, an extensible one (a length outside its root is allowed) or one
// whose ranges need no test.
std::string size_condition(const gen_type* wrapper, const char* length) {
    const gen_type* carrier = carrier_of(wrapper);
    if (!flag_on(flag::constraints) || carrier == nullptr || carrier->info == nullptr ||
        carrier->info->root_sizes == nullptr || toed_needs_constraint_check(carrier, 1))
        return std::string();
    return java_range_condition(carrier->info->root_sizes, length, level());
}

// Throws the size-constraint failure of `exception` when `condition` (of size_condition on
// `length`) fails and the coder checks constraints.
void check_size(const char* exception, const std::string& condition, const char* length, const char* coder) {
    java_emit_line("if (!%s.getOption(com.vyr.coders.Coder.cNOCONSTRAIN) && !(%s))", coder, condition.c_str());
    java_emit_line_at(level() + 1, "throw new %s(ExceptionDescriptor._sizeConstraint, null, \"length = \" + %s);",
                      exception, length);
}

// The names that the traced contents leave to the container's code after the option test.
struct traced_names {
    const char* processed = nullptr; // whether the contents were stored
    const char* coder = nullptr;     // the contained value's coder
    const char* trace = nullptr;     // the text of its trace
};

// The BER or DER contents of a contained value under "-debug 2": encoded by a coder of their
// own (of the rule ENCODED BY names, else of the current one) into an output of their own,
// with a trace of their own that the enclosing trace takes in, and stored in the container,
// whose own code then writes them. Writes the branch inside the option test of the caller.
traced_names encode_traced(toed_ctx* ctx, toed_ctx* nested, java_block* outer, java_block* scope,
                           const gen_type* wrapper, const char* content, int rule) {
    const gen_type* contained = contained_of(wrapper);
    bool bits = bit_string_carrier(wrapper);
    const char* coder = toed_names.coder != nullptr ? toed_names.coder : "coder";
    const char* p = prefix_of(ctx);
    int n = nested->depth;
    bool der = rule == RULE_NONE ? toed_der_switch : rule == ENCODING_RULE_DER;
    const char* cls = der ? "DerCoder" : "BerCoder";
    // The length shares the block of the result, where the enclosing code may have declared
    // it for the tags that follow; it is read here before that code assigns it.
    const char* len = arena_dup(java_declare_temp_in(uint32_t(ctx->depth), outer, nullptr, 0, "0"));
    // The coder, the flag and the trace are read after the option test, by the container's
    // code: they are declared in the scope that holds it.
    const char* sub =
        arena_dup(java_declare_temp_in(uint32_t(n), scope, cls, 27, arena_concat("new ", cls, "(", coder, ")", nullptr)));
    const char* processed = arena_dup(java_declare_temp_in(uint32_t(n), scope, nullptr, 8, "false"));
    const char* aside = arena_dup(
        java_declare_temp_in(uint32_t(n), scope, "EncoderOutput", 15, arena_concat(sub, ".createAsideOutput()", nullptr)));
    const char* trace = arena_dup(java_declare_temp_in(uint32_t(n), scope, nullptr, 31, "null"));
    java_open_block("try ");
    java_emit_line("%s = BerDebug.configureSubtracer(%s, true, %s);", trace, sub, coder);
    bool saved_switch = toed_der_switch;
    const char* saved_coder = toed_names.coder;
    const char* saved_output = toed_names.output;
    toed_der_switch = der;
    toed_names.coder = sub;
    toed_names.output = aside;
    nested->value = content;
    nested->prefix = arena_concat(content, ".", nullptr);
    java_open_block("try ");
    java_emit_line("%s.openTracer();", sub);
    const char* written;
    if (pdu_with_methods(contained, true)) {
        nested->flags |= TOED_BER_TAGS | TOED_BER_ADDED;
        toed_ber_encode_value(nested, false);
        written = nested->result;
    } else {
        // A contained type without PDU methods: the static method of the rule written into
        // this class, which traces into the coder it is given.
        toed_queue_request(der ? TOED_QUEUE_DER_CONTAINING_ENCODERS : TOED_QUEUE_BER_CONTAINING_ENCODERS, contained,
                           nested->class_name, nullptr);
        written = arena_format("encode_containing_%s(%s, %s, %s)", der ? "der" : "ber", sub, aside, content);
    }
    toed_der_switch = saved_switch;
    toed_names.coder = saved_coder;
    toed_names.output = saved_output;
    java_emit_line("%s = %s;", len, written);
    toed_ber_open_catch("EncoderException");
    java_emit_line("BerDebug.traceException(ee, %s);", sub);
    java_emit_line("ee.appendFieldContext(null, \"%s\");", java_type_display_name(contained).c_str());
    java_emit_line("throw ee;");
    java_close_block("\b");
    java_open_block("} finally ");
    java_emit_line("%s.closeTracer();", sub);
    java_close_block("");
    // A BIT STRING holds the contents as bits.
    if (bits) java_emit_line("%s <<= 3;", len);
    std::string condition = size_condition(wrapper, len);
    if (!condition.empty()) check_size("EncoderException", condition, len, sub);
    if (bits)
        java_emit_line("%ssetEncodedValue(%s.saveAsByteArray(), %s);", p, aside, len);
    else
        java_emit_line("%ssetEncodedValue(%s.saveAsByteArray());", p, aside);
    java_emit_line("%s = true;", processed);
    wrap_failure("EncoderException", contained);
    traced_names names;
    names.processed = processed;
    names.coder = sub;
    names.trace = trace;
    return names;
}

} // namespace

void toed_ber_encode_containing(toed_ctx* ctx) {
    const gen_type* wrapper = toed_named_base_type(ctx->type);
    const gen_type* contained = contained_of(wrapper);
    bool bits = bit_string_carrier(wrapper);
    const char* coder = toed_names.coder != nullptr ? toed_names.coder : "coder";
    const char* sink = toed_names.output != nullptr ? toed_names.output : "sink";
    const char* p = prefix_of(ctx);
    // The stored octets (or bits) of the container.
    const char* stored =
        bits ? arena_concat("com.vyr.coders.ber.BerContaining.encodeBits(", coder, ", ", ctx->value, ", ", sink, ")",
                            nullptr)
             : arena_concat("com.vyr.coders.ber.BerContaining.encodeOctets(", ctx->value, ", ", sink, ")", nullptr);
    if (contained == nullptr) {
        toed_ctx_set_result(ctx, stored);
        return;
    }
    if (java_emitter.block == nullptr) exer_internal_error(TOED_BER_FILE_CODE, CHECK_CONTAINING_WITHOUT_BLOCK);
    int rule = rule_of(wrapper);
    int d = ctx->depth;
    java_block* outer = java_emitter.block;
    const char* total = arena_dup(java_declare_temp_in(uint32_t(d), outer, nullptr, 4, nullptr));
    java_open_block("");
    java_block* scope = java_emitter.block;
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, contained);
    const char* content = arena_format("content%d", nested.depth);
    java_emit_line("%s %s = (%s)%sgetDecodedValue();", nested.class_name, content, nested.class_name, p);
    java_open_block(arena_format("if (%sgetEncodedValue() == null && %s != null && %s%s) ", p, content, coder, OPTION));
    // Set by the traced BER and DER form, which stores the contents in the container.
    traced_names traced;
    if (rule_unsupported(wrapper)) {
        java_emit_line("throw new EncoderException(ExceptionDescriptor._rules_not_supp_err, null, \"%s\");",
                       rule_name(rule));
    } else if (ber_family(rule, false) && java_options.debug_level2 &&
               (rule == RULE_NONE || (rule == ENCODING_RULE_DER) == toed_der_switch || rule_available(rule))) {
        traced = encode_traced(ctx, &nested, outer, scope, wrapper, content, rule);
    } else if (ber_family(rule, false) &&
               (rule == RULE_NONE || (rule == ENCODING_RULE_DER) == toed_der_switch || rule_available(rule))) {
        // The other of BER and DER gets a coder of its own (with the settings of this one),
        // and its methods are the ones called.
        bool switched = rule != RULE_NONE && (rule == ENCODING_RULE_DER) != toed_der_switch;
        bool saved_switch = toed_der_switch;
        const char* saved_coder = toed_names.coder;
        java_open_block("try ");
        if (switched) {
            const char* cls = rule == ENCODING_RULE_DER ? "DerCoder" : "BerCoder";
            const char* own = arena_format("coder%d", nested.depth);
            java_emit_line("%s %s = new %s(%s);", cls, own, cls, coder);
            toed_names.coder = own;
            toed_der_switch = rule == ENCODING_RULE_DER;
        }
        nested.value = content;
        nested.prefix = arena_concat(content, ".", nullptr);
        const char* written;
        if (pdu_with_methods(contained, true)) {
            nested.flags |= TOED_BER_TAGS | TOED_BER_ADDED;
            toed_ber_encode_value(&nested, false);
            written = nested.result;
        } else {
            // A contained type without PDU methods: the static method of the rule written
            // into this class, which the other rules' carriers of the class call as well.
            bool der = toed_der_switch;
            toed_queue_request(der ? TOED_QUEUE_DER_CONTAINING_ENCODERS : TOED_QUEUE_BER_CONTAINING_ENCODERS,
                               contained, nested.class_name, nullptr);
            written = arena_format("encode_containing_%s(%s, %s, %s)", der ? "der" : "ber", toed_names.coder, sink,
                                   content);
        }
        toed_names.coder = saved_coder;
        toed_der_switch = saved_switch;
        if (bits) {
            // Whole octets: no unused bits in the container.
            java_emit_line("%s = %s + 1;", total, written);
            java_emit_line("%s.write(0);", sink);
            // The bits of the contents, without the unused-bits octet.
            const char* bit_length = arena_format("bitlen%d", d);
            std::string condition = size_condition(wrapper, bit_length);
            if (!condition.empty()) {
                java_open_block(arena_concat("if (!", coder, ".getOption(com.vyr.coders.Coder.cNOCONSTRAIN)) ", nullptr));
                java_emit_line("int %s = (%s - 1) << 3;", bit_length, total);
                java_emit_line("if (!(%s))", condition.c_str());
                java_emit_line_at(level() + 1,
                                  "throw new EncoderException(ExceptionDescriptor._sizeConstraint, null, \"length = \" + %s);",
                                  bit_length);
                java_close_block("");
            }
        } else {
            java_emit_line("%s = %s;", total, written);
            std::string condition = size_condition(wrapper, total);
            if (!condition.empty()) check_size("EncoderException", condition, total, coder);
        }
        wrap_failure("EncoderException", contained);
    } else if (oer_rule(rule) && rule_available(rule)) {
        // OER contents through an OER coder of their own and the contained PDU's method, or
        // for a type that is no PDU the static OER CONTAINING method of this class.
        const char* child = arena_format("childCoder%d", nested.depth);
        const char* bits_out = arena_format("outBitStream%d", nested.depth);
        java_open_block("try ");
        java_emit_line("com.vyr.coders.oer.OerCoder %s = new com.vyr.coders.oer.OerCoder();", child);
        if (rule == ENCODING_RULE_COER) java_emit_line("%s.setCanonical(true);", child);
        java_emit_line("com.vyr.coders.OutputBitStream %s = %s.createAsideOutput();", bits_out, child);
        if (pdu_with_methods(contained, true)) {
            java_emit_line("%s.encode(%s, %s);", content, child, bits_out);
        } else {
            toed_queue_request(TOED_QUEUE_OER_CONTAINING_ENCODERS, contained, nested.class_name, nullptr);
            java_emit_line("encode_containing_oer(%s, %s, %s);", child, bits_out, content);
        }
        java_emit_line("%s.completeOuterLevelEncoding(%s);", child, bits_out);
        java_emit_line("%s.close();", bits_out);
        if (bits) {
            java_emit_line("%s = %s.write(%s.saveAsByteArray()) + 1;", total, sink, bits_out);
            java_emit_line("%s.write(0);", sink);
        } else {
            java_emit_line("%s = %s.write(%s.saveAsByteArray());", total, sink, bits_out);
        }
        wrap_failure("EncoderException", contained);
    } else if (per_rule(rule) && rule_available(rule)) {
        // PER contents through a PER coder of the variant named and the contained PDU's
        // method: a complete encoding, whole octets.
        const char* child = arena_format("childCoder%d", nested.depth);
        const char* bits_out = arena_format("outBitStream%d", nested.depth);
        java_open_block("try ");
        java_emit_line("com.vyr.coders.per.PerCoder %s = new com.vyr.coders.per.PerCoder(%s);", child,
                       rule == ENCODING_RULE_PER_ALIGNED ? "true" : "false");
        java_emit_line("%s.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", child);
        java_emit_line("com.vyr.coders.OutputBitStream %s = %s.createAsideOutput();", bits_out, child);
        if (pdu_with_methods(contained, true)) {
            java_emit_line("%s.encode(%s, %s);", content, child, bits_out);
        } else {
            // A contained type without PDU methods: the static PER CONTAINING method that the
            // driver writes into this class.
            // One PER method per carrier class: its PER information lies there.
            toed_queue_request(TOED_QUEUE_PER_CONTAINING_ENCODERS, contained, nested.class_name, ctx->class_name);
            java_emit_line("%s(%s, %s, %s);", per_method(true, ctx->class_name).c_str(), child,
                           bits_out, content);
        }
        java_emit_line("%s.completeOuterLevelEncoding(%s);", child, bits_out);
        java_emit_line("%s.close();", bits_out);
        if (bits) {
            java_emit_line("%s = %s.write(%s.saveAsByteArray()) + 1;", total, sink, bits_out);
            java_emit_line("%s.write(0);", sink);
        } else {
            java_emit_line("%s = %s.write(%s.saveAsByteArray());", total, sink, bits_out);
        }
        wrap_failure("EncoderException", contained);
    } else if (xer_rule(rule) && rule_available(rule)) {
        // XER contents: the contained value's element, named as its XER PDU methods name it,
        // written by those methods (or, for a type without them, by the XER CONTAINING
        // method of this class), as UTF-8 text.
        const char* child = arena_format("coder%d", nested.depth);
        const char* aside = arena_format("sink%d", nested.depth);
        const char* name = toed_contained_element_name(contained);
        java_open_block("try ");
        declare_xer_coder(child, rule);
        java_emit_line("com.vyr.coders.xer.XerWriter %s = %s.createAsideOutput();", aside, child);
        java_emit_line("%s.startTag(\"%s\");", aside, name);
        if (pdu_with_methods(contained, true)) {
            java_emit_line("%s.encode(%s, %s);", content, child, aside);
        } else {
            toed_queue_request(TOED_QUEUE_XER_CONTAINING_ENCODERS, contained, nested.class_name, nullptr);
            java_emit_line("encode_containing_xer(%s, %s, %s);", child, aside, content);
        }
        java_emit_line("%s.endTag(\"%s\");", aside, name);
        if (bits) {
            java_emit_line("%s = %s.write(%s.toByteArray()) + 1;", total, sink, aside);
            java_emit_line("%s.write(0);", sink);
        } else {
            java_emit_line("%s = %s.write(%s.toByteArray());", total, sink, aside);
        }
        wrap_failure("EncoderException", contained);
    } else if (rule_available(rule)) {
        // Every rule whose methods a run writes has its branch above.
        exer_internal_error(TOED_BER_FILE_CODE, CHECK_CONTAINING_ENCODER_RULE);
    } else {
        java_emit_line("throw new EncoderException(ExceptionDescriptor._contconstr_coder_error, null, \"switching from "
                       "BER to %s has not been implemented yet\");",
                       rule_name(rule));
    }
    toed_ctx_release(&nested);
    if (traced.processed != nullptr) {
        // The contents were stored in the container: the container writes them as it writes
        // octets given, the contained value's trace goes in between its tag and its end (in
        // the backward order of the encoder), and the stored contents are cleared again.
        java_close_block("");
        java_emit_line("%s = %s;", total, stored);
        java_emit_line("BerDebug.traceEndContaining(%s, true, %s);", traced.coder, coder);
        java_emit_line("BerDebug.traceBeginContaining(%s, %s);", traced.trace, coder);
        java_emit_line("if (%s)", traced.processed);
        java_emit_line_at(level() + 1, "%ssetEncodedValue(null);", p);
    } else {
        java_close_block(" else");
        java_emit_line_at(level() + 1, "%s = %s;", total, stored);
    }
    java_close_block("");
    toed_ctx_set_result(ctx, total);
}

void toed_ber_decode_containing(toed_ctx* ctx) {
    const gen_type* wrapper = toed_named_base_type(ctx->type);
    const gen_type* contained = contained_of(wrapper);
    bool bits = bit_string_carrier(wrapper);
    const char* coder = toed_names.coder;
    const char* source = toed_names.input;
    const char* p = prefix_of(ctx);
    int d = ctx->depth;
    java_open_block("");
    const char* octets = arena_format("octets%d", d);
    java_emit_line("byte[] %s = %s.%s(%s);", octets, coder, bits ? "decodeBitString" : "decodeOctetString", source);
    // The container's octets alone.
    auto store_octets = [&]() {
        if (bits)
            java_emit_line("%ssetEncodedValue(%s, %s.length * 8 - %s.getUnused());", p, octets, octets, coder);
        else
            java_emit_line("%ssetEncodedValue(%s);", p, octets);
        java_emit_line("%ssetDecodedValue(null);", p);
    };
    // A contained encoding is whole octets: a BIT STRING carrier with unused bits is refused.
    auto whole_octets = [&]() {
        if (!bits) return;
        java_emit_line("if (%s.getUnused() != 0)", coder);
        java_emit_line_at(level() + 1, "throw new DecoderException(ExceptionDescriptor._bit_str_comp, null);");
    };
    // The decoded contained value replaces the carrier's octets; failures name the contained type.
    auto hand_over = [&](const char* content, toed_ctx* nested) {
        wrap_failure("DecoderException", contained);
        java_emit_line("%ssetEncodedValue(null);", p);
        java_emit_line("%ssetDecodedValue(%s);", p, content);
        toed_ctx_release(nested);
    };
    int rule = rule_of(wrapper);
    if (contained == nullptr || (!ber_family(rule, true) && !rule_unsupported(wrapper) && !rule_available(rule))) {
        // Nothing to decode the contents with: the octets are kept.
        store_octets();
        java_close_block("");
        return;
    }
    java_open_block(arena_concat("if (", coder, OPTION, ") ", nullptr));
    if (rule_unsupported(wrapper)) {
        java_emit_line("throw new DecoderException(ExceptionDescriptor._rules_not_supp_err, null, \"%s\");",
                       rule_name(rule));
    } else if (oer_rule(rule)) {
        // OER contents through an OER coder of their own and the contained PDU's method, or
        // the static OER CONTAINING method of this class for a type that is no PDU and for
        // an ENUMERATED type (whose value comes back as a new object).
        whole_octets();
        toed_ctx nested;
        toed_ctx_init_nested(&nested, ctx, contained);
        const char* content = arena_format("content%d", nested.depth);
        const char* child = arena_format("childCoder%d", nested.depth);
        const char* aside = arena_format("source%d", nested.depth);
        java_emit_line("com.vyr.coders.oer.OerCoder %s = new com.vyr.coders.oer.OerCoder();", child);
        if (rule == ENCODING_RULE_COER) java_emit_line("%s.setCanonical(true);", child);
        java_emit_line("%s %s;", nested.class_name, content);
        java_open_block("try ");
        java_emit_line("com.vyr.coders.InputBitStream %s = %s.createAsideInput(%s);", aside, child, octets);
        if (pdu_with_methods(contained, false) && !enumerated(contained)) {
            java_emit_line("%s = (%s)new %s().decode(%s, %s);", content, nested.class_name, nested.class_name, child,
                           aside);
        } else {
            toed_queue_request(TOED_QUEUE_OER_CONTAINING_DECODERS, contained, nested.class_name, nullptr);
            java_emit_line("%s = (%s)decode_containing_oer(%s, %s, %s);", content, nested.class_name, child, aside,
                           object_to_fill(contained, nested.class_name));
        }
        // The contained value ends where the container does.
        java_emit_line("if (%s.bitsRead() != %s.length * 8)", aside, octets);
        java_emit_line_at(level() + 1, "throw new DecoderException(ExceptionDescriptor._inval_enc, null, null);");
        hand_over(content, &nested);
    } else if (per_rule(rule)) {
        // PER contents through a PER coder of the variant named and the contained PDU's
        // method; the value must end in the last octet of the container.
        whole_octets();
        toed_ctx nested;
        toed_ctx_init_nested(&nested, ctx, contained);
        const char* content = arena_format("content%d", nested.depth);
        const char* child = arena_format("childCoder%d", nested.depth);
        const char* aside = arena_format("source%d", nested.depth);
        java_emit_line("com.vyr.coders.per.PerCoder %s = new com.vyr.coders.per.PerCoder(%s);", child,
                       rule == ENCODING_RULE_PER_ALIGNED ? "true" : "false");
        java_emit_line("%s.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", child);
        java_emit_line("%s %s;", nested.class_name, content);
        java_open_block("try ");
        java_emit_line("com.vyr.coders.InputBitStream %s = %s.createAsideInput(%s);", aside, child, octets);
        if (pdu_with_methods(contained, false) && !enumerated(contained)) {
            java_emit_line("%s = (%s)new %s().decode(%s, %s);", content, nested.class_name, nested.class_name, child, aside);
        } else {
            // A type that is no PDU, or an ENUMERATED one (its value comes back as a new
            // object): the static PER CONTAINING method of this class.
            toed_queue_request(TOED_QUEUE_PER_CONTAINING_DECODERS, contained, nested.class_name, ctx->class_name);
            java_emit_line("%s = (%s)%s(%s, %s, %s);", content, nested.class_name,
                           per_method(false, ctx->class_name).c_str(), child, aside,
                           object_to_fill(contained, nested.class_name));
        }
        java_emit_line("%s.completeOuterLevelEncoding(%s);", child, aside);
        java_emit_line("com.vyr.coders.per.PerContaining.checkFilled(%s);", aside);
        hand_over(content, &nested);
    } else if (xer_rule(rule)) {
        // XER contents: the contained type's element, read by its XER PDU methods (or by the
        // XER CONTAINING method of this class); nothing but white space may follow it.
        whole_octets();
        toed_ctx nested;
        toed_ctx_init_nested(&nested, ctx, contained);
        const char* content = arena_format("content%d", nested.depth);
        const char* child = arena_format("coder%d", nested.depth);
        const char* aside = arena_format("source%d", nested.depth);
        const char* tag = arena_format("tag%d", nested.depth);
        const char* end = arena_format("end%d", nested.depth);
        const char* name = toed_contained_element_name(contained);
        // An ENUMERATED value comes back as a new object.
        bool methods = pdu_with_methods(contained, false) && !enumerated(contained);
        declare_xer_coder(child, rule);
        java_emit_line("%s %s = %s;", nested.class_name, content, object_to_fill(contained, nested.class_name));
        java_open_block("try ");
        java_emit_line("com.vyr.coders.xer.XerReader %s = %s.createAsideInput(%s);", aside, child, octets);
        java_emit_line("String %s = %s.decodeStartTag(%s);", tag, child, aside);
        java_emit_line("if (!(%s.equals(\"%s\")))", tag, name);
        java_emit_line_at(level() + 1, "throw new DecoderException(ExceptionDescriptor._xml_start_tag_expected, \"'%s'\");",
                          java_type_display_name(contained).c_str());
        if (methods) {
            java_emit_line("%s = (%s)%s.decode(%s, %s, %s);", content, nested.class_name, content, child, aside, tag);
        } else {
            toed_queue_request(TOED_QUEUE_XER_CONTAINING_DECODERS, contained, nested.class_name, nullptr);
            java_emit_line("%s = (%s)decode_containing_xer(%s, %s, %s, %s);", content, nested.class_name, child, aside,
                           content, tag);
        }
        // The contained value ends where the container does.
        java_emit_line("com.vyr.coders.xer.XerReader.Token %s = %s.next();", end, aside);
        java_emit_line("while (%s.kind == com.vyr.coders.xer.XerReader.TEXT && %s.value.trim().isEmpty())", end, end);
        java_emit_line_at(level() + 1, "%s = %s.next();", end, aside);
        java_emit_line("if (%s.kind != com.vyr.coders.xer.XerReader.END_OF_INPUT)", end);
        java_emit_line_at(level() + 1, "throw new DecoderException(ExceptionDescriptor._inval_enc, null, null);");
        hand_over(content, &nested);
    } else if (!ber_family(rule, true)) {
        // Every rule whose methods a run writes has its branch above.
        exer_internal_error(TOED_BER_FILE_CODE, CHECK_CONTAINING_DECODER_RULE);
    } else {
        whole_octets();
        // The container's length against its SIZE before its contents are read.
        const char* length = arena_concat(bits ? "(" : "", octets, ".length", bits ? " << 3)" : "", nullptr);
        std::string condition = size_condition(wrapper, length);
        if (!condition.empty()) check_size("DecoderException", condition, length, coder);
        toed_ctx nested;
        toed_ctx_init_nested(&nested, ctx, contained);
        // A contained type without PDU methods is read by the static method of this class,
        // which fills the object given (an ENUMERATED value comes back as a new one).
        bool helper = !pdu_with_methods(contained, false);
        if (!helper) toed_mark_new_object(&nested);
        const char* content = arena_format("content%d", nested.depth);
        const char* aside = arena_format("source%d", nested.depth);
        bool fresh = helper ? contained->kind == GK_ENUMERATED || contained->kind == GK_ENUMERATED_UNSIGNED
                            : (nested.flags & TOED_CTX_NEW_OBJECT) != 0;
        bool holder = toed_named_base_type(contained)->kind == GK_CONTENTS_WRAPPER;
        java_emit_line("%s %s = %s;", nested.class_name, content,
                       fresh ? "null" : arena_concat("new ", nested.class_name, "(", holder ? "(byte[])null" : "", ")",
                                                     nullptr));
        java_emit_line("DecoderInput %s = %s.createAsideInput(%s);", aside, coder, octets);
        // The contained value's code reads the aside input and its own identifier.
        toed_ber_declare_tag(ctx);
        const char* saved_input = toed_names.input;
        const char* saved_length = toed_names.input_length;
        const char* saved_position = toed_names.input_position;
        toed_names.input = aside;
        toed_names.input_length = arena_concat(aside, toed_names.length_member, nullptr);
        toed_names.input_position = arena_concat(aside, toed_names.position_call, nullptr);
        java_open_block("try ");
        java_emit_line("%s = %s.decodeTagLength();", toed_names.tag, aside);
        nested.value = content;
        nested.prefix = arena_concat(content, ".", nullptr);
        if (helper) {
            toed_queue_request(TOED_QUEUE_BER_CONTAINING_DECODERS, contained, nested.class_name, nullptr);
            java_emit_line("%s = (%s)decode_containing_ber(%s, %s, %s, %s);", content, nested.class_name, coder, aside,
                           content, toed_names.tag);
        } else {
            nested.flags |= TOED_BER_TAGS | TOED_BER_TAG_HELD;
            toed_ber_decode_value(&nested, false);
        }
        // The contained value ends where the container does.
        java_emit_line("if (%s.position() != %s.length)", aside, octets);
        java_emit_line_at(level() + 1, "throw new DecoderException(ExceptionDescriptor._inval_enc, null, null);");
        toed_names.input = saved_input;
        toed_names.input_length = saved_length;
        toed_names.input_position = saved_position;
        wrap_failure("DecoderException", contained);
        java_emit_line("%ssetEncodedValue(null);", p);
        java_emit_line("%ssetDecodedValue(%s);", p, nested.result != nullptr ? nested.result : content);
        toed_ctx_release(&nested);
    }
    java_close_block(" else {");
    ++java_emitter.level;
    store_octets();
    --java_emitter.level;
    java_emit_line("}");
    java_close_block("");
}
