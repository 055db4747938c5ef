// Initialised values: the Java expression of a value of any type kind, and the static
// field of a value reference around it.
#include "javagen/metadata/java_values.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/files.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/object_set_checks.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"
#include "javagen/metadata/java_type_descriptor.h"
#include "javagen/metadata/java_value_references.h"
#include "javagen/metadata/java_value_writers.h"

java_value_writer_state java_value_writer;

namespace {

// The UTF-16 units of one Java string literal that a long text is cut into: three octets of
// the class file's modified UTF-8 at most each, within the 65535 of a string constant.
constexpr int32_t UNITS_PER_LITERAL = 16000;

// The Java string literal of a UTF-8 text: quotes and backslashes escaped, line feed and
// carriage return as \n and \r (javac reads \u escapes before the literal, so that theirs
// would end the line inside it), the other characters outside printable ASCII as \u
// escapes (two for a character beyond 16 bits). A text longer than one string constant can
// hold is joined at run time from literals of UNITS_PER_LITERAL units at most.
std::string java_string_literal(const char* text) {
    std::vector<std::string> pieces(1, "\"");
    int32_t units = 0;
    auto unit = [&pieces](uint32_t u) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04X", u & 0xFFFF);
        pieces.back() += escape;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*p != 0) {
        uint32_t c = *p++;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more > 0) c &= 0x3F >> more;
        for (int i = 0; i < more && (*p & 0xC0) == 0x80; ++i)
            c = (c << 6) | (*p++ & 0x3F);
        int32_t needed = c > 0xFFFF ? 2 : 1;
        if (units + needed > UNITS_PER_LITERAL) {
            pieces.back() += "\"";
            pieces.push_back("\"");
            units = 0;
        }
        units += needed;
        std::string& out = pieces.back();
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (c == '\n' || c == '\r') {
            out += c == '\n' ? "\\n" : "\\r";
        } else if (c > 0xFFFF) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    pieces.back() += "\"";
    if (pieces.size() == 1) return pieces[0];
    std::string joined = "java.lang.String.join(\"\"";
    for (const std::string& piece : pieces)
        joined += ", " + piece;
    return joined + ")";
}

// The kinds of 8-bit character strings whose value is a UTF-8 text.
bool text_string_kind(int32_t kind) {
    return (kind >= GK_CHAR_STRING_PADDED && kind <= GK_CHAR_STRING_UNBOUNDED) ||
           (kind >= GK_CHAR_STRING_VARYING_LINKED && kind <= GK_CHAR_STRING_UNBOUNDED_LINKED) ||
           (kind >= GK_CHAR_STRING_VARYING_DLINKED && kind <= GK_CHAR_STRING_UNBOUNDED_DLINKED);
}

// The decimal digits of a number, with "-" when it is negative.
std::string num_to_decimal(const num_value* number) {
    uint64_t magnitude = 0;
    for (int i = 3; i >= 0; --i)
        magnitude = (magnitude << 16) | number->limbs[i];
    std::string text = std::to_string(magnitude);
    return number->sign != 0 && magnitude != 0 ? "-" + text : text;
}

// The octets of a bit or octet string value from its hexadecimal text, `count` of them
// (missing digits are zero).
std::vector<uint8_t> value_octets(const gen_value* value, int64_t count) {
    struct hex_text {
        int32_t digits;
        char text[1];
    };
    std::vector<uint8_t> octets;
    if (count <= 0) return octets;
    const auto* hex = static_cast<const hex_text*>(value->data);
    auto nibble = [hex](int64_t i) -> int {
        if (hex == nullptr || i >= hex->digits) return 0;
        char c = hex->text[i];
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
    };
    octets.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i)
        octets.push_back(uint8_t((nibble(2 * i) << 4) | nibble(2 * i + 1)));
    return octets;
}

// The contents octets of an OBJECT IDENTIFIER or RELATIVE-OID value's 64-bit arcs (the
// first two arcs of an OBJECT IDENTIFIER share a subidentifier, of up to 65 bits).
std::vector<uint8_t> encoded_arcs(const gen_value* value, bool relative) {
    std::vector<uint8_t> octets;
    intptr_t count = reinterpret_cast<intptr_t>(value->datum);
    const auto* arcs = static_cast<const uint64_t*>(value->data);
    if (arcs == nullptr || count <= 0) return octets;
    auto append = [&octets](unsigned __int128 v) {
        uint8_t groups[10];
        int n = 0;
        do {
            groups[n++] = uint8_t(v & 0x7F);
            v >>= 7;
        } while (v != 0);
        while (n > 0) {
            --n;
            octets.push_back(uint8_t(groups[n] | (n > 0 ? 0x80 : 0)));
        }
    };
    intptr_t first = 0;
    if (!relative) {
        append(static_cast<unsigned __int128>(arcs[0]) * 40 + (count > 1 ? arcs[1] : 0));
        first = count > 1 ? 2 : 1;
    }
    for (intptr_t i = first; i < count; ++i)
        append(arcs[i]);
    return octets;
}

// "new <class> (" of the kinds whose operands stand one level deeper, on the next line.
void open_group_a(FILE* file, const std::string& cls) {
    file_printf(file, "new %s (", cls.c_str());
    ++java_level;
    java_new_line(file);
}

void close_group_a(FILE* file) {
    --java_level;
    file_printf(file, ")");
}

// The fields of a UTCTime or GeneralizedTime text: year, month, day, hour, minute,
// second, the difference from UTC in minutes, the milliseconds, whether the time is UTC;
// false for a text that the component constructors cannot express exactly (then the
// text itself is written).
struct time_fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, min_diff = 0, millisecond = 0;
    bool utc = false;
};

