// The XER decoder methods of time-optimized classes: the value decoder decodeValue and the
// PDU decoder decode. They read the contents of the type's element whose start tag (or
// empty-element tag) the caller has read, and its end tag: the reader's current token is
// that tag when a value's code begins. Simple values are the element's text or an empty
// element inside it; a SEQUENCE reads its components in definition order with a one-tag
// lookahead, a SET in any order (a bit per mandatory component shows what was read), a
// CHOICE selects its alternative by the element name, and the elements of a list are read
// up to the list's end tag. Tags that a reader must see again are put back (pushBack).
// One set of methods serves basic and canonical XER: a decoder accepts both.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_toed_common.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/coders/toed_relations.h"
#include "javagen/coders/toed_rules.h"
#include "javagen/coders/xer/toed_xer.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"

namespace {

// The file code of the XER writers' internal errors.
const char XER_FILE_CODE[] = "0017";

enum : int32_t {
    CHECK_NEGATIVE_ROW = 3767,
    CHECK_NEW_OBJECT_WITHOUT_PARENT = 3748,
    CHECK_ENUMERATED_NOT_NEW = 3871,
    CHECK_ENUMERATED_WITHOUT_BLOCK = 3923,
    CHECK_ENUMERATED_WITHOUT_PARENT = 3913,
    CHECK_CONTAINING_DECODER_NAMES = 4363,
    CHECK_DECODER_KIND = 1654, // a type kind outside the model's codes
    CHECK_PDU_DECODER_NAMES = 4293,
    CHECK_VALUE_DECODER_NAMES = 4444,
};

// The XER bits of a context's flags (beside the shared TOED_CTX_* bits).
enum : uint32_t {
    XER_ELEMENT = 0x2,          // the value stands in an element whose tags the code handles
    XER_PARENT_SETTER = 0x20,   // a new object is stored through the parent's setter
    XER_UNTAGGED = 0x80,        // the value has no element of its own (unwrapped list element)
    XER_NULL_TAG = 0x20000,     // a call of the value decoder passes null as the tag
};

[[noreturn]] void internal_error(int32_t check) {
    exer_internal_error(XER_FILE_CODE, check);
}

// The coder and the input of the code in hand: "coder" and "source", or the aside coder
// and input of a contained value's own encoding while that is read.
const char* coder = "coder";
const char* source = "source";
// The name of the variable that holds the name of the element being read: "startTag" in
// a PDU decoder, "tag" in a value decoder, the tag temporary of a structured value inside.
const char* tag_var = "tag";
// The class of the input: the reader of the run, or the wrapper that keeps the text of the
// unknown extensions of a relayed value while that value is read.
const char* source_class = nullptr;
const char* relay_source_class = "com.vyr.coders.xer.OpenTypeDecoderStream";
// The depth of the value whose decoding holds the coder's scope in a try block of the
// method in hand, or -1.
int32_t scope_held_at = -1;

const char* input_class() {
    return source_class != nullptr ? source_class : toed_names.xer_input;
}

bool detailed_messages() {
    return flag_on(flag::debug);
}

bool kind_in(int32_t kind, std::initializer_list<int32_t> kinds) {
    for (int32_t k : kinds)
        if (k == kind) return true;
    return false;
}

bool is_bit_string(int32_t kind) {
    return kind_in(kind, {GK_BIT_STRING_PADDED_INT, GK_BIT_STRING_PADDED, GK_BIT_STRING_UNBOUNDED,
                          GK_BIT_STRING_VARYING, GK_BIT_STRING_UNBOUNDED_LINKED, GK_BIT_STRING_VARYING_LINKED,
                          GK_BIT_STRING_UNBOUNDED_DLINKED, GK_BIT_STRING_VARYING_DLINKED});
}

bool is_octet_string(int32_t kind) {
    return kind_in(kind, {GK_OCTET_STRING_UNBOUNDED, GK_OCTET_STRING_VARYING, GK_OCTET_STRING_UNBOUNDED_LINKED,
                          GK_OCTET_STRING_VARYING_LINKED, GK_OCTET_STRING_UNBOUNDED_DLINKED,
                          GK_OCTET_STRING_VARYING_DLINKED});
}

bool is_char8_string(int32_t kind) {
    return kind_in(kind, {GK_CHAR_STRING_PADDED, GK_CHAR_STRING_VARYING, GK_CHAR_STRING_NULLTERM,
                          GK_CHAR_STRING_UNBOUNDED, GK_CHAR_STRING_VARYING_LINKED, GK_CHAR_STRING_NULLTERM_LINKED,
                          GK_CHAR_STRING_UNBOUNDED_LINKED, GK_CHAR_STRING_VARYING_DLINKED,
                          GK_CHAR_STRING_NULLTERM_DLINKED, GK_CHAR_STRING_UNBOUNDED_DLINKED, GK_CHAR_STRING_ONECHAR});
}

bool is_enumerated(int32_t kind) {
    return kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED;
}

// The kinds whose decoder reads no token kind and whose end tag is read unconditionally:
// their content is text or one empty element, never absent.
bool simple_kind(int32_t kind) {
    return kind_in(kind, {GK_INTEGER, GK_INTEGER_UNSIGNED, GK_HUGE_INTEGER, GK_NULL, GK_ENUMERATED,
                          GK_ENUMERATED_UNSIGNED, GK_REAL, GK_REAL_DECIMAL, GK_REAL_MIXED, GK_BOOLEAN, GK_UTC_TIME,
                          GK_GENERALIZED_TIME, GK_OID_ENCODED, GK_RELATIVE_OID_ENCODED, GK_TIME});
}

// Whether a list element of this type stands without an element of its own (BOOLEAN and
// ENUMERATED values are empty elements, a CHOICE value is its alternative's element).
bool unwrapped_element(const gen_type* element) {
    const gen_type* base = toed_named_base_type(element);
    return base->kind == GK_BOOLEAN || base->kind == GK_CHOICE || java_kind_is(base->kind, KIND_ENUMERATED);
}

bool is_extension(const toed_member& m) {
    return (m.field->flags & GEN_FIELD_EXTENSION) != 0;
}

bool may_be_absent(const toed_member& m) {
    return m.optional || is_extension(m);
}

bool has_mandatory_component(const std::vector<toed_member>& members) {
    for (const toed_member& m : members)
        if (!may_be_absent(m)) return true;
    return false;
}

std::string depth_name(const char* prefix, int32_t depth) {
    return prefix + std::to_string(depth);
}

void decode_value(toed_ctx* ctx);

// Stores a decoded Java value in the context's value: into the object in place, as a new
// object, or as a new object through the parent's setter (CHOICE alternatives).
void store(toed_ctx* ctx, const char* expression, int row) {
    if (row < 0) internal_error(CHECK_NEGATIVE_ROW);
    if ((ctx->flags & TOED_CTX_NEW_OBJECT) == 0) {
        java_emit_line("%s;", toed_value_set(ctx, row, expression));
        return;
    }
    const char* object = arena_concat("new ", ctx->class_name, "(", expression, ")", nullptr);
    if ((ctx->flags & XER_PARENT_SETTER) != 0) {
        if (ctx->parent == nullptr) internal_error(CHECK_NEW_OBJECT_WITHOUT_PARENT);
        java_emit_line("%s;", toed_value_set(ctx->parent, 1, object));
    } else {
        java_emit_line("%s = %s;", toed_strip_cast(ctx->value), object);
    }
}

// A number in the element's text; a text that is no number is reported with itself.
void decode_number(toed_ctx* ctx, const char* format) {
    std::string content = depth_name("content", ctx->depth);
    java_emit_line("String %s = %s.getString(%s);", content.c_str(), coder, source);
    java_open_block(detailed_messages() ? "try " : "");
    char text[256];
    std::snprintf(text, sizeof text, format, content.c_str());
    store(ctx, text, ctx->base->kind == GK_HUGE_INTEGER ? 9 : 5);
    if (detailed_messages()) {
        java_close_block("\b");
        java_emit_line("} catch (NumberFormatException e) {");
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(ExceptionDescriptor._xml_invalid_num, null, %s);",
                          content.c_str());
        java_emit_line("}");
    } else {
        java_close_block("");
    }
}

// An ENUMERATED value: the enumerator named by the empty element.
void decode_enumerated(toed_ctx* ctx) {
    if ((ctx->flags & TOED_CTX_NEW_OBJECT) == 0) internal_error(CHECK_ENUMERATED_NOT_NEW);
    const gen_type* base = ctx->base;
    bool extensible = (base->flags & GEN_TYPE_EXTENSIBLE) != 0 || (ctx->type->flags & GEN_TYPE_EXTENSIBLE) != 0;
    java_block* own_block = java_emitter.block;
    int scope = java_open_scope_if_used();
    std::string content = depth_name("content", ctx->depth), idx = depth_name("idx", ctx->depth);
    java_emit_line("String %s = %s.decodeEmptyElementTag(%s);", content.c_str(), coder, source);
    java_emit_line("int %s = %s.resolveName(%s.cConstantNameList, %s);", idx.c_str(), coder, ctx->class_name,
                   content.c_str());
    const char* enumerator = arena_concat(ctx->class_name, ".cNamedNumbers[", idx.c_str(), "]", nullptr);
    if (extensible) {
        // A name this version does not define is the unknown enumerator; under -relaySafe it
        // keeps the name and this coder as its relay id, so that XER can write it back.
        const char* unknown =
            flag_on(flag::relaySafe)
                ? arena_concat(ctx->class_name, ".unknownEnumerator(", content.c_str(), ", ", coder, ".XER_CODER)",
                               nullptr)
                : arena_concat(ctx->class_name, ".unknownEnumerator()", nullptr);
        enumerator = arena_concat("(", idx.c_str(), " < 0) ? ", unknown, " : ", enumerator, nullptr);
    } else {
        java_emit_line("if (%s < 0)", idx.c_str());
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(ExceptionDescriptor._not_enumerated, null, %s);",
                          content.c_str());
    }
    if (ctx->depth > 0) {
        if ((ctx->flags & XER_PARENT_SETTER) != 0) {
            if (ctx->parent == nullptr) internal_error(CHECK_ENUMERATED_WITHOUT_PARENT);
            java_emit_line("%s;", toed_value_set(ctx->parent, 1, enumerator));
        } else {
            java_emit_line("%s = %s;", toed_strip_cast(ctx->value), enumerator);
        }
    } else {
        if (own_block == nullptr) internal_error(CHECK_ENUMERATED_WITHOUT_BLOCK);
        const char* temp = java_declare_temp_in(uint32_t(ctx->depth), own_block, ctx->class_name, 2, nullptr);
        toed_ctx_set_result(ctx, temp);
        java_emit_line("%s = %s;", ctx->result, enumerator);
    }
    if (scope != 0) java_close_block("");
}

