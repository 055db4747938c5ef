// The BER and DER encoders of CHOICE, SET OF, SEQUENCE OF, open type and ANY values.
#include "javagen/coders/ber/ber_lists.h"

#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_components.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/ber/ber_encoders.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/coders/toed_relations.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"

namespace {

enum : int32_t {
    CHECK_CHOICE_WITHOUT_BLOCK = 382,
    CHECK_LIST_WITHOUT_BLOCK = 1519,
};

bool detailed_messages() {
    return flag_on(flag::debug);
}

int32_t count_access_steps(const char* text) {
    int32_t n = 0;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c)
        if (*c == '.' || *c == '(') ++n;
    return n;
}

bool sorted_list_kind(int32_t kind) {
    return kind == GK_SET_OF_ARRAY || kind == GK_SET_OF_LINKED || kind == GK_SET_OF_UNBOUNDED ||
           kind == GK_SET_OF_DLINKED || kind == GK_SET_OF_DLINKED_PLUS || kind == GK_STORED_SET_OF;
}

// Declares the level's "len" temporary with "0" and makes it the result and the
// variable that the nested values add to.
const char* declare_length(toed_ctx* ctx, int32_t check) {
    if (java_emitter.block == nullptr) exer_internal_error(TOED_BER_FILE_CODE, check);
    const char* len = java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, nullptr, 0, "0");
    toed_ctx_set_result(ctx, len);
    ctx->reserved7 = reinterpret_cast<uintptr_t>(ctx->result);
    return ctx->result;
}

const char* alternative_name(const gen_field* alternative) {
    const char* name = java_component_identifier(alternative);
    return name != nullptr ? name : alternative->name;
}

} // namespace

