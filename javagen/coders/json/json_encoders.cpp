// The JSON encoder methods of time-optimized classes: the value encoder encodeValue and
// the PDU encoder encode, writing values as X.697 lays them out through the run-time's
// JsonCoder and JsonWriter: numbers and strings as JSON scalars, a SET or SEQUENCE as an
// object of its present components (separators between members decided at run time
// while only optional members have been met), a CHOICE as an object of one member, a
// list as an array.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "compiler/ast/encoding_oids.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/real_constraints.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_toed_common.h"
#include "javagen/classes/java_writer.h"
#include "javagen/coders/json/json_contents.h"
#include "javagen/coders/json/json_sizes.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/coders/toed_rules.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"

namespace {

// One value to encode: its type, the expression of the value and its access prefix.
struct json_value {
    const gen_type* type;
    std::string value;
    std::string prefix;
    bool top; // the value of the type's own method: written in place, fields read directly
    int depth;
};

// Internal error of the JSON encoders: a type kind outside the model's codes.
constexpr int CHECK_ENCODER_KIND = 2301;

FILE* out() {
    return java_emitter.file;
}

// The splitting of a long value encoder under -limitmethodsize: a SET, SEQUENCE or CHOICE
// written in its type's own value method continues in private methods encodeValue1,
// encodeValue2 and so on, each called from the method before it. The lines are counted as
// they are written, from the head of the method in hand.
struct split_state {
    bool permitted = false; // the value method in hand may be split
    int32_t lines = 0;      // lines written into the method in hand
};
split_state split;

void emit(FILE* file, const char* text) {
    java_line(file, text);
    if (split.lines < INT32_MAX) ++split.lines;
}

void emitf(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void emitf(FILE* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int size = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size > 0 ? size_t(size) : 0, '\0');
    if (size > 0) vsnprintf(&text[0], size_t(size) + 1, format, args);
    va_end(args);
    emit(file, text.c_str());
}

// Whether the members of the value may continue in split-off methods: the top value of its
// type's own value method, with a limit set.
bool may_split(const json_value& v) {
    return split.permitted && v.top && v.depth == 0;
}

// Ends the method in hand (its body's blocks are closed) and opens the split-off method
// `number` with the extra parameters; the level is that of the new method's body after it.
void open_split_method(FILE* file, int32_t number, const std::string& parameters) {
    --java_level;
    emit(file, "}\n");
    emitf(file, "private void encodeValue%d(JsonCoder coder, JsonWriter sink%s)", int(number), parameters.c_str());
    java_level += 2;
    emit(file, "throws IOException, EncoderException");
    java_level -= 2;
    emit(file, "{");
    ++java_level;
    split.lines = 0;
}

// The REAL form code of the type's information (0, 1, 2, 5 or 6); any other is the fatal
// internal error 205 of the JSON writers.
int real_form(const gen_type* type) {
    int form = real_json_form(const_cast<gen_type*>(type));
    if (form != 0 && form != 1 && form != 2 && form != 5 && form != 6) exer_internal_error("0015", 205);
    return form;
}

bool kind_in(int kind, std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

// Whether the type's values are written by a value method of its own class.
bool has_value_method(const gen_type* type) {
    const toed_index_entry* entry = toed_lookup(type);
    return entry->key != nullptr && toed_encoder_uses(entry) >= 1 && toed_kind_may_have_methods(entry->key);
}

void encode_value(const json_value& v);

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

void catch_part(FILE* file, const char* context_call) {
    emit(file, "} catch (Exception e) {");
    emit(file, "    EncoderException ee = EncoderException.wrapException(e);");
    emitf(file, "    %s", context_call);
    emit(file, "    throw ee;");
    emit(file, "}");
}

void encode_sequence(const json_value& v) {
    FILE* file = out();
    std::vector<toed_member> members = java_toed_components(v.type);
    std::string separator;
    if (members.size() >= 2 && members[0].optional) {
        separator = "separator" + std::to_string(v.depth);
        emitf(file, "String %s = null;", separator.c_str());
    }
    emit(file, "sink.beginObject();");
    bool first = true;          // no member is written before this one
    bool in_use = !separator.empty(); // the separator variable decides
    const bool splitting = may_split(v);
    const int32_t limit = java_toed_method_limit();
    for (const toed_member& m : members) {
        if (splitting && split.lines + 1 >= limit) {
            // The remaining members are written by the next split-off method, which takes
            // the separator over: whether a member was written before is known at run time.
            int32_t number = toed_split_next_number();
            emitf(file, "encodeValue%d(coder, sink%s);", int(number),
                  separator.empty() ? "" : (", " + separator).c_str());
            open_split_method(file, number, separator.empty() ? "" : ", String " + separator);
        }
        bool extension = (m.field->flags & GEN_FIELD_EXTENSION) != 0;
        bool optional = m.optional || extension;
        const int kind = toed_named_base_type(m.type)->kind;
        emitf(file, "// Encode %s '%s'", extension ? "extension" : "field", m.identifier);
        emit(file, "try {");
        ++java_level;
        std::string item = "item" + std::to_string(v.depth + 1);
        emitf(file, "%s %s = %s%s;", m.cls.c_str(), item.c_str(), v.prefix.c_str(), m.name);
        bool guarded = false;
        if (m.has_default && kind != GK_NULL && kind != GK_OPEN_TYPE) {
            emitf(file, "if (%s != null || coder.isEncodingOfImpliedValuesEnabled()) {", item.c_str());
            ++java_level;
            emitf(file, "if (%s == null)", item.c_str());
            emitf(file, "    %s = %s;", item.c_str(), m.default_name);
            guarded = true;
        } else if (optional) {
            emitf(file, "if (%s != null) {", item.c_str());
            ++java_level;
            guarded = true;
        }
        auto separator_lines = [&]() {
            if (!first) {
                if (in_use)
                    emitf(file, "sink.writeSeparator(%s);", separator.c_str());
                else
                    emit(file, "sink.writeSeparator();");
            }
            if (optional && in_use) emitf(file, "%s = \",\";", separator.c_str());
        };
        emit(file, "{");
        ++java_level;
        separator_lines();
        emitf(file, "sink.encodeKey(\"%s\");", m.identifier);
        encode_value({coded_type(m), item, item + ".", false, v.depth + 1});
        --java_level;
        emit(file, "}");
        if (guarded) {
            if (kind != GK_NULL && kind != GK_OPEN_TYPE) {
                --java_level;
                emit(file, "} else if (coder.isEncodingOfAbsentComponentsEnabled()) {");
                ++java_level;
                separator_lines();
                emitf(file, "coder.encodeAbsentComponent(sink, \"%s\");", m.identifier);
            }
            --java_level;
            emit(file, "}");
        }
        if (!optional) in_use = false;
        first = false;
        --java_level;
        catch_part(file, ("ee.appendFieldContext(\"" + std::string(m.identifier) + "\", \"" +
                          java_type_display_name(m.type) + "\");")
                             .c_str());
    }
    emit(file, "sink.endObject();");
}

void encode_choice(const json_value& v) {
    FILE* file = out();
    std::string flag = "idx" + std::to_string(v.depth);
    std::string cls = toed_class_name(v.type);
    emitf(file, "int %s = %s%s;", flag.c_str(), v.prefix.c_str(), v.top ? "mChosenFlag" : "getChosenFlag()");
    std::string chosen = v.prefix + (v.top ? "mChosenValue" : "getChosenValue()");
    emit(file, "sink.beginObject();");
    emitf(file, "switch (%s)", flag.c_str());
    emit(file, "{");
    const bool splitting = may_split(v);
    const int32_t limit = java_toed_method_limit();
    bool split_off = false; // the object was ended by the first split
    for (const toed_member& m : java_toed_alternatives(v.type)) {
        bool extension = (m.field->flags & GEN_FIELD_EXTENSION) != 0;
        if (splitting && split.lines + 13 >= limit) {
            // The remaining alternatives are written by the next split-off method, called
            // from the default case with the chosen flag; the object is ended here once the
            // call returns.
            int32_t number = toed_split_next_number();
            emit(file, "default:");
            emitf(file, "    encodeValue%d(coder, sink, %s);", int(number), flag.c_str());
            emit(file, "}");
            if (!split_off) emit(file, "sink.endObject();");
            split_off = true;
            open_split_method(file, number, ", int " + flag);
            emitf(file, "switch (%s)", flag.c_str());
            emit(file, "{");
        }
        if (v.depth == 0)
            emitf(file, "case %s_chosen:", m.name);
        else
            emitf(file, "case %s.%s_chosen:", cls.c_str(), m.name);
        ++java_level;
        emitf(file, "// Encode %s '%s'", extension ? "extension" : "alternative", m.identifier);
        emit(file, "try {");
        ++java_level;
        std::string item = "item" + std::to_string(v.depth + 1);
        emitf(file, "%s %s = (%s)%s;", m.cls.c_str(), item.c_str(), m.cls.c_str(), chosen.c_str());
        emitf(file, "sink.encodeKey(\"%s\");", m.identifier);
        encode_value({coded_type(m), item, item + ".", false, v.depth + 1});
        --java_level;
        catch_part(file, ("ee.appendElementContext(\"" + std::string(m.identifier) + "\", \"" +
                          java_type_display_name(m.type) + "\", 0);")
                             .c_str());
        emit(file, "break;");
        --java_level;
    }
    emit(file, "default:");
    emitf(file, "    throw new EncoderException(com.vyr.util.ExceptionDescriptor._bad_choice, null, %s);",
                     flag.c_str());
    emit(file, "}");
    if (!split_off) emit(file, "sink.endObject();");
}

// A list as an array. A ValueInFile list (`stored`) keeps its elements in its storage.
void encode_list(const json_value& v, bool stored) {
    FILE* file = out();
    const gen_type* element = java_toed_element(v.type);
    if (element == nullptr) return;
    std::string d = std::to_string(v.depth);
    std::string size = "total_len" + d, index = "idx" + d, item = "item" + std::to_string(v.depth + 1);
    std::string store = "store" + d;
    if (stored) {
        emitf(file, "com.vyr.asn1.ObjectStorage %s = %sgetStorage();", store.c_str(), v.prefix.c_str());
        emitf(file, "int %s = %s != null ? (int)%s.size() : 0;", size.c_str(), store.c_str(), store.c_str());
    } else {
        emitf(file, "int %s = %selements.size();", size.c_str(), v.prefix.c_str());
    }
    emitf(file, "int %s = 0;", index.c_str());
    emit(file, "sink.beginArray();");
    emitf(file, "if (%s > 0) {", size.c_str());
    ++java_level;
    emit(file, "while (true) {");
    ++java_level;
    emit(file, "try {");
    ++java_level;
    std::string element_class = java_toed_element_class(v.type);
    // Deferred elements: the list holds the component objects as AbstractData.
    const gen_type* deferred = deferred_element(v.type, element);
    if (deferred != nullptr) {
        element = deferred;
        element_class = toed_class_name(deferred);
        emitf(file, "%s %s = (%s)%selements.get(%s);", element_class.c_str(), item.c_str(),
                         element_class.c_str(), v.prefix.c_str(), index.c_str());
    } else if (stored)
        emitf(file, "%s %s = (%s)%s.get(%s);", element_class.c_str(), item.c_str(), element_class.c_str(),
                         store.c_str(), index.c_str());
    else
        emitf(file, "%s %s = %selements.get(%s);", element_class.c_str(), item.c_str(), v.prefix.c_str(),
                         index.c_str());
    encode_value({element, item, item + ".", false, v.depth + 1});
    --java_level;
    catch_part(file, ("ee.appendElementContext(null, \"" + java_type_display_name(element) + "\", " + index + ");")
                         .c_str());
    emitf(file, "%s++;", index.c_str());
    emitf(file, "if (%s == %s) break;", index.c_str(), size.c_str());
    emit(file, "sink.writeSeparator();");
    --java_level;
    emit(file, "}");
    --java_level;
    emit(file, "}");
    emit(file, "sink.endArray();");
}

constexpr char DESCRIPTOR[] = "com.vyr.util.ExceptionDescriptor";

// The encoding of the contained value by another rule's coder: the contained type's PDU
// method, or the static CONTAINING helper of that rule that the driver writes into the
// class being written; its octets go into the bytes variable.
void other_rule_contents(const json_contents& c, const json_value& v, const std::string& content,
                         const std::string& bytes, const std::string& length) {
    FILE* file = out();
    const int n = v.depth + 1;
    const std::string cls = toed_class_name(c.contained);
    const bool pdu = toed_json_contained_pdu(c.contained, true);
    const int rule = c.rule;
    if (rule == ENCODING_RULE_BER || rule == ENCODING_RULE_DER) {
        const char* coder_class = rule == ENCODING_RULE_DER ? "com.vyr.coders.der.DerCoder" : "com.vyr.coders.ber.BerCoder";
        emitf(file, "%s coder%d = new %s();", coder_class, n, coder_class);
        emitf(file, "coder%d.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", n);
        emitf(file, "com.vyr.coders.ber.EncoderOutput sink%d = coder%d.createAsideOutput();", n, n);
        if (pdu) {
            emitf(file, "%s.encode(coder%d, sink%d);", content.c_str(), n, n);
        } else {
            toed_queue_request(rule == ENCODING_RULE_DER ? TOED_QUEUE_DER_CONTAINING_ENCODERS
                                                         : TOED_QUEUE_BER_CONTAINING_ENCODERS,
                               c.contained, cls.c_str(), nullptr);
            emitf(file, "%s(coder%d, sink%d, %s);",
                             rule == ENCODING_RULE_DER ? "encode_containing_der" : "encode_containing_ber", n, n,
                             content.c_str());
        }
        emitf(file, "%s = sink%d.toByteArray();", bytes.c_str(), n);
    } else if (rule == ENCODING_RULE_XER || rule == ENCODING_RULE_CXER) {
        const char* name = toed_json_contained_xml_name(c.contained);
        emitf(file, "com.vyr.coders.xer.XerCoder coder%d = new com.vyr.coders.xer.XerCoder();", n);
        if (rule == ENCODING_RULE_CXER)
            emitf(file, "coder%d.setVariant(com.vyr.coders.xer.XerCoder.cCANONICAL_XER);", n);
        emitf(file, "coder%d.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", n);
        emitf(file, "com.vyr.coders.xer.XerWriter sink%d = coder%d.createAsideOutput();", n, n);
        emitf(file, "sink%d.startTag(\"%s\");", n, name);
        if (pdu) {
            emitf(file, "%s.encode(coder%d, sink%d);", content.c_str(), n, n);
        } else {
            toed_queue_request(TOED_QUEUE_XER_CONTAINING_ENCODERS, c.contained, cls.c_str(), nullptr);
            emitf(file, "encode_containing_xer(coder%d, sink%d, %s);", n, n, content.c_str());
        }
        emitf(file, "sink%d.endTag(\"%s\");", n, name);
        emitf(file, "sink%d.flush();", n);
        emitf(file, "%s = ((java.io.ByteArrayOutputStream)sink%d.mSink).toByteArray();", bytes.c_str(), n);
    } else {
        // PER and OER: a complete encoding of the contained value, whole octets.
        const bool per = rule == ENCODING_RULE_PER_ALIGNED || rule == ENCODING_RULE_PER_UNALIGNED;
        const char* coder_name = per ? "perCoder" : "oerCoder";
        if (per)
            emitf(file, "com.vyr.coders.per.PerCoder %s%d = new com.vyr.coders.per.PerCoder(%s);", coder_name,
                             n, rule == ENCODING_RULE_PER_ALIGNED ? "true" : "false");
        else
            emitf(file, "com.vyr.coders.oer.OerCoder %s%d = new com.vyr.coders.oer.OerCoder();", coder_name, n);
        if (rule == ENCODING_RULE_COER) emitf(file, "%s%d.setCanonical(true);", coder_name, n);
        emitf(file, "%s%d.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);", coder_name, n);
        emitf(file, "com.vyr.coders.OutputBitStream outBitStream%d = %s%d.createAsideOutput();", n,
                         coder_name, n);
        if (pdu && per) {
            emitf(file, "%s.encode(%s%d, outBitStream%d);", content.c_str(), coder_name, n, n);
        } else if (per) {
            std::string helper = toed_json_per_helper(TOED_QUEUE_PER_CONTAINING_ENCODERS, c.contained, cls.c_str(),
                                                      toed_class_name(v.type));
            emitf(file, "%s(%s%d, outBitStream%d, %s);", helper.c_str(), coder_name, n, n, content.c_str());
        } else if (pdu) {
            emitf(file, "%s.encode(%s%d, outBitStream%d);", content.c_str(), coder_name, n, n);
        } else {
            toed_queue_request(TOED_QUEUE_OER_CONTAINING_ENCODERS, c.contained, cls.c_str(), nullptr);
            emitf(file, "encode_containing_oer(%s%d, outBitStream%d, %s);", coder_name, n, n, content.c_str());
        }
        emitf(file, "%s%d.completeOuterLevelEncoding(outBitStream%d);", coder_name, n, n);
        emit(file, "try {");
        emitf(file, "    outBitStream%d.close();", n);
        emit(file, "} catch (Exception e) {");
        emit(file, "    EncoderException ee = EncoderException.wrapException(e);");
        emit(file, "    throw ee;");
        emit(file, "}");
        emitf(file, "%s = outBitStream%d.saveAsByteArray();", bytes.c_str(), n);
    }
    if (c.bits) emitf(file, "%s = %s.length * 8;", length.c_str(), bytes.c_str());
}

// A contents-constrained OCTET STRING or BIT STRING: when it holds no octets and the coder
// is asked to encode contained values, the contained value is encoded (as JSON text, or by
// the rule that ENCODED BY names) into octets; the octets are written as the string.
void encode_containing(const json_value& v) {
    FILE* file = out();
    const json_contents c = toed_json_contents_of(v.type);
    const char* p = v.prefix.c_str();
    const std::string d = std::to_string(v.depth);
    const std::string bytes = "temp" + d, length = "len" + d;
    emitf(file, "byte[] %s = %sgetEncodedValue();", bytes.c_str(), p);
    if (c.bits) emitf(file, "int %s = 0;", length.c_str());
    if (c.contained != nullptr) {
        emitf(file, "if (%s == null && coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) {",
                         bytes.c_str());
        ++java_level;
        const int rule = c.rule;
        if (c.unsupported) {
            emitf(file, "throw new EncoderException(%s._rules_not_supp_err, null, \"%s\");", DESCRIPTOR,
                             toed_json_rule_name(rule));
        } else if (rule != JSON_CONTENTS_NO_RULE && (rule == ENCODING_RULE_CER || rule == ENCODING_RULE_EXER ||
                                                     !toed_json_rule_available(rule))) {
            emitf(file,
                             "throw new EncoderException(%s._contconstr_coder_error, null, \"switching from JSON/ER to "
                             "%s has not been implemented yet\");",
                             DESCRIPTOR, toed_json_rule_name(rule));
        } else {
            const std::string cls = toed_class_name(c.contained);
            const std::string content = "content" + std::to_string(v.depth + 1);
            emitf(file, "%s %s = (%s)%sgetDecodedValue();", cls.c_str(), content.c_str(), cls.c_str(), p);
            emitf(file, "if (%s != null) {", content.c_str());
            ++java_level;
            if (rule == JSON_CONTENTS_NO_RULE || rule == ENCODING_RULE_JSON) {
                // The JSON text of the contained value, written by this coder into a writer of
                // its own.
                const std::string saved = "writer" + std::to_string(v.depth + 1);
                emitf(file, "JsonWriter %s = sink;", saved.c_str());
                emit(file, "sink = coder.createAsideOutput();");
                emit(file, "try {");
                ++java_level;
                encode_value({c.contained, content, content + ".", false, v.depth + 1});
                --java_level;
                emit(file, "} catch (Exception e) {");
                emit(file, "    EncoderException ee = EncoderException.wrapException(e);");
                emitf(file, "    ee.appendElementContext(null, \"%s\", -2);",
                                 java_type_display_name(c.contained).c_str());
                emit(file, "    throw ee;");
                emit(file, "} finally {");
                emit(file, "    sink.flush();");
                emit(file, "}");
                emitf(file, "%s = coder.saveAsByteArray(sink);", bytes.c_str());
                if (c.bits) emitf(file, "%s = %s.length * 8;", length.c_str(), bytes.c_str());
                emitf(file, "sink = %s;", saved.c_str());
            } else {
                emit(file, "try {");
                ++java_level;
                other_rule_contents(c, v, content, bytes, length);
                --java_level;
                emit(file, "} catch (Exception e) {");
                emit(file, "    EncoderException ee = EncoderException.wrapException(e);");
                emitf(file, "    ee.appendElementContext(null, \"%s\", -2);",
                                 java_type_display_name(c.contained).c_str());
                emit(file, "    throw ee;");
                emit(file, "}");
            }
            --java_level;
            emit(file, "}");
        }
        --java_level;
        if (c.bits) {
            emit(file, "} else {");
            emitf(file, "    %s = %sgetSize();", length.c_str(), p);
        }
        emit(file, "}");
    } else if (c.bits) {
        emitf(file, "%s = %sgetSize();", length.c_str(), p);
    }
    // The string: the octets given or made; none makes the string's own message.
    if (c.bits)
        emitf(file, "coder.encodeBitString(%s, %s, %d, sink);", bytes.c_str(), length.c_str(),
                         int(toed_json_fixed_bit_size(toed_named_base_type(c.carrier))));
    else
        emitf(file, "sink.encodeOctetString(%s, %s != null ? %s.length : 0);", bytes.c_str(), bytes.c_str(),
                         bytes.c_str());
}

// The inline code by type kind.
// A value kept in outside storage (ValueInFile): the JSON form of its ordinary kind, its
// octets, bits or characters taken from the storage by the run-time's JsonStorage; an open
// type or a deferred component writes the JSON text kept for it.
void encode_stored(const json_value& v) {
    FILE* file = out();
    const gen_type* base = v.type;
    const char* value = v.value.c_str();
    constexpr char STORAGE[] = "com.vyr.coders.json.JsonStorage";
    switch (base->kind) {
    case GK_STORED_OCTET_STRING:
        emitf(file, "%s.encodeOctets(coder, %s, sink);", STORAGE, value);
        return;
    case GK_STORED_BIT_STRING:
        emitf(file, "%s.encodeBits(coder, %s, %d, sink);", STORAGE, value,
                         int(toed_json_fixed_bit_size(base)));
        return;
    case GK_STORED_CHAR_STRING:
    case GK_STORED_BMP_STRING:
    case GK_STORED_UTF8_STRING: {
        int index = java_string_class_index(base);
        bool eight_bit = base->kind == GK_STORED_CHAR_STRING &&
                         (index == 7 || index == 20 || index == 21 || index == 25 || index == 27);
        emitf(file, "%s.encodeString(coder, %s, %s, sink);", STORAGE, value, eight_bit ? "true" : "false");
        return;
    }
    case GK_STORED_OPEN_TYPE:
        emitf(file, "%s.encodeOpenType(coder, %s, sink);", STORAGE, value);
        return;
    case GK_STORED_DEFERRED:
        emitf(file, "%s.encodeDeferred(coder, %s, sink);", STORAGE, value);
        return;
    case GK_STORED_SET_OF:
    case GK_STORED_SEQUENCE_OF:
        encode_list(v, true);
        return;
    default:
        exer_internal_error("0015", CHECK_ENCODER_KIND);
    }
}

void encode_inline(const json_value& v) {
    FILE* file = out();
    const gen_type* base = toed_named_base_type(v.type);
    const int kind = base->kind;
    const char* value = v.value.c_str();
    const char* p = v.prefix.c_str();
    json_value own{base, v.value, v.prefix, v.top, v.depth};
    if (kind == GK_INTEGER) {
        emitf(file, "coder.encodeInteger(%slongValue(), sink);", p);
    } else if (kind == GK_INTEGER_UNSIGNED) {
        emitf(file, "coder.encodeInteger(UNSIGNED.toString(%slongValue()), sink);", p);
    } else if (kind == GK_HUGE_INTEGER) {
        emitf(file, "coder.encodeInteger(%sbigIntegerValue().toString(), sink);", p);
    } else if (kind == GK_NULL) {
        emit(file, "sink.writeNull();");
    } else if (java_kind_is(kind, KIND_ENUMERATED)) {
        if (toed_type_extensible(base) && flag_on(flag::relaySafe)) {
            // An enumerator this version does not know: the name the JSON decoder read.
            std::string relay = "relayID" + std::to_string(v.depth);
            emitf(file, "if (%sisUnknownEnumerator()) {", p);
            ++java_level;
            emitf(file, "String %s;", relay.c_str());
            emitf(file, "%s = %sgetRelayID();", relay.c_str(), p);
            emitf(file, "if (%s != JsonCoder.JSON_CODER)", relay.c_str());
            emitf(file,
                             "    throw new EncoderException(com.vyr.util.ExceptionDescriptor._relay_error, null, "
                             "\"the extension was decoded by the \" + %s + \" but is relayed by the \" + "
                             "coder.toString());",
                             relay.c_str());
            emitf(file, "sink.writeString(%sgetXValue());", p);
            --java_level;
            emit(file, "} else ");
            emitf(file, "    sink.writeString(%sname());", p);
        } else if (toed_type_extensible(base)) {
            emitf(file, "if (%sisUnknownEnumerator()) {", p);
            emit(file, "    throw new EncoderException(com.vyr.util.ExceptionDescriptor._relay_error, null, "
                            "\"relay-safe encoding has not been enabled\");");
            emit(file, "} else ");
            emitf(file, "    sink.writeString(%sname());", p);
        } else {
            emitf(file, "sink.writeString(%sname());", p);
        }
    } else if (kind == GK_BOOLEAN) {
        emitf(file, "sink.writeBoolean(%s%s);", p, v.top ? "mValue" : "booleanValue()");
    } else if (kind == GK_SET || kind == GK_SEQUENCE) {
        encode_sequence(own);
    } else if (kind == GK_CHOICE) {
        encode_choice(own);
    } else if (java_toed_list_kind(kind)) {
        encode_list(own, false);
    } else if (kind_in(kind, {GK_OCTET_STRING_UNBOUNDED, GK_OCTET_STRING_VARYING, GK_OCTET_STRING_UNBOUNDED_LINKED,
                              GK_OCTET_STRING_VARYING_LINKED, GK_OCTET_STRING_UNBOUNDED_DLINKED,
                              GK_OCTET_STRING_VARYING_DLINKED})) {
        emitf(file, "sink.encodeOctetString(%s.byteArrayValue(), %s.getSize());", value, value);
    } else if (kind == GK_BMP_STRING ||
               kind_in(kind, {GK_CHAR_STRING_PADDED, GK_CHAR_STRING_VARYING, GK_CHAR_STRING_NULLTERM,
                              GK_CHAR_STRING_UNBOUNDED, GK_CHAR_STRING_VARYING_LINKED,
                              GK_CHAR_STRING_NULLTERM_LINKED, GK_CHAR_STRING_UNBOUNDED_LINKED,
                              GK_CHAR_STRING_VARYING_DLINKED, GK_CHAR_STRING_NULLTERM_DLINKED,
                              GK_CHAR_STRING_UNBOUNDED_DLINKED, GK_CHAR_STRING_ONECHAR})) {
        int index = java_string_class_index(base);
        if (kind != GK_BMP_STRING && (index == 7 || index == 20 || index == 21 || index == 25 || index == 27))
            emitf(file, "sink.encodeOctetString(%sstringValue());", p);
        else
            emitf(file, "coder.encodeString(%sstringValue(), sink);", p);
    } else if (kind == GK_UNIVERSAL_STRING) {
        // The value's text holds its characters, those beyond the BMP as surrogate pairs.
        emitf(file, "coder.encodeString(%sstringValue(), sink);", p);
    } else if (kind == GK_UTC_TIME || kind == GK_GENERALIZED_TIME) {
        emitf(file, "coder.encodeString(%s.formatTime(), sink);", value);
    } else if (kind == GK_OID_ENCODED || kind == GK_RELATIVE_OID_ENCODED) {
        emitf(file, "coder.encodeObjectIdentifier(%s, sink);", value);
    } else if (kind_in(kind, {GK_BIT_STRING_PADDED_INT, GK_BIT_STRING_PADDED, GK_BIT_STRING_UNBOUNDED,
                              GK_BIT_STRING_VARYING, GK_BIT_STRING_UNBOUNDED_LINKED, GK_BIT_STRING_VARYING_LINKED,
                              GK_BIT_STRING_UNBOUNDED_DLINKED, GK_BIT_STRING_VARYING_DLINKED})) {
        // A fixed size: the bits as a hexadecimal string; else an object of value and length.
        std::string d = std::to_string(v.depth);
        emitf(file, "int len%s = %sgetSize();", d.c_str(), p);
        emitf(file, "byte[] temp%s = %sbyteArrayValue();", d.c_str(), p);
        emitf(file, "coder.encodeBitString(temp%s, len%s, %d, sink);", d.c_str(), d.c_str(),
                         int(toed_json_fixed_bit_size(base)));
    } else if (kind == GK_REAL) {
        emitf(file, "com.vyr.coders.json.JsonReal.encodeBinaryReal(coder, %s, %d, sink);", value,
                         real_form(base));
    } else if (kind == GK_REAL_DECIMAL) {
        emitf(file, "com.vyr.coders.json.JsonReal.encodeDecimalReal(coder, %s, %d, sink);", value,
                         real_form(base));
    } else if (kind == GK_REAL_MIXED) {
        emitf(file, "com.vyr.coders.json.JsonReal.encodeMixedReal(coder, %s, %d, sink);", value,
                         real_form(base));
    } else if (kind == GK_TIME) {
        // The value's ISO 8601 text, as the class holds it.
        emitf(file, "coder.encodeString(%sstringValue(), sink);", p);
    } else if (kind == GK_OPEN_TYPE || kind == GK_OPEN_TYPE_DEFER || kind == GK_OPEN_TYPE_OBJHANDLE) {
        // An open type or a deferred component: the JSON text it holds, as it stands (a
        // deferred component in outside storage has the stored kind, written below).
        emitf(file, "com.vyr.coders.json.JsonOpenType.encode(coder, %s, sink);", value);
    } else if (kind_in(kind, {GK_ANY_INLINE, GK_ANY, GK_OID_ARRAY, GK_OID_LINKED, GK_OID_UNBOUNDED, GK_ANY_LINKED,
                              GK_ANY_DLINKED, GK_CLASS, GK_TYPE_FIELD_SETTING, GK_VALUE_SET,
                              GK_OCTET_STRING_PADDED})) {
        // Nothing of its own is written for these kinds.
    } else if (kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING) {
        // The object of the associated SEQUENCE, written by the run-time (EXTERNAL is an
        // ordinary SEQUENCE class and goes through the SEQUENCE writer).
        emitf(file, "com.vyr.coders.json.JsonEmbeddedPDV.encode(coder, %s, sink);", value);
    } else if (kind == GK_CONTENTS_WRAPPER) {
        encode_containing(own);
    } else if (kind >= GK_STORED_OCTET_STRING && kind <= GK_STORED_BIT_STRING) {
        encode_stored(own);
    } else {
        // A kind outside the model's codes: writing nothing would leave the value out.
        exer_internal_error("0015", CHECK_ENCODER_KIND);
    }
}

void encode_value(const json_value& v) {
    if (!v.top && has_value_method(v.type)) {
        emitf(out(), "%sencodeValue(coder, sink);", v.prefix.c_str());
        return;
    }
    encode_inline(v);
}

void value_encoder_method(const gen_type* type, const toed_index_entry* entry) {
    if (entry->key == nullptr || toed_encoder_uses(entry) < 1 || !toed_kind_may_have_methods(entry->key)) return;
    FILE* file = out();
    javadoc_internal_use(file, " * Implements JSON value encoder for the type", 1, false);
    emit(file, "public void encodeValue(JsonCoder coder, JsonWriter sink)");
    java_level += 2;
    emit(file, "throws IOException, EncoderException");
    java_level -= 2;
    emit(file, "{");
    ++java_level;
    split.permitted = java_toed_method_limit() > 0;
    if (split.permitted) toed_split_reset_number();
    split.lines = 0;
    encode_inline({type, "this", "this.", true, 0});
    split.permitted = false;
    --java_level;
    emit(file, "}\n");
}

void pdu_encoder_method(const gen_type* type, const toed_index_entry* entry) {
    if ((entry->flags & TOED_ENTRY_PDU) == 0 || toed_encoder_uses(entry) < 1) return;
    FILE* file = out();
    javadoc_internal_use(file, " * Encode the PDU using JSON", 1, false);
    emit(file, "public void encode(JsonCoder coder, JsonWriter sink)");
    java_level += 2;
    emit(file, "throws EncoderException");
    java_level -= 2;
    emit(file, "{");
    ++java_level;
    emit(file, "try {");
    ++java_level;
    if (has_value_method(type))
        emit(file, "this.encodeValue(coder, sink);");
    else
        encode_inline({type, "this", "this.", true, 0});
    --java_level;
    catch_part(file, ("ee.appendFieldContext(null, \"" + java_type_display_name(type) + "\");").c_str());
    --java_level;
    emit(file, "}\n");
}

} // namespace

void toed_json_encoders(const gen_type* type, const toed_index_entry* entry) {
    if (type == nullptr || entry == nullptr) return;
    java_level = java_emitter.level;
    value_encoder_method(type, entry);
    pdu_encoder_method(type, entry);
}
