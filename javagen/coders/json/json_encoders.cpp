// The JSON encoder methods of time-optimized classes: the value encoder encodeValue and
// the PDU encoder encode, writing values as X.697 lays them out through the run-time's
// JsonCoder and JsonWriter: numbers and strings as JSON scalars, a SET or SEQUENCE as an
// object of its present components (separators between members decided at run time
// while only optional members have been met), a CHOICE as an object of one member, a
// list as an array.
#include <string>
#include <vector>

#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/real_constraints.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_toed_common.h"
#include "javagen/classes/java_writer.h"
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

FILE* out() {
    return java_emitter.file;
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

void catch_part(FILE* file, const char* context_call) {
    java_line(file, "} catch (Exception e) {");
    java_line(file, "    EncoderException ee = EncoderException.wrapException(e);");
    java_line_printf(file, "    %s", context_call);
    java_line(file, "    throw ee;");
    java_line(file, "}");
}

void encode_sequence(const json_value& v) {
    FILE* file = out();
    std::vector<toed_member> members = java_toed_components(v.type);
    std::string separator;
    if (members.size() >= 2 && members[0].optional) {
        separator = "separator" + std::to_string(v.depth);
        java_line_printf(file, "String %s = null;", separator.c_str());
    }
    java_line(file, "sink.beginObject();");
    bool first = true;          // no member is written before this one
    bool in_use = !separator.empty(); // the separator variable decides
    for (const toed_member& m : members) {
        bool extension = (m.field->flags & GEN_FIELD_EXTENSION) != 0;
        bool optional = m.optional || extension;
        const int kind = toed_named_base_type(m.type)->kind;
        java_line_printf(file, "// Encode %s '%s'", extension ? "extension" : "field", m.identifier);
        java_line(file, "try {");
        ++java_level;
        std::string item = "item" + std::to_string(v.depth + 1);
        java_line_printf(file, "%s %s = %s%s;", m.cls.c_str(), item.c_str(), v.prefix.c_str(), m.name);
        bool guarded = false;
        if (m.has_default && kind != GK_NULL && kind != GK_OPEN_TYPE) {
            java_line_printf(file, "if (%s != null || coder.isEncodingOfImpliedValuesEnabled()) {", item.c_str());
            ++java_level;
            java_line_printf(file, "if (%s == null)", item.c_str());
            java_line_printf(file, "    %s = %s;", item.c_str(), m.default_name);
            guarded = true;
        } else if (optional) {
            java_line_printf(file, "if (%s != null) {", item.c_str());
            ++java_level;
            guarded = true;
        }
        auto separator_lines = [&]() {
            if (!first) {
                if (in_use)
                    java_line_printf(file, "sink.writeSeparator(%s);", separator.c_str());
                else
                    java_line(file, "sink.writeSeparator();");
            }
            if (optional && in_use) java_line_printf(file, "%s = \",\";", separator.c_str());
        };
        java_line(file, "{");
        ++java_level;
        separator_lines();
        java_line_printf(file, "sink.encodeKey(\"%s\");", m.identifier);
        encode_value({m.type, item, item + ".", false, v.depth + 1});
        --java_level;
        java_line(file, "}");
        if (guarded) {
            if (kind != GK_NULL && kind != GK_OPEN_TYPE) {
                --java_level;
                java_line(file, "} else if (coder.isEncodingOfAbsentComponentsEnabled()) {");
                ++java_level;
                separator_lines();
                java_line_printf(file, "coder.encodeAbsentComponent(sink, \"%s\");", m.identifier);
            }
            --java_level;
            java_line(file, "}");
        }
        if (!optional) in_use = false;
        first = false;
        --java_level;
        catch_part(file, ("ee.appendFieldContext(\"" + std::string(m.identifier) + "\", \"" +
                          java_type_display_name(m.type) + "\");")
                             .c_str());
    }
    java_line(file, "sink.endObject();");
}

void encode_choice(const json_value& v) {
    FILE* file = out();
    std::string flag = "idx" + std::to_string(v.depth);
    std::string cls = toed_class_name(v.type);
    java_line_printf(file, "int %s = %s%s;", flag.c_str(), v.prefix.c_str(), v.top ? "mChosenFlag" : "getChosenFlag()");
    std::string chosen = v.prefix + (v.top ? "mChosenValue" : "getChosenValue()");
    java_line(file, "sink.beginObject();");
    java_line_printf(file, "switch (%s)", flag.c_str());
    java_line(file, "{");
    for (const toed_member& m : java_toed_alternatives(v.type)) {
        bool extension = (m.field->flags & GEN_FIELD_EXTENSION) != 0;
        if (v.depth == 0)
            java_line_printf(file, "case %s_chosen:", m.name);
        else
            java_line_printf(file, "case %s.%s_chosen:", cls.c_str(), m.name);
        ++java_level;
        java_line_printf(file, "// Encode %s '%s'", extension ? "extension" : "alternative", m.identifier);
        java_line(file, "try {");
        ++java_level;
        std::string item = "item" + std::to_string(v.depth + 1);
        java_line_printf(file, "%s %s = (%s)%s;", m.cls.c_str(), item.c_str(), m.cls.c_str(), chosen.c_str());
        java_line_printf(file, "sink.encodeKey(\"%s\");", m.identifier);
        encode_value({m.type, item, item + ".", false, v.depth + 1});
        --java_level;
        catch_part(file, ("ee.appendElementContext(\"" + std::string(m.identifier) + "\", \"" +
                          java_type_display_name(m.type) + "\", 0);")
                             .c_str());
        java_line(file, "break;");
        --java_level;
    }
    java_line(file, "default:");
    java_line_printf(file, "    throw new EncoderException(com.vyr.util.ExceptionDescriptor._bad_choice, null, %s);",
                     flag.c_str());
    java_line(file, "}");
    java_line(file, "sink.endObject();");
}

void encode_list(const json_value& v) {
    FILE* file = out();
    const gen_type* element = java_toed_element(v.type);
    if (element == nullptr) return;
    std::string d = std::to_string(v.depth);
    std::string size = "total_len" + d, index = "idx" + d, item = "item" + std::to_string(v.depth + 1);
    java_line_printf(file, "int %s = %selements.size();", size.c_str(), v.prefix.c_str());
    java_line_printf(file, "int %s = 0;", index.c_str());
    java_line(file, "sink.beginArray();");
    java_line_printf(file, "if (%s > 0) {", size.c_str());
    ++java_level;
    java_line(file, "while (true) {");
    ++java_level;
    java_line(file, "try {");
    ++java_level;
    std::string element_class = java_toed_element_class(v.type);
    java_line_printf(file, "%s %s = %selements.get(%s);", element_class.c_str(), item.c_str(), v.prefix.c_str(),
                     index.c_str());
    encode_value({element, item, item + ".", false, v.depth + 1});
    --java_level;
    catch_part(file, ("ee.appendElementContext(null, \"" + java_type_display_name(element) + "\", " + index + ");")
                         .c_str());
    java_line_printf(file, "%s++;", index.c_str());
    java_line_printf(file, "if (%s == %s) break;", index.c_str(), size.c_str());
    java_line(file, "sink.writeSeparator();");
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, "}");
    java_line(file, "sink.endArray();");
}

