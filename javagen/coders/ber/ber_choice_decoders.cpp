// The BER decoders of CHOICE, SET OF and SEQUENCE OF values.
#include "javagen/coders/ber/ber_choice_decoders.h"

#include <vector>

#include "compiler/ast/tag_list.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_components.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/ber/ber_decoders.h"
#include "javagen/coders/ber/ber_encoders.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"

namespace {

bool detailed_messages() {
    return flag_on(flag::debug);
}

void catch_lines(const char* context_line) {
    if (!detailed_messages()) return;
    toed_ber_open_catch("DecoderException");
    java_emit_line("%s", context_line);
    java_emit_line("throw ee;");
}

void decode_alternative(toed_ctx* choice, const gen_field* alternative, bool own) {
    const char* mark = compiler_string_arena.next;
    toed_ctx ctx;
    toed_ctx_init_nested(&ctx, choice, alternative->type);
    toed_mark_new_object(&ctx);
    ctx.value = arena_concat("((", ctx.class_name, ")", toed_value_access(choice, 1), ")", nullptr);
    ctx.prefix = arena_concat(ctx.value, ".", nullptr);
    ctx.flags |= TOED_BER_TAGS | TOED_BER_OUTER_TAG_DONE;
    if (toed_named_base_type(alternative->type)->kind == GK_CHOICE &&
        short_array_count(alternative->type->tags) > 0)
        ctx.flags |= TOED_BER_CHOICE_TAG;
    ++java_emitter.level;
    java_open_block(detailed_messages() ? "try " : "");
    if (java_options.debug_level2)
        java_emit_line("BerDebug.traceField(\"%s\", %s);",
                       alternative->name != nullptr ? alternative->name : "", toed_names.coder);
    const char* name = java_component_identifier(alternative);
    const char* constant = own ? arena_concat(name, "_chosen", nullptr)
                               : arena_concat(choice->class_name, ".", name, "_chosen", nullptr);
    java_emit_line("%s;", toed_value_set(choice, 0, constant));
    if ((ctx.flags & TOED_CTX_NEW_OBJECT) != 0)
        ctx.flags |= TOED_BER_PARENT_SETTER;
    else
        java_emit_line("%s;", toed_value_set(choice, 1, arena_concat("new ", ctx.class_name, "()", nullptr)));
    toed_ber_decode_value(&ctx, true);
    catch_lines(arena_format("ee.appendElementContext(\"%s\", \"%s\", 0);",
                             alternative->name != nullptr ? alternative->name : "",
                             java_type_display_name(alternative->type).c_str()));
    java_close_block("");
    java_emit_line("break;");
    java_emit_ln("%s", "");
    --java_emitter.level;
    toed_ctx_release(&ctx);
    arena_release_to(&compiler_string_arena, mark);
}

} // namespace

void toed_ber_decode_choice(toed_ctx* ctx) {
    const gen_type* base = toed_named_base_type(ctx->type);
    std::vector<const gen_field*> alternatives = toed_ber_members(base);
    // An alternative that may start with any tag (an untagged open type, or an untagged
    // CHOICE that holds one) is decoded in the default branch; there is at most one, as the
    // alternatives' tags are distinct.
    const gen_field* catch_all = nullptr;
    for (const gen_field* alternative : alternatives) {
        bool any = false;
        toed_ber_start_tags(alternative->type, &any);
        if (any && catch_all == nullptr) catch_all = alternative;
    }
    toed_ber_declare_tag(ctx);
    bool own = (ctx->flags & (TOED_CTX_PDU | TOED_BER_INLINE)) != 0 && (ctx->flags & TOED_BER_FOREIGN_CLASS) == 0;
    const char* tag = toed_names.tag;
    bool splittable = toed_ber_may_split(ctx, java_emitter.block);
    java_open_block(arena_format("switch (%s) ", tag));
    bool started = false;
    for (const gen_field* alternative : alternatives) {
        if (alternative == catch_all) continue;
        bool any = false;
        std::vector<unsigned> tags = toed_ber_start_tags(alternative->type, &any);
        if (tags.empty()) continue;
        if (splittable && started && toed_ber_split_due(toed_ber_member_weight(alternative->type)))
            toed_ber_split_tag_switch(ctx);
        started = true;
        for (unsigned t : tags)
            java_emit_line("case 0x%X:", t);
        decode_alternative(ctx, alternative, own);
    }
    if (catch_all != nullptr) {
        java_emit_line("default:");
        // Any value but an end-of-contents mark.
        java_emit_line_at(java_emitter.level + 1, "if (%s == 0)", tag);
        java_emit_line_at(java_emitter.level + 2, "%s.raiseUnknownFieldException(%s);", toed_names.input, tag);
        decode_alternative(ctx, catch_all, own);
        java_close_block("");
        return;
    }
    java_emit_line("default:");
    ++java_emitter.level;
    if (toed_type_extensible(base)) {
        if (flag_on(flag::relaySafe)) {
            java_emit_line("if (%s == 0x0)", tag);
            java_emit_line_at(java_emitter.level + 1, "%s.raiseUnknownFieldException(%s);", toed_names.input,
                              tag);
            java_emit_ln("%s", "");
        }
        java_emit_line("%s;", toed_value_set(ctx, 0, arena_format("%d", int(alternatives.size()) + 1)));
        java_emit_line("%s;", toed_value_set(ctx, 1, "null"));
        java_open_block(detailed_messages() ? "try " : "");
        if (flag_on(flag::relaySafe))
            java_emit_line("%saddUnknownExtension(%s.decodeUnknownExtension(%s), %s.toString());",
                           ctx->prefix, toed_names.input, tag, toed_names.coder);
        else
            java_emit_line("%s.skipContents(%s);", toed_names.coder, toed_names.input);
        catch_lines(arena_format("ee.appendExtensionContext(\"%s\", -1);",
                                 java_type_display_name(ctx->type).c_str()));
        java_close_block("");
    } else {
        java_emit_line("%s.raiseUnknownFieldException(%s);", toed_names.input, tag);
    }
    --java_emitter.level;
    java_close_block("");
}

