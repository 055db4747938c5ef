// The OER code of the structured kinds (X.696 clauses 16 to 21): SET and SEQUENCE with
// their preamble (extension bit and presence bitmap, padded to the octet), the root
// components, and the extension bitmap followed by each present extension addition as an
// open type; CHOICE by the tag of the chosen alternative, an extension alternative's value
// as an open type; SEQUENCE OF and SET OF with their quantity, the SET OF elements of
// canonical OER sorted by the run-time. The encoders count their bits in nbits.
#include "javagen/coders/oer/toed_oer.h"

#include <string>
#include <vector>

#include "compiler/ast/tag_list.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_components.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_pending.h"

namespace {

constexpr char DESCRIPTOR[] = "com.vyr.util.ExceptionDescriptor";
constexpr char SET_OF_STREAM[] = "com.vyr.coders.oer.SetOfEncodings";

// Internal-error numbers of these writers.
enum : int32_t {
    CHECK_GROUP_WITHOUT_MEMBER = 823,
    CHECK_NO_PRESENCE_TERM = 859,
};

// The limits of X.696: a presence bitmap of at most 65535 bits, an extension bitmap of at
// most 16383 positions (the generated code refuses types beyond them).
constexpr int MAX_OPTIONAL = 65536;
constexpr int MAX_EXTENSIONS = 16384;

// How deep the tags of untagged CHOICE alternatives are looked for.
constexpr int TAG_WALK_DEPTH = 32;

int32_t level() {
    return java_emitter.level;
}

const char* name_of(const gen_field* c) {
    return c->name != nullptr ? c->name : "";
}

const char* field_of(const gen_field* c) {
    return java_component_identifier(c);
}

bool removed(const gen_field* c) {
    return c->type != nullptr && c->offset < 0 && (c->flags & GEN_FIELD_EXTENSION_MARKER) == 0 &&
           !(java_marks_exist(c->type) && java_marks_of(c->type).left_out);
}

bool optional(const gen_field* c) {
    return (c->flags & GEN_FIELD_OPTIONAL) != 0;
}

bool optional_removed(const gen_field* c) {
    return optional(c) && removed(c);
}

bool in_group(const gen_field* c) {
    return (c->flags & GEN_FIELD_VERSION_BRACKET) != 0;
}

const structure_info* structure_of(const gen_type* type) {
    const gen_type* base = toed_named_base_type(type);
    return base != nullptr ? static_cast<const structure_info*>(base->detail) : nullptr;
}

// The members of the extension addition group that starts at the component.
std::vector<const gen_field*> group_members(const structure_info* s, const gen_field* first) {
    std::vector<const gen_field*> members;
    for (int32_t i = int32_t(first - s->fields); i < s->field_count; ++i) {
        const gen_field* c = &s->fields[i];
        if (c != first && (c->flags & GEN_FIELD_GROUP_FIRST) != 0) break;
        if (!in_group(c) || (c->flags & GEN_FIELD_EXTENSION) == 0) break;
        if (toed_component_generated(c) || removed(c)) members.push_back(c);
    }
    return members;
}

// The components of a SET or SEQUENCE: the root components in order, the extension
// positions (a single addition, or the first member of a group), the counts.
struct component_plan {
    std::vector<const gen_field*> roots;
    std::vector<const gen_field*> positions;
    std::vector<std::vector<const gen_field*>> members; // of each position (a single: itself)
    int optional_roots = 0;
    int largest_group = 0; // OPTIONAL members of the largest group
};

component_plan plan_of(const gen_type* type) {
    component_plan plan;
    const structure_info* s = structure_of(type);
    for (int32_t i = 0; s != nullptr && s->fields != nullptr && i < s->field_count; ++i) {
        const gen_field* c = &s->fields[i];
        if (!toed_component_generated(c) && !removed(c)) continue;
        if ((c->flags & GEN_FIELD_EXTENSION) == 0) {
            plan.roots.push_back(c);
            if (optional(c)) ++plan.optional_roots;
            continue;
        }
        bool starts_group = in_group(c) && ((c->flags & GEN_FIELD_GROUP_FIRST) != 0 || plan.positions.empty() ||
                                            !in_group(plan.positions.back()));
        if (!in_group(c)) {
            plan.positions.push_back(c);
            plan.members.push_back({c});
        } else if (starts_group) {
            plan.positions.push_back(c);
            plan.members.push_back(group_members(s, c));
            int n = 0;
            for (const gen_field* m : plan.members.back())
                if (optional(m)) ++n;
            if (n > plan.largest_group) plan.largest_group = n;
        }
    }
    return plan;
}

bool all_removed(const std::vector<const gen_field*>& members) {
    for (const gen_field* m : members)
        if (!optional_removed(m)) return false;
    return true;
}

void write_count(int count) {
    if (count >= 2)
        java_emit_line("nbits += %d;", count);
    else if (count == 1)
        java_emit_line("++nbits;");
}

std::string default_test(const toed_ctx* ctx, const gen_field* c) {
    if ((c->flags & GEN_FIELD_HAS_DEFAULT) == 0) return "";
    const char* name = java_field_of(c).default_name;
    std::string constant = name != nullptr ? name : std::string(field_of(c)) + "__default";
    return std::string(" && !") + ctx->prefix + field_of(c) + ".equalTo(" + ctx->prefix + constant + ")";
}

void encoder_catch(const char* context_line) {
    java_close_block(" catch (Exception e) {");
    java_emit_line_at(level() + 1, "EncoderException ee = EncoderException.wrapException(e);");
    java_emit_line_at(level() + 1, "%s", context_line);
    java_emit_line_at(level() + 1, "throw ee;");
    java_emit_line("}");
}

void decoder_catch(const char* context_line, bool finally_close) {
    java_close_block(" catch (Exception e) {");
    java_emit_line_at(level() + 1, "DecoderException de = DecoderException.wrapException(e);");
    java_emit_line_at(level() + 1, "%s", context_line);
    java_emit_line_at(level() + 1, "throw de;");
    if (finally_close) {
        java_emit_line("} finally {");
        java_emit_line_at(level() + 1, "source.close();");
    }
    java_emit_line("}");
}

// The kinds that an OER decoder hands back as a new object instead of filling one in place.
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

// The kinds whose decoder fills the object in place as it reads its parts.
bool filled_in_place(const gen_type* type) {
    int32_t kind = type->kind;
    return (kind >= GK_SET && kind <= GK_SEQUENCE_OF_UNBOUNDED) || kind == GK_SET_OF_DLINKED || kind == GK_SEQUENCE_OF_DLINKED;
}

// --- method splitting (-limitmethodsize) -------------------------------------------------

// Only the outermost block of a type's own value method is split: the method ends there and
// goes on in a split-off instance method that takes the state written so far.
bool may_split(const toed_ctx* ctx) {
    return java_options.method_size_limit > 0 && ctx->depth == 0 && (ctx->flags & TOED_CTX_OWN_METHOD) != 0 &&
           java_emitter.block != nullptr && java_emitter.block == java_outermost_block();
}

bool split_due(int64_t weight) {
    return int64_t(toed_split_lines()) + weight >= java_options.method_size_limit;
}

// The head of a split-off method, one level out of the body being written.
void split_head(const char* head, const char* throws_line) {
    int32_t body = java_emitter.level;
    java_emit_line_at(body - 1, "}");
    java_emit_ln("%s", "");
    java_emit_line_at(body - 1, "%s", head);
    java_emit_line_at(body + 1, "%s", throws_line);
    java_emit_line_at(body - 1, "{");
    toed_split_reset_lines();
}

// The encoder's state passed on: the call's arguments after nbits and the parameters.
struct split_state {
    std::string arguments;
    std::string parameters;
    void add(const char* type, const std::string& name) {
        arguments += ", " + name;
        parameters += std::string(", ") + type + " " + name;
    }
};

void split_encoder(const split_state& state) {
    int32_t number = toed_split_next_number();
    toed_oer_use_bit_counter();
    java_emit_line("return encodeValue%d(coder, sink, nbits%s);", number, state.arguments.c_str());
    split_head(arena_format("private int encodeValue%d(OerCoder coder, OutputBitStream sink, int nbits%s)", number,
                            state.parameters.c_str()),
               "throws IOException, EncoderException");
}

void split_decoder(const toed_ctx* ctx, const split_state& state) {
    int32_t number = toed_split_next_number();
    java_emit_line("return decodeValue%d(coder, source%s);", number, state.arguments.c_str());
    split_head(arena_format("private %s decodeValue%d(OerCoder coder, InputBitStream source%s)", ctx->class_name, number,
                            state.parameters.c_str()),
               "throws IOException, DecoderException");
}

// --- SET and SEQUENCE encoder ---------------------------------------------------------

void sequence_component(toed_ctx* ctx, const gen_field* c, bool extension, bool group) {
    java_emit_line("// Encode %s '%s'", extension ? "extension" : "field", name_of(c));
    java_open_block("try ");
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, c->type);
    const char* item = java_declare_temp_in(uint32_t(nested.depth), java_emitter.block, nested.class_name, 24,
                                            arena_concat(ctx->prefix, field_of(c)));
    nested.value = item;
    nested.prefix = arena_concat(item, ".");
    nested.member_name = field_of(c);
    toed_oer_encode_value(&nested);
    if (extension && !group) java_emit_line("nbits += coder.completeWrappedEncoding(sink);");
    toed_ctx_release(&nested);
    encoder_catch(arena_format("ee.appendFieldContext(\"%s\", \"%s\");", name_of(c),
                               java_type_display_name(c->type).c_str()));
}

