// The BER and DER encoder methods, the value writer and the inline encoders of the simple
// kinds; the tag-and-length expressions and the begin-of-type trace line.
#include "javagen/coders/ber/ber_encoders.h"

#include "javagen/coders/ber/ber_containing.h"
#include "javagen/coders/ber/ber_lists.h"
#include "javagen/coders/ber/ber_structures.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/range_lists.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/naming/naming_kinds.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/coders/toed_rules.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"

bool toed_der_switch = false;

namespace {

// Whether a BIT STRING type has a size constraint whose bounds give no lower bound, or
// MIN as the lower bound.
bool sized_without_lower_bound(const gen_type* type) {
    if (type->info == nullptr || type->info->root_sizes == nullptr) return false;
    num_value* lowest = nullptr;
    num_value* highest = nullptr;
    uint16_t marks = int_ranges_bounds(type->info->root_sizes, &lowest, &highest);
    return lowest == nullptr || (marks & RANGE_LOWER_MIN) != 0;
}

enum : int32_t {
    CHECK_PDU_ENCODER_NAMES = 2076,
    CHECK_VALUE_ENCODER_NAMES = 2215,
    CHECK_VALUE_ENCODER_RESULT = 2241,
    CHECK_DEFERRED_TAGS = 2262,
};

[[noreturn]] void internal_error(int32_t check) {
    exer_internal_error(TOED_BER_FILE_CODE, check);
}

bool kind_in(int32_t kind, std::initializer_list<int32_t> kinds) {
    for (int32_t k : kinds)
        if (k == kind) return true;
    return false;
}

bool bit_string_kind(int32_t kind) {
    return kind_in(kind, {GK_BIT_STRING_PADDED_INT, GK_BIT_STRING_PADDED, GK_BIT_STRING_UNBOUNDED,
                          GK_BIT_STRING_VARYING, GK_BIT_STRING_UNBOUNDED_LINKED, GK_BIT_STRING_VARYING_LINKED,
                          GK_BIT_STRING_UNBOUNDED_DLINKED, GK_BIT_STRING_VARYING_DLINKED});
}
bool octet_string_kind(int32_t kind) {
    return kind_in(kind,
                   {GK_OCTET_STRING_UNBOUNDED, GK_OCTET_STRING_VARYING, GK_OCTET_STRING_UNBOUNDED_LINKED,
                    GK_OCTET_STRING_VARYING_LINKED, GK_OCTET_STRING_UNBOUNDED_DLINKED,
                    GK_OCTET_STRING_VARYING_DLINKED, GK_OCTET_STRING_PADDED});
}
bool string1_kind(int32_t kind) {
    return kind_in(kind, {GK_CHAR_STRING_PADDED, GK_CHAR_STRING_VARYING, GK_CHAR_STRING_NULLTERM,
                          GK_CHAR_STRING_UNBOUNDED, GK_CHAR_STRING_VARYING_LINKED,
                          GK_CHAR_STRING_NULLTERM_LINKED, GK_CHAR_STRING_UNBOUNDED_LINKED,
                          GK_CHAR_STRING_VARYING_DLINKED, GK_CHAR_STRING_NULLTERM_DLINKED,
                          GK_CHAR_STRING_UNBOUNDED_DLINKED, GK_CHAR_STRING_ONECHAR});
}
bool structure_kind(int32_t kind) {
    return kind_in(kind, {GK_SET, GK_SEQUENCE, GK_EMBEDDED_PDV, GK_CHARACTER_STRING});
}
bool list_kind(int32_t kind) {
    return kind_in(kind, {GK_SET_OF_ARRAY, GK_SET_OF_LINKED, GK_SET_OF_UNBOUNDED, GK_SEQUENCE_OF_ARRAY,
                          GK_SEQUENCE_OF_LINKED, GK_SEQUENCE_OF_UNBOUNDED, GK_SET_OF_DLINKED,
                          GK_SEQUENCE_OF_DLINKED, GK_SET_OF_DLINKED_PLUS, GK_SEQUENCE_OF_DLINKED_PLUS,
                          GK_STORED_SET_OF, GK_STORED_SEQUENCE_OF});
}
bool untagged_kind(int32_t kind) {
    return kind_in(kind, {GK_ANY, GK_CHOICE, GK_ANY_LINKED, GK_ANY_DLINKED, GK_OPEN_TYPE, GK_OPEN_TYPE_DEFER,
                          GK_OPEN_TYPE_OBJHANDLE});
}

bool trace_on(bool trace) {
    return trace && java_options.debug_level2;
}

const char* coder() {
    return toed_names.coder != nullptr ? toed_names.coder : "coder";
}
const char* sink() {
    return toed_names.output != nullptr ? toed_names.output : "sink";
}

// The parent's result variable, kept in the context's first rule word.
const char* result_variable(const toed_ctx* ctx) {
    return ctx != nullptr ? reinterpret_cast<const char*>(ctx->reserved7) : nullptr;
}

// The call of a coder method on the value: coder.<method>value, sink).
const char* coder_call(const toed_ctx* ctx, const char* method) {
    return arena_concat(coder(), method, ctx->value, ", ", sink(), ")", nullptr);
}

// The string class of a string type's index.
const char* string_class_of(const gen_type* type) {
    const char* name = java_string_class(java_string_class_index(type));
    return name != nullptr ? name : "";
}


void trace_contents(const char* value) {
    java_emit_line("BerDebug.traceContents(%s, %s);", value, coder());
}

// The inline encoder of the context's value by its kind; the result expression is left in
// the context (none for kinds without BER code).
void encode_inline(toed_ctx* ctx, bool trace) {
    const gen_type* type = ctx->type;
    int32_t kind = type->kind;
    bool traced = trace_on(trace);
    const char* v = ctx->value;
    const char* p = ctx->prefix;
    if (kind == GK_INTEGER) {
        if (traced) trace_contents(arena_concat(p, "longValue()", nullptr));
        toed_ctx_set_result(ctx, coder_call(ctx, ".encodeInteger("));
    } else if (kind == GK_INTEGER_UNSIGNED) {
        if (traced) {
            java_emit_line("if (%slongValue() >= 0)", p);
            java_emit_line_at(java_emitter.level + 1, "BerDebug.traceContents(%slongValue(), %s);", p,
                              coder());
            java_emit_line("else");
            java_emit_line_at(java_emitter.level + 1,
                              "BerDebug.traceContents(java.lang.Long.toUnsignedString(%slongValue()), %s);",
                              p, coder());
        }
        toed_ctx_set_result(ctx,
                            arena_concat("(", p, "longValue() >= 0) ? ", coder(), ".encodeInteger(", p,
                                         "longValue(), ", sink(), ") : ", coder(), ".encodeUnsignedLong(", p,
                                         "longValue(), ", sink(), ")", nullptr));
    } else if (kind == GK_HUGE_INTEGER) {
        if (traced) trace_contents(v);
        toed_ctx_set_result(
            ctx, arena_concat(sink(), ".write(", toed_value_access(ctx, 9), ".toByteArray())", nullptr));
    } else if (bit_string_kind(kind)) {
        if (!toed_der_switch) {
            if (traced) trace_contents(v);
            toed_ctx_set_result(ctx, coder_call(ctx, ".encodeBitString("));
        } else {
            // DER: a BIT STRING with named bits is written without its trailing zero bits;
            // under a size constraint with no lower bound of its own the minimal length
            // is taken from the bounds constant of the class.
            if (toed_ber_has_named_bits(type) && !sized_without_lower_bound(type))
                java_emit_line("int bitsToTransfer = com.vyr.util.BitTool.truncateTrailingZeroes(%s);", v);
            else if (toed_ber_has_named_bits(type))
                java_emit_line("int bitsToTransfer = com.vyr.util.BitTool.computeMinimalLength(%s, %s._cBounds_);", v,
                               v);
            else
                java_emit_line("int bitsToTransfer = %s.getSize();", v);
            toed_ctx_set_result(ctx, arena_concat(coder(),
                                                  java_options.debug_level2 ? ".encodeBitStringWithTracing("
                                                                            : ".encodeBitString(",
                                                  v, ", ", sink(), ", bitsToTransfer)", nullptr));
        }
    } else if (kind == GK_NULL) {
        if (traced) java_emit_line("BerDebug.traceContents(\"NULL\", %s);", coder());
        toed_ctx_set_result(ctx, "0");
    } else if (kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED) {
        if (traced) {
            java_emit_line("if (%sisUnknownEnumerator())", p);
            java_emit_line_at(java_emitter.level + 1, "BerDebug.traceContents(\"<unknown>\", %s);", coder());
            java_emit_line("else");
            java_emit_line_at(java_emitter.level + 1, "BerDebug.traceContents(%slongValue(), %s);", p,
                              coder());
        }
        const gen_type* base = toed_named_base_type(type);
        bool relay = flag_on(flag::relaySafe) &&
                     ((type->flags & GEN_TYPE_EXTENSIBLE) != 0 || (base->flags & GEN_TYPE_EXTENSIBLE) != 0);
        toed_ctx_set_result(ctx,
                            coder_call(ctx, relay ? ".encodeRelaySafeEnumerated(" : ".encodeEnumerated("));
    } else if (kind == GK_REAL || kind == GK_REAL_MIXED) {
        if (traced) trace_contents(v);
        toed_ctx_set_result(ctx, arena_concat("com.vyr.coders.ber.BerReal.",
                                              kind == GK_REAL ? "encodeBinary_Def(" : "encodeMixed_Def(",
                                              coder(), ", ", v, ", ", sink(), ")", nullptr));
    } else if (kind == GK_REAL_DECIMAL) {
        if (traced) trace_contents(v);
        toed_ctx_set_result(ctx, arena_concat("com.vyr.coders.ber.BerReal.encodeDecimal_Def(", v, ", ",
                                              sink(), ")", nullptr));
    } else if (kind == GK_BOOLEAN) {
        if (traced) trace_contents(v);
        toed_ctx_set_result(ctx, coder_call(ctx, ".encodeBoolean("));
    } else if (octet_string_kind(kind)) {
        if (traced) trace_contents(v);
        toed_ctx_set_result(ctx, arena_concat(sink(), ".write(", toed_value_access(ctx, 4), ")", nullptr));
    } else if (string1_kind(kind)) {
        if (traced) trace_contents(v);
        // A UTF8String (or an OID-IRI type) of a one-octet kind (the front end gives an
        // unbounded UTF8String one) still goes as its UTF-8 octets: one octet a character
        // would write U+0080 to U+00FF wrongly and refuse every character above.
        toed_ctx_set_result(ctx, coder_call(ctx, toed_ber_utf8_class(type) ? ".encodeUTF8String(" : ".encodeString1("));
    } else if (kind == GK_BMP_STRING) {
        if (traced) trace_contents(v);
        const char* cls = string_class_of(type);
        bool utf8 = std::strcmp(cls, "UTF8String16") == 0 || std::strcmp(cls, "ObjectIdentifierIri") == 0 ||
                    std::strcmp(cls, "RelativeObjectIdentifierIri") == 0;
        toed_ctx_set_result(ctx, coder_call(ctx, utf8 ? ".encodeUTF8String(" : ".encodeString2("));
    } else if (kind == GK_UNIVERSAL_STRING) {
        if (traced) trace_contents(v);
        bool utf8 = std::strcmp(string_class_of(type), "UTF8String32") == 0;
        toed_ctx_set_result(ctx, coder_call(ctx, utf8 ? ".encodeUTF8String(" : ".encodeString4("));
    } else if (kind == GK_UTC_TIME || kind == GK_GENERALIZED_TIME) {
        if (traced) trace_contents(v);
        toed_ctx_set_result(ctx, coder_call(ctx, ".encodeTime_Def("));
    } else if (kind == GK_TIME) {
        if (traced) trace_contents(v);
        bool iso = std::strcmp(string_class_of(type), "ISO8601String") == 0;
        toed_ctx_set_result(ctx, coder_call(ctx, iso ? ".encodeISO8601String(" : ".encodeISO8601Time("));
    } else if (kind == GK_OID_ENCODED || kind == GK_RELATIVE_OID_ENCODED) {
        if (traced)
            java_emit_line("BerDebug.traceContents(%s, %s, %s);", v,
                           kind == GK_OID_ENCODED ? "false" : "true", coder());
        toed_ctx_set_result(ctx, coder_call(ctx, ".encodeObjectIdentifier("));
    } else if ((kind == GK_SET || kind == GK_SEQUENCE) && !is_external_type(type)) {
        toed_ber_encode_structure(ctx);
    } else if (kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING) {
        // The contents of the associated SEQUENCE type, the same under BER and DER.
        if (traced) trace_contents(v);
        toed_ctx_set_result(ctx, arena_concat("com.vyr.coders.ber.BerEmbeddedPDV.encode(", coder(), ", ", v, ", ",
                                              sink(), ")", nullptr));
    } else if (structure_kind(kind)) {
        // EXTERNAL: the contents of its X.690 sequence, the same under BER and DER.
        if (traced) trace_contents(v);
        toed_ctx_set_result(ctx, arena_concat("com.vyr.coders.ber.BerExternal.encode(", coder(), ", ", v, ", ",
                                              sink(), ")", nullptr));
    } else if (kind == GK_CHOICE) {
        toed_ber_encode_choice(ctx);
    } else if (list_kind(kind)) {
        toed_ber_encode_list(ctx);
    } else if (kind == GK_OPEN_TYPE || kind == GK_ANY) {
        // ANY and ANY DEFINED BY hold their stored encoding as an open type does.
        toed_ber_encode_open_type(ctx);
    } else if (kind == GK_CONTENTS_WRAPPER) {
        toed_ber_encode_containing(ctx);
    } else if (toed_ber_deferred_kind(kind)) {
        // The stored encoding of the deferred type's value, written as an open type.
        toed_ber_deferred_layout layout = toed_ber_deferred_tags(type);
        const char* call = toed_der_switch ? "com.vyr.coders.der.DerOpenType." : "com.vyr.coders.ber.BerOpenType.";
        if (layout.retag != 0)
            toed_ctx_set_result(ctx, arena_format("%sencodeRetagged(%s, %s, %s, 0x%X)", call, coder(), v, sink(),
                                                  layout.retag));
        else
            toed_ctx_set_result(ctx, arena_format("%sencode(%s, %s, %s)", call, coder(), v, sink()));
    }
    // The other kinds have no BER/DER code of their own: no result is set.
}

// The identifier text of tag entry i in the form.
const char* tag_text(const gen_type* type, uint32_t i, int form) {
    uint16_t tag = type->tags->slots[i];
    if (form == 3)
        return arena_format("%s.useConstructedTag ? 0x%X : 0x%X", coder(), unsigned(tag_octets_value(tag, 1)),
                            unsigned(tag_octets_value(tag, 0)));
    return arena_format("0x%X", unsigned(tag_octets_value(tag, form == 2 ? 0 : 1)));
}

bool has_result_variable(const toed_ctx* ctx) {
    return ctx != nullptr && result_variable(ctx) != nullptr;
}

} // namespace

