// Type kinds are spelled by their names (runtime/core/kinds.def, K_* in the run-time, GK_* in
// the compiler's generated model), never by their numbers: a bare number in a switch on a kind
// or in a comparison with a kind hides which representation the code means. These tests read
// the run-time, the TLV printer, the compiler's control-table builder and the Java compiler
// (whose own storage kinds are named in javagen/classes/java_kinds.h) and fail on any such
// number outside tests and the folders of the exclusion list.
//
// What counts as a kind: the variable `kind`, or the member `kind` of an object whose name says
// it is a type (`type->kind`, `t->kind`, `string_type.kind`, `type_table[i].kind`). Other
// `kind` members (a marked object's kind, a position piece's kind) are not type kinds and are
// left alone. Checked are `case` labels of a switch on a kind (not those of a switch nested in
// it), comparisons of a kind with a number (==, !=, <, <=, >, >=, either side) and the lists
// of `kind_in(kind, {...})`.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Folders left out of the scan while they still use numbers for kinds (none now; a folder
// added here must exist, which a test checks).
const std::vector<std::string> not_yet_converted = {};

fs::path repository_root() {
    return fs::path(TESTDATA_DIR).parent_path();
}

bool is_word(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The text with comments, string literals and character literals blanked out; newlines and
// offsets are kept, so positions still give line numbers.
std::string code_only(const std::string& text) {
    std::string out = text;
    size_t i = 0, n = text.size();
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < n) {
        if (text.compare(i, 2, "//") == 0) {
            size_t end = text.find('\n', i);
            if (end == std::string::npos) end = n;
            blank(i, end);
            i = end;
        } else if (text.compare(i, 2, "/*") == 0) {
            size_t end = text.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (text[i] == '"' ||
                   (text[i] == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
            // A digit separator (1'000) is no character literal.
            char quote = text[i];
            size_t k = i + 1;
            while (k < n && text[k] != quote && text[k] != '\n')
                k += text[k] == '\\' ? 2 : 1;
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// Where the type-kind expression that ends with the word `kind` at `at` begins, or npos when
// the word there is not a type kind (a member of something that is not a type).
size_t kind_expression_start(const std::string& s, size_t at) {
    size_t i = at;
    while (i > 0 && s[i - 1] == ' ')
        --i;
    bool member = false;
    if (i >= 2 && s[i - 1] == '>' && s[i - 2] == '-') {
        i -= 2;
        member = true;
    } else if (i >= 1 && s[i - 1] == '.') {
        i -= 1;
        member = true;
    }
    if (!member) return i == at || !is_word(s[at - 1]) ? at : std::string::npos;
    if (i > 0 && s[i - 1] == ']') { // a subscript: types[i].kind
        int depth = 0;
        while (i > 0) {
            --i;
            if (s[i] == ']') ++depth;
            if (s[i] == '[' && --depth == 0) break;
        }
    }
    size_t end = i;
    while (i > 0 && is_word(s[i - 1]))
        --i;
    std::string base = s.substr(i, end - i);
    std::string lower = base;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    bool typed = base == "t" || lower.find("type") != std::string::npos;
    return typed && !base.empty() ? i : std::string::npos;
}

// Every offset of a type-kind expression's final word `kind`, with the expression's start.
struct kind_use {
    size_t start, end;
};
std::vector<kind_use> kind_uses(const std::string& s) {
    std::vector<kind_use> uses;
    for (size_t at = s.find("kind"); at != std::string::npos; at = s.find("kind", at + 1)) {
        size_t end = at + 4;
        if (end < s.size() && is_word(s[end])) continue;
        if (at > 0 && is_word(s[at - 1])) continue;
        size_t start = kind_expression_start(s, at);
        if (start != std::string::npos) uses.push_back({start, end});
    }
    return uses;
}

size_t skip_spaces(const std::string& s, size_t i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

// The length of a comparison operator at `i` (0 for none; shifts and arrows are none).
size_t comparison_at(const std::string& s, size_t i) {
    if (s.compare(i, 2, "==") == 0 || s.compare(i, 2, "!=") == 0) return 2;
    if (s.compare(i, 2, "<=") == 0 || s.compare(i, 2, ">=") == 0) return s.compare(i, 3, "<=>") == 0 ? 0 : 2;
    if ((s[i] == '<' || s[i] == '>') && (i + 1 >= s.size() || (s[i + 1] != '<' && s[i + 1] != '>')) &&
        (i == 0 || (s[i - 1] != '-' && s[i - 1] != '<' && s[i - 1] != '>')))
        return 1;
    return 0;
}

// The end of a whole number at `i`, or `i` when none starts there.
size_t number_end(const std::string& s, size_t i) {
    size_t k = i;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])))
        ++k;
    if (k == i || (k < s.size() && (is_word(s[k]) || s[k] == '.'))) return i;
    return k;
}

size_t matching(const std::string& s, size_t open, char o, char c) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == o) ++depth;
        if (s[i] == c && --depth == 0) return i;
    }
    return s.size();
}