// A structure beyond the coders' limits (optional root components, optional members of
// one group, extension additions) gets a method that throws the exception of the limit;
// true when it was written.
bool beyond_limits(const component_plan& plan, const char* exception) {
    if (plan.optional_roots >= MAX_OPTIONAL) {
        java_emit_line("throw new %s(%s._too_many_optional_fields, null, %d);", exception, DESCRIPTOR,
                       plan.optional_roots);
        return true;
    }
    if (plan.largest_group >= MAX_OPTIONAL) {
        java_emit_line("throw new %s(%s._too_many_optional_in_group, null, %d);", exception, DESCRIPTOR,
                       plan.largest_group);
        return true;
    }
    if (int(plan.positions.size()) >= MAX_EXTENSIONS) {
        java_emit_line("throw new %s(%s._too_many_ext_additions, null, \"%d or more\");", exception, DESCRIPTOR,
                       MAX_EXTENSIONS);
        return true;
    }
    return false;
}

void sequence_encoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    const char* prefix = ctx->prefix;
    int d = ctx->depth;
    bool ext = toed_type_extensible(toed_named_base_type(type));
    bool relay = ext && flag_on(flag::relaySafe);
    component_plan plan = plan_of(type);
    if (beyond_limits(plan, "EncoderException")) return;
    // The presence term of each extension position: none when it is never present.
    std::vector<std::string> terms(plan.positions.size());
    bool any_present = false;
    for (size_t a = 0; a < plan.positions.size(); ++a) {
        if (!in_group(plan.positions[a])) {
            if (!optional_removed(plan.positions[a])) terms[a] = std::string(prefix) + field_of(plan.positions[a]) + " != null";
        } else if (!all_removed(plan.members[a])) {
            terms[a] = "group";
        }
        if (!terms[a].empty()) any_present = true;
    }
    const char* has_ext = nullptr;
    const char* saved = nullptr;
    const char* rules = nullptr;
    const char* unknown_count = nullptr;
    bool extension_part = ext && (any_present || relay);
    if (extension_part) {
        has_ext = java_declare_temp_in(uint32_t(d), java_emitter.block, nullptr, 19, "false");
        saved = java_declare_temp_in(uint32_t(d), java_emitter.block, "OutputBitStream", 25, "null");
    }
    if (relay) {
        rules = java_declare_temp_in(uint32_t(d), java_emitter.block, "String", 16, nullptr);
        unknown_count = java_declare_temp_in(uint32_t(d), java_emitter.block, nullptr, 0,
                                             arena_concat(prefix, "numberOfUnknownExtensions()"));
    }
    std::string loop = "idx" + std::to_string(d);
    const char* i = loop.c_str();
    // A relayed unknown extension sets the extension bit; its open-type octets are in the
    // form of the coder that decoded them, so only that coder may write them again.
    auto relay_check = [&] {
        java_emit_line("for (int %s=0; %s < %s; %s++)", i, i, unknown_count, i);
        ++java_emitter.level;
        java_open_block(arena_concat("if (", prefix, "getUnknownExtension(", i, ") != null) "));
        java_emit_line("%s = true;", has_ext);
        java_emit_line("%s = %sgetRelayID();", rules, prefix);
        java_emit_line("if (%s != coder.toString())", rules);
        java_emit_line_at(level() + 1,
                          "throw new EncoderException(%s._relay_error, null, \"extensions were decoded by the \" + %s + "
                          "\" but are relayed by the \" + coder.toString());",
                          DESCRIPTOR, rules);
        java_emit_line("break;");
        java_close_block("");
        --java_emitter.level;
    };
    std::vector<std::string> group_variables;
    int group_number = 0;
    for (size_t a = 0; a < plan.positions.size(); ++a) {
        if (!in_group(plan.positions[a])) continue;
        int g = group_number++;
        if (terms[a].empty()) continue;
        std::string test;
        for (const gen_field* m : plan.members[a]) {
            if (optional_removed(m)) continue;
            if (!test.empty()) test += std::string(" ||") + java_newline_indent(level() + 1);
            test += std::string(prefix) + field_of(m) + " != null";
        }
        if (test.empty()) exer_internal_error(TOED_OER_FILE_CODE, CHECK_GROUP_WITHOUT_MEMBER);
        terms[a] = "_has_extgroup" + std::to_string(g) + "_" + std::to_string(d);
        java_emit_line("boolean %s = %s;", terms[a].c_str(), test.c_str());
        group_variables.push_back(terms[a]);
    }
    // With -limitmethodsize the method may end after a presence bit, before a root
    // component or before the extension part and go on in a split-off method that takes the
    // variables written so far.
    bool splittable = may_split(ctx);
    split_state split;
    if (relay) split.add("int", unknown_count);
    if (saved != nullptr) split.add("OutputBitStream", saved);
    if (has_ext != nullptr) split.add("boolean", has_ext);
    for (const std::string& g : group_variables)
        split.add("boolean", g);
    // The preamble: the extension bit and the presence bits of the root, padded.
    int bits = 0;
    if (ext) {
        toed_oer_use_bit_counter();
        if (!any_present && relay) {
            relay_check();
            java_emit_line("sink.writeBit(%s);", has_ext);
        } else if (!any_present) {
            java_emit_line("sink.writeBit(false);");
        } else {
            std::string text;
            for (const std::string& t : terms) {
                if (t.empty()) continue;
                if (!text.empty()) text += std::string(" ||") + java_newline_indent(level() + 1);
                text += t;
            }
            if (text.empty()) exer_internal_error(TOED_OER_FILE_CODE, CHECK_NO_PRESENCE_TERM);
            java_emit_line("%s = %s;", has_ext, text.c_str());
            if (relay) relay_check();
            java_emit_line("sink.writeBit(%s);", has_ext);
        }
        bits = 1;
    }
    if (plan.optional_roots > 0) {
        toed_oer_use_bit_counter();
        for (const gen_field* c : plan.roots) {
            if (!optional(c)) continue;
            // The bits written so far stay in the stream; the split-off method counts them
            // with the rest.
            if (splittable && bits > 0 && split_due(1)) split_encoder(split);
            if (removed(c))
                java_emit_line("sink.writeBit(false);");
            else
                java_emit_line("sink.writeBit(%s%s != null%s);", prefix, field_of(c), default_test(ctx, c).c_str());
            ++bits;
        }
    }
    if (bits == 1)
        java_emit_line("nbits += 1 + sink.writePaddingBits();");
    else if (bits >= 2)
        java_emit_line("nbits += %d + sink.writePaddingBits();", bits);
    bool started = bits > 0 || !group_variables.empty();
    // The root components.
    for (size_t r = 0; r < plan.roots.size(); ++r) {
        const gen_field* c = plan.roots[r];
        if (removed(c)) continue;
        bool last = r + 1 == plan.roots.size() && !extension_part;
        if (splittable && started && !last && split_due(10)) {
            split_encoder(split);
            started = false;
        }
        bool guarded = optional(c);
        if (guarded) java_emit_line("if (%s%s != null%s)", prefix, field_of(c), default_test(ctx, c).c_str());
        if (guarded) ++java_emitter.level;
        sequence_component(ctx, c, false, false);
        if (guarded) --java_emitter.level;
        started = true;
    }
    if (!extension_part) return;
    if (splittable && started && split_due(10)) split_encoder(split);
    // The extension bitmap with its length and its count of unused bits, then the additions.
    // Relayed unknown extensions follow the known positions in the bitmap, absent ones
    // included, as they were received.
    int e = int(plan.positions.size());
    java_open_block(arena_concat("if (", has_ext, ") "));
    if (relay) {
        java_emit_line("nbits += coder.encodeLength(((%d + %s + 7) >> 3) + 1, sink);", e, unknown_count);
        java_emit_line("sink.write(((8 - %d - %s) & 7)); nbits += 8;", e, unknown_count);
    } else {
        java_emit_line("nbits += coder.encodeLength(%d, sink);", ((e + 7) >> 3) + 1);
        java_emit_line("sink.write(%d); nbits += 8;", (-e) & 7);
    }
    for (size_t a = 0; a < plan.positions.size(); ++a)
        java_emit_line("sink.writeBit(%s);", terms[a].empty() ? "false" : terms[a].c_str());
    write_count(e);
    if (relay) {
        java_emit_line("for (int %s = 0; %s < %s; %s++) {", i, i, unknown_count, i);
        java_emit_line_at(level() + 1, "sink.writeBit(%sgetUnknownExtension(%s) != null);", prefix, i);
        java_emit_line("}");
        // Each relayed position is one bit of the bitmap.
        java_emit_line("nbits += %s;", unknown_count);
    }
    java_emit_line("nbits += sink.writePaddingBits();");
    java_emit_line("%s = sink;", saved);
    java_emit_line("sink = coder.createNestedStream(%s);", saved);
    java_open_block("try ");
    // The close of the nested stream (and the relayed unknown extensions after it) and of
    // the extension branch, at the levels of the extension additions' code.
    auto close_extensions = [&](int32_t inner) {
        java_emit_line_at(inner - 1, "} finally {");
        java_emit_line_at(inner, "sink.close();");
        java_emit_line_at(inner - 1, "}");
        java_emit_line_at(inner - 1, "sink = %s;", saved);
        if (relay) {
            std::string temp = "temp" + std::to_string(d);
            java_emit_line_at(inner - 1, "for (int %s = 0; %s < %s; %s++) {", i, i, unknown_count, i);
            java_emit_line_at(inner, "byte[] %s = %sgetUnknownExtension(%s);", temp.c_str(), prefix, i);
            java_emit_line_at(inner, "if (%s != null)", temp.c_str());
            java_emit_line_at(inner + 1, "nbits += coder.encodeOctets(%s, -1, sink);", temp.c_str());
            java_emit_line_at(inner - 1, "}");
        }
        java_emit_line_at(inner - 2, "}");
    };
    // With -limitmethodsize the method may end between extension additions: the first such
    // split hands the nested stream to the split-off method and closes it here when that
    // method returns; the split-off methods write the rest of the additions into it.
    int32_t shift = 0;
    bool ext_split = false;
    bool ext_started = false;
    group_number = 0;
    for (size_t a = 0; a < plan.positions.size(); ++a) {
        const gen_field* c = plan.positions[a];
        if (terms[a].empty()) {
            if (in_group(c)) ++group_number;
            continue;
        }
        if (splittable && ext_started && split_due(10)) {
            if (!ext_split) {
                int32_t inner = java_emitter.level;
                int32_t number = toed_split_next_number();
                toed_oer_use_bit_counter();
                java_emit_line("nbits = encodeValue%d(coder, sink, nbits%s);", number, split.arguments.c_str());
                close_extensions(inner);
                java_emit_line_at(inner - 2, "return nbits;");
                shift = 2;
                java_emitter.level = inner - 2;
                split_head(arena_format("private int encodeValue%d(OerCoder coder, OutputBitStream sink, int nbits%s)", number,
                                        split.parameters.c_str()),
                           "throws IOException, EncoderException");
                ext_split = true;
            } else {
                split_encoder(split);
            }
            ext_started = false;
        }
        ext_started = true;
        if (!in_group(c)) {
            java_emit_line("if (%s%s != null)", prefix, field_of(c));
            ++java_emitter.level;
            sequence_component(ctx, c, true, false);
            --java_emitter.level;
            continue;
        }
        int g = ++group_number;
        java_emit_line("if (%s)", terms[a].c_str());
        ++java_emitter.level;
        java_open_block("try ");
        int group_bits = 0;
        for (const gen_field* m : plan.members[a]) {
            if (!optional(m)) continue;
            if (removed(m))
                java_emit_line("sink.writeBit(false);");
            else
                java_emit_line("sink.writeBit(%s%s != null);", prefix, field_of(m));
            ++group_bits;
        }
        write_count(group_bits);
        if (group_bits > 0) java_emit_line("nbits += sink.writePaddingBits();");
        for (const gen_field* m : plan.members[a]) {
            if (optional_removed(m)) continue;
            if (optional(m)) {
                java_emit_line("if (%s%s != null)", prefix, field_of(m));
                ++java_emitter.level;
            }
            sequence_component(ctx, m, true, true);
            if (optional(m)) --java_emitter.level;
        }
        java_emit_line("nbits += coder.completeWrappedEncoding(sink);");
        java_close_block(" catch (EncoderException e) {");
        java_emit_line_at(level() + 1, "throw e;");
        java_emit_line("} catch (Exception e) {");
        java_emit_line_at(level() + 1, "EncoderException ee = EncoderException.wrapException(e);");
        java_emit_line_at(level() + 1, "ee.appendFieldContext(\"extension group #%d\", \"%s\");", g,
                          java_type_display_name(type).c_str());
        java_emit_line_at(level() + 1, "throw ee;");
        java_emit_line("}");
        --java_emitter.level;
    }
    // After a split the stream was closed where it was opened; the split-off methods end
    // without it.
    java_emitter.level += shift;
    if (!ext_split) close_extensions(java_emitter.level);
    java_close_block("\b");
    java_close_block("\b");
}

