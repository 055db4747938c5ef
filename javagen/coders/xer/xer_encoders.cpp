// The XER encoder methods of time-optimized classes: the value encoder encodeValue and
// the PDU encoder encode. They write only the contents of the type's element (its tags
// are the caller's): simple values as text or as an empty element, each SET or SEQUENCE
// component and each CHOICE alternative in an element named by its identifier, and the
// elements of a SEQUENCE OF wrapped in the element type's name, or unwrapped for
// BOOLEAN, ENUMERATED and CHOICE elements. The same methods serve basic and canonical
// XER: white space between elements is asked of the coder (indent, undent, newline),
// which leaves it out under canonical XER, and the elements of a SET OF go through the
// run-time's sorting writer when the coder is canonical.
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_toed_common.h"
#include "javagen/classes/java_writer.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/coders/toed_relations.h"
#include "javagen/coders/toed_rules.h"
#include "javagen/coders/xer/toed_xer.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"

namespace {

// The file code of the XER writers' internal errors.
const char XER_FILE_CODE[] = "0017";
enum : int32_t {
    CHECK_ENCODER_KIND = 1653, // a type kind outside the model's codes
};

// The coder that the code in hand uses: "coder", or the coder of a contained value's
// own encoding while that is written.
const char* coder = "coder";
// The writer that the code in hand writes to: "sink", or the sorting writer of a
// canonical SET OF while its elements are written.
const char* sink = "sink";

// One value to encode: its type, the expression of the value and its access prefix.
struct xer_value {
    const gen_type* type;
    std::string value;
    std::string prefix;
    bool top; // the value of the type's own value method: always written in place
    int depth;
};

FILE* out() {
    return java_emitter.file;
}

// The XER line weight of one size unit: 15 without detailed messages, 20 with them, 25
// with the coder trace.
int line_weight() {
    if (java_options.debug_level2) return 25;
    return flag_on(flag::debug) ? 20 : 15;
}

// A value is large when the method-size limit is on and its code would take a quarter
// of it.
bool is_large(const gen_type* type) {
    int32_t limit = java_options.method_size_limit;
    if (limit <= 0 || type == nullptr) return false;
    const gen_type* base = toed_named_base_type(type);
    if (base->kind == GK_CONTENTS_WRAPPER) return false;
    return int64_t(line_weight()) * toed_counted_estimate(type) >= limit / 4;
}

bool calls_own_method(const xer_value& v) {
    if (v.top) return false;
    const toed_index_entry* entry = toed_lookup(v.type);
    return (entry->flags & TOED_ENTRY_OWN_ENCODER) != 0 || is_large(v.type);
}

void encode_value(const xer_value& v);

// The type whose code a component's value takes: a deferred component's value is the
// component object of its field (its XML text, kept until asked), not the deferred type's.
const gen_type* member_type(const toed_member& m) {
    return m.deferred && m.field->type != nullptr ? m.field->type : m.type;
}

bool kind_in(int kind, std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

bool is_bit_string(int kind) {
    return kind_in(kind, {GK_BIT_STRING_PADDED_INT, GK_BIT_STRING_PADDED, GK_BIT_STRING_UNBOUNDED,
                          GK_BIT_STRING_VARYING, GK_BIT_STRING_UNBOUNDED_LINKED, GK_BIT_STRING_VARYING_LINKED,
                          GK_BIT_STRING_UNBOUNDED_DLINKED, GK_BIT_STRING_VARYING_DLINKED});
}

bool is_octet_string(int kind) {
    return kind_in(kind, {GK_OCTET_STRING_UNBOUNDED, GK_OCTET_STRING_VARYING, GK_OCTET_STRING_UNBOUNDED_LINKED,
                          GK_OCTET_STRING_VARYING_LINKED, GK_OCTET_STRING_UNBOUNDED_DLINKED,
                          GK_OCTET_STRING_VARYING_DLINKED});
}

bool is_char_string(int kind) {
    return kind_in(kind, {GK_CHAR_STRING_PADDED, GK_CHAR_STRING_VARYING, GK_CHAR_STRING_NULLTERM,
                          GK_CHAR_STRING_UNBOUNDED, GK_CHAR_STRING_VARYING_LINKED, GK_CHAR_STRING_NULLTERM_LINKED,
                          GK_CHAR_STRING_UNBOUNDED_LINKED, GK_CHAR_STRING_VARYING_DLINKED,
                          GK_CHAR_STRING_NULLTERM_DLINKED, GK_CHAR_STRING_UNBOUNDED_DLINKED, GK_BMP_STRING,
                          GK_UNIVERSAL_STRING, GK_CHAR_STRING_ONECHAR});
}

// Whether a list element of this type stands without an element of its own: BOOLEAN and
// ENUMERATED values are empty elements already, a CHOICE value is its alternative's element.
bool unwrapped_element(const gen_type* element) {
    const gen_type* base = toed_named_base_type(element);
    return base->kind == GK_BOOLEAN || base->kind == GK_CHOICE || java_kind_is(base->kind, KIND_ENUMERATED);
}

// Whether some component is neither OPTIONAL, DEFAULT nor an extension addition.
bool has_mandatory_component(const std::vector<toed_member>& members) {
    for (const toed_member& m : members)
        if (!m.optional && (m.field->flags & GEN_FIELD_EXTENSION) == 0) return true;
    return false;
}

// Whether the value's class keeps the unknown extensions its decoder met (-relaySafe on an
// extensible type): the encoder writes them back where they stood.
bool relays_extensions(const gen_type* type) {
    return flag_on(flag::relaySafe) && toed_type_extensible(type);
}

// The components of a SET or SEQUENCE that stand after its extension additions: the
// relayed unknown extensions go before them, at the end of the additions.
size_t trailing_root_count(const std::vector<toed_member>& members) {
    size_t n = 0;
    for (size_t i = members.size(); i > 0; --i) {
        if ((members[i - 1].field->flags & GEN_FIELD_EXTENSION) != 0) return n;
        ++n;
    }
    return 0; // no extension addition: the unknown ones follow every component
}

// The refusal of extensions that another rule's decoder kept: only this rule can write them.
void relay_check(const std::string& prefix, const char* what) {
    FILE* file = out();
    java_line_printf(file, "if (%sgetRelayID() != %s.toString())", prefix.c_str(), coder);
    java_line_printf(file,
                     "    throw new EncoderException(com.vyr.util.ExceptionDescriptor._relay_error, null, \"%s "
                     "decoded by the \" + %sgetRelayID() + \" but %s relayed by the \" + %s.toString());",
                     what, prefix.c_str(), std::strcmp(what, "extensions were") == 0 ? "are" : "is", coder);
}

// The unknown extension elements kept by a relay-safe SET or SEQUENCE, as they were read.
void relayed_extensions(const xer_value& v, const std::string& prefix, const std::string& written) {
    FILE* file = out();
    std::string len = "len" + std::to_string(v.depth + 1);
    java_line_printf(file, "int %s = %snumberOfUnknownExtensions();", len.c_str(), prefix.c_str());
    java_line_printf(file, "for (int i = 0; i < %s; i++) {", len.c_str());
    ++java_level;
    java_line(file, "try {");
    ++java_level;
    relay_check(prefix, "extensions were");
    java_line_printf(file, "byte[] kept = %sgetUnknownExtension(i);", prefix.c_str());
    java_line(file, "if (kept != null) {");
    ++java_level;
    java_line_printf(file, "%s.newline(%s);", coder, sink);
    java_line_printf(file, "%s.write(kept);", sink);
    if (!written.empty()) java_line_printf(file, "%s = true;", written.c_str());
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, "} catch (Exception e) {");
    java_line(file, "    EncoderException ee = EncoderException.wrapException(e);");
    java_line_printf(file, "    ee.appendExtensionContext(\"%s\", i);", java_type_display_name(v.type).c_str());
    java_line(file, "    throw ee;");
    java_line(file, "}");
    --java_level;
    java_line(file, "}");
}

// The method-size limit of the XER encoders: whether the value encoder method in hand may
// be split (its type's weight reaches the limit), the weight written into the current
// method so far and the number of the last split-off method.
struct encoder_split_state {
    bool permitted = false;
    int64_t weight = 0;
    int number = 0;
};
encoder_split_state encoder_split;

// The weight of a component or alternative: its type's size estimate in XER lines, at
// least one unit.
int64_t member_weight(const gen_type* type) {
    int64_t size = toed_counted_estimate(type);
    return int64_t(line_weight()) * (size > 0 ? size : 1);
}

// Whether the code of the next member moves to a method of its own: only at the top of
// the type's own value encoder, and not before the first member of the method.
bool split_before(const xer_value& v, const gen_type* member, int written) {
    if (!encoder_split.permitted || v.depth != 0 || !v.top || written == 0) return false;
    if (std::strcmp(coder, "coder") != 0 || std::strcmp(sink, "sink") != 0) return false;
    int64_t weight = member_weight(member);
    if (encoder_split.weight + weight < java_toed_method_limit()) {
        encoder_split.weight += weight;
        return false;
    }
    encoder_split.weight = weight;
    return true;
}

void encode_sequence(const xer_value& v) {
    FILE* file = out();
    bool relay = relays_extensions(v.type);
    std::vector<toed_member> members = java_toed_components(v.type);
    if (members.empty() && !relay) return; // an empty SEQUENCE leaves its element empty
    std::string cls = toed_class_name(v.type);
    std::string d = std::to_string(v.depth + 1);
    std::string prefix = v.prefix;
    bool scope = false;
    if (members.size() >= 2 || toed_count_access_steps(v.value.c_str()) > 2 ||
        (relay && toed_count_access_steps(v.value.c_str()) > 1)) {
        std::string temp = "temp" + d;
        java_line(file, "{");
        ++java_level;
        scope = true;
        java_line_printf(file, "%s %s = %s;", cls.c_str(), temp.c_str(), v.value.c_str());
        prefix = temp + ".";
    }
    std::string written;
    if (!has_mandatory_component(members)) {
        written = "content" + d;
        java_line_printf(file, "boolean %s = false;", written.c_str());
    }
    java_line_printf(file, "%s.indent();", coder);
    size_t relayed_at = relay ? members.size() - trailing_root_count(members) : members.size() + 1;
    int in_method = 0;
    for (size_t i = 0; i <= members.size(); ++i) {
        if (i == relayed_at) relayed_extensions(v, prefix, written);
        if (i == members.size()) break;
        const toed_member& m = members[i];
        if (scope && split_before(v, member_type(m), in_method)) {
            // The remaining components, the undent and the last newline are written by
            // encodeValue<n>, which takes the value and the written flag.
            int number = ++encoder_split.number;
            std::string param = prefix.substr(0, prefix.size() - 1);
            java_line_printf(file, "%s%d(%s, %s, %s%s%s);", "encodeValue", number, coder, sink, param.c_str(),
                             written.empty() ? "" : ", ", written.c_str());
            --java_level;
            java_line(file, "}");
            --java_level;
            java_line(file, "}\n");
            java_line_printf(file, "private void %s%d(XerCoder %s, XerWriter %s, %s %s%s%s)", "encodeValue", number,
                             coder, sink, cls.c_str(), param.c_str(), written.empty() ? "" : ", boolean ",
                             written.c_str());
            java_level += 2;
            java_line(file, "throws EncoderException, Exception");
            java_level -= 2;
            java_line(file, "{");
            ++java_level;
            java_line(file, "{");
            ++java_level;
            in_method = 0;
        }
        ++in_method;
        std::string value = prefix + m.name;
        const int kind = toed_named_base_type(m.type)->kind;
        // Canonical XER leaves out a component equal to its DEFAULT value (basic XER may
        // write it); with only one variant in the tree the coder still decides.
        bool default_test = flag_on(flag::cxer) && m.has_default && m.default_name != nullptr && kind != GK_NULL &&
                            kind != GK_OPEN_TYPE;
        if (default_test) {
            java_line_printf(file, "if (%s != null && !(%s.isCanonical() && %s.abstractEqualTo(%s%s))) {",
                             value.c_str(), coder, value.c_str(), prefix.c_str(), m.default_name);
            ++java_level;
        } else if (m.optional) {
            java_line_printf(file, "if (%s != null) {", value.c_str());
            ++java_level;
        }
        java_line(file, "try {");
        ++java_level;
        java_line_printf(file, "%s.newline(%s);", coder, sink);
        java_line_printf(file, "%s.startTag(\"%s\");", sink, m.identifier);
        encode_value({member_type(m), value, value + ".", false, v.depth + 1});
        java_line_printf(file, "%s.endTag(\"%s\");", sink, m.identifier);
        if (!written.empty()) java_line_printf(file, "%s = true;", written.c_str());
        --java_level;
        java_line(file, "} catch (Exception e) {");
        java_line(file, "    EncoderException ee = EncoderException.wrapException(e);");
        java_line_printf(file, "    ee.appendFieldContext(\"%s\", \"%s\");", m.identifier,
                         java_type_display_name(m.type).c_str());
        java_line(file, "    throw ee;");
        java_line(file, "}");
        if (m.optional) {
            --java_level;
            java_line(file, "}");
        }
    }
    java_line_printf(file, "%s.undent();", coder);
    if (written.empty()) {
        java_line_printf(file, "%s.newline(%s);", coder, sink);
    } else {
        java_line_printf(file, "if (%s)", written.c_str());
        java_line_printf(file, "    %s.newline(%s);", coder, sink);
    }
    if (scope) {
        --java_level;
        java_line(file, "}");
    }
}

void encode_choice(const xer_value& v) {
    FILE* file = out();
    bool relay = relays_extensions(v.type);
    std::vector<toed_member> members = java_toed_alternatives(v.type);
    std::string cls = toed_class_name(v.type);
    java_line_printf(file, "%s.indent();", coder);
    java_line_printf(file, "switch (%s%s) {", v.prefix.c_str(), v.top ? "mChosenFlag" : "getChosenFlag()");
    int in_method = 0;
    bool ended = false; // the undent and the newline are written (by the first method)
    for (const toed_member& m : members) {
        if (split_before(v, member_type(m), in_method)) {
            // The remaining alternatives are encoded by encodeValue<n>, which the default
            // case calls; the first method writes the undent and the newline after it.
            int number = ++encoder_split.number;
            java_line(file, "default:");
            java_line_printf(file, "    %s%d(%s, %s);", "encodeValue", number, coder, sink);
            java_line(file, "}");
            if (!ended) {
                java_line_printf(file, "%s.undent();", coder);
                java_line_printf(file, "%s.newline(%s);", coder, sink);
                ended = true;
            }
            --java_level;
            java_line(file, "}\n");
            java_line_printf(file, "private void %s%d(XerCoder %s, XerWriter %s)", "encodeValue", number, coder, sink);
            java_level += 2;
            java_line(file, "throws EncoderException, Exception");
            java_level -= 2;
            java_line(file, "{");
            ++java_level;
            java_line_printf(file, "switch (%s%s) {", v.prefix.c_str(), "mChosenFlag");
            in_method = 0;
        }
        ++in_method;
        std::string value = "((" + m.cls + ")" + v.prefix + (v.top ? "mChosenValue" : "getChosenValue()") + ")";
        if (v.top)
            java_line_printf(file, "case %s_chosen:", m.name);
        else
            java_line_printf(file, "case %s.%s_chosen:", cls.c_str(), m.name);
        ++java_level;
        java_line(file, "try {");
        ++java_level;
        java_line_printf(file, "%s.newline(%s);", coder, sink);
        java_line_printf(file, "%s.startTag(\"%s\");", sink, m.identifier);
        encode_value({member_type(m), value, value + ".", false, v.depth + 1});
        java_line_printf(file, "%s.endTag(\"%s\");", sink, m.identifier);
        --java_level;
        java_line(file, "} catch (Exception e) {");
        java_line(file, "    EncoderException ee = EncoderException.wrapException(e);");
        java_line_printf(file, "    ee.appendElementContext(\"%s\", \"%s\", 0);", m.identifier,
                         java_type_display_name(v.type).c_str());
        java_line(file, "    throw ee;");
        java_line(file, "}");
        java_line(file, "break;\n");
        --java_level;
    }
    java_line(file, "default:");
    if (relay) {
        // An alternative this version does not know: its element as it was read.
        ++java_level;
        java_line_printf(file, "if (%sgetUnknownExtension() != null) {", v.prefix.c_str());
        ++java_level;
        relay_check(v.prefix, "the extension was");
        java_line_printf(file, "%s.newline(%s);", coder, sink);
        java_line_printf(file, "%s.write(%sgetUnknownExtension());", sink, v.prefix.c_str());
        java_line(file, "break;");
        --java_level;
        java_line(file, "}");
        java_line_printf(file, "if (%sgetChosenFlag() > %d)", v.prefix.c_str(), int(members.size()));
        java_line(file, "    throw new EncoderException(ExceptionDescriptor._relay_error, null);");
        --java_level;
    } else if (toed_type_extensible(v.type)) {
        java_line_printf(file, "    if (%sgetChosenFlag() > %d)", v.prefix.c_str(), int(members.size()));
        java_line(file, "\tthrow new EncoderException(ExceptionDescriptor._relay_error, null, \"relay-safe "
                        "encoding has not been enabled\");");
    }
    java_line(file, "    throw new EncoderException(ExceptionDescriptor._bad_choice, null);");
    java_line(file, "}");
    if (!ended) {
        java_line_printf(file, "%s.undent();", coder);
        java_line_printf(file, "%s.newline(%s);", coder, sink);
    }
}

// The loop over the elements of a list into the writer named `out`: wrapped elements
// stand in an element of the element name; with `canonical` each element is marked off
// for the sorting writer of a canonical SET OF, without it each starts on a new line
// (unless it is a CHOICE, whose alternative element is the list element).
void encode_elements(const xer_value& v, const gen_type* element, const std::string& list, const std::string& length,
                     const std::string& index, const char* out_name, bool canonical, const std::string& cast,
                     const gen_type* value_type) {
    FILE* file = out();
    bool wrapped = !unwrapped_element(element);
    bool choice = toed_named_base_type(element)->kind == GK_CHOICE;
    // A list that names its element ("SEQUENCE OF item INTEGER") names each element so.
    const char* identifier = java_toed_element_identifier(v.type);
    const char* name = identifier != nullptr ? identifier : toed_xml_type_name(toed_named_base_type(element));
    if (!canonical && !choice) java_line_printf(file, "%s.indent();", coder);
    java_line_printf(file, "for (int %s = 0; %s < %s; %s++) {", index.c_str(), index.c_str(), length.c_str(),
                     index.c_str());
    ++java_level;
    java_line(file, "try {");
    ++java_level;
    if (!canonical && !choice) java_line_printf(file, "%s.newline(%s);", coder, sink);
    // The elements of a list kept in outside storage are read back as AbstractData.
    std::string value = cast.empty() ? list + ".get(" + index + ")" : "((" + cast + ")" + list + ".get(" + index + "))";
    if (wrapped) java_line_printf(file, "%s.startTag(\"%s\");", out_name, name);
    const char* saved = sink;
    sink = out_name;
    encode_value({value_type != nullptr ? value_type : element, value, value + ".", false, v.depth + 1});
    sink = saved;
    if (wrapped)
        java_line_printf(file, "%s.endTag(\"%s\");", out_name, name);
    else if (canonical)
        java_line_printf(file, "%s.endTag(null);", out_name);
    if (canonical) java_line_printf(file, "%s.markElement();", out_name);
    --java_level;
    java_line(file, "} catch (Exception e) {");
    java_line(file, "    EncoderException ee = EncoderException.wrapException(e);");
    java_line_printf(file, "    ee.appendElementContext(null, \"%s\", %s);", java_type_display_name(element).c_str(),
                     index.c_str());
    java_line(file, "    throw ee;");
    java_line(file, "}");
    --java_level;
    java_line(file, "}");
    if (!canonical && !choice) {
        java_line_printf(file, "%s.undent();", coder);
        java_line_printf(file, "%s.newline(%s);", coder, sink);
    }
}

// A SEQUENCE OF or SET OF value. Under canonical XER the elements of a SET OF go through
// the run-time's sorting writer, which puts them in the order X.693 prescribes; one tree
// for both variants asks the coder which one is in force.
void encode_list(const xer_value& v) {
    FILE* file = out();
    const gen_type* element = java_toed_element(v.type);
    if (element == nullptr) return;
    std::string d = std::to_string(v.depth + 1);
    std::string list = "temp" + d, length = "len" + d, index = "idx" + d, stream = "stream" + d;
    std::string element_class = java_toed_element_class(v.type);
    // Deferred elements: the list holds the component objects, each with the XML text of
    // an element of the element type.
    const gen_type* raw = static_cast<const gen_type*>(v.type->detail);
    const gen_type* deferred = raw != nullptr && raw != element && java_kind_is(raw->kind, KIND_DEFERRED) ? raw : nullptr;
    java_line(file, "{");
    ++java_level;
    const int kind = toed_named_base_type(v.type)->kind;
    // A ValueInFile list keeps its elements in its storage.
    const bool stored = kind == GK_STORED_SET_OF || kind == GK_STORED_SEQUENCE_OF;
    if (stored) {
        java_line_printf(file, "com.vyr.asn1.ObjectStorage %s = %sgetStorage();", list.c_str(), v.prefix.c_str());
        java_line_printf(file, "int %s = %s != null ? (int)%s.size() : 0;", length.c_str(), list.c_str(), list.c_str());
    } else {
        java_line_printf(file, "java.util.ArrayList<%s> %s = %selements;",
                         deferred != nullptr ? "AbstractData" : element_class.c_str(), list.c_str(), v.prefix.c_str());
        java_line_printf(file, "int %s = %s != null ? %s.size() : 0;", length.c_str(), list.c_str(), list.c_str());
    }
    const std::string cast = deferred != nullptr ? std::string(toed_class_name(deferred))
                             : stored            ? element_class
                                                 : std::string();
    java_line_printf(file, "if (%s != 0) {", length.c_str());
    ++java_level;
    bool set_of = java_toed_set_of_kind(kind) || kind == GK_STORED_SET_OF;
    bool canonical = set_of && flag_on(flag::cxer);
    const std::string outer_sink = sink;
    bool basic = flag_on(flag::xer) || !set_of;
    if (canonical) {
        if (basic) {
            java_line_printf(file, "if (%s.isCanonical()) {", coder);
            ++java_level;
        }
        java_line_printf(file, "com.vyr.coders.xer.SetOfEncodings %s = new com.vyr.coders.xer.SetOfEncodings(%s, %s, %d);",
                         stream.c_str(), outer_sink.c_str(), length.c_str(), unwrapped_element(element) ? 0 : 1);
        encode_elements(v, element, list, length, index, stream.c_str(), true, cast, deferred);
        java_line_printf(file, "%s.flush();", stream.c_str());
        if (basic) {
            --java_level;
            java_line(file, "} else {");
            ++java_level;
        }
    }
    if (basic) encode_elements(v, element, list, length, index, outer_sink.c_str(), false, cast, deferred);
    if (canonical && basic) {
        --java_level;
        java_line(file, "}");
    }
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, "}");
}

