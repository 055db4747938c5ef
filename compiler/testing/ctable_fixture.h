// Test helper: compiles an ASN.1 text with the given options through the compiler
// library (compiler_compile on a file in a fresh temporary directory) and keeps the
// control table that the compilation produced, or null when it produced none. The
// destructor releases the result and the context and clears the option state that the
// compilation left behind, so that the next compilation starts clean.
//
//     ctable_compilation c("M DEFINITIONS ::= BEGIN T ::= INTEGER END", "-per");
//     ASSERT_NE(c.table, nullptr) << c.messages;
//     const ct_type_entry* t = c.type_named("T");
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "compiler/basic/command_line_state.h"
#include "compiler/basic/compile_state.h"
#include "compiler/basic/option_state.h"
#include "compiler/driver/compiler_context.h"
#include "compiler/driver/compiler_library.h"
#include "compiler/driver/driver.h"
#include "compiler/outputs/ctable_builder.h"
#include "compiler/testing/temp_directory.h"
#include "runtime/core/control_table.h"

class ctable_compilation {
public:
    // Compiles `asn1_text` (written to "input.asn") with `option_text` before the file name.
    ctable_compilation(const std::string& asn1_text, const std::string& option_text)
        : directory_(std::make_unique<temp_directory>("ctable_test")) {
        temp_directory::write_file("input.asn", asn1_text);
        run(option_text + " input.asn");
    }

    // Compiles with a full command text (options and file names, no file is written).
    struct command_text_tag {};
    ctable_compilation(command_text_tag, const std::string& command_text)
        : directory_(std::make_unique<temp_directory>("ctable_test")) {
        run(command_text);
    }

    // Compiles `asn1_text` as the environment does: in IDE mode, with a progress callback,
    // so that the context receives the result rows.
    struct ide_mode_tag {};
    ctable_compilation(ide_mode_tag, const std::string& asn1_text, const std::string& option_text)
        : directory_(std::make_unique<temp_directory>("ctable_test")) {
        temp_directory::write_file("input.asn", asn1_text);
        run(option_text + " input.asn", true);
    }

    ~ctable_compilation() {
        if (context != nullptr) {
            compiler_release_result(context, result);
            compiler_free_context(context);
        }
        options = option_state{};
        message_stream = stdout;
        output_stream = stdout;
        current_context = nullptr;
        // The input list of the compilation lived in its heap, which is gone.
        asn1_inputs = nullptr;
        asn1_input_count = 0;
        directory_.reset();
    }
    ctable_compilation(const ctable_compilation&) = delete;
    ctable_compilation& operator=(const ctable_compilation&) = delete;

    // The type entry at the index, or null past the table's end.
    const ct_type_entry* type(uint32_t index) const {
        if (table == nullptr || index >= table->type_count) return nullptr;
        return &table->type_table[index];
    }

    // The index of the first type entry whose name (after any name prefix) is `name`, or -1.
    int type_index_named(const char* name) const {
        if (table == nullptr) return -1;
        for (int i = 0; i < table->type_count; ++i) {
            const char* text = table->type_table[i].name;
            if (text != nullptr && std::strcmp(skip_name_prefix(text), name) == 0) return i;
        }
        return -1;
    }
    const ct_type_entry* type_named(const char* name) const {
        int index = type_index_named(name);
        return index >= 0 ? type(uint32_t(index)) : nullptr;
    }

    // The data that the builder captured for the init routine behind the header (the
    // table must exist).
    const ctable_init_data& init() const {
        return reinterpret_cast<const ctable_block*>(table)->init;
    }

    // The type index of PDU n (counted from 1), or -1.
    int pdu_type(int n) const {
        if (table == nullptr || table->pdu_table == nullptr || n < 1 || n > table->pdu_count) return -1;
        return table->pdu_table[n - 1];
    }

    // The PDU number (counted from 1) of the type with that name, or 0 when it is no PDU.
    int pdu_named(const char* name) const {
        int index = type_index_named(name);
        for (int n = 1; table != nullptr && index >= 0 && n <= table->pdu_count; ++n)
            if (pdu_type(n) == index) return n;
        return 0;
    }

    // A name without its name prefix (a first byte of 1 to 31 opens a flag prefix, a first
    // byte of 0x80 or more is a one-byte prefix).
    static const char* skip_name_prefix(const char* name) {
        auto byte = [&](size_t i) { return uint8_t(name[i]); };
        if (byte(0) >= 0x80) return name + 1;
        if (byte(0) == 0 || byte(0) >= 32) return name;
        size_t at = 0;
        uint32_t flags = 0;
        int flag_count = 0;
        uint8_t first = byte(at++);
        for (int bit = 0; bit < 4; ++bit)
            if (first & (0x08 >> bit)) ++flags;
        bool more = (first & 0x10) != 0;
        while (more) {
            uint8_t next = byte(at++);
            for (int bit = 0; bit < 7; ++bit)
                if (next & (0x40 >> bit)) ++flags;
            more = (next & 0x80) != 0;
        }
        for (flag_count = 0; uint32_t(flag_count) < flags; ++flag_count)
            while (byte(at++) & 0x80) {}
        return name + at;
    }

    compiler_context* context = nullptr;
    int status = -1;
    void* result = nullptr;
    const control_table* table = nullptr;
    std::string messages; // the error file's text

private:
    void run(const std::string& command_text, bool ide_mode = false) {
        context = compiler_new_context(nullptr, nullptr, nullptr);
        if (context == nullptr) return;
        if (ide_mode) {
            context->flags |= CTX_IDE_MODE;
            compiler_set_progress(context, nullptr, [](void*, int, const char*) { return 0; });
        }
        status = compiler_compile(context, command_text.c_str(), "errors.err", &result);
        table = static_cast<const control_table*>(result);
        messages = temp_directory::read_file("errors.err");
    }

    std::unique_ptr<temp_directory> directory_;
};