bool digits_at(const std::string& text, size_t at, size_t count, int& out) {
    if (at + count > text.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    out = v;
    return true;
}

bool parse_time(const std::string& text, bool generalized, time_fields& f) {
    size_t year_digits = generalized ? 4 : 2;
    size_t at = 0;
    if (!digits_at(text, at, year_digits, f.year)) return false;
    at += year_digits;
    if (!generalized) f.year += f.year >= 50 ? 1900 : 2000;
    if (!digits_at(text, at, 2, f.month) || !digits_at(text, at + 2, 2, f.day) || !digits_at(text, at + 4, 2, f.hour) ||
        !digits_at(text, at + 6, 2, f.minute))
        return false;
    at += 8;
    if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (!digits_at(text, at, 2, f.second)) return false;
        at += 2;
    } else {
        return false; // seconds left out: only the text keeps that form
    }
    if (generalized && at < text.size() && (text[at] == '.' || text[at] == ',')) {
        size_t start = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        size_t digits = at - start;
        if (digits == 0 || digits > 3) return false;
        int fraction = 0;
        digits_at(text, start, digits, fraction);
        for (size_t i = digits; i < 3; ++i)
            fraction *= 10;
        if (fraction == 0) return false; // a written zero fraction is kept by the text form
        f.millisecond = fraction;
    }
    if (at == text.size()) return generalized; // a local GeneralizedTime
    if (text[at] == 'Z' && at + 1 == text.size()) {
        f.utc = true;
        return true;
    }
    if ((text[at] == '+' || text[at] == '-') && at + 5 == text.size()) {
        int hours = 0, minutes = 0;
        if (!digits_at(text, at + 1, 2, hours) || !digits_at(text, at + 3, 2, minutes)) return false;
        f.min_diff = (hours * 60 + minutes) * (text[at] == '-' ? -1 : 1);
        return f.min_diff != 0; // "+0000" differs from "Z" only in the text
    }
    return false;
}

bool write_time(FILE* file, const gen_value* value, const std::string& cls) {
    const char* text = static_cast<const char*>(value->datum);
    if (text == nullptr) return false;
    bool generalized = value->type->kind == GK_GENERALIZED_TIME;
    time_fields f;
    if (!parse_time(text, generalized, f)) {
        // The run-time classes take the text as it stands; a generated class's String
        // constructor declares a checked exception, so its text is set on a new value.
        if (cls.compare(0, 13, "com.vyr.asn1.") == 0)
            file_printf(file, "new %s(%s)", cls.c_str(), java_string_literal(text).c_str());
        else
            file_printf(file, "com.vyr.asn1.AbstractTime.withText(new %s(), %s)", cls.c_str(),
                        java_string_literal(text).c_str());
        return true;
    }
    open_group_a(file, cls);
    java_write_time_fields(file, f.year, f.month, f.day, f.hour, f.minute, f.second, f.min_diff);
    if (generalized) file_printf(file, ", %d, %s", f.millisecond, f.utc ? "true" : "false");
    close_group_a(file);
    return true;
}

// The class of a nested value: that of its own type.
void write_nested(FILE* file, const gen_value* value) {
    java_write_value(file, value, nullptr, nullptr);
}

// SET, SEQUENCE, information object, EMBEDDED PDV and CHARACTER STRING values: the
// components of the component constructor in declaration order, "null" for an absent
// one; none when the type has more components than the constructors take.
void write_structure(FILE* file, const gen_value* value, const std::string& cls) {
    const gen_type* type = value->type;
    const auto* structure = static_cast<const structure_info*>(type->detail);
    std::vector<const gen_field*> components = java_constructor_components(type);
    file_printf(file, "new %s (", cls.c_str());
    if (structure == nullptr || components.empty() || int32_t(components.size()) > java_options.constructor_limit) {
        file_printf(file, ")");
        return;
    }
    auto* const* values = static_cast<gen_value* const*>(value->datum);
    ++java_level;
    for (size_t i = 0; i < components.size(); ++i) {
        java_new_line(file);
        // The values are in definition order; the fields of a SET may have been put into
        // canonical tag order, and each keeps its definition position.
        ptrdiff_t index = (structure->flags & STRUCTURE_REORDERED) != 0 ? components[i]->number
                                                                         : components[i] - structure->fields;
        const gen_value* component =
            values != nullptr && index >= 0 && index < structure->field_count ? values[index] : nullptr;
        if (component == nullptr || component->type == nullptr)
            file_printf(file, "null");
        else
            write_nested(file, component);
        if (i + 1 < components.size()) file_printf(file, ",");
    }
    --java_level;
    file_printf(file, ")");
}

// A CHOICE value: the static creator of the chosen alternative.
void write_choice(FILE* file, const gen_value* value, const std::string& cls) {
    const auto* chosen = static_cast<const gen_value*>(value->datum);
    const auto* field = static_cast<const gen_field*>(value->data);
    // The value names its alternative by its place in definition order; when the
    // alternatives were put into canonical tag order that field now sits elsewhere.
    const auto* structure = value->type != nullptr ? static_cast<const structure_info*>(value->type->detail) : nullptr;
    if (field != nullptr && structure != nullptr && (structure->flags & STRUCTURE_REORDERED) != 0 &&
        structure->fields != nullptr && field >= structure->fields && field < structure->fields + structure->field_count) {
        ptrdiff_t defined = field - structure->fields;
        for (int32_t i = 0; i < structure->field_count; ++i)
            if (structure->fields[i].number == defined) field = &structure->fields[i];
    }
    if (chosen == nullptr || field == nullptr || chosen->type == nullptr) {
        file_printf(file, "null");
        return;
    }
    size_t dot = cls.rfind('.');
    std::string last = dot == std::string::npos ? cls : cls.substr(dot + 1);
    file_printf(file, "%s.create%sWith%s (", cls.c_str(), last.c_str(), java_member_name(field));
    write_nested(file, chosen);
    file_printf(file, ")");
}

