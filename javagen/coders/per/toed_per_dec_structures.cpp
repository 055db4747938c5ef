// The PER decoders of the structured kinds: SET and SEQUENCE (presence bits, root
// components, the extension bit, the extension bitmap, additions and groups read from a
// nested stream, unknown additions skipped or kept for a relay), CHOICE (root index,
// extension index, root and extension switches, unknown alternatives skipped or kept) and
// SET OF / SEQUENCE OF (length determinants with fragments, elements, size checks).
#include <functional>
#include <string>
#include <vector>

#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_components.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/per/toed_per.h"
#include "javagen/coders/per/toed_per_dec.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"

namespace {

const char* temp(const char* type, int kind, int depth, const char* initializer) {
    return java_declare_temp_in(uint32_t(depth), java_emitter.block, type, kind, initializer);
}

const char* name_of(const gen_field* c) {
    return c->name != nullptr ? c->name : "";
}

bool is_group(const gen_field* c) {
    return (c->flags & GEN_FIELD_VERSION_BRACKET) != 0;
}

bool relay_safe() {
    return flag_on(flag::relaySafe);
}

// "if (_debug)" with one statement one level deeper.
void traced_line(const std::string& statement) {
    java_emit_line("if (%s)", per_dec.debug);
    java_emit_line_at(java_emitter.level + 1, "%s", statement.c_str());
}

std::string trace_new(const char* record, const std::string& arguments) {
    return std::string("coder.trace(new ") + per_dec_trace(record) + "(" + arguments + "));";
}

// The catch part of a component's block: the failure wrapped with the context line.
void close_with_context(const std::string& context_line) {
    if (!per_dec_detailed()) {
        java_close_block("");
        return;
    }
    java_close_block(" catch (Exception e) {");
    java_emit_line_at(java_emitter.level + 1, "DecoderException de = DecoderException.wrapException(e);");
    java_emit_line_at(java_emitter.level + 1, "%s", context_line.c_str());
    java_emit_line_at(java_emitter.level + 1, "throw de;");
    java_emit_line("}");
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The members of the group that starts at the component (in structure order).
std::vector<const gen_field*> group_members(const structure_info* s, const gen_field* first) {
    std::vector<const gen_field*> members;
    for (int32_t i = int32_t(first - s->fields); i < s->field_count; ++i) {
        const gen_field* c = &s->fields[i];
        if (c != first && (c->flags & GEN_FIELD_GROUP_FIRST) != 0) break;
        if (!is_group(c) || (c->flags & GEN_FIELD_EXTENSION) == 0) break;
        if (toed_component_generated(c) || per_dec_removed(c)) members.push_back(c);
    }
    return members;
}

bool group_all_removed(const std::vector<const gen_field*>& members) {
    for (const gen_field* m : members)
        if (!per_dec_removed(m)) return false;
    return true;
}

// --- SET and SEQUENCE -------------------------------------------------------------------

// The line weights of a component under -nodebug, the default and -debug 2, and the
// number of presence bits from which an array may hold them.
const int SEQUENCE_WEIGHTS[3] = {4, 9, 15};
constexpr int PRESENCE_ARRAY_THRESHOLD = 11;

// One component: its block, the object it is decoded into, its traces and wrapping.
void field_decoder(toed_ctx* ctx, const gen_field* c, bool extension, bool wrapped) {
    java_emit_line("// Decode %s '%s'", extension ? "extension" : "field", name_of(c));
    java_open_block(per_dec_detailed() ? "try " : "");
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, c->type);
    nested.member_name = java_component_identifier(c);
    const char* value = arena_concat(ctx->prefix, java_component_identifier(c));
    nested.value = value;
    nested.prefix = arena_concat(value, ".");
    if (per_dec_makes_object(c->type)) {
        nested.flags |= TOED_CTX_BUILD_NEW;
    } else {
        java_emit_line("if (%s == null)", value);
        java_emit_line_at(java_emitter.level + 1, "%s = new %s();", value, nested.class_name);
    }
    if (per_dec_traced())
        traced_line(trace_new("PerTraceField", quoted(name_of(c)) + ", " +
                                                   quoted(toed_type_reference_name(c->type, "")) + ", " +
                                                   quoted(toed_kind_asn1_name(&nested))));
    toed_per_decode_value(&nested);
    if (extension && wrapped) java_emit_line("coder.completeWrappedEncoding(source);");
    if (per_dec_traced()) traced_line(trace_new("PerTraceEndItem", ""));
    toed_ctx_release(&nested);
    close_with_context("de.appendFieldContext(\"" + std::string(name_of(c)) + "\", \"" +
                       java_type_display_name(c->type) + "\");");
}

// The components of one part (the root, or a group's members) after their presence bits:
// each optional one under its presence test, absent ones set to null.
void decode_components(toed_ctx* ctx, const std::vector<const gen_field*>& part, int depth, bool extension,
                       bool wrapped) {
    for (const gen_field* c : part) {
        if (per_dec_removed(c)) continue;
        bool optional = per_dec_optional(c);
        const char* id = java_component_identifier(c);
        if (optional) java_open_block(arena_format("if (has_%s%d) ", id, depth));
        field_decoder(ctx, c, extension, wrapped);
        if (optional) {
            java_close_block(" else {");
            java_emit_line_at(java_emitter.level + 1, "%s%s = null;", ctx->prefix, id);
            java_emit_line("}");
        }
    }
}

// The presence bits of the optional components of one part.
void presence_bits(const std::vector<const gen_field*>& part, int depth) {
    for (const gen_field* c : part) {
        if (!per_dec_optional(c)) continue;
        std::string read =
            per_dec_traced() ? std::string("coder.loadPresence(source, ") + per_dec.debug + ")" : "source.readBit()";
        if (!per_dec_removed(c)) {
            java_emit_line("boolean has_%s%d = %s;", java_component_identifier(c), depth, read.c_str());
        } else {
            java_emit_line("if (%s)", read.c_str());
            java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._per_field_removed, null, \"%s\");",
                              per_dec_descriptor(), name_of(c));
        }
    }
}

// The null stores of the extension additions that can be present (for a value whose
// extension bit is clear).
void null_additions(toed_ctx* ctx, const structure_info* s, const std::vector<const gen_field*>& additions) {
    for (const gen_field* a : additions) {
        if (!is_group(a)) {
            if (!per_dec_removed(a)) java_emit_line("%s%s = null;", ctx->prefix, java_component_identifier(a));
            continue;
        }
        for (const gen_field* m : group_members(s, a))
            if (!per_dec_removed(m)) java_emit_line("%s%s = null;", ctx->prefix, java_component_identifier(m));
    }
}

void extension_end(const toed_ctx* ctx, const char* saved);

