// The BER and DER encoders of SET and SEQUENCE values: the components from the last to
// the first, each with its tags, their lengths added up in the level's "len" temporary;
// unknown extensions relayed under -relaySafe; DEFAULT values left out under DER; the
// components of a DER SET in the canonical order of their tags (class, then number).
#include "javagen/coders/ber/ber_structures.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/tag_list.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_diagnostics.h"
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

enum : int32_t {
    CHECK_STRUCTURE_WITHOUT_BLOCK = 1422,
};

bool detailed_messages() {
    return flag_on(flag::debug);
}

const structure_info* components_of(const gen_type* type) {
    return type != nullptr ? static_cast<const structure_info*>(type->detail) : nullptr;
}

// The generated components of a structure, in declaration order.
std::vector<const gen_field*> generated_components(const structure_info* structure) {
    std::vector<const gen_field*> list;
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count;
         ++i)
        if (toed_component_generated(&structure->fields[i])) list.push_back(&structure->fields[i]);
    return list;
}

// The number of root components after the last extension addition.
size_t trailing_root_count(const std::vector<const gen_field*>& components) {
    size_t n = 0;
    for (size_t i = components.size(); i > 0; --i) {
        if ((components[i - 1]->flags & GEN_FIELD_EXTENSION) != 0) return n;
        ++n;
    }
    return 0; // no extension addition: every component is a leading root component
}

const char* java_name_of(const gen_field* component) {
    const char* name = java_field_of(component).java_name;
    return name != nullptr ? name : component->name;
}

const char* default_name_of(const gen_field* component) {
    const char* name = java_field_of(component).default_name;
    if (name != nullptr) return name;
    return arena_concat(java_name_of(component), "__default", nullptr);
}

// The outermost tag of a component's type, or -1 for a type without tags.
int32_t outermost_tag(const gen_field* component) {
    const gen_type* type = component->type;
    if (type == nullptr || short_array_count(type->tags) == 0) return -1;
    return type->tags->slots[0];
}

// Writes the encoder of one component (its presence and DEFAULT tests, its error context).
void encode_component(toed_ctx* parent, const gen_field* component) {
    const char* mark = compiler_string_arena.next;
    toed_ctx ctx;
    toed_ctx_init_nested(&ctx, parent, component->type);
    ctx.value = arena_concat(parent->prefix, java_name_of(component), nullptr);
    ctx.prefix = arena_concat(ctx.value, ".", nullptr);
    ctx.flags |= TOED_BER_TAGS;
    int opened = 0;
    if ((component->flags & (GEN_FIELD_OPTIONAL | GEN_FIELD_EXTENSION)) != 0) {
        java_open_block(arena_format("if (%s != null) ", ctx.value));
        ++opened;
    }
    if (toed_der_switch && (component->flags & GEN_FIELD_HAS_DEFAULT) != 0) {
        const char* value = ctx.value;
        const char* fallback = arena_concat(parent->prefix, default_name_of(component), nullptr);
        // Value equality of every kind: the run-time's value classes and the generated
        // structures and lists each compare by value.
        java_open_block(arena_format("if (!%s.abstractEqualTo(%s)) ", value, fallback));
        ++opened;
    }
    java_open_block(detailed_messages() ? "try " : "");
    toed_ber_encode_value(&ctx, true);
    if (java_options.debug_level2)
        java_emit_line("BerDebug.traceField(\"%s\", %s);", component->name != nullptr ? component->name : "",
                       toed_names.coder);
    if (detailed_messages()) {
        toed_ber_open_catch("EncoderException");
        java_emit_line("ee.appendFieldContext(\"%s\", \"%s\");",
                       component->name != nullptr ? component->name : "",
                       java_type_display_name(component->type).c_str());
        java_emit_line("throw ee;");
    }
    java_close_block("");
    java_close_blocks(opened);
    toed_ctx_release(&ctx);
    arena_release_to(&compiler_string_arena, mark);
}

