// The reader of TIME PropertySettings: the text inside the quotes of SETTINGS "..." is
// lexed in the lexer's settings mode (the quote and "=" are tokens of their own), read
// pair by pair into one settings record per Basic kind, checked for settings that the
// Basic setting makes meaningless, and handed back as a kind-20 constraint element.
#include "compiler/parse/property_settings.h"

#include <cstring>

#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/time_settings.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

namespace {

constexpr uint32_t KIND_BITS = 0x3E; // TIME_KIND_DATE ... TIME_KIND_REC_INTERVAL

// The properties, in table order. `basic_kind` is the kind of the record that holds the
// property's settings (Basic itself: the record of its value); `ignored_when` the Basic
// kinds under which a setting of the property means nothing.
struct property_row {
    name_atom* const* name;
    uint32_t bit;
    uint32_t ignored_when;
    uint32_t basic_kind;
    const char* allowed; // the settings named in the expectation message
};

// clang-format off
const property_row property_table[] = {
    /* 0 */ {&kw_Basic, PROPERTY_BASIC, 0, 0,
             "'Date','Time','Date-Time','Interval', or 'Rec-Interval'"},
    /* 1 */ {&kw_Date, PROPERTY_DATE, TIME_KIND_TIME, TIME_KIND_DATE,
             "'C','Y','YM','YMD','YW','YWD', or 'YD'"},
    /* 2 */ {&kw_Year, PROPERTY_YEAR, TIME_KIND_TIME, TIME_KIND_DATE,
             "'Basic','Proleptic','Negative', or 'Ln'"},
    /* 3 */ {&kw_Time, PROPERTY_TIME, TIME_KIND_DATE, TIME_KIND_TIME,
             "'H','HM','HMS','HFn','HMFn', or 'HMSFn'"},
    /* 4 */ {&kw_Local_or_UTC, PROPERTY_LOCAL_OR_UTC, TIME_KIND_DATE, TIME_KIND_TIME,
             "'L','LD', or 'Z'"},
    /* 5 */ {&kw_Interval_type, PROPERTY_INTERVAL_TYPE, 0xE, TIME_KIND_INTERVAL,
             "'SE','SD', 'D', or 'DE'"},
    /* 6 */ {&kw_SE_point, PROPERTY_SE_POINT, 0xE, TIME_KIND_INTERVAL,
             "'Date','Time', or 'Date-Time'"},
    /* 7 */ {&kw_Recurrence, PROPERTY_RECURRENCE, 0x1E, TIME_KIND_REC_INTERVAL,
             "'Unlimited' or 'Rn'"},
    /* 8 */ {&kw_Midnight, PROPERTY_MIDNIGHT, TIME_KIND_DATE, TIME_KIND_TIME,
             "'Start' or 'End'"},
};
// clang-format on
constexpr int PROPERTY_ROWS = sizeof property_table / sizeof property_table[0];

// A setting written as a name that the keyword atoms hold.
struct named_setting {
    name_atom* const* name;
    uint32_t bits;
};

// The Basic values in table order, each with the properties that it makes meaningless.
struct basic_row {
    name_atom* const* name;
    uint32_t kind;
    uint32_t meaningless;
};
// clang-format off
const basic_row basic_table[] = {
    /* 0 */ {&kw_Date, TIME_KIND_DATE, 0x1F8},
    /* 1 */ {&kw_Time, TIME_KIND_TIME, 0xE6},
    /* 2 */ {&kw_Date_Time, TIME_KIND_DATE_TIME, 0xE0},
    /* 3 */ {&kw_Interval, TIME_KIND_INTERVAL, 0x80},
    /* 4 */ {&kw_Rec_Interval, TIME_KIND_REC_INTERVAL, 0},
};
const named_setting year_settings[] = {
    /* 0 */ {&kw_Basic, 0x1000},
    /* 1 */ {&kw_Proleptic, 0x2000},
    /* 2 */ {&kw_Negative, 0x4000},
};
const named_setting se_point_settings[] = {
    /* 0 */ {&kw_Date, 0x200},
    /* 1 */ {&kw_Time, 0x400},
    /* 2 */ {&kw_Date_Time, 0x800},
};
const named_setting midnight_settings[] = {
    /* 0 */ {&kw_Start, 0x4000},
    /* 1 */ {&kw_End, 0x8000},
};

// Settings written as letters, by property.
struct lettered_setting {
    const char* text;
    uint32_t bits;
};
const lettered_setting date_settings[] = {
    /* 0 */ {"C", 0x800},  /* 1 */ {"Y", 0x80},    /* 2 */ {"YM", 0x180}, /* 3 */ {"YMD", 0x380},
    /* 4 */ {"YW", 0x480}, /* 5 */ {"YWD", 0x680}, /* 6 */ {"YD", 0x280},
};
const lettered_setting time_settings_exact[] = {
    /* 0 */ {"H", 0x80}, /* 1 */ {"HM", 0x180}, /* 2 */ {"HMS", 0x380},
};
// A fraction: the letters are followed by the number of fraction digits.
const lettered_setting time_settings_fraction[] = {
    /* 0 */ {"HF", 0xC0}, /* 1 */ {"HMF", 0x1C0}, /* 2 */ {"HMSF", 0x3C0},
};
const lettered_setting local_or_utc_settings[] = {
    /* 0 */ {"L", 0x400}, /* 1 */ {"LD", 0x1000}, /* 2 */ {"Z", 0x800},
};
const lettered_setting interval_type_settings[] = {
    /* 0 */ {"SE", 0xC0}, /* 1 */ {"SD", 0x140}, /* 2 */ {"D", 0x100}, /* 3 */ {"DE", 0x180},
};
// clang-format on

template <size_t N>
uint32_t named_setting_bits(const named_setting (&table)[N], const name_atom* atom) {
    for (const named_setting& row : table)
        if (*row.name == atom) return row.bits;
    return 0;
}

template <size_t N>
uint32_t lettered_setting_bits(const lettered_setting (&table)[N], const char* text) {
    for (const lettered_setting& row : table)
        if (std::strcmp(row.text, text) == 0) return row.bits;
    return 0;
}

const property_row* property_by_atom(const name_atom* atom) {
    for (const property_row& row : property_table)
        if (*row.name == atom) return &row;
    return nullptr;
}

const basic_row* basic_by_atom(const name_atom* atom) {
    for (const basic_row& row : basic_table)
        if (*row.name == atom) return &row;
    return nullptr;
}

uint32_t record_kinds(const time_settings* record) {
    return record->settings & KIND_BITS;
}

// Keeps the lexer in its settings mode while the settings text is read, and puts the
// caller's mode back on every exit.
class settings_mode_guard {
public:
    settings_mode_guard() : saved_(lexer_mode.settings_mode) { lexer_mode.settings_mode = true; }
    ~settings_mode_guard() { lexer_mode.settings_mode = saved_; }
    settings_mode_guard(const settings_mode_guard&) = delete;
    settings_mode_guard& operator=(const settings_mode_guard&) = delete;
    void end() { lexer_mode.settings_mode = saved_; }

private:
    bool saved_;
};

// Reports a syntax error inside the settings text. Its recovery skips ordinary ASN.1
// text, so the lexer leaves the settings mode for it; when the recovery comes back the
// mode is taken up again.
template <typename Report>
void outside_settings_mode(Report report) {
    bool mode = lexer_mode.settings_mode;
    lexer_mode.settings_mode = false;
    try {
        report();
    } catch (...) {
        lexer_mode.settings_mode = mode;
        throw;
    }
    lexer_mode.settings_mode = mode;
}

void settings_syntax_error(const char* expected) {
    outside_settings_mode([expected] { syntax_error_expecting_text(expected, EXPECTING_SYNTAX); });
}

void settings_syntax_error(int32_t code) {
    outside_settings_mode([code] { syntax_error_expecting(code); });
}

// An error about the pair at the current token; the list goes on with the next pair.
void settings_error(const char* expected) {
    syntax_error_expecting_text(expected, EXPECTING_ERROR);
}

bool at_end_of_settings() {
    return current_token.code == TK_QUOTE || current_token.code == TK_EOF;
}

// Reads the current token unless it closes the settings text.
void skip_settings_token() {
    if (!at_end_of_settings()) next_token();
}

// The text that A1167W gives for abstract values of the Basic kinds.
const char* kind_values_text(uint32_t kinds) {
    switch (kinds) {
    case TIME_KIND_DATE:
        return "dates";
    case TIME_KIND_TIME:
        return "time-of-days";
    case TIME_KIND_INTERVAL:
        return "time intervals";
    default:
        return "dates and time-of-days";
    }
}

// The name of the first Basic value (in table order) whose kind lies inside `kinds`;
// empty when there is none.
const char* first_basic_name(uint32_t kinds) {
    for (const basic_row& row : basic_table)
        if ((row.kind & kinds) == row.kind) return (*row.name)->text;
    return "";
}

void unlink_record(time_settings** list, time_settings* record) {
    for (time_settings** link = list; *link != nullptr; link = &(*link)->next) {
        if (*link == record) {
            *link = record->next;
            record->next = nullptr;
            return;
        }
    }
}

void move_record_to_front(time_settings** list, time_settings* record) {
    if (*list == record) return;
    unlink_record(list, record);
    record->next = *list;
    *list = record;
}

time_settings* new_settings_record(uint32_t kind) {
    time_settings* record = new_record<time_settings>();
    record->settings = kind;
    return record;
}

// The settings bits of the setting at the current token for the property, with the
// number that the setting carries; 0 (reported) when the setting is not one of the
// property's. An error already reported is marked in `reported`.
uint32_t read_setting_bits(const property_row& property, num_value** number, bool* reported) {
    const name_atom* atom = current_token.atom;
    const char* text = atom->text;
    switch (property.bit) {
    case PROPERTY_BASIC: {
        const basic_row* row = basic_by_atom(atom);
        return row != nullptr ? row->kind : 0;
    }
    case PROPERTY_DATE:
    case PROPERTY_LOCAL_OR_UTC:
    case PROPERTY_INTERVAL_TYPE:
        return setting_code(text, property.bit);
    case PROPERTY_TIME: {
        uint32_t bits = setting_code(text, property.bit);
        if (bits & 0x40) {
            // HFn, HMFn, HMSFn: the fraction digits follow the letters.
            size_t letters = bits == 0xC0 ? 2 : bits == 0x1C0 ? 3 : 4;
            *number = positive_number_text(text + letters);
            if (*number == nullptr) {
                settings_error("the number of fraction digits after 'F'");
                *reported = true;
                return 0;
            }
        }
        return bits;
    }
    case PROPERTY_YEAR: {
        uint32_t bits = named_setting_bits(year_settings, atom);
        if (bits != 0) return bits;
        num_value* n = text[0] == 'L' ? positive_number_text(text + 1) : nullptr;
        if (n == nullptr || num_compare(n, num_from_int64_tmp(5)) < 0) {
            settings_error("'Year=Ln' where 'n' is a number from 5 to infinity");
            *reported = true;
            return 0;
        }
        *number = n;
        return 0x8000;
    }
    case PROPERTY_SE_POINT:
        return named_setting_bits(se_point_settings, atom);
    case PROPERTY_RECURRENCE: {
        if (atom == kw_Unlimited) {
            *number = num_from_int64(0); // Unlimited is held as Rn with n = 0
            return 0x1000;
        }
        num_value* n = text[0] == 'R' ? positive_number_text(text + 1) : nullptr;
        if (n == nullptr) {
            settings_error("'Recurrence=Rn' where 'n' is a number from 1 to infinity");
            *reported = true;
            return 0;
        }
        *number = n;
        return 0x1000;
    }
    case PROPERTY_MIDNIGHT:
        return named_setting_bits(midnight_settings, atom);
    default:
        return 0;
    }
}

// Basic is set to the value `row` while the properties `given` were set before: the
// settings that the value makes meaningless are reported and their records dropped,
// and the record of the value's kind becomes the head of the chain.
time_settings* choose_basic(time_settings** list, const basic_row& row, uint32_t given) {
    uint32_t meaningless = given & row.meaningless;
    if (meaningless != 0) {
        report_warning(0, current_token.line, msg::A1167W, property_names(meaningless).c_str(),
                       (*row.name)->text, kind_values_text(row.kind));
        time_settings** link = list;
        while (*link != nullptr) {
            time_settings* record = *link;
            if ((record->given & meaningless) != 0 && record_kinds(record) != TIME_KIND_INTERVAL) {
                *link = record->next;
                freemem(record);
            } else {
                link = &record->next;
            }
        }
    }
    time_settings* record = settings_record_for(list, row.kind, true);
    if (row.kind == TIME_KIND_INTERVAL && (record->settings & TIME_KIND_REC_INTERVAL)) {
        record->settings &= ~0x1020u;
        record->number = nullptr;
    }
    record->basic_given = 1;
    return record;
}

// The checks of the whole list once it is read.
void finish_settings_list(time_settings** list) {
    // An interval record goes first; it takes over the mark of a Basic setting.
    for (time_settings* record = *list; record != nullptr; record = record->next) {
        uint32_t kinds = record_kinds(record);
        if (kinds & (TIME_KIND_INTERVAL | TIME_KIND_REC_INTERVAL)) {
            if (record != *list) {
                record->basic_given = (*list)->basic_given;
                move_record_to_front(list, record);
            }
            break;
        }
    }
    time_settings* first = *list;
    if (first->basic_given) {
        uint32_t kinds = record_kinds(first);
        bool interval = (kinds & (TIME_KIND_INTERVAL | TIME_KIND_REC_INTERVAL)) != 0;
        bool duration_only = interval && (first->settings & 0x100) && !(first->settings & 0xC0);
        if (duration_only && (first->next != nullptr || (first->settings & 0xE00))) {
            report_warning(0, current_token.line, msg::A1223W);
            while (first->next != nullptr) {
                time_settings* other = first->next;
                first->next = other->next;
                freemem(other);
            }
            first->settings &= ~0xE00u;
            first->given &= ~PROPERTY_SE_POINT;
        } else if ((kinds & TIME_KIND_DATE_TIME) || (interval && (first->settings & 0x800))) {
            for (time_settings* record = first; record != nullptr; record = record->next) {
                if (!(record_kinds(record) & TIME_KIND_DATE) || !(record->given & PROPERTY_DATE)) continue;
                if (!(record->settings & 0x200))
                    report_error(ERROR_PLAIN, 0, current_token.line, msg::A1245E);
                break;
            }
        }
    } else {
        first->settings |= TIME_KIND_UNRESTRICTED;
    }
}

} // namespace

