// Suppression of warnings and informatory messages, and the downgradable errors.
#include "compiler/basic/message_suppression.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "compiler/basic/message_text.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"

namespace {

// Warnings that stay visible in relaxed mode (69 numbers).
const char* const relaxed_visible_warnings[] = {
    /*  0 */ "0177", "0255", "0256", "0277", "0289", "0467", "0468", "0470", "0474", "0878",
    /* 10 */ "1193", "1202", "0024", "0037", "0038", "0065", "0076", "0077", "0089", "0183",
    /* 20 */ "0189", "0203", "0205", "0206", "0207", "0208", "0211", "0235", "0239", "0254",
    /* 30 */ "0258", "0263", "0269", "0300", "0301", "0312", "0319", "0332", "0335", "0351",
    /* 40 */ "0412", "0413", "0466", "0482", "0499", "0500", "0541", "0548", "0586", "0588",
    /* 50 */ "0590", "0591", "0593", "0601", "0673", "0674", "0727", "0730", "0811", "0832",
    /* 60 */ "1014", "1215", "1290", "1292", "1293", "1294", "1309", "1321", "1323",
};
static_assert(sizeof relaxed_visible_warnings / sizeof relaxed_visible_warnings[0] == 69);

// Informatory messages that stay visible in relaxed mode (10 numbers): among them 0336, the
// input that holds no module, which ends the compilation as failed and so must be seen.
const char* const relaxed_visible_infos[] = {
    /* 0 */ "0220", "0284", "0285", "0286", "0287", "0288", "0504", "0556", "1164", "0336",
};
static_assert(sizeof relaxed_visible_infos / sizeof relaxed_visible_infos[0] == 10);

// Errors that may be downgraded to warnings, then the empty end entry.
const char* const downgradable_errors[DOWNGRADABLE_ERROR_COUNT + 1] = {
    /*  0 */ "0076", "0077", "0049", "0319", "0305", "0811", "0760",
    /*  7 */ "0832", "1078", "1130", "1162", "1191", "1207", "1211",
    /* 14 */ "",
};

std::vector<uint32_t> relaxed_list;
std::deque<message_number_cell> user_cells; // storage of the user's list (stable addresses)
message_number_cell* user_head = nullptr;
const message_number_cell* module_list = nullptr;
const message_number_cell* global_list = nullptr;

// True when a list holds `number` as a number to suppress (mark 0).
bool list_holds(const message_number_cell* cell, const char* number) {
    for (; cell != nullptr; cell = cell->next)
        if (cell->mark == 0 && std::memcmp(cell->number, number, 4) == 0) return true;
    return false;
}

// Searches the sorted relaxed list for the number; the walk stops at the first
// larger entry.
bool relaxed_list_holds(const char* number) {
    uint32_t word = message_number_word(number);
    for (uint32_t entry : relaxed_list) {
        if (entry == word) return true;
        if (entry > word) break;
    }
    return false;
}

} // namespace

bool add_user_message_cell(const char* number, bool downgrade) {
    if (number == nullptr || strnlen(number, 4) < 4) return false;
    message_number_cell& cell = user_cells.emplace_back();
    std::memcpy(cell.number, number, 4);
    if (downgrade && cell.number[0] >= '0' && cell.number[0] <= '9')
        cell.number[0] = char(cell.number[0] + 'A');
    cell.mark = downgrade ? MESSAGE_MARK_DOWNGRADE : 0;
    cell.next = user_head;
    user_head = &cell;
    return true;
}

const message_number_cell* user_message_list() {
    return user_head;
}

void set_module_suppress_list(const message_number_cell* head) {
    module_list = head;
}
void set_global_suppress_list(const message_number_cell* head) {
    global_list = head;
}
const message_number_cell* module_suppress_list() {
    return module_list;
}
const message_number_cell* global_suppress_list() {
    return global_list;
}

void build_relaxed_list() {
    relaxed_list.clear();
    if (!flag_on(flag::relaxedMode) || flag_explicit(flag::nowarningmessages)) return;
    for (const char* number : relaxed_visible_warnings)
        relaxed_list.push_back(message_number_word(number));
    if (!flag_explicit(flag::noinformatorymessages))
        for (const char* number : relaxed_visible_infos)
            relaxed_list.push_back(message_number_word(number));
    std::sort(relaxed_list.begin(), relaxed_list.end());
}

const std::vector<uint32_t>& relaxed_visible_list() {
    return relaxed_list;
}

bool message_is_suppressed(const char* text) {
    if (text == nullptr || message_has_id(text, "L1244I")) return false;
    int at = message_number_index(text);
    if (at < 0) return false; // a text without a message number is never suppressed
    const char* number = text + at;
    char severity = number[4];
    if (!message_has_id(text, "C0245I") && !message_has_id(text, "C0043I") &&
        !message_has_id(text, "C1310I")) {
        bool hidden_by_flag = (severity == 'I' && flag_on(flag::noinformatorymessages)) ||
                              (severity == 'W' && flag_on(flag::nowarningmessages));
        if (hidden_by_flag) {
            if (relaxed_list.empty()) return true;
            if (!relaxed_list_holds(number)) {
                if (flag_on(flag::relaxedMode)) counters.relaxed_suppression_seen = true;
                return true;
            }
        }
    }
    if (list_holds(user_head, number)) return true;
    if (flag_on(flag::ignoresuppress)) return false;
    return list_holds(module_list, number) || list_holds(global_list, number);
}

bool user_list_downgrades(const char* text) {
    int at = message_number_index(text);
    if (at < 0) return false;
    char shifted[4];
    std::memcpy(shifted, text + at, 4);
    shifted[0] = char(shifted[0] + 'A');
    for (const message_number_cell* cell = user_head; cell != nullptr; cell = cell->next)
        if (cell->mark == MESSAGE_MARK_DOWNGRADE && std::memcmp(cell->number, shifted, 4) == 0) return true;
    return false;
}

bool is_downgradable_error(const char* number) {
    if (number == nullptr || strnlen(number, 4) < 4) return false;
    for (int i = 0; i < DOWNGRADABLE_ERROR_COUNT; ++i)
        if (std::memcmp(downgradable_errors[i], number, 4) == 0) return true;
    return false;
}

const char* downgradable_error_at(int index) {
    if (index < 0 || index >= DOWNGRADABLE_ERROR_COUNT) return downgradable_errors[DOWNGRADABLE_ERROR_COUNT];
    return downgradable_errors[index];
}

void reset_message_suppression() {
    relaxed_list.clear();
    user_cells.clear();
    user_head = nullptr;
    module_list = nullptr;
    global_list = nullptr;
}

namespace {
bool warnings_on = true;
} // namespace

bool warnings_enabled() {
    return warnings_on;
}

void set_warnings_enabled(bool on) {
    warnings_on = on;
}
