// The line writer, the file header of generated Java files and their fix-up at close.
#include "javagen/classes/java_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "compiler/basic/compile_state.h"
#include "compiler/basic/files.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/directives/directive_state.h"
#include "compiler/driver/driver.h"
#include "compiler/outputs/output_banner.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_usage.h"

int java_level = 0;
java_output java_current_file;
bool java_file_uses_runtime = false;

namespace {

// The width of "import com.vyr.asn1.*;", which the fix-up overwrites.
constexpr int RUNTIME_IMPORT_WIDTH = 22;

// The fixed notice comment below the framed notice line.
const char* const notice_comment[] = {
    "/* This file was written by jalvern from ASN.1 definitions.                */\n",
    "/* Change the ASN.1 definitions or the compiler options and compile again  */\n",
    "/* rather than editing this file: a new compilation replaces it.           */\n",
    "/* The generated code needs the Java run-time library javart.              */\n",
};

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), size_t(length) + 1, format, args);
    return text;
}

void write(FILE* file, const std::string& text) {
    file_printf(file, "%s", text.c_str());
}

// The text framed by asterisks: three comment lines.
void write_framed(FILE* file, const std::string& text) {
    static const char stars[] = "***************************************************************************";
    std::string safe = java_comment_safe(text);
    int width = int(std::min(safe.size(), sizeof stars - 1));
    file_printf(file, "/**%.*s*/\n/* %s*/\n/**%.*s*/\n", width, stars, safe.c_str(), width, stars);
}

// A name with every '\' written as '/'.
std::string forward_slashes(const char* name) {
    std::string text = name != nullptr ? name : "";
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// The options comment of the run, made safe for a comment: only its own terminator closes it.
void write_options_comment(FILE* file) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&buffer, &size);
    if (memory == nullptr) return;
    java_print_options_used(memory, false);
    std::fclose(memory);
    std::string text(buffer, size);
    std::free(buffer);
    size_t end = text.rfind("*/");
    if (end == std::string::npos) end = text.size();
    write(file, java_comment_safe(forward_slashes(text.substr(0, end).c_str())) + text.substr(end));
}

void write_import(FILE* file, const char* name) {
    file_printf(file, "import %s;\n", name);
}

// The coder imports of -toed, by the selected rules.
void write_coder_imports(FILE* file) {
    bool encode = !flag_on(flag::decodeonly);
    bool decode = !flag_on(flag::encodeonly);
    write_import(file, "java.io.IOException");
    if (encode) write_import(file, "com.vyr.coders.EncoderException");
    if (decode) write_import(file, "com.vyr.coders.DecoderException");
    write_import(file, "com.vyr.util.ExceptionDescriptor");
    write_import(file, "com.vyr.asn1printer.DataPrinter");
    write_import(file, "com.vyr.asn1printer.DataPrinterException");
    if (flag_on(flag::ber) || flag_on(flag::der)) {
        if (encode) write_import(file, "com.vyr.coders.ber.EncoderOutput");
        if (decode) {
            write_import(file, "com.vyr.coders.ber.DecoderInput");
            write_import(file, "com.vyr.coders.ber.DecoderInputByteBuffer");
            write_import(file, "com.vyr.coders.ber.BERDecodable");
        }
        write_import(file, "com.vyr.coders.ber.BerCoder");
        if (java_options.debug_level2) write_import(file, "com.vyr.coders.ber.BerDebug");
    }
    if (flag_on(flag::ber) && encode) write_import(file, "com.vyr.coders.ber.BEREncodable");
    if (flag_on(flag::der)) {
        if (encode) write_import(file, "com.vyr.coders.der.DEREncodable");
        write_import(file, "com.vyr.coders.der.DerCoder");
    }
    bool oer = flag_on(flag::oer) || flag_on(flag::coer);
    if (oer) {
        if (encode) {
            write_import(file, "com.vyr.coders.OutputBitStream");
            write_import(file, "com.vyr.coders.oer.OEREncodable");
        }
        if (decode) {
            write_import(file, "com.vyr.coders.InputBitStream");
            write_import(file, "com.vyr.coders.oer.OERDecodable");
        }
        write_import(file, "com.vyr.coders.oer.OerCoder");
    }
    if (flag_on(flag::json)) {
        if (encode) {
            write_import(file, "com.vyr.coders.json.JsonWriter");
            write_import(file, "com.vyr.coders.json.JSONEncodable");
        }
        if (decode) {
            write_import(file, "com.vyr.coders.json.JsonReader");
            write_import(file, "com.vyr.coders.json.JSONDecodable");
        }
        write_import(file, "com.vyr.coders.json.JsonCoder");
    }
    if (flag_on(flag::per) || flag_on(flag::uper)) {
        if (encode) {
            if (!oer) write_import(file, "com.vyr.coders.OutputBitStream");
            write_import(file, "com.vyr.coders.per.PEREncodable");
        }
        if (decode) {
            if (!oer) write_import(file, "com.vyr.coders.InputBitStream");
            write_import(file, "com.vyr.coders.per.PERDecodable");
        }
        write_import(file, "com.vyr.coders.per.PerCoder");
    }
    if (flag_on(flag::xer) || flag_on(flag::cxer)) {
        if (encode) {
            write_import(file, "com.vyr.coders.xer.XEREncodable");
            write_import(file, "com.vyr.coders.xer.XerWriter");
        }
        if (decode) {
            write_import(file, "com.vyr.coders.xer.XERDecodable");
            write_import(file, "com.vyr.coders.xer.XerReader");
        }
        write_import(file, "com.vyr.coders.xer.XerCoder");
    }
    if (flag_explicit(flag::constraints) && flag_on(flag::constraints))
        write_import(file, "com.vyr.util.GenericComparator");
}

} // namespace

