// The BER decoder methods, the value decoder with its tag checks and the inline contents
// decoders of the simple kinds.
#include "javagen/coders/ber/ber_decoders.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/ber/ber_choice_decoders.h"
#include "javagen/coders/ber/ber_containing.h"
#include "javagen/coders/ber/ber_encoders.h"
#include "javagen/coders/ber/ber_structure_decoders.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/coders/toed_relations.h"
#include "javagen/coders/toed_rules.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"
#include "javagen/metadata/java_value_writers.h"

namespace {

enum : int32_t {
    CHECK_TAG_WITHOUT_FORM = 258,
    CHECK_NEW_OBJECT_WITHOUT_PARENT = 4290,
    CHECK_ENUMERATED_NOT_NEW = 4393,
    CHECK_ENUMERATED_WITHOUT_PARENT = 4440,
    CHECK_ENUMERATED_WITHOUT_BLOCK = 4450,
    CHECK_PDU_DECODER_NAMES = 4778,
    CHECK_CONTAINING_DECODER_NAMES = 4850,
    CHECK_VALUE_DECODER_NAMES = 4931,
};

[[noreturn]] void internal_error(int32_t check) {
    exer_internal_error(TOED_BER_FILE_CODE, check);
}

bool kind_in(int32_t kind, std::initializer_list<int32_t> kinds) {
    for (int32_t k : kinds)
        if (k == kind) return true;
    return false;
}

const char* coder() {
    return toed_names.coder;
}
const char* source() {
    return toed_names.input;
}
const char* tag_name() {
    return toed_names.tag;
}
const char* input_length() {
    return arena_concat(source(), toed_names.length_member, nullptr);
}

bool traced(bool trace) {
    return trace && java_options.debug_level2;
}

// The end-of-contents counter of a context, kept in its second rule word.
const char* eoc_counter(const toed_ctx* ctx) {
    return reinterpret_cast<const char*>(ctx->reserved8);
}

const char* string_class_of(const gen_type* type) {
    const char* name = java_string_class(java_string_class_index(type));
    return name != nullptr ? name : "";
}

// Whether an INTEGER or ENUMERATED value needs a Java long.
bool wide_value(const gen_type* type) {
    return type->int_size > 4;
}

// Whether an ENUMERATED value needs a Java long: the class holds every enumerator as a
// long, and one outside the int range would be cut (or refused) by an int read, whatever
// size the type's model gives it.
bool wide_enumeration(const gen_type* type) {
    if (wide_value(type)) return true;
    for (const named_item* item : java_enumerators(type).items) {
        if (num_compare(&item->value, num_from_int64_tmp(INT32_MAX)) > 0) return true;
        if (num_compare(&item->value, num_from_int64_tmp(INT32_MIN)) < 0) return true;
    }
    return false;
}

const toed_ctx* root_of(const toed_ctx* ctx) {
    while (ctx->parent != nullptr)
        ctx = ctx->parent;
    return ctx;
}

void trace_tag_length() {
    java_emit_line("BerDebug.traceTagLength(%s, %s.mTagFirstOctet, %s, %s);", tag_name(), source(),
                   input_length(), coder());
}

// Checks one tag of the context's type: entry i, read here unless `passed`.
// `captured_form`, when not 0, is the form of the tag that begins a deferred component's
// stored encoding (the form of the deferred type's own tag).
void check_tag(toed_ctx* ctx, uint32_t i, bool innermost, bool passed, int captured_form) {
    const gen_type* type = ctx->type;
    // Input may hold either form of a string type whatever rule wrote it.
    int form = innermost ? toed_ber_innermost_form_any(type) : 1;
    if (captured_form != 0) {
        form = captured_form;
        innermost = true;
    }
    if (innermost && form != 1 && form != 2 && form != 3) internal_error(CHECK_TAG_WITHOUT_FORM);
    if (!passed) {
        toed_ber_declare_tag(ctx);
        java_emit_line("%s = %s.decodeTagLength();", tag_name(), source());
        if (java_options.debug_level2) trace_tag_length();
    }
    uint16_t tag = type->tags->slots[i];
    unsigned constructed = unsigned(tag_octets_value(tag, 1));
    unsigned primitive = unsigned(tag_octets_value(tag, 0));
    if (innermost && form == 3)
        java_emit_line("if (%s != 0x%X && %s != 0x%X)", tag_name(), primitive, tag_name(), constructed);
    else
        java_emit_line("if (%s != 0x%X)", tag_name(), innermost && form == 2 ? primitive : constructed);
    if (passed && (ctx->flags & TOED_CTX_PDU) != 0) {
        java_open_block("");
        if (innermost && form == 2) {
            // The constructed form of the expected primitive tag: the tag is right, its form is not.
            java_emit_line("if (%s == 0x%X)", tag_name(), constructed);
            java_emit_line_at(java_emitter.level + 1,
                              "throw new DecoderException(ExceptionDescriptor._expec_prim_fnd_constr, null, "
                              "%s.formatTag(%s));",
                              coder(), tag_name());
        }
        java_emit_line(
            "throw new DecoderException(ExceptionDescriptor._pdu_mismatch, null, %s.formatTag(%s));", coder(),
            tag_name());
        java_close_block("");
    } else {
        java_emit_line_at(java_emitter.level + 1, "%s.raiseTagMismatchException(%s);", source(), tag_name());
    }
}

// The tag checks of a context; returns the number of scopes opened.
int check_tags(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    uint32_t n = short_array_count(type->tags);
    int scopes = 0;
    int32_t kind = type->kind;
    bool untagged_kind = kind == GK_CHOICE || kind == GK_OPEN_TYPE || kind == GK_ANY;
    // A deferred component: the tags outside its stored encoding are read as tags; the
    // identifier of the stored encoding, when the deferred type has a tag, is read and
    // checked last, with the form of the deferred type's own tag. Without one the stored
    // encoding is the whole value inside the tags.
    uint32_t last = n - 1;
    int captured_form = 0;
    if (toed_ber_deferred_kind(kind)) {
        toed_ber_deferred_layout layout = toed_ber_deferred_tags(type);
        untagged_kind = !layout.own_tag;
        if (layout.own_tag) {
            last = layout.outer;
            captured_form = layout.stored_form;
        }
    }
    if (n == 0) return 0;
    if (last > 0 || untagged_kind) {
        scopes = java_open_scope_if_used();
        const char* counter = java_declare_temp(uint32_t(ctx->depth), nullptr, 3, "0");
        ctx->reserved8 = reinterpret_cast<uintptr_t>(arena_dup(counter));
    }
    if ((ctx->flags & TOED_BER_OUTER_TAG_DONE) == 0)
        check_tag(ctx, 0, n == 1 && !untagged_kind, true, last == 0 ? captured_form : 0);
    for (uint32_t i = 1; i <= last; ++i) {
        java_emit_line("if (%s < 0)", input_length());
        java_emit_line_at(java_emitter.level + 1, "++%s;", eoc_counter(ctx));
        check_tag(ctx, i, i == n - 1 && !untagged_kind, false, i == last ? captured_form : 0);
    }
    if (untagged_kind) {
        java_emit_line("if (%s < 0)", input_length());
        java_emit_line_at(java_emitter.level + 1, "++%s;", eoc_counter(ctx));
    }
    ctx->flags &= ~TOED_BER_TAGS;
    return scopes;
}

void trace_contents(const char* value) {
    java_emit_line("BerDebug.traceContents(%s, %s);", value, coder());
}

void decode_enumerated(toed_ctx* ctx, bool trace) {
    if ((ctx->flags & TOED_CTX_NEW_OBJECT) == 0) internal_error(CHECK_ENUMERATED_NOT_NEW);
    const gen_type* base = toed_named_base_type(ctx->type);
    bool extensible =
        (base->flags & GEN_TYPE_EXTENSIBLE) != 0 || (ctx->type->flags & GEN_TYPE_EXTENSIBLE) != 0;
    bool relay = flag_on(flag::relaySafe) && extensible;
    bool wide = wide_enumeration(ctx->type);
    const char* java_type = wide ? "long" : "int";
    java_block* own_block = java_emitter.block;
    int scope = java_open_scope_if_used();
    const char* read = arena_concat(source(), wide ? ".decodeLong()" : ".decodeInt()", nullptr);
    if (relay) read = arena_dup(java_declare_temp(uint32_t(ctx->depth), java_type, 30, read));
    const char* idx =
        arena_dup(java_declare_temp(uint32_t(ctx->depth), "int", 1,
                                    arena_concat(ctx->class_name, ".indexOfValue(", read, ")", nullptr)));
    const char* enumerator = arena_concat(ctx->class_name, ".cNamedNumbers[", idx, "]", nullptr);
    if (extensible) {
        const char* unknown = relay ? arena_concat(ctx->class_name, ".unknownEnumerator(", read, ", ",
                                                   coder(), ".BER_CODER)", nullptr)
                                    : arena_concat(ctx->class_name, ".unknownEnumerator()", nullptr);
        enumerator = arena_concat("(", idx, " < 0) ? ", unknown, " : ", enumerator, nullptr);
    } else {
        java_emit_line("if (%s < 0)", idx);
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(ExceptionDescriptor._not_enumerated, null);");
    }
    const char* holder;
    if (ctx->depth > 0) {
        if ((ctx->flags & TOED_BER_PARENT_SETTER) != 0) {
            if (ctx->parent == nullptr) internal_error(CHECK_ENUMERATED_WITHOUT_PARENT);
            java_emit_line("%s;", toed_value_set(ctx->parent, 1, enumerator));
            holder = toed_value_access(ctx->parent, 1);
        } else {
            holder = toed_strip_cast(ctx->value);
            java_emit_line("%s = %s;", holder, enumerator);
        }
    } else {
        if (own_block == nullptr) internal_error(CHECK_ENUMERATED_WITHOUT_BLOCK);
        const char* temp = java_declare_temp_in(uint32_t(ctx->depth), own_block, ctx->class_name, 2, nullptr);
        toed_ctx_set_result(ctx, temp);
        java_emit_line("%s = %s;", ctx->result, enumerator);
        holder = ctx->result;
    }
    if (scope != 0) java_close_block("");
    if (traced(trace)) {
        java_emit_line("if (%s.isUnknownEnumerator())", holder);
        java_emit_line_at(java_emitter.level + 1, "BerDebug.traceContents(\"<unknown>\", %s);", coder());
        java_emit_line("else");
        java_emit_line_at(java_emitter.level + 1, "BerDebug.traceContents(%s.longValue(), %s);", holder,
                          coder());
    }
}

void decode_inline(toed_ctx* ctx, bool trace) {
    const gen_type* type = ctx->type;
    int32_t kind = type->kind;
    bool t = traced(trace);
    const char* v = ctx->value;
    const char* p = ctx->prefix;
    auto coder_read = [](const char* method) {
        return arena_concat(coder(), method, source(), ")", nullptr);
    };
    if (kind == GK_INTEGER) {
        toed_ber_store_value(
            ctx, arena_concat(source(), wide_value(type) ? ".decodeLong()" : ".decodeInt()", nullptr), 5);
        if (t) java_emit_line("BerDebug.traceContents(%slongValue(), %s);", p, coder());
    } else if (kind == GK_INTEGER_UNSIGNED) {
        toed_ber_store_value(ctx, arena_concat(source(), ".decodeUnsignedLong()", nullptr), 5);
        if (t) {
            java_emit_line("if (%slongValue() >= 0)", p);
            java_emit_line_at(java_emitter.level + 1, "BerDebug.traceContents(%slongValue(), %s);", p,
                              coder());
            java_emit_line("else");
            java_emit_line_at(java_emitter.level + 1,
                              "BerDebug.traceContents(java.lang.Long.toUnsignedString(%slongValue()), %s);",
                              p, coder());
        }
    } else if (kind == GK_HUGE_INTEGER) {
        toed_ber_store_value(ctx, arena_concat(source(), ".decodeHugeInteger()", nullptr), 9);
        if (t) trace_contents(v);
    } else if (kind_in(kind,
                       {GK_BIT_STRING_PADDED_INT, GK_BIT_STRING_PADDED, GK_BIT_STRING_UNBOUNDED,
                        GK_BIT_STRING_VARYING, GK_BIT_STRING_UNBOUNDED_LINKED, GK_BIT_STRING_VARYING_LINKED,
                        GK_BIT_STRING_UNBOUNDED_DLINKED, GK_BIT_STRING_VARYING_DLINKED})) {
        // The octets after the initial octet; the significant bits are those less the
        // unused ones, or the lower bound of the size constraint when that is longer
        // (trailing zero bits that DER left out of a value with named bits).
        java_emit_line("byte[] b = %s.decodeBitString(%s);", coder(), source());
        if (toed_ber_has_named_bits(type) && type->info != nullptr && type->info->root_sizes != nullptr &&
            flag_on(flag::constraints)) {
            // The minimal length is that of the decoded bits, not of what the value
            // held before.
            java_emit_line("int usedBits = b.length * 8 - %s.getUnused();", coder());
            java_emit_line("int bitsToTransfer = com.vyr.util.BitTool.computeMinimalLength(b, usedBits, %s_cBounds_);",
                           p);
            java_emit_line("%ssetValue(b, bitsToTransfer > usedBits ? bitsToTransfer : usedBits);", p);
        } else {
            java_emit_line("%ssetValue(b, b.length * 8 - %s.getUnused());", p, coder());
        }
        if (t) trace_contents(v);
    } else if (kind == GK_NULL) {
        java_emit_line("%s.checkNull();", source());
        if (t) java_emit_line("BerDebug.traceContents(\"NULL\", %s);", coder());
    } else if (kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED) {
        decode_enumerated(ctx, trace);
    } else if (kind == GK_REAL || kind == GK_REAL_DECIMAL || kind == GK_REAL_MIXED) {
        java_emit_line("com.vyr.coders.ber.BerReal.decode(%s, %s, %s);", coder(), v, source());
        if (t) trace_contents(v);
    } else if (kind == GK_BOOLEAN) {
        toed_ber_store_value(ctx, arena_concat(source(), ".decodeBoolean()", nullptr), 8);
        if (t) trace_contents(v);
    } else if (kind_in(kind,
                       {GK_OCTET_STRING_UNBOUNDED, GK_OCTET_STRING_VARYING, GK_OCTET_STRING_UNBOUNDED_LINKED,
                        GK_OCTET_STRING_VARYING_LINKED, GK_OCTET_STRING_UNBOUNDED_DLINKED,
                        GK_OCTET_STRING_VARYING_DLINKED, GK_OCTET_STRING_PADDED})) {
        toed_ber_store_value(ctx, coder_read(".decodeOctetString("), 4);
        if (t) trace_contents(v);
    } else if (kind_in(kind, {GK_CHAR_STRING_PADDED, GK_CHAR_STRING_VARYING, GK_CHAR_STRING_NULLTERM,
                              GK_CHAR_STRING_UNBOUNDED, GK_CHAR_STRING_VARYING_LINKED,
                              GK_CHAR_STRING_NULLTERM_LINKED, GK_CHAR_STRING_UNBOUNDED_LINKED,
                              GK_CHAR_STRING_VARYING_DLINKED, GK_CHAR_STRING_NULLTERM_DLINKED,
                              GK_CHAR_STRING_UNBOUNDED_DLINKED, GK_CHAR_STRING_ONECHAR})) {
        // A UTF8String or OID-IRI of a one-octet kind is read as UTF-8 (see the encoder).
        const char* read = ".decodeChars(";
        if (toed_ber_utf8_class(type))
            read = std::strcmp(string_class_of(type), "UTF8String") == 0 ? ".decodeUTF8Text(" : ".decodeUTF8String16(";
        toed_ber_store_value(ctx, coder_read(read), 6);
        if (t) trace_contents(v);
    } else if (kind == GK_BMP_STRING) {
        const char* cls = string_class_of(type);
        bool utf8 = std::strcmp(cls, "UTF8String16") == 0 || std::strcmp(cls, "ObjectIdentifierIri") == 0 ||
                    std::strcmp(cls, "RelativeObjectIdentifierIri") == 0;
        toed_ber_store_value(ctx, coder_read(utf8 ? ".decodeUTF8String16(" : ".decode2ByteChars("), 6);
        if (t) trace_contents(v);
    } else if (kind == GK_UNIVERSAL_STRING) {
        // The string classes keep a Java string, not code points: the coder's text form.
        bool utf8 = std::strcmp(string_class_of(type), "UTF8String32") == 0;
        toed_ber_store_value(ctx, coder_read(utf8 ? ".decodeUTF8Text(" : ".decode4ByteCharsText("), 6);
        if (t) trace_contents(v);
    } else if (kind == GK_UTC_TIME || kind == GK_GENERALIZED_TIME) {
        java_emit_line("%s.decodeTime(%s, %s);", coder(), v, source());
        if (t) trace_contents(v);
    } else if (kind == GK_TIME) {
        if (std::strcmp(string_class_of(type), "ISO8601String") == 0)
            toed_ber_store_value(ctx, coder_read(".decodeISO8601String("), 6);
        else
            java_emit_line("%s.decodeISO8601Time(%s, %s);", coder(), v, source());
        if (t) trace_contents(v);
    } else if (kind == GK_OID_ENCODED || kind == GK_RELATIVE_OID_ENCODED) {
        // The value classes keep arcs: the checked contents octets go through their
        // setter (or their constructor for a new object), never into a field.
        const char* read = coder_read(".decodeObjectIdentifier(");
        if ((ctx->flags & TOED_CTX_NEW_OBJECT) != 0)
            toed_ber_store_value(ctx, read, 4);
        else
            java_emit_line("%ssetValue(%s);", p, read);
        if (t)
            java_emit_line("BerDebug.traceContents(%s, %s, %s);", v,
                           kind == GK_OID_ENCODED ? "false" : "true", coder());
    } else if ((kind == GK_SET || kind == GK_SEQUENCE) && !is_external_type(type)) {
        // The value is the coder's scope while the component relations below it are decoded.
        bool scope = (ctx->flags & (TOED_CTX_BUILD_NEW | TOED_CTX_NEW_OBJECT)) == 0 && toed_needs_scope(type);
        if (scope) toed_write_scope_save(ctx);
        toed_ber_decode_structure(ctx);
        if (scope) toed_write_scope_restore(ctx);
    } else if (kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING) {
        // The contents of the associated SEQUENCE type, definite or indefinite.
        java_emit_line("com.vyr.coders.ber.BerEmbeddedPDV.decode(%s, %s, %s);", coder(), v, source());
        if (t) trace_contents(v);
    } else if (kind == GK_SET || kind == GK_SEQUENCE) {
        // EXTERNAL: the contents of its X.690 sequence, definite or indefinite.
        java_emit_line("com.vyr.coders.ber.BerExternal.decode(%s, %s, %s);", coder(), v, source());
        if (t) trace_contents(v);
    } else if (kind == GK_CHOICE) {
        toed_ber_decode_choice(ctx);
    } else if (kind_in(kind, {GK_SET_OF_ARRAY, GK_SET_OF_LINKED, GK_SET_OF_UNBOUNDED, GK_SEQUENCE_OF_ARRAY,
                              GK_SEQUENCE_OF_LINKED, GK_SEQUENCE_OF_UNBOUNDED, GK_SET_OF_DLINKED,
                              GK_SEQUENCE_OF_DLINKED, GK_SET_OF_DLINKED_PLUS, GK_SEQUENCE_OF_DLINKED_PLUS,
                              GK_STORED_SET_OF, GK_STORED_SEQUENCE_OF})) {
        bool scope = (ctx->flags & (TOED_CTX_BUILD_NEW | TOED_CTX_NEW_OBJECT)) == 0 && toed_needs_scope(type);
        if (scope) toed_write_scope_save(ctx);
        toed_ber_decode_list(ctx);
        if (scope) toed_write_scope_restore(ctx);
    } else if (kind == GK_ANY || kind == GK_OPEN_TYPE) {
        // An open type (and ANY) keeps the whole encoding of its value: the value whose
        // identifier the caller has read when the open type has no tag of its own (its tag
        // checks left the tags flag set), else the value inside its own tags.
        if ((ctx->flags & TOED_BER_TAGS) != 0)
            java_emit_line("%ssetEncodedValue(%s.decodeUnknownExtension(%s));", p, source(), tag_name());
        else
            java_emit_line("%ssetEncodedValue(%s.decodeAnyOpenType());", p, source());
        if (t) java_emit_line("BerDebug.traceContents(%sgetEncodedValue(), %s);", p, coder());
        java_emit_line("%ssetDecodedValue(null);", p);
        // Governed by a component relation: the stored encoding decoded as the type of the
        // object that the keys select.
        const constraint_node* relation = flag_on(flag::autoencdec) ? toed_open_type_constraint(type) : nullptr;
        if (kind == GK_OPEN_TYPE && relation != nullptr && relation->kind == CONSTRAINT_COMPONENT_RELATION) {
            toed_auto_open_type form;
            form.decodable = "BERDecodable";
            std::string stored = std::string(p) + "getEncodedValue()";
            std::string coder_name = coder();
            form.call = [stored, coder_name](const char* object) {
                return "com.vyr.coders.ber.BerOpenType.decode(" + coder_name + ", " + stored + ", " + object + ")";
            };
            form.prefix = p;
            form.build_new = false;
            form.detailed = true;
            toed_write_auto_open_type_stored(ctx, relation, form);
        }
    } else if (toed_ber_deferred_kind(kind)) {
        // A deferred component keeps the encoding of its type's value undecoded: the value
        // whose identifier its tag checks read last, with the deferred type's own identifier
        // in place of an implicit tag, or, for a deferred type without a tag of its own, the
        // whole value inside the component's tags.
        toed_ber_deferred_layout layout = toed_ber_deferred_tags(type);
        if (!layout.own_tag && (ctx->flags & TOED_BER_TAGS) == 0)
            java_emit_line("%ssetEncodedValue(%s.decodeAnyOpenType());", p, source());
        else if (layout.retag != 0)
            java_emit_line("%ssetEncodedValue(%s.decodeRetagged(0x%X));", p, source(), layout.stored_tag);
        else
            java_emit_line("%ssetEncodedValue(%s.decodeUnknownExtension(%s));", p, source(), tag_name());
        if (t) java_emit_line("BerDebug.traceContents(%sgetEncodedValue(), %s);", p, coder());
        java_emit_line("%ssetDecodedValue(null);", p);
    } else if (kind == GK_CONTENTS_WRAPPER) {
        toed_ber_decode_containing(ctx);
    }
}

void check_names(int32_t check) {
    if (std::strcmp(coder(), "coder") != 0 || std::strcmp(source(), "source") != 0) internal_error(check);
}

void end_javadoc(FILE* file) {
    if (file != nullptr) std::fputc('\n', file);
}

void start_method_text() {
    if (java_options.method_size_limit > 0) {
        toed_split_reset_number();
        toed_split_reset_lines();
    }
}

void write_value_decoder(const gen_type* type) {
    const char* mark = compiler_string_arena.next;
    int32_t limit = java_options.method_size_limit;
    if (limit > 0 && int64_t(toed_ber_line_weight()) * toed_counted_estimate(type) < limit)
        toed_ber_weights.split_permission = 0;
    toed_ctx ctx;
    const char* class_name = toed_ctx_init(&ctx, type, 0);
    toed_mark_new_object(&ctx);
    FILE* file = java_emitter.file;
    javadoc_internal_use(file, " * Implements BER value decoder for the type", 1, false);
    end_javadoc(file);
    check_names(CHECK_VALUE_DECODER_NAMES);
    bool choice = toed_named_base_type(type)->kind == GK_CHOICE;
    if (choice) {
        java_emit_line("public %s %s(BerCoder %s, %s %s, int %s)", class_name, toed_names.value_decoder,
                       coder(), toed_names.ber_input, source(), tag_name());
        ctx.flags |= TOED_BER_TAG_HELD;
    } else {
        java_emit_line("public %s %s(BerCoder %s, %s %s)", class_name, toed_names.value_decoder, coder(),
                       toed_names.ber_input, source());
    }
    java_emit_line_at(java_emitter.level + 2, "throws DecoderException");
    java_open_block("");
    ctx.flags |= TOED_BER_INLINE;
    ctx.value = "this";
    ctx.prefix = "this.";
    start_method_text();
    toed_ber_decode_value(&ctx, false);
    if (java_block_used(1) != 0) java_emit_ln("%s", "");
    java_emit_line("return %s;", ctx.result != nullptr ? ctx.result : "this");
    java_close_block("");
    toed_ctx_release(&ctx);
    toed_ber_weights.split_permission = 1;
    arena_release_to(&compiler_string_arena, mark);
}

void write_pdu_decoder(const gen_type* type) {
    const char* mark = compiler_string_arena.next;
    FILE* file = java_emitter.file;
    javadoc_internal_use(file, " * Decode the PDU using BER", 1, false);
    end_javadoc(file);
    check_names(CHECK_PDU_DECODER_NAMES);
    java_emit_line("public AbstractData %s(BerCoder %s, %s %s, int %s)", toed_names.pdu_decoder, coder(),
                   toed_names.ber_input, source(), tag_name());
    java_emit_line_at(java_emitter.level + 2, "throws DecoderException");
    java_open_block("");
    toed_ctx ctx;
    toed_ctx_init(&ctx, type, 1);
    toed_mark_new_object(&ctx);
    ctx.flags |= TOED_BER_TAGS | TOED_BER_TAG_HELD;
    if (toed_named_base_type(type)->kind == GK_CHOICE && short_array_count(type->tags) > 0)
        ctx.flags |= TOED_BER_CHOICE_TAG;
    ctx.value = "this";
    ctx.prefix = "this.";
    toed_write_value_reset(&ctx);
    java_open_block("try ");
    if (java_options.debug_level2) java_emit_line("%s.openTracer();", coder());
    start_method_text();
    toed_ber_decode_value(&ctx, true);
    toed_ber_pdu_method_end(&ctx, type, "this", "DecoderException", coder());
    toed_ctx_release(&ctx);
    arena_release_to(&compiler_string_arena, mark);
}

} // namespace

