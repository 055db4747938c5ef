// Speed of the lexer over a module of typical assignments (names, reserved words,
// numbers, strings and comments), and of a lookahead of three tokens at every token.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/layer_hooks.h"
#include "compiler/basic/files.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/reserved_words.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

namespace {

// A temporary file holding `count` copies of a block of assignments; removed at the end.
class sample_module {
public:
    explicit sample_module(int count) {
        std::string block = "Record-%d ::= SEQUENCE {  -- a record\n"
                            "    id INTEGER (0..65535),\n"
                            "    name UTF8String (SIZE (1..64)) DEFAULT \"none\",\n"
                            "    flags BIT STRING { a(0), b(1) } DEFAULT '01'B,\n"
                            "    /* nested /* comment */ */ ratio REAL DEFAULT 1.5E3\n"
                            "}\n";
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/lexbenchXXXXXX.asn";
        int fd = mkstemps(&path_[0], 4);
        if (fd < 0) return;
        FILE* out = fdopen(fd, "w");
        for (int i = 0; i < count; ++i)
            std::fprintf(out, block.c_str(), i);
        std::fclose(out);
    }
    ~sample_module() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Prepares a compilation state with the reserved words and opens the module.
FILE* open_module(const sample_module& module) {
    install_layer_hooks();
    free_all_memory();
    name_table_init();
    scope_init();
    lexer_reset();
    register_reserved_words(nullptr);
    message_stream = nullptr;
    FILE* stream = open_input_file(module.path().c_str());
    set_current_input(stream, module.path().c_str());
    return stream;
}

void lex_module(benchmark::State& state) {
    sample_module module(int(state.range(0)));
    int64_t tokens = 0;
    for (auto _ : state) {
        FILE* stream = open_module(module);
        for (next_token(); current_token.code != TK_EOF; next_token())
            ++tokens;
        set_current_input(nullptr, nullptr);
        close_file(stream);
    }
    state.SetItemsProcessed(tokens);
    files_reset();
    free_all_memory();
}

void lex_module_with_lookahead(benchmark::State& state) {
    sample_module module(int(state.range(0)));
    int64_t tokens = 0;
    for (auto _ : state) {
        FILE* stream = open_module(module);
        for (next_token(); current_token.code != TK_EOF; next_token()) {
            peek_tokens();
            ++tokens;
        }
        set_current_input(nullptr, nullptr);
        close_file(stream);
    }
    state.SetItemsProcessed(tokens);
    files_reset();
    free_all_memory();
}

} // namespace

BENCHMARK(lex_module)->Arg(1000);
BENCHMARK(lex_module_with_lookahead)->Arg(1000);