bool toed_ber_has_named_bits(const gen_type* type) {
    const gen_type* step = type;
    for (int depth = 0; step != nullptr && depth < 64; ++depth) {
        if (kind_has_named_items(step)) return true;
        const gen_type* next = java_reference_target(step);
        if (next == step) break;
        step = next;
    }
    return false;
}

int toed_ber_innermost_form(const gen_type* type) {
    int form = toed_ber_innermost_form_any(type);
    return form == 3 && !flag_on(flag::cer) ? 2 : form;
}

int toed_ber_innermost_form_any(const gen_type* type) {
    if (type == nullptr || type->tags == nullptr) return 2;
    uint32_t n = short_array_count(type->tags);
    int form;
    if (n == 1) {
        form = int(tag_list_form_code(type->tags));
        if (form == 0) form = 2;
    } else {
        // Outer tags are constructed; the innermost one has the form of the built-in type.
        int32_t kind = toed_named_base_type(type)->kind;
        if (structure_kind(kind) || list_kind(kind) || kind == GK_CHOICE || untagged_kind(kind) ||
            is_external_type(type))
            form = 1;
        else if (bit_string_kind(kind) || octet_string_kind(kind) || string1_kind(kind) ||
                 kind == GK_BMP_STRING || kind == GK_UNIVERSAL_STRING || kind == GK_UTC_TIME ||
                 kind == GK_GENERALIZED_TIME || kind == GK_TIME)
            form = 3;
        else
            form = 2;
    }
    return form;
}