std::string property_names(uint32_t bits) {
    std::string text;
    for (const property_row& row : property_table) {
        if (!(bits & row.bit)) continue;
        if (!text.empty()) text += "', '";
        text += (*row.name)->text;
    }
    return text;
}

uint32_t setting_code(const char* text, uint32_t property) {
    if (text == nullptr) return 0;
    switch (property) {
    case PROPERTY_DATE:
        return lettered_setting_bits(date_settings, text);
    case PROPERTY_TIME: {
        uint32_t bits = lettered_setting_bits(time_settings_exact, text);
        if (bits != 0) return bits;
        // The longest fraction prefix that the text starts with.
        for (int i = 2; i >= 0; --i) {
            const lettered_setting& row = time_settings_fraction[i];
            if (std::strncmp(text, row.text, std::strlen(row.text)) == 0) return row.bits;
        }
        return 0;
    }
    case PROPERTY_LOCAL_OR_UTC:
        return lettered_setting_bits(local_or_utc_settings, text);
    case PROPERTY_INTERVAL_TYPE:
        return lettered_setting_bits(interval_type_settings, text);
    default:
        return 0;
    }
}

num_value* positive_number_text(const char* text) {
    if (text == nullptr || *text == '\0') return nullptr;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p < '0' || *p > '9') return nullptr;
    bool fits = true;
    num_value* n = num_from_digits(text, &fits);
    if (!fits || num_compare(n, &num_zero) <= 0) {
        freemem(n);
        return nullptr;
    }
    return n;
}