void toed_ber_containing_decoder_method(const gen_type* type, const char* class_name) {
    if (type == nullptr || class_name == nullptr) return;
    const char* mark = compiler_string_arena.next;
    // The value is a parameter, reached through its accessors for the whole body.
    bool saved_mode = toed_state.accessor_mode;
    toed_state.accessor_mode = true;
    FILE* file = java_emitter.file;
    javadoc_internal_use(file, " * Decode the CONTAINING of given type using BER", 1, false);
    end_javadoc(file);
    check_names(CHECK_CONTAINING_DECODER_NAMES);
    java_emit_line("public static AbstractData %s_containing_ber(BerCoder %s, %s %s, %s content, int %s)",
                   toed_names.pdu_decoder, coder(), toed_names.ber_input, source(), class_name, tag_name());
    java_emit_line_at(java_emitter.level + 2, "throws DecoderException");
    java_open_block("");
    toed_ctx ctx;
    toed_ctx_init(&ctx, type, 1);
    toed_mark_new_object(&ctx);
    ctx.flags |= TOED_BER_TAGS | TOED_BER_TAG_HELD | TOED_BER_FOREIGN_CLASS;
    if (toed_named_base_type(type)->kind == GK_CHOICE && short_array_count(type->tags) > 0)
        ctx.flags |= TOED_BER_CHOICE_TAG;
    ctx.value = "content";
    ctx.prefix = "content.";
    if ((ctx.flags & TOED_CTX_NEW_OBJECT) == 0) {
        // A value filled in place needs an object: a caller may pass none.
        bool holder = toed_named_base_type(type)->kind == GK_CONTENTS_WRAPPER;
        java_emit_line("if (content == null)");
        java_emit_line_at(java_emitter.level + 1, "content = new %s(%s);", class_name, holder ? "(byte[])null" : "");
    }
    toed_write_value_reset(&ctx);
    java_open_block("try ");
    if (java_options.debug_level2) java_emit_line("%s.openTracer();", coder());
    start_method_text();
    toed_ber_decode_value(&ctx, true);
    toed_ber_pdu_method_end(&ctx, type, "content", "DecoderException", coder());
    toed_ctx_release(&ctx);
    toed_state.accessor_mode = saved_mode;
    arena_release_to(&compiler_string_arena, mark);
}