void java_new_line(FILE* file) {
    write(file, "\n" + java_indentation(java_level));
}

void java_line(FILE* file, const char* text, const char* second, const char* third) {
    java_new_line(file);
    for (const char* part : {text, second, third})
        if (part != nullptr) write(file, part);
}

void java_line_printf(FILE* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    java_new_line(file);
    write(file, text);
}

void java_printf_new_line(FILE* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    write(file, text);
    java_new_line(file);
}

void java_open_brace(FILE* file) {
    java_line(file, "{");
    ++java_level;
    java_new_line(file);
}

void java_close_brace(FILE* file) {
    --java_level;
    java_line(file, "}");
    java_new_line(file);
}

void java_braced_statement(FILE* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    java_open_brace(file);
    write(file, text);
    java_close_brace(file);
}

const char* copyright_line() {
    return "Generated by jalvern, the ASN.1 to Java compiler";
}

void java_write_file_header(FILE* file, const char* package, bool with_metadata) {
    write_framed(file, copyright_line());
    write(file, "\n");
    for (const char* line : notice_comment)
        write(file, line);
    if (directive_state.comment != nullptr) write_framed(file, directive_state.comment);
    file_printf(file, "/* Abstract syntax: %s */\n",
                java_comment_safe(forward_slashes(java_options.syntax_name)).c_str());
    file_printf(file, "/* ASN.1 Java project: %s.%s */\n", java_options.package_name, java_options.project_class);
    if (flag_on(flag::ztimestamp)) file_printf(file, "/* Created: %s */\n", time_stamp);
    file_printf(file, "/* %s version: %s */\n", JAVA_COMPILER_BANNER.product, JAVA_COMPILER_BANNER.version);
    write_options_comment(file);
    file_printf(file, "\npackage %s;\n\n", package);
    long position = std::ftell(file);
    java_current_file.import_position = position > 0 ? position : 0;
    file_printf(file, "import com.vyr.%s.*;\n", "asn1");
    if (with_metadata) file_printf(file, "import com.vyr.metadata.*;\n");
    if (flag_on(flag::toed)) write_coder_imports(file);
    java_level = 0;
}

FILE* java_open_file(const std::string& path, const char* package, bool with_metadata) {
    FILE* file = open_output_file(path.c_str());
    java_current_file = java_output{};
    java_current_file.stream = file;
    java_current_file.name = dupstr(path.c_str());
    java_write_file_header(file, package, with_metadata);
    return file;
}

void java_close_type_file(FILE* file) {
    if (file == nullptr) return;
    if (!java_file_uses_runtime && java_current_file.stream == file && java_current_file.import_position > 0) {
        std::fflush(file);
        if (std::fseek(file, java_current_file.import_position, SEEK_SET) == 0) {
            file_printf(file, "%-*s", RUNTIME_IMPORT_WIDTH, "");
            std::fseek(file, 0, SEEK_END);
        }
    }
    java_current_file = java_output{};
    java_file_uses_runtime = false;
    close_file(file);
}

std::string java_comment_safe(const std::string& text) {
    std::string safe;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
            safe += "* ";
            continue;
        }
        if (c == '\\') {
            size_t run = 0;
            while (i + run < text.size() && text[i + run] == '\\')
                ++run;
            safe.append(run, '\\');
            // A Unicode escape begins with a backslash that an even number of backslashes
            // precede; an odd run before 'u' is made even.
            if (i + run < text.size() && text[i + run] == 'u' && run % 2 == 1) safe += '\\';
            i += run - 1;
            continue;
        }
        safe += c;
    }
    return safe;
}