// The rule that the contents constraint of a CONTAINING type names with ENCODED BY, or -1.
int encoded_by_rule(const gen_type* type) {
    const contents_record* contents = type->info != nullptr ? contents_record_of(type->info) : nullptr;
    if (contents == nullptr || contents->encoding_rule == nullptr) return -1;
    return contents->encoding_rule->rule_id;
}

const char* rule_name(int rule) {
    switch (rule) {
    case 0: return "BER";
    case 1: return "ALIGNED PER";
    case 2: return "UNALIGNED PER";
    case 3: return "DER";
    case 5: return "BASIC XER";
    case 6: return "CANONICAL XER";
    case 7: return "CER";
    case 8: return "EXTENDED XER";
    case 9: return "OER";
    case 10: return "CANONICAL OER";
    case 11: return "JSON/ER";
    default: return "UNKNOWN RULES";
    }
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

// An OCTET STRING CONTAINING a type: the contained value, when the container holds no
// octets of its own and the coder is asked to, as the contained type's element inside the
// container's element, or, ENCODED BY XER, as its XER text written in the octets;
// otherwise the container's octets.
void encode_containing(const xer_value& v) {
    FILE* file = out();
    const auto* structure = static_cast<const structure_info*>(v.type->detail);
    const gen_type* contained =
        structure != nullptr && structure->field_count >= 2 ? structure->fields[1].type : nullptr;
    const gen_type* container = structure != nullptr && structure->field_count >= 1 ? structure->fields[0].type : nullptr;
    // A BIT STRING container keeps its encoding as octets and a number of bits.
    const bool bits = container != nullptr && is_bit_string(container_kind(container));
    const char* p = v.prefix.c_str();
    const char* octets = bits ? "getEncodedValue()" : "byteArrayValue()";
    // The container's own octets (or bits) as its text.
    auto plain = [&]() {
        if (bits)
            java_line_printf(file, "%s.encodeBits(%sgetEncodedValue(), %sgetSize(), %s);", coder, p, p, sink);
        else
            java_line_printf(file, "%s.encodeOctetString(%sbyteArrayValue(), %s);", coder, p, sink);
    };
    // The octets of an encoding, every bit of them, as the container's text.
    auto write_octets = [&](const std::string& bytes) {
        if (bits)
            java_line_printf(file, "%s.encodeBits(%s, 8 * %s.length, %s);", coder, bytes.c_str(), bytes.c_str(), sink);
        else
            java_line_printf(file, "%s.encodeOctetString(%s, %s);", coder, bytes.c_str(), sink);
    };
    if (contained == nullptr) {
        plain();
        return;
    }
    int rule = encoded_by_rule(v.type);
    std::string d = std::to_string(v.depth + 1);
    std::string inner = toed_class_name(contained);
    std::string content = "content" + d;
    java_line(file, "{");
    ++java_level;
    java_line_printf(file, "%s %s = (%s)%sgetDecodedValue();", inner.c_str(), content.c_str(), inner.c_str(), p);
    java_line_printf(file, "if (%s%s == null && %s != null && %s.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) {",
                     p, octets, content.c_str(), coder);
    ++java_level;
    const char* name = toed_xer_contained_element_name(contained);
    if (rule == -1 || rule == 5 || rule == 6) {
        java_line(file, "try {");
        ++java_level;
        const char* saved_coder = coder;
        const char* saved_sink = sink;
        std::string aside_coder = "coder" + d, aside_sink = "sink" + d;
        if (rule == -1) {
            java_line_printf(file, "%s.indent();", coder);
            java_line_printf(file, "%s.newline(%s);", coder, sink);
        } else {
            java_line_printf(file, "XerCoder %s = new XerCoder(%s);", aside_coder.c_str(), coder);
            if (rule == 6) java_line_printf(file, "%s.setVariant(XerCoder.cCANONICAL_XER);", aside_coder.c_str());
            java_line_printf(file, "XerWriter %s = %s.createAsideOutput();", aside_sink.c_str(), aside_coder.c_str());
            coder = aside_coder.c_str();
            sink = aside_sink.c_str();
        }
        java_line_printf(file, "%s.startTag(\"%s\");", sink, name);
        encode_value({contained, content, content + ".", false, v.depth + 1});
        java_line_printf(file, "%s.endTag(\"%s\");", sink, name);
        coder = saved_coder;
        sink = saved_sink;
        if (rule == -1) {
            java_line_printf(file, "%s.undent();", coder);
            java_line_printf(file, "%s.newline(%s);", coder, sink);
        } else {
            java_line_printf(file, "%s.flush();", aside_sink.c_str());
            write_octets("((java.io.ByteArrayOutputStream)" + aside_sink + ".mSink).toByteArray()");
        }
        --java_level;
        java_line(file, "} catch (Exception e) {");
        java_line(file, "    EncoderException ee = EncoderException.wrapException(e);");
        java_line_printf(file, "    ee.appendElementContext(null, \"%s\", -2);", java_type_display_name(contained).c_str());
        java_line(file, "    throw ee;");
        java_line(file, "}");
    } else if (binary_rule_in_tree(rule)) {
        // The contained value's own PDU encoder of that rule; the octets become the text.
        const bool pdu = contained_has_pdu_methods(contained);
        // The contained value's PDU encoder of the rule, or, for a contained type without
        // one, the static CONTAINING method of that rule that the driver writes into this
        // class from the queued request.
        auto encode_contents = [&](const std::string& aside_coder, const std::string& aside_sink) {
            if (pdu) {
                java_line_printf(file, "%s.encode(%s, %s);", content.c_str(), aside_coder.c_str(), aside_sink.c_str());
                return;
            }
            std::string method;
            if (rule == 0 || rule == 3) {
                toed_queue_request(rule == 0 ? TOED_QUEUE_BER_CONTAINING_ENCODERS : TOED_QUEUE_DER_CONTAINING_ENCODERS,
                                   contained, inner.c_str(), nullptr);
                method = rule == 0 ? "encode_containing_ber" : "encode_containing_der";
            } else if (rule == 1 || rule == 2) {
                // One PER method per carrier class: its PER information lies there.
                const char* qualifier = toed_class_name(v.type);
                toed_queue_request(TOED_QUEUE_PER_CONTAINING_ENCODERS, contained, inner.c_str(), qualifier);
                char* suffix = toed_dots_to_underscores(qualifier);
                method = std::string("encode_containing_per_") + suffix;
                freemem(suffix);
            } else {
                toed_queue_request(TOED_QUEUE_OER_CONTAINING_ENCODERS, contained, inner.c_str(), nullptr);
                method = "encode_containing_oer";
            }
            java_line_printf(file, "%s(%s, %s, %s);", method.c_str(), aside_coder.c_str(), aside_sink.c_str(),
                             content.c_str());
        };
        std::string aside_coder = "coder" + d, aside_sink = "sink" + d;
        java_line(file, "try {");
        ++java_level;
        if (rule == 0 || rule == 3) {
            const char* cls = rule == 0 ? "BerCoder" : "com.vyr.coders.der.DerCoder";
            java_line_printf(file, "%s %s = new %s();", cls, aside_coder.c_str(), cls);
            java_line_printf(file, "com.vyr.coders.ber.EncoderOutput %s = %s.createAsideOutput();", aside_sink.c_str(),
                             aside_coder.c_str());
            encode_contents(aside_coder, aside_sink);
            write_octets(aside_sink + ".toByteArray()");
        } else {
            const char* cls = (rule == 1 || rule == 2) ? "com.vyr.coders.per.PerCoder" : "com.vyr.coders.oer.OerCoder";
            java_line_printf(file, "%s %s = new %s();", cls, aside_coder.c_str(), cls);
            if (rule == 2) java_line_printf(file, "%s.setAligned(false);", aside_coder.c_str());
            if (rule == 10) java_line_printf(file, "%s.setCanonical(true);", aside_coder.c_str());
            java_line_printf(file, "com.vyr.coders.OutputBitStream %s = %s.createAsideOutput();", aside_sink.c_str(),
                             aside_coder.c_str());
            encode_contents(aside_coder, aside_sink);
            if (bits) {
                // The bits written, as many as there are.
                java_line_printf(file, "int bits%s = %s.bitsWritten();", d.c_str(), aside_sink.c_str());
                java_line_printf(file, "%s.close();", aside_sink.c_str());
                java_line_printf(file, "%s.encodeBits(%s.saveAsByteArray(), bits%s, %s);", coder, aside_sink.c_str(),
                                 d.c_str(), sink);
            } else {
                java_line_printf(file, "%s.completeOuterLevelEncoding(%s);", aside_coder.c_str(), aside_sink.c_str());
                java_line_printf(file, "%s.close();", aside_sink.c_str());
                java_line_printf(file, "%s.encodeOctetString(%s.saveAsByteArray(), %s);", coder, aside_sink.c_str(),
                                 sink);
            }
        }
        --java_level;
        java_line(file, "} catch (Exception e) {");
        java_line(file, "    EncoderException ee = EncoderException.wrapException(e);");
        java_line_printf(file, "    ee.appendElementContext(null, \"%s\", -2);", java_type_display_name(contained).c_str());
        java_line(file, "    throw ee;");
        java_line(file, "}");
    } else {
        // A rule whose coder methods this tree does not have.
        java_line_printf(file,
                         "throw new EncoderException(ExceptionDescriptor._contconstr_coder_error, null, \"switching "
                         "from BASIC XER to %s has not been implemented yet\");",
                         rule_name(rule));
    }
    --java_level;
    java_line(file, "} else {");
    ++java_level;
    plain();
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, "}");
}

