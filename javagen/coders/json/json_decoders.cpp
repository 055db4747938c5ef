// The JSON decoder methods of time-optimized classes: the value decoder decodeValue and
// the PDU decoder decode, reading values as X.697 lays them out through the run-time's
// JsonCoder and JsonReader: numbers and strings as JSON scalars, a SET or SEQUENCE as an
// object whose members may come in any order (a flag per component shows what was read;
// a JSON null leaves an optional component absent), a CHOICE as an object of one member,
// a list as an array.
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/real_constraints.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_toed_common.h"
#include "javagen/coders/json/json_contents.h"
#include "javagen/coders/json/json_sizes.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/coders/toed_relations.h"
#include "javagen/coders/toed_rules.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"

namespace {

bool kind_in(int32_t kind, std::initializer_list<int32_t> kinds) {
    for (int32_t k : kinds)
        if (k == kind) return true;
    return false;
}

bool is_extension(const toed_member& m) {
    return (m.field->flags & GEN_FIELD_EXTENSION) != 0;
}

// Whether the type's values are read by a value method of its own class.
bool has_value_method(const gen_type* type) {
    const toed_index_entry* entry = toed_lookup(type);
    return entry->key != nullptr && toed_decoder_uses(entry) >= 1 && toed_kind_may_have_methods(entry->key);
}

std::string depth_name(const char* prefix, int32_t depth) {
    return prefix + std::to_string(depth);
}

void decode_value(toed_ctx* ctx);

// The splitting of a long value decoder under -limitmethodsize: a SET, SEQUENCE or CHOICE
// decoded in its type's own value method continues its member switch in private methods
// decodeValue1, decodeValue2 and so on, each called from the default case of the one before.
struct split_state {
    bool return_needed = true;                 // the value method still ends with its return statement
    const toed_ctx* relation_scope = nullptr;  // the value whose coder scope is to be put back
};
split_state split;

// Whether the member switch of the value may be split: the type's own value method, its top
// value, and a limit set.
bool may_split(const toed_ctx* ctx) {
    return java_options.method_size_limit > 0 && ctx->depth == 0 && (ctx->flags & TOED_CTX_OWN_METHOD) != 0;
}

// At the first split the value method ends: the coder's scope that the value set is put back
// there (the split-off methods run inside it).
void restore_scope_at_split(const toed_ctx* ctx) {
    if (split.relation_scope != ctx) return;
    toed_write_scope_restore(ctx);
    split.relation_scope = nullptr;
}

// Ends the method being written (the caller has closed its switch) and opens the next
// split-off method with the parameters, whose body starts with the switch on the member
// name. The level is that of the switch's cases afterwards.
void open_split_method(int number, const char* parameters, const char* name) {
    java_emit("\n");
    java_emit_line("private void %s%d(JsonCoder coder, %s source%s)", toed_names.value_decoder, number,
                   toed_names.json_input, parameters);
    java_emit_line_at(java_emitter.level + 2, "throws IOException, DecoderException");
    java_open_block("");
    toed_split_reset_lines();
    java_emit_line("switch (t_%s) {", name);
    ++java_emitter.level;
}

// Internal error of the JSON decoders: a type kind outside the model's codes.
constexpr int CHECK_DECODER_KIND = 2302;

const char REAL_CLASS[] = "com.vyr.coders.json.JsonReal";

// The REAL form code of the type's information (0, 1, 2, 5 or 6); any other is the fatal
// internal error 205 of the JSON writers.
int real_form(const gen_type* type) {
    int form = real_json_form(const_cast<gen_type*>(type));
    if (form != 0 && form != 1 && form != 2 && form != 5 && form != 6) exer_internal_error("0015", 205);
    return form;
}

// An open type's value is kept as the JSON text of its value; nothing is decoded from it.
// The open type's own class sets its fields through the setters of the run-time class, as
// the other rules' decoders do.
void decode_open_type(toed_ctx* ctx) {
    if ((ctx->flags & TOED_CTX_BUILD_NEW) != 0) {
        java_emit_line("%s = new %s(coder.captureRawValue(source));", toed_strip_cast(ctx->value), ctx->class_name);
    } else if (ctx->depth == 0 && !toed_state.accessor_mode) {
        java_emit_line("%ssetEncodedValue(coder.captureRawValue(source));", ctx->prefix);
        java_emit_line("%ssetDecodedValue(null);", ctx->prefix);
    } else {
        java_emit_line("%s.setEncodedValue(coder.captureRawValue(source));", ctx->value);
        java_emit_line("%s.setDecodedValue(null);", ctx->value);
    }
}

// An open type whose constraint names its one type, under automatic decoding: the JSON
// value is read as a value of that type. The branch that captures the raw value (the
// option off at run time) is left open for the caller, which closes it.
bool decode_fixed_open_type(toed_ctx* ctx, const constraint_node* constraint) {
    const gen_type* fixed = toed_open_type_fixed_type(constraint);
    if (fixed == nullptr) return false;
    java_open_block("if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) ");
    toed_ctx child;
    toed_ctx_init_nested(&child, ctx, fixed);
    bool built = toed_kind_built_on_decode(child.base);
    const char* value = java_declare_temp(uint32_t(ctx->depth), child.class_name, 7,
                                          built ? nullptr : arena_concat("new ", child.class_name, "()", nullptr));
    child.value = value;
    child.prefix = arena_concat(value, ".", nullptr);
    if (built) child.flags |= TOED_CTX_BUILD_NEW;
    java_emit_line("try {");
    ++java_emitter.level;
    decode_value(&child);
    if ((ctx->flags & TOED_CTX_BUILD_NEW) != 0) {
        java_emit_line("%s = new %s(%s);", toed_strip_cast(ctx->value), ctx->class_name, value);
    } else if (ctx->depth == 0 && !toed_state.accessor_mode) {
        java_emit_line("%ssetDecodedValue(%s);", ctx->prefix, value);
        java_emit_line("%ssetEncodedValue(null);", ctx->prefix);
    } else {
        java_emit_line("%s.setDecodedValue(%s);", ctx->value, value);
        java_emit_line("%s.setEncodedValue(null);", ctx->value);
    }
    --java_emitter.level;
    java_emit_line("} catch (Exception e) {");
    java_emit_line_at(java_emitter.level + 1, "DecoderException de = DecoderException.wrapException(e);");
    java_emit_line_at(java_emitter.level + 1, "de.appendFieldContext(null, \"%s\");", java_type_display_name(fixed).c_str());
    java_emit_line_at(java_emitter.level + 1, "throw de;");
    java_emit_line("}");
    toed_ctx_release(&child);
    java_close_block("\b");
    java_emit_line("} else {");
    java_open_block("\b");
    return true;
}

void open_catch(const char* context_line) {
    java_close_block("\b");
    java_emit_line("} catch (Exception e) {");
    ++java_emitter.level;
    java_emit_line("DecoderException de = DecoderException.wrapException(e);");
    java_emit_line("%s", context_line);
    java_emit_line("throw de;");
    --java_emitter.level;
    java_emit_line("}");
}

// A nested context whose value is a Java expression; kinds that are built on decode are
// made by the decoder, the others must exist before their contents are read.
void nest(toed_ctx* child, toed_ctx* parent, const gen_type* type, const char* value) {
    toed_ctx_init_nested(child, parent, type);
    child->value = value;
    child->prefix = arena_concat(value, ".", nullptr);
    if (toed_kind_built_on_decode(child->base)) child->flags |= TOED_CTX_BUILD_NEW;
}

void decode_enumerated(toed_ctx* ctx) {
    const gen_type* base = ctx->base;
    bool extensible = toed_type_extensible(base) || (base->flags & GEN_TYPE_EXTENSIBLE) != 0 ||
                      (ctx->type->flags & GEN_TYPE_EXTENSIBLE) != 0;
    std::string name = depth_name("content", ctx->depth), idx = depth_name("idx", ctx->depth);
    std::string result = depth_name("temp", ctx->depth);
    java_emit_line("String %s = coder.decodeString(source);", name.c_str());
    java_emit_line("int %s = coder.resolveName(%s.cConstantNameList, %s);", idx.c_str(), ctx->class_name,
                   name.c_str());
    java_emit_line("%s %s;", ctx->class_name, result.c_str());
    java_emit_line("if (%s < 0 )", idx.c_str());
    if (!extensible)
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(ExceptionDescriptor._not_enumerated, null, \"value = \" + %s);",
                          name.c_str());
    else if (flag_on(flag::relaySafe))
        // The unknown enumerator keeps the name read and this coder as its relay id.
        java_emit_line_at(java_emitter.level + 1, "%s = %s.unknownEnumerator(%s, coder.toString());",
                          result.c_str(), ctx->class_name, name.c_str());
    else
        java_emit_line_at(java_emitter.level + 1, "%s = %s.unknownEnumerator();", result.c_str(), ctx->class_name);
    java_emit_line("else");
    java_emit_line_at(java_emitter.level + 1, "%s = %s.cNamedNumbers[%s];", result.c_str(), ctx->class_name,
                      idx.c_str());
    if (ctx->depth > 0)
        java_emit_line("%s = %s;", toed_strip_cast(ctx->value), result.c_str());
    else
        toed_ctx_set_result(ctx, result.c_str());
}

void unknown_property(const std::string& name) {
    java_emit_line("throw new DecoderException(ExceptionDescriptor._unknown_field, \": '\" + %s + \"'\");",
                   name.c_str());
}

// The type whose code a component's value takes: a deferred component's value is the
// component object of its field (a DeferredComponent, or a HugeDeferredComponent in outside
// storage) holding the JSON text it was read with, not a value of the deferred type.
const gen_type* coded_type(const toed_member& m) {
    return m.deferred && m.field->type != nullptr ? m.field->type : m.type;
}

// The component type of a list whose elements are deferred (its elements are the component
// objects, each holding the JSON text of one element), or null.
const gen_type* deferred_element(const gen_type* list, const gen_type* element) {
    const gen_type* raw = static_cast<const gen_type*>(list->detail);
    return raw != nullptr && raw != element && java_kind_is(raw->kind, KIND_DEFERRED) ? raw : nullptr;
}

// One component of a SET or SEQUENCE: its repeat check, its value and its flag.
void decode_component(toed_ctx* ctx, const toed_member& m, const std::string& present, int index) {
    const char* mark = compiler_string_arena.next;
    java_emit_line("// Decode %s '%s'", is_extension(m) ? "extension" : "field", m.identifier);
    java_open_block("try ");
    int32_t kind = toed_named_base_type(m.type)->kind;
    bool nullable = m.optional && kind != GK_NULL && kind != GK_OPEN_TYPE;
    if (nullable) java_open_block("if (!coder.isNullValue(source)) ");
    java_emit_line("if (%s[%d])", present.c_str(), index);
    java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(ExceptionDescriptor._field_repeat, null);");
    toed_ctx child;
    nest(&child, ctx, coded_type(m), arena_concat(ctx->prefix, m.name, nullptr));
    if ((child.flags & TOED_CTX_BUILD_NEW) == 0) {
        java_emit_line("if (%s == null)", child.value);
        java_emit_line_at(java_emitter.level + 1, "%s = new %s();", child.value, child.class_name);
    }
    decode_value(&child);
    java_emit_line("%s[%d] = true;", present.c_str(), index);
    toed_ctx_release(&child);
    if (nullable) java_close_block("");
    open_catch(arena_format("de.appendFieldContext(\"%s\", \"%s\");", m.identifier,
                            java_type_display_name(m.type).c_str()));
    arena_release_to(&compiler_string_arena, mark);
}

void decode_sequence(toed_ctx* ctx) {
    const gen_type* type = ctx->base;
    std::vector<toed_member> members = java_toed_components(type);
    bool extensible = toed_type_extensible(type);
    int scope = java_open_scope_if_used();
    std::string present = depth_name("present", ctx->depth), name = depth_name("tag", ctx->depth);
    // After the loop: a mandatory component that was not read is missing, an optional one
    // absent.
    auto presence_checks = [&]() {
        for (size_t i = 0; i < members.size(); ++i) {
            const toed_member& m = members[i];
            java_emit_line("if (!%s[%zu])", present.c_str(), i);
            if (!m.optional && !is_extension(m))
                java_emit_line_at(java_emitter.level + 1,
                                  "throw new DecoderException(ExceptionDescriptor._field_omit, \": '%s'\");",
                                  m.identifier);
            else
                java_emit_line_at(java_emitter.level + 1, "%s%s = null;", ctx->prefix, m.name);
        }
    };
    if (!members.empty())
        java_emit_line("boolean[] %s = new boolean[%zu];", present.c_str(), members.size() + 1);
    java_emit_line("coder.decodeObject(source);");
    java_emit_line("if (coder.hasMoreProperties(source, true))");
    if (members.empty() && !extensible) {
        java_open_block("");
        java_emit_line("String %s = coder.nextProperty(source);", name.c_str());
        unknown_property(name);
        java_close_block("");
    } else {
        ++java_emitter.level;
        java_open_block("do ");
        if (members.empty()) {
            java_emit_line("coder.nextProperty(source);");
            java_emit_line("coder.skipValue(source);");
        } else if (members.size() == 1) {
            java_emit_line("String %s = coder.nextProperty(source);", name.c_str());
            java_open_block(arena_format("if (%s.equals(\"%s\")) ", name.c_str(), members[0].identifier));
            decode_component(ctx, members[0], present, 0);
            java_close_block("\b");
            java_open_block("} else ");
            if (extensible)
                java_emit_line("coder.skipValue(source);");
            else
                unknown_property(name);
            java_close_block("");
        } else {
            java_emit_line("String %s = coder.nextProperty(source);", name.c_str());
            const char* cls = ctx->class_name;
            java_emit_line("%s.__Tag t_%s = %s.__Tag.getTagSub(%s);", cls, name.c_str(), cls, name.c_str());
            java_emit_line("if (t_%s == null) ", name.c_str());
            java_emit_line_at(java_emitter.level + 1, "t_%s = %s.__Tag._null_;", name.c_str(), cls);
            java_emit_line("switch (t_%s) {", name.c_str());
            ++java_emitter.level;
            const bool splitting = may_split(ctx);
            const std::string arguments = ", " + present + ", t_" + name + (extensible ? "" : ", " + name);
            const std::string parameters = ", boolean[] " + present + ", " + cls + ".__Tag t_" + name +
                                           (extensible ? "" : ", String " + name);
            const int32_t limit = java_options.method_size_limit;
            for (size_t i = 0; i < members.size(); ++i) {
                if (splitting && (split.return_needed ? toed_split_lines() + 3 + 2 * int32_t(members.size()) >= limit
                                                      : toed_split_lines() + 10 >= limit)) {
                    // The remaining members are decoded in the next split-off method.
                    int number = toed_split_next_number();
                    java_emit_line("default:");
                    java_emit_line_at(java_emitter.level + 1, "%s%d(coder, source%s);", toed_names.value_decoder,
                                      number, arguments.c_str());
                    java_emit_line_at(java_emitter.level + 1, "break;");
                    --java_emitter.level;
                    java_emit_line("}");
                    if (split.return_needed) {
                        split.return_needed = false;
                        java_close_block(" while (coder.hasMoreProperties(source, false));");
                        --java_emitter.level;
                        presence_checks();
                        if (scope != 0) java_close_block("");
                        scope = 0;
                        restore_scope_at_split(ctx);
                        toed_write_return(ctx);
                    }
                    java_close_block("");
                    open_split_method(number, parameters.c_str(), name.c_str());
                }
                java_emit_line("case __%s:", members[i].name);
                ++java_emitter.level;
                decode_component(ctx, members[i], present, int(i));
                java_emit_line("break;");
                --java_emitter.level;
            }
            java_emit_line("default:");
            ++java_emitter.level;
            if (extensible) {
                java_emit_line("coder.skipValue(source);");
                java_emit_line("break;");
            } else {
                unknown_property(name);
            }
            java_emitter.level -= 2;
            java_emit_line("}");
            // After a split the last split-off method ends here; its caller closes it.
            if (!split.return_needed && may_split(ctx)) return;
        }
        java_close_block(" while (coder.hasMoreProperties(source, false));");
        --java_emitter.level;
    }
    presence_checks();
    if (scope != 0) java_close_block("");
}

void decode_alternative(toed_ctx* ctx, const toed_member& m) {
    const char* mark = compiler_string_arena.next;
    java_emit_line("// Decode %s '%s'", is_extension(m) ? "extension" : "alternative", m.identifier);
    java_open_block("try ");
    std::string item = depth_name("item", ctx->depth + 1);
    toed_ctx child;
    nest(&child, ctx, coded_type(m), arena_dup(item.c_str()));
    child.class_name = arena_dup(m.cls.c_str());
    if ((child.flags & TOED_CTX_BUILD_NEW) != 0)
        java_emit_line("%s %s;", m.cls.c_str(), item.c_str());
    else
        java_emit_line("%s %s = new %s();", m.cls.c_str(), item.c_str(), m.cls.c_str());
    decode_value(&child);
    java_emit_line("%s;", toed_value_set(ctx, 1, item.c_str()));
    bool qualified = ctx->depth > 0;
    java_emit_line("%s;", toed_value_set(ctx, 0,
                                         qualified ? arena_concat(ctx->class_name, ".", m.name, "_chosen", nullptr)
                                                   : arena_concat(m.name, "_chosen", nullptr)));
    toed_ctx_release(&child);
    open_catch(arena_format("de.appendElementContext(\"%s\", \"%s\", 0);", m.identifier,
                            java_type_display_name(m.type).c_str()));
    arena_release_to(&compiler_string_arena, mark);
}

void decode_choice(toed_ctx* ctx) {
    const gen_type* type = ctx->base;
    std::vector<toed_member> members = java_toed_alternatives(type);
    bool extensible = toed_type_extensible(type);
    int scope = java_open_scope_if_used();
    std::string name = depth_name("tag", ctx->depth);
    // The object holds the one member alone.
    auto end_check = []() {
        java_emit_line("if (coder.hasMoreProperties(source, false))");
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(%s._json_unexpected_token, null, \": expecting '}'\");",
                          toed_names.exception_descriptor);
    };
    java_emit_line("coder.decodeObject(source);");
    java_emit_line("String %s = coder.nextProperty(source);", name.c_str());
    if (members.size() == 1) {
        java_open_block(arena_format("if (%s.equals(\"%s\")) ", name.c_str(), members[0].identifier));
        decode_alternative(ctx, members[0]);
        java_close_block("\b");
        java_open_block("} else ");
    } else {
        const char* cls = ctx->class_name;
        java_emit_line("%s.__Tag t_%s = %s.__Tag.getTagSub(%s);", cls, name.c_str(), cls, name.c_str());
        java_emit_line("if (t_%s == null) ", name.c_str());
        java_emit_line_at(java_emitter.level + 1, "t_%s = %s.__Tag._null_;", name.c_str(), cls);
        java_emit_line("switch (t_%s) {", name.c_str());
        ++java_emitter.level;
        const bool splitting = may_split(ctx);
        const std::string arguments = ", t_" + name + (extensible ? "" : ", " + name);
        const std::string parameters =
            std::string(", ") + cls + ".__Tag t_" + name + (extensible ? "" : ", String " + name);
        for (const toed_member& m : members) {
            if (splitting && toed_split_lines() + 13 >= java_options.method_size_limit) {
                // The remaining alternatives are decoded in the next split-off method.
                int number = toed_split_next_number();
                java_emit_line("default:");
                java_emit_line_at(java_emitter.level + 1, "%s%d(coder, source%s);", toed_names.value_decoder, number,
                                  arguments.c_str());
                java_emit_line_at(java_emitter.level + 1, "break;");
                --java_emitter.level;
                java_emit_line("}");
                if (split.return_needed) {
                    split.return_needed = false;
                    end_check();
                    if (scope != 0) java_close_block("");
                    scope = 0;
                    toed_write_return(ctx);
                }
                java_close_block("");
                open_split_method(number, parameters.c_str(), name.c_str());
            }
            java_emit_line("case __%s:", m.name);
            ++java_emitter.level;
            decode_alternative(ctx, m);
            java_emit_line("break;");
            --java_emitter.level;
        }
        java_emit_line("default:");
        ++java_emitter.level;
    }
    if (extensible) {
        java_open_block("try ");
        java_emit_line("coder.skipValue(source);");
        open_catch("de.appendElementContext(\"unknownExtension\", \"unknown\", 0);");
    } else {
        java_emit_line("throw new DecoderException(%s._unknown_field, null, %s);", toed_names.exception_descriptor,
                       name.c_str());
    }
    if (members.size() == 1) {
        java_close_block("");
    } else {
        java_emitter.level -= 2;
        java_emit_line("}");
        // After a split the last split-off method ends here; its caller closes it.
        if (!split.return_needed && may_split(ctx)) return;
    }
    end_check();
    if (scope != 0) java_close_block("");
}

void decode_list(toed_ctx* ctx) {
    const gen_type* element = java_toed_element(ctx->base);
    if (element == nullptr) return;
    std::string element_class = java_toed_element_class(ctx->base);
    // Deferred elements: the list holds the component objects, each with the JSON text of
    // one element.
    const gen_type* deferred = deferred_element(ctx->base, element);
    std::string list_class = element_class;
    if (deferred != nullptr) {
        element = deferred;
        element_class = toed_class_name(deferred);
        list_class = "AbstractData";
    }
    int scope = java_open_scope_if_used();
    std::string capacity = depth_name("total_len", ctx->depth), idx = depth_name("idx", ctx->depth);
    // A ValueInFile list keeps its elements in its storage, emptied first.
    const bool stored = ctx->base->kind == GK_STORED_SET_OF || ctx->base->kind == GK_STORED_SEQUENCE_OF;
    std::string store = depth_name("store", ctx->depth);
    std::string add = stored ? store : std::string(ctx->prefix) + toed_names.elements;
    if (stored) {
        java_emit_line("int %s = 0;", idx.c_str());
        java_emit_line("com.vyr.asn1.ObjectStorage %s = com.vyr.coders.json.JsonStorage.elements(%s);", store.c_str(),
                       ctx->value);
    } else {
        java_emit_line("int %s = 0;", capacity.c_str());
        java_emit_line("int %s = 0;", idx.c_str());
        java_emit_line("if (%s%s != null)", ctx->prefix, toed_names.elements);
        java_emit_line_at(java_emitter.level + 1, "%s%s.clear();", ctx->prefix, toed_names.elements);
        java_emit_line("else");
        java_emit_line_at(java_emitter.level + 1, "%s%s = new java.util.ArrayList<%s>(%s);", ctx->prefix,
                          toed_names.elements, list_class.c_str(), capacity.c_str());
    }
    java_emit_line("coder.decodeArray(source);");
    java_emit_line("if (coder.hasMoreElements(source, true))");
    ++java_emitter.level;
    java_open_block("do ");
    java_open_block("try ");
    std::string item = depth_name("item", ctx->depth + 1);
    toed_ctx child;
    nest(&child, ctx, element, arena_dup(item.c_str()));
    child.class_name = arena_dup(element_class.c_str());
    child.member_name = "element";
    bool built = (child.flags & TOED_CTX_BUILD_NEW) != 0;
    bool add_first = toed_kind_is_structured(child.base) && !built;
    if (built)
        java_emit_line("%s %s;", element_class.c_str(), item.c_str());
    else
        java_emit_line("%s %s = new %s();", element_class.c_str(), item.c_str(), element_class.c_str());
    if (add_first) java_emit_line("%s.add(%s);", add.c_str(), item.c_str());
    decode_value(&child);
    if (!add_first) java_emit_line("%s.add(%s);", add.c_str(), item.c_str());
    toed_ctx_release(&child);
    open_catch(arena_format("de.appendElementContext(null, \"%s\", %s);", java_type_display_name(element).c_str(),
                            idx.c_str()));
    java_emit_line("++%s;", idx.c_str());
    java_close_block(" while (coder.hasMoreElements(source, false));");
    --java_emitter.level;
    if (scope != 0) java_close_block("");
}

constexpr char TRAILING[] =
    "throw new DecoderException(ExceptionDescriptor._inval_enc, null, \"octets follow the contained value\");";

// The contained value read out of the carrier's octets by another rule's coder: the
// contained type's PDU method, or the static CONTAINING helper of that rule that the driver
// writes into the class being written. The binary rules' octets hold the one value and
// nothing after it.
void other_rule_contents(toed_ctx* ctx, const json_contents& c) {
    const char* p = ctx->prefix;
    const int n = ctx->depth + 1;
    const char* cls = toed_class_name(c.contained);
    const bool pdu = toed_json_contained_pdu(c.contained, false);
    const int rule = c.rule;
    const char* content = arena_format("content%d", n);
    const char* octets = arena_concat(p, "getEncodedValue()", nullptr);
    // The object whose decoder is called: an enumeration's decoder hands back one of its
    // constants, so any constant serves (its constructor is not public).
    const char* prototype = java_kind_is(toed_named_base_type(c.contained)->kind, KIND_ENUMERATED)
                                ? arena_concat(cls, ".cNamedNumbers[0]", nullptr)
                                : arena_concat("new ", cls, "()", nullptr);
    if (rule == ENCODING_RULE_BER || rule == ENCODING_RULE_DER) {
        const char* coder_class = rule == ENCODING_RULE_DER ? "com.vyr.coders.der.DerCoder" : "com.vyr.coders.ber.BerCoder";
        java_emit_line("%s coder%d = new %s();", coder_class, n, coder_class);
        java_emit_line("coder%d.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", n);
        java_emit_line("com.vyr.coders.ber.DecoderInput source%d = coder%d.createAsideInput(%s);", n, n, octets);
        java_emit_line("%s %s = %s;", cls, content, prototype);
        java_emit_line("int tag%d = source%d.decodeTagLength();", n, n);
        if (pdu) {
            java_emit_line("%s = (%s)%s.decode(coder%d, source%d, tag%d);", content, cls, content, n, n, n);
        } else {
            toed_queue_request(TOED_QUEUE_BER_CONTAINING_DECODERS, c.contained, cls, nullptr);
            java_emit_line("%s = (%s)decode_containing_ber(coder%d, source%d, %s, tag%d);", content, cls, n, n, content,
                           n);
        }
        java_emit_line("if (source%d.position() != %s.length)", n, octets);
        java_emit_line_at(java_emitter.level + 1, "%s", TRAILING);
    } else if (rule == ENCODING_RULE_XER || rule == ENCODING_RULE_CXER) {
        const char* name = toed_json_contained_xml_name(c.contained);
        java_emit_line("com.vyr.coders.xer.XerCoder coder%d = new com.vyr.coders.xer.XerCoder();", n);
        if (rule == ENCODING_RULE_CXER)
            java_emit_line("coder%d.setVariant(com.vyr.coders.xer.XerCoder.cCANONICAL_XER);", n);
        java_emit_line("coder%d.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", n);
        java_emit_line("com.vyr.coders.xer.XerReader source%d = coder%d.createAsideInput(%s);", n, n, octets);
        java_emit_line("String tag%d = coder%d.decodeStartTag(source%d);", n, n, n);
        java_emit_line("if (!(tag%d.equals(\"%s\")))", n, name);
        java_emit_line_at(java_emitter.level + 1,
                          "throw new DecoderException(ExceptionDescriptor._xml_start_tag_expected,  \"'%s'\");",
                          java_type_display_name(c.contained).c_str());
        java_emit_line("%s %s = %s;", cls, content, prototype);
        if (pdu) {
            // The element's name is checked above: the value method reads the rest of it (the
            // PDU method would want the element of the contained class's own name).
            java_emit_line("%s = (%s)%s.%s(coder%d, source%d, tag%d);", content, cls, content,
                           has_value_method(c.contained) ? "decodeValue" : "decode", n, n, n);
        } else {
            toed_queue_request(TOED_QUEUE_XER_CONTAINING_DECODERS, c.contained, cls, nullptr);
            java_emit_line("%s = (%s)decode_containing_xer(coder%d, source%d, %s, tag%d);", content, cls, n, n, content,
                           n);
        }
    } else {
        const bool per = rule == ENCODING_RULE_PER_ALIGNED || rule == ENCODING_RULE_PER_UNALIGNED;
        if (per)
            java_emit_line("com.vyr.coders.per.PerCoder coder%d = new com.vyr.coders.per.PerCoder(%s);", n,
                           rule == ENCODING_RULE_PER_ALIGNED ? "true" : "false");
        else
            java_emit_line("com.vyr.coders.oer.OerCoder coder%d = new com.vyr.coders.oer.OerCoder();", n);
        if (rule == ENCODING_RULE_COER) java_emit_line("coder%d.setCanonical(true);", n);
        java_emit_line("coder%d.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", n);
        java_emit_line("com.vyr.coders.InputBitStream source%d = coder%d.createAsideInput(%s);", n, n, octets);
        java_emit_line("%s %s = %s;", cls, content, prototype);
        if (pdu) {
            java_emit_line("%s = (%s)%s.decode(coder%d, source%d);", content, cls, content, n, n);
        } else if (per) {
            std::string helper =
                toed_json_per_helper(TOED_QUEUE_PER_CONTAINING_DECODERS, c.contained, cls, toed_class_name(ctx->type));
            java_emit_line("%s = (%s)%s(coder%d, source%d, %s);", content, cls, helper.c_str(), n, n, content);
        } else {
            toed_queue_request(TOED_QUEUE_OER_CONTAINING_DECODERS, c.contained, cls, nullptr);
            java_emit_line("%s = (%s)decode_containing_oer(coder%d, source%d, %s);", content, cls, n, n, content);
        }
        java_emit_line("coder%d.completeOuterLevelEncoding(source%d);", n, n);
        java_emit_line("if (source%d.bitsLeft() != 0)", n);
        java_emit_line_at(java_emitter.level + 1, "%s", TRAILING);
    }
    java_emit_line("%ssetDecodedValue(%s);", p, content);
}

// A contents-constrained OCTET STRING or BIT STRING: the string is read first; when the
// coder is asked to decode contained values, the contained value is read out of its octets
// (as JSON text, or by the rule that ENCODED BY names).
void decode_containing(toed_ctx* ctx) {
    const json_contents c = toed_json_contents_of(ctx->base);
    const char* p = ctx->prefix;
    if (c.bits)
        java_emit_line("coder.decodeBitString(%d, source, %s);",
                       int(toed_json_fixed_bit_size(toed_named_base_type(c.carrier))), ctx->value);
    else
        java_emit_line("%ssetEncodedValue(coder.decodeOctetString(source));", p);
    if (c.contained == nullptr) {
        java_emit_line("%ssetDecodedValue(null);", p);
        return;
    }
    const int rule = c.rule;
    const char* mark = compiler_string_arena.next;
    java_open_block("if (coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) ");
    const char* failure = arena_format("de.appendElementContext(null, \"%s\", -2);",
                                       java_type_display_name(c.contained).c_str());
    if (c.unsupported) {
        java_emit_line("throw new DecoderException(ExceptionDescriptor._rules_not_supp_err, null, \"%s\");",
                       toed_json_rule_name(rule));
    } else if (rule == JSON_CONTENTS_NO_RULE || rule == ENCODING_RULE_JSON) {
        // The JSON text in the octets, read by this coder from a reader of its own.
        toed_ctx nested;
        toed_ctx_init_nested(&nested, ctx, c.contained);
        const int n = ctx->depth + 1;
        const char* value = arena_format("otype%d", n);
        nested.value = value;
        nested.prefix = arena_concat(value, ".", nullptr);
        bool built = toed_kind_built_on_decode(nested.base);
        if (built) nested.flags |= TOED_CTX_BUILD_NEW;
        java_emit_line("%s %s;", nested.class_name, value);
        java_emit_line("JsonReader reader%d = source;", n);
        java_emit_line("source = coder.createAsideInput(%sgetEncodedValue());", p);
        java_open_block("try ");
        if (!built) java_emit_line("%s = new %s();", value, nested.class_name);
        decode_value(&nested);
        java_emit_line("coder.completeAsideInput(source);");
        java_emit_line("%ssetDecodedValue(%s);", p, value);
        open_catch(failure);
        java_emit_line("source = reader%d;", n);
        toed_ctx_release(&nested);
    } else if (rule != ENCODING_RULE_CER && rule != ENCODING_RULE_EXER && toed_json_rule_available(rule)) {
        java_open_block("try ");
        other_rule_contents(ctx, c);
        open_catch(failure);
    }
    // A rule whose methods this run does not write leaves the contained value as it is.
    java_close_block("\b");
    java_emit_line("} else");
    java_emit_line_at(java_emitter.level + 1, "%ssetDecodedValue(null);", p);
    arena_release_to(&compiler_string_arena, mark);
}

// A value kept in outside storage (ValueInFile), read in the JSON form of its ordinary
// kind into the storage of the object by the run-time's JsonStorage; an open type or a
// deferred component keeps the JSON text of its value as it stands.
void decode_stored(toed_ctx* ctx) {
    const gen_type* base = ctx->base;
    const char* v = ctx->value;
    constexpr char STORAGE[] = "com.vyr.coders.json.JsonStorage";
    switch (base->kind) {
    case GK_STORED_OCTET_STRING:
        java_emit_line("%s.decodeOctets(coder, source, %s);", STORAGE, v);
        return;
    case GK_STORED_BIT_STRING:
        java_emit_line("%s.decodeBits(coder, source, %d, %s);", STORAGE, int(toed_json_fixed_bit_size(base)), v);
        return;
    case GK_STORED_CHAR_STRING:
    case GK_STORED_BMP_STRING:
    case GK_STORED_UTF8_STRING: {
        int index = java_string_class_index(base);
        bool eight_bit = base->kind == GK_STORED_CHAR_STRING &&
                         (index == 7 || index == 20 || index == 21 || index == 25 || index == 27);
        java_emit_line("%s.decodeString(coder, source, %s, %s);", STORAGE, eight_bit ? "true" : "false", v);
        return;
    }
    case GK_STORED_OPEN_TYPE:
        java_emit_line("%s.decodeOpenType(coder, source, %s);", STORAGE, v);
        return;
    case GK_STORED_DEFERRED:
        java_emit_line("%s.decodeDeferred(coder, source, %s);", STORAGE, v);
        return;
    default:
        exer_internal_error("0015", CHECK_DECODER_KIND);
    }
}

void decode_inline(toed_ctx* ctx) {
    const gen_type* base = ctx->base;
    const int32_t kind = base->kind;
    if (kind == GK_INTEGER) {
        toed_value_assign(ctx, nullptr, "coder.decodeInteger(source)");
    } else if (kind == GK_INTEGER_UNSIGNED) {
        toed_value_assign(ctx, nullptr, "coder.decodeUnsignedLong(source)");
    } else if (kind == GK_HUGE_INTEGER) {
        toed_value_assign(ctx, nullptr, "new java.math.BigInteger(coder.decodeString(source))");
    } else if (kind == GK_NULL) {
        java_emit_line("coder.decodeNull(source);");
    } else if (java_kind_is(kind, KIND_ENUMERATED)) {
        decode_enumerated(ctx);
    } else if (kind == GK_BOOLEAN) {
        toed_value_assign(ctx, nullptr, "coder.decodeBoolean(source)");
    } else if ((kind == GK_SET || kind == GK_SEQUENCE || java_toed_list_kind(kind)) &&
               (ctx->flags & (TOED_CTX_BUILD_NEW | TOED_CTX_NEW_OBJECT)) == 0 && toed_needs_scope(ctx->type)) {
        // The value is the coder's scope while the component relations below it are decoded
        // (a split puts the scope back where the value method ends).
        toed_write_scope_save(ctx);
        const toed_ctx* outer_scope = split.relation_scope;
        split.relation_scope = ctx;
        if (java_toed_list_kind(kind))
            decode_list(ctx);
        else
            decode_sequence(ctx);
        if (split.relation_scope == ctx) toed_write_scope_restore(ctx);
        split.relation_scope = outer_scope;
    } else if (kind == GK_SET || kind == GK_SEQUENCE) {
        // EXTERNAL too: its class is the SEQUENCE of X.690 8.18, read as any SEQUENCE.
        decode_sequence(ctx);
    } else if (kind == GK_CHOICE) {
        decode_choice(ctx);
    } else if (java_toed_list_kind(kind) || kind == GK_STORED_SET_OF || kind == GK_STORED_SEQUENCE_OF) {
        decode_list(ctx);
    } else if (kind_in(kind, {GK_OCTET_STRING_UNBOUNDED, GK_OCTET_STRING_VARYING, GK_OCTET_STRING_UNBOUNDED_LINKED,
                              GK_OCTET_STRING_VARYING_LINKED, GK_OCTET_STRING_UNBOUNDED_DLINKED,
                              GK_OCTET_STRING_VARYING_DLINKED})) {
        toed_value_assign(ctx, nullptr, "coder.decodeOctetString(source)");
    } else if (kind_in(kind, {GK_CHAR_STRING_PADDED, GK_CHAR_STRING_VARYING, GK_CHAR_STRING_NULLTERM,
                              GK_CHAR_STRING_UNBOUNDED, GK_CHAR_STRING_VARYING_LINKED, GK_CHAR_STRING_NULLTERM_LINKED,
                              GK_CHAR_STRING_UNBOUNDED_LINKED, GK_CHAR_STRING_VARYING_DLINKED,
                              GK_CHAR_STRING_NULLTERM_DLINKED, GK_CHAR_STRING_UNBOUNDED_DLINKED,
                              GK_CHAR_STRING_ONECHAR})) {
        int index = java_string_class_index(base);
        bool octets = index == 7 || index == 20 || index == 21 || index == 25 || index == 27;
        toed_value_assign(ctx, nullptr, octets ? "coder.decodeString8(source)" : "coder.decodeString(source)");
    } else if (kind == GK_BMP_STRING) {
        toed_value_assign(ctx, nullptr, "coder.decodeString(source)");
    } else if (kind == GK_UNIVERSAL_STRING) {
        // The code points read; a class's own text field takes them as a String.
        bool field = (ctx->flags & TOED_CTX_BUILD_NEW) == 0 && ctx->depth == 0 && !toed_state.accessor_mode;
        toed_value_assign(ctx, nullptr,
                          field ? "new com.vyr.asn1.UniversalString(coder.decodeUniversalString(source)).stringValue()"
                                : "coder.decodeUniversalString(source)");
    } else if (kind == GK_OID_ENCODED || kind == GK_RELATIVE_OID_ENCODED) {
        // The value classes keep arcs: the checked contents octets go through their setter
        // (or their constructor for a new object), never into a field.
        const char* read = kind == GK_OID_ENCODED ? "coder.decodeObjectIdentifier(source, false)"
                                                  : "coder.decodeObjectIdentifier(source, true)";
        if ((ctx->flags & TOED_CTX_BUILD_NEW) != 0)
            toed_value_assign(ctx, nullptr, "%s", read);
        else
            java_emit_line("%ssetValue(%s);", ctx->prefix, read);
    } else if (kind == GK_UTC_TIME || kind == GK_GENERALIZED_TIME) {
        java_emit_line("com.vyr.coders.json.JsonUTCGenTime.decode%s(coder, source, %s);",
                       kind == GK_UTC_TIME ? "UTCTime" : "GeneralizedTime", ctx->value);
    } else if (kind_in(kind, {GK_BIT_STRING_PADDED_INT, GK_BIT_STRING_PADDED, GK_BIT_STRING_UNBOUNDED,
                              GK_BIT_STRING_VARYING, GK_BIT_STRING_UNBOUNDED_LINKED, GK_BIT_STRING_VARYING_LINKED,
                              GK_BIT_STRING_UNBOUNDED_DLINKED, GK_BIT_STRING_VARYING_DLINKED})) {
        java_emit_line("coder.decodeBitString(%d, source, %s);", int(toed_json_fixed_bit_size(base)), ctx->value);
    } else if (kind == GK_REAL) {
        toed_value_assign(ctx, nullptr, "%s.decodeBinaryReal(coder, %d, source)", REAL_CLASS, real_form(base));
    } else if (kind == GK_REAL_DECIMAL) {
        // The object is filled: its number field cannot hold the special values.
        java_emit_line("%s.decodeDecimalReal(coder, %d, source, %s);", REAL_CLASS, real_form(base), ctx->value);
    } else if (kind == GK_REAL_MIXED) {
        java_emit_line("%s.decodeReal(coder, source, %d, %s);", REAL_CLASS, real_form(base), ctx->value);
    } else if (kind == GK_TIME) {
        if (java_string_class_index(base) == 14)
            toed_value_assign(ctx, nullptr, "coder.decodeString(source)");
        else
            java_emit_line("com.vyr.coders.json.JsonISO8601Time.decode(coder, source, %s);", ctx->value);
    } else if (kind == GK_OPEN_TYPE_DEFER || kind == GK_OPEN_TYPE_OBJHANDLE) {
        // A deferred component: the JSON text of its value kept as it stands, decoded on
        // request (code 90, the compiler's flagged form, is the stored deferred kind here).
        if ((ctx->flags & TOED_CTX_BUILD_NEW) != 0)
            java_emit_line("%s = new %s();", toed_strip_cast(ctx->value), ctx->class_name);
        java_emit_line("com.vyr.coders.json.JsonOpenType.decode(coder, source, %s);", toed_strip_cast(ctx->value));
    } else if (kind == GK_OPEN_TYPE) {
        const constraint_node* relation = nullptr;
        if (flag_on(flag::autoencdec) && ctx->type->info != nullptr && ctx->type->info->constraints != nullptr) {
            relation = toed_open_type_constraint(ctx->type);
        }
        bool fixed = relation != nullptr && relation->kind == CONSTRAINT_TYPE && decode_fixed_open_type(ctx, relation);
        decode_open_type(ctx);
        if (fixed) java_close_block("");
        // Governed by a component relation: the stored text decoded as the type of the
        // object that the keys select.
        if (relation != nullptr && relation->kind == CONSTRAINT_COMPONENT_RELATION) {
            toed_auto_open_type form;
            form.decodable = "JSONDecodable";
            const char* prefix = arena_concat(toed_strip_cast(ctx->value), ".");
            std::string stored = std::string(prefix) + "getEncodedValue()";
            form.call = [stored](const char* object) {
                return "com.vyr.coders.json.JsonOpenType.decode(coder, " + stored + ", " + object + ")";
            };
            form.prefix = prefix;
            form.build_new = false;
            form.detailed = true;
            toed_write_auto_open_type_stored(ctx, relation, form);
        }
    } else if (kind_in(kind, {GK_ANY_INLINE, GK_ANY, GK_OID_ARRAY, GK_OID_LINKED, GK_OID_UNBOUNDED, GK_ANY_LINKED,
                              GK_ANY_DLINKED, GK_CLASS, GK_TYPE_FIELD_SETTING, GK_VALUE_SET,
                              GK_OCTET_STRING_PADDED})) {
        // These kinds have nothing of their own to read, as their encoders write nothing.
    } else if (kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING) {
        // The object of the associated SEQUENCE, read by the run-time.
        java_emit_line("com.vyr.coders.json.JsonEmbeddedPDV.decode(coder, source, %s);", ctx->value);
    } else if (kind == GK_CONTENTS_WRAPPER) {
        decode_containing(ctx);
    } else if (kind >= GK_STORED_OCTET_STRING && kind <= GK_STORED_BIT_STRING) {
        decode_stored(ctx);
    } else {
        // A kind outside the model's codes: reading nothing would leave the value unread.
        exer_internal_error("0015", CHECK_DECODER_KIND);
    }
}

void decode_value(toed_ctx* ctx) {
    if ((ctx->flags & TOED_CTX_OWN_METHOD) == 0 && has_value_method(ctx->type)) {
        java_emit_line("%s.%s(coder, source);", ctx->value, toed_names.value_decoder);
        return;
    }
    decode_inline(ctx);
}

void value_decoder_method(const gen_type* type, const toed_index_entry* entry) {
    if (entry->key == nullptr || toed_decoder_uses(entry) < 1 || !toed_kind_may_have_methods(entry->key)) return;
    const char* mark = compiler_string_arena.next;
    toed_ctx ctx;
    toed_ctx_init(&ctx, type, 0);
    // The method overrides the one of the class its own class extends: it returns its own class.
    const char* class_name = toed_own_class_name(type);
    FILE* file = java_emitter.file;
    javadoc_internal_use(file, " * Implements JSON value decoder for the type", 1, false);
    if (file != nullptr) std::fputc('\n', file);
    java_emit_line("public %s %s(JsonCoder coder, %s source)", class_name, toed_names.value_decoder,
                   toed_names.json_input);
    java_emit_line_at(java_emitter.level + 2, "throws IOException, DecoderException");
    java_open_block("");
    split.return_needed = true;
    if (java_options.method_size_limit > 0) {
        toed_split_reset_number();
        toed_split_reset_lines();
    }
    ctx.flags |= TOED_CTX_OWN_METHOD;
    ctx.value = "this";
    ctx.prefix = "this.";
    decode_value(&ctx);
    if (split.return_needed) toed_write_return(&ctx);
    split.return_needed = true;
    java_close_block("");
    toed_ctx_release(&ctx);
    arena_release_to(&compiler_string_arena, mark);
}

void pdu_decoder_method(const gen_type* type, const toed_index_entry* entry) {
    if ((entry->flags & TOED_ENTRY_PDU) == 0 || toed_decoder_uses(entry) < 1) return;
    const char* mark = compiler_string_arena.next;
    FILE* file = java_emitter.file;
    javadoc_internal_use(file, " * Decode the PDU using JSON", 1, false);
    if (file != nullptr) std::fputc('\n', file);
    java_emit_line("public AbstractData %s(JsonCoder coder, %s source)", toed_names.pdu_decoder,
                   toed_names.json_input);
    java_emit_line_at(java_emitter.level + 2, "throws DecoderException");
    java_open_block("");
    toed_ctx ctx;
    toed_ctx_init(&ctx, type, 1);
    ctx.value = "this";
    ctx.prefix = "this.";
    java_open_block("try ");
    decode_value(&ctx);
    toed_write_return(&ctx);
    open_catch(arena_format("de.appendFieldContext(null, \"%s\");", java_type_display_name(type).c_str()));
    java_close_block("");
    toed_ctx_release(&ctx);
    arena_release_to(&compiler_string_arena, mark);
}

} // namespace

void toed_json_decoders(const gen_type* type, const toed_index_entry* entry) {
    if (type == nullptr || entry == nullptr) return;
    value_decoder_method(type, entry);
    pdu_decoder_method(type, entry);
}