int line_of(const std::string& s, size_t at) {
    return 1 + int(std::count(s.begin(), s.begin() + std::ptrdiff_t(at), '\n'));
}

// The bare kind numbers of one source text: "line: number" for each, in text order.
std::vector<std::string> bare_kind_numbers(const std::string& text) {
    const std::string s = code_only(text);
    std::vector<std::pair<size_t, std::string>> found;
    auto note = [&](size_t at, size_t end) { found.emplace_back(at, s.substr(at, end - at)); };

    // Comparisons, the number on either side.
    for (const kind_use& use : kind_uses(s)) {
        size_t i = skip_spaces(s, use.end);
        if (size_t op = i < s.size() ? comparison_at(s, i) : 0) {
            size_t n = skip_spaces(s, i + op);
            size_t e = number_end(s, n);
            // `kind < 0` and `kind >= 0` test the sign of a number read from elsewhere.
            bool sign_test =
                e == n + 1 && s[n] == '0' && (s.compare(i, op, "<") == 0 || s.compare(i, op, ">=") == 0);
            if (e != n && !sign_test) note(n, e);
        }
        size_t j = use.start;
        while (j > 0 && s[j - 1] == ' ')
            --j;
        for (size_t op : {size_t(2), size_t(1)}) {
            if (j < op || comparison_at(s, j - op) != op) continue;
            size_t k = j - op;
            while (k > 0 && s[k - 1] == ' ')
                --k;
            size_t b = k;
            while (b > 0 && std::isdigit(static_cast<unsigned char>(s[b - 1])))
                --b;
            if (b != k && (b == 0 || (!is_word(s[b - 1]) && s[b - 1] != '.'))) note(b, k);
            break;
        }
    }

    // Switches on a kind: their own case labels.
    struct block {
        size_t open, close;
        bool on_kind;
    };
    std::vector<block> switches;
    for (size_t at = s.find("switch"); at != std::string::npos; at = s.find("switch", at + 1)) {
        if ((at > 0 && is_word(s[at - 1])) || (at + 6 < s.size() && is_word(s[at + 6]))) continue;
        size_t paren = skip_spaces(s, at + 6);
        if (paren >= s.size() || s[paren] != '(') continue;
        size_t close_paren = matching(s, paren, '(', ')');
        std::string expression = s.substr(paren + 1, close_paren - paren - 1);
        size_t first = expression.find_first_not_of(" \n\t"), last = expression.find_last_not_of(" \n\t");
        bool on_kind = false;
        if (first != std::string::npos && last - first >= 3 && expression.compare(last - 3, 4, "kind") == 0) {
            std::string trimmed = expression.substr(first, last - first + 1);
            on_kind = kind_expression_start(trimmed, trimmed.size() - 4) == 0;
        }
        size_t open = s.find('{', close_paren);
        if (open == std::string::npos) continue;
        switches.push_back({open, matching(s, open, '{', '}'), on_kind});
    }
    for (const block& sw : switches) {
        if (!sw.on_kind) continue;
        for (size_t at = s.find("case", sw.open); at != std::string::npos && at < sw.close;
             at = s.find("case", at + 1)) {
            if (is_word(s[at - 1]) || is_word(s[at + 4])) continue;
            bool nested = std::any_of(switches.begin(), switches.end(), [&](const block& inner) {
                return inner.open > sw.open && inner.close < sw.close && at > inner.open && at < inner.close;
            });
            if (nested) continue;
            size_t n = skip_spaces(s, at + 4);
            if (size_t e = number_end(s, n); e != n) {
                note(n, e);
                size_t dots = skip_spaces(s, e);
                if (s.compare(dots, 3, "...") == 0) {
                    size_t m = skip_spaces(s, dots + 3);
                    if (size_t f = number_end(s, m); f != m) note(m, f);
                }
            }
        }
    }

    // kind_in(kind, {...}) lists.
    for (size_t at = s.find("kind_in"); at != std::string::npos; at = s.find("kind_in", at + 1)) {
        if ((at > 0 && is_word(s[at - 1])) || is_word(s[at + 7])) continue;
        size_t paren = skip_spaces(s, at + 7);
        if (paren >= s.size() || s[paren] != '(') continue;
        size_t brace = s.find('{', paren), close = s.find('}', paren);
        if (brace == std::string::npos || close == std::string::npos || brace > close) continue;
        std::string first_argument = s.substr(paren + 1, s.find(',', paren) - paren - 1);
        if (kind_uses(first_argument).empty()) continue;
        for (size_t i = brace + 1; i < close;) {
            size_t e = number_end(s, i);
            if (e != i && !is_word(s[i - 1])) {
                note(i, e);
                i = e;
            } else {
                ++i;
            }
        }
    }

    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<std::string> lines;
    for (const auto& [at, number] : found)
        lines.push_back(std::to_string(line_of(s, at)) + ": " + number);
    return lines;
}

