// Fetches ahead for the walks over component lists: once the trees no longer stay in the
// cache, the first read of each member's record and of its type would otherwise be a wait
// of its own, one after the other. The fetches are hints only; what the walks read and do
// is the same with or without them.
#pragma once

#include <cstddef>

#include "compiler/ast/type_node.h"

// Starts fetching the lines of a member's record (none: nothing) that the walks read: its
// links and kind, and its line and flags.
inline void fetch_member_record(const component_record* member) {
    if (member == nullptr) return;
    __builtin_prefetch(member);
    __builtin_prefetch(&member->line);
}

// Starts fetching every line of a type node (none: nothing): form and target, visit byte
// and flags, payload and line.
inline void fetch_type_node(const type_node* type) {
    if (type == nullptr) return;
    const char* bytes = reinterpret_cast<const char*>(type);
    for (size_t offset = 0; offset < sizeof(type_node); offset += 64)
        __builtin_prefetch(bytes + offset);
    __builtin_prefetch(bytes + sizeof(type_node) - 1);
}

// At the start of a member's walk: starts fetching the next member's type and the record
// of the member after it. The next member's record was fetched in the same way one member
// earlier, so both fetches have a whole member's walk to arrive in.
inline void fetch_ahead_of_member(const component_record* member) {
    const component_record* next = member->next;
    if (next == nullptr) return;
    fetch_type_node(next->type);
    fetch_member_record(next->next);
}

// While one member of a list is walked: starts fetching the next member's record, so that
// the record is at hand once the member's walk is done.
inline void fetch_next_member(const component_record* member) {
    fetch_member_record(member->next);
}

// Once a member's walk is done: starts fetching the type of the next member, whose record
// was fetched while the member was walked.
inline void fetch_next_member_type(const component_record* member) {
    if (member->next != nullptr) fetch_type_node(member->next->type);
}