// The splitting of the extension part under -limitmethodsize (the type's own value method
// only): the first split-off method is called as a statement, after which the method ends
// the extension part and returns; later ones are returned.
struct extension_split {
    bool may_split = false;
    int limit = 0;
    bool closed = false; // the extension part has been ended in an earlier method
    bool array = false;  // the presence bits stand in extField
};

void split_extension_phase(toed_ctx* ctx, extension_split& split, const std::vector<std::string>& names,
                           const char* len, const char* saved) {
    std::string arguments = "(coder, source, data";
    std::string parameters = std::string("(PerCoder coder, InputBitStream source, ") + ctx->class_name + " data";
    if (split.array) {
        arguments += ", extField";
        parameters += ", boolean[] extField";
    }
    for (const std::string& name : names) {
        if (name.empty() || split.array) continue;
        arguments += ", " + name;
        parameters += ", boolean " + name;
    }
    arguments += std::string(", ") + len + ", " + saved;
    parameters += std::string(", int ") + len + ", InputBitStream " + saved;
    if (per_dec_traced()) {
        arguments += std::string(", ") + per_dec.debug;
        parameters += std::string(", boolean ") + per_dec.debug;
    }
    int k = toed_split_next_number();
    if (!split.closed) {
        java_emit_line("decodeValue%d%s);", k, arguments.c_str());
        extension_end(ctx, saved);
        per_dec_return(ctx);
        split.closed = true;
    } else {
        java_emit_line("return decodeValue%d%s);", k, arguments.c_str());
    }
    int level = java_emitter.level;
    java_emit_line_at(level - 1, "}");
    java_emit("\n");
    java_emit_line_at(level - 1, "private static %s decodeValue%d%s)", ctx->class_name, k, parameters.c_str());
    java_emit_line_at(level + 1, "throws IOException, DecoderException, DecodeFailedException");
    java_emit_line_at(level - 1, "{");
    toed_split_reset_lines();
}

void extension_part(toed_ctx* ctx, const structure_info* s, const std::vector<const gen_field*>& additions,
                    const char* len, const char* saved, extension_split split = {}) {
    int d = ctx->depth;
    const char* x = per_dec_descriptor();
    int count = int(additions.size());
    java_emit_line("%s = coder.decodeNormallySmallLength(source);", len);
    java_emit_line("if (coder.moreFragments())");
    java_emit_line_at(java_emitter.level + 1,
                      "throw new DecoderException(%s._too_many_ext_additions, null, \"%d or more\");", x, 16384);
    if (java_options.method_size_limit > 0) java_emit_line_at(java_emitter.level - 1, "/** Extensions preamble **/");
    // The presence bitmap: a bit at each known position that the bitmap reaches.
    std::vector<std::string> tests(additions.size());
    int group = 0;
    std::vector<bool> kept(additions.size());
    int variables = 0;
    for (int i = 0; i < count; ++i) {
        const gen_field* a = additions[size_t(i)];
        kept[size_t(i)] = is_group(a) ? !group_all_removed(group_members(s, a)) : !per_dec_removed(a);
        if (kept[size_t(i)]) ++variables;
    }
    // Under -limitmethodsize eleven or more presence variables may stand in one array.
    int limit = java_options.method_size_limit;
    split.array = limit > 0 && variables >= PRESENCE_ARRAY_THRESHOLD &&
                  int64_t(toed_split_lines()) +
                          int64_t(toed_pick_by_debug_level(SEQUENCE_WEIGHTS) + 3) * variables >=
                      limit;
    if (split.array) {
        java_emit_line("boolean[] extField = {");
        int k = 0;
        for (int i = 0; i < count; ++i) {
            bool more = false;
            for (int j = i + 1; j < count && !more; ++j)
                more = kept[size_t(j)];
            const gen_field* a = additions[size_t(i)];
            if (kept[size_t(i)]) {
                tests[size_t(i)] = arena_format("extField[%d]", k++);
                java_emit_line_at(java_emitter.level + 1, "%s > %d ? source.readBit() : false%s /* %s */", len, i,
                                  more ? "," : "};", java_component_identifier(a));
            } else {
                // A removed position is read only where the bitmap reaches it.
                std::vector<const gen_field*> members = is_group(a) ? group_members(s, a)
                                                                    : std::vector<const gen_field*>{a};
                java_emit_line_at(java_emitter.level + 1, "checkRemoved(%s > %d && source.readBit(), \"%s\")%s", len,
                                  i, members.empty() ? "" : name_of(members[0]), more ? " ||" : ";");
                per_dec.check_removed = true;
            }
        }
    }
    for (int i = 0; i < count && !split.array; ++i) {
        const gen_field* a = additions[size_t(i)];
        if (!is_group(a)) {
            if (!per_dec_removed(a)) {
                tests[size_t(i)] = arena_format("has_%s%d", java_component_identifier(a), d);
                java_emit_line("boolean %s = %s > %d ? source.readBit() : false;", tests[size_t(i)].c_str(), len, i);
            } else {
                java_emit_line("if (%s > %d && source.readBit())", len, i);
                java_emit_line_at(java_emitter.level + 1,
                                  "throw new DecoderException(%s._per_field_removed, null, \"%s\");", x, name_of(a));
            }
            continue;
        }
        std::vector<const gen_field*> members = group_members(s, a);
        int g = group++;
        if (!group_all_removed(members)) {
            tests[size_t(i)] = arena_format("_has_extgroup%d_%d", g, d);
            java_emit_line("boolean %s = %s > %d ? source.readBit() : false;", tests[size_t(i)].c_str(), len, i);
        } else {
            java_emit_line("if (%s > %d && source.readBit()/*0*/)", len, i);
            java_emit_line_at(java_emitter.level + 1,
                              "throw new DecoderException(%s._per_field_removed, null, \"%s\");", x,
                              members.empty() ? "" : name_of(members[0]));
        }
    }
    // The presence bits of additions this version does not know. A relay keeps each bit
    // (an absent addition as a null entry), so that it writes the same bitmap again.
    java_emit_line("int unknown_exts%d = 0;", d);
    if (relay_safe()) java_emit_line("boolean[] unknown_bits%d = new boolean[%s > %d ? %s - %d : 0];", d, len, count,
                                     len, count);
    java_emit_line("if (%s > %d)", len, count);
    java_emit_line_at(java_emitter.level + 1, "for (int idx%d = 0; idx%d < %s - %d; idx%d++) {", d, d, len, count, d);
    if (relay_safe()) {
        java_emit_line_at(java_emitter.level + 2, "if (unknown_bits%d[idx%d] = source.readBit())", d, d);
    } else {
        java_emit_line_at(java_emitter.level + 2, "if (source.readBit())");
    }
    java_emit_line_at(java_emitter.level + 3, "++unknown_exts%d;", d);
    java_emit_line_at(java_emitter.level + 1, "}");
    java_emit_line_at(java_emitter.level - 1, "/** Decode extension fields **/");
    java_emit_line("%s = source;", saved);
    java_emit_line("source = coder.createNestedStream(%s);", saved);
    java_open_block("try ");
    group = 0;
    for (int i = 0; i < count; ++i) {
        const gen_field* a = additions[size_t(i)];
        if (split.may_split && !tests[size_t(i)].empty() && toed_split_lines() + 2 >= split.limit)
            split_extension_phase(ctx, split, tests, len, saved);
        if (!is_group(a)) {
            if (tests[size_t(i)].empty()) continue;
            java_open_block(arena_concat("if (", tests[size_t(i)].c_str(), ") "));
            field_decoder(ctx, a, true, true);
            java_close_block(" else {");
            java_emit_line_at(java_emitter.level + 1, "%s%s = null;", ctx->prefix, java_component_identifier(a));
            java_emit_line("}");
            continue;
        }
        int g = group++;
        if (tests[size_t(i)].empty()) continue;
        std::vector<const gen_field*> members = group_members(s, a);
        java_open_block(arena_concat("if (", tests[size_t(i)].c_str(), ") "));
        if (per_dec_detailed()) java_open_block("try ");
        presence_bits(members, d);
        decode_components(ctx, members, d, true, false);
        java_emit_line("coder.completeWrappedEncoding(source);");
        if (per_dec_detailed()) {
            java_close_block(" catch (DecoderException e) {");
            java_emit_line_at(java_emitter.level + 1, "throw e;");
            java_emit_line("} catch (Exception e) {");
            java_emit_line_at(java_emitter.level + 1, "DecoderException de = DecoderException.wrapException(e);");
            java_emit_line_at(java_emitter.level + 1, "de.appendFieldContext(\"extension group #%d\", \"%s\");", g + 1,
                              java_type_display_name(ctx->type).c_str());
            java_emit_line_at(java_emitter.level + 1, "throw de;");
            java_emit_line("}");
        }
        java_close_block(" else {");
        for (const gen_field* m : members)
            if (!per_dec_removed(m))
                java_emit_line_at(java_emitter.level + 1, "%s%s = null;", ctx->prefix, java_component_identifier(m));
        java_emit_line("}");
    }
    if (!split.closed) extension_end(ctx, saved);
}