// An open type: the value's XML as it was decoded (or set), written as it stands. Under
// -autoencdec an open type whose constraint names its one type writes a decoded value of
// that type without an encoding of its own as that type's element, when the coder is asked
// to; the decoder reads that element back.
void encode_open_type(const xer_value& v) {
    FILE* file = out();
    const gen_type* fixed = nullptr;
    if (flag_on(flag::autoencdec) && v.type->info != nullptr && v.type->info->constraints != nullptr) {
        const constraint_node* relation = toed_open_type_constraint(v.type);
        if (relation != nullptr && relation->kind == CONSTRAINT_TYPE) fixed = toed_open_type_fixed_type(relation);
    }
    const char* p = v.prefix.c_str();
    if (fixed == nullptr) {
        java_line_printf(file, "com.vyr.coders.xer.XerOpenType.encode(%s, %s, %s);", coder, v.value.c_str(), sink);
        return;
    }
    std::string d = std::to_string(v.depth + 1);
    std::string processed = "processed" + d, otype = "otype" + d;
    std::string cls = toed_class_name(fixed);
    const char* name = toed_xml_type_name(fixed);
    java_line(file, "{");
    ++java_level;
    java_line_printf(file, "boolean %s = false;", processed.c_str());
    java_line_printf(file, "if (%s.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) {", coder);
    ++java_level;
    java_line_printf(file, "%s %s = (%s)%sgetDecodedValue();", cls.c_str(), otype.c_str(), cls.c_str(), p);
    java_line_printf(file, "if (%sgetEncodedValue() == null && %s != null) {", p, otype.c_str());
    ++java_level;
    java_line(file, "try {");
    ++java_level;
    java_line_printf(file, "%s.indent();", coder);
    java_line_printf(file, "%s.newline(%s);", coder, sink);
    java_line_printf(file, "%s.startTag(\"%s\");", sink, name);
    // The fixed value's own temporaries are named one level further down.
    encode_value({fixed, otype, otype + ".", false, v.depth + 1});
    java_line_printf(file, "%s.endTag(\"%s\");", sink, name);
    java_line_printf(file, "%s.undent();", coder);
    java_line_printf(file, "%s.newline(%s);", coder, sink);
    java_line_printf(file, "%s = true;", processed.c_str());
    --java_level;
    java_line(file, "} catch (Exception e) {");
    java_line(file, "    EncoderException ee = EncoderException.wrapException(e);");
    java_line_printf(file, "    ee.appendFieldContext(null, \"%s\");", java_type_display_name(fixed).c_str());
    java_line(file, "    throw ee;");
    java_line(file, "}");
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, "}");
    java_line_printf(file, "if (!%s)", processed.c_str());
    java_line_printf(file, "    com.vyr.coders.xer.XerOpenType.encode(%s, %s, %s);", coder, v.value.c_str(), sink);
    --java_level;
    java_line(file, "}");
}