time_settings* settings_record_for(time_settings** list, uint32_t kind, bool move_to_front) {
    time_settings* first = *list;
    if (first == nullptr) {
        *list = new_settings_record(kind);
        return *list;
    }
    if (record_kinds(first) == 0) {
        first->settings |= kind;
        return first;
    }
    time_settings* taken = nullptr;
    for (time_settings* record = first; record != nullptr && taken == nullptr; record = record->next) {
        uint32_t kinds = record_kinds(record);
        if (kinds & kind) {
            taken = record;
        } else if (kind == TIME_KIND_REC_INTERVAL && (kinds & TIME_KIND_INTERVAL)) {
            record->settings = (record->settings & ~uint32_t(TIME_KIND_INTERVAL)) | TIME_KIND_REC_INTERVAL;
            taken = record;
        } else if (kind == TIME_KIND_INTERVAL && (kinds & TIME_KIND_REC_INTERVAL)) {
            taken = record;
        } else if (kind == TIME_KIND_DATE_TIME && (kinds & (TIME_KIND_DATE | TIME_KIND_TIME))) {
            record->settings |= kind;
            taken = record;
        } else if ((kinds & TIME_KIND_DATE_TIME) && !(kinds & (TIME_KIND_DATE | TIME_KIND_TIME)) &&
                   (kind == TIME_KIND_DATE || kind == TIME_KIND_TIME)) {
            record->settings |= kind;
            taken = record;
        }
    }
    if (taken == nullptr) {
        taken = new_settings_record(kind);
        time_settings** link = list;
        while (*link != nullptr)
            link = &(*link)->next;
        *link = taken;
    }
    if (move_to_front) move_record_to_front(list, taken);
    return taken;
}