// The end of the extension part: the nested stream closed, unknown additions skipped or,
// under relay, kept with the rules that read them.
void extension_end(const toed_ctx* ctx, const char* saved) {
    int d = ctx->depth;
    java_close_block(" finally {");
    java_emit_line_at(java_emitter.level + 1, "source.close();");
    java_emit_line("}");
    java_emit_line("source = %s;", saved);
    const char* octets = arena_dup(per_dec_helper("PerOctets").c_str());
    if (relay_safe()) {
        java_open_block(arena_format("for (int idx%d = 0; idx%d < unknown_bits%d.length; idx%d++) ", d, d, d, d));
        java_open_block(arena_format("if (!unknown_bits%d[idx%d]) ", d, d));
        java_emit_line("%saddUnknownExtension(null, coder.toString());", ctx->prefix);
        java_emit_line("continue;");
        java_close_block("");
        if (per_dec_detailed()) java_open_block("try ");
        if (per_dec_traced()) {
            traced_line(trace_new("PerTraceField", arena_format("\"unknown extension #\" + idx%d, null, null", d)));
            java_emit_line("%saddUnknownExtension(%s.decode(coder, source, 0, %s), coder.toString());", ctx->prefix,
                           octets, per_dec.debug);
            traced_line(trace_new("PerTraceEndItem", ""));
        } else {
            java_emit_line("%saddUnknownExtension(%s.decode(coder, source, 0), coder.toString());", ctx->prefix,
                           octets);
        }
        if (per_dec_detailed()) close_with_context(arena_format("de.appendExtensionContext(null, idx%d);", d));
        java_close_block("");
        return;
    }
    java_open_block(arena_format("for (int idx%d = 0; idx%d < unknown_exts%d; idx%d++) ", d, d, d, d));
    if (per_dec_detailed()) java_open_block("try ");
    if (per_dec_traced()) {
        traced_line(trace_new("PerTraceField", arena_format("\"unknown extension #\" + idx%d, null, null", d)));
        java_emit_line("%s.skip(coder, source, %s);", octets, per_dec.debug);
        traced_line(trace_new("PerTraceEndItem", ""));
    } else {
        java_emit_line("%s.skip(coder, source);", octets);
    }
    if (per_dec_detailed()) close_with_context(arena_format("de.appendExtensionContext(null, idx%d);", d));
    java_close_block("");
}

// --- CHOICE -------------------------------------------------------------------------------

void alternative_decoder(toed_ctx* ctx, const gen_field* c, bool extension) {
    const char* kind_word = extension ? "extension" : "alternative";
    java_emit_line("// Decode %s '%s'", kind_word, name_of(c));
    java_open_block(per_dec_detailed() ? "try " : "");
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, c->type);
    nested.member_name = java_component_identifier(c);
    const char* item;
    if (per_dec_makes_object(c->type)) {
        nested.flags |= TOED_CTX_BUILD_NEW;
        item = temp(nested.class_name, 24, nested.depth, c->type->kind == GK_OPEN_TYPE ? "null" : nullptr);
    } else {
        item = temp(nested.class_name, 24, nested.depth, arena_concat("new ", nested.class_name, "()"));
    }
    nested.value = item;
    nested.prefix = arena_concat(item, ".");
    java_emit_line("// Decode %s '%s'", kind_word, name_of(c));
    std::string assign = ctx->depth == 0 ? arena_format("%smChosenValue = %s;", ctx->prefix, item)
                                         : arena_format("%sset%s(%s);", ctx->prefix, java_member_name(c), item);
    int32_t kind = c->type->kind;
    bool in_place = !per_dec_makes_object(c->type) &&
                    (kind == GK_SET || kind == GK_SEQUENCE || kind == GK_CHOICE ||
                     (kind >= GK_SET_OF_ARRAY && kind <= GK_SEQUENCE_OF_UNBOUNDED) || kind == GK_SET_OF_DLINKED ||
                     kind == GK_SEQUENCE_OF_DLINKED || kind == GK_SET_OF_DLINKED_PLUS ||
                     kind == GK_SEQUENCE_OF_DLINKED_PLUS);
    if (in_place) java_emit_line("%s", assign.c_str());
    if (per_dec_traced())
        traced_line(trace_new("PerTraceField", quoted(name_of(c)) + ", " +
                                                   quoted(toed_type_reference_name(c->type, "")) + ", " +
                                                   quoted(toed_kind_asn1_name(&nested))));
    toed_per_decode_value(&nested);
    if (!in_place) java_emit_line("%s", assign.c_str());
    if (extension) java_emit_line("coder.completeWrappedEncoding(source);");
    if (per_dec_traced()) traced_line(trace_new("PerTraceEndItem", ""));
    toed_ctx_release(&nested);
    close_with_context("de.appendElementContext(\"" + std::string(name_of(c)) + "\", \"" +
                       java_type_display_name(c->type) + "\", 0);");
}