// The inline code by type kind. Simple values are one statement.
void encode_inline(const xer_value& v) {
    FILE* file = out();
    const int kind = toed_named_base_type(v.type)->kind;
    const char* value = v.value.c_str();
    const char* p = v.prefix.c_str();
    if (kind == GK_INTEGER) {
        java_line_printf(file, "%s.write(Long.toString(%slongValue()));", sink, p);
    } else if (kind == GK_INTEGER_UNSIGNED) {
        java_line_printf(file, "%s.write(%slongValue() >= 0 ? Long.toString(%slongValue()) : UNSIGNED.toString(%slongValue()));",
                         sink, p, p, p);
    } else if (kind == GK_HUGE_INTEGER) {
        java_line_printf(file, "%s.write(%s%s.toString());", sink, p, v.top ? "mValue" : "bigIntegerValue()");
    } else if (kind == GK_BOOLEAN) {
        java_line_printf(file, "%s.emptyElement(%sbooleanValue() ? \"true\" : \"false\");", sink, p);
    } else if (java_kind_is(kind, KIND_ENUMERATED)) {
        if (relays_extensions(toed_named_base_type(v.type))) {
            // An enumerator this version does not know: the name it was read with.
            java_line_printf(file, "if (%sisUnknownEnumerator()) {", p);
            ++java_level;
            java_line_printf(file, "if (%sgetRelayID() != %s.toString())", p, coder);
            java_line(file, "    throw new EncoderException(ExceptionDescriptor._relay_error, null,");
            java_line(file, "\t\"the extension was decoded by the \" +");
            java_line_printf(file, "\t%sgetRelayID() + \" but is relayed by the \" +", p);
            java_line_printf(file, "\t%s.toString());", coder);
            java_line_printf(file, "%s.emptyElement(%sgetXValue());", sink, p);
            --java_level;
            java_line(file, "} else");
            java_line_printf(file, "    %s.emptyElement(%scConstantNameList[%sindexOf()]);", sink, p, p);
            return;
        }
        java_line_printf(file, "if (%sisUnknownEnumerator())", p);
        java_line(file, "    throw new EncoderException(ExceptionDescriptor._relay_error, null, \"relay-safe "
                        "encoding has not been enabled\");");
        java_line_printf(file, "%s.emptyElement(%scConstantNameList[%sindexOf()]);", sink, p, p);
    } else if (kind == GK_REAL || kind == GK_REAL_DECIMAL || kind == GK_REAL_MIXED) {
        const char* form = kind == GK_REAL ? "Binary" : kind == GK_REAL_DECIMAL ? "Decimal" : "Mixed";
        java_line_printf(file, "com.vyr.coders.xer.XerReal.encode%s_Def(%s, %s, %s);", form, coder, value, sink);
    } else if (is_bit_string(kind)) {
        java_line_printf(file, "%s.encodeBitString(%s, %s);", coder, value, sink);
    } else if (is_octet_string(kind)) {
        java_line_printf(file, "%s.encodeOctetString(%s.byteArrayValue(), %s);", coder, value, sink);
    } else if (is_char_string(kind)) {
        java_line_printf(file, "%s.encodeString(%s, %s);", coder, value, sink);
    } else if (kind == GK_UTC_TIME || kind == GK_GENERALIZED_TIME) {
        java_line_printf(file, "%s.encodeTime(%s, %s);", coder, value, sink);
    } else if (kind == GK_OID_ENCODED || kind == GK_RELATIVE_OID_ENCODED) {
        java_line_printf(file, "%s.encodeObjectIdentifier(%s, %s);", coder, value, sink);
    } else if (kind == GK_SET || kind == GK_SEQUENCE) {
        encode_sequence({toed_named_base_type(v.type), v.value, v.prefix, v.top, v.depth});
    } else if (kind == GK_CHOICE) {
        encode_choice({toed_named_base_type(v.type), v.value, v.prefix, v.top, v.depth});
    } else if (java_toed_list_kind(kind) || kind == GK_STORED_SET_OF || kind == GK_STORED_SEQUENCE_OF) {
        encode_list({toed_named_base_type(v.type), v.value, v.prefix, v.top, v.depth});
    } else if (kind == GK_TIME) {
        java_line_printf(file, "%s.%s(%s, %s);", coder,
                         java_string_class_index(toed_named_base_type(v.type)) == 14 ? "encodeISO8601String"
                                                                                     : "encodeISO8601Time",
                         value, sink);
    } else if (kind == GK_OPEN_TYPE) {
        encode_open_type(v);
    } else if (kind == GK_CONTENTS_WRAPPER) {
        encode_containing({toed_named_base_type(v.type), v.value, v.prefix, v.top, v.depth});
    } else if (kind == GK_NULL || kind_in(kind, {GK_ANY_INLINE, GK_ANY, GK_OID_ARRAY, GK_OID_LINKED, GK_OID_UNBOUNDED, GK_ANY_LINKED,
                              GK_ANY_DLINKED, GK_CLASS, GK_TYPE_FIELD_SETTING, GK_VALUE_SET,
                              GK_OCTET_STRING_PADDED})) {
        // A NULL value has no contents: its element is written empty; the other kinds
        // here have nothing of their own to write.
    } else if (kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING) {
        // The components of the associated SEQUENCE, each in the element of its
        // identifier, written by the run-time (EXTERNAL is an ordinary SEQUENCE class and
        // goes through the SEQUENCE writer).
        java_line_printf(file, "com.vyr.coders.xer.XerEmbeddedPDV.encode(%s, %s, %s);", coder, value, sink);
    } else if (kind == GK_OPEN_TYPE_DEFER || kind == GK_OPEN_TYPE_OBJHANDLE) {
        // A deferred component: the XML text it was read with (or was given), as it stands.
        java_line_printf(file, "com.vyr.coders.xer.XerOpenType.encode(%s, %s, %s);", coder, value, sink);
    } else if (kind == GK_STORED_OCTET_STRING) {
        // The ValueInFile kinds: their value is in the storage of the object.
        java_line_printf(file, "com.vyr.coders.xer.XerStorage.encodeOctets(%s, %s, %s);", coder, value, sink);
    } else if (kind == GK_STORED_BIT_STRING) {
        java_line_printf(file, "com.vyr.coders.xer.XerStorage.encodeBits(%s, %s, %s);", coder, value, sink);
    } else if (kind == GK_STORED_CHAR_STRING || kind == GK_STORED_BMP_STRING || kind == GK_STORED_UTF8_STRING) {
        java_line_printf(file, "com.vyr.coders.xer.XerStorage.encodeString(%s, %s, %s);", coder, value, sink);
    } else if (kind == GK_STORED_OPEN_TYPE) {
        java_line_printf(file, "com.vyr.coders.xer.XerStorage.encodeOpenType(%s, %s, %s);", coder, value, sink);
    } else if (kind == GK_STORED_DEFERRED) {
        java_line_printf(file, "com.vyr.coders.xer.XerStorage.encodeDeferred(%s, %s, %s);", coder, value, sink);
    } else {
        // A kind code that no type of the model carries.
        exer_internal_error(XER_FILE_CODE, CHECK_ENCODER_KIND);
    }
}