void toed_ber_encode_choice(toed_ctx* ctx) {
    const gen_type* base = toed_named_base_type(ctx->type);
    const auto* structure = static_cast<const structure_info*>(base->detail);
    std::vector<const gen_field*> alternatives;
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count;
         ++i)
        if (toed_component_generated(&structure->fields[i])) alternatives.push_back(&structure->fields[i]);
    uintptr_t saved_word = ctx->reserved7;
    const char* saved_prefix = ctx->prefix;
    const char* saved_value = ctx->value;
    const char* len = declare_length(ctx, CHECK_CHOICE_WITHOUT_BLOCK);
    int scope = 0;
    if (alternatives.size() > 1 && count_access_steps(ctx->value) > 2) {
        scope = java_open_scope_if_used();
        const char* temp = java_declare_temp(uint32_t(ctx->depth), ctx->class_name, 2, ctx->value);
        ctx->value = temp;
        ctx->prefix = arena_concat(temp, ".", nullptr);
    }
    const char* coder = toed_names.coder;
    bool own = (ctx->flags & (TOED_CTX_PDU | TOED_BER_INLINE)) != 0 && (ctx->flags & TOED_BER_FOREIGN_CLASS) == 0;
    bool splittable = toed_ber_may_split(ctx, java_emitter.block);
    const char* chosen = toed_value_access(ctx, 0);
    java_open_block(arena_format("switch (%s) ", chosen));
    bool started = false;
    for (const gen_field* alternative : alternatives) {
        if (splittable && started && toed_ber_split_due(toed_ber_member_weight(alternative->type))) {
            // The remaining alternatives go to a split-off method that the default branch
            // calls with the length variable.
            int32_t number = toed_split_next_number();
            int32_t level = java_emitter.level - 1; // the switch statement's
            java_emit_line("default:");
            java_emit_line_at(level + 2, "return %s%d(%s, %s, %s);", toed_names.value_encoder, number, coder,
                              toed_names.output, len);
            java_emit_line_at(level, "}");
            java_emit_line_at(level, "return %s;", len);
            java_emit_line_at(level - 1, "}");
            java_emit_ln("%s", "");
            java_emit_line_at(level - 1, "private int %s%d(%s %s, %s %s, int %s)", toed_names.value_encoder, number,
                              toed_der_switch ? "DerCoder" : "BerCoder", coder, toed_names.ber_output,
                              toed_names.output, len);
            java_emit_line_at(level + 1, "throws EncoderException");
            java_emit_line_at(level - 1, "{");
            java_emit_line_at(level, "switch (%s) {", chosen);
            toed_split_reset_lines();
        }
        started = true;
        const char* mark = compiler_string_arena.next;
        toed_ctx alt;
        toed_ctx_init_nested(&alt, ctx, alternative->type);
        alt.value = arena_concat("((", alt.class_name, ")", toed_value_access(ctx, 1), ")", nullptr);
        alt.prefix = arena_concat(alt.value, ".", nullptr);
        alt.flags |= TOED_BER_TAGS;
        const char* name = alternative_name(alternative);
        if (own)
            java_emit_line("case %s_chosen:", name);
        else
            java_emit_line("case %s.%s_chosen:", ctx->class_name, name);
        ++java_emitter.level;
        java_open_block(detailed_messages() ? "try " : "");
        toed_ber_encode_value(&alt, true);
        if (java_options.debug_level2)
            java_emit_line("BerDebug.traceField(\"%s\", %s);",
                           alternative->name != nullptr ? alternative->name : "", coder);
        if (detailed_messages()) {
            toed_ber_open_catch("EncoderException");
            java_emit_line("ee.appendElementContext(\"%s\", \"%s\", 0);",
                           alternative->name != nullptr ? alternative->name : "",
                           java_type_display_name(ctx->type).c_str());
            java_emit_line("throw ee;");
        }
        java_close_block("");
        java_emit_line("break;");
        java_emit_ln("%s", "");
        --java_emitter.level;
        toed_ctx_release(&alt);
        arena_release_to(&compiler_string_arena, mark);
    }
    java_emit_line("default:");
    ++java_emitter.level;
    bool extensible = toed_type_extensible(base);
    if (flag_on(flag::relaySafe) && extensible) {
        java_open_block(arena_format("if (%sgetUnknownExtension() != null) ", ctx->prefix));
        java_emit_line("if (%sgetRelayID() != %s.toString())", ctx->prefix, coder);
        java_emit_line_at(
            java_emitter.level + 1,
            "throw new EncoderException(com.vyr.util.ExceptionDescriptor._relay_error, null, "
            "\"extensions were decoded by the \" + %sgetRelayID() + \" but are relayed by the \" + "
            "%s.toString());",
            ctx->prefix, coder);
        java_emit_line("%s.write(%sgetUnknownExtension());", toed_names.output, ctx->prefix);
        java_emit_line("%s = %sgetUnknownExtension().length;", len, ctx->prefix);
        java_close_block("\b");
        java_emit_line("} else");
        java_emit_line_at(java_emitter.level + 1,
                          "throw new EncoderException(ExceptionDescriptor._relay_error, null);");
    } else {
        if (extensible) {
            java_emit_line("if (%sgetChosenFlag() > %d)", ctx->prefix, int(alternatives.size()));
            java_emit_line_at(
                java_emitter.level + 1,
                "throw new EncoderException(ExceptionDescriptor._relay_error, null, \"relay-safe "
                "encoding has not been enabled\");");
        }
        java_emit_line("throw new EncoderException(ExceptionDescriptor._bad_choice, null);");
    }
    --java_emitter.level;
    java_close_block("");
    if (scope != 0) java_close_block("");
    ctx->prefix = saved_prefix;
    ctx->value = saved_value;
    ctx->reserved7 = saved_word;
}

