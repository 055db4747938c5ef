// The lookup methods of enumeration classes.
#include "javagen/metadata/java_enum_methods.h"

#include <cstdarg>
#include <string>
#include <vector>

#include "compiler/basic/files.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_literals.h"
#include "javagen/metadata/java_value_writers.h"

namespace {

// The statements of a method body opened with java_open_brace: the first one is written on
// the line the brace began, each later one on a line of its own; a statement that follows
// a condition stands one level deeper.
class body {
public:
    explicit body(FILE* file) : file_(file) {}

    void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (!first_) java_new_line(file_);
        first_ = false;
        va_list args;
        va_start(args, format);
        write(format, args);
        va_end(args);
    }

    void deeper(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        ++java_level;
        java_new_line(file_);
        va_list args;
        va_start(args, format);
        write(format, args);
        va_end(args);
        --java_level;
    }

    // An empty line before the next statement.
    void gap() { java_new_line(file_); }

private:
    void write(const char* format, va_list args) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        file_printf(file_, "%s", text);
    }

    FILE* file_;
    bool first_ = true;
};

// A run of enumerators whose values rise by 1: the indexes of its first and last enumerator.
struct run {
    int first;
    int last;
};

// Whether b is a + 1 (a value of more than 8 bytes starts a run of its own).
bool next_value(const num_value& a, const num_value& b) {
    if (num_byte_size(&a, false) > 8) return false;
    return num_equal(num_plus_tmp(&a, 1), &b);
}

std::vector<run> runs_of(const java_enumeration& enumeration) {
    std::vector<run> runs;
    for (int i = 0; i < int(enumeration.items.size()); ++i) {
        if (i > 0 && next_value(enumeration.items[size_t(i) - 1]->value, enumeration.items[size_t(i)]->value)) {
            runs.back().last = i;
            continue;
        }
        runs.push_back({i, i});
    }
    return runs;
}

// The offset text of "return (int)(value<offset>);": " - d" for vF - F = d > 0, " + d" for
// d < 0, none when vF equals F; false when the offset does not fit a long.
bool offset_text(const num_value& first_value, int first_index, std::string* text) {
    num_value v = first_value;
    if (num_byte_size(&v, false) > 8) return false;
    int64_t d = num_to_int64(&v, 0, 0);
    if (d > INT64_MIN + first_index) d -= first_index;
    if (d == 0) {
        text->clear();
    } else if (d > 0) {
        *text = " - " + std::to_string(d);
    } else {
        *text = " + " + std::to_string(-d);
    }
    return true;
}

void internal_use_method(FILE* file) {
    javadoc_internal_use(file, nullptr, 1, true);
}

// indexOfValue(long) as a chain of comparisons.
void write_chain(FILE* file, const java_enumeration& enumeration, const std::vector<run>& runs) {
    internal_use_method(file);
    file_printf(file, "public static int indexOfValue(long value)");
    java_open_brace(file);
    body b(file);
    for (const run& r : runs) {
        const num_value& low = enumeration.items[size_t(r.first)]->value;
        const num_value& high = enumeration.items[size_t(r.last)]->value;
        if (r.first == r.last) {
            b.line("if (value == %s)", java_long_literal(&low, 0));
            b.deeper("return %d;", r.first);
            continue;
        }
        std::string low_text = java_long_literal(&low, 0);
        b.line("if (value >= %s && value <= %s)", low_text.c_str(), java_long_literal(&high, 0));
        std::string offset;
        offset_text(low, r.first, &offset);
        if (offset.empty())
            b.deeper("return (int)value;");
        else
            b.deeper("return (int)(value%s);", offset.c_str());
    }
    b.line("else");
    b.deeper("return -1;");
    java_close_brace(file);
}

// indexOfValue(long) through the table search; true when it searches the additions too.
bool write_table(FILE* file, const java_enumeration& enumeration, int count) {
    int additions = enumeration.extensible ? enumeration.additions : 0;
    int root = count - additions;
    internal_use_method(file);
    file_printf(file, "public static int indexOfValue(long value)");
    java_open_brace(file);
    body b(file);
    bool fast = additions - 1 > 0;
    if (fast) {
        b.line("int inx = indexOfValue(value, cNamedNumbers, 0, %d);", root);
        b.line("if (inx < 0) {");
        b.deeper("inx = indexOfValue(value, cNamedNumbers, %d, %d);", root, count);
        b.line("}");
        b.line("return inx;");
    } else {
        b.line("return indexOfValue(value, cNamedNumbers, 0, %d);", root);
    }
    java_close_brace(file);
    return fast;
}

} // namespace