void encode_value(const xer_value& v) {
    if (calls_own_method(v)) {
        java_line_printf(out(), "%sencodeValue(%s, %s);", v.prefix.c_str(), coder, sink);
        return;
    }
    encode_inline(v);
}

void value_encoder_method(const gen_type* type, const toed_index_entry* entry) {
    if ((entry->flags & TOED_ENTRY_OWN_ENCODER) == 0 &&
        !(is_large(type) && toed_named_base_type(type)->kind != GK_CONTENTS_WRAPPER))
        return;
    FILE* file = out();
    javadoc_internal_use(file, " * Implements XER value encoder for the type", 1, false);
    java_line_printf(file, "public void encodeValue(XerCoder %s, XerWriter %s)", coder, sink);
    java_level += 2;
    java_line(file, "throws EncoderException, Exception");
    java_level -= 2;
    java_line(file, "{");
    ++java_level;
    // No part is split off a method whose whole weight stays below the limit.
    int32_t limit = java_toed_method_limit();
    encoder_split = encoder_split_state{};
    encoder_split.permitted = limit > 0 && int64_t(line_weight()) * toed_counted_estimate(type) >= limit;
    encode_inline({type, "this", "this.", true, 0});
    encoder_split = encoder_split_state{};
    --java_level;
    java_line(file, "}\n");
}