// A nested context for a component or alternative of the context's value.
void nest(toed_ctx* child, toed_ctx* parent, const toed_member& m, const char* value) {
    // A deferred component keeps its XML text until asked: its value is the component
    // object of its field, not the deferred type's.
    toed_ctx_init_nested(child, parent, m.deferred && m.field->type != nullptr ? m.field->type : m.type);
    child->value = value;
    child->prefix = arena_concat(value, ".", nullptr);
    child->flags |= XER_ELEMENT;
    toed_mark_new_object(child);
}

void open_catch(const char* context_line) {
    java_close_block("\b");
    java_emit_line("} catch (Exception e) {");
    ++java_emitter.level;
    java_emit_line("DecoderException ee = DecoderException.wrapException(e);");
    java_emit_line("%s", context_line);
    java_emit_line("throw ee;");
    --java_emitter.level;
    java_emit_line("}");
}

// The code of one component of a SEQUENCE whose element name the tag variable holds.
// `absent_ends` says what an end tag in the place of an absent component means: the end of
// the SEQUENCE (trailing components; the do-while is left) or an error. `read_next` reads
// the next tag after the component; `refuse_other` refuses an element of another name in
// the place of the last component.
void decode_sequence_component(toed_ctx* ctx, const toed_member& m, bool absent_ends, bool read_next,
                               bool refuse_other) {
    const char* mark = compiler_string_arena.next;
    const char* tag = tag_var;
    java_emit_line("// Decode %s '%s'", is_extension(m) ? "extension" : "field", m.name);
    bool absent = may_be_absent(m);
    if (absent) {
        java_open_block(arena_format("if (%s.isEndTag()) ", coder));
        if (absent_ends) {
            java_emit_line("%s.pushBack();", coder);
            java_emit_line("break;");
        } else {
            java_emit_line("throw new DecoderException(ExceptionDescriptor._xml_unknown_field, null, \"got \" + "
                           "%s.formatToken());",
                           coder);
        }
        java_close_block("");
        java_open_block(arena_format("if (%s.equals(\"%s\")) ", tag, m.identifier));
    } else {
        java_emit_line("if (!(%s.equals(\"%s\")) || %s.isEndTag())", tag, m.identifier, coder);
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(ExceptionDescriptor._field_omit, \"field \" + \"'%s'\");",
                          m.identifier);
    }
    toed_ctx child;
    nest(&child, ctx, m, arena_concat(ctx->prefix, m.name, nullptr));
    java_open_block(detailed_messages() ? "try " : "");
    if ((child.flags & TOED_CTX_NEW_OBJECT) == 0)
        java_emit_line("%s = new %s(%s);", child.value, child.class_name,
                       child.base->kind == GK_CONTENTS_WRAPPER ? "(byte[])null" : "");
    decode_value(&child);
    if (read_next) java_emit_line("%s = %s.decodeTag(%s);", tag, coder, source);
    if (detailed_messages())
        open_catch(arena_format("ee.appendFieldContext(\"%s\", \"%s\");", m.identifier,
                                java_type_display_name(m.type).c_str()));
    else
        java_close_block("");
    toed_ctx_release(&child);
    if (absent) {
        if (refuse_other) {
            java_close_block("\b");
            java_emit_line("} else");
            java_emit_line_at(java_emitter.level + 1,
                              "throw new DecoderException(ExceptionDescriptor._xml_unknown_field, null, %s);", tag);
        } else {
            java_close_block("");
        }
    }
    arena_release_to(&compiler_string_arena, mark);
}

bool relays(const gen_type* type);

// One unknown extension element of a SET or SEQUENCE: passed over, or, relayed, kept as
// it was read with this coder as its relay id.
void pass_extension(const toed_ctx* ctx) {
    bool relay = relays(ctx->base);
    if (detailed_messages()) java_open_block("try ");
    if (relay) {
        java_emit_line("%s.skipContents(%s, true);", coder, source);
        java_emit_line("%saddUnknownExtension(%s.getSavedBytes());", ctx->prefix, source);
        java_emit_line("%ssetRelayID(%s.toString());", ctx->prefix, coder);
    } else {
        java_emit_line("%s.skipContents(%s);", coder, source);
    }
    if (detailed_messages()) {
        std::string display = java_type_display_name(ctx->type);
        open_catch(relay ? arena_format("ee.appendExtensionContext(\"%s\", %snumberOfUnknownExtensions());",
                                        display.c_str(), ctx->prefix)
                         : arena_format("ee.appendExtensionContext(\"%s\", -1);", display.c_str()));
    }
}

// Passes over (or keeps) the unknown extension elements up to the end tag.
// An element named in `stop` (root components after the extension additions) ends the run.
void skip_extensions(const toed_ctx* ctx, const std::vector<const toed_member*>& stop = {}) {
    java_open_block("for (;;) ");
    java_open_block(arena_format("if (%s.isEndTag()) ", coder));
    java_emit_line("%s.pushBack();", coder);
    java_emit_line("break;");
    java_close_block("");
    if (!stop.empty()) {
        std::string test;
        for (const toed_member* m : stop) {
            if (!test.empty()) test += " || ";
            test += std::string(tag_var) + ".equals(\"" + m->identifier + "\")";
        }
        java_emit_line("if (%s)", test.c_str());
        java_emit_line_at(java_emitter.level + 1, "break;");
    }
    pass_extension(ctx);
    java_emit_line("%s = %s.decodeTag(%s);", tag_var, coder, source);
    java_close_block("");
}

// Under -relaySafe the reader of an extensible SET or SEQUENCE is wrapped so that the text
// of its unknown extension elements can be kept; the name of the wrapper, or null.
struct wrapped_source {
    const char* source = nullptr; // the outer input, or null when nothing was wrapped
    const char* cls = nullptr;
};

wrapped_source wrap_relay_source(const toed_ctx* ctx) {
    if (!relays(ctx->base)) return {};
    std::string name = depth_name("ostream", ctx->depth);
    java_emit_line("%s %s = new %s(%s);", relay_source_class, name.c_str(), relay_source_class, source);
    wrapped_source outer{source, source_class};
    source = arena_dup(name.c_str());
    source_class = relay_source_class;
    return outer;
}

void unwrap_source(const wrapped_source& outer) {
    if (outer.source == nullptr) return;
    source = outer.source;
    source_class = outer.cls;
}

// The end of a method that a split leaves: the result, the close of the scope's try block
// when the method holds it, and the method's brace; then the head of the next method
// (written by the caller) follows at `header`, the level that these return.
int32_t end_split_method(const toed_ctx* ctx, int32_t body_level, bool scope) {
    java_emit_line_at(body_level, "return %s;", ctx->result != nullptr ? ctx->result : "this");
    int32_t header = body_level - 1;
    if (scope) {
        java_emit_line_at(header, "} finally {");
        java_emit_line_at(body_level, "coder.setScope(_scope%d);", ctx->depth);
        java_emit_line_at(header, "}");
        --header;
    }
    java_emit_line_at(header, "}\n");
    return header;
}

// The start of the body of a split-off method whose value holds the coder's scope: the
// method sets it again for the components it reads, and puts back what it found.
void begin_split_method(const toed_ctx* ctx, int32_t header, bool scope) {
    java_emit_line_at(header, "{");
    if (!scope) return;
    int32_t saved = java_emitter.level;
    java_emitter.level = header + 1;
    toed_write_scope_save(ctx);
    java_emitter.level = saved;
}

// The value temporary of a value reached through more than two access steps.
void shorten_prefix(toed_ctx* ctx) {
    if (toed_count_access_steps(ctx->value) <= 2) return;
    std::string temp = depth_name("temp", ctx->depth);
    java_emit_line("%s %s = %s;", ctx->class_name, temp.c_str(), ctx->value);
    ctx->prefix = arena_concat(temp.c_str(), ".", nullptr);
}

// The end of a SET or SEQUENCE: its end tag, read unless the element was empty.
void structure_end(const char* outer_tag, bool mandatory, const std::string& tag_kind) {
    if (!mandatory) {
        java_close_block("");
        java_emit_line("if (%s == 1) // start element tag", tag_kind.c_str());
        java_emit_line_at(java_emitter.level + 1, "%s.decodeEndTag(%s, %s);", coder, source, outer_tag);
    } else {
        java_emit_line("%s.decodeEndTag(%s, %s);", coder, source, outer_tag);
    }
}

void structure_start(bool mandatory, const std::string& tag_kind) {
    if (!mandatory) {
        java_emit_line("int %s = %s.getTokenID();", tag_kind.c_str(), coder);
        java_open_block(arena_format("if (!(%s.isEmptyElement())) ", coder));
    } else {
        java_emit_line("if (%s.isEmptyElement())", coder);
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(ExceptionDescriptor._xml_start_tag_expected, null, \"got \" + "
                          "%s.formatToken());",
                          coder);
    }
}

