// The tracer's part of nested decodes that the run-time core runs while a trace is on: the
// traced decode of a contained value in the traced rules (the core calls it instead of the
// plain decoder, so that the contained value's fields join the listing under the string's
// record), the release of the enclosing records when a nested decode failed, and the comment
// brackets around the trace that a contained value or an open type decoded with other rules
// than PER prints of its own (DEBUGPDU).
#include "runtime/core/entry_points.h"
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

bool per_rules(int32_t rules) { return rules == VYR_PER_ALIGNED || rules == VYR_PER_UNALIGNED; }

// The contained value's decode. The nested value is walked by the tracer's engine under a record
// of its own, a child of the string's record, with a window over the contained encoding; what
// belongs to the outer walk (its window, its deferred open types, a saved open-type record)
// is put aside for the time of the nested walk and taken back after it.
int32_t trace_contained(VyrGlobal* world, int32_t* pdunum, VyrBuf* input, void** output) {
    TracerState* state = trace_state(world);
    if (!state || !per_rules(world->encodingRules)) {
        // contents in rules the tracer does not read: the plain decoder, with the trace detached
        VyrTracerHooks* hooks = world->tracerHooks;
        world->tracerHooks = nullptr;
        int32_t rc = vyrDecode(world, pdunum, input, output);
        world->tracerHooks = hooks;
        return rc;
    }
    TracePrintState* print = state->print;
    TraceRecord* parent = state->current;
    TraceRecord local{};
    TraceTypeNote note{};
    trace_record_init(world, &local, parent, &note);
    local.is_last = parent ? parent->is_last : 1;
    per_trace_record_names(world, &local, parent, 1, 0);

    TraceInputWindow* window = state->window;
    uint8_t window_owned = state->window_owned;
    uint32_t window_base = state->window_base;
    uint32_t fetch_count = state->fetch_count;
    TraceDeferred* deferred_head = state->deferred_head;
    TraceDeferred* deferred_tail = state->deferred_tail;
    TraceRecord* open_type_record = print->open_type_record;
    TraceRecord* spare = state->spare_record;
    state->window = nullptr;
    state->window_owned = 1;
    state->fetch_count = 0;
    state->deferred_head = state->deferred_tail = nullptr;
    print->open_type_record = nullptr;
    state->spare_record = nullptr;
    state->current = &local;

    // The engine catches every failure of the nested walk and hands back its code; the world
    // and its state are whole again here whatever happened.
    int32_t rc = per_trace_engine(world, pdunum, input, output, world->decodingFlags, 0, state->hook, state->printer,
                                  print->xml);

    state->window = window;
    state->window_owned = window_owned;
    state->window_base = window_base;
    state->fetch_count = fetch_count;
    state->deferred_head = deferred_head;
    state->deferred_tail = deferred_tail;
    print->open_type_record = open_type_record;
    state->spare_record = spare;
    state->current = parent;
    // A failure's handler has released the local record's runs and names already; these find
    // nothing then.
    trace_record_free_runs(world, &local);
    if (local.value_text_owned) per_trace_free(world, const_cast<char*>(local.value_text));
    trace_record_release_names(world, &local);
    trace_text_free(world, &note.type_info);
    return rc;
}

// A nested decode failed: the outer call ends with that failure without another message of the
// trace, so the records of the enclosing walk are released here, as a failure of the outer walk
// releases them (the nested walk has listed the field it stopped at).
void trace_nested_failed(VyrGlobal* world, int32_t) {
    TracerState* state = trace_state(world);
    if (!state) return;
    if (TraceRecord* aggregate = state->aggregate) {
        trace_record_free_runs(world, aggregate);
        state->aggregate = nullptr;
    }
    TraceRecord* record = state->current;
    if (record) {
        trace_record_free_runs(world, record);
        trace_record_release_chain(world, record);
    }
    if (state->spare_record && state->spare_record != record) trace_record_release_chain(world, state->spare_record);
    state->spare_record = nullptr;
    state->current = nullptr;
}

} // namespace

void trace_install_nested_hooks(TracerState* state) {
    state->hooks.bracket = trace_contained_bracket;
    state->hooks.openType = trace_open_type_contents;
    state->hooks.decode = trace_contained;
    state->hooks.nestedFailed = trace_nested_failed;
    state->hooks.traceOther = state->trace_other_rules;
}