// The split-off method of a moved CHOICE switch: its header and the state it receives.
struct switch_split {
    int weight = 0;
    int limit = 0;
    std::string arguments;  // "(coder, source, data, idx0...);"
    std::string parameters; // "(PerCoder coder, ..., int idx0...)"
};

void split_method_header(toed_ctx* ctx, int number, const std::string& parameters) {
    java_emit_line_at(java_emitter.level - 1, "private static %s decodeValue%d%s", ctx->class_name, number,
                      parameters.c_str());
    java_emit_line_at(java_emitter.level + 1, "throws IOException, DecoderException, DecodeFailedException");
    java_emit_line_at(java_emitter.level - 1, "{");
    toed_split_reset_lines();
}

void choice_cases(toed_ctx* ctx, const std::vector<const gen_field*>& part, const std::vector<int>& numbers,
                  bool extension, const switch_split* split = nullptr, const char* idx = nullptr) {
    for (const gen_field* c : part) {
        if (per_dec_removed(c)) continue;
        if (split != nullptr && split->weight + 3 + toed_split_lines() >= split->limit) {
            // The rest of the switch continues in the next split-off method.
            int k = toed_split_next_number();
            java_emit_line("default:");
            java_emit_line_at(java_emitter.level + 1, "decodeValue%d%s", k, split->arguments.c_str());
            java_emit_line("}");
            java_emit_line("return data;");
            java_emit_line_at(java_emitter.level - 1, "}");
            split_method_header(ctx, k, split->parameters);
            java_emit_line("switch (%s) {", idx);
        }
        if (ctx->depth == 0)
            java_emit_line("case %s_chosen:", java_component_identifier(c));
        else
            java_emit_line("case %s.%s_chosen:", ctx->class_name, java_component_identifier(c));
        ++java_emitter.level;
        alternative_decoder(ctx, c, extension);
        java_emit_line("break;");
        --java_emitter.level;
    }
    for (size_t i = 0; i < part.size(); ++i) {
        if (!per_dec_removed(part[i])) continue;
        java_emit_line("case %d:", numbers[i]);
        java_emit_line_at(java_emitter.level + 1, "// Removed %s '%s'", extension ? "extension" : "alternative",
                          name_of(part[i]));
        java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._per_field_removed, null, \"%s\");",
                          per_dec_descriptor(), name_of(part[i]));
    }
}

// --- the method-size limit of the SEQUENCE decoder --------------------------------------


// The root phase of a SEQUENCE decoder under -limitmethodsize: the presence array and the
// state that a split-off method receives.
struct root_phase {
    bool array = false;               // the presence bits stand in optField
    std::vector<std::string> names;   // the presence variables otherwise
    std::vector<int> slots;           // the array index of each optional root component, -1 removed
    bool may_split = false;           // the method is the type's own value method
    int limit = 0;
    int weight = 0;
};

// Writes the presence bits into the array optField; returns the index of each optional
// root component (in order; -1 for a removed one).
void presence_array(const std::vector<const gen_field*>& roots, int kept, int removed, root_phase& phase,
                    const std::function<void()>& before_bit) {
    std::string read =
        per_dec_traced() ? std::string("coder.loadPresence(source, ") + per_dec.debug + ")" : "source.readBit()";
    std::vector<const gen_field*> optional;
    for (const gen_field* c : roots)
        if (per_dec_optional(c)) optional.push_back(c);
    // Whether an array element follows the optional component at position i.
    auto kept_after = [&](size_t i) {
        for (size_t j = i + 1; j < optional.size(); ++j)
            if (!per_dec_removed(optional[j])) return true;
        return false;
    };
    int k = 0;
    bool initialiser = toed_split_lines() + removed + 1 + kept < phase.limit;
    if (initialiser) {
        java_emit_line("boolean[] optField = {");
        for (size_t i = 0; i < optional.size(); ++i) {
            const gen_field* c = optional[i];
            bool more = kept_after(i);
            if (per_dec_removed(c)) {
                java_emit_line_at(java_emitter.level + 1, "checkRemoved(%s, \"%s\")%s", read.c_str(), name_of(c),
                                  more ? " ||" : ";");
                per_dec.check_removed = true;
                phase.slots.push_back(-1);
            } else {
                java_emit_line_at(java_emitter.level + 1, "%s%s /* %s */", read.c_str(), more ? "," : "};",
                                  java_component_identifier(c));
                phase.slots.push_back(k++);
            }
        }
        return;
    }
    java_emit_line("boolean[] optField = new boolean[%d];", kept);
    for (const gen_field* c : optional) {
        before_bit();
        if (per_dec_removed(c)) {
            java_emit_line("if (%s)", read.c_str());
            java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._per_field_removed, null, \"%s\");",
                              per_dec_descriptor(), name_of(c));
            phase.slots.push_back(-1);
        } else {
            java_emit_line("optField[%d] = %s; /* %s */", k, read.c_str(), java_component_identifier(c));
            phase.slots.push_back(k++);
        }
    }
}

// Ends the method being written at a component boundary and continues in the next
// split-off method, which receives the decoding state.
void split_root_phase(toed_ctx* ctx, const root_phase& phase, const char* has_ext, const char* len,
                      const char* saved) {
    std::string arguments = "(coder, source, data";
    std::string parameters = std::string("(PerCoder coder, InputBitStream source, ") + ctx->class_name + " data";
    if (phase.array) {
        arguments += ", optField";
        parameters += ", boolean[] optField";
    } else {
        for (const std::string& name : phase.names) {
            arguments += ", " + name;
            parameters += ", boolean " + name;
        }
    }
    if (has_ext != nullptr) {
        arguments += std::string(", ") + has_ext + ", " + len + ", " + saved;
        parameters += std::string(", boolean ") + has_ext + ", int " + len + ", InputBitStream " + saved;
    }
    if (per_dec_traced()) {
        arguments += std::string(", ") + per_dec.debug;
        parameters += std::string(", boolean ") + per_dec.debug;
    }
    int k = toed_split_next_number();
    int level = java_emitter.level;
    java_emit_line("return decodeValue%d%s);", k, arguments.c_str());
    java_emit_line_at(level - 1, "}");
    java_emit("\n");
    java_emit_line_at(level - 1, "private static %s decodeValue%d%s)", ctx->class_name, k, parameters.c_str());
    java_emit_line_at(level + 1, "throws IOException, DecoderException, DecodeFailedException");
    java_emit_line_at(level - 1, "{");
    toed_split_reset_lines();
}

// The optional root components that are kept and those that are removed.
int kept_roots(const std::vector<const gen_field*>& roots) {
    int n = 0;
    for (const gen_field* c : roots)
        if (per_dec_optional(c) && !per_dec_removed(c)) ++n;
    return n;
}