// Whether the value's class keeps the unknown extensions it meets (-relaySafe on an
// extensible type).
bool relays(const gen_type* type) {
    return flag_on(flag::relaySafe) && toed_type_extensible(type);
}

// The method-size limit of the XER decoders: whether the value decoder method in hand may
// be split (its type's weight reaches the limit), whether a split CHOICE has read its end
// tag in its first method already, and the XER line weight of one size unit (15 without
// detailed messages, 20 with them, 25 with the coder trace).
bool split_permitted = false;
bool choice_end_tag_read = false;

int line_weight() {
    if (java_options.debug_level2) return 25;
    return detailed_messages() ? 20 : 15;
}

// The weight that a component adds to the method: its type's size estimate in XER lines,
// one unit when the type is large enough to be decoded by its own method.
int64_t component_weight(const gen_type* type) {
    int64_t size = toed_counted_estimate(type);
    int32_t limit = java_toed_method_limit();
    if (int64_t(line_weight()) * size >= limit / 4) size = 1;
    return int64_t(line_weight()) * size;
}

// Splitting a SEQUENCE's components over private methods: the components from the one
// where the method would pass the limit on are read by decodeValue<n>, which the method
// calls with the tag in hand; the element's end tag stays with the first method. Only in
// the type's own value decoder, whose value is this object.
struct sequence_split {
    bool allowed = false;
    bool split = false;          // a part has been moved to a method of its own
    int written = 0;             // components written in the current method
    bool loop = false;           // the components stand in do { } while(false)
    bool mandatory = false;
    int32_t method_level = 0;    // the level of the method's statements
    bool scope = false;          // the method holds the coder's scope in a try block
    const char* outer_tag = nullptr;
    const char* outer_source = nullptr; // the input of the element's end tag
    std::string tag_kind;
};

void maybe_split_sequence(toed_ctx* ctx, sequence_split& plan, const toed_member& m) {
    if (!plan.allowed || plan.written == 0) return;
    int32_t limit = java_toed_method_limit();
    if (int64_t(toed_split_lines()) + component_weight(m.type) < limit) return;
    int number = toed_split_next_number();
    java_emit_line("%s%d(%s, %s, %s);", toed_names.value_decoder, number, coder, source, tag_var);
    int32_t level = java_emitter.level;
    if (plan.loop) java_emit_line_at(level - 1, "} while (false);");
    if (!plan.split) {
        // The end tag of the element, read when the parts have read its contents.
        int32_t at = plan.method_level;
        if (!plan.mandatory) {
            java_emit_line_at(at, "}");
            java_emit_line_at(at, "if (%s == 1) // start element tag", plan.tag_kind.c_str());
            java_emit_line_at(at + 1, "%s.decodeEndTag(%s, %s);", coder, plan.outer_source, plan.outer_tag);
        } else {
            java_emit_line_at(at, "%s.decodeEndTag(%s, %s);", coder, plan.outer_source, plan.outer_tag);
        }
    }
    int32_t header = end_split_method(ctx, plan.method_level, plan.scope);
    java_emit_line_at(header, "private %s %s%d(XerCoder %s, %s %s, String %s)", ctx->class_name,
                      toed_names.value_decoder, number, coder, input_class(), source, tag_var);
    java_emit_line_at(header + 2, "throws DecoderException, Exception");
    begin_split_method(ctx, header, plan.scope);
    if (plan.loop) java_emit_line_at(level - 1, "do {");
    toed_split_reset_lines();
    plan.split = true;
    plan.written = 0;
}

void decode_sequence(toed_ctx* ctx, const std::vector<toed_member>& members) {
    const gen_type* type = ctx->base;
    bool extensible = toed_type_extensible(type);
    const char* outer_tag = tag_var;
    if (members.empty() && !extensible) {
        // No contents: <T/> or <T></T>.
        java_emit_line("if (!%s.isEmptyElement())", coder);
        java_emit_line_at(java_emitter.level + 1, "%s.decodeEndTag(%s, %s);", coder, source, outer_tag);
        return;
    }
    bool mandatory = has_mandatory_component(members);
    std::string tag_kind = depth_name("tagKind", ctx->depth);
    const char* saved_prefix = ctx->prefix;
    sequence_split plan;
    plan.allowed = split_permitted && java_toed_method_limit() > 0 && ctx->depth == 0 &&
                   (ctx->flags & TOED_CTX_OWN_METHOD) != 0 && !toed_state.accessor_mode &&
                   std::strcmp(coder, "coder") == 0;
    plan.mandatory = mandatory;
    plan.method_level = java_emitter.level;
    plan.scope = scope_held_at == ctx->depth;
    plan.outer_tag = outer_tag;
    plan.outer_source = source;
    plan.tag_kind = tag_kind;
    structure_start(mandatory, tag_kind);
    const wrapped_source outer_source = wrap_relay_source(ctx);
    shorten_prefix(ctx);
    // The trailing run: the components from the last backwards that may be absent; an end
    // tag in their place ends the SEQUENCE.
    size_t trailing = members.size();
    while (trailing > 0 && may_be_absent(members[trailing - 1]))
        --trailing;
    bool loop = trailing < members.size() || extensible;
    plan.loop = loop;
    if (loop) java_open_block("do ");
    std::string tag = depth_name("tag", ctx->depth);
    java_emit_line("String %s = %s.decodeStartTag2(%s);", tag.c_str(), coder, source);
    tag_var = arena_dup(tag.c_str());
    // Root components after the extension additions follow the unknown extension elements
    // (X.693 keeps the definition order): the run of unknown elements stops at their names,
    // up to the first one that must be present.
    size_t after = 0;
    if (extensible) {
        for (size_t i = members.size(); i > 0 && !is_extension(members[i - 1]); --i)
            ++after;
        if (after == members.size()) after = 0; // no extension addition: nothing to tell apart
    }
    size_t split = members.size() - after;
    for (size_t i = 0; i < split; ++i) {
        bool last = i + 1 == members.size() && !extensible;
        maybe_split_sequence(ctx, plan, members[i]);
        decode_sequence_component(ctx, members[i], i >= trailing, !last, last);
        ++plan.written;
    }
    if (extensible) {
        std::vector<const toed_member*> stop;
        for (size_t i = split; i < members.size(); ++i) {
            stop.push_back(&members[i]);
            if (!may_be_absent(members[i])) break;
        }
        skip_extensions(ctx, stop);
    }
    for (size_t i = split; i < members.size(); ++i) {
        bool last = i + 1 == members.size();
        maybe_split_sequence(ctx, plan, members[i]);
        decode_sequence_component(ctx, members[i], i >= trailing, !last, last);
        ++plan.written;
    }
    if (loop) java_close_block(" while(false);");
    tag_var = outer_tag;
    ctx->prefix = saved_prefix;
    unwrap_source(outer_source);
    if (plan.split) {
        // The first method read the end tag; the last part ends here, without the test of
        // an empty element, which stayed in the first method.
        if (!mandatory) java_close_block("\b");
        return;
    }
    structure_end(outer_tag, mandatory, tag_kind);
}

// The mask of the components that may be absent: a bit per component, eight a byte, the
// first in the highest bit; the bits after the last component are set.
std::string optional_mask(const std::vector<toed_member>& members) {
    size_t bytes = members.empty() ? 1 : (members.size() + 7) / 8;
    std::string text = "{";
    for (size_t b = 0; b < bytes; ++b) {
        unsigned value = 0;
        for (size_t bit = 0; bit < 8; ++bit) {
            size_t i = b * 8 + bit;
            if (i >= members.size() || may_be_absent(members[i])) value |= 0x80u >> bit;
        }
        char piece[16];
        std::snprintf(piece, sizeof piece, "%s(byte)0x%X", b == 0 ? "" : ",", value);
        text += piece;
    }
    return text + "}";
}

// One component of a SET: its repeat check, its value and the break out of the switch.
void decode_set_component(toed_ctx* ctx, const toed_member& m, size_t index, const std::string& present) {
    const char* mark = compiler_string_arena.next;
    java_emit_line("// Decode %s '%s'", is_extension(m) ? "extension" : "field", m.name);
    toed_ctx child;
    nest(&child, ctx, m, arena_concat(ctx->prefix, m.name, nullptr));
    if (!may_be_absent(m)) {
        java_emit_line("if (%s.get(%zu))", present.c_str(), index);
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(ExceptionDescriptor._field_repeat, \"field '%s'\");", m.name);
        java_emit_line("%s.set(%zu);", present.c_str(), index);
    }
    java_open_block(detailed_messages() ? "try " : "");
    if (may_be_absent(m)) {
        java_emit_line("if (%s%s != null)", ctx->prefix, m.name);
        java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(ExceptionDescriptor._field_repeat, null);");
    }
    if ((child.flags & TOED_CTX_NEW_OBJECT) == 0)
        java_emit_line("%s = new %s(%s);", child.value, child.class_name,
                       child.base->kind == GK_CONTENTS_WRAPPER ? "(byte[])null" : "");
    decode_value(&child);
    java_emit_line("break;");
    if (detailed_messages())
        open_catch(arena_format("ee.appendFieldContext(\"%s\", \"%s\");", m.identifier,
                                java_type_display_name(m.type).c_str()));
    else
        java_close_block("");
    toed_ctx_release(&child);
    arena_release_to(&compiler_string_arena, mark);
}

void unknown_element(const toed_ctx* ctx, bool extensible) {
    if (!extensible) {
        java_emit_line("throw new DecoderException(ExceptionDescriptor._xml_unknown_field, null, %s);", tag_var);
        return;
    }
    pass_extension(ctx);
}