// The inline code by type kind.
void encode_inline(const json_value& v) {
    FILE* file = out();
    const gen_type* base = toed_named_base_type(v.type);
    const int kind = base->kind;
    const char* value = v.value.c_str();
    const char* p = v.prefix.c_str();
    json_value own{base, v.value, v.prefix, v.top, v.depth};
    if (kind == GK_INTEGER) {
        java_line_printf(file, "coder.encodeInteger(%slongValue(), sink);", p);
    } else if (kind == GK_INTEGER_UNSIGNED) {
        java_line_printf(file, "coder.encodeInteger(UNSIGNED.toString(%slongValue()), sink);", p);
    } else if (kind == GK_HUGE_INTEGER) {
        java_line_printf(file, "coder.encodeInteger(%sbigIntegerValue().toString(), sink);", p);
    } else if (kind == GK_NULL) {
        java_line(file, "sink.writeNull();");
    } else if (java_kind_is(kind, KIND_ENUMERATED)) {
        if (toed_type_extensible(base) && flag_on(flag::relaySafe)) {
            // An enumerator this version does not know: the name the JSON decoder read.
            std::string relay = "relayID" + std::to_string(v.depth);
            java_line_printf(file, "if (%sisUnknownEnumerator()) {", p);
            ++java_level;
            java_line_printf(file, "String %s;", relay.c_str());
            java_line_printf(file, "%s = %sgetRelayID();", relay.c_str(), p);
            java_line_printf(file, "if (%s != JsonCoder.JSON_CODER)", relay.c_str());
            java_line_printf(file,
                             "    throw new EncoderException(com.vyr.util.ExceptionDescriptor._relay_error, null, "
                             "\"the extension was decoded by the \" + %s + \" but is relayed by the \" + "
                             "coder.toString());",
                             relay.c_str());
            java_line_printf(file, "sink.writeString(%sgetXValue());", p);
            --java_level;
            java_line(file, "} else ");
            java_line_printf(file, "    sink.writeString(%sname());", p);
        } else if (toed_type_extensible(base)) {
            java_line_printf(file, "if (%sisUnknownEnumerator()) {", p);
            java_line(file, "    throw new EncoderException(com.vyr.util.ExceptionDescriptor._relay_error, null, "
                            "\"relay-safe encoding has not been enabled\");");
            java_line(file, "} else ");
            java_line_printf(file, "    sink.writeString(%sname());", p);
        } else {
            java_line_printf(file, "sink.writeString(%sname());", p);
        }
    } else if (kind == GK_BOOLEAN) {
        java_line_printf(file, "sink.writeBoolean(%s%s);", p, v.top ? "mValue" : "booleanValue()");
    } else if (kind == GK_SET || kind == GK_SEQUENCE) {
        encode_sequence(own);
    } else if (kind == GK_CHOICE) {
        encode_choice(own);
    } else if (java_toed_list_kind(kind)) {
        encode_list(own);
    } else if (kind_in(kind, {GK_OCTET_STRING_UNBOUNDED, GK_OCTET_STRING_VARYING, GK_OCTET_STRING_UNBOUNDED_LINKED,
                              GK_OCTET_STRING_VARYING_LINKED, GK_OCTET_STRING_UNBOUNDED_DLINKED,
                              GK_OCTET_STRING_VARYING_DLINKED})) {
        java_line_printf(file, "sink.encodeOctetString(%s.byteArrayValue(), %s.getSize());", value, value);
    } else if (kind == GK_BMP_STRING ||
               kind_in(kind, {GK_CHAR_STRING_PADDED, GK_CHAR_STRING_VARYING, GK_CHAR_STRING_NULLTERM,
                              GK_CHAR_STRING_UNBOUNDED, GK_CHAR_STRING_VARYING_LINKED,
                              GK_CHAR_STRING_NULLTERM_LINKED, GK_CHAR_STRING_UNBOUNDED_LINKED,
                              GK_CHAR_STRING_VARYING_DLINKED, GK_CHAR_STRING_NULLTERM_DLINKED,
                              GK_CHAR_STRING_UNBOUNDED_DLINKED, GK_CHAR_STRING_ONECHAR})) {
        int index = java_string_class_index(base);
        if (kind != GK_BMP_STRING && (index == 7 || index == 20 || index == 21 || index == 25 || index == 27))
            java_line_printf(file, "sink.encodeOctetString(%sstringValue());", p);
        else
            java_line_printf(file, "coder.encodeString(%sstringValue(), sink);", p);
    } else if (kind == GK_UNIVERSAL_STRING) {
        // The value's text holds its characters, those beyond the BMP as surrogate pairs.
        java_line_printf(file, "coder.encodeString(%sstringValue(), sink);", p);
    } else if (kind == GK_UTC_TIME || kind == GK_GENERALIZED_TIME) {
        java_line_printf(file, "coder.encodeString(%s.formatTime(), sink);", value);
    } else if (kind == GK_OID_ENCODED || kind == GK_RELATIVE_OID_ENCODED) {
        java_line_printf(file, "coder.encodeObjectIdentifier(%s, sink);", value);
    } else if (kind_in(kind, {GK_BIT_STRING_PADDED_INT, GK_BIT_STRING_PADDED, GK_BIT_STRING_UNBOUNDED,
                              GK_BIT_STRING_VARYING, GK_BIT_STRING_UNBOUNDED_LINKED, GK_BIT_STRING_VARYING_LINKED,
                              GK_BIT_STRING_UNBOUNDED_DLINKED, GK_BIT_STRING_VARYING_DLINKED})) {
        // A fixed size: the bits as a hexadecimal string; else an object of value and length.
        std::string d = std::to_string(v.depth);
        java_line_printf(file, "int len%s = %sgetSize();", d.c_str(), p);
        java_line_printf(file, "byte[] temp%s = %sbyteArrayValue();", d.c_str(), p);
        java_line_printf(file, "coder.encodeBitString(temp%s, len%s, %d, sink);", d.c_str(), d.c_str(),
                         int(toed_json_fixed_bit_size(base)));
    } else if (kind == GK_REAL) {
        java_line_printf(file, "com.vyr.coders.json.JsonReal.encodeBinaryReal(coder, %s, %d, sink);", value,
                         real_form(base));
    } else if (kind == GK_REAL_DECIMAL) {
        java_line_printf(file, "com.vyr.coders.json.JsonReal.encodeDecimalReal(coder, %s, %d, sink);", value,
                         real_form(base));
    } else if (kind == GK_REAL_MIXED) {
        java_line_printf(file, "com.vyr.coders.json.JsonReal.encodeMixedReal(coder, %s, %d, sink);", value,
                         real_form(base));
    } else if (kind == GK_TIME) {
        // The value's ISO 8601 text, as the class holds it.
        java_line_printf(file, "coder.encodeString(%sstringValue(), sink);", p);
    } else if (kind == GK_OPEN_TYPE) {
        java_line_printf(file, "com.vyr.coders.json.JsonOpenType.encode(coder, %s, sink);", value);
    } else if (kind_in(kind, {GK_ANY_INLINE, GK_ANY, GK_OID_ARRAY, GK_OID_LINKED, GK_OID_UNBOUNDED, GK_ANY_LINKED,
                              GK_ANY_DLINKED, GK_CLASS, GK_TYPE_FIELD_SETTING, GK_VALUE_SET, GK_OPEN_TYPE_DEFER,
                              GK_OPEN_TYPE_OBJHANDLE, GK_OCTET_STRING_PADDED})) {
        // Nothing of its own is written for these kinds.
    } else if (kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING) {
        // The object of the associated SEQUENCE, written by the run-time (EXTERNAL is an
        // ordinary SEQUENCE class and goes through the SEQUENCE writer).
        java_line_printf(file, "com.vyr.coders.json.JsonEmbeddedPDV.encode(coder, %s, sink);", value);
    } else {
        // PENDING: the JSON encoders of contents constraints.
        java_pending("JSON encoder methods of this type kind");
    }
}

