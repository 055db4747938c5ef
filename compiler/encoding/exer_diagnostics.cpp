// The E-XER analysis' internal error and its queue of findings: merging of repeated
// findings, speculation, and printing at the end of the pass; the one-time C1210W
// check of ANY-ELEMENT under -lean with -saxEncode.
#include "compiler/basic/option_queries.h"
#include "compiler/encoding/exer_diagnostics.h"

#include <cstring>
#include <string>

#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/encoding/xer_pool.h"

namespace {

// Check numbers of this file's internal errors.
enum : int32_t {
    CHECK_NESTED_SPECULATION = 106001,
    CHECK_SPECULATION_NOT_ON = 106002,
    CHECK_DIAG_SIZE = 106003,
    CHECK_DIAG_CODE = 106004,
};

struct diagnostics_state {
    xer_pool* queue;
    bool speculating;
    bool new_finding;
    bool c1210w_reported;
};
diagnostics_state state;

// True when the shorter of two texts is a prefix of the longer one.
bool prefix_related(const char* a, const char* b) {
    size_t la = std::strlen(a), lb = std::strlen(b);
    return std::strncmp(a, b, la < lb ? la : lb) == 0;
}

// Pool equality of queued findings.
bool queue_equal(xer_pool* pool, const void* a, const void* b) {
    if (pool->element_size != sizeof(exer_queued_diag)) exer_internal_error(EXER_FILE_CODE, CHECK_DIAG_SIZE);
    return exer_diags_equal(static_cast<const exer_queued_diag*>(a), static_cast<const exer_queued_diag*>(b));
}

// The stored finding equal to the record, searching the stored records only (the
// record itself is the pending run and is left out).
exer_queued_diag* stored_equal(const exer_queued_diag* record) {
    for (xer_pool_chunk* c = state.queue->chunks; c; c = c->next) {
        for (uint32_t i = 0; i < c->used; ++i) {
            auto* stored = reinterpret_cast<exer_queued_diag*>(c->data + static_cast<size_t>(i) * sizeof(exer_queued_diag));
            if (stored == record) continue;
            if (exer_diags_equal(stored, record)) return stored;
        }
    }
    return nullptr;
}

// Frees a finding's detail when the finding owns it.
void release_detail(exer_queued_diag* d) {
    if (d->detail_owned) freemem(d->detail);
    d->detail = nullptr;
    d->detail_owned = 0;
}

// The detail of codes 6 and 7: the stored detail followed by the implementation note;
// the result is owned by the finding.
void extend_restriction_detail(exer_queued_diag* d) {
    const char* note = flag_on(flag::codefile) ? " (TOED E-XER implementation restriction)"
                                           : " (LED E-XER implementation restriction)";
    std::string text = d->detail ? d->detail : "";
    text += note;
    char* extended = dupstr(text.c_str());
    release_detail(d);
    d->detail = extended;
    d->detail_owned = 1;
}

// Prints one finding by its code.
void print_diag(exer_queued_diag* d) {
    const char* name = d->name ? d->name : "";
    const char* detail = d->detail ? d->detail : "";
    switch (d->code) {
    case EXER_DIAG_NON_DETERMINISTIC:
        if (d->downgradable) report_downgradable_error(ERROR_AS_WARNING, 0, d->line, msg::A1067E, name, detail);
        else report_error(ERROR_PLAIN, 0, d->line, msg::A1067E, name, detail);
        break;
    case EXER_DIAG_MAY_BE_WARNING:
        report_warning(0, d->line, msg::C1068W, name, detail);
        break;
    case EXER_DIAG_MAY_BE_ERROR:
        if (d->downgradable) report_downgradable_error(ERROR_AS_WARNING, 0, d->line, msg::C1072E, name, detail);
        else report_error(ERROR_PLAIN, 0, d->line, msg::C1072E, name, detail);
        break;
    case EXER_DIAG_NON_DETERMINISTIC_WARN:
        report_warning(0, d->line, msg::A1083W, name, detail);
        break;
    case EXER_DIAG_USE_TYPE_PERMITTED:
        report_error(ERROR_PLAIN, 0, d->line, msg::A1043E, name, "USE-TYPE", detail);
        break;
    case EXER_DIAG_UNTAGGED_PERMITTED:
        report_downgradable_error(ERROR_AS_WARNING, 0, d->line, msg::A1043E, name, "UNTAGGED", detail);
        break;
    case EXER_DIAG_RESTRICTION_6:
    case EXER_DIAG_RESTRICTION_7:
        extend_restriction_detail(d);
        report_error(ERROR_PLAIN, 0, d->line, msg::A1067E, name, d->detail);
        break;
    case EXER_DIAG_EXTENSIBLE_AMBIGUOUS:
        if (d->downgradable) report_downgradable_error(ERROR_AS_WARNING, 0, d->line, msg::A1192E, name, detail);
        else report_error(ERROR_PLAIN, 0, d->line, msg::A1192E, name, detail);
        break;
    case EXER_DIAG_USE_UNION_FIELDS:
        report_warning(0, d->line, msg::C1291W, name, detail);
        break;
    default:
        exer_internal_error(EXER_FILE_CODE, CHECK_DIAG_CODE);
    }
}

} // namespace