// The constant of the tag enumeration of the class for the element name in the tag variable,
// over which the caller switches.
void open_name_switch(const toed_ctx* ctx) {
    const char* cls = ctx->class_name;
    java_emit_line("%s.__Tag t_%s = %s.__Tag.getTagSub(%s);", cls, tag_var, cls, tag_var);
    java_emit_line("if (t_%s == null) ", tag_var);
    java_emit_line_at(java_emitter.level + 1, "t_%s = %s.__Tag._null_;", tag_var, cls);
}

void decode_set(toed_ctx* ctx, const std::vector<toed_member>& members) {
    if (members.size() <= 1) {
        decode_sequence(ctx, members);
        return;
    }
    const gen_type* type = ctx->base;
    bool extensible = toed_type_extensible(type);
    const char* outer_tag = tag_var;
    bool mandatory = has_mandatory_component(members);
    std::string tag_kind = depth_name("tagKind", ctx->depth);
    const char* saved_prefix = ctx->prefix;
    structure_start(mandatory, tag_kind);
    const wrapped_source outer_source = wrap_relay_source(ctx);
    shorten_prefix(ctx);
    std::string tag = depth_name("tag", ctx->depth);
    java_emit_line("String %s = %s.decodeTag(%s);", tag.c_str(), coder, source);
    tag_var = arena_dup(tag.c_str());
    std::string present = depth_name("mandatoryFields", ctx->depth), mask = depth_name("optFields", ctx->depth);
    if (mandatory) {
        // An end tag first: no component at all, and some is mandatory.
        java_emit_line("if (%s.isEndTag())", coder);
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(ExceptionDescriptor._xml_start_tag_or_empty_tag_expected, null);");
        java_emit_line("com.vyr.util.BitSet %s = new com.vyr.util.BitSet(%zu);", present.c_str(), members.size());
        java_emit_line("byte[] %s = %s;", mask.c_str(), optional_mask(members).c_str());
        java_open_block("for (;;) ");
    } else {
        // <T></T>: every component absent.
        java_open_block(arena_format("if (%s.isEndTag()) ", coder));
        java_emit_line("%s.pushBack();", coder);
        java_close_block("\b");
        java_open_block("} else for (;;) ");
    }
    // Under the method-size limit the switch over the components of a large SET moves to a
    // private method of its own, which the loop calls for each element; the loop, the
    // check of the mandatory components and the end tag stay here.
    int32_t limit = java_toed_method_limit();
    int64_t estimate = toed_counted_estimate(ctx->type);
    const bool split = split_permitted && limit > 0 && ctx->depth == 0 && (ctx->flags & TOED_CTX_OWN_METHOD) != 0 &&
                       !toed_state.accessor_mode && std::strcmp(coder, "coder") == 0 && estimate > 2 &&
                       int64_t(line_weight()) * estimate + 12 >= limit;
    const bool scope = scope_held_at == ctx->depth;
    const int32_t method_level = java_emitter.level - (mandatory ? 1 : 2);
    int number = 0;
    auto write_switch = [&]() {
        java_emit_line("switch (t_%s) {", tag_var);
        for (size_t i = 0; i < members.size(); ++i) {
            java_emit_line("case __%s:", members[i].name);
            ++java_emitter.level;
            decode_set_component(ctx, members[i], i, present);
            --java_emitter.level;
        }
        java_emit_line("default:");
        ++java_emitter.level;
        unknown_element(ctx, extensible);
        if (extensible) java_emit_line("break;");
        --java_emitter.level;
        java_emit_line("}");
    };
    open_name_switch(ctx);
    if (split) {
        number = toed_split_next_number();
        java_emit_line("%s%d(%s, %s, t_%s, %s%s%s);", toed_names.value_decoder, number, coder, source, tag_var, tag_var,
                       mandatory ? ", " : "", mandatory ? present.c_str() : "");
    } else {
        write_switch();
    }
    java_emit_line("%s = %s.decodeTag(%s);", tag_var, coder, source);
    java_open_block(arena_format("if (%s.isEndTag()) ", coder));
    java_emit_line("%s.pushBack();", coder);
    java_emit_line("break;");
    java_close_block("");
    java_close_block("");
    if (mandatory) {
        java_emit_line("for (int idf = 0; idf < %s.mValue.length; idf++)", present.c_str());
        java_emit_line_at(java_emitter.level + 1, "if ((%s.mValue[idf] | %s[idf]) != -1)", present.c_str(),
                          mask.c_str());
        java_emit_line_at(java_emitter.level + 2, "throw new DecoderException(ExceptionDescriptor._field_omit, null);");
    }
    const char* set_tag = tag_var;
    const char* set_source = source;
    const char* set_source_class = input_class();
    tag_var = outer_tag;
    ctx->prefix = saved_prefix;
    unwrap_source(outer_source);
    structure_end(outer_tag, mandatory, tag_kind);
    if (!split) return;
    // The first method ends; the switch is the body of the next, which the enclosing
    // method writer closes. It reads from the input of the components, the wrapper of a
    // relayed value.
    int32_t header = end_split_method(ctx, method_level, scope);
    java_emit_line_at(header, "private %s %s%d(XerCoder %s, %s %s, %s.__Tag t_%s, String %s%s%s)", ctx->class_name,
                      toed_names.value_decoder, number, coder, set_source_class, set_source, ctx->class_name, set_tag,
                      set_tag, mandatory ? ", com.vyr.util.BitSet " : "", mandatory ? present.c_str() : "");
    java_emit_line_at(header + 2, "throws DecoderException, Exception");
    begin_split_method(ctx, header, scope);
    toed_split_reset_lines();
    const char* saved_tag = tag_var;
    const wrapped_source saved_source{source, source_class};
    tag_var = set_tag;
    source = set_source;
    source_class = set_source_class;
    write_switch();
    tag_var = saved_tag;
    source = saved_source.source;
    source_class = saved_source.cls;
}

// One alternative of a CHOICE: the chosen flag, a new object of the alternative and its value.
void decode_alternative(toed_ctx* ctx, const toed_member& m, bool qualified) {
    const char* mark = compiler_string_arena.next;
    toed_ctx child;
    const char* value = arena_concat("((", m.cls.c_str(), ")", toed_value_access(ctx, 1), ")", nullptr);
    nest(&child, ctx, m, value);
    const char* constant = qualified ? arena_concat(ctx->class_name, ".", m.name, "_chosen", nullptr)
                                     : arena_concat(m.name, "_chosen", nullptr);
    java_open_block(detailed_messages() ? "try " : "");
    java_emit_line("%s;", toed_value_set(ctx, 0, constant));
    if ((child.flags & TOED_CTX_NEW_OBJECT) == 0)
        java_emit_line("%s;", toed_value_set(ctx, 1,
                                             arena_concat("new ", m.cls.c_str(), "(",
                                                          child.base->kind == GK_CONTENTS_WRAPPER ? "(byte[])null" : "",
                                                          ")", nullptr)));
    else
        child.flags |= XER_PARENT_SETTER;
    decode_value(&child);
    if (detailed_messages())
        open_catch(arena_format("ee.appendElementContext(\"%s\", \"%s\", 0);", m.identifier,
                                java_type_display_name(m.type).c_str()));
    else
        java_close_block("");
    toed_ctx_release(&child);
    arena_release_to(&compiler_string_arena, mark);
}