bool excluded(const std::string& relative) {
    return std::any_of(not_yet_converted.begin(), not_yet_converted.end(), [&](const std::string& folder) {
        return relative.compare(0, folder.size() + 1, folder + "/") == 0;
    });
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files checked: the run-time, the TLV printer, the compiler's control-table builder and
// the Java compiler, without tests.
std::vector<std::string> checked_files() {
    std::vector<std::string> files;
    fs::path root = repository_root();
    for (const char* folder : {"runtime", "tlvprint", "compiler/outputs", "javagen"}) {
        if (!fs::exists(root / folder)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            fs::path relative = fs::relative(entry.path(), root);
            if (std::find(relative.begin(), relative.end(), fs::path("tests")) != relative.end()) continue;
            std::string name = relative.generic_string();
            if (name.rfind("compiler/outputs/", 0) == 0 &&
                entry.path().filename().string().rfind("ctable_", 0) != 0)
                continue;
            files.push_back(name);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(KindNamesTest, NoBareKindNumberOutsideTheExcludedFolders) {
    std::vector<std::string> files = checked_files();
    if (files.empty()) GTEST_SKIP() << "no sources beside the test data";
    int read = 0;
    for (const std::string& file : files) {
        if (excluded(file)) continue;
        ++read;
        for (const std::string& use : bare_kind_numbers(read_file(repository_root() / file)))
            ADD_FAILURE() << file << ":" << use << " (a type kind by number; use its name from kinds.def)";
    }
    EXPECT_GT(read, 200);
}

// Every folder of the exclusion list still exists (an entry for a folder that moved would
// hide nothing and stay forever).
TEST(KindNamesTest, EveryExcludedFolderExists) {
    fs::path root = repository_root();
    if (!fs::exists(root / "runtime")) GTEST_SKIP() << "no sources beside the test data";
    for (const std::string& folder : not_yet_converted)
        EXPECT_TRUE(fs::is_directory(root / folder)) << folder;
}

// The scan over small texts: what it reports and what it must leave alone.
TEST(KindNamesTest, TheScanFindsBareKindsAndNothingElse) {
    struct Case {
        const char* text;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"switch (type->kind) {\ncase 3:\ncase K_SET: break;\n}", {"2: 3"}},
        {"switch (kind) { case 31 ... 37: break; }", {"1: 31", "1: 37"}},
        {"switch (t->kind) { case K_REAL: switch (width) { case 4: break; } }", {}},
        {"switch (width) { case 1: case 2: break; }", {}},
        {"switch (mark->kind) { case 2: break; }", {}},
        {"switch (type->kind_datum) { case 22: break; }", {}},
        {"if (type->kind == 20) {}", {"1: 20"}},
        {"if (20 == kind) {}", {"1: 20"}},
        {"bool b = kind >= 22 && kind <= K_CHAR_STRING_POINTER;", {"1: 22"}},
        {"x = table->type_table[i].kind != 5;", {"1: 5"}},
        {"x = string_type->kind < 3;", {"1: 3"}},
        {"x = mm->kind == 4 || node.kind == 2;", {}},
        {"x = literal_kind == 1 || kind_of(t) == 2;", {}},
        {"x = kind == K_INTEGER; // kind == 3 in a comment", {}},
        {"const char* s = \"kind == 3\";", {}},
        {"x = kind << 2; y = kind >> 1; z = kind == 0x10;", {}},
        {"x = kind == 2.5;", {}},
        {"if (type->kind < 0 || kind >= 0 || kind > 0) {}", {"1: 0"}},
        {"if (kind_in(kind, {11, 12, K_CHOICE})) {}", {"1: 11", "1: 12"}},
        {"if (kind_in(level, {1, 2})) {}", {}},
        {"x = ckind == 3 || type->ckind == 4;", {}},
        {"x = a.field->type->kind == JK_HUGE_DEFERRED ? 1 : element->type->kind != 90;", {"1: 90"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bare_kind_numbers(c.text), c.found) << c.text;
}

} // namespace