void pdu_encoder_method(const gen_type* type, const toed_index_entry* entry) {
    if ((entry->flags & TOED_ENTRY_PDU) == 0 || toed_encoder_uses(entry) == 0) return;
    FILE* file = out();
    javadoc_internal_use(file, " * Encode the PDU using XER", 1, false);
    java_line_printf(file, "public void encode(XerCoder %s, XerWriter %s)", coder, sink);
    java_level += 2;
    java_line(file, "throws EncoderException");
    java_level -= 2;
    java_line(file, "{");
    ++java_level;
    java_line(file, "try {");
    ++java_level;
    if ((entry->flags & TOED_ENTRY_OWN_ENCODER) != 0 || is_large(type))
        java_line_printf(file, "this.encodeValue(%s, %s);", coder, sink);
    else
        encode_inline({type, "this", "this.", true, 0});
    --java_level;
    java_line(file, "} catch (Exception e) {");
    java_line(file, "    EncoderException ee = EncoderException.wrapException(e);");
    java_line_printf(file, "    ee.appendFieldContext(null, \"%s\");", java_type_display_name(type).c_str());
    java_line(file, "    throw ee;");
    java_line(file, "}");
    --java_level;
    java_line(file, "}\n");
}

} // namespace

const char* toed_xer_contained_element_name(const gen_type* type) {
    return toed_contained_element_name(type);
}