// Writes the relay of the unknown extensions of a SEQUENCE.
void relay_unknown_extensions(const toed_ctx* ctx, const char* len) {
    const char* idx = java_declare_temp(uint32_t(ctx->depth), nullptr, 1,
                                        arena_concat(ctx->prefix, "numberOfUnknownExtensions()", nullptr));
    const char* coder = toed_names.coder;
    if (detailed_messages()) java_open_block("try ");
    java_emit_line("if (%s > 0 && %sgetRelayID() != %s.toString())", idx, ctx->prefix, coder);
    java_emit_line_at(
        java_emitter.level + 1,
        "throw new EncoderException(com.vyr.util.ExceptionDescriptor._relay_error, null, \"extensions "
        "were decoded by the \" + %sgetRelayID() + \" but are relayed by the \" + %s.toString());",
        ctx->prefix, coder);
    java_emit_line("while (%s-- > 0)", idx);
    java_emit_line_at(java_emitter.level + 1, "%s += %s.write(%sgetUnknownExtension(%s));", len,
                      toed_names.output, ctx->prefix, idx);
    if (detailed_messages()) {
        toed_ber_open_catch("EncoderException");
        java_emit_line("ee.appendExtensionContext(\"%s\", %s);", java_type_display_name(ctx->type).c_str(),
                       idx);
        java_emit_line("throw ee;");
        java_close_block("");
    }
}

// Ends the method at this point and goes on in a split-off method that takes the structure's
// value and its length so far: the method returns what the split-off one returns.
void split_encoder(const toed_ctx* ctx, const char* len) {
    int32_t number = toed_split_next_number();
    std::string value_name(ctx->prefix, std::strlen(ctx->prefix) - 1);
    int32_t level = java_emitter.level;
    java_emit_line("return %s%d(%s, %s, %s, %s);", toed_names.value_encoder, number, toed_names.coder,
                   toed_names.output, value_name.c_str(), len);
    java_emit_line_at(level - 1, "}");
    java_emit_ln("%s", "");
    java_emit_line_at(level - 1, "private int %s%d(%s %s, %s %s, %s %s, int %s)", toed_names.value_encoder, number,
                      toed_der_switch ? "DerCoder" : "BerCoder", toed_names.coder, toed_names.ber_output,
                      toed_names.output, ctx->class_name, value_name.c_str(), len);
    java_emit_line_at(level + 1, "throws EncoderException");
    java_emit_line_at(level - 1, "{");
    toed_split_reset_lines();
}

// Encodes the components from the last to the first; with -limitmethodsize a component whose
// code would bring the method to the limit begins a split-off method (not the first one
// written, which would leave the method empty).
struct component_walk {
    toed_ctx* ctx;
    const char* len;
    bool splittable;
    bool started = false;
    void encode(const gen_field* component) {
        if (splittable && started && toed_ber_split_due(toed_ber_member_weight(component->type)))
            split_encoder(ctx, len);
        encode_component(ctx, component);
        started = true;
    }
};

// An identifier value with the constructed bit of its first octet cleared.
unsigned primitive_form(unsigned identifier) {
    int octets = (identifier & 0xFF000000u) != 0 ? 4 : (identifier & 0xFF0000u) != 0 ? 3 : (identifier & 0xFF00u) != 0 ? 2 : 1;
    return identifier & ~(0x20u << (8 * (octets - 1)));
}

// The identifier values, in primitive form, that the chosen alternative of an untagged
// CHOICE can carry.
std::vector<unsigned> choice_case_tags(const gen_type* type) {
    bool any = false;
    std::vector<unsigned> tags;
    for (unsigned t : toed_ber_start_tags(type, &any)) {
        unsigned p = primitive_form(t);
        if (std::find(tags.begin(), tags.end(), p) == tags.end()) tags.push_back(p);
    }
    return tags;
}

bool untagged_choice(const gen_field* component) {
    return outermost_tag(component) < 0 && toed_named_base_type(component->type)->kind == GK_CHOICE;
}

// An untagged open type (or ANY): its tag is that of the value it holds.
bool untagged_open(const gen_field* component) {
    return outermost_tag(component) < 0 && !untagged_choice(component);
}

// The DER SET whose order is known only at run time (an untagged CHOICE component takes the
// tag of its chosen alternative, relayed extensions bring theirs): an array of the
// components' identifier values sorted in the canonical order of tags (class, then number;
// X.690 10.3), walked from the highest down as the output is filled backwards, each entry
// selecting its component's code.
// The head of a split-off method of a sorted DER SET, which takes the value, the identifier
// of the entry and the length so far (the caller's level is that of the method body).
void begin_sorted_split(const toed_ctx* ctx, int32_t number, const std::string& value_name, const char* entry,
                        const char* len, int32_t level) {
    java_emit_line_at(level - 1, "}");
    java_emit_ln("%s", "");
    java_emit_line_at(level - 1, "private int %s%d(DerCoder %s, %s %s, %s %s, int %s, int %s)", toed_names.value_encoder,
                      number, toed_names.coder, toed_names.ber_output, toed_names.output, ctx->class_name,
                      value_name.c_str(), entry, len);
    java_emit_line_at(level + 1, "throws EncoderException");
    java_emit_line_at(level - 1, "{");
    toed_split_reset_lines();
}