bool toed_ber_deferred_kind(int32_t kind) {
    return kind == GK_OPEN_TYPE_DEFER || kind == GK_OPEN_TYPE_OBJHANDLE || kind == GK_OPEN_TYPE_DEFER_FLAGGED;
}

toed_ber_deferred_layout toed_ber_deferred_tags(const gen_type* type) {
    toed_ber_deferred_layout layout;
    uint32_t n = short_array_count(type->tags);
    const gen_type* content = java_deferred_content(type);
    uint32_t own = content != nullptr ? short_array_count(content->tags) : 0;
    // The component's tags end with the deferred type's own ones, the outermost of which an
    // implicit tag replaces: a component with fewer tags than its type is no such component.
    if (own > n) internal_error(CHECK_DEFERRED_TAGS);
    layout.outer = n - own;
    if (own == 0) return layout;
    layout.own_tag = true;
    uint16_t component_tag = type->tags->slots[layout.outer];
    uint16_t stored_tag = content->tags->slots[0];
    layout.stored_tag = unsigned(tag_octets_value(stored_tag, 0));
    if (component_tag != stored_tag) layout.retag = unsigned(tag_octets_value(component_tag, 0));
    layout.stored_form = own == 1 ? toed_ber_innermost_form_any(content) : 1;
    return layout;
}