// The static method that writes the contents of a value of the type in XER for a container
// of another rule whose contents XER encodes: the contained type's class has no XER PDU
// method, so the container's class carries this one. The caller writes the element that
// encloses the value.
void toed_xer_containing_encoder_method(const gen_type* type, const char* class_name) {
    if (type == nullptr || class_name == nullptr) return;
    java_level = java_emitter.level;
    FILE* file = out();
    javadoc_internal_use(file, " * Encode the CONTAINING using XER", 1, false);
    java_line_printf(file, "public static void encode_containing_xer(XerCoder %s, XerWriter %s, %s content)", coder, sink,
                     class_name);
    java_level += 2;
    java_line(file, "throws EncoderException");
    java_level -= 2;
    java_line(file, "{");
    ++java_level;
    java_line(file, "try {");
    ++java_level;
    // The value is a parameter: reached through its accessors, as a component is.
    encode_value({type, "content", "content.", false, 0});
    --java_level;
    java_line(file, "} catch (Exception e) {");
    java_line(file, "    EncoderException ee = EncoderException.wrapException(e);");
    java_line_printf(file, "    ee.appendFieldContext(null, \"%s\");", java_type_display_name(type).c_str());
    java_line(file, "    throw ee;");
    java_line(file, "}");
    --java_level;
    java_line(file, "}\n");
}

void toed_xer_encoders(const gen_type* type, const toed_index_entry* entry) {
    if (type == nullptr || entry == nullptr) return;
    java_level = java_emitter.level;
    value_encoder_method(type, entry);
    pdu_encoder_method(type, entry);
}