void encode_set_sorted(toed_ctx* ctx, const std::vector<const gen_field*>& components, bool relay, const char* len,
                       bool splittable) {
    int32_t d = ctx->depth;
    const char* array = arena_format("sort_tags%d", d);
    std::string entries;
    // An untagged open-type component (the front end lets one through only where no other
    // root component could be confused with it) is sorted by the identifier its stored
    // encoding begins with; its entry is recognised by that value before the switch.
    const gen_field* open = nullptr;
    const char* open_tag = nullptr;
    for (const gen_field* c : components)
        if (untagged_open(c)) open = c;
    if (open != nullptr) {
        splittable = false;
        const char* value = arena_concat(ctx->prefix, java_name_of(open), nullptr);
        const char* tag = arena_format("com.vyr.coders.der.DerCoder.openTypeTag(%s)", value);
        open_tag = arena_format("open_tag%d", d);
        if ((open->flags & (GEN_FIELD_OPTIONAL | GEN_FIELD_EXTENSION)) != 0)
            java_emit_line("int %s = %s != null ? %s : -1;", open_tag, value, tag);
        else
            java_emit_line("int %s = %s;", open_tag, tag);
    }
    for (const gen_field* c : components) {
        if (!entries.empty()) entries += ", ";
        if (c == open) {
            entries += open_tag;
        } else if (untagged_choice(c)) {
            const char* value = arena_concat(ctx->prefix, java_name_of(c), nullptr);
            const char* tag = arena_format("com.vyr.coders.der.DerCoder.choiceTag(%s.getTag())", value);
            if ((c->flags & (GEN_FIELD_OPTIONAL | GEN_FIELD_EXTENSION)) != 0)
                entries += arena_format("%s != null ? %s : -1", value, tag);
            else
                entries += tag;
        } else {
            entries += arena_format("0x%X", unsigned(tag_octets_value(uint16_t(outermost_tag(c)), 0)));
        }
    }
    java_emit_line("int[] %s = {%s};", array, entries.c_str());
    std::string value_name(ctx->prefix, std::strlen(ctx->prefix) - 1);
    if (relay)
        java_emit_line("%s = %s.mergeUnknownExtensions(%s, %s);", array, toed_names.coder, value_name.c_str(),
                       array);
    else
        java_emit_line("com.vyr.coders.der.DerCoder.sortTags(%s);", array);
    java_open_block(arena_format("for (int i%d = %s.length - 1; i%d >= 0; i%d--) ", d, array, d, d));
    // -limitmethodsize: a SET that brings the method to the limit hands each entry to a
    // split-off method that holds the switch.
    const char* selector = arena_format("%s[i%d]", array, d);
    bool split = splittable && toed_counted_estimate(ctx->type) >= 3 &&
                 toed_ber_split_due(int64_t(toed_ber_line_weight()) * toed_counted_estimate(ctx->type));
    if (split) {
        int32_t number = toed_split_next_number();
        java_emit_line("%s = %s%d(%s, %s, %s, %s, %s);", len, toed_names.value_encoder, number, toed_names.coder,
                       toed_names.output, value_name.c_str(), selector, len);
        int32_t level = java_emitter.level - 1;
        java_close_block("//for");
        java_emit_line("return %s;", len);
        selector = arena_format("st%d", d);
        begin_sorted_split(ctx, number, value_name, selector, len, level);
    }
    if (open != nullptr) {
        // The open type's entry once (an unknown extension of the same identifier, which a
        // valid value cannot hold, comes after it).
        java_open_block(arena_format("if (%s >= 0 && %s == %s) ", open_tag, selector, open_tag));
        java_emit_line("%s = -1;", open_tag);
        encode_component(ctx, open);
        java_emit_line("continue;");
        java_close_block("");
    }
    java_open_block(arena_format("switch (%s) ", selector));
    bool started = false;
    for (size_t i = components.size(); i > 0; --i) {
        const gen_field* c = components[i - 1];
        if (c == open) continue;
        if (split && started && toed_ber_split_due(toed_ber_member_weight(c->type))) {
            // The rest of the cases go on in the next split-off method.
            int32_t number = toed_split_next_number();
            int32_t level = java_emitter.level - 1; // the method body's, which holds the switch
            java_emit_line("default:");
            java_emit_line_at(level + 2, "%s = %s%d(%s, %s, %s, %s, %s);", len, toed_names.value_encoder, number,
                              toed_names.coder, toed_names.output, value_name.c_str(), selector, len);
            java_emit_line_at(level, "}");
            java_emit_line_at(level, "return %s;", len);
            begin_sorted_split(ctx, number, value_name, selector, len, level);
            java_emit_line_at(level, "switch (%s) {", selector);
        }
        started = true;
        if (untagged_choice(c)) {
            for (unsigned t : choice_case_tags(c->type))
                java_emit_line("case 0x%X:", t);
        } else {
            java_emit_line("case 0x%X:", unsigned(tag_octets_value(uint16_t(outermost_tag(c)), 0)));
        }
        ++java_emitter.level;
        encode_component(ctx, c);
        java_emit_line("break;");
        --java_emitter.level;
    }
    if (relay) {
        // An entry of an unknown extension: its index in bits 16-31.
        java_emit_line("default:");
        java_emit_line_at(java_emitter.level + 1, "%s += %s.write(%sgetUnknownExtension((%s >> 16) & 0xFFFF));", len,
                          toed_names.output, ctx->prefix, selector);
    }
    java_close_block("//switch");
    if (!split) java_close_block("//for");
}