void decode_choice(toed_ctx* ctx) {
    const gen_type* type = ctx->base;
    bool extensible = toed_type_extensible(type);
    bool relay = relays(type);
    std::vector<toed_member> members = java_toed_alternatives(type);
    const char* outer_tag = tag_var;
    const char* saved_prefix = ctx->prefix;
    const int32_t method_level = java_emitter.level;
    int scope = java_open_scope_if_used();
    if (!members.empty()) shorten_prefix(ctx);
    // Under the method-size limit the switch of a large CHOICE is continued in private
    // methods, each called from the default case of the one before; the first method reads
    // the element's end tag after the call.
    const bool may_split = split_permitted && java_toed_method_limit() > 0 && ctx->depth == 0 &&
                           (ctx->flags & TOED_CTX_OWN_METHOD) != 0 && ctx->parent == nullptr &&
                           !toed_state.accessor_mode && std::strcmp(coder, "coder") == 0;
    if ((ctx->flags & XER_UNTAGGED) == 0) {
        // The CHOICE's own value method is also called for a list element, with a null tag:
        // the token pushed back is then the alternative's element itself, which may be an
        // empty one (a NULL or an empty SEQUENCE alternative). A CHOICE in an element of its
        // own cannot be empty.
        const bool list_call = ctx->parent == nullptr && (ctx->flags & TOED_CTX_OWN_METHOD) != 0 &&
                               (ctx->flags & TOED_CTX_PDU) == 0;
        if (list_call)
            java_emit_line("if (%s != null && %s.isEmptyElement())", tag_var, coder);
        else
            java_emit_line("if (%s.isEmptyElement())", coder);
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(ExceptionDescriptor._xml_start_tag_expected, null, \"got \" + "
                          "%s.formatToken());",
                          coder);
    }
    // Under -relaySafe the reader is wrapped so that the text of an unknown alternative can
    // be kept.
    const char* end_source = source;
    const wrapped_source outer_source = wrap_relay_source(ctx);
    // The alternative's element: a start tag or an empty element, never an end tag.
    std::string tag = depth_name("tag", ctx->depth);
    java_emit_line("String %s = %s.decodeStartTag(%s);", tag.c_str(), coder, source);
    tag_var = arena_dup(tag.c_str());
    // Inside the type's own methods the constants of its class stand unqualified; a static
    // CONTAINING method of another class names them with the class.
    bool qualified = (ctx->flags & (TOED_CTX_PDU | TOED_CTX_OWN_METHOD)) == 0 || toed_state.accessor_mode;
    if (members.size() == 1) {
        java_open_block(arena_format("if (%s.equals(\"%s\")) ", tag_var, members[0].identifier));
        decode_alternative(ctx, members[0], qualified);
        java_close_block("\b");
        java_open_block("} else ");
    } else {
        open_name_switch(ctx);
        java_emit_line("switch (t_%s) {", tag_var);
        const int32_t switch_level = java_emitter.level;
        bool first = true;
        for (const toed_member& m : members) {
            if (may_split && !first &&
                int64_t(toed_split_lines()) + component_weight(m.type) >= java_toed_method_limit()) {
                int number = toed_split_next_number();
                java_emit_line_at(switch_level, "default:");
                java_emit_line_at(switch_level + 1, "%s%d(%s, %s, t_%s, %s);", toed_names.value_decoder, number, coder,
                                  source, tag_var, tag_var);
                java_emit_line_at(switch_level, "}");
                if (scope != 0) java_emit_line_at(method_level, "}");
                if (!choice_end_tag_read) {
                    java_emit_line_at(method_level, "if (%s != null && %s == 1)", outer_tag,
                                      depth_name("tagKind", ctx->depth).c_str());
                    java_emit_line_at(method_level + 1, "%s.decodeEndTag(%s, %s);", coder, end_source, outer_tag);
                    choice_end_tag_read = true;
                }
                java_emit_line_at(method_level, "return %s;", ctx->result != nullptr ? ctx->result : "this");
                java_emit_line_at(method_level - 1, "}\n");
                java_emit_line_at(method_level - 1, "private %s %s%d(XerCoder %s, %s %s, %s.__Tag t_%s, String %s)",
                                  ctx->class_name, toed_names.value_decoder, number, coder, input_class(), source,
                                  ctx->class_name, tag_var, tag_var);
                java_emit_line_at(method_level + 1, "throws DecoderException, Exception");
                java_emit_line_at(method_level - 1, "{");
                if (scope != 0) java_emit_line_at(method_level, "{");
                java_emit_line_at(switch_level, "switch (t_%s) {", tag_var);
                toed_split_reset_lines();
            }
            first = false;
            java_emit_line("case __%s:", m.name);
            ++java_emitter.level;
            decode_alternative(ctx, m, qualified);
            java_emit_line("break;");
            --java_emitter.level;
        }
        java_emit_line("default:");
        ++java_emitter.level;
    }
    if (extensible) {
        // An unknown alternative: the chosen flag past the last one, no value.
        java_emit_line("%s;", toed_value_set(ctx, 0, std::to_string(members.size() + 1).c_str()));
        java_emit_line("%s;", toed_value_set(ctx, 1, "null"));
        if (detailed_messages()) java_open_block("try ");
        if (relay) {
            java_emit_line("%s.skipContents(%s, true);", coder, source);
            java_emit_line("%saddUnknownExtension(%s.getSavedBytes(), %s.toString());", ctx->prefix, source, coder);
        } else {
            java_emit_line("%s.skipContents(%s);", coder, source);
        }
        if (detailed_messages())
            open_catch(arena_format("ee.appendExtensionContext(\"%s\", -1);", java_type_display_name(type).c_str()));
    } else {
        java_emit_line("throw new DecoderException(ExceptionDescriptor._xml_unknown_field, null, %s);", tag_var);
    }
    if (members.size() == 1) {
        java_close_block("");
    } else {
        --java_emitter.level;
        java_emit_line("}");
    }
    tag_var = outer_tag;
    ctx->prefix = saved_prefix;
    unwrap_source(outer_source);
    if (scope != 0) java_close_block("");
}

void decode_list(toed_ctx* ctx) {
    const gen_type* element = java_toed_element(ctx->base);
    if (element == nullptr) return;
    std::string element_class = java_toed_element_class(ctx->base);
    // Deferred elements: the list holds the component objects, each keeping the XML text of
    // an element of the element type.
    const gen_type* raw = static_cast<const gen_type*>(ctx->base->detail);
    const gen_type* deferred = raw != nullptr && raw != element && java_kind_is(raw->kind, KIND_DEFERRED) ? raw : nullptr;
    const gen_type* named_element = element;
    if (deferred != nullptr) {
        element = deferred;
        element_class = toed_class_name(deferred);
    }
    const char* outer_tag = tag_var;
    int scope = java_open_scope_if_used();
    java_open_block(arena_format("if (!%s.isEmptyElement()) ", coder));
    std::string idx = depth_name("idx", ctx->depth);
    if (detailed_messages()) java_emit_line("int %s = 0;", idx.c_str());
    // A ValueInFile list keeps its elements in its storage, emptied first.
    const bool stored = ctx->base->kind == GK_STORED_SET_OF || ctx->base->kind == GK_STORED_SEQUENCE_OF;
    std::string store = depth_name("store", ctx->depth);
    std::string add = stored ? store + ".add" : std::string(ctx->prefix) + toed_names.elements + ".add";
    if (stored)
        java_emit_line("com.vyr.asn1.ObjectStorage %s = com.vyr.coders.xer.XerStorage.elements(%s);\n", store.c_str(),
                       ctx->value);
    else
        java_emit_line("%s%s = new java.util.ArrayList<%s>();\n", ctx->prefix, toed_names.elements,
                       deferred != nullptr ? "AbstractData" : element_class.c_str());
    if (detailed_messages()) java_open_block("try ");
    java_open_block("for (;;) ");
    toed_ctx child;
    toed_ctx_init_nested(&child, ctx, element);
    std::string item = depth_name("temp", child.depth);
    child.class_name = arena_dup(element_class.c_str());
    child.value = arena_dup(item.c_str());
    child.prefix = arena_concat(item.c_str(), ".", nullptr);
    child.flags |= XER_ELEMENT;
    toed_mark_new_object(&child);
    std::string tag = depth_name("tag", ctx->depth);
    java_emit_line("String %s = %s.decodeTag(%s);", tag.c_str(), coder, source);
    java_open_block(arena_format("if (%s.isEndTag()) ", coder));
    java_emit_line("%s.pushBack();", coder);
    java_emit_line("break;");
    java_close_block("");
    bool wrapped = !unwrapped_element(named_element);
    if (!wrapped) {
        java_emit_line("%s.pushBack();", coder);
        child.flags |= XER_UNTAGGED | XER_NULL_TAG;
    } else {
        // Each element stands in an element of the list's element identifier, or of the
        // element type's name when the list names no element.
        const char* identifier = java_toed_element_identifier(ctx->type);
        const char* name =
            identifier != nullptr ? identifier : toed_xml_type_name(toed_named_base_type(named_element));
        java_emit_line("if (!%s.equals(\"%s\"))", tag.c_str(), name);
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(ExceptionDescriptor._xml_start_tag_expected, null, \"got \" + "
                          "%s.formatToken());",
                          coder);
    }
    tag_var = arena_dup(tag.c_str());
    bool marked = (child.flags & TOED_CTX_NEW_OBJECT) != 0;
    if (!marked) {
        java_emit_line("%s %s = new %s(%s);", element_class.c_str(), item.c_str(), element_class.c_str(),
                       child.base->kind == GK_CONTENTS_WRAPPER ? "(byte[])null" : "");
        java_emit_line("%s(%s);", add.c_str(), item.c_str());
    } else {
        java_emit_line("%s %s;", element_class.c_str(), item.c_str());
    }
    decode_value(&child);
    if (marked) java_emit_line("%s(%s);", add.c_str(), item.c_str());
    if (detailed_messages()) java_emit_line("++%s;", idx.c_str());
    tag_var = outer_tag;
    toed_ctx_release(&child);
    java_close_block("");
    if (detailed_messages())
        open_catch(arena_format("ee.appendElementContext(null, \"%s\", %s);",
                                java_type_display_name(ctx->type).c_str(), idx.c_str()));
    java_close_block("");
    if (scope != 0) java_close_block("");
}

// Whether the tree has the coder methods of a binary rule that ENCODED BY names: BER (0),
// ALIGNED and UNALIGNED PER (1, 2), DER (3), OER and CANONICAL OER (9, 10).
bool binary_rule_in_tree(int rule) {
    switch (rule) {
    case 0: return flag_on(flag::ber);
    case 1: return flag_on(flag::per);
    case 2: return flag_on(flag::uper);
    case 3: return flag_on(flag::der);
    case 9: return flag_on(flag::oer);
    case 10: return flag_on(flag::coer);
    default: return false;
    }
}

// Whether the contained type's class has public PDU coder methods of its own.
bool contained_has_pdu_methods(const gen_type* contained) {
    const toed_index_entry* entry = toed_lookup(contained);
    return entry != nullptr && (entry->flags & TOED_ENTRY_PDU) != 0 && toed_named_base_type(contained) == contained &&
           !java_kind_is(contained->kind, KIND_ENUMERATED);
}

// The kind of a carrier's container, as an ordinary kind: the container of a carrier that is
// a type of its own bears the carrier's name, whose named base is the contents wrapper.
int32_t container_kind(const gen_type* container) {
    const gen_type* named = toed_named_base_type(container);
    return storage_kind_stand_in(named->kind == GK_CONTENTS_WRAPPER ? container->kind : named->kind);
}