namespace {

bool wants_value_decoder(const gen_type* type, const toed_index_entry* entry) {
    if ((entry->flags & TOED_ENTRY_OWN_DECODER) != 0) return true;
    int32_t limit = java_options.method_size_limit;
    if (limit <= 0 || type == nullptr) return false;
    if (toed_named_base_type(type)->kind == GK_CONTENTS_WRAPPER) return false;
    return int64_t(toed_ber_line_weight()) * toed_counted_estimate(type) >= limit / toed_ber_weights.divisor;
}

} // namespace

namespace {

void collect_start_tags(const gen_type* type, bool* any, std::vector<unsigned>* tags, int depth) {
    uint32_t n = short_array_count(type->tags);
    int32_t kind = toed_named_base_type(type)->kind;
    bool untagged_kind = kind == GK_CHOICE || kind == GK_OPEN_TYPE || kind == GK_ANY;
    if (n == 0) {
        if (kind != GK_CHOICE) {
            *any = true;
            return;
        }
        // An untagged CHOICE starts with the tag of its chosen alternative. A CHOICE can only
        // hold itself untagged through an invalid loop; the bound keeps that finite.
        if (depth >= 64) return;
        for (const gen_field* alternative : toed_ber_members(toed_named_base_type(type)))
            collect_start_tags(alternative->type, any, tags, depth + 1);
        return;
    }
    uint16_t tag = type->tags->slots[0];
    int form = n == 1 && !untagged_kind ? toed_ber_innermost_form_any(type) : 1;
    if (form == 2 || form == 3) tags->push_back(unsigned(tag_octets_value(tag, 0)));
    if (form == 1 || form == 3) tags->push_back(unsigned(tag_octets_value(tag, 1)));
}

} // namespace