void toed_ber_encode_tags(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    uint32_t n = type != nullptr ? short_array_count(type->tags) : 0;
    if (n == 0 || ctx->result == nullptr) return;
    int lowest = (ctx->flags & TOED_BER_OUTER_TAG_DONE) != 0 ? 1 : 0;
    int form = toed_ber_innermost_form(type);
    if (toed_ber_deferred_kind(type->kind)) {
        // Only the tags outside the stored encoding; they wrap a whole encoding.
        n = toed_ber_deferred_tags(type).outer;
        form = 1;
        if (n == 0) return;
    }
    int i = int(n) - 1;
    if (i < lowest) return;
    std::string expression = ctx->result;
    bool traced = java_options.debug_level2;
    int step = 0;
    while (i >= lowest) {
        const char* inner = tag_text(type, uint32_t(i), form);
        if (step > 0) expression = java_newline_indent(java_emitter.level + step) + expression;
        if (i - 1 >= lowest) {
            const char* outer = tag_text(type, uint32_t(i - 1), 1);
            if (!traced) {
                expression = std::string(sink()) + ".encodeLengthTag2(" + expression + ", " + inner + ", " +
                             outer + ")";
            } else {
                std::string inner_call = std::string(sink()) + ".encodeLengthTag(BerDebug.traceTagLength(" +
                                         inner + ", 0, " + expression + ", " + coder() + "), " + inner + ")";
                expression = std::string(sink()) + ".encodeLengthTag(BerDebug.traceTagLength(" + outer +
                             ", 0, " + inner_call + ", " + coder() + "), " + outer + ")";
            }
            i -= 2;
        } else {
            if (!traced)
                expression = std::string(sink()) + ".encodeLengthTag(" + expression + ", " + inner + ")";
            else
                expression = std::string(sink()) + ".encodeLengthTag(BerDebug.traceTagLength(" + inner +
                             ", 0, " + expression + ", " + coder() + "), " + inner + ")";
            i -= 1;
        }
        form = 1;
        ++step;
    }
    toed_ctx_set_result(ctx, expression.c_str());
}