// The contained value of an OCTET STRING CONTAINING a type: read from the element of the
// contained type inside the container's element (without ENCODED BY), or from the XER text
// in the container's octets (ENCODED BY XER), when the coder is asked to; the container's
// text otherwise.
void decode_containing(toed_ctx* ctx) {
    const auto* structure = static_cast<const structure_info*>(ctx->base->detail);
    const gen_type* contained =
        structure != nullptr && structure->field_count >= 2 ? structure->fields[1].type : nullptr;
    const gen_type* container = structure != nullptr && structure->field_count >= 1 ? structure->fields[0].type : nullptr;
    // A BIT STRING container keeps its encoding as octets and a number of bits.
    const bool bits = container != nullptr && is_bit_string(container_kind(container));
    const char* p = ctx->prefix;
    const char* octets = bits ? "getEncodedValue()" : "byteArrayValue()";
    auto plain = [&]() {
        if (bits) {
            std::string read = "bits" + std::to_string(ctx->depth + 1);
            java_open_block("");
            java_emit_line("com.vyr.asn1.BitString %s = %s.decodeBitString(%s);", read.c_str(), coder, source);
            java_emit_line("%ssetEncodedValue(%s.byteArrayValue(), %s.getSize());", p, read.c_str(), read.c_str());
            java_close_block("");
        } else {
            java_emit_line("%ssetValue(%s.decodeOctetString(%s));", p, coder, source);
        }
    };
    // The octets of the container stand for the contained value from now on.
    auto drop = [&]() { java_emit_line("%s%s(null);", p, bits ? "setEncodedValue" : "setValue"); };
    if (contained == nullptr) {
        plain();
        return;
    }
    const contents_record* contents = ctx->base->info != nullptr ? contents_record_of(ctx->base->info) : nullptr;
    int rule = contents != nullptr && contents->encoding_rule != nullptr ? contents->encoding_rule->rule_id : -1;
    std::string d = std::to_string(ctx->depth + 1);
    std::string inner = toed_class_name(contained);
    const char* name = toed_xer_contained_element_name(contained);
    const char* saved_coder = coder;
    const char* saved_source = source;
    const char* outer_tag = tag_var;
    std::string next = "next" + d, tag = "tag" + d, aside_coder = "coder" + d, aside_source = "source" + d;
    if (rule == -1) {
        java_emit_line("int %s = %s.peekToken(%s);", next.c_str(), coder, source);
        java_open_block(arena_format("if (%s.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE) && (%s == 1 || %s == 4)) ",
                                     coder, next.c_str(), next.c_str()));
        java_emit_line("String %s = %s.decodeTag(%s);", tag.c_str(), coder, source);
    } else if (rule == 5 || rule == 6) {
        plain();
        java_open_block(arena_format("if (%s.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) ", coder));
        java_emit_line("XerReader %s = %s.createAsideInput(%s%s);", aside_source.c_str(), coder, p, octets);
        java_emit_line("XerCoder %s = new XerCoder(%s);", aside_coder.c_str(), coder);
        coder = arena_dup(aside_coder.c_str());
        source = arena_dup(aside_source.c_str());
        java_emit_line("String %s = %s.decodeStartTag(%s);", tag.c_str(), coder, source);
    } else if (binary_rule_in_tree(rule)) {
        // The container's text holds the octets of the contained value's own PDU encoding.
        const bool pdu = contained_has_pdu_methods(contained);
        // The contained value's PDU decoder of the rule, or, for a contained type without
        // one, the static CONTAINING method of that rule that the driver writes into this
        // class from the queued request. The method hands back the value it read, which
        // for some kinds is a new object.
        auto decode_contents = [&](const std::string& content, const std::string& tag_arg) {
            std::string args = aside_coder + ", " + aside_source;
            if (pdu) {
                java_emit_line("%s = (%s)%s.decode(%s%s);", content.c_str(), inner.c_str(), content.c_str(), args.c_str(),
                               tag_arg.c_str());
                return;
            }
            std::string method;
            if (rule == 0 || rule == 3) {
                toed_queue_request(TOED_QUEUE_BER_CONTAINING_DECODERS, contained, inner.c_str(), nullptr);
                method = "decode_containing_ber";
            } else if (rule == 1 || rule == 2) {
                // One PER method per carrier class: its PER information lies there.
                const char* qualifier = ctx->class_name;
                toed_queue_request(TOED_QUEUE_PER_CONTAINING_DECODERS, contained, inner.c_str(), qualifier);
                char* suffix = toed_dots_to_underscores(qualifier);
                method = std::string("decode_containing_per_") + suffix;
                freemem(suffix);
            } else {
                toed_queue_request(TOED_QUEUE_OER_CONTAINING_DECODERS, contained, inner.c_str(), nullptr);
                method = "decode_containing_oer";
            }
            java_emit_line("%s = (%s)%s(%s, %s%s);", content.c_str(), inner.c_str(), method.c_str(), args.c_str(),
                           content.c_str(), tag_arg.c_str());
        };
        plain();
        java_open_block(arena_format("if (%s.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) ", coder));
        java_open_block("try ");
        std::string content = "content" + d;
        // An enumeration's constructor is not public and its decoders hand back one of its
        // constants: any constant serves as the value handed in.
        if (java_kind_is(toed_named_base_type(contained)->kind, KIND_ENUMERATED))
            java_emit_line("%s %s = %s.cNamedNumbers[0];", inner.c_str(), content.c_str(), inner.c_str());
        else
            java_emit_line("%s %s = new %s();", inner.c_str(), content.c_str(), inner.c_str());
        if (rule == 0 || rule == 3) {
            const char* cls = rule == 0 ? "BerCoder" : "com.vyr.coders.der.DerCoder";
            java_emit_line("%s %s = new %s();", cls, aside_coder.c_str(), cls);
            java_emit_line("com.vyr.coders.ber.DecoderInput %s = %s.createAsideInput(%s%s);", aside_source.c_str(),
                           aside_coder.c_str(), p, octets);
            java_emit_line("int %s = %s.decodeTagLength();", tag.c_str(), aside_source.c_str());
            decode_contents(content, ", " + tag);
            // The octets hold one encoding and nothing after it.
            java_emit_line("if (%s.position() != %s%s.length)", aside_source.c_str(), p, octets);
        } else {
            const char* cls = (rule == 1 || rule == 2) ? "com.vyr.coders.per.PerCoder" : "com.vyr.coders.oer.OerCoder";
            java_emit_line("%s %s = new %s();", cls, aside_coder.c_str(), cls);
            if (rule == 2) java_emit_line("%s.setAligned(false);", aside_coder.c_str());
            if (rule == 10) java_emit_line("%s.setCanonical(true);", aside_coder.c_str());
            if (bits)
                java_emit_line("com.vyr.coders.InputBitStream %s = %s.createAsideInput(%sgetEncodedValue(), %sgetSize());",
                               aside_source.c_str(), aside_coder.c_str(), p, p);
            else
                java_emit_line("com.vyr.coders.InputBitStream %s = %s.createAsideInput(%sbyteArrayValue());",
                               aside_source.c_str(), aside_coder.c_str(), p);
            decode_contents(content, "");
            // What follows the value in the octets is at most the padding to an octet (a value
            // of no bits is one octet of padding).
            java_emit_line("if (%s.bitsLeft() >= 8 && %s.bitsRead() > 0)", aside_source.c_str(), aside_source.c_str());
        }
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(\"octets follow the contained value in the container\");");
        java_emit_line("%ssetDecodedValue(%s);", p, content.c_str());
        open_catch(arena_format("ee.appendElementContext(null, \"%s\", -2);", java_type_display_name(contained).c_str()));
        // The contained value stands for the octets from now on.
        drop();
        java_close_block("");
        return;
    } else {
        plain();
        java_open_block("if (coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) ");
        // A rule whose coder methods this tree does not have.
        java_emit_line("throw new DecoderException(ExceptionDescriptor._contconstr_coder_error, null, \"switching from "
                       "BASIC XER to %s has not been implemented yet\");",
                       rule == 0 ? "BER" : rule == 1 ? "ALIGNED PER" : rule == 2 ? "UNALIGNED PER" : rule == 3 ? "DER"
                       : rule == 9 ? "OER" : rule == 10 ? "CANONICAL OER" : rule == 11 ? "JSON/ER" : "UNKNOWN RULES");
        java_close_block("");
        return;
    }
    tag_var = arena_dup(tag.c_str());
    java_open_block("try ");
    toed_ctx child;
    toed_ctx_init_nested(&child, ctx, contained);
    // The contained value's own temporaries are named one level further down, apart from
    // the tag and content temporaries of this level.
    ++child.depth;
    std::string content = "content" + d;
    child.value = arena_dup(content.c_str());
    child.prefix = arena_concat(content.c_str(), ".", nullptr);
    child.flags |= XER_ELEMENT;
    toed_mark_new_object(&child);
    if ((child.flags & TOED_CTX_NEW_OBJECT) != 0)
        java_emit_line("%s %s;", inner.c_str(), content.c_str());
    else
        java_emit_line("%s %s = new %s(%s);", inner.c_str(), content.c_str(), inner.c_str(),
                       child.base->kind == GK_CONTENTS_WRAPPER ? "(byte[])null" : "");
    if (rule == -1)
        java_emit_line("if (!(%s.equals(\"%s\")) || %s.isEndTag())", tag_var, name, coder);
    else
        java_emit_line("if (!(%s.equals(\"%s\")))", tag_var, name);
    java_emit_line_at(java_emitter.level + 1,
                      "throw new DecoderException(ExceptionDescriptor._xml_start_tag_expected,  \"'%s'\");",
                      java_type_display_name(contained).c_str());
    decode_value(&child);
    java_emit_line("%ssetDecodedValue(%s);", p, content.c_str());
    toed_ctx_release(&child);
    open_catch(arena_format("ee.appendElementContext(null, \"%s\", -2);", java_type_display_name(contained).c_str()));
    tag_var = outer_tag;
    coder = saved_coder;
    source = saved_source;
    if (rule == -1) {
        java_close_block("\b");
        java_open_block("} else ");
        plain();
        java_close_block("");
    } else {
        // The contained value stands for the octets from now on.
        drop();
        java_close_block("");
    }
}