std::vector<unsigned> toed_ber_start_tags(const gen_type* type, bool* any) {
    std::vector<unsigned> tags;
    bool reached = false;
    collect_start_tags(type, &reached, &tags, 0);
    if (reached) *any = true;
    return tags;
}

std::vector<const gen_field*> toed_ber_members(const gen_type* base) {
    std::vector<const gen_field*> list;
    const auto* structure = base != nullptr ? static_cast<const structure_info*>(base->detail) : nullptr;
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count;
         ++i)
        if (toed_component_generated(&structure->fields[i])) list.push_back(&structure->fields[i]);
    return list;
}

void toed_ber_split_decoder(const toed_ctx* ctx, const char* call, int32_t number, const char* parameters) {
    int32_t level = java_emitter.level;
    if (call != nullptr) java_emit_line("%s", call);
    java_emit_line("return %s;", ctx->result != nullptr ? ctx->result : "this");
    java_emit_line_at(level - 1, "}");
    java_emit_ln("%s", "");
    java_emit_line_at(level - 1, "private %s %s%d(BerCoder %s, %s %s, %s)", ctx->class_name, toed_names.value_decoder,
                      number, coder(), toed_names.ber_input, source(), parameters);
    java_emit_line_at(level + 1, "throws DecoderException");
    java_emit_line_at(level - 1, "{");
    toed_split_reset_lines();
}

