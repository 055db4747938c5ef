// The BER decoders of SEQUENCE and SET values. The "tag" variable holds the identifier of
// the next element of the contents, 0 for an end-of-contents mark, or -1 once the octets
// of a definite length are used up; each component is selected by it and the end checks
// read it: a definite length must end exactly at the end of its last component, an
// indefinite one with an end-of-contents mark.
#include "javagen/coders/ber/ber_structure_decoders.h"

#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/tag_list.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/ber/ber_decoders.h"
#include "javagen/coders/ber/ber_encoders.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"

namespace {

bool detailed_messages() {
    return flag_on(flag::debug);
}

const char* java_name_of(const gen_field* component) {
    const char* name = java_field_of(component).java_name;
    return name != nullptr ? name : component->name;
}

// The identifier values that can start a component; `any` is set for a component that may
// start with any tag (an untagged open type or ANY, or an untagged CHOICE that reaches one).
std::vector<unsigned> start_tags(const gen_field* component, bool* any) {
    return toed_ber_start_tags(component->type, any);
}

bool optional_component(const gen_field* component) {
    return (component->flags & (GEN_FIELD_OPTIONAL | GEN_FIELD_EXTENSION)) != 0;
}

// The test that selects a component which may start with any tag: a value is there (not the
// end of the contents, -1, nor an end-of-contents mark, 0) and, for an optional one, its tag
// starts none of the components that may follow it, up to the first mandatory one.
std::string any_tag_test(const std::vector<const gen_field*>& components, size_t k) {
    const char* tag = toed_names.tag;
    std::string text = arena_format("%s != -1 && %s != 0", tag, tag);
    if (!optional_component(components[k])) return text;
    for (size_t j = k + 1; j < components.size(); ++j) {
        bool any = false;
        for (unsigned t : start_tags(components[j], &any))
            text += arena_format(" && %s != 0x%X", tag, t);
        if (!optional_component(components[j])) break;
    }
    return text;
}

std::string tag_test(const std::vector<unsigned>& tags, bool positive) {
    std::string text;
    for (unsigned t : tags) {
        if (!text.empty()) text += positive ? " || " : " && ";
        text += arena_format("%s %s 0x%X", toed_names.tag, positive ? "==" : "!=", t);
    }
    return text;
}

// The statement that reads the next tag, or -1 at the end of a definite length.
void read_next_tag(const char* end_pos) {
    java_emit_line("%s = %s < %s ? %s.decodeTagLength() : -1;", toed_names.tag, toed_names.input_position,
                   end_pos, toed_names.input);
}

// Decodes one component whose tag has been read and matched.
void decode_component(toed_ctx* parent, const gen_field* component) {
    const char* mark = compiler_string_arena.next;
    toed_ctx ctx;
    toed_ctx_init_nested(&ctx, parent, component->type);
    toed_mark_new_object(&ctx);
    ctx.value = arena_concat(parent->prefix, java_name_of(component), nullptr);
    ctx.prefix = arena_concat(ctx.value, ".", nullptr);
    ctx.flags |= TOED_BER_TAGS | TOED_BER_OUTER_TAG_DONE;
    if (toed_named_base_type(component->type)->kind == GK_CHOICE &&
        short_array_count(component->type->tags) > 0)
        ctx.flags |= TOED_BER_CHOICE_TAG;
    java_open_block(detailed_messages() ? "try " : "");
    if (java_options.debug_level2)
        java_emit_line("BerDebug.traceField(\"%s\", %s);", component->name != nullptr ? component->name : "",
                       toed_names.coder);
    if ((ctx.flags & TOED_CTX_NEW_OBJECT) == 0) {
        bool contents = toed_named_base_type(component->type)->kind == GK_CONTENTS_WRAPPER;
        java_emit_line("%s = new %s(%s);", ctx.value, ctx.class_name, contents ? "(byte[])null" : "");
    }
    toed_ber_decode_value(&ctx, true);
    if (detailed_messages()) {
        toed_ber_open_catch("DecoderException");
        java_emit_line("ee.appendFieldContext(\"%s\", \"%s\");",
                       component->name != nullptr ? component->name : "",
                       java_type_display_name(component->type).c_str());
        java_emit_line("throw ee;");
    }
    java_close_block("");
    toed_ctx_release(&ctx);
    arena_release_to(&compiler_string_arena, mark);
}

// Skips (or keeps under -relaySafe) the unknown extensions that follow.
void decode_unknown_extensions(const toed_ctx* ctx, const char* end_pos, bool in_loop) {
    const char* tag = toed_names.tag;
    if (!in_loop) java_open_block(arena_format("while (%s > 0) ", tag));
    if (detailed_messages()) java_open_block("try ");
    if (flag_on(flag::relaySafe)) {
        java_emit_line("%ssetRelayID(%s.toString());", ctx->prefix, toed_names.coder);
        java_emit_line("%saddUnknownExtension(%s.decodeUnknownExtension(%s));", ctx->prefix, toed_names.input,
                       tag);
    } else {
        java_emit_line("%s.skipContents(%s);", toed_names.coder, toed_names.input);
    }
    if (detailed_messages()) {
        toed_ber_open_catch("DecoderException");
        if (flag_on(flag::relaySafe))
            java_emit_line("ee.appendExtensionContext(\"%s\", %snumberOfUnknownExtensions());",
                           java_type_display_name(ctx->type).c_str(), ctx->prefix);
        else
            java_emit_line("ee.appendExtensionContext(\"%s\", -1);",
                           java_type_display_name(ctx->type).c_str());
        java_emit_line("throw ee;");
        java_close_block("");
    }
    if (!in_loop) {
        read_next_tag(end_pos);
        java_close_block("");
    }
}

// The end of the contents: an end-of-contents mark only after an indefinite length, and
// a definite length used up exactly.
void end_checks(const char* total_len, const char* end_pos) {
    const char* tag = toed_names.tag;
    java_open_block(arena_format("if (%s == 0) ", tag));
    java_emit_line("if (%s >= 0 || %s != 0)", total_len, toed_names.input_length);
    java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._non_std_eoc, null);",
                      toed_names.exception_descriptor);
    java_close_block("\b");
    java_open_block(arena_format("} else if (%s != -1) ", tag));
    java_emit_line("%s.raiseUnknownFieldException(%s);", toed_names.input, tag);
    java_close_block("\b");
    java_open_block(arena_format("} else if (%s != %s) ", toed_names.input_position, end_pos));
    java_emit_line("throw new DecoderException(%s._inconsis_len, null);", toed_names.exception_descriptor);
    java_close_block("");
}