// --- SET and SEQUENCE decoder ---------------------------------------------------------

void sequence_component_decoder(toed_ctx* ctx, const gen_field* c, bool extension, bool group) {
    java_emit_line("// Decode %s '%s'", extension ? "extension" : "field", name_of(c));
    java_open_block("try ");
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, c->type);
    nested.value = arena_concat(ctx->prefix, field_of(c));
    nested.prefix = arena_concat(nested.value, ".");
    nested.member_name = field_of(c);
    if (makes_new_object(c->type)) {
        nested.flags |= TOED_CTX_NEW_OBJECT;
    } else {
        java_emit_line("if (%s == null)", nested.value);
        java_emit_line_at(level() + 1, "%s = new %s();", nested.value, nested.class_name);
    }
    toed_oer_decode_value(&nested);
    if (extension && !group) java_emit_line("coder.completeWrappedEncoding(source);");
    toed_ctx_release(&nested);
    decoder_catch(arena_format("de.appendFieldContext(\"%s\", \"%s\");", name_of(c),
                               java_type_display_name(c->type).c_str()),
                  false);
}

void removed_throw(const gen_field* c) {
    java_emit_line_at(level() + 1, "throw new DecoderException(%s._per_field_removed, null, \"%s\");", DESCRIPTOR,
                      name_of(c));
}