void toed_ber_split_tag_switch(const toed_ctx* ctx) {
    int32_t number = toed_split_next_number();
    int32_t level = java_emitter.level - 1; // the switch statement's
    java_emit_line("default:");
    java_emit_line_at(level + 2, "%s%d(%s, %s, %s);", toed_names.value_decoder, number, coder(), source(), tag_name());
    java_emit_line_at(level, "}");
    int32_t saved = java_emitter.level;
    java_emitter.level = level;
    toed_ber_split_decoder(ctx, nullptr, number, arena_format("int %s", tag_name()));
    java_emitter.level = saved;
    java_emit_line_at(level, "switch (%s) {", tag_name());
}

void toed_ber_declare_tag(toed_ctx* ctx) {
    if ((ctx->flags & TOED_BER_TAG_HELD) != 0) return;
    auto* root = const_cast<toed_ctx*>(root_of(ctx));
    if ((root->flags & TOED_BER_TAG_HELD) == 0)
        java_decl_add(java_outermost_block(), "int", tag_name(), nullptr, nullptr);
    root->flags |= TOED_BER_TAG_HELD;
    ctx->flags |= TOED_BER_TAG_HELD;
}

void toed_ber_store_value(toed_ctx* ctx, const char* expression, int row) {
    if ((ctx->flags & TOED_CTX_NEW_OBJECT) == 0) {
        java_emit_line("%s;", toed_value_set(ctx, row, expression));
        return;
    }
    const char* object = arena_concat("new ", ctx->class_name, "(", expression, ")", nullptr);
    if ((ctx->flags & TOED_BER_PARENT_SETTER) != 0) {
        if (ctx->parent == nullptr) internal_error(CHECK_NEW_OBJECT_WITHOUT_PARENT);
        java_emit_line("%s;", toed_value_set(ctx->parent, 1, object));
    } else {
        java_emit_line("%s = %s;", toed_strip_cast(ctx->value), object);
    }
}

