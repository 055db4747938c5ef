// Initialised values: the expressions of the values whose types hold one number, truth
// value, enumerator, REAL or 8-bit character string. Values of other kinds are written by
// the writers that later parts bring.
#include "javagen/metadata/java_values.h"

#include <cstdint>
#include <string>

#include "compiler/basic/files.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_pending.h"
#include "javagen/metadata/java_value_writers.h"

java_value_writer_state java_value_writer;

namespace {

// The Java string literal of a UTF-8 text: quotes and backslashes escaped, characters
// outside printable ASCII as \u escapes (two for a character beyond 16 bits).
std::string java_string_literal(const char* text) {
    std::string out = "\"";
    auto unit = [&out](uint32_t u) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04X", u & 0xFFFF);
        out += escape;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*p != 0) {
        uint32_t c = *p++;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more > 0) c &= 0x3F >> more;
        for (int i = 0; i < more && (*p & 0xC0) == 0x80; ++i)
            c = (c << 6) | (*p++ & 0x3F);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (c > 0xFFFF) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out + "\"";
}

// The kinds of 8-bit character strings whose value is a UTF-8 text.
bool text_string_kind(int32_t kind) {
    return (kind >= GK_CHAR_STRING_PADDED && kind <= GK_CHAR_STRING_UNBOUNDED) ||
           (kind >= GK_CHAR_STRING_VARYING_LINKED && kind <= GK_CHAR_STRING_UNBOUNDED_LINKED) ||
           (kind >= GK_CHAR_STRING_VARYING_DLINKED && kind <= GK_CHAR_STRING_UNBOUNDED_DLINKED);
}

// Writes the expression of a value; false when this build has no writer for its kind.
bool write_expression(FILE* file, const gen_value* value, const std::string& cls) {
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
    default:
        if (text_string_kind(type->kind) && value->datum != nullptr) {
            file_printf(file, "new %s(%s)", cls.c_str(),
                        java_string_literal(static_cast<const char*>(value->datum)).c_str());
            return true;
        }
        return false;
    }
}

} // namespace

void java_write_value(FILE* file, const gen_value* value, const char* name, const char* class_name) {
    if (value == nullptr || value->type == nullptr) {
        file_printf(file, "null");
        return;
    }
    std::string cls = class_name != nullptr ? class_name : value_class_name(value->type);
    bool definition = name != nullptr && name[0] != '\0';
    if (definition) {
        file_printf(file, "public static final %s %s = ", cls.c_str(), name);
        ++java_level;
        java_new_line(file);
    }
    bool saved_nested = java_value_writer.nested;
    java_value_writer.nested = !definition && name == nullptr;
    if (!write_expression(file, value, cls)) {
        // PENDING: the initialised-value writers write values of this kind here.
        java_pending("initialised values");
        file_printf(file, "null");
    }
    java_value_writer.nested = saved_nested;
    if (definition) {
        file_printf(file, ";");
        --java_level;
        java_new_line(file);
    } else if (name != nullptr) {
        file_printf(file, ";");
    }
}