void sequence_decoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    const char* prefix = ctx->prefix;
    int d = ctx->depth;
    bool ext = toed_type_extensible(toed_named_base_type(type));
    bool relay = ext && flag_on(flag::relaySafe);
    component_plan plan = plan_of(type);
    if (beyond_limits(plan, "DecoderException")) return;
    // The extension bit is read by the first declaration of the block: a block that already
    // holds statements gets a bare block of its own, so that nothing is read before them.
    int scope = java_open_scope_if_used();
    const char* has_ext = nullptr;
    const char* bitmap = nullptr;
    const char* saved = nullptr;
    if (ext) {
        has_ext = java_declare_temp_in(uint32_t(d), java_emitter.block, nullptr, 19, "source.readBit()");
        bitmap = java_declare_temp_in(uint32_t(d), java_emitter.block, nullptr, 0, "0");
        saved = java_declare_temp_in(uint32_t(d), java_emitter.block, "InputBitStream", 25, "null");
    }
    bool splittable = may_split(ctx) && scope == 0;
    // The presence bits of the root: a variable each, or with -limitmethodsize and eleven or
    // more of them in a method that will split, one array (the split-off methods take it as
    // one parameter); a removed component's bit is tested by checkRemoved inside the array's
    // initialiser, joined to the next element, or after it when no element follows.
    int kept = 0;
    int removed_count = 0;
    for (const gen_field* c : plan.roots) {
        if (!optional(c)) continue;
        if (removed(c))
            ++removed_count;
        else
            ++kept;
    }
    bool array = splittable && kept >= 11 &&
                 int64_t(toed_split_lines()) + 10 * int64_t(toed_counted_estimate(type)) >= java_options.method_size_limit;
    std::vector<std::string> presence_tests(plan.roots.size());
    split_state split;
    bool read_bit = false;
    bool ext_passed = false;
    if (array) {
        bool initialiser = int64_t(toed_split_lines()) + removed_count + 1 + kept < java_options.method_size_limit;
        if (initialiser)
            java_emit_line("boolean[] optField = {");
        else
            java_emit_line("boolean[] optField = new boolean[%d];", kept);
        int k = 0;
        // Assigned one by one, the array's bits may go on in a split-off method, which
        // takes the array and the extension variables.
        if (!initialiser) {
            split.add("boolean[]", "optField");
            if (ext) {
                split.add("boolean", has_ext);
                split.add("int", bitmap);
                split.add("InputBitStream", saved);
                ext_passed = true;
            }
        }
        for (size_t r = 0; r < plan.roots.size(); ++r) {
            const gen_field* c = plan.roots[r];
            if (!optional(c)) continue;
            if (!initialiser && splittable && (read_bit || ext) && split_due(1)) split_decoder(ctx, split);
            read_bit = true;
            if (removed(c)) {
                toed_request_check_removed();
                if (initialiser && k < kept)
                    java_emit_line_at(level() + 1, "checkRemoved(source.readBit(), \"%s\") ||", name_of(c));
                else
                    java_emit_line("checkRemoved(source.readBit(), \"%s\");", name_of(c));
                continue;
            }
            presence_tests[r] = arena_format("optField[%d]", k);
            ++k;
            if (initialiser)
                java_emit_line_at(level() + 1, "source.readBit()%s /* %s */", k < kept ? "," : "};", field_of(c));
            else
                java_emit_line("optField[%d] = source.readBit(); /* %s */", k - 1, field_of(c));
        }
        if (initialiser) split.add("boolean[]", "optField");
    } else {
        for (size_t r = 0; r < plan.roots.size(); ++r) {
            const gen_field* c = plan.roots[r];
            if (!optional(c)) continue;
            if (splittable && (read_bit || ext) && split_due(1)) {
                // The bits read so far go on as parameters, with the extension variables.
                if (ext && !ext_passed) {
                    split.add("boolean", has_ext);
                    split.add("int", bitmap);
                    split.add("InputBitStream", saved);
                    ext_passed = true;
                }
                split_decoder(ctx, split);
            }
            read_bit = true;
            if (removed(c)) {
                java_emit_line("if (source.readBit())");
                removed_throw(c);
            } else {
                presence_tests[r] = std::string("has_") + field_of(c) + std::to_string(d);
                java_emit_line("boolean %s = source.readBit();", presence_tests[r].c_str());
                split.add("boolean", presence_tests[r]);
            }
        }
    }
    if (ext && !ext_passed) {
        split.add("boolean", has_ext);
        split.add("int", bitmap);
        split.add("InputBitStream", saved);
    }
    if (ext || read_bit) java_emit_line("source.skipPaddingBits();");
    if (!plan.roots.empty()) java_emit_line("/** Decode root fields **/");
    bool started = ext || read_bit;
    for (size_t r = 0; r < plan.roots.size(); ++r) {
        const gen_field* c = plan.roots[r];
        if (optional_removed(c)) continue;
        bool last = r + 1 == plan.roots.size() && !ext;
        if (splittable && started && !last && split_due(10)) {
            split_decoder(ctx, split);
            started = false;
        }
        if (optional(c)) {
            java_emit_line("if (%s)", presence_tests[r].c_str());
            ++java_emitter.level;
        }
        sequence_component_decoder(ctx, c, false, false);
        if (optional(c)) {
            --java_emitter.level;
            java_emit_line("else");
            java_emit_line_at(level() + 1, "%s%s = null;", prefix, field_of(c));
        }
        started = true;
    }
    if (ext && splittable && started && split_due(10)) split_decoder(ctx, split);
    if (ext) {
        int e = int(plan.positions.size());
        java_emit_line("/** Decode extensions **/");
        if (relay) java_emit_line("%sremoveAllUnknownExtensions();", prefix);
        java_open_block(arena_concat("if (", has_ext, ") "));
        // A bitmap without its octet of unused bits, one too long to count its bits in an int
        // and one with more unused bits than bits are refused.
        java_emit_line("%s = coder.decodeLength(source);", bitmap);
        java_emit_line("if (%s < 1 || %s > 0x0FFFFFFF)", bitmap, bitmap);
        java_emit_line_at(level() + 1, "throw new DecoderException(%s._inval_enc, null);", DESCRIPTOR);
        java_emit_line("%s = ((%s - 1) << 3) - source.read();", bitmap, bitmap);
        java_emit_line("if (%s < 0)", bitmap);
        java_emit_line_at(level() + 1, "throw new DecoderException(%s._inval_enc, null);", DESCRIPTOR);
        int group_number = 0;
        std::vector<std::string> presence(plan.positions.size());
        for (size_t i = 0; i < plan.positions.size(); ++i) {
            const gen_field* c = plan.positions[i];
            if (!in_group(c)) {
                if (optional_removed(c)) {
                    java_emit_line("if (%s > %d && source.readBit())", bitmap, int(i));
                    removed_throw(c);
                } else {
                    presence[i] = std::string("has_") + field_of(c) + std::to_string(d);
                    java_emit_line("boolean %s = %s > %d ? source.readBit() : false;", presence[i].c_str(), bitmap, int(i));
                    split.add("boolean", presence[i]);
                }
                continue;
            }
            int g = group_number++;
            if (all_removed(plan.members[i])) {
                java_emit_line("if (%s > %d && source.readBit()/*0*/)", bitmap, int(i));
                removed_throw(plan.members[i].front());
            } else {
                presence[i] = "_has_extgroup" + std::to_string(g) + "_" + std::to_string(d);
                java_emit_line("boolean %s = %s > %d ? source.readBit() : false;", presence[i].c_str(), bitmap, int(i));
                split.add("boolean", presence[i]);
            }
        }
        java_emit_line("int unknown_exts%d = 0;", d);
        java_emit_line("if (%s > %d)", bitmap, e);
        java_emit_line_at(level() + 1, "for (int idx%d = 0; idx%d < %s - %d; idx%d++) {", d, d, bitmap, e, d);
        if (relay) {
            // Every unknown position is kept, an absent one as null, so that the relay writes
            // the bitmap as it came.
            java_emit_line_at(level() + 2,
                              "%saddUnknownExtension(source.readBit() ? OerCoder.unknownExtensionPlaceholder : null);",
                              prefix);
            java_emit_line_at(level() + 2, "++unknown_exts%d;", d);
        } else {
            java_emit_line_at(level() + 2, "if (source.readBit())");
            java_emit_line_at(level() + 3, "++unknown_exts%d;", d);
        }
        java_emit_line_at(level() + 1, "}");
        java_emit_line("source.skipPaddingBits();");
        java_emit_line("/** Decode extension fields **/");
        java_emit_line("%s = source;", saved);
        java_emit_line("source = coder.createNestedStream(%s);", saved);
        java_open_block("try ");
        bool any = false;
        for (size_t i = 0; i < plan.positions.size(); ++i)
            for (const gen_field* m : plan.members[i])
                if (!optional_removed(m)) any = true;
        // The close of the nested stream, the unknown extensions after the known ones and
        // the branch of a clear extension bit, at the levels of the extension additions' code.
        auto close_extensions = [&](int32_t inner) {
            int32_t out = inner - 1;
            java_emit_line_at(out, "} finally {");
            java_emit_line_at(inner, "source.close();");
            java_emit_line_at(out, "}");
            java_emit_line_at(out, "source = %s;", saved);
            if (relay) {
                java_emit_line_at(out, "if (unknown_exts%d > 0)", d);
                java_emit_line_at(out + 1, "%ssetRelayID(coder.toString());", prefix);
                java_emit_line_at(out, "for (int idx%d = 0; idx%d < unknown_exts%d; idx%d++)", d, d, d, d);
                java_emit_line_at(out + 1, "if (%sgetUnknownExtension(idx%d) != null)", prefix, d);
                java_emit_line_at(out + 2, "try {");
                java_emit_line_at(out + 3, "%ssetUnknownExtension(idx%d, coder.decodeOctets(source, -1));", prefix, d);
                java_emit_line_at(out + 2, "} catch (Exception e) {");
                java_emit_line_at(out + 3, "DecoderException de = DecoderException.wrapException(e);");
                java_emit_line_at(out + 3, "de.appendExtensionContext(null, idx%d);", d);
                java_emit_line_at(out + 3, "throw de;");
                java_emit_line_at(out + 2, "}");
            } else {
                java_emit_line_at(out, "for (int idx%d = 0; idx%d < unknown_exts%d; idx%d++)", d, d, d, d);
                java_emit_line_at(out + 1, "try {");
                java_emit_line_at(out + 2, "coder.skip(source);");
                java_emit_line_at(out + 1, "} catch (Exception e) {");
                java_emit_line_at(out + 2, "DecoderException de = DecoderException.wrapException(e);");
                java_emit_line_at(out + 2, "de.appendExtensionContext(null, idx%d);", d);
                java_emit_line_at(out + 2, "throw de;");
                java_emit_line_at(out + 1, "}");
            }
            if (any) {
                java_emit_line_at(out - 1, "} else {");
                for (size_t i = 0; i < plan.positions.size(); ++i)
                    for (const gen_field* m : plan.members[i])
                        if (!optional_removed(m)) java_emit_line_at(out, "%s%s = null;", prefix, field_of(m));
            }
            java_emit_line_at(out - 1, "}");
        };
        // With -limitmethodsize the method may end between extension additions: the first
        // such split decodes the rest of them in the split-off method and closes the nested
        // stream here when that method returns.
        int32_t shift = 0;
        bool ext_split = false;
        bool ext_started = false;
        group_number = 0;
        for (size_t i = 0; i < plan.positions.size(); ++i) {
            const gen_field* c = plan.positions[i];
            if (presence[i].empty()) {
                if (in_group(c)) ++group_number;
                continue;
            }
            if (splittable && ext_started && split_due(10)) {
                if (!ext_split) {
                    int32_t inner = java_emitter.level;
                    int32_t number = toed_split_next_number();
                    java_emit_line("decodeValue%d(coder, source%s);", number, split.arguments.c_str());
                    close_extensions(inner);
                    java_emitter.level = inner - 2;
                    toed_write_return(ctx);
                    shift = 2;
                    split_head(arena_format("private %s decodeValue%d(OerCoder coder, InputBitStream source%s)", ctx->class_name,
                                            number, split.parameters.c_str()),
                               "throws IOException, DecoderException");
                    ext_split = true;
                } else {
                    split_decoder(ctx, split);
                }
                ext_started = false;
            }
            ext_started = true;
            if (!in_group(c)) {
                java_emit_line("if (%s)", presence[i].c_str());
                ++java_emitter.level;
                sequence_component_decoder(ctx, c, true, false);
                --java_emitter.level;
                java_emit_line("else");
                java_emit_line_at(level() + 1, "%s%s = null;", prefix, field_of(c));
                continue;
            }
            int g = ++group_number;
            java_emit_line("if (%s)", presence[i].c_str());
            ++java_emitter.level;
            java_open_block("try ");
            for (const gen_field* m : plan.members[i]) {
                if (!optional(m)) continue;
                if (removed(m)) {
                    java_emit_line("if (source.readBit())");
                    removed_throw(m);
                } else {
                    java_emit_line("boolean has_%s%d = source.readBit();", field_of(m), d);
                }
            }
            java_emit_line("source.skipPaddingBits();");
            for (const gen_field* m : plan.members[i]) {
                if (optional_removed(m)) continue;
                if (optional(m)) {
                    java_emit_line("if (has_%s%d)", field_of(m), d);
                    ++java_emitter.level;
                }
                sequence_component_decoder(ctx, m, true, true);
                if (optional(m)) {
                    --java_emitter.level;
                    java_emit_line("else");
                    java_emit_line_at(level() + 1, "%s%s = null;", prefix, field_of(m));
                }
            }
            java_emit_line("coder.completeWrappedEncoding(source);");
            java_close_block(" catch (DecoderException e) {");
            java_emit_line_at(level() + 1, "throw e;");
            java_emit_line("} catch (Exception e) {");
            java_emit_line_at(level() + 1, "DecoderException de = DecoderException.wrapException(e);");
            java_emit_line_at(level() + 1, "de.appendFieldContext(\"extension group #%d\", \"%s\");", g,
                              java_type_display_name(type).c_str());
            java_emit_line_at(level() + 1, "throw de;");
            java_emit_line("}");
            --java_emitter.level;
            java_emit_line("else {");
            for (const gen_field* m : plan.members[i])
                if (!optional_removed(m)) java_emit_line_at(level() + 1, "%s%s = null;", prefix, field_of(m));
            java_emit_line("}");
        }
        // After a split the stream was closed where it was opened.
        java_emitter.level += shift;
        if (!ext_split) close_extensions(java_emitter.level);
        java_close_block("\b");
        java_close_block("\b");
    }
    if (scope != 0) java_close_block("");
}

