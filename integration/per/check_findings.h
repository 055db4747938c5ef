// What a constraint check leaves in the world after a PER call: the row, number and argument
// of its last finding, its saved frames and whether it still counts as running. The tests of
// the checks that a PER call skips compare these between a call that walks the check and one
// that takes the shortcut.
#pragma once

#include <cstdint>
#include <ostream>

#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/world.h"

struct check_findings {
    int32_t row = 0;
    int64_t number = 0;
    bool argument_is_number = false;
    bool argument_null = false;
    bool saved_chain = false;
    bool checker_running = false;

    bool operator==(const check_findings& o) const {
        return row == o.row && number == o.number && argument_is_number == o.argument_is_number &&
               argument_null == o.argument_null && saved_chain == o.saved_chain &&
               checker_running == o.checker_running;
    }

    // Marks the findings with values no check leaves, so that a call that leaves none shows it;
    // `argument` is any address but the world's number.
    static void spoil(VyrGlobal* world, const void* argument) {
        world->values.violationRow = -7;
        world->values.violationNumber = -77;
        world->values.violationArgument = argument;
    }

    static check_findings of(const VyrGlobal* world) {
        check_findings f;
        f.row = world->values.violationRow;
        f.number = world->values.violationNumber;
        f.argument_is_number = world->values.violationArgument == &world->values.violationNumber;
        f.argument_null = world->values.violationArgument == nullptr;
        f.saved_chain = world->savedContextChain != nullptr;
        f.checker_running = (world->internalFlags & IF_CHECKER_RUNNING) != 0;
        return f;
    }
};

inline std::ostream& operator<<(std::ostream& out, const check_findings& f) {
    return out << " row " << f.row << " number " << f.number << " argument "
               << (f.argument_null ? "null" : f.argument_is_number ? "number" : "other") << " saved "
               << f.saved_chain << " running " << f.checker_running;
}