// An open type whose constraint names its one type, under automatic decoding: the open
// type's element holds the element of that type (the encoder writes it so), which is read
// as a value of that type. An empty open-type element, or the option off at run time,
// leaves the contents as they stand: that branch is left open for the caller, which closes
// it. False, writing nothing, when the constraint names no type.
bool decode_fixed_open_type(toed_ctx* ctx, const constraint_node* constraint) {
    const gen_type* fixed = toed_open_type_fixed_type(constraint);
    if (fixed == nullptr) return false;
    java_open_block(arena_format("if (%s.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC) && !%s.isEmptyElement()) ",
                                 coder, coder));
    toed_ctx child;
    toed_ctx_init_nested(&child, ctx, fixed);
    toed_mark_new_object(&child);
    // This level's temporaries are named with the next depth, the fixed value's own one
    // further down.
    std::string value = depth_name("otype", child.depth), tag = depth_name("tag", child.depth);
    ++child.depth;
    if ((child.flags & TOED_CTX_NEW_OBJECT) != 0)
        java_emit_line("%s %s;", child.class_name, value.c_str());
    else
        java_emit_line("%s %s = new %s(%s);", child.class_name, value.c_str(), child.class_name,
                       child.base->kind == GK_CONTENTS_WRAPPER ? "(byte[])null" : "");
    child.value = arena_dup(value.c_str());
    child.prefix = arena_concat(value.c_str(), ".", nullptr);
    child.flags |= XER_ELEMENT;
    const char* outer_tag = tag_var;
    java_open_block("try ");
    const char* name = toed_xml_type_name(fixed);
    java_emit_line("String %s = %s.decodeStartTag(%s);", tag.c_str(), coder, source);
    java_emit_line("if (!(%s.equals(\"%s\")))", tag.c_str(), name);
    java_emit_line_at(java_emitter.level + 1,
                      "throw new DecoderException(ExceptionDescriptor._xml_start_tag_expected,  \"'%s'\");", name);
    tag_var = arena_dup(tag.c_str());
    decode_value(&child);
    tag_var = outer_tag;
    java_emit_line("%ssetDecodedValue(%s);", ctx->prefix, value.c_str());
    java_emit_line("%ssetEncodedValue(null);", ctx->prefix);
    open_catch(arena_format("ee.appendFieldContext(null, \"%s\");", java_type_display_name(fixed).c_str()));
    toed_ctx_release(&child);
    java_close_block("\b");
    java_open_block("} else ");
    return true;
}

const char* string_class_of(const gen_type* type) {
    const char* name = java_string_class(java_string_class_index(type));
    return name != nullptr ? name : "";
}

void decode_inline(toed_ctx* ctx) {
    const gen_type* type = ctx->base;
    int32_t kind = type->kind;
    const char* v = ctx->value;
    auto read = [](const char* method) { return arena_concat(coder, method, source, ")", nullptr); };
    if (kind == GK_INTEGER) {
        decode_number(ctx, "Long.parseLong(%s)");
    } else if (kind == GK_INTEGER_UNSIGNED) {
        decode_number(ctx, "coder.decodeUnsignedLong(%s)");
    } else if (kind == GK_HUGE_INTEGER) {
        decode_number(ctx, "new java.math.BigInteger(%s)");
    } else if (is_bit_string(kind)) {
        java_emit_line("%s.decodeBitString(%s, %s);", coder, v, source);
    } else if (is_enumerated(kind)) {
        decode_enumerated(ctx);
    } else if (kind == GK_REAL || kind == GK_REAL_DECIMAL || kind == GK_REAL_MIXED) {
        java_emit_line("com.vyr.coders.xer.XerReal.decode(%s, %s, %s);", coder, v, source);
    } else if (kind == GK_BOOLEAN) {
        store(ctx, read(".decodeBoolean("), 8);
    } else if ((kind == GK_SEQUENCE || kind == GK_SET || java_toed_list_kind(kind)) &&
               (ctx->flags & TOED_CTX_NEW_OBJECT) == 0 && std::strcmp(coder, "coder") == 0 &&
               toed_needs_scope(ctx->type)) {
        // The value is the coder's scope while the component relations below it are decoded.
        toed_write_scope_save(ctx);
        int32_t held = scope_held_at;
        scope_held_at = ctx->depth;
        if (kind == GK_SEQUENCE)
            decode_sequence(ctx, java_toed_components(type));
        else if (kind == GK_SET)
            decode_set(ctx, java_toed_components(type));
        else
            decode_list(ctx);
        scope_held_at = held;
        toed_write_scope_restore(ctx);
    } else if (kind == GK_SEQUENCE) {
        // EXTERNAL too: its class is the SEQUENCE of X.690 8.18 (direct-reference,
        // indirect-reference, data-value-descriptor, encoding), read as any SEQUENCE.
        decode_sequence(ctx, java_toed_components(type));
    } else if (kind == GK_SET) {
        decode_set(ctx, java_toed_components(type));
    } else if (kind == GK_CHOICE) {
        decode_choice(ctx);
    } else if (java_toed_list_kind(kind) || kind == GK_STORED_SET_OF || kind == GK_STORED_SEQUENCE_OF) {
        decode_list(ctx);
    } else if (is_octet_string(kind)) {
        store(ctx, read(".decodeOctetString("), 4);
    } else if (is_char8_string(kind)) {
        store(ctx, read(".decodeString8("), 6);
    } else if (kind == GK_BMP_STRING) {
        store(ctx, read(".decodeString16("), 6);
    } else if (kind == GK_UNIVERSAL_STRING) {
        // The code points read; a class's own text field takes them as a String.
        const char* points = read(".decodeString32(");
        bool field = (ctx->flags & TOED_CTX_NEW_OBJECT) == 0 && ctx->depth == 0 && !toed_state.accessor_mode;
        store(ctx, field ? arena_concat("new com.vyr.asn1.UniversalString(", points, ").stringValue()", nullptr) : points,
              7);
    } else if (kind == GK_UTC_TIME) {
        java_emit_line("%s.decodeUTCTime(%s, %s);", coder, v, source);
    } else if (kind == GK_GENERALIZED_TIME) {
        java_emit_line("%s.decodeGeneralizedTime(%s, %s);", coder, v, source);
    } else if (kind == GK_OID_ENCODED || kind == GK_RELATIVE_OID_ENCODED) {
        const char* text = read(kind == GK_OID_ENCODED ? ".decodeObjectIdentifier(" : ".decodeRelativeObjectIdentifier(");
        if ((ctx->flags & TOED_CTX_NEW_OBJECT) != 0)
            store(ctx, text, 4);
        else
            java_emit_line("%ssetValue(%s);", ctx->prefix, text);
    } else if (kind == GK_TIME) {
        if (std::strcmp(string_class_of(type), "ISO8601String") == 0)
            store(ctx, read(".decodeISO8601String("), 6);
        else
            java_emit_line("%s.decodeISO8601Time(%s, %s);", coder, v, source);
    } else if (kind == GK_OPEN_TYPE) {
        const constraint_node* relation = nullptr;
        if (flag_on(flag::autoencdec) && ctx->type->info != nullptr && ctx->type->info->constraints != nullptr) {
            relation = toed_open_type_constraint(ctx->type);
        }
        bool fixed = relation != nullptr && relation->kind == CONSTRAINT_TYPE && decode_fixed_open_type(ctx, relation);
        // The element's contents as they stand in the input: the value's encoding.
        java_emit_line("%ssetEncodedValue(%s.decodeAnyOpenType(%s));", ctx->prefix, coder, source);
        java_emit_line("%ssetDecodedValue(null);", ctx->prefix);
        if (fixed) java_close_block("");
        // Governed by a component relation: the stored text decoded as the type of the
        // object that the keys select.
        if (relation != nullptr && relation->kind == CONSTRAINT_COMPONENT_RELATION && std::strcmp(coder, "coder") == 0) {
            toed_auto_open_type form;
            form.decodable = "XERDecodable";
            std::string stored = std::string(ctx->prefix) + "getEncodedValue()";
            form.call = [stored](const char* object) {
                return "com.vyr.coders.xer.XerOpenType.decode(coder, " + stored + ", " + object + ")";
            };
            form.prefix = ctx->prefix;
            form.build_new = false;
            form.detailed = true;
            toed_write_auto_open_type_stored(ctx, relation, form);
        }
    } else if (kind == GK_CONTENTS_WRAPPER) {
        decode_containing(ctx);
    } else if (kind == GK_NULL || kind_in(kind, {GK_ANY_INLINE, GK_ANY, GK_OID_ARRAY, GK_OID_LINKED, GK_OID_UNBOUNDED, GK_ANY_LINKED,
                              GK_ANY_DLINKED, GK_CLASS, GK_TYPE_FIELD_SETTING, GK_VALUE_SET,
                              GK_OCTET_STRING_PADDED})) {
        // A NULL value has no contents; the other kinds here have nothing of their own
        // to read, as their encoders write nothing.
    } else if (kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING) {
        // The components of the associated SEQUENCE and the value's own end tag, read by
        // the run-time.
        java_emit_line("com.vyr.coders.xer.XerEmbeddedPDV.decode(%s, %s, %s, %s);", coder, source, v, tag_var);
    } else if (kind == GK_OPEN_TYPE_DEFER || kind == GK_OPEN_TYPE_OBJHANDLE) {
        // A deferred component: the contents of its element as they stand, decoded on request.
        java_emit_line("%ssetEncodedValue(%s.decodeAnyOpenType(%s));", ctx->prefix, coder, source);
        java_emit_line("%ssetDecodedValue(null);", ctx->prefix);
    } else if (kind == GK_STORED_OCTET_STRING) {
        // The ValueInFile kinds: the value is read into the storage of the object.
        java_emit_line("com.vyr.coders.xer.XerStorage.decodeOctets(%s, %s, %s);", coder, source, v);
    } else if (kind == GK_STORED_BIT_STRING) {
        java_emit_line("com.vyr.coders.xer.XerStorage.decodeBits(%s, %s, %s);", coder, source, v);
    } else if (kind == GK_STORED_CHAR_STRING || kind == GK_STORED_BMP_STRING || kind == GK_STORED_UTF8_STRING) {
        java_emit_line("com.vyr.coders.xer.XerStorage.decodeString(%s, %s, %s);", coder, source, v);
    } else if (kind == GK_STORED_OPEN_TYPE) {
        java_emit_line("com.vyr.coders.xer.XerStorage.decodeOpenType(%s, %s, %s);", coder, source, v);
    } else if (kind == GK_STORED_DEFERRED) {
        java_emit_line("com.vyr.coders.xer.XerStorage.decodeDeferred(%s, %s, %s);", coder, source, v);
    } else {
        // A kind code that no type of the model carries.
        internal_error(CHECK_DECODER_KIND);
    }
}