// --- CHOICE -----------------------------------------------------------------------------

struct choice_plan {
    std::vector<const gen_field*> roots;
    std::vector<const gen_field*> extensions;
    std::vector<int> root_numbers;      // ordinals over the alternatives that are not left out
    std::vector<int> extension_numbers;
    int count = 0; // A
};

choice_plan choice_plan_of(const gen_type* type) {
    choice_plan plan;
    const structure_info* s = structure_of(type);
    for (int32_t i = 0; s != nullptr && s->fields != nullptr && i < s->field_count; ++i) {
        const gen_field* c = &s->fields[i];
        if (!toed_component_generated(c) && !removed(c)) continue;
        ++plan.count;
        if ((c->flags & GEN_FIELD_EXTENSION) != 0) {
            plan.extensions.push_back(c);
            plan.extension_numbers.push_back(plan.count);
        } else {
            plan.roots.push_back(c);
            plan.root_numbers.push_back(plan.count);
        }
    }
    return plan;
}

bool tagged(const gen_type* type) {
    return type != nullptr && short_array_count(type->tags) > 0;
}

uint16_t outer_tag(const gen_type* type) {
    return type->tags->slots[0];
}

// The tags that select an alternative: its own outermost tag, or for an untagged CHOICE
// the tags of its alternatives; false when some alternative below has no tag at all.
bool selecting_tags(const gen_type* type, std::vector<uint16_t>& tags, int depth) {
    if (tagged(type)) {
        tags.push_back(outer_tag(type));
        return true;
    }
    const gen_type* base = toed_named_base_type(type);
    if (base == nullptr || base->kind != GK_CHOICE || depth > TAG_WALK_DEPTH) return false;
    const structure_info* s = static_cast<const structure_info*>(base->detail);
    for (int32_t i = 0; s != nullptr && s->fields != nullptr && i < s->field_count; ++i) {
        const gen_field* c = &s->fields[i];
        if (!toed_component_generated(c)) continue;
        if (!selecting_tags(c->type, tags, depth + 1)) return false;
    }
    return true;
}