int removed_roots(const std::vector<const gen_field*>& roots) {
    int n = 0;
    for (const gen_field* c : roots)
        if (per_dec_optional(c) && per_dec_removed(c)) ++n;
    return n;
}

} // namespace

void toed_per_sequence_decoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    const auto* s = static_cast<const structure_info*>(type->detail);
    int d = ctx->depth;
    bool ext = toed_type_extensible(type);
    const char* x = per_dec_descriptor();
    // A relayed value holds only the unknown additions of the encoding it was decoded from.
    if (ext && relay_safe()) java_emit_line("%sremoveAllUnknownExtensions();", ctx->prefix);
    std::vector<const gen_field*> roots;
    std::vector<const gen_field*> additions; // singles and group firsts
    int optional_roots = 0;
    for (int32_t i = 0; s != nullptr && i < s->field_count; ++i) {
        const gen_field* c = &s->fields[i];
        if (!toed_component_generated(c) && !per_dec_removed(c)) continue;
        if ((c->flags & GEN_FIELD_EXTENSION) == 0) {
            roots.push_back(c);
            if (per_dec_optional(c)) ++optional_roots;
        } else if (!is_group(c) || (c->flags & GEN_FIELD_GROUP_FIRST) != 0 || additions.empty() ||
                   !is_group(additions.back())) {
            additions.push_back(c);
        }
    }
    if (optional_roots >= 65536) {
        java_emit_line("throw new DecoderException(%s._too_many_optional_fields, null, \"%d\");", x, optional_roots);
        return;
    }
    if (additions.size() >= 16384) {
        java_emit_line("throw new DecoderException(%s._too_many_ext_additions, null, \"%d or more\");", x, 16384);
        return;
    }
    const char* has_ext = nullptr;
    const char* len = nullptr;
    const char* saved = nullptr;
    if (ext) {
        has_ext = temp(nullptr, 19, d, "source.readBit()");
        len = temp(nullptr, 0, d, "0");
        saved = temp("InputBitStream", 25, d, "null");
    }
    if (per_dec_traced()) {
        java_emit_line("if (%s) {", per_dec.debug);
        java_emit_line_at(java_emitter.level + 1, "%s",
                          trace_new("PerTraceCollection", ext ? std::string("true, ") + has_ext : "false, false").c_str());
        java_emit_line_at(java_emitter.level + 1, "coder.beginTracePresence();");
        java_emit_line("}");
    }
    int mandatory = 0;
    for (const gen_field* c : roots)
        if (!per_dec_optional(c)) ++mandatory;
    root_phase phase;
    phase.limit = java_options.method_size_limit;
    if (phase.limit > 0) {
        phase.weight = toed_pick_by_debug_level(SEQUENCE_WEIGHTS);
        phase.may_split = d == 0 && (ctx->flags & PER_DEC_OWN_METHOD) != 0;
        phase.array = kept_roots(roots) >= PRESENCE_ARRAY_THRESHOLD &&
                      int64_t(toed_split_lines()) + int64_t(toed_counted_estimate(type)) * phase.weight >= phase.limit;
    }
    // A split point before each optional root component's presence bit: the bits read so far
    // go to the split-off method as parameters.
    auto before_bit = [&]() {
        if (phase.may_split && toed_split_lines() + 1 >= phase.limit) split_root_phase(ctx, phase, has_ext, len, saved);
    };
    if (phase.array) presence_array(roots, kept_roots(roots), removed_roots(roots), phase, before_bit);
    if (!phase.array) {
        for (const gen_field* c : roots) {
            if (!per_dec_optional(c)) continue;
            if (phase.limit > 0) before_bit();
            std::vector<const gen_field*> one = {c};
            presence_bits(one, d);
            if (!per_dec_removed(c)) phase.names.push_back(arena_format("has_%s%d", java_component_identifier(c), d));
        }
    }
    if (per_dec_traced())
        traced_line(trace_new("PerTraceComponents", mandatory == 0 ? std::string("coder.endTracePresence()")
                                                                   : "coder.endTracePresence() + " +
                                                                         std::to_string(mandatory)));
    java_emit_line_at(java_emitter.level - 1, "/** Decode root fields **/");
    if (phase.limit <= 0) {
        decode_components(ctx, roots, d, false, true);
    } else {
        size_t slot = 0;
        for (const gen_field* c : roots) {
            bool optional = per_dec_optional(c);
            int index = optional ? phase.slots.empty() ? 0 : phase.slots[slot] : 0;
            if (optional) ++slot;
            if (per_dec_removed(c)) continue;
            if (phase.may_split && phase.weight + toed_split_lines() > phase.limit)
                split_root_phase(ctx, phase, has_ext, len, saved);
            std::vector<const gen_field*> one = {c};
            if (!phase.array || !optional) {
                decode_components(ctx, one, d, false, true);
                continue;
            }
            java_open_block(arena_format("if (optField[%d]) ", index));
            field_decoder(ctx, c, false, true);
            java_close_block(" else {");
            java_emit_line_at(java_emitter.level + 1, "%s%s = null;", ctx->prefix, java_component_identifier(c));
            java_emit_line("}");
        }
    }
    if (!ext) return;
    java_emit_line_at(java_emitter.level - 1, "/** Decode extensions **/");
    // The top value of its method returns when the extension bit is clear; a value decoded
    // inside another one keeps its extension part in an if/else, so that the enclosing
    // value's later components are still decoded.
    bool top = d == 0;
    if (top) {
        java_open_block(arena_concat("if (!", has_ext, ") "));
        null_additions(ctx, s, additions);
        per_dec_return(ctx);
        java_close_block("");
        extension_split split;
        split.may_split = phase.may_split;
        split.limit = phase.limit;
        extension_part(ctx, s, additions, len, saved, split);
        return;
    }
    java_open_block(arena_concat("if (", has_ext, ") "));
    extension_part(ctx, s, additions, len, saved);
    java_close_block(" else {");
    ++java_emitter.level;
    null_additions(ctx, s, additions);
    --java_emitter.level;
    java_emit_line("}");
}

