// The tracer's part of nested decodes that the run-time core runs while a trace is on: the
// comment brackets around the trace that a contained value or an open type decoded with other
// rules than PER prints of its own (DEBUGPDU), and the hook record's operations for them.
#include "runtime/core/world_options.h"
#include "runtime/tracer/trace_ops.h"
#include "runtime/tracer/trace_walkers.h"

namespace {

// "/*" and "*/" in the text listing, indented two columns per level of the print depth (one
// level more inside a record); "<!--" and "-->" in the XML listing, indented by the depth.
void trace_contained_bracket(VyrGlobal* world, int32_t closing) {
    TracerState* state = trace_state(world);
    if (!state || !state->print || state->print->print_nothing) return;
    const TracePrintState& p = *state->print;
    int32_t levels = p.depth + (!p.xml && state->current ? 1 : 0);
    for (int32_t i = 0; i < 2 * levels; ++i) vyrPrint(world, " ");
    if (p.xml)
        vyrPrint(world, "%s\n", closing ? "-->" : "<!--");
    else
        vyrPrint(world, "%s\n", closing ? "*/" : "/*");
}

} // namespace

void trace_install_nested_hooks(TracerState* state) {
    state->hooks.bracket = trace_contained_bracket;
    state->hooks.openType = trace_open_type_contents;
    state->hooks.traceOther = state->trace_other_rules;
}