const char* chosen_constant(const toed_ctx* ctx, const gen_field* c) {
    return ctx->depth == 0 ? arena_concat(field_of(c), "_chosen")
                           : arena_concat(ctx->class_name, ".", field_of(c), "_chosen");
}

void choice_alternative(toed_ctx* ctx, const gen_field* c, bool extension, const char* outer) {
    java_emit_line("// Encode %s '%s'", extension ? "extension" : "alternative", name_of(c));
    java_open_block("try ");
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, c->type);
    const char* item =
        java_declare_temp_in(uint32_t(nested.depth), java_emitter.block, nested.class_name, 24,
                             arena_concat("(", nested.class_name, ")", toed_value_access(ctx, 1)));
    nested.value = item;
    nested.prefix = arena_concat(item, ".");
    nested.member_name = field_of(c);
    bool own_tag = tagged(c->type);
    if (own_tag)
        java_emit_line("nbits += coder.encodeTag((short)0x%04x, %s);", unsigned(outer_tag(c->type)),
                       extension ? outer : "sink");
    else if (extension)
        java_emit_line("coder.beginCaptureTag();");
    toed_oer_encode_value(&nested);
    if (extension) {
        if (!own_tag) java_emit_line("nbits += coder.encodeTag((short)coder.endCaptureTag(), %s);", outer);
        java_emit_line("nbits += coder.completeWrappedEncoding(sink);");
    }
    toed_ctx_release(&nested);
    encoder_catch(arena_format("ee.appendElementContext(\"%s\", \"%s\", 0);", name_of(c),
                               java_type_display_name(c->type).c_str()));
}

void choice_cases(toed_ctx* ctx, const std::vector<const gen_field*>& run, const std::vector<int>& numbers,
                  bool extension, const char* index, const char* outer) {
    java_emit_line("switch (%s) {", index);
    bool any_removed = false;
    for (const gen_field* c : run) {
        if (removed(c)) {
            any_removed = true;
            continue;
        }
        java_emit_line("case %s:", chosen_constant(ctx, c));
        ++java_emitter.level;
        choice_alternative(ctx, c, extension, outer);
        java_emit_line("break;");
        --java_emitter.level;
    }
    if (any_removed) {
        for (size_t i = 0; i < run.size(); ++i) {
            if (!removed(run[i])) continue;
            java_emit_line("case %d:", numbers[i]);
            java_emit_line_at(level() + 1, "// Removed %s '%s'", extension ? "extension" : "alternative",
                              name_of(run[i]));
        }
        java_emit_line_at(level() + 1, "throw new EncoderException(%s._bad_choice, null, %s);", DESCRIPTOR, index);
    }
    java_emit_line("}");
}

// A run of alternatives whose switch goes to split-off methods written after the value
// method's body (-limitmethodsize): the body calls the first with nbits and the index.
struct deferred_switch {
    int32_t number;
    std::vector<const gen_field*> run;
    std::vector<int> numbers;
    bool extension;
    const char* outer;
    std::string arguments;  // after nbits
    std::string parameters; // after "int nbits"
};

// Whether the switch of a run is moved out: twelve lines for each alternative written, two
// for the switch and one for each removed alternative.
bool switch_split_due(const std::vector<const gen_field*>& run) {
    int present = 0;
    int gone = 0;
    for (const gen_field* c : run)
        (removed(c) ? gone : present) += 1;
    return split_due(12 * int64_t(present) + 2 + gone);
}

void write_split_switches(toed_ctx* ctx, const std::vector<deferred_switch>& switches, const char* index) {
    int32_t body = level();
    java_emit_line("return nbits;");
    java_emit_line_at(body - 1, "}");
    for (const deferred_switch& w : switches) {
        auto head = [&](int32_t number) {
            java_emit_ln("%s", "");
            java_emit_line_at(body - 1, "private int encodeValue%d(OerCoder coder, OutputBitStream sink, int nbits%s)", number,
                              w.parameters.c_str());
            java_emit_line_at(body + 1, "throws IOException, EncoderException");
            java_emit_line_at(body - 1, "{");
            toed_split_reset_lines();
            java_emit_line("switch (%s) {", index);
        };
        head(w.number);
        bool started = false;
        bool any_removed = false;
        for (const gen_field* c : w.run) {
            if (removed(c)) {
                any_removed = true;
                continue;
            }
            if (started && split_due(15)) {
                // The rest of the cases go on in the next split-off method.
                int32_t next = toed_split_next_number();
                java_emit_line("default:");
                java_emit_line_at(body + 1, "nbits = encodeValue%d(coder, sink, nbits%s);", next, w.arguments.c_str());
                java_emit_line("}");
                java_emit_line("return nbits;");
                java_emit_line_at(body - 1, "}");
                head(next);
                started = false;
            }
            java_emit_line("case %s:", chosen_constant(ctx, c));
            ++java_emitter.level;
            choice_alternative(ctx, c, w.extension, w.outer);
            java_emit_line("break;");
            --java_emitter.level;
            started = true;
        }
        if (any_removed) {
            for (size_t i = 0; i < w.run.size(); ++i) {
                if (!removed(w.run[i])) continue;
                java_emit_line("case %d:", w.numbers[i]);
                java_emit_line_at(body + 1, "// Removed %s '%s'", w.extension ? "extension" : "alternative", name_of(w.run[i]));
            }
            java_emit_line_at(body + 1, "throw new EncoderException(%s._bad_choice, null, %s);", DESCRIPTOR, index);
        }
        java_emit_line("}");
        java_emit_line("return nbits;");
        java_emit_line_at(body - 1, "}");
    }
    toed_oer_method_ended();
}

void choice_encoder_body(toed_ctx* ctx, bool splittable, std::vector<deferred_switch>& switches, const char** index_out);

void choice_encoder(toed_ctx* ctx) {
    bool splittable = may_split(ctx);
    std::vector<deferred_switch> switches;
    const char* index = nullptr;
    choice_encoder_body(ctx, splittable, switches, &index);
    if (!switches.empty()) write_split_switches(ctx, switches, index);
}

