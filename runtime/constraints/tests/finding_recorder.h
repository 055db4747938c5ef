// A recording error function for the tests of the constraint and time checks: every row that
// a check raises is kept with its argument (as text, number or nothing, by the row's argument
// kind), and the function returns, as it does while violations are collected.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/diagnostics.h"
#include "runtime/core/world.h"

struct finding {
    int32_t row;
    std::string text;   // the argument of a text row
    int64_t number;     // the argument of a number row
    bool operator==(const finding& o) const { return row == o.row && text == o.text && number == o.number; }
};

inline std::vector<finding>& recorded_findings() {
    static std::vector<finding> findings;
    return findings;
}

inline void record_finding(VyrGlobal*, int32_t row, const void* argument) {
    finding f{row, "", 0};
    uint32_t kind = runtime_message_table[row].flags & DIAG_KIND_MASK;
    if (argument && kind == ARG_TEXT)
        f.text = static_cast<const char*>(argument);
    else if (argument && (kind == ARG_INT64 || kind == ARG_UINT64))
        f.number = *static_cast<const int64_t*>(argument);
    recorded_findings().push_back(f);
}

// Installs the recorder in `world` and clears what it saw.
inline void record_findings(VyrGlobal* world) {
    recorded_findings().clear();
    world->errorHandler = record_finding;
}

inline void PrintTo(const finding& f, std::ostream* os) {
    *os << "{" << f.row << ", \"" << f.text << "\", " << f.number << "}";
}
