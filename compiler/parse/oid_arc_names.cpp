// The well-known names of the first two arcs of OBJECT IDENTIFIER values (X.660), and
// their look-ups.
#include <cstring>

#include "compiler/parse/oid_values.h"

// Rows: first-arc name, its number, then the names of its second arcs 0-9.
const well_known_arc well_known_arc_table[] = {
    /* 0 */ {"itu-t",
             0,
             {"recommendation", "question", "administration", "network-operator", "identified-organization",
              nullptr, nullptr, nullptr, nullptr, "data"}},
    /* 1 */ {"iso", 1, {"standard", "registration-authority", "member-body", "identified-organization"}},
    /* 2 */ {"joint-iso-itu-t", 2, {}},
    /* 3 */
    {"ccitt",
     0,
     {"recommendation", "question", "administration", "network-operator", "identified-organization", nullptr,
      nullptr, nullptr, nullptr, "data"}},
    /* 4 */ {"joint-iso-ccitt", 2, {}},
    /* 5 */ {nullptr, -1, {}},
};

int32_t top_arc_number(const char* name) {
    if (name == nullptr) return -1;
    for (const well_known_arc* row = well_known_arc_table; row->name != nullptr; ++row)
        if (std::strcmp(row->name, name) == 0) return row->number;
    return -1;
}

int32_t second_arc_number(int32_t first_arc, const char* name) {
    if (name == nullptr) return -1;
    // The first row of the first arc decides (ccitt repeats the names of itu-t).
    for (const well_known_arc* row = well_known_arc_table; row->name != nullptr; ++row) {
        if (row->number != first_arc) continue;
        for (int32_t arc = 0; arc < WELL_KNOWN_SECOND_ARCS; ++arc)
            if (row->second_arcs[arc] != nullptr && std::strcmp(row->second_arcs[arc], name) == 0) return arc;
        return -1;
    }
    return -1;
}