void choice_encoder_body(toed_ctx* ctx, bool splittable, std::vector<deferred_switch>& switches, const char** index_out) {
    const gen_type* type = ctx->type;
    bool ext = toed_type_extensible(toed_named_base_type(type));
    bool relay = ext && flag_on(flag::relaySafe);
    choice_plan plan = choice_plan_of(type);
    int d = ctx->depth;
    int a = plan.count;
    int x = ext ? int(plan.extensions.size()) : 0;
    const char* index = java_declare_temp_in(uint32_t(d), java_emitter.block, nullptr, 1, toed_value_access(ctx, 0));
    *index_out = index;
    std::string bad = std::string("throw new EncoderException(") + DESCRIPTOR + "._bad_choice, null, " + index + ");";
    const char* root = nullptr;
    if (!ext) {
        java_emit_line("if (%s < 1 || %s > %d)", index, index, a);
        java_emit_line_at(level() + 1, "%s", bad.c_str());
    } else {
        if (x > 0 || relay) root = java_declare_temp_in(uint32_t(d), java_emitter.block, nullptr, 18, "true");
        java_emit_line("if (%s < 1)", index);
        java_emit_line_at(level() + 1, "%s", bad.c_str());
        java_emit_line("else if (%s > %d) {", index, a);
        if (relay) {
            // An unknown alternative is written in the form of the coder that decoded it.
            const char* rules = java_declare_temp_in(uint32_t(d), java_emitter.block, "String", 16, nullptr);
            java_emit_line_at(level() + 1, "%s = %sgetRelayID();", rules, ctx->prefix);
            java_emit_line_at(level() + 1, "if (%s != coder.toString())", rules);
            java_emit_line_at(level() + 2,
                              "throw new EncoderException(%s._relay_error, null, \"the extension was decoded by the \" + "
                              "%s + \" but is relayed by the \" + coder.toString());",
                              DESCRIPTOR, rules);
        } else {
            java_emit_line_at(level() + 1,
                              "throw new EncoderException(%s._relay_error, null, \"relay-safe encoding has not been enabled\");",
                              DESCRIPTOR);
        }
        java_emit_line("}");
        if (x > 0 || relay) {
            java_emit_line("%s = %s <= %d;", root, index, a - x);
            java_open_block(arena_concat("if (", root, ") "));
        }
    }
    toed_oer_use_bit_counter();
    if (splittable && switch_split_due(plan.roots)) {
        int32_t number = toed_split_next_number();
        java_emit_line("nbits = encodeValue%d(coder, sink, nbits, %s);", number, index);
        switches.push_back({number, plan.roots, plan.root_numbers, false, "sink", std::string(", ") + index,
                            std::string(", int ") + index});
    } else {
        choice_cases(ctx, plan.roots, plan.root_numbers, false, index, "sink");
    }
    if (x == 0 && !relay) return;
    java_close_block("\b");
    java_emit_line("} else {");
    ++java_emitter.level;
    if (relay) {
        // The unknown alternative's chosen flag is its tag word plus the count of the known
        // alternatives; its value goes out as the open-type octets it came with.
        if (x > 0) java_open_block(arena_format("if (%s > %d) ", index, a));
        java_open_block("try ");
        java_emit_line("nbits += coder.encodeTag(%s - %d, sink);", index, a);
        java_emit_line("nbits += coder.encodeOctets(%sgetUnknownExtension(), -1, sink);", ctx->prefix);
        encoder_catch("ee.appendElementContext(\"unknownExtension\", \"unknown\", 0);");
        if (x == 0) {
            --java_emitter.level;
            java_emit_line("}");
            return;
        }
        java_close_block("\b");
        java_emit_line("} else {");
        ++java_emitter.level;
    }
    const char* saved = java_declare_temp_in(uint32_t(d), java_emitter.block, "OutputBitStream", 25, "null");
    java_emit_line("%s = sink;", saved);
    java_emit_line("sink = coder.createNestedStream(%s);", saved);
    java_open_block("try ");
    if (splittable && switch_split_due(plan.extensions)) {
        int32_t number = toed_split_next_number();
        java_emit_line("nbits = encodeValue%d(coder, sink, nbits, %s, %s, %s);", number, index, root, saved);
        switches.push_back({number, plan.extensions, plan.extension_numbers, true, saved,
                            std::string(", ") + index + ", " + root + ", " + saved,
                            std::string(", int ") + index + ", boolean " + root + ", OutputBitStream " + saved});
    } else {
        choice_cases(ctx, plan.extensions, plan.extension_numbers, true, index, saved);
    }
    java_close_block(" finally {");
    java_emit_line_at(level() + 1, "sink.close();");
    java_emit_line("}");
    java_emit_line("sink = %s;", saved);
    if (relay) {
        --java_emitter.level;
        java_emit_line("}");
    }
    --java_emitter.level;
    java_emit_line("}");
}

void choice_alternative_decoder(toed_ctx* ctx, const gen_field* c, bool extension, const char* saved) {
    java_emit_line("// Decode %s '%s'", extension ? "extension" : "alternative", name_of(c));
    java_open_block("try ");
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, c->type);
    bool fresh = makes_new_object(c->type);
    const char* item = java_declare_temp_in(uint32_t(nested.depth), java_emitter.block, nested.class_name, 24,
                                            fresh ? "null" : arena_concat("new ", nested.class_name, "()"));
    if (fresh) nested.flags |= TOED_CTX_NEW_OBJECT;
    nested.value = item;
    nested.prefix = arena_concat(item, ".");
    nested.member_name = field_of(c);
    if (extension) {
        java_emit_line("%s = source;", saved);
        java_emit_line("source = coder.createNestedStream(%s);", saved);
    }
    toed_oer_decode_value(&nested);
    if (ctx->depth == 0)
        java_emit_line("%smChosenValue = %s;", ctx->prefix, item);
    else
        java_emit_line("%sset%s(%s);", ctx->prefix, java_member_name(c), item);
    java_emit_line("%s;", toed_value_set(ctx, 0, chosen_constant(ctx, c)));
    if (extension) java_emit_line("coder.completeWrappedEncoding(source);");
    toed_ctx_release(&nested);
    decoder_catch(arena_format("de.appendElementContext(\"%s\", \"%s\", 0);", name_of(c),
                               java_type_display_name(c->type).c_str()),
                  extension);
    if (extension) java_emit_line("source = %s;", saved);
}

void choice_decoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    bool ext = toed_type_extensible(toed_named_base_type(type));
    bool relay = ext && flag_on(flag::relaySafe);
    choice_plan plan = choice_plan_of(type);
    std::vector<const gen_field*> all = plan.roots;
    all.insert(all.end(), plan.extensions.begin(), plan.extensions.end());
    int d = ctx->depth;
    if (all.size() == 1 && !tagged(all.front()->type) && !ext) {
        choice_alternative_decoder(ctx, all.front(), false, nullptr);
        return;
    }
    // The tag is read by the first declaration of the block (see the SEQUENCE decoder).
    int scope = java_open_scope_if_used();
    const char* tag = java_declare_temp_in(uint32_t(d), java_emitter.block, nullptr, 26, "coder.decodeTag(source)");
    const char* saved = ext ? java_declare_temp_in(uint32_t(d), java_emitter.block, "InputBitStream", 25, "null") : nullptr;
    // With -limitmethodsize the cases go on in split-off methods that the default branch
    // calls with the tag read (and the stream of extension alternatives).
    bool splittable = may_split(ctx) && scope == 0;
    std::string arguments = std::string(", ") + tag + (saved != nullptr ? std::string(", ") + saved : "");
    std::string parameters = std::string(", short ") + tag + (saved != nullptr ? std::string(", InputBitStream ") + saved : "");
    bool started = false;
    java_emit_line("switch (%s) {", tag);
    ++java_emitter.level;
    const gen_field* fallback = nullptr; // the alternative that takes every other tag
    std::vector<const gen_field*> removed_ones;
    for (const gen_field* c : all) {
        std::vector<uint16_t> tags;
        if (!selecting_tags(c->type, tags, 0)) {
            if (fallback == nullptr) fallback = c;
            continue;
        }
        if (removed(c)) {
            removed_ones.push_back(c);
            continue;
        }
        if (splittable && started && split_due(15)) {
            int32_t number = toed_split_next_number();
            int32_t body = level() - 1; // the level of the switch statement
            java_emit_line("default:");
            java_emit_line_at(body + 2, "return decodeValue%d(coder, source%s);", number, arguments.c_str());
            java_emit_line_at(body, "}");
            java_emit_line_at(body, "return %s;", ctx->value);
            java_emit_line_at(body - 1, "}");
            java_emit_ln("%s", "");
            java_emit_line_at(body - 1, "private %s decodeValue%d(OerCoder coder, InputBitStream source%s)", ctx->class_name,
                              number, parameters.c_str());
            java_emit_line_at(body + 1, "throws IOException, DecoderException");
            java_emit_line_at(body - 1, "{");
            java_emit_line_at(body, "switch (%s) {", tag);
            toed_split_reset_lines();
            started = false;
        }
        started = true;
        bool extension = (c->flags & GEN_FIELD_EXTENSION) != 0 && ext;
        for (uint16_t t : tags)
            java_emit_line("case (short)0x%04x:", unsigned(t));
        ++java_emitter.level;
        // A root alternative of an untagged CHOICE reads the tag again itself; an extension
        // one finds it again inside its open type.
        if (!tagged(c->type) && !extension) java_emit_line("coder.unreadTag(%s);", tag);
        choice_alternative_decoder(ctx, c, extension, saved);
        java_emit_line("break;");
        --java_emitter.level;
    }
    for (const gen_field* c : removed_ones) {
        std::vector<uint16_t> tags;
        selecting_tags(c->type, tags, 0);
        for (uint16_t t : tags)
            java_emit_line("case (short)0x%04x:", unsigned(t));
        java_emit_line_at(level() + 1, "// Removed %s '%s'", (c->flags & GEN_FIELD_EXTENSION) != 0 ? "extension" : "alternative",
                          name_of(c));
        java_emit_line_at(level() + 1, "throw new DecoderException(%s._per_field_removed, null, \"%s\");", DESCRIPTOR,
                          name_of(c));
    }
    java_emit_line("default:");
    ++java_emitter.level;
    if (fallback != nullptr && !removed(fallback)) {
        java_emit_line("coder.unreadTag(%s);", tag);
        choice_alternative_decoder(ctx, fallback, (fallback->flags & GEN_FIELD_EXTENSION) != 0 && ext, saved);
        java_emit_line("break;");
    } else if (fallback != nullptr) {
        java_emit_line("// Removed %s '%s'", (fallback->flags & GEN_FIELD_EXTENSION) != 0 ? "extension" : "alternative",
                       name_of(fallback));
        java_emit_line("throw new DecoderException(%s._per_field_removed, null, \"%s\");", DESCRIPTOR, name_of(fallback));
    } else if (!ext) {
        java_emit_line("throw new DecoderException(%s._unknown_field, null, %s);", DESCRIPTOR, tag);
    } else {
        java_open_block("try ");
        if (relay)
            java_emit_line("%saddUnknownExtension(coder.decodeOctets(source, -1), coder.toString());", ctx->prefix);
        else
            java_emit_line("coder.skip(source);");
        java_emit_line("%s;", toed_value_set(ctx, 0, arena_format("(%s & 0xFFFF) + %d", tag, plan.count)));
        decoder_catch("de.appendElementContext(\"unknownExtension\", \"unknown\", 0);", false);
        java_emit_line("break;");
    }
    --java_emitter.level;
    --java_emitter.level;
    java_emit_line("}");
    if (scope != 0) java_close_block("");
}