// The JVM limits the code of a method (a class initializer too) to 65535 octets. A list
// value whose elements take more than this many characters of Java text is built in
// chunks of about as many characters, each a method of its own; the code of a Java
// expression takes fewer octets than its text has characters, but for short class names.
constexpr size_t LIST_CHUNK_TEXT = 16000;

// The nesting of the list values being written: the parameters of the chunks of a list
// are named by it, so that those of a list inside a chunk do not hide them.
int list_depth = 0;

// The elements of a list value written to a temporary stream, each one's text (the
// elements are written once, whether the list is then written whole or in chunks);
// false when no temporary stream can be had.
bool element_texts(const gen_value* items, intptr_t count, const std::string& element, std::vector<std::string>& out) {
    FILE* stream = std::tmpfile();
    if (stream == nullptr) return false;
    std::vector<long> ends;
    ends.reserve(size_t(count));
    for (intptr_t i = 0; i < count; ++i) {
        if (items[i].type == nullptr)
            file_printf(stream, "null");
        else
            java_write_value(stream, &items[i], nullptr, element.c_str());
        ends.push_back(std::ftell(stream));
    }
    std::string text(ends.empty() || ends.back() < 0 ? 0 : size_t(ends.back()), '\0');
    std::rewind(stream);
    bool read = text.empty() || std::fread(&text[0], 1, text.size(), stream) == text.size();
    std::fclose(stream);
    if (!read) return false;
    long start = 0;
    for (long end : ends) {
        if (end < start) return false;
        out.push_back(text.substr(size_t(start), size_t(end - start)));
        start = end;
    }
    return true;
}

// The elements in chunks: "com.vyr.asn1.ValueChunks.fill(new <element>[<count>]," then
// the chunks "($eN, $iN) -> { $eN[$iN++] = <element>; ... return $iN; }" (N the list's
// nesting), each of at most LIST_CHUNK_TEXT characters of elements or of one element.
void write_chunked_elements(FILE* file, const std::vector<std::string>& texts, const std::string& element) {
    std::string e = "$e" + std::to_string(list_depth), i = "$i" + std::to_string(list_depth);
    file_printf(file, "com.vyr.asn1.ValueChunks.fill(new %s[%zu],", element.c_str(), texts.size());
    ++java_level;
    size_t next = 0;
    while (next < texts.size()) {
        java_new_line(file);
        file_printf(file, "(%s, %s) -> {", e.c_str(), i.c_str());
        ++java_level;
        size_t used = 0;
        do {
            java_new_line(file);
            file_printf(file, "%s[%s++] = %s;", e.c_str(), i.c_str(), texts[next].c_str());
            used += texts[next].size();
            ++next;
        } while (next < texts.size() && used + texts[next].size() <= LIST_CHUNK_TEXT);
        java_new_line(file);
        file_printf(file, "return %s;", i.c_str());
        --java_level;
        java_new_line(file);
        file_printf(file, next < texts.size() ? "}," : "})");
    }
    --java_level;
}

// A SET OF or SEQUENCE OF value: its elements as an array of the element class, built in
// chunks when they take more than LIST_CHUNK_TEXT characters.
void write_list(FILE* file, const gen_value* value, const std::string& cls) {
    open_group_a(file, cls);
    intptr_t count = reinterpret_cast<intptr_t>(value->datum);
    const auto* items = static_cast<const gen_value*>(value->data);
    if (items == nullptr || count < 0) count = 0;
    std::string element = java_base_class_name(value->type);
    ++java_level;
    ++list_depth;
    std::vector<std::string> texts;
    bool captured = element_texts(items, count, element, texts);
    --list_depth;
    --java_level;
    size_t total = 0;
    for (const std::string& text : texts)
        total += text.size();
    if (captured && total > LIST_CHUNK_TEXT) {
        ++list_depth;
        write_chunked_elements(file, texts, element);
        --list_depth;
        close_group_a(file);
        return;
    }
    file_printf(file, "new %s[] {", element.c_str());
    ++java_level;
    for (intptr_t i = 0; i < count; ++i) {
        java_new_line(file);
        if (captured)
            file_printf(file, "%s", texts[size_t(i)].c_str());
        else if (items[i].type == nullptr)
            file_printf(file, "null");
        else
            java_write_value(file, &items[i], nullptr, element.c_str());
        if (i + 1 < count) file_printf(file, ",");
    }
    --java_level;
    file_printf(file, "}");
    close_group_a(file);
}

// An open-type value: its decoded value in the class of the actual type. An actual type
// left out of the generated code (one that is no PDU and that nothing else uses) has no
// class to hold the value, so the open type is written empty: a bare "null" argument
// would match both the byte[] and the AbstractData constructor, which javac refuses.
void write_open_type(FILE* file, const gen_value* value, const std::string& cls) {
    const auto* contained = static_cast<const gen_value*>(value->data2);
    file_printf(file, "new %s (", cls.c_str());
    if (contained != nullptr && contained->type != nullptr && contained->type->kind != GK_SKIPPED) {
        const gen_type* saved = java_value_writer.context;
        java_value_writer.context = nullptr;
        write_nested(file, contained);
        java_value_writer.context = saved;
    }
    file_printf(file, ")");
}

// A contents-constrained BIT STRING or OCTET STRING value: the contained value, or the
// octets it was given as.
void write_containing(FILE* file, const gen_value* value, const std::string& cls) {
    if (value->contained != nullptr && value->contained->type != nullptr) {
        if (flag_on(flag::lean) || flag_on(flag::microedition)) {
            report_error(ERROR_FATAL, 0, value->src_line, "%s", msg::C1318E);
            return;
        }
        file_printf(file, "new %s (", cls.c_str());
        write_nested(file, value->contained);
        file_printf(file, ")");
        return;
    }
    file_printf(file, "null");
}