void toed_ber_decode_value(toed_ctx* ctx, bool trace) {
    bool t = traced(trace);
    if (t) {
        java_emit_line("%s", toed_ber_trace_begin_type(ctx));
        if (short_array_count(ctx->type->tags) > 0) trace_tag_length();
    }
    int scopes = 0;
    if ((ctx->flags & TOED_BER_TAGS) != 0) scopes = check_tags(ctx);
    if (toed_calls_own_method(ctx, false)) {
        if (toed_named_base_type(ctx->type)->kind == GK_CHOICE)
            java_emit_line("%s%s(%s, %s, %s);", ctx->prefix, toed_names.value_decoder, coder(), source(),
                           (ctx->flags & TOED_BER_CHOICE_TAG) != 0
                               ? arena_concat(source(), ".decodeTagLength()", nullptr)
                               : tag_name());
        else
            java_emit_line("%s%s(%s, %s);", ctx->prefix, toed_names.value_decoder, coder(), source());
    } else {
        if ((ctx->flags & TOED_BER_CHOICE_TAG) != 0) {
            toed_ber_declare_tag(ctx);
            java_emit_line("%s = %s.decodeTagLength();", tag_name(), source());
        }
        decode_inline(ctx, trace);
    }
    if (eoc_counter(ctx) != nullptr) {
        java_emit_line("if (%s > 0)%s", eoc_counter(ctx), java_options.debug_level2 ? " {" : "");
        java_emit_line_at(java_emitter.level + 1, "%s.consumeEOCs(%s, %s);", coder(), source(),
                          eoc_counter(ctx));
        if (java_options.debug_level2) {
            java_emit_line_at(java_emitter.level + 1, "BerDebug.traceEOC(%s);", coder());
            java_emit_line("}");
        }
    }
    for (int i = 0; i < scopes; ++i)
        java_close_block("");
    if (t) java_emit_line("BerDebug.traceEndType(%s);", coder());
}

void toed_ber_decoders(const gen_type* type, const toed_index_entry* entry) {
    if (type == nullptr || entry == nullptr) return;
    if (entry != &toed_default_entry && wants_value_decoder(type, entry)) write_value_decoder(type);
    if ((entry->flags & TOED_ENTRY_PDU) != 0 && toed_decoder_uses(entry) != 0) write_pdu_decoder(type);
}