const char* toed_builtin_type_name(const gen_type* type) {
    if (type == nullptr) return "";
    int32_t kind = type->kind;
    if (is_external_type(type)) return "EXTERNAL";
    if (kind == GK_INTEGER || kind == GK_INTEGER_UNSIGNED || kind == GK_HUGE_INTEGER) return "INTEGER";
    if (bit_string_kind(kind)) return "BIT STRING";
    if (kind == GK_NULL) return "NULL";
    if (kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED) return "ENUMERATED";
    if (kind == GK_REAL || kind == GK_REAL_MIXED || kind == GK_REAL_DECIMAL) return "REAL";
    if (kind == GK_BOOLEAN) return "BOOLEAN";
    if (kind == GK_ANY || kind == GK_ANY_INLINE || kind == GK_ANY_LINKED || kind == GK_ANY_DLINKED)
        return "ANY";
    if (kind == GK_SET) return "SET";
    if (kind == GK_SEQUENCE) return "SEQUENCE";
    if (kind == GK_CHOICE) return "CHOICE";
    if (kind_in(kind, {GK_SET_OF_ARRAY, GK_SET_OF_LINKED, GK_SET_OF_UNBOUNDED, GK_SET_OF_DLINKED,
                       GK_SET_OF_DLINKED_PLUS, GK_STORED_SET_OF}))
        return "SET OF";
    if (kind_in(kind, {GK_SEQUENCE_OF_ARRAY, GK_SEQUENCE_OF_LINKED, GK_SEQUENCE_OF_UNBOUNDED,
                       GK_SEQUENCE_OF_DLINKED, GK_SEQUENCE_OF_DLINKED_PLUS, GK_STORED_SEQUENCE_OF}))
        return "SEQUENCE OF";
    if (octet_string_kind(kind)) return "OCTET STRING";
    if (kind == GK_OID_ENCODED) return "OBJECT IDENTIFIER";
    if (kind == GK_RELATIVE_OID_ENCODED) return "RELATIVE-OID";
    if (kind == GK_UTC_TIME) return "UTCTime";
    if (kind == GK_GENERALIZED_TIME) return "GeneralizedTime";
    if (kind == GK_OPEN_TYPE || kind == GK_OPEN_TYPE_DEFER || kind == GK_OPEN_TYPE_OBJHANDLE)
        return "TYPE-IDENTIFIER.&Type";
    if (kind == GK_EMBEDDED_PDV) return "EMBEDDED PDV";
    if (kind == GK_CHARACTER_STRING) return "CHARACTER STRING";
    return toed_type_message_name(type);
}

