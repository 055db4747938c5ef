// Matching of option words against the option table and of keywords against the
// -zcompat and -allow tables, by unique case-insensitive prefix.
#include "compiler/driver/option_matching.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/driver/option_keywords.h"
#include "compiler/driver/option_table.h"

// The candidate list of L0237S holds at most this many characters minus the length of
// the word, so that the whole message stays within 1,024 characters.
constexpr size_t CANDIDATE_TEXT_LIMIT = 947;

static int lower(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? u - 'A' + 'a' : u;
}

int keyword_compare(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        int ca = lower(a[i]);
        int cb = lower(b[i]);
        if (a[i] == '\0') return ca != cb ? ca - cb : -1;
        if (ca != cb) return ca - cb;
    }
    return 0;
}

// Names that are never offered as candidates: hidden options and the group delimiters.
static bool hidden_name(const char* name) {
    return name[0] == 'z' || std::strncmp(name, "noz", 3) == 0;
}

namespace {
// A uniform view of the three tables.
struct table_view {
    keyword_table kind;
    int count() const {
        switch (kind) {
        case keyword_table::options:
            return this_program->row_count;
        case keyword_table::compat:
            return COMPAT_KEYWORD_ROWS;
        case keyword_table::allow:
            return ALLOW_KEYWORD_ROWS;
        }
        return 0;
    }
    // The row's name, or null for a row of the option table that the program ignores.
    const char* name(int i) const {
        switch (kind) {
        case keyword_table::options: {
            const option_row& row = this_program->rows[i];
            return row_for_this_program(row) ? row.name : nullptr;
        }
        case keyword_table::compat:
            return compat_keyword_table[i].keyword;
        case keyword_table::allow:
            return allow_keyword_table[i].keyword;
        }
        return nullptr;
    }
};
} // namespace

bool find_keyword(const char* word, int length, int& row, keyword_table table) {
    if ((length == 1 && word[0] == 'h') || (length == 3 && std::strncmp(word, "noh", 3) == 0)) return true;
    table_view view{table};
    int count = view.count();
    int start = row < 0 ? 0 : row;
    while (start < count &&
           (view.name(start) == nullptr || keyword_compare(word, view.name(start), length) != 0))
        ++start;
    if (start >= count) return false;

    size_t limit = size_t(length) < CANDIDATE_TEXT_LIMIT ? CANDIDATE_TEXT_LIMIT - size_t(length) : 0;
    std::string candidates;
    bool ambiguous = false;
    bool list_closed = false;
    for (int i = start; i < count; ++i) {
        const char* name = view.name(i);
        if (name == nullptr || keyword_compare(word, name, length) != 0) continue;
        if (std::strlen(name) == size_t(length)) {
            row = i;
            return true;
        }
        if (i != start) ambiguous = true;
        if (list_closed || hidden_name(name)) continue;
        std::string item = (candidates.empty() ? "'" : ", '") + std::string(name) + "'";
        if (candidates.size() + item.size() > limit) {
            candidates += ", ... ";
            list_closed = true;
        } else {
            candidates += item;
        }
    }
    if (!ambiguous) {
        row = start;
        return true;
    }
    if (!candidates.empty())
        report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::L0237S, word, candidates.c_str());
    else
        report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::L0236S, word);
    return false;
}

// Whether the whole word is "help", in any letter case.
static bool is_help_word(const char* word) {
    static const char help[] = "help";
    for (int i = 0; i < 5; ++i)
        if (lower(word[i]) != help[i]) return false;
    return true;
}

bool match_option(const char* word, int length, int& row) {
    if (is_help_word(word)) return false;
    if (row < 0 || row >= this_program->row_count) return false;
    const option_row& candidate = this_program->rows[row];
    if (!row_for_this_program(candidate) || keyword_compare(word, candidate.name, length) != 0) return false;
    return find_keyword(word, length, row, keyword_table::options);
}

bool option_has_code(const char* word, int length, uint32_t code1, uint32_t code2, uint32_t code3) {
    int seen = 0;
    for (int i = 0; i < this_program->row_count && seen < 3; ++i) {
        uint32_t code = this_program->rows[i].handling_code;
        if (code != code1 && code != code2 && code != code3) continue;
        ++seen;
        int row = i;
        if (match_option(word, length, row)) return true;
    }
    return false;
}

int find_row_by_code(uint32_t code) {
    for (int i = 0; i < this_program->row_count; ++i)
        if (this_program->rows[i].handling_code == code) return i;
    return -1;
}

int find_option_row(const char* word) {
    if (word[0] == '-' || word[0] == '/') ++word;
    int length = int(std::strlen(word));
    for (int i = 0; i < this_program->row_count; ++i) {
        int row = i;
        if (match_option(word, length, row)) return row;
    }
    return -1;
}

int find_row_by_name(const char* name) {
    for (int i = 0; i < this_program->row_count; ++i) {
        const option_row& row = this_program->rows[i];
        if (row_for_this_program(row) && std::strcmp(row.name, name) == 0) return i;
    }
    return -1;
}

bool begins_option(const char* word) {
    if (word[0] == '-') return true;
    if (word[0] != '/') return false;
    if (std::strchr(word + 1, '/') != nullptr) return false;
    struct stat info;
    return stat(word, &info) != 0;
}