void toed_ber_decode_list(toed_ctx* ctx) {
    const gen_type* base = toed_named_base_type(ctx->type);
    const auto* element = static_cast<const gen_type*>(base->detail);
    const char* tag = toed_names.tag;
    const char* descriptor = toed_names.exception_descriptor;
    int scope = java_open_scope_if_used();
    const char* total_len =
        arena_dup(java_declare_temp(uint32_t(ctx->depth), nullptr, 4, toed_names.input_length));
    const char* end_pos =
        arena_dup(java_declare_temp(uint32_t(ctx->depth), nullptr, 5,
                                    arena_format("(%s < 0) ? java.lang.Integer.MAX_VALUE : (%s + %s)",
                                                 total_len, toed_names.input_position, total_len)));
    const char* idx = arena_dup(java_declare_temp(uint32_t(ctx->depth), nullptr, 1, "0"));
    toed_ber_declare_tag(ctx);
    // The elements of a list of deferred components are the run-time list's own, held as
    // AbstractData.
    bool deferred = element != nullptr && toed_ber_deferred_kind(element->kind);
    const char* element_class = deferred ? "AbstractData" : toed_class_name(element);
    java_emit_line("%s%s = new java.util.ArrayList<%s>();", ctx->prefix, toed_names.elements, element_class);
    java_emit_ln("%s", "");
    if (detailed_messages()) java_open_block("try ");
    java_open_block("for (;;) ");
    java_open_block(arena_format("if (%s >= %s) ", toed_names.input_position, end_pos));
    java_emit_line("if (%s > %s)", toed_names.input_position, end_pos);
    java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._inconsis_len, null);",
                      descriptor);
    java_emit_line("break;");
    java_close_block("");
    java_emit_line("%s = %s.decodeTagLength();", tag, toed_names.input);
    java_open_block(arena_format("if (%s == 0) ", tag));
    java_open_block(arena_format("if (%s < 0) ", total_len));
    java_emit_line("if (%s != 0)", toed_names.input_length);
    java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._non_std_eoc, null);",
                      descriptor);
    java_emit_line("break;");
    java_close_block("");
    java_emit_line("if (%s == 0)", toed_names.input_length);
    java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._expect_tag, null);",
                      descriptor);
    java_close_block("");
    {
        const char* mark = compiler_string_arena.next;
        toed_ctx item;
        toed_ctx_init_nested(&item, ctx, element);
        toed_mark_new_object(&item);
        item.value = arena_format("temp%d", item.depth);
        item.prefix = arena_concat(item.value, ".", nullptr);
        item.flags |= TOED_BER_TAGS;
        if (toed_named_base_type(element)->kind == GK_CHOICE && short_array_count(element->tags) > 0)
            item.flags |= TOED_BER_CHOICE_TAG;
        if (java_options.debug_level2)
            java_emit_line("BerDebug.traceElement(%s, %s);", idx, toed_names.coder);
        bool new_object = (item.flags & TOED_CTX_NEW_OBJECT) != 0;
        if (new_object) {
            java_emit_line("%s %s;", item.class_name, item.value);
        } else {
            java_emit_line("%s %s = new %s();", item.class_name, item.value, item.class_name);
            java_emit_line("%s%s.add(%s);", ctx->prefix, toed_names.elements, item.value);
        }
        toed_ber_decode_value(&item, true);
        if (new_object) java_emit_line("%s%s.add(%s);", ctx->prefix, toed_names.elements, item.value);
        java_emit_line("++%s;", idx);
        toed_ctx_release(&item);
        arena_release_to(&compiler_string_arena, mark);
    }
    java_close_block("");
    if (detailed_messages()) {
        catch_lines(arena_format("ee.appendElementContext(null, \"%s\", %s);",
                                 java_type_display_name(ctx->type).c_str(), idx));
        java_close_block("");
    }
    if (scope != 0) java_close_block("");
}