const char* toed_ber_trace_begin_type(const toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    const char* builtin = toed_builtin_type_name(type);
    std::string display = java_type_display_name(type);
    std::string name = display == builtin ? std::string("null") : "\"" + display + "\"";
    return arena_format("BerDebug.traceBeginType(%s, \"%s\", %u, %s, %s);", name.c_str(), builtin,
                        unsigned(short_array_count(type->tags)), untagged_kind(type->kind) ? "true" : "false",
                        coder());
}

void toed_ber_encode_value(toed_ctx* ctx, bool trace) {
    bool traced = trace_on(trace);
    const char* temporary = nullptr;
    if (traced) {
        temporary = java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, nullptr, 0, nullptr);
        java_emit_line("BerDebug.traceEndType(%s);", coder());
    }
    if (toed_calls_own_method(ctx, true))
        toed_ctx_set_result(ctx, arena_concat(ctx->prefix, toed_names.value_encoder, "(", coder(), ", ",
                                              sink(), ")", nullptr));
    else
        encode_inline(ctx, trace);
    // A kind without BER code must not reach here: a component that adds nothing would
    // give a wrong length.
    if (ctx->result == nullptr) internal_error(CHECK_VALUE_ENCODER_RESULT);
    if ((ctx->flags & TOED_BER_TAGS) != 0) {
        ctx->flags &= ~TOED_BER_TAGS;
        toed_ber_encode_tags(ctx);
    }
    if (traced && temporary != nullptr && ctx->result != nullptr &&
        std::strcmp(temporary, ctx->result) != 0) {
        java_emit_line("%s = %s;", temporary, ctx->result);
        toed_ctx_set_result(ctx, temporary);
    }
    if ((ctx->flags & TOED_BER_ADDED) == 0 && has_result_variable(ctx->parent) && ctx->result != nullptr) {
        ctx->flags |= TOED_BER_ADDED;
        int32_t parent_kind = ctx->parent->type != nullptr ? ctx->parent->type->kind : -1;
        bool assign =
            parent_kind == GK_CHOICE || parent_kind == GK_CONTENTS_WRAPPER || parent_kind == GK_OPEN_TYPE;
        java_emit_line(assign ? "%s = %s;" : "%s += %s;", result_variable(ctx->parent), ctx->result);
    }
    if (traced) java_emit_line("%s", toed_ber_trace_begin_type(ctx));
}

