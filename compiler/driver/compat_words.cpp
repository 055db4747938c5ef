// Resolution of the words of -zcompat and -allow into the option state, once every
// option has been read: compatibility flags and releases, and the -allow bits.
#include <cstring>
#include <string>
#include <vector>

#include "compiler/basic/command_line_state.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/driver/option_arguments.h"
#include "compiler/driver/option_keywords.h"
#include "compiler/driver/option_matching.h"
#include "compiler/driver/program_hooks.h"
#include "compiler/basic/option_state.h"

namespace {

constexpr int32_t RELEASE_V2_0 = 128;
constexpr int32_t RELEASE_V3_0 = 129;

// The row of `table` that the word selects: the first row that begins with it, resolved
// by find_keyword (an ambiguous word is fatal there). A word that begins no row is the
// fatal L0236S.
int resolve_keyword(const char* word, const keyword_row* rows, int row_count, keyword_table table) {
    int length = int(std::strlen(word));
    for (int i = 0; i < row_count; ++i) {
        if (keyword_compare(word, rows[i].keyword, length) != 0) continue;
        int row = i;
        if (find_keyword(word, length, row, table)) return row;
        break;
    }
    report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::L0236S, word);
    return -1;
}

// The version numbers at the start of a keyword "v<digits>.<digits>...", and the text
// after them; an empty list when the keyword does not begin so.
std::vector<int> keyword_version(const char* keyword, const char** rest) {
    std::vector<int> parts;
    const char* at = keyword;
    if (at[0] != 'v' || at[1] < '0' || at[1] > '9') {
        *rest = keyword;
        return parts;
    }
    ++at;
    while (*at >= '0' && *at <= '9') {
        int value = 0;
        while (*at >= '0' && *at <= '9' && value < 100000)
            value = value * 10 + (*at++ - '0');
        parts.push_back(value);
        if (at[0] == '.' && at[1] >= '0' && at[1] <= '9')
            ++at;
        else
            break;
    }
    *rest = at;
    return parts;
}

// Whether `release` is not newer than `version`, compared at the precision of `version`
// (release 4.2.3 counts as 4.2 against the behaviour keyword v4.2defaults).
bool release_not_after(const std::vector<int>& release, const std::vector<int>& version) {
    for (size_t i = 0; i < version.size(); ++i) {
        int part = i < release.size() ? release[i] : 0;
        if (part != version[i]) return part < version[i];
    }
    return true;
}

} // namespace

void set_compat_flag(int value) {
    if (value < 0 || value >= 32 * COMPAT_FLAG_WORDS) return;
    uint32_t mask = 1u << (value % 32);
    options.compat_requested[value / 32] |= mask;
    options.compat_effective[value / 32] |= mask;
}

// The release-behaviour keywords (v<version><behaviour>) name the behaviour as it was up
// to that version: the change was made after it. A release therefore gets the flag of
// every such keyword whose version it does not pass.
void apply_compat_value(const keyword_row& row) {
    if (row.value < COMPAT_FIRST_RELEASE) {
        set_compat_flag(row.value);
        return;
    }
    const char* rest = nullptr;
    std::vector<int> release = keyword_version(row.keyword, &rest);
    if (release.empty()) return;
    for (const keyword_row& behaviour : compat_keyword_table) {
        if (behaviour.value >= COMPAT_FIRST_RELEASE) continue;
        std::vector<int> version = keyword_version(behaviour.keyword, &rest);
        if (version.empty() || *rest == '\0') continue;
        if (release_not_after(release, version)) set_compat_flag(behaviour.value);
    }
}

void resolve_compat_words() {
    for (const option_word_cell* cell = compat_words; cell != nullptr; cell = cell->next) {
        if (program_hooks != nullptr && program_hooks->own_compat_word != nullptr &&
            program_hooks->own_compat_word(cell->word))
            continue;
        int index =
            resolve_keyword(cell->word, compat_keyword_table, COMPAT_KEYWORD_ROWS, keyword_table::compat);
        if (index < 0) continue;
        const keyword_row& row = compat_keyword_table[index];
        int32_t value = row.value;
        // Lean output leaves out most of the older behaviours.
        bool kept_for_lean = value >= 200 || (value >= 55 && value <= 127) || value == 0 || value == 19 ||
                             value == 35 || value == 36;
        if (flag_on(flag::lean) && !kept_for_lean) {
            std::string option = std::string("compat ") + row.keyword;
            report_warning(PRINT_NO_LOCATION, 0, msg::L0254W, option.c_str(), "lean");
            continue;
        }
        apply_compat_value(row);
        if (value >= COMPAT_FIRST_RELEASE && (compat_release == 0 || value < compat_release))
            compat_release = value;
    }
    // The oldest releases and "nodefaultvalues" have no DER or CER.
    const char* excluding = compat_release == RELEASE_V2_0            ? "compat v2.0"
                            : compat_release == RELEASE_V3_0          ? "compat v3.0"
                            : compat_flag_on(compat::nodefaultvalues) ? "compat nodefaultvalues"
                                                                      : nullptr;
    if (excluding == nullptr) return;
    static const struct {
        int flag_id;
        const char* name;
    } rules[] = {{flag::der, "der"}, {flag::cer, "cer"}};
    for (const auto& rule : rules) {
        if (!flag_on(rule.flag_id)) continue;
        report_warning(PRINT_NO_LOCATION, 0, msg::L0254W, rule.name, excluding);
        set_flag(rule.flag_id, false);
    }
}

void resolve_allow_words() {
    for (const option_word_cell* cell = allow_words; cell != nullptr; cell = cell->next) {
        int index =
            resolve_keyword(cell->word, allow_keyword_table, ALLOW_KEYWORD_ROWS, keyword_table::allow);
        if (index >= 0) options.allow_bits |= 1u << allow_keyword_table[index].value;
    }
    allow_words = nullptr;
}