void java_write_enum_methods(FILE* file, const gen_type* type, const char* class_name, int count) {
    java_enumeration enumeration = java_enumerators(type);
    std::vector<run> runs = runs_of(enumeration);
    int ranges = 0;
    int singles = 0;
    for (size_t i = 0; i + 1 < runs.size(); ++i)
        ++(runs[i].first == runs[i].last ? singles : ranges);
    bool last_is_range = !runs.empty() && runs.back().first != runs.back().last;
    int cost = last_is_range ? singles / 2 + ranges + 1 : (singles + 1) / 2 + ranges;
    bool chain = !runs.empty() && cost < 32 && (int64_t(1) << cost) <= count;
    for (const run& r : runs) {
        std::string offset;
        if (!offset_text(enumeration.items[size_t(r.first)]->value, r.first, &offset)) chain = false;
    }
    bool fast = true;
    if (chain)
        write_chain(file, enumeration, runs);
    else
        fast = write_table(file, enumeration, count);
    java_write_enum_value_of(file, class_name, fast, count);
    if (flag_on(flag::toed)) java_write_enum_value_at(file, type, class_name, count);
    java_write_enum_index_of(file, type, fast, count);
    if (!flag_on(flag::toed)) {
        internal_use_method(file);
        file_printf(file, "public Enumerated lookupValue(long value)");
        java_braced_statement(file, "return valueOf(value);");
    }
}

void java_write_enum_value_of(FILE* file, const char* class_name, bool fast, int count) {
    javadoc_enumerator_lookup(file);
    file_printf(file, "public static %s valueOf(long value)", class_name);
    java_open_brace(file);
    body b(file);
    if (fast)
        b.line("int inx = indexOfValue(value);");
    else
        b.line("int inx = indexOfValue(value, cNamedNumbers, 0, %d);", count);
    b.gap();
    b.line("if (inx < 0)");
    b.deeper("return null;");
    b.line("else");
    b.deeper("return cNamedNumbers[inx];");
    java_close_brace(file);
}

void java_write_enum_value_at(FILE* file, const gen_type* type, const char* class_name, int count) {
    internal_use_method(file);
    file_printf(file, "public static %s valueAt(int index)", class_name);
    java_open_brace(file);
    body b(file);
    if (java_enumerators(type).extensible) {
        b.line("if (index < 0)");
        b.deeper("throw new IndexOutOfBoundsException();");
        b.line("else if (index >= %d)", count);
        b.deeper("return null;");
    } else {
        b.line("if (index < 0 || index >= %d)", count);
        b.deeper("throw new IndexOutOfBoundsException();");
    }
    b.gap();
    b.line("return cNamedNumbers[index];");
    java_close_brace(file);
}

void java_write_enum_index_of(FILE* file, const gen_type* type, bool fast, int count) {
    internal_use_method(file);
    file_printf(file, "public int indexOf()");
    java_open_brace(file);
    body b(file);
    if (java_enumerators(type).extensible) {
        b.line("if (isUnknownEnumerator())");
        b.deeper("return -1;");
    }
    if (fast)
        b.line("return indexOfValue(mValue);");
    else
        b.line("return indexOfValue(mValue, cNamedNumbers, 0, %d);", count);
    java_close_brace(file);
}

void java_write_unknown_enumerator_methods(FILE* file, const gen_type* type, const char* class_name) {
    if (!java_enumerators(type).extensible) return;
    java_line(file, "/**");
    java_line(file, " * Methods for \"unknownEnumerator\"");
    java_line(file, " */");
    java_new_line(file);
    if (flag_on(flag::relaySafe)) {
        file_printf(file, "private %s(long value, String transferSyntaxID)", class_name);
        java_braced_statement(file, "super(value, transferSyntaxID);");
        internal_use_method(file);
        file_printf(file, "public static %s unknownEnumerator(long value, String transferSyntaxID)", class_name);
        java_braced_statement(file, "return new %s(value, transferSyntaxID);", class_name);
        internal_use_method(file);
        file_printf(file, "public %s getUnknownEnumerator(long value, String transferSyntaxID)", class_name);
        java_braced_statement(file, "return %s.unknownEnumerator(value, transferSyntaxID);", class_name);
        // The JSON decoders keep an unknown enumerator by its name as the XER ones do.
        if (flag_on(flag::xer) || flag_on(flag::cxer) || flag_on(flag::json)) {
            file_printf(file, "private %s(String value, String transferSyntaxID)", class_name);
            java_braced_statement(file, "super(value, transferSyntaxID);");
            file_printf(file, "public static %s unknownEnumerator(String value, String transferSyntaxID)", class_name);
            java_braced_statement(file, "return new %s(value, transferSyntaxID);", class_name);
            file_printf(file, "public %s getUnknownEnumerator(String value, String transferSyntaxID)", class_name);
            java_braced_statement(file, "return new %s(value, transferSyntaxID);", class_name);
        }
        return;
    }
    file_printf(file, "private static final %s cUnknownEnumerator = ", class_name);
    ++java_level;
    java_line_printf(file, "new %s(%lld);", class_name, static_cast<long long>(unknown_enumerator_value(type)));
    --java_level;
    java_new_line(file);
    file_printf(file, "public boolean isUnknownEnumerator()");
    java_braced_statement(file, "return this == cUnknownEnumerator;");
    internal_use_method(file);
    file_printf(file, "public static %s unknownEnumerator()", class_name);
    java_braced_statement(file, "return cUnknownEnumerator;");
    internal_use_method(file);
    file_printf(file, "public %s getUnknownEnumerator()", class_name);
    java_braced_statement(file, "return cUnknownEnumerator;");
}