bool toed_ber_utf8_class(const gen_type* type) {
    const char* cls = string_class_of(type);
    return std::strcmp(cls, "UTF8String") == 0 || std::strcmp(cls, "UTF8String16") == 0 ||
           std::strcmp(cls, "UTF8String32") == 0 || std::strcmp(cls, "ObjectIdentifierIri") == 0 ||
           std::strcmp(cls, "RelativeObjectIdentifierIri") == 0;
}

bool toed_ber_may_split(const toed_ctx* ctx, const java_block* block) {
    return java_options.method_size_limit > 0 && toed_ber_weights.split_permission > 0 && ctx->depth == 0 &&
           (ctx->flags & TOED_BER_INLINE) != 0 && block != nullptr && block == java_outermost_block();
}

int64_t toed_ber_member_weight(const gen_type* type) {
    int64_t unit = toed_ber_line_weight();
    int64_t weight = unit * toed_counted_estimate(type);
    return weight >= java_options.method_size_limit / toed_ber_weights.divisor ? unit : weight;
}

bool toed_ber_split_due(int64_t weight) {
    return int64_t(toed_split_lines()) + weight >= java_options.method_size_limit;
}

namespace {

const char* coder_class() {
    return toed_der_switch ? "DerCoder" : "BerCoder";
}

void check_names(int32_t check) {
    if (std::strcmp(coder(), "coder") != 0 || std::strcmp(sink(), "sink") != 0) internal_error(check);
}

// The Javadoc block ends on a begun line; the emission layer writes whole lines.
void end_javadoc(FILE* file) {
    if (file != nullptr) std::fputc('\n', file);
}

void start_method_text() {
    if (java_options.method_size_limit > 0) {
        toed_split_reset_number();
        toed_split_reset_lines();
    }
}

void write_value_encoder(const gen_type* type, const toed_index_entry* entry) {
    const char* mark = compiler_string_arena.next;
    const gen_type* base = toed_named_base_type(type);
    int32_t estimate = toed_counted_estimate(base);
    int32_t limit = java_options.method_size_limit;
    if (limit > 0 && int64_t(toed_ber_line_weight()) * estimate < limit)
        toed_ber_weights.split_permission = 0;
    (void)entry;
    FILE* file = java_emitter.file;
    javadoc_internal_use(file, " * Implements BER value encoder for the type", 1, false);
    end_javadoc(file);
    check_names(CHECK_VALUE_ENCODER_NAMES);
    java_emit_line("public int %s(%s %s, %s %s)", toed_names.value_encoder, coder_class(), coder(),
                   toed_names.ber_output, sink());
    java_emit_line_at(java_emitter.level + 2, "throws EncoderException");
    java_open_block("");
    toed_ctx ctx;
    toed_ctx_init(&ctx, type, 0);
    ctx.flags |= TOED_BER_INLINE;
    ctx.value = "this";
    ctx.prefix = "this.";
    start_method_text();
    toed_ber_encode_value(&ctx, false);
    if (java_block_used(1) != 0) java_emit_ln("%s", "");
    if (ctx.result == nullptr) internal_error(CHECK_VALUE_ENCODER_RESULT);
    java_emit_line("return %s;", ctx.result);
    java_close_block("");
    toed_ctx_release(&ctx);
    toed_ber_weights.split_permission = 1;
    arena_release_to(&compiler_string_arena, mark);
}

void write_pdu_encoder(const gen_type* type) {
    const char* mark = compiler_string_arena.next;
    FILE* file = java_emitter.file;
    javadoc_internal_use(
        file, toed_der_switch ? " * Encode the PDU using DER" : " * Encode the PDU using BER", 1, false);
    end_javadoc(file);
    check_names(CHECK_PDU_ENCODER_NAMES);
    java_emit_line("public int %s(%s %s, %s %s)", toed_names.pdu_encoder, coder_class(), coder(),
                   toed_names.ber_output, sink());
    java_emit_line_at(java_emitter.level + 2, "throws EncoderException");
    java_open_block("");
    toed_ctx ctx;
    toed_ctx_init(&ctx, type, 1);
    ctx.flags |= TOED_BER_TAGS;
    ctx.value = "this";
    ctx.prefix = "this.";
    java_open_block("try ");
    if (java_options.debug_level2) java_emit_line("%s.openTracer();", coder());
    start_method_text();
    toed_ber_encode_value(&ctx, true);
    toed_ber_pdu_method_end(&ctx, type, "0", "EncoderException", coder());
    toed_ctx_release(&ctx);
    arena_release_to(&compiler_string_arena, mark);
}

} // namespace