// A type given as a value (a type field of an information object): a type object naming
// the type by the QName of its descriptor (the package and class of a type with a class of
// its own, else "com.vyr.asn1" and the run-time class's ASN.1 name). The two names stand in
// one constructor call, as the object's constructor takes one ASN1Type for the field.
void write_type_value(FILE* file, const gen_value* value) {
    const auto* named = static_cast<const gen_type*>(value->datum);
    if (named == nullptr) {
        file_printf(file, "null");
        return;
    }
    std::string package;
    std::string name;
    java_type_qname(named, package, name);
    if (flag_on(flag::toed)) {
        // The type object of the class that holds the type's values (a reference, also one
        // to a type of a module read later, names the class of the type it refers to); a
        // type without a class of its own has none.
        bool own = package != "com.vyr.asn1" && !name.empty();
        file_printf(file, "%s", own ? (package + "." + name + "._type").c_str() : "null");
        return;
    }
    file_printf(file, "new com.vyr.asn1.ASN1Type (");
    ++java_level;
    java_new_line(file);
    file_printf(file, "%s, %s)", java_string_literal(package.c_str()).c_str(),
                java_string_literal(name.c_str()).c_str());
    --java_level;
}

const codegen_model* referable_model = nullptr;

// The first generated value of a value node (the values built from one node share it).
const gen_value* value_root(const gen_value* value) {
    return value->shared != nullptr ? value->shared : value;
}

// The module value reference that a nested value stands for: a named value of the model
// built from the same value node, when the nested value is not that value itself.
const gen_value* referenced_module_value(const gen_value* value) {
    if (referable_model == nullptr || referable_model->values == nullptr) return nullptr;
    const gen_value* root = value_root(value);
    for (int32_t i = 0; i < referable_model->values->count; ++i) {
        const gen_value* candidate = &referable_model->values->values[i];
        if (candidate == value || candidate->name == nullptr || candidate->type == nullptr) continue;
        if (value_root(candidate) == root) return candidate;
    }
    return nullptr;
}


// Under -splitvalues a nested constructed value given by a module value reference of the
// same class: "<package>.<module class>.init_<name>()", the method that builds that value.
bool write_split_reference(FILE* file, const gen_value* value, const std::string& cls) {
    const gen_value* target = referenced_module_value(value);
    if (target == nullptr || value_class_name(target->type) != cls) return false;
    const module_record* module = java_value_module(*target);
    if (module == nullptr) return false;
    const char* module_class = java_module_of(module).package_name;
    if (module_class == nullptr) module_class = module_name_text(module);
    const char* member = java_value_name(target);
    if (member == nullptr) member = target->name;
    file_printf(file, "%s.%s.init_%s()", java_module_package(module).c_str(), module_class, member);
    return true;
}