void decode_sequence(toed_ctx* ctx, const std::vector<const gen_field*>& components, bool extensible,
                     const char* total_len, const char* end_pos, bool splittable) {
    read_next_tag(end_pos);
    for (size_t k = 0; k < components.size(); ++k) {
        const gen_field* component = components[k];
        if (splittable && k > 0 && toed_ber_split_due(toed_ber_member_weight(component->type))) {
            // The rest of the components and the end checks go to a split-off method that
            // takes the end position, the tag read and the length.
            int32_t number = toed_split_next_number();
            const char* tag = toed_names.tag;
            toed_ber_split_decoder(ctx,
                                   arena_format("%s%d(%s, %s, %s, %s, %s);", toed_names.value_decoder, number,
                                                toed_names.coder, toed_names.input, end_pos, tag, total_len),
                                   number, arena_format("int %s, int %s, int %s", end_pos, tag, total_len));
        }
        bool any = false;
        std::vector<unsigned> tags = start_tags(component, &any);
        bool optional = optional_component(component);
        if (any) {
            // An untagged open type (or a CHOICE that holds one) takes whatever value comes.
            std::string test = any_tag_test(components, k);
            if (optional) {
                java_open_block(arena_format("if (%s) ", test.c_str()));
            } else {
                java_emit_line("if (!(%s))", test.c_str());
                java_emit_line_at(java_emitter.level + 1, "%s.raiseTagMismatchException(%s);", toed_names.input,
                                  toed_names.tag);
            }
        } else if (optional) {
            java_open_block(arena_format("if (%s) ", tag_test(tags, true).c_str()));
        } else {
            java_emit_line("if (%s)", tag_test(tags, false).c_str());
            java_emit_line_at(java_emitter.level + 1, "%s.raiseTagMismatchException(%s);", toed_names.input,
                              toed_names.tag);
        }
        decode_component(ctx, component);
        read_next_tag(end_pos);
        if (optional) java_close_block("");
    }
    if (extensible) decode_unknown_extensions(ctx, end_pos, false);
    end_checks(total_len, end_pos);
}

// The case of a SET component: its duplicate check and its decoder.
void decode_set_member(toed_ctx* ctx, const gen_field* component) {
    java_emit_line("if (%s%s != null)", ctx->prefix, java_name_of(component));
    java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._field_repeat, null);",
                      toed_names.exception_descriptor);
    decode_component(ctx, component);
    java_emit_line("break;");
}

