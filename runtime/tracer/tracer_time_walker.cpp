// The text sizes of the PER TIME rows (the encodings of X.691 32): how long the text of a
// decoded TIME value of each row can be, and whether that length is exact. The TIME decoders
// of the codec and of the tracer size the block of a value's text with it.
#include "runtime/tracer/string_walkers.h"
#include "runtime/values/constraint_readers.h"

namespace {

// The text that rows with unbounded or unknown texts are given, with the variable flag.
constexpr uint32_t UNBOUNDED_TEXT = 256;

// Per row 0-32: the characters (for rows 24-32 without the fraction digits) and whether the
// length varies. Rows 33-35 are composed of other rows; 36-53 are unbounded.
struct row_size {
    uint32_t characters;
    bool variable;
};
constexpr row_size ROW_SIZES[33] = {
    /*  0 generic */ {UNBOUNDED_TEXT, true},
    /*  1 CENTURY */ {3, false},
    /*  2 ANY-CENTURY */ {21, true},
    /*  3 YEAR */ {4, false},
    /*  4 ANY-YEAR */ {21, true},
    /*  5 YEAR-MONTH */ {7, false},
    /*  6 ANY-YEAR-MONTH */ {23, true},
    /*  7 DATE */ {10, false},
    /*  8 ANY-DATE */ {26, true},
    /*  9 YEAR-DAY */ {8, false},
    /* 10 ANY-YEAR-DAY */ {24, true},
    /* 11 YEAR-WEEK */ {8, false},
    /* 12 ANY-YEAR-WEEK */ {24, true},
    /* 13 YEAR-WEEK-DAY */ {10, false},
    /* 14 ANY-YEAR-WEEK-DAY */ {26, true},
    /* 15 HOURS */ {3, false},
    /* 16 HOURS-UTC */ {3, false},
    /* 17 HOURS-AND-DIFF */ {8, true},
    /* 18 MINUTES */ {5, false},
    /* 19 MINUTES-UTC */ {6, false},
    /* 20 MINUTES-AND-DIFF */ {11, true},
    /* 21 TIME-OF-DAY */ {8, false},
    /* 22 TIME-OF-DAY-UTC */ {9, false},
    /* 23 TIME-OF-DAY-AND-DIFF */ {14, true},
    /* 24 HOURS-AND-FRACTION */ {3, false},
    /* 25 HOURS-UTC-AND-FRACTION */ {4, false},
    /* 26 HOURS-AND-DIFF-AND-FRACTION */ {9, false},
    /* 27 MINUTES-AND-FRACTION */ {6, false},
    /* 28 MINUTES-UTC-AND-FRACTION */ {7, false},
    /* 29 MINUTES-AND-DIFF-AND-FRACTION */ {12, false},
    /* 30 TIME-OF-DAY-AND-FRACTION */ {9, false},
    /* 31 TIME-OF-DAY-UTC-AND-FRACTION */ {10, false},
    /* 32 TIME-OF-DAY-AND-DIFF-AND-FRACTION */ {15, false},
};
constexpr uint32_t FIRST_FRACTION_ROW = 24;
constexpr uint32_t DATE_TIME_ROW = 33;
constexpr uint32_t LAST_INTERVAL_OF_ENDS = 35;

// The size of a row that a composed row names; rows that compose again count as unbounded,
// so that a damaged table cannot make the sizes recurse.
uint32_t part_size(VyrGlobal* world, const ct_type_entry* type, uint32_t row, int32_t* variable) {
    if (row >= DATE_TIME_ROW) {
        *variable = 1;
        return UNBOUNDED_TEXT;
    }
    return per_time_text_size(world, type, row, variable);
}

} // namespace

uint32_t per_time_text_size(VyrGlobal* world, const ct_type_entry* type, uint32_t row, int32_t* variable) {
    if (row >= PER_TIME_ROW_COUNT) return 0;
    if (row < FIRST_FRACTION_ROW) {
        if (ROW_SIZES[row].variable) *variable = 1;
        return ROW_SIZES[row].characters;
    }
    if (row < DATE_TIME_ROW) {
        uint32_t digits = 0;
        if (type->upper_bound == 0xFFFFFFFFu ||
            time_property_settings(world, type, IA_TIME_PART_FRACTION, &digits) == 0) {
            *variable = 1;
            return UNBOUNDED_TEXT;
        }
        return digits + ROW_SIZES[row].characters;
    }
    if (row == DATE_TIME_ROW) {
        uint32_t date = part_size(world, type, type->first_index >> 8, variable);
        uint32_t time = part_size(world, type, type->first_index & 0xFF, variable);
        return date + 1 + time;
    }
    if (row <= LAST_INTERVAL_OF_ENDS) return 2 * part_size(world, type, type->first_index >> 8, variable) + 1;
    *variable = 1;
    return UNBOUNDED_TEXT;
}