// Writes the expression of a value of a kind that has a Java value; false for the kinds
// that hold none (a type left out of the generated code, a value set, a deferred
// component whose value was not decoded) and for a value without its payload.
bool write_kind_expression(FILE* file, const gen_value* value, const std::string& cls) {
    const gen_type* type = value->type;
    switch (type->kind) {
    case GK_INTEGER:
    case GK_INTEGER_UNSIGNED: {
        const num_value* number = static_cast<const num_value*>(value->datum);
        if (number == nullptr) return false;
        const char* literal = type->kind == GK_INTEGER ? java_long_literal(number, value->line)
                                                       : java_unsigned_long_literal(number, value->line);
        file_printf(file, "new %s(%s)", cls.c_str(), literal);
        return true;
    }
    case GK_NULL:
        file_printf(file, "new %s()", cls.c_str());
        return true;
    case GK_BOOLEAN:
        file_printf(file, "new %s(%s)", cls.c_str(), value->datum != nullptr ? "true" : "false");
        return true;
    case GK_ENUMERATED:
    case GK_ENUMERATED_UNSIGNED: {
        const named_item* item = static_cast<const named_item*>(value->datum);
        if (item == nullptr) return false;
        const gen_type* context = java_value_writer.context != nullptr ? java_value_writer.context : type;
        java_write_enumerated_value(file, context, cls.c_str(), item->identifier != nullptr ? item->identifier : item->name);
        return true;
    }
    case GK_REAL:
    case GK_REAL_DECIMAL:
    case GK_REAL_MIXED: {
        int form = int(reinterpret_cast<intptr_t>(value->datum));
        const char* quote = type->kind == GK_REAL_DECIMAL ? "\"" : "";
        java_write_real_value(form, type, file, cls.c_str(), quote, static_cast<const num_value*>(value->data),
                              static_cast<const num_value*>(value->data2), nullptr);
        return true;
    }
    case GK_HUGE_INTEGER: {
        const num_value* number = static_cast<const num_value*>(value->datum);
        file_printf(file, "new %s(new java.math.BigInteger(\"%s\"))", cls.c_str(),
                    number != nullptr ? num_to_decimal(number).c_str() : "0");
        return true;
    }
    case GK_BIT_STRING_PADDED_INT:
    case GK_BIT_STRING_PADDED:
    case GK_BIT_STRING_UNBOUNDED:
    case GK_BIT_STRING_VARYING:
    case GK_BIT_STRING_UNBOUNDED_LINKED:
    case GK_BIT_STRING_VARYING_LINKED:
    case GK_BIT_STRING_UNBOUNDED_DLINKED:
    case GK_BIT_STRING_VARYING_DLINKED: {
        int64_t bits = int64_t(reinterpret_cast<intptr_t>(value->datum));
        if (type->c_size > 0 && type->bound > 0 && type->bound < bits) bits = type->bound;
        open_group_a(file, cls);
        java_write_value_bytes(file, value_octets(value, (bits + 7) / 8), true);
        file_printf(file, ", %lld", static_cast<long long>(bits));
        close_group_a(file);
        return true;
    }
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_OCTET_STRING_VARYING:
    case GK_OCTET_STRING_PADDED:
    case GK_OCTET_STRING_UNBOUNDED_LINKED:
    case GK_OCTET_STRING_VARYING_LINKED:
    case GK_OCTET_STRING_UNBOUNDED_DLINKED:
    case GK_OCTET_STRING_VARYING_DLINKED: {
        int64_t length = int64_t(reinterpret_cast<intptr_t>(value->datum));
        open_group_a(file, cls);
        java_write_value_bytes(file, value_octets(value, length), false);
        close_group_a(file);
        return true;
    }
    case GK_OID_ARRAY:
    case GK_OID_LINKED:
    case GK_OID_UNBOUNDED:
    case GK_OID_ENCODED:
    case GK_RELATIVE_OID_ENCODED: {
        bool relative = type->kind == GK_RELATIVE_OID_ENCODED || cls.find("RelativeObjectIdentifier") != std::string::npos;
        open_group_a(file, cls);
        java_write_value_bytes(file, encoded_arcs(value, relative), false);
        close_group_a(file);
        return true;
    }
    case GK_BMP_STRING:
    case GK_UNIVERSAL_STRING:
        open_group_a(file, cls);
        java_write_char_array(file, static_cast<const string_chars*>(value->datum), -1,
                              type->kind == GK_BMP_STRING, type->kind == GK_BMP_STRING);
        close_group_a(file);
        return true;
    case GK_UTC_TIME:
    case GK_GENERALIZED_TIME:
        return write_time(file, value, cls);
    case GK_TIME:
        open_group_a(file, cls);
        --java_level;
        java_write_time_value_args(file, type, static_cast<const char*>(value->datum));
        return true;
    case GK_SET:
    case GK_SEQUENCE:
    case GK_CLASS:
    case GK_EMBEDDED_PDV:
    case GK_CHARACTER_STRING:
        write_structure(file, value, cls);
        return true;
    case GK_CHOICE:
        write_choice(file, value, cls);
        return true;
    case GK_OPEN_TYPE:
    case GK_ANY_INLINE:
    case GK_ANY:
    case GK_ANY_LINKED:
    case GK_ANY_DLINKED:
        write_open_type(file, value, cls);
        return true;
    case GK_CONTENTS_WRAPPER:
        write_containing(file, value, cls);
        return true;
    case GK_TYPE_FIELD_SETTING:
        write_type_value(file, value);
        return true;
    default:
        if (java_kind_is(type->kind, KIND_LIST)) {
            write_list(file, value, cls);
            return true;
        }
        if (java_kind_is(type->kind, KIND_HUGE)) return false;
        if (text_string_kind(type->kind) && value->datum != nullptr) {
            file_printf(file, "new %s(%s)", cls.c_str(),
                        java_string_literal(static_cast<const char*>(value->datum)).c_str());
            return true;
        }
        return false;
    }
}

// Writes the expression of a value: "null" where its kind holds no Java value.
void write_expression(FILE* file, const gen_value* value, const std::string& cls) {
    if (!write_kind_expression(file, value, cls)) file_printf(file, "null");
}

} // namespace

void java_write_value(FILE* file, const gen_value* value, const char* name, const char* class_name) {
    if (value == nullptr || value->type == nullptr) {
        file_printf(file, "null");
        return;
    }
    std::string cls = class_name != nullptr ? class_name : value_class_name(value->type);
    bool definition = name != nullptr && name[0] != '\0';
    int32_t kind = value->type->kind;
    bool constructed = java_kind_is(kind, KIND_STRUCTURE) || java_kind_is(kind, KIND_CHOICE) ||
                       java_kind_is(kind, KIND_LIST);
    // With -splitvalues a constructed value is built by a method of its own, which keeps
    // the class initializer small.
    bool split = definition && constructed && flag_on(flag::splitvalues);
    if (split) {
        file_printf(file, "public static final %s %s = init_%s();", cls.c_str(), name, name);
        java_line_printf(file, "public static %s init_%s() { return", cls.c_str(), name);
        ++java_level;
        java_new_line(file);
    } else if (definition) {
        file_printf(file, "public static final %s %s = ", cls.c_str(), name);
        ++java_level;
        java_new_line(file);
    }
    if (java_kind_is(value->type->kind, KIND_HUGE)) {
        const char* shown = definition ? name : value->name != nullptr ? value->name : "inline";
        report_warning(0, value->src_line, msg::C1248W, cls.c_str(), shown);
        file_printf(file, "null");
        if (definition) {
            file_printf(file, ";");
            --java_level;
            java_new_line(file);
        } else if (name != nullptr) {
            file_printf(file, ";");
        }
        return;
    }
    if (!definition && constructed && flag_on(flag::splitvalues) && write_split_reference(file, value, cls)) {
        if (name != nullptr) file_printf(file, ";");
        return;
    }
    bool saved_nested = java_value_writer.nested;
    java_value_writer.nested = !definition && name == nullptr;
    write_expression(file, value, cls);
    java_value_writer.nested = saved_nested;
    if (definition) {
        file_printf(file, split ? "; }" : ";");
        --java_level;
        java_new_line(file);
    } else if (name != nullptr) {
        file_printf(file, ";");
    }
}