void toed_per_choice_decoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    const auto* s = static_cast<const structure_info*>(type->detail);
    bool ext = toed_type_extensible(type);
    const char* x = per_dec_descriptor();
    bool relay = ext && relay_safe();
    if (relay) java_emit_line("%sremoveAllUnknownExtensions();", ctx->prefix);
    std::vector<const gen_field*> root, extension;
    std::vector<int> root_numbers, extension_numbers;
    int t = 0;
    for (int32_t i = 0; s != nullptr && i < s->field_count; ++i) {
        const gen_field* c = &s->fields[i];
        if (!toed_component_generated(c) && !per_dec_removed(c)) continue;
        ++t;
        if ((c->flags & GEN_FIELD_EXTENSION) != 0) {
            extension.push_back(c);
            extension_numbers.push_back(t);
        } else {
            root.push_back(c);
            root_numbers.push_back(t);
        }
    }
    int e = ext ? int(extension.size()) : 0;
    int r = t - e;
    int d = ctx->depth;
    const char* idx = temp(nullptr, 1, d, "0");
    std::string bad =
        std::string("throw new DecoderException(") + x + "._bad_choice, null, Integer.toString(" + idx + "));";
    const char* extroot = nullptr;
    if (ext) {
        extroot = temp(nullptr, 18, d, "!source.readBit()");
        java_open_block(arena_concat("if (", extroot, ") "));
    }
    java_emit_line("%s = (int)coder.decodeConstrainedWholeNumber(source, 0, %d) + 1;", idx, r - 1);
    java_emit_line("if (%s < 1 || %s > %d)", idx, idx, r);
    java_emit_line_at(java_emitter.level + 1, "%s", bad.c_str());
    if (per_dec_traced())
        traced_line(trace_new("PerTraceChoice", std::string(idx) + " - 1, " + (ext ? "true" : "false") + ", false, " +
                                                    (r > 1 ? "true" : "false")));
    if (d == 0) java_emit_line("%smChosenFlag = %s;", ctx->prefix, idx);
    // Under -limitmethodsize a switch too long for the method moves into split-off methods
    // of the type's own value method.
    static const int choice_weights[3] = {5, 10, 16};
    int limit = java_options.method_size_limit;
    bool may_move = limit > 0 && d == 0 && (ctx->flags & PER_DEC_OWN_METHOD) != 0;
    int weight = may_move ? toed_pick_by_debug_level(choice_weights) : 0;
    auto too_long = [&](const std::vector<const gen_field*>& part) {
        int kept = 0;
        int removed = 0;
        for (const gen_field* c : part) ++(per_dec_removed(c) ? removed : kept);
        return may_move && int64_t(toed_split_lines()) + int64_t(weight) * kept + 2 + removed >= limit;
    };
    std::string debug_argument = per_dec_traced() ? std::string(", ") + per_dec.debug : "";
    std::string debug_parameter = per_dec_traced() ? std::string(", boolean ") + per_dec.debug : "";
    std::string prefix = std::string("(PerCoder coder, InputBitStream source, ") + ctx->class_name + " data, int " + idx;
    switch_split root_split;
    int root_number = 0;
    if (too_long(root)) {
        root_number = toed_split_next_number();
        root_split = {weight, limit, std::string("(coder, source, data, ") + idx + debug_argument + ");",
                      prefix + debug_parameter + ")"};
        java_emit_line("decodeValue%d%s", root_number, root_split.arguments.c_str());
    } else {
        java_emit_line("switch (%s) {", idx);
        choice_cases(ctx, root, root_numbers, false);
        java_emit_line("}");
    }
    switch_split extension_split;
    int extension_number = 0;
    auto moved_switches = [&]() {
        if (root_number == 0 && extension_number == 0) return;
        // The method ends here; the moved switches follow as methods of their own.
        per_dec_return(ctx);
        java_emit_line_at(java_emitter.level - 1, "}");
        per_dec.return_needed = false;
        struct moved {
            int number;
            const switch_split* split;
            const std::vector<const gen_field*>* part;
            const std::vector<int>* numbers;
            bool extension;
        } parts[] = {{root_number, &root_split, &root, &root_numbers, false},
                     {extension_number, &extension_split, &extension, &extension_numbers, true}};
        for (const moved& m : parts) {
            if (m.number == 0) continue;
            java_emit("\n");
            split_method_header(ctx, m.number, m.split->parameters);
            java_emit_line("switch (%s) {", idx);
            choice_cases(ctx, *m.part, *m.numbers, m.extension, m.split, idx);
            java_emit_line("}");
            java_emit_line("return data;");
            java_emit_line_at(java_emitter.level - 1, "}");
        }
    };
    if (!ext) {
        moved_switches();
        return;
    }
    java_close_block(" else {");
    ++java_emitter.level;
    // The number is read whole: one beyond an int is an unknown alternative too, not one cut
    // down to a known alternative.
    java_emit_line("%s = coder.decodeExtensionIndex(source, %d, %s, false);", idx, r + 1, relay ? "true" : "false");
    if (per_dec_traced()) traced_line(trace_new("PerTraceChoice", std::string(idx) + " - 1, true, true, true"));
    java_emit_line("if (%s < 1)", idx);
    java_emit_line_at(java_emitter.level + 1, "%s", bad.c_str());
    // An alternative this version does not know: its open type is skipped or, under relay,
    // kept with its index and the rules that read it.
    java_open_block(e > 0 ? arena_format("else if (%s > %d) ", idx, t) : "else ");
    if (!relay) {
        if (d == 0) {
            java_emit_line("%smChosenFlag = %s;", ctx->prefix, idx);
            java_emit_line("%smChosenValue = null;", ctx->prefix);
        } else {
            java_emit_line("%ssetChosenFlag(%s);", ctx->prefix, idx);
            java_emit_line("%ssetChosenValue(null);", ctx->prefix);
        }
    }
    if (per_dec_detailed()) java_open_block("try ");
    if (per_dec_traced()) traced_line(trace_new("PerTraceField", "\"unknown alternative\", null, null"));
    if (relay) {
        java_emit_line("%ssetUnknownExtension(%s, %s.decode(coder, source, 0%s), coder.toString());", ctx->prefix, idx,
                       per_dec_helper("PerOctets").c_str(), per_dec_debug_arg().c_str());
    } else if (per_dec_traced()) {
        java_emit_line("%s.skip(coder, source, %s);", per_dec_helper("PerOctets").c_str(), per_dec.debug);
    } else {
        java_emit_line("%s.skip(coder, source);", per_dec_helper("PerOctets").c_str());
    }
    if (per_dec_traced()) traced_line(trace_new("PerTraceEndItem", ""));
    if (per_dec_detailed()) close_with_context(arena_format("de.appendExtensionContext(null, %s - %d);", idx, r + 1));
    if (e > 0) {
        java_close_block(" else {");
        ++java_emitter.level;
        const char* saved = temp("InputBitStream", 25, d, "null");
        java_emit_line("%s = source;", saved);
        java_emit_line("source = coder.createNestedStream(%s);", saved);
        java_open_block("try ");
        if (d == 0) java_emit_line("%smChosenFlag = %s;", ctx->prefix, idx);
        if (too_long(extension)) {
            extension_number = toed_split_next_number();
            extension_split = {weight, limit,
                               std::string("(coder, source, data, ") + idx + ", " + extroot + ", " + saved +
                                   debug_argument + ");",
                               prefix + ", boolean " + extroot + ", InputBitStream " + saved + debug_parameter + ")"};
            java_emit_line("decodeValue%d%s", extension_number, extension_split.arguments.c_str());
        } else {
            java_emit_line("switch (%s) {", idx);
            choice_cases(ctx, extension, extension_numbers, true);
            java_emit_line("}");
        }
        java_close_block(" finally {");
        java_emit_line_at(java_emitter.level + 1, "source.close();");
        java_emit_line("}");
        java_emit_line("source = %s;", saved);
        --java_emitter.level;
        java_emit_line("}");
    } else {
        java_close_block("");
    }
    --java_emitter.level;
    java_emit_line("}");
    moved_switches();
}