void exer_internal_error(const char* file_code, int32_t check) {
    report_error(ERROR_FATAL, 0, 0, msg::C1071S, file_code, check);
    leave_through_fatal_exit(-1); // report_error of a fatal kind does not return
}

void exer_diagnostics_reset() {
    state = diagnostics_state{};
    pool_create(&state.queue, sizeof(exer_queued_diag), true, queue_equal, nullptr, false, 0, 0);
}

xer_pool* exer_diag_pool() {
    return state.queue;
}

bool exer_diags_equal(const exer_queued_diag* a, const exer_queued_diag* b) {
    if (a->code != b->code || a->line != b->line || a->detail_owned != b->detail_owned ||
        a->downgradable != b->downgradable)
        return false;
    const char* na = a->name ? a->name : "";
    const char* nb = b->name ? b->name : "";
    if (std::strcmp(na, nb) != 0) return false;
    if (!a->detail || !b->detail) return !a->detail && !b->detail;
    return prefix_related(a->detail, b->detail);
}

exer_queued_diag* exer_queue_diag(uint32_t code, int32_t line, const char* name, char* detail, bool detail_owned,
                                  bool downgradable) {
    if (!state.queue) exer_diagnostics_reset();
    auto* record = static_cast<exer_queued_diag*>(pool_alloc_checked(state.queue, 1));
    record->code = code;
    record->name = name;
    record->line = line;
    record->detail = detail;
    record->detail_owned = detail_owned ? 1 : 0;
    record->downgradable = downgradable ? 1 : 0;
    if (state.speculating) {
        if (!stored_equal(record)) state.new_finding = true;
        if (record->detail_owned) freemem(record->detail);
        pool_commit(state.queue, record, 0);
        return nullptr;
    }
    // A stored finding equal but for its downgradable byte is upgraded in place.
    if (!downgradable) {
        exer_queued_diag probe = *record;
        probe.downgradable = 1;
        if (exer_queued_diag* weaker = stored_equal(&probe)) {
            state.new_finding = true;
            weaker->downgradable = 0;
            if (record->detail_owned) freemem(record->detail);
            pool_commit(state.queue, record, 0);
            return weaker;
        }
    }
    exer_queued_diag* stored = stored_equal(record);
    if (stored) {
        if (record->detail_owned) freemem(record->detail);
        pool_commit(state.queue, record, 0);
        return stored;
    }
    state.new_finding = true;
    return static_cast<exer_queued_diag*>(pool_commit(state.queue, record, 1));
}

void exer_speculate_begin() {
    if (state.speculating) exer_internal_error(EXER_FILE_CODE, CHECK_NESTED_SPECULATION);
    state.speculating = true;
    state.new_finding = false;
}

bool exer_speculate_end() {
    if (!state.speculating) exer_internal_error(EXER_FILE_CODE, CHECK_SPECULATION_NOT_ON);
    state.speculating = false;
    return state.new_finding;
}

void exer_flush_diags() {
    if (!state.queue) return;
    pool_rewind(state.queue);
    for (void* r = pool_next(state.queue); r; r = pool_next(state.queue)) {
        auto* d = static_cast<exer_queued_diag*>(r);
        print_diag(d);
        release_detail(d);
    }
    pool_clear(state.queue);
    pool_create(&state.queue, sizeof(exer_queued_diag), true, queue_equal, nullptr, false, 0, 0);
}

void exer_any_element_check(int32_t instruction_line) {
    if (state.c1210w_reported) return;
    state.c1210w_reported = true;
    if (flag_on(flag::saxEncode) && lean_in_force())
        report_warning(0, instruction_line, msg::C1210W, instruction_line);
}