namespace {

// Octet strings longer than this are written as string constants (one instruction each)
// rather than as an array initializer, which takes some seven octets of code per octet and
// so overruns the JVM's 65535 octets of a method at about 9000 octets.
constexpr size_t OCTETS_AS_TEXT = 2048;
// The octets of one string constant: at most two octets of the class file's modified UTF-8
// each, well within the 65535 of a constant.
constexpr size_t OCTETS_PER_TEXT = 8192;
// The octets of one line of a string constant.
constexpr size_t OCTETS_PER_LINE = 48;

// "com.vyr.asn1.ValueChunks.octets(" and the string constants holding the octets, one in each
// character: printable ASCII as itself (quote and backslash escaped), the others as
// three-digit octal escapes (never \u escapes, which Java reads before the literal).
void write_octets_as_text(FILE* file, const std::vector<uint8_t>& octets) {
    file_printf(file, "com.vyr.asn1.ValueChunks.octets(");
    ++java_level;
    for (size_t at = 0; at < octets.size(); at += OCTETS_PER_TEXT) {
        size_t end = std::min(octets.size(), at + OCTETS_PER_TEXT);
        for (size_t line = at; line < end; line += OCTETS_PER_LINE) {
            java_new_line(file);
            std::string text = "\"";
            for (size_t i = line; i < std::min(end, line + OCTETS_PER_LINE); ++i) {
                uint8_t c = octets[i];
                if (c == '"' || c == '\\') {
                    text += '\\';
                    text += char(c);
                } else if (c >= 0x20 && c < 0x7f) {
                    text += char(c);
                } else {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\%03o", unsigned(c));
                    text += escape;
                }
            }
            text += "\"";
            bool last_line = line + OCTETS_PER_LINE >= end;
            file_printf(file, "%s%s", text.c_str(), !last_line ? " +" : end < octets.size() ? "," : ")");
        }
    }
    --java_level;
}

} // namespace

void java_write_value_bytes(FILE* file, const std::vector<uint8_t>& octets, bool bits) {
    (void)bits;
    if (octets.size() > OCTETS_AS_TEXT) {
        write_octets_as_text(file, octets);
        return;
    }
    file_printf(file, "new byte[]");
    java_new_line(file);
    if (octets.empty()) {
        file_printf(file, "{}");
        return;
    }
    file_printf(file, "{");
    size_t column = size_t(java_level) * 4 + 1;
    for (size_t i = 0; i < octets.size(); ++i) {
        char item[16];
        std::snprintf(item, sizeof item, "(byte)0x%.2x%s", octets[i], i + 1 < octets.size() ? "," : "");
        size_t width = std::strlen(item);
        if (i > 0) {
            if (column + 1 + width > 80) {
                java_new_line(file);
                column = size_t(java_level) * 4;
            } else {
                file_printf(file, " ");
                ++column;
            }
        }
        file_printf(file, "%s", item);
        column += width;
    }
    file_printf(file, "}");
}

void java_write_char_array(FILE* file, const string_chars* characters, int32_t limit, bool two_byte, bool as_string) {
    int32_t count = characters != nullptr ? characters->count : 0;
    if (limit >= 0 && limit < count) count = limit;
    const string_char* c = characters != nullptr ? string_chars_begin(characters) : nullptr;
    auto code = [c](int32_t i) {
        return (uint32_t(c[i].group) << 24) | (uint32_t(c[i].plane) << 16) | (uint32_t(c[i].row) << 8) | c[i].cell;
    };
    if (count == 0) {
        file_printf(file, "\"\"");
        return;
    }
    bool printable = as_string;
    for (int32_t i = 0; printable && i < count; ++i)
        printable = code(i) >= 0x20 && code(i) < 0x7F;
    if (printable) {
        // Through the one escaping writer: quotes and backslashes cannot end the literal.
        std::string text;
        for (int32_t i = 0; i < count; ++i)
            text += char(code(i));
        file_printf(file, "%s", java_string_literal(text.c_str()).c_str());
        return;
    }
    file_printf(file, two_byte ? "new char[] {" : "new int[] {");
    ++java_level;
    java_new_line(file);
    size_t column = size_t(java_level) * 4;
    for (int32_t i = 0; i < count; ++i) {
        char item[24];
        uint32_t u = code(i);
        const char* comma = i + 1 < count ? "," : "";
        if (two_byte)
            std::snprintf(item, sizeof item, "(char)0x%.2x%.2x%s", (u >> 8) & 0xFF, u & 0xFF, comma);
        else
            std::snprintf(item, sizeof item, "(int)0x%.2x%.2x%.2x%.2x%s", u >> 24, (u >> 16) & 0xFF, (u >> 8) & 0xFF,
                          u & 0xFF, comma);
        size_t width = two_byte ? 15 : 18;
        if (column + width > 80 && column > size_t(java_level) * 4) {
            java_new_line(file);
            column = size_t(java_level) * 4;
        }
        file_printf(file, "%s", item);
        column += std::strlen(item);
    }
    --java_level;
    file_printf(file, "}");
}

void java_write_time_fields(FILE* file, int year, int month, int day, int hour, int minute, int second, int min_diff) {
    file_printf(file, "%d, %d, %d, %d, %d, %d, %d", year, month, day, hour, minute, second, min_diff);
}