// --- SET OF and SEQUENCE OF ----------------------------------------------------------------

namespace {

// The variables of a list decoder's element loop.
struct list_loop {
    const char* total;           // the elements decoded so far
    const char* fragment_length; // the count of the current fragment
    const char* more;            // whether the current length determinant began a fragment
    const char* idx;             // the elements still to decode in the current fragment
    const char* fragment;        // the fragment counter (-debug 2)
};

// Whether the elements are deferred components, which the run-time list holds as AbstractData.
bool deferred_element(const gen_type* element) {
    return element->kind == GK_OPEN_TYPE_DEFER || element->kind == GK_OPEN_TYPE_OBJHANDLE ||
           element->kind == GK_OPEN_TYPE_DEFER_FLAGGED;
}

// The elements after the first length determinant: the list field cleared or made, the
// element loop, and each further fragment's length read with the previous one's.
// `first_trace` writes the trace record of the first fragment, `next_trace` that of a
// further one, `next_check` the size check after a further fragment's length.
void list_elements(toed_ctx* ctx, const gen_type* element, const list_loop& v, const std::function<void()>& first_trace,
                   const std::function<void()>& next_trace, const std::function<void()>& next_check) {
    bool traced = per_dec_traced();
    java_emit_line("%s = coder.moreFragments();", v.more);
    const char* element_class = deferred_element(element) ? "AbstractData" : toed_class_name(element);
    java_emit_line("if (%selements != null)", ctx->prefix);
    java_emit_line_at(java_emitter.level + 1, "%selements.clear();", ctx->prefix);
    java_emit_line("else");
    java_emit_line_at(java_emitter.level + 1, "%selements = new java.util.ArrayList<%s>(%s);", ctx->prefix,
                      element_class, v.fragment_length);
    if (traced) {
        java_emit_line("if (%s) {", per_dec.debug);
        java_emit_line_at(java_emitter.level + 1, "if (%s)", v.more);
        java_emit_line_at(java_emitter.level + 2, "++%s;", v.fragment);
        ++java_emitter.level;
        first_trace();
        --java_emitter.level;
        java_emit_line("}");
    }
    java_open_block(arena_format("while (%s > 0) ", v.idx));
    {
        toed_ctx item;
        toed_ctx_init_nested(&item, ctx, element);
        item.member_name = "element";
        const char* value;
        if (per_dec_makes_object(element)) {
            item.flags |= TOED_CTX_BUILD_NEW;
            value = temp(item.class_name, 24, item.depth, element->kind == GK_OPEN_TYPE ? "null" : nullptr);
        } else {
            value = temp(item.class_name, 24, item.depth, arena_concat("new ", item.class_name, "()"));
        }
        item.value = value;
        item.prefix = arena_concat(value, ".");
        java_open_block(per_dec_detailed() ? "try " : "");
        if (traced) traced_line(trace_new("PerTraceElement", v.total));
        toed_per_decode_value(&item);
        java_emit_line("%selements.add(%s);", ctx->prefix, value);
        if (traced) traced_line(trace_new("PerTraceEndItem", ""));
        toed_ctx_release(&item);
        close_with_context(std::string("de.appendElementContext(null, \"") + java_type_display_name(element) +
                           "\", " + v.total + ");");
    }
    java_emit_line("--%s; ++%s;", v.idx, v.total);
    java_emit_line("if (%s == 0) {", v.idx);
    java_emit_line_at(java_emitter.level + 1, "if (%s) {", v.more);
    java_emitter.level += 2;
    java_emit_line("%s = %s = coder.decodeLengthDeterminant(source, %s);", v.idx, v.fragment_length,
                   v.fragment_length);
    java_emit_line("%s = coder.moreFragments();", v.more);
    if (traced) {
        java_emit_line("if (%s)", per_dec.debug);
        ++java_emitter.level;
        next_trace();
        --java_emitter.level;
    }
    next_check();
    java_emitter.level -= 2;
    java_emit_line_at(java_emitter.level + 1, "}");
    java_emit_line("}");
    java_close_block("");
}

// The call of the named base type's list decoder with bounds (a list whose size bounds
// differ from that type's): the method reads the length determinants and the elements
// and checks the upper bound; the lower bound is checked here on the count it returns.
void list_decoder_with_bounds(toed_ctx* ctx, const per_dec_bounds& b) {
    const char* x = per_dec_descriptor();
    int d = ctx->depth;
    bool traced = per_dec_traced();
    const char* total = temp(nullptr, 4, d, "0");
    const char* extroot = nullptr;
    if (b.ext) {
        if (b.lo.empty() && b.hi.empty() && !traced)
            java_emit_line("source.readBit();");
        else
            extroot = temp(nullptr, 18, d, "!source.readBit()");
    }
    if (traced) {
        if (extroot != nullptr)
            traced_line(trace_new("PerTraceContainer", std::string("true, !") + extroot));
        else
            traced_line(trace_new("PerTraceContainer", b.ext ? "true, false" : "false, false"));
    }
    const char* list_class = toed_class_name(toed_named_base_type(ctx->type));
    bool open = b.ext && !b.hi.empty();
    if (open) java_open_block(arena_concat("if (", extroot, ") "));
    std::string lo = b.lo.empty() ? "0" : b.lo;
    if (!b.hi.empty())
        java_emit_line("%s = %s.decodeValue(coder, source, %s, %s, %s);", total, list_class, lo.c_str(), b.hi.c_str(),
                       ctx->value);
    if (open) {
        java_close_block(" else {");
        ++java_emitter.level;
    }
    if (b.hi.empty() || open) {
        if (extroot != nullptr && !b.lo.empty())
            java_emit_line("%s = %s.decodeValue(coder, source, %s ? %s : 0, -1, %s);", total, list_class, extroot,
                           b.lo.c_str(), ctx->value);
        else
            java_emit_line("%s = %s.decodeValue(coder, source, %s, -1, %s);", total, list_class, lo.c_str(),
                           ctx->value);
    }
    if (open) {
        --java_emitter.level;
        java_emit_line("}");
    }
    if (!b.lo.empty()) {
        java_emit_line("if (%s%s < %s)", extroot != nullptr ? arena_concat(extroot, " && ") : "", total, b.lo.c_str());
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(%s._sizeConstraint, null, \"length = \" + %s);", x, total);
    }
}

} // namespace