void toed_ber_containing_encoder_method(const gen_type* type, const char* class_name, bool der) {
    if (type == nullptr || class_name == nullptr) return;
    const char* mark = compiler_string_arena.next;
    bool saved_switch = toed_der_switch;
    toed_der_switch = der;
    FILE* file = java_emitter.file;
    javadoc_internal_use(file, " * Encode the CONTAINING using BER/DER", 1, false);
    end_javadoc(file);
    check_names(CHECK_PDU_ENCODER_NAMES);
    java_emit_line("public static int %s_containing_%s(%s %s, %s %s, %s content)", toed_names.pdu_encoder,
                   der ? "der" : "ber", coder_class(), coder(), toed_names.ber_output, sink(), class_name);
    java_emit_line_at(java_emitter.level + 2, "throws EncoderException");
    java_open_block("");
    // The value is a parameter: reached through its accessors, and the class is not its own
    // (CHOICE constants are named with their class).
    toed_ctx ctx;
    toed_ctx_init(&ctx, type, 1);
    ctx.depth = 1;
    ctx.flags |= TOED_BER_TAGS | TOED_BER_FOREIGN_CLASS;
    ctx.value = "content";
    ctx.prefix = "content.";
    java_open_block("try ");
    if (java_options.debug_level2) java_emit_line("%s.openTracer();", coder());
    start_method_text();
    toed_ber_encode_value(&ctx, true);
    toed_ber_pdu_method_end(&ctx, type, "0", "EncoderException", coder());
    toed_ctx_release(&ctx);
    toed_der_switch = saved_switch;
    arena_release_to(&compiler_string_arena, mark);
}

namespace {

bool wants_value_encoder(const gen_type* type, const toed_index_entry* entry) {
    if ((entry->flags & TOED_ENTRY_OWN_ENCODER) != 0) return true;
    int32_t limit = java_options.method_size_limit;
    if (limit <= 0 || type == nullptr) return false;
    const gen_type* base = toed_named_base_type(type);
    if (base->kind == GK_CONTENTS_WRAPPER) return false;
    int64_t weight = int64_t(toed_ber_line_weight()) * toed_counted_estimate(type);
    return weight >= limit / toed_ber_weights.divisor;
}

void write_encoders(const gen_type* type, const toed_index_entry* entry) {
    if (type == nullptr || entry == nullptr) return;
    if (entry != &toed_default_entry && wants_value_encoder(type, entry)) write_value_encoder(type, entry);
    if ((entry->flags & TOED_ENTRY_PDU) != 0 && toed_encoder_uses(entry) != 0) write_pdu_encoder(type);
}

} // namespace

void toed_ber_encoders(const gen_type* type, const toed_index_entry* entry) {
    toed_der_switch = false;
    write_encoders(type, entry);
}

void toed_der_encoders(const gen_type* type, const toed_index_entry* entry) {
    toed_der_switch = true;
    write_encoders(type, entry);
    toed_der_switch = false;
}

void toed_ber_open_catch(const char* exception) {
    java_close_block("\b");
    java_open_block("} catch (Exception e) ");
    java_emit_line("%s ee = %s.wrapException(e);", exception, exception);
}

void toed_ber_pdu_method_end(const toed_ctx* ctx, const gen_type* type, const char* fallback,
                             const char* exception, const char* coder) {
    if (java_block_used(1) != 0) java_emit_ln("%s", "");
    java_emit_line("return %s;", ctx->result != nullptr ? ctx->result : fallback);
    toed_ber_open_catch(exception);
    if (java_options.debug_level2) java_emit_line("BerDebug.traceException(ee, %s);", coder);
    java_emit_line("ee.appendFieldContext(null, \"%s\");", java_type_display_name(type).c_str());
    java_emit_line("throw ee;");
    if (java_options.debug_level2) {
        java_close_block("\b");
        java_open_block("} finally ");
        java_emit_line("%s.closeTracer();", coder);
    }
    java_close_block("");
    java_close_block("");
}
