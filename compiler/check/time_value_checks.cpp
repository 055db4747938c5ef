// The check of a TIME value's text around the readers of one point and one duration:
// the recurrence prefix "Rn/", the solidus between the two parts of an interval, the
// pairing of start and end points, the shape that the whole value gets, the correction
// of year signs in the text, and the forms that DATE, TIME-OF-DAY, DATE-TIME and DURATION
// values must have.
#include "compiler/check/time_value_checks.h"

#include <cstring>
#include <string>

#include "compiler/ast/predefined_types.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/time_settings.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/iso_time_values.h"
#include "compiler/check/string_values.h"
#include "compiler/check/time_constraints.h"
#include "compiler/check/time_kind_sets.h"

namespace {

// The settings bits that the interval and recurrence parts of a value set.
enum : uint32_t {
    SHAPE_START = 0x40,
    SHAPE_END = 0x80,
    SHAPE_DURATION = 0x100,
    SHAPE_RECURRENCE = 0x1000,
};

// The SE-point kind of a point's shape.
uint32_t point_kind(const time_settings* point) {
    bool date = (point->settings & TIME_KIND_DATE) != 0;
    bool time = (point->settings & TIME_KIND_TIME) != 0 || (point->next != nullptr);
    if (date && point->next != nullptr) return 0x800;
    if (date) return 0x200;
    (void)time;
    return 0x400;
}

// The text rewritten with the year signs of the points at the offsets corrected: a '+'
// in front of a point's first character removed when present, added when absent.
std::string corrected_text(const std::string& text, const int32_t* offsets, int count) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        bool marked = false;
        for (int k = 0; k < count; ++k)
            marked = marked || offsets[k] == int32_t(i);
        if (marked) {
            // The '+' of a year stands after the '-' of a negative year.
            if (text[i] == '-') {
                out += text[i];
                if (++i >= text.size()) break;
            }
            if (text[i] == '+') continue;
            out += '+';
        }
        out += text[i];
    }
    return out;
}

// The shape that a useful type's values must have; A1235E's pieces when it has not.
bool useful_type_shape(uint16_t code, const time_settings* shape, const char** first, const char** second,
                       const char** third) {
    static const char date_piece[] = "date with basic years, months, and days components";
    static const char time_piece[] = "local time-of-day with hours, minutes, and seconds components";
    constexpr uint32_t DATE_SHAPE = 0x1382;
    constexpr uint32_t TIME_SHAPE = 0x784;
    constexpr uint32_t MIDNIGHT = 0xC000;
    *first = *second = *third = "";
    bool good = true;
    switch (code) {
    case TIME_CODE_DATE:
        good = shape->settings == DATE_SHAPE && shape->next == nullptr && shape->second_part == nullptr;
        *first = date_piece;
        break;
    case TIME_CODE_TIME_OF_DAY:
        good = (shape->settings & ~MIDNIGHT) == TIME_SHAPE && shape->next == nullptr && shape->second_part == nullptr;
        *third = time_piece;
        break;
    case TIME_CODE_DATE_TIME:
        good = (shape->settings & ~uint32_t(TIME_KIND_DATE_TIME)) == DATE_SHAPE &&
               (shape->settings & TIME_KIND_DATE_TIME) && shape->next != nullptr &&
               (shape->next->settings & ~MIDNIGHT) == TIME_SHAPE && shape->next->next == nullptr &&
               shape->second_part == nullptr;
        *first = date_piece;
        *second = " and ";
        *third = time_piece;
        break;
    case TIME_CODE_DURATION:
        good = shape->settings == (TIME_KIND_INTERVAL | TIME_DURATION_ONLY) && shape->second_part == nullptr;
        *first = "duration";
        break;
    default:
        break;
    }
    return good;
}

} // namespace