int32_t count_access_steps(const char* text) {
    int32_t n = 0;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c)
        if (*c == '.' || *c == '(') ++n;
    return n;
}

} // namespace

void toed_ber_encode_structure(toed_ctx* ctx) {
    const gen_type* base = toed_named_base_type(ctx->type);
    std::vector<const gen_field*> components = generated_components(components_of(base));
    bool extensible = toed_type_extensible(base);
    bool relay = flag_on(flag::relaySafe) && extensible;
    bool is_set = base->kind == GK_SET;
    if (components.empty() && !relay) {
        toed_ctx_set_result(ctx, "0");
        return;
    }
    if (java_emitter.block == nullptr) exer_internal_error(TOED_BER_FILE_CODE, CHECK_STRUCTURE_WITHOUT_BLOCK);
    const char* len = java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, nullptr, 0, "0");
    len = arena_dup(len);
    toed_ctx_set_result(ctx, len);
    uintptr_t saved_word = ctx->reserved7;
    ctx->reserved7 = reinterpret_cast<uintptr_t>(ctx->result);
    const char* saved_prefix = ctx->prefix;
    int scope = 0;
    if (components.size() > 1 || count_access_steps(ctx->value) > 2) {
        scope = java_open_scope_if_used();
        const char* temp = java_declare_temp(uint32_t(ctx->depth), ctx->class_name, 2, ctx->value);
        ctx->prefix = arena_concat(temp, ".", nullptr);
    }
    // A split-off method takes the value through the cached temporary, never as "this".
    component_walk walk{ctx, len,
                        toed_ber_may_split(ctx, java_emitter.block) && ctx->prefix != saved_prefix};
    if (toed_der_switch && is_set) {
        // DER: the components in the canonical order of their outermost tags, written
        // from the highest tag down as the output is filled backwards.
        // A component alone needs no order; an untagged CHOICE or open type beside others,
        // or relayed extensions, are ordered at run time.
        bool untagged = false;
        for (const gen_field* c : components)
            if (outermost_tag(c) < 0) untagged = true;
        if ((untagged && components.size() > 1) || relay) {
            encode_set_sorted(ctx, components, relay, len, walk.splittable);
        } else {
            std::vector<const gen_field*> sorted = components;
            std::stable_sort(sorted.begin(), sorted.end(), [](const gen_field* a, const gen_field* b) {
                int32_t ta = outermost_tag(a), tb = outermost_tag(b);
                if (tag_code_class(uint16_t(ta)) != tag_code_class(uint16_t(tb)))
                    return tag_code_class(uint16_t(ta)) < tag_code_class(uint16_t(tb));
                return tag_code_number(uint16_t(ta)) < tag_code_number(uint16_t(tb));
            });
            for (size_t i = sorted.size(); i > 0; --i)
                walk.encode(sorted[i - 1]);
        }
    } else {
        // BER: the components of a SET in the order of their definition (the model keeps
        // a SET's components in the canonical order of their tags).
        if (is_set)
            std::stable_sort(components.begin(), components.end(),
                             [](const gen_field* a, const gen_field* b) { return a->number < b->number; });
        size_t trailing = trailing_root_count(components);
        size_t e = components.size();
        for (size_t i = e; i > e - trailing; --i)
            walk.encode(components[i - 1]);
        if (relay && (!toed_der_switch || !is_set)) relay_unknown_extensions(ctx, len);
        for (size_t i = e - trailing; i > 0; --i)
            walk.encode(components[i - 1]);
    }
    if (scope != 0) java_close_block("");
    ctx->prefix = saved_prefix;
    ctx->reserved7 = saved_word;
}