void toed_ber_encode_list(toed_ctx* ctx) {
    const gen_type* base = toed_named_base_type(ctx->type);
    const auto* element = static_cast<const gen_type*>(base->detail);
    uintptr_t saved_word = ctx->reserved7;
    // The length goes into the context's own block, where the traced value's temporary of
    // the same name may stand already (one declaration), not into the nested scope.
    const char* len = declare_length(ctx, CHECK_LIST_WITHOUT_BLOCK);
    int scope = java_open_scope_if_used();
    // The elements of a list of deferred components are the run-time list's own, held as
    // AbstractData.
    bool deferred = element != nullptr && toed_ber_deferred_kind(element->kind);
    const char* element_class = deferred ? "AbstractData" : toed_class_name(element);
    const char* temp = java_declare_temp(uint32_t(ctx->depth),
                                         arena_concat("java.util.ArrayList<", element_class, ">", nullptr), 2,
                                         arena_concat(ctx->prefix, toed_names.elements, nullptr));
    temp = arena_dup(temp);
    const char* idx = java_declare_temp(uint32_t(ctx->depth), nullptr, 1,
                                        arena_concat(temp, " != null ? ", temp, ".size() : 0", nullptr));
    idx = arena_dup(idx);
    const char* saved_output = toed_names.output;
    bool sorting = toed_der_switch && sorted_list_kind(base->kind);
    const char* stream = nullptr;
    if (sorting) {
        stream = arena_concat("encodings_", temp, nullptr);
        java_emit_line("com.vyr.coders.der.SetOfEncodings %s =", stream);
        java_emit_line_at(
            java_emitter.level + 1,
            "new com.vyr.coders.der.SetOfEncodings((com.vyr.coders.ber.VYRRevOutputStream)%s, %s);",
            saved_output, idx);
        toed_names.output = stream;
    }
    if (detailed_messages()) java_open_block("try ");
    java_open_block(arena_concat("while(", idx, "-- > 0) ", nullptr));
    {
        const char* mark = compiler_string_arena.next;
        toed_ctx item;
        toed_ctx_init_nested(&item, ctx, element);
        item.value = deferred ? arena_concat("((", toed_class_name(element), ")", temp, ".get(", idx, "))", nullptr)
                              : arena_concat(temp, ".get(", idx, ")", nullptr);
        item.prefix = arena_concat(item.value, ".", nullptr);
        item.flags |= TOED_BER_TAGS;
        toed_ber_encode_value(&item, true);
        if (java_options.debug_level2)
            java_emit_line("BerDebug.traceElement(%s, %s);", idx, toed_names.coder);
        if (sorting) java_emit_line("%s.markElement();", stream);
        toed_ctx_release(&item);
        arena_release_to(&compiler_string_arena, mark);
    }
    java_close_block("");
    if (sorting) java_emit_line("%s.flush();", stream);
    if (detailed_messages()) {
        toed_ber_open_catch("EncoderException");
        java_emit_line("ee.appendElementContext(null, \"%s\", %s);",
                       java_type_display_name(ctx->type).c_str(), idx);
        java_emit_line("throw ee;");
        if (sorting) {
            java_close_block("\b");
            java_open_block("} finally ");
            java_emit_line("if (%s != null)", stream);
            java_emit_line_at(java_emitter.level + 1, "%s.reset();", stream);
        }
        java_close_block("");
    } else if (sorting) {
        java_emit_line("if (%s != null)", stream);
        java_emit_line_at(java_emitter.level + 1, "%s.reset();", stream);
    }
    toed_names.output = saved_output;
    (void)len;
    if (scope != 0) java_close_block("");
    ctx->reserved7 = saved_word;
}

void toed_ber_encode_open_type(toed_ctx* ctx) {
    // Under -autoencdec an open type whose constraint governs it (a type constraint or a
    // component relation) is written, when it holds a decoded value and no encoding and the
    // coder's automatic option is on, as the decoded value's own encoding: the run-time
    // calls the value's class, as the decoders call the class of the type they select.
    const constraint_node* constraint =
        ctx->type->kind == GK_OPEN_TYPE && flag_on(flag::autoencdec) ? toed_open_type_constraint(ctx->type) : nullptr;
    bool automatic = constraint != nullptr && (constraint->kind == CONSTRAINT_COMPONENT_RELATION ||
                                               (constraint->kind == CONSTRAINT_TYPE &&
                                                toed_open_type_fixed_type(constraint) != nullptr));
    const char* call = automatic ? (toed_der_switch ? "com.vyr.coders.der.DerOpenType.encodeAutomatic("
                                                    : "com.vyr.coders.ber.BerOpenType.encodeAutomatic(")
                       : toed_der_switch ? "com.vyr.coders.der.DerOpenType.encode("
                                         : "com.vyr.coders.ber.BerOpenType.encode(";
    toed_ctx_set_result(
        ctx, arena_concat(call, toed_names.coder, ", ", ctx->value, ", ", toed_names.output, ")", nullptr));
}