bool java_scan_duration(const char* text, java_duration& d) {
    constexpr int32_t ABSENT = INT32_MIN;
    d = {ABSENT, ABSENT, ABSENT, ABSENT, ABSENT, ABSENT, ABSENT, 0, 0, false};
    if (text == nullptr || *text == '\0') return false;
    const char* p = text + 1; // after the P
    int state = 0;            // 0 between components, 1 in an integer, 2 in a fraction
    bool after_t = false;
    int64_t number = 0;
    for (;; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            if (state == 0) {
                number = 0;
                state = 1;
            }
            if (state == 1) {
                number = number * 10 + (c - '0');
                if (number > INT32_MAX) return false;
            } else {
                if (d.fraction_digits >= 9) return false;
                d.fraction = d.fraction * 10 + (c - '0');
                ++d.fraction_digits;
            }
            continue;
        }
        if (c == '.' || c == ',') {
            if (state != 1) return false;
            state = 2;
            d.has_fraction = true;
            d.fraction = 0;
            d.fraction_digits = 0;
            continue;
        }
        if (c == 'Y' || c == 'M' || c == 'W' || c == 'D' || c == 'H' || c == 'S') {
            if (state == 0) return false;
            if (state == 2 && d.fraction_digits == 0) return false;
            int32_t value = int32_t(number);
            bool ends = state == 2;
            auto set = [](int32_t& slot, int32_t v) {
                if (slot != ABSENT) return false;
                slot = v;
                return true;
            };
            auto zero = [](int32_t& slot) {
                if (slot == ABSENT) slot = 0;
            };
            if (!after_t) {
                if (c == 'Y') {
                    if (!set(d.years, value)) return false;
                } else if (c == 'M') {
                    if (!set(d.months, value)) return false;
                    zero(d.years);
                } else if (c == 'W') {
                    if (d.years != ABSENT || d.months != ABSENT || d.days != ABSENT || !set(d.weeks, value)) return false;
                    ends = true;
                } else if (c == 'D') {
                    if (!set(d.days, value)) return false;
                    zero(d.months);
                    zero(d.years);
                } else {
                    return false;
                }
            } else {
                if (c == 'H') {
                    if (!set(d.hours, value)) return false;
                } else if (c == 'M') {
                    if (!set(d.minutes, value)) return false;
                    zero(d.hours);
                } else if (c == 'S') {
                    if (!set(d.seconds, value)) return false;
                    zero(d.minutes);
                    zero(d.hours);
                    ends = true;
                } else {
                    return false;
                }
            }
            state = 0;
            if (ends) return true;
            continue;
        }
        if (c == 'T') {
            if (state != 0 || after_t) return false;
            after_t = true;
            d.years = d.years == ABSENT ? 0 : d.years;
            d.months = d.months == ABSENT ? 0 : d.months;
            d.days = d.days == ABSENT ? 0 : d.days;
            continue;
        }
        if (c == '\0') return state == 0 && p != text + 1;
        return false;
    }
}

void java_write_time_value_args(FILE* file, const gen_type* type, const char* text) {
    const char* t = text != nullptr ? text : "";
    int index = java_string_class_index(type);
    int f[6] = {0, 0, 0, 0, 0, 0};
    switch (index) {
    case 14:
        file_printf(file, "%s", java_string_literal(t).c_str());
        break;
    case 31:
        std::sscanf(t, "%4d-%2d-%2d", &f[0], &f[1], &f[2]);
        file_printf(file, "%d, %d, %d", f[0], f[1], f[2]);
        break;
    case 32:
        std::sscanf(t, "%4d:%2d:%2d", &f[0], &f[1], &f[2]);
        file_printf(file, "%d, %d, %d", f[0], f[1], f[2]);
        break;
    case 33:
        std::sscanf(t, "%4d-%2d-%2dT%4d:%2d:%2d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
        file_printf(file, "%d, %d, %d, %d, %d, %d", f[0], f[1], f[2], f[3], f[4], f[5]);
        break;
    case 34: {
        java_duration d{};
        if (!java_scan_duration(t, d)) {
            report_error(ERROR_FATAL, 0, 0, "%s", msg::C1199E);
            return;
        }
        ++java_level;
        if (d.weeks == INT32_MIN) {
            java_line_printf(file, "%d, %d, %d,", d.years, d.months, d.days);
            java_line_printf(file, "%d, %d, %d,", d.hours, d.minutes, d.seconds);
        } else {
            java_line_printf(file, "%d,", d.weeks);
        }
        if (d.has_fraction)
            java_line_printf(file, "new ISO8601Duration.Fractional_part(%d, %d)", d.fraction, d.fraction_digits);
        else
            java_line(file, "null");
        --java_level;
        java_new_line(file);
        break;
    }
    default:
        break;
    }
    file_printf(file, ")");
}

// --- Information object sets -----------------------------------------------------------

namespace {

bool object_set_extensible(const gen_type* set) {
    return (set->flags & GEN_TYPE_EXTENSIBLE) != 0 ||
           (set->info != nullptr && (set->info->directives[0] & DIR1_EXTENSIBLE) != 0);
}

// The Java name of a set's static field (null for a set without one).
const char* object_set_java_name(const gen_type* set) {
    if (!java_marks_exist(set)) return nullptr;
    const char* name = java_marks_of(set).class_name;
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}

} // namespace

namespace {

// The expression that builds an object set: "new <class>_OSET (" with the objects, the
// extensibility and the two names.
void write_object_set_body(FILE* file, const gen_type* set, const std::string& object_class, int32_t count,
                           gen_value* const* objects) {
    std::string set_class = object_class + "_OSET";
    file_printf(file, "new %s (", set_class.c_str());
    ++java_level;
    java_new_line(file);
    file_printf(file, "new %s[] {", object_class.c_str());
    if (count > 0) {
        ++java_level;
        for (int32_t i = 0; i < count; ++i) {
            java_new_line(file);
            java_write_value(file, objects[i], nullptr, object_class.c_str());
            if (i + 1 < count) file_printf(file, ",");
        }
        --java_level;
        java_new_line(file);
    }
    file_printf(file, "},");
    java_new_line(file);
    file_printf(file, "%d,", object_set_extensible(set) ? 1 : 0);
    // The module name and the set's ASN.1 name; the name is the constructor's last
    // argument, so no comma follows it.
    const char* set_name = object_set_java_name(set) != nullptr && set->info != nullptr ? set->info->assigned_name : nullptr;
    const module_record* module = set->module;
    java_new_line(file);
    file_printf(file, "%s,", java_string_literal(set_name != nullptr && module != nullptr ? module_name_text(module) : "")
                                 .c_str());
    java_new_line(file);
    file_printf(file, "%s", java_string_literal(set_name != nullptr ? set_name : "").c_str());
    --java_level;
}

// A named object set as a static field of its module class: initialised in place, or
// (split) by an init_ method of its own, around the body that the writer writes.
void write_object_set_field(FILE* file, const std::string& object_class, const char* name, bool split,
                            const std::function<void(FILE*)>& body) {
    std::string set_class = object_class + "_OSET";
    if (split) {
        file_printf(file, "public static %s %s = init_%s();", set_class.c_str(), name, name);
        java_line_printf(file, "private static %s init_%s() { return", set_class.c_str(), name);
    } else {
        file_printf(file, "public static %s %s = ", set_class.c_str(), name);
    }
    ++java_level;
    java_new_line(file);
    body(file);
    file_printf(file, split ? "); }" : ");");
    --java_level;
    java_new_line(file);
}

// The text that a writer puts into a stream, or false when no temporary stream can be had.
bool written_text(const std::function<void(FILE*)>& write, std::string& text) {
    FILE* stream = std::tmpfile();
    if (stream == nullptr) return false;
    write(stream);
    long end = std::ftell(stream);
    text.assign(end > 0 ? size_t(end) : 0, '\0');
    std::rewind(stream);
    bool read = text.empty() || std::fread(&text[0], 1, text.size(), stream) == text.size();
    std::fclose(stream);
    return read && end >= 0;
}

// A rough count of the bytes of JVM code that an initialiser expression compiles to: an
// object made (new, dup, the constructor call) takes about 7, an argument pushed about 2,
// a string constant about 3. A class's static initialiser must stay below 65535 bytes.
size_t estimated_code_bytes(const std::string& text) {
    size_t bytes = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
            bytes += 3;
        } else if (c == ',') {
            bytes += 2;
        } else if (c == 'n' && text.compare(i, 4, "new ") == 0 && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
            bytes += 7;
        }
    }
    return bytes;
}