// --- SEQUENCE OF and SET OF ---------------------------------------------------------------

bool set_of_kind(int32_t kind) {
    return kind == GK_SET_OF_ARRAY || kind == GK_SET_OF_LINKED || kind == GK_SET_OF_UNBOUNDED || kind == GK_SET_OF_DLINKED ||
           kind == GK_SET_OF_DLINKED_PLUS || kind == GK_STORED_SET_OF;
}

const gen_type* element_of(const gen_type* type) {
    const gen_type* base = toed_named_base_type(type);
    return base != nullptr ? static_cast<const gen_type*>(base->detail) : nullptr;
}

void list_encoder(toed_ctx* ctx) {
    const gen_type* element = element_of(ctx->type);
    if (element == nullptr) return;
    int d = ctx->depth;
    bool set_of = set_of_kind(toed_named_base_type(ctx->type)->kind);
    const char* count = java_declare_temp_in(uint32_t(d), java_emitter.block, nullptr, 4,
                                             arena_concat(ctx->prefix, "elements.size()"));
    const char* index = java_declare_temp_in(uint32_t(d), java_emitter.block, nullptr, 1, "0");
    const char* saved = set_of ? java_declare_temp_in(uint32_t(d), java_emitter.block, "OutputBitStream", 25, "sink") : nullptr;
    toed_oer_use_bit_counter();
    java_emit_line("nbits += coder.encodeUnrestrictedUnsignedInteger(%s, sink);", count);
    if (set_of) {
        java_emit_line("if (coder.isCanonical()) {");
        java_emit_line_at(level() + 1, "sink = new %s(sink, %s);", SET_OF_STREAM, count);
        java_emit_line("}");
    }
    java_open_block(arena_concat("while (", count, " > 0) "));
    java_open_block("try ");
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, element);
    const char* item = java_declare_temp_in(uint32_t(nested.depth), java_emitter.block, nested.class_name, 24,
                                            arena_concat(ctx->prefix, "elements.get(", index, ")"));
    nested.value = item;
    nested.prefix = arena_concat(item, ".");
    nested.member_name = "element";
    toed_oer_encode_value(&nested);
    toed_ctx_release(&nested);
    encoder_catch(arena_format("ee.appendElementContext(null, \"%s\", %s);", java_type_display_name(element).c_str(), index));
    if (set_of) {
        java_emit_line("if (coder.isCanonical()) {");
        java_emit_line_at(level() + 1, "((%s)sink).markElement();", SET_OF_STREAM);
        java_emit_line("}");
    }
    java_emit_line("--%s; ++%s;", count, index);
    java_close_block("");
    if (set_of) {
        java_emit_line("if (coder.isCanonical()) {");
        java_emit_line_at(level() + 1, "((%s)sink).flushEncodings();", SET_OF_STREAM);
        java_emit_line_at(level() + 1, "sink = %s;", saved);
        java_emit_line("}");
    }
}

void list_decoder(toed_ctx* ctx) {
    const gen_type* element = element_of(ctx->type);
    if (element == nullptr) return;
    int d = ctx->depth;
    const char* count = java_declare_temp_in(uint32_t(d), java_emitter.block, nullptr, 4, "0");
    const char* index = java_declare_temp_in(uint32_t(d), java_emitter.block, nullptr, 1, "0");
    const char* element_class = toed_class_name(element);
    // The quantity comes from the input: it is refused beyond what a Java list holds, and it
    // does not size the list, whose elements still have to be read one by one.
    java_emit_line("%s = coder.decodeQuantity(source);", count);
    java_emit_line("if (%selements != null)", ctx->prefix);
    java_emit_line_at(level() + 1, "%selements.clear();", ctx->prefix);
    java_emit_line("else");
    java_emit_line_at(level() + 1, "%selements = new java.util.ArrayList<%s>();", ctx->prefix, element_class);
    java_open_block(arena_concat("while (", count, " > 0) "));
    java_open_block("try ");
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, element);
    bool fresh = makes_new_object(element);
    const char* item = java_declare_temp_in(uint32_t(nested.depth), java_emitter.block, nested.class_name, 24,
                                            fresh ? nullptr : arena_concat("new ", nested.class_name, "()"));
    if (fresh) nested.flags |= TOED_CTX_NEW_OBJECT;
    nested.value = item;
    nested.prefix = arena_concat(item, ".");
    nested.member_name = "element";
    bool add_first = !fresh && filled_in_place(element);
    if (add_first) java_emit_line("%selements.add(%s);", ctx->prefix, item);
    toed_oer_decode_value(&nested);
    if (!add_first) java_emit_line("%selements.add(%s);", ctx->prefix, item);
    toed_ctx_release(&nested);
    decoder_catch(arena_format("de.appendElementContext(null, \"%s\", %s);", java_type_display_name(element).c_str(), index),
                  false);
    java_emit_line("--%s; ++%s;", count, index);
    java_close_block("");
}

} // namespace

void toed_oer_structure_encoder(toed_ctx* ctx) {
    switch (toed_named_base_type(ctx->type)->kind) {
    case GK_SET:
    case GK_SEQUENCE:
        sequence_encoder(ctx);
        return;
    case GK_CHOICE:
        choice_encoder(ctx);
        return;
    default:
        list_encoder(ctx);
        return;
    }
}

void toed_oer_structure_decoder(toed_ctx* ctx) {
    switch (toed_named_base_type(ctx->type)->kind) {
    case GK_SET:
    case GK_SEQUENCE:
        sequence_decoder(ctx);
        return;
    case GK_CHOICE:
        choice_decoder(ctx);
        return;
    default:
        list_decoder(ctx);
        return;
    }
}