void encode_value(const json_value& v) {
    if (!v.top && has_value_method(v.type)) {
        java_line_printf(out(), "%sencodeValue(coder, sink);", v.prefix.c_str());
        return;
    }
    encode_inline(v);
}

void value_encoder_method(const gen_type* type, const toed_index_entry* entry) {
    if (entry->key == nullptr || toed_encoder_uses(entry) < 1 || !toed_kind_may_have_methods(entry->key)) return;
    FILE* file = out();
    javadoc_internal_use(file, " * Implements JSON value encoder for the type", 1, false);
    java_line(file, "public void encodeValue(JsonCoder coder, JsonWriter sink)");
    java_level += 2;
    java_line(file, "throws IOException, EncoderException");
    java_level -= 2;
    java_line(file, "{");
    ++java_level;
    encode_inline({type, "this", "this.", true, 0});
    --java_level;
    java_line(file, "}\n");
}

void pdu_encoder_method(const gen_type* type, const toed_index_entry* entry) {
    if ((entry->flags & TOED_ENTRY_PDU) == 0 || toed_encoder_uses(entry) < 1) return;
    FILE* file = out();
    javadoc_internal_use(file, " * Encode the PDU using JSON", 1, false);
    java_line(file, "public void encode(JsonCoder coder, JsonWriter sink)");
    java_level += 2;
    java_line(file, "throws EncoderException");
    java_level -= 2;
    java_line(file, "{");
    ++java_level;
    java_line(file, "try {");
    ++java_level;
    if (has_value_method(type))
        java_line(file, "this.encodeValue(coder, sink);");
    else
        encode_inline({type, "this", "this.", true, 0});
    --java_level;
    catch_part(file, ("ee.appendFieldContext(null, \"" + java_type_display_name(type) + "\");").c_str());
    --java_level;
    java_line(file, "}\n");
}

} // namespace

void toed_json_encoders(const gen_type* type, const toed_index_entry* entry) {
    if (type == nullptr || entry == nullptr) return;
    java_level = java_emitter.level;
    value_encoder_method(type, entry);
    pdu_encoder_method(type, entry);
}