uint32_t parse_property_setting(time_settings** list, uint32_t given) {
    int32_t code = current_token.code;
    if (code != TK_TYPEREFERENCE && code != TK_DATE && code != TK_TIME && code != TK_DATE_TIME &&
        code != TK_TIME_OF_DAY && code != TK_DURATION) {
        settings_syntax_error("a PropertyAndSettingPair (ex. Basic=Date)");
        skip_settings_token();
        return 0;
    }
    const property_row* property = property_by_atom(current_token.atom);
    if (property == nullptr) {
        settings_error("a property name: 'Basic','Date','Year','Time','Local-or-UTC','Interval-type',"
                       "'SE-point','Recurrence', or 'Midnight'");
        // The pair is passed over as a whole.
        skip_settings_token();
        if (current_token.code == TK_EQUALS) {
            next_token();
            if (current_token.code == TK_TYPEREFERENCE) next_token();
        }
        return 0;
    }
    const char* property_name = (*property->name)->text;
    // A second setting of a property is reported and leaves nothing behind.
    bool ignored = false;
    if (given & property->bit) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A1166E, property_name);
        ignored = true;
    }
    next_token();

    time_settings* first = *list;
    if (!ignored && current_token.code == TK_EQUALS && first != nullptr && first->basic_given) {
        uint32_t kinds = record_kinds(first);
        if (kinds & TIME_KIND_DATE_TIME) kinds &= ~uint32_t(TIME_KIND_DATE | TIME_KIND_TIME);
        uint32_t meaningless = kinds & property->ignored_when;
        if (meaningless != 0) {
            report_warning(0, current_token.line, msg::A1167W, property_name, first_basic_name(meaningless),
                           kind_values_text(meaningless));
            ignored = true;
        }
    }

    if (current_token.code != TK_EQUALS) {
        settings_syntax_error(TK_EQUALS);
        if (current_token.code != TK_EQUALS) return 0;
    }
    next_token();
    if (current_token.code != TK_TYPEREFERENCE) {
        settings_error("SettingName");
        skip_settings_token();
        return 0;
    }
    if (ignored) {
        next_token();
        return 0;
    }

    num_value* number = nullptr;
    bool reported = false;
    uint32_t bits = read_setting_bits(*property, &number, &reported);
    if (bits == 0) {
        if (!reported) {
            std::string expected =
                std::string("a setting of the property '") + property_name + "': " + property->allowed;
            settings_error(expected.c_str());
        }
        next_token();
        return reported ? 0 : property->bit;
    }

    time_settings* record;
    if (property->bit == PROPERTY_BASIC)
        record = choose_basic(list, *basic_by_atom(current_token.atom), given);
    else
        record = settings_record_for(list, property->basic_kind, false);
    record->settings |= bits;
    record->given |= property->bit;
    if (number != nullptr) record->number = number;
    next_token();
    return property->bit;
}

constraint_node* parse_property_settings() {
    settings_mode_guard mode;
    next_token(); // past SETTINGS: the quote is read in the settings mode
    if (current_token.code != TK_QUOTE) {
        settings_syntax_error(TK_QUOTE);
        if (current_token.code != TK_QUOTE) return nullptr;
    }
    next_token();
    if (current_token.code == TK_QUOTE) {
        mode.end();
        syntax_error_expecting_text("a PropertySettingsList", EXPECTING_ERROR);
        next_token();
        return nullptr;
    }

    time_settings* list = nullptr;
    uint32_t given = 0;
    while (!at_end_of_settings())
        given |= parse_property_setting(&list, given);
    mode.end();
    if (current_token.code == TK_QUOTE)
        next_token();
    else
        syntax_error_expecting(TK_QUOTE);
    if (list == nullptr) return nullptr;

    finish_settings_list(&list);
    constraint_node* element = new_constraint(CONSTRAINT_SETTINGS);
    element->operand[0].settings = list;
    return element;
}