void check_time_value(value_node* value, uint16_t code, const char* type_word, const char* name) {
    if (value == nullptr || (value->check_flags & VALUE_CHECK_TIME_READ)) return;
    value->check_flags |= VALUE_CHECK_TIME_READ;
    string_value* payload = value->payload[0].string;
    if (payload == nullptr) return;
    if (name == nullptr) name = "";
    bool allocated = false;
    uint32_t row = 0;
    char* c_text = string_value_to_cstring(payload, &allocated, &row, type_word, false);
    if (c_text == nullptr) return;
    const std::string text(c_text, std::strlen(c_text));
    if (allocated) freemem(c_text);
    const char* t = text.c_str();
    const int32_t errors_at_entry = counters.error_count;
    auto no_error_so_far = [&] { return counters.error_count == errors_at_entry; };

    const char* cursor = t;
    int32_t left = int32_t(text.size());
    uint32_t bits = 0;
    bool recurring = false;
    bool count_written = false;
    num_value* count = nullptr;
    auto at = [&](int32_t ahead = 0) { return left > ahead ? cursor[ahead] : '\0'; };
    auto skip = [&](int32_t n = 1) {
        if (n > left) n = left;
        cursor += n;
        left -= n;
    };

    // 1. The recurrence prefix.
    if (at() == 'R') {
        skip();
        char c = at();
        if (c == '0' || c == '+' || c == '-') {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1169E, t, name);
            return;
        }
        if (c >= '0' && c <= '9') {
            count = read_recurrence_count(&cursor, &left);
            if (count == nullptr) {
                report_error(ERROR_PLAIN, 0, checker.line, msg::A1169E, t, name);
                return;
            }
            count_written = true;
            const num_value* limit = current_target != nullptr ? &current_target->uint_max : num_unsigned_max(4);
            if (num_compare(count, limit) > 0)
                report_error(ERROR_PLAIN, 0, checker.line, msg::C1233E, "recurring interval", t, name, "recurrence");
        } else {
            count = num_from_int64(0);
        }
        if (at() == '/') {
            skip();
        } else {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1170E, t, name);
            char next = at();
            if (next != 'P' && !(next >= '0' && next <= '9')) return;
        }
        recurring = true;
        bits |= TIME_KIND_REC_INTERVAL | SHAPE_RECURRENCE;
    } else {
        bits |= TIME_KIND_INTERVAL;
    }

    // 2. The first part.
    int32_t offsets[2] = {-1, -1};
    bool corrected[2] = {false, false};
    time_settings* first = nullptr;
    bool first_duration = at() == 'P';
    offsets[0] = int32_t(cursor - t);
    clear_year_sign_flag();
    if (first_duration) {
        first = read_duration(&cursor, &left, t, name);
        if (first == nullptr) return;
        bits |= SHAPE_DURATION;
    } else {
        first = read_time_point(&cursor, &left, t, name);
        if (first == nullptr) return;
        corrected[0] = year_sign_corrected();
        bits |= SHAPE_START | point_kind(first);
    }

    // 3 and 4. The second part, after a solidus.
    time_settings* second = nullptr;
    bool second_duration = false;
    bool rest_unread = false;
    if (at() != '/' && left > 0) {
        const char* slash = static_cast<const char*>(std::memchr(cursor, '/', size_t(left)));
        if (slash != nullptr) {
            if (no_error_so_far()) {
                std::string extra(cursor, size_t(slash - cursor));
                report_error(ERROR_PLAIN, 0, checker.line, msg::A1176E, t, name, extra.c_str());
                skip(int32_t(slash - cursor));
            } else {
                rest_unread = true;
            }
        }
    }
    if (!rest_unread && at() == '/') {
        skip();
        if (at() == 'P') {
            if (first_duration) {
                report_error(ERROR_PLAIN, 0, checker.line, msg::A1174E, t, name);
                rest_unread = true;
            } else {
                second = read_duration(&cursor, &left, t, name);
                if (second == nullptr) return;
                second_duration = true;
                bits |= SHAPE_DURATION;
            }
        } else {
            offsets[1] = int32_t(cursor - t);
            clear_year_sign_flag();
            second = read_time_point(&cursor, &left, t, name);
            if (second == nullptr) return;
            corrected[1] = year_sign_corrected();
            bits |= SHAPE_END | point_kind(second);
            if (!first_duration) {
                if (point_kind(first) == point_kind(second) && time_shapes_match(first, second, true)) {
                    time_value_fill_difference(first, second);
                    if (time_shapes_compare(first, second) > 0)
                        report_error(ERROR_PLAIN, 0, checker.line, msg::A1242E, t, name);
                } else {
                    report_error(ERROR_PLAIN, 0, checker.line, msg::A1219E, t, name);
                }
            }
        }
    }

    // 5. A recurring interval from a start point needs its other part.
    if (second == nullptr && recurring && !first_duration)
        report_error(ERROR_PLAIN, 0, checker.line, msg::A1175E, t, name);

    // 6. Characters left over.
    if (!rest_unread && left > 0 && no_error_so_far()) {
        std::string extra(cursor, size_t(left));
        report_error(ERROR_PLAIN, 0, checker.line, msg::A1176E, t, name, extra.c_str());
    }

    // 7. The shape.
    time_settings* shape;
    if (second == nullptr && !recurring && !first_duration) {
        shape = first;
    } else if (second == nullptr && first_duration) {
        shape = first;
        shape->settings |= bits;
    } else {
        shape = time_settings_new(bits);
        if (second == nullptr) {
            shape->next = first;
        } else if (first_duration) {
            shape->next = second;
            shape->second_part = first;
        } else {
            shape->next = first;
            shape->second_part = second;
        }
        (void)second_duration;
    }
    if (recurring) {
        shape->number = count;
        if (count_written) {
            shape->numbers = new_list_cell(num_copy(count), 0, shape->numbers);
            shape->component_count += 1;
        }
    }
    // 8. Interval-type, and Recurrence for a recurring value, are given.
    shape->given |= TIME_PROPERTY_INTERVAL_TYPE;
    if (recurring) shape->given |= TIME_PROPERTY_RECURRENCE;
    // 9.
    value->time_shape = shape;

    // 10. The year signs corrected in the text.
    if (counters.error_count == 0 && (corrected[0] || corrected[1]) && payload->kind == STRING_VALUE_PIECES) {
        int32_t marks[2];
        int n = 0;
        for (int k = 0; k < 2; ++k)
            if (corrected[k] && offsets[k] >= 0) marks[n++] = offsets[k];
        std::string rewritten = corrected_text(text, marks, n);
        string_pieces* cell = new_record<string_pieces>();
        cell->piece = new_string_piece(rewritten.c_str(), rewritten.size());
        payload->first.pieces = cell;
    }

    // 11. The forms of the useful types.
    if (code != TIME_CODE_TIME) {
        const char *p1, *p2, *p3;
        if (!useful_type_shape(code, shape, &p1, &p2, &p3))
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1235E, t, string_type_name(code), name, p1, p2, p3);
    }
}