void toed_per_list_decoder(toed_ctx* ctx) {
    const gen_type* base = toed_named_base_type(ctx->type);
    const auto* element = static_cast<const gen_type*>(base->detail);
    if (element == nullptr) return;
    per_dec_bounds b = per_dec_size_bounds(ctx->type, true);
    if ((ctx->flags & PER_DEC_OTHER_BOUNDS) != 0) {
        list_decoder_with_bounds(ctx, b);
        return;
    }
    const char* x = per_dec_descriptor();
    int d = ctx->depth;
    bool traced = per_dec_traced();
    list_loop v;
    v.total = temp(nullptr, 4, d, "0");
    v.fragment_length = temp(nullptr, 22, d, nullptr);
    v.more = temp(nullptr, 21, d, nullptr);
    v.idx = temp(nullptr, 1, d, "0");
    v.fragment = traced ? temp(nullptr, 23, d, "0") : nullptr;
    const char* extroot = nullptr;
    if (b.ext) {
        if (b.lo.empty() && b.hi.empty() && !traced)
            java_emit_line("source.readBit();");
        else
            extroot = temp(nullptr, 18, d, "!source.readBit()");
    }
    bool open = b.ext && !b.hi.empty();
    if (open) java_open_block(arena_concat("if (", extroot, ") "));
    if (!b.hi.empty()) {
        java_emit_line("%s = %s = coder.decodeLengthDeterminant(source, %s, %s);", v.idx, v.fragment_length,
                       b.lo.empty() ? "0" : b.lo.c_str(), b.hi.c_str());
        java_emit_line("if (%s > %s)", v.fragment_length, b.hi.c_str());
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(%s._sizeConstraint, null, \"length = \" + %s);", x,
                          v.fragment_length);
    }
    if (open) {
        java_close_block(" else {");
        ++java_emitter.level;
    }
    if (b.hi.empty() || open)
        java_emit_line("%s = %s = coder.decodeLengthDeterminant(source, -1);", v.idx, v.fragment_length);
    if (open) {
        --java_emitter.level;
        java_emit_line("}");
    }
    std::string fl = std::string(v.more) + (extroot != nullptr ? std::string(" || !") + extroot : "");
    std::string head = extroot != nullptr ? std::string("true, !") + extroot : "false, false";
    list_elements(
        ctx, element, v,
        [&] {
            java_emit_line("%s", trace_new("PerTraceContainer", head + ", " + v.fragment_length + ", " + v.fragment +
                                                                   ", " + (b.single ? fl : std::string("true")))
                                     .c_str());
        },
        [&] {
            java_emit_line("%s", trace_new("PerTraceContainer",
                                           head + ", " + v.fragment_length + ", ++" + v.fragment + ", true")
                                     .c_str());
        },
        [&] {
            if (b.hi.empty()) return;
            java_emit_line("if (%s(%s + %s) > %s)", extroot != nullptr ? arena_concat(extroot, " && ") : "", v.total,
                           v.fragment_length, b.hi.c_str());
            java_emit_line_at(java_emitter.level + 1,
                              "throw new DecoderException(%s._sizeConstraint, null, \"length = \" + (%s + %s));", x,
                              v.total, v.fragment_length);
        });
    if (!b.lo.empty()) {
        java_emit_line("if (%s%s < %s)", extroot != nullptr ? arena_concat(extroot, " && ") : "", v.total,
                       b.lo.c_str());
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(%s._sizeConstraint, null, \"length = \" + %s);", x, v.total);
    }
}

void toed_per_list_decoder_method(const gen_type* type) {
    const char* mark = compiler_string_arena.next;
    const auto* element = static_cast<const gen_type*>(toed_named_base_type(type)->detail);
    if (element == nullptr) return;
    toed_ctx ctx;
    const char* class_name = toed_ctx_init(&ctx, type, 0);
    java_emit_line("/**");
    java_emit_line(" * Implements PER value decoder for the type (reserved for internal use).");
    java_emit_line(" * This method is reserved for internal use and must not be invoked from the application code.");
    java_emit_line(" */");
    java_emit_line("public static int decodeValue(PerCoder coder, InputBitStream source, int lb, int ub, %s data)",
                   class_name);
    java_emit_line_at(java_emitter.level + 2, "throws IOException, DecoderException, DecodeFailedException");
    ctx.flags |= PER_DEC_OWN_METHOD;
    ctx.value = "data";
    ctx.prefix = "data.";
    java_open_block("");
    per_dec.debug = nullptr;
    if (per_dec_traced())
        per_dec.debug = java_declare_temp_in(JAVA_TEMP_PREFIX_ONLY, java_emitter.block, nullptr, 17,
                                             "coder.getOption(com.vyr.coders.Coder.cDEBUG)");
    const char* x = per_dec_descriptor();
    list_loop v;
    v.total = temp(nullptr, 4, 0, "0");
    v.fragment_length = temp(nullptr, 22, 0, nullptr);
    v.more = temp(nullptr, 21, 0, nullptr);
    v.idx = temp(nullptr, 1, 0, "0");
    v.fragment = per_dec_traced() ? temp(nullptr, 23, 0, "0") : nullptr;
    java_emit_line("if (ub < 0) {");
    java_emit_line_at(java_emitter.level + 1, "%s = %s = coder.decodeLengthDeterminant(source, -1);", v.idx,
                      v.fragment_length);
    java_emit_line("} else {");
    java_emit_line_at(java_emitter.level + 1, "%s = %s = coder.decodeLengthDeterminant(source, lb, ub);", v.idx,
                      v.fragment_length);
    java_emit_line_at(java_emitter.level + 1, "if (%s > ub)", v.fragment_length);
    java_emit_line_at(java_emitter.level + 2,
                      "throw new DecoderException(%s._sizeConstraint, null, \"length = \" + %s);", x,
                      v.fragment_length);
    java_emit_line("}");
    list_elements(
        &ctx, element, v,
        [&] {
            java_emit_line("%s", trace_new("PerTraceContainer", std::string(v.fragment_length) + ", " + v.fragment +
                                                                    ", " + v.more + " || ub < 0 || lb != ub")
                                     .c_str());
        },
        [&] {
            java_emit_line("%s", trace_new("PerTraceContainer",
                                           std::string(v.fragment_length) + ", ++" + v.fragment + ", true")
                                     .c_str());
        },
        [&] {
            java_emit_line("if (ub >= 0 && (%s + %s) > ub)", v.total, v.fragment_length);
            java_emit_line_at(java_emitter.level + 1,
                              "throw new DecoderException(%s._sizeConstraint, null, \"length = \" + (%s + %s));", x,
                              v.total, v.fragment_length);
        });
    if (java_block_used(0)) java_emit("\n");
    java_emit_line("return %s;", v.total);
    java_close_block("");
    toed_ctx_release(&ctx);
    per_dec.debug = nullptr;
    arena_release_to(&compiler_string_arena, mark);
}