// Above this estimate the object sets of a module are built by init_ methods of their own,
// so that the module class's static initialiser stays within the JVM's limit of 65535
// bytes (with room for the value references, which it also builds).
constexpr size_t MODULE_INITIALISER_BYTES = 40000;

} // namespace

void java_write_object_set_value(FILE* file, const gen_type* set, const gen_type* element, const char* name,
                                 int32_t count, gen_value* const* objects) {
    std::string object_class = element != nullptr ? java_type_class_name(element, JAVA_NAME_PLAIN) : "InfoObject";
    bool definition = name != nullptr && name[0] != '\0';
    if (!definition) {
        write_object_set_body(file, set, object_class, count, objects);
        file_printf(file, ")");
        return;
    }
    write_object_set_field(file, object_class, name, flag_on(flag::splitvalues), [&](FILE* stream) {
        write_object_set_body(stream, set, object_class, count, objects);
    });
}

void java_write_module_object_sets(FILE* file, const codegen_model* model) {
    const slot_list* sets = model != nullptr ? model->object_sets : nullptr;
    struct module_set {
        const char* name;
        const gen_type* set;
        std::string object_class;
        std::vector<gen_value*> objects;
        std::string body; // the text of the body, when a temporary stream could be had
        bool written;
    };
    std::vector<module_set> written;
    size_t estimate = 0;
    for (int32_t i = 0; sets != nullptr && i < sets->count; ++i) {
        const gen_type* set = static_cast<const gen_type*>(sets->slots[i]);
        if (set == nullptr) continue;
        if (set->node == nullptr) continue;
        const char* name = object_set_java_name(set);
        if (name == nullptr) continue;
        const module_record* module = java_marks_of(set).module != nullptr ? java_marks_of(set).module : set->module;
        if (module != nullptr && module != java_current_module) continue;
        const gen_type* element = static_cast<const gen_type*>(set->detail);
        std::vector<value_node*> members = object_set_members(set->node);
        std::vector<gen_value*> objects;
        for (value_node* member : members) {
            if (member == nullptr) continue;
            gen_value* object = static_cast<gen_value*>(getmem(uint32_t(sizeof(gen_value))));
            const char* object_name = member->name != nullptr ? member->name->text : nullptr;
            build_gen_value(member, nullptr, object, object_name != nullptr ? object_name : "", GEN_VALUE_NO_VARIABLE);
            objects.push_back(object);
        }
        module_set entry{name, set, element != nullptr ? java_type_class_name(element, JAVA_NAME_PLAIN) : "InfoObject",
                         std::move(objects), "", false};
        // The body is written at the level of the field's initialiser.
        ++java_level;
        entry.written = written_text(
            [&](FILE* stream) {
                write_object_set_body(stream, set, entry.object_class, int32_t(entry.objects.size()),
                                      entry.objects.data());
            },
            entry.body);
        --java_level;
        estimate += estimated_code_bytes(entry.body) + 8;
        written.push_back(std::move(entry));
    }
    bool split = flag_on(flag::splitvalues) || estimate > MODULE_INITIALISER_BYTES;
    for (size_t i = 0; i < written.size(); ++i) {
        const module_set& entry = written[i];
        if (i == 0) java_line(file, "// Information object sets");
        java_new_line(file);
        write_object_set_field(file, entry.object_class, entry.name, split, [&](FILE* stream) {
            if (entry.written)
                file_printf(stream, "%s", entry.body.c_str());
            else
                write_object_set_body(stream, entry.set, entry.object_class, int32_t(entry.objects.size()),
                                      entry.objects.data());
        });
    }
}

void java_set_referable_values(const codegen_model* model) {
    referable_model = model;
}