// The switch over the tag of a SET's next component.
void decode_set_switch(toed_ctx* ctx, const std::vector<const gen_field*>& components, const gen_field* catch_all,
                       bool extensible, const char* end_pos, bool splittable) {
    const char* tag = toed_names.tag;
    java_open_block(arena_format("switch (%s) ", tag));
    bool started = false;
    for (const gen_field* component : components) {
        if (component == catch_all) continue;
        bool any = false;
        std::vector<unsigned> tags = start_tags(component, &any);
        if (tags.empty()) continue;
        if (splittable && started && toed_ber_split_due(toed_ber_member_weight(component->type)))
            toed_ber_split_tag_switch(ctx);
        started = true;
        for (unsigned t : tags)
            java_emit_line("case 0x%X:", t);
        ++java_emitter.level;
        decode_set_member(ctx, component);
        --java_emitter.level;
    }
    java_emit_line("default:");
    ++java_emitter.level;
    if (catch_all != nullptr) {
        decode_set_member(ctx, catch_all);
    } else if (extensible) {
        decode_unknown_extensions(ctx, end_pos, true);
        java_emit_line("break;");
    } else {
        java_emit_line("%s.raiseUnknownFieldException(%s);", toed_names.input, tag);
    }
    --java_emitter.level;
    java_close_block("");
}

void decode_set(toed_ctx* ctx, const std::vector<const gen_field*>& components, bool extensible,
                const char* total_len, const char* end_pos, bool splittable) {
    const char* tag = toed_names.tag;
    // A component that may start with any tag is decoded in the default branch; the tags of
    // SET components are distinct, so there is at most one of them.
    const gen_field* catch_all = nullptr;
    for (const gen_field* component : components) {
        bool any = false;
        start_tags(component, &any);
        if (any && catch_all == nullptr) catch_all = component;
    }
    // With -limitmethodsize a large SET hands each tag to a split-off method that holds the
    // switch; the loop and the end checks stay here.
    int32_t split = 0;
    if (splittable && int64_t(toed_ber_line_weight()) * toed_counted_estimate(ctx->type) + 15 >=
                          java_options.method_size_limit)
        split = toed_split_next_number();
    // Every component starts absent, so that a repeated one and a missing one are seen.
    for (const gen_field* component : components)
        java_emit_line("%s%s = null;", ctx->prefix, java_name_of(component));
    java_open_block("for (;;) ");
    read_next_tag(end_pos);
    java_emit_line("if (%s == -1 || %s == 0)", tag, tag);
    java_emit_line_at(java_emitter.level + 1, "break;");
    if (split != 0)
        java_emit_line("%s%d(%s, %s, %s);", toed_names.value_decoder, split, toed_names.coder, toed_names.input, tag);
    else
        decode_set_switch(ctx, components, catch_all, extensible, end_pos, false);
    java_close_block("");
    // A decoded value never holds null in a mandatory component.
    for (const gen_field* component : components) {
        if (optional_component(component)) continue;
        java_emit_line("if (%s%s == null)", ctx->prefix, java_name_of(component));
        java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._field_omit, null, \"%s\");",
                          toed_names.exception_descriptor, component->name != nullptr ? component->name : "");
    }
    // Components with a DEFAULT value that were absent stay null (their getters give the
    // default).
    end_checks(total_len, end_pos);
    if (split != 0) {
        toed_ber_split_decoder(ctx, nullptr, split, arena_format("int %s", tag));
        decode_set_switch(ctx, components, catch_all, extensible, end_pos, true);
    }
}

} // namespace

void toed_ber_decode_structure(toed_ctx* ctx) {
    const gen_type* base = toed_named_base_type(ctx->type);
    const auto* structure = static_cast<const structure_info*>(base->detail);
    std::vector<const gen_field*> components;
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count;
         ++i)
        if (toed_component_generated(&structure->fields[i])) components.push_back(&structure->fields[i]);
    bool extensible = toed_type_extensible(base);
    int scope = java_open_scope_if_used();
    const char* total_len =
        arena_dup(java_declare_temp(uint32_t(ctx->depth), nullptr, 4, toed_names.input_length));
    const char* end_pos =
        arena_dup(java_declare_temp(uint32_t(ctx->depth), nullptr, 5,
                                    arena_format("(%s < 0) ? java.lang.Integer.MAX_VALUE : (%s + %s)",
                                                 total_len, toed_names.input_position, total_len)));
    toed_ber_declare_tag(ctx);
    const char* saved_prefix = ctx->prefix;
    int32_t steps = 0;
    for (const char* c = ctx->value; c != nullptr && *c != '\0'; ++c)
        if (*c == '.' || *c == '(') ++steps;
    if (steps > 2) {
        const char* temp = java_declare_temp(uint32_t(ctx->depth), ctx->class_name, 2, ctx->value);
        ctx->prefix = arena_concat(temp, ".", nullptr);
    }
    // A split-off method takes the value as "this": only the value method's own top value
    // is split, never one reached through a cached access path.
    bool splittable = toed_ber_may_split(ctx, java_emitter.block) && std::strcmp(ctx->prefix, "this.") == 0;
    if (base->kind == GK_SET && components.size() > 1)
        decode_set(ctx, components, extensible, total_len, end_pos, splittable);
    else
        decode_sequence(ctx, components, extensible, total_len, end_pos, splittable);
    ctx->prefix = saved_prefix;
    if (scope != 0) java_close_block("");
}
