// Test helper: small ASN.1 texts written to temporary files and opened as the lexer's
// current input, placed by the input-file list and the module list in a named file and
// module, so that messages show them there. Tests read tokens up to the one they need.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "compiler/basic/command_line_state.h"
#include "compiler/basic/files.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/lexer_view.h"
#include "compiler/lex/source_lines.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/ast/module_record.h"

// A temporary file holding a text, made with mkstemps in $TMPDIR (or /tmp) and removed
// when the object goes.
class temp_text_file {
public:
    explicit temp_text_file(const std::string& text, const char* suffix = ".asn") {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern =
            std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/lexXXXXXX" + suffix;
        int fd = mkstemps(&pattern[0], int(std::char_traits<char>::length(suffix)));
        if (fd < 0) return;
        path_ = pattern;
        size_t written = 0;
        while (written < text.size()) {
            ssize_t n = ::write(fd, text.data() + written, text.size() - written);
            if (n <= 0) break;
            written += size_t(n);
        }
        ::close(fd);
    }
    ~temp_text_file() {
        if (!path_.empty()) std::remove(path_.c_str());
    }
    temp_text_file(const temp_text_file&) = delete;
    temp_text_file& operator=(const temp_text_file&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The lexer reading one test text at a time.
class lexer_test_input {
public:
    lexer_test_input() = default;
    ~lexer_test_input() { close(); }
    lexer_test_input(const lexer_test_input&) = delete;
    lexer_test_input& operator=(const lexer_test_input&) = delete;

    // Makes `text` the current input from line 1, shown in messages as file `file` and,
    // unless `module` is empty, as module `module` (which holds every line).
    void open(const std::string& text, const std::string& file = "test.asn", const std::string& module = "") {
        close();
        file_ = std::make_unique<temp_text_file>(text);
        ASSERT_FALSE(file_->path().empty());
        stream_ = open_input_file(file_->path().c_str());
        ASSERT_NE(stream_, nullptr);
        set_current_input(stream_, file_->path().c_str());
        current_token.line = 1;
        file_name_ = file;
        record_ = input_file_record{};
        record_.name = file_name_.c_str();
        set_input_file_list(&record_);
        module_name_ = module;
        module_ = module_record{};
        cell_ = module_list_cell{};
        if (!module_name_.empty()) {
            module_.name_text = module_name_.c_str();
            cell_.module = &module_;
            module_list = &cell_;
        } else {
            module_list = nullptr;
        }
    }

    // Reads tokens until the current token starts at `offset` on global line `line`;
    // false when the end of the file comes first.
    bool read_to_token(int32_t line, int32_t offset) {
        for (;;) {
            next_token();
            if (current_token.line == line && lexer_token_offset() == offset && current_token.code != TK_EOF)
                return true;
            if (current_token.code == TK_EOF) return false;
        }
    }

    // Reads tokens up to the end of the file.
    void read_to_end() {
        do {
            next_token();
        } while (current_token.code != TK_EOF);
    }

    // Closes the input (the lexer is left without one) and removes its file.
    void close() {
        if (stream_ != nullptr) {
            if (current_input_stream() == stream_) set_current_input(nullptr, nullptr);
            close_file(stream_);
            stream_ = nullptr;
        }
        file_.reset();
        if (module_list == &cell_) module_list = nullptr;
        if (input_file_list() == &record_) set_input_file_list(nullptr);
    }

    const std::string& path() const { return file_->path(); }

private:
    std::unique_ptr<temp_text_file> file_;
    FILE* stream_ = nullptr;
    std::string file_name_;
    std::string module_name_;
    input_file_record record_{};
    module_record module_{};
    module_list_cell cell_{};
};