// The code of one value whose element's start tag (or empty-element tag) is the current
// token, and, where it is the value's task, the element's end tag.
void decode_value(toed_ctx* ctx) {
    const int32_t kind = ctx->base->kind;
    if ((ctx->flags & TOED_CTX_PDU) != 0 && (ctx->flags & XER_ELEMENT) != 0) {
        // A class made for a contents constraint reads the element that the carriers of every
        // rule write for the contained type.
        const char* element = toed_made_for_constraint(ctx->type) ? toed_contained_element_name(ctx->type)
                                                                  : toed_xml_type_name(ctx->type);
        java_emit_line("if (!(%s.equals(\"%s\")))", tag_var, element);
        java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(ExceptionDescriptor._unknown_type, null);");
    }
    bool own = (ctx->flags & TOED_CTX_OWN_METHOD) != 0;
    bool calls = toed_calls_own_method(ctx, false);
    bool end_duty = (own || ((ctx->flags & XER_UNTAGGED) == 0 && !calls)) && kind != GK_SET && kind != GK_SEQUENCE &&
                    kind != GK_EMBEDDED_PDV && kind != GK_CHARACTER_STRING;
    bool simple = simple_kind(kind);
    std::string tag_kind = depth_name("tagKind", ctx->depth);
    if (end_duty && (!simple || kind == GK_NULL))
        java_emit_line("int %s = %s.getTokenID();", tag_kind.c_str(), coder);
    if (calls) {
        java_emit_line("%s%s(%s, %s, %s);", ctx->prefix, toed_names.value_decoder, coder, source,
                       (ctx->flags & XER_NULL_TAG) != 0 ? "null" : tag_var);
    } else {
        decode_inline(ctx);
    }
    if (!end_duty) return;
    if (kind == GK_CHOICE && ctx->parent == nullptr && choice_end_tag_read) {
        // The first of the methods that the CHOICE's switch was split over read it.
        choice_end_tag_read = false;
        return;
    }
    if (simple && kind != GK_NULL) {
        java_emit_line("%s.decodeEndTag(%s, %s);", coder, source, tag_var);
        return;
    }
    // A NULL value may stand as <n/> or as <n></n>.
    bool outermost = ctx->parent == nullptr ||
                     (java_toed_list_kind(ctx->parent->base->kind) && unwrapped_element(ctx->type));
    if (outermost)
        java_emit_line("if (%s != null && %s == 1)", tag_var, tag_kind.c_str());
    else
        java_emit_line("if (%s == 1) // start element tag", tag_kind.c_str());
    java_emit_line_at(java_emitter.level + 1, "%s.decodeEndTag(%s, %s);", coder, source, tag_var);
}

void check_names(int32_t check) {
    if (std::strcmp(toed_names.coder, "coder") != 0 || std::strcmp(toed_names.input, "source") != 0)
        internal_error(check);
}

bool wants_value_decoder(const gen_type* type, const toed_index_entry* entry) {
    if ((entry->flags & TOED_ENTRY_OWN_DECODER) != 0) return true;
    if (java_options.method_size_limit <= 0 || type == nullptr) return false;
    if (toed_named_base_type(type)->kind == GK_CONTENTS_WRAPPER) return false;
    toed_ctx probe;
    toed_ctx_init(&probe, type, 0);
    bool large = toed_calls_own_method(&probe, false);
    toed_ctx_release(&probe);
    return large;
}

void write_value_decoder(const gen_type* type) {
    const char* mark = compiler_string_arena.next;
    toed_ctx ctx;
    const char* class_name = toed_ctx_init(&ctx, type, 0);
    toed_mark_new_object(&ctx);
    FILE* file = java_emitter.file;
    javadoc_internal_use(file, " * Implements XER value decoder for the type", 1, false);
    if (file != nullptr) std::fputc('\n', file);
    check_names(CHECK_VALUE_DECODER_NAMES);
    java_emit_line("public %s %s(XerCoder %s, %s %s, String %s)", class_name, toed_names.value_decoder, coder,
                   toed_names.xer_input, source, "tag");
    java_emit_line_at(java_emitter.level + 2, "throws DecoderException, Exception");
    java_open_block("");
    ctx.flags |= TOED_CTX_OWN_METHOD;
    ctx.value = "this";
    ctx.prefix = "this.";
    tag_var = "tag";
    // No part is split off a method whose whole weight stays below the limit.
    int32_t limit = java_toed_method_limit();
    split_permitted = limit > 0 && int64_t(line_weight()) * toed_counted_estimate(type) >= limit;
    if (limit > 0) {
        toed_split_reset_number();
        toed_split_reset_lines();
    }
    decode_value(&ctx);
    split_permitted = false;
    if (java_block_used(1) != 0) java_emit_ln("%s", "");
    java_emit_line("return %s;", ctx.result != nullptr ? ctx.result : "this");
    java_close_block("");
    toed_ctx_release(&ctx);
    arena_release_to(&compiler_string_arena, mark);
}

void write_pdu_decoder(const gen_type* type) {
    const char* mark = compiler_string_arena.next;
    FILE* file = java_emitter.file;
    javadoc_internal_use(file, " * Decode the PDU using XER", 1, false);
    if (file != nullptr) std::fputc('\n', file);
    check_names(CHECK_PDU_DECODER_NAMES);
    java_emit_line("public AbstractData %s(XerCoder %s, %s %s, String %s)", toed_names.pdu_decoder, coder,
                   toed_names.xer_input, source, "startTag");
    java_emit_line_at(java_emitter.level + 2, "throws DecoderException");
    java_open_block("");
    toed_ctx ctx;
    toed_ctx_init(&ctx, type, 1);
    toed_mark_new_object(&ctx);
    ctx.flags |= XER_ELEMENT;
    ctx.value = "this";
    ctx.prefix = "this.";
    toed_write_value_reset(&ctx);
    tag_var = "startTag";
    java_open_block("try ");
    decode_value(&ctx);
    if (java_block_used(1) != 0) java_emit_ln("%s", "");
    java_emit_line("return %s;", ctx.result != nullptr ? ctx.result : "this");
    open_catch(arena_format("ee.appendFieldContext(null, \"%s\");", java_type_display_name(type).c_str()));
    java_close_block("");
    tag_var = "tag";
    toed_ctx_release(&ctx);
    arena_release_to(&compiler_string_arena, mark);
}

} // namespace

// The static method that reads the contents of a value of the type in XER for a container
// of another rule whose contents XER encodes; the caller has read the start tag of the
// value's element into tag. The value is a parameter, reached through its accessors; an
// ENUMERATED value comes back as a new object, every other value is filled in place.
void toed_xer_containing_decoder_method(const gen_type* type, const char* class_name) {
    if (type == nullptr || class_name == nullptr) return;
    const char* mark = compiler_string_arena.next;
    bool saved_mode = toed_state.accessor_mode;
    toed_state.accessor_mode = true;
    FILE* file = java_emitter.file;
    javadoc_internal_use(file, " * Decode the CONTAINING of given type using XER", 1, false);
    if (file != nullptr) std::fputc('\n', file);
    check_names(CHECK_CONTAINING_DECODER_NAMES);
    java_emit_line("public static AbstractData decode_containing_xer(XerCoder %s, %s %s, %s content, String %s)", coder,
                   toed_names.xer_input, source, class_name, "tag");
    java_emit_line_at(java_emitter.level + 2, "throws DecoderException");
    java_open_block("");
    toed_ctx ctx;
    toed_ctx_init(&ctx, type, 1);
    toed_mark_new_object(&ctx);
    ctx.value = "content";
    ctx.prefix = "content.";
    toed_write_value_reset(&ctx);
    tag_var = "tag";
    java_open_block("try ");
    // The element carries the name of the type that the contents constraint names.
    java_emit_line("if (!(%s.equals(\"%s\")))", tag_var, toed_xer_contained_element_name(type));
    java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(ExceptionDescriptor._unknown_type, null);");
    decode_value(&ctx);
    if (java_block_used(1) != 0) java_emit_ln("%s", "");
    java_emit_line("return %s;", ctx.result != nullptr ? ctx.result : "content");
    open_catch(arena_format("ee.appendFieldContext(null, \"%s\");", java_type_display_name(type).c_str()));
    java_close_block("");
    toed_ctx_release(&ctx);
    toed_state.accessor_mode = saved_mode;
    arena_release_to(&compiler_string_arena, mark);
}

void toed_xer_decoders(const gen_type* type, const toed_index_entry* entry) {
    if (type == nullptr || entry == nullptr) return;
    if (entry != &toed_default_entry && wants_value_decoder(type, entry)) write_value_decoder(type);
    if ((entry->flags & TOED_ENTRY_PDU) != 0 && toed_decoder_uses(entry) != 0) write_pdu_decoder(type);
}
